// ItemInventory2CofferList: the container of the items whose ItemTypeParam kind is 1 (gestures and
// the other kind-1 items), with its own pool of 256 entries (record indexes 3840-4095, saved records
// at 61444 of the saved block), an item list and a gesture list, and the eight gesture slots 42-49.
// No capacity counter: the pool is the only limit. Pool and free ring are the bag's
// (ItemInventory2PooledList). Adds and removals relink entries and never
// allocate. Main thread only; Reset must run before the first add.
#pragma once

#include "Title/Source/Game/Item2/List/ItemInventory2Lists.h"
#include "Title/Source/Game/Item2/List/ItemInventory2PooledList.h"

namespace ZKKR {
class ZKAllocator;
}

class ItemInventory2CofferList : public ItemInventory2CofferPool {
public:
    static constexpr zk_int32 kRecordsOffset = 61444;
    static constexpr zk_int32 kSlotRecordIndexOffset = 65540;
    static constexpr zk_int32 kGestureSlotCount = 8;
    static constexpr zk_int32 kGestureTypeId = 3000;

    ItemInventory2CofferList(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor);
    ~ItemInventory2CofferList() override;

    // The saved block (not owned).
    bool Reset(zk_uint8* block);

    // The detail record of an own entry in use, filled again; null for any other index.
    ItemDetailRecord* BuildItemDetail(zk_int32 recordIndex) override;
    InventoryEntry* GetEquippedEntry(zk_int32 characterSlot) override;
    void AddItem(const ItemAddRequest& request) override;
    void RemoveByItemId(zk_int32 itemId, zk_int32 count) override;
    zk_int32 RemoveFromEntry(zk_int32 recordIndex, zk_int32 count) override;
    InventoryEntry** GetSlotGroup(zk_int32 group) override { return group == 6 ? m_gestureSlots : nullptr; }
    zk_int32 CountListEntries(zk_int32 propertyIndex) override;
    zk_int32 GetSlotGroupSize(zk_int32 group) override { return group == 6 ? kGestureSlotCount : 0; }
    void SetSlotRecordIndex(zk_int32 slot, zk_int32 recordIndex) override;

    // The list of a kind-1 item (the gesture list for item type 3000), or null.
    ItemInventory2NormalList* RouteList(zk_int32 itemId);
    InventoryEntry* GetFirstEntry(zk_int32 propertyIndex);
    bool FindEntry(InventoryEntry** out, const ItemSearchRequest& request);
    void CountPieces(zk_int32& pieces, zk_int32& entries, zk_int32 itemId, zk_uint8 scope);
    zk_int32 CountPiecesOnly(zk_int32 itemId, zk_uint8 scope);
    void AddNew(ItemAddRequest& request);
    zk_int32 RemoveCount(ItemInventory2EachList* list, InventoryEntry* entry, zk_int32 count) override;
    void EquipGesture(zk_int32 slot, zk_int32 itemId, zk_int32 recordIndex);
    void UnequipGestureSlot(zk_int32 slot);
    void NotifyGestureSlot(zk_int32 slot, zk_int32 itemId);
    void RestoreEntry(const zk_uint8* record, zk_int32 recordIndex);
    InventoryEntry* GetGestureSlot(zk_int32 slot) const;
    ItemInventory2NormalList& GetItemList() { return m_itemList; }
    ItemInventory2NormalList& GetGestureList() { return m_gestureList; }

private:
    // The coffer list the MenuCategoryIconParam row of the code names (byte 1), or null.
    ItemInventory2NormalList* ListOfCode(zk_int32 code);

    InventoryEntry* m_gestureSlots[kGestureSlotCount] = {};
    ItemInventory2NormalList m_itemList;
    ItemInventory2NormalList m_gestureList;
    bool m_itemListInitialised = false;
    bool m_gestureListInitialised = false;
};
