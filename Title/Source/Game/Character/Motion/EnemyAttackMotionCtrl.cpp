/*
 * Translates an enemy's attack state into animation parameters and requests. Update gathers the
 * status record, action control and attack controller, writes the parameters, lets UpdateTarget
 * add the aim at the locked target, and then turns the attack request and status flags into
 * network requests. The two static methods hold the arithmetic: GetBanking limits the turn, and
 * GetTargetAngles splits a direction into two angles with the quaternion helpers below. The status
 * record is both source and sink, since the throw flag is cleared once it has been used.
 */
#include "Title/Source/Game/Character/Motion/EnemyAttackMotionCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace EnemyAttackMotionCtrlDetail {
using ChrMovementMath::Cross;
using ChrMovementMath::Dot;
using ChrMovementMath::Length;
using ChrMovementMath::Scale;

// In degrees, applied after the conversion from radians.
constexpr zk_float32 kLeastDegrees = 0.001f;
constexpr zk_float32 kFullTurnDegrees = 360.0f;
// Unit vectors closer than this (or further apart) are taken as the same (opposite) direction.
constexpr zk_float32 kParallel = 0.99999f;
// The attack request that ends the attack.
constexpr zk_int32 kRequestEnd = 40;
// Update uses 0 as the kind when there is no attack controller, so neither of these values may be
// 0.
constexpr zk_int32 kKindDash = 1;
constexpr zk_int32 kKindShot = 2;

// The shortest rotation turning unit vector u onto unit vector v, as a unit quaternion.
Vector4 ShortestRotation(const Vector4& u, const Vector4& v) {
    // For unit vectors the dot product is the cosine of the angle between them; inputs of another
    // length would break both thresholds and the half-angle roots.
    const zk_float32 d = Dot(u, v);
    if (d > kParallel) return Quaternion::Identity();
    // Opposite vectors have no usable cross product, so any perpendicular axis will do for the
    // half turn. World x is tried first, and world y takes over when u itself lies along x.
    if (d < -kParallel) {
        Vector4 axis = Cross(u, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        if (Dot(axis, axis) < ChrMotionReads::kEpsilon) axis = Cross(u, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        axis = ChrMovementMath::Normalize(axis);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-angle formulas: sin(a/2) is the root of (1 - cos a)/2 and cos(a/2) the root of (1 + cos
    // a)/2. Perpendicular vectors have d = 0, so both are 0.7071, a turn of 90 degrees.
    const Vector4 axis = Scale(ChrMovementMath::Normalize(Cross(u, v)), std::sqrt(0.5f - 0.5f * d));
    return {axis.x, axis.y, axis.z, std::sqrt(0.5f + 0.5f * d)};
}

// The Hamilton product a b.
Vector4 Product(const Vector4& a, const Vector4& b) {
    // The order matters: the result turns by b first and then by a, which is how GetTargetAngles
    // adds its corrections on the left.
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// The rotation's angle in degrees.
zk_float32 AngleDegrees(const Vector4& q) {
    // Rounding can push w slightly past 1, where acos would return NaN.
    const zk_float32 w = q.w > 1.0f ? 1.0f : q.w < -1.0f ? -1.0f : q.w;
    return 2.0f * std::acos(w) * ChrMotionReads::kDegreesPerRadian;
}
}  // namespace EnemyAttackMotionCtrlDetail

// Indexed by Request, so the order must follow the enum.
const char* const EnemyAttackMotionCtrl::kRequestNames[kRequestCount] = {
    "Attack", "Attack_Cancel", "AttackOnline", "Combination", "ChangeStance", "ChangeStance_NoAnime", "CatchAttack",
};
// Indexed by Param; names and enumerators have to be kept in step.
const char* const EnemyAttackMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|IsBladeDash",
    "ControlParameters|Attack_BankingSpeed",
    "ControlParameters|Attack_Banking",
    "ControlParameters|Combo1_Route",
    "ControlParameters|Combo2_Route",
    "ControlParameters|Combo3_Route",
    "ControlParameters|Attack_SwingSpeed",
    "ControlParameters|Shot1_Route",
    "ControlParameters|Shot2_Route",
    "ControlParameters|Shot3_Route",
    "ControlParameters|ShotPreparationFinish",
    "ControlParameters|ShotMoveFinish",
    "ControlParameters|WeaponCategory_Ene",
    "ControlParameters|AttackCategory_Ene",
    "ControlParameters|GuardStance",
    "ControlParameters|ParryStance",
    "ControlParameters|Target_X",
    "ControlParameters|Target_Y",
    "ControlParameters|Target_Distance",
    "ControlParameters|L_WepBreak",
    "ControlParameters|R_WepBreak",
};

EnemyAttackMotionCtrl::EnemyAttackMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator) {}

// Both tables are emptied before binding, so binding again starts from nothing. Unlike the walk
// member, a failed table bind makes the whole call fail.
bool EnemyAttackMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    m_requests.Clear();
    m_params.Clear();
    if (!m_requests.Bind(network, kRequestNames, kRequestCount)) return false;
    if (!m_params.Bind(network, kParamNames, kParamCount)) return false;
    // The character's model number is not known to this code base, so no model takes its weapon
    // category before the first update writes it.
    m_params.SetFloat(kWeaponCategoryEne, 0.0f);
    return true;
}

void EnemyAttackMotionCtrl::Unbind() {
    m_requests.Clear();
    m_params.Clear();
    ChrMotionTableMember::Unbind();
}

void EnemyAttackMotionCtrl::GetBanking(zk_float32 turn, zk_float32* degrees, zk_float32* speed) {
    using namespace EnemyAttackMotionCtrlDetail;
    // A turn of 3 pi is 540 degrees and comes out as 360 with speed 1.5. Exactly 360 also takes
    // the last branch, with speed 1.
    const zk_float32 d = turn * ChrMotionReads::kDegreesPerRadian;
    *speed = 1.0f;
    if (std::fabs(d) <= kLeastDegrees) {
        *degrees = 0.0f;
    } else if (d > -kFullTurnDegrees && d < kFullTurnDegrees) {
        *degrees = d;
    } else {
        *degrees = d < 0.0f ? -kFullTurnDegrees : kFullTurnDegrees;
        *speed = std::fabs(d) / kFullTurnDegrees;
    }
}

// Each angle is measured on the rotation that undoes it, hence the reversed signs at the end. With
// forward along +z and the target along +x, q is +90 degrees about y and h is the turn back with
// negative y, so horizontal is +90 and vertical 0. A target straight above leaves x unmoved, so
// horizontal is 0 and vertical is -90. Neither input needs unit length, as both are normalized
// here.
void EnemyAttackMotionCtrl::GetTargetAngles(const Vector4& forward, const Vector4& difference,
                                            zk_float32* horizontal, zk_float32* vertical) {
    using namespace EnemyAttackMotionCtrlDetail;
    const Vector4 xAxis = {1.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 zAxis = {0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 q = ShortestRotation(ChrMovementMath::Normalize(forward), ChrMovementMath::Normalize(difference));
    // The horizontal turn about the world's vertical, then the roll about world x, leave the
    // vertical turn.
    Vector4 x1 = Quaternion::Rotate(xAxis, q);
    // Dropping the height compares horizontal directions only, so a tilt in q does not enter the
    // horizontal angle.
    x1.y = 0.0f;
    const Vector4 h = ShortestRotation(ChrMovementMath::Normalize(x1), xAxis);
    const Vector4 q1 = Product(h, q);
    // What q1 still does to the x axis is roll; it is taken out so that it cannot leak into the
    // vertical angle.
    const Vector4 r = ShortestRotation(Quaternion::Rotate(xAxis, q1), xAxis);
    const Vector4 q2 = Product(r, q1);
    const Vector4 v = ShortestRotation(Quaternion::Rotate(zAxis, q2), zAxis);
    *horizontal = h.y > 0.0f ? -AngleDegrees(h) : AngleDegrees(h);
    *vertical = v.x > 0.0f ? -AngleDegrees(v) : AngleDegrees(v);
}

// Relies on Update having checked the character and its status record. Without a locked target
// nothing is written, so the target parameters keep their last values.
void EnemyAttackMotionCtrl::UpdateTarget() {
    const CharacterLockTargetCtrl* lockOn = m_character->GetLockTargetCtrl();
    const TargetCtrl* target = lockOn != nullptr ? lockOn->GetLockedTarget() : nullptr;
    if (target == nullptr) return;
    const ChrStatusRecord& status = *m_character->GetStatusRecord();
    Vector4 targetPosition;
    target->GetPosition(&targetPosition);
    Vector4 position;
    m_character->GetPosition(&position);
    Vector4 forward;
    m_character->GetForward(&forward);
    const Vector4 d = {targetPosition.x - position.x, targetPosition.y - position.y, targetPosition.z - position.z,
                       0.0f};
    // Angles and distance have separate switches; while one is 0 its parameters are left alone,
    // not reset.
    if (status.targetAngleSwitch != 0) {
        zk_float32 horizontal = 0.0f;
        zk_float32 vertical = 0.0f;
        GetTargetAngles(forward, d, &horizontal, &vertical);
        m_params.SetFloat(kTargetX, horizontal);
        m_params.SetFloat(kTargetY, vertical);
    }
    if (status.targetDistanceSwitch != 0) m_params.SetFloat(kTargetDistance, ChrMovementMath::Length(d));
}

void EnemyAttackMotionCtrl::Update(zk_float32 stepTime) {
    using namespace EnemyAttackMotionCtrlDetail;
    (void)stepTime;
    // Only the character and its status record are required. The action control and attack
    // controller may each be missing and are tested where they are used.
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr) return;
    ChrStatusRecord& status = *m_character->GetStatusRecord();
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const EnemyActionCtrlBase* enemyAction = EnemyActionCtrlBase::Of(m_character);
    const EnemyAttackCtrl* attack = enemyAction != nullptr ? enemyAction->GetAttackCtrl() : nullptr;
    const zk_int32 kind = attack != nullptr ? attack->GetKind() : 0;

    m_params.SetInt(kIsBladeDash, status.dashSuppressByte == 0 && kind == kKindDash ? 1 : 0);
    // Banking and its speed only make sense as a pair, so both parameters must exist before either
    // is written.
    if (m_params.IsValid(kAttackBanking) && m_params.IsValid(kAttackBankingSpeed)) {
        zk_float32 degrees = 0.0f;
        zk_float32 speed = 1.0f;
        GetBanking(action != nullptr ? action->GetTurnRate() : 0.0f, &degrees, &speed);
        m_params.SetFloat(kAttackBanking, degrees);
        m_params.SetFloat(kAttackBankingSpeed, speed);
    }
    // Without an attack controller the combo routes keep their last values, whereas the shot
    // routes further down fall back to 0.
    if (attack != nullptr && m_params.IsValid(kCombo1Route) && m_params.IsValid(kCombo2Route) &&
        m_params.IsValid(kCombo3Route)) {
        m_params.SetInt(kCombo1Route, attack->GetComboRoute(0));
        m_params.SetInt(kCombo2Route, attack->GetComboRoute(1));
        m_params.SetInt(kCombo3Route, attack->GetComboRoute(2));
    }
    m_params.SetFloat(kWeaponCategoryEne, static_cast<zk_float32>(static_cast<zk_uint32>(status.weaponCategory)));
    // The weapon switch flags are an enemy's stance change, with and without its animation.
    if (status.GetStatusFlag(ChrStatusFlag::WeaponSwitchZero)) {
        m_requests.Send(kChangeStance, 1);
    } else if (status.GetStatusFlag(ChrStatusFlag::WeaponSwitchOther)) {
        m_requests.Send(kChangeStanceNoAnime, 1);
    }
    m_params.SetInt(kShotPreparationFinish, status.GetStatusFlag(ChrStatusFlag::ShotPreparationFinish) ? 1 : 0);
    m_params.SetInt(kShotMoveFinish, status.GetStatusFlag(ChrStatusFlag::ShotMoveFinish) ? 1 : 0);
    if (attack != nullptr) {
        m_params.SetFloat(kAttackCategoryEne,
                          static_cast<zk_float32>(static_cast<zk_uint32>(attack->GetAttackCategory())));
    }
    if (m_params.IsValid(kShot1Route) && m_params.IsValid(kShot2Route) && m_params.IsValid(kShot3Route)) {
        // A shot writes routes 1, 2 and 0; any other kind writes three zeros, so the routes of an
        // earlier shot do not linger.
        const bool shot = kind == kKindShot;
        m_params.SetInt(kShot1Route, shot ? 1 : 0);
        m_params.SetInt(kShot2Route, shot ? 2 : 0);
        m_params.SetInt(kShot3Route, 0);
    }
    if (attack != nullptr) m_params.SetFloat(kAttackSwingSpeed, attack->GetSwingSpeed());
    // One status byte feeds both sides, so left and right receive the same value.
    if (m_params.IsValid(kLWepBreak) && m_params.IsValid(kRWepBreak)) {
        m_params.SetFloat(kLWepBreak, static_cast<zk_float32>(status.weaponBreakByte));
        m_params.SetFloat(kRWepBreak, static_cast<zk_float32>(status.weaponBreakByte));
    }
    UpdateTarget();

    // 0 means no request this update. Request 40 sends the attack request with value 0, and any
    // other number sends 1 to the online or the ordinary attack.
    if (status.attackRequestKind != 0) {
        if (status.attackRequestKind == kRequestEnd) {
            m_requests.Send(kAttack, 0);
        } else {
            m_requests.Send(status.attackOnlineByte != 0 ? kAttackOnline : kAttack, 1);
        }
    }
    if (status.GetStatusFlag(ChrStatusFlag::EndApproach)) m_requests.Send(kCombination, 1);
    // A cancel during a single attack goes out as the combination request instead of the cancel.
    if (status.GetStatusFlag(ChrStatusFlag::AttackCancel)) {
        m_requests.Send(status.GetStatusFlag(ChrStatusFlag::SingleAttack) ? kCombination : kAttackCancel, 1);
    }

    // Flag 34 is also the catch attack, taken here.
    if (status.GetStatusFlag(ChrStatusFlag::ThrowAttack)) {
        // Clearing the flag makes this fire once per setting; left set, it would send the catch
        // attack again on the next update.
        m_requests.Send(kCatchAttack, 1);
        status.SetStatusFlag(ChrStatusFlag::ThrowAttack, false);
    }
    // A nonzero block byte forces both stances to 0 even while their flags are set.
    const bool stanceFree = status.stanceBlockByte == 0;
    m_params.SetFloat(kGuardStance, status.GetStatusFlag(ChrStatusFlag::GuardStance) && stanceFree ? 1.0f : 0.0f);
    m_params.SetFloat(kParryStance, status.GetStatusFlag(ChrStatusFlag::ParryStance) && stanceFree ? 1.0f : 0.0f);
}
