// The boss action control: its controls, its category table and its order of steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrLadderCtrlTestAccess.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Game/Character/EnemyActionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Enemy/BossActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyQuickTurnCtrl.h"
#include "Title/Source/Game/Character/Damage/EnemyPartsDamageActionCtrl.h"
#include "Title/Source/Game/Character/Equip/BossEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Physics/BossMovementCtrl.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"

// A control put in must live on the character's allocator: the action control releases it.
struct BossActionCtrlTestAccess {
    static void SetDodgeCtrl(BossActionCtrl& action, ChrDodgeCtrl* dodge) { Replace(action, action.m_dodgeCtrl, dodge); }
    static void SetJumpCtrl(BossActionCtrl& action, ChrJumpCtrl* jump) {
        // Replace only deletes what it finds in the slot, so the old jump control is finalised
        // here first.
        if (action.m_jumpCtrl) action.m_jumpCtrl->Finalize();
        Replace(action, action.m_jumpCtrl, jump);
    }

private:
    template <class T>
    static void Replace(BossActionCtrl& action, T*& slot, T* fake) {
        // The object being replaced goes back to the allocator it came from, so the slot owns one
        // control at a time. An empty slot simply takes the new one.
        if (slot) DeleteGameObject(action.GetCharacter()->GetAllocator(), slot);
        slot = fake;
    }
};

namespace BossActionCtrlTest {

using Access = BossActionCtrlTestAccess;
using E = EnemyActionCtrl;
using PlayerActionTestCharacter::RecordingDodge;

// A jump control that allows or refuses both jumps.
class GatedJump : public ChrJumpCtrl {
public:
    // The log is borrowed and is written only when a jump is prepared.
    GatedJump(std::vector<std::string>* log, bool allow) : m_log(log), m_allow(allow) {}
    // One flag answers both input questions, so a case allows or refuses the jump whichever of the
    // two is asked.
    bool HasMoveInput() const override { return m_allow; }
    bool HasNoMoveInput() const override { return m_allow; }
    void PrepareKind4Jump() override { m_log->push_back("Jump4"); }
    void PrepareKind5Jump() override { m_log->push_back("Jump5"); }

private:
    std::vector<std::string>* m_log;
    bool m_allow;
};

// A locally driven boss on its own records, alive, its action control initialised.
class BossCharacter : public PlayerActionTestCharacter::CountingAllocatorHolder, public CharacterCtrl {
public:
    // The allocator holder is the first base, so the allocator is built before CharacterCtrl
    // receives its address and is destroyed after it.
    BossCharacter() : CharacterCtrl(&allocator, 7, 1), action(this) {
        SetChrType(0);
        // The base's record pointers are aimed at this object's own members. This has to come
        // before action.Initialize below, which works on a fully wired character.
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        m_operator = &op;
        op.SetOwner(this);
        op.SetLocallyDriven(true);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        GetGaugeRecord()->SetLimits(100, 50, 0, 0);
        SetVitalLimit(100);
        m_actionCtrl = &action;
        // The result is kept in a field because a fatal gtest assertion cannot be used in a
        // constructor; tests assert on it instead.
        initialised = action.Initialize();
    }
    ~BossCharacter() override {
        // Finalize comes first, while the records, operator and allocator are still in place. Some
        // tests have already called it, so a second call must find nothing left to release.
        action.Finalize();
        // Members are destroyed before the CharacterCtrl destructor runs, so the base's pointers
        // to them are cleared from here on.
        m_actionCtrl = nullptr;
        op.SetManipulator(nullptr);
        manipulator.Detach();
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
        m_operator = nullptr;
    }
    template <class T, class... A>
    T* Make(A&&... args) {
        // Building on the boss's own allocator lets Replace and the action control release the
        // object like one of their own. The casts forward each argument as std::forward would.
        return NewGameObject<T>(&allocator, "fake", static_cast<A&&>(args)...);
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    ChrProxyTestOperator op;
    EnemyActionTestCharacter::MoveManipulator manipulator;
    // Declared after the records, operator and manipulator, so it is built after them and
    // destroyed before them.
    BossActionCtrl action;
    bool initialised = false;
};

TEST(BossActionCtrl, InitialiseMakesTheBossControlsAndFinaliseReleasesThem) {
    BossCharacter chr;
    ASSERT_TRUE(chr.initialised);
    EXPECT_EQ(EnemyActionCtrlBase::Of(&chr), &chr.action);
    ASSERT_NE(chr.action.GetRigidBody(), nullptr);
    EXPECT_NE(dynamic_cast<BossMovementCtrl*>(chr.action.GetMovementCtrl()), nullptr);
    ASSERT_NE(chr.action.GetAttackCtrl(), nullptr);
    // The movement control must hold the very attack control that the action control owns, not a
    // second one.
    EXPECT_EQ(chr.action.GetMovementCtrl()->GetAttackCtrl(), chr.action.GetAttackCtrl());
    EXPECT_NE(chr.action.GetJumpCtrl(), nullptr);
    EXPECT_NE(dynamic_cast<EnemyLookAtCtrl*>(chr.action.GetLookAtCtrl()), nullptr);
    EXPECT_NE(dynamic_cast<BossEquipWeaponCtrl*>(chr.action.GetEquipWeaponCtrl()), nullptr);
    EXPECT_NE(chr.action.GetPartsModelCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetEnemyGeneratorCtrl().GetBoss(), &chr);
    EXPECT_EQ(chr.action.GetEquipBrokenActionCtrl(), nullptr);
    ASSERT_NE(chr.action.GetDamageActionCtrl(), nullptr);
    // typeid compares the exact dynamic type. A dynamic_cast would also accept a derived class,
    // and so could not show that the plain parts control was chosen.
    EXPECT_EQ(typeid(*chr.action.GetDamageActionCtrl()), typeid(EnemyPartsDamageActionCtrl))
        << "a boss takes part damage but has no damage turn";
    EXPECT_NE(dynamic_cast<EnemyDodgeCtrl*>(chr.action.GetDodgeCtrl()), nullptr);
    ASSERT_NE(chr.action.GetQuickTurnCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetQuickTurnCtrl()->GetCharacter(), &chr);
    EXPECT_EQ(chr.action.GetAttackId(), -1);
    GameFrameRecord frame;
    frame.frameTime = 0.016f;
    // One frame of both update steps runs before Finalize, so the count of live allocations below
    // also covers whatever those steps allocate.
    chr.action.Update(frame);
    chr.action.UpdateEffects(frame);
    chr.action.Finalize();
    EXPECT_EQ(chr.allocator.live, 0) << "every control made on the boss's heap is released";
    EXPECT_EQ(chr.action.GetMovementCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetAttackCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetPartsModelCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetDodgeCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetQuickTurnCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetLookAtCtrl(), nullptr);
    EXPECT_EQ(chr.action.GetEquipWeaponCtrl(), nullptr);
}

// The values equal the climb states they stand for, 1 to 5; kNoLadderState leaves the ladder
// control as Initialize made it.
enum Ladder { kNoLadderState, kClimb1, kClimb2, kClimb3, kClimb4, kClimb5 };

TEST(BossActionCtrl, AKnockBackBecomesTheMovementsForcedMove) {
    BossCharacter chr;
    ASSERT_TRUE(chr.initialised);
    chr.action.StartKnockBack({1.5f, 0.25f, -2.0f, 0.0f});
    ASSERT_TRUE(chr.action.GetMovementCtrl()->HasForcedMoveVector());
    Vector4 forced;
    chr.action.GetMovementCtrl()->GetForcedMoveVector(&forced);
    EXPECT_FLOAT_EQ(forced.x, 1.5f);
    EXPECT_FLOAT_EQ(forced.y, 0.25f);
    EXPECT_FLOAT_EQ(forced.z, -2.0f);
    chr.action.Finalize();
}

TEST(BossActionCtrl, TheBossCategoryTable) {
    struct Case {
        const char* name;
        std::vector<zk_int32> actionBits;
        std::vector<zk_int32> eventBits;
        bool jumpAllowed;
        bool alive;
        Ladder ladder;
        zk_int32 category;
        std::vector<std::string> started;
        bool flag30;
    };
    // Precedence shows in pairs of rows. Bits 13 and 5 give category 4 while the jump is allowed
    // and 3 once it is refused. Event bit 23 raises the flag only in the row without a ladder
    // state; with climb state 2 or 5 it has no effect.
    const Case cases[] = {
        {"an allowed jump", {13, 5}, {}, true, true, kNoLadderState, 4, {"Jump4"}, false},
        {"a refused jump falls to the dodge rows", {13, 5}, {}, false, true, kNoLadderState, 3, {"StartDodge"}, false},
        {"a refused standing jump falls to the step", {12, 9}, {}, false, true, kNoLadderState, 2, {"StartStep"}, false},
        {"no alive test", {5}, {}, true, false, kNoLadderState, 3, {"StartDodge"}, false},
        {"ladder state 2 before event bit 23", {}, {23}, true, true, kClimb2, 14, {}, false},
        {"ladder states 1, 3 and 4", {}, {}, true, true, kClimb1, 12, {}, false},
        {"ladder state 3", {}, {}, true, true, kClimb3, 13, {}, false},
        {"ladder state 4", {}, {}, true, true, kClimb4, 15, {}, false},
        {"a ladder state above 4 gives none and hides the event bits", {}, {23}, true, true, kClimb5, 0, {}, false},
        {"event bit 23 without a ladder", {}, {23}, true, true, kNoLadderState, 0, {}, true},
        {"bit 14 turns quickly", {14}, {}, true, true, kNoLadderState, 18, {}, false},
        {"no stop point row", {15}, {}, true, true, kNoLadderState, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new boss, so bits, flags and ladder state cannot leak from one row into
        // the next.
        BossCharacter chr;
        std::vector<std::string> started;
        // The fakes go in after Initialize has filled the slots, and the action control then owns
        // them. Both write to the same list, so a row also proves that the other control was not
        // started.
        Access::SetDodgeCtrl(chr.action, chr.Make<RecordingDodge>(&started));
        Access::SetJumpCtrl(chr.action, chr.Make<GatedJump>(&started, c.jumpAllowed));
        for (zk_int32 bit : c.actionBits) chr.manipulator.SetBit1(bit, true);
        for (zk_int32 bit : c.eventBits) chr.manipulator.SetBit2(bit, true);
        if (!c.alive) chr.GetGaugeRecord()->hitPoints = 0;
        ChrLadderCtrl* ladder = chr.action.GetLadderCtrl();
        ASSERT_NE(ladder, nullptr);
        // The climb state is the enum's distance from kClimb1 plus one: kClimb3 gives 3 - 1 + 1 =
        // 3.
        if (c.ladder >= kClimb1) ChrLadderCtrlTestAccess::SetClimbState(*ladder, c.ladder - kClimb1 + 1);
        // No row expects 99, so a category of 0 passes only if classifying really writes it to the
        // record.
        chr.status.actionKind = 99;

        EXPECT_EQ(chr.action.ClassifyCategory(), c.category);
        EXPECT_EQ(chr.status.actionKind, c.category);
        chr.action.DispatchCategory();
        EXPECT_EQ(started, c.started);
        // Comparing with the condition checks both directions: category 18 must raise the flag and
        // every other category must leave it down.
        EXPECT_EQ(chr.status.GetStatusFlag(ChrStatusFlag::QuickTurn), c.category == 18)
            << "category 18 starts the quick turn";
        EXPECT_EQ(chr.status.GetStatusFlag(ChrStatusFlag::GuardStance), c.flag30);
        // The ladder is put back to climb state 0 before the boss's destructor finalises the
        // action control.
        ChrLadderCtrlTestAccess::SetClimbState(*ladder, 0);
    }
}

TEST(BossActionCtrl, TheUpdateRunsThePartsModelAndPredictsFromTheMovement) {
    BossCharacter chr;
    ASSERT_TRUE(chr.initialised);
    // The parts model reads the four part entries every update: a lowered part is reported.
    chr.GetGaugeSlots()->slots[1][0] = 0;
    chr.GetGaugeSlots()->slots[1][2] = 10;
    GameFrameRecord frame;
    frame.frameTime = 0.016f;
    chr.action.Update(frame);
    // Only entry 1 was lowered, so the mask is 1 << 1 = 0x2 with no other part's bit set.
    EXPECT_EQ(chr.action.GetPartsModelCtrl()->GetDestroyedParts(), 0x2u);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::PartDestroyed));

    chr.action.SetMoveVector(Vector4{1.0f, 0.0f, 2.0f, 0.0f});
    // The prediction is measured from the movement control's accumulated position. Half a second
    // ahead must add half the velocity, which is read back from the control so that the test does
    // not depend on how the move vector becomes a velocity.
    const Vector4 from = chr.action.GetMovementCtrl()->GetAccumulatedPosition();
    const Vector4 at = chr.action.PredictPosition(0.5f);
    EXPECT_FLOAT_EQ(at.x - from.x, 0.5f * chr.action.GetMoveVelocity().x);
    EXPECT_FLOAT_EQ(at.z - from.z, 0.5f * chr.action.GetMoveVelocity().z);
}

TEST(BossActionCtrl, TheUpdateTurnsQuicklyWhileTheTurnNodeIsRaised) {
    BossCharacter chr;
    ZKTest::ChrParamRow common(0, GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam));
    common.F32(176, 30.0f).F32(256, 2.0f).U8(252, 1).U8(253, 1);
    chr.SetParamRows(nullptr, common.data.data(), nullptr);
    // The angle asked for, 1 rad, is larger than the 0.2 rad one frame can turn, so the result
    // shows the turn speed and not the end of the turn.
    chr.manipulator.turnAngle = 1.0f;
    chr.action.GetQuickTurnCtrl()->Start();
    // kTurnNodeByte is an offset that starts 36 bytes before nodeStates, so 36 is taken off to get
    // the array index.
    chr.motion.nodeStates[EnemyQuickTurnCtrl::kTurnNodeByte - 36] = kNodeStateActive;
    // The flag is cleared after Start, so finding it raised below proves that Update set it.
    chr.status.SetStatusFlag(ChrStatusFlag::ForcedOrientation, false);
    chr.status.orientationPriority = 0;
    GameFrameRecord frame;
    frame.frameTime = 0.1f;
    chr.action.Update(frame);
    ASSERT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::ForcedOrientation));
    const Vector4& q = chr.status.forcedOrientation;
    // For a turn of a about y, q.y is sin(a/2) and q.w is cos(a/2), so twice the atan2 gives a
    // back: 2 * 0.1 = 0.2. The positive sign is the left turn.
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w), 0.2f, 1e-4f) << "2 rad/s for 0.1 s to the left";
}

}  // namespace BossActionCtrlTest
