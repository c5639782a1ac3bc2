// 10⁶ reads of an 8-key float sequence of each interpolation kind (0 step, 1 linear, 2 cyclic
// step, 3 cyclic linear, 4 cubic, 5 cyclic cubic) through the parameter's virtual GetValue, at
// ticks spread over and past the keys so the cyclic kinds wrap.
//
// Name: BM_FXSequenceKind_GetValue/<kind> (items: reads per second).
#include <benchmark/benchmark.h>

#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FXSequenceKindsBench {

constexpr int kReads = 1000000;
constexpr int kKeys = 8;

// Ticks run from 0 to 1999 * 0.0085, about 16.99, while the last key lies at 7, so more than half
// of the reads fall past the keys. The pattern repeats every 2000 reads.
zk_float32 TickOf(int i) { return static_cast<zk_float32>(i % 2000) * 0.0085f; }

// Key k lies at time k with value k * k, so key 3 holds 9, the value the benchmark checks before
// timing.
template <class T>
FFX::FXFloatSequenceParam* Make() {
    auto* s = new T();
    if (s == nullptr || !s->SetKeyCount(kKeys, nullptr)) return s;
    for (int k = 0; k < kKeys; ++k) {
        s->SetKey(k, static_cast<zk_float32>(k), static_cast<zk_float32>(k * k));
        s->SetAngles(k, 1.2f, 0.4f);
    }
    return s;
}

// The numbers must match what GetStorageMode reports for each class, since the benchmark compares
// the two. Kind 5 is reached through the default.
FFX::FXFloatSequenceParam* MakeKind(int kind) {
    switch (kind) {
        case 0: return Make<FFX::FXFloatSequenceParamReal>();
        case 1: return Make<FFX::FXFloatLinearSequenceParamReal>();
        case 2: return Make<FFX::FXFloatCyclicSequenceParamReal>();
        case 3: return Make<FFX::FXFloatLinearCyclicSequenceParamReal>();
        case 4: return Make<FFX::FXFloatCubicSequenceParamReal>();
        default: return Make<FFX::FXFloatCubicCyclicSequenceParamReal>();
    }
}

void BM_FXSequenceKind_GetValue(benchmark::State& state) {
    FFX::RegisterEffectLibraryModule();
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    {
        const int kind = static_cast<int>(state.range(0));
        FFX::FXFloatSequenceParam* sequence = MakeKind(kind);
        // Time 3.0 falls exactly on a key, so step, linear and cubic kinds should all return that
        // key's value and one exact comparison serves all six.
        ZKBench::Require(sequence != nullptr && sequence->GetStorageMode(nullptr) == kind &&
                             sequence->GetValue(nullptr, 3.0f) == 9.0f,
                         "an 8-key sequence of the kind");
        const FFX::FXFloatSequenceParam* param = sequence;
        // Makes the compiler treat the pointer as unknown, so it can't deduce the concrete class
        // and replace the virtual calls in the loop with direct ones.
        benchmark::DoNotOptimize(param);
        for (auto _ : state) {
            zk_float32 sum = 0.0f;
            for (int i = 0; i < kReads; ++i) sum += param->GetValue(nullptr, TickOf(i));
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kReads);
        // The sequence is cleared and deleted while the effect system is still running.
        sequence->Clear();
        delete sequence;
    }
    FFX::FXSystemShutdown();
}
// Registers one run for each kind from 0 to 5, and each run starts and shuts down the effect
// system itself.
BENCHMARK(BM_FXSequenceKind_GetValue)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace FXSequenceKindsBench
