// The threads the system starts itself, their message queues and the per-thread state of the
// class library.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThreadMessage.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKRD {
struct ThreadControl;
}

namespace ZKKR {

class ZKThread;
class ZKThreadMessagePort;

// What a thread runs. Run is given the thread's port and returns when the thread should end.
class ZKRunnable {
public:
    virtual void Run(ZKThreadMessagePort& port) = 0;
    virtual ~ZKRunnable() {}
};

// A thread's own view of its queue, handed to Run. Receive, Peek and ReceiveRange belong to the
// thread that runs the runnable; Post, Send and PostAnonymous may be used from it towards any
// thread. Each operation holds the target's queue lock for a few steps only.
class ZKThreadMessagePort {
public:
    explicit ZKThreadMessagePort(ZKThread* thread) : m_thread(thread) {}
    ZKThreadMessagePort(const ZKThreadMessagePort&) = delete;
    ZKThreadMessagePort& operator=(const ZKThreadMessagePort&) = delete;

    // Takes the oldest message. With wait set an empty queue blocks until a message arrives;
    // without it an empty queue answers null.
    ZKThreadMessage* Receive(bool wait);
    // As Receive, but the message stays queued.
    ZKThreadMessage* Peek(bool wait);
    // Never waits. Takes the oldest message whose id lies in [firstId, firstId + count) (for a
    // count of 1, whose id is firstId); null for a count of 0 or less, or when none matches.
    ZKThreadMessage* ReceiveRange(zk_int32 firstId, zk_int32 count);

    // Records this port's thread as the sender and queues the message at the target.
    void Post(ZKThread* target, ZKThreadMessage* message);
    // As Post, then waits until the target answered; the message has been released on return.
    void Send(ZKThread* target, ZKThreadMessage* message);
    // Queues the message at the target without recording a sender.
    void PostAnonymous(ZKThread* target, ZKThreadMessage* message);

private:
    ZKThreadMessage* Take(bool wait, bool remove);

    ZKThread* m_thread;
};

// One operating-system thread, created held at a start gate: nothing of the caller's runs on it
// until Resume. Wait answers whether the thread has ended; Close joins an ended or never-resumed
// thread and lets a running one go. The priority is recorded only (real-time priorities need a
// privilege the process does not have). Creation costs one thread start and a handshake that
// learns the thread's id.
class ZKWin32ThreadHandle {
public:
    typedef zk_uint32 (*EntryProc)(void* argument);

    // Stacks smaller than this are raised to it.
    static constexpr zk_uint32 kMinimumStackSize = 64 * 1024;

    ZKWin32ThreadHandle() = default;
    ~ZKWin32ThreadHandle() { Close(); }
    ZKWin32ThreadHandle(const ZKWin32ThreadHandle&) = delete;
    ZKWin32ThreadHandle& operator=(const ZKWin32ThreadHandle&) = delete;

    // Starts a thread that waits at the gate, then runs entry(argument). A stack size of 0 takes
    // the process default. False (and no thread) when the thread cannot be made.
    bool Create(zk_uint32 stackSize, EntryProc entry, void* argument, zk_uint32& threadId);
    bool IsCreated() const { return m_control != nullptr; }
    // Opens the gate; later calls do nothing.
    void Resume();
    // Time-out in microseconds, -1 for ever, else whole milliseconds (under 1000 is one poll).
    // True when the thread has ended; false on time-out or without a thread.
    bool Wait(zk_int32 timeoutMicroseconds);
    // True while a zero-time wait would time out.
    bool IsRunning();
    void SetPriority(zk_int32 priority) { m_priority = priority; }
    zk_int32 GetPriority() const { return m_priority; }
    // A thread never resumed ends without running its entry.
    void Close();

private:
    ZKKRD::ThreadControl* m_control = nullptr;
    zk_int32 m_priority = 0;
};

// A thread of the system running a ZKRunnable, with a first-in first-out message queue and the
// class library's per-thread state (the thread flag, the temporary heap, the thread-local
// objects), which the thread sets up on entry and releases on exit.
//
// Constructed held; Start lets it run. Its owner ends it through the runnable's own protocol
// (usually a quit message), then Wait(-1) and destroys it. Messages still queued when Run returns
// are answered (synchronous senders wake, the others are released). Posting is O(1) under the
// queue lock; creation starts an operating-system thread.
class ZKThread {
public:
    // Priority values of SetPriority's indices 0 to 6 (idle to time-critical).
    static constexpr zk_int32 kPriorityCount = 7;
    static const zk_int32 kPriorityTable[kPriorityCount];

    // The workgroup is accepted and not used on this platform; a stack size of 0 takes the
    // process default; a null name becomes "unnamed"; a temporary heap size of 0 takes the
    // default. The unnamed 32-bit values are not used.
    ZKThread(ZKRunnable* runnable, zk_uint32 unused, zk_uint32 stackSize, zk_int32 workgroup, const char* name,
             zk_int32 temporaryHeapSize);
    ZKThread(ZKRunnable* runnable, zk_int32 workgroup, const char* name, zk_int32 temporaryHeapSize);
    ZKThread(ZKRunnable* runnable, zk_uint32 stackSize, zk_int32 workgroup, const char* name,
             zk_int32 temporaryHeapSize);
    ZKThread(zk_uint32 unused, zk_uint32 stackSize, zk_int32 workgroup, const char* name, zk_int32 temporaryHeapSize);

    // Runs on the thread after Run: answers every queued message, then releases the thread's
    // temporary heap. The argument is not used.
    virtual void OnThreadEnd(zk_int32 unused);
    // A thread never started runs its runnable to the end first (one without a runnable just
    // ends). A started thread is not waited for: its owner calls Wait first.
    virtual ~ZKThread();

    ZKThread(const ZKThread&) = delete;
    ZKThread& operator=(const ZKThread&) = delete;

    // Lets the thread run. Resume is the same.
    void Start();
    void Resume() { Start(); }
    // Waits for the thread to end (microseconds, -1 for ever); false on time-out or failure.
    bool Wait(zk_int32 timeoutMicroseconds);

    // Records the priority of the index (0 to 6); another index panics.
    void SetPriority(zk_int32 index);
    // The recorded priority value (0, normal, until SetPriority).
    zk_int32 GetPriority() const { return m_handle.GetPriority(); }

    void PostMessage(ZKThreadMessage* message);
    // Returns once the thread has answered; the message has then been released.
    void SendMessage(ZKThreadMessage* message);

    // The operating-system thread id; 0 when creation failed.
    zk_uint32 GetThreadId() const { return m_threadId; }
    bool IsStarted() const { return __atomic_load_n(&m_started, __ATOMIC_ACQUIRE) != 0; }
    void SetRunnable(ZKRunnable* runnable) { m_runnable = runnable; }
    // Renames the object; the system sees the name the thread had when it started. Null becomes
    // "unnamed".
    void SetName(const char* name);
    const char* GetName() const;
    void LockQueue() { m_lock.Lock(kSyncInfinite); }
    void UnlockQueue() { m_lock.Unlock(); }

    // Sleeps the time rounded up to whole milliseconds; 0 or less returns at once.
    static void Sleep(zk_int32 microseconds);
    // Gives up the rest of the time slice.
    static void Yield();

    // ---- Per-thread state of the calling thread -------------------------------------------
    // Sets the class-library thread flag; the runtime calls it once, on the main thread.
    static void MarkMainThread();
    // True when the calling thread has not set the class-library thread flag (a thread of
    // another library calling in).
    static bool IsForeignThread();
    // The calling thread's temporary heap size for a heap created later (0 = the default).
    static void SetTemporaryHeapSize(zk_int32 size);
    // Releases the calling thread's temporary heap and thread-local objects (the flag included).
    static void ReleaseThreadResources();

private:
    friend class ZKThreadMessagePort;
    friend zk_uint32 ThreadEntryProc(void* argument);
    friend struct ZKThreadTestAccess;

    void Initialize(zk_uint32 stackSize, const char* name);
    void EnqueueMessage(ZKThreadMessage* message);
    void EnqueueMessageAndWait(ZKThreadMessage* message);
    void FreeName();

    ZKWin32ThreadHandle m_handle;
    zk_uint32 m_threadId;
    ZKRunnable* m_runnable;
    zk_int32 m_temporaryHeapSize;
    ZKUT::ZKLifecycleAdapter<ZKPlainLightMutex> m_lock;              // guards the queue and the name
    ZKUT::ZKLifecycleAdapter<ZKPlainConditionSignal> m_notEmpty;     // set exactly while a message is queued
    ZKThreadMessagePort m_port;
    char* m_name;
    ZKAllocator* m_nameHeap;  // the heap the name came from, which the system heap's answer may change
    ZKKRD::ThreadMessageLink m_queue;
    zk_uint8 m_started;
};

// The entry of every ZKThread: sets up the thread's class-library state, runs the runnable,
// answers what is left in the queue and releases the thread's state. Exit code 0.
zk_uint32 ThreadEntryProc(void* argument);

// The calling thread's operating-system id.
zk_uint32 GetCurrentThreadId();

// Gives the thread the name the system shows (cut to its 15-character limit).
void SetDebuggerThreadName(zk_uint32 threadId, const char* name);

}  // namespace ZKKR
