// The player's attack values over rows built in the test: the stamina cost, the damage block of
// the player formula (slot order, clamping, mask, shortfall), the value block, drain and guard,
// the damage steps and the spell ids.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/Input/PadAttackTestSupport.h"
#include "Title/Source/Game/Character/Action/Player/PlayerAttackValues.h"
#include "Title/Game/Character/PlayerCalculatorFake.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

namespace PlayerAttackValuesTest {

using ZKTest::ChrParamRow;

// The view holds a pointer to the row's bytes and does not own them. The row must outlive it, and
// a later write to the row shows through views already taken, which several tests use to change
// one value between calls.
PlayerParamRow View(const ChrParamRow& row) {
    return PlayerParamRow(row.data.data(), static_cast<zk_uint32>(row.data.size()));
}

// Stands in for the game's tables with maps that a test fills directly. An unknown id gives an
// empty row view, which is how the tested code sees a missing row. Views point into map nodes, and
// std::map keeps those in place when further rows are added.
class FakeTables : public PlayerAttackTables {
public:
    PlayerParamRow FindStaminaCostRow(zk_int32 id) const override { return Find(staminaRows, id); }
    PlayerParamRow FindDamageRow(zk_int32 id) const override { return Find(damageRows, id); }
    PlayerParamRow FindDamageCtrlRow(zk_int32 id) const override { return Find(ctrlRows, id); }
    PlayerParamRow GetDamageGlobalRow() const override { return View(global); }
    bool HasBulletParam(zk_int32 id) const override { return bullets.count(id) != 0; }
    PlayerParamRow FindCurrencyCostRow(zk_int32 id) const override { return Find(costRows, id); }

    static PlayerParamRow Find(const std::map<zk_int32, ChrParamRow>& rows, zk_int32 id) {
        const auto it = rows.find(id);
        return it != rows.end() ? View(it->second) : PlayerParamRow{};
    }

    std::map<zk_int32, ChrParamRow> staminaRows, damageRows, ctrlRows, costRows;
    ChrParamRow global{0, 16};
    std::set<zk_int32> bullets;
};

// A player (ChrType column 3 set) swinging with hand 0: D = P.x 2 x u x ChrParam +216 0.5 = u;
// Q = 100 / 50 = 2; L = 0.5.
class PlayerAttackValues : public ::testing::Test {
protected:
    // Links the rows by id: the weapon's word at +60 names stamina row 7, and the damage rows made
    // below name control row 30. The factors at +52 and +56 are the two that the stamina cost
    // picks between by sub-type, and the byte 4 at +161 is expected back as the hit sound.
    PlayerAttackValues() {
        weapon.I32(60, 7).F32(52, 2.0f).F32(56, 3.0f).F32(144, 0.5f).F32(64, 1.25f);
        weaponType.F32(84, 2.0f).F32(88, 3.0f).F32(92, 4.0f).F32(204, 8.0f).U8(161, 4);
        chrParam.F32(216, 0.5f);
        tables.staminaRows.emplace(7, ChrParamRow(7, 256));
        tables.ctrlRows.emplace(30, ChrParamRow(30, 16));
        stats.hitPointsAt99 = 50.0f;
        // The environment keeps pointers to these members, so a test can change stats, equipment
        // or tables after the constructor and the next call sees it. The members live as long as
        // the fixture, which covers the whole test body.
        env.calculator = &calculator;
        env.tables = &tables;
        env.equipment = &equipment;
        env.stats = &stats;
        env.chrParam = View(chrParam);
        env.chrMove = View(chrMove);
        request.hand = 0;
        request.style = 2;
        request.kind = 1;
        request.subType = 3;
        request.weapon = View(weapon);
        request.weaponType = View(weaponType);
        request.motion = View(motion);
        request.detail.reinforceRow = View(reinforce);
    }

    // Damage row 100 (control row 30) naming up to three (type, value) entries.
    void AddDamageRow(zk_int32 id, std::vector<std::pair<zk_uint8, zk_int32>> entries) {
        ChrParamRow row(static_cast<zk_uint32>(id), 124);
        row.I32(0, 30);
        // Marks all three type bytes as unused before the given entries are written, because a
        // zero byte would name damage type 0.
        for (zk_uint32 i = 0; i < 3; ++i) row.U8(25 + i, 255);
        // Type bytes sit at +25 to +27 and values are words from +12. More than three entries
        // would break the row: a fourth value would land at +24 to +27, on top of the type bytes.
        for (zk_uint32 i = 0; i < entries.size(); ++i) row.U8(25 + i, entries[i].first).I32(12 + 4 * i, entries[i].second);
        tables.damageRows.insert_or_assign(id, row);
    }

    // R = 1 in every slot; A0 = p0 x e0 = 10 and A1 = p3 x e8 = 2; B = slot + 1.
    void SetUpWeaponParts() {
        // Gives each slot a different base value, so a mix-up of slots changes a result. The index
        // is the slot, not the damage type: slot 8 belongs to type 12 and slot 9 to type 9.
        for (zk_int32 i = 0; i < 10; ++i) {
            equipment.reinforceBonuses[i] = 1.0f;
            equipment.baseDamage[i] = static_cast<zk_float32>(i + 1);
        }
        reinforce.F32(8 + 0, 1.0f).F32(8 + 8, 1.0f);
        stats.p[0] = 10.0f;
        stats.p[3] = 2.0f;
    }

    PlayerCalculatorFake calculator;
    FakeTables tables;
    EquipData equipment;
    PlayerAttackStats stats;
    PlayerAttackEnv env;
    // Held as members and not as constructor locals because the views in env and request point
    // into their bytes for the whole test.
    ChrParamRow weapon{1, 168};
    ChrParamRow weaponType{2, 320};
    ChrParamRow chrParam{3, 355};
    ChrParamRow chrMove{4, 764};
    ChrParamRow motion{5, 80};
    ChrParamRow reinforce{6, 404};
    PlayerAttackRequest request;
};

TEST(PlayerAttackTables, StyleKindOffsetsFollowTheBlockLayout) {
    struct Case {
        zk_int32 style, kind, offset;
    };
    // The figures fit one 40-byte block per style for kinds 1 to 10, whose order is not numerical:
    // 3/10 is 40 + 24, 4/7 is 80 + 28 and 6/9 is 160 + 36. From kind 11 on they fit 200 + 4 x
    // (kind - 11), so kind 23 gives 248, and kinds 24 and 25 share 252. A style outside 2 to 6 or
    // a kind outside 1 to 25 gives -1.
    const Case cases[] = {{2, 1, 0},    {2, 6, 20},   {3, 10, 64},  {4, 7, 108}, {6, 9, 196}, {2, 11, 200},
                          {5, 23, 248}, {3, 24, 252}, {6, 25, 252}, {1, 1, -1},  {7, 1, -1},  {2, 0, -1},
                          {2, 26, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerAttack::StyleKindOffset(c.style, c.kind), c.offset) << c.style << "/" << c.kind;
    }
}

// The shortfall is the uncovered share of the cost: (10 - 4) / 10 = 0.6. It stays within 0 and 1,
// and a cost of 0 gives 0 even with negative stamina, which also avoids dividing by the cost.
TEST(PlayerAttackTables, ShortfallOfCostAgainstStamina) {
    EXPECT_FLOAT_EQ(PlayerAttack::StaminaShortfall(0.0f, -5.0f), 0.0f);
    EXPECT_FLOAT_EQ(PlayerAttack::StaminaShortfall(10.0f, 12.0f), 0.0f);
    EXPECT_FLOAT_EQ(PlayerAttack::StaminaShortfall(10.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(PlayerAttack::StaminaShortfall(10.0f, 4.0f), 0.6f);
}

TEST(PlayerAttackTables, RowViewReadsNothingPastTheRow) {
    // Six bytes put the edge inside a word. A 32-bit read at 3 would need bytes 3 to 6 and so
    // gives 0, while the 16-bit read at 4 just fits and gives 0x7FFF in little-endian order.
    const zk_uint8 bytes[6] = {1, 0, 0, 0, 0xFF, 0x7F};
    const PlayerParamRow row(bytes, 6);
    EXPECT_EQ(row.I32(0), 1);
    EXPECT_EQ(row.I32(3), 0);
    EXPECT_EQ(row.U16(4), 0x7FFF);
    EXPECT_EQ(row.U16(5), 0);
    EXPECT_EQ(row.U8(6), 0);
    // Adding 4 to this offset wraps round to 2 in 32 bits, so a bounds check on the plain sum
    // would let it through. The read still has to give 0.
    EXPECT_EQ(row.I32(0xFFFFFFFEu), 0);
    EXPECT_EQ(PlayerParamRow(nullptr, 100).F32(0), 0.0f);
}

TEST_F(PlayerAttackValues, StaminaCostIsEntryTimesWeaponFactorTimesCalculator) {
    tables.staminaRows.at(7).F32(static_cast<zk_uint32>(PlayerAttack::StyleKindOffset(2, 1)), 5.0f);
    tables.staminaRows.at(7).F32(static_cast<zk_uint32>(PlayerAttack::StyleKindOffset(2, 14)), 7.0f);
    // The calculator factor is set away from 1 so that leaving it out would show. Sub-type 3 costs
    // 5 x 2 x 1.5 = 15 and sub-type 9 costs 5 x 3 x 1.5 = 22.5, both from the same entry.
    calculator.evaluations[1][11] = 1.5f;
    struct Case {
        zk_int32 subType, kind, style;
        zk_float32 cost;
    };
    // W: +52 for sub-types 1-7, +56 for 8-12, none else; a style outside 2-6 finds no entry.
    const Case cases[] = {{3, 1, 2, 5.0f * 2.0f * 1.5f}, {7, 14, 2, 7.0f * 2.0f * 1.5f}, {9, 1, 2, 5.0f * 3.0f * 1.5f},
                          {12, 1, 2, 5.0f * 3.0f * 1.5f}, {13, 1, 2, 0.0f}, {3, 1, 7, 0.0f}};
    for (const Case& c : cases) {
        request.subType = c.subType;
        request.kind = c.kind;
        request.style = c.style;
        EXPECT_FLOAT_EQ(PlayerAttack::ComputeStaminaCost(env, request), c.cost) << c.subType << "/" << c.kind;
    }
    weapon.I32(60, 8);  // no such row
    request.subType = 3;
    request.kind = 1;
    request.style = 2;
    EXPECT_FLOAT_EQ(PlayerAttack::ComputeStaminaCost(env, request), 0.0f);
}

TEST_F(PlayerAttackValues, PlayerFormulaFillsTheBlockByDamageTypeInSlotOrder) {
    SetUpWeaponParts();
    // The entries are added to the weapon's parts. Type 0 gets A0 10 + B 1 + T 5 = 16. Type 9 is
    // in slot 9 and gets 10 + 7 = 17, which Q doubles to 34. Type 12 is in slot 8 and gets 9 + 3 =
    // 12, which L halves to 6.
    AddDamageRow(100, {{0, 5}, {9, 7}, {12, 3}});
    PlayerDamageBlock block;
    PlayerAttack::FillDamageValues(env, request, 100, false, block);
    ASSERT_TRUE(block.filled);
    // V by slot (types 0, 1, 2, 3, 4, 6, 7, 8, 12, 9): 16, 6, 3, 4, 5, 6, 7, 8, 12, 17.
    const zk_float32 additive[13] = {16, 6, 3, 4, 5, 0, 12, 14, 16, 34, 0, 0, 6};
    // For the ten slotted types the rate is half of B and does not depend on the row's entries:
    // type 12 has B = 9 and a rate of 4.5, type 9 has B = 10 and a rate of 5. Type 5 has no slot
    // and stays at 0.
    const zk_float32 rates[13] = {0.5f, 1, 1.5f, 2, 2.5f, 0, 3, 3.5f, 4, 5, 2, 3, 4.5f};
    for (zk_int32 t = 0; t < 13; ++t) {
        EXPECT_FLOAT_EQ(block.modifiers.additive[t], additive[t]) << "type " << t;
        EXPECT_FLOAT_EQ(block.modifiers.rates[t], rates[t]) << "type " << t;
    }
    EXPECT_EQ(block.extras.hitSound, 4);
    EXPECT_EQ(block.extras.hand, 0);
}

TEST_F(PlayerAttackValues, NegativePartsNeverGiveNegativeDamage) {
    SetUpWeaponParts();
    // Slot 2 is type 2, which the damage row does not name, so its additive value comes from B
    // alone. Clamping B to 0 therefore has to bring both the additive value and the rate to 0.
    equipment.baseDamage[2] = -4.0f;  // B < 0 becomes 0
    // Slot 1 had a value of 6 in the test above, so the entry takes it to 6 - 50 = -44. The clamp
    // here acts on the finished sum, not on a single part.
    AddDamageRow(100, {{1, -50}});    // T drives V below 0
    PlayerDamageBlock block;
    PlayerAttack::FillDamageValues(env, request, 100, false, block);
    EXPECT_FLOAT_EQ(block.modifiers.additive[1], 0.0f);
    EXPECT_FLOAT_EQ(block.modifiers.additive[2], 0.0f);
    EXPECT_FLOAT_EQ(block.modifiers.rates[2], 0.0f);
    for (const zk_float32 value : block.modifiers.additive) EXPECT_GE(value, 0.0f);
}

TEST_F(PlayerAttackValues, MaskDropsWeaponPartsOfTypesTheRowDoesNotName) {
    SetUpWeaponParts();
    AddDamageRow(100, {{0, 5}, {9, 7}});
    PlayerDamageBlock block;
    // The true argument turns the mask on. Types 0 and 9 are named by the row and keep the values
    // from the unmasked test, while type 3, which had 4 and a rate of 2 there, loses both.
    PlayerAttack::FillDamageValues(env, request, 100, true, block);
    EXPECT_FLOAT_EQ(block.modifiers.additive[0], 16.0f);
    EXPECT_FLOAT_EQ(block.modifiers.additive[9], 34.0f);
    EXPECT_FLOAT_EQ(block.modifiers.additive[3], 0.0f);
    EXPECT_FLOAT_EQ(block.modifiers.rates[3], 0.0f);
}

TEST_F(PlayerAttackValues, DamageIdZeroOrAMissingRowLeavesTheBlockUntouched) {
    SetUpWeaponParts();
    AddDamageRow(100, {{0, 5}});
    AddDamageRow(101, {{0, 5}});
    tables.damageRows.at(101).I32(0, 31);  // names no control row
    // Runs the same ids for a non-player (0) and a player (1). The control row is needed on the
    // player path alone: id 101 names a missing one, which leaves the player's block as it was,
    // but the non-player still goes from 3 to 4. Id 0 and the absent row 102 change nothing for
    // either.
    for (const zk_uint8 column3 : {zk_uint8{0}, zk_uint8{1}}) {
        env.chrTypeColumn3 = column3;
        for (const zk_int32 id : {0, 101, 102}) {
            PlayerDamageBlock block;
            block.modifiers.additive[0] = 3.0f;
            PlayerAttack::FillDamageValues(env, request, id, false, block);
            EXPECT_FLOAT_EQ(block.modifiers.additive[0], column3 == 0 && id == 101 ? 4.0f : 3.0f) << id;
            EXPECT_FLOAT_EQ(block.modifiers.rates[0], 1.0f);
            EXPECT_FALSE(block.filled);
        }
    }
}

TEST_F(PlayerAttackValues, NonPlayerAddsTheRowValuesScaledByTheCharacterRow) {
    env.chrTypeColumn3 = 0;
    // Just 20 is added to the 10 already in the block, so the entries do not go in at face value.
    // Type 20 lies beyond the thirteen types of the block, and its 99 must not be written
    // anywhere.
    AddDamageRow(100, {{2, 40}, {2, 10}, {20, 99}});
    PlayerDamageBlock block;
    block.modifiers.additive[2] = 10.0f;
    PlayerAttack::FillDamageValues(env, request, 100, false, block);
    EXPECT_FLOAT_EQ(block.modifiers.additive[2], 30.0f);
    // The non-player path adds to the block without marking it as filled, so this flag tells which
    // path ran and not whether values are present.
    EXPECT_FALSE(block.filled);
}

TEST_F(PlayerAttackValues, UsableStaminaBelowTheCostLowersEveryThirdEvaluation) {
    SetUpWeaponParts();
    AddDamageRow(100, {{0, 5}});
    // Gives the drains a value other than 0. Otherwise the comparison with half the full drain
    // would hold as 0 against 0 and prove nothing.
    motion.F32(8, 1.0f).F32(12, 4.0f);
    // Set by hand because the functions called here read the cost from the request and do not work
    // it out. ComputeAttackValues is the call that stores it there first.
    request.staminaCost = 10.0f;
    request.usableStamina = 20.0f;
    PlayerDamageBlock full;
    PlayerAttack::FillDamageValues(env, request, 100, false, full);
    const PlayerGuardValues fullGuard = PlayerAttack::ComputeGuardValues(env, request);
    zk_float32 fullDrain[2];
    PlayerAttack::ComputeStaminaDrain(env, request, fullDrain);

    // With 5 of 10 covered, values built from the third evaluation are multiplied by 1 - 0.5, so
    // the additive 16 becomes 8. Guard stamina and both drains follow the same factor.
    request.usableStamina = 5.0f;  // shortfall 0.5
    PlayerDamageBlock lowered;
    PlayerAttack::FillDamageValues(env, request, 100, false, lowered);
    const PlayerGuardValues loweredGuard = PlayerAttack::ComputeGuardValues(env, request);
    zk_float32 loweredDrain[2];
    PlayerAttack::ComputeStaminaDrain(env, request, loweredDrain);

    EXPECT_FLOAT_EQ(full.modifiers.additive[0], 16.0f);
    EXPECT_FLOAT_EQ(lowered.modifiers.additive[0], 8.0f);
    EXPECT_FLOAT_EQ(loweredGuard.staminaValue, fullGuard.staminaValue * 0.5f);
    EXPECT_FLOAT_EQ(loweredDrain[0], fullDrain[0] * 0.5f);
    EXPECT_FLOAT_EQ(loweredDrain[1], fullDrain[1] * 0.5f);
    // The rates do not use the third evaluation.
    EXPECT_FLOAT_EQ(lowered.modifiers.rates[0], full.modifiers.rates[0]);
}

TEST_F(PlayerAttackValues, ComputeAttackValuesStoresTheCostAndUsesItsShortfall) {
    tables.staminaRows.at(7).F32(0, 10.0f);  // style 2 kind 1: cost 10 x 2 x 1
    // Some of these words are percentages: 150 at +28 comes back as 1.5 and 30 at +40 as 0.3. The
    // 50 and 200 at +32 and +36 act as upper bounds for two calculator results, one of which is
    // cut to 0.5 while the other stays at 0.9.
    motion.F32(8, 2.0f).F32(12, 6.0f).F32(16, 1.0f).F32(20, 1.0f).I32(24, 77).I32(28, 150).I32(32, 50).I32(36, 200).I32(40, 30);
    calculator.evaluations[0][13] = 0.8f;
    calculator.evaluations[0][14] = 0.9f;
    calculator.evaluations[0][27] = 0.25f;
    request.usableStamina = 15.0f;  // shortfall (20 - 15) / 20
    // The leading :: is needed. Inside a TEST_F body the plain name PlayerAttackValues means the
    // fixture class, which hides the global result type of the same name.
    const ::PlayerAttackValues values = PlayerAttack::ComputeAttackValues(env, request);
    // The request is changed by the call. The cost is put into it before the other values are
    // worked out, so the drains below already carry the shortfall of 0.25 and come out at 0.75 of
    // their entries.
    EXPECT_FLOAT_EQ(request.staminaCost, 20.0f);
    EXPECT_FLOAT_EQ(values.staminaCost, 20.0f);
    EXPECT_FLOAT_EQ(values.staminaRates[0][0], 0.5f);  // min(0.8, 50 %)
    EXPECT_FLOAT_EQ(values.staminaRates[1][0], 0.9f);  // min(0.9, 200 %)
    EXPECT_FLOAT_EQ(values.ammunitionValue, 1.5f);
    EXPECT_FLOAT_EQ(values.motionValue, 0.3f);
    EXPECT_FLOAT_EQ(values.calculatorValue, 0.25f);
    EXPECT_FLOAT_EQ(values.drain[0], 2.0f * 0.75f);
    EXPECT_FLOAT_EQ(values.drain[1], 6.0f * 0.75f);
    EXPECT_EQ(values.block.kind, 1);
    EXPECT_EQ(values.block.finalWord, 77);
}

TEST_F(PlayerAttackValues, ValueBlockKindBySubType) {
    weaponType.F32(224, 1.0f).F32(232, 2.0f).F32(260, 3.0f).F32(276, 40.0f).F32(284, 150.0f);
    chrMove.F32(180, 1.0f).F32(188, 1.0f).F32(216, 1.0f);
    motion.F32(16, 2.0f).F32(20, 1.0f);
    ChrParamRow spell(9, 300);
    ChrParamRow ammunition(10, 64);
    struct Case {
        zk_int32 subType;
        bool spell, spellFlag, ammunition;
        zk_int32 kind;
        zk_float32 a, c, fifth;
    };
    // The sub-type picks the kind of block, and the rows in use decide the rest. Sub-type 12 shows
    // this three times: without a spell it gives kind 2, with a spell whose flag is off it gives
    // an all-zero kind 0, and with the flag on it gives kind 2 again with larger c and fifth
    // values.
    const Case cases[] = {
        {1, false, false, false, 4, 0.0f, 4.0f, 0.0f}, {2, false, false, false, 3, 2.0f, 4.0f, 0.0f},
        {7, false, false, false, 3, 2.0f, 0.0f, 0.0f}, {8, false, false, false, 2, 6.0f, 1.2f, 0.0f},
        {9, false, false, true, 5, 6.0f, 0.0f, 0.0f},  {12, false, false, false, 2, 6.0f, 1.0f, 0.5f},
        {12, true, false, false, 0, 0.0f, 0.0f, 0.0f}, {12, true, true, false, 2, 6.0f, 2.0f, 1.0f},
        {6, false, false, false, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        spell.U8(184, c.spellFlag ? 1 : 0);
        request.subType = c.subType;
        // An empty view means that no spell is in use. It has to be assigned again in each pass
        // because the request belongs to the fixture and would otherwise carry the spell of the
        // case before.
        request.spell = c.spell ? View(spell) : PlayerParamRow{};
        request.ammunition = c.ammunition ? View(ammunition) : PlayerParamRow{};
        const PlayerAttackValueBlock block = PlayerAttack::ComputeAttackValueBlock(env, request);
        EXPECT_EQ(block.kind, c.kind) << c.subType;
        EXPECT_FLOAT_EQ(block.a, c.a) << c.subType;
        EXPECT_FLOAT_EQ(block.c, c.c) << c.subType;
        EXPECT_FLOAT_EQ(block.fifth, c.fifth) << c.subType;
    }
}

TEST_F(PlayerAttackValues, RunningAttackDrainFollowsTheProxySpeed) {
    ChrParamRow playerCommon(11, ZKTest::kPlayerCommonRowSize);
    // The results fit a ramp between speeds 2 and 6 with factors from 1 to 3. Speed 4 is halfway
    // and gives factor 2, so a drain of 10 becomes 20; speeds 1 and 9 lie outside and are held at
    // factors 1 and 3.
    playerCommon.F32(132, 2.0f).F32(136, 1.0f).F32(140, 3.0f);
    chrMove.F32(72, 6.0f);
    env.playerCommon = View(playerCommon);
    motion.F32(8, 10.0f);
    request.kind = 5;
    const std::pair<zk_float32, zk_float32> cases[] = {{1.0f, 10.0f}, {4.0f, 20.0f}, {9.0f, 30.0f}};
    for (const auto& [speed, drain] : cases) {
        env.proxySpeed = speed;
        zk_float32 out[2];
        PlayerAttack::ComputeStaminaDrain(env, request, out);
        EXPECT_FLOAT_EQ(out[0], drain) << speed;
    }
}

TEST_F(PlayerAttackValues, GuardLevelRisesOneStepWhileTheWeaponReportsASecondValue) {
    motion.F32(8, 0.5f);
    stats.guardFactor = 3.0f;
    // Levels 10, 20 and 30 go up by one step of 10, and 40 is the top and stays. A level between
    // the steps, such as 15, is not raised at all.
    const std::pair<zk_uint8, zk_uint8> cases[] = {{10, 20}, {20, 30}, {30, 40}, {40, 40}, {15, 15}};
    for (const auto& [level, raised] : cases) {
        weaponType.U8(162, level);
        equipment.weaponSecondValues[1] = 0.0f;
        EXPECT_EQ(PlayerAttack::ComputeGuardValues(env, request).level, level);
        equipment.weaponSecondValues[1] = 1.0f;  // hand 0 is the left hand
        const PlayerGuardValues guard = PlayerAttack::ComputeGuardValues(env, request);
        EXPECT_EQ(guard.level, raised);
        EXPECT_FLOAT_EQ(guard.rate, 1.5f);
        EXPECT_FLOAT_EQ(guard.staminaValue, 8.0f);
    }
    // Without a motion row the rate is exactly 1, not the guard factor of 3 that stats still
    // holds. An absent row therefore means a neutral rate and not one computed from zeros.
    request.motion = PlayerParamRow{};
    EXPECT_FLOAT_EQ(PlayerAttack::ComputeGuardValues(env, request).rate, 1.0f);
}

// Keeps the two kinds of call in separate lists, because a slot can be set without a step being
// registered. For a slot the id is the damage id passed in; for a step it is the attack id found
// in the block.
class RecordingSink : public PlayerAttackStepSink {
public:
    struct Step {
        zk_int32 index, id;
        zk_float32 additive0;
    };
    void SetAttackSlot(zk_int32 index, zk_int32 damageId, const PlayerDamageBlock& block, zk_int32, zk_float32) override {
        slots.push_back({index, damageId, block.modifiers.additive[0]});
    }
    void RegisterStep(zk_int32 index, const PlayerDamageBlock& block, zk_int32) override {
        steps.push_back({index, block.attackId, block.modifiers.additive[0]});
    }
    std::vector<Step> slots, steps;
};

TEST_F(PlayerAttackValues, DamageStepsRegisterAtBothBasesAndAnswerThePendingId) {
    SetUpWeaponParts();
    AddDamageRow(100, {{0, 5}});
    // Words +44, +48 and +52 are the damage ids of the three slots: 100, 0 and 100. From +56 on
    // there are three pairs of attack id and damage id, of which the first is 9001 with 100 and
    // the others name no damage id.
    motion.I32(44, 100).I32(48, 0).I32(52, 100).I32(56, 9001).I32(60, 100).I32(64, 9002).I32(72, 9003);
    request.firstStepBase = 5;
    request.secondStepBase = 5;
    RecordingSink sink;
    EXPECT_EQ(PlayerAttack::RegisterDamageSteps(env, request, sink), 9001);
    ASSERT_EQ(sink.slots.size(), 3u);
    EXPECT_EQ(sink.slots[0].index, 5);
    EXPECT_FLOAT_EQ(sink.slots[0].additive0, 16.0f);
    // The middle slot has damage id 0, so its block stays empty, yet the slot is still set. The
    // sink gets three calls whatever the ids are, and the indices stay in line with the words of
    // the row.
    EXPECT_FLOAT_EQ(sink.slots[1].additive0, 0.0f);
    ASSERT_EQ(sink.steps.size(), 3u);
    EXPECT_EQ(sink.steps[2].index, 7);
    EXPECT_EQ(sink.steps[1].id, 9002);
    EXPECT_FLOAT_EQ(sink.steps[0].additive0, 16.0f);

    // With sameWeapon set, the slots are still filled but no step is registered and the pending id
    // is 0. A caller can therefore not read 0 as a sign that nothing was done.
    request.sameWeapon = 1;
    RecordingSink same;
    EXPECT_EQ(PlayerAttack::RegisterDamageSteps(env, request, same), 0);
    EXPECT_EQ(same.slots.size(), 3u);
    EXPECT_TRUE(same.steps.empty());
}

TEST_F(PlayerAttackValues, RangedStepByStyleFromTheAmmunitionEntry) {
    ChrParamRow ammunition(10, 64);
    // Each word holds its own index, so an answer names the word it was read from. Style 4 gives 9
    // for the attack, and the damage id comes from two words further on, 11. Style 5 reaches word
    // 15, the last in the row.
    for (zk_uint32 w = 0; w < 16; ++w) ammunition.I32(4 * w, static_cast<zk_int32>(w));
    request.ammunition = View(ammunition);
    const std::pair<zk_int32, zk_int32> cases[] = {{3, 5}, {4, 9}, {5, 13}, {2, 1}, {6, 1}};
    for (const auto& [style, word] : cases) {
        request.style = style;
        zk_int32 attack = -1, damage = -1;
        ASSERT_TRUE(PlayerAttack::GetRangedStep(request, &attack, &damage));
        EXPECT_EQ(attack, word);
        EXPECT_EQ(damage, word + 2);
    }
    request.style = 1;
    // Style 1 has no ranged step. The null pointers show that the refusal comes before anything is
    // written through them.
    EXPECT_FALSE(PlayerAttack::GetRangedStep(request, nullptr, nullptr));

    // Registered at the second step base, with the override rates of sub-type 9's bit.
    PlayerAttackStatusInputs status;
    status.overrideWord = 1u << 9;
    status.overrideRates[1] = 0.25f;
    env.status = &status;
    request.style = 4;
    request.subType = 9;
    request.secondStepBase = 5;
    class Sink : public PlayerAttackStepSink {
    public:
        void SetAttackSlot(zk_int32, zk_int32, const PlayerDamageBlock&, zk_int32, zk_float32) override {}
        void RegisterStep(zk_int32 index, const PlayerDamageBlock& block, zk_int32) override {
            at = index;
            registered = block;
        }
        zk_int32 at = -1;
        PlayerDamageBlock registered;
    } sink;
    zk_int32 attack = 0;
    ASSERT_TRUE(PlayerAttack::RegisterRangedStep(env, request, sink, &attack));
    EXPECT_EQ(attack, 9);
    EXPECT_EQ(sink.at, 5);
    EXPECT_EQ(sink.registered.attackId, 9);
    EXPECT_TRUE(sink.registered.hasOverrideRates);
    EXPECT_FLOAT_EQ(sink.registered.overrideRates[1], 0.25f);
    status.overrideWord = 1u << 8;  // bit 8 is sub-types 10 and 11's
    // The same sink is used again and still holds a block with override rates from the first call.
    // A false here proves that a new block was delivered without them.
    ASSERT_TRUE(PlayerAttack::RegisterRangedStep(env, request, sink, &attack));
    EXPECT_FALSE(sink.registered.hasOverrideRates);
}

TEST(PlayerAttackTables, SpellOffsetsByButtonAndStyle) {
    // The index is the style. Button 1 adds 200 for each style from 3 to 5, and button 2 adds a
    // further 100 and starts at style 2, so style 4 gives 400 and 500. Style 6 does not continue
    // the series: it goes back to 0 and 100.
    const zk_int32 button1[7] = {0, 0, 0, 200, 400, 600, 0};
    const zk_int32 button2[7] = {0, 0, 100, 300, 500, 700, 100};
    for (zk_int32 style = 0; style < 7; ++style) {
        EXPECT_EQ(PlayerAttack::SpellOffset(1, style), button1[style]);
        EXPECT_EQ(PlayerAttack::SpellOffset(2, style), button2[style]);
        EXPECT_EQ(PlayerAttack::SpellOffset(3, style), 0);
    }
    EXPECT_EQ(PlayerAttack::SpellOffset(2, 7), 0);
}

TEST_F(PlayerAttackValues, SpellIdsTakeTheOffsetOnlyWhereTheParameterExists) {
    ChrParamRow spell(9, 300);
    spell.I32(12, 5000).I32(16, 6000).I32(256, 5100).I32(260, 6100);
    request.spell = View(spell);
    request.button = 2;
    request.style = 4;  // offset 500
    PlayerSpellIds ids = PlayerAttack::ResolveSpellIds(env, request);
    EXPECT_EQ(ids.bulletId, 5000);  // neither parameter exists: the spell keeps its own ids
    EXPECT_EQ(ids.damageId, 6000);
    EXPECT_EQ(ids.currencyCost, 0u);
    tables.bullets.insert(5500);
    // An empty entry list is enough, since the lookup just asks whether row 6500 = 6000 + 500
    // exists. The bullet is tested separately against its own set, as 5000 + 500.
    AddDamageRow(6500, {});
    ids = PlayerAttack::ResolveSpellIds(env, request);
    EXPECT_EQ(ids.bulletId, 5500);
    EXPECT_EQ(ids.damageId, 6500);
    // Neither 5100 nor 6100 was added to the tables, but both are returned. They come from the
    // spell's second pair at +256 and +260, which is not subject to the existence test that the
    // added offsets have to pass.
    request.style = 6;  // the paired variant's own pair, offset 100
    ids = PlayerAttack::ResolveSpellIds(env, request);
    EXPECT_EQ(ids.bulletId, 5100);
    EXPECT_EQ(ids.damageId, 6100);
}

TEST_F(PlayerAttackValues, SpellCurrencyCostChoosesTheEntryByTheShareOfTheReference) {
    ChrParamRow spell(9, 300);
    spell.I32(252, 40);
    ChrParamRow cost(40, 64);
    cost.I32(4, 1000);
    // Again each word holds its own index, so the bullet id tells which entry was chosen. The
    // reference amount is the word at +4 and the mode is the first byte.
    for (zk_uint32 w = 2; w < 12; ++w) cost.I32(4 * w, static_cast<zk_int32>(w));
    tables.costRows.emplace(40, cost);
    request.spell = View(spell);
    request.style = 2;
    struct Case {
        zk_uint8 mode;
        zk_uint32 currency;
        zk_int32 entry;
        zk_uint32 cost;
    };
    // f = (1000 - c) / 1000; mode 1 compares g = 1 - f.
    const Case cases[] = {{0, 1000, 2, 1000}, {0, 800, 3, 1000}, {0, 500, 4, 1000}, {0, 1, 5, 1000},
                          {0, 0, 6, 1000},    {1, 1200, 2, 1200}, {1, 800, 3, 800},  {1, 500, 4, 500},
                          {1, 100, 5, 100},   {1, 0, 6, 0},       {2, 500, 0, 1000}};
    // In mode 0 a currency of 800 leaves f = 0.2 and picks entry 3, 500 leaves 0.5 and picks entry
    // 4, and an empty purse picks entry 6; the cost stays at the reference of 1000. In mode 1 the
    // cost is the currency held, so 1200 costs 1200. An unknown mode such as 2 gives id 0 but
    // still the reference cost.
    for (const Case& c : cases) {
        tables.costRows.at(40).U8(0, c.mode);
        stats.currency = c.currency;
        const PlayerSpellIds ids = PlayerAttack::ResolveSpellIds(env, request);
        EXPECT_EQ(ids.bulletId, c.entry) << int(c.mode) << "/" << c.currency;
        EXPECT_EQ(ids.damageId, c.entry);
        EXPECT_EQ(ids.currencyCost, c.cost);
    }
    // Full cover picks entry 2 in the table above, and the paired hand moves that by five words: 2
    // + 5 = 7.
    request.style = 3;
    request.hand = 0;  // paired: five words further
    stats.currency = 1000;
    tables.costRows.at(40).U8(0, 0);
    EXPECT_EQ(PlayerAttack::ResolveSpellIds(env, request).bulletId, 7);
    // A reference amount not above 0 would divide by zero (and a negative one cost nearly all the
    // currency there is): it counts as covered and costs nothing.
    for (const zk_int32 reference : {0, -50}) {
        tables.costRows.at(40).I32(4, reference);
        const PlayerSpellIds ids = PlayerAttack::ResolveSpellIds(env, request);
        EXPECT_EQ(ids.bulletId, 7) << reference;
        EXPECT_EQ(ids.currencyCost, 0u) << reference;
    }
}

// The game's tables: the stamina-cost and spell currency-cost rows come from the character
// manager's tables.
class PlayerAttackGameTables : public PadAttackTestSupport::PadAttackTest {};

TEST_F(PlayerAttackGameTables, StaminaAndCurrencyCostRowsComeFromTheCharacterTables) {
    ChrParamRow stamina(7, 256);
    stamina.F32(0, 10.0f);
    ASSERT_TRUE(Install(ChrParamSlot::WeaponStaminaCostParam, {stamina}));
    ChrParamRow cost(40, 48);
    // With 800 held against a reference of 1000, f is 0.2, which selects the second entry at +12.
    // The bullet id is therefore 12 and not the 11 stored just before it.
    cost.U8(0, 0).I32(4, 1000).I32(8, 11).I32(12, 12);
    ASSERT_TRUE(Install(ChrParamSlot::SpellVyreConsumeParam, {cost}));
    const GamePlayerAttackTables tables;
    PlayerAttackStats stats;
    stats.currency = 800;
    PlayerAttackEnv env;
    env.tables = &tables;
    env.stats = &stats;
    ChrParamRow weapon(1, 168);
    weapon.I32(60, 7).F32(52, 2.0f);
    ChrParamRow spell(9, 300);
    spell.I32(252, 40);
    PlayerAttackRequest request;
    // Hand 1 with style 2 avoids the five-word shift for the paired hand, so the entry is taken
    // from the first group.
    request.hand = 1;
    request.style = 2;
    request.kind = 1;
    request.subType = 3;
    request.weapon = View(weapon);
    request.spell = View(spell);
    // This environment is given no calculator. The cost is still 10 x 2 = 20, so the missing
    // evaluation counts as a factor of 1 and does not bring the cost to 0.
    EXPECT_FLOAT_EQ(PlayerAttack::ComputeStaminaCost(env, request), 20.0f);
    const PlayerSpellIds ids = PlayerAttack::ResolveSpellIds(env, request);
    EXPECT_EQ(ids.bulletId, 12);
    EXPECT_EQ(ids.currencyCost, 1000u);
    // The request's view sees the changed word at once. Row 8 was not installed, so the lookup in
    // the game's tables fails and the cost is 0, just as with the test tables.
    weapon.I32(60, 8);
    EXPECT_FLOAT_EQ(PlayerAttack::ComputeStaminaCost(env, request), 0.0f);
}

}  // namespace PlayerAttackValuesTest
