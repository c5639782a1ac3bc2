// The polling strategy: events wait in a queue until someone flushes.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Logging/ZKLoggingStrategy.h"

namespace ZKLG {
namespace Strategy {

// Events are written by the thread that calls Flush, by the logging thread whose event finds the
// queue full, or at destruction. Flush and SetQueueCapacity hold the queue lock for their whole
// work (the light mutex lets SetQueueCapacity flush while holding it).
class ZKPollingStrategy : public ZKLoggingStrategy {
public:
    ZKPollingStrategy();
    ~ZKPollingStrategy() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Queues the event; a full queue is flushed on this thread first.
    void Append(ZKLoggingEvent* event) override;
    // Writes every queued event on this thread, oldest first.
    void Flush() override;
    // Grows to n; above n events queued, writes them and shrinks to n. Answers the capacity.
    zk_uint32 SetQueueCapacity(zk_uint32 count) override;
    zk_uint32 GetQueueCapacity() override;
    void SetRepository(ZKCategoryRepository* repository) override;

private:
    typedef std::vector<ZKLoggingEvent*, ZKStdAllocator<ZKLoggingEvent*>> Queue;

    ZKCategoryRepository* m_repository;
    Queue m_queue;
    zk_uint32 m_capacity;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_queueLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_dispatchLock;
};

}  // namespace Strategy
}  // namespace ZKLG
