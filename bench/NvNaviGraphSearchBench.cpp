// Navigation searches as the task manager runs them between two entity passes: one batch of A*
// searches (one corner to corner across each part) or of gate searches (from the first part's
// gate to the last part's) over a generated area of 64 parts (8 x 8, each 8 x 8 cells), on one
// thread (the calling thread alone) or four (three workers and the caller).
#if __has_include("Fixtures/NgpWriter.h")
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace NvNaviGraphSearchBench {

constexpr zk_int32 kPartsPerSide = 8;
constexpr zk_int32 kCells = 8;
// Node batches use the search number as the part index, so this must not exceed kPartsPerSide *
// kPartsPerSide, here 8 * 8 = 64.
constexpr zk_int32 kSearchesPerBatch = 64;

// Holds one reference to the loaded graph for its lifetime, with the description it was generated
// from. The node indices from and to are looked up in part 0 alone but used in every part, which
// relies on the grid numbering its nodes alike in each.
struct Area {
    Area() : data(NvNaviGraphData::Create(GetSystemHeapAllocator())) {
        data->AddRef();
        ZKTest::NgpGridOptions options;
        options.area = 1;
        options.partsX = kPartsPerSide;
        options.partsZ = kPartsPerSide;
        options.cellsX = kCells;
        options.cellsZ = kCells;
        file = ZKTest::MakeNgpGrid(options);
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(file);
        loaded = data->Load(bytes.data(), static_cast<zk_int64>(bytes.size()));
        // A node is found by the two vertices of its edge. With 8 cells the vertices run from 0 to
        // 8, so the start edge joins (0,0) and (0,1), and the goal edge joins (8,7) and (8,8) at
        // the opposite corner.
        from = ZKTest::FindNgpNode(file.parts[0], ZKTest::NgpGridVertex(options, 0, 0), ZKTest::NgpGridVertex(options, 0, 1));
        to = ZKTest::FindNgpNode(file.parts[0], ZKTest::NgpGridVertex(options, kCells, kCells - 1),
                                 ZKTest::NgpGridVertex(options, kCells, kCells));
    }
    ~Area() { data->Unref(); }
    NvNaviGraphData* data;
    ZKTest::NgpFileDesc file;
    bool loaded = false;
    zk_int32 from = 0;
    zk_int32 to = 0;
};

// Null for one thread; else a pool of threads - 1 workers with the caller taking part.
MtTaskWorkerPool* StartPool(benchmark::State& state, MtTaskWorkerPool& pool, zk_int32 threads) {
    if (threads <= 1) return nullptr;
    MtTaskWorkerSettings settings;
    // The caller counts as one of the threads: 4 threads means 3 workers.
    settings.workerCount = threads - 1;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = true;
    if (pool.Configure(settings)) return &pool;
    // The error is recorded here, so the caller only has to return. Null alone does not show a
    // failure, since one thread gives null as well.
    state.SkipWithError("the task workers did not start");
    return nullptr;
}

// Queues one batch; returns the pending list's count of succeeded searches after the run.
zk_int32 RunBatch(NvTaskManager& tasks, const Area& area, const NvNaviGraphCostEstimator& estimator, bool gates) {
    NvPendingList pending;
    for (zk_int32 i = 0; i < kSearchesPerBatch; ++i) {
        if (gates) {
            NvNaviGatePathFindingContext* search = tasks.CreateGatePathFindingContext();
            search->data = area.data;
            search->estimator = &estimator;
            search->AddStart(area.data->GetGate(0)->GetGateId(), 0.0f);
            // All gate searches of a batch are the same query, from gate 0 to the last gate, with
            // the goal in part 8 * 8 - 1 = 63.
            const NvNaviGraphGate* last = area.data->GetGate(area.data->GetGateCount() - 1);
            search->AddGoal(last->GetGateId());
            search->startPartIndex = 0;
            search->goalPartIndex = kPartsPerSide * kPartsPerSide - 1;
            search->goalPosition = last->GetPosition();
            search->goalPosition.w = 1.0f;
            pending.Add(search);
        } else {
            // Search i stays inside part i, so a batch covers each part once. The part key turns
            // the shared local indices into ids of that part's own nodes.
            const NvNaviGraphParts* part = area.data->GetPart(i);
            NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
            search->part = part;
            search->estimator = &estimator;
            search->SetEnds(NvMakeNodeId(part->GetPartKey(), area.from), NvMakeNodeId(part->GetPartKey(), area.to));
            pending.Add(search);
        }
    }
    tasks.RunTasks();
    tasks.EndFrame();
    zk_int32 found = 0;
    // States are read only after the run, and a search that ended in any other state is left out
    // of the count.
    for (const NvTaskContext* context = pending.GetFirst(); context != nullptr; context = context->pendingNext)
        found += context->state == NvTaskContext::kStateSucceeded;
    return found;
}

// Shared body of both benchmarks. The area is declared first and so destroyed last, after the task
// manager whose searches point into its graph.
void RunSearches(benchmark::State& state, bool gates) {
    Area area;
    const zk_int32 threads = static_cast<zk_int32>(state.range(0));
    MtTaskWorkerPool pool(ZKKR::GetDefaultHeap());
    MtTaskWorkerPool* used = StartPool(state, pool, threads);
    // Null is an error only when workers were asked for; with one thread it makes the task manager
    // run without a pool.
    if (threads > 1 && used == nullptr) return;
    NvTaskManager tasks(GetSystemHeapAllocator());
    ZKBench::Require(area.loaded && tasks.Init(used), "the area loaded and the task manager started");
    NvNaviGraphCostEstimator estimator;
    // This untimed batch proves that all 64 searches succeed, so the loop does not measure
    // searches that give up early.
    ZKBench::Require(RunBatch(tasks, area, estimator, gates) == kSearchesPerBatch, "every search found its goal");
    // The timing covers creating and queueing the searches and counting the results, as well as
    // the run itself.
    for (auto _ : state) benchmark::DoNotOptimize(RunBatch(tasks, area, estimator, gates));
    state.SetItemsProcessed(state.iterations() * kSearchesPerBatch);
    pool.Stop();
}

void BM_NodePathSearches(benchmark::State& state) { RunSearches(state, false); }
// Real time is used because the main thread's CPU time would leave out the work done on the
// workers.
BENCHMARK(BM_NodePathSearches)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GatePathSearches(benchmark::State& state) { RunSearches(state, true); }
BENCHMARK(BM_GatePathSearches)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace NvNaviGraphSearchBench
#endif
