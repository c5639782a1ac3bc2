// The front end's three private heaps, carved from the application's "Menu" heap: the launch
// heap (resident operators, the title operator and the menu services), the dynamic system heap
// (menu operators, which come and go without fragmenting the launch heap) and the dynamic
// resource heap (layout binders, through its back allocator).
//
// Contract: one set per process (CreateFeHeaps makes it on the Menu heap, DestroyFeHeaps gives
// every block back and frees the set to the Menu heap). Each heap registers its area with the
// heap manager while live and itself with the application memory manager. A block the Menu heap
// cannot give leaves that heap not live; its allocator then answers null (as an empty heap).
#pragma once

#include <optional>

#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"
#include "Framework/Source/Memory/HeapMemory.h"

class FeHeapSet {
public:
    static constexpr zk_uint32 kLaunchSystemSize = 0xC6000;
    static constexpr zk_uint32 kDynamicSystemSize = 0x124000;
    static constexpr zk_uint32 kDynamicResourceSize = 0xB8000;

    FeHeapSet();
    ~FeHeapSet();
    FeHeapSet(const FeHeapSet&) = delete;
    FeHeapSet& operator=(const FeHeapSet&) = delete;

    // Heap 1 "FeLaunchSystem", heap 2 "FeDynamicSystem", heap 3 "FeDynamicResource".
    BiHeapMemory& GetLaunchSystem() { return m_launchSystem; }
    BiHeapMemory& GetDynamicSystem() { return m_dynamicSystem; }
    BiHeapMemory& GetDynamicResource() { return m_dynamicResource; }
    // The allocators; each is null while its heap is not live.
    ZKKR::ZKAllocator* GetLaunchAllocator();
    ZKKR::ZKAllocator* GetDynamicSystemAllocator();
    ZKKR::ZKAllocator* GetResourceAllocator();
    // Allocations from the top end of the dynamic resource heap (null while it is not live).
    ZKKR::ZKAllocator* GetResourceBackAllocator() { return m_resourceBack ? &*m_resourceBack : nullptr; }

    void Create(HeapMemory* menuHeap);
    void Destroy();

private:
    BiHeapMemory m_launchSystem;
    BiHeapMemory m_dynamicSystem;
    BiHeapMemory m_dynamicResource;
    std::optional<ZKKR::ZKBackAllocator> m_resourceBack;
};

// Makes the set on the Menu heap and carves its three heaps (null when the Menu heap is null or
// cannot hold the set; the existing set when there is one).
FeHeapSet* CreateFeHeaps(HeapMemory* menuHeap);
// Releases the three heaps, then frees the set to the heap it came from.
void DestroyFeHeaps();
FeHeapSet* GetFeHeapSet();
// The allocator of the "FeDynamicSystem" heap, which every front-end job and menu object is made
// on; null while the set does not exist or that heap is not live.
ZKKR::ZKAllocator* GetFeDynamicAllocator();
// After the last DestroyFeHeaps: whether the Menu heap's free size was back at what it was when
// the set was made. False while no set has been destroyed yet.
bool GetFeMenuHeapRestored(bool& restored);
