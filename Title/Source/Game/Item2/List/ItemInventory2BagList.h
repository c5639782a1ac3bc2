// ItemInventory2BagList: everything the player carries and the warehouse. A fixed pool of 3840
// entries (record index = pool position = saved record number; the pool and its free ring are the
// ones the coffer has too, ItemInventory2PooledList), relinked between the free ring and the 25
// per-kind lists; three capacity counters (ordinary 1788, origin 2 4, warehouse 2048); the 42
// equipment-slot references with the quick item and spell selections and the pending-use records.
// Every change is written into the saved block at once, so the block is always the bag's state;
// slot changes are also told to the local player's equipment when there is one. Adds and removals
// relink entries and never allocate; routing costs two cached row look-ups. Main thread only;
// Reset must run before the first add.
#pragma once

#include "Title/Source/Game/Item2/List/ItemInventory2Lists.h"
#include "Title/Source/Game/Item2/List/ItemInventory2PooledList.h"

namespace ZKKR {
class ZKAllocator;
}

class ItemInventory2BagList : public ItemInventory2BagPool {
public:
    static constexpr zk_int32 kSavedBlockSize = 65724;
    static constexpr zk_int32 kSelectedQuickItemOffset = 61440;
    static constexpr zk_int32 kSelectedSpellOffset = 61441;
    static constexpr zk_int32 kExtraAttunementOffset = 61442;
    static constexpr zk_int32 kSlotRecordIndexOffset = 65540;
    static constexpr zk_int32 kMaxAttunementSlots = 14;
    static constexpr zk_uint8 kNoSelection = 255;
    // Pending-use flags: the last item, arrow and spell use consumed something.
    static constexpr zk_uint8 kPendingItemUsed = 1u << 0;
    static constexpr zk_uint8 kPendingArrowUsed = 1u << 1;
    static constexpr zk_uint8 kPendingSpellUsed = 1u << 2;

    // The list groups, in the order of their creation.
    enum Group : zk_int32 { kWeaponGroup, kArmorGroup, kRingGroup, kArrowGroup, kItemGroup, kSpellGroup, kWarehouseGroup };
    static constexpr zk_int32 kGroupCount = 7;

    struct Counter {
        zk_int32 used = 0;
        zk_int32 limit = 0;
    };

    ItemInventory2BagList(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor);
    ~ItemInventory2BagList() override;

    // The saved block of kSavedBlockSize bytes (not owned).
    bool Reset(zk_uint8* block);

    // ---- Virtual operations
    // The detail record of an own entry in use, filled again; null for any other index.
    ItemDetailRecord* BuildItemDetail(zk_int32 recordIndex) override;
    InventoryEntry* GetEquippedEntry(zk_int32 characterSlot) override;
    void AddItem(const ItemAddRequest& request) override;
    void RemoveByItemId(zk_int32 itemId, zk_int32 count) override;
    zk_int32 RemoveFromEntry(zk_int32 recordIndex, zk_int32 count) override;
    void SelectNextQuickItem() override;
    InventoryEntry** GetSlotGroup(zk_int32 group) override;
    zk_int32 CountListEntries(zk_int32 propertyIndex) override;
    zk_int32 GetSlotGroupSize(zk_int32 group) override;
    zk_int32 GetRoomLeft(zk_int32 n) override;
    InventoryEntry* GetSelectedQuickItem() override;
    void SetSlotRecordIndex(zk_int32 slot, zk_int32 recordIndex) override;
    void NotifyArrowSlot(zk_int32 slot, zk_int32 itemId, zk_int32 count) override;
    void NotifyItemSlot(zk_int32 slot, zk_int32 itemId, zk_int32 count) override;

    // ---- Routing, adding, removing, the warehouse
    // The property code the item is kept under (its ItemTypeParam kind and rows); -1 for none.
    zk_int32 PropertyCodeOf(zk_int32 itemId) const;
    ItemInventory2EachList* RouteList(zk_int32 itemId);
    bool FindEntry(InventoryEntry** out, const ItemSearchRequest& request);
    void CountPieces(zk_int32& pieces, zk_int32& entries, zk_int32 itemId, zk_uint8 scope);
    InventoryEntry* TakeEntry(Counter& counter);
    void ReleaseEntry(InventoryEntry* entry);
    void AddNew(ItemAddRequest& request);
    void MergeInto(InventoryEntry* entry, ItemAddRequest& request);
    InventoryEntry* ToggleWarehouse(zk_int32 recordIndex);
    void MoveCount(zk_int32 recordIndex, zk_int32 count);
    void AddToWarehouse(InventoryEntry* source, zk_int32 count);
    zk_int32 GetMovableCount(zk_int32 recordIndex);
    zk_int32 RemoveCount(ItemInventory2EachList* list, InventoryEntry* entry, zk_int32 count) override;
    void RestoreEntry(const zk_uint8* record, zk_int32 recordIndex);
    bool HasRoomFor(const ItemAddRequest& request, zk_int32 n);
    zk_int32 GetRoomLeftFor(const ItemAddRequest& request, zk_int32 n);
    InventoryEntry* GetFirstEntry(zk_int32 propertyIndex);
    void BuildAddRequest(ItemAddRequest& out, zk_int32 recordIndex, zk_int32 count);
    void RemoveOneOnUse(zk_int32 itemId);

    // ---- Equipment slots
    void EquipEntry(zk_int32 slot, zk_int32 itemId, zk_int32 recordIndex);
    void UnequipSlot(zk_int32 slot);
    void NotifySlotChange(zk_int32 slot, zk_int32 itemId);
    InventoryEntry* GetSlot(zk_int32 slot) const;
    // Inventory weapon slot i (0-5) as the character's weapon slot, and back; -1 outside.
    static zk_int32 WeaponSlotToCharacterSlot(zk_int32 slot);

    // ---- Quick items
    void SelectQuickItemFrom(zk_int32 start);
    zk_int32 GetSelectedQuickItemIndex();
    const void* GetSelectedQuickItemRow();
    zk_int32 GetSelectedQuickItemUseId();
    zk_uint8 GetSelectedQuickItemSlot() const { return m_selectedQuickItem; }
    void ListQuickItems(zk_uint16* out, zk_int32 n);

    // ---- Spells
    void SetAttunementSlots(zk_int32 n);
    zk_int32 GetAttunementSlots() const { return m_attunementSlots; }
    void SetExtraAttunement(zk_int32 n);
    void RecomputeAttunement();
    void SetSelectedSpell(zk_int32 position);
    zk_uint8 GetSelectedSpell() const { return m_selectedSpell; }
    void SelectNextSpell();
    zk_int32 SumSpellSlotCost() const;
    zk_int32 CountFilledSpellSlots() const;
    zk_uint16 GetSpellStackUses();
    // Refills the spells by percent (ceiling flag 1: round up), the equipped ones per item.
    void RestoreEquippedSpellUses(zk_int32 percent, zk_int32 ceilingFlag);

    // ---- Pending uses
    void SetPendingItem(InventoryEntry* entry, zk_int32 count);
    zk_int32 ConsumePendingItem();
    void ClearPendingItem();
    bool HasPendingItem() const { return m_pendingItem >= 0; }
    void SetPendingArrow(zk_int32 arrowSlot);
    bool ConsumePendingArrow();
    void ClearPendingArrow();
    void SetPendingSpell();
    bool ConsumePendingSpell();
    const void* GetPendingItemRow();
    const void* GetPendingItemTypeRow();
    const void* GetPendingItemUsageRow();
    zk_int32 GetPendingItemIndex() const { return m_pendingItem; }
    zk_int32 GetPendingArrowIndex() const { return m_pendingArrow; }
    zk_int32 GetPendingSpellIndex() const { return m_pendingSpell; }
    zk_uint8 GetPendingFlags() const { return m_pendingFlags; }

    // ---- Slot values
    zk_float32 GetWeaponSlotDurability(zk_int32 hand, zk_int32 index);
    zk_float32 GetArmorSlotDurability(zk_int32 part);
    zk_float32 GetRingSlotDurability(zk_int32 index) const;
    void GetWeaponSlotUpgrade(zk_int32 hand, zk_int32 index, zk_uint8& level, zk_uint8& attribute) const;
    void GetArmorSlotUpgrade(zk_int32 part, zk_uint8& level, zk_uint8& attribute) const;
    zk_int32 FindWeaponSlotOfEntry(zk_int32 recordIndex) const;

    // ---- Entry changes
    void SetEntryDurability(InventoryEntry* entry, zk_float32 value);
    void SetEntryUpgrade(InventoryEntry* entry, zk_uint8 level);
    void SetDurabilityOf(zk_int32 recordIndex, zk_float32 value);
    void SetUpgradeOf(zk_int32 recordIndex, zk_uint8 level);
    void SetAttributeOf(zk_int32 recordIndex, zk_uint8 attribute);
    void SetWeaponSlotDurability(zk_int32 hand, zk_int32 index, zk_float32 value);
    void SetArmorSlotDurability(zk_int32 part, zk_float32 value);
    void SetRingSlotDurability(zk_int32 index, zk_float32 value);

    // ---- The flask and the item list of MenuCategoryIconParam row 700
    void UseFlaskCharge();
    void RefillFlask();
    zk_uint8 GetFlaskCharges();
    zk_uint8 GetFlaskLevel(zk_int32 property);
    bool IsFlaskLevelAtMaximum(zk_int32 property);
    void SetFlaskLevel(zk_int32 property, zk_int32 level);
    void SetFlaskBonusFlags(zk_uint8 flags);
    bool IsFlask(const InventoryEntry* entry);
    zk_int32 GetFlaskEffect();
    bool HasFlaskBonus2();
    zk_int32 GetUseItemId(const InventoryEntry* entry) const;

    // ---- Inspection
    const Counter& GetOrdinaryCounter() const { return m_ordinary; }
    const Counter& GetOrigin2Counter() const { return m_origin2; }
    const Counter& GetWarehouseCounter() const { return m_warehouse; }
    ItemInventory2EachList* GetList(zk_int32 group, zk_int32 number);
    static zk_int32 GetGroupSize(zk_int32 group);
    // The list that MenuCategoryIconParam row `code` names in its group, or null.
    ItemInventory2EachList* ListOfCode(zk_int32 code);
    // The warehouse list when the MenuCategoryIconParam row of the warehouse code names it.
    ItemInventory2EachList* WarehouseOfCode(zk_int32 code);

private:
    struct GroupOfCode {
        zk_int32 group = -1;
        zk_int32 firstSlot = -1;
        zk_int32 slotCount = 0;
        zk_uint8 quantityMode = 0;
    };
    static GroupOfCode GroupOf(zk_int32 code);
    ItemInventory2NormalList* ItemListOfRow700();
    Counter& CounterOf(const InventoryEntry* entry);
    // Puts a taken entry back on the ring, off the counter it was taken from; clears it.
    void ReleaseTo(InventoryEntry* entry, Counter& counter);
    // Unlinks an entry from its list and joins its neighbours (the entry itself is kept).
    void UnlinkFromList(ItemInventory2EachList* list, InventoryEntry* entry);
    // The inventory slot holding the entry (first in the range of the list's property), or -1.
    zk_int32 SlotOfEntry(const InventoryEntry* entry) const;
    void WriteByte(zk_int32 offset, zk_uint8 value);
    // The spell at position p (0-13), or null.
    InventoryEntry* Spell(zk_int32 position) const;
    void SwapSpells(zk_int32 a, zk_int32 b);
    zk_int32 ArrangeSpell(zk_int32 position, zk_int32 recordIndex, zk_int32 itemId);
    const zk_uint8* ItemBytes(zk_int32 itemId) const;

    InventoryEntry* m_slots[kBagSlotCount] = {};
    ItemInventory2EquipList m_weaponLists[15];
    ItemInventory2EquipList m_armorLists[4];
    ItemInventory2EquipList m_ringList[1];
    ItemInventory2NormalList m_arrowList[1];
    ItemInventory2NormalList m_itemLists[2];
    ItemInventory2SpellList m_spellList[1];
    ItemInventory2RepositoryList m_warehouseList[1];
    // Which lists the menu table named at the last reset; the others take no items.
    bool m_initialised[kGroupCount][15] = {};
    Counter m_ordinary{0, 1788};
    Counter m_origin2{0, 4};
    Counter m_warehouse{0, 2048};
    zk_uint8 m_pendingFlags = 0;
    zk_uint8 m_selectedQuickItem = kNoSelection;
    zk_uint8 m_selectedSpell = kNoSelection;
    zk_uint8 m_attunementSlots = 0;
    zk_uint8 m_extraAttunementSlots = 0;
    zk_int32 m_pendingCount = 0;
    zk_int32 m_pendingItem = -1;
    zk_int32 m_pendingArrow = -1;
    zk_int32 m_pendingSpell = -1;
};
