// The player's game-parameter calculator over a player character built in a game manager: the
// character's rows are the test's own, the shared tables are installed into the character manager,
// the DamageAdjustParam row reaches the attack-hit manager and the equipment data is the test's.
#include "Title/Source/Game/Character/Core/Player/PlayerGameParamCalculator.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerGameParamCalculatorTest {

using ZKTest::ChrParamRow;

// Shared setup for the tests below: a running game, a player with test-owned rows, equipment and
// assembly, and a calculator that reads them. Param tables start out uninstalled in each test, so
// a test sees neutral answers until it installs the tables it needs. Members that the player only
// points at live in the fixture, so they outlast the player, which TearDown deletes.
class PlayerCalculatorTest : public GameTestSupport::GameTest {
protected:
    // The order matters: modules are registered before the game starts, the managers come from the
    // started game, and the calculator is built last, around an initialized player. A failed
    // ASSERT here skips the test body but TearDown still runs, which is why the pointers have null
    // defaults.
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        heap = GetGlobalHeapAllocator();
        damageTables.Attach(game->GetAttackHitManager());
        characters = game->GetCharacterManager();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // The player takes slot 0. Characters added through MakeCharacter must be given other
        // slots, as the opponent test does with 1 and 2.
        player = NewGameObject<PlayerCtrl>(heap, "TestPlayer", heap, 0u, 1u);
        ChrInitInfo info;
        info.type = 0;
        info.paramId = -1;
        // The assembly is a fixture member and not a heap object. It must still exist when
        // TearDown finalizes the player, because finalizing a character finalizes its assembly.
        info.appearance = &appearance;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        ASSERT_TRUE(player->Initialize(info));
        ASSERT_NE(player->GetAttributeRecord(), nullptr);
        ASSERT_NE(player->GetGameData(), nullptr);
        // The player gets a pointer to the fixture's equipment, so a test can change the equipment
        // after this call and the calculator sees the change. TearDown takes the pointer away
        // again before the player is finalized.
        player->SetEquipData(&equipment);
        calculator = std::make_unique<PlayerGameParamCalculator>(player);
    }
    // Tears down in the reverse order of use: the calculator, then the characters, then the
    // tables, then the game. The characters need the heap and their assemblies while they are
    // finalized, so they must go before GameTest::TearDown.
    void TearDown() override {
        // The calculator goes first because it refers to the player deleted further down.
        calculator.reset();
        for (CharacterCtrl* made : others) {
            made->PreDestroy();
            made->Finalize();
            DeleteGameObject(heap, made);
        }
        // The player is null when SetUp stopped before creating it.
        if (player != nullptr) {
            player->SetEquipData(nullptr);
            player->PreDestroy();
            player->Finalize();
            DeleteGameObject(heap, player);
        }
        // The tier row is set through a static function and not through a manager of this game, so
        // it has to be cleared by hand or the next test would begin with a row in place.
        DamageStepTierRow::Set(nullptr, 0);
        tables.reset();
        damageTables.Shutdown();
        ResetChrStandInControl();
        GameTest::TearDown();
    }

    // Passes raw pointers into the fixture's three row buffers. The buffers must not be resized or
    // destroyed while the player can read them. The tests fill in the values first and then call
    // this.
    void UseRows() { player->SetParamRows(main.data.data(), common.data.data(), move.data.data()); }
    // Installs a whole table for one slot. A fatal assertion in here returns only from this helper
    // and not from the calling test, so the caller carries on after a failure.
    void Install(ChrParamSlot slot, const std::vector<ChrParamRow>& rows) {
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable(rows)));
        ASSERT_TRUE(characters->GetParamTable(slot).IsLoaded());
    }
    // Knot row 1 (12.5, 25, 50, 75, 100 percent) and the value rows given.
    void InstallLoadRows(std::vector<ChrParamRow> values) {
        // The knots are five floats at offsets 0, 4, 8, 12 and 16, the same layout as a value row,
        // so knot i and value i of a row form one point of the curve.
        ChrParamRow knots = ZKTest::ChrEquipLoadRow(1);
        const zk_float32 k[5] = {12.5f, 25.0f, 50.0f, 75.0f, 100.0f};
        for (zk_uint32 i = 0; i < 5; ++i) knots.F32(4 * i, k[i]);
        // The knot row goes in front, which keeps the ids ascending as long as the caller lists
        // its own rows in ascending order above 1.
        values.insert(values.begin(), knots);
        Install(ChrParamSlot::ChrEquipLoadParam, values);
    }
    // Builds the value row of one load kind, with the kind as the row id. The array reference
    // fixes the length at five, so a longer list does not compile. The values are copied, so a
    // temporary list is fine.
    static ChrParamRow LoadRow(zk_uint32 id, const zk_float32 (&v)[5]) {
        ChrParamRow row = ZKTest::ChrEquipLoadRow(id);
        for (zk_uint32 i = 0; i < 5; ++i) row.F32(4 * i, v[i]);
        return row;
    }
    // Two percentage ranges: a0 to a4 for the first amount and a8 to a12 for the second. An amount
    // of 0 adds nothing, even if its range starts higher. With 10 and 30, an amount of 0.5 gives
    // 10 + 0.5 * 20 = 20 percent.
    static ChrParamRow LackRow(zk_uint32 id, zk_float32 a0, zk_float32 a4, zk_float32 a8, zk_float32 a12) {
        return ChrParamRow(id, 16).F32(0, a0).F32(4, a4).F32(8, a8).F32(12, a12);
    }
    // A character of the type with an assembly of its own (finalising a character finalises its
    // assembly), released with the test.
    CharacterCtrl* MakeCharacter(zk_int8 type, zk_uint32 slot) {
        CharacterCtrl* made = NewGameObject<CharacterCtrl>(heap, "TestCharacter", heap, slot, 1u);
        ChrInitInfo info;
        info.type = type;
        info.paramId = -1;
        // Holding each assembly by unique_ptr keeps its address fixed when the vector grows, so
        // the pointer handed to an earlier character stays valid.
        otherAppearances.push_back(std::make_unique<ChrAsmTestCtrl>());
        info.appearance = otherAppearances.back().get();
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        // This has to be EXPECT, since ASSERT cannot be used in a function that returns a value. A
        // character that fails to initialize is still recorded and released in TearDown.
        EXPECT_TRUE(made->Initialize(info));
        others.push_back(made);
        return made;
    }
    // Reads the values from the player's own game data at each call, so expectations follow
    // whatever the player was built with and do not hard-code those numbers.
    const PlayerGameData::DerivedValues& Derived() const { return player->GetGameData()->GetDerivedValues(); }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKKR::ZKAllocator* heap = nullptr;
    ZKTest::DamageTableLoader damageTables;
    ChrAsmTestCtrl appearance;
    EquipData equipment;
    PlayerCtrl* player = nullptr;
    std::unique_ptr<PlayerGameParamCalculator> calculator;
    // Destroyed with the fixture, after TearDown has finalized the characters that use them.
    std::vector<std::unique_ptr<ChrAsmTestCtrl>> otherAppearances;
    // Plain pointers to heap objects. TearDown releases them, so a test must not delete them
    // itself.
    std::vector<CharacterCtrl*> others;
    ChrParamRow main{1, ZKTest::kChrMainRowSize};
    ChrParamRow common{1, ZKTest::kChrCommonRowSize};
    ChrParamRow move{1, ZKTest::kChrMoveRowSize};
};

// The curve takes the load fraction as a percentage and interpolates between the knots. Fraction
// 0.1875 is 18.75 percent, halfway between knots 12.5 and 25, so the value is halfway between 1
// and 2, or 1.5. Below the first knot the first value holds, as 6.25 percent shows.
TEST_F(PlayerCalculatorTest, LoadCurveHitsItsKnotsAndHoldsTheLastValueAboveThem) {
    InstallLoadRows({LoadRow(5, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})});
    struct Case {
        zk_float32 fraction;
        zk_float32 value;
        bool overloaded;
    };
    // The fractions are exact in binary, so the knots are hit without rounding. A load of exactly
    // 1.0 does not count as overloaded, while 1.0078125 does, although both give the last value,
    // 5.
    const Case cases[] = {
        {0.0625f, 1.0f, false}, {0.125f, 1.0f, false}, {0.1875f, 1.5f, false}, {0.25f, 2.0f, false},
        {0.75f, 4.0f, false},   {1.0f, 5.0f, false},   {1.0078125f, 5.0f, true}, {1.5f, 5.0f, true},
    };
    for (const Case& c : cases) {
        player->GetAttributeRecord()->loadFraction = c.fraction;
        EXPECT_FLOAT_EQ(calculator->GetLoadValue(5), c.value) << c.fraction;
        EXPECT_FLOAT_EQ(calculator->GetLoadReduction(5), c.value * 0.01f) << c.fraction;
        EXPECT_EQ(calculator->IsOverloaded(), c.overloaded) << c.fraction;
    }
    // A kind without its row answers the base's neutral values.
    EXPECT_EQ(calculator->GetLoadValue(6), 1.0f);
    // The neutral pair does not follow the 0.01 relation checked above: the value falls back to 1
    // but the reduction to 0, so a missing row reduces nothing.
    EXPECT_EQ(calculator->GetLoadReduction(6), 0.0f);
}

TEST_F(PlayerCalculatorTest, LoadClassFollowsTheLoadRampAgainstTheCommonRowBounds) {
    // The ramp runs over load positions 0 to 10 and the class bounds are ramp values 0.25 and
    // 0.75.
    common.F32(164, 0.0f).F32(168, 10.0f).F32(8, 0.25f).F32(12, 0.75f);
    UseRows();
    struct Case {
        zk_float32 load;
        zk_int32 loadClass;
    };
    // Each bound belongs to the class above it. Load 2.4 gives ramp 0.24 and class 2, load 2.5
    // gives exactly 0.25 and class 3, and 7.5 gives 0.75 and class 4. A load past the end of the
    // ramp stays in class 4.
    const Case cases[] = {{0.0f, 2}, {2.4f, 2}, {2.5f, 3}, {5.0f, 3}, {7.5f, 4}, {20.0f, 4}};
    for (const Case& c : cases) {
        player->GetAttributeRecord()->loadPosition = c.load;
        EXPECT_EQ(calculator->GetEquipLoadClass(), c.loadClass) << c.load;
    }
}

TEST_F(PlayerCalculatorTest, FallDamageRampsFromTheFirstThresholdAndTakesTheHitPointShareFromTheLast) {
    // Four ascending height thresholds, paired with the four percentages in the FallingParam row
    // below: 10 percent at height 2, 20 at 4, 50 at 6 and 100 at 8.
    move.F32(500, 2.0f).F32(504, 4.0f).F32(508, 6.0f).F32(512, 8.0f);
    UseRows();
    Install(ChrParamSlot::FallingParam, {ChrParamRow(0, 16).F32(0, 10.0f).F32(4, 20.0f).F32(8, 50.0f).F32(12, 100.0f)});
    ChrParamRow stats(PlayerGameParamCalculator::kFallDamageBaseRow, 148);
    stats.I32(4, 200);
    Install(ChrParamSlot::PhysicalStatsPerLevelStatValuesParam, {stats});
    // Differs from the base of 200, so a result of 333 can only be the hit points and not 100
    // percent of the base.
    player->GetGaugeRecord()->maxHitPoints = 333;
    EXPECT_EQ(calculator->GetFallDamageBase(), 200u);
    struct Case {
        zk_float32 height;
        zk_int8 bonus;
        zk_int32 damage;
    };
    // Between thresholds the percentage is interpolated and applied to the base. Height 5 lies
    // halfway between 4 and 6, giving 35 percent of 200, or 70. The offset is subtracted from the
    // height: 7 with an offset of 3 counts as 4, or 20 percent, giving 40. From height 8 on, the
    // unadjusted height decides, so even an offset of 100 still costs all 333 hit points.
    const Case cases[] = {
        {1.9f, 0, 0},  {2.0f, 0, 20},   {3.0f, 0, 30},   {5.0f, 0, 70},     {7.0f, 0, 150},
        {7.0f, 3, 40}, {8.0f, 0, 333},  {8.0f, 100, 333}, {30.0f, -50, 333}, {9.0f, 9, 333},
    };
    for (const Case& c : cases) {
        player->GetStatusRecord()->fallHeightOffset = c.bonus;
        EXPECT_EQ(calculator->GetFallDamage(c.height), c.damage) << c.height << " " << int(c.bonus);
    }
    // The fall penalty (load kind 20) scales the height before the ramps.
    player->GetStatusRecord()->fallHeightOffset = 0;
    // All five values are equal, so the curve is flat and the result does not depend on the
    // player's load fraction. 100 percent becomes a bonus of 1.0, which doubles height 3 to 6.
    InstallLoadRows({LoadRow(20, {100.0f, 100.0f, 100.0f, 100.0f, 100.0f})});
    EXPECT_FLOAT_EQ(calculator->GetFallHeightBonus(), 1.0f);
    EXPECT_EQ(calculator->GetFallDamage(3.0f), 100);  // h = 6: 50 % of 200
}

// The value is a step function and not a ramp: 29 has reached threshold 20 but not 30, so it gives
// the third value, 3. A threshold counts as reached when it is equalled. Anything below the first
// gives 0, the same answer as without a row.
TEST_F(PlayerCalculatorTest, TierValueTakesTheHighestTierReached) {
    EXPECT_EQ(calculator->GetDamageStepValue(5.0f), 0.0f);
    ChrParamRow tier(0, 40);
    const zk_float32 thresholds[5] = {0.0f, 10.0f, 20.0f, 30.0f, 40.0f};
    // The row holds five thresholds at offsets 0 to 16, followed by their five values at 20 to 36.
    for (zk_uint32 i = 0; i < 5; ++i) tier.F32(4 * i, thresholds[i]).F32(20 + 4 * i, static_cast<zk_float32>(i + 1));
    // The row needs 40 bytes, so one byte less is refused and Set returns false.
    EXPECT_FALSE(DamageStepTierRow::Set(tier.data.data(), 39));
    ASSERT_TRUE(DamageStepTierRow::Set(tier.data.data(), tier.data.size()));
    const std::pair<zk_float32, zk_float32> cases[] = {{-0.5f, 0.0f}, {0.0f, 1.0f}, {5.0f, 1.0f}, {10.0f, 2.0f},
                                                       {29.0f, 3.0f}, {40.0f, 5.0f}, {1000.0f, 5.0f}};
    for (const auto& [x, value] : cases) EXPECT_EQ(calculator->GetDamageStepValue(x), value) << x;
}

TEST_F(PlayerCalculatorTest, DashRampValuesArePlayerCommonValuesTimesTheirLoadPenalties) {
    // Asked before any PlayerCommonParam table is installed, so this is the neutral rate.
    EXPECT_EQ(calculator->GetPlayerCommonRateC(), 1.0f);
    ChrParamRow playerCommon = ZKTest::PlayerCommonRow();
    // Each rate and each penalty gets its own number, giving the products 0.1, 0.4, 0.9, 1.6 and
    // 2.5. A calculator that paired a rate with the wrong load kind would fail.
    for (zk_uint32 i = 0; i < 5; ++i) playerCommon.F32(152 + 4 * i, static_cast<zk_float32>(i + 1));
    playerCommon.F32(304, 0.625f);
    Install(ChrParamSlot::PlayerCommonParam, {playerCommon});
    std::vector<ChrParamRow> penalties;
    for (zk_uint32 i = 0; i < 5; ++i) {
        const zk_float32 v = 10.0f * static_cast<zk_float32>(i + 1);
        // Load kinds 39 to 43 belong to rates A to E in that order. The flat curves remove the
        // influence of the load fraction.
        penalties.push_back(LoadRow(39 + i, {v, v, v, v, v}));
    }
    InstallLoadRows(penalties);
    EXPECT_FLOAT_EQ(calculator->GetPlayerCommonRateA(), 1.0f * 0.1f);
    EXPECT_FLOAT_EQ(calculator->GetPlayerCommonRateB(), 2.0f * 0.2f);
    EXPECT_FLOAT_EQ(calculator->GetPlayerCommonRateC(), 3.0f * 0.3f);
    EXPECT_FLOAT_EQ(calculator->GetPlayerCommonRateD(), 4.0f * 0.4f);
    EXPECT_FLOAT_EQ(calculator->GetPlayerCommonRateE(), 5.0f * 0.5f);
    // This rate comes straight from offset 304, with no load penalty applied.
    EXPECT_EQ(calculator->GetPlayerCommonRate(), 0.625f);
}

TEST_F(PlayerCalculatorTest, LackOfStatsRatesAddBothAmountsAndClampToOne) {
    Install(ChrParamSlot::PlayerLackOfStatsParam, {LackRow(7, 10.0f, 30.0f, 0.0f, 100.0f), LackRow(18, 0.0f, 0.0f, 0.0f, 100.0f)});
    struct Case {
        zk_int32 row;
        zk_float32 a;
        zk_float32 b;
        zk_float32 rate;
    };
    // For row 7, amounts 0.5 and 0.25 give 20 and 25 percent, which add up to 0.45. Two full
    // amounts give 30 + 100 percent and are clamped to 1. With both amounts 0 the rate is 0, even
    // though the first range starts at 10 percent. Row 8 is not installed and gives 0.
    const Case cases[] = {{7, 0.0f, 0.0f, 0.0f}, {7, 0.5f, 0.0f, 0.2f}, {7, 0.0f, 0.5f, 0.5f},
                          {7, 0.5f, 0.25f, 0.45f}, {7, 1.0f, 1.0f, 1.0f}, {8, 1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        ChrLackOfStatsRequest request;
        request.id = c.row;
        request.a = c.a;
        request.b = c.b;
        EXPECT_FLOAT_EQ(calculator->GetLackOfStatsPenalty(request), c.rate) << c.row << " " << c.a << " " << c.b;
    }
    // The short form passes only a first amount, so it matches the request with 0.5 and 0 above.
    EXPECT_FLOAT_EQ(calculator->GetLackOfStatsRate(7, 0.5f), 0.2f);
    EXPECT_EQ(calculator->GetLackOfStatsRate(7, 0.0f), 0.0f);
    EXPECT_EQ(calculator->GetLackOfStatsRate(8, 0.5f), 0.0f);

    // The stat factor takes the stamina shortfall of the cost as the second amount.
    player->GetGaugeRecord()->stamina.maximum = 100.0f;
    // With 5 stamina, a cost of 10 is half uncovered: a shortfall of 0.5, a rate of 50 percent and
    // a factor of 1 - 0.5. A cost of 4 is fully covered and keeps the factor at 1. The maximum of
    // 100 does not enter these results.
    player->GetGaugeRecord()->stamina.value = 5.0f;
    EXPECT_FLOAT_EQ(calculator->GetStatFactor(7, 10.0f), 0.5f);
    EXPECT_EQ(calculator->GetStatFactor(7, 4.0f), 1.0f);
    // With no stamina the whole cost is missing, the rate is 100 percent and the factor drops to
    // 0.
    player->GetGaugeRecord()->stamina.value = 0.0f;
    EXPECT_EQ(calculator->GetStatFactor(7, 4.0f), 0.0f);
    // Weapon stat factors: r(9 + index) times the rate of row 18; another index answers 1.
    player->GetGaugeRecord()->stamina.value = 5.0f;
    // Row 18 turns the same half shortfall into a factor of 0.5. The dodge rate below gives the
    // same result as weapon index 1, while the jump rate is expected without any stamina factor.
    EXPECT_FLOAT_EQ(calculator->GetWeaponStatFactor(1, 10.0f), Derived().r[10] * 0.5f);
    EXPECT_FLOAT_EQ(calculator->GetDodgeRateA(10.0f), Derived().r[10] * 0.5f);
    EXPECT_FLOAT_EQ(calculator->GetJumpRate(), Derived().r[11]);
    EXPECT_EQ(calculator->GetWeaponStatFactor(3, 10.0f), 1.0f);
}

// An armour row naming its reinforce row (byte 24); all four requirements at their greatest, so
// any player falls short by the whole (the shortfall sum is clamped to 1).
ChrParamRow ArmourRow(zk_int32 id, zk_int32 reinforceId, bool demanding) {
    ChrParamRow row(id, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam));
    row.I32(24, reinforceId);
    const zk_uint16 most = 0xFFFF;
    // Four 16-bit requirements at offsets 44, 46, 48 and 50. When demanding is false the loop does
    // not run and no requirement is written, which gives a piece with a shortfall of 0.
    for (zk_uint32 at = 44; demanding && at <= 50; at += 2) row.Put(at, &most, sizeof(most));
    return row;
}

TEST_F(PlayerCalculatorTest, TheCharacterRateIsTheHeldWeaponsRatingAndTheArmourShortfallIsTheFirstStatAmount) {
    // Weapons 10 (left) and 11 (right) of types 30 and 31 (one-handed bonuses 20 and 50) share
    // reinforce row 40 (level 0 bonus 5); both hands' durability is above 0.
    Install(ChrParamSlot::WeaponParam,
            {ChrParamRow(10, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, 30).I32(8, 40),
             ChrParamRow(11, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, 31).I32(8, 40)});
    const zk_uint32 typeSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam);
    Install(ChrParamSlot::WeaponTypeParam,
            {ChrParamRow(30, typeSize).F32(208, 20.0f), ChrParamRow(31, typeSize).F32(208, 50.0f)});
    Install(ChrParamSlot::WeaponReinforceParam,
            {ChrParamRow(40, GetChrParamRequiredRowSize(ChrParamSlot::WeaponReinforceParam)).F32(116, 5.0f)});
    // The first argument is the hand, 0 for left and 1 for right, matching the hands passed to
    // GetCharacterRate below.
    equipment.SetWeapon(0, 0, 10);
    equipment.SetWeapon(1, 0, 11);
    equipment.SetWeaponDurability(0, 0, 100.0f);
    equipment.SetWeaponDurability(1, 0, 100.0f);
    // A demanding piece: the armour shortfall total is 1.
    Install(ChrParamSlot::ArmorParam, {ArmourRow(1, 70, true)});
    equipment.SetArmour(0, 1);
    // Works out the shortfalls for the armour worn now, so it has to come after SetArmour. The
    // assert stops the test early because the stat and equip factors below all build on a total of
    // 1.
    equipment.UpdateArmourShortfalls(player->GetGameData());
    ASSERT_EQ(equipment.GetArmourShortfallTotal(), 1.0f);
    Install(ChrParamSlot::PlayerLackOfStatsParam,
            {LackRow(7, 10.0f, 30.0f, 0.0f, 100.0f), LackRow(26, 0.0f, 0.0f, 20.0f, 60.0f)});
    player->GetGaugeRecord()->stamina.maximum = 100.0f;
    player->GetGaugeRecord()->stamina.value = 5.0f;
    struct Case {
        const char* name;
        zk_float32 value;
        zk_float32 expected;
    };
    // The calculator calls run while this array is being filled, so everything they read has to be
    // set up above it. The ratings are the type bonus plus the reinforce bonus in percent: 20 + 5
    // gives 0.25 and 50 + 5 gives 0.55. The stat factor with a cost loses 30 + 50 percent, which
    // leaves 0.2.
    const Case cases[] = {
        {"hand 0 is the left weapon", calculator->GetCharacterRate(0), 0.25f},
        {"hand 1 is the right weapon", calculator->GetCharacterRate(1), 0.55f},
        {"another hand", calculator->GetCharacterRate(2), 0.0f},
        {"a negative hand", calculator->GetCharacterRate(-1), 0.0f},
        // Row 7: the first amount 1 gives 30 percent, a stamina shortfall of 0.5 another 50.
        {"the stat factor without a cost", calculator->GetStatFactor(7, 0.0f), 0.7f},
        {"the stat factor with half the cost missing", calculator->GetStatFactor(7, 10.0f), 0.2f},
        // Row 26 takes the armour total as its second amount: 60 percent.
        {"the equip factor", calculator->GetEquipFactor(), 0.4f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.value, c.expected) << c.name;
}

TEST_F(PlayerCalculatorTest, GuardCutRatesAreTheGuardingHandsWeaponsGuardRatesOnTheDamageTypes) {
    // Weapons 10 (left) and 11 (right) guard with their reinforce rows' first guard blocks
    // (nine percentages from 80, widened to ten with the eighth 0).
    const zk_uint32 reinforceSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponReinforceParam);
    ChrParamRow left(40, reinforceSize);
    // Widened to ten, the list reads 100, 50, 40, 30, 20, 10, 5, 0, 60, 70, so the last two
    // numbers move up one place.
    const zk_float32 nine[9] = {100.0f, 50.0f, 40.0f, 30.0f, 20.0f, 10.0f, 5.0f, 60.0f, 70.0f};
    for (zk_uint32 k = 0; k < 9; ++k) left.F32(80 + 4 * k, nine[k]);
    Install(ChrParamSlot::WeaponReinforceParam, {left, ChrParamRow(41, reinforceSize).F32(80, 30.0f)});
    const zk_uint32 weaponSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);
    Install(ChrParamSlot::WeaponParam, {ChrParamRow(10, weaponSize).I32(8, 40), ChrParamRow(11, weaponSize).I32(8, 41)});
    equipment.SetWeapon(0, 0, 10);
    equipment.SetWeapon(1, 0, 11);
    zk_float32 out[kChrDamageTypeCount];
    calculator->GetGuardCutRateBlock(out, 0);
    // The order follows the damage types and not the row. Types 0 to 4 take the first five values,
    // type 5 stays 0, and types 6, 7, 8, 12 and 9 take the sixth to tenth. Types 10 and 11 repeat
    // the fourth and sixth values, here 0.3 and 0.1.
    const zk_float32 expected[kChrDamageTypeCount] = {1.0f, 0.5f, 0.4f, 0.3f, 0.2f, 0.0f, 0.1f,
                                                      0.05f, 0.0f, 0.7f, 0.3f, 0.1f, 0.6f};
    for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << "damage type " << i;
    calculator->GetGuardCutRateBlock(out, 1);
    EXPECT_FLOAT_EQ(out[0], 0.3f) << "the right hand's weapon";
    EXPECT_EQ(out[1], 0.0f);
    // The buffer still holds 0.3 from the right hand, so the zeros show that the call writes the
    // block even for a hand that does not exist.
    calculator->GetGuardCutRateBlock(out, 2);
    for (zk_float32 v : out) EXPECT_EQ(v, 0.0f) << "no such hand";
}

TEST_F(PlayerCalculatorTest, AbsorptionNeedsBothLackRowsAndMapsItsTenValuesOntoTheDamageTypes) {
    // The piece's absorption is its reinforce row's nine level-0 values at 12 (level 0), widened
    // to ten with the eighth 0; its lack is its requirement shortfall.
    Install(ChrParamSlot::ArmorParam, {ArmourRow(1, 70, true)});
    ChrParamRow reinforce(70, GetChrParamRequiredRowSize(ChrParamSlot::ArmorReinforceParam));
    // Percentages, with 500 chosen to go past the top: it would be 5.0, and the expected result is
    // 1.
    const zk_float32 nine[9] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 500.0f, 10.0f};
    for (zk_uint32 k = 0; k < 9; ++k) reinforce.F32(12 + 4 * k, nine[k]);
    Install(ChrParamSlot::ArmorReinforceParam, {reinforce});
    equipment.SetArmour(0, 1);
    equipment.UpdateArmourShortfalls(player->GetGameData());
    ASSERT_EQ(equipment.GetArmourShortfall(0), 1.0f);
    zk_float32 out[kChrDamageTypeCount];
    // Only row 16 is present here. Row 17 is missing, so the whole block is 0, including the first
    // five values that use row 16.
    Install(ChrParamSlot::PlayerLackOfStatsParam, {LackRow(16, 50.0f, 50.0f, 0.0f, 0.0f)});
    calculator->GetCutRateBlock(out);
    for (zk_float32 v : out) EXPECT_EQ(v, 0.0f);

    // Row 16 is listed again because the call passes a complete table. Row 17 with all zeros is
    // present but takes nothing away, which is a different case from a missing row.
    Install(ChrParamSlot::PlayerLackOfStatsParam,
            {LackRow(16, 50.0f, 50.0f, 0.0f, 0.0f), LackRow(17, 0.0f, 0.0f, 0.0f, 0.0f)});
    calculator->GetCutRateBlock(out);
    // Piece 0's lack halves the first five values (row 16); row 17 leaves the last five.
    const zk_float32(&r)[15] = Derived().r;
    // A full shortfall against row 16 costs 50 percent, hence the factor 0.5 on the first five
    // values. The player's derived values are added after that scaling, so they are not halved
    // themselves.
    const zk_float32 value[10] = {
        0.5f * 0.01f,         0.5f * 0.02f + r[5], 0.5f * 0.03f + r[7], 0.5f * 0.04f + r[6], 0.5f * 0.05f + r[8],
        0.06f + r[2],         0.07f + r[1],        r[0],                1.0f,                0.10f + r[4],
    };
    EXPECT_FLOAT_EQ(out[0], value[0]);
    EXPECT_FLOAT_EQ(out[1], value[1]);
    EXPECT_FLOAT_EQ(out[2], value[2]);
    EXPECT_FLOAT_EQ(out[3], value[3]);
    EXPECT_FLOAT_EQ(out[4], value[4]);
    EXPECT_EQ(out[5], 0.0f);
    EXPECT_FLOAT_EQ(out[6], value[5]);
    EXPECT_FLOAT_EQ(out[7], value[6]);
    EXPECT_FLOAT_EQ(out[8], value[7]);
    EXPECT_FLOAT_EQ(out[12], value[8]);
    // The block uses the same order of damage types as the guard rates: type 9 takes the tenth
    // value, and types 10 and 11 reuse the fourth and sixth.
    EXPECT_FLOAT_EQ(out[9], value[9]);
    EXPECT_FLOAT_EQ(out[10], value[3]);
    EXPECT_FLOAT_EQ(out[11], value[5]);
}

TEST_F(PlayerCalculatorTest, DefenceSumsTheArmourScaledByItsLackAndTheWeightTimesTheGameData) {
    zk_float32 out[kChrDamageTypeCount];
    // Each piece's defence of kind 2 is its reinforce row's value at 8 (level 0).
    Install(ChrParamSlot::ArmorParam, {ArmourRow(1, 71, true).F32(28, 3.0f).F32(64, 10.0f),
                                       ArmourRow(2, 72, false).F32(28, 4.0f).F32(64, 20.0f)});
    const zk_uint32 reinforceSize = GetChrParamRequiredRowSize(ChrParamSlot::ArmorReinforceParam);
    Install(ChrParamSlot::ArmorReinforceParam,
            {ChrParamRow(71, reinforceSize).F32(8, 100.0f), ChrParamRow(72, reinforceSize).F32(8, 50.0f)});
    equipment.SetArmour(0, 1);
    equipment.SetArmour(1, 2);
    equipment.UpdateArmourShortfalls(player->GetGameData());
    ASSERT_EQ(equipment.GetArmourShortfall(0), 1.0f);
    ASSERT_EQ(equipment.GetArmourShortfall(1), 0.0f);
    EXPECT_EQ(equipment.GetArmourDefence(2, 2), 0.0f) << "an empty piece";
    // The pieces have defence, but row 15 is not installed yet, so the whole block is 0 and not
    // just the armour's part.
    calculator->GetDefenceBlock(out, 2);
    for (zk_float32 v : out) EXPECT_EQ(v, 0.0f);

    // Piece 0 falls short completely and loses 20 percent, so its 100 counts as 80. Piece 1 has a
    // shortfall of 0 and keeps its full 50, although the range starts at 20 percent.
    Install(ChrParamSlot::PlayerLackOfStatsParam, {LackRow(15, 20.0f, 20.0f, 0.0f, 0.0f)});
    calculator->GetDefenceBlock(out, 2);
    // 7 is the sum of the two pieces' values at offset 28, 3 and 4.
    const zk_float32 weight = 7.0f * static_cast<zk_float32>(Derived().g9);
    EXPECT_FLOAT_EQ(out[0], calculator->GetEffectBase() + weight + 100.0f * 0.8f + 50.0f);
    // The sum goes to damage type 0 alone.
    for (zk_int32 i = 1; i < kChrDamageTypeCount; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    // The armour's poise: each piece's poise times its lack factor (row 28 missing: 1), plus g10.
    EXPECT_FLOAT_EQ(calculator->GetEquipmentPoise(), 30.0f + Derived().g10);
}

TEST_F(PlayerCalculatorTest, OpponentAndAffiliationRatesLookAtTheOtherCharacter) {
    ChrParamRow adjust{0, ChrGameParamCalculator::kDamageAdjustRowBytesRead};
    adjust.F32(104, 0.5f).F32(108, 0.25f).F32(324, 1.5f).F32(24, 10.0f).F32(28, 20.0f);
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageAdjustParam, {adjust}));
    // The random range runs from g7 + DamageAdjustParam +24 to g8 + +28.
    for (zk_int32 draw = 0; draw < 8; ++draw) {
        const zk_float32 r = calculator->GetRandomAdjust();
        EXPECT_GE(r, Derived().g7 + 10.0f);
        EXPECT_LE(r, Derived().g8 + 20.0f);
    }
    // The two opponents differ in type so that the weapon rate below takes a different branch for
    // each. The assert pins down the class of type 14, which the enemy cases rely on.
    CharacterCtrl* enemy = MakeCharacter(14, 1u);
    CharacterCtrl* phantom = MakeCharacter(2, 2u);
    ASSERT_EQ(ChrType::GetClass(enemy->GetChrType()), 1);

    EXPECT_EQ(calculator->GetPlayerStateAdjust(enemy), 1.0f);
    // The 1.5 at offset 324 applies only once the player has this affiliation and the opponent is
    // the enemy. The player itself and a null opponent still give 1.
    player->GetGameData()->SetAffiliation(PlayerGameParamCalculator::kRatedAffiliation);
    EXPECT_EQ(calculator->GetPlayerStateAdjust(enemy), 1.5f);
    EXPECT_EQ(calculator->GetPlayerStateAdjust(player), 1.0f);
    EXPECT_EQ(calculator->GetPlayerStateAdjust(nullptr), 1.0f);

    // The player is not the local entry and carries no phantom flag here: 1 in every mode.
    characters->SetMultiplayOverride(true);
    for (zk_uint8 mode : {0, 1, 2}) {
        characters->SetMultiplayOverrideValue(mode);
        EXPECT_EQ(calculator->GetMultiplayAdjust(enemy), 1.0f) << int(mode);
        EXPECT_EQ(calculator->GetMultiplayAdjust(player), 1.0f) << int(mode);
    }
    // The override is held by the character manager, so it is switched off before the next rate is
    // read.
    characters->SetMultiplayOverride(false);
    EXPECT_EQ(calculator->GetLevelAdjust(enemy), 1.0f);

    // The weapon rate: the first rate against a type with column 3 set, else the second.
    equipment.weaponRates[1][0] = 2.0f;
    equipment.weaponRates[1][1] = 3.0f;
    EXPECT_EQ(calculator->GetEquipTypeRate(enemy, 1), 1.0f);  // no weapon in the hand
    EquipDataTestAccess::HoldWeaponRow(equipment, EquipData::kSelectorRight, EquipDataTestAccess::AnyRow());
    EXPECT_EQ(calculator->GetEquipTypeRate(enemy, 1), 3.0f);
    EXPECT_EQ(calculator->GetEquipTypeRate(phantom, 1), 2.0f);
    EXPECT_EQ(calculator->GetEquipTypeRate(phantom, 0), 1.0f);
    EXPECT_EQ(calculator->GetEquipTypeRate(nullptr, 1), 1.0f);
}

TEST_F(PlayerCalculatorTest, MovementRatesScaleWithTheLoadRampAndTheMoveRowRanges) {
    // Load ramp 0.5, so x = 2 gives e = 3 and x = 1 gives e = 1.5.
    common.F32(164, 0.0f).F32(168, 10.0f).F32(172, 1.0f).F32(176, 3.0f);
    move.F32(440, 10.0f).F32(444, 20.0f).F32(448, 1.0f).F32(452, 5.0f).F32(456, 2.0f).F32(460, 4.0f);
    move.F32(464, 50.0f).F32(468, 150.0f).F32(472, 100.0f).F32(476, 200.0f).F32(480, 10.0f).F32(484, 30.0f);
    move.F32(488, 0.0f).F32(492, 100.0f).F32(316, 2.0f).F32(320, 4.0f).F32(60, 1.0f).F32(72, 2.0f);
    UseRows();
    player->GetAttributeRecord()->loadPosition = 5.0f;
    EXPECT_FLOAT_EQ(calculator->GetLoadRamp(), 0.5f);
    // With e = 3 inside the range 1 to 5, the position is 0.5, and halfway from 10 to 20 is 15.
    // The next line stays below the lower bound of 1 and gives 0.
    EXPECT_FLOAT_EQ(calculator->GetLoadScaledRateA(2.0f, 9.0f), 15.0f);
    EXPECT_EQ(calculator->GetLoadScaledRateA(0.5f, 0.0f), 0.0f);
    // Rates B to E share the range 2 to 4, where e = 3 is halfway. Their percentage pairs are 10
    // to 30, 100 to 200, 50 to 150 and 0 to 100, giving 0.2, 1.5, 1.0 and 0.5.
    EXPECT_FLOAT_EQ(calculator->GetLoadScaledRateB(2.0f, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ(calculator->GetLoadScaledRateC(2.0f, 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(calculator->GetLoadScaledRateD(2.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(calculator->GetLoadScaledRateE(2.0f, 0.0f), 0.5f);
    // Below the move row's +456 the rates keep their neutral values.
    EXPECT_EQ(calculator->GetLoadScaledRateB(1.0f, 0.0f), 0.0f);
    EXPECT_EQ(calculator->GetLoadScaledRateC(1.0f, 0.0f), 1.0f);
    EXPECT_EQ(calculator->GetLoadScaledRateD(1.0f, 0.0f), 1.0f);
    EXPECT_EQ(calculator->GetLoadScaledRateE(1.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(calculator->GetGravityRate(), 2.0f);
    // Halfway between the move row's 2 and 4. While the override bit is set, the status record's
    // pair of 10 and 20 takes their place and the same midpoint becomes 15.
    EXPECT_FLOAT_EQ(calculator->GetJumpGravityRate(), 3.0f);
    ChrStatusRecord* status = player->GetStatusRecord();
    status->jumpOverrideWord = ChrStatusRecord::kJumpOverrideBit;
    status->jumpOverrides[3] = 10.0f;
    status->jumpOverrides[4] = 20.0f;
    EXPECT_FLOAT_EQ(calculator->GetJumpGravityRate(), 15.0f);
    // Standing still, the push is the low end along the facing, with the given height.
    const Vector4 forward = player->GetWorldMatrix().row[2];
    const Vector4 push = calculator->GetJumpVelocity(2.0f, 4.0f, 0.5f);
    EXPECT_FLOAT_EQ(push.x, forward.x * 2.0f);
    EXPECT_EQ(push.y, 0.5f);
    EXPECT_FLOAT_EQ(push.z, forward.z * 2.0f);
    // The switch rate: g6 while switch record 2's flag is set.
    EXPECT_EQ(calculator->GetPlayerRateA(), 1.0f);
    ASSERT_NE(player->GetSwitchRecord(2), nullptr);
    player->GetSwitchRecord(2)->flag = 1;
    EXPECT_EQ(calculator->GetPlayerRateA(), Derived().g6);
}

// Runs the same checks on a calculator whose player has no tables or rows installed and on one
// with no player at all. Both must give the same neutral answers without failing: 1 for
// multipliers, 0 for amounts and reductions.
TEST_F(PlayerCalculatorTest, MissingRowsAndObjectsGiveNeutralValues) {
    PlayerGameParamCalculator ownerless;
    const PlayerGameParamCalculator* both[] = {calculator.get(), &ownerless};
    for (const PlayerGameParamCalculator* c : both) {
        EXPECT_FALSE(c->IsOverloaded());
        EXPECT_EQ(c->GetLoadReduction(5), 0.0f);
        EXPECT_EQ(c->GetLoadValue(5), 1.0f);
        // The height is far beyond any threshold used above, yet without rows there is no damage
        // at all.
        EXPECT_EQ(c->GetFallDamage(100.0f), 0);
        EXPECT_EQ(c->GetFallDamageBase(), 0u);
        EXPECT_EQ(c->GetLoadScaledRateA(3.0f, 0.0f), 0.0f);
        EXPECT_EQ(c->GetLoadScaledRateB(3.0f, 0.0f), 0.0f);
        EXPECT_EQ(c->GetLoadScaledRateC(3.0f, 0.0f), 1.0f);
        EXPECT_EQ(c->GetGravityRate(), 1.0f);
        EXPECT_EQ(c->GetJumpGravityRate(), 1.0f);
        EXPECT_EQ(c->GetRandomAdjust(), 1.0f);
        EXPECT_EQ(c->GetPlayerRateA(), 1.0f);
        EXPECT_EQ(c->GetDamageStepValue(3.0f), 0.0f);
        EXPECT_EQ(c->GetSpeedScaledRate(), 1.0f);
        EXPECT_EQ(c->GetStatFactor(7, 3.0f), 1.0f);
        // Left uninitialized on purpose of the check: the zeros read back have to be written by
        // the calls themselves.
        zk_float32 out[kChrDamageTypeCount];
        c->GetCutRateBlock(out);
        for (zk_float32 v : out) EXPECT_EQ(v, 0.0f);
        c->GetDefenceBlock(out, 0);
        for (zk_float32 v : out) EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(ownerless.GetPlayer(), nullptr);
    EXPECT_EQ(calculator->GetPlayer(), player);
}

}  // namespace PlayerGameParamCalculatorTest
