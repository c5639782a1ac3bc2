// ItemInventory2Manager: the player's three containers (bag, coffer, shop), the inventory
// countdown and the 65,724-byte saved block they write into. It routes record indexes to their
// container (below 3840 the bag, to 4095 the coffer; the shop's lines are not served here), runs
// the checks that guard discarding, dropping and adding and keeps one result word saying why the
// last check failed, and takes saved blocks of versions 105-108. Checks are a few row look-ups;
// the acquisition notice walks the item table once. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Item2/InventoryBlockConversion.h"
#include "Title/Source/Game/Item2/InventoryCountdown.h"
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2CofferList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2ShopList.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
}

// What the use checks see of the world at one moment: the front end, the local player, the online
// situation and the hand that would fire ammunition. Defaults: offline, no player, nothing blocking.
struct ItemUseSituation {
    // Any of the front end's six blocking states.
    bool frontEndBlocking = false;
    bool playerPresent = false;
    // The local player's criminal classification: 0 none, 1 some, 2 at the threshold.
    zk_int32 criminalClass = 0;
    // Bit 2 of the player character's state word: only items whose usage row allows it.
    bool playerUseRestricted = false;
    // The online situation snapshot's three tests and its state index.
    bool situationTests[3] = {false, false, false};
    zk_int32 situationIndex = 0;
    // Bit n: the online layer's restriction check n (0-5) passes.
    zk_uint8 restrictionChecksPassed = 0x3F;
    // The online layer's answer to usage condition 10 (false offline).
    bool onlineConditionAnswer = false;
    // The online session of the condition-kind table: whether it exists, its first state test,
    // its own answer and its count query.
    bool sessionExists = false;
    bool sessionFirstTest = false;
    bool sessionAnswer = false;
    zk_int32 sessionCount = 0;
    // The hand that would use ammunition: the equipment record exists, the character's hand index
    // and weapon state, and the current area's weapon permission bits (one per category 0-9).
    bool equipmentPresent = false;
    zk_int32 handIndex = 0;
    zk_int32 weaponState = 0;
    zk_uint16 areaWeaponPermission = 0;
    // The first float of row 9 of the front end's parameter table (0 without the row).
    zk_float32 frontEndUsePercent = 0.0f;
};

// The multiplayer group's phantom classes (ChrNetworkPhantomParam byte 67) for the use time.
struct MultiplayClasses {
    static constexpr zk_int32 kMaxMembers = 6;
    zk_int32 localClass = 0;
    zk_int32 memberCount = 0;
    zk_int32 memberClasses[kMaxMembers] = {};
};

// A hand of the condition-kind table: its state and the kind byte and WeaponParam id it holds.
struct ItemUseHand {
    zk_int32 state = 0;
    zk_uint8 weaponKind = 0;
    zk_int32 weaponParamId = -1;
};

// What the manager asks of the world around it: the online session's drop query, the item-pack
// drop near the player, the save request and what the use checks see. The base reaches the game's
// own systems.
enum class SaveRequestCode : zk_int32;

class ItemInventory2Services {
public:
    // The situation the use checks test against (the base: the local player and its criminal
    // class; offline and nothing blocking while those systems are not there).
    virtual void GetUseSituation(ItemUseSituation& out) const;
    virtual bool IsEventFlagOn(zk_int32 flagId) const;
    // The category number 0-9 of the weapon (-1: unknown, which refuses the ammunition).
    virtual zk_int32 GetWeaponCategory(zk_int32 weaponParamId) const;
    // False while online play is not set up (no online context).
    virtual bool GetMultiplayClasses(MultiplayClasses& out) const;
    virtual ~ItemInventory2Services() = default;
    // The session drop query (0 without online play).
    virtual zk_int32 QuerySessionDrop() const;
    // Places a pack of the items near the player with the pack's three parameters.
    virtual void DropItemPack(const ItemAddRequest* items, zk_int32 count, zk_float32 a, zk_float32 b, zk_float32 c);
    virtual void RequestSave(SaveRequestCode code);
    // The achievement unlock of the game's trophy manager (nothing without one).
    virtual void UnlockTrophy(zk_int32 number);
    // One application of the special effect, of its own duration, to the local player.
    virtual void ApplyPlayerEffect(zk_int32 effectId);
};

// The result word: bit 31 marks a failure; a check ORs its bits in.
namespace ItemInventoryResult {
inline constexpr zk_uint32 kFits = 0x00000001u;
// The removal takes every piece of the entry found.
inline constexpr zk_uint32 kTakesWholeEntry = 0x00000001u;
inline constexpr zk_uint32 kUniqueCountedOnce = 0x00000002u;
inline constexpr zk_uint32 kToCountdown = 0x00000004u;
inline constexpr zk_uint32 kMovedFewer = 0x00000008u;
inline constexpr zk_uint32 kTypeDoesNotMove = 0x80000200u;
inline constexpr zk_uint32 kCannotChangeSides = 0x80001000u;
inline constexpr zk_uint32 kNotHeld = 0x80008000u;
inline constexpr zk_uint32 kUniqueAlreadyHeld = 0x80010000u;
inline constexpr zk_uint32 kOriginOneHeld = 0x80400000u;
inline constexpr zk_uint32 kNotInItemParam = 0xC0000000u;
inline constexpr zk_uint32 kKindRowMissing = 0xA0000000u;
inline constexpr zk_uint32 kNotDroppable = 0x80000400u;
inline constexpr zk_uint32 kNotDiscardable = 0x80000800u;
inline constexpr zk_uint32 kNoEntry = 0x80002000u;
inline constexpr zk_uint32 kMoreThanHeld = 0x80004000u;
inline constexpr zk_uint32 kNewItemDoesNotFit = 0x800A0000u;
inline constexpr zk_uint32 kStackDoesNotFit = 0x800C0000u;
inline constexpr zk_uint32 kListRefuses = 0x80800000u;
inline constexpr zk_uint32 kUniqueHeld = 0x81000000u;
inline constexpr zk_uint32 kCountBelowOne = 0x84000000u;
inline constexpr zk_uint32 kCountAboveMaximum = 0x88000000u;
inline constexpr zk_uint32 kNotHoldable = 0x90000000u;
}  // namespace ItemInventoryResult

class ItemInventory2Manager {
public:
    static constexpr zk_int32 kBlockSize = 65724;
    static constexpr zk_int32 kCountdownOffset = 65640;
    static constexpr zk_int32 kSortSettingOffset = 65644;
    static constexpr zk_int32 kSortCategoryCount = 7;
    static constexpr zk_int32 kPerRequestMaximum = 999;
    static constexpr zk_int32 kAllFit = 999;
    static constexpr zk_int32 kLastRecordIndex = 4159;
    static constexpr zk_int32 kMaxDropItems = 8;
    static constexpr zk_int32 kMaxRequests = 32;
    static constexpr zk_uint8 kStateLoaded = 1;
    static constexpr zk_uint8 kStateReady = 2;
    static constexpr zk_uint8 kPlayStarted = 1u << 0;

    ItemInventory2Manager(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor);
    ~ItemInventory2Manager();
    ItemInventory2Manager(const ItemInventory2Manager&) = delete;
    ItemInventory2Manager& operator=(const ItemInventory2Manager&) = delete;

    // Not owned; null restores the game's own.
    void SetServices(ItemInventory2Services* services);

    bool Reset();
    // Reset, then the saved block of the version; a block that is not one keeps the reset inventory.
    InventoryBlockLoad Load(const zk_uint8* bytes, zk_size_t size, zk_int32 version);
    // The same with the block read from the stream: the version's size of it (65,716 bytes for
    // 105, else 65,724). A stream that ends before gives kWrongSize (so does a failed buffer).
    InventoryBlockLoad Load(ZKIO::ZKInputStream& stream, zk_int32 version);
    // The block to save, with the countdown's current value written into it first.
    const zk_uint8* GetSaveBlock();
    zk_uint8* GetBlock() { return m_block; }
    bool PlayStartRefresh();
    // Entries, equipped slots and selections from the block (in states 1 and 2; false otherwise).
    // The block comes from a file the user holds: a slot value outside its container's records
    // (bag slots 0-3839, gesture slots 3840-4095) empties the slot, a selection above 9 or 13
    // becomes none, and a countdown value that is not a number adds nothing.
    bool RebuildFromBlock();
    // The sort setting of item category 0-6 at 65,644; outside them nothing is written and 0 read.
    bool SetCategorySortSetting(zk_int32 category, zk_int16 value);
    zk_int16 GetCategorySortSetting(zk_int32 category) const;

    // ---- Routing
    // The container of the record index (null for the shop's lines and outside them).
    ItemInventory2ListBase* ContainerOf(zk_int32 recordIndex);
    // The held entry of the record index, or null (also for a free entry).
    InventoryEntry* GetEntry(zk_int32 recordIndex);
    // Quantity for item classes 6, 8 and 10, else 1; 0 without an entry.
    zk_int32 GetHeldQuantity(zk_int32 recordIndex);

    // ---- Discarding and dropping: each answers whether the result word stayed non-negative.
    bool CheckDiscard(zk_int32 recordIndex, zk_int32 count, bool restart = true);
    // Record indexes in order, each for its held quantity, until one has the top bit set or lies
    // above 4159.
    bool CheckDiscardMany(const zk_int32* recordIndexes, zk_int32 n);
    bool CheckDrop(zk_int32 recordIndex, zk_int32 count, bool restart = true);
    bool CheckDropMany(const zk_int32* recordIndexes, zk_int32 n);
    bool Discard(zk_int32 recordIndex, zk_int32 count);
    bool DiscardMany(const zk_int32* recordIndexes, zk_int32 n);
    bool Drop(zk_int32 recordIndex, zk_int32 count);
    bool DropMany(const zk_int32* recordIndexes, zk_int32 n);

    // ---- Capacity
    // Room for the request added onto the entry's stack.
    bool CheckStackRoom(const InventoryEntry& entry, const ItemAddRequest& request);
    bool CheckNewItemRoom(const ItemAddRequest& request);
    // False (0x90000000) for the armour ids 11001100-11001103 and weapons without a bag list.
    bool CheckHoldable(zk_int32 itemId);
    // One of the first n requests names a unique item of which an entry is held.
    bool IsUniqueItemHeld(const ItemAddRequest* requests, zk_int32 n);

    // ---- Acquisition: each check ORs its bits into the result word and answers bit 31 clear.
    // One request; reset clears the result word first. Adds to the running count of new stacks.
    bool CheckOne(const ItemAddRequest& request, bool reset);
    // Requests of origin 0 are checked merged by item id, in increasing id order.
    bool CheckAcquire(const ItemAddRequest* requests, zk_int32 n);
    // Gives all 1-32 requests or nothing; unless silent, asks for a save.
    bool Acquire(const ItemAddRequest* requests, zk_int32 n, bool silent);
    // One request of the item's maximum durability, upgrade 0 and attribute 0.
    bool AcquireItem(zk_int32 itemId, zk_int32 count, zk_uint8 origin, bool silent);
    // AcquireItem of origin 0, silent, only once the play has started.
    bool AcquireIfEnabled(zk_int32 itemId, zk_int32 count);
    // A purchase of 1-999 pieces of the line's item within its stock, recorded by the shop.
    bool BuyShopLine(ShopLine* line, zk_int32 count);
    // Acquires into inventory slot 0-49 and equips what was added there; a failed acquisition
    // equips an entry of the item already held and answers false.
    bool AcquireIntoSlot(zk_int32 slot, const ItemAddRequest& request, bool silent);
    // Only in state 2: equipment slot 0-51 in the inventory's order; an item id of 0 or less
    // empties the slot. The entry starts at the item's maximum durability.
    bool EquipSlotAcquire(zk_int32 equipSlot, zk_int32 itemId, zk_int32 count, zk_uint8 upgradeLevel,
                          zk_uint8 customAttribute, zk_uint8 origin);
    // Slots 0-41 in the bag, 42-49 in the coffer; null empties the slot.
    void EquipEntryInSlot(zk_int32 slot, const InventoryEntry* entry);
    // Places the request without checks; items not in the table or not kept (byte 82 bit 3
    // clear) are dropped.
    void AddOne(const ItemAddRequest& request);

    // ---- Removal: the pieces held of the item.
    zk_int32 CheckCanRemove(zk_int32 itemId, zk_int32 count, bool reset);
    bool CanRemove(zk_int32 itemId, zk_int32 count);
    bool RemoveItem(zk_int32 itemId, zk_int32 count);
    bool RemoveAllOf(zk_int32 itemId);

    // ---- Between the bag and the warehouse: count -1 takes the whole entry.
    bool CheckCanMoveEntry(zk_int32 recordIndex, zk_int32 count);
    bool MoveEntry(zk_int32 recordIndex, zk_int32 count);

    // Removes every piece of the four special armour items; the player then takes the effect of
    // the set (60406030 with one of the last three worn, else 60405030 with the first).
    void RemoveSpecialArmorSet();

    // The multiplayer use time, then the countdown, run on with the frame's time.
    void Update(zk_float32 frameTime);

    // ---- Use
    // Whether the item may be used now: its usage row, the front end, its event flag, the
    // player's criminal class, the situation check, then its usage condition or the general check.
    bool IsItemUsable(zk_int32 itemId);
    // False when the index names no entry.
    bool IsEntryUsable(zk_int32 recordIndex);
    // While the player's state restricts item use, the usage row's byte 5 bit 0 must be set.
    bool CheckSituation(zk_int32 itemId);
    // The online situation's permissions, the six restricted ids and the ammunition's hand.
    bool CheckGeneralUse(zk_int32 itemId);
    // Usage conditions 10 (online), 20 (countdown running) and 30 (flask bonus and use time);
    // any other number refuses.
    bool CheckUsageCondition(zk_int32 itemId, zk_int32 condition);
    // The condition-kind table: kind 0-5 of the record (null: 5); larger kinds refuse.
    bool CheckConditionKind(const zk_uint8* kind, const ItemUseHand* hand);
    // The hand holds a weapon of the kind whose item row's byte 80 has bit 1 set.
    bool HandWeaponFlag(const ItemUseHand* hand, zk_uint8 weaponKind);
    // The use time follows the multiplayer group's phantom classes.
    void UpdateMultiplayUseTime(zk_float32 frameTime);
    // 0.01 x the front end's row-9 percentage.
    zk_float32 GetMultiplayUseLimit() const;

    // ---- Item rows
    // The weapon, armour, ring, spell or ammunition row the item's kind needs exists (other
    // kinds need none).
    bool IsKindRowPresent(zk_int32 itemId);
    // The weapon, armour or ring row's durability; 0 for other kinds or without the row.
    zk_float32 GetMaxDurability(zk_int32 itemId);

    // The first item row naming sub-parameter id v of kind k (1 weapon, 2 armour, 3 ring, 5
    // ammunition, 7 spell, 8 gesture); kind 6 is its own id and kind 4 none. 0 when none.
    zk_int32 ItemIdBySubParameter(zk_int32 value, zk_int32 kind) const;

    // ---- Acquisition notice: the last missing member of a collection group unlocks its achievement.
    void NotifyAcquired(zk_int32 itemId);

    // ---- State
    zk_uint32 GetResult() const { return m_result; }
    void ClearResult() { m_result = 0; }
    zk_int32 GetRoom() const { return m_room; }
    zk_uint16 GetStacksNeeded() const { return m_stacksNeeded; }
    void ClearStacksNeeded() { m_stacksNeeded = 0; }
    zk_uint8 GetState() const { return m_state; }
    void SetState(zk_uint8 state) { m_state = state; }
    zk_uint8 GetFlags() const { return m_flags; }
    void ClearPlayFlag() { m_flags &= static_cast<zk_uint8>(~kPlayStarted); }
    zk_float32 GetMultiplayUseTime() const { return m_multiplayUseTime; }
    void SetMultiplayUseTime(zk_float32 seconds) { m_multiplayUseTime = seconds; }

    ItemInventory2BagList& GetBag() { return m_bag; }
    ItemInventory2CofferList& GetCoffer() { return m_coffer; }
    ItemInventory2ShopList& GetShop() { return m_shop; }
    InventoryCountdown& GetCountdown() { return m_countdown; }
    ItemParamCursor* GetCursor() const { return m_cursor; }

private:
    static bool IsListedIndex(zk_int32 recordIndex) { return recordIndex >= 0 && recordIndex <= kLastRecordIndex; }
    void ClearBlock();
    // Capacity tail: room from what the list holds of the item (q pieces in s stacks).
    bool FinishRoomCheck(const ItemAddRequest& request, zk_int32 freeCapacity, zk_int32 pieces, zk_int32 stacks,
                         zk_uint32 failure);
    bool IsHeld(zk_int32 itemId, zk_int32 kind);
    // The entry the search finds in the coffer (kind 1) or the bag.
    InventoryEntry* Find(zk_int32 itemId, zk_int32 kind, zk_uint8 mode, zk_uint8 originFilter);
    void RemoveEntryPieces(zk_int32 recordIndex, zk_int32 count);
    void RestoreRecord(const zk_uint8* record, zk_int32 recordIndex);
    void RestoreSlot(zk_int32 slot);

    ZKKR::ZKAllocator* m_allocator;
    ItemParamCursor* m_cursor;
    ItemInventory2Services* m_services;
    ItemInventory2BagList m_bag;
    ItemInventory2CofferList m_coffer;
    ItemInventory2ShopList m_shop;
    InventoryCountdown m_countdown;
    zk_uint8 m_block[kBlockSize] = {};
    zk_float32 m_multiplayUseTime = 0.0f;
    zk_uint32 m_result = 0;
    zk_int32 m_room = kAllFit;
    zk_uint16 m_perRequestMaximum = kPerRequestMaximum;
    zk_uint16 m_stacksNeeded = 0;
    zk_uint8 m_state = kStateReady;
    zk_uint8 m_flags = 0;
};
