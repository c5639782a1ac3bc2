// The asynchronous reads of a BND4 device: a pool of 16 read tasks served one at a time, in
// submission order, by a worker thread in throttled steps.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

class ZKInputStream;

// One asynchronous read. The manager hands it out through Submit and keeps it; the submitter only
// polls it through GetProgress. done and state are guarded by lock between the worker and the
// poller; stream and buffer belong to the worker while the task is queued or current.
struct ZKBinder4DataReadTask {
    enum State : zk_uint8 {
        kQueued = 0,   // queued or in progress
        kFree = 1,     // never used, or finished with done == size
        kFailed = 2,   // its stream read failed: free again, and GetProgress answers false
    };

    ZKInputStream* stream = nullptr;
    zk_uint8* buffer = nullptr;
    zk_uint32 size = 0;   // a request for 0 bytes is stored as 1
    zk_uint32 chunk = 0;  // bytes per step
    zk_uint32 done = 0;
    zk_uint8 state = kFree;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainReadWriteLock> lock;
};

// What a base reader asks the manager to read.
struct ZKBinder4DataReadRequest {
    ZKInputStream* stream;
    void* buffer;
    zk_uint32 size;
};

// Shared by every operator of one device: Submit and GetProgress run on the callers' threads, Run
// on the manager's own thread. Every worker pass first sleeps the step pause (1000 us, through the
// class library's clock) and then reads at most 0x8000 bytes of the current task, so a device's
// queue advances by at most 32 KiB per millisecond. The pool and a 64-slot queue are allocated once
// in Initialise; Submit allocates nothing unless the queue outgrows its reserve.
class ZKBinder4DataReadTaskManager : public ZKKR::ZKRunnable {
public:
    static constexpr zk_uint32 kTaskCount = 16;
    static constexpr zk_uint32 kQueueReserve = 64;
    static constexpr zk_uint32 kChunkSize = 0x8000;
    static constexpr zk_uint32 kStepPauseMicroseconds = 1000;

    ZKBinder4DataReadTaskManager();
    ~ZKBinder4DataReadTaskManager() override;
    ZKBinder4DataReadTaskManager(const ZKBinder4DataReadTaskManager&) = delete;
    ZKBinder4DataReadTaskManager& operator=(const ZKBinder4DataReadTaskManager&) = delete;

    // Builds the pool of free tasks (on the system heap) and the queue, and starts accepting
    // work. True.
    bool Initialise(ZKKR::ZKAllocator* allocator);
    // Queues the read on the first free task in pool order and hands that task out. False when
    // the manager is not running or all 16 tasks are busy.
    bool Submit(const ZKBinder4DataReadRequest& request, ZKBinder4DataReadTask** task);
    // pending = size - done and done, each when not null. True, except for a task whose stream
    // read failed, which answers false (with the bytes it got before failing).
    static bool GetProgress(ZKBinder4DataReadTask* task, zk_uint32* pending, zk_uint32* done);
    // Stops accepting work and wakes the worker so that Run returns.
    void Stop();
    // The worker loop; returns after Stop. Empties the queue on the way out.
    void Run(ZKKR::ZKThreadMessagePort& port) override;

    bool IsRunning() const { return __atomic_load_n(&m_running, __ATOMIC_ACQUIRE); }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint32 GetStepPause() const { return m_stepPause; }

private:
    // One read step of the current task. True when the task has ended (finished or failed).
    bool Step(ZKBinder4DataReadTask* task);
    // With the mutex held: the next task of the queue becomes current.
    void TakeNext(bool hadCurrent);
    void DestroyTasks();

    ZKKR::ZKAllocator* m_allocator;
    ZKBinder4DataReadTask* m_current;
    ZKBinder4DataReadTask* m_tasks;      // kTaskCount of them once initialised
    ZKKR::ZKAllocator* m_tasksHeap;
    ZKUT::PODVector<ZKBinder4DataReadTask*> m_queue;  // first in, first out
    bool m_running;
    zk_uint32 m_stepPause;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;       // guards current, queue and running
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_signal;  // set while work may be waiting
};

}  // namespace ZKIO
