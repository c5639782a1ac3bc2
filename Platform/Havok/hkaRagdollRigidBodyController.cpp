/*
 * Four pieces of ragdoll support work on poses given as one transform per bone. The controller
 * turns the gap between a body and its target into velocities and leaves the movement itself to
 * the physics step. The constraint helper records relaxation values on the instance, the detector
 * casts rays along the bones, and the mapper carries a pose from one skeleton to another. Detector
 * and mapper both make one pass in index order and count a parent only when its index is lower
 * than the child's, so its result is already final.
 */
#include "Platform/Havok/hkaRagdollRigidBodyController.h"

#include <cmath>

#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpPhysicsData.h"

namespace hkaRagdollRigidBodyControllerImpl {
// Shortens without turning: (3, 0, 4) has length 5, so a cap of 1 gives (0.6, 0, 0.8). The test
// for a positive length keeps a zero vector from being divided by when the cap is negative.
btVector3 CapLength(const btVector3& v, float maxLength) {
    const float len = v.length();
    return len > maxLength && len > 0.0f ? v * (maxLength / len) : v;
}

// Scale is dropped, since a btTransform built this way holds rotation and origin only; callers
// that need it pass it back through FromBtQs.
btTransform ToBtQs(const hkQsTransform& t) {
    btQuaternion q(t.m_rotation.x, t.m_rotation.y, t.m_rotation.z, t.m_rotation.w);
    // A zero quaternion cannot be normalised, so it becomes identity instead of spreading NaN
    // through the products in mapPose.
    if (q.length2() > 0.0f) q.normalize();
    else q = btQuaternion::getIdentity();
    return btTransform(q, hkBulletConversion::ToBt(t.m_translation));
}

hkQsTransform FromBtQs(const btTransform& t, const hkVector4& scale) {
    const btQuaternion q = t.getRotation();
    hkQsTransform out;
    out.m_translation = hkBulletConversion::FromBt(t.getOrigin());
    out.m_rotation = {q.x(), q.y(), q.z(), q.w()};
    out.m_scale = scale;
    return out;
}
}  // namespace hkaRagdollRigidBodyControllerImpl

hkaRagdollRigidBodyController::hkaRagdollRigidBodyController(hkaRagdollInstance* instance) : m_instance(instance) {
    // One default entry makes the controller usable without setup and gives driveToPose its
    // fallback entry 0.
    m_controlDataPalette.resize(1);
}

void hkaRagdollRigidBodyController::reinitialize() { ++m_reinitializations; }

void hkaRagdollRigidBodyController::driveToPose(float dt, const hkQsTransform* targets) {
    using hkaRagdollRigidBodyControllerImpl::CapLength;
    using hkBulletConversion::FromBt;
    using hkBulletConversion::ToBt;
    // An empty palette has to stop here, because the fallback below reads entry 0 unchecked.
    if (dt <= 0.0f || m_instance == nullptr || targets == nullptr || m_controlDataPalette.empty()) return;
    const float invDt = 1.0f / dt;
    for (int32_t i = 0; i < m_instance->getNumBones(); ++i) {
        hkpRigidBody* body = m_instance->getRigidBodyOfBone(i);
        if (body == nullptr || body->isFixed()) continue;
        int32_t palette = i < static_cast<int32_t>(m_bodyIndexToPaletteIndex.size()) ? m_bodyIndexToPaletteIndex[i] : 0;
        if (palette < 0 || palette >= static_cast<int32_t>(m_controlDataPalette.size())) palette = 0;
        const hkaKeyFrameHierarchyUtility::ControlData& c = m_controlDataPalette[palette];
        const btVector3 position = ToBt(body->getPosition());
        const btVector3 target = ToBt(targets[i].m_translation);
        const btVector3 error = target - position;
        // From rest with the default gains, a gap of 0.02 and dt of 1/60: the full closing speed
        // is 1.2, the velocity term gives 0.6 of it (0.72), the position term adds 0.06 and the
        // snap term 0.12. The result is 0.9, which closes three quarters of the gap in one step.
        btVector3 linear = ToBt(body->getLinearVelocity()) * (1.0f - c.m_velocityDamping);
        linear += (error * invDt - linear) * c.m_velocityGain * c.m_accelerationGain;
        linear += CapLength(error * (c.m_positionGain * invDt), c.m_positionMaxLinearVelocity);
        const hkVector4 r = targets[i].m_rotation;
        btQuaternion want(r.x, r.y, r.z, r.w);
        if (want.length2() > 0.0f) want.normalize();
        const hkQuaternion q = body->getRotation();
        btQuaternion have(q.m_vec.x, q.m_vec.y, q.m_vec.z, q.m_vec.w);
        // The rotation that takes the body to its target, in world space like the angular velocity
        // it feeds.
        btQuaternion delta = want * have.inverse();
        // A quaternion and its negative are the same rotation; a non-negative w picks the shorter
        // way round. With w = -0.5 the angle would be 240 degrees, negated it is 120 the other
        // way.
        if (delta.w() < 0.0f) delta = -delta;
        const float angle = delta.getAngle();
        // Near zero angle the axis is ill-defined, so the turn counts as none.
        const btVector3 axis = angle > 1e-6f ? delta.getAxis() : btVector3(0, 0, 0);
        btVector3 angular = ToBt(body->getAngularVelocity()) * (1.0f - c.m_velocityDamping);
        angular += (axis * (angle * invDt) - angular) * c.m_velocityGain * c.m_accelerationGain;
        angular += CapLength(axis * (angle * c.m_positionGain * invDt), c.m_positionMaxAngularVelocity);
        // Snap is added on top of the capped position term and has its own cap. At 60 steps a
        // second an angle just under 0.1 asks for almost 0.6 and is held to 0.3.
        if (error.length() < c.m_snapMaxLinearDistance)
            linear += CapLength(error * (c.m_snapGain * invDt), c.m_snapMaxLinearVelocity);
        if (angle < c.m_snapMaxAngularDistance)
            angular += CapLength(axis * (angle * c.m_snapGain * invDt), c.m_snapMaxAngularVelocity);
        body->setLinearVelocity(FromBt(linear));
        body->setAngularVelocity(FromBt(angular));
    }
}

void hkpConstraintUtils::relaxConstraint(hkpConstraintInstance* constraint, float angularTolerance, float strengthFactor) {
    if (constraint == nullptr) return;
    // A second call replaces both values, while the counter keeps growing.
    constraint->m_relaxation[0] = angularTolerance;
    constraint->m_relaxation[1] = strengthFactor;
    ++constraint->m_numRelaxations;
}

hkaDetectRagdollPenetration::hkaDetectRagdollPenetration(const hkaSkeleton* skeleton, hkaRagdollRaycastInterface* raycast,
                                                         hkpAabbPhantom* phantom)
    : m_skeleton(skeleton), m_raycast(raycast), m_phantom(phantom) {
    // Only the ray cast interface is held by reference; the skeleton and phantom are plain
    // pointers that must outlive their use here.
    if (m_raycast != nullptr) m_raycast->addReference();
    // The three arrays are sized once and share the bone index. A null skeleton leaves them empty,
    // so getBoneState answers HK_NOP for any bone.
    m_states.assign(skeleton != nullptr ? static_cast<size_t>(skeleton->getNumBones()) : 0u, HK_NOP);
    m_clearPositions.assign(m_states.size(), hkVector4{});
    m_hasClearPosition.assign(m_states.size(), 0);
}

hkaDetectRagdollPenetration::~hkaDetectRagdollPenetration() {
    if (m_raycast != nullptr) m_raycast->removeReference();
}

// Detection rewrites every state it reads, parents first, so this changes what getBoneState
// reports until the next pass, not that pass's outcome.
void hkaDetectRagdollPenetration::reset() { std::fill(m_states.begin(), m_states.end(), static_cast<uint8_t>(HK_NOP)); }

void hkaDetectRagdollPenetration::detectPenetration(const hkQsTransform* worldPose, std::vector<BonePenetration>& results) {
    results.clear();
    if (m_skeleton == nullptr || worldPose == nullptr) return;
    const int32_t count = static_cast<int32_t>(m_states.size());
    for (int32_t bone = 0; bone < count; ++bone) {
        const int16_t parent = m_skeleton->getParentIndex(bone);
        const bool hasParent = parent >= 0 && parent < bone;
        // State 2 also counts, so a hit silences the whole branch: if bone 1 hits, its child 2 and
        // grandchild 3 get state 2 without a ray, and only bone 1 has a record.
        if (hasParent && m_states[parent] != HK_NOP) {
            m_states[bone] = HK_PARENT_PENETRATION;
            continue;
        }
        if (!hasParent && m_hasClearPosition[bone] == 0) {
            m_clearPositions[bone] = worldPose[bone].m_translation;
            m_hasClearPosition[bone] = 1;
            m_states[bone] = HK_NOP;
            continue;
        }
        // The ray covers the bone's own length, or for a parentless bone the path travelled since
        // it was last clear.
        const hkVector4& from = hasParent ? worldPose[parent].m_translation : m_clearPositions[bone];
        hkVector4 point{};
        hkVector4 normal{};
        if (m_raycast != nullptr && m_raycast->castRay(m_phantom, from, worldPose[bone].m_translation, point, normal)) {
            m_states[bone] = HK_PENETRATION;
            BonePenetration record;
            record.m_boneIndex = static_cast<int16_t>(bone);
            // Taken before the push, so the first hit gets 0, the next 1.
            record.m_penetrationIndex = static_cast<int16_t>(results.size());
            record.m_penetrationPoint = point;
            record.m_penetrationNormal = normal;
            results.push_back(record);
        } else {
            m_states[bone] = HK_NOP;
            // The clear place moves on only after a miss. While the root stays behind a wall, its
            // ray still starts on the near side and goes on hitting.
            if (!hasParent) m_clearPositions[bone] = worldPose[bone].m_translation;
        }
    }
}

void hkaSkeletonMapper::mapPose(const hkQsTransform* poseA, hkQsTransform* poseB, ConstraintSource source) const {
    using hkaRagdollRigidBodyControllerImpl::FromBtQs;
    using hkaRagdollRigidBodyControllerImpl::ToBtQs;
    // Recorded before the null checks, so a call that maps nothing is counted too.
    m_lastSource = source;
    ++m_numMappings;
    if (poseA == nullptr || poseB == nullptr || m_skeletonA == nullptr || m_skeletonB == nullptr) return;
    const int32_t countB = m_skeletonB->getNumBones();
    // The current pose's local transforms, kept for the unpaired bones of a current-pose mapping.
    std::vector<hkQsTransform> before;
    // Copied before the pairs overwrite poseB, because the old local transforms need parent and
    // child from the same pose. For this source poseB must hold a full pose on entry.
    if (source == CURRENT_POSE) before.assign(poseB, poseB + countB);
    std::vector<uint8_t> written(static_cast<size_t>(countB), 0);
    for (int32_t i = 0; i < getNumPairs(); ++i) {
        const int16_t a = getPair(i)[0];
        const int16_t b = getPair(i)[1];
        // Pairs with an index outside either skeleton are skipped, and the first pair to reach a
        // bone of B wins over later ones.
        if (a < 0 || a >= m_skeletonA->getNumBones() || b < 0 || b >= countB || written[b] != 0) continue;
        written[b] = 1;
        poseB[b] = poseA[a];
    }
    // With any other source the unpaired bones keep whatever poseB held.
    if (source != REFERENCE_POSE && source != CURRENT_POSE) return;
    // Unpaired bones follow their parent with their reference or current local transform; parents
    // precede their children, so each parent is final when its children are placed.
    for (int32_t b = 0; b < countB; ++b) {
        if (written[b] != 0) continue;
        const int16_t parent = m_skeletonB->getParentIndex(b);
        const bool hasParent = parent >= 0 && parent < b;
        hkQsTransform local = m_skeletonB->getReferencePose(b);
        // Without rotation, a parent formerly at x = 2 and its child at 5 give a local offset of
        // 3; if the parent is now at 10, the child lands at 13. A bone without a usable parent
        // takes its old or reference transform as it is.
        if (source == CURRENT_POSE)
            local = hasParent ? FromBtQs(ToBtQs(before[parent]).inverse() * ToBtQs(before[b]), before[b].m_scale) : before[b];
        poseB[b] = hasParent ? FromBtQs(ToBtQs(poseB[parent]) * ToBtQs(local), local.m_scale) : local;
    }
}
