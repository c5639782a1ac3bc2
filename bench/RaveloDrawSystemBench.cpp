// One DrawView of a scene: the light pre-pass scene pass, eight dynamic shadow views and the
// scene's own two calls, each drawing 64 keyed commands (a render state and a draw), or 256, 512
// or 1,024 for views with a game frame's work for the workers, recorded by the pass tasks on a
// worker pool of 1 or 4 threads (the calling thread takes part), merged and replayed into
// parallel deferred contexts whose lists the calling context releases. Items per second are
// frames; "entries" the frame's key entries. "pool" 1 hands the frame to the pool as the game
// does (after a frame of RaveloDrawSystem::kPoolFrameEntries or more), 2 whatever its size: mode
// 2 against one thread at each size is what sets that threshold.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

namespace RaveloDrawSystemBench {

constexpr zk_uint32 kCommandsPerPass = 64;

class ReleasingContext : public IDrawContext {
public:
    void ExecuteCommandList(DrawCommandList* list) override {
        if (list != nullptr) list->Release();
    }
};

struct SmallScene {
    zk_uint32 commandsPerPass = kCommandsPerPass;
    void Draw(RaveloDrawPassContext* pass) const {
        for (zk_uint32 i = 0; i < commandsPerPass; ++i) {
            pass->SetCommandKey(5 + (i & 7u), i);
            pass->SetRenderState(7, i);
            pass->DrawPrimitive(4, i * 3, 3);
            pass->CloseCommand();
        }
    }
};

// Eight shadowed spot lights in front of the view; they take their atlas regions while the light
// accumulation is recorded.
void AddShadowedSpotLights(RaveloDrawSystem& system) {
    for (zk_int32 i = 0; i < 8; ++i) {
        GXSpotLight* spot = system.GetLightManager().CreateSpotLight();
        spot->SetShape(0.1f, 10.0f, 1.0f, 1.0f);
        spot->SetMatrix(Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.1f * i, 0, 5, 1}}});
        spot->castsShadow = 1;
        spot->shadowMaskChoice = 1;
    }
}

void BM_DrawView(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    MtTaskWorkerPool pool(heap);
    MtTaskWorkerSettings settings;
    settings.workerCount = static_cast<zk_int32>(state.range(0)) - 1;
    const zk_int32 mode = static_cast<zk_int32>(state.range(2));
    settings.stackSize = 0x20000;
    settings.callerTakesPart = true;
    if (!pool.Configure(settings)) {
        state.SkipWithError("no worker pool");
        return;
    }
    DrawCommandSystem commands;
    if (!commands.Initialize(heap, nullptr, 0)) {
        state.SkipWithError("no draw command system");
        return;
    }
    // The shadow atlas is a device target.
    ZKTest::UseGraphicsAllocator(heap);
    ZKGR::ZKDrawDevice* device = ZKTest::MakeDrawDevice(heap, ZKTest::SmallWindowedParams());
    if (device == nullptr) {
        state.SkipWithError("no draw device");
        return;
    }
    ZKGR::SetCurrentDrawDevice(device);
    GXDrawSceneManager manager(heap);
    RaveloDrawSystem system(heap);
    RaveloDrawSystemServices services;
    services.temporaryAllocator = heap;
    services.drawSceneManager = &manager;
    services.drawCommandSystem = &commands;
    services.workerPool = &pool;
    system.SetServices(services);
    system.Initialize();
    if (mode == 2) system.poolFrameEntries = 0;
    AddShadowedSpotLights(system);
    SmallScene scene;
    scene.commandsPerPass = static_cast<zk_uint32>(state.range(1));
    RaveloDrawSystem::TDrawScene<SmallScene> drawScene(&scene, 255);
    ReleasingContext context;
    ViewParam view;
    view.InitDefault();
    // Two frames: the second goes by the first's size, as every timed one does.
    system.DrawView(&context, view, &drawScene, &system.GetMainDrawState());
    const zk_uint32 firstEntries = manager.GetMergedCount();
    system.DrawView(&context, view, &drawScene, &system.GetMainDrawState());
    const bool pooled = mode == 2 || firstEntries >= RaveloDrawSystem::kPoolFrameEntries;
    ZKBench::Require(system.GetLastFrameReport().passesOnWorkers == pooled, "the frame went to the pool where asked");
    ZKBench::Require(system.GetLastFrameReport().groupCount > 0 &&
                         system.GetLastFrameReport().dynamicShadowStages.size() == 8,
                     "the view replayed command groups with its eight shadow views");
    ZKBench::Require(manager.GetLastDroppedCommandCount() == 0 && manager.GetDroppedEntryCount() == 0,
                     "the view's frame memory held every command");
    zk_int64 pooledFrames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(system.DrawView(&context, view, &drawScene, &system.GetMainDrawState()));
        pooledFrames += system.GetLastFrameReport().passesOnWorkers ? 1 : 0;
    }
    // The share of the timed frames handed to the pool.
    state.counters["pooled"] = static_cast<double>(pooledFrames) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["groups"] = static_cast<double>(system.GetLastFrameReport().groupCount);
    state.counters["shadowViews"] = static_cast<double>(system.GetLastFrameReport().dynamicShadowStages.size());
    state.counters["entries"] = static_cast<double>(manager.GetMergedCount());
    system.Finalize();
    commands.Shutdown();
    ZKGR::SetCurrentDrawDevice(nullptr);
    ZKTest::DropDrawDevice(device);
    ZKTest::UseGraphicsAllocator(nullptr);
}
void DrawViewArguments(benchmark::internal::Benchmark* b) {
    for (zk_int32 commands : {static_cast<zk_int32>(kCommandsPerPass), 256, 512, 1024}) {
        b->Args({1, commands, 0});
        b->Args({4, commands, 1});
        b->Args({4, commands, 2});
    }
}
BENCHMARK(BM_DrawView)->ArgNames({"threads", "commands", "pool"})->Apply(DrawViewArguments)->UseRealTime();

}  // namespace RaveloDrawSystemBench
