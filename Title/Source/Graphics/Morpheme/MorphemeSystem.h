// The game's owner of the animation-network runtime, and the memory hooks through which every
// allocation of the runtime reaches one application heap.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MorphemeSkeletonMapperCache;

// Hands the runtime its seven memory hooks, routed to allocator. Installs nest: only the first
// stores the allocator and hands the hooks over, later ones only count. Main thread only.
void InstallMorphemeMemoryHooks(ZKKR::ZKAllocator* allocator);
// Undoes one install; the last one shuts the runtime's memory layer down and forgets the
// allocator. Main thread only.
void ReleaseMorphemeMemoryHooks();
// The allocator the hooks route to (null while none is installed), and the install count.
ZKKR::ZKAllocator* GetMorphemeMemoryAllocator();
zk_int32 GetMorphemeMemoryHookInstallCount();

// Starts the runtime on one heap (the "Morpheme Heap"), keeps the cache of skeleton mappers and
// counts the runtime assets that bundles registered. Created by the game manager while it builds
// the world, stopped and destroyed when it tears the world down; Initialize and Finalize run on
// the main thread. Everything the system creates lives on its allocator.
class MorphemeSystem {
public:
    explicit MorphemeSystem(ZKKR::ZKAllocator* allocator);
    // Finalizes first, so a system destroyed while started leaves the runtime stopped.
    virtual ~MorphemeSystem();
    MorphemeSystem(const MorphemeSystem&) = delete;
    MorphemeSystem& operator=(const MorphemeSystem&) = delete;

    // Stops whatever runs (Finalize), then installs the memory hooks, starts the runtime with its
    // animation look-up hook and dispatcher, and makes a new, empty mapper cache. Answers true,
    // also when the cache could not be had (the system then has none).
    virtual bool Initialize();
    // Destroys the mapper cache with every mapper in it; when started, shuts the runtime down,
    // releases the memory hooks and clears the started flag. Harmless when stopped.
    virtual void Finalize();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    bool IsInitialized() const { return m_initialized; }
    // Null while stopped, or when its allocation failed.
    MorphemeSkeletonMapperCache* GetMapperCache() const { return m_mapperCache; }

    // Runtime assets currently registered by bundles; the bundles add what they register and
    // subtract what they free. Any thread.
    zk_int32 GetRegisteredAssetCount() const { return m_registeredAssetCount.load(); }
    void AddRegisteredAssetCount(zk_int32 delta) { m_registeredAssetCount += delta; }

private:
    ZKKR::ZKAllocator* m_allocator;
    bool m_initialized;
    std::atomic<zk_int32> m_registeredAssetCount;
    MorphemeSkeletonMapperCache* m_mapperCache;
};
