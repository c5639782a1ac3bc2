// A model body whose bodies are all steered from a skeleton pose: the owner sets one target per
// body from the pose (or asks for a warp), and the step before the world's gives each body the
// velocities that reach its target, or places it there. Without new targets the bodies keep the
// velocities they have.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Physics/PXWorld.h"

struct Matrix44;

class PXKeyframedModelRigidBody : public PXModelRigidBody, public PXWorldPreSimulationListener {
public:
    enum RequestFlags : zk_uint8 { kTargetsValid = 1, kWarp = 2 };

    explicit PXKeyframedModelRigidBody(ZKKR::ZKAllocator* allocator);
    ~PXKeyframedModelRigidBody() override;

    // The model body's creation; on success one zero target per body and no valid targets.
    bool Create(const MdlSkeleton* skeleton, const PXModelPhysicsSource* physics, bool wantSecondIndex);
    // One target per body from its bone's model-space transform, turned by the model matrix's
    // normalised axes and offset by its position; with warp the bodies will be placed, not steered.
    void SetTargetsFromPose(const Matrix44& model, ModelBonePose* pose, bool warp);

    void OnAddedToWorld(PXWorld* world) override;
    void OnRemovedFromWorld(PXWorld* world) override;
    void OnPreSimulation(PXWorld* world, zk_float32 dt, zk_float32 invDt) override;

    zk_uint8 GetRequestFlags() const { return m_requestFlags; }
    const Vector4& GetTargetPosition(zk_int32 index) const { return m_targetPositions[static_cast<zk_size_t>(index)]; }
    const Vector4& GetTargetRotation(zk_int32 index) const { return m_targetRotations[static_cast<zk_size_t>(index)]; }

private:
    ZKUT::PODVector<Vector4> m_targetPositions;
    ZKUT::PODVector<Vector4> m_targetRotations;
    zk_uint8 m_requestFlags = 0;
};
