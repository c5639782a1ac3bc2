/*
 * Gives the camera a sphere body in the physics world and runs the sphere casts of its collision
 * probe. Create builds the body, registers the object as its contact listener and enters it into
 * the world; Release undoes this. Contacts with movable bodies reach the callback, which disables
 * the contact and may push the camera with an impulse instead. The probe is independent of the
 * body and casts against the game's physics world.
 */
#include "Title/Source/Game/Camera/CameraRigidBody.h"

#include <xmmintrin.h>

#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace CameraRigidBodyDetail {
hkVector4 ToKit(const Vector4& v) { return hkVector4{v.x, v.y, v.z, v.w}; }

PXWorld* PhysicsWorld() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}

// The length from the reciprocal square-root estimate refined once: 0.5 r (3 - r r l) l.
zk_float32 FastLength(zk_float32 squared) {
    // The estimate for zero is infinite, and infinity times zero would give NaN. For 4, r is about
    // 0.5, so the result is 0.5 * 0.5 * (3 - 1) * 4 = 2.
    if (squared == 0.0f) return 0.0f;
    const zk_float32 r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(squared)));
    return 0.5f * r * (3.0f - r * r * squared) * squared;
}
}  // namespace CameraRigidBodyDetail

CameraRigidBody::~CameraRigidBody() { Release(); }

void CameraRigidBody::SetupBodyInfo(hkpRigidBodyCinfo& info) {
    info.m_collisionFilterInfo = kFilterInfo;
    info.m_angularDamping = kAngularDamping;
    // Without gravity the body does not fall; it moves by the velocities and impulses given to it.
    info.m_gravityFactor = 0.0f;
    info.m_restitution = 0.0f;
    info.m_motionType = hkpMotion::MOTION_SPHERE_INERTIA;
    info.m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING;
}

bool CameraRigidBody::Create(zk_float32 radius, const Vector4& position) {
    // Kept because the contact callback measures each push against it.
    m_radius = radius;
    CreateSphere(radius);
    SetPosition(Vector4{position.x, position.y, position.z, 1.0f});
    if (hkpRigidBody* body = GetRigidBody()) body->addContactListener(this);
    // Without a physics world the body still exists but is not entered anywhere, and the result is
    // true all the same.
    if (PXWorld* world = CameraRigidBodyDetail::PhysicsWorld()) world->AddEntity(this);
    return true;
}

// The body leaves the world and drops its listener while it still exists, so ReleaseBody has to
// come last.
void CameraRigidBody::Release() {
    if (PXWorld* world = GetWorld()) world->RemoveEntity(this);
    // The kit's list closes the gap and keeps the other listeners' order.
    if (hkpRigidBody* body = GetRigidBody()) body->removeContactListener(this);
    ReleaseBody();
}

Vector4 CameraRigidBody::GetPosition() const {
    const hkpRigidBody* body = GetRigidBody();
    if (body == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const hkVector4 p = body->getPosition();
    return Vector4{p.x, p.y, p.z, 1.0f};
}

void CameraRigidBody::SetLinearVelocity(const Vector4& velocity) {
    if (CameraRigidBodyDetail::PhysicsWorld() == nullptr) return;
    if (hkpRigidBody* body = GetRigidBody()) PXSetBodyLinearVelocity(body, velocity);
}

void PXSetBodyLinearVelocity(hkpRigidBody* body, const Vector4& velocity) {
    if (body == nullptr) return;
    // A sleeping body is not simulated, so it is woken for the velocity to take effect.
    body->activate();
    body->setLinearVelocity(CameraRigidBodyDetail::ToKit(velocity));
}

Vector4 CameraRigidBody::PushOfContact(const hkContactPoint& point, zk_float32 radius, bool cameraIsFirst) {
    const zk_float32 distance = point.getDistance();
    const zk_float32 d = distance > 0.0f ? distance : radius - distance;
    const zk_float32 scale = d * (cameraIsFirst ? 1.0f : -1.0f);
    const hkVector4& n = point.m_separatingNormal;
    return Vector4{n.x * scale, n.y * scale, n.z * scale, 0.0f};
}

void CameraRigidBody::contactPointCallback(const hkpContactPointEvent& event) {
    hkpRigidBody* own = GetRigidBody();
    if (own == nullptr || event.m_contactPoint == nullptr) return;
    const bool cameraIsFirst = event.getBody(0) == own;
    if (!cameraIsFirst && event.getBody(1) != own) return;
    const hkpRigidBody* other = event.getBody(cameraIsFirst ? 1 : 0);
    if (other == nullptr) return;
    const hkpMotion::MotionType otherType = other->getMotionType();
    // Fixed and keyframed bodies leave here with their contact still enabled, so the solver goes
    // on handling them.
    if (otherType == hkpMotion::MOTION_FIXED || otherType == hkpMotion::MOTION_KEYFRAMED) return;
    if (event.m_contactPointProperties != nullptr) event.m_contactPointProperties->setIsDisabled();
    // The library reports manifold points before its solver runs, so the impulse goes straight
    // into the body's velocity for this step.
    const Vector4 push = PushOfContact(*event.m_contactPoint, m_radius, cameraIsFirst);
    const zk_float32 length = CameraRigidBodyDetail::FastLength(push.x * push.x + push.y * push.y + push.z * push.z);
    // A push as long as the radius or longer applies nothing: with radius 0.5, a push of 0.2 is
    // applied and one of 0.6 is not.
    if (m_radius > length) own->applyLinearImpulse(CameraRigidBodyDetail::ToKit(push));
}

CameraCollisionProbe::CameraCollisionProbe(ZKKR::ZKAllocator* allocator) : m_phantom(allocator) {}

void CameraCollisionProbe::SetSegment(const Vector4& from, const Vector4& to, zk_float32 radius) {
    m_start = from;
    m_scale = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    // Two points with w 1 give a displacement with w 0, a pure direction.
    m_displacement = Vector4{to.x - from.x, to.y - from.y, to.z - from.z, to.w - from.w};
    // A radius of 0.5 gives 3.5, 20.5 and 3.5, so the extent is far larger in y than in x and z.
    m_halfSize = Vector4{radius + 3.0f, radius + 20.0f, radius + 3.0f, 0.0f};
}

bool CameraCollisionProbe::CastSphere(const PXSphereCastInput::Source& cast, PXCollisionCollector& collector) {
    PXSphereCastInput input;
    input.Init(cast, m_filterInfo);
    PXWorld* world = CameraRigidBodyDetail::PhysicsWorld();
    // No world means no hit, whatever the collector already holds.
    if (world == nullptr) return false;
    world->CastSphere(input, collector);
    return collector.GetCount() > 0;
}
