// Rigid bodies and phantoms over the library's bodies and ghost objects. Each library object's
// user pointer names the kit collidable, whose owner is the kit object.
#include "Platform/Havok/hkpEntity.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkpEntityDetail {
using hkBulletConversion::FromBt;
using hkBulletConversion::ToBt;
using hkBulletConversion::BulletShapeOf;
}  // namespace hkpEntityDetail

// The collidable is handed the address of m_transform, not a copy, so later writes to m_transform
// show through it at once. A null shape is accepted and simply takes no reference.
hkpWorldObject::hkpWorldObject(const hkpShape* shape, hkpCollidable::BroadPhaseType type)
    : m_collidable(shape, &m_transform), m_shape(shape) {
    // Runs in the base constructor, so the hooks are in place before a derived class creates its
    // own library object.
    hkMemorySystemInstallLibraryHooks();
    setOwnedByCount(true);
    m_collidable.setOwner(this, type);
    if (m_shape != nullptr) const_cast<hkpShape*>(m_shape)->addReference();
}

// The derived class's members are already gone by now. For a rigid body that includes the library
// body, so the shape reference is dropped only after nothing in this object uses the shape.
hkpWorldObject::~hkpWorldObject() {
    if (m_shape != nullptr) const_cast<hkpShape*>(m_shape)->removeReference();
}

struct hkpRigidBody::MotionState {};

// Builds the library body with zero mass at the starting pose, copies the settings over, then lets
// applyMotionType give it its real mass, inertia and flags. The new body belongs to no world until
// one attaches it.
hkpRigidBody::hkpRigidBody(const hkpRigidBodyCinfo& info) : hkpEntity(info.m_shape, hkpCollidable::BROAD_PHASE_ENTITY), m_info(info) {
    using namespace hkpEntityDetail;
    m_transform = hkTransform::fromQuaternion(info.m_rotation, info.m_position);
    btCollisionShape* shape = BulletShapeOf(info.m_shape);
    // No motion state is passed (nullptr), so the library keeps the pose in the body itself, where
    // syncFromBullet reads it after a step.
    btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, shape, btVector3(0, 0, 0));
    ci.m_startWorldTransform = ToBt(m_transform);
    m_body = std::make_unique<btRigidBody>(ci);
    m_body->setUserPointer(&m_collidable);
    // Keeps the library world from overwriting the body's gravity with its own, which would undo
    // the per-body factor that setGravityFactor applies.
    m_body->setFlags(m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m_collidable.setBulletObject(m_body.get());
    m_collidable.setCollisionFilterInfo(info.m_collisionFilterInfo);
    m_collidable.setAllowedPenetrationDepth(info.m_allowedPenetrationDepth);
    m_gravityFactor.setReal(info.m_gravityFactor);
    m_maxLinearVelocity.setReal(info.m_maxLinearVelocity);
    m_maxAngularVelocity.setReal(info.m_maxAngularVelocity);
    m_collidable.setQualityType(info.m_qualityType);
    m_numShapeKeysInContactPointProperties = info.m_numShapeKeysInContactPointProperties;
    m_contactPointCallbackDelay = info.m_contactPointCallbackDelay;
    m_body->setDamping(info.m_linearDamping, info.m_angularDamping);
    m_body->setFriction(info.m_friction);
    m_body->setRestitution(info.m_restitution);
    applyMotionType();
    m_body->setLinearVelocity(ToBt(info.m_linearVelocity));
    m_body->setAngularVelocity(ToBt(info.m_angularVelocity));
}

// Defaulted here rather than in the header because the unique_ptr members need btRigidBody and
// MotionState to be complete types when they are destroyed.
hkpRigidBody::~hkpRigidBody() = default;

// Turns m_info.m_motionType into library flags, mass, inertia and sleeping state. Fixed and
// keyframed bodies get zero mass, which the library treats as immovable; every other type gets a
// positive mass. Leaving the keyframed state needs forceActivationState, because plain
// setActivationState is ignored while DISABLE_DEACTIVATION is set.
void hkpRigidBody::applyMotionType() {
    using namespace hkpEntityDetail;
    const hkpMotion::MotionType type = m_info.m_motionType;
    // Both flags are cleared first, so a body that changes type does not keep the flag of its old
    // one.
    int flags = m_body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    btScalar mass = 0.0f;
    btVector3 inertia(0, 0, 0);
    if (type == hkpMotion::MOTION_FIXED) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (type == hkpMotion::MOTION_KEYFRAMED) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        // A mass of zero or less becomes 1 here, since zero would make the library treat a moving
        // body as static.
        mass = m_info.m_mass > 0.0f ? m_info.m_mass : 1.0f;
        inertia = ToBt(m_info.m_inertiaDiagonal);
        btCollisionShape* shape = m_body->getCollisionShape();
        // Inertia given in the set-up wins; only a zero diagonal is computed from the shape.
        // Shapes that are neither convex nor compound, such as triangle meshes, are left out and
        // fall to the next line, which uses the mass on each axis: mass 5 gives (5, 5, 5).
        if (inertia.isZero() && (shape->isConvex() || shape->isCompound())) shape->calculateLocalInertia(mass, inertia);
        if (inertia.isZero()) inertia.setValue(mass, mass, mass);
    }
    m_body->setCollisionFlags(flags);
    m_body->setMassProps(mass, inertia);
    m_body->updateInertiaTensor();
    // Keyframed bodies never sleep; a body that stops being keyframed may sleep again.
    if (type == hkpMotion::MOTION_KEYFRAMED) m_body->setActivationState(DISABLE_DEACTIVATION);
    else if (m_body->getActivationState() == DISABLE_DEACTIVATION) m_body->forceActivationState(ACTIVE_TAG);
    if (type == hkpMotion::MOTION_FIXED) {
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

// Starts from m_info and then overwrites the values whose current state lives elsewhere: in the
// packed members, the collidable, the transform or the library body. A new setting kept outside
// m_info has to be added here too. Listeners, constraints and the world are not carried over, and
// the caller receives a newly allocated object.
hkpRigidBody* hkpRigidBody::clone() const {
    hkpRigidBodyCinfo info = m_info;
    info.m_gravityFactor = m_gravityFactor.getReal();
    info.m_maxLinearVelocity = m_maxLinearVelocity.getReal();
    info.m_maxAngularVelocity = m_maxAngularVelocity.getReal();
    info.m_qualityType = getQualityType();
    info.m_allowedPenetrationDepth = m_collidable.getAllowedPenetrationDepth();
    info.m_numShapeKeysInContactPointProperties = m_numShapeKeysInContactPointProperties;
    info.m_contactPointCallbackDelay = m_contactPointCallbackDelay;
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

// Teleports the body: our transform and the library's change together, velocities stay as they
// were, and the body is woken so that it reacts at its new place.
void hkpRigidBody::setPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation) {
    m_transform = hkTransform::fromQuaternion(rotation, position);
    m_body->setWorldTransform(hkpEntityDetail::ToBt(m_transform));
    // The interpolation pose must jump as well. Left behind, it would make the library see the
    // teleport as movement, and for a kinematic body turn it into a velocity.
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

// Asking for the current type does nothing. Otherwise the body leaves the world under its old type
// and re-enters under the new one, because the library sorts bodies into static and moving when
// they are added.
void hkpRigidBody::setMotionType(hkpMotion::MotionType type) {
    if (type == m_info.m_motionType) return;
    // Kept in a local so that the same world is used for re-attaching, whatever detaching does to
    // m_world.
    hkpWorld* world = m_world;
    if (world != nullptr) world->detachObject(this);
    m_info.m_motionType = type;
    applyMotionType();
    if (world != nullptr) world->attachObject(this);
}

// The library sets both dampings in one call, so the other value is passed again from m_info.
// m_info is also what the getter and clone read, so the two copies must change together.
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

void hkpRigidBody::prefetch(bool libraryBody) const {
    if (m_shape != nullptr) __builtin_prefetch(m_shape);
    if (!libraryBody) return;
    const btRigidBody* body = m_body.get();
    // The getters return references, so only addresses are formed here and the library body itself
    // is not read.
    hkPrefetch(&body->getWorldTransform(), sizeof(btTransform));
    __builtin_prefetch(&body->getLinearVelocity());
    __builtin_prefetch(&body->getAngularVelocity());
}

// Besides copying the pose, holds both speeds to their limits, keeping direction. With a limit of
// 200, velocity (300, 400, 0) has length 500 and becomes (120, 160, 0). A limit of zero stops the
// body. Fixed bodies only get the pose.
void hkpRigidBody::syncFromBullet() {
    m_transform = hkpEntityDetail::FromBt(m_body->getWorldTransform());
    if (isFixed()) return;
    const btVector3 v = m_body->getLinearVelocity();
    const float maxV = m_maxLinearVelocity.getReal();
    if (v.length() > maxV) m_body->setLinearVelocity(v.length() > 0.0f ? v.normalized() * maxV : btVector3(0, 0, 0));
    const btVector3 w = m_body->getAngularVelocity();
    const float maxW = m_maxAngularVelocity.getReal();
    if (w.length() > maxW) m_body->setAngularVelocity(w.length() > 0.0f ? w.normalized() * maxW : btVector3(0, 0, 0));
}


// Dropping the low 16 bits rounds toward zero: 200 survives exactly, while 0.1 reads back as
// 0.099609375.
void hkHalf::setReal(float value) { m_value = static_cast<uint16_t>(std::bit_cast<uint32_t>(value) >> 16); }

float hkHalf::getReal() const { return std::bit_cast<float>(static_cast<uint32_t>(m_value) << 16); }

namespace hkpEntityDetail {
// The upper four bits are the exponent and the lower four the mantissa. Code 185 is 11 * 16 + 9,
// so it gives (1 + 9/16) * 2^7 = 200; the largest, 255, gives 3968. Values rise with the code,
// which the search in setReal depends on.
float UFloat8Value(uint32_t code) {
    if (code == 0) return 0.0f;
    return std::ldexp(1.0f + static_cast<float>(code & 15u) / 16.0f, static_cast<int>(code >> 4) - 4);
}
}  // namespace hkpEntityDetail

void hkUFloat8::setReal(float value) {
    using hkpEntityDetail::UFloat8Value;
    if (!(value > 0.0f)) {  // zero, negative and NaN
        m_value = 0;
        return;
    }
    // The largest code not above the value, then the nearer of it and the next one.
    uint32_t lo = 0, hi = 255;
    // Keeps the value of lo at or below the input. The midpoint rounds up, since otherwise lo =
    // mid would make no progress once hi is lo + 1. Inputs above the largest value, infinity
    // included, end at 255.
    while (lo < hi) {
        const uint32_t mid = (lo + hi + 1) / 2;
        if (UFloat8Value(mid) <= value) lo = mid;
        else hi = mid - 1;
    }
    // A tie stays with the lower code. Between 200 and 208, an input of 204 is stored as 200 and
    // 205 as 208.
    if (lo < 255 && UFloat8Value(lo + 1) - value < value - UFloat8Value(lo)) ++lo;
    m_value = static_cast<uint8_t>(lo);
}

float hkUFloat8::getReal() const { return hkpEntityDetail::UFloat8Value(m_value); }

hkMatrix3 hkMatrix3::diagonal(float x, float y, float z) {
    hkMatrix3 m;
    m.m_col[0] = {x, 0.0f, 0.0f, 0.0f};
    m.m_col[1] = {0.0f, y, 0.0f, 0.0f};
    m.m_col[2] = {0.0f, 0.0f, z, 0.0f};
    return m;
}

hkResult hkMatrix3::invert(float epsilon) {
    // Columns a, b, c: the inverse's rows are (b x c, c x a, a x b) / det.
    const hkVector4& a = m_col[0];
    const hkVector4& b = m_col[1];
    const hkVector4& c = m_col[2];
    const hkVector4 r0{b.y * c.z - b.z * c.y, b.z * c.x - b.x * c.z, b.x * c.y - b.y * c.x, 0.0f};
    const hkVector4 r1{c.y * a.z - c.z * a.y, c.z * a.x - c.x * a.z, c.x * a.y - c.y * a.x, 0.0f};
    const hkVector4 r2{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
    const float det = a.x * r0.x + a.y * r0.y + a.z * r0.z;
    // Written as a negated comparison so that a NaN determinant fails too.
    if (!(std::fabs(det) > epsilon)) return HK_FAILURE;
    const float inv = 1.0f / det;
    // a, b and c refer to m_col, so these writes change them; everything needed from them was
    // computed above. The rows r0 to r2 are laid out across the columns. For diagonal (2, 4, 5),
    // det is 40 and r0.x is 20, giving 0.5.
    m_col[0] = {r0.x * inv, r1.x * inv, r2.x * inv, 0.0f};
    m_col[1] = {r0.y * inv, r1.y * inv, r2.y * inv, 0.0f};
    m_col[2] = {r0.z * inv, r1.z * inv, r2.z * inv, 0.0f};
    return HK_SUCCESS;
}

// The result is reset first, so on failure it holds the mass, zero volume and the default tensor.
hkResult hkpInertiaTensorComputer::computeShapeVolumeMassProperties(const hkpShape* shape, float mass, hkMassProperties& result) {
    result = hkMassProperties();
    result.m_mass = mass;
    if (shape == nullptr) return HK_FAILURE;
    if (shape->getType() == hkcdShapeType::SPHERE) {
        const float r = static_cast<const hkpConvexShape*>(shape)->getRadius();
        const float i = 0.4f * mass * r * r;
        result.m_volume = 4.0f / 3.0f * 3.14159265f * r * r * r;
        result.m_inertiaTensor = hkMatrix3::diagonal(i, i, i);
        return HK_SUCCESS;
    }
    // Boxes by their half extents, every other shape by the box of its bounds.
    hkVector4 h{};
    if (shape->getType() == hkcdShapeType::BOX) {
        h = static_cast<const hkpBoxShape*>(shape)->getHalfExtents();
    } else {
        btCollisionShape* bt = shape->getBulletShape();
        if (bt == nullptr) return HK_FAILURE;
        btVector3 mn, mx;
        btTransform identity;
        identity.setIdentity();
        bt->getAabb(identity, mn, mx);
        h = {(mx.x() - mn.x()) * 0.5f, (mx.y() - mn.y()) * 0.5f, (mx.z() - mn.z()) * 0.5f, 0.0f};
        // The tensor below is taken about this centre, not about the shape's origin, which matters
        // for shapes whose bounds are off-centre.
        result.m_centerOfMass = {(mx.x() + mn.x()) * 0.5f, (mx.y() + mn.y()) * 0.5f, (mx.z() + mn.z()) * 0.5f, 0.0f};
    }
    result.m_volume = 8.0f * h.x * h.y * h.z;
    // A solid box has m/12 times the squared full sides, which is m/3 times the squared half
    // extents. Mass 3 with half extents (1, 2, 3) gives the diagonal (13, 10, 5).
    const float k = mass / 3.0f;
    result.m_inertiaTensor = hkMatrix3::diagonal(k * (h.y * h.y + h.z * h.z), k * (h.x * h.x + h.z * h.z), k * (h.x * h.x + h.y * h.y));
    return HK_SUCCESS;
}

hkpEntity::~hkpEntity() = default;

// The list holds plain pointers and does not own them, so a listener must be removed before it is
// destroyed.
void hkpEntity::addContactListener(hkpContactListener* listener) {
    if (listener != nullptr && std::find(m_contactListeners.begin(), m_contactListeners.end(), listener) == m_contactListeners.end())
        m_contactListeners.push_back(listener);
}

void hkpEntity::removeContactListener(hkpContactListener* listener) {
    m_contactListeners.erase(std::remove(m_contactListeners.begin(), m_contactListeners.end(), listener), m_contactListeners.end());
}

void hkpRigidBody::applyAngularImpulse(const hkVector4& impulse) {
    if (isFixed()) return;
    m_body->applyTorqueImpulse(hkpEntityDetail::ToBt(impulse));
    m_body->activate(true);
}

void hkpRigidBody::applyPointImpulse(const hkVector4& impulse, const hkVector4& point) {
    if (isFixed()) return;
    // The library wants the offset from the centre of mass, not a world point. An impulse of (0,
    // 10, 0) applied 2 units along +x from the centre adds an angular impulse of (0, 0, 20).
    m_body->applyImpulse(hkpEntityDetail::ToBt(impulse), hkpEntityDetail::ToBt(point) - m_body->getCenterOfMassPosition());
    m_body->activate(true);
}

void hkpRigidBody::activate() { m_body->activate(true); }

// Velocities are cleared before sleeping, so a body woken later starts from rest instead of
// resuming its old motion.
void hkpRigidBody::deactivate() {
    if (m_info.m_motionType != hkpMotion::MOTION_DYNAMIC) return;
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->setDeactivationTime(0);
    m_body->setActivationState(ISLAND_SLEEPING);
}

bool hkpRigidBody::isActive() const { return m_body->isActive(); }

void hkpRigidBody::setMotionType(hkpMotion::MotionType type, hkpEntityActivation activation,
                                 hkpUpdateCollisionFilterOnEntityMode filterMode) {
    (void)filterMode;  // the world re-filters every pair of a re-attached body
    setMotionType(type);
    // Activation is applied even when the type did not change and the call above returned early.
    if (activation == HK_ENTITY_ACTIVATION_DO_ACTIVATE && !isFixed()) m_body->activate(true);
}

float hkpRigidBody::getMassInv() const { return m_body->getInvMass(); }

// The mass is stored even for an immovable body, so it takes effect if the body later becomes
// dynamic. On a moving body the inertia is passed back unchanged; it does not scale with the new
// mass.
void hkpRigidBody::setMass(float mass) {
    m_info.m_mass = mass;
    if (m_body->getInvMass() == 0.0f) return;
    m_body->setMassProps(mass, ToLocalInertia());
}

void hkpRigidBody::setMassInv(float massInv) {
    // Zero and negative inverses are ignored, so this cannot make a body immovable. An inverse of
    // 4 sets a mass of 0.25.
    if (massInv > 0.0f) setMass(1.0f / massInv);
}

void hkpRigidBody::getInertiaLocal(hkMatrix3& inertia) const {
    const btVector3 inv = m_body->getInvInertiaDiagLocal();
    // An inverse of zero means the axis cannot be turned. It is reported as 0 rather than
    // infinity, and setMassProps maps 0 back to a zero inverse, so the value survives the round
    // trip in setMass.
    auto one = [](btScalar v) { return v != 0.0f ? 1.0f / v : 0.0f; };
    inertia = hkMatrix3::diagonal(one(inv.x()), one(inv.y()), one(inv.z()));
}

void hkpRigidBody::setInertiaLocal(const hkMatrix3& inertia) {
    // Only the diagonal is kept. It is stored before the mass check so that applyMotionType can
    // use it when an immovable body becomes dynamic.
    m_info.m_inertiaDiagonal = {inertia.m_col[0].x, inertia.m_col[1].y, inertia.m_col[2].z, 0.0f};
    if (m_body->getInvMass() == 0.0f) return;
    m_body->setMassProps(m_info.m_mass, hkpEntityDetail::ToBt(m_info.m_inertiaDiagonal));
    m_body->updateInertiaTensor();
}

void hkpRigidBody::setInertiaInvLocal(const hkMatrix3& inertiaInv) {
    if (m_body->getInvMass() == 0.0f) return;
    m_body->setInvInertiaDiagLocal(btVector3(inertiaInv.m_col[0].x, inertiaInv.m_col[1].y, inertiaInv.m_col[2].z));
    m_body->updateInertiaTensor();
}

btVector3 hkpRigidBody::ToLocalInertia() const {
    hkMatrix3 m;
    getInertiaLocal(m);
    return btVector3(m.m_col[0].x, m.m_col[1].y, m.m_col[2].z);
}

void hkpKeyFrameUtility::applyHardKeyFrame(const hkVector4& nextPosition, const hkQuaternion& nextOrientation, float invDeltaTime,
                                           hkpRigidBody* body) {
    if (body == nullptr) return;
    const hkVector4 p = body->getPosition();
    const hkVector4 r = body->getRotation().m_vec;
    const hkVector4 q = nextOrientation.m_vec;
    // Vector part of q * conj(r).
    hkVector4 e{r.w * q.x - q.w * r.x + (r.y * q.z - r.z * q.y), r.w * q.y - q.w * r.y + (r.z * q.x - r.x * q.z),
                r.w * q.z - q.w * r.z + (r.x * q.y - r.y * q.x), 0.0f};
    // The vector part has length sin(angle/2), so doubling it approximates the angle for small
    // turns. A turn of 0.1 rad at 60 steps per second gives about 5.998 rad/s instead of 6; larger
    // turns fall further short.
    float s = 2.0f * invDeltaTime;
    // q and -q are the same rotation. A negative dot product means the pair describes the long way
    // round, so the sign is flipped.
    if (q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w < 0.0f) s = -s;
    body->activate();
    body->setLinearVelocity({(nextPosition.x - p.x) * invDeltaTime, (nextPosition.y - p.y) * invDeltaTime,
                             (nextPosition.z - p.z) * invDeltaTime, 0.0f});
    body->setAngularVelocity({e.x * s, e.y * s, e.z * s, 0.0f});
}

void hkpRigidBody::setGravityFactor(float factor) {
    m_gravityFactor.setReal(factor);
    if (m_world != nullptr && !isFixed())
        m_body->setGravity(hkpEntityDetail::ToBt(m_world->getGravity()) * m_gravityFactor.getReal());
}
