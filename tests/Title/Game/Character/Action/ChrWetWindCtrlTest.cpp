// The wetness control (depth ratio, strongest candidate, fades, coatings, what it pushes, the
// torch a wet request puts out) and the wind control (its node, the levels and their rows, the
// node's place ahead of the character).
#include "Title/Source/Game/Character/Action/ChrWetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrWindCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrLookTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

namespace ChrWetWindCtrlTest {

using ChrLookTestSupport::LookCharacter;
using ChrLookTestSupport::ScriptWindLevel;
using ZKTest::ChrWetRow;

// Liquids 3, 5 and 8 for rows 0, 1 and 2: row 1 squares (curve 1), row 2 inverts the square.
class WetTest : public ChrLookTestSupport::LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        Install(ChrParamSlot::ChrWetParam, {ChrWetRow(0, 3, 0), ChrWetRow(1, 5, 1), ChrWetRow(2, 8, 2)});
        ASSERT_TRUE(wet.Bind(&chr));
        chr.SetPosition({0.0f, 10.0f, 0.0f, 1.0f});
    }
    // Stands the character in water that deep.
    void StandIn(zk_float32 depth) {
        chr.status.waterByte = 1;
        chr.status.waterSurfacePoint = {0.0f, 10.0f + depth, 0.0f, 1.0f};
    }
    void Step(zk_int32 updates = 1) {
        for (zk_int32 i = 0; i < updates; ++i) wet.Update(0.15f);
    }
    // What the model was handed, as four bytes.
    std::vector<zk_int32> ModelBytes() const {
        return {chr.model.wetness[0], chr.model.wetness[1], chr.model.wetness[2], chr.model.wetness[3]};
    }

    LookCharacter chr;
    ChrWetCtrl wet;
};

TEST_F(WetTest, DepthRatioIsDepthOverHeightAndFullFromTheThresholdsWithTheDipOrWetFlag) {
    struct Case {
        zk_uint8 inWater;
        zk_float32 depth;
        bool dip;
        bool wetFlag;
        zk_float32 expected;
    };
    const Case cases[] = {
        {1, 0.25f, true, false, 1.0f},     // dipped past the 0.2 threshold
        {1, 0.15f, true, false, 0.075f},   // dipped, short of it: depth / height 2
        {1, 0.25f, false, true, 1.0f},     // wet flag past its threshold
        {1, 0.25f, false, false, 0.125f},  // neither flag
        {0, 0.25f, true, true, 0.0f},      // out of water
    };
    for (const Case& c : cases) {
        StandIn(c.depth);
        chr.status.waterByte = c.inWater;
        chr.motion.nodeStates[ChrWetCtrl::kDipSlot] = c.dip ? kNodeStateResolved | kNodeStateActive : 0;
        chr.status.wetFlag = c.wetFlag ? 1 : 0;
        EXPECT_NEAR(wet.GetDepthRatio(), c.expected, 1e-5f) << c.depth << " " << c.dip << " " << c.wetFlag;
    }
    chr.attributes.heightReference = 0.0f;
    chr.motion.nodeStates[ChrWetCtrl::kDipSlot] = 0;
    chr.status.wetFlag = 0;
    chr.status.waterByte = 1;
    EXPECT_FLOAT_EQ(wet.GetDepthRatio(), 0.0f);
}

TEST_F(WetTest, CurvesAndTheirInversesStayWithinZeroAndOne) {
    EXPECT_FLOAT_EQ(ChrWetCtrl::ApplyCurve(0, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ChrWetCtrl::ApplyCurve(1, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(ChrWetCtrl::ApplyCurve(2, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ChrWetCtrl::ApplyCurve(1, 1.5f), 1.0f);
    for (zk_uint8 type = 0; type < 3; ++type)
        EXPECT_NEAR(ChrWetCtrl::ApplyInverseCurve(type, ChrWetCtrl::ApplyCurve(type, 0.3f)), 0.3f, 1e-6f) << int(type);
    EXPECT_FLOAT_EQ(ChrWetCtrl::ApplyInverseCurve(2, -1.0f), 0.0f);
}

// From dry with a new liquid: 0.3 s of fading the old values out, then 0.3 s of fading in with
// factor t. A forced liquid of another row fades the old one out ((1 - t) amount, (1 - t) squared
// factor) before fading in.
TEST_F(WetTest, ANewLiquidFadesOutThenInOverPointThreeSecondsEach) {
    chr.attributes.appearanceBlend = 1.0f;
    wet.SetSourceMode(2);  // fully wet with row 0
    Step();
    EXPECT_EQ(wet.GetPhase(), ChrWetCtrl::kFadeOut);
    EXPECT_EQ(ModelBytes(), (std::vector<zk_int32>{0, 0, 255, 0}));  // nothing to fade out yet
    Step();
    EXPECT_EQ(wet.GetPhase(), ChrWetCtrl::kFadeIn);
    Step();
    EXPECT_EQ(ModelBytes(), (std::vector<zk_int32>{255, 255, 128, 3}));  // factor 0.5
    Step();
    EXPECT_EQ(wet.GetPhase(), ChrWetCtrl::kIdle);
    EXPECT_EQ(ModelBytes(), (std::vector<zk_int32>{255, 255, 255, 3}));
    Step();
    EXPECT_EQ(wet.GetPhase(), ChrWetCtrl::kIdle);  // wet already: the candidate applies directly
    EXPECT_EQ(wet.GetLastState(), 0);

    chr.status.forcedLiquidId = 5;
    Step();
    EXPECT_EQ(wet.GetPhase(), ChrWetCtrl::kFadeOut);
    EXPECT_EQ(ModelBytes(), (std::vector<zk_int32>{128, 128, 64, 3}));  // 1 x 0.5, factor 0.25
    Step();
    Step();
    EXPECT_EQ(ModelBytes(), (std::vector<zk_int32>{255, 255, 128, 5}));
    EXPECT_EQ(wet.GetLastState(), 1);
}

// Wet again with the liquid last shown: a linear cross-fade of the amount, factor 1.
TEST_F(WetTest, TheSameLiquidAgainCrossFadesLinearly) {
    wet.SetSourceMode(1);
    StandIn(0.8f);  // ratio 0.4
    Step(4);
    ASSERT_EQ(wet.GetPhase(), ChrWetCtrl::kIdle);
    ASSERT_FLOAT_EQ(wet.GetLastAmount(), 0.4f);
    wet.SetSourceMode(4);  // forced full wetness with row 0's liquid
    Step();
    EXPECT_EQ(wet.GetPhase(), ChrWetCtrl::kCrossFade);
    EXPECT_FLOAT_EQ(chr.attributes.wetnessValues[0], 0.7f);
    EXPECT_FLOAT_EQ(chr.attributes.wetnessBase, 1.0f);
    Step();
    EXPECT_EQ(wet.GetPhase(), ChrWetCtrl::kIdle);
    EXPECT_FLOAT_EQ(chr.attributes.wetnessValues[1], 1.0f);
}

TEST_F(WetTest, AWetRequestAboveHalfPutsTheTorchOutAndIsTaken) {
    const struct {
        zk_float32 amount;
        zk_uint8 torchOff;
    } cases[] = {{0.6f, 1}, {0.5f, 0}};
    for (const auto& c : cases) {
        LookCharacter character;
        ChrWetCtrl control;
        control.Bind(&character);
        character.status.SetStatusFlag(ChrStatusFlag::TorchLit, true);
        character.status.pendingTorchOffReason = 9;
        character.status.wetRequestPending = 1;
        character.status.wetRequestRow = 0;
        character.status.wetRequestAmount = c.amount;
        control.Update(0.1f);
        // A request applies at once, without a fade.
        EXPECT_EQ(control.GetPhase(), ChrWetCtrl::kIdle);
        EXPECT_FLOAT_EQ(character.attributes.wetnessValues[0], c.amount);
        EXPECT_EQ(character.model.wetness[3], 3);
        EXPECT_EQ(character.status.pendingTorchOff, c.torchOff) << c.amount;
        EXPECT_EQ(character.status.pendingTorchOffReason, c.torchOff ? 0 : 9);
        EXPECT_EQ(character.status.wetRequestPending, 0);
    }
}

// A request of row 1 (curve 1) applies the poison coating (kind 2, effect 900900) at the inverse
// of its curve; the coating then keeps the character wet through the curve.
TEST_F(WetTest, CoatingsAreAppliedByKindAndTakenAsCandidates) {
    EXPECT_EQ(ChrWetCtrl::GetCoatingCategory(0), 7);
    EXPECT_EQ(ChrWetCtrl::GetCoatingCategory(1), 10);
    EXPECT_EQ(ChrWetCtrl::GetCoatingCategory(2), 12);
    chr.status.wetRequestPending = 1;
    chr.status.wetRequestRow = 1;
    chr.status.wetRequestAmount = 0.64f;
    Step();
    ASSERT_EQ(chr.effects.addedRequests.size(), 1u);
    EXPECT_EQ(chr.effects.addedRequests[0].effectId, 900900);
    EXPECT_EQ(chr.effects.GetCoatingStateType(), 12);
    EXPECT_FLOAT_EQ(chr.effects.GetCoatingAmount(), 0.8f);
    Step();
    EXPECT_EQ(wet.GetLastState(), 1);
    EXPECT_FLOAT_EQ(wet.GetLastAmount(), 0.64f);
    EXPECT_EQ(chr.effects.addedRequests.size(), 1u);  // the amount is no higher: nothing new
    // The assembly's model and the state record take what the model does, as floats.
    EXPECT_FLOAT_EQ(chr.assembly.GetModel()->wetness[0], 0.64f);
    EXPECT_EQ(chr.assembly.GetModel()->wetnessLiquid, 5);
    EXPECT_EQ(chr.attributes.wetnessLiquid, 5);
    // Kind 3 names no coating.
    wet.ApplyCoatingByKind(3, 1.0f);
    EXPECT_EQ(chr.effects.GetCoatingStateType(), 12);
}

TEST_F(WetTest, TheBaseFollowsTheAppearanceBlendAndNothingHappensWithoutEffects) {
    chr.attributes.appearanceBlend = 0.5f;
    Step();
    EXPECT_EQ(ModelBytes(), (std::vector<zk_int32>{0, 0, 128, 0}));
    EXPECT_FLOAT_EQ(chr.assembly.GetModel()->wetness[2], 0.5f);
    chr.DropSpEffectCtrl();
    chr.status.wetRequestPending = 1;
    chr.status.wetRequestAmount = 1.0f;
    Step();
    EXPECT_EQ(chr.status.wetRequestPending, 1);
}

// ---- Wind

using ZKTest::ChrPointWindRow;
using ZKTest::ChrPointWindValues;

class WindTest : public ChrLookTestSupport::LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        game->GetMapManager()->SetWindSystem(&winds);
        // Levels 1..3 name rows 11..13; level 0 takes row 1. Each row's strength is its level.
        chr.common.I32(0x324, 11).I32(0x328, 12).I32(0x32C, 13);
        ChrPointWindValues still;
        still.strength = 0.5f;
        Install(ChrParamSlot::ChrPointWindParam,
                {ChrPointWindRow(1, still), Row(11, 1.0f, 0.5f), Row(12, 2.0f, -0.5f), Row(13, 3.0f, 0.0f)});
    }
    void TearDown() override {
        wind.Unbind();
        game->GetMapManager()->SetWindSystem(nullptr);
        LookTest::TearDown();
    }
    static ZKTest::ChrParamRow Row(zk_uint32 id, zk_float32 strength, zk_float32 phase) {
        ChrPointWindValues v;
        v.strength = strength;
        v.radius = 2.0f + strength;
        v.falloffA = 0.25f;
        v.falloffB = 0.75f;
        v.period = 4.0f;
        v.secondStrength = 6.0f;
        v.phase = phase;
        return ChrPointWindRow(id, v);
    }

    MapWindManager winds;
    LookCharacter chr;
    ChrWindCtrl wind;
};

TEST_F(WindTest, BindMakesAFollowingNodeOnlyForBodyEffectTypesWithAWindSystem) {
    ASSERT_TRUE(wind.Bind(&chr));
    MapPointWind* node = wind.GetNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsActive());
    EXPECT_FLOAT_EQ(node->priority, 1.0f);
    EXPECT_FLOAT_EQ(node->strength.minStrength, 1.0f);
    EXPECT_FLOAT_EQ(node->strength.crest, 1.0f);
    EXPECT_EQ(node->GetRefCount(), 2);
    wind.Unbind();
    EXPECT_NE(node->flags & MapWind::kFlagRemove, 0u);
    EXPECT_EQ(node->GetRefCount(), 1);

    chr.SetChrType(3);  // takes no body effects
    EXPECT_TRUE(wind.Bind(&chr));
    EXPECT_EQ(wind.GetNode(), nullptr);
    wind.Update(0.1f);
    chr.SetChrType(14);
    game->GetMapManager()->SetWindSystem(nullptr);
    EXPECT_TRUE(wind.Bind(&chr));
    EXPECT_EQ(wind.GetNode(), nullptr);
    EXPECT_FALSE(wind.Bind(nullptr));
}

TEST_F(WindTest, TheLevelFollowsTheMovementAndItsRowAppliesOnAChange) {
    ASSERT_TRUE(wind.Bind(&chr));
    MapPointWind* node = wind.GetNode();
    const struct {
        zk_int32 script;
        zk_int32 level;
        zk_float32 strength;
    } cases[] = {
        {1, 1, 1.0f}, {2, 2, 2.0f}, {3, 3, 3.0f}, {4, 3, 3.0f},  // dodging blows as hard as running
        {0, 0, 0.5f},                                            // still: row 1
        {2, 2, 2.0f},
    };
    for (const auto& c : cases) {
        ScriptWindLevel(chr, c.script);
        wind.Update(0.1f);
        EXPECT_EQ(wind.GetLevel(), c.level) << c.script;
        EXPECT_FLOAT_EQ(node->priority, c.strength) << c.script;
    }
    EXPECT_TRUE(node->IsActive());
    EXPECT_FLOAT_EQ(node->targetOuterRadius, 4.0f);
    EXPECT_FLOAT_EQ(node->strength.minStrength, 0.25f);
    EXPECT_FLOAT_EQ(node->strength.trough, 0.25f);
    EXPECT_FLOAT_EQ(node->strength.maxStrength, 0.75f);
    EXPECT_FLOAT_EQ(node->strength.maxFrequency, 0.25f);
    EXPECT_FLOAT_EQ(node->targetInnerRadius, 6.0f);
    EXPECT_FLOAT_EQ(node->elapsed, 6.0f);  // a negative phase sets the timer to the second strength
    node->elapsed = 3.0f;
    ScriptWindLevel(chr, 1);
    wind.Update(0.1f);
    EXPECT_FLOAT_EQ(node->elapsed, 0.0f);  // a positive phase resets it

    // A dodge in transition does not blow; standing still it is level 0 again.
    ScriptWindLevel(chr, 4);
    chr.motion.nodeStates[kNodeSlotDodge] |= kNodeStateInTransition;
    wind.Update(0.1f);
    EXPECT_EQ(wind.GetLevel(), 0);
}

TEST_F(WindTest, ARowWithoutRadiusOrAMissingRowSwitchesTheNodeOff) {
    ChrPointWindValues flat;
    flat.radius = 0.0f;
    Install(ChrParamSlot::ChrPointWindParam, {ChrPointWindRow(11, flat)});
    ASSERT_TRUE(wind.Bind(&chr));
    ScriptWindLevel(chr, 1);
    wind.Update(0.1f);
    EXPECT_FALSE(wind.GetNode()->IsActive());
    wind.GetNode()->flags |= MapWind::kFlagActive;
    ScriptWindLevel(chr, 2);  // row 12 is missing
    wind.Update(0.1f);
    EXPECT_FALSE(wind.GetNode()->IsActive());
}

TEST_F(WindTest, TheNodeSitsAheadOfTheCharacterByItsVelocity) {
    ASSERT_TRUE(wind.Bind(&chr));
    chr.SetPosition({1.0f, 2.0f, 3.0f, 1.0f});
    ScriptWindLevel(chr, 2);  // velocity (1, 0, 2)
    wind.Update(0.1f);
    const Vector4 at = wind.GetNode()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 1.2f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.4f);
    EXPECT_FLOAT_EQ(at.w, 1.0f);
}

}  // namespace ChrWetWindCtrlTest
