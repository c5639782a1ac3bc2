// The run-time library's heap behind the allocator interface: blocks come from the C library's
// aligned allocation and may lie anywhere, so this heap claims every address no other heap does.
// Sizes are not tracked (the size queries answer 0xFFFFFFFF); FreeAll does nothing.
#pragma once

#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKKR {

class Win32RuntimeHeapImpl : public ZKAllocator {
public:
    zk_int32 GetHeapId() override { return kFallbackHeapId; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool) override { return word = 0x3b; }
    zk_uint32 GetTotalSize() override { return 0xFFFFFFFFu; }
    zk_uint32 GetFreeSize() override { return 0xFFFFFFFFu; }
    zk_uint32 GetMaxFreeBlockSize() override { return 0xFFFFFFFFu; }
    zk_uint32 GetAllocatedBlockCount() override { return 0; }
    zk_uint32 GetBlockSize(void*) override { return 0; }
    void* Allocate(zk_size_t size) override { return AllocateAligned(size, 16); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override;
    void* Reallocate(void* block, zk_size_t size) override { return ReallocateAligned(block, size, 16); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override;
    void Free(void* block) override;
    void FreeAll() override {}
    void* AllocateBack(zk_size_t size) override { return Allocate(size); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) override { return AllocateAligned(size, alignment); }
    void* ReallocateBack(void* block, zk_size_t size) override { return Reallocate(block, size); }
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) override {
        return ReallocateAligned(block, size, alignment);
    }
    void FreeBack(void* block) override { Free(block); }
    bool CheckHeap() override { return true; }
    bool IsAllocatedBlock(void*) override { return true; }
    bool WalkBlocks(ZKHeapWalkRecord&) override { return false; }
    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }
    void* CheckBlock(void*) override { return nullptr; }

private:
    std::recursive_mutex m_mutex;
};

}  // namespace ZKKR
