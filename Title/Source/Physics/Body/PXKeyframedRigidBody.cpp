/*
 * Chooses how a Havok body moves and steers keyframed bodies to their targets by velocity instead
 * of teleporting them. A target setter stores the target and raises its flag bit; the next
 * OnPreSimulation turns flagged targets into velocities, writes them to the body and clears the
 * bits. The added and removed hooks register and withdraw that callback with the world. The fixed
 * body needs no stepping and just fills in its creation info.
 */
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"

#include "Platform/Havok/hkpEntity.h"

namespace PXKeyframedRigidBodyDetail {
hkVector4 ToKit(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
}  // namespace PXKeyframedRigidBodyDetail

// The critical flag matters for kind 0 alone. Kinds 0 and 1 share the dynamic motion type, and 2
// and 3 the keyframed one, so within each pair just the collision quality differs.
void PXSetMotionKind(hkpRigidBody* body, zk_int32 kind, bool critical) {
    if (body == nullptr) return;
    hkpMotion::MotionType type;
    hkpCollidableQualityType::Type quality;
    switch (kind) {
        case 0:
            type = hkpMotion::MOTION_DYNAMIC;
            quality = critical ? hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_CRITICAL
                               : hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING;
            break;
        case 1:
            type = hkpMotion::MOTION_DYNAMIC;
            quality = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI;
            break;
        case 2:
            type = hkpMotion::MOTION_KEYFRAMED;
            quality = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_BULLET;
            break;
        case 3:
            type = hkpMotion::MOTION_KEYFRAMED;
            quality = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED;
            break;
        case 4:
            type = hkpMotion::MOTION_FIXED;
            quality = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_FIXED;
            break;
        default:
            // Leaves before either setter runs, so type and quality always have a value when they
            // are read below.
            return;
    }
    // The quality decides whether unmoved bodies meet, and the motion change re-filters the body's
    // pairs: set it first so pairs with bodies already touching follow the new kind at once.
    body->setQualityType(quality);
    body->setMotionType(type, HK_ENTITY_ACTIVATION_DO_ACTIVATE, HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK);
}

// Going from x = 1 to x = 3 with invDt = 60 gives (3 - 1) * 60 = 120 units per second, which
// covers the gap of 2 in one step of 1/60.
Vector4 PXKeyframing::LinearVelocity(const Vector4& position, const Vector4& target, zk_float32 invDt) {
    return {(target.x - position.x) * invDt, (target.y - position.y) * invDt, (target.z - position.z) * invDt, 0.0f};
}

Vector4 PXKeyframing::AngularVelocity(const Vector4& r, const Vector4& q, zk_float32 invDt) {
    // e = r.w * q.xyz - q.w * r.xyz + r.xyz x q.xyz: the vector part of q * conj(r).
    const float ex = r.w * q.x - q.w * r.x + (r.y * q.z - r.z * q.y);
    const float ey = r.w * q.y - q.w * r.y + (r.z * q.x - r.x * q.z);
    const float ez = r.w * q.z - q.w * r.z + (r.x * q.y - r.y * q.x);
    // For unit quaternions e is as long as the sine of half the turn, so twice e is close to the
    // angle in radians for small turns: 0.1 rad gives 2 * sin(0.05), about 0.09996, or about 6 rad
    // per second at invDt = 60.
    float s = 2.0f * invDt;
    if (q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w < 0.0f) s = -s;
    return {ex * s, ey * s, ez * s, 0.0f};
}

void PXKeyframing::ApplyVelocities(hkpRigidBody* body, const Vector4& linear, const Vector4& angular) {
    using PXKeyframedRigidBodyDetail::ToKit;
    if (body == nullptr) return;
    // Activation does not depend on the values, so a body given two zero velocities is woken too.
    body->activate();
    body->setLinearVelocity(ToKit(linear));
    body->activate();
    body->setAngularVelocity(ToKit(angular));
}

PXKeyframedRigidBody::PXKeyframedRigidBody() = default;

PXKeyframedRigidBody::~PXKeyframedRigidBody() = default;

void PXKeyframedRigidBody::SetupBodyInfo(hkpRigidBodyCinfo& info) {
    info.m_motionType = hkpMotion::MOTION_KEYFRAMED;
    info.m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED;
}

void PXKeyframedRigidBody::OnAddedToWorld(PXWorld* world) {
    if (world != nullptr) world->AddPreSimulationListener(this);
}

void PXKeyframedRigidBody::OnRemovedFromWorld(PXWorld* world) {
    if (world != nullptr) world->RemovePreSimulationListener(this);
}

void PXKeyframedRigidBody::SetTargetPosition(const Vector4& position) {
    m_targetPosition = position;
    m_requestFlags |= kTargetPosition;
}

void PXKeyframedRigidBody::SetTargetRotation(const Vector4& rotation) {
    m_targetRotation = rotation;
    m_requestFlags |= kTargetRotation;
}

void PXKeyframedRigidBody::OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) {
    (void)world;
    (void)dt;
    hkpRigidBody* body = GetRigidBody();
    if (body != nullptr) {
        // Both velocities are always written, so a body without a new target stops.
        Vector4 linear{0.0f, 0.0f, 0.0f, 0.0f};
        Vector4 angular{0.0f, 0.0f, 0.0f, 0.0f};
        // The two targets are independent: with a position target alone, the body moves while its
        // angular velocity is set to zero.
        if ((m_requestFlags & kTargetPosition) != 0) {
            const hkVector4 p = body->getPosition();
            linear = PXKeyframing::LinearVelocity({p.x, p.y, p.z, p.w}, m_targetPosition, invDt);
        }
        if ((m_requestFlags & kTargetRotation) != 0) {
            const hkVector4 r = body->getRotation().m_vec;
            angular = PXKeyframing::AngularVelocity({r.x, r.y, r.z, r.w}, m_targetRotation, invDt);
        }
        PXKeyframing::ApplyVelocities(body, linear, angular);
    }
    // Cleared even without a body, so a target set while there is none is dropped at this step,
    // not kept for later.
    m_requestFlags = 0;
}

PXFixedRigidBody::PXFixedRigidBody() = default;

PXFixedRigidBody::~PXFixedRigidBody() = default;

void PXFixedRigidBody::SetupBodyInfo(hkpRigidBodyCinfo& info) {
    info.m_motionType = hkpMotion::MOTION_FIXED;
    info.m_qualityType = hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_FIXED;
}
