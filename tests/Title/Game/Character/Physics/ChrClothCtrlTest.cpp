// The character's cloth: the collision-group mask from the culling, weapon and character rows,
// the bit mask of byte rows, and the cloth control's set-up, skip and wind hand-over.
#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrBodyTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Routine/ChrBitMask.h"
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"

namespace ChrClothCtrlTest {

// Shifts a 64-bit one, since bits such as 63 lie beyond a plain int. v must be from 0 to 63.
constexpr zk_uint64 Bit(int v) {
    return zk_uint64{1} << v;
}

class WeaponTable : public ChrClothWeaponRows {
public:
    // For an unknown id the result is null and the size is left untouched, so a caller must test
    // the pointer before it uses the size.
    const zk_uint8* Find(zk_int32 weaponId, zk_size_t* size) const override {
        auto it = rows.find(weaponId);
        if (it == rows.end()) return nullptr;
        *size = it->second.size();
        return it->second.data();
    }
    std::map<zk_int32, std::vector<zk_uint8>> rows;
};

// Builds a 320-byte row filled with 255, a value that sets no mask bit and makes an unused weapon
// id read as -1. Weapon ids start at byte 76 and cloth bytes at 100, so six ids fit; a seventh
// would run into the cloth bytes.
std::vector<zk_uint8> CharacterRow(std::vector<zk_int32> weapons, std::vector<zk_uint8> clothBytes) {
    std::vector<zk_uint8> row(320, 255);
    // Writes each id with its low byte first: 100001 becomes 161, 134, 1, 0.
    for (size_t i = 0; i < weapons.size(); ++i)
        for (int b = 0; b < 4; ++b)
            row[76 + 4 * i + b] = static_cast<zk_uint8>(static_cast<zk_uint32>(weapons[i]) >> (8 * b));
    for (size_t i = 0; i < clothBytes.size(); ++i) row[100 + i] = clothBytes[i];
    // Clears the stiffness byte, which the fill would otherwise leave non-zero.
    row[306] = 0;
    return row;
}

TEST(ChrBitMaskTest, EachNonZeroByteBelow64SetsItsBit) {
    EXPECT_EQ(BuildBitMask({0, 0, 0, 0, 0, 0, 0, 0}), 0u);
    // Zero means "no bit" and does not set bit 0, and the repeated 5 sets its bit once.
    EXPECT_EQ(BuildBitMask({1, 5, 0, 63, 5, 0, 0, 2}), Bit(1) | Bit(2) | Bit(5) | Bit(63));
    // Values that would shift past the mask name no bit.
    EXPECT_EQ(BuildBitMask({64, 100, 254, 255, 3, 0, 0, 0}), Bit(3));
}

TEST(ChrClothMaskTest, TheMaskJoinsBitZeroTheCullingGroupTheWeaponsAndTheCharacterRow) {
    // Culling row: group 0 names 4 and 9, group 1 names 20 and a value past the mask.
    const std::vector<zk_uint8> culling = {4, 9, 0, 0, 0, 0, 0, 0, 20, 0, 0, 200, 0, 0, 0, 0};
    WeaponTable weapons;
    // A weapon row contributes its bytes 4 and 5; the bytes before them are not part of the mask.
    weapons.rows[7] = {0, 0, 0, 0, 30, 255};
    weapons.rows[100001] = {0, 0, 0, 0, 255, 31};
    weapons.rows[9] = {0, 0, 0, 0, 33};  // too short for byte 5
    // The ids 0, -3 and 55 have no row and add nothing. Weapon 9 still adds 33 from byte 4, though
    // its row ends before byte 5. Of the cloth bytes 40 and 41 count, while 255, 0 and 70 name no
    // bit.
    const std::vector<zk_uint8> character = CharacterRow({7, 0, -3, 100001, 9, 55}, {40, 255, 41, 0, 70});
    const zk_uint64 equipment = Bit(30) | Bit(31) | Bit(33) | Bit(40) | Bit(41);
    struct Case {
        const char* name;
        zk_int32 group;
        size_t cullingSize;
        zk_uint64 mask;
    };
    // Group g covers the eight bytes from 8 * g. With the size cut from 16 to 15, group 1 no
    // longer fits, and it is dropped whole: even the 20 in byte 8 is missing from the expected
    // mask.
    const Case cases[] = {
        {"group 0", 0, culling.size(), 1 | Bit(4) | Bit(9) | equipment},
        {"group 1", 1, culling.size(), 1 | Bit(20) | equipment},
        {"no group", -1, culling.size(), 1 | equipment},
        {"group past the row", 2, culling.size(), 1 | equipment},
        {"group cut short", 1, culling.size() - 1, 1 | equipment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The structure holds plain pointers and sizes, so the vectors must outlive the call.
        ChrClothMaskRows rows;
        rows.groupIndex = c.group;
        rows.cullingRow = culling.data();
        rows.cullingSize = c.cullingSize;
        rows.characterRow = character.data();
        rows.characterSize = character.size();
        EXPECT_EQ(ChrClothCtrl::BuildCollisionMask(rows, &weapons), c.mask);
    }
    // Without rows only bit 0 remains.
    EXPECT_EQ(ChrClothCtrl::BuildCollisionMask(ChrClothMaskRows(), &weapons), 1u);
}

class ChrClothCtrlTest : public ::testing::Test {
protected:
    // The single cloth byte 12 makes the expected mask easy to read. The rows are handed over as
    // pointers into the character's own vectors, so a test may change a byte in place but must not
    // resize them.
    void SetUp() override {
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
        character.mainRow = CharacterRow({}, {12, 255, 255, 255, 255});
        character.SetParamRows(character.mainRow.data(), character.commonRow.data(), nullptr);
    }
    void TearDown() override { GameCallLog::SetEnabled(false); }
    ChrBodyTestSupport::BodyCharacter character;
};

TEST_F(ChrClothCtrlTest, InitialiseMakesTheClothAndAWindReactorBoundToIt) {
    ChrClothCtrl cloth(&character);
    // No cloth services here: the cloth does not simulate, yet the control stands.
    EXPECT_TRUE(cloth.Initialise(nullptr, nullptr, nullptr, -1));
    ASSERT_NE(cloth.GetClothModelCtrl(), nullptr);
    ASSERT_NE(cloth.GetWindReactor(), nullptr);
    // The reactor must refer to the very cloth the control made, as wind reaches the cloth through
    // it.
    EXPECT_EQ(cloth.GetWindReactor()->GetCloth(), cloth.GetClothModelCtrl());
    // Bit 0 is set in any case and bit 12 comes from the character row: 1 + 4096 = 4097.
    EXPECT_EQ(cloth.GetCollisionMask(), 1 | Bit(12));
    EXPECT_EQ(cloth.GetClothModelCtrl()->GetFlags() & ChrClothCtrl::kStiffFlags, 0);

    cloth.SetWind(3, 4);
    EXPECT_EQ(cloth.GetWindReactor()->groupIds[0], 3);
    EXPECT_EQ(cloth.GetWindReactor()->groupIds[1], 4);
    // Skipped, the cloth steps but writes no vertices back.
    cloth.SetSkip(true);
    EXPECT_NE(cloth.GetClothModelCtrl()->GetFlags() & ClothModelCtrl::kHidden, 0);
    cloth.Simulate(0.1f);
    cloth.Finish(0.1f);
    cloth.SetSkip(false);
    EXPECT_EQ(cloth.GetClothModelCtrl()->GetFlags() & ClothModelCtrl::kHidden, 0);
    cloth.SetEnabled(false);
    EXPECT_NE(cloth.GetClothModelCtrl()->GetFlags() & ClothModelCtrl::kSimulationDisabled, 0);

    // Drops the cloth and the reactor while the control itself lives on, so the calls below run
    // with both pointers null.
    cloth.Finalise();
    EXPECT_EQ(cloth.GetClothModelCtrl(), nullptr);
    EXPECT_EQ(cloth.GetWindReactor(), nullptr);
    // After it every call is a no-op.
    cloth.SetSkip(true);
    cloth.Simulate(0.1f);
    cloth.SetWind(1, 1);
}

TEST_F(ChrClothCtrlTest, AStiffCharacterRowGivesTheClothItsStiffFlags) {
    // Changed in the vector the character already points to, and before Initialise reads it.
    character.mainRow[306] = 1;
    ChrClothCtrl cloth(&character);
    ASSERT_TRUE(cloth.Initialise(nullptr, nullptr, nullptr, 0));
    // Compares with the whole flag mask, because a test for non-zero would pass with just one of
    // several flags set.
    EXPECT_EQ(cloth.GetClothModelCtrl()->GetFlags() & ChrClothCtrl::kStiffFlags, ChrClothCtrl::kStiffFlags);
}

// The character manager's culling and weapon tables feed the mask.
class ChrClothTableTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The installer needs characters, which the base fixture sets up, so the base comes first;
    // TearDown undoes the two in reverse.
    void SetUp() override {
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    }
    void TearDown() override {
        tables.reset();
        HandleWorldTest::TearDown();
    }
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(ChrClothTableTest, TheCullingGroupAndBothWeaponTablesComeFromTheCharacterManager) {
    ZKTest::ChrParamRow culling(2100, 16);
    // Bytes 8 and 13 both lie in group 1, which covers bytes 8 to 15.
    culling.U8(8, 11).U8(13, 12);
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyCullingParam, ZKTest::WriteChrParamTable({culling})));
    ZKTest::ChrParamRow sword(7, 8);
    sword.U8(4, 21).U8(5, 255);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEquipWeaponParam, ZKTest::WriteChrParamTable({sword})));
    // Each weapon id stands in just one of the two tables, so both bits 21 and 22 appear only if
    // both tables are searched.
    ZKTest::ChrParamRow claw(100001, 8);
    claw.U8(4, 255).U8(5, 22);
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyEquipWeaponParam, ZKTest::WriteChrParamTable({claw})));

    ChrBodyTestSupport::BodyCharacter character;
    character.SetParamId(2100);
    // Id 8 is in neither table and adds no bit.
    character.mainRow = CharacterRow({7, 100001, 8}, {});
    character.SetParamRows(character.mainRow.data(), character.commonRow.data(), nullptr);
    ChrClothCtrl cloth(&character);
    ASSERT_TRUE(cloth.Initialise(nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(cloth.GetCollisionMask(), 1 | Bit(11) | Bit(12) | Bit(21) | Bit(22));
    ChrClothCtrl ungrouped(&character);
    // Group -1 switches off the culling part alone: bits 11 and 12 go, the weapon bits stay.
    ASSERT_TRUE(ungrouped.Initialise(nullptr, nullptr, nullptr, -1));
    EXPECT_EQ(ungrouped.GetCollisionMask(), 1 | Bit(21) | Bit(22));
}

}  // namespace ChrClothCtrlTest
