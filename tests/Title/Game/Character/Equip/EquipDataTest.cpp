// The equipped state over the character manager's equipment rows: current weapons and the bare
// hand, overrides, the durability variant, requirement shortfalls, balance, ammunition selection,
// spells, the state record, durability with its events and effect notices, and the event lists.
#include "Title/Source/Game/Character/Equip/EquipData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/PanicText.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/RecordingEffectLink.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/List/ItemInventory2BagList.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace EquipDataTestDetail {

using ZKTest::ChrParamRow;

// These ids name the rows that SetUp installs, so a lookup by any of them finds a row. A test that
// needs an id without a row takes a neighbour, such as kRing + 1.
constexpr zk_int32 kSword = 100000;
constexpr zk_int32 kBow = 110000;
constexpr zk_int32 kCrossbow = 120000;
constexpr zk_int32 kHeavy = 130000;
// Row ids in the weapon type table. A weapon row points to its type at offset 16, and the type
// row, not the weapon row, tells which ammunition the weapon takes.
constexpr zk_int32 kBowType = 10;
constexpr zk_int32 kCrossbowType = 20;
constexpr zk_int32 kArrow = 500;
constexpr zk_int32 kBolt = 600;
constexpr zk_int32 kRing = 300;
constexpr zk_int32 kHelm = 200000;
constexpr zk_int32 kSpell = 4000;
// The byte at 60 of each weapon row marks which row a query answered.
constexpr zk_uint32 kMarkAt = 60;

// Offset 16 holds the type id and offset 40 the maximum durability. The default of 200 is the
// figure the low-durability cases are worked from: 18 of 200 is 9 percent. The mark should differ
// from row to row and not be 0, since Mark answers 0 for a null row.
ChrParamRow WeaponRow(zk_int32 id, zk_uint8 mark, zk_int32 type = 0, zk_float32 maximum = 200.0f) {
    ChrParamRow row(id, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
    row.I32(16, type).F32(40, maximum).U8(kMarkAt, mark);
    return row;
}

// Builds what a set would hand over for one slot, so a test can feed the state directly through
// ApplySetEntry without an EquipSet. Tests that check wear pass their own durability instead of
// the default -1.
EquipSetEntry Entry(zk_uint8 type, zk_int32 id, zk_uint16 quantity = 1, zk_float32 durability = -1.0f) {
    EquipSetEntry entry;
    entry.ref = EquipSlotRef::Init(type, id);
    entry.quantity = quantity;
    entry.durability = durability;
    return entry;
}

using ZKTest::RecordingEffectLink;

// Each test gets a fresh EquipData with no EquipSet behind it, fed through ApplySetEntry and the
// setters. Tests that need a set, an owner or the frame step build their own assembly or EquipData
// beside it and use just the installed tables from here.
class EquipDataTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The base class goes first because the table installer works on the character manager it
    // provides.
    void SetUp() override {
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // The one weapon with a requirement: 15 at offset 24. The requirement test sets it against
        // attribute 4, where a value of 7 falls short by 1 - 7/15.
        ChrParamRow heavy = WeaponRow(kHeavy, 7);
        const zk_uint16 requirement = 15;
        heavy.Put(24, &requirement, sizeof(requirement));
        // Each row carries its own mark, so a test can tell which row a query answered even where
        // the reported id stays the same, as with the durability variant and its broken row.
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::WeaponParam,
            ZKTest::WriteChrParamTable(
                {WeaponRow(kSword, 1), WeaponRow(kBow, 2, kBowType), WeaponRow(kCrossbow, 3, kCrossbowType),
                 heavy, WeaponRow(kEquipBareHandWeaponId, 4), WeaponRow(kEquipDurabilityVariantId, 5),
                 WeaponRow(kEquipDurabilityVariantBrokenId, 6), WeaponRow(kEquipLanternWeaponId, 8)})));
        ChrParamRow bowType(kBowType, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam));
        // Byte 53 of the type row decides the ammunition: 1 makes the bow use arrows and 3 makes
        // the crossbow use bolts. The same numbers are the first argument of ResolveAmmoSlot.
        bowType.U8(53, 1);
        ChrParamRow crossbowType(kCrossbowType, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam));
        crossbowType.U8(53, 3);
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponTypeParam,
                                    ZKTest::WriteChrParamTable({bowType, crossbowType})));
        ChrParamRow arrow(kArrow, GetChrParamRequiredRowSize(ChrParamSlot::ArrowParam));
        arrow.U8(86, 1);
        ChrParamRow bolt(kBolt, GetChrParamRequiredRowSize(ChrParamSlot::ArrowParam));
        // The bolt carries 4 while the crossbow's type carries 3, and the ammunition test still
        // expects the bolts to fit, so the two bytes are not matched by plain equality.
        bolt.U8(86, 4);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ArrowParam, ZKTest::WriteChrParamTable({arrow, bolt})));
        ChrParamRow ring(kRing, GetChrParamRequiredRowSize(ChrParamSlot::RingParam));
        ring.F32(4, 200.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::RingParam, ZKTest::WriteChrParamTable({ring})));
        ChrParamRow helm(kHelm, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam));
        // A maximum of 0 is deliberate: the durability test uses this helm to show that a ratio
        // over 0 is handled and raises no low event.
        helm.F32(56, 0.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam, ZKTest::WriteChrParamTable({helm})));
        std::vector<ChrParamRow> spells;
        // Spell rows 4000 to 4002. Four bytes each are enough because the tests compare row
        // pointers and ids, not row contents.
        for (zk_int32 i = 0; i < 3; ++i) spells.emplace_back(kSpell + i, 4);
        ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, ZKTest::WriteChrParamTable(spells)));
        equip = std::make_unique<EquipData>();
        // The state keeps a plain pointer to the link. The fixture owns the link and declares it
        // before equip, so it outlives the state.
        equip->SetEffectLink(&link);
    }
    // The state goes before the tables whose rows it answers with. The attribute table is shared
    // beyond the fixture, so it is put back to its defaults here, or the offset written by the
    // stats row test would reach later tests.
    void TearDown() override {
        equip.reset();
        tables.reset();
        GetCustomAttributeTable() = CustomAttributeTable();
        HandleWorldTest::TearDown();
    }

    // Answers 0 for a missing row. No row of the fixture is marked 0, so a 0 means that no row was
    // found.
    static zk_uint8 Mark(const zk_uint8* row) { return row != nullptr ? row[kMarkAt] : 0; }
    // Weapon slots alternate between the hands: slot = 2 * index + hand, with hand 0 the left and
    // hand 1 the right. Slot 4 is the left hand's third weapon, slot 3 the right hand's second.
    void Wield(zk_int32 slot, zk_int32 id, zk_float32 durability = -1.0f) {
        equip->ApplySetEntry(slot, Entry(kEquipItemTypeWeapon, id, 1, durability));
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    // Keeps each notice as a pair of slot and item id, with id 0 when the effect is taken away.
    // Its replacement value plays the flag that swaps the bare hand for another weapon.
    RecordingEffectLink link;
    std::unique_ptr<EquipData> equip;
};

// The left hand holds swords at index 0 and 1 and the bare hand at index 2, so asking for index 2
// shows both the skipping and the forced choice.
TEST_F(EquipDataTest, ABareHandIsSkippedUnlessForced) {
    Wield(0, kSword);
    Wield(2, kSword);
    Wield(4, 0);  // an empty entry becomes the bare hand
    ASSERT_EQ(equip->GetWeaponEntry(0, 2)->paramId, kEquipBareHandWeaponId);
    // The call still returns true although it does not end on the index asked for: from the bare
    // hand at index 2 the choice lands on index 0.
    EXPECT_TRUE(equip->SetCurrentWeapon(0, 2, false));
    EXPECT_EQ(equip->GetCurrentWeaponIndex(0), 0);
    EXPECT_TRUE(equip->SetCurrentWeapon(0, 2, true));
    EXPECT_EQ(equip->GetCurrentWeaponIndex(0), 2);
    // The selector stands for whatever the left hand has current: index 2 of hand 0 is slot 2 * 2
    // + 0 = 4.
    EXPECT_EQ(ResolveWeaponSlot(equip.get(), EquipData::kSelectorLeft), 4);
    // There are two hands and three weapons per hand. Hand 2 and index 3 are refused, and force
    // does not lift the range check.
    EXPECT_FALSE(equip->SetCurrentWeapon(2, 0, false));
    EXPECT_FALSE(equip->SetCurrentWeapon(0, 3, true));
}

TEST_F(EquipDataTest, TheBareHandReplacementTakesEffectAndEndsWithTheLinksFlag) {
    Wield(0, kSword);
    Wield(2, 0);
    Wield(4, 0);
    Wield(1, 0);
    // The replacement is the same id as the sword in slot 0. That makes the end of the test
    // meaningful: a state that undid the swap by comparing ids would also turn the real sword into
    // a bare hand.
    link.replacement = kSword;
    equip->SetCurrentWeapon(0, 1, true);  // a notice compares the flag
    // Slots 1, 2 and 4 were given empty entries and so hold the bare hand. One notice changes all
    // of them, in both hands, not just the weapon being selected.
    for (const zk_int32 slot : {1, 2, 4}) EXPECT_EQ(equip->GetEquipItemId(slot), kSword) << slot;
    // The replacement still counts as the bare hand: it is passed over unless forced.
    EXPECT_TRUE(equip->SetCurrentWeapon(0, 2, false));
    EXPECT_EQ(equip->GetCurrentWeaponIndex(0), 0);
    // Clearing the flag changes nothing by itself; the next SetCurrentWeapon raises the notice in
    // which the state compares it again.
    link.replacement = 0;
    equip->SetCurrentWeapon(0, 1, true);
    // The mark is checked beside the id because both must come back: 4 is the mark of the bare
    // hand's row, 1 would be the sword's.
    for (const zk_int32 slot : {1, 2, 4}) {
        EXPECT_EQ(equip->GetEquipItemId(slot), kEquipBareHandWeaponId) << slot;
        EXPECT_EQ(Mark(equip->GetWeaponRow(slot)), 4) << slot;
    }
    // The sword really held in slot 0 stays.
    EXPECT_EQ(equip->GetEquipItemId(0), kSword);
}

// Follows a chain of rows: the weapon names reinforce row 50, that row gives the base 100,
// attribute 3 adds 7, and the result is stats row 107.
TEST_F(EquipDataTest, TheStatsRowAddsTheCustomAttributesOffsetToTheReinforceBase) {
    // Row 3 is picked by the entry's attribute below, and column 1 holds the offset that is added
    // to the base.
    GetCustomAttributeTable().rows[3][1] = 7;
    ChrParamRow reinforce(50, GetChrParamRequiredRowSize(ChrParamSlot::WeaponReinforceParam));
    reinforce.I32(76, 100);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponReinforceParam, ZKTest::WriteChrParamTable({reinforce})));
    const zk_uint32 statsSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponStatsAffectParam);
    // Rows 100 and 107 are both installed, so a lookup that left out the offset would still find a
    // row, and the pointer comparison at the end would catch it.
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponStatsAffectParam,
                                ZKTest::WriteChrParamTable({ChrParamRow(100, statsSize),
                                                            ChrParamRow(107, statsSize)})));
    ChrParamRow sword = WeaponRow(kSword, 1);
    // Offset 8 of the weapon row names its reinforce row, here 50.
    sword.I32(8, 50);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({sword})));
    EquipSetEntry entry = Entry(kEquipItemTypeWeapon, kSword);
    entry.attribute = 3;
    equip->ApplySetEntry(1, entry);
    EquipWeaponReinforce out;
    ASSERT_TRUE(equip->GetWeaponReinforce(EquipData::kSelectorRight, out));
    // Comparing pointers proves that the very row 107 was found; the two rows hold the same bytes
    // apart from their id.
    EXPECT_EQ(out.statsAffectRow, characters->GetWeaponStatsAffectParam(107));
}

TEST_F(EquipDataTest, AnOverrideReplacesTheHeldWeaponWhateverTheIndex) {
    Wield(0, kSword);
    Wield(2, kBow);
    // The override belongs to a hand, not to a slot. It covers both the sword and the bow while
    // the entries underneath stay as they are.
    equip->SetOverrideWeapon(0, kEquipLanternWeaponId);
    for (zk_int32 index : {0, 1}) {
        equip->SetCurrentWeapon(0, index, true);
        EXPECT_EQ(GetSlotEquipItemId(equip.get(), EquipData::kSelectorLeft), kEquipLanternWeaponId);
        EXPECT_EQ(Mark(equip->GetWeaponRow(EquipData::kSelectorLeft)), 8);
    }
    // The argument is a weapon slot: 0 and 2 both belong to the overridden left hand, while 1
    // belongs to the right hand, which has no override.
    EXPECT_TRUE(equip->HoldsLanternOverride(0));
    EXPECT_TRUE(equip->HoldsLanternOverride(2));
    EXPECT_FALSE(equip->HoldsLanternOverride(1));
    EXPECT_EQ(equip->GetWeaponDurability(EquipData::kSelectorLeft), 200.0f);  // the row's maximum
    // An id of -1 takes the override away. The bow shows because the loop left the left hand on
    // index 1, so the current index kept moving under the override.
    equip->SetOverrideWeapon(0, -1);
    EXPECT_EQ(GetSlotEquipItemId(equip.get(), EquipData::kSelectorLeft), kBow);
    // The free function accepts a null state and answers -1, the same answer as for a slot that
    // holds nothing.
    EXPECT_EQ(GetSlotEquipItemId(nullptr, EquipData::kSelectorLeft), -1);
}

// The motion values are members of the state, so the pointer tells which hand's values are meant,
// and null tells that the hand has no weapon row. The right hand uses element 0 and the left hand
// element 1, the reverse of the hand numbers used for weapon slots.
TEST_F(EquipDataTest, AHandsMotionValuesAreThereWhileItHoldsAWeaponRowTheOverridesFirst) {
    EXPECT_EQ(equip->GetWeaponParam(EquipData::kSelectorRight), nullptr) << "nothing set";
    EXPECT_EQ(equip->GetWeaponParam(EquipData::kSelectorLeft), nullptr);
    Wield(1, kSword);
    EXPECT_EQ(equip->GetWeaponParam(EquipData::kSelectorRight), &equip->weaponMotionValues[0]);
    EXPECT_EQ(equip->GetWeaponParam(EquipData::kSelectorLeft), nullptr) << "the left hand still holds nothing";
    // An override counts as a held weapon, so the left hand gets its values without any entry in
    // its own slots.
    equip->SetOverrideWeapon(0, kEquipLanternWeaponId);
    EXPECT_EQ(equip->GetWeaponParam(EquipData::kSelectorLeft), &equip->weaponMotionValues[1]);
    // Both calls must answer null even now that the left hand has values, because the method takes
    // hand selectors and not slot numbers.
    EXPECT_EQ(equip->GetWeaponParam(0), nullptr) << "a weapon slot is no hand";
    EXPECT_EQ(equip->GetWeaponParam(2), nullptr);
}

TEST_F(EquipDataTest, TheDurabilityVariantTakesTheBrokenRowsAtZeroAndKeepsItsId) {
    // A variant that arrives with durability 0 goes straight to the broken row, marked 6. The id
    // reported for the slot stays the variant's own, so code that looks at the id cannot see the
    // break.
    Wield(1, kEquipDurabilityVariantId, 0.0f);
    EXPECT_EQ(Mark(equip->GetWeaponRow(EquipData::kSelectorRight)), 6);
    EXPECT_EQ(equip->GetEquipItemId(1), kEquipDurabilityVariantId);
    EXPECT_TRUE(equip->IsWeapon3250000(EquipData::kSelectorRight));
    // Any durability above 0 brings the normal row, marked 5, back; the swap works in both
    // directions.
    equip->SetWeaponDurability(1, 0, 50.0f);
    EXPECT_EQ(Mark(equip->GetWeaponRow(EquipData::kSelectorRight)), 5);
    equip->SetWeaponDurability(1, 0, 0.0f);
    EXPECT_EQ(Mark(equip->GetWeaponRow(EquipData::kSelectorRight)), 6);
    // Already on the broken rows: nothing changes, nothing is flagged.
    equip->Update();
    // The first Update publishes the events collected so far and the second clears them, so the
    // checks below start from a quiet state.
    equip->Update();
    ASSERT_FALSE(equip->HaveWeaponsChanged());
    ASSERT_FALSE(equip->IsBusy());
    // Calling the check directly on a weapon that already uses the right row must be a no-op. If
    // it flagged a change here, every repeated check would report changed weapons again.
    equip->UpdateDurabilityVariant(1, 0);
    EXPECT_FALSE(equip->HaveWeaponsChanged());
    EXPECT_FALSE(equip->IsBusy());
}

TEST_F(EquipDataTest, HoldStylesTwoAndThreeHalveTheFirstRequirement) {
    PlayerGameData attributes;
    // Attribute 4 is the one that misses the heavy weapon's 15; the others stay at 10. The
    // assertion below confirms that CopyAttributes put the 7 at that index.
    zk_int16 values[PlayerGameData::kAttributeCount] = {10, 10, 10, 10, 7, 10, 10, 10, 10, 10, 10};
    attributes.CopyAttributes(values);
    ASSERT_EQ(PlayerGameData::ShortArray::GetAfterHeader(attributes, 4), 7);
    Wield(0, kHeavy);
    // Style 1 compares 7 with the full 15 and falls short by 1 - 7/15, about 0.53. Styles 2 and 3
    // halve 15 as a whole number to 7, which the stat just meets, so the shortfall is 0.
    struct Case {
        zk_int32 style;
        zk_float32 shortfall45;
    };
    // 15 counts as 7 while held with both hands: a stat of 7 meets it.
    for (const Case c : {Case{1, 1.0f - 7.0f / 15.0f}, Case{2, 0.0f}, Case{3, 0.0f}}) {
        equip->SetHoldStyle(c.style);
        equip->UpdateShortfalls(&attributes);
        EXPECT_FLOAT_EQ(equip->GetWeaponShortfall45(0), c.shortfall45) << "style " << c.style;
        EXPECT_FLOAT_EQ(equip->GetWeaponShortfall(0), c.shortfall45) << "style " << c.style;
    }
    // Null attributes are accepted and give a shortfall of 0.
    equip->UpdateShortfalls(nullptr);
    EXPECT_EQ(equip->GetWeaponShortfall(0), 0.0f);
}

TEST_F(EquipDataTest, TheBalanceComparesTheHeldWeaponsInTheSeparateStylesOnly) {
    ChrParamRow left = WeaponRow(kSword, 1);
    // Offset 36 holds the figure that is compared: 1 for the left weapon and 4 for the right one.
    left.F32(36, 1.0f);
    ChrParamRow right = WeaponRow(kBow, 2);
    right.F32(36, 4.0f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({left, right})));
    Wield(0, kSword);
    Wield(1, kBow);
    // Styles 1 and 4 compare the two weapons; 0, 2 and 3 give 0. The expected 0.6 equals (4 - 1) /
    // (4 + 1), and it is positive with the larger figure in the right hand.
    for (const std::pair<zk_int32, zk_float32> c :
         {std::pair<zk_int32, zk_float32>{1, 0.6f}, {0, 0.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.6f}}) {
        equip->SetHoldStyle(c.first);
        EXPECT_NEAR(equip->ComputeWeaponBalance(), c.second, 1e-6f) << "style " << c.first;
    }
    equip->SetHoldStyle(1);
    // The frame step must store the same figure that the direct computation gives for style 1.
    equip->Update();
    EXPECT_NEAR(equip->GetWeaponBalance(), 0.6f, 1e-6f);
}

TEST_F(EquipDataTest, TheAmmunitionFollowsTheWeaponInHand) {
    // Equipment slots 12 to 15 are ammunition slots 0 to 3: two for arrows, then two for bolts.
    // Slot 12 stays empty on purpose, so the first arrow slot has nothing to offer.
    equip->ApplySetEntry(13, Entry(kEquipItemTypeAmmunition, kArrow, 20));
    equip->ApplySetEntry(14, Entry(kEquipItemTypeAmmunition, kBolt, 5));
    equip->ApplySetEntry(15, Entry(kEquipItemTypeAmmunition, kBolt, 6));
    Wield(1, kBow);
    equip->SetCurrentWeapon(1, 0, true);
    EXPECT_TRUE(equip->UsesArrows());
    // The bow selects slot 1 because slot 0 is empty. The bolt queries answer -1 meanwhile,
    // although bolts are equipped, since the weapon in hand does not use them.
    EXPECT_EQ(equip->GetSelectedArrowSlot(), 1);
    EXPECT_EQ(equip->GetSelectedAmmoQuantity(0), 20);
    EXPECT_EQ(equip->GetSelectedBoltSlot(), -1);
    EXPECT_EQ(equip->GetSelectedAmmoModelId(1), -1);
    Wield(3, kCrossbow);
    // No force is needed, since the crossbow is not a bare hand. Changing the weapon in hand is
    // enough to change the kind of ammunition in use.
    equip->SetCurrentWeapon(1, 1, false);
    EXPECT_TRUE(equip->UsesBolts());
    EXPECT_EQ(equip->GetSelectedBoltSlot(), 3);
    // The arguments are a kind and an index within that kind's two slots, and the answer is
    // numbered over all four: kind 3 with index 1 is slot 2 + 1 = 3. Each way to fail has its own
    // code, so a caller must not take every answer for a usable slot.
    EXPECT_EQ(equip->ResolveAmmoSlot(3, 1), 3);
    EXPECT_EQ(equip->ResolveAmmoSlot(1, 1), 1);
    EXPECT_EQ(equip->ResolveAmmoSlot(2, 1), kEquipAmmoCategoryDiffers);
    EXPECT_EQ(equip->ResolveAmmoSlot(1, 0), kEquipAmmoEmpty);
    EXPECT_EQ(equip->ResolveAmmoSlot(4, 0), kEquipAmmoOtherKind);
    EXPECT_EQ(equip->ResolveAmmoSlot(1, 2), kEquipAmmoIndexTooLarge);
    EXPECT_EQ(equip->GetAmmoQuantity(3, 0), 5);
}

// Negative arguments count from the current spell: -1 is the current one, -2 the next filled slot,
// -3 the one after it. With the current spell in slot 9 the search wraps to 0, then 5, and -4
// finds nothing because it has come full circle.
TEST_F(EquipDataTest, TheNextSpellsWrapRoundPastTheCurrentOne) {
    equip->SetSpell(0, kSpell);
    equip->SetSpell(5, kSpell + 1);
    equip->SetSpell(9, kSpell + 2);
    EquipStateRecord record;
    // The record is filled from the state first, so the other fields are valid when ApplyState
    // checks them and currentSpell is the one thing that changes.
    equip->MakeState(record);
    record.currentSpell = 9;
    ASSERT_TRUE(equip->ApplyState(record));
    EXPECT_EQ(equip->GetSpellRow(-2), equip->GetSpellRow(0));
    EXPECT_EQ(equip->GetSpellRow(-3), equip->GetSpellRow(5));
    EXPECT_EQ(equip->GetSpellRow(-4), nullptr);
    EXPECT_EQ(equip->GetSpellRow(-1), equip->GetSpellRow(9));
    // Spell slots start at equipment slot 30, so spell 0 is slot 30 and spell 5 is slot 35. A null
    // state gives 0.
    EXPECT_EQ(GetSpellSlot(equip.get(), -2), 30);
    EXPECT_EQ(GetSpellSlot(equip.get(), -3), 35);
    EXPECT_EQ(GetSpellSlot(nullptr, -1), 0);
    EXPECT_EQ(equip->GetEquipItemId(39), kSpell + 2);
}

TEST_F(EquipDataTest, TheStateRecordRoundTripsAndRefusesShortOrOutOfRangeRecords) {
    Wield(0, kSword);
    Wield(2, kBow);
    equip->SetHoldStyle(2);
    equip->SetCurrentWeapon(0, 1, true);
    equip->SetOverrideWeapon(1, kEquipLanternWeaponId);
    zk_uint8 bytes[EquipStateRecord::kSize] = {};
    ZKIO::ZKMemoryOutputStream out(bytes, sizeof(bytes));
    ASSERT_TRUE(equip->WriteState(out));
    // The record begins with the hold style, followed at byte 4 by the left hand's current weapon
    // index.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 1);

    // The receiving state holds no weapons at all: the record carries styles, indexes and
    // overrides, and these are accepted without the entries they refer to.
    EquipData other;
    ZKIO::ZKMemoryInputStream in(bytes, sizeof(bytes));
    ASSERT_TRUE(other.ReadState(in));
    EXPECT_EQ(other.GetHoldStyle(), 2);
    EXPECT_EQ(other.GetCurrentWeaponIndex(0), 1);
    EXPECT_EQ(other.GetOverrideWeaponId(1), kEquipLanternWeaponId);
    // Taking a record counts as a change of equipment, so code that watches this flag reacts to
    // received states as well.
    EXPECT_TRUE(other.HasEquipmentChanged());

    EquipData fresh;
    // One byte short is enough to refuse the whole record. The checks after it show the defaults,
    // hold style 1 and override -1, so nothing was taken from the part that could be read.
    ZKIO::ZKMemoryInputStream shortIn(bytes, EquipStateRecord::kSize - 1);
    EXPECT_FALSE(fresh.ReadState(shortIn));
    EXPECT_EQ(fresh.GetHoldStyle(), 1);
    EXPECT_EQ(fresh.GetOverrideWeaponId(1), -1);

    struct Bad {
        zk_uint32 at;
        zk_int32 value;
    };
    // Each case damages one field: a hold style outside 0 to 6, a weapon index of 3 or -1, and a
    // value of 14 at byte 20.
    for (const Bad bad : {Bad{0, 7}, Bad{0, -1}, Bad{4, 3}, Bad{8, -1}, Bad{20, 14}}) {
        zk_uint8 damaged[EquipStateRecord::kSize];
        // Starts each case from the good bytes, so the field under test is the sole reason for a
        // refusal.
        std::memcpy(damaged, bytes, sizeof(damaged));
        ZKUT::StoreLittleEndian32(damaged + bad.at, static_cast<zk_uint32>(bad.value));
        ZKIO::ZKMemoryInputStream damagedIn(damaged, sizeof(damaged));
        EXPECT_FALSE(fresh.ReadState(damagedIn)) << bad.at << " = " << bad.value;
        // In the cases that damage a later field the record's hold style is a valid 2. It must
        // still be 1 here, which shows that the fields are checked before any of them is taken.
        EXPECT_EQ(fresh.GetHoldStyle(), 1);
    }
    EquipStateRecord record;
    // 6 is the highest hold style accepted, the other side of the 7 refused above.
    record.holdStyle = 6;
    EXPECT_TRUE(fresh.ApplyState(record));
}

TEST_F(EquipDataTest, DurabilityChangesRecordBreaksRepairsAndLowValues) {
    Wield(0, kSword, 80.0f);  // maximum 200
    struct Case {
        zk_float32 from;
        zk_float32 to;
        zk_uint8 event;  // 0: none
    };
    // With a maximum of 200, 30 is 15 percent and 18 is 9 percent, so that step enters the low
    // range and gives event 3. From 18 to 17 the weapon was already low, and an unchanged value is
    // no step at all. A rise from 0 to 10 counts as a repair even though 10 is itself low.
    for (const Case c : {Case{80.0f, 0.0f, 1}, Case{0.0f, 10.0f, 2}, Case{30.0f, 18.0f, 3},
                         Case{18.0f, 17.0f, 0}, Case{18.0f, 18.0f, 0}}) {
        equip->ClearDurabilities(1);
        // Setting the starting value can raise an event of its own. The two updates after it flush
        // that event, so the list holds just what the step under test adds.
        equip->SetWeaponDurability(0, 0, c.from);
        equip->Update();
        equip->Update();  // both lists emptied
        equip->SetWeaponDurability(0, 0, c.to);
        const DurabilityEventList::Words& events = equip->GetFillingEvents();
        if (c.event == 0) {
            EXPECT_TRUE(events.empty()) << c.from << " -> " << c.to;
        } else {
            ASSERT_EQ(events.size(), 1u) << c.from << " -> " << c.to;
            // The word packs the hand, the weapon index and the event, so the check covers the
            // address as well as the kind of change.
            EXPECT_EQ(events[0], DurabilityEventList::MakeWeaponWord(0, 0, c.event));
        }
        // Update moves the filling list to the published one, where the events can be read until
        // the next Update replaces them.
        equip->Update();
        EXPECT_EQ(equip->GetPublishedEvents().size(), c.event != 0 ? 1u : 0u);
        equip->Update();
    }
    // A maximum of 0 gives ratios of 0: never low.
    equip->ApplySetEntry(6, Entry(kEquipItemTypeProtector, kHelm, 1, 30.0f));
    equip->Update();
    equip->Update();
    // 1 over a maximum of 0 would be a division by zero; the ratio counts as 0 and raises no low
    // event. A real drop to 0 is still recorded as a break just below, because that test does not
    // use the ratio.
    equip->SetArmourDurability(0, 1.0f);
    EXPECT_TRUE(equip->GetFillingEvents().empty());
    equip->SetArmourDurability(0, 0.0f);
    EXPECT_EQ(equip->GetFillingEvents().size(), 1u);
}

TEST_F(EquipDataTest, TheFifteenthEventOfAFrameIsDropped) {
    Wield(0, kSword, 100.0f);
    // The value swaps between 0 and 50, so each of the 15 calls is a break or a repair and would
    // add a word. The list holds 14; the last one is dropped without stopping the program,
    // although a plain push_back on a full vector does stop it.
    for (zk_int32 i = 0; i < 15; ++i) equip->SetWeaponDurability(0, 0, i % 2 == 0 ? 0.0f : 50.0f);
    EXPECT_EQ(equip->GetFillingEvents().size(), DurabilityEventList::kCapacity);
    // Received words wait in a list of their own, so they can be queued even though the filling
    // list is full. The loop ended on 0, which makes the effect of this repair visible.
    equip->GetPendingEvents().push_back(DurabilityEventList::MakeWeaponWord(0, 0, 2));
    equip->Update();  // the received word is applied, but the full list takes no more
    EXPECT_EQ(equip->GetPublishedEvents().size(), DurabilityEventList::kCapacity);
    EXPECT_EQ(equip->GetSlotDurability(0), EquipData::kRepairedDurability);
}

TEST_F(EquipDataTest, ReceivedEventsSetTheirValuesWithoutEventsOrNotices) {
    Wield(1, kSword, 50.0f);
    equip->ApplySetEntry(16, Entry(kEquipItemTypeRing, kRing, 1, 20.0f));
    // Equipping the ring raised notices already. They are cleared so that the empty list checked
    // below speaks for the received words alone.
    link.items.clear();
    equip->GetPendingEvents().push_back(
        DurabilityEventList::MakeWeaponWord(1, 0, DurabilityEventList::kEventRepaired));
    equip->GetPendingEvents().push_back(DurabilityEventList::MakeIndexWord(
        DurabilityEventList::kKindRing, 0, DurabilityEventList::kEventBroken));
    equip->GetPendingEvents().push_back(
        DurabilityEventList::MakeWeaponWord(1, 0, DurabilityEventList::kEventLow));
    // Received words are applied during Update, not when they are queued.
    equip->Update();
    // A repair word carries no durability of its own, so the weapon takes the fixed 999, although
    // its row's maximum is 200. The low word after it leaves that value alone.
    EXPECT_EQ(equip->GetSlotDurability(1), 999.0f);
    EXPECT_EQ(equip->GetRingDurability(0), 0.0f);
    EXPECT_TRUE(link.items.empty());
    EXPECT_EQ(equip->GetPublishedEvents().size(), 3u);  // passed on, applied or not
    // The words must be used up, or the next Update would apply them a second time.
    EXPECT_TRUE(equip->GetPendingEvents().empty());
}

TEST_F(EquipDataTest, ABrokenRingLosesItsEffectAndABrokenWeaponKeepsIt) {
    Wield(1, kSword, 50.0f);
    equip->ApplySetEntry(17, Entry(kEquipItemTypeRing, kRing, 1, 20.0f));
    link.items.clear();
    // Ring 1 sits in equipment slot 17. Its break is notified with item id 0, which takes the
    // effect away; the weapon's break in the next line adds no notice.
    equip->SetRingDurability(1, 0.0f);
    equip->SetWeaponDurability(1, 0, 0.0f);
    ASSERT_EQ(link.items.size(), 1u);
    EXPECT_EQ(link.items[0], std::make_pair(17, 0));
    // Repairs are notified for both kinds with their real ids, so the weapon gets a notice here
    // although its break gave none.
    equip->SetRingDurability(1, 5.0f);
    equip->SetWeaponDurability(1, 0, 5.0f);
    ASSERT_EQ(link.items.size(), 3u);
    EXPECT_EQ(link.items[1], std::make_pair(17, kRing));
    EXPECT_EQ(link.items[2], std::make_pair(1, kSword));
    // The ring broken from the start is notified as none.
    equip->ApplySetEntry(18, Entry(kEquipItemTypeRing, kRing, 1, 0.0f));
    EXPECT_EQ(link.items.back(), std::make_pair(18, 0));
}

TEST_F(EquipDataTest, ASyncedSetOnAnOverriddenHandChangesOnlyTheOverride) {
    Wield(0, kSword, 50.0f);
    equip->SetOverrideWeapon(0, kEquipLanternWeaponId);
    equip->Update();
    equip->Update();
    // The selector resolves to the lantern, so the lantern's own entry takes the 0. The sword
    // underneath keeps its 50 and no break is recorded.
    equip->SetWeaponDurabilitySynced(EquipData::kSelectorLeft, 0.0f);
    EXPECT_EQ(equip->GetOverrideEntry(0)->durability, 0.0f);
    EXPECT_EQ(equip->GetSlotDurability(0), 50.0f);
    EXPECT_TRUE(equip->GetFillingEvents().empty());
    equip->SetOverrideWeapon(0, -1);
    // With the override gone the same value written to slot 0 reaches the sword and records a
    // break.
    equip->SetSlotDurability(0, 0.0f);
    EXPECT_EQ(equip->GetSlotDurability(0), 0.0f);
    EXPECT_EQ(equip->GetFillingEvents().size(), 1u);
}

TEST_F(EquipDataTest, SlotAndPartQueriesStayInsideTheirTables) {
    // Slot 10 lies in a gap of the table, -1 and 52 outside it. The durability queries answer 0
    // and the item id query -1, without reading past their tables.
    EXPECT_EQ(equip->GetSlotDurability(10), 0.0f);
    EXPECT_EQ(equip->GetSlotDurability(-1), 0.0f);
    EXPECT_EQ(equip->GetSlotDurability(52), 0.0f);
    EXPECT_EQ(equip->GetSlotMaxDurability(-3), 0.0f);
    EXPECT_EQ(equip->GetEquipItemId(20), -1);
    EXPECT_EQ(equip->GetEquipItemId(-1), -1);
    // Runs past both ends of the slot range on purpose. Parts stay below 13, and a part from 1 up
    // must lead back to its slot; parts 5 and 6 are left out of that round trip.
    for (zk_int32 slot = -2; slot < 54; ++slot) {
        const zk_int32 part = EquipSlotToPartSlot(slot);
        EXPECT_LT(part, 13) << slot;
        if (part >= 1 && part != 5 && part != 6) EXPECT_EQ(PartSlotToEquipSlot(equip.get(), part), slot);
    }
    // Slots 14 and 15, the two for bolts, have no part of their own.
    EXPECT_EQ(EquipSlotToPartSlot(14), -1);
    EXPECT_EQ(EquipSlotToPartSlot(15), -1);
    EXPECT_EQ(EquipSlotOfEffectTarget(equip.get(), 248), 19);
    EXPECT_EQ(EquipSlotOfEffectTarget(equip.get(), 127), -1);
    // The same target can depend on how the weapons are held: 127 has no slot in the default style
    // 1 and means slot 1 in style 3.
    equip->SetHoldStyle(3);
    EXPECT_EQ(EquipSlotOfEffectTarget(equip.get(), 127), 1);
    EXPECT_EQ(EquipSlotOfEffectTarget(nullptr, 26), 0);
}

TEST_F(EquipDataTest, InitKeepsTheFacePartOfNonGeneratedFacesAndACopyTakesItsOwnLink) {
    struct Case {
        zk_int32 type;
        zk_int32 option;
    };
    // Type 3 keeps the face part 77 as its option; types 4 and 5 drop it to 0.
    for (const Case c : {Case{3, 77}, Case{4, 0}, Case{5, 0}}) {
        EXPECT_TRUE(equip->Init(c.type, 1, 2, 77));
        EXPECT_EQ(equip->GetEquipOption(), c.option) << c.type;
    }
    Wield(2, kSword, 40.0f);
    equip->SetHoldStyle(3);
    RecordingEffectLink previewLink;
    EquipData preview;
    // The link is passed in beside the source, so the preview's notices go to its own link and
    // cannot disturb the effects of the character it was copied from.
    preview.CopyFrom(*equip, &previewLink);
    EXPECT_EQ(preview.GetEffectLink(), &previewLink);
    EXPECT_EQ(preview.GetHoldStyle(), 3);
    EXPECT_EQ(preview.GetWeaponEntry(0, 1)->paramId, kSword);
    const EquipSetEntry entry = preview.MakeWeaponSetEntry(2);
    EXPECT_EQ(entry.ref.paramId, kSword);
    EXPECT_EQ(entry.quantity, 1);
    EXPECT_EQ(entry.durability, 40.0f);
    // Slot 6 is the first armour slot, not a weapon slot, so the weapon query answers an empty
    // entry.
    EXPECT_EQ(preview.MakeWeaponSetEntry(6).ref.paramId, 0);
    EXPECT_EQ(preview.GetSetEntry(0).ref.paramId, 0);  // no set behind it
    EXPECT_EQ(equip->GetEffectLinkHandle().link, &link);
    EXPECT_EQ(EquipData().GetEffectLinkHandle().link, nullptr);
}

TEST_F(EquipDataTest, TheEventTracksWeaponSlotIsTheHandsCurrentWeapon) {
    // The character just borrows the fixture's state, so the pointer is taken away again at the
    // end of the test.
    ZKTest::ChrRecordsTestCharacter character(1, 1);
    character.SetEquipData(equip.get());
    Wield(3, 0);  // the bare hand, which the track does not skip
    ChrEquipAssembly::SetWeaponSlot(&character, 1, 1);
    EXPECT_EQ(equip->GetCurrentWeaponIndex(1), 1);
    EXPECT_EQ(ChrEquipAssembly::GetWeaponSlot(&character, 1), 1);
    // The right hand's change must leave the left hand's index alone.
    EXPECT_EQ(ChrEquipAssembly::GetWeaponSlot(&character, 0), 0);
    character.SetEquipData(nullptr);
}

// ---- The event lists

TEST(DurabilityEventListTest, ReadKeepsOnlyWordsThatAddressEquipment) {
    const zk_uint32 good = DurabilityEventList::MakeWeaponWord(1, 2, 1);
    const zk_uint32 words[] = {good,
                               DurabilityEventList::MakeWeaponWord(2, 0, 1),  // no third hand
                               DurabilityEventList::MakeWeaponWord(0, 3, 1),  // no fourth weapon
                               DurabilityEventList::MakeIndexWord(1, 4, 2),   // no fifth armour piece
                               DurabilityEventList::MakeIndexWord(2, 3, 4),   // no event 4
                               DurabilityEventList::MakeIndexWord(3, 0, 1),   // no kind 3
                               DurabilityEventList::MakeIndexWord(2, 3, 3)};
    // The packed form is one count byte followed by 4-byte little-endian words, so seven words
    // need 1 + 4 * 7 = 29 bytes.
    std::vector<zk_uint8> bytes(1 + 4 * 7);
    bytes[0] = 7;
    for (zk_int32 i = 0; i < 7; ++i) ZKUT::StoreLittleEndian32(bytes.data() + 1 + 4 * i, words[i]);
    DurabilityEventList::Words list;
    // Dropped words still count as read: the answer is 29, not 9, so a caller can carry on right
    // after the list.
    EXPECT_EQ(DurabilityEventList::Read(list, bytes.data(), bytes.size()), 29);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], good);
    EXPECT_EQ(list[1], words[6]);

    zk_uint8 out[1 + 4 * DurabilityEventList::kCapacity];
    // Two words remain, written as 1 + 4 * 2 = 9 bytes with the count adjusted to 2.
    EXPECT_EQ(DurabilityEventList::Write(list, out), 9u);
    EXPECT_EQ(out[0], 2);
    DurabilityEventList::Words empty;
    // An empty list takes no bytes at all, not even a count of 0. Read does accept a lone count of
    // 0, as the next test shows.
    EXPECT_EQ(DurabilityEventList::Write(empty, out), 0u);
}

TEST(DurabilityEventListTest, ReadRefusesShortInputAndCapsLongLists) {
    DurabilityEventList::Words list;
    // The list starts with a word in it, so the check after the refusal shows that Read clears old
    // contents even when it fails.
    list.push_back(DurabilityEventList::MakeWeaponWord(0, 0, 1));
    std::vector<zk_uint8> bytes(1 + 4 * 20);
    bytes[0] = 20;
    for (zk_int32 i = 0; i < 20; ++i)
        ZKUT::StoreLittleEndian32(bytes.data() + 1 + 4 * i, DurabilityEventList::MakeIndexWord(1, i % 4, 1));
    // The count promises 20 words and the last one lacks a byte. Nothing is taken from the 19
    // complete words.
    EXPECT_EQ(DurabilityEventList::Read(list, bytes.data(), bytes.size() - 1),
              DurabilityEventList::kTruncated);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(DurabilityEventList::Read(list, bytes.data(), 0), DurabilityEventList::kTruncated);
    // Every announced word counts as consumed; the list keeps the first fourteen.
    EXPECT_EQ(DurabilityEventList::Read(list, bytes.data(), bytes.size()), 81);
    // Input beyond the capacity must be capped by Read itself, because push_back on a full list
    // stops the program.
    EXPECT_EQ(list.size(), DurabilityEventList::kCapacity);
    EXPECT_EQ(DurabilityEventList::Read(list, bytes.data(), 1), DurabilityEventList::kTruncated);
    const zk_uint8 none[1] = {0};
    EXPECT_EQ(DurabilityEventList::Read(list, none, 1), 1);
}

TEST(NvdFixedVectorTest, AppendingToAFullVectorStopsWithItsReport) {
    NvdFixedVector<zk_uint32, 2> vector;
    vector.push_back(1);
    vector.push_back(2);
    EXPECT_TRUE(vector.Full());
    // The report names the maximum and the current size, both 2. The size checked afterwards shows
    // that the third value was not stored.
    EXPECT_EQ(ZKTest::PanicText([&] { vector.push_back(3); }),
              "追加できる最大数を越えています(最大:2 現在:2)");
    EXPECT_EQ(vector.size(), 2u);
}

// The assembly keeps the character's set and the state bound to it: its frame step hands a
// changed set to the state, and its exposed object wears only the local player's slots.
TEST_F(EquipDataTest, TheAssemblyHandsItsChangedSetToItsStateAndWearsOnlyTheLocalPlayer) {
    ZKTest::ChrRecordsTestCharacter owner(2, characters->GetNextSerial());
    ChrAsmCtrl assembly;
    ChrAsmInitParams record;
    record.owner = &owner;
    // Appearance type 3 is the one for which the Init test above sees the face part kept.
    record.appearanceType = 3;
    record.facePartId = 77;
    ASSERT_TRUE(assembly.Initialize(record));
    EquipSet& set = assembly.GetEquipSet();
    EquipData& state = assembly.GetEquipData();
    EXPECT_EQ(set.GetOwner(), &owner);
    EXPECT_EQ(state.GetSet(), &set);
    EXPECT_EQ(state.GetAppearanceType(), 3);
    // A new set starts dirty, so the first frame step hands it over even if no slot was touched.
    EXPECT_TRUE(set.IsDirty());

    set.SetSlotItem(1, Entry(kEquipItemTypeWeapon, kSword, 1, 150.0f));
    EXPECT_EQ(state.GetEquipItemId(1), -1) << "nothing reaches the state before the frame step";
    const GameFrameRecord frame{};
    assembly.Update(frame.frameTime);
    EXPECT_FALSE(set.IsDirty());
    EXPECT_EQ(state.GetEquipItemId(1), kSword);
    EXPECT_FLOAT_EQ(state.GetSlotDurability(1), 150.0f);
    EXPECT_EQ(Mark(state.GetWeaponRow(EquipData::kSelectorRight)), 1);
    // GetSlotWord gives the item id of a slot and answers 0 for slot 52, which lies past the last
    // one.
    EXPECT_EQ(assembly.GetSlotWord(1), kSword);
    EXPECT_EQ(assembly.GetSlotWord(52), 0);
    state.SetHoldStyle(3);
    EXPECT_EQ(assembly.GetEquipStateNumber(), 3);

    // Another player's wear is its own peer's: nothing changes, no event.
    assembly.SetAppearanceValue(1, 40);
    EXPECT_FLOAT_EQ(state.GetSlotDurability(1), 150.0f);
    EXPECT_TRUE(state.GetFillingEvents().empty());
    game->TakePlayer(&owner);
    assembly.SetAppearanceValue(1, 40);
    assembly.SetAppearanceValue(52, 0);  // outside the slots: nothing
    // The owner is a local object, so the game must let go of it before the test ends.
    game->TakePlayer(nullptr);
    EXPECT_FLOAT_EQ(state.GetSlotDurability(1), 40.0f);
}

// A change of the set hands over the weapons of slots 0 to 3 and the spells; armour, rings and
// the third weapons only when their id changed (armour and weapons as their loading slots swap),
// so a weapon switch keeps what they have worn.
TEST_F(EquipDataTest, AChangedSetKeepsTheWearOfUnchangedArmourRingsAndThirdWeapons) {
    ZKTest::ChrRecordsTestCharacter owner(2, characters->GetNextSerial());
    ChrAsmCtrl assembly;
    ChrAsmInitParams record;
    record.owner = &owner;
    ASSERT_TRUE(assembly.Initialize(record));
    EquipSet& set = assembly.GetEquipSet();
    EquipData& state = assembly.GetEquipData();
    // The durabilities given here differ from the worn values set later, so each check can tell
    // whether the set's entry or the state's own wear won.
    set.SetSlotItem(1, Entry(kEquipItemTypeWeapon, kSword, 1, 150.0f));
    set.SetSlotItem(5, Entry(kEquipItemTypeWeapon, kHeavy, 1, 150.0f));
    set.SetSlotItem(6, Entry(kEquipItemTypeProtector, kHelm, 1, 30.0f));
    set.SetSlotItem(16, Entry(kEquipItemTypeRing, kRing, 1, 20.0f));
    set.SetSlotItem(30, Entry(kEquipItemTypeSpell, kSpell));
    set.SetSlotItem(31, Entry(kEquipItemTypeSpell, kSpell));
    const GameFrameRecord frame{};
    assembly.Update(frame.frameTime);
    EXPECT_EQ(state.GetWeaponEntry(1, 2)->paramId, kHeavy);
    EXPECT_EQ(state.GetArmourId(0), kHelm);
    EXPECT_EQ(state.GetRingId(0), kRing);
    EXPECT_EQ(state.GetEquipItemId(30), kSpell);
    EXPECT_EQ(state.GetEquipItemId(31), 0) << "a spell repeating the slot before it is learned once";

    // The wear goes to the state alone: the set still holds its first durabilities and is not
    // marked as changed.
    state.SetWeaponDurability(1, 2, 100.0f);
    state.SetArmourDurability(0, 10.0f);
    state.SetRingDurability(0, 5.0f);
    state.SetWeaponDurability(1, 0, 90.0f);
    ASSERT_FALSE(set.IsDirty());
    // This marks the set dirty although no item changed, so the next frame step hands everything
    // over again. That is the moment at which the worn values could be lost.
    state.SetCurrentWeapon(1, 2, true);
    ASSERT_TRUE(set.IsDirty()) << "a weapon switch marks the set";
    assembly.Update(frame.frameTime);
    EXPECT_FALSE(set.IsDirty());
    EXPECT_FLOAT_EQ(state.GetArmourDurability(0), 10.0f);
    EXPECT_FLOAT_EQ(state.GetRingDurability(0), 5.0f);
    EXPECT_FLOAT_EQ(state.GetSlotDurability(5), 100.0f);
    // Slots 0 to 3 take the set's entries again.
    EXPECT_FLOAT_EQ(state.GetSlotDurability(1), 150.0f);

    // Another id reaches the state with its own durability: a ring at once, a third weapon once
    // its loading slot has drained the part it replaced.
    set.SetSlotItem(16, Entry(kEquipItemTypeRing, kRing + 1, 1, 0.0f));
    set.SetSlotItem(5, Entry(kEquipItemTypeWeapon, kSword, 1, 70.0f));
    assembly.Update(frame.frameTime);
    EXPECT_EQ(state.GetRingId(0), kRing + 1);
    // The frame that sees the new id still shows the old weapon in slot 5, while the ring has
    // already changed. The weapon follows after kDrainTicks more frames, with the 70 given in the
    // set.
    EXPECT_EQ(state.GetWeaponEntry(1, 2)->paramId, kHeavy);
    for (zk_int32 tick = 0; tick < ChrAsmResource::kDrainTicks; ++tick) assembly.Update(frame.frameTime);
    EXPECT_EQ(state.GetWeaponEntry(1, 2)->paramId, kSword);
    EXPECT_FLOAT_EQ(state.GetSlotDurability(5), 70.0f);
    // The armour's wear must also survive all the frames stepped while the weapon was loading.
    EXPECT_FLOAT_EQ(state.GetArmourDurability(0), 10.0f);
}

// A copy shares its source's set and state: a later change on the source shows in the copy, the
// copy's frame step leaves them to the source, and a copy that outlives its source keeps what it
// wore then.
TEST_F(EquipDataTest, ACopyTakesTheValuesTheControllersKeep) {
    EquipData source;
    // The fields get values unlike their defaults, and many arrays are written away from element
    // 0, so a copy that misses a field or takes just the first element fails.
    source.handUsable[1] = false;
    // The third value, 3000, is read back below as pairedStanceId and the last, 1, as restoreByte,
    // so a copy that mixed up the order would show.
    source.weaponMotionValues[0] = {1000, 2000, 3000, 2, 1};
    source.handSwitchCounts[1] = 3;
    source.handSwitchBlocks[0] = 1;
    source.staminaCostValue = 0.5f;
    source.recordByte37 = -2;
    source.SetSaveFlag(4);
    source.refreshByte = 6;
    source.readyByte = true;
    source.weaponSlotFlags[5] = 9;
    source.reinforceBonuses[9] = 1.5f;
    source.baseDamage[0] = 2.5f;
    source.weaponSecondValues[1] = 3.5f;
    source.resistanceValues[4] = 4.5f;
    source.weaponRates[1][0] = 5.5f;
    source.breakEffects[13].soundClass = 4;
    source.breakEvents.push_back({});
    equip->CopyFrom(source, &link);
    EXPECT_FALSE(equip->handUsable[1]);
    EXPECT_EQ(equip->weaponMotionValues[0].pairedStanceId, 3000);
    EXPECT_EQ(equip->weaponMotionValues[0].restoreByte, 1);
    // The answer comes from the copied fields: hand 1 arrives unusable and with a switch count of
    // 3, hand 0 with its block set.
    EXPECT_FALSE(equip->CanSwitchHand(1));
    EXPECT_FALSE(equip->CanSwitchHand(0));
    EXPECT_EQ(equip->staminaCostValue, 0.5f);
    EXPECT_EQ(equip->recordByte37, -2);
    EXPECT_EQ(equip->saveFlag, 4);
    EXPECT_EQ(equip->refreshByte, 6);
    EXPECT_TRUE(equip->readyByte);
    EXPECT_EQ(equip->weaponSlotFlags[5], 9);
    EXPECT_EQ(equip->reinforceBonuses[9], 1.5f);
    EXPECT_EQ(equip->baseDamage[0], 2.5f);
    EXPECT_EQ(equip->GetWeaponSecondValue(EquipData::kSelectorLeft), 3.5f);
    EXPECT_EQ(equip->resistanceValues[4], 4.5f);
    EXPECT_EQ(equip->GetWeaponRate(1, 0), 5.5f);
    EXPECT_EQ(equip->breakEffects[13].soundClass, 4);
    EXPECT_EQ(equip->breakEvents.size(), 1u);
    EXPECT_EQ(equip->GetEffectLink(), &link) << "the link given, not the source's";
}

TEST_F(EquipDataTest, ACopySharesItsSourcesSetAndStateAndOutlivesIt) {
    ZKTest::ChrRecordsTestCharacter owner(2, characters->GetNextSerial());
    ZKTest::ChrRecordsTestCharacter double_(3, characters->GetNextSerial());
    auto source = std::make_unique<ChrAsmCtrl>();
    ChrAsmInitParams record;
    record.owner = &owner;
    ASSERT_TRUE(source->Initialize(record));
    const GameFrameRecord frame{};
    source->GetEquipSet().SetSlotItem(1, Entry(kEquipItemTypeWeapon, kSword));
    source->Update(frame.frameTime);

    ChrAsmCopyCtrl copy(nullptr);
    // Without a source there is nothing to share, so the copy refuses to start. The same object
    // can still be initialised afterwards.
    EXPECT_FALSE(copy.InitializeCopy(&double_, nullptr, false, -1, -1, false));
    ASSERT_TRUE(copy.InitializeCopy(&double_, source.get(), false, -1, -1, false));
    EXPECT_EQ(copy.GetShareSource(), source.get());
    // Sharing means the same objects, not equal values, so the addresses are compared.
    EXPECT_EQ(&copy.GetEquipSet(), &source->GetEquipSet());
    EXPECT_EQ(&copy.GetEquipData(), &source->GetEquipData());

    source->GetEquipSet().SetSlotItem(3, Entry(kEquipItemTypeWeapon, kBow));
    copy.Update(frame.frameTime);
    EXPECT_TRUE(source->GetEquipSet().IsDirty()) << "the copy does not step its source's state";
    // Stepping the copy left the bow in the set. Slot 3 in the shared state is still the bare hand
    // until the source runs its own frame step.
    EXPECT_EQ(copy.GetEquipData().GetWeaponEntry(1, 1)->paramId, kEquipBareHandWeaponId);
    source->Update(frame.frameTime);
    EXPECT_EQ(copy.GetEquipData().GetWeaponEntry(1, 1)->paramId, kBow);
    source->GetEquipData().SetHoldStyle(3);
    EXPECT_EQ(copy.GetEquipData().GetHoldStyle(), 3);

    // A copy of a copy shares the first source.
    ChrAsmCopyCtrl second(nullptr);
    ASSERT_TRUE(second.InitializeCopy(&double_, &copy, false, -1, -1, false));
    // The second copy must look through the first to the real source, or its sharing would depend
    // on a copy that can go away separately.
    EXPECT_EQ(second.GetShareSource(), source.get());

    // Destroying the source ends the sharing for both copies. Each keeps the last values in a set
    // and state of its own.
    source.reset();
    EXPECT_EQ(copy.GetShareSource(), nullptr);
    // The state must now point to the copy's own set; a pointer left on the source's set would
    // refer to a destroyed object.
    EXPECT_EQ(copy.GetEquipData().GetSet(), &copy.GetEquipSet());
    EXPECT_EQ(copy.GetEquipSet().GetMirrorId(3), kBow);
    // Ownership changes with the set: it belonged to the source's character and now belongs to the
    // one given to InitializeCopy.
    EXPECT_EQ(copy.GetEquipSet().GetOwner(), &double_);
    EXPECT_EQ(copy.GetEquipData().GetWeaponEntry(1, 1)->paramId, kBow);
    EXPECT_EQ(copy.GetEquipData().GetHoldStyle(), 3);
    EXPECT_EQ(second.GetEquipSet().GetMirrorId(1), kSword);
    copy.Update(frame.frameTime);  // its own now
}

TEST_F(EquipDataTest, GameDataWrappersReachTheInventoryOnlyForTheLocalPlayersOwnEquipment) {
    ASSERT_NE(HeldItemsTestSupport::HeldItems::Created(game->GetGameDataManager()), nullptr);
    EquipInventoryStandIn& inventory = GetEquipInventoryStandIn();
    inventory = EquipInventoryStandIn();
    // The answers 5, 6, 7 and 8 differ, so the sum of 26 further down shows that each call passed
    // on its own answer.
    inventory.ammunitionUseAnswer = 5;
    inventory.slotQueryAnswer = 6;
    inventory.counter = 7;
    inventory.flagAnswer = 8;
    ZKTest::ChrRecordsTestCharacter owner(2, characters->GetNextSerial());
    owner.SetChrType(1);
    EquipSet set;
    set.SetOwner(&owner);
    EquipData state(&set);
    state.SetAmmunition(0, kArrow, 10);  // category 1 in the first arrow slot
    state.SetSpell(0, kSpell);
    state.SetSpell(2, kSpell + 1);
    const auto every = [&state]() {
        return state.UseAmmo(1, 0) + state.QueryInventorySlot(3) + state.GetInventoryCounter() +
               state.QueryInventoryFlag();
    };
    // No local player yet, and a state without a set: nothing reaches the inventory, all answer 0.
    EquipData free;
    free.SetSpell(0, kSpell);
    // Two ways to be shut out: the first state has no set and so no owner, the second has an owner
    // who is not the local player yet.
    for (EquipData* s : {&free, &state}) {
        EXPECT_EQ(s->UseAmmo(1, 0) + s->QueryInventorySlot(3) + s->GetInventoryCounter() + s->QueryInventoryFlag(), 0);
        s->ResetInventoryState();
        s->SetInventoryValue(9);
        s->AdvanceSpellSlot();
    }
    // The counters confirm that no call got through; an answer of 0 alone could also come from the
    // inventory.
    EXPECT_EQ(inventory.ammunitionUses + inventory.slotQueries + inventory.stateResets + inventory.valuesSet +
                  inventory.flagQueries + inventory.ammunitionStateClears,
              0);
    EXPECT_EQ(state.GetCurrentSpellIndex(), 0);

    game->TakePlayer(&owner);
    EXPECT_EQ(every(), 5 + 6 + 7 + 8);
    EXPECT_EQ(inventory.lastAmmunitionSlot, 0);
    EXPECT_EQ(inventory.lastSlotQuery, 3);
    // Bolts asked of an empty bolt slot, or an unknown kind: the ammunition state is cleared.
    EXPECT_EQ(state.UseAmmo(3, 0), 0);
    EXPECT_EQ(state.UseAmmo(2, 1), 0);
    // The one use counted comes from the earlier call for arrows. Both refused requests were
    // stopped before the inventory and cleared its ammunition state instead.
    EXPECT_EQ(inventory.ammunitionUses, 1);
    EXPECT_EQ(inventory.ammunitionStateClears, 2);
    state.ResetInventoryState();
    state.SetInventoryValue(kSpell);
    EXPECT_EQ(inventory.stateResets, 1);
    EXPECT_EQ(inventory.lastValue, kSpell);
    // The inventory's spell selection moves on and the state takes it: with no spell in the
    // inventory's slots it selects none, and the state's current spell is 0.
    state.AdvanceSpellSlot();
    EXPECT_EQ(state.GetCurrentSpellIndex(), 0);
    // The owner is still the game's local player here. The character type alone is enough to cut
    // the equipment off from the inventory.
    owner.SetChrType(2);  // a phantom's equipment is not the player's
    EXPECT_EQ(every(), 0);
    game->TakePlayer(nullptr);
    inventory = EquipInventoryStandIn();
}

TEST_F(EquipDataTest, ASyncedRingDurabilityReachesTheInventoryOnlyWhenItsEquippedEntryMatches) {
    // A ring item (ItemTypeParam kind 6) naming RingParam kRing, kept in the bag's list of code 500.
    using ItemTableTestSupport::Row;
    using ItemTableTestSupport::WriteItemTable;
    using T = Item2ParamContainer;
    constexpr zk_int32 kRingItem = 601;
    GameDataManager* data = game->GetGameDataManager();
    ItemInventory2* inventory = HeldItemsTestSupport::HeldItems::Created(data);
    ASSERT_NE(inventory, nullptr);
    ItemTableTestSupport::ItemTableInstaller items(&data->GetItemParams());
    // The ring item points to type row 30 and to ring row kRing. The second link is what the
    // inventory entry is matched by later.
    ASSERT_TRUE(items.Install(T::kItemParam, WriteItemTable({Row(T::kItemParam, 0),
                                                             Row(T::kItemParam, kRingItem)
                                                                 .Set(ItemParamRow::kItemClass, zk_uint8{7})
                                                                 .Set(ItemParamRow::kItemTypeId, 30)
                                                                 .Set(ItemParamRow::kMaxCount, zk_uint16{1})
                                                                 .Set(ItemParamRow::kFlags, zk_uint8{8})
                                                                 .Set(ItemParamRow::kRingParamId, kRing)})));
    ASSERT_TRUE(items.Install(T::kItemTypeParam, WriteItemTable({Row(T::kItemTypeParam, 0),
                                                                 Row(T::kItemTypeParam, 30).Set(ItemTypeParamRow::kKind, zk_uint8{6})})));
    ASSERT_TRUE(items.Install(T::kItemUsageParam, WriteItemTable({Row(T::kItemUsageParam, 0)})));
    std::vector<ZKTest::ChrParamRow> menu;
    for (zk_uint32 code : {0u, 500u, 700u, 2000u})
        menu.push_back(Row(T::kMenuCategoryIconParam, code)
                           .Set(MenuCategoryIconRow::kBagList, zk_uint8{0})
                           .Set(MenuCategoryIconRow::kCofferList, zk_uint8{255})
                           .Set(MenuCategoryIconRow::kShopList, zk_uint8{255}));
    ASSERT_TRUE(items.Install(T::kMenuCategoryIconParam, WriteItemTable(menu)));
    inventory->Reset();
    ItemInventory2BagList& bag = inventory->GetManager()->GetBag();
    ItemAddRequest request;
    request.itemId = kRingItem;
    request.count = 1;
    // The item starts at 50, unlike any value set below, so an untouched entry can be told from an
    // updated one.
    request.durability = 50.0f;
    bag.AddItem(request);
    InventoryEntry* ring = bag.GetLastAdded();
    ASSERT_NE(ring, nullptr);
    inventory->EquipEntryInSlot(10, ring);  // inventory slot 10: the first ring slot (16)
    // Confirms that the entry really sits in the first ring slot; otherwise the matching case
    // would run as the empty-slot case.
    ASSERT_EQ(inventory->GetEntryInEquipmentSlot(kEquipSlotRings), ring);

    ZKTest::ChrRecordsTestCharacter owner(2, characters->GetNextSerial());
    // The synced call reaches the inventory under the same conditions as the other wrappers: a set
    // whose owner has type 1 and is the local player.
    owner.SetChrType(1);
    EquipSet set;
    set.SetOwner(&owner);
    EquipData state(&set);
    game->TakePlayer(&owner);
    // The entry names the equipped ring: both take the value.
    state.SetRing(0, kRing);
    // Ring index 0 leads to the inventory's first ring slot, where the entry names kRing as well,
    // so the entry and the state both take 30.
    state.SetRingDurabilitySynced(0, 30.0f);
    EXPECT_FLOAT_EQ(ring->GetDurability(), 30.0f);
    EXPECT_FLOAT_EQ(state.GetRingDurability(0), 30.0f);
    // Another ring equipped than the entry names: nothing at all changes.
    state.SetRing(0, kRing + 1);
    // Read after SetRing, because what matters is that the synced call changes nothing from here
    // on, not which durability the new ring starts with.
    const zk_float32 before = state.GetRingDurability(0);
    state.SetRingDurabilitySynced(0, 20.0f);
    EXPECT_FLOAT_EQ(ring->GetDurability(), 30.0f);
    EXPECT_FLOAT_EQ(state.GetRingDurability(0), before);
    // An empty inventory slot: the equipment's own value only.
    state.SetRing(1, kRing);
    // Ring index 1 has no inventory entry. That is no mismatch, so the state takes the value,
    // while the entry in the first ring slot keeps its 30.
    state.SetRingDurabilitySynced(1, 10.0f);
    EXPECT_FLOAT_EQ(state.GetRingDurability(1), 10.0f);
    EXPECT_FLOAT_EQ(ring->GetDurability(), 30.0f);
    game->TakePlayer(nullptr);
    // The inventory belongs to the shared game data, so the ring is cleared out while the item
    // tables it refers to are still installed.
    inventory->Reset();
}

TEST_F(EquipDataTest, AnArmourPiecesDefenceAndAbsorptionFollowItsReinforceRowAtItsLevel) {
    // ArmorParam byte 24 names the reinforce row; defence kind k reads the pair at 4k (48 + 4k at
    // the maximum level, byte 96), absorption the nine pairs at 12 and 60, widened to ten.
    const zk_uint32 armourSize = GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam,
                                ZKTest::WriteChrParamTable({ChrParamRow(kHelm, armourSize).I32(24, 90)})));
    ChrParamRow reinforce(90, GetChrParamRequiredRowSize(ChrParamSlot::ArmorReinforceParam));
    // Defence kind 2 reads the pair at 8 and 56, which is 10 at level 0 and 30 at the maximum
    // level of 4.
    reinforce.F32(8, 10.0f).F32(56, 30.0f).U8(96, 4);
    // Absorption pair k runs from k to 100, so at half the maximum level it gives (k + 100) / 2.
    // The differing results show where each of the nine pairs ends up in the ten outputs.
    for (zk_uint32 k = 0; k < 9; ++k) reinforce.F32(12 + 4 * k, static_cast<zk_float32>(k)).F32(60 + 4 * k, 100.0f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorReinforceParam, ZKTest::WriteChrParamTable({reinforce})));
    EquipSetEntry helm = Entry(kEquipItemTypeProtector, kHelm);
    helm.level = 2;
    equip->ApplySetEntry(kEquipSlotArmour + 1, helm);
    // Level 2 of 4 gives 10 + (30 - 10) * 2 / 4 = 20.
    EXPECT_FLOAT_EQ(equip->GetArmourDefence(1, 2), 20.0f) << "halfway to the maximum level";
    EXPECT_EQ(equip->GetArmourDefence(1, 4), 0.0f) << "no such kind";
    EXPECT_EQ(equip->GetArmourDefence(0, 2), 0.0f) << "an empty piece";
    zk_float32 out[10];
    equip->GetArmourAbsorption(1, out);
    // Pairs 0 to 6 keep their places: pair 0 gives 50 and pair 6 gives 53.
    EXPECT_FLOAT_EQ(out[0], 50.0f);
    EXPECT_FLOAT_EQ(out[6], 53.0f);
    // The tenth value is a 0 put in at place 7. Pairs 7 and 8 move up by one, to 53.5 at place 8
    // and 54 at place 9.
    EXPECT_EQ(out[7], 0.0f);
    EXPECT_FLOAT_EQ(out[8], 53.5f);
    EXPECT_FLOAT_EQ(out[9], 54.0f);
    // The array still holds the figures of piece 1, so this shows that an empty piece writes zeros
    // over all ten places and does not just return.
    equip->GetArmourAbsorption(0, out);
    for (zk_float32 v : out) EXPECT_EQ(v, 0.0f);
}

}  // namespace EquipDataTestDetail
