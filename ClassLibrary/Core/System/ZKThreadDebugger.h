// The optional checker of threads, sync objects and thread messages, and the process's one slot
// for it.
#pragma once

#include <iosfwd>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

namespace ZKKR {
class ZKAllocator;
}

// Keeps a record of every thread, sync object, lock hold, infinite wait and thread message that
// instrumented code reports, checks each event against them and reports misuse and deadlocks as
// text through a callback. Every record comes from the heap given at construction, so the
// bookkeeping never touches the heaps it watches; a record that cannot be allocated leaves its
// event unrecorded, a map node that cannot be allocated stops with "out of memory".
//
// All events of all threads serialise on one recursive lock, which the callback also runs under;
// a report raised while the callback runs is dropped. Unlocking is a bracket: CheckUnlock takes
// the lock and OnUnlocked/OnUnlockedShared give it back, so the real unlock and its bookkeeping
// are seen together. Lookups are O(log n) in the records of their kind; the deadlock search visits
// each reachable sync object once.
//
// Sync object kinds: 0 exclusive lock, 1 lock with exclusive and shared modes, 2 counting object,
// 3 signal (only its existence is tested).
class ZKThreadDebugger {
public:
    typedef zk_int32 (*ReportCallback)(void* userData, const char* text);

    struct ThreadRecord;
    struct SyncObjectRecord;
    struct HolderRecord;
    struct WaitRecord;
    struct MessageRecord;

    // Names the constructing thread "Main Thread".
    ZKThreadDebugger(ZKKR::ZKAllocator* allocator, ReportCallback callback, void* userData);
    // Frees every record and map node.
    ~ZKThreadDebugger();
    ZKThreadDebugger(const ZKThreadDebugger&) = delete;
    ZKThreadDebugger& operator=(const ZKThreadDebugger&) = delete;

    // ---- Threads ----
    // Names are cut to 31 characters.
    void SetThreadName(zk_uint32 threadId, const char* name);
    void OnThreadCreated(zk_uint32 threadId, zk_uint32 value1, zk_uint32 value2);
    void OnThreadTerminated(zk_uint32 threadId);
    // The registered name (empty until named); null for a thread that is not registered.
    const char* GetThreadName(zk_uint32 threadId);
    // One line per thread in id order ("No name" for one never named); with detail 1 also its held
    // locks and owned messages.
    void DumpThreads(std::ostream& stream, zk_int32 detail);

    // ---- Sync objects ----
    void OnSyncObjectCreated(zk_int32 kind, const void* object, zk_uint32 value1, zk_uint32 value2, const char* file,
                             zk_int32 line);
    void CheckLock(const void* object);
    void CheckTryLock(const void* object);
    // A time-out of -1 records an infinite wait and searches for a deadlock.
    void OnLockBegin(const void* object, zk_int32 timeout, const char* file, zk_int32 line);
    void OnLockEnd(const void* object, zk_int32 timeout, bool success, const char* file, zk_int32 line);
    void OnLockSharedEnd(const void* object, zk_int32 timeout, bool success, const char* file, zk_int32 line);
    void OnTryLockEnd(const void* object, bool success, const char* file, zk_int32 line);
    void OnTryLockSharedEnd(const void* object, bool success, const char* file, zk_int32 line);
    // Takes the debugger's lock and keeps it until OnUnlocked or OnUnlockedShared.
    void CheckUnlock(const void* object);
    void CheckUnlockShared(const void* object);
    void OnUnlocked(const void* object);
    void OnUnlockedShared(const void* object);
    void CheckRelease(const void* object);
    void OnReleased(const void* object, zk_int32 count);
    void CheckManipulate(const void* object);
    void OnSyncObjectDestroyed(const void* object, const char* file, zk_int32 line);

    // ---- Thread messages ----
    void OnMessageCreated(const void* message, const char* file, zk_int32 line);
    void OnMessageSent(zk_uint32 recipientThreadId, const void* message);
    void OnMessageReceived(const void* message);
    void OnMessageDetached(const void* message);
    void OnMessageDeleted(const void* message);

    // For tests and dumps: the lock count of a registered object (0 when not registered) and the
    // number of holds a thread has.
    zk_int32 GetLockCount(const void* object);
    zk_int32 GetHoldCount(zk_uint32 threadId);

    // The intrusive ring every record list is made of; an empty ring points at itself.
    struct Ring {
        Ring* prev;
        Ring* next;
        void* owner;  // the record this link belongs to; null for a ring's head
    };

private:
    typedef ZKMap<zk_uint32, ThreadRecord*> ThreadMap;
    typedef ZKMap<const void*, MessageRecord*> MessageMap;
    typedef ZKMap<const void*, SyncObjectRecord*> SyncMap;
    typedef ZKMap<const void*, zk_uint8> SyncSet;

    void Report(const char* format, ...);
    void ReportThread(const char* format, const ThreadRecord* thread, zk_uint32 threadId, const void* object);

    ThreadRecord* FindThread(zk_uint32 threadId);
    ThreadRecord* GetOrCreateThread(zk_uint32 threadId);
    SyncObjectRecord* FindSync(const void* object);
    MessageRecord* FindMessage(const void* message);

    void CheckLockLocked(const void* object);
    void CheckUnlockLocked(const void* object);
    void AddHold(SyncObjectRecord* sync, zk_int32 mode, const char* file, zk_int32 line);
    void RemoveWait(ThreadRecord* thread);
    void RemoveFirstHold(SyncObjectRecord* sync, zk_int32 mode);
    void FreeHold(HolderRecord* hold);
    void FreeMessage(MessageRecord* message);
    void LoseMessage(ThreadRecord* owner, MessageRecord* message);
    void DetectDeadlock(ThreadRecord* thread, SyncObjectRecord* sync);
    void CollectReachable(SyncObjectRecord* sync, SyncSet& set);
    void FreeThread(ThreadRecord* thread);
    void FreeSync(SyncObjectRecord* sync);

    ReportCallback m_callback;
    void* m_userData;
    zk_uint8 m_reporting;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    ZKKR::ZKAllocator* m_allocator;
    ThreadMap m_threads;
    MessageMap m_messages;
    SyncMap m_syncs;
};

namespace ZKSY {

// How the runtime would set a thread debugger up: the source of its heap and its callback.
struct ZKThreadDebuggerConfiguration {
    zk_uint32 bufferSize;
    void* buffer;
    ZKThreadDebugger::ReportCallback callback;
    void* userData;
};

// True while a thread debugger is installed. The system's instrumented hooks test only this byte,
// and no part of the system installs one: the debugger is for tools and tests.
bool IsThreadDebuggerEnabled();
// The debugger's default configuration: all zeros and a callback that reports nothing. Panics
// "Logical error. Default thread debugger configuration called while it is disabled." unless a
// debugger is installed.
ZKThreadDebuggerConfiguration GetDefaultThreadDebuggerConfiguration();
// The name a hook shows for a thread while no debugger is installed: "<ThreadDebugger disabled>".
const char* GetDisabledThreadName();

// Hands the runtime a debugger created on heap; shutdown destroys it, frees it to that heap and
// then calls releaseHeap (null: nothing) so the owner of the debug heap can give it back. Replaces
// nothing: an installed debugger must be finalised first (answers false otherwise).
bool InstallThreadDebugger(ZKThreadDebugger* debugger, ZKKR::ZKAllocator* heap,
                           void (*releaseHeap)(ZKKR::ZKAllocator* heap));
ZKThreadDebugger* GetThreadDebugger();
// What shutdown runs last: destroys the installed debugger, releases its heap and clears the
// enabled flag. Nothing when none is installed.
void FinalizeThreadDebugger();

}  // namespace ZKSY
