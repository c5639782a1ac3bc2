// The debug GUI's registration: the whole class table in order with bases and method signatures,
// the signal descriptors in order, handlers reached through it, and the runtime classes'
// destruction of instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "GuiFramework/GUIAutoVLayout.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIDropDownList.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIHeapList.h"
#include "GuiFramework/GUILayoutItem.h"
#include "GuiFramework/GUIListBoxItem.h"
#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIRangeTweakWidget.h"
#include "GuiFramework/GUIYawPitchControl.h"
#include "GuiFramework/GuiFrameworkModule.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"
#include "GuiFramework/GUICheckBox.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/GUIPropertyLabel.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUISlider.h"
#include "GuiFramework/GUIWindowManager.h"

namespace {

using namespace GuiFramework;

// Compares the class and signal registration of the GUI module with tables written out by hand,
// then uses that registration to deliver a signal and destroy objects. Expected signatures are
// built as lists of type keys by Args, OwnMethods reads the same shape back from a runtime class,
// and SameMethods compares the two. The position of a row in either table is the index passed to
// the module's getters, so order is part of what is checked. GoogleTest builds a new fixture, and
// with it a new heap, for each test, and the destruction test judges its results by that heap's
// block count.
class GuiFrameworkModuleTest : public ::testing::Test {
protected:
    ZKTest::GuiTestHeap heap;
};

// The argument keys of a signature whose arguments are all taken by value.
template <class... A>
std::vector<ZKRF::ZKTypeKey> Args() {
    // The pack expands to one key per argument, in order. Args<>() expands to an empty list, which
    // is how the tables write a handler without arguments.
    return {ZKRF::TypeKeyOf<const A>()...};
}

// One overload, not one name: a method registered twice under a name takes two of these. The name
// is a borrowed pointer, so it has to be compared by its characters.
struct ExpectedMethod {
    const char* name;
    std::vector<ZKRF::ZKTypeKey> args;
};
struct ExpectedClass {
    const char* name;
    // A null pointer marks a class without a base; GUIObject's row is the one that uses it.
    const char* base;
    std::vector<ExpectedMethod> methods;  // in registration order; one entry per overload
};

// Every method the class registered under its own name, each overload's argument keys, in the
// order registered within one name.
std::vector<ExpectedMethod> OwnMethods(const ZKRF::ZKRuntimeClass* cls) {
    std::vector<ExpectedMethod> out;
    // The walk covers the entries held by this class alone. GUIPropertyLabel therefore gives an
    // empty list, although looking up Close on it succeeds through its base.
    for (const ZKRF::ZKMethodEntry* e = cls->BeginMethods(); e != cls->EndMethods(); ++e) {
        // An entry is one name with its set of overloads, so the inner loop flattens it. OnSelect
        // of GUITextureList comes out as two neighbouring elements, the unsigned overload first
        // and the int one second.
        for (zk_uint32 i = 0; i < e->methods->GetInvokerCount(); ++i) {
            const ZKRF::ZKMethodInvokerBase* invoker = e->methods->GetInvoker(i);
            // Made afresh and zeroed for each invoker, so no key of a longer signature read before
            // can show up in a shorter one.
            ZKRF::ZKSignatureRecord record{};
            invoker->FillSignature(record);
            ExpectedMethod m{e->name, {}};
            for (zk_uint32 k = 0; k < invoker->GetArgumentCount(); ++k) m.args.push_back(record.keys[k]);
            // The key just past the last argument has to be the empty key, which ends the list:
            // two arguments fill keys[0] and keys[1], and keys[2] is tested here. The check does
            // not stop the walk, so a bad signature is reported by name and the rest are still
            // collected.
            EXPECT_EQ(record.keys[invoker->GetArgumentCount()], ZKRF::kEmptyTypeKey) << e->name;
            EXPECT_EQ(invoker->GetResultTypeKey(), ZKRF::TypeKeyOf<void>()) << e->name << " returns nothing";
            out.push_back(m);
        }
    }
    return out;
}

// Both lists are taken by value because they are sorted here; the caller's table row keeps its
// order.
bool SameMethods(std::vector<ExpectedMethod> a, std::vector<ExpectedMethod> b) {
    // The class keeps its entries by name length; compare by name, keeping each name's overloads
    // in registration order.
    const auto byName = [](const ExpectedMethod& x, const ExpectedMethod& y) { return std::strcmp(x.name, y.name) < 0; };
    // The sort has to be stable. With a plain sort the two OnSelect overloads, equal by name,
    // could change places, and the comparison would no longer tell whether they were registered in
    // the right order.
    std::stable_sort(a.begin(), a.end(), byName);
    std::stable_sort(b.begin(), b.end(), byName);
    // Has to come before the loop, which indexes b with the length of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::strcmp(a[i].name, b[i].name) != 0 || a[i].args != b[i].args) return false;
    return true;
}

TEST_F(GuiFrameworkModuleTest, TheClassTableInOrderWithBasesAndMethodSignatures) {
    typedef TGUI_RECT<zk_int32> Rect;
    typedef TGUI_SIZE<zk_int32> Size;
    typedef TGUIObjectWeakPtr<GUIWindowBase> WeakWindow;
    typedef TGUIObjectPtr<GUIListViewItem> ListViewItem;
    // Rows follow the registration index, so a row put in the middle shifts the index of those
    // after it. A base may stand later than a class derived from it: row 0, GUIPopupMenuNode,
    // names GUIMsgReceiver, which is row 2. Within a row, only the order of overloads sharing a
    // name matters.
    const std::vector<ExpectedClass> table = {
        {"GUIPopupMenuNode", "GUIMsgReceiver", {}},
        {"GUITextureBase", "GUIObject", {}},
        {"GUIMsgReceiver", "GUIObject", {}},
        {"GUICallbackObjectBase", "GUIMsgReceiver", {{"Invoke", Args<>()}}},
        {"GUIObject", nullptr, {}},
        {"GUIEditBox", "GUIWidget", {{"BlinkCaret", Args<zk_float32>()}}},
        {"GUITriggerTweaker", "GUITweakerBase", {{"OnButtonPressed", Args<GUISignalInfo>()}}},
        {"GUITweakerDialog", "GUIAutoVLayoutScroll", {{"OnUpdate", Args<zk_float32>()}}},
        {"GUIOnOffTweaker", "GUITweakerBase", {}},
        {"GUIRangeDataBase", "GUIObject", {}},
        {"GUITweakerBase", "GUITweakerItem", {}},
        {"GUIComboTweaker", "GUITweakerBase", {{"OnComboSelChanged", Args<zk_int32>()}}},
        {"GUITweakerGroup", "GUIAutoVLayout", {}},
        {"GUIRangeTweaker", "GUITweakerBase", {{"OnValueChanged", Args<>()}}},
        {"GUIRangeTweakWidget",
         "GUIWidget",
         {{"OnSliderMoved", Args<GUISlider::MOVE_INFO>()}, {"OnEditChanged", Args<>()}}},
        {"GUIPropertyLabel", "GUIWindowBase", {}},
        {"GUIWindowBase",
         "GUIMsgReceiver",
         {{"_OnPreClose", Args<>()}, {"_OnPostClose", Args<>()}, {"Close", Args<>()}, {"OnUpdate", Args<zk_float32>()}}},
        {"GUITweakerItem", "GUIMsgReceiver", {}},
        {"GUITweakerGroupItem", "GUITweakerItem", {}},
        {"GUIPopupMenuString", "GUIMsgReceiver", {}},
        {"GUIPopupMenuSeparator", "GUIMsgReceiver", {}},
        {"GUIPopupMenu", "GUIWidget", {{"OnActiveWindowChanged", Args<WeakWindow, WeakWindow>()}}},
        {"GUIWidget",
         "GUIWindowBase",
         {{"TestSignal0", Args<>()},
          {"TestSignal1", Args<zk_int32>()},
          {"TestSignal2", Args<zk_int32, zk_int32>()},
          {"TestSignal3", Args<zk_int32, zk_int32, zk_int32>()},
          {"TestSignal4", Args<zk_int32, zk_int32, zk_int32, zk_int32>()},
          {"UpdateFadeIn", Args<zk_float32>()},
          {"UpdateFadeOutClose", Args<zk_float32>()},
          {"UpdateMinimizing", Args<zk_float32>()},
          {"UpdateRestoring", Args<zk_float32>()},
          {"UpdateMinimizingNoSmooth", Args<zk_float32>()},
          {"UpdateRestoringNoSmooth", Args<zk_float32>()}}},
        {"GUITextEditorUtil", "GUIMsgReceiver", {}},
        {"GUITimer", "GUIMsgReceiver", {{"OnUpdate", Args<zk_float32>()}}},
        {"GUITriggerTweakWidget", "GUIWidget", {}},
        {"GUIButtonBase", "GUIWindowBase", {}},
        {"GUIAutoVLayoutScroll", "GUIWidget", {{"OnPlateMoved", Args<Rect, Rect>()}}},
        {"GUIFont", "GUIObject", {}},
        {"GUICheckBox", "GUIButtonBase", {}},
        {"GUIComboBox", "GUIWidget", {{"OnDropDownItemSelected", Args<TGUIObjectPtr<GUIListBoxItem>>()}}},
        {"GUIComboTweakWidget", "GUIWidget", {}},
        {"GUIAutoVLayout", "GUIWidget", {{"OnLayoutSizeChanged", Args<GUISignalInfo, Size, Size>()}}},
        {"GUIYawPitchTweaker", "GUITweakerBase", {{"OnValueChanged", Args<>()}}},
        {"GUITextureViewer", "GUIWidget", {}},
        // The list view posts its flag as an int: an int overload follows the unsigned one.
        {"GUITextureList",
         "GUIWidget",
         {{"OnSelect", Args<ListViewItem, zk_uint32>()},
          {"OnSelect", Args<ListViewItem, zk_int32>()},
          {"OnItemDblClk", Args<ListViewItem>()}}},
        {"GUIColorTweaker", "GUITweakerBase", {}},
        {"GUISlider", "GUIWindowBase", {}},
        {"GUINumericEditBox", "GUIEditBox", {{"OnSpinningUpdate", Args<zk_float32>()}}},
        {"GUIScrollBarUtil", "GUIMsgReceiver", {}},
        {"GUIButton", "GUIButtonBase", {}},
        {"GUIMultiTweaker", "GUITweakerBase", {}},
        {"GUIMultiNumericEditor", "GUIWidget", {}},
        {"GUIListBox", "GUIWidget", {}},
        {"GUIDropDownList", "GUIListBox", {{"OnActiveWindowChanged", Args<WeakWindow, WeakWindow>()}}},
        {"GUILayoutItem", "GUIMsgReceiver", {}},
        {"GUIVertLayouter", "GUILayouter", {{"OnChildMoved", Args<GUISignalInfo, Size, Size>()}}},
        {"GUILayouter",
         "GUILayoutItem",
         {{"OnOwnerAddChild", Args<WeakWindow>()},
          {"OnOwnerMoved", Args<Rect, Rect>()},
          {"OnChildClose", Args<GUISignalInfo>()}}},
        {"GUIYawPitchControl", "GUIWidget", {{"OnEditChanged", Args<>()}}},
        {"GUIListViewItem", "GUIObject", {}},
        {"GUIListView", "GUIWidget", {}},
        {"GUIColorSelector", "GUIWidget", {{"OnEditChanged", Args<GUISignalInfo>()}}},
        {"GUIListBoxItem", "GUIObject", {}},
        {"GUILayoutItem_Window", "GUILayoutItem", {{"OnWindowMoved", Args<Rect, Rect>()}}},
    };
    // Both counts are asserted before the loop, since a failed ASSERT leaves the test and so keeps
    // table[i] within range.
    ASSERT_EQ(table.size(), 54u);
    ASSERT_EQ(GetGuiFrameworkClassCount(), 54u);
    for (zk_uint32 i = 0; i < 54; ++i) {
        const ExpectedClass& row = table[i];
        ZKRF::ZKRuntimeClass* cls = GetGuiFrameworkClass(i);
        // Fatal, unlike the checks below it, because they call through the pointer.
        ASSERT_NE(cls, nullptr) << i;
        EXPECT_STREQ(cls->GetName(), row.name) << "row " << i;
        // Compares pointers, so the lookup by name must give the very object the index gave, not
        // merely a class of the same name.
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(row.name), cls) << row.name;
        // Widens the name one char at a time, which is correct as long as the class names are
        // plain ASCII.
        std::u16string wide(row.name, row.name + std::strlen(row.name));
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(wide.c_str()), cls) << row.name;
        // The base is compared by name. A class that lacks an expected base yields an empty
        // string, which matches no row and fails without a null pointer reaching the string
        // comparison.
        const ZKRF::ZKRuntimeClass* base = cls->GetBaseClass();
        if (row.base == nullptr)
            EXPECT_EQ(base, nullptr) << row.name;
        else
            EXPECT_STREQ(base != nullptr ? base->GetName() : "", row.base) << row.name;
        EXPECT_TRUE(SameMethods(OwnMethods(cls), row.methods)) << row.name;
        EXPECT_EQ(cls->FindConstructorSet(), nullptr) << row.name << " builds nothing";
    }
    // Index 54 is the first one past the end, and the getter must answer it with null.
    EXPECT_EQ(GetGuiFrameworkClass(54), nullptr);

    // The heap list's classes come after the table.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("GUIHeapList")->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIListView>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("GUIHeapListItem")->GetBaseClass(),
              ZKRF::GetRuntimeClassOf<GUIListViewItem>());

    // Methods are found through the bases; the classes answer their own class.
    EXPECT_NE(ZKRF::GetRuntimeClassOf<GUIPropertyLabel>()->FindMethod("Close"), nullptr) << "found on the base";
    // The search goes towards the bases and not down: Invoke is registered on
    // GUICallbackObjectBase, which derives from GUIObject through GUIMsgReceiver, so GUIObject
    // must not find it.
    EXPECT_EQ(ZKRF::GetRuntimeClassOf<GUIObject>()->FindMethod("Invoke"), nullptr);
    TGUIObjectPtr<GUIPopupMenuItem> item(GUINew<GUIPopupMenuItem>(nullptr, 0, 0u));
    EXPECT_EQ(item->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<GUIMsgReceiver>()) << "the items' base has no class";
    TGUIObjectPtr<GUICheckBox> box(GUINew<GUICheckBox>(GUIString()));
    EXPECT_EQ(box->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("GUICheckBox"));
    TGUIObjectPtr<GUISystem> system(GUINew<GUISystem>());
    EXPECT_EQ(system->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<GUIMsgReceiver>()) << "handlers are looked up there";
}

TEST_F(GuiFrameworkModuleTest, TheSignalDescriptorsInOrderWithTheirNumbers) {
    struct Row {
        // The address identifies a descriptor. The name cannot, as three different classes each
        // have a signalOnValueChanged.
        const GUISignal* signal;
        const char* name;
        zk_uint32 number;
    };
    const Row rows[] = {
        {&GUIEditBox::signalOnEditChanged, "signalOnEditChanged", 16},
        {&GUIEditBox::signalOnReturnPressed, "signalOnReturnPressed", 16},
        {&GUISystem::signalOnUpdate, "signalOnUpdate", 1},
        {&GUINumericEditBox::signalOnValueChanged, "signalOnValueChanged", 0},
        {&GUIWindowBase::signalPreClose, "signalPreClose", 0},
        {&GUIWindowBase::signalPostClose, "signalPostClose", 0},
        {&GUIWindowBase::signalOnAddChild, "signalOnAddChild", 0},
        {&GUIWindowBase::signalOnMove, "signalOnMove", 0},
        {&GUITimer::signalOnElapsed, "signalOnElapsed", 1},
        {&GUIButtonBase::signalOnButtonPressed, "signalOnButtonPressed", 0},
        {&GUIWindowManager::signalOnChangeActiveWindow, "signalOnChangeActiveWindow", 0},
        {&GUIWindowManager::signalOnChangeFocusedWindow, "signalOnChangeFocusedWindow", 0},
        {&GUIComboBox::signalOnSelChanged, "signalOnSelChanged", 0},
        {&GUISlider::signalOnSliderMoved, "signalOnSliderMoved", 0},
        {&GUIRangeTweakWidget::signalOnValueChanged, "signalOnValueChanged", 0},
        {&GUIDropDownList::signalOnItemSelected, "signalOnItemSelected", 0},
        {&GUILayoutItem::signalOnSizeChanged, "signalOnSizeChanged", 0},
        {&GUIYawPitchControl::signalOnValueChanged, "signalOnValueChanged", 0},
        {&GUIListView::signalOnChangeSelectItem, "signalOnChangeSelectItem", 0},
        {&GUIListView::signalOnItemDblClk, "signalOnItemDblClk", 0},
    };
    // Guards the loop below, which reads 20 rows.
    ASSERT_EQ(GetGuiFrameworkSignalCount(), 20u);
    for (zk_uint32 i = 0; i < 20; ++i) {
        EXPECT_EQ(GetGuiFrameworkSignal(i), rows[i].signal) << i;
        EXPECT_STREQ(rows[i].signal->name, rows[i].name) << i;
        EXPECT_EQ(rows[i].signal->number, rows[i].number) << rows[i].name;
    }
    EXPECT_EQ(GetGuiFrameworkSignal(20), nullptr);
}

TEST_F(GuiFrameworkModuleTest, InvokeOnACallbackSubclassReachesItsOverride) {
    TGUIObjectPtr<ZKTest::GuiTestCallback> callback(GUINew<ZKTest::GuiTestCallback>());
    TGUIObjectPtr<GUIMsgReceiver> sender(GUINew<GUIMsgReceiver>());
    GUISignalRouter* router = GUINew<GUISignalRouter>();
    // Connect and the posted signal both receive the address of this one local, which stays alive
    // until after the router is deleted.
    GUISignal signal = {"signalTestCallback", 0};
    // The handler is the method set found under the name Invoke, not a C++ member pointer. The
    // count of calls below shows that going through this set still ends in the subclass's
    // override.
    ASSERT_EQ(router->Connect(sender.Get(), &signal, callback.Get(), callback->GetRuntimeClass()->FindMethod("Invoke"),
                              0, 0),
              1);
    router->Post(GUIPostedSignal::Make<GUIInvoker0>(sender.Get(), &signal));
    // The count is read only after this call, so the test does not say whether the handler runs
    // during Post or during Deliver.
    router->Deliver();
    EXPECT_EQ(callback->calls, 1);
    GUIDelete(router);
}

TEST_F(GuiFrameworkModuleTest, RuntimeClassDestroysOnTheGivenHeapOrTheOwnerOfTheAddress) {
    // Taken as a baseline, so that the later checks measure only the fonts made in this test.
    const zk_uint32 blocks = heap.BlockCount();
    ZKRF::ZKRuntimeClass* fontClass = ZKRF::GetRuntimeClassOf<GUIFont>();
    ZKRF::ZKInstancePair pair{fontClass, GUINew<GUIFont>()};
    fontClass->DestroyInstance(pair, heap.get());
    // DestroyInstance also clears the caller's pair, which therefore keeps no pointer to the
    // destroyed font.
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_EQ(heap.BlockCount(), blocks);

    pair = ZKRF::ZKInstancePair{fontClass, GUINew<GUIFont>()};
    fontClass->DestroyInstance(pair, nullptr);  // the buffer heap owns the address
    EXPECT_EQ(heap.BlockCount(), blocks);

    // An instance of a class off the chain is left alone.
    GUIFont* font = GUINew<GUIFont>();
    // The pair calls the font a GUIObject, while the class asked to destroy it is GUITextureBase.
    // GUIObject is the base of GUITextureBase and does not derive from it, so the request must be
    // refused.
    pair = ZKRF::ZKInstancePair{ZKRF::GetRuntimeClassOf<GUIObject>(), font};
    ZKRF::GetRuntimeClassOf<GUITextureBase>()->DestroyInstance(pair, heap.get());
    // The one block above the baseline is the font that was left alone, and it still has to be
    // deleted by hand.
    EXPECT_EQ(heap.BlockCount(), blocks + 1);
    GUIDelete(font);
}

}  // namespace
