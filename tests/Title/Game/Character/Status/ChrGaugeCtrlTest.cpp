// Poise and the break gauge on a character with its rows, status record and calculator: the
// ceiling follows the maximum, regeneration, freezes, the alternate words and their refills, the
// broken flag's refill with its overflow, and immunity.
#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"

namespace ChrGaugeCtrlTest {

class EquipmentCalculator : public ChrGameParamCalculator {
public:
    // Replaces the calculator's own result with a plain field. Both gauges add it to their base,
    // and a change shows up at the next Update.
    zk_float32 GetEquipmentPoise() const override { return equipmentPoise; }
    zk_float32 equipmentPoise = 0.0f;
};

// Base poise 30 regenerating 10 per second (20 on the alternate word); base break gauge 40
// regenerating nothing (alternate base 60).
class GaugeCharacter : public ChrInputTestSupport::InputCharacter {
public:
    GaugeCharacter() {
        main.F32(ChrParamRow::kBasePoise.offset, 30.0f)
            .F32(ChrParamRow::kPoiseRegenRate.offset, 10.0f)
            .F32(ChrParamRow::kPoiseRegenRateAlt.offset, 20.0f)
            .F32(ChrParamRow::kBaseBreakGauge.offset, 40.0f)
            .F32(ChrParamRow::kBaseBreakGaugeAlt.offset, 60.0f);
        // The row is used through a pointer into main, so tests can change a rate or the immunity
        // byte after construction.
        SetParamRows(main.data.data(), nullptr, nullptr);
        m_gameParamCalculator = &calculator;
        // Poise starts with a ceiling of 0, so a test sees the real one only after Update. The
        // break gauge starts at 100 with a floor of -50, which lets damage push it below zero and
        // keep the overflow.
        GetGaugeRecord()->poise = {0.0f, 0.0f, 0.0f};
        GetGaugeRecord()->breakGauge = {100.0f, -50.0f, 100.0f};
    }
    // calculator is destroyed before the base class, so the base must not be left holding its
    // address.
    ~GaugeCharacter() override { m_gameParamCalculator = nullptr; }
    ChrGaugeMeter& Poise() { return GetGaugeRecord()->poise; }
    ChrGaugeMeter& Break() { return GetGaugeRecord()->breakGauge; }

    ZKTest::ChrParamRow main{0, 356};
    EquipmentCalculator calculator;
};

TEST(ChrPoiseCtrl, BindNeedsACharacter) {
    ChrPoiseCtrl poise;
    EXPECT_FALSE(poise.Bind(nullptr));
    // An update on an unbound control must return without touching a gauge, and the queries answer
    // false.
    poise.Update(1.0f);
    EXPECT_FALSE(poise.HasPoise());
    ChrBreakGaugeCtrl gauge;
    EXPECT_FALSE(gauge.Bind(nullptr));
    EXPECT_FALSE(gauge.IsBroken());
}

TEST(ChrPoiseCtrl, DamageStopsAtTheFloorAndRegenerationAtTheCeiling) {
    GaugeCharacter c;
    ChrPoiseCtrl poise;
    ASSERT_TRUE(poise.Bind(&c));
    c.Poise().value = 25.0f;
    // A step of 0 seconds sets the ceiling without regenerating, so the 25 written above stays as
    // it is.
    poise.Update(0.0f);
    EXPECT_EQ(c.Poise().maximum, 30.0f) << "the first update sets the ceiling";
    EXPECT_EQ(c.Poise().value, 25.0f);
    poise.ApplyDamage(100.0f);
    EXPECT_EQ(c.Poise().value, 0.0f) << "a hit larger than the poise stops at the floor";
    EXPECT_FALSE(poise.HasPoise());
    poise.Update(0.5f);
    EXPECT_EQ(c.Poise().value, 5.0f);
    EXPECT_TRUE(poise.HasPoise());
    // 5 + 10 * 10 = 105 is held at the ceiling of 30.
    poise.Update(10.0f);
    EXPECT_EQ(c.Poise().value, 30.0f);
    poise.ApplyDamage(12.0f);
    poise.ResetToMax();
    EXPECT_EQ(c.Poise().value, 30.0f);
}

TEST(ChrPoiseCtrl, ANewMaximumClampsTheValueButNeverRaisesIt) {
    GaugeCharacter c;
    ChrPoiseCtrl poise;
    ASSERT_TRUE(poise.Bind(&c));
    // With no regeneration, a change in the value can come only from the new maximum.
    c.main.F32(ChrParamRow::kPoiseRegenRate.offset, 0.0f);
    c.Poise().value = 30.0f;
    poise.Update(0.1f);
    c.calculator.equipmentPoise = 7.5f;
    c.status.poiseBonus = 2;
    // 30 base + 7.5 equipment + 2 bonus = 39.5. The value stays at 30 because a higher ceiling
    // gives room but no points.
    poise.Update(0.1f);
    EXPECT_EQ(c.Poise().maximum, 39.5f);
    EXPECT_EQ(c.Poise().value, 30.0f);
    c.calculator.equipmentPoise = 0.0f;
    c.status.poiseBonus = -10;
    // 30 + 0 - 10 = 20, and the value of 30 is cut down to it.
    poise.Update(0.1f);
    EXPECT_EQ(c.Poise().maximum, 20.0f) << "a negative bonus lowers the maximum";
    EXPECT_EQ(c.Poise().value, 20.0f);
}

TEST(ChrPoiseCtrl, AFreezeHoldsThePoiseAndItsEndRefillsOnlyAnEmptyOne) {
    struct Case {
        const char* name;
        zk_float32 before;
        zk_float32 after;
    };
    const Case cases[] = {{"empty: refilled", 0.0f, 30.0f}, {"positive: resumes", 4.0f, 5.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GaugeCharacter c;
        ChrPoiseCtrl poise;
        ASSERT_TRUE(poise.Bind(&c));
        // Sets the ceiling to 30 before the freeze, so the refill at its end has a maximum to go
        // to.
        poise.Update(0.0f);
        c.Poise().value = k.before;
        c.status.poiseFreeze = 1;
        poise.Update(1.0f);
        poise.Update(1.0f);
        EXPECT_EQ(c.Poise().value, k.before) << "no regeneration while frozen";
        c.status.poiseFreeze = 0;
        // The end of the freeze is noticed in this update, after earlier ones saw the word set. An
        // empty poise jumps to 30, while 4 simply regenerates: 4 + 10 * 0.1 = 5.
        poise.Update(0.1f);
        EXPECT_EQ(c.Poise().value, k.after);
    }
}

TEST(ChrPoiseCtrl, TogglingTheAlternateWordRefillsEitherWayAndSelectsTheRate) {
    GaugeCharacter c;
    ChrPoiseCtrl poise;
    ASSERT_TRUE(poise.Bind(&c));
    poise.Update(0.0f);
    c.status.poiseAlternateWord = 3;
    // No time passes, so reaching 30 is the refill and not regeneration. The word is 3 here, which
    // counts as on just as 1 does for the break gauge.
    poise.Update(0.0f);
    EXPECT_EQ(c.Poise().value, 30.0f) << "switched on";
    poise.ApplyDamage(30.0f);
    // 20 * 0.5 = 10, where the normal rate would give 5.
    poise.Update(0.5f);
    EXPECT_EQ(c.Poise().value, 10.0f) << "the alternate rate";
    c.status.poiseAlternateWord = 0;
    poise.Update(0.0f);
    EXPECT_EQ(c.Poise().value, 30.0f) << "switched off";
}

TEST(ChrBreakGaugeCtrl, BindTakesTheBaseAsItsCeiling) {
    GaugeCharacter c;
    ChrBreakGaugeCtrl gauge;
    // Bind itself brings both maximum and value down from the fixture's 100 to the base of 40,
    // before any Update.
    ASSERT_TRUE(gauge.Bind(&c));
    EXPECT_EQ(c.Break().maximum, 40.0f);
    EXPECT_EQ(c.Break().value, 40.0f);
    EXPECT_EQ(gauge.GetLastMaximum(), 40.0f);
}

TEST(ChrBreakGaugeCtrl, TheUpdateAfterABreakRefillsCarryingTheOverflow) {
    struct Case {
        zk_float32 driven;
        zk_float32 refilled;
    };
    for (const Case& k : {Case{-12.0f, 28.0f}, Case{0.0f, 40.0f}}) {
        SCOPED_TRACE(k.driven);
        GaugeCharacter c;
        ChrBreakGaugeCtrl gauge;
        ASSERT_TRUE(gauge.Bind(&c));
        // 40 - k.driven is the hit that lands exactly on the wanted value: 40 - (-12) = 52 leaves
        // -12, and 40 leaves 0. Both count as broken, so zero is included.
        gauge.ApplyDamage(40.0f - k.driven);
        EXPECT_EQ(c.Break().value, k.driven);
        EXPECT_TRUE(gauge.IsBroken());
        gauge.Update(0.1f);
        EXPECT_EQ(c.Break().value, k.driven) << "not marked broken: no refill";
        // The refill needs this mark; a gauge at or below zero is not enough. The next Update adds
        // the maximum to what is left, -12 + 40 = 28, and clears the mark, so one break refills
        // once.
        gauge.SetBroken();
        gauge.Update(0.1f);
        EXPECT_EQ(c.Break().value, k.refilled);
        EXPECT_FALSE(gauge.IsMarkedBroken());
        EXPECT_FALSE(gauge.IsBroken());
    }
}

TEST(ChrBreakGaugeCtrl, AnImmuneCharacterNeverReportsBroken) {
    GaugeCharacter c;
    c.main.U8(ChrParamRow::kBreakGaugeImmune.offset, 1);
    ChrBreakGaugeCtrl gauge;
    ASSERT_TRUE(gauge.Bind(&c));
    // 40 - 500 = -460 stops at the floor of -50. Immunity does not keep damage off the gauge; it
    // changes the answer of IsBroken.
    gauge.ApplyDamage(500.0f);
    EXPECT_EQ(c.Break().value, -50.0f);
    EXPECT_FALSE(gauge.IsBroken());
}

TEST(ChrBreakGaugeCtrl, TheAlternateWordChoosesTheBaseAndItsTogglesRefill) {
    GaugeCharacter c;
    c.calculator.equipmentPoise = 5.0f;
    c.main.F32(ChrParamRow::kBreakGaugeRegenRateAlt.offset, 4.0f);
    ChrBreakGaugeCtrl gauge;
    ASSERT_TRUE(gauge.Bind(&c));
    gauge.Update(0.0f);
    EXPECT_EQ(c.Break().maximum, 45.0f) << "the base plus the equipment's poise";
    gauge.ApplyDamage(30.0f);
    c.status.breakGaugeAlternateWord = 1;
    // The base switches to 60, so the maximum is 60 + 5 = 65, and the change of the word fills the
    // gauge in the same zero-length update.
    gauge.Update(0.0f);
    EXPECT_EQ(c.Break().maximum, 65.0f);
    EXPECT_EQ(c.Break().value, 65.0f) << "switched on";
    gauge.ApplyDamage(65.0f);
    // The gauge is at 0 but was not marked broken, so it regenerates 4 * 1 = 4 instead of
    // refilling.
    gauge.Update(1.0f);
    EXPECT_EQ(c.Break().value, 4.0f) << "the alternate rate";
    c.status.breakGaugeAlternateWord = 0;
    // The maximum returns to 40 + 5 = 45. Clamping alone would leave the value at 4, so 45 shows
    // that switching off refills too.
    gauge.Update(0.0f);
    EXPECT_EQ(c.Break().value, 45.0f) << "switched off: the ceiling falls and the gauge refills";
}

}  // namespace ChrGaugeCtrlTest
