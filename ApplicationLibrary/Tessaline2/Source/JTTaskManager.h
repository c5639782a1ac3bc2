// Phased tasks: an owner's queue of long operations run in small steps. Only the front task runs,
// one phase per UpdateTasks (more when a phase asks to repeat); the others wait their turn.
#pragma once

#include <list>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJTD {

class TaskManager;

// One task; derived records add the task's own fields. Created on the library allocator by the
// owner; the task manager destroys and frees it when the task ends.
class TaskInfo {
public:
    // A member operation of the owner, called with the owner.
    typedef void (TaskManager::*Phase)();

    explicit TaskInfo(Phase firstPhase) : phase(firstPhase), deadline(0), serial(0) {}
    virtual ~TaskInfo() {}

    Phase phase;
    zk_uint64 deadline;  // library-clock milliseconds
    zk_int32 serial;
};

// A base of every owner of tasks. No lock of its own: the owner serialises AddTask and UpdateTasks
// under its own lock.
class TaskManager {
public:
    TaskManager();
    virtual ~TaskManager();

    // An owner's member operation as a phase.
    template <class Owner>
    static TaskInfo::Phase MakePhase(void (Owner::*phase)()) {
        return static_cast<TaskInfo::Phase>(phase);
    }

    void SetTaskLifetime(zk_uint64 milliseconds) { m_taskLifetime = milliseconds; }
    // Stamps the deadline and serial and queues the task. True exactly when it became the running
    // task. False also when it could not be queued for want of memory; the caller keeps it then.
    bool AddTask(TaskInfo* task);
    void SetPhase(TaskInfo::Phase phase);
    // The same, and the new phase runs again within the same UpdateTasks.
    void SetPhaseAndRepeat(TaskInfo::Phase phase);
    // Ends the running task; inside a phase it ends when the phase returns.
    void FinishTask();
    void UpdateTasks(zk_uint64 now);
    void ClearTasks();

    TaskInfo* GetRunningTask() const { return m_pending.empty() ? nullptr : m_pending.front(); }
    zk_uint32 GetPendingCount() const { return m_pendingCount; }
    zk_uint64 GetCurrentTime() const { return m_currentTime; }

private:
    std::list<TaskInfo*, ZKStdAllocator<TaskInfo*>> m_pending;
    zk_uint32 m_pendingCount;
    zk_int32 m_serialCounter;
    zk_uint64 m_taskLifetime;
    zk_uint64 m_currentTime;
    bool m_repeat;
    bool m_inPhase;
    bool m_finishRequested;
};

}  // namespace ZKJTD
