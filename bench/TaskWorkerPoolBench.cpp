// Execute of a list of 1,000 tiny items (one atomic add each) on the calling thread alone and
// with 1 and 5 workers besides it: the pool's per-run cost (messages, semaphore, waits) and the
// contention of the shared queue's lock, refilling the list every iteration as a frame would.
#include <atomic>

#include <benchmark/benchmark.h>

#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace TaskWorkerPoolBench {

struct Tiny {
    void Add(MtTaskContext*, zk_int32* amount) { total.fetch_add(*amount, std::memory_order_relaxed); }
    std::atomic<zk_int64> total{0};
};

void BM_Execute1000(benchmark::State& state) {
    const zk_int32 workers = static_cast<zk_int32>(state.range(0));
    ZKTest::CappedAllocator heap;
    MtTaskWorkerPool pool(&heap);
    MtTaskWorkerSettings settings;
    settings.workerCount = workers;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = true;
    if (!pool.Configure(settings)) {
        state.SkipWithError("pool not configured");
        return;
    }
    MtTaskList list;
    if (!list.Init(&heap, 128 * 1024)) {
        state.SkipWithError("no list buffer");
        return;
    }
    Tiny tiny;
    for (auto _ : state) {
        for (zk_int32 i = 0; i < 1000; ++i) {
            list.Append(list.NewItem<TMtTaskItem1<Tiny, zk_int32>>(&tiny, &Tiny::Add, 1), 0);
        }
        pool.Execute(&list, nullptr, workers + 1, true);
    }
    benchmark::DoNotOptimize(tiny.total.load());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Execute1000)->Arg(0)->Arg(1)->Arg(5)->UseRealTime();

}  // namespace TaskWorkerPoolBench
