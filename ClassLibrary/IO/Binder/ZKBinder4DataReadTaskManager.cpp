/*
 * Reads data from streams into callers' buffers chunk by chunk on the thread that executes Run,
 * using a fixed array of task slots. Submit claims a slot, queues it and raises the signal; Run
 * takes slots from the front of the queue and calls Step on one until it ends, while GetProgress
 * lets the submitter poll. m_mutex covers the queue shared by Submit and Run, and each task's lock
 * covers its state and counts. Where both are held, m_mutex is taken first. Submit and Run do
 * nothing useful until Initialise has succeeded.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4DataReadTaskManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

ZKBinder4DataReadTaskManager::ZKBinder4DataReadTaskManager()
    : m_allocator(nullptr),
      m_current(nullptr),
      m_tasks(nullptr),
      m_tasksHeap(nullptr),
      m_running(false),
      m_stepPause(kStepPauseMicroseconds) {}

ZKBinder4DataReadTaskManager::~ZKBinder4DataReadTaskManager() { DestroyTasks(); }

// The worker must have left Run by now, since it works on slots inside this array.
void ZKBinder4DataReadTaskManager::DestroyTasks() {
    if (m_tasks == nullptr) return;
    for (zk_uint32 i = 0; i < kTaskCount; ++i) m_tasks[i].~ZKBinder4DataReadTask();
    ZKKR::HeapDelete(m_tasks, m_tasksHeap);
    m_tasks = nullptr;
}

bool ZKBinder4DataReadTaskManager::Initialise(ZKKR::ZKAllocator* allocator) {
    m_allocator = allocator;
    // A repeated call keeps the existing slots, so task pointers already handed out stay valid.
    if (m_tasks == nullptr) {
        m_tasksHeap = GetSystemHeapAllocator();
        void* block = ZKKR::HeapNew(sizeof(ZKBinder4DataReadTask) * kTaskCount, alignof(ZKBinder4DataReadTask),
                                    m_tasksHeap);
        if (block == nullptr) return false;
        m_tasks = static_cast<ZKBinder4DataReadTask*>(block);
        for (zk_uint32 i = 0; i < kTaskCount; ++i) new (&m_tasks[i]) ZKBinder4DataReadTask();
    }
    m_queue.reserve(kQueueReserve);
    ZKKR::ScopedLock hold(m_mutex);
    // Set last, because Submit goes through m_tasks as soon as it sees the manager running.
    __atomic_store_n(&m_running, true, __ATOMIC_RELEASE);
    return true;
}

bool ZKBinder4DataReadTaskManager::Submit(const ZKBinder4DataReadRequest& request, ZKBinder4DataReadTask** task) {
    if (!IsRunning()) return false;
    ZKKR::ScopedLock hold(m_mutex);
    ZKBinder4DataReadTask* free = nullptr;
    for (zk_uint32 i = 0; i < kTaskCount && free == nullptr; ++i) {
        ZKBinder4DataReadTask& candidate = m_tasks[i];
        ZKKR::ScopedLock taskHold(candidate.lock);
        // Finished and failed slots are both free to claim. A task pointer therefore describes its
        // request only until the slot is reused; after that GetProgress reports the newer one.
        if (candidate.state != ZKBinder4DataReadTask::kQueued) {
            free = &candidate;
            free->stream = request.stream;
            free->buffer = static_cast<zk_uint8*>(request.buffer);
            free->size = request.size == 0 ? 1 : request.size;
            free->chunk = kChunkSize;
            free->done = 0;
            free->state = ZKBinder4DataReadTask::kQueued;
        }
    }
    // With every slot queued the request is refused at once, not made to wait.
    if (free == nullptr) return false;
    m_queue.push_back(free);
    if (task != nullptr) *task = free;
    m_signal.Set(true);
    return true;
}

bool ZKBinder4DataReadTaskManager::GetProgress(ZKBinder4DataReadTask* task, zk_uint32* pending, zk_uint32* done) {
    ZKKR::ScopedLock hold(task->lock);
    if (pending != nullptr) *pending = task->size - task->done;
    if (done != nullptr) *done = task->done;
    // A finished task answers true with pending 0; a failed one answers false and keeps the count
    // it had reached.
    return task->state != ZKBinder4DataReadTask::kFailed;
}

void ZKBinder4DataReadTaskManager::Stop() {
    // Returns without waiting for the worker, which may still complete a chunk, so streams and
    // buffers must outlive Run. The flag is cleared before the signal is raised so that the woken
    // worker sees it.
    ZKKR::ScopedLock hold(m_mutex);
    __atomic_store_n(&m_running, false, __ATOMIC_RELEASE);
    m_signal.Set(true);
}

bool ZKBinder4DataReadTaskManager::Step(ZKBinder4DataReadTask* task) {
    // The stream and the buffer belong to the task until it ends, so they are read without a lock.
    const zk_uint32 left = task->size - task->done;
    // With size 100 and chunk 40, full reads take 40, 40 and 20 bytes, and Step returns false,
    // false, true. A short read just adds what it got.
    const zk_uint32 want = left < task->chunk ? left : task->chunk;
    const zk_int32 got = task->stream->Read(task->buffer + task->done, want);
    ZKKR::ScopedLock hold(task->lock);
    if (got <= 0) {
        // A failed read, or a source that has nothing more to give, would otherwise keep the task
        // queued for ever and its poller waiting: end it as failed, which also frees it.
        task->state = ZKBinder4DataReadTask::kFailed;
        return true;
    }
    task->done += static_cast<zk_uint32>(got);
    if (task->done < task->size) return false;
    task->done = task->size;
    task->state = ZKBinder4DataReadTask::kFree;
    return true;
}

// The caller holds m_mutex, so no Submit can slip in between the empty test and the signal reset
// and lose its wake-up.
void ZKBinder4DataReadTaskManager::TakeNext(bool hadCurrent) {
    if (m_queue.empty()) {
        m_current = nullptr;
        // Nothing was in hand and nothing waits: sleep until the next Submit or Stop.
        if (!hadCurrent) m_signal.Set(false);
        return;
    }
    m_current = m_queue.front();
    m_queue.erase(m_queue.begin());
}

void ZKBinder4DataReadTaskManager::Run(ZKKR::ZKThreadMessagePort&) {
    while (IsRunning()) {
        m_signal.Lock(ZKKR::kSyncInfinite);
        // Stop raises the signal too, so waking does not prove there is work.
        if (!IsRunning()) break;
        ZKKR::ZKThread::Sleep(static_cast<zk_int32>(m_stepPause));
        ZKBinder4DataReadTask* task = m_current;
        if (task != nullptr) {
            bool ended;
            {
                ZKKR::ScopedLock taskHold(task->lock);
                ended = task->state != ZKBinder4DataReadTask::kQueued;
            }
            // An unfinished task keeps the worker; the signal is still set, so the next pass
            // starts at once.
            if (!ended && !Step(task)) continue;
        }
        ZKKR::ScopedLock hold(m_mutex);
        // After the last task this leaves the signal set; one further pass with no task in hand
        // then clears it.
        TakeNext(task != nullptr);
    }
    ZKKR::ScopedLock hold(m_mutex);
    m_queue.clear();
    m_current = nullptr;
}

}  // namespace ZKIO
