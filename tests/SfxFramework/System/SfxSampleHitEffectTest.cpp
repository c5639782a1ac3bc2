// The sample hit effect in a running Sfx system: loaded from a binder with the sample texture, it
// makes a point-sprite cluster whose cone emitter gives its rate parameter, so the cluster's
// particles dissolve at that rate; the manager counts such clusters among the live effects.
#include <gtest/gtest.h>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/SampleWorldHitEffect.h"
#include "Fixtures/SfxBinderWriter.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearancePointSprite.h"
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace SfxSampleHitEffectTest {

class SfxSampleHitEffect : public SfxSystemTestSupport::SystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Ready());
        SfxSystemTestSupport::SystemTest::SetUp();
    }
    void TearDown() override {
        handle = FX4CG::FXCGSfxCtrl();
        SfxSystemTestSupport::SystemTest::TearDown();
    }
    // A running system over one binder with the hit effect, and the sample texture when asked.
    void Start(bool withTexture) {
        ZKTest::SfxBinderWriter writer;
        writer.AddEffect(ZKTest::kSampleHitEffectId, ZKTest::SampleHitEffectFile());
        if (withTexture) writer.AddTexture("s900001", 0xFF808080u);
        image = writer.Build();
        system->Step(0.0f);
        SfxSystemTestSupport::SettleBinder(system->GetBinder(0), kResourceLoadLoaded, &image);
        StepToRunning();
    }
    FFX::FXClusterDrawObject* Drawer() {
        FFX::FXEffectInstance* instance = handle.GetInstance();
        FX4CG::FXCGNodeExtension* extension = instance != nullptr ? FX4CG::FXCGNodeExtension::Of(instance) : nullptr;
        auto* entity = extension != nullptr ? dynamic_cast<FX4CG::FXCGClusterDrawEntity*>(extension->entity) : nullptr;
        return entity != nullptr ? entity->drawer : nullptr;
    }
    const FFX::FXClusterDrawData* Cluster() { return Drawer() != nullptr ? Drawer()->GetData() : nullptr; }
    bool Create() {
        PosQuat at;
        at.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        at.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return system->CreateSfx(&handle, ZKTest::kSampleHitEffectId, at, 0, 0, false);
    }

    ZKTest::HeadlessDrawDeviceScope device;
    ZKTest::Bytes image;
    FX4CG::FXCGSfxCtrl handle;
};

TEST_F(SfxSampleHitEffect, TheHitEffectsClusterEmitsAndDissolvesAtItsEmittersRate) {
    ASSERT_FALSE(ZKTest::SampleHitEffectFile().empty());
    Start(true);
    EXPECT_EQ(system->GetManager()->CountClustersWithEmitterRate(), 0);
    ASSERT_TRUE(Create());
    for (zk_int32 i = 0; i < 3; ++i) system->Step(1.0f / 30.0f);
    const FFX::FXClusterDrawData* cluster = Cluster();
    ASSERT_NE(cluster, nullptr);
    EXPECT_GT(cluster->capacity, 0);
    EXPECT_GT(cluster->count, 0);
    zk_float32 rate = 0.0f;
    EXPECT_TRUE(FFX::FXFindClusterEmitterRate(cluster, &rate));
    EXPECT_EQ(rate, 1.0f);
    // The particles born in the first update have dissolved at rate 1 over the later ones.
    const auto* sprite = dynamic_cast<const SfxFxClusterAppearance_PointSprite*>(Drawer()->GetAppearance());
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->GetAccumulator(), nullptr);
    EXPECT_GT(sprite->GetAccumulator()[0], 0.0f);
    EXPECT_EQ(system->GetManager()->CountClustersWithEmitterRate(), 1);
    // A second hit shows a second cluster.
    FX4CG::FXCGSfxCtrl first = handle;
    ASSERT_TRUE(Create());
    system->Step(1.0f / 30.0f);
    EXPECT_EQ(system->GetManager()->CountClustersWithEmitterRate(), 2);
}

TEST_F(SfxSampleHitEffect, WithoutItsTextureTheClusterHasNoAppearanceAndIsNotCounted) {
    Start(false);
    ASSERT_TRUE(Create());
    for (zk_int32 i = 0; i < 3; ++i) system->Step(1.0f / 30.0f);
    const FFX::FXClusterDrawData* cluster = Cluster();
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->count, 0);
    EXPECT_EQ(system->GetManager()->CountClustersWithEmitterRate(), 0);
}

}  // namespace SfxSampleHitEffectTest
