// Stepping entity components by update group: a serial run of 10,000 registered components (the
// cost of the intrusive list walk and one virtual call each), and a parallel run of 1,000 through
// a task list on the calling thread alone (0 workers) and on 4 workers with the caller, of light
// components (a few multiply-adds) and of working ones (about 2 us each). The counter
// "runs_per_frame_budget" is how many such runs fit in the 16.6 ms of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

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

// About 2 us of dependent multiply-adds per update.
class Working : public GameEntityComponent {
public:
    static constexpr zk_int32 kSteps = 1500;
    explicit Working(zk_int32 group) : GameEntityComponent(group) {}
    void Update(const GameFrameRecord*) override {
        zk_uint64 x = state;
        for (zk_int32 i = 0; i < kSteps; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
        state = x;
        ++updates;
    }
    zk_uint64 state = 1;
    zk_int64 updates = 0;
};

// One entity holding count components of the group in the table.
template <class Component>
class Population {
public:
    Population(GameEntityUpdateGroups* groups, zk_int32 group, zk_int32 count) : m_entity(groups) {
        for (zk_int32 i = 0; i < count; ++i) {
            Component* component = new (ZKKR::GetDefaultHeap()) Component(group);
            m_components.push_back(component);
            m_entity.AddComponent(component);
        }
    }
    const std::vector<Component*>& Components() const { return m_components; }

private:
    GameEntity m_entity;
    std::vector<Component*> m_components;
};

bool EveryTickingStepped(const Population<Ticking>& population) {
    for (const Ticking* component : population.Components())
        if (component->value == 0.0f) return false;
    return !population.Components().empty();
}

bool EveryWorkingSteppedOnce(const Population<Working>& population) {
    for (const Working* component : population.Components())
        if (component->updates != 1) return false;
    return !population.Components().empty();
}

void SetBudget(benchmark::State& state) {
    state.counters["runs_per_frame_budget"] =
        benchmark::Counter(0.0166, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RunSerial(benchmark::State& state) {
    GameEntityUpdateGroups groups(nullptr);
    Population<Ticking> population(&groups, 3, static_cast<zk_int32>(state.range(0)));
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;
    groups.RunSerial(&frame, 3, 1);
    ZKBench::Require(EveryTickingStepped(population), "every component stepped");
    for (auto _ : state) groups.RunSerial(&frame, 3, 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SetBudget(state);
}
BENCHMARK(BM_RunSerial)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The pool of the workers with the caller taking part; null for 0 workers (the calling thread
// alone, no pool) or when the workers did not start (the state then says so).
MtTaskWorkerPool* StartPool(benchmark::State& state, MtTaskWorkerPool& pool, zk_int32 workers) {
    if (workers == 0) return nullptr;
    MtTaskWorkerSettings settings;
    settings.workerCount = workers;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = true;
    if (pool.Configure(settings)) return &pool;
    state.SkipWithError("the task workers did not start");
    return nullptr;
}

// Runs group 9 of the components once, checks that they all stepped, then times the runs.
// Arguments: components, workers.
template <class Component>
void RunParallelOver(benchmark::State& state, bool (*stepped)(const Population<Component>&), const char* what) {
    GameEntityUpdateGroups groups(nullptr);
    Population<Component> population(&groups, 9, static_cast<zk_int32>(state.range(0)));
    const zk_int32 workers = static_cast<zk_int32>(state.range(1));
    MtTaskWorkerPool pool(ZKKR::GetDefaultHeap());
    MtTaskWorkerPool* used = StartPool(state, pool, workers);
    if (workers > 0 && used == nullptr) return;
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;
    groups.RunParallel(used, &frame, 9, 1, 0x7FFFFFFF);
    ZKBench::Require(stepped(population), what);
    for (auto _ : state) groups.RunParallel(used, &frame, 9, 1, 0x7FFFFFFF);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SetBudget(state);
    pool.Stop();
}

void BM_RunParallel(benchmark::State& state) {
    RunParallelOver<Ticking>(state, &EveryTickingStepped, "every component stepped");
}
BENCHMARK(BM_RunParallel)->Args({1000, 0})->Args({1000, 4})->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RunParallelWorking(benchmark::State& state) {
    RunParallelOver<Working>(state, &EveryWorkingSteppedOnce, "every component stepped once");
}
BENCHMARK(BM_RunParallelWorking)->Args({1000, 0})->Args({1000, 4})->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace GameEntityUpdateBench
