/*
 * Keeps a fixed array of inventory entries in circulation through a ring threaded along their own
 * next and previous pointers, so taking or returning one costs a few pointer writes. ResetPool
 * builds the ring; TakeFree and UnlinkFree shrink it, ReturnFree grows it, and these keep
 * m_freeFirst and m_freeCount in step. An entry is cleared on the way out and on the way back, and
 * its record index survives both. Removing pieces of an item is left to the container through
 * RemoveCount and RemoveFromEntry.
 */
#include "Title/Source/Game/Item2/List/ItemInventory2PooledList.h"

#include "Title/Source/Game/Item2/GrantedItemSet.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"

template <zk_int32 kCount, zk_int32 kFirst>
ItemInventory2PooledList<kCount, kFirst>::ItemInventory2PooledList(ZKKR::ZKAllocator* allocator,
                                                                   ItemParamCursor* cursor)
    : ItemInventory2ListBase(cursor), m_allocator(allocator) {
    // No links are made here: m_freeFirst stays null, so TakeFree answers null until ResetPool has
    // run.
    for (zk_int32 i = 0; i < kCount; ++i) {
        m_entries[i] = InventoryEntry{};
        m_entries[i].recordIndex = static_cast<zk_int16>(kFirst + i);
    }
}

template <zk_int32 kCount, zk_int32 kFirst>
InventoryEntry* ItemInventory2PooledList<kCount, kFirst>::GetOwnEntry(zk_int32 recordIndex) {
    // With kFirst 3840 and kCount 256, index 4000 gives array position 160, while 3839 and 4096
    // give null.
    return recordIndex >= kFirst && recordIndex < kFirst + kCount ? &m_entries[recordIndex - kFirst] : nullptr;
}

template <zk_int32 kCount, zk_int32 kFirst>
void ItemInventory2PooledList<kCount, kFirst>::ClearEntry(InventoryEntry* entry) {
    // Saved first because the assignment below overwrites the whole entry, links included.
    const zk_int16 index = entry->recordIndex;
    *entry = InventoryEntry{};
    entry->recordIndex = index;
}

template <zk_int32 kCount, zk_int32 kFirst>
void ItemInventory2PooledList<kCount, kFirst>::ResetPool(zk_uint8* block) {
    for (zk_int32 i = 0; i < kCount; ++i) {
        ClearEntry(&m_entries[i]);
        // The modulo closes the ring: with 256 entries, position 255 is followed by 0.
        m_entries[i].next = &m_entries[(i + 1) % kCount];
        // Adding kCount - 1 instead of subtracting 1 keeps the operand from going negative:
        // position 0 gets 255.
        m_entries[i].previous = &m_entries[(i + kCount - 1) % kCount];
    }
    m_freeCount = kCount;
    m_freeFirst = &m_entries[0];
    m_block = block;
    m_lastAdded = nullptr;
}

// ---- The free ring

template <zk_int32 kCount, zk_int32 kFirst>
void ItemInventory2PooledList<kCount, kFirst>::UnlinkFree(InventoryEntry* entry) {
    // An entry that follows itself is the last free one, so the ring becomes empty.
    if (entry->next == entry) {
        m_freeFirst = nullptr;
    } else {
        if (m_freeFirst == entry) m_freeFirst = entry->next;
        entry->previous->next = entry->next;
        entry->next->previous = entry->previous;
    }
    --m_freeCount;
    // Must come after the joins, which still read this entry's links.
    ClearEntry(entry);
}

template <zk_int32 kCount, zk_int32 kFirst>
InventoryEntry* ItemInventory2PooledList<kCount, kFirst>::TakeFree() {
    InventoryEntry* entry = m_freeFirst;
    if (entry != nullptr) UnlinkFree(entry);
    return entry;
}

template <zk_int32 kCount, zk_int32 kFirst>
void ItemInventory2PooledList<kCount, kFirst>::ReturnFree(InventoryEntry* entry) {
    ClearEntry(entry);
    ++m_freeCount;
    if (m_freeFirst == nullptr) {
        entry->next = entry;
        entry->previous = entry;
        m_freeFirst = entry;
        return;
    }
    // Before the first: freed entries are handed out again last.
    entry->next = m_freeFirst;
    entry->previous = m_freeFirst->previous;
    // The old last entry is reached through m_freeFirst->previous, so this runs before the next
    // line overwrites that pointer. Returning X to the ring A, B, C gives A, B, C, X with A still
    // first.
    m_freeFirst->previous->next = entry;
    m_freeFirst->previous = entry;
}

// ---- Lists, counts and removals

template <zk_int32 kCount, zk_int32 kFirst>
const void* ItemInventory2PooledList<kCount, kFirst>::MenuCategoryRowOf(zk_int32 code) const {
    if (m_cursor == nullptr) return nullptr;
    m_cursor->SelectMenuCategory(code);
    const void* row = m_cursor->MenuCategoryRow();
    // A row without the kMenuCategoryById flag is refused, even when the pointer is not null.
    return row != nullptr && (m_cursor->GetFlags() & ItemParamCursor::kMenuCategoryById) != 0 ? row : nullptr;
}

template <zk_int32 kCount, zk_int32 kFirst>
void ItemInventory2PooledList<kCount, kFirst>::CountInScope(const ItemInventory2EachList& list, zk_int32& pieces,
                                                            zk_int32& entries, zk_int32 itemId, zk_uint8 scope) {
    // Both bits are tested first, since scope 3 would also satisfy either test below. Scope 0 adds
    // nothing.
    if ((scope & 3u) == 3u) {
        list.CountInList(pieces, entries, itemId);
    } else if ((scope & 2u) != 0) {
        list.CountInSlots(pieces, entries, itemId);
    } else if ((scope & 1u) != 0) {
        // Slot counts go into locals so that they can be taken off the caller's running totals: 10
        // pieces in the list with 4 of them in slots add 6.
        zk_int32 slotPieces = 0, slotEntries = 0;
        list.CountInList(pieces, entries, itemId);
        list.CountInSlots(slotPieces, slotEntries, itemId);
        pieces -= slotPieces;
        entries -= slotEntries;
    }
}

template <zk_int32 kCount, zk_int32 kFirst>
void ItemInventory2PooledList<kCount, kFirst>::RemoveItemFromList(ItemInventory2EachList* list, zk_int32 itemId,
                                                                  zk_int32 count) {
    if (list == nullptr) return;
    // Ends only when RemoveCount brings the count to zero or below, or Find leaves the entry null,
    // so each removal has to make progress.
    while (count > 0) {
        InventoryEntry* entry = nullptr;
        ItemSearchRequest search;
        search.itemId = itemId;
        search.mode = 3;
        search.scope = 3;
        list->Find(&entry, search);
        if (entry == nullptr) return;
        count = RemoveCount(list, entry, count);
    }
}

template <zk_int32 kCount, zk_int32 kFirst>
void ItemInventory2PooledList<kCount, kFirst>::PurgeGranted(const GrantedItemSet& granted) {
    const zk_int32 count = granted.GetElementCount();
    // Walks the array rather than a linked list, so relinking during a removal does not disturb
    // the loop.
    for (InventoryEntry& entry : m_entries) {
        if (entry.itemId <= 0 || entry.origin != 1) continue;
        bool listed = false;
        // Stops at the first match; an empty set matches nothing, so every entry of origin 1 then
        // loses a piece.
        for (zk_int32 i = 0; i < count && !listed; ++i) listed = granted.GetElement(i).itemId == entry.itemId;
        if (!listed) RemoveFromEntry(entry.recordIndex, 1);
    }
}

// The member bodies live in this source file, so each size used elsewhere needs its instantiation
// here, paired with the extern declaration in the header.
template class ItemInventory2PooledList<3840, 0>;
template class ItemInventory2PooledList<256, 3840>;
