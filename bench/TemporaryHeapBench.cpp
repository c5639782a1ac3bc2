// The thread's temporary heap as short-lived work uses it: a scope, a run of small front blocks,
// and the rewind when the scope ends. The baseline is a plain bump arena doing the same steps on a
// buffer it owns, with no thread look-up at all.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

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
    unsigned char* Mark() const { return m_top; }
    void Rewind(unsigned char* mark) { m_top = mark; }

private:
    std::vector<unsigned char> m_buffer;  // filled at construction, so no page is first touched in the loop
    unsigned char* m_top;
};

void BM_TemporaryHeap256_Project(benchmark::State& state) {
    // The heap exists before timing starts: the first use creates it.
    { ZKKR::ZKTemporaryHeap warm; benchmark::DoNotOptimize(ZKKR::TemporaryHeapAllocate(kBlocks * 64)); }
    for (auto _ : state) {
        ZKKR::ZKTemporaryHeap scope;
        for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(ZKKR::TemporaryHeapAllocate(SizeOf(i)));
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TemporaryHeap256_Project);

void BM_TemporaryHeap256_Baseline(benchmark::State& state) {
    BumpArena arena(16384);
    for (auto _ : state) {
        unsigned char* mark = arena.Mark();
        for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(arena.Allocate(SizeOf(i)));
        arena.Rewind(mark);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TemporaryHeap256_Baseline);

}  // namespace

// The figure to read: BM_TemporaryHeap256_Project / BM_TemporaryHeap256_Baseline (medians of
// repetitions on one pinned core, Release); the temporary heap should stay within twice the arena.
