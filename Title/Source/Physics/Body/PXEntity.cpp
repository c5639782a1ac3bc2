/*
 * Moves physics objects into and out of a world and lets a kit body be traced back to the object
 * that owns it. PXWorld adds or removes the body under the kit world's lock, then keeps the
 * entity's world field and its added and removed hooks in step with the result. PXRigidBody holds
 * one counted reference to a kit body and stores its link's address in the body's user data, which
 * the PXEntityLink lookups read back.
 */
#include "Title/Source/Physics/Body/PXEntity.h"

#include <cstdint>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Physics/PXWorld.h"

PXEntity::~PXEntity() = default;

void PXEntity::Detach() {
    if (m_world != nullptr) {
        PXWorld* world = m_world;
        // The world field is cleared only after the hook, so the hook can still ask GetWorld.
        if (RemoveBodyFromWorld(world)) OnRemovedFromWorld(world);
    }
    m_world = nullptr;
}

void PXWorld::AddEntity(PXEntity* entity) {
    if (entity == nullptr || m_world == nullptr) return;
    // A refused add leaves the world field as it was and calls no hook. The field is set before
    // the hook so that the hook already sees the new world.
    if (entity->AddBodyToWorld(this)) {
        entity->SetWorld(this);
        entity->OnAddedToWorld(this);
    }
}

void PXWorld::RemoveEntity(PXEntity* entity) {
    if (entity == nullptr || m_world == nullptr) return;
    if (entity->RemoveBodyFromWorld(this)) entity->OnRemovedFromWorld(this);
    entity->SetWorld(nullptr);
}

// Writing a body's filter word does not re-filter it, so this has to follow SetLayer or
// SetCollisionFilterInfo on a body already in the world. Phantoms fail the cast and are left
// alone.
void PXWorld::UpdateCollisionFilter(PXEntity* entity) {
    if (entity == nullptr || m_world == nullptr || entity->GetWorld() != this) return;
    hkpEntity* body = dynamic_cast<hkpEntity*>(entity->GetBody());
    if (body != nullptr && body->getWorld() == m_world) m_world->updateCollisionFilterOnEntity(body);
}

namespace PXEntityImpl {
constexpr zk_float32 kBodyLinearDamping = 0.4f;
hkVector4 ToKit(const Vector4& v) { return hkVector4{v.x, v.y, v.z, v.w}; }
}  // namespace PXEntityImpl

PXEntityLink* PXEntityLink::OfObject(const hkpWorldObject* object) {
    if (object == nullptr) return nullptr;
    // A word of 0 becomes a null link, which is why releasing a body zeroes it; any other value
    // must be the address of a live link.
    return reinterpret_cast<PXEntityLink*>(static_cast<std::uintptr_t>(object->getUserData()));
}

PXEntityLink* PXEntityLink::OfCollidable(const hkpCollidable* collidable) {
    if (collidable == nullptr) return nullptr;
    return OfObject(collidable->getOwner());
}

PXEntity* PXEntityLink::EntityOfCollidable(const hkpCollidable* collidable) {
    if (collidable == nullptr || collidable->getType() != hkpCollidable::BROAD_PHASE_ENTITY) return nullptr;
    const PXEntityLink* link = OfCollidable(collidable);
    return link != nullptr ? link->owner : nullptr;
}

bool PXEntity::AddBodyToWorld(PXWorld* world) {
    hkpWorldObject* body = GetBody();
    if (body == nullptr || world == nullptr || world->GetKitWorld() == nullptr) return false;
    hkpWorld* kitWorld = world->GetKitWorld();
    kitWorld->lock();
    // Cast only once the kind is known: a phantom is no kit entity.
    const bool added = body->getCollidable()->getType() == hkpCollidable::BROAD_PHASE_ENTITY
                           ? kitWorld->addEntity(static_cast<hkpEntity*>(body)) != nullptr
                           : kitWorld->addPhantom(static_cast<hkpPhantom*>(body)) != nullptr;
    kitWorld->unlock();
    return added;
}

// Works from the kit world the body itself reports, not from the argument. A body in no kit world
// still gives true, so the removed hook runs for it as well.
bool PXEntity::RemoveBodyFromWorld(PXWorld* world) {
    (void)world;
    hkpWorldObject* body = GetBody();
    if (body == nullptr) return false;
    hkpWorld* kitWorld = body->getWorld();
    if (kitWorld != nullptr) {
        kitWorld->lock();
        if (body->getCollidable()->getType() == hkpCollidable::BROAD_PHASE_ENTITY) {
            kitWorld->removeEntity(static_cast<hkpEntity*>(body));
        } else {
            kitWorld->removePhantom(static_cast<hkpPhantom*>(body));
        }
        kitWorld->unlock();
    }
    return true;
}

PXRigidBody::PXRigidBody() {
    m_link.kind = PXEntityLink::kRigidBody;
    m_link.owner = this;
}

PXRigidBody::~PXRigidBody() { ReleaseBody(); }

hkpWorldObject* PXRigidBody::GetBody() const { return m_body; }

bool PXRigidBody::CreateBody(const hkpRigidBodyCinfo& info) {
    ReleaseBody();
    m_body = new hkpRigidBody(info);
    m_body->setUserData(reinterpret_cast<std::uintptr_t>(&m_link));
    return true;
}

bool PXRigidBody::SetBody(hkpRigidBody* body) {
    // The new reference is taken before the old one is dropped, so passing the body already held
    // keeps it alive: a count of 1 goes to 2 and back to 1 instead of reaching 0.
    if (body != nullptr) body->addReference();
    if (m_body != nullptr) {
        m_body->setUserData(0);
        m_body->removeReference();
    }
    m_body = body;
    if (m_body != nullptr) m_body->setUserData(reinterpret_cast<std::uintptr_t>(&m_link));
    return true;
}

bool PXRigidBody::CreateWithShape(hkpShape* shape) {
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_linearDamping = PXEntityImpl::kBodyLinearDamping;
    // Runs after the shape and damping are filled in, so a derived kind can override them.
    SetupBodyInfo(info);
    const bool made = CreateBody(info);
    // The body holds its own reference to the shape.
    shape->removeReference();
    return made;
}

bool PXRigidBody::CreateSphere(zk_float32 radius) { return CreateWithShape(new hkpSphereShape(radius)); }

bool PXRigidBody::CreateSphereAt(const Vector4& positionAndRadius) {
    if (!CreateSphere(positionAndRadius.w)) return false;
    SetPosition(Vector4{positionAndRadius.x, positionAndRadius.y, positionAndRadius.z, 1.0f});
    return true;
}

bool PXRigidBody::CreateCapsule(const Vector4& start, const Vector4& displacement, zk_float32 radius) {
    using PXEntityImpl::ToKit;
    // With start (0, 1, 0) and displacement (0, 2, 0) the end is (0, 3, 0) and the body is placed
    // at (0, 2, 0).
    const Vector4 end{start.x + displacement.x, start.y + displacement.y, start.z + displacement.z, 0.0f};
    if (!CreateWithShape(new hkpCapsuleShape(ToKit(Vector4{start.x, start.y, start.z, 0.0f}), ToKit(end), radius))) {
        return false;
    }
    SetPosition(Vector4{start.x + displacement.x * 0.5f, start.y + displacement.y * 0.5f,
                        start.z + displacement.z * 0.5f, 1.0f});
    return true;
}

void PXRigidBody::SetTransform(const Matrix44& transform) {
    if (m_body == nullptr) return;
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &transform);
    const Vector4& position = transform.row[3];
    SetPositionAndRotation(Vector4{position.x, position.y, position.z, 1.0f}, rotation);
}

void PXRigidBody::SetPositionAndRotation(const Vector4& position, const Vector4& rotation) {
    if (m_body == nullptr) return;
    hkQuaternion kitRotation;
    kitRotation.m_vec = PXEntityImpl::ToKit(rotation);
    m_body->setPositionAndRotation(PXEntityImpl::ToKit(position), kitRotation);
}

void PXRigidBody::SetPosition(const Vector4& position) {
    if (m_body != nullptr) m_body->setPosition(PXEntityImpl::ToKit(position));
}

void PXRigidBody::SetCollisionFilterInfo(zk_uint32 filterInfo) {
    if (m_body != nullptr) m_body->setCollisionFilterInfo(filterInfo);
}

void PXRigidBody::ReleaseBody() {
    // Cleared even when there is no body. CreateBody and BindShapeBody come through here too, so
    // an owner sets its user data after them, not before.
    m_userData = nullptr;
    if (m_body == nullptr) return;
    // Others may still hold the body, so its word must not go on pointing at a link inside this
    // object.
    m_body->setUserData(0);
    m_body->removeReference();
    m_body = nullptr;
}

bool PXRigidBody::BindShapeBody(const hkpRigidBody* shapeBody) {
    if (shapeBody == nullptr) return false;
    ReleaseBody();
    m_body = shapeBody->clone();
    // Only the clone carries this object's link; the shape body's own user data stays untouched.
    m_body->setUserData(reinterpret_cast<std::uintptr_t>(&m_link));
    return true;
}

void PXRigidBody::SetLayer(zk_int32 layer) {
    if (m_body == nullptr) return;
    const zk_uint32 info = m_body->getCollisionFilterInfo();
    // Only the low six bits change: 0x12340045 with layer 3 becomes 0x12340043. A layer outside 0
    // to 63 is cut to six bits, so 70 is stored as 6.
    m_body->setCollisionFilterInfo((info & ~0x3Fu) | (static_cast<zk_uint32>(layer) & 0x3Fu));
}

zk_int32 PXRigidBody::GetLayer() const {
    return m_body != nullptr ? static_cast<zk_int32>(m_body->getCollisionFilterInfo() & 0x3Fu) : -1;
}

void PXRigidBody::SetMotionType(zk_int32 kind) { PXSetMotionKind(m_body, kind, false); }
