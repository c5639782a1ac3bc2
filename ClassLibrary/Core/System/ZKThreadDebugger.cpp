/*
 * Keeps a shadow record of threads, sync objects and thread messages, and reports misuse such as
 * relocking, unlocking what is not held, deadlock or leaving a lock behind. The code that really
 * locks, sends or ends threads calls in before and after each operation; the Check calls look for
 * errors and the On calls update the records. Holds, waits and owned messages are linked into
 * rings, so they can be found both from the thread and from the object. One recursive lock,
 * m_lock, guards the records, and CheckUnlock keeps it taken until OnUnlocked. The last part holds
 * the single installed debugger of the process.
 */
#include "ClassLibrary/Core/System/ZKThreadDebugger.h"

#include <cstdarg>
#include <cstring>
#include <ostream>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"

// One per known thread id, owned by m_threads. Threads that were never announced get a record on
// their first recorded lock or when they are named.
struct ZKThreadDebugger::ThreadRecord {
    zk_uint32 threadId;
    // Holds up to 31 characters and the terminator; an empty name appears as "No name" in reports.
    char name[32];
    zk_uint32 value1;
    zk_uint32 value2;
    // The message received last and not yet detached. It is a borrowed pointer to a record that
    // also sits in the messages ring, so it must be cleared before that record is freed.
    MessageRecord* currentMessage;
    // Null unless the thread is inside a lock call without timeout; a thread has at most one wait.
    WaitRecord* wait;
    // Head of the thread's holds over all sync objects, exclusive and shared mixed, linked through
    // threadLink in the order they were taken.
    Ring holds;
    Ring messages;
};

struct ZKThreadDebugger::SyncObjectRecord {
    Ring exclusiveHolds;
    Ring sharedHolds;
    Ring waits;
    // Decides which rules apply. Kinds 0 and 1 record exclusive holds, and only 0 reports a second
    // lock by the same thread. Kind 2 counts exclusive locks without recording a holder, and
    // OnLockBegin ignores kind 3.
    zk_int32 kind;
    const void* object;
    zk_uint32 value1;
    zk_uint32 value2;
    zk_uint32 creatorThreadId;
    // The pointer is stored and not the text, so callers must pass a string that outlives the
    // record, as __FILE__ does.
    const char* file;
    zk_int32 line;
    zk_int32 lockCount;
    zk_int32 sharedCount;
};

// One successful lock. It sits in two rings at once: the thread's holds, and either the exclusive
// or the shared ring of the object. The link that is not used stays linked to itself.
struct ZKThreadDebugger::HolderRecord {
    Ring exclusiveLink;
    Ring sharedLink;
    Ring threadLink;
    zk_int32 mode;  // 0 exclusive, 1 shared
    SyncObjectRecord* sync;
    ThreadRecord* thread;
    const char* file;
    zk_int32 line;
};

// One blocked lock call, reachable from the object through syncLink and from the thread through
// its wait pointer; both have to be undone together, which is the job of RemoveWait.
struct ZKThreadDebugger::WaitRecord {
    Ring syncLink;
    SyncObjectRecord* sync;
    ThreadRecord* thread;
    const char* file;
    zk_int32 line;
};

struct ZKThreadDebugger::MessageRecord {
    Ring ownerLink;
    const void* message;
    // Stays 0 between creation and the first send, because records start zero-filled.
    zk_int32 state;  // 1 sent, 2 received
    zk_uint32 creatorThreadId;
    const char* file;
    zk_int32 line;
    // Must agree with the ring in which ownerLink sits: with -1 the link is on its own, otherwise
    // it is in that thread's messages.
    zk_int32 ownerThreadId;  // -1 when none
};

namespace ZKThreadDebuggerDetail {

typedef ZKThreadDebugger::Ring Ring;

constexpr zk_uint32 kReportBufferSize = 1024;
constexpr zk_int32 kNoOwner = -1;

// A ring is circular, and an empty one points at itself, so linking and unlinking need no null
// tests. Heads get a null owner; links get their record as owner, which is how a record is found
// again from its link. A ring that was merely zero-filled would not count as empty, so this has to
// run first.
void RingInit(Ring& ring, void* owner) {
    ring.prev = &ring;
    ring.next = &ring;
    ring.owner = owner;
}
bool RingEmpty(const Ring& ring) { return ring.next == &ring; }
// Appends before the head, keeping the oldest entry first. The link must not be in another ring at
// that moment, or the neighbours there would keep pointing at it.
void RingPushBack(Ring& head, Ring& link) {
    link.prev = head.prev;
    link.next = &head;
    head.prev->next = &link;
    head.prev = &link;
}
// Leaves the link pointing at itself, so unlinking it a second time changes nothing; FreeHold
// depends on this.
void RingUnlink(Ring& link) {
    link.prev->next = link.next;
    link.next->prev = link.prev;
    link.prev = &link;
    link.next = &link;
}
// T must be the type whose address was given to RingInit for the links of this ring, since the
// owner pointer carries no type.
template <class T>
T* RingFirst(const Ring& head) {
    return RingEmpty(head) ? nullptr : static_cast<T*>(head.next->owner);
}
// Walks the whole ring, so the cost grows with its length; the head itself is not counted.
zk_int32 RingCount(const Ring& head) {
    zk_int32 count = 0;
    for (const Ring* link = head.next; link != &head; link = link->next) ++count;
    return count;
}

// Accepts null for an unknown thread. The result may point into the record, so use it before the
// thread is freed.
const char* NameOf(const ZKThreadDebugger::ThreadRecord* thread) {
    return thread != nullptr && thread->name[0] != 0 ? thread->name : "No name";
}

const char* FileText(const char* file) { return file != nullptr ? file : "<Unknown>"; }

// Gives zeroed memory without running a constructor, so the record types must stay plain data, and
// their rings still need RingInit. On a failed allocation it returns null and the callers give up
// tracking that item.
template <class T>
T* NewRecord(ZKKR::ZKAllocator* allocator) {
    void* block = allocator->Allocate(sizeof(T));
    if (block == nullptr) return nullptr;
    std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

zk_uint32 CallingThread() { return ZKKR::GetCurrentThreadId(); }

}  // namespace ZKThreadDebuggerDetail

// ---- Construction ------------------------------------------------------------------------------

ZKThreadDebugger::ZKThreadDebugger(ZKKR::ZKAllocator* allocator, ReportCallback callback, void* userData)
    : m_callback(callback),
      m_userData(userData),
      m_reporting(0),
      m_allocator(allocator),
      m_threads(allocator),
      m_messages(allocator),
      m_syncs(allocator) {
    // The thread that constructs the debugger is registered under this name, whichever thread it
    // is.
    SetThreadName(ZKThreadDebuggerDetail::CallingThread(), "Main Thread");
}

// Takes no lock, so no other thread may still be calling in. FreeSync and FreeThread erase their
// own map entry, which is why the loops start again from begin() each time.
ZKThreadDebugger::~ZKThreadDebugger() {
    // Holds and waits are freed with their sync objects; messages with their threads or alone.
    while (!m_syncs.empty()) FreeSync(m_syncs.begin()->second);
    while (!m_threads.empty()) FreeThread(m_threads.begin()->second);
    // What remains are messages without an owner. They are freed while iterating and the map is
    // emptied afterwards, since erasing inside the loop would invalidate the iterator.
    for (auto& entry : m_messages) m_allocator->Free(entry.second);
    m_messages.clear();
}

// ---- Reporting ---------------------------------------------------------------------------------

void ZKThreadDebugger::Report(const char* format, ...) {
    using namespace ZKThreadDebuggerDetail;
    // Fallback for when the allocator has no memory; it has the same size as the heap buffer, so
    // the formatting below need not know which one it got.
    char stackBuffer[kReportBufferSize];
    char* heapBuffer = static_cast<char*>(m_allocator->Allocate(kReportBufferSize));
    char* buffer = heapBuffer != nullptr ? heapBuffer : stackBuffer;
    va_list args;
    va_start(args, format);
    ZKTX::FormatStringNarrowV(buffer, kReportBufferSize, format, args);
    va_end(args);
    // The callback runs with m_lock held. If it calls back into the debugger and causes another
    // report, the flag drops that inner one instead of recursing without end.
    if (m_callback != nullptr && m_reporting == 0) {
        m_reporting = 1;
        m_callback(m_userData, buffer);
        m_reporting = 0;
    }
    // The text dies here, so a callback that wants to keep it has to copy it.
    if (heapBuffer != nullptr) m_allocator->Free(heapBuffer);
}

// The common shape "<text>\nThread   : %d <%s>\nSync-Obj : %p\n".
void ZKThreadDebugger::ReportThread(const char* format, const ThreadRecord* thread, zk_uint32 threadId,
                                    const void* object) {
    // The arguments go out in a fixed order, so a format passed in must use %d, %s and %p in
    // exactly that order. The id is passed separately because thread may be null.
    Report(format, threadId, ZKThreadDebuggerDetail::NameOf(thread), object);
}

// ---- Look-ups ----------------------------------------------------------------------------------

ZKThreadDebugger::ThreadRecord* ZKThreadDebugger::FindThread(zk_uint32 threadId) {
    // Like the other look-ups it takes no lock itself; callers already hold m_lock.
    auto found = m_threads.find(threadId);
    return found != m_threads.end() ? found->second : nullptr;
}

// Returns null only when a new record cannot be allocated. A record made here has both values at 0
// and an empty name.
ZKThreadDebugger::ThreadRecord* ZKThreadDebugger::GetOrCreateThread(zk_uint32 threadId) {
    using namespace ZKThreadDebuggerDetail;
    if (ThreadRecord* thread = FindThread(threadId)) return thread;
    ThreadRecord* thread = NewRecord<ThreadRecord>(m_allocator);
    if (thread == nullptr) return nullptr;
    thread->threadId = threadId;
    RingInit(thread->holds, nullptr);
    RingInit(thread->messages, nullptr);
    m_threads[threadId] = thread;
    return thread;
}

ZKThreadDebugger::SyncObjectRecord* ZKThreadDebugger::FindSync(const void* object) {
    auto found = m_syncs.find(object);
    return found != m_syncs.end() ? found->second : nullptr;
}

ZKThreadDebugger::MessageRecord* ZKThreadDebugger::FindMessage(const void* message) {
    auto found = m_messages.find(message);
    return found != m_messages.end() ? found->second : nullptr;
}

// ---- Threads -----------------------------------------------------------------------------------

void ZKThreadDebugger::SetThreadName(zk_uint32 threadId, const char* name) {
    // Creates the record when the id is new. A later OnThreadCreated for that id then reports a
    // conflict, so announce a thread before naming it.
    ZKKR::ScopedLock lock(m_lock);
    ThreadRecord* thread = GetOrCreateThread(threadId);
    if (thread == nullptr) return;
    const char* text = name != nullptr ? name : "";
    // Copies at most 31 bytes: of a name with 40 characters the first 31 remain. The next line
    // supplies the terminator, which strncpy omits for a name that fills the space.
    std::strncpy(thread->name, text, sizeof(thread->name) - 1);
    thread->name[sizeof(thread->name) - 1] = 0;
}

void ZKThreadDebugger::OnThreadCreated(zk_uint32 threadId, zk_uint32 value1, zk_uint32 value2) {
    ZKKR::ScopedLock lock(m_lock);
    // On a conflict the existing record keeps its name, values, holds and messages.
    if (ThreadRecord* known = FindThread(threadId)) {
        Report("Detected thread ID confliction\nThread ID : %d <%s>\n", threadId, ZKThreadDebuggerDetail::NameOf(known));
        return;
    }
    ThreadRecord* thread = GetOrCreateThread(threadId);
    if (thread == nullptr) return;
    thread->value1 = value1;
    thread->value2 = value2;
}

// Reports what the thread leaves behind, with at most one report each for locks, waits and
// messages, and then removes its record.
void ZKThreadDebugger::OnThreadTerminated(zk_uint32 threadId) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    ThreadRecord* thread = FindThread(threadId);
    if (thread == nullptr) {
        Report("Tried todestroy nonexistent thread\nThread : %d\n", threadId);
        return;
    }
    for (Ring* link = thread->holds.next; link != &thread->holds; link = link->next) {
        const HolderRecord* hold = static_cast<HolderRecord*>(link->owner);
        // Shared holds are recorded for other kinds too, so the kind has to be tested here. One
        // report is enough: a thread that leaves three locks behind is named once, with the
        // oldest.
        if (hold->sync->kind == 0 || hold->sync->kind == 1) {
            Report("Thread terminated leaving lock\nThread      : %d <%s>\nSync Object : %p\n", threadId,
                   NameOf(thread), hold->sync->object);
            break;
        }
    }
    if (thread->wait != nullptr) {
        Report("Thread terminated during sync\nThread      : %d <%s>\nSync Object : %p\n", threadId, NameOf(thread),
               thread->wait->sync->object);
    }
    if (const MessageRecord* message = RingFirst<MessageRecord>(thread->messages)) {
        Report("Thread terminated holding message yet\nThread   : %d\nMessage  : %p\nMessage created : %s\n"
               "           line : %d\n",
               threadId, message->message, FileText(message->file), message->line);
    }
    // Has to come last, because the reports above read the name, hold, wait and message records
    // that this call frees.
    FreeThread(thread);
}

// Frees the thread's holds, wait and owned messages, then the thread itself.
void ZKThreadDebugger::FreeThread(ThreadRecord* thread) {
    using namespace ZKThreadDebuggerDetail;
    while (!RingEmpty(thread->holds)) FreeHold(static_cast<HolderRecord*>(thread->holds.next->owner));
    // Takes the wait out of the object's ring too; otherwise the object would keep a link to freed
    // memory.
    RemoveWait(thread);
    while (!RingEmpty(thread->messages)) {
        MessageRecord* message = static_cast<MessageRecord*>(thread->messages.next->owner);
        // The map entry goes first, as its key is read from the record that FreeMessage then
        // frees.
        m_messages.erase(message->message);
        FreeMessage(message);
    }
    m_threads.erase(thread->threadId);
    m_allocator->Free(thread);
}

// The lock ends with the call, but the pointer leads into the record, so it is valid only until
// that thread is removed. An unknown id gives null, and a thread without a name gives an empty
// text.
const char* ZKThreadDebugger::GetThreadName(zk_uint32 threadId) {
    ZKKR::ScopedLock lock(m_lock);
    ThreadRecord* thread = FindThread(threadId);
    return thread != nullptr ? thread->name : nullptr;
}

void ZKThreadDebugger::DumpThreads(std::ostream& stream, zk_int32 detail) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    for (const auto& entry : m_threads) {
        const ThreadRecord* thread = entry.second;
        stream << "Thread " << thread->threadId << " : <" << NameOf(thread) << ">" << std::endl;
        // The value 1 adds the ring counts; any other value prints just the line with id and name.
        if (detail == 1) {
            stream << "\tLocking objects : " << RingCount(thread->holds) << std::endl;
            stream << "\tOwning messages : " << RingCount(thread->messages) << std::endl;
            stream << std::endl;
        }
    }
}

// Covers exclusive locks only; shared ones are kept in sharedCount. An unknown object gives 0.
zk_int32 ZKThreadDebugger::GetLockCount(const void* object) {
    ZKKR::ScopedLock lock(m_lock);
    const SyncObjectRecord* sync = FindSync(object);
    return sync != nullptr ? sync->lockCount : 0;
}

// Counts lock operations and not distinct objects: a kind 1 object locked twice by the thread adds
// 2, and shared holds count as well.
zk_int32 ZKThreadDebugger::GetHoldCount(zk_uint32 threadId) {
    ZKKR::ScopedLock lock(m_lock);
    const ThreadRecord* thread = FindThread(threadId);
    return thread != nullptr ? ZKThreadDebuggerDetail::RingCount(thread->holds) : 0;
}

// ---- Sync objects ------------------------------------------------------------------------------

void ZKThreadDebugger::OnSyncObjectCreated(zk_int32 kind, const void* object, zk_uint32 value1, zk_uint32 value2,
                                           const char* file, zk_int32 line) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    const zk_uint32 caller = CallingThread();
    if (const SyncObjectRecord* known = FindSync(object)) {
        // Registering a known object again from its creator is silently accepted, and the first
        // file and line stay. Only a different thread leads to a report.
        if (known->creatorThreadId != caller) {
            Report("Tried tore-create sync object by secondary thread\nPrimary thread   : %d\nSecondary thread : %d\n"
                   "Object : %p\nFile   : %s\nLine   : %d\n",
                   known->creatorThreadId, caller, object, FileText(file), line);
        }
        return;
    }
    SyncObjectRecord* sync = NewRecord<SyncObjectRecord>(m_allocator);
    if (sync == nullptr) return;
    RingInit(sync->exclusiveHolds, nullptr);
    RingInit(sync->sharedHolds, nullptr);
    RingInit(sync->waits, nullptr);
    sync->kind = kind;
    sync->object = object;
    sync->value1 = value1;
    sync->value2 = value2;
    sync->creatorThreadId = caller;
    sync->file = file;
    sync->line = line;
    m_syncs[object] = sync;
}

// Shared by CheckLock, CheckTryLock and OnLockBegin, and expects m_lock to be held. It only
// reports and never changes a record.
void ZKThreadDebugger::CheckLockLocked(const void* object) {
    using namespace ZKThreadDebuggerDetail;
    const zk_uint32 caller = CallingThread();
    ThreadRecord* thread = FindThread(caller);
    SyncObjectRecord* sync = FindSync(object);
    if (sync == nullptr) {
        ReportThread("Tried tolock nonexistent sync object\nThread   : %d <%s>\nSync-Obj : %p\n", thread, caller,
                     object);
        return;
    }
    // Other kinds may be locked again by their holder, and a thread without a record cannot hold
    // anything.
    if (sync->kind != 0 || thread == nullptr) return;
    for (Ring* link = sync->exclusiveHolds.next; link != &sync->exclusiveHolds; link = link->next) {
        if (static_cast<HolderRecord*>(link->owner)->thread == thread) {
            ReportThread("Tried tolock same sync-obj multiply\nThread   : %d <%s>\nSync-Obj : %p\n", thread, caller,
                         object);
            return;
        }
    }
}

void ZKThreadDebugger::CheckLock(const void* object) {
    ZKKR::ScopedLock lock(m_lock);
    CheckLockLocked(object);
}

void ZKThreadDebugger::CheckTryLock(const void* object) {
    ZKKR::ScopedLock lock(m_lock);
    CheckLockLocked(object);
}

// Call it before the real lock blocks, so that the wait is already visible when another thread
// closes the circle.
void ZKThreadDebugger::OnLockBegin(const void* object, zk_int32 timeout, const char* file, zk_int32 line) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    SyncObjectRecord* sync = FindSync(object);
    if (sync != nullptr && sync->kind == 3) return;
    CheckLockLocked(object);
    // A wait with a timeout ends by itself and cannot hang for ever, so only -1 is recorded and
    // searched for a deadlock.
    if (timeout != -1 || sync == nullptr) return;
    ThreadRecord* thread = GetOrCreateThread(CallingThread());
    if (thread == nullptr) return;
    // Drops a wait left by an earlier call that was not ended; overwriting the pointer would leak
    // it and leave it in its object's ring.
    RemoveWait(thread);
    WaitRecord* wait = NewRecord<WaitRecord>(m_allocator);
    if (wait == nullptr) return;
    RingInit(wait->syncLink, wait);
    wait->sync = sync;
    wait->thread = thread;
    wait->file = file;
    wait->line = line;
    RingPushBack(sync->waits, wait->syncLink);
    thread->wait = wait;
    DetectDeadlock(thread, sync);
}

// Accepts null and threads that are not waiting, so callers need no test of their own.
void ZKThreadDebugger::RemoveWait(ThreadRecord* thread) {
    if (thread == nullptr || thread->wait == nullptr) return;
    ZKThreadDebuggerDetail::RingUnlink(thread->wait->syncLink);
    m_allocator->Free(thread->wait);
    thread->wait = nullptr;
}

// Adds one hold per successful lock for the calling thread, so a recursive lock taken three times
// has three records and needs three unlocks.
void ZKThreadDebugger::AddHold(SyncObjectRecord* sync, zk_int32 mode, const char* file, zk_int32 line) {
    using namespace ZKThreadDebuggerDetail;
    ThreadRecord* thread = GetOrCreateThread(CallingThread());
    if (thread == nullptr) return;
    HolderRecord* hold = NewRecord<HolderRecord>(m_allocator);
    if (hold == nullptr) return;
    RingInit(hold->exclusiveLink, hold);
    RingInit(hold->sharedLink, hold);
    RingInit(hold->threadLink, hold);
    hold->mode = mode;
    hold->sync = sync;
    hold->thread = thread;
    hold->file = file;
    hold->line = line;
    // The mode selects the ring and the matching link together; mixing them would put a link into
    // a ring whose readers expect the other mode.
    RingPushBack(mode == 0 ? sync->exclusiveHolds : sync->sharedHolds, mode == 0 ? hold->exclusiveLink : hold->sharedLink);
    RingPushBack(thread->holds, hold->threadLink);
}

void ZKThreadDebugger::OnLockEnd(const void* object, zk_int32, bool success, const char* file, zk_int32 line) {
    ZKKR::ScopedLock lock(m_lock);
    // The wait ends whether or not the lock was obtained, so this comes before the success test.
    // The call below takes m_lock again on the same thread, which requires the lock to be
    // recursive.
    RemoveWait(FindThread(ZKThreadDebuggerDetail::CallingThread()));
    OnTryLockEnd(object, success, file, line);
}

void ZKThreadDebugger::OnTryLockEnd(const void* object, bool success, const char* file, zk_int32 line) {
    ZKKR::ScopedLock lock(m_lock);
    SyncObjectRecord* sync = FindSync(object);
    if (!success || sync == nullptr) return;
    // Kind 2 is counted on the next line but gets no hold, so it has no known owner and takes no
    // part in the deadlock search.
    if (sync->kind == 0 || sync->kind == 1) AddHold(sync, 0, file, line);
    if (sync->kind == 0 || sync->kind == 1 || sync->kind == 2) ++sync->lockCount;
}

void ZKThreadDebugger::OnLockSharedEnd(const void* object, zk_int32, bool success, const char* file, zk_int32 line) {
    ZKKR::ScopedLock lock(m_lock);
    RemoveWait(FindThread(ZKThreadDebuggerDetail::CallingThread()));
    OnTryLockSharedEnd(object, success, file, line);
}

void ZKThreadDebugger::OnTryLockSharedEnd(const void* object, bool success, const char* file, zk_int32 line) {
    ZKKR::ScopedLock lock(m_lock);
    SyncObjectRecord* sync = FindSync(object);
    if (!success || sync == nullptr) return;
    // Mode 1 keeps this hold in the shared ring, which the deadlock search does not follow.
    AddHold(sync, 1, file, line);
    ++sync->sharedCount;
}

// Passes if the calling thread has a hold of either mode on the object. Kinds other than 0 and 1
// are checked for existence only.
void ZKThreadDebugger::CheckUnlockLocked(const void* object) {
    const zk_uint32 caller = ZKThreadDebuggerDetail::CallingThread();
    ThreadRecord* thread = FindThread(caller);
    const SyncObjectRecord* sync = FindSync(object);
    if (sync == nullptr) {
        ReportThread("Tried tounlock nonexistent sync object\nThread   : %d <%s>\nSync-Obj : %p\n", thread, caller,
                     object);
        return;
    }
    if (sync->kind != 0 && sync->kind != 1) return;
    if (thread != nullptr) {
        for (const Ring* link = thread->holds.next; link != &thread->holds; link = link->next)
            if (static_cast<HolderRecord*>(link->owner)->sync == sync) return;
    }
    // Reached both by a thread without a matching hold and by one that has no record at all.
    ReportThread("Tried tounlock sync-obj isn't locked\nThread   : %d <%s>\nSync-Obj : %p\n", thread, caller, object);
}

void ZKThreadDebugger::CheckUnlock(const void* object) {
    // Keeping the lock across the real unlock stops another thread from recording its new hold
    // before the old one is removed, which would show two exclusive holders. Each call therefore
    // needs its OnUnlocked on the same thread, or the debugger stays blocked for the others.
    m_lock.Lock(ZKKR::kSyncInfinite);  // released by OnUnlocked
    CheckUnlockLocked(object);
}

void ZKThreadDebugger::CheckUnlockShared(const void* object) {
    m_lock.Lock(ZKKR::kSyncInfinite);  // released by OnUnlockedShared
    CheckUnlockLocked(object);
}

// Removes the oldest hold of that mode and no more, so unlocking a recursive lock once leaves its
// other holds in place. Finding none is silent, since CheckUnlock has already reported it.
void ZKThreadDebugger::RemoveFirstHold(SyncObjectRecord* sync, zk_int32 mode) {
    const ThreadRecord* thread = FindThread(ZKThreadDebuggerDetail::CallingThread());
    if (thread == nullptr) return;
    for (Ring* link = thread->holds.next; link != &thread->holds; link = link->next) {
        HolderRecord* hold = static_cast<HolderRecord*>(link->owner);
        if (hold->sync == sync && hold->mode == mode) {
            FreeHold(hold);
            return;
        }
    }
}

void ZKThreadDebugger::FreeHold(HolderRecord* hold) {
    using namespace ZKThreadDebuggerDetail;
    // All three links are unlinked without looking at the mode; the unused one points at itself,
    // so nothing happens to it.
    RingUnlink(hold->exclusiveLink);
    RingUnlink(hold->sharedLink);
    RingUnlink(hold->threadLink);
    m_allocator->Free(hold);
}

void ZKThreadDebugger::OnUnlocked(const void* object) {
    if (SyncObjectRecord* sync = FindSync(object)) {
        if (sync->kind == 0 || sync->kind == 1) RemoveFirstHold(sync, 0);
        --sync->lockCount;
    }
    // Balances the Lock of CheckUnlock and must be reached even when the object is unknown.
    m_lock.Unlock();
}

void ZKThreadDebugger::OnUnlockedShared(const void* object) {
    if (SyncObjectRecord* sync = FindSync(object)) {
        if (sync->kind == 0 || sync->kind == 1) RemoveFirstHold(sync, 1);
        --sync->sharedCount;
    }
    m_lock.Unlock();
}

// Checks existence alone: a semaphore may be released by a thread that never took it, so there is
// no holder to compare.
void ZKThreadDebugger::CheckRelease(const void* object) {
    ZKKR::ScopedLock lock(m_lock);
    if (FindSync(object) != nullptr) return;
    const zk_uint32 caller = ZKThreadDebuggerDetail::CallingThread();
    ReportThread("Tried torelease nonexistent semaphore\nThread   : %d <%s>\nSync-Obj : %p\n", FindThread(caller), caller,
                 object);
}

void ZKThreadDebugger::OnReleased(const void* object, zk_int32 count) {
    ZKKR::ScopedLock lock(m_lock);
    // Several units can be returned at once: a count of 3 with 2 released becomes 1.
    if (SyncObjectRecord* sync = FindSync(object)) sync->lockCount -= count;
}

void ZKThreadDebugger::CheckManipulate(const void* object) {
    ZKKR::ScopedLock lock(m_lock);
    if (FindSync(object) != nullptr) return;
    const zk_uint32 caller = ZKThreadDebuggerDetail::CallingThread();
    ReportThread("Tried tomanupulate nonexistent sync obj\nThread   : %d <%s>\nSync-Obj : %p\n", FindThread(caller),
                 caller, object);
}

void ZKThreadDebugger::OnSyncObjectDestroyed(const void* object, const char* file, zk_int32 line) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    SyncObjectRecord* sync = FindSync(object);
    if (sync == nullptr) return;
    if (sync->kind == 0 || sync->kind == 1) {
        const char* lockedFile = nullptr;
        zk_int32 lockedLine = 0;
        bool busy = true;
        // Looks for whoever uses the object in the order exclusive holder, shared holder, waiter,
        // and names the place where the oldest of the first group found took or requested it.
        if (const HolderRecord* hold = RingFirst<HolderRecord>(sync->exclusiveHolds)) {
            lockedFile = hold->file;
            lockedLine = hold->line;
        } else if (const HolderRecord* shared = RingFirst<HolderRecord>(sync->sharedHolds)) {
            lockedFile = shared->file;
            lockedLine = shared->line;
        } else if (const WaitRecord* wait = RingFirst<WaitRecord>(sync->waits)) {
            lockedFile = wait->file;
            lockedLine = wait->line;
        } else {
            busy = false;
        }
        if (busy) {
            Report("Tried todestroy sync obj locked yet\nObject      : %p\nFile        : %s\nLine        : %d\n"
                   "Locked File : %s\nLocked Line : %d\n",
                   object, FileText(file), line, FileText(lockedFile), lockedLine);
        }
    }
    // The record goes even after a report, so a new object at the same address can be registered.
    FreeSync(sync);
}

// Removes every hold of the object from its thread, takes the wait from every waiting thread and
// frees the record.
void ZKThreadDebugger::FreeSync(SyncObjectRecord* sync) {
    using namespace ZKThreadDebuggerDetail;
    while (!RingEmpty(sync->exclusiveHolds)) FreeHold(static_cast<HolderRecord*>(sync->exclusiveHolds.next->owner));
    while (!RingEmpty(sync->sharedHolds)) FreeHold(static_cast<HolderRecord*>(sync->sharedHolds.next->owner));
    while (!RingEmpty(sync->waits)) RemoveWait(static_cast<WaitRecord*>(sync->waits.next->owner)->thread);
    // Comes after the loops above have emptied the three rings, and before the record with its key
    // is freed.
    m_syncs.erase(sync->object);
    m_allocator->Free(sync);
}

// ---- Deadlock search ---------------------------------------------------------------------------

void ZKThreadDebugger::CollectReachable(SyncObjectRecord* sync, SyncSet& set) {
    // Ends the recursion at objects already visited. Wait chains can be circular, and this is what
    // makes the search finish.
    if (!set.insert(sync->object, 1).second) return;
    for (Ring* link = sync->exclusiveHolds.next; link != &sync->exclusiveHolds; link = link->next) {
        const ThreadRecord* holder = static_cast<HolderRecord*>(link->owner)->thread;
        // Follows the chain one step further, from the holder to the object that it is waiting for
        // itself.
        if (holder->wait != nullptr) CollectReachable(holder->wait->sync, set);
        for (const Ring* held = holder->holds.next; held != &holder->holds; held = held->next) {
            const HolderRecord* hold = static_cast<HolderRecord*>(held->owner);
            if (hold->mode == 0) CollectReachable(hold->sync, set);
        }
    }
}

// Collects the objects that can be reached from the wanted one and reports if the thread holds one
// of them. Example: T1 holds A and waits for B, then T2, holding B, asks for A. From A the search
// finds T1 and its wait for B, so the set is A and B; T2 holds B exclusively, and the deadlock is
// reported.
void ZKThreadDebugger::DetectDeadlock(ThreadRecord* thread, SyncObjectRecord* sync) {
    using namespace ZKThreadDebuggerDetail;
    // Without a recorded exclusive holder there is no thread to follow.
    if (sync->kind == 2 || sync->kind == 3 || RingEmpty(sync->exclusiveHolds)) return;
    // A thread that already holds a kind 1 object gets it again without waiting.
    if (sync->kind == 1) {
        for (const Ring* link = thread->holds.next; link != &thread->holds; link = link->next)
            if (static_cast<HolderRecord*>(link->owner)->sync == sync) return;
    }
    SyncSet set(m_allocator);
    CollectReachable(sync, set);
    for (const Ring* link = thread->holds.next; link != &thread->holds; link = link->next) {
        const HolderRecord* hold = static_cast<HolderRecord*>(link->owner);
        // For kind 0 the set contains the wanted object itself, so relocking one's own lock
        // without timeout is also reported here.
        if (hold->mode == 0 && set.contains(hold->sync->object)) {
            Report("Dead lock detected\nThread   : %d <%s>\nSync-obj : %p\n", thread->threadId, NameOf(thread),
                   sync->object);
            return;
        }
    }
}

// ---- Thread messages ---------------------------------------------------------------------------

void ZKThreadDebugger::FreeMessage(MessageRecord* message) {
    // Touches neither m_messages nor an owner's currentMessage; callers deal with both first.
    ZKThreadDebuggerDetail::RingUnlink(message->ownerLink);
    m_allocator->Free(message);
}

// The owner gives the message up (and its current message, when it was this one).
void ZKThreadDebugger::LoseMessage(ThreadRecord* owner, MessageRecord* message) {
    ZKThreadDebuggerDetail::RingUnlink(message->ownerLink);
    // Otherwise the old owner would still point at a record that may be freed or given to another
    // thread.
    if (owner->currentMessage == message) owner->currentMessage = nullptr;
    message->ownerThreadId = ZKThreadDebuggerDetail::kNoOwner;
}

void ZKThreadDebugger::OnMessageCreated(const void* message, const char* file, zk_int32 line) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    const zk_uint32 caller = CallingThread();
    if (FindMessage(message) != nullptr) {
        Report("Detected message object confliction\nThread ID : %d <%s>\nMessage   : %p\n", caller,
               NameOf(FindThread(caller)), message);
        return;
    }
    MessageRecord* record = NewRecord<MessageRecord>(m_allocator);
    if (record == nullptr) return;
    RingInit(record->ownerLink, record);
    record->message = message;
    record->creatorThreadId = caller;
    record->file = file;
    record->line = line;
    // Must be set explicitly, because the zero from NewRecord would read as ownership by thread id
    // 0.
    record->ownerThreadId = kNoOwner;
    m_messages[message] = record;
}

void ZKThreadDebugger::OnMessageSent(zk_uint32 recipientThreadId, const void* message) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    const zk_uint32 caller = CallingThread();
    const char* callerName = NameOf(FindThread(caller));
    MessageRecord* record = FindMessage(message);
    ThreadRecord* recipient = FindThread(recipientThreadId);
    if (record == nullptr) {
        Report("Tried tosend nonexistent message\nThread ID : %d <%s>\nMessage   : %p\nRecipient thread : %d <%s>\n",
               caller, callerName, message, recipientThreadId, NameOf(recipient));
        return;
    }
    // Tested before the old owner gives the message up, so a failed send leaves the ownership as
    // it was.
    if (recipient == nullptr) {
        Report("Tried tosend message to nonexistent thread\nThread ID : %d <%s>\nMessage   : %p\n"
               "Recipient thread : %d (nonexistent)\n",
               caller, callerName, message, recipientThreadId);
        return;
    }
    // A message being passed on leaves its present owner first, since its link can be in one ring
    // only.
    if (record->ownerThreadId != kNoOwner) {
        ThreadRecord* owner = FindThread(static_cast<zk_uint32>(record->ownerThreadId));
        if (owner == nullptr) {
            Report("Message owner lost in sending message\nThread ID : %d <%s>\nMessage   : %p\n"
                   "Recipient thread : %d <%s>\nOwner thread : %d (lost)\n",
                   caller, callerName, message, recipientThreadId, NameOf(recipient), record->ownerThreadId);
            RingUnlink(record->ownerLink);
        } else {
            LoseMessage(owner, record);
        }
    }
    record->ownerThreadId = static_cast<zk_int32>(recipientThreadId);
    RingPushBack(recipient->messages, record->ownerLink);
    record->state = 1;
}

void ZKThreadDebugger::OnMessageReceived(const void* message) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    const zk_uint32 caller = CallingThread();
    ThreadRecord* thread = FindThread(caller);
    MessageRecord* record = FindMessage(message);
    if (record == nullptr) {
        Report("Nonexistent message received\nThread ID : %d <%s>\nMessage   : %p\n", caller, NameOf(thread), message);
        return;
    }
    // Only the thread it was last sent to may receive a message. If it was sent to thread 12 and
    // thread 15 receives it, this is reported and the record stays unchanged; a message never sent
    // has owner -1 and fails as well.
    if (record->ownerThreadId != static_cast<zk_int32>(caller)) {
        Report("Message owner link broken in debugger\nThread ID : %d <%s>\nMessage   : %p\nOwner thread : %d <%s>\n",
               caller, NameOf(thread), message, record->ownerThreadId,
               NameOf(FindThread(static_cast<zk_uint32>(record->ownerThreadId))));
        return;
    }
    if (thread == nullptr) {
        Report("Receive message operation in unregistered thread\nThread ID : %d (unregistered)\nMessage   : %p\n",
               caller, message);
        return;
    }
    // The previous message was neither detached, passed on nor deleted. It stays in the thread's
    // ring and merely stops being the current one.
    if (thread->currentMessage != nullptr) {
        Report("Detected message object leak\nThread ID : %d <%s>\nLeak message : %p\nNext message : %p\n", caller,
               NameOf(thread), thread->currentMessage->message, message);
    }
    record->state = 2;
    thread->currentMessage = record;
}

void ZKThreadDebugger::OnMessageDetached(const void* message) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    const zk_uint32 caller = CallingThread();
    ThreadRecord* thread = FindThread(caller);
    const MessageRecord* record = FindMessage(message);
    if (record == nullptr) {
        Report("Tried to detach nonexistent message\nThread ID : %d <%s>\nMessage   : %p\n", caller, NameOf(thread),
               message);
        return;
    }
    if (thread == nullptr) {
        Report("Receive message operation in unregistered thread\nThread ID : %d (unregistered)\nMessage   : %p\n",
               caller, message);
        return;
    }
    // Detaching ends the handling but not the ownership: the message stays in the thread's ring
    // until it is sent on or deleted, and still shows up when the thread ends.
    if (record->ownerThreadId == static_cast<zk_int32>(caller)) {
        if (thread->currentMessage != record)
            Report("Tried to detach non-current message\nThread ID : %d <%s>\nMessage   : %p\n", caller, NameOf(thread),
                   message);
        thread->currentMessage = nullptr;
        return;
    }
    Report("Tried to detach not-owning message\nThread ID : %d <%s>\nMessage   : %p\nOwner thread : %d <%s>\n", caller,
           NameOf(thread), message, record->ownerThreadId,
           NameOf(FindThread(static_cast<zk_uint32>(record->ownerThreadId))));
}

void ZKThreadDebugger::OnMessageDeleted(const void* message) {
    using namespace ZKThreadDebuggerDetail;
    ZKKR::ScopedLock lock(m_lock);
    const zk_uint32 caller = CallingThread();
    MessageRecord* record = FindMessage(message);
    if (record == nullptr) {
        Report("Tried todelete nonexistent message\nThread ID : %d <%s>\nMessage   : %p\n", caller,
               NameOf(FindThread(caller)), message);
        return;
    }
    if (record->ownerThreadId != kNoOwner) {
        // Taking the message from its owner also clears currentMessage, which has to happen before
        // the record is freed below.
        if (ThreadRecord* owner = FindThread(static_cast<zk_uint32>(record->ownerThreadId))) {
            LoseMessage(owner, record);
        } else {
            Report("Message owner lost in deleting message\nThread ID : %d <%s>\nMessage   : %p\n"
                   "Owner thread : %d (unregistered)\n",
                   caller, NameOf(FindThread(caller)), message, record->ownerThreadId);
        }
    }
    m_messages.erase(message);
    FreeMessage(record);
}

// ---- The process's thread debugger -------------------------------------------------------------

namespace ZKThreadDebuggerDetail {

// The heap is kept next to the debugger because finalizing needs it to delete the debugger and
// then to release the heap itself; releaseHeap may be null.
struct Installed {
    ZKThreadDebugger* debugger;
    ZKKR::ZKAllocator* heap;
    void (*releaseHeap)(ZKKR::ZKAllocator* heap);
    zk_uint8 enabled;
};
Installed g_installedThreadDebugger = {nullptr, nullptr, nullptr, 0};

zk_int32 ReportNothing(void*, const char*) { return 0; }

}  // namespace ZKThreadDebuggerDetail

namespace ZKSY {

bool IsThreadDebuggerEnabled() { return ZKThreadDebuggerDetail::g_installedThreadDebugger.enabled != 0; }

// Valid only after InstallThreadDebugger has succeeded; before that it panics. The callback it
// supplies discards each report and returns 0.
ZKThreadDebuggerConfiguration GetDefaultThreadDebuggerConfiguration() {
    if (!IsThreadDebuggerEnabled())
        ZK_PANIC("Logical error. Default thread debugger configuration called while it is disabled.");
    return ZKThreadDebuggerConfiguration{0, nullptr, &ZKThreadDebuggerDetail::ReportNothing, nullptr};
}

const char* GetDisabledThreadName() { return "<ThreadDebugger disabled>"; }

bool InstallThreadDebugger(ZKThreadDebugger* debugger, ZKKR::ZKAllocator* heap,
                           void (*releaseHeap)(ZKKR::ZKAllocator* heap)) {
    ZKThreadDebuggerDetail::Installed& slot = ZKThreadDebuggerDetail::g_installedThreadDebugger;
    // The first debugger stays until it is finalized. On false nothing is stored, so the caller
    // still owns both the debugger and the heap.
    if (slot.debugger != nullptr || debugger == nullptr) return false;
    slot = ZKThreadDebuggerDetail::Installed{debugger, heap, releaseHeap, 1};
    return true;
}

// Gives null before installation and again once finalizing has begun, so callers must test the
// result.
ZKThreadDebugger* GetThreadDebugger() { return ZKThreadDebuggerDetail::g_installedThreadDebugger.debugger; }

void FinalizeThreadDebugger() {
    ZKThreadDebuggerDetail::Installed& slot = ZKThreadDebuggerDetail::g_installedThreadDebugger;
    if (slot.debugger != nullptr) {
        const ZKThreadDebuggerDetail::Installed taken = slot;
        // Cleared before the deletion, so GetThreadDebugger does not hand out an object that is
        // being destroyed; the local copy carries the values needed below.
        slot.debugger = nullptr;
        // The debugger must come from this heap, and it must be deleted before the heap is
        // released on the next line.
        ZKKR::DeleteObject(taken.debugger, taken.heap);
        if (taken.releaseHeap != nullptr) taken.releaseHeap(taken.heap);
    }
    // Also clears the enabled flag and permits a new installation; with nothing installed, the
    // call amounts to just this reset.
    slot = ZKThreadDebuggerDetail::Installed{nullptr, nullptr, nullptr, 0};
}

}  // namespace ZKSY
