#include "GuiFramework/GuiFrameworkModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUICallbackObjectBase.h"
#include "GuiFramework/GUICheckBox.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIDropDownList.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIListBox.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIPropertyLabel.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUISlider.h"
#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextEditorUtil.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/GUIWindowBase.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/GuiListViewLayoutModule.h"
#include "GuiFramework/GuiTweakerModule.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"

namespace GuiFramework {

void RegisterGuiFrameworkModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    ZKRF::NameClass<GUIObject>(ZKRF_NAMES("GUIObject"));

    ZKRF::NameClass<GUIMsgReceiver>(ZKRF_NAMES("GUIMsgReceiver"));
    ZKRF::LinkBaseClass<GUIMsgReceiver, GUIObject>();

    ZKRF::NameClass<GUICallbackObjectBase>(ZKRF_NAMES("GUICallbackObjectBase"));
    ZKRF::LinkBaseClass<GUICallbackObjectBase, GUIMsgReceiver>();
    static const auto invoke = ZKRF::MakeMethodInvoker(&GUICallbackObjectBase::Invoke);
    ZKRF::RegisterMethodOf<GUICallbackObjectBase>(&invoke, ZKRF_NAMES("Invoke"));

    ZKRF::NameClass<GUITimer>(ZKRF_NAMES("GUITimer"));
    ZKRF::LinkBaseClass<GUITimer, GUIMsgReceiver>();
    static const auto onUpdate = ZKRF::MakeMethodInvoker(&GUITimer::OnUpdate);
    ZKRF::RegisterMethodOf<GUITimer>(&onUpdate, ZKRF_NAMES("OnUpdate"));

    ZKRF::NameClass<GUITextureBase>(ZKRF_NAMES("GUITextureBase"));
    ZKRF::LinkBaseClass<GUITextureBase, GUIObject>();

    ZKRF::NameClass<GUIFont>(ZKRF_NAMES("GUIFont"));
    ZKRF::LinkBaseClass<GUIFont, GUIObject>();

    // The argument types signals carry must be known by key, so a handler taking one can be told
    // from one that does not.
    ZKRF::NameClass<GUISignalInfo>(ZKRF_NAMES("GUISignalInfo"));
    ZKRF::NameClass<TGUI_RECT<zk_int32>>(ZKRF_NAMES("TGUI_RECT<int>"));
    ZKRF::NameClass<TGUI_SIZE<zk_int32>>(ZKRF_NAMES("TGUI_SIZE<int>"));
    // Carried by the window-change and child signals.
    ZKRF::NameClass<TGUIObjectWeakPtr<GUIWindowBase>>(ZKRF_NAMES("TGUIObjectWeakPtr<GUIWindowBase>"));

    ZKRF::NameClass<GUIWindowBase>(ZKRF_NAMES("GUIWindowBase"));
    ZKRF::LinkBaseClass<GUIWindowBase, GUIMsgReceiver>();
    static const auto preClose = ZKRF::MakeMethodInvoker(&GUIWindowBase::_OnPreClose);
    static const auto postClose = ZKRF::MakeMethodInvoker(&GUIWindowBase::_OnPostClose);
    static const auto close = ZKRF::MakeMethodInvoker(&GUIWindowBase::Close);
    // Through the virtual operation, so a subclass's override is what runs.
    static const auto windowUpdate = ZKRF::MakeMethodInvoker(&GUIWindowBase::OnUpdate);
    ZKRF::RegisterMethodOf<GUIWindowBase>(&preClose, ZKRF_NAMES("_OnPreClose"));
    ZKRF::RegisterMethodOf<GUIWindowBase>(&postClose, ZKRF_NAMES("_OnPostClose"));
    ZKRF::RegisterMethodOf<GUIWindowBase>(&close, ZKRF_NAMES("Close"));
    ZKRF::RegisterMethodOf<GUIWindowBase>(&windowUpdate, ZKRF_NAMES("OnUpdate"));

    ZKRF::NameClass<GUIPropertyLabel>(ZKRF_NAMES("GUIPropertyLabel"));
    ZKRF::LinkBaseClass<GUIPropertyLabel, GUIWindowBase>();

    // The window manager and the root window register no class of their own.
    ZKRF::NameClass<GUIWidget>(ZKRF_NAMES("GUIWidget"));
    ZKRF::LinkBaseClass<GUIWidget, GUIWindowBase>();
    static const auto test0 = ZKRF::MakeMethodInvoker(&GUIWidget::TestSignal0);
    static const auto test1 = ZKRF::MakeMethodInvoker(&GUIWidget::TestSignal1);
    static const auto test2 = ZKRF::MakeMethodInvoker(&GUIWidget::TestSignal2);
    static const auto test3 = ZKRF::MakeMethodInvoker(&GUIWidget::TestSignal3);
    static const auto test4 = ZKRF::MakeMethodInvoker(&GUIWidget::TestSignal4);
    static const auto fadeIn = ZKRF::MakeMethodInvoker(&GUIWidget::UpdateFadeIn);
    static const auto fadeOut = ZKRF::MakeMethodInvoker(&GUIWidget::UpdateFadeOutClose);
    static const auto minimizing = ZKRF::MakeMethodInvoker(&GUIWidget::UpdateMinimizing);
    static const auto restoring = ZKRF::MakeMethodInvoker(&GUIWidget::UpdateRestoring);
    static const auto minimizingNow = ZKRF::MakeMethodInvoker(&GUIWidget::UpdateMinimizingNoSmooth);
    static const auto restoringNow = ZKRF::MakeMethodInvoker(&GUIWidget::UpdateRestoringNoSmooth);
    ZKRF::RegisterMethodOf<GUIWidget>(&test0, ZKRF_NAMES("TestSignal0"));
    ZKRF::RegisterMethodOf<GUIWidget>(&test1, ZKRF_NAMES("TestSignal1"));
    ZKRF::RegisterMethodOf<GUIWidget>(&test2, ZKRF_NAMES("TestSignal2"));
    ZKRF::RegisterMethodOf<GUIWidget>(&test3, ZKRF_NAMES("TestSignal3"));
    ZKRF::RegisterMethodOf<GUIWidget>(&test4, ZKRF_NAMES("TestSignal4"));
    ZKRF::RegisterMethodOf<GUIWidget>(&fadeIn, ZKRF_NAMES("UpdateFadeIn"));
    ZKRF::RegisterMethodOf<GUIWidget>(&fadeOut, ZKRF_NAMES("UpdateFadeOutClose"));
    ZKRF::RegisterMethodOf<GUIWidget>(&minimizing, ZKRF_NAMES("UpdateMinimizing"));
    ZKRF::RegisterMethodOf<GUIWidget>(&restoring, ZKRF_NAMES("UpdateRestoring"));
    ZKRF::RegisterMethodOf<GUIWidget>(&minimizingNow, ZKRF_NAMES("UpdateMinimizingNoSmooth"));
    ZKRF::RegisterMethodOf<GUIWidget>(&restoringNow, ZKRF_NAMES("UpdateRestoringNoSmooth"));

    ZKRF::NameClass<GUISlider>(ZKRF_NAMES("GUISlider"));
    ZKRF::LinkBaseClass<GUISlider, GUIWindowBase>();
    ZKRF::NameClass<GUISlider::MOVE_INFO>(ZKRF_NAMES("GUISlider::MOVE_INFO"));
    ZKRF::NameClass<GUIScrollBarUtil>(ZKRF_NAMES("GUIScrollBarUtil"));
    ZKRF::LinkBaseClass<GUIScrollBarUtil, GUIMsgReceiver>();
    ZKRF::NameClass<GUITextEditorUtil>(ZKRF_NAMES("GUITextEditorUtil"));
    ZKRF::LinkBaseClass<GUITextEditorUtil, GUIMsgReceiver>();
    ZKRF::NameClass<GUIEditBox>(ZKRF_NAMES("GUIEditBox"));
    ZKRF::LinkBaseClass<GUIEditBox, GUIWidget>();
    static const auto blinkCaret = ZKRF::MakeMethodInvoker(&GUIEditBox::BlinkCaret);
    ZKRF::RegisterMethodOf<GUIEditBox>(&blinkCaret, ZKRF_NAMES("BlinkCaret"));

    ZKRF::NameClass<GUIButtonBase>(ZKRF_NAMES("GUIButtonBase"));
    ZKRF::LinkBaseClass<GUIButtonBase, GUIWindowBase>();
    ZKRF::NameClass<GUIButton>(ZKRF_NAMES("GUIButton"));
    ZKRF::LinkBaseClass<GUIButton, GUIButtonBase>();
    ZKRF::NameClass<GUICheckBox>(ZKRF_NAMES("GUICheckBox"));
    ZKRF::LinkBaseClass<GUICheckBox, GUIButtonBase>();

    // Menu items register no class of their common base: the items link straight to the receiver.
    ZKRF::NameClass<GUIPopupMenuNode>(ZKRF_NAMES("GUIPopupMenuNode"));
    ZKRF::LinkBaseClass<GUIPopupMenuNode, GUIMsgReceiver>();
    ZKRF::NameClass<GUIPopupMenuString>(ZKRF_NAMES("GUIPopupMenuString"));
    ZKRF::LinkBaseClass<GUIPopupMenuString, GUIMsgReceiver>();
    ZKRF::NameClass<GUIPopupMenuSeparator>(ZKRF_NAMES("GUIPopupMenuSeparator"));
    ZKRF::LinkBaseClass<GUIPopupMenuSeparator, GUIMsgReceiver>();
    ZKRF::NameClass<GUIPopupMenu>(ZKRF_NAMES("GUIPopupMenu"));
    ZKRF::LinkBaseClass<GUIPopupMenu, GUIWidget>();
    static const auto activeChanged = ZKRF::MakeMethodInvoker(&GUIPopupMenu::OnActiveWindowChanged);
    ZKRF::RegisterMethodOf<GUIPopupMenu>(&activeChanged, ZKRF_NAMES("OnActiveWindowChanged"));

    // List box, drop-down list and combo box.
    ZKRF::NameClass<GUIListBox>(ZKRF_NAMES("GUIListBox"));
    ZKRF::LinkBaseClass<GUIListBox, GUIWidget>();
    ZKRF::NameClass<GUIListBoxItem>(ZKRF_NAMES("GUIListBoxItem"));
    ZKRF::LinkBaseClass<GUIListBoxItem, GUIObject>();
    // Carried by the drop-down list's item signal.
    ZKRF::NameClass<TGUIObjectPtr<GUIListBoxItem>>(ZKRF_NAMES("TGUIObjectPtr<GUIListBoxItem>"));
    ZKRF::NameClass<GUIDropDownList>(ZKRF_NAMES("GUIDropDownList"));
    ZKRF::LinkBaseClass<GUIDropDownList, GUIListBox>();
    static const auto dropDownActiveChanged = ZKRF::MakeMethodInvoker(&GUIDropDownList::OnActiveWindowChanged);
    ZKRF::RegisterMethodOf<GUIDropDownList>(&dropDownActiveChanged, ZKRF_NAMES("OnActiveWindowChanged"));
    ZKRF::NameClass<GUIComboBox>(ZKRF_NAMES("GUIComboBox"));
    ZKRF::LinkBaseClass<GUIComboBox, GUIWidget>();
    static const auto dropDownItemSelected = ZKRF::MakeMethodInvoker(&GUIComboBox::OnDropDownItemSelected);
    ZKRF::RegisterMethodOf<GUIComboBox>(&dropDownItemSelected, ZKRF_NAMES("OnDropDownItemSelected"));
    ZKRF::SetSignalDescriptor(GUIDropDownList::signalOnItemSelected, "signalOnItemSelected", 0);
    ZKRF::SetSignalDescriptor(GUIComboBox::signalOnSelChanged, "signalOnSelChanged", 0);

    ZKRF::SetSignalDescriptor(GUIWindowBase::signalPreClose, "signalPreClose", 0);
    ZKRF::SetSignalDescriptor(GUIWindowBase::signalPostClose, "signalPostClose", 0);
    ZKRF::SetSignalDescriptor(GUIWindowBase::signalOnMove, "signalOnMove", 0);
    ZKRF::SetSignalDescriptor(GUIWindowBase::signalOnAddChild, "signalOnAddChild", 0);
    ZKRF::SetSignalDescriptor(GUISlider::signalOnSliderMoved, "signalOnSliderMoved", 0);
    ZKRF::SetSignalDescriptor(GUIButtonBase::signalOnButtonPressed, "signalOnButtonPressed", 0);
    ZKRF::SetSignalDescriptor(GUIWindowManager::signalOnChangeActiveWindow, "signalOnChangeActiveWindow", 0);
    ZKRF::SetSignalDescriptor(GUIWindowManager::signalOnChangeFocusedWindow, "signalOnChangeFocusedWindow", 0);
    ZKRF::SetSignalDescriptor(GUIEditBox::signalOnEditChanged, "signalOnEditChanged", kGUISignalCoalesce);
    ZKRF::SetSignalDescriptor(GUIEditBox::signalOnReturnPressed, "signalOnReturnPressed", kGUISignalCoalesce);
    ZKRF::SetSignalDescriptor(GUISystem::signalOnUpdate, "signalOnUpdate", kGUISignalPeriodic);
    ZKRF::SetSignalDescriptor(GUITimer::signalOnElapsed, "signalOnElapsed", kGUISignalPeriodic);

    RegisterGuiListViewAndLayoutClasses();
    RegisterGuiTweakerClasses();
}

}  // namespace GuiFramework
