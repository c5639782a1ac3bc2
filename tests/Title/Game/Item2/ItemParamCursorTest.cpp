// The item parameter container (its ten tables asked for, held, refused when short, released) and
// the cursor over it (aliases, fallbacks to the first row, the id caches, unsigned ids).
#include "Title/Source/Game/Item2/ItemParamCursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/World/AppLog.h"

namespace ItemParamCursorTest {

using ItemTableTestSupport::Row;
using ItemTableTestSupport::WriteItemTable;
using ZKTest::ChrParamRow;
using T = Item2ParamContainer;

// Row makes the row as long as the table's row size, so the container accepts it. Type and usage 0
// name the first rows of the catalogue's other two tables.
ChrParamRow Item(zk_uint32 id, zk_int32 type, zk_int32 usage) {
    return Row(T::kItemParam, id).Set(ItemParamRow::kItemTypeId, type).Set(ItemParamRow::kItemUsageId, usage);
}

// A table's file that records when it is asked for (its load is requested) and when its last use
// goes (its raised priority is restored).
class RecordingTable : public ParamFileResourceObject {
public:
    // The path serves as both of the base's first two arguments. The two vectors are borrowed, so
    // they have to outlive this file.
    RecordingTable(const zk_wchar* path, zk_int32 index, std::vector<zk_int32>* asked, std::vector<zk_int32>* released)
        : ParamFileResourceObject(path, path, ZKKR::GetFallbackHeap()),
          m_index(index),
          m_asked(asked),
          m_released(released) {}
    // Records the request and supplies no bytes, so the order of requests can be checked without
    // loading a table.
    void DoLoad() override { m_asked->push_back(m_index); }
    // A raise also arrives here, but then the current priority differs from the base and nothing
    // is noted. The return to the base value is what counts as a release.
    void ApplyPriority() override {
        if (GetCurrentPriority() == GetBasePriority()) m_released->push_back(m_index);
    }

private:
    zk_int32 m_index;
    std::vector<zk_int32>* m_asked;
    std::vector<zk_int32>* m_released;
};

class ItemParamCursorTest : public ::testing::Test {
protected:
    // The switch is static, so it outlasts the test; TearDown turns it on again for the tests that
    // follow.
    void SetUp() override { AppLog::SetEnabled(false); }
    void TearDown() override { AppLog::SetEnabled(true); }
    // Items 100 (first row: "none"), 3250000, 5000; types 0 (first), 7; usages 0 (first), 9.
    void InstallCatalogue(bool named = true) {
        // The ids are handed over out of order. Positions follow the sorted ids: 0 is 100, 1 is
        // 5000 and 2 is 3250000. A failed ASSERT here leaves this helper only, and the calling
        // test goes on.
        ASSERT_TRUE(tables.Install(T::kItemParam, WriteItemTable({Item(100, 0, 0), Item(3250000, 7, 9),
                                                                   Item(5000, 0, 9)},
                                                                  named)));
        ASSERT_TRUE(tables.Install(T::kItemTypeParam,
                                   WriteItemTable({Row(T::kItemTypeParam, 0), Row(T::kItemTypeParam, 7)}, named)));
        ASSERT_TRUE(tables.Install(T::kItemUsageParam,
                                   WriteItemTable({Row(T::kItemUsageParam, 0), Row(T::kItemUsageParam, 9)}, named)));
    }
    // Gives the row's address in the table as it is now, so a match proves the very same row and
    // not just equal contents. After a new install it gives the new address.
    const void* ItemAt(zk_int32 i) const { return container.GetItemParam().GetRow(i).data; }
    const void* TypeAt(zk_int32 i) const { return container.GetItemTypeParam().GetRow(i).data; }
    const void* UsageAt(zk_int32 i) const { return container.GetItemUsageParam().GetRow(i).data; }

    // Declaration order matters here: the cursor and the installer take the container's address.
    // The installer comes last and is destroyed first, so its destructor releases the tables of a
    // container that is still alive.
    Item2ParamContainer container;
    // Made before the tables load: it reads them at each selection.
    ItemParamCursor cursor{&container};
    ItemTableTestSupport::ItemTableInstaller tables{&container};
};

// The fixture's installer has already called LoadTables, so the ten files are held but have no
// bytes when the test begins.
TEST_F(ItemParamCursorTest, TheContainerAsksTheTenTablesOnTheRegulationHeapAndLetsThemGo) {
    const char* const names[T::kTableCount] = {
        "ItemParam", "ItemTypeParam", "ItemUsageParam", "ItemLotParam2_Chr", "ItemLotParam2_Other",
        "ItemLotParam2_SvrEvent", "CordialFlaskMaxReinforceParam", "CordialFlaskLvDataParam",
        "MenuCategoryIconParam", "ShopLineupParam"};
    for (zk_int32 i = 0; i < T::kTableCount; ++i) {
        const ParamFileResourceObject* file = tables.File(static_cast<T::Table>(i));
        ASSERT_NE(file, nullptr) << i;
        // The single use is the container's own; it drops to 0 after ReleaseTables below.
        EXPECT_EQ(file->GetUseCount(), 1u) << i;
        EXPECT_EQ(file->GetFileDataAllocator(), GetHeapAllocator(T::kRegulationHeapId)) << i;
        EXPECT_EQ(file->GetReadFlags(), 0u) << i;
        // The path is a wide string and the names are narrow, so the iterator pair widens each
        // name character by character before the comparison.
        EXPECT_EQ(std::u16string(T::GetTablePath(i)),
                  u"param:/" + std::u16string(names[i], names[i] + std::strlen(names[i])) + u".param");
    }
    // Asked counts the files held and loaded those with usable bytes, so the two differ until a
    // table is installed.
    EXPECT_EQ(container.GetTableCount().asked, 10);
    EXPECT_EQ(container.GetTableCount().loaded, 0);
    EXPECT_FALSE(container.GetItemParam().IsLoaded());

    InstallCatalogue();
    EXPECT_EQ(container.GetTableCount().loaded, 3);
    ASSERT_TRUE(tables.Install(T::kItemLotParam2Other, WriteItemTable({ChrParamRow(40, 4)})));
    EXPECT_NE(container.FindItemLotOtherRow(40), nullptr);
    EXPECT_EQ(container.FindItemLotOtherRow(41), nullptr);
    // Id 40 exists in the other lot table, but a lookup stays within its own table, and one
    // without bytes gives null.
    EXPECT_EQ(container.FindItemLotSvrEventRow(40), nullptr);

    // Taken before the release because File reads through the container's reference, which the
    // release drops.
    ParamFileResourceObject* item = tables.File(T::kItemParam);
    container.ReleaseTables();
    EXPECT_EQ(item->GetUseCount(), 0u);
    EXPECT_EQ(container.GetTableCount().asked, 0);
    EXPECT_FALSE(container.GetItemParam().IsLoaded());
    // Loading again finds the same objects.
    container.LoadTables(&tables.GetResources());
    EXPECT_EQ(tables.File(T::kItemParam), item);
    // The three catalogue tables and the one lot table. No bytes are installed again, so the files
    // kept theirs while the container held no use.
    EXPECT_EQ(container.GetTableCount().loaded, 4);
    // Without a resource manager nothing is asked.
    Item2ParamContainer bare;
    bare.LoadTables(nullptr);
    EXPECT_EQ(bare.GetTableCount().asked, 0);
}

TEST(Item2ParamContainer, TablesAreAskedAndReleasedInTableOrderAndDestroyedInReverse) {
    std::vector<zk_int32> asked, released;
    // With a null container this installer just registers the modules and owns the resource
    // manager; its destructor then has no tables to release.
    ItemTableTestSupport::ItemTableInstaller registry(nullptr);
    RecordingTable* files[T::kTableCount];
    for (zk_int32 i = 0; i < T::kTableCount; ++i) {
        // Registered under the real table path, so LoadTables finds this recorder and does not
        // make a file of its own.
        files[i] = new (ZKKR::GetFallbackHeap()) RecordingTable(T::GetTablePath(i), i, &asked, &released);
        registry.GetResources().Register(files[i]);
    }
    // Moves the files off their base priority, so that the release has something to restore and
    // ApplyPriority can record it.
    const auto raise = [&files] {
        for (RecordingTable* file : files) file->SetCurrentPriority(1);
    };
    std::vector<zk_int32> inOrder(T::kTableCount);
    for (zk_int32 i = 0; i < T::kTableCount; ++i) inOrder[i] = i;
    {
        // The inner scope ends the container's life before the last check, while the registry and
        // the vectors still exist.
        Item2ParamContainer container;
        container.LoadTables(&registry.GetResources());
        EXPECT_EQ(asked, inOrder);
        for (zk_int32 i = 0; i < T::kTableCount; ++i)
            EXPECT_EQ(container.GetTable(static_cast<T::Table>(i)).GetResource(), files[i]) << i;
        raise();
        container.ReleaseTables();
        EXPECT_EQ(released, inOrder);

        // Drops the first round's entries, so that what follows comes from the destructor alone.
        released.clear();
        container.LoadTables(&registry.GetResources());
        raise();
    }
    // ReleaseTables goes from table 0 upwards, while destruction goes from the last table down to
    // 0.
    EXPECT_EQ(released, std::vector<zk_int32>(inOrder.rbegin(), inOrder.rend()));
}

TEST_F(ItemParamCursorTest, ATableWithRowsShorterThanTheFieldsReadIsRefusedWhole) {
    // The flag byte at 82 is the furthest field read from an item row.
    ASSERT_TRUE(tables.Install(T::kItemParam, WriteItemTable({ChrParamRow(1, 82), ChrParamRow(2, 200)})));
    // Install succeeded, so the file took the bytes; it is the container that refuses the table.
    // An 82-byte row ends at offset 81, and the 200 bytes of row 2 do not make up for it.
    EXPECT_FALSE(container.GetItemParam().IsLoaded());
    cursor.SelectItem(2);
    EXPECT_EQ(cursor.ItemRow(), nullptr);
    EXPECT_EQ(cursor.GetItemRow(2), nullptr);
    // 83 bytes cover offsets 0 to 82, the shortest row that passes. The check uses id 2 because id
    // 1 is the first row, which GetItemRow reports as none.
    ASSERT_TRUE(tables.Install(T::kItemParam, WriteItemTable({ChrParamRow(1, 83), ChrParamRow(2, 83)})));
    EXPECT_NE(cursor.GetItemRow(2), nullptr);
}

TEST_F(ItemParamCursorTest, SelectionsFollowAliasesAndFallBackToTheFirstRow) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        InstallCatalogue(named);
        // A new cursor each round, so no cached id or flag from the named layout carries over to
        // the unnamed one.
        ItemParamCursor c(&container);
        // The id is replaced before the search, so the cursor reports the alias as selected. The
        // row found has type 7 and usage 9, both at position 1 of their tables.
        c.SelectItem(ItemParamCursor::kAliasedItemId);
        EXPECT_EQ(c.ItemRow(), ItemAt(2));  // sorted: 100, 5000, 3250000
        EXPECT_EQ(c.TypeRow(), TypeAt(1));
        EXPECT_EQ(c.UsageRow(), UsageAt(1));
        EXPECT_EQ(c.GetSelectedItemId(), ItemParamCursor::kAliasItemId);
        EXPECT_EQ(c.GetItemRow(ItemParamCursor::kAliasedItemId), ItemAt(2));
        EXPECT_EQ(c.GetItemTypeRow(3250000), TypeAt(1));

        // A missing id selects the first row and its rows, by position; GetItemRow reports none.
        c.SelectItem(777);
        EXPECT_EQ(c.ItemRow(), ItemAt(0));
        EXPECT_EQ(c.TypeRow(), TypeAt(0));
        // The row alone cannot tell a fallback from a real hit on the first row; this flag can.
        EXPECT_EQ(c.GetFlags() & ItemParamCursor::kItemById, 0);
        EXPECT_EQ(c.GetSelectedItemIndex(), 0);
        EXPECT_EQ(c.GetItemRow(777), nullptr);
        // Item 100 does exist, but as the first row it stands for no item, so the answer is null
        // just as for a missing id.
        EXPECT_EQ(c.GetItemRow(100), nullptr);
        EXPECT_EQ(c.GetItemRow(0), nullptr);

        // Item 5000 names the first type row (none) and usage 9.
        EXPECT_EQ(c.GetItemTypeRow(5000), nullptr);
        EXPECT_EQ(c.GetItemUsageRow(5000), UsageAt(1));
        // The two lookups above moved the selection to item 5000: asking for an item's type or
        // usage row selects that item.
        EXPECT_EQ(c.ItemRow(), ItemAt(1));

        // A position past the end selects the first row.
        c.SelectItemByIndex(9);
        EXPECT_EQ(c.ItemRow(), ItemAt(0));
        EXPECT_EQ(c.GetSelectedItemIndex(), 0);
    }
}

TEST_F(ItemParamCursorTest, RepeatedSelectionsOfOneIdSearchOnceUntilAPositionIsSelected) {
    InstallCatalogue();
    cursor.SelectItem(5000);
    cursor.SelectItem(5000);
    // The second call is answered from the cache. Finding the item's type and usage rows does not
    // add to this count.
    EXPECT_EQ(cursor.GetCachedSearchCount(), 1);
    // A selection by position has to drop the cached id. Otherwise the next SelectItem(5000) would
    // skip its search and leave row 2 selected.
    cursor.SelectItemByIndex(2);
    EXPECT_EQ(cursor.ItemRow(), ItemAt(2));
    cursor.SelectItem(5000);
    EXPECT_EQ(cursor.GetCachedSearchCount(), 2);
    EXPECT_EQ(cursor.ItemRow(), ItemAt(1));
    // A missing id is not cached: it is searched again.
    cursor.SelectItem(6);
    cursor.SelectItem(6);
    // Two searches before, plus one for each of the two calls with id 6.
    EXPECT_EQ(cursor.GetCachedSearchCount(), 4);
}

TEST_F(ItemParamCursorTest, MenuCategoryAndShopLineupKeepTheirOwnCaches) {
    ASSERT_TRUE(tables.Install(T::kMenuCategoryIconParam,
                               WriteItemTable({Row(T::kMenuCategoryIconParam, 1), Row(T::kMenuCategoryIconParam, 4)})));
    ASSERT_TRUE(tables.Install(T::kShopLineupParam, WriteItemTable({Row(T::kShopLineupParam, 10)})));
    const ParamTable menu = container.GetMenuCategoryIconParam();
    cursor.SelectMenuCategory(4);
    EXPECT_EQ(cursor.MenuCategoryRow(), menu.GetRow(1).data);
    EXPECT_NE(cursor.GetFlags() & ItemParamCursor::kMenuCategoryById, 0);
    cursor.SelectMenuCategory(4);
    EXPECT_EQ(cursor.GetCachedSearchCount(), 1);
    // Id 3 lies between the ids 1 and 4, and the miss gives the first row, not the nearest one.
    cursor.SelectMenuCategory(3);
    EXPECT_EQ(cursor.MenuCategoryRow(), menu.GetRow(0).data);
    EXPECT_EQ(cursor.GetFlags() & ItemParamCursor::kMenuCategoryById, 0);
    EXPECT_EQ(cursor.GetSelectedMenuCategoryIndex(), 0);

    cursor.SelectShopLineup(99);
    EXPECT_EQ(cursor.ShopLineupRow(), container.GetShopLineupParam().GetRow(0).data);
    // With a single row, ids 99 and 10 both end on row 0, so the flag is what shows that 10 was
    // really found.
    cursor.SelectShopLineup(10);
    EXPECT_NE(cursor.GetFlags() & ItemParamCursor::kShopLineupById, 0);
    EXPECT_EQ(cursor.GetFlags() & ItemParamCursor::kItemById, 0);
}

TEST_F(ItemParamCursorTest, IdsCompareUnsignedAndAnUnloadedTableDropsItsRows) {
    ASSERT_TRUE(tables.Install(T::kItemParam,
                               WriteItemTable({Item(1, 0, 0), Item(5, 0, 0), Item(0x80000000u, 0, 0)})));
    // As a signed number this id is -2147483648 and would sort before 1. Unsigned it is
    // 2147483648, the largest of the three, hence position 2.
    cursor.SelectItem(static_cast<zk_int32>(0x80000000u));
    EXPECT_EQ(cursor.ItemRow(), ItemAt(2));
    EXPECT_NE(cursor.GetFlags() & ItemParamCursor::kItemById, 0);

    // The unloaded table's bytes may be freed: its row reads as null before any selection, and
    // selections find nothing.
    cursor.SelectItem(5);
    tables.Clear(T::kItemParam);
    EXPECT_FALSE(container.GetItemParam().IsLoaded());
    EXPECT_EQ(cursor.ItemRow(), nullptr);
    cursor.SelectItemByIndex(0);
    cursor.SelectItem(1);
    EXPECT_EQ(cursor.ItemRow(), nullptr);
    EXPECT_EQ(cursor.GetItemRow(1), nullptr);
}

TEST_F(ItemParamCursorTest, AReloadedTableIsSearchedAgainForTheCachedIds) {
    InstallCatalogue();
    ASSERT_TRUE(tables.Install(T::kMenuCategoryIconParam, WriteItemTable({Row(T::kMenuCategoryIconParam, 1),
                                                                          Row(T::kMenuCategoryIconParam, 4)})));
    ASSERT_TRUE(tables.Install(T::kShopLineupParam,
                               WriteItemTable({Row(T::kShopLineupParam, 1), Row(T::kShopLineupParam, 10)})));
    cursor.SelectItem(3250000);
    cursor.SelectMenuCategory(4);
    cursor.SelectShopLineup(10);
    // One search for each of the three tables.
    EXPECT_EQ(cursor.GetCachedSearchCount(), 3);

    // New bytes for each table, the cached ids at other positions.
    ASSERT_TRUE(tables.Install(T::kItemParam, WriteItemTable({Item(100, 0, 0), Item(200, 0, 0), Item(3250000, 7, 9)})));
    ASSERT_TRUE(tables.Install(T::kMenuCategoryIconParam,
                               WriteItemTable({Row(T::kMenuCategoryIconParam, 1), Row(T::kMenuCategoryIconParam, 2),
                                               Row(T::kMenuCategoryIconParam, 4)})));
    ASSERT_TRUE(tables.Install(T::kShopLineupParam, WriteItemTable({Row(T::kShopLineupParam, 1),
                                                                    Row(T::kShopLineupParam, 5),
                                                                    Row(T::kShopLineupParam, 10)})));
    // No selection has been made since the install, so reading a row must itself notice that the
    // table's bytes changed.
    EXPECT_EQ(cursor.ItemRow(), nullptr);
    EXPECT_EQ(cursor.MenuCategoryRow(), nullptr);
    EXPECT_EQ(cursor.ShopLineupRow(), nullptr);
    EXPECT_EQ(cursor.GetFlags() & ItemParamCursor::kItemById, 0);
    // The id equals the cached one, yet it has to be searched for again, because the cached row
    // belongs to the old bytes.
    EXPECT_EQ(cursor.GetItemRow(3250000), ItemAt(2));
    EXPECT_EQ(cursor.TypeRow(), TypeAt(1));
    cursor.SelectMenuCategory(4);
    EXPECT_EQ(cursor.MenuCategoryRow(), container.GetMenuCategoryIconParam().GetRow(2).data);
    cursor.SelectShopLineup(10);
    EXPECT_EQ(cursor.ShopLineupRow(), container.GetShopLineupParam().GetRow(2).data);
    // Three more searches, one per replaced table. Reading the dropped rows and the flags added
    // none.
    EXPECT_EQ(cursor.GetCachedSearchCount(), 6);

    // A new type table alone makes the cached item select its type row again.
    ASSERT_TRUE(tables.Install(T::kItemTypeParam, WriteItemTable({Row(T::kItemTypeParam, 0), Row(T::kItemTypeParam, 3),
                                                                  Row(T::kItemTypeParam, 7)})));
    EXPECT_EQ(cursor.TypeRow(), nullptr);
    // Type 7 has moved from position 1 to 2. The item table is unchanged, but the cached item is
    // searched again so that its type row is looked up anew, which makes the count 7.
    EXPECT_EQ(cursor.GetItemTypeRow(3250000), TypeAt(2));
    EXPECT_EQ(cursor.GetCachedSearchCount(), 7);
}

TEST_F(ItemParamCursorTest, ATableWithOneRowAnswersNoItemForEveryId) {
    ASSERT_TRUE(tables.Install(T::kItemParam, WriteItemTable({Item(7, 0, 0)})));
    // Three ways to end on the first row: 7 is that row, 8 is missing, and -1 compares as the
    // largest unsigned id. GetItemRow answers null for them, while the selection still rests on
    // row 0.
    for (const zk_int32 id : {7, 8, -1}) {
        EXPECT_EQ(cursor.GetItemRow(id), nullptr) << id;
        EXPECT_EQ(cursor.ItemRow(), ItemAt(0)) << id;
    }
}

}  // namespace ItemParamCursorTest
