// The shop: which lineup rows a range shows, routing by kind, stock after earlier purchases, the
// purchase table's order, limits and load checks, and the line handle check.
#include "Title/Source/Game/Item2/List/ItemInventory2ShopList.h"

#include <set>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Game/Item2/BagTestCatalogue.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

namespace ItemInventory2ShopListTest {

using namespace BagTestCatalogue;

// Answers the shop's questions about flags and held items from two sets. SetUp hands the shop a
// pointer to the fixture's object, so a test edits the sets and the next LoadShopLineup sees the
// change without another SetConditions.
struct Conditions : ShopLineupConditions {
    bool IsEventFlagSet(zk_int32 flagId) const override { return flags.count(flagId) != 0; }
    bool HoldsItem(zk_int32 itemId) const override { return held.count(itemId) != 0; }
    std::set<zk_int32> flags, held;
};

// One lineup row in the order the brace lists below use. A zero in one of the last three fields
// means no such condition: {300, kHelm, 3, 0, 7000} has just a hiding flag, and {400, kRing, 1, 0,
// 0, kHerb} just a hiding item.
struct Lineup {
    zk_uint32 id;
    zk_int32 itemId;
    // Signed, because -1 stands for unlimited stock while 0 means sold out.
    zk_int8 stock;
    zk_int32 appearanceFlag = 0;
    zk_int32 hidingFlag = 0;
    zk_int32 hidingItem = 0;
};

ChrParamRow LineupRow(const Lineup& l) {
    // The stock goes into the row as its byte, so -1 is stored as 255. The price rate is the same
    // for every row, which leaves the item to make the difference in price.
    return Row(T::kShopLineupParam, l.id)
        .Set(ShopLineupRow::kItemId, l.itemId)
        .Set(ShopLineupRow::kStock, static_cast<zk_uint8>(l.stock))
        .Set(ShopLineupRow::kAppearanceFlag, l.appearanceFlag)
        .Set(ShopLineupRow::kHidingFlag, l.hidingFlag)
        .Set(ShopLineupRow::kHidingItemId, l.hidingItem)
        .Set(ShopLineupRow::kPriceRate, 1.0f);
}

class ShopTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // The catalogue's bag and coffer rows, then the shop rows: weapons list 0, armour 1,
        // rings 2, arrows 3, items 4; spells (1800) are not sold.
        std::vector<ChrParamRow> menu;
        // Each tuple is a menu row's code followed by its bag, coffer and shop list, where 255
        // means the row names no such list. {710, 1, 0, 255} has bag list 1 and coffer list 0 but
        // no shop list; {1500, 255, 255, 2} has shop list 2 alone.
        for (const auto& [code, bag, coffer, shop] : std::vector<std::tuple<zk_uint32, zk_uint8, zk_uint8, zk_uint8>>{
                 {0, 0, 255, 255}, {400, 0, 255, 255}, {410, 1, 255, 255}, {420, 2, 255, 255},
                 {430, 3, 255, 255}, {500, 0, 255, 255}, {600, 0, 255, 255}, {700, 0, 255, 255},
                 {710, 1, 0, 255}, {720, 255, 255, 255}, {800, 0, 255, 255}, {900, 255, 0, 255},
                 {1000, 255, 255, 0}, {1400, 255, 255, 1}, {1500, 255, 255, 2}, {1600, 255, 255, 3},
                 {1700, 255, 255, 4}, {1800, 255, 255, 255}, {2000, 0, 255, 255}})
            menu.push_back(Row(T::kMenuCategoryIconParam, code)
                               .Set(MenuCategoryIconRow::kBagList, bag)
                               .Set(MenuCategoryIconRow::kCofferList, coffer)
                               .Set(MenuCategoryIconRow::kShopList, shop));
        ASSERT_TRUE(itemTables.Install(T::kMenuCategoryIconParam, WriteItemTable(menu)));
        // Two rows can't be shown whatever the flags say: 600 sells a spell, whose kind has no
        // shop list, and 700 names an item that the catalogue does not have. Rows 500 and 800 sell
        // the same arrow, so one list can hold two lines for one item.
        InstallLineups({{0, 0, 0},
                        {100, kSword, 5},
                        {200, kHerb, -1},
                        {300, kHelm, 3, 0, 7000},
                        {400, kRing, 1, 0, 0, kHerb},
                        {500, kArrow, 2, 7001},
                        {600, kSpellA, 1},
                        {700, 999999, 1},
                        {800, kArrow, 4}});
        shop = std::make_unique<ItemInventory2ShopList>(ZKKR::GetFallbackHeap(), &cursor);
        shop->SetConditions(&conditions);
    }
    // Returns void because it uses ASSERT_TRUE, which leaves just this helper on failure; the
    // calling test still goes on.
    void InstallLineups(const std::vector<Lineup>& lineups) {
        std::vector<ChrParamRow> rows;
        for (const Lineup& l : lineups) rows.push_back(LineupRow(l));
        ASSERT_TRUE(itemTables.Install(T::kShopLineupParam, WriteItemTable(rows)));
    }
    // The lineup ids shown, list by list.
    std::vector<zk_int32> Shown() const {
        // The ids come out grouped by list, not in id order. The herb of row 200 is in list 4, so
        // it follows 300 and 400 in the expected vectors.
        std::vector<zk_int32> ids;
        for (zk_int32 list = 0; list < ItemInventory2ShopList::kShopListCount; ++list)
            for (const ShopLine* line = shop->GetShopLineList(list).GetFirst(); line != nullptr; line = line->next)
                ids.push_back(line->shopLineupId);
        return ids;
    }
    // The lists hand out const lines, so the match is fetched again through GetLine by its record
    // index to get one that can be changed. Gives null when the row is not shown. Look a line up
    // again after a load, since a load fills the lists anew.
    ShopLine* LineOf(zk_int32 shopLineupId) {
        for (zk_int32 list = 0; list < ItemInventory2ShopList::kShopListCount; ++list)
            for (const ShopLine* line = shop->GetShopLineList(list).GetFirst(); line != nullptr; line = line->next)
                if (line->shopLineupId == shopLineupId) return shop->GetLine(line->recordIndex);
        return nullptr;
    }
    // Declared before the shop, so it is destroyed after it: the shop keeps a pointer to this
    // object.
    Conditions conditions;
    std::unique_ptr<ItemInventory2ShopList> shop;
};

TEST_F(ShopTest, RangesShowTheSameRowsInEitherOrderAndStopBelowAMissingUpperId) {
    // The upper bound comes first here; the same bounds in ascending order must then give the same
    // lines.
    ASSERT_TRUE(shop->LoadShopLineup(500, 100));
    const std::vector<zk_int32> reversed = Shown();
    ASSERT_TRUE(shop->LoadShopLineup(100, 500));
    EXPECT_EQ(Shown(), reversed);
    // 300 is shown (flag 7000 unset), 500 not (appearance flag 7001 unset), 600 has no shop list.
    EXPECT_EQ(Shown(), (std::vector<zk_int32>{100, 300, 400, 200}));

    // 450 is no row id: the range ends at 400.
    conditions.flags.insert(7001);
    // With flag 7001 now set, row 500 would be shown if the range reached it, so its absence comes
    // from the range's end and not from its appearance flag.
    ASSERT_TRUE(shop->LoadShopLineup(100, 450));
    EXPECT_EQ(Shown(), (std::vector<zk_int32>{100, 300, 400, 200}));
    ASSERT_TRUE(shop->LoadShopLineup(100, 500));
    EXPECT_EQ(Shown(), (std::vector<zk_int32>{100, 300, 400, 500, 200}));

    // No row between the bounds: nothing, not the row above them.
    ASSERT_TRUE(shop->LoadShopLineup(450, 460));
    EXPECT_TRUE(Shown().empty());
    // All 64 lines are free, so the five of the load before have been given back.
    EXPECT_EQ(shop->GetFreeCount(), 64);
    // Above every row: nothing either.
    ASSERT_TRUE(shop->LoadShopLineup(900, 1000));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ShopTest, HidingFlagsHeldItemsAndAppearanceFlagsChooseTheRows) {
    conditions.flags = {7000};
    conditions.held = {kHerb};
    ASSERT_TRUE(shop->LoadShopLineup(0, 800));
    // 300 hidden by its flag, 400 by the held herb, 500 waits for its flag; 600 and 700 never.
    EXPECT_EQ(Shown(), (std::vector<zk_int32>{100, 800, 200}));
    // Three lines are taken: 64 - 3 = 61. Hidden and refused rows use up none.
    EXPECT_EQ(shop->GetFreeCount(), 61);
    // The assignment replaces the whole set: 7000 is cleared as 7001 is set, so row 300 returns in
    // the same load that first shows row 500.
    conditions.flags = {7001};
    conditions.held.clear();
    ASSERT_TRUE(shop->LoadShopLineup(0, 800));
    EXPECT_EQ(Shown(), (std::vector<zk_int32>{100, 300, 400, 500, 800, 200}));
}

TEST_F(ShopTest, KindsRouteThroughTheirMenuRowsByte3) {
    conditions.flags = {7001};
    ASSERT_TRUE(shop->LoadShopLineup(0, 800));
    // Kind 6 (the ring) goes by row 1500 to list 2, kind 9 (arrows) by row 1600 to list 3.
    ASSERT_NE(shop->GetFirstShopLine(GetItemKindIndex(1500)), nullptr);
    EXPECT_EQ(shop->GetFirstShopLine(GetItemKindIndex(1500))->itemId, kRing);
    // Rows 500 and 800 both sell arrows and each has its own line, in id order, so 500 is the
    // first.
    EXPECT_EQ(shop->CountListEntries(GetItemKindIndex(1600)), 2);
    EXPECT_EQ(shop->GetFirstShopLine(GetItemKindIndex(1600))->shopLineupId, 500);
    EXPECT_EQ(shop->CountListEntries(GetItemKindIndex(1800)), 0);
    EXPECT_EQ(shop->CountListEntries(GetItemKindIndex(700)), 0);
    EXPECT_EQ(shop->GetFirstShopLine(GetItemKindIndex(900)), nullptr);
    // The refused spell's line went back: six lines taken.
    EXPECT_EQ(shop->GetFreeCount(), 58);
    // The shop's 64 lines have the record indexes 4096 to 4159 (4096 + 64 - 1); 4160 is the first
    // one past them.
    EXPECT_TRUE(shop->OwnsRecordIndex(4159));
    EXPECT_FALSE(shop->OwnsRecordIndex(4160));
}

TEST_F(ShopTest, StockIsWhatEarlierPurchasesLeft) {
    ASSERT_TRUE(shop->LoadShopLineup(100, 100));
    ASSERT_TRUE(shop->RecordPurchase(LineOf(100), 2));
    // The second load starts again from the row's stock of 5 and must take off the 2 pieces
    // recorded before it, which leaves 3.
    ASSERT_TRUE(shop->LoadShopLineup(100, 100));
    ShopLine* sword = LineOf(100);
    EXPECT_EQ(sword->GetStock(), 3);
    // Asking for 4 of the 3 left is refused as a whole: the purchase of 3 that follows still
    // succeeds.
    EXPECT_FALSE(shop->RecordPurchase(sword, 4));
    EXPECT_TRUE(shop->RecordPurchase(sword, 3));
    EXPECT_EQ(sword->GetStock(), 0);
    EXPECT_FALSE(shop->RecordPurchase(sword, 1));
    EXPECT_EQ(shop->GetPiecesBought(100), 5);
    // A second purchase of the same row adds to its pair instead of making a new one: 2 + 3 = 5
    // pieces in one pair.
    EXPECT_EQ(shop->GetPurchaseCount(), 1);

    // Unlimited rows add no pair however much is bought.
    ASSERT_TRUE(shop->LoadShopLineup(200, 200));
    // 300 pieces in total, well past the 127 that a pair can count, so an unlimited row must not
    // pass through the table at all.
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_TRUE(shop->RecordPurchase(LineOf(200), 100));
    EXPECT_EQ(shop->GetPurchaseCount(), 1);

    // The stock lowered below what was bought shows sold out, not unlimited.
    InstallLineups({{0, 0, 0}, {100, kSword, 4}});
    ASSERT_TRUE(shop->LoadShopLineup(100, 100));
    // 5 pieces were bought and the row now stocks 4. The plain difference would be -1, the very
    // value for unlimited stock, so it has to stop at 0.
    EXPECT_EQ(LineOf(100)->GetStock(), 0);
    EXPECT_FALSE(shop->RecordPurchase(LineOf(100), 1));
}

TEST_F(ShopTest, PurchasePairsStaySortedBySignedIdUpToTheirLimits) {
    ShopLine line;
    // Buys through a line made by hand that is in none of the shop's lists; the pairs are keyed by
    // its lineup id. The value is set again before each call so that no purchase depends on what
    // the last one left in the line.
    auto buy = [&](zk_int32 id, zk_int32 pieces) {
        line.shopLineupId = id;
        line.value = 100;
        return shop->RecordPurchase(&line, pieces);
    };
    // The smallest and largest 32-bit values are included because an unsigned comparison would put
    // 0x80000000 and -7 behind 0x7FFFFFFF.
    for (zk_int32 id : {50, -7, 3, 0x7FFFFFFF, static_cast<zk_int32>(0x80000000u)}) ASSERT_TRUE(buy(id, 1));
    const zk_uint8* table = shop->GetPurchaseTable();
    std::vector<zk_int32> order;
    // A pair takes 8 bytes, with the id in the first four.
    for (zk_int32 k = 0; k < shop->GetPurchaseCount(); ++k)
        order.push_back(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(table + 8 * k)));
    EXPECT_EQ(order, (std::vector<zk_int32>{static_cast<zk_int32>(0x80000000u), -7, 3, 50, 0x7FFFFFFF}));
    // The count follows the room for 500 pairs: 500 * 8 = 4000. A count of 5 fits its low byte;
    // the full table's 500 needs both bytes and is read as 16 bits further down.
    EXPECT_EQ(table[4000], 5);

    // 127 pieces per row at most.
    EXPECT_TRUE(buy(3, 100));
    // 1 + 100 + 26 = 127 reaches the limit exactly and is still accepted.
    EXPECT_TRUE(buy(3, 26));
    EXPECT_FALSE(buy(3, 1));
    EXPECT_EQ(shop->GetPiecesBought(3), 127);

    // 500 rows fill the table; a new one is refused, the held ones still take purchases.
    for (zk_int32 id = 1000; id < 1495; ++id) ASSERT_TRUE(buy(id, 1));
    EXPECT_EQ(shop->GetPurchaseCount(), 500);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(table + 4000), 500);
    EXPECT_FALSE(buy(99999, 1));
    // A full table refuses new ids only: row 50 has its pair, which goes from 1 to 51.
    EXPECT_TRUE(buy(50, 50));
    EXPECT_EQ(shop->GetPiecesBought(50), 51);

    EXPECT_TRUE(shop->ClearPurchases());
    EXPECT_EQ(shop->GetPurchaseCount(), 0);
    EXPECT_EQ(shop->GetPiecesBought(50), 0);
}

TEST_F(ShopTest, ASavedPurchaseTableIsCheckedBeforeItIsTaken) {
    ShopLine line;
    line.value = 10;
    for (zk_int32 id : {9, 4, 20}) {
        line.shopLineupId = id;
        ASSERT_TRUE(shop->RecordPurchase(&line, 2));
    }
    // 4000 bytes of pairs and 4 more that begin with the count. The bytes are copied out, so they
    // no longer depend on the shop's own table.
    const std::vector<zk_uint8> saved(shop->GetPurchaseTable(), shop->GetPurchaseTable() + 4004);
    ItemInventory2ShopList other(ZKKR::GetFallbackHeap(), &cursor);
    EXPECT_EQ(other.LoadPurchases(saved.data(), saved.size()), ShopPurchaseLoad::kLoaded);
    EXPECT_EQ(other.GetPiecesBought(9), 2);
    EXPECT_EQ(other.GetPurchaseCount(), 3);

    struct Case {
        const char* what;
        zk_int32 offset;
        zk_uint8 value;
    };
    // The saved pairs are sorted 4, 9, 20, and each case spoils one byte. 0x02 at 4001 turns the
    // count 3 into 0x0203 = 515. Offset 8 is the low byte of the second id: 30 would come before
    // 20, and 4 repeats the first id. Offset 12 starts the second pair's pieces, where 0x80 is
    // -128 as a signed byte.
    for (const Case& c : {Case{"count above 500", 4001, 0x02}, Case{"ids out of order", 8, 30},
                          Case{"repeated id", 8, 4}, Case{"negative pieces", 12, 0x80}}) {
        std::vector<zk_uint8> bad = saved;
        bad[c.offset] = c.value;
        EXPECT_EQ(other.LoadPurchases(bad.data(), bad.size()), ShopPurchaseLoad::kInvalid) << c.what;
        // The first case starts with three pairs loaded, so a refused table also empties what was
        // there.
        EXPECT_EQ(other.GetPurchaseCount(), 0) << c.what;
        // Id 4 is in the first pair, which the last three cases leave intact: a bad table is not
        // taken even up to its first bad pair.
        EXPECT_EQ(other.GetPiecesBought(4), 0) << c.what;
    }
    EXPECT_EQ(other.LoadPurchases(saved.data(), 4003), ShopPurchaseLoad::kWrongSize);
    EXPECT_EQ(other.LoadPurchases(nullptr, 4004), ShopPurchaseLoad::kWrongSize);
    EXPECT_EQ(other.GetPurchaseCount(), 0);
}

TEST_F(ShopTest, SixtyFourLinesAtMost) {
    std::vector<Lineup> many{{0, 0, 0}};
    // Unlimited herbs without conditions, so nothing but the number of lines can keep a row out.
    for (zk_uint32 id = 1; id <= 70; ++id) many.push_back({id, kHerb, -1});
    InstallLineups(many);
    // Running out of lines is no failure: the load returns true with ids 1 to 64 shown and the
    // last six left out.
    ASSERT_TRUE(shop->LoadShopLineup(1, 70));
    EXPECT_EQ(shop->CountListEntries(GetItemKindIndex(1700)), 64);
    EXPECT_EQ(shop->GetShopLineList(4).GetLast()->shopLineupId, 64);
    EXPECT_EQ(shop->GetFreeCount(), 0);
}

TEST_F(ShopTest, ALineHandleMustMatchItsPlace) {
    ASSERT_TRUE(shop->LoadShopLineup(100, 100));
    // An index outside the shop's range gives null; the panic further down is for a line in range
    // whose own index disagrees with its place.
    EXPECT_EQ(shop->GetLine(4095), nullptr);
    EXPECT_EQ(shop->GetLine(4160), nullptr);
    ShopLine* sword = LineOf(100);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->recordIndex, 4096);
    // The line in the first place now claims to be 4100, so asking for 4096 finds a mismatch.
    sword->recordIndex = 4100;
    // The panic mode is shared by the whole process, so it is saved here and put back before the
    // check on the message.
    const zk_int32 saved = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    std::string message;
    try {
        // If nothing is thrown the message stays empty and the search below fails, so a missing
        // panic fails the test too.
        shop->GetLine(4096);
    } catch (const corvale2::ZKPanicException& e) {
        message = e.what();
    }
    ZKKR::SetPanicMode(saved);
    EXPECT_NE(message.find("Handleが違う！"), std::string::npos) << message;
    // Puts the right index back, so that the shop is destroyed with its line as it was.
    sword->recordIndex = 4096;
}

TEST_F(ShopTest, ALineShowsItsItemAsItWouldBeBoughtWithTheLinesPriceAndStock) {
    // The ring's row supplies the figures expected below: 0.5 at offset 0 is the weight and 100 at
    // offset 4 the maximum durability.
    ASSERT_TRUE(chrTables->Install(
        ChrParamSlot::RingParam,
        ZKTest::WriteChrParamTable(
            {ChrParamRow(kRingParam, GetChrParamRequiredRowSize(ChrParamSlot::RingParam)).F32(0, 0.5f).F32(4, 100.0f)})));
    ASSERT_TRUE(shop->LoadShopLineup(100, 600));
    // Looks a line up by item id. It gives the first match, which is enough here because the ring
    // and the sword have one row each.
    const auto lineOf = [this](zk_int32 itemId) -> const ShopLine* {
        for (zk_int32 list = 0; list < ItemInventory2ShopList::kShopListCount; ++list)
            for (const ShopLine* line = shop->GetShopLineList(list).GetFirst(); line != nullptr; line = line->next)
                if (line->itemId == itemId) return line;
        return nullptr;
    };
    const ShopLine* ring = lineOf(kRing);
    ASSERT_NE(ring, nullptr);
    const ItemDetailRecord* record = shop->BuildItemDetail(ring->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, kRing);
    EXPECT_EQ(record->shopLineupId, 400);
    EXPECT_EQ(record->price, ring->price);
    EXPECT_EQ(record->stock, 1);
    // The item is not owned yet, so it shows full durability, equal to its maximum.
    EXPECT_FLOAT_EQ(record->durability, 100.0f);
    EXPECT_FLOAT_EQ(record->maxDurability, 100.0f);
    EXPECT_FLOAT_EQ(record->weight, 0.5f);
    EXPECT_EQ(record->flags & ItemDetailRecord::kEquipped, 0);

    // A weapon without the figure calculators shows an empty record.
    const ShopLine* sword = lineOf(kSword);
    ASSERT_NE(sword, nullptr);
    // The record is there but empty, with item id 0, unlike the null for an index that has no
    // line.
    EXPECT_EQ(shop->BuildItemDetail(sword->recordIndex)->itemId, 0);
    EXPECT_EQ(shop->BuildItemDetail(4095), nullptr);
    // The last place of the shop's range. Four lines are shown, so this one is unused, and an
    // unused place gives null just like 4095 outside the range.
    EXPECT_EQ(shop->BuildItemDetail(4159), nullptr);
}

TEST_F(ShopTest, AWeaponLineShowsItsMaximumDurabilityThroughTheCalculators) {
    RecordingCalculators calculators;
    SetItemFigureCalculators(&calculators);
    constexpr zk_int32 kType = 77, kReinforce = 55;
    // The weapon's row leads to the two rows installed next: 55 at offset 8 is the id of the
    // reinforcement row and 77 at offset 16 that of the type row. The 80 at offset 40 is the
    // durability the record must show.
    ASSERT_TRUE(chrTables->Install(
        ChrParamSlot::WeaponParam,
        ZKTest::WriteChrParamTable({ChrParamRow(kDefaultWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam))
                                        .I32(8, kReinforce)
                                        .I32(16, kType)
                                        .F32(40, 80.0f)})));
    ASSERT_TRUE(chrTables->Install(
        ChrParamSlot::WeaponTypeParam,
        ZKTest::WriteChrParamTable({ChrParamRow(kType, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam))})));
    ASSERT_TRUE(chrTables->Install(
        ChrParamSlot::WeaponReinforceParam,
        ZKTest::WriteChrParamTable({ChrParamRow(kReinforce, GetChrParamRequiredRowSize(ChrParamSlot::WeaponReinforceParam))})));
    ASSERT_TRUE(shop->LoadShopLineup(100, 100));
    const ShopLine* sword = shop->GetShopLineList(0).GetFirst();
    ASSERT_NE(sword, nullptr);
    const ItemDetailRecord* record = shop->BuildItemDetail(sword->recordIndex);
    SetItemFigureCalculators(nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, kSword);
    EXPECT_FLOAT_EQ(record->durability, 80.0f);
    // Building one record asks the calculators once, and they are given the full durability of 80.
    ASSERT_EQ(calculators.weaponInputs.size(), 1u);
    EXPECT_FLOAT_EQ(calculators.weaponInputs[0].durability, 80.0f);
    EXPECT_EQ(record->stock, 5);
}

}  // namespace ItemInventory2ShopListTest
