// The class library's formatter on the kinds of lines the system writes (log lines with integers
// and strings, float-heavy debug labels, wide labels), against the C library's snprintf on the same
// narrow formats, and the count-only sizing pass that the allocating front ends run first.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"

namespace {

const char kLogLine[] = "[%s] frame %d heap %u free %08x (%lld bytes) %-12s|";
const char kFloatLine[] = "pos (%.3f, %.3f, %.3f) speed %g scale %e";

void FormatLogLine(benchmark::State& state) {
    char buffer[256];
    int frame = 0;
    for (auto _ : state) {
        const zk_int32 n = ZKTX::FormatStringNarrow(buffer, sizeof(buffer), kLogLine, "Resource", frame++, 2048u,
                                                    0xBEEFu, 123456789ll, "loaded");
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatLogLine);

void SnprintfLogLine(benchmark::State& state) {
    char buffer[256];
    int frame = 0;
    for (auto _ : state) {
        const int n = std::snprintf(buffer, sizeof(buffer), kLogLine, "Resource", frame++, 2048u, 0xBEEFu,
                                    123456789ll, "loaded");
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SnprintfLogLine);

void FormatFloatLine(benchmark::State& state) {
    char buffer[256];
    double x = 1.0;
    for (auto _ : state) {
        const zk_int32 n = ZKTX::FormatStringNarrow(buffer, sizeof(buffer), kFloatLine, x, -x * 3.5, 1024.0 / x,
                                                    x * 0.001, 1e-7 * x);
        x += 0.25;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatFloatLine);

void SnprintfFloatLine(benchmark::State& state) {
    char buffer[256];
    double x = 1.0;
    for (auto _ : state) {
        const int n = std::snprintf(buffer, sizeof(buffer), kFloatLine, x, -x * 3.5, 1024.0 / x, x * 0.001, 1e-7 * x);
        x += 0.25;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SnprintfFloatLine);

void CountOnlyLogLine(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        const zk_int32 n = ZKTX::FormatStringNarrow(nullptr, ZKTX::kFormatUnboundedCapacity, kLogLine, "Resource",
                                                    frame++, 2048u, 0xBEEFu, 123456789ll, "loaded");
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CountOnlyLogLine);

void FormatWideLabel(benchmark::State& state) {
    zk_wchar buffer[128];
    const zk_wchar name[] = u"Bonfire";
    int id = 0;
    for (auto _ : state) {
        const zk_int32 n = ZKTX::FormatString(buffer, 128, u"%s #%04d (%hS) %.1f%%", name, id++, "area", 42.5);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatWideLabel);

}  // namespace
