// An allocator face over a regular heap laid on a given buffer: the heap id and capability word
// are the owner's choice, and a heap shared between threads holds its own mutex for the length of
// every operation. FreeAll is unsupported; the back slots are the front ones.
#pragma once

#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"

namespace ZKKR {

class ZKRegularHeapAllocator : public ZKAllocator {
public:
    // capabilities: 0x73 for a heap shared between threads, 0x63 for a single thread's.
    ZKRegularHeapAllocator(zk_int32 heapId, zk_uint32 capabilities, bool threadSafe);

    bool Initialize(void* buffer, zk_size_t size);
    void Clear();
    ZKRegularHeap& GetHeap() { return m_heap; }

    zk_int32 GetHeapId() override { return m_heapId; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool back) override;
    zk_uint32 GetTotalSize() override { return m_heap.GetTotalSize(); }
    zk_uint32 GetFreeSize() override;
    zk_uint32 GetMaxFreeBlockSize() override;
    zk_uint32 GetAllocatedBlockCount() override;
    zk_uint32 GetBlockSize(void* block) override;
    void* Allocate(zk_size_t size) override;
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override;
    void* Reallocate(void* block, zk_size_t size) override;
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override;
    void Free(void* block) override;
    void FreeAll() override;
    void* AllocateBack(zk_size_t size) override { return Allocate(size); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) override { return AllocateAligned(size, alignment); }
    void* ReallocateBack(void* block, zk_size_t size) override { return Reallocate(block, size); }
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) override {
        return ReallocateAligned(block, size, alignment);
    }
    void FreeBack(void* block) override { Free(block); }
    bool CheckHeap() override;
    bool IsAllocatedBlock(void* address) override;
    bool WalkBlocks(ZKHeapWalkRecord& record) override;
    void Lock() override;
    void Unlock() override;
    void* CheckBlock(void* block) override;

private:
    // Recursive so that a panic raised inside an operation can still format its message on the
    // same heap (the default heap) while the lock is held.
    struct Guard {
        explicit Guard(ZKRegularHeapAllocator& owner) : m_mutex(owner.m_threadSafe ? &owner.m_mutex : nullptr) {
            if (m_mutex) m_mutex->lock();
        }
        ~Guard() {
            if (m_mutex) m_mutex->unlock();
        }
        std::recursive_mutex* m_mutex;
    };

    ZKRegularHeap m_heap;
    std::recursive_mutex m_mutex;
    zk_int32 m_heapId;
    zk_uint32 m_capabilities;
    bool m_threadSafe;
};

}  // namespace ZKKR
