/*
 * Holds the character's position and orientation in the game's frame and converts them whenever
 * they cross to the network. ApplyMotion advances this state by a root-motion delta and then
 * pushes it through SetWorldRoot, which reaches the network by way of the owner. CastRay goes the
 * other way: it takes a network-frame ray, queries the game's physics world and converts the hit
 * back. The position and orientation setters change just the stored state, so the network learns
 * of it at the next SetWorldRoot.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeChrCtrl.h"

#include <cmath>
#include <limits>

#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"

namespace MorphemeChrCtrlMath {

Vector4 ToGame(const NMP::Vector3& v) { return {v.x, v.y, v.z, v.w}; }
NMP::Vector3 ToNetwork(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Normalised; an infinite squared length gives all NaN, a zero one all zero.
Vector4 NormaliseQuat(const Vector4& q) {
    if (std::isinf(BoneTransformMath::Dot4(q, q))) {
        const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    return BoneTransformMath::QuatNormalizeOrZero(q);
}

}  // namespace MorphemeChrCtrlMath

MorphemeChrCtrl::MorphemeChrCtrl() = default;

MorphemeChrCtrl::~MorphemeChrCtrl() = default;

void MorphemeChrCtrl::SetPosition(const Vector4& position) {
    m_position.x = position.x;
    m_position.y = position.y;
    m_position.z = position.z;
}

bool MorphemeChrCtrl::Initialize(MorphemeMotionCtrl* owner) {
    // Stored first, because SetWorldRoot finds the network through it. If the owner has no network
    // yet, nothing is placed and the result is still true.
    m_owner = owner;
    SetWorldRoot(0);
    return true;
}

void MorphemeChrCtrl::SetWorldRoot(zk_uint32 flag) {
    MR::Network* network = m_owner != nullptr ? m_owner->GetNetwork() : nullptr;
    if (network == nullptr) return;
    const Vector4 rotation = MorphemeFrames::ConvertQuaternion(m_orientation);
    const Vector4 translation = MorphemeFrames::PositionToNetwork(m_position);
    const NMP::Quat quat{rotation.x, rotation.y, rotation.z, rotation.w};
    network->setCharacterPropertiesWorldRootTransform(
        NMP::MatrixFromQuat(quat, MorphemeChrCtrlMath::ToNetwork(translation)), flag);
}

void MorphemeChrCtrl::ApplyMotion(const Vector4& deltaTranslation, const Vector4& deltaOrientation) {
    // Saved before the update because the translation below is rotated by the old orientation, not
    // the new one.
    m_previousOrientation = m_orientation;
    m_orientation =
        MorphemeChrCtrlMath::NormaliseQuat(BoneTransformMath::QuatMultiply(m_orientation, deltaOrientation));
    m_previousPosition = m_position;
    // With a previous orientation of (0, 1, 0, 0), a half turn about Y, a delta of (0, 0, 2) moves
    // the character by (0, 0, -2).
    const Vector4 moved = BoneTransformMath::Rotate(m_previousOrientation, deltaTranslation);
    m_position.x += moved.x;
    m_position.y += moved.y;
    m_position.z += moved.z;
    SetWorldRoot(1);
    MR::Network* network = m_owner != nullptr ? m_owner->GetNetwork() : nullptr;
    if (network != nullptr) network->setCharacterMotionFlag(m_motionFlag);
}

// The length of ray is the reach of the cast. The output arguments are written on a hit and left
// alone otherwise.
bool MorphemeChrCtrl::CastRay(const NMP::Vector3& start, const NMP::Vector3& ray, float& distance,
                              NMP::Vector3& position, NMP::Vector3& normal, const MR::Network* network) {
    (void)network;
    MorphemeRayCastWorld* world = GetMorphemeRayCastWorld();
    if (world == nullptr || !world->IsReady()) return false;
    const Vector4 gameStart = MorphemeFrames::PositionToGame(MorphemeChrCtrlMath::ToGame(start));
    // The start is a point and the ray a direction, hence the two different conversions.
    const Vector4 gameRay = MorphemeFrames::SwapYZ(MorphemeChrCtrlMath::ToGame(ray));
    MorphemeRayHit hit;
    world->CastRay(gameStart, gameRay, kRayCastFilter, hit);
    if (!hit.hit) return false;
    // A negative or NaN fraction fails the comparison and counts as a hit at the start point.
    const zk_float32 fraction = hit.fraction > 0.0f ? hit.fraction : 0.0f;
    const Vector4 offset = {gameRay.x * fraction, gameRay.y * fraction, gameRay.z * fraction, 0.0f};
    const Vector4 point = {gameStart.x + offset.x, gameStart.y + offset.y, gameStart.z + offset.z, gameStart.w};
    position = MorphemeChrCtrlMath::ToNetwork(MorphemeFrames::PositionToNetwork(point));
    // A normal is a direction: like the ray, only its Y and Z are exchanged.
    normal = MorphemeChrCtrlMath::ToNetwork(MorphemeFrames::SwapYZ(hit.normal));
    // For a game-frame ray (0, -4, 0) and fraction 0.25 the offset is (0, -1, 0) and the distance
    // 1.
    distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    return true;
}
