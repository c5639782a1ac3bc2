// The detail records of the bag and the coffer: the common part, the flags of granted items and
// of the usage row, the count shown for a stack, a ring's figures and the zeroed record of a
// missing row.
#include "Title/Source/Game/Item2/ItemDetailRecord.h"

#include "Title/Game/Item2/BagTestCatalogue.h"
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2CofferList.h"

namespace ItemDetailRecordTest {

using namespace BagTestCatalogue;

class ItemDetailTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // Usage 9 (the herb's): the count of a stack is shown (byte 5 bit 2), detail bit 1 of byte 6.
        ASSERT_TRUE(itemTables.Install(
            T::kItemUsageParam,
            WriteItemTable({Row(T::kItemUsageParam, 0),
                            Row(T::kItemUsageParam, 8).Set(ItemUsageParamRow::kUseFlags, zk_uint8{8}),
                            Row(T::kItemUsageParam, 9)
                                .Set(ItemUsageParamRow::kUseFlags, zk_uint8{4})
                                .Set(ItemUsageParamRow::kDetailFlags, zk_uint8{2})})));
        bag = std::make_unique<ItemInventory2BagList>(ZKKR::GetFallbackHeap(), &cursor);
        ASSERT_TRUE(bag->Reset(block.data()));
        coffer = std::make_unique<ItemInventory2CofferList>(ZKKR::GetFallbackHeap(), &cursor);
        ASSERT_TRUE(coffer->Reset(block.data()));
    }
    InventoryEntry* Add(zk_int32 itemId, zk_int16 count = 1, zk_uint8 origin = 0) {
        bag->AddItem(Request(itemId, count, origin));
        return bag->GetLastAdded();
    }
    void InstallRing(zk_float32 weight, zk_float32 maximum) {
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::RingParam,
            ZKTest::WriteChrParamTable({ChrParamRow(kRingParam, GetChrParamRequiredRowSize(ChrParamSlot::RingParam))
                                            .F32(0, weight)
                                            .F32(4, maximum)})));
    }
    std::unique_ptr<ItemInventory2BagList> bag;
    std::unique_ptr<ItemInventory2CofferList> coffer;
};

TEST_F(ItemDetailTest, AStackShowsItsCountOnlyWhereTheUsageRowSaysSoAndFlagsFollowOriginAndUsage) {
    const InventoryEntry* herbs = Add(kHerb, 20);
    ASSERT_NE(herbs, nullptr);
    const ItemDetailRecord* record = bag->BuildItemDetail(herbs->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, kHerb);
    EXPECT_EQ(record->recordIndex, herbs->recordIndex);
    EXPECT_EQ(record->count, 20);
    EXPECT_EQ(record->gauge, 255);
    EXPECT_EQ(record->itemClass, 8);
    EXPECT_EQ(record->flags, ItemDetailRecord::kStackable | ItemDetailRecord::kDetailBit3);

    // Usage 8 keeps no count: a stack of 3 shows 1. Origin 1 sets both detail bits.
    const InventoryEntry* grass = Add(kGrass, 3, 1);
    ASSERT_NE(grass, nullptr);
    record = bag->BuildItemDetail(grass->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(record->origin, 1);
    EXPECT_EQ(record->flags, ItemDetailRecord::kStackable | ItemDetailRecord::kDetailBit3 | ItemDetailRecord::kDetailBit4);

    // A free entry or another container's index has no record.
    EXPECT_EQ(bag->BuildItemDetail(3000), nullptr);
    EXPECT_EQ(bag->BuildItemDetail(3840), nullptr);
}

TEST_F(ItemDetailTest, ARingShowsItsRowsFiguresWithItsDurabilityHeldAtTheMaximum) {
    InstallRing(0.5f, 100.0f);
    InventoryEntry* ring = Add(kRing);
    ASSERT_NE(ring, nullptr);
    ring->SetDurability(150.0f);
    const ItemDetailRecord* record = bag->BuildItemDetail(ring->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ownParameterId, kRingParam);
    EXPECT_FLOAT_EQ(record->weight, 0.5f);
    EXPECT_FLOAT_EQ(record->maxDurability, 100.0f);
    EXPECT_FLOAT_EQ(record->durability, 100.0f);

    // Without the ring's row the record is zeroed.
    ASSERT_TRUE(chrTables->Install(ChrParamSlot::RingParam, ZKTest::WriteChrParamTable({})));
    record = bag->BuildItemDetail(ring->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, 0);
    EXPECT_EQ(record->gauge, 0);
    EXPECT_EQ(record->flags, 0);
}

TEST_F(ItemDetailTest, SpellsAndArrowsCopyTheirRowsAndAMissingRowZeroesTheRecord) {
    InventoryEntry* spell = Add(kSpellA);
    ASSERT_NE(spell, nullptr);
    spell->UsesLeft() = 4;
    const ItemDetailRecord* record = bag->BuildItemDetail(spell->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->area.spell.uses, 4);
    EXPECT_EQ(record->area.spell.spellByte, 2);

    // Arrow figures: the 16-bit words from 70 as floats, then bytes 87, 88, a zero and 86.
    ASSERT_TRUE(chrTables->Install(
        ChrParamSlot::ArrowParam,
        ZKTest::WriteChrParamTable({ChrParamRow(kArrowParam, 92).U16(70, 7).U16(84, 9).U8(86, 1).U8(87, 2).U8(88, 3)})));
    InventoryEntry* arrows = Add(kArrow, 30);
    ASSERT_NE(arrows, nullptr);
    arrows->TypeFlags() = 0xFD;
    record = bag->BuildItemDetail(arrows->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->area.arrow.figures[0], 7.0f);
    EXPECT_FLOAT_EQ(record->area.arrow.figures[7], 9.0f);
    EXPECT_EQ(record->area.arrow.bytes[0], 2);
    EXPECT_EQ(record->area.arrow.bytes[1], 3);
    EXPECT_EQ(record->area.arrow.bytes[2], 0);
    EXPECT_EQ(record->area.arrow.bytes[3], 1);
    EXPECT_EQ(record->area.arrow.typeFlags, 5);
    ASSERT_TRUE(chrTables->Install(ChrParamSlot::ArrowParam, ZKTest::WriteChrParamTable({})));
    record = bag->BuildItemDetail(arrows->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, 0);
}

TEST_F(ItemDetailTest, TheCofferShowsKindOneItemsAndZeroesAnyOther) {
    coffer->AddItem(Request(kTalisman));
    const InventoryEntry* talisman = coffer->GetLastAdded();
    ASSERT_NE(talisman, nullptr);
    const ItemDetailRecord* record = coffer->BuildItemDetail(talisman->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, kTalisman);
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(record->usability, talisman->kind[2]);
    EXPECT_EQ(coffer->BuildItemDetail(0), nullptr);
    EXPECT_EQ(coffer->BuildItemDetail(3841), nullptr);
}

}  // namespace ItemDetailRecordTest
