// Stepping entity components by update group: a serial run of 10,000 registered components (the
// cost of the intrusive list walk and one virtual call each), and a parallel run of 1,000 through
// a task list on the calling thread alone (0 workers) and on 4 workers with the caller. The
// counter "runs_per_frame_budget" is how many such runs fit in the 16.6 ms of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameManager.h"

namespace GameEntityUpdateBench {

// A little work per update so the run is not only the walk: a few dependent multiply-adds.
class Ticking : public GameEntityComponent {
public:
    explicit Ticking(zk_int32 group) : GameEntityComponent(group) {}
    void Update(const GameFrameRecord* frame) override {
        zk_float32 v = value;
        for (int i = 0; i < 8; ++i) v = v * 0.999f + frame->frameTime;
        value = v;
    }
    zk_float32 value = 0.0f;
};

// One entity holding count components of the group in the table.
class Population {
public:
    Population(GameEntityUpdateGroups* groups, zk_int32 group, zk_int32 count) : m_entity(groups) {
        for (zk_int32 i = 0; i < count; ++i) m_entity.AddComponent(new (ZKKR::GetDefaultHeap()) Ticking(group));
    }

private:
    GameEntity m_entity;
};

void SetBudget(benchmark::State& state) {
    state.counters["runs_per_frame_budget"] =
        benchmark::Counter(0.0166, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RunSerial(benchmark::State& state) {
    GameEntityUpdateGroups groups(nullptr);
    Population population(&groups, 3, static_cast<zk_int32>(state.range(0)));
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;
    for (auto _ : state) groups.RunSerial(&frame, 3, 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SetBudget(state);
}
BENCHMARK(BM_RunSerial)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Arguments: components, workers (0: the calling thread alone, no pool).
void BM_RunParallel(benchmark::State& state) {
    GameEntityUpdateGroups groups(nullptr);
    Population population(&groups, 9, static_cast<zk_int32>(state.range(0)));
    const zk_int32 workers = static_cast<zk_int32>(state.range(1));
    MtTaskWorkerPool pool(ZKKR::GetDefaultHeap());
    MtTaskWorkerPool* used = nullptr;
    if (workers > 0) {
        MtTaskWorkerSettings settings;
        settings.workerCount = workers;
        settings.stackSize = 0x20000;
        settings.callerTakesPart = true;
        if (!pool.Configure(settings)) {
            state.SkipWithError("the task workers did not start");
            return;
        }
        used = &pool;
    }
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;
    for (auto _ : state) groups.RunParallel(used, &frame, 9, 1, 0x7FFFFFFF);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SetBudget(state);
    pool.Stop();
}
BENCHMARK(BM_RunParallel)->Args({1000, 0})->Args({1000, 4})->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace GameEntityUpdateBench
