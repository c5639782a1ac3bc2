// The target table's lookups over a full table of 2048 rows: resolving handles (binary search),
// walking one kind's range, and the linear MakeHandle that registration-time callers use.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace TargetManagerBench {

// A full table of character targets, with every handle.
struct FullTable {
    FullTable() {
        for (zk_uint32 i = 0; i < TargetManager::kCapacity; ++i) {
            owned.push_back(std::make_unique<ZKTest::FakeCharacterTarget>());
            owned.back()->AddReference();
            handles.push_back(table.AddTarget(owned.back().get()));
        }
    }
    ~FullTable() { table.Clear(); }

    std::vector<std::unique_ptr<ZKTest::FakeCharacterTarget>> owned;
    std::vector<TargetHandle> handles;
    TargetManager table{ZKKR::GetDefaultHeap()};
};

void GetTarget(benchmark::State& state) {
    FullTable full;
    ZKBench::Require(full.table.GetTarget(full.handles.back()) == full.owned.back().get(), "the last handle resolves");
    zk_uint32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(full.table.GetTarget(full.handles[i]));
        i = (i + 7) % TargetManager::kCapacity;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetTarget);

void WalkAllRows(benchmark::State& state) {
    FullTable full;
    ZKBench::Require(full.table.UpperBound(kTargetKindCharacter) - full.table.LowerBound(kTargetKindCharacter) ==
                         static_cast<std::ptrdiff_t>(TargetManager::kCapacity),
                     "the range holds every row");
    for (auto _ : state) {
        zk_uint32 alive = 0;
        for (auto row = full.table.LowerBound(kTargetKindCharacter), last = full.table.UpperBound(kTargetKindCharacter);
             row != last; ++row)
            alive += row->target->IsActive() ? 1u : 0u;
        benchmark::DoNotOptimize(alive);
    }
    state.SetItemsProcessed(state.iterations() * TargetManager::kCapacity);
}
BENCHMARK(WalkAllRows);

void MakeHandleOfTheLastRow(benchmark::State& state) {
    FullTable full;
    const TargetCtrl* last = full.owned.back().get();
    ZKBench::Require(full.table.MakeHandle(last) == full.handles.back(), "the last row is found");
    for (auto _ : state) benchmark::DoNotOptimize(full.table.MakeHandle(last));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MakeHandleOfTheLastRow);

}  // namespace TargetManagerBench
