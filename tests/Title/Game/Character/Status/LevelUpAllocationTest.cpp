// The level-up screen's allocation (buying levels with currency and refunding them, free
// redistribution, raising and lowering points, completeness) and the status screens' values.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Input/PadAttackTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/LevelUpAllocation.h"
#include "Title/Source/Game/Character/Status/PlayerStatusValues.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace LevelUpAllocationTest {

// The fixture gives each test a game in play, a table of level costs and a player of level 37. The
// allocation starts unopened, so a test must call one of its Open methods first.
class LevelUpTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        // The installer works on the character manager of the started game, so it can only be
        // built once StartInPlay has answered.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        // Level L costs 100 + L (rows by level, slope 0).
        std::vector<ZKTest::ChrParamRow> rows;
        // The loop includes 1000, so the last row belongs to level 1000 and level 1001 has none.
        // The test of the upper limit relies on that edge.
        for (zk_uint32 level = 0; level <= 1000; ++level)
            rows.push_back(ZKTest::ChrParamRow(level, 12).I32(0, static_cast<zk_int32>(level)).I32(4, 0).I32(
                8, 100 + static_cast<zk_int32>(level)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerLevelUpVyresParam, ZKTest::WriteChrParamTable(rows)));
        // Attributes 10 each: level 90 - 53 = 37.
        ASSERT_TRUE(player.Setup(10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10));
    }
    void TearDown() override {
        // The installer was built on the game's character manager, so it goes before the base
        // class takes the game down.
        tables.reset();
        GameTest::TearDown();
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    PlayerGameData player;
    LevelUpAllocation allocation;
};

TEST_F(LevelUpTest, BuyingLevelsSpendsTheirCostAndRemovingOneRefundsIt) {
    player.AddCurrency(300);
    // The allocation takes its currency when it is opened, so the 300 must already be on the
    // player. The player itself stays unchanged until ApplyAttributes at the end.
    allocation.OpenFromPlayer(player);
    ASSERT_EQ(allocation.GetLevel(), 37);
    EXPECT_EQ(allocation.GetNextCost(), 137);
    EXPECT_FALSE(allocation.IsComplete()) << "no level added";
    ASSERT_TRUE(allocation.CanAddLevel());
    allocation.AddLevel();
    EXPECT_EQ(allocation.GetUnspent(), 1);
    // The price is the one of the level being left: 300 - 137 = 163 at level 37, then 163 - 138 =
    // 25 at level 38.
    EXPECT_EQ(allocation.GetCurrency(), 163);
    EXPECT_EQ(allocation.GetNextCost(), 138);
    allocation.AddLevel();
    EXPECT_EQ(allocation.GetCurrency(), 25);
    EXPECT_FALSE(allocation.CanAddLevel()) << "139 more than is left";
    // AddLevel checks for itself whether a level can be bought. This call costs 139 with 25 left,
    // so it changes nothing and the count stays at 2.
    allocation.AddLevel();
    EXPECT_EQ(allocation.GetLevelsAdded(), 2);

    // A point spent; the other unspent keeps it incomplete.
    ASSERT_TRUE(allocation.CanRaise(3));
    allocation.Raise(3);
    EXPECT_EQ(allocation.GetAttribute(3), 11);
    // Two levels are bought but only one point is spent, so the copy stands at 37 + 1 = 38 and not
    // at 39.
    EXPECT_EQ(allocation.GetStatus().level, 38) << "the copy's level follows its attributes";
    EXPECT_FALSE(allocation.IsComplete());
    // A level whose point is unspent is refunded at what it cost.
    ASSERT_TRUE(allocation.CanRemoveLevel());
    // The last level bought is the first to go: it cost 138, and 25 + 138 gives the 163 expected
    // below.
    allocation.RemoveLevel();
    EXPECT_EQ(allocation.GetCurrency(), 163);
    EXPECT_EQ(allocation.GetLevel(), 38);
    EXPECT_EQ(allocation.GetUnspent(), 0);
    // Removing a level takes back an unspent point. With none left, a raised attribute would have
    // to be lowered first.
    EXPECT_FALSE(allocation.CanRemoveLevel()) << "every point spent";
    EXPECT_TRUE(allocation.IsComplete());
    // Only the level that was kept counts: 300 at the start less the 163 left is 137.
    EXPECT_EQ(allocation.GetCurrencySpent(), 137);

    // The player takes the copy and the spent currency.
    ASSERT_TRUE(player.ApplyAttributes(allocation.GetStatus(), static_cast<zk_uint32>(allocation.GetCurrencySpent())));
    EXPECT_EQ(player.GetBaseAttribute(3), 11);
    EXPECT_EQ(player.GetCurrency(), 163u);
}

TEST_F(LevelUpTest, TheLevelStopsAtTheThousandthAndACostTheTableLacksBuysNothing) {
    // Level and currency come from the arguments here, not from the player, so the limit can be
    // reached without building a player of level 999.
    allocation.OpenFromValues(player, 999, 5000);
    ASSERT_TRUE(allocation.CanAddLevel());
    allocation.AddLevel();
    EXPECT_EQ(allocation.GetLevel(), 1000);
    // Currency is not what stops this: 5000 - 1099 leaves 3901, and the row of level 1000 asks
    // only 1100. The level limit refuses it.
    EXPECT_FALSE(allocation.CanAddLevel());
    allocation.Raise(0);
    EXPECT_TRUE(allocation.IsComplete());

    // Level 1001 has no row: nothing to buy, whatever the currency.
    allocation.OpenFromValues(player, 1001, 5000);
    EXPECT_FALSE(allocation.CanAddLevel());
    // A cost of 0 stands for "no price known" here, not for a free level, so callers must ask
    // CanAddLevel before they trust the number.
    EXPECT_EQ(allocation.GetNextCost(), 0);
}

TEST_F(LevelUpTest, RaisingAndLoweringFollowThePointsAddedHere) {
    player.AddCurrency(1000);
    allocation.OpenFromPlayer(player);
    // Owning currency is not enough. A point exists only after AddLevel has bought a level.
    EXPECT_FALSE(allocation.CanRaise(0)) << "no point unspent";
    allocation.AddLevel();
    EXPECT_FALSE(allocation.CanRaise(10)) << "attribute 10 is not raised here";
    // Raise refuses the attribute by itself as well: a point is available, yet the value stays 10
    // and the point is not used up.
    allocation.Raise(10);
    EXPECT_EQ(allocation.GetAttribute(10), 10);
    // Lowering undoes only raises made in this allocation, so the 10 the player came with is a
    // floor.
    EXPECT_FALSE(allocation.CanLower(2)) << "nothing was added to it";
    allocation.Raise(2);
    EXPECT_EQ(allocation.GetRaised(2), 1);
    ASSERT_TRUE(allocation.CanLower(2));
    // Lower hands the point back: the attribute returns from 11 to 10 and the unspent count from 0
    // to 1, while the bought level stays.
    allocation.Lower(2);
    EXPECT_EQ(allocation.GetAttribute(2), 10);
    EXPECT_EQ(allocation.GetUnspent(), 1);
    EXPECT_EQ(allocation.GetTotalRaised(), 0);

    // A fresh redistribution has added nothing to lower.
    LevelUpTargetSet ones;
    ASSERT_TRUE(allocation.OpenFree(player, &ones));
    EXPECT_FALSE(allocation.CanLower(0));
}

TEST_F(LevelUpTest, AFreeRedistributionSpendsTheLevelsAboveTheTargetSet) {
    LevelUpTargetSet target;
    // A value different from the player's 10 shows that the attributes now start from the target
    // set and not from the player.
    for (zk_int16& a : target.attributes) a = 8;
    target.level = 35;
    ASSERT_TRUE(allocation.OpenFree(player, &target));
    EXPECT_EQ(allocation.GetMode(), LevelUpAllocation::kModeFree);
    // The points are the player's level less the set's level: 37 - 35 = 2. They are also reported
    // as levels added, although nothing was bought.
    EXPECT_EQ(allocation.GetUnspent(), 2);
    EXPECT_EQ(allocation.GetLevelsAdded(), 2);
    EXPECT_EQ(allocation.GetAttribute(4), 8);
    EXPECT_FALSE(allocation.CanAddLevel()) << "every level of the player is already counted";
    allocation.Raise(0);
    EXPECT_FALSE(allocation.IsComplete());
    allocation.Raise(1);
    EXPECT_TRUE(allocation.IsComplete());
    // Free points have no price, so applying this result would take no currency from the player.
    EXPECT_EQ(allocation.GetCurrencySpent(), 0);

    // An open without a target set is refused through the return value, as is the unknown mode 7
    // below. Afterwards there is no point left to spend.
    EXPECT_FALSE(allocation.OpenFree(player, nullptr));
    EXPECT_FALSE(allocation.Open(7, player));
    EXPECT_EQ(allocation.GetUnspent(), 0);
}

// ---- Status screen values (pure functions)

using namespace PlayerStatusValues;

TEST(PlayerStatusValuesTest, AttributesClampToOneTo99) {
    // The sums before clamping are 98 + 5 = 103, 1 - 3 = -2, 50 + 0 = 50 and 99 + 1 = 100. The
    // last entry, 1 + 98, lands exactly on the upper limit and must pass unchanged.
    const zk_int16 base[kAttributeCount] = {98, 1, 50, 99, 1, 1, 1, 1, 1, 1, 1};
    const zk_int16 added[kAttributeCount] = {5, -3, 0, 1, 0, 0, 0, 0, 0, 0, 98};
    zk_int16 out[kAttributeCount];
    ClampAttributes(base, added, out);
    EXPECT_EQ(out[0], 99);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 50);
    EXPECT_EQ(out[3], 99);
    EXPECT_EQ(out[10], 99);
}

TEST(PlayerStatusValuesTest, TheEquipmentDefenceAddsTheKind7ValuesInTheirOwnOrder) {
    EquipmentView equipment;
    // Ten different values make a swapped index visible, which matters because entries 11 and 12
    // take the last two in reverse order.
    for (zk_int32 i = 0; i < 10; ++i) equipment.kind7Values[i] = static_cast<zk_float32>(i + 1);
    // s0 = 1 to entries 0-3; 10 s1..10 s7 = 20..80 to entries 4-10; 10 s9 = 100 to 11, 10 s8 = 90 to 12.
    const DefenceShort bare = ComputeDefence(nullptr, equipment);
    const zk_int16 expected[kDefenceCount] = {1, 1, 1, 1, 20, 30, 40, 50, 60, 70, 80, 100, 90};
    for (zk_int32 i = 0; i < kDefenceCount; ++i) EXPECT_EQ(bare.v[i], expected[i]) << i;

    // A worn piece: entry 0 (w0) does not enter the total, entries 1-12 do, with their factors.
    ArmourPiece& piece = equipment.armour[0];
    // The piece is a reference into the equipment, so each change below reaches both the
    // single-piece results and the totals. It needs a durability above 0, or it would count as
    // broken.
    piece.durability = 10;
    piece.wear = 0.5f;
    piece.reinforced[0] = 500.0f;
    piece.rowValues[0] = 40.0f;
    piece.reinforced[1] = 10.0f;
    piece.reinforced[5] = 20.0f;
    piece.resistanceScale = 2.0f;
    equipment.factors.pairs[kFactorArmour][0] = 0.0f;
    equipment.factors.pairs[kFactorArmour][1] = 50.0f;  // factor 1 - 25 / 100
    equipment.factors.pairs[kFactorDefence][1] = 100.0f;  // factor 0.5
    // At wear 0.5 the two factors are 1 - 0.5 * 50 / 100 = 0.75 and 1 - 0.5 * 100 / 100 = 0.5.
    // That gives 500 * 0.75 = 375, 40 * 0.75 = 30 and 10 * 2 * 0.5 = 10. The last, 20 * 2 = 40, is
    // scaled but not reduced by wear.
    const Defence one = ComputeArmourPieceDefence(nullptr, equipment.factors, piece);
    EXPECT_FLOAT_EQ(one.v[0], 375.0f);
    EXPECT_FLOAT_EQ(one.v[1], 30.0f);
    EXPECT_FLOAT_EQ(one.v[4], 10.0f);
    EXPECT_FLOAT_EQ(one.v[8], 40.0f);
    // The totals add the piece to the bare values: 1 + 30 = 31, 20 + 10 = 30 and 60 + 40 = 100.
    // The piece's 375 is left out of entry 0.
    const DefenceShort total = ComputeDefence(nullptr, equipment);
    EXPECT_EQ(total.v[0], 1) << "entry 0 holds only s0";
    EXPECT_EQ(total.v[1], 31);
    EXPECT_EQ(total.v[4], 30);
    EXPECT_EQ(total.v[8], 100);

    // The bonus block: its resistances go to entries 4-12, its armour effect to 0-3 of each piece
    // (broken or not); negative totals show as 0.
    BonusBlock bonus;
    bonus.b[18] = 2;
    bonus.b[19] = -100;
    piece.effectValue = 1.5f;
    // With durability 0 the row and reinforcement values drop out. What remains is the armour
    // effect times the bonus, 1.5 * 2 = 3.
    piece.durability = 0;
    const Defence broken = ComputeArmourPieceDefence(&bonus, equipment.factors, piece);
    EXPECT_FLOAT_EQ(broken.v[0], 3.0f);
    EXPECT_FLOAT_EQ(broken.v[1], 3.0f);
    // Entry 1 becomes 1 + 3 = 4. Entry 4 would be 20 - 100 = -80 and is held at 0.
    const DefenceShort withBonus = ComputeDefence(&bonus, equipment);
    EXPECT_EQ(withBonus.v[1], 4);
    EXPECT_EQ(withBonus.v[4], 0);
}

TEST(PlayerStatusValuesTest, WeaponAttackAndTheWeaponsThatNeverBreak) {
    // These two ids stay usable at durability 0. The next id tested, 3252000, follows the normal
    // rule: broken at 0, whole at 1.
    for (zk_int32 id : {3250000, 3251000}) EXPECT_FALSE(EquipQueries::IsBrokenWeaponValue(id, 0.0f)) << id;
    EXPECT_TRUE(EquipQueries::IsBrokenWeaponValue(3252000, 0.0f));
    EXPECT_FALSE(EquipQueries::IsBrokenWeaponValue(3252000, 1.0f));

    DurabilityFactors factors;
    WeaponEffects effects;
    WeaponView weapon;
    weapon.id = 3250000;
    // Durability 0 is deliberate: with this id the weapon still counts as whole, so the
    // reinforcement must show in the result.
    weapon.durability = 0;
    weapon.baseDamage[0] = 2.0f;
    weapon.baseDamage[5] = 1.0f;
    weapon.reinforceBonuses[0] = 100.0f;
    weapon.reinforceBonuses[5] = 50.0f;
    WeaponAttack attack = ComputeWeaponAttack(nullptr, factors, effects, weapon);
    // Base damage times bonus gives 2 * 100 = 200. Entry 5 is 1 * 50 / 5 = 10.
    EXPECT_EQ(attack.v[0], 200);
    EXPECT_EQ(attack.v[5], 10) << "entries 5-7 of the bonuses count a fifth";
    // The 10 of entry 5 is not part of the total, which stays at the 200 of entry 0.
    EXPECT_EQ(attack.total, 200);
    // Only the id changes, so the drop to 0 comes from the broken rule alone.
    weapon.id = 100;
    attack = ComputeWeaponAttack(nullptr, factors, effects, weapon);
    EXPECT_EQ(attack.v[0], 0) << "broken: no reinforcement";
}

TEST(PlayerStatusValuesTest, BodyValuesSumTheWholePiecesAndTheEffectsOfAll) {
    EquipmentView equipment;
    equipment.factors.pairs[kFactorArmour][1] = 100.0f;  // half at wear 0.5
    ArmourPiece& whole = equipment.armour[0];
    whole.durability = 5;
    whole.wear = 0.5f;
    whole.rowValues[0] = 10.0f;
    whole.rowValues[2] = 4.0f;
    whole.effectValue = 1.0f;
    ArmourPiece& broken = equipment.armour[1];
    // This piece gets no durability, which makes it the broken one. Its large row value of 100
    // would stand out if it were added by mistake.
    broken.rowValues[0] = 100.0f;
    broken.effectValue = 2.0f;
    equipment.kind7Value = -3.0f;
    BonusBlock bonus;
    bonus.b[18] = 2;
    zk_float32 out[3];
    ComputeBodyValues(&bonus, equipment, out);
    // The worn piece gives 10 * 0.5 = 5, and both effect values give (1 + 2) * 2 = 6. The -3 of
    // the equipment is then added to every output.
    EXPECT_FLOAT_EQ(out[0], 5.0f + 6.0f - 3.0f) << "the broken piece adds only its effect value";
    EXPECT_FLOAT_EQ(out[1], 3.0f);
    EXPECT_FLOAT_EQ(out[2], 2.0f + 6.0f - 3.0f);
    ComputeBodyValues(nullptr, equipment, out);
    // Without a bonus block the effect values count for nothing, so 0 - 3 = -3 is left and is
    // raised to 0.
    EXPECT_FLOAT_EQ(out[1], 0.0f) << "negative results are 0";
}

TEST(PlayerStatusValuesTest, SmallQueries) {
    EXPECT_FLOAT_EQ(GetDurabilityRatio(30, 60), 0.5f);
    // A maximum of 0 is answered with 0 instead of being divided by.
    EXPECT_FLOAT_EQ(GetDurabilityRatio(30, 0), 0.0f);
    EXPECT_TRUE(IsHoldingStyle(2, 1));
    EXPECT_TRUE(IsHoldingStyle(3, 0));
    EXPECT_FALSE(IsHoldingStyle(2, 0));
    // An entry holds its first level, the slope and the value at that level. Level 12 uses the
    // second entry: 19 + 2 * (12 - 10) = 23. Level 60 runs on past the last start: 99 + 0.5 * 10 =
    // 104.
    const LevelTableEntry table[] = {{1, 1.0f, 10.0f}, {10, 2.0f, 19.0f}, {50, 0.5f, 99.0f}};
    EXPECT_FLOAT_EQ(GetAttributeLevelValue(table, 3, 1), 10.0f);
    EXPECT_FLOAT_EQ(GetAttributeLevelValue(table, 3, 12), 23.0f);
    EXPECT_FLOAT_EQ(GetAttributeLevelValue(table, 3, 60), 104.0f);
    // The first entry is extended downwards, 10 + 1 * (0 - 1) = 9, and is not cut off at its own
    // value of 10.
    EXPECT_FLOAT_EQ(GetAttributeLevelValue(table, 3, 0), 9.0f) << "below every start: the first entry";
    EXPECT_FLOAT_EQ(GetAttributeLevelValue(nullptr, 0, 5), 0.0f);
}

class ShieldClassTest : public PadAttackTestSupport::PadAttackTest {};

TEST_F(ShieldClassTest, TheFirstHandsShieldDecidesThenTheOthersByTheirTwoHandedStyle) {
    using PadAttackTestSupport::WeaponRow;
    using PadAttackTestSupport::WeaponTypeRow;
    // Weapons 1-3 of shield classes 1, 2 and 3; weapon 4 no shield.
    ASSERT_TRUE(Install(ChrParamSlot::WeaponTypeParam,
                        {WeaponTypeRow(11, 0, 1), WeaponTypeRow(12, 0, 2), WeaponTypeRow(13, 0, 3), WeaponTypeRow(14)}));
    ASSERT_TRUE(Install(ChrParamSlot::WeaponParam,
                        {WeaponRow(1, 0, 11), WeaponRow(2, 0, 12), WeaponRow(3, 0, 13), WeaponRow(4, 0, 14)}));
    // The weapon numbers double as shield classes, with 4 for no shield. Stance 1 is one-handed, 2
    // puts the left weapon in both hands and 3 the right one.
    struct Case {
        zk_int32 left, right, stance, lastHand, expected;
    };
    const Case cases[] = {
        {4, 1, 1, 0, 2},  // the right hand first: its shield in one hand
        {4, 1, 3, 0, 1},  // ... in both hands (style 3 = hand code -1 + 4)
        {4, 3, 3, 0, 3},  // a class-3 weapon in both hands
        {2, 4, 2, 0, 1},  // the left hand's shield in both hands
        {2, 4, 1, 0, 2},
        {2, 3, 3, 0, 3},  // the first gave 3: a one-handed shield in the other does not count
        {3, 3, 1, 0, 3},  // class 3 in the second hand
        {4, 4, 1, 0, 0},
        {1, 3, 1, 1, 2},  // after a left-hand attack the left hand comes first
    };
    for (const Case& c : cases) {
        // Arm counts the left hand as 0 and the right as 1, whereas a lastAttackHand of 1 means
        // the left hand. The two numberings must not be mixed.
        Arm(0, c.left);
        Arm(1, c.right);
        equip.SetHoldStyle(c.stance);
        Status().lastAttackHand = static_cast<zk_uint8>(c.lastHand);
        EXPECT_EQ(GetShieldClass(character), c.expected) << c.left << " " << c.right << " " << c.stance;
    }
    EXPECT_EQ(GetShieldClass(nullptr), 0);
}

TEST_F(ShieldClassTest, AnyOfTheMenusActionBitsCountsAsAnActionPressed) {
    ChrManipulator manipulator(heap);
    ASSERT_TRUE(manipulator.Attach(character));
    EXPECT_FALSE(IsAnyActionPressed(manipulator));
    struct Case {
        zk_int32 group;
        zk_int32 bit;
        bool counts;
    };
    // Each bit expected not to count lies directly beside one that does, for example 7 beside 8 in
    // group 0, so a mask that is off by one bit fails.
    const Case cases[] = {{0, 8, true}, {0, 9, true}, {0, 7, false}, {1, 5, true},  {1, 9, true},  {1, 13, true},
                          {1, 6, false}, {2, 1, true}, {2, 5, true}, {2, 6, false}, {2, 10, true}, {2, 11, false}};
    for (const Case& c : cases) {
        // Bits stay set until they are cleared. Without this, a counting bit of an earlier case
        // would answer for the later ones.
        manipulator.ClearBits();
        if (c.group == 0) manipulator.SetBit0(c.bit, true);
        if (c.group == 1) manipulator.SetBit1(c.bit, true);
        if (c.group == 2) manipulator.SetBit2(c.bit, true);
        EXPECT_EQ(IsAnyActionPressed(manipulator), c.counts) << c.group << ":" << c.bit;
    }
    manipulator.Detach();
}

}  // namespace LevelUpAllocationTest
