// The thread's temporary heap as short-lived work uses it: a scope, a run of small front blocks
// (plain, or aligned to 16 bytes), and the rewind when the scope ends. The baseline is a plain bump
// arena doing the same steps on a buffer it owns, with no thread look-up at all.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace {

constexpr int kBlocks = 256;

// Small sizes of the kind formatting and path building ask for: 8 to 64 bytes.
zk_size_t SizeOf(int i) { return 8 + static_cast<zk_size_t>(i & 7) * 8; }

class BumpArena {
public:
    explicit BumpArena(zk_size_t size) : m_buffer(size, 1), m_top(m_buffer.data()) {}

    void* Allocate(zk_size_t size) {
        if (size > static_cast<zk_size_t>(m_buffer.data() + m_buffer.size() - m_top)) return nullptr;
        void* block = m_top;
        m_top += size;
        return block;
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) {
        unsigned char* const end = m_buffer.data() + m_buffer.size();
        const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(m_top);
        unsigned char* const block = m_top + (((top + alignment - 1) & ~(alignment - 1)) - top);
        if (block > end || size > static_cast<zk_size_t>(end - block)) return nullptr;
        m_top = block + size;
        return block;
    }
    unsigned char* Mark() const { return m_top; }
    void Rewind(unsigned char* mark) { m_top = mark; }

private:
    std::vector<unsigned char> m_buffer;  // filled at construction, so no page is first touched in the loop
    unsigned char* m_top;
};

constexpr zk_size_t kAlignment = 16;

// One scope's work on the temporary heap, checked once before timing: every block was given and
// the rewind took the front back to where the scope found it.
template <bool kAligned>
void RequireTemporaryWork() {
    void* const mark = ZKKR::TemporaryHeapGetMark();
    bool given = true;
    {
        ZKKR::ZKTemporaryHeap scope;
        for (int i = 0; i < kBlocks; ++i) {
            void* block = kAligned ? ZKKR::TemporaryHeapAllocateAligned(SizeOf(i), kAlignment)
                                   : ZKKR::TemporaryHeapAllocate(SizeOf(i));
            given = given && block != nullptr &&
                    (!kAligned || reinterpret_cast<std::uintptr_t>(block) % kAlignment == 0);
        }
    }
    ZKBench::Require(given, "every block of the scope was given");
    ZKBench::Require(ZKKR::TemporaryHeapGetMark() == mark, "the scope rewound the heap");
}

template <bool kAligned>
void RequireArenaWork(BumpArena& arena) {
    unsigned char* mark = arena.Mark();
    bool given = true;
    for (int i = 0; i < kBlocks; ++i)
        given = given && (kAligned ? arena.AllocateAligned(SizeOf(i), kAlignment) : arena.Allocate(SizeOf(i))) != nullptr;
    arena.Rewind(mark);
    ZKBench::Require(given, "every block of the round was given");
}

void BM_TemporaryHeap256_Project(benchmark::State& state) {
    // The heap exists before timing starts: the first use creates it.
    RequireTemporaryWork<false>();
    for (auto _ : state) {
        ZKKR::ZKTemporaryHeap scope;
        for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(ZKKR::TemporaryHeapAllocate(SizeOf(i)));
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TemporaryHeap256_Project);

void BM_TemporaryHeap256_Baseline(benchmark::State& state) {
    BumpArena arena(16384);
    RequireArenaWork<false>(arena);
    for (auto _ : state) {
        unsigned char* mark = arena.Mark();
        for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(arena.Allocate(SizeOf(i)));
        arena.Rewind(mark);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TemporaryHeap256_Baseline);

void BM_TemporaryHeapAligned256_Project(benchmark::State& state) {
    RequireTemporaryWork<true>();
    for (auto _ : state) {
        ZKKR::ZKTemporaryHeap scope;
        for (int i = 0; i < kBlocks; ++i)
            benchmark::DoNotOptimize(ZKKR::TemporaryHeapAllocateAligned(SizeOf(i), kAlignment));
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TemporaryHeapAligned256_Project);

void BM_TemporaryHeapAligned256_Baseline(benchmark::State& state) {
    BumpArena arena(16384);
    RequireArenaWork<true>(arena);
    for (auto _ : state) {
        unsigned char* mark = arena.Mark();
        for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(arena.AllocateAligned(SizeOf(i), kAlignment));
        arena.Rewind(mark);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TemporaryHeapAligned256_Baseline);

}  // namespace

// The figures to read: BM_TemporaryHeap256_Project / BM_TemporaryHeap256_Baseline and
// BM_TemporaryHeapAligned256_Project / BM_TemporaryHeapAligned256_Baseline (medians of repetitions
// on one pinned core, Release); the temporary heap should stay within 1.5 times the arena.
