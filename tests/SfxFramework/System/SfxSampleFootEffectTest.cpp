// The sample foot effect in a running Sfx system: loaded from the common binder, it lives through
// its life and then deletes itself, so a play's steps leave no effect behind.
#include <gtest/gtest.h>

#include "Fixtures/SampleWorldFootEffect.h"
#include "Fixtures/SfxBinderWriter.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"

namespace SfxSampleFootEffectTest {

class SfxSampleFootEffect : public SfxSystemTestSupport::SystemTest {};

TEST_F(SfxSampleFootEffect, TheFootEffectDeletesItselfOnceItsLifeHasPassed) {
    ZKTest::SfxBinderWriter writer;
    writer.AddEffect(ZKTest::kSampleFootEffectId, ZKTest::SampleFootEffectFile());
    const ZKTest::Bytes image = writer.Build();
    system->Step(0.0f);
    SfxSystemTestSupport::SettleBinder(system->GetBinder(0), kResourceLoadLoaded, &image);
    StepToRunning();
    PosQuat at;
    at.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    at.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    FX4CG::FXCGSfxCtrl handle;
    ASSERT_TRUE(system->CreateSfx(&handle, ZKTest::kSampleFootEffectId, at, 2, 4, false));
    FFX::FXManager* manager = system->GetManager()->GetLibraryManager();
    const zk_int32 live = manager->GetInstanceCount();
    ASSERT_GT(live, 0);
    // A frame short of its life it still plays; the release queue frees it a few frames after
    // the delete.
    const zk_float32 frame = 1.0f / 30.0f;
    zk_int32 frames = 0;
    for (; frames < 14; ++frames) system->Step(frame);
    EXPECT_FALSE(handle.IsEmpty());
    for (; frames < 30 && manager->GetInstanceCount() == live; ++frames) system->Step(frame);
    EXPECT_TRUE(handle.IsEmpty());
    for (zk_int32 i = 0; i < 4; ++i) system->Step(frame);
    EXPECT_EQ(manager->GetInstanceCount(), live - 1);
}

}  // namespace SfxSampleFootEffectTest
