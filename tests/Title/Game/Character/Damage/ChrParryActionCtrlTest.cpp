// The parry controller: the hit direction against the common row's angle (0x9C) and elevation
// (0x98) limits, and the window a parry opens.
#include "Title/Source/Game/Character/Damage/ChrParryActionCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/ChrDamageTestCharacter.h"

namespace ChrParryActionCtrlTest {

constexpr zk_float32 kPi = 3.14159265f;

// Facing +Z at the origin.
class ParryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parry.Bind(&chr)); }
    void Limits(zk_float32 elevation, zk_float32 angle) {
        chr.common.F32(0x98, elevation).F32(0x9C, angle);
        chr.SetParams();
    }
    // The unit direction at that yaw from +Z and that elevation.
    static Vector4 Direction(zk_float32 yaw, zk_float32 elevation) {
        return {std::sin(yaw) * std::cos(elevation), std::sin(elevation), std::cos(yaw) * std::cos(elevation),
                0.0f};
    }

    ZKTest::DamageTestCharacter chr{0, 1};
    ChrParryActionCtrl parry;
};

TEST_F(ParryTest, TheHitDirectionMustLieWithinBothLimits) {
    struct Case {
        zk_float32 elevationLimit, angleLimit, yaw, elevation;
        bool want;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, true},               // head-on passes limits of 0
        {0.5f, kPi - 0.01f, kPi, 0.0f, false},        // from behind needs pi
        {0.5f, kPi, kPi, 0.0f, true},
        {0.5f, 1.0f, -0.9f, 0.0f, true},              // either side alike
        {0.5f, 1.0f, 1.1f, 0.0f, false},
        {0.5f, kPi, 0.0f, kPi / 3.0f, false},         // 60 degrees up fails 0.5 even head-on
        {0.5f, kPi, 0.0f, -kPi / 3.0f, false},        // and so does 60 degrees down
        {1.1f, kPi, 0.0f, kPi / 3.0f, true},
        {-1.0f, kPi, 0.0f, 0.0f, false},              // a negative limit refuses everything
    };
    for (const Case& c : cases) {
        Limits(c.elevationLimit, c.angleLimit);
        EXPECT_EQ(parry.CanParryDirection(Direction(c.yaw, c.elevation)), c.want)
            << c.elevationLimit << " " << c.angleLimit << " " << c.yaw << " " << c.elevation;
    }
    // The angle is taken from the character's facing: turned to face -Z, a hit from +Z is behind.
    Limits(0.5f, 1.0f);
    Matrix44 turned = Matrix44::Identity();
    turned.row[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
    turned.row[2] = {0.0f, 0.0f, -1.0f, 0.0f};
    chr.SetWorldMatrix(turned);
    EXPECT_FALSE(parry.CanParryDirection(Direction(0.0f, 0.0f)));
    EXPECT_TRUE(parry.CanParryDirection(Direction(kPi, 0.0f)));
}

TEST_F(ParryTest, NoCharacterOrNoRowOrANanDirectionRefuses) {
    Limits(4.0f, 4.0f);
    EXPECT_FALSE(parry.CanParryDirection({NAN, 0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(parry.CanParryDirection({0.0f, NAN, 1.0f, 0.0f}));
    chr.SetParamRows(chr.main.data.data(), nullptr, chr.move.data.data());
    EXPECT_FALSE(parry.CanParryDirection(Direction(0.0f, 0.0f)));
    parry.Reset();
    EXPECT_EQ(parry.GetCharacter(), nullptr);
    EXPECT_FALSE(parry.CanParryDirection(Direction(0.0f, 0.0f)));
    EXPECT_FALSE(parry.Bind(nullptr));
}

TEST_F(ParryTest, OpeningTheWindowSetsItsFlagAndClearsItsWord) {
    EXPECT_FALSE(parry.IsWindowOpen());
    parry.OpenWindow();
    EXPECT_TRUE(parry.IsWindowOpen());
    EXPECT_EQ(parry.GetWindowWord(), 0);
}

}  // namespace ChrParryActionCtrlTest
