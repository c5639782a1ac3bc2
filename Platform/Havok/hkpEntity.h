// World objects: rigid bodies and phantoms. Each owns its collidable and the library object that
// stands for it; the user-data word carries the game's link back to its own object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpCollidable.h"
#include "Platform/Havok/hkpShape.h"

struct hkpWorldRayCastInput;
struct hkpWorldRayCastOutput;
struct hkpLinearCastInput;
class hkpRayHitCollector;
class hkpCdPointCollector;

class hkpWorld;
class hkpContactListener;
class hkpConstraintInstance;
class btRigidBody;
class btCollisionObject;
class btGhostObject;
class btVector3;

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

// How carefully the solver treats a collidable; the world object's quality is written directly.
namespace hkpCollidableQualityType {
enum Type : int8_t {
    HK_COLLIDABLE_QUALITY_INVALID = -1,
    HK_COLLIDABLE_QUALITY_FIXED = 0,
    HK_COLLIDABLE_QUALITY_KEYFRAMED = 1,
    HK_COLLIDABLE_QUALITY_DEBRIS = 2,
    HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI = 3,
    HK_COLLIDABLE_QUALITY_MOVING = 4,
    HK_COLLIDABLE_QUALITY_CRITICAL = 5,
    HK_COLLIDABLE_QUALITY_BULLET = 6,
    HK_COLLIDABLE_QUALITY_USER = 7,
    HK_COLLIDABLE_QUALITY_CHARACTER = 8,
    HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING = 9,
};
}  // namespace hkpCollidableQualityType

enum hkpEntityActivation : int32_t { HK_ENTITY_ACTIVATION_DO_NOT_ACTIVATE = 0, HK_ENTITY_ACTIVATION_DO_ACTIVATE = 1 };
enum hkpUpdateCollisionFilterOnEntityMode : int32_t {
    HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK = 0,
    HK_UPDATE_FILTER_ON_ENTITY_DISABLE_ENTITY_ENTITY_COLLISIONS_ONLY = 1,
};

// The kit's 16-bit real: the upper half of a single-precision float (sign, exponent and seven
// mantissa bits). Storing truncates; callers that want rounding scale first.
struct hkHalf {
    uint16_t m_value = 0;
    void setReal(float value);
    float getReal() const;
    static hkHalf fromReal(float value) {
        hkHalf h;
        h.setReal(value);
        return h;
    }
};

// The kit's packed 8-bit unsigned real for velocity limits: 0 is zero; otherwise five exponent
// bits e and three mantissa bits m give (1 + m/8) * 2^(e - 10). Storing picks the nearest code
// not above the value (so a limit never grows), saturating at the largest code.
struct hkUFloat8 {
    uint8_t m_value = 0;
    void setReal(float value);
    float getReal() const;
    static hkUFloat8 fromReal(float value) {
        hkUFloat8 u;
        u.setReal(value);
        return u;
    }
};

// A 3x3 matrix as three columns (w unused).
struct hkMatrix3 {
    hkVector4 m_col[3]{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    // Inverts in place; a determinant whose magnitude is at most epsilon fails and leaves it.
    hkResult invert(float epsilon);
    static hkMatrix3 diagonal(float x, float y, float z);
};

struct hkMassProperties {
    float m_volume = 0.0f;
    float m_mass = 0.0f;
    hkVector4 m_centerOfMass{};
    hkMatrix3 m_inertiaTensor;
};

namespace hkpInertiaTensorComputer {
// Mass properties of a solid of the shape's volume and the given mass (boxes, spheres and
// capsules exactly; other shapes by their bounding box).
hkResult computeShapeVolumeMassProperties(const hkpShape* shape, float mass, hkMassProperties& result);
}  // namespace hkpInertiaTensorComputer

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
    hkpCollidableQualityType::Type m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_INVALID;
    // How many shape keys per body a contact event carries for this body (0 or 1 here).
    int8_t m_numShapeKeysInContactPointProperties = 0;
    // Steps a lasting contact waits between its callbacks (0: every step).
    uint16_t m_contactPointCallbackDelay = 0xFFFF;
};

// An entity has contact listeners (fired during the world's step, before the solver, so a
// listener can disable a contact) and the constraints that join it to others.
class hkpEntity : public hkpWorldObject {
public:
    ~hkpEntity() override;
    // A listener is held once; removing one not held does nothing. Order of adding is kept.
    void addContactListener(hkpContactListener* listener);
    void removeContactListener(hkpContactListener* listener);
    const std::vector<hkpContactListener*>& getContactListeners() const { return m_contactListeners; }
    uint16_t getContactPointCallbackDelay() const { return m_contactPointCallbackDelay; }
    void setContactPointCallbackDelay(uint16_t delay) { m_contactPointCallbackDelay = delay; }
    int8_t getNumShapeKeysInContactPointProperties() const { return m_numShapeKeysInContactPointProperties; }
    void setNumShapeKeysInContactPointProperties(int8_t n) { m_numShapeKeysInContactPointProperties = n; }
    // Constraints in a world that hold this entity.
    const std::vector<hkpConstraintInstance*>& getConstraints() const { return m_constraints; }

protected:
    friend class hkpWorld;
    friend class hkpConstraintInstance;
    using hkpWorldObject::hkpWorldObject;
    std::vector<hkpContactListener*> m_contactListeners;
    std::vector<hkpConstraintInstance*> m_constraints;
    uint16_t m_contactPointCallbackDelay = 0xFFFF;
    int8_t m_numShapeKeysInContactPointProperties = 0;
};

class hkpRigidBody : public hkpEntity {
public:
    explicit hkpRigidBody(const hkpRigidBodyCinfo& info);
    ~hkpRigidBody() override;
    // A new body of the same set-up and state, outside any world (the shape is shared).
    hkpRigidBody* clone() const;
    // The body that owns a collidable, or null. Bodies are the only entities, so an entity's
    // collidable is a body's: no run-time type search on the paths every contact takes.
    static hkpRigidBody* ownerOf(const hkpCollidable* c) {
        return c != nullptr && c->getType() == hkpCollidable::BROAD_PHASE_ENTITY ? static_cast<hkpRigidBody*>(c->getOwner()) : nullptr;
    }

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
    void applyAngularImpulse(const hkVector4& impulse);
    // An impulse at a world point: linear and angular parts together.
    void applyPointImpulse(const hkVector4& impulse, const hkVector4& point);
    // Wakes the body (it takes part in the next step).
    void activate();
    // Puts a dynamic body to sleep with zero velocities (fixed and keyframed bodies are left as they
    // are); a contact with an awake body or any later setter wakes it again.
    void deactivate();
    bool isActive() const;

    hkpMotion::MotionType getMotionType() const { return m_info.m_motionType; }
    void setMotionType(hkpMotion::MotionType type);
    // The switch with activation and a re-filter of the body's pairs when it is in a world.
    void setMotionType(hkpMotion::MotionType type, hkpEntityActivation activation,
                       hkpUpdateCollisionFilterOnEntityMode filterMode);
    hkpCollidableQualityType::Type getQualityType() const { return static_cast<hkpCollidableQualityType::Type>(m_collidable.getQualityType()); }
    void setQualityType(hkpCollidableQualityType::Type type) { m_collidable.setQualityType(type); }
    float getMass() const { return m_info.m_mass; }
    // Zero for fixed and keyframed bodies.
    float getMassInv() const;
    void setMass(float mass);
    void setMassInv(float massInv);
    // Body-space inertia and its inverse (diagonal entries are what the library uses).
    void getInertiaLocal(hkMatrix3& inertia) const;
    void setInertiaLocal(const hkMatrix3& inertia);
    void setInertiaInvLocal(const hkMatrix3& inertiaInv);
    // Stored in the 16-bit form; a body in a world falls by the stored value from then on.
    void setGravityFactor(float factor);
    hkHalf getGravityFactorHalf() const { return m_gravityFactor; }
    float getMaxLinearVelocity() const { return m_maxLinearVelocity.getReal(); }
    void setMaxLinearVelocity(float v) { m_maxLinearVelocity.setReal(v); }
    float getMaxAngularVelocity() const { return m_maxAngularVelocity.getReal(); }
    void setMaxAngularVelocity(float v) { m_maxAngularVelocity.setReal(v); }
    float getAllowedPenetrationDepth() const { return m_collidable.getAllowedPenetrationDepth(); }
    void setAllowedPenetrationDepth(float depth) { m_collidable.setAllowedPenetrationDepth(depth); }
    float getLinearDamping() const { return m_info.m_linearDamping; }
    void setLinearDamping(float d);
    float getAngularDamping() const { return m_info.m_angularDamping; }
    void setAngularDamping(float d);
    float getFriction() const { return m_info.m_friction; }
    void setFriction(float f);
    float getRestitution() const { return m_info.m_restitution; }
    void setRestitution(float r);
    // The stored 16-bit form, read back.
    float getGravityFactor() const { return m_gravityFactor.getReal(); }
    uint32_t getCollisionFilterInfo() const { return m_collidable.getCollisionFilterInfo(); }
    // Takes effect for new pairs; the world's updateCollisionFilterOnEntity re-filters old ones.
    void setCollisionFilterInfo(uint32_t info) { m_collidable.setCollisionFilterInfo(info); }
    const hkpShape* getShape() const { return m_shape; }
    hkAabb getAabb() const;
    bool isFixed() const { return m_info.m_motionType == hkpMotion::MOTION_FIXED; }

    btRigidBody* getBulletBody() const { return m_body.get(); }
    // Copies the library body's transform into the collidable's.
    void syncFromBullet();
    // Starts fetching the shape's object and, with `libraryBody`, the library body's pose and
    // velocities (a hint; reads only this object).
    void prefetch(bool libraryBody) const;

private:
    void applyMotionType();
    btVector3 ToLocalInertia() const;
    hkpRigidBodyCinfo m_info;
    hkHalf m_gravityFactor;
    hkUFloat8 m_maxLinearVelocity;
    hkUFloat8 m_maxAngularVelocity;
    struct MotionState;
    std::unique_ptr<MotionState> m_motionState;
    std::unique_ptr<btRigidBody> m_body;
};

namespace hkpKeyFrameUtility {
// Sets the body's velocities so that one step of 1/invDeltaTime brings it to the pose: linear
// (target - position) * invDeltaTime, angular twice the vector part of target * conj(rotation)
// times invDeltaTime, the short way round. The body is woken.
void applyHardKeyFrame(const hkVector4& nextPosition, const hkQuaternion& nextOrientation, float invDeltaTime,
                       hkpRigidBody* body);
}  // namespace hkpKeyFrameUtility

// What a phantom tells its overlap listeners. A listener that sets m_collidableAccept to reject
// keeps the collidable out of the phantom's overlaps (and no removed callback follows for it).
enum hkpCollidableAccept : int32_t { HK_COLLIDABLE_ACCEPT = 0, HK_COLLIDABLE_REJECT = 1 };
class hkpPhantom;
struct hkpCollidableAddedEvent {
    const hkpPhantom* m_phantom = nullptr;
    const hkpCollidable* m_collidable = nullptr;
    mutable hkpCollidableAccept m_collidableAccept = HK_COLLIDABLE_ACCEPT;
};
struct hkpCollidableRemovedEvent {
    const hkpPhantom* m_phantom = nullptr;
    const hkpCollidable* m_collidable = nullptr;
    // False when the added callback had rejected it.
    bool m_collidableWasAdded = false;
};
class hkpPhantomOverlapListener {
public:
    virtual ~hkpPhantomOverlapListener() = default;
    virtual void collidableAddedCallback(const hkpCollidableAddedEvent& event) = 0;
    virtual void collidableRemovedCallback(const hkpCollidableRemovedEvent& event) = 0;
};

// A phantom reports what overlaps it and can be the target of queries against what overlaps it.
// Overlaps are the library's cached pairs of the phantom (bounds for the AABB phantom, shapes
// touching for the caching shape phantom); added and removed overlaps go to the overlap
// listeners in the order they were added, after each world update of the phantom.
class hkpPhantom : public hkpWorldObject {
public:
    ~hkpPhantom() override;
    // The collidables whose bounds overlap the phantom's after the last world update.
    std::vector<const hkpCollidable*> getOverlappingCollidables() const;
    btGhostObject* getBulletObject() const { return m_ghost.get(); }
    hkAabb getAabb() const;

    void addPhantomOverlapListener(hkpPhantomOverlapListener* listener);
    void removePhantomOverlapListener(hkpPhantomOverlapListener* listener);

    // Ray and linear casts and closest points against the overlapping collidables only (the
    // world's filter applies as in the world's queries).
    void castRay(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) const;
    void castRay(const hkpWorldRayCastInput& input, hkpRayHitCollector& collector) const;
    void linearCast(const hkpCollidable* collA, const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                    hkpCdPointCollector* startCollector = nullptr) const;
    // Points of this phantom's own shape against the overlapping collidables, within the
    // world's collision tolerance.
    void getClosestPoints(hkpCdPointCollector& collector) const;

    // Called by the world after it updated the phantom's pairs: compares them with the last
    // overlaps and calls the listeners.
    void updateOverlaps();

protected:
    hkpPhantom(const hkpShape* shape, uint32_t filterInfo);
    std::unique_ptr<btGhostObject> m_ghost;
    std::vector<hkpPhantomOverlapListener*> m_overlapListeners;
    // Overlaps the listeners accepted, and those they rejected (kept so each is told once).
    std::vector<const hkpCollidable*> m_accepted;
    std::vector<const hkpCollidable*> m_rejected;
    // A listener may move or remove the phantom while it is told: updates are counted so the one
    // that was interrupted stops and settles afresh, and the overlap being asked about is left out
    // of the updates run meanwhile.
    uint32_t m_overlapUpdates = 0;
    const hkpCollidable* m_asking = nullptr;
};

class hkpAabbPhantom : public hkpPhantom {
public:
    hkpAabbPhantom(const hkAabb& aabb, uint32_t collisionFilterInfo);
    ~hkpAabbPhantom() override;
    void setAabb(const hkAabb& aabb);

private:
    hkpBoxShape* m_box;
};

// Shape phantoms: the simple one finds its overlaps by bounds, the caching one keeps only the
// collidables its shape really touches.
class hkpShapePhantom : public hkpPhantom {
public:
    void setTransform(const hkTransform& transform);
    void setPosition(const hkVector4& position);
    void setPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation);
    // Takes a reference to the new shape (null: an empty one) and drops the old; the overlaps
    // are found again in the world.
    void setShape(const hkpShape* shape);

protected:
    hkpShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo);
};

class hkpSimpleShapePhantom : public hkpShapePhantom {
public:
    hkpSimpleShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo);
};

class hkpCachingShapePhantom : public hkpShapePhantom {
public:
    hkpCachingShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo);
};
