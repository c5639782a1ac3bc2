// ItemInventory2ListBase: what the inventory manager asks of each of its three containers (bag,
// coffer, shop). The base bodies do nothing and answer zero, false or null, so a container gives
// only the operations it has. Beside them the numbering every container shares: record index
// spaces, property-code ranges and inventory-slot ranges. Main thread only; nothing allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ItemParamCursor;
class ItemInventory2EachList;
struct InventoryEntry;
struct ItemAddRequest;
struct ItemDetailRecord;

class ItemInventory2ListBase {
public:
    // Inventory slots of the containers (the saved block's 50 slot record indexes).
    static constexpr zk_int32 kFirstWeaponSlot = 0;
    static constexpr zk_int32 kFirstArmorSlot = 6;
    static constexpr zk_int32 kFirstRingSlot = 10;
    static constexpr zk_int32 kFirstArrowSlot = 14;
    static constexpr zk_int32 kFirstBoltSlot = 16;
    static constexpr zk_int32 kFirstQuickSlot = 18;
    static constexpr zk_int32 kFirstSpellSlot = 28;
    static constexpr zk_int32 kFirstGestureSlot = 42;
    static constexpr zk_int32 kBagSlotCount = 42;
    static constexpr zk_int32 kSlotCount = 50;

    explicit ItemInventory2ListBase(ItemParamCursor* cursor) : m_cursor(cursor) {}
    virtual ~ItemInventory2ListBase() = default;
    ItemInventory2ListBase(const ItemInventory2ListBase&) = delete;
    ItemInventory2ListBase& operator=(const ItemInventory2ListBase&) = delete;

    virtual InventoryEntry* GetEntry(zk_int32) { return nullptr; }
    virtual InventoryEntry* GetOwnEntry(zk_int32) { return nullptr; }
    virtual InventoryEntry* FindEquippedEntry(zk_int32) { return nullptr; }
    // By the character's 52-slot numbering.
    virtual InventoryEntry* GetEquippedEntry(zk_int32) { return nullptr; }
    virtual void AddItem(const ItemAddRequest&) {}
    virtual void RemoveByItemId(zk_int32, zk_int32) {}
    // The count left.
    virtual zk_int32 RemoveFromEntry(zk_int32, zk_int32) { return 0; }
    virtual void SelectNextQuickItem() {}
    virtual InventoryEntry** GetSlotGroup(zk_int32) { return nullptr; }
    virtual zk_int32 CountListEntries(zk_int32) { return 0; }
    virtual zk_int32 GetSlotGroupSize(zk_int32) { return 0; }
    // Free count - n, or 0 when n is larger.
    virtual zk_int32 GetRoomLeft(zk_int32 n);
    virtual bool HasRoom(zk_int32) { return false; }
    virtual InventoryEntry* GetSelectedQuickItem() { return nullptr; }
    virtual void SetSlotRecordIndex(zk_int32, zk_int32) {}
    virtual void NotifyArrowSlot(zk_int32, zk_int32, zk_int32) {}
    virtual void NotifyItemSlot(zk_int32, zk_int32, zk_int32) {}
    virtual bool OwnsRecordIndex(zk_int32) const { return false; }
    virtual ItemDetailRecord* BuildItemDetail(zk_int32) { return nullptr; }

    zk_uint16 GetFreeCount() const { return m_freeCount; }
    ItemParamCursor* GetCursor() const { return m_cursor; }

    // ItemTypeParam kinds 2, 8 and 9.
    bool IsStackableKind(zk_int32 itemId) const;
    // The item's ItemTypeParam kind (0 without rows).
    zk_int32 KindOf(zk_int32 itemId) const;

    // 0 the bag, 1 the coffer, 3 the shop, 0xFFFF otherwise.
    static zk_uint16 RecordIndexSpace(zk_int32 recordIndex);
    static bool IsWeaponCode(zk_int32 code) { return code >= 0 && code < 399; }
    static bool IsArmorCode(zk_int32 code) { return code >= 400 && code <= 498; }
    static bool IsRingCode(zk_int32 code) { return code >= 500 && code <= 598; }
    static bool IsArrowCode(zk_int32 code) { return code >= 600 && code <= 698; }
    static bool IsItemCode(zk_int32 code) { return code >= 700 && code <= 798; }
    static bool IsSpellCode(zk_int32 code) { return code >= 800 && code <= 898; }
    static bool IsGestureCode(zk_int32 code) { return code >= 900 && code <= 998; }
    static bool IsShopCode(zk_int32 code) { return code >= 1000 && code <= 1998; }
    static bool IsWarehouseCode(zk_int32 code) { return code >= 2000 && code <= 2998; }
    // 0, 6, 10, 14, 18, 28 or 42 for the weapon ... gesture ranges; -1 for any other code.
    static zk_int32 FirstSlotOfCode(zk_int32 code);
    static bool IsWeaponSlot(zk_int32 slot) { return slot >= 0 && slot <= 5; }
    static bool IsArmorSlot(zk_int32 slot) { return slot >= 6 && slot <= 9; }
    static bool IsRingSlot(zk_int32 slot) { return slot >= 10 && slot <= 13; }
    static bool IsArrowSlot(zk_int32 slot) { return slot >= 14 && slot <= 15; }
    static bool IsBoltSlot(zk_int32 slot) { return slot >= 16 && slot <= 17; }
    static bool IsQuickItemSlot(zk_int32 slot) { return slot >= 18 && slot <= 27; }
    static bool IsSpellSlot(zk_int32 slot) { return slot >= 28 && slot <= 41; }
    static bool IsGestureSlot(zk_int32 slot) { return slot >= 42 && slot <= 49; }

protected:
    // A list's count of held entries drops by one (the containers unlink entries themselves).
    static void DropListCount(ItemInventory2EachList* list);

    ItemParamCursor* m_cursor;
    zk_uint16 m_freeCount = 0;
};
