// The run-time library's heap behind the allocator interface, the owner of last resort: blocks
// come from the C library and may lie anywhere, so this heap registers no area and the heap
// manager answers it for every address no other heap claims.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKHeapAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKKR {

// One per process (GetFallbackHeap). Id 1025, capability word 0x3b on both sides. Every block
// is aligned (16 unless asked for more) and carries a 16-byte header before it that records the
// C library's block and the requested size, so reallocation keeps the alignment and copies only
// the bytes the block has. Sizes are not tracked: the size queries answer 0xFFFFFFFF, counts 0.
// Each operation holds a re-entrant light mutex (the back operations re-enter it through the
// front ones). FreeAll and WalkBlocks do nothing.
class Win32RuntimeHeapImpl {
public:
    Win32RuntimeHeapImpl();
    Win32RuntimeHeapImpl(const Win32RuntimeHeapImpl&) = delete;
    Win32RuntimeHeapImpl& operator=(const Win32RuntimeHeapImpl&) = delete;

    ZKAllocator* GetAllocator() { return &m_face; }

    zk_int32 GetHeapId() { return kFallbackHeapId; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool) { return word = GetFixedHeapCapabilities(kFallbackHeapId); }
    zk_uint32 GetTotalSize() { return 0xFFFFFFFFu; }
    zk_uint32 GetFreeSize() { return 0xFFFFFFFFu; }
    zk_uint32 GetMaxFreeBlockSize() { return 0xFFFFFFFFu; }
    zk_uint32 GetAllocatedBlockCount() { return 0; }
    zk_uint32 GetBlockSize(void*) { return 0; }
    void* Allocate(zk_size_t size) { return AllocateAligned(size, 16); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    void* Reallocate(void* block, zk_size_t size) { return ReallocateAligned(block, size, 16); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment);
    void Free(void* block);
    void FreeAll() {}
    void* AllocateBack(zk_size_t size);
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment);
    void* ReallocateBack(void* block, zk_size_t size);
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment);
    void FreeBack(void* block);
    bool CheckHeap() { return true; }
    bool IsAllocatedBlock(void*) { return true; }
    bool WalkBlocks(ZKHeapWalkRecord&) { return false; }
    void Lock() { m_mutex.Lock(kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }
    void* CheckBlock(void*) { return nullptr; }

private:
    ZKKRD::HeapAllocator<Win32RuntimeHeapImpl> m_face;
    ZKUT::ZKLifecycleAdapter<ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKKR
