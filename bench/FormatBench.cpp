// The class library's formatter on the kinds of lines the system writes (log lines with integers
// and strings, float-heavy debug labels, wide labels), against the C library's snprintf on the same
// narrow formats, and the count-only sizing pass that the allocating front ends run first.
// BM_FormatStdString_Project/Baseline pair the standard-string front end with what a caller would
// write by hand: snprintf into a stack buffer and std::string::assign (formatting again into the
// string when the stack buffer is too small). Both strings keep their capacity across iterations,
// so neither side times an allocation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Text/ZKStringFormat.h"

namespace {
// Times ZKTX formatting calls, and snprintf on the narrow formats, so that two results for the
// same line can be set side by side. Each benchmark first passes an untimed Require on a known
// line, then loops with an argument that changes on every pass. The checks and the loops share the
// two format constants, so an edit to one changes both what is verified and what is timed, and a
// new float format also needs new expected text in RequireFloatLine.
const char kLogLine[] = "[%s] frame %d heap %u free %08x (%lld bytes) %-12s|";
const char kFloatLine[] = "pos (%.3f, %.3f, %.3f) speed %g scale %e";

// Each formatter writes what snprintf writes for the same narrow format and values.
void RequireLogLine() {
    char mine[256];
    char theirs[256];
    // With these values the line has 74 characters. The closing bar in the format stands after the
    // padding of %-12s, so a formatter that dropped the six spaces after "loaded" would fail the
    // comparison.
    const zk_int32 n = ZKTX::FormatStringNarrow(mine, sizeof(mine), kLogLine, "Resource", 7, 2048u, 0xBEEFu,
                                                123456789ll, "loaded");
    const int m = std::snprintf(theirs, sizeof(theirs), kLogLine, "Resource", 7, 2048u, 0xBEEFu, 123456789ll, "loaded");
    ZKBench::Require(n == m && std::strcmp(mine, theirs) == 0, "the log line formats as snprintf does");
}
void RequireFloatLine() {
    char mine[256];
    char theirs[256];
    // From 1.25 the arguments come to 1.25, -4.375, 819.2, 0.00125 and 1.25e-7, which are the
    // numbers in the expected strings below; a change of x means rewriting both.
    const double x = 1.25;
    const zk_int32 n = ZKTX::FormatStringNarrow(mine, sizeof(mine), kFloatLine, x, -x * 3.5, 1024.0 / x, x * 0.001,
                                                1e-7 * x);
    const int m = std::snprintf(theirs, sizeof(theirs), kFloatLine, x, -x * 3.5, 1024.0 / x, x * 0.001, 1e-7 * x);
    // The formatter writes exponents with three digits at least, as the system's C library did.
    const char kMine[] = "pos (1.250, -4.375, 819.200) speed 0.00125 scale 1.250000e-007";
    // Only the exponent differs, e-007 against e-07, so the two texts are 62 and 61 characters
    // long and each result is compared with its own string rather than with the other.
    const char kTheirs[] = "pos (1.250, -4.375, 819.200) speed 0.00125 scale 1.250000e-07";
    ZKBench::Require(n == static_cast<zk_int32>(sizeof(kMine) - 1) && std::strcmp(mine, kMine) == 0 &&
                         m == static_cast<int>(sizeof(kTheirs) - 1) && std::strcmp(theirs, kTheirs) == 0,
                     "the float line formats");
}
void FormatLogLine(benchmark::State& state) {
    RequireLogLine();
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
    RequireLogLine();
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
    RequireFloatLine();
    char buffer[256];
    double x = 1.0;
    for (auto _ : state) {
        const zk_int32 n = ZKTX::FormatStringNarrow(buffer, sizeof(buffer), kFloatLine, x, -x * 3.5, 1024.0 / x,
                                                    x * 0.001, 1e-7 * x);
        // The step of 0.25 is exact in binary, so both float benchmarks format the same sequence
        // 1.0, 1.25, 1.5 and so on.
        x += 0.25;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatFloatLine);

void SnprintfFloatLine(benchmark::State& state) {
    RequireFloatLine();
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
    // A null buffer with kFormatUnboundedCapacity yields just the length, 74 here; snprintf gives
    // the same for a null buffer and size 0. Neither count includes the terminating zero.
    ZKBench::Require(ZKTX::FormatStringNarrow(nullptr, ZKTX::kFormatUnboundedCapacity, kLogLine, "Resource", 7,
                                              2048u, 0xBEEFu, 123456789ll, "loaded") ==
                         std::snprintf(nullptr, 0, kLogLine, "Resource", 7, 2048u, 0xBEEFu, 123456789ll, "loaded"),
                     "the count-only pass counts the line's characters");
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
    const std::u16string expected = u"Bonfire #0007 (area) 42.5%";
    // %s takes the wide name while %hS takes the narrow "area", and %% prints one percent sign,
    // giving 26 characters. The capacity 128 is the number of elements in buffer, not its size in
    // bytes.
    ZKBench::Require(ZKTX::FormatString(buffer, 128, u"%s #%04d (%hS) %.1f%%", name, 7, "area", 42.5) ==
                             static_cast<zk_int32>(expected.size()) &&
                         std::u16string(buffer) == expected,
                     "the wide label formats");
    for (auto _ : state) {
        // %04d pads to four digits at least: id 7 prints 0007 and id 12345 prints all five digits,
        // so the label grows by one character after 9999.
        const zk_int32 n = ZKTX::FormatString(buffer, 128, u"%s #%04d (%hS) %.1f%%", name, id++, "area", 42.5);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatWideLabel);

// The cases of the standard-string pair: a log line, a float-heavy label, and a line of about
// 1,100 characters that overflows any stack buffer of a few hundred.
enum StdStringCase { kStdLogLine, kStdFloatLine, kStdLongLine };

const std::string& LongName() {
    // Built on the first call and then unchanged, so the c_str pointers that the benchmarks take
    // outside their loops stay valid.
    static const std::string name(1024, 'n');
    return name;
}

void BM_FormatStdString_Project(benchmark::State& state) {
    ZKTX::ZKStdString text(ZKTX::GetStringSystemAllocator());
    // The longest case needs 11 + 1024 + 2 characters plus the digits of frame, which is 1047 for
    // a ten-digit frame, so 2048 covers every pass.
    text.reserve(2048);
    int frame = 0;
    double x = 1.0;
    const char* longName = LongName().c_str();
    {
        const std::string expected = "[Resource] " + LongName() + " #7";
        ZKBench::Require(ZKTX::FormatStdString(text, "[%s] %s #%d", "Resource", longName, 7) ==
                                 static_cast<zk_int32>(expected.size()) &&
                             std::string(text.data(), text.size()) == expected,
                         "the standard string takes the whole long line");
    }
    for (auto _ : state) {
        zk_int32 n = 0;
        switch (state.range(0)) {
            case kStdLogLine:
                n = ZKTX::FormatStdString(text, kLogLine, "Resource", frame++, 2048u, 0xBEEFu, 123456789ll, "loaded");
                break;
            case kStdFloatLine:
                n = ZKTX::FormatStdString(text, kFloatLine, x, -x * 3.5, 1024.0 / x, x * 0.001, 1e-7 * x);
                x += 0.25;
                break;
            default:
                n = ZKTX::FormatStdString(text, "[%s] %s #%d", "Resource", longName, frame++);
                break;
        }
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatStdString_Project)->Arg(kStdLogLine)->Arg(kStdFloatLine)->Arg(kStdLongLine);

void BM_FormatStdString_Baseline(benchmark::State& state) {
    std::string text;
    text.reserve(2048);
    int frame = 0;
    double x = 1.0;
    const char* longName = LongName().c_str();
    // The 14 is "[Resource] " with 11 characters and " #7" with 3, around the 1024 of the name.
    ZKBench::Require(std::snprintf(nullptr, 0, "[%s] %s #%d", "Resource", longName, 7) == 1024 + 14,
                     "snprintf sizes the long line");
    for (auto _ : state) {
        // 512 bytes hold the log and float lines but not the long line of 1038 or more, so only
        // that case reaches the second snprintf.
        char buffer[512];
        int n = 0;
        switch (state.range(0)) {
            case kStdLogLine:
                n = std::snprintf(buffer, sizeof(buffer), kLogLine, "Resource", frame, 2048u, 0xBEEFu, 123456789ll,
                                  "loaded");
                break;
            case kStdFloatLine:
                n = std::snprintf(buffer, sizeof(buffer), kFloatLine, x, -x * 3.5, 1024.0 / x, x * 0.001, 1e-7 * x);
                break;
            default:
                n = std::snprintf(buffer, sizeof(buffer), "[%s] %s #%d", "Resource", longName, frame);
                break;
        }
        // Strictly less, because snprintf needs one byte for the zero: a result of 512 would mean
        // that the last character was cut off. A negative result is an error and leaves text as it
        // was.
        if (n >= 0 && static_cast<size_t>(n) < sizeof(buffer)) {
            text.assign(buffer, static_cast<size_t>(n));
        } else if (n >= 0) {
            text.resize(static_cast<size_t>(n));
            // The stack buffer held only the first 511 characters, so the line is formatted again
            // from the start. The size plus one covers the string's own terminator; with size()
            // alone the last digit would be lost.
            std::snprintf(text.data(), text.size() + 1, "[%s] %s #%d", "Resource", longName, frame);
        }
        // Advanced after both calls, since the second must print the value the first measured: 9
        // measured and 10 printed would need one character more than resize gave.
        ++frame;
        x += 0.25;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatStdString_Baseline)->Arg(kStdLogLine)->Arg(kStdFloatLine)->Arg(kStdLongLine);

}  // namespace
