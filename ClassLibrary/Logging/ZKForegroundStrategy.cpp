/*
 * Events are written one at a time on the threads that log them: the thread that finds m_busy
 * clear dispatches its event and then drains the queue. m_stateLock guards the flag and the queue,
 * m_dispatchLock the repository pointer and the dispatch. The state lock is not held during a
 * dispatch, so an appender that logs can still queue its event.
 */
#include "ClassLibrary/Logging/ZKForegroundStrategy.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {
namespace Strategy {

ZKForegroundStrategy::ZKForegroundStrategy()
    : m_repository(nullptr), m_pending(ZKStdAllocator<ZKLoggingEvent*>(GetLogAllocatorOrSystemHeap())), m_busy(false) {}

ZKForegroundStrategy::ZKForegroundStrategy(zk_uint32) : ZKForegroundStrategy() {}

ZKForegroundStrategy::~ZKForegroundStrategy() {
    // Only a dispatch that never finished could leave events behind; they are released unwritten.
    for (ZKLoggingEvent* event : m_pending) DestroyLoggingEvent(event);
}

ZKRF::ZKRuntimeClass* ZKForegroundStrategy::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKForegroundStrategy>();
}

void ZKForegroundStrategy::SetRepository(ZKCategoryRepository* repository) {
    ZKKR::ScopedLock lock(m_dispatchLock);
    m_repository = repository;
}

void ZKForegroundStrategy::Append(ZKLoggingEvent* event) {
    {
        ZKKR::ScopedLock lock(m_stateLock);
        if (m_busy) {
            m_pending.push_back(event);
            return;
        }
        m_busy = true;
    }
    for (;;) {
        {
            ZKKR::ScopedLock lock(m_dispatchLock);
            Dispatch(m_repository, event);
        }
        ZKKR::ScopedLock lock(m_stateLock);
        // The flag change and the empty test share one lock: an event that came earlier is already
        // queued and seen here, a later one finds the flag clear and is dispatched by its own
        // thread.
        m_busy = false;
        if (m_pending.empty()) return;
        event = m_pending.front();
        m_pending.pop_front();
        m_busy = true;
    }
}

}  // namespace Strategy
}  // namespace ZKLG
