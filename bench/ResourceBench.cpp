// The live resource manager at the game's size: 109 buckets holding 10,000 resources (about 92 a
// bucket). Find is what every typed getter pays; Update with nothing to purge is the manager's
// cost in every frame (one bucket walked, every entry tested and kept).
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"

namespace {

class BenchResource : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BenchResource)
    explicit BenchResource(const zk_wchar* name) { SetName(name); }
};

constexpr int kResourceCount = 10000;

std::u16string ResourceName(int i) {
    char text[48];
    std::snprintf(text, sizeof text, "title:/chr/c%04d/c%04d.chrbnd.dcx", i / 10, i);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// A manager full of resources on a clock that does not move, so nothing ever becomes idle.
struct FullManager {
    ZKKR::ZKManualClock clock{1000};
    LiveResourceManager* manager = nullptr;
    std::vector<std::u16string> names;

    FullManager() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        ZKRF::LinkBaseClass<BenchResource, ResourceObject>();
        ZKKR::SetClock(&clock);
        manager = new LiveResourceManager(ZKKR::GetFallbackHeap(), 1000, 500, 0, 109);
        for (int i = 0; i < kResourceCount; ++i) {
            names.push_back(ResourceName(i));
            manager->Register(new (ZKKR::GetFallbackHeap()) BenchResource(names.back().c_str()));
        }
    }
    ~FullManager() {
        delete manager;
        ZKKR::SetClock(nullptr);
    }
};

void BM_LiveResourceManagerFind(benchmark::State& state) {
    FullManager full;
    const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<ResourceObject>();
    ZKBench::Require(full.manager->Find(full.names.front().c_str(), cls) != nullptr &&
                         full.manager->Find(full.names.back().c_str(), cls) != nullptr,
                     "registered resources found");
    size_t i = 0;
    for (auto _ : state) {
        ResourceObject* found = full.manager->Find(full.names[i].c_str(), cls);
        benchmark::DoNotOptimize(found);
        if (++i == full.names.size()) i = 0;
    }
}
BENCHMARK(BM_LiveResourceManagerFind);

void BM_LiveResourceManagerUpdateNothingToPurge(benchmark::State& state) {
    FullManager full;
    for (auto _ : state) full.manager->Update();
    if (full.manager->GetBucketSize(0) == 0) state.SkipWithError("the update purged something");
}
BENCHMARK(BM_LiveResourceManagerUpdateNothingToPurge);

}  // namespace
