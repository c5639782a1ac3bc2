#include "ClassLibrary/IO/Binder/ZKBinder4DataReadTaskManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ScriptedStream.h"

namespace ZKBinder4DataReadTaskManagerTest {

using ZKIO::ZKBinder4DataReadTask;
using ZKIO::ZKBinder4DataReadTaskManager;

// A scripted stream that logs its reads into a log shared by several streams and can run an
// action (typically the manager's Stop) on a given read.
class LoggedStream : public ZKTest::ScriptedInputStream {
public:
    LoggedStream(char name, std::string bytes, std::vector<std::pair<char, zk_uint32>>* log)
        : ZKTest::ScriptedInputStream(std::move(bytes)), m_name(name), m_log(log) {}

    std::function<void()> onLastRead;  // runs on the read that delivers the final byte, or fails
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        m_log->push_back({m_name, size});
        const zk_int32 got = ZKTest::ScriptedInputStream::Read(buffer, size);
        if ((got < 0 || !HasMoreData()) && onLastRead) onLastRead();
        return got;
    }

private:
    char m_name;
    std::vector<std::pair<char, zk_uint32>>* m_log;
};

// Installs a manual clock, so the worker's pauses are counted instead of slept.
struct ManualClockScope {
    ZKKR::ZKManualClock clock;
    ManualClockScope() { ZKKR::SetClock(&clock); }
    ~ManualClockScope() { ZKKR::SetClock(nullptr); }
};

// Runs the worker loop on the calling thread; it returns once a stream's action stops the manager.
void RunWorker(ZKBinder4DataReadTaskManager& manager) {
    ZKKR::ZKThreadMessagePort port(nullptr);
    manager.Run(port);
}

TEST(ZKBinder4DataReadTaskManager, ServesTasksInOrderInPausedStepsOfAtMost32KiB) {
    ManualClockScope scope;
    std::vector<std::pair<char, zk_uint32>> log;
    const std::string bigBytes = ZKTest::CountingBytes(0x10005);
    LoggedStream big('A', bigBytes, &log);
    LoggedStream small('B', "0123456789", &log);
    ZKBinder4DataReadTaskManager manager;
    ASSERT_TRUE(manager.Initialise(nullptr));
    small.onLastRead = [&] { manager.Stop(); };

    std::string bigOut(bigBytes.size(), '\0'), smallOut(10, '\0');
    ZKBinder4DataReadTask* bigTask = nullptr;
    ZKBinder4DataReadTask* smallTask = nullptr;
    ASSERT_TRUE(manager.Submit({&big, bigOut.data(), 0x10005}, &bigTask));
    ASSERT_TRUE(manager.Submit({&small, smallOut.data(), 10}, &smallTask));
    zk_uint32 pending = 0, done = 1;
    ASSERT_TRUE(manager.GetProgress(bigTask, &pending, &done));
    EXPECT_EQ(pending, 0x10005u);
    EXPECT_EQ(done, 0u);
    RunWorker(manager);

    const std::vector<std::pair<char, zk_uint32>> expected = {{'A', 0x8000}, {'A', 0x8000}, {'A', 5}, {'B', 10}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(bigOut, bigBytes);
    EXPECT_EQ(smallOut, "0123456789");
    ASSERT_TRUE(manager.GetProgress(bigTask, &pending, &done));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(done, 0x10005u);
    ASSERT_TRUE(manager.GetProgress(smallTask, nullptr, &done));
    EXPECT_EQ(done, 10u);
    // One pass takes the first task, four read; each pass first sleeps one millisecond.
    EXPECT_EQ(scope.clock.GetSleepCount(), 5u);
    EXPECT_EQ(scope.clock.GetTotalSleepMilliseconds(), 5u);
    EXPECT_EQ(scope.clock.GetLastSleepMilliseconds(), 1u);
}

TEST(ZKBinder4DataReadTaskManager, SubmitNeedsARunningManagerAndAFreeTask) {
    ZKBinder4DataReadTaskManager manager;
    char buffer[16];
    ZKTest::ScriptedInputStream stream("x");
    ZKBinder4DataReadTask* task = nullptr;
    EXPECT_FALSE(manager.Submit({&stream, buffer, 1}, &task));

    ASSERT_TRUE(manager.Initialise(nullptr));
    // A request for nothing still reads one byte.
    ASSERT_TRUE(manager.Submit({&stream, buffer, 0}, &task));
    zk_uint32 pending = 0;
    ASSERT_TRUE(manager.GetProgress(task, &pending, nullptr));
    EXPECT_EQ(pending, 1u);
    for (int i = 1; i < 16; ++i) EXPECT_TRUE(manager.Submit({&stream, buffer, 4}, &task)) << i;
    EXPECT_FALSE(manager.Submit({&stream, buffer, 4}, &task));

    manager.Stop();
    EXPECT_FALSE(manager.Submit({&stream, buffer, 4}, &task));
}

TEST(ZKBinder4DataReadTaskManager, AFailedReadEndsItsTaskAsFailedAndFreesIt) {
    ManualClockScope scope;
    std::vector<std::pair<char, zk_uint32>> log;
    LoggedStream broken('X', "abcdef", &log);
    broken.failFromRead = 0;
    ZKTest::ScriptedInputStream fine("abcdef");
    ZKBinder4DataReadTaskManager manager;
    ASSERT_TRUE(manager.Initialise(nullptr));
    broken.onLastRead = [&] { manager.Stop(); };
    char buffer[6];
    ZKBinder4DataReadTask* failed = nullptr;
    ASSERT_TRUE(manager.Submit({&broken, buffer, 6}, &failed));
    ZKBinder4DataReadTask* other = nullptr;
    for (int i = 1; i < 16; ++i) ASSERT_TRUE(manager.Submit({&fine, buffer, 6}, &other));
    RunWorker(manager);

    zk_uint32 pending = 0, done = 1;
    EXPECT_FALSE(manager.GetProgress(failed, &pending, &done));
    EXPECT_EQ(pending, 6u);
    EXPECT_EQ(done, 0u);
    // The other fifteen are still queued, so the failed task is the only one a new Submit gets.
    ASSERT_TRUE(manager.Initialise(nullptr));
    ZKBinder4DataReadTask* reused = nullptr;
    ASSERT_TRUE(manager.Submit({&fine, buffer, 6}, &reused));
    EXPECT_EQ(reused, failed);
    EXPECT_TRUE(manager.GetProgress(reused, &pending, &done));
}

TEST(ZKBinder4DataReadTaskManager, StopWakesAWorkerWaitingOnAnEmptyQueue) {
    ZKBinder4DataReadTaskManager manager;
    ASSERT_TRUE(manager.Initialise(nullptr));
    ZKKR::ZKThread worker(&manager, 8192u, 0, "Bnd4DataRead", 0);
    worker.Start();
    manager.Stop();
    EXPECT_TRUE(worker.Wait(-1));
    EXPECT_FALSE(manager.IsRunning());
}

}  // namespace ZKBinder4DataReadTaskManagerTest
