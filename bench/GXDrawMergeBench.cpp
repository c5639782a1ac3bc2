// Sorting and merging a frame's keyed draw-pass commands: 64 batches of 64 entries recorded on
// one buffer with scattered keys, flushed to the scene manager and merged into stage groups.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"

namespace GXDrawMergeBenchDetail {

// Measures the path from recorded commands to one merged list, and in a second benchmark the merge
// step by itself. Each frame rewinds the linear allocator, starts the manager on it, submits keyed
// batches and merges them. That order matters, since the manager is given the allocator in
// BeginFrame and takes the batches before Merge. One untimed frame runs first to check that all
// 4,096 entries arrived, and the throughput is counted in entries, not frames.
void BM_SortAndMerge64Batches(benchmark::State& state) {
    constexpr zk_uint32 kBatches = 64;
    constexpr zk_uint32 kPerBatch = GXDrawCommandBuffer::kBatchEntries;
    GXLinearAllocator linear;
    if (!linear.Create(GetSystemHeapAllocator(), 1u << 20)) {
        state.SkipWithError("no frame block");
        return;
    }
    GXDrawSceneManager manager(GetSystemHeapAllocator());
    zk_uint32 seed = 12345;
    auto frame = [&] {
        linear.FreeAll();
        manager.BeginFrame(&linear);
        GXDrawCommandBuffer buffer(&manager, &linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 0, 1, nullptr);
        for (zk_uint32 i = 1; i < kBatches * kPerBatch; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, and seed lives outside the lambda, so each
            // frame goes on with new keys. The first step from 12345 gives 87628868, and so the
            // key pair 28 and 1337.
            seed = seed * 1664525u + 1013904223u;
            list.SetCommandKey((seed >> 8) & 63u, seed >> 16);
            list.DrawPrimitive(3, i, 3);
            list.CloseCommand();
        }
        buffer.FlushKeys();
        manager.Merge();
        benchmark::DoNotOptimize(manager.GetMergedEntries());
    };
    frame();
    // The list's opening command and the 4,095 draws.
    ZKBench::Require(manager.GetMergedCount() == kBatches * kPerBatch && manager.GetDroppedEntryCount() == 0,
                     "every recorded command merged");
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kBatches * kPerBatch);
    linear.Destroy(GetSystemHeapAllocator());
}
BENCHMARK(BM_SortAndMerge64Batches);

// The merge alone over 64 presorted batches.
void BM_Merge64PresortedBatches(benchmark::State& state) {
    constexpr zk_uint32 kBatches = 64, kPerBatch = 64;
    std::vector<GXDrawKeyEntry> entries(kBatches * kPerBatch);
    zk_uint32 seed = 777;
    for (GXDrawKeyEntry& e : entries) {
        seed = seed * 1664525u + 1013904223u;
        // Address 16 is no real command, so these entries can be ordered and copied but their
        // pointers must not be followed.
        e = GXDrawKeyEntry{seed, reinterpret_cast<GXDrawCommand::Header*>(zk_uintptr(16))};
    }
    GXDrawKeyEntry scratch[kPerBatch];
    // Each slice of 64 is sorted by itself, slice 2 being entries 128 to 191, and this is done
    // once outside the timed frames; the order across slices is left to the merge.
    for (zk_uint32 b = 0; b < kBatches; ++b) GXSortKeyEntries(&entries[b * kPerBatch], kPerBatch, scratch);
    GXLinearAllocator linear;
    if (!linear.Create(GetSystemHeapAllocator(), 1u << 20)) {
        state.SkipWithError("no frame block");
        return;
    }
    GXDrawSceneManager manager(GetSystemHeapAllocator());
    auto frame = [&] {
        linear.FreeAll();
        manager.BeginFrame(&linear);
        for (zk_uint32 b = 0; b < kBatches; ++b) manager.SubmitBatch(&entries[b * kPerBatch], kPerBatch);
        manager.Merge();
        benchmark::DoNotOptimize(manager.GetMergedEntries());
    };
    frame();
    ZKBench::Require(manager.GetMergedCount() == kBatches * kPerBatch, "every submitted entry merged");
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kBatches * kPerBatch);
    linear.Destroy(GetSystemHeapAllocator());
}
BENCHMARK(BM_Merge64PresortedBatches);

}  // namespace GXDrawMergeBenchDetail
