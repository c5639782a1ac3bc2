// The detail records of the bag and the coffer: the common part, the flags of granted items and
// of the usage row, the count shown for a stack, a ring's, a weapon's and an armour's figures
// and the zeroed record of a missing row.
#include "Title/Source/Game/Item2/ItemDetailRecord.h"

#include "Title/Game/Item2/BagTestCatalogue.h"
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2CofferList.h"

namespace ItemDetailRecordTest {

using namespace BagTestCatalogue;

// Builds detail records from entries held in a bag or coffer list and checks them against the
// parameter rows behind the items. A test adds an item, may change the live entry through the
// returned pointer, and calls BuildItemDetail with the entry's recordIndex. The record follows the
// entry and the tables as they stand at that call, so changing either and building again gives new
// figures. An index without an entry gives a null pointer, while a held entry whose row is missing
// gives a record set to zero. Weapons and armour also need the figure calculators, which the
// derived fixture registers.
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
        // Both lists are reset on the same block and share the cursor, but they answer to
        // different index ranges: the bag refuses 3840 and the coffer refuses 0.
        bag = std::make_unique<ItemInventory2BagList>(ZKKR::GetFallbackHeap(), &cursor);
        ASSERT_TRUE(bag->Reset(block.data()));
        coffer = std::make_unique<ItemInventory2CofferList>(ZKKR::GetFallbackHeap(), &cursor);
        ASSERT_TRUE(coffer->Reset(block.data()));
    }
    // Returns the list's own entry, not a copy, so a test can set durability, upgrade or uses on
    // it and see the change in the next record.
    InventoryEntry* Add(zk_int32 itemId, zk_int16 count = 1, zk_uint8 origin = 0) {
        bag->AddItem(Request(itemId, count, origin));
        return bag->GetLastAdded();
    }
    // The ring row holds the weight at offset 0 and the highest durability at offset 4.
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
    // The detail byte 2 of usage 9 gives kDetailBit3; origin 0 adds nothing, so kDetailBit4 stays
    // clear.
    EXPECT_EQ(record->flags, ItemDetailRecord::kStackable | ItemDetailRecord::kDetailBit3);

    // Usage 8 keeps no count: a stack of 3 shows 1. Origin 1 sets both detail bits.
    const InventoryEntry* grass = Add(kGrass, 3, 1);
    ASSERT_NE(grass, nullptr);
    record = bag->BuildItemDetail(grass->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(record->origin, 1);
    // The row of usage 8 sets no detail flags, so both detail bits come from the origin here.
    EXPECT_EQ(record->flags, ItemDetailRecord::kStackable | ItemDetailRecord::kDetailBit3 | ItemDetailRecord::kDetailBit4);

    // A free entry or another container's index has no record.
    EXPECT_EQ(bag->BuildItemDetail(3000), nullptr);
    EXPECT_EQ(bag->BuildItemDetail(3840), nullptr);
}

TEST_F(ItemDetailTest, ARingShowsItsRowsFiguresWithItsDurabilityHeldAtTheMaximum) {
    InstallRing(0.5f, 100.0f);
    InventoryEntry* ring = Add(kRing);
    ASSERT_NE(ring, nullptr);
    // 150 lies above the 100 in the ring's row, so the record shows 100.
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
    // The entry is still held, so the answer is a zeroed record and not a null pointer. Its gauge
    // of 0 also differs from the 255 that the herbs' filled record carries.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, 0);
    EXPECT_EQ(record->gauge, 0);
    EXPECT_EQ(record->flags, 0);
}

TEST_F(ItemDetailTest, SpellsAndArrowsCopyTheirRowsAndAMissingRowZeroesTheRecord) {
    InventoryEntry* spell = Add(kSpellA);
    ASSERT_NE(spell, nullptr);
    // The uses shown are those left on the entry, so the 4 written here must come back in the
    // record.
    spell->UsesLeft() = 4;
    const ItemDetailRecord* record = bag->BuildItemDetail(spell->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->area.spell.uses, 4);
    EXPECT_EQ(record->area.spell.spellByte, 2);

    // Arrow figures: the 16-bit words from 70 as floats, then bytes 87, 88, a zero and 86.
    ASSERT_TRUE(chrTables->Install(
        ChrParamSlot::ArrowParam,
        ZKTest::WriteChrParamTable({ChrParamRow(kArrowParam, GetChrParamRequiredRowSize(ChrParamSlot::ArrowParam)).U16(70, 7).U16(84, 9).U8(86, 1).U8(87, 2).U8(88, 3)})));
    InventoryEntry* arrows = Add(kArrow, 30);
    ASSERT_NE(arrows, nullptr);
    // 0xFD is 11111101 in binary. The record shows 5, which is its low three bits (101); the five
    // set bits above them are dropped.
    arrows->TypeFlags() = 0xFD;
    record = bag->BuildItemDetail(arrows->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->area.arrow.figures[0], 7.0f);
    // Figure n is the word at 70 + 2 * n, so figure 7 reads offset 84, where the row holds 9.
    EXPECT_FLOAT_EQ(record->area.arrow.figures[7], 9.0f);
    EXPECT_EQ(record->area.arrow.bytes[0], 2);
    EXPECT_EQ(record->area.arrow.bytes[1], 3);
    EXPECT_EQ(record->area.arrow.bytes[2], 0);
    EXPECT_EQ(record->area.arrow.bytes[3], 1);
    EXPECT_EQ(record->area.arrow.typeFlags, 5);
    // Rows that end before the byte at 88 refuse the table: the record is zeroed.
    for (const ZKTest::Bytes& table :
         {ZKTest::WriteChrParamTable({}), ZKTest::WriteChrParamTable({ChrParamRow(kArrowParam, 88).U8(87, 2)})}) {
        // The result is not asserted, because a table may be refused here. A row of 88 bytes
        // covers offsets 0 to 87, one short of the last byte an arrow needs.
        chrTables->Install(ChrParamSlot::ArrowParam, table);
        record = bag->BuildItemDetail(arrows->recordIndex);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->itemId, 0);
    }
}

TEST_F(ItemDetailTest, TheCofferShowsKindOneItemsAndZeroesAnyOther) {
    coffer->AddItem(Request(kTalisman));
    const InventoryEntry* talisman = coffer->GetLastAdded();
    ASSERT_NE(talisman, nullptr);
    const ItemDetailRecord* record = coffer->BuildItemDetail(talisman->recordIndex);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, kTalisman);
    EXPECT_EQ(record->count, 1);
    // The usability shown is the third kind byte of the entry itself.
    EXPECT_EQ(record->usability, talisman->kind[2]);
    // Index 0 belongs to the bag's range, and 3841 names no entry the coffer holds.
    EXPECT_EQ(coffer->BuildItemDetail(0), nullptr);
    EXPECT_EQ(coffer->BuildItemDetail(3841), nullptr);
}

constexpr zk_int32 kBreakable = 403;  // kind 3, WeaponParam 3250000
// These ids tie the tables together: a weapon row names its reinforcement row at offset 8 and its
// type row at offset 16, and the armour row names its reinforcement row at offset 24.
constexpr zk_int32 kWeaponType = 77;
constexpr zk_int32 kWeaponReinforce = 55;
constexpr zk_int32 kArmorReinforce = 66;

// Adds weapon, armour and reinforcement rows and calculators that note their inputs and return
// simple numbers. A test can thus tell which parts of a record were calculated and which were
// copied from a row.
class ItemFiguresTest : public ItemDetailTest {
protected:
    void SetUp() override {
        ItemDetailTest::SetUp();
        SetItemFigureCalculators(&calculators);
        const zk_uint32 weaponSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);
        // Many fields hold their own offset (170 at 170, 4848 at 48), so a value in the record
        // shows which field it was copied from. The weight is a parameter because it tells the
        // three weapon rows apart.
        const auto weapon = [weaponSize](zk_int32 id, zk_float32 weight) {
            return ChrParamRow(id, weaponSize)
                .I32(8, kWeaponReinforce)
                .I32(16, kWeaponType)
                .U16(24, 1).U16(26, 2).U16(28, 3).U16(30, 4)
                .F32(32, weight)
                .F32(40, 80.0f)
                .I32(48, 4848)
                .U8(168, 6).U8(169, 7)
                .U16(170, 170).U16(172, 172).U16(174, 174);
        };
        // Row 3251000 is the broken form of 3250000, its id 1000 higher; the weights 3 and 4 show
        // which of the two was used.
        ASSERT_TRUE(chrTables->Install(ChrParamSlot::WeaponParam,
                                       ZKTest::WriteChrParamTable({weapon(kDefaultWeapon, 2.0f), weapon(3250000, 3.0f),
                                                                   weapon(3251000, 4.0f)})));
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::WeaponTypeParam,
            ZKTest::WriteChrParamTable({ChrParamRow(kWeaponType, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam))
                                            .U8(54, 9)
                                            .U16(162, 162)})));
        InstallReinforcement(true);
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::ArmorParam,
            ZKTest::WriteChrParamTable({ChrParamRow(kDefaultArmor, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam))
                                            .U8(5, 1)
                                            .I32(24, kArmorReinforce)
                                            .F32(28, 2.8f)
                                            .U16(44, 44).U16(46, 46).U16(48, 48).U16(50, 50)
                                            .F32(52, 5.2f)
                                            .F32(56, 10.0f)
                                            .F32(64, 6.4f)
                                            .I32(72, 7272)})));
        // This table takes the place of the catalogue's items, so tests on this fixture can add
        // the sword, the breakable weapon and the helm.
        ASSERT_TRUE(itemTables.Install(
            T::kItemParam,
            WriteItemTable({Row(T::kItemParam, 0), Item(kSword, 0, 10, 1).Set(ItemParamRow::kWeaponParamId, kDefaultWeapon),
                            Item(kBreakable, 0, 10, 1).Set(ItemParamRow::kWeaponParamId, 3250000),
                            Item(kHelm, 2, 20, 1).Set(ItemParamRow::kArmorParamId, kDefaultArmor)})));
    }
    void TearDown() override {
        // The calculators are a member of this fixture, so the registered pointer is cleared
        // before the object goes and cannot reach a later test.
        SetItemFigureCalculators(nullptr);
        ItemDetailTest::TearDown();
    }
    void InstallReinforcement(bool armour) {
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::WeaponReinforceParam,
            ZKTest::WriteChrParamTable(
                {ChrParamRow(kWeaponReinforce, GetChrParamRequiredRowSize(ChrParamSlot::WeaponReinforceParam))})));
        // The armour row names reinforcement 66. Passing false installs row 1 instead, so the
        // table is valid but the helm's lookup finds nothing.
        const zk_uint32 id = armour ? kArmorReinforce : 1;
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::ArmorReinforceParam,
            ZKTest::WriteChrParamTable({ChrParamRow(id, GetChrParamRequiredRowSize(ChrParamSlot::ArmorReinforceParam))})));
    }
    RecordingCalculators calculators;
};

TEST_F(ItemFiguresTest, AWeaponShowsTheCalculatorsFiguresItsRowsFieldsAndTheAttributeValuesItsRatiosAllow) {
    InventoryEntry* sword = Add(kSword);
    ASSERT_NE(sword, nullptr);
    sword->UpgradeByte() = 3;
    sword->AttributeByte() = 2;
    // Ratio 0 and 2 count (the words 0, 1 and 3), ratio 1 below a hundredth, ratio 3 negative.
    calculators.ratios[0] = 100.0f;
    calculators.ratios[1] = 0.5f;
    calculators.ratios[2] = 40.0f;
    calculators.ratios[3] = -80.0f;
    calculators.ratios[4] = 2.0f;
    const ItemDetailRecord* record = bag->BuildItemDetail(sword->recordIndex);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(calculators.weaponInputs.size(), 1u);
    const WeaponFigureInput& in = calculators.weaponInputs[0];
    EXPECT_EQ(in.weaponId, kDefaultWeapon);
    // The attribute byte 2 goes into the high byte and the upgrade byte 3 into the low one, which
    // gives 0x0203.
    EXPECT_EQ(in.upgradeAndAttribute, 0x0203);
    EXPECT_FLOAT_EQ(in.durability, 5.0f);
    EXPECT_FLOAT_EQ(in.statFactor, 0.0f);
    EXPECT_EQ(in.attributeRow, calculators.attributeRow);
    const ItemDetailWeaponArea& area = record->area.weapon;
    EXPECT_FLOAT_EQ(area.first[0], 1.0f);
    EXPECT_FLOAT_EQ(area.first[7], 8.0f);
    EXPECT_FLOAT_EQ(area.second[9], 14.0f);
    // The recording calculators return the packed word as this figure, so 0x0203 appears as 515.
    EXPECT_FLOAT_EQ(area.third, static_cast<zk_float32>(0x0203));
    EXPECT_EQ(area.weaponBytes[0], 6);
    EXPECT_EQ(area.weaponBytes[1], 7);
    EXPECT_EQ(area.typeByte, 9);
    EXPECT_EQ(area.zero, 0);
    const std::vector<zk_float32> attributes(area.attributes, area.attributes + 6);
    // The attribute words are 10 plus their index. Ratio 0 at 100 lets the first two through and
    // ratio 2 at 40 lets 13 through, while ratio 1 at 0.5 and ratio 3 at -80 leave zeroes at
    // places 2 and 4. With ratio 4 at 2, the last place shows 15.
    EXPECT_EQ(attributes, (std::vector<zk_float32>{10.0f, 11.0f, 0.0f, 13.0f, 0.0f, 15.0f}));
    const std::vector<zk_uint16> words(area.words, area.words + 8);
    // The order is not that of the rows: 172, 170 and 174 come from the weapon row with the type
    // row's 162 between them, then the four words from offset 24 follow.
    EXPECT_EQ(words, (std::vector<zk_uint16>{172, 170, 162, 174, 1, 2, 3, 4}));
    EXPECT_EQ(record->parameterWord, 4848);
    EXPECT_FLOAT_EQ(record->maxDurability, 80.0f);
    EXPECT_FLOAT_EQ(record->weight, 2.0f);
    // The entry's durability of 5 lies below the row's 80, so it is shown unchanged.
    EXPECT_FLOAT_EQ(record->durability, 5.0f);
    EXPECT_EQ(record->upgradeByte, 3);
    EXPECT_EQ(record->attributeByte, 2);

    // Attribute 8 shows its word 8 in the third value whatever the ratio.
    sword->AttributeByte() = 8;
    record = bag->BuildItemDetail(sword->recordIndex);
    // Ratio 1 is still 0.5, which left this place at zero for attribute 2; attribute 8 shows 10 +
    // 8 = 18 all the same.
    EXPECT_FLOAT_EQ(record->area.weapon.attributes[2], 18.0f);
    // An attribute without a row zeroes the record.
    sword->AttributeByte() = 9;
    record = bag->BuildItemDetail(sword->recordIndex);
    EXPECT_EQ(record->itemId, 0);
}

TEST_F(ItemFiguresTest, TheBreakableWeaponShowsItsBrokenFormOnceItsDurabilityIsGone) {
    InventoryEntry* weapon = Add(kBreakable);
    ASSERT_NE(weapon, nullptr);
    EXPECT_FLOAT_EQ(bag->BuildItemDetail(weapon->recordIndex)->weight, 3.0f);
    // At a durability of 0 the figures are taken from row 3251000, although the item held is the
    // same.
    weapon->SetDurability(0.0f);
    const ItemDetailRecord* record = bag->BuildItemDetail(weapon->recordIndex);
    EXPECT_FLOAT_EQ(record->weight, 4.0f);
    EXPECT_EQ(record->ownParameterId, 3251000);
    // Two records have been built by now, so the last input is the one for the broken form.
    EXPECT_EQ(calculators.weaponInputs.back().weaponId, 3251000);
}

TEST_F(ItemFiguresTest, AnArmourShowsItsFiguresAndAMissingReinforcementRowZeroesIt) {
    InventoryEntry* helm = Add(kHelm);
    ASSERT_NE(helm, nullptr);
    helm->UpgradeByte() = 4;
    helm->AttributeByte() = 3;
    const ItemDetailRecord* record = bag->BuildItemDetail(helm->recordIndex);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(calculators.armorInputs.size(), 1u);
    EXPECT_EQ(calculators.armorInputs[0].upgradeLevel, 4);
    EXPECT_FLOAT_EQ(record->area.armor.figures[0], 4.0f);
    // The recorded figures start at the upgrade level and rise by one, so figure 12 is 4 + 12 =
    // 16.
    EXPECT_FLOAT_EQ(record->area.armor.figures[12], 16.0f);
    // The two values come from offsets 64 and 28 of the armour row, in that order.
    EXPECT_FLOAT_EQ(record->area.armor.values[0], 6.4f);
    EXPECT_FLOAT_EQ(record->area.armor.values[1], 2.8f);
    const std::vector<zk_uint16> words(record->area.armor.words, record->area.armor.words + 4);
    EXPECT_EQ(words, (std::vector<zk_uint16>{44, 46, 48, 50}));
    EXPECT_EQ(record->parameterWord, 7272);
    EXPECT_FLOAT_EQ(record->weight, 5.2f);
    // A durability above the maximum is shown as the maximum.
    EXPECT_FLOAT_EQ(record->maxDurability, 10.0f);
    EXPECT_FLOAT_EQ(record->durability, 5.0f);
    helm->SetDurability(30.0f);
    EXPECT_FLOAT_EQ(bag->BuildItemDetail(helm->recordIndex)->durability, 10.0f);

    // The armour row itself is still there, so the missing reinforcement row alone empties the
    // record.
    InstallReinforcement(false);
    record = bag->BuildItemDetail(helm->recordIndex);
    EXPECT_EQ(record->itemId, 0);
    // Without the calculators (as in the game until they come) the record is empty too.
    InstallReinforcement(true);
    // The reinforcement row is back, so the empty records below are due to the absent calculators
    // alone.
    SetItemFigureCalculators(nullptr);
    EXPECT_EQ(bag->BuildItemDetail(helm->recordIndex)->itemId, 0);
    EXPECT_EQ(bag->BuildItemDetail(Add(kSword)->recordIndex)->itemId, 0);
}

}  // namespace ItemDetailRecordTest
