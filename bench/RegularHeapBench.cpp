// The regular heap on its own (no lock, no allocator face) against the C library's malloc/free and
// mimalloc (where installed) on the same allocate/free mixes; the searches that a fragmented heap
// makes long (an aligned request, a request that fails, the largest free block) with 100 K small
// free blocks against a heap with two; and the footprint each heap settles at on the mix.
//
// Names pair the cases: BM_HeapMix_Project/<largest request>/<order> against BM_HeapMix_Glibc and
// BM_HeapMix_Mimalloc with the same arguments (order 0 strided, 1 random);
// BM_HeapFragmented*/<free blocks>: /100000 against /2.
#include <algorithm>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"
#include "HeapBenchMix.h"

namespace {

using namespace HeapBenchMix;

constexpr std::size_t kHeapSize = std::size_t(64) << 20;

// A fresh regular heap over the shared prefaulted buffer.
class BenchHeap {
public:
    BenchHeap() { m_heap.Initialize(PrefaultedBuffer(kHeapSize), kHeapSize); }
    ZKKR::ZKRegularHeap& operator*() { return m_heap; }
    ZKKR::ZKRegularHeap* operator->() { return &m_heap; }

private:
    ZKKR::ZKRegularHeap m_heap;
};

void BM_HeapMix_Project(benchmark::State& state) {
    BenchHeap heap;
    RunMix(state, state.range(0), static_cast<int>(state.range(1)), 42,
           [&](std::size_t n) { return heap->Allocate(n); }, [&](void* p) { heap->Free(p); });
}

template <class Baseline>
void BM_HeapMix_Baseline(benchmark::State& state) {
    RunMix(state, state.range(0), static_cast<int>(state.range(1)), 42, Baseline::Allocate, Baseline::Free);
}

void HeapMixArguments(benchmark::internal::Benchmark* b) {
    for (int order : {kStrided, kRandom})
        for (int maxSize : {64, 256, 1024, 4096}) b->Args({maxSize, order});
}

BENCHMARK(BM_HeapMix_Project)->Apply(HeapMixArguments);
BENCHMARK(BM_HeapMix_Baseline<Glibc>)->Name("BM_HeapMix_Glibc")->Apply(HeapMixArguments);
#if defined(ZK_BENCH_MIMALLOC)
BENCHMARK(BM_HeapMix_Baseline<Mimalloc>)->Name("BM_HeapMix_Mimalloc")->Apply(HeapMixArguments);
#endif

// ---- Fragmented heaps --------------------------------------------------------------------------
// `freeBlocks` small free blocks (128 to 192 bytes, all of one size class) lie in random list order
// between live 16-byte blocks; a request of 200 bytes (a 208-byte block, the same class) fits none
// of them, so a search that looks at each one finds nothing there. With `tail` the rest of the heap
// is one free block; without it the heap is full but for the small blocks.
struct FragmentedHeap {
    FragmentedHeap(std::size_t freeBlocks, bool tail) {
        std::mt19937 random(7);
        std::vector<void*> holes;
        for (std::size_t i = 0; i < freeBlocks; ++i) {
            holes.push_back(heap->Allocate(116 + 16 * (random() % 5)));
            heap->Allocate(12);
        }
        std::shuffle(holes.begin(), holes.end(), random);
        if (!tail) heap->Allocate(heap->GetMaxFreeBlockSize());
        for (void* p : holes) heap->Free(p);
        ZKBench::Require(std::find(holes.begin(), holes.end(), nullptr) == holes.end(), "every small block was made");
        ZKBench::Require(heap->GetAllocatedBlockCount() == freeBlocks + (tail ? 0 : 1), "the small blocks lie free");
    }
    BenchHeap heap;
};

constexpr std::size_t kRequest = 200;

void BM_HeapFragmentedAligned4096_Project(benchmark::State& state) {
    FragmentedHeap f(state.range(0), true);
    void* probe = f.heap->AllocateAligned(kRequest, 4096);
    ZKBench::Require(probe != nullptr && reinterpret_cast<std::uintptr_t>(probe) % 4096 == 0, "an aligned block was given");
    f.heap->Free(probe);
    for (auto _ : state) {
        void* p = f.heap->AllocateAligned(kRequest, 4096);
        benchmark::DoNotOptimize(p);
        f.heap->Free(p);
    }
}

void BM_HeapFragmentedFailingAllocate_Project(benchmark::State& state) {
    FragmentedHeap f(state.range(0), false);
    ZKBench::Require(f.heap->Allocate(kRequest) == nullptr, "the request fits none of the free blocks");
    ZKBench::Require(f.heap->GetFreeSize() >= kRequest, "free blocks are there to search");
    for (auto _ : state) benchmark::DoNotOptimize(f.heap->Allocate(kRequest));
}

void BM_HeapFragmentedMaxFreeBlockSize_Project(benchmark::State& state) {
    FragmentedHeap f(state.range(0), false);
    ZKBench::Require(f.heap->GetMaxFreeBlockSize() >= 124, "the largest free block is found");
    for (auto _ : state) benchmark::DoNotOptimize(f.heap->GetMaxFreeBlockSize());
}

BENCHMARK(BM_HeapFragmentedAligned4096_Project)->Arg(2)->Arg(100000);
BENCHMARK(BM_HeapFragmentedFailingAllocate_Project)->Arg(2)->Arg(100000);
BENCHMARK(BM_HeapFragmentedMaxFreeBlockSize_Project)->Arg(2)->Arg(100000);

// ---- Footprint ---------------------------------------------------------------------------------
// Four rounds of the random mix from an empty heap: the span of addresses the heap handed out at
// its widest, divided by the peak of live (requested) bytes. Reported as the counter "footprint";
// the time is of no interest.
template <class Alloc, class Release>
double MeasureFootprint(std::size_t maxSize, Alloc alloc, Release release) {
    const Workload w = MakeWorkload(maxSize, kRandom, 99);
    std::vector<void*> slots(kSlots, nullptr);
    std::vector<std::size_t> sizes(kSlots, 0);
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    std::size_t live = 0, peak = 0;
    for (std::size_t step = 0; step < 4 * kSteps; ++step) {
        const std::size_t k = step & (kSteps - 1);
        const std::uint32_t s = w.slots[k];
        if (slots[s] != nullptr) release(slots[s]);
        live -= sizes[s];
        slots[s] = alloc(w.sizes[k]);
        sizes[s] = w.sizes[k];
        live += sizes[s];
        const auto p = reinterpret_cast<std::uintptr_t>(slots[s]);
        low = std::min(low, p);
        high = std::max(high, p + sizes[s]);
        peak = std::max(peak, live);
    }
    for (void* p : slots) release(p);
    ZKBench::Require(std::find(slots.begin(), slots.end(), nullptr) == slots.end() && peak > 0,
                     "every step of the footprint mix got its block");
    return static_cast<double>(high - low) / static_cast<double>(peak);
}

void BM_HeapFootprint_Project(benchmark::State& state) {
    for (auto _ : state) {
        BenchHeap heap;
        state.counters["footprint"] = MeasureFootprint(
            state.range(0), [&](std::size_t n) { return heap->Allocate(n); }, [&](void* p) { heap->Free(p); });
    }
}

// On a thread of its own, so the C library serves it from an arena nothing else has used.
void BM_HeapFootprint_Glibc(benchmark::State& state) {
    for (auto _ : state) {
        double footprint = 0;
        std::thread([&] { footprint = MeasureFootprint(state.range(0), Glibc::Allocate, Glibc::Free); }).join();
        state.counters["footprint"] = footprint;
    }
}

BENCHMARK(BM_HeapFootprint_Project)->Arg(256)->Arg(1024)->Arg(4096)->Iterations(1);
BENCHMARK(BM_HeapFootprint_Glibc)->Arg(256)->Arg(1024)->Arg(4096)->Iterations(1);

}  // namespace
