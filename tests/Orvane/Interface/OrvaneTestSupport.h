// Shared pieces of the script runtime's tests: an allocator that counts its live blocks, and
// loading a written script through the manager.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Orvane/Source/Interface/OrvaneManager.h"

namespace OrvaneTestSupport {

// Counts the blocks it hands out and takes back, over the system heap.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    int live = 0;
    void* Allocate(zk_size_t size) override { return Count(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }

private:
    void* Count(void* block) {
        if (block != nullptr) ++live;
        return block;
    }
};

inline Orvane::OrvaneScriptHandle* Load(ZKKR::ZKAllocator* allocator, const ZKTest::Bytes& bytes) {
    ZKIO::ZKMemoryInputStream input(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    return Orvane::LoadScript(allocator, &input);
}

}  // namespace OrvaneTestSupport
