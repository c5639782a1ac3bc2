/*
 * Registers the GUI's classes, their reflected methods and its signals with the reflection system,
 * so that signals can be connected to handlers by name. RegisterGuiFrameworkModule does its work
 * once: it names the argument types, builds the invokers and method tables, runs the class table
 * through RegisterRow and then sets the signal descriptors. RegisterRow and SetSignal also note
 * what they handled in fixed arrays, which the getters at the end read by index. Before
 * registration those getters report zero entries. The heap list classes are registered last and do
 * not enter the arrays.
 */
#include "GuiFramework/GuiFrameworkModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "GuiFramework/GUIAutoVLayout.h"
#include "GuiFramework/GUIAutoVLayoutScroll.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUICallbackObjectBase.h"
#include "GuiFramework/GUICheckBox.h"
#include "GuiFramework/GUIColorSelector.h"
#include "GuiFramework/GUIColorTweaker.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIComboTweakWidget.h"
#include "GuiFramework/GUIComboTweaker.h"
#include "GuiFramework/GUIDropDownList.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIHeapList.h"
#include "GuiFramework/GUILayoutItem_Window.h"
#include "GuiFramework/GUIListBox.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUIMultiNumericEditor.h"
#include "GuiFramework/GUIMultiTweaker.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIOnOffTweaker.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIPropertyLabel.h"
#include "GuiFramework/GUIRangeDataBase.h"
#include "GuiFramework/GUIRangeTweakWidget.h"
#include "GuiFramework/GUIRangeTweaker.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/GUISlider.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextEditorUtil.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITextureList.h"
#include "GuiFramework/GUITextureViewer.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/GUITriggerTweakWidget.h"
#include "GuiFramework/GUITriggerTweaker.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerGroup.h"
#include "GuiFramework/GUITweakerItem.h"
#include "GuiFramework/GUIVertLayouter.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/GUIWindowBase.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/GUIYawPitchControl.h"
#include "GuiFramework/GUIYawPitchTweaker.h"
#include "GuiFramework/TGUIRangeData.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"

namespace GuiFramework {

namespace GuiFrameworkModuleDetail {

// One reflected method under the name that Connect is given. The row holds plain pointers, so the
// invoker it points at has to outlive its use; the invokers below are static for that reason.
struct MethodRow {
    const char* name;
    const zk_wchar* wideName;
    const ZKRF::MethodInvoker* invoker;
};

// One class: its names, its runtime class and its base's (none: null), its reflected methods.
struct ClassRow {
    const char* name;
    const zk_wchar* wideName;
    // A function and not the class object itself, so building the table fetches nothing;
    // RegisterRow makes the call when the row's turn comes.
    ZKRF::ZKRuntimeClass* (*runtimeClass)();
    // Null marks a class without a base, and RegisterRow then sets no link.
    ZKRF::ZKRuntimeClass* (*base)();
    const MethodRow* methods;
    zk_uint32 methodCount;
};

// For a class that reflects no methods of its own. Base has to be kept in step by hand with the
// class's declaration, since nothing here compares the two.
template <class T, class Base>
constexpr ClassRow Row(const char* name, const zk_wchar* wideName) {
    return ClassRow{name, wideName, &ZKRF::GetRuntimeClassOf<T>, &ZKRF::GetRuntimeClassOf<Base>, nullptr, 0};
}
// N is deduced from the array, so the count follows the table when a method is added. An array
// cannot have zero elements, which is why classes without methods need the other overload.
template <class T, class Base, zk_size_t N>
constexpr ClassRow Row(const char* name, const zk_wchar* wideName, const MethodRow (&methods)[N]) {
    return ClassRow{name, wideName, &ZKRF::GetRuntimeClassOf<T>, &ZKRF::GetRuntimeClassOf<Base>, methods,
                    static_cast<zk_uint32>(N)};
}
// Has no Base parameter and leaves the base null. GUIObject, at the top of the hierarchy, is the
// one row made this way.
template <class T>
constexpr ClassRow Root(const char* name, const zk_wchar* wideName) {
    return ClassRow{name, wideName, &ZKRF::GetRuntimeClassOf<T>, nullptr, nullptr, 0};
}

// Filled in table order, so an index stays the same from run to run for a given table. The entries
// are null and the count 0 until registration, as objects at namespace scope start zeroed.
ZKRF::ZKRuntimeClass* g_classes[kGuiFrameworkClassCount];
zk_uint32 g_classCount = 0;
// Holds addresses of the descriptors, which are static members of their classes; nothing is
// copied, so a reader sees the current name and number.
const ZKRF::SignalDescriptor* g_signals[kGuiFrameworkSignalCount];
zk_uint32 g_signalCount = 0;

// Naming, then the base link (the base's class fetched first), then the class's methods: a
// method joins a base's overload set of its name only when the base chain is linked by then.
void RegisterRow(const ClassRow& row) {
    ZKRF::ZKRuntimeClass* cls = row.runtimeClass();
    ZKRF::NameClass(cls, row.name, row.wideName);
    if (row.base != nullptr) {
        // The base's own row may come later: GUIPopupMenuNode links to GUIMsgReceiver two rows
        // before that class is named. The link needs the class object, not its name.
        ZKRF::ZKRuntimeClass* base = row.base();
        row.runtimeClass()->SetBaseClass(base);
    }
    // The row's own base link is set by now, but links further up come from the rows of those
    // classes. GUIEditBox, for one, stands before GUIWidget. Moving a row can therefore change
    // which base methods its own methods are joined with.
    for (zk_uint32 i = 0; i < row.methodCount; ++i)
        cls->RegisterMethod(row.methods[i].invoker, row.methods[i].name, row.methods[i].wideName);
    // The bound protects the array; a class beyond it would still be registered, only not listed.
    // The static_assert on the table keeps the listed rows within it.
    if (g_classCount < kGuiFrameworkClassCount) g_classes[g_classCount++] = cls;
}

// Gives the descriptor its name and number and lists its address in call order. A descriptor past
// the end of the array would still be set but not listed, so a new signal also needs room in
// kGuiFrameworkSignalCount.
void SetSignal(ZKRF::SignalDescriptor& descriptor, const char* name, zk_uint32 number) {
    ZKRF::SetSignalDescriptor(descriptor, name, number);
    if (g_signalCount < kGuiFrameworkSignalCount) g_signals[g_signalCount++] = &descriptor;
}

}  // namespace GuiFrameworkModuleDetail

void RegisterGuiFrameworkModule() {
    using namespace GuiFrameworkModuleDetail;
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a call made while registration is running returns at once
    // instead of registering everything twice.
    registered = true;

    // The argument records that signals carry are known by key first, so a handler taking one can
    // be told from one that does not.
    ZKRF::NameClass<GUISignalInfo>(ZKRF_NAMES("GUISignalInfo"));
    // ZKRF_NAMES supplies the narrow and the wide name together, filling two parameters. These
    // argument types are only named: they get no base link or methods and do not count as classes
    // of the module. The registered spelling is TGUI_RECT<int>, although the code says zk_int32.
    ZKRF::NameClass<TGUI_RECT<zk_int32>>(ZKRF_NAMES("TGUI_RECT<int>"));
    ZKRF::NameClass<TGUI_SIZE<zk_int32>>(ZKRF_NAMES("TGUI_SIZE<int>"));
    ZKRF::NameClass<TGUIObjectWeakPtr<GUIWindowBase>>(ZKRF_NAMES("TGUIObjectWeakPtr<GUIWindowBase>"));
    ZKRF::NameClass<GUISlider::MOVE_INFO>(ZKRF_NAMES("GUISlider::MOVE_INFO"));
    ZKRF::NameClass<TGUIObjectPtr<GUIListBoxItem>>(ZKRF_NAMES("TGUIObjectPtr<GUIListBoxItem>"));
    // The item pointer that both OnSelect forms of GUITextureList take as their first parameter,
    // so it has to be named before those invokers are registered.
    ZKRF::NameClass<TGUIObjectPtr<GUIListViewItem>>(ZKRF_NAMES("TGUIObjectPtr<GUIListViewItem>"));

    // The invokers. Those of virtual operations call through the virtual table, so a subclass's
    // override is what runs.
    static const auto invoke = ZKRF::MakeMethodInvoker(&GUICallbackObjectBase::Invoke);
    // Static, because the method rows keep the addresses of these objects. They are built on the
    // first call that gets past the guard above.
    static const auto blinkCaret = ZKRF::MakeMethodInvoker(&GUIEditBox::BlinkCaret);
    static const auto buttonPressed = ZKRF::MakeMethodInvoker(&GUITriggerTweaker::OnButtonPressed);
    static const auto dialogUpdate = ZKRF::MakeMethodInvoker(&GUITweakerDialog::OnUpdate);
    static const auto comboSelChanged = ZKRF::MakeMethodInvoker(&GUIComboTweaker::OnComboSelChanged);
    static const auto rangeValueChanged = ZKRF::MakeMethodInvoker(&GUIRangeTweaker::OnValueChanged);
    static const auto sliderMoved = ZKRF::MakeMethodInvoker(&GUIRangeTweakWidget::OnSliderMoved);
    static const auto rangeEditChanged = ZKRF::MakeMethodInvoker(&GUIRangeTweakWidget::OnEditChanged);
    static const auto preClose = ZKRF::MakeMethodInvoker(&GUIWindowBase::_OnPreClose);
    static const auto postClose = ZKRF::MakeMethodInvoker(&GUIWindowBase::_OnPostClose);
    // Registered below as "Close", not under its C++ name, so connections have to ask for "Close".
    static const auto close = ZKRF::MakeMethodInvoker(&GUIWindowBase::CloseHandler);
    static const auto windowUpdate = ZKRF::MakeMethodInvoker(&GUIWindowBase::OnUpdate);
    static const auto popupActiveChanged = ZKRF::MakeMethodInvoker(&GUIPopupMenu::OnActiveWindowChanged);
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
    static const auto timerUpdate = ZKRF::MakeMethodInvoker(&GUITimer::OnUpdate);
    // Calls a method of GUIAutoVLayoutScroll itself; GUITweakerDialog, derived from it, reaches
    // the method through its base link and needs no row for it.
    static const auto plateMoved = ZKRF::MakeMethodInvoker(&GUIAutoVLayoutScroll::OnPlateMoved);
    static const auto dropDownItemSelected = ZKRF::MakeMethodInvoker(&GUIComboBox::OnDropDownItemSelected);
    static const auto layoutSizeChanged = ZKRF::MakeMethodInvoker(&GUIAutoVLayout::OnLayoutSizeChanged);
    // The target of the connection that GUIYawPitchTweaker::CreateControl makes for the control's
    // signal.
    static const auto yawPitchValueChanged = ZKRF::MakeMethodInvoker(&GUIYawPitchTweaker::OnValueChanged);
    typedef TGUIObjectPtr<GUIListViewItem> ListViewItemPtr;
    // OnSelect is overloaded, so its plain address would be ambiguous; the cast picks the form
    // with the unsigned flag.
    static const auto textureListSelect = ZKRF::MakeMethodInvoker(
        static_cast<void (GUITextureList::*)(ListViewItemPtr, zk_uint32)>(&GUITextureList::OnSelect));
    // The list view posts its selection flag as an int, and a posted value reaches only a
    // parameter of its own type: the int form follows the unsigned one and forwards to it.
    static const auto textureListSelectInt = ZKRF::MakeMethodInvoker(
        static_cast<void (GUITextureList::*)(ListViewItemPtr, zk_int32)>(&GUITextureList::OnSelect));
    static const auto textureListDblClk = ZKRF::MakeMethodInvoker(&GUITextureList::OnItemDblClk);
    static const auto spinningUpdate = ZKRF::MakeMethodInvoker(&GUINumericEditBox::OnSpinningUpdate);
    static const auto dropDownActiveChanged = ZKRF::MakeMethodInvoker(&GUIDropDownList::OnActiveWindowChanged);
    static const auto childMoved = ZKRF::MakeMethodInvoker(&GUIVertLayouter::OnChildMoved);
    // These three belong to GUILayouter and serve its subclasses through the base link.
    // GUIVertLayouter adds only its own OnChildMoved.
    static const auto ownerAddChild = ZKRF::MakeMethodInvoker(&GUILayouter::OnOwnerAddChild);
    static const auto ownerMoved = ZKRF::MakeMethodInvoker(&GUILayouter::OnOwnerMoved);
    static const auto childClose = ZKRF::MakeMethodInvoker(&GUILayouter::OnChildClose);
    // The target of the two connections that GUIYawPitchControl::OnCreate makes, one for each edit
    // box.
    static const auto yawPitchEditChanged = ZKRF::MakeMethodInvoker(&GUIYawPitchControl::OnEditChanged);
    static const auto colorEditChanged = ZKRF::MakeMethodInvoker(&GUIColorSelector::OnEditChanged);
    static const auto windowMoved = ZKRF::MakeMethodInvoker(&GUILayoutItem_Window::OnWindowMoved);

    // From here each invoker is paired with its lookup name. The names are strings that the
    // compiler cannot compare with those passed to Connect, so renaming a handler means changing
    // both places.
    static const MethodRow callbackMethods[] = {{ZKRF_NAMES("Invoke"), &invoke}};
    static const MethodRow editBoxMethods[] = {{ZKRF_NAMES("BlinkCaret"), &blinkCaret}};
    static const MethodRow triggerTweakerMethods[] = {{ZKRF_NAMES("OnButtonPressed"), &buttonPressed}};
    // GUITweakerDialog descends from GUIWindowBase by way of GUIAutoVLayoutScroll and GUIWidget,
    // and GUIWindowBase reflects an OnUpdate too, so this name occurs twice along one base chain.
    static const MethodRow dialogMethods[] = {{ZKRF_NAMES("OnUpdate"), &dialogUpdate}};
    static const MethodRow comboTweakerMethods[] = {{ZKRF_NAMES("OnComboSelChanged"), &comboSelChanged}};
    static const MethodRow rangeTweakerMethods[] = {{ZKRF_NAMES("OnValueChanged"), &rangeValueChanged}};
    // Two handlers for one widget, one for its slider and one for its edit box. Their order in the
    // array is the order of registration.
    static const MethodRow rangeWidgetMethods[] = {{ZKRF_NAMES("OnSliderMoved"), &sliderMoved},
                                                   {ZKRF_NAMES("OnEditChanged"), &rangeEditChanged}};
    // Available to windows and widgets alike, since GUIWidget and the classes below it lead back
    // to GUIWindowBase through their base links.
    static const MethodRow windowMethods[] = {{ZKRF_NAMES("_OnPreClose"), &preClose},
                                              {ZKRF_NAMES("_OnPostClose"), &postClose},
                                              {ZKRF_NAMES("Close"), &close},
                                              {ZKRF_NAMES("OnUpdate"), &windowUpdate}};
    static const MethodRow popupMenuMethods[] = {{ZKRF_NAMES("OnActiveWindowChanged"), &popupActiveChanged}};
    static const MethodRow widgetMethods[] = {{ZKRF_NAMES("TestSignal0"), &test0},
                                              {ZKRF_NAMES("TestSignal1"), &test1},
                                              {ZKRF_NAMES("TestSignal2"), &test2},
                                              {ZKRF_NAMES("TestSignal3"), &test3},
                                              {ZKRF_NAMES("TestSignal4"), &test4},
                                              {ZKRF_NAMES("UpdateFadeIn"), &fadeIn},
                                              {ZKRF_NAMES("UpdateFadeOutClose"), &fadeOut},
                                              {ZKRF_NAMES("UpdateMinimizing"), &minimizing},
                                              {ZKRF_NAMES("UpdateRestoring"), &restoring},
                                              {ZKRF_NAMES("UpdateMinimizingNoSmooth"), &minimizingNow},
                                              {ZKRF_NAMES("UpdateRestoringNoSmooth"), &restoringNow}};
    // The same name as the window's OnUpdate but unrelated to it: GUITimer derives from
    // GUIMsgReceiver, not from GUIWindowBase.
    static const MethodRow timerMethods[] = {{ZKRF_NAMES("OnUpdate"), &timerUpdate}};
    static const MethodRow scrollLayoutMethods[] = {{ZKRF_NAMES("OnPlateMoved"), &plateMoved}};
    static const MethodRow comboBoxMethods[] = {{ZKRF_NAMES("OnDropDownItemSelected"), &dropDownItemSelected}};
    static const MethodRow layoutMethods[] = {{ZKRF_NAMES("OnLayoutSizeChanged"), &layoutSizeChanged}};
    // GUIRangeTweaker uses this name as well. The two are siblings under GUITweakerBase, which
    // reflects no methods, so neither lies on the other's base chain.
    static const MethodRow yawPitchTweakerMethods[] = {{ZKRF_NAMES("OnValueChanged"), &yawPitchValueChanged}};
    // Two rows with one name on purpose: together they form the overload set of OnSelect, and the
    // parameter type decides which form a posted value reaches. Removing the int row would cut off
    // the list view's selection signal.
    static const MethodRow textureListMethods[] = {{ZKRF_NAMES("OnSelect"), &textureListSelect},
                                                   {ZKRF_NAMES("OnSelect"), &textureListSelectInt},
                                                   {ZKRF_NAMES("OnItemDblClk"), &textureListDblClk}};
    static const MethodRow numericEditMethods[] = {{ZKRF_NAMES("OnSpinningUpdate"), &spinningUpdate}};
    // GUIDropDownList and GUIPopupMenu both reflect this name. They meet only at GUIWidget, which
    // has no such method, so each keeps a handler of its own.
    static const MethodRow dropDownMethods[] = {{ZKRF_NAMES("OnActiveWindowChanged"), &dropDownActiveChanged}};
    static const MethodRow vertLayouterMethods[] = {{ZKRF_NAMES("OnChildMoved"), &childMoved}};
    static const MethodRow layouterMethods[] = {{ZKRF_NAMES("OnOwnerAddChild"), &ownerAddChild},
                                                {ZKRF_NAMES("OnOwnerMoved"), &ownerMoved},
                                                {ZKRF_NAMES("OnChildClose"), &childClose}};
    // OnEditChanged is reflected by three classes derived directly from GUIWidget: this one,
    // GUIRangeTweakWidget and GUIColorSelector. Each row has to name its own class's invoker.
    static const MethodRow yawPitchControlMethods[] = {{ZKRF_NAMES("OnEditChanged"), &yawPitchEditChanged}};
    static const MethodRow colorSelectorMethods[] = {{ZKRF_NAMES("OnEditChanged"), &colorEditChanged}};
    static const MethodRow layoutWindowMethods[] = {{ZKRF_NAMES("OnWindowMoved"), &windowMoved}};

    // The GUI's classes in registration order. Template instances of the tweakers report their
    // non-template base's class; the window manager, the root window, the system and the menu
    // items' common base have no class of their own.
    const ClassRow classes[] = {
        Row<GUIPopupMenuNode, GUIMsgReceiver>(ZKRF_NAMES("GUIPopupMenuNode")),
        Row<GUITextureBase, GUIObject>(ZKRF_NAMES("GUITextureBase")),
        Row<GUIMsgReceiver, GUIObject>(ZKRF_NAMES("GUIMsgReceiver")),
        Row<GUICallbackObjectBase, GUIMsgReceiver>(ZKRF_NAMES("GUICallbackObjectBase"), callbackMethods),
        Root<GUIObject>(ZKRF_NAMES("GUIObject")),
        Row<GUIEditBox, GUIWidget>(ZKRF_NAMES("GUIEditBox"), editBoxMethods),
        Row<GUITriggerTweaker, GUITweakerBase>(ZKRF_NAMES("GUITriggerTweaker"), triggerTweakerMethods),
        Row<GUITweakerDialog, GUIAutoVLayoutScroll>(ZKRF_NAMES("GUITweakerDialog"), dialogMethods),
        Row<GUIOnOffTweaker, GUITweakerBase>(ZKRF_NAMES("GUIOnOffTweaker")),
        Row<GUIRangeDataBase, GUIObject>(ZKRF_NAMES("GUIRangeDataBase")),
        Row<GUITweakerBase, GUITweakerItem>(ZKRF_NAMES("GUITweakerBase")),
        Row<GUIComboTweaker, GUITweakerBase>(ZKRF_NAMES("GUIComboTweaker"), comboTweakerMethods),
        Row<GUITweakerGroup, GUIAutoVLayout>(ZKRF_NAMES("GUITweakerGroup")),
        Row<GUIRangeTweaker, GUITweakerBase>(ZKRF_NAMES("GUIRangeTweaker"), rangeTweakerMethods),
        Row<GUIRangeTweakWidget, GUIWidget>(ZKRF_NAMES("GUIRangeTweakWidget"), rangeWidgetMethods),
        Row<GUIPropertyLabel, GUIWindowBase>(ZKRF_NAMES("GUIPropertyLabel")),
        Row<GUIWindowBase, GUIMsgReceiver>(ZKRF_NAMES("GUIWindowBase"), windowMethods),
        Row<GUITweakerItem, GUIMsgReceiver>(ZKRF_NAMES("GUITweakerItem")),
        Row<GUITweakerGroupItem, GUITweakerItem>(ZKRF_NAMES("GUITweakerGroupItem")),
        Row<GUIPopupMenuString, GUIMsgReceiver>(ZKRF_NAMES("GUIPopupMenuString")),
        Row<GUIPopupMenuSeparator, GUIMsgReceiver>(ZKRF_NAMES("GUIPopupMenuSeparator")),
        Row<GUIPopupMenu, GUIWidget>(ZKRF_NAMES("GUIPopupMenu"), popupMenuMethods),
        Row<GUIWidget, GUIWindowBase>(ZKRF_NAMES("GUIWidget"), widgetMethods),
        Row<GUITextEditorUtil, GUIMsgReceiver>(ZKRF_NAMES("GUITextEditorUtil")),
        Row<GUITimer, GUIMsgReceiver>(ZKRF_NAMES("GUITimer"), timerMethods),
        Row<GUITriggerTweakWidget, GUIWidget>(ZKRF_NAMES("GUITriggerTweakWidget")),
        Row<GUIButtonBase, GUIWindowBase>(ZKRF_NAMES("GUIButtonBase")),
        Row<GUIAutoVLayoutScroll, GUIWidget>(ZKRF_NAMES("GUIAutoVLayoutScroll"), scrollLayoutMethods),
        Row<GUIFont, GUIObject>(ZKRF_NAMES("GUIFont")),
        Row<GUICheckBox, GUIButtonBase>(ZKRF_NAMES("GUICheckBox")),
        Row<GUIComboBox, GUIWidget>(ZKRF_NAMES("GUIComboBox"), comboBoxMethods),
        Row<GUIComboTweakWidget, GUIWidget>(ZKRF_NAMES("GUIComboTweakWidget")),
        Row<GUIAutoVLayout, GUIWidget>(ZKRF_NAMES("GUIAutoVLayout"), layoutMethods),
        Row<GUIYawPitchTweaker, GUITweakerBase>(ZKRF_NAMES("GUIYawPitchTweaker"), yawPitchTweakerMethods),
        Row<GUITextureViewer, GUIWidget>(ZKRF_NAMES("GUITextureViewer")),
        Row<GUITextureList, GUIWidget>(ZKRF_NAMES("GUITextureList"), textureListMethods),
        Row<GUIColorTweaker, GUITweakerBase>(ZKRF_NAMES("GUIColorTweaker")),
        Row<GUISlider, GUIWindowBase>(ZKRF_NAMES("GUISlider")),
        Row<GUINumericEditBox, GUIEditBox>(ZKRF_NAMES("GUINumericEditBox"), numericEditMethods),
        Row<GUIScrollBarUtil, GUIMsgReceiver>(ZKRF_NAMES("GUIScrollBarUtil")),
        Row<GUIButton, GUIButtonBase>(ZKRF_NAMES("GUIButton")),
        Row<GUIMultiTweaker, GUITweakerBase>(ZKRF_NAMES("GUIMultiTweaker")),
        Row<GUIMultiNumericEditor, GUIWidget>(ZKRF_NAMES("GUIMultiNumericEditor")),
        Row<GUIListBox, GUIWidget>(ZKRF_NAMES("GUIListBox")),
        Row<GUIDropDownList, GUIListBox>(ZKRF_NAMES("GUIDropDownList"), dropDownMethods),
        Row<GUILayoutItem, GUIMsgReceiver>(ZKRF_NAMES("GUILayoutItem")),
        Row<GUIVertLayouter, GUILayouter>(ZKRF_NAMES("GUIVertLayouter"), vertLayouterMethods),
        Row<GUILayouter, GUILayoutItem>(ZKRF_NAMES("GUILayouter"), layouterMethods),
        Row<GUIYawPitchControl, GUIWidget>(ZKRF_NAMES("GUIYawPitchControl"), yawPitchControlMethods),
        Row<GUIListViewItem, GUIObject>(ZKRF_NAMES("GUIListViewItem")),
        Row<GUIListView, GUIWidget>(ZKRF_NAMES("GUIListView")),
        Row<GUIColorSelector, GUIWidget>(ZKRF_NAMES("GUIColorSelector"), colorSelectorMethods),
        Row<GUIListBoxItem, GUIObject>(ZKRF_NAMES("GUIListBoxItem")),
        Row<GUILayoutItem_Window, GUILayoutItem>(ZKRF_NAMES("GUILayoutItem_Window"), layoutWindowMethods),
    };
    // Counts the rows at compile time. Adding or removing a class without changing
    // kGuiFrameworkClassCount stops the build, so the array of classes is exactly filled.
    static_assert(sizeof(classes) / sizeof(classes[0]) == kGuiFrameworkClassCount);
    // Runs the rows strictly in table order, which also fixes the indices that
    // GetGuiFrameworkClass answers to. The table itself is needed only during this loop and is not
    // static, unlike the method arrays it points at.
    for (const ClassRow& row : classes) RegisterRow(row);

    // The signal descriptors, in their own order. Three distinct signals share the name
    // "signalOnValueChanged".
    SetSignal(GUIEditBox::signalOnEditChanged, "signalOnEditChanged", kGUISignalCoalesce);
    SetSignal(GUIEditBox::signalOnReturnPressed, "signalOnReturnPressed", kGUISignalCoalesce);
    // Of the signals set here, this one and GUITimer's signalOnElapsed get kGUISignalPeriodic.
    SetSignal(GUISystem::signalOnUpdate, "signalOnUpdate", kGUISignalPeriodic);
    // The first of the three that share this name. They stay apart because connections are made
    // with the descriptor's address, so a search by name alone would not tell them apart.
    SetSignal(GUINumericEditBox::signalOnValueChanged, "signalOnValueChanged", 0);
    SetSignal(GUIWindowBase::signalPreClose, "signalPreClose", 0);
    SetSignal(GUIWindowBase::signalPostClose, "signalPostClose", 0);
    SetSignal(GUIWindowBase::signalOnAddChild, "signalOnAddChild", 0);
    SetSignal(GUIWindowBase::signalOnMove, "signalOnMove", 0);
    SetSignal(GUITimer::signalOnElapsed, "signalOnElapsed", kGUISignalPeriodic);
    SetSignal(GUIButtonBase::signalOnButtonPressed, "signalOnButtonPressed", 0);
    SetSignal(GUIWindowManager::signalOnChangeActiveWindow, "signalOnChangeActiveWindow", 0);
    SetSignal(GUIWindowManager::signalOnChangeFocusedWindow, "signalOnChangeFocusedWindow", 0);
    SetSignal(GUIComboBox::signalOnSelChanged, "signalOnSelChanged", 0);
    SetSignal(GUISlider::signalOnSliderMoved, "signalOnSliderMoved", 0);
    SetSignal(GUIRangeTweakWidget::signalOnValueChanged, "signalOnValueChanged", 0);
    SetSignal(GUIDropDownList::signalOnItemSelected, "signalOnItemSelected", 0);
    SetSignal(GUILayoutItem::signalOnSizeChanged, "signalOnSizeChanged", 0);
    // Repeats the name and number that the definition in GUIYawPitchControl.cpp already gives; the
    // call is still needed to put the descriptor on the list.
    SetSignal(GUIYawPitchControl::signalOnValueChanged, "signalOnValueChanged", 0);
    SetSignal(GUIListView::signalOnChangeSelectItem, "signalOnChangeSelectItem", 0);
    SetSignal(GUIListView::signalOnItemDblClk, "signalOnItemDblClk", 0);

    // The heap list, named and linked on its own after the table.
    ZKRF::NameClass<GUIHeapList>(ZKRF_NAMES("GUIHeapList"));
    // Linked to GUIListView after the table has named that class. As RegisterRow is not used, the
    // heap list is missing from GetGuiFrameworkClassCount and cannot be had by index.
    ZKRF::LinkBaseClass<GUIHeapList, GUIListView>();
    ZKRF::NameClass<GUIHeapListItem>(ZKRF_NAMES("GUIHeapListItem"));
    // The item class follows the same pattern, one level below GUIListViewItem.
    ZKRF::LinkBaseClass<GUIHeapListItem, GUIListViewItem>();
}

// The number of classes noted by RegisterRow, 0 before registration. Valid indices run from 0 to
// one less than this.
zk_uint32 GetGuiFrameworkClassCount() { return GuiFrameworkModuleDetail::g_classCount; }

// Null for an index at or past the count, so a loop may also run until null. The index is
// unsigned, so a negative argument turns into a large number and gives null too.
ZKRF::ZKRuntimeClass* GetGuiFrameworkClass(zk_uint32 index) {
    return index < GuiFrameworkModuleDetail::g_classCount ? GuiFrameworkModuleDetail::g_classes[index] : nullptr;
}

zk_uint32 GetGuiFrameworkSignalCount() { return GuiFrameworkModuleDetail::g_signalCount; }

// Indices follow the order of the SetSignal calls: 0 is GUIEditBox::signalOnEditChanged. An index
// past the count gives null, which before registration means all of them.
const ZKRF::SignalDescriptor* GetGuiFrameworkSignal(zk_uint32 index) {
    return index < GuiFrameworkModuleDetail::g_signalCount ? GuiFrameworkModuleDetail::g_signals[index] : nullptr;
}

}  // namespace GuiFramework
