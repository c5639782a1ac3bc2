// The default heap with a count of the blocks asked of it (allocations, aligned allocations and
// reallocations), for benchmarks that report allocations per item.
#pragma once

#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace ZKBench {

class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t size) override {
        ++count;
        return ZKForwardingAllocatorTo::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        ++count;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void* Reallocate(void* block, zk_size_t size) override {
        ++count;
        return ZKForwardingAllocatorTo::Reallocate(block, size);
    }
    std::int64_t count = 0;
};

}  // namespace ZKBench
