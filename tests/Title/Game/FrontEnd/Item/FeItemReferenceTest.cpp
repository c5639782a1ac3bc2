/*
 * Checks the references through which menus read one inventory entry, and the functions that turn
 * a slot key into a price, an amount text or a greyed line. A test fills a fake inventory and
 * player, then reaches an entry by slot key, list, panel position or equipment slot. Lookups by
 * key take no context argument: they depend on the menu context set beforehand and find nothing
 * without it. A reference works out its answers when asked, so tests change the inventory or
 * player between two queries on the same reference.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

#include <gtest/gtest.h>

#include <set>

#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"

namespace FeItemReferenceTest {

using FeItemTest::ItemFixture;
using FeItemTest::Str;

class FeItemReferenceTest : public ItemFixture {};

TEST_F(FeItemReferenceTest, ReferenceWithoutRecordsAnswersNeutralValues) {
    // Slot 5 is filled, so the neutral answers below come from a reference that points at no
    // record and not from an empty inventory.
    inventory.AddStored(10, 5, 1000, 0);
    FeItemReference reference;
    reference.context = &context;
    EXPECT_FALSE(reference.IsValid());
    EXPECT_EQ(reference.GetItemType(), -1);
    EXPECT_EQ(reference.GetCategory(), 255);
    EXPECT_EQ(reference.GetDisplayItemId(), 0);
    EXPECT_EQ(reference.GetIconId(), 0);
    EXPECT_EQ(reference.GetIconKey().id, 0);
    EXPECT_EQ(reference.GetAmountHeld(), 0);
    EXPECT_EQ(reference.GetAmountLimit(), 0);
    EXPECT_EQ(reference.GetLevel(), 0);
    EXPECT_EQ(reference.GetInfusionKind(), 0);
    EXPECT_EQ(reference.GetShownCount(), 0);
    EXPECT_EQ(reference.GetItemFlags(), 0);
    EXPECT_EQ(reference.GetSlot(), 0xFFFF);
    EXPECT_FALSE(reference.HasStateMark());
    EXPECT_FALSE(reference.IsDiscardable());
    EXPECT_FALSE(reference.Resolve().IsValid());
    EXPECT_EQ(Str(reference.GetDisplayName()), u"");
    EXPECT_EQ(Str(reference.GetDetailedDescription()), u"");
    EXPECT_EQ(Str(reference.GetReferenceName()), u"(none)");
    // Discard and Drop answer true without a record, yet the two lists checked below stay empty. A
    // true result is therefore no proof that something was removed.
    EXPECT_TRUE(reference.Discard(1, false));
    EXPECT_TRUE(reference.Drop(1, false));
    EXPECT_TRUE(reference.IsConditionZero());
    EXPECT_FALSE(reference.MeetsRequirements());
    EXPECT_FALSE(reference.Equip(0));
    EXPECT_EQ(reference.GetValueI(68), 0);
    EXPECT_TRUE(inventory.discards.empty());
    EXPECT_TRUE(inventory.drops.empty());
    // A key of no slot, and a key without a context, are no better.
    EXPECT_FALSE(FeItemReference::FromSlot(FeItemSlotKey()).IsValid());
    // Slot 5 still holds its entry, but without a context the key can't reach it, and its line
    // counts as greyed.
    SetFeItemMenuContext(nullptr);
    EXPECT_FALSE(FeItemReference::FromSlot(Key(5)).IsValid());
    EXPECT_TRUE(FeItemIsLineGreyed(Key(5)));
}

TEST_F(FeItemReferenceTest, BreakableItemShowsItsBrokenFormAtConditionZero) {
    struct Case {
        zk_uint8 condition;
        zk_int32 shown;
        const char16_t* name;
    };
    const Case cases[] = {{0, 3251000, u"Broken Blade"}, {1, 3250000, u"Blade"}};
    for (const Case& test : cases) {
        // A fresh inventory for each case; once constructed, it is the one that lookups by slot
        // key read.
        FeItemTest::FakeInventory own;
        FeStoredEntry& entry = own.AddStored(10, 7, 3250000, 0);
        entry.condition = test.condition;
        const FeItemReference reference = FeItemReference::FromSlot(Key(7));
        EXPECT_EQ(reference.GetDisplayItemId(), test.shown);
        EXPECT_EQ(reference.GetIconId(), test.shown);
        EXPECT_EQ(reference.GetValueI(68), test.shown);
        EXPECT_EQ(Str(reference.GetReferenceName()), test.name);
        EXPECT_EQ(Str(reference.GetDisplayName()), test.name);
    }
    // The broken id itself with a condition above 0 shows the whole form.
    EXPECT_EQ(FeAlternateItemId(3251000, 1.0f), 3250000);
    EXPECT_EQ(FeAlternateItemId(3251000, 0.0f), 3251000);
    // Item 1000 has no broken form, so even condition 0 leaves its id alone.
    EXPECT_EQ(FeAlternateItemId(1000, 0.0f), 1000);
}

TEST_F(FeItemReferenceTest, ArmourIconsFollowTheAppearanceFlagAndRingsNever) {
    struct Case {
        zk_uint8 type;
        bool follows;
    };
    // Types 2-5 (sort ranks 5, 3, 2, 7) are armour; a weapon and a ring keep their icon.
    const Case cases[] = {{2, true}, {3, true}, {4, true}, {5, true}, {0, false}, {7, false}};
    for (const Case& test : cases) {
        FeItemTest::FakeInventory own;
        // The icon id differs from the item id, which shows that the icon comes from the entry's
        // own field.
        own.AddStored(400, 3, 2000, test.type).iconId = 2100;
        const FeItemReference reference = FeItemReference::FromSlot(Key(3));
        player.appearance = false;
        EXPECT_EQ(reference.GetIconId(), 2100) << int(test.type);
        // The flag changes after the reference was made and still takes effect: an armour icon
        // gains 1000000000, so 2100 becomes 1000002100.
        player.appearance = true;
        EXPECT_EQ(reference.GetIconId(), test.follows ? 1000002100 : 2100) << int(test.type);
        EXPECT_EQ(reference.GetIconKey().kind, 6);
    }
}

TEST_F(FeItemReferenceTest, CountedItemIconAndLevelFollowItsCounter) {
    inventory.AddStored(700, 9, 60155000, 8);
    const FeItemReference reference = FeItemReference::FromSlot(Key(9));
    EXPECT_EQ(reference.GetIconId(), 60156000);  // condition byte 0
    // The level is the counter less 1, held between 0 and 99: counter 0 stays at 0 instead of -1,
    // 5 gives 4, and 101 stops at 99.
    const zk_int32 counters[][2] = {{0, 0}, {1, 0}, {5, 4}, {100, 99}, {101, 99}, {250, 99}};
    for (const auto& c : counters) {
        inventory.counter = c[0];
        EXPECT_EQ(reference.GetLevel(), c[1]) << c[0];
    }
}

TEST_F(FeItemReferenceTest, ArrowAndBoltListsFilterTheAmmunitionAndStopAt128) {
    // 150 arrows (bit 0 or bit 1), 50 bolts (bit 2) and 10 entries of neither.
    zk_uint16 slot = 100;
    // Even steps set bit 1 and odd ones bit 0, so the arrow list reaches its full length only if
    // both bits count as arrows.
    for (zk_int32 i = 0; i < 150; ++i)
        inventory.AddStored(600, slot++, 5000 + i, 6).condition = (i % 2) ? 1 : 2;
    for (zk_int32 i = 0; i < 50; ++i) inventory.AddStored(600, slot++, 6000 + i, 6).condition = 4;
    for (zk_int32 i = 0; i < 10; ++i) inventory.AddStored(600, slot++, 7000 + i, 6);
    // The arrow list is cut from 150 matches to 128, while the unfiltered list 600 counts all 150
    // + 50 + 10 = 210 entries.
    EXPECT_EQ(FeItemReference::CountList(&context, 610), 128);
    EXPECT_EQ(FeItemReference::CountList(&context, 620), 50);
    EXPECT_EQ(FeItemReference::CountList(&context, 600), 210);

    FeItemReference cursor = FeItemReference::OpenList(&context, 610);
    EXPECT_EQ(cursor.arrayCount, 128);
    // Collecting the slots proves that the 128 positions lead to different entries; a cursor stuck
    // on one arrow would pass the other checks in the loop.
    std::set<zk_uint16> seen;
    for (zk_int32 n = 0; n < 128; ++n) {
        cursor.MoveTo(n);
        ASSERT_TRUE(cursor.IsValid()) << n;
        EXPECT_NE(cursor.stored->condition & 3, 0);
        seen.insert(cursor.GetSlot());
    }
    EXPECT_EQ(seen.size(), 128u);
    // Positions start at 0, so 128 is the first one past the array, and moving there leaves the
    // cursor invalid.
    cursor.MoveTo(128);
    EXPECT_FALSE(cursor.IsValid());

    FeItemReference bolts = FeItemReference::OpenList(&context, 620);
    // The last of the 50 bolts. The 150 arrows stored ahead of them are skipped, and the order of
    // adding is kept, which gives 6000 + 49.
    bolts.MoveTo(49);
    ASSERT_TRUE(bolts.IsValid());
    EXPECT_EQ(bolts.stored->itemId, 6049);
}

TEST_F(FeItemReferenceTest, ListCursorWalksBothWaysAndStaysWhenFixed) {
    // Position, slot and item id run in step, so position n must show item 1000 + n.
    for (zk_uint16 slot = 0; slot < 20; ++slot) inventory.AddStored(20, slot, 1000 + slot, 0);
    FeItemReference cursor = FeItemReference::OpenList(&context, 20);
    // Mixes forward and backward moves, including one to the last entry and one back to the first,
    // because the cursor continues from where it stands.
    const zk_int32 moves[] = {5, 12, 9, 3, 19, 0};
    for (zk_int32 n : moves) {
        cursor.MoveTo(n);
        ASSERT_TRUE(cursor.IsValid()) << n;
        EXPECT_EQ(cursor.stored->itemId, 1000 + n);
        EXPECT_EQ(cursor.cursorIndex, n);
    }
    // Going from 19 down to 3 starts again at the head: three steps, not sixteen.
    cursor.MoveTo(19);
    // The counter is cleared after the move to 19, so that it covers just the way back to 3.
    inventory.storedSteps = 0;
    cursor.MoveTo(3);
    EXPECT_EQ(cursor.stored->itemId, 1003);
    EXPECT_LT(inventory.storedSteps, 16 + 3);
    // Past the end the walk stops at the missing node.
    cursor.MoveTo(25);
    EXPECT_FALSE(cursor.IsValid());

    // A reference made from a slot belongs to no list, so MoveTo leaves it on the entry of slot 4.
    FeItemReference fixed = FeItemReference::FromStored(&context, 4);
    fixed.MoveTo(8);
    EXPECT_EQ(fixed.stored->itemId, 1004);
    EXPECT_FALSE(FeItemReference::FromStored(&context, 0xFFFF).IsValid());
    // A missing slot gives a reference without even a context, although a valid one was passed in.
    EXPECT_EQ(FeItemReference::FromStored(&context, 0xFFFF).context, nullptr);
}

TEST_F(FeItemReferenceTest, PanelCursorMovesOverEmptySlots) {
    inventory.AddStored(700, 30, 3000, 8);
    inventory.AddStored(700, 31, 3001, 8);
    // The panel holds inventory slot numbers: position 1 leads to slot 30 and position 3 to slot
    // 31.
    inventory.panel[1] = 30;
    inventory.panel[3] = 31;
    FeItemReference panel = FeItemReference::FromPanelEntries(&context);
    // Empty positions count too, which makes 4 with just two entries set.
    EXPECT_EQ(panel.arrayCount, 4);
    EXPECT_FALSE(panel.IsValid());  // the first panel slot is empty
    panel.MoveTo(1);
    ASSERT_TRUE(panel.IsValid());
    EXPECT_EQ(panel.GetDisplayItemId(), 3000);
    // An empty position makes the cursor invalid but doesn't end the walk; the next move finds an
    // entry again.
    panel.MoveTo(2);
    EXPECT_FALSE(panel.IsValid());
    panel.MoveTo(3);
    ASSERT_TRUE(panel.IsValid());
    EXPECT_EQ(panel.GetDisplayItemId(), 3001);
}

TEST_F(FeItemReferenceTest, DisplayNameTakesTheInfusionFormatAndTheLevel) {
    struct Case {
        zk_uint8 type;
        zk_uint8 level;
        zk_uint8 infusion;
        const char16_t* name;
    };
    // Level 0 adds no "+0", infusion 12 is out of range and reads as none, and type 8 shows
    // neither infusion nor level although both are set.
    const Case cases[] = {
        {0, 0, 0, u"Sword"},       {0, 3, 0, u"Sword+3"}, {0, 3, 1, u"Heavy Sword+3"},
        {1, 0, 2, u"Sharp Sword"}, {0, 0, 12, u"Sword"},  {8, 3, 1, u"Sword"},
    };
    for (const Case& test : cases) {
        FeItemTest::FakeInventory own;
        FeStoredEntry& entry = own.AddStored(10, 2, 1000, test.type);
        entry.level = test.level;
        entry.infusion = test.infusion;
        EXPECT_EQ(Str(FeItemReference::FromSlot(Key(2)).GetDisplayName()), test.name)
            << int(test.type) << " " << int(test.level) << " " << int(test.infusion);
    }
    FeItemTest::FakeInventory own;
    own.AddStored(10, 2, 1001, 0);
    // A blank description falls back to the id's tens.
    EXPECT_EQ(Str(FeItemReference::FromSlot(Key(2)).GetDetailedDescription()), u"A plain sword.");
}

TEST_F(FeItemReferenceTest, ReinforcementCostEndsAtLevelTen) {
    FeStoredEntry& entry = inventory.AddStored(10, 4, 1000, 0);
    // The upgrade row is found by this parameter id, not by the item id.
    inventory.Figures(4).parameterId = 77;
    FeItemUpgradeRow row;
    // Gives each level its own cost, material and amount, so the result shows which index was
    // read.
    for (zk_int32 i = 0; i < FeItemUpgradeRow::kLevels; ++i) {
        row.cost[i] = 100 * (i + 1);
        row.materialId[i] = 9000 + i;
        row.materialAmount[i] = static_cast<zk_uint16>(i + 1);
    }
    inventory.upgradeRows[77] = row;
    entry.level = 3;
    FeItemPrice price = FeItemGetPrice(Key(4, FeItemContent::kReinforce));
    // The current level is the index: level 3 reads cost 100 * 4 = 400, material 9000 + 3 and
    // amount 3 + 1. For reinforcement, count carries the material's id and third the amount
    // needed.
    EXPECT_EQ(price.value, 400);
    EXPECT_EQ(price.count, 9003);
    EXPECT_EQ(price.third, 4);
    entry.level = 10;
    price = FeItemGetPrice(Key(4, FeItemContent::kReinforce));
    // Level 10 has no next step, so all three figures are 0.
    EXPECT_EQ(price.value, 0);
    EXPECT_EQ(price.count, 0);
    EXPECT_EQ(price.third, 0);
}

TEST_F(FeItemReferenceTest, PricesByContentKind) {
    inventory.AddStored(10, 4, 1000, 0).level = 2;
    inventory.Figures(4).parameterId = 77;
    // Only the armour rows know id 77, although the item is of type 0; the price is found by the
    // id and not by the item's type.
    inventory.basePrices[{FeItemInventory::kArmourRow, 77}] = 300;
    inventory.hasLevelRate = true;
    inventory.levelRate = 0.25f;
    FeItemParamValues row;
    row.sellValue = 120;
    inventory.paramRows[1000] = row;
    // Repair: the first row that has the id (armour here), times 1 + rate x level.
    FeItemPrice repair = FeItemGetPrice(Key(4, FeItemContent::kRepair));
    // 300 * (1 + 0.25 * 2) = 450.
    EXPECT_EQ(repair.value, 450);
    EXPECT_EQ(repair.count, 0);
    // A sale brings currency in, so its price is negative.
    EXPECT_EQ(FeItemGetPrice(Key(4, FeItemContent::kShopSale)).value, -120);
    EXPECT_EQ(FeItemGetPrice(Key(4, FeItemContent::kInventory)).value, 0);

    FeSecondaryEntry& line = inventory.AddSecondary(1000, 4100, 1000, 0);
    line.firstValue = 500;
    line.secondValue = 8000;
    inventory.held[8000] = 2;
    const FeItemPrice purchase = FeItemGetPrice(Key(4100, FeItemContent::kShopPurchase));
    EXPECT_EQ(purchase.value, 500);
    // For a purchase, count is the amount held of the item named by secondValue: 2 of item 8000.
    // In a reinforcement price the same field holds a material's id.
    EXPECT_EQ(purchase.count, 2);
    EXPECT_EQ(purchase.third, 1);
}

TEST_F(FeItemReferenceTest, GreyedLines) {
    inventory.AddStored(10, 1, 1000, 0);
    inventory.Figures(1).parameterId = 77;
    inventory.basePrices[{FeItemInventory::kWeaponRow, 77}] = 300;
    // One short of the price of 300 greys the line; exactly 300 is enough.
    player.currency = 299;
    EXPECT_TRUE(FeItemIsLineGreyed(Key(1, FeItemContent::kRepair)));
    player.currency = 300;
    EXPECT_FALSE(FeItemIsLineGreyed(Key(1, FeItemContent::kRepair)));
    EXPECT_FALSE(FeItemIsLineGreyed(Key(1, FeItemContent::kInventory)));
    FeItemSlotKey flagged = Key(1, FeItemContent::kInventory);
    // The flag in the key greys a line by itself, even in the plain inventory, where the same
    // entry was not greyed a moment ago.
    flagged.flag = 1;
    EXPECT_TRUE(FeItemIsLineGreyed(flagged));
    // The shop sale greys an item with the state mark.
    EXPECT_FALSE(FeItemIsLineGreyed(Key(1, FeItemContent::kShopSale)));
    inventory.Stored(1).flags = 0x02;
    EXPECT_TRUE(FeItemIsLineGreyed(Key(1, FeItemContent::kShopSale)));

    // Reinforcement: enough currency, but not enough of the material.
    FeItemUpgradeRow row;
    // The entry is at level 0, so the first cost applies, and the 300 left from the repair check
    // covers it. Only the material can grey the line here: 2 held of 3 needed, then 3.
    row.cost[0] = 100;
    row.materialId[0] = 9000;
    row.materialAmount[0] = 3;
    inventory.upgradeRows[77] = row;
    inventory.held[9000] = 2;
    EXPECT_TRUE(FeItemIsLineGreyed(Key(1, FeItemContent::kReinforce)));
    inventory.held[9000] = 3;
    EXPECT_FALSE(FeItemIsLineGreyed(Key(1, FeItemContent::kReinforce)));
}

TEST_F(FeItemReferenceTest, GreyedLinesOfTheBoxesTheShopAndTheSpellMenus) {
    // The item box: a movable entry (secondary entry of the item with marker bit 1) and an amount.
    inventory.AddStored(700, 1, 4000, 8);
    // This entry is tied to the stored one by the item id 4000, which both carry; their slots
    // differ.
    FeSecondaryEntry& box = inventory.AddSecondary(2000, 4100, 4000, 8);
    EXPECT_TRUE(FeItemIsLineGreyed(Key(1, FeItemContent::kBoxStored)));  // no amount
    // With the amount in place, the marker is the one condition left unmet, so the next check
    // tests it alone.
    inventory.SetAmount(1, 2);
    EXPECT_TRUE(FeItemIsLineGreyed(Key(1, FeItemContent::kBoxCarried)));  // marker bit 1 clear
    box.marker = 2;
    EXPECT_FALSE(FeItemIsLineGreyed(Key(1, FeItemContent::kBoxCarried)));
    EXPECT_FALSE(FeItemIsLineGreyed(Key(1, FeItemContent::kBoxStored)));

    // The shop: a line whose marker (property 88) is 0 is sold out; otherwise its price.
    FeSecondaryEntry& line = inventory.AddSecondary(1000, 4101, 1000, 0);
    line.firstValue = 50;
    // The marker is tested before it is set: a sold-out line is greyed whatever the player can
    // pay.
    EXPECT_TRUE(FeItemIsLineGreyed(Key(4101, FeItemContent::kShopPurchase)));
    // The marker doubles as the stock, so 3 both makes the line available and appears as its
    // amount text.
    line.marker = 3;
    player.currency = 49;
    EXPECT_TRUE(FeItemIsLineGreyed(Key(4101, FeItemContent::kShopPurchase)));
    player.currency = 50;
    EXPECT_FALSE(FeItemIsLineGreyed(Key(4101, FeItemContent::kShopPurchase)));
    EXPECT_EQ(Str(FeItemAmountText(Key(4101, FeItemContent::kShopPurchase))), u"3");
    line.marker = -1;  // the player's own line shows no amount
    EXPECT_EQ(Str(FeItemAmountText(Key(4101, FeItemContent::kShopPurchase))), u"");

    // The spell book: the state mark.
    inventory.AddStored(800, 2, 8000, 9);
    EXPECT_FALSE(FeItemIsLineGreyed(Key(2, FeItemContent::kSpellBook)));
    // This is the same mark that greys a line in the shop sale.
    inventory.Stored(2).flags = 0x02;
    EXPECT_TRUE(FeItemIsLineGreyed(Key(2, FeItemContent::kSpellBook)));
}

TEST_F(FeItemReferenceTest, AmountsFlagsAndEquipment) {
    FeStoredEntry& entry = inventory.AddStored(700, 12, 4000, 8);
    entry.valueWord = 37;
    inventory.held[4000] = 37;
    inventory.Figures(12).state = 37;
    const FeItemReference reference = FeItemReference::FromSlot(Key(12));
    EXPECT_EQ(reference.GetAmountHeld(), 37);
    EXPECT_EQ(reference.GetAmountLimit(), 99);
    // The limit rises from 99 to 999 for the one item id named here.
    inventory.accepts999 = 4000;
    EXPECT_EQ(reference.GetAmountLimit(), 999);
    EXPECT_EQ(reference.GetShownCount(), 1);
    // This property flag switches the shown count from a plain 1 to the real 37.
    inventory.propertyFlags[4000] = 0x04;
    EXPECT_EQ(reference.GetShownCount(), 37);
    EXPECT_EQ(reference.GetItemFlags(), 0x04);
    EXPECT_EQ(reference.GetEquipSound(), 100000035);
    EXPECT_EQ(Str(FeItemAmountText(Key(12))), u" 37");
    // The amount text depends on the content kind as well as on the entry: a repair line shows
    // none.
    EXPECT_EQ(Str(FeItemAmountText(Key(12, FeItemContent::kRepair))), u"");

    EXPECT_TRUE(reference.Discard(5, false));
    ASSERT_EQ(inventory.discards.size(), 1u);
    EXPECT_EQ(inventory.discards[0].first, 12);
    EXPECT_EQ(inventory.discards[0].second, 5);

    // Items are category 4: their equipment slots start at 18.
    EXPECT_TRUE(reference.Equip(19));
    EXPECT_EQ(FeItemEquipmentSlotKey(19).slot, 12);
    EXPECT_EQ(FeItemEquipmentSlotKey(20).slot, 0xFFFF);
    EXPECT_EQ(FeItemReference::FromEquipped(&context, 4, 1).GetDisplayItemId(), 4000);
    // Indices 0 to 9 cover equipment slots 18 to 27; index 10 would run into a slot outside this
    // category.
    EXPECT_FALSE(FeItemReference::FromEquipped(&context, 4, 10).IsValid());  // ten item slots
    FeItemUnequip(4, 1);
    ASSERT_EQ(inventory.emptied.size(), 1u);
    EXPECT_EQ(inventory.emptied[0], 19);
    // The slot is already empty, so a second call does nothing and the log keeps its single entry.
    FeItemUnequip(4, 1);
    EXPECT_EQ(inventory.emptied.size(), 1u);
}

TEST_F(FeItemReferenceTest, RequirementsCompareTheStatsWithTheFigureRecord) {
    inventory.AddStored(10, 6, 1000, 0);
    ItemFigureRecord& figures = inventory.Figures(6);
    figures.figureKindRow = 4;  // key 3: weapon-like
    // The requirement check reads these two numbers from the value block, while GetRequirements
    // reads the words set below. Different numbers in the two places keep the sources apart.
    figures.valueBlock[8] = 12;
    figures.valueBlock[10] = 14;
    figures.words[4] = 16;
    figures.words[7] = 19;
    const FeItemReference reference = FeItemReference::FromSlot(Key(6));
    zk_uint16 values[4];
    reference.GetRequirements(values);
    EXPECT_EQ(values[0], 16);
    EXPECT_EQ(values[3], 19);
    player.stats[6] = 12;
    // Stat 7 is one short of 14, so a single missed requirement fails the check even though stat 6
    // exactly meets its 12.
    player.stats[7] = 13;
    EXPECT_FALSE(reference.MeetsRequirements());
    player.stats[7] = 14;
    // Passes with stats of 12 and 14, although GetRequirements returned 16 and 19: those words
    // take no part in this check.
    EXPECT_TRUE(reference.MeetsRequirements());
}

}  // namespace FeItemReferenceTest
