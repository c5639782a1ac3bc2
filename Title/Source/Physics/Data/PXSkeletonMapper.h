// Skeleton mappers: for each bone of a model skeleton the bone of a kit skeleton it drives, and
// back, matched by name under an optional prefix (see MatchNamePattern's rules in the source).
// A process-wide cache, made by PXSystem, shares one mapper per (model skeleton, kit skeleton,
// prefix). Building is O(model bones × kit bones × depth); pose copies are O(bones).
//
// Contract: main thread for Acquire and Release (the cache is not locked); pose copies may run on
// any thread that owns the poses.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlSkeleton;
class ModelBonePose;
class hkaSkeleton;
struct hkQsTransform;
class PXSkeletonMapperCache;

class PXSkeletonMapper : public SkeletonBoneMap {
public:
    explicit PXSkeletonMapper(ZKKR::ZKAllocator* allocator);
    ~PXSkeletonMapper() override;

    // Builds both maps; false when an allocation fails.
    bool Build(const MdlSkeleton* modelSkeleton, const hkaSkeleton* kitSkeleton, const zk_wchar* prefix);
    // Returns the mapper to its cache; a mapper without a cache is left alone.
    void Release() override;
    zk_int32 GetKitBone(zk_uint32 modelBone) const override;
    zk_int32 GetModelBone(zk_uint32 kitBone) const;

    // kitPose: one transform per kit bone.
    void CopyToKitPose(hkQsTransform* kitPose, ModelBonePose& modelPose) const;
    void CopyFromKitPose(ModelBonePose& modelPose, const hkQsTransform* kitPose) const;
    // Only kit bones whose mask byte is non-zero.
    void CopyFromKitPoseMasked(ModelBonePose& modelPose, const hkQsTransform* kitPose, const zk_uint8* mask) const;

    const MdlSkeleton* GetModelSkeleton() const { return m_modelSkeleton; }
    const hkaSkeleton* GetKitSkeleton() const { return m_kitSkeleton; }
    const zk_wchar* GetPrefix() const { return m_prefix; }
    zk_int32 GetReferenceCount() const { return m_referenceCount; }

private:
    friend class PXSkeletonMapperCache;

    ZKKR::ZKAllocator* m_allocator;
    const MdlSkeleton* m_modelSkeleton;
    const hkaSkeleton* m_kitSkeleton;
    zk_wchar* m_prefix;
    zk_int16* m_modelToKit;
    zk_uint32 m_modelToKitCount;
    zk_int16* m_kitToModel;
    zk_uint32 m_kitToModelCount;
    zk_int32 m_referenceCount;
    PXSkeletonMapper* m_next;
    PXSkeletonMapperCache* m_cache;
};

class PXSkeletonMapperCache : public SkeletonBoneMapCache {
public:
    explicit PXSkeletonMapperCache(ZKKR::ZKAllocator* allocator);
    ~PXSkeletonMapperCache() override;
    PXSkeletonMapperCache(const PXSkeletonMapperCache&) = delete;
    PXSkeletonMapperCache& operator=(const PXSkeletonMapperCache&) = delete;

    // The shared mapper of these skeletons and prefix (null or text); null when building fails.
    PXSkeletonMapper* Acquire(const MdlSkeleton* modelSkeleton, const hkaSkeleton* kitSkeleton, const zk_wchar* prefix);
    void Release(PXSkeletonMapper* mapper);
    zk_uint32 GetMapperCount() const { return m_mapperCount; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    SkeletonBoneMap* AcquireBoneMap(const MdlSkeleton* modelSkeleton, const hkaSkeleton* kitSkeleton,
                                    const zk_wchar* prefix) override {
        return Acquire(modelSkeleton, kitSkeleton, prefix);
    }

private:
    ZKKR::ZKAllocator* m_allocator;
    PXSkeletonMapper* m_first;
    zk_uint32 m_mapperCount;
};
