// The ragdoll kit: the rigid-body controller that steers keyframed ragdoll bodies towards a pose
// with the kit's twelve gains, the constraint relaxation utility, and the penetration detector
// whose ray casts go through an interface the game supplies. All of it is our own code over the
// physics core; costs are linear in the ragdoll's bones.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"

class hkpRigidBody;
class hkpConstraintInstance;
class hkpAabbPhantom;
class hkaRagdollInstance;
class hkaSkeleton;

namespace hkaKeyFrameHierarchyUtility {
// Per-body gains of the controller; the defaults are the kit's own.
struct ControlData {
    float m_hierarchyGain = 0.17f;
    float m_velocityDamping = 0.0f;
    float m_accelerationGain = 1.0f;
    float m_velocityGain = 0.6f;
    float m_positionGain = 0.05f;
    float m_positionMaxLinearVelocity = 1.4f;
    float m_positionMaxAngularVelocity = 1.8f;
    float m_snapGain = 0.1f;
    float m_snapMaxLinearVelocity = 0.3f;
    float m_snapMaxAngularVelocity = 0.3f;
    float m_snapMaxLinearDistance = 0.03f;
    float m_snapMaxAngularDistance = 0.1f;
};
}  // namespace hkaKeyFrameHierarchyUtility

// Steers the instance's bodies towards world-space targets: each step the body's velocity moves
// towards the target's by the velocity and position gains (capped), and a body closer than the
// snap distances is snapped with the snap gain. Body i uses palette entry
// m_bodyIndexToPaletteIndex[i] (entry 0 when out of range).
class hkaRagdollRigidBodyController {
public:
    explicit hkaRagdollRigidBodyController(hkaRagdollInstance* instance);

    // Forgets the previous targets (the next drive starts from the bodies' own velocities).
    void reinitialize();
    // targets: one world transform per ragdoll bone (translation and rotation used).
    void driveToPose(float dt, const hkQsTransform* targets);
    int32_t getNumReinitializations() const { return m_reinitializations; }

    std::vector<hkaKeyFrameHierarchyUtility::ControlData> m_controlDataPalette;
    std::vector<int32_t> m_bodyIndexToPaletteIndex;

private:
    hkaRagdollInstance* m_instance;
    int32_t m_reinitializations = 0;
};

namespace hkpConstraintUtils {
// Loosens a constraint for a ragdoll that starts in an arbitrary pose: the limits are widened by
// the angular tolerance and the solver's strength scaled by the factor. Recorded on the instance.
void relaxConstraint(hkpConstraintInstance* constraint, float angularTolerance, float strengthFactor);
}  // namespace hkpConstraintUtils

// The cast the penetration detector makes through the game (from, to in world space).
class hkaRagdollRaycastInterface : public hkReferencedObject {
public:
    virtual bool castRay(const hkpAabbPhantom* phantom, const hkVector4& from, const hkVector4& to, hkVector4& hitPoint,
                         hkVector4& hitNormal) = 0;
};

// Finds ragdoll bones inside geometry: a ray from each bone's parent to the bone that hits
// something puts the bone in state 1 (penetrating, with a result); its descendants go to state 2
// (behind a penetrating bone). A bone without a parent is cast from where it last stood clear to
// where it is, so a root that went through geometry gets a result too (none on its first look).
class hkaDetectRagdollPenetration : public hkReferencedObject {
public:
    struct BonePenetration {
        int16_t m_boneIndex = -1;
        int16_t m_penetrationIndex = 0;  // the hit's index among this detection's hits
        hkVector4 m_penetrationPoint{};
        hkVector4 m_penetrationNormal{};
    };
    enum BoneState : uint8_t { HK_NOP = 0, HK_PENETRATION = 1, HK_PARENT_PENETRATION = 2 };

    hkaDetectRagdollPenetration(const hkaSkeleton* skeleton, hkaRagdollRaycastInterface* raycast, hkpAabbPhantom* phantom);
    ~hkaDetectRagdollPenetration() override;

    // Every bone back to state 0. The places where parentless bones last stood clear are kept: a
    // correction starts when the root moves fast, which is when it may just have passed through.
    void reset();
    // worldPose: one world transform per bone. Fills results with one record per bone in state 1.
    void detectPenetration(const hkQsTransform* worldPose, std::vector<BonePenetration>& results);
    uint8_t getBoneState(int32_t bone) const {
        return bone >= 0 && bone < static_cast<int32_t>(m_states.size()) ? m_states[bone] : static_cast<uint8_t>(HK_NOP);
    }

private:
    const hkaSkeleton* m_skeleton;
    hkaRagdollRaycastInterface* m_raycast;  // referenced
    hkpAabbPhantom* m_phantom;
    std::vector<uint8_t> m_states;
    std::vector<hkVector4> m_clearPositions;  // per bone; used for bones without a parent
    std::vector<uint8_t> m_hasClearPosition;
};
