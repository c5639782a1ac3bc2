/*
 * Checks how the item menus' lists are made, from the choice of a repository to the sorted lines
 * of one tab. A test seeds the fixture's inventory, makes a repository through one of the factory
 * functions and lets BuildList fill a list from a tab's category, the two filters and the stored
 * sort property. The slots of the lines, in order, are then compared. The inventory is reached
 * through a shared menu context, and clearing that context must leave empty lists or a default
 * repository. Fixed capacities of tabs and lines are tested by offering more than fits.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/World/AppLog.h"

namespace FeItemDataRepositoryTest {

using FeItemTest::ItemFixture;

// Each test gets a new fixture, so entries, parameter rows and sort properties set in one test do
// not reach another.
class FeItemDataRepositoryTest : public ItemFixture {
protected:
    // A weapon of the dagger list (code 10) whose figure record's item id has the parameter row's
    // sort value.
    FeStoredEntry& AddWeapon(zk_uint16 slot, zk_int32 itemId, zk_int32 sortValue) {
        // Three things have to agree: the stored entry, the figures of its slot and the parameter
        // row under its item id. The entry is returned by reference so that a test can go on to
        // set its level or infusion.
        FeStoredEntry& entry = inventory.AddStored(10, slot, itemId, 0);
        inventory.Figures(slot);
        FeItemParamValues row;
        row.sortValue = sortValue;
        inventory.paramRows[itemId] = row;
        return entry;
    }
    // Only the first count lines belong to the list, so the walk stops there. Slots identify the
    // entries and keep the expected orders short.
    static std::vector<zk_uint16> Slots(const FeItemList& list) {
        std::vector<zk_uint16> slots;
        for (zk_int32 i = 0; i < list.count; ++i) slots.push_back(list.lines[i].slot);
        return slots;
    }

    FeJobTest::FeDynamicHeapFixture heaps;
    // Several builds in a test reuse this list, so each build must replace the earlier lines and
    // not add to them.
    FeItemList list;
};

TEST_F(FeItemDataRepositoryTest, NoStoredSortPropertySortsBySortValueAscending) {
    AddWeapon(1, 1001, 30);
    AddWeapon(2, 1002, 10);
    AddWeapon(3, 1003, 20);
    AddWeapon(4, 1004, 0);  // sort value 0: the item id stands for it
    // Without a parameter row the sort value is 2147483647: last, not a value that compares as
    // nothing.
    inventory.AddStored(10, 5, 1005, 0);
    inventory.Figures(5);
    FeItemDataRepository::Pointer repository = FeItemDataRepository::CreateInventory();
    ASSERT_TRUE(repository);
    // Tab 1 of the inventory is the weapons up to code 120.
    ASSERT_EQ(repository->GetTab(1).code, 10);
    repository->BuildList(1, list);
    EXPECT_EQ(list.sortProperty, 91);
    EXPECT_EQ(list.kind, FeItemContent::kInventory);
    // The keys in this order are 10, 20, 30, 1004 and 2147483647: slot 4 sorts by its item id and
    // slot 5 by the missing row's value.
    EXPECT_EQ(Slots(list), (std::vector<zk_uint16>{2, 3, 1, 4, 5}));
    EXPECT_EQ(list.lines[0].key, 10u);
    EXPECT_EQ(list.lines[4].key, 2147483647u);
    // Negative: the worse first.
    inventory.sortProperties[0] = -91;
    repository->BuildList(1, list);
    // The sign of the stored property gives the direction and its size the property, so -91 sorts
    // by the same keys in exactly the reverse order.
    EXPECT_EQ(Slots(list), (std::vector<zk_uint16>{5, 4, 1, 3, 2}));
}

// With all keys equal, the order rests on the tie-breaks alone. Ending on the slot, which differs
// for each entry here, leaves no two lines equal and makes the result the same on each build.
TEST_F(FeItemDataRepositoryTest, TiesBreakOnLevelThenOnTheSlot) {
    // Equal keys (sort value 5) and equal 91 and 95 values on the stored entries.
    AddWeapon(10, 1010, 5).level = 1;
    AddWeapon(11, 1011, 5).level = 3;
    AddWeapon(12, 1012, 5).level = 1;
    AddWeapon(13, 1013, 5).level = 1;
    AddWeapon(14, 1014, 5).infusion = 1;  // custom attribute third byte 9: better on 95
    FeItemDataRepository::Pointer repository = FeItemDataRepository::CreateInventory();
    repository->BuildList(1, list);
    // 95 first (slot 14), then 81 (slot 11 at level 3), then the higher slot first.
    EXPECT_EQ(Slots(list), (std::vector<zk_uint16>{14, 11, 13, 12, 10}));
    inventory.sortProperties[0] = -91;
    repository->BuildList(1, list);
    // Reversed: the worse first on 95 and 81, the lower slot first among equals.
    EXPECT_EQ(Slots(list), (std::vector<zk_uint16>{10, 12, 13, 11, 14}));
    // The comparator alone says the same of two lines.
    EXPECT_TRUE(list.Before(list.lines[0], list.lines[1]));
    // Before must be a strict order: if it holds one way round it may not hold the other way,
    // which sorting relies on.
    EXPECT_FALSE(list.Before(list.lines[1], list.lines[0]));
}

TEST_F(FeItemDataRepositoryTest, PresetsAndTheirTabs) {
    using Maker = FeItemDataRepository::Pointer (*)();
    // One factory with the kind, tab codes and two filters its repository must have. An empty code
    // list means no tabs, except for kinds 11 and 12, where only the number of tabs is compared.
    struct Case {
        Maker make;
        zk_uint8 kind;
        std::vector<zk_int32> codes;
        FeItemFilter first;
        FeItemFilter second;
    };
    const Case cases[] = {
        {FeItemDataRepository::CreateDefault, 0, {}, FeItemFilterAlways, FeItemFilterAlways},
        {FeItemDataRepository::CreateBoxStored, 2, {2000}, FeItemFilterAlways, FeItemFilterAlways},
        {FeItemDataRepository::CreateRepair, 4, {1000, 1400, 1500}, FeItemFilterAlways, FeItemFilterAlways},
        {FeItemDataRepository::CreateReinforceFull,
         5,
         {1000, 1400},
         FeItemFilterNotSpecial,
         FeItemFilterReinforceable},
        {FeItemDataRepository::CreateReinforceWeapons,
         5,
         {1000},
         FeItemFilterNotSpecial,
         FeItemFilterReinforceable},
        {FeItemDataRepository::CreateReinforceArmour,
         5,
         {1400},
         FeItemFilterAlways,
         FeItemFilterReinforceable},
        {FeItemDataRepository::CreateReinforceSpecial,
         5,
         {1000},
         FeItemFilterSpecial,
         FeItemFilterReinforceable},
        {FeItemDataRepository::CreateAttributeChange,
         6,
         {1000},
         FeItemFilterAlways,
         FeItemFilterAttributeRow},
        {FeItemDataRepository::CreateShopSale,
         7,
         {1000, 1400, 1500, 600, 700, 710, 720},
         FeItemFilterAlways,
         FeItemFilterAlways},
        {FeItemDataRepository::CreateEquipPresent,
         8,
         {400, 410, 420, 430},
         FeItemFilterAlways,
         FeItemFilterAlways},
        {FeItemDataRepository::CreateNpcSpells, 9, {800}, FeItemFilterAlways, FeItemFilterAlways},
        {FeItemDataRepository::CreateSpellBook, 10, {800}, FeItemFilterAlways, FeItemFilterAlways},
        {FeItemDataRepository::CreateInventory, 11, {}, FeItemFilterAlways, FeItemFilterAlways},
        {FeItemDataRepository::CreateBoxCarried, 12, {}, FeItemFilterAlways, FeItemFilterAlways},
    };
    for (const Case& test : cases) {
        FeItemDataRepository::Pointer repository = test.make();
        ASSERT_TRUE(repository);
        EXPECT_EQ(repository->GetKind(), test.kind);
        // The message gives only the kind, and four of the cases share kind 5, so a failure there
        // may come from any of those four.
        EXPECT_EQ(repository->GetFirstFilter(), test.first) << int(test.kind);
        EXPECT_EQ(repository->GetSecondFilter(), test.second) << int(test.kind);
        EXPECT_LE(repository->GetTabCount(), 14);
        if (test.kind == 11 || test.kind == 12) {
            EXPECT_EQ(repository->GetTabCount(), 14);
            continue;
        }
        std::vector<zk_int32> codes;
        for (zk_int32 tab = 0; tab < repository->GetTabCount(); ++tab)
            codes.push_back(repository->GetTab(tab).code);
        EXPECT_EQ(codes, test.codes) << int(test.kind);
    }
    // Equipment slots: weapons, armour pieces and the ammunition filters.
    for (zk_int32 slot = 0; slot < 52; ++slot)
        EXPECT_LE(FeItemDataRepository::CreateForEquipSlot(slot)->GetTabCount(), 14);
    // The equipment slot picks both the category and the filter: slot 7 opens on category 410,
    // while slots 12 and 15 narrow theirs to arrows and bolts.
    EXPECT_EQ(FeItemDataRepository::CreateForEquipSlot(7)->GetTab(0).code, 410);
    EXPECT_EQ(FeItemDataRepository::CreateForEquipSlot(12)->GetFirstFilter(), FeItemFilterArrow);
    EXPECT_EQ(FeItemDataRepository::CreateForEquipSlot(15)->GetFirstFilter(), FeItemFilterBolt);
    EXPECT_EQ(FeItemDataRepository::CreateForEquipSlot(0)->GetFirstFilter(), FeItemFilterAlways);

    // Tab queries outside the tabs.
    FeItemDataRepository::Pointer repair = FeItemDataRepository::CreateRepair();
    EXPECT_EQ(repair->GetTabLabel(0).category, 12);
    EXPECT_EQ(repair->GetTabLabel(0).id, 1000);
    // Repair has three tabs, 0 to 2, so 3 is the first index past the end. Each query has its own
    // neutral answer: an empty label, category 255, code 0 or first index 0.
    EXPECT_EQ(repair->GetTabLabel(3).category, 0);
    EXPECT_EQ(repair->GetTabCategory(1), 1);
    EXPECT_EQ(repair->GetTabCategory(-1), 255);
    EXPECT_EQ(repair->GetTab(9).code, 0);
    EXPECT_EQ(repair->GetTabFirstIndex(9), 0);
    repair->BuildList(3, list);
    EXPECT_EQ(list.count, 0);
    // The table stops at 28 tabs.
    FeItemDataRepository::Pointer many = FeItemDataRepository::CreateDefault();
    // Thirty tabs are offered and the last two are dropped without harm to the count, which stays
    // at 28.
    for (zk_int32 i = 0; i < 30; ++i) many->AddTab(FeItemTab{1, 2, i});
    EXPECT_EQ(many->GetTabCount(), 28);
}

TEST_F(FeItemDataRepositoryTest, ShopPurchaseNeedsAShopValueAndTheContext) {
    // A shop value of 0 gives the default kind and must not set up a shop, as the empty record of
    // setups shows.
    EXPECT_EQ(FeItemDataRepository::CreateShopPurchase(0, 0)->GetKind(), 0);
    EXPECT_TRUE(inventory.shopSetups.empty());
    FeItemDataRepository::Pointer shop = FeItemDataRepository::CreateShopPurchase(5, 0);
    EXPECT_EQ(shop->GetKind(), FeItemContent::kShopPurchase);
    EXPECT_EQ(shop->GetTabCount(), 6);
    ASSERT_EQ(inventory.shopSetups.size(), 1u);
    EXPECT_EQ(inventory.shopSetups[0].first, 5);
    // Its lists walk the shop lines.
    inventory.AddSecondary(1000, 4096, 1000, 0);
    inventory.AddSecondary(1000, 4097, 1001, 0);
    shop->BuildList(0, list);
    EXPECT_EQ(list.count, 2);
    // The same call that worked above now falls back to kind 0, because the factory needs the
    // context to set up the shop.
    SetFeItemMenuContext(nullptr);
    EXPECT_EQ(FeItemDataRepository::CreateShopPurchase(5, 0)->GetKind(), 0);
}

TEST_F(FeItemDataRepositoryTest, FiltersDecideWhatIsListed) {
    // Three weapons: one special (property 55 is 31), one at level 10, one reinforceable.
    AddWeapon(1, 1001, 1);
    // Changes the figures that AddWeapon made for slot 1, which turns this weapon into the special
    // one.
    inventory.Figures(1).bytes[2] = 31;
    AddWeapon(2, 1002, 2).level = 10;
    AddWeapon(3, 1003, 3);
    // The upgrade and cost rows are looked up by this id, so slots 1, 2 and 3 get 501, 502 and
    // 503.
    for (zk_uint16 slot = 1; slot <= 3; ++slot) inventory.Figures(slot).parameterId = 500 + slot;
    FeItemUpgradeRow row;
    row.cost[0] = 10;
    for (zk_int32 id = 501; id <= 503; ++id) inventory.upgradeRows[id] = row;
    FeItemDataRepository::Pointer weapons = FeItemDataRepository::CreateReinforceWeapons();
    weapons->BuildList(0, list);
    // Both filters have to pass. Slot 1 fails the first as special and slot 2 the second at level
    // 10, although it has an upgrade row with a cost.
    EXPECT_EQ(Slots(list), (std::vector<zk_uint16>{3}));
    FeItemDataRepository::Pointer special = FeItemDataRepository::CreateReinforceSpecial();
    special->BuildList(0, list);
    EXPECT_EQ(Slots(list), (std::vector<zk_uint16>{1}));
    // Only id 502 gets a cost row, so the attribute list holds slot 2 alone. Its level of 10 does
    // not matter to that filter.
    inventory.costRows[502] = true;
    FeItemDataRepository::Pointer attribute = FeItemDataRepository::CreateAttributeChange();
    attribute->BuildList(0, list);
    EXPECT_EQ(Slots(list), (std::vector<zk_uint16>{2}));
    EXPECT_TRUE(attribute->HasItems());
    EXPECT_FALSE(FeItemDataRepository::CreateSpellBook()->HasItems());
    // Without the context every list is empty.
    SetFeItemMenuContext(nullptr);
    // The repository was made while the context existed, so this shows that the context is looked
    // up at each query and not kept from creation.
    EXPECT_FALSE(attribute->HasItems());
}

TEST_F(FeItemDataRepositoryTest, ATabOfMoreThan2048ItemsKeepsTheFirst2048AndSaysSoOnce) {
    // The slot number equals the order of insertion, which lets the end of the test tell which
    // items were kept.
    for (zk_int32 i = 0; i < 2100; ++i) inventory.AddStored(10, static_cast<zk_uint16>(i), 1000, 0);
    inventory.sortProperties[0] = 0;
    FeItemDataRepository::Pointer repository = FeItemDataRepository::CreateInventory();
    // The log has to be on while the output is captured, or there would be no line to count.
    AppLog::SetEnabled(true);
    testing::internal::CaptureStdout();
    repository->BuildList(1, list);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(list.count, FeItemList::kCapacity);
    // 2100 offered less 2048 kept leaves 52.
    EXPECT_EQ(list.dropped, 52);
    size_t lines = 0;
    // Searching on from one past each match counts all the lines, so a message printed once per
    // dropped item would give 52 and not 1.
    for (size_t at = out.find("item list:"); at != std::string::npos; at = out.find("item list:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << out;
    EXPECT_NE(out.find("holds 2100 items"), std::string::npos) << out;
    // Every slot listed is one of the first 2048 offered, once.
    std::vector<bool> seen(2100, false);
    for (zk_int32 i = 0; i < list.count; ++i) {
        // Asserted and not just expected, because the slot is used as an index right after. With
        // 2048 lines, all below 2048 and none repeated, each of the first 2048 slots must be
        // present.
        ASSERT_LT(list.lines[i].slot, 2048);
        EXPECT_FALSE(seen[list.lines[i].slot]);
        seen[list.lines[i].slot] = true;
    }
}

}  // namespace FeItemDataRepositoryTest
