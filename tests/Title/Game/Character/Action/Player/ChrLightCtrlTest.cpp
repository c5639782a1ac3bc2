// The player's light: which source wins in each mode, the one-second fade of the settings and of
// the attach matrix (blended only across the 0-1 / 2-4 split), a fade cut short, what reaches the
// effect system's point light in the scene's lights, and how the light leaves the scene.
#include "Title/Source/Game/Character/Action/Player/ChrLightCtrl.h"

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Title/Game/Character/ChrLookTestSupport.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"

namespace ChrLightCtrlTest {

using ChrLookTestSupport::LookCharacter;
using ZKTest::PlayerLightRow;

// Rows 10 (offset 1, red 100, radius 3), 20 (offset 3, red 200, 16-bit values 510 and 60 frames,
// radius 6) and 30 (the torch's: offset 5, red 250, off, no radius); the torch row 1 lights with
// row 30.
class LightTest : public ChrLookTestSupport::LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        Install(ChrParamSlot::PlayerLight,
                {PlayerLightRow(10, 1.0f, 100, 255, 2.0f, true).F32(24, 3.0f),
                 PlayerLightRow(20, 3.0f, 200, 510, 4.0f, true).U16(36, 60).F32(24, 6.0f),
                 PlayerLightRow(30, 5.0f, 250, 255, 8.0f, false)});
        Install(ChrParamSlot::TorchCtrlParam, {ZKTest::TorchCtrlRow(1, 0, 30)});
        effects = game->GetSfxSystem();
        ASSERT_NE(effects, nullptr);
        effects->SetSceneLights(&scene);
        Bind(1);
    }
    void TearDown() override {
        light.Release();
        if (effects != nullptr) {
            StepEffects(2.0f);
            effects->SetSceneLights(nullptr);
        }
        LookTest::TearDown();
    }
    // Steps the effect system (and with it the released lights' fades) in tenths of a second.
    void StepEffects(zk_float32 seconds) {
        for (zk_float32 left = seconds; left > 0.0f; left -= 0.1f) effects->Step(0.1f);
    }
    void Bind(zk_int8 type) {
        chr.SetChrType(type);
        light.Bind(&chr);
    }
    void MoveTo(zk_float32 x) { chr.SetPosition({x, 0.0f, 0.0f, 1.0f}); }
    GXPointLight& Light() { return *light.GetLight(); }
    zk_float32 LightX() { return Light().GetPositionAndRadius().x; }

    GXLightManager scene{ZKKR::GetDefaultHeap()};
    RaveloSfxSystem* effects = nullptr;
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
    EXPECT_FLOAT_EQ(LightX(), 1.0f);

    MoveTo(10.0f);
    light.SetSource(3, 20);
    EXPECT_TRUE(light.IsBlendingMatrix());
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(light.GetCurrent().offset[0], 2.0f);
    EXPECT_EQ(light.GetCurrent().colour[0], 150);
    EXPECT_EQ(light.GetCurrent().intensity, 382);  // 255 + 255 x 0.5, truncated
    EXPECT_FLOAT_EQ(LightX(), 5.0f + 2.0f);
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(light.GetFadeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(LightX(), 13.0f);
    EXPECT_FLOAT_EQ(Light().GetPositionAndRadius().w, 6.0f);
    // Colour times intensity (510 / 255), the 60 frames as the flicker's shortest period, the
    // strength as the light's weight.
    EXPECT_FLOAT_EQ(Light().color1.x, 200.0f / 255.0f * 2.0f);
    EXPECT_FLOAT_EQ(Light().flicker.periodMin, 2.0f);
    EXPECT_FLOAT_EQ(Light().colorWeight, 4.0f);
    EXPECT_EQ(Light().enabled, 1);

    MoveTo(20.0f);
    light.SetSource(4, 30);
    EXPECT_FALSE(light.IsBlendingMatrix());
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(LightX(), 20.0f + 4.0f);
    // The target is off: the strength fades to 0 and the on flag holds until the fade ends.
    EXPECT_FLOAT_EQ(Light().colorWeight, 2.0f);
    EXPECT_EQ(Light().enabled, 1);
    light.Update(0.5f);
    EXPECT_FLOAT_EQ(Light().colorWeight, 0.0f);
    EXPECT_EQ(Light().enabled, 0);
    EXPECT_EQ(scene.GetLightCount(), 0u);  // row 30 has no radius: off the scene's lights
    // Out of the fade the light follows the target matrix.
    MoveTo(30.0f);
    light.Update(0.1f);
    EXPECT_FLOAT_EQ(LightX(), 35.0f);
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

TEST_F(LightTest, TheLightIsMadeInTheSceneAndFadesOutOfItWhenReleased) {
    light.SetSource(0, 10);
    light.Update(1.0f);
    GXPointLight* made = light.GetLight();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(scene.GetLightCount(), 1u);
    EXPECT_EQ(scene.GetLight(0), made);
    EXPECT_EQ(made->GetRefCount(), 2);  // the scene's and the controller's
    EXPECT_FLOAT_EQ(made->colorWeight, 2.0f);
    EXPECT_EQ(made->enabled, 1);
    const zk_float32 lit = made->color1.x;
    EXPECT_GT(lit, 0.0f);

    light.Release();
    EXPECT_EQ(light.GetLight(), nullptr);
    EXPECT_EQ(effects->GetFadingLightCount(), 1u);
    StepEffects(0.5f);
    // Still listed, dimmer, until the one-second fade is over.
    ASSERT_EQ(scene.GetLightCount(), 1u);
    EXPECT_LT(made->color1.x, lit);
    EXPECT_GT(made->color1.x, 0.0f);
    StepEffects(0.7f);
    EXPECT_EQ(scene.GetLightCount(), 0u);
    EXPECT_EQ(effects->GetFadingLightCount(), 0u);

    // The torch-only mode makes its light but never lights it.
    Bind(2);
    light.SetSource(4, 20);
    light.Update(1.0f);
    ASSERT_NE(light.GetLight(), nullptr);
    EXPECT_FLOAT_EQ(Light().colorWeight, 4.0f);
    EXPECT_EQ(Light().enabled, 0);
    EXPECT_EQ(scene.GetLightCount(), 1u);
}

// A local player made and deleted through the character manager: its action controller's light
// goes with it, leaving nothing of the character in the scene's lights.
class LightPlayerTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        effects = game->GetSfxSystem();
        ASSERT_NE(effects, nullptr);
        effects->SetSceneLights(&scene);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    }
    void TearDown() override {
        if (characters != nullptr) {
            characters->FinalizeAll();
            characters->ClearLists();
        }
        tables.reset();
        if (effects != nullptr) {
            for (int i = 0; i < 20; ++i) effects->Step(0.1f);
            effects->SetSceneLights(nullptr);
        }
        GameTest::TearDown();
    }

    GXLightManager scene{ZKKR::GetDefaultHeap()};
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    RaveloSfxSystem* effects = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(LightPlayerTest, APlayerDeletedWithItsLightLeavesNoneInTheScene) {
    ZKTest::ChrParamRow row(10, ZKTest::kChrMainRowSize);
    row.I32(0, 1).I32(8, 100).I32(16, 2).I32(32, 4).F32(44, 400.0f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable({row})));
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerLight,
                                ZKTest::WriteChrParamTable({PlayerLightRow(5, 1.0f, 100, 255, 2.0f, true).F32(24, 3.0f)})));
    characters->GetResourceList()->AddEntry(10, 1, 1, 10, nullptr, 0, 0, false);
    PlayerCreateRequest local;
    local.characterId = 10;
    local.chrType = 1;
    CharacterCtrl* player = characters->CreatePlayerCharacter(local);
    ASSERT_NE(player, nullptr);
    auto* action = dynamic_cast<PlayerActionCtrl*>(player->GetActionCtrl());
    ASSERT_NE(action, nullptr);
    action->GetLightCtrl().SetSource(0, 5);
    action->GetLightCtrl().Update(1.0f);
    ASSERT_NE(action->GetLightCtrl().GetLight(), nullptr);
    ASSERT_EQ(scene.GetLightCount(), 1u);

    characters->DeleteCharacter(player);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    // Handed back with the character, it fades out over a second and leaves the scene.
    EXPECT_EQ(effects->GetFadingLightCount(), 1u);
    for (int i = 0; i < 12; ++i) effects->Step(0.1f);
    EXPECT_EQ(scene.GetLightCount(), 0u);
    EXPECT_EQ(effects->GetFadingLightCount(), 0u);
}

}  // namespace ChrLightCtrlTest
