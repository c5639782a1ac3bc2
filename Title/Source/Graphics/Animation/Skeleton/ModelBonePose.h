// The per-instance pose of a model: every bone's local and model-space transform, kept lazily.
#pragma once

#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlSkeleton;

// Writes only set flags; reads bring just the requested bone (and, for model space, its
// ancestors) up to date. Bone flag 1: local stale (recompute from model space); flag 2: model
// stale (recompute from local). The pose flags are a superset of the bones' flags. One thread
// owns a pose; there is no lock. A bone index outside the skeleton is a caller's bug and panics.
class ModelBonePose {
public:
    static constexpr zk_uint8 kLocalStale = 1;
    static constexpr zk_uint8 kModelStale = 2;

    explicit ModelBonePose(ZKKR::ZKAllocator* allocator);
    ~ModelBonePose();
    ModelBonePose(const ModelBonePose&) = delete;
    ModelBonePose& operator=(const ModelBonePose&) = delete;

    // Takes a reference to the skeleton and fills the local transforms from pose (one per bone) or,
    // when null, from the reference pose; every bone model stale. False when an allocation fails.
    bool Init(MdlSkeleton* skeleton, const BoneTransform* pose);
    void SetToReferencePose();
    const BoneTransform& GetLocalMatrix(zk_int32 bone);
    const BoneTransform& GetWorldMatrix(zk_int32 bone);
    // The children keep their local relation (they follow the bone).
    void SetLocal(zk_int32 bone, const BoneTransform& transform);
    // With propagate the children follow the bone; without, they stay where they are in model space.
    void SetModel(zk_int32 bone, const BoneTransform& transform, bool propagate);
    void MarkAll(zk_uint8 clearBits, zk_uint8 setBits);
    // The bone first, its following siblings and all their descendants.
    void MarkSubtree(zk_int32 first, zk_uint8 clearBits, zk_uint8 setBits);
    // -1: every stale bone in index order; n: the sibling chain from n and its descendants.
    void ResolveLocal(zk_int32 bone);
    void Resolve(zk_int32 bone);
    void Release();

    MdlSkeleton* GetSkeleton() const { return m_skeleton; }
    zk_uint32 GetBoneCount() const { return m_boneCount; }
    zk_uint8 GetBoneFlags(zk_int32 bone) const;
    zk_uint8 GetPoseFlags() const { return m_poseFlags; }
    // The arrays as they stand, without bringing anything up to date.
    BoneTransform* GetModelTransforms() const { return m_transforms; }
    BoneTransform* GetLocalTransforms() const { return m_transforms != nullptr ? m_transforms + m_boneCount : nullptr; }

private:
    void CheckBone(zk_int32 bone) const;
    zk_uint16* PendingSlots() const;
    zk_uint16* PathSlots() const;
    void UpdateModel(zk_int32 bone);
    void UpdateLocal(zk_int32 bone);
    // bit kModelStale: UpdateModel; kLocalStale: UpdateLocal.
    void UpdateBone(zk_int32 bone, zk_uint8 bit);
    // Resolve and ResolveLocal for one staleness bit.
    void ResolveStale(zk_int32 bone, zk_uint8 bit);
    void ResolveChain(zk_int32 first, zk_uint8 bit);
    void MarkChain(zk_int32 first, zk_uint8 clearBits, zk_uint8 setBits);

    ZKKR::ZKAllocator* m_allocator;
    MdlSkeleton* m_skeleton;
    zk_uint32 m_boneCount;
    zk_uint8* m_boneFlags;
    BoneTransform* m_transforms;  // model-space array, then the local array
    zk_uint8 m_poseFlags;
};
