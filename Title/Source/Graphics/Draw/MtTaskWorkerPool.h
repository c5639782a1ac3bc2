// The task worker pool: runs the items of a task list on up to eight worker threads, the calling
// thread optionally taking part, and returns when every item has run; it also broadcasts a
// callback to every worker for per-thread set-up and tear-down. Execute, Broadcast and Configure
// belong to one thread (the main thread); one run is in flight at a time.
//
// Cost of a run: one compare-and-swap per batch of items (no lock), and at most one wake-up per
// worker: a caller that takes part starts alone and wakes workers only when its pace says the rest
// of the run is worth it, so a run of tiny items stays on the caller; the caller wakes two
// workers, and each worker that joins wakes two more while items are left. A worker that wakes
// after the last item was taken stays out of the run, so the caller never waits for a late
// wake-up, only for batches still running. Idle workers and a waiting caller look for a short
// while before they sleep, as runs come in bursts.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKThreadMessage.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/System/MtTaskList.h"

namespace ZKKR {
class ZKAllocator;
}

class MtTaskWorkerPool;

// Per-thread hooks of one run: begin before a thread takes its first item, end after its last.
class MtTaskWorkerThreadEventHandler {
public:
    virtual ~MtTaskWorkerThreadEventHandler() {}
    virtual void OnThreadBegin(MtTaskContext* context) = 0;
    virtual void OnThreadEnd(MtTaskContext* context) = 0;
};

// What Broadcast runs once on each worker.
class MtTaskWorkerThreadCallback {
public:
    virtual ~MtTaskWorkerThreadCallback() {}
    virtual void Run(MtTaskContext* context) = 0;
};

// Work of the calling thread's own that a run lets it do while the workers start on the items.
class MtTaskCallerWork {
public:
    virtual void Run() = 0;

protected:
    ~MtTaskCallerWork() = default;
};

// Where a running thread takes its next node.
class MtTaskQueueOut {
public:
    virtual ~MtTaskQueueOut() {}
    virtual MtTaskNode* Pop() = 0;
};

// Pops from a task list under a lock of type Lock (a dummy object for runs on the calling thread
// alone; runs shared with workers claim batches of nodes without a lock).
template <class Lock>
class TMtTaskLockedQueueOut : public MtTaskQueueOut {
public:
    template <class... Args>
    explicit TMtTaskLockedQueueOut(Args&&... lockArgs) : m_lock(std::forward<Args>(lockArgs)...) {}

    MtTaskNode* Pop() override {
        if (m_list == nullptr) return nullptr;
        m_lock.Lock(ZKKR::kSyncInfinite);
        MtTaskNode* node = m_list->TakeNext();
        m_lock.Unlock();
        return node;
    }
    void SetList(MtTaskList* list) { m_list = list; }
    MtTaskList* GetList() const { return m_list; }

private:
    Lock m_lock;
    MtTaskList* m_list = nullptr;
};

typedef TMtTaskLockedQueueOut<ZKKR::ZKDummySyncObject> MtTaskLocalQueueOut;

struct MtTaskWorkerSettings {
    static constexpr zk_int32 kMaxWorkers = 8;

    zk_int32 workerCount = 1;
    zk_uint32 stackSize = 0x8000;
    // Thread priority values per worker: 0 normal, -15 idle, -2 to 2, 15 time-critical.
    zk_int32 priorities[kMaxWorkers] = {};
    bool callerTakesPart = false;
    zk_uint32 perWorkerValue = 0x10000;
    // In a run the caller takes part in, the workers are woken only once the caller's pace says
    // the items left would take it longer than this; 0 wakes them when the run starts. A run of
    // tiny items thus stays on the caller, where it is faster than on any number of workers. Below
    // about 100 us a run gains nothing from workers: their wake-ups and the items' memory moving
    // between the processors' caches cost as much as the share they would take.
    zk_uint32 callerKeepsMicroseconds = 100;
};

namespace MtTaskWorkerMessages {
constexpr zk_int32 kCallback = 1;
constexpr zk_int32 kQuit = 2;
}  // namespace MtTaskWorkerMessages

class TaskCallbackMsg : public ZKKR::ZKThreadMessage {
public:
    explicit TaskCallbackMsg(MtTaskWorkerThreadCallback* callback)
        : ZKKR::ZKThreadMessage(MtTaskWorkerMessages::kCallback), callback(callback) {}
    MtTaskWorkerThreadCallback* callback;
};

// One worker: a thread named "MtTaskWorkerThread" that sleeps on its own wake word until it is
// woken for a run (it then joins the pool's run while items are left) or for a message (a
// callback, run after the pool's semaphore lets it go and answered by its own done event, or the
// quit message).
class MtTaskWorkerThread : public ZKKR::ZKRunnable {
public:
    static constexpr const char* kThreadName = "MtTaskWorkerThread";

    MtTaskWorkerThread();
    ~MtTaskWorkerThread() override;

    // Starts the thread (stopping any earlier one) with the index, stack size and thread priority
    // value (0 normal; a value outside the thread's table keeps normal); false when no thread
    // object could be made.
    bool Start(MtTaskWorkerPool* pool, ZKKR::ZKPlainSemaphore* semaphore, zk_uint32 index, zk_uint32 stackSize,
               zk_int32 priority);
    // Sends the quit message, waits for the thread to end and destroys it; allocates nothing.
    void Stop();

    // False when no message could be made (nothing was posted).
    bool PostCallback(MtTaskWorkerThreadCallback* callback);
    void WaitDone();
    // Makes the worker look for work again, with a system call only when it sleeps.
    void Wake();

    zk_uint32 GetIndex() const { return m_index; }
    zk_uint32 GetPerWorkerValue() const { return m_perWorkerValue; }
    void SetPerWorkerValue(zk_uint32 value) { m_perWorkerValue = value; }
    ZKKR::ZKThread* GetThread() const { return m_thread; }

    void Run(ZKKR::ZKThreadMessagePort& port) override;

private:
    // Posts a made message to the thread; releases it and answers false without a thread, false
    // for no message.
    bool Post(ZKKR::ZKThreadMessage* message);
    // Counts one more message on the way and wakes the thread to receive it.
    void AnnounceMessage();

    ZKKR::ZKThread* m_thread = nullptr;
    MtTaskWorkerPool* m_pool = nullptr;
    ZKKR::ZKPlainSemaphore* m_semaphore = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSingleSignal> m_done;
    zk_uint32 m_index = 0;
    zk_uint32 m_perWorkerValue = 80 * 1024;
    zk_uint32 m_floatControl = 0;
    // The futex word the thread sleeps on: every Wake adds one. The sleeping flag spares the
    // waker the system call while the thread is awake; the pair is ordered sequentially
    // consistently so a wake is never lost.
    std::atomic<zk_uint32> m_wake{0};
    std::atomic<zk_uint32> m_sleeping{0};
    // Messages announced to the thread; it receives one (waiting for it) per announcement.
    std::atomic<zk_uint32> m_announced{0};
    // Room for the quit message, built in place by Stop.
    alignas(ZKKR::ZKThreadMessage) unsigned char m_quitMessage[sizeof(ZKKR::ZKThreadMessage)];
};

class MtTaskWorkerPool {
public:
    explicit MtTaskWorkerPool(ZKKR::ZKAllocator* allocator);
    ~MtTaskWorkerPool();
    MtTaskWorkerPool(const MtTaskWorkerPool&) = delete;
    MtTaskWorkerPool& operator=(const MtTaskWorkerPool&) = delete;

    // Stops any workers, then starts the settings' count (at most 8) and returns once each has
    // finished its start-up. False when the settings ask for no workers and no calling thread, or
    // a worker could not be started.
    bool Configure(const MtTaskWorkerSettings& settings);
    // Runs the list on the used workers and, when allowed and asked, the calling thread; returns
    // after every item ran and resets the list. The calling thread, when it takes part, begins
    // and ends even for an empty list; a worker begins only once it has items to run, and a list
    // of one item runs on the calling thread alone. False when nothing ran (wanted 0, or no
    // worker and no calling thread).
    bool Execute(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted, bool callerTakesPart);
    // The same with the caller's keep time of this run in place of the settings' (0: the workers
    // are woken as the run starts), for a run whose items the caller knows to be large.
    bool Execute(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted, bool callerTakesPart,
                 zk_uint32 callerKeepsMicroseconds);
    // The same, the calling thread first doing its own work (callerFirst, run exactly once, before
    // the caller takes any item and outside the handler's begin and end) while the workers, woken
    // as the run opens, take the items; a caller that takes part then joins them. Without a worker
    // to use, the work runs first and the items after it on the calling thread. False (and
    // nothing run, the work neither) when Execute would run nothing.
    bool ExecuteBeside(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted,
                       bool callerTakesPart, MtTaskCallerWork* callerFirst);
    // Wakes up to count workers ahead of a run the caller is about to start, so they are looking
    // for it rather than asleep when it opens; each sleeps again after the pool's look time. The
    // caller wakes the first worker only (at most one system call); each woken worker wakes two
    // more, as in a run.
    void WakeAhead(zk_int32 count);
    // Runs the callback once on each of min(count, workers) workers, never on the calling thread;
    // false for a count of 0 or when a worker could not be reached.
    bool Broadcast(MtTaskWorkerThreadCallback* callback, zk_int32 count);
    // Runs the whole list on the calling thread with index 0, then resets it; needs no pool.
    static void ExecuteOnCallingThread(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler);
    // Destroys the semaphore and the workers.
    void Stop();

    zk_int32 GetRunningCount() const { return m_runningCount; }
    const MtTaskWorkerSettings& GetSettings() const { return m_settings; }
    const MtTaskWorkerThread* GetWorker(zk_int32 i) const;

    // Runs a queue on the calling thread: begin, every node (charging timing rings), end.
    static void RunQueue(MtTaskQueueOut* queue, MtTaskWorkerThreadEventHandler* handler, zk_uint32 index);

private:
    friend class MtTaskWorkerThread;

    // A worker's part of the run in flight, if any: joins it when it is open and new to the
    // worker, takes batches while they last (beginning before the first, ending after the last)
    // and leaves. False when there was nothing to join.
    bool TakePart(MtTaskWorkerThread* worker, zk_uint64* lastRun);
    // The run state word: the run's sequence number above, the closed flag and the number of
    // workers inside the run below.
    static constexpr zk_uint64 kRunClosed = 0x10000;
    // Set once the run is open to the workers: a caller that starts alone keeps a worker that
    // looks in uninvited (just started, or back from a spurious wake) out of its run.
    static constexpr zk_uint64 kRunShared = 0x20000;
    static constexpr zk_uint64 kRunActiveMask = 0xFFFF;

    // Takes the next batch of nodes: the first one (null when none is left) and the node after
    // the batch.
    MtTaskNode* ClaimBatch(MtTaskNode** end);
    MtTaskNode* ClaimNodes(zk_uint64 count, MtTaskNode** end);
    // Runs batches until none is left, the first one already claimed.
    void RunBatches(MtTaskNode* first, MtTaskNode* end, MtTaskContext* context);
    // Execute and ExecuteBeside: a run with the caller's keep time and, when given, its own work.
    bool Run(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted, bool callerTakesPart,
             zk_uint32 callerKeepsMicroseconds, MtTaskCallerWork* callerFirst);
    // The caller's start of a run, alone: runs batches until every item ran (null) or the pace
    // says the rest is worth the workers, who are then woken (the next batch, already claimed).
    MtTaskNode* RunAloneWhileWorthIt(MtTaskNode* first, MtTaskNode** end, MtTaskContext* context,
                                     zk_uint32 keepMicroseconds);
    // Wakes the workers at positions first and first + 1 when they are in the run.
    void WakePair(zk_int32 first);
    // A worker's share of a wake-ahead new to it (the last one it passed on in *lastAhead): wakes
    // the two workers after it in the wake order.
    void PassWakeAhead(MtTaskWorkerThread* worker, zk_uint32* lastAhead);
    // Leaves the run; the last to leave a closed run tells the caller.
    void LeaveRun();

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_workerAllocator;
    zk_int32 m_workerCount = 0;
    MtTaskWorkerThread* m_workers = nullptr;
    ZKKR::ZKPlainSemaphore* m_semaphore = nullptr;
    MtTaskWorkerSettings m_settings;
    zk_int32 m_runningCount = 0;

    // The run in flight: written by Execute while the run is closed and empty, read by the workers
    // once they have joined it.
    MtTaskWorkerThreadEventHandler* m_runHandler = nullptr;
    zk_int32 m_runWorkers = 0;  // workers at positions below it may join
    zk_uint32 m_runBatch = 1;
    zk_uint32 m_runCount = 0;
    zk_uint64 m_runSequence = 0;
    // The next node to claim (null when every node is taken); only moves forward within a run.
    std::atomic<MtTaskNode*> m_cursor{nullptr};
    std::atomic<zk_uint64> m_runState{kRunClosed};
    // The futex word Execute waits on for the last worker to leave a closed run.
    std::atomic<zk_uint32> m_finished{0};
    std::atomic<zk_uint32> m_callerWaiting{0};
    // The latest wake-ahead: its sequence number and how many workers it wakes.
    std::atomic<zk_uint32> m_aheadSequence{0};
    std::atomic<zk_int32> m_aheadCount{0};
};
