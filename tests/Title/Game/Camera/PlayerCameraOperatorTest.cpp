// The debug player camera about a placed player: the decay and acceleration of the stick's turn
// rates, the pitch limits under stick and mouse, the half turn for a heading opposite +z, the
// mouse's pan and wheel, and a kept matrix without a player.
#include "Title/Source/Game/Camera/PlayerCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "Title/Game/Camera/DebugCameraTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace PlayerCameraOperatorTest {

constexpr zk_float32 kHalfPi = 1.5707963f;

class PlayerCameraTest : public CameraTableTestSupport::CameraTableTest {
protected:
    void SetUp() override {
        CameraTableTest::SetUp();
        game->TakePlayer(character);
        camera.SetInputSource(&input);
        ASSERT_TRUE(camera.Initialize());
    }
    void TearDown() override {
        game->TakePlayer(nullptr);
        CameraTableTest::TearDown();
    }

    DebugCameraTestSupport::ScriptedDebugInput input;
    PlayerCameraOperator camera;
};

TEST_F(PlayerCameraTest, AReleasedStickHalvesTheYawRateEveryTwentiethOfASecond) {
    camera.yawRate = kHalfPi;
    camera.Update(1.0f / 20.0f);
    EXPECT_NEAR(camera.yawRate, kHalfPi / 2.0f, 1e-6f);
    camera.Update(1.0f / 20.0f);
    EXPECT_NEAR(camera.yawRate, kHalfPi / 4.0f, 1e-6f);
}

TEST_F(PlayerCameraTest, OneFrameOfFullStickFromRestGivesTheAcceleratedRateAndTurnsTheHeading) {
    input.pad.floats[2] = 1.0f;
    camera.Update(1.0f / 60.0f);
    const zk_float32 rate = 10.0f * kHalfPi / 60.0f;
    EXPECT_NEAR(camera.yawRate, rate, 1e-6f);
    // A positive yaw turns the view towards +x.
    EXPECT_NEAR(camera.heading.x, std::sin(rate / 60.0f), 1e-6f);
    // Held on, the rate settles where the decay takes what the stick adds.
    for (int i = 0; i < 600; ++i) camera.Update(1.0f / 60.0f);
    EXPECT_NEAR(camera.yawRate, rate / (1.0f - std::exp2(-20.0f / 60.0f)), 1e-4f);
    EXPECT_LE(camera.yawRate, kHalfPi);
}

TEST_F(PlayerCameraTest, ThePitchStaysWithinItsLimitsWhateverTheStickOrMouseDo) {
    for (const zk_float32 stick : {1.0f, -1.0f}) {
        input.pad.floats[3] = stick;
        for (int i = 0; i < 300; ++i) {
            camera.Update(1.0f / 30.0f);
            ASSERT_GE(camera.pitch, -1.3962634f);
            ASSERT_LE(camera.pitch, 1.2217305f);
        }
    }
    input.pad.floats[3] = 0.0f;
    for (const zk_int32 y : {100000, -100000}) {
        camera.HandleDebugInput(AppMouseEvent{9, 0, 0, 0, 0});
        camera.HandleDebugInput(AppMouseEvent{9, 1, 0, y, 0});
        camera.Update(1.0f / 30.0f);
        EXPECT_NEAR(camera.pitch, y > 0 ? -1.3962634f : 1.2217305f, 1e-6f);
    }
}

TEST_F(PlayerCameraTest, AHeadingOppositeToPlusZTurnsTheCameraHalfWayAboutY) {
    camera.heading = {0.0f, 0.0f, -1.0f, 0.0f};
    camera.pitch = 0.0f;
    camera.Update(1.0f / 30.0f);
    const Matrix44& m = camera.m_world;
    EXPECT_NEAR(m.row[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(m.row[1].y, 1.0f, 1e-6f);
    EXPECT_NEAR(m.row[2].z, -1.0f, 1e-6f);
    // The offset (0.6, 0.5, -10.5) turned half way about the player at (10, 0, 20).
    EXPECT_NEAR(m.row[3].x, 10.0f - 0.6f, 1e-5f);
    EXPECT_NEAR(m.row[3].y, 0.5f, 1e-5f);
    EXPECT_NEAR(m.row[3].z, 20.0f + 10.5f, 1e-5f);
}

TEST_F(PlayerCameraTest, TheStartingViewLooksDownAtThePlayerFromBehindAndAbove) {
    camera.Update(1.0f / 30.0f);
    const Matrix44& m = camera.m_world;
    EXPECT_GT(m.row[3].y, 5.0f);
    EXPECT_LT(m.row[3].z, 20.0f);
    EXPECT_NEAR(m.row[2].y, -std::sin(0.5672320f), 1e-5f);
    EXPECT_NEAR(camera.GetTargetPoint().x, 10.0f, 1e-6f);
}

TEST_F(PlayerCameraTest, TheRightButtonPansFromTheNextFrameAndTheWheelZooms) {
    camera.Update(1.0f / 30.0f);
    camera.HandleDebugInput(AppMouseEvent{9, 2, 60, 0, 0});
    camera.Update(1.0f / 30.0f);
    // The pan of this frame shows in the next one.
    EXPECT_NEAR(camera.GetTargetPoint().x, 10.0f, 1e-6f);
    EXPECT_NEAR(camera.panOffset.x, -1.0f, 1e-5f);
    camera.Update(1.0f / 30.0f);
    EXPECT_NEAR(camera.GetTargetPoint().x, 9.0f, 1e-5f);

    camera.HandleDebugInput(AppMouseEvent{10, 0, 60, 0, 1});
    camera.Update(1.0f / 30.0f);
    EXPECT_NEAR(camera.cameraOffset.z, -10.5f * 1.1f, 1e-5f);
    camera.HandleDebugInput(AppMouseEvent{10, 0, 60, 0, -1});
    camera.Update(1.0f / 30.0f);
    EXPECT_NEAR(camera.cameraOffset.z, -10.5f * 1.1f * 0.9f, 1e-5f);
    // A move that is no wheel event leaves the zoom.
    camera.HandleDebugInput(AppMouseEvent{9, 0, 60, 0, 1});
    camera.Update(1.0f / 30.0f);
    EXPECT_NEAR(camera.cameraOffset.z, -10.5f * 1.1f * 0.9f, 1e-5f);
}

TEST_F(PlayerCameraTest, WithoutAPlayerTheMatrixStays) {
    camera.Update(1.0f / 30.0f);
    const Matrix44 before = camera.m_world;
    game->TakePlayer(nullptr);
    input.pad.floats[2] = 1.0f;
    camera.Update(1.0f / 30.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(camera.m_world.row[i].x, before.row[i].x);
        EXPECT_EQ(camera.m_world.row[i].y, before.row[i].y);
        EXPECT_EQ(camera.m_world.row[i].z, before.row[i].z);
    }
    EXPECT_EQ(camera.yawRate, 0.0f);
}

}  // namespace PlayerCameraOperatorTest
