#include "Title/Source/Graphics/Draw/QualityGovernor.h"

#include <gtest/gtest.h>

#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

namespace QualityGovernorTest {

// Frames until the level changes; -1 when it does not within the bound.
int FramesUntilLevelChanges(QualityGovernor& governor, float frameTime, int bound = 100) {
    const zk_int32 level = governor.GetLevel();
    for (int frame = 1; frame <= bound; ++frame) {
        governor.Update(frameTime);
        if (governor.GetLevel() != level) return frame;
    }
    return -1;
}

TEST(QualityGovernorTest, SlowFramesRaiseTheLevelThenHold) {
    QualityGovernor governor(nullptr);
    // 22 fps: the sixth slow frame raises the level; ten held frames then count nothing.
    EXPECT_EQ(FramesUntilLevelChanges(governor, 1.0f / 22.0f), 6);
    EXPECT_EQ(governor.GetLevel(), 1);
    EXPECT_EQ(governor.GetHoldCounter(), 10u);
    EXPECT_EQ(FramesUntilLevelChanges(governor, 1.0f / 22.0f), 16);
    EXPECT_EQ(governor.GetLevel(), 2);
    // Frames between the thresholds reset both counts.
    governor.Update(1.0f / 25.0f);
    EXPECT_EQ(governor.GetSlowFrames(), 0);
    // The level never passes 20.
    for (int frame = 0; frame < 400; ++frame) governor.Update(0.1f);
    EXPECT_EQ(governor.GetLevel(), QualityGovernor::kMaxLevel);
}

TEST(QualityGovernorTest, FastFramesLowerTheLevelAndHoldOnlyAboveZero) {
    QualityGovernor governor(nullptr);
    governor.SetForcedLevel(2);
    governor.Update(0.03f);
    governor.SetForcedLevel(-1);
    ASSERT_EQ(governor.GetLevel(), 2);
    // 30 fps: the 21st fast frame lowers the level to 1 and holds 30 frames.
    EXPECT_EQ(FramesUntilLevelChanges(governor, 1.0f / 30.0f), 21);
    EXPECT_EQ(governor.GetLevel(), 1);
    EXPECT_EQ(governor.GetHoldCounter(), 30u);
    EXPECT_EQ(FramesUntilLevelChanges(governor, 1.0f / 30.0f), 51);
    EXPECT_EQ(governor.GetLevel(), 0);
    EXPECT_EQ(governor.GetHoldCounter(), 0u);
    for (int frame = 0; frame < 50; ++frame) governor.Update(1.0f / 60.0f);
    EXPECT_EQ(governor.GetLevel(), 0);
}

TEST(QualityGovernorTest, SwitchedOffFeatureFadesOverHalfASecond) {
    QualityGovernor governor(nullptr);
    governor.SetForcedLevel(1);
    // "ObjBlur Half" goes off from level 1; "CameraBlur Full" only from 2.
    for (int frame = 0; frame < 5; ++frame) governor.Update(0.05f);
    EXPECT_FALSE(governor.IsFeatureOn(1));
    EXPECT_NEAR(governor.GetFeatureWeight(1), 0.5f, 1e-5f);
    for (int frame = 0; frame < 5; ++frame) governor.Update(0.05f);
    EXPECT_NEAR(governor.GetFeatureWeight(1), 0.0f, 1e-5f);
    governor.Update(0.05f);
    EXPECT_EQ(governor.GetFeatureWeight(1), 0.0f);
    EXPECT_TRUE(governor.IsFeatureOn(3));
    EXPECT_EQ(governor.GetFeatureWeight(3), 1.0f);
    EXPECT_FALSE(governor.IsFeatureOn(QualityGovernor::kFeatureCount));
    // Back on, it fades in again.
    governor.SetForcedLevel(0);
    governor.Update(0.25f);
    EXPECT_NEAR(governor.GetFeatureWeight(1), 0.5f, 1e-5f);
}

TEST(QualityGovernorTest, DisabledOrUserSwitchedOffKeepsFullQuality) {
    QualityGovernor governor(nullptr);
    for (int frame = 0; frame < 6; ++frame) governor.Update(0.1f);
    ASSERT_EQ(governor.GetLevel(), 1);
    // Tiny frame times are ignored, even while holding.
    const zk_uint32 held = governor.GetHoldCounter();
    governor.Update(0.001f);
    EXPECT_EQ(governor.GetHoldCounter(), held);
    governor.Reset();
    governor.Hold(0);
    EXPECT_EQ(governor.GetHoldCounter(), held);

    QualityGovernor automatic(nullptr);
    GraphicsConfig config;
    config.autoQuality = 0;
    SetCurrentGraphicsConfig(&config);
    for (int frame = 0; frame < 20; ++frame) automatic.Update(0.1f);
    SetCurrentGraphicsConfig(nullptr);
    EXPECT_EQ(automatic.GetLevel(), 0);
    automatic.SetEnabled(false);
    for (int frame = 0; frame < 20; ++frame) automatic.Update(0.1f);
    EXPECT_EQ(automatic.GetLevel(), 0);
}

}  // namespace QualityGovernorTest
