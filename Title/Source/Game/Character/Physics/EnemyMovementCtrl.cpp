/*
 * Turns an enemy's inputs, attack step and status record into a velocity, a position and a turn,
 * once per frame. Update drives it all: it reads the world matrix and the manipulator, settles the
 * mode and the amounts, lets one source set the velocity, publishes that and then turns the body.
 * MoveStep and AttackMoveStep change the velocity and advance the position, with limits taken from
 * the parameter rows by the Get functions. Those functions read the current speed, the speed set
 * and the status factors, so Update has to set these before it moves or turns.
 */
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EnemyMovementCtrlMath {

constexpr zk_float32 kDegreesPerRadian = 57.29578f;
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kTwoPi = 6.2831855f;
constexpr zk_float32 kQuarterTurn = 1.5707964f;
// Inputs shorter than this are no direction.
constexpr zk_float32 kInputDeadZone = 0.01f;
// The turn amount ramps from this input length up to 1.
constexpr zk_float32 kTurnDeadZone = 0.1f;
// The manipulator's vectors: move input, turn input, face input.
constexpr zk_int32 kVectorMove = 0;
constexpr zk_int32 kVectorTurn = 1;
constexpr zk_int32 kVectorFace = 5;
// Physics states in which the inputs apply: on the ground, state 3, no body.
constexpr zk_int32 kPhysicsStateGround = 0;
constexpr zk_int32 kPhysicsStateFree = 3;
constexpr zk_int32 kPhysicsStateNone = -1;
// The move-attack node byte's bits: raised this frame (1), and the states 3, 4 and 5 the attack
// move is read from.
constexpr zk_uint8 kNodeBit1 = 0x02;
constexpr zk_uint8 kNodeBit3 = 0x08;
constexpr zk_uint8 kNodeBit4 = 0x10;
constexpr zk_uint8 kNodeBit5 = 0x20;
// The rate-table slot of carrying.
constexpr zk_int32 kRateSlotMoveInput = 0;
constexpr zk_int32 kRateSlotCarry = 4;
constexpr zk_float32 kPercent = 0.01f;

using ChrMovementMath::Dot;
using ChrMovementMath::HorizontalLength;
using ChrMovementMath::IsZero;
using ChrMovementMath::Length;
using ChrMovementMath::Normalize;
using ChrMovementMath::RotateY;
using ChrMovementMath::Scale;
using ChrMovementMath::Subtract;
// A missing row reads as 0, so an enemy without a move row gets zero speeds, accelerations and
// turn rates, and callers need no null test of their own.
zk_float32 Read(const void* row, ParamRowField<zk_float32> field) {
    return row != nullptr ? ReadRow(row, field) : 0.0f;
}
using ZKVectorHelpers::Lerp;
// The move and turn inputs' length after scaling: an input longer than 1 is divided down to it.
zk_float32 ScaleInput(Vector4* input) {
    // The length is taken on the ground plane only; y does not count, though it is divided along
    // with x and z. The return value is the length before the division, so the caller can still
    // see by how much an input exceeded 1.
    const zk_float32 x = EnemyMovementCtrl::kInputScale * input->x;
    const zk_float32 z = EnemyMovementCtrl::kInputScale * input->z;
    const zk_float32 m = std::sqrt(x * x + z * z);
    if (m > 1.0f) *input = {input->x / m, input->y / m, input->z / m, 0.0f};
    return m;
}
// The magnitude moved toward the goal's magnitude with the approach step, taking the goal's sign;
// a zero goal keeps the current side, so a braking axis slows down instead of jumping across.
zk_float32 StepAxis(zk_float32 current, zk_float32 goal, zk_float32 dt, zk_float32 acceleration,
                    zk_float32 braking) {
    const zk_float32 magnitude = StepApproach(std::fabs(current), std::fabs(goal), dt, acceleration, braking);
    // Magnitudes within epsilon snap to exactly 0, so a braking axis comes to rest and does not
    // keep a tiny signed remainder.
    if (magnitude <= CharacterMovementCtrl::kEpsilon) return 0.0f;
    // With current -2 and goal 0 the magnitude shrinks from 2 and the minus sign stays, until the
    // snap above ends it.
    const bool negative = goal != 0.0f ? goal < 0.0f : current < 0.0f;
    return negative ? -magnitude : magnitude;
}

}  // namespace EnemyMovementCtrlMath

EnemyMovementCtrl::~EnemyMovementCtrl() = default;

bool EnemyMovementCtrl::Initialize(CharacterCtrl* owner) {
    return CharacterMovementCtrl::Initialize(owner);
}

// ---- The attack controller's step

EnemyAttackMoveState EnemyMovementCtrl::GetAttackMoveState() const {
    EnemyAttackMoveState state;
    // Without an attack controller the default state goes back. The row is looked up separately
    // and stays at its default without a character manager, so callers test it as well as the
    // kind.
    if (m_attackCtrl == nullptr) return state;
    state.kind = m_attackCtrl->GetKind();
    state.aimAngle = m_attackCtrl->GetStepTurnAngle();
    state.approachOpen = m_attackCtrl->IsApproachOpen();
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters != nullptr) state.row = characters->GetEnemyAttackMoveParam(m_attackCtrl->GetStepAttackParamId());
    return state;
}

// The wider of the two attack-move tests: bit 1 of the node byte is enough here, while
// IsAttackMoveForUpdate also looks at bits 3 to 5. Whatever passes that test passes this one, so
// an enemy can turn by the attack rules while it moves by the normal ones.
bool EnemyMovementCtrl::IsAttackMoveForTurn() const {
    using namespace EnemyMovementCtrlMath;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr && status->attackMoveByte != 0) return true;
    const ChrMotionStateRecord* motion = m_owner != nullptr ? m_owner->GetMotionStateRecord() : nullptr;
    return motion != nullptr && (motion->GetNodeState(kNodeSlotAttack) & kNodeBit1) != 0;
}

bool EnemyMovementCtrl::IsAttackMoveForUpdate() const {
    using namespace EnemyMovementCtrlMath;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr && status->attackMoveByte != 0) return true;
    const ChrMotionStateRecord* motion = m_owner != nullptr ? m_owner->GetMotionStateRecord() : nullptr;
    const zk_uint8 b = motion != nullptr ? motion->GetNodeState(kNodeSlotAttack) : 0;
    if ((b & kNodeBit1) == 0) return false;
    constexpr zk_uint8 kWith5 = kNodeBit1 | kNodeBit3 | kNodeBit5;
    constexpr zk_uint8 kWith4 = kNodeBit1 | kNodeBit3 | kNodeBit4;
    // With bit 1 raised, the one refused case is bits 3 and 4 set without bit 5: 0x1A gives false,
    // while 0x0A, 0x12 and 0x3A give true.
    return (b & kWith5) == kWith5 || (b & kWith4) != kWith4;
}

// ---- Rules

zk_float32 EnemyMovementCtrl::GetAcceleration(zk_float32 amount, bool braking) const {
    using namespace EnemyMovementCtrlMath;
    using namespace ChrMoveParamRow;
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    const bool run = IsRunState();
    const bool side = IsSideWalk();
    const zk_float32 s = m_currentSpeed;
    // Acceleration scales with the input amount, so a half-pushed input also speeds up half as
    // fast. The braking values further down are returned unscaled, because an amount of 0 would
    // otherwise leave the enemy unable to stop.
    if (!braking) {
        // The two speed sets rank the states differently: in the second set side walking wins over
        // running, in the first running wins over side walking. GetMaxSpeed uses the same order,
        // and the two must agree or a speed would be paired with another gait's acceleration.
        ParamRowField<zk_float32> field = kEnemyWalkAcceleration;
        if (m_secondSpeedSet)
            field = side ? kSideWalkAcceleration : run ? kSecondRunAcceleration : kSecondWalkAcceleration;
        else
            field = run ? kEnemyRunAcceleration : side ? kSideWalkAcceleration : kEnemyWalkAcceleration;
        return Read(row, field) * amount;
    }
    if (m_secondSpeedSet) {
        // Braking goes by the actual speed as well as the state: an enemy that has left the run
        // state but is still faster than walking keeps the run braking until it is down to walking
        // speed.
        if (run || s > Read(row, kSecondWalkSpeed)) return Read(row, kSecondRunBraking);
        if (side && s <= Read(row, kSideWalkSpeed)) return Read(row, kSideWalkBraking);
        return Read(row, kSecondWalkBraking);
    }
    if (run || s > Read(row, kEnemyWalkSpeed)) return Read(row, kEnemyRunBraking);
    // Side-walk braking applies only once the speed is within the side-walk speed; between that
    // and the walking speed the walk braking is used.
    if (side && s <= Read(row, kSideWalkSpeed)) return Read(row, kSideWalkBraking);
    return Read(row, kEnemyWalkBraking);
}

zk_float32 EnemyMovementCtrl::GetMaxSpeed(zk_float32 amount) const {
    using namespace EnemyMovementCtrlMath;
    using namespace ChrMoveParamRow;
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    const bool run = IsRunState();
    const bool side = IsSideWalk();
    ParamRowField<zk_float32> field = kEnemyWalkSpeed;
    if (m_secondSpeedSet)
        field = side ? kSideWalkSpeed : run ? kSecondRunSpeed : kSecondWalkSpeed;
    else
        field = run ? kEnemyRunSpeed : side ? kSideWalkSpeed : kEnemyWalkSpeed;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    // The product gathers the status record's factor slots, among them the overlong-input and
    // carry slots that Update writes before the velocity step. The slope factor is set after it,
    // so it acts on the next frame's movement.
    const zk_float32 rate = status != nullptr ? status->GetSpeedFactorProduct() : 1.0f;
    return Read(row, field) * amount * rate;
}

zk_float32 EnemyMovementCtrl::GetMinDashSpeed() const {
    using namespace EnemyMovementCtrlMath;
    // Outside the run state the least speed is 0, which switches off both places in MoveStep that
    // would raise the speed to it.
    if (!IsRunState()) return 0.0f;
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    const zk_float32 rate = status != nullptr ? status->GetSpeedFactorProduct() : 1.0f;
    return Read(row, HasLockTarget() ? ChrMoveParamRow::kEnemyRunMinSpeedLocked
                                     : ChrMoveParamRow::kEnemyRunMinSpeed) *
           rate;
}

zk_float32 EnemyMovementCtrl::GetTurnRate(zk_float32 amount) const {
    using namespace EnemyMovementCtrlMath;
    using namespace ChrMoveParamRow;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    const ChrMotionStateRecord* motion = m_owner != nullptr ? m_owner->GetMotionStateRecord() : nullptr;
    const bool attackMove = IsAttackMoveForTurn();
    const bool fixedTurn = motion != nullptr && (motion->frameFlags & ChrMotionStateRecord::kFrameFlagFixedTurn) != 0;
    const bool stepCarry = status != nullptr && status->GetStatusFlag(ChrStatusFlag::StepCarry);
    // A fixed turn returns early and therefore bypasses the turn factor product. It gives way only
    // when an attack move and the step-carry flag hold together.
    if (fixedTurn && !(attackMove && stepCarry))
        return status != nullptr ? status->GetFixedTurnRate() : 0.0f;

    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    zk_float32 v = 0.0f;
    if (attackMove) {
        const EnemyAttackMoveState attack = GetAttackMoveState();
        // A kind outside this range leaves the rate at 0, so the body does not turn.
        if (attack.kind >= kAttackMoveNone && attack.kind <= kAttackMoveTurnOnly) {
            // A missing row reads as zeros with a factor of 1.
            const void* a = attack.row;
            namespace A = EnemyAttackMoveParamRow;
            // The attack turn speed is blended by how fast the enemy already moves, not by the
            // turn input: halfway between the ramp's two speeds gives the mean of the two turn
            // speeds.
            const zk_float32 t =
                InverseLerpClamped(Read(a, A::kTurnRampSpeedStart), Read(a, A::kTurnRampSpeedEnd), m_currentSpeed);
            const zk_float32 turn = Lerp(Read(a, A::kTurnSpeedStart), Read(a, A::kTurnSpeedEnd), t);
            // The first tracking flag gives the full turn speed and wins over the second, which
            // applies the row's factor. With neither set the rate stays 0 for the whole attack.
            if (status != nullptr && status->trackingFlags[0] != 0)
                v = turn;
            else if (status != nullptr && status->trackingFlags[1] != 0)
                v = turn * (a != nullptr ? ReadRow(a, A::kTurnSpeedFactor) : 1.0f);
        }
    } else if (m_secondSpeedSet) {
        if (IsRunState()) {
            const zk_float32 t =
                InverseLerpClamped(Read(row, kEnemyRunMinSpeedLocked), Read(row, kSecondRunTurnRampEnd), amount);
            v = Lerp(Read(row, kSecondRunTurnStart), Read(row, kSecondRunTurnEnd), t);
        } else {
            v = Read(row, kSecondTurnSpeed);
        }
    } else {
        const bool run = IsRunState();
        const zk_float32 end = Read(row, run ? kEnemyRunSpeed : kEnemyWalkSpeed);
        const zk_float32 t = InverseLerpClamped(0.0f, end, amount);
        v = run ? Lerp(Read(row, kEnemyRunTurnStart), Read(row, kEnemyRunTurnEnd), t)
                : Lerp(Read(row, kEnemyWalkTurnStart), Read(row, kEnemyWalkTurnEnd), t);
    }
    return v * (status != nullptr ? status->GetTurnFactorProduct() : 1.0f);
}

zk_float32 EnemyMovementCtrl::GetAimBlend(const Vector4& direction) const {
    using namespace EnemyMovementCtrlMath;
    Vector4 f = {0.0f, 0.0f, 1.0f, 0.0f};
    if (m_owner != nullptr) m_owner->GetForward(&f);
    zk_float32 a = std::atan2(direction.x, direction.z) - std::atan2(f.x, f.z);
    // Wraps the difference into half a turn either way, so that the short way round is measured. A
    // difference of 1.5 pi gives trunc(1.25) = 1, one full turn is taken off, and -0.5 pi remains,
    // which is 90 degrees. Copysign makes negative differences round the same way.
    a -= std::trunc((a + std::copysign(kPi, a)) / kTwoPi) * kTwoPi;
    const zk_float32 degrees = std::fabs(a * kDegreesPerRadian);
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    return InverseLerpClamped(Read(row, ChrMoveParamRow::kAimBlendAngleLow),
                              Read(row, ChrMoveParamRow::kAimBlendAngleHigh), degrees);
}

// ---- The frame

void EnemyMovementCtrl::AdvancePosition(zk_float32 frameTime) {
    // Uses the velocity already updated this frame. The w component is written as 1 because the
    // result is a point, whatever w the move vector carries.
    m_accumulatedPosition = {m_accumulatedPosition.x + m_moveVector.x * frameTime,
                             m_accumulatedPosition.y + m_moveVector.y * frameTime,
                             m_accumulatedPosition.z + m_moveVector.z * frameTime, 1.0f};
}

void EnemyMovementCtrl::Update(zk_float32 frameTime) {
    using namespace EnemyMovementCtrlMath;
    if (m_owner == nullptr) return;
    const zk_float32 dt = frameTime;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    const void* moveRow = m_owner->GetMoveRow();

    // 1-4. The speed, the attack-move flag, who drives the enemy, the move state.
    m_currentSpeed = Length(m_moveVector);
    // The speed above is still last frame's, since the move vector has not been touched yet; the
    // acceleration and turn rules of this frame work from it.
    const bool attackMove = IsAttackMoveForUpdate();
    const bool local = m_owner->GetOperatorModeFlag();
    ClassifyMovement(dt);

    // 5. Position and facing from the world matrix.
    const Matrix44& world = m_owner->GetWorldMatrix();
    // The position restarts from the world matrix each frame, so what accumulates is this frame's
    // step alone and a correction made to the body elsewhere is not overwritten by an old sum.
    m_accumulatedPosition = {world.row[3].x, world.row[3].y, world.row[3].z, 1.0f};
    m_facingDirection = Normalize(world.row[2]);
    const Vector4 forward = m_facingDirection;

    // 6. The inputs, the lock target, the speed set and the requested mode.
    Vector4 move = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 turn = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 face = {0.0f, 0.0f, 0.0f, 0.0f};
    // Without an operator or a manipulator the three vectors stay zero, and the normal move below
    // then brakes the enemy to a stop. The w of each input is dropped because they are directions,
    // not points.
    if (const CharacterOperator* op = m_owner->GetOperator()) {
        if (const ChrManipulator* manipulator = op->GetManipulator()) {
            const Vector4 m = manipulator->GetVector(kVectorMove);
            const Vector4 j = manipulator->GetVector(kVectorTurn);
            const Vector4 g = manipulator->GetVector(kVectorFace);
            move = {m.x, m.y, m.z, 0.0f};
            turn = {j.x, j.y, j.z, 0.0f};
            face = {g.x, g.y, g.z, 0.0f};
        }
    }
    const CharacterLockTargetCtrl* lock = m_owner->GetLockTargetCtrl();
    if (lock != nullptr && lock->GetLockedEntry() != nullptr)
        m_movementFlags |= kFlagHasLockTarget;
    else
        m_movementFlags &= static_cast<zk_uint8>(~kFlagHasLockTarget);
    const ChrRequestRecord* request = m_owner->GetRequestRecord(0);
    // Set before any speed, acceleration or turn rate is asked for, since those functions choose
    // their row fields by it. Without a request record the first speed set applies.
    m_secondSpeedSet = request != nullptr && (request->flags & kRequestFlagSecondSpeedSet) != 0;
    // A requested mode counts only while the enemy is driven here; otherwise step 10 takes the
    // mode from the status record.
    if (local) m_moveMode = m_owner->requestedMoveMode;

    // 7. Input gating.
    const ChrPhysicsCtrl* physics = m_owner->GetPhysicsCtrl();
    // No physics controller counts as the no-body state, which lets the inputs through.
    const zk_int32 physicsState = physics != nullptr ? physics->GetPhysicsState() : kPhysicsStateNone;
    if (physicsState != kPhysicsStateNone && physicsState != kPhysicsStateGround &&
        physicsState != kPhysicsStateFree) {
        move = {0.0f, 0.0f, 0.0f, 0.0f};
        turn = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // The two locks are independent: an enemy whose move input is locked can still turn, and the
    // other way round.
    if (status != nullptr && status->moveInputLock != 0) move = {0.0f, 0.0f, 0.0f, 0.0f};
    if (status != nullptr && status->turnInputLock != 0) turn = {0.0f, 0.0f, 0.0f, 0.0f};

    // 8. The move amount.
    if (lockCount != 0) {
        // The lock zeroes the amount but leaves the direction in place, and the speed factor slot
        // keeps the value it last had.
        m_moveAmount = 0.0f;
    } else {
        const zk_float32 m = ScaleInput(&move);
        // The part of an input above 1 is carried by the speed factor, not by the amount: a length
        // of 1.5 gives factor 1.5 and amount 1. Shorter inputs reset the slot to 1, so the excess
        // does not outlast the input.
        if (status != nullptr) status->SetSpeedFactor(kRateSlotMoveInput, m > 1.0f ? m : 1.0f);
        m_moveAmount = m < 0.0f ? 0.0f : m > 1.0f ? 1.0f : m;
    }

    // 9. The attack move's edges, on the ground only.
    const bool airborne = status != nullptr && status->fallByte != 0;
    // The airborne flag can be true only when there is a status record, which is why the air timer
    // below reads the record without a null test.
    if (!airborne) {
        if (attackMove && !m_wasAttackMoving) {
            // The zero vector is consumed in step 15 of this same frame, ahead of the attack
            // branch, so an attack move starts from rest and the attack's own velocity begins one
            // frame later.
            SetForcedMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
            if (GetAttackMoveState().kind == kAttackMoveAlongInput) {
                m_savedMoveMode = m_moveMode;
                m_moveMode = kModeSideWalk;
            }
        } else if (!attackMove && m_wasAttackMoving) {
            SetMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
            m_moveMode = m_savedMoveMode;
        }
    }
    // Recorded in the air as well, so an edge that passes while airborne is not replayed after the
    // landing.
    m_wasAttackMoving = attackMove;

    // 10. The control mode: published while driven here, followed otherwise.
    if (status != nullptr) {
        // Comes after the attack edges so that a switch to side walking is published in the same
        // frame. When driven elsewhere, the published mode replaces whatever was chosen above.
        if (local)
            status->controlModeByte = m_moveMode;
        else
            m_moveMode = status->controlModeByte;
        status->walkStyleByte = m_moveMode == kModeSideWalk ? 1 : 0;
    }

    // 11. Carrying slows the move and the turn.
    if (status != nullptr) {
        const void* common = m_owner->GetCommonRow();
        if (carryActive && common != nullptr) {
            // The row holds percentages: a reduction of 30 gives a factor of 1 - 30 * 0.01 = 0.7.
            status->SetSpeedFactor(kRateSlotCarry,
                                   1.0f - ReadRow(common, ChrCommonParamRow::kCarrySpeedReduction) * kPercent);
            status->SetTurnFactor(kRateSlotCarry,
                                  1.0f - ReadRow(common, ChrCommonParamRow::kCarryTurnReduction) * kPercent);
        } else {
            // The slots hold their value until written again, so they must go back to 1 or the
            // enemy would stay slow after putting its load down.
            status->SetSpeedFactor(kRateSlotCarry, 1.0f);
            status->SetTurnFactor(kRateSlotCarry, 1.0f);
        }
    }

    // 12. The turn amount.
    {
        const zk_float32 m = ScaleInput(&turn);
        // An input of 0.55 lies halfway between 0.1 and 1 and gives a turn amount of 0.5; at 0.1
        // or less the amount is 0.
        m_turnAmount = InverseLerpClamped(kTurnDeadZone, 1.0f, m);
    }

    // 13. The air timer.
    if (airborne && !status->GetStatusFlag(ChrStatusFlag::Damage))
        m_airTimer += dt;
    else
        m_airTimer = 0.0f;

    // 14. A landing, or the proxy taking hold, drops the vertical velocity.
    const bool holding = m_owner->QueryProxyState() != 0;
    // Only the first frame of holding counts, so a proxy that keeps holding does not wipe the
    // vertical velocity each frame. The horizontal part is kept, and the enemy runs on through a
    // landing.
    if (fallLanded || (holding && !m_wasHoldingVelocity))
        SetMoveVector({m_moveVector.x, 0.0f, m_moveVector.z, 1.0f});
    m_wasHoldingVelocity = holding;

    // 15. The velocity.
    bool ownVelocity = false;
    // The branches are in order of priority and one of them runs per frame. A forced vector beats
    // everything, lasts a single frame because it is cleared here, and is not added to the
    // position in this branch.
    if (HasForcedMoveVector()) {
        Vector4 forced;
        GetForcedMoveVector(&forced);
        SetMoveVector(forced);
        ClearForcedMoveVector();
    } else if (IsSteeringRequested()) {
        FollowSteeringPoint(dt);
        // The input is replaced by the steered velocity, so that the last move direction in step
        // 16 shows where the enemy really goes.
        move = {m_moveVector.x, 0.0f, m_moveVector.z, 0.0f};
    } else if (attackMove) {
        // An attack move of no kind still moves by the input direction, but with a full amount of
        // 1 in place of the input's own.
        if (GetAttackMoveState().kind != kAttackMoveNone)
            AttackMoveStep(dt, move);
        else
            MoveStep(dt, move, 1.0f);
    } else if (status != nullptr && status->fallCounter != 0) {
        // Tells PublishVelocity below that the fall branch was taken; it stays false for the other
        // velocity sources.
        ownVelocity = true;
        if (status->GetStatusFlag(ChrStatusFlag::Falling)) {
            // A limit of 0 makes the falling enemy lose speed at the slide braking rate; what is
            // left still moves it. In the other fall case the position advances only if BrakeInAir
            // reports true.
            LimitSpeed(dt, 0.0f, Read(moveRow, ChrMoveParamRow::kSlideBraking));
            AdvancePosition(dt);
        } else if (airborne && BrakeInAir(dt, m_airTimer)) {
            AdvancePosition(dt);
        }
    } else if (m_moveMode == kModeRadioControl) {
        // In this mode the move input is a pair of axes, not a direction: z drives along the
        // facing and x turns the body in step 19. That is why step 16 keeps it out of the last
        // move direction.
        zk_float32 v = move.z;
        if (v == 0.0f) {
            MoveStep(dt, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
        } else {
            Vector4 d = forward;
            // Backing up becomes a reversed direction with a positive amount: z = -0.5 gives minus
            // the facing and 0.5. MoveStep recovers the sign from the direction, and the amount
            // can scale speeds without turning them negative.
            if (v < 0.0f) {
                d = Scale(d, -1.0f);
                v = -v;
            }
            MoveStep(dt, d, v);
        }
    } else {
        MoveStep(dt, move, m_moveAmount);
    }

    // 16-17. The last move direction and the face input direction.
    if (Length(move) > kInputDeadZone && m_moveMode != kModeRadioControl)
        m_lastMoveDirection = Normalize(move);
    else
        m_lastMoveDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    if (Length(face) > kInputDeadZone)
        m_faceInputDirection = Normalize(face);
    else
        m_faceInputDirection = Normalize({-forward.x, 0.0f, -forward.z, 0.0f});

    // 18. Publish.
    PublishVelocity(ownVelocity);

    // 19. Turning.
    Vector4 offset = {0.0f, 0.0f, 0.0f, 0.0f};
    if (attackMove) {
        // The aim is settled after the velocity, so this frame's movement used the facing the
        // frame began with.
        TrackTargetTurn(dt, turn, m_turnAmount);
        offset = GetAttackMoveOffset();
    } else if (m_moveMode == kModeRadioControl) {
        // The goal is a quarter turn away from the current facing and is worked out again each
        // frame, so the body never reaches it and keeps turning while the axis is held.
        const zk_float32 v = move.x;
        if (v == 0.0f)
            TurnTowards(dt, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
        else
            TurnTowards(dt, RotateY(forward, v >= 0.0f ? kQuarterTurn : -kQuarterTurn), v);
    } else {
        TurnTowards(dt, turn, m_turnAmount);
    }
    // Written every frame, also as zero, so that an attack's offset does not linger once the
    // attack move is over.
    if (status != nullptr) status->attackMoveOffset = offset;

    // 20. The base's physics step: the slope ahead sets speed and turn factor 3.
    UpdateSlopeFactors(dt);

    // 21. Status flag 77: faster than walking.
    if (status != nullptr)
        status->SetStatusFlag(ChrStatusFlag::AiSelfQuery77,
                              Length(m_moveVector) > Read(moveRow, ChrMoveParamRow::kEnemyWalkSpeed));
}

void EnemyMovementCtrl::MoveStep(zk_float32 frameTime, const Vector4& direction, zk_float32 amount) {
    using namespace EnemyMovementCtrlMath;
    // Kept from before the change, because the least-speed rule at the end applies only if this
    // step made the enemy faster.
    const zk_float32 entrySquared = Dot(m_moveVector, m_moveVector);
    // Rotates the facing onto the z axis, so in the local vector z is the speed along the facing
    // and x the speed sideways. The inverse rotation brings the result back to the world.
    const Vector4 toLocal = RotationToUnitZ({m_facingDirection.x, m_facingDirection.y, m_facingDirection.z, 0.0f});
    const zk_float32 target = GetMaxSpeed(amount);
    const zk_float32 acceleration = GetAcceleration(amount, false);
    const zk_float32 braking = GetAcceleration(amount, true);
    const bool none = IsZero(direction);

    const Vector4 old = m_localMoveVector;
    Vector4 local = old;
    switch (m_moveMode) {
        case kModeNormal:
        case kModeRadioControl: {
            const zk_float32 least = none ? 0.0f : GetMinDashSpeed();
            const zk_float32 horizontal = HorizontalLength(old);
            // An enemy below the least run speed starts its ramp from that speed: at rest with a
            // least speed of 2 it steps from 2 towards the target. Without a direction the least
            // speed is 0, or the enemy could not brake to a stop.
            const zk_float32 u = least > horizontal ? least : horizontal;
            zk_float32 s = StepApproach(u, none ? 0.0f : target, frameTime, acceleration, braking);
            // The ramp works on an unsigned length, so reverse driving needs its sign put back: a
            // direction pointing behind the facing has a negative local z.
            if (m_moveMode == kModeRadioControl &&
                Quaternion::Rotate({direction.x, direction.y, direction.z, 0.0f}, toLocal).z < 0.0f)
                s = -s;
            // Along the facing only: the enemy never moves sideways in these modes.
            local = {0.0f, old.y, s, 0.0f};
            break;
        }
        case kModeSideWalk: {
            const Vector4 d = Quaternion::Rotate({direction.x, direction.y, direction.z, 0.0f}, toLocal);
            // Each axis approaches its own share of the target, which lets the enemy strafe and
            // change sides: with target 4 and local direction (0.6, 0, 0.8) the goals are 2.4
            // sideways and 3.2 ahead.
            const zk_float32 x = StepAxis(old.x, d.x * target, frameTime, acceleration, braking);
            const zk_float32 z = StepAxis(old.z, d.z * target, frameTime, acceleration, braking);
            local = {x, 0.0f, z, 0.0f};
            break;
        }
        default:
            // A mode without its own rule keeps the velocity unchanged and only moves the position
            // on.
            AdvancePosition(frameTime);
            return;
    }
    CharacterMovementCtrl::SetMoveVector(Quaternion::Rotate(local, Quaternion::Inverse(toLocal)));
    m_localMoveVector = local;

    // While accelerating, the run state's least speed holds.
    const zk_float32 newSquared = Dot(m_moveVector, m_moveVector);
    const zk_float32 least = GetMinDashSpeed();
    // The new speed is greater than the entry speed here, hence above 0, so the division below is
    // defined. With a least speed of 3 and a new speed of 2 the vector is scaled by 1.5; while
    // braking the test fails and the enemy may drop below the least speed.
    if (newSquared > entrySquared && least * least > newSquared) {
        const zk_float32 scale = least / std::sqrt(newSquared);
        CharacterMovementCtrl::SetMoveVector(
            {m_moveVector.x * scale, m_moveVector.y * scale, m_moveVector.z * scale, m_moveVector.w});
    }
    AdvancePosition(frameTime);
}

void EnemyMovementCtrl::AttackMoveStep(zk_float32 frameTime, const Vector4& direction) {
    using namespace EnemyMovementCtrlMath;
    const EnemyAttackMoveState attack = GetAttackMoveState();
    const void* a = attack.kind != kAttackMoveNone ? attack.row : nullptr;
    // Without a row the function leaves both the velocity and the position as they were. The owner
    // needs no test below because Update has already returned without one.
    if (a == nullptr) return;
    namespace A = EnemyAttackMoveParamRow;
    const void* moveRow = m_owner->GetMoveRow();

    zk_float32 speed = 0.0f;
    Vector4 heading = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 acceleration = 0.0f;
    if (attack.kind == kAttackMoveForward) {
        // While the approach is closed the goal speed stays 0 but the acceleration is still read,
        // so the enemy slows to a stop at the dash acceleration and does not halt at once.
        if (attack.approachOpen) speed = ReadRow(a, A::kDashSpeed);
        heading = Normalize(m_facingDirection);
        acceleration = ReadRow(a, A::kDashAcceleration);
    } else if (attack.kind == kAttackMoveAlongInput) {
        if (attack.approachOpen) speed = ReadRow(a, A::kSideWalkSpeedFactor) * Read(moveRow, ChrMoveParamRow::kSideWalkSpeed);
        heading = Normalize(direction);
        acceleration = Read(moveRow, ChrMoveParamRow::kSideWalkAcceleration);
    }
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const zk_float32 rate = status != nullptr ? status->GetSpeedFactorProduct() : 1.0f;
    // A non-number speed from a bad row would become the velocity: such a move stands still.
    zk_float32 goalSpeed = speed * rate;
    if (!std::isfinite(goalSpeed)) goalSpeed = 0.0f;
    const Vector4 goal = Scale(heading, goalSpeed);

    // A vector step of at most dt * acceleration toward the goal velocity.
    const Vector4 current = {m_moveVector.x, m_moveVector.y, m_moveVector.z, 0.0f};
    const Vector4 toGoal = Subtract(goal, current);
    const zk_float32 distance = Length(toGoal);
    // A negative acceleration counts as 0. A step of 0 keeps the current velocity, which is also
    // what happens for a kind that neither branch above handles; such an attack stays at the rest
    // its first frame gave it.
    const zk_float32 step = frameTime * (acceleration > 0.0f ? acceleration : 0.0f);
    Vector4 next = goal;
    // The distance is greater than a step that is never negative, so it cannot be 0 in the
    // division. With a distance of 5 and a step of 1 a fifth of the gap is closed; a smaller gap
    // lands exactly on the goal.
    if (distance > step) next = {current.x + toGoal.x * (step / distance), current.y + toGoal.y * (step / distance),
                                 current.z + toGoal.z * (step / distance), 0.0f};
    SetMoveVector(next);
    AdvancePosition(frameTime);
}

void EnemyMovementCtrl::TrackTargetTurn(zk_float32 frameTime, const Vector4& turnInput, zk_float32 amount) {
    using namespace EnemyMovementCtrlMath;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    const EnemyAttackMoveState attack = GetAttackMoveState();
    const bool tracked = status != nullptr && (status->trackingFlags[0] != 0 || status->trackingFlags[1] != 0);
    // Tracking needs a locked target, an open approach and one of the tracking flags; if any of
    // them is missing, the turn follows the input like a normal move.
    if (!HasLockTarget() || !attack.approachOpen || !tracked) {
        TurnTowards(frameTime, turnInput, amount);
        return;
    }
    const CharacterLockTargetCtrl* lock = m_owner->GetLockTargetCtrl();
    const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
    // A lock whose target cannot be fetched means no turn at all this frame, not a fall back to
    // the input.
    if (target == nullptr) return;

    Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
    target->GetPosition(&at);
    Vector4 here = {0.0f, 0.0f, 0.0f, 1.0f};
    m_owner->GetPosition(&here);
    Vector4 aim = Subtract(at, here);

    // The lead: only the sideways part of where the target is heading counts.
    if (status->leadTime > 0.0f) {
        // Starts at the target's own position, so a prediction that writes nothing gives a
        // displacement of 0 and no lead.
        Vector4 predicted = at;
        target->GetPredictedPoint(&predicted, status->leadScale * status->leadTime);
        const Matrix44& world = m_owner->GetWorldMatrix();
        const Matrix44 inverse = Matrix44::Inverse(&world);
        // The displacement is taken into the enemy's frame, cut down to its x part and brought
        // back: (2, 0, 5) in that frame counts as (2, 0, 0). A target that only approaches or
        // retreats therefore does not shift the aim.
        const Vector4 displacement = Subtract(predicted, at);
        Vector4 inFrame;
        Vector4::Transform(&inFrame, &displacement, &inverse);
        const Vector4 sideways = {inFrame.x, 0.0f, 0.0f, 0.0f};
        Vector4 back;
        Vector4::Transform(&back, &sideways, &world);
        aim = {at.x + back.x - here.x, at.y + back.y - here.y, at.z + back.z - here.z, 0.0f};
    }
    // The step's angle is applied after the lead, so it is an offset from the led aim. An attack
    // that moves along the input gets no such offset.
    if (attack.kind == kAttackMoveNone || attack.kind == kAttackMoveForward || attack.kind == kAttackMoveTurnOnly)
        aim = RotateY(aim, attack.aimAngle);
    // Comes last because it replaces the aim altogether: for a turn-only attack it also discards
    // the rotation just applied, and the enemy holds its present facing.
    if ((attack.kind == kAttackMoveAlongInput || attack.kind == kAttackMoveTurnOnly) && status->keepFacingByte != 0) {
        Vector4 f = m_facingDirection;
        m_owner->GetForward(&f);
        aim = {f.x, f.y, f.z, 0.0f};
    }
    TurnTowards(frameTime, aim, 1.0f);
}

Vector4 EnemyMovementCtrl::GetAttackMoveOffset() const {
    const Vector4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_owner == nullptr || !IsAttackMoveForTurn()) return zero;
    const void* a = GetAttackMoveState().row;
    const zk_int32 dummyPoly = a != nullptr ? ReadRow(a, EnemyAttackMoveParamRow::kReferenceDummyPoly) : 0;
    // Dummy poly 0 stands for no reference point, and a missing row is read the same way. A lookup
    // that fails also gives a zero offset.
    if (dummyPoly == 0) return zero;
    Matrix44 matrix;
    if (!m_owner->GetDummyPolyMatrix(dummyPoly, &matrix, true)) return zero;
    Vector4 here = {0.0f, 0.0f, 0.0f, 1.0f};
    m_owner->GetPosition(&here);
    // A world-space difference from the owner's position to the dummy poly, with w 0 so that it is
    // treated as a direction and not as a point.
    return {matrix.row[3].x - here.x, matrix.row[3].y - here.y, matrix.row[3].z - here.z, 0.0f};
}
