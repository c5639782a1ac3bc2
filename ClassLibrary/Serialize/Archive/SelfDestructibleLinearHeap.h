// The object heap of serializer kind 2: one block that holds every object a load creates and
// gives itself back when the last of them is freed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKHeapAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKSZD {

// A header and, behind it, a linear area, all in one block of the parent heap. Allocations only
// move the top forwards; a freed block is never reused. Every block served counts one live block
// (an allocation the area cannot serve counts nothing, so no block that never existed keeps the
// heap alive) and every Free of a block one less; a hold (the loader's, for its run) counts too.
// At zero the heap unregisters its area and returns the whole block to the parent. Registered with
// the heap manager, so GetAllocatorOf finds it for its objects. Single thread (its lock does
// nothing). O(1) per operation.
class SelfDestructibleLinearHeap {
public:
    // Builds the heap in a block of header + size bytes from parent; null when the parent has no
    // room.
    static SelfDestructibleLinearHeap* Create(ZKKR::ZKAllocator* parent, zk_uint32 size);

    ZKKR::ZKAllocator* GetAllocator() { return &m_face; }
    // Tears the heap down at once and returns its block to the parent.
    void Destroy();
    zk_int32 GetLiveCount() const { return m_liveCount; }
    // Keeps the heap alive without a block: a load holds it for its run, so that objects freed
    // during the run cannot take it down under the loader.
    void Hold() { ++m_liveCount; }
    // Gives a hold back; with no block left the heap destroys itself.
    void Release();

    // The allocator operations the face forwards.
    zk_int32 GetHeapId() { return m_heapId; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool query) { return word = query ? 3 : 1; }
    zk_uint32 GetTotalSize() { return m_linear.GetTotalSize(); }
    zk_uint32 GetFreeSize();
    zk_uint32 GetMaxFreeBlockSize();
    zk_uint32 GetAllocatedBlockCount() { return 0; }
    zk_uint32 GetBlockSize(void*) { return 0; }
    void* Allocate(zk_size_t size);
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    // Only a null block with a non-zero size is served, as an allocation; else null.
    void* Reallocate(void* block, zk_size_t size);
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment);
    // Counts one block less (null: nothing).
    void Free(void* block);
    void FreeAll() { Destroy(); }
    void* AllocateBack(zk_size_t) { return nullptr; }
    void* AllocateAlignedBack(zk_size_t, zk_size_t) { return nullptr; }
    void* ReallocateBack(void*, zk_size_t) { return nullptr; }
    void* ReallocateAlignedBack(void*, zk_size_t, zk_size_t) { return nullptr; }
    void FreeBack(void*) {}
    bool CheckHeap() { return true; }
    bool IsAllocatedBlock(void*) { return true; }
    bool WalkBlocks(ZKKR::ZKHeapWalkRecord& record) { return m_linear.WalkBlocks(record); }
    void Lock() { m_lock.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_lock.Unlock(); }
    void* CheckBlock(void* block) { return m_linear.CheckBlock(block); }

private:
    SelfDestructibleLinearHeap(ZKKR::ZKAllocator* parent, void* area, zk_uint32 size);
    ~SelfDestructibleLinearHeap() = default;

    ZKKR::ZKAllocator* m_parent;
    ZKKR::ZKLinearHeap m_linear;
    ZKKR::ZKDummySyncObject m_lock;
    zk_int32 m_liveCount;
    void* m_block;
    ZKKRD::HeapAllocator<SelfDestructibleLinearHeap> m_face;
    zk_int32 m_heapId;
};

// The same as SelfDestructibleLinearHeap::Create.
SelfDestructibleLinearHeap* CreateSelfDestructibleLinearHeap(ZKKR::ZKAllocator* parent, zk_uint32 size);

}  // namespace ZKSZD
