// An allocator face whose blocks come from the C heap, one allocation each, so that the address
// sanitizer sees every block's exact bounds (a fuzz target's loads then fault on the first byte
// read past a block). Requests over 16 MiB fail, as a bounded heap would. Every other call
// (statistics, reallocation, back allocation) goes to the target allocator. live counts the blocks
// still held.
#pragma once

#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace ZKTest {

class MallocFace : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit MallocFace(ZKKR::ZKAllocator* target) : ZKForwardingAllocatorTo(target) {}
    int live = 0;
    void* Allocate(zk_size_t size) override { return AllocateAligned(size, 16); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (size > (16u << 20) || alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
        if (alignment < sizeof(void*)) alignment = sizeof(void*);
        void* block = nullptr;
        if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0) return nullptr;
        ++live;
        return block;
    }
    void Free(void* block) override {
        if (block == nullptr) return;
        --live;
        std::free(block);
    }
};

}  // namespace ZKTest
