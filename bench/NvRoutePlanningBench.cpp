// Route planning as the navigation system runs it: 8, 16 or 64 agents spread over a generated map
// of 4 areas (each 2 x 2 parts of 8 x 8 cells) plan from a corner of their area's first part to
// the far corner of its last part, then start a navigator on the route that refines the next
// stretch and smooths the one ahead; on one thread (the calling thread alone) or four (three
// workers and the caller). Each update's searches run as one list of tasks, about one task per
// agent and pass. "pool" 1 runs them as the game does (on the workers from
// NvTaskManager::kPoolTasksFrom tasks on, else on the calling thread), 2 on the workers whatever
// the run's size: mode 2 against one thread at each agent count is what sets that threshold.
#if __has_include("Fixtures/NgpWriter.h")
#include <benchmark/benchmark.h>

#include <new>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace NvRoutePlanningBench {

constexpr zk_int32 kAreas = 4;
constexpr zk_int32 kCells = 8;

struct Map {
    Map(MtTaskWorkerPool* pool, zk_int32 agents) : navigation(GetSystemHeapAllocator()), agentCount(agents) {
        NvNavigationStartRecord record;
        record.pool = pool;
        record.estimator = new (GetSystemHeapAllocator()) NvNaviGraphCostEstimator();
        started = navigation.Init(record);
        for (zk_int32 area = 0; area < kAreas && started; ++area) {
            ZKTest::NgpGridOptions options;
            options.area = area + 1;
            options.partsX = 2;
            options.partsZ = 2;
            options.cellsX = kCells;
            options.cellsZ = kCells;
            options.origin[0] = static_cast<zk_float32>(area) * 100.0f;
            NvNaviGraphData* data = NvNaviGraphData::Create(GetSystemHeapAllocator());
            data->AddRef();
            const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
            started = data->Load(bytes.data(), static_cast<zk_int64>(bytes.size())) &&
                      navigation.GetGraphWorld()->AddGraphData(data);
            areas.push_back(data);
        }
        for (zk_int32 i = 0; i < agentCount && started; ++i) {
            planners.push_back(navigation.CreateEntity<NvRoutePlanner>(16));
            navigators.push_back(navigation.CreateEntity<NvRouteNavigator>(16));
        }
    }
    ~Map() {
        for (NvEntity* entity : planners) navigation.ReleaseEntity(entity);
        for (NvEntity* entity : navigators) navigation.ReleaseEntity(entity);
        navigation.Update(1.0f);
        if (navigation.GetGraphWorld() != nullptr) navigation.GetGraphWorld()->Shutdown();
        for (NvNaviGraphData* data : areas) data->Unref();
    }

    // Plans every agent's route and starts its navigator; answers the routes planned.
    zk_int32 PlanAll() {
        for (zk_int32 i = 0; i < agentCount; ++i) {
            const NvNaviGraphData& data = *areas[static_cast<zk_size_t>(i % kAreas)];
            const zk_int32 cells = kCells * kCells * 2;
            const zk_int32 start = NvMakeTriangleId(data.GetPart(0)->GetPartKey(), (i * 7) % cells);
            const zk_int32 goal = NvMakeTriangleId(data.GetPart(3)->GetPartKey(), cells - 1 - (i * 5) % cells);
            planners[static_cast<zk_size_t>(i)]->RequestPath(start, goal, 0, 3.4028235e38f);
        }
        for (zk_int32 frame = 0; frame < 8; ++frame) navigation.Update(1.0f);
        zk_int32 planned = 0;
        for (zk_int32 i = 0; i < agentCount; ++i) {
            NvRoutePlanner& planner = *planners[static_cast<zk_size_t>(i)];
            if (!planner.IsFinished() || planner.IsFailed()) continue;
            ++planned;
            const NvRoute& route = planner.GetRoute();
            // Standing where the second stretch starts, so that the navigator refines it.
            const Vector4 at = route.GetSegment(route.GetSegmentCount() > 1 ? route.GetSegmentCount() - 2 : 0).startPosition;
            navigators[static_cast<zk_size_t>(i)]->Start(planner.GetGoalPosition(), at, route, 0.3f, 0, 3.4028235e38f);
        }
        navigation.Update(1.0f);
        return planned;
    }

    NvNavigationSystem navigation;
    zk_int32 agentCount;
    bool started = false;
    std::vector<NvNaviGraphData*> areas;
    std::vector<NvRoutePlanner*> planners;
    std::vector<NvRouteNavigator*> navigators;
};

void BM_RoutePlanning(benchmark::State& state) {
    const zk_int32 threads = static_cast<zk_int32>(state.range(0));
    const zk_int32 agents = static_cast<zk_int32>(state.range(1));
    const zk_int32 mode = static_cast<zk_int32>(state.range(2));
    MtTaskWorkerPool pool(ZKKR::GetDefaultHeap());
    MtTaskWorkerPool* used = nullptr;
    if (threads > 1) {
        MtTaskWorkerSettings settings;
        settings.workerCount = threads - 1;
        settings.stackSize = 0x20000;
        settings.callerTakesPart = true;
        if (!pool.Configure(settings)) {
            state.SkipWithError("the task workers did not start");
            return;
        }
        used = &pool;
    }
    {
        Map map(used, agents);
        ZKBench::Require(map.started, "the map loaded and the navigation system started");
        if (mode == 2) map.navigation.GetTaskManager()->SetPoolTasksFrom(1);
        ZKBench::Require(map.PlanAll() == agents, "every agent planned its route");
        ZKBench::Require(map.navigation.GetTaskManager()->LastRunOnPool() == (used != nullptr && mode == 2) ||
                             mode == 1,
                         "the searches ran on the pool where asked");
        for (auto _ : state) benchmark::DoNotOptimize(map.PlanAll());
        state.SetItemsProcessed(state.iterations() * agents);
    }
    pool.Stop();
}
void RoutePlanningArguments(benchmark::internal::Benchmark* b) {
    for (zk_int32 agents : {8, 16, 32, 64}) {
        b->Args({1, agents, 0});
        b->Args({4, agents, 1});
        b->Args({4, agents, 2});
    }
}
BENCHMARK(BM_RoutePlanning)
    ->ArgNames({"threads", "agents", "pool"})
    ->Apply(RoutePlanningArguments)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace NvRoutePlanningBench
#endif
