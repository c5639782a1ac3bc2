// The application's wrapper over the class library's heap strategies: one heap kind (algorithm,
// back-operation strategy, threading policy) whose allocations report a failure through a hook
// before they answer null. The hook is empty: callers rely only on the null result.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"

namespace WinAssertHeapStrategyDetail {

// Called under the heap's lock when an allocation of a non-zero size answered null.
inline void OnAllocationFailure(zk_size_t) {}

// The algorithm with every allocating operation checked; everything else is the algorithm's own.
template <class Heap>
class CheckedHeap : public Heap {
public:
    void* Allocate(zk_size_t size) { return Checked(Heap::Allocate(size), size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) {
        return Checked(Heap::AllocateAligned(size, alignment), size);
    }
    void* Reallocate(void* block, zk_size_t size) { return Checked(Heap::Reallocate(block, size), size); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
        return Checked(Heap::ReallocateAligned(block, size, alignment), size);
    }
    void* AllocateBack(zk_size_t size)
        requires requires(Heap& heap) { heap.AllocateBack(size); }
    {
        return Checked(Heap::AllocateBack(size), size);
    }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment)
        requires requires(Heap& heap) { heap.AllocateAlignedBack(size, alignment); }
    {
        return Checked(Heap::AllocateAlignedBack(size, alignment), size);
    }

private:
    static void* Checked(void* block, zk_size_t size) {
        if (block == nullptr && size != 0) OnAllocationFailure(size);
        return block;
    }
};

}  // namespace WinAssertHeapStrategyDetail

// Heap: the algorithm (regular, robust, two-ended, a small-object front); Strategy: the class
// library's back-operation strategy (ZKDefaultHeapStrategy for one-sided heaps, ZKBiHeapStrategy
// for two-sided ones); Policy: the lock. DynamicHeap is the class-library heap object it makes.
template <class Heap, class Strategy, class Policy = ZKKR::ZKMultiThreadingPolicy>
struct WinAssertHeapStrategy {
    typedef WinAssertHeapStrategyDetail::CheckedHeap<Heap> Algorithm;
    typedef ZKKR::ZKDynamicHeap<Algorithm, Strategy, Policy> DynamicHeap;
};
