// A dispatcher thread of the realtime service manager.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKSY {

class RealtimeTask;
class ZKRealtimeServiceManagerImpl;

// Runs its tasks on one "Core.System.RTService" thread, each on the first wake after its period
// has passed, waking at most 60 times a second and sleeping out the rest of each sixtieth: it
// never busy-waits. It measures how busy it is (load: seconds spent in passes per window of at
// least one second) and hands tasks back to the manager when they outgrow it. Its rate rises to
// the highest rate of its tasks.
//
// The task list belongs to the dispatcher's thread; other threads hand tasks over through the
// locked pending list (AddTask). A pass costs one look at each task plus the updates that are due.
class RealtimeTaskDispatcher : public ZKKR::ZKRunnable {
public:
    // The message id that ends the loop.
    static constexpr zk_int32 kStopMessageId = 4096;
    // The thread's name, in full.
    static constexpr const char* kThreadName = "Core.System.RTService";

    // heap: where the task lists live. workgroup: a single bit 1 to 32.
    RealtimeTaskDispatcher(ZKKR::ZKAllocator* heap, zk_float32 rate, zk_uint32 stackSizeId, zk_uint32 workgroup,
                           bool exclusive);
    // The thread must have been stopped (RequestStop, StopThread) first.
    ~RealtimeTaskDispatcher() override;

    // Makes this the task's dispatcher and queues the task for the thread, starting the thread
    // when there is none yet. Panics on an unknown stack size identifier ("Logical error. Given
    // stacksize identifier is unknown.") or a workgroup that is not a single bit 1 to 32
    // ("Logical error. Selected workgroup is").
    void AddTask(RealtimeTask* task);
    // Asks the thread to leave its loop; nothing when there is no thread.
    void RequestStop();
    // Waits for the thread to end and releases it; nothing when there is no thread.
    void StopThread();

    zk_float32 GetRate() const { return m_rate.load(std::memory_order_relaxed); }
    zk_float32 GetLoad() const { return m_load.load(std::memory_order_relaxed); }
    bool IsExclusive() const { return m_exclusive != 0; }
    zk_uint32 GetWorkgroup() const { return m_workgroup; }
    zk_uint32 GetStackSizeId() const { return m_stackSizeId; }
    ZKKR::ZKThread* GetThread() const { return m_thread; }

    // The dispatcher loop.
    void Run(ZKKR::ZKThreadMessagePort& port) override;

    // The stack size of an identifier 0 to 3; 0 for any other.
    static zk_uint32 GetStackSize(zk_uint32 stackSizeId);

    // The manager the dispatchers hand tasks back to. Setting one while one is set panics
    // "RealtimeTaskDispatcher static service instance is not NULL."; clearing when none is set
    // panics too.
    static void SetServiceManager(ZKRealtimeServiceManagerImpl* manager);
    static void ClearServiceManager();
    static ZKRealtimeServiceManagerImpl* GetServiceManager();

private:
    friend struct RealtimeServiceTestAccess;

    // One pass over the task list, the load shedding and the intake of pending tasks. Answers the
    // time the pass took, in counter ticks.
    zk_uint64 RunPass(zk_uint64 frequency);
    void TakePendingTasks();

    ZKUT::PODVector<RealtimeTask*> m_tasks;    // the thread's own
    ZKUT::PODVector<RealtimeTask*> m_pending;  // guarded by m_lock
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    std::atomic<zk_float32> m_rate;  // read by the manager while the thread writes it
    std::atomic<zk_float32> m_load;
    ZKKR::ZKThread* m_thread;
    zk_uint32 m_stackSizeId;
    zk_uint32 m_workgroup;
    zk_uint8 m_exclusive;

    // Loop state, the thread's own.
    zk_float64 m_cycleTicks;
    zk_uint64 m_busyTicks;
    zk_uint64 m_windowStart;
};

}  // namespace ZKSY
