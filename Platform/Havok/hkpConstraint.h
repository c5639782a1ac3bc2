// Constraints between two rigid bodies. A constraint's data is a plain record (what the physics
// data keeps); an instance joins two bodies with it and, while in a world, stands for one library
// constraint: cone-twist for the ragdoll kind, hinge for the hinge kinds, a six-axis spring
// constraint for the generic kind. Pivots are body-space frames of A and B.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Havok/hkBase.h"

class hkpEntity;
class hkpRigidBody;
class hkpWorld;
class btTypedConstraint;

class hkpConstraintData : public hkReferencedObject {
public:
    enum ConstraintType : int32_t {
        CONSTRAINT_TYPE_BALLANDSOCKET = 0,
        CONSTRAINT_TYPE_HINGE = 1,
        CONSTRAINT_TYPE_LIMITEDHINGE = 2,
        CONSTRAINT_TYPE_RAGDOLL = 7,
        CONSTRAINT_TYPE_GENERIC = 22,
    };
    hkpConstraintData();
    ConstraintType m_type = CONSTRAINT_TYPE_BALLANDSOCKET;
    hkTransform m_frameA;  // pivot and axes in body A's space (x: twist or hinge axis)
    hkTransform m_frameB;
    // Ragdoll: cone and plane half-angles, twist range (radians).
    float m_coneAngle = 0.0f;
    float m_planeAngle = 0.0f;
    float m_twistMin = 0.0f;
    float m_twistMax = 0.0f;
    // Limited hinge: angle range about the hinge axis.
    float m_angleMin = 0.0f;
    float m_angleMax = 0.0f;
    // Generic: per axis (x, y, z) lower > upper means free, equal means locked.
    hkVector4 m_linearLower{};
    hkVector4 m_linearUpper{};
    hkVector4 m_angularLower{};
    hkVector4 m_angularUpper{};
    hkVector4 m_stiffness{};  // springs on the linear axes; zero: no spring
    hkVector4 m_damping{};
    float m_maxFrictionTorque = 0.0f;
};

class hkpConstraintInstance : public hkReferencedObject {
public:
    // Holds a reference to the data and both entities.
    hkpConstraintInstance(hkpEntity* entityA, hkpEntity* entityB, hkpConstraintData* data);
    ~hkpConstraintInstance() override;
    // The same data between two other bodies (outside any world); null when either is null.
    hkpConstraintInstance* clone(hkpEntity* entityA, hkpEntity* entityB) const;

    hkpEntity* getEntityA() const { return m_entities[0]; }
    hkpEntity* getEntityB() const { return m_entities[1]; }
    hkpRigidBody* getRigidBodyA() const;
    hkpRigidBody* getRigidBodyB() const;
    hkpConstraintData* getData() const { return m_data; }
    hkpWorld* getWorld() const { return m_world; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // The library constraint while in a world, else null.
    btTypedConstraint* getBulletConstraint() const { return m_bullet.get(); }

    // The last relaxation (angular tolerance, strength factor) and how many were applied.
    float m_relaxation[2] = {0.0f, 1.0f};
    int32_t m_numRelaxations = 0;

private:
    friend class hkpWorld;
    hkpEntity* m_entities[2];
    hkpConstraintData* m_data;
    hkpWorld* m_world = nullptr;
    std::string m_name;
    std::unique_ptr<btTypedConstraint> m_bullet;
};
