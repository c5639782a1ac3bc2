/*
 * Gives the menus a read and command layer over the player's inventory, with a base that answers
 * empty and one implementation that works on the live game data. Lookups fetch the inventory anew,
 * then copy the entry or shop line found into a fixed array cell chosen by its record index, and
 * the menus get a pointer to that cell. A parallel array remembers the live entry behind each
 * cell, which is how a later next or previous step finds its way from a copy back into the real
 * list. Commands such as discard, equip or buy go the other way, from slot numbers to the live
 * inventory.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"

#include <cstring>

#include "Title/Source/Game/FrontEnd/Item/ItemFigureRecord.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemDetailRecord.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2CofferList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2ShopList.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

// Walks back through the virtual PreviousStored, so it serves any implementation that supplies
// that step. From the third entry of a list it goes to the second, then the first, whose missing
// predecessor ends the walk. In GameInventory each step also refreshes the mirror record of the
// entry it passes.
const FeStoredEntry* FeItemInventory::StoredListHead(const FeStoredEntry* entry) {
    // Bounded by the inventory's record space, so a broken link cannot loop for ever.
    for (zk_int32 steps = 0; entry != nullptr && steps < 8192; ++steps) {
        const FeStoredEntry* previous = PreviousStored(entry);
        if (previous == nullptr) return entry;
        entry = previous;
    }
    // Reached with null when the caller passed null, or with the entry arrived at once the step
    // limit is used up.
    return entry;
}

// Same walk as StoredListHead, over the second list's links and with the same step limit.
const FeSecondaryEntry* FeItemInventory::SecondaryListHead(const FeSecondaryEntry* entry) {
    for (zk_int32 steps = 0; entry != nullptr && steps < 8192; ++steps) {
        const FeSecondaryEntry* previous = PreviousSecondary(entry);
        if (previous == nullptr) return entry;
        entry = previous;
    }
    return entry;
}

// The array is taken by reference, so only an array of exactly four slots compiles and the loop
// needs no length.
void FeItemInventory::GetPanelSlots(zk_uint16 (&slots)[4]) {
    for (zk_uint16& slot : slots) slot = 0xFFFF;
}

namespace FeItemInventoryDetail {

// GetFigureRecord copies a full value block out of the detail's area; a smaller area would leave
// the last values at zero, so the build stops instead.
static_assert(sizeof(ItemDetailKindArea) >= ItemFigureRecord::kValueBlockSize,
              "the kind area holds a value block");

// The game data manager's ItemInventory2 seen as the menus' inventory. Entries are mirrored into
// records of their slot index when they are handed out, so a handed-out pointer stays readable
// for the frame whatever the inventory does with its own entry.
class GameInventory final : public FeItemInventory {
public:
    // Record indexes from the first shop record on are not stored entries. This bound sizes
    // m_stored and m_own, so a change to it moves the array sizes and the range checks together.
    static constexpr zk_int32 kStoredSlots = ItemInventory2EachList::kShopFirstRecord;
    static constexpr zk_int32 kShopLines = ItemInventory2ShopList::kLineCount;

    // The range check comes before the lookup, and Mirror then files the copy under the entry's
    // own recordIndex rather than under the argument.
    const FeStoredEntry* GetStoredEntry(zk_int32 slot) override {
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr || slot < 0 || slot >= kStoredSlots) return nullptr;
        return Mirror(inventory->GetEntry(slot));
    }
    // The slot is handed to the shop list without a range check here; Mirror turns a missing or
    // empty line into null.
    const FeSecondaryEntry* GetSecondaryEntry(zk_int32 slot) override {
        ItemInventory2Manager* manager = Manager();
        if (manager == nullptr) return nullptr;
        return Mirror(manager->GetShop().GetLine(slot));
    }
    // Nothing is written to out until the detail has been found, which keeps the promise that a
    // false result leaves the record as it was.
    bool GetFigureRecord(zk_int32 slot, bool secondary, ItemFigureRecord& out) override {
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr) return false;
        // The two lists have separate detail lookups, so the same slot number means different
        // things depending on secondary.
        const ItemDetailRecord* detail =
            secondary ? inventory->GetShopDetail(slot) : inventory->GetEntryDetail(slot);
        if (detail == nullptr) return false;
        // Starts from zero because some fields below are filled only under a condition, such as
        // the word block and the ammunition flags; they would otherwise keep what the caller's
        // record held before.
        std::memset(&out, 0, sizeof(out));
        // The detail's kind area is laid out as the value block (26 four-byte values, the armour
        // requirements in the place of values 16 and 17, the goods' bytes and words at the start)
        // followed by the weapons' word block; the four bytes in the place of value 9 are the
        // byte block.
        const zk_uint8* area = reinterpret_cast<const zk_uint8*>(&detail->area);
        constexpr zk_size_t kAreaSize = sizeof(detail->area);
        std::memcpy(out.valueBlock, area,
                    kAreaSize < sizeof(out.valueBlock) ? kAreaSize : sizeof(out.valueBlock));
        // Copied only when the area reaches past the value block far enough for all the words;
        // with a shorter area the words stay zero.
        if (kAreaSize >= sizeof(out.valueBlock) + sizeof(out.words))
            std::memcpy(out.words, area + sizeof(out.valueBlock), sizeof(out.words));
        // Offset 32 is eight four-byte values in, the place of value 9. The same bytes therefore
        // sit in valueBlock too, where they are not a meaningful float when the item uses them as
        // bytes.
        std::memcpy(out.bytes, area + 32, sizeof(out.bytes));
        out.itemId = detail->itemId;
        out.iconId = detail->itemId;
        out.parameterId = detail->ownParameterId;
        // The current durability goes into two fields: property 76 reads extraFloats[0] and
        // property 78 reads the maximum in extraFloats[1], while extraValue carries it separately.
        out.extraValue = detail->durability;
        out.extraFloats[0] = detail->durability;
        out.extraFloats[1] = detail->maxDurability;
        // Weight is read back through properties 15, 40 and 58, which compare with the smaller
        // value as the better one.
        out.lowerIsBetter = detail->weight;
        // One byte: a count above 255 shows as 255.
        out.state = static_cast<zk_uint8>(detail->count > 255 ? 255 : detail->count);
        out.condition = detail->gauge;
        // This row selects the type flags that decide whether properties 81 and 83 show the level
        // and infusion packed by the next line or show 0.
        out.figureKindRow = detail->itemTypeIndex;
        out.SetLevelInfusion(detail->upgradeByte, detail->attributeByte);
        out.itemType = detail->itemClass;
        out.ownerKind = detail->origin;
        // Bit 1 of the detail's flags is the equipped mark, bits 3 and 4 the discard and drop
        // permissions.
        out.flags = detail->flags;
        // Class 6 is ammunition. For other classes the same area holds other data, so the field
        // stays zero from the memset.
        if (detail->itemClass == 6) out.ammunition = detail->area.arrow.typeFlags;
        return true;
    }
    // The bag is asked first and the coffer only when the bag has no entry for the property. The
    // result is the head of one of the two lists, and the two are not joined: stepping on from a
    // bag entry follows that entry's own links.
    const FeStoredEntry* FirstStored(zk_int32 propertyIndex) override {
        ItemInventory2Manager* manager = Manager();
        if (manager == nullptr || propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return nullptr;
        InventoryEntry* first = manager->GetBag().GetFirstEntry(propertyIndex);
        if (first == nullptr) first = manager->GetCoffer().GetFirstEntry(propertyIndex);
        return Mirror(first);
    }
    // Steps through the live entry's link, not through the copy, so the walk follows the list as
    // it stands now. A neighbour whose itemId is 0 mirrors to null and ends the walk, just like
    // the end of the list.
    const FeStoredEntry* NextStored(const FeStoredEntry* entry) override {
        const InventoryEntry* own = Own(entry);
        return own != nullptr ? Mirror(own->next) : nullptr;
    }
    const FeStoredEntry* PreviousStored(const FeStoredEntry* entry) override {
        const InventoryEntry* own = Own(entry);
        return own != nullptr ? Mirror(own->previous) : nullptr;
    }
    // Only the shop list is searched, with the same property range check as FirstStored.
    const FeSecondaryEntry* FirstSecondary(zk_int32 propertyIndex) override {
        ItemInventory2Manager* manager = Manager();
        if (manager == nullptr || propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return nullptr;
        return Mirror(manager->GetShop().GetFirstShopLine(propertyIndex));
    }
    const FeSecondaryEntry* NextSecondary(const FeSecondaryEntry* entry) override {
        const ShopLine* own = OwnLine(entry);
        return own != nullptr ? Mirror(own->next) : nullptr;
    }
    const FeSecondaryEntry* PreviousSecondary(const FeSecondaryEntry* entry) override {
        const ShopLine* own = OwnLine(entry);
        return own != nullptr ? Mirror(own->previous) : nullptr;
    }
    zk_int32 CountList(zk_int32 propertyIndex) override {
        ItemInventory2* inventory = Inventory();
        return inventory != nullptr ? inventory->GetListCount(propertyIndex) : 0;
    }
    // The slot count comes from a fixed category table, yet without an inventory the answer is 0,
    // so a menu lays out no slots for a player who has none.
    zk_int32 GetCategorySlotCount(zk_int32 category) override {
        if (Inventory() == nullptr || !IsItemCategoryValid(category)) return 0;
        return GetItemCategoryEntry(category).slotCount;
    }
    zk_int16 GetSortProperty(zk_int32 category) override {
        ItemInventory2* inventory = Inventory();
        return inventory != nullptr ? inventory->GetCategorySortSetting(category) : 0;
    }
    void SetSortProperty(zk_int32 category, zk_int16 property) override {
        if (ItemInventory2* inventory = Inventory()) inventory->SetCategorySortSetting(category, property);
    }
    zk_int32 CountHeld(zk_int32 itemId) override {
        ItemInventory2* inventory = Inventory();
        return inventory != nullptr ? inventory->CountHeld(itemId, 3) : 0;
    }
    // An item with a maximum of 999 or more passes; one with 600 does not, and neither does an
    // item without a parameter row, whose maximum reads as 0.
    bool Accepts999(zk_int32 itemId) override { return MaxCount(itemId) >= 999; }
    // The built inventory keeps one limit per item: its row's maximum count.
    zk_int32 GetHoldLimit(zk_int32 itemId) override { return MaxCount(itemId); }
    zk_int32 GetSlotAmount(zk_int32 slot) override {
        ItemInventory2Manager* manager = Manager();
        return manager != nullptr ? manager->GetHeldQuantity(slot) : 0;
    }
    // With test set only the checking call runs and nothing changes; otherwise the removal is
    // carried out and its own result returned. Without an inventory both forms answer true, as the
    // base does.
    bool Discard(zk_int32 slot, zk_int32 amount, bool test) override {
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr) return true;
        return test ? inventory->CanDiscardFromEntry(slot, amount)
                    : inventory->DiscardFromEntry(slot, amount);
    }
    bool Drop(zk_int32 slot, zk_int32 amount, bool test) override {
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr) return true;
        return test ? inventory->CanDropFromEntry(slot, amount) : inventory->DropFromEntry(slot, amount);
    }
    // Equipment slots live in two places: gesture slots in the coffer, counted from its own zero,
    // and the others in the bag. The gesture test must come first because the range check after it
    // lets only bag slots through.
    const FeStoredEntry* GetEquippedEntry(zk_int32 equipSlot) override {
        ItemInventory2Manager* manager = Manager();
        if (manager == nullptr) return nullptr;
        if (ItemInventory2ListBase::IsGestureSlot(equipSlot))
            return Mirror(
                manager->GetCoffer().GetGestureSlot(equipSlot - ItemInventory2ListBase::kFirstGestureSlot));
        if (equipSlot < 0 || equipSlot >= ItemInventory2ListBase::kBagSlotCount) return nullptr;
        return Mirror(manager->GetBag().GetSlot(equipSlot));
    }
    // Equipping a null entry is how the inventory is told to empty a slot.
    void EmptyEquipmentSlot(zk_int32 equipSlot) override {
        ItemInventory2* inventory = Inventory();
        if (inventory != nullptr) inventory->EquipEntryInSlot(equipSlot, nullptr);
    }
    // The menu's copy serves only as a key: its slot number is looked up again, so what gets
    // equipped is the entry the inventory holds there now. If the slot has become empty, nothing
    // happens and the equipment stays as it was.
    void EquipEntry(zk_int32 equipSlot, const FeStoredEntry* entry) override {
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr || entry == nullptr) return;
        const InventoryEntry* own = inventory->GetEntry(entry->slot);
        if (own != nullptr) inventory->EquipEntryInSlot(equipSlot, own);
    }
    // All three values come from one row, and out is untouched when the item has no row.
    bool GetItemParamValues(zk_int32 itemId, FeItemParamValues& out) override {
        const void* row = ItemRow(itemId);
        if (row == nullptr) return false;
        out.sortValue = ReadRow(row, ItemParamRow::kSortKey);
        out.sellValue = ReadRow(row, ItemParamRow::kBasePrice);
        out.holdingLimit = ReadRow(row, ItemParamRow::kMaxCount);
        return true;
    }
    bool IsUsePending() override {
        ItemInventory2* inventory = Inventory();
        return inventory != nullptr && inventory->HasPendingItem();
    }
    void ClearPendingUse() override {
        ItemInventory2* inventory = Inventory();
        if (inventory != nullptr) inventory->ClearPendingItem();
    }
    bool HasInventory() override { return Inventory() != nullptr; }
    // A repaired item gets its item's maximum durability back.
    zk_float32 GetItemValue(const FeStoredEntry* entry) override {
        // The condition groups as (inventory and entry both present), then the maximum durability,
        // else 0. The value depends on the item id alone, not on the entry's present durability.
        ItemInventory2* inventory = Inventory();
        return inventory != nullptr && entry != nullptr ? inventory->GetMaxDurability(entry->itemId) : 0.0f;
    }
    void SetDurability(zk_int16 slot, zk_float32 value) override {
        ItemInventory2* inventory = Inventory();
        // Slot numbers are signed here, so a negative one is ignored rather than passed on.
        if (inventory != nullptr && slot >= 0) inventory->SetDurabilityOf(slot, value);
    }
    // The shop line of the record index (the reference's slot of a shop line).
    zk_int32 GetFreeAttunementSlots() override {
        ItemInventory2* inventory = Inventory();
        return inventory != nullptr ? inventory->GetFreeAttunementSlots() : 0;
    }
    // Returns a pointer to the single m_shopData record, which the next successful call
    // overwrites. Keep one result at a time, or copy it.
    const ITEM_INVENTORY2_SHOP_MIN_DATA* FindShopData(zk_int16 slot) override {
        ItemInventory2Manager* manager = Manager();
        const ShopLine* line = manager != nullptr ? manager->GetShop().GetLine(slot) : nullptr;
        if (line == nullptr || line->itemId == 0) return nullptr;
        m_shopData.itemId = line->itemId;
        m_shopData.lineSlot = slot;
        return &m_shopData;
    }
    bool BuyItem(const ITEM_INVENTORY2_SHOP_MIN_DATA* record, zk_int16 count) override {
        ItemInventory2* inventory = Inventory();
        ItemInventory2Manager* manager = Manager();
        // The count limits are inclusive: 1 and 999 are accepted, 0 and 1000 are refused before
        // the shop is touched.
        if (inventory == nullptr || manager == nullptr || record == nullptr || count < 1 || count > 999) return false;
        ShopLine* line = manager->GetShop().GetLine(record->lineSlot);
        // The record may be older than the shop's present contents. A line that now holds a
        // different item refuses the purchase, so the player cannot buy something other than what
        // was shown.
        if (line == nullptr || line->itemId != record->itemId) return false;
        return inventory->BuyShopLine(line, count);
    }
    // The item in use is the one the character's use reserved.
    bool IsUsingItem() override { return IsUsePending(); }
    bool ChangeItemCount(zk_int32 itemId, zk_uint32 count) override {
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr || count < 1) return false;
        const zk_int32 maximum = MaxCount(itemId);
        // With a maximum of 99 a count of 100 is refused and 99 goes on. A maximum of 0, as from a
        // missing row, skips this test and leaves the decision to RemoveItem.
        if (maximum > 0 && count > static_cast<zk_uint32>(maximum)) return false;
        return inventory->RemoveItem(itemId, static_cast<zk_int32>(count));
    }
    void DiscardItems(const zk_int16* slots, zk_uint32 count) override { ManyEntries(slots, count, false); }
    void DropItems(const zk_int16* slots, zk_uint32 count) override { ManyEntries(slots, count, true); }

private:
    // Looked up on each call and never cached, because the world, its data manager or the
    // inventory may be absent; a null at any step gives null, which the callers turn into their
    // empty answers.
    static ItemInventory2* Inventory() {
        GameWorld* world = GetGameWorld();
        GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
        return data != nullptr ? data->GetItemInventory() : nullptr;
    }
    static ItemInventory2Manager* Manager() {
        ItemInventory2* inventory = Inventory();
        return inventory != nullptr ? inventory->GetManager() : nullptr;
    }
    // Goes through the inventory's cursor, so without an inventory there are no item rows either,
    // and limits and prices read as missing.
    static const void* ItemRow(zk_int32 itemId) {
        ItemInventory2* inventory = Inventory();
        ItemParamCursor* cursor = inventory != nullptr ? inventory->GetCursor() : nullptr;
        return cursor != nullptr ? cursor->GetItemRow(itemId) : nullptr;
    }
    // The inventory takes at most its own limit of entries at once; more are not handed over.
    static void ManyEntries(const zk_int16* slots, zk_uint32 count, bool drop) {
        ItemInventory2* inventory = Inventory();
        if (inventory == nullptr || slots == nullptr) return;
        // A fixed buffer on the stack; the clamp on the next line is what keeps the copy inside
        // it.
        zk_int32 indexes[ItemInventory2Manager::kMaxDropItems];
        const zk_uint32 n = count < ItemInventory2Manager::kMaxDropItems ? count : ItemInventory2Manager::kMaxDropItems;
        // The menus keep 16-bit slots while the inventory takes 32-bit indexes, so the list has to
        // be widened element by element.
        for (zk_uint32 i = 0; i < n; ++i) indexes[i] = slots[i];
        if (drop) {
            inventory->DropEntries(indexes, static_cast<zk_int32>(n));
        } else {
            inventory->DiscardEntries(indexes, static_cast<zk_int32>(n));
        }
    }
    static zk_int32 MaxCount(zk_int32 itemId) {
        const void* row = ItemRow(itemId);
        return row != nullptr ? ReadRow(row, ItemParamRow::kMaxCount) : 0;
    }

    // Backing store for FindShopData, kept as a member so that the returned pointer outlives the
    // call.
    ITEM_INVENTORY2_SHOP_MIN_DATA m_shopData;

    // Copies a live entry into the cell of its record index and remembers where it came from. Two
    // requests for the same slot return the same address, and the later one refreshes what the
    // earlier pointer shows. Null, an itemId of 0 and an index outside the stored range all give
    // null.
    const FeStoredEntry* Mirror(const InventoryEntry* entry) {
        if (entry == nullptr || entry->itemId == 0) return nullptr;
        const zk_int32 slot = entry->recordIndex;
        if (slot < 0 || slot >= kStoredSlots) return nullptr;
        FeStoredEntry& out = m_stored[slot];
        // Back to defaults first: condition, level and infusion are set only for some classes, and
        // a cell reused for another item would otherwise keep the old ones.
        out = FeStoredEntry();
        out.itemId = entry->itemId;
        out.iconId = entry->itemId;
        out.slot = static_cast<zk_uint16>(slot);
        out.type = entry->itemClass;
        out.ownerKind = entry->origin;
        out.flags = entry->flags;
        // The first four kind bytes are taken as they are; StoredValue later reads them as a
        // quantity, single bytes or a float, depending on the property asked for.
        std::memcpy(&out.valueWord, entry->kind, sizeof(out.valueWord));
        // The lists' kind bytes: type flags (3) of ammunition; gauge (4), upgrade (5) and
        // attribute (6) of equipment.
        if (entry->itemClass == 6) {
            out.condition = entry->kind[3];
        } else if (entry->itemClass <= 5 || entry->itemClass == 7) {
            out.condition = entry->kind[4];
        }
        if (ItemClassHasReinforceLevel(entry->itemClass)) out.level = entry->kind[5];
        if (ItemClassHasCustomAttribute(entry->itemClass)) out.infusion = entry->kind[6];
        // This link is what NextStored and PreviousStored need; without it the copy could be read
        // but not walked from.
        m_own[slot] = entry;
        return &out;
    }
    const FeSecondaryEntry* Mirror(const ShopLine* line) {
        if (line == nullptr || line->itemId == 0) return nullptr;
        // Shop lines are numbered after other records, so the first line's index is taken off to
        // get an array position. The copy's slot keeps the full record index.
        const zk_int32 index = line->recordIndex - ItemInventory2ShopList::kFirstRecordIndex;
        if (index < 0 || index >= kShopLines) return nullptr;
        FeSecondaryEntry& out = m_lines[index];
        out = FeSecondaryEntry();
        out.itemId = line->itemId;
        out.iconId = line->itemId;
        out.slot = static_cast<zk_uint16>(line->recordIndex);
        out.type = line->itemClass;
        out.marker = line->GetStock();
        out.firstValue = line->price;
        out.secondValue = line->shopLineupId;
        m_ownLines[index] = line;
        return &out;
    }
    // Finds the live entry behind a copy from the copy's address alone: the distance from the
    // start of m_stored divided by the record size is the slot. Two records in gives slot 2. Null,
    // or a FeStoredEntry copied elsewhere, lies outside the array and gives null, so only pointers
    // handed out by this object can be walked.
    const InventoryEntry* Own(const FeStoredEntry* entry) const {
        // Compared as integers, since ordering pointers from unrelated objects has no defined
        // result in C++.
        const zk_uintptr at = reinterpret_cast<zk_uintptr>(entry);
        const zk_uintptr base = reinterpret_cast<zk_uintptr>(m_stored);
        if (at < base || at >= base + sizeof(m_stored)) return nullptr;
        return m_own[(at - base) / sizeof(FeStoredEntry)];
    }
    // Counterpart of Own for shop lines; the quotient is the position in m_lines, not the line's
    // record index.
    const ShopLine* OwnLine(const FeSecondaryEntry* entry) const {
        const zk_uintptr at = reinterpret_cast<zk_uintptr>(entry);
        const zk_uintptr base = reinterpret_cast<zk_uintptr>(m_lines);
        if (at < base || at >= base + sizeof(m_lines)) return nullptr;
        return m_ownLines[(at - base) / sizeof(FeSecondaryEntry)];
    }

    // The cells and their m_own links share one index and are written together in Mirror; code
    // that fills one must fill the other.
    FeStoredEntry m_stored[kStoredSlots];
    const InventoryEntry* m_own[kStoredSlots] = {};
    FeSecondaryEntry m_lines[kShopLines];
    const ShopLine* m_ownLines[kShopLines] = {};
};

// Exists for the whole run of the program, so the addresses it hands out stay valid memory even
// while another inventory is installed.
GameInventory g_game;
FeItemInventory* g_installed = nullptr;

}  // namespace FeItemInventoryDetail

// Never returns null, so callers may use the result directly. The choice is made on each call, and
// an installed inventory takes effect at once.
FeItemInventory* GetFeItemInventory() {
    return FeItemInventoryDetail::g_installed != nullptr ? FeItemInventoryDetail::g_installed
                                                         : &FeItemInventoryDetail::g_game;
}

// Only the pointer is kept: the caller must install null or another inventory before destroying
// this one.
void SetFeItemInventory(FeItemInventory* inventory) {
    FeItemInventoryDetail::g_installed = inventory;
}
