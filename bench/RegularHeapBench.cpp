// Allocate/free mixes on the regular heap against the C library's malloc/free on the same sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"

namespace {

constexpr size_t kHeapSize = 8u << 20;
constexpr int kSlots = 1024;

std::vector<size_t> MakeSizes(size_t maxSize) {
    std::mt19937 random(42);
    std::vector<size_t> sizes(4096);
    for (size_t& s : sizes) s = 1 + random() % maxSize;
    return sizes;
}

template <class Alloc, class Free>
void Mix(benchmark::State& state, Alloc alloc, Free release) {
    const auto sizes = MakeSizes(static_cast<size_t>(state.range(0)));
    std::vector<void*> slots(kSlots, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        void*& slot = slots[(i * 7919) % kSlots];
        if (slot) release(slot);
        slot = alloc(sizes[i % sizes.size()]);
        benchmark::DoNotOptimize(slot);
        ++i;
    }
    for (void* p : slots)
        if (p) release(p);
    state.SetItemsProcessed(state.iterations());
}

void RegularHeapMix(benchmark::State& state) {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kHeapSize]);
    ZKKR::ZKRegularHeap heap;
    heap.Initialize(buffer.get(), kHeapSize);
    Mix(state, [&](size_t n) { return heap.Allocate(n); }, [&](void* p) { heap.Free(p); });
}

void MallocMix(benchmark::State& state) {
    Mix(state, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

}  // namespace

BENCHMARK(RegularHeapMix)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(MallocMix)->Arg(64)->Arg(512)->Arg(4096);
