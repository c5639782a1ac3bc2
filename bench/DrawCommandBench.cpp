// Recorded frames: recording into a deferred context with its state cache dropping half of the
// calls (commands per second), and replaying a list of about 1 MiB of commands on the headless
// device.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"

namespace DrawCommandBench {

// A frame's worth of state calls: every value is set twice, so the cache drops every second call.
void RecordFrame(DrawDeferredContext& context, zk_int64 calls) {
    const zk_float32 constant[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    for (zk_int64 i = 0; i < calls / 4; ++i) {
        const zk_uint32 value = 2 + static_cast<zk_uint32>(i & 7);
        context.SetRenderState(static_cast<zk_int32>(i % 40), value);
        context.SetRenderState(static_cast<zk_int32>(i % 40), value);
        context.SetSamplerState(static_cast<zk_int32>(i & 3), 5, value);
        context.SetVertexShaderConstantF(static_cast<zk_uint32>(i & 15), 1, constant);
    }
}

void BM_RecordWithStateFiltering(benchmark::State& state) {
    DrawCommandSystem system;
    if (!system.Initialize(GetSystemHeapAllocator(), nullptr, 0)) {
        state.SkipWithError("no command system");
        return;
    }
    const zk_int64 calls = state.range(0);
    {
        DrawDeferredContext context(&system, nullptr);
        RecordFrame(context, calls);
        DrawCommandList* list = context.EndRecording();
        ZKBench::Require(list != nullptr, "the frame is recorded");
        DrawCommandExecutor executor(ZKTest::ProcessDrawDevice());
        executor.Execute(list);
        ZKBench::Require(executor.GetCommandCount() > 0 && executor.GetCommandCount() < static_cast<zk_uint64>(calls),
                         "the recording keeps some calls and the cache drops the others");
        list->Release();
    }
    for (auto _ : state) {
        DrawDeferredContext context(&system, nullptr);
        RecordFrame(context, calls);
        DrawCommandList* list = context.EndRecording();
        benchmark::DoNotOptimize(list);
        if (list != nullptr) list->Release();
    }
    state.SetItemsProcessed(state.iterations() * calls);
    system.Shutdown();
}
BENCHMARK(BM_RecordWithStateFiltering)->Arg(10000);

void BM_ReplayOneMebibyteList(benchmark::State& state) {
    ZKGR::ZKDrawDevice* device = ZKTest::ProcessDrawDevice();
    DrawCommandSystem system;
    if (!system.Initialize(GetSystemHeapAllocator(), nullptr, 0)) {
        state.SkipWithError("no command system");
        return;
    }
    // Alternating render states: 8 bytes a command, none of them filtered.
    DrawDeferredContext context(&system, nullptr);
    constexpr zk_int32 kCommands = (1 << 20) / 8;
    for (zk_int32 i = 0; i < kCommands; ++i)
        context.SetRenderState(9 + (i & 1) * 6, 2 + static_cast<zk_uint32>(i & 6));
    DrawCommandList* list = context.EndRecording();
    if (list == nullptr) {
        state.SkipWithError("recording failed");
        return;
    }
    {
        DrawCommandExecutor executor(device);
        executor.Execute(list);
        // Every recorded state, and the list's own closing command.
        ZKBench::Require(executor.GetCommandCount() >= static_cast<zk_uint32>(kCommands), "the replay runs every command");
    }
    for (auto _ : state) {
        DrawCommandExecutor executor(device);
        executor.Execute(list);
        benchmark::DoNotOptimize(executor.GetCommandCount());
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
    list->Release();
    system.Shutdown();
}
BENCHMARK(BM_ReplayOneMebibyteList)->Unit(benchmark::kMillisecond);

}  // namespace DrawCommandBench
