// An allocator face that gives the first `budget` blocks and then refuses every one: a test walks
// the budgets up from 0 to fail each allocation of a construction in turn.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"

namespace ZKTest {

class BudgetAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit BudgetAllocator(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
    void* Allocate(zk_size_t size) override { return Take() ? ZKForwardingAllocatorTo::Allocate(size) : nullptr; }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Take() ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }
    void* Reallocate(void* block, zk_size_t size) override {
        return Take() ? ZKForwardingAllocatorTo::Reallocate(block, size) : nullptr;
    }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override {
        return Take() ? ZKForwardingAllocatorTo::ReallocateAligned(block, size, alignment) : nullptr;
    }
    zk_int32 budget = 0;

private:
    bool Take() { return budget-- > 0; }
};

}  // namespace ZKTest
