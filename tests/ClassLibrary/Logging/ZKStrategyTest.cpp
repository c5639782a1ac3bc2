/*
 * Checks when, in what order and on which thread four logging strategies write their queued
 * events, and that two of them panic when logging is disabled. A RecordingRepository takes the
 * place of the appenders: a write ends in its CallAppenders, which notes message and thread, then
 * may run a test's callback or block. Several tests block the writing thread there first, so that
 * what stays queued does not depend on timing, and release it later. Where destruction has to
 * write the last events, the strategy lives in an inner scope and the repository, declared before
 * it, outlives it.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Logging/ZKAsyncPollingStrategy.h"
#include "ClassLibrary/Logging/ZKBackgroundStrategy.h"
#include "ClassLibrary/Logging/ZKForegroundStrategy.h"
#include "ClassLibrary/Logging/ZKHierarchy.h"
#include "ClassLibrary/Logging/ZKPollingStrategy.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/WideText.h"

namespace ZKStrategyTest {

using ZKLG::ZKLoggingEvent;

// A repository that records who wrote which event instead of calling appenders, and can hold the
// first writer inside CallAppenders until the test releases it (an explicit handshake).
class RecordingRepository : public ZKLG::ZKHierarchy {
public:
    struct Record {
        std::u16string message;
        std::thread::id thread;
    };

    // Records first, then runs the callback, then blocks if this call was chosen to be held. A
    // held event is therefore already in Messages() while its writer waits. m_active stays raised
    // until the call leaves, so an overlapping or recursive call shows as a maxActive above 1.
    void CallAppenders(ZKLoggingEvent* event) override {
        bool hold = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            records.push_back({std::u16string(event->message.data(), event->message.size()), std::this_thread::get_id()});
            ++m_active;
            if (m_active > maxActive) maxActive = m_active;
            // m_held stays set once a call has been chosen, so later calls pass through while the
            // first is still blocked. The logging thread depends on this when it writes a full
            // queue itself.
            if (holdFirst && !m_held) hold = m_held = true;
        }
        // Called with m_mutex free, because callbacks read Messages(), which locks the same
        // non-recursive mutex; with the lock kept they would deadlock.
        if (onDispatch) onDispatch(event);
        if (hold) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            // The wait gives up the mutex, so Records(), Release() and other CallAppenders calls
            // can go on meanwhile.
            m_changed.wait(lock, [&] { return m_released; });
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_active;
    }

    // Needs holdFirst set and an event written by another thread; otherwise nothing sets m_entered
    // and the wait does not end.
    void WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Returns a copy made under the lock, so a test can walk through it while another thread is
    // still writing.
    std::vector<Record> Records() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return records;
    }
    // The messages in the order they were written, joined by ",".
    std::string Messages() {
        std::string out;
        for (const Record& r : Records()) out += (out.empty() ? "" : ",") + ZKTest::Utf8(r.message);
        return out;
    }

    // Read by the writing thread but set by tests without the mutex, so it must be set before the
    // strategy gets its first event.
    bool holdFirst = false;
    int maxActive = 0;
    std::function<void(ZKLoggingEvent*)> onDispatch;
    std::vector<Record> records;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_active = 0;
    bool m_held = false;
    bool m_entered = false;
    bool m_released = false;
};

ZKLoggingEvent* Event(int n) {
    const std::u16string text = ZKTest::Widen(std::to_string(n));
    return ZKTest::MakeTestEvent(ZKLG::ZKLogLevel::INFO, u"S", text.c_str());
}

void AppendRange(ZKLG::ZKLoggingStrategy& strategy, int first, int last) {
    for (int i = first; i <= last; ++i) strategy.Append(Event(i));
}

// Gives the strategy the repository and the capacity, and lets its writer take event 0 and hold it.
void HoldWriter(ZKLG::Strategy::ZKBackgroundStrategy& strategy, RecordingRepository& repository, zk_uint32 capacity) {
    // Comes before the first Append, since the writer may reach CallAppenders as soon as event 0
    // is queued.
    repository.holdFirst = true;
    EXPECT_EQ(strategy.SetQueueCapacity(capacity), capacity);
    strategy.SetRepository(&repository);
    strategy.Append(Event(0));
    // From here event 0 no longer counts against the capacity, and later events stay queued until
    // the calling thread writes them or the writer is released.
    repository.WaitUntilHeld();
}

// Builds the same form as Messages(): Range(0, 3) gives "0,1,2,3", and a last below first gives an
// empty string.
std::string Range(int first, int last) {
    std::string out;
    for (int i = first; i <= last; ++i) out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

TEST(ZKBackgroundStrategy, AFullQueueIsWrittenOnTheLoggingThreadBeforeTheNewEvent) {
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    {
        ZKLG::Strategy::ZKBackgroundStrategy strategy;
        EXPECT_EQ(strategy.GetQueueCapacity(), 32u);
        HoldWriter(strategy, repository, 64);
        AppendRange(strategy, 1, 64);
        EXPECT_EQ(repository.Messages(), "0");  // 64 queued, nothing written yet
        // The queue holds exactly its capacity of 64, so this call first writes 1 to 64 itself and
        // then queues 65.
        strategy.Append(Event(65));
        EXPECT_EQ(repository.Messages(), Range(0, 64));
        for (const auto& r : repository.Records()) {
            // Event 0 is left out because the writer thread took it in HoldWriter.
            if (r.message != u"0") {
                EXPECT_EQ(r.thread, std::this_thread::get_id());
            }
        }
        // The writer is still inside CallAppenders with event 0 and has to get out before it can
        // write 65 during destruction.
        repository.Release();
    }
    // Destruction wrote the 65th, on the writer thread.
    const auto records = repository.Records();
    ASSERT_EQ(records.size(), 66u);
    EXPECT_EQ(records.back().message, u"65");
    EXPECT_NE(records.back().thread, std::this_thread::get_id());
    EXPECT_EQ(records.front().thread, records.back().thread);
}

TEST(ZKBackgroundStrategy, AFullQueueIsWrittenOutsideTheQueueLock) {
    // Were the queue lock held while the full queue is written, a writer holding the repository's
    // lock whose appender logs would wait for it forever. Here another thread takes the queue lock
    // while the logging thread writes: it must get it.
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    {
        ZKLG::Strategy::ZKBackgroundStrategy strategy;
        HoldWriter(strategy, repository, 2);
        AppendRange(strategy, 1, 2);
        zk_uint32 seen = 0;
        repository.onDispatch = [&](ZKLoggingEvent* event) {
            // Only event 1 starts the probe, so it runs once, on the logging thread, in the middle
            // of writing the full queue.
            if (event->message != u"1") return;
            std::thread other([&] { seen = strategy.GetQueueCapacity(); });
            // Joining inside the callback is the actual check: if the queue lock were held here,
            // GetQueueCapacity would block and the test would hang instead of failing an
            // expectation.
            other.join();
        };
        strategy.Append(Event(3));  // full: 1 and 2 are written on this thread
        EXPECT_EQ(seen, 2u);
        // Cleared while the writer is still held, so that no thread reads the callback while it is
        // being replaced; the writer gets event 3 only after Release.
        repository.onDispatch = nullptr;
        repository.Release();
    }
    EXPECT_EQ(repository.Messages(), Range(0, 3));
}

TEST(ZKBackgroundStrategy, ASmallerCapacityWritesTheQueueFirst) {
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    {
        ZKLG::Strategy::ZKBackgroundStrategy strategy;
        HoldWriter(strategy, repository, 64);
        AppendRange(strategy, 1, 20);
        // Twenty events wait and only ten would fit, so all twenty are written before the new
        // capacity applies. The writer is still held, which leaves the calling thread to write
        // them.
        EXPECT_EQ(strategy.SetQueueCapacity(10), 10u);
        EXPECT_EQ(repository.Messages(), Range(0, 20));
        EXPECT_EQ(strategy.GetQueueCapacity(), 10u);

        // Flush writes on the calling thread too.
        strategy.Append(Event(21));
        strategy.Flush();
        EXPECT_EQ(repository.Messages(), Range(0, 21));
        AppendRange(strategy, 22, 24);
        repository.Release();
    }
    EXPECT_EQ(repository.Messages(), Range(0, 24));  // destruction wrote the rest
}

TEST(ZKBackgroundStrategy, TheWritersTemporaryHeapSizeIsASystemProperty) {
    ZKTest::LoggingSession session;
    const auto writerHeapSize = [](const zk_wchar* setting) {
        // Set before the strategy is constructed, so that the writer thread starts with this
        // setting in place.
        ZKSY::GetSystemProperties()->Set(u"Core.Logging.BackgroundStrategy.TempHeapSize", setting);
        RecordingRepository repository;
        zk_uint32 size = 0;
        // The callback runs on the thread that writes the event, so it measures that thread's
        // temporary heap and not the test's.
        repository.onDispatch = [&](ZKLoggingEvent*) { size = ZKKR::GetTemporaryHeap()->GetTotalSize(); };
        {
            // The inner scope ends the strategy before size is returned; by then the event has
            // been written and size is set.
            ZKLG::Strategy::ZKBackgroundStrategy strategy;
            strategy.SetRepository(&repository);
            strategy.Append(Event(1));
        }
        return size;
    };
    // The heap's own management takes the same few bytes of either size.
    const zk_uint32 configured = writerHeapSize(u"65536");
    const zk_uint32 byDefault = writerHeapSize(u"0");
    // Subtracting cancels the management overhead: (65536 - k) - (default - k) leaves the
    // difference of the two configured sizes. The setting "0" stands for the default size.
    EXPECT_EQ(configured - byDefault, 65536u - static_cast<zk_uint32>(ZKKR::GetDefaultTemporaryHeapSize()));
}

TEST(ZKBackgroundStrategy, StartingWhileLoggingIsDisabledPanics) {
    ZKTest::LoggingSession session;
    ZKLG::GetLogManager()->Finalize();
    ZKLG::SetLogManagerEnabled(false);
    const std::string text = ZKTest::PanicText([] { ZKLG::Strategy::ZKBackgroundStrategy strategy; });
    EXPECT_NE(text.find("ZKBackgroundStrategy tried to startup when ZKLogManager is disabled."), std::string::npos)
        << text;
    ZKLG::SetLogManagerEnabled(true);
}

TEST(ZKForegroundStrategy, AnEventLoggedWhileWritingIsWrittenNextNeverRecursively) {
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    ZKLG::Strategy::ZKForegroundStrategy strategy;
    // This strategy keeps its capacity at 0 whatever is asked for, and SetQueueCapacity returns
    // the value in effect, not the one requested.
    EXPECT_EQ(strategy.SetQueueCapacity(50), 0u);
    EXPECT_EQ(strategy.GetQueueCapacity(), 0u);
    strategy.SetRepository(&repository);
    int nested = 0;
    repository.onDispatch = [&](ZKLoggingEvent* event) {
        // The counter lets the nested events be appended only once, even if event 1 were
        // dispatched again.
        if (event->message == u"1" && nested++ == 0) {
            strategy.Append(Event(2));
            strategy.Append(Event(3));
            EXPECT_EQ(repository.Messages(), "1");  // queued, not written inside this call
        }
    };
    strategy.Append(Event(1));
    EXPECT_EQ(repository.Messages(), "1,2,3");
    // A recursive write would have entered CallAppenders a second time before the first call left,
    // making this 2.
    EXPECT_EQ(repository.maxActive, 1);
    // The callback refers to nested, which goes out of scope before the strategy does, so it is
    // removed first.
    repository.onDispatch = nullptr;
}

TEST(ZKPollingStrategy, NothingIsWrittenUntilFullFlushedOrDestroyed) {
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    {
        ZKLG::Strategy::ZKPollingStrategy strategy;
        EXPECT_EQ(strategy.SetQueueCapacity(3), 3u);
        strategy.SetRepository(&repository);
        AppendRange(strategy, 1, 3);
        EXPECT_EQ(repository.Messages(), "");
        strategy.Append(Event(4));  // full: the three are written first
        EXPECT_EQ(repository.Messages(), "1,2,3");
        strategy.Flush();
        EXPECT_EQ(repository.Messages(), "1,2,3,4");
        strategy.Append(Event(5));
        strategy.Append(Event(6));
        // Events 5 and 6 are waiting and only one would fit, so both are written before the
        // capacity shrinks.
        EXPECT_EQ(strategy.SetQueueCapacity(1), 1u);  // more queued than the new capacity
        EXPECT_EQ(repository.Messages(), Range(1, 6));
        EXPECT_EQ(strategy.SetQueueCapacity(8), 8u);
        strategy.Append(Event(7));
    }
    EXPECT_EQ(repository.Messages(), Range(1, 7));
}

TEST(ZKAsyncPollingStrategy, SuccessiveFlushesRunTheirWorkersOneAfterTheOther) {
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    repository.holdFirst = true;
    {
        ZKLG::Strategy::ZKAsyncPollingStrategy strategy;
        EXPECT_EQ(strategy.SetQueueCapacity(8), 8u);
        strategy.SetRepository(&repository);
        strategy.Append(Event(1));
        strategy.Flush();
        repository.WaitUntilHeld();  // the first worker holds event 1
        strategy.Append(Event(2));
        // Flush(true) blocks this thread until the first worker ends, so the release has to come
        // from another thread. It may happen before or after the flush begins; the result is the
        // same.
        std::thread releaser([&] { repository.Release(); });
        strategy.Flush(true);  // waits for the first worker, then runs and waits for the second
        releaser.join();
        EXPECT_EQ(repository.Messages(), "1,2");
        EXPECT_EQ(repository.maxActive, 1);
        const auto records = repository.Records();
        // Event 2 was written by a worker even though the calling thread waited for it.
        EXPECT_NE(records[1].thread, std::this_thread::get_id());
        strategy.Append(Event(3));
    }
    EXPECT_EQ(repository.Messages(), "1,2,3");  // destruction wrote the rest
}

TEST(ZKAsyncPollingStrategy, AFlushFromItsOwnWorkerDoesNotWaitForItself) {
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    {
        ZKLG::Strategy::ZKAsyncPollingStrategy strategy;
        strategy.SetQueueCapacity(1);
        strategy.SetRepository(&repository);
        repository.onDispatch = [&](ZKLoggingEvent* event) {
            // An appender logging into a full queue from the worker.
            if (event->message == u"1") {
                // The queue holds one event: 2 fills it, and 3 then finds it full while the worker
                // is still busy with event 1. Waiting for the running worker at this point would
                // mean waiting for itself.
                strategy.Append(Event(2));
                strategy.Append(Event(3));
            }
        };
        strategy.Append(Event(1));
        strategy.Flush(true);
        // Events 2 and 3 are both still queued after the waiting flush; destruction writes them.
        EXPECT_EQ(repository.Messages(), "1");
        repository.onDispatch = nullptr;
    }
    EXPECT_EQ(repository.Messages(), "1,2,3");
}

TEST(ZKAsyncPollingStrategy, FlushingWhileLoggingIsDisabledPanics) {
    ZKTest::LoggingSession session;
    RecordingRepository repository;
    ZKLG::Strategy::ZKAsyncPollingStrategy strategy;
    strategy.SetRepository(&repository);
    // Disabled only after construction, so the panic comes from Flush, which starts the worker.
    ZKLG::SetLogManagerEnabled(false);
    const std::string text = ZKTest::PanicText([&] { strategy.Flush(); });
    EXPECT_NE(text.find("ZKAsyncPollingStrategy tried to startup when ZKLogManager is disabled."), std::string::npos)
        << text;
    // Logging is on again before the strategy is destroyed at the end of the test.
    ZKLG::SetLogManagerEnabled(true);
}

}  // namespace ZKStrategyTest
