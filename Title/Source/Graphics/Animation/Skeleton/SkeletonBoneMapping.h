// What animation sampling needs from the physics layer's skeleton mappers: the kit bone that
// drives each model bone, from a process-wide cache shared by identical requests. The physics
// system installs its cache while it runs; without one, binding an animation fails.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MdlSkeleton;
class hkaSkeleton;

class SkeletonBoneMap {
public:
    virtual ~SkeletonBoneMap() = default;
    // The kit bone of a model bone, negative when it has none (or the index is out of range).
    virtual zk_int32 GetKitBone(zk_uint32 modelBone) const = 0;
    // Returns the map to the cache it came from.
    virtual void Release() = 0;
};

class SkeletonBoneMapCache {
public:
    virtual ~SkeletonBoneMapCache() = default;
    // Shared by identical (model skeleton, kit skeleton, prefix) requests; null on failure.
    virtual SkeletonBoneMap* AcquireBoneMap(const MdlSkeleton* modelSkeleton, const hkaSkeleton* kitSkeleton,
                                            const zk_wchar* prefix) = 0;
};

// The installed cache, or null.
SkeletonBoneMapCache* GetSkeletonMapperCache();
// Null uninstalls.
void SetSkeletonMapperCache(SkeletonBoneMapCache* cache);

// Over the whole length: "?" matches one decimal digit, every other character matches without
// regard to case; the name matches only when both end together.
bool MatchNamePattern(const zk_wchar* name, const zk_wchar* pattern);
