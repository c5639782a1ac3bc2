// The equipment queries' predicates and arithmetic, over rows installed into a game manager's
// character manager and a player whose attributes the tests set.
#include "Title/Source/Game/Character/Core/ChrEffectLink.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrPacketWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/RecordingEffectLink.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Game/FrontEnd/support/FeParamTableSupport.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace EquipQueriesTest {

using ZKTest::ChrParamRow;
using namespace EquipQueries;

// Shortfall behaves as 1 - stat / max(requirement, 1), floored at 0. It has no upper limit here:
// stat -5 against 10 gives 1 + 0.5 = 1.5, so the clamping to 1 seen in the weapon and armour sums
// happens in the callers.
TEST(EquipQueriesPure, ShortfallCountsAMissingRequirementAsOneAndNeverGoesNegative) {
    struct Case {
        zk_int16 stat;
        zk_uint16 requirement;
        zk_float32 expected;
    };
    // The {0, 0} case separates "no requirement" from "requirement met": 0 counts as 1, so a stat
    // of 0 is short by 1 - 0/1 = 1. With a stat of 20 the same rule gives 1 - 20 = -19, which the
    // floor turns into 0.
    const Case cases[] = {{20, 0, 0.0f}, {10, 20, 0.5f}, {-5, 10, 1.5f}, {0, 0, 1.0f}, {40, 20, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Shortfall(c.stat, c.requirement), c.expected) << c.stat << "/" << c.requirement;
}

TEST(EquipQueriesPure, PredicatesOnSelectorsIdsAndDurability) {
    for (zk_int32 left : {0, 2, 4, -2}) EXPECT_FALSE(IsRightHandSelector(left)) << left;
    // Parity alone does not decide the hand. 0, 2 and 4 are left and 1, 3 and 5 are right, but 6
    // is right as well, so a replacement by `selector & 1` would fail here. -1 and -2 name the
    // current weapon of the right and left hand.
    for (zk_int32 right : {1, 3, 5, -1, 6, 7}) EXPECT_TRUE(IsRightHandSelector(right)) << right;
    EXPECT_TRUE(IsBrokenWeaponValue(100, 0.0f));
    EXPECT_FALSE(IsBrokenWeaponValue(100, 0.5f));
    // Ids 3250000 and 3251000 are exempt from breaking, even at a durability below 0.
    // IsDurabilityZero looks at the number alone, so the two predicates can disagree about the
    // same weapon.
    EXPECT_FALSE(IsBrokenWeaponValue(3250000, 0.0f));
    EXPECT_FALSE(IsBrokenWeaponValue(3251000, -1.0f));
    EXPECT_TRUE(IsDurabilityZero(0.0f));
    EXPECT_TRUE(IsLanternId(6000000));
    EXPECT_TRUE(IsKindTwoOrThree(3));
    EXPECT_FALSE(IsKindFiveOrSix(4));
}

// The type value divided by ten is the index into a 25-byte permission row, so 240 reads byte 24,
// the last one. 250 would read byte 25, past the end, and -10 would read before the start; both
// must be refused before the row is touched. 245 and 15 are refused because they are not multiples
// of ten, rather than being rounded down.
TEST(EquipQueriesPure, DualWieldingReadsTheByteOfTheTypeTenthOnlyForMultiplesOfTenUpTo240) {
    std::vector<zk_uint8> row(25, 0);
    row[3] = 1;
    row[24] = 1;
    EXPECT_TRUE(IsDualWieldingPermitted(30, row.data()));
    EXPECT_TRUE(IsDualWieldingPermitted(240, row.data()));
    EXPECT_FALSE(IsDualWieldingPermitted(20, row.data()));
    EXPECT_FALSE(IsDualWieldingPermitted(245, row.data()));
    EXPECT_FALSE(IsDualWieldingPermitted(250, row.data()));
    EXPECT_FALSE(IsDualWieldingPermitted(15, row.data()));
    EXPECT_FALSE(IsDualWieldingPermitted(-10, row.data()));
    EXPECT_FALSE(IsDualWieldingPermitted(30, nullptr));
}

// A WeaponReinforceParam row (232 bytes) with its blocks filled from simple patterns.
ChrParamRow ReinforceRow(zk_uint32 id, zk_uint8 maximumLevel) {
    ChrParamRow row(id, 232);
    // Two blocks of nine floats: the values at level 0 in bytes 0 to 35 (k) and those at the
    // maximum level in bytes 36 to 71 (10 + k). Each pair therefore differs by exactly 10, and an
    // interpolated value is k + 10 * ratio.
    for (zk_uint32 k = 0; k < 9; ++k) row.F32(4 * k, static_cast<zk_float32>(k)).F32(36 + 4 * k, 10.0f + k);
    row.U8(72, maximumLevel);
    // The rating bonus of a level sits at 116 + 4 * level and is 1 + level, so level 0 adds 1 and
    // level 2 adds 3. Slots 11 and up are not filled here; a test that reads them sets them
    // itself.
    for (zk_uint32 level = 0; level < 11; ++level) row.F32(116 + 4 * level, 1.0f + level);
    return row;
}

// Level 5 of 10 is a ratio of 0.5 and the scale is 2. The row has nine values but the result has
// ten, with a gap at index 7: row value 7 lands at index 8 as 2 * (7 + 5) = 24 and row value 8 at
// index 9 as 26.
TEST(EquipQueriesPure, WeaponReinforceInterpolatesByTheLevelRatioAndWidensTheNineValues) {
    const ChrParamRow row = ReinforceRow(1, 10);
    EquipValues out;
    InterpolateWeaponReinforce(row.data.data(), 5, 2.0f, out);
    // Value k: 2 * (k + (10 + k - k) * 0.5) = 2k + 10; index 7 stays 0, values 7 and 8 move up.
    for (zk_int32 k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(out[k], 2.0f * k + 10.0f) << k;
    EXPECT_FLOAT_EQ(out[7], 0.0f);
    EXPECT_FLOAT_EQ(out[8], 24.0f);
    EXPECT_FLOAT_EQ(out[9], 26.0f);
    // Levels past the maximum stop at it; no row gives zeros.
    InterpolateWeaponReinforce(row.data.data(), 40, 1.0f, out);
    // Level 40 is held at the row's maximum of 10, so value 0 is its end value 10. Without that
    // limit the ratio would be 4 and the result 40.
    EXPECT_FLOAT_EQ(out[0], 10.0f);
    // The vector still holds the previous results, so the zeros below show that a null row clears
    // the output instead of leaving it untouched.
    InterpolateWeaponReinforce(nullptr, 5, 1.0f, out);
    for (zk_float32 v : out) EXPECT_EQ(v, 0.0f);
}

// The armour row has two blocks of twelve floats, at 0 and 48, with the maximum level in byte 96.
// Level 2 of 4 is halfway. The first three pairs are not part of the vector, which starts at the
// fourth; they are read one at a time through InterpolateReinforceValue.
TEST(EquipQueriesPure, ArmourReinforceAndSingleValuesUseTheArmourLayout) {
    ChrParamRow row(1, 97);
    for (zk_uint32 k = 0; k < 12; ++k) row.F32(4 * k, 100.0f + k).F32(48 + 4 * k, 200.0f + k);
    row.U8(96, 4);
    EquipValues out;
    InterpolateArmourReinforce(row.data.data(), 2, out);
    // Pair k sits at 12 + 4k (value 103 + k) and 60 + 4k (203 + k): halfway is 153 + k.
    EXPECT_FLOAT_EQ(out[0], 153.0f);
    EXPECT_FLOAT_EQ(out[6], 159.0f);
    // Armour has the same gap at index 7 as weapons, so the last pair (111 and 211) ends up at
    // index 9 as 161.
    EXPECT_FLOAT_EQ(out[7], 0.0f);
    EXPECT_FLOAT_EQ(out[9], 161.0f);
    EXPECT_FLOAT_EQ(InterpolateReinforceValue(row.data.data(), 2, 1), 151.0f);
    // Index -1 selects the fourth pair, at bytes 12 and 60, which is also the vector's first
    // value. At the maximum level the ratio is 1, giving the end value 203. Index 4 gives 0 even
    // though the row has further pairs.
    EXPECT_FLOAT_EQ(InterpolateReinforceValue(row.data.data(), 4, -1), 203.0f);
    EXPECT_FLOAT_EQ(InterpolateReinforceValue(row.data.data(), 2, 4), 0.0f);
    EXPECT_FLOAT_EQ(InterpolateReinforceValue(nullptr, 2, 0), 0.0f);
}

// The block's ten values are added with index 8 and 9 exchanged: the tenth (10) times 2 arrives at
// index 8 as 20 and the ninth (9) at index 9 as 18. Code that adds such a block directly would mix
// up these two values.
TEST(EquipQueriesPure, AddScaledParamsSwapsTheLastTwoValuesAndTheVectorHelpersClamp) {
    std::vector<zk_uint8> block(40, 0);
    const zk_float32 values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::memcpy(block.data(), values, sizeof(values));
    EquipValues acc = {};
    AddScaledParams(acc, 2.0f, block.data());
    EXPECT_FLOAT_EQ(acc[7], 16.0f);
    EXPECT_FLOAT_EQ(acc[8], 20.0f);
    EXPECT_FLOAT_EQ(acc[9], 18.0f);
    EquipValues v = {-1.0f, 0.5f, 2.0f, 150.0f, 0, 0, 0, 0, 0, 0};
    ClampUnit(v);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[2], 1.0f);
    EquipValues w = {-1.0f, 50.0f, 0, 0, 0, 0, 0, 0, 0, 0};
    ClampNonNegative(w);
    // ScalePercent turns percentages into fractions, so 50 becomes 0.5. ClampNonNegative has no
    // upper limit, which is why 50 reaches this step unchanged; ClampUnit would have cut it to 1.
    ScalePercent(w);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
}

// The coefficients are not stored in attribute order. Attributes 2 and 3 read bytes 196 and 200,
// while attribute 1 reads 204 (1.0, times the factor 2). From 4 on the offsets tested fit 192 + 4
// * attribute, so 4 reads 208 and 9 reads 228, the row's last float. Attribute 0, attribute 10 and
// a null row give 0.
TEST(EquipQueriesPure, AttributeCoefficientsByAttribute) {
    ChrParamRow row = ReinforceRow(1, 10);
    row.F32(196, 2.0f).F32(200, 3.0f).F32(204, 1.0f).F32(208, 4.0f).F32(228, 9.0f);
    const void* r = row.data.data();
    EXPECT_EQ(GetAttributeCoefficient(r, 0, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetAttributeCoefficient(r, 1, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(GetAttributeCoefficient(r, 2, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(GetAttributeCoefficient(r, 3, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(GetAttributeCoefficient(r, 4, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ(GetAttributeCoefficient(r, 9, 1.0f), 9.0f);
    EXPECT_EQ(GetAttributeCoefficient(r, 10, 1.0f), 0.0f);
    EXPECT_EQ(GetAttributeCoefficient(nullptr, 4, 1.0f), 0.0f);
}

// Rows in a running game's character manager, the custom attribute table and a player.
class EquipQueriesGameTest : public GameTestSupport::GameTest {
protected:
    // The modules are registered before StartInPlay brings up the game, and the table installer is
    // built last because it needs the running game's character manager. The custom attribute table
    // is global, so it is reset here and again in TearDown to keep one test's entries out of the
    // next.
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
        characters = game->GetCharacterManager();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        GetCustomAttributeTable() = CustomAttributeTable();
    }
    // GoogleTest runs TearDown even when an assertion in SetUp has failed, hence the null checks
    // on player and game. The player goes first, while the game and its tables still exist, and
    // the installer is released before the base class ends the game it was built on.
    void TearDown() override {
        if (player != nullptr) {
            player->PreDestroy();
            player->Finalize();
            DeleteGameObject(heap, player);
        }
        GetCustomAttributeTable() = CustomAttributeTable();
        // The front end may have loaded its tables through frontEndResources, a member of this
        // fixture, so they are given back while both the game and that member are alive.
        if (FeManager* frontEnd = game != nullptr ? game->GetFeManager() : nullptr) frontEnd->ReleaseParamTables();
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The test then runs on
    // without the table, so the first failure in the output is the one to look at.
    void Install(ChrParamSlot slot, const std::vector<ChrParamRow>& rows) {
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable(rows)));
        ASSERT_TRUE(characters->GetParamTable(slot).IsLoaded());
    }
    // A player whose attributes 4 to 7 are the values given (the others 10).
    PlayerCtrl* MakePlayer(zk_int16 a4, zk_int16 a5, zk_int16 a6, zk_int16 a7) {
        // The player is kept in the fixture and destroyed in TearDown. Call this once per test: a
        // second call would overwrite the pointer and the first player would never be destroyed.
        player = NewGameObject<PlayerCtrl>(heap, "TestPlayer", heap, 0u, 1u);
        ChrInitInfo info;
        info.type = 0;
        info.paramId = -1;
        info.appearance = &appearance;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        EXPECT_TRUE(player->Initialize(info));
        // The four arguments fill indices 4 to 7. These are the attributes that the shortfall
        // functions with 45 and 67 in their names compare with a row's four requirements.
        const zk_int16 values[PlayerGameData::kAttributeCount] = {10, 10, 10, 10, a4, a5, a6, a7, 10, 10, 10};
        EXPECT_TRUE(player->GetGameData()->SetAttributes(values));
        return player;
    }
    // The two floats are the percentages taken off at the two ends of the shortfall range: a at 0
    // and b at 1. Equal values make the loss independent of the size of the shortfall.
    static ChrParamRow LackRow(zk_uint32 id, zk_float32 a, zk_float32 b) {
        return ChrParamRow(id, 16).F32(0, a).F32(4, b);
    }

    // The front end's tables of a test that needs them (outliving the game).
    AppResourceManager frontEndResources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    // Deliver is handed this list along with the resource manager. As a fixture member it lasts
    // until after TearDown has released the front end's tables.
    std::vector<std::unique_ptr<ZKTest::Bytes>> frontEndImages;
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKKR::ZKAllocator* heap = nullptr;
    ChrAsmTestCtrl appearance;
    PlayerCtrl* player = nullptr;
};

// The test never sets the link itself. It is in place once MakePlayer has initialised the player
// with this appearance, so effects of worn items go to the character that wears them.
TEST_F(EquipQueriesGameTest, AnEquippedCharactersItemsReachItsOwnSpecialEffects) {
    PlayerCtrl* made = MakePlayer(10, 10, 10, 10);
    EXPECT_EQ(appearance.GetEquipData().GetEffectLink(), made->GetEffectLink());
}

TEST_F(EquipQueriesGameTest, LackOfStatsFactorInterpolatesTheRowsPercentages) {
    Install(ChrParamSlot::PlayerLackOfStatsParam, {LackRow(4, 10.0f, 50.0f)});
    // Halfway between 10 and 50 percent is 30, leaving a factor of 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(GetLackOfStatsFactor(4, 0.5f), 0.7f);
    // A shortfall of 0 costs nothing: the factor is 1, although the row's 10 percent at that end
    // would give 0.9. A missing row also gives 1, so missing data never lowers a value.
    EXPECT_EQ(GetLackOfStatsFactor(4, 0.0f), 1.0f);
    EXPECT_EQ(GetLackOfStatsFactor(9, 0.5f), 1.0f);
}

// The first argument picks the type row's bonus: 1 reads byte 208, 3 reads 212, 4 reads 216 and 6
// reads 220, while 0 picks none and leaves the level bonus of 3. A full shortfall then multiplies
// the sum by 1 - 0.2. The penalty comes from lack row 4 although the last argument is 6; that
// argument is the hand kind passed to an effect link.
TEST_F(EquipQueriesGameTest, WeaponRatingAddsTypeLevelBonusesScaledByTheLackFactorAndClamped) {
    Install(ChrParamSlot::PlayerLackOfStatsParam, {LackRow(4, 20.0f, 20.0f)});
    ChrParamRow type(1, 224);
    type.F32(208, 10.0f).F32(212, 20.0f).F32(216, 30.0f).F32(220, 40.0f);
    const ChrParamRow reinforce = ReinforceRow(1, 10);
    EquipWeaponReinforce level;
    level.level = 2;  // rating bonus 3
    const void* t = type.data.data();
    const void* r = reinforce.data.data();
    EXPECT_FLOAT_EQ(ComputeWeaponRating(1, 100, t, 50.0f, r, level, 0.0f, nullptr, 6), 13.0f);
    EXPECT_FLOAT_EQ(ComputeWeaponRating(3, 100, t, 50.0f, r, level, 0.0f, nullptr, 6), 23.0f);
    EXPECT_FLOAT_EQ(ComputeWeaponRating(4, 100, t, 50.0f, r, level, 0.0f, nullptr, 6), 33.0f);
    EXPECT_FLOAT_EQ(ComputeWeaponRating(6, 100, t, 50.0f, r, level, 0.0f, nullptr, 6), 43.0f);
    EXPECT_FLOAT_EQ(ComputeWeaponRating(0, 100, t, 50.0f, r, level, 0.0f, nullptr, 6), 3.0f);
    EXPECT_FLOAT_EQ(ComputeWeaponRating(1, 100, t, 50.0f, r, level, 1.0f, nullptr, 6), 13.0f * 0.8f);
    // A broken weapon rates 0, the durability variant keeps its rating.
    EXPECT_EQ(ComputeWeaponRating(1, 100, t, 0.0f, r, level, 0.0f, nullptr, 6), 0.0f);
    EXPECT_FLOAT_EQ(ComputeWeaponRating(1, 3251000, t, 0.0f, r, level, 0.0f, nullptr, 6), 13.0f);
    EXPECT_FLOAT_EQ(ComputeWeaponRating(1, 3250000, t, 0.0f, r, level, 0.0f, nullptr, 6), 13.0f);
    // Without a type row or a reinforce row the rating is 0, not the sum of whatever parts remain.
    EXPECT_EQ(ComputeWeaponRating(1, 100, nullptr, 50.0f, r, level, 0.0f, nullptr, 6), 0.0f);
    EXPECT_EQ(ComputeWeaponRating(1, 100, t, 50.0f, nullptr, level, 0.0f, nullptr, 6), 0.0f);
    // Above 100 stops at 100; below 0 at 0.
    type.F32(208, 500.0f);
    // The limits apply to the sum: 500 + 3 is cut to 100, and -500 + 3 is raised to 0.
    EXPECT_EQ(ComputeWeaponRating(1, 100, type.data.data(), 50.0f, r, level, 0.0f, nullptr, 6), 100.0f);
    type.F32(208, -500.0f);
    EXPECT_EQ(ComputeWeaponRating(1, 100, type.data.data(), 50.0f, r, level, 0.0f, nullptr, 6), 0.0f);
}

// Slot 28 is at 116 + 112 = 228, the last float of the 232-byte row, so level 29 would already
// read past it. The row's maximum level of 10 does not limit this lookup: level 12 still takes its
// own slot and rates 10 + 7 = 17.
TEST_F(EquipQueriesGameTest, LevelsUpTo28ReadTheirBonusSlotAndOthersAddNothing) {
    ChrParamRow type(1, 224);
    type.F32(208, 10.0f);
    ChrParamRow reinforce = ReinforceRow(1, 10);
    reinforce.F32(116 + 4 * 12, 7.0f).F32(116 + 4 * 28, 9.0f);
    EquipWeaponReinforce level;
    struct Case {
        zk_uint8 level;
        zk_float32 rating;
    };
    // 29 and 127 lie past the row's end; 200 and 255 are the signed levels -56 and -1.
    for (const Case c : {Case{12, 17.0f}, Case{28, 19.0f}, Case{29, 10.0f}, Case{127, 10.0f}, Case{200, 10.0f},
                         Case{255, 10.0f}}) {
        level.level = c.level;
        EXPECT_FLOAT_EQ(ComputeWeaponRating(1, 100, type.data.data(), 5.0f, reinforce.data.data(), level, 0.0f,
                                            nullptr, 6),
                        c.rating)
            << int(c.level);
    }
}

// Column 0 of the custom attribute table names the kind that gains. The amount is the coefficient
// at 208 times the scale, 9 / 3 = 3. Kind 5 rises from 10 to 13, and kinds 0 and 1 lose 1.5 each,
// so the total stays 60. Kind 2 is 0 and gives nothing, which keeps it from going negative.
TEST_F(EquipQueriesGameTest, AttributeConversionMovesTheAmountIntoTheTargetKind) {
    GetCustomAttributeTable().rows[4][0] = 5;  // attribute 4 feeds kind 5
    ChrParamRow row(1, 232);
    // Guard block at 80: kinds 0, 1 and 5 set.
    row.F32(80, 30.0f).F32(84, 20.0f).F32(80 + 20, 10.0f).F32(208, 9.0f);
    EquipWeaponReinforce record;
    record.attribute = 4;
    EquipValues out;
    ApplyAttributeConversion(row.data.data(), 80, record, 1.0f / 3.0f, out);
    // amount 3; the two other set kinds share it.
    EXPECT_FLOAT_EQ(out[5], 13.0f);
    EXPECT_FLOAT_EQ(out[0], 28.5f);
    EXPECT_FLOAT_EQ(out[1], 18.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    // Attribute 0 and attributes without a custom row convert nothing.
    record.attribute = 0;
    // The result starts again from the row's block on every call, so kind 5 is back at 10 here and
    // the earlier conversion does not add up.
    ApplyAttributeConversion(row.data.data(), 80, record, 1.0f, out);
    EXPECT_FLOAT_EQ(out[5], 10.0f);
    record.attribute = 12;
    ApplyAttributeConversion(row.data.data(), 80, record, 1.0f, out);
    EXPECT_FLOAT_EQ(out[0], 30.0f);
}

// Kind 200 lies far outside the ten values. The whole conversion is dropped, not just the gain:
// value 0 keeps its 30 and does not lose the amount of 9 to a target that cannot receive it.
TEST_F(EquipQueriesGameTest, AConversionTargetOutsideTheVectorWritesNothing) {
    GetCustomAttributeTable().rows[4][0] = 200;
    ChrParamRow row(1, 232);
    row.F32(80, 30.0f).F32(208, 9.0f);
    EquipWeaponReinforce record;
    record.attribute = 4;
    EquipValues out;
    ApplyAttributeConversion(row.data.data(), 80, record, 1.0f, out);
    EXPECT_FLOAT_EQ(out[0], 30.0f);
    for (zk_int32 k = 1; k < kEquipValueCount; ++k) EXPECT_EQ(out[k], 0.0f) << k;
}

TEST_F(EquipQueriesGameTest, GuardValuesOfAPlainWeaponAreTheThirdScaledBlockTimesTheLackFactor) {
    Install(ChrParamSlot::PlayerLackOfStatsParam, {LackRow(5, 50.0f, 50.0f)});
    ChrParamRow weapon(1, 68);
    ChrParamRow reinforce(1, 232);
    // The block at 80 has nine floats. Its eighth, at 80 + 28, appears at index 8 of the result
    // because of the gap at index 7.
    reinforce.F32(80, 40.0f).F32(80 + 28, 8.0f);
    EquipWeaponReinforce level;
    EquipValues out;
    ComputeGuardValues(out, nullptr, weapon.data.data(), reinforce.data.data(), nullptr, level, 0.0f, nullptr, 5);
    EXPECT_FLOAT_EQ(out[0], 40.0f);
    EXPECT_FLOAT_EQ(out[8], 8.0f);
    ComputeGuardValues(out, nullptr, weapon.data.data(), reinforce.data.data(), nullptr, level, 1.0f, nullptr, 5);
    EXPECT_FLOAT_EQ(out[0], 20.0f);
    // A shield (byte 21 = 3) without a character adds the level term only: f * 0.25 * level * 0.1.
    weapon.U8(21, 3);
    level.level = 4;
    ComputeGuardValues(out, nullptr, weapon.data.data(), reinforce.data.data(), nullptr, level, 0.0f, nullptr, 5);
    // f is what the value lacks to 100: 60 for the first, which already has 40, and 100 for the
    // second. Level 4 then adds 60 * 0.25 * 4 * 0.1 = 6, so the same level helps a strong value
    // less than a weak one.
    EXPECT_FLOAT_EQ(out[0], 40.0f + 60.0f * 0.1f);
    EXPECT_FLOAT_EQ(out[1], 100.0f * 0.1f);
    ComputeGuardValuesClamped(out, nullptr, weapon.data.data(), reinforce.data.data(), nullptr, level, 0.0f,
                              nullptr, 5);
    EXPECT_FLOAT_EQ(out[0], 46.0f);
    // The vector holds 46 at this point, so the 0 shows that the base rates overwrite it and take
    // nothing from the block at 80.
    GetBaseGuardRates(reinforce.data.data(), level, out);
    EXPECT_EQ(out[0], 0.0f);
}

// The rating is 10 from the type, 1 from level 0 and 5 from the link. In the guard part both rows
// are blank, so what comes out is the link's additions alone, with their last two values exchanged
// as in AddScaledParams.
TEST_F(EquipQueriesGameTest, TheEffectLinksBonusAndGuardAdditionsOfTheHandKindAreAdded) {
    ZKTest::RecordingEffectLink link;
    link.weaponBonus = 5.0f;
    for (zk_int32 i = 0; i < kEquipValueCount; ++i) link.guardAdditions[i] = static_cast<zk_float32>(i + 1);
    ChrParamRow type(1, 224);
    type.F32(208, 10.0f);
    const ChrParamRow reinforce = ReinforceRow(1, 10);
    EquipWeaponReinforce level;  // level 0: rating bonus 1
    EXPECT_FLOAT_EQ(ComputeWeaponRating(1, 100, type.data.data(), 50.0f, reinforce.data.data(), level, 0.0f, &link, 5),
                    16.0f);
    ChrParamRow weapon(1, 68);
    const ChrParamRow blank(1, 232);
    EquipValues out;
    ComputeGuardValues(out, nullptr, weapon.data.data(), blank.data.data(), nullptr, level, 0.0f, &link, 6);
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], static_cast<zk_float32>(i + 1)) << i;
    // The link's ninth value goes to index 9, its tenth to index 8.
    EXPECT_FLOAT_EQ(out[8], 10.0f);
    EXPECT_FLOAT_EQ(out[9], 9.0f);
    // The last argument of both computations is what the link is asked for: 5 by the rating and 6
    // by the guard values, once each. A second query within one computation would lengthen this
    // list and fail.
    EXPECT_EQ(link.askedHandKinds, (std::vector<zk_int32>{5, 6}));
}

TEST_F(EquipQueriesGameTest, ShieldGuardWithACharacterAddsTheScalingBonusesOfItsAttributes) {
    MakePlayer(20, 10, 10, 10);
    ChrParamRow common = ZKTest::PlayerCommonRow();
    common.F32(316, 0.01f);  // grade 0
    Install(ChrParamSlot::PlayerCommonParam, {common});
    // The front end's weapon threshold row 1: every threshold 1, so any value of 1 or more is grade 0.
    FeManager* frontEnd = game->GetFeManager();
    ASSERT_NE(frontEnd, nullptr);
    // Whatever tables the front end has are released before it gets the test's resource manager.
    // Loading comes next, and Deliver then supplies the threshold table's data; the assertion
    // after it confirms that row 1 can be found before anything relies on it.
    frontEnd->ReleaseParamTables();
    frontEnd->SetResourceManager(&frontEndResources);
    std::vector<zk_uint8> thresholds(FeParamSlot::kWeaponThresholdRowSize);
    const zk_float32 one = 1.0f;
    for (zk_size_t i = 0; i < 5; ++i) std::memcpy(thresholds.data() + 4 * i, &one, sizeof(one));
    frontEnd->LoadParamTables();
    FeParamTableTest::Deliver(frontEndResources, frontEndImages, FeParamSlot::kWeaponThreshold, {{1, thresholds}});
    ASSERT_NE(frontEnd->GetWeaponThresholdRow(1), nullptr);
    ChrParamRow weapon(1, 68);
    weapon.U8(21, 3);
    ChrParamRow reinforce(1, 232);
    reinforce.F32(160, 5.0f);  // c0 set: the kind-1 bonus is enabled
    ChrParamRow stats(1, 36);
    stats.F32(0, 2.0f);
    EquipWeaponReinforce level;
    EquipValues out;
    // No stats row: the computation ends after the first conversion.
    ComputeGuardValues(out, player, weapon.data.data(), reinforce.data.data(), nullptr, level, 0.0f, nullptr, 5);
    // The conversion of the empty guard block leaves 0. The shield bonuses need the stats row, so
    // a null one ends the work early even though a player is given.
    EXPECT_EQ(out[0], 0.0f);
    ComputeGuardValues(out, player, weapon.data.data(), reinforce.data.data(), stats.data.data(), level, 0.0f,
                       nullptr, 5);
    // Bonus 1 = 0.01 * attribute 4 (20) = 0.2: every value becomes f * 0.2 with f = 100.
    for (zk_int32 i = 0; i < kEquipValueCount; ++i) EXPECT_FLOAT_EQ(out[i], 20.0f) << i;
    // The first argument enables the bonus; when it is false the result is 0 whatever the stat or
    // attribute. Only threshold row 1 was delivered, so the enabled call for kind 2 finds nothing
    // to grade against.
    EXPECT_FLOAT_EQ(GetScalingBonus(false, 1, 2.0f, 20), 0.0f);
    EXPECT_FLOAT_EQ(GetScalingBonus(true, 2, 2.0f, 20), 0.0f);  // kind 2 has no thresholds
}

// Each requirement gives its own Shortfall and the sum stops at 1: 10 of 20 is 0.5 and 10 of 40 is
// 0.75, together 1.25, cut to 1. Hold style 2 halves the first requirement to 10, which the player
// meets, leaving 0.75. The second requirement is not halved.
TEST_F(EquipQueriesGameTest, WeaponShortfallsSumTheRequirementsAndHalveStrengthWithBothHands) {
    MakePlayer(10, 10, 10, 10);
    ChrParamRow weapon(1, 68);
    // 16-bit requirements 20 and 40 at 24 and 26 (28, 30 are 0).
    weapon.Put(24, "\x14\x00\x28\x00\x00\x00\x00\x00", 8);
    const void* w = weapon.data.data();
    EXPECT_FLOAT_EQ(WeaponShortfall45(w, player, 1), 1.0f);  // 0.5 + 0.75 clamped
    EXPECT_FLOAT_EQ(WeaponShortfall45(w, player, 2), 0.75f);  // strength 10 of 10
    // The requirements at 28 and 30 are 0 and count as 1, which attributes of 10 easily meet.
    EXPECT_FLOAT_EQ(WeaponShortfall67(w, player), 0.0f);
    EXPECT_FLOAT_EQ(WeaponShortfallAll(w, player, 3), 0.75f);
    EXPECT_EQ(WeaponShortfallAll(nullptr, player, 1), 0.0f);
    EXPECT_EQ(WeaponShortfallAll(w, nullptr, 1), 0.0f);
    ChrParamRow armour(1, 76);
    // Armour keeps its four requirements from byte 44. Here the second is 20 and the fourth 40, so
    // the first pair is short by 0.5 and all four by 1.25, cut to 1.
    armour.Put(44, "\x00\x00\x14\x00\x00\x00\x28\x00", 8);
    EXPECT_FLOAT_EQ(ArmourShortfallAll(armour.data.data(), player), 1.0f);
    EXPECT_FLOAT_EQ(ArmourShortfall45(armour.data.data(), player), 0.5f);
}

// Column 1 of the custom attribute table is an offset added to the base id at byte 76 of the
// reinforce row: attribute 3 leads to 100 + 7 = 107. Attribute 0 uses the base row 100 itself,
// while attribute 10 and a null reinforce row give null.
TEST_F(EquipQueriesGameTest, StatsRowIsTheBaseIdPlusTheAttributesOffset) {
    GetCustomAttributeTable().rows[3][1] = 7;
    Install(ChrParamSlot::WeaponStatsAffectParam, {ChrParamRow(100, 36), ChrParamRow(107, 36)});
    ChrParamRow reinforce(1, 232);
    reinforce.I32(76, 100);
    EquipWeaponReinforce record;
    record.attribute = 3;
    record.reinforceRow = reinforce.data.data();
    EXPECT_EQ(GetStatsAffectRowOf(record), characters->GetWeaponStatsAffectParam(107));
    EXPECT_EQ(GetStatsAffectRow(reinforce.data.data(), 0), characters->GetWeaponStatsAffectParam(100));
    EXPECT_EQ(GetStatsAffectRow(reinforce.data.data(), 10), nullptr);
    EXPECT_EQ(GetStatsAffectRow(nullptr, 3), nullptr);
}

}  // namespace EquipQueriesTest

namespace EquipQueriesTest {

TEST_F(EquipQueriesGameTest, ClearHandShownAltLeavesTheHandHangingAtDummyPolygon10) {
    MakePlayer(10, 10, 10, 10);
    // The character wears its assembly's state, bound to the assembly's set.
    EXPECT_EQ(ChrAsm::GetEquipDataOf(player), &appearance.GetEquipData());
    EXPECT_EQ(ChrAsm::GetEquipSetOf(player), &appearance.GetEquipSet());
    player->SetEquipData(nullptr);
    EXPECT_EQ(ClearHandShownAlt(player, 0), 0);  // no equipment data
    EquipData equipment;
    player->SetEquipData(&equipment);
    EXPECT_EQ(ChrAsm::GetEquipDataOf(player), &equipment);
    EXPECT_EQ(ChrAsm::GetEquipSetOf(player), nullptr);  // a free-standing record has no set
    EXPECT_EQ(ChrAsm::GetEquipSetOf(nullptr), nullptr);
    // Hold style 2 uses the left hand's weapon with both hands, style 3 the right's. The calls
    // below change the model only for the hand whose weapon the style takes: with style 2, hand 1
    // stays as it was, and it changes once style 3 is set. The return value is the hold style in
    // either case.
    equipment.SetHoldStyle(2);
    ChrAsmModel& model = *appearance.GetModel();
    EXPECT_EQ(ClearHandShownAlt(player, 1), 2);
    EXPECT_TRUE(model.IsHandShownAlt(1));
    EXPECT_EQ(model.GetFlags() & 1u, 0u);
    EXPECT_EQ(ClearHandShownAlt(player, 0), 2);
    EXPECT_FALSE(model.IsHandShownAlt(0));
    EXPECT_EQ(model.GetFlags() & 1u, 1u);
    equipment.SetHoldStyle(3);
    EXPECT_EQ(ClearHandShownAlt(player, 0), 3);
    EXPECT_EQ(ClearHandShownAlt(player, 1), 3);
    EXPECT_FALSE(model.IsHandShownAlt(1));
    // The record is a local variable and the player outlives it until TearDown, so it is taken off
    // the player before it goes out of scope.
    player->SetEquipData(nullptr);
}

// Hands other than 0 and 1 are ignored; without that check they would index past the two kinds.
// Clearing hand 0 removes its kind and its flag and keeps the right hand's flag and the unrelated
// lowest bit. The last call only has to return, since a null player is accepted.
TEST_F(EquipQueriesGameTest, ClearHandEffectStateClearsOnlyThatHandsKindAndFlag) {
    MakePlayer(10, 10, 10, 10);
    ChrStatusRecord* status = player->GetStatusRecord();
    ASSERT_NE(status, nullptr);
    status->handEffectKinds[0] = 6;
    status->handEffectKinds[1] = 9;
    status->handEffectFlags = ChrStatusRecord::kHandEffectFlagLeft | ChrStatusRecord::kHandEffectFlagRight | 0x1u;
    ClearHandEffectState(player, 2);
    ClearHandEffectState(player, -1);
    EXPECT_EQ(status->handEffectKinds[0], 6);
    ClearHandEffectState(player, 0);
    EXPECT_EQ(status->handEffectKinds[0], 0);
    EXPECT_EQ(status->handEffectKinds[1], 9);
    EXPECT_EQ(status->handEffectFlags, ChrStatusRecord::kHandEffectFlagRight | 0x1u);
    ClearHandEffectState(nullptr, 1);
}

}  // namespace EquipQueriesTest

namespace EquipQueriesTest {

// A player holding weapons 100 (left) and 200 (right), whose WeaponParam rows name type rows 10
// and 20, with the dual-wielding row of type value 30 permitting type value 20.
class EquipQueriesHeldWeaponsTest : public EquipQueriesGameTest {
protected:
    static ChrParamRow Weapon(zk_uint32 id, zk_int32 type, zk_uint16 req24, zk_uint16 req26) {
        ChrParamRow row(id, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
        // Byte 16 holds the id of the weapon's type row, which is not the type value. The value
        // stands at byte 56 of that type row and is what the dual-wielding lookup divides by ten.
        row.I32(16, type).I32(8, 1);
        row.Put(24, &req24, 2).Put(26, &req26, 2);
        return row;
    }
    static ChrParamRow Type(zk_uint32 id, zk_int32 typeValue, zk_uint8 flag36) {
        ChrParamRow row(id, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam));
        row.I32(56, typeValue).U8(36, flag36).F32(208, 10.0f);
        return row;
    }
    // The parameter tables are installed before the weapons are set, so their ids have rows to be
    // found. Left has type value 20 and right 30; permission row 30 has byte 2 set, which is 20 /
    // 10, so this pair is allowed. The fake session goes in last, so its log holds what the test
    // itself causes and nothing from this preparation.
    void Equip(zk_int16 a4, zk_int16 a5, zk_uint16 leftReq24 = 40, zk_uint16 rightReq24 = 70) {
        Install(ChrParamSlot::WeaponParam, {Weapon(100, 10, leftReq24, 0), Weapon(200, 20, rightReq24, 0),
                                            Weapon(3250000, 10, 0, 0), Weapon(3251000, 10, 0, 0),
                                            Weapon(3400000, 10, 0, 0), Weapon(6000000, 10, 0, 0)});
        Install(ChrParamSlot::WeaponTypeParam, {Type(10, 20, 1), Type(20, 30, 0)});
        Install(ChrParamSlot::WeaponReinforceParam, {ReinforceRow(1, 10)});
        ChrParamRow permission(30, 25);
        permission.U8(2, 1);
        Install(ChrParamSlot::DualWieldingPermissionParam, {permission});
        MakePlayer(a4, a5, 10, 10);
        player->SetEquipData(&equipment);
        equipment.SetWeapon(0, 0, 100);
        equipment.SetWeapon(1, 0, 200);
        equipment.SetWeaponDurability(0, 0, 50.0f);
        equipment.SetWeaponDurability(1, 0, 50.0f);
        // Driven here, so its changes go out to the other players.
        player->GetOperator()->SetControlMode(1);
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    void TearDown() override {
        // The fake session belongs to this fixture and dies with it, so it must not stay installed
        // for the next test. The equipment is then detached before the base class destroys the
        // player.
        NetSessionTestSupport::InstallSessionManager(nullptr);
        if (player != nullptr) player->SetEquipData(nullptr);
        EquipQueriesGameTest::TearDown();
    }
    // Whether a hold-style packet (57) of the style was sent.
    bool SentHoldStyle(zk_uint8 style) const {
        // The whole log is searched, not just the last packet. A true result means the style was
        // sent at some time since Equip, and a false one that it never was. The style is byte 4 of
        // the 8-byte body.
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent)
            if (packet.type == ChrEquipPacketReceiver::kTypeHoldStyle && packet.body.size() == 8 &&
                packet.body[4] == style)
                return true;
        return false;
    }
    // Whether a slot-item packet (59) of the slot and item was sent.
    bool SentSlotItem(zk_uint8 slot, zk_int32 itemId) const {
        // In the 12-byte body the item id is the 32-bit number at byte 4 and the slot is byte 8.
        // An id of -1 reports a removed override.
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent)
            if (packet.type == ChrEquipPacketReceiver::kTypeSlotItem && packet.body.size() == 12 &&
                ChrPacketWriter::I32At(packet.body, 4) == itemId && packet.body[8] == slot)
                return true;
        return false;
    }
    NetSessionTestSupport::NetSessionManagerFake session;
    EquipData equipment;
};

// The left weapon asks 40 and the right 70, so 70 counts. An attribute of 98 misses the capped 99
// by one, and the style falls back: 4 to 1, and 5 or 6 to 2. Style 2 is returned as it is, and so
// is any style asked for a null player. Without the cap this pair would ask 105.
TEST_F(EquipQueriesHeldWeaponsTest, CheckPairAttributesAsksOneAndAHalfTimesTheLargerRequirementCappedAt99) {
    Equip(98, 99);
    // 70 * 1.5 = 105: 99 is asked.
    EXPECT_EQ(CheckPairAttributes(player, 4), 1);
    EXPECT_EQ(CheckPairAttributes(player, 5), 2);
    EXPECT_EQ(CheckPairAttributes(player, 6), 2);
    EXPECT_EQ(CheckPairAttributes(player, 2), 2);
    player->GetGameData()->SetAttributes({10, 10, 10, 10, 99, 99, 10, 10, 10, 10, 10});
    EXPECT_EQ(CheckPairAttributes(player, 4), 4);
    EXPECT_EQ(CheckPairAttributes(nullptr, 5), 5);
}

// Style 4 needs both the permission row and the attributes. The permission still holds at 20, but
// 99 is asked, so the second refresh gives 1.
TEST_F(EquipQueriesHeldWeaponsTest, RefreshHoldStyleChoosesThePermittedPairAndAlwaysSendsIt) {
    Equip(99, 99);
    RefreshHoldStyle(player);
    EXPECT_EQ(equipment.GetHoldStyle(), 4);
    EXPECT_TRUE(equipment.HaveWeaponsChanged());
    EXPECT_TRUE(SentHoldStyle(4));
    // Attributes that no longer suffice fall back to style 1.
    player->GetGameData()->SetAttributes({10, 10, 10, 10, 20, 20, 10, 10, 10, 10, 10});
    RefreshHoldStyle(player);
    EXPECT_EQ(equipment.GetHoldStyle(), 1);
    EXPECT_TRUE(SentHoldStyle(1));
}

TEST_F(EquipQueriesHeldWeaponsTest, SetTwoHandedTakesTheRightWeaponOrThePairOfTheLeft) {
    Equip(99, 99);
    SetTwoHanded(player, 1);
    EXPECT_EQ(equipment.GetHoldStyle(), 3);
    // Taking the right weapon in both hands sets style 3 without a hold-style packet, while the
    // pair style chosen below is sent.
    EXPECT_FALSE(SentHoldStyle(3));
    SetTwoHanded(player, 0);
    // Right type value 30 is not below the left's 20: style 6.
    EXPECT_EQ(equipment.GetHoldStyle(), 6);
    EXPECT_TRUE(SentHoldStyle(6));
    // Without a type row for the right weapon there is no pair, and the left weapon is taken alone
    // in both hands as style 2.
    EXPECT_EQ(PairHoldStyle(equipment.GetWeaponTypeRow(-2), nullptr), 2);
}

TEST_F(EquipQueriesHeldWeaponsTest, OverridesAreSetAndSent) {
    Equip(99, 99);
    SetLanternOverride(player, 0);
    EXPECT_EQ(equipment.GetOverrideWeaponId(0), 6000000);
    EXPECT_TRUE(SentSlotItem(0, 6000000));
    // The override also refreshes the hold style. The lantern's row names the same type row as
    // weapon 100, so the pairing with the right weapon is still permitted and style 4 results.
    EXPECT_TRUE(SentHoldStyle(4));
    ClearOverrideWeapon(player, 0);
    EXPECT_EQ(equipment.GetOverrideWeaponId(0), -1);
    EXPECT_TRUE(SentSlotItem(0, -1));
}

// The left weapon's type row has byte 36 set and the right one's has not. A flagged left weapon
// gets kind 6 and the left flag; hold style 3, which takes the right weapon in both hands, removes
// both again. Kind 9 needs the hand to be hidden on the model as well.
TEST_F(EquipQueriesHeldWeaponsTest, HandEffectStateFollowsTheFlaggedTypeTheShownWeaponAndTheHoldStyle) {
    Equip(99, 99);
    ChrStatusRecord* status = player->GetStatusRecord();
    EXPECT_TRUE(IsHandWeaponTypeFlagged(player, 0));
    EXPECT_FALSE(IsHandWeaponTypeFlagged(player, 1));
    UpdateLeftHandEffectState(player);
    EXPECT_EQ(status->handEffectKinds[0], 6);
    EXPECT_NE(status->handEffectFlags & ChrStatusRecord::kHandEffectFlagLeft, 0u);
    equipment.SetHoldStyle(3);
    UpdateLeftHandEffectState(player);
    EXPECT_EQ(status->handEffectKinds[0], 0);
    EXPECT_EQ(status->handEffectFlags & ChrStatusRecord::kHandEffectFlagLeft, 0u);
    MarkHiddenHandEffectLeft(player);
    EXPECT_EQ(status->handEffectKinds[0], 0);  // still shown
    appearance.GetModel()->SetHandShown(0, false);
    MarkHiddenHandEffectLeft(player);
    EXPECT_EQ(status->handEffectKinds[0], 9);
    MarkHiddenHandEffectRight(player);
    // The right hand is still shown and its weapon type is not flagged, so its kind stays 0.
    EXPECT_EQ(status->handEffectKinds[1], 0);
}

TEST_F(EquipQueriesHeldWeaponsTest, DurabilityChecksOfTheHeldWeapons) {
    Equip(99, 99);
    EXPECT_FALSE(IsWeaponBroken(&equipment, -2));
    EXPECT_TRUE(HasUsableWeapon(&equipment, -1));
    equipment.SetWeaponDurability(0, 0, 0.0f);
    EXPECT_TRUE(IsWeaponBroken(&equipment, -2));
    EXPECT_TRUE(IsWeaponDurabilityZero(&equipment, -2));
    EXPECT_FALSE(HasUsableWeapon(&equipment, -2));
    equipment.SetWeapon(0, 0, 3250000);
    // The durability is set again after the weapon change, so the checks below do not depend on
    // what SetWeapon does with the old value.
    equipment.SetWeaponDurability(0, 0, 0.0f);
    EXPECT_FALSE(IsWeaponBroken(&equipment, -2));
    EXPECT_TRUE(IsWeaponDurabilityZero(&equipment, -2));
    EXPECT_FALSE(IsWeaponBroken(nullptr, -2));
    EXPECT_FALSE(IsArmourBroken(nullptr, 0));
    // The armour pieces are 0 to 3, so 4 is the first index outside them and counts as not broken,
    // like a null record.
    EXPECT_FALSE(IsArmourBroken(&equipment, 4));
    EXPECT_EQ(GetArmourTotal64(nullptr), 0.0f);
}

TEST_F(EquipQueriesHeldWeaponsTest, RatingOfTheDurabilityVariantAtZeroIsNotZero) {
    Equip(99, 99);
    equipment.SetHoldStyle(1);
    equipment.SetWeapon(0, 0, 3250000);
    equipment.SetWeaponDurability(0, 0, 0.0f);
    // The durability is set to 0 before the variant is updated. Whichever of 3250000 and 3251000
    // the slot then holds, both are exempt from breaking and both have rows in Equip, so the
    // rating stays above 0.
    equipment.UpdateDurabilityVariant(0, 0);
    EXPECT_GT(GetWeaponRatingValue(&equipment, -2), 0.0f);
    EXPECT_FLOAT_EQ(GetWeaponRatingValue(&equipment, -1), 11.0f);  // type bonus 10 + level-0 bonus 1
    EXPECT_EQ(GetWeaponRatingValue(nullptr, -1), 0.0f);
    EquipValues rates;
    GetWeaponGuardRates(rates, player, &equipment, -1);
    // The guard rates are checked as fractions from 0 to 1, not as percentages, and the exact
    // values are left open.
    for (zk_float32 v : rates) EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
}

// Style 2 takes the left hand's weapon and style 3 the right's. Slot 2 also belongs to the left
// hand but is not its current entry, so it does not count. Slot 52 is no weapon slot and, like a
// null record, gives false.
TEST_F(EquipQueriesHeldWeaponsTest, TwoHandedWeaponSlotIsTheHeldWeaponOfTheHandTheStyleTakes) {
    Equip(99, 99);
    EXPECT_FALSE(IsTwoHandedWeaponSlot(nullptr, 2, 0));
    EXPECT_FALSE(IsTwoHandedWeaponSlot(&equipment, 1, 0));
    EXPECT_TRUE(IsTwoHandedWeaponSlot(&equipment, 2, 0));
    EXPECT_FALSE(IsTwoHandedWeaponSlot(&equipment, 2, 2));
    EXPECT_FALSE(IsTwoHandedWeaponSlot(&equipment, 2, 1));
    EXPECT_TRUE(IsTwoHandedWeaponSlot(&equipment, 3, 1));
    EXPECT_FALSE(IsTwoHandedWeaponSlot(&equipment, 3, 0));
    EXPECT_FALSE(IsTwoHandedWeaponSlot(&equipment, 3, 52));
}

}  // namespace EquipQueriesTest
