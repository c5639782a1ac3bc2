// The enemy's quick turn and the facing step the enemy's turns share: the turn factor, the sign,
// which turns the common row allows, the goal of a tracking turn and the smallest step posted.
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/Character/EnemyReactionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyFacingStep.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace EnemyQuickTurnCtrlTest {

using EnemyReactionTestCharacter::Yawed;
// Radians per degree: the tables are written in degrees, while the turn code takes radians.
constexpr zk_float32 kDeg = 0.017453292f;

TEST(EnemyFacingStep, TheFactorRisesWithTheAngleLeftToFullSpeedAtTheFullSpeedAngle) {
    struct Case {
        zk_float32 from;
        zk_float32 to;
        zk_float32 fullSpeed;
        zk_float32 factor;
    } cases[] = {
        {0.0f, 0.0f, 30.0f * kDeg, 0.0f},
        {0.0f, 15.0f * kDeg, 30.0f * kDeg, 0.5f},
        {0.0f, 30.0f * kDeg, 30.0f * kDeg, 1.0f},
        {0.0f, -100.0f * kDeg, 30.0f * kDeg, 1.0f},
        // The headings' difference wraps: from 170 to -170 degrees is 20 degrees.
        {170.0f * kDeg, -170.0f * kDeg, 40.0f * kDeg, 0.5f},
        // A full-speed angle of 0 turns at full speed whenever there is anything to turn.
        {0.0f, 1.0f * kDeg, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const zk_float32 d = EnemyFacingStep::HeadingDifference(Yawed(c.from), Yawed(c.to));
        // The factor is the size of the difference over the full-speed angle, capped at 1: 15 of
        // 30 degrees gives 0.5, and -100 gives 1 because the sign is dropped.
        EXPECT_NEAR(EnemyFacingStep::TurnFactor(d, c.fullSpeed), c.factor, 1e-4f) << c.from << " -> " << c.to;
        // A rate of 2 over 0.5 s makes 1 radian, so the step equals the factor. It is unsigned
        // too; the direction comes from TurnSign.
        EXPECT_NEAR(EnemyFacingStep::Step(Yawed(c.from), Yawed(c.to), 2.0f, 0.5f, c.fullSpeed), c.factor, 1e-4f);
    }
    EXPECT_EQ(EnemyFacingStep::Step(Yawed(0.0f), Yawed(1.0f), NAN, 0.5f, 0.1f), 0.0f) << "a broken rate: no turn";
}

TEST(EnemyFacingStep, TheSignTurnsTheShortWayAndPostsTheTurnedForwardAxis) {
    EXPECT_EQ(EnemyFacingStep::TurnSign(Yawed(0.0f), Yawed(0.5f)), 1.0f);
    EXPECT_EQ(EnemyFacingStep::TurnSign(Yawed(0.0f), Yawed(-0.5f)), -1.0f);
    // Both ways round are equally long here, so the tie needs a fixed answer. The goal is typed
    // out as an exact axis so that no rounded sine tips it to one side.
    EXPECT_EQ(EnemyFacingStep::TurnSign(Yawed(0.0f), Vector4{0.0f, 0.0f, -1.0f, 0.0f}), 1.0f) << "straight behind: +1";
    // The plain difference is -6 radians, which wraps to about +0.28, so the short way is
    // positive.
    EXPECT_EQ(EnemyFacingStep::TurnSign(Yawed(3.0f), Yawed(-3.0f)), 1.0f) << "across the back";
    EnemyReactionTestCharacter::Character c;
    c.Face(0.3f);
    c.OpenFacing();
    // Post takes a signed step and adds it to the current heading: 0.3 - 0.1 = 0.2.
    ASSERT_TRUE(EnemyFacingStep::Post(&c, -0.1f));
    EXPECT_NEAR(c.TakeFacing(), 0.2f, 1e-5f);
    EXPECT_EQ(c.status.orientationPriority, EnemyFacingStep::kPriority);
    // Opened again so that the last check sees only what the NaN call posts.
    c.OpenFacing();
    EXPECT_FALSE(EnemyFacingStep::Post(&c, NAN));
    EXPECT_FALSE(c.FacingPosted());
}

// An enemy facing +Z whose common row turns quickly at 2 rad/s, full speed from 30 degrees, both
// turn sizes allowed unless the test says otherwise.
struct QuickTurnFixture : ::testing::Test {
    QuickTurnFixture() {
        c.common.F32(176, 30.0f).F32(256, 2.0f).U8(252, 1).U8(253, 1);
        turn.Init(&c);
    }
    void StartWith(zk_float32 angle, zk_int32 track = 0) {
        // Start reads the request from the manipulator, so both fields must be written before it
        // runs.
        c.turnManipulator.angle = angle;
        c.turnManipulator.trackTarget = track;
        turn.Start();
    }
    void RaiseNode(zk_int32 byte, bool on) {
        c.motionState.nodeStates[byte - 36] = on ? kNodeStateActive : 0;
    }
    zk_float32 Step(zk_float32 dt = 0.1f) {
        // Facing is not reset here, unlike in the dodge fixture: the result is the new heading,
        // and the next call turns on from it. Tests that need a known start call Face first.
        c.OpenFacing();
        turn.Update(dt);
        return c.TakeFacing();
    }

    EnemyReactionTestCharacter::Character c;
    EnemyQuickTurnCtrl turn;
};

TEST_F(QuickTurnFixture, StartTakesTheRequestAndTellsTheStatusRecord) {
    StartWith(0.5f);
    // Heading 0 is +Z and positive angles lean towards +X, so the goal's x is the sine and its z
    // the cosine.
    EXPECT_NEAR(turn.GetGoalDirection().x, std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(turn.GetGoalDirection().z, std::cos(0.5f), 1e-5f);
    EXPECT_FALSE(turn.IsTrackingTarget());
    EXPECT_FLOAT_EQ(turn.GetTotalAngle(), 0.5f);
    EXPECT_FLOAT_EQ(c.status.quickTurnAngle, 0.5f);
    EXPECT_TRUE(c.status.GetStatusFlag(ChrStatusFlag::QuickTurn));
}

TEST_F(QuickTurnFixture, ItTurnsOnlyWhileANodeIsRaisedAtTheRateTimesTheFactor) {
    StartWith(100.0f * kDeg);
    EXPECT_TRUE(std::isnan(Step())) << "no quick-turn node raised";
    for (zk_int32 byte : {EnemyQuickTurnCtrl::kTurnNodeByte, EnemyQuickTurnCtrl::kMovingTurnNodeByte}) {
        SCOPED_TRACE(byte);
        c.Face(0.0f);
        // One node is raised and the other cleared on each pass, which proves that either one is
        // enough alone.
        RaiseNode(EnemyQuickTurnCtrl::kTurnNodeByte, byte == EnemyQuickTurnCtrl::kTurnNodeByte);
        RaiseNode(EnemyQuickTurnCtrl::kMovingTurnNodeByte, byte == EnemyQuickTurnCtrl::kMovingTurnNodeByte);
        EXPECT_NEAR(Step(), 0.2f, 1e-5f) << "full speed: 2 rad/s x 0.1 s";
    }
    // Near the goal the factor slows the turn: 15 degrees left of a 30-degree full-speed angle.
    c.Face(85.0f * kDeg);
    // The factor is 15 / 30 = 0.5, so the step is 2 x 0.1 x 0.5 = 0.1. Step returns a heading, so
    // the starting 85 degrees come off first.
    EXPECT_NEAR(Step() - 85.0f * kDeg, 0.1f, 1e-4f);
    c.Face(100.0f * kDeg);
    EXPECT_TRUE(std::isnan(Step())) << "on the goal the step is too small to post";
    c.Face(0.0f);
    EXPECT_TRUE(std::isnan(Step(0.0f))) << "nor with no frame time";
}

TEST_F(QuickTurnFixture, TheCommonRowAllowsLargeAndSmallTurnsApart) {
    struct Case {
        zk_float32 degrees;
        zk_uint8 large;
        zk_uint8 small;
        bool turns;
    } cases[] = {
        {100.0f, 1, 0, true}, {100.0f, 0, 1, false}, {-100.0f, 1, 0, true},
        {80.0f, 0, 1, true},  {80.0f, 1, 0, false},  {90.0f, 0, 1, true},
    };
    RaiseNode(EnemyQuickTurnCtrl::kTurnNodeByte, true);
    for (const Case& k : cases) {
        // The requested angle is measured from the current facing, so the turn made by the
        // previous case has to be undone before Start.
        c.Face(0.0f);
        c.common.U8(252, k.large).U8(253, k.small);
        StartWith(k.degrees * kDeg);
        // Size is judged without the sign, so -100 needs the large permission. Exactly 90 still
        // counts as small: it turns with only the small one set.
        EXPECT_EQ(!std::isnan(Step()), k.turns) << k.degrees << " " << int(k.large) << int(k.small);
    }
}

TEST_F(QuickTurnFixture, ATrackingTurnFollowsTheLockedTargetAndStandsStillWithoutOne) {
    RaiseNode(EnemyQuickTurnCtrl::kTurnNodeByte, true);
    StartWith(1.0f, 1);
    EXPECT_TRUE(turn.IsTrackingTarget());
    EXPECT_FLOAT_EQ(turn.GetTotalAngle(), 1.0f) << "nothing locked: the request's angle";
    EXPECT_TRUE(std::isnan(Step())) << "nothing locked: no turn";

    LockTargetEntry entry;
    // Seen from the origin this lies behind and to the left, at heading -135 degrees. The expected
    // angle shows that the target replaces the requested 1.0 radian.
    entry.position = {-1.0f, 0.0f, -1.0f, 1.0f};
    c.lock.entry = &entry;
    StartWith(1.0f, 1);
    EXPECT_NEAR(turn.GetTotalAngle(), -135.0f * kDeg, 1e-4f) << "measured to the target";
    EXPECT_NEAR(c.status.quickTurnAngle, -135.0f * kDeg, 1e-4f);
    EXPECT_NEAR(Step(), -0.2f, 1e-5f);
    // The target moves round to the other side: the next step follows it.
    entry.position = {1.0f, 0.0f, -1.0f, 1.0f};
    // Start is not called again, so the goal is read afresh in Update. The target is now at +135
    // degrees and the heading at -0.2, so the short way is positive and a full 0.2 step ends at 0.
    EXPECT_NEAR(Step(), 0.0f, 1e-5f) << "back by 0.2 towards +X";
}

TEST(EnemyQuickTurnCtrl, WithoutACharacterOrACommonRowNothingHappens) {
    EnemyQuickTurnCtrl turn;
    // No character is bound yet, so both calls must return without touching one.
    turn.Start();
    turn.Update(0.1f);
    EnemyReactionTestCharacter::Character c;
    c.SetParamRows(nullptr, nullptr, nullptr);
    ASSERT_TRUE(turn.Init(&c));
    // The node is raised and an angle requested, which leaves the absent row as the only reason
    // not to turn.
    c.motionState.nodeStates[EnemyQuickTurnCtrl::kTurnNodeByte - 36] = kNodeStateActive;
    c.turnManipulator.angle = 1.0f;
    turn.Start();
    c.OpenFacing();
    turn.Update(0.1f);
    EXPECT_FALSE(c.FacingPosted());
    // Locals are destroyed in reverse order, so the character goes before the turn; Reset drops
    // the pointer while it is still valid.
    turn.Reset();
    EXPECT_EQ(turn.GetCharacter(), nullptr);
}

}  // namespace EnemyQuickTurnCtrlTest
