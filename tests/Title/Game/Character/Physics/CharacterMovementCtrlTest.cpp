// The movement control's base: binding and the forced move, the local move frame, the movement
// classification, the slope factors and their ramp, steering towards a point, turning and the
// published velocity; and the turn control's base.
#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/Character/ChrMovementTestSupport.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"
#include "Title/Game/Character/ScriptedMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrTurnCtrl.h"

namespace CharacterMovementCtrlTest {

using ChrMovementTestSupport::MovementCharacter;
using M = CharacterMovementCtrl;

constexpr zk_float32 kPi = 3.14159265f;

// Each test gets a fresh character with a movement control already bound to it. A failed binding
// in SetUp is fatal, so gtest skips the test body instead of running it on an unbound control.
class MovementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(movement.Initialize(&character)); }
    void TearDown() override { movement.Finalize(); }
    // Reads the factor back from the character's status, where UpdateSlopeFactors leaves its
    // result, so the slope tests check what the rest of the character sees and not only the
    // control's own ramp.
    zk_float32 SpeedFactor3() const { return character.status.GetSpeedFactor(M::kSlopeFactor); }
    zk_float32 TurnFactor3() const { return character.status.GetTurnFactor(M::kSlopeFactor); }

    // The order of these two members matters: the control keeps a pointer to the character, and
    // members are destroyed in reverse order, so the character outlives the control.
    MovementCharacter character;
    ScriptedMovementCtrl movement;
};

TEST(CharacterMovementCtrl, BindsOwnerAndKeepsForcedMoveUntilCleared) {
    MovementCharacter character;
    ScriptedMovementCtrl movement;
    // A null owner is refused and leaves the control unbound, so the same object can still be
    // bound by the next call.
    EXPECT_FALSE(movement.Initialize(nullptr));
    EXPECT_EQ(movement.GetOwner(), nullptr);
    ASSERT_TRUE(movement.Initialize(&character));
    EXPECT_EQ(movement.GetOwner(), &character);

    EXPECT_FALSE(movement.HasForcedMoveVector());
    movement.SetForcedMoveVector({1.0f, 0.0f, 2.0f, 0.0f});
    ASSERT_TRUE(movement.HasForcedMoveVector());
    Vector4 forced = {};
    movement.GetForcedMoveVector(&forced);
    EXPECT_EQ(forced.x, 1.0f);
    EXPECT_EQ(forced.z, 2.0f);
    movement.ClearForcedMoveVector();
    EXPECT_FALSE(movement.HasForcedMoveVector());

    // The vector starts at 9 in each component, so a zero sum shows that the call really wrote to
    // it. The qualified name calls the base's own version even where the scripted subclass has
    // another.
    Vector4 aux = {9.0f, 9.0f, 9.0f, 9.0f};
    movement.CharacterMovementCtrl::GetAuxVectorB(&aux);
    EXPECT_EQ(aux.x + aux.y + aux.z + aux.w, 0.0f);
    // The base's scale is the neutral 1, so a control that supplies no scale of its own turns at
    // its plain speed.
    EXPECT_EQ(movement.CharacterMovementCtrl::GetTurnScale({1.0f, 0.0f, 0.0f, 0.0f}), 1.0f);

    movement.Finalize();
    EXPECT_EQ(movement.GetOwner(), nullptr);
}

TEST(ChrTurnCtrl, BindsOnceAndClearsTheTurnRequest) {
    MovementCharacter character;
    ChrTurnCtrl turn;
    EXPECT_FALSE(turn.Initialize(nullptr));
    EXPECT_FALSE(turn.IsInitialized());
    ASSERT_TRUE(turn.Initialize(&character));
    // A second binding is refused while the first one stands, even for the same character. Only
    // Finalize opens the way for the successful Initialize at the end.
    EXPECT_FALSE(turn.Initialize(&character));
    character.status.turnRequestWord = 7;
    turn.Update(0.1f);
    EXPECT_EQ(character.status.turnRequestWord, 0);
    turn.Finalize();
    EXPECT_FALSE(turn.IsInitialized());
    EXPECT_TRUE(turn.Initialize(&character));
}

// The local vector is the move turned by the rotation that takes the facing to +Z, so z is the
// forward part, x the sideways part, and the length stays. Facing +X and moving (2, 0, 0) is
// straight ahead, which gives (0, 0, 2).
TEST_F(MovementTest, LocalMoveVectorIsInTheFacingFrame) {
    struct Case {
        Vector4 facing;
        Vector4 move;
        Vector4 local;
    };
    // The root of one half makes (h, 0, h) a unit vector on the diagonal between +X and +Z, so
    // moving along it must come out as exactly one unit forward.
    const zk_float32 h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 3.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}},
        {{h, 0.0f, h, 0.0f}, {h, 0.0f, h, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
        // Exactly behind +Z: the half turn about the fallback axis.
        {{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}},
        {{0.0f, 0.0f, -1.0f, 0.0f}, {1.0f, 0.5f, 0.0f, 0.0f}, {-1.0f, 0.5f, 0.0f, 0.0f}},
        // A sideways move has a non-zero x.
        {{0.0f, 0.0f, 1.0f, 0.0f}, {1.5f, 0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        movement.SetFacingDirection(c.facing);
        movement.SetMoveVector(c.move);
        const Vector4& local = movement.GetLocalMoveVector();
        EXPECT_NEAR(local.x, c.local.x, 1e-5f) << c.facing.x << " " << c.facing.z;
        EXPECT_NEAR(local.y, c.local.y, 1e-5f) << c.facing.x << " " << c.facing.z;
        EXPECT_NEAR(local.z, c.local.z, 1e-5f) << c.facing.x << " " << c.facing.z;
        // Asking for the local vector must leave the world-space move vector as it was set.
        EXPECT_EQ(movement.GetMoveVector().x, c.move.x);
    }
}

TEST_F(MovementTest, ClassificationTakesTheFirstMatchingRow) {
    // The first six fields are the inputs and the last two the expected state and kind. Several
    // rows share a state's inputs except for one field, which shows what that field decides.
    struct Case {
        zk_uint8 flags;
        zk_uint8 second;
        // Goes into the motion's attackActiveWord. While it is set, flag 0x80 is what lets the
        // sub-kind count: 0x04 with sub-kind 1 ends in state 14, kind 6, just as 0x80 does with
        // the sub-kinds 0 and 6.
        zk_int32 motionWord;
        zk_int32 subKind;
        zk_uint8 actionMode;
        zk_float32 speed;
        zk_int32 state;
        zk_int32 kind;
    };
    // The square of this speed lies just above the float epsilon 1.1920929e-7. It is the smallest
    // kind of move that must still count as moving: the last row gets kind 3, while the same row
    // at speed 0 gets kind 0.
    const zk_float32 justAbove = std::sqrt(1.1920929e-7f) * 1.001f;
    // The order of the rows is the order of precedence. With 0x20, 0x40 and 0x80 all set the state
    // is 4; without 0x20 the 0x40 bit gives 6; 0x80 gives 15 with the second flags and 10 without
    // them. With no motion word, 0x04 beats 0x10: both together give state 3, or 5 with the action
    // mode flag, and 0x10 alone gives 1.
    const Case cases[] = {
        // Bit 5 wins over the motion mode word and everything below.
        {0x20 | 0x40 | 0x80, 1, 1, 1, 1, 0.0f, 4, 1},
        {0x40 | 0x04, 1, 1, 1, 1, 0.0f, 6, 0},
        {0x80, 1, 1, 1, 0, 0.0f, 15, 2},
        {0x80, 0, 1, 1, 0, 0.0f, 10, 2},
        {0x80 | 0x01 | 0x10, 0, 1, 2, 0, 0.0f, 13, 2},
        {0x80 | 0x10, 0, 1, 2, 0, 0.0f, 11, 2},
        {0x80, 0, 1, 2, 0, 0.0f, 12, 3},
        {0x80, 0, 1, 3, 0, 0.0f, 7, 2},
        {0x80, 0, 1, 4, 0, 0.0f, 8, 2},
        {0x80, 0, 1, 5, 0, 0.0f, 9, 2},
        {0x80, 0, 1, 0, 0, 0.0f, 14, 6},
        {0x80, 0, 1, 6, 0, 0.0f, 14, 6},
        {0x04, 0, 1, 1, 1, 0.0f, 14, 6},
        {0x04 | 0x10, 0, 0, 0, 1, 0.0f, 5, 2},
        {0x04 | 0x10, 0, 0, 0, 0, 0.0f, 3, 4},
        {0x10, 0, 0, 0, 0, 0.0f, 1, 2},
        // Second flags alone do nothing without the motion mode word.
        {0x00, 1, 0, 0, 0, 0.0f, 0, 0},
        {0x00, 0, 0, 0, 0, justAbove, 0, 3},
    };
    for (const Case& c : cases) {
        movement.SetMovementFlags(c.flags);
        movement.SetSecondMovementFlags(c.second);
        character.motion.attackActiveWord = c.motionWord;
        character.status.movementMode = c.subKind;
        character.action.SetModeFlag(c.actionMode);
        movement.SetMoveVector({c.speed, 0.0f, 0.0f, 0.0f});
        // No row expects -1, so a classification that forgot to write the kind can't pass on the
        // value left by the row before.
        character.status.movementKind = -1;
        movement.ClassifyMovement(1.0f / 30.0f);
        // The cast prints the flags as a number; an 8-bit value would be streamed as a character.
        EXPECT_EQ(movement.GetMovementState(), c.state) << int(c.flags) << " " << c.subKind;
        EXPECT_EQ(character.status.movementKind, c.kind) << int(c.flags) << " " << c.subKind;
        EXPECT_EQ(movement.IsMoveState1(), c.state == 1);
    }
}

// The forced state does not replace the movement state. The dash flag still gives state 3 although
// 2 is forced, and only the published kind changes to 6.
TEST_F(MovementTest, ForcedStateMakesKindSixAndKeepsTheState) {
    movement.SetMovementFlags(M::kFlagDash);
    movement.SetForcedState(2);
    movement.ClassifyMovement(0.1f);
    EXPECT_EQ(movement.GetMovementState(), 3);
    EXPECT_EQ(character.status.movementKind, 6);
    // A zero move vector of state 0 is kind 0 without the forced state.
    movement.SetForcedState(0);
    movement.SetMovementFlags(0);
    movement.ClassifyMovement(0.1f);
    EXPECT_EQ(character.status.movementKind, 0);
}

TEST_F(MovementTest, UphillRampsTheSpeedFactorWithinHalfASecond) {
    // The reduction starts at a slope of 0.1 rad and is complete at 0.5 rad, where it takes 40% of
    // the speed and 20% of the turning. A slope of 0.3 rad lies at depth (0.3 - 0.1) / (0.5 - 0.1)
    // = 0.5, so the final factors are 0.8 and 0.9.
    character.SetSlopeGroup(ChrMoveParamRow::kSlopeGroupDefault.offset, 0.1f, 0.5f, 40.0f, 20.0f);
    character.SetUphillAlongZ(0.3f);
    movement.SetMoveVector({0.0f, 0.0f, 2.0f, 0.0f});
    // A quarter of the half-second ramp, and exact in binary, so the ramp takes the values 0,
    // 0.25, 0.5, 0.75 and 1 and can be compared without a tolerance.
    const zk_float32 dt = 0.125f;
    // The first frame on the slope restarts the ramp from the level factors.
    movement.UpdateSlopeFactors(dt);
    // Ground that rises along the move direction has a negative angle.
    EXPECT_NEAR(movement.GetSlopeReferenceAngle(), -0.3f, 1e-5f);
    EXPECT_EQ(movement.GetSlopeRamp(), 0.0f);
    EXPECT_EQ(SpeedFactor3(), 1.0f);
    movement.UpdateSlopeFactors(dt);
    movement.UpdateSlopeFactors(dt);
    // Half way the smoothstep is one half: 1 - 0.5 × (40% × depth 0.5).
    EXPECT_NEAR(SpeedFactor3(), 0.9f, 1e-5f);
    // The turn factor follows the same ramp with its own percentage: 1 - 0.5 × (20% × 0.5) = 0.95.
    EXPECT_NEAR(TurnFactor3(), 0.95f, 1e-5f);
    movement.UpdateSlopeFactors(dt);
    movement.UpdateSlopeFactors(dt);
    EXPECT_EQ(movement.GetSlopeRamp(), 1.0f);
    EXPECT_NEAR(SpeedFactor3(), 0.8f, 1e-5f);
    EXPECT_NEAR(TurnFactor3(), 0.9f, 1e-5f);
    // Once the ramp is complete, further frames on the same slope must not push it beyond 1 or
    // lower the factor again.
    movement.UpdateSlopeFactors(dt);
    EXPECT_NEAR(SpeedFactor3(), 0.8f, 1e-5f);

    // Standing still restores both factors at once.
    movement.SetMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
    movement.UpdateSlopeFactors(dt);
    EXPECT_EQ(SpeedFactor3(), 1.0f);
    EXPECT_EQ(TurnFactor3(), 1.0f);
    EXPECT_EQ(movement.GetSlopeReferenceAngle(), 0.0f);
}

// The change of slope is measured against the reference angle stored when the ramp last restarted,
// not against the previous frame. Both passes reach the same half-finished ramp and then differ
// only in how much steeper the ground gets.
TEST_F(MovementTest, SlopeChangesRestartTheRampOnlyBeyondFiveDegrees) {
    character.SetSlopeGroup(ChrMoveParamRow::kSlopeGroupDefault.offset, 0.1f, 0.5f, 40.0f, 0.0f);
    movement.SetMoveVector({0.0f, 0.0f, 2.0f, 0.0f});
    const zk_float32 dt = 0.125f;
    for (const zk_float32 degrees : {4.0f, 6.0f}) {
        movement.SetMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
        // One frame of standing still resets the factors and the reference angle. Without it the
        // second pass would start its ramp from the factor the first pass left behind.
        movement.UpdateSlopeFactors(dt);
        movement.SetMoveVector({0.0f, 0.0f, 2.0f, 0.0f});
        character.SetUphillAlongZ(0.3f);
        // The three frames leave the ramp at 0, 0.25 and 0.5, which gives the factor 0.9 checked
        // next.
        for (int i = 0; i < 3; ++i) movement.UpdateSlopeFactors(dt);
        ASSERT_NEAR(SpeedFactor3(), 0.9f, 1e-5f);
        const zk_float32 steeper = 0.3f + degrees / 57.29578f;
        character.SetUphillAlongZ(steeper);
        movement.UpdateSlopeFactors(dt);
        if (degrees < 5.0f) {
            // The ramp goes on from 1 towards the new target.
            const zk_float32 target = 1.0f - 0.4f * (steeper - 0.1f) / 0.4f;
            // The smoothstep of 0.75 is 3 × 0.5625 - 2 × 0.421875 = 0.84375, the weight used
            // below. At 4 degrees more the slope is about 0.37 rad, the target about 0.73 and the
            // factor about 0.772. The reference angle stays at -0.3.
            EXPECT_EQ(movement.GetSlopeRamp(), 0.75f);
            EXPECT_NEAR(SpeedFactor3(), 1.0f + (target - 1.0f) * 0.84375f, 1e-5f);
            EXPECT_NEAR(movement.GetSlopeReferenceAngle(), -0.3f, 1e-5f);
        } else {
            // A restart holds the current factor and ramps from it.
            EXPECT_EQ(movement.GetSlopeRamp(), 0.0f);
            EXPECT_NEAR(SpeedFactor3(), 0.9f, 1e-5f);
            EXPECT_NEAR(movement.GetSlopeReferenceAngle(), -steeper, 1e-5f);
        }
    }
}

// Flag bit 0 chooses between the normal and the alternate groups, and the state picks within them.
// States 0 and 5 share the default group, and state 1 has a group of its own only while bit 0 is
// clear.
TEST_F(MovementTest, SlopeGroupFollowsFlagBitZeroAndState) {
    struct Case {
        zk_uint8 flags;
        zk_int32 state;
        zk_uint32 group;
    };
    const Case cases[] = {
        {0x00, 1, ChrMoveParamRow::kSlopeGroupState1.offset},
        {0x00, 3, ChrMoveParamRow::kSlopeGroupState3.offset},
        {0x00, 0, ChrMoveParamRow::kSlopeGroupDefault.offset},
        {0x00, 5, ChrMoveParamRow::kSlopeGroupDefault.offset},
        {0x01, 3, ChrMoveParamRow::kSlopeGroupAlternateState3.offset},
        {0x01, 1, ChrMoveParamRow::kSlopeGroupAlternate.offset},
    };
    const zk_uint32 groups[] = {
        ChrMoveParamRow::kSlopeGroupState1.offset, ChrMoveParamRow::kSlopeGroupDefault.offset,
        ChrMoveParamRow::kSlopeGroupState3.offset, ChrMoveParamRow::kSlopeGroupAlternate.offset,
        ChrMoveParamRow::kSlopeGroupAlternateState3.offset};
    // Each group gets its own percentages, so the resulting factor tells which one was read. The
    // slope of 0.3 rad is far beyond the full-effect angle of 0.1 rad, where the depth is held at
    // 1, so the whole percentage applies.
    for (zk_uint32 i = 0; i < 5; ++i)
        character.SetSlopeGroup(groups[i], 0.0f, 0.1f, 10.0f * (i + 1), 5.0f * (i + 1));
    character.SetUphillAlongZ(0.3f);
    for (const Case& c : cases) {
        // Classification sets the state: bit 4 gives 1, the dash bit 3, the action mode flag 5.
        zk_uint8 flags = c.flags;
        if (c.state == 1) flags |= M::kFlagBit4;
        if (c.state == 3) flags |= M::kFlagDash;
        character.action.SetModeFlag(c.state == 5 ? 1 : 0);
        movement.SetMovementFlags(flags);
        movement.SetMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
        // Standing still for one update drops the factors of the row before, so each row starts
        // its ramp from 1.
        movement.UpdateSlopeFactors(0.5f);
        movement.SetMoveVector({0.0f, 0.0f, 1.0f, 0.0f});
        // The classification has to come before the slope updates, because the slope group is
        // chosen by the state it sets.
        movement.ClassifyMovement(0.5f);
        ASSERT_EQ(movement.GetMovementState(), c.state);
        // The first update restarts the ramp at 0, and the second, half a second long, completes
        // it.
        movement.UpdateSlopeFactors(0.5f);
        movement.UpdateSlopeFactors(0.5f);
        // Turns the group's offset back into its position in the array above, which relies on the
        // groups lying 16 bytes apart in that order. The state 3 group has index 2, so the speed
        // factor is 0.7 and the turn factor 0.85.
        const zk_uint32 index = (c.group - ChrMoveParamRow::kSlopeGroupState1.offset) / 16;
        EXPECT_NEAR(SpeedFactor3(), 1.0f - 0.1f * (index + 1), 1e-5f) << int(c.flags) << " " << c.state;
        EXPECT_NEAR(TurnFactor3(), 1.0f - 0.05f * (index + 1), 1e-5f) << int(c.flags) << " " << c.state;
    }
}

TEST_F(MovementTest, LevelOrDownhillGroundCostsNothing) {
    // The reduction begins at an angle of 0, so even a small slope wrongly taken as uphill would
    // lower the factors.
    character.SetSlopeGroup(ChrMoveParamRow::kSlopeGroupDefault.offset, 0.0f, 0.2f, 50.0f, 50.0f);
    movement.SetMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
    movement.UpdateSlopeFactors(0.1f);
    for (const zk_float32 angle : {0.0f, -0.3f}) {
        character.SetUphillAlongZ(angle);
        movement.SetMoveVector({0.0f, 0.0f, 1.0f, 0.0f});
        // Four frames of 0.25 s outlast a restart and the whole half-second ramp, so a wrong
        // reduction would show in full.
        for (int i = 0; i < 4; ++i) movement.UpdateSlopeFactors(0.25f);
        EXPECT_EQ(SpeedFactor3(), 1.0f) << angle;
        EXPECT_EQ(TurnFactor3(), 1.0f) << angle;
    }
    // A slope rising across the move direction is level ahead.
    character.SetGroundNormal({-std::sin(0.4f), std::cos(0.4f), 0.0f, 0.0f});
    movement.UpdateSlopeFactors(0.25f);
    EXPECT_NEAR(movement.GetSlopeReferenceAngle(), 0.0f, 1e-6f);
    // That slope rises towards +X: uphill along +X, downhill along -X.
    for (const zk_float32 x : {1.0f, -1.0f}) {
        movement.SetMoveVector({x, 0.0f, 0.0f, 0.0f});
        movement.UpdateSlopeFactors(0.25f);
        // The sign follows the direction of the move: -0.4 when climbing along +X and +0.4 when
        // going down along -X.
        EXPECT_NEAR(movement.GetSlopeReferenceAngle(), -0.4f * x, 1e-5f) << x;
    }
}

TEST_F(MovementTest, SteeringFollowsThePointOrStops) {
    const zk_float32 dt = 0.25f;
    character.SetPosition({1.0f, 5.0f, 1.0f, 1.0f});
    // The point is 2 m away along X and also 4 m higher. The height must not enter the move, which
    // is why y is expected to stay 0 below.
    character.manipulator.steeringPoint = {3.0f, 9.0f, 1.0f, 1.0f};
    movement.SetMoveVector({0.0f, 0.0f, 1.0f, 0.0f});

    EXPECT_FALSE(movement.IsSteeringRequested());
    // This bit alone counts as a steering request but gives no permission to follow the point, so
    // the next call has to stop the move.
    character.manipulator.SetBit3(M::kRequestSteerB, true);
    EXPECT_TRUE(movement.IsSteeringRequested());

    // Without the steering-point bit the move stops.
    movement.FollowSteeringPoint(dt);
    EXPECT_EQ(movement.GetMoveVector().z, 0.0f);

    character.manipulator.SetBit3(M::kRequestSteerPoint, true);
    movement.SetMoveVector({0.0f, 0.0f, 1.0f, 0.0f});
    movement.FollowSteeringPoint(dt);
    // Desired (2, 0, 0) / 0.25 = (8, 0, 0); v + 4 dt (w - v) = w here.
    EXPECT_NEAR(movement.GetMoveVector().x, 8.0f, 1e-5f);
    EXPECT_EQ(movement.GetMoveVector().y, 0.0f);
    EXPECT_NEAR(movement.GetMoveVector().z, 0.0f, 1e-6f);
    movement.SetMoveVector({0.0f, 0.0f, 1.0f, 0.0f});
    movement.FollowSteeringPoint(0.125f);
    // Half the frame time doubles the desired speed, 2 / 0.125 = 16, and halves the blend, 4 ×
    // 0.125 = 0.5. The move ends half way between the old (0, 0, 1) and (16, 0, 0).
    EXPECT_NEAR(movement.GetMoveVector().x, 0.5f * 16.0f, 1e-5f);
    EXPECT_NEAR(movement.GetMoveVector().z, 0.5f, 1e-6f);

    // Arrived: a move below 0.1 m/s is no move.
    character.manipulator.steeringPoint = {1.0f, 5.0f, 1.0f, 1.0f};
    movement.SetMoveVector({0.09f, 0.0f, 0.0f, 0.0f});
    // The blend alone would leave 0.09 × (1 - 4 × 0.1) = 0.054, so the exact zero comes from the
    // cut-off.
    movement.FollowSteeringPoint(0.1f);
    EXPECT_EQ(movement.GetMoveVector().x, 0.0f);
}

// The desired velocity is the distance divided by the frame time, so a zero, negative or NaN time
// must leave the move untouched. NaN has its own case because it compares false with everything
// and would slip past a plain test for dt <= 0.
TEST_F(MovementTest, SteeringWithoutFrameTimeKeepsTheMoveVector) {
    character.manipulator.SetBit3(M::kRequestSteerPoint, true);
    character.manipulator.steeringPoint = {3.0f, 0.0f, 1.0f, 1.0f};
    for (const zk_float32 dt : {0.0f, -0.1f, std::nanf("")}) {
        movement.SetMoveVector({0.5f, 0.0f, 1.0f, 0.0f});
        movement.FollowSteeringPoint(dt);
        EXPECT_EQ(movement.GetMoveVector().x, 0.5f) << dt;
        EXPECT_EQ(movement.GetMoveVector().z, 1.0f) << dt;
    }
}

TEST_F(MovementTest, TurnsWithinOneStepAndSnapsOnTheLastOne) {
    movement.turnSpeed = 2.0f;
    const zk_float32 dt = 0.1f;
    // From +Z towards +X: one step of 0.2 rad, turning positively.
    movement.TurnTowards(dt, {3.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    const Vector4& f = movement.GetFacingDirection();
    // The desired vector has length 3, but only its direction counts: the turn is 2 rad/s × 0.1 s
    // = 0.2 rad and the facing stays a unit vector.
    EXPECT_NEAR(f.x, std::sin(0.2f), 1e-5f);
    EXPECT_NEAR(f.z, std::cos(0.2f), 1e-5f);
    EXPECT_NEAR(movement.GetCurrentTurnSpeed(), 2.0f, 1e-6f);
    // Towards -X the turn speed is negative.
    movement.SetFacingDirection({0.0f, 0.0f, 1.0f, 0.0f});
    movement.TurnTowards(dt, {-1.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_NEAR(movement.GetCurrentTurnSpeed(), -2.0f, 1e-6f);
    EXPECT_NEAR(movement.GetFacingDirection().x, -std::sin(0.2f), 1e-5f);

    // A remaining angle under one step lands exactly on the desired direction.
    const Vector4 desired = {2.0f * std::sin(0.15f), 0.0f, 2.0f * std::cos(0.15f), 0.0f};
    movement.SetFacingDirection({0.0f, 0.0f, 1.0f, 0.0f});
    movement.TurnTowards(dt, desired, 0.0f);
    // The desired vector has length 2, so the expected facing is its normalised form. The
    // comparison below is exact, since the last step takes over the direction itself instead of
    // rotating by a rounded angle.
    const zk_float32 inverse = 1.0f / std::sqrt(desired.x * desired.x + desired.z * desired.z);
    EXPECT_EQ(movement.GetFacingDirection().x, desired.x * inverse);
    EXPECT_EQ(movement.GetFacingDirection().z, desired.z * inverse);
    // The speed reported is the angle really turned over the frame, 0.15 / 0.1 = 1.5 rad/s, not
    // the full 2.
    EXPECT_NEAR(movement.GetCurrentTurnSpeed(), 1.5f, 1e-4f);
    // Facing it, the next turn keeps the facing and has (almost) nothing left to turn.
    movement.TurnTowards(dt, desired, 0.0f);
    EXPECT_EQ(movement.GetFacingDirection().x, desired.x * inverse);
    // The angle is divided by the frame time, so a rounding error of 0.001 rad already appears as
    // 0.01 rad/s; hence the wide tolerance.
    EXPECT_NEAR(movement.GetCurrentTurnSpeed(), 0.0f, 1e-2f);
}

// Opposite directions have no rotation axis of their own, as their cross product vanishes, so the
// turn needs a fixed one. The second case lies slightly to the -X side, where the shorter way
// would be negative, and must still turn positively.
TEST_F(MovementTest, DirectionBehindTurnsAboutPlusY) {
    movement.turnSpeed = 1.0f;
    struct Case {
        Vector4 facing;
        Vector4 desired;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
        {{0.0f, 0.0f, 1.0f, 0.0f}, {-0.01f, 0.0f, -1.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        movement.SetFacingDirection(c.facing);
        movement.TurnTowards(0.5f, c.desired, 0.0f);
        const Vector4& f = movement.GetFacingDirection();
        // +Y by 0.5 rad: x' = x cos + z sin, z' = z cos - x sin.
        EXPECT_NEAR(f.x, c.facing.x * std::cos(0.5f) + c.facing.z * std::sin(0.5f), 1e-5f);
        // Facing +Z ends at about (0.479, 0.878) in x and z, and facing +X at about (0.878,
        // -0.479).
        EXPECT_NEAR(f.z, c.facing.z * std::cos(0.5f) - c.facing.x * std::sin(0.5f), 1e-5f);
        // Normalising a vanished axis would give NaN. This check also covers y, which isn't
        // compared above.
        EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
    }
}

TEST_F(MovementTest, TurnRateScalesAndBlends) {
    const zk_float32 dt = 0.1f;
    // Straight behind the reverse scale applies in full: 1 rad/s × 3.
    movement.turnSpeed = 1.0f;
    movement.reverseTurnScale = 3.0f;
    movement.TurnTowards(dt, {0.0f, 0.0f, -1.0f, 0.0f}, 0.0f);
    EXPECT_NEAR(movement.GetCurrentTurnSpeed(), 3.0f, 1e-5f);
    // At a right angle half of it: 1 + (3 - 1) × 0.5; the turn scale multiplies.
    movement.SetFacingDirection({0.0f, 0.0f, 1.0f, 0.0f});
    movement.turnScale = 0.5f;
    movement.TurnTowards(dt, {1.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    // The right angle gives a multiplier of 2 and the turn scale halves it: 1 rad/s × 2 × 0.5 = 1
    // rad/s.
    EXPECT_NEAR(movement.GetCurrentTurnSpeed(), 1.0f, 1e-5f);

    // A facing blend of 1 turns towards the move direction, not the desired one.
    movement.reverseTurnScale = 1.0f;
    movement.turnScale = 1.0f;
    movement.facingBlend = 1.0f;
    movement.SetFacingDirection({0.0f, 0.0f, 1.0f, 0.0f});
    // The move points to -X and the desired direction to +X, so the sign of the turn shows which
    // of the two was followed.
    movement.SetMoveVector({-2.0f, 0.0f, 0.0f, 0.0f});
    movement.TurnTowards(dt, {1.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_LT(movement.GetCurrentTurnSpeed(), 0.0f);
    EXPECT_LT(movement.GetFacingDirection().x, 0.0f);
}

TEST_F(MovementTest, TurnSpeedDeceleratesToZeroWithoutDirection) {
    movement.SetCurrentTurnSpeed(10.0f);
    const zk_float32 dt = 1.0f / 60.0f;
    zk_float32 previous = 10.0f;
    int frames = 0;
    // The frame limit ends the loop even if the speed never reaches exactly zero.
    while (movement.GetCurrentTurnSpeed() != 0.0f && frames < 100) {
        movement.TurnTowards(dt, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
        const zk_float32 now = movement.GetCurrentTurnSpeed();
        EXPECT_GE(now, 0.0f);
        // Each frame takes off 87.27 / 60 = 1.454 rad/s. After six frames about 1.27 is left, less
        // than a full step, so the seventh removes just that remainder and doesn't swing below
        // zero.
        EXPECT_NEAR(previous - now, now == 0.0f ? previous : 87.26646f * dt, 1e-4f);
        previous = now;
        ++frames;
    }
    // 10 / 87.27 s is 6.9 frames.
    EXPECT_EQ(frames, 7);
    // The speed runs down without turning the character: with no direction given the facing stays
    // at +Z.
    EXPECT_EQ(movement.GetFacingDirection().z, 1.0f);
    movement.TurnTowards(dt, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(movement.GetCurrentTurnSpeed(), 0.0f);
}

TEST(ApproachValue, StopsOnTheTarget) {
    // The third argument is the largest step allowed. The value moves towards the target from
    // either side, and a step that would pass it, such as 2 - 3, ends on the target instead.
    EXPECT_EQ(ApproachValue(10.0f, 0.0f, 3.0f), 7.0f);
    EXPECT_EQ(ApproachValue(-10.0f, 0.0f, 3.0f), -7.0f);
    EXPECT_EQ(ApproachValue(2.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(ApproachValue(2.0f, 5.0f, 3.0f), 5.0f);
}

// The proxy's velocity published is the one it was asked to move at, not the one it measured: the
// airborne motion moves by it while the body adds the world's gravity, so a measured velocity
// (gravity already in it) would count the gravity twice and a fall would run away.
TEST_F(MovementTest, PublishesOwnOrTheProxysDesiredVelocity) {
    // The three velocities differ in y or z, so the published values show their source: z = 2 is
    // the own move vector, y = -3 the desired velocity, and y = -9 or z = 5 would be the measured
    // one.
    movement.SetMoveVector({1.0f, 0.0f, 2.0f, 0.0f});
    character.SetProxyDesiredVelocity({0.0f, -3.0f, 0.0f, 0.0f});
    character.SetProxyVelocity({0.0f, -9.0f, 5.0f, 0.0f});
    movement.PublishVelocity(true);
    EXPECT_EQ(character.status.velocity.z, 2.0f);
    movement.PublishVelocity(false);
    EXPECT_EQ(character.status.velocity.y, -3.0f);
    // Zero here also shows that the whole vector was replaced, with no z left over from the own
    // velocity published before.
    EXPECT_EQ(character.status.velocity.z, 0.0f);
}

}  // namespace CharacterMovementCtrlTest
