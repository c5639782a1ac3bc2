// What the text-entry tests share: a GUI heap that counts its live blocks, keeps the size of the
// last line buffer (blocks without alignment) and can be told to refuse.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace TextInputTest {

class GuiHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    GuiHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override {
        if (refuse) return nullptr;
        void* block = ZKForwardingAllocatorTo::Allocate(size);
        if (block != nullptr) {
            ++liveBlocks;
            lastSize = size;
        }
        return block;
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (refuse) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        if (block != nullptr) ++liveBlocks;
        return block;
    }
    void Free(void* block) override {
        if (block != nullptr) --liveBlocks;
        ZKForwardingAllocatorTo::Free(block);
    }

    bool refuse = false;
    int liveBlocks = 0;
    zk_size_t lastSize = 0;
};

}  // namespace TextInputTest
