// The typed getter every game system calls for a resource it may already have: with 10,000
// parameter tables registered in the game's 109 buckets (about 92 a bucket), asking again for a
// registered path costs one hash of the path, a walk of its bucket comparing hashes, and a class
// test along one step of the class chain (the registered objects are the regulation variant of
// the class asked for). Nothing is allocated and nothing is loaded.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"

namespace AppResourceManagerBench {

constexpr int kResourceCount = 10000;

std::u16string ParamPath(int i) {
    char text[64];
    std::snprintf(text, sizeof text, "param:/chr/c%04d/ChrParam_%05d.param", i / 10, i);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

struct FullManager {
    AppResourceManagerBase* manager = nullptr;
    std::vector<std::u16string> paths;

    FullManager() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        manager = new AppResourceManagerBase(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        for (int i = 0; i < kResourceCount; ++i) {
            paths.push_back(ParamPath(i));
            manager->GetParamFileResourceObject(paths.back().c_str(), nullptr, 0);
        }
    }
    ~FullManager() { delete manager; }
};

void BM_AppResourceManagerGetRegistered(benchmark::State& state) {
    FullManager full;
    ParamFileResourceObject* first = full.manager->GetParamFileResourceObject(full.paths[0].c_str(), nullptr, 0);
    ZKBench::Require(first != nullptr &&
                         full.manager->GetParamFileResourceObject(full.paths[0].c_str(), nullptr, 0) == first,
                     "a registered path answers its object again");
    size_t i = 0;
    for (auto _ : state) {
        ParamFileResourceObject* found = full.manager->GetParamFileResourceObject(full.paths[i].c_str(), nullptr, 0);
        benchmark::DoNotOptimize(found);
        i = (i + 7919) % full.paths.size();
    }
}
BENCHMARK(BM_AppResourceManagerGetRegistered);

}  // namespace AppResourceManagerBench
