// The frame's recording memory: a locked bump allocator over one block. Allocation is O(1) under a
// light mutex; nothing is freed one by one, the whole block is reset (FreeAll) when the frame's
// recording is over. It may not back standard containers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

class GXLinearAllocator : public ZKKR::ZKAllocator {
public:
    GXLinearAllocator() = default;
    ~GXLinearAllocator() override;
    GXLinearAllocator(const GXLinearAllocator&) = delete;
    GXLinearAllocator& operator=(const GXLinearAllocator&) = delete;

    // False when a block already exists or the heap cannot supply size bytes (16-byte aligned).
    bool Create(ZKKR::ZKAllocator* heap, zk_uint32 size);
    void Destroy(ZKKR::ZKAllocator* heap);
    void* GetBlock() const { return m_block; }
    zk_uint32 GetAllocationCount() const { return m_count; }

    zk_int32 GetHeapId() override { return 0; }
    zk_int32 GetAllocatorId() override { return -1; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool back) override;
    zk_uint32 GetTotalSize() override { return m_size; }
    zk_uint32 GetFreeSize() override;
    zk_uint32 GetMaxFreeBlockSize() override { return GetFreeSize(); }
    zk_uint32 GetAllocatedBlockCount() override { return 0; }
    zk_uint32 GetBlockSize(void*) override { return 0; }
    void* Allocate(zk_size_t size) override;
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override;
    void* Reallocate(void*, zk_size_t) override { return nullptr; }
    void* ReallocateAligned(void*, zk_size_t, zk_size_t) override { return nullptr; }
    void Free(void*) override {}
    // The reset: the top returns to the start and the count to 0. Runs while nobody records.
    void FreeAll() override;
    void* AllocateBack(zk_size_t) override { return nullptr; }
    void* AllocateAlignedBack(zk_size_t, zk_size_t) override { return nullptr; }
    void* ReallocateBack(void*, zk_size_t) override { return nullptr; }
    void* ReallocateAlignedBack(void*, zk_size_t, zk_size_t) override { return nullptr; }
    void FreeBack(void*) override {}
    bool CheckHeap() override { return false; }
    bool IsAllocatedBlock(void* address) override;
    bool WalkBlocks(ZKKR::ZKHeapWalkRecord&) override { return false; }
    void Lock() override { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() override { m_mutex.Unlock(); }
    void* CheckBlock(void*) override { return nullptr; }

private:
    ZKKR::ZKLinearHeap m_heap;
    void* m_block = nullptr;
    zk_uint32 m_size = 0;
    zk_uint32 m_count = 0;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};
