// The kit's character body: an upright rigid body of character motion that never tips over, a
// support check against what it touches within the support distance, and a velocity hand-over
// that ignores changes too small to matter. Over the rigid-body library: the body is a dynamic
// body whose inertia keeps it upright; support comes from the shape's closest points.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpQuery.h"

class hkpShape;
class hkpRigidBody;

struct hkpCharacterRigidBodyCinfo {
    uint32_t m_collisionFilterInfo = 0;
    const hkpShape* m_shape = nullptr;
    hkVector4 m_position{};
    hkQuaternion m_rotation;
    float m_mass = 100.0f;
    float m_friction = 0.0f;
    float m_maxLinearVelocity = 20.0f;
    float m_allowedPenetrationDepth = -0.1f;
    hkVector4 m_up{0.0f, 1.0f, 0.0f, 0.0f};
    float m_maxSlope = 1.0471976f;  // pi / 3
    float m_maxForce = 1000.0f;
    float m_unweldingHeightOffsetFactor = 0.5f;
    float m_maxSpeedForSimplexSolver = 10.0f;
    float m_supportDistance = 0.1f;
    float m_hardSupportDistance = 0.0f;
};

struct hkStepInfo {
    float m_deltaTime = 0.0f;
    float m_invDeltaTime = 0.0f;
};

struct hkpSurfaceInfo {
    enum SupportedState : int32_t { UNSUPPORTED = 0, SLIDING = 1, SUPPORTED = 2 };
    SupportedState m_supportedState = SUPPORTED;
    hkVector4 m_surfaceNormal{0.0f, 0.0f, 1.0f, 0.0f};
    hkVector4 m_surfaceVelocity{};
    float m_surfaceDistanceExcess = 0.0f;
    bool m_surfaceIsDynamic = false;
};

// One point the character stands on: the contact (normal towards the character, w the distance)
// and the other body.
struct hkpCharacterRigidBodySupportPoint {
    hkContactPoint m_point;
    hkpRigidBody* m_rigidBody = nullptr;
};

class hkpCharacterRigidBody;

// The kit's per-step helper of a character body; the body calls it to refresh its support after
// each step of its world.
class hkpCharacterRigidBodyListener : public hkReferencedObject {
public:
    hkpCharacterRigidBodyListener() { setOwnedByCount(true); }
    virtual void characterCallback(hkpWorld* world, hkpCharacterRigidBody* characterRB);
};

// Owns a reference to its rigid body (made with character motion, the upright inertia and the
// cinfo's friction, mass and filter word). Support checks cost one closest-points query.
class hkpCharacterRigidBody : public hkReferencedObject {
public:
    explicit hkpCharacterRigidBody(const hkpCharacterRigidBodyCinfo& info);
    ~hkpCharacterRigidBody() override;

    hkpRigidBody* getRigidBody() const { return m_character; }
    // Holds a reference to the listener (null: none) and drops the previous one.
    void setListener(hkpCharacterRigidBodyListener* listener);
    hkpCharacterRigidBodyListener* getListener() const { return m_listener; }
    void removeListener() { setListener(nullptr); }

    // Sets the body's velocity unless every axis changes by less than 0.001 (a changed velocity
    // wakes the body).
    void setLinearVelocity(const hkVector4& velocity, float timestep);
    hkVector4 getLinearVelocity() const;
    hkVector4 getPosition() const;

    // Support from the shape's closest points within the support distance whose normals point up:
    // none unsupported; any walkable (normal . up > cos(max slope)) supported, else sliding. The
    // normal is the average of the counted normals, the velocity the supports' average.
    void checkSupport(const hkStepInfo& stepInfo, hkpSurfaceInfo& ground);
    // The support points of the last check, as found (the array's room is the caller's); none
    // before the first check.
    void getSupportInfo(const hkStepInfo& stepInfo, std::vector<hkpCharacterRigidBodySupportPoint>& supportInfo);

    float getMaxSlopeCosine() const { return m_maxSlopeCosine; }
    float getMaxForce() const { return m_maxForce; }
    float getSupportDistance() const { return m_supportDistance; }
    float getHardSupportDistance() const { return m_hardSupportDistance; }
    float getUnweldingHeightOffsetFactor() const { return m_unweldingHeightOffsetFactor; }
    float getMaxSpeedForSimplexSolver() const { return m_maxSpeedForSimplexSolver; }
    const hkVector4& getUp() const { return m_up; }

    // Starts fetching what a support check (its lists and its body's shape) or a velocity change
    // (the library body's state) reads beyond this object and its body (a hint for a pass over
    // many characters, once those two are at hand).
    void prefetch(bool support) const;

private:
    void collectSupport(std::vector<hkpCharacterRigidBodySupportPoint>& out);
    hkpRigidBody* m_character = nullptr;
    hkpCharacterRigidBodyListener* m_listener = nullptr;
    std::vector<hkpCharacterRigidBodySupportPoint> m_lastSupport;  // of the last check
    std::vector<hkpCharacterRigidBodySupportPoint> m_found;        // the query's points (kept for their room)
    hkVector4 m_up;
    float m_maxSlopeCosine;
    float m_maxForce;
    float m_supportDistance;
    float m_hardSupportDistance;
    float m_unweldingHeightOffsetFactor;
    float m_maxSpeedForSimplexSolver;
};
