// The down control: the knock-back landing watch and its 0.1 s delay, the down byte's counter
// edges, struggling shortening the down time, the get-up flag and the recovery counter after
// getting up, and counters that never go below 0.
#include "Title/Source/Game/Character/Damage/ChrDownActionCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"

namespace ChrDownActionCtrlTestDetail {

using ChrDamageActionTestSupport::TestCharacter;

// The fixture pairs one live character with one initialised control; the tests write the
// character's status and motion records directly, then step the control with chosen frame times
// and read the counters and flags it leaves behind.
class DownTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        chr = std::make_unique<TestCharacter>();
        // These row values set the numbers used below: 772 doubles a requested down time (2.0
        // becomes 4.0), 776 is what one struggling update takes off, and 244 is the larger amount
        // taken during a type 9 action.
        chr->common.F32(772, 2.0f).F32(776, 0.25f).F32(244, 1.0f);
        ASSERT_TRUE(down.Initialise(chr.get()));
    }
    // The control is finalised while its character still exists, because finalising gives held
    // counters back through that character's status.
    void TearDown() override {
        down.Finalize();
        chr.reset();
        HandleWorldTest::TearDown();
    }
    zk_int32 Counter(zk_int32 n) const { return chr->status.requestCounters[n]; }
    // Puts the character in a running type 5 damage action. The latch byte matters on its own:
    // clearing only that byte is enough to end the watch later.
    void KnockBack() {
        chr->status.runningDamageType = 5;
        chr->status.SetStatusFlag(ChrStatusFlag::Damage, true);
        chr->status.damageLatchByte = 1;
    }

    std::unique_ptr<TestCharacter> chr;
    ChrDownActionCtrl down;
};

// After a refused Initialise the control has no character, so Update and SetDownTime must return
// without touching anything and the down time stays 0.
TEST_F(DownTest, InitialiseNeedsACharacter) {
    ChrDownActionCtrl other;
    EXPECT_FALSE(other.Initialise(nullptr));
    other.Update(0.1f);
    other.SetDownTime(1.0f);
    EXPECT_EQ(other.downTime, 0.0f);
}

TEST_F(DownTest, KnockBackLandingWithinTheDelaySetsLandedOnlyAfterIt) {
    chr->SetGrounded(true);
    KnockBack();
    down.Update(0.05f);
    EXPECT_EQ(down.watching, 1);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterWatch), 1);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::RagdollEnd));
    // The total is now 0.09 s, still short of the 0.1 s delay; the next 0.02 s makes 0.11 s and
    // sets the flag.
    down.Update(0.04f);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::RagdollEnd));
    down.Update(0.02f);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::RagdollEnd));
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterWatch), 0);
    // Held once only, and released once: the counter someone else raised stays.
    chr->status.requestCounters[ChrDownActionCtrl::kCounterWatch] = 1;
    // The landing has already given the watch counter back, so neither this update nor the end of
    // the watch may lower it a second time.
    down.Update(0.1f);
    chr->status.damageLatchByte = 0;
    down.Update(0.1f);
    EXPECT_EQ(down.watching, 0);
    EXPECT_EQ(down.watchTime, 0.0f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterWatch), 1);
}

// The tumbling state starts a watch without any damage action. One full second in the air passes
// the 0.1 s delay many times over, yet no landing is reported, and two updates raise the counter
// once rather than twice.
TEST_F(DownTest, TumblingWatchesAndEndingItReleasesTheCounter) {
    chr->SetGrounded(false);
    chr->motionState.nodeStates[ChrDownActionCtrl::kSlotTumbling] = 2;
    down.Update(0.5f);
    down.Update(0.5f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterWatch), 1);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::RagdollEnd));
    chr->motionState.nodeStates[ChrDownActionCtrl::kSlotTumbling] = 0;
    down.Update(0.1f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterWatch), 0);
    // A dead character is not watched.
    chr->Kill();
    chr->motionState.nodeStates[ChrDownActionCtrl::kSlotTumbling] = 2;
    down.Update(0.1f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterWatch), 0);
}

TEST_F(DownTest, StrugglingShortensTheDownTimeOncePerUpdate) {
    struct Case {
        const char* name;
        zk_int32 runningType;
        zk_uint8 latch;
        zk_float32 expected;
    };
    // Two updates run with stick activity, so the plain cases lose 2 x 0.25 = 0.5 and the type 9
    // case loses 2 x 1.0 = 2.0. The larger step needs both the type and the latch.
    const Case cases[] = {{"plain", 0, 0, 4.0f - 0.5f},
                          {"type 9 action", 9, 1, 4.0f - 2.0f},
                          {"type 9 without latch", 9, 0, 4.0f - 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh status drops the counters and bytes the previous case left, so each case counts
        // from 0.
        chr->status = ChrStatusRecord();
        ChrDownActionCtrl local;
        ASSERT_TRUE(local.Initialise(chr.get()));
        local.SetDownTime(2.0f);
        EXPECT_EQ(local.downTime, 4.0f);
        chr->status.runningDamageType = c.runningType;
        chr->status.damageLatchByte = c.latch;
        chr->status.downByte = 1;
        chr->manipulator.activity = 1;
        // A zero frame time keeps the down clock still, which shows that the reduction is taken
        // per update and is not scaled by time.
        local.Update(0.0f);
        local.Update(0.0f);
        chr->manipulator.activity = 0;
        local.Update(0.0f);
        EXPECT_FLOAT_EQ(local.downTime, c.expected);
        // A type-9 action does not raise counter 73.
        EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterDown), c.latch != 0 ? 0 : 1);
    }
}

TEST_F(DownTest, GetsUpAfterTheDownTimeAndHoldsRecoveryForThreeSeconds) {
    down.SetDownTime(0.5f);  // 1.0 s
    chr->status.downByte = 1;
    down.Update(0.0f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterDown), 1);
    down.Update(0.6f);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::SitUp));
    chr->status.getUpBlockByte = 1;
    // 0.6 + 0.4 reaches the full 1.0 s, but the block byte holds the get-up back. The elapsed time
    // is kept, so the zero-length update after the byte clears sets the flag at once.
    down.Update(0.4f);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::SitUp));
    chr->status.getUpBlockByte = 0;
    down.Update(0.0f);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::SitUp));

    // Clearing the down byte is the falling edge: it swaps the down counter for the recovery
    // counter and resets the down clock.
    chr->status.downByte = 0;
    down.Update(0.0f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterDown), 0);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterRecovery), 1);
    EXPECT_EQ(down.counting, 0);
    EXPECT_EQ(down.downElapsed, 0.0f);
    // Five steps make 2.5 s, inside the three-second hold; the sixth reaches 3.0 s and releases
    // the counter.
    for (int i = 0; i < 5; ++i) down.Update(0.5f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterRecovery), 1);
    down.Update(0.5f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterRecovery), 0);
}

TEST_F(DownTest, CountersNeverGoBelowZero) {
    chr->status.downByte = 1;
    down.Update(0.0f);
    // Someone else cleared the counters meanwhile.
    chr->status.requestCounters[ChrDownActionCtrl::kCounterDown] = 0;
    chr->status.downByte = 0;
    down.Update(0.0f);
    chr->status.requestCounters[ChrDownActionCtrl::kCounterRecovery] = 0;
    // Five seconds outlasts the recovery hold, so the control releases a counter that is already
    // 0; without the floor it would become -1.
    down.Update(5.0f);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterDown), 0);
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterRecovery), 0);
    EXPECT_EQ(down.recoveryTime, 0.0f);
    // Finalising releases what is still held.
    chr->status.downByte = 1;
    down.Update(0.0f);
    chr->status.downByte = 0;
    down.Update(0.0f);
    // Recovery has just begun and its counter is held here, so Finalize itself has to release it.
    // TearDown calls Finalize again, which must then find nothing left to release.
    down.Finalize();
    EXPECT_EQ(Counter(ChrDownActionCtrl::kCounterRecovery), 0);
}

}  // namespace ChrDownActionCtrlTestDetail
