// Physics set-ups loaded from a packfile: named rigid bodies and the constraints between them,
// grouped into systems, and the ragdoll records (ragdoll instance, skeleton mappers) that point
// into them. Objects live in the packfile's loaded block and end with it.
#pragma once

#include <cstdint>

#include "Platform/Havok/hkBase.h"

class hkpRigidBody;
class hkaSkeleton;

// How two bodies of a system are joined (what a clone onto other bodies rebuilds).
struct hkpConstraintRecord {
    enum Kind : int32_t { KIND_CONE_TWIST = 0, KIND_SPRING_6DOF = 1, KIND_HINGE = 2 };
    Kind m_kind = KIND_HINGE;
    int32_t m_bodyA = -1;  // indexes into the system's rigid bodies
    int32_t m_bodyB = -1;
    hkVector4 m_pivotA{};  // in each body's own space
    hkVector4 m_pivotB{};
    hkVector4 m_axisA{};
    hkVector4 m_axisB{};
    float m_limits[4] = {0, 0, 0, 0};  // kind-specific: cone, twist / linear, angular / low, high
};

class hkpConstraintInstance : public hkReferencedObject {
public:
    hkpConstraintInstance(hkpRigidBody* a, hkpRigidBody* b, const hkpConstraintRecord& record)
        : m_entityA(a), m_entityB(b), m_record(record) {}
    hkpRigidBody* getRigidBodyA() const { return m_entityA; }
    hkpRigidBody* getRigidBodyB() const { return m_entityB; }
    const hkpConstraintRecord& getRecord() const { return m_record; }

private:
    hkpRigidBody* m_entityA;
    hkpRigidBody* m_entityB;
    hkpConstraintRecord m_record;
};

// A named group of rigid bodies and constraints.
class hkpPhysicsSystem : public hkReferencedObject {
public:
    int32_t getNumRigidBodies() const { return m_numRigidBodies; }
    hkpRigidBody* getRigidBody(int32_t i) const { return m_rigidBodies[i]; }
    // The body's name (null when it has none).
    const char* getRigidBodyName(int32_t i) const { return m_rigidBodyNames[i]; }
    // How many shape keys the body's contact points carry (0 by default).
    int32_t getNumShapeKeysInContactPoints(int32_t i) const { return m_shapeKeyCounts[i]; }
    void setNumShapeKeysInContactPoints(int32_t i, int32_t count) { m_shapeKeyCounts[i] = count; }
    int32_t getNumConstraints() const { return m_numConstraints; }
    hkpConstraintInstance* getConstraint(int32_t i) const { return m_constraints[i]; }
    const char* getName() const { return m_name; }

    const char* m_name = nullptr;
    int32_t m_numRigidBodies = 0;
    hkpRigidBody** m_rigidBodies = nullptr;
    const char** m_rigidBodyNames = nullptr;
    int32_t* m_shapeKeyCounts = nullptr;
    int32_t m_numConstraints = 0;
    hkpConstraintInstance** m_constraints = nullptr;
};

class hkpPhysicsData : public hkReferencedObject {
public:
    int32_t getNumPhysicsSystems() const { return m_numSystems; }
    hkpPhysicsSystem* getPhysicsSystem(int32_t i) const { return m_systems[i]; }

    int32_t m_numSystems = 0;
    hkpPhysicsSystem** m_systems = nullptr;
};

// The bodies of a ragdoll, one per bone of its skeleton.
class hkaRagdollInstance : public hkReferencedObject {
public:
    const hkaSkeleton* getSkeleton() const { return m_skeleton; }
    int32_t getNumBones() const { return m_numBodies; }
    hkpRigidBody* getRigidBodyOfBone(int32_t bone) const { return bone >= 0 && bone < m_numBodies ? m_rigidBodies[bone] : nullptr; }

    const hkaSkeleton* m_skeleton = nullptr;
    int32_t m_numBodies = 0;
    hkpRigidBody** m_rigidBodies = nullptr;
};

// Maps bones of a first skeleton onto a second one (pairs of bone indexes).
class hkaSkeletonMapper : public hkReferencedObject {
public:
    const hkaSkeleton* getSkeletonA() const { return m_skeletonA; }
    const hkaSkeleton* getSkeletonB() const { return m_skeletonB; }
    int32_t getNumPairs() const { return m_numPairs; }
    // Pair i: bone of A in [0], bone of B in [1].
    const int16_t* getPair(int32_t i) const { return m_pairs + 2 * i; }

    const hkaSkeleton* m_skeletonA = nullptr;
    const hkaSkeleton* m_skeletonB = nullptr;
    int32_t m_numPairs = 0;
    const int16_t* m_pairs = nullptr;
};
