// The player's light: which source wins in each mode, the one-second fade of the settings and of
// the attach matrix (blended only across the 0-1 / 2-4 split), a fade cut short, and what reaches
// the effect system's point light.
#include "Title/Source/Game/Character/Action/Player/ChrLightCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrLookTestSupport.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"

namespace ChrLightCtrlTest {

using ChrLookTestSupport::LookCharacter;
using ZKTest::PlayerLightRow;

// Rows 10 (offset 1, red 100), 20 (offset 3, red 200, 16-bit values 510 and 60 frames) and 30
// (the torch's: offset 5, red 250, off); the torch row 1 lights with row 30.
class LightTest : public ChrLookTestSupport::LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        Install(ChrParamSlot::PlayerLight,
                {PlayerLightRow(10, 1.0f, 100, 255, 2.0f, true),
                 PlayerLightRow(20, 3.0f, 200, 510, 4.0f, true).U16(36, 60),
                 PlayerLightRow(30, 5.0f, 250, 255, 8.0f, false)});
        Install(ChrParamSlot::TorchCtrlParam, {ZKTest::TorchCtrlRow(1, 0, 30)});
        Bind(1);
    }
    void TearDown() override {
        light.Release();
        LookTest::TearDown();
    }
    void Bind(zk_int8 type) {
        chr.SetChrType(type);
        light.Bind(&chr);
    }
    void MoveTo(zk_float32 x) { chr.SetPosition({x, 0.0f, 0.0f, 1.0f}); }
    SfxPointLight& Light() { return *light.GetLight(); }

    LookCharacter chr;
    ChrLightCtrl light;
};

TEST_F(LightTest, TheHighestAllowedSourceWinsAndTheTorchIsTheOnlyOneInModeOne) {
    EXPECT_EQ(light.GetMode(), 0);
    EXPECT_TRUE(light.IsEnabled());
    light.SetSource(0, 10);
    light.SetSource(4, 30);
    light.SetSource(3, 20);
    EXPECT_EQ(light.GetActiveSource(), 4);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::HighLightSource));
    light.SetSource(4, -1);
    EXPECT_EQ(light.GetActiveSource(), 3);
    // A row id without its row clears the source.
    light.SetSource(3, 99);
    EXPECT_EQ(light.GetSource(3), -1);
    EXPECT_EQ(light.GetActiveSource(), 0);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::HighLightSource));

    Bind(2);
    EXPECT_EQ(light.GetMode(), 1);
    light.SetSource(3, 20);
    EXPECT_EQ(light.GetActiveSource(), -1);
    light.SetSource(4, 30);
    EXPECT_EQ(light.GetActiveSource(), 4);

    // Any other type has no light at all.
    Bind(14);
    EXPECT_EQ(light.GetMode(), 2);
    EXPECT_FALSE(light.IsEnabled());
    light.SetEnabled(true);
    EXPECT_FALSE(light.IsEnabled());
    light.SetSource(4, 30);
    EXPECT_EQ(light.GetActiveSource(), -1);
    light.Update(0.5f);
    EXPECT_EQ(light.GetLight(), nullptr);
}

TEST_F(LightTest, SourcesComeFromTheRequestRecordTheStatusAndTheBurningTorch) {
    chr.request.lightRowIds[1] = 10;
    light.UpdateSources();
    EXPECT_EQ(light.GetActiveSource(), -1);
    chr.request.flags |= ChrRequestRecord::kFlagLightSource[1];
    chr.status.lightRowId = 20;
    light.UpdateSources();
    EXPECT_EQ(light.GetSource(1), 10);
    EXPECT_EQ(light.GetActiveSource(), 3);
    // The torch's row counts only while its effect is alive.
    chr.status.torchId = 1;
    light.UpdateSources();
    EXPECT_EQ(light.GetSource(4), -1);
    chr.status.SetStatusFlag(ChrStatusFlag::TorchEffectAlive, true);
    light.UpdateSources();
    EXPECT_EQ(light.GetSource(4), 30);
    EXPECT_EQ(light.GetActiveSource(), 4);
    // An unchanged set of sources does not restart the fade.
    light.Update(0.25f);
    light.UpdateSources();
    EXPECT_FLOAT_EQ(light.GetFadeLeft(), 0.75f);
}

TEST_F(LightTest, OneToThreeFadesPositionAndSettingsThreeToFourSnapsThePosition) {
    light.SetSource(1, 10);
    light.Update(1.0f);
    EXPECT_FLOAT_EQ(Light().position.x, 1.0f);
    EXPECT_FLOAT_EQ(Light().strengthFactor, 0.5f);

    MoveTo(10.0f);
    light.SetSource(3, 20);
    EXPECT_TRUE(light.IsBlendingMatrix());
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(light.GetCurrent().offset[0], 2.0f);
    EXPECT_EQ(light.GetCurrent().colour[0], 150);
    EXPECT_EQ(light.GetCurrent().intensity, 382);  // 255 + 255 x 0.5, truncated
    EXPECT_FLOAT_EQ(Light().position.x, 5.0f + 2.0f);
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(light.GetFadeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(Light().position.x, 13.0f);
    EXPECT_FLOAT_EQ(Light().colour[0], 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(Light().intensity, 2.0f);
    EXPECT_FLOAT_EQ(Light().times[0], 2.0f);
    EXPECT_FLOAT_EQ(Light().strength, 4.0f);
    EXPECT_TRUE(Light().on);

    MoveTo(20.0f);
    light.SetSource(4, 30);
    EXPECT_FALSE(light.IsBlendingMatrix());
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(Light().position.x, 20.0f + 4.0f);
    // The target is off: the strength fades to 0 and the on flag holds until the fade ends.
    EXPECT_FLOAT_EQ(Light().strength, 2.0f);
    EXPECT_TRUE(Light().on);
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(Light().strength, 0.0f);
    EXPECT_FALSE(Light().on);
    // Out of the fade the light follows the target matrix.
    MoveTo(30.0f);
    light.Update(0.1f);
    EXPECT_FLOAT_EQ(Light().position.x, 35.0f);
}

TEST_F(LightTest, ANewSourceMidFadeStartsFromTheValuesBlendedSoFar) {
    light.SetSource(1, 10);
    light.Update(1.0f);
    light.SetSource(3, 20);
    light.Update(0.4f);
    EXPECT_EQ(light.GetCurrent().colour[0], 140);
    EXPECT_FLOAT_EQ(light.GetCurrent().offset[0], 1.8f);
    light.SetSource(3, -1);
    EXPECT_FLOAT_EQ(light.GetFadeLeft(), 1.0f);
    light.Update(0.5f);
    EXPECT_EQ(light.GetCurrent().colour[0], 120);
    EXPECT_NEAR(light.GetCurrent().offset[0], 1.4f, 1e-5f);
}

TEST_F(LightTest, TheScenesLightFactorScalesTheStrengthAndModeOneNeverLights) {
    RaveloSfxSystem* effects = game->GetSfxSystem();
    ASSERT_NE(effects, nullptr);
    effects->hasSceneLightFactor = true;
    effects->sceneLightFactor = 0.5f;
    light.SetSource(0, 10);
    light.Update(1.0f);
    EXPECT_FLOAT_EQ(Light().strength, 1.0f);
    EXPECT_TRUE(Light().on);
    effects->sceneLightFactor = 0.0f;
    light.Update(0.1f);
    EXPECT_FALSE(Light().on);

    effects->sceneLightFactor = 1.0f;
    light.Release();
    Bind(2);
    light.SetSource(4, 20);
    light.Update(1.0f);
    EXPECT_FLOAT_EQ(Light().strength, 4.0f);
    EXPECT_FALSE(Light().on);
    SfxPointLight* made = light.GetLight();
    EXPECT_EQ(made->references, 1);
    light.Release();
    EXPECT_TRUE(made->released);
    EXPECT_EQ(made->references, 0);
    EXPECT_EQ(light.GetLight(), nullptr);
    effects->hasSceneLightFactor = false;
}

}  // namespace ChrLightCtrlTest
