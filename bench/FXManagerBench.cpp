// One frame of the effect manager with many short effects: 10⁴ root instances created and deleted
// at once, then the manager's update, which frees the blocks the release delay let go. Against it,
// bare allocation and free of 10⁴ blocks of the same size on the same heap.
//
// Names: BM_FXManager_CreateDeleteFrame and BM_FXManager_BareBlocks (items: instances per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Fixtures/FXRecordingAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "HeapBenchMix.h"

namespace FXManagerBench {

constexpr int kPerFrame = 10000;
constexpr std::size_t kHeapSize = std::size_t(64) << 20;

using BenchHeap = ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, ZKKR::ZKMultiThreadingPolicy>;

// A heap large enough for four frames of instances in flight.
std::unique_ptr<BenchHeap> MakeHeap() {
    auto heap = std::make_unique<BenchHeap>(5400);
    ZKKR::HeapInitializeOnBlock(*heap, HeapBenchMix::PrefaultedBuffer(kHeapSize), kHeapSize, 0);
    return heap;
}

void BM_FXManager_CreateDeleteFrame(benchmark::State& state) {
    auto heap = MakeHeap();
    FFX::FXSystemStartup(heap->GetAllocator(), 10240, nullptr, nullptr);
    {
        FXTest::FXRecordingAdapter adapter;
        FFX::FXObjectType definition(1);
        definition.GetStates().Create(nullptr, 1);
        definition.GetStates().GetState(0)->Create(nullptr, 0, 0);
        adapter.AddDefinition(&definition);
        FFX::FXManager manager;
        manager.Initialize(&adapter, heap->GetAllocator(), 3, 1000, 10, 3);
        FFX::FXParamList params;
        std::vector<FFX::FXEffectInstance*> made(kPerFrame);
        for (auto _ : state) {
            // Only this frame's instances are deleted: a slot left from an earlier frame names a
            // freed block.
            int created = 0;
            while (created < kPerFrame) {
                made[created] = manager.CreateInstance(1, &params, nullptr, 0, nullptr, false, 0, 0, false, false,
                                                       false, nullptr, nullptr);
                if (made[created] == nullptr) break;
                ++created;
            }
            for (int i = 0; i < created; ++i) manager.DeleteInstance(made[i]);
            manager.Update(0);
            manager.EndUpdate();
            if (created < kPerFrame) {
                state.SkipWithError("creation failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * kPerFrame);
        manager.Finalize();
    }
    FFX::FXSystemShutdown();
}
BENCHMARK(BM_FXManager_CreateDeleteFrame)->Unit(benchmark::kMillisecond);

void BM_FXManager_BareBlocks(benchmark::State& state) {
    auto owner = MakeHeap();
    ZKKR::ZKAllocator* heap = owner->GetAllocator();
    const zk_size_t size = FFX::GetInstanceBlockSize(false, false);
    std::vector<void*> blocks(kPerFrame);
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i) {
            blocks[i] = heap->AllocateAligned(size, 16);
            if (blocks[i] == nullptr) state.SkipWithError("allocation failed");
        }
        for (int i = 0; i < kPerFrame; ++i) heap->Free(blocks[i]);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kPerFrame);
}
BENCHMARK(BM_FXManager_BareBlocks)->Unit(benchmark::kMillisecond);

}  // namespace FXManagerBench
