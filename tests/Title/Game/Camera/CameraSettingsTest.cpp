// The camera settings: their defaults and each field's byte of the two option words.
#include "Title/Source/Game/Camera/CameraSettings.h"

#include <gtest/gtest.h>

namespace CameraSettingsTest {

TEST(CameraSettings, DefaultsAndEachFieldFromItsByte) {
    const CameraSettings defaults;
    EXPECT_EQ(defaults.speed, 5);
    EXPECT_FALSE(defaults.reverseHorizontal);
    EXPECT_FALSE(defaults.reverseVertical);
    EXPECT_FALSE(defaults.lockOnOption);
    EXPECT_TRUE(defaults.wallAvoidance);
    EXPECT_FALSE(defaults.keepPitchOnReset);
    EXPECT_TRUE(defaults.impactShake);

    CameraSettings s;
    s.Refresh(0, 0);
    EXPECT_EQ(s.speed, 0);
    EXPECT_TRUE(s.keepPitchOnReset);
    EXPECT_FALSE(s.reverseHorizontal || s.reverseVertical || s.lockOnOption || s.wallAvoidance || s.impactShake);

    // One byte at a time, so a field read from the wrong byte shows.
    s.Refresh(0x4B000000u, 0);
    EXPECT_EQ(s.speed, 0x4B);
    s.Refresh(0x00010000u, 0);
    EXPECT_FALSE(s.keepPitchOnReset);
    EXPECT_FALSE(s.reverseHorizontal);
    s.Refresh(0x00000100u, 0);
    EXPECT_TRUE(s.reverseHorizontal);
    EXPECT_FALSE(s.reverseVertical);
    s.Refresh(0x00000001u, 0);
    EXPECT_TRUE(s.reverseVertical);
    EXPECT_FALSE(s.reverseHorizontal);
    s.Refresh(0, 0x01000000u);
    EXPECT_TRUE(s.lockOnOption);
    EXPECT_FALSE(s.impactShake);
    s.Refresh(0, 0x00010000u);
    EXPECT_TRUE(s.impactShake);
    EXPECT_FALSE(s.wallAvoidance);
    s.Refresh(0, 0x00000100u);
    EXPECT_TRUE(s.wallAvoidance);
    EXPECT_FALSE(s.lockOnOption);
    s.Refresh(0, 0x00000001u);
    EXPECT_FALSE(s.wallAvoidance || s.impactShake || s.lockOnOption);
}

}  // namespace CameraSettingsTest
