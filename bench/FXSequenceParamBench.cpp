// 10⁶ reads of an 8-key linear float sequence at ticks spread over its keys: through the
// parameter's virtual GetValue, against the same key search and interpolation inlined over plain
// arrays. The ratio is the cost of the parameter interface.
//
// Beside them, the cost of the shared generator's lock: 10⁶ draws through it against the same
// generator drawn bare.
//
// Names: BM_FXSequence_VirtualGetValue, BM_FXSequence_InlinedGetValue, BM_FXParamRandom_LockedDraw
// and BM_FXParamRandom_BareDraw (items: reads or draws per second).
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchCheck.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FXSequenceParamBench {

constexpr int kReads = 1000000;
constexpr int kKeys = 8;

zk_float32 TickOf(int i) { return static_cast<zk_float32>(i % 1000) * 0.0085f; }

zk_float32 InlinedRead(const zk_float32* ticks, const zk_float32* values, int count, zk_float32 t) {
    int i = count - 1;
    while (i >= 0 && !(t >= ticks[i])) --i;
    if (i < 0) return values[0];
    if (i + 1 >= count) return values[i];
    const zk_float32 x = (t - ticks[i]) / (ticks[i + 1] - ticks[i]);
    return (1.0f - x) * values[i] + x * values[i + 1];
}

void BM_FXSequence_VirtualGetValue(benchmark::State& state) {
    FFX::RegisterEffectLibraryModule();
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    {
        auto* sequence = new FFX::FXFloatLinearSequenceParamReal();
        if (sequence == nullptr || !sequence->SetKeyCount(kKeys, nullptr)) {
            state.SkipWithError("no sequence");
            return;
        }
        for (int k = 0; k < kKeys; ++k) sequence->SetKey(k, static_cast<zk_float32>(k), static_cast<zk_float32>(k * k));
        const FFX::FXFloatSequenceParam* param = sequence;
        // Before anything is timed: the parameter reads what the inlined search reads at every tick.
        zk_float32 ticks[kKeys];
        zk_float32 values[kKeys];
        for (int k = 0; k < kKeys; ++k) {
            ticks[k] = static_cast<zk_float32>(k);
            values[k] = static_cast<zk_float32>(k * k);
        }
        bool same = param->GetValue(nullptr, 2.5f) == 6.5f;
        for (int i = 0; i < 1000; ++i) {
            const zk_float32 t = TickOf(i);
            const zk_float32 inlined = InlinedRead(ticks, values, kKeys, t);
            same = same && std::fabs(param->GetValue(nullptr, t) - inlined) < 1e-4f;
        }
        ZKBench::Require(same, "the sequence reads its keys as the inlined search does");
        benchmark::DoNotOptimize(param);
        for (auto _ : state) {
            zk_float32 sum = 0.0f;
            for (int i = 0; i < kReads; ++i) sum += param->GetValue(nullptr, TickOf(i));
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kReads);
        delete sequence;
    }
    FFX::FXSystemShutdown();
}
BENCHMARK(BM_FXSequence_VirtualGetValue)->Unit(benchmark::kMillisecond);

void BM_FXSequence_InlinedGetValue(benchmark::State& state) {
    zk_float32 ticks[kKeys];
    zk_float32 values[kKeys];
    for (int k = 0; k < kKeys; ++k) {
        ticks[k] = static_cast<zk_float32>(k);
        values[k] = static_cast<zk_float32>(k * k);
    }
    benchmark::DoNotOptimize(ticks);
    benchmark::DoNotOptimize(values);
    for (auto _ : state) {
        zk_float32 sum = 0.0f;
        for (int i = 0; i < kReads; ++i) sum += InlinedRead(ticks, values, kKeys, TickOf(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_FXSequence_InlinedGetValue)->Unit(benchmark::kMillisecond);

// Draws spread over the range: none beyond it, and not all the same.
template <class Draw>
bool Spread(Draw draw) {
    zk_uint32 low = 1000, high = 0;
    for (int i = 0; i < 1000; ++i) {
        const zk_uint32 value = draw();
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    return high <= 1000 && low < high;
}

void BM_FXParamRandom_LockedDraw(benchmark::State& state) {
    const zk_uint64 before = FFX::FXParamRandomGenerator::GetDrawCount();
    ZKBench::Require(Spread([] { return FFX::FXParamRandomGenerator::NextInRange(0, 1000); }) &&
                         FFX::FXParamRandomGenerator::GetDrawCount() - before == 1000,
                     "the shared generator counts its draws, spread over the range");
    for (auto _ : state) {
        zk_uint32 sum = 0;
        for (int i = 0; i < kReads; ++i) sum += FFX::FXParamRandomGenerator::NextInRange(0, 1000);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_FXParamRandom_LockedDraw)->Unit(benchmark::kMillisecond);

void BM_FXParamRandom_BareDraw(benchmark::State& state) {
    XorShiftRandom random(FFX::FXParamRandomGenerator::kSeed);
    ZKBench::Require(Spread([&random] { return random.NextInRange(0, 1000); }),
                     "the draws spread over the range");
    for (auto _ : state) {
        zk_uint32 sum = 0;
        for (int i = 0; i < kReads; ++i) sum += random.NextInRange(0, 1000);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_FXParamRandom_BareDraw)->Unit(benchmark::kMillisecond);

}  // namespace FXSequenceParamBench
