// One animation pass over 16 characters' networks on 4 task workers: each network advances one
// 30 Hz frame of the scripted definition (half of them blending locomotion after a request), moves
// its character by the root motion and writes its three-bone pose. The temporary allocators of the
// pass are made and destroyed inside each iteration, as the game does every frame.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <memory>
#include <vector>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/App/MorphemeUpdatePass.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MorphemeUpdatePassBench {

using namespace MorphemeMotionTestSupport;

constexpr int kCharacters = 16;
constexpr int kWorkers = 4;

void BM_MorphemeUpdatePass16On4(benchmark::State& state) {
    MotionWorld world;
    std::vector<std::unique_ptr<MorphemeMotionCtrl>> motions;
    std::vector<std::unique_ptr<ModelBonePose>> poses;
    std::vector<MorphemeUpdateRequest> requests;
    for (int i = 0; i < kCharacters; ++i) {
        motions.push_back(world.Make());
        if (motions.back() == nullptr) {
            state.SkipWithError("network set-up failed");
            return;
        }
        poses.push_back(std::make_unique<ModelBonePose>(world.heap()));
        poses.back()->Init(world.skeleton(), nullptr);
        motions.back()->SetFloatParam(kSpeed, 0.5f);
        if (i % 2 == 1) motions.back()->SendRequest(kMove, 1);
        requests.push_back({motions.back().get(), 1.0f / 30.0f, poses.back().get()});
    }
    MtTaskWorkerPool pool(world.heap());
    MtTaskWorkerSettings settings;
    settings.workerCount = kWorkers;
    settings.stackSize = 0x40000;
    if (!pool.Configure(settings)) {
        state.SkipWithError("no workers");
        return;
    }
    MorphemeUpdatePass pass(world.heap(), GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId));
    ZKBench::Require(pass.Run(&pool, requests.data(), kCharacters) > 0, "the networks updated on the workers");
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass.Run(&pool, requests.data(), kCharacters));
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    state.counters["temp_bytes_peak"] = pass.GetReportedAmount(0);
    pool.Stop();
}
BENCHMARK(BM_MorphemeUpdatePass16On4)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace MorphemeUpdatePassBench
