// The effect update's deferred work: recording and replaying 10^4 commands in key order through
// the command buffer and runner, against std::stable_sort of the same keys alone (the floor a
// replay's sort can approach).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "BenchCheck.h"
#include "SfxFramework/Source/Command/SfxCommandBuffer.h"

namespace SfxCommandReplayBench {

constexpr zk_uint32 kCommands = 10000;

// Keys as the update pass writes them: 2 x group plus the last flag, a few groups interleaved.
std::vector<zk_uint32> MakeKeys() {
    std::vector<zk_uint32> keys(kCommands);
    zk_uint32 state = 2463534242u;
    for (zk_uint32& key : keys) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        key = 2 * (state % 8) + ((state >> 8) & 1);
    }
    return keys;
}

zk_uint64 g_sum = 0;

void Count(void* data, void*, void*) { g_sum += *static_cast<zk_uint32*>(data); }

void BM_RecordAndReplay(benchmark::State& state) {
    const std::vector<zk_uint32> keys = MakeKeys();
    // 10^4 commands of 16 data bytes take 48 bytes each.
    const size_t size = kCommands * 48 + 64;
    void* block = std::aligned_alloc(16, size);
    auto run = [&] {
        {
            SfxCommandBuffer buffer(block, static_cast<zk_uint32>(size));
            for (zk_uint32 i = 0; i < kCommands; ++i) {
                auto* data = static_cast<zk_uint32*>(buffer.AddCommand(Count, 16, keys[i], nullptr, nullptr));
                *data = 1;
            }
        }
        SfxCommandRunner(block).Run();
    };
    g_sum = 0;
    run();
    ZKBench::Require(g_sum == kCommands, "every command ran once");
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(g_sum);
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
    std::free(block);
}
BENCHMARK(BM_RecordAndReplay);

void BM_StableSortOfTheKeys(benchmark::State& state) {
    const std::vector<zk_uint32> keys = MakeKeys();
    std::vector<zk_uint32> work;
    work = keys;
    std::stable_sort(work.begin(), work.end());
    ZKBench::Require(std::is_sorted(work.begin(), work.end()), "the keys are sorted");
    for (auto _ : state) {
        work = keys;
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_StableSortOfTheKeys);

}  // namespace SfxCommandReplayBench
