// Status build-up on a character with its common row, status record and special-effect control:
// gauges fill below 100 and fire at 100, immunity, the delay before draining, decay times by
// resistance, what blocks a build-up and what a fired kind adds.
#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace ChrBuildUpCtrlTest {

// Every decay pair (10, 10) unless a test sets its own; every resistance 1.
class BuildUpCharacter : public ChrInputTestSupport::InputCharacter {
public:
    // The decay pairs and resistances are written for kinds 0 up to kKindCount - 1, so a test
    // changes just the kind it is about. A pair of (10, 10) with resistance 1 drains 100 points in
    // 10 seconds, whatever the gauge holds.
    explicit BuildUpCharacter(zk_int8 type = 0) : InputCharacter(type) {
        for (zk_int32 kind = 0; kind < ChrBuildUpCtrl::kKindCount; ++kind) {
            SetDecay(kind, 10.0f, 10.0f);
            status.buildUpResistances[kind] = 1.0f;
        }
        // The character reads the row through a pointer into common, so a SetDecay made after
        // construction still reaches the control. The decay-time table relies on that.
        SetParamRows(nullptr, common.data.data(), nullptr);
        m_spEffectCtrl = &effects;
        GetGaugeRecord()->SetLimits(50, 0, 0, 0);
    }
    // Members of this class are destroyed before the base destructor runs, so the pointer to
    // effects is cleared first and the base never sees a dead object.
    ~BuildUpCharacter() override { m_spEffectCtrl = nullptr; }
    void SetDecay(zk_int32 kind, zk_float32 low, zk_float32 high) {
        const ChrBuildUpCtrl::KindInfo& info = ChrBuildUpCtrl::GetKindInfo(kind);
        common.F32(info.decayLow, low).F32(info.decayHigh, high);
    }
    // Reads the stored gauge rather than asking the control. Tests also write this record directly
    // when they need a value without the delay that Accumulate starts.
    zk_float32 Value(zk_int32 kind) { return GetGaugeRecord()->buildUps[kind].value; }
    ChrBuildUpCtrl& BuildUp() { return *GetBuildUpCtrl(); }

    ZKTest::ChrParamRow common{0, ZKTest::kChrCommonRowSize};
    ChrSpEffectCtrlFake effects;
};

TEST(ChrBuildUpCtrl, AGaugeFillsBelowOneHundredAndFiresAtIt) {
    BuildUpCharacter c;
    ChrBuildUpCtrl& b = c.BuildUp();
    b.Accumulate(1, 40.0f);
    b.Accumulate(1, 40.0f);
    EXPECT_EQ(c.Value(1), 80.0f);
    EXPECT_TRUE(c.effects.addedRequests.empty());
    // 80 + 40 = 120 is not below 100, so the kind fires. 80 - 100 = -20 is held at 0, and the
    // excess 20 is not carried into the next build-up.
    b.Accumulate(1, 40.0f);
    EXPECT_EQ(c.Value(1), 0.0f) << "100 is taken from 80; the third amount is not added";
    ASSERT_EQ(c.effects.addedRequests.size(), 1u);
    const SpEffectRequest& r = c.effects.addedRequests[0];
    EXPECT_EQ(r.effectId, 900200);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.key, -1.0f);
    EXPECT_EQ(r.stateTypeIndex, SpEffect::GetStateTypeIndex(0));
    EXPECT_EQ(r.overlapMode, 4);
    EXPECT_EQ(r.carriedByte, 0);

    // Exactly 100 - value fires at once: the test is for a sum below 100.
    b.Accumulate(0, 30.0f);
    b.Accumulate(0, 70.0f);
    EXPECT_EQ(c.Value(0), 0.0f);
    // The fake keeps requests from the whole test, so kind 0's request lands at index 1, behind
    // kind 1's.
    ASSERT_EQ(c.effects.addedRequests.size(), 2u);
    EXPECT_EQ(c.effects.addedRequests[1].effectId, 900100);
    EXPECT_EQ(c.effects.addedRequests[1].stateTypeIndex, SpEffect::GetStateTypeIndex(18));
    // Nothing for amounts of 0 or less, or for a kind outside 0..6.
    b.Accumulate(0, 0.0f);
    b.Accumulate(0, -5.0f);
    // 7 and -1 are the nearest kinds outside the range. 500 is far past the firing point, so an
    // accepted call could not go unnoticed in the request count.
    b.Accumulate(7, 500.0f);
    b.Accumulate(-1, 500.0f);
    EXPECT_EQ(c.Value(0), 0.0f);
    EXPECT_EQ(c.effects.addedRequests.size(), 2u);
}

TEST(ChrBuildUpCtrl, KindTwoFiresItsSecondEffectWhereTypeColumnThreeIsZero) {
    struct Case {
        zk_int8 type;
        zk_int32 effect;
    };
    for (const Case& k : {Case{0, 900301}, Case{1, 900300}}) {
        SCOPED_TRACE(k.type);
        // A new character for each type starts with an empty gauge and no requests, so index 0
        // below belongs to this case.
        BuildUpCharacter c(k.type);
        c.BuildUp().Accumulate(2, 100.0f);
        ASSERT_EQ(c.effects.addedRequests.size(), 1u);
        EXPECT_EQ(c.effects.addedRequests[0].effectId, k.effect);
    }
}

TEST(ChrBuildUpCtrl, ResistanceOfSeventyIsImmuneAndBlocksStopQuietly) {
    BuildUpCharacter c;
    ChrBuildUpCtrl& b = c.BuildUp();
    c.status.buildUpResistances[3] = 70.0f;
    c.status.buildUpResistances[4] = 69.9f;
    // Both kinds get the same 50 points, which leaves resistance as the difference: 70 is refused
    // and 69.9 is accepted, so the limit itself counts as immune.
    b.Accumulate(3, 50.0f);
    b.Accumulate(4, 50.0f);
    EXPECT_EQ(c.Value(3), 0.0f);
    EXPECT_EQ(c.Value(4), 50.0f);
    EXPECT_EQ(b.GetDelay(3), 0.0f) << "a refused build-up starts no delay";

    c.status.buildUpBlockWord = 1;
    // 50 + 60 = 110 would fire, so an unchanged 50 shows that the call neither added points nor
    // took 100 away.
    b.Accumulate(4, 60.0f);
    EXPECT_EQ(c.Value(4), 50.0f) << "the block word";
    // The block word has to be off again here, or it would hide whether the coating blocks by
    // itself.
    c.status.buildUpBlockWord = 0;
    c.effects.ApplyCoating(static_cast<zk_int8>(ChrBuildUpCtrl::GetProtectionCategory(4)), 5, 1.0f);
    ASSERT_TRUE(c.effects.HasCoating(ChrBuildUpCtrl::GetProtectionCategory(4)));
    c.effects.addedRequests.clear();
    b.Accumulate(4, 60.0f);
    EXPECT_EQ(c.Value(4), 50.0f) << "the kind's protective coating";
    EXPECT_TRUE(c.effects.addedRequests.empty());
}

TEST(ChrBuildUpCtrl, AGaugeWaitsHalfASecondAfterAHitThenDrains) {
    BuildUpCharacter c;
    ChrBuildUpCtrl& b = c.BuildUp();
    b.Accumulate(1, 50.0f);
    // Five steps of 0.1 use up the half second. The step that ends the delay does not drain yet;
    // the sixth does, taking 100 / 10 * 0.1 = 1 point.
    for (int i = 0; i < 5; ++i) b.Update(0.1f);
    EXPECT_EQ(c.Value(1), 50.0f) << "no drain during the delay";
    b.Update(0.1f);
    EXPECT_FLOAT_EQ(c.Value(1), 49.0f) << "the delay has run out: 10 points a second";
    // An immune kind drains without delay.
    c.GetGaugeRecord()->buildUps[2].value = 50.0f;
    // 80 is over the immunity limit of 70, so Accumulate would refuse this kind. That is why its
    // gauge is filled through the record.
    c.status.buildUpResistances[2] = 80.0f;
    b.Update(1.0f);
    EXPECT_LT(c.Value(2), 50.0f);
}

TEST(ChrBuildUpCtrl, DecayTimesFollowTheResistanceAndTheKindsPair) {
    struct Case {
        const char* name;
        zk_int32 kind;
        zk_float32 resistance;
        zk_float32 low, high;
        zk_float32 seconds;  // to drain from 100 (0: in one update)
        zk_float32 left;     // after those seconds
    };
    // The drain time is blended by value / 100 between low and high, then divided by resistance:
    // 10 / 2 = 5 seconds for resistance 2. With the pair (0, 20) the time at value v is 20 * v /
    // 100, so the rate is 100 / time = 500 / v points a second. After 1 second v * v = 9000, which
    // gives 94.87.
    const Case cases[] = {
        {"resistance 1", 1, 1.0f, 10.0f, 10.0f, 10.0f, 0.0f},
        {"resistance 2", 1, 2.0f, 10.0f, 10.0f, 5.0f, 0.0f},
        // Time 20 at a full gauge, shorter as it empties: v * v = 10000 - 1000 t.
        {"the pair blends by the value", 1, 1.0f, 0.0f, 20.0f, 1.0f, 94.87f},
        {"kind 5 drains with kind 0's pair", 5, 1.0f, 10.0f, 10.0f, 10.0f, 0.0f},
        {"decay -1 freezes", 1, 1.0f, -1.0f, -1.0f, 10.0f, 100.0f},
        {"decay 0 empties in one update", 1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BuildUpCharacter c;
        // 99 seconds everywhere else makes a wrongly chosen pair visible: it would leave about 90
        // points after 10 seconds instead of 0.
        for (zk_int32 kind = 0; kind < ChrBuildUpCtrl::kKindCount; ++kind) c.SetDecay(kind, 99.0f, 99.0f);
        c.SetDecay(k.kind == 5 ? 0 : k.kind, k.low, k.high);
        c.status.buildUpResistances[k.kind] = k.resistance;
        // Set directly because Accumulate with 100 would fire and empty the gauge, and a smaller
        // amount would start the delay and shift the timing.
        c.GetGaugeRecord()->buildUps[k.kind].value = 100.0f;
        if (k.seconds == 0.0f) {
            c.BuildUp().Update(1.0f / 60.0f);
        } else {
            const zk_float32 step = 0.01f;
            // The limit sits half a step early so that rounding in the summed t does not add or
            // drop an update: 1 second gives 100 steps.
            for (zk_float32 t = 0.0f; t < k.seconds - step / 2; t += step) c.BuildUp().Update(step);
        }
        EXPECT_NEAR(c.Value(k.kind), k.left, 1.0f);
    }
    BuildUpCharacter c;
    c.GetGaugeRecord()->buildUps[1].value = 100.0f;
    // The resistance is passed in here instead of being read from the status record. At 0 the time
    // becomes 99990 seconds, while a negative resistance gives 0.
    EXPECT_EQ(c.BuildUp().GetDecayTime(1, 0.0f), 10.0f * 9999.0f) << "1 / 0 clamps to 9999";
    EXPECT_EQ(c.BuildUp().GetDecayTime(1, -1.0f), 0.0f);
    EXPECT_EQ(c.BuildUp().GetResistance(9), 0.0f);
}

TEST(ChrBuildUpCtrl, AFullFatalGaugeTakesAllHealthUnlessTheControlFlagTurnsItIntoAFlag) {
    BuildUpCharacter c;
    // Kind 6 does more than add its effect: the 50 hit points set by the fixture drop to 0 and the
    // damage info is filled in.
    c.BuildUp().Accumulate(6, 100.0f);
    ASSERT_EQ(c.effects.addedRequests.size(), 1u);
    EXPECT_EQ(c.effects.addedRequests[0].effectId, 901100);
    EXPECT_EQ(c.GetGaugeRecord()->hitPoints, 0);
    EXPECT_EQ(c.status.damageInfoKind, 3);
    EXPECT_EQ(c.status.damageInfoValue, 110);

    BuildUpCharacter flagged;
    flagged.status.controlFlags = 8;
    flagged.BuildUp().Accumulate(6, 100.0f);
    EXPECT_TRUE(flagged.effects.addedRequests.empty());
    EXPECT_TRUE(flagged.status.GetStatusFlag(ChrStatusFlag::BuildUpBlocked));
    EXPECT_EQ(flagged.GetGaugeRecord()->hitPoints, 50);
    // The gauge is emptied although no effect was added and no health was lost, so the flagged
    // path still uses up the full gauge.
    EXPECT_EQ(flagged.Value(6), 0.0f);
}

TEST(ChrBuildUpCtrl, TheCharacterBindsItAndItsEffectsStepDrainsIt) {
    BuildUpCharacter c;
    EXPECT_EQ(c.BuildUp().GetCharacter(), &c);
    c.GetGaugeRecord()->buildUps[4].value = 50.0f;
    GameFrameRecord frame;
    frame.frameTime = 1.0f;
    // The step length comes from the frame record. No delay is running because the gauge was
    // filled directly, so the whole second drains: 50 - 10 * 1 = 40.
    c.UpdateEffects(frame);
    EXPECT_FLOAT_EQ(c.Value(4), 40.0f);
}

}  // namespace ChrBuildUpCtrlTest
