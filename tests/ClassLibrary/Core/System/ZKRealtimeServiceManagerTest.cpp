#include "ClassLibrary/Core/System/ZKRealtimeServiceManagerImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/RealtimeTask.h"
#include "ClassLibrary/Core/System/RealtimeTaskDispatcher.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "Fixtures/PanicText.h"

namespace ZKSY {
// Reaches the measured state a test needs to set up and the task table.
struct RealtimeServiceTestAccess {
    static void SetLoad(RealtimeTaskDispatcher& dispatcher, zk_float32 load) { dispatcher.m_load.store(load); }
    static zk_size_t TaskListSize(RealtimeTaskDispatcher& dispatcher) { return dispatcher.m_tasks.size(); }
    static void SetWorkgroupCounts(ZKRealtimeServiceManagerImpl& manager, zk_uint32 word) {
        manager.m_workgroupCounts = word;
    }
    static RealtimeTask* Task(ZKRealtimeServiceManagerImpl& manager, zk_int32 index) {
        return manager.TaskAt(index);
    }
    static void AppendDispatcher(ZKRealtimeServiceManagerImpl& manager, RealtimeTaskDispatcher* dispatcher) {
        manager.m_dispatchers.push_back(dispatcher);
    }
    static void PopDispatcher(ZKRealtimeServiceManagerImpl& manager) { manager.m_dispatchers.pop_back(); }
};
}  // namespace ZKSY

namespace ZKRealtimeServiceManagerTest {

using ZKSY::RealtimeServiceTestAccess;
using ZKSY::RealtimeTask;
using ZKSY::RealtimeTaskDispatcher;
using ZKSY::RealtimeTaskParameters;
using ZKSY::ZKRealtimeServiceManagerImpl;
using ZKTest::PanicText;

constexpr zk_uint64 kSecond = 1000000000ull;  // ticks of the manual clock

// A manual clock whose sleeps park the sleeping thread until the test lets it go, so every pass
// of a dispatcher happens when the test says. A released sleep moves time on by its length.
class SteppedClock : public ZKKR::ZKManualClock {
public:
    void SleepMilliseconds(zk_uint32 milliseconds) override {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            const zk_uint64 ticket = ++m_arrived;
            m_lastRequest = milliseconds;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_open || m_released >= ticket; });
        }
        ZKManualClock::SleepMilliseconds(milliseconds);
    }

    // Waits until count sleeps in all have begun (a safety limit turns a hang into a failure).
    bool WaitForSleeps(zk_uint64 count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_arrived >= count; });
    }
    void ReleaseOne() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_released;
        m_changed.notify_all();
    }
    // From now on sleeps pass at once, so threads can wind down.
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    zk_uint32 LastRequest() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastRequest;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    zk_uint64 m_arrived = 0;
    zk_uint64 m_released = 0;
    zk_uint32 m_lastRequest = 0;
    bool m_open = false;
};

// A service whose updates are counted; it can take clock time (longUpdates updates of
// updateTicks each) and finish on its first update.
class FakeService : public ZKSY::ZKRealtimeService {
public:
    FakeService(const zk_wchar* name, ZKKR::ZKManualClock& clock) : m_name(name), m_clock(clock) {}

    const zk_wchar* GetName() override { return m_name; }
    zk_int32 Update(zk_uint64) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_updates < longUpdates) m_clock.Advance(updateTicks);
        ++m_updates;
        m_changed.notify_all();
        return finish ? 1 : 0;
    }
    bool WaitForUpdates(int count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_updates >= count; });
    }
    int Updates() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_updates;
    }

    std::atomic<bool> finish{false};
    int longUpdates = 0;
    zk_uint64 updateTicks = 0;

private:
    const zk_wchar* m_name;
    ZKKR::ZKManualClock& m_clock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_updates = 0;
};

RealtimeTaskParameters Parameters(zk_float32 rate, zk_uint8 mask = 255, zk_uint8 stack = 1, zk_uint8 exclusive = 0) {
    RealtimeTaskParameters parameters;
    parameters.rate = rate;
    parameters.workgroupMask = mask;
    parameters.stackSizeId = stack;
    parameters.exclusive = exclusive;
    return parameters;
}

void ExpectParameters(const RealtimeTaskParameters& actual, const RealtimeTaskParameters& expected) {
    EXPECT_EQ(actual.rate, expected.rate);
    EXPECT_EQ(actual.workgroupMask, expected.workgroupMask);
    EXPECT_EQ(actual.stackSizeId, expected.stackSizeId);
    EXPECT_EQ(actual.exclusive, expected.exclusive);
}

// Every test runs its dispatchers on the stepped clock; the manager is destroyed (its threads
// joined) before the clock is taken away.
class RealtimeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKKR::SetClock(&m_clock);
        ZKKR::InitializePerformanceFrequency();
    }
    void TearDown() override {
        m_clock.Open();
        m_manager.reset();
        ZKKR::SetClock(nullptr);
        ZKKR::InitializePerformanceFrequency();
    }
    // Services outlive the manager: its threads may still run them while it winds down.
    FakeService& Service(const zk_wchar* name) {
        m_services.push_back(std::make_unique<FakeService>(name, m_clock));
        return *m_services.back();
    }
    ZKRealtimeServiceManagerImpl& Make(zk_int32 maxThreads, zk_int32 maxServices) {
        m_manager = std::make_unique<ZKRealtimeServiceManagerImpl>(ZKKR::GetDefaultHeap(), maxThreads, maxServices);
        return *m_manager;
    }

    SteppedClock m_clock;
    std::vector<std::unique_ptr<FakeService>> m_services;
    std::unique_ptr<ZKRealtimeServiceManagerImpl> m_manager;
};

TEST_F(RealtimeServiceTest, RegistrationAndParameterAnswers) {
    ZKRealtimeServiceManagerImpl& manager = Make(4, 2);
    FakeService &a = Service(u"A"), &sameName = Service(u"A"), &b = Service(u"B"), &c = Service(u"C");

    EXPECT_EQ(manager.Register(nullptr), -1);
    EXPECT_EQ(manager.Register(&a, Parameters(30.0f)), 0);
    EXPECT_EQ(manager.Register(&sameName), -1);  // the name has a service attached
    EXPECT_EQ(manager.Register(&b), 1);
    EXPECT_EQ(manager.Register(&c), -1);  // the table holds two tasks
    ExpectParameters(manager.GetTaskParameters(0), Parameters(30.0f));
    ExpectParameters(manager.GetTaskParameters(u"B"), Parameters(1.0f));

    // What can not be had answers rate 0 with the other defaults, and refuses new parameters.
    const RealtimeTaskParameters missing = Parameters(0.0f);
    ExpectParameters(manager.GetTaskParameters(-1), missing);
    ExpectParameters(manager.GetTaskParameters(2), missing);
    ExpectParameters(manager.GetTaskParameters(u"C"), missing);
    EXPECT_FALSE(manager.SetTaskParameters(-1, Parameters(5.0f)));
    EXPECT_FALSE(manager.SetTaskParameters(u"C", Parameters(5.0f)));

    EXPECT_TRUE(manager.SetTaskParameters(1, Parameters(5.0f, 0x03, 2, 0)));
    ExpectParameters(manager.GetTaskParameters(u"B"), Parameters(5.0f, 0x03, 2, 0));
    EXPECT_TRUE(manager.SetTaskParameters(u"A", Parameters(7.0f)));
    ExpectParameters(manager.GetTaskParameters(0), Parameters(7.0f));
}

TEST_F(RealtimeServiceTest, NamesAskedForBeforeRegistrationKeepTheirParameters) {
    ZKRealtimeServiceManagerImpl& manager = Make(4, 4);
    FakeService& a = Service(u"A");
    // Asking by name makes the task, so parameters can be set before the service arrives.
    EXPECT_TRUE(manager.SetTaskParameters(u"A", Parameters(20.0f)));
    EXPECT_EQ(manager.Register(&a), 0);
    ExpectParameters(manager.GetTaskParameters(0), Parameters(20.0f));
}

TEST_F(RealtimeServiceTest, FinishedServiceFreesItsNameAndTheSameTaskRunsAgain) {
    ZKRealtimeServiceManagerImpl& manager = Make(4, 4);
    FakeService &first = Service(u"Worker"), &second = Service(u"Worker");
    first.finish = true;
    m_clock.Advance(kSecond);

    ASSERT_EQ(manager.Register(&first, Parameters(1000.0f)), 0);
    ASSERT_TRUE(m_clock.WaitForSleeps(1));  // first pass: the task is taken in
    m_clock.ReleaseOne();
    ASSERT_TRUE(first.WaitForUpdates(1));  // second pass: it runs and finishes

    // Registering waits for the finished update to be cleared, then reuses the task.
    EXPECT_EQ(manager.Register(&second, Parameters(1000.0f)), 0);
    ASSERT_EQ(manager.GetDispatcherCount(), 1u);
    RealtimeTaskDispatcher* dispatcher = manager.GetDispatcher(0);
    EXPECT_EQ(RealtimeServiceTestAccess::Task(manager, 0)->GetDispatcher(), dispatcher);

    ASSERT_TRUE(m_clock.WaitForSleeps(2));
    m_clock.ReleaseOne();
    ASSERT_TRUE(second.WaitForUpdates(1));
    ASSERT_TRUE(m_clock.WaitForSleeps(3));
    // The task came back to the dispatcher that still listed it: it is listed once.
    EXPECT_EQ(RealtimeServiceTestAccess::TaskListSize(*dispatcher), 1u);
    EXPECT_EQ(first.Updates(), 1);
}

TEST_F(RealtimeServiceTest, TaskRateLiftsTheDispatcherAndPassesSleepOutTheFrame) {
    ZKRealtimeServiceManagerImpl& manager = Make(4, 4);
    FakeService &slow = Service(u"Slow"), &fast = Service(u"Fast");
    fast.longUpdates = 1;
    fast.updateTicks = 10 * kSecond / 1000;  // its first update takes 10 ms

    ASSERT_EQ(manager.Register(&slow, Parameters(10.0f)), 0);
    ASSERT_EQ(manager.GetDispatcherCount(), 1u);
    RealtimeTaskDispatcher* dispatcher = manager.GetDispatcher(0);
    EXPECT_EQ(dispatcher->GetRate(), 10.0f);
    EXPECT_STREQ(dispatcher->GetThread()->GetName(), "Core.System.RTService");

    ASSERT_TRUE(m_clock.WaitForSleeps(1));
    EXPECT_EQ(m_clock.LastRequest(), 17u);  // an empty pass sleeps the whole sixtieth
    ASSERT_EQ(manager.Register(&fast, Parameters(30.0f)), 1);
    EXPECT_EQ(manager.GetDispatcherCount(), 1u);  // shared: the dispatcher has room
    m_clock.ReleaseOne();                          // pass 2 takes the new task in
    ASSERT_TRUE(m_clock.WaitForSleeps(2));
    EXPECT_EQ(dispatcher->GetRate(), 10.0f);
    m_clock.ReleaseOne();  // pass 3 at 34 ms: the fast task is due and runs for 10 ms
    ASSERT_TRUE(m_clock.WaitForSleeps(3));
    EXPECT_EQ(dispatcher->GetRate(), 30.0f);
    EXPECT_EQ(fast.Updates(), 1);
    EXPECT_EQ(slow.Updates(), 0);
    EXPECT_EQ(m_clock.LastRequest(), 7u);  // only the rest of the sixtieth is slept
}

TEST_F(RealtimeServiceTest, OverrunningTaskMovesOnlyWhenItSharesItsDispatcher) {
    ZKRealtimeServiceManagerImpl& manager = Make(2, 4);
    FakeService &heavy = Service(u"Heavy"), &light = Service(u"Light");
    heavy.longUpdates = 2;
    heavy.updateTicks = 3 * kSecond / 2;  // far beyond its 100 ms period

    ASSERT_EQ(manager.Register(&heavy, Parameters(10.0f)), 0);
    ASSERT_EQ(manager.Register(&light, Parameters(10.0f)), 1);
    RealtimeTaskDispatcher* first = manager.GetDispatcher(0);
    ASSERT_TRUE(m_clock.WaitForSleeps(1));
    m_clock.Advance(kSecond);
    m_clock.ReleaseOne();
    // Pass 2 overruns with nowhere to go (the dispatcher's load is not measured yet); pass 3
    // finds it overloaded and opens a second dispatcher. Both threads then rest.
    ASSERT_TRUE(m_clock.WaitForSleeps(3));
    ASSERT_EQ(manager.GetDispatcherCount(), 2u);
    EXPECT_GE(first->GetLoad(), 1.0f);
    RealtimeTaskDispatcher* second = manager.GetDispatcher(1);
    EXPECT_EQ(RealtimeServiceTestAccess::Task(manager, 0)->GetDispatcher(), second);
    EXPECT_EQ(heavy.Updates(), 2);
}

TEST_F(RealtimeServiceTest, LoneOverrunningTaskStays) {
    ZKRealtimeServiceManagerImpl& manager = Make(2, 4);
    FakeService& heavy = Service(u"Heavy");
    heavy.longUpdates = 3;
    heavy.updateTicks = 3 * kSecond / 2;

    ASSERT_EQ(manager.Register(&heavy, Parameters(10.0f)), 0);
    RealtimeTaskDispatcher* dispatcher = manager.GetDispatcher(0);
    ASSERT_TRUE(m_clock.WaitForSleeps(1));
    m_clock.Advance(kSecond);
    m_clock.ReleaseOne();
    // Three long passes back to back, then a short one that sleeps.
    ASSERT_TRUE(m_clock.WaitForSleeps(2));
    EXPECT_EQ(heavy.Updates(), 4);
    EXPECT_GE(dispatcher->GetLoad(), 1.0f);
    EXPECT_EQ(manager.GetDispatcherCount(), 1u);
    EXPECT_EQ(RealtimeServiceTestAccess::Task(manager, 0)->GetDispatcher(), dispatcher);
}

TEST_F(RealtimeServiceTest, DispatcherChoiceWithOneThread) {
    ZKRealtimeServiceManagerImpl& manager = Make(1, 4);
    FakeService& owner = Service(u"Owner");
    ASSERT_EQ(manager.Register(&owner, Parameters(10.0f, 0x01, 1, 0)), 0);
    RealtimeTaskDispatcher* only = manager.GetDispatcher(0);
    ASSERT_EQ(only->GetWorkgroup(), 1u);

    struct Case {
        const char* what;
        RealtimeTaskParameters parameters;
        zk_float32 load;
        bool chosen;
    };
    const Case cases[] = {
        {"suitable", Parameters(10.0f), 0.0f, true},
        {"load just under one", Parameters(10.0f), 0.99f, true},
        {"fully loaded", Parameters(10.0f), 1.0f, false},
        {"exclusive task", Parameters(10.0f, 255, 1, 1), 0.0f, false},
        {"workgroup not allowed", Parameters(10.0f, 0x02), 0.0f, false},
        {"larger stack wanted", Parameters(10.0f, 255, 2), 0.0f, false},
        {"smaller stack wanted", Parameters(10.0f, 255, 0), 0.0f, true},
    };
    ASSERT_TRUE(manager.SetTaskParameters(u"Probe", Parameters(1.0f)));
    RealtimeTask* probe = RealtimeServiceTestAccess::Task(manager, 1);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        probe->SetParameters(test.parameters);
        RealtimeServiceTestAccess::SetLoad(*only, test.load);
        ZKKR::ScopedLock lock(manager.GetLock());
        EXPECT_EQ(manager.GetOrCreateDispatcher(probe), test.chosen ? only : nullptr);
        EXPECT_EQ(manager.GetDispatcherCount(), 1u);
    }
    // With no dispatcher to run it, a registration fails and leaves the name free.
    FakeService& lonely = Service(u"Lonely");
    EXPECT_EQ(manager.Register(&lonely, Parameters(10.0f, 0x02)), -1);
    EXPECT_FALSE(RealtimeServiceTestAccess::Task(manager, 2)->HasService());
}

TEST_F(RealtimeServiceTest, WorkgroupSelectionPrefersTheLeastUsedLowerBit) {
    ZKRealtimeServiceManagerImpl& manager = Make(4, 4);
    struct Case {
        zk_uint32 mask;
        zk_uint32 counts;  // 5 bits per workgroup, workgroup 1 lowest
        zk_uint32 expected;
    };
    const Case cases[] = {
        {0x06, (1u << 5) | (1u << 10), 2},  // tie: the lower bit
        {0x06, (2u << 5) | (1u << 10), 4},
        {0xFF, 0, 1},
        {0x3F, 0x3FFFFFFFu & ~(31u << 25), 32},  // workgroup 32 unused
        {0x00, 0, 0},
        {0xC0, 0, 0},  // no workgroup among the six
    };
    for (const Case& test : cases) {
        RealtimeServiceTestAccess::SetWorkgroupCounts(manager, test.counts);
        EXPECT_EQ(manager.SelectWorkgroup(test.mask), test.expected) << "mask " << test.mask;
    }
}

TEST_F(RealtimeServiceTest, LogicalErrorsPanic) {
    ZKRealtimeServiceManagerImpl& manager = Make(4, 4);
    EXPECT_EQ(PanicText([] { ZKRealtimeServiceManagerImpl second(ZKKR::GetDefaultHeap()); }),
              "RealtimeTaskDispatcher static service instance is not NULL.");

    RealtimeTask renamed;
    renamed.SetName(u"First");
    EXPECT_EQ(PanicText([&] { renamed.SetName(u"Second"); }), "Task cannot be renamed.");

    RealtimeTask task;
    RealtimeTaskDispatcher badStack(ZKKR::GetDefaultHeap(), 1.0f, 4, 1, false);
    EXPECT_EQ(PanicText([&] { badStack.AddTask(&task); }), "Logical error. Given stacksize identifier is unknown.");
    RealtimeTaskDispatcher badGroup(ZKKR::GetDefaultHeap(), 1.0f, 1, 3, false);
    EXPECT_EQ(PanicText([&] { badGroup.AddTask(&task); }), "Logical error. Selected workgroup is");
    EXPECT_EQ(badStack.GetThread(), nullptr);
    EXPECT_EQ(badGroup.GetThread(), nullptr);

    ASSERT_TRUE(manager.SetTaskParameters(u"Probe", Parameters(1.0f)));
    RealtimeServiceTestAccess::AppendDispatcher(manager, nullptr);
    EXPECT_EQ(PanicText([&] { manager.FindDispatcher(RealtimeServiceTestAccess::Task(manager, 0)); }),
              "Logical error. ZKRealtimeServiceManager dispatcher NULL.");
    RealtimeServiceTestAccess::PopDispatcher(manager);
}

TEST_F(RealtimeServiceTest, RuntimeCreatesTheManagerFromItsProperties) {
    m_clock.Open();  // the dispatcher runs freely, so destruction can join it
    ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
    properties.Set(u"Core.System.RealtimeService.MaxThread", u"1");
    properties.Set(u"Core.System.RealtimeService.MaxService", u"2");
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    ZKSY::ZKRealtimeServiceManager* made = ZKSYD::CreateRealtimeServiceManager(heap, &properties);
    ASSERT_NE(made, nullptr);
    auto* impl = static_cast<ZKRealtimeServiceManagerImpl*>(made);
    EXPECT_EQ(impl->GetMaxThreads(), 1u);
    EXPECT_EQ(impl->GetTaskCapacity(), 2u);
    EXPECT_EQ(made->Register(&Service(u"A")), 0);
    ZKSYD::DestroyRealtimeServiceManager(made, heap);  // stops its thread

    ZKSY::SettingsTable empty(heap);
    made = ZKSYD::CreateRealtimeServiceManager(heap, &empty);
    impl = static_cast<ZKRealtimeServiceManagerImpl*>(made);
    EXPECT_EQ(impl->GetMaxThreads(), 4u);
    EXPECT_EQ(impl->GetTaskCapacity(), 16u);
    ZKSYD::DestroyRealtimeServiceManager(made, heap);
}

}  // namespace ZKRealtimeServiceManagerTest
