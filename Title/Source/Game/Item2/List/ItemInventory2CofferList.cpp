/*
 * Keeps coffer entries in two linked lists, one for gestures and one for other items, and tracks
 * which gesture entry sits in each gesture slot. Entries come from the shared pool's free chain,
 * are routed to a list by item id, and go back to the chain when removed or refused. Reset must
 * bind the lists to a block before routing can find them. An equipped gesture is recorded in four
 * places that have to change together: the slot array, the entry's flag, the record index in the
 * block and the player equip data.
 */
#include "Title/Source/Game/Item2/List/ItemInventory2CofferList.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/PlayerEquipData.h"

ItemInventory2CofferList::ItemInventory2CofferList(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor)
    : ItemInventory2CofferPool(allocator, cursor) {}

ItemInventory2CofferList::~ItemInventory2CofferList() = default;

// Returns true on every path, so the result does not tell whether a list was set up. Without a
// cursor, container or row names both lists stay empty and ListOfCode refuses them.
bool ItemInventory2CofferList::Reset(zk_uint8* block) {
    ResetPool(block);
    for (InventoryEntry*& slot : m_gestureSlots) slot = nullptr;
    // Both lists are first bound to nothing, so no list keeps pointing into a previous block when
    // the table has no row for it.
    m_itemList.Initialize(m_cursor, {}, nullptr, 0, 0, 1);
    m_gestureList.Initialize(m_cursor, {}, nullptr, 0, 0, 1);
    m_itemListInitialised = false;
    m_gestureListInitialised = false;
    if (m_cursor == nullptr || m_cursor->GetContainer() == nullptr) return true;
    const ParamTable table = m_cursor->GetContainer()->GetMenuCategoryIconParam();
    if (!table.HasRowNames()) return true;
    // A null block gives a null array of length 0 instead of an offset added to null.
    const ItemRecordArray records{block != nullptr ? block + kRecordsOffset : nullptr, block != nullptr ? kEntryCount : 0};
    for (zk_int32 i = 0; i < table.GetRowCount(); ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty()) continue;
        // Each group has one list: number 0. Any other number names none.
        if (ReadRow(row.data, MenuCategoryIconRow::kCofferList) != 0) continue;
        const zk_int32 code = static_cast<zk_int32>(row.id);
        if (IsItemCode(code)) {
            // The row id doubles as the category code. If several rows of the same group name list
            // 0, the last one read decides the code.
            m_itemList.Initialize(m_cursor, records, nullptr, static_cast<zk_uint16>(code), 0, 1);
            m_itemListInitialised = true;
        } else if (IsGestureCode(code)) {
            // Only this list receives the slot array, which it shares with this object rather than
            // copying.
            m_gestureList.Initialize(m_cursor, records, m_gestureSlots, static_cast<zk_uint16>(code), kGestureSlotCount, 1);
            m_gestureListInitialised = true;
        }
    }
    return true;
}

InventoryEntry* ItemInventory2CofferList::GetGestureSlot(zk_int32 slot) const {
    return IsGestureSlot(slot) ? m_gestureSlots[slot - kFirstGestureSlot] : nullptr;
}

// Needs no range check of its own: a converted slot outside the gesture range comes back as null
// from GetGestureSlot.
InventoryEntry* ItemInventory2CofferList::GetEquippedEntry(zk_int32 characterSlot) {
    return GetGestureSlot(ConvertEquipSlotOrder(characterSlot));
}

// Applies the same row and group tests as Reset, then requires that Reset really set up the list.
// Null therefore means the code has no usable list here.
ItemInventory2NormalList* ItemInventory2CofferList::ListOfCode(zk_int32 code) {
    const void* row = MenuCategoryRowOf(code);
    if (row == nullptr || ReadRow(row, MenuCategoryIconRow::kCofferList) != 0) return nullptr;
    if (IsItemCode(code)) return m_itemListInitialised ? &m_itemList : nullptr;
    if (IsGestureCode(code)) return m_gestureListInitialised ? &m_gestureList : nullptr;
    return nullptr;
}

ItemInventory2NormalList* ItemInventory2CofferList::RouteList(zk_int32 itemId) {
    if (KindOf(itemId) != 1) return nullptr;
    const void* item = m_cursor->GetItemRow(itemId);
    // An item without a param row counts as type 0 instead of being refused at this point.
    const zk_int32 typeId = item != nullptr ? ReadRow(item, ItemParamRow::kItemTypeId) : 0;
    return ListOfCode(typeId == kGestureTypeId ? 900 : 710);
}

// A result of 0 can mean an empty list, an index out of range or a property whose code has no
// list.
zk_int32 ItemInventory2CofferList::CountListEntries(zk_int32 propertyIndex) {
    if (propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return 0;
    const ItemInventory2NormalList* list = ListOfCode(GetItemPropertyRow(propertyIndex).code);
    return list != nullptr ? list->GetCount() : 0;
}

InventoryEntry* ItemInventory2CofferList::GetFirstEntry(zk_int32 propertyIndex) {
    if (propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return nullptr;
    const ItemInventory2NormalList* list = ListOfCode(GetItemPropertyRow(propertyIndex).code);
    return list != nullptr ? list->GetFirst() : nullptr;
}

void ItemInventory2CofferList::SetSlotRecordIndex(zk_int32 slot, zk_int32 recordIndex) {
    if (m_block == nullptr || !IsGestureSlot(slot)) return;
    const zk_uint16 value = recordIndex < 0 ? 0xFFFFu : static_cast<zk_uint16>(recordIndex);
    // The block is indexed by the full slot number, while m_gestureSlots starts at
    // kFirstGestureSlot. For kFirstGestureSlot + 1 the array index is 1, but the offset here is 2
    // * (kFirstGestureSlot + 1). A negative record index is stored as 0xFFFF, meaning none.
    ZKUT::StoreLittleEndian16(m_block + kSlotRecordIndexOffset + 2 * slot, value);
}

// ---- Adding and finding

void ItemInventory2CofferList::AddItem(const ItemAddRequest& request) {
    if (IsStackableKind(request.itemId)) return;
    // AddNew works the count down in the request it is given, so a copy keeps the caller's request
    // unchanged.
    ItemAddRequest copy = request;
    AddNew(copy);
}

// Each pass fills one pool entry and relies on the list's Add to lower request.count. With a count
// of 3 and one piece taken per pass, three entries are used. If the pool runs dry, earlier entries
// stay and the rest remains in request.count.
void ItemInventory2CofferList::AddNew(ItemAddRequest& request) {
    // Item id 0 is no item: an entry holding it could not be told from a free one.
    if (request.itemId == 0) return;
    while (request.count > 0) {
        if (m_freeFirst == nullptr) return;
        InventoryEntry* entry = TakeFree();
        ItemInventory2NormalList* list = RouteList(request.itemId);
        const zk_int16 before = request.count;
        if (list == nullptr || list->Add(entry, request).entry == nullptr) {
            // The entry was already taken from the free chain, so a refusal has to hand it back or
            // the pool would shrink.
            ReturnFree(entry);
            return;
        }
        m_lastAdded = entry;
        // Stops when Add made no progress; otherwise the loop would go on using up free entries
        // for the same count.
        if (request.count >= before) return;
    }
}

bool ItemInventory2CofferList::FindEntry(InventoryEntry** out, const ItemSearchRequest& request) {
    InventoryEntry* found = nullptr;
    if (ItemInventory2NormalList* list = RouteList(request.itemId)) list->Find(&found, request);
    if (out != nullptr) *out = found;
    return found != nullptr;
}

void ItemInventory2CofferList::CountPieces(zk_int32& pieces, zk_int32& entries, zk_int32 itemId, zk_uint8 scope) {
    pieces = 0;
    entries = 0;
    if (const ItemInventory2NormalList* list = RouteList(itemId)) CountInScope(*list, pieces, entries, itemId, scope);
}

zk_int32 ItemInventory2CofferList::CountPiecesOnly(zk_int32 itemId, zk_uint8 scope) {
    zk_int32 pieces = 0, entries = 0;
    CountPieces(pieces, entries, itemId, scope);
    return pieces;
}

// ---- Removing

zk_int32 ItemInventory2CofferList::RemoveCount(ItemInventory2EachList* list, InventoryEntry* entry, zk_int32 count) {
    if (list == nullptr || entry == nullptr || entry->itemId == 0) return count;
    const zk_uint8 mode = list->GetQuantityMode();
    const bool quantities = mode == 1 || (mode == 0 && IsStackableKind(entry->itemId));
    const zk_uint16 quantity = entry->GetQuantity();
    // Only a partial removal ends here: quantity 5 and count 2 leave 3 and return 0. A count equal
    // to the quantity falls through and frees the entry.
    if (quantities && static_cast<zk_uint32>(count) < quantity) {
        entry->SetQuantity(static_cast<zk_uint16>(quantity - count));
        list->WriteQuantity(entry);
        return 0;
    }
    if (list->IsFlask(entry->itemId)) list->ClearFlaskEntry();
    list->UnlinkFirst(entry);
    list->UnlinkLast(entry);
    // Slots must let go before the entry returns to the pool, or they would point at an entry that
    // may be reused for another item.
    for (zk_int32 i = 0; i < kGestureSlotCount; ++i)
        if (m_gestureSlots[i] == entry) UnequipGestureSlot(kFirstGestureSlot + i);
    DropListCount(list);
    if (entry->previous != nullptr) entry->previous->next = entry->next;
    if (entry->next != nullptr) entry->next->previous = entry->previous;
    // Pieces are read before the record is cleared and the entry freed. Count 7 against an entry
    // of 5 pieces leaves 2.
    const zk_int32 left = count - entry->GetPieces();
    list->ClearRecord(entry);
    ReturnFree(entry);
    return left;
}

void ItemInventory2CofferList::RemoveByItemId(zk_int32 itemId, zk_int32 count) {
    RemoveItemFromList(RouteList(itemId), itemId, count);
}

zk_int32 ItemInventory2CofferList::RemoveFromEntry(zk_int32 recordIndex, zk_int32 count) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    // Returns 0 for a missing or empty entry, the same value as a complete removal.
    if (entry == nullptr || entry->itemId == 0) return 0;
    return RemoveCount(RouteList(entry->itemId), entry, count);
}

// ---- Gesture slots

void ItemInventory2CofferList::EquipGesture(zk_int32 slot, zk_int32 itemId, zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (entry == nullptr || entry->itemId == 0 || entry->itemId != itemId || !IsGestureSlot(slot)) return;
    if (KindOf(itemId) != 1) return;
    const void* item = m_cursor->GetItemRow(itemId);
    if (item == nullptr || ReadRow(item, ItemParamRow::kItemTypeId) != kGestureTypeId) return;
    // An entry occupies at most one slot, so it leaves its old one first. Equipping it again in
    // the same slot also passes through here and is then set anew.
    if ((entry->flags & InventoryEntry::kEquipped) != 0) {
        for (zk_int32 i = 0; i < kGestureSlotCount; ++i)
            if (m_gestureSlots[i] == entry) UnequipGestureSlot(kFirstGestureSlot + i);
    }
    InventoryEntry*& held = m_gestureSlots[slot - kFirstGestureSlot];
    // The displaced entry loses only its flag and record index; the player equip data is
    // overwritten by NotifyGestureSlot below.
    if (held != nullptr && held != entry) {
        SetSlotRecordIndex(slot, -1);
        held->flags = static_cast<zk_uint8>(held->flags & ~InventoryEntry::kEquipped);
    }
    held = entry;
    entry->flags |= InventoryEntry::kEquipped;
    SetSlotRecordIndex(slot, recordIndex);
    NotifyGestureSlot(slot, itemId);
}

void ItemInventory2CofferList::UnequipGestureSlot(zk_int32 slot) {
    if (!IsGestureSlot(slot)) return;
    InventoryEntry*& held = m_gestureSlots[slot - kFirstGestureSlot];
    if (held == nullptr) return;
    if (PlayerEquipData* data = GetPlayerEquipData()) data->SetSlotItemById(slot + 2, -1, 1);
    SetSlotRecordIndex(slot, -1);
    // The flag is cleared through held, which refers to the array element itself, so this must
    // come before the element is set to null.
    held->flags = static_cast<zk_uint8>(held->flags & ~InventoryEntry::kEquipped);
    held = nullptr;
}

void ItemInventory2CofferList::NotifyGestureSlot(zk_int32 slot, zk_int32 itemId) {
    PlayerEquipData* data = GetPlayerEquipData();
    if (data == nullptr || !IsGestureSlot(slot)) return;
    const void* item = itemId != 0 ? m_cursor->GetItemRow(itemId) : nullptr;
    // The player equip data numbers these slots two higher. It receives the gesture param id, not
    // the item id, and -1 when the item has no row.
    data->SetSlotItemById(slot + 2, item != nullptr ? ReadRow(item, ItemParamRow::kGestureParamId) : -1, 1);
}

// ---- Restoring

void ItemInventory2CofferList::RestoreEntry(const zk_uint8* record, zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (record == nullptr || entry == nullptr || entry->itemId != 0 || m_freeCount == 0) return;
    // The entry leaves the free chain before a list takes it, so TakeFree cannot hand it out a
    // second time. Failure below puts it back.
    UnlinkFree(entry);
    const zk_int32 itemId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record));
    ItemInventory2NormalList* list = itemId != 0 ? RouteList(itemId) : nullptr;
    if (list == nullptr || list->Restore(entry, record).entry == nullptr) {
        ReturnFree(entry);
        return;
    }
    m_lastAdded = entry;
}

// ---- Details

ItemDetailRecord* ItemInventory2CofferList::BuildItemDetail(zk_int32 recordIndex) {
    InventoryEntry* entry = GetOwnEntry(recordIndex);
    if (entry == nullptr || entry->itemId == 0 || m_cursor == nullptr) return nullptr;
    ItemDetailRecord& record = m_detail;
    ItemDetailFill::FillCommon(record, *entry, *m_cursor);
    // Replaces just the equipped bit and keeps the others from FillCommon. This relies on both
    // kEquipped constants being the same bit.
    record.flags = static_cast<zk_uint8>((record.flags & ~ItemDetailRecord::kEquipped) |
                                         (entry->flags & InventoryEntry::kEquipped));
    if (KindOf(entry->itemId) != 1) {
        // Other kinds still return a non-null pointer, but to a cleared record.
        ItemDetailFill::Clear(record);
        return &record;
    }
    record.count = entry->GetQuantity();
    record.usability = entry->Usability();
    ItemDetailFill::FillWeight(record, *m_cursor);
    ItemDetailFill::ApplyCountRule(record, *m_cursor, false);
    return &record;
}
