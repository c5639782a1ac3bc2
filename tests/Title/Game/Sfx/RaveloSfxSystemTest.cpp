#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/StandIns/SfxEffectTestSupport.h"

namespace RaveloSfxSystemTest {

using namespace SfxEffectTestSupport;

TEST(RaveloSfxSystem, EffectsAreLibraryInstancesOfTheirIdAndALongRunKeepsOnlyTheLatestUnheldOnes) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    EXPECT_EQ(effects.CreateSfx(nullptr, 5, Matrix44::Identity(), 0, 255, 0), nullptr) << "not started";
    effects.Start(SfxSystemStartRecord{});
    ASSERT_TRUE(effects.IsEffectLibraryStarted());
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    FX4CG::FXCGSfxCtrl held;
    FFX::FXEffectInstance* first = effects.CreateSfx(&held, 5, at, 0, 255, 7);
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
    held = FX4CG::FXCGSfxCtrl();
    effects.Stop();
    EXPECT_FALSE(effects.IsEffectLibraryStarted());
    EXPECT_EQ(effects.GetEffectCount(), 0);
}

}  // namespace RaveloSfxSystemTest
