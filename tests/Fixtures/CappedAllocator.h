// An allocator face over the system heap that refuses blocks above 1 MiB, as a small application
// heap would: fuzz targets give it to readers so that a size taken from the input cannot ask for
// gigabytes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace ZKTest {

class CappedAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    static constexpr zk_size_t kCap = 1u << 20;

    CappedAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override { return size > kCap ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return size > kCap ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
};

}  // namespace ZKTest
