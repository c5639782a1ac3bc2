// Reflection on its hot paths: finding a class by name in a registry the size of the system's
// (a few hundred classes with many names of equal length), and calling a setter by name the way
// configuration does (method lookup, context, overload matching, call).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace {

constexpr int kClassCount = 400;

template <int N>
struct BenchClass {};

std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

template <int... N>
void NameAll(std::integer_sequence<int, N...>) {
    // A braced list rather than a fold: a fold of this many calls nests too deep for some compilers.
    const bool named[] = {(ZKRF::NameClass<BenchClass<N>>(Names()[N].c_str(), nullptr), true)...};
    (void)named;
}

struct Appender {
    zk_uint32 bufferSize = 0;
    zk_int32 port = 0;
    void SetBufferSize(zk_uint32 size) { bufferSize = size; }
    void SetPort(zk_int32 value) { port = value; }
    void SetName(const zk_wchar*) {}
    void SetEnabled(bool) {}
};

void RegisterOnce() {
    static const bool once = [] {
        ZKRF::RegisterReflectionModule();
        // Names like the system's: a common prefix, mostly of the same few lengths.
        Names().reserve(kClassCount);
        for (int i = 0; i < kClassCount; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "BenchResourceObject%03d%s", i, (i % 3 == 0) ? "Cap" : "");
            Names().emplace_back(name);
        }
        NameAll(std::make_integer_sequence<int, kClassCount>());
        ZKRF::NameClass<Appender>(ZKRF_NAMES("BenchAppender"));
        static const auto setBufferSize = ZKRF::MakeMethodInvoker(&Appender::SetBufferSize);
        static const auto setPort = ZKRF::MakeMethodInvoker(&Appender::SetPort);
        static const auto setName = ZKRF::MakeMethodInvoker(&Appender::SetName);
        static const auto setEnabled = ZKRF::MakeMethodInvoker(&Appender::SetEnabled);
        ZKRF::RegisterMethodOf<Appender>(&setName, ZKRF_NAMES("SetName"));
        ZKRF::RegisterMethodOf<Appender>(&setPort, ZKRF_NAMES("SetPort"));
        ZKRF::RegisterMethodOf<Appender>(&setEnabled, ZKRF_NAMES("SetEnabled"));
        ZKRF::RegisterMethodOf<Appender>(&setBufferSize, ZKRF_NAMES("SetBufferSize"));
        return true;
    }();
    (void)once;
}

void FindRuntimeClassByName(benchmark::State& state) {
    RegisterOnce();
    // The last of a long run of equal-length names: the worst linear part of the search.
    const std::string& wanted = Names()[kClassCount - 1];
    for (auto _ : state) benchmark::DoNotOptimize(ZKRF::FindRuntimeClassByName(wanted.c_str()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FindRuntimeClassByName);

void FindRuntimeClassByNameMiss(benchmark::State& state) {
    RegisterOnce();
    for (auto _ : state) benchmark::DoNotOptimize(ZKRF::FindRuntimeClassByName("NoSuchClassAnywhere"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FindRuntimeClassByNameMiss);

// The exact pass: an i32 argument for an i32 setter.
void InvokeMethodByNameExact(benchmark::State& state) {
    RegisterOnce();
    Appender appender;
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("BenchAppender");
    zk_int32 n = 0;
    for (auto _ : state) {
        ZKRF::MethodOverloadSet* set = cls->FindMethod("SetPort");
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, &appender}, set);
        context.SetArgument(0, n++);
        benchmark::DoNotOptimize(set->Invoke(&context));
    }
    benchmark::DoNotOptimize(appender.port);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InvokeMethodByNameExact);

// The alternative pass: an i32 argument for a u32 setter, as configuration text arrives.
void InvokeMethodByNameWidened(benchmark::State& state) {
    RegisterOnce();
    Appender appender;
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("BenchAppender");
    zk_int32 n = 0;
    for (auto _ : state) {
        ZKRF::MethodOverloadSet* set = cls->FindMethod("SetBufferSize");
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, &appender}, set);
        context.SetArgument(0, n++);
        benchmark::DoNotOptimize(set->Invoke(&context));
    }
    benchmark::DoNotOptimize(appender.bufferSize);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InvokeMethodByNameWidened);

}  // namespace
