// World objects: rigid bodies and phantoms. Each owns its collidable and the library object that
// stands for it; the user-data word carries the game's link back to its own object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpCollidable.h"
#include "Platform/Havok/hkpShape.h"

class hkpWorld;
class btRigidBody;
class btCollisionObject;
class btGhostObject;

class hkpWorldObject : public hkReferencedObject {
public:
    ~hkpWorldObject() override;
    hkpCollidable* getCollidableRw() { return &m_collidable; }
    const hkpCollidable* getCollidable() const { return &m_collidable; }
    hkpWorld* getWorld() const { return m_world; }
    uint64_t getUserData() const { return m_userData; }
    void setUserData(uint64_t data) { m_userData = data; }
    // The transform the collidable reads (refreshed from the library after each step).
    const hkTransform& getTransform() const { return m_transform; }

protected:
    friend class hkpWorld;
    hkpWorldObject(const hkpShape* shape, hkpCollidable::BroadPhaseType type);
    void setWorld(hkpWorld* world) { m_world = world; }

    hkTransform m_transform;
    hkpCollidable m_collidable;
    hkpWorld* m_world = nullptr;
    uint64_t m_userData = 0;
    const hkpShape* m_shape;
};

namespace hkpMotion {
enum MotionType : int32_t {
    MOTION_INVALID = 0,
    MOTION_DYNAMIC = 1,
    MOTION_SPHERE_INERTIA = 2,
    MOTION_BOX_INERTIA = 3,
    MOTION_KEYFRAMED = 4,
    MOTION_FIXED = 5,
    MOTION_THIN_BOX_INERTIA = 6,
    MOTION_CHARACTER = 7,
};
}  // namespace hkpMotion

struct hkpRigidBodyCinfo {
    const hkpShape* m_shape = nullptr;
    hkVector4 m_position{};
    hkQuaternion m_rotation;
    hkVector4 m_linearVelocity{};
    hkVector4 m_angularVelocity{};
    hkpMotion::MotionType m_motionType = hkpMotion::MOTION_DYNAMIC;
    float m_mass = 1.0f;
    hkVector4 m_centerOfMass{};
    hkVector4 m_inertiaDiagonal{};  // zero: computed from the shape and the mass
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.05f;
    float m_friction = 0.5f;
    float m_restitution = 0.4f;
    float m_gravityFactor = 1.0f;
    float m_maxLinearVelocity = 200.0f;
    float m_maxAngularVelocity = 200.0f;
    float m_allowedPenetrationDepth = -1.0f;
    uint32_t m_collisionFilterInfo = 0;
};

class hkpEntity : public hkpWorldObject {
protected:
    using hkpWorldObject::hkpWorldObject;
};

class hkpRigidBody : public hkpEntity {
public:
    explicit hkpRigidBody(const hkpRigidBodyCinfo& info);
    ~hkpRigidBody() override;
    // A new body of the same set-up and state, outside any world (the shape is shared).
    hkpRigidBody* clone() const;

    hkVector4 getPosition() const { return m_transform.m_translation; }
    hkQuaternion getRotation() const;
    void setPosition(const hkVector4& position);
    void setRotation(const hkQuaternion& rotation);
    void setPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation);
    hkVector4 getLinearVelocity() const;
    void setLinearVelocity(const hkVector4& velocity);
    hkVector4 getAngularVelocity() const;
    void setAngularVelocity(const hkVector4& velocity);
    void applyLinearImpulse(const hkVector4& impulse);

    hkpMotion::MotionType getMotionType() const { return m_info.m_motionType; }
    void setMotionType(hkpMotion::MotionType type);
    float getMass() const { return m_info.m_mass; }
    float getLinearDamping() const { return m_info.m_linearDamping; }
    void setLinearDamping(float d);
    float getAngularDamping() const { return m_info.m_angularDamping; }
    void setAngularDamping(float d);
    float getFriction() const { return m_info.m_friction; }
    void setFriction(float f);
    float getRestitution() const { return m_info.m_restitution; }
    void setRestitution(float r);
    float getGravityFactor() const { return m_info.m_gravityFactor; }
    uint32_t getCollisionFilterInfo() const { return m_collidable.getCollisionFilterInfo(); }
    // Takes effect for new pairs; the world's updateCollisionFilterOnEntity re-filters old ones.
    void setCollisionFilterInfo(uint32_t info) { m_collidable.setCollisionFilterInfo(info); }
    const hkpShape* getShape() const { return m_shape; }
    hkAabb getAabb() const;
    bool isFixed() const { return m_info.m_motionType == hkpMotion::MOTION_FIXED; }

    btRigidBody* getBulletBody() const { return m_body.get(); }
    // Copies the library body's transform into the collidable's.
    void syncFromBullet();

private:
    void applyMotionType();
    hkpRigidBodyCinfo m_info;
    struct MotionState;
    std::unique_ptr<MotionState> m_motionState;
    std::unique_ptr<btRigidBody> m_body;
};

// A phantom reports what overlaps it and can be the target of queries against what overlaps it.
class hkpPhantom : public hkpWorldObject {
public:
    ~hkpPhantom() override;
    // The collidables whose bounds overlap the phantom's after the last world update.
    std::vector<const hkpCollidable*> getOverlappingCollidables() const;
    btGhostObject* getBulletObject() const { return m_ghost.get(); }
    hkAabb getAabb() const;

protected:
    hkpPhantom(const hkpShape* shape, uint32_t filterInfo);
    std::unique_ptr<btGhostObject> m_ghost;
};

class hkpAabbPhantom : public hkpPhantom {
public:
    hkpAabbPhantom(const hkAabb& aabb, uint32_t collisionFilterInfo);
    ~hkpAabbPhantom() override;
    void setAabb(const hkAabb& aabb);

private:
    hkpBoxShape* m_box;
};

class hkpSimpleShapePhantom : public hkpPhantom {
public:
    hkpSimpleShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo);
    void setTransform(const hkTransform& transform);
    void setPosition(const hkVector4& position);
};
