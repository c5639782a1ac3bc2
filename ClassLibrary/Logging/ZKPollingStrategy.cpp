/*
 * Holds logging events in a vector until Flush, an Append that meets a full queue, or the
 * destructor passes them to Dispatch. The queue lock guards the events and the capacity; the
 * dispatch lock keeps the repository pointer unchanged while an event is written. Flush takes the
 * queue lock first and the dispatch lock inside it, so new code must keep that order.
 */
#include "ClassLibrary/Logging/ZKPollingStrategy.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {
namespace Strategy {

ZKPollingStrategy::ZKPollingStrategy()
    : m_repository(nullptr), m_queue(ZKStdAllocator<ZKLoggingEvent*>(GetLogAllocatorOrSystemHeap())), m_capacity(0) {}

ZKPollingStrategy::~ZKPollingStrategy() { Flush(); }

ZKRF::ZKRuntimeClass* ZKPollingStrategy::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKPollingStrategy>(); }

void ZKPollingStrategy::SetRepository(ZKCategoryRepository* repository) {
    ZKKR::ScopedLock lock(m_dispatchLock);
    m_repository = repository;
}

void ZKPollingStrategy::Append(ZKLoggingEvent* event) {
    bool full;
    {
        ZKKR::ScopedLock lock(m_queueLock);
        full = m_queue.size() >= m_capacity;
    }
    // The capacity starts at 0, and 0 >= 0 counts as full, so each append then flushes the event
    // before it.
    if (full) Flush();
    ZKKR::ScopedLock lock(m_queueLock);
    m_queue.push_back(event);
}

void ZKPollingStrategy::Flush() {
    ZKKR::ScopedLock lock(m_queueLock);
    while (!m_queue.empty()) {
        // Out of the queue before it is written, so an appender that logs meets a consistent queue.
        ZKLoggingEvent* event = m_queue.front();
        m_queue.erase(m_queue.begin());
        ZKKR::ScopedLock dispatch(m_dispatchLock);
        Dispatch(m_repository, event);
    }
}

zk_uint32 ZKPollingStrategy::SetQueueCapacity(zk_uint32 count) {
    ZKKR::ScopedLock lock(m_queueLock);
    if (m_capacity < count) {
        m_queue.reserve(count);
        m_capacity = count;
    } else if (m_queue.size() > count) {
        Flush();
        m_queue.shrink_to_fit();
        m_queue.reserve(count);
        m_capacity = count;
    }
    // With capacity 10 and 3 events queued, a request for 5 takes neither branch and answers 10.
    return m_capacity;
}

zk_uint32 ZKPollingStrategy::GetQueueCapacity() {
    ZKKR::ScopedLock lock(m_queueLock);
    return m_capacity;
}

}  // namespace Strategy
}  // namespace ZKLG
