/*
 * Registers the tweaker model, its dialog, the tweakers with their editing widgets, and the
 * texture viewer and list with the reflection module. Each class is named, linked to its base and,
 * where it has handlers, given one static invoker per handler; three signal descriptors close the
 * pass. GUITweakerItem and GUITweakerBase come early because later classes link to them. The group
 * and the dialog instead link to layout classes that RegisterGuiListViewAndLayoutClasses names. A
 * second call finds the guard flag set and does nothing.
 */
#include "GuiFramework/GuiTweakerModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUIColorSelector.h"
#include "GuiFramework/GUIColorTweaker.h"
#include "GuiFramework/GUIComboTweakWidget.h"
#include "GuiFramework/GUIComboTweaker.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUIMultiNumericEditor.h"
#include "GuiFramework/GUIMultiTweaker.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIOnOffTweaker.h"
#include "GuiFramework/GUIRangeTweakWidget.h"
#include "GuiFramework/GUIRangeTweaker.h"
#include "GuiFramework/GUITextureList.h"
#include "GuiFramework/GUITextureViewer.h"
#include "GuiFramework/GUITriggerTweakWidget.h"
#include "GuiFramework/GUITriggerTweaker.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerItem.h"
#include "GuiFramework/GUIYawPitchControl.h"
#include "GuiFramework/GUIYawPitchTweaker.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiFramework {

void RegisterGuiTweakerClasses() {
    static bool registered = false;
    if (registered) return;
    // Separate from the flag in RegisterGuiListViewAndLayoutClasses: each function guards only
    // itself, and neither calls the other. It is set first, so a nested call returns too.
    registered = true;

    // The tweaker model and dialog. Template instances report their non-template base's class.
    ZKRF::NameClass<GUITweakerItem>(ZKRF_NAMES("GUITweakerItem"));
    // The derived class is the first template argument and the base the second; swapping them
    // would turn the hierarchy upside down.
    ZKRF::LinkBaseClass<GUITweakerItem, GUIMsgReceiver>();
    ZKRF::NameClass<GUITweakerGroupItem>(ZKRF_NAMES("GUITweakerGroupItem"));
    ZKRF::LinkBaseClass<GUITweakerGroupItem, GUITweakerItem>();
    ZKRF::NameClass<GUITweakerBase>(ZKRF_NAMES("GUITweakerBase"));
    // The on/off, range, combo, trigger, multi, color and yaw-pitch tweakers below all link to
    // this class. The chain for a range tweaker, for example, reads GUIRangeTweaker,
    // GUITweakerBase, GUITweakerItem, GUIMsgReceiver.
    ZKRF::LinkBaseClass<GUITweakerBase, GUITweakerItem>();
    ZKRF::NameClass<GUITweakerGroup>(ZKRF_NAMES("GUITweakerGroup"));
    // Despite the similar name, this is no GUITweakerItem: GUITweakerGroupItem sits in the item
    // branch, while GUITweakerGroup sits in the layout branch, under GUIAutoVLayout and then
    // GUIWidget.
    ZKRF::LinkBaseClass<GUITweakerGroup, GUIAutoVLayout>();
    ZKRF::NameClass<GUITweakerDialog>(ZKRF_NAMES("GUITweakerDialog"));
    ZKRF::LinkBaseClass<GUITweakerDialog, GUIAutoVLayoutScroll>();
    // Through the virtual operation, so the dialog's own update runs.
    static const auto dialogUpdate = ZKRF::MakeMethodInvoker(&GUITweakerDialog::OnUpdate);
    // A pointer to a virtual member is resolved on the object at call time, so a class derived
    // from the dialog that overrides OnUpdate gets its own version through this same entry.
    ZKRF::RegisterMethodOf<GUITweakerDialog>(&dialogUpdate, ZKRF_NAMES("OnUpdate"));
    ZKRF::NameClass<GUIRangeDataBase>(ZKRF_NAMES("GUIRangeDataBase"));
    ZKRF::LinkBaseClass<GUIRangeDataBase, GUIObject>();

    ZKRF::NameClass<GUINumericEditBox>(ZKRF_NAMES("GUINumericEditBox"));
    ZKRF::LinkBaseClass<GUINumericEditBox, GUIEditBox>();
    // Like the other invokers here, a static local, so the address passed on the next line stays
    // valid for the rest of the program.
    static const auto spinningUpdate = ZKRF::MakeMethodInvoker(&GUINumericEditBox::OnSpinningUpdate);
    ZKRF::RegisterMethodOf<GUINumericEditBox>(&spinningUpdate, ZKRF_NAMES("OnSpinningUpdate"));

    // The tweakers and their widgets.
    ZKRF::NameClass<GUIOnOffTweaker>(ZKRF_NAMES("GUIOnOffTweaker"));
    ZKRF::LinkBaseClass<GUIOnOffTweaker, GUITweakerBase>();
    ZKRF::NameClass<GUIRangeTweaker>(ZKRF_NAMES("GUIRangeTweaker"));
    ZKRF::LinkBaseClass<GUIRangeTweaker, GUITweakerBase>();
    static const auto rangeValueChanged = ZKRF::MakeMethodInvoker(&GUIRangeTweaker::OnValueChanged);
    ZKRF::RegisterMethodOf<GUIRangeTweaker>(&rangeValueChanged, ZKRF_NAMES("OnValueChanged"));
    ZKRF::NameClass<GUIRangeTweakWidget>(ZKRF_NAMES("GUIRangeTweakWidget"));
    ZKRF::LinkBaseClass<GUIRangeTweakWidget, GUIWidget>();
    // The range widget has two inputs, the slider and the edit box, and each gets a handler of its
    // own. The tweaker's OnValueChanged above is a third, separate entry on another class.
    static const auto sliderMoved = ZKRF::MakeMethodInvoker(&GUIRangeTweakWidget::OnSliderMoved);
    static const auto editChanged = ZKRF::MakeMethodInvoker(&GUIRangeTweakWidget::OnEditChanged);
    ZKRF::RegisterMethodOf<GUIRangeTweakWidget>(&sliderMoved, ZKRF_NAMES("OnSliderMoved"));
    ZKRF::RegisterMethodOf<GUIRangeTweakWidget>(&editChanged, ZKRF_NAMES("OnEditChanged"));
    ZKRF::NameClass<GUIComboTweaker>(ZKRF_NAMES("GUIComboTweaker"));
    ZKRF::LinkBaseClass<GUIComboTweaker, GUITweakerBase>();
    static const auto comboSelChanged = ZKRF::MakeMethodInvoker(&GUIComboTweaker::OnComboSelChanged);
    ZKRF::RegisterMethodOf<GUIComboTweaker>(&comboSelChanged, ZKRF_NAMES("OnComboSelChanged"));
    ZKRF::NameClass<GUIComboTweakWidget>(ZKRF_NAMES("GUIComboTweakWidget"));
    // No method is registered for this widget: the selection handler, OnComboSelChanged, belongs
    // to GUIComboTweaker. The trigger pair below is split the same way, with OnButtonPressed on
    // the tweaker.
    ZKRF::LinkBaseClass<GUIComboTweakWidget, GUIWidget>();
    ZKRF::NameClass<GUITriggerTweaker>(ZKRF_NAMES("GUITriggerTweaker"));
    ZKRF::LinkBaseClass<GUITriggerTweaker, GUITweakerBase>();
    static const auto buttonPressed = ZKRF::MakeMethodInvoker(&GUITriggerTweaker::OnButtonPressed);
    ZKRF::RegisterMethodOf<GUITriggerTweaker>(&buttonPressed, ZKRF_NAMES("OnButtonPressed"));
    ZKRF::NameClass<GUITriggerTweakWidget>(ZKRF_NAMES("GUITriggerTweakWidget"));
    ZKRF::LinkBaseClass<GUITriggerTweakWidget, GUIWidget>();
    ZKRF::NameClass<GUIMultiTweaker>(ZKRF_NAMES("GUIMultiTweaker"));
    ZKRF::LinkBaseClass<GUIMultiTweaker, GUITweakerBase>();
    ZKRF::NameClass<GUIMultiNumericEditor>(ZKRF_NAMES("GUIMultiNumericEditor"));
    ZKRF::LinkBaseClass<GUIMultiNumericEditor, GUIWidget>();
    ZKRF::NameClass<GUIColorTweaker>(ZKRF_NAMES("GUIColorTweaker"));
    ZKRF::LinkBaseClass<GUIColorTweaker, GUITweakerBase>();
    ZKRF::NameClass<GUIColorSelector>(ZKRF_NAMES("GUIColorSelector"));
    ZKRF::LinkBaseClass<GUIColorSelector, GUIWidget>();
    // OnEditChanged is registered for three classes: GUIRangeTweakWidget, this one and
    // GUIYawPitchControl. The class given to RegisterMethodOf keeps the entries apart, while the
    // invokers need distinct variable names because they share one function scope.
    static const auto colorEditChanged = ZKRF::MakeMethodInvoker(&GUIColorSelector::OnEditChanged);
    ZKRF::RegisterMethodOf<GUIColorSelector>(&colorEditChanged, ZKRF_NAMES("OnEditChanged"));
    ZKRF::NameClass<GUIYawPitchTweaker>(ZKRF_NAMES("GUIYawPitchTweaker"));
    ZKRF::LinkBaseClass<GUIYawPitchTweaker, GUITweakerBase>();
    static const auto yawPitchValueChanged = ZKRF::MakeMethodInvoker(&GUIYawPitchTweaker::OnValueChanged);
    ZKRF::RegisterMethodOf<GUIYawPitchTweaker>(&yawPitchValueChanged, ZKRF_NAMES("OnValueChanged"));
    ZKRF::NameClass<GUIYawPitchControl>(ZKRF_NAMES("GUIYawPitchControl"));
    ZKRF::LinkBaseClass<GUIYawPitchControl, GUIWidget>();
    static const auto yawPitchEditChanged = ZKRF::MakeMethodInvoker(&GUIYawPitchControl::OnEditChanged);
    ZKRF::RegisterMethodOf<GUIYawPitchControl>(&yawPitchEditChanged, ZKRF_NAMES("OnEditChanged"));

    // The texture viewer and list.
    ZKRF::NameClass<GUITextureViewer>(ZKRF_NAMES("GUITextureViewer"));
    ZKRF::LinkBaseClass<GUITextureViewer, GUIWidget>();
    ZKRF::NameClass<GUITextureList>(ZKRF_NAMES("GUITextureList"));
    ZKRF::LinkBaseClass<GUITextureList, GUIWidget>();
    // The same pointer type that RegisterGuiListViewAndLayoutClasses names as a class of its own;
    // both OnSelect overloads take it as their first parameter.
    typedef TGUIObjectPtr<GUIListViewItem> ItemPtr;
    // OnSelect is overloaded, so its bare address would be ambiguous; the cast picks the zk_uint32
    // version here and the zk_int32 version below.
    static const auto textureListSelect =
        ZKRF::MakeMethodInvoker(static_cast<void (GUITextureList::*)(ItemPtr, zk_uint32)>(&GUITextureList::OnSelect));
    // The list view's signal carries an int, which reaches only an int parameter.
    static const auto textureListSelectInt =
        ZKRF::MakeMethodInvoker(static_cast<void (GUITextureList::*)(ItemPtr, zk_int32)>(&GUITextureList::OnSelect));
    // Needs no cast as long as OnItemDblClk has a single overload; adding another would call for
    // one, as with OnSelect.
    static const auto textureListDblClk = ZKRF::MakeMethodInvoker(&GUITextureList::OnItemDblClk);
    ZKRF::RegisterMethodOf<GUITextureList>(&textureListSelect, ZKRF_NAMES("OnSelect"));
    // Registered under the same name as the entry above, so "OnSelect" alone does not single out a
    // handler; the type of the second parameter does. Both entries have to stay if both kinds of
    // argument are to be accepted.
    ZKRF::RegisterMethodOf<GUITextureList>(&textureListSelectInt, ZKRF_NAMES("OnSelect"));
    ZKRF::RegisterMethodOf<GUITextureList>(&textureListDblClk, ZKRF_NAMES("OnItemDblClk"));

    // Three of the descriptors named "signalOnValueChanged": each is its own signal.
    ZKRF::SetSignalDescriptor(GUIRangeTweakWidget::signalOnValueChanged, "signalOnValueChanged", 0);
    // The first argument decides which signal gets the descriptor, and the text is only a label,
    // so code that looks a signal up by this name alone cannot tell the three apart.
    ZKRF::SetSignalDescriptor(GUINumericEditBox::signalOnValueChanged, "signalOnValueChanged", 0);
    ZKRF::SetSignalDescriptor(GUIYawPitchControl::signalOnValueChanged, "signalOnValueChanged", 0);
}

}  // namespace GuiFramework
