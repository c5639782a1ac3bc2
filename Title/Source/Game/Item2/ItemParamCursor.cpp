/*
 * Keeps one selected row per item table and hands it out as a raw pointer into that table's data.
 * A selection runs in a fixed order: Refresh drops a row whose table stamp has changed, the id
 * cache is tried where there is one, then the table is searched, with its first row as the
 * fallback. Selecting an item also selects the type and usage rows that its row names. Readers go
 * through Kept or GetFlags, which compare stamps again without changing state. Without a container
 * the select methods return at once and the rows stay null.
 */
#include "Title/Source/Game/Item2/ItemParamCursor.h"

#include "Title/Source/Game/Item2/Item2ParamContainer.h"

// The container is borrowed, not owned: it must outlive the cursor, and it may be null.
ItemParamCursor::ItemParamCursor(const Item2ParamContainer* container) : m_container(container) {}

zk_int32 ItemParamCursor::TableOf(RowSlot slot) {
    // The entries follow the order of RowSlot, which indexes them directly. A slot added to the
    // enum needs its table at the same place here, since a missing entry would be filled with 0
    // and stand for whichever table has that value.
    constexpr zk_int32 kTables[kRowSlotCount] = {
        Item2ParamContainer::kItemParam,
        Item2ParamContainer::kItemTypeParam,
        Item2ParamContainer::kItemUsageParam,
        Item2ParamContainer::kCordialFlaskMaxReinforceParam,
        Item2ParamContainer::kCordialFlaskLvDataParam,
        Item2ParamContainer::kMenuCategoryIconParam,
        Item2ParamContainer::kShopLineupParam};
    return kTables[slot];
}

zk_uint64 ItemParamCursor::CurrentStamp(RowSlot slot) const {
    // m_container is used without a test, so callers check it for null first.
    return m_container->GetTableStamp(static_cast<Item2ParamContainer::Table>(TableOf(slot)));
}

const void* ItemParamCursor::Kept(RowSlot slot) const {
    if (m_container == nullptr) return m_rows[slot];
    // A stale row is hidden here, not cleared; the next Refresh of the slot clears it.
    return CurrentStamp(slot) == m_stamps[slot] ? m_rows[slot] : nullptr;
}

zk_uint8 ItemParamCursor::GetFlags() const {
    // Works on a copy because the method is const; m_flags itself is corrected by the next
    // Refresh. With kItemById and kShopLineupById set (value 5), a changed usage table makes the
    // answer 4.
    zk_uint8 flags = m_flags;
    if (m_container == nullptr) return flags;
    if (CurrentStamp(kItemRow) != m_stamps[kItemRow] || CurrentStamp(kTypeRow) != m_stamps[kTypeRow] ||
        CurrentStamp(kUsageRow) != m_stamps[kUsageRow])
        flags &= static_cast<zk_uint8>(~kItemById);
    if (CurrentStamp(kMenuCategoryRow) != m_stamps[kMenuCategoryRow])
        flags &= static_cast<zk_uint8>(~kMenuCategoryById);
    if (CurrentStamp(kShopLineupRow) != m_stamps[kShopLineupRow]) flags &= static_cast<zk_uint8>(~kShopLineupById);
    return flags;
}

void ItemParamCursor::Refresh(RowSlot slot) {
    const zk_uint64 stamp = CurrentStamp(slot);
    if (stamp == m_stamps[slot]) return;
    // The row pointed into bytes that may be freed: forget it, and make the next selection by id
    // search again (the item's cache also covers its type and usage rows).
    m_stamps[slot] = stamp;
    m_rows[slot] = nullptr;
    // The kept ids stay as they are. With the bit cleared they no longer count as a match, so the
    // next selection of the same id searches.
    if (slot == kItemRow || slot == kTypeRow || slot == kUsageRow) m_flags &= static_cast<zk_uint8>(~kItemById);
    if (slot == kMenuCategoryRow) m_flags &= static_cast<zk_uint8>(~kMenuCategoryById);
    if (slot == kShopLineupRow) m_flags &= static_cast<zk_uint8>(~kShopLineupById);
}

void ItemParamCursor::RefreshItem() {
    Refresh(kItemRow);
    Refresh(kTypeRow);
    Refresh(kUsageRow);
}

// Searches without touching the selection. An id of -1 is looked up as 4294967295, and a negative
// index from the search means the id is absent.
const void* ItemParamCursor::Find(const ParamTable& table, zk_int32 id) {
    if (!table.IsLoaded()) return nullptr;
    // Ids compare unsigned: the index is sorted that way.
    const zk_int32 index = table.FindRowIndex(static_cast<zk_uint32>(id));
    return index >= 0 ? table.GetRow(index).data : nullptr;
}

// Reports in used the position really taken, which is 0 after the fallback, so callers can store
// it as the selected index. On a table that is not loaded used keeps the caller's value.
const void* ItemParamCursor::AtOrFirst(const ParamTable& table, zk_int32 index, zk_int32& used) {
    if (!table.IsLoaded()) return nullptr;
    const void* row = table.GetRow(index).data;
    used = index;
    if (row == nullptr) {
        row = table.GetRow(0).data;
        used = 0;
    }
    return row;
}

// Compares addresses, so the row has to come from the same bytes that the table view shows.
bool ItemParamCursor::IsFirstRow(const ParamTable& table, const void* row) {
    return row != nullptr && row == table.GetRow(0).data;
}

void ItemParamCursor::SelectItem(zk_int32 itemId) {
    if (m_container == nullptr) return;
    // Has to come before the cache test, which would otherwise accept rows of old bytes. It also
    // brings the type and usage stamps up to date, so the Refresh calls inside SelectTypeRow and
    // SelectUsageRow do not clear the kItemById bit set below.
    RefreshItem();
    // The alias is replaced before the cache test: asking for 3251000 while 3250000 is selected by
    // id costs no search.
    if (itemId == kAliasedItemId) itemId = kAliasItemId;
    if (itemId == m_itemId && (m_flags & kItemById) != 0) return;
    ++m_cachedSearches;
    const void* row = Find(m_container->GetItemParam(), itemId);
    if (row == nullptr) {
        // The fallback clears kItemById, so a missing id is searched for again on each request.
        // m_itemId is written only when the id was found.
        SelectItemByIndex(0);
        return;
    }
    m_rows[kItemRow] = row;
    m_flags |= kItemById;
    m_itemId = itemId;
    SelectTypeRow(ReadRow(row, ItemParamRow::kItemTypeId));
    SelectUsageRow(ReadRow(row, ItemParamRow::kItemUsageId));
}

void ItemParamCursor::SelectItemByIndex(zk_int32 index) {
    if (m_container == nullptr) return;
    RefreshItem();
    zk_int32 used = 0;
    const void* row = AtOrFirst(m_container->GetItemParam(), index, used);
    // Without any row the item slot keeps what RefreshItem left in it.
    if (row == nullptr) return;
    m_rows[kItemRow] = row;
    m_flags &= static_cast<zk_uint8>(~kItemById);
    m_itemIndex = used;
    SelectTypeRow(ReadRow(row, ItemParamRow::kItemTypeId));
    SelectUsageRow(ReadRow(row, ItemParamRow::kItemUsageId));
}

// Follows the steps of SelectItem on a single table: refresh, cache test, search, then the first
// row with the id bit cleared.
void ItemParamCursor::SelectMenuCategory(zk_int32 id) {
    if (m_container == nullptr) return;
    Refresh(kMenuCategoryRow);
    if (id == m_menuCategoryId && (m_flags & kMenuCategoryById) != 0) return;
    ++m_cachedSearches;
    const void* row = Find(m_container->GetMenuCategoryIconParam(), id);
    if (row == nullptr) {
        SelectMenuCategoryByIndex(0);
        return;
    }
    m_rows[kMenuCategoryRow] = row;
    m_flags |= kMenuCategoryById;
    m_menuCategoryId = id;
}

void ItemParamCursor::SelectMenuCategoryByIndex(zk_int32 index) {
    if (m_container == nullptr) return;
    Refresh(kMenuCategoryRow);
    zk_int32 used = 0;
    const void* row = AtOrFirst(m_container->GetMenuCategoryIconParam(), index, used);
    if (row == nullptr) return;
    m_rows[kMenuCategoryRow] = row;
    m_flags &= static_cast<zk_uint8>(~kMenuCategoryById);
    m_menuCategoryIndex = used;
}

void ItemParamCursor::SelectShopLineup(zk_int32 id) {
    if (m_container == nullptr) return;
    Refresh(kShopLineupRow);
    if (id == m_shopLineupId && (m_flags & kShopLineupById) != 0) return;
    ++m_cachedSearches;
    const void* row = Find(m_container->GetShopLineupParam(), id);
    if (row == nullptr) {
        SelectShopLineupByIndex(0);
        return;
    }
    m_rows[kShopLineupRow] = row;
    m_flags |= kShopLineupById;
    m_shopLineupId = id;
}

void ItemParamCursor::SelectShopLineupByIndex(zk_int32 index) {
    if (m_container == nullptr) return;
    Refresh(kShopLineupRow);
    zk_int32 used = 0;
    const void* row = AtOrFirst(m_container->GetShopLineupParam(), index, used);
    if (row == nullptr) return;
    m_rows[kShopLineupRow] = row;
    m_flags &= static_cast<zk_uint8>(~kShopLineupById);
    m_shopLineupIndex = used;
}

namespace ItemParamCursorDetail {
// The row of the id, else the first row; null (keeping the selection) without rows.
const void* ByIdOrFirst(const ParamTable& table, zk_int32 id) {
    if (!table.IsLoaded()) return nullptr;
    const zk_int32 index = table.FindRowIndex(static_cast<zk_uint32>(id));
    const void* row = index >= 0 ? table.GetRow(index).data : nullptr;
    // The first row also stands in when the search gives an index but the row there has no data.
    return row != nullptr ? row : table.GetRow(0).data;
}
}  // namespace ItemParamCursorDetail

void ItemParamCursor::SelectTypeRow(zk_int32 id) {
    if (m_container == nullptr) return;
    Refresh(kTypeRow);
    // A null result leaves the slot as Refresh left it: the earlier row if the bytes are
    // unchanged, otherwise null.
    if (const void* row = ItemParamCursorDetail::ByIdOrFirst(m_container->GetItemTypeParam(), id)) m_rows[kTypeRow] = row;
}

void ItemParamCursor::SelectUsageRow(zk_int32 id) {
    if (m_container == nullptr) return;
    Refresh(kUsageRow);
    if (const void* row = ItemParamCursorDetail::ByIdOrFirst(m_container->GetItemUsageParam(), id))
        m_rows[kUsageRow] = row;
}

void ItemParamCursor::SelectFlaskMaxReinforceRow(zk_int32 id) {
    if (m_container == nullptr) return;
    Refresh(kFlaskMaxRow);
    if (const void* row = ItemParamCursorDetail::ByIdOrFirst(m_container->GetCordialFlaskMaxReinforceParam(), id))
        m_rows[kFlaskMaxRow] = row;
}

void ItemParamCursor::SelectFlaskLvDataRow(zk_int32 id) {
    if (m_container == nullptr) return;
    Refresh(kFlaskLevelRow);
    if (const void* row = ItemParamCursorDetail::ByIdOrFirst(m_container->GetCordialFlaskLvDataParam(), id))
        m_rows[kFlaskLevelRow] = row;
}

void ItemParamCursor::SelectFlaskLvDataRowByIndex(zk_int32 index) {
    if (m_container == nullptr) return;
    Refresh(kFlaskLevelRow);
    zk_int32 used = 0;
    if (const void* row = AtOrFirst(m_container->GetCordialFlaskLvDataParam(), index, used)) m_rows[kFlaskLevelRow] = row;
}

// The pointer is handed out without a stamp, so use it before the table's bytes can change.
const void* ItemParamCursor::FindFlaskLvDataRow(zk_int32 id) const {
    return m_container != nullptr ? Find(m_container->GetCordialFlaskLvDataParam(), id) : nullptr;
}

const void* ItemParamCursor::GetItemRow(zk_int32 itemId) {
    if (itemId == kAliasedItemId) itemId = kAliasItemId;
    if (itemId == 0 || m_container == nullptr) return nullptr;
    // Moves the shared selection even when the answer turns out to be null.
    SelectItem(itemId);
    const ParamTable table = m_container->GetItemParam();
    // A missing id has selected the first row by now, so this test is what turns it into null.
    return table.IsLoaded() && !IsFirstRow(table, m_rows[kItemRow]) ? m_rows[kItemRow] : nullptr;
}

const void* ItemParamCursor::GetItemTypeRow(zk_int32 itemId) {
    if (itemId == kAliasedItemId) itemId = kAliasItemId;
    if (itemId == 0 || m_container == nullptr) return nullptr;
    SelectItem(itemId);
    const ParamTable table = m_container->GetItemTypeParam();
    // The test is on the type table: an item that exists but names an absent type id also gives
    // null here.
    return table.IsLoaded() && !IsFirstRow(table, m_rows[kTypeRow]) ? m_rows[kTypeRow] : nullptr;
}

const void* ItemParamCursor::GetItemUsageRow(zk_int32 itemId) {
    if (itemId == kAliasedItemId) itemId = kAliasItemId;
    if (itemId == 0 || m_container == nullptr) return nullptr;
    SelectItem(itemId);
    const ParamTable table = m_container->GetItemUsageParam();
    return table.IsLoaded() && !IsFirstRow(table, m_rows[kUsageRow]) ? m_rows[kUsageRow] : nullptr;
}
