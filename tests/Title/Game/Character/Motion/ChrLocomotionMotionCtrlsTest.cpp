// The locomotion and posture members (jump, ladder, rope, walk, partial IK, passive action) over a
// network carrying their names, and the jump member over one without the jump states.
#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/Character/ChrLadderCtrlTestAccess.h"
#include "Title/Game/Character/Motion/MotionSubTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Motion/ChrJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrRopeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"

namespace ChrLocomotionMotionCtrlsTest {

using namespace MotionSubTestSupport;
using Names = std::vector<std::string>;

using LocomotionTest = MotionSubTest;

TEST_F(LocomotionTest, AJumpRunsItsPhasesAndMarksTheFirstLoopUpdateOnce) {
    ChrJumpMotionCtrl jump(world.heap());
    ASSERT_TRUE(jump.Bind(&chr, motion.get()));
    ASSERT_TRUE(jump.IsUsable());
    // The calculator supplies both jump parameters: the rate goes to JumpSpeed and the control
    // value to JumpLoadWeight.
    chr.calculator.jumpRate = 0.9f;
    chr.calculator.jumpControlValue = 0.2f;
    chr.status.actionKind = 5;
    jump.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"StandJump"});
    // The action kind that started the jump is kept in the status record, so it outlasts the reset
    // of actionKind below.
    EXPECT_EQ(chr.status.jumpKind, 5);
    EXPECT_FLOAT_EQ(net->Param("JumpSpeed"), 0.9f);
    EXPECT_FLOAT_EQ(net->Param("JumpLoadWeight"), 0.2f);
    net->Consume();
    // Without this the action kind would still ask for a jump while the frames below walk through
    // the phases.
    chr.status.actionKind = 0;

    // Each frame: the states the network shows, then the phase and slots 12-15 after the update.
    struct Frame {
        // Phase 1 is the takeoff, 2 the first update that sees the loop, 3 the later loop updates,
        // 4 the jump state with neither loop nor takeoff, and 0 no jump state at all. Slot 12
        // stands for the whole jump, and slots 13 to 15 mark phases 1 to 3 in turn.
        bool jumpState, loop, takeoff;
        zk_int32 phase;
        zk_uint8 slots[4];
    };
    // The order of the rows matters, since the phase depends on the frame before. Rows three and
    // four show the same network states, yet the first gives phase 2 with slot 14 set and the
    // second gives phase 3 with slot 15 set.
    const Frame frames[] = {
        {true, false, true, 1, {2 | 4, 2, 0, 0}},  {true, false, true, 1, {2 | 4, 2, 0, 0}},
        {true, true, false, 2, {2 | 4, 0, 2, 0}},  {true, true, false, 3, {2 | 4, 0, 0, 2}},
        {true, true, false, 3, {2 | 4, 0, 0, 2}},  {true, false, false, 4, {2 | 4, 0, 0, 0}},
        {true, false, false, 4, {2 | 4, 0, 0, 0}}, {false, false, false, 0, {0, 0, 0, 0}},
    };
    int step = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(step++);
        net->SetActive("StateMachine_Main|SM_Jump", f.jumpState);
        net->SetActive("StateMachine_Main|SM_Jump|BT_JumpLoop", f.loop);
        net->SetActive("StateMachine_Main|SM_Jump|BT_JumpTakeoff", f.takeoff);
        jump.Update(0.1f);
        EXPECT_EQ(jump.GetPhase(), f.phase);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(chr.motion.nodeStates[12 + slot], f.slots[slot]) << slot;
    }
    // A jump attack asked for in the air is sent and its byte cleared; on the ground it waits.
    chr.action.jumpAttack.requestByte = 1;
    // The last frame left every jump state inactive, so the request byte is held back here and
    // still stands for the update after the next line.
    jump.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty());
    // The standing jump has a state machine of its own, and being in it counts as being in the air
    // just as SM_Jump does.
    net->SetActive("StateMachine_Main|SM_StandJump", true);
    jump.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"JumpAttack"});
    EXPECT_EQ(chr.action.jumpAttack.requestByte, 0);
    // A new jump is asked only in phase 0.
    chr.status.actionKind = 4;
    // SM_StandJump is still active, so the phase is not 0. The jump attack was not consumed and is
    // still pending, which is why the check asks for one name instead of an empty list.
    jump.Update(0.1f);
    EXPECT_FALSE(net->IsPending("Jump"));
}

class LocomotionWithoutJumpStatesTest : public MotionSubTest {
protected:
    // The first option switched off leaves the jump states out of the network.
    LocomotionWithoutJumpStatesTest() : MotionSubTest(NetworkOptions{false, true}) {}
};

// Bind still succeeds without the states; IsUsable is what tells the two networks apart. An
// unusable member must leave the requests, the jump kind and the node slots alone.
TEST_F(LocomotionWithoutJumpStatesTest, TheJumpMemberIsInert) {
    ChrJumpMotionCtrl jump(world.heap());
    ASSERT_TRUE(jump.Bind(&chr, motion.get()));
    EXPECT_FALSE(jump.IsUsable());
    chr.status.actionKind = 4;
    // A value that the phases above never write, so any write to the slot, even a clearing one,
    // would show.
    chr.motion.nodeStates[12] = 9;
    for (int frame = 0; frame < 3; ++frame) jump.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty());
    EXPECT_EQ(chr.status.jumpKind, 0);
    EXPECT_EQ(chr.motion.nodeStates[12], 9);
}

TEST_F(LocomotionTest, LadderSpeedsStatesAndRequestsWhileTheActionControlHasALadder) {
    // Must be set before Bind, which writes the starting value of IsLadder itself, before any
    // Update.
    chr.status.startUpType = 17;
    ChrLadderMotionCtrl ladder(world.heap());
    ASSERT_TRUE(ladder.Bind(&chr, motion.get()));
    EXPECT_EQ(net->Param("IsLadder"), 1.0f);  // started on a ladder
    chr.UseRows();
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kLadderMoveSpeed.offset, 1.0f);
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kLadderDashSpeed.offset, 2.0f);
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kLadderSlideSpeed.offset, 4.0f);
    // A reduction of 0.25 leaves a factor of 0.75 on the ladder speeds, which is where the load
    // weights below come from.
    chr.calculator.loadReductions[ChrLadderMotionCtrl::kCurveLadderLoad] = 0.25f;
    chr.action.ladder.SetState(3);
    ChrLadderCtrlTestAccess::SetDashHeld(chr.action.ladder, true);
    struct Case {
        zk_int32 movement, action;
        float loadWeight, move;
    };
    // Dashing: up at the dash speed, down at the fall speed, another action leaves the weight.
    for (const Case& c : {Case{0, 12, 0.75f, 1.0f}, Case{4, 12, 1.5f, 1.0f}, Case{4, 13, 3.0f, -1.0f},
                          Case{4, 0, 3.0f, 0.0f}}) {
        chr.status.movementKind = c.movement;
        chr.status.actionKind = c.action;
        ladder.Update(0.1f);
        EXPECT_FLOAT_EQ(net->Param("LadderLoadWeight"), c.loadWeight);
        EXPECT_EQ(net->Param("LadderMove"), c.move);
    }
    // While climbing, IsLadder carries the state number of the ladder control, here the 3 set
    // above, and not a plain yes or no.
    EXPECT_EQ(net->Param("IsLadder"), 3.0f);
    EXPECT_EQ(net->Param("LadderDash"), 1.0f);
    EXPECT_EQ(net->Param("LadderMoveDownSpeed"), 1.0f);
    EXPECT_EQ(net->Param("LadderFallSpeed"), 4.0f);
    // The start with its type, the end at the bottom; the bits stay for their owner.
    chr.status.SetStatusFlag(ChrStatusFlag::LadderStart, true);
    chr.status.SetStatusFlag(ChrStatusFlag::LadderEnd, true);
    chr.status.ladderStart = 0;
    chr.status.ladderEnd = 1;
    ladder.Update(0.1f);
    EXPECT_EQ(net->Param("LadderStartType"), 1.0f);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(net->Pending(), (Names{"LadderStart", "LadderDownEnd"}));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::LadderStart));
    net->Consume();
    // Without a ladder control nothing is written.
    chr.action.DropLadder();
    // The state changes to 5 after the control is dropped, so an IsLadder still at 3 proves that
    // the update wrote nothing.
    chr.action.ladder.SetState(5);
    ladder.Update(0.1f);
    EXPECT_EQ(net->Param("IsLadder"), 3.0f);
    EXPECT_TRUE(net->Pending().empty());
}

TEST_F(LocomotionTest, TheRopeMemberRunsOnlyWithARopeControl) {
    ChrRopeMotionCtrl rope(world.heap());
    ASSERT_TRUE(rope.Bind(&chr, motion.get()));
    // Every input is in place before the first update, so the missing rope control is the one
    // thing that holds the request back.
    chr.status.ropeMove = -2;
    chr.status.actionKind = 17;
    chr.status.SetStatusFlag(ChrStatusFlag::Rope, true);
    rope.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty());
    chr.action.hasRope = true;
    // The flag is not raised again between the frames: the rope request repeats while it stands,
    // unlike the jump attack, whose byte is cleared on sending.
    for (int frame = 0; frame < 2; ++frame) {
        rope.Update(0.1f);
        EXPECT_EQ(net->Pending(), Names{"Rope"});
        net->Consume();
    }
    EXPECT_EQ(net->Param("RopeMove"), -2.0f);
    EXPECT_EQ(net->Param("IsRope"), 1.0f);
}

TEST_F(LocomotionTest, BankingAndSideWalkFollowTheTurnRateByControlMode) {
    ChrWalkMotionCtrl walk(world.heap());
    ASSERT_TRUE(walk.Bind(&chr, motion.get()));
    struct Case {
        zk_uint8 mode;
        float rate, banking, bankingSpeed, sideWalk, radio;
    };
    const float fullTurn = 6.2831855f;
    // Mode 0 limits banking to one full turn and puts the excess into the speed: 10 rad/s gives
    // 360 degrees at 10 / 6.283 = 1.59, and the speed stays positive for a left or right turn.
    // Mode 1 sends the rate to the side walk instead, unlimited, as about 573 degrees. A rate of
    // 0.0005 counts as no turn in modes 0 and 1, while mode 2 still banks by it but does not
    // report radio control.
    const Case cases[] = {
        {0, 10.0f, 360.0f, 10.0f / fullTurn, 0.0f, 0.0f},
        {0, -10.0f, -360.0f, 10.0f / fullTurn, 0.0f, 0.0f},
        {0, 0.0005f, 0.0f, 1.0f, 0.0f, 0.0f},
        {1, 10.0f, 0.0f, 1.0f, 10.0f * 57.29578f, 0.0f},
        {1, 0.0005f, 0.0f, 1.0f, 0.0f, 0.0f},
        {2, 0.0005f, 0.0005f * 57.29578f, 1.0f, 0.0f, 0.0f},
        {2, 0.5f, 0.5f * 57.29578f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.rate);
        chr.status.controlModeByte = c.mode;
        chr.action.turnRate = c.rate;
        walk.Update(0.1f);
        EXPECT_FLOAT_EQ(net->Param("Banking"), c.banking);
        EXPECT_FLOAT_EQ(net->Param("Banking_Speed"), c.bankingSpeed);
        EXPECT_FLOAT_EQ(net->Param("SideWalkRotation"), c.sideWalk);
        EXPECT_EQ(net->Param("RadioControlMode"), c.radio);
        // Turning moves a radio-controlled character even without speed.
        EXPECT_EQ(net->Param("IsMoving"), c.radio);
    }
}

TEST_F(LocomotionTest, SpeedsByModeAndTheVelocityHandedBack) {
    ChrWalkMotionCtrl walk(world.heap());
    ASSERT_TRUE(walk.Bind(&chr, motion.get()));
    // Facing -X with its right along +Z: a velocity along +Z lies a quarter turn to the right,
    // and in the character's space it is all sideways.
    Matrix44 world = Matrix44::Identity();
    // Row 0 is the right axis and row 2 the facing. The local matrix hides the fixture's world
    // from here on, so anything that needs its heap has to be built above.
    world.row[0] = {0.0f, 0.0f, 1.0f, 0.0f};
    world.row[2] = {-1.0f, 0.0f, 0.0f, 0.0f};
    chr.SetWorldMatrix(world);
    chr.action.moveVelocity = {0.0f, 5.0f, 2.0f, 0.0f};  // y is ignored
    chr.status.controlModeByte = 0;
    walk.Update(0.1f);
    // The length of the horizontal part alone: with the y of 5 it would be about 5.39 instead of
    // 2.
    EXPECT_FLOAT_EQ(net->Param("FB_Speed"), 2.0f);
    EXPECT_EQ(net->Param("LR_Speed"), 0.0f);
    EXPECT_EQ(net->Param("IsMoving"), 1.0f);
    EXPECT_NEAR(net->Param("FrontDirection"), 90.0f, 1e-3f);
    // Each update hands one velocity to the action control, so the index below counts updates.
    // Mode 0 hands it over in world space with y cleared.
    ASSERT_EQ(chr.action.movesHanded.size(), 1u);
    EXPECT_EQ(chr.action.movesHanded[0].z, 2.0f);
    EXPECT_EQ(chr.action.movesHanded[0].y, 0.0f);
    chr.status.controlModeByte = 1;
    walk.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("LR_Speed"), 2.0f);
    // Projected on the right axis, (0, 0, 2) gives x = 2, and on the facing it gives z = 0.
    EXPECT_FLOAT_EQ(chr.action.movesHanded[1].x, 2.0f);  // in the character's space
    EXPECT_NEAR(chr.action.movesHanded[1].z, 0.0f, 1e-6f);
    EXPECT_EQ(net->Param("IsSideWalk"), 1.0f);
    chr.status.controlModeByte = 2;
    walk.Update(0.1f);
    // In mode 2 the forward speed is 0 although the velocity is unchanged, and the character still
    // counts as moving.
    EXPECT_EQ(net->Param("FB_Speed"), 0.0f);
    EXPECT_EQ(net->Param("IsMoving"), 1.0f);
    EXPECT_EQ(net->Param("IsSideWalk"), 0.0f);
    chr.status.SetStatusFlag(ChrStatusFlag::BattleWalk, true);
    chr.lockOn.lockedTarget = &chr.ownTarget;
    chr.status.furtherFactors[6] = 0.3f;
    walk.Update(0.1f);
    EXPECT_EQ(net->Param("IsBattleWalk"), 1.0f);
    EXPECT_EQ(net->Param("IsSideWalk"), 1.0f);
    EXPECT_EQ(net->Param("IsLockOn"), 1.0f);
    EXPECT_FLOAT_EQ(net->Param("DashBlendWeight"), 0.3f);
}

TEST_F(LocomotionTest, APositionFixWalksSidewaysTowardsItsTargetAndKeepsTheMovingFlag) {
    ChrWalkMotionCtrl walk(world.heap());
    ASSERT_TRUE(walk.Bind(&chr, motion.get()));
    // A fix towards a spot 3 m to the left, facing 0.5 rad to the right: without turn tuning its
    // first step turns the whole remaining yaw.
    ChrPositionFixCtrl& fix = chr.action.positionFix;
    ASSERT_TRUE(fix.Initialize(&chr));
    // The second vector is a direction, not a point: (sin 0.5, 0, cos 0.5) is a yaw of 0.5 rad
    // from the identity facing along +Z.
    fix.Start({-3.0f, 0.0f, 0.0f, 1.0f}, {std::sin(0.5f), 0.0f, std::cos(0.5f), 0.0f});
    // The fix must have taken a step before the walk member looks at it, since that step sets both
    // the moving state and the turn angle that the walk reads.
    fix.Update(0.1f);
    ASSERT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateMoving);
    ASSERT_NEAR(fix.GetTurnAngleRadians(), 0.5f, 1e-5f);
    // This mode asks for a turn, as the last lines show, so an empty pending list during the fix
    // means that the fix held it back.
    chr.status.movementMode = 2;
    chr.action.turnRate = 1.0f;
    chr.status.controlModeByte = 2;  // turning, no speed
    walk.Update(0.1f);
    // There is no velocity here; during a fix a small fixed speed is written in place of the 0
    // that mode 2 gives otherwise.
    EXPECT_FLOAT_EQ(net->Param("FB_Speed"), 0.01f);
    EXPECT_EQ(net->Param("IsSideWalk"), 1.0f);
    EXPECT_EQ(net->Param("IsBattleWalk"), 0.0f);
    EXPECT_NEAR(net->Param("SideWalkRotation"), 0.5f * 57.29578f, 1e-3f);
    // The target at x = -3 lies a quarter turn to the left, and left is negative, matching the +90
    // for the right in the test above.
    EXPECT_NEAR(net->Param("FrontDirection"), -90.0f, 1e-3f);
    EXPECT_EQ(net->Param("IsMoving"), 1.0f);
    EXPECT_TRUE(net->Pending().empty());  // no turn request during the fix
    // The inputs stay as they were, so the turn that now goes out was held back by the fix alone.
    fix.Stop();
    walk.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"Turn"});
}

TEST_F(LocomotionTest, TheSlopeAngleIsTheVelocitysClimbOverFortyFiveDegrees) {
    const float rad60 = 1.0471976f;
    // A climb of 60 degrees over 45 is 1.33 and is limited to 1; the same angle downwards is
    // limited to -1.
    EXPECT_FLOAT_EQ(ChrWalkMotionCtrl::GetSlopeAngle({std::cos(rad60), std::sin(rad60), 0.0f, 0.0f}), 1.0f);
    EXPECT_FLOAT_EQ(ChrWalkMotionCtrl::GetSlopeAngle({0.0f, -std::sin(rad60), std::cos(rad60), 0.0f}), -1.0f);
    // Inside the limits the result is a plain ratio: atan(0.5) is 0.4636 rad, and over 0.7854 that
    // gives about 0.59.
    EXPECT_FLOAT_EQ(ChrWalkMotionCtrl::GetSlopeAngle({0.0f, 0.5f, 1.0f, 0.0f}),
                    std::atan(0.5f) / 0.78539818f);
    // With no horizontal part there is no slope to speak of, so a straight drop gives 0 and not
    // -1, and so does standing still.
    EXPECT_EQ(ChrWalkMotionCtrl::GetSlopeAngle({0.0f, -3.0f, 0.0f, 0.0f}), 0.0f);
    EXPECT_EQ(ChrWalkMotionCtrl::GetSlopeAngle({0.0f, 0.0f, 0.0f, 0.0f}), 0.0f);
    ChrWalkMotionCtrl walk(world.heap());
    ASSERT_TRUE(walk.Bind(&chr, motion.get()));
    // Equal parts of climb and advance make exactly 45 degrees, so the parameter reads 1. The
    // pitch is separate: it comes from the ground, 0.1 rad turned into 5.73 degrees.
    ChrPhysicalProxyTestAccess::SetMeasuredVelocity(chr.proxy, {0.0f, 1.0f, 1.0f, 0.0f});
    chr.attributes.groundPitch = 0.1f;
    walk.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("SlopeAngle"), 1.0f);
    EXPECT_FLOAT_EQ(net->Param("SlopePitch"), 5.729578f);
    EXPECT_EQ(net->Param("SlopeWeight"), 1.0f);
}

TEST_F(LocomotionTest, NodeSummariesAndTheIdleAndQuickStopRequests) {
    ChrWalkMotionCtrl walk(world.heap());
    ASSERT_TRUE(walk.Bind(&chr, motion.get()));
    net->SetActive("StateMachine_Main|BlendTree_BasicMove", true);
    net->SetActive("StateMachine_Main|BlendTree_BasicMove|StateMachine_MainNetwork|BlendTree_IdleTurn", true);
    chr.status.movementKind = 1;  // from the last state 3
    chr.status.SetStatusFlag(ChrStatusFlag::QuickStop, true);
    walk.Update(0.1f);
    // Idle is asked because the action state changed from 3 to 1, and the quick stop because of
    // its flag; both can go out in one update.
    EXPECT_EQ(net->Pending(), (Names{"Idle", "QuickStop"}));
    // Points into the live status record, so the checks below read what the last update wrote.
    const zk_uint8* summaries = chr.status.nodeSummaryBytes;
    EXPECT_EQ(summaries[ChrStatusRecord::kSummaryBasicMoveSettled], 1);
    EXPECT_EQ(summaries[ChrStatusRecord::kSummaryBasicMove], 1);
    EXPECT_EQ(summaries[ChrStatusRecord::kSummaryTurning], 1);
    // The idle turn is active and counts as turning, which is not a settled idle.
    EXPECT_EQ(summaries[ChrStatusRecord::kSummaryIdleSettled], 0);
    net->Consume();
    // Idle after the attack state is not asked; a turn while attacking is an attack turn.
    chr.status.SetStatusFlag(ChrStatusFlag::QuickStop, false);
    // One update with state 6 is needed so that it becomes the last state; the change to 1 is then
    // judged from there. Nothing is consumed in between, so the final check covers both updates.
    chr.status.movementKind = 6;
    walk.Update(0.1f);
    chr.status.movementKind = 1;
    chr.status.movementMode = 3;
    // With the attack slot set, the same kind of turn request goes out under the attack turn's
    // name.
    chr.motion.nodeStates[kNodeSlotAttack] = 2;
    walk.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"AttackTurn"});
    EXPECT_EQ(walk.GetLastActionState(), 1);
}

TEST_F(LocomotionTest, LookAtAimAndTheHipsAdjustmentsOfThePartialIk) {
    ChrPartialIkMotionCtrl ik(world.heap());
    ASSERT_TRUE(ik.Bind(&chr, motion.get()));
    // An unset look target starts where the network looks.
    chr.action.hasLookTarget = true;
    // Written straight into the network, before the first update, as the place the unset target
    // has to be read from.
    motion->SetVectorParam(net->Node("ControlParameters|LookAtTarget"), {1.0f, 2.0f, 3.0f, 1.0f});
    ik.Update(0.1f);
    const Vector4 start = chr.action.lookTarget.point;
    // The network's axes differ from the game's: network (x, y, z) is read as (-x, z, -y), so (1,
    // 2, 3) becomes (-1, 3, -2).
    EXPECT_FLOAT_EQ(start.x, -1.0f);
    EXPECT_FLOAT_EQ(start.y, 3.0f);
    EXPECT_FLOAT_EQ(start.z, -2.0f);
    EXPECT_EQ(net->Param("LookAtWeight"), 0.0f);
    chr.lockOn.lockedTarget = &chr.ownTarget;
    chr.action.lookTarget.point = {4.0f, 1.0f, 0.0f, 1.0f};
    ik.Update(0.1f);
    EXPECT_EQ(net->Param("LookAtWeight"), 1.0f);
    // The same change of axes the other way: the game's (4, 1, 0) gives network x = -4 and z = 1.
    EXPECT_FLOAT_EQ(net->VectorParam("AimTarget").x, -4.0f);
    EXPECT_FLOAT_EQ(net->VectorParam("LookAtTarget").z, 1.0f);

    chr.motion.attackActiveWord = 1;
    chr.status.hipsYaw = 0.5f;
    chr.attributes.hipsAngle = 0.25f;
    ik.Update(0.1f);
    // The yaw is negated and turned into degrees: 0.5 rad becomes -28.65.
    EXPECT_FLOAT_EQ(net->VectorParam("AtkAdjustHipsRotation").x, -0.5f * 57.29578f);
    EXPECT_EQ(net->Param("AtkAdustBlendWeight"), 1.0f);
    EXPECT_EQ(net->Param("GuardAimBlendWeight"), 0.0f);
    // The three counters are raised together, so the checks below show their joint result: the
    // attack adjustment switches to the hips angle of 0.25 rad, 14.32 degrees in x and w with its
    // sign kept, and the yaw of -28.65 moves to the item-use adjustment.
    chr.status.requestCounters[43] = 1;
    chr.status.requestCounters[20] = 1;
    chr.status.requestCounters[97] = 1;
    ik.Update(0.1f);
    const Vector4 hips = net->VectorParam("AtkAdjustHipsRotation");
    EXPECT_FLOAT_EQ(hips.x, 0.25f * 57.29578f);
    EXPECT_FLOAT_EQ(hips.w, 0.25f * 57.29578f);
    EXPECT_FLOAT_EQ(net->VectorParam("ItemUseAdjustHipsRotation").x, -0.5f * 57.29578f);
    EXPECT_EQ(net->Param("ItemUseAdustBlendWeight"), 1.0f);
}

TEST_F(LocomotionTest, TheTwoHandIkHoldsInMovingStatesUnlessBlocked) {
    ChrPartialIkMotionCtrl ik(world.heap());
    ASSERT_TRUE(ik.Bind(&chr, motion.get()));
    chr.equipment.SetHoldStyle(3);
    chr.status.twoHandIkTarget = {0.0f, 1.0f, 2.0f, 0.0f};
    ik.Update(0.1f);
    EXPECT_EQ(net->Param("TwoHandIKBlendWeight"), 0.0f);  // not in a moving state
    // The target is written even while the weight is 0. Its z of 2 arrives as y = 2 with the sign
    // kept, unlike the look-at point, where z and the network's y have opposite signs.
    EXPECT_EQ(net->VectorParam("TwoHandIKTarget").y, 2.0f);
    // From here on the inputs pile up on purpose: each step adds one block or lifts one, and the
    // earlier ones stay set unless a line clears them.
    chr.motion.nodeStates[kNodeSlotBasicMovement] = 2;
    EXPECT_TRUE(ik.IsTwoHandIkActive());
    chr.motion.wordsA[1] = 1;  // an action in progress needs the attack state
    EXPECT_FALSE(ik.IsTwoHandIkActive());
    chr.motion.nodeStates[kNodeSlotAttack] = 2;
    EXPECT_TRUE(ik.IsTwoHandIkActive());
    chr.motion.wordsC[1] = 1;  // the second block, lifted by a guard
    EXPECT_FALSE(ik.IsTwoHandIkActive());
    chr.motion.wordsC[2] = 1;
    // Set together with the word above, the guard side lifts the block made by wordsC[1], which is
    // still 1.
    chr.status.guardSide = 1;
    EXPECT_TRUE(ik.IsTwoHandIkActive());
    // This block is not lifted by the guard, which is still up.
    chr.motion.wordsC[0] = 1;
    EXPECT_FALSE(ik.IsTwoHandIkActive());
    chr.motion.wordsC[0] = 0;
    // Hit back allows any state; a one-handed stance never.
    chr.motion.nodeStates[kNodeSlotBasicMovement] = 0;
    chr.motion.nodeStates[kNodeSlotAttack] = 0;
    // The action word is still set and the attack slot is now clear, which blocked the hold
    // earlier, so the hit-back slot alone is what allows it here.
    chr.motion.nodeStates[kNodeSlotHitBack] = 2;
    EXPECT_TRUE(ik.IsTwoHandIkActive());
    ik.Update(0.1f);
    EXPECT_EQ(net->Param("TwoHandIKBlendWeight"), 1.0f);
    // The hold style is still 3, but a hand that cannot be used ends the hold whatever the states
    // say.
    chr.equipment.handUsable[0] = false;
    EXPECT_FALSE(ik.IsTwoHandIkActive());
}

TEST_F(LocomotionTest, PassiveStartUpValuesAndTheInitCategoryRelease) {
    // Both values have to be in the record before Bind, which writes them to the network without
    // waiting for an update.
    chr.status.startUpType = 4;
    chr.status.startUpKind = 2;
    ChrPassiveActionMotionCtrl passive;
    ASSERT_TRUE(passive.Bind(&chr, motion.get()));
    EXPECT_EQ(net->Param("StartupType"), 4.0f);
    EXPECT_EQ(net->Param("InitCategory"), 2.0f);
    EXPECT_EQ(net->Param("IsSubAction"), 1.0f);
    // The category stands while the first state is settled.
    chr.motion.nodeStates[kNodeSlotBasicMovement] = 2;
    // The slot holds 2 without the 8, so the start is not over and the category must not drop yet.
    passive.Update(0.1f);
    EXPECT_TRUE(passive.IsInitialising());
    EXPECT_EQ(net->Param("InitCategory"), 2.0f);
    // Adding the 8 ends the start: the member stops initialising and the category falls to 0 in
    // the same update.
    chr.motion.nodeStates[kNodeSlotBasicMovement] = 2 | 8;
    passive.Update(0.1f);
    EXPECT_FALSE(passive.IsInitialising());
    EXPECT_EQ(net->Param("InitCategory"), 0.0f);
    chr.status.startUpType = 6;
    chr.status.SetStatusFlag(ChrStatusFlag::SubAction, true);
    chr.status.SetStatusFlag(ChrStatusFlag::Default, true);
    // The start-up type is still followed after the start is over, while both flags are used up:
    // SubAction turns IsSubAction to 0, Default sends its request, and each is cleared.
    passive.Update(0.1f);
    EXPECT_EQ(net->Param("StartupType"), 6.0f);
    EXPECT_EQ(net->Param("IsSubAction"), 0.0f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::SubAction));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Default));
    EXPECT_EQ(net->Pending(), Names{"Default"});
}

TEST_F(LocomotionTest, PassiveFallLandingMoveHitsAndDeath) {
    ChrPassiveActionMotionCtrl passive;
    ASSERT_TRUE(passive.Bind(&chr, motion.get()));
    chr.UseRows();
    // Two pairs of thresholds, so that one fall can pass the ordinary height of 3 and miss the 10
    // of landing type 4.
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kLandingHeight.offset, 3.0f);
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kLandingSpeed.offset, 1.0f);
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kLandingHeightType4.offset, 10.0f);
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kLandingSpeedType4.offset, 1.0f);
    chr.status.SetStatusFlag(ChrStatusFlag::Falling, true);
    passive.Update(0.1f);
    EXPECT_EQ(net->Param("IsFall"), 1.0f);
    EXPECT_EQ(net->Param("IsLanding"), 1.0f);
    // A damage in the air keeps the fall off.
    chr.motion.nodeStates[kNodeSlotDamage] = 2;
    // The falling flag is still raised, so the zeros below come from the damage slot, this counter
    // and the missing ground taken together.
    chr.status.requestCounters[83] = 1;
    ChrPhysicalProxyTestAccess::SetGroundFound(chr.proxy, false);
    passive.Update(0.1f);
    EXPECT_EQ(net->Param("IsFall"), 0.0f);
    EXPECT_EQ(net->Param("IsLanding"), 0.0f);

    chr.action.hasFall = true;
    chr.action.fall.landingPending = 1;
    // Heights are negative for a drop, and 4 down passes the threshold of 3. Under landing type 4
    // the same fall is short of 10 and the category goes back to 0.
    chr.action.fall.fallHeight = -4.0f;
    ChrPhysicalProxyTestAccess::SetMeasuredVelocity(chr.proxy, {0.6f, -9.0f, 0.8f, 0.0f});
    passive.Update(0.1f);
    EXPECT_EQ(net->Param("LandingCategory"), 1.0f);
    chr.status.landingType = 4;  // the higher threshold
    passive.Update(0.1f);
    EXPECT_EQ(net->Param("LandingCategory"), 0.0f);

    chr.action.hasMoveHit = true;
    // The kind decides where the value goes: kind 4 sends it to the move-hit weight and kind 1 to
    // the landing rate, with the other parameter put to 0 each time, so no old value is left
    // behind.
    chr.action.moveHit = {4, 0.7f};
    passive.Update(0.1f);
    EXPECT_EQ(net->Param("LandingRate"), 0.0f);
    EXPECT_FLOAT_EQ(net->Param("MoveHit_Weight"), 0.7f);
    chr.action.moveHit = {1, 0.4f};
    passive.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("LandingRate"), 0.4f);
    EXPECT_EQ(net->Param("MoveHit_Weight"), 0.0f);

    // A death: "Die" on the first, the values on every frame of it.
    chr.action.death.state = ChrDeadActionCtrl::kStateDead;
    // Dead now and dying before is what marks the first frame of a death.
    chr.action.death.previousState = ChrDeadActionCtrl::kStateDying;
    chr.action.death.deathMotion = 60;
    chr.action.death.angle = -1.5707964f;
    chr.action.death.kindByte = 2;
    passive.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"Die"});
    EXPECT_EQ(net->Param("DieCategory"), 60.0f);
    // The angle is turned from radians into degrees with its sign kept, so minus a quarter turn
    // gives -90.
    EXPECT_FLOAT_EQ(net->Param("DieDirection"), -90.0f);
    EXPECT_EQ(net->Param("DieHitCategory"), 2.0f);
    net->Consume();
    chr.action.death.secondDeath = 1;
    passive.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty());
    // The weapon hand rests while starting up, attacking or in a ragdoll event.
    EXPECT_EQ(net->Param("WepHandWeight"), 1.0f);
    chr.status.requestCounters[85] = 1;
    passive.Update(0.1f);
    EXPECT_EQ(net->Param("WepHandWeight"), 0.0f);
}

}  // namespace ChrLocomotionMotionCtrlsTest
