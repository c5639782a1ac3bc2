/*
 * Keeps a first-in, first-out queue of heap tasks and drives the front one as a state machine
 * whose current step is a member-function pointer stored in the task. AddTask appends, UpdateTasks
 * calls the front task's phase, and a phase picks its successor through SetPhase or
 * SetPhaseAndRepeat, or ends the task through FinishTask. The queue owns a task once the append
 * has succeeded.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTTaskManager.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJTD {

TaskManager::TaskManager()
    : m_pending(ZKStdAllocator<TaskInfo*>(GetLibraryAllocator())),
      m_pendingCount(0),
      m_serialCounter(0),
      m_taskLifetime(0),
      m_currentTime(0),
      m_repeat(false),
      m_inPhase(false),
      m_finishRequested(false) {}

TaskManager::~TaskManager() { ClearTasks(); }

bool TaskManager::AddTask(TaskInfo* task) {
    if (task == nullptr) return false;
    // The lifetime counts from queueing, so time spent waiting behind other tasks is included:
    // queued at 5000 with a lifetime of 30000, the deadline is 35000.
    task->deadline = LibrarySettings::GetInstance()->NowMilliseconds() + m_taskLifetime;
    task->serial = ++m_serialCounter;
    if (!ZKKR::TransactionPoint([&] { m_pending.push_back(task); })) return false;
    ++m_pendingCount;
    return m_pendingCount == 1;
}

void TaskManager::SetPhase(TaskInfo::Phase phase) {
    if (TaskInfo* running = GetRunningTask()) running->phase = phase;
}

void TaskManager::SetPhaseAndRepeat(TaskInfo::Phase phase) {
    SetPhase(phase);
    m_repeat = true;
}

void TaskManager::FinishTask() {
    // The front task's phase is still executing, and freeing the task here would leave that phase
    // with a dangling record. UpdateTasks calls again once the phase has returned.
    if (m_inPhase) {
        m_finishRequested = true;
        return;
    }
    if (m_pending.empty()) return;
    TaskInfo* finished = m_pending.front();
    m_pending.pop_front();
    --m_pendingCount;
    // With the repeat flag cleared the loop in UpdateTasks ends, so the next task starts at the
    // following UpdateTasks.
    m_repeat = false;
    m_finishRequested = false;
    ZKKR::DeleteObject(finished, GetLibraryAllocator());
}

void TaskManager::UpdateTasks(zk_uint64 now) {
    m_currentTime = now;
    if (m_pending.empty()) return;
    do {
        m_repeat = false;
        m_inPhase = true;
        TaskInfo* running = m_pending.front();
        if (running->phase != nullptr) (this->*(running->phase))();
        m_inPhase = false;
        if (m_finishRequested) FinishTask();
    } while (m_repeat && !m_pending.empty());
}

void TaskManager::ClearTasks() {
    if (!m_pending.empty()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"TaskManagerの削除時点で、実行中あるいは未実行のタスクが%d個残っていました。",
            static_cast<zk_int32>(m_pendingCount));
        for (TaskInfo* task : m_pending) ZKKR::DeleteObject(task, GetLibraryAllocator());
        m_pending.clear();
    }
    m_pendingCount = 0;
    m_serialCounter = 0;
    m_taskLifetime = 0;
    m_currentTime = 0;
    m_repeat = false;
    m_inPhase = false;
    m_finishRequested = false;
}

}  // namespace ZKJTD
