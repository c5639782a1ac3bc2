// The gesture page over a scripted gesture source and a recording world (performing, the empty
// slot's sound, putting a gesture into a slot with and without a swap, the top grid deaf while the
// select grid is open, no owned gestures), the return-to-title check, and the mouse page's row.
#include <gtest/gtest.h>

#include <map>

#include "Title/Game/FrontEnd/InGame/FeInGameMenuTestSupport.h"
#include "Title/Game/FrontEnd/InGame/FeSystemSettingTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuGesture.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameSystemSettingMouse.h"

namespace FeGroupInGameMenuGestureTest {

using FeInGameMenuTest::RecordingWorld;
using FeSystemSettingTest::Pressed;
using Strings = std::vector<std::string>;
constexpr zk_float32 kFrame = 1.0f / 30.0f;

// Eight slots by entry id (0: empty) and the owned gestures; equipping moves entries.
class ScriptedGestures : public FeGestureSource {
public:
    // Tests flip this flag through ready; with it false, the pages get no reaction out of decide
    // or cancel.
    bool IsReady() const override { return ready; }
    zk_int32 GetSlotCount() const override { return 8; }
    Gesture GetSlotGesture(zk_int32 slot) const override {
        if (slot < 0 || slot >= 8 || slots[slot] == 0) return {};
        return Of(slots[slot]);
    }
    zk_int32 GetOwnedCount() const override { return static_cast<zk_int32>(owned.size()); }
    Gesture GetOwnedGesture(zk_int32 index) const override {
        if (index < 0 || index >= GetOwnedCount()) return {};
        return Of(owned[index]);
    }
    // Each call is logged before the range test, so an equip outside 44 to 51 still shows up in
    // equips but moves nothing. Equip(46, 1) logs "46<-1" and writes slots[2], which later steps
    // of the same test then see.
    void Equip(zk_int32 equipSlot, zk_int32 entryId) override {
        equips.push_back(std::to_string(equipSlot) + "<-" + std::to_string(entryId));
        if (equipSlot >= 44 && equipSlot < 52) slots[equipSlot - 44] = entryId;
    }
    // Each id gets its own offset from the entry, so a logged number shows which field the page
    // read: entry 3 gives display 1003, icon 2003 and gesture 3003.
    Gesture Of(zk_int32 entry) const {
        Gesture g;
        g.valid = true;
        g.entryId = entry;
        g.displayId = 1000 + entry;
        g.iconId = 2000 + entry;
        g.gestureId = 3000 + entry;
        // True when some slot holds the entry. With the starting slots, entries 1 and 3 carry the
        // mark and entry 2 does not.
        for (zk_int32 s : slots) g.stateMark = g.stateMark || s == entry;
        return g;
    }

    bool ready = true;
    // Entries 1 and 3 sit in slots 0 and 2, while entry 2 is owned but unslotted. The tests rely
    // on this for a swap, an empty slot and a plain equip.
    zk_int32 slots[8] = {1, 0, 3, 0, 0, 0, 0, 0};
    std::vector<zk_int32> owned = {1, 2, 3};
    Strings equips;
};

class FeGestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Take();
        // The two grids point at each other. The select grid takes the top grid in its
        // constructor, so the link back can only be made here, once both exist.
        top.SetSelectGrid(&select);
        top.Open();
        top.AfterInput(kFrame);
    }
    void Step(FeGroupBase& group, zk_uint32 bits) {
        group.Update(kFrame, FeMenuInput{});  // takes the open into the active state
        group.Update(kFrame, Pressed(bits));
    }
    RecordingWorld world;
    ScriptedGestures gestures;
    // Declared after the gestures and the world it points to, and before the select grid that
    // points to it. Members are destroyed in reverse, so no pointer here outlives its target.
    FeGroupInGameMenuGestureTop top{nullptr, &gestures, &world};
    FeGroupInGameMenuGestureSelect select{&top};
};

TEST_F(FeGestureTest, SlotIPerformsEquipmentSlotFortyFourPlusIAndAnEmptySlotStillClosesOnDecide) {
    EXPECT_EQ(top.GetCellCount(), 8);
    EXPECT_EQ(top.GetCellIcon(2), 2003);
    top.SetCursor(2);
    Step(top, FeInputBit::kButton400);
    // Cursor 2 is equipment slot 44 + 2 = 46. Take also empties the log, so each comparison sees
    // just what happened since the previous one.
    EXPECT_EQ(world.Take(), (Strings{"gesture slot 46", "sound 2"}));
    EXPECT_EQ(top.GetCloseRequestCount(), 0);
    top.SetCursor(1);
    Step(top, FeInputBit::kDecide);
    EXPECT_EQ(world.Take(), (Strings{"sound 100000025"}));
    EXPECT_EQ(top.GetCloseRequestCount(), 1);
    // Not ready: nothing at all.
    gestures.ready = false;
    Step(top, FeInputBit::kDecide);
    Step(top, FeInputBit::kCancel);
    EXPECT_TRUE(world.Take().empty());
    // The count adds up over the test: it is still 1 from the earlier decide, so neither input
    // made a further request.
    EXPECT_EQ(top.GetCloseRequestCount(), 1);
}

TEST_F(FeGestureTest, WhileTheSelectGridIsOpenTheTopGridIgnoresEveryInputCancelIncluded) {
    Step(top, FeInputBit::kButton800);
    ASSERT_TRUE(top.IsSelectOpen());
    ASSERT_TRUE(select.IsActiveNext());
    // Plain updates suffice, since the grid is already active. Right is in the list so that the
    // cursor check below also covers movement.
    for (zk_uint32 bits : {FeInputBit::kCancel, FeInputBit::kDecide, FeInputBit::kButton400, FeInputBit::kRight})
        top.Update(kFrame, Pressed(bits));
    EXPECT_EQ(top.GetCloseRequestCount(), 0);
    EXPECT_EQ(top.GetCursor(), 0);
    EXPECT_TRUE(world.Take().empty());
    // The select grid's cancel hands control back.
    Step(select, FeInputBit::kCancel);
    EXPECT_FALSE(top.IsSelectOpen());
}

// The top grid's cursor names the target slot and the select grid's cursor the owned gesture. A
// gesture that already sits in another slot trades places with what the target holds.
TEST_F(FeGestureTest, PuttingAGestureSwapsWithItsSlotAndTheSameGestureReEquipsWithoutASwap) {
    select.Open();
    // Gesture 3 (in slot 2) into slot 0 (holding 1): the two swap.
    select.SetCursor(2);
    Step(select, FeInputBit::kDecide);
    // The displaced gesture 1 goes to slot 2 first (44 + 2 = 46), then gesture 3 goes to slot 0
    // (44). The slots are now {3, 0, 1, ...}, which the next step builds on.
    EXPECT_EQ(gestures.equips, (Strings{"46<-1", "44<-3"}));
    EXPECT_FALSE(select.IsActiveNext());
    // The same gesture again: equipped again, no swap.
    gestures.equips.clear();
    // Deciding closed the grid, so it has to be opened again before each further choice.
    select.Open();
    select.SetCursor(2);
    Step(select, FeInputBit::kDecide);
    EXPECT_EQ(gestures.equips, (Strings{"44<-3"}));
    // An unslotted gesture into an empty slot.
    gestures.equips.clear();
    top.SetCursor(1);
    select.Open();
    select.SetCursor(1);
    Step(select, FeInputBit::kDecide);
    // Nothing has to move out of the way: slot 1 is empty and gesture 2 is in no slot, so there is
    // a single equip.
    EXPECT_EQ(gestures.equips, (Strings{"45<-2"}));
}

TEST_F(FeGestureTest, WithNoOwnedGesturesTheSelectGridShowsNothingAndDoesNothing) {
    gestures.owned.clear();
    select.Open();
    EXPECT_EQ(select.GetCellCount(), 0);
    // Drops whatever opening the grid logged, so that the empty log below speaks for the two
    // inputs alone.
    world.Take();
    Step(select, FeInputBit::kDecide);
    Step(select, FeInputBit::kButton400);
    EXPECT_TRUE(gestures.equips.empty());
    EXPECT_TRUE(world.Take().empty());
    // Unlike a successful choice, a decide with no cell under it leaves the grid open.
    EXPECT_TRUE(select.IsActiveNext());
}

TEST_F(FeGestureTest, TheSelectGridPerformsByGestureIdAndHoldsTheMenuCameraWhileOpen) {
    world.camera = true;
    world.cameraHandle = 9;
    select.Open();
    EXPECT_EQ(select.GetCameraHandle(), 9);
    select.SetCursor(1);
    world.Take();
    Step(select, FeInputBit::kButton400);
    // Owned index 1 is entry 2, hence gesture 3002. The top grid asks by equipment slot instead,
    // because its cells stand for slots rather than gestures.
    EXPECT_EQ(world.Take(), (Strings{"gesture 3002", "sound 2"}));
    select.Close();
    EXPECT_EQ(world.Take(), (Strings{"camera end 9"}));
    // The handle taken in Open is given back to the world once and then zeroed, so a closed grid
    // holds no camera.
    EXPECT_EQ(select.GetCameraHandle(), 0);
}

TEST_F(FeGestureTest, TheSelectGridMasksUpAndDownWhenTheRowBelowIsEmpty) {
    select.Open();
    select.SetVisibleCells(40);
    // Three gestures are owned, so although 40 cells are visible nothing lies under the cursor's
    // row. The filter removes the Down bit and leaves Right, pressed in the same frame, intact.
    const FeMenuInput masked = select.MaskInput(Pressed(FeInputBit::kDown | FeInputBit::kRight));
    EXPECT_EQ(masked.pressed, FeInputBit::kRight);
}

TEST(FeGroupInGameReturnTitleCheckTest, YesClosesTheMenuBlocksTheMessagesAndAsksWithZero) {
    FeSystemSettingTest::FakeHost host;
    FeGroupInGameReturnTitleCheck check(nullptr, &host);
    check.OnDecide();
    // The log is compared as a sequence, so the order counts: the menu closes and messages are
    // blocked before the return is requested.
    EXPECT_EQ(host.calls, (Strings{"close menu", "blocked", "return 0"}));
    check.OnCancel();
    // Still the three calls from the decide: cancelling asks nothing of the host.
    EXPECT_EQ(host.calls.size(), 3u);
}

TEST(FeGroupIngameSystemSettingMouseTest, RowOneStaysWithinZeroToTenRowTwoNeverChangesAndDecideNeedsElsewhere) {
    FeSystemSettingTest::FakeHost host;
    FeGroupIngameSystemSettingMouse page(nullptr, &host);
    page.Open();
    for (int i = 0; i < 3; ++i) page.OnDirectionDefault(Pressed(FeInputBit::kLeft));
    EXPECT_EQ(page.GetValue(0), 0);
    // Fourteen steps from 0 would reach 14 without the upper bound; the value stops at 10.
    for (int i = 0; i < 14; ++i) page.OnDirectionDefault(Pressed(FeInputBit::kRight));
    EXPECT_EQ(page.GetValue(0), 10);
    EXPECT_EQ(page.GetGaugeFrame(), 10.0f);
    // Zero has a frame of its own: value 10 shows frame 10, but value 0 shows frame 11 rather than
    // frame 0.
    EXPECT_EQ(FeGroupIngameSystemSettingMouse::GaugeFrame(0), 11.0f);
    page.OnDirectionDefault(Pressed(FeInputBit::kDown));
    // An assertion that stops the test, because the presses below would otherwise act on row one.
    ASSERT_EQ(page.GetCursor(), 1);
    page.OnDirectionDefault(Pressed(FeInputBit::kRight));
    page.OnDirectionDefault(Pressed(FeInputBit::kLeft));
    EXPECT_EQ(page.GetValue(0), 10);
    EXPECT_EQ(page.GetValue(1), 0);
    page.OnDecide();
    // Without the elsewhere flag a decide is ignored: the page stays open and its result stays 0.
    // With the flag set below, the same call closes it with result 2.
    EXPECT_TRUE(page.IsActiveNext());
    EXPECT_EQ(page.GetExitResult(), 0);
    page.SetOpenedFromElsewhere(true);
    page.OnDecide();
    EXPECT_FALSE(page.IsActiveNext());
    EXPECT_EQ(page.GetExitResult(), 2);
    // One sound for the whole run, so the ignored decide was silent.
    EXPECT_EQ(host.sounds, std::vector<zk_int32>{2});
    page.Open();
    page.OnCancel();
    EXPECT_EQ(page.GetExitResult(), 3);
}

}  // namespace FeGroupInGameMenuGestureTest
