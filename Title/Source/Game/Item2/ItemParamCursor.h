// ItemParamCursor: the inventory's selection over seven of the item tables: one item's ItemParam
// row with the ItemTypeParam and ItemUsageParam rows it names, the flask's two rows, one
// MenuCategoryIconParam row and one ShopLineupParam row. Selections by id are cached, so
// re-selecting the current item costs a few comparisons; any other selection is one binary search.
// Missing ids select the table's first row (which stands for "none"); a table that is not loaded
// selects nothing, and its rows read as null (below).
//
// The views are taken from the container at each selection, so a cursor made before the tables
// load sees them once they do. The rows point into the tables' data, so each is kept with the
// stamp of its table's bytes: once a table is unloaded, reloaded or replaced, its rows read as
// null and its id cache is dropped, and the next selection searches the new bytes. Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"

class Item2ParamContainer;

class ItemParamCursor {
public:
    // The id that stands for another item's row.
    static constexpr zk_int32 kAliasedItemId = 3251000;
    static constexpr zk_int32 kAliasItemId = 3250000;
    // Validity flags: the row was selected by id.
    static constexpr zk_uint8 kItemById = 1u << 0;
    static constexpr zk_uint8 kMenuCategoryById = 1u << 1;
    static constexpr zk_uint8 kShopLineupById = 1u << 2;

    explicit ItemParamCursor(const Item2ParamContainer* container);

    void SelectItem(zk_int32 itemId);
    void SelectItemByIndex(zk_int32 index);
    void SelectMenuCategory(zk_int32 id);
    void SelectMenuCategoryByIndex(zk_int32 index);
    void SelectShopLineup(zk_int32 id);
    void SelectShopLineupByIndex(zk_int32 index);
    // No cache: a missing id selects the table's first row.
    void SelectTypeRow(zk_int32 id);
    void SelectUsageRow(zk_int32 id);
    // The flask's rows, by id or position, with the same fallback to the first row.
    void SelectFlaskMaxReinforceRow(zk_int32 id);
    void SelectFlaskLvDataRow(zk_int32 id);
    void SelectFlaskLvDataRowByIndex(zk_int32 index);
    // The CordialFlaskLvDataParam row of the id, without fallback and without selecting: null
    // when absent.
    const void* FindFlaskLvDataRow(zk_int32 id) const;

    // Select the item and answer its row (type row, usage row); null for id 0, for a table that
    // is not loaded and for the table's first row, which stands for a missing item.
    const void* GetItemRow(zk_int32 itemId);
    const void* GetItemTypeRow(zk_int32 itemId);
    const void* GetItemUsageRow(zk_int32 itemId);

    // The selected rows (null: none, or their table's bytes changed since); each may be read below
    // its table's row size.
    const void* ItemRow() const { return Kept(kItemRow); }
    const void* TypeRow() const { return Kept(kTypeRow); }
    const void* UsageRow() const { return Kept(kUsageRow); }
    const void* FlaskMaxReinforceRow() const { return Kept(kFlaskMaxRow); }
    const void* FlaskLvDataRow() const { return Kept(kFlaskLevelRow); }
    const void* MenuCategoryRow() const { return Kept(kMenuCategoryRow); }
    const void* ShopLineupRow() const { return Kept(kShopLineupRow); }
    // The validity flags, without those of tables whose bytes changed since.
    zk_uint8 GetFlags() const;
    zk_int32 GetSelectedItemId() const { return m_itemId; }
    zk_int32 GetSelectedItemIndex() const { return m_itemIndex; }
    zk_int32 GetSelectedMenuCategoryIndex() const { return m_menuCategoryIndex; }
    zk_int32 GetSelectedShopLineupIndex() const { return m_shopLineupIndex; }
    const Item2ParamContainer* GetContainer() const { return m_container; }

    // How many searches of the cached tables ran (a test hook for the cache).
    zk_int32 GetCachedSearchCount() const { return m_cachedSearches; }

private:
    // The selected rows, one per table the cursor reads.
    enum RowSlot : zk_int32 {
        kItemRow,
        kTypeRow,
        kUsageRow,
        kFlaskMaxRow,
        kFlaskLevelRow,
        kMenuCategoryRow,
        kShopLineupRow,
        kRowSlotCount
    };
    static zk_int32 TableOf(RowSlot slot);
    zk_uint64 CurrentStamp(RowSlot slot) const;
    // The slot's row while its table holds the bytes it was taken from, else null.
    const void* Kept(RowSlot slot) const;
    // Drops the slot's row (and the id cache bit over it) when its table's bytes changed.
    void Refresh(RowSlot slot);
    // Refresh of the item's three rows.
    void RefreshItem();

    // The row of the id, or null (without a table too).
    static const void* Find(const ParamTable& table, zk_int32 id);
    // The row at the position, or the first row when there is none there; null without rows.
    static const void* AtOrFirst(const ParamTable& table, zk_int32 index, zk_int32& used);
    static bool IsFirstRow(const ParamTable& table, const void* row);

    const Item2ParamContainer* m_container;
    const void* m_rows[kRowSlotCount] = {};
    // The stamps of the tables' bytes the rows were taken from.
    zk_uint64 m_stamps[kRowSlotCount] = {};
    zk_int32 m_itemId = -1;
    zk_int32 m_itemIndex = -1;
    zk_int32 m_menuCategoryId = -1;
    zk_int32 m_menuCategoryIndex = -1;
    zk_int32 m_shopLineupId = -1;
    zk_int32 m_shopLineupIndex = -1;
    zk_uint8 m_flags = 0;
    zk_int32 m_cachedSearches = 0;
};
