// The asynchronous polling strategy: each flush starts a worker thread that writes what was
// queued.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Logging/ZKLoggingStrategy.h"

namespace ZKLG {
namespace Strategy {

// Append fills the front array; a flush waits for the previous worker, then starts a new one,
// which swaps the arrays and writes the back one. At most one worker exists; the drain lock keeps
// a synchronous drain and a worker apart. A flush from the worker itself (an appender that logs
// into a full queue) neither waits nor starts another worker: its events wait for the next flush.
// Destruction ends the worker and writes what is left on the destroying thread.
class ZKAsyncPollingStrategy : public ZKLoggingStrategy {
public:
    ZKAsyncPollingStrategy();
    ~ZKAsyncPollingStrategy() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void Append(ZKLoggingEvent* event) override;
    // Panics "ZKAsyncPollingStrategy tried to startup when ZKLogManager is disabled." while the
    // log manager has no allocator.
    void Flush() override;
    // The same; with wait set, also waits for the new worker to end.
    void Flush(bool wait);
    zk_uint32 SetQueueCapacity(zk_uint32 count) override;
    zk_uint32 GetQueueCapacity() override;
    void SetRepository(ZKCategoryRepository* repository) override;

    // The worker's work.
    class LogTask : public ZKKR::ZKRunnable {
    public:
        typedef std::vector<ZKLoggingEvent*, ZKStdAllocator<ZKLoggingEvent*>> Events;
        struct EventArray {
            explicit EventArray(ZKKR::ZKAllocator* heap) : events(ZKStdAllocator<ZKLoggingEvent*>(heap)), capacity(0) {}
            Events events;
            zk_uint32 capacity;
        };

        LogTask();
        void Run(ZKKR::ZKThreadMessagePort& port) override;
        // Swaps the arrays and writes the back one, under the drain lock.
        void Drain();

        ZKCategoryRepository* repository;
        EventArray arrayA;
        EventArray arrayB;
        EventArray* front;
        EventArray* back;
        ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> swapLock;
        ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> drainLock;
        ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> repositoryLock;
    };

private:
    void EndWorker();

    ZKKR::ZKThread* m_worker;
    zk_uint32 m_workerThreadId;
    LogTask m_task;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_strategyLock;
};

}  // namespace Strategy
}  // namespace ZKLG
