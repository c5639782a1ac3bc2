// The foreground strategy: events are written on the logging thread at once.
#pragma once

#include <deque>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Logging/ZKLoggingStrategy.h"

namespace ZKLG {
namespace Strategy {

// One thread at a time dispatches (the busy flag); events that arrive meanwhile, from another
// thread or re-entrantly from an appender, are queued and written by the dispatching thread right
// after the current event, before its Append returns: never recursively. Holds no queue outside a
// dispatch, so its capacity is always 0.
class ZKForegroundStrategy : public ZKLoggingStrategy {
public:
    ZKForegroundStrategy();
    // The number is ignored (a reflected constructor form).
    explicit ZKForegroundStrategy(zk_uint32 unused);
    ~ZKForegroundStrategy() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void Append(ZKLoggingEvent* event) override;
    void Flush() override {}
    zk_uint32 SetQueueCapacity(zk_uint32) override { return 0; }
    zk_uint32 GetQueueCapacity() override { return 0; }
    void SetRepository(ZKCategoryRepository* repository) override;

private:
    typedef std::deque<ZKLoggingEvent*, ZKStdAllocator<ZKLoggingEvent*>> Queue;

    ZKCategoryRepository* m_repository;
    Queue m_pending;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_stateLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_dispatchLock;
    bool m_busy;
};

}  // namespace Strategy
}  // namespace ZKLG
