/*
 * Steers the bodies of a model along a skeleton pose. SetTargetsFromPose stores a position and a
 * rotation per body and raises a flag; the next pre-simulation call uses them, either setting
 * velocities or placing the bodies, and drops the flag so that one set of targets serves one step.
 * Those calls depend on the object being registered as a listener with its world, which the added
 * and removed hooks take care of.
 */
#include "Title/Source/Physics/Body/PXKeyframedModelRigidBody.h"


#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

PXKeyframedModelRigidBody::PXKeyframedModelRigidBody(ZKKR::ZKAllocator* allocator)
    : PXModelRigidBody(allocator), m_targetPositions(allocator), m_targetRotations(allocator) {}

PXKeyframedModelRigidBody::~PXKeyframedModelRigidBody() {
    m_targetPositions.clear();
    m_targetPositions.Deallocate();
    m_targetRotations.clear();
    m_targetRotations.Deallocate();
}

bool PXKeyframedModelRigidBody::Create(const MdlSkeleton* skeleton, const PXModelPhysicsSource* physics, bool wantSecondIndex) {
    if (!PXModelRigidBody::Create(skeleton, physics, wantSecondIndex)) return false;
    const zk_size_t count = static_cast<zk_size_t>(GetBodyCount());
    m_targetPositions.clear();
    m_targetRotations.clear();
    m_targetPositions.resize(count);
    m_targetRotations.resize(count);
    // Until SetTargetsFromPose runs, the fresh zero targets must not pull the bodies to the
    // origin.
    m_requestFlags &= static_cast<zk_uint8>(~kTargetsValid);
    return true;
}

void PXKeyframedModelRigidBody::SetTargetsFromPose(const Matrix44& model, ModelBonePose* pose, bool warp) {
    if (pose == nullptr) return;
    const Vector4 u = BoneTransformMath::QuatNormalizeOrZero(ModelRotation(model));
    const Vector4 t = model.row[3];
    const zk_size_t count = m_targetPositions.size();
    for (zk_size_t i = 0; i < count; ++i) {
        const zk_int32 bone = GetBoneOfBody(GetBodyAt(static_cast<zk_int32>(i)));
        if (bone < 0) continue;
        const BoneTransform& b = pose->GetWorldMatrix(bone);
        // The bone's offset is turned by the model first and then moved by its position: with an
        // unturned model at (10, 0, 0), a bone at (1, 2, 0) gives the target (11, 2, 0).
        const Vector4 p = BoneTransformMath::Rotate(u, b.translation);
        m_targetPositions[i] = Vector4{p.x + t.x, p.y + t.y, p.z + t.z, 1.0f};
        m_targetRotations[i] = BoneTransformMath::QuatMultiply(u, b.rotation);
    }
    m_requestFlags |= kTargetsValid;
    // A warp request stays until a step carries it out: a later call without warp before that step
    // replaces the targets, but the bodies are still placed.
    if (warp) m_requestFlags |= kWarp;
}

void PXKeyframedModelRigidBody::OnAddedToWorld(PXWorld* world) {
    if (world != nullptr) world->AddPreSimulationListener(this);
}

void PXKeyframedModelRigidBody::OnRemovedFromWorld(PXWorld* world) {
    if (world != nullptr) world->RemovePreSimulationListener(this);
}

void PXKeyframedModelRigidBody::OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) {
    (void)world;
    (void)dt;
    if ((m_requestFlags & kTargetsValid) == 0) return;  // the bodies keep their velocities
    const zk_size_t count = m_targetPositions.size();
    if ((m_requestFlags & kWarp) != 0) {
        for (zk_size_t i = 0; i < count; ++i) {
            hkpRigidBody* body = GetBodyAt(static_cast<zk_int32>(i));
            if (body == nullptr) continue;
            const Vector4& p = m_targetPositions[i];
            const Vector4& q = m_targetRotations[i];
            hkQuaternion rotation;
            rotation.m_vec = hkVector4{q.x, q.y, q.z, q.w};
            body->setPositionAndRotation(hkVector4{p.x, p.y, p.z, p.w}, rotation);
        }
        // Dropped once carried out, so the next targets steer the bodies again.
        m_requestFlags &= static_cast<zk_uint8>(~kWarp);
    } else {
        for (zk_size_t i = 0; i < count; ++i) {
            hkpRigidBody* body = GetBodyAt(static_cast<zk_int32>(i));
            if (body == nullptr) continue;
            const hkVector4 p = body->getPosition();
            const hkVector4 r = body->getRotation().m_vec;
            // The velocities start from where the body is now, not from its previous target, so a
            // distance left over from the last step is made up here instead of adding up.
            PXKeyframing::ApplyVelocities(body, PXKeyframing::LinearVelocity(Vector4{p.x, p.y, p.z, p.w}, m_targetPositions[i], invDt),
                                          PXKeyframing::AngularVelocity(Vector4{r.x, r.y, r.z, r.w}, m_targetRotations[i], invDt));
        }
    }
    m_requestFlags &= static_cast<zk_uint8>(~kTargetsValid);
}
