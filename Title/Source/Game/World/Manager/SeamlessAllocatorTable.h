// The map code's memory: the "MapSeamlessControl" heap (0x880000 bytes of the global heap, small
// objects in 16-byte classes) and a table of 25 allocator slots through which the map, object,
// navigation, enemy, event, AI, damage, bullet, sound, sign, state-act and front-end code find the
// allocator of their control objects (the seamless heap) and of their resources (the global heap).
//
// Contract: one process-wide table, made by the game manager's initialisation and released by its
// finalisation; written on the main thread only then and read-only in between, so any thread may
// read a slot. The heap carries id 0, so the memory manager's look-up by id never finds it.
// Everything allocated from the seamless heap must be freed before the table is released.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/HeapMemory.h"

namespace ZKKR {
class ZKAllocator;
}

// Small objects up to 128 bytes in 16-byte classes on 4 KiB pages, the rest from a regular heap.
typedef DynamicHeapMemoryTemplate<StringHeapStrategy> SeamlessControlHeapMemory;

// The slots by number: even slots up to 22 are control slots (the seamless heap), odd slots and
// slot 24 resource slots (the global heap).
enum SeamlessAllocatorSlot : zk_int32 {
    kSeamlessMapControl = 0,
    kSeamlessMapResource = 1,
    kSeamlessObjControl = 2,
    kSeamlessObjResource = 3,
    kSeamlessNaviMeshControl = 4,
    kSeamlessNaviMeshResource = 5,
    kSeamlessEnemyControl = 6,
    kSeamlessEnemyResource = 7,
    kSeamlessEventControl = 8,
    kSeamlessEventResource = 9,
    kSeamlessAiControl = 10,
    kSeamlessAiResource = 11,
    kSeamlessDamageControl = 12,
    kSeamlessDamageResource = 13,
    kSeamlessBulletControl = 14,
    kSeamlessBulletResource = 15,
    kSeamlessSoundControl = 16,
    kSeamlessSoundResource = 17,
    kSeamlessSignControl = 18,
    kSeamlessSignResource = 19,
    kSeamlessStateActControl = 20,
    kSeamlessStateActResource = 21,
    kSeamlessFrontendControl = 22,
    kSeamlessFrontendResource = 23,
    kSeamlessMorphemeNetworkInstance = 24,
    kSeamlessSlotCount = 25
};

struct SeamlessAllocatorTable {
    static constexpr zk_int32 kHeapId = 0;
    static constexpr zk_uint32 kHeapSize = 0x880000;
    static constexpr zk_int32 kParentHeapId = 2;

    SeamlessControlHeapMemory* heap = nullptr;
    zk_uint32 reserved = 0;
    ZKKR::ZKAllocator* slots[kSeamlessSlotCount] = {};

    // The slot's label ("MapControl", "ObjResrouce"...); null outside 0..24.
    static const zk_wchar* GetSlotName(zk_int32 slot);
};

// Creates the table and its heap and fills the slots. False, with no table, when the global heap
// cannot hold the table or the heap object. A heap that gets no block of its own is still
// registered; its control slots then stay empty, so their clients find no memory.
bool CreateSeamlessAllocatorTable();
// Empties the slots, unregisters and releases the heap and frees the table; nothing without one.
void DestroySeamlessAllocatorTable();
// The process-wide table, or null.
SeamlessAllocatorTable* GetSeamlessAllocatorTable();
// The allocator of the slot; null without a table or for a slot outside 0..24.
ZKKR::ZKAllocator* GetSeamlessAllocator(zk_int32 slot);
