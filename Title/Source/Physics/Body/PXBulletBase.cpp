/*
 * Moves bullet volumes through the Havok world as keyframed bodies and turns their contacts into
 * enter, stay and leave events. Create makes the bodies and AddBodyToWorld inserts them; for each
 * step SetTargetPose gives the goal, BeginStep sets velocities towards it, the collision callbacks
 * fill one record per touched body, and EndStep reports and ages the records. The base class keeps
 * the records and the step's displacement, while the derived class owns up to two bodies that
 * share one pose. Each record holds a reference on the touched body until the record goes.
 */
#include "Title/Source/Physics/Body/PXBulletBase.h"

#include <cstdint>
#include <limits>

#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXBulletBaseDetail {
hkVector4 ToKit(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
hkVector4 ToKit3(const zk_float32 (&p)[3]) { return {p[0], p[1], p[2], 0.0f}; }
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
Vector4 NaNPosition() {
    const zk_float32 n = std::numeric_limits<zk_float32>::quiet_NaN();
    return {n, n, n, n};
}
constexpr zk_float32 kThinRadius = 0.01f;
constexpr zk_float32 kCylinderConvexRadius = 0.05f;
// Havok holds the body to this speed: in a step of 0.02 seconds it covers at most 20 units,
// however far the target is.
constexpr zk_float32 kMaxLinearVelocity = 1000.0f;
}  // namespace PXBulletBaseDetail

// The caller owns the new shape's reference. For kind 2 the radius field is the first half extent
// and the first two values of pointA are the others: radius 2 with 3 and 4 gives a box of 4 by 6
// by 8.
hkpShape* PXShapeDesc::CreateShape() const {
    using PXBulletBaseDetail::ToKit3;
    switch (kind) {
        case 0:
            return new hkpSphereShape(radius);
        case 1:
            return new hkpCapsuleShape(ToKit3(pointA), ToKit3(pointB), radius);
        case 2:
            return new hkpBoxShape({radius, pointA[0], pointA[1], 0.0f});
        case 3:
            return new hkpCylinderShape(ToKit3(pointA), ToKit3(pointB), radius, PXBulletBaseDetail::kCylinderConvexRadius);
        default:
            return nullptr;
    }
}

PXBulletBase::PXBulletBase(ZKKR::ZKAllocator* allocator) : m_contacts(allocator) {}

PXBulletBase::~PXBulletBase() { ReleaseContacts(); }

// The base destructor calls this again after the derived one; the emptied list makes the second
// call do nothing.
void PXBulletBase::ReleaseContacts() {
    for (PXBulletContact& c : m_contacts)
        if (c.body != nullptr) c.body->removeReference();
    m_contacts.clear();
}

bool PXBulletBase::Setup(const PXBulletSetup& setup) {
    SetCategoryBits(setup.categoryBits);
    m_setup = setup;
    return true;
}

void PXBulletBase::BeginStep(zk_float32 dt) {
    (void)dt;
    m_stepStartPosition = m_previousPosition;
    // Measured from goal to goal: a previous x of 10 and a target x of 13 give 3. Every event of
    // the step carries this value.
    m_stepDisplacement = PXBulletBaseDetail::Sub(m_targetPosition, m_previousPosition);
}

// The qualified call stays with the base version even on a derived object, so the previous pose is
// not moved to the target here. It still ages the records, so each call counts as a step for them.
void PXBulletBase::CollectEvents(zk_float32 frameTime, PXBulletHitEventList* events) { PXBulletBase::EndStep(frameTime, events); }

// A body without a link or owner is accepted and tracked, though EndStep reports nothing for a
// body without a link. Otherwise one shared category bit is enough: 6 and 4 match, 6 and 1 do not.
bool PXBulletBase::Accepts(const hkpRigidBody* body) const {
    if (body == nullptr) return false;
    const PXEntityLink* link = PXEntityLink::OfObject(body);
    if (link == nullptr || link->owner == nullptr) return true;
    return (link->owner->GetCategoryBits() & GetCategoryBits()) != 0;
}

// The touch count applies only to a new record; an existing one is returned unchanged. The
// reference is added after the push succeeds, so a full list leaves nothing to undo. The pointer
// holds only until the list changes.
PXBulletContact* PXBulletBase::FindOrAddContact(hkpRigidBody* body, zk_int16 touchCount) {
    for (PXBulletContact& c : m_contacts)
        if (c.body == body) return &c;
    PXBulletContact c{};
    c.position = PXBulletBaseDetail::NaNPosition();
    c.firstPosition = c.position;
    c.normal = {0.0f, 0.0f, 0.0f, 0.0f};
    c.body = body;
    c.touchCount = touchCount;
    c.shapeKey = -1;
    if (!m_contacts.TryPushBack(c)) return nullptr;  // no room: the contact is not tracked
    body->addReference();
    return &m_contacts.back();
}

void PXBulletBase::OnCollisionAdded(hkpRigidBody* body) {
    if (!Accepts(body)) return;
    // Must be asked before the lookup below, which would create the record. A new record starts at
    // 1 and a known one goes up by one, so when both bodies of this bullet touch the same body the
    // count is 2 and two removals are needed to end the contact.
    const bool known = [&] {
        for (const PXBulletContact& c : m_contacts)
            if (c.body == body) return true;
        return false;
    }();
    PXBulletContact* c = FindOrAddContact(body, 1);
    if (c == nullptr) return;
    if (known) ++c->touchCount;
    c->countdown = 0;
}

void PXBulletBase::OnContactPoint(hkpRigidBody* body, const zk_int32* shapeKey, const Vector4* position, const Vector4* normal) {
    if (!Accepts(body)) return;
    // A point alone is no lasting touch, so a new record starts at 0. If no collision is added
    // before EndStep, the record is reported and dropped in that same call.
    PXBulletContact* c = FindOrAddContact(body, 0);
    if (c == nullptr) return;
    if (position != nullptr) {
        if (!c->positionKnown) c->firstPosition = *position;
        c->position = *position;
        c->positionKnown = true;
    }
    if (normal != nullptr) {
        c->normal = *normal;
        c->normalKnown = true;
    }
    if (shapeKey != nullptr) c->shapeKey = *shapeKey;
    c->countdown = 0;
}

void PXBulletBase::OnCollisionRemoved(hkpRigidBody* body) {
    for (PXBulletContact& c : m_contacts) {
        if (c.body != body) continue;
        --c.touchCount;
        // The record stays for the next EndStep, which still needs it to report the leave.
        c.countdown = 0;
        return;
    }
}

// A null event list still ages and drops records but leaves them unentered, so a contact that
// lasts is reported as entered at a later call that has a list.
void PXBulletBase::EndStep(zk_float32 frameTime, PXBulletHitEventList* events) {
    (void)frameTime;
    auto makeEvent = [&](const PXBulletContact& c, PXEntityLink* otherLink, zk_int32 kind) {
        PXBulletHitEvent e;
        e.kind = kind;
        e.position = PXBulletBaseDetail::NaNPosition();
        if (c.positionKnown) {
            e.position = c.position;
            e.flags |= PXBulletHitEvent::kHasPosition;
        }
        if (c.normalKnown) {
            e.normal = c.normal;
            e.flags |= PXBulletHitEvent::kHasNormal;
        }
        e.displacement = m_stepDisplacement;
        e.flags |= PXBulletHitEvent::kHasDisplacement;
        e.link = GetLink();
        e.otherLink = otherLink;
        e.otherCollidable = c.body != nullptr ? c.body->getCollidable() : nullptr;
        e.shapeKey = c.shapeKey;
        events->push_back(e);
    };
    zk_size_t i = 0;
    while (i < m_contacts.size()) {
        PXBulletContact& c = m_contacts[i];
        PXEntityLink* otherLink = PXEntityLink::OfObject(c.body);
        // A touch known only from the added callback has no position yet, so its enter event waits
        // until a contact point arrives.
        if (events != nullptr && otherLink != nullptr && c.positionKnown) {
            if (!c.entered) {
                c.entered = true;
                makeEvent(c, otherLink, PXBulletHitEvent::kEnter);
            } else if (m_setup.reportStay != 0) {
                makeEvent(c, otherLink, PXBulletHitEvent::kStay);
            }
        }
        ++c.age;
        // With no touches left the countdown goes from 0 to -1 and the record ends in this call. A
        // body touched and left within one step therefore gives both enter and leave here,
        // provided a point was seen.
        if (c.touchCount == 0) --c.countdown;
        if (c.countdown < 0) {
            // Only contacts that were reported as entered are reported as left. The event reads
            // the collidable from the body, so it must be made before the reference is dropped.
            if (events != nullptr && otherLink != nullptr && c.entered) makeEvent(c, otherLink, PXBulletHitEvent::kLeave);
            if (c.body != nullptr) c.body->removeReference();
            // The next record moves into index i, so i is not advanced, and c must not be used
            // after this.
            m_contacts.erase(m_contacts.begin() + i);
            continue;
        }
        ++i;
    }
}

// ---- PXBulletRigidBody ----

PXBulletRigidBody::PXBulletRigidBody(ZKKR::ZKAllocator* allocator) : PXBulletBase(allocator) {
    m_link.kind = PXEntityLink::kBulletRigidBody;
    m_link.owner = this;
}

PXBulletRigidBody::~PXBulletRigidBody() {
    SetUserData(nullptr);
    // The bodies go first, which detaches the listener, so no callback can add a record after the
    // contacts are released.
    ReleaseBodies();
    ReleaseContacts();
}

// User data and listener are cleared before the body leaves the world, because others may still
// hold references to it and both point into this object.
void PXBulletRigidBody::ReleaseBodies() {
    for (hkpRigidBody** slot : {&m_mainBody, &m_secondBody}) {
        hkpRigidBody* body = *slot;
        if (body == nullptr) continue;
        body->setUserData(0);
        body->removeContactListener(this);
        // A body still in a world would stay there with nobody to take it out.
        if (hkpWorld* kit = body->getWorld()) {
            kit->lock();
            kit->removeEntity(body);
            kit->unlock();
        }
        body->removeReference();
        *slot = nullptr;
    }
}

// The body is keyframed, so it moves by the velocities BeginStep gives it and not by forces or
// gravity. Both bodies carry the address of the same m_link as user data, and the caller owns the
// returned reference.
hkpRigidBody* PXBulletRigidBody::MakeBody(const PXShapeDesc& shape, zk_uint32 filterInfo, const PXBulletSetup& setup) {
    hkpShape* kitShape = shape.CreateShape();
    if (kitShape == nullptr) return nullptr;  // no shape, no body
    hkpRigidBodyCinfo info;
    info.m_collisionFilterInfo = filterInfo;
    info.m_shape = kitShape;
    info.m_position = PXBulletBaseDetail::ToKit(setup.position);
    info.m_rotation.m_vec = PXBulletBaseDetail::ToKit(setup.rotation);
    info.m_mass = 0.0f;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_gravityFactor = 0.0f;
    info.m_friction = 0.0f;
    info.m_motionType = hkpMotion::MOTION_KEYFRAMED;
    info.m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET;
    info.m_maxLinearVelocity = PXBulletBaseDetail::kMaxLinearVelocity;
    hkpRigidBody* body = new hkpRigidBody(info);
    // The body holds its own reference on the shape, so the one from CreateShape is given up.
    kitShape->removeReference();
    body->setUserData(static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(&m_link)));
    body->addContactListener(this);
    return body;
}

// Replaces any earlier bodies. A shape kind outside 0-3 makes no body, which shows as false from
// AddBodyToWorld and not here.
bool PXBulletRigidBody::Create(const PXBulletSetup& setup) {
    Setup(setup);
    ReleaseBodies();
    PXShapeDesc thin = setup.shape;
    // The second body keeps the end points but shrinks to radius 0.01, so a capsule becomes almost
    // a line. A box is left alone, because its radius field is a half extent and changing it would
    // flatten one side only.
    if (thin.kind != 2) thin.radius = PXBulletBaseDetail::kThinRadius;
    m_mainBody = MakeBody(setup.shape, setup.filterInfo, setup);
    if (setup.hasSecondBody != 0) m_secondBody = MakeBody(thin, setup.secondFilterInfo, setup);
    // Start, previous and target positions begin equal, so a reused object does not report a
    // displacement from its former place.
    m_targetPosition = m_previousPosition = m_stepStartPosition = setup.position;
    m_targetRotation = m_previousRotation = setup.rotation;
    return true;
}

// False means only that there is no body; without a world it answers true and adds nothing.
bool PXBulletRigidBody::AddBodyToWorld(PXWorld* world) {
    if (m_mainBody == nullptr && m_secondBody == nullptr) return false;
    hkpWorld* kit = world != nullptr ? world->GetKitWorld() : nullptr;
    if (kit == nullptr) return true;
    kit->lock();
    for (hkpRigidBody* body : {m_mainBody, m_secondBody}) {
        // Bodies already in a world are passed over, so a repeated call does not insert them
        // twice.
        if (body == nullptr || body->getWorld() != nullptr) continue;
        kit->addEntity(body);
        body->activate();
    }
    kit->unlock();
    return true;
}

// Takes each body out of the world it is actually in, whatever world is passed. Bodies, listener
// and user data are kept, so AddBodyToWorld can put them back.
bool PXBulletRigidBody::RemoveBodyFromWorld(PXWorld* world) {
    (void)world;
    if (m_mainBody == nullptr && m_secondBody == nullptr) return false;
    for (hkpRigidBody* body : {m_mainBody, m_secondBody}) {
        if (body == nullptr || body->getWorld() == nullptr) continue;
        hkpWorld* kit = body->getWorld();
        kit->lock();
        kit->removeEntity(body);
        kit->unlock();
    }
    return true;
}

void PXBulletRigidBody::SetTargetPose(const Vector4& position, const Vector4& rotation) {
    m_targetPosition = position;
    m_targetRotation = rotation;
}

void PXBulletRigidBody::BeginStep(zk_float32 dt) {
    // Runs first because it needs the previous position left by the last EndStep, which is
    // replaced below by the body's actual one.
    PXBulletBase::BeginStep(dt);
    hkpWorld* kit = m_mainBody != nullptr ? m_mainBody->getWorld() : nullptr;
    if (kit == nullptr && m_secondBody != nullptr) kit = m_secondBody->getWorld();
    if (kit == nullptr) return;
    Vector4 linear{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 angular{0.0f, 0.0f, 0.0f, 0.0f};
    // A step of no length would divide by zero; the velocities then stay zero, which also stops
    // bodies still moving from the last step.
    if (dt > 0.0f) {
        const hkpRigidBody* source = m_mainBody != nullptr ? m_mainBody : m_secondBody;
        const hkVector4 p = source->getPosition();
        const hkVector4 r = source->getRotation().m_vec;
        // Velocities start from where the body really is, so a shortfall from an earlier step,
        // such as one caused by the speed limit, is made up now. Both bodies get the same
        // velocities and stay together.
        m_previousPosition = {p.x, p.y, p.z, 0.0f};
        m_previousRotation = {r.x, r.y, r.z, r.w};
        const zk_float32 invDt = 1.0f / dt;
        linear = PXKeyframing::LinearVelocity(m_previousPosition, m_targetPosition, invDt);
        angular = PXKeyframing::AngularVelocity(m_previousRotation, m_targetRotation, invDt);
    }
    for (hkpRigidBody* body : {m_mainBody, m_secondBody})
        if (body != nullptr) PXKeyframing::ApplyVelocities(body, linear, angular);
}

void PXBulletRigidBody::EndStep(zk_float32 frameTime, PXBulletHitEventList* events) {
    // The goal counts as reached even if the body fell short, so the displacements of successive
    // steps join without gaps.
    m_previousPosition = m_targetPosition;
    m_previousRotation = m_targetRotation;
    PXBulletBase::EndStep(frameTime, events);
}

// The event's source tells which side this listener is attached to: for side A the other body is
// index 1, else index 0. The index also selects the other body's shape keys.
hkpRigidBody* PXBulletRigidBody::OtherBody(const hkpCollisionEvent& event, zk_int32* index) const {
    const zk_int32 other = event.m_source == hkpCollisionEvent::SOURCE_A ? 1 : 0;
    if (index != nullptr) *index = other;
    return event.getBody(other);
}

void PXBulletRigidBody::collisionAddedCallback(const hkpCollisionEvent& event) { OnCollisionAdded(OtherBody(event, nullptr)); }

void PXBulletRigidBody::collisionRemovedCallback(const hkpCollisionEvent& event) {
    OnCollisionRemoved(OtherBody(event, nullptr));
}

void PXBulletRigidBody::contactPointCallback(const hkpContactPointEvent& event) {
    // The volume pushes nothing: its points never reach the solver.
    if (event.m_contactPointProperties != nullptr) event.m_contactPointProperties->setIsDisabled();
    zk_int32 index = 0;
    hkpRigidBody* other = OtherBody(event, &index);
    const hkpShapeKey* keys = event.getShapeKeys(index);
    const zk_int32 key = keys != nullptr ? static_cast<zk_int32>(keys[0]) : -1;
    Vector4 position;
    Vector4 normal;
    const Vector4* positionPtr = nullptr;
    const Vector4* normalPtr = nullptr;
    if (event.m_contactPoint != nullptr) {
        const hkVector4& p = event.m_contactPoint->m_position;
        const hkVector4& n = event.m_contactPoint->m_separatingNormal;
        position = {p.x, p.y, p.z, p.w};
        normal = {n.x, n.y, n.z, n.w};
        positionPtr = &position;
        normalPtr = &normal;
    }
    // Without keys null is passed, so the record keeps the shape key it had, -1 on a new one. The
    // pointers to locals are enough, as OnContactPoint copies the values.
    OnContactPoint(other, keys != nullptr ? &key : nullptr, positionPtr, normalPtr);
}
