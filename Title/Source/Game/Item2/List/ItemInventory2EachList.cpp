/*
 * Keeps the linked lists of held items and of shop lines, and mirrors held items into their saved
 * records. Add and Restore take an empty pool entry, fill the shared fields from the item's row
 * and link it at the tail; Add also writes the record header, while Restore only reads the record.
 * Derived lists fill the kind bytes first and then call these bases. Unlinking is split: the
 * container calls UnlinkFirst, then UnlinkLast, then repairs the neighbours. Lookups move the
 * shared cursor, so it stays on the last item asked about.
 */
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"

// ---- Entries

zk_uint16 InventoryEntry::GetQuantity() const {
    // The quantity shares bytes 0 and 1 with the low half of the durability float, so it has a
    // meaning only for entries of a class that keeps a quantity. 300 is stored as 0x2C, 0x01.
    return ZKUT::LoadLittleEndian16(kind);
}
void InventoryEntry::SetQuantity(zk_uint16 quantity) {
    ZKUT::StoreLittleEndian16(kind, quantity);
}
zk_float32 InventoryEntry::GetDurability() const {
    // The float travels as its bit pattern in little-endian order, so the four kind bytes can be
    // copied straight into and out of a saved record. The memcpy avoids reading a byte array
    // through a float pointer.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(kind);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
void InventoryEntry::SetDurability(zk_float32 durability) {
    zk_uint32 bits;
    std::memcpy(&bits, &durability, sizeof(bits));
    ZKUT::StoreLittleEndian32(kind, bits);
}
// The class decides before the bytes are read: on a piece of equipment GetQuantity would return
// half of a durability float.
zk_int32 InventoryEntry::GetPieces() const {
    return ItemClassKeepsQuantity(itemClass) ? GetQuantity() : 1;
}

// ---- The list base

bool ItemInventory2EachList::Initialize(ItemParamCursor* cursor, ItemRecordArray records, InventoryEntry** slots,
                                        zk_uint16 propertyCode, zk_uint8 slotCount, zk_uint8 quantityMode) {
    m_cursor = cursor;
    m_records = records;
    m_slots = slots;
    m_propertyCode = propertyCode;
    // Without a slot array the count is forced to 0, so the two can't disagree.
    m_slotCount = slots != nullptr ? slotCount : 0;
    m_quantityMode = quantityMode;
    // Entries linked before are forgotten, not unlinked: their own links keep the old values until
    // Append writes them again.
    m_first = nullptr;
    m_last = nullptr;
    m_count = 0;
    return true;
}

// A result of 0 means no cursor or no row. AddPieces then takes no pieces, because its second
// clamp restores the old quantity.
zk_uint16 ItemInventory2EachList::MaxCount(zk_int32 itemId) const {
    if (m_cursor == nullptr) return 0;
    m_cursor->SelectItem(itemId);
    const void* row = m_cursor->ItemRow();
    return row != nullptr ? ReadRow(row, ItemParamRow::kMaxCount) : 0;
}

// The entry must not be in a list at this point, since both of its links are overwritten. The tail
// alone decides whether the list is empty, so m_first and m_last have to become null together.
void ItemInventory2EachList::Append(InventoryEntry* entry) {
    if (m_last != nullptr) {
        m_last->next = entry;
        entry->previous = m_last;
        entry->next = nullptr;
    } else {
        entry->previous = nullptr;
        entry->next = nullptr;
        m_first = entry;
    }
    m_last = entry;
    ++m_count;
}

zk_uint8* ItemInventory2EachList::RecordOf(const InventoryEntry* entry) const {
    if (entry == nullptr || m_records.data == nullptr) return nullptr;
    const zk_int32 index = entry->recordIndex;
    // Record indexes run through all containers, while the array starts at the container's own
    // first record. Index 3845 gives base 3840, number 5 and byte offset 80. The array must
    // therefore be the one of the entry's own index space.
    const zk_int32 base = index >= kShopFirstRecord ? kShopFirstRecord : index >= kCofferFirstRecord ? kCofferFirstRecord : 0;
    const zk_int32 number = index - base;
    if (number < 0 || number >= m_records.count) return nullptr;
    return m_records.data + number * ItemRecordArray::kRecordSize;
}

void ItemInventory2EachList::WriteHeader(const InventoryEntry* entry) const {
    zk_uint8* record = RecordOf(entry);
    if (record == nullptr) return;
    ZKUT::StoreLittleEndian32(record, static_cast<zk_uint32>(entry->itemId));
    record[4] = entry->origin;
    // Bit 0 alone is replaced and the other seven bits survive: 0x03 becomes 0x02 for an entry
    // outside the warehouse. The stackable and equipped flags are not saved; Restore works out the
    // first again from the item's row.
    record[5] = static_cast<zk_uint8>((record[5] & ~1u) | ((entry->flags & InventoryEntry::kWarehouse) != 0 ? 1u : 0u));
}

// All 16 bytes go to zero, including the bits of byte 5 that WriteHeader would keep.
void ItemInventory2EachList::ClearRecord(const InventoryEntry* entry) const {
    if (zk_uint8* record = RecordOf(entry)) std::memset(record, 0, ItemRecordArray::kRecordSize);
}
void ItemInventory2EachList::WriteQuantity(const InventoryEntry* entry) const {
    if (zk_uint8* record = RecordOf(entry)) ZKUT::StoreLittleEndian16(record + 8, entry->GetQuantity());
}
// Durability goes to bytes 8-11, the upgrade and attribute bytes to 12 and 13. The gauge in kind
// byte 4 is left out because it can be computed again from the durability.
void ItemInventory2EachList::WriteEquipState(const InventoryEntry* entry) const {
    zk_uint8* record = RecordOf(entry);
    if (record == nullptr) return;
    std::memcpy(record + 8, entry->kind, 4);
    record[12] = entry->kind[5];
    record[13] = entry->kind[6];
}
// One byte is enough: the slot cost beside it is read from the spell's row again on restore.
void ItemInventory2EachList::WriteUses(const InventoryEntry* entry) const {
    if (zk_uint8* record = RecordOf(entry)) record[8] = entry->kind[0];
}

// Links an entry whose fields are already filled; the source and the count matter only to the
// warehouse's override. The warehouse flag must be right before the call, since the header saves
// it.
void ItemInventory2EachList::Adopt(InventoryEntry* entry, const InventoryEntry*, zk_int16&) {
    if (entry == nullptr) return;
    WriteHeader(entry);
    Append(entry);
}

// The request's count is left alone here: the derived lists lower it by what they put into the
// entry. Without an item row the entry is still linked, with sort key and class 0.
ItemListResult ItemInventory2EachList::Add(InventoryEntry* entry, ItemAddRequest& request) {
    if (entry == nullptr) return {};
    const void* row = nullptr;
    if (m_cursor != nullptr) {
        m_cursor->SelectItem(request.itemId);
        row = m_cursor->ItemRow();
    }
    entry->itemId = request.itemId;
    entry->sortKey = row != nullptr ? ReadRow(row, ItemParamRow::kSortKey) : 0;
    entry->itemClass = row != nullptr ? ReadRow(row, ItemParamRow::kItemClass) : 0;
    const bool stackable = row != nullptr && ReadRow(row, ItemParamRow::kMaxCount) > 1;
    // Pool entries are reused, so a warehouse flag from earlier use has to go before WriteHeader
    // saves it. Flags 0x06 (equipped, warehouse) become 0x03 for an item with a maximum count of
    // 99.
    entry->flags = static_cast<zk_uint8>((entry->flags & InventoryEntry::kEquipped) |
                                         (stackable ? InventoryEntry::kStackable : 0));
    entry->origin = request.origin;
    WriteHeader(entry);
    Append(entry);
    return {entry, false};
}

// Reads the header that WriteHeader laid out: id in bytes 0-3, origin in 4, warehouse bit in 5.
// Sort key, class and the stackable flag come from the current item row, not from the record.
ItemListResult ItemInventory2EachList::Restore(InventoryEntry* entry, const zk_uint8* record) {
    if (entry == nullptr || record == nullptr) return {};
    const zk_int32 itemId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record));
    const void* row = nullptr;
    if (m_cursor != nullptr) {
        m_cursor->SelectItem(itemId);
        row = m_cursor->ItemRow();
    }
    entry->itemId = itemId;
    entry->sortKey = row != nullptr ? ReadRow(row, ItemParamRow::kSortKey) : 0;
    entry->itemClass = row != nullptr ? ReadRow(row, ItemParamRow::kItemClass) : 0;
    const bool stackable = row != nullptr && ReadRow(row, ItemParamRow::kMaxCount) > 1;
    const bool warehouse = (record[5] & 1u) != 0;
    entry->flags = static_cast<zk_uint8>((entry->flags & InventoryEntry::kEquipped) |
                                         (stackable ? InventoryEntry::kStackable : 0) |
                                         (warehouse ? InventoryEntry::kWarehouse : 0));
    entry->origin = record[4];
    Append(entry);
    return {entry, true};
}

// Compares pointers, not item ids, so two entries of one item are told apart. Pass a real entry:
// null would match an empty slot.
bool ItemInventory2EachList::IsInSlots(const InventoryEntry* entry) const {
    for (zk_int32 i = 0; m_slots != nullptr && i < m_slotCount; ++i)
        if (m_slots[i] == entry) return true;
    return false;
}

// The walk stops at the first entry that fits the mode best, and the first second-best one is kept
// as the fallback. The result only tells whether the item was met: in mode 2 with nothing but full
// stacks it is true while out receives null.
bool ItemInventory2EachList::Find(InventoryEntry** out, const ItemSearchRequest& request) {
    InventoryEntry* chosen = nullptr;
    InventoryEntry* fallback = nullptr;
    bool seen = false;
    // Looked up just for mode 2, so other searches leave the shared cursor where it was.
    const zk_uint16 maximum = out != nullptr && request.mode == 2 ? MaxCount(request.itemId) : 0;
    for (InventoryEntry* entry = m_first; entry != nullptr && chosen == nullptr; entry = entry->next) {
        if (entry->itemId != request.itemId) continue;
        if (request.originFilter != 0 && entry->origin != 1) continue;
        seen = true;
        if (out == nullptr) break;
        const bool equipped = IsInSlots(entry);
        switch (request.mode) {
            case 0:
                chosen = entry;
                break;
            case 1:
                if (equipped) chosen = entry;
                else if (fallback == nullptr) fallback = entry;
                break;
            case 2:
                if (entry->GetQuantity() == maximum) break;
                if (equipped) chosen = entry;
                else if (fallback == nullptr) fallback = entry;
                break;
            case 3:
                if (!equipped) chosen = entry;
                else if (fallback == nullptr) fallback = entry;
                break;
            default:
                // An unknown mode chooses nothing, yet the entry still counts as seen.
                break;
        }
    }
    if (out != nullptr) *out = chosen != nullptr ? chosen : fallback;
    return seen;
}

// Adds to both totals without clearing them, so a caller can sum several lists; it must zero them
// first. Stacks of 5 and 3 raise 0 and 0 to 8 and 2.
void ItemInventory2EachList::CountInList(zk_int32& total, zk_int32& entries, zk_int32 itemId) const {
    for (const InventoryEntry* entry = m_first; entry != nullptr; entry = entry->next) {
        if (entry->itemId != itemId) continue;
        total += entry->GetPieces();
        ++entries;
    }
}

// Walks slots instead of links, so an entry held by two slots is counted twice.
void ItemInventory2EachList::CountInSlots(zk_int32& total, zk_int32& entries, zk_int32 itemId) const {
    for (zk_int32 i = 0; m_slots != nullptr && i < m_slotCount; ++i) {
        const InventoryEntry* entry = m_slots[i];
        if (entry == nullptr || entry->itemId != itemId) continue;
        total += entry->GetPieces();
        ++entries;
    }
}

// Runs before UnlinkLast and before the entry's links change, because the new head is read from
// entry->next.
void ItemInventory2EachList::UnlinkFirst(const InventoryEntry* entry) {
    if (entry != nullptr && entry == m_first) m_first = entry == m_last ? nullptr : entry->next;
}

void ItemInventory2EachList::UnlinkLast(const InventoryEntry* entry) {
    // For a sole entry UnlinkFirst has already set m_first to null, so the comparison with m_first
    // no longer matches; the null test is what empties the tail in that case.
    if (entry != nullptr && entry == m_last) m_last = entry == m_first || m_first == nullptr ? nullptr : entry->previous;
}

void ItemInventory2EachList::AdoptEntry(InventoryEntry* entry) {
    if (entry == nullptr) return;
    // OnAdopt sets or clears the warehouse flag, so it has to come before the header is written.
    OnAdopt(entry);
    zk_int16 none = 0;
    // The qualified call skips the warehouse's override, which would set a stack's quantity to the
    // zero passed here.
    ItemInventory2EachList::Adopt(entry, nullptr, none);
}

// With 95 held, a maximum of 99 and a count of 10, the entry ends at 99 and the count at 6.
void ItemInventory2EachList::AddPieces(InventoryEntry* entry, zk_int16& count) {
    if (entry == nullptr) return;
    const zk_int32 maximum = MaxCount(entry->itemId);
    const zk_int32 quantity = entry->GetQuantity();
    zk_int32 after = quantity + count;
    if (after > maximum) after = maximum;
    // Never shrinks a stack: a maximum below the held quantity, or a negative count, leaves both
    // the quantity and the count as they were.
    if (after < quantity) after = quantity;
    entry->SetQuantity(static_cast<zk_uint16>(after));
    count = static_cast<zk_int16>(count - (after - quantity));
    WriteQuantity(entry);
}

// ---- Shop lines

void ShopLineList::Initialize(ItemParamCursor* cursor) {
    m_cursor = cursor;
    m_first = nullptr;
    m_last = nullptr;
    m_count = 0;
}

// A price of 15 at rate 0.5 gives 7. The product is a float, so base prices above 16777216 may
// lose their lowest digits even at rate 1.
zk_int32 ShopLineList::Price(zk_int32 basePrice, zk_float32 rate) {
    // A rate from a foreign table may be NaN or huge: saturate instead of converting out of range.
    return SaturateToInt32(std::floor(static_cast<zk_float32>(basePrice) * rate));
}

// A line is appended even when its rows are missing: without the shop row its item id, sort key,
// price and class are 0, and without the item row the id remains.
void ShopLineList::AppendLine(ShopLine* line, zk_int32 shopLineupId, zk_uint8 value) {
    if (line == nullptr) return;
    const void* shop = nullptr;
    const void* item = nullptr;
    if (m_cursor != nullptr) {
        m_cursor->SelectShopLineup(shopLineupId);
        shop = m_cursor->ShopLineupRow();
        if (shop != nullptr) {
            m_cursor->SelectItem(ReadRow(shop, ShopLineupRow::kItemId));
            item = m_cursor->ItemRow();
        }
    }
    line->shopLineupId = shopLineupId;
    line->itemId = shop != nullptr ? ReadRow(shop, ShopLineupRow::kItemId) : 0;
    line->sortKey = item != nullptr ? ReadRow(item, ItemParamRow::kSortKey) : 0;
    line->price = item != nullptr && shop != nullptr
                      ? Price(ReadRow(item, ItemParamRow::kBasePrice), ReadRow(shop, ShopLineupRow::kPriceRate))
                      : 0;
    line->itemClass = item != nullptr ? ReadRow(item, ItemParamRow::kItemClass) : 0;
    line->value = value;
    std::memset(line->record, 0, sizeof(line->record));
    if (m_last != nullptr) {
        m_last->next = line;
        line->previous = m_last;
    } else {
        line->previous = nullptr;
        m_first = line;
    }
    line->next = nullptr;
    m_last = line;
    ++m_count;
}
