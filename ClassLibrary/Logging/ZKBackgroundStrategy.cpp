/*
 * Hands logging events to one long-lived thread through a deque guarded by the queue lock. Append
 * pushes and signals; Run takes events one at a time and sleeps once it finds none. WriteAll
 * empties the deque in one swap, for callers that need the backlog written on their own thread.
 * Capacity and repository share the queue lock, while the stop flag is atomic so that Run can test
 * it without locking.
 */
#include "ClassLibrary/Logging/ZKBackgroundStrategy.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {
namespace Strategy {

ZKBackgroundStrategy::LogTask::LogTask()
    : repository(nullptr),
      queue(ZKStdAllocator<ZKLoggingEvent*>(GetSystemHeapAllocator())),
      capacity(kInitialCapacity),
      stop(0),
      thread(nullptr) {}

void ZKBackgroundStrategy::LogTask::WriteAll() {
    // Built with the queue's own allocator, because swapping standard containers whose allocators
    // differ and do not propagate is undefined.
    Queue taken(queue.get_allocator());
    ZKCategoryRepository* target;
    {
        ZKKR::ScopedLock lock(queueLock);
        taken.swap(queue);
        target = repository;
    }
    for (ZKLoggingEvent* event : taken) Dispatch(target, event);
}

void ZKBackgroundStrategy::LogTask::Run(ZKKR::ZKThreadMessagePort&) {
    // Tested before each event, so a stop leaves the rest of the backlog to the WriteAll after the
    // loop.
    while (__atomic_load_n(&stop, __ATOMIC_ACQUIRE) == 0) {
        ZKLoggingEvent* event = nullptr;
        ZKCategoryRepository* target = nullptr;
        {
            ZKKR::ScopedLock lock(queueLock);
            if (!queue.empty()) {
                event = queue.front();
                queue.pop_front();
                target = repository;
            }
        }
        // The writer waits only after finding the queue empty, so one wake can cover several
        // pushes: with three events queued, it writes all three first.
        if (event != nullptr)
            Dispatch(target, event);
        else
            wake.Wait(ZKKR::kSyncInfinite);
    }
    WriteAll();
}

ZKBackgroundStrategy::ZKBackgroundStrategy() {
    if (GetLogManager()->GetAllocator() == nullptr)
        ZK_PANIC("ZKBackgroundStrategy tried to startup when ZKLogManager is disabled.");
    const zk_int32 temporaryHeapSize =
        ZKSY::GetSystemProperty(*ZKSY::GetSystemProperties(), ZKSY::SystemProperty::LoggingBackgroundStrategyTempHeapSize);
    m_task.thread = new (ZKRF::GetReflectionHeap())
        ZKKR::ZKThread(&m_task, 8192u, 0, "Core.Logging.BackgroundStrategy", temporaryHeapSize);
    if (m_task.thread != nullptr) m_task.thread->Start();
}

ZKBackgroundStrategy::~ZKBackgroundStrategy() {
    // Set before the signal: a writer woken with stop still 0 could find nothing queued and wait
    // again, and the Wait below would never return.
    __atomic_store_n(&m_task.stop, static_cast<zk_uint8>(1), __ATOMIC_RELEASE);
    m_task.wake.Signal();
    if (m_task.thread != nullptr) {
        m_task.thread->Wait(ZKKR::kSyncInfinite);
        ZKKR::DeleteObject(m_task.thread, ZKKR::GetAllocatorOf(m_task.thread));
        m_task.thread = nullptr;
    } else {
        m_task.WriteAll();
    }
}

ZKRF::ZKRuntimeClass* ZKBackgroundStrategy::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKBackgroundStrategy>();
}

void ZKBackgroundStrategy::SetRepository(ZKCategoryRepository* repository) {
    ZKKR::ScopedLock lock(m_task.queueLock);
    m_task.repository = repository;
}

void ZKBackgroundStrategy::Append(ZKLoggingEvent* event) {
    bool full;
    {
        ZKKR::ScopedLock lock(m_task.queueLock);
        // With capacity 32 and 32 events queued, the next Append writes those 32 and then queues
        // its own. The lock is released in between because WriteAll takes it too.
        full = m_task.queue.size() >= m_task.capacity;
    }
    if (full) m_task.WriteAll();
    {
        ZKKR::ScopedLock lock(m_task.queueLock);
        m_task.queue.push_back(event);
    }
    m_task.wake.Signal();
}

void ZKBackgroundStrategy::Flush() { m_task.WriteAll(); }

zk_uint32 ZKBackgroundStrategy::SetQueueCapacity(zk_uint32 count) {
    bool over;
    {
        ZKKR::ScopedLock lock(m_task.queueLock);
        // Lowering the capacity to 8 with 8 events queued writes nothing here; the next Append
        // then finds the queue full.
        over = count < m_task.queue.size();
    }
    if (over) m_task.WriteAll();
    ZKKR::ScopedLock lock(m_task.queueLock);
    m_task.capacity = count;
    return count;
}

zk_uint32 ZKBackgroundStrategy::GetQueueCapacity() {
    ZKKR::ScopedLock lock(m_task.queueLock);
    return m_task.capacity;
}

}  // namespace Strategy
}  // namespace ZKLG
