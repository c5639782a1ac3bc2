// The menus' input reading: the action-set bindings, the warehouse's own key repeat and the
// pointer state's words.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppMouseEvent.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeWarehouseInputTest {

using FeMenuTest::ActionBit;
using FeMenuTest::kFrame;
using FeMenuTest::SetActions;

struct Bound {
    zk_uint32 frontEndBit;
    zk_int32 actionBit;
};
// Written out here rather than read from the warehouse, so a wrong entry there shows.
constexpr Bound kExpected[] = {{0x1, 33},    {0x2, 34},    {0x4, 35},    {0x8, 36},     {0x10, 22},
                               {0x20, 23},   {0x40, 24},   {0x80, 25},   {0x100, 16},   {0x200, 17},
                               {0x400, 39},  {0x800, 40},  {0x1000, 4},  {0x4000, 5},   {0x40000, 37},
                               {0x80000, 38}};

struct Fixture {
    Fixture() {
        manager.SetCurrentInputState(&state);
        manager.GetPointerState()->Derive(true);
    }
    FeManager manager;
    AppPadState state;
    FeWarehouseBase warehouse{&manager};
};

TEST(FeWarehouseInputTest, EachBindingMapsItsActionBitIntoTheWordOfItsSet) {
    Fixture f;
    for (const Bound& bound : kExpected) {
        SCOPED_TRACE(bound.actionBit);
        SetActions(f.state, ActionBit(bound.actionBit), 0, 0);
        f.warehouse.ReadInput(kFrame, false);
        EXPECT_EQ(f.warehouse.GetMenuInput().held, bound.frontEndBit);
        EXPECT_EQ(f.warehouse.GetMenuInput().pressed, 0u);
        SetActions(f.state, 0, ActionBit(bound.actionBit), ActionBit(bound.actionBit));
        f.warehouse.ReadInput(kFrame, false);
        EXPECT_EQ(f.warehouse.GetMenuInput().pressed, bound.frontEndBit);
        EXPECT_EQ(f.warehouse.GetMenuInput().repeat, bound.frontEndBit);
        EXPECT_EQ(f.warehouse.GetMenuInput().held, 0u);
    }
    // Every other bit of the 64 gives nothing without the stick; bits 18-21 give the directions
    // only when asked.
    zk_uint64 unbound = ~zk_uint64{0};
    for (const Bound& bound : kExpected) unbound &= ~ActionBit(bound.actionBit);
    SetActions(f.state, unbound, unbound, unbound);
    f.warehouse.ReadInput(kFrame, false);
    EXPECT_EQ(f.warehouse.GetMenuInput().held, 0u);
    f.warehouse.ReadInput(kFrame, true);
    EXPECT_EQ(f.warehouse.GetMenuInput().held, 0xFu);
    SetActions(f.state, ActionBit(19) | ActionBit(21), 0, ActionBit(18));
    f.warehouse.ReadInput(kFrame, true);
    EXPECT_EQ(f.warehouse.GetMenuInput().held, 0x2u | 0x8u);
    EXPECT_EQ(f.warehouse.GetMenuInput().repeat, 0x1u);
}

TEST(FeWarehouseInputTest, WithoutManagerOrStateTheWordsAreEmpty) {
    FeWarehouseBase alone;
    alone.ReadInput(kFrame, true);
    alone.ReadHeldInput(kFrame, true);
    EXPECT_EQ(alone.GetMenuInput().pressed | alone.GetMenuInput().repeat | alone.GetMenuInput().held, 0u);
    // A manager without a state still gives its pointer words.
    FeManager manager;
    manager.GetPointerState()->ApplyEvent(FePointerState::kButton1Down, 0, 0, 0);
    manager.GetPointerState()->Derive(true);
    FeWarehouseBase warehouse(&manager);
    warehouse.ReadInput(kFrame, false);
    EXPECT_EQ(warehouse.GetMenuInput().pressed, 0x2000u);
    EXPECT_EQ(warehouse.GetMenuInput().held, 0x2000u);
}

TEST(FeWarehouseInputTest, HeldInputPressesOnceThenRepeatsAfterHalfASecondEveryTenth) {
    Fixture f;
    std::vector<zk_int32> pressedFrames;
    std::vector<zk_int32> repeatFrames;
    SetActions(f.state, ActionBit(16), 0, 0);  // decide held; the other sets are ignored
    for (zk_int32 frame = 0; frame < 39; ++frame) {  // 0.65 s
        f.warehouse.ReadHeldInput(kFrame, false);
        const FeMenuInput& input = f.warehouse.GetMenuInput();
        EXPECT_EQ(input.held, 0x100u);
        if (input.pressed & 0x100u) pressedFrames.push_back(frame);
        if (input.repeat & 0x100u) repeatFrames.push_back(frame);
    }
    EXPECT_EQ(pressedFrames, std::vector<zk_int32>({0}));
    // Float timers: 0.5 s runs out 30 frames after the first; 0.10000001 s is a hair over six
    // frames, so it runs out on the seventh after that.
    EXPECT_EQ(repeatFrames, std::vector<zk_int32>({0, 30, 37}));
    // One frame released resets the timer: the next hold starts with a press again.
    SetActions(f.state, 0, 0, 0);
    f.warehouse.ReadHeldInput(kFrame, false);
    EXPECT_EQ(f.warehouse.GetMenuInput().held, 0u);
    EXPECT_EQ(f.warehouse.GetRepeatTimer(8), 0.0f);
    SetActions(f.state, ActionBit(16) | ActionBit(20), 0, 0);
    f.warehouse.ReadHeldInput(kFrame, true);
    EXPECT_EQ(f.warehouse.GetMenuInput().pressed, 0x100u | 0x4u);
    EXPECT_EQ(f.warehouse.GetMenuInput().repeat, 0x100u | 0x4u);
}

TEST(FeWarehouseInputTest, PointerEventsGiveTheButtonMoveWheelAndWindowBits) {
    FePointerState pointer;
    pointer.ApplyEvent(FePointerState::kMove, 120, 45, 0);
    pointer.ApplyEvent(FePointerState::kButton1Down, 0, 0, 0);
    pointer.ApplyEvent(FePointerState::kButton2DoubleClick, 0, 0, 0);
    pointer.ApplyEvent(FePointerState::kWheel, 0, 0, 2);
    pointer.ApplyEvent(11, 9, 9, 9);  // no such kind
    pointer.Derive(true);
    EXPECT_EQ(pointer.GetPressedWord(), 0x2000u | 0x8000u | 0x10000u | 0x200000u);
    EXPECT_EQ(pointer.GetRepeatWord(), pointer.GetPressedWord());
    EXPECT_EQ(pointer.GetHeldWord(), 0x2000u | 0x8000u | 0x10000u | 0x200000u);
    EXPECT_EQ(pointer.GetPositionWords()[0], 120.0f);
    EXPECT_EQ(pointer.GetPositionWords()[3], 45.0f);
    // Still held, not moved, a second down while held is no new press; the wheel went back.
    pointer.ApplyEvent(FePointerState::kButton1DoubleClick, 0, 0, 0);
    pointer.ApplyEvent(FePointerState::kButton2Up, 0, 0, 0);
    pointer.ApplyEvent(FePointerState::kWheel, 0, 0, -1);
    pointer.Derive(true);
    EXPECT_EQ(pointer.GetPressedWord(), 0x100000u);
    EXPECT_EQ(pointer.GetHeldWord(), 0x2000u | 0x100000u);
    // Button 3 has no menu bit; up then down again is a new press.
    pointer.ApplyEvent(FePointerState::kButton3Down, 0, 0, 0);
    pointer.ApplyEvent(FePointerState::kButton1Up, 0, 0, 0);
    pointer.ApplyEvent(FePointerState::kButton1Down, 0, 0, 0);
    pointer.Derive(true);
    EXPECT_EQ(pointer.GetPressedWord(), 0x2000u);
    EXPECT_EQ(pointer.GetHeldButtons(), FePointerState::kButton1 | FePointerState::kButton3);
    // An inactive window: the bit, and zero position words; the warehouse copies them.
    FeManager manager;
    manager.GetPointerState()->ApplyEvent(FePointerState::kMove, 30, 40, 0);
    manager.GetPointerState()->Derive(false);
    FeWarehouseBase warehouse(&manager);
    warehouse.ReadInput(kFrame, false);
    EXPECT_EQ(warehouse.GetMenuInput().held, 0x20000u | 0x10000u);
    EXPECT_EQ(warehouse.GetMenuInput().pointerX, 0.0f);
    EXPECT_EQ(warehouse.GetMenuInput().pointerY2, 0.0f);
    EXPECT_FALSE(manager.GetPointerState()->IsEnabled());
    EXPECT_EQ(manager.GetPointerState()->GetX(), 30);
}

TEST(FeWarehouseInputTest, TheFrontEndFeedsItsPointerStateFromTheWindowsMouseEvents) {
    FeManager manager;
    manager.OnSceneEvent(AppMouseEvent{FePointerState::kMove, 0, 64, 32, 0});
    manager.OnSceneEvent(AppMouseEvent{FePointerState::kButton1Down, 0, 64, 32, 0});
    manager.OnSceneEvent(AppMouseEvent{FePointerState::kWheel, 0, 64, 32, -1});
    manager.Update(kFrame);  // derives the frame's words
    FeWarehouseBase warehouse(&manager);
    warehouse.ReadInput(kFrame, false);
    EXPECT_EQ(warehouse.GetMenuInput().pressed, 0x2000u | 0x10000u | 0x100000u);
    EXPECT_EQ(warehouse.GetMenuInput().pointerX, 64.0f);
    EXPECT_EQ(warehouse.GetMenuInput().pointerY, 32.0f);
    manager.Update(kFrame);  // the next frame: still held, no longer new
    warehouse.ReadInput(kFrame, false);
    EXPECT_EQ(warehouse.GetMenuInput().pressed, 0u);
    EXPECT_EQ(warehouse.GetMenuInput().held, 0x2000u);
}

TEST(FeWarehouseInputTest, SlotObjectSetsTheFirstReferenceAndClearsTheRest) {
    FeMenuTest::RecordingObject a;
    FeMenuTest::RecordingObject b;
    FeSlotEntry entries[2];
    for (FeComponentBase*& reference : entries[1].references) reference = &b;
    FeWarehouseBase warehouse;
    warehouse.SetSlotTable(entries, 2);
    warehouse.SetSlotObject(1, &a);
    EXPECT_EQ(entries[1].references[0], &a);
    for (zk_int32 i = 1; i < FeSlotEntry::kReferenceCount; ++i) EXPECT_EQ(entries[1].references[i], nullptr);
    warehouse.SetSlotObject(2, &b);  // past the table: nothing
    warehouse.SetSlotObject(-1, &b);
    EXPECT_EQ(entries[0].references[0], nullptr);
    EXPECT_EQ(warehouse.GetSlotEntry(2), nullptr);
}

}  // namespace FeWarehouseInputTest
