/*
 * Builds a scripted player, drives its action control through initialisation, updates, hits and
 * finalisation, and reads the outcome back from the status, gauge and filter state. A test access
 * type reaches single steps of an update, such as the vignette, the speed rate and the maxima, so
 * that each can run without a whole frame. Recording dodge and jump controls write a string for an
 * action they are asked to start, which makes the dispatch visible. Category choice and dispatch
 * are joined by the action kind in the status record: the first step writes it, the second reads
 * it. Table cases that need a character build a new one, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "Title/Game/Character/PlayerGameDataTestAccess.h"

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Game/Character/ChrLadderCtrlTestAccess.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerTurnCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerMoveIkCtrl.h"
#include "Title/Source/Game/Character/Damage/PlayerDamageActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Model/PlayerLookAtCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"

namespace PlayerActionCtrlTest {

using Access = PlayerActionCtrlTestAccess;
using Action = PlayerActionCtrl;

using PlayerActionTestCharacter::PlayerCharacter;
using PlayerActionTestCharacter::RecordingDodge;
using PlayerActionTestCharacter::RecordingJump;

// Type and mode decide two separate things. The rigid body exists just for type 1 in mode 0 among
// these cases, while the light mode and the reload flag follow the type alone: type 1 in mode 18
// has no rigid body but still expects light mode 0 and a reload on the first synchronisation.
TEST(PlayerActionCtrl, InitialiseMakesThePlayersControlsAndFinaliseReleasesEveryOne) {
    struct Case {
        const char* name;
        zk_int8 type;
        zk_uint8 mode;
        bool rigidBody;
    };
    const Case cases[] = {
        {"local player", 1, 0, true},
        {"ghost type", 3, 0, false},
        {"mode 18", 1, 18, false},
        {"mode 19", 1, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter chr(c.type, c.mode);
        ASSERT_TRUE(chr.initialised);
        EXPECT_EQ(chr.action.GetRigidBody() != nullptr, c.rigidBody);
        EXPECT_NE(chr.action.GetMovementCtrl(), nullptr);
        // The player's own turn, jump and dodge controls, bound to the character.
        const auto* turn = dynamic_cast<const PlayerTurnCtrl*>(chr.action.GetTurnCtrl());
        const auto* jump = dynamic_cast<const PlayerJumpCtrl*>(chr.action.GetJumpCtrl());
        const auto* dodge = dynamic_cast<const PlayerDodgeCtrl*>(chr.action.GetDodgeCtrl());
        // dynamic_cast gives null for a control of another class as well as for a missing one, so
        // this stops the test before the pointers are dereferenced below.
        ASSERT_TRUE(turn && jump && dodge);
        EXPECT_TRUE(turn->GetPlayer() == &chr && jump->GetPlayer() == &chr && dodge->GetPlayer() == &chr);
        EXPECT_EQ(turn->GetMovementCtrl(), chr.action.GetMovementCtrl()) << "the turn reads the move state";
        // The player's own equipment wear, damage turn and move IK.
        EXPECT_NE(dynamic_cast<PlayerEquipBrokenActionCtrl*>(chr.action.GetEquipBrokenActionCtrl()), nullptr);
        EXPECT_EQ(chr.action.GetEquipBrokenActionCtrl()->GetCharacter(), &chr);
        EXPECT_NE(chr.action.GetPlayerDamageActionCtrl(), nullptr);
        // Both getters must answer the same object. The player-typed getter is another view of the
        // damage control that the base holds, not a second control that could drift apart from it.
        // The move IK is checked the same way below.
        EXPECT_EQ(chr.action.GetPlayerDamageActionCtrl(), chr.action.GetDamageActionCtrl());
        // The light takes its mode from the type: the local player's sees every source, a ghost none.
        EXPECT_EQ(chr.action.GetLightCtrl().GetMode(), c.type == 1 ? 0 : 2);
        EXPECT_EQ(chr.action.GetLightCtrl().IsEnabled(), c.type == 1);
        ASSERT_NE(chr.action.GetPlayerMoveIkCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetPlayerMoveIkCtrl(), chr.action.GetMoveIkCtrl());
        EXPECT_EQ(chr.action.GetMoveIkCtrl()->GetCharacter(), &chr);
        EXPECT_EQ(chr.action.GetQuickStopCtrl().GetCharacter(), &chr);
        EXPECT_EQ(chr.action.GetStartUpRequest().GetCharacter(), &chr);
        EXPECT_EQ(chr.action.IsReloadOnFirstSync(), c.type == 1);
        // The head's look-at is kept bound to the character although it has no head bones.
        const auto* look = dynamic_cast<const PlayerLookAtCtrl*>(chr.action.GetLookAtCtrl());
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->GetOwner(), &chr);
        EXPECT_FALSE(look->HasBones());
        // Finalised by hand while chr is still alive, because the live count of its allocator and
        // the cleared pointers could not be read once the destructor had run.
        chr.action.Finalize();
        EXPECT_EQ(chr.allocator.live, 0) << "every control made on the character's heap is released";
        EXPECT_EQ(chr.action.GetJumpCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetLookAtCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetMoveIkCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetDamageActionCtrl(), nullptr);
    }
}

// Runs one whole Update and checks a trace of each stage: synchronisation, vignette, action state
// flags, speed factor, category and dispatch. The inputs are set before the call because a single
// frame must take them all the way to the started action.
TEST(PlayerActionCtrl, AFrameSynchronisesRunsTheRulesAndStartsTheCategorysAction) {
    AppVignettingFilter filter(ZKKR::GetDefaultHeap(), nullptr);
    PlayerCharacter chr(1, 3);
    std::vector<std::string> started;
    // The recording control takes the place of the one made at initialisation, so a started step
    // appears as a string in the list. The list is declared before the call since the control
    // keeps writing to it through the pointer.
    Access::SetDodgeCtrl(chr.action, chr.Make<RecordingDodge>(&started));
    chr.action.filter = &filter;
    chr.status.vignetteCounter = 1;
    // The value 9 lies within 8 to 11 and is not 12, so the update must derive 1 for the range
    // flag and 0 for the equality flag.
    chr.status.actionStateByte = 9;
    // Preset to a value other than the expected 1.0, so the last check proves that the frame wrote
    // the factor and did not merely leave it alone.
    chr.status.SetSpeedFactor(ChrStatusRecord::kSpeedFactorHitPoints, 0.5f);
    chr.manipulator.SetBit1(Action::kBitStep, true);
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    chr.action.Update(frame);
    EXPECT_TRUE(chr.action.IsSynchronised());
    // The flag is already lowered when Update returns. Access::Synchronise runs just the
    // synchronising step and leaves it raised, which the resync test further down relies on.
    EXPECT_FALSE(chr.action.IsFirstSynchronisation()) << "set only during the first synchronisation's update";
    EXPECT_EQ(chr.status.actionKind, Action::kCategoryStep);
    EXPECT_EQ(started, std::vector<std::string>{"StartStep"});
    EXPECT_TRUE(filter.IsActive());
    EXPECT_EQ(chr.status.actionStateIs12, 0);
    EXPECT_EQ(chr.status.actionStateIn8To11, 1);
    EXPECT_FLOAT_EQ(chr.status.GetSpeedFactor(ChrStatusRecord::kSpeedFactorHitPoints), 1.0f);
}

// Two start-up signals are followed here. A request with kind 4 is written to the status record at
// once, before any update, and raises the hold flag; a later request with kind 0 makes the
// start-up count as done. The first-update flag is independent of both and belongs to the frame
// count.
TEST(PlayerActionCtrl, OnlyTheFirstFrameRaisesTheStartUpFlagAndAStartUpRequestReachesTheRecord) {
    PlayerCharacter chr;
    chr.action.RequestStartUp(4, 1);
    EXPECT_EQ(chr.status.startUpKind, 4);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StartUpHold));
    EXPECT_FALSE(chr.action.IsStartUpDone());
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    for (zk_int32 i = 0; i < 3; ++i) {
        chr.action.Update(frame);
        // Read after each of three updates: raised after the first and lowered after the second
        // and third. The second update therefore has to clear the flag, not just refrain from
        // setting it.
        EXPECT_EQ(chr.status.GetStatusFlag(ChrStatusFlag::FirstUpdate), i == 0) << i;
    }
    chr.action.RequestStartUp(0, 0);
    EXPECT_TRUE(chr.action.IsStartUpDone());
}

// A player whose pose has a pelvis and a head at the origin (only after the action control was
// initialised: the look-at control found no bones then).
class PosedPlayer : public PlayerCharacter {
public:
    // The base constructor has finished before pose is constructed, and a virtual call made during
    // it cannot reach the GetBonePose override below. That is why the action control is
    // initialised without seeing any bones.
    PosedPlayer() : pose(ZKKR::GetDefaultHeap()) {
        skeleton = MakeTestSkeleton({u"Pelvis", u"Head"}, {-1, 0});
        // A constructor cannot use the fatal gtest assertions, so a failed skeleton leaves the
        // pointer null here and the test asserts on it before going on.
        if (skeleton != nullptr) pose.Init(skeleton, nullptr);
    }
    // The pose was initialised from the skeleton, so it is released first, while this object still
    // holds its reference to the skeleton.
    ~PosedPlayer() override {
        pose.Release();
        if (skeleton != nullptr) skeleton->Unref();
    }
    // The override is const but has to hand out a mutable pose. Casting the const away is well
    // defined as long as the PosedPlayer object itself was not declared const, as is the case in
    // the test below.
    ModelBonePose* GetBonePose() const override { return const_cast<ModelBonePose*>(&pose); }
    ModelBonePose pose;
    MdlSkeleton* skeleton = nullptr;
};

TEST(PlayerActionCtrl, EveryFrameUpdatesTheLookAtControl) {
    PosedPlayer chr;
    ASSERT_NE(chr.skeleton, nullptr);
    auto* look = dynamic_cast<PlayerLookAtCtrl*>(chr.action.GetLookAtCtrl());
    ASSERT_NE(look, nullptr);
    // Attaching again makes the control look for its bones a second time, now that the pose
    // exists. Without this it would keep the boneless state from initialisation and the update
    // would have no eye to start from.
    look->Detach();
    ASSERT_TRUE(look->Attach(&chr));
    // Any value other than 0 would do: the update has to overwrite it with the pitch of a straight
    // look, which is 0.
    chr.status.lookPitch = 7.0f;
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    chr.action.Update(frame);
    // Straight ahead from the eye at (0.05, 0, 0).
    EXPECT_EQ(chr.status.lookPitch, 0.0f);
    EXPECT_FLOAT_EQ(look->GetLookPoint().x, 0.05f);
    EXPECT_FLOAT_EQ(look->GetLookPoint().z, 3.0f);
}

// The move IK's terrain weights come with the update, its body tilt with the step.
TEST(PlayerActionCtrl, TheUpdateRunsTheMoveIkWeightsAndTheStepItsBodyTilt) {
    PlayerCharacter chr(1, 0);
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;
    chr.action.Update(frame);
    EXPECT_FLOAT_EQ(chr.status.footLockWeight, 0.7f);
    EXPECT_FLOAT_EQ(chr.status.twoBoneFootWeight, 0.5f);
    // Still 0 after Update, which shows that the tilt is not part of that call. UpdateEffects with
    // the same frame then moves both pitch and roll to 1, so a caller that skips it gets the foot
    // weights but no tilt.
    EXPECT_FLOAT_EQ(chr.status.PitchAnim(), 0.0f);
    chr.action.UpdateEffects(frame);
    EXPECT_FLOAT_EQ(chr.status.PitchAnim(), 1.0f) << "upright and no target: a zero error";
    EXPECT_FLOAT_EQ(chr.status.RollAnim(), 1.0f);
}

// ---- Category and dispatch

enum Ladder { kNoLadderState, kSliding, kClimb1, kClimb2, kClimb3, kClimb4 };

// Each case sets request bits, available controls and ladder or rope state, then classifies and
// dispatches. The rows have an order: bits 9 and 13 together give 2 and not 4, and a ladder slide
// while riding the rope gives 11 and not 17. A missing control matters at both stages: bit 11
// without a dodge control still gives category 2 but starts nothing, whereas bit 9 without one
// does not even get a category.
TEST(PlayerActionCtrl, TheCategoryTakesTheFirstMatchingRowAndTheDispatchStartsItsAction) {
    struct Case {
        const char* name;
        std::vector<zk_int32> bits;
        bool dodge;
        bool jump;
        bool alive;
        Ladder ladder;
        bool riding;
        zk_int32 category;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {"bits 9 and 13 with both controls: the dodge row first", {9, 13}, true, true, true, kNoLadderState,
         false, 2, {"StartStep"}},
        {"bit 11 without a dodge control", {11}, false, true, true, kNoLadderState, false, 2, {}},
        {"bit 9 without a dodge control gives nothing", {9}, false, false, true, kNoLadderState, false, 0, {}},
        {"bits 5, 7, 8 without a dodge control give nothing", {5, 7, 8}, false, false, true, kNoLadderState,
         false, 0, {}},
        {"bit 5 rolls", {5}, true, true, true, kNoLadderState, false, 3, {"StartDodge"}},
        {"bit 7 rolls", {7}, true, true, true, kNoLadderState, false, 3, {"StartDodge"}},
        {"bit 8 rolls", {8}, true, true, true, kNoLadderState, false, 3, {"StartDodge"}},
        {"bit 13 jumps", {13}, true, true, true, kNoLadderState, false, 4, {"Jump4"}},
        {"bit 13 without a jump control", {13}, true, false, true, kNoLadderState, false, 0, {}},
        {"ladder slide", {}, true, true, true, kSliding, true, 11, {}},
        {"rope ride", {}, true, true, true, kNoLadderState, true, 17, {}},
        {"ladder state 1", {}, true, true, true, kClimb1, false, 12, {}},
        {"ladder state 2", {}, true, true, true, kClimb2, false, 14, {}},
        {"ladder state 3", {}, true, true, true, kClimb3, false, 13, {}},
        {"ladder state 4", {}, true, true, true, kClimb4, false, 15, {}},
        {"dead", {9, 11, 13}, true, true, false, kClimb1, true, 0, {}},
        {"nothing", {}, true, true, true, kNoLadderState, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter chr;
        std::vector<std::string> started;
        Access::SetDodgeCtrl(chr.action, c.dodge ? chr.Make<RecordingDodge>(&started) : nullptr);
        Access::SetJumpCtrl(chr.action, c.jump ? chr.Make<RecordingJump>(&started) : nullptr);
        for (zk_int32 bit : c.bits) chr.manipulator.SetBit1(bit, true);
        // Zero hit points is what counts as dead. That case also sets bits 9, 11 and 13, a climb
        // state and the rope, and still has to give category 0, so death is decided ahead of every
        // one of them.
        if (!c.alive) chr.GetGaugeRecord()->hitPoints = 0;
        ChrLadderCtrl* ladder = chr.action.GetLadderCtrl();
        ASSERT_NE(ladder, nullptr);
        if (c.ladder == kSliding) ChrLadderCtrlTestAccess::SetSliding(*ladder, true);
        // Turns the enum into the control's own climb state, which counts from 1: kClimb3 has the
        // value 4, so 4 - 2 + 1 = 3. This needs the four kClimb names to stay consecutive and to
        // come after kSliding.
        if (c.ladder >= kClimb1) ChrLadderCtrlTestAccess::SetClimbState(*ladder, c.ladder - kClimb1 + 1);
        if (c.riding) chr.action.GetRopeCtrl()->SetState(ChrRopeCtrl::kStateRiding);

        EXPECT_EQ(chr.action.ClassifyCategory(), c.category);
        // The result is both returned and stored. The stored word is the one that matters for the
        // next call, since DispatchCategory takes no argument.
        EXPECT_EQ(chr.status.actionKind, c.category);
        chr.action.DispatchCategory();
        EXPECT_EQ(started, c.started);
        chr.action.GetRopeCtrl()->Reset();
    }
}

// The word is written straight into the record with no classification before it. Categories 2, 3,
// 4 and 5 each start one action, and 0, 1, 6, 11 and 17 start none, so nine dispatches leave four
// strings. Category 5 is covered here because no row of the table above produces it.
TEST(PlayerActionCtrl, TheDispatchReadsTheCategoryWordWhoeverWroteIt) {
    PlayerCharacter chr;
    std::vector<std::string> started;
    Access::SetDodgeCtrl(chr.action, chr.Make<RecordingDodge>(&started));
    Access::SetJumpCtrl(chr.action, chr.Make<RecordingJump>(&started));
    for (zk_int32 category : {0, 1, 2, 3, 4, 5, 6, 11, 17}) {
        chr.status.actionKind = category;
        chr.action.DispatchCategory();
    }
    EXPECT_EQ(started, (std::vector<std::string>{"StartStep", "StartDodge", "Jump4", "Jump5"}));
}

// Checked in both directions: ClassifyCategory writes the flag on a call with the bit set and also
// clears it on a call without, so the flag cannot stay raised after the request has gone.
TEST(PlayerActionCtrl, TheHoldFlagFollowsBitSixOfTheThirdRequestGroup) {
    PlayerCharacter chr;
    chr.manipulator.SetBit3(Action::kBitHold, true);
    chr.action.ClassifyCategory();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::MenuIdle));
    chr.manipulator.SetBit3(Action::kBitHold, false);
    chr.action.ClassifyCategory();
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::MenuIdle));
}

// ---- Vignette

TEST(PlayerActionCtrl, TheLocalPlayersVignetteShowsWhileItsCounterIsAtLeastOne) {
    AppVignettingFilter filter(ZKKR::GetDefaultHeap(), nullptr);
    PlayerCharacter chr;
    chr.action.filter = &filter;
    chr.status.vignetteCounter = 1;
    Access::UpdateVignette(chr.action);
    ASSERT_TRUE(filter.IsActive());
    // The filter is advanced before its command is read, so the colour and shape below are those
    // it has after a step of 1.0, not those at the moment of activation.
    filter.Update(1.0f);
    const AppVignettingCommand shown = filter.MakeCommand(nullptr);
    EXPECT_FLOAT_EQ(shown.colour[0], 0.0f);
    EXPECT_FLOAT_EQ(shown.colour[1], 0.0f);
    EXPECT_FLOAT_EQ(shown.colour[2], 0.0f);
    EXPECT_FLOAT_EQ(shown.colour[3], 1.0f);
    EXPECT_FLOAT_EQ(shown.offset, -0.3f);
    EXPECT_FLOAT_EQ(shown.narrowness, 1.0f);
    chr.status.vignetteCounter = 0;
    Access::UpdateVignette(chr.action);
    EXPECT_FALSE(filter.IsActive());

    // The counter of 3 is well above the threshold and the filter was left inactive by the first
    // half, so if a type 2 player could switch the vignette, it would show here.
    PlayerCharacter other(2);
    other.action.filter = &filter;
    other.status.vignetteCounter = 3;
    Access::UpdateVignette(other.action);
    EXPECT_FALSE(filter.IsActive()) << "only the local player's type switches the vignette";
}

// ---- Hit-point speed rate

TEST(PlayerActionCtrl, TheHitPointSpeedRateRampsFromTheFloorAtLowToOneAtHigh) {
    // The rate is 1 at or above the high mark and 1 - 40 / 100 = 0.6 at or below the low mark,
    // with a straight line between. At 40 hit points the position is (40 - 20) / (60 - 20) = 0.5,
    // which gives 0.6 + 0.5 x 0.4 = 0.8.
    struct Case {
        zk_int32 hp;
        zk_float32 rate;
    };
    // low 20, high 60, floor 40: the floor value is 0.6.
    const Case cases[] = {{100, 1.0f}, {60, 1.0f}, {61, 1.0f}, {40, 0.8f}, {20, 0.6f}, {5, 0.6f}, {0, 0.6f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Action::HitPointSpeedRate(c.hp, 100, 20, 60, 40), c.rate, 1e-6f) << c.hp;
    // A maximum of 0 has no meaningful share of hit points. The answer is full speed, although 0
    // hit points would otherwise fall below the low mark and give the floor.
    EXPECT_FLOAT_EQ(Action::HitPointSpeedRate(0, 0, 20, 60, 40), 1.0f);
}

// Takes away one condition at a time from a set-up that is otherwise complete. With all of them
// met, 40 hit points give 0.8 as in the ramp above; with any one missing the factor goes to 1.0.
TEST(PlayerActionCtrl, TheHitPointSpeedRateNeedsADashingMoveInAnActiveModeWithARowAndAFloor) {
    enum Broken { kNone, kMoveInactive, kNotDashing, kModeInactive, kNoRow, kNoFloor };
    for (Broken broken : {kNone, kMoveInactive, kNotDashing, kModeInactive, kNoRow, kNoFloor}) {
        SCOPED_TRACE(broken);
        PlayerCharacter chr(1, broken == kModeInactive ? 0 : 3);
        zk_uint8 row[24] = {};
        row[Action::kPhantomLowAt] = 20;
        row[Action::kPhantomHighAt] = 60;
        row[Action::kPhantomFloorAt] = broken == kNoFloor ? 0 : 40;
        chr.action.row = broken == kNoRow ? nullptr : row;
        chr.motion.nodeStates[kNodeSlotMove] = broken == kMoveInactive ? 0 : kNodeStateActive;
        chr.status.movementKind = broken == kNotDashing ? 3 : Action::kLocomotionDash;
        chr.GetGaugeRecord()->hitPoints = 40;
        // The preset 0.25 equals neither expected result, so the rate must be written in each
        // case. A version that returned early without resetting the factor would leave the player
        // slowed after a dash ends.
        chr.status.SetSpeedFactor(ChrStatusRecord::kSpeedFactorHitPoints, 0.25f);
        Access::UpdateHitPointSpeedRate(chr.action);
        EXPECT_NEAR(chr.status.GetSpeedFactor(ChrStatusRecord::kSpeedFactorHitPoints),
                    broken == kNone ? 0.8f : 1.0f, 1e-6f);
        if (broken == kNone) EXPECT_EQ(chr.action.askedMode, 3);
    }
}

// ---- Maxima

TEST(PlayerActionCtrl, TheHitPointLimitRoundsUpAndIsAtLeastOne) {
    // A fraction goes up to the next whole number: 100 x 0.555 = 55.5 gives 56 and 3 x 0.1 = 0.3
    // gives 1, while an exact 50 stays 50. A maximum of 0 or below gives 1, so the limit is never
    // zero in these cases.
    struct Case {
        zk_int32 maximum;
        zk_float32 factor;
        zk_int32 limit;
    };
    const Case cases[] = {{100, 1.0f, 100}, {100, 0.555f, 56}, {100, 0.5f, 50}, {0, 1.0f, 1}, {-5, 1.0f, 1}, {3, 0.1f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Action::HitPointLimit(c.maximum, c.factor), c.limit) << c.maximum << " x " << c.factor;
}

// UpdateMaxima works on changes of the bases, not on their values. The limit is set by hand to odd
// numbers such as 77 and 5 in between, so that a recomputation shows as an overwritten marker.
TEST(PlayerActionCtrl, AChangedHitPointBaseRecomputesTheLimitAndTheStaminaBaseAloneDoesNot) {
    PlayerCharacter chr;
    PlayerGameDataTestAccess::SetVitalValues(chr.data, 80, 40);
    ChrGaugeRecord* gauge = chr.GetGaugeRecord();

    // The stamina base alone: stamina clamped to the new maximum, the limit left alone.
    gauge->stamina.value = 50.0f;
    chr.SetVitalLimit(77);
    chr.status.maxValueBases[ChrStatusRecord::kMaxBaseStamina] = 0.5f;
    Access::UpdateMaxima(chr.action);
    EXPECT_FLOAT_EQ(gauge->stamina.maximum, 20.0f);
    EXPECT_FLOAT_EQ(gauge->stamina.value, 20.0f);
    EXPECT_EQ(chr.GetVitalLimit(), 77);
    // Still 100 although the data value is 80: the hit-point base has not changed yet, so its
    // maximum has not been worked out again.
    EXPECT_EQ(gauge->maxHitPoints, 100);

    // The hit-point base: maximum = int(base x value), hit points clamped, limit recomputed.
    chr.status.maxValueBases[ChrStatusRecord::kMaxBaseHitPoints] = 0.75f;
    Access::UpdateMaxima(chr.action);
    EXPECT_EQ(gauge->maxHitPoints, 60);
    EXPECT_EQ(gauge->hitPoints, 60);
    EXPECT_EQ(chr.GetVitalLimit(), 60);

    // Unchanged bases change nothing; a further base alone recomputes the limit.
    chr.SetVitalLimit(5);
    Access::UpdateMaxima(chr.action);
    EXPECT_EQ(chr.GetVitalLimit(), 5);
    // Index 3 is neither of the two bases used above. Its change leaves the hit-point maximum at
    // 60 but still replaces the marker 5 with a new limit, and the cache keeps the 2.0 as the last
    // base seen.
    chr.status.maxValueBases[3] = 2.0f;
    Access::UpdateMaxima(chr.action);
    EXPECT_EQ(chr.GetVitalLimit(), 60);
    EXPECT_FLOAT_EQ(chr.action.GetCachedMaxima()[3], 2.0f);
}

// ---- Hits

TEST(PlayerActionCtrl, ALandedHitReachesTheLadderAndTheRopeUnlessItsKindIsQuiet) {
    // Two filters act one after the other. A character that is dead or not yet synchronised
    // ignores the hit, so the damage control is not called at all. Otherwise the damage control
    // runs, and the kind it reports decides whether ladder and rope hear of it: 0, 1 and 23 are
    // quiet, 5 and 13 are passed on.
    struct Case {
        const char* name;
        bool synchronised;
        bool alive;
        zk_uint8 kind;
        zk_int32 damageHits;
        bool routed;
    };
    const Case cases[] = {
        {"kind 5", true, true, 5, 1, true},     {"kind 0", true, true, 0, 1, false},
        {"kind 1", true, true, 1, 1, false},    {"kind 23", true, true, 23, 1, false},
        {"kind 13", true, true, 13, 1, true},   {"before synchronising", false, true, 5, 0, false},
        {"dead", true, false, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter chr;
        PlayerActionScriptedDamage* damage = chr.Make<PlayerActionScriptedDamage>();
        damage->kind = c.kind;
        Access::SetDamageCtrl(chr.action, damage);
        if (c.synchronised) Access::Synchronise(chr.action);
        ASSERT_EQ(chr.action.IsSynchronised(), c.synchronised);
        if (!c.alive) chr.GetGaugeRecord()->hitPoints = 0;
        ChrLadderCtrl* ladder = chr.action.GetLadderCtrl();
        // Ladder and rope are both put into a busy state first. From their off states, a detach
        // request or a switch to off could not be told from nothing having happened.
        ladder->SetState(ChrLadderCtrl::kStateWaitingForModel);
        ChrRopeCtrl* rope = chr.action.GetRopeCtrl();
        rope->SetState(ChrRopeCtrl::kStateRiding);

        ChrReceivedHitRecord record;
        chr.action.OnReceiveHit(nullptr, &record);
        EXPECT_EQ(damage->hits, c.damageHits);
        EXPECT_EQ(ladder->IsDetachRequested(), c.routed);
        EXPECT_EQ(rope->GetState() == ChrRopeCtrl::kStateOff, c.routed);
        if (c.damageHits > 0) EXPECT_EQ(record.damageKind, c.kind) << "the record carries the kind";
        rope->Reset();
        ladder->SetState(ChrLadderCtrl::kStateOff);
    }
}

TEST(PlayerActionCtrl, AResyncRequestMakesTheNextUpdateTheFirstSynchronisationAgain) {
    PlayerCharacter chr;
    chr.GetGaugeRecord()->hitPoints = 30;
    Access::Synchronise(chr.action);
    EXPECT_TRUE(chr.action.IsFirstSynchronisation());
    EXPECT_EQ(chr.GetGaugeRecord()->hitPoints, 100) << "the local player refills to the limit";
    // Without this the second synchronisation would refill the hit points like the first one. With
    // the reload flag down it has to leave the 30 as it is, while ClearSyncFlags alone is what
    // makes the synchronisation run again.
    chr.action.ClearReloadOnFirstSync();
    chr.action.ClearSyncFlags();
    EXPECT_FALSE(chr.action.IsSynchronised());
    chr.GetGaugeRecord()->hitPoints = 30;
    Access::Synchronise(chr.action);
    EXPECT_TRUE(chr.action.IsSynchronised());
    EXPECT_EQ(chr.GetGaugeRecord()->hitPoints, 30);
}

// The forced vector and the ordinary move vector are kept apart: after setting just the forced
// one, IsMoving is still false. IsMoving compares the size of each component of the ordinary
// vector with a small threshold, which lies between 1e-7 and 2e-7 judging by the last two cases.
TEST(PlayerActionCtrl, MoveVectorsGoToTheMovementControl) {
    PlayerCharacter chr;
    CharacterMovementCtrl* movement = chr.action.GetMovementCtrl();
    ASSERT_NE(movement, nullptr);
    chr.action.SetForcedMoveVector({1.0f, 0.0f, 2.0f, 0.0f});
    ASSERT_TRUE(movement->HasForcedMoveVector());
    Vector4 forced;
    movement->GetForcedMoveVector(&forced);
    EXPECT_FLOAT_EQ(forced.z, 2.0f);
    EXPECT_FALSE(chr.action.IsMoving());
    chr.action.SetMoveVector({0.0f, 0.0f, 3.0f, 0.0f});
    EXPECT_FLOAT_EQ(chr.action.GetMoveVelocity().z, 3.0f);
    EXPECT_TRUE(chr.action.IsMoving());
    chr.action.SetMoveVector({0.0f, -2e-7f, 0.0f, 0.0f});
    EXPECT_TRUE(chr.action.IsMoving()) << "any component counts, either sign";
    chr.action.SetMoveVector({1e-7f, 0.0f, -1e-7f, 0.0f});
    EXPECT_FALSE(chr.action.IsMoving());
}

}  // namespace PlayerActionCtrlTest
