// The task worker pool: which threads take part in a run, every item running once, callbacks on
// every worker, and the workers' floating-point control.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace MtTaskWorkerPoolTest {

// Records the index of every thread that began a run, and whether the calling thread did. With a
// meeting count, each thread that begins waits until that many have begun: a worker joins a run
// only while items are left, so holding every thread at its start makes them all take part.
class IndexRecorder : public MtTaskWorkerThreadEventHandler, public MtTaskWorkerThreadCallback {
public:
    explicit IndexRecorder(int32_t meeting = 0) : meeting(meeting) {}
    void OnThreadBegin(MtTaskContext* context) override {
        Record(context);
        std::unique_lock<std::mutex> lock(meetingMutex);
        ++begun;
        met.notify_all();
        // A run that never gathers the meeting (a pool that woke fewer threads than it should)
        // would hold its threads here for good: after a wait no working pool comes near, they
        // give up and the test fails on the threads it saw instead of hanging.
        if (!met.wait_for(lock, std::chrono::seconds(kGiveUpSeconds), [this] { return begun >= meeting; }))
            gaveUp = true;
    }
    void OnThreadEnd(MtTaskContext*) override { ++ends; }
    void Run(MtTaskContext* context) override { Record(context); }

    std::multiset<uint32_t> Indices() {
        std::lock_guard<std::mutex> lock(mutex);
        return indices;
    }

    std::thread::id caller = std::this_thread::get_id();
    std::atomic<int32_t> ends{0};
    std::atomic<int32_t> onCaller{0};
    std::atomic<int32_t> flushingThreads{0};
    const int32_t meeting;
    std::atomic<bool> gaveUp{false};

    std::vector<unsigned int> ControlWords() {
        std::lock_guard<std::mutex> lock(mutex);
        return controlWords;
    }

private:
    void Record(MtTaskContext* context) {
        std::lock_guard<std::mutex> lock(mutex);
        indices.insert(context->workerIndex);
        if (std::this_thread::get_id() == caller) ++onCaller;
        if ((_mm_getcsr() & 0x8000) != 0) ++flushingThreads;
        unsigned int word = 0;
        _controlfp_s(&word, 0, 0);
        controlWords.push_back(word);
    }
    static constexpr int kGiveUpSeconds = 60;
    std::mutex meetingMutex;
    std::condition_variable met;
    int32_t begun = 0;
    std::mutex mutex;
    std::multiset<uint32_t> indices;
    std::vector<unsigned int> controlWords;
};

struct Counter {
    void Count(MtTaskContext*, int32_t* slot) { ++hits[*slot]; }
    std::atomic<int32_t> hits[1000] = {};
};

// keep: how long a caller that takes part runs alone before it wakes the workers (0: never).
MtTaskWorkerSettings Settings(int32_t workers, bool callerTakesPart, uint32_t keep = 0) {
    MtTaskWorkerSettings settings;
    settings.workerCount = workers;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = callerTakesPart;
    settings.callerKeepsMicroseconds = keep;
    return settings;
}

class PoolFixture : public ::testing::Test {
protected:
    // Fills the list with n counting items.
    void Fill(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            auto* item = list.NewItem<TMtTaskItem1<Counter, int32_t>>(&counter, &Counter::Count, i);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(list.Append(item, 0));
        }
    }
    int32_t TotalHits() {
        int32_t total = 0;
        for (auto& hit : counter.hits) total += hit;
        return total;
    }

    void SetUp() override { ASSERT_TRUE(list.Init(&heap, 128 * 1024)); }

    ZKTest::CappedAllocator heap;
    MtTaskList list;
    Counter counter;
};

struct RunCase {
    const char* name;
    int32_t workers;           // in the settings
    bool settingsAllowCaller;  // in the settings
    int32_t wanted;
    bool callerAsks;
    bool answer;
    std::multiset<uint32_t> threads;  // indices of the threads that took part
};

TEST_F(PoolFixture, ARunUsesTheWantedThreadsUpToTheRunningWorkersAndEveryItemRunsOnce) {
    const RunCase cases[] = {
        {"no workers, the caller runs it all", 0, true, 1, true, true, {0}},
        {"no workers, the caller asks for 0", 0, true, 0, true, false, {}},
        {"3 wanted with the caller: 2 workers", 5, true, 3, true, true, {0, 1, 2}},
        {"the caller asks but the settings refuse", 2, false, 2, true, true, {0, 1}},
        {"12 in the settings run 8", 12, false, 12, false, true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"12 in the settings, the caller and 8", 12, true, 20, true, true, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"wanted 0 with workers", 3, false, 0, false, false, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        MtTaskWorkerPool pool(&heap);
        ASSERT_TRUE(pool.Configure(Settings(c.workers, c.settingsAllowCaller)));
        EXPECT_EQ(pool.GetRunningCount(), c.workers > 8 ? 8 : c.workers);
        for (auto& hit : counter.hits) hit = 0;
        Fill(1000);
        IndexRecorder recorder(static_cast<int32_t>(c.threads.size()));
        EXPECT_EQ(pool.Execute(&list, &recorder, c.wanted, c.callerAsks), c.answer);
        EXPECT_FALSE(recorder.gaveUp);
        EXPECT_EQ(recorder.Indices(), c.threads);
        EXPECT_EQ(recorder.ends, static_cast<int32_t>(c.threads.size()));
        EXPECT_EQ(recorder.onCaller, c.threads.count(0) != 0 && c.settingsAllowCaller ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(TotalHits(), 1000);
            for (auto& hit : counter.hits) ASSERT_EQ(hit, 1);
            EXPECT_TRUE(list.IsEmpty());
        } else {
            EXPECT_EQ(TotalHits(), 0);
        }
        list.Reset();
    }
}

// The caller's own work runs once before its share of the items, also when it has no worker to
// leave them to; a run that cannot run does not do the work either.
TEST_F(PoolFixture, TheCallersOwnWorkRunsOnceFirstOnTheCallingThread) {
    struct OrderWork : MtTaskCallerWork {
        explicit OrderWork(Counter* counter) : counter(counter) {}
        void Run() override {
            ++runs;
            hitsBefore = 0;
            for (auto& hit : counter->hits) hitsBefore += hit;
        }
        Counter* counter;
        int32_t runs = 0;
        int32_t hitsBefore = -1;
    };
    MtTaskWorkerPool alone(&heap);
    ASSERT_TRUE(alone.Configure(Settings(0, true)));
    Fill(10);
    OrderWork work(&counter);
    ASSERT_TRUE(alone.ExecuteBeside(&list, nullptr, 4, true, &work));
    EXPECT_EQ(work.runs, 1);
    EXPECT_EQ(work.hitsBefore, 0);  // the items ran after it, on the calling thread
    EXPECT_EQ(TotalHits(), 10);

    // One item and a worker: the worker may take it while the caller works; it runs once.
    MtTaskWorkerPool pool(&heap);
    ASSERT_TRUE(pool.Configure(Settings(2, true)));
    Fill(1);
    OrderWork one(&counter);
    ASSERT_TRUE(pool.ExecuteBeside(&list, nullptr, 3, true, &one));
    EXPECT_EQ(one.runs, 1);
    EXPECT_EQ(TotalHits(), 11);

    Fill(3);
    OrderWork none(&counter);
    EXPECT_FALSE(pool.ExecuteBeside(&list, nullptr, 0, true, &none));
    EXPECT_EQ(none.runs, 0);
    EXPECT_EQ(TotalHits(), 11);
}

TEST_F(PoolFixture, WithoutWorkersOrACallingThreadNothingRuns) {
    MtTaskWorkerPool pool(&heap);
    EXPECT_FALSE(pool.Configure(Settings(0, false)));
    Fill(3);
    EXPECT_FALSE(pool.Execute(&list, nullptr, 4, true));
    EXPECT_FALSE(pool.Execute(&list, nullptr, 4, false));
    EXPECT_EQ(TotalHits(), 0);

    // ExecuteOnCallingThread needs no worker at all.
    pool.ExecuteOnCallingThread(&list, nullptr);
    EXPECT_EQ(TotalHits(), 3);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(MtTaskWorkerPool, BroadcastRunsOnceOnEachWorkerNeverOnTheCaller) {
    ZKTest::CappedAllocator heap;
    for (bool caller : {true, false}) {
        SCOPED_TRACE(caller);
        MtTaskWorkerPool pool(&heap);
        ASSERT_TRUE(pool.Configure(Settings(5, caller)));
        IndexRecorder recorder;
        EXPECT_TRUE(pool.Broadcast(&recorder, 5));
        EXPECT_EQ(recorder.Indices(), caller ? (std::multiset<uint32_t>{1, 2, 3, 4, 5})
                                             : (std::multiset<uint32_t>{0, 1, 2, 3, 4}));
        EXPECT_EQ(recorder.onCaller, 0);

        IndexRecorder fewer;
        EXPECT_TRUE(pool.Broadcast(&fewer, 2));
        EXPECT_EQ(fewer.Indices().size(), 2u);
        EXPECT_FALSE(pool.Broadcast(&fewer, 0));
    }
}

TEST(MtTaskWorkerPool, WorkersTakeTheStartingThreadsWholeFloatingPointControlWord) {
    // A new thread inherits the processor's flush-to-zero from its creator by itself; the rounding
    // control bits (0x300) are the starting thread's own and reach a worker only through the copy.
    constexpr unsigned int kWholeWord = 0x030F031F;
    constexpr unsigned int kRounding = 0x300;
    ZKTest::CappedAllocator heap;
    unsigned int saved = 0;
    ASSERT_EQ(_controlfp_s(&saved, 0, 0), 0);
    const struct {
        unsigned int denormals;
        unsigned int rounding;
    } modes[] = {{_DN_FLUSH, 0x100}, {_DN_SAVE, 0x200}};
    for (const auto& mode : modes) {
        ASSERT_EQ(_controlfp_s(nullptr, mode.denormals | mode.rounding, _MCW_DN | kRounding), 0);
        unsigned int starting = 0;
        ASSERT_EQ(_controlfp_s(&starting, 0, 0), 0);
        MtTaskWorkerPool pool(&heap);
        ASSERT_TRUE(pool.Configure(Settings(4, true)));
        IndexRecorder recorder;
        ASSERT_TRUE(pool.Broadcast(&recorder, 4));
        EXPECT_EQ(recorder.flushingThreads, mode.denormals == _DN_FLUSH ? 4 : 0) << mode.denormals;
        EXPECT_EQ(recorder.ControlWords(), std::vector<unsigned int>(4, starting & kWholeWord)) << mode.denormals;
    }
    _controlfp_s(nullptr, saved, kWholeWord);
}

TEST(MtTaskWorkerPool, ReconfiguringReplacesTheWorkersAndKeepsThePerWorkerValue) {
    ZKTest::CappedAllocator heap;
    MtTaskWorkerPool pool(&heap);
    MtTaskWorkerSettings settings = Settings(3, false);
    settings.perWorkerValue = 0x1234;
    ASSERT_TRUE(pool.Configure(settings));
    ASSERT_NE(pool.GetWorker(2), nullptr);
    EXPECT_EQ(pool.GetWorker(2)->GetPerWorkerValue(), 0x1234u);
    // A wake-ahead of all three is the last the new worker has not seen: passing it on wakes no
    // worker past the one there is now.
    pool.WakeAhead(3);
    ASSERT_TRUE(pool.Configure(Settings(1, true)));
    EXPECT_EQ(pool.GetRunningCount(), 1);
    EXPECT_EQ(pool.GetWorker(1), nullptr);
    EXPECT_EQ(pool.GetWorker(0)->GetIndex(), 1u);
    for (int i = 0; i < 3; ++i) {
        IndexRecorder recorder;
        ASSERT_TRUE(pool.Broadcast(&recorder, 1));
        EXPECT_EQ(recorder.Indices(), (std::multiset<uint32_t>{1}));
    }
    pool.Stop();
    EXPECT_EQ(pool.GetRunningCount(), 0);
}

TEST(MtTaskWorkerPool, WorkersRecordTheSettingsPriorityValueWithZeroNormal) {
    ZKTest::CappedAllocator heap;
    MtTaskWorkerPool pool(&heap);
    MtTaskWorkerSettings settings = Settings(5, false);
    // 0 is the normal priority the start-up gives every worker; 7 is no priority value at all.
    const int32_t values[] = {0, 2, -15, 15, 7};
    std::copy(std::begin(values), std::end(values), settings.priorities);
    ASSERT_TRUE(pool.Configure(settings));
    const int32_t recorded[] = {0, 2, -15, 15, 0};
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_NE(pool.GetWorker(i), nullptr);
        EXPECT_EQ(pool.GetWorker(i)->GetThread()->GetPriority(), recorded[i]) << i;
    }
}

// Counts the worker threads that ran it once they have ended for good (their thread-local objects
// are destroyed as the thread exits).
class ThreadEndCounter : public MtTaskWorkerThreadCallback {
public:
    void Run(MtTaskContext*) override;
    std::atomic<int32_t> ended{0};
};

struct ThreadEndMark {
    ~ThreadEndMark() {
        if (counter != nullptr) ++*counter;
    }
    std::atomic<int32_t>* counter = nullptr;
};
thread_local ThreadEndMark threadEndMark;

void ThreadEndCounter::Run(MtTaskContext*) { threadEndMark.counter = &ended; }

TEST(MtTaskWorkerPool, StoppingEndsEveryWorkerThreadWithNoMessageMemoryLeft) {
    ZKTest::CappedAllocator heap;
    ThreadEndCounter counter;
    MtTaskWorkerPool pool(&heap);
    ASSERT_TRUE(pool.Configure(Settings(2, false)));
    ASSERT_TRUE(pool.Broadcast(&counter, 2));
    // Thread messages come from the default heap: take everything it has left.
    ZKKR::ZKAllocator* messages = ZKKR::GetThreadMessageAllocator();
    std::vector<void*> taken;
    for (size_t size = 4u << 20; size >= 4; size /= 2)
        while (void* block = messages->Allocate(size)) taken.push_back(block);
    const bool exhausted = messages->Allocate(sizeof(ZKKR::ZKThreadMessage)) == nullptr;
    pool.Stop();
    for (void* block : taken) messages->Free(block);
    EXPECT_TRUE(exhausted);
    EXPECT_EQ(counter.ended, 2);
}

}  // namespace MtTaskWorkerPoolTest

namespace MtTaskWorkerPoolTest {

TEST_F(PoolFixture, ARunStaysOnTheCallerForOneItemOrWhenTheCallerKeepsItAll) {
    const struct {
        const char* name;
        uint32_t keep;
        int32_t items;
    } cases[] = {
        {"no item", 0, 0},
        {"one item", 0, 1},
        {"a caller that keeps every run", 0xFFFFFFFFu, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MtTaskWorkerPool pool(&heap);
        ASSERT_TRUE(pool.Configure(Settings(4, true, c.keep)));
        for (auto& hit : counter.hits) hit = 0;
        Fill(c.items);
        IndexRecorder recorder;
        EXPECT_TRUE(pool.Execute(&list, &recorder, 5, true));
        EXPECT_EQ(recorder.Indices(), (std::multiset<uint32_t>{0}));
        EXPECT_EQ(recorder.ends, 1);
        EXPECT_EQ(TotalHits(), c.items);
        // Without the caller even an empty run goes through the workers and ends.
        EXPECT_TRUE(pool.Execute(&list, nullptr, 4, false));
    }
}

// A run's own keep time stands in for the settings' either way: 0 wakes the workers for a run
// the settings would keep on the caller, the largest keeps on the caller a run they would share.
TEST_F(PoolFixture, ARunsOwnKeepTimeReplacesTheSettings) {
    const struct {
        const char* name;
        uint32_t settingsKeep;
        uint32_t runKeep;
        std::multiset<uint32_t> threads;
    } cases[] = {
        {"the run wakes the workers at once", 0xFFFFFFFFu, 0, {0, 1, 2}},
        {"the run stays on the caller", 0, 0xFFFFFFFFu, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MtTaskWorkerPool pool(&heap);
        ASSERT_TRUE(pool.Configure(Settings(4, true, c.settingsKeep)));
        for (auto& hit : counter.hits) hit = 0;
        Fill(1000);
        IndexRecorder recorder(static_cast<int32_t>(c.threads.size()));
        EXPECT_TRUE(pool.Execute(&list, &recorder, 3, true, c.runKeep));
        EXPECT_FALSE(recorder.gaveUp);
        EXPECT_EQ(recorder.Indices(), c.threads);
        EXPECT_EQ(TotalHits(), 1000);
        EXPECT_TRUE(list.IsEmpty());
    }
}

// Checks a run from inside: every item runs between its thread's begin and end, once, and what
// the items wrote is complete when Execute returns (plain writes, so the thread sanitizer sees
// any missing ordering).
class RunChecker : public MtTaskWorkerThreadEventHandler {
public:
    static constexpr int32_t kMaxItems = 700;
    static constexpr int32_t kThreads = MtTaskWorkerSettings::kMaxWorkers + 1;

    void OnThreadBegin(MtTaskContext* context) override {
        if (context->workerIndex >= kThreads || inside[context->workerIndex]) ++faults;
        else inside[context->workerIndex] = true;
    }
    void OnThreadEnd(MtTaskContext* context) override {
        if (context->workerIndex >= kThreads || !inside[context->workerIndex]) ++faults;
        else inside[context->workerIndex] = false;
    }
    void Item(MtTaskContext* context, int32_t* slot) {
        if (context->workerIndex >= kThreads || !inside[context->workerIndex]) ++faults;
        ++runs[*slot];
        if (*slot % 3 == 0) {
            // A little work, so runs overlap their workers' joining and leaving.
            volatile uint32_t x = static_cast<uint32_t>(*slot);
            for (int i = 0; i < 200; ++i) x = x * 1664525u + 1013904223u;
        }
    }

    int32_t runs[kMaxItems] = {};
    bool inside[kThreads] = {};
    std::atomic<int32_t> faults{0};
};

class CountingCallback : public MtTaskWorkerThreadCallback {
public:
    void Run(MtTaskContext*) override { ++calls; }
    std::atomic<int32_t> calls{0};
};

// The caller's own work of a run: a plain count and the thread it ran on, read once the run is
// over.
class CallerWork : public MtTaskCallerWork {
public:
    void Run() override {
        ++runs;
        thread = std::this_thread::get_id();
    }
    int32_t runs = 0;
    std::thread::id thread;
};

TEST(MtTaskWorkerPool, ManyRunsOfEverySizeRunEachItemOnceBetweenItsThreadsBeginAndEnd) {
    ZKTest::CappedAllocator heap;
    MtTaskList list;
    ASSERT_TRUE(list.Init(&heap, 128 * 1024));
    const int32_t sizes[] = {0, 1, 2, 3, 5, 17, 64, 700};
    uint32_t seed = 12345;
    const struct {
        bool callerInSettings;
        uint32_t keep;
    } configurations[] = {{true, 0}, {true, 30}, {false, 0}};
    for (const auto& configuration : configurations) {
        SCOPED_TRACE(configuration.keep);
        SCOPED_TRACE(configuration.callerInSettings);
        MtTaskWorkerPool pool(&heap);
        ASSERT_TRUE(pool.Configure(Settings(5, configuration.callerInSettings, configuration.keep)));
        for (int32_t round = 0; round < 400; ++round) {
            seed = seed * 1103515245u + 12345u;
            const int32_t items = sizes[(seed >> 16) % std::size(sizes)];
            const int32_t wanted = 1 + static_cast<int32_t>((seed >> 8) % 7);
            const bool callerAsks = (seed & 0x10) != 0;
            // Workers woken ahead (some of them, or more than there are) join the next run or
            // sleep again; the run is the same either way.
            if ((seed & 0x20) != 0) pool.WakeAhead(static_cast<int32_t>((seed >> 12) % 8));
            RunChecker checker;
            for (int32_t i = 0; i < items; ++i)
                ASSERT_TRUE(list.Append(list.NewItem<TMtTaskItem1<RunChecker, int32_t>>(&checker, &RunChecker::Item, i), 0));
            // Some runs let the caller do work of its own while the workers start.
            const bool beside = (seed & 0x40) != 0;
            CallerWork work;
            const bool ran = beside ? pool.ExecuteBeside(&list, &checker, wanted, callerAsks, &work)
                                    : pool.Execute(&list, &checker, wanted, callerAsks);
            // Only the caller alone with no wanted worker left has nothing to run on.
            ASSERT_TRUE(ran) << round;
            if (beside) {
                ASSERT_EQ(work.runs, 1) << round;
                ASSERT_EQ(work.thread, std::this_thread::get_id()) << round;
            }
            ASSERT_EQ(checker.faults, 0) << round;
            for (int32_t i = 0; i < items; ++i) ASSERT_EQ(checker.runs[i], 1) << round << " item " << i;
            for (bool inside : checker.inside) ASSERT_FALSE(inside) << round;
            ASSERT_TRUE(list.IsEmpty());
            if (round % 50 == 0) {
                CountingCallback callback;
                ASSERT_TRUE(pool.Broadcast(&callback, 5));
                ASSERT_EQ(callback.calls, 5);
            }
        }
    }
}

}  // namespace MtTaskWorkerPoolTest
