// One event through the TCP server appender with two viewers reading on loopback. The appender's
// thread sends every 33 ms, so the figure includes the waits of appends that find a buffer full.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <chrono>
#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"
#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"
#include "ClassLibrary/Logging/Network/ZKNetworkTcpServerAppender.h"
#include "Fixtures/LogViewerClient.h"
#include "Fixtures/LoggingCapture.h"

namespace NetworkAppenderBench {

// Times appends with the whole delivery path running. Set-up, the viewers' connections and one
// checked line come first, then two reader threads drain the sockets while the loop appends. The
// early returns all come before those threads start, so no joinable thread is destroyed on the way
// out.
void BM_TcpServerAppenderTwoViewers(benchmark::State& state) {
    ZKTest::LoggingSession session;
    ZKNW::RegisterLoggingNetworkModule();
    ZKNW::ZKNetworkLayout layout;
    layout.SetCharacterCode(u"CS_UTF8");
    layout.SetPattern(u"%p %c %m%n");
    ZKNW::ZKNetworkTcpServerAppender appender;
    appender.SetLayout(&layout);
    appender.SetConnectionNumMax(3);
    if (!appender.Activate(GetSystemHeapAllocator())) {
        state.SkipWithError("the appender did not activate");
        return;
    }
    ZKNWD::ZKNetworkTcpServerAppenderImpl* impl = appender.GetImplementation();
    ZKTest::LogViewerClient first, second;
    if (!first.Connect(impl->GetListeningPort()) || !second.Connect(impl->GetListeningPort())) {
        state.SkipWithError("a viewer could not connect");
        return;
    }
    // A client's connect can complete before the server has accepted it, so the count is polled
    // until both are registered. The 20 second limit turns a missing viewer into a failed check
    // instead of an endless wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (impl->GetClientCount() != 2 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ZKBench::Require(impl->GetClientCount() == 2, "both viewers connected to the appender");
    // Before anything is timed: an appended line reaches both viewers.
    ZKLG::ZKLoggingEvent* check =
        ZKTest::MakeTestEvent(ZKLG::ZKLogLevel::INFO, u"Bench.Net", u"the first line");
    appender.DoAppend(check);
    ZKLG::DestroyLoggingEvent(check);
    ZKBench::Require(first.ReadUntil("the first line") && second.ReadUntil("the first line"),
                     "an appended line reaches both viewers");
    // Reading starts only after the check above, so each viewer is used by one thread at a time.
    std::thread readFirst([&] { first.ReadToEnd(); });
    std::thread readSecond([&] { second.ReadToEnd(); });

    // One event is built up front and reused, which keeps its construction out of the timing.
    ZKLG::ZKLoggingEvent* event = ZKTest::MakeTestEvent(ZKLG::ZKLogLevel::INFO, u"Bench.Net", u"a log line of moderate length");
    for (auto _ : state) appender.DoAppend(event);
    state.SetItemsProcessed(state.iterations());
    ZKLG::DestroyLoggingEvent(event);

    // Closing comes before the joins because the readers run until their streams end.
    appender.Close();
    readFirst.join();
    readSecond.join();
}
// Wall-clock time is needed because a blocked append uses almost no CPU time.
BENCHMARK(BM_TcpServerAppenderTwoViewers)->UseRealTime();

}  // namespace NetworkAppenderBench
