/*
 * Runs class-library threads on pthreads and gives each a queue of messages. Constructing a
 * ZKThread already creates the system thread, but ThreadMain holds it at a gate until it is
 * resumed; ThreadEntryProc then prepares the thread's TLS state, calls the runnable with the
 * thread's port and releases what the thread holds. The handle and the thread share a
 * ThreadControl guarded by its mutex. The queue is a ring guarded by m_lock, and m_notEmpty is
 * changed under that lock so that it follows the queue.
 */
#include "ClassLibrary/Core/Kernel/ZKThread.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace ZKKRD {

// What a thread and its handle share. The thread publishes its id, waits at the gate, runs the
// entry and reports its end, all under the mutex, notifying while it holds it: a waiter that
// wakes may destroy the handle at once, and Close joins before the control goes. A detached
// thread frees the control itself when it ends.
struct ThreadControl {
    std::mutex mutex;
    // Serves three waits (id known, gate open, thread ended), so each waiter tests its own flag
    // and notifications go to all waiters.
    std::condition_variable changed;
    pthread_t thread{};
    ZKKR::ZKWin32ThreadHandle::EntryProc entry = nullptr;
    void* argument = nullptr;
    zk_uint32 threadId = 0;
    bool idKnown = false;
    bool resumed = false;
    bool abandoned = false;  // the gate opened only so the thread could end
    bool ended = false;
    bool detached = false;
};

}  // namespace ZKKRD

namespace ZKKR {

namespace {

const char kUnnamed[] = "unnamed";
// The longest name the system keeps for a thread, without the terminator.
constexpr zk_size_t kSystemThreadNameLength = 15;

// The class-library thread flag: 1 on threads the class library started or marked.
volatile zk_uint32 g_threadFlagSlot = 0;

void* ThreadMain(void* argument) {
    ZKKRD::ThreadControl* control = static_cast<ZKKRD::ThreadControl*>(argument);
    {
        std::unique_lock<std::mutex> lock(control->mutex);
        control->threadId = GetCurrentThreadId();
        control->idKnown = true;
        control->changed.notify_all();
        control->changed.wait(lock, [control] { return control->resumed; });
    }
    // Read without the mutex: abandoned is written only together with the opening of the gate,
    // which the wait above has already seen.
    if (!control->abandoned) control->entry(control->argument);
    std::unique_lock<std::mutex> lock(control->mutex);
    control->ended = true;
    if (control->detached) {
        lock.unlock();
        delete control;
        return nullptr;
    }
    control->changed.notify_all();
    return nullptr;
}

// With 4096-byte pages, 5000 becomes 8192 and 8192 stays 8192.
zk_size_t RoundUpToPage(zk_size_t size) {
    const long page = sysconf(_SC_PAGESIZE);
    const zk_size_t pageSize = page > 0 ? static_cast<zk_size_t>(page) : 4096;
    return (size + pageSize - 1) / pageSize * pageSize;
}

// Inserts before the head, which in a ring is the tail, so head.next is the oldest entry. An empty
// ring is a head linked to itself and needs no special case.
void Link(ZKKRD::ThreadMessageLink& head, ZKKRD::ThreadMessageLink* link) {
    link->previous = head.previous;
    link->next = &head;
    head.previous->next = link;
    head.previous = link;
}

void Unlink(ZKKRD::ThreadMessageLink* link) {
    link->previous->next = link->next;
    link->next->previous = link->previous;
    link->next = link;
    link->previous = link;
}

bool IsEmpty(const ZKKRD::ThreadMessageLink& head) { return head.next == &head; }

}  // namespace

// ---- Handle -----------------------------------------------------------------------------------

bool ZKWin32ThreadHandle::Create(zk_uint32 stackSize, EntryProc entry, void* argument, zk_uint32& threadId) {
    // Cleared first, so every failure, including a handle that is already open, reports id 0.
    threadId = 0;
    if (m_control != nullptr) return false;
    ZKKRD::ThreadControl* control = new (std::nothrow) ZKKRD::ThreadControl();
    if (control == nullptr) return false;
    control->entry = entry;
    control->argument = argument;

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete control;
        return false;
    }
    bool created = true;
    if (stackSize != 0) {
        const zk_size_t size = RoundUpToPage(stackSize < kMinimumStackSize ? kMinimumStackSize : stackSize);
        created = pthread_attr_setstacksize(&attributes, size) == 0;
    }
    // A refused stack size skips pthread_create, so on either failure no thread has seen the
    // control and it can be deleted directly.
    created = created && pthread_create(&control->thread, &attributes, &ThreadMain, control) == 0;
    pthread_attr_destroy(&attributes);
    if (!created) {
        delete control;
        return false;
    }

    // Blocks until the new thread has published its id. The thread is still held at the gate while
    // threadId is written, so the entry finds it filled in.
    std::unique_lock<std::mutex> lock(control->mutex);
    control->changed.wait(lock, [control] { return control->idKnown; });
    threadId = control->threadId;
    m_control = control;
    return true;
}

void ZKWin32ThreadHandle::Resume() {
    if (m_control == nullptr) return;
    std::lock_guard<std::mutex> lock(m_control->mutex);
    m_control->resumed = true;
    m_control->changed.notify_all();
}

// False means no thread or a timeout. Negative milliseconds wait without limit, 0 only looks at
// the flag. True means that the entry is over, not that the system thread is gone; Close joins for
// that. An unlimited wait on a thread held at the gate lasts until something resumes it.
bool ZKWin32ThreadHandle::Wait(zk_int32 timeoutMicroseconds) {
    if (m_control == nullptr) return false;
    ZKKRD::ThreadControl* control = m_control;
    const zk_int64 milliseconds = ToWaitMilliseconds(timeoutMicroseconds);
    std::unique_lock<std::mutex> lock(control->mutex);
    const auto ended = [control] { return control->ended; };
    if (milliseconds < 0) {
        control->changed.wait(lock, ended);
        return true;
    }
    if (milliseconds == 0) return ended();
    return control->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ended);
}

// Also true for a created thread that has not been resumed, because only ended counts.
bool ZKWin32ThreadHandle::IsRunning() { return m_control != nullptr && !Wait(0); }

void ZKWin32ThreadHandle::Close() {
    ZKKRD::ThreadControl* control = m_control;
    if (control == nullptr) return;
    m_control = nullptr;
    bool join = true;
    {
        std::lock_guard<std::mutex> lock(control->mutex);
        // A thread still held at the gate is let through with abandoned set, so ThreadMain skips
        // the entry and the join below does not wait for any runnable.
        if (!control->resumed) {
            control->abandoned = true;
            control->resumed = true;
            control->changed.notify_all();
        } else if (!control->ended || pthread_equal(control->thread, pthread_self())) {
            // Still running (its owner did not wait), or closing itself: let it go.
            control->detached = !control->ended;
            join = false;
        }
    }
    if (join) {
        pthread_join(control->thread, nullptr);
        delete control;
    } else {
        const bool ownsControl = !control->detached;  // ended, closing on itself
        pthread_detach(control->thread);
        if (ownsControl) delete control;
    }
}

// ---- Thread -----------------------------------------------------------------------------------

const zk_int32 ZKThread::kPriorityTable[kPriorityCount] = {-15, -2, -1, 0, 1, 2, 15};

// The unnamed parameters are ignored: whatever they hold, the thread is created held at the gate.
ZKThread::ZKThread(ZKRunnable* runnable, zk_uint32, zk_uint32 stackSize, zk_int32, const char* name,
                   zk_int32 temporaryHeapSize)
    : m_threadId(0), m_runnable(runnable), m_temporaryHeapSize(temporaryHeapSize), m_port(this) {
    Initialize(stackSize, name);
}

ZKThread::ZKThread(ZKRunnable* runnable, zk_int32, const char* name, zk_int32 temporaryHeapSize)
    : m_threadId(0), m_runnable(runnable), m_temporaryHeapSize(temporaryHeapSize), m_port(this) {
    Initialize(0, name);
}

ZKThread::ZKThread(ZKRunnable* runnable, zk_uint32 stackSize, zk_int32, const char* name,
                   zk_int32 temporaryHeapSize)
    : m_threadId(0), m_runnable(runnable), m_temporaryHeapSize(temporaryHeapSize), m_port(this) {
    Initialize(stackSize, name);
}

ZKThread::ZKThread(zk_uint32, zk_uint32 stackSize, zk_int32, const char* name, zk_int32 temporaryHeapSize)
    : m_threadId(0), m_runnable(nullptr), m_temporaryHeapSize(temporaryHeapSize), m_port(this) {
    Initialize(stackSize, name);
}

void ZKThread::Initialize(zk_uint32 stackSize, const char* name) {
    m_name = nullptr;
    m_nameHeap = nullptr;
    m_queue.next = &m_queue;
    m_queue.previous = &m_queue;
    m_started = 0;
    // The sync objects are checked before the thread exists, so a failure leaves no thread behind.
    if (!m_lock.IsCreated()) ZK_PANIC("Sync object creation fault");
    if (!m_notEmpty.IsCreated()) ZK_PANIC("Sync object creation fault");
    // Follows the checks because SetName takes m_lock, and precedes Create so that the entry finds
    // the name in place.
    SetName(name);
    if (!m_handle.Create(stackSize, &ThreadEntryProc, this, m_threadId)) {
        FreeName();
        ZK_PANIC("Thread creation fault");
    }
}

// The owner waits for a started thread before destroying it: the entry uses the queue, the lock
// and the port until OnThreadEnd returns, and that path has no wait here.
ZKThread::~ZKThread() {
    if (!IsStarted()) {
        // A runnable that was never started is run to its end here, so the destructor can block
        // for as long as Run takes.
        if (m_runnable != nullptr) {
            m_handle.Resume();
            m_handle.Wait(kSyncInfinite);
        }
        // Without a runnable Close ends the held thread without running anything on it.
    }
    m_handle.Close();
    FreeName();
}

void ZKThread::Start() {
    // Set before the gate opens, because the destructor reads it to decide whether to run the
    // runnable itself.
    __atomic_store_n(&m_started, 1, __ATOMIC_RELEASE);
    m_handle.Resume();
}

bool ZKThread::Wait(zk_int32 timeoutMicroseconds) { return m_handle.Wait(timeoutMicroseconds); }

void ZKThread::SetPriority(zk_int32 index) {
    if (index < 0 || index >= kPriorityCount) ZK_PANIC("Invalid thread priority index %d.", index);
    m_handle.SetPriority(kPriorityTable[index]);
}

void ZKThread::PostMessage(ZKThreadMessage* message) { m_port.Post(this, message); }

void ZKThread::SendMessage(ZKThreadMessage* message) { m_port.Send(this, message); }

// The copy is made before m_lock is taken and the old name is freed after it is dropped, which
// keeps heap work out of the lock. If the allocation fails, the old name still goes and GetName
// answers the unnamed text.
void ZKThread::SetName(const char* name) {
    const char* text = name != nullptr ? name : kUnnamed;
    const zk_size_t length = std::strlen(text);
    ZKAllocator* heap = GetSystemHeapAllocator();
    char* copy = static_cast<char*>(heap->Allocate(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);

    char* old;
    ZKAllocator* oldHeap;
    {
        ScopedLock lock(m_lock);
        old = m_name;
        oldHeap = m_nameHeap;
        m_name = copy;
        m_nameHeap = copy != nullptr ? heap : nullptr;
    }
    if (old != nullptr) oldHeap->Free(old);
}

// Takes no lock. The pointer holds until the next SetName frees it, so a reader that may meet a
// rename holds m_lock, as ThreadEntryProc does.
const char* ZKThread::GetName() const { return m_name != nullptr ? m_name : kUnnamed; }

void ZKThread::FreeName() {
    if (m_name != nullptr) m_nameHeap->Free(m_name);
    m_name = nullptr;
    m_nameHeap = nullptr;
}

void ZKThread::EnqueueMessage(ZKThreadMessage* message) {
    ScopedLock lock(m_lock);
    Link(m_queue, message->GetLink());
    m_notEmpty.Set(true);
}

void ZKThread::EnqueueMessageAndWait(ZKThreadMessage* message) {
    // Created before the message is linked, because the receiver may take it as soon as it is in
    // the queue.
    if (message->m_completion.Create(false) != kSyncSuccess) ZK_PANIC("Sync object creation fault");
    {
        ScopedLock lock(m_lock);
        message->m_flags |= ZKThreadMessage::kFlagSynchronous;
        Link(m_queue, message->GetLink());
        m_notEmpty.Set(true);
    }
    // Waits with m_lock released, since the receiver needs that lock to take the message.
    message->m_completion.Lock(kSyncInfinite);
    message->m_completion.Destroy();
    message->Release();
}

// Must run on the ending thread, as ReleaseTemporaryHeap acts on the caller's heap. Leftover
// messages are replied to because a sender in EnqueueMessageAndWait is still waiting on its own.
// The lock is not held during a reply, and messages posted meanwhile are drained by the next
// round.
void ZKThread::OnThreadEnd(zk_int32) {
    for (;;) {
        ZKThreadMessage* message;
        {
            ScopedLock lock(m_lock);
            if (IsEmpty(m_queue)) {
                m_notEmpty.Set(false);
                break;
            }
            ZKKRD::ThreadMessageLink* oldest = m_queue.next;
            Unlink(oldest);
            message = ZKThreadMessage::FromLink(oldest);
        }
        ReplyThreadMessage(message);
    }
    ReleaseTemporaryHeap();
}

// Through the process clock, so a manual clock in tests and headless runs sees the sleep.
void ZKThread::Sleep(zk_int32 microseconds) { SleepMicroseconds(microseconds); }

void ZKThread::Yield() { sched_yield(); }

void ZKThread::MarkMainThread() { TLS::Get<zk_uint8>(g_threadFlagSlot) = 1; }

bool ZKThread::IsForeignThread() {
    // Find creates nothing: asking must not give a foreign thread class-library state.
    const zk_uint8* flag = static_cast<const zk_uint8*>(TLS::Find(g_threadFlagSlot));
    return flag == nullptr || *flag == 0;
}

// The qualified name picks the namespace function; unqualified, the method would call itself.
void ZKThread::SetTemporaryHeapSize(zk_int32 size) { ::ZKKR::SetTemporaryHeapSize(size); }

void ZKThread::ReleaseThreadResources() {
    // The heap goes first: its pointer lives in a TLS object, and once those are released
    // ReleaseTemporaryHeap would find no slot and the heap would stay allocated.
    ReleaseTemporaryHeap();
    TLS::ReleaseThreadObjects();
}

// ---- Port -------------------------------------------------------------------------------------

ZKThreadMessage* ZKThreadMessagePort::Take(bool wait, bool remove) {
    ZKThread& thread = *m_thread;
    thread.m_lock.Lock(kSyncInfinite);
    while (IsEmpty(thread.m_queue)) {
        if (!wait) {
            thread.m_lock.Unlock();
            return nullptr;
        }
        // Never wait holding the lock. Only this thread takes messages, so once the signal is
        // set a message is there for it.
        thread.m_lock.Unlock();
        thread.m_notEmpty.Lock(kSyncInfinite);
        thread.m_lock.Lock(kSyncInfinite);
    }
    ZKKRD::ThreadMessageLink* oldest = thread.m_queue.next;
    if (remove) {
        Unlink(oldest);
        // Cleared under the lock, so it cannot wipe out the signal of a message posted at the same
        // moment. A peek leaves the signal set because its message stays queued.
        if (IsEmpty(thread.m_queue)) thread.m_notEmpty.Set(false);
    }
    thread.m_lock.Unlock();
    return ZKThreadMessage::FromLink(oldest);
}

ZKThreadMessage* ZKThreadMessagePort::Receive(bool wait) { return Take(wait, true); }

ZKThreadMessage* ZKThreadMessagePort::Peek(bool wait) { return Take(wait, false); }

ZKThreadMessage* ZKThreadMessagePort::ReceiveRange(zk_int32 firstId, zk_int32 count) {
    if (count <= 0) return nullptr;
    // Computed in 64 bits: a range that reaches past the largest id must not wrap.
    const zk_int64 end = static_cast<zk_int64>(firstId) + count;
    ZKThread& thread = *m_thread;
    ScopedLock lock(thread.m_lock);
    for (ZKKRD::ThreadMessageLink* link = thread.m_queue.next; link != &thread.m_queue; link = link->next) {
        const zk_int32 id = ZKThreadMessage::FromLink(link)->GetMessageId();
        // The range is half-open: firstId 100 with count 3 matches 100 to 102. With firstId
        // 2147483647 and count 10 the end is 2147483657, beyond 32 bits.
        if (id >= firstId && id < end) {
            // The loop must not continue after this: Unlink points the link at itself, so
            // following next would never reach the head.
            Unlink(link);
            if (IsEmpty(thread.m_queue)) thread.m_notEmpty.Set(false);
            return ZKThreadMessage::FromLink(link);
        }
    }
    return nullptr;
}

void ZKThreadMessagePort::Post(ZKThread* target, ZKThreadMessage* message) {
    // Set before queueing, because the receiver may read the message as soon as it is linked.
    message->SetSender(m_thread);
    target->EnqueueMessage(message);
}

void ZKThreadMessagePort::Send(ZKThread* target, ZKThreadMessage* message) {
    message->SetSender(m_thread);
    target->EnqueueMessageAndWait(message);
}

void ZKThreadMessagePort::PostAnonymous(ZKThread* target, ZKThreadMessage* message) {
    target->EnqueueMessage(message);
}

// ---- Entry and thread identity ----------------------------------------------------------------

zk_uint32 ThreadEntryProc(void* argument) {
    if (argument == nullptr) ZK_PANIC("Thread Execution failure");
    ZKThread* thread = static_cast<ZKThread*>(argument);
    TLS::Get<zk_uint8>(g_threadFlagSlot) = 1;
    // Must come before the thread's first use of its temporary heap, whose size is fixed at
    // creation.
    SetTemporaryHeapSize(thread->m_temporaryHeapSize);
    {
        ScopedLock lock(thread->m_lock);  // the name may be replaced meanwhile
        SetDebuggerThreadName(GetCurrentThreadId(), thread->GetName());
    }
    if (thread->m_runnable == nullptr) ZK_PANIC("Runtime error. Thread has no runnable target on execution.");
    thread->m_runnable->Run(thread->m_port);
    // Comes before the TLS release, since it still needs the slot that holds the temporary heap.
    thread->OnThreadEnd(0);
    TLS::ReleaseThreadObjects();
    return 0;
}

zk_uint32 GetCurrentThreadId() {
    // Asked on every device call and lock check: the system call is made once per thread.
    static thread_local const zk_uint32 id = static_cast<zk_uint32>(gettid());
    return id;
}

void SetDebuggerThreadName(zk_uint32 threadId, const char* name) {
    if (name == nullptr) return;
    char shortName[kSystemThreadNameLength + 1];
    // Longer names are cut, as pthread_setname_np refuses them: ResourceLoaderThread becomes
    // ResourceLoaderT. A cut copy gets no terminator from strncpy, hence the next line.
    std::strncpy(shortName, name, kSystemThreadNameLength);
    shortName[kSystemThreadNameLength] = '\0';
    if (threadId == GetCurrentThreadId()) {
        pthread_setname_np(pthread_self(), shortName);
        return;
    }
    // Another thread of the process: the system keeps its name in its task entry.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", threadId);
    // Naming is best effort: when the task entry cannot be opened, the thread keeps the name it
    // has.
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return;
    const ssize_t written = write(file, shortName, std::strlen(shortName));
    (void)written;
    close(file);
}

}  // namespace ZKKR
