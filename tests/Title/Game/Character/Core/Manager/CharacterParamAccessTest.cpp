// The character's parameter look-ups over the character manager's tables: death-type ids by
// selector, mode and the grouped rule, the rows they name, and the phantom and foot effect fields
// with their range checks.
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace CharacterParamAccessTest {

using ZKTest::ChrParamRow;

// Checks the parameter look-ups against small tables built in memory, where a distinct number at a
// known offset shows which field was read. The fixture starts a game, installs the tables through
// its character manager and points a bare character at a row buffer the test owns, so a test can
// change a byte or a mode and ask again. A look-up goes from the character to an id, from the id
// to a row and from the row to a field, with null or zero for a missing row. The last two tests
// use no fixture and start no game.
class ParamCharacter : public CharacterCtrl {
public:
    ParamCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) {
        // Assigned in the body because the base constructor runs before these members exist. The
        // character reads the test's own buffer, so a later write through main shows in the next
        // look-up.
        m_attributeRecord = &attribute;
        SetParamRows(main.data.data(), nullptr, nullptr);
    }
    ~ParamCharacter() override {
        // The members are destroyed before the base destructor runs, so without these lines the
        // base would still hold pointers to dead objects.
        m_attributeRecord = nullptr;
        m_appearance = nullptr;
        m_equipData = nullptr;
    }
    // Kept out of the constructor so that a test can first see how a character without equipment
    // answers.
    void UseEquipment() {
        m_appearance = &assembly;
        m_equipData = &equipment;
    }
    ChrAttributeRecord attribute;
    ChrAsmTestCtrl assembly;
    EquipData equipment;
    ChrParamRow main{1, 360};
};

class ParamAccessTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        // Row 500 holds 1.0 and row 100510 holds -2.0 at offset 0, which gives the sign check one
        // row of each kind.
        ASSERT_TRUE(tables->Install(ChrParamSlot::DeadTypeParam,
                                    ZKTest::WriteChrParamTable({ChrParamRow(500, 44).F32(0, 1.0f),
                                                                ChrParamRow(100510, 44).F32(0, -2.0f)})));
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrNetworkPhantomParam,
                                    ZKTest::WriteChrParamTable({ChrParamRow(4, 80).I32(0, 44)})));
        // A 72-byte row has room for 18 floats, so fields 0 and 17, at offsets 0 and 68, are the
        // two ends of the valid range.
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrNetworkPhantomVyreRateParam,
                                    ZKTest::WriteChrParamTable({ChrParamRow(4, 72).F32(0, 0.5f).F32(68, 2.5f)})));
        // Here fields count from one: field 1 is at offset 0 and field 32 at 31 * 4 = 124, the
        // last four bytes of the row.
        ASSERT_TRUE(tables->Install(ChrParamSlot::FootEffectSfxParam,
                                    ZKTest::WriteChrParamTable({ChrParamRow(9, 128).I32(0, 700).I32(124, 731)})));
        // Selector 1 takes its id from offset 64 and selector 2 from offset 68; selector 3 has no
        // id and answers 0.
        chr.main.I32(64, 500).I32(68, 100010);
    }
    void TearDown() override {
        // The installer was built on this game's character manager, so it goes before the base
        // fixture tears down.
        tables.reset();
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    // Constructed with the fixture, before SetUp starts the game, and destroyed only after
    // TearDown.
    ParamCharacter chr;
};

TEST_F(ParamAccessTest, DeathTypeIdsBySelectorWithTheGroupedRule) {
    CharacterParamAccess access;
    access.Init(&chr);
    EXPECT_EQ(access.GetDeadTypeId(1, 0), 500);
    // The grouped rule moves the base id 100010 by hundreds: 60 adds 500, 30 adds 200 and 40 adds
    // 300, while 35 is not a whole ten and leaves the base as it is.
    EXPECT_EQ(access.GetDeadTypeId(2, 60), 100510);
    EXPECT_EQ(access.GetDeadTypeId(2, 30), 100210);
    EXPECT_EQ(access.GetDeadTypeId(2, 35), 100010);
    EXPECT_EQ(access.GetDeadTypeId(3, 60), 0);
    EXPECT_NE(access.GetDeadTypeRow(1, 0), nullptr);
    const void* grouped = access.GetDeadTypeRow(2, 60);
    ASSERT_NE(grouped, nullptr);
    EXPECT_FALSE(IsDeadTypeRowNonNegative(grouped));
    EXPECT_TRUE(IsDeadTypeRowNonNegative(FindDeadTypeParam(500)));
    EXPECT_TRUE(IsDeadTypeRowNonNegative(nullptr));
    EXPECT_EQ(access.GetDeadTypeRow(2, 40), nullptr);  // 100310 has no row
    CharacterParamAccess none;
    none.Init(nullptr);
    EXPECT_EQ(none.GetDeadTypeId(1, 0), 0);
}

TEST_F(ParamAccessTest, PhantomRowsAndFieldsWithinTheirRanges) {
    chr.attribute.mode = 4;
    EXPECT_EQ(GetPhantomParamRow(&chr), FindChrNetworkPhantomParam(4));
    EXPECT_NE(GetPhantomParamRow(&chr), nullptr);
    chr.attribute.mode = 5;
    EXPECT_EQ(GetPhantomParamRow(&chr), nullptr);
    EXPECT_FLOAT_EQ(GetPhantomParamRate(4, 0), 0.5f);
    EXPECT_FLOAT_EQ(GetPhantomParamRate(4, 17), 2.5f);
    EXPECT_FLOAT_EQ(GetPhantomParamRate(4, 18), 0.0f);
    EXPECT_FLOAT_EQ(GetPhantomParamRate(4, -1), 0.0f);
    EXPECT_FLOAT_EQ(GetPhantomParamRate(5, 0), 0.0f);
    EXPECT_EQ(GetFootEffectSfx(9, 1), 700);
    EXPECT_EQ(GetFootEffectSfx(9, 32), 731);
    EXPECT_EQ(GetFootEffectSfx(9, 0), 0);
    EXPECT_EQ(GetFootEffectSfx(9, 33), 0);
    EXPECT_EQ(GetFootEffectSfx(10, 1), 0);
}

TEST_F(ParamAccessTest, NpcStatusRowAndTheRowFlagOrEquipmentByte) {
    ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerStatusParam,
                                ZKTest::WriteChrParamTable({ChrParamRow(1, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam))})));
    CharacterParamAccess access;
    chr.SetParamId(1);
    access.Init(&chr);
    EXPECT_NE(access.GetNpcStatusRow(), nullptr);
    // Init is not called again, so the null row shows that the parameter id is read from the
    // character at each look-up, not kept from Init.
    chr.SetParamId(0);
    EXPECT_EQ(access.GetNpcStatusRow(), nullptr);

    EXPECT_FALSE(TestRowFlagOrEquipByte(&chr));
    chr.main.U8(kRowFlagByteAt, 1);
    EXPECT_TRUE(TestRowFlagOrEquipByte(&chr));
    // The row flag is cleared first so that the equipment byte alone decides the next two answers;
    // a negative byte does not count as set.
    chr.main.U8(kRowFlagByteAt, 0);
    chr.UseEquipment();
    chr.equipment.recordByte37 = -3;
    EXPECT_FALSE(TestRowFlagOrEquipByte(&chr));
    chr.equipment.recordByte37 = 2;
    EXPECT_TRUE(TestRowFlagOrEquipByte(&chr));
    EXPECT_FALSE(TestRowFlagOrEquipByte(nullptr));
}

// Flag 61 needs both the mode table's row and the phantom row's byte.
TEST_F(ParamAccessTest, PhantomFlag61NeedsTheModeRowAndTheByte) {
    const ZKTest::Bytes modes = ZKTest::WriteChrParamTable(
        {ChrParamRow(3, ZKTest::kChrModeRowSize), ChrParamRow(4, ZKTest::kChrModeRowSize)});
    ASSERT_TRUE(GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, modes.data(), modes.size()));
    // Replaces the single phantom row from SetUp. Row 3 has both conditions, row 4 only the mode
    // row and row 5 only the byte.
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrNetworkPhantomParam,
                                ZKTest::WriteChrParamTable({ChrParamRow(3, 80).U8(61, 1), ChrParamRow(4, 80),
                                                            ChrParamRow(5, 80).U8(61, 1)})));
    const struct {
        zk_uint8 mode;
        bool expected;
    } cases[] = {
        {3, true},   // marked, byte set
        {4, false},  // marked, byte clear
        {5, false},  // byte set, no mode row
        {7, false},  // neither
        {18, false},
    };
    // Each mode is asked for twice, directly and through the character's attribute record, and
    // both ways must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(ModeHasPhantomFlag61(c.mode), c.expected) << int(c.mode);
        chr.attribute.mode = c.mode;
        EXPECT_EQ(HasPhantomFlag61(&chr), c.expected) << int(c.mode);
    }
    EXPECT_FALSE(HasPhantomFlag61(nullptr));
    // The table was set from the local modes buffer through a global accessor, so it is unset
    // before that buffer goes.
    GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, nullptr, 0);
}

TEST_F(ParamAccessTest, MaterialRowOfTheCharactersMaterial) {
    ASSERT_TRUE(tables->Install(ChrParamSlot::MaterialParam,
                                ZKTest::WriteChrParamTable({ChrParamRow(7, 4), ChrParamRow(8, 4)})));
    CharacterParamAccess access;
    access.Init(&chr);
    chr.attribute.materialIds[0] = 7;
    const void* own = access.GetMaterialRow();
    EXPECT_NE(own, nullptr);
    // An override wins over materialIds[0]. When its row is missing, as with 9, the answer is null
    // and not a fall back to row 7.
    chr.attribute.materialOverrideId = 8;
    EXPECT_NE(access.GetMaterialRow(), nullptr);
    EXPECT_NE(access.GetMaterialRow(), own);
    chr.attribute.materialOverrideId = 9;  // no such row
    EXPECT_EQ(access.GetMaterialRow(), nullptr);
}

// The spell values move with the table's size: small tables keep them near the row's start.
TEST_F(ParamAccessTest, SpellValuesByTableSizeAndOnlyInsideTheImage) {
    std::vector<ChrParamRow> small = {ChrParamRow(1, 20).I32(12, 3).I32(16, 4)};
    ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, ZKTest::WriteChrParamTable(small)));
    const void* row = game->GetCharacterManager()->GetSpellParam(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(SpellRowValueA(row), 3);
    EXPECT_EQ(SpellRowValueB(row), 4);

    std::vector<ChrParamRow> large;
    // Offset 12 still holds 3 in the large rows, so reading the small table's offset by mistake
    // would give 3 instead of 30.
    for (zk_int32 id = 1; id <= 11; ++id) large.push_back(ChrParamRow(id, 264).I32(12, 3).I32(256, 30).I32(260, 40));
    ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, ZKTest::WriteChrParamTable(large)));
    // Fetched again after each install, because the earlier pointer belongs to the table that was
    // replaced.
    row = game->GetCharacterManager()->GetSpellParam(11);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(SpellRowValueA(row), 30);
    EXPECT_EQ(SpellRowValueB(row), 40);

    // Eleven short rows: the large offsets lie past the image's end for the last row.
    std::vector<ChrParamRow> shortRows;
    for (zk_int32 id = 1; id <= 11; ++id) shortRows.push_back(ChrParamRow(id, 20));
    ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, ZKTest::WriteChrParamTable(shortRows)));
    row = game->GetCharacterManager()->GetSpellParam(11);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(SpellRowValueB(row), 0);
    // 80 integers are 320 bytes, so even the large offsets 256 and 260 would fall inside this
    // array; the refusal has to come from its address.
    const zk_int32 foreign[80] = {};
    EXPECT_EQ(SpellRowValueA(foreign), 0);  // not a row of the table
    EXPECT_EQ(SpellRowValueA(nullptr), 0);
}

TEST(ParamAccessCycles, CycleTableTakesIndexTenThenEightyToEightySix) {
    ChrParamRow row(1, 360);
    row.I32(40, 100);
    // Integer index 80 is offset 320 and index 86 is offset 344. With index 10 at offset 40 in
    // front, the eight entries run from 100 to 800.
    for (zk_uint32 i = 0; i < 7; ++i) row.I32(320 + 4 * i, 200 + 100 * static_cast<zk_int32>(i));
    zk_int32 table[kCycleCount] = {};
    CopyCycleTable(row.data.data(), table);
    const zk_int32 expected[kCycleCount] = {100, 200, 300, 400, 500, 600, 700, 800};
    for (zk_int32 i = 0; i < kCycleCount; ++i) EXPECT_EQ(table[i], expected[i]) << i;
    // The index counts from one and the entry is a percentage: 3 takes table[2] = 300, and 10 *
    // 300 / 100 = 30. Index 9 lies past the eight entries and takes the last, 800, which gives 8.
    EXPECT_FLOAT_EQ(ScaledTableValue(table, 3, 10.0f), 30.0f);
    EXPECT_FLOAT_EQ(ScaledTableValue(table, 9, 1.0f), 8.0f);
    // The table still holds the values of the first copy, so the zeros prove that a null row
    // clears it.
    CopyCycleTable(nullptr, table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[7], 0);
}

// Uses the same arguments that find rows in the fixture's tests, so the defaults come from the
// absent game and not from a bad id.
TEST(ParamAccessWithoutGame, EverythingAnswersItsDefault) {
    EXPECT_EQ(FindDeadTypeParam(500), nullptr);
    EXPECT_EQ(GetPhantomParamRow(nullptr), nullptr);
    EXPECT_FLOAT_EQ(GetPhantomParamRate(4, 0), 0.0f);
    EXPECT_EQ(GetFootEffectSfx(9, 1), 0);
    EXPECT_EQ(SpellRowValueA(nullptr), 0);
}

}  // namespace CharacterParamAccessTest
