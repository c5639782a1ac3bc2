// Small objects (1 to 128 bytes) on one allocate/free mix: the small-object wrapper over the
// robust heap, the robust heap on its own, and the fast small-object allocator whose fixed-size
// pools take 4096-byte pages from a regular heap, against the C library's malloc/free.
//
// Names: BM_SmallObject_<heap>/<order> (order 0 strided, 1 random); compare each with
// BM_SmallObject_Glibc of the same order.
#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKRobustHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSmallObjectHeapWrapper.h"
#include "HeapBenchMix.h"

namespace SmallObjectBench {

using namespace HeapBenchMix;

constexpr std::size_t kMaxObject = 128;
constexpr std::size_t kHeapSize = std::size_t(16) << 20;

void BM_SmallObject_Wrapper(benchmark::State& state) {
    ZKKR::ZKRobustSmallObjectHeap heap;
    heap.Initialize(PrefaultedBuffer(kHeapSize), kHeapSize);
    RunMix(state, kMaxObject, static_cast<int>(state.range(0)), 42, [&](std::size_t n) { return heap.Allocate(n); },
           [&](void* p) { heap.Free(p); });
}

void BM_SmallObject_RobustHeap(benchmark::State& state) {
    ZKKR::ZKRobustHeap heap;
    heap.Initialize(PrefaultedBuffer(kHeapSize), kHeapSize);
    RunMix(state, kMaxObject, static_cast<int>(state.range(0)), 42, [&](std::size_t n) { return heap.Allocate(n); },
           [&](void* p) { heap.Free(p); });
}

// The pools need the size again on release: each slot keeps the size its block was asked with.
void BM_SmallObject_Pool(benchmark::State& state) {
    ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, ZKKR::ZKSingleThreadingPolicy> parent(5400);
    ZKKR::HeapInitializeOnBlock(parent, PrefaultedBuffer(kHeapSize), kHeapSize, 0);
    {
        ZKKR::ZKFastSmallObjectAllocator<ZKKR::ZKSingleThreadingPolicy> pools(parent.GetAllocator(), 4096, kMaxObject, 16,
                                                                            16, 16);
        const Workload w = MakeWorkload(kMaxObject, static_cast<int>(state.range(0)), 42);
        std::vector<void*> slots(kSlots);
        std::vector<std::uint32_t> sizes(kSlots);
        for (int i = 0; i < kSlots; ++i) {
            sizes[i] = w.sizes[i];
            slots[i] = pools.Allocate(sizes[i], 16);
        }
        std::size_t i = 0;
        auto step = [&](std::size_t k) {
            const std::uint32_t slot = w.slots[k];
            pools.Free(slots[slot], sizes[slot], 16);
            void* const block = pools.Allocate(w.sizes[k], 16);
            benchmark::DoNotOptimize(block);
            slots[slot] = block;
            sizes[slot] = w.sizes[k];
        };
        for (std::size_t k = 0; k < kSteps; ++k) step(k);  // untimed round
        ZKBench::Require(std::find(slots.begin(), slots.end(), nullptr) == slots.end(),
                         "every slot holds a block after a round of the mix");
        for (auto _ : state) step(i++ & (kSteps - 1));
        for (int s = 0; s < kSlots; ++s) pools.Free(slots[s], sizes[s], 16);
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    }
    parent.Release();
}

void BM_SmallObject_Glibc(benchmark::State& state) {
    RunMix(state, kMaxObject, static_cast<int>(state.range(0)), 42, Glibc::Allocate, Glibc::Free);
}

BENCHMARK(BM_SmallObject_Wrapper)->Arg(kStrided)->Arg(kRandom);
BENCHMARK(BM_SmallObject_RobustHeap)->Arg(kStrided)->Arg(kRandom);
BENCHMARK(BM_SmallObject_Pool)->Arg(kStrided)->Arg(kRandom);
BENCHMARK(BM_SmallObject_Glibc)->Arg(kStrided)->Arg(kRandom);

}  // namespace SmallObjectBench
