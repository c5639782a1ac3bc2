// A character's ragdoll: one kit body per ragdoll bone joined by the ragdoll's constraints, run in
// modes from bodies that follow the animation to a free physical ragdoll whose pose is read back.
// Its owner requests modes, writes the model transform and the pose, and reads the pose back; each
// frame costs O(bones). Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Platform/Havok/hkaRagdollRigidBodyController.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace ZKKR {
class ZKAllocator;
}
class HavokRagdollData;
class MdlSkeleton;
class ModelBonePose;
class PXSkeletonMapper;
class PXSystem;
class hkaRagdollInstance;
class hkpAabbPhantom;
class hkpWorld;

struct PXRagdollSetup {
    PXSystem* system = nullptr;
    HavokRagdollData* ragdollData = nullptr;
    const MdlSkeleton* modelSkeleton = nullptr;
    Vector4 positionOffset{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 queryFilterInfo = 0;
    zk_uint32 escapeFilterInfo = 0;
    zk_int32 rootBoneIndex = -1;
    zk_int32 secondReferenceBoneIndex = -1;
    zk_float32 gravityFactor = 1.0f;
    zk_float32 massFactor = 1.0f;
    zk_float32 linearDampingFactor = 1.0f;
    zk_float32 angularDampingFactor = 1.0f;
    zk_float32 maxLinearVelocityFactor = 1.0f;
    zk_float32 maxAngularVelocityFactor = 1.0f;
};

// The penetration detector's ray casts, through the ragdoll's AABB phantom.
class HavokPenetrationRagdollRaycast : public hkaRagdollRaycastInterface {
public:
    explicit HavokPenetrationRagdollRaycast(zk_uint32 filterInfo) : m_filterInfo(filterInfo) {}
    bool castRay(const hkpAabbPhantom* phantom, const hkVector4& from, const hkVector4& to, hkVector4& hitPoint,
                 hkVector4& hitNormal) override;
    zk_uint32 m_filterInfo;
};

class PXRagdoll : public PXEntity {
public:
    enum StateFlags : zk_uint32 {
        kCorrecting = 1,
        kMembershipDirty = 2,
        kBodiesInWorld = 4,
        kConstraintsInWorld = 8,
        kPhantomInWorld = 0x10,
        kFilterDirty = 0x20,
    };
    enum BodyFlags : zk_uint8 { kExcluded = 1, kSecondFilter = 2, kPartialDynamic = 4, kConstraintsOut = 8 };
    enum ReadBackSource : zk_uint8 { kReadBackNone = 1, kReadBackReference = 2, kReadBackCurrent = 3 };

    explicit PXRagdoll(ZKKR::ZKAllocator* allocator);
    ~PXRagdoll() override;

    // False when the ragdoll data gives no instance (the ragdoll then holds nothing).
    bool Create(const PXRagdollSetup& setup);
    void Destroy();

    hkpWorldObject* GetBody() const override { return nullptr; }
    bool IsGround() const override { return true; }
    bool IsModelBody() const override { return false; }
    bool AddBodyToWorld(PXWorld* world) override;
    bool RemoveBodyFromWorld(PXWorld* world) override;

    // pose: the owner's pose of the character model (null: the animation-side pose as it stands).
    void Update(zk_float32 dt, ModelBonePose* pose);
    void SetAnimationPose(ModelBonePose* pose);
    void ReadBackPose(zk_float32 dt, ModelBonePose* pose);
    void KeyframeRootToPose(zk_float32 dt, ModelBonePose* pose, bool keepVertical);

    void MarkMembershipDirty() { m_stateFlags |= kMembershipDirty; }
    void MarkFilterDirty() { m_stateFlags |= kFilterDirty; }
    void SetGravityFactor(zk_float32 factor);
    Vector4 GetRootLinearVelocity() const;
    void ScaleLinearVelocities(zk_float32 factor);
    void ScaleAngularVelocities(zk_float32 factor);
    hkpRigidBody* GetRootBody() const;
    void GetRootTransform(Matrix44* out) const;
    void GetRootFrame(Matrix44* out) const;
    zk_int32 GetSecondBoneMapping() const;

    // Owner's side.
    zk_int32 m_requestedMode = -1;
    zk_float32 m_blendWeight = 1.0f;
    // The pose blend times the owner sets at a mode change, in seconds.
    zk_float32 m_blendInTime = 0.0f;
    zk_float32 m_blendOutTime = 0.0f;
    zk_uint32 m_requestedFilterInfo[2] = {0, 0};
    Matrix44 m_modelTransform;
    zk_uint8 m_freeze = 0;

    zk_int32 GetMode() const { return m_mode; }
    zk_uint32 GetStateFlags() const { return m_stateFlags; }
    const Matrix44& GetRootTransformRecord() const { return m_rootTransform; }
    hkaRagdollInstance* GetInstance() const { return m_instance; }
    zk_int32 GetBodyCount() const;
    hkpRigidBody* GetBodyOfBone(zk_int32 bone) const;
    std::vector<zk_uint8>& BodyFlags() { return m_bodyFlags; }
    const std::vector<zk_uint8>& AnimationBoneFlags() const { return m_animationBoneFlags; }
    hkaRagdollRigidBodyController* GetController() const { return m_controller; }
    hkaDetectRagdollPenetration* GetDetector() const { return m_detector; }
    hkpAabbPhantom* GetPhantom() const { return m_phantom; }
    const std::vector<hkaDetectRagdollPenetration::BonePenetration>& GetPenetrationResults() const { return m_results; }
    std::vector<hkQsTransform>& RagdollPose() { return m_ragdollPose; }
    std::vector<hkQsTransform>& AnimationPose() { return m_animationPose; }
    const PXEntityLink& GetLink() const { return m_link; }
    zk_int32 GetConstraintCount() const { return static_cast<zk_int32>(m_constraints.size()); }
    hkpConstraintInstance* GetConstraint(zk_int32 i) const { return m_constraints[i]; }

private:
    // Against the owner's world (null: everything leaves the kit world it is in).
    void ApplyMembership(PXWorld* owner);
    void SwitchMode(ModelBonePose* pose);
    void ApplyMotion(bool dynamic, zk_int8 quality);
    void PlaceBodiesAtPose(ModelBonePose* pose);
    void CopyAnimationToRagdoll(ModelBonePose* pose, zk_int32 source);
    void ZeroVelocities();
    void ApplyFilters();
    void HandlePenetration(zk_float32 dt);
    void PushBoneOut(zk_int32 bone, const hkaDetectRagdollPenetration::BonePenetration* result, zk_float32 dt);
    void ReadBodies(std::vector<hkQsTransform>& modelSpace) const;
    void KeyframeBodies(zk_float32 dt, bool skipPartial);
    zk_uint32 NormalFilter(zk_int32 body) const;

    ZKKR::ZKAllocator* m_allocator;
    HavokRagdollData* m_data = nullptr;
    hkaRagdollInstance* m_instance = nullptr;
    std::vector<hkpConstraintInstance*> m_constraints;
    std::vector<zk_int32> m_constraintBodies;  // (A, B) bone per constraint
    std::vector<hkQsTransform> m_ragdollPose;  // model space, one per ragdoll bone
    hkaRagdollRigidBodyController* m_controller = nullptr;
    zk_uint32 m_filterInfo[2] = {0, 0};
    zk_uint32 m_escapeFilterInfo = 0;
    zk_int32 m_mode = -1;
    HavokPenetrationRagdollRaycast* m_raycast = nullptr;
    hkpAabbPhantom* m_phantom = nullptr;
    hkaDetectRagdollPenetration* m_detector = nullptr;
    std::vector<hkaDetectRagdollPenetration::BonePenetration> m_results;
    Matrix44 m_rootTransform;
    zk_uint32 m_stateFlags = 0;
    PXEntityLink m_link;
    const MdlSkeleton* m_modelSkeleton = nullptr;
    PXSkeletonMapper* m_mapper = nullptr;
    std::vector<hkQsTransform> m_animationPose;  // model space, one per kit animation bone
    zk_uint8 m_readBackSource = kReadBackNone;
    zk_int32 m_rootBone = -1;
    zk_int32 m_secondBone = -1;
    std::vector<zk_uint8> m_bodyFlags;
    std::vector<zk_uint8> m_animationBoneFlags;
    std::vector<zk_int8> m_dataMotion;  // 0 dynamic, 1 keyframed, 2 fixed, per body as loaded
};
