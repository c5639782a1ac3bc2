/*
 * Builds and tears down the single table that hands out allocators by slot number. Creation takes
 * the table and the heap object from the global heap, carves the seamless heap out of its parent,
 * registers it and then fills the slots; destruction undoes this in reverse. Lookups only read the
 * shared pointer and take no lock, so creation must come before them and destruction after the
 * last one.
 */
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace SeamlessAllocatorTableDetail {

// Returns a reference so that creation and destruction can replace the pointer itself; it is null
// outside their span.
SeamlessAllocatorTable*& Instance() {
    static SeamlessAllocatorTable* table = nullptr;
    return table;
}

// The labels, in slot order ("ObjResrouce" is the slot's name as the map code knows it).
constexpr const zk_wchar* kSlotNames[kSeamlessSlotCount] = {
    u"MapControl",       u"MapResource",      u"ObjControl",       u"ObjResrouce",     u"NaviMeshControl",
    u"NaviMeshResource", u"EnemyControl",     u"EnemyResource",    u"EventControl",    u"EventResource",
    u"AiControl",        u"AiResource",       u"DamageControl",    u"DamageResource",  u"BulletControl",
    u"BulletResource",   u"SoundControl",     u"SoundResource",    u"SignControl",     u"SignResource",
    u"StateActControl",  u"StateActResource", u"FrontendControl", u"FrontendResource", u"MorphemeNetworkInstance"};

}  // namespace SeamlessAllocatorTableDetail

const zk_wchar* SeamlessAllocatorTable::GetSlotName(zk_int32 slot) {
    if (slot < 0 || slot >= kSeamlessSlotCount) return nullptr;
    return SeamlessAllocatorTableDetail::kSlotNames[slot];
}

bool CreateSeamlessAllocatorTable() {
    SeamlessAllocatorTable*& instance = SeamlessAllocatorTableDetail::Instance();
    // A repeated call succeeds and keeps the existing table, so handed-out allocators stay valid.
    if (instance) return true;
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    if (!global) return false;
    void* tableBlock = global->AllocateAligned(sizeof(SeamlessAllocatorTable), alignof(SeamlessAllocatorTable));
    // Without the table there is nowhere to put the heap or the slots: stop here.
    if (!tableBlock) return false;
    void* heapBlock = global->AllocateAligned(sizeof(SeamlessControlHeapMemory), 16);
    if (!heapBlock) {
        // Nothing has been constructed in the block yet, so freeing it is enough, and the shared
        // pointer is still null.
        global->Free(tableBlock);
        return false;
    }
    SeamlessAllocatorTable* table = new (tableBlock) SeamlessAllocatorTable();
    instance = table;
    table->heap = new (heapBlock) SeamlessControlHeapMemory(SeamlessAllocatorTable::kHeapId);
    HeapMemory* parent = AppMemoryManager::GetHeap(SeamlessAllocatorTable::kParentHeapId);
    if (parent) table->heap->CreateFromParent(parent, SeamlessAllocatorTable::kHeapSize, "MapSeamlessControl");
    AppMemoryManager::RegisterHeap(table->heap);
    // Read only after the heap had its chance to get memory; if it is not live, the twelve control
    // slots hold null.
    ZKKR::ZKAllocator* control = table->heap->IsLive() ? table->heap->GetAllocator() : nullptr;
    for (zk_int32 slot = 0; slot < kSeamlessSlotCount; ++slot) {
        // Slot 6 is even and gets the seamless heap, slot 7 the global one; slot 24 is even too,
        // hence its explicit exclusion.
        const bool controlSlot = (slot % 2) == 0 && slot != kSeamlessMorphemeNetworkInstance;
        table->slots[slot] = controlSlot ? control : global;
    }
    return true;
}

void DestroySeamlessAllocatorTable() {
    SeamlessAllocatorTable*& instance = SeamlessAllocatorTableDetail::Instance();
    SeamlessAllocatorTable* table = instance;
    if (!table) return;
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    for (ZKKR::ZKAllocator*& slot : table->slots) slot = nullptr;
    if (SeamlessControlHeapMemory* heap = table->heap) {
        // Unregistered first, so the memory manager no longer lists the heap while it is released.
        AppMemoryManager::UnregisterHeap(heap);
        heap->Release();
        // Placement new built the object, so its destructor is called by hand before its block
        // goes back to the global heap.
        heap->~SeamlessControlHeapMemory();
        if (global) global->Free(heap);
        table->heap = nullptr;
    }
    table->~SeamlessAllocatorTable();
    if (global) global->Free(table);
    instance = nullptr;
}

SeamlessAllocatorTable* GetSeamlessAllocatorTable() { return SeamlessAllocatorTableDetail::Instance(); }

// A null answer does not tell a missing table from a control slot left empty.
ZKKR::ZKAllocator* GetSeamlessAllocator(zk_int32 slot) {
    const SeamlessAllocatorTable* table = SeamlessAllocatorTableDetail::Instance();
    if (!table || slot < 0 || slot >= kSeamlessSlotCount) return nullptr;
    return table->slots[slot];
}
