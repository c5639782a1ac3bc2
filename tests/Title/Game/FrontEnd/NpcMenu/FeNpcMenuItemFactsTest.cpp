// What the NPC and bonfire pages read of a listed item: shop lines and carried entries, service
// items with their costs, box entries, spells; and the spell book over the menus' inventory
// (slots 30 + n held in the inventory's slots 28 + n).
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/NpcMenu/support/NpcMenuWorldFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGameSpellBookSource.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookItemSelectPage.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlan.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemBoxMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"

namespace FeNpcMenuItemFactsTest {

// The list code AddSpell files its entries under; most other entries in these tests are stored
// under 10.
constexpr zk_int32 kSpellCode = 800;

class FeNpcMenuItemFactsTest : public FeItemTest::ItemFixture {
protected:
    // A spell entry with its uses (property 63), slot need (64) and requirements (66, 67).
    void AddSpell(zk_uint16 slot, zk_int32 itemId, zk_uint8 uses, zk_uint8 need, zk_uint16 req6 = 0,
                  zk_uint16 req7 = 0) {
        // The 9 is the entry's type, in the place where a weapon has 0. The slot given here comes
        // back as the spell's index in the facts, so spells that share a test need different
        // slots.
        inventory.AddStored(kSpellCode, slot, itemId, 9);
        ItemFigureRecord& figures = inventory.Figures(slot);
        // The figures are laid out as bytes: uses at offset 0, slot need at 1, and the two 16-bit
        // requirements at 8 and 10. The requirements go in with memcpy because they span two bytes
        // each, in the host's byte order. AddSpell(20, 1300, 3, 1, 14, 9) therefore puts 14 at
        // offset 8 and 9 at offset 10.
        figures.valueBlock[0] = uses;
        figures.valueBlock[1] = need;
        std::memcpy(figures.valueBlock + 8, &req6, 2);
        std::memcpy(figures.valueBlock + 10, &req7, 2);
    }
    // Spell slot n holds the entry (the inventory's slot 28 + n).
    void Attune(zk_int32 n, zk_uint16 slot) { inventory.equipped[28 + n] = slot; }
};

// Runs one shop line through three kinds of offer: paid in currency with a limited stock,
// exchanged for an item, and paid in currency without a stock count. The stored values go into the
// line, and the facts are then made from nothing but the key.
TEST_F(FeNpcMenuItemFactsTest, ShopLineReadsPriceExchangeItemAndStock) {
    struct Case {
        zk_int32 price;
        zk_int32 exchange;
        zk_int8 marker;
        zk_int32 stock;
        bool stockMark;
    };
    // A marker of 0 or more is the stock itself, so 5 gives 5 and no mark. A marker of -1 is no
    // amount: the stock reads 0 and the mark is set instead, which keeps such a line distinct from
    // one that is sold out.
    const Case cases[] = {{300, 0, 5, 5, false}, {0, 40200000, 1, 1, false}, {120, 0, -1, 0, true}};
    for (const Case& test : cases) {
        // A new inventory for each case, so that no line or held count carries over from the case
        // before. The line is added here and not to the fixture's inventory, and the facts have to
        // find it by slot 4100.
        FeItemTest::FakeInventory own;
        FeSecondaryEntry& line = own.AddSecondary(10, 4100, 1000, 0);
        line.firstValue = test.price;
        line.secondValue = test.exchange;
        line.marker = test.marker;
        own.held[1000] = 96;
        own.holdLimit = 99;
        const FeShopEntryFacts facts = FeMakeShopEntryFacts(Key(4100, FeItemContent::kShopPurchase));
        EXPECT_EQ(facts.itemId, 1000);
        EXPECT_FALSE(facts.unavailable);
        EXPECT_EQ(facts.key.slot, 4100);
        // The key passed in names a slot and a content but no item. The facts return it with the
        // line's item filled in, so later steps can check that the slot still holds what was
        // shown.
        EXPECT_EQ(facts.key.item, 1000);
        EXPECT_EQ(facts.unitPrice, test.price);
        EXPECT_EQ(facts.priceStat, test.price);
        EXPECT_EQ(facts.exchangeItemId, test.exchange);
        EXPECT_EQ(facts.stockStat, test.stock);
        EXPECT_EQ(facts.stockMark, test.stockMark);
        // 99 may be held and 96 are.
        EXPECT_EQ(facts.room, 3);
        EXPECT_EQ(facts.limitValue, 99);
        // The price column prices the same line the same way.
        EXPECT_EQ(FeItemGetPrice(Key(4100, FeItemContent::kShopPurchase)).value, test.price);
    }
}

// Covers the two ends of the shop facts: more held than the limit allows, and keys that lead to no
// entry. The makers must answer such keys with their own empty value and not fail.
TEST_F(FeNpcMenuItemFactsTest, FullInventoryLeavesNoRoomAndEmptyKeysAreUnavailable) {
    inventory.AddSecondary(10, 4100, 1000, 0).firstValue = 10;
    // Held above the limit on purpose: 99 - 120 would be -21, and the room must stop at 0, since a
    // negative room would upset any amount chosen from it.
    inventory.held[1000] = 120;
    inventory.holdLimit = 99;
    EXPECT_EQ(FeMakeShopEntryFacts(Key(4100, FeItemContent::kShopPurchase)).room, 0);

    FeItemSlotKey greyed = Key(4100, FeItemContent::kShopPurchase);
    // The line at 4100 exists and has a price, so the flag alone makes these facts unavailable.
    greyed.flag = 1;
    EXPECT_TRUE(FeMakeShopEntryFacts(greyed).unavailable);
    // One key names a slot where nothing was added, the other is default-constructed. Both take
    // the same path in every maker, but the empty value differs by type: item 0 for a shop line,
    // index 0xFFFF for a service item, the unavailable mark for a trade entry and IsEmpty for a
    // spell.
    for (const FeItemSlotKey& key : {Key(4101, FeItemContent::kShopPurchase), FeItemSlotKey()}) {
        EXPECT_TRUE(FeMakeShopEntryFacts(key).unavailable);
        EXPECT_EQ(FeMakeShopEntryFacts(key).itemId, 0);
        EXPECT_EQ(FeMakeServiceItemFacts(key).index, 0xFFFF);
        EXPECT_TRUE(FeMakeTradeEntry(key, 10).unavailable);
        EXPECT_TRUE(FeMakeSpellFacts(key).IsEmpty());
    }
}

// A sale combines two sources: the price comes from the parameter row found by item id, the count
// from the carried slot. The price of 25 is for one piece and is not multiplied by the 4 held.
TEST_F(FeNpcMenuItemFactsTest, CarriedEntrySellsAtItsRowsSellValueWithTheSlotsAmount) {
    inventory.AddStored(10, 7, 1000, 8);
    inventory.SetAmount(7, 4);
    inventory.paramRows[1000].sellValue = 25;
    inventory.AddStored(10, 8, 2000, 8);
    const FeShopEntryFacts sold = FeMakeShopEntryFacts(Key(7, FeItemContent::kShopSale));
    EXPECT_EQ(sold.sellPrice, 25);
    EXPECT_EQ(sold.heldCount, 4);
    EXPECT_EQ(sold.key.slot, 7);
    // No parameter row: nothing to sell it for, and the page refuses it.
    const FeShopEntryFacts rowless = FeMakeShopEntryFacts(Key(8, FeItemContent::kShopSale));
    EXPECT_EQ(rowless.sellPrice, 0);
    EXPECT_TRUE(FeGroupNpcMenuShopSell::IsUnsellable(rowless));
}

// Follows one weapon through the service facts, which join the stored entry, its figure record,
// the base price table and the upgrade row. The repair here costs currency alone, while the next
// level asks for currency and a material.
TEST_F(FeNpcMenuItemFactsTest, ServiceItemCarriesRepairAndNextLevelCosts) {
    FeStoredEntry& entry = inventory.AddStored(10, 7, 1000, 0);
    entry.level = 3;
    ItemFigureRecord& figures = inventory.Figures(7);
    figures.parameterId = 1000;
    // The level is set in the figure record as well as in the stored entry, so both sources agree
    // on 3 whichever one a cost is looked up by.
    figures.SetLevelInfusion(3, 2);
    inventory.basePrices[{FeItemInventory::kWeaponRow, 1000}] = 200;
    FeItemUpgradeRow row;
    // The upgrade row is indexed by the level the weapon has now, not the one it will reach: at
    // level 3 the next step costs cost[3], that is 900, with 2 pieces of item 1200 from the same
    // index.
    row.cost[3] = 900;
    row.materialId[3] = 1200;
    row.materialAmount[3] = 2;
    inventory.upgradeRows[1000] = row;

    const FeServiceItemFacts facts = FeMakeServiceItemFacts(Key(7, FeItemContent::kReinforce));
    EXPECT_EQ(facts.index, 7);
    EXPECT_EQ(facts.itemId, 1000);
    EXPECT_FALSE(facts.unavailable);
    EXPECT_EQ(facts.level, 3);
    EXPECT_EQ(facts.repairCost.currency, 200);
    EXPECT_EQ(facts.repairCost.itemCount, 0);
    EXPECT_EQ(facts.nextLevelCost.currency, 900);
    EXPECT_EQ(facts.nextLevelCost.itemId, 1200);
    EXPECT_EQ(facts.nextLevelCost.itemCount, 2);
    // A weapon (type 0) counts for the reinforcement achievement; other types do not.
    EXPECT_EQ(facts.stat85, 0);
    // The last argument is the type, 2 here against 0 for the weapon above. Figures is not called
    // for slot 8, so this entry also serves the check for a missing figure record.
    inventory.AddStored(10, 8, 2000, 2);
    EXPECT_NE(FeMakeServiceItemFacts(Key(8, FeItemContent::kReinforce)).stat85, 0);
    // Without a figure record the item cannot be serviced.
    EXPECT_TRUE(FeMakeServiceItemFacts(Key(8, FeItemContent::kReinforce)).unavailable);
}

TEST_F(FeNpcMenuItemFactsTest, SpellCountersAreTheRequirementsLessTheBonus) {
    AddSpell(20, 1300, 3, 1, 14, 9);
    // The pair packs one bonus in each byte. The low byte 0x04 comes off the first requirement, 14
    // - 4 = 10, and the high byte 0x02 off the second, 9 - 2 = 7. Swapped bytes would give 12 and
    // 5.
    inventory.bonusPairs[1300] = 0x0204;
    const FeServiceItemFacts facts = FeMakeServiceItemFacts(Key(20, FeItemContent::kNpcSpells));
    EXPECT_EQ(facts.stat66, 10);
    EXPECT_EQ(facts.stat67, 7);
}

// Whether a trade entry stacks is read from the item's property flags and not from its amount or
// kind. The kind is the caller's second argument and comes back unchanged, 10 and 130 here.
TEST_F(FeNpcMenuItemFactsTest, TradeEntryStacksByTheCountedFlag) {
    inventory.AddStored(10, 7, 1000, 8);
    inventory.SetAmount(7, 6);
    inventory.AddStored(10, 8, 2000, 2);
    inventory.SetAmount(8, 1);
    // Bit 0x04 is what makes the entry stack. The other item has bit 0x02 set, so a test for any
    // nonzero flag would wrongly stack it too.
    inventory.propertyFlags[1000] = 0x04;
    inventory.propertyFlags[2000] = 0x02;
    const FeTradeEntry goods = FeMakeTradeEntry(Key(7, FeItemContent::kInventory), 10);
    EXPECT_TRUE(goods.stacks);
    EXPECT_EQ(goods.held, 6);
    EXPECT_EQ(goods.index, 7);
    EXPECT_EQ(goods.itemKind, 10);
    EXPECT_FALSE(goods.unavailable);
    const FeTradeEntry armour = FeMakeTradeEntry(Key(8, FeItemContent::kEquipPresent), 130);
    EXPECT_FALSE(armour.stacks);
    EXPECT_EQ(armour.key.slot, 8);
    EXPECT_EQ(armour.itemKind, 130);
}

TEST_F(FeNpcMenuItemFactsTest, SpellBookReadsTheSlotsAndFreeAttunement) {
    AddSpell(20, 1300, 3, 1);
    AddSpell(21, 1400, 0, 2);
    Attune(0, 20);
    // Slots 1 to 3 stay empty between the two spells, so a count that stopped at the first gap
    // would find one spell and not two.
    Attune(4, 21);
    inventory.freeAttunementSlots = 2;
    FeGameSpellBookSource book;
    // Counts spells, not the slots they use up: the needs are 1 and 2, which would add up to 3.
    EXPECT_EQ(book.GetAttunedSpellCount(), 2);
    EXPECT_EQ(book.GetFreeAttunementSlots(), 2);
    const FeSpellFacts first = book.GetSlotSpell(0);
    EXPECT_EQ(first.index, 20);
    EXPECT_EQ(first.itemId, 1300);
    EXPECT_EQ(first.uses, 3);
    EXPECT_EQ(first.slotNeed, 1);
    EXPECT_EQ(book.GetSlotSpell(4).slotNeed, 2);
    // Slot 1 is a real slot with nothing in it, while -1 and 14 lie outside the spell slots. All
    // three read as an empty spell, so a caller need not check the range first.
    for (zk_int32 n : {1, -1, 14}) EXPECT_TRUE(book.GetSlotSpell(n).IsEmpty());
    // A negative free count (more attuned than slots) reads as none free.
    inventory.freeAttunementSlots = -1;
    EXPECT_EQ(book.GetFreeAttunementSlots(), 0);
}

// The book takes a menu slot and writes the matching inventory slot. It compares the facts with
// the entry again before it writes, because the list they came from may be older than the
// inventory.
TEST_F(FeNpcMenuItemFactsTest, SpellBookEquipsIntoTheInventorysSlotAndChecksIt) {
    AddSpell(20, 1300, 3, 1);
    FeGameSpellBookSource book;
    const FeSpellFacts spell = FeMakeSpellFacts(Key(20));
    EXPECT_TRUE(book.Equip(FeSpellBookSource::kFirstEquipSlot + 3, spell));
    // Menu slot 30 + 3 is spell slot 3, which the inventory keeps at 28 + 3 = 31. Writing the menu
    // number straight through would land two spell slots further on.
    EXPECT_EQ(inventory.equipped[31], 20);
    EXPECT_EQ(book.GetSlotSpell(3).index, 20);
    // Outside the spell slots, an empty spell or facts that no longer match the entry: refused.
    FeSpellFacts stale = spell;
    // The index still points at slot 20, but the entry there is item 1300, so the item id is what
    // gives the stale facts away.
    stale.itemId = 1400;
    EXPECT_FALSE(book.Equip(FeSpellBookSource::kFirstEquipSlot + 14, spell));
    EXPECT_FALSE(book.Equip(FeSpellBookSource::kFirstEquipSlot - 1, spell));
    EXPECT_FALSE(book.Equip(FeSpellBookSource::kFirstEquipSlot, FeSpellFacts{}));
    EXPECT_FALSE(book.Equip(FeSpellBookSource::kFirstEquipSlot, stale));
    // Asks with count because indexing the map would itself add slot 28. The two refusals aimed at
    // the first spell slot must not have left even an empty record there.
    EXPECT_EQ(inventory.equipped.count(28), 0u);
}

// Slot 1 is empty and -1 and 14 are out of range. The book must refuse these itself, without
// passing the request on to the inventory, which is why the emptied list is checked before the
// valid call.
TEST_F(FeNpcMenuItemFactsTest, SpellBookEmptiesOnlyAHeldSlot) {
    AddSpell(20, 1300, 3, 1);
    Attune(2, 20);
    FeGameSpellBookSource book;
    EXPECT_FALSE(book.UnequipListEntry(1));
    EXPECT_FALSE(book.UnequipListEntry(-1));
    EXPECT_FALSE(book.UnequipListEntry(14));
    EXPECT_TRUE(inventory.emptied.empty());
    EXPECT_TRUE(book.UnequipListEntry(2));
    ASSERT_EQ(inventory.emptied.size(), 1u);
    // The inventory is told its own slot number, 28 + 2 = 30, and not the menu's 32.
    EXPECT_EQ(inventory.emptied[0], 30);
    EXPECT_TRUE(book.GetSlotSpell(2).IsEmpty());
}

TEST_F(FeNpcMenuItemFactsTest, SpellRequirementsCountThePlayersBonus) {
    AddSpell(20, 1300, 3, 1, 12, 10);
    // Both stats are 10 against needs of 12 and 10. The second is met exactly and passes; the
    // first is short by 2. The bonus 0x0002 has that 2 in its low byte and closes the gap.
    player.stats[6] = 10;
    player.stats[7] = 10;
    FeGameSpellBookSource book;
    const FeSpellFacts spell = FeMakeSpellFacts(Key(20));
    EXPECT_FALSE(book.MeetsRequirements(spell));
    inventory.bonusPairs[1300] = 0x0002;
    EXPECT_TRUE(book.MeetsRequirements(spell));
    EXPECT_FALSE(book.MeetsRequirements(FeSpellFacts{}));
}

// Replacing a spell gives back the slots it uses. With none free and a current need of 2, a spell
// needing 2 fits and one needing 3 does not.
TEST_F(FeNpcMenuItemFactsTest, PageReplacesTheCurrentSpellWithNoFreeSlotsLeft) {
    AddSpell(20, 1300, 3, 2);
    AddSpell(21, 1400, 1, 2);
    AddSpell(22, 1500, 1, 3);
    Attune(0, 20);
    inventory.freeAttunementSlots = 0;
    FeGameSpellBookSource book;
    FeTestBonfireSpellBookItemSelectMenu page(&book);
    page.OnOpen();
    ASSERT_EQ(page.GetSlots().GetUsableSlotCount(), 1);
    EXPECT_TRUE(page.IsNotSelectable(FeMakeSpellFacts(Key(22))));
    page.OnSpellDecided(FeMakeSpellFacts(Key(21)));
    EXPECT_EQ(book.GetSlotSpell(0).index, 21);
    EXPECT_FALSE(page.IsDialogActive());
}

// A list on the test's stack (the dialogs' lists are counted objects on the menu heap).
template <class List>
struct OnStack : List {
    using List::List;
    // Does nothing, because the object lives on the stack and its scope ends it; giving it back to
    // a heap would free memory the heap never handed out.
    void DeleteSelf() override {}
};

// The list turns each inventory index into a shop-sale key, and sets the flag when the entry has
// no price or the inventory will not let it go.
TEST_F(FeNpcMenuItemFactsTest, TheSellListMarksWhatCannotBeSold) {
    inventory.AddStored(10, 7, 1000, 8);
    inventory.paramRows[1000].sellValue = 25;
    inventory.AddStored(10, 8, 2000, 8);  // no parameter row: no price
    const zk_uint16 indexes[] = {7, 8};
    const OnStack<FeGroupNpcMenuShopSell::ShopSellItemList> list(indexes, 2);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetEntry(0).kind, FeItemContent::kShopSale);
    EXPECT_EQ(list.GetEntry(0).slot, 7);
    EXPECT_EQ(list.GetEntry(0).flag, 0);
    EXPECT_EQ(list.GetEntry(1).flag, 1);
    // Index 2 is one past the end and -1 is before the start; both give a key without a slot.
    EXPECT_EQ(list.GetEntry(2).slot, FeItemSlotKey::kNoSlot);
    EXPECT_EQ(list.GetEntry(-1).slot, FeItemSlotKey::kNoSlot);
    // The inventory refusing the sale marks a priced entry too; nothing is discarded by asking.
    inventory.canDiscard = false;
    // The same list object answered 0 for this entry before. The flag is worked out when the entry
    // is read, so a change in the inventory shows without building the list again.
    EXPECT_EQ(list.GetEntry(0).flag, 1);
    EXPECT_TRUE(inventory.discards.empty());
    // A null index array makes an empty list even though the count says 3.
    EXPECT_EQ(OnStack<FeGroupNpcMenuShopSell::ShopSellItemList>(nullptr, 3).GetCount(), 0);
}

// Deciding an entry only starts a modal job here. No frame is run, so the test tells that a
// sequence was started but not which one.
TEST_F(FeNpcMenuItemFactsTest, TheSellPageRunsTheSaleOrTheCautionAndIgnoresARefusedEntry) {
    // Declared before the pages, so that it is destroyed after them and whatever they took from
    // the heap can still be returned.
    FeJobTest::FeDynamicHeapFixture heaps;
    inventory.AddStored(10, 7, 1000, 8);
    inventory.paramRows[1000].sellValue = 25;
    inventory.AddStored(10, 8, 2000, 8);  // no price
    struct Case {
        zk_uint16 slot;
        zk_uint8 flag;
        bool canDiscard;
        bool runs;
    };
    // A priced entry sells; a price-less one (greyed) still cautions; a refused one is ignored,
    // as is the list's empty entry.
    const Case cases[] = {{7, 0, true, true}, {8, 1, true, true}, {7, 1, false, false},
                          {FeItemSlotKey::kNoSlot, 0, true, false}};
    for (const Case& c : cases) {
        FeGroupNpcMenuShopSell page;
        EXPECT_EQ(page.GetSetup().title.id, FeGroupNpcMenuShopSell::kTitle);
        // The second and third cases both carry flag 1 and yet end differently, so the page cannot
        // go by the flag alone: it has to ask whether the inventory lets the entry go.
        inventory.canDiscard = c.canDiscard;
        FeItemSlotKey key = Key(c.slot, FeItemContent::kShopSale);
        key.flag = c.flag;
        page.OnItemDecided(key, ItemCellParts());
        EXPECT_EQ(page.GetModalJob() != nullptr, c.runs) << c.slot << " " << int(c.flag);
        page.ClearModalJob();
    }
    EXPECT_TRUE(inventory.discards.empty());
}

// A full inventory does not silence the page: with 99 of 99 held it still starts a job, the
// caution. A greyed line starts none, although there is room for 89 more.
TEST_F(FeNpcMenuItemFactsTest, TheBuyPageRunsThePurchaseOrTheFullInventoryCaution) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeSecondaryEntry& line = inventory.AddSecondary(10, 4100, 1000, 0);
    line.firstValue = 300;
    line.marker = 5;
    inventory.holdLimit = 99;
    struct Case {
        zk_int32 held;
        zk_uint8 flag;
        bool runs;
    };
    // Room left: the purchase sequence; none: the caution; a greyed line: nothing.
    const Case cases[] = {{10, 0, true}, {99, 0, true}, {10, 1, false}};
    for (const Case& c : cases) {
        inventory.held[1000] = c.held;
        FeGroupNpcMenuShopBuy page(FeMakeShopRecord(0, 10), nullptr, ItemMenuSetup{});
        EXPECT_EQ(page.GetSetup().title.id, 29001);
        EXPECT_TRUE(page.GetSetup().repository);
        FeItemSlotKey key = Key(4100, FeItemContent::kShopPurchase);
        key.flag = c.flag;
        page.OnItemDecided(key, ItemCellParts());
        EXPECT_EQ(page.GetModalJob() != nullptr, c.runs) << c.held << " " << int(c.flag);
        page.ClearModalJob();
    }
}

// Drives the page itself, with its dialog, through the rules tested above. The single usable slot
// opens the list at once, refused choices leave it open, and an accepted one closes it.
TEST_F(FeNpcMenuItemFactsTest, TheSpellBookPageEntersItsOnlySlotAndAnAttunementClosesTheList) {
    FeJobTest::FeDynamicHeapFixture heaps;
    AddSpell(20, 1300, 3, 2);
    AddSpell(21, 1400, 1, 2);
    AddSpell(22, 1500, 1, 3);
    Attune(0, 20);
    inventory.freeAttunementSlots = 0;
    FeGameSpellBookSource book;
    FeSpellBookItemSelectPage page(&book);
    page.Open();
    ASSERT_EQ(page.GetRules().GetSlots().GetUsableSlotCount(), 1);
    ASSERT_TRUE(page.GetDialog().IsActiveNext()) << "a single usable slot enters the list";
    const ItemSelectDialog::ItemList& list = page.GetDialog().GetItemList();
    ASSERT_EQ(list.GetCount(), 3);
    zk_int32 tooBig = -1;
    // Finds the entry by its slot, so the test does not depend on the order of the list. If it is
    // missing, tooBig stays -1 and the assertion stops the test before the index is used.
    for (zk_int32 i = 0; i < 3; ++i)
        if (list.GetEntry(i).slot == 22) tooBig = i;
    ASSERT_GE(tooBig, 0);
    EXPECT_EQ(list.GetEntry(tooBig).flag, 1) << "needs 3 of 2";
    // The empty entry and a spell the slot cannot take change nothing.
    page.OnItemDecided(Key(FeItemSlotKey::kNoSlot, FeItemContent::kSpellBook), ItemCellParts());
    page.OnItemDecided(list.GetEntry(tooBig), ItemCellParts());
    EXPECT_EQ(book.GetSlotSpell(0).index, 20);
    EXPECT_TRUE(page.GetDialog().IsActiveNext());
    page.OnItemDecided(Key(21, FeItemContent::kSpellBook), ItemCellParts());
    EXPECT_EQ(book.GetSlotSpell(0).index, 21);
    EXPECT_FALSE(page.GetDialog().IsActiveNext()) << "the grid has the input again";
    EXPECT_FALSE(page.GetRules().IsDialogActive());
}

TEST_F(FeNpcMenuItemFactsTest, TheSpellListMarksSpellsTheCurrentSlotCannotTake) {
    AddSpell(20, 1300, 3, 2);
    AddSpell(21, 1400, 1, 3);
    AddSpell(22, 1500, 1, 1);
    Attune(0, 20);
    inventory.freeAttunementSlots = 0;
    FeGameSpellBookSource book;
    EquipSpellListCtrl grid(&book);
    grid.Refresh();
    // The room for the current slot is what is free plus what its own spell gives back: 0 + 2 = 2.
    // The flags below are measured against this number.
    ASSERT_EQ(grid.GetAvailableSlots(), 2);
    const zk_uint16 indexes[] = {20, 21, 22, 23};
    const OnStack<FeTestBonfireSpellBookItemSelectMenu::SpellBookItemList> list(&grid, indexes, 4);
    EXPECT_EQ(list.GetEntry(0).flag, 0) << "the slot's own spell";
    EXPECT_EQ(list.GetEntry(1).flag, 1) << "needs 3 of 2";
    EXPECT_EQ(list.GetEntry(2).flag, 0);
    EXPECT_EQ(list.GetEntry(3).flag, 1) << "no such entry";
    EXPECT_EQ(list.GetEntry(2).kind, FeItemContent::kSpellBook);
    EXPECT_EQ(list.GetEntry(4).slot, FeItemSlotKey::kNoSlot);
}

}  // namespace FeNpcMenuItemFactsTest

namespace FeNpcMenuItemFactsTest {

// Each service page has two forms of OnItemDecided: one takes facts and returns a plan, the other
// takes a key and runs the plan as a modal job. Keys that are greyed or have no slot must stop
// before a job exists.
TEST_F(FeNpcMenuItemFactsTest, TheServicePagesRunTheirPlanOnThemselvesAndIgnoreGreyedItems) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeCommonTest::ManagerWithCommon front;
    NpcMenuTest::World world;
    inventory.hasInventory = true;
    inventory.AddStored(10, 7, 1000, 0);
    inventory.Figures(7).parameterId = 1000;
    inventory.basePrices[{FeItemInventory::kWeaponRow, 1000}] = 200;
    FeGroupNpcMenuRepair repair;
    repair.SetFrontEndManager(&front.manager);
    // The plan's jobs are given the page as their window, so they run on the page itself.
    EXPECT_EQ(repair.GetJobMenuWindow(), &repair);
    FeItemSlotKey greyed = Key(7, FeItemContent::kReinforce);
    greyed.flag = 1;
    repair.OnItemDecided(greyed, ItemCellParts());
    EXPECT_EQ(repair.GetModalJob(), nullptr);
    repair.OnItemDecided(Key(FeItemSlotKey::kNoSlot), ItemCellParts());
    EXPECT_EQ(repair.GetModalJob(), nullptr);
    ASSERT_FALSE(repair.OnItemDecided(FeMakeServiceItemFacts(Key(7, FeItemContent::kReinforce))).IsEmpty());
    repair.OnItemDecided(Key(7, FeItemContent::kReinforce), ItemCellParts());
    EXPECT_NE(repair.GetModalJob(), nullptr);
    repair.ClearModalJob();
    // Neither consumable held: the decrement page runs the caution alone.
    AddSpell(9, 3000, 5, 1);
    FeGroupNpcMenuSpellDecrementState decrement;
    decrement.SetFrontEndManager(&front.manager);
    decrement.OnItemDecided(Key(9), ItemCellParts());
    EXPECT_NE(decrement.GetModalJob(), nullptr);
    decrement.ClearModalJob();
}

}  // namespace FeNpcMenuItemFactsTest
