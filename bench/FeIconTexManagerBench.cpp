// 10^4 icon acquire/release pairs over the 160 keys of a full icon table: the manager's linear slot
// search (the first acquisition of each key made its slot, so every pair finds a held slot and
// only counts), against the same counting in a map keyed by (kind, id). The counter "pairs" is
// the pairs made per second.
#include <benchmark/benchmark.h>

#include <map>
#include <utility>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeIconTexManagerBench {

constexpr zk_int32 kPairs = 10000;
constexpr zk_int32 kKeys = FeIconTexManager::kSlotCount;

// Key i of the walk: a stride through the table, so the searches end all over it.
FeIconKey KeyOf(zk_int32 i) { return FeIconKey{1, 1000 + (i * 37) % kKeys}; }

void BM_IconAcquireReleasePairs(benchmark::State& state) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources(ZKKR::GetDefaultHeap(), ZKKR::GetDefaultHeap());
    FeIconTexManager* manager = FeIconTexManager::Create(ZKKR::GetDefaultHeap(), &resources, ZKKR::GetDefaultHeap());
    ZKBench::Require(manager != nullptr, "the manager is made");
    for (zk_int32 k = 0; k < kKeys; ++k) ZKBench::Require(manager->Acquire({1, 1000 + k}, 0), "each key is held");
    ZKBench::Require(manager->GetUsedSlotCount() == kKeys, "the table is full");
    for (auto _ : state) {
        zk_int32 held = 0;
        for (zk_int32 i = 0; i < kPairs; ++i) {
            const FeIconKey key = KeyOf(i);
            held += manager->Acquire(key, 0) ? 1 : 0;
            held -= manager->Release(key) ? 1 : 0;
        }
        benchmark::DoNotOptimize(held);
    }
    ZKBench::Require(manager->GetReferenceCount(KeyOf(5)) == 1, "every pair left its count as it was");
    state.counters["pairs"] =
        benchmark::Counter(static_cast<double>(kPairs) * state.iterations(), benchmark::Counter::kIsRate);
    FeIconTexManager::Destroy();
}
BENCHMARK(BM_IconAcquireReleasePairs)->Unit(benchmark::kMicrosecond);

void BM_MapAcquireReleasePairs(benchmark::State& state) {
    std::map<std::pair<zk_int32, zk_int32>, zk_uint16> counts;
    for (zk_int32 k = 0; k < kKeys; ++k) counts[{1, 1000 + k}] = 1;
    for (auto _ : state) {
        for (zk_int32 i = 0; i < kPairs; ++i) {
            const FeIconKey key = KeyOf(i);
            ++counts[{key.kind, key.id}];
            auto found = counts.find({key.kind, key.id});
            if (found != counts.end() && --found->second == 0) counts.erase(found);
        }
        benchmark::ClobberMemory();
    }
    ZKBench::Require(counts.size() == static_cast<size_t>(kKeys) && counts[{1, 1005}] == 1,
                     "every pair left its count as it was");
    state.counters["pairs"] =
        benchmark::Counter(static_cast<double>(kPairs) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapAcquireReleasePairs)->Unit(benchmark::kMicrosecond);

}  // namespace FeIconTexManagerBench
