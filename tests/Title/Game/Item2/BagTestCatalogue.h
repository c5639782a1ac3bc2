// A small item catalogue for the bag and coffer tests: item, type, usage, flask and menu tables
// in the item parameter container, the character tables the slots read (WeaponParam 3400000,
// ArmorParam 21001100-21001103, SpellParam rows with their slot costs), recording fakes of the
// local player's equipment, and a saved block.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Item2/GrantedItemSet.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemFigureCalculatorStandIn.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Item2/LocalPlayerSpellStandIn.h"
#include "Title/Source/Game/Item2/PlayerEquipData.h"
#include "Title/Source/Game/Item2/LocalPlayerAttunementStandIn.h"
#include "Title/Source/Game/Item2/PlayerEquipSetters.h"
#include "Title/Source/Game/World/AppLog.h"

namespace BagTestCatalogue {

using ItemTableTestSupport::Row;
using ItemTableTestSupport::WriteItemTable;
using ZKTest::ChrParamRow;
using T = Item2ParamContainer;

// Items (ItemParam ids) and the parameter ids they name.
constexpr zk_int32 kArrow = 100;       // kind 9, class 6, type 1130, at most 99
constexpr zk_int32 kBolt = 101;        // kind 9, class 6, type 1160
constexpr zk_int32 kGrass = 200;       // kind 8, class 8, at most 4, usability 0, removed on use
constexpr zk_int32 kHerb = 202;        // kind 8, class 8, at most 99, usability 1
constexpr zk_int32 kFlask = 201;       // kind 8, the flask
constexpr zk_int32 kMaterial = 300;    // kind 2: MenuCategoryIconParam row 720 names no list
constexpr zk_int32 kSword = 400;       // kind 3, class 0
constexpr zk_int32 kHelm = 500;        // kind 5, class 2 (slot 6)
constexpr zk_int32 kGauntlets = 502;   // kind 5, class 4 (slot 8)
constexpr zk_int32 kRing = 600;        // kind 6, class 7
constexpr zk_int32 kSpellA = 700;      // kind 7, cost 2
constexpr zk_int32 kSpellB = 701;      // kind 7, cost 2
constexpr zk_int32 kSpellC = 702;      // kind 7, cost 1
constexpr zk_int32 kGesture = 800;     // kind 1, type 3000
constexpr zk_int32 kTalisman = 801;    // kind 1, another type
// This id and the next are set up like the herb below: class 8, type 9, at most 99.
constexpr zk_int32 kUsedAsItem = 60406000;
constexpr zk_int32 kUsedAsVariant = 60406010;
constexpr zk_int32 kChestVariant = 21330101;  // kind 5, class 3 (slot 7)
// The arrow uses this id and the bolt the one after it.
constexpr zk_int32 kArrowParam = 9100;
constexpr zk_int32 kRingParam = 9600;
// Spells A, B and C use this id plus 0, 1 and 2, and the SpellParam rows further down follow the
// same numbering.
constexpr zk_int32 kSpellParamBase = 9700;
constexpr zk_int32 kGestureParam = 9800;
constexpr zk_int32 kDefaultWeapon = 3400000;
// First of four consecutive armour rows. The helm names this one, the chest variant the next and
// the gauntlets the one after; the fourth has a row but no item.
constexpr zk_int32 kDefaultArmor = 21001100;

// One object plays three roles for the local player: it takes the equipment notices, takes the
// slot and refresh calls, and answers the attunement question. Everything received is appended in
// call order, so tests can check the sequence as well as the content.
struct RecordingEquipment : PlayerEquipSetters, PlayerEquipData, LocalPlayerAttunementAnswers {
    struct SlotCall {
        zk_int32 slot, paramId, count;
        // Lets tests compare whole lists of calls. The count is widened from 16 bits to 32 when it
        // is recorded, which loses nothing.
        bool operator==(const SlotCall&) const = default;
    };
    void SetWeaponSlot(const EquipSlotNotice& n) override { weapons.push_back(n); }
    void SetArmorSlot(const EquipSlotNotice& n) override { armour.push_back(n); }
    void SetRingSlot(const EquipSlotNotice& n) override { rings.push_back(n); }
    zk_uint8 GetAttunementValue() const override { return attunement; }
    void SetSlotItemById(zk_int32 slot, zk_int32 paramId, zk_uint16 count) override {
        slots.push_back({slot, paramId, count});
    }
    void RequestEquipRefresh(RefreshReason reason) override { refreshes.push_back(reason); }
    // Forgets the recorded calls only. The attunement value is an input set by the test and stays
    // as it is.
    void Clear() {
        weapons.clear();
        armour.clear();
        rings.clear();
        slots.clear();
        refreshes.clear();
    }
    std::vector<EquipSlotNotice> weapons, armour, rings;
    std::vector<SlotCall> slots;
    std::vector<RefreshReason> refreshes;
    zk_uint8 attunement = 0;
};

// Always answers, and with column 1, the one whose use counts the spell rows of this catalogue
// hold at offset 241: 5 for spells A and B, 1 for C.
struct SpellPlayer : LocalPlayerSpellAnswers {
    bool Get(zk_int8& column, zk_float32& multiplier) const override {
        column = 1;
        multiplier = 1.0f;
        return true;
    }
};

// Calculators whose figures name their inputs: the weapon's first figures are its id's last digit
// plus 1..8, its second the durability plus 0..9, its third the upgrade and attribute word; the
// armour's figures the upgrade level plus 0..12. Attribute rows hold words 10, 11, ... 18 (none
// for attribute 9); the ratios are set by the test.
struct RecordingCalculators : ItemFigureCalculators {
    void CalcWeaponFigures(WeaponFigures& out, const WeaponFigureInput& in) const override {
        weaponInputs.push_back(in);
        // Only the last digit of the id counts: weapon 3400000 gives 1 to 8, and an id ending in 3
        // would give 4 to 11.
        for (zk_int32 i = 0; i < 8; ++i) out.first[i] = static_cast<zk_int16>(in.weaponId % 10 + i + 1);
        // With the durability of 5 that Request fills in, the ten figures run from 5 to 14.
        for (zk_int32 i = 0; i < 10; ++i) out.second[i] = in.durability + static_cast<zk_float32>(i);
        // Only the low 16 bits of the word survive the cast, so a test has to expect the shortened
        // value.
        out.third = static_cast<zk_int16>(in.upgradeAndAttribute);
    }
    void CalcArmorFigures(ArmorFigures& out, const ArmorFigureInput& in) const override {
        armorInputs.push_back(in);
        for (zk_int32 i = 0; i < 13; ++i) out.figures[i] = static_cast<zk_int16>(in.upgradeLevel + i);
    }
    const void* GetCustomAttributeRow(const void*, zk_uint8 attribute) const override {
        // Every attribute but 9 gets the same row, so a result can not show which attribute was
        // asked for; 9 covers the case without a row.
        return attribute == 9 ? nullptr : attributeRow;
    }
    void GetAttributeRatios(const void*, zk_uint8, zk_float32 (&out)[kAttributeRatioCount]) const override {
        // Both arguments are ignored and the array is copied as it stands, all zero until a test
        // fills it.
        for (zk_int32 i = 0; i < kAttributeRatioCount; ++i) out[i] = ratios[i];
    }
    zk_float32 GetWeaponStatFactor(const void*, const void*, zk_int32) const override { return 0.5f; }
    zk_float32 GetArmorStatFactor(const void*, const void*) const override { return 0.25f; }
    RecordingCalculators() {
        // Nine words of four bytes fill the 36-byte row: word 0 is 10 at offset 0, and word 8 is
        // 18 at offset 32. They are stored byte by byte in little-endian order, so the row does
        // not depend on the host's own order.
        for (zk_int32 i = 0; i < 9; ++i) ZKUT::StoreLittleEndian32(attributeRow + 4 * i, static_cast<zk_uint32>(10 + i));
    }
    // Mutable because the calculator methods are const and still have to record their inputs.
    mutable std::vector<WeaponFigureInput> weaponInputs;
    mutable std::vector<ArmorFigureInput> armorInputs;
    zk_uint8 attributeRow[36] = {};
    zk_float32 ratios[kAttributeRatioCount] = {};
};

// A granted set that the test fills through two parallel lists. The ids decide how many elements
// there are; the counts may be shorter or left empty.
struct GrantedList : GrantedItemSet {
    zk_int32 GetElementCount() const override { return static_cast<zk_int32>(ids.size()); }
    GrantedItemRecord GetElement(zk_int32 index) const override {
        GrantedItemRecord record;
        // An index outside the list, negative ones included, gives a default record instead of
        // reading past the vector.
        if (index >= 0 && index < GetElementCount()) {
            record.itemId = ids[index];
            // With two ids and counts {5}, the first element has count 5 and the second falls back
            // to 1.
            record.count = index < static_cast<zk_int32>(counts.size()) ? counts[index] : 1;
        }
        return record;
    }
    std::vector<zk_int32> ids;
    // Each element's count (1 past the end).
    std::vector<zk_int16> counts;
};

// Builds one item row and returns it, so the caller can chain the parameter id that fits the
// item's class.
inline ChrParamRow Item(zk_int32 id, zk_uint8 itemClass, zk_int32 type, zk_uint16 maximum) {
    // The type number is written as the usage id too. The usage table below holds rows 0 and 8
    // only, so of the items here just the grass, with type 8, finds a usage row of its own.
    return Row(T::kItemParam, static_cast<zk_uint32>(id))
        .Set(ItemParamRow::kItemClass, itemClass)
        .Set(ItemParamRow::kItemTypeId, type)
        .Set(ItemParamRow::kItemUsageId, type)
        .Set(ItemParamRow::kMaxCount, maximum);
}

// Installs the whole catalogue before each test and connects the recording fakes as the local
// player. Tests may call InstallMenu or InstallCharacterTables again with the other argument to
// swap one group of tables.
class CatalogueTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        AppLog::SetEnabled(false);
        // Created here and not as a plain member, because it works on the character tables of the
        // base fixture and has to be gone before the base is torn down.
        chrTables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        InstallCharacterTables(true);
        // Types (kind at 24), by the item type id the items name.
        std::vector<ChrParamRow> types;
        // Each pair is a type id and its kind. Types 8, 9 and 450 share kind 8 but only type 8 may
        // not be moved, so a check by kind instead of by type would be noticed.
        for (const auto& [id, kind] : std::vector<std::pair<zk_int32, zk_uint8>>{{0, 0},
                                                                                  {2, 2},
                                                                                  {8, 8},
                                                                                  {9, 8},
                                                                                  {10, 3},
                                                                                  {11, 11},
                                                                                  {20, 5},
                                                                                  {30, 6},
                                                                                  {40, 7},
                                                                                  {41, 1},
                                                                                  {450, 8},
                                                                                  {1130, 9},
                                                                                  {1160, 9},
                                                                                  {3000, 1}})
            // Every type but 8 may move to the warehouse.
            types.push_back(Row(T::kItemTypeParam, id)
                                .Set(ItemTypeParamRow::kKind, kind)
                                .Set(ItemTypeParamRow::kMoveFlags, static_cast<zk_uint8>(id == 8 ? 0 : 2)));
        ASSERT_TRUE(itemTables.Install(T::kItemTypeParam, WriteItemTable(types)));
        // Usage 8: usability 0 (bit 2) and removed on use (bit 3).
        ASSERT_TRUE(itemTables.Install(
            T::kItemUsageParam, WriteItemTable({Row(T::kItemUsageParam, 0),
                                                Row(T::kItemUsageParam, 8).Set(ItemUsageParamRow::kUseFlags, zk_uint8{12})})));
        // Rows stand in ascending id order, starting with a plain row 0. The second argument of
        // Item is the class and the third the type; the kind is found through the type table, so
        // the sword's type 10 leads to kind 3.
        ASSERT_TRUE(itemTables.Install(
            T::kItemParam,
            WriteItemTable({Row(T::kItemParam, 0),
                            Item(kArrow, 6, 1130, 99).Set(ItemParamRow::kArrowParamId, kArrowParam),
                            Item(kBolt, 6, 1160, 99).Set(ItemParamRow::kArrowParamId, kArrowParam + 1),
                            Item(kGrass, 8, 8, 4), Item(kFlask, 8, 450, 1), Item(kHerb, 8, 9, 99),
                            Item(kMaterial, 8, 2, 99),
                            Item(kSword, 0, 10, 1).Set(ItemParamRow::kWeaponParamId, kDefaultWeapon),
                            Item(kHelm, 2, 20, 1).Set(ItemParamRow::kArmorParamId, kDefaultArmor),
                            Item(kGauntlets, 4, 20, 1).Set(ItemParamRow::kArmorParamId, kDefaultArmor + 2),
                            Item(kRing, 7, 30, 1).Set(ItemParamRow::kRingParamId, kRingParam),
                            Item(kSpellA, 9, 40, 1).Set(ItemParamRow::kSpellParamId, kSpellParamBase),
                            Item(kSpellB, 9, 40, 1).Set(ItemParamRow::kSpellParamId, kSpellParamBase + 1),
                            Item(kSpellC, 9, 40, 1).Set(ItemParamRow::kSpellParamId, kSpellParamBase + 2),
                            Item(kGesture, 10, 3000, 1).Set(ItemParamRow::kGestureParamId, kGestureParam),
                            Item(kTalisman, 10, 41, 1),
                            Item(kChestVariant, 3, 20, 1).Set(ItemParamRow::kArmorParamId, kDefaultArmor + 1),
                            Item(kUsedAsItem, 8, 9, 99), Item(kUsedAsVariant, 8, 9, 99)})));
        // Flask: uses level 1 holds 3 charges.
        ASSERT_TRUE(itemTables.Install(
            T::kCordialFlaskMaxReinforceParam,
            WriteItemTable({Row(T::kCordialFlaskMaxReinforceParam, 0)
                                .Set(CordialFlaskMaxReinforceRow::kMinLevel, zk_uint8{1})
                                .Set(CordialFlaskMaxReinforceRow::kMaxLevel, zk_uint8{5}),
                            Row(T::kCordialFlaskMaxReinforceParam, 1)
                                .Set(CordialFlaskMaxReinforceRow::kMaxLevel, zk_uint8{3})})));
        std::vector<ChrParamRow> levels;
        // Levels 0 to 2 all hold 3 charges, so the charge count does not depend on which of these
        // levels is looked up.
        for (zk_uint32 level = 0; level < 3; ++level)
            levels.push_back(Row(T::kCordialFlaskLvDataParam, level).Set(CordialFlaskLvDataRow::kMaxCharges, zk_uint8{3}));
        ASSERT_TRUE(itemTables.Install(T::kCordialFlaskLvDataParam, WriteItemTable(levels)));
        InstallMenu(true);
        block.assign(65724, 0);
        // Fills 100 bytes, which is 50 slot records of two bytes, from the offset SlotRecord
        // reads. A slot that nothing has written therefore reads 65535, while the rest of the
        // block is zero.
        std::memset(block.data() + 65540, 0xFF, 100);
        // The four setters store pointers to members of this fixture, so TearDown has to clear
        // them before the fixture is destroyed.
        SetPlayerEquipSetters(&equipment);
        SetLocalPlayerAttunementAnswers(&equipment);
        SetPlayerEquipData(&equipment);
        SetLocalPlayerSpellAnswers(&spellPlayer);
    }
    // Clears the shared pointers first, then removes the character tables while the base fixture
    // they belong to still exists. The log is switched back on for the tests that follow.
    void TearDown() override {
        SetPlayerEquipSetters(nullptr);
        SetLocalPlayerAttunementAnswers(nullptr);
        SetPlayerEquipData(nullptr);
        SetLocalPlayerSpellAnswers(nullptr);
        chrTables.reset();
        AppLog::SetEnabled(true);
        HandleWorldTest::TearDown();
    }
    // Bag list numbers (byte 0) and coffer list numbers (byte 1) by property code.
    void InstallMenu(bool named) {
        std::vector<ChrParamRow> rows;
        // Each entry is property code, bag list, coffer list, and 255 stands for no list. Code 710
        // is in bag list 1 and coffer list 0, code 900 in a coffer list only, and code 720 in
        // neither.
        for (const auto& [code, bag, coffer] : std::vector<std::tuple<zk_uint32, zk_uint8, zk_uint8>>{
                 {0, 0, 255}, {400, 0, 255}, {410, 1, 255}, {420, 2, 255}, {430, 3, 255}, {500, 0, 255},
                 {600, 0, 255}, {700, 0, 255}, {710, 1, 0}, {720, 255, 255}, {800, 0, 255}, {900, 255, 0},
                 {2000, 0, 255}})
            rows.push_back(Row(T::kMenuCategoryIconParam, code)
                               .Set(MenuCategoryIconRow::kBagList, bag)
                               .Set(MenuCategoryIconRow::kCofferList, coffer));
        ASSERT_TRUE(itemTables.Install(T::kMenuCategoryIconParam, WriteItemTable(rows, named)));
    }
    // Without armour the table is still installed but holds only row 1, so a lookup of 21001100 to
    // 21001103 finds nothing. A failed assertion ends this helper alone; the caller carries on.
    void InstallCharacterTables(bool withArmor) {
        const zk_uint32 armorSize = GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam);
        ASSERT_TRUE(chrTables->Install(
            ChrParamSlot::WeaponParam,
            ZKTest::WriteChrParamTable({ChrParamRow(kDefaultWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam))
                                            .F32(40, 80.0f)})));
        std::vector<ChrParamRow> armour;
        // The flag is part of the loop condition, so without armour no part is added. With it,
        // part 0 holds 10 and 1 at its two offsets, and part 3 holds 13 and 4.
        for (zk_int32 part = 0; part < 4 && withArmor; ++part)
            armour.push_back(ChrParamRow(kDefaultArmor + part, armorSize)
                                 .F32(56, 10.0f + part)
                                 .U8(5, static_cast<zk_uint8>(part + 1)));
        if (!withArmor) armour.push_back(ChrParamRow(1, armorSize));
        ASSERT_TRUE(chrTables->Install(ChrParamSlot::ArmorParam, ZKTest::WriteChrParamTable(armour)));
        // Slot costs at 240, use counts for status column 1 at 241.
        ASSERT_TRUE(chrTables->Install(ChrParamSlot::SpellParam,
                                       ZKTest::WriteChrParamTable({ChrParamRow(kSpellParamBase, 250).U8(240, 2).U8(241, 5),
                                                                   ChrParamRow(kSpellParamBase + 1, 250).U8(240, 2).U8(241, 5),
                                                                   ChrParamRow(kSpellParamBase + 2, 250).U8(240, 1).U8(241, 1)})));
    }
    // The shortest call asks for one item with origin 0. The durability is always 5, which the
    // weapon figures above then start from.
    ItemAddRequest Request(zk_int32 itemId, zk_int16 count = 1, zk_uint8 origin = 0) {
        ItemAddRequest request;
        request.itemId = itemId;
        request.count = count;
        request.origin = origin;
        request.durability = 5.0f;
        return request;
    }
    // Reads one two-byte record: slot 3 lies at offset 65546. Slots 0 to 49 are inside the area
    // that SetUp fills with FF bytes.
    zk_uint16 SlotRecord(zk_int32 slot) const { return ZKUT::LoadLittleEndian16(block.data() + 65540 + 2 * slot); }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> chrTables;
    // Must stay ahead of the cursor and the table installer, which take its address. Members are
    // destroyed in reverse order, so the container also outlives both.
    Item2ParamContainer container;
    ItemParamCursor cursor{&container};
    ItemTableTestSupport::ItemTableInstaller itemTables{&container};
    RecordingEquipment equipment;
    SpellPlayer spellPlayer;
    std::vector<zk_uint8> block;
};

}  // namespace BagTestCatalogue
