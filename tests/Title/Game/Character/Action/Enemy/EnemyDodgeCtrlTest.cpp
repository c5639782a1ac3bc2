// The enemy's dodge turn: which node bytes count as a playing dodge, the turn windows, the locked
// character it turns to and the three rates it turns at.
#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/FakeTargets.h"
#include "Title/Game/Character/EnemyReactionTestCharacter.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace EnemyDodgeCtrlTest {

// Each byte that counts has bit 0x02 set, so 0x20 and 0x28 fail. 0x1A has it and still fails,
// because 0x08 and 0x10 are both set without 0x20; 0x3A adds 0x20 and counts again.
TEST(EnemyDodgeCtrl, ANodeCountsWhenSettledOrActiveWithoutLeaving) {
    struct Case {
        zk_uint8 node;
        bool active;
    } cases[] = {
        {0x00, false}, {0x02, true}, {0x2A, true}, {0x3A, true}, {0x1A, false},
        {0x0A, true},  {0x12, true}, {0x28, false}, {0x20, false},
    };
    for (const Case& c : cases) EXPECT_EQ(EnemyDodgeCtrl::IsNodeActive(c.node), c.active) << int(c.node);
}

// An enemy facing +Z with its common row's rates 1 (first window), 3 (second window) rad/s and
// full speed from 10 degrees, locked on a character straight to its right.
struct DodgeFixture : ::testing::Test {
    DodgeFixture() : target(&other) {
        // The target sits 90 degrees to the right, far past the 10-degree full-speed angle, so the
        // turn factor stays 1 and the expected steps are plain rate times time.
        c.common.F32(176, 10.0f).F32(268, 1.0f).F32(280, 3.0f);
        other.SetPosition({5.0f, 0.0f, 0.0f, 1.0f});
        c.lock.target = &target;
        dodge.Initialize(&c);
        // The node constants are byte offsets and index 0 stands for byte 36, hence the
        // subtraction.
        c.motionState.nodeStates[EnemyDodgeCtrl::kDodgeNodeByte - 36] = kNodeStateActive;
        c.status.requestCounters[EnemyDodgeCtrl::kTurnWindowCounter] = 1;
    }
    ~DodgeFixture() override { dodge.Finalize(); }
    zk_float32 Step(zk_float32 dt = 0.1f) {
        // Facing goes back to 0 on each call, so steps do not add up between calls. The result is
        // NaN when the update posted no facing.
        c.Face(0.0f);
        c.OpenFacing();
        dodge.Update(dt);
        return c.TakeFacing();
    }

    EnemyReactionTestCharacter::Character c;
    EnemyReactionTestCharacter::Character other;
    // Answers the other character without a world to resolve its handle in.
    ZKTest::FakeCharacterTarget target;
    EnemyDodgeCtrl dodge;
};

TEST_F(DodgeFixture, TheRateIsTheFixedTurnSpeedOrTheWindowsRowRate) {
    EXPECT_NEAR(Step(), 0.1f, 1e-5f) << "first window: row 268";
    // The first window's counter stays 1, so with both open the second window's rate wins.
    c.status.requestCounters[EnemyDodgeCtrl::kSecondTurnWindowCounter] = 1;
    EXPECT_NEAR(Step(), 0.3f, 1e-5f) << "second window: row 280";
    // Both window counters are still 1, so the flag outranks the row rates: 180 degrees is pi
    // radians, and 0.1 s of that is 0.314.
    c.motionState.frameFlags |= ChrMotionStateRecord::kFrameFlagFixedTurn;
    c.status.fixedTurnSpeed = 180.0f;
    EXPECT_NEAR(Step(), 0.31415927f, 1e-5f) << "fixed turn speed, degrees per second";
}

TEST_F(DodgeFixture, ItTurnsOnlyInAWindowOfAPlayingNodeTowardsALockedCharacter) {
    struct Case {
        const char* name;
        zk_uint8 dodgeNode;
        zk_uint8 stepNode;
        bool window;
        bool locked;
        bool character;
        bool turns;
    } cases[] = {
        {"dodge node", kNodeStateActive, 0, true, true, true, true},
        {"step node", 0, kNodeStateActive, true, true, true, true},
        {"no node playing", 0, 0, true, true, true, false},
        {"a node leaving", 0x1A, 0, true, true, true, false},
        {"outside the windows", kNodeStateActive, 0, false, true, true, false},
        {"nothing locked", kNodeStateActive, 0, true, false, true, false},
        {"locked on a map object", kNodeStateActive, 0, true, true, false, false},
    };
    TargetMapCtrl mapTarget;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.motionState.nodeStates[EnemyDodgeCtrl::kDodgeNodeByte - 36] = k.dodgeNode;
        c.motionState.nodeStates[EnemyDodgeCtrl::kStepNodeByte - 36] = k.stepNode;
        c.status.requestCounters[EnemyDodgeCtrl::kTurnWindowCounter] = k.window ? 1 : 0;
        // The cast gives the inner conditional the base pointer type, to which the other arm then
        // converts.
        c.lock.target = !k.locked ? nullptr : k.character ? static_cast<TargetCtrl*>(&target) : &mapTarget;
        EXPECT_EQ(!std::isnan(Step()), k.turns);
    }
}

TEST_F(DodgeFixture, TheBaseUpdateStillRunsAfterTheTurn) {
    c.turnManipulator.SetBit1(ChrDodgeCtrl::kBitDodgeInput, true);
    // The fixture leaves the node and window open, so this same update also turns; returning right
    // after the turn would lose the input and its 0.25 s.
    Step(0.25f);
    EXPECT_TRUE(dodge.IsHeld());
    EXPECT_FLOAT_EQ(dodge.GetHoldTime(), 0.25f);
}

}  // namespace EnemyDodgeCtrlTest
