/*
 * Runs queued tasks on whichever thread calls Update. AddTask parks a task in m_incoming; Update
 * moves it to m_running, gives it a scheduler entry, lets the scheduler call what is due and
 * finally removes finished tasks. The intake lock covers the queue and the run lock the scheduler
 * pass; no function here holds both at once. A task is kept alive by one reference from AddTask
 * until Update or Shutdown drops it, and a nonzero m_taskId marks it as belonging to a system.
 */
#include "Belko/common/src/System/TaskSystem.h"

#include <vector>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace System {

namespace TaskSystemDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.System", nullptr, 0, 0};

constexpr zk_uint64 kTicksPerMillisecond = 10000;

// Schedules are measured on this system clock, while TaskSystem decides with the performance
// counter whether a pass is needed. The two values must not be mixed.
zk_uint64 Now() {
    return ZKKR::GetClock().GetSystemFileTime();
}

}  // namespace TaskSystemDetail

// Frees through the client allocator, so a task has to be created on it.
void Task::DeleteSelf() {
    ZKKR::DeleteObject(this, GetClientAllocator());
}

// ---- Scheduler -------------------------------------------------------------------------------

zk_uint32 TaskScheduler::Schedule(TaskSchedule* schedule, Callback callback, Task* task) {
    const zk_uint32 entryId = ++m_entryIdCounter;
    // The entry keeps a pointer to the schedule, not a copy, so later changes to the task's
    // schedule take effect. Starting from the current time makes an interval task due on its first
    // pass.
    m_entries.push_back(Entry{entryId, schedule, TaskSystemDetail::Now(), 0, std::move(callback), task});
    auto node = std::prev(m_entries.end());
    // An id can collide once the counter has wrapped. The new entry is then taken out again and 0
    // reports the failure.
    if (!m_index.emplace(entryId, node).second) {
        m_entries.erase(node);
        return 0;
    }
    return entryId;
}

void TaskScheduler::Unschedule(zk_uint32 entryId) {
    auto found = m_index.find(entryId);
    if (found == m_index.end()) return;
    m_entries.erase(found->second);
    m_index.erase(found);
}

// Makes one pass over the entries and answers how many milliseconds may go by before the next pass
// is needed.
zk_uint32 TaskScheduler::Process() {
    using TaskSystemDetail::kTicksPerMillisecond;
    const zk_uint64 now = TaskSystemDetail::Now();
    // Caps the wait at one second, even with no entries.
    zk_uint64 earliest = now + 1000 * kTicksPerMillisecond;
    bool held = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& entry = *it;
        TaskSchedule& schedule = *entry.schedule;
        // A held entry is skipped without counting as a run. It also forces the wait to 0 below,
        // so its release is noticed on the next pass.
        if (__atomic_load_n(&schedule.hold, __ATOMIC_ACQUIRE) > 0) {
            held = true;
            ++it;
            continue;
        }
        bool due = false;
        switch (schedule.kind) {
            case TaskSchedule::kEveryPass: due = true; break;
            case TaskSchedule::kFromDateTime: due = now >= schedule.dateTime; break;
            case TaskSchedule::kEveryInterval: due = now >= entry.nextDue; break;
            default: break;
        }
        if (!due) {
            // An entry that is not due still bounds the wait by its own due time.
            const zk_uint64 at = schedule.kind == TaskSchedule::kFromDateTime ? schedule.dateTime : entry.nextDue;
            if (schedule.kind != TaskSchedule::kEveryPass && at > now && at < earliest) earliest = at;
            ++it;
            continue;
        }
        entry.callback(0, entry.task);
        ++entry.runCount;
        // The count includes the run just made. A repeat count of 0 does not match after the first
        // run, so such a task goes on until its own result ends it.
        if (entry.runCount == schedule.repeatCount) {
            entry.callback(1, entry.task);
            m_index.erase(entry.entryId);
            // Tells Update that no entry is left to unschedule. The list erase comes last because
            // entry refers into that node.
            entry.task->m_entryId = 0;
            it = m_entries.erase(it);
            continue;
        }
        // The callback may have switched the schedule to every pass.
        switch (schedule.kind) {
            case TaskSchedule::kEveryPass:
                entry.nextDue = now;
                earliest = now;
                break;
            case TaskSchedule::kFromDateTime:
                entry.nextDue = schedule.dateTime;
                if (entry.nextDue > now && entry.nextDue < earliest) earliest = entry.nextDue;
                break;
            case TaskSchedule::kEveryInterval:
                if (schedule.intervalMilliseconds > 0) {
                    // Counts from this pass, not from the missed due time, so delays do not pile
                    // up runs. A 250 ms task due at 1000 but run at 1030 is next due at 1280.
                    entry.nextDue = now + schedule.intervalMilliseconds * kTicksPerMillisecond;
                    if (entry.nextDue > now && entry.nextDue < earliest) earliest = entry.nextDue;
                }
                break;
            default: break;
        }
        ++it;
    }
    if (held) earliest = now;
    // Rounds down to whole milliseconds: 25000 ticks give 2, and anything under 10000 gives 0.
    m_waitMilliseconds = earliest > now ? static_cast<zk_uint32>((earliest - now) / kTicksPerMillisecond) : 0;
    return m_waitMilliseconds;
}

// ---- Task system -----------------------------------------------------------------------------

TaskSystem::TaskSystem() {
    m_lastUpdateTime = ZKKR::GetPerformanceCounter();
    // Equal times make the first Update run a pass at once.
    m_nextDueTime = m_lastUpdateTime;
}

TaskSystem::~TaskSystem() {
    Shutdown();
}

zk_uint32 TaskSystem::AddTask(Task* task) {
    ZKKR::ScopedLock guard(m_intakeLock);
    if (task == nullptr || task->m_taskId != 0) return 0;
    // Skips 0, which means "no id", and ids still in use after the counter wraps.
    do {
        ++m_taskIdCounter;
    } while (m_taskIdCounter == 0 || m_runningIndex.count(m_taskIdCounter) != 0 ||
             m_incoming.count(m_taskIdCounter) != 0);
    task->m_taskId = m_taskIdCounter;
    if (!m_incoming.emplace(task->m_taskId, task).second) {
        task->m_taskId = 0;
        return 0;
    }
    task->AddRef();
    ++m_taskCount;
    MakeDueNow();
    return task->m_taskId;
}

void TaskSystem::OnScheduled(zk_int32 kind, Task* task) {
    if (kind == 0) {
        const zk_int32 result = task->Run();
        if (result == Task::kRunEveryPass) {
            // Process reads the kind again after this callback, so the change already applies to
            // the wait of the current pass.
            task->m_schedule.kind = TaskSchedule::kEveryPass;
        } else if (result == Task::kFinished) {
            task->m_finished = 1;
        }
    } else if (kind == 1) {
        task->m_finished = 1;
    }
}

void TaskSystem::Update() {
    {
        ZKKR::ScopedLock guard(m_intakeLock);
        for (auto& [id, task] : m_incoming) {
            m_running.push_back(task);
            auto node = std::prev(m_running.end());
            if (!m_runningIndex.emplace(id, node).second) {
                m_running.erase(node);
                // The task never ran, so it is told of the cancellation before its id is cleared
                // and its reference dropped.
                task->OnCancel();
                task->m_taskId = 0;
                --m_taskCount;
                task->Unref();
                continue;
            }
            task->m_entryId = m_scheduler.Schedule(
                &task->m_schedule, [this](zk_int32 kind, Task* t) { OnScheduled(kind, t); }, task);
            if (task->m_entryId == 0) {
                m_runningIndex.erase(id);
                m_running.erase(node);
                task->OnCancel();
                task->m_taskId = 0;
                --m_taskCount;
                task->Unref();
            }
        }
        m_incoming.clear();
        m_taskCount = static_cast<zk_uint32>(m_running.size());
    }
    std::vector<Task*> finished;
    {
        ZKKR::ScopedLock guard(m_runLock);
        const zk_uint64 now = ZKKR::GetPerformanceCounter();
        // The second test covers a counter that went backwards, which would otherwise hold off
        // passes until it caught up.
        if (now >= __atomic_load_n(&m_nextDueTime, __ATOMIC_RELAXED) ||
            now < __atomic_load_n(&m_lastUpdateTime, __ATOMIC_RELAXED)) {
            ++m_processCount;
            const zk_uint32 wait = m_scheduler.Process();
            __atomic_store_n(&m_waitMilliseconds, wait, __ATOMIC_RELAXED);
            // Converts milliseconds to counter ticks: at a frequency of 10,000,000, a wait of 250
            // adds 2,500,000.
            __atomic_store_n(&m_nextDueTime, now + wait * (ZKKR::GetPerformanceFrequency() / 1000), __ATOMIC_RELAXED);
            __atomic_store_n(&m_lastUpdateTime, now, __ATOMIC_RELAXED);
        }
        // Runs even when no pass was due, so a finished task does not wait for the next one.
        for (auto it = m_running.begin(); it != m_running.end();) {
            Task* task = *it;
            if (!task->IsFinished()) {
                ++it;
                continue;
            }
            finished.push_back(task);
            // The entry holds bare pointers to the task and its schedule, so it must go before the
            // reference is dropped.
            if (task->m_entryId != 0) m_scheduler.Unschedule(task->m_entryId);
            task->m_entryId = 0;
            it = m_running.erase(it);
        }
    }
    ZKKR::ScopedLock guard(m_intakeLock);
    for (Task* task : finished) {
        // Needs the id, so it precedes the reset below. Unref comes last because it may destroy
        // the task.
        m_runningIndex.erase(task->m_taskId);
        task->Cleanup();
        task->m_taskId = 0;
        if (m_taskCount > 0) --m_taskCount;
        task->Unref();
    }
    // A task added during the pass had its wake-up overwritten when m_nextDueTime was stored, so
    // it is requested again.
    if (!m_incoming.empty()) MakeDueNow();
}

// AddTask runs on any thread under the intake lock while Update reads these under the run lock.
void TaskSystem::MakeDueNow() {
    // Any counter reading from the last update onwards now passes Update's due test.
    __atomic_store_n(&m_nextDueTime, __atomic_load_n(&m_lastUpdateTime, __ATOMIC_RELAXED), __ATOMIC_RELAXED);
    __atomic_store_n(&m_waitMilliseconds, 0u, __ATOMIC_RELAXED);
}

// Drops queued and running tasks without calling OnCancel or Cleanup. A repeated call finds both
// lists empty, so the destructor may follow an explicit shutdown.
void TaskSystem::Shutdown() {
    {
        ZKKR::ScopedLock guard(m_intakeLock);
        for (auto& [id, task] : m_incoming) {
            task->m_taskId = 0;
            task->Unref();
        }
        m_incoming.clear();
    }
    ZKKR::ScopedLock guard(m_runLock);
    for (Task* task : m_running) {
        if (task->m_entryId != 0) m_scheduler.Unschedule(task->m_entryId);
        task->m_entryId = 0;
        task->m_taskId = 0;
        task->Unref();
    }
    m_running.clear();
    m_runningIndex.clear();
    m_taskCount = 0;
}

}  // namespace System
}  // namespace Belko
