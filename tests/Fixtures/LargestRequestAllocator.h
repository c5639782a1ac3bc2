// An allocator face over the system heap (or another allocator) that notes the largest block asked
// of it, for checks that a size read from a file is bounded before anything is allocated for it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace ZKTest {

class LargestRequestAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit LargestRequestAllocator(ZKKR::ZKAllocator* target = GetSystemHeapAllocator())
        : ZKForwardingAllocatorTo(target) {}
    void* Allocate(zk_size_t size) override { return ZKForwardingAllocatorTo::Allocate(Note(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return ZKForwardingAllocatorTo::AllocateAligned(Note(size), alignment);
    }
    zk_size_t Largest() const { return m_largest; }

private:
    zk_size_t Note(zk_size_t size) {
        if (size > m_largest) m_largest = size;
        return size;
    }
    zk_size_t m_largest = 0;
};

}  // namespace ZKTest
