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

// The default heap: a regular heap on the buffer the application supplies, serialised by its own
// light mutex. Answers id 2048 and capability word 0x73.
class ZKSystemHeapImpl : public ZKKRD::LockedHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKMultiThreadingPolicy> {
public:
    ZKSystemHeapImpl();
    ~ZKSystemHeapImpl();

    // Creates the mutex and lays the regular heap on the buffer.
    bool Initialize(void* buffer, zk_size_t size);
    ZKAllocator* GetAllocator() { return &m_face; }
    zk_int32 GetHeapId() { return kSystemHeapId; }

private:
    ZKKRD::HeapAllocator<ZKSystemHeapImpl> m_face;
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
