#include "Belko/common/src/System/TaskSystem.h"

#include <gtest/gtest.h>

#include <new>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace BelkoTaskSystemTest {

using Belko::System::Task;
using Belko::System::TaskSchedule;
using Belko::System::TaskSystem;

class CountingTask : public Task {
public:
    zk_int32 Run() override {
        ++runs;
        return answer;
    }
    void Cleanup() override { ++cleanups; }
    void OnCancel() override { ++cancels; }

    zk_int32 answer = Task::kContinue;
    int runs = 0;
    int cleanups = 0;
    int cancels = 0;
};

class TaskSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ZKKR::SetClock(&clock); }
    void TearDown() override { ZKKR::SetClock(nullptr); }

    // The test holds its own reference, so it can read the task after the system retires it.
    CountingTask* MakeTask(zk_int32 kind, zk_uint32 interval, zk_uint32 repeat) {
        void* block = ZKKR::HeapNew(sizeof(CountingTask), alignof(CountingTask), Belko::System::GetClientAllocator());
        CountingTask* task = ::new (block) CountingTask();
        task->GetSchedule().kind = kind;
        task->GetSchedule().intervalMilliseconds = interval;
        task->GetSchedule().repeatCount = repeat;
        task->AddRef();
        held.push_back(task);
        return task;
    }
    void ReleaseTasks() {
        for (CountingTask* task : held) task->Unref();
        held.clear();
    }

    ZKKR::ZKManualClock clock{1000000000ull, 133000000000000000ull};
    std::vector<CountingTask*> held;
};

TEST_F(TaskSystemTest, AddTaskRefusesNullAndRegisteredTasks) {
    {
        TaskSystem system;
        CountingTask* task = MakeTask(TaskSchedule::kEveryPass, 0, 0);
        EXPECT_EQ(0u, system.AddTask(nullptr));
        const zk_uint32 id = system.AddTask(task);
        EXPECT_NE(0u, id);
        EXPECT_EQ(id, task->GetTaskId());
        EXPECT_EQ(0u, system.AddTask(task));
        system.Update();
        EXPECT_EQ(0u, system.AddTask(task));
        EXPECT_EQ(1, task->runs);
    }
    // Destruction dropped the task's id and the system's reference.
    EXPECT_EQ(0u, held[0]->GetTaskId());
    EXPECT_EQ(1, held[0]->GetRefCount());
    ReleaseTasks();
}

TEST_F(TaskSystemTest, RepeatCountRunsThenRetiresAtTheNextUpdate) {
    TaskSystem system;
    CountingTask* task = MakeTask(TaskSchedule::kEveryPass, 0, 3);
    system.AddTask(task);
    for (int i = 0; i < 3; ++i) {
        system.Update();
        clock.AdvanceMilliseconds(1);
    }
    EXPECT_EQ(3, task->runs);
    // The final call marked it finished within the third pass; it is retired on that pass's end.
    EXPECT_EQ(0u, task->GetTaskId());
    EXPECT_EQ(1, task->cleanups);
    EXPECT_EQ(0u, system.GetTaskCount());
    system.Update();
    EXPECT_EQ(3, task->runs);
    ReleaseTasks();
}

TEST_F(TaskSystemTest, IntervalTaskRunsOnlyWhenDueAndUpdateSkipsTheSchedulerMeanwhile) {
    TaskSystem system;
    CountingTask* task = MakeTask(TaskSchedule::kEveryInterval, 500, 0);
    system.AddTask(task);
    system.Update();
    EXPECT_EQ(1, task->runs);
    EXPECT_EQ(500u, system.GetWait());
    const zk_uint32 passes = system.GetProcessCount();
    for (int i = 0; i < 49; ++i) {
        clock.AdvanceMilliseconds(10);
        system.Update();
    }
    EXPECT_EQ(1, task->runs);
    EXPECT_EQ(passes, system.GetProcessCount());
    clock.AdvanceMilliseconds(10);
    system.Update();
    EXPECT_EQ(2, task->runs);
    clock.AdvanceMilliseconds(500);
    system.Update();
    EXPECT_EQ(3, task->runs);
    ReleaseTasks();
}

TEST_F(TaskSystemTest, RunAnsweringOneSwitchesToEveryPassAndTwoFinishes) {
    TaskSystem system;
    CountingTask* task = MakeTask(TaskSchedule::kEveryInterval, 60000, 0);
    task->answer = Task::kRunEveryPass;
    system.AddTask(task);
    system.Update();
    EXPECT_EQ(TaskSchedule::kEveryPass, task->GetSchedule().kind);
    EXPECT_EQ(0u, system.GetWait());
    for (int i = 0; i < 3; ++i) system.Update();
    EXPECT_EQ(4, task->runs);
    task->answer = Task::kFinished;
    system.Update();
    EXPECT_EQ(5, task->runs);
    EXPECT_EQ(1, task->cleanups);
    EXPECT_EQ(0u, system.GetTaskCount());
    ReleaseTasks();
}

TEST_F(TaskSystemTest, HeldTaskKeepsTheSchedulerDueAndRunsOnceReleased) {
    TaskSystem system;
    CountingTask* task = MakeTask(TaskSchedule::kEveryInterval, 60000, 0);
    task->Hold();
    system.AddTask(task);
    system.Update();
    EXPECT_EQ(0, task->runs);
    EXPECT_EQ(0u, system.GetWait());
    const zk_uint32 passes = system.GetProcessCount();
    system.Update();
    EXPECT_EQ(passes + 1, system.GetProcessCount());
    task->Unhold();
    system.Update();
    EXPECT_EQ(1, task->runs);
    EXPECT_EQ(1000u, system.GetWait());
    ReleaseTasks();
}

TEST_F(TaskSystemTest, DateTimeTaskWaitsForItsTime) {
    TaskSystem system;
    CountingTask* task = MakeTask(TaskSchedule::kFromDateTime, 0, 1);
    task->GetSchedule().dateTime = clock.GetSystemFileTime() + 2000 * 10000ull;
    system.AddTask(task);
    system.Update();
    EXPECT_EQ(0, task->runs);
    EXPECT_EQ(1000u, system.GetWait());
    clock.AdvanceMilliseconds(2000);
    system.Update();
    EXPECT_EQ(1, task->runs);
    EXPECT_EQ(1, task->cleanups);
    ReleaseTasks();
}

}  // namespace BelkoTaskSystemTest
