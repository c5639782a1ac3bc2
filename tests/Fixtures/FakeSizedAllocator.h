// An allocator that only reports: its heap id, allocator id, total and free sizes are fields a
// test sets, and it counts the size queries. It gives out no memory (every allocation answers
// null, frees and walks do nothing).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKTest {

class FakeSizedAllocator : public ZKKR::ZKAllocator {
public:
    FakeSizedAllocator(zk_int32 heapId, zk_int32 allocatorId, zk_uint32 total, zk_uint32 free)
        : heapId(heapId), allocatorId(allocatorId), total(total), free(free) {}

    zk_int32 heapId;
    zk_int32 allocatorId;
    zk_uint32 total;
    zk_uint32 free;
    zk_uint32 sizeQueries = 0;

    zk_int32 GetHeapId() override { return heapId; }
    zk_int32 GetAllocatorId() override { return allocatorId; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool) override { return word = 0; }
    zk_uint32 GetTotalSize() override {
        ++sizeQueries;
        return total;
    }
    zk_uint32 GetFreeSize() override {
        ++sizeQueries;
        return free;
    }
    zk_uint32 GetMaxFreeBlockSize() override { return free; }
    zk_uint32 GetAllocatedBlockCount() override { return 0; }
    zk_uint32 GetBlockSize(void*) override { return 0; }
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
    void* Reallocate(void*, zk_size_t) override { return nullptr; }
    void* ReallocateAligned(void*, zk_size_t, zk_size_t) override { return nullptr; }
    void Free(void*) override {}
    void FreeAll() override {}
    void* AllocateBack(zk_size_t) override { return nullptr; }
    void* AllocateAlignedBack(zk_size_t, zk_size_t) override { return nullptr; }
    void* ReallocateBack(void*, zk_size_t) override { return nullptr; }
    void* ReallocateAlignedBack(void*, zk_size_t, zk_size_t) override { return nullptr; }
    void FreeBack(void*) override {}
    bool CheckHeap() override { return true; }
    bool IsAllocatedBlock(void*) override { return false; }
    bool WalkBlocks(ZKKR::ZKHeapWalkRecord&) override { return false; }
    void Lock() override {}
    void Unlock() override {}
    void* CheckBlock(void*) override { return nullptr; }
};

}  // namespace ZKTest
