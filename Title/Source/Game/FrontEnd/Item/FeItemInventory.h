// What the menus' item references read of the player's inventory and of the parameter tables
// behind prices: the entries of inventory slots, their lists by property index, the figure record of
// a slot, the holding limits, the discard and drop checks, the equipment slots and the cost rows.
// The base answers "nothing there" everywhere (null, 0, false), so a reference over it is empty;
// the game's implementation (FeItemInventory.cpp) reads the game data manager's ItemInventory2.
//
// Entries are handed out as pointers to the records below; they are good for the frame in which
// they were handed out (the menus rebuild their references from slot keys each time).
//
// Contract: main thread only. Every operation is O(1) or one list step unless it says otherwise.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

struct ItemFigureRecord;

// The shop line a purchase is made from: the item and the line's slot among the shop's lines.
struct ITEM_INVENTORY2_SHOP_MIN_DATA {
    zk_int32 itemId = 0;
    zk_int32 lineSlot = -1;
};

// An entry of the stored list: an item the player holds (bag, warehouse or the gesture coffer).
struct FeStoredEntry {
    zk_int32 itemId = 0;
    zk_int32 iconId = 0;
    zk_uint16 slot = 0xFFFF;
    zk_uint8 type = 0;
    // Bits 0-1 arrow, bit 2 bolt for ammunition; the item's condition for equipment.
    zk_uint8 condition = 0;
    zk_uint8 level = 0;
    zk_uint8 infusion = 0;
    zk_uint8 ownerKind = 0;
    // Bit 1: the state mark the menus test (the entry is equipped).
    zk_uint8 flags = 0;
    // The kind's value word (quantity and usage bytes of goods, durability bits of equipment).
    zk_uint32 valueWord = 0;
};

// An entry of the second list: a shop line, a spell of an NPC and the other slot-held entries.
struct FeSecondaryEntry {
    zk_int32 itemId = 0;
    zk_int32 iconId = 0;
    zk_uint16 slot = 0xFFFF;
    zk_uint8 type = 0;
    // -1: the entry is the player's own (owner kind 1).
    zk_int8 marker = 0;
    zk_int32 firstValue = 0;
    zk_int32 secondValue = 0;
};

// The item parameter row's values that the menus show.
struct FeItemParamValues {
    zk_int32 sortValue = 0;
    zk_int32 sellValue = 0;
    zk_int32 holdingLimit = 0;
};

// An item's upgrade row: per level, the currency cost, the material item id and its amount.
struct FeItemUpgradeRow {
    static constexpr zk_int32 kLevels = 10;
    zk_int32 cost[kLevels] = {};
    zk_int32 materialId[kLevels] = {};
    zk_uint16 materialAmount[kLevels] = {};
};

class FeItemInventory {
public:
    // The price rows: weapon, armour and other parameter rows.
    enum PriceRow : zk_int32 { kWeaponRow, kArmourRow, kOtherRow };

    virtual ~FeItemInventory() = default;

    // ---- Entries by inventory slot index
    virtual const FeStoredEntry* GetStoredEntry(zk_int32 /*slot*/) { return nullptr; }
    virtual const FeSecondaryEntry* GetSecondaryEntry(zk_int32 /*slot*/) { return nullptr; }
    // The figure record of the slot (of the second list when secondary is set); false leaves out
    // as it was.
    virtual bool GetFigureRecord(zk_int32 /*slot*/, bool /*secondary*/, ItemFigureRecord& /*out*/) {
        return false;
    }
    virtual const FeSecondaryEntry* FindSecondaryByItemId(zk_int32 /*itemId*/) { return nullptr; }

    // ---- Lists by property index (a row of the 36-row property table), walked entry by entry
    virtual const FeStoredEntry* FirstStored(zk_int32 /*propertyIndex*/) { return nullptr; }
    virtual const FeStoredEntry* NextStored(const FeStoredEntry* /*entry*/) { return nullptr; }
    virtual const FeStoredEntry* PreviousStored(const FeStoredEntry* /*entry*/) { return nullptr; }
    virtual const FeSecondaryEntry* FirstSecondary(zk_int32 /*propertyIndex*/) { return nullptr; }
    virtual const FeSecondaryEntry* NextSecondary(const FeSecondaryEntry* /*entry*/) { return nullptr; }
    virtual const FeSecondaryEntry* PreviousSecondary(const FeSecondaryEntry* /*entry*/) { return nullptr; }
    // The head of the list the entry is in; the base walks back (O(n)).
    virtual const FeStoredEntry* StoredListHead(const FeStoredEntry* entry);
    virtual const FeSecondaryEntry* SecondaryListHead(const FeSecondaryEntry* entry);
    virtual zk_int32 CountList(zk_int32 /*propertyIndex*/) { return 0; }
    // The number of slots of a category's list.
    virtual zk_int32 GetCategorySlotCount(zk_int32 /*category*/) { return 0; }
    // The sort property stored for a category (signed; 0 none).
    virtual zk_int16 GetSortProperty(zk_int32 /*category*/) { return 0; }
    virtual void SetSortProperty(zk_int32 /*category*/, zk_int16 /*property*/) {}

    // ---- Amounts
    virtual zk_int32 CountHeld(zk_int32 /*itemId*/) { return 0; }
    virtual bool Accepts999(zk_int32 /*itemId*/) { return false; }
    // How many of the item the inventory holds at most when it does not take 999.
    virtual zk_int32 GetHoldLimit(zk_int32 /*itemId*/) { return 0; }
    // The inventory's counter of item 60155000.
    virtual zk_int32 GetCounterValue() { return 0; }
    // The inventory's amount of the slot's item.
    virtual zk_int32 GetSlotAmount(zk_int32 /*slot*/) { return 0; }

    // ---- Discarding and dropping (test: only whether it would succeed)
    virtual bool Discard(zk_int32 /*slot*/, zk_int32 /*amount*/, bool /*test*/) { return true; }
    virtual bool Drop(zk_int32 /*slot*/, zk_int32 /*amount*/, bool /*test*/) { return true; }

    // ---- Equipment slots (the inventory's 50-slot numbering)
    virtual const FeStoredEntry* GetEquippedEntry(zk_int32 /*equipSlot*/) { return nullptr; }
    virtual void EmptyEquipmentSlot(zk_int32 /*equipSlot*/) {}
    virtual void EquipEntry(zk_int32 /*equipSlot*/, const FeStoredEntry* /*entry*/) {}
    // The four slots of the HUD's equipment panel (0xFFFF: none).
    virtual void GetPanelSlots(zk_uint16 (&slots)[4]);
    // The player's attunement slots that the attuned spells leave free.
    virtual zk_int32 GetFreeAttunementSlots() { return 0; }

    // ---- Item rows
    // Bits of the item's property record (bit 1, bit 2 "counted"); false without a record.
    virtual bool GetItemPropertyFlags(zk_int32 /*itemId*/, zk_uint8& /*flags*/) { return false; }
    // False without an item parameter row.
    virtual bool GetItemParamValues(zk_int32 /*itemId*/, FeItemParamValues& /*out*/) { return false; }
    virtual zk_float32 GetItemFloatValue(zk_int32 /*itemId*/) { return 0.0f; }
    virtual zk_int32 GetInfusionKindOf(zk_int32 /*itemId*/) { return 0; }
    // The low and high byte of the bonus pair the game data gives for the item id.
    virtual zk_uint16 GetBonusPair(zk_int32 /*itemId*/) { return 0; }

    // ---- Pending item use and the shop
    virtual bool IsUsePending() { return false; }
    virtual void ClearPendingUse() {}
    virtual void SetupShop(zk_int32 /*first*/, zk_int32 /*second*/) {}

    // ---- Price rows of the character parameter store
    virtual bool GetBasePrice(PriceRow /*row*/, zk_int32 /*parameterId*/, zk_int32& /*price*/) {
        return false;
    }
    virtual bool GetShopLevelRate(zk_float32& /*rate*/) { return false; }
    virtual bool GetUpgradeRow(zk_int32 /*parameterId*/, FeItemUpgradeRow& /*out*/) { return false; }
    // Whether the item's first cost row exists.
    virtual bool HasCostRow(zk_int32 /*parameterId*/) { return false; }

    // ---- The figure builders: out's values again from the parameter rows for the level, the
    // infusion kind and the extra value; false (out as it was) without a builder or a row.
    virtual bool BuildWeaponFigures(ItemFigureRecord& /*out*/, zk_int32 /*parameterId*/, zk_int32 /*level*/,
                                    zk_int32 /*infusion*/, zk_float32 /*extraValue*/) {
        return false;
    }
    virtual bool BuildArmourFigures(ItemFigureRecord& /*out*/, zk_int32 /*parameterId*/, zk_int32 /*level*/,
                                    zk_int32 /*infusion*/, zk_float32 /*extraValue*/) {
        return false;
    }

    // ---- What the inventory jobs change and wait for (the jobs bind these; the base has no
    // inventory, so no such job is made over it)
    virtual bool HasInventory() { return false; }
    // The value the inventory keeps for the entry's item, written back as its durability on repair.
    virtual zk_float32 GetItemValue(const FeStoredEntry* /*entry*/) { return 0.0f; }
    virtual void SetDurability(zk_int16 /*slot*/, zk_float32 /*value*/) {}
    virtual void SetReinforceLevel(zk_int16 /*slot*/, EquipmentReinforceLv /*level*/) {}
    virtual void SetCustomAttribute(zk_int16 /*slot*/, EquipmentCustomAttribute /*attribute*/) {}
    // The shop line of the item (null when the shop has none); good for the frame.
    virtual const ITEM_INVENTORY2_SHOP_MIN_DATA* FindShopData(zk_int16 /*itemId*/) { return nullptr; }
    // False for counts outside 1-999 or when the inventory refuses.
    virtual bool BuyItem(const ITEM_INVENTORY2_SHOP_MIN_DATA* /*line*/, zk_int16 /*count*/) { return false; }
    // Takes count of the item (a cost paid); false for a count below 1 or above the item's maximum
    // count, or when the inventory refuses.
    virtual bool ChangeItemCount(zk_int32 /*itemId*/, zk_uint32 /*count*/) { return false; }
    // True while an item is being used.
    virtual bool IsUsingItem() { return false; }
    // Discards or drops the items of the listed slots at once.
    virtual void DiscardItems(const zk_int16* /*slots*/, zk_uint32 /*count*/) {}
    virtual void DropItems(const zk_int16* /*slots*/, zk_uint32 /*count*/) {}
};

// The inventory the menus read: the installed one, else the game's (over the game data
// manager's ItemInventory2; empty without one).
FeItemInventory* GetFeItemInventory();
// Not owned; null goes back to the game's.
void SetFeItemInventory(FeItemInventory* inventory);
