// The hit-point control: damage answers, death protection and the last-stand flag, healing within
// the cap and the maximum, sums with outside amounts that would wrap in 32 bits, rescaling by the
// scaling mode, the death request at zero, and the small records' initial values.
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrSmallRecords.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrHpCtrlTest {

constexpr zk_int32 kMax = std::numeric_limits<zk_int32>::max();

// An operator a test drives here or elsewhere.
class SwitchedOperator : public CharacterOperator {
public:
    using CharacterOperator::CharacterOperator;
    void SetLocallyDriven(bool locallyDriven) { SetModeFlags(locallyDriven, locallyDriven); }
};

class HpCharacter : public CharacterCtrl {
public:
    HpCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 9, 1) {
        m_statusRecord = &status;
        m_attributeRecord = &state;
        Set(100, 0, 100, 100);
    }
    ~HpCharacter() override {
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_operator = nullptr;
    }
    void Set(zk_int32 hp, zk_int32 minimum, zk_int32 cap, zk_int32 maximum) {
        GetGaugeRecord()->minHitPoints = minimum;
        GetGaugeRecord()->baseMaxHitPoints = cap;
        GetGaugeRecord()->hitPoints = hp;
        SetVitalLimit(maximum);
    }
    void UseOperator() { m_operator = &op; }
    void SetLevel(zk_uint8 level) { m_vitalsLevel = level; }
    zk_int32 Hp() { return GetGaugeRecord()->hitPoints; }
    ChrHpCtrl& Control() { return *GetHpCtrl(); }

    ChrStatusRecord status;
    ChrAttributeRecord state;
    SwitchedOperator op{this};
};

TEST(ChrHpCtrl, DamageAnswersAliveDiedAlreadyDeadAndNotAppliedForARemoteCharacter) {
    HpCharacter chr;
    ChrHpCtrl& hp = chr.Control();
    EXPECT_FALSE(ChrHpCtrl().Initialize(nullptr));
    EXPECT_EQ(hp.ApplyDamage(30), ChrHpCtrl::kDamageTaken);
    EXPECT_EQ(chr.Hp(), 70);
    chr.Set(100, 0, 100, 100);
    EXPECT_EQ(hp.ApplyDamage(200), ChrHpCtrl::kReachedZero);
    EXPECT_EQ(chr.Hp(), 0);
    EXPECT_EQ(hp.ApplyDamage(5), ChrHpCtrl::kAlreadyZero);
    EXPECT_EQ(chr.Hp(), 0);
    // A character whose operator is not driven here takes no damage of its own.
    chr.Set(100, 0, 100, 100);
    chr.UseOperator();
    chr.op.SetLocallyDriven(false);
    EXPECT_EQ(hp.ApplyDamage(30), ChrHpCtrl::kNoDamage);
    EXPECT_EQ(chr.Hp(), 100);
    chr.op.SetLocallyDriven(true);
    EXPECT_EQ(hp.ApplyDamage(30), ChrHpCtrl::kDamageTaken);
    // Kill takes what is left; a negative value counts as 0.
    hp.Kill();
    EXPECT_EQ(chr.Hp(), 0);
}

TEST(ChrHpCtrl, AProtectedCharacterStopsAtOneAndRaisesTheLastStandFlagThere) {
    HpCharacter chr;
    ChrHpCtrl& hp = chr.Control();
    chr.state.flagWord = ChrAttributeRecord::kDeathProtectedBit;
    EXPECT_EQ(hp.ApplyDamage(500), ChrHpCtrl::kDamageTaken);
    EXPECT_EQ(chr.Hp(), 1);
    hp.UpdateLastStandFlag();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::FakeDead));
    hp.SetHp(2);
    hp.UpdateLastStandFlag();
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::FakeDead));
    // The protection record's bit lifts the protection.
    chr.GetProtectionRecord()->flagWord = ChrProtectionRecord::kUnprotectedBit;
    EXPECT_EQ(hp.ApplyDamage(500), ChrHpCtrl::kReachedZero);
    EXPECT_EQ(chr.Hp(), 0);
}

TEST(ChrHpCtrl, HealingStaysWithinTheCapAndTheMaximumAndDoesNothingAtTheMaximum) {
    const struct {
        zk_int32 hp, cap, maximum, amount, after;
    } cases[] = {
        {70, 100, 100, 20, 90},   // plain
        {70, 100, 100, 50, 100},  // the cap
        {70, 120, 100, 50, 100},  // the maximum below the cap
        {100, 120, 100, 5, 100},  // at the maximum: nothing
        {110, 120, 100, 5, 110},  // above it: nothing, not even a clamp
        {70, 90, 100, 50, 90},    // the cap below the maximum
    };
    for (const auto& c : cases) {
        HpCharacter chr;
        chr.Set(c.hp, 0, c.cap, c.maximum);
        chr.Control().Heal(c.amount);
        EXPECT_EQ(chr.Hp(), c.after) << c.hp << " + " << c.amount;
    }
}

TEST(ChrHpCtrl, SumsWithLargeAmountsDoNotWrap) {
    // hpMin + amount: a huge negative damage wraps to a large positive sum in 32 bits, which would
    // drop the character to its minimum.
    HpCharacter chr;
    chr.Set(50, -99999, 100, 100);
    EXPECT_EQ(chr.Control().ApplyDamage(-kMax), ChrHpCtrl::kDamageTaken);
    EXPECT_EQ(chr.Hp(), 100);
    EXPECT_EQ(chr.Control().ApplyDamage(kMax), ChrHpCtrl::kReachedZero);
    EXPECT_EQ(chr.Hp(), -99999);
    // hpCap - amount: at the top of the range the raise stops at the cap.
    chr.Set(kMax - 10, 0, kMax, kMax);
    chr.Control().Heal(kMax);
    EXPECT_EQ(chr.Hp(), kMax);
    chr.Set(kMax - 10, 0, kMax, kMax);
    chr.Control().Heal(-kMax);  // a negative amount lowers, down to the minimum
    EXPECT_EQ(chr.Hp(), 0);
}

TEST(ChrHpCtrl, SettingRestoringAndThePercentageFollowTheClampsAndTheMaximum) {
    HpCharacter chr;
    ChrHpCtrl& hp = chr.Control();
    chr.Set(50, 10, 90, 100);
    for (const auto& [value, held] : {std::pair{5, 10}, {95, 90}, {40, 40}}) {
        hp.SetHp(value);
        EXPECT_EQ(hp.GetHp(), held) << value;
    }
    hp.RestoreHp();
    EXPECT_EQ(hp.GetHp(), 90);
    EXPECT_EQ(hp.GetHpCap(), 90);
    EXPECT_EQ(hp.GetHpMax(), 100);
    chr.Set(1, 0, 3, 3);
    EXPECT_NEAR(hp.GetHpPercent(), 33.3333f, 1e-3f);
    chr.Set(1, 0, 3, 0);
    EXPECT_EQ(hp.GetHpPercent(), 0.0f);
}

// A world whose character manager holds the scaling rows (multiplay rows) of parameter ids 9 (150
// and 200 percent) and 10 (125 and 175 percent).
class ScaleRowTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        if (HasFatalFailure()) return;
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrMultiplayParam,
                                    ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(9, 16).F32(0, 150.0f).F32(12, 200.0f),
                                                                ZKTest::ChrParamRow(10, 16).F32(0, 125.0f).F32(12, 175.0f)})));
    }
    void TearDown() override {
        tables.reset();
        HandleWorldTest::TearDown();
    }
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(ScaleRowTest, TheScalingFactorComesFromTheCharactersRowByMode) {
    const struct {
        zk_int32 paramId;
        zk_uint8 mode;
        zk_float32 factor;
        bool logged;
    } cases[] = {
        {10, 0, 1.0f, false}, {10, 1, 1.25f, false}, {10, 2, 1.75f, false}, {10, 3, 1.0f, false},
        {77, 0, 1.0f, false}, {77, 1, 1.0f, true},   {77, 2, 1.0f, true},   // no row of id 77
    };
    HpCharacter chr;
    for (const auto& c : cases) {
        chr.SetParamId(c.paramId);
        AppLog::SetEnabled(true);
        testing::internal::CaptureStdout();
        const zk_float32 factor = GetChrScaleFactor(&chr, c.mode);
        const std::string printed = testing::internal::GetCapturedStdout();
        AppLog::SetEnabled(false);
        EXPECT_FLOAT_EQ(factor, c.factor) << c.paramId << " mode " << int(c.mode);
        EXPECT_EQ(printed.find("no scaling row for parameter id 77") != std::string::npos, c.logged) << printed;
    }
    EXPECT_EQ(GetChrScaleFactor(nullptr, 1), 1.0f);
    // Rows too short for the second percentage: the table is refused, every factor 1.0.
    ASSERT_EQ(characters->GetParamTable(ChrParamSlot::ChrMultiplayParam).GetRowCount(), 2);
    tables->Install(ChrParamSlot::ChrMultiplayParam,
                    ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(10, 12).F32(0, 125.0f)}));
    chr.SetParamId(10);
    EXPECT_EQ(GetChrScaleFactor(&chr, 1), 1.0f);
}

TEST_F(ScaleRowTest, ANewScalingModeScalesTheMaximumTheCapTheHitPointsAndTheFourGauges) {
    HpCharacter chr;
    chr.SetParamId(9);
    chr.Set(50, 0, 100, 100);  // injured
    FourSlotTable* gauges = chr.GetGaugeSlots();
    for (zk_int32* slot : gauges->slots) {
        slot[0] = 3;
        slot[1] = 0;
        slot[2] = 5;
    }
    ChrHpCtrl& hp = chr.Control();
    ASSERT_TRUE(hp.Initialize(&chr));
    EXPECT_EQ(hp.GetScaleMode(), 0);
    hp.SetScaleMode(0);  // the current mode: nothing
    EXPECT_EQ(hp.GetHpMax(), 100);
    // Mode 2's factor is twice mode 0's.
    ASSERT_EQ(GetChrScaleFactor(&chr, 2), 2.0f * GetChrScaleFactor(&chr, 0));
    hp.SetScaleMode(2);
    EXPECT_EQ(hp.GetScaleMode(), 2);
    EXPECT_EQ(hp.GetHpMax(), 200);
    EXPECT_EQ(hp.GetHpCap(), 200);  // from the cap, not from the current hit points
    EXPECT_EQ(hp.GetHp(), 100);
    for (const zk_int32* slot : gauges->slots) {
        EXPECT_EQ(slot[0], 6);
        EXPECT_EQ(slot[2], 10);
    }
    hp.Heal(80);
    EXPECT_EQ(hp.GetHp(), 180);
    // Back to mode 0, truncating toward zero; the maximum stays at least 1.
    chr.Set(3, 0, 3, 1);
    hp.SetScaleMode(0);
    EXPECT_EQ(hp.GetHpMax(), 1);
    EXPECT_EQ(hp.GetHpCap(), 1);
    EXPECT_EQ(hp.GetHp(), 1);
    // The character's level is the starting mode.
    chr.SetLevel(1);
    ASSERT_TRUE(hp.Initialize(&chr));
    EXPECT_EQ(hp.GetScaleMode(), 1);
}

TEST(ChrHpCtrl, ZeroHitPointsPostTheDeathRequestOnceUnlessDyingOrHeld) {
    const struct {
        zk_int32 hp;
        bool dying;
        zk_uint8 pending;
        zk_uint32 flagWord;
        bool posted;
    } cases[] = {
        {0, false, 0, 0, true},
        {-3, false, 0, 0, true},
        {1, false, 0, 0, false},
        {0, true, 0, 0, false},
        {0, false, 1, 0, false},
        {0, false, 0, ChrAttributeRecord::kDeathRequestHeldBit, false},
    };
    for (const auto& c : cases) {
        HpCharacter chr;
        chr.Set(c.hp, -99999, 100, 100);
        chr.status.SetStatusFlag(ChrStatusFlag::Dying, c.dying);
        chr.status.deathRequestPending = c.pending;
        chr.state.flagWord = c.flagWord;
        chr.status.deathRequest.motion = -1;
        chr.Control().CheckDeath();
        EXPECT_EQ(chr.status.deathRequest.motion, c.posted ? 10 : -1) << c.hp;
        if (c.posted) EXPECT_TRUE(chr.status.deathRequest.killer.IsEmpty());
    }
}

TEST(ChrHpCtrl, ClampedIntsAndTheSmallRecordsStartAsSpecified) {
    for (const auto& [to, held] : {std::pair{-5, 0}, {5, 5}, {15, 10}}) {
        ClampedInt value{2, 0, 10};
        value.Set(to);
        EXPECT_EQ(value.value, held) << to;
    }
    const ChrProtectionRecord protection;
    EXPECT_EQ(protection.flagWord, 0u);
    EXPECT_TRUE(protection.entity.IsEmpty());
    EXPECT_EQ(protection.values[2], -1);
    const ChrFloatRecord floats;
    EXPECT_EQ(floats.bytes[18], 0);
    EXPECT_EQ(floats.value, 1.0f);
    EXPECT_EQ(floats.id, -1);
    const ChrPairRecord pair;
    EXPECT_EQ(pair.words[1], 0u);
    EXPECT_EQ(pair.value, 1.0f);
    const ChrEventScriptRecord script;
    EXPECT_TRUE(script.entity.IsEmpty());
    EXPECT_EQ(script.values[0], -1);
}

}  // namespace ChrHpCtrlTest
