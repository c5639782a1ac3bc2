// The online client's task system: tasks are added from any thread and stepped on the remote-call
// thread by a scheduler, each on its own schedule, until they report that they are finished.
// Update costs one counter read until the next task is due; the scheduler walks its entries only
// when something is due, a task was added or the counter went back.
#pragma once

#include <functional>
#include <list>
#include <map>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace Belko {
namespace System {

// When a task runs. Times are in 100-ns ticks of the process clock's wall time.
struct TaskSchedule {
    enum Kind : zk_int32 { kEveryPass = 0, kFromDateTime = 1, kEveryInterval = 2 };
    zk_int32 kind = kEveryPass;
    zk_uint64 dateTime = 0;
    zk_uint32 intervalMilliseconds = 0;
    zk_uint32 repeatCount = 0;  // 0: unlimited
    volatile zk_int32 hold = 0;  // above 0 holds the task back
};

// A task's Run answers 1 to be run on every pass from then on, 2 when it is finished, anything
// else to keep its schedule. Tasks live on the client heap unless DeleteSelf says otherwise.
class Task : public ZKUT::ZKReferenceCountObject {
public:
    enum RunResult : zk_int32 { kContinue = 0, kRunEveryPass = 1, kFinished = 2 };

    void DeleteSelf() override;
    virtual zk_int32 Run() = 0;
    virtual void Cleanup() {}
    virtual void OnCancel() {}

    zk_uint32 GetTaskId() const { return m_taskId; }
    bool IsFinished() const { return m_finished != 0; }
    TaskSchedule& GetSchedule() { return m_schedule; }
    void Hold() { __atomic_add_fetch(&m_schedule.hold, 1, __ATOMIC_ACQ_REL); }
    void Unhold() { __atomic_sub_fetch(&m_schedule.hold, 1, __ATOMIC_ACQ_REL); }

private:
    friend class TaskSystem;
    friend class TaskScheduler;
    zk_uint32 m_taskId = 0;
    volatile zk_uint8 m_finished = 0;
    TaskSchedule m_schedule;
    zk_uint32 m_entryId = 0;
};

// Runs due entries in insertion order. Process answers the milliseconds until the next one is due.
class TaskScheduler {
public:
    typedef std::function<void(zk_int32 kind, Task* task)> Callback;  // kind 0 a run, 1 the last one

    // The entry id, 0 when the entry cannot be made.
    zk_uint32 Schedule(TaskSchedule* schedule, Callback callback, Task* task);
    void Unschedule(zk_uint32 entryId);
    zk_uint32 Process();
    zk_uint32 GetEntryCount() const { return static_cast<zk_uint32>(m_entries.size()); }

private:
    struct Entry {
        zk_uint32 entryId;
        TaskSchedule* schedule;
        zk_uint64 nextDue;
        zk_uint32 runCount;
        Callback callback;
        Task* task;
    };
    std::list<Entry> m_entries;
    std::map<zk_uint32, std::list<Entry>::iterator> m_index;
    zk_uint32 m_entryIdCounter = 0;
    zk_uint32 m_waitMilliseconds = 0;
};

class TaskSystem {
public:
    TaskSystem();
    virtual ~TaskSystem();
    TaskSystem(const TaskSystem&) = delete;
    TaskSystem& operator=(const TaskSystem&) = delete;

    // Steps the tasks that are due and retires the finished ones. Remote-call thread only.
    virtual void Update();
    // The task's id, 0 for a null task or one that is registered already. Any thread.
    zk_uint32 AddTask(Task* task);
    // Milliseconds until the next task is due, as the last scheduler pass found; 0 after AddTask.
    zk_uint32 GetWait() const { return __atomic_load_n(&m_waitMilliseconds, __ATOMIC_RELAXED); }
    zk_uint32 GetTaskCount() const { return m_taskCount; }
    // Every task loses its id and the system's reference.
    void Shutdown();

    // Counts the scheduler passes, so a caller can see that Update skipped them.
    zk_uint32 GetProcessCount() const { return m_processCount; }

private:
    void OnScheduled(zk_int32 kind, Task* task);
    // The next Update runs the scheduler.
    void MakeDueNow();

    TaskScheduler m_scheduler;
    std::list<Task*> m_running;
    std::map<zk_uint32, std::list<Task*>::iterator> m_runningIndex;
    std::map<zk_uint32, Task*> m_incoming;
    zk_uint32 m_taskIdCounter = 0;
    zk_uint32 m_waitMilliseconds = 0;
    zk_uint64 m_nextDueTime = 0;
    zk_uint64 m_lastUpdateTime = 0;
    zk_uint32 m_taskCount = 0;
    zk_uint32 m_processCount = 0;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_runLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_intakeLock;
};

}  // namespace System
}  // namespace Belko
