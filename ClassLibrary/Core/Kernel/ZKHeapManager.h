// Process-wide memory bookkeeping: the system heap (the class library's default heap, id 2048),
// the table of address areas every other heap registers, the heap-id counter, and with them the
// one question nothing else can answer: which heap owns an address.
//
// Any of these calls may be the first of the process; the manager is built on first use and
// lives until the process ends (blocks may be released during static destruction).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKHeapAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKKR {

namespace ZKSystemHeapDetail {
struct ThreadHeapCache;
}

// The default heap: a regular heap on the buffer the application supplies, serialised by its own
// light mutex, with a cache of freed small blocks per thread in front of it. Answers id 2048 and
// capability word 0x73.
//
// A block of up to 1024 requested bytes freed on a thread stays allocated in the regular heap and
// waits in that thread's cache, by block size, for the thread's next request of the same size: the
// thread's own operations on its cache take no lock and no locked instruction. A thread takes the
// heap's lock only when its cache has no block of the size (it then takes a few at once) or too
// many (it then gives half of them back), for a larger request, and for an aligned one.
//
// What the heap answers stays exact: every figure, walk step, block check and allocated-block
// test first empties every thread's cache into the regular heap under the lock (the caches are
// closed meanwhile; threads that find them closed work on the heap under its lock), and so does
// Lock until Unlock; an allocation that the heap cannot serve empties them and tries again. A
// cached block keeps its checks: freeing it again, or a pointer that is no allocated block,
// stops with the regular heap's messages, and in the sanitizer build it stays poisoned. Emptying
// the caches costs one barrier across the process's threads.
//
// A thread's caches are given back when it ends; each thread keeps caches for at most four heaps
// of this kind at once (others it uses without a cache).
class ZKSystemHeapImpl : public ZKKRD::LockedHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKMultiThreadingPolicy> {
public:
    ZKSystemHeapImpl();
    ~ZKSystemHeapImpl();

    // Creates the mutex and lays the regular heap on the buffer.
    bool Initialize(void* buffer, zk_size_t size);
    ZKAllocator* GetAllocator() { return &m_face; }
    zk_int32 GetHeapId() { return kSystemHeapId; }

    zk_uint32 GetFreeSize();
    zk_uint32 GetMaxFreeBlockSize();
    zk_uint32 GetAllocatedBlockCount();
    void* Allocate(zk_size_t size);
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    void* Reallocate(void* block, zk_size_t size);
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment);
    void Free(void* block);
    void* AllocateBack(zk_size_t size) { return Allocate(size); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) { return AllocateAligned(size, alignment); }
    void* ReallocateBack(void* block, zk_size_t size) { return Reallocate(block, size); }
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) {
        return ReallocateAligned(block, size, alignment);
    }
    void FreeBack(void* block) { Free(block); }
    bool IsAllocatedBlock(void* address);
    bool WalkBlocks(ZKHeapWalkRecord& record);
    void Lock();
    void Unlock();
    void* CheckBlock(void* block);

private:
    typedef ZKSystemHeapDetail::ThreadHeapCache Cache;
    friend struct ZKSystemHeapDetail::ThreadHeapCache;
    class ClosedCaches;

    // The calling thread's cache of this heap when it is the first it looks at, else null.
    Cache* FirstCache();
    bool Enter(Cache* cache);
    void* AllocateLocked(zk_size_t size);
    void FreeLocked(void* block, zk_uint32 size);
    // Under the lock: the calling thread's cache of this heap, made when it has none (null while
    // the caches are closed, and when the thread can have no cache).
    Cache* FindOrMakeCache();
    void Push(Cache* cache, void* block, zk_uint32 bin);
    void* Pop(Cache* cache, zk_uint32 bin);
    // Gives every cached block of the cache back to the regular heap.
    void Empty(Cache* cache);
    // Under the lock; nested calls count.
    void CloseCaches();
    void OpenCaches();
    // Gives back and frees the caches of threads that have ended.
    void ReapEndedCaches();
    void Unlink(Cache* cache);

    Cache* m_caches;  // every thread's cache of this heap, under the lock
    zk_uint32 m_closeDepth;
    zk_uint32 m_endedCaches;  // set when a thread with a cache of this heap ends
    zk_uint32 m_binBytes;     // a cache keeps about this many bytes of one block size
    zk_uint32 m_threadBytes;  // and this many in all
    // Read by every cached operation; written only while the lock is held to close the caches.
    // Kept a cache line away from the words the locked operations write.
    char m_padBefore[64];
    zk_uint32 m_cachesClosed;
    ZKRegularHeap::Bounds m_bounds;                 // the regular heap's, set when it is laid
    ZKKRD::HeapAllocator<ZKSystemHeapImpl> m_face;  // read-only once made
};

// One registered area: [first, end) belongs to heap.
struct HeapAreaEntry {
    ZKAllocator* heap;
    zk_uintptr first;
    zk_uintptr end;
};

// Owns the system heap, the area table (kept on the system heap, ordered by first byte, an area
// nested in another placed after it) and the heap-id counter. Lookups take the table's
// read/write lock shared and cost one backward walk of the table; registration and removal take
// it exclusively.
//
// The process has one manager (GetHeapManager); the static operations act on it. Other instances
// serve tests and stand alone: their system heap is not the default heap.
class ZKHeapManager {
public:
    ZKHeapManager();
    ~ZKHeapManager();
    ZKHeapManager(const ZKHeapManager&) = delete;
    ZKHeapManager& operator=(const ZKHeapManager&) = delete;

    // Builds the system heap on the application's setting (GetSystemHeapSetting), the table and
    // the counter, and registers the system heap's area.
    void Initialize();
    // The same on a given setting. Panics on a null buffer or a size of 0.
    void InitializeWith(void* buffer, zk_uint32 size, zk_uint32 flags);

    ZKSystemHeapImpl& GetSystemHeap() { return m_systemHeap; }

    // ---- The process manager's table -------------------------------------------------------
    // Records the heap's area [firstByte, firstByte + size). False for a null heap, and when the
    // entry just before the insertion place is the same heap's (registered already). An area
    // that partly overlaps a registered one panics "Heap area contradiction."; nesting either way
    // is accepted. flags and reserved are not used.
    static bool RegisterHeapArea(ZKAllocator* heap, void* firstByte, zk_size_t size, zk_uint32 flags,
                                 void* reserved = nullptr);
    // Removes the first entry of the heap; nothing for a null or unregistered heap.
    static void UnregisterHeapArea(ZKAllocator* heap);
    // Hands out ids 4097 .. 65535, then wraps to 4096, never one a registered heap answers;
    // -1 when none is free.
    static zk_int32 NewHeapId();

    // ---- The same on this instance ---------------------------------------------------------
    bool AddArea(ZKAllocator* heap, void* firstByte, zk_size_t size);
    void RemoveArea(ZKAllocator* heap);
    zk_int32 MakeHeapId();
    // The heap whose area holds the address, innermost first; null when none.
    ZKAllocator* FindAreaOwner(const void* address);
    // The first heap in table order that answers the id; null when none.
    ZKAllocator* FindRegisteredHeap(zk_int32 heapId);
    zk_uint32 GetAreaCount();

private:
    struct AreaTable;

    ZKSystemHeapImpl m_systemHeap;
    AreaTable* m_areas;
    ZKPlainReadWriteLock m_tableLock;
    volatile zk_int32 m_heapIdCounter;
};

// The process's manager, built and initialised on first use under the static-initialisation
// mutex. Calls made while it initialises (on the same thread) get the manager being built.
ZKHeapManager* GetHeapManager();

}  // namespace ZKKR
