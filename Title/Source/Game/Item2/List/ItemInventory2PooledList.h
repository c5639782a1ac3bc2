// ItemInventory2PooledList: what the bag and the coffer share, one container of kCount entries
// whose record indexes run from kFirst: the pool itself (entry i has record index kFirst + i), the
// circular free ring it is relinked through (taken from its first entry, given back before it, so
// a freed entry is handed out again last), the last added entry, the detail record, the saved
// block, the walk that purges granted items, the removal of an item's pieces from one list, and
// the counting of an item's pieces by scope. Each container keeps its own routing, counters,
// slots and the removal of one entry (RemoveCount).
//
// Adds and removals relink entries and never allocate. Main thread only; the container's Reset
// runs ResetPool before the first add.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Item2/ItemDetailRecord.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2ListBase.h"

namespace ZKKR {
class ZKAllocator;
}
class GrantedItemSet;

template <zk_int32 kCount, zk_int32 kFirst>
class ItemInventory2PooledList : public ItemInventory2ListBase {
public:
    static constexpr zk_int32 kEntryCount = kCount;
    static constexpr zk_int32 kFirstRecordIndex = kFirst;

    // Every entry cleared, with its record index.
    ItemInventory2PooledList(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor);

    InventoryEntry* GetEntry(zk_int32 recordIndex) override { return GetOwnEntry(recordIndex); }
    // The entry of an own record index, or null.
    InventoryEntry* GetOwnEntry(zk_int32 recordIndex) override;
    InventoryEntry* FindEquippedEntry(zk_int32 characterSlot) override { return GetEquippedEntry(characterSlot); }
    bool HasRoom(zk_int32 n) override { return GetRoomLeft(n) != 0; }
    bool OwnsRecordIndex(zk_int32 recordIndex) const override {
        return recordIndex >= kFirst && recordIndex < kFirst + kCount;
    }

    // The container's way of removing count pieces from one entry of the list: the count left.
    virtual zk_int32 RemoveCount(ItemInventory2EachList* list, InventoryEntry* entry, zk_int32 count) = 0;
    // Finds the item in the list (search mode 3, scope 3) and removes from what it finds until
    // count pieces went or none is left; a null list removes nothing.
    void RemoveItemFromList(ItemInventory2EachList* list, zk_int32 itemId, zk_int32 count);
    // Removes one piece of every entry that came with a grant (origin 1) and whose item the set no
    // longer names.
    void PurgeGranted(const GrantedItemSet& granted);

    InventoryEntry* GetLastAdded() const { return m_lastAdded; }
    InventoryEntry* GetFreeFirst() const { return m_freeFirst; }

protected:
    // Clears every entry and links the pool into the free ring in pool order, all of it free;
    // keeps the block; no entry was added last.
    void ResetPool(zk_uint8* block);
    // Clears an entry but for its record index.
    static void ClearEntry(InventoryEntry* entry);
    // Takes a free entry out of the ring (its neighbours joined, the free count one less) and
    // clears it.
    void UnlinkFree(InventoryEntry* entry);
    // The ring's first entry taken out of it, or null when none is free.
    InventoryEntry* TakeFree();
    // Clears an entry and gives it back to the ring, before its first entry.
    void ReturnFree(InventoryEntry* entry);
    // The MenuCategoryIconParam row of a code, selected by id, or null.
    const void* MenuCategoryRowOf(zk_int32 code) const;
    // Counts an item in the list by scope: bits 0 and 1 the list, bit 1 alone the slots, bit 0
    // alone the list less the slots. Adds to pieces and entries.
    static void CountInScope(const ItemInventory2EachList& list, zk_int32& pieces, zk_int32& entries, zk_int32 itemId,
                             zk_uint8 scope);

    ZKKR::ZKAllocator* m_allocator;
    InventoryEntry m_entries[kCount];
    InventoryEntry* m_freeFirst = nullptr;
    InventoryEntry* m_lastAdded = nullptr;
    ItemDetailRecord m_detail{};
    zk_uint8* m_block = nullptr;
};

// The bag's pool (record indexes 0-3839) and the coffer's (3840-4095).
using ItemInventory2BagPool = ItemInventory2PooledList<3840, 0>;
using ItemInventory2CofferPool = ItemInventory2PooledList<256, 3840>;
extern template class ItemInventory2PooledList<3840, 0>;
extern template class ItemInventory2PooledList<256, 3840>;
