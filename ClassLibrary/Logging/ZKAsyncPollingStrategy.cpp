/*
 * Buffers logging events in two arrays, so that writing one leaves the other open to new events.
 * Append pushes into the front array; Drain, run by a short-lived worker or directly by the
 * destructor and SetQueueCapacity, swaps the two and dispatches the filled one. The strategy lock
 * guards the starting and ending of workers, the drain lock admits one drain at a time, and the
 * swap lock covers the front array.
 */
#include "ClassLibrary/Logging/ZKAsyncPollingStrategy.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {
namespace Strategy {

ZKAsyncPollingStrategy::LogTask::LogTask()
    : repository(nullptr),
      arrayA(GetLogAllocatorOrSystemHeap()),
      arrayB(GetLogAllocatorOrSystemHeap()),
      front(&arrayA),
      back(&arrayB) {}

void ZKAsyncPollingStrategy::LogTask::Run(ZKKR::ZKThreadMessagePort&) { Drain(); }

void ZKAsyncPollingStrategy::LogTask::Drain() {
    ZKKR::ScopedLock drain(drainLock);
    {
        // Held for the swap alone, so Append can fill the new front array during the writing. That
        // array arrives empty, because each drain clears it before releasing the drain lock.
        ZKKR::ScopedLock swap(swapLock);
        EventArray* filled = front;
        front = back;
        back = filled;
    }
    for (zk_size_t i = 0; i < back->events.size(); ++i) {
        // Taken afresh for each event, so once SetRepository returns, nothing is still being
        // written to the old repository.
        ZKKR::ScopedLock lock(repositoryLock);
        Dispatch(repository, back->events[i]);
    }
    back->events.clear();
}

ZKAsyncPollingStrategy::ZKAsyncPollingStrategy() : m_worker(nullptr), m_workerThreadId(0) {}

ZKAsyncPollingStrategy::~ZKAsyncPollingStrategy() {
    // The last events are written here rather than by one more worker: the log manager destroys
    // its strategy while it finalises, when a worker may no longer start.
    ZKKR::ScopedLock lock(m_strategyLock);
    EndWorker();
    // An event that an appender logs during the first drain lands in the new front array, which
    // the second drain writes.
    m_task.Drain();
    m_task.Drain();
}

ZKRF::ZKRuntimeClass* ZKAsyncPollingStrategy::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKAsyncPollingStrategy>();
}

void ZKAsyncPollingStrategy::SetRepository(ZKCategoryRepository* repository) {
    ZKKR::ScopedLock lock(m_task.repositoryLock);
    m_task.repository = repository;
}

void ZKAsyncPollingStrategy::Append(ZKLoggingEvent* event) {
    bool full;
    {
        ZKKR::ScopedLock lock(m_task.swapLock);
        // Capacity starts at 0, so until SetQueueCapacity raises it, 0 >= 0 holds and each Append
        // calls Flush first.
        full = m_task.front->events.size() >= m_task.front->capacity;
    }
    if (full) Flush();
    ZKKR::ScopedLock lock(m_task.swapLock);
    m_task.front->events.push_back(event);
}

void ZKAsyncPollingStrategy::EndWorker() {
    if (m_worker == nullptr) return;
    m_worker->Wait(ZKKR::kSyncInfinite);
    ZKKR::DeleteObject(m_worker, ZKKR::GetAllocatorOf(m_worker));
    m_worker = nullptr;
    __atomic_store_n(&m_workerThreadId, 0u, __ATOMIC_RELEASE);
}

void ZKAsyncPollingStrategy::Flush() { Flush(false); }

void ZKAsyncPollingStrategy::Flush(bool wait) {
    // The worker waiting for itself would never end.
    const zk_uint32 worker = __atomic_load_n(&m_workerThreadId, __ATOMIC_ACQUIRE);
    // Tested before the strategy lock is taken: another thread may hold that lock in EndWorker
    // while waiting for this very worker, and blocking here would stop both.
    if (worker != 0 && worker == ZKKR::GetCurrentThreadId()) return;
    ZKKR::ScopedLock lock(m_strategyLock);
    EndWorker();
    if (GetLogManager()->GetAllocator() == nullptr)
        ZK_PANIC("ZKAsyncPollingStrategy tried to startup when ZKLogManager is disabled.");
    m_worker = new (ZKRF::GetReflectionHeap()) ZKKR::ZKThread(&m_task, 8192u, 0, "Core.Logging.AsyncStrategy", 0);
    if (m_worker == nullptr) return;
    // Published before Start, so the worker already finds its own id if its first write leads back
    // into Flush.
    __atomic_store_n(&m_workerThreadId, m_worker->GetThreadId(), __ATOMIC_RELEASE);
    m_worker->Start();
    if (wait) EndWorker();
}

zk_uint32 ZKAsyncPollingStrategy::SetQueueCapacity(zk_uint32 count) {
    if (m_task.arrayA.capacity < count) {
        {
            ZKKR::ScopedLock lock(m_task.swapLock);
            m_task.front->events.reserve(count);
            m_task.front->capacity = count;
        }
        // The back array belongs to whichever drain is running, so resizing it waits for that
        // drain to finish.
        ZKKR::ScopedLock lock(m_task.drainLock);
        m_task.back->events.reserve(count);
        m_task.back->capacity = count;
    } else if (m_task.arrayA.events.size() > count) {
        m_task.Drain();
        {
            ZKKR::ScopedLock lock(m_task.swapLock);
            m_task.front->capacity = count;
        }
        ZKKR::ScopedLock lock(m_task.drainLock);
        m_task.back->events.shrink_to_fit();
        m_task.back->capacity = count;
    }
    return m_task.arrayA.capacity;
}

zk_uint32 ZKAsyncPollingStrategy::GetQueueCapacity() { return m_task.arrayA.capacity; }

}  // namespace Strategy
}  // namespace ZKLG
