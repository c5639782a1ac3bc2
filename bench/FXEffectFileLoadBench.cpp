// Loading one synthetic effect file through FXSerializer::Load: an object type with 1000 integer
// parameters in its parameter table, 100 states of one action each and 500 transitions (five per
// state, to the next states round the table), each conditioned on "current tick >= n" (three
// nodes). The file is written once; each iteration loads it and destroys the effect (not timed).
//
// Name: BM_FXEffectFile_LoadSynthetic (items: effect files loaded per second; counters: the
// blocks each load asks of the serializer's heap, and the blocks the loaded effect still holds on
// the default heap: the parameter allocator's chunks and its blocks above the small-object sizes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "BenchCheck.h"
#include "BenchCountingHeap.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/FXEffectArchive.h"

namespace FXEffectFileLoadBench {

using namespace FFX;

constexpr int kParams = 1000;
constexpr int kStates = 100;
constexpr int kTriggersPerState = 5;

using ZKBench::CountingHeap;

void BuildParts(FXObjectType& parts) {
    ZKBench::Require(parts.paramTable.Reserve(ZKKR::GetDefaultHeap(), kParams, 0), "parameter table reserved");
    for (zk_int32 i = 0; i < kParams; ++i) {
        auto* param = new FXIntParamReal();
        param->SetValue(nullptr, &i);
        parts.paramTable.items[i] = param;
    }
    ZKBench::Require(parts.states.Create(nullptr, kStates), "states created");
    for (zk_int32 s = 0; s < kStates; ++s) {
        FXState* state = parts.states.GetState(s);
        ZKBench::Require(state->Create(nullptr, 1, kTriggersPerState), "state created");
        state->actions[0].id = 4;
        for (zk_int32 t = 0; t < kTriggersPerState; ++t) {
            auto* ge = new FXEvaluatableOperatorGE<zk_int32>();
            ge->left = new FXEvaluatableCurrentTick<zk_int32>();
            auto* limit = new FXEvaluatableConstant<zk_int32>();
            limit->value = 100 * (t + 1);
            ge->right = limit;
            state->transitions[t].trigger = ge;
            state->transitions[t].target = parts.states.GetState((s + t + 1) % kStates);
        }
    }
}

void BM_FXEffectFile_LoadSynthetic(benchmark::State& state) {
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    RegisterEffectLibraryModule();
    FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    {
        FXObjectType parts(0);
        BuildParts(parts);
        ZKTest::FXEffectArchiveRecord record;
        record.kind = FXSerializableEffect::kKindType;
        record.first = 1;
        record.parts = &parts;
        const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(record);
        ZKBench::Require(!bytes.empty(), "effect file written");

        CountingHeap archiveHeap;
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        std::int64_t held = 0;
        for (auto _ : state) {
            const zk_uint32 before = heap->GetAllocatedBlockCount();
            ZKTest::LoadedEffect loaded = ZKTest::LoadEffectArchive(bytes.data(), bytes.size(), true, &archiveHeap);
            state.PauseTiming();
            ZKBench::Require(loaded.ok, "effect file loaded");
            held += static_cast<std::int64_t>(heap->GetAllocatedBlockCount()) - before;
            ZKSZ::DestroyOwned(loaded.root);
            state.ResumeTiming();
        }
        const double loads = static_cast<double>(state.iterations());
        state.SetItemsProcessed(state.iterations());
        state.counters["archiveAllocsPerLoad"] = static_cast<double>(archiveHeap.count) / loads;
        state.counters["heapBlocksHeldPerLoad"] = static_cast<double>(held) / loads;
    }
    FXSystemShutdown();
}
BENCHMARK(BM_FXEffectFile_LoadSynthetic)->Unit(benchmark::kMillisecond);

}  // namespace FXEffectFileLoadBench
