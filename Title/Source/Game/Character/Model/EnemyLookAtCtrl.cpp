/*
 * Steers a look direction towards a lock target or a default point, one limited step per frame.
 * LoadParameters refreshes the public limits from the owner's row before the base update runs, and
 * UpdateLookPoint uses them to judge, clamp and approach the wanted vector. The angles are not
 * stored: each step recovers heading and elevation from m_currentDirection and writes the turned
 * direction back, so that vector carries the motion from frame to frame. Without an owner, both
 * loading and the look step return early.
 */
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Physics/ChrMovementMath.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace EnemyLookAtCtrlMath {
constexpr zk_float32 kPi = 3.14159265358979f;
constexpr zk_float32 kHalfPi = 1.57079632679490f;
constexpr zk_float32 kDegreesPerRadian = 57.2957795f;

using ZKVectorHelpers::Clamp;
// The elevation of v above its horizontal projection, in [-pi/2, pi/2].
zk_float32 Elevation(const Vector4& v) {
    // atan2 needs no division, so straight up gives pi/2 and a zero vector gives 0.
    return std::atan2(v.y, ChrMovementMath::HorizontalLength(v));
}
// Heading from +z, positive towards +x.
zk_float32 Heading(const Vector4& v) {
    return std::atan2(v.x, v.z);
}
// The unit direction of heading and elevation.
Vector4 Direction(zk_float32 heading, zk_float32 elevation) {
    // Undoes Heading and Elevation: heading pi/2 with elevation 0 gives (1, 0, 0).
    const zk_float32 c = std::cos(elevation);
    return {std::sin(heading) * c, std::sin(elevation), std::cos(heading) * c, 0.0f};
}
// At most step of what remains, either way.
zk_float32 TurnBy(zk_float32 remaining, zk_float32 step) {
    // A remainder smaller than the step is taken whole, so a turn does not overshoot. The step
    // must not be negative, or the bounds would swap.
    return Clamp(remaining, -step, step);
}
}  // namespace EnemyLookAtCtrlMath

EnemyLookAtCtrl::~EnemyLookAtCtrl() = default;

zk_float32 EnemyLookAtCtrl::Wrap(zk_float32 angle) {
    using namespace EnemyLookAtCtrlMath;
    // fmod of an infinity is NaN, which could otherwise reach the carried look direction and stay
    // there.
    if (!std::isfinite(angle)) return 0.0f;
    zk_float32 wrapped = std::fmod(angle + kPi, 2.0f * kPi);
    // fmod keeps the sign of its input. For -3pi/2 it leaves -pi/2 after the shift by pi; adding
    // 2pi gives 3pi/2, and the final shift gives pi/2.
    if (wrapped < 0.0f) wrapped += 2.0f * kPi;
    return wrapped - kPi;
}

zk_float32 EnemyLookAtCtrl::Ramp(zk_float32 angle, zk_float32 rampAngle) {
    using namespace EnemyLookAtCtrlMath;
    // Compared in degrees, as the limits are authored.
    const zk_float32 degrees = std::fabs(Wrap(angle)) * kDegreesPerRadian;
    const zk_float32 full = rampAngle * kDegreesPerRadian;
    if (degrees == 0.0f) return 0.0f;
    // With 10 degrees left of a 20 degree ramp this is 0.5. A ramp of zero never reaches the
    // division, because degrees < 0 fails.
    return degrees < full ? degrees / full : 1.0f;
}

bool EnemyLookAtCtrl::Attach(CharacterCtrl* owner) {
    // The null matrix asks only for existence. The answer is kept for the time of the attachment,
    // so ComputeOrigin skips the lookup for models without an eye.
    m_hasEye = owner != nullptr && owner->GetDummyPolyMatrix(kEyeDummyPoly, nullptr, false);
    return ChrLookAtCtrl::Attach(owner);
}

void EnemyLookAtCtrl::LoadParameters() {
    if (m_owner == nullptr) return;
    const void* row = m_owner->GetCommonRow();
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // Needs either shot byte together with the attack word; one of them alone keeps the normal
    // limits.
    const bool shooting = status != nullptr && (status->shotByte != 0 || status->secondShotByte != 0) &&
                          motion != nullptr && motion->attackActiveWord != 0;
    const ParamRowField<zk_float32> first =
        shooting ? ChrCommonParamRow::kLookLimitsAnimationDriven : ChrCommonParamRow::kLookLimits;
    // Without a row every value is 0: the speeds then hold the head still, and only a target
    // straight ahead is within range.
    const auto value = [row, first](zk_uint32 i) { return row != nullptr ? ReadRow(row, first.At(i)) : 0.0f; };
    yawMin = value(0);
    yawMax = value(1);
    // The row holds the pitch maximum before the minimum, the reverse of the yaw pair, so the
    // indices must not be evened out.
    pitchMax = value(2);
    pitchMin = value(3);
    yawRange = value(4);
    pitchRange = value(5);
    yawSpeed = value(6);
    pitchSpeed = value(7);
    // The flag is the low byte of the word after the eight.
    const ParamRowField<zk_uint8> flag{first.At(ChrCommonParamRow::kLookLimitCount).offset};
    useForwardOffset = row != nullptr && ReadRow(row, flag) != 0;
}

void EnemyLookAtCtrl::Update(zk_float32 frameTime) {
    LoadParameters();
    ChrLookAtCtrl::Update(frameTime);
}

Vector4 EnemyLookAtCtrl::ComputeOrigin() const {
    Matrix44 eye;
    if (!m_hasEye || !m_owner->GetDummyPolyMatrix(kEyeDummyPoly, &eye, false)) return {0.0f, 0.0f, 0.0f, 1.0f};
    // The eye's sideways offset is dropped, which measures yaw from the character's centre line.
    return {0.0f, eye.row[3].y, useForwardOffset ? eye.row[3].z : 0.0f, 1.0f};
}

Vector4 EnemyLookAtCtrl::LeadOffset(const Matrix44& inverse) const {
    const Vector4 none{0.0f, 0.0f, 0.0f, 0.0f};
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    if (status == nullptr || motion == nullptr || motion->attackActiveWord == 0) return none;
    const zk_float32 lead = status->stepMoveValue;
    // The negated test turns away NaN as well as zero and negative values.
    if (!(lead > 0.0f)) return none;
    const CharacterLockTargetCtrl* lock = m_owner->GetLockTargetCtrl();
    const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
    if (target == nullptr || target->GetKind() != kTargetKindCharacter) return none;
    const CharacterCtrl* other = CharacterCtrl::CastFrom(target->GetEntity());
    const ChrPhysicalProxy* proxy = other != nullptr ? other->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return none;
    // A direction: only the rotation of the inverse applies.
    const Vector4& world = proxy->GetMeasuredVelocity();
    const Vector4 velocity{world.x, world.y, world.z, 0.0f};
    Vector4 local;
    Vector4::Transform(&local, &velocity, &inverse);
    // Forward motion is not led. A local velocity of (2, 0, 5) with a lead of 0.5 shifts the aim
    // by (1, 0, 0).
    return {local.x * lead, local.y * lead, 0.0f, 0.0f};
}

void EnemyLookAtCtrl::UpdateLookPoint(zk_float32 frameTime) {
    using namespace EnemyLookAtCtrlMath;
    using ChrMovementMath::Subtract;
    if (m_owner == nullptr) return;
    m_origin = ComputeOrigin();
    // 1. The wanted vector: the lock target when it lies inside both ranges, else the default.
    const Vector4 resting = Subtract(m_defaultPoint, m_origin);
    m_wanted = resting;
    Vector4 world;
    if (GetTargetLockOnPosition(&world)) {
        const Matrix44 inverse = Matrix44::Inverse(&m_owner->GetWorldMatrix());
        // w is 1 so that the inverse also removes the owner's position, unlike the velocity in
        // LeadOffset.
        const Vector4 point{world.x, world.y, world.z, 1.0f};
        Vector4 local;
        Vector4::Transform(&local, &point, &inverse);
        const Vector4 lead = LeadOffset(inverse);
        local.x += lead.x;
        local.y += lead.y;
        const Vector4 towards = Subtract(local, m_origin);
        // Measured against the horizontal: negative below in front and above behind.
        zk_float32 pitch = std::fabs(Elevation(towards));
        if ((towards.y < 0.0f) != (towards.z < 0.0f) && towards.y != 0.0f) pitch = -pitch;
        const zk_float32 yaw = Wrap(Heading(towards));
        // Ranges decide whether a target is accepted, limits how far the head may turn. With a yaw
        // range of 90 degrees and a yawMax of 60, a target at 80 is accepted, but the head stops
        // at 60 and the look-at byte is 0.
        m_inRange = std::fabs(pitch) <= pitchRange && std::fabs(yaw) <= yawRange;
        if (m_inRange) m_wanted = towards;
    }
    // 2. Vertical: the wanted elevation within the pitch limits; the head follows, slower near it.
    const zk_float32 wantedElevation = Clamp(Elevation(m_wanted), pitchMin, pitchMax);
    zk_float32 elevation = Elevation(m_currentDirection);
    const zk_float32 pitchLeft = wantedElevation - elevation;
    // With pitchSpeed 2 and 10 degrees left the ramp halves the speed to 1, so a frameTime of 0.02
    // allows 0.02 radians. The speed shrinks with the remainder, which eases the head into its
    // goal.
    const zk_float32 pitchStep = std::fmin(pitchSpeed, pitchSpeed * Ramp(pitchLeft, kPitchRampAngle)) * frameTime;
    elevation += TurnBy(pitchLeft, pitchStep);
    // 3. Horizontal: the wanted heading within the yaw limits; a clamped one is not looked at.
    const zk_float32 wantedHeading = Wrap(Heading(m_wanted));
    const zk_float32 clampedHeading = Clamp(wantedHeading, yawMin, yawMax);
    // Exact comparison works here because Clamp returns a value inside the limits unchanged.
    const bool lookedAt = clampedHeading == wantedHeading && m_inRange;
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) status->lookAtTargetByte = lookedAt ? 1 : 0;
    zk_float32 heading = Heading(m_currentDirection);
    // Wrapping picks the shorter way round: from 170 to -170 degrees the plain difference is -340,
    // the wrapped one +20.
    const zk_float32 yawLeft = Wrap(clampedHeading - heading);
    const zk_float32 yawStep = std::fmin(yawSpeed, yawSpeed * Ramp(yawLeft, kYawRampAngle)) * frameTime;
    heading += TurnBy(yawLeft, yawStep);
    // Replaced by the unit direction of the clamped angles, so GetWanted reports what the head is
    // really heading for.
    m_wanted = Direction(clampedHeading, wantedElevation);
    // Beyond pi/2 the cosine turns negative and the direction would flip to the opposite heading.
    // The heading itself needs no wrapping, since sine and cosine repeat.
    m_currentDirection = Direction(heading, Clamp(elevation, -kHalfPi, kHalfPi));
    // 4. Publish.
    m_targetPoint = {m_origin.x + kLookDistance * m_currentDirection.x,
                     m_origin.y + kLookDistance * m_currentDirection.y,
                     m_origin.z + kLookDistance * m_currentDirection.z, 1.0f};
    m_aimDirection = m_currentDirection;
    m_lookPoint = m_targetPoint;
}
