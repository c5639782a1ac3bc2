// Physics set-ups loaded from a packfile: named rigid bodies and the constraints between them,
// grouped into systems, and the ragdoll records (ragdoll instance, skeleton mappers) that point
// into them. Objects live in the packfile's loaded block and end with it; their lists are small
// heap arrays, their names point into the loaded image.
//
// Payloads in our packfile format (little-endian; "index" is the object index of an earlier
// object of the named class; texts are offsets of zero-terminated names, 0 for none):
// - "hkpSphereShape": radius. "hkpBoxShape": half extents x, y, z.
// - "hkpRigidBody" (48 bytes): name, shape index (any shape), motion type (1-7), mass, position
//   xyz, rotation xyzw, collision filter word.
// - "hkpPhysicsSystem": name, body count, constraint count, body indexes, then per constraint
//   (76 bytes): kind (0 ragdoll cone-twist: cone, plane, twist min, twist max; 1 generic: angular
//   lower, angular upper, spring stiffness, damping, linear axes locked; 2 limited hinge: angle
//   min, angle max), body A and body B (indexes into the system's bodies, different), pivot A,
//   pivot B, axis A, axis B (xyz each: each frame's x axis), four limits.
// - "hkpPhysicsData": system count, system indexes.
// - "hkaRagdollInstance": skeleton index, body count (the skeleton's bone count), body indexes.
// - "hkaSkeletonMapper": skeleton A index, skeleton B index, pair count, pairs (int16 bone of A,
//   int16 bone of B, each inside its skeleton).
// - "hclClothData": name, state count, operator count, state names, operator types.
// - "hclCollidable" (36 bytes): name, kind (0 sphere, 1 capsule), radius, start xyz, end xyz.
// - "hclClothContainer": cloth data count, collidable count, their indexes.
// - "hkxScene": node count.
// Every float must be finite; a refused payload refuses the file.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpConstraint.h"

class hkpRigidBody;
class hkaSkeleton;

// A named group of rigid bodies and constraints.
class hkpPhysicsSystem : public hkReferencedObject {
public:
    int32_t getNumRigidBodies() const { return static_cast<int32_t>(m_rigidBodies.size()); }
    hkpRigidBody* getRigidBody(int32_t i) const { return m_rigidBodies[i]; }
    // The body's name (null when it has none).
    const char* getRigidBodyName(int32_t i) const { return m_rigidBodyNames[i]; }
    int32_t getNumConstraints() const { return static_cast<int32_t>(m_constraints.size()); }
    hkpConstraintInstance* getConstraint(int32_t i) const { return m_constraints[i]; }
    // The system's index of body A (which 0) or B (which 1) of constraint i.
    int32_t getConstraintBodyIndex(int32_t i, int32_t which) const { return m_constraintBodies[2 * i + (which & 1)]; }
    const char* getName() const { return m_name; }

    ~hkpPhysicsSystem() override;

    const char* m_name = nullptr;
    std::vector<hkpRigidBody*> m_rigidBodies;
    std::vector<const char*> m_rigidBodyNames;
    std::vector<hkpConstraintInstance*> m_constraints;  // one reference each
    std::vector<int32_t> m_constraintBodies;            // (A, B) per constraint
};

class hkpPhysicsData : public hkReferencedObject {
public:
    int32_t getNumPhysicsSystems() const { return static_cast<int32_t>(m_systems.size()); }
    hkpPhysicsSystem* getPhysicsSystem(int32_t i) const { return m_systems[i]; }

    std::vector<hkpPhysicsSystem*> m_systems;
};

// The bodies of a ragdoll, one per bone of its skeleton.
class hkaRagdollInstance : public hkReferencedObject {
public:
    const hkaSkeleton* getSkeleton() const { return m_skeleton; }
    int32_t getNumBones() const { return static_cast<int32_t>(m_rigidBodies.size()); }
    hkpRigidBody* getRigidBodyOfBone(int32_t bone) const {
        return bone >= 0 && bone < getNumBones() ? m_rigidBodies[bone] : nullptr;
    }

    const hkaSkeleton* m_skeleton = nullptr;
    std::vector<hkpRigidBody*> m_rigidBodies;
};

// Maps bones of a first skeleton onto a second one (pairs of bone indexes).
class hkaSkeletonMapper : public hkReferencedObject {
public:
    const hkaSkeleton* getSkeletonA() const { return m_skeletonA; }
    const hkaSkeleton* getSkeletonB() const { return m_skeletonB; }
    int32_t getNumPairs() const { return static_cast<int32_t>(m_pairs.size() / 2); }
    // Pair i: bone of A in [0], bone of B in [1].
    const int16_t* getPair(int32_t i) const { return m_pairs.data() + 2 * i; }

    // Where the bones of B that no pair drives start from when a pose is mapped.
    enum ConstraintSource : int32_t { NO_CONSTRAINTS = 0, REFERENCE_POSE = 1, CURRENT_POSE = 2 };
    // Maps model-space pose A (one transform per bone of A) onto model-space pose B: each paired
    // bone of B takes its bone of A (for a bone of B named twice, the first pair counts); unpaired
    // bones of B keep their transform (none) or follow their parent with their reference local
    // transform (reference pose) or their local transform in pose B as it was (current pose).
    void mapPose(const hkQsTransform* poseA, hkQsTransform* poseB, ConstraintSource source) const;
    // What the last mapPose used and how many ran (observed by tests).
    mutable int32_t m_lastSource = -1;
    mutable int32_t m_numMappings = 0;

    const hkaSkeleton* m_skeletonA = nullptr;
    const hkaSkeleton* m_skeletonB = nullptr;
    std::vector<int16_t> m_pairs;
};

// Lets packfiles hold the classes above and those of hclClothContainer.h. Idempotent; runs at
// start-up with the other registrations.
void hkRegisterPhysicsDataClasses();
