/*
 * Keeps a character's move vector and facing, and derives from them the movement state, slope
 * factors, turning and braking. Input comes from the owner's manipulator, parameter rows and
 * physical proxy; results go to its status record, which other code can read. ClassifyMovement
 * sets the movement state that UpdateSlopeFactors and GetWalkRunThreshold use to pick row fields,
 * so it has to run before them in a frame. Steering and braking change the move vector through
 * SetMoveVector, which also refreshes its facing-relative copy.
 */
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace CharacterMovementCtrlMath {

static_assert(CharacterMovementCtrl::kMoveRowBytesRead <=
                      GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam) &&
                  CharacterMovementCtrl::kMoveRowBytesRead <=
                      GetChrParamRequiredRowSize(ChrParamSlot::EnemyMoveParam),
              "the move tables keep only rows whose slope groups can be read");

constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kNearlyParallel = 0.99999f;
constexpr zk_float32 kNearlyOpposite = -0.999f;
constexpr zk_float32 kDegenerateSide = 0.0001f;
constexpr zk_float32 kSteerGain = 4.0f;
constexpr zk_float32 kSteerStop = 0.01f;

using ChrMovementMath::Add;
using ChrMovementMath::Cross;
using ChrMovementMath::Dot;
using ChrMovementMath::Length;
using ChrMovementMath::Normalize;
using ChrMovementMath::Scale;
using ChrMovementMath::Subtract;

// Eases from 0 to 1 with no slope at either end, so a blend starts and stops without a jerk. For
// example, 0.25 gives 2.5 * 0.0625 = 0.15625. Input outside the range is clamped.
zk_float32 SmoothStep(zk_float32 r) {
    if (r <= 0.0f) return 0.0f;
    if (r >= 1.0f) return 1.0f;
    return (3.0f - 2.0f * r) * r * r;
}

ChrManipulator* GetManipulator(const CharacterCtrl* owner) {
    const CharacterOperator* op = owner != nullptr ? owner->GetOperator() : nullptr;
    return op != nullptr ? op->GetManipulator() : nullptr;
}

// The proxy's ground normal (straight up without a proxy) and its current velocity, the one it
// measures from the character's positions (zero without a proxy).
Vector4 GetGroundNormal(const CharacterCtrl* owner) {
    const ChrPhysicalProxy* proxy = owner != nullptr ? owner->GetPhysicalProxy() : nullptr;
    return proxy != nullptr ? proxy->GetGroundNormal() : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}
Vector4 GetProxyVelocity(const CharacterCtrl* owner) {
    const ChrPhysicalProxy* proxy = owner != nullptr ? owner->GetPhysicalProxy() : nullptr;
    return proxy != nullptr ? proxy->GetDesiredVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace CharacterMovementCtrlMath

// Lands exactly on the target once it is within one step, so it cannot swing around it. From 1
// towards 2, a step of 0.4 gives 1.4, then 1.8, then 2. The step must not be negative.
zk_float32 ApproachValue(zk_float32 current, zk_float32 target, zk_float32 step) {
    if (std::fabs(target - current) <= step) return target;
    return target > current ? current + step : current - step;
}

// Picks the rate by what the change means for the magnitude: growing uses the acceleration,
// shrinking or stopping the deceleration. When the signs differ both rates add, since the value
// brakes and speeds up at once. From -1 to 2 with dt 0.1, acceleration 2 and deceleration 4, the
// step is 0.6 and StepApproach returns -0.4. Within kEpsilon of the target the step is 0.
zk_float32 GetApproachStep(zk_float32 current, zk_float32 target, zk_float32 dt, zk_float32 acceleration,
                           zk_float32 deceleration) {
    constexpr zk_float32 kEpsilon = CharacterMovementCtrl::kEpsilon;
    if (std::fabs(current - target) <= kEpsilon) return 0.0f;
    // A negative or non-number rate from a row, or a load reduction above 1, would step away from
    // the target for ever or spoil it: it holds the value instead.
    if (!(acceleration > 0.0f)) acceleration = 0.0f;
    if (!(deceleration > 0.0f)) deceleration = 0.0f;
    if (std::fabs(target) <= kEpsilon) return dt * deceleration;
    if (std::fabs(current) <= kEpsilon) return dt * acceleration;
    if ((current < 0.0f) != (target < 0.0f)) return dt * (acceleration + deceleration);
    return std::fabs(target) > std::fabs(current) ? dt * acceleration : dt * deceleration;
}

zk_float32 StepApproach(zk_float32 current, zk_float32 target, zk_float32 dt, zk_float32 acceleration,
                        zk_float32 deceleration) {
    return ApproachValue(current, target, GetApproachStep(current, target, dt, acceleration, deceleration));
}

CharacterMovementCtrl::~CharacterMovementCtrl() = default;

bool CharacterMovementCtrl::Initialize(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    m_owner = owner;
    return true;
}

// Dropping the owner turns the status and row work into no-ops, as those methods test it for null.
void CharacterMovementCtrl::Finalize() {
    m_owner = nullptr;
}

// Builds the quaternion that turns a unit direction onto +Z, using the half-angle identities to
// get sine and cosine from the dot product without trigonometric calls. For +X the cosine is 0 and
// the axis is -Y, giving (0, -0.7071, 0, 0.7071). The direction must be of unit length, or the
// cosine and both square roots are wrong.
Vector4 CharacterMovementCtrl::RotationToUnitZ(const Vector4& direction) {
    using namespace CharacterMovementCtrlMath;
    const Vector4 unitZ = {0.0f, 0.0f, 1.0f, 0.0f};
    const zk_float32 cosine = Dot(direction, unitZ);
    if (cosine > kNearlyParallel) return Quaternion::Identity();
    // Opposite to +Z the cross product with it vanishes and gives no axis. Any axis perpendicular
    // to the direction serves for a half turn, whose w is 0.
    if (cosine < -kNearlyParallel) {
        Vector4 axis = Cross(direction, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        if (Dot(axis, axis) < kEpsilon) axis = Cross(direction, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        axis = Normalize(axis);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector4 axis = Scale(Normalize(Cross(direction, unitZ)), std::sqrt(0.5f - 0.5f * cosine));
    return {axis.x, axis.y, axis.z, std::sqrt(0.5f + 0.5f * cosine)};
}

// Stores the vector in world space and again in the frame where the facing is +Z: with the facing
// at +X, (2, 0, 0) becomes (0, 0, 2) locally. Writing m_moveVector directly would leave the local
// copy stale. The copy uses the facing at the time of the call, and TurnTowards does not refresh
// it.
void CharacterMovementCtrl::SetMoveVector(const Vector4& vector) {
    m_moveVector = vector;
    const Vector4 facing = {m_facingDirection.x, m_facingDirection.y, m_facingDirection.z, 0.0f};
    m_localMoveVector = Quaternion::Rotate(vector, RotationToUnitZ(facing));
}

void CharacterMovementCtrl::SetForcedMoveVector(const Vector4& vector) {
    m_forcedMoveVector = vector;
    m_forcedMoveFlag = 1;
}

void CharacterMovementCtrl::GetForcedMoveVector(Vector4* out) const {
    if (out != nullptr) *out = m_forcedMoveVector;
}

void CharacterMovementCtrl::GetAuxVectorA(Vector4* out) const {
    if (out != nullptr) *out = {0.0f, 0.0f, 0.0f, 0.0f};
}
void CharacterMovementCtrl::GetAuxVectorB(Vector4* out) const {
    if (out != nullptr) *out = {0.0f, 0.0f, 0.0f, 0.0f};
}
void CharacterMovementCtrl::GetAuxVectorC(Vector4* out) const {
    if (out != nullptr) *out = {0.0f, 0.0f, 0.0f, 0.0f};
}

zk_float32 CharacterMovementCtrl::GetTurnScale(const Vector4& direction) const {
    (void)direction;
    return 1.0f;
}

// The order of the tests is the priority: the first match decides, so a dash flag has no effect
// while a motion mode or an action mode is active. State stays in this object, while kind goes to
// the status record. A missing owner or record counts as its condition not being met.
void CharacterMovementCtrl::ClassifyMovement(zk_float32 frameTime) {
    using namespace CharacterMovementCtrlMath;
    (void)frameTime;
    ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    const ChrMotionStateRecord* motion = m_owner != nullptr ? m_owner->GetMotionStateRecord() : nullptr;
    const CharacterActionCtrl* action = m_owner != nullptr ? m_owner->GetActionCtrl() : nullptr;
    const bool motionMode = motion != nullptr && motion->attackActiveWord != 0;
    const zk_int32 subKind = status != nullptr ? status->movementMode : 0;
    const zk_uint8 flags = m_movementFlags;

    zk_int32 state = 0;
    zk_int32 kind = 0;
    if (flags & kFlagBit5) {
        state = 4, kind = 1;
    } else if (flags & kFlagBit6) {
        state = 6, kind = 0;
    } else if (motionMode && (m_secondMovementFlags & kSecondFlagMotionMode)) {
        state = 15, kind = 2;
    } else if (motionMode && (flags & kFlagBit7)) {
        // The status record's movement mode splits this case further; an unlisted value gives the
        // same result as a motion mode without bit 7.
        switch (subKind) {
            case 1:
                state = 10, kind = 2;
                break;
            case 2:
                if (flags & kFlagAlternate)
                    state = 13, kind = 2;
                else if (flags & kFlagBit4)
                    state = 11, kind = 2;
                else
                    state = 12, kind = 3;
                break;
            case 3:
                state = 7, kind = 2;
                break;
            case 4:
                state = 8, kind = 2;
                break;
            case 5:
                state = 9, kind = 2;
                break;
            default:
                state = 14, kind = 6;
                break;
        }
    } else if (motionMode) {
        state = 14, kind = 6;
    } else if (action != nullptr && action->GetModeFlag() != 0) {
        state = 5, kind = 2;
    } else if (flags & kFlagDash) {
        state = 3, kind = 4;
    } else if (flags & kFlagBit4) {
        state = 1, kind = 2;
    } else {
        state = 0;
        // With no flag or mode set, only the move vector tells rest (0) from movement (3).
        // kEpsilon is compared with the squared length here.
        kind = Dot(m_moveVector, m_moveVector) <= kEpsilon ? 0 : 3;
    }
    // A forced state overrides the published kind only; m_movementState keeps the value chosen
    // above, so row selection is unaffected.
    if (m_forcedState != 0) kind = 6;
    m_movementState = state;
    if (status != nullptr && status->movementKind != kind) status->movementKind = kind;
}

// Slows the character's speed and turning by the slope along its movement, not by the steepness of
// the ground as such: walking across a hillside counts as level. Each factor eases from its value
// at the last slope change to the current target, with m_slopeRamp running from 0 to 1. Both end
// up in the status record's kSlopeFactor slot.
void CharacterMovementCtrl::UpdateSlopeFactors(zk_float32 frameTime) {
    using namespace CharacterMovementCtrlMath;
    ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status == nullptr) return;

    const zk_float32 horizontal =
        std::sqrt(m_moveVector.x * m_moveVector.x + m_moveVector.z * m_moveVector.z);
    // At rest there is no direction to measure a slope along, and the division by horizontal below
    // would fail. The factors and ramp return to neutral at once, without easing.
    if (horizontal <= kEpsilon) {
        m_slopeRamp = 0.0f;
        m_slopeReferenceAngle = 0.0f;
        m_speedFactorAtRampStart = 1.0f;
        m_turnFactorAtRampStart = 1.0f;
        status->SetSpeedFactor(kSlopeFactor, 1.0f);
        status->SetTurnFactor(kSlopeFactor, 1.0f);
        return;
    }

    // Without a move row no slope slows the character: every bound and reduction reads 0.
    zk_float32 parameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (const void* row = m_owner->GetMoveRow()) {
        namespace Move = ChrMoveParamRow;
        ParamRowField<zk_float32> group = Move::kSlopeGroupDefault;
        if (m_movementFlags & kFlagAlternate)
            group = m_movementState == 3 ? Move::kSlopeGroupAlternateState3 : Move::kSlopeGroupAlternate;
        else if (m_movementState == 1)
            group = Move::kSlopeGroupState1;
        else if (m_movementState == 3)
            group = Move::kSlopeGroupState3;
        for (zk_uint32 i = 0; i < Move::kSlopeGroupValueCount; ++i) parameters[i] = ReadRow(row, group.At(i));
    }
    const zk_float32 startAngle = parameters[0];
    const zk_float32 endAngle = parameters[1];
    const zk_float32 speedReduction = parameters[2];
    const zk_float32 turnReduction = parameters[3];

    // The ground normal in the frame whose +Z is the move direction, seen from the side.
    const Vector4 along = {m_moveVector.x / horizontal, 0.0f, m_moveVector.z / horizontal, 0.0f};
    const Vector4 groundNormal = GetGroundNormal(m_owner);
    Vector4 normal =
        Quaternion::Rotate({groundNormal.x, groundNormal.y, groundNormal.z, 0.0f}, RotationToUnitZ(along));
    // Dropping the side component leaves only the tilt ahead or behind. Ground climbing at 30
    // degrees has a normal of (0, 0.866, -0.5) here, so the angle becomes -0.5236 radians and
    // uphill below is +0.5236.
    normal.x = 0.0f;
    normal = Normalize(normal);
    // A normal lying along the side axis has no slope ahead: it counts as level.
    const Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    zk_float32 angle = std::atan2(Length(Cross(normal, up)), Dot(normal, up));
    if (Dot(normal, normal) <= kEpsilon) angle = 0.0f;
    if (normal.z < 0.0f) angle = -angle;

    // The threshold is in degrees, the angles in radians. A large enough change restarts the ramp
    // from the factors now in force, so the values continue without a jump; smaller changes leave
    // the ramp running while the target still follows the current angle.
    if (Fabs(angle - m_slopeReferenceAngle) * 57.29578f > m_slopeChangeThreshold) {
        m_slopeRamp = 0.0f;
        m_slopeReferenceAngle = angle;
        m_speedFactorAtRampStart = status->GetSpeedFactor(kSlopeFactor);
        m_turnFactorAtRampStart = status->GetTurnFactor(kSlopeFactor);
    } else {
        const zk_float32 ramp = m_slopeRamp + m_slopeRampRate * frameTime;
        m_slopeRamp = ramp < 0.0f ? 0.0f : ramp > 1.0f ? 1.0f : ramp;
    }

    const zk_float32 uphill = -angle;
    zk_float32 depth = 0.0f;
    // The division is reached only when uphill lies strictly between the two angles, so its
    // divisor is positive. With a start of 0.2, an end of 0.6 and uphill at 0.4, depth is 0.5, and
    // a speed reduction of 30 percent gives a target of 0.85.
    if (startAngle >= uphill)
        depth = 0.0f;
    else if (uphill >= endAngle)
        depth = 1.0f;
    else
        depth = (uphill - startAngle) / (endAngle - startAngle);
    const zk_float32 s = SmoothStep(m_slopeRamp);
    const zk_float32 speedTarget = 1.0f - speedReduction * depth * 0.01f;
    const zk_float32 turnTarget = 1.0f - turnReduction * depth * 0.01f;
    status->SetSpeedFactor(kSlopeFactor,
                           (speedTarget - m_speedFactorAtRampStart) * s + m_speedFactorAtRampStart);
    status->SetTurnFactor(kSlopeFactor, (turnTarget - m_turnFactorAtRampStart) * s + m_turnFactorAtRampStart);
}

bool CharacterMovementCtrl::IsSteeringRequested() const {
    const ChrManipulator* manipulator = CharacterMovementCtrlMath::GetManipulator(m_owner);
    return manipulator != nullptr &&
           (manipulator->TestBit3(kRequestSteerA) || manipulator->TestBit3(kRequestSteerB));
}

// Steers the move vector towards the manipulator's point on the horizontal plane, easing rather
// than jumping to the wanted velocity. Without a point request the character stops at once. A
// non-null manipulator also proves the owner non-null, which the position call below relies on.
void CharacterMovementCtrl::FollowSteeringPoint(zk_float32 frameTime) {
    using namespace CharacterMovementCtrlMath;
    const ChrManipulator* manipulator = GetManipulator(m_owner);
    if (manipulator == nullptr || !manipulator->TestBit3(kRequestSteerPoint)) {
        SetMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
        return;
    }
    // The desired velocity covers the distance in one frame; without a frame there is none.
    if (!(frameTime > 0.0f)) return;
    const Vector4 point = manipulator->GetVector(kVectorSteeringPoint);
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    m_owner->GetPosition(&position);
    Vector4 desired = Subtract(point, position);
    desired.y = 0.0f;
    desired = Scale(desired, 1.0f / frameTime);
    // Closes a fraction kSteerGain * frameTime of the gap: at 1/60 second that is 1/15 per frame.
    Vector4 move = Add(m_moveVector, Scale(Subtract(desired, m_moveVector), kSteerGain * frameTime));
    // The limit applies to the squared length, so speeds below 0.1 become a full stop instead of a
    // long creep.
    if (Dot(move, move) < kSteerStop) move = {0.0f, 0.0f, 0.0f, 0.0f};
    SetMoveVector(move);
}

// Turns the facing towards a goal mixed from the desired direction and the direction of movement,
// with GetFacingBlend setting the share by speed. The target keeps the length of the desired
// direction, so a zero request turns nothing, even while moving; the turn speed then only decays.
// The facing must be of unit length for the angles to hold.
void CharacterMovementCtrl::TurnTowards(zk_float32 frameTime, const Vector4& desiredDirection,
                                        zk_float32 turnMode) {
    using namespace CharacterMovementCtrlMath;
    const Vector4 move = {m_moveVector.x, m_moveVector.y, m_moveVector.z, 0.0f};
    const Vector4 desired = {desiredDirection.x, desiredDirection.y, desiredDirection.z, 0.0f};
    const zk_float32 speed = Length(move);
    const zk_float32 blend = GetFacingBlend(speed);

    Vector4 target = desired;
    if (blend >= 1.0f) {
        target = Scale(Normalize(move), Length(desired));
    } else if (blend > 0.0f) {
        const Vector4 mixed = Add(Scale(Normalize(desired), 1.0f - blend), Scale(Normalize(move), blend));
        target = Scale(Normalize(mixed), Length(desired));
    }
    if (Dot(target, target) <= kEpsilon) {
        m_turnSpeed = ApproachValue(m_turnSpeed, 0.0f, m_turnDeceleration * frameTime);
        return;
    }

    const Vector4 goal = Normalize(target);
    Vector4 facing = {m_facingDirection.x, m_facingDirection.y, m_facingDirection.z, 0.0f};
    const zk_float32 cosine = Dot(facing, goal);
    // Rounding can push the dot product just past 1 or -1, where acos returns a non-number, so
    // both ends are handled apart.
    const zk_float32 angle = cosine >= 1.0f ? 0.0f : cosine <= -1.0f ? kPi : std::acos(cosine);

    // The last factor runs from 0 when facing the goal to 1 when it is directly behind, fading the
    // reverse scale in. With a reverse scale of 2 and a goal at 90 degrees, the speed is
    // multiplied by 1.5.
    zk_float32 rate =
        GetTurnSpeed(turnMode) * (1.0f + (GetReverseTurnScale() - 1.0f) * (0.5f - 0.5f * cosine));
    const Vector4 turnSide = Cross(facing, goal);
    // Applies when the movement lies to the same side of the facing as the goal.
    if (Dot(move, move) > 0.0f && Dot(Cross(facing, move), turnSide) > 0.0f) rate *= kSameSideTurnFactor;
    rate *= GetTurnScale(target);
    // The turn never overshoots: a step that covers the remaining angle lands on the goal.
    bool reaches = false;
    if (frameTime > 0.0f && rate > angle / frameTime) {
        rate = angle / frameTime;
        reaches = true;
    }
    // The sign records the side: turning from +Z to +X gives a cross product along +Y, hence a
    // positive speed.
    m_turnSpeed = turnSide.y >= 0.0f ? rate : -rate;
    const zk_float32 step = Fabs(rate) * frameTime;

    if (cosine < kNearlyOpposite) {
        // Nearly behind: the side is undefined, so the turn goes about +Y (+Z towards +X).
        const zk_float32 c = std::cos(step);
        const zk_float32 s = std::sin(step);
        facing = {facing.x * c + facing.z * s, facing.y, facing.z * c - facing.x * s, 0.0f};
    } else if (reaches || Dot(facing, goal) > std::cos(step)) {
        facing = goal;
    } else {
        // Rotates within the plane of facing and goal, where xf and nf are the facing's
        // coordinates along the goal and perpendicular to it. Starting 90 degrees off (0, 1), a
        // step of 30 degrees gives (0.5, 0.866), which is 60 degrees off. When the side part is
        // too short to normalise, the facing stays as it is.
        const Vector4 side = Subtract(facing, Scale(goal, Dot(facing, goal)));
        if (Dot(side, side) >= kDegenerateSide) {
            const Vector4 n = Normalize(side);
            const zk_float32 c = std::cos(step);
            const zk_float32 s = std::sin(step);
            const zk_float32 xf = Dot(goal, facing);
            const zk_float32 nf = Dot(n, facing);
            facing = Add(Scale(goal, xf * c + nf * s), Scale(n, nf * c - xf * s));
        }
    }
    m_facingDirection = {facing.x, facing.y, facing.z, 0.0f};
}

// Publishes either the velocity this control asks for or the one the proxy measured, which can
// differ when something holds the character back.
void CharacterMovementCtrl::PublishVelocity(bool useOwn) {
    ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    status->velocity = useOwn ? m_moveVector : CharacterMovementCtrlMath::GetProxyVelocity(m_owner);
}

// Brakes gradually and keeps the direction, scaling x, y and z alike. At speed 10 with a maximum
// of 6, a deceleration of 20 and a frame of 0.1, the speed drops to 8 through a scale of 0.8. The
// maximum must not be negative, so that speed is above zero when it divides.
void CharacterMovementCtrl::LimitSpeed(zk_float32 frameTime, zk_float32 maximumSpeed, zk_float32 deceleration) {
    using namespace CharacterMovementCtrlMath;
    const zk_float32 speed = Length(m_moveVector);
    // Without a positive braking rate the speed could only grow (or turn into a non-number).
    if (!(speed > maximumSpeed) || !(deceleration > 0.0f)) return;
    const zk_float32 limited = ApproachValue(speed, maximumSpeed, frameTime * deceleration);
    const zk_float32 scale = limited / speed;
    SetMoveVector({m_moveVector.x * scale, m_moveVector.y * scale, m_moveVector.z * scale, m_moveVector.w});
}

// The B stage is tested first, so it takes over from A once both times have passed. The result
// says that a stage was reached, not that the speed changed: a character already at rest still
// gets true.
bool CharacterMovementCtrl::BrakeInAir(zk_float32 frameTime, zk_float32 airTime) {
    const void* common = m_owner != nullptr ? m_owner->GetCommonRow() : nullptr;
    if (common == nullptr) return false;
    if (airTime >= ReadRow(common, ChrCommonParamRow::kFallTimeB)) {
        LimitSpeed(frameTime, 0.0f, ReadRow(common, ChrCommonParamRow::kFallDecelerationB));
        return true;
    }
    if (airTime >= ReadRow(common, ChrCommonParamRow::kFallTimeA)) {
        LimitSpeed(frameTime, 0.0f, ReadRow(common, ChrCommonParamRow::kFallDecelerationA));
        return true;
    }
    return false;
}

// Gives 70 percent of the top speed for the current state, so a maximum of 10 yields 7. State 3
// uses the dash maximum, any other the run maximum. Without a row it is 0, which any positive
// speed exceeds.
zk_float32 CharacterMovementCtrl::GetWalkRunThreshold() const {
    constexpr zk_float32 kWalkRunFraction = 0.7f;
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    if (row == nullptr) return 0.0f;
    return kWalkRunFraction *
           ReadRow(row, m_movementState == 3 ? ChrMoveParamRow::kDashSpeedMax : ChrMoveParamRow::kRunSpeedMax);
}
