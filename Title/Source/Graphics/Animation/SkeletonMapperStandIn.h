// Stand-in for the physics system's skeleton-mapper cache until the physics system lands: the
// interface the animation containers call and one recording implementation behind a process-wide
// accessor. Delete this file (and point the callers at the physics system) when it exists.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MdlSkeleton;
class hkaSkeleton;
class PXSkeletonMapperCache;

// For each model bone, the index of the kit skeleton's bone of the same name (ignoring case),
// negative when there is none. Shared by identical requests; Release returns it to its cache.
struct PXSkeletonMapper {
    PXSkeletonMapperCache* cache;
    const MdlSkeleton* modelSkeleton;
    const hkaSkeleton* skeleton;
    std::string name;
    zk_int32 useCount;
    std::vector<zk_int16> boneTable;

    void Release();
};

class PXSkeletonMapperCache {
public:
    virtual ~PXSkeletonMapperCache() = default;
    // A mapper shared by identical (model skeleton, skeleton, name) requests, or null.
    virtual PXSkeletonMapper* Acquire(const MdlSkeleton* modelSkeleton, const hkaSkeleton* skeleton, const char* name) = 0;
    virtual void Release(PXSkeletonMapper* mapper) = 0;
};

// Builds mappers by bone name and counts what it was asked; failNext makes the next Acquire
// answer null.
class RecordingSkeletonMapperCache : public PXSkeletonMapperCache {
public:
    ~RecordingSkeletonMapperCache() override;
    PXSkeletonMapper* Acquire(const MdlSkeleton* modelSkeleton, const hkaSkeleton* skeleton, const char* name) override;
    void Release(PXSkeletonMapper* mapper) override;

    zk_int32 acquires = 0;
    zk_int32 releases = 0;
    bool failNext = false;
    std::vector<PXSkeletonMapper*> live;
};

// The cache the containers use: the one set last, else a process-wide recording cache.
PXSkeletonMapperCache* GetSkeletonMapperCache();
// Null restores the process-wide one.
void SetSkeletonMapperCache(PXSkeletonMapperCache* cache);
