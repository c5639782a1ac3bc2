// The inventory entries and the list base: adding and restoring with their saved records, the
// search modes, counting pieces, unlinking, and the shop's lines with their prices.
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/World/AppLog.h"

namespace ItemInventory2EachListTest {

using ItemTableTestSupport::Row;
using ItemTableTestSupport::WriteItemTable;
using T = Item2ParamContainer;

// The sword has a maximum count of 1 and so is not stackable; the arrow, with 99, is. The tests
// use the pair to tell the two cases apart.
constexpr zk_int32 kSword = 1000;
constexpr zk_int32 kArrow = 1100;

// A list whose count the test drops as the containers do.
class CountingList : public ItemInventory2EachList {
public:
    using ItemInventory2EachList::DropCount;
};

// Runs a bare list over four entries, four 16-byte records and two equipment slots that the test
// owns. Tests change the slots and entries directly, without a container between them and the
// list.
class EachListTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppLog::SetEnabled(false);
        ASSERT_TRUE(tables.Install(
            T::kItemParam,
            WriteItemTable({Row(T::kItemParam, 0),
                            Row(T::kItemParam, kSword).Set(ItemParamRow::kSortKey, 77).Set(ItemParamRow::kMaxCount,
                                                                                           zk_uint16{1}),
                            Row(T::kItemParam, kArrow)
                                .Set(ItemParamRow::kMaxCount, zk_uint16{99})
                                .Set(ItemParamRow::kItemClass, zk_uint8{6})
                                .Set(ItemParamRow::kBasePrice, 333)})));
        // The filler makes an unwritten byte recognisable. Its bit 0 is clear, which is what the
        // warehouse bit checks on byte 5 rely on.
        std::memset(records, 0xEE, sizeof(records));
        list.Initialize(&cursor, {records, 4}, slots, 10, 2, 0);
        // The list finds an entry's record through this index, so it has to be set before anything
        // is added.
        for (zk_int16 i = 0; i < 4; ++i) entries[i].recordIndex = i;
    }
    void TearDown() override { AppLog::SetEnabled(true); }
    InventoryEntry* Add(zk_int32 i, zk_int32 itemId, zk_uint8 origin = 0) {
        ItemAddRequest request;
        request.itemId = itemId;
        request.origin = origin;
        return list.Add(&entries[i], request).entry;
    }
    // Returns the entry chosen by the mode, while seen tells whether there was a candidate at all.
    // The two can differ: a mode may turn down the candidates it has seen.
    InventoryEntry* FindWith(zk_uint8 mode, zk_int32 itemId, bool* seen = nullptr, zk_uint8 originFilter = 0) {
        ItemSearchRequest request;
        request.itemId = itemId;
        request.mode = mode;
        request.originFilter = originFilter;
        InventoryEntry* out = &entries[3];  // overwritten by every search with an out pointer
        const bool any = list.Find(&out, request);
        if (seen != nullptr) *seen = any;
        return out;
    }

    // The container is declared before the cursor and the installer because both are built with
    // its address, and it is destroyed after them.
    Item2ParamContainer container;
    ItemParamCursor cursor{&container};
    ItemTableTestSupport::ItemTableInstaller tables{&container};
    zk_uint8 records[4 * 16];
    // The list reads this same array, so writing a pointer here equips an entry as far as
    // searching and counting are concerned.
    InventoryEntry* slots[2] = {nullptr, nullptr};
    InventoryEntry entries[4];
    CountingList list;
};

TEST_F(EachListTest, AddFillsTheEntryAndItsRecordInAcquisitionOrder) {
    entries[0].flags = InventoryEntry::kEquipped | InventoryEntry::kWarehouse;
    ASSERT_EQ(Add(0, kSword, 2), &entries[0]);
    EXPECT_EQ(entries[0].flags, InventoryEntry::kEquipped);  // bit 1 kept, bit 2 cleared, not stackable
    EXPECT_EQ(entries[0].sortKey, 77);
    Add(1, kArrow);
    EXPECT_EQ(entries[1].flags, InventoryEntry::kStackable);
    EXPECT_EQ(entries[1].itemClass, 6);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(records), static_cast<zk_uint32>(kSword));
    // Byte 4 of the record holds the origin, and byte 5 holds the warehouse bit in bit 0. Bytes 6
    // and 7 keep the filler, so adding does not touch them.
    EXPECT_EQ(records[4], 2);
    EXPECT_EQ(records[5], 0xEE);  // bit 0 already clear: the other bits stay
    EXPECT_EQ(records[6], 0xEE);
    EXPECT_EQ(records[7], 0xEE);
    EXPECT_EQ(records[16 + 5], 0xEE);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetFirst(), &entries[0]);
    EXPECT_EQ(list.GetLast(), &entries[1]);
    EXPECT_EQ(entries[0].next, &entries[1]);
    EXPECT_EQ(entries[1].previous, &entries[0]);

    // A restored record keeps its warehouse bit; the record is not written.
    zk_uint8 saved[16] = {};
    ZKUT::StoreLittleEndian32(saved, kArrow);
    saved[4] = 1;
    saved[5] = 0x01;
    const ItemListResult restored = list.Restore(&entries[2], saved);
    EXPECT_TRUE(restored.warehouse);
    EXPECT_EQ(entries[2].flags, InventoryEntry::kStackable | InventoryEntry::kWarehouse);
    EXPECT_EQ(entries[2].origin, 1);
    // Entry 2's record starts at 2 × 16 = 32, and the filler there shows that restoring reads the
    // saved bytes without writing them back.
    EXPECT_EQ(records[32], 0xEE);
    EXPECT_EQ(list.GetLast(), &entries[2]);

    // Adopting writes the warehouse bit into byte 5.
    list.AdoptEntry(&entries[2]);
    // Only bit 0 changes: 0xEE becomes 0xEF.
    EXPECT_EQ(records[32 + 5], 0xEF);
    // An entry whose record lies outside the array writes nothing.
    entries[3].recordIndex = 9;
    EXPECT_EQ(list.RecordOf(&entries[3]), nullptr);
    // Coffer indexes are counted from the coffer's first record, so the second one lands on record
    // 1, at byte 16.
    entries[3].recordIndex = ItemInventory2EachList::kCofferFirstRecord + 1;
    EXPECT_EQ(list.RecordOf(&entries[3]), records + 16);
}

TEST_F(EachListTest, FindFollowsTheModeOverEquippedAndOtherCandidates) {
    Add(0, kArrow);
    Add(1, kArrow);
    Add(2, kSword, 1);
    // Entry 0 now counts as equipped through the slot pointer alone, as its equipped flag was
    // never set. Entry 1 stays the unequipped arrow.
    slots[1] = &entries[0];
    bool seen = false;
    // Mode 3 passes over the equipped entry and takes the other, while mode 1 prefers the equipped
    // one.
    EXPECT_EQ(FindWith(3, kArrow, &seen), &entries[1]);
    EXPECT_TRUE(seen);
    EXPECT_EQ(FindWith(1, kArrow), &entries[0]);
    EXPECT_EQ(FindWith(0, kArrow), &entries[0]);
    // Mode 4 returns no entry here although arrows were seen; an item the list does not hold gives
    // null with seen false. Callers need the return value to tell the two apart.
    EXPECT_EQ(FindWith(4, kArrow, &seen), nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(FindWith(0, 5, &seen), nullptr);
    EXPECT_FALSE(seen);

    // Mode 2 skips a full stack, equipped or not.
    entries[0].SetQuantity(99);
    EXPECT_EQ(FindWith(2, kArrow), &entries[1]);
    entries[1].SetQuantity(99);
    EXPECT_EQ(FindWith(2, kArrow, &seen), nullptr);
    EXPECT_TRUE(seen);
    // Mode 1 over unequipped entries only: the first, as fallback.
    slots[1] = nullptr;
    EXPECT_EQ(FindWith(1, kArrow), &entries[0]);
    // The origin filter takes only entries of origin 1.
    EXPECT_EQ(FindWith(0, kArrow, &seen, 1), nullptr);
    EXPECT_FALSE(seen);
    EXPECT_EQ(FindWith(0, kSword, &seen, 1), &entries[2]);
    // Without an out pointer the first candidate answers.
    ItemSearchRequest request;
    request.itemId = kArrow;
    request.mode = 4;
    // Mode 4 gave a null entry above, yet the answer is true here, because with no out pointer the
    // mode is not applied.
    EXPECT_TRUE(list.Find(nullptr, request));
}

TEST_F(EachListTest, CountsPiecesInTheListAndInTheSlots) {
    Add(0, kSword);
    Add(1, kArrow);
    Add(2, kArrow);
    entries[1].SetQuantity(30);
    entries[2].SetQuantity(5);
    zk_int32 total = 0, count = 0;
    // The first number sums the pieces, 30 + 5 = 35, and the second counts the entries that hold
    // them.
    list.CountInList(total, count, kArrow);
    EXPECT_EQ(total, 35);
    EXPECT_EQ(count, 2);
    total = count = 0;
    list.CountInList(total, count, kSword);
    // A sword that was never given a quantity still counts as one piece.
    EXPECT_EQ(total, 1);
    slots[1] = &entries[2];
    total = count = 0;
    // Only the equipped stack of 5 is counted; the other slot is null and is skipped.
    list.CountInSlots(total, count, kArrow);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(count, 1);

    zk_int16 more = 80;
    // The stack has room for 99 - 30 = 69 of the 80 pieces. The remaining 11 come back through the
    // same argument, and the new quantity goes to byte 8 of the record.
    list.AddPieces(&entries[1], more);
    EXPECT_EQ(entries[1].GetQuantity(), 99);
    EXPECT_EQ(more, 11);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(records + 16 + 8), 99);
}

TEST_F(EachListTest, UnlinkingTheOnlyEntryEmptiesTheListAndTheCountDropsApart) {
    Add(0, kSword);
    // Each call mends one end of the list: UnlinkFirst moves the head and UnlinkLast the tail. A
    // lone entry is both, so it takes both calls to empty the list.
    list.UnlinkFirst(&entries[0]);
    list.UnlinkLast(&entries[0]);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    // Unlinking leaves the count: the container drops it for an entry that held an item.
    EXPECT_EQ(list.GetCount(), 1);
    list.DropCount();
    EXPECT_EQ(list.GetCount(), 0);
    // Dropping at zero stays at zero instead of going negative.
    list.DropCount();
    EXPECT_EQ(list.GetCount(), 0);
    Add(1, kSword);
    Add(2, kSword);
    list.UnlinkLast(&entries[2]);
    EXPECT_EQ(list.GetLast(), &entries[1]);
    // Entry 2 is not the head, so the first pointer stays on entry 1. The count is still 2 because
    // nothing has dropped it.
    list.UnlinkFirst(&entries[2]);
    EXPECT_EQ(list.GetFirst(), &entries[1]);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(EachListTest, ShopLinesTakeTheirItemAndAFlooredPrice) {
    ASSERT_TRUE(tables.Install(T::kShopLineupParam,
                               WriteItemTable({Row(T::kShopLineupParam, 0),
                                               Row(T::kShopLineupParam, 50)
                                                   .Set(ShopLineupRow::kItemId, kArrow)
                                                   .Set(ShopLineupRow::kPriceRate, 0.5f)})));
    ShopLineList shop;
    shop.Initialize(&cursor);
    // The shop links these lines by pointer rather than copying them, as the next pointer checked
    // below shows.
    ShopLine lines[2];
    shop.AppendLine(&lines[0], 50, 3);
    EXPECT_EQ(lines[0].itemId, kArrow);
    // 333 × 0.5 = 166.5, floored to 166.
    EXPECT_EQ(lines[0].price, 166);
    EXPECT_EQ(lines[0].itemClass, 6);
    EXPECT_EQ(lines[0].value, 3);
    // Row 51 does not exist. The line is still appended, with item 0, so the count grows to 2.
    shop.AppendLine(&lines[1], 51, 0);
    EXPECT_EQ(lines[1].itemId, 0);
    EXPECT_EQ(shop.GetCount(), 2);
    EXPECT_EQ(lines[0].next, &lines[1]);
    // The price is floored and not truncated: -3.5 gives -4. A product too large for 32 bits stops
    // at the highest value, and NaN gives 0, so no out-of-range float is converted.
    EXPECT_EQ(ShopLineList::Price(7, -0.5f), -4);
    EXPECT_EQ(ShopLineList::Price(1 << 30, 1e9f), 0x7FFFFFFF);
    EXPECT_EQ(ShopLineList::Price(5, std::numeric_limits<zk_float32>::quiet_NaN()), 0);
}

}  // namespace ItemInventory2EachListTest
