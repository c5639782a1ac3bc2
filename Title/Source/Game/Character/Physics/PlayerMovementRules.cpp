// The player movement control's rules that turn the parameter rows and the character's state into
// numbers: maximum speed, acceleration and deceleration, turn rate, the dash state machine, the
// wall factor and the animation-driven turn.
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/PlayerDashStateRecord.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Bullet/BulletShotMotion.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace PlayerMovementRulesDetail {
// Vectors no longer than this count as zero, so the code tests against it before dividing by a
// length or trusting a heading.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
// GetAcceleration returns this for both speeding up and slowing down while the status record's
// halt word is set. GetMaxSpeed returns 0 in the same case, so the pair asks for a stop at a very
// steep rate: 9999 per second is about 166 over a frame of 1/60 second.
constexpr zk_float32 kHaltRate = 9999.0f;
constexpr zk_float32 kHalfPi = 1.5707964f;
constexpr zk_float32 kRadiansToDegrees = 57.29578f;
// The equipment-load penalty kinds (the calculator's GetLoadReduction) of each rule.
constexpr zk_int32 kPenaltyWalkAcceleration = 7;
constexpr zk_int32 kPenaltyRunAcceleration = 8;
constexpr zk_int32 kPenaltyDashAcceleration = 9;
constexpr zk_int32 kPenaltySpecialAcceleration = 10;
constexpr zk_int32 kPenaltyWalkDeceleration = 11;
constexpr zk_int32 kPenaltyRunDeceleration = 12;
constexpr zk_int32 kPenaltyDashDeceleration = 13;
constexpr zk_int32 kPenaltySpecialDeceleration = 14;
// The map entities a wall contact may belong to: map objects (part types 1 and 5), which are walls
// unless their reaction component is of kind 5, and map hits (part type 2), which are walls only
// with part value 100 (their first part data word).
constexpr zk_uint8 kPartTypeObject = 1;
constexpr zk_uint8 kPartTypeHit = 2;
constexpr zk_uint8 kPartTypeObjectB = 5;
constexpr zk_uint32 kWallHitPartValue = 100;
constexpr zk_uint8 kReactionKindPassable = 5;

using ZKVectorHelpers::Lerp;
zk_float32 Clamp01(zk_float32 x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}
// The two early returns also cover equal or swapped limits, so the division only runs with hi
// above lo. With both limits 0, as when the row is missing, an x of 0 gives 0 and a positive x
// gives 1. Ramp(45, 5, 85) is 40 / 80 = 0.5.
zk_float32 Ramp(zk_float32 x, zk_float32 lo, zk_float32 hi) {
    if (x <= lo) return 0.0f;
    if (x >= hi) return 1.0f;
    return (x - lo) / (hi - lo);
}
// A float of a row; 0 without the row.
zk_float32 Read(const void* row, ParamRowField<zk_float32> field) {
    // A missing row reads as 0 rather than failing, so speeds and rates taken from it come out as
    // 0 as well.
    return row != nullptr ? ReadRow(row, field) : 0.0f;
}
// lerp(row[lo], row[hi], t).
zk_float32 LerpRow(const void* row, ParamRowField<zk_float32> lo, ParamRowField<zk_float32> hi, zk_float32 t) {
    // t is not clamped here. The callers pass the result of Clamp01 or Ramp, which keeps the value
    // between the two row fields.
    return Lerp(Read(row, lo), Read(row, hi), t);
}

// True when the map entity's reaction component has kind 5.
bool IsMapObjKind5(GameEntity* entity) {
    // An entity without reaction data gives false, and IsWallEntity then treats the map object as
    // a wall.
    const MapObjReactionData* data = GetMapObjReactionData(entity);
    return data != nullptr && data->kind == kReactionKindPassable;
}

// Whether a proxy contact with the entity counts as a wall; contacts with anything but a map
// entity always do.
bool IsWallEntity(GameEntity* entity) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map == nullptr) return true;
    const zk_uint8 type = map->GetPartType();
    if (type == kPartTypeObject || type == kPartTypeObjectB) return !IsMapObjKind5(entity);
    if (type == kPartTypeHit) return map->GetPartData(0) == kWallHitPartValue;
    // Part types other than 1, 2 and 5 block like walls, so a new part type slows the player
    // unless it gets a case above.
    return true;
}

// LimitTurn feeds this an angle whose sign comes from SignedYaw, so both must agree that a
// positive angle turns +Z toward +X. If one of them changed its sense, the limited direction would
// land on the wrong side of the reference.
Vector4 RotateY(const Vector4& v, zk_float32 angle) {
    Matrix44 m;
    MatrixRotationY(&m, angle);
    Vector4 out;
    Vector4::Transform(&out, &v, &m);
    return out;
}
}  // namespace PlayerMovementRulesDetail

// ---- Rates

zk_float32 PlayerMovementCtrl::GetPenalty(zk_int32 kind) const {
    // The result is the share taken away, not the share left: GetAcceleration multiplies by 1
    // minus it, so 0.2 leaves 80 percent. The 0 given without an owner or calculator therefore
    // means no reduction.
    const ChrGameParamCalculator* calculator = m_owner != nullptr ? m_owner->GetGameParamCalculator() : nullptr;
    return calculator != nullptr ? calculator->GetLoadReduction(kind) : 0.0f;
}

// n counts from 1 while the array counts from 0, and an n outside the range gives 0 instead of
// reading past the array. What a value means depends on the movement state that asks: value 3 is
// the maximum speed itself in state 10, a scale on the walk speed in state 11 and a turn rate in
// state 8.
zk_float32 PlayerMovementCtrl::GetAnimationMoveValue(zk_int32 n) const {
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status == nullptr || n < 1 || n > ChrStatusRecord::kAnimationMoveValueCount) return 0.0f;
    return status->animationMoveValues[n - 1];
}

// Picks a base speed by movement state, then scales it by the calculator's rate and the status
// factors. In state 11, with walk speeds of 1 and 3, half stick, a turn slowdown of 0.25 and an
// animation value 3 of 2, the base is 2 * 0.75 * 2 = 3.
zk_float32 PlayerMovementCtrl::GetMaxSpeed(zk_float32 magnitude) const {
    namespace D = PlayerMovementRulesDetail;
    using namespace ChrMoveParamRow;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr && status->haltWord != 0) return 0.0f;
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    // Without the clamp a stick magnitude above 1 would extrapolate past the row's maximum speed,
    // and a negative one would fall below its minimum.
    const zk_float32 c = D::Clamp01(magnitude);
    // A slowdown of 0 leaves the speed alone and 1 stops it. It applies to the walking states 1,
    // 5, 11 and 13, and to state 15 while locked on; the running and dashing speeds ignore it.
    const zk_float32 slow = 1.0f - m_turnSlowdown;
    const bool locked = IsLockedOn();
    zk_float32 v = 0.0f;
    // This test comes before the plain state checks, so an animation-driven state gets its speed
    // from the switch, and one without a case there keeps 0. States 7, 8 and 9 have turn rates in
    // GetTurnRate but no case here: while animation-driven they can turn, yet their maximum speed
    // is 0.
    if (IsAnimationDriven()) {
        switch (m_movementState) {
            case 10:
                v = GetAnimationMoveValue(3);
                break;
            case 11:
                v = D::LerpRow(row, kWalkSpeedMin, kWalkSpeedMax, c) * slow * GetAnimationMoveValue(3);
                break;
            case 12:
                v = D::LerpRow(row, kRunSpeedMin, kRunSpeedMax, c) * GetAnimationMoveValue(4);
                break;
            case 13:
                v = D::LerpRow(row, kLockedWalkSpeedMin, kLockedWalkSpeedMax, c) * slow * GetAnimationMoveValue(5);
                break;
            case 15:
                v = GetAnimationMoveValue(8) * (locked ? slow : 1.0f);
                break;
            default:
                break;
        }
    } else if (m_movementState == 5) {
        v = D::LerpRow(row, kWalkSpeedMin, kWalkSpeedMax, c) * slow * GetAnimationMoveValue(3);
    } else if (m_movementState == 3) {
        v = locked ? D::LerpRow(row, kLockedDashSpeedMin, kLockedDashSpeedMax, c)
                   : D::LerpRow(row, kDashSpeedMin, kDashSpeedMax, c);
    } else if (m_movementState == 1) {
        v = (locked ? D::LerpRow(row, kLockedWalkSpeedMin, kLockedWalkSpeedMax, c)
                    : D::LerpRow(row, kWalkSpeedMin, kWalkSpeedMax, c)) *
            slow;
    } else {
        // Every state not named above ends here, and lock-on makes no difference to this speed,
        // unlike the walk and dash speeds.
        v = D::LerpRow(row, kRunSpeedMin, kRunSpeedMax, c);
    }
    const ChrGameParamCalculator* calculator = m_owner != nullptr ? m_owner->GetGameParamCalculator() : nullptr;
    // The four rules each ask the calculator for a different rate with the same two values: D for
    // speed, C for acceleration, B for deceleration and E for turning. Both the flag and a
    // calculator are needed; otherwise the value stays unscaled.
    if (UseCalculatorMultipliers() && calculator != nullptr) {
        v *= calculator->GetLoadScaledRateD(modifiers.values[0], modifiers.values[1]);
    }
    if (status != nullptr) {
        // These factors come last, so they also scale speeds taken straight from the animation
        // values. The extra factor counts only while its switch is set.
        v *= status->GetSpeedFactorProduct();
        if (status->extraSpeedSwitch != 0) v *= status->extraSpeedFactor;
    }
    return v;
}

// Chooses a base rate together with the penalty kind that belongs to it, scales the rate by the
// calculator, then takes the penalty off. A run acceleration of 20 with a penalty of 0.25 and no
// multipliers gives 15. The magnitude is ignored: the stick affects the target speed in
// GetMaxSpeed, not how fast it is reached.
zk_float32 PlayerMovementCtrl::GetAcceleration(zk_float32 magnitude, bool decelerate) const {
    (void)magnitude;
    namespace D = PlayerMovementRulesDetail;
    using namespace ChrMoveParamRow;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr && status->haltWord != 0) return D::kHaltRate;
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    const bool special = status != nullptr && status->specialLoadByte != 0;
    const bool locked = IsLockedOn();
    const bool animated = IsAnimationDriven();
    const zk_float32 slow = 1.0f - m_turnSlowdown;
    // The current speed matters only for deceleration, where it helps choose which rate applies.
    const zk_float32 s = m_currentSpeed;
    const ChrGameParamCalculator* calculator = m_owner != nullptr ? m_owner->GetGameParamCalculator() : nullptr;
    const bool multipliers = UseCalculatorMultipliers() && calculator != nullptr;
    // Penalty kind -1: a factor of 1.
    zk_int32 kind = -1;
    zk_float32 value = 0.0f;
    if (!decelerate) {
        if (!animated) {
            if (m_movementState == 3) {
                value = D::Read(row, locked ? kLockedDashAcceleration : kDashAcceleration);
                kind = D::kPenaltyDashAcceleration;
            } else if (m_movementState == 1) {
                // The turn slowdown weakens walking acceleration here just as it lowers the
                // walking maximum speed in GetMaxSpeed. The deceleration side leaves it out, so
                // turning does not weaken braking.
                value = D::Read(row, locked ? kLockedWalkAcceleration : kWalkAcceleration) * slow;
                kind = D::kPenaltyWalkAcceleration;
            } else {
                value = D::Read(row, kRunAcceleration);
                kind = D::kPenaltyRunAcceleration;
            }
        } else {
            switch (m_movementState) {
                case 10:
                    value = GetAnimationMoveValue(1);
                    break;
                case 11:
                    value = D::Read(row, kWalkAcceleration) * slow;
                    kind = D::kPenaltyWalkAcceleration;
                    break;
                case 12:
                    value = D::Read(row, kRunAcceleration);
                    kind = D::kPenaltyRunAcceleration;
                    break;
                case 13:
                    value = D::Read(row, kLockedWalkAcceleration) * slow;
                    kind = D::kPenaltyWalkAcceleration;
                    break;
                case 15:
                    value = GetAnimationMoveValue(6) * (locked ? slow : 1.0f);
                    break;
                default:
                    break;
            }
        }
        // The special kind replaces a kind that was already chosen and never adds one. States 10
        // and 15 take their rate from the animation, keep kind -1 and so carry no load penalty
        // even when the special byte is set.
        if (kind >= 0 && special) kind = D::kPenaltySpecialAcceleration;
        if (multipliers) value *= calculator->GetLoadScaledRateC(modifiers.values[0], modifiers.values[1]);
    } else {
        if (!animated) {
            // Braking depends on the current speed as well as the state, so a character who has
            // just left a dash keeps the dash deceleration until the speed has come down. Without
            // lock-on, with a walk maximum of 2 and a run maximum of 5, state 1 brakes at the dash
            // rate at speed 6, the run rate at 4 and the walk rate at 1.5.
            if (locked && (m_movementState == 3 || s > D::Read(row, kLockedWalkSpeedMax))) {
                value = D::Read(row, kLockedDashDeceleration);
                kind = D::kPenaltyDashDeceleration;
            } else if (!locked && (m_movementState == 3 || s > D::Read(row, kRunSpeedMax))) {
                value = D::Read(row, kDashDeceleration);
                kind = D::kPenaltyDashDeceleration;
            } else if (m_movementState != 1 || s > D::Read(row, kWalkSpeedMax)) {
                value = D::Read(row, locked ? kLockedWalkDeceleration : kRunDeceleration);
                kind = D::kPenaltyRunDeceleration;
            } else {
                value = D::Read(row, kWalkDeceleration);
                kind = D::kPenaltyWalkDeceleration;
            }
        } else {
            switch (m_movementState) {
                case 10:
                    value = GetAnimationMoveValue(2);
                    break;
                case 11:
                    value = D::Read(row, kWalkDeceleration);
                    kind = D::kPenaltyWalkDeceleration;
                    break;
                case 12:
                    value = D::Read(row, kRunDeceleration);
                    kind = D::kPenaltyRunDeceleration;
                    break;
                case 13:
                    value = D::Read(row, kLockedWalkDeceleration);
                    kind = D::kPenaltyWalkDeceleration;
                    break;
                // State 15 and any animation-driven state without its own case brake with
                // animation value 7. The acceleration switch differs: there a state without a case
                // gets 0.
                default:
                    value = GetAnimationMoveValue(7);
                    break;
            }
        }
        if (kind >= 0 && special) kind = D::kPenaltySpecialDeceleration;
        // Rate B is an increase on top of 1, while rates C, D and E are used as plain factors. A B
        // of 0.25 makes braking 1.25 times as strong, and 0 leaves it unchanged.
        if (multipliers) value *= 1.0f + calculator->GetLoadScaledRateB(modifiers.values[0], modifiers.values[1]);
    }
    // Kind -1 must not reach GetPenalty, which would pass it on to the calculator as if it were a
    // real kind.
    const zk_float32 factor = kind >= 0 ? 1.0f - GetPenalty(kind) : 1.0f;
    return factor * value;
}

zk_float32 PlayerMovementCtrl::GetTurnRate() const {
    namespace D = PlayerMovementRulesDetail;
    using namespace ChrMoveParamRow;
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    // The partner turn returns at once, so neither the calculator's rate E nor the status factors
    // scale it. It needs both the status word and a partner; with only one of them the normal
    // rules below apply. A non-null status record proves that m_owner is set, which makes the read
    // below valid.
    if (status != nullptr && status->partnerTurnWord != 0 && actionPartner != nullptr) {
        return D::Read(m_owner->GetCommonRow(), ChrCommonParamRow::kPartnerTurnRate);
    }
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    const zk_float32 s = m_currentSpeed;
    const bool locked = IsLockedOn();
    zk_float32 rate = 0.0f;
    // State 6 is tested before the animation-driven check and takes a rate stored in a member
    // instead of one from a row. It still passes through the scaling at the end.
    if (m_movementState == 6) {
        rate = m_targetTurnRate;
    } else if (IsAnimationDriven()) {
        // The index of the turn rate changes with the state because the other values are already
        // spoken for. In states 7 and 8, TurnAnimationDriven reads values 2 and 4 as angle limits,
        // so the rate comes from value 3, or from value 1 in state 7 while locked on.
        switch (m_movementState) {
            case 7:
                rate = GetAnimationMoveValue(locked ? 1 : 3);
                break;
            case 8:
                rate = GetAnimationMoveValue(3);
                break;
            case 9:
            case 11:
            case 12:
                rate = GetAnimationMoveValue(2);
                break;
            case 10:
                rate = GetAnimationMoveValue(4);
                break;
            case 13:
                rate = GetAnimationMoveValue(1);
                break;
            case 15:
                rate = GetAnimationMoveValue(9);
                break;
            default:
                break;
        }
    } else if (m_movementState == 5) {
        rate = GetAnimationMoveValue(2);
    } else if (locked) {
        // Only the dash blends its turn rate by speed while locked on; the other states reaching
        // this branch use one fixed rate. With blend speeds of 4 and 8 and rates of 600 and 200, a
        // speed of 5 gives a blend of 0.25 and a rate of 500.
        rate = m_movementState == 3
                   ? D::LerpRow(row, kLockedDashTurnRateLow, kLockedDashTurnRateHigh,
                                D::Ramp(s, D::Read(row, kLockedDashTurnBlendSpeedLow),
                                        D::Read(row, kLockedDashTurnBlendSpeedHigh)))
                   : D::Read(row, kLockedTurnRate);
    } else if (m_movementState == 3) {
        rate = D::LerpRow(row, kDashTurnRateLow, kDashTurnRateHigh,
                          D::Ramp(s, D::Read(row, kDashTurnBlendSpeedLow), D::Read(row, kDashTurnBlendSpeedHigh)));
    } else {
        rate = D::LerpRow(row, kTurnRateLow, kTurnRateHigh,
                          D::Ramp(s, D::Read(row, kTurnBlendSpeedLow), D::Read(row, kTurnBlendSpeedHigh)));
    }
    const ChrGameParamCalculator* calculator = m_owner != nullptr ? m_owner->GetGameParamCalculator() : nullptr;
    if (UseCalculatorMultipliers() && calculator != nullptr) {
        rate *= calculator->GetLoadScaledRateE(modifiers.values[0], modifiers.values[1]);
    }
    if (status != nullptr) rate *= status->GetTurnFactorProduct();
    return rate;
}

zk_float32 PlayerMovementCtrl::GetMinDashSpeed() const {
    namespace D = PlayerMovementRulesDetail;
    // Outside the dash state the minimum is 0, which puts no floor under the speed.
    if (m_movementState != 3) return 0.0f;
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    zk_float32 v = D::Read(row, IsLockedOn() ? ChrMoveParamRow::kLockedMinDashSpeed : ChrMoveParamRow::kMinDashSpeed);
    const ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status != nullptr) {
        // The minimum takes the same status factors as the maximum in GetMaxSpeed. If only the
        // maximum were scaled, a factor of 0.5 could bring a maximum of 6 down to 3 while a
        // minimum of 4 stayed above it.
        v *= status->GetSpeedFactorProduct();
        if (status->extraSpeedSwitch != 0) v *= status->extraSpeedFactor;
    }
    return v;
}

zk_float32 PlayerMovementCtrl::GetAimBlend(const Vector4& query) const {
    namespace D = PlayerMovementRulesDetail;
    const ChrGameParamCalculator* calculator = m_owner != nullptr ? m_owner->GetGameParamCalculator() : nullptr;
    if (calculator == nullptr) return 0.0f;
    // Dropping the sign makes left and right equal. With row angles of 30 and 90, a query 60
    // degrees to either side gives 0.5.
    const zk_float32 degrees = std::fabs(calculator->GetSignedYawTo(query).x) * D::kRadiansToDegrees;
    const void* row = m_owner->GetMoveRow();
    return D::Ramp(degrees, D::Read(row, ChrMoveParamRow::kAimBlendAngleLow),
                   D::Read(row, ChrMoveParamRow::kAimBlendAngleHigh));
}

// ---- Wall factor

zk_float32 PlayerMovementCtrl::GetWallFactor(const Vector4& direction) const {
    namespace D = PlayerMovementRulesDetail;
    const zk_float32 lengthSquared = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    const zk_float32 length = std::sqrt(lengthSquared);
    // A zero direction meets no resistance, and returning here keeps the divisions below from
    // dividing by zero.
    if (length <= D::kEpsilon) return 1.0f;
    const Vector4 n = {direction.x / length, direction.y / length, direction.z / length, 0.0f};
    const ChrPhysicalProxy* proxy = m_owner != nullptr ? m_owner->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return 1.0f;
    // The sine is compared with the height of a unit normal. At the default 30 degrees the limit
    // is 0.5, so a contact whose normal has a y above 0.5 is taken as ground or slope and does not
    // slow the player.
    const zk_float32 slopeLimit = std::sin(m_wallAngles[0]);
    // Only the length of this vector is returned. It starts at 1, so with no wall contacts the
    // factor stays 1, and each wall can shorten it but not lengthen it.
    Vector4 r = {0.0f, 0.0f, 1.0f, 0.0f};
    const zk_int32 count = proxy->GetContactCount();
    for (zk_int32 i = 0; i < count; ++i) {
        if (!proxy->IsContactValid(i)) continue;
        const Vector4 normal = proxy->GetContactNormal(i);
        if (normal.y > slopeLimit) continue;
        if (!D::IsWallEntity(proxy->GetContactEntity(i))) continue;
        // The normal is reversed so that theta is 0 when moving straight into the wall and grows
        // to 90 degrees when moving along it.
        const Vector4 into = {-normal.x, -normal.y, -normal.z, 0.0f};
        const zk_float32 theta = BulletShotMotion::FastAngle(into, n);
        // The ramp makes near head-on contacts block fully and near grazing ones not at all. With
        // the default angles, a theta of 5 degrees or less gives 0 and 85 or more gives 90, while
        // 25 gives 22.5 and so a factor of about 0.38 for a single wall.
        const zk_float32 alpha = D::Ramp(std::fabs(theta), m_wallAngles[1], m_wallAngles[2]) * D::kHalfPi;
        // Rotating by alpha, dropping z and rotating back removes the part of r that points into
        // this wall. Reporting one wall twice therefore changes nothing: at 45 degrees both passes
        // leave about 0.71. Different walls do depend on their order: an alpha of 45 then 90
        // degrees leaves 0.5, while 90 then 45 leaves about 0.71. Reordering the contacts would
        // change the speed.
        r = D::RotateY(r, alpha);
        r.z = 0.0f;
        r = D::RotateY(r, -alpha);
    }
    return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
}

// ---- Dash state

bool PlayerMovementCtrl::CreateDashState(ZKKR::ZKAllocator* allocator) {
    // A repeated call succeeds and keeps the existing record, with its dash state and its first
    // allocator, even when a different allocator is passed.
    if (m_dashState != nullptr) return true;
    if (allocator == nullptr) return false;
    void* block = allocator->AllocateAligned(sizeof(PlayerDashStateRecord), alignof(PlayerDashStateRecord));
    if (block == nullptr) return false;
    m_dashState = new (block) PlayerDashStateRecord();
    // m_owner must be bound before this call, because the record copies the pointer here and a
    // later binding would not reach it.
    m_dashState->owner = m_owner;
    // The allocator is kept because the record has to go back to the one it came from.
    m_dashStateAllocator = allocator;
    return true;
}

void PlayerMovementCtrl::DestroyDashState() {
    if (m_dashState == nullptr) return;
    // The record was built by placement new in allocator memory, so its destructor is called by
    // hand before the block is freed. Clearing both pointers afterwards lets a second call return
    // at once and a later CreateDashState build a new record.
    m_dashState->~PlayerDashStateRecord();
    m_dashStateAllocator->Free(m_dashState);
    m_dashState = nullptr;
    m_dashStateAllocator = nullptr;
}

zk_int32 PlayerMovementCtrl::GetDashState() const {
    return m_dashState != nullptr ? m_dashState->state : PlayerDashStateRecord::kStateNone;
}

void PlayerMovementCtrl::UpdateDashState(zk_float32 frameTime, zk_float32 magnitude, bool dashInput,
                                         bool inputZero) {
    // The dash state needs its record and an owner; without either the state and the published
    // ramp stay as they were. The owner must also have a gauge record, since the stamina is read
    // below with no null check.
    if (m_dashState == nullptr || m_owner == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    PlayerDashInputs in;
    in.frameTime = frameTime;
    in.magnitude = magnitude;
    in.dashHeld = dashInput;
    in.inputZero = inputZero;
    in.stamina = m_owner->GetGaugeRecord()->stamina.value;
    if (status != nullptr) {
        in.dashBlocked = status->dashBlockWord != 0;
        in.locomotionWord = status->movementKind;
    }
    // When a source is absent, its inputs keep the defaults of PlayerDashInputs. This holds for
    // the status record, the row, the proxy and the calculator alike.
    if (const void* row = GetPlayerCommonRow()) {
        in.holdWindow = ReadRow(row, PlayerCommonParamRow::kHoldWindow);
        in.state2Time = ReadRow(row, PlayerCommonParamRow::kDashState2Time);
        in.coolDownTime = ReadRow(row, PlayerCommonParamRow::kDashCoolDown);
        in.state3InputPercent = ReadRow(row, PlayerCommonParamRow::kDashEndInputPercent);
        in.state3Time = ReadRow(row, PlayerCommonParamRow::kDashState3Time);
    }
    if (const ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy()) {
        const Vector4& v = proxy->GetMeasuredVelocity();
        // This is the full length of the measured velocity, vertical part included, so falling or
        // climbing counts toward the speed compared with the ramp threshold.
        in.proxySpeed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    if (const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator()) {
        in.rampMaximum = calculator->GetPlayerCommonRateA();
        in.rampUpRate = calculator->GetPlayerCommonRateB();
        in.rampDownRate = calculator->GetPlayerCommonRateC();
        in.rampSpeedThreshold =
            IsLockedOn() ? calculator->GetPlayerCommonRateE() : calculator->GetPlayerCommonRateD();
    }
    in.rampBlocked = IsDashRampBlocked();
    // The state is stepped even without a status record; only publishing the ramp depends on one.
    // StepPlayerDashState changes the record, so calling this more than once per frame would count
    // the frame time twice.
    const zk_float32 ramp = StepPlayerDashState(*m_dashState, in);
    if (status != nullptr) status->dashRampValue = ramp;
}

// m_owner is used without a null check, so callers must have tested it, as UpdateDashState does.
// One reason is enough to block the ramp, and the checks stop at the first one found.
bool PlayerMovementCtrl::IsDashRampBlocked() const {
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status != nullptr && status->movementHoldWord != 0) return true;
    if (const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord()) {
        const zk_int32 slots[3] = {kNodeSlotAttack, kNodeSlotDodge, kNodeSlotJump};
        for (const zk_int32 slot : slots) {
            if (ChrMotionStateRecord::IsActive(motion->GetNodeState(slot))) return true;
        }
    }
    return (modifiers.flags & 1) != 0;
}

// ---- Animation-driven turning

namespace PlayerMovementRulesDetail {
// The counters the turn and the search read.
constexpr zk_int32 kCounterTargetSearchBlock = 45;
constexpr zk_int32 kCounterGuardBreakTurn = 48;
// The search's best angle before any candidate (degrees).
constexpr zk_float32 kSearchStartAngle = 100.0f;
constexpr zk_float32 kDegreesToRadians = 0.017453292f;

zk_float32 LengthXZ(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
// The horizontal part of v, normalised; zero for a vertical or zero v.
Vector4 HorizontalDirection(const Vector4& v) {
    const zk_float32 length = LengthXZ(v);
    if (length <= kEpsilon) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, 0.0f, v.z / length, 0.0f};
}
// The signed angle about +Y from a to b (radians; positive from +Z toward +X).
zk_float32 SignedYaw(const Vector4& a, const Vector4& b) {
    // The lengths of a and b cancel in atan2, so neither needs to be normalised. From +Z to +X the
    // cross term is 1 and the dot term 0, which gives +90 degrees. Heights are ignored.
    const zk_float32 cross = a.z * b.x - a.x * b.z;
    const zk_float32 dot = a.x * b.x + a.z * b.z;
    return std::atan2(cross, dot);
}
ChrManipulator* GetManipulator(const CharacterCtrl* character) {
    const CharacterOperator* op = character != nullptr ? character->GetOperator() : nullptr;
    return op != nullptr ? op->GetManipulator() : nullptr;
}
Vector4 PositionOf(const CharacterCtrl* character) {
    Vector4 p = {0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&p);
    return p;
}
}  // namespace PlayerMovementRulesDetail

CharacterCtrl* PlayerMovementCtrl::GetLockTargetCharacter() const {
    const CharacterLockTargetCtrl* lock = m_owner != nullptr ? m_owner->GetLockTargetCtrl() : nullptr;
    const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
    // A lock target that is not a character gives null here, while GetLockTargetFacingDirection
    // can still aim at its position.
    return target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
}

bool PlayerMovementCtrl::GetLockTargetFacingDirection(Vector4* out) const {
    namespace D = PlayerMovementRulesDetail;
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    const CharacterLockTargetCtrl* lock = m_owner != nullptr ? m_owner->GetLockTargetCtrl() : nullptr;
    const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
    if (target == nullptr) return false;
    // Facing a dummy polygon of the target: its forward axis, reversed when the row says so.
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    CharacterCtrl* character = CharacterCtrl::CastFrom(target->GetEntity());
    // Flag 76 also turns the player to face the lock point.
    if (status != nullptr && character != nullptr && status->GetStatusFlag(ChrStatusFlag::Falling)) {
        const void* common = character->GetCommonRow();
        // The row belongs to the target, not to the player, so each target decides which dummy
        // polygon is faced. Without a row, with a negative number or when the matrix cannot be
        // fetched, the code falls through to the direction toward the target's point.
        const zk_int32 poly = common != nullptr ? ReadRow(common, ChrCommonParamRow::kTargetDummyPoly) : -1;
        Matrix44 m;
        if (poly >= 0 && character->GetDummyPolyMatrix(poly, &m, true)) {
            Vector4 axis = D::HorizontalDirection(m.row[2]);
            if (ReadRow(common, ChrCommonParamRow::kCriticalFacingReversed) != 0) {
                axis = {-axis.x, 0.0f, -axis.z, 0.0f};
            }
            *out = axis;
            return true;
        }
    }
    Vector4 point = {0.0f, 0.0f, 0.0f, 1.0f};
    target->GetPosition(&point);
    const Vector4 own = D::PositionOf(m_owner);
    *out = D::HorizontalDirection({point.x - own.x, 0.0f, point.z - own.z, 0.0f});
    // True means that a target exists, not that the direction is usable: a target straight above
    // or below the player gives a zero vector.
    return true;
}

bool PlayerMovementCtrl::LimitTurn(Vector4* out, const Vector4& direction, zk_float32 maximumAngle) const {
    namespace D = PlayerMovementRulesDetail;
    const ChrGameParamCalculator* calculator = m_owner != nullptr ? m_owner->GetGameParamCalculator() : nullptr;
    // Without a calculator the facing counts as being on the reference, so the first test passes
    // for any limit of 0 or more and only the wanted direction is limited.
    const zk_float32 facingDeviation = calculator != nullptr ? calculator->GetSignedYawTo(m_referenceFacing).x : 0.0f;
    if (std::fabs(facingDeviation) > maximumAngle) {
        *out = {0.0f, 0.0f, 0.0f, 0.0f};
        return false;
    }
    // Two different angles are tested: first how far the character already faces from the
    // reference, now how far the wanted direction lies from it. With a maximum of 0.5 and a
    // deviation of -0.8, the result is the reference turned by -0.5. A direction inside the limit
    // is passed on unchanged, with its length.
    const zk_float32 deviation = D::SignedYaw(m_referenceFacing, direction);
    if (std::fabs(deviation) > maximumAngle) {
        const Vector4 reference = {m_referenceFacing.x, 0.0f, m_referenceFacing.z, 0.0f};
        *out = D::RotateY(reference, deviation < 0.0f ? -maximumAngle : maximumAngle);
    } else {
        *out = direction;
    }
    return true;
}

CharacterCtrl* PlayerMovementCtrl::FindAutoTarget() const {
    namespace D = PlayerMovementRulesDetail;
    if (m_owner == nullptr) return nullptr;
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return nullptr;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const EquipData* equipment = m_owner->GetEquipData();
    if (status == nullptr || equipment == nullptr) return nullptr;
    // Only a weapon whose WeaponParam row has its first flag byte set searches.
    const zk_uint8* weapon =
        equipment->GetWeaponRow(status->handByte == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight);
    if (weapon == nullptr || weapon[0] == 0) return nullptr;
    const ChrManipulator* manipulator = D::GetManipulator(m_owner);
    if (manipulator == nullptr) return nullptr;
    const Vector4 move = manipulator->GetVector(0);
    const Vector4 moveDirection = D::HorizontalDirection(move);
    // Without a horizontal move vector there is no heading to measure candidates against, so the
    // search ends before it walks the character list.
    if (D::LengthXZ(move) <= D::kEpsilon) return nullptr;
    const void* common = m_owner->GetCommonRow();
    if (common == nullptr) return nullptr;
    const zk_float32 maxDistance = ReadRow(common, ChrCommonParamRow::kAutoTargetDistance);
    const zk_float32 maxAngle = ReadRow(common, ChrCommonParamRow::kAutoTargetAngleH);
    // The vertical limit is turned into a sine once, so each candidate needs only its height
    // divided by its distance. A limit of 30 degrees gives 0.5: a target 2 higher at distance 5
    // has 0.4 and passes, one 3 higher at that distance has 0.6 and is skipped.
    const zk_float32 maxRise = std::sin(ReadRow(common, ChrCommonParamRow::kAutoTargetAngleV) * D::kDegreesToRadians);
    const ChrAttributeRecord* ownAttributes = m_owner->GetAttributeRecord();
    if (ownAttributes == nullptr) return nullptr;
    const zk_int32 ownType = GetChrTypeRemapped(*ownAttributes);
    const Vector4 own = D::PositionOf(m_owner);
    CharacterCtrl* best = nullptr;
    zk_float32 bestAngle = D::kSearchStartAngle;
    for (CharacterCtrlBase* entry : characters->GetActiveList()) {
        CharacterCtrl* other = CharacterCtrl::CastFrom(entry);
        // The list may hold entries that are not characters, and it can include the player too;
        // both are skipped here along with characters that have no hit points left.
        if (other == nullptr || other == m_owner || other->GetGaugeRecord()->hitPoints <= 0) continue;
        const ChrStatusRecord* otherStatus = other->GetStatusRecord();
        const ChrAttributeRecord* otherAttributes = other->GetAttributeRecord();
        if (otherStatus == nullptr || otherAttributes == nullptr) continue;
        // A character holding on at 1 hit point is no search candidate.
        if (otherStatus->GetStatusFlag(ChrStatusFlag::FakeDead) ||
            otherStatus->requestCounters[D::kCounterTargetSearchBlock] != 0) {
            continue;
        }
        if (!ChrAttributeTable::IsKindAorC(ownType, GetChrTypeRemapped(*otherAttributes))) continue;
        const Vector4 p = D::PositionOf(other);
        const Vector4 d = {p.x - own.x, p.y - own.y, p.z - own.z, 0.0f};
        const zk_float32 distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (distance > maxDistance) continue;
        // The distance is tested first because dividing by it would fail for a character at the
        // same position.
        if (distance > D::kEpsilon && std::fabs(d.y / distance) > maxRise) continue;
        const zk_float32 angle =
            std::fabs(D::SignedYaw(moveDirection, D::HorizontalDirection(d))) * D::kRadiansToDegrees;
        // The smallest angle wins, not the smallest distance, and on a tie the earlier list entry
        // stays. As bestAngle starts at 100, a row limit above that has no further effect: with a
        // limit of 150, a target at 120 degrees is still rejected.
        if (angle > maxAngle || angle >= bestAngle) continue;
        bestAngle = angle;
        best = other;
    }
    return best;
}

// Works out a goal direction from the movement state, lock-on and input, then hands it to
// TurnTowards. The order of the branches sets the priority, and a state that finds no goal passes
// a zero vector.
void PlayerMovementCtrl::TurnAnimationDriven(zk_float32 frameTime, const Vector4& inputDirection) {
    namespace D = PlayerMovementRulesDetail;
    if (m_owner == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    // The turn the animation allows ends with its word: the turn stops for the rest of the state.
    if (status->animationTurnWord != 0) {
        m_turnFlags[0] = 1;
    } else if (m_turnFlags[0] != 0) {
        // This runs when the turn word falls back to 0 after having been set. Clearing the turn
        // speed stops the leftover rotation from carrying on, and clearing the first flag makes
        // the branch fire once for each time the word was set.
        m_turnSpeed = 0.0f;
        m_turnFlags[0] = 0;
        m_turnFlags[1] = 1;
        return;
    }
    const bool locked = IsLockedOn();
    const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
    // Angles are in radians, so the animation values compared with them must be too. Without a
    // calculator the angle is 0 and the limits are not exceeded.
    const auto angleTo = [calculator](const Vector4& direction) {
        return calculator != nullptr ? std::fabs(calculator->GetSignedYawTo(direction).x) : 0.0f;
    };
    const bool hasInput = D::LengthXZ(inputDirection) > D::kEpsilon;
    Vector4 goal = {0.0f, 0.0f, 0.0f, 0.0f};
    const zk_int32 state = m_movementState;
    // State 14 is tested first so that neither the mode flag nor lock-on can give it a goal.
    if (state == 14) {
        // No turn.
    } else if (m_owner->GetActionCtrl() != nullptr && m_owner->GetActionCtrl()->GetModeFlag() != 0) {
        const GameWorld* game = GetGameWorld();
        const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
        // With the mode flag set, the camera's heading takes priority over the lock target and the
        // stick. Without a camera manager the goal stays zero.
        if (cameras != nullptr) goal = D::HorizontalDirection(CameraForwardOf(cameras->GetView(-1)));
    } else if (state == 13 || ((state == 9 || state == 15) && locked)) {
        // The result can be ignored because the function clears the goal before looking for a
        // target, so a missing target leaves it zero.
        GetLockTargetFacingDirection(&goal);
    } else if (state == 7 && locked) {
        Vector4 toTarget;
        if (GetLockTargetFacingDirection(&toTarget)) {
            // A locked target beyond the limit is dropped altogether rather than approached: the
            // goal stays zero and the second flag is set.
            if (angleTo(toTarget) > GetAnimationMoveValue(2)) {
                m_turnFlags[1] = 1;
            } else {
                goal = toTarget;
            }
        }
    } else if (state == 7 || state == 8) {
        // The search walks the active characters, so it is made only in states 7 and 8 and only
        // when this status flag is set. A target it finds takes priority over both the lock target
        // and the stick.
        CharacterCtrl* found = status->GetStatusFlag(ChrStatusFlag::LocalPlayerMarker) ? FindAutoTarget() : nullptr;
        if (found != nullptr) {
            const Vector4 own = D::PositionOf(m_owner);
            const Vector4 p = D::PositionOf(found);
            goal = D::HorizontalDirection({p.x - own.x, 0.0f, p.z - own.z, 0.0f});
            if (angleTo(goal) > GetAnimationMoveValue(2)) m_turnFlags[1] = 1;
        } else if (state == 8 && locked && !hasInput) {
            Vector4 toTarget;
            // With no stick input, state 8 turns toward the lock target instead, held within value
            // 4 of the reference facing. If the facing is already past that limit, LimitTurn
            // leaves the goal zero.
            if (GetLockTargetFacingDirection(&toTarget)) LimitTurn(&goal, toTarget, GetAnimationMoveValue(4));
        } else if (!LimitTurn(&goal, inputDirection, GetAnimationMoveValue(4))) {
            m_turnFlags[1] = 1;
        }
    } else if (state == 11) {
        // State 11 follows the manipulator's own second vector rather than the input direction
        // passed in.
        if (const ChrManipulator* manipulator = D::GetManipulator(m_owner)) goal = manipulator->GetVector(1);
    } else if (state == 9 || state == 10 || state == 12 || state == 15) {
        // States 9 and 15 get here only without lock-on, because the locked case was taken above
        // to face the target.
        goal = inputDirection;
    }
    // A guard-broken lock target the character holds does not turn it.
    const CharacterCtrl* target = GetLockTargetCharacter();
    if (target != nullptr && target->GetStatusRecord() != nullptr &&
        target->GetStatusRecord()->GetStatusFlag(ChrStatusFlag::GuardBreak) && TestHoldSetA(target) &&
        status->requestCounters[D::kCounterGuardBreakTurn] == 0) {
        m_turnFlags[1] = 1;
    }
    // The goal carries its own magnitude; the turn mode is not read by the player's turn rate.
    TurnTowards(frameTime, goal, 0.0f);
}
