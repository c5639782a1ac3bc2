// The tweaker dialog and its groups: size and root group, the group stack with an EndGroup too
// many, collapsed groups and minimised dialogs (no updates, no purge), the lazy restore callback
// through a builder, the binding rules shown on range and on/off tweakers (program wins, read-only
// puts the last value back, the change callback), no access to any variable after Close, and the
// registration of every tweaker class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUICheckBox.h"
#include "GuiFramework/GUIComboTweakWidget.h"
#include "GuiFramework/GUIComboTweaker.h"
#include "GuiFramework/GUIMultiNumericEditor.h"
#include "GuiFramework/GUIMultiTweaker.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIOnOffTweaker.h"
#include "GuiFramework/GUIRangeTweakWidget.h"
#include "GuiFramework/GUIRangeTweaker.h"
#include "GuiFramework/GUITriggerTweakWidget.h"
#include "GuiFramework/GUITriggerTweaker.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerGroupBuilder.h"
#include "GuiFramework/GUITweakerItem.h"
#include "GuiFramework/TGUIRangeData.h"
#include "GuiFramework/TGUIValueStringPairData.h"

namespace GuiTweakerDialogTests {

using namespace GuiFramework;
// Rectangles are written as left, top, right, bottom, so Rect{0, 0, 300, 400} is 300 wide and 400
// high.
typedef TGUI_RECT<zk_int32> Rect;

// A range tweaker of the read-only kind (the system makes none, but the rule is the base's).
class ReadOnlyRangeTweaker : public TGUIRangeTweaker<zk_uint32> {
public:
    // The limits are 0 to 100 and the step is 1, so one plain increase from 30 shows 31 in the
    // widget until the next update takes it back.
    ReadOnlyRangeTweaker(GUIWindowBase* parent, zk_uint32* variable)
        : TGUIRangeTweaker<zk_uint32>(parent, GUIString(u"fixed"), variable, 0u, 100u, 1u, 1.0f) {
        // Set after the base constructor has bound the variable and made the widget, so what
        // differs from a normal range tweaker is the update and not the construction.
        SetReadOnly();
    }
};

// The GUI's heap behind a switch that refuses every block while set.
class RefusingTweakerHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // The wrapped heap must outlive this object, since requests are passed on to it while refuse
    // is false.
    explicit RefusingTweakerHeap(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
    // A refusal returns null without reaching the wrapped heap, so its block count does not move.
    // The three other ways to get a block follow the same rule. Freeing is not overridden here and
    // so does not depend on the switch.
    void* Allocate(zk_size_t size) override { return refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void* Reallocate(void* block, zk_size_t size) override {
        return refuse ? nullptr : ZKForwardingAllocatorTo::Reallocate(block, size);
    }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override {
        return refuse ? nullptr : ZKForwardingAllocatorTo::ReallocateAligned(block, size, alignment);
    }
    // Starts false so that the switch can be put in place of the global allocators first and
    // turned on afterwards.
    bool refuse = false;
};

// Each test gets its own heap, system and callback object, and makes its dialog through Dialog().
// The destructor doubles as a leak check: a test that leaves one block behind fails there, even if
// its own expectations held.
class GuiTweakerDialogTest : public ::testing::Test {
protected:
    // The test receivers are registered before the first GuiTestCallback is made. The root window
    // is 800 by 600, large enough for the 450 by 600 dialog of the scale test.
    GuiTweakerDialogTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        callback = GUINew<ZKTest::GuiTestCallback>();
    }
    // The order matters. Tests bind tweakers to their own local variables, which are gone when
    // this runs, so Close has to unbind them before Update walks the system again. The pointers
    // are dropped next, then the system is shut down, and the blocks are counted last.
    ~GuiTweakerDialogTest() override {
        // A test may never have called Dialog(), or may have closed the dialog itself, in which
        // case this is a second Close.
        if (dialog) dialog->Close();
        system->Update(0.0f);
        dialog.Reset();
        callback.Reset();
        system->Shutdown();
        system.Reset();
        // Runs in the destructor's body, while the heap member still exists. The count must be
        // back at the value taken before the system was made.
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // Call it at most once per test: the fixture keeps one dialog pointer, and the destructor
    // closes just the dialog held there. The caller gets a plain pointer that stays valid as long
    // as the fixture holds its reference.
    GUITweakerDialog* Dialog() {
        dialog = GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"Tweaks"),
                                          static_cast<zk_uint32>(GUIWS_TOPLEVEL));
        EXPECT_TRUE(dialog->IsOpen());
        // One frame passes before the test adds anything, so later frames start from a dialog that
        // has already been updated once.
        Frame();
        return dialog.Get();
    }
    // One frame: the dialog's update runs with every signal queued before it.
    void Frame(zk_float32 seconds = 0.0f) { system->Update(seconds); }
    // The root group's item is the first entry of the dialog's own list, put there when the dialog
    // is made. The cast is unchecked, so this must not be used on a list whose first item is
    // something else.
    static GUITweakerGroup* Root(GUITweakerDialog* d) {
        return static_cast<GUITweakerGroupItem*>(d->GetItems()[0].Get())->GetGroup();
    }

    // Declaration order is part of the setup: blocksAtStart reads heap, so heap must come first,
    // and the pointers come last so that they are destroyed before the heap they take blocks from.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUITweakerDialog> dialog;
    TGUIObjectPtr<ZKTest::GuiTestCallback> callback;
};

// Two things are checked: the registry finds each class by name with the expected base, and an
// object made from a tweaker template reports the plain class beneath it, so that
// TGUIRangeTweaker<zk_uint32> answers GUIRangeTweaker.
TEST_F(GuiTweakerDialogTest, EveryClassIsRegisteredAndTemplatesReportTheirBase) {
    struct Row {
        const char* name;
        ZKRF::ZKRuntimeClass* base;
    };
    const Row rows[] = {
        {"GUITweakerItem", ZKRF::GetRuntimeClassOf<GUIMsgReceiver>()},
        {"GUITweakerGroupItem", ZKRF::GetRuntimeClassOf<GUITweakerItem>()},
        {"GUITweakerBase", ZKRF::GetRuntimeClassOf<GUITweakerItem>()},
        {"GUITweakerGroup", ZKRF::GetRuntimeClassOf<GUIAutoVLayout>()},
        {"GUITweakerDialog", ZKRF::GetRuntimeClassOf<GUIAutoVLayoutScroll>()},
        {"GUIRangeDataBase", ZKRF::GetRuntimeClassOf<GUIObject>()},
        {"GUINumericEditBox", ZKRF::GetRuntimeClassOf<GUIEditBox>()},
        {"GUIOnOffTweaker", ZKRF::GetRuntimeClassOf<GUITweakerBase>()},
        {"GUIRangeTweaker", ZKRF::GetRuntimeClassOf<GUITweakerBase>()},
        {"GUIRangeTweakWidget", ZKRF::GetRuntimeClassOf<GUIWidget>()},
        {"GUIComboTweaker", ZKRF::GetRuntimeClassOf<GUITweakerBase>()},
        {"GUIComboTweakWidget", ZKRF::GetRuntimeClassOf<GUIWidget>()},
        {"GUITriggerTweaker", ZKRF::GetRuntimeClassOf<GUITweakerBase>()},
        {"GUITriggerTweakWidget", ZKRF::GetRuntimeClassOf<GUIWidget>()},
        {"GUIMultiTweaker", ZKRF::GetRuntimeClassOf<GUITweakerBase>()},
        {"GUIMultiNumericEditor", ZKRF::GetRuntimeClassOf<GUIWidget>()},
    };
    // The lookup is an ASSERT because the next line dereferences the result. The row's name is
    // printed, since a failing line number alone would not tell which class is at fault.
    for (const Row& row : rows) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(row.name);
        ASSERT_NE(cls, nullptr) << row.name;
        EXPECT_EQ(cls->GetBaseClass(), row.base) << row.name;
    }
    // The class names used here also stand in the rows above, whose ASSERT has stopped the test if
    // one was not found. The loop below dereferences the lookup unchecked, so a class added here
    // needs a row there too.
    const std::pair<const char*, const char*> methods[] = {
        {"GUITweakerDialog", "OnUpdate"},         {"GUINumericEditBox", "OnSpinningUpdate"},
        {"GUIRangeTweaker", "OnValueChanged"},    {"GUIRangeTweakWidget", "OnSliderMoved"},
        {"GUIRangeTweakWidget", "OnEditChanged"}, {"GUIComboTweaker", "OnComboSelChanged"},
        {"GUITriggerTweaker", "OnButtonPressed"},
    };
    for (const auto& method : methods)
        EXPECT_NE(ZKRF::FindRuntimeClassByName(method.first)->FindMethod(method.second), nullptr) << method.second;
    // One name, two signals.
    EXPECT_NE(&GUIRangeTweakWidget::signalOnValueChanged, &GUINumericEditBox::signalOnValueChanged);
    // The two signals share this text, so code that tells them apart has to compare addresses, as
    // the line above does, and not names.
    EXPECT_EQ(std::string(GUIRangeTweakWidget::signalOnValueChanged.name), "signalOnValueChanged");
    EXPECT_EQ(GUIRangeTweakWidget::signalOnValueChanged.number, 0u);

    // From here on real objects are made, one per template, because the runtime class of an
    // instance can't be read from the registry alone.
    GUITweakerDialog* d = Dialog();
    zk_uint32 number = 3;
    zk_uint8 flag = 0;
    float pair[2] = {0.0f, 0.0f};
    const GUIValueStringPair table[] = {{u"a", 0}};
    EXPECT_EQ(d->AddRangeTweaker<zk_uint32>(GUIString(u"n"), &number, 0u, 9u, 1u, 1.0f)->GetRuntimeClass(),
              ZKRF::GetRuntimeClassOf<GUIRangeTweaker>());
    EXPECT_EQ(d->AddOnOffTweaker<zk_uint8>(GUIString(u"f"), &flag)->GetRuntimeClass(),
              ZKRF::GetRuntimeClassOf<GUIOnOffTweaker>());
    EXPECT_EQ(d->AddComboTweaker<zk_uint8>(GUIString(u"c"), &flag, 1, table)->GetRuntimeClass(),
              ZKRF::GetRuntimeClassOf<GUIComboTweaker>());
    EXPECT_EQ(d->AddMultiTweaker<zk_float32>(GUIString(u"m"), 2, pair, -1.0f, 1.0f, 0.1f, 1.0f)->GetRuntimeClass(),
              ZKRF::GetRuntimeClassOf<GUIMultiTweaker>());
}

TEST_F(GuiTweakerDialogTest, TheDialogIsScaledAndHoldsACaptionlessRootGroup) {
    GUITweakerDialog* d = Dialog();
    // This is the size at a scale of 100; the end of the test repeats the check at 150.
    EXPECT_EQ(d->GetRect(), (Rect{0, 0, 300, 400}));
    ASSERT_EQ(d->GetItems().size(), 1u);
    // The root group is both an item of the dialog and the bottom of its group stack, so tweakers
    // can be added without a BeginGroup.
    ASSERT_EQ(d->GetGroupStack().size(), 1u);
    GUITweakerGroup* root = Root(d);
    EXPECT_EQ(d->GetCurrentGroup(), root);
    EXPECT_EQ(root->GetStyle(), static_cast<zk_uint32>(GUIWS_TRANSPARENT));
    EXPECT_EQ(root->GetParent(), d->GetPlate());
    // Called with a null event, so the result can't depend on the wheel's direction or on there
    // being anything to scroll.
    EXPECT_EQ(d->OnMouseWheel(nullptr), 1) << "the wheel is always handled";

    // The layouts stretch the root group to the plate and stack the tweakers' widgets at its width.
    zk_uint32 a = 1, b = 2;
    auto* first = d->AddRangeTweaker<zk_uint32>(GUIString(u"a"), &a, 0u, 9u, 1u, 1.0f);
    auto* second = d->AddRangeTweaker<zk_uint32>(GUIString(u"b"), &b, 0u, 9u, 1u, 1.0f);
    // Sizes settle over several frames, as the plate, the root group and the widgets depend on one
    // another. Four frames are run before any of them is measured.
    for (int i = 0; i < 4; ++i) Frame();
    // (Within the layouters' own margins.)
    EXPECT_GT(root->GetWidth(), d->GetPlate()->GetLocalClientRect().Width() - 10);
    EXPECT_GT(first->GetWidget()->GetWidth(), root->GetLocalClientRect().Width() - 10);
    EXPECT_EQ(second->GetWidget()->GetWidth(), first->GetWidget()->GetWidth());
    // Greater or equal, not equal: the layout may leave a gap between the rows, but they must not
    // overlap.
    EXPECT_GE(second->GetWidget()->GetRect().top, first->GetWidget()->GetRect().bottom);
    EXPECT_GE(root->GetLocalClientRect().Height(), first->GetWidget()->GetHeight() + second->GetWidget()->GetHeight());

    // The scale has to be set before the dialog is made, as the expected size is that of a new
    // dialog: 300 x 150 / 100 = 450 and 400 x 150 / 100 = 600.
    system->SetMetric(GUISystem::kMetricScale, 150);
    TGUIObjectPtr<GUITweakerDialog> large(
        GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"Large"), static_cast<zk_uint32>(GUIWS_TOPLEVEL)));
    EXPECT_EQ(large->GetRect(), (Rect{0, 0, 450, 600}));
    // This second dialog is not the one the fixture holds, so it has to be closed here.
    large->Close();
    system->SetMetric(GUISystem::kMetricScale, 100);
}

TEST_F(GuiTweakerDialogTest, TheGroupStackAndAnEndGroupTooMany) {
    GUITweakerDialog* d = Dialog();
    GUITweakerGroup* root = d->GetCurrentGroup();
    // The second argument is the group's starting state: 1 opens it expanded, 0 collapsed as in
    // the test of the lazy callback.
    GUITweakerGroupItem* item = d->BeginGroup(GUIString(u"Inner"), 1);
    ASSERT_NE(item, nullptr);
    GUITweakerGroup* inner = item->GetGroup();
    EXPECT_EQ(GUITweakerGroup::kNestedStyle, 0x40010901u);
    // The widget keeps no border on a group box; the rest of the style stays.
    EXPECT_EQ(inner->GetStyle(), GUITweakerGroup::kNestedStyle & ~static_cast<zk_uint32>(GUIWS_BORDER));
    EXPECT_EQ(inner->GetParent(), root);
    // BeginGroup pushes the new group, so what is added next lands in it until EndGroup pops it
    // again.
    EXPECT_EQ(d->GetCurrentGroup(), inner);
    ASSERT_EQ(root->GetItems().size(), 1u);
    EXPECT_EQ(root->GetItems()[0].Get(), item);
    d->EndGroup();
    EXPECT_EQ(d->GetCurrentGroup(), root);

    // The root group is an ordinary stack entry, so this call pops it and the current group
    // becomes null. The root group's item stays in the dialog's list.
    d->EndGroup();
    EXPECT_EQ(d->GetCurrentGroup(), nullptr);
    // The stack is already empty, and another EndGroup has to leave it that way.
    d->EndGroup();
    zk_uint8 flag = 1;
    // With no current group, BeginGroup and the tweaker calls make nothing and return null, so
    // callers have to check the result before using it.
    EXPECT_EQ(d->BeginGroup(GUIString(u"Nowhere"), 1), nullptr);
    EXPECT_EQ(d->AddOnOffTweaker<zk_uint8>(GUIString(u"f"), &flag), nullptr);
    EXPECT_EQ(d->AddTriggerTweaker(GUIString(u"t")), nullptr);
    TGUIObjectPtr<GUITweakerItem> loose(GUINew<GUITweakerItem>());
    // AddItem differs from the calls above: without a current group it puts the item in the
    // dialog's own list, where it comes second after the root group's item.
    d->AddItem(loose.Get());
    ASSERT_EQ(d->GetItems().size(), 2u);
    EXPECT_EQ(d->GetItems()[1].Get(), loose.Get());
}

TEST_F(GuiTweakerDialogTest, ACollapsedGroupIsNotUpdatedUntilExpandedAndItsRestoreCallbackRunsOnce) {
    GUITweakerDialog* d = Dialog();
    zk_uint32 number = 5;
    // Started with 0, so the group is collapsed from the beginning and its contents wait for the
    // first expansion.
    GUITweakerGroupItem* item = d->BeginGroup(GUIString(u"Closed"), 0);
    ASSERT_NE(item, nullptr);
    GUITweakerGroup* group = item->GetGroup();
    auto* tweaker = d->AddRangeTweaker<zk_uint32>(GUIString(u"n"), &number, 0u, 100u, 1u, 1.0f);
    ASSERT_NE(tweaker, nullptr);
    // Static because the callback is a static function of a local struct, which can't use the
    // test's ordinary locals.
    static zk_int32 restores;
    static zk_uint32 seenArgs[2];
    // Statics keep their value when the test is run again in the same process, so the counter is
    // set back by hand.
    restores = 0;
    struct Filler {
        static void Fill(GUITweakerGroup* g, zk_uint32 a, zk_uint32 b) {
            ++restores;
            seenArgs[0] = a;
            seenArgs[1] = b;
            // The tweaker keeps this address after Fill has returned, so the flag must outlive the
            // call. An ordinary local would leave the binding dangling.
            static zk_uint8 lazyFlag = 0;
            g->AddOnOffTweaker<zk_uint8>(GUIString(u"lazy"), &lazyFlag);
        }
    };
    {
        // The builder takes the dialog's current group, which is the collapsed one. The inner
        // block destroys it before the callback is ever due, so the group itself must hold the
        // function and its two arguments.
        GUITweakerGroupBuilder builder(d);
        builder.SetRestoreCallback(&Filler::Fill, 7u, 9u);
    }
    d->EndGroup();
    Frame();
    EXPECT_TRUE(group->HasState(GUISTATE_MINIMIZED)) << "collapsed without animation";
    // The test keeps its own reference, so the item can be marked dead while it is still listed.
    TGUIObjectPtr<GUITweakerItem> doomed(GUINew<GUITweakerItem>());
    group->AddItem(doomed.Get());
    doomed->EndLife();
    number = 42;
    Frame();
    // The tweaker still holds the 5 read at creation although the variable is 42, which shows that
    // no update reached it.
    EXPECT_EQ(tweaker->GetLastValue(), 5u) << "a collapsed group does not update";
    // The two items are the range tweaker and the dead one.
    EXPECT_EQ(group->GetItems().size(), 2u) << "nor purge";
    EXPECT_EQ(restores, 0);
    const zk_int32 collapsedHeight = group->GetHeight();

    group->Restore(0);
    // Restoring, updating, purging and the layout after the callback do not all have to fall in
    // one frame, so three are given.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(group->HasState(GUISTATE_MINIMIZED));
    EXPECT_EQ(tweaker->GetLastValue(), 42u);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(seenArgs[0], 7u);
    EXPECT_EQ(seenArgs[1], 9u);
    // The count is 2 as before, but for another reason: of tweaker, dead item and lazy tweaker,
    // the dead one is gone.
    ASSERT_EQ(group->GetItems().size(), 2u) << "the dead item purged, the lazy tweaker added";
    EXPECT_GT(group->GetHeight(), collapsedHeight);
    // The callback is dropped after its run, and that is what limits it to one call. The second
    // collapse and expansion below confirm it.
    EXPECT_EQ(group->GetRestoreCallback(), nullptr);
    group->Minimize(0);
    Frame();
    group->Restore(0);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(restores, 1) << "only on the first expansion";
}

TEST_F(GuiTweakerDialogTest, AMinimisedDialogNeitherUpdatesNorPurges) {
    GUITweakerDialog* d = Dialog();
    zk_uint32 number = 5;
    auto* tweaker = d->AddRangeTweaker<zk_uint32>(GUIString(u"n"), &number, 0u, 100u, 1u, 1.0f);
    GUITweakerGroup* root = d->GetCurrentGroup();
    TGUIObjectPtr<GUITweakerItem> doomed(GUINew<GUITweakerItem>());
    root->AddItem(doomed.Get());
    doomed->EndLife();
    // The state bit is set directly, without an animation or a size change, so the test depends on
    // nothing but the check of that bit.
    d->AddState(GUISTATE_MINIMIZED);
    number = 6;
    Frame();
    EXPECT_EQ(tweaker->GetLastValue(), 5u);
    // The dead item is still counted along with the tweaker: purging happens in the update, which
    // a minimised dialog skips.
    EXPECT_EQ(root->GetItems().size(), 2u);
    d->RemoveState(GUISTATE_MINIMIZED);
    Frame();
    // One frame after the state is removed, the change made meanwhile is picked up; it was
    // delayed, not lost.
    EXPECT_EQ(tweaker->GetLastValue(), 6u);
    ASSERT_EQ(root->GetItems().size(), 1u) << "the dead item went after the walk that met it";
    EXPECT_EQ(root->GetItems()[0].Get(), tweaker);
}

TEST_F(GuiTweakerDialogTest, AFullLongListDropsItsDeadItemsBeforeItGrows) {
    GUITweakerDialog* d = Dialog();
    GUITweakerGroup* root = d->GetCurrentGroup();
    std::vector<TGUIObjectPtr<GUITweakerItem>> held;
    // Fills the list until it is exactly full with a capacity above 20. Both matter: a list with
    // free room would take the next item without purging, and the purge before growth is expected
    // of long lists.
    while (root->GetItems().size() < 4 || root->GetItems().size() < root->GetItems().capacity() ||
           root->GetItems().capacity() <= 20) {
        // The vector's references keep the dead items' memory valid, so the test can count on held
        // itself afterwards.
        held.emplace_back(GUINew<GUITweakerItem>());
        root->AddItem(held.back().Get());
    }
    const zk_size_t capacity = root->GetItems().capacity();
    // Marks the items at even positions dead. For a full list of 32 that is 16 dead and 16 alive,
    // and the next AddItem leaves 17.
    for (zk_size_t i = 0; i < held.size(); i += 2) held[i]->EndLife();
    held.emplace_back(GUINew<GUITweakerItem>());
    root->AddItem(held.back().Get());
    EXPECT_EQ(root->GetItems().capacity(), capacity) << "room made by the purge, not by growth";
    // The vector now includes the new item, so size() - 1 is the old length; half of it, rounded
    // down, survived, and the new item adds one.
    EXPECT_EQ(root->GetItems().size(), (held.size() - 1) / 2 + 1);
    EXPECT_EQ(root->GetItems().back().Get(), held.back().Get());
}

TEST_F(GuiTweakerDialogTest, TheProgramWinsAReadOnlyTweakerRevertsAndTheCallbackFollowsEveryWrite) {
    GUITweakerDialog* d = Dialog();
    zk_uint32 number = 10;
    auto* range = d->AddRangeTweaker<zk_uint32>(GUIString(u"n"), &number, 0u, 100u, 1u, 1.0f);
    // The callback is set on this tweaker alone, and the count checked at the end of the test
    // relies on that.
    range->SetChangeCallback(callback.Get());
    GUIRangeTweakWidget* widget = range->GetWidget();
    ASSERT_NE(widget, nullptr);

    // The user and the program in one frame: the program's value is shown, the user's lost.
    widget->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0});
    // The variable now differs from the last value, 10, which is how the update recognises a
    // program write. The 11 the command put in the widget is overwritten before it is ever stored.
    number = 50;
    Frame();
    EXPECT_EQ(range->GetTypedRangeData()->value, 50u);
    EXPECT_EQ(number, 50u);
    EXPECT_EQ(callback->calls, 0) << "program writes never call it";

    widget->OnCommand(GUICommand{GUICMD_INCREASE, 1, 0});
    Frame();
    // A command with 1 as its second member moves ten steps, so 50 + 10 x 1 = 60.
    EXPECT_EQ(number, 60u);
    EXPECT_EQ(callback->calls, 1);

    zk_uint32 fixed = 30;
    // No method of the dialog makes this class, so it is built by hand with the current group as
    // parent and then added as an item. Without AddItem it would not be updated with the group.
    auto* readOnly = GUINew<ReadOnlyRangeTweaker>(d->GetCurrentGroup(), &fixed);
    d->AddItem(readOnly);
    readOnly->GetWidget()->OnCommand(GUICommand{GUICMD_INCREASE, 0, 0});
    // The widget does accept the step; read-only is enforced later, in the update.
    EXPECT_EQ(readOnly->GetTypedRangeData()->value, 31u);
    Frame();
    EXPECT_EQ(fixed, 30u);
    EXPECT_EQ(readOnly->GetTypedRangeData()->value, 30u) << "the last value is back in the widget";

    // On/off: 2 shows set and stays until cleared; set again it writes 1.
    zk_uint8 flag = 2;
    auto* onOff = d->AddOnOffTweaker<zk_uint8>(GUIString(u"flag"), &flag);
    EXPECT_TRUE(onOff->GetCheck());
    Frame();
    EXPECT_EQ(flag, 2u);
    // Clearing the box is a user edit and writes 0, so the 2 the program had stored is gone for
    // good.
    onOff->GetWidget()->SetChecked(false);
    Frame();
    EXPECT_EQ(flag, 0u);
    onOff->GetWidget()->Click(false);
    Frame();
    // The click writes 1 and not the earlier 2, because the tweaker knows just set and cleared.
    EXPECT_EQ(flag, 1u);
    // Here program and widget change to the same state in one frame, and they must end in
    // agreement.
    flag = 0;
    onOff->GetWidget()->SetChecked(false);
    Frame();
    EXPECT_FALSE(onOff->GetCheck());
    EXPECT_EQ(callback->calls, 1) << "only the range tweaker has it";
}

TEST_F(GuiTweakerDialogTest, AfterCloseNoTweakerTouchesItsVariable) {
    GUITweakerDialog* d = Dialog();
    // The variables live on the heap and are freed right after Close: under AddressSanitizer any
    // later access stops the test.
    std::unique_ptr<zk_uint32> number(new zk_uint32(4));
    // The variables have separate heap blocks, so a late access through one kind of tweaker is
    // reported on its own.
    std::unique_ptr<zk_uint8> flag(new zk_uint8(1));
    std::unique_ptr<zk_uint8> choice(new zk_uint8(0));
    std::unique_ptr<zk_float32[]> pair(new zk_float32[2]{0.5f, 1.5f});
    const GUIValueStringPair table[] = {{u"zero", 0}, {u"one", 1}};
    // The tweakers go into a nested group on purpose: Close has to reach through the root group to
    // the items below it.
    d->BeginGroup(GUIString(u"Inner"), 1);
    // These pointers keep the tweakers alive after the dialog has dropped its items, so their
    // methods can still be called below.
    TGUIObjectPtr<TGUIRangeTweaker<zk_uint32>> range(
        d->AddRangeTweaker<zk_uint32>(GUIString(u"n"), number.get(), 0u, 100u, 1u, 1.0f));
    TGUIObjectPtr<TGUIOnOffTweaker<zk_uint8>> onOff(d->AddOnOffTweaker<zk_uint8>(GUIString(u"f"), flag.get()));
    TGUIObjectPtr<TGUIComboTweaker<zk_uint8>> combo(
        d->AddComboTweaker<zk_uint8>(GUIString(u"c"), choice.get(), 2, table));
    TGUIObjectPtr<TGUIMultiTweaker<zk_float32>> multi(
        d->AddMultiTweaker<zk_float32>(GUIString(u"m"), 2, pair.get(), -9.0f, 9.0f, 0.5f, 1.0f));
    TGUIObjectPtr<GUITriggerTweaker> trigger(d->AddTriggerTweaker(GUIString(u"t")));
    trigger->AddTrigger(GUIString(u"go"), callback.Get());
    d->EndGroup();
    Frame();
    d->Close();
    EXPECT_TRUE(trigger->GetTargets().empty()) << "the targets are let go";
    EXPECT_TRUE(range->IsAlive() && onOff->IsAlive() && combo->IsAlive() && multi->IsAlive()) << "the objects live on";
    // From here on the bound memory no longer exists; whatever the tweakers do next has to manage
    // without it.
    number.reset();
    flag.reset();
    choice.reset();
    pair.reset();
    EXPECT_EQ(range->GetBoundValue(), nullptr);
    EXPECT_EQ(onOff->GetBoundValue(), nullptr);
    EXPECT_EQ(combo->GetBoundValue(), nullptr);
    EXPECT_EQ(multi->GetBoundValues(), nullptr);
    // Calls the updates directly, as a closed dialog would no longer make them. With the binding
    // null, each has to return without reading or writing.
    range->Update(0.0f);
    onOff->Update(0.0f);
    combo->Update(0.0f);
    // A selection change may still arrive after Close. Index 1 is valid in the table, so it is the
    // null binding and not the range check that must stop the write.
    combo->OnComboSelChanged(1);
    multi->Update(0.0f);
    for (int i = 0; i < 3; ++i) Frame();
    // The fixture's reference keeps the object's memory, so its state can still be asked after its
    // life has ended.
    EXPECT_FALSE(dialog->IsAlive());
}

TEST_F(GuiTweakerDialogTest, ABuilderKeepsItsOwnStackOverTheDialogs) {
    GUITweakerDialog* d = Dialog();
    GUITweakerGroup* root = d->GetCurrentGroup();
    // A builder starts with the current group of what it is given, here the root, and pushes and
    // pops on a stack of its own from then on.
    GUITweakerGroupBuilder outer(d);
    EXPECT_EQ(outer.GetCurrentGroup(), root);
    GUITweakerGroupItem* item = outer.BeginGroup(GUIString(u"Built"), 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(d->GetCurrentGroup(), root) << "the dialog's stack is its own";
    // Built from another builder, it starts with that builder's current group, Built, as its
    // single entry.
    GUITweakerGroupBuilder inner(&outer);
    EXPECT_EQ(inner.GetCurrentGroup(), item->GetGroup());
    EXPECT_NE(inner.AddTriggerTweaker(GUIString(u"t")), nullptr);
    EXPECT_EQ(item->GetGroup()->GetItems().size(), 1u);
    // Pops the inner builder's single entry and leaves the outer one alone, which still has Built
    // on top of the root.
    inner.EndGroup();
    EXPECT_EQ(inner.GetCurrentGroup(), nullptr);
    TGUIObjectPtr<GUITweakerItem> loose(GUINew<GUITweakerItem>());
    // An empty builder drops the item, unlike the dialog, which would take it into its own list.
    // The count of 1 checked below shows that it did not end up there.
    inner.AddItem(loose.Get());
    inner.SetRestoreCallback(nullptr, 1, 2);
    EXPECT_EQ(inner.BeginGroup(GUIString(u"none"), 1), nullptr) << "an empty builder adds nothing anywhere";
    EXPECT_EQ(d->GetItems().size(), 1u);
    // Pops Built from the outer stack, so the root it was started with is current again.
    outer.EndGroup();
    EXPECT_EQ(outer.GetCurrentGroup(), root);
}

TEST_F(GuiTweakerDialogTest, AHeapThatRefusesLeavesTheGroupsAsTheyWere) {
    GUITweakerDialog* d = Dialog();
    GUITweakerGroup* root = d->GetCurrentGroup();
    // Lives on the stack, so the two global allocators must stop pointing at it before the test
    // ends.
    RefusingTweakerHeap face(heap.get());
    ZKKR::ZKAllocator* objects = GUIObjectAllocator;
    ZKKR::ZKAllocator* containers = GUIContainerAllocator;
    // Both globals are switched, since a tweaker needs blocks for its objects as well as for the
    // lists that hold them.
    GUIObjectAllocator = &face;
    GUIContainerAllocator = &face;
    face.refuse = true;
    zk_uint32 number = 1;
    zk_uint8 flag = 0;
    zk_float32 pair[2] = {0.0f, 0.0f};
    const GUIValueStringPair table[] = {{u"a", 0}};
    // A failed BeginGroup must not push anything either; the stack size checked below stays 1. The
    // checks in this stretch are EXPECTs, so the allocators are put back even when one of them
    // fails.
    EXPECT_EQ(d->BeginGroup(GUIString(u"g"), 1), nullptr);
    EXPECT_EQ(d->AddRangeTweaker<zk_uint32>(GUIString(u"n"), &number, 0u, 9u, 1u, 1.0f), nullptr);
    EXPECT_EQ(d->AddOnOffTweaker<zk_uint8>(GUIString(u"f"), &flag), nullptr);
    EXPECT_EQ(d->AddComboTweaker<zk_uint8>(GUIString(u"c"), &flag, 1, table), nullptr);
    EXPECT_EQ(d->AddMultiTweaker<zk_float32>(GUIString(u"m"), 2, pair, -1.0f, 1.0f, 0.5f, 1.0f), nullptr);
    EXPECT_EQ(d->AddTriggerTweaker(GUIString(u"t")), nullptr);
    EXPECT_TRUE(root->GetItems().empty());
    EXPECT_EQ(d->GetGroupStack().size(), 1u);
    // The refusal ends and the saved allocators return before the frame below, which then runs on
    // the real heap over a dialog that must still be usable.
    face.refuse = false;
    GUIObjectAllocator = objects;
    GUIContainerAllocator = containers;
    Frame();
}

}  // namespace GuiTweakerDialogTests
