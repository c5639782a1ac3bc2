// Rigid bodies and phantoms over the library's bodies and ghost objects. Each library object's
// user pointer names the kit collidable, whose owner is the kit object.
#include "Platform/Havok/hkpEntity.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkpEntityDetail {
using hkBulletConversion::FromBt;
using hkBulletConversion::ToBt;
// Static storage, not the library's allocator: a heap block would come from the memory system
// running at first use and die with it, while the shape serves every later system too.
btEmptyShape& EmptyShape() {
    static btEmptyShape shape;
    return shape;
}
btCollisionShape* BulletShapeOf(const hkpShape* shape) {
    btCollisionShape* s = shape != nullptr ? shape->getBulletShape() : nullptr;
    return s != nullptr ? s : &EmptyShape();
}
}  // namespace hkpEntityDetail

hkpWorldObject::hkpWorldObject(const hkpShape* shape, hkpCollidable::BroadPhaseType type)
    : m_collidable(shape, &m_transform), m_shape(shape) {
    hkMemorySystemInstallLibraryHooks();
    setOwnedByCount(true);
    m_collidable.setOwner(this, type);
    if (m_shape != nullptr) const_cast<hkpShape*>(m_shape)->addReference();
}

hkpWorldObject::~hkpWorldObject() {
    if (m_shape != nullptr) const_cast<hkpShape*>(m_shape)->removeReference();
}

struct hkpRigidBody::MotionState {};

hkpRigidBody::hkpRigidBody(const hkpRigidBodyCinfo& info) : hkpEntity(info.m_shape, hkpCollidable::BROAD_PHASE_ENTITY), m_info(info) {
    using namespace hkpEntityDetail;
    m_transform = hkTransform::fromQuaternion(info.m_rotation, info.m_position);
    btCollisionShape* shape = BulletShapeOf(info.m_shape);
    btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, shape, btVector3(0, 0, 0));
    ci.m_startWorldTransform = ToBt(m_transform);
    m_body = std::make_unique<btRigidBody>(ci);
    m_body->setUserPointer(&m_collidable);
    m_body->setFlags(m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m_collidable.setBulletObject(m_body.get());
    m_collidable.setCollisionFilterInfo(info.m_collisionFilterInfo);
    m_collidable.setAllowedPenetrationDepth(info.m_allowedPenetrationDepth);
    m_body->setDamping(info.m_linearDamping, info.m_angularDamping);
    m_body->setFriction(info.m_friction);
    m_body->setRestitution(info.m_restitution);
    applyMotionType();
    m_body->setLinearVelocity(ToBt(info.m_linearVelocity));
    m_body->setAngularVelocity(ToBt(info.m_angularVelocity));
}

hkpRigidBody::~hkpRigidBody() = default;

void hkpRigidBody::applyMotionType() {
    using namespace hkpEntityDetail;
    const hkpMotion::MotionType type = m_info.m_motionType;
    int flags = m_body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    btScalar mass = 0.0f;
    btVector3 inertia(0, 0, 0);
    if (type == hkpMotion::MOTION_FIXED) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (type == hkpMotion::MOTION_KEYFRAMED) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        mass = m_info.m_mass > 0.0f ? m_info.m_mass : 1.0f;
        inertia = ToBt(m_info.m_inertiaDiagonal);
        btCollisionShape* shape = m_body->getCollisionShape();
        if (inertia.isZero() && (shape->isConvex() || shape->isCompound())) shape->calculateLocalInertia(mass, inertia);
        if (inertia.isZero()) inertia.setValue(mass, mass, mass);
    }
    m_body->setCollisionFlags(flags);
    m_body->setMassProps(mass, inertia);
    m_body->updateInertiaTensor();
    if (type == hkpMotion::MOTION_KEYFRAMED) m_body->setActivationState(DISABLE_DEACTIVATION);
    if (type == hkpMotion::MOTION_FIXED) {
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

hkpRigidBody* hkpRigidBody::clone() const {
    hkpRigidBodyCinfo info = m_info;
    info.m_position = m_transform.m_translation;
    info.m_rotation = m_transform.getRotationQuaternion();
    info.m_linearVelocity = getLinearVelocity();
    info.m_angularVelocity = getAngularVelocity();
    info.m_collisionFilterInfo = m_collidable.getCollisionFilterInfo();
    hkpRigidBody* copy = new hkpRigidBody(info);
    copy->setUserData(getUserData());
    return copy;
}

hkQuaternion hkpRigidBody::getRotation() const { return m_transform.getRotationQuaternion(); }

void hkpRigidBody::setPosition(const hkVector4& position) { setPositionAndRotation(position, getRotation()); }

void hkpRigidBody::setRotation(const hkQuaternion& rotation) { setPositionAndRotation(m_transform.m_translation, rotation); }

void hkpRigidBody::setPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation) {
    m_transform = hkTransform::fromQuaternion(rotation, position);
    m_body->setWorldTransform(hkpEntityDetail::ToBt(m_transform));
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    m_body->activate(true);
    if (m_world != nullptr) m_world->refreshObject(m_body.get());
}

hkVector4 hkpRigidBody::getLinearVelocity() const { return hkpEntityDetail::FromBt(m_body->getLinearVelocity()); }

void hkpRigidBody::setLinearVelocity(const hkVector4& velocity) {
    if (isFixed()) return;
    m_body->setLinearVelocity(hkpEntityDetail::ToBt(velocity));
    m_body->activate(true);
}

hkVector4 hkpRigidBody::getAngularVelocity() const { return hkpEntityDetail::FromBt(m_body->getAngularVelocity()); }

void hkpRigidBody::setAngularVelocity(const hkVector4& velocity) {
    if (isFixed()) return;
    m_body->setAngularVelocity(hkpEntityDetail::ToBt(velocity));
    m_body->activate(true);
}

void hkpRigidBody::applyLinearImpulse(const hkVector4& impulse) {
    if (isFixed()) return;
    m_body->applyCentralImpulse(hkpEntityDetail::ToBt(impulse));
    m_body->activate(true);
}

void hkpRigidBody::setMotionType(hkpMotion::MotionType type) {
    if (type == m_info.m_motionType) return;
    hkpWorld* world = m_world;
    if (world != nullptr) world->detachObject(this);
    m_info.m_motionType = type;
    applyMotionType();
    if (world != nullptr) world->attachObject(this);
}

void hkpRigidBody::setLinearDamping(float d) {
    m_info.m_linearDamping = d;
    m_body->setDamping(m_info.m_linearDamping, m_info.m_angularDamping);
}

void hkpRigidBody::setAngularDamping(float d) {
    m_info.m_angularDamping = d;
    m_body->setDamping(m_info.m_linearDamping, m_info.m_angularDamping);
}

void hkpRigidBody::setFriction(float f) {
    m_info.m_friction = f;
    m_body->setFriction(f);
}

void hkpRigidBody::setRestitution(float r) {
    m_info.m_restitution = r;
    m_body->setRestitution(r);
}

hkAabb hkpRigidBody::getAabb() const {
    btVector3 mn, mx;
    m_body->getCollisionShape()->getAabb(m_body->getWorldTransform(), mn, mx);
    return {hkpEntityDetail::FromBt(mn), hkpEntityDetail::FromBt(mx)};
}

void hkpRigidBody::syncFromBullet() {
    m_transform = hkpEntityDetail::FromBt(m_body->getWorldTransform());
    if (isFixed()) return;
    const btVector3 v = m_body->getLinearVelocity();
    if (v.length() > m_info.m_maxLinearVelocity) m_body->setLinearVelocity(v.normalized() * m_info.m_maxLinearVelocity);
    const btVector3 w = m_body->getAngularVelocity();
    if (w.length() > m_info.m_maxAngularVelocity) m_body->setAngularVelocity(w.normalized() * m_info.m_maxAngularVelocity);
}

hkpPhantom::hkpPhantom(const hkpShape* shape, uint32_t filterInfo) : hkpWorldObject(shape, hkpCollidable::BROAD_PHASE_PHANTOM) {
    m_ghost = std::make_unique<btGhostObject>();
    m_ghost->setCollisionShape(hkpEntityDetail::BulletShapeOf(shape));
    m_ghost->setCollisionFlags(m_ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    m_ghost->setUserPointer(&m_collidable);
    m_collidable.setBulletObject(m_ghost.get());
    m_collidable.setCollisionFilterInfo(filterInfo);
}

hkpPhantom::~hkpPhantom() = default;

std::vector<const hkpCollidable*> hkpPhantom::getOverlappingCollidables() const {
    std::vector<const hkpCollidable*> result;
    for (int i = 0; i < m_ghost->getNumOverlappingObjects(); ++i) {
        const hkpCollidable* c = static_cast<const hkpCollidable*>(m_ghost->getOverlappingObject(i)->getUserPointer());
        if (c != nullptr) result.push_back(c);
    }
    return result;
}

hkAabb hkpPhantom::getAabb() const {
    btVector3 mn, mx;
    m_ghost->getCollisionShape()->getAabb(m_ghost->getWorldTransform(), mn, mx);
    return {hkpEntityDetail::FromBt(mn), hkpEntityDetail::FromBt(mx)};
}

namespace hkpEntityDetail {
hkpBoxShape* AabbBox(const hkAabb& aabb) {
    return new hkpBoxShape({(aabb.m_max.x - aabb.m_min.x) * 0.5f, (aabb.m_max.y - aabb.m_min.y) * 0.5f,
                            (aabb.m_max.z - aabb.m_min.z) * 0.5f, 0.0f},
                           0.0f);
}
hkVector4 AabbCentre(const hkAabb& aabb) {
    return {(aabb.m_max.x + aabb.m_min.x) * 0.5f, (aabb.m_max.y + aabb.m_min.y) * 0.5f, (aabb.m_max.z + aabb.m_min.z) * 0.5f, 0.0f};
}
}  // namespace hkpEntityDetail

hkpAabbPhantom::hkpAabbPhantom(const hkAabb& aabb, uint32_t collisionFilterInfo)
    : hkpPhantom(hkpEntityDetail::AabbBox(aabb), collisionFilterInfo) {
    m_box = static_cast<hkpBoxShape*>(const_cast<hkpShape*>(m_shape));
    m_box->removeReference();  // the phantom holds the only reference now
    m_transform.m_translation = hkpEntityDetail::AabbCentre(aabb);
    m_ghost->setWorldTransform(hkpEntityDetail::ToBt(m_transform));
}

hkpAabbPhantom::~hkpAabbPhantom() = default;

void hkpAabbPhantom::setAabb(const hkAabb& aabb) {
    hkpWorld* world = m_world;
    if (world != nullptr) world->detachObject(this);
    hkpBoxShape* box = hkpEntityDetail::AabbBox(aabb);
    const_cast<hkpShape*>(m_shape)->removeReference();
    m_shape = box;
    m_box = box;
    m_collidable.setShape(box);
    m_ghost->setCollisionShape(box->getBulletShape());
    m_transform.m_translation = hkpEntityDetail::AabbCentre(aabb);
    m_ghost->setWorldTransform(hkpEntityDetail::ToBt(m_transform));
    if (world != nullptr) world->attachObject(this);
}

hkpSimpleShapePhantom::hkpSimpleShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t collisionFilterInfo)
    : hkpPhantom(shape, collisionFilterInfo) {
    setTransform(transform);
}

void hkpSimpleShapePhantom::setTransform(const hkTransform& transform) {
    m_transform = transform;
    m_ghost->setWorldTransform(hkpEntityDetail::ToBt(m_transform));
    if (m_world != nullptr) m_world->refreshObject(m_ghost.get());
}

void hkpSimpleShapePhantom::setPosition(const hkVector4& position) {
    hkTransform t = m_transform;
    t.m_translation = position;
    setTransform(t);
}
