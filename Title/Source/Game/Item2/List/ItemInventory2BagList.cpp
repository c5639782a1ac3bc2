/*
 * Files a bag's entries into lists and keeps lists, equipment slots, free entries and usage
 * counters in step. An item id leads through its kind to a property code, and that code's menu
 * category row names the list. Reset has to run first, since it sets up the lists from the menu
 * table and marks those that routing may use. Adding takes a free entry, counts it and lets a list
 * fill it; removing unlinks the entry, empties its slot and gives it back. Warehouse moves either
 * relink the same entry or copy pieces and remove them from the source.
 */
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ItemInventory2BagListDetail {

// Number of lists in each group, indexed by group number; GetList uses it as the bound for its
// arrays, so the two must agree.
constexpr zk_int32 kGroupSizes[ItemInventory2BagList::kGroupCount] = {15, 4, 1, 1, 2, 1, 1};
// The next three fields belong to different rows: the weapon's row, the weapon type's row it
// names, and the armor's row.
constexpr ParamRowField<zk_int32> kWeaponTypeId{16};
constexpr ParamRowField<zk_int32> kWeaponTypePropertyCode{304};
constexpr ParamRowField<zk_uint8> kArmorPart{5};

// Null while there is no game world; PropertyCodeOf then falls back to the code of property row 0
// for weapons and armor.
const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

}  // namespace ItemInventory2BagListDetail

namespace IIBD = ItemInventory2BagListDetail;

ItemInventory2BagList::ItemInventory2BagList(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor)
    : ItemInventory2BagPool(allocator, cursor) {}

ItemInventory2BagList::~ItemInventory2BagList() = default;

zk_int32 ItemInventory2BagList::GetGroupSize(zk_int32 group) {
    return group >= 0 && group < kGroupCount ? IIBD::kGroupSizes[group] : 0;
}

ItemInventory2EachList* ItemInventory2BagList::GetList(zk_int32 group, zk_int32 number) {
    // An unknown group has size 0, so this one test rejects bad groups as well as bad numbers
    // before an array is indexed.
    if (number < 0 || number >= GetGroupSize(group)) return nullptr;
    switch (group) {
        case kWeaponGroup: return &m_weaponLists[number];
        case kArmorGroup: return &m_armorLists[number];
        case kRingGroup: return &m_ringList[number];
        case kArrowGroup: return &m_arrowList[number];
        case kItemGroup: return &m_itemLists[number];
        case kSpellGroup: return &m_spellList[number];
        case kWarehouseGroup: return &m_warehouseList[number];
        default: return nullptr;
    }
}

// Gives the group of a property code with its first slot in m_slots, its slot count and its
// quantity mode. RemoveCount treats mode 1 as entries holding quantities and mode 0 as depending
// on the item's kind. The warehouse has first slot -1 because nothing in it is equipped.
ItemInventory2BagList::GroupOfCode ItemInventory2BagList::GroupOf(zk_int32 code) {
    if (IsWeaponCode(code)) return {kWeaponGroup, kFirstWeaponSlot, 6, 3};
    if (IsArmorCode(code)) return {kArmorGroup, kFirstArmorSlot, 4, 3};
    if (IsRingCode(code)) return {kRingGroup, kFirstRingSlot, 4, 3};
    if (IsArrowCode(code)) return {kArrowGroup, kFirstArrowSlot, 4, 1};
    if (IsItemCode(code)) return {kItemGroup, kFirstQuickSlot, 10, 1};
    if (IsSpellCode(code)) return {kSpellGroup, kFirstSpellSlot, 14, 2};
    if (IsWarehouseCode(code)) return {kWarehouseGroup, -1, 0, 0};
    return {};
}

// Empties the bag and binds its lists to the record block. Only the used figures of the counters
// are zeroed, so their limits carry over. The answer is true on every path, also when no list
// could be set up.
bool ItemInventory2BagList::Reset(zk_uint8* block) {
    ResetPool(block);
    for (InventoryEntry*& slot : m_slots) slot = nullptr;
    m_pendingFlags = 0;
    m_ordinary.used = 0;
    m_origin2.used = 0;
    m_warehouse.used = 0;
    m_pendingCount = 0;
    m_pendingItem = -1;
    m_pendingArrow = -1;
    m_pendingSpell = -1;
    m_attunementSlots = 0;
    m_extraAttunementSlots = 0;
    m_selectedQuickItem = kNoSelection;
    m_selectedSpell = kNoSelection;

    // Lists not named by the table stay empty (and without rows or a block, every list does).
    for (zk_int32 group = 0; group < kGroupCount; ++group) {
        for (zk_int32 n = 0; n < GetGroupSize(group); ++n) {
            // Lists are first emptied without records or slots, so a list bound by an earlier
            // Reset but not named by the present table does not keep its old links.
            GetList(group, n)->Initialize(m_cursor, {}, nullptr, 0, 0, 0);
            m_initialised[group][n] = false;
        }
    }
    if (m_cursor == nullptr || m_cursor->GetContainer() == nullptr) return true;
    const ParamTable table = m_cursor->GetContainer()->GetMenuCategoryIconParam();
    // Rows are enumerated only from a table of 12-byte (id, offset, name) entries.
    if (!table.HasRowNames()) return true;
    // Without a block the record count is 0, and the lists are still set up and marked.
    const ItemRecordArray records{block, block != nullptr ? kEntryCount : 0};
    for (zk_int32 i = 0; i < table.GetRowCount(); ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty()) continue;
        const zk_uint8 number = ReadRow(row.data, MenuCategoryIconRow::kBagList);
        // 255 marks a category that has no list in the bag.
        if (number == 255) continue;
        const zk_int32 code = static_cast<zk_int32>(row.id);
        const GroupOfCode group = GroupOf(code);
        // A list number beyond its group names no list of the bag: the row is skipped.
        ItemInventory2EachList* list = GetList(group.group, number);
        if (list == nullptr) continue;
        // Lists of one group are given the same stretch of m_slots, so they share the group's
        // slots.
        InventoryEntry** slots = group.firstSlot >= 0 ? &m_slots[group.firstSlot] : nullptr;
        list->Initialize(m_cursor, records, slots, static_cast<zk_uint16>(code), static_cast<zk_uint8>(group.slotCount),
                         group.quantityMode);
        // Routing looks at this mark, not at the list itself, to decide whether a list may be
        // used.
        m_initialised[group.group][number] = true;
    }
    return true;
}

// ---- Routing

zk_int32 ItemInventory2BagList::PropertyCodeOf(zk_int32 itemId) const {
    if (m_cursor == nullptr) return -1;
    m_cursor->SelectItem(itemId);
    const void* item = m_cursor->ItemRow();
    const void* type = m_cursor->TypeRow();
    const zk_int32 kind = type != nullptr ? ReadRow(type, ItemTypeParamRow::kKind) : 0;
    const zk_int32 typeId = item != nullptr ? ReadRow(item, ItemParamRow::kItemTypeId) : 0;
    // Rows of the character tables are read only after the item's own fields were taken: the
    // cursor's rows stay valid, but the ids are all that is needed.
    const zk_int32 weaponId = item != nullptr ? ReadRow(item, ItemParamRow::kWeaponParamId) : 0;
    const zk_int32 armorId = item != nullptr ? ReadRow(item, ItemParamRow::kArmorParamId) : 0;
    const CharacterManager* characters = IIBD::Characters();
    switch (kind) {
        // RouteList turns kind 1 away before asking for a code, so these two codes matter only to
        // callers that want the code itself.
        case 1: return typeId == 3000 ? 900 : 710;
        case 2: return 720;
        case 3:
        case 4: {
            const void* weapon = characters != nullptr ? characters->GetWeaponParam(weaponId) : nullptr;
            // A weapon row can only have come from characters, so characters is not null on this
            // path.
            const void* weaponType =
                weapon != nullptr ? characters->GetWeaponTypeParam(ReadRow(weapon, IIBD::kWeaponTypeId)) : nullptr;
            return weaponType != nullptr ? ReadRow(weaponType, IIBD::kWeaponTypePropertyCode) : GetItemPropertyRow(0).code;
        }
        case 5: {
            const void* armor = characters != nullptr ? characters->GetArmorParam(armorId) : nullptr;
            const zk_uint8 part = armor != nullptr ? ReadRow(armor, IIBD::kArmorPart) : 0;
            // Parts 1 to 4 give 400, 410, 420 and 430. Part 0, which also stands for a missing
            // armor row, takes the code of property row 0.
            return part >= 1 && part <= 4 ? 400 + 10 * (part - 1) : GetItemPropertyRow(0).code;
        }
        case 6: return 500;
        case 7: return 800;
        case 8: return 700;
        case 9: return 600;
        default: return -1;
    }
}

// Finds a bag list by its property code and gives null for a negative code, a code without a menu
// row or a list that Reset did not mark. Warehouse codes are refused here and go through
// WarehouseOfCode, so no caller mistakes the warehouse for a bag list.
ItemInventory2EachList* ItemInventory2BagList::ListOfCode(zk_int32 code) {
    const void* row = code >= 0 ? MenuCategoryRowOf(code) : nullptr;
    if (row == nullptr) return nullptr;
    const zk_uint8 number = ReadRow(row, MenuCategoryIconRow::kBagList);
    if (number == 255) return nullptr;
    const GroupOfCode group = GroupOf(code);
    if (group.group < 0 || group.group == kWarehouseGroup || number >= GetGroupSize(group.group) ||
        !m_initialised[group.group][number])
        return nullptr;
    return GetList(group.group, number);
}

ItemInventory2EachList* ItemInventory2BagList::WarehouseOfCode(zk_int32 code) {
    const void* row = IsWarehouseCode(code) ? MenuCategoryRowOf(code) : nullptr;
    if (row == nullptr) return nullptr;
    const zk_uint8 number = ReadRow(row, MenuCategoryIconRow::kBagList);
    // The warehouse is a single list, so only number 0 is accepted.
    return number == 0 && m_initialised[kWarehouseGroup][0] ? &m_warehouseList[0] : nullptr;
}

// Answers where the bag would file the item, whether or not it holds one. It selects the item on
// the cursor, so rows read from the cursor earlier may no longer be the selected ones.
ItemInventory2EachList* ItemInventory2BagList::RouteList(zk_int32 itemId) {
    const zk_int32 kind = KindOf(itemId);
    if (kind < 2 || kind > 9) return nullptr;
    return ListOfCode(PropertyCodeOf(itemId));
}

ItemInventory2NormalList* ItemInventory2BagList::ItemListOfRow700() {
    ItemInventory2EachList* list = ListOfCode(700);
    // The cast is unchecked: it relies on code 700 leading to a list of the item group, whose
    // lists are of this type.
    return list != nullptr ? static_cast<ItemInventory2NormalList*>(list) : nullptr;
}

zk_int32 ItemInventory2BagList::CountListEntries(zk_int32 propertyIndex) {
    if (propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return 0;
    const zk_int32 code = GetItemPropertyRow(propertyIndex).code;
    // Warehouse codes need their own lookup because ListOfCode answers null for them.
    ItemInventory2EachList* list = IsWarehouseCode(code) ? WarehouseOfCode(code) : ListOfCode(code);
    return list != nullptr ? list->GetCount() : 0;
}

InventoryEntry* ItemInventory2BagList::GetFirstEntry(zk_int32 propertyIndex) {
    if (propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return nullptr;
    const zk_int32 code = GetItemPropertyRow(propertyIndex).code;
    ItemInventory2EachList* list = IsWarehouseCode(code) ? WarehouseOfCode(code) : ListOfCode(code);
    return list != nullptr ? list->GetFirst() : nullptr;
}

// ---- The free ring and the counters

ItemInventory2BagList::Counter& ItemInventory2BagList::CounterOf(const InventoryEntry* entry) {
    // The warehouse flag is tested before the origin, so a flagged entry counts against the
    // warehouse whatever its origin.
    if ((entry->flags & InventoryEntry::kWarehouse) != 0) return m_warehouse;
    return entry->origin == 2 ? m_origin2 : m_ordinary;
}

// Counts the entry at the moment it is taken, but does not look at the limit: callers test that
// first. With no free entry the counter stays as it was.
InventoryEntry* ItemInventory2BagList::TakeEntry(Counter& counter) {
    InventoryEntry* entry = TakeFree();
    if (entry != nullptr) ++counter.used;
    return entry;
}

// For callers that know which counter they raised. An entry whose filling failed may not carry its
// origin yet, so CounterOf could pick the wrong one.
void ItemInventory2BagList::ReleaseTo(InventoryEntry* entry, Counter& counter) {
    if (counter.used > 0) --counter.used;
    ReturnFree(entry);
}

void ItemInventory2BagList::ReleaseEntry(InventoryEntry* entry) {
    // The counter is chosen from the entry before it is cleared: a cleared entry would always
    // look like an ordinary one.
    if (entry != nullptr) ReleaseTo(entry, CounterOf(entry));
}

zk_int32 ItemInventory2BagList::GetRoomLeft(zk_int32 n) {
    // With a limit of 100, 95 used and n of 10 the difference is -5, which is answered as 0.
    const zk_int32 left = m_ordinary.limit - (m_ordinary.used + n);
    return left < 0 ? 0 : left;
}

bool ItemInventory2BagList::HasRoomFor(const ItemAddRequest& request, zk_int32 n) {
    // The comparison is strict: with a limit of 10 and 7 used, n of 2 has room and n of 3 has not.
    // That is the case exactly when GetRoomLeftFor gives more than 0.
    if (request.origin == 2) return m_origin2.used + n < m_origin2.limit;
    return HasRoom(n);
}

zk_int32 ItemInventory2BagList::GetRoomLeftFor(const ItemAddRequest& request, zk_int32 n) {
    if (request.origin != 2) return GetRoomLeft(n);
    const zk_int32 left = m_origin2.limit - (m_origin2.used + n);
    return left < 0 ? 0 : left;
}

// ---- Adding

void ItemInventory2BagList::AddItem(const ItemAddRequest& request) {
    // The count is used up while pieces are placed, so the work is done on a copy. The caller's
    // request stays unchanged and does not show how many pieces found no room.
    ItemAddRequest copy = request;
    if (!IsStackableKind(copy.itemId)) {
        AddNew(copy);
        return;
    }
    zk_int16 before = 0;
    // Each round tops up a stack that the search finds or opens new entries, and what is left goes
    // into the next round. The loop ends when nothing is left or when a round placed nothing,
    // which is how a full bag stops it.
    do {
        before = copy.count;
        InventoryEntry* entry = nullptr;
        ItemSearchRequest search;
        search.itemId = copy.itemId;
        search.mode = 2;
        // Both bag bits without the warehouse bit 4, so stored stacks are not topped up.
        search.scope = 3;
        if (FindEntry(&entry, search)) MergeInto(entry, copy);
        else AddNew(copy);
    } while (copy.count > 0 && copy.count != before);
}

void ItemInventory2BagList::AddNew(ItemAddRequest& request) {
    // Item id 0 is no item: an entry holding it could not be told from a free one.
    if (request.itemId == 0) return;
    while (request.count > 0) {
        Counter& counter = request.origin == 2 ? m_origin2 : m_ordinary;
        // Testing the free ring here means TakeEntry below cannot return null.
        if (m_freeFirst == nullptr || counter.used >= counter.limit) return;
        InventoryEntry* entry = TakeEntry(counter);
        ItemInventory2EachList* list = RouteList(request.itemId);
        const zk_int16 before = request.count;
        if (list == nullptr || list->Add(entry, request).entry == nullptr) {
            // Gives the entry back to the counter it was taken from, so a failed add leaves the
            // free ring and the count as they were.
            ReleaseTo(entry, counter);
            return;
        }
        m_lastAdded = entry;
        // An item whose row allows no pieces takes none: stop instead of filling the pool.
        if (request.count >= before) return;
    }
}

void ItemInventory2BagList::MergeInto(InventoryEntry* entry, ItemAddRequest& request) {
    if (entry == nullptr) return;
    if (entry->itemId != request.itemId) {
        // Zero pieces left ends the loop in AddItem; the pieces are not placed elsewhere.
        request.count = 0;
        return;
    }
    switch (KindOf(request.itemId)) {
        case 2:
            // Kinds 2, 8 and 9 are merged; for other kinds the count stays unchanged, which
            // AddItem reads as no progress.
            if (ItemInventory2EachList* list = ListOfCode(720)) list->Merge(entry, request);
            break;
        case 8:
            if (ItemInventory2EachList* list = ListOfCode(700)) {
                list->Merge(entry, request);
                const zk_int32 slot = SlotOfEntry(entry);
                // Count 0: the slot reports the stack's new quantity, as the arrow merge and every
                // removal do.
                if (IsQuickItemSlot(slot)) NotifyItemSlot(slot, entry->itemId, 0);
            }
            break;
        case 9:
            if (ItemInventory2EachList* list = &m_arrowList[0]) {
                list->Merge(entry, request);
                const zk_int32 slot = SlotOfEntry(entry);
                // Relies on the slot numbering, in which the arrow slots end where the quick item
                // slots begin. SlotOfEntry gives -1 for an entry that is not equipped, which fails
                // the first test.
                if (slot >= kFirstArrowSlot && slot < kFirstQuickSlot) NotifyArrowSlot(slot, entry->itemId, entry->GetPieces());
            }
            break;
        default:
            break;
    }
    m_lastAdded = entry;
}

bool ItemInventory2BagList::FindEntry(InventoryEntry** out, const ItemSearchRequest& request) {
    InventoryEntry* found = nullptr;
    // The bag is searched only if both low bits are set, and the warehouse only if bit 4 is set
    // and the bag gave nothing. With scope 7 an entry in the bag therefore wins over one in the
    // warehouse.
    if ((request.scope & 3u) == 3u) {
        if (ItemInventory2EachList* list = RouteList(request.itemId)) list->Find(&found, request);
    }
    if (found == nullptr && (request.scope & 4u) != 0) m_warehouseList[0].Find(&found, request);
    // The output is written on failure too, as null.
    if (out != nullptr) *out = found;
    return found != nullptr;
}

// Unlike FindEntry, either one of the two low bits is enough to look at the bag; CountInScope gets
// the scope to narrow the count. The outputs start at 0, so an item without a list gives 0 for
// that part.
void ItemInventory2BagList::CountPieces(zk_int32& pieces, zk_int32& entries, zk_int32 itemId, zk_uint8 scope) {
    pieces = 0;
    entries = 0;
    if (const ItemInventory2EachList* list = (scope & 3u) != 0 ? RouteList(itemId) : nullptr)
        CountInScope(*list, pieces, entries, itemId, scope);
    if ((scope & 4u) != 0) m_warehouseList[0].CountInList(pieces, entries, itemId);
}

// ---- Removing

zk_int32 ItemInventory2BagList::SlotOfEntry(const InventoryEntry* entry) const {
    if (entry == nullptr) return -1;
    // Scans from slot 0 up, so an entry named by several slots gives the lowest one.
    for (zk_int32 slot = 0; slot < kBagSlotCount; ++slot)
        if (m_slots[slot] == entry) return slot;
    return -1;
}

// Takes the entry out of the list's chain. In a chain A, B, C, removing B joins A and C directly.
// The free ring and the usage counters are not touched; the caller either releases the entry or
// moves its count to another counter.
void ItemInventory2BagList::UnlinkFromList(ItemInventory2EachList* list, InventoryEntry* entry) {
    // The list's first and last links are dealt with while the entry still has its own neighbours,
    // which are cleared at the end.
    list->UnlinkFirst(entry);
    list->UnlinkLast(entry);
    if (entry->itemId != 0) DropListCount(list);
    if (entry->previous != nullptr) entry->previous->next = entry->next;
    if (entry->next != nullptr) entry->next->previous = entry->previous;
    entry->previous = nullptr;
    entry->next = nullptr;
}

// Removes up to count pieces from one entry and answers how many are still to be removed. From a
// stack of 10, removing 3 leaves 7 and answers 0, removing 10 frees the entry and answers 0, and
// removing 15 frees it and answers 5. When the entry is refused, the whole count comes back.
zk_int32 ItemInventory2BagList::RemoveCount(ItemInventory2EachList* list, InventoryEntry* entry, zk_int32 count) {
    if (list == nullptr || entry == nullptr || entry->itemId == 0) return count;
    // Only the list that holds the entry may unlink it: another list would keep its own links to
    // an entry handed back to the free ring. A reservation can name an entry that has since moved
    // to the warehouse.
    const bool inWarehouse = (entry->flags & InventoryEntry::kWarehouse) != 0;
    if (inWarehouse ? list != &m_warehouseList[0] : list != RouteList(entry->itemId)) return count;
    const zk_uint8 mode = list->GetQuantityMode();
    // Mode 0 leaves the choice to the item's kind, because the warehouse holds stacks and single
    // pieces in one list.
    const bool quantities = mode == 1 || (mode == 0 && IsStackableKind(entry->itemId));
    const zk_uint16 quantity = entry->GetQuantity();
    // Strictly less: taking the exact quantity goes on to free the entry, so no stack stays behind
    // with 0 pieces.
    if (quantities && static_cast<zk_uint32>(count) < quantity) {
        const zk_uint16 remaining = static_cast<zk_uint16>(quantity - count);
        const zk_int32 slot = SlotOfEntry(entry);
        const zk_int32 code = list->GetPropertyCode();
        // The slot is told before the entry's quantity is written, so the remaining number is
        // passed along.
        if (slot >= 0 && IsArrowCode(code)) NotifyArrowSlot(slot, entry->itemId, remaining);
        else if (slot >= 0 && code == 700) NotifyItemSlot(slot, entry->itemId, remaining);
        entry->SetQuantity(remaining);
        list->WriteQuantity(entry);
        return 0;
    }
    if (list->IsFlask(entry->itemId)) list->ClearFlaskEntry();
    // The entry leaves its list before its slot is emptied: emptying a slot may remove further
    // pieces of the item (origin 2), which must not meet this entry again.
    UnlinkFromList(list, entry);
    const zk_int32 slot = SlotOfEntry(entry);
    if (slot >= 0) UnequipSlot(slot);
    // The pieces are read before the record is cleared and the entry goes back to the free ring,
    // where it no longer stands for this item.
    const zk_int32 left = count - entry->GetPieces();
    list->ClearRecord(entry);
    ReleaseEntry(entry);
    return left;
}

void ItemInventory2BagList::RemoveByItemId(zk_int32 itemId, zk_int32 count) {
    // RouteList does not give the warehouse list, so pieces stored there are left alone.
    RemoveItemFromList(RouteList(itemId), itemId, count);
}

// Answers the pieces still to be removed, and also 0 when there is no entry or no list to remove
// from.
zk_int32 ItemInventory2BagList::RemoveFromEntry(zk_int32 recordIndex, zk_int32 count) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    // A free entry holds no item: nothing to remove.
    if (entry == nullptr || entry->itemId == 0) return 0;
    ItemInventory2EachList* list =
        (entry->flags & InventoryEntry::kWarehouse) != 0 ? &m_warehouseList[0] : RouteList(entry->itemId);
    if (list == nullptr) return 0;
    return RemoveCount(list, entry, count);
}

void ItemInventory2BagList::RemoveOneOnUse(zk_int32 itemId) {
    const void* usage = m_cursor != nullptr ? m_cursor->GetItemUsageRow(itemId) : nullptr;
    // A usage row with the bit of value 8 keeps the item in the bag. An item without a usage row
    // is used up.
    if (usage != nullptr && (ReadRow(usage, ItemUsageParamRow::kUseFlags) & 8u) != 0) return;
    RemoveByItemId(itemId, 1);
}

// ---- The warehouse

InventoryEntry* ItemInventory2BagList::ToggleWarehouse(zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    // An entry of origin 2 stays in the bag, which is why the code below moves counts only between
    // m_ordinary and m_warehouse.
    if (entry == nullptr || entry->itemId == 0 || entry->origin == 2) return entry;
    ItemInventory2EachList* list = RouteList(entry->itemId);
    if (list == nullptr) return entry;
    if ((entry->flags & InventoryEntry::kWarehouse) != 0) {
        // The same entry changes lists, so its record index stays the same and the free ring is
        // not involved; the counters are adjusted by hand for that reason. Neither direction tests
        // a limit, which GetMovableCount does for its callers.
        UnlinkFromList(&m_warehouseList[0], entry);
        if (m_warehouse.used > 0) --m_warehouse.used;
        ++m_ordinary.used;
        list->AdoptEntry(entry);
        return entry;
    }
    // Without a warehouse list named by the menu table there is no warehouse to move into.
    if (!m_initialised[kWarehouseGroup][0]) return entry;
    // An equipped entry leaves its slot first, so no slot names an entry in the warehouse.
    const zk_int32 slot = SlotOfEntry(entry);
    if (slot >= 0) UnequipSlot(slot);
    UnlinkFromList(list, entry);
    if (m_ordinary.used > 0) --m_ordinary.used;
    ++m_warehouse.used;
    m_warehouseList[0].AdoptEntry(entry);
    return entry;
}

void ItemInventory2BagList::AddToWarehouse(InventoryEntry* source, zk_int32 count) {
    if (source == nullptr || count <= 0 || !m_initialised[kWarehouseGroup][0]) return;
    // The list calls take a 16-bit count, so a larger one is cut: 40000 becomes 32767.
    zk_int16 left = static_cast<zk_int16>(count > 0x7FFF ? 0x7FFF : count);
    ItemInventory2RepositoryList& warehouse = m_warehouseList[0];
    // Existing warehouse stacks are filled first, so a new entry is taken only for the pieces that
    // do not fit there.
    if (IsStackableKind(source->itemId)) {
        zk_int16 before = 0;
        do {
            before = left;
            InventoryEntry* stack = nullptr;
            ItemSearchRequest search;
            search.itemId = source->itemId;
            search.mode = 2;
            search.scope = 4;
            if (!FindEntry(&stack, search)) break;
            warehouse.AddPieces(stack, left);
        } while (left > 0 && left != before);
    }
    while (left > 0) {
        if (m_freeFirst == nullptr || m_warehouse.used >= m_warehouse.limit) return;
        InventoryEntry* entry = TakeEntry(m_warehouse);
        const zk_int16 before = left;
        // Fills the entry from the source, which stays as it is in the bag; MoveCount removes the
        // pieces there afterwards.
        warehouse.Adopt(entry, source, left);
        if (left >= before) return;
    }
}

void ItemInventory2BagList::MoveCount(zk_int32 recordIndex, zk_int32 count) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (entry == nullptr || entry->itemId == 0) return;
    if ((entry->flags & InventoryEntry::kWarehouse) == 0) {
        // Adding comes before removing because the source entry is read while the warehouse copy
        // is made, and the removal may clear it. The count should lie within GetMovableCount, as
        // the removal takes all of it.
        AddToWarehouse(entry, count);
        RemoveFromEntry(recordIndex, count);
        return;
    }
    const zk_uint8 itemClass = entry->itemClass;
    // The way back goes through AddItem, so the pieces may join a bag stack or take a new entry.
    // The request is filled completely before the entry is removed.
    ItemAddRequest request;
    request.origin = entry->origin;
    request.itemId = entry->itemId;
    request.durability = itemClass <= 5 || itemClass == 7 ? entry->GetDurability() : 0.0f;
    request.count = static_cast<zk_int16>(count);
    // Only the low four bits hold the level, so a byte of 0x25 gives 5. Classes without a level
    // give 0.
    request.upgradeLevel = ItemClassHasReinforceLevel(itemClass) ? (entry->UpgradeByte() & 0x0Fu) : 0;
    request.customAttribute = ItemClassHasCustomAttribute(itemClass) ? (entry->AttributeByte() & 0x0Fu) : 0;
    AddItem(request);
    RemoveFromEntry(recordIndex, count);
}

zk_int32 ItemInventory2BagList::GetMovableCount(zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (entry == nullptr || entry->itemId == 0 || entry->origin == 2) return 0;
    const bool inWarehouse = (entry->flags & InventoryEntry::kWarehouse) != 0;
    // The other side is the destination: the bag for a stored entry, the warehouse for one in the
    // bag.
    const Counter& other = inWarehouse ? m_ordinary : m_warehouse;
    const bool otherFull = other.used >= other.limit;
    const zk_int32 pieces = entry->GetPieces();
    const zk_int32 itemId = entry->itemId;
    // A piece that does not stack needs an entry of its own on the other side, so a full side
    // allows none.
    if (!IsStackableKind(itemId)) return otherFull ? 0 : pieces;
    const void* row = m_cursor != nullptr ? m_cursor->GetItemRow(itemId) : nullptr;
    // A missing item row gives a maximum of 0, and so nothing can be moved.
    const zk_int32 maximum = row != nullptr ? ReadRow(row, ItemParamRow::kMaxCount) : 0;
    zk_int32 held = 0, entries = 0;
    CountPieces(held, entries, itemId, inWarehouse ? 3 : 4);
    // A full side can still take pieces when it already holds a stack of the item, since topping
    // up needs no new entry.
    if (held == 0 && otherFull) return 0;
    // With a maximum of 99, 95 held on the other side and 10 pieces here, the room is 4 and 4 can
    // move. If the other side holds more than the maximum, the negative room is answered as 0.
    const zk_int32 room = maximum - held;
    const zk_int32 movable = pieces < room ? pieces : room;
    return movable < 0 ? 0 : movable;
}

// ---- Restoring

void ItemInventory2BagList::RestoreEntry(const zk_uint8* record, zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    // An entry already in use is not restored twice.
    if (record == nullptr || entry == nullptr || entry->itemId != 0 || m_freeCount == 0) return;
    // Takes this particular entry out of the free ring instead of the next free one, because the
    // entry has to match its record's index.
    UnlinkFree(entry);
    // The counter is chosen from the origin byte of the record, since the entry itself is not
    // filled yet. Each failure below hands back to this same counter.
    Counter& counter = record[4] == 2 ? m_origin2 : m_ordinary;
    ++counter.used;
    const zk_int32 itemId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record));
    const zk_int32 kind = KindOf(itemId);
    if (kind < 2 || kind > 9) {
        ReleaseTo(entry, counter);
        m_lastAdded = entry;
        return;
    }
    if (itemId == 0) {
        ReleaseTo(entry, counter);
        return;
    }
    ItemInventory2EachList* list = RouteList(itemId);
    if (list == nullptr || list->Restore(entry, record).entry == nullptr) {
        ReleaseTo(entry, counter);
        return;
    }
    if ((entry->flags & InventoryEntry::kWarehouse) != 0) {
        // Restore files the entry in its bag list even when it belongs to the warehouse. The flag
        // is cleared first because ToggleWarehouse reads it as the present place and would
        // otherwise move the entry the other way. An entry of origin 2 stays in the bag with the
        // flag cleared.
        entry->flags = static_cast<zk_uint8>(entry->flags & ~InventoryEntry::kWarehouse);
        ToggleWarehouse(recordIndex);
    }
    m_lastAdded = entry;
}

void ItemInventory2BagList::BuildAddRequest(ItemAddRequest& out, zk_int32 recordIndex, zk_int32 count) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    // out is left untouched when there is nothing to describe, so the caller has to set it up
    // beforehand.
    if (entry == nullptr || entry->itemId == 0 || RouteList(entry->itemId) == nullptr) return;
    const zk_int32 kind = KindOf(entry->itemId);
    // Stackable kinds take the requested count with neutral values, while kinds 3 to 7 copy the
    // state of the single piece and give a count of 1 whatever was asked.
    if (kind == 2 || kind == 8 || kind == 9) {
        out.origin = 0;
        out.itemId = entry->itemId;
        out.durability = -1.0f;
        out.count = static_cast<zk_int16>(count);
        out.upgradeLevel = 0;
        out.customAttribute = 0;
    } else if (kind >= 3 && kind <= 7) {
        out.origin = entry->origin;
        out.itemId = entry->itemId;
        out.durability = entry->GetDurability();
        out.count = 1;
        out.upgradeLevel = ItemClassHasReinforceLevel(entry->itemClass) ? (entry->UpgradeByte() & 0x0Fu) : 0;
        out.customAttribute = ItemClassHasCustomAttribute(entry->itemClass) ? (entry->AttributeByte() & 0x0Fu) : 0;
    }
}

// ---- Details

ItemDetailRecord* ItemInventory2BagList::BuildItemDetail(zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (entry == nullptr || entry->itemId == 0 || m_cursor == nullptr) return nullptr;
    // The record is a member that the next call overwrites, so the returned pointer is good only
    // until then.
    ItemDetailRecord& record = m_detail;
    ItemDetailFill::FillCommon(record, *entry, *m_cursor);
    // Copies the two flags bit for bit, which relies on both types giving them the same bit
    // values.
    record.flags = static_cast<zk_uint8>((record.flags & ~(ItemDetailRecord::kEquipped | ItemDetailRecord::kWarehouse)) |
                                         (entry->flags & (InventoryEntry::kEquipped | InventoryEntry::kWarehouse)));
    record.origin = entry->origin;
    const void* usage = m_cursor->GetItemUsageRow(entry->itemId);
    const zk_uint8 detailFlags = usage != nullptr ? ReadRow(usage, ItemUsageParamRow::kDetailFlags) : 0;
    // Both bits are cleared and then decided anew: origin 1 sets both, otherwise bits 2 and 4 of
    // the usage row's detail flags set one each.
    record.flags &= static_cast<zk_uint8>(~(ItemDetailRecord::kDetailBit3 | ItemDetailRecord::kDetailBit4));
    if (entry->origin == 1 || (detailFlags & 2u) != 0) record.flags |= ItemDetailRecord::kDetailBit3;
    if (entry->origin == 1 || (detailFlags & 4u) != 0) record.flags |= ItemDetailRecord::kDetailBit4;
    bool filled = true;
    switch (KindOf(entry->itemId)) {
        case 2:
            record.count = entry->GetQuantity();
            record.usability = entry->Usability();
            ItemDetailFill::FillWeight(record, *m_cursor);
            break;
        case 3:
        case 4:
        case 5:
        case 6: {
            record.durability = entry->GetDurability();
            record.gauge = entry->Gauge();
            record.upgradeByte = entry->UpgradeByte();
            record.attributeByte = entry->AttributeByte();
            const zk_int32 kind = KindOf(entry->itemId);
            const void* item = m_cursor->GetItemRow(entry->itemId);
            // GetItemRow also gives null for the table's first row, so such an item ends in a
            // cleared record.
            if (item == nullptr) {
                filled = false;
            } else if (kind == 5) {
                filled = ItemDetailFill::FillArmorFromRecord(record, ReadRow(item, ItemParamRow::kArmorParamId));
            } else if (kind == 6) {
                filled = ItemDetailFill::FillRingFigures(record, ReadRow(item, ItemParamRow::kRingParamId));
            } else {
                zk_int32 weaponId = ReadRow(item, ItemParamRow::kWeaponParamId);
                // The breakable weapon, once broken, shows the figures of its broken form.
                if (weaponId == ItemDetailFill::kBreakableWeaponId && record.durability <= 0.0f)
                    weaponId = ItemDetailFill::kBrokenWeaponId;
                filled = ItemDetailFill::FillWeaponFromRecord(record, weaponId);
            }
            break;
        }
        case 8:
            // The charges and two levels are filled for a flask only; the count, usability and
            // weight below apply to all of kind 8.
            if (IsFlask(entry)) {
                record.area.flask.charges = entry->FlaskCharges();
                record.area.flask.levels[0] = entry->FlaskLevel(0);
                record.area.flask.levels[1] = entry->FlaskLevel(1);
            }
            record.count = entry->GetQuantity();
            record.usability = entry->Usability();
            ItemDetailFill::FillWeight(record, *m_cursor);
            break;
        case 7: {
            record.area.spell.uses = entry->UsesLeft();
            const void* item = m_cursor->GetItemRow(entry->itemId);
            filled = item != nullptr && ItemDetailFill::FillSpellFigures(record, ReadRow(item, ItemParamRow::kSpellParamId));
            break;
        }
        case 9:
            record.area.arrow.typeFlags = static_cast<zk_uint8>(entry->TypeFlags() & 7u);
            record.count = entry->GetQuantity();
            record.usability = entry->Usability();
            filled = ItemDetailFill::FillArrowFigures(record, *m_cursor);
            break;
        default:
            break;
    }
    if (!filled) {
        // A failed fill gives an empty record, not null. Null is kept for an index without an item
        // and for a bag without a cursor.
        ItemDetailFill::Clear(record);
        return &record;
    }
    // Comes after the fills so that it applies to the finished figures: a durability of 120 with a
    // maximum of 100 is shown as 100.
    if (record.durability > record.maxDurability) record.durability = record.maxDurability;
    ItemDetailFill::ApplyCountRule(record, *m_cursor, true);
    return &record;
}
