// The system heap (the class library's default heap) reached as every caller reaches it: through
// its allocator face, a virtual call and the heap's lock per operation. Against the C library's
// malloc/free and mimalloc (where installed) on the same mixes, on one thread and on four threads
// that share the heap (each thread its own blocks); the four-thread figures are the total
// throughput of all four (items_per_second, real time).
//
// Names pair the cases: BM_SystemHeapMix_Project/<largest request>/<order> against
// BM_SystemHeapMix_Glibc and BM_SystemHeapMix_Mimalloc (order 0 strided, 1 random);
// BM_SystemHeapThreads_*/<largest request>/threads:1 against .../threads:4.
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "HeapBenchMix.h"

namespace {

using namespace HeapBenchMix;

// Larger than the application's default (1 MiB): four threads' mixes live on it at once.
constexpr zk_uint32 kSystemHeapSize = 64u << 20;

void BM_SystemHeapMix_Project(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    RunMix(state, state.range(0), static_cast<int>(state.range(1)), 42,
           [heap](std::size_t n) { return heap->Allocate(n); }, [heap](void* p) { heap->Free(p); });
}

template <class Baseline>
void BM_SystemHeapMix_Baseline(benchmark::State& state) {
    RunMix(state, state.range(0), static_cast<int>(state.range(1)), 42, Baseline::Allocate, Baseline::Free);
}

void SystemHeapMixArguments(benchmark::internal::Benchmark* b) {
    for (int order : {kStrided, kRandom})
        for (int maxSize : {64, 256, 1024}) b->Args({maxSize, order});
}

BENCHMARK(BM_SystemHeapMix_Project)->Apply(SystemHeapMixArguments);
BENCHMARK(BM_SystemHeapMix_Baseline<Glibc>)->Name("BM_SystemHeapMix_Glibc")->Apply(SystemHeapMixArguments);
#if defined(ZK_BENCH_MIMALLOC)
BENCHMARK(BM_SystemHeapMix_Baseline<Mimalloc>)->Name("BM_SystemHeapMix_Mimalloc")->Apply(SystemHeapMixArguments);
#endif

// Each thread runs the random mix with its own slots and sizes.
void BM_SystemHeapThreads_Project(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    RunMix(
        state, state.range(0), kRandom, 100 + state.thread_index(), [heap](std::size_t n) { return heap->Allocate(n); },
        [heap](void* p) { heap->Free(p); }, kThreadSteps);
}

template <class Baseline>
void BM_SystemHeapThreads_Baseline(benchmark::State& state) {
    RunMix(state, state.range(0), kRandom, 100 + state.thread_index(), Baseline::Allocate, Baseline::Free,
           kThreadSteps);
}

void ThreadArguments(benchmark::internal::Benchmark* b) {
    b->Arg(64)->Arg(1024)->Threads(1)->Threads(4)->UseRealTime();
}

BENCHMARK(BM_SystemHeapThreads_Project)->Apply(ThreadArguments);
BENCHMARK(BM_SystemHeapThreads_Baseline<Glibc>)->Name("BM_SystemHeapThreads_Glibc")->Apply(ThreadArguments);
#if defined(ZK_BENCH_MIMALLOC)
BENCHMARK(BM_SystemHeapThreads_Baseline<Mimalloc>)->Name("BM_SystemHeapThreads_Mimalloc")->Apply(ThreadArguments);
#endif

}  // namespace

// The system heap is built on this buffer at its first use; its pages are touched beforehand.
void GetSystemHeapSetting(void*& buffer, zk_uint32& size, zk_uint32& flags) {
    buffer = HeapBenchMix::PrefaultedBuffer(kSystemHeapSize);
    size = kSystemHeapSize;
    flags = 0;
}
