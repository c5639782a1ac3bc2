// The amounts of an accepted hit on small rows: damage per kind against defence, cut and guard
// cut rates, the lethal row, overkill margins, the back-shield byte, stamina, break, poise and
// build-ups and their application, effectiveness, materials and the hit-effect request, and the
// kept hit effects.
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

namespace ChrDamageAmountsTestDetail {

using ZKTest::ChrParamRow;

// Rows big enough for every field read, with the neutral multipliers set: damage row float 28
// (1.0), common row attack-kind rates (1.0); control row kind 3 (no kind rate).
struct Rows {
    ChrParamRow damage{0, ChrDamageRowReads::kDamageRowBytes};
    ChrParamRow control{0, ChrDamageRowReads::kControlRowBytes};
    ChrParamRow common{0, ChrDamageRowReads::kCommonRowBytes};
    ChrParamRow character{0, ChrDamageRowReads::kCharacterRowBytes};
    // These fields are factors of a product, so leaving them at zero would wipe out the damage in
    // tests that are about something else. Tests that examine one of them overwrite it.
    Rows() {
        damage.F32(28, 1.0f);
        control.U8(0, 3);
        common.F32(624, 1.0f).F32(628, 1.0f).F32(632, 1.0f);
    }
    // The views are built from a pointer and a size, so fill the rows first and keep the Rows
    // object alive for as long as the inputs are used. The hit points 100 of 500 are what the
    // overkill cases calculate with.
    ChrDamageInputs Inputs() const {
        ChrDamageInputs in;
        in.damageRow = ChrRowBytes(damage.data.data(), static_cast<zk_uint32>(damage.data.size()));
        in.controlRow = ChrRowBytes(control.data.data(), static_cast<zk_uint32>(control.data.size()));
        in.commonRow = ChrRowBytes(common.data.data(), static_cast<zk_uint32>(common.data.size()));
        in.characterRow = ChrRowBytes(character.data.data(), static_cast<zk_uint32>(character.data.size()));
        in.currentHp = 100;
        in.maxHp = 500;
        return in;
    }
};

// Weapon-type rate and first carried word 1.0 (the neutral attack power).
ChrAttackPower Power() {
    // The remaining entries stay at their defaults, and the tests count on those adding nothing:
    // an attack of 0.0 sums to 0.
    ChrAttackPower p;
    p[ChrAttackPower::kWeaponTypeRate] = 1.0f;
    p[ChrAttackPower::kCarried] = 1.0f;
    return p;
}

// Each answer depends on its argument so that a wrong one shows: build-up kind 2 is divided by 2
// and the rest by 1, hand -2 has a stability of 0.25 and other hands 0.5, and a total of 40 gives
// 4 poise damage.
class Factors : public ChrDamageFactors {
public:
    zk_float32 GetBuildUpDivisor(zk_int32 kind) const override { return kind == 2 ? 2.0f : 1.0f; }
    zk_float32 GetGuardStability(zk_int32 hand) const override { return hand == -2 ? 0.25f : 0.5f; }
    zk_float32 GetPoiseDamage(zk_float32 total) const override { return total * 0.1f; }
};

// Keeps the calls in the order they arrive, because the order of the kinds is part of what is
// tested.
class BuildUps : public ChrBuildUpTarget {
public:
    void Accumulate(zk_int32 kind, zk_float32 value) override { added.emplace_back(kind, value); }
    std::vector<std::pair<zk_int32, zk_float32>> added;
};

// A character with its break gauge and poise bound; the gauges' values are set by the test.
class GaugeCharacter : public CharacterCtrl {
public:
    // The body runs after the members are built, so the bytes of main exist when their pointer is
    // handed over. The row must be set and the two controllers bound before values are applied to
    // them.
    GaugeCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        SetParamRows(main.data.data(), nullptr, nullptr);
        breakGauge.Bind(this);
        poise.Bind(this);
    }
    // Both accessors return references, so a test can assign a whole meter as value, lower limit
    // and upper limit.
    ChrGaugeMeter& BreakMeter() { return GetGaugeRecord()->breakGauge; }
    ChrGaugeMeter& PoiseMeter() { return GetGaugeRecord()->poise; }

    ChrParamRow main{0, 356};
    ChrBreakGaugeCtrl breakGauge;
    ChrPoiseCtrl poise;
};

}  // namespace ChrDamageAmountsTestDetail

using namespace ChrDamageAmountsTestDetail;

TEST(ChrDamageAmounts, AttackAgainstDefenceKeepsTheMinimumByteOnlyForAPositiveAttack) {
    Rows rows;
    // The minimum is 5. An attack of 10 against defence 50 would be negative and is raised to 5,
    // 60 leaves 10, and an attack of 0 stays at 0, so a kind the attack does not have adds
    // nothing.
    rows.damage.U8(24, 5);
    const ChrDamageInputs in = rows.Inputs();
    ChrDefenceBlock defence;
    defence[ChrDefenceBlock::kDefence + 1] = 50.0f;
    struct Case {
        zk_float32 attack;
        zk_float32 expected;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{10.0f, 5.0f}, Case{60.0f, 10.0f}}) {
        ChrAttackPower p = Power();
        p[ChrAttackPower::kAttack + 1] = c.attack;
        ChrDamageValues v;
        EXPECT_EQ(ChrDamageAmounts::SumDamage(v, in, p, defence), static_cast<zk_int32>(c.expected))
            << c.attack;
        EXPECT_FLOAT_EQ(v.kinds[1], c.expected) << c.attack;
    }
}

TEST(ChrDamageAmounts, CutRatesGuardCutsAndScalesEnterTheTotal) {
    Rows rows;
    // Kind 0 selects the common row's rate at 624. Float 172 is the percentage for the distance:
    // with factor 1.0 it gives 1 + 50 x 0.01 = 1.5.
    rows.control.U8(0, 0).F32(172, 50.0f);
    rows.common.F32(624, 0.5f);
    ChrDamageInputs in = rows.Inputs();
    in.distanceFactor = 1.0f;
    ChrRateRecord rates;
    rates.percent[1] = 200;
    in.rateRecord = &rates;
    in.defenceDivisors[0] = 2.0f;
    ChrDefenceBlock defence;
    defence[ChrDefenceBlock::kCutRate + 0] = 0.25f;
    defence[ChrDefenceBlock::kGuardCutRate + 0] = 0.5f;
    ChrAttackPower p = Power();
    p[ChrAttackPower::kAttack] = 80.0f;
    // Penetration takes away half of the guard's cut rate of 0.5, which leaves 0.25 and lets 0.75
    // of the damage through.
    p[ChrAttackPower::kPenetration] = 0.5f;
    p[ChrAttackPower::kDirect] = 3.0f;
    ChrDamageValues v;
    // c 0.75, guard cut left 0.25 so f 0.75, kind rate 0.5: 80 x 0.28125 / 2 = 11.25; then
    // distance 1.5 and the defender's second rate 2.0, plus the direct damage.
    const zk_int32 total = ChrDamageAmounts::SumDamage(v, in, p, defence);
    EXPECT_FLOAT_EQ(v.kinds[0], 11.25f);
    // The direct damage is added after the scales and is not multiplied by them: 33.75 + 3 =
    // 36.75, and the conversion cuts this to 36.
    EXPECT_EQ(total, static_cast<zk_int32>(1.5f * 11.25f * 2.0f + 3.0f));
}

TEST(ChrDamageAmounts, ALethalControlRowDealsExactlyTheCurrentHitPoints) {
    Rows rows;
    rows.control.U8(19, 1);
    ChrDamageInputs in = rows.Inputs();
    // The attack of 1000 would do far more than 37, so the result shows that the lethal byte
    // replaces the computed sum and does not merely raise it to a minimum.
    in.currentHp = 37;
    ChrAttackPower p = Power();
    p[ChrAttackPower::kAttack] = 1000.0f;
    ChrDamageValues v;
    ChrDamageAmounts::ComputeDamage(v, in, p, ChrDefenceBlock{});
    EXPECT_EQ(v.totalDamage, 37);
}

TEST(ChrDamageAmounts, TheBackShieldByteZeroesKindsZeroToFourButNotTheDirectDamage) {
    Rows rows;
    ChrDamageInputs in = rows.Inputs();
    in.backShield = true;
    ChrAttackPower p = Power();
    // Five kinds with real attack values make sure that the zeros come from the back shield and
    // not from empty input.
    for (zk_int32 i = 0; i < 5; ++i) p[ChrAttackPower::kAttack + i] = 100.0f;
    p[ChrAttackPower::kDirect] = 7.0f;
    ChrDamageValues v;
    ChrDamageAmounts::ComputeDamage(v, in, p, ChrDefenceBlock{});
    for (zk_int32 i = 0; i < 5; ++i) EXPECT_EQ(v.kinds[i], 0.0f) << i;
    EXPECT_EQ(v.totalDamage, 7);
}

TEST(ChrDamageAmounts, OverkillNeedsTheMarginOfTheMaximumAndNeverForANegativePercentage) {
    struct Case {
        zk_float32 percent;
        zk_int32 damage;
        bool remote;
        bool expected;
    };
    // With 100 hit points left and a maximum of 500, 25 % asks for 125 beyond the kill, so 225 is
    // enough and 224 is not. At 0 % the damage just has to reach the 100 hit points. A negative
    // percentage turns overkill off, and a remote defender does not decide it here, however large
    // the damage is.
    const Case cases[] = {
        {25.0f, 225, false, true},
        {25.0f, 224, false, false},
        // 10 % of 500 in single precision truncates to 49.
        {10.0f, 149, false, true},
        {10.0f, 148, false, false},
        {-1.0f, 100000, false, false},
        {0.0f, 99, false, false},
        {0.0f, 100, false, true},
        {25.0f, 1000, true, false},
    };
    for (const Case& c : cases) {
        Rows rows;
        rows.character.F32(296, c.percent);
        ChrDamageInputs in = rows.Inputs();
        in.remote = c.remote;
        EXPECT_EQ(ChrDamageAmounts::CheckOverkill(c.damage, 100, in), c.expected)
            << c.percent << " " << c.damage;
    }
}

TEST(ChrDamageAmounts, StaminaDamageNeedsByte22AGuardOrTheLadder) {
    struct Case {
        zk_uint8 byte22;
        zk_int32 guardResult;
        bool ladder;
        zk_int32 guardSide;
        zk_float32 expected;
    };
    // Attack 40 x scale 0.5 = 20, times 1 - the guard stability (0.25 for hand -2, 0.5 for -1).
    const Case cases[] = {
        {0, 1, false, 0, 0.0f},  {0, 2, false, 0, 15.0f}, {0, 1, true, 0, 20.0f},
        {1, 1, false, 0, 20.0f}, {1, 1, false, 1, 10.0f}, {1, 1, false, 2, 15.0f},
    };
    const Factors factors;
    for (const Case& c : cases) {
        Rows rows;
        rows.control.U8(22, c.byte22);
        ChrDamageInputs in = rows.Inputs();
        in.factors = &factors;
        in.guardResult = c.guardResult;
        in.onLadder = c.ladder;
        in.guardSide = c.guardSide;
        ChrAttackPower p = Power();
        p[ChrAttackPower::kStaminaAttack] = 40.0f;
        p[ChrAttackPower::kStaminaScale] = 0.5f;
        EXPECT_FLOAT_EQ(ChrDamageAmounts::ComputeStaminaDamage(in, p), c.expected)
            << int(c.byte22) << " " << c.guardResult << " " << c.ladder << " " << c.guardSide;
    }
}

TEST(ChrDamageAmounts, BreakAndPoiseDamageFollowTheReactionKindAndTheGuardResult) {
    Rows rows;
    rows.control.F32(160, 2.0f);
    ChrDamageInputs in = rows.Inputs();
    const Factors factors;
    in.factors = &factors;
    ChrRateRecord rates;
    // The two entries pull in opposite directions, so reading the wrong one changes the result:
    // poise is halved by the 50.
    rates.percent[4] = 50;
    rates.percent[5] = 200;
    in.rateRecord = &rates;
    ChrAttackPower p = Power();
    p[ChrAttackPower::kBreakAttack] = 10.0f;
    p[ChrAttackPower::kAttackerPoiseFactor] = 3.0f;
    p[ChrAttackPower::kPoiseBonus] = -1.0f;
    ChrDamageValues v;
    // The poise calculation reads the finished total, so the damage has to be summed before the
    // poise.
    v.totalDamage = 40;

    EXPECT_FLOAT_EQ(ChrDamageAmounts::ComputeBreakDamage(in, p), 20.0f);
    // Reaction kind 1 takes no break damage at all, whatever the attack.
    in.reactionKind = 1;
    EXPECT_EQ(ChrDamageAmounts::ComputeBreakDamage(in, p), 0.0f);

    // A guarded hit does no poise damage; the same inputs with guard result 1 do.
    in.guardResult = 2;
    EXPECT_EQ(ChrDamageAmounts::ComputePoiseDamage(in, p, v), 0.0f);
    in.guardResult = 1;
    // (2 x 3 + (-1 + 40 x 0.1)) x 0.5.
    EXPECT_FLOAT_EQ(ChrDamageAmounts::ComputePoiseDamage(in, p, v), 4.5f);
}

TEST(ChrDamageAmounts, BuildUpsReadTheirOwnDefenceCutAndPenetrationEntries) {
    Rows rows;
    ChrDamageInputs in = rows.Inputs();
    const Factors factors;
    in.factors = &factors;
    ChrRateRecord rates;
    rates.percent[2] = 50;
    in.rateRecord = &rates;
    ChrAttackPower p = Power();
    ChrDefenceBlock d;
    // Kind 2: attack 50 over defence 10, cut 0.5, guard cut 0.5 of which penetration 0.5 leaves
    // 0.25, divisor 2, third rate 0.5.
    p[ChrAttackPower::kBuildUp + 2] = 50.0f;
    // The defence block holds the damage kinds and the build-ups in one list, and build-up kind i
    // sits at entry i + 6. Kind 2 therefore reads entry 8 in the defence, cut rate, guard cut rate
    // and penetration groups.
    d[ChrDefenceBlock::kDefence + 8] = 10.0f;
    d[ChrDefenceBlock::kCutRate + 8] = 0.5f;
    d[ChrDefenceBlock::kGuardCutRate + 8] = 0.5f;
    p[ChrAttackPower::kPenetration + 8] = 0.5f;
    // Kind 0 below its defence gives nothing.
    p[ChrAttackPower::kBuildUp] = 5.0f;
    // 5 - 9 is negative and becomes 0. Build-ups have no minimum of the kind that byte 24 gives to
    // damage.
    d[ChrDefenceBlock::kDefence + 6] = 9.0f;
    zk_float32 out[7];
    ChrDamageAmounts::ComputeBuildups(out, in, p, d);
    // The trace is 40 x 0.5 = 20, x 0.75 = 15, x 0.5 = 7.5, and divided by 2 it is 3.75.
    EXPECT_FLOAT_EQ(out[2], 40.0f * 0.5f * 0.75f * 0.5f / 2.0f);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(ChrDamageAmounts, EffectivenessAndApplication) {
    struct Case {
        bool remote;
        bool noDamage;
        zk_uint8 byte101;
        zk_uint8 byte64;
        bool down;
        bool expected;
    };
    // The remote case comes out effective although the defender is both down and in the no-damage
    // state. Locally, bit 2 of byte 101 gets through the no-damage state and bit 1 does not. Byte
    // 64 allows a hit on a defender who is down but does not help against the no-damage state.
    const Case cases[] = {
        {true, true, 0, 0, true, true},    {false, true, 0, 1, false, false},
        {false, true, 2, 0, false, true},  {false, true, 1, 0, false, false},
        {false, false, 0, 0, true, false}, {false, false, 0, 1, true, true},
        {false, false, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        Rows rows;
        rows.damage.U8(101, c.byte101).U8(64, c.byte64);
        ChrDamageInputs in = rows.Inputs();
        in.remote = c.remote;
        in.inNoDamageState = c.noDamage;
        in.down = c.down;
        EXPECT_EQ(ChrDamageAmounts::IsHitEffective(in), c.expected)
            << c.remote << c.noDamage << int(c.byte101) << int(c.byte64) << c.down;
    }
    ChrDamageValues v;
    v.effective = 1;
    // Results 0, 3 and 5 refuse the values even when the hit is effective and the last argument is
    // true. The checks after the loop turn off one condition at a time: that argument first, then
    // the effective byte.
    for (const zk_int32 refused : {0, 3, 5})
        EXPECT_FALSE(ChrDamageAmounts::ShouldApplyValues(refused, v, true));
    EXPECT_TRUE(ChrDamageAmounts::ShouldApplyValues(1, v, true));
    EXPECT_FALSE(ChrDamageAmounts::ShouldApplyValues(1, v, false));
    v.effective = 0;
    EXPECT_FALSE(ChrDamageAmounts::ShouldApplyValues(2, v, true));
}

TEST(ChrDamageAmounts, ApplyingPutsEveryValueInPlaceWithBuildUpsInTheirOrder) {
    Rows rows;
    // At 0 % the damage just has to reach the current hit points. The inputs say 100 while the
    // gauge holds 500, so 120 counts as overkill although the gauge ends at 380.
    rows.character.F32(296, 0.0f);
    ChrDamageInputs in = rows.Inputs();
    ChrDamageValues v;
    v.totalDamage = 120;
    v.breakMeter = 30.0f;
    v.poise = 50.0f;
    // The value 6 + i belongs to kind i, so a value handed over under the wrong kind is noticed,
    // not just a wrong order.
    for (zk_int32 i = 0; i < 7; ++i) v.buildUps[i] = static_cast<zk_float32>(6 + i);
    ChrStatusRecord status;
    GaugeCharacter chr;
    chr.GetGaugeRecord()->baseMaxHitPoints = 500;
    chr.GetHpCtrl()->SetHp(500);
    // 20 - 30 would be -10, but the meter stops at its lower limit of -5 and is marked broken
    // there. The poise meter below goes from 40 towards -10 and stops at 0.
    chr.BreakMeter() = {20.0f, -5.0f, 100.0f};
    chr.PoiseMeter() = {40.0f, 0.0f, 80.0f};
    BuildUps buildUps;
    ChrDamageTargets targets;
    targets.hp = chr.GetHpCtrl();
    targets.status = &status;
    targets.breakGauge = &chr.breakGauge;
    targets.poise = &chr.poise;
    targets.buildUps = &buildUps;
    ChrDamageApplyResult result;
    ChrDamageApply::ApplyDamageValues(result, v, in, true, targets);

    EXPECT_TRUE(result.overkill);
    EXPECT_TRUE(result.attackerColumn3);
    EXPECT_EQ(chr.GetHpCtrl()->GetHp(), 380);
    EXPECT_EQ(status.lastDamage, 120);
    EXPECT_EQ(status.damagedByte, 1);
    EXPECT_EQ(chr.BreakMeter().value, -5.0f);
    EXPECT_TRUE(chr.breakGauge.IsMarkedBroken());
    EXPECT_EQ(chr.PoiseMeter().value, 0.0f);
    // Kind 3 is handed over before kind 2. Callers that rely on the sequence need this order, so
    // do not sort it by number.
    const std::vector<std::pair<zk_int32, zk_float32>> order = {{0, 6.0f},  {1, 7.0f},  {3, 9.0f}, {2, 8.0f},
                                                                {4, 10.0f}, {5, 11.0f}, {6, 12.0f}};
    EXPECT_EQ(buildUps.added, order);

    // A gauge that may not break, or a break that is not allowed now, keeps the broken flag clear.
    GaugeCharacter immune;
    immune.BreakMeter() = {20.0f, -5.0f, 100.0f};
    targets.breakGauge = &immune.breakGauge;
    // Immunity only affects the flag: the meter still falls to its limit of -5.
    targets.breakImmune = true;
    ChrDamageApply::ApplyDamageValues(result, v, in, false, targets);
    EXPECT_EQ(immune.BreakMeter().value, -5.0f);
    EXPECT_FALSE(immune.breakGauge.IsMarkedBroken());
    GaugeCharacter held;
    held.BreakMeter() = {20.0f, -5.0f, 100.0f};
    targets.breakGauge = &held.breakGauge;
    // When a break is not allowed now, the meter itself is left alone and stays at 20, which is
    // stricter than immunity.
    targets.breakAllowed = false;
    ChrDamageApply::ApplyDamageValues(result, v, in, false, targets);
    EXPECT_EQ(held.BreakMeter().value, 20.0f);
}

TEST(ChrDamageAmounts, MaterialsAndTheHitEffectRequestByActionKind) {
    ChrMaterialInputs m;
    for (zk_int32 i = 0; i < 10; ++i) m.attributeWords[i] = 0;
    // Word 3 feeds the first material, word 5 the second and word 8 the third; the fourth has no
    // source here and stays 0.
    m.attributeWords[3] = 4;
    m.attributeWords[5] = 6;
    m.attributeWords[8] = 9;
    zk_int32 materials[4];
    ChrHitEffects::GetDefenderMaterials(materials, m);
    EXPECT_EQ(materials[0], 4);
    EXPECT_EQ(materials[1], 6);
    EXPECT_EQ(materials[2], 9);
    EXPECT_EQ(materials[3], 0);
    // Equipment replaces the third material with 1 and hides word 8.
    m.hasEquipment = true;
    ChrHitEffects::GetDefenderMaterials(materials, m);
    EXPECT_EQ(materials[2], 1);
    // A word 9 other than zero takes the place of both words 3 and 5.
    m.attributeWords[9] = 12;
    ChrHitEffects::GetDefenderMaterials(materials, m);
    EXPECT_EQ(materials[0], 12);
    EXPECT_EQ(materials[1], 12);
    // The override beats word 9 and the equipment rule alike, so it has to be applied last.
    m.overrideWord = 3;
    ChrHitEffects::GetDefenderMaterials(materials, m);
    EXPECT_EQ(materials[0], 3);
    EXPECT_EQ(materials[2], 3);

    Rows rows;
    rows.damage.I32(80, 5001).U8(79, 7);
    rows.control.U8(0, 2);
    ChrDamageInputs in = rows.Inputs();
    ChrAttackPower p = Power();
    p[ChrAttackPower::kChance] = 1.0f;
    struct Case {
        zk_int32 kind;
        zk_int32 third;
        zk_int32 material;
        zk_int32 second;
        zk_int32 guard;
    };
    // Kind 2 takes the third material as it is. Kind 3 does too, except that 8 and 9 become 1.
    // Kinds 1 and 4 take the second material, 6, and leave the guard flag clear, and kind 1 also
    // passes the first material, 4, as its second one.
    const Case cases[] = {{2, 8, 8, 1, 1}, {3, 8, 1, 1, 1}, {3, 9, 1, 1, 1},
                          {3, 7, 7, 1, 1}, {4, 8, 6, 1, 0}, {1, 8, 6, 4, 0}};
    for (const Case& c : cases) {
        const zk_int32 mats[4] = {4, 6, c.third, 0};
        ChrHitEffectRequest r;
        ChrHitEffects::BuildHitEffectRequest(r, in, p, mats, c.kind, 1);
        EXPECT_EQ(r.effectRow, 5001);
        EXPECT_EQ(r.effectKind, 7);
        EXPECT_EQ(r.attackKind, 2);
        EXPECT_EQ(r.material, c.material) << c.kind;
        EXPECT_EQ(r.secondMaterial, c.second) << c.kind;
        EXPECT_EQ(r.guardFlag, c.guard) << c.kind;
        EXPECT_EQ(r.chance, 1);
        EXPECT_EQ(r.kill, 1);
        EXPECT_EQ(r.last, 255);
    }
    // The back shield is reported in a byte of its own, set to 2, even for action kind 1, which is
    // not a guard kind above.
    in.backShield = true;
    const zk_int32 mats[4] = {4, 6, 8, 0};
    ChrHitEffectRequest r;
    ChrHitEffects::BuildHitEffectRequest(r, in, p, mats, 1, 0);
    EXPECT_EQ(r.materialByte, 2);
}

TEST(ChrDamageAmounts, TheExtraEffectCodeTakesTheLargestKindWithTiesToTheLower) {
    ChrAttackPower p = Power();
    // Without a positive attack there is nothing to pick, and the answer is -1, not the code of
    // the first kind.
    EXPECT_EQ(ChrHitEffects::PickExtraEffectCode(p, 0), -1);
    p[ChrAttackPower::kAttack + 2] = 5.0f;
    p[ChrAttackPower::kAttack + 3] = 5.0f;
    // Kinds 2 and 3 tie at 5.0 and the lower one wins with code 16. With 16 passed as the second
    // argument, that code is passed over and the tie goes to kind 3, whose code is 15; the codes
    // do not follow the order of the kinds.
    EXPECT_EQ(ChrHitEffects::PickExtraEffectCode(p, 0), 16);
    EXPECT_EQ(ChrHitEffects::PickExtraEffectCode(p, 16), 15);
    p[ChrAttackPower::kAttack + 4] = 9.0f;
    EXPECT_EQ(ChrHitEffects::PickExtraEffectCode(p, 0), 17);
}

TEST(ChrDamageAmounts, RowReadsPastTheEndAnswerZero) {
    // Five bytes make the last valid offset different for each width: 4 for one byte, 3 for two
    // and 1 for four. A value that would cross the end is given as 0, not put together from the
    // bytes that remain.
    const zk_uint8 bytes[5] = {1, 2, 3, 4, 5};
    const ChrRowBytes row(bytes, 5);
    EXPECT_EQ(row.U8(4), 5);
    EXPECT_EQ(row.U8(5), 0);
    EXPECT_EQ(row.U16(3), 0x0504);
    EXPECT_EQ(row.U16(4), 0);
    EXPECT_EQ(row.I32(1), 0x05040302);
    EXPECT_EQ(row.I32(2), 0);
    // In 32 bits this offset plus 4 wraps round to 3, so a bounds check written as offset + size
    // <= length would let the read through. The check must not depend on that sum.
    EXPECT_EQ(row.I32(0xFFFFFFFFu), 0);
    // A null pointer answers 0 even when the size claims 100 bytes.
    EXPECT_EQ(ChrRowBytes(nullptr, 100).U8(0), 0);
}

TEST(ChrDamageAmounts, TurnBlendRisesOverThirtyDegrees) {
    const Vector4 facing = {0.0f, 0.0f, 1.0f, 0.0f};
    const zk_float32 r15 = 15.0f * 0.017453292f;
    EXPECT_EQ(ChrDamageAmounts::GetTurnBlend(facing, facing), 0.0f);
    // 15 of 30 degrees gives 0.5. The next case is 90 degrees off and is held at 1.0.
    EXPECT_NEAR(ChrDamageAmounts::GetTurnBlend({std::sin(r15), 0.0f, std::cos(r15), 0.0f}, facing), 0.5f,
                1e-4f);
    EXPECT_EQ(ChrDamageAmounts::GetTurnBlend({-1.0f, 0.0f, 0.0f, 0.0f}, facing), 1.0f);
    // Behind on either side folds into -pi..pi.
    EXPECT_LT(ChrDamageAmounts::GetTurnBlend({0.01f, 0.0f, -1.0f, 0.0f}, {-0.01f, 0.0f, -1.0f, 0.0f}), 0.1f);
}

TEST(ChrKeptHitEffects, TheEleventhReleasesTheOldestAndEndedOnesDrop) {
    // The library is declared before the kept effects and so is destroyed after them; the handles
    // need its manager until they are released.
    SfxEffectTestSupport::EffectLibrary library;
    FFX::FXEffectInstance* instances[11];
    ChrKeptHitEffects kept;
    for (zk_int32 i = 0; i < 11; ++i) {
        FX4CG::FXCGSfxCtrl handle = library.Make(100 + i);
        instances[i] = handle.GetInstance();
        ASSERT_NE(instances[i], nullptr);
        // The handle is moved in, so the list holds the sole reference and a count of 0 later
        // means that the list let go. The x position i makes each effect recognisable when the
        // matrix is applied.
        kept.Add(std::move(handle), {static_cast<zk_float32>(i), 0.0f, 0.0f, 1.0f});
    }
    EXPECT_EQ(kept.GetCount(), 10);
    // Ten effects fit. Adding the eleventh pushes out instance 0, and the others move down one
    // place, so index 0 now holds instance 1.
    EXPECT_EQ(SfxEffectTestSupport::HandleCount(instances[0]), 0);
    EXPECT_EQ(SfxEffectTestSupport::HandleCount(instances[1]), 1);
    EXPECT_EQ(kept.GetHandle(0).GetInstance(), instances[1]);
    EXPECT_EQ(kept.GetHandle(9).GetInstance(), instances[10]);

    // An effect that stopped emitting drops; the others follow the world matrix.
    FX4CG::FXCGSfxCtrl(library.manager.get(), instances[3]).SetStatusFlag(false, FX4CG::FXCGSfxCtrl::kEmittingBit);
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
    kept.Update(world);
    EXPECT_EQ(kept.GetCount(), 9);
    EXPECT_EQ(SfxEffectTestSupport::HandleCount(instances[3]), 0);
    // Instance 3 was at index 2, and the later effects close the gap in their old order.
    EXPECT_EQ(kept.GetHandle(2).GetInstance(), instances[4]);
    // The stored position stays relative to the character: 4 from Add plus the world's 10 gives
    // 14.
    EXPECT_FLOAT_EQ(SfxEffectTestSupport::MatrixOf(instances[4]).row[3].x, 14.0f);

    kept.ReleaseAll();
    EXPECT_EQ(kept.GetCount(), 0);
    for (const FFX::FXEffectInstance* instance : instances) EXPECT_EQ(SfxEffectTestSupport::HandleCount(instance), 0);
}

TEST(ChrDamageAmounts, AttackPowerTakesScalesFactorsAndRates) {
    Rows rows;
    // The rows and both rate records get values that leave a mark in the results. The two-byte
    // value at damage row offset 36 is the stamina attack of 300 that is expected below.
    rows.control.F32(8, 50.0f);
    rows.control.Put(20, "\x04\x00", 2);
    rows.damage.Put(36, "\x2C\x01", 2);
    rows.common.F32(620, 2.0f);
    rows.character.F32(232, 3.0f);
    ChrDamageInputs in = rows.Inputs();
    ChrRateRecord defender;
    // Attacker and defender have separate rate records and both enter the products, so their
    // entries differ: 10, 20 and 30 % against 50 and 200 %.
    defender.percent[0] = 50;
    defender.percent[1] = 200;
    in.rateRecord = &defender;
    ChrRateRecord attacker;
    attacker.percent[0] = 10;
    attacker.percent[1] = 20;
    attacker.percent[2] = 30;
    ChrAttackPowerInputs hit;
    hit.attack[1] = 10.0f;
    hit.powerScale = 2.0f;
    hit.attackFactors[1] = 1.5f;
    hit.direct = 4.0f;
    hit.attackFactors[5] = 0.5f;
    hit.buildUps[3] = 6.0f;
    hit.penetration[2] = 0.4f;
    hit.further[4] = 0.8f;
    hit.breakValue = 5.0f;
    hit.rootBreakFactor = 2.0f;
    hit.staminaScale = 3.0f;
    hit.attackerRates = &attacker;
    hit.poiseBonus = -3;
    hit.weaponTypeRate = 2.0f;
    hit.speedFactor = 0.5f;
    hit.damageTakenMultiplier = 1.5f;
    hit.actionFactor = 4.0f;
    hit.staggerByte = true;
    ChrAttackPower p;
    ChrDamageAmounts::ComputeAttackPower(p, in, hit);
    // 10 x power scale 2 x factor 1.5. The build-up takes the power scale as well (6 to 12), while
    // the direct damage takes the sixth factor instead: 4 x 0.5.
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kAttack + 1], 30.0f);
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kDirect], 2.0f);
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kBuildUp + 3], 12.0f);
    // Penetration and the further entries are halved and do not take the power scale of 2.
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kPenetration + 2], 0.2f);
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kFurther + 4], 0.4f);
    // The stamina attack passes through unscaled; its rates are collected in the stamina scale,
    // which is multiplied in when the stamina damage is worked out.
    EXPECT_EQ(p[ChrAttackPower::kStaminaAttack], 300.0f);
    // 5 x 2 x third attacker rate 0.3 x second defender rate 2 x 4.
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kBreakAttack], 24.0f);
    EXPECT_EQ(p[ChrAttackPower::kPoiseBonus], -3.0f);
    // 2 x 0.5 x (1.5 x 4) x first attacker rate 0.1.
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kWeaponTypeRate], 0.6f);
    // Second attacker rate 0.2 x 2 x first defender rate 0.5 x 3.
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kStaminaScale], 0.6f);
    // The stagger byte is set but the chance did not succeed, so the entry stays 0.
    EXPECT_EQ(p[ChrAttackPower::kChance], 0.0f);
    // The record passed on is the defender's, since the later steps read the defender's rates from
    // it.
    EXPECT_EQ(p.rateRecord, &defender);

    // A map-entity root owner takes character row float 232; F170 the common float 620; a low
    // hit-point ratio the effect multiplier 28; the chance byte needs both stagger and success.
    hit.rootIsMapEntity = true;
    hit.f170 = true;
    hit.hasHpHolder = true;
    // The threshold is inclusive: 20 % at a threshold of 20 still gets the multiplier. At 21 %,
    // further down, the 10.0 drops out and the rate is 0.9.
    hit.hpPercent = 20.0f;
    hit.lowHpThreshold = 20;
    hit.lowHpMultiplier = 10.0f;
    hit.chanceSuccess = true;
    ChrDamageAmounts::ComputeAttackPower(p, in, hit);
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kWeaponTypeRate], 2.0f * 0.5f * 1.5f * 3.0f * 2.0f * 10.0f * 0.1f);
    EXPECT_EQ(p[ChrAttackPower::kChance], 1.0f);
    hit.hpPercent = 21.0f;
    ChrDamageAmounts::ComputeAttackPower(p, in, hit);
    EXPECT_FLOAT_EQ(p[ChrAttackPower::kWeaponTypeRate], 2.0f * 0.5f * 1.5f * 3.0f * 2.0f * 0.1f);
}

TEST(ChrDamageAmounts, AttackDirectionByKind) {
    Rows rows;
    // Yaw -90 (+180 = 90 degrees) and pitch -30 (negated: 30 degrees up).
    rows.damage.Put(68, "\xA6\xFF", 2).U8(70, static_cast<zk_uint8>(-30));
    const ChrRowBytes damage(rows.damage.data.data(), static_cast<zk_uint32>(rows.damage.data.size()));
    ChrAttackDirectionInputs in;
    // The facing has length 2 so that an unnormalised result would be seen; the directions
    // expected below are unit vectors.
    in.facing = {0.0f, 0.0f, 2.0f, 0.0f};
    in.hasRootOwner = true;
    in.rootOwnerPosition = {0.0f, 0.0f, -4.0f, 1.0f};
    in.rootOwnerFacing = {0.0f, 0.0f, 1.0f, 0.0f};
    in.hasAttacker = true;
    in.attackerPosition = {3.0f, 0.0f, 0.0f, 1.0f};
    in.hasSecondDirection = true;
    in.secondDirection = {0.0f, -2.0f, 0.0f, 0.0f};
    struct Case {
        zk_int32 kind;
        Vector4 expected;
    };
    const zk_float32 c30 = std::cos(30.0f * 0.017453292f);
    // Kind 1 points to the attacker at x = 3. Kind 2 turns the root owner's facing by the row's
    // yaw and pitch, which gives (cos 30, sin 30, 0). Kind 3 is the second direction reversed,
    // from -y to +y. Kind 9 has no rule of its own and gives the facing.
    const Case cases[] = {{0, {0.0f, 0.0f, -1.0f, 0.0f}},
                          {1, {1.0f, 0.0f, 0.0f, 0.0f}},
                          {2, {c30, 0.5f, 0.0f, 0.0f}},
                          {3, {0.0f, 1.0f, 0.0f, 0.0f}},
                          {9, {0.0f, 0.0f, 1.0f, 0.0f}}};
    for (const Case& c : cases) {
        const Vector4 d = ChrDamageAmounts::GetAttackDirection(damage, c.kind, in);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5f) << c.kind;
        EXPECT_NEAR(d.y, c.expected.y, 1e-5f) << c.kind;
        EXPECT_NEAR(d.z, c.expected.z, 1e-5f) << c.kind;
    }
    // A zero second direction falls to the hit direction; without either the facing stays; a
    // missing attacker gives the facing; a zero facing stays zero.
    in.secondDirection = {};
    in.hasDirection = true;
    in.hitDirection = {0.0f, 0.0f, -3.0f, 0.0f};
    // Unlike the second direction, the hit direction is used without reversing it: -3 along z
    // stays -1.
    EXPECT_NEAR(ChrDamageAmounts::GetAttackDirection(damage, 3, in).z, -1.0f, 1e-6f);
    in.hasAttacker = false;
    EXPECT_NEAR(ChrDamageAmounts::GetAttackDirection(damage, 1, in).z, 1.0f, 1e-6f);
    in.facing = {};
    const Vector4 zero = ChrDamageAmounts::GetAttackDirection(damage, 9, in);
    // A NaN from dividing by the zero length would also fail this comparison, so it covers the
    // division as well as the value.
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

TEST(ChrDamageAmounts, EquipmentDamageSkipsABusyRecordAndConvertsBackShieldValues) {
    class Record : public ChrEquipDamageRecord {
    public:
        bool IsBusy() const override { return busy; }
        // The added 1000 marks a converted value and shows the order of the steps: 8 x 0.5 = 4
        // comes first and the conversion after it, which gives 1004.
        zk_float32 ConvertBackShield(zk_float32 value) const override { return value + 1000.0f; }
        void TakeDamage(zk_float32 value, zk_int32 guardResult) override {
            taken.emplace_back(guardResult, value);
        }
        bool busy = false;
        std::vector<std::pair<zk_int32, zk_float32>> taken;
    };
    class ShieldFactors : public ChrDamageFactors {
    public:
        zk_float32 GetBackShieldFactor() const override { return 0.5f; }
    };
    Rows rows;
    ChrDamageInputs in = rows.Inputs();
    const ShieldFactors factors;
    in.factors = &factors;
    in.guardResult = 2;
    ChrDamageValues v;
    v.equipment = 8.0f;
    Record record;
    ChrDamageApply::ApplyEquipmentDamage(&record, in, v);
    in.backShield = true;
    ChrDamageApply::ApplyEquipmentDamage(&record, in, v);
    // The busy record and the null record must both be passed over in silence, so the list below
    // still has its two entries.
    record.busy = true;
    ChrDamageApply::ApplyEquipmentDamage(&record, in, v);
    ChrDamageApply::ApplyEquipmentDamage(nullptr, in, v);
    const std::vector<std::pair<zk_int32, zk_float32>> expected = {{2, 8.0f}, {2, 1004.0f}};
    EXPECT_EQ(record.taken, expected);
}

TEST(ChrDamageAmounts, ANonFiniteOrHugeTotalSaturatesInsteadOfOverflowing) {
    Rows rows;
    ChrDamageInputs in = rows.Inputs();
    struct Case {
        zk_float32 direct;
        zk_int32 expected;
    };
    // Converting a float outside the integer range is undefined in C++, so the total has to be
    // limited before the cast. 2147483648 is one more than the largest 32-bit integer and exact as
    // a float, which makes it the tightest upper case; NaN has no nearest integer and gives 0.
    const Case cases[] = {{std::numeric_limits<zk_float32>::infinity(), std::numeric_limits<zk_int32>::max()},
                          {-3.0e38f, std::numeric_limits<zk_int32>::min()},
                          {std::numeric_limits<zk_float32>::quiet_NaN(), 0},
                          {2147483648.0f, std::numeric_limits<zk_int32>::max()}};
    for (const Case& c : cases) {
        ChrAttackPower p = Power();
        p[ChrAttackPower::kDirect] = c.direct;
        ChrDamageValues v;
        EXPECT_EQ(ChrDamageAmounts::SumDamage(v, in, p, ChrDefenceBlock{}), c.expected) << c.direct;
    }
    // A zero defence divisor makes an infinite kind value, not an undefined total.
    in.defenceDivisors[0] = 0.0f;
    ChrAttackPower p = Power();
    p[ChrAttackPower::kAttack] = 10.0f;
    ChrDamageValues v;
    EXPECT_EQ(ChrDamageAmounts::SumDamage(v, in, p, ChrDefenceBlock{}), std::numeric_limits<zk_int32>::max());
}

TEST(ChrDamageAmounts, TheDefenceBlockTakesGuardCutRatesOnlyForAGuardedHit) {
    class Calculator : public ChrGameParamCalculator {
    public:
        // The value names both the kind and the entry: 212 is kind 2, entry 12. This shows that
        // the kind was taken from the first byte of the control row.
        void GetDefenceBlock(zk_float32 (&out)[kChrDamageTypeCount], zk_int32 kind) const override {
            for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i)
                out[i] = static_cast<zk_float32>(kind * 100 + i);
        }
        void GetCutRateBlock(zk_float32 (&out)[kChrDamageTypeCount]) const override {
            for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) out[i] = 0.01f * static_cast<zk_float32>(i);
        }
    };
    Rows rows;
    rows.control.U8(0, 2);
    ChrDamageInputs in = rows.Inputs();
    const Calculator calculator;
    zk_float32 guardCuts[kChrDamageTypeCount];
    for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) guardCuts[i] = 0.5f;
    ChrDefenceBlock d;
    in.guardResult = 1;
    ChrDamageAmounts::FillDefenceBlock(d, &calculator, in, guardCuts);
    EXPECT_EQ(d[ChrDefenceBlock::kDefence + 12], 212.0f);
    EXPECT_FLOAT_EQ(d[ChrDefenceBlock::kCutRate + 3], 0.03f);
    // The guard cuts were passed in, yet an unguarded hit must leave them at 0, or a hit in the
    // open would be weakened by the guard.
    EXPECT_EQ(d[ChrDefenceBlock::kGuardCutRate], 0.0f);
    in.guardResult = 2;
    ChrDamageAmounts::FillDefenceBlock(d, &calculator, in, guardCuts);
    EXPECT_EQ(d[ChrDefenceBlock::kGuardCutRate + 12], 0.5f);
    // The block still holds 200 and 0.5 from the calls before, so the zeros show that missing
    // sources clear the entries and do not leave old values behind.
    ChrDamageAmounts::FillDefenceBlock(d, nullptr, in, nullptr);
    EXPECT_EQ(d[ChrDefenceBlock::kDefence], 0.0f);
    EXPECT_EQ(d[ChrDefenceBlock::kGuardCutRate], 0.0f);
}

TEST(ChrDamageAmounts, TheDefenderGivesItsRowsHitPointsAndStatus) {
    class Defender : public CharacterCtrl {
    public:
        Defender() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) {
            // The character is pointed at a status record that is a member of this class. The
            // destructor takes the pointer away again, because the member is gone by the time the
            // base class destructor runs.
            m_statusRecord = &status;
            GetGaugeRecord()->SetLimits(80, 100, 0, 0);
            SetParamRows(main.data.data(), common.data.data(), nullptr);
        }
        ~Defender() override { m_statusRecord = nullptr; }
        ChrStatusRecord status;
        ChrParamRow main{0, 320};
        ChrParamRow common{0, ZKTest::kChrCommonRowSize};
    };
    Defender defender;
    // The rows are written after their pointers were handed to the character, and the checks still
    // see the new values. They are read in place, so the row buffers must not move or go away
    // while the defender is in use.
    defender.common.F32(624, 0.25f);
    defender.main.F32(296, 12.0f);
    // One count in the down counter is enough to make the defender count as down.
    defender.status.requestCounters[ChrDamageAmounts::kCounterDown] = 1;
    defender.status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    defender.status.guardSide = 2;
    ChrDamageInputs in;
    ChrDamageAmounts::ReadDefender(in, &defender);
    EXPECT_EQ(in.commonRow.F32(624), 0.25f);
    EXPECT_EQ(in.characterRow.F32(296), 12.0f);
    // Compared with the controller and not with fixed numbers, so the check holds whatever limits
    // the controller applies to the gauge.
    EXPECT_EQ(in.currentHp, defender.GetHpCtrl()->GetHp());
    EXPECT_EQ(in.maxHp, defender.GetHpCtrl()->GetHpMax());
    EXPECT_TRUE(in.down);
    EXPECT_TRUE(in.onLadder);
    EXPECT_EQ(in.guardSide, 2);
}
