/*
 * Turns a character's look direction towards a target by a limited step per update, and derives a
 * look point and the pitch written to the status record. UpdateLookPoint drives it: it finds the
 * eye, picks the target, loads limits and speeds, turns the aim in pitch and then in yaw, and
 * publishes. Points and directions are in the character's own space, +z ahead and +y up; world
 * targets come in through the inverse of the owner's world matrix. The aim direction carries over
 * between updates, so Attach has to set it first.
 */
#include "Title/Source/Game/Character/Model/PlayerLookAtCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PlayerLookAtCtrlMath {

constexpr zk_float32 kPi = 3.14159265358979f;
constexpr zk_float32 kHalfPi = 1.57079632679490f;
// The float spacing at 1.0. Lengths up to this count as zero, and so does a yaw excess of this
// size.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
// Beyond this slope the estimate's square would overflow; the angle is a right angle by then.
constexpr zk_float32 kSteepSlope = 1.0e18f;

// Subtracting two points with w = 1 leaves w = 0, a direction.
Vector4 Sub(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
Vector4 Scale(const Vector4& a, zk_float32 s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
using ZKVectorHelpers::Dot3;
Vector4 Cross3(const Vector4& a, const Vector4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
zk_float32 Length3(const Vector4& a) {
    return std::sqrt(Dot3(a, a));
}
// The direction of v (w = 0); v itself (w = 0) when it has no length to divide by.
Vector4 Normalise3(const Vector4& v) {
    const zk_float32 length = Length3(v);
    // Written as a negated test so that a NaN length also takes this exit instead of reaching the
    // division.
    if (!(length > kEpsilon)) return {v.x, v.y, v.z, 0.0f};
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}
// v turned about the unit axis by the angle (right-handed: a positive angle about up turns +z
// towards +x).
Vector4 RotateAbout(const Vector4& v, const Vector4& axis, zk_float32 angle) {
    // Rodrigues' formula: v cos + (axis x v) sin + axis (axis . v)(1 - cos). It keeps v's length
    // only for an axis of unit length.
    const zk_float32 c = std::cos(angle);
    const zk_float32 s = std::sin(angle);
    const Vector4 k = Cross3(axis, v);
    const zk_float32 along = Dot3(axis, v) * (1.0f - c);
    return {v.x * c + k.x * s + axis.x * along, v.y * c + k.y * s + axis.y * along,
            v.z * c + k.z * s + axis.z * along, 0.0f};
}
// Zero for zero, so a look already on its target gets a step of 0.
zk_float32 Sign(zk_float32 value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}
// Below low it becomes low, above high it becomes high.
using ZKVectorHelpers::Clamp;
zk_float32 ReadOr(const void* row, ParamRowField<zk_float32> field, zk_float32 fallback) {
    return row != nullptr ? ReadRow(row, field) : fallback;
}
// A factor of a weapon type row: 1.0 without a row, and for a field that would lie past the
// table's image (weapon type tables of short rows are kept).
zk_float32 WeaponTypeFactor(const void* row, ParamRowField<zk_float32> field) {
    if (row == nullptr) return 1.0f;
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // Without a game or character manager the size is 0, so no field fits and the factor stays
    // 1.0.
    const zk_size_t bytes =
        characters != nullptr ? characters->GetParamTable(ChrParamSlot::WeaponTypeParam).BytesFrom(row) : 0;
    return field.End() <= bytes ? ReadRow(row, field) : 1.0f;
}

}  // namespace PlayerLookAtCtrlMath

PlayerLookAtCtrl::~PlayerLookAtCtrl() = default;

// ---- Angles

zk_float32 PlayerLookAtCtrl::Atan2Estimate(zk_float32 y, zk_float32 x) {
    using namespace PlayerLookAtCtrlMath;
    // Also keeps the division below from a zero divisor. A y of 0 ends here too, so (0, 0) gives a
    // right angle.
    if (x == 0.0f) return kHalfPi;
    const zk_float32 k = y / x;
    const zk_float32 a = std::fabs(k);
    if (!(a < kSteepSlope)) return kHalfPi;
    // A rational fit of the arctangent, odd in k. For y = 1, x = 1 it gives 2.3398 / 2.9709 =
    // 0.788, where the exact angle is 0.785.
    const zk_float32 estimate = (1.5707964f * a + 0.76898915f) * k / (k * k + 1.1047425f * a + 0.8661844f);
    // For negative x the slope's angle lies half a turn off: y = 1, x = -1 gives -0.788 + 3.142 =
    // 2.354. The callers pass y >= 0 and put the sign on afterwards, so their angles run from 0 to
    // about pi.
    return x > 0.0f ? estimate : estimate + kPi;
}

zk_float32 PlayerLookAtCtrl::PitchOf(const Vector4& u, const Vector4& f) {
    using namespace PlayerLookAtCtrlMath;
    // Against the direction with u's horizontal part and the pelvis forward's height.
    const Vector4 reference{u.x, f.y, u.z, 0.0f};
    // The cross length over the dot is the tangent of the angle between the two. With u = (0, 0.6,
    // 0.8) and f.y = 0 the reference is (0, 0, 0.8), giving 0.48 / 0.64 = 0.75, about 0.65 rad
    // upwards.
    const zk_float32 angle = Atan2Estimate(Length3(Cross3(u, reference)), Dot3(u, reference));
    return u.y < f.y ? -angle : angle;
}

// Yaw from +z, positive towards +x; v's height plays no part. Straight behind (x = 0, z < 0) comes
// out as +pi, and the slightest negative x flips it to about -pi.
zk_float32 PlayerLookAtCtrl::YawOf(const Vector4& v) {
    const zk_float32 angle = Atan2Estimate(std::fabs(v.x), v.z);
    return v.x < 0.0f ? -angle : angle;
}

// The share of full turning speed for a remaining angle: it falls in proportion below kRampAngle,
// so the look eases into its target. At half that angle the result is 0.5.
zk_float32 PlayerLookAtCtrl::Ramp(zk_float32 angle) {
    const zk_float32 a = std::fabs(angle);
    if (a <= 0.0f) return 0.0f;
    return a < kRampAngle ? a / kRampAngle : 1.0f;
}

// ---- Lifecycle

bool PlayerLookAtCtrl::Attach(CharacterCtrl* owner) {
    if (!ChrLookAtCtrl::Attach(owner)) return false;
    ModelBonePose* pose = owner->GetBonePose();
    const MdlSkeleton* skeleton = pose != nullptr ? pose->GetSkeleton() : nullptr;
    m_headBone = skeleton != nullptr ? skeleton->FindBoneIndex(u"Head") : -1;
    m_pelvisBone = skeleton != nullptr ? skeleton->FindBoneIndex(u"Pelvis") : -1;
    // A model without both bones is refused here, after the base class has already attached.
    if (!HasBones()) return false;
    // Start straight ahead. The tracking turns this vector rather than rebuilding it, so it needs
    // a direction before the first update.
    m_aimDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 eye = GetEyePoint();
    m_lookPoint = {eye.x, eye.y, eye.z + 1.0f, 1.0f};
    return true;
}

void PlayerLookAtCtrl::Detach() {
    m_headBone = -1;
    m_pelvisBone = -1;
    ChrLookAtCtrl::Detach();
}

bool PlayerLookAtCtrl::CanUpdate() const {
    // The bones index the pose they were found in: a pose that changed since (or went) is not
    // read through them.
    if (m_owner == nullptr || !HasBones() || m_owner->GetStatusRecord() == nullptr) return false;
    const ModelBonePose* pose = m_owner->GetBonePose();
    if (pose == nullptr) return false;
    const zk_uint32 count = pose->GetBoneCount();
    // The casts turn a negative index into a very large one, so it fails the comparison as well.
    return static_cast<zk_uint32>(m_headBone) < count && static_cast<zk_uint32>(m_pelvisBone) < count;
}

void PlayerLookAtCtrl::UpdateLookPoint(zk_float32 frameTime) {
    using namespace PlayerLookAtCtrlMath;
    // Without both bones there is no eye to look from: the head keeps what it had.
    if (!CanUpdate()) return;
    // One eye point serves the whole update, so target, aim and published pitch are measured from
    // the same place.
    const Vector4 eye = GetEyePoint();
    m_targetPoint = GetLookTarget(eye);
    // Has to precede the tracking and PublishPitch, which clamp with the limits loaded here.
    LoadParameters();
    TrackPitch(frameTime, eye);
    TrackYaw(frameTime, eye);
    const Vector4 reach = Scale(m_aimDirection, kLookDistance);
    m_lookPoint = {eye.x + reach.x, eye.y + reach.y, eye.z + reach.z, 1.0f};
    PublishPitch(eye);
}

// ---- The bones

Vector4 PlayerLookAtCtrl::GetEyePoint() const {
    ModelBonePose* pose = m_owner->GetBonePose();
    const Vector4 local = pose->GetLocalMatrix(m_headBone).translation;
    const BoneTransform head = pose->GetWorldMatrix(m_headBone);
    // The eye is the head bone's position plus this offset turned by the head's rotation, so it
    // moves with the head as it tilts.
    const Vector4 offset{local.x + kEyeOffset, local.y, local.z, 0.0f};
    const Vector4 turned = BoneTransformMath::Rotate(head.rotation, offset);
    return {head.translation.x + turned.x, head.translation.y + turned.y, head.translation.z + turned.z, 1.0f};
}

// The pelvis's +z axis in the pose. PitchOf uses just its height, so pitch is measured against the
// lean of the body.
Vector4 PlayerLookAtCtrl::GetPelvisForward() const {
    ModelBonePose* pose = m_owner->GetBonePose();
    const BoneTransform& pelvis = pose->GetWorldMatrix(m_pelvisBone);
    return BoneTransformMath::Rotate(pelvis.rotation, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
}

// ---- Targets

bool PlayerLookAtCtrl::IsAnimationDriven() const {
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    return motion != nullptr && motion->attackActiveWord != 0;
}

bool PlayerLookAtCtrl::IsItemUseActive() const {
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotItemUse));
}

// Asks for the lock-on position merely to learn whether there is one; the position is dropped.
bool PlayerLookAtCtrl::HasLockedTarget() const {
    Vector4 unused;
    return GetTargetLockOnPosition(&unused);
}

Vector4 PlayerLookAtCtrl::GetDefaultTarget(const Vector4& eye) const {
    using namespace PlayerLookAtCtrlMath;
    // One unit ahead at eye height: a level look, used whenever the camera is not to be followed.
    const Vector4 ahead{eye.x, eye.y, eye.z + 1.0f, 1.0f};
    if (ChrType::GetRole(m_owner->GetChrType()) != kChrTypeRoleLocalPlayer) return ahead;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (!IsAnimationDriven() && (status == nullptr || status->lookFollowWord == 0)) return ahead;
    GameWorld* game = GetGameWorld();
    const CameraManager* camera = game != nullptr ? game->GetCameraManager() : nullptr;
    if (camera == nullptr) return ahead;
    // Of the camera's direction just the pitch is taken; its heading is ignored and the look stays
    // in the plane straight ahead.
    const zk_float32 cy = CameraForwardOf(camera->GetView(-1)).y;
    const zk_float32 level = 1.0f - cy * cy;
    // Completes a unit direction: cy = 0.6 gives z = 0.8. Rounding can push cy past 1, and the
    // root of a negative number would be NaN.
    const zk_float32 z = level > 0.0f ? std::sqrt(level) : 0.0f;
    zk_float32 y = cy;
    if (const void* row = GetPlayerCommonRow()) {
        // A camera pitched only a little leaves the head level.
        const zk_float32 down = std::tan(ReadRow(row, PlayerCommonParamRow::kLookFollowDownAngle));
        const zk_float32 up = std::tan(ReadRow(row, PlayerCommonParamRow::kLookFollowUpAngle));
        // With a down angle of 0.2 rad the tangent is 0.203, so cy = -0.1 gives a level look and
        // cy = -0.3 is followed. Without the row there is no such band.
        if (!(cy < -down || cy > up)) y = 0.0f;
    }
    return {eye.x, eye.y + y, eye.z + z, 1.0f};
}

Vector4 PlayerLookAtCtrl::GetLookTarget(const Vector4& eye) const {
    Vector4 world;
    if (!GetTargetLookAtPosition(&world)) return GetDefaultTarget(eye);
    const Matrix44 inverse = Matrix44::Inverse(&m_owner->GetWorldMatrix());
    Vector4 local;
    Vector4::Transform(&local, &world, &inverse);
    local.w = 1.0f;
    return local;
}

// Like GetLookTarget, but from the lock-on position instead of the look-at position; PublishPitch
// aims at this one.
Vector4 PlayerLookAtCtrl::GetLockOnTarget(const Vector4& eye) const {
    Vector4 world;
    if (!GetTargetLockOnPosition(&world)) return GetDefaultTarget(eye);
    const Matrix44 inverse = Matrix44::Inverse(&m_owner->GetWorldMatrix());
    Vector4 local;
    Vector4::Transform(&local, &world, &inverse);
    local.w = 1.0f;
    return local;
}

// ---- Limits

const void* PlayerLookAtCtrl::GetAttackHandWeaponTypeRow() const {
    const EquipData* equip = m_owner->GetEquipData();
    if (equip == nullptr) return nullptr;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    // Without a status record this is false and the right selector is used.
    const bool firstHand = status != nullptr && status->handByte == 0;
    return equip->GetWeaponTypeRow(firstHand ? EquipData::kSelectorLeft : EquipData::kSelectorRight);
}

void PlayerLookAtCtrl::LoadParameters() {
    using namespace PlayerLookAtCtrlMath;
    // The eight head values in row order: yaw min, yaw max, pitch max, pitch min, two values not
    // used here, yaw speed, pitch speed.
    constexpr zk_uint32 kYawMin = 0, kYawMax = 1, kPitchMax = 2, kPitchMin = 3, kYawSpeed = 6, kPitchSpeed = 7;
    const auto load = [this](const void* row, ParamRowField<zk_float32> first, const void* factors) {
        const auto value = [&](zk_uint32 i) {
            // Factor i belongs to value i, so both lists must keep the same order. Without a row
            // the value is 0: limits and speeds then hold the look level at the front or stop it
            // turning.
            const zk_float32 factor = WeaponTypeFactor(factors, WeaponTypeParamRow::kLookLimitFactors.At(i));
            return ReadOr(row, first.At(i), 0.0f) * factor;
        };
        m_yawMin = value(kYawMin);
        m_yawMax = value(kYawMax);
        m_pitchMax = value(kPitchMax);
        m_pitchMin = value(kPitchMin);
        m_yawSpeed = value(kYawSpeed);
        m_pitchSpeed = value(kPitchSpeed);
    };
    // Using an item: the player's own limits, as they stand.
    if (IsItemUseActive()) {
        // Returns before the mirroring below, so these limits do not depend on the hand, and no
        // weapon factors apply.
        load(GetPlayerCommonRow(), PlayerCommonParamRow::kItemUseLookLimits, nullptr);
        return;
    }
    const bool driven = IsAnimationDriven();
    load(m_owner->GetCommonRow(),
         driven ? ChrCommonParamRow::kLookLimitsAnimationDriven : ChrCommonParamRow::kLookLimits,
         driven ? GetAttackHandWeaponTypeRow() : nullptr);
    // The limits are given for the second hand; attacking with the first mirrors them.
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status != nullptr && status->handByte == 0) {
        // Mirroring swaps and negates: -0.5..1.2 becomes -1.2..0.5, which keeps min below max. The
        // old minimum is saved because the next line overwrites it.
        const zk_float32 loadedMin = m_yawMin;
        m_yawMin = -m_yawMax;
        m_yawMax = -loadedMin;
    }
}

// ---- Tracking

zk_float32 PlayerLookAtCtrl::ClampedPitchTowards(const Vector4& point, const Vector4& eye,
                                                 const Vector4& pelvisForward) const {
    using namespace PlayerLookAtCtrlMath;
    // PitchOf compares this direction's height with that of a unit vector, so it must have unit
    // length itself.
    const Vector4 d = Normalise3(Sub(point, eye));
    return Clamp(PitchOf(d, pelvisForward), m_pitchMin, m_pitchMax);
}

void PlayerLookAtCtrl::TrackPitch(zk_float32 frameTime, const Vector4& eye) {
    using namespace PlayerLookAtCtrlMath;
    const Vector4 f = GetPelvisForward();
    const zk_float32 target = ClampedPitchTowards(m_targetPoint, eye, f);
    const zk_float32 diff = target - PitchOf(m_aimDirection, f);
    // A look straight up or down has no side axis to raise it about: it stays.
    const Vector4 side = Cross3(m_aimDirection, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    if (Length3(side) > kEpsilon) {
        // Aim x up points to -x for a look along +z, and a positive turn about it raises the look.
        // At speed 2 with a full ramp, a frame of 1/60 s turns 0.033 rad.
        const zk_float32 angle = m_pitchSpeed * Ramp(diff) * Sign(diff) * frameTime;
        m_aimDirection = Normalise3(RotateAbout(m_aimDirection, Normalise3(side), angle));
    }
    // Holds the clamped goal, not the pitch the aim has reached so far.
    m_pitch = target;
}

void PlayerLookAtCtrl::TrackYaw(zk_float32 frameTime, const Vector4& eye) {
    using namespace PlayerLookAtCtrlMath;
    // A point inside the body is measured from the character's origin, where the eye's offset
    // would swing its yaw about.
    const zk_float32 bodyRadius = ReadOr(m_owner->GetCommonRow(), ChrCommonParamRow::kCapsuleRadius, 0.0f);
    const Vector4& t = m_targetPoint;
    const bool fromEye = std::sqrt(t.x * t.x + t.z * t.z) >= bodyRadius;
    const Vector4 from = fromEye ? Sub(t, eye) : Vector4{t.x, t.y, t.z, 0.0f};
    const zk_float32 raw = YawOf(from);
    const zk_float32 clamped = Clamp(raw, m_yawMin, m_yawMax);
    // Not wrapped at half a turn, so the look crosses the front: from 2.0 to -2.0 it turns by -4.0
    // rather than 2.28 round the back.
    const zk_float32 diff = clamped - YawOf(m_aimDirection);
    const zk_float32 angle = m_yawSpeed * Ramp(diff) * Sign(diff) * frameTime;
    m_aimDirection = Normalise3(RotateAbout(m_aimDirection, Vector4{0.0f, 1.0f, 0.0f, 0.0f}, angle));
    m_yaw = clamped;
    // What the head's limits leave over: raw 1.5 with a maximum of 1.2 passes 0.3, and a target
    // within the limits passes 0.
    SetTargetTurnRate(raw - clamped);
}

void PlayerLookAtCtrl::SetTargetTurnRate(zk_float32 excess) {
    using namespace PlayerLookAtCtrlMath;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    zk_float32 rate = 0.0f;
    const bool held = motion != nullptr && motion->TurnHoldWord() != 0;
    if (HasLockedTarget() && std::fabs(excess) > kEpsilon && !IsItemUseActive() && !held) {
        const void* move = m_owner->GetMoveRow();
        // The other branch reads motion without a null test, because IsAnimationDriven is true
        // only when there is a motion record.
        if (!IsAnimationDriven()) {
            rate = ReadOr(move, ChrMoveParamRow::kLockedTurnRate, 0.0f);
        } else if (motion->AimTurnWord() != 0) {
            const void* weaponType = GetAttackHandWeaponTypeRow();
            rate = ReadOr(move, ChrMoveParamRow::kAimTurnRate, 0.0f) *
                   WeaponTypeFactor(weaponType, WeaponTypeParamRow::kAimTurnRateFactor);
        }
    }
    // Written even when nothing above set a rate, so that the 0 clears the rate of an earlier
    // update.
    status->targetTurnRate = rate;
}

void PlayerLookAtCtrl::PublishPitch(const Vector4& eye) {
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    // A character another machine drives looks where its last record said, while it has no lock.
    if (m_owner->IsRemotelyDriven() && !HasLockedTarget()) {
        // With no received record yet, control falls through and the pitch is computed here as for
        // a locally driven character.
        const ChrNetworkDataCtrl* network = m_owner->GetManipulatorOwner();
        if (network != nullptr && network->HasSync()) {
            status->lookPitch = network->GetReceived().lookPitch;
            return;
        }
    }
    // The clamped goal pitch, not eased by the turning speed, so it can be ahead of where the aim
    // direction points. Without a lock the goal is the default target.
    status->lookPitch = ClampedPitchTowards(GetLockOnTarget(eye), eye, GetPelvisForward());
}
