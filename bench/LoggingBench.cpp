// The two costs of a log call: one whose level is filtered out at the call site (a generation
// compare and a level compare: no lock, allocation or formatting), and one that is logged through
// the background strategy (format, event allocation, queue; the writer thread hands each event to
// an appender that only counts it).
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Logging/LoggingModule.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "ClassLibrary/Logging/ZKLogManager.h"

namespace {

class CountingAppender : public ZKLG::ZKAppender {
public:
    void DoAppend(ZKLG::ZKLoggingEvent*) override { count.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<long> count{0};
};

// Logging on with the named strategy; the root category at the level, writing to a counter.
CountingAppender* StartLogging(const char* strategy, zk_int32 rootLevel) {
    ZKRF::RegisterReflectionModule();
    ZKLG::RegisterLoggingModule();
    ZKLG::SetLogManagerEnabled(true);
    ZKLG::ZKLogManager::Settings settings;
    settings.heapSize = 1 << 20;
    settings.eventHeapSize = 1 << 19;
    settings.queueCapacity = 255;
    settings.strategyClassName = strategy;
    ZKLG::GetLogManager()->Initialize(&settings);
    ZKLG::ZKCategoryRepository* repository = ZKLG::GetLogManager()->GetRepository();
    ZKLG::ZKCategory* root = repository->GetRootCategory();
    root->RemoveAllAppenders();
    auto* counter = new (ZKLG::GetLogManager()->GetAllocator()) CountingAppender();
    counter->SetName(u"counter");
    repository->AddAppender(counter);
    root->AddAppender(counter);
    root->SetLevel(rootLevel);
    return counter;
}

void StopLogging() {
    ZKLG::GetLogManager()->Finalize();
    ZKLG::SetLogManagerEnabled(false);
}

void BM_LogCall_FilteredOut(benchmark::State& state) {
    CountingAppender* counter = StartLogging("ZKForegroundStrategy", ZKLG::ZKLogLevel::ERROR);
    static ZKLG::ZKCategoryHandle handle = {u"Belko.Client", nullptr, 0, 0};
    int i = 0;
    ZKLG::LogDebug(handle, u"value %d", i);
    ZKLG::LogError(handle, u"value %d", i);
    ZKBench::Require(counter->count.load() == 1, "the debug call filtered out and the error call written");
    for (auto _ : state) {
        ZKLG::LogDebug(handle, u"value %d", ++i);
        benchmark::ClobberMemory();
    }
    StopLogging();
}
BENCHMARK(BM_LogCall_FilteredOut);

void BM_LogCall_Background(benchmark::State& state) {
    CountingAppender* counter = StartLogging("ZKBackgroundStrategy", ZKLG::ZKLogLevel::DEBUG);
    static ZKLG::ZKCategoryHandle handle = {u"Belko.Client", nullptr, 0, 0};
    int i = 0;
    ZKLG::LogError(handle, u"request %d failed: %s", i, u"timeout");
    ZKLG::GetLogManager()->Flush();
    ZKBench::Require(counter->count.load() == 1, "the event reached the appender");
    for (auto _ : state) ZKLG::LogError(handle, u"request %d failed: %s", ++i, u"timeout");
    ZKLG::GetLogManager()->Flush();
    state.counters["written"] = static_cast<double>(counter->count.load());
    StopLogging();
}
BENCHMARK(BM_LogCall_Background);

}  // namespace
