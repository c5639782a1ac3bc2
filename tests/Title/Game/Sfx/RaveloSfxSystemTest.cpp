#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Adapter/SfxFxHostBuilderStandIn.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/StandIns/SfxEffectTestSupport.h"

namespace RaveloSfxSystemTest {

using namespace SfxEffectTestSupport;

TEST(RaveloSfxSystem, EffectsAreLibraryInstancesOfTheirIdAndALongRunKeepsOnlyTheLatestUnheldOnes) {
    // The game's effect heap size: the process's default heap is too small for a long run.
    ZKTest::SharedBufferHeap heap(0x440000);
    RaveloSfxSystem effects(heap.get());
    EXPECT_EQ(effects.CreateSfxAtMatrix(nullptr, 5, Matrix44::Identity(), 0, 255, 0), nullptr) << "not started";
    effects.Start(SfxSystemStartRecord{});
    EXPECT_FALSE(effects.IsEffectLibraryStarted()) << "no manager before the first step";
    effects.Tick();
    ASSERT_TRUE(effects.IsEffectLibraryStarted());
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    FX4CG::FXCGSfxCtrl held;
    FFX::FXEffectInstance* first = effects.CreateSfxAtMatrix(&held, 5, at, 0, 255, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(held.GetInstance(), first);
    EXPECT_EQ(EffectIdOf(first), 5);
    EXPECT_FLOAT_EQ(MatrixOf(first).row[3].y, 2.0f);
    EXPECT_EQ(RecordOf(first)->creationValues[2], 7);
    EXPECT_TRUE(held.IsEmitting());
    effects.SetSwitchByte(0);
    EXPECT_EQ(effects.CreateSfxAtMatrix(6, at, 2, 4, 0), 0u);
    effects.SetSwitchByte(1);

    FFX::FXEffectInstance* oldestFree = effects.CreateSfxAtMatrix(nullptr, 6, at, 2, 4, 0);
    FFX::FXEffectInstance* secondFree = effects.CreateSfxAtMatrix(nullptr, 6, at, 2, 4, 0);
    while (effects.GetEffectCount() < RaveloSfxSystem::kKeptEffects)
        ASSERT_NE(effects.CreateSfxAtMatrix(nullptr, 7, at, 2, 4, 0), nullptr) << effects.GetEffectCount();
    ASSERT_NE(effects.CreateSfxAtMatrix(nullptr, 7, at, 2, 4, 0), nullptr);
    // The held effect is older but stays; the oldest one nothing holds made room.
    EXPECT_FALSE(IsGone(&effects, first));
    EXPECT_TRUE(IsGone(&effects, oldestFree));
    EXPECT_FALSE(IsGone(&effects, secondFree));
    // Frames go by while the creations keep coming: the held effect stays, none is refused.
    for (zk_int32 i = 0; i < 4 * RaveloSfxSystem::kKeptEffects; ++i) {
        ASSERT_NE(effects.CreateSfxAtMatrix(nullptr, 8, at, 2, 4, 0), nullptr) << i;
        if (i % 64 == 0) {
            effects.GetEffectManager()->EndUpdate();
            effects.GetEffectManager()->Update(0);
        }
    }
    EXPECT_FALSE(IsGone(&effects, first));
    EXPECT_LE(effects.GetEffectCount(), RaveloSfxSystem::kKeptEffects + 64 * 3);
    held = FX4CG::FXCGSfxCtrl();
    effects.Stop();
    EXPECT_TRUE(LiveEffects(&effects).empty());
}

TEST(RaveloSfxSystem, EffectsDeletedButNotYetFreedDoNotCountTowardsTheKeptOnes) {
    ZKTest::SharedBufferHeap heap(0x440000);
    RaveloSfxSystem effects(heap.get());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    const Matrix44 at = Matrix44::Identity();
    FFX::FXEffectInstance* oldestFree = effects.CreateSfxAtMatrix(nullptr, 6, at, 2, 4, 0);
    std::vector<FX4CG::FXCGSfxCtrl> held(100);
    while (effects.GetEffectCount() < RaveloSfxSystem::kKeptEffects - 100)
        ASSERT_NE(effects.CreateSfxAtMatrix(nullptr, 7, at, 2, 4, 0), nullptr);
    for (FX4CG::FXCGSfxCtrl& handle : held) ASSERT_NE(effects.CreateSfxAtMatrix(&handle, 8, at, 2, 4, 0), nullptr);
    // A hundred go; their records wait in the release queue for the next updates.
    for (FX4CG::FXCGSfxCtrl& handle : held) handle.DeleteAll();
    ASSERT_NE(effects.CreateSfxAtMatrix(nullptr, 9, at, 2, 4, 0), nullptr);
    EXPECT_FALSE(IsGone(&effects, oldestFree));
    effects.Stop();
}

TEST(RaveloSfxSystem, TheEffectLibrarysBasicActionHandlerTakesTheEffectsActions) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    FFX::FXEffectInstance* effect = effects.CreateSfxAtMatrix(nullptr, 6, Matrix44::Identity(), 2, 4, 0);
    ASSERT_NE(effect, nullptr);
    FFX::FXParamList none;
    // Action 5 queues the effect for deletion.
    EXPECT_EQ(effect->GetDeleteLink(), 0u);
    effects.GetEffectManager()->DispatchAction(effect, 5, &none);
    EXPECT_NE(effect->GetDeleteLink(), 0u);
    effects.Stop();
}

TEST(RaveloSfxSystem, AnEffectTakesItsMatrixsFirstAxisLengthAsItsUniformScale) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    Matrix44 turned = Matrix44::Identity();
    // Turned 90 degrees about y and twice the size.
    turned.row[0] = {0.0f, 0.0f, -2.0f, 0.0f};
    turned.row[1] = {0.0f, 2.0f, 0.0f, 0.0f};
    turned.row[2] = {2.0f, 0.0f, 0.0f, 0.0f};
    turned.row[3] = {4.0f, 5.0f, 6.0f, 1.0f};
    struct Case {
        Matrix44 matrix;
        Vector4 scale;
    };
    const Case cases[] = {{Matrix44::Identity(), {1.0f, 1.0f, 1.0f, 1.0f}}, {turned, {2.0f, 2.0f, 2.0f, 1.0f}}};
    for (const Case& c : cases) {
        FFX::FXEffectInstance* made = effects.CreateSfxAtMatrix(nullptr, 9, c.matrix, 2, 4, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_FLOAT_EQ(ScaleOf(made).x, c.scale.x);
        EXPECT_FLOAT_EQ(ScaleOf(made).y, c.scale.y);
        EXPECT_FLOAT_EQ(ScaleOf(made).z, c.scale.z);
        EXPECT_FLOAT_EQ(ScaleOf(made).w, c.scale.w);
        EXPECT_NEAR(MatrixOf(made).row[0].z, c.matrix.row[0].z / c.scale.x, 1e-5f) << "rotation kept";
        EXPECT_FLOAT_EQ(MatrixOf(made).row[3].z, c.matrix.row[3].z);
    }
    effects.Stop();
}

}  // namespace RaveloSfxSystemTest

namespace RaveloSfxSystemHooksTest {

TEST(RaveloSfxSystemHooks, TheApplicationAnswersItsSizesEnvironmentAndWindModes) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    EXPECT_EQ(effects.GetDrawEntitySize(), 232);
    zk_int32 a = 0, b = 0, c = 7;
    Vector4 vector{};
    EXPECT_FALSE(effects.QueryEnvironment(&a, &b, &c, &vector));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(vector.w, 1.0f);
    EXPECT_EQ(RaveloSfxSystem::WindControlMode(0x85), 3);
    EXPECT_EQ(RaveloSfxSystem::WindControlMode(2), 2);
}

TEST(RaveloSfxSystemHooks, TheApplicationsActionHandlerBuildsTheGamesHostsThroughTheSystem) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    ASSERT_NE(effects.GetManager(), nullptr);
    std::unique_ptr<FFX::FXActionHandler> handler(effects.CreateActionHandler(
        nullptr, effects.GetEffectManager(), effects.GetManager()->GetAdapter(), nullptr));
    ASSERT_NE(dynamic_cast<RaveloSfxFxActionHandler*>(handler.get()), nullptr);
    auto* hosts = static_cast<SfxFxHostBuilderStandIn*>(effects.GetHostBuilder());
    ASSERT_NE(hosts, nullptr);
    for (zk_uint32 id : {SfxFxHostAction::kTracer, SfxFxHostAction::kPointLight}) {
        EXPECT_TRUE(handler->HandleAction(&id, nullptr, nullptr)) << id;
        EXPECT_EQ(hosts->built[id], 1) << id;
    }
    effects.Stop();
}

TEST(RaveloSfxSystemHooks, EachStepReadsTheGraphicsConfiguration) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    GraphicsConfig config;
    SetCurrentGraphicsConfig(&config);
    struct Case {
        zk_int32 effects;
        zk_int32 water;
        zk_int32 filtering;
        zk_float32 bias;
        zk_uint8 sceneTexture;
        zk_uint8 highQuality;
        zk_int32 sampler;
    } cases[] = {{1, 3, 0, 0.0f, 0, 1, 0}, {2, 2, 2, -5.0f, 0, 0, 2}, {3, 1, 3, -10.0f, 1, 0, 3}, {3, 4, 4, -10.0f, 1, 1, 0}};
    for (const Case& k : cases) {
        config.effectsQuality = k.effects;
        config.waterSurfaceQuality = k.water;
        config.anisotropicFiltering = k.filtering;
        effects.Tick();
        EXPECT_EQ(effects.GetViewRecord().distanceBias, k.bias) << k.effects;
        EXPECT_EQ(effects.GetSceneTextureByte(), k.sceneTexture) << k.effects;
        EXPECT_EQ(effects.GetViewRecord().highQuality, k.highQuality) << k.water;
        EXPECT_EQ(effects.GetSamplerSelector(), k.sampler) << k.filtering;
    }
    SetCurrentGraphicsConfig(nullptr);
}

}  // namespace RaveloSfxSystemHooksTest
