// The task worker pool: runs the items of a task list on up to eight worker threads, the calling
// thread optionally taking part, and returns when every item has run; it also broadcasts a
// callback to every worker for per-thread set-up and tear-down. Execute, Broadcast and Configure
// belong to one thread (the main thread); one run is in flight at a time.
#pragma once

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

// Where a running thread takes its next node.
class MtTaskQueueOut {
public:
    virtual ~MtTaskQueueOut() {}
    virtual MtTaskNode* Pop() = 0;
};

// Pops from a task list under a lock of type Lock (a spin lock for runs shared with workers, a
// dummy object for runs on the calling thread alone).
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

typedef TMtTaskLockedQueueOut<ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSpinLock>> MtTaskSharedQueueOut;
typedef TMtTaskLockedQueueOut<ZKKR::ZKDummySyncObject> MtTaskLocalQueueOut;

struct MtTaskWorkerSettings {
    static constexpr zk_int32 kMaxWorkers = 8;

    zk_int32 workerCount = 1;
    zk_uint32 stackSize = 0x8000;
    // Thread priority values per worker: 0 normal, -15 idle, -2 to 2, 15 time-critical.
    zk_int32 priorities[kMaxWorkers] = {};
    bool callerTakesPart = false;
    zk_uint32 perWorkerValue = 0x10000;
};

namespace MtTaskWorkerMessages {
constexpr zk_int32 kStart = 0;
constexpr zk_int32 kCallback = 1;
constexpr zk_int32 kQuit = 2;
}  // namespace MtTaskWorkerMessages

class TaskStartMsg : public ZKKR::ZKThreadMessage {
public:
    TaskStartMsg(MtTaskQueueOut* queue, MtTaskWorkerThreadEventHandler* handler)
        : ZKKR::ZKThreadMessage(MtTaskWorkerMessages::kStart), queue(queue), handler(handler) {}
    MtTaskQueueOut* queue;
    MtTaskWorkerThreadEventHandler* handler;
};

class TaskCallbackMsg : public ZKKR::ZKThreadMessage {
public:
    explicit TaskCallbackMsg(MtTaskWorkerThreadCallback* callback)
        : ZKKR::ZKThreadMessage(MtTaskWorkerMessages::kCallback), callback(callback) {}
    MtTaskWorkerThreadCallback* callback;
};

// One worker: a thread named "MtTaskWorkerThread" that waits for start and callback messages,
// then for the pool's semaphore, runs, and signals its own done event.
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
    bool PostStart(MtTaskQueueOut* queue, MtTaskWorkerThreadEventHandler* handler);
    bool PostCallback(MtTaskWorkerThreadCallback* callback);
    void WaitDone();

    zk_uint32 GetIndex() const { return m_index; }
    zk_uint32 GetPerWorkerValue() const { return m_perWorkerValue; }
    void SetPerWorkerValue(zk_uint32 value) { m_perWorkerValue = value; }
    ZKKR::ZKThread* GetThread() const { return m_thread; }

    void Run(ZKKR::ZKThreadMessagePort& port) override;

private:
    // Posts a made message to the thread; releases it and answers false without a thread, false
    // for no message.
    bool Post(ZKKR::ZKThreadMessage* message);

    ZKKR::ZKThread* m_thread = nullptr;
    MtTaskWorkerPool* m_pool = nullptr;
    ZKKR::ZKPlainSemaphore* m_semaphore = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSingleSignal> m_done;
    zk_uint32 m_index = 0;
    zk_uint32 m_perWorkerValue = 80 * 1024;
    zk_uint32 m_floatControl = 0;
    // Room for the quit message, built in place by Stop.
    alignas(ZKKR::ZKThreadMessage) unsigned char m_quitMessage[sizeof(ZKKR::ZKThreadMessage)];
};

class MtTaskWorkerPool {
public:
    explicit MtTaskWorkerPool(ZKKR::ZKAllocator* allocator);
    ~MtTaskWorkerPool();
    MtTaskWorkerPool(const MtTaskWorkerPool&) = delete;
    MtTaskWorkerPool& operator=(const MtTaskWorkerPool&) = delete;

    // Stops any workers, then starts the settings' count (at most 8). False when the settings ask
    // for no workers and no calling thread, or a worker could not be started.
    bool Configure(const MtTaskWorkerSettings& settings);
    // Runs the list on the used workers and, when allowed and asked, the calling thread; returns
    // after every item ran and resets the list. False when nothing ran (wanted 0, or no worker and
    // no calling thread).
    bool Execute(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted, bool callerTakesPart);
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
    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_workerAllocator;
    zk_int32 m_workerCount = 0;
    MtTaskWorkerThread* m_workers = nullptr;
    ZKKR::ZKPlainSemaphore* m_semaphore = nullptr;
    MtTaskWorkerSettings m_settings;
    zk_int32 m_runningCount = 0;
    MtTaskSharedQueueOut m_queue;
    zk_int32 m_usedCount = 0;
};
