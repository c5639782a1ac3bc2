// ItemInventory2: the one object through which the game reaches the player's items. It owns the
// item parameter cursor and the inventory manager, both on the heap it is given, and forwards to
// the manager, which reaches the bag, the coffer, the shop and the countdown. Created by the game
// data manager for the whole run. Every operation is a forward of O(1) or one list walk; without a
// manager (its allocation failed, or after Finalize) each answers false, 0 or null. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Item2/InventoryBlockConversion.h"
#include "Title/Source/Game/Item2/List/ItemInventory2ShopList.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
}
class GrantedItemSet;
class Item2ParamContainer;
class ItemInventory2Manager;
class ItemParamCursor;
struct InventoryEntry;
struct ItemDetailRecord;

class ItemInventory2 {
public:
    ItemInventory2(ZKKR::ZKAllocator* heap, Item2ParamContainer* params);
    ~ItemInventory2();
    ItemInventory2(const ItemInventory2&) = delete;
    ItemInventory2& operator=(const ItemInventory2&) = delete;

    // ---- Life and state
    // Destroys the manager, then the cursor.
    void Finalize();
    bool Initialize();
    bool Reset();
    bool PlayStartRefresh();
    void ClearPlayFlag();
    void SetReady();
    void SetNotReady();
    // The flask bonus flags last one frame: whatever keeps them sets them again.
    void Update(zk_float32 frameTime);
    bool IsInitialized() const { return m_manager != nullptr; }
    // Removes, whole, every entry of the bag's and the coffer's inventory and warehouse lists
    // (but the reserved arrow codes 610 and 620) whose item is not kept between plays (ItemParam
    // byte 82 bit 2 clear), then clears the shop's purchases. One walk of those lists.
    void DiscardNonPersistent();

    // ---- Save data
    const zk_uint8* GetSaveBlock();
    InventoryBlockLoad LoadSaveBlock(const zk_uint8* bytes, zk_size_t size, zk_int32 version);
    // The save section's forms: the block of the version read from the stream; the purchase
    // table read from the stream (the section's size and version are not needed).
    InventoryBlockLoad LoadSaveBlock(ZKIO::ZKInputStream& stream, zk_int32 version);
    ShopPurchaseLoad LoadShopBlock(ZKIO::ZKInputStream& stream, zk_int32 size, zk_int32 version);
    bool RebuildFromBlock();
    bool SetCategorySortSetting(zk_int32 category, zk_int16 value);
    zk_int16 GetCategorySortSetting(zk_int32 category) const;
    const zk_uint8* GetShopBlock() const;
    ShopPurchaseLoad LoadShopBlock(const zk_uint8* bytes, zk_size_t size);

    // ---- Discarding and dropping (the manager's checks and result word)
    bool DiscardFromEntry(zk_int32 recordIndex, zk_int32 count);
    bool CanDiscardFromEntry(zk_int32 recordIndex, zk_int32 count);
    bool DiscardEntries(const zk_int32* recordIndexes, zk_int32 n);
    bool CanDiscardEntries(const zk_int32* recordIndexes, zk_int32 n);
    bool DropFromEntry(zk_int32 recordIndex, zk_int32 count);
    bool CanDropFromEntry(zk_int32 recordIndex, zk_int32 count);
    bool DropEntries(const zk_int32* recordIndexes, zk_int32 n);
    bool CanDropEntries(const zk_int32* recordIndexes, zk_int32 n);
    zk_uint32 GetResult() const;

    // ---- Acquisition, removal and the warehouse (the manager's checks and result word)
    bool Acquire(const ItemAddRequest* requests, zk_int32 n);
    bool AcquireItem(zk_int32 itemId, zk_int32 count);
    bool AcquireIfEnabled(zk_int32 itemId, zk_int32 count);
    bool CheckAcquire(const ItemAddRequest* requests, zk_int32 n);
    bool CanAcquire(zk_int32 itemId, zk_int32 count);
    bool BuyShopLine(ShopLine* line, zk_int32 count);
    // The record's item id, count, upgrade level and attribute into the equipment slot (state 2
    // only); a count or item id below 1 fails at once.
    bool EquipSlotAcquire(zk_int32 equipSlot, const ItemAddRequest& item, zk_uint8 origin = 0);
    bool RemoveItem(zk_int32 itemId, zk_int32 count);
    bool CanRemove(zk_int32 itemId, zk_int32 count);
    bool MoveEntry(zk_int32 recordIndex, zk_int32 count);
    bool MoveWholeEntry(zk_int32 recordIndex);
    // The bag's movable count of a bag entry; 0 otherwise.
    zk_int32 MovableCount(zk_int32 recordIndex);
    // Whether the entry's item (or the item) may be used now (the manager's use checks).
    bool IsEntryUsable(zk_int32 recordIndex);
    bool IsItemUsable(zk_int32 itemId);
    void RemoveSpecialArmorSet();
    // Removes one piece of every origin-1 entry whose item the list does not name.
    void ReleaseUnlisted(const GrantedItemSet& list);
    // Releases what the list no longer names, then gives each element (origin 1, at its maximum
    // durability) and writes 1 or 0 per element into results (one byte each). When the whole
    // list does not fit, the requests that would fail for want of room, less the bag's free
    // entries, are the shortfall: above 0 nothing is given. Answers the shortfall.
    zk_int32 GrantItemList(const GrantedItemSet& list, zk_uint8* results);
    // Inventory slot 0-49: 0-41 in the bag, 42-49 in the coffer; null empties the slot.
    void EquipEntryInSlot(zk_int32 slot, const InventoryEntry* entry);
    // The entry in an equipment slot (the character's numbering): the bag's slots or the
    // coffer's gesture slots; null when the slot is empty or no slot.
    InventoryEntry* GetEntryInEquipmentSlot(zk_int32 equipSlot);

    // The item's maximum durability; the repair of a bag entry (an equipped one asks the player's
    // equipment for a refresh).
    zk_float32 GetMaxDurability(zk_int32 itemId);
    void SetDurabilityOf(zk_int32 recordIndex, zk_float32 value);
    // Every bag entry of a category that keeps durability (weapons, armour and rings: ItemTypeParam
    // kinds 3-6) back to its item's maximum. One walk of the bag's entries.
    void RepairAll();

    // ---- The equipped entries' values
    // Durability of the weapon in slot 0-2 of a hand (0 left, 1 right), of the armour and of the
    // ring in slot 0-3. An empty weapon or armour slot answers the default item's maximum, an
    // empty ring slot 0; setting an empty slot does nothing.
    zk_float32 GetWeaponSlotValue(zk_int32 slot, zk_int32 hand);
    void SetWeaponSlotValue(zk_int32 slot, zk_int32 hand, zk_float32 value);
    zk_float32 GetArmorSlotValue(zk_int32 slot);
    void SetArmorSlotValue(zk_int32 slot, zk_float32 value);
    zk_float32 GetRingSlotValue(zk_int32 slot);
    void SetRingSlotValue(zk_int32 slot, zk_float32 value);
    // The upgrade and attribute bytes of the equipped entry; both left as they are for an empty
    // slot.
    void GetWeaponSlotState(zk_int32 slot, zk_int32 hand, zk_uint8& level, zk_uint8& attribute);
    void GetArmorSlotState(zk_int32 slot, zk_uint8& level, zk_uint8& attribute);
    // The selected spell position (255: none) and the move to the next spell slot holding another
    // spell.
    zk_uint8 GetSelectedSpell() const;
    void NextSpell();
    // The attunement slots again from the player's attunement value, trimming the spells that no
    // longer fit.
    void RecountSpellSlots();

    // ---- Quick items and the pending item use (what the character's item use reserves, spends
    // and releases)
    // Moves the quick item selection on to the next filled quick slot (255 when none is filled).
    void NextQuickItem();
    // The record index of the selected quick item's entry (-1 without one) and the item id its use
    // stands for (0 without one).
    zk_int32 GetSelectedQuickItemIndex();
    zk_int32 GetSelectedQuickItemUseId();
    // The record index of the bag's entry of the item in its list (equipped entries first); -1
    // when the bag holds none (the warehouse is not searched).
    zk_int32 FindEntryIndexOf(zk_int32 itemId);
    // The entry of the record index and the count become the pending item use when it is an item
    // (ItemTypeParam kind 8) holding that many pieces; otherwise (a negative count too) the
    // pending use is cleared.
    void SetPendingItem(zk_int32 recordIndex, zk_int32 count);
    // The pieces the pending use takes (0 when it takes none), spent as the item's usability says;
    // the pending use is cleared.
    zk_int32 ConsumePendingItem();
    void ClearPendingItem();
    bool HasPendingItem() const;
    // One piece of the item is removed unless bit 3 of byte 5 of its ItemUsageParam row is set.
    void ConsumeOneUnlessReusable(zk_int32 itemId);
    // Whether an ItemParam row is the flask's (item type id 450), and the special effect the bag's
    // flask gives now (0 without a flask).
    static bool IsFlaskRow(const void* itemRow);
    zk_int32 GetFlaskEffect();
    // The bag's flask's level of a flask property (0 number of uses, 1 amount of effect): 0
    // without a flask or for any other property. The levels are the flask's saved record, so
    // they travel with the inventory's block.
    zk_uint8 GetFlaskLevel(zk_int32 property);
    // Sets the level within the bounds of the property's CordialFlaskMaxReinforceParam row (the
    // charges follow a new uses level); nothing without a flask or for any other property.
    void SetFlaskLevel(zk_int32 property, zk_int32 level);
    // The same, but only while the inventory is being given its starting equipment (state 2):
    // a loaded player keeps its saved levels.
    void SetTableValue(zk_int32 property, zk_int32 level);

    // ---- Entries
    // The entry of a record index: the bag's for 0-3839, the coffer's for 3840-4095, else null.
    InventoryEntry* GetEntry(zk_int32 recordIndex);
    // The container that the MenuCategoryIconParam row of the property index's code names (bag,
    // coffer or shop) counts its list.
    zk_int32 GetListCount(zk_int32 propertyIndex);
    // The detail record of the entry of a record index (bag 0-3839, coffer 3840-4095) or of an
    // entry; null when no container holds it.
    ItemDetailRecord* GetEntryDetail(zk_int32 recordIndex);
    ItemDetailRecord* GetEntryDetailOf(const InventoryEntry* entry);
    // The detail record of the shop line of a record index (4096-4159); null for none.
    ItemDetailRecord* GetShopDetail(zk_int32 recordIndex);
    // Pieces of the item with the scope (3 its list, 2 its equipped entries); 0 for ids below 1
    // and ItemTypeParam kind 11.
    zk_int32 CountHeld(zk_int32 itemId, zk_uint8 scope);
    bool IsUniqueItemHeld(zk_int32 itemId);
    // The property index of the code the item's kind files it under; 0 without one.
    zk_int32 GetItemPropertyIndex(zk_int32 itemId);
    // Entries held in the bag (warehouse included) and the coffer.
    zk_int32 GetEntryCount() const;
    zk_int32 GetAttunementSlots() const;
    zk_int32 GetFreeAttunementSlots() const;
    void SetFlaskBonusFlags(zk_uint8 flags);

    // ---- The inventory countdown (the hand torch's fuel burns down while it runs)
    void StartCountdown();
    void StopCountdown();
    bool IsCountdownRunning() const;
    bool IsCountdownStopped() const { return !IsCountdownRunning(); }
    // Its value is above 0.
    bool HasCountdownValue() const;
    // (current, previous); 0 and 0 without a manager.
    void GetCountdownValues(zk_float32& current, zk_float32& previous) const;

    ItemInventory2Manager* GetManager() const { return m_manager; }
    ItemParamCursor* GetCursor() const { return m_cursor; }

private:
    // The shop hides lineup rows whose hiding item is held.
    struct ShopConditions : ShopLineupConditions {
        bool HoldsItem(zk_int32 itemId) const override;
        ItemInventory2* inventory = nullptr;
    };

    ZKKR::ZKAllocator* m_heap;
    ItemParamCursor* m_cursor = nullptr;
    ItemInventory2Manager* m_manager = nullptr;
    ShopConditions m_shopConditions;
};
