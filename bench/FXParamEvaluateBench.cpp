// 10⁶ four-lane evaluations of compiled parameter records of mixed codes (step, linear and cubic
// sequences, cyclic ones, constants, zero, with and without random and runtime scaling) at times
// spread over their keys, against the same four times evaluated by four scalar calls. The ratio
// is what the four-lane form saves per particle.
//
// Names: BM_FXParamEvaluate_FourLanes and BM_FXParamEvaluate_FourScalarCalls (items: records
// evaluated at four times, per second).
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BenchCheck.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"

namespace FXParamEvaluateBench {

constexpr int kCalls = 1000000;

// Records of the codes with 6 keys each, one after the other in one buffer.
struct Records {
    std::vector<unsigned char> bytes;
    std::vector<zk_uint32> offsets;

    Records() {
        const zk_uint32 codes[] = {0, 1, 4, 5, 6, 7, 8, 11, 12, 16, 17, 20, 24, 25, 27, 28};
        for (zk_uint32 code : codes) {
            std::vector<zk_float32> words;
            if (code < 24) {
                zk_int32 n = 6;
                zk_float32 w;
                std::memcpy(&w, &n, 4);
                words.push_back(w);
                for (int i = 0; i < 6; ++i) words.push_back(static_cast<zk_float32>(i) * 1.5f);
                for (int i = 0; i < 6; ++i) words.push_back(static_cast<zk_float32>((i * 7) % 5));
                if ((code % 12) / 4 == 2)
                    for (int i = 0; i < 12; ++i) words.push_back(0.1f * static_cast<zk_float32>(i % 8));
            } else if (code < 28) {
                words.push_back(3.0f);
            }
            zk_int32 zero = 0;
            zk_float32 index;
            std::memcpy(&index, &zero, 4);
            if (code < 28 && code % 4 == 1) words.insert(words.end(), {0.5f, 1.0f});
            if (code < 28 && code % 4 == 2) words.push_back(index);
            if (code < 28 && code % 4 == 3) words.insert(words.end(), {0.5f, 1.0f, index});
            const zk_size_t at = bytes.size();
            offsets.push_back(static_cast<zk_uint32>(at));
            bytes.resize(at + 8 + 4 * words.size());
            FFX::FXParamRecord record{code, code == 28 ? 0 : 8};
            std::memcpy(&bytes[at], &record, 8);
            std::memcpy(&bytes[at + 8], words.data(), 4 * words.size());
        }
    }
    const FFX::FXParamRecord* Get(int i) const {
        return reinterpret_cast<const FFX::FXParamRecord*>(&bytes[offsets[static_cast<zk_size_t>(i) % offsets.size()]]);
    }
};

zk_float32 TimeOf(int i) { return static_cast<zk_float32>(i % 997) * 0.0091f; }

// Before anything is timed: the two forms give the records' values over one round of the times
// (each record at each time, in double sums), and the values are not all zero.
void RequireBothFormsAgree(const Records& records) {
    const zk_float32 runtime[1] = {1.25f};
    alignas(16) zk_uint32 laneSeeds[4] = {1, 2, 3, 4};
    zk_uint32 scalarSeeds[4] = {1, 2, 3, 4};
    const int calls = 997 * static_cast<int>(records.offsets.size());
    double lanes = 0.0, scalar = 0.0, magnitude = 0.0;
    for (int i = 0; i < calls; ++i) {
        const zk_float32 t = TimeOf(i);
        alignas(16) zk_float32 out[4];
        const __m128 times = _mm_setr_ps(t, t + 0.4f, t + 0.8f, t + 1.2f);
        _mm_store_ps(out, FFX::FXEvaluateParam4(records.Get(i), times, runtime, laneSeeds));
        for (int lane = 0; lane < 4; ++lane) {
            const zk_float32 at = t + 0.4f * static_cast<zk_float32>(lane);
            const zk_float32 value = FFX::FXEvaluateParam(records.Get(i), at, runtime, &scalarSeeds[lane]);
            lanes += out[lane];
            scalar += value;
            magnitude += std::fabs(value);
        }
    }
    ZKBench::Require(std::isfinite(lanes) && magnitude > 0.0 && std::fabs(lanes - scalar) <= 1e-3 * magnitude,
                     "the four-lane and scalar forms give the records' values");
}

void BM_FXParamEvaluate_FourLanes(benchmark::State& state) {
    const Records records;
    RequireBothFormsAgree(records);
    const zk_float32 runtime[1] = {1.25f};
    alignas(16) zk_uint32 seeds[4] = {1, 2, 3, 4};
    for (auto _ : state) {
        __m128 sum = _mm_setzero_ps();
        for (int i = 0; i < kCalls; ++i) {
            const zk_float32 t = TimeOf(i);
            const __m128 times = _mm_setr_ps(t, t + 0.4f, t + 0.8f, t + 1.2f);
            sum = _mm_add_ps(sum, FFX::FXEvaluateParam4(records.Get(i), times, runtime, seeds));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_FXParamEvaluate_FourLanes)->Unit(benchmark::kMillisecond);

void BM_FXParamEvaluate_FourScalarCalls(benchmark::State& state) {
    const Records records;
    RequireBothFormsAgree(records);
    const zk_float32 runtime[1] = {1.25f};
    zk_uint32 seeds[4] = {1, 2, 3, 4};
    for (auto _ : state) {
        zk_float32 sum = 0.0f;
        for (int i = 0; i < kCalls; ++i) {
            const zk_float32 t = TimeOf(i);
            const FFX::FXParamRecord* record = records.Get(i);
            for (int lane = 0; lane < 4; ++lane)
                sum += FFX::FXEvaluateParam(record, t + 0.4f * static_cast<zk_float32>(lane), runtime, &seeds[lane]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_FXParamEvaluate_FourScalarCalls)->Unit(benchmark::kMillisecond);

}  // namespace FXParamEvaluateBench
