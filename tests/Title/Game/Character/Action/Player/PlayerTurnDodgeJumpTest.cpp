// The player's turn control (kind and threshold choice, the quarter-turn flick within 0.1 s, what
// keeps a turn from being asked), dodge control (weight kind with the override, direction
// scaling, cost and rate) and jump control (the pad's vector captured on a request), on a player
// character in a game whose player common row the test installs.
#include <gtest/gtest.h>

#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/Character/PlayerLocomotionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Player/PlayerDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerTurnCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"

namespace PlayerTurnDodgeJumpTest {

using PlayerLocomotionTestCharacter::LocomotionPlayer;
using PlayerLocomotionTestCharacter::StateMovement;
using ZKTest::ChrParamRow;

// A quarter turn in radians, the float nearest to half of pi. It serves as a threshold that the
// angle between two of the directions below meets exactly.
constexpr zk_float32 kQuarter = 1.5707964f;
// Unit directions in the ground plane, with y as the vertical. The test player faces along +z, so
// kAhead is no turn, kRight a quarter and kBehind a half.
const Vector4 kAhead = {0.0f, 0.0f, 1.0f, 0.0f};
const Vector4 kRight = {1.0f, 0.0f, 0.0f, 0.0f};
const Vector4 kBehind = {0.0f, 0.0f, -1.0f, 0.0f};

// The player's common row's turn set: normal and move-state-15 thresholds and fast-turn rates.
struct TurnRow {
    // The thresholds are angles in radians: slow, fast and status belong to turn kinds 1, 2 and 3.
    // By default a half turn, about 3.14, passes them all, and a quarter turn, about 1.57, passes
    // only fast and status.
    zk_float32 slow = 2.0f;
    zk_float32 fast = 1.0f;
    zk_float32 status = 0.5f;
    // Percent of the reference speed above which a turn counts as fast.
    zk_float32 rate = 50.0f;
    // At 3.0 a half turn still passes this set but a quarter turn does not.
    zk_float32 lockSlow = 3.0f;
    zk_float32 lockFast = 3.0f;
    zk_float32 lockStatus = 3.0f;
    zk_float32 lockRate = 50.0f;
};

class PlayerLocomotionTest : public PlayerLocomotionTestCharacter::LocomotionGameTest {
protected:
    void SetUp() override {
        LocomotionGameTest::SetUp();
        // Reference speed 4: above 2 a turn is fast at a rate of 50 percent.
        player->move.F32(32, 4.0f);
        InstallTurnRow(TurnRow());
        turn.SetMovementCtrl(&movement);
        ASSERT_TRUE(turn.Initialize(player.get()));
    }
    void TearDown() override {
        // Lets go of the player before the base fixture tears down. One test has already finalized
        // the control by then, so Finalize has to accept an unbound control.
        turn.Finalize();
        LocomotionGameTest::TearDown();
    }
    // Writes two runs of four consecutive floats, the normal set from 0x24 and the state-15 set
    // from 0x34. A row installed later takes effect on a control that is already initialized, so
    // tests can swap thresholds midway.
    void InstallTurnRow(const TurnRow& t) {
        ChrParamRow row(0, ZKTest::kPlayerCommonRowSize);
        row.F32(0x24, t.slow).F32(0x28, t.fast).F32(0x2C, t.status).F32(0x30, t.rate);
        row.F32(0x34, t.lockSlow).F32(0x38, t.lockFast).F32(0x3C, t.lockStatus).F32(0x40, t.lockRate);
        InstallRow(ChrParamSlot::PlayerCommonParam, row);
    }
    // One frame with the stick as given; the turn request it left.
    zk_int32 Frame(const Vector4& stick, zk_float32 dt = 1.0f / 60.0f) {
        player->SetStick(stick);
        turn.Update(dt);
        return player->status.turnRequestWord;
    }

    StateMovement movement;
    PlayerTurnCtrl turn;
};

// ---- Binding

TEST_F(PlayerLocomotionTest, OnlyAPlayerCharacterBindsAndOnlyOnce) {
    // Has the input side of a character but is not a player, so all three controls must refuse it.
    ChrInputTestSupport::InputCharacter enemy(14);
    PlayerTurnCtrl otherTurn;
    PlayerDodgeCtrl dodge;
    PlayerJumpCtrl jump;
    EXPECT_FALSE(otherTurn.Initialize(&enemy));
    EXPECT_FALSE(dodge.Initialize(&enemy));
    EXPECT_FALSE(jump.Initialize(&enemy));
    EXPECT_FALSE(otherTurn.Initialize(nullptr) || dodge.Initialize(nullptr) || jump.Initialize(nullptr));
    // A refused Initialize leaves nothing bound behind.
    EXPECT_FALSE(otherTurn.IsInitialized());
    EXPECT_EQ(dodge.GetCharacter(), nullptr);
    EXPECT_EQ(jump.GetOwner(), nullptr);

    // SetUp has bound this control already. A second Initialize is refused even for the same
    // character, and only Finalize makes it possible again, as the last line shows.
    EXPECT_FALSE(turn.Initialize(player.get())) << "already bound";
    ASSERT_TRUE(dodge.Initialize(player.get()) && jump.Initialize(player.get()));
    EXPECT_EQ(dodge.GetPlayer(), player.get());
    EXPECT_EQ(jump.GetPlayer(), player.get());
    turn.Finalize();
    dodge.Finalize();
    jump.Finalize();
    EXPECT_TRUE(turn.GetPlayer() == nullptr && !turn.IsInitialized());
    EXPECT_TRUE(dodge.GetPlayer() == nullptr && dodge.GetCharacter() == nullptr);
    EXPECT_TRUE(jump.GetPlayer() == nullptr && jump.GetOwner() == nullptr);
    EXPECT_TRUE(turn.Initialize(player.get()));
}

// ---- Turn

TEST_F(PlayerLocomotionTest, TheKindFollowsSpeedAndStatusAndATurnIsAskedFromTheThresholdOn) {
    struct Case {
        const char* what;
        zk_int32 statusWord;
        zk_float32 speed;
        TurnRow row;
        zk_int32 kind;
    };
    // The stick is exactly a quarter turn off the facing, so these thresholds are met and not
    // exceeded. The turn is still asked for: the comparison is at or above.
    TurnRow atQuarter;
    atQuarter.slow = atQuarter.fast = atQuarter.status = kQuarter;
    TurnRow aboveQuarter;
    // Just above the quarter turn of about 1.571, so the same stick falls short.
    aboveQuarter.slow = aboveQuarter.fast = aboveQuarter.status = 1.6f;
    // With reference speed 4 and a rate of 50 the limit is 2.0: that speed itself is slow and 2.5
    // is fast. Status words 4 and 5 give kind 3 at speed 0 as well as at 9, so they go before the
    // speed.
    const Case cases[] = {
        {"slow at the speed limit", 0, 2.0f, atQuarter, 1},
        {"fast above it", 0, 2.5f, atQuarter, 2},
        {"status word 4", 4, 0.0f, atQuarter, 3},
        {"status word 5 while fast", 5, 9.0f, atQuarter, 3},
        {"below every threshold", 0, 2.5f, aboveQuarter, 0},
        {"below the status threshold", 4, 0.0f, aboveQuarter, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallTurnRow(c.row);
        player->status.movementKind = c.statusWord;
        player->action.velocity = {0.0f, 0.0f, c.speed, 0.0f};
        // A fresh control: no last direction to flick from.
        PlayerTurnCtrl fresh;
        fresh.SetMovementCtrl(&movement);
        ASSERT_TRUE(fresh.Initialize(player.get()));
        player->SetStick(kRight);  // a quarter turn from the facing
        fresh.Update(1.0f / 60.0f);
        EXPECT_EQ(player->status.turnRequestWord, c.kind);
        // A step of 0 leaves the flick window open, so the unmoved stick is compared with its own
        // last direction. That angle is 0, and the withdrawn request is not made again.
        fresh.Update(0.0f);
        EXPECT_EQ(player->status.turnRequestWord, 0) << "the next frame starts by withdrawing it";
    }
}

TEST_F(PlayerLocomotionTest, AQuarterTurnFlickWithinATenthOfASecondTurnsThenTheFacingCountsAgain) {
    // Thresholds above a half turn: only the flick rule can ask.
    TurnRow wide;
    // A half turn is about 3.14 and so stays below 3.2.
    wide.slow = wide.fast = wide.status = 3.2f;
    InstallTurnRow(wide);
    EXPECT_EQ(Frame(kAhead), 0);
    EXPECT_FLOAT_EQ(turn.GetReversalTimer(), PlayerTurnCtrl::kReversalWindow);
    // 0.05 s is inside the window, so the stick is measured against the last direction, kAhead.
    // The flick rule needs no row threshold and accepts exactly a quarter turn.
    EXPECT_EQ(Frame(kRight, 0.05f), 1) << "exactly a quarter from the last direction: not below";
    // The stick rests: the timer runs down to 0 and stays there, and nothing is asked.
    EXPECT_EQ(Frame({0.0f, 0.0f, 0.0f, 0.0f}, 0.06f), 0);
    // The first rest leaves 0.1 - 0.06 = 0.04 s; this one would go to -0.02 and is held at 0.
    EXPECT_EQ(Frame({0.0f, 0.0f, 0.0f, 0.0f}, 0.06f), 0);
    EXPECT_EQ(turn.GetReversalTimer(), 0.0f);
    EXPECT_EQ(Frame({0.0f, 0.0f, 0.0f, 0.0f}, 0.06f), 0);
    EXPECT_EQ(turn.GetReversalTimer(), 0.0f);
    // Against the facing again, with the row's thresholds: even a half turn asks nothing.
    EXPECT_EQ(Frame(kBehind), 0);
    // A flick a little short of the quarter turn asks nothing; the vertical part of the stick is
    // dropped.
    EXPECT_EQ(Frame({0.99f, 0.0f, -0.1f, 0.0f}), 0);
    // In the ground plane this is about 95 degrees from the previous stick, enough for a flick.
    // The 5.0 in y must not reach the stored direction, which the next check confirms.
    EXPECT_EQ(Frame({-0.2f, 5.0f, -1.0f, 0.0f}), 1);
    EXPECT_EQ(turn.GetLastInputDirection().y, 0.0f);
    // The frame the walk motion starts compares with the facing, not the last direction.
    player->status.walkMotionFlag = 1;
    EXPECT_EQ(Frame(kRight), 0);
}

TEST_F(PlayerLocomotionTest, EnteringMoveState15UsesItsOwnThresholdsUnlessBlocked) {
    TurnRow row;
    // The quarter turn of about 1.57 lies between the two sets, above 1.0 and below 3.0, so the
    // result tells which set was compared.
    row.slow = row.fast = row.status = 3.0f;
    row.lockSlow = row.lockFast = row.lockStatus = 1.0f;
    InstallTurnRow(row);
    movement.SetState(PlayerTurnCtrl::kMoveState15);
    EXPECT_EQ(Frame(kRight), 1) << "the state-15 thresholds on the frame it starts";
    // Staying in state 15 the normal set applies again.
    EXPECT_EQ(Frame({0.0f, 0.0f, 0.0f, 0.0f}, 0.2f), 0);
    EXPECT_EQ(Frame(kAhead), 0);
    // The long step closes the window that kAhead has just opened. With 1/60 s this would be a
    // quarter-turn flick and would ask.
    EXPECT_EQ(Frame(kRight, 0.2f), 0);
    // The blocker word keeps the state-15 set from being used.
    movement.SetState(0);
    // The control notices the entry by comparing frames. This frame in state 0 is needed for the
    // next SetState to count as entering again; its 0.2 s also closes the window.
    Frame({0.0f, 0.0f, 0.0f, 0.0f}, 0.2f);
    player->status.mode15BlockerWord = 1;
    movement.SetState(PlayerTurnCtrl::kMoveState15);
    // Same stick and same entry as the first step, which gave 1. Only the blocker word differs.
    EXPECT_EQ(Frame(kRight), 0);
}

TEST_F(PlayerLocomotionTest, WhatKeepsATurnFromBeingAsked) {
    InstallTurnRow(TurnRow());  // a half turn is past every normal threshold
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer. Each changes one default
        // character, so the first case, which changes nothing, proves that the turn would
        // otherwise be asked.
        void (*set)(LocomotionPlayer&, StateMovement&);
        zk_int32 kind;
    };
    const Case cases[] = {
        {"nothing", [](LocomotionPlayer&, StateMovement&) {}, 1},
        {"basic movement not active",
         [](LocomotionPlayer& p, StateMovement&) { p.motion.nodeStates[kNodeSlotBasicMovement] = 0; }, 0},
        {"first turn-block counter", [](LocomotionPlayer& p, StateMovement&) { p.status.turnBlockCounters[0] = 1; },
         0},
        {"second turn-block counter",
         [](LocomotionPlayer& p, StateMovement&) { p.status.turnBlockCounters[1] = 2; }, 0},
        {"strafe byte 2", [](LocomotionPlayer& p, StateMovement&) { p.status.strafeByte = 2; }, 0},
        {"strafe byte 1 outside state 15", [](LocomotionPlayer& p, StateMovement&) { p.status.strafeByte = 1; },
         0},
        {"strafe byte 1 in state 15",
         [](LocomotionPlayer& p, StateMovement& m) {
             // Byte 1 blocks outside state 15 but allows the turn inside it, unless there is a
             // lock target as in the next case. Byte 2 blocks in the state the cases start from.
             p.status.strafeByte = 1;
             m.SetState(PlayerTurnCtrl::kMoveState15);
             // Keeps the normal set in use on entry. The half turn passes its 2.0.
             p.status.mode15BlockerWord = 1;
         },
         1},
        {"strafe byte 1 in state 15 with a lock target",
         [](LocomotionPlayer& p, StateMovement& m) {
             p.status.strafeByte = 1;
             m.SetState(PlayerTurnCtrl::kMoveState15);
             // Points at a member of the same character, so the target lives as long as the lock
             // that refers to it.
             p.lock.target = &p.someTarget;
         },
         0},
        {"no manipulator", [](LocomotionPlayer& p, StateMovement&) { p.op.SetManipulator(nullptr); }, 0},
    };
    // The fixture's player is replaced in the loop, which destroys the one this control is bound
    // to.
    turn.Finalize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh character and control: no flick from an earlier case.
        player = std::make_unique<LocomotionPlayer>();
        // The movement control is shared by all cases, so a state 15 left by one would carry into
        // the next.
        movement.SetState(0);
        c.set(*player, movement);
        PlayerTurnCtrl fresh;
        fresh.SetMovementCtrl(&movement);
        ASSERT_TRUE(fresh.Initialize(player.get()));
        player->SetStick(kBehind);
        fresh.Update(1.0f / 60.0f);
        EXPECT_EQ(player->status.turnRequestWord, c.kind);
    }
}

TEST_F(PlayerLocomotionTest, ACharacterSteeredElsewhereTurnsOnlyOnItsRemoteBit) {
    player->op.SetLocallyDriven(false);
    // With the default row a half turn would be asked for if the stick were read.
    EXPECT_EQ(Frame(kBehind), 0) << "no direction is looked at";
    player->manipulator.SetBit3(PlayerTurnCtrl::kBitRemoteTurn, true);
    // The bit alone asks for the turn, with the stick at rest.
    EXPECT_EQ(Frame({0.0f, 0.0f, 0.0f, 0.0f}), 1);
}

// ---- Dodge

TEST_F(PlayerLocomotionTest, TheRollsKindFollowsItsBitsAndTheOverride) {
    PlayerDodgeCtrl dodge;
    ASSERT_TRUE(dodge.Initialize(player.get()));
    struct Case {
        bool heavy;   // bit 6
        bool medium;  // bit 8
        zk_uint8 mode;
        zk_int32 kind;
    };
    // The bits give kind 1, 2 for medium or 3 for heavy, and heavy wins when both are set. Mode 2
    // raises the kind by one but not past 3, mode 3 forces 3, and mode 7 changes nothing.
    const Case cases[] = {
        {false, false, 0, 1}, {false, true, 0, 2}, {true, true, 0, 3},  {false, false, 2, 2},
        {false, true, 2, 3},  {true, false, 2, 3}, {false, false, 3, 3}, {false, false, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heavy << c.medium << " mode " << static_cast<int>(c.mode));
        player->manipulator.SetBit1(ChrDodgeCtrl::kBitDodgeHeavy, c.heavy);
        player->manipulator.SetBit1(ChrDodgeCtrl::kBitDodgeMedium, c.medium);
        player->status.dodgeOverrideMode = c.mode;
        EXPECT_EQ(dodge.StartDodge(), c.kind);
        EXPECT_EQ(player->status.dodgeKind, c.kind);
    }
    // The step reads bits 10 and 11 and writes the step kind.
    player->status.dodgeOverrideMode = 2;
    player->manipulator.SetBit1(ChrDodgeCtrl::kBitStepMedium, true);
    // Medium gives 2 and mode 2 raises it to 3. With the mode back at 0 the same bit gives 2.
    EXPECT_EQ(dodge.StartStep(), 3);
    EXPECT_EQ(player->status.stepKind, 3);
    player->status.dodgeOverrideMode = 0;
    EXPECT_EQ(dodge.StartStep(), 2);
    // The medium bit is still set, so this also shows heavy winning over medium for the step.
    player->manipulator.SetBit1(ChrDodgeCtrl::kBitStepHeavy, true);
    EXPECT_EQ(dodge.StartStep(), 3);
}

TEST_F(PlayerLocomotionTest, OverrideModeOneScalesTheDirectionOfKindOneAndTwoOnly) {
    PlayerDodgeCtrl dodge;
    ASSERT_TRUE(dodge.Initialize(player.get()));
    player->manipulator.vectors[ChrDodgeCtrl::kVectorDodge] = {2.0f, 1.0f, -4.0f, 0.0f};
    player->status.dodgeOverrideMode = 1;
    // The scales are percentages, and the four differ so that reading the wrong slot changes the
    // result.
    player->status.dodgeScales[ChrStatusRecord::kDodgeScaleRoll1] = 50.0f;
    player->status.dodgeScales[ChrStatusRecord::kDodgeScaleStep1] = 25.0f;
    player->status.dodgeScales[ChrStatusRecord::kDodgeScaleRoll2] = 200.0f;
    player->status.dodgeScales[ChrStatusRecord::kDodgeScaleStep2] = 10.0f;
    struct Case {
        bool step;
        bool medium;
        bool heavy;
        Vector4 direction;
    };
    // A roll of kind 1 at 50 percent turns (2, 1, -4) into (1, 0.5, -2), and a step of kind 2 at
    // 10 percent into (0.2, 0.1, -0.4). A scaled direction gets w = 1, while kind 3 passes the
    // pad's vector on as it is, with w = 0.
    const Case cases[] = {
        {false, false, false, {1.0f, 0.5f, -2.0f, 1.0f}},
        {false, true, false, {4.0f, 2.0f, -8.0f, 1.0f}},
        {false, false, true, {2.0f, 1.0f, -4.0f, 0.0f}},
        {true, false, false, {0.5f, 0.25f, -1.0f, 1.0f}},
        {true, true, false, {0.2f, 0.1f, -0.4f, 1.0f}},
        {true, false, true, {2.0f, 1.0f, -4.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " medium " << c.medium << " heavy " << c.heavy);
        player->manipulator.SetBit1(c.step ? ChrDodgeCtrl::kBitStepMedium : ChrDodgeCtrl::kBitDodgeMedium, c.medium);
        player->manipulator.SetBit1(c.step ? ChrDodgeCtrl::kBitStepHeavy : ChrDodgeCtrl::kBitDodgeHeavy, c.heavy);
        if (c.step)
            dodge.StartStep();
        else
            dodge.StartDodge();
        const Vector4& d = player->status.dodgeVector;
        EXPECT_FLOAT_EQ(d.x, c.direction.x);
        EXPECT_FLOAT_EQ(d.y, c.direction.y);
        EXPECT_FLOAT_EQ(d.z, c.direction.z);
        EXPECT_EQ(d.w, c.direction.w);
        // Leaves no weight bit set for the next case, which may set the other pair.
        player->manipulator.ClearBits();
    }
}

TEST_F(PlayerLocomotionTest, ARollPaysItsCostAndRateUnlessCostFreeAndAStepAlwaysPays) {
    PlayerDodgeCtrl dodge;
    ASSERT_TRUE(dodge.Initialize(player.get()));
    const zk_float32 rollCost = GetDodgeStaminaCost(player.get());
    const zk_float32 stepCost = GetStepStaminaCost(player.get());
    // Pins the costs to non-zero values that differ, so the checks below can tell a roll from a
    // step and a paid roll from a free one. The rates come to 1 + 2 = 3 and 2 + 0.3 = 2.3.
    ASSERT_EQ(rollCost, 20.0f);
    ASSERT_EQ(stepCost, 30.0f);
    dodge.StartDodge();
    EXPECT_EQ(dodge.GetPendingCost(), rollCost);
    EXPECT_FLOAT_EQ(player->status.dodgeRate, 1.0f + 0.1f * rollCost) << "the calculator's roll rate";
    player->manipulator.SetBit1(ChrDodgeCtrl::kBitFreeDodge, true);
    dodge.StartDodge();
    // The pending cost is replaced by each start, not added up: 20 from the first roll becomes 0
    // here and 30 for the step.
    EXPECT_EQ(dodge.GetPendingCost(), 0.0f);
    EXPECT_EQ(player->status.dodgeRate, 1.0f);
    // The free bit is still set from the roll above.
    dodge.StartStep();
    EXPECT_EQ(dodge.GetPendingCost(), stepCost) << "the free bit is the roll's only";
    EXPECT_FLOAT_EQ(player->status.dodgeRate, 2.0f + 0.01f * stepCost) << "the calculator's step rate";
}

// ---- Jump

TEST_F(PlayerLocomotionTest, AJumpTakesThePadsVectorOfTheLastRequest) {
    PlayerJumpCtrl jump;
    ASSERT_TRUE(jump.Initialize(player.get()));
    // A reference into the manipulator, so each assignment below changes what the pad reports from
    // then on.
    Vector4& padVector = player->manipulator.vectors[PlayerJumpCtrl::kVectorJump];
    padVector = {3.0f, 6.0f, 1.0f, 0.0f};
    // No request yet: a jump in place, whatever the pad says.
    jump.Update(1.0f / 60.0f);
    // The update above saw no request bit, so the pad's (3, 6, 1) was not captured and the stored
    // vector is still zero.
    jump.PrepareKind4Jump();
    EXPECT_EQ(player->status.jumpVector.x, 0.0f);
    EXPECT_EQ(player->status.jumpVector.y, 0.0f);
    EXPECT_EQ(player->status.jumpVector.z, 0.0f);
    // Requests in two frames: the later vector, unchanged (no clamp to the move row's range).
    player->manipulator.SetBit1(PlayerJumpCtrl::kBitJumpRequestA, true);
    jump.Update(1.0f / 60.0f);
    player->manipulator.ClearBits();
    player->manipulator.SetBit1(PlayerJumpCtrl::kBitJumpRequestB, true);
    padVector = {-1.0f, 4.0f, 0.5f, 0.0f};
    jump.Update(1.0f / 60.0f);
    player->manipulator.ClearBits();
    padVector = {9.0f, 9.0f, 9.0f, 0.0f};
    // Neither request bit is set in this frame, so the 9s must not replace the vector captured
    // with request B.
    jump.Update(1.0f / 60.0f);
    jump.PrepareKind5Jump();
    EXPECT_EQ(player->status.jumpVector.x, -1.0f);
    EXPECT_EQ(player->status.jumpVector.y, 4.0f);
    // Preparing the jump writes the captured vector to the velocity as well as to jumpVector.
    EXPECT_EQ(player->status.velocity.z, 0.5f);
    jump.PrepareKind4Jump();
    EXPECT_EQ(player->status.jumpVector.x, -1.0f) << "both kinds read the same vector";
    // The base's take-off reads it too: the airborne node hands it to the action control.
    player->status.jumpKind = ChrJumpCtrl::kKindJump;
    player->motion.nodeStates[kNodeSlotJump] = kNodeStateActive;
    // The take-off takes two updates: one with the jump node active after the request, then one
    // with the loop's first-update node active, which sets the velocity.
    jump.RequestJump();
    jump.Update(1.0f / 60.0f);
    player->motion.nodeStates[kNodeSlotJumpLoopFirstUpdate] = kNodeStateActive;
    // PrepareKind5Jump already left (-1, 4, 0.5) here. Without clearing it the last two checks
    // would pass on that old value.
    player->status.velocity = {};
    jump.Update(1.0f / 60.0f);
    EXPECT_EQ(player->status.velocity.x, -1.0f);
    EXPECT_EQ(player->status.velocity.y, 4.0f);
}

}  // namespace PlayerTurnDodgeJumpTest
