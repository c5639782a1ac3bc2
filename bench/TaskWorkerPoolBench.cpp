// Execute of a list of 1,000 items on the calling thread alone and with workers besides it,
// refilling the list every iteration as a frame would. Tiny items (one atomic add each) show the
// pool's per-run cost (waking workers, handing items out, waiting for the end); items of about
// 2 us each show how the run scales with the workers. The argument is the number of workers; the
// calling thread always takes part.
#include <atomic>

#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace TaskWorkerPoolBench {

constexpr zk_int32 kItems = 1000;
// Dependent multiply-adds per item: about 2 us on the measuring machine.
constexpr zk_int32 kWorkSteps = 1500;

struct Tiny {
    void Add(MtTaskContext*, zk_int32* amount) { total.fetch_add(*amount, std::memory_order_relaxed); }
    std::atomic<zk_int64> total{0};
};

struct Work {
    void Step(MtTaskContext*, zk_uint64* seed) {
        zk_uint64 x = *seed;
        for (zk_int32 i = 0; i < kWorkSteps; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
        checksum.fetch_add(x, std::memory_order_relaxed);
        runs.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<zk_uint64> checksum{0};
    std::atomic<zk_int64> runs{0};
};

// A pool of the argument's workers with the caller taking part, and a list to fill.
class Setup {
public:
    explicit Setup(zk_int32 workers) : m_pool(&m_heap) {
        MtTaskWorkerSettings settings;
        settings.workerCount = workers;
        settings.stackSize = 0x20000;
        settings.callerTakesPart = true;
        m_ready = m_pool.Configure(settings) && m_list.Init(&m_heap, 128 * 1024);
    }
    bool Ready() const { return m_ready; }
    MtTaskWorkerPool& Pool() { return m_pool; }
    MtTaskList& List() { return m_list; }

private:
    ZKTest::CappedAllocator m_heap;
    MtTaskWorkerPool m_pool;
    MtTaskList m_list;  // released before the heap it came from
    bool m_ready = false;
};

void BM_Execute1000(benchmark::State& state) {
    const zk_int32 workers = static_cast<zk_int32>(state.range(0));
    Setup setup(workers);
    if (!setup.Ready()) {
        state.SkipWithError("pool not configured");
        return;
    }
    Tiny tiny;
    auto run = [&] {
        for (zk_int32 i = 0; i < kItems; ++i) {
            setup.List().Append(setup.List().NewItem<TMtTaskItem1<Tiny, zk_int32>>(&tiny, &Tiny::Add, 1), 0);
        }
        return setup.Pool().Execute(&setup.List(), nullptr, workers + 1, true);
    };
    ZKBench::Require(run() && tiny.total.load() == kItems, "every tiny item ran once");
    for (auto _ : state) run();
    benchmark::DoNotOptimize(tiny.total.load());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Execute1000)->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->UseRealTime();

void BM_Execute1000Work(benchmark::State& state) {
    const zk_int32 workers = static_cast<zk_int32>(state.range(0));
    Setup setup(workers);
    if (!setup.Ready()) {
        state.SkipWithError("pool not configured");
        return;
    }
    Work work;
    zk_uint64 seeds[kItems];
    for (zk_int32 i = 0; i < kItems; ++i) seeds[i] = static_cast<zk_uint64>(i) * 2654435761u + 1u;
    auto run = [&] {
        for (zk_int32 i = 0; i < kItems; ++i) {
            setup.List().Append(setup.List().NewItem<TMtTaskItem1<Work, zk_uint64>>(&work, &Work::Step, seeds[i]), 0);
        }
        return setup.Pool().Execute(&setup.List(), nullptr, workers + 1, true);
    };
    // The checksum of one run is the same whoever ran which item.
    zk_uint64 expected = 0;
    for (zk_int32 i = 0; i < kItems; ++i) {
        zk_uint64 x = seeds[i];
        for (zk_int32 s = 0; s < kWorkSteps; ++s) x = x * 6364136223846793005ull + 1442695040888963407ull;
        expected += x;
    }
    ZKBench::Require(run() && work.runs.load() == kItems && work.checksum.load() == expected,
                     "every working item ran once with the expected checksum");
    for (auto _ : state) run();
    benchmark::DoNotOptimize(work.checksum.load());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Execute1000Work)->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace TaskWorkerPoolBench
