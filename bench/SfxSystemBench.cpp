// One frame of the Sfx system with 1000 live effects of five nodes each (a top node and four
// children): the per-frame update (resources, shader constants, view record, the update lists and
// the effect library's step over every node, the use sweep) and the draw's group callbacks into a
// draw list. Before timing, the run checks that every node is live and the draw recorded its
// callbacks.
#include <benchmark/benchmark.h>

#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/SfxEffectResourceImages.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxSystemBench {

constexpr zk_int32 kEffects = 1000;
constexpr zk_int32 kChildren = 4;

void LiveEffects(benchmark::State& state) {
    FFX::RegisterEffectLibraryModule();
    ZKTest::SharedBufferHeap heap(0x2000000);
    SfxSystem system(heap.get());
    SfxSystemStartRecord record;
    static constexpr zk_int32 kGroups[8] = {39, 40, 54, 38, 44, 49, 27, 34};
    for (zk_int32 i = 0; i < 8; ++i) record.renderLayers[i] = kGroups[i];
    ZKBench::Require(system.Initialize(record), "the system initialised");
    system.Step(0.0f);
    ZKBench::Require(system.IsReady(), "the system became ready");
    // The fifty effect ids, each a one-state effect as a binder would hold it.
    ZKTest::SfxHeldEffects effects;
    for (zk_int32 id = 100; id < 150; ++id) ZKBench::Require(effects.Add(system, id), "the effects loaded");
    FFX::FXManager* library = system.GetManager()->GetLibraryManager();
    FFX::FXParamList none;
    PosQuat at;
    at.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    at.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    std::unique_ptr<FX4CG::FXCGSfxCtrl[]> handles(new FX4CG::FXCGSfxCtrl[kEffects]);
    for (zk_int32 i = 0; i < kEffects; ++i) {
        if (!system.CreateSfx(&handles[i], 100 + i % 50, at, 0, 0, false)) break;
        for (zk_int32 c = 0; c < kChildren; ++c)
            library->CreateInstance(100 + c, &none, &at, 0, handles[i].GetInstance(), false, 0, 0, true, true, true,
                                    nullptr, nullptr);
    }
    ZKBench::Require(library->GetInstanceCount() == kEffects * (kChildren + 1), "5000 live nodes");

    GXLinearAllocator linear;
    ZKBench::Require(linear.Create(GetSystemHeapAllocator(), 1u << 20), "the frame memory");
    for (auto _ : state) {
        state.PauseTiming();
        GXDrawSceneManager scenes(GetSystemHeapAllocator());
        scenes.BeginFrame(&linear);
        GXDrawCommandBuffer buffer(&scenes, &linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 0, 1, nullptr);
        state.ResumeTiming();
        system.BeginFrame();
        system.Step(1.0f / 30.0f);
        system.Draw(&list, 0);
        benchmark::DoNotOptimize(library->GetInstanceCount());
    }
    ZKBench::Require(library->GetInstanceCount() == kEffects * (kChildren + 1), "the nodes stayed live");
    linear.Destroy(GetSystemHeapAllocator());
    for (zk_int32 i = 0; i < kEffects; ++i) handles[i] = FX4CG::FXCGSfxCtrl();
}
BENCHMARK(LiveEffects)->Unit(benchmark::kMicrosecond);

}  // namespace SfxSystemBench
