/*
 * Writes a character's ground-adaptation inputs into its status record and keeps the world points
 * its feet are pinned to. UpdateTerrainWeights turns horizontal speed and ground slope into IK
 * weights and stores the slope in degrees. UpdateBodyTilt reads that stored slope through
 * GetTargetPitch and GetTargetRoll, so running it first would tilt towards the slope of the update
 * before. The foot-lock methods work on the slots that Bind prepares and never touch the status
 * record. Without a character or status record, both updates return with nothing written.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace ChrMoveIkCtrlDetail {
constexpr zk_float32 kDegreesPerRadian = 57.29578f;
// The ground slope goes to the status record through this constant in double precision.
constexpr zk_float64 kDegreesPerRadianExact = 57.295780181884766;

using ZKVectorHelpers::Clamp;

// x and y of a 2D vector scaled to unit length; a zero vector stays zero.
void Normalise2(zk_float32* a, zk_float32* b) {
    const zk_float32 length = std::sqrt(*a * *a + *b * *b);
    if (length > 0.0f) {
        *a /= length;
        *b /= length;
    } else {
        *a = 0.0f;
        *b = 0.0f;
    }
}

// Correction animation 0 for a negative error, else 1, and its speed: the share of the error span
// times the rate per turn, within 0 to 1.
void WriteCorrection(zk_float32 error, zk_float32 span, zk_float32 rate, zk_float32* anim, zk_float32* speed) {
    *anim = error < 0.0f ? 0.0f : 1.0f;
    *speed = Clamp((std::fabs(error) / span) * (rate / 360.0f), 0.0f, 1.0f);
}

bool IsTerrainOffActionKind(zk_int32 kind) {
    for (const zk_int32 k : ChrMoveIkCtrl::kTerrainOffActionKinds)
        if (k == kind) return true;
    return false;
}

bool IsPlacementPending(const CharacterCtrl* character) {
    const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
    return proxy != nullptr && proxy->IsPlacementPending();
}
}  // namespace ChrMoveIkCtrlDetail

// Writes only the probe settings of each slot; locks and positions carry over until ResetFootLock.
// A null character is accepted and turns the updates into no-ops.
bool ChrMoveIkCtrl::Bind(CharacterCtrl* character) {
    m_character = character;
    for (FootLockSlot& slot : m_slots) {
        slot.probeHeightAbove = kProbeHeightAbove;
        slot.probeDepthBelow = kProbeDepthBelow;
        slot.liftThreshold = kLiftThreshold;
    }
    return true;
}

void ChrMoveIkCtrl::UpdateTerrainWeights(zk_float32 frameTime) {
    using namespace ChrMoveIkCtrlDetail;
    (void)frameTime;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;

    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const Vector4 velocity = action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // Horizontal speed only: vertical movement does not fade the weights.
    const zk_float32 speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    const CharacterLockTargetCtrl* lock = m_character->GetLockTargetCtrl();
    const bool locked = lock != nullptr && lock->GetLockedEntry() != nullptr;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const zk_float32 pitch = attributes != nullptr ? attributes->groundPitch : 0.0f;
    const zk_float32 roll = attributes != nullptr ? attributes->groundRoll : 0.0f;

    // A missing move row reads as reference speeds of 0, which switch the fades fully on.
    const void* move = m_character->GetMoveRow();
    const auto moveValue = [move](ParamRowField<zk_float32> field) {
        return move != nullptr ? ReadRow(move, field) : 0.0f;
    };
    const zk_float32 speedRef =
        moveValue(locked ? ChrMoveParamRow::kTerrainIkSpeedLockOn : ChrMoveParamRow::kTerrainIkSpeed);
    const zk_float32 slopeRef =
        moveValue(locked ? ChrMoveParamRow::kSlopeIkSpeedLockOn : ChrMoveParamRow::kSlopeIkSpeed);
    // The zero test comes before the division. With a reference of 4, a speed of 2 gives a fade of
    // 0.5, and 4 or more gives 1.
    const zk_float32 speedFade = speedRef == 0.0f ? 1.0f : Clamp(speed / speedRef, 0.0f, 1.0f);
    zk_float32 slopeFade = 1.0f;
    if (slopeRef != 0.0f) {
        const zk_float32 r = Clamp(speed / slopeRef, 0.0f, 1.0f);
        // Only a negative pitch (downhill) fades; uphill the product is negative and clamps to 0.
        // At half the reference speed on a 15 degree descent, r is 0.5 and the fade is 0.1309 /
        // 0.5236 = 0.25.
        slopeFade = Clamp((-pitch * r) / kFullSlopeFadePitch, 0.0f, 1.0f);
    }
    // The stronger fade decides; they do not add up. Fades of 0.5 and 0.25 leave a weight of 0.5,
    // and a single fade of 1 brings the weight to 0 whatever the other says.
    const zk_float32 w = 1.0f - (speedFade > slopeFade ? speedFade : slopeFade);
    zk_float32 uneven = w;
    zk_float32 hips = w;

    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    // This case drops the foot weight alone; the hips keep w. A non-zero first hold word with a
    // zero second one keeps the foot weight even for a listed action kind.
    if (motion != nullptr && (motion->terrainFlagByte & kTerrainFlagActionOff) != 0 &&
        IsTerrainOffActionKind(status->actionKind) &&
        (status->terrainHoldWords[0] == 0 || status->terrainHoldWords[1] != 0))
        uneven = 0.0f;
    // Tested last so that it overrides every result above, and it takes the hips down too.
    if (status->GetStatusFlag(ChrStatusFlag::Dead) || IsPlacementPending(m_character)) {
        uneven = 0.0f;
        hips = 0.0f;
    }

    status->unevenTerrainWeight = uneven;
    status->unevenTerrainHipsWeight = hips;
    status->footLockWeight = kFootLockWeight;
    status->slopePitchDegrees = static_cast<zk_float32>(static_cast<zk_float64>(pitch) * kDegreesPerRadianExact);
    status->slopeRollDegrees = static_cast<zk_float32>(static_cast<zk_float64>(roll) * kDegreesPerRadianExact);
    status->twoBoneFootWeight = kTwoBoneFootWeight;
}

void ChrMoveIkCtrl::UpdateBodyTilt(zk_float32 frameTime) {
    using namespace ChrMoveIkCtrlDetail;
    (void)frameTime;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    const void* common = m_character->GetCommonRow();
    const zk_float32 pitchLimit = common != nullptr ? ReadRow(common, ChrCommonParamRow::kSlopePitchLimit) : 0.0f;
    const zk_float32 rollLimit = common != nullptr ? ReadRow(common, ChrCommonParamRow::kSlopeRollLimit) : 0.0f;
    const zk_float32 pitchRate = GetPitchRate();
    const zk_float32 rollRate = GetRollRate();

    // The model's up axis in the frame where the character faces +Z: the up row turned about Y by
    // minus the yaw of the forward row.
    const Matrix44& world = m_character->GetWorldMatrix();
    // Only x and z of the forward row count, so a nose-up or nose-down model keeps its yaw. A
    // vertical forward row normalises to zero and gives yaw 0.
    zk_float32 dx = world.row[2].x;
    zk_float32 dz = world.row[2].z;
    Normalise2(&dx, &dz);
    const zk_float32 yaw = std::atan2(dx, dz);
    // Facing +X the yaw is 90 degrees, so c is 0 and s is -1. An up row of (0.1, 0.99, 0) then
    // gives ux = 0 and uz = 0.1: a lean along the facing always ends up in z, and so in pitch.
    const zk_float32 c = std::cos(-yaw);
    const zk_float32 s = std::sin(-yaw);
    const Vector4& up = world.row[1];
    const zk_float32 ux = up.x * c + up.z * s;
    const zk_float32 uy = up.y;
    const zk_float32 uz = up.z * c - up.x * s;

    // Pitch: the signed angle of (0, u.y, u.z) from +Y, negative when it leans back (z < 0).
    zk_float32 py = uy;
    zk_float32 pz = uz;
    Normalise2(&py, &pz);
    const zk_float32 measuredPitch = std::atan2(pz, py) * kDegreesPerRadian;
    // The limit bounds the target, not the measured tilt. With a limit of 20, a target of 30 and a
    // measured 25, the error is 20 - 25 = -5 and the body is brought back.
    const zk_float32 pitchError = Clamp(GetTargetPitch(), -pitchLimit, pitchLimit) - measuredPitch;
    // With a span of 45 and a rate of 90, an error of -15 selects animation 0 at speed (15 / 45) *
    // (90 / 360) = 0.083.
    WriteCorrection(pitchError, m_errorSpan, pitchRate, &status->PitchAnim(), &status->PitchAnimSpeed());

    // Roll: the signed angle of (u.x, u.y, 0) from +Y, negative when it leans to +X.
    zk_float32 qx = ux;
    zk_float32 qy = uy;
    Normalise2(&qx, &qy);
    const zk_float32 measuredRoll = std::atan2(-qx, qy) * kDegreesPerRadian;
    const zk_float32 rollError = Clamp(GetTargetRoll(), -rollLimit, rollLimit) - measuredRoll;
    WriteCorrection(rollError, m_errorSpan, rollRate, &status->RollAnim(), &status->RollAnimSpeed());
}

// A rate of 0 makes the correction speed 0 in UpdateBodyTilt, whatever the error.
zk_float32 ChrMoveIkCtrl::GetPitchRate() const {
    const void* common = m_character != nullptr ? m_character->GetCommonRow() : nullptr;
    return common != nullptr ? ReadRow(common, ChrCommonParamRow::kSlopePitchRate) : 0.0f;
}

zk_float32 ChrMoveIkCtrl::GetRollRate() const {
    const void* common = m_character != nullptr ? m_character->GetCommonRow() : nullptr;
    return common != nullptr ? ReadRow(common, ChrCommonParamRow::kSlopeRollRate) : 0.0f;
}

namespace ChrMoveIkCtrlDetail {
// The common row's tilt switch or the status record's tilt request.
bool FollowsSlope(const CharacterCtrl* character, const ChrStatusRecord* status) {
    // Either source alone is enough; a set switch in the row cannot be cancelled by the status
    // record.
    const void* common = character->GetCommonRow();
    if (common != nullptr && ReadRow(common, ChrCommonParamRow::kSlopeTiltEnable) != 0) return true;
    return status->slopeTiltRequest != 0;
}
}  // namespace ChrMoveIkCtrlDetail

// When the slope is not followed the target is 0, not the current tilt, so UpdateBodyTilt brings
// the body back upright.
zk_float32 ChrMoveIkCtrl::GetTargetPitch() const {
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr || !ChrMoveIkCtrlDetail::FollowsSlope(m_character, status)) return 0.0f;
    return status->slopePitchDegrees;
}

zk_float32 ChrMoveIkCtrl::GetTargetRoll() const {
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr || !ChrMoveIkCtrlDetail::FollowsSlope(m_character, status)) return 0.0f;
    return status->slopeRollDegrees;
}

// ---- Foot locks

void ChrMoveIkCtrl::ResetFootLock(zk_int32 index) {
    if (index < 0 || index >= kFootLockSlotCount) return;
    FootLockSlot& slot = m_slots[index];
    // The zeroed position is also the height the next UpdateFootLock compares with. With the
    // default threshold, a foot first reported at height 0.15 counts as lifted and is probed only
    // on the following call. The probe settings survive the reset.
    slot.animatedPosition = {};
    slot.lockedPosition = {};
    slot.locked = 0;
}

bool ChrMoveIkCtrl::IsFootLocked(zk_int32 index) const {
    return index >= 0 && index < kFootLockSlotCount && m_slots[index].locked != 0;
}

// A released slot still returns its last pinned point, so ask IsFootLocked before using the
// result.
Vector4 ChrMoveIkCtrl::GetFootLockPosition(zk_int32 index) const {
    if (index < 0 || index >= kFootLockSlotCount) return {};
    return m_slots[index].lockedPosition;
}

void ChrMoveIkCtrl::UpdateFootLock(zk_int32 index, const Vector4& animatedPosition) {
    if (index < 0 || index >= kFootLockSlotCount) return;
    FootLockSlot& slot = m_slots[index];
    // Must be read before the new position overwrites it. The rise is measured from call to call,
    // not from the height at locking: steps of 0.05 keep the lock, one step of 0.2 releases it.
    const zk_float32 previousHeight = slot.animatedPosition.y;
    slot.animatedPosition = animatedPosition;
    // A lifting foot lets go; a locked one stays until it lifts or is reset.
    if (animatedPosition.y - previousHeight >= slot.liftThreshold) {
        slot.locked = 0;
        return;
    }
    // A held lock keeps its world point and costs no ray. Without a character the slot only
    // records the animated position.
    if (slot.locked != 0 || m_character == nullptr) return;
    const Matrix44& m = m_character->GetWorldMatrix();
    const Vector4& p = animatedPosition;
    // Model to world with row vectors, the translation in row 3. The pin has to be in world space
    // to stay put while the character moves on.
    const Vector4 world = {p.x * m.row[0].x + p.y * m.row[1].x + p.z * m.row[2].x + m.row[3].x,
                           p.x * m.row[0].y + p.y * m.row[1].y + p.z * m.row[2].y + m.row[3].y,
                           p.x * m.row[0].z + p.y * m.row[1].z + p.z * m.row[2].z + m.row[3].z, 1.0f};
    Vector4 hit;
    // A miss leaves the slot unlocked, so the next call tries again.
    if (ProbeGround(world, slot.probeHeightAbove, slot.probeDepthBelow, &hit)) {
        slot.lockedPosition = hit;
        slot.locked = 1;
    }
}

bool ChrMoveIkCtrl::ProbeGround(const Vector4& position, zk_float32 above, zk_float32 below, Vector4* out) const {
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr || world->GetKitWorld() == nullptr) return false;
    const Vector4 start = {position.x, position.y + above, position.z, 1.0f};
    // The direction carries the whole length of the ray, so the hit fraction scales it directly.
    // From y = 5 with 1 above and 1 below, the ray starts at 6 and runs -2; a fraction of 0.25
    // gives 5.5.
    const Vector4 direction = {0.0f, -(above + below), 0.0f, 0.0f};
    PXRayCastInput input;
    input.Init(start, direction, kProbeFilter);
    PXRayCastOutput output;
    world->CastRay(input, output);
    // On every failing path out stays unwritten, so callers must test the result first.
    if (!output.hit) return false;
    const zk_float32 t = output.fraction > 0.0f ? output.fraction : 0.0f;
    *out = {start.x + direction.x * t, start.y + direction.y * t, start.z + direction.z * t, 1.0f};
    return true;
}
