// What the heap benchmarks share: the allocate/free mix, the baselines (the C library's malloc and,
// where it is installed, mimalloc) and buffers whose pages are touched before anything is timed.
//
// The mix keeps kSlots blocks live: each step frees one slot's block and puts a new block of a
// random size (1 .. max) in its place. The slot a step takes follows a stride through the slots
// (blocks come back in an order unrelated to their addresses, the same every round) or a random
// sequence. Every timed run starts with the slots filled and one untimed round behind it, so no
// run pays for the first touch of a page.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "BenchCheck.h"

#if defined(ZK_BENCH_MIMALLOC)
#include <mimalloc.h>
#endif

namespace HeapBenchMix {

constexpr int kSlots = 1024;
constexpr std::size_t kSteps = std::size_t(1) << 16;  // one round of the mix
// A round for each of several threads: short, so the threads' own sequences stay out of the way of
// the heap in the caches they share.
constexpr std::size_t kThreadSteps = std::size_t(1) << 12;
enum Order : int { kStrided = 0, kRandom = 1 };

// The C library's own malloc and free. Linking mimalloc's shared library replaces malloc (and the
// C library's internal names for it) for the whole process, so they are looked up in the C library
// itself: the glibc baseline stays glibc with or without mimalloc.
struct Glibc {
    typedef void* (*MallocFunction)(std::size_t);
    typedef void (*FreeFunction)(void*);
    static void* Find(const char* name) {
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        void* function = libc != nullptr ? dlsym(libc, name) : nullptr;
        if (function == nullptr) {
            std::fprintf(stderr, "the C library's %s was not found\n", name);
            std::abort();
        }
        return function;
    }
    static inline const MallocFunction s_malloc = reinterpret_cast<MallocFunction>(Find("malloc"));
    static inline const FreeFunction s_free = reinterpret_cast<FreeFunction>(Find("free"));

    static void* Allocate(std::size_t n) { return s_malloc(n); }
    static void Free(void* p) { s_free(p); }
};

#if defined(ZK_BENCH_MIMALLOC)
struct Mimalloc {
    static void* Allocate(std::size_t n) { return mi_malloc(n); }
    static void Free(void* p) { mi_free(p); }
};
#endif

// One round of steps: the slot each step takes and the size it asks for.
struct Workload {
    std::vector<std::uint32_t> slots;
    std::vector<std::uint32_t> sizes;
};

inline Workload MakeWorkload(std::size_t maxSize, int order, unsigned seed, std::size_t steps = kSteps) {
    std::mt19937 random(seed);
    Workload w;
    w.slots.resize(steps);
    w.sizes.resize(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        w.slots[i] = order == kStrided ? static_cast<std::uint32_t>((i * 7919) % kSlots)
                                       : static_cast<std::uint32_t>(random() % kSlots);
        w.sizes[i] = static_cast<std::uint32_t>(1 + random() % maxSize);
    }
    return w;
}

// One step per iteration (a free and an allocation). alloc(n) and release(p) are the heap under
// test; steps (a power of two) is the length of a round.
template <class Alloc, class Release>
void RunMix(benchmark::State& state, std::size_t maxSize, int order, unsigned seed, Alloc alloc, Release release,
            std::size_t steps = kSteps) {
    const Workload w = MakeWorkload(maxSize, order, seed, steps);
    std::vector<void*> slots(kSlots);
    for (int i = 0; i < kSlots; ++i) slots[i] = alloc(w.sizes[i]);
    for (std::size_t i = 0; i < steps; ++i) {  // untimed round: every page the mix uses is touched
        void*& slot = slots[w.slots[i]];
        release(slot);
        slot = alloc(w.sizes[i]);
    }
    // The untimed round did the mix's work: every slot holds a block, and the blocks are apart.
    std::vector<std::uintptr_t> held(slots.size());
    for (int k = 0; k < kSlots; ++k) held[k] = reinterpret_cast<std::uintptr_t>(slots[k]);
    std::sort(held.begin(), held.end());
    ZKBench::Require(held[0] != 0, "every slot holds a block after a round of the mix");
    ZKBench::Require(std::adjacent_find(held.begin(), held.end()) == held.end(), "no block is held twice");
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (steps - 1);
        void*& slot = slots[w.slots[k]];
        release(slot);
        // Read-only: GCC can lose the store to `slot` when the read-write form is inlined here.
        void* const block = alloc(w.sizes[k]);
        benchmark::DoNotOptimize(block);
        slot = block;
    }
    for (void* p : slots) release(p);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// A buffer of the given size whose pages are all touched, kept for the life of the process so
// every benchmark reuses it.
inline unsigned char* PrefaultedBuffer(std::size_t size) {
    static std::unique_ptr<unsigned char[]> buffer;
    static std::size_t have = 0;
    if (have < size) {
        buffer.reset(new unsigned char[size]);
        std::memset(buffer.get(), 0, size);
        have = size;
    }
    return buffer.get();
}

}  // namespace HeapBenchMix
