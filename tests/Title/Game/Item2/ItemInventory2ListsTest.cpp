// The four item lists: equipment durability clamps by property code and the gauge, upgrade and
// attribute bytes; normal quantities, usability, type flags and the flask; spell uses with the
// player's multiplier; and the warehouse's adoption by item kind.
#include "Title/Source/Game/Item2/List/ItemInventory2Lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/LocalPlayerSpellStandIn.h"
#include "Title/Source/Game/World/AppLog.h"

namespace ItemInventory2ListsTest {

using ItemTableTestSupport::Row;
using ItemTableTestSupport::WriteItemTable;
using ZKTest::ChrParamRow;
using T = Item2ParamContainer;

constexpr zk_int32 kSword = 1000;
constexpr zk_int32 kHelm = 2000;
constexpr zk_int32 kArrow = 3000;
constexpr zk_int32 kGrass = 4000;
constexpr zk_int32 kFlask = 5000;
constexpr zk_int32 kGesture = 6000;
constexpr zk_int32 kSpell = 7000;
constexpr zk_int32 kWeaponRow = 10;
constexpr zk_int32 kArmorRow = 20;
constexpr zk_int32 kSpellRow = 30;

// Stands in for the local player. Get supplies the column added to byte 240 of the spell row and
// the multiplier for the uses found there; returning false means there is no player to ask.
struct Player : LocalPlayerSpellAnswers {
    bool Get(zk_int8& column, zk_float32& multiplier) const override {
        column = statusByte;
        multiplier = factor;
        return present;
    }
    bool present = true;
    zk_int8 statusByte = 2;
    zk_float32 factor = 1.5f;
};

// Type and usage share one id. The usage table has rows 0 and 8 only, so arrows, the flask,
// gestures and the spell point to a usage row that is not there.
ChrParamRow Item(zk_int32 id, zk_uint8 itemClass, zk_int32 type, zk_uint16 maximum) {
    return Row(T::kItemParam, id)
        .Set(ItemParamRow::kItemClass, itemClass)
        .Set(ItemParamRow::kItemTypeId, type)
        .Set(ItemParamRow::kItemUsageId, type)
        .Set(ItemParamRow::kMaxCount, maximum);
}

class ItemListsTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The base creates the world first, since the installer for the character tables works on its
    // characters.
    void SetUp() override {
        HandleWorldTest::SetUp();
        AppLog::SetEnabled(false);
        chrTables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // The weapon's maximum durability is the float at offset 40, here 100. The armour's is at
        // offset 56 and is 3, so a helm at 1 gives an uneven gauge value.
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::WeaponParam,
            ZKTest::WriteChrParamTable({ChrParamRow(kWeaponRow, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam))
                                            .F32(40, 100.0f)})));
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::ArmorParam,
            ZKTest::WriteChrParamTable(
                {ChrParamRow(kArmorRow, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam)).F32(56, 3.0f)})));
        // The row is 250 bytes long, which the test with the status column past the end depends
        // on. Column 2 selects byte 242, holding 3.
        ASSERT_TRUE(chrTables->Install(ChrParamSlot::SpellParam,
                                       ZKTest::WriteChrParamTable({ChrParamRow(kSpellRow, 250).U8(240, 1).U8(242, 3)})));
        // Types (kind at 24): 0 none, 1130 arrows, 450 the flask, 3000 gestures (kind 1), 7 a kind-7
        // item, 8 a kind-8 consumable whose usage row sets bit 2 of byte 5.
        std::vector<ChrParamRow> types;
        for (const auto& [id, kind] : std::vector<std::pair<zk_int32, zk_uint8>>{
                 {0, 0}, {7, 7}, {8, 8}, {450, 8}, {1130, 2}, {3000, 1}})
            types.push_back(Row(T::kItemTypeParam, id).Set(ItemTypeParamRow::kKind, kind));
        ASSERT_TRUE(itemTables.Install(T::kItemTypeParam, WriteItemTable(types)));
        ASSERT_TRUE(itemTables.Install(
            T::kItemUsageParam, WriteItemTable({Row(T::kItemUsageParam, 0),
                                                Row(T::kItemUsageParam, 8).Set(ItemUsageParamRow::kUseFlags, zk_uint8{4})})));
        ASSERT_TRUE(itemTables.Install(
            T::kItemParam,
            WriteItemTable({Row(T::kItemParam, 0),
                            Item(kSword, 0, 0, 1).Set(ItemParamRow::kWeaponParamId, kWeaponRow),
                            Item(kHelm, 2, 0, 1).Set(ItemParamRow::kArmorParamId, kArmorRow),
                            Item(kArrow, 6, 1130, 99), Item(kGrass, 8, 8, 99), Item(kFlask, 8, 450, 1),
                            Item(kGesture, 10, 3000, 1),
                            Item(kSpell, 9, 7, 1).Set(ItemParamRow::kSpellParamId, kSpellRow)})));
        // Flask bounds: uses 0..5 (start 1), effect 0..3 (start 0); uses levels 1..4 hold 3, 4, 2, 2
        // charges; effect rows give 10, 20.
        ASSERT_TRUE(itemTables.Install(
            T::kCordialFlaskMaxReinforceParam,
            WriteItemTable({Row(T::kCordialFlaskMaxReinforceParam, 0)
                                .Set(CordialFlaskMaxReinforceRow::kMinLevel, zk_uint8{1})
                                .Set(CordialFlaskMaxReinforceRow::kMaxLevel, zk_uint8{5}),
                            Row(T::kCordialFlaskMaxReinforceParam, 1)
                                .Set(CordialFlaskMaxReinforceRow::kMaxLevel, zk_uint8{3})})));
        std::vector<ChrParamRow> levels;
        // The maxima rise and then fall with the level, so that a level change can both add
        // charges and cut them.
        const zk_uint8 charges[] = {0, 3, 4, 2, 2};
        for (zk_uint32 level = 0; level < 5; ++level)
            levels.push_back(Row(T::kCordialFlaskLvDataParam, level)
                                 .Set(CordialFlaskLvDataRow::kMaxCharges, charges[level])
                                 .Set(CordialFlaskLvDataRow::kEffect, static_cast<zk_int32>(10 * (level + 1))));
        ASSERT_TRUE(itemTables.Install(T::kCordialFlaskLvDataParam, WriteItemTable(levels)));
        std::memset(records, 0, sizeof(records));
        // Entry i owns the 16 bytes at 16 × i, the place Record(i) returns.
        for (zk_int16 i = 0; i < 8; ++i) entries[i].recordIndex = i;
        // The player is registered globally by address, so TearDown has to take it out again
        // before the fixture is gone.
        SetLocalPlayerSpellAnswers(&player);
    }
    // The character tables are released before the base tears the world down, because they were
    // installed into its characters.
    void TearDown() override {
        SetLocalPlayerSpellAnswers(nullptr);
        chrTables.reset();
        AppLog::SetEnabled(true);
        HandleWorldTest::TearDown();
    }
    // The lists reduce the request's count by what they take, so tests that check the remainder
    // keep the request in a named variable.
    ItemAddRequest Request(zk_int32 itemId, zk_int16 count = 1, zk_float32 durability = 0.0f) {
        ItemAddRequest request;
        request.itemId = itemId;
        request.count = count;
        request.durability = durability;
        return request;
    }
    zk_uint8* Record(zk_int32 i) { return records + 16 * i; }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> chrTables;
    Item2ParamContainer container;
    ItemParamCursor cursor{&container};
    ItemTableTestSupport::ItemTableInstaller itemTables{&container};
    Player player;
    zk_uint8 records[8 * 16];
    InventoryEntry entries[8];
};

TEST(ItemListFormulas, GaugePercentAndTheirEdges) {
    const struct {
        zk_float32 durability, maximum;
        zk_uint8 gauge;
    } gauges[] = {{1, 3, 85}, {99.5f, 100, 253}, {33, 100, 84}, {100, 100, 255}, {0, 100, 0}, {50, 100, 127}};
    // The gauge is the ratio times 255 with the fraction cut off: 1/3 gives 85, 99.5/100 gives
    // 253.7 and so 253, and 50/100 gives 127.5 and so 127.
    for (const auto& g : gauges) EXPECT_EQ(DurabilityGauge(g.durability, g.maximum), g.gauge) << g.durability;
    EXPECT_EQ(DurabilityGauge(5.0f, 0.0f), 255);  // an infinite ratio saturates instead of overflowing
    // The last argument chooses the rounding. 30 percent of 7 is 2.1, which becomes 3 with 1 and 2
    // with 0; 33 percent of 3 is 0.99 and becomes 1.
    EXPECT_EQ(PercentOf(7, 30, 1), 3);
    EXPECT_EQ(PercentOf(7, 30, 0), 2);
    EXPECT_EQ(PercentOf(3, 33, 1), 1);
    EXPECT_EQ(PercentOf(5, 50, 1), 3);
}

TEST_F(ItemListsTest, EquipmentClampsDurabilityByItsPropertyCode) {
    ItemInventory2EquipList weapons;
    weapons.Initialize(&cursor, {records, 8}, nullptr, 10, 0, 0);
    // NaN fails every ordinary comparison, so a plain clamp could let it through. The list turns
    // it into the weapon's maximum of 100.
    ItemAddRequest request = Request(kSword, 1, std::numeric_limits<zk_float32>::quiet_NaN());
    request.upgradeLevel = 0x17;
    request.customAttribute = 12;
    weapons.Add(&entries[0], request);
    EXPECT_EQ(entries[0].GetDurability(), 100.0f);
    EXPECT_EQ(entries[0].Gauge(), 255);
    // A new entry keeps the low four bits of the level, so 0x17 becomes 0x07. Attribute 12 is not
    // accepted and is stored as 0.
    EXPECT_EQ(entries[0].UpgradeByte(), 0x07);
    EXPECT_EQ(entries[0].AttributeByte(), 0);
    // The one requested sword was taken, so no count is left over.
    EXPECT_EQ(request.count, 0);
    weapons.SetDurability(&entries[0], 33.0f);
    EXPECT_EQ(entries[0].Gauge(), 84);
    zk_float32 saved;
    // The float sits in the record's bytes 8 to 11. Copying it out avoids reading a float through
    // a byte pointer.
    std::memcpy(&saved, Record(0) + 8, 4);
    EXPECT_EQ(saved, 33.0f);

    // A restored upgrade byte keeps its high bits.
    zk_uint8 record[16] = {};
    ZKUT::StoreLittleEndian32(record, kSword);
    const zk_float32 over = 120.0f;
    std::memcpy(record + 8, &over, 4);
    record[12] = 0xA3;
    weapons.Restore(&entries[1], record);
    EXPECT_EQ(entries[1].GetDurability(), 100.0f);
    // Only the low four bits are replaced: 0xA3 with level 5 becomes 0xA5, in the entry and in the
    // record.
    weapons.SetReinforceLevel(&entries[1], 5);
    EXPECT_EQ(entries[1].UpgradeByte(), 0xA5);
    EXPECT_EQ(Record(1)[12], 0xA5);
    weapons.SetCustomAttribute(&entries[1], 7);
    EXPECT_EQ(Record(1)[13], 7);
    // 10 is refused and the earlier 7 stays, whereas adding an entry with an unaccepted attribute
    // gave 0.
    weapons.SetCustomAttribute(&entries[1], 10);
    EXPECT_EQ(entries[1].AttributeByte(), 7);

    // Armour reads ArmorParam's float 56 through ItemParam offset 24; codes of 600 and more
    // clamp nothing.
    ItemInventory2EquipList armour;
    // Code 400 makes the list use the armour maximum, where 10 selected the weapon's. Durability 1
    // of 3 gives a gauge of 85.
    armour.Initialize(&cursor, {records, 8}, nullptr, 400, 0, 0);
    ItemAddRequest helm = Request(kHelm, 1, 1.0f);
    armour.Add(&entries[2], helm);
    EXPECT_EQ(entries[2].Gauge(), 85);
    entries[2].itemClass = 7;  // a ring's class keeps its level but rewrites the byte
    // The byte is changed in the entry alone, so the record still differs. Finding 0x33 there
    // afterwards shows that the call wrote the record without applying level 9.
    entries[2].UpgradeByte() = 0x33;
    armour.SetReinforceLevel(&entries[2], 9);
    EXPECT_EQ(Record(2)[12], 0x33);
    ItemInventory2EquipList other;
    other.Initialize(&cursor, {records, 8}, nullptr, 600, 0, 0);
    ItemAddRequest unclamped = Request(kSword, 1, 500.0f);
    other.Add(&entries[3], unclamped);
    // The same sword is held to 100 under code 10; under 600 the 500 goes in unchanged.
    EXPECT_EQ(entries[3].GetDurability(), 500.0f);
}

TEST_F(ItemListsTest, NormalEntriesTakeQuantityUsabilityAndTypeFlags) {
    ItemInventory2NormalList items;
    items.Initialize(&cursor, {records, 8}, nullptr, 700, 0, 0);
    ItemAddRequest arrows = Request(kArrow, 150);
    items.Add(&entries[0], arrows);
    EXPECT_EQ(entries[0].GetQuantity(), 99);
    // One entry holds up to 99, so 150 - 99 = 51 arrows stay in the request for the caller to
    // place elsewhere.
    EXPECT_EQ(arrows.count, 51);
    EXPECT_EQ(entries[0].TypeFlags(), 2);
    EXPECT_EQ(entries[0].Usability(), 1);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(Record(0) + 8), 99);
    ItemAddRequest gesture = Request(kGesture);
    items.Add(&entries[1], gesture);
    EXPECT_EQ(entries[1].Usability(), 3);
    ItemAddRequest grass = Request(kGrass, 3);
    items.Add(&entries[2], grass);
    EXPECT_EQ(entries[2].Usability(), 0);

    ItemAddRequest more = Request(kGrass, 200);
    // Merging fills the existing stack: 99 - 3 = 96 pieces fit, and 200 - 96 = 104 remain.
    items.Merge(&entries[2], more);
    EXPECT_EQ(entries[2].GetQuantity(), 99);
    EXPECT_EQ(more.count, 104);
    EXPECT_FALSE(items.IsFlask(kGrass));
    EXPECT_TRUE(items.IsFlask(kFlask));
}

TEST_F(ItemListsTest, TheFlaskKeepsChargesAndLevels) {
    ItemInventory2NormalList items;
    items.Initialize(&cursor, {records, 8}, nullptr, 700, 0, 0);
    // Until a flask has been added, charges and effect read as 0 and setting a level reports no
    // change.
    EXPECT_EQ(items.GetFlaskCharges(), 0);
    EXPECT_EQ(items.GetFlaskEffect(), 0);
    EXPECT_FALSE(items.SetFlaskLevel(kFlaskPropertyUses, 3).changed);
    ItemAddRequest flask = Request(kFlask);
    items.Add(&entries[0], flask);
    ASSERT_EQ(items.GetFlaskEntry(), &entries[0]);
    EXPECT_EQ(entries[0].Usability(), 2);
    // A new flask starts at the lowest uses level, 1, with that level's full 3 charges. The record
    // keeps the charges in byte 10 and the uses level in byte 11.
    EXPECT_EQ(items.GetFlaskLevel(kFlaskPropertyUses), 1);
    EXPECT_EQ(items.GetFlaskCharges(), 3);
    EXPECT_EQ(Record(0)[10], 3);
    EXPECT_EQ(Record(0)[11], 1);
    // A second flask entry gets no flask data.
    entries[1].kind[3] = 0x5C;
    ItemAddRequest second = Request(kFlask);
    items.Add(&entries[1], second);
    EXPECT_EQ(items.GetFlaskEntry(), &entries[0]);
    EXPECT_EQ(entries[1].kind[3], 0x5C);
    EXPECT_EQ(entries[1].Usability(), 0);

    // Raising uses from a maximum of 3 to 4 adds one charge; a level whose maximum is 2 cuts 5 to 2.
    auto raised = items.SetFlaskLevel(kFlaskPropertyUses, 2);
    EXPECT_TRUE(raised.changed);
    EXPECT_EQ(raised.charges, 4);
    // Five is above the maximum of any level, so the next change has to cut the charges rather
    // than add to them.
    entries[0].FlaskCharges() = 5;
    auto cut = items.SetFlaskLevel(kFlaskPropertyUses, 3);
    EXPECT_EQ(cut.charges, 2);
    EXPECT_EQ(Record(0)[10], 2);
    EXPECT_EQ(Record(0)[11], 3);
    // Below the row's byte 0 the level is raised to it (level 1: one charge more); above byte 1
    // lowered.
    EXPECT_EQ(items.SetFlaskLevel(kFlaskPropertyUses, 0).charges, 3);
    EXPECT_EQ(items.GetFlaskLevel(kFlaskPropertyUses), 1);
    // 9 is lowered to the effect row's maximum of 3. Setting 3 again then reports no change.
    items.SetFlaskLevel(kFlaskPropertyEffect, 9);
    EXPECT_EQ(items.GetFlaskLevel(kFlaskPropertyEffect), 3);
    EXPECT_TRUE(items.IsFlaskLevelAtMaximum(kFlaskPropertyEffect));
    EXPECT_FALSE(items.SetFlaskLevel(kFlaskPropertyEffect, 3).changed);

    // The effect rows give 10 × (level + 1), so level 3 gives 40.
    EXPECT_EQ(items.GetFlaskEffect(), 40);  // the row at position 3
    // After these two calls the effect is 100 higher, 140 instead of 40. A call with 0 clears the
    // flags again.
    items.SetFlaskBonusFlags(1);
    items.SetFlaskBonusFlags(2);
    EXPECT_EQ(items.GetFlaskEffect(), 140);
    EXPECT_TRUE(items.HasFlaskBonus2());
    items.SetFlaskBonusFlags(0);
    EXPECT_EQ(items.GetFlaskBonusFlags(), 0);

    // Using the last charge wraps to 255, which the level's maximum caps.
    entries[0].FlaskCharges() = 0;
    items.UseFlaskCharge();
    // The uses level is 1 at this point, so the cap is 3.
    EXPECT_EQ(items.GetFlaskCharges(), 3);
    // The list follows one flask entry at a time, so entry 0 is let go before entry 2 is restored
    // as the flask.
    items.ClearFlaskEntry();
    EXPECT_EQ(items.GetFlaskEntry(), nullptr);

    // A restored flask takes its charges and levels from the record.
    zk_uint8 record[16] = {};
    ZKUT::StoreLittleEndian32(record, kFlask);
    // Two charges at uses level 4 are exactly that level's maximum, so the saved value needs no
    // cut.
    record[10] = 2;
    record[11] = 4;
    record[12] = 1;
    items.Restore(&entries[2], record);
    EXPECT_EQ(items.GetFlaskEntry(), &entries[2]);
    EXPECT_EQ(items.GetFlaskCharges(), 2);
    EXPECT_EQ(items.GetFlaskLevel(kFlaskPropertyUses), 4);
}

TEST_F(ItemListsTest, SpellUsesFollowTheMultiplierAndTheStatusColumn) {
    // Byte 240 + 2 is 3: ceil(1.5 × 3) = 5.
    EXPECT_EQ(GetMaxSpellUses(kSpellRow), 5);
    // -1 means that no maximum is known. A missing row, a column outside the row and an absent
    // player all give it.
    EXPECT_EQ(GetMaxSpellUses(kSpellRow + 1), -1);
    // 240 + 20 = 260 lies beyond the row's 250 bytes.
    player.statusByte = 20;  // past the row's end: no maximum rather than a read outside
    EXPECT_EQ(GetMaxSpellUses(kSpellRow), -1);
    player.statusByte = 2;
    player.present = false;
    EXPECT_EQ(GetMaxSpellUses(kSpellRow), -1);
    player.present = true;

    ItemInventory2SpellList spells;
    spells.Initialize(&cursor, {records, 8}, nullptr, 800, 0, 0);
    ItemAddRequest request = Request(kSpell);
    spells.Add(&entries[0], request);
    EXPECT_EQ(entries[0].UsesLeft(), 5);
    EXPECT_EQ(entries[0].SlotCost(), 1);
    EXPECT_EQ(Record(0)[8], 5);
    // AddUses returns the part it could not apply. Taking 5 from 5 leaves nothing over; adding 8
    // to 0 stops at the maximum of 5 and returns 3.
    EXPECT_EQ(spells.AddUses(&entries[0], -5), 0);
    EXPECT_EQ(entries[0].UsesLeft(), 0);
    EXPECT_EQ(spells.AddUses(&entries[0], 8), 3);
    EXPECT_EQ(entries[0].UsesLeft(), 5);
    entries[0].UsesLeft() = 0;
    // Half of the maximum of 5 is 2.5, and the last argument rounds it up to 3. The record follows
    // the entry.
    spells.RestoreUsesPercent(50, 1);
    EXPECT_EQ(entries[0].UsesLeft(), 3);
    EXPECT_EQ(Record(0)[8], 3);

    // Without a known maximum a new spell gets no casts, not the byte of -1.
    player.present = false;
    // Non-zero values are put in first, so the zeros checked below must have been written by Add.
    entries[1].UsesLeft() = 7;
    Record(1)[8] = 7;
    ItemAddRequest unknown = Request(kSpell);
    spells.Add(&entries[1], unknown);
    EXPECT_EQ(entries[1].UsesLeft(), 0);
    EXPECT_EQ(Record(1)[8], 0);
}

TEST_F(ItemListsTest, TheWarehouseAdoptsByItemKind) {
    ItemInventory2RepositoryList warehouse;
    warehouse.Initialize(&cursor, {records, 8}, nullptr, 2000, 0, 0);
    // For arrows and grass the expected byte 8 is the count of 7; for the spell and the sword it
    // is the source's own first kind byte, 0xC1.
    const struct {
        zk_int32 item;
        zk_uint8 itemClass;
        zk_uint16 quantity;  // written at 8: the count for kinds 2/8/9
        zk_uint8 byte8;
    } cases[] = {{kArrow, 6, 7, 7}, {kGrass, 8, 7, 7}, {kSpell, 9, 0, 0xC1}, {kSword, 0, 0, 0xC1}};
    zk_int32 i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        InventoryEntry source;
        source.itemId = c.item;
        source.itemClass = c.itemClass;
        source.flags = InventoryEntry::kStackable | InventoryEntry::kEquipped;
        // Each kind byte gets its own value, so a byte found in the record tells which source byte
        // it came from.
        for (zk_int32 b = 0; b < InventoryEntry::kKindBytes; ++b) source.kind[b] = static_cast<zk_uint8>(0xC1 + b);
        zk_int16 count = 7;
        warehouse.Adopt(&entries[i], &source, count);
        EXPECT_EQ(count, 0);
        // The equipped flag is dropped and the warehouse flag set; the stackable flag comes over
        // from the source.
        EXPECT_EQ(entries[i].flags, InventoryEntry::kStackable | InventoryEntry::kWarehouse);
        EXPECT_EQ(Record(i)[5] & 1, 1);
        EXPECT_EQ(Record(i)[8], c.byte8);
        // 0xC6 is 0xC1 + 5, so the source's kind byte 5 goes to byte 12 of the record.
        if (c.item == kSword) EXPECT_EQ(Record(i)[12], 0xC6);  // the equipment state
        // The source's second kind byte is 0xC2, so a 0 here shows that it was not copied for a
        // spell.
        if (c.item == kSpell) EXPECT_EQ(Record(i)[9], 0);       // the uses byte only
        ++i;
    }
    EXPECT_EQ(warehouse.GetCount(), 4);
    // Called by itself on an entry that was never adopted, the hook still sets the warehouse flag.
    warehouse.OnAdopt(&entries[5]);
    EXPECT_NE(entries[5].flags & InventoryEntry::kWarehouse, 0);
}

}  // namespace ItemInventory2ListsTest
