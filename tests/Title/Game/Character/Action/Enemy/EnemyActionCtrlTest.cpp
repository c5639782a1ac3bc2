/*
 * Builds an enemy character, feeds its action controller input through manipulator bits, status
 * and motion records or swapped-in sub-controllers, runs a step and checks what the step left
 * behind. ClassifyCategory writes the chosen category into status.actionKind and DispatchCategory
 * reads it from there, so the tests either call the two in that order or write the word
 * themselves. Update runs the whole frame, and the hit and query tests call their entry points
 * directly. Cases in a table each get a new character, so nothing carries over from one row to the
 * next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrLadderCtrlTestAccess.h"
#include "Title/Game/Character/EnemyActionTestCharacter.h"
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Model/ChrLookAtCtrl.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Damage/EnemyDamageActionCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

namespace EnemyActionCtrlTest {

using Access = EnemyActionCtrlTestAccess;
using Action = EnemyActionCtrl;
using EnemyActionTestCharacter::EnemyCharacter;
using PlayerActionTestCharacter::RecordingDodge;
using PlayerActionTestCharacter::RecordingJump;

// A jump whose two velocities the test knows.
class FixedVelocityJump : public ChrJumpCtrl {
public:
    // The three components differ from each other and from the other jump's height, so a swapped
    // axis or the wrong choice of velocity shows up in the comparison.
    void GetKind4JumpVelocity(Vector4* out) const override { *out = {1.0f, 2.0f, 3.0f, 0.0f}; }
    // Only the height is non-zero: a standing jump that picked up the running jump's velocity
    // would show 1 and 3 on x and z.
    void GetKind5JumpVelocity(Vector4* out) const override { *out = {0.0f, 5.0f, 0.0f, 0.0f}; }
};

// Sets frameTime alone; the other fields keep what GameFrameRecord gives them on construction, so
// a test that depends on another field has to set it on the returned record.
GameFrameRecord Frame(zk_float32 dt) {
    GameFrameRecord frame;
    frame.frameTime = dt;
    return frame;
}

// Runs one full life per mode: initialise, one frame, finalise. Modes 18 and 19 go without a rigid
// body, but every other control must still be there.
TEST(EnemyActionCtrl, InitialiseMakesTheEnemysControlsAndFinaliseReleasesEveryOne) {
    struct Case {
        const char* name;
        zk_uint8 mode;
        bool rigidBody;
    };
    const Case cases[] = {{"plain", 0, true}, {"mode 18", 18, false}, {"mode 19", 19, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyCharacter chr(c.mode);
        // Stops the case when initialisation failed, since the lines below read through the
        // controls it makes.
        ASSERT_TRUE(chr.initialised);
        // Looking the controller up from the character must give the very object the character
        // holds, so this compares addresses.
        EXPECT_EQ(EnemyActionCtrlBase::Of(&chr), &chr.action);
        EXPECT_EQ(chr.action.GetRigidBody() != nullptr, c.rigidBody);
        // Guarded because modes 18 and 19 have a null rigid body, which cannot be asked for its
        // owner.
        if (c.rigidBody) EXPECT_EQ(chr.action.GetRigidBody()->GetOwner(), &chr);
        // ASSERT and not EXPECT wherever the next line calls through the pointer: a null control
        // then ends the test instead of crashing it.
        ASSERT_NE(chr.action.GetMovementCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetMovementCtrl()->GetOwner(), &chr);
        ASSERT_NE(chr.action.GetAttackCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetAttackCtrl()->GetCharacter(), &chr);
        EXPECT_EQ(chr.action.GetMovementCtrl()->GetAttackCtrl(), chr.action.GetAttackCtrl())
            << "the attack moves read the attack controller";
        ASSERT_NE(chr.action.GetJumpCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetJumpCtrl()->GetOwner(), &chr);
        ASSERT_NE(chr.action.GetMoveIkCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetMoveIkCtrl()->GetCharacter(), &chr);
        ASSERT_NE(chr.action.GetActionSfxCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetActionSfxCtrl()->GetCharacter(), &chr);
        // The cast shows that the enemy's own kind of damage control was made and not just its
        // base. Nothing is called through the result, so EXPECT is enough.
        EXPECT_NE(dynamic_cast<EnemyDamageActionCtrl*>(chr.action.GetDamageActionCtrl()), nullptr);
        ASSERT_NE(chr.action.GetEquipWeaponCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetEquipWeaponCtrl()->GetCharacter(), &chr);
        ASSERT_NE(chr.action.GetLookAtCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetLookAtCtrl()->GetOwner(), &chr);
        ASSERT_NE(chr.action.GetEquipBrokenActionCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetEquipBrokenActionCtrl()->GetCharacter(), &chr);
        ASSERT_NE(dynamic_cast<EnemyDodgeCtrl*>(chr.action.GetDodgeCtrl()), nullptr);
        EXPECT_EQ(chr.action.GetDodgeCtrl()->GetCharacter(), &chr);
        ASSERT_NE(chr.action.GetQuickTurnCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetQuickTurnCtrl()->GetCharacter(), &chr);
        EXPECT_NE(chr.action.GetPartsModelCtrl(), nullptr);
        // A new controller reads -1 here. That differs from the 0 which the attack controller's
        // Reset leaves, so the two states can be told apart.
        EXPECT_EQ(chr.action.GetAttackId(), -1);
        EXPECT_FALSE(chr.action.IsSpecialMoveActive());
        // One frame runs before Finalize, so that anything this frame allocates on the character's
        // heap is also covered by the live count below.
        chr.action.Update(Frame(0.016f));
        chr.action.Finalize();
        EXPECT_EQ(chr.allocator.live, 0) << "every control made on the character's heap is released";
        // Beyond freeing the memory, Finalize has to null the pointers: a getter called afterwards
        // must answer null and not the address of a released control.
        EXPECT_EQ(chr.action.GetMovementCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetAttackCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetJumpCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetRigidBody(), nullptr);
        EXPECT_EQ(chr.action.GetDodgeCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetQuickTurnCtrl(), nullptr);
        EXPECT_EQ(chr.action.GetPartsModelCtrl(), nullptr);
    }
}

// Lets only the first so many allocations succeed, so each count leaves a different set of
// controls null. Initialisation still reports success, and the test passes as long as no step
// reads through a null control and Finalize frees exactly what was made.
TEST(EnemyActionCtrl, ControlsThatCouldNotBeMadeAreSkippedByEveryStep) {
    // From no memory at all to all but the last few allocations.
    for (zk_int32 allowed : {0, 5, 20, 24, 26, 28}) {
        SCOPED_TRACE(allowed);
        EnemyCharacter chr(0, allowed);
        EXPECT_TRUE(chr.initialised);
        // A jump request and a forward move give the update something to do with controls that may
        // be null; an idle frame would exercise less.
        chr.manipulator.SetBit1(Action::kBitJump, true);
        chr.manipulator.move = {0.0f, 0.0f, 1.0f, 0.0f};
        chr.action.Update(Frame(0.016f));
        chr.action.UpdateEffects(Frame(0.016f));
        ChrReceivedHitRecord record;
        chr.action.OnReceiveHit(nullptr, &record);
        // Neither the answer nor the time is checked, as without a movement control there is
        // nothing definite to expect; the call only has to return.
        zk_float32 t = 0.0f;
        chr.action.PredictPassTime(&t, Vector4{0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
        chr.action.Finalize();
        EXPECT_EQ(chr.allocator.live, 0);
    }
}

// ---- Category and dispatch

enum Ladder { kNoLadderState, kSliding, kClimb1, kClimb2, kClimb3, kClimb4, kClimb5 };

// Each case sets several inputs at once to show which one wins. With ladder slide, for example,
// the rope is being ridden too, yet the answer is 11 and not 17. A jump bit writes its category
// even with no jump control, whereas the dodge bits fall through to later rows when the dodge
// control is null.
TEST(EnemyActionCtrl, TheCategoryTakesTheFirstMatchingRowAndTheDispatchStartsItsAction) {
    struct Case {
        const char* name;
        // Action bits go in through SetBit1 and event bits through SetBit2. They are separate
        // words, so the same number means something different in each.
        std::vector<zk_int32> actionBits;
        std::vector<zk_int32> eventBits;
        bool dodge;
        bool jump;
        bool alive;
        Ladder ladder;
        bool riding;
        zk_int32 category;
        // Names that the recording controls append when they are started, in call order. It is
        // empty where the category starts neither a dodge, a step nor a jump.
        std::vector<std::string> started;
    };
    // Climb states do not map to categories by a fixed offset: 1, 2, 3, 4 give 12, 14, 13, 15.
    // State 5 gives 0 and still ends the search, as its case also sets bit 14, which would
    // otherwise give 18.
    const Case cases[] = {
        {"bits 13 and 9: the jump row first, unlike the player", {13, 9}, {}, true, true, true, kNoLadderState,
         false, 4, {"Jump4"}},
        {"bit 12 jumps standing", {12, 5}, {}, true, true, true, kNoLadderState, false, 5, {"Jump5"}},
        {"bit 13 without a jump control still writes the category", {13}, {}, true, false, true,
         kNoLadderState, false, 4, {}},
        {"bit 5 dodges", {5, 9}, {}, true, true, true, kNoLadderState, false, 3, {"StartDodge"}},
        {"bit 9 steps", {9}, {}, true, true, true, kNoLadderState, false, 2, {"StartStep"}},
        {"bits 5 and 9 without a dodge control fall through", {5, 9}, {}, false, true, true, kClimb1, false,
         12, {}},
        {"ladder slide", {}, {}, true, true, true, kSliding, true, 11, {}},
        {"rope ride", {}, {}, true, true, true, kNoLadderState, true, 17, {}},
        {"event bit 23 comes before the ladder states", {}, {23}, true, true, true, kClimb2, false, 0, {}},
        {"ladder state 1", {14}, {}, true, true, true, kClimb1, false, 12, {}},
        {"ladder state 2", {}, {}, true, true, true, kClimb2, false, 14, {}},
        {"ladder state 3", {}, {}, true, true, true, kClimb3, false, 13, {}},
        {"ladder state 4", {}, {}, true, true, true, kClimb4, false, 15, {}},
        {"ladder state 5 stops the rows", {14}, {}, true, true, true, kClimb5, false, 0, {}},
        {"bit 14 turns quickly", {14, 15}, {}, true, true, true, kNoLadderState, false, 18, {}},
        {"bit 15 asks for a stop point", {15}, {}, true, true, true, kNoLadderState, false, 0, {}},
        {"dead", {13, 9}, {23}, true, true, false, kClimb1, true, 0, {}},
        {"nothing", {}, {}, true, true, true, kNoLadderState, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyCharacter chr;
        std::vector<std::string> started;
        // Replaces the control made at initialisation, either with a recorder or with null to
        // stand for a control that could not be made.
        Access::SetDodgeCtrl(chr.action, c.dodge ? chr.Make<RecordingDodge>(&started) : nullptr);
        Access::SetJumpCtrl(chr.action, c.jump ? chr.Make<RecordingJump>(&started) : nullptr);
        for (zk_int32 bit : c.actionBits) chr.manipulator.SetBit1(bit, true);
        for (zk_int32 bit : c.eventBits) chr.manipulator.SetBit2(bit, true);
        if (!c.alive) chr.GetGaugeRecord()->hitPoints = 0;
        ChrLadderCtrl* ladder = chr.action.GetLadderCtrl();
        ASSERT_NE(ladder, nullptr);
        if (c.ladder == kSliding) ChrLadderCtrlTestAccess::SetSliding(*ladder, true);
        // Turns the enumerator into the climb state's number: kClimb1 is 2 in the enum, so
        // kClimb3, which is 4, gives 4 - 2 + 1 = 3. The two values below kClimb1 must not get
        // here.
        if (c.ladder >= kClimb1) ChrLadderCtrlTestAccess::SetClimbState(*ladder, c.ladder - kClimb1 + 1);
        if (c.riding) chr.action.GetRopeCtrl()->SetState(ChrRopeCtrl::kStateRiding);
        // 99 is no category in the table, so a case expecting 0 proves that the word was written
        // and not merely left at zero.
        chr.status.actionKind = 99;

        EXPECT_EQ(chr.action.ClassifyCategory(), c.category);
        EXPECT_EQ(chr.status.actionKind, c.category);
        // Takes no argument: it acts on the word that ClassifyCategory has just stored, so the
        // order of the two calls matters.
        chr.action.DispatchCategory();
        EXPECT_EQ(started, c.started);
        // Bit 23 is the only event bit in the table and raises the guard stance. The dead case
        // sets it too and must leave the flag down, so a dead enemy's event bits are not applied.
        EXPECT_EQ(chr.status.GetStatusFlag(ChrStatusFlag::GuardStance), c.alive && !c.eventBits.empty());
        chr.action.GetRopeCtrl()->Reset();
        ChrLadderCtrlTestAccess::SetClimbState(*ladder, 0);
    }
}

// The bits work in pairs, one raising and one lowering the same flag: 23 and 24 for the guard, 25
// and 26 for the parry.
TEST(EnemyActionCtrl, TheEventBitsSetAndClearTheirStatusFlags) {
    struct Case {
        zk_int32 bit;
        ChrStatusFlag flag;
        bool before;
        bool after;
    };
    const Case cases[] = {{23, ChrStatusFlag::GuardStance, false, true},
                          {24, ChrStatusFlag::GuardStance, true, false},
                          {25, ChrStatusFlag::ParryStance, false, true},
                          {26, ChrStatusFlag::ParryStance, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        EnemyCharacter chr;
        // Starts the flag at the opposite of the expected value, so a bit that did nothing would
        // fail the case.
        chr.status.SetStatusFlag(c.flag, c.before);
        chr.manipulator.SetBit2(c.bit, true);
        // Changing a stance is a side effect of classifying; it does not count as an action, so
        // the category stays none.
        EXPECT_EQ(chr.action.ClassifyCategory(), Action::kCategoryNone);
        EXPECT_EQ(chr.status.GetStatusFlag(c.flag), c.after);
    }
}

// The stop point is the enemy's own position, posted as a forced position. A request already
// pending with priority 3 outranks it and keeps its point, but the movement must be halted in both
// cases.
TEST(EnemyActionCtrl, AStopPointKeepsAPointOfHigherPriorityButStopsTheMovementEitherWay) {
    for (const bool higherPending : {false, true}) {
        SCOPED_TRACE(higherPending);
        EnemyCharacter chr;
        Matrix44 world = chr.GetWorldMatrix();
        // Row 3 of the world matrix holds the translation. Its x and z are non-zero and unlike the
        // earlier point's, so the result tells which request won.
        world.row[3] = {4.0f, 0.0f, -2.0f, 1.0f};
        chr.SetWorldMatrix(world);
        const Vector4 earlier = {9.0f, 9.0f, 9.0f, 1.0f};
        if (higherPending) ASSERT_TRUE(chr.status.RequestForcedPosition(earlier, 3));
        // Gives the movement a push along x, so the zero read at the end can only come from the
        // stop.
        chr.action.GetMovementCtrl()->SetForcedMoveVector(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        chr.manipulator.SetBit1(Action::kBitStopPoint, true);
        // Classifying alone posts the point and halts the movement; no dispatch follows.
        chr.action.ClassifyCategory();
        const Vector4 point = higherPending ? earlier : world.row[3];
        EXPECT_EQ(chr.status.forcedPosition.x, point.x);
        EXPECT_EQ(chr.status.forcedPosition.z, point.z);
        Vector4 forced;
        chr.action.GetMovementCtrl()->GetForcedMoveVector(&forced);
        // The halt is a forced vector of zero and not the removal of the forced vector, so the
        // movement must still report that it has one.
        EXPECT_TRUE(chr.action.GetMovementCtrl()->HasForcedMoveVector());
        EXPECT_EQ(forced.x, 0.0f);
    }
}

// Writes the category word by hand, with no classification and no input bits, to show that the
// dispatch depends on nothing else. Of the nine values only 2 to 5 start an action, in the order
// given.
TEST(EnemyActionCtrl, TheDispatchReadsTheCategoryWordWhoeverWroteIt) {
    EnemyCharacter chr;
    std::vector<std::string> started;
    Access::SetDodgeCtrl(chr.action, chr.Make<RecordingDodge>(&started));
    Access::SetJumpCtrl(chr.action, chr.Make<RecordingJump>(&started));
    for (zk_int32 category : {0, 1, 2, 3, 4, 5, 6, 11, 17}) {
        chr.status.actionKind = category;
        chr.action.DispatchCategory();
    }
    EXPECT_EQ(started, (std::vector<std::string>{"StartStep", "StartDodge", "Jump4", "Jump5"}));
    // Checked before 18 is written, so the flag seen afterwards must come from that one dispatch.
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::QuickTurn));
    chr.status.actionKind = Action::kCategoryQuickTurn;
    chr.action.DispatchCategory();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::QuickTurn)) << "18 starts the quick turn";
}

// ---- Movement bits

TEST(EnemyActionCtrl, TheMoveInputSetsTheFastBitAndWithActionBitZeroTheDashBitUnlessLanded) {
    // The fast bit needs an input length of at least 0.5: (0.3, 0, 0.4) has length 0.5 and counts,
    // 0.49 does not. The dash bit needs the fast bit, action bit 0 and no pending landing, all
    // three together.
    struct Case {
        const char* name;
        Vector4 move;
        bool bit0;
        bool landed;
        bool fast;
        bool dash;
    };
    const Case cases[] = {
        {"length 0.5 is fast", {0.3f, 0.0f, 0.4f, 0.0f}, false, false, true, false},
        {"with bit 0 also the dash", {0.3f, 0.0f, 0.4f, 0.0f}, true, false, true, true},
        {"landed: no dash", {0.3f, 0.0f, 0.4f, 0.0f}, true, true, true, false},
        {"all three components count", {0.0f, 0.5f, 0.0f, 0.0f}, true, false, true, true},
        {"just short", {0.0f, 0.0f, 0.49f, 0.0f}, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyCharacter chr;
        ChrFallCtrl fall;
        fall.landingPending = c.landed ? 1 : 0;
        // The controller borrows this local object. The pointer has to be taken out again before
        // the iteration ends.
        chr.action.fall = &fall;
        EnemyMovementCtrl* movement = chr.action.GetMovementCtrl();
        // Stale bits of the last frame go.
        movement->SetMovementFlags(EnemyMovementCtrl::kFlagFastInput | EnemyMovementCtrl::kFlagDashInput |
                                   EnemyMovementCtrl::kFlagHasLockTarget);
        chr.manipulator.move = c.move;
        chr.manipulator.SetBit1(Action::kBitDash, c.bit0);
        chr.action.UpdateMovementBits();
        const zk_uint8 flags = movement->GetMovementFlags();
        EXPECT_EQ((flags & EnemyMovementCtrl::kFlagFastInput) != 0, c.fast);
        EXPECT_EQ((flags & EnemyMovementCtrl::kFlagDashInput) != 0, c.dash);
        // The lock-target bit was raised along with the two stale ones. It must survive, so the
        // update may clear only its own two bits and not the whole byte.
        EXPECT_NE(flags & EnemyMovementCtrl::kFlagHasLockTarget, 0) << "not this control's bit";
        // The landing state is handed on to the movement control whether or not there is a dash to
        // hold back.
        EXPECT_EQ(movement->fallLanded, c.landed);
        // fall was declared after chr and is therefore destroyed first; the character must not
        // still point at it by then.
        chr.action.fall = nullptr;
    }
}

// The flag mirrors the bit on each update and does not latch: raising the bit sets it, and the
// next update with the bit down clears it.
TEST(EnemyActionCtrl, StatusFlag50FollowsActionBit16) {
    EnemyCharacter chr;
    chr.manipulator.SetBit1(Action::kBitStatusFlag50, true);
    chr.action.UpdateMovementBits();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::IdleRequest));
    chr.manipulator.SetBit1(Action::kBitStatusFlag50, false);
    chr.action.UpdateMovementBits();
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::IdleRequest));
}

// ---- The frame

TEST(EnemyActionCtrl, WhileTheJumpStateIsRaisedTheJumpsVelocityMovesTheEnemy) {
    // Two conditions must hold together: the jump's node byte is active and jumpKind is 4 or 5.
    // Each of the last two cases breaks one of them.
    struct Case {
        const char* name;
        zk_uint8 jumpByte;
        zk_int32 moveAction;
        bool moves;
        Vector4 velocity;
    };
    const Case cases[] = {
        {"running jump", kNodeStateActive, 4, true, {1.0f, 2.0f, 3.0f, 0.0f}},
        {"standing jump", kNodeStateActive, 5, true, {0.0f, 5.0f, 0.0f, 0.0f}},
        {"another move action", kNodeStateActive, 3, false, {}},
        {"state not raised", 0, 4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyCharacter chr;
        Access::SetJumpCtrl(chr.action, chr.Make<FixedVelocityJump>());
        // The replacement did not go through the controller's own initialisation, so it has to be
        // given its character here.
        chr.action.GetJumpCtrl()->Initialize(&chr);
        // kJumpMoveByte counts from the start of the action bytes' numbering, while nodeStates
        // begins at kFirst, hence the subtraction.
        chr.motion.nodeStates[Action::kJumpMoveByte - ChrActionBytes::kFirst] = c.jumpByte;
        chr.status.jumpKind = c.moveAction;
        chr.action.Update(Frame(0.016f));
        const Vector4 velocity = chr.action.GetMoveVelocity();
        if (c.moves) {
            EXPECT_EQ(velocity.x, c.velocity.x);
            EXPECT_EQ(velocity.y, c.velocity.y);
            EXPECT_EQ(velocity.z, c.velocity.z);
            EXPECT_EQ(chr.status.jumpVector.y, c.velocity.y) << "the status record keeps a copy";
        } else {
            // Without a jump only the status record's copy is checked: neither jump's height, 2 or
            // 5, may have been written to it.
            EXPECT_EQ(chr.status.jumpVector.y, 0.0f);
        }
    }
}

// ---- Hits

TEST(EnemyActionCtrl, ALandedHitReachesTheLadderAndTheRopeUnlessItsKindIsQuiet) {
    // Kinds 0, 1 and 23 are quiet: the damage control still counts the hit, but ladder and rope
    // hear nothing of it. A dead enemy's hit does not even reach the damage control.
    struct Case {
        const char* name;
        bool alive;
        zk_uint8 kind;
        zk_int32 damageHits;
        bool routed;
    };
    const Case cases[] = {
        {"kind 5", true, 5, 1, true},   {"kind 0", true, 0, 1, false}, {"kind 1", true, 1, 1, false},
        {"kind 23", true, 23, 1, false}, {"kind 13", true, 13, 1, true}, {"dead", false, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyCharacter chr;
        // Puts in a scripted damage control that answers with the case's kind, and returns it so
        // that its hit count can be read.
        PlayerActionScriptedDamage* damage = Access::ReadyForHits(chr.action, c.kind);
        if (!c.alive) chr.GetGaugeRecord()->hitPoints = 0;
        ChrLadderCtrl* ladder = chr.action.GetLadderCtrl();
        // Ladder and rope are both put in use first; if they were off, a hit that was passed on
        // could not be told from one that was not.
        ladder->SetState(ChrLadderCtrl::kStateWaitingForModel);
        ChrRopeCtrl* rope = chr.action.GetRopeCtrl();
        rope->SetState(ChrRopeCtrl::kStateRiding);

        ChrReceivedHitRecord record;
        chr.action.OnReceiveHit(nullptr, &record);
        EXPECT_EQ(damage->hits, c.damageHits);
        EXPECT_EQ(ladder->IsDetachRequested(), c.routed);
        // Compares two truths: a hit passed on takes the rope off, and a quiet one must leave it
        // in some other state.
        EXPECT_EQ(rope->GetState() == ChrRopeCtrl::kStateOff, c.routed);
        rope->Reset();
        ladder->SetState(ChrLadderCtrl::kStateOff);
    }
}

// The thirteen additive values are split by index: 0 to 4 are the attack values, 5 is the direct
// value and 6 to 12 are the build-up values.
TEST(EnemyActionCtrl, AReceivedHitHandsItsDamageBlocksValuesToTheDamageReactionByKind) {
    EnemyCharacter chr;
    PlayerActionScriptedDamage* damage = Access::ReadyForHits(chr.action, 5);
    HitDamageModifiers block;
    // Each value names its index: index 5 gives 60 and index 6 gives 70, so a block copied one
    // place off shows at once.
    for (zk_int32 kind = 0; kind < HitDamageModifiers::kDamageKindCount; ++kind)
        block.additive[kind] = static_cast<zk_float32>(10 * (kind + 1));
    ChrReceivedHitRecord record;
    record.damageRowId = 3000;
    record.damageBlock = &block;
    chr.action.OnReceiveHit(nullptr, &record);
    ASSERT_EQ(damage->hits, 1);
    // A reference and not a copy: the second hit below overwrites what it shows, so these checks
    // have to come first.
    const ChrDamageHitRecord& hit = damage->last;
    EXPECT_EQ(hit.damageRowId, 3000);
    EXPECT_EQ(std::vector<zk_float32>(hit.attackValues, hit.attackValues + 5),
              (std::vector<zk_float32>{10, 20, 30, 40, 50}));
    EXPECT_EQ(hit.directValue, 60.0f);
    EXPECT_EQ(std::vector<zk_float32>(hit.buildUpValues, hit.buildUpValues + 7),
              (std::vector<zk_float32>{70, 80, 90, 100, 110, 120, 130}));
    // A hit without a block carries none.
    record.damageBlock = nullptr;
    // The same record is sent again, so zeros here show that the values 60 and 10 of the hit
    // before were not kept.
    chr.action.OnReceiveHit(nullptr, &record);
    EXPECT_EQ(damage->last.directValue, 0.0f);
    EXPECT_EQ(damage->last.attackValues[0], 0.0f);
}

// Both turns post a facing in one update; the damage turn steps first, so the quick turn's stands.
TEST(EnemyActionCtrl, TheQuickTurnsFacingIsPostedAfterTheDamageTurns) {
    EnemyCharacter chr;
    ZKTest::ChrParamRow common(0, GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam));
    common.F32(176, 30.0f).F32(256, 2.0f).U8(252, 1).U8(253, 1);
    ZKTest::ChrParamRow move(0, 400);
    move.F32(360, 2.0f);
    // Passes raw pointers into the two local rows, which stay in scope until the update has run.
    chr.SetParamRows(nullptr, common.data.data(), move.data.data());
    auto* damage = static_cast<EnemyDamageActionCtrl*>(chr.action.GetDamageActionCtrl());
    ASSERT_NE(damage, nullptr);
    // The damage turn aims at -1 radian and the quick turn below at +1, so the sign of the posted
    // facing tells whose it is.
    damage->ArmTurn(4, 5, Vector4{std::sin(-1.0f), 0.0f, std::cos(-1.0f), 0.0f});
    chr.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
    chr.motion.nodeStates[EnemyDamageActionCtrl::kDamageNodeByte - 36] = kNodeStateActive;
    chr.manipulator.turnAngle = 1.0f;
    // turnAngle is set before Start and the turn's node byte after it, so the update finds a
    // started turn whose node is active.
    chr.action.GetQuickTurnCtrl()->Start();
    chr.motion.nodeStates[EnemyQuickTurnCtrl::kTurnNodeByte - 36] = kNodeStateActive;
    // Clears any facing posted so far along with its priority, so what is read after the update
    // was posted by that update.
    chr.status.SetStatusFlag(ChrStatusFlag::ForcedOrientation, false);
    chr.status.orientationPriority = 0;
    chr.action.Update(Frame(0.1f));
    ASSERT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::ForcedOrientation));
    const Vector4& q = chr.status.forcedOrientation;
    // A turn by angle a about the y axis has y = sin(a/2) and w = cos(a/2), so twice the arc
    // tangent gives a back.
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w), 0.2f, 1e-4f) << "the quick turn's 2 rad/s for 0.1 s to the left";
    EXPECT_TRUE(damage->IsInReaction()) << "the damage turn ran too";
}

// ---- Queries

TEST(EnemyActionCtrl, PredictPassTimeAnswersOnlyForAPointAheadWithinTheRadius) {
    // The enemy stands at (1, 0, 1) and moves along z at 2. A point at z = 5 is 4 ahead, so it is
    // passed after 2 seconds. The radius limits the sideways distance: x = 1.4 is 0.4 off the line
    // and passes, 1.6 is 0.6 off and does not, and exactly 0.5 still counts.
    struct Case {
        const char* name;
        Vector4 velocity;
        Vector4 point;
        zk_float32 radius;
        bool passes;
        zk_float32 time;
    };
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 5.0f, 1.0f}, 0.5f, true, 2.0f},
        {"within the radius", {0.0f, 0.0f, 2.0f, 0.0f}, {1.4f, 0.0f, 5.0f, 1.0f}, 0.5f, true, 2.0f},
        {"on the radius", {0.0f, 0.0f, 2.0f, 0.0f}, {1.0f, 0.5f, 5.0f, 1.0f}, 0.5f, true, 2.0f},
        {"outside the radius", {0.0f, 0.0f, 2.0f, 0.0f}, {1.6f, 0.0f, 5.0f, 1.0f}, 0.5f, false, 0.0f},
        {"behind, however close", {0.0f, 0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.9f, 1.0f}, 0.5f, false, 0.0f},
        {"standing still", {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 1.0f}, 5.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyCharacter chr;
        EnemyMovementCtrl* movement = chr.action.GetMovementCtrl();
        movement->SetPosition(Vector4{1.0f, 0.0f, 1.0f, 1.0f});
        movement->SetMoveVector(c.velocity);
        // On a false answer the time must be left untouched, and -7 is a value no prediction here
        // would give.
        zk_float32 t = -7.0f;
        EXPECT_EQ(chr.action.PredictPassTime(&t, c.point, c.radius), c.passes);
        EXPECT_FLOAT_EQ(t, c.passes ? c.time : -7.0f);
    }
}

// The squared lengths are 2 × 0.0003² = 1.8e-7 and 2 × 0.0002² = 8e-8, so the limit lies between
// the two.
TEST(EnemyActionCtrl, IsMovingTakesTheSquaredLengthOfTheVelocity) {
    EnemyCharacter chr;
    EnemyMovementCtrl* movement = chr.action.GetMovementCtrl();
    movement->SetMoveVector(Vector4{0.0003f, 0.0f, 0.0003f, 0.0f});
    EXPECT_TRUE(chr.action.IsMoving());
    movement->SetMoveVector(Vector4{0.0002f, 0.0f, 0.0002f, 0.0f});
    EXPECT_FALSE(chr.action.IsMoving()) << "each component is above the limit, the squared length is not";
}

TEST(EnemyActionCtrl, TheAttackControllerTellsItsOwnerTheAttackIdAndSpecialMoveKind) {
    EnemyCharacter chr;
    chr.action.SetAttackId(12);
    chr.action.SetSpecialMoveKind(3);
    EXPECT_EQ(chr.action.GetAttackId(), 12);
    EXPECT_EQ(chr.action.GetSpecialMoveKind(), 3);
    // Resetting the attack controller also writes to its owner: both values go back to 0, not to
    // the -1 of a new controller.
    chr.action.GetAttackCtrl()->Reset();
    EXPECT_EQ(chr.action.GetAttackId(), 0);
    EXPECT_EQ(chr.action.GetSpecialMoveKind(), 0);
}

TEST(EnemyActionCtrl, AnAttacksDamageValuesComeFromTheAttackController) {
    EnemyCharacter chr;
    chr.status.damageScale = 2.0f;
    HitDamageModifiers values;
    values.additive[0] = 2.6f;
    chr.action.FillAttackModifiers(12345, &values);
    // 2.6 × 2 = 5.2, which rounds to 5. Rounding before scaling would give 3 × 2 = 6, so the order
    // of the two steps matters.
    EXPECT_EQ(values.additive[0], 5.0f) << "scaled by the status record's damage scale and rounded";
    EXPECT_EQ(values.furtherRates[3], 1.0f);
    Access::SetAttackCtrl(chr.action, nullptr);
    // The first call changed the value in place, so it is set again before the call that must
    // leave it alone.
    values.additive[0] = 2.6f;
    chr.action.FillAttackModifiers(12345, &values);
    EXPECT_EQ(values.additive[0], 2.6f) << "nothing without an attack controller";
}

}  // namespace EnemyActionCtrlTest
