// The background strategy: a permanent writer thread writes the queued events.
#pragma once

#include <deque>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Logging/ZKLoggingStrategy.h"

namespace ZKLG {
namespace Strategy {

// Append costs one lock, one push and one signal. The writer takes the queue lock only to take
// one event and writes it outside the lock. A full queue is written on the logging thread before
// the new event is queued; whenever the whole queue is written (full queue, Flush, a smaller
// capacity, the writer's end) the events are taken out under the queue lock and written outside
// it, so an appender that logs while another thread writes never waits for itself.
class ZKBackgroundStrategy : public ZKLoggingStrategy {
public:
    static constexpr zk_uint32 kInitialCapacity = 32;

    // Panics "ZKBackgroundStrategy tried to startup when ZKLogManager is disabled." while the log
    // manager has no allocator. The writer's temporary heap size is the system property
    // "Core.Logging.BackgroundStrategy.TempHeapSize".
    ZKBackgroundStrategy();
    // Stops the writer, which first writes everything still queued.
    ~ZKBackgroundStrategy() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Queues the event and wakes the writer.
    void Append(ZKLoggingEvent* event) override;
    // Writes what is queued on this thread.
    void Flush() override;
    // Writes the queue first when it holds more than count events; answers count.
    zk_uint32 SetQueueCapacity(zk_uint32 count) override;
    zk_uint32 GetQueueCapacity() override;
    void SetRepository(ZKCategoryRepository* repository) override;

    // The writer's work.
    class LogTask : public ZKKR::ZKRunnable {
    public:
        typedef std::deque<ZKLoggingEvent*, ZKStdAllocator<ZKLoggingEvent*>> Queue;

        LogTask();
        void Run(ZKKR::ZKThreadMessagePort& port) override;
        // Takes the whole queue out under the lock and writes it on the calling thread.
        void WriteAll();

        ZKCategoryRepository* repository;
        Queue queue;
        zk_uint32 capacity;
        zk_uint8 stop;
        ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> queueLock;
        ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSingleSignal> wake;
        ZKKR::ZKThread* thread;
    };

private:
    LogTask m_task;
};

}  // namespace Strategy
}  // namespace ZKLG
