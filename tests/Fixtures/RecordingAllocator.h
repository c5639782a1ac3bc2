// An allocator face over the system heap (or another allocator) that records every request
// (size, alignment, the block answered) and every free, for checks of how much storage an object
// asks for, with which alignment, and that it gives each block back once.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace ZKTest {

class RecordingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    struct Request {
        zk_size_t size;
        zk_size_t alignment;  // 0 for the unaligned form
        void* block;
    };
    explicit RecordingAllocator(ZKKR::ZKAllocator* target = GetSystemHeapAllocator())
        : ZKForwardingAllocatorTo(target) {}
    void* Allocate(zk_size_t size) override { return Note(size, 0, ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Note(size, alignment, ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        if (block != nullptr) frees.push_back(block);
        ZKForwardingAllocatorTo::Free(block);
    }
    // Every block answered was freed exactly once.
    bool AllReturned() const {
        zk_size_t answered = 0;
        for (const Request& r : requests) answered += r.block != nullptr ? 1 : 0;
        return answered == frees.size();
    }

    std::vector<Request> requests;
    std::vector<void*> frees;

private:
    void* Note(zk_size_t size, zk_size_t alignment, void* block) {
        requests.push_back(Request{size, alignment, block});
        return block;
    }
};

}  // namespace ZKTest
