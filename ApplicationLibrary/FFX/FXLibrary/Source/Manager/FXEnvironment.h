// The effect library's process-wide environment: three small-object allocators (parameter,
// instance, auxiliary) that every effect allocation comes from, started by FXSystemStartup and
// stopped by FXSystemShutdown. Not owned by any manager and not reference counted; start-up and
// shutdown run on the main thread while no effect work runs.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

// Holds one small-object allocator (blocks of 4 to 84 bytes in 4-byte steps, larger requests on
// its heap) created on a heap with a chunk size. Allocation and free are the allocator's cost;
// a holder whose allocator could not be made answers null to every allocation.
class FXEnvironmentAllocator {
public:
    FXEnvironmentAllocator() = default;
    FXEnvironmentAllocator(const FXEnvironmentAllocator&) = delete;
    FXEnvironmentAllocator& operator=(const FXEnvironmentAllocator&) = delete;
    // Destroys the owned allocator through its heap.
    virtual ~FXEnvironmentAllocator();

    // Creates the allocator (heap, chunkSize, 84, 4, 4) on the heap; a failed allocation of the
    // allocator object leaves the holder without one.
    void Create(ZKKR::ZKAllocator* heap, zk_uint32 chunkSize, bool singleThreaded);
    void Destroy();

    // Null when the holder has no allocator or the allocator has nothing.
    void* Allocate(zk_size_t size, zk_size_t alignment);
    // size (and alignment) as given to Allocate. Null: nothing.
    void Free(void* block, zk_size_t size);
    void Free(void* block, zk_size_t size, zk_size_t alignment);

    bool HasAllocator() const { return m_allocator != nullptr; }
    bool IsSingleThreaded() const { return m_singleThreaded; }
    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    zk_uint32 GetChunkSize() const { return m_chunkSize; }

private:
    void* m_allocator = nullptr;
    ZKKR::ZKAllocator* m_heap = nullptr;
    zk_uint32 m_chunkSize = 0;
    bool m_singleThreaded = false;
};

// Starts every slot not yet started (parameter on heap, instance on instanceHeap, auxiliary on
// auxiliaryHeap; null heaps default to heap), then initialises the particle appearance and the
// cluster type registries on the instance heap and registers the built-in cluster emitters and
// movements, stopping at the first failed step. A second call leaves the first allocators and
// registrations in place.
void FXSystemStartup(ZKKR::ZKAllocator* heap, zk_uint32 chunkSize, ZKKR::ZKAllocator* instanceHeap,
                     ZKKR::ZKAllocator* auxiliaryHeap);
// Finalises the cluster and the particle appearance type registries, then stops every started slot. Every instance, root and
// parameter object must be gone by then.
void FXSystemShutdown();

// The holders of the slots; they do not check the started flag.
FXEnvironmentAllocator* GetParameterAllocator();
FXEnvironmentAllocator* GetInstanceAllocator();
FXEnvironmentAllocator* GetAuxiliaryAllocator();
// The parameter slot's started flag: the library's environment is up.
bool IsSystemStarted();

}  // namespace FFX
