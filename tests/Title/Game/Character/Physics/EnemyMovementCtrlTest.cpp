// The enemy movement control: input scaling, the three move modes, the rules read from the move
// row, attack moves and their mode edges, tracking the lock target, braking and turning.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrActionUtilityTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/EnemyAttackTestCharacter.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace EnemyMovementCtrlTest {

namespace Move = ChrMoveParamRow;
using E = EnemyMovementCtrl;

// Seconds per Update. The expected speeds rest on it: an acceleration of 10 changes the speed by
// at most 1 a frame.
constexpr zk_float32 kDt = 0.1f;

// The manipulator's move (0), turn (1) and face (5) inputs.
class InputManipulator : public ChrManipulator {
public:
    InputManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override {
        return kind == 0 ? move : kind == 1 ? turn : kind == 5 ? face : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    Vector4 move = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 turn = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 face = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A lock whose target the test sets; it has a locked record while it has a target.
class TestLock : public ChrActionUtilityTest::UtilityLockTarget {
public:
    // A const method has to hand out a mutable pointer, hence the cast. Null without a target
    // keeps the record and the target in agreement.
    LockTargetEntry* GetLockedEntry() const override {
        return target != nullptr ? const_cast<LockTargetEntry*>(&entry) : nullptr;
    }
    LockTargetEntry entry;
};

// A model with one dummy polygon, id 5, at (2, 1, 0) in model space.
class OneDummyModelCtrl : public ZKTest::TestCharacterModelCtrl {
public:
    OneDummyModelCtrl() {
        entry.position = {2.0f, 1.0f, 0.0f, 1.0f};
        entry.forward = {0.0f, 0.0f, 1.0f, 0.0f};
        entry.upward = {0.0f, 1.0f, 0.0f, 0.0f};
        entry.referenceId = 5;
    }
    // An unknown id returns false and leaves the query unset. A known one is paired with the
    // caller's reference matrix, which has to be converted from row form first.
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) override {
        if (id != entry.referenceId) return false;
        query.Set(&entry, ModelMatrixMath::FromRowMatrix(reference), 0);
        return true;
    }
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 index, const Matrix44& reference) override {
        if (index != 0) return false;
        query.Set(&entry, ModelMatrixMath::FromRowMatrix(reference), 0);
        return true;
    }
    Flver::MdlDmyEntry entry{};
};

// The attack controller's step as the test scripts it.
class ScriptedEnemyMovement : public EnemyMovementCtrl {
public:
    // Replaces the answer of a real attack controller, so a test can change kind, row, aim angle
    // or approach between two steps.
    EnemyAttackMoveState GetAttackMoveState() const override { return attack; }
    EnemyAttackMoveState attack;
};

// An enemy standing at the origin facing +Z, driven here, with its records, operator, lock and
// rows; the movement is bound at construction.
class EnemyCharacter : public ChrInputTestSupport::InputCharacter {
public:
    // Initialize comes last, after the operator, lock, request record and rows are in place. Its
    // result is kept in a member because gtest's fatal assertions cannot be used in a constructor.
    EnemyCharacter() {
        m_operator = &op;
        op.SetLocallyDriven(true);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        m_lockTargetCtrl = &lock;
        m_requestRecords[0] = &request;
        SetParamRows(nullptr, common.data.data(), move.data.data());
        bound = movement.Initialize(this);
    }
    // The movement is finalised while everything it was bound to is still wired up. The pointers
    // are then cleared because they lead to members of this class, which are gone by the time the
    // base destructor runs.
    ~EnemyCharacter() override {
        movement.Finalize();
        m_modelCtrl = nullptr;
        op.SetManipulator(nullptr);
        manipulator.Detach();
        SetParamRows(nullptr, nullptr, nullptr);
        m_operator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_requestRecords[0] = nullptr;
    }
    void Step(zk_int32 frames = 1) {
        for (zk_int32 i = 0; i < frames; ++i) movement.Update(kDt);
    }
    const Vector4& Velocity() const { return movement.GetMoveVector(); }
    void UseModel(CharacterModelCtrl* model) { m_modelCtrl = model; }
    // Replaces only the position row, so the facing stays as it was.
    void Place(const Vector4& position) { m_worldMatrix.row[3] = position; }

    ChrProxyTestOperator op;
    InputManipulator manipulator;
    TestLock lock;
    ChrRequestRecord request;
    // The character was given pointers into the data of these two rows. Tests therefore change
    // them in place with Set, and the movement sees the new values at its next step.
    ZKTest::ChrParamRow move = ZKTest::ChrMoveRow();
    ZKTest::ChrParamRow common = ZKTest::ChrCommonRow();
    ScriptedEnemyMovement movement;
    bool bound = false;
};

zk_float32 Length(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The input length is multiplied by 1.1 and then split at 1: the part up to 1 is the amount and
// anything above goes into speed factor 0. Length 0.8 gives amount 0.88 at rate 1, and length 2
// gives amount 1 at rate 2.2.
TEST(EnemyMovementCtrl, ScalesTheMoveAndTurnInputs) {
    EnemyCharacter enemy;
    ASSERT_TRUE(enemy.bound);
    struct Case {
        zk_float32 length, amount, rate;
    };
    for (const Case& c : {Case{0.5f, 0.55f, 1.0f}, Case{0.8f, 0.88f, 1.0f}, Case{1.0f, 1.0f, 1.1f},
                          Case{2.0f, 1.0f, 2.2f}}) {
        enemy.manipulator.move = {0.0f, 0.0f, c.length, 0.0f};
        enemy.Step();
        EXPECT_NEAR(enemy.movement.GetMoveAmount(), c.amount, 1e-6f) << c.length;
        EXPECT_NEAR(enemy.status.GetSpeedFactor(0), c.rate, 1e-6f) << c.length;
    }
    // A held movement leaves the rate alone and moves nothing.
    enemy.movement.lockCount = 1;
    enemy.manipulator.move = {0.0f, 0.0f, 0.5f, 0.0f};
    enemy.Step();
    EXPECT_EQ(enemy.movement.GetMoveAmount(), 0.0f);
    // 2.2 is left from the last case above. While the movement is held, the factor is not worked
    // out again, though an input of 0.5 would have set it to 1.
    EXPECT_NEAR(enemy.status.GetSpeedFactor(0), 2.2f, 1e-6f);
    enemy.movement.lockCount = 0;

    // The turn input has a curve of its own. A small 0.09 counts as nothing, 0.5 and 1 come out
    // unchanged, and 0.8 is raised to 0.8666667.
    for (const Case& c : {Case{0.09f, 0.0f, 0.0f}, Case{0.5f, 0.5f, 0.0f}, Case{0.8f, 0.8666667f, 0.0f},
                          Case{1.0f, 1.0f, 0.0f}}) {
        enemy.manipulator.turn = {c.length, 0.0f, 0.0f, 0.0f};
        enemy.Step();
        EXPECT_NEAR(enemy.movement.GetTurnAmount(), c.amount, 1e-5f) << c.length;
    }
}

TEST(EnemyMovementCtrl, SideWalkDividesALongInputAndTheRateMakesUpForIt) {
    // Input (2, 0, 0) becomes (1/1.1, 0, 0) at move rate 2.2: the side walk settles at 2.0 x P+8.
    EnemyCharacter enemy;
    enemy.move.Set(Move::kSideWalkAcceleration, 100.0f).Set(Move::kSideWalkSpeed, 1.5f);
    enemy.requestedMoveMode = E::kModeSideWalk;
    enemy.manipulator.move = {2.0f, 0.0f, 0.0f, 0.0f};
    // An acceleration of 100 allows 10 a frame, so the ramp does not limit the result. The goal is
    // 1.5 x 2.2 x (1 / 1.1) = 3.
    enemy.Step(5);
    EXPECT_NEAR(enemy.Velocity().x, 3.0f, 1e-5f);
    EXPECT_NEAR(enemy.Velocity().z, 0.0f, 1e-6f);
    EXPECT_EQ(enemy.status.controlModeByte, E::kModeSideWalk);
    EXPECT_EQ(enemy.status.walkStyleByte, 1);
    EXPECT_EQ(enemy.movement.GetSpeedBias(), E::kSideWalkAnimationOffset);
}

// Follows one axis through three phases: it settles at 0.55, swaps sides at the same size, then
// brakes to rest.
TEST(EnemyMovementCtrl, SideWalkAxesFlipAtOnceAndBrakeOnTheirOwnSide) {
    EnemyCharacter enemy;
    enemy.move.Set(Move::kSideWalkAcceleration, 1.0f)
        .Set(Move::kSideWalkSpeed, 2.0f)
        .Set(Move::kSideWalkBraking, 5.0f)
        .Set(Move::kEnemyWalkSpeed, 10.0f);
    enemy.requestedMoveMode = E::kModeSideWalk;
    enemy.manipulator.move = {0.5f, 0.0f, 0.0f, 0.0f};  // goal 0.5 x (2 x amount 0.55)
    enemy.Step(40);
    const zk_float32 settled = enemy.Velocity().x;
    EXPECT_NEAR(settled, 0.5f * 2.0f * 0.55f, 1e-5f);
    // Reversed: the side changes at once, the magnitude keeps ramping from where it was.
    enemy.manipulator.move = {-0.5f, 0.0f, 0.0f, 0.0f};
    enemy.Step();
    // Compared with the full settled speed: the reversal does not pass through zero or start the
    // ramp again.
    EXPECT_NEAR(enemy.Velocity().x, -settled, 1e-5f);
    // Released: the axis brakes toward zero on its own side, never across.
    enemy.manipulator.move = {0.0f, 0.0f, 0.0f, 0.0f};
    enemy.Step();
    // Braking of 5 takes at most 0.5 off in a frame, so 0.55 is not used up in one step. The two
    // bounds hold it between the old speed and zero.
    EXPECT_LT(enemy.Velocity().x, 0.0f);
    EXPECT_GT(enemy.Velocity().x, -settled);
    enemy.Step(5);
    // Exactly 0 after five more frames: braking stops at zero and does not overshoot to the other
    // side.
    EXPECT_EQ(enemy.Velocity().x, 0.0f);
}

TEST(EnemyMovementCtrl, NormalModeMovesAlongTheFacingOnly) {
    EnemyCharacter enemy;
    enemy.move.Set(Move::kEnemyWalkAcceleration, 2.0f).Set(Move::kEnemyWalkSpeed, 3.0f);
    // A diagonal input, half of it sideways, and no turn input. The facing stays +Z, so the
    // sideways half must not show up in the velocity.
    enemy.manipulator.move = {0.5f, 0.0f, 0.5f, 0.0f};
    zk_float32 previous = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
        enemy.Step();
        EXPECT_EQ(enemy.Velocity().x, 0.0f) << frame;
        EXPECT_GE(enemy.Velocity().z, previous) << frame;
        previous = enemy.Velocity().z;
    }
    EXPECT_GT(previous, 0.0f);
    // The position moves with the velocity; the last move direction is the input's.
    EXPECT_GT(enemy.movement.GetPosition().z, 0.0f);
    // The direction is stored at unit length: (0.5, 0, 0.5) divided by its length 0.7071 gives
    // 0.7071 in x.
    EXPECT_NEAR(enemy.movement.GetLastMoveDirection().x, std::sqrt(0.5f), 1e-6f);
}

// An acceleration of 0.5 adds only 0.05 a frame, so the ramp alone would reach no more than 0.5 in
// ten frames. Speeds of 3 with a lock and 1 without can only come from the least-speed fields.
TEST(EnemyMovementCtrl, RunningWithALockTargetNeverFallsBelowItsLeastSpeed) {
    struct Case {
        bool locked;
        zk_float32 least;
    };
    for (const Case& c : {Case{true, 3.0f}, Case{false, 1.0f}}) {
        EnemyCharacter enemy;
        enemy.move.Set(Move::kEnemyRunAcceleration, 0.5f)
            .Set(Move::kEnemyRunSpeed, 5.0f)
            .Set(Move::kEnemyRunMinSpeed, 1.0f)
            .Set(Move::kEnemyRunMinSpeedLocked, 3.0f);
        ChrActionUtilityTest::CharacterTarget target{nullptr};
        if (c.locked) enemy.lock.target = &target;
        enemy.movement.SetMovementFlags(E::kFlagDashInput);
        enemy.manipulator.move = {0.0f, 0.0f, 1.0f, 0.0f};
        for (int frame = 0; frame < 10; ++frame) {
            enemy.Step();
            EXPECT_EQ(enemy.movement.GetMovementState(), E::kRunState);
            // Checked from the first frame on, because the least speed applies at once and not
            // after a run-up.
            EXPECT_GE(Length(enemy.Velocity()), c.least - 1e-5f) << frame;
        }
        EXPECT_EQ(enemy.movement.HasLockTarget(), c.locked);
    }
}

TEST(EnemyMovementCtrl, RadioControlDrivesAlongTheFacingAndSteersSideways) {
    EnemyCharacter enemy;
    // Walk target 1 (so amount 0.8 asks 0.8) reached in one frame; turn speed 0 at amount 0 to 10
    // at amount 1 (so 3 rad/s at 0.3).
    enemy.move.Set(Move::kEnemyWalkAcceleration, 100.0f)
        .Set(Move::kEnemyWalkSpeed, 1.0f)
        .Set(Move::kEnemyWalkTurnStart, 0.0f)
        .Set(Move::kEnemyWalkTurnEnd, 10.0f);
    enemy.requestedMoveMode = E::kModeRadioControl;
    // In this mode the two parts of the input are read apart: z drives along the facing, backward
    // when negative, and x steers.
    enemy.manipulator.move = {0.3f, 0.0f, -0.8f, 0.0f};
    enemy.Step();
    EXPECT_NEAR(enemy.Velocity().z, -0.8f, 1e-5f) << "backward along the facing, amount 0.8";
    // The velocity uses the facing from before this frame's turn. Taken after the turn of 0.3 rad
    // it would have a sideways part of about -0.24.
    EXPECT_NEAR(enemy.Velocity().x, 0.0f, 1e-6f);
    EXPECT_EQ(enemy.status.controlModeByte, E::kModeRadioControl);
    // The turn toward +X at 3 rad/s for 0.1 s.
    EXPECT_NEAR(enemy.movement.GetFacingDirection().x, std::sin(0.3f), 1e-5f);
    EXPECT_NEAR(enemy.movement.GetCurrentTurnSpeed(), 3.0f, 1e-5f);
    EXPECT_EQ(enemy.movement.GetLastMoveDirection().z, 0.0f) << "no move direction in radio control";
}

// For a character not driven here the published byte is an input, not an output. It wins over the
// locally requested mode, so the copy shows side walk although radio control is asked for.
TEST(EnemyMovementCtrl, ARemoteCopyFollowsThePublishedControlMode) {
    EnemyCharacter enemy;
    enemy.op.SetLocallyDriven(false);
    enemy.requestedMoveMode = E::kModeRadioControl;
    enemy.status.controlModeByte = E::kModeSideWalk;
    enemy.Step();
    EXPECT_EQ(enemy.movement.GetMoveMode(), E::kModeSideWalk);
    EXPECT_EQ(enemy.status.walkStyleByte, 1);
}

// Covers both edges of the attack move. On the rising edge a locally driven enemy publishes side
// walk for one frame and remembers its normal mode; a remote one keeps publishing normal.
TEST(EnemyMovementCtrl, AKindTwoAttackMoveForcesOneFrameOfSideWalk) {
    const ZKTest::ChrParamRow row = ZKTest::ChrParamRow(0, 64)
                                        .Set(EnemyAttackMoveParamRow::kSideWalkSpeedFactor, 1.0f);
    struct Case {
        bool local;
        zk_uint8 publishedFirst;
    };
    for (const Case& c : {Case{true, E::kModeSideWalk}, Case{false, E::kModeNormal}}) {
        EnemyCharacter enemy;
        enemy.op.SetLocallyDriven(c.local);
        enemy.movement.attack = {E::kAttackMoveAlongInput, row.data.data(), 0.0f, true};
        // A speed put in before each edge makes the stop visible; without it the velocity would be
        // zero anyway.
        enemy.movement.SetMoveVector({0.0f, 0.0f, 2.0f, 0.0f});
        enemy.status.attackMoveByte = 1;
        enemy.Step();
        EXPECT_EQ(enemy.status.controlModeByte, c.publishedFirst) << c.local;
        EXPECT_EQ(Length(enemy.Velocity()), 0.0f) << "the rising edge asks for a zero velocity";
        // Only the locally driven enemy switches modes itself, so only there is the saved mode
        // checked.
        if (c.local) EXPECT_EQ(enemy.movement.GetSavedMoveMode(), E::kModeNormal);
        // The attack byte is still 1, so this is no new edge and the forced side walk must not
        // come back.
        enemy.Step();
        EXPECT_EQ(enemy.status.controlModeByte, E::kModeNormal) << "the requested mode applies again";
        // The falling edge stops at once.
        enemy.movement.SetMoveVector({1.0f, 0.0f, 0.0f, 0.0f});
        // The movement compares this byte with what it saw in the last step; going from 1 to 0 is
        // the falling edge.
        enemy.status.attackMoveByte = 0;
        enemy.Step();
        EXPECT_EQ(Length(enemy.Velocity()), 0.0f);
        EXPECT_FALSE(enemy.movement.WasAttackMoving());
    }
}

TEST(EnemyMovementCtrl, AForwardAttackMoveRunsAtTheRowSpeedWhileTheApproachIsOpen) {
    const ZKTest::ChrParamRow row = ZKTest::ChrParamRow(0, 64)
                                        .Set(EnemyAttackMoveParamRow::kDashAcceleration, 10.0f)
                                        .Set(EnemyAttackMoveParamRow::kDashSpeed, 4.0f);
    EnemyCharacter enemy;
    enemy.movement.attack = {E::kAttackMoveForward, row.data.data(), 0.0f, true};
    enemy.status.attackMoveByte = 1;
    // This frame only stops the enemy, so the ramp starts from zero in the next one.
    enemy.Step();  // the rising edge
    enemy.Step();
    EXPECT_NEAR(enemy.Velocity().z, 1.0f, 1e-5f) << "at most dt x acceleration per frame";
    // Four frames at 1 each are enough to reach the row's 4; the fifth shows that the speed is
    // held there.
    enemy.Step(5);
    EXPECT_NEAR(enemy.Velocity().z, 4.0f, 1e-5f);
    // A closed approach has no speed; without a row nothing moves.
    enemy.movement.attack.approachOpen = false;
    // The goal drops to 0 but the speed still changes by only 1 a frame, so 4 becomes 3.
    enemy.Step();
    EXPECT_NEAR(enemy.Velocity().z, 3.0f, 1e-5f);
    enemy.movement.attack.row = nullptr;
    enemy.Step();
    // Without a row the velocity is left at 3: it is neither braked nor cleared.
    EXPECT_NEAR(enemy.Velocity().z, 3.0f, 1e-5f);
}

// At 20 rad/s a frame of 0.1 s allows 2 rad. That is more than the quarter turn to +X, so one step
// lands on the aim and the checks see the aim itself, not a turn under way.
TEST(EnemyMovementCtrl, TrackingTurnsTowardTheTargetWithItsSidewaysLeadAndAimAngle) {
    // Turn speed 20 rad/s (first tracking flag, ramp reads its start): one frame turns fully.
    const ZKTest::ChrParamRow row = ZKTest::ChrParamRow(0, 64)
                                        .Set(EnemyAttackMoveParamRow::kTurnSpeedStart, 20.0f)
                                        .Set(EnemyAttackMoveParamRow::kTurnSpeedEnd, 20.0f);
    struct Case {
        const char* what;
        zk_float32 leadTime, aimAngle;
        bool tracked;
        Vector4 expected;
    };
    const zk_float32 r = std::sqrt(0.5f);
    const Case cases[] = {
        {"straight at the target", 0.0f, 0.0f, true, {1.0f, 0.0f, 0.0f, 0.0f}},
        // The target at (1, 0, 1) heading +X at 1 m/s, lead 1 s: its sideways part only.
        {"with the sideways lead", 1.0f, 0.0f, true, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"turned by the step's aim angle", 0.0f, -0.7853982f, true, {r, 0.0f, r, 0.0f}},
        // Untracked, it turns toward the turn input (-X) at the attack move's rate, which is 0.
        {"untracked keeps its facing", 0.0f, 0.0f, false, {0.0f, 0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        EnemyCharacter enemy;
        ChrActionUtilityTest::CharacterTarget target{nullptr};
        // For the lead case the target stands straight ahead and moves along +X, so its whole
        // velocity is sideways. One second of lead moves the aim from (0, 0, 1) to (1, 0, 1), 45
        // degrees off the facing. The other cases put the target a quarter turn away, at +X.
        target.position = c.leadTime > 0.0f ? Vector4{0.0f, 0.0f, 1.0f, 1.0f} : Vector4{1.0f, 0.0f, 0.0f, 1.0f};
        target.targetPoint = target.position;
        target.velocity = {1.0f, 0.0f, 0.0f, 0.0f};
        enemy.lock.target = &target;
        // The aim angle is added to the direction of the target: from +X, -45 degrees leads back
        // toward +Z and gives (r, 0, r).
        enemy.movement.attack = {E::kAttackMoveTurnOnly, row.data.data(), c.aimAngle, true};
        enemy.status.attackMoveByte = 1;
        enemy.status.trackingFlags[0] = c.tracked ? 1 : 0;
        enemy.status.leadTime = c.leadTime;
        enemy.status.leadScale = 1.0f;
        // Points away from the target in each case. The tracked cases would turn the wrong way if
        // this input still counted.
        enemy.manipulator.turn = {-1.0f, 0.0f, 0.0f, 0.0f};
        enemy.Step();
        const Vector4 f = enemy.movement.GetFacingDirection();
        if (c.leadTime > 0.0f) {
            // Aim (1, 0, 1): half way round.
            EXPECT_NEAR(f.x, r, 1e-4f) << c.what;
            EXPECT_NEAR(f.z, r, 1e-4f) << c.what;
        } else {
            EXPECT_NEAR(f.x, c.expected.x, 1e-4f) << c.what;
            EXPECT_NEAR(f.z, c.expected.z, 1e-4f) << c.what;
        }
    }
}

// The enemy stands at (10, 0, 5) with its axes along the world's, so the dummy polygon at (2, 1,
// 0) lies at (12, 1, 5) in the world. Taking the position off again leaves (2, 1, 0). The other
// cases have no point to measure from and must give zero.
TEST(EnemyMovementCtrl, TheAttackMoveOffsetIsTheStepRowsDummyPolygonFromTheCharacter) {
    ZKTest::ChrParamRow row = ZKTest::ChrParamRow(0, 64);
    EnemyCharacter enemy;
    OneDummyModelCtrl model;
    enemy.UseModel(&model);
    enemy.Place({10.0f, 0.0f, 5.0f, 1.0f});
    enemy.movement.attack = {E::kAttackMoveTurnOnly, row.data.data(), 0.0f, true};
    struct Case {
        const char* what;
        zk_uint8 attackMoveByte;
        zk_uint8 dummyPoly;
        Vector4 expected;
    };
    const Case cases[] = {
        {"the dummy polygon in world space, less the position", 1, 5, {2.0f, 1.0f, 0.0f, 0.0f}},
        {"no dummy polygon named", 1, 0, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"a dummy polygon the model lacks", 1, 6, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"no attack move", 0, 5, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Changes the row behind the pointer already stored in the scripted attack, so no new
        // attack has to be set up.
        row.U8(EnemyAttackMoveParamRow::kReferenceDummyPoly.offset, c.dummyPoly);
        enemy.status.attackMoveByte = c.attackMoveByte;
        // Filled with 9 before each step, so a zero result proves that the step wrote it and that
        // no old offset survives.
        enemy.status.attackMoveOffset = {9.0f, 9.0f, 9.0f, 9.0f};
        enemy.Step();
        const Vector4 o = enemy.status.attackMoveOffset;
        EXPECT_NEAR(o.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(o.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(o.z, c.expected.z, 1e-5f) << c.what;
        EXPECT_EQ(o.w, 0.0f) << c.what;
    }
}

// Every float of the move row holds its own offset, so a rule's answer names the field it read.
void FillOffsets(ZKTest::ChrParamRow& row) {
    // Covers 344 bytes, four at a time. An expected value of 36 in the test below therefore means
    // "read from offset 36".
    for (zk_uint32 offset = 0; offset < 344; offset += 4) row.F32(offset, static_cast<zk_float32>(offset));
}

// Above its own top speed a mode brakes with another field: walking at 40 against a limit of 32
// takes 76, not 36. Running overrides side walk in the first speed set. In the second set a
// running side walk keeps its own acceleration (0) and top speed (8) but brakes with the run's
// 148.
TEST(EnemyMovementCtrl, RulesReadTheFieldsOfTheirModeStateAndSpeedSet) {
    struct Case {
        bool second;
        zk_uint8 mode;
        bool run;
        zk_float32 speed;  // the current speed
        zk_float32 acceleration, braking, maxSpeed;
    };
    const Case cases[] = {
        {false, E::kModeNormal, false, 0.0f, 24.0f, 36.0f, 32.0f},
        {false, E::kModeNormal, false, 40.0f, 24.0f, 76.0f, 32.0f},
        {false, E::kModeSideWalk, false, 0.0f, 0.0f, 12.0f, 8.0f},
        {false, E::kModeSideWalk, false, 10.0f, 0.0f, 36.0f, 8.0f},
        {false, E::kModeSideWalk, true, 0.0f, 64.0f, 76.0f, 72.0f},
        {false, E::kModeNormal, true, 0.0f, 64.0f, 76.0f, 72.0f},
        {true, E::kModeNormal, false, 0.0f, 100.0f, 112.0f, 108.0f},
        {true, E::kModeNormal, false, 120.0f, 100.0f, 148.0f, 108.0f},
        {true, E::kModeSideWalk, true, 0.0f, 0.0f, 148.0f, 8.0f},
        {true, E::kModeSideWalk, false, 0.0f, 0.0f, 12.0f, 8.0f},
        {true, E::kModeNormal, true, 0.0f, 136.0f, 148.0f, 144.0f},
    };
    for (const Case& c : cases) {
        EnemyCharacter enemy;
        FillOffsets(enemy.move);
        enemy.request.flags = c.second ? E::kRequestFlagSecondSpeedSet : 0u;
        enemy.requestedMoveMode = c.mode;
        enemy.movement.SetMovementFlags(c.run ? E::kFlagDashInput : 0);
        enemy.movement.lockCount = 1;  // no move: the speed stays as set
        // Sets the speed that the choice of braking field depends on. It has to be in place before
        // the step.
        enemy.movement.SetMoveVector({0.0f, 0.0f, c.speed, 0.0f});
        enemy.Step();
        const auto& m = enemy.movement;
        const std::string what = std::to_string(c.second) + "/" + std::to_string(c.mode) + "/" +
                                 std::to_string(c.run) + "/" + std::to_string(c.speed);
        ASSERT_EQ(m.IsSecondSpeedSet(), c.second) << what;
        // The acceleration is scaled by the amount given, 0.5 here, while braking is used in full
        // whatever the amount. A half-pressed input thus speeds up more gently but does not stop
        // more slowly.
        EXPECT_EQ(m.GetAcceleration(0.5f, false), 0.5f * c.acceleration) << what;
        EXPECT_EQ(m.GetAcceleration(0.5f, true), c.braking) << what;
        // Times the rate tables (the slope step has set factor 3 of a moving enemy).
        EXPECT_FLOAT_EQ(m.GetMaxSpeed(0.5f), 0.5f * c.maxSpeed * enemy.status.GetSpeedFactorProduct()) << what;
    }
}

TEST(EnemyMovementCtrl, TurnRateAndAimBlend) {
    EnemyCharacter enemy;
    enemy.move.Set(Move::kEnemyWalkSpeed, 2.0f)
        .Set(Move::kEnemyWalkTurnStart, 1.0f)
        .Set(Move::kEnemyWalkTurnEnd, 3.0f)
        .Set(Move::kSecondTurnSpeed, 7.0f)
        .Set(Move::kAimBlendAngleLow, 30.0f)
        .Set(Move::kAimBlendAngleHigh, 60.0f);
    enemy.Step();
    // The rate goes from 1 to 3 as the speed goes from 0 to the walk's 2, so speed 1 gives 2.
    EXPECT_FLOAT_EQ(enemy.movement.GetTurnRate(1.0f), 2.0f) << "half way up the walking ramp";
    enemy.status.SetTurnFactor(1, 0.5f);
    // Speed 4 lies beyond the walk's 2, so the ramp stays at its end value 3; times the factor 0.5
    // that makes 1.5.
    EXPECT_FLOAT_EQ(enemy.movement.GetTurnRate(4.0f), 1.5f) << "the ramp's end, times the turn rates";
    enemy.status.SetTurnFactor(1, 1.0f);
    // The fixed turn speed (degrees per second) replaces everything while its frame flag is up.
    enemy.status.fixedTurnSpeed = 180.0f;
    enemy.motion.frameFlags = ChrMotionStateRecord::kFrameFlagFixedTurn;
    EXPECT_NEAR(enemy.movement.GetTurnRate(1.0f), 3.1415927f, 1e-5f);
    enemy.motion.frameFlags = 0;
    enemy.request.flags = E::kRequestFlagSecondSpeedSet;
    enemy.Step();
    // The second speed set has a turn speed of its own, 7, in place of the walking ramp's 2 at
    // this speed.
    EXPECT_FLOAT_EQ(enemy.movement.GetTurnRate(1.0f), 7.0f);

    // 45 degrees off the facing is half way between 30 and 60; the sign does not matter.
    const zk_float32 r = std::sqrt(0.5f);
    EXPECT_NEAR(enemy.movement.GetAimBlend({r, 0.0f, r, 0.0f}), 0.5f, 1e-5f);
    EXPECT_NEAR(enemy.movement.GetAimBlend({-r, 0.0f, r, 0.0f}), 0.5f, 1e-5f);
    // The blend is held between 0 and 1: straight behind, 180 degrees, is past the high angle, and
    // straight ahead is below the low one.
    EXPECT_EQ(enemy.movement.GetAimBlend({0.0f, 0.0f, -1.0f, 0.0f}), 1.0f);
    EXPECT_EQ(enemy.movement.GetAimBlend({0.0f, 0.0f, 1.0f, 0.0f}), 0.0f);
}

TEST(EnemyMovementCtrl, SlidesAndLongFallsBrakeWithTheirRows) {
    EnemyCharacter enemy;
    enemy.move.Set(Move::kSlideBraking, 10.0f);
    enemy.common.Set(ChrCommonParamRow::kFallTimeA, 0.15f)
        .Set(ChrCommonParamRow::kFallTimeB, 0.35f)
        .Set(ChrCommonParamRow::kFallDecelerationA, 5.0f)
        .Set(ChrCommonParamRow::kFallDecelerationB, 20.0f);
    enemy.status.fallCounter = 1;
    enemy.status.SetStatusFlag(ChrStatusFlag::Falling, true);
    enemy.movement.SetMoveVector({0.0f, 0.0f, 4.0f, 0.0f});
    enemy.Step();
    // A braking of 10 takes 1 off in a frame, from 4 to 3.
    EXPECT_NEAR(enemy.Velocity().z, 3.0f, 1e-5f) << "the slide brakes at P+332";
    // The position moves by the velocity already braked, 3 x 0.1 and not 4 x 0.1, so the speed is
    // settled before the step is taken.
    EXPECT_NEAR(enemy.movement.GetPosition().z, 0.3f, 1e-5f);
    EXPECT_EQ(enemy.status.velocity.z, enemy.Velocity().z) << "its own velocity is published";
    EXPECT_TRUE(enemy.status.GetStatusFlag(ChrStatusFlag::AiSelfQuery77)) << "faster than the walk";

    enemy.status.SetStatusFlag(ChrStatusFlag::Falling, false);
    enemy.status.fallByte = 1;
    enemy.movement.SetMoveVector({0.0f, 0.0f, 4.0f, 0.0f});
    // The limits 0.15 and 0.35 lie between frame times, so rounding cannot tip a case. At 0.1
    // nothing brakes; at 0.2 and 0.3 the first rate takes 0.5 a frame; at 0.4 the second takes 2.
    // The slide step before must not count as air time, or braking would begin one frame earlier.
    const zk_float32 expected[] = {4.0f, 3.5f, 3.0f, 1.0f};  // air time 0.1, 0.2, 0.3, 0.4
    for (zk_float32 speed : expected) {
        enemy.Step();
        EXPECT_NEAR(enemy.Velocity().z, speed, 1e-5f) << enemy.movement.GetAirTimer();
    }
    enemy.Step();
    // Another 2 off the remaining 1 would give -1; braking stops at zero instead of sending the
    // enemy backward.
    EXPECT_EQ(enemy.Velocity().z, 0.0f);
    EXPECT_FALSE(enemy.status.GetStatusFlag(ChrStatusFlag::AiSelfQuery77));
}

TEST(EnemyMovementCtrl, CarryingSlowsTheSlopeStepRunsAndTheFaceInputDefaultsBehind) {
    EnemyCharacter enemy;
    enemy.common.Set(ChrCommonParamRow::kCarrySpeedReduction, 30.0f)
        .Set(ChrCommonParamRow::kCarryTurnReduction, 40.0f);
    enemy.movement.carryActive = true;
    // A value the step must replace: it shows that factor 3 is written again even for an enemy
    // that stands still.
    enemy.status.SetSpeedFactor(CharacterMovementCtrl::kSlopeFactor, 0.5f);
    enemy.Step();
    EXPECT_EQ(enemy.status.GetSpeedFactor(CharacterMovementCtrl::kSlopeFactor), 1.0f)
        << "the slope step sets factor 3 (standing: no slope)";
    // The reductions are percentages: 30 off leaves 0.7 of the speed and 40 off leaves 0.6 of the
    // turn rate.
    EXPECT_FLOAT_EQ(enemy.status.GetSpeedFactor(4), 0.7f);
    EXPECT_FLOAT_EQ(enemy.status.GetTurnFactor(4), 0.6f);
    // With no face input the direction is not zero but (0, 0, -1), so readers still get a usable
    // direction.
    EXPECT_EQ(enemy.movement.GetFaceInputDirection().z, -1.0f);
    enemy.movement.carryActive = false;
    enemy.manipulator.face = {0.0f, 0.0f, 2.0f, 0.0f};
    enemy.Step();
    // Factor 4 goes back to 1 in the first step without the load, so the slowdown does not outlast
    // the carrying.
    EXPECT_EQ(enemy.status.GetSpeedFactor(4), 1.0f);
    // An input of length 2 comes out with length 1.
    EXPECT_EQ(enemy.movement.GetFaceInputDirection().z, 1.0f);
}

// The attack controller's own step on a game in play: its kind, its row from the character
// manager's tables by the step's attack-move id, and its approach.
class EnemyAttackMoveTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // These ids form a chain through the tables: the enemy's row names the weapon, the weapon's
    // row the behaviour, and attack 4 of that behaviour the attack-move row. Changing one in a
    // single table breaks the lookup.
    static constexpr zk_int32 kWeaponId = 100000;
    static constexpr zk_int32 kBehaviourId = 7;
    static constexpr zk_int32 kMoveRowId = 50;

    void SetUp() override {
        // The base fixture goes first: the table installer below needs its character manager.
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ZKTest::ChrParamRow main(EnemyAttackTestCharacter::kEnemyId, ZKTest::kChrMainRowSize);
        main.Set(::ChrParamRow::kEquipWeaponIds, kWeaponId);
        Install(ChrParamSlot::EnemyParam, {main});
        Install(ChrParamSlot::EnemyEquipWeaponParam, {ZKTest::ChrEquipWeaponRow(kWeaponId, kBehaviourId)});
        // Attack 4 dashes with attack-move row 50 (4 m/s at 100 m/s2) from 3 m of its target.
        ZKTest::ChrParamRow first = ZKTest::EnemyBehaviorRow(kBehaviourId);
        ZKTest::EnemyAttackEntry dash;
        dash.kind = EnemyAttackCtrl::kKindDash;
        dash.attackParamId = kMoveRowId;
        dash.values[1] = 3.0f;
        ZKTest::PutEnemyAttackEntry(first, 4, dash);
        Install(ChrParamSlot::EnemyBehaviorParam, {first});
        Install(ChrParamSlot::EnemyBehaviorSecondParam, {ZKTest::EnemyBehaviorRow(kBehaviourId)});
        Install(ChrParamSlot::EnemyBehaviorThirdParam, {ZKTest::EnemyBehaviorRow(kBehaviourId)});
        Install(ChrParamSlot::EnemyComboBehaviorParam, {ZKTest::EnemyComboRow(kBehaviourId, 1)});
        Install(ChrParamSlot::EnemyAttackMoveParam,
                {ZKTest::EnemyAttackMoveRow(kMoveRowId, 10.0f)
                     .Set(EnemyAttackMoveParamRow::kDashSpeed, 4.0f)
                     .Set(EnemyAttackMoveParamRow::kDashAcceleration, 100.0f)});
        // Made only after the tables are filled, so the rows can be found when the attack
        // controller and the movement are bound to it.
        enemy = std::make_unique<EnemyAttackTestCharacter::Enemy>();
        ASSERT_TRUE(attack.SetCharacter(enemy.get()));
        ASSERT_TRUE(movement.Initialize(enemy.get()));
        movement.SetAttackCtrl(&attack);
    }
    void TearDown() override {
        // Taken down from the user to the used: the movement first, since it points at the attack
        // controller, then the controller, the enemy, the tables and last the game.
        movement.Finalize();
        attack.Release();
        enemy.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    void Install(ChrParamSlot slot, const std::vector<ZKTest::ChrParamRow>& rows) {
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable(rows)));
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    // Held by pointer so it can be made after the game and the tables exist and destroyed before
    // they go.
    std::unique_ptr<EnemyAttackTestCharacter::Enemy> enemy;
    EnemyAttackCtrl attack;
    EnemyMovementCtrl movement;
    EnemyAttackTestCharacter::EntityTarget target;
};

TEST_F(EnemyAttackMoveTest, ADashAttackMovesAlongTheFacingAtItsRowSpeed) {
    // 10 m away is well beyond the 3 m of the dash entry, so the approach is open and the dash has
    // a speed.
    target.position = {0.0f, 0.0f, 10.0f, 1.0f};
    enemy->lock.target = &target;
    ASSERT_TRUE(attack.StartAttack(4));
    ASSERT_EQ(attack.GetKind(), EnemyAttackCtrl::kKindDash);
    enemy->status.attackMoveByte = 1;
    movement.Update(kDt);  // the rising edge stops the enemy
    EXPECT_EQ(movement.GetMoveVector().z, 0.0f);
    movement.Update(kDt);
    // An acceleration of 100 allows 10 in a frame, so the full 4 is reached in the first frame
    // after the edge.
    EXPECT_NEAR(movement.GetMoveVector().z, 4.0f, 1e-5f);
    EXPECT_EQ(movement.GetMoveVector().x, 0.0f);
}

}  // namespace EnemyMovementCtrlTest
