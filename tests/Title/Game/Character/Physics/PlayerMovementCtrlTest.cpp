// The player's movement control: the approach step, the facing frame, the physics speed cap, the
// push, the turn slowdown and the per-frame update on a player character at 60 Hz, also on the
// sample data set's move row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Fixtures/SampleTitleFolder.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/Character/ChrMovementTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"

namespace PlayerMovementCtrlTest {

using ChrMovementTestSupport::PlayerMovementCharacter;

// Leaves y out because the physics cap limits only x and z; the cap test compares y on its own.
// {30, -5, 40} counts as 50 here.
zk_float32 HorizontalSpeed(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
// Includes y, unlike HorizontalSpeed, for checks on the length of the whole velocity.
zk_float32 Speed(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// GetApproachStep gives the size of one step without a sign: from 0 to -3 it is +1. StepApproach
// applies it in the target's direction and stops at the target. With opposite signs the two rates
// add up: 0.5 * 6 to leave the old sign plus 0.5 * 2 to build the new one gives 4.
TEST(PlayerMovementApproachStep, ChoosesTheRateByWhereTheValueGoes) {
    struct Case {
        const char* name;
        zk_float32 current, target, expected;
    };
    // dt 0.5, acceleration 2, deceleration 6.
    const Case cases[] = {
        {"equal values take no step", 3.0f, 3.0f, 0.0f},
        {"a target of exactly 0 decelerates", 3.0f, 0.0f, 3.0f},
        {"a current value of exactly 0 accelerates", 0.0f, -3.0f, 1.0f},
        {"opposite signs use both", -1.0f, 2.0f, 4.0f},
        {"away from zero accelerates", 1.0f, 2.0f, 1.0f},
        {"toward zero decelerates", 2.0f, 1.0f, 3.0f},
        {"a value within the tolerance of the target is there", 1.0f, 1.0f + 1.0e-7f, 0.0f},
    };
    // Exact comparison is fine because 0.5, 2 and 6 and their products have exact float values.
    // The tolerance case is a real difference: 1 + 1e-7 rounds to the next float above 1, not to 1
    // itself.
    for (const Case& c : cases) EXPECT_EQ(GetApproachStep(c.current, c.target, 0.5f, 2.0f, 6.0f), c.expected) << c.name;
    // The step is 0.5 * 6 = 3, which would carry 2 down to -1, so the result is held at 1.5.
    EXPECT_EQ(StepApproach(2.0f, 1.5f, 0.5f, 2.0f, 6.0f), 1.5f) << "a step past the target lands on it";
    // The combined step of 4 would reach 3, so crossing zero is held at the target as well.
    EXPECT_EQ(StepApproach(-1.0f, 2.0f, 0.5f, 2.0f, 6.0f), 2.0f);
    EXPECT_EQ(StepApproach(0.0f, 4.0f, 0.5f, 2.0f, 6.0f), 1.0f);
    // A negative rate (a bad row, or a load reduction above 1) holds the value, never runs away.
    EXPECT_EQ(StepApproach(1.0f, 4.0f, 0.5f, -2.0f, 6.0f), 1.0f);
    // A target of 0 uses the deceleration rate, so the negative value has to sit in that argument
    // to be tested. Applied as it is, it would move 3 away from the target to 6.
    EXPECT_EQ(StepApproach(3.0f, 0.0f, 0.5f, 2.0f, -6.0f), 3.0f);
    // NaN fails every ordered comparison, so a plain check for a rate below 0 does not catch it,
    // and one such step would make the velocity NaN for good.
    EXPECT_EQ(StepApproach(1.0f, 4.0f, 0.5f, std::nanf(""), 6.0f), 1.0f) << "a non-number rate holds too";
}

// The local vector is the world vector seen from the facing: z is forward, y is untouched. The
// facing is set before the vector in both halves, and the expected values belong to that order.
TEST(PlayerMovementFacingFrame, LocalVelocityFollowsTheFacing) {
    PlayerMovementCharacter chr;
    ASSERT_TRUE(chr.bound);
    PlayerMovementCtrl& m = chr.movement;
    const Vector4 v = {1.0f, 2.0f, 3.0f, 0.0f};
    // Facing +Z makes the local frame equal to the world frame, so these values compare exactly.
    // The half turn below goes through a rotation and needs a tolerance.
    m.SetFacingDirection({0.0f, 0.0f, 1.0f, 0.0f});
    m.SetMoveVector(v);
    EXPECT_EQ(m.GetLocalMoveVector().x, 1.0f);
    EXPECT_EQ(m.GetLocalMoveVector().y, 2.0f);
    EXPECT_EQ(m.GetLocalMoveVector().z, 3.0f);
    EXPECT_EQ(m.GetPlayerLocalVelocity().z, 3.0f);

    // A half turn flips the signs of x and z and leaves y alone: {1, 2, 3} becomes {-1, 2, -3}.
    m.SetFacingDirection({0.0f, 0.0f, -1.0f, 0.0f});
    m.SetMoveVector(v);
    EXPECT_NEAR(m.GetLocalMoveVector().x, -1.0f, 1e-6f);
    EXPECT_NEAR(m.GetLocalMoveVector().y, 2.0f, 1e-6f);
    EXPECT_NEAR(m.GetLocalMoveVector().z, -3.0f, 1e-6f);

    // A local step forward goes along the facing in the world.
    m.SetMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
    // The arguments are the time step, the local direction, the maximum speed, the acceleration
    // and the deceleration. From rest the step is 0.5 * 2 = 1 toward a local forward speed of 4,
    // and forward is -Z in the world here.
    m.StepLocalVelocity(0.5f, {0.0f, 0.0f, 1.0f, 0.0f}, 4.0f, 2.0f, 6.0f);
    EXPECT_NEAR(m.GetMoveVector().x, 0.0f, 1e-6f);
    EXPECT_NEAR(m.GetMoveVector().z, -1.0f, 1e-6f);
}

TEST(PlayerMovementLimitSpeed, SlowsTowardTheMaximumKeepingTheDirection) {
    PlayerMovementCharacter chr;
    PlayerMovementCtrl& m = chr.movement;
    m.SetMoveVector({3.0f, 0.0f, 4.0f, 0.0f});
    // The speed 5 loses 0.5 * 2 = 1. Both components scale by 4/5, so 3 and 4 become 2.4 and 3.2
    // and the direction stays.
    m.LimitSpeed(0.5f, 1.0f, 2.0f);
    EXPECT_NEAR(m.GetMoveVector().x, 2.4f, 1e-6f);
    EXPECT_NEAR(m.GetMoveVector().z, 3.2f, 1e-6f);
    // 10 * 2 would take off far more than there is, so the braking has to stop at the maximum of
    // 1.
    m.LimitSpeed(10.0f, 1.0f, 2.0f);
    EXPECT_NEAR(Speed(m.GetMoveVector()), 1.0f, 1e-6f) << "never below the maximum";
    m.LimitSpeed(10.0f, 5.0f, 2.0f);
    EXPECT_NEAR(Speed(m.GetMoveVector()), 1.0f, 1e-6f) << "a slower velocity is left alone";
    // A negative or non-number braking rate from a bad row leaves the speed, never raises it.
    m.SetMoveVector({3.0f, 0.0f, 4.0f, 0.0f});
    // A rate of -2 over 0.5 s would add 1 and give 6 if it were used as it stands.
    m.LimitSpeed(0.5f, 1.0f, -2.0f);
    EXPECT_FLOAT_EQ(Speed(m.GetMoveVector()), 5.0f);
    m.LimitSpeed(0.5f, 1.0f, std::nanf(""));
    EXPECT_FLOAT_EQ(Speed(m.GetMoveVector()), 5.0f);
}

TEST(PlayerMovementInitialize, AcceptsOnlyAPlayer) {
    ChrMovementTestSupport::MovementCharacter other;
    PlayerMovementCtrl movement;
    // A refused character must not be kept: the owner stays null after the failed call.
    EXPECT_FALSE(movement.Initialize(&other));
    EXPECT_EQ(movement.GetOwner(), nullptr);
    EXPECT_FALSE(movement.Initialize(nullptr));
}

class PlayerMovementUpdate : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on an unbound
    // movement. The tests below count on this row's run values: acceleration 10, speed 4 at full
    // stick, deceleration 20.
    void SetUp() override {
        ASSERT_TRUE(chr.bound);
        chr.SetRunRow();
    }
    PlayerMovementCharacter chr;
};

TEST_F(PlayerMovementUpdate, RunsAlongTheStickAndAdvancesThePosition) {
    chr.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    chr.Step();
    // From rest the forward speed accelerates: 10 per second for 1/60 s.
    EXPECT_NEAR(chr.movement.GetMoveVector().z, 10.0f / 60.0f, 1e-5f);
    // The position moves by the speed reached in this same frame, not by the one before it: 1/6
    // per second for 1/60 s is about 0.0028.
    EXPECT_NEAR(chr.movement.GetPosition().z, (10.0f / 60.0f) / 60.0f, 1e-6f);
    EXPECT_EQ(chr.movement.GetPosition().w, 1.0f);
    EXPECT_EQ(chr.status.movementKind, PlayerMovementCtrl::kLocomotionRun);
    EXPECT_EQ(chr.status.strafeByte, 0);
    // Reaching 4 at 10 per second takes 0.4 s, or 24 frames, so 60 frames leave the speed settled
    // at the maximum.
    chr.Step(60);
    EXPECT_NEAR(chr.movement.GetMoveVector().z, 4.0f, 1e-5f) << "the run speed at full input";
    // The published velocity and the movement's own are two values. Nothing gives the proxy a
    // velocity in this test, so 0 is published although the character runs at 4.
    EXPECT_NEAR(chr.status.velocity.z, 0.0f, 1e-6f) << "without the cap the proxy's velocity is published";

    chr.manipulator.stick = {0.0f, 0.0f, 0.0f, 0.0f};
    chr.Step(20);
    EXPECT_EQ(chr.movement.GetCurrentSpeed(), 0.0f) << "20 per second stops 4 within a fifth of a second";
    EXPECT_EQ(chr.status.movementKind, PlayerMovementCtrl::kLocomotionIdle);
}

TEST_F(PlayerMovementUpdate, AnIdleStickStaysPut) {
    chr.movement.SetPosition({1.0f, 2.0f, 3.0f, 1.0f});
    // Five seconds with exact comparisons: even a tiny drift per frame would show.
    chr.Step(300);
    EXPECT_EQ(chr.movement.GetPosition().x, 1.0f);
    EXPECT_EQ(chr.movement.GetPosition().z, 3.0f);
    EXPECT_EQ(chr.status.movementKind, PlayerMovementCtrl::kLocomotionIdle);
}

TEST_F(PlayerMovementUpdate, LockedMovementAndTheHoldWordIgnoreTheStick) {
    chr.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    chr.movement.lockCount = 1;
    chr.Step(10);
    EXPECT_EQ(chr.movement.GetCurrentSpeed(), 0.0f);
    EXPECT_EQ(chr.movement.GetInputMagnitude(), 0.0f) << "a locked stick cannot start a dash";
    // The lock is released before the hold word is set, so the second half proves that the word
    // stops the stick by itself.
    chr.movement.lockCount = 0;
    chr.status.movementHoldWord = 1;
    chr.Step(10);
    EXPECT_EQ(chr.movement.GetCurrentSpeed(), 0.0f);
}

TEST_F(PlayerMovementUpdate, AForcedVectorHoldsForOneUpdate) {
    chr.movement.SetForcedMoveVector({0.0f, 0.0f, 3.0f, 0.0f});
    chr.Step();
    EXPECT_EQ(chr.movement.GetMoveVector().z, 3.0f);
    EXPECT_FALSE(chr.movement.HasForcedMoveVector());
    chr.Step();
    // The forced vector is used up by the first update. The stick is at rest, so the second one
    // brakes from 3 by 20/60 to about 2.67.
    EXPECT_LT(chr.movement.GetMoveVector().z, 3.0f) << "the ground movement takes over again";
}

TEST_F(PlayerMovementUpdate, TurnSlowdownGrowsPastTheThreshold) {
    // The slowdown grows linearly from 0 at 90 degrees to 0.4 at 180. A stick 135 degrees off is
    // half way there and gives 0.2.
    chr.moveRow.Set(ChrMoveParamRow::kTurnSlowdownAngle, 90.0f).Set(ChrMoveParamRow::kTurnSlowdownPercent, 40.0f);
    struct Case {
        const char* name;
        Vector4 stick;
        zk_float32 expected;
    };
    const Case cases[] = {
        {"ahead", {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f},
        {"at the threshold", {1.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
        {"half way past it", {-0.70710678f, 0.0f, -0.70710678f, 0.0f}, 0.2f},
        {"straight behind: the full percentage", {0.0f, 0.0f, -1.0f, 0.0f}, 0.4f},
    };
    for (const Case& c : cases) {
        // The angle is measured from the facing, and a step may turn the character, so each case
        // starts again from +Z.
        chr.movement.SetFacingDirection({0.0f, 0.0f, 1.0f, 0.0f});
        chr.manipulator.stick = c.stick;
        chr.movement.lockCount = 0;
        chr.Step();
        EXPECT_NEAR(chr.movement.GetTurnSlowdown(), c.expected, 1e-5f) << c.name;
    }
}

TEST_F(PlayerMovementUpdate, PhysicsCapTargetsFollowTheAnimationState) {
    struct Case {
        const char* name;
        zk_int32 slots[2];
        zk_float32 cap;
    };
    // The order of the checks matters. Damage wins over an attack running at the same time, and an
    // attack together with a jumping-attack hit falls back to the general cap of 8.5. A slot of -1
    // is unused.
    const Case cases[] = {
        {"otherwise", {-1, -1}, 8.5f},
        {"damage", {kNodeSlotDamage, kNodeSlotAttack}, 20.0f},
        {"move-attack", {kNodeSlotAttack, -1}, 2.0f},
        {"move-attack in a jumping-attack hit", {kNodeSlotAttack, kNodeSlotJumpAttackHitFirst + 3}, 8.5f},
        {"dodge", {kNodeSlotDodge, -1}, 3.5f},
        {"step", {kNodeSlotStep, -1}, 3.5f},
    };
    for (const Case& c : cases) {
        // Each case needs a new character: only a cap that has just become active starts at its
        // target, while an active one moves there at its rate and would show a value in between.
        PlayerMovementCharacter fresh;
        ASSERT_TRUE(fresh.bound);
        for (zk_int32 slot : c.slots)
            if (slot >= 0) fresh.SetNodeState(slot, kNodeStateActive);
        fresh.status.physicsVelocityWord = 1;
        // 30 and 40 make 50 horizontally, well above the highest cap of 20, so every case is
        // really limited.
        fresh.SetProxyVelocity({30.0f, -5.0f, 40.0f, 0.0f});
        fresh.movement.SetMoveVector({30.0f, -5.0f, 40.0f, 0.0f});
        fresh.Step();
        EXPECT_TRUE(fresh.movement.IsPhysicsCapActive()) << c.name;
        EXPECT_EQ(fresh.movement.GetPhysicsSpeedCap(), c.cap) << c.name;
        EXPECT_NEAR(HorizontalSpeed(fresh.movement.GetMoveVector()), c.cap, 1e-4f) << c.name;
        EXPECT_EQ(fresh.movement.GetMoveVector().y, -5.0f) << c.name << ": the vertical speed is not capped";
        EXPECT_EQ(fresh.status.movementKind, PlayerMovementCtrl::kLocomotionAnimation) << c.name;
        // With the cap active the movement publishes its own capped velocity, not the proxy's,
        // which is still 50 here.
        EXPECT_EQ(fresh.status.velocity.x, fresh.movement.GetMoveVector().x) << c.name << ": its own velocity";
    }
}

TEST_F(PlayerMovementUpdate, PhysicsCapMovesAtItsRateWhileActive) {
    chr.status.physicsVelocityWord = 1;
    chr.SetProxyVelocity({0.0f, 0.0f, 50.0f, 0.0f});
    // Update is called directly to choose the time step: at 10 per second, 0.05 s moves the cap by
    // 0.5. This first update makes the cap active at 8.5, the start of the ramp below.
    chr.movement.Update(0.05f);
    ASSERT_EQ(chr.movement.GetPhysicsSpeedCap(), 8.5f);
    chr.SetNodeState(kNodeSlotDamage, kNodeStateActive);
    chr.movement.SetMoveVector({0.0f, 0.0f, 50.0f, 0.0f});
    zk_float32 previous = chr.movement.GetPhysicsSpeedCap();
    zk_int32 frames = 0;
    // The frame limit ends the loop if the cap never arrives; the count of 23 then fails instead
    // of the test hanging. The way is 20 - 8.5 = 11.5, in steps of 0.5.
    while (chr.movement.GetPhysicsSpeedCap() < 20.0f && frames < 100) {
        chr.movement.Update(0.05f);
        ++frames;
        EXPECT_LE(chr.movement.GetPhysicsSpeedCap() - previous, 0.5f + 1e-6f) << "never jumps";
        previous = chr.movement.GetPhysicsSpeedCap();
    }
    EXPECT_EQ(frames, 23) << "8.5 to 20.0 at 10 per second takes 1.15 s";

    // One update without the word ends the cap. Without that gap the last check would see a ramp
    // down from 20, about 19.5, instead of a fresh start at 8.5.
    chr.status.physicsVelocityWord = 0;
    chr.movement.Update(0.05f);
    EXPECT_FALSE(chr.movement.IsPhysicsCapActive());
    chr.status.physicsVelocityWord = 1;
    chr.SetNodeState(kNodeSlotDamage, 0);
    chr.movement.Update(0.05f);
    EXPECT_EQ(chr.movement.GetPhysicsSpeedCap(), 8.5f) << "a new cap starts at its target";
}

TEST_F(PlayerMovementUpdate, PushTurnsTheVelocityButNeverSpeedsItUp) {
    chr.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    // The character has to run first: a push only turns the velocity it finds, so from rest there
    // would be nothing to see.
    chr.Step(60);
    ASSERT_NEAR(chr.movement.GetCurrentSpeed(), 4.0f, 1e-4f);
    struct Case {
        const char* name;
        Vector4 direction;
    };
    const Case cases[] = {{"along", {0.0f, 0.0f, 2.0f, 0.0f}}, {"sideways", {1.0f, 0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        // With these limits the amount reaches 3 within one frame and falls by 1 per second once
        // the source is removed.
        chr.movement.pushSources.added = 1;
        chr.movement.pushSources.direction = c.direction;
        chr.movement.pushSources.limits[0] = 3.0f;
        chr.movement.pushSources.limits[1] = 1000.0f;
        chr.movement.pushSources.limits[2] = 1.0f;
        chr.movement.pushSources.limits[3] = 0.5f;
        // Cleared before each step, so the check below proves that this update wrote the override
        // velocity.
        chr.status.movementVelocityFlag = 0;
        chr.Step();
        EXPECT_EQ(chr.movement.GetPushAmount(), 3.0f) << c.name;
        ASSERT_EQ(chr.status.movementVelocityFlag, 1) << c.name;
        EXPECT_LE(Speed(chr.status.movementVelocity), Speed(chr.movement.GetMoveVector()) + 1e-5f) << c.name;
        // The push goes into the status record's override velocity only. The movement's own vector
        // stays straight, so the push leaves no sideways speed behind.
        EXPECT_NEAR(chr.movement.GetMoveVector().x, 0.0f, 1e-6f) << c.name << ": its own velocity is kept";
        chr.movement.pushSources.removed = 1;
        chr.Step();
    }
    // Reads what the last case left, so the sideways case has to stay at the end of the table.
    EXPECT_GT(chr.status.movementVelocity.x, 0.0f) << "the sideways push turned the override velocity";

    // Released: the amount ramps down at its rate.
    chr.status.movementVelocityFlag = 0;
    chr.manipulator.stick = {0.0f, 0.0f, 0.0f, 0.0f};
    // The push was already released at the end of the loop, so this value is on its way down, and
    // one more frame takes off 1/60.
    const zk_float32 before = chr.movement.GetPushAmount();
    chr.Step();
    EXPECT_NEAR(chr.movement.GetPushAmount(), before - 1.0f / 60.0f, 1e-5f);
}

TEST_F(PlayerMovementUpdate, SmoothedDirectionTurnsAtItsRate) {
    chr.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    chr.Step();
    Vector4 smoothed;
    chr.movement.GetAuxVectorA(&smoothed);
    EXPECT_EQ(smoothed.z, 1.0f) << "the first direction is taken as it is";
    // The new direction is 90 degrees from the old one, more than the 60 a frame allows, so the
    // smoothed vector stops part way at about (0.87, 0.5) while the raw input is already at +X.
    chr.manipulator.stick = {1.0f, 0.0f, 0.0f, 0.0f};
    chr.Step();
    chr.movement.GetAuxVectorA(&smoothed);
    // 3600 degrees per second for 1/60 s: 60 degrees toward +X.
    EXPECT_NEAR(smoothed.x, std::sin(1.0471976f), 1e-4f);
    EXPECT_NEAR(smoothed.z, std::cos(1.0471976f), 1e-4f);
    Vector4 input;
    chr.movement.GetAuxVectorC(&input);
    EXPECT_EQ(input.x, 1.0f);

    chr.manipulator.stick = {0.0f, 0.0f, 0.0f, 0.0f};
    // With this byte set, letting go of the stick clears the smoothed direction in one update
    // instead of keeping the last one.
    chr.status.clearOnReleaseByte = 1;
    chr.Step();
    chr.movement.GetAuxVectorA(&smoothed);
    EXPECT_EQ(smoothed.x, 0.0f);
    EXPECT_EQ(smoothed.z, 0.0f);
}

TEST_F(PlayerMovementUpdate, WalkingStepsInTheFacingFrame) {
    // Equal minimum and maximum make the speed independent of the stick's strength, and 600 per
    // second reaches it within a single frame.
    chr.moveRow.Set(ChrMoveParamRow::kWalkSpeedMin, 1.0f)
        .Set(ChrMoveParamRow::kWalkSpeedMax, 1.0f)
        .Set(ChrMoveParamRow::kWalkAcceleration, 600.0f)
        .Set(ChrMoveParamRow::kWalkDeceleration, 600.0f);
    chr.manipulator.lockTarget = true;  // the pad walks while locked on
    chr.manipulator.stick = {1.0f, 0.0f, 0.0f, 0.0f};
    chr.Step(2);
    EXPECT_EQ(chr.movement.GetMovementState(), 1);
    EXPECT_EQ(chr.status.strafeByte, 1);
    EXPECT_EQ(chr.status.movementKind, PlayerMovementCtrl::kLocomotionWalk);
    EXPECT_NEAR(chr.movement.GetMoveVector().x, 1.0f, 1e-5f) << "sideways, not along the facing";
}

TEST(PlayerMovementLocomotionWord, FollowsTheMoveState) {
    struct Case {
        const char* name;
        zk_uint8 eventMove;
        zk_int32 specialAction, freeMove, animationMoveKind, stopWord;
        zk_int32 state, word;
    };
    // The third and fifth cases differ only in the stop word, which turns state 10 into 14. The
    // fourth shows that free movement outranks it: state 15 with the stop word still set.
    const Case cases[] = {
        {"standing", 0, 0, 0, 0, 0, 0, PlayerMovementCtrl::kLocomotionIdle},
        {"an event move", 1, 0, 0, 0, 0, 5, PlayerMovementCtrl::kLocomotionWalk},
        {"animation-driven, held by the stop word", 0, 1, 0, 1, 1, 14, PlayerMovementCtrl::kLocomotionAnimation},
        {"animation-driven with free movement", 0, 1, 1, 0, 1, 15, PlayerMovementCtrl::kLocomotionRun},
        {"animation move kind 1", 0, 1, 0, 1, 0, 10, PlayerMovementCtrl::kLocomotionWalk},
        {"animation move kind 3", 0, 1, 0, 3, 0, 7, PlayerMovementCtrl::kLocomotionWalk},
    };
    for (const Case& c : cases) {
        PlayerMovementCharacter chr;
        ASSERT_TRUE(chr.bound);
        chr.action.SetModeFlag(c.eventMove);
        chr.motion.attackActiveWord = c.specialAction;
        chr.motion.freeMoveWord = c.freeMove;
        chr.status.movementMode = c.animationMoveKind;
        chr.status.movementStopWord = c.stopWord;
        // Preset to a marker, so the word compared below has to come from this step and not from a
        // starting value.
        chr.status.movementKind = 99;
        chr.Step();
        EXPECT_EQ(chr.movement.GetMovementState(), c.state) << c.name;
        EXPECT_EQ(chr.status.movementKind, c.word) << c.name;
    }
}

TEST_F(PlayerMovementUpdate, ALandingOrTheResetDropsTheVerticalSpeed) {
    chr.movement.SetMoveVector({0.0f, -3.0f, 0.0f, 0.0f});
    chr.Step();
    // The movement adds no gravity of its own here: the value comes back exactly.
    EXPECT_EQ(chr.movement.GetMoveVector().y, -3.0f) << "in the air it is kept";
    ChrPhysicalProxyTestAccess::SetGrounded(chr.proxy, true);
    chr.Step();
    EXPECT_EQ(chr.movement.GetMoveVector().y, 0.0f) << "the frame of the landing";
    // The proxy is still grounded, so the speed put back here shows that only the change to
    // grounded clears it, not standing on the ground.
    chr.movement.SetMoveVector({0.0f, -3.0f, 0.0f, 0.0f});
    chr.Step();
    EXPECT_EQ(chr.movement.GetMoveVector().y, -3.0f) << "only the frame it turns true";
    // The reset clears the speed without a new landing, on a character that has been grounded
    // since the step before last.
    chr.movement.modifiers.verticalReset = 1;
    chr.Step();
    EXPECT_EQ(chr.movement.GetMoveVector().y, 0.0f);
}

TEST_F(PlayerMovementUpdate, FallTimerRunsWhileFalling) {
    chr.status.fallByte = 1;
    chr.Step(30);
    EXPECT_NEAR(chr.movement.GetFallTimer(), 0.5f, 1e-5f);
    // The fall byte stays set, so it is the damage flag alone that puts the timer back to 0.
    chr.status.SetStatusFlag(ChrStatusFlag::Damage, true);
    chr.Step();
    EXPECT_EQ(chr.movement.GetFallTimer(), 0.0f);
}

TEST_F(PlayerMovementUpdate, PartnerTurnFacesThePartner) {
    PlayerMovementCharacter partner;
    Matrix44 at = Matrix44::Identity();
    // The fourth row holds the position, which puts the partner 5 units along +X, a quarter turn
    // from the facing.
    at.row[3] = {5.0f, 0.0f, 0.0f, 1.0f};
    partner.SetWorldMatrix(at);
    chr.moveRow.Set(ChrMoveParamRow::kTurnRateLow, 1000.0f);
    // The partner turn's own rate (the common row's) applies.
    chr.commonRow.Set(ChrCommonParamRow::kPartnerTurnRate, 1000.0f);
    chr.status.partnerTurnWord = 1;
    chr.Step();
    EXPECT_EQ(chr.movement.GetFacingDirection().z, 1.0f) << "no partner: no turn";
    chr.movement.actionPartner = &partner;
    chr.Step();
    EXPECT_NEAR(chr.movement.GetFacingDirection().x, 1.0f, 1e-5f);
}

TEST_F(PlayerMovementUpdate, LockOnTurnsTheStandingPlayerToTheTarget) {
    ChrActionUtilityTest::CharacterTarget target(nullptr);
    target.position = {5.0f, 0.0f, 0.0f, 1.0f};
    chr.lock.target = &target;
    chr.SetNodeState(kNodeSlotBasicMovement, kNodeStateActive);
    chr.status.targetTurnRate = 1000.0f;
    chr.Step();
    EXPECT_TRUE(chr.movement.GetMovementFlags() & CharacterMovementCtrl::kFlagAlternate) << "locked on";
    EXPECT_EQ(chr.movement.GetMovementState(), 6);
    EXPECT_NEAR(chr.movement.GetTurnTargetDirection().x, 1.0f, 1e-6f);
    EXPECT_NEAR(chr.movement.GetFacingDirection().x, 1.0f, 1e-5f) << "at the status record's turn rate";
    // The turn finished in the step before; the flag is dropped only by the next update, which
    // finds the character already facing its target.
    chr.Step();
    EXPECT_FALSE(chr.movement.GetMovementFlags() & CharacterMovementCtrl::kFlagBit6) << "facing it: done";

    // This also keeps the pointer from outliving the target, a local that is destroyed before the
    // fixture's character.
    chr.lock.target = nullptr;
    chr.Step();
    EXPECT_FALSE(chr.movement.GetMovementFlags() & CharacterMovementCtrl::kFlagAlternate);
}

TEST_F(PlayerMovementUpdate, TurnsTowardTheStickAtTheTurnRate) {
    // The turn rate blends between these two values over the speed. Making them equal takes the
    // speed out of the result.
    chr.moveRow.Set(ChrMoveParamRow::kTurnRateLow, 6.0f).Set(ChrMoveParamRow::kTurnRateHigh, 6.0f);
    chr.manipulator.stick = {1.0f, 0.0f, 0.0f, 0.0f};
    chr.Step();
    // 6 radians per second for 1/60 s.
    const Vector4 facing = chr.movement.GetFacingDirection();
    EXPECT_NEAR(std::atan2(facing.x, facing.z), 0.1f, 1e-4f);
    EXPECT_NEAR(chr.movement.GetCurrentTurnSpeed(), 6.0f, 1e-3f);
}

TEST_F(PlayerMovementUpdate, AWallAheadTakesTheSpeedOfTheRun) {
    chr.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    chr.AddWall(0.0f);
    chr.Step(30);
    EXPECT_EQ(chr.movement.GetCurrentSpeed(), 0.0f) << "head-on";
    // Contacts stay until they are cleared, so the head-on wall would go on stopping the run next
    // to the new one.
    chr.ClearContacts();
    chr.AddWall(1.5707964f);
    chr.Step(60);
    EXPECT_NEAR(chr.movement.GetCurrentSpeed(), 4.0f, 1e-4f) << "along the wall";
}

TEST_F(PlayerMovementUpdate, ScriptedContactsReachTheProxy) {
    chr.AddWall(0.0f);
    chr.AddContact({0.0f, 1.0f, 0.0f, 0.0f}, false);
    ASSERT_EQ(chr.proxy.GetContactCount(), 2);
    EXPECT_TRUE(chr.proxy.IsContactValid(0));
    EXPECT_EQ(chr.proxy.GetContactNormal(0).z, -1.0f);
    EXPECT_FALSE(chr.proxy.IsContactValid(1));
    // A step must leave the scripted contacts alone, or tests that run many frames against one
    // wall would lose it after the first.
    chr.Step();
    EXPECT_EQ(chr.proxy.GetContactCount(), 2) << "kept until cleared, as between physics steps";
    chr.ClearContacts();
    EXPECT_EQ(chr.proxy.GetContactCount(), 0);
}

// The local player's row of the sample data set's move table, as the game finds it by the resident
// character's id, copied into the character's move row.
bool UseSampleMoveRow(PlayerMovementCharacter& chr) {
    for (const ZKTest::SampleParamTable& table : ZKTest::SampleParamTables()) {
        if (table.name != "ChrMoveParam.param") continue;
        const ParamTable view(table.image.data(), table.image.size());
        const void* row = view.FindRow(static_cast<zk_uint32>(CharacterManager::kResidentCharacterId));
        if (row == nullptr) return false;
        // The copy stops at the size of the character's row buffer even when more bytes follow the
        // row in the table, so it cannot write past the buffer.
        const zk_size_t size = std::min<zk_size_t>(view.BytesFrom(row), chr.moveRow.data.size());
        std::memcpy(chr.moveRow.data.data(), row, size);
        return true;
    }
    // A missing table gives the same false as a missing row; the caller asserts on it, so the test
    // never runs on an unfilled row.
    return false;
}

TEST(PlayerMovementSampleRow, RunsWithTheStickAndTurnsToIt) {
    PlayerMovementCharacter chr;
    ASSERT_TRUE(chr.bound);
    ASSERT_TRUE(UseSampleMoveRow(chr));
    chr.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    chr.Step(60);
    EXPECT_NEAR(chr.movement.GetMoveVector().z, 4.0f, 1e-4f) << "full input runs at 4 within a second";
    EXPECT_GT(chr.movement.GetPosition().z, 2.0f);
    EXPECT_EQ(chr.status.movementKind, PlayerMovementCtrl::kLocomotionRun);

    chr.manipulator.stick = {1.0f, 0.0f, 0.0f, 0.0f};
    chr.Step(60);
    const Vector4 facing = chr.movement.GetFacingDirection();
    // atan2(x, z) measures from +Z toward +X, so a quarter turn to +X is half of pi.
    EXPECT_NEAR(std::atan2(facing.x, facing.z), 1.5707964f, 1e-3f) << "turned a quarter within a second";
    EXPECT_NEAR(chr.movement.GetMoveVector().x, 4.0f, 1e-3f);

    chr.manipulator.stick = {0.0f, 0.0f, 0.0f, 0.0f};
    // Stopping from 4 at 10 per second takes 0.4 s, or 24 of these 30 frames.
    chr.Step(30);
    EXPECT_EQ(chr.movement.GetCurrentSpeed(), 0.0f) << "10 per second stops 4 within half a second";
}

}  // namespace PlayerMovementCtrlTest
