// The online features' memory: the "NetworkJob" heap (64 KiB, objects up to 128 bytes in 16-byte
// classes on 4 KiB pages, the rest regular) for job objects, and the two-ended "NetworkLib" heap
// (1 MiB) for the client library, both carved from heap 12 ("NetworkHeap") and registered with
// the application's memory manager while they live.
//
// Contract: Initialize once; allocators 0 job heap, 1 library heap, 2 library heap top-down,
// 3 library heap again. Destruction unregisters both and gives their blocks back to heap 12.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "Framework/Source/Memory/HeapMemory.h"

typedef DynamicHeapMemoryTemplate<
    WinAssertHeapStrategy<ZKKR::ZKSmallObjectHeapWrapper<ZKKR::ZKRegularHeap, 4096, 128, 16>, ZKKR::ZKDefaultHeapStrategy>>
    NetSvrJobHeapMemory;
typedef BiHeapMemory NetSvrLibraryHeapMemory;

class NetSvrMemory : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_size_t kJobHeapSize = 0x10000;
    static constexpr zk_size_t kLibraryHeapSize = 0x100000;
    static constexpr zk_int32 kAllocatorCount = 4;

    explicit NetSvrMemory(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_back(nullptr) {}
    ~NetSvrMemory() override;

    // False when heap 12 is missing, an object cannot be made or a block cannot be had; what was
    // built is then taken down again.
    bool Initialize();
    ZKKR::ZKAllocator* GetAllocator(zk_int32 index) const;
    NetSvrJobHeapMemory* GetJobHeap() const { return m_jobHeap; }
    NetSvrLibraryHeapMemory* GetLibraryHeap() const { return m_libraryHeap; }

private:
    void TearDown();

    ZKKR::ZKAllocator* m_allocator;
    NetSvrJobHeapMemory* m_jobHeap = nullptr;
    NetSvrLibraryHeapMemory* m_libraryHeap = nullptr;
    ZKKR::ZKAllocator* m_allocators[kAllocatorCount] = {nullptr, nullptr, nullptr, nullptr};
    bool m_jobRegistered = false;
    bool m_libraryRegistered = false;
    ZKKR::ZKBackAllocator m_back;
};
