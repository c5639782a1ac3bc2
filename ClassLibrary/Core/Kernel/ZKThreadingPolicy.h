// Threading policies of the heaps: the lock a heap holds around each of its operations and the
// capability word that tells callers whether the heap may be shared between threads.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKKR {

// For heaps shared between threads: one light mutex per heap, taken with an unbounded wait for
// the length of every operation. The mutex is re-entrant, so an operation that panics can still
// format its message on the same heap. Cost: one uncontended lock round trip per operation.
struct ZKMultiThreadingPolicy {
    typedef ZKPlainLightMutex SyncObject;
    static constexpr zk_uint32 kCapabilities = 0x73;
};

// For heaps that one thread owns: the lock is a dummy and costs nothing. Sharing such a heap
// between threads is a programming error that nothing detects.
struct ZKSingleThreadingPolicy {
    typedef ZKDummySyncObject SyncObject;
    static constexpr zk_uint32 kCapabilities = 0x63;
};

}  // namespace ZKKR

namespace ZKKRD {

// Holds a heap's sync object for one operation, released on every path (a panic unwinds through
// it). The calls are qualified, so the known kind is called without a virtual dispatch.
template <class Sync>
class HeapLockGuard {
public:
    explicit HeapLockGuard(Sync& sync) : m_sync(sync) { m_sync.Sync::Lock(ZKKR::kSyncInfinite); }
    ~HeapLockGuard() { m_sync.Sync::Unlock(); }
    HeapLockGuard(const HeapLockGuard&) = delete;
    HeapLockGuard& operator=(const HeapLockGuard&) = delete;

private:
    Sync& m_sync;
};

}  // namespace ZKKRD
