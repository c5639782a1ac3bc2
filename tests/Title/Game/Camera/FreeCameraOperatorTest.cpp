// The free and orthographic debug cameras: the angles PlaceAt takes out of a view (a vertical one
// keeps its yaw), a take-over that the first mouse turn continues without a jump, the speed factor
// over distances, the pad only while paused, the wheel blocked by Q, and the orthographic box.
#include "Title/Source/Game/Camera/FreeCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/Camera/DebugCameraTestSupport.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace FreeCameraOperatorTest {

constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kTolerance = 1e-4f;

// The eye lands in row 3 and the forward axis in row 2. Callers pass forwards that are not unit
// length, such as (-1, 1, 1), while the dot product check of the take-over test counts on a unit
// row 2.
Matrix44 Looking(const Vector4& eye, const Vector4& forward) {
    Matrix44 m;
    Matrix44::FromPositionDirection(&m, &eye, &forward);
    return m;
}

// Compares the three axes and the position by x, y and z; the w column is not compared.
void ExpectNear(const Matrix44& a, const Matrix44& b, zk_float32 tolerance) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a.row[i].x, b.row[i].x, tolerance) << "row " << i;
        EXPECT_NEAR(a.row[i].y, b.row[i].y, tolerance) << "row " << i;
        EXPECT_NEAR(a.row[i].z, b.row[i].z, tolerance) << "row " << i;
    }
}

class FreeCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size comes before Initialize because the aspect expected afterwards is 1280 /
        // 720.
        SetDrawScreenSize(1280, 720);
        camera.SetInputSource(&input);
        ASSERT_TRUE(camera.Initialize());
    }

    // Declared before the camera, which is given its address: members are destroyed in reverse
    // order, so the input outlives the camera.
    DebugCameraTestSupport::ScriptedDebugInput input;
    FreeCameraOperator camera;
};

TEST_F(FreeCameraTest, InitializeLooksAlongPlusZFromTheOriginWithThePivotTenAway) {
    // 55 degrees in radians.
    EXPECT_NEAR(camera.m_fieldOfView, 0.9599311f, 1e-7f);
    EXPECT_NEAR(camera.m_aspect, 1280.0f / 720.0f, 1e-6f);
    ExpectNear(camera.m_world, Matrix44::Identity(), 1e-6f);
    // The pivot is the eye plus distance times forward: 0 + 10 x 1.
    EXPECT_NEAR(camera.pivot.z, 10.0f, 1e-6f);
    EXPECT_EQ(camera.distance, 10.0f);
}

TEST_F(FreeCameraTest, PlaceAtTakesTheAnglesOutOfTheView) {
    struct Case {
        Vector4 forward;
        zk_float32 yaw, pitch;
    };
    const zk_float32 down = std::sin(kPi / 6.0f);
    // Yaw is atan2(x, z) of the forward and a positive pitch looks down. In the second case x =
    // cos 30 and z = 0 give a quarter turn, and y = -0.5 gives a pitch of 30 degrees. The last
    // case looks up, so its pitch is negative.
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f, 0.0f}, kPi, 0.0f},
        {{std::cos(kPi / 6.0f), -down, 0.0f, 0.0f}, kPi / 2.0f, kPi / 6.0f},
        {{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, 0.0f},
        {{-1.0f, 1.0f, 1.0f, 0.0f}, -kPi / 4.0f, -std::atan(1.0f / std::sqrt(2.0f))},
    };
    // One camera runs through all cases, so each PlaceAt has to replace the angles left by the one
    // before.
    for (const Case& c : cases) {
        camera.PlaceAt(Looking({1.0f, 2.0f, 3.0f, 1.0f}, c.forward), 5.0f);
        EXPECT_NEAR(camera.yaw, c.yaw, kTolerance);
        EXPECT_NEAR(camera.pitch, c.pitch, kTolerance);
        EXPECT_NEAR(camera.roll, 0.0f, kTolerance);
    }
}

TEST_F(FreeCameraTest, ATakenOverViewIsShownUnchangedAndTheFirstMouseTurnMovesOnFromIt) {
    const Matrix44 view = Looking({4.0f, 5.0f, -6.0f, 1.0f}, {0.3f, -0.4f, -0.8f, 0.0f});
    camera.PlaceAt(view, 7.0f);
    ExpectNear(camera.m_world, view, 1e-5f);
    // The pointer arrives without a button, then turns from where it is.
    camera.HandleDebugInput(AppMouseEvent{9, 0, 300, 200, 0});
    ExpectNear(camera.m_world, view, 1e-5f);
    // The button goes down where the pointer already is. A turn measured from anywhere but (300,
    // 200) would show here as a jump.
    camera.HandleDebugInput(AppMouseEvent{9, 1, 300, 200, 0});
    ExpectNear(camera.m_world, view, 1e-5f);
    camera.HandleDebugInput(AppMouseEvent{9, 1, 301, 200, 0});
    // One pixel turns by turn speed x 1/60 x 0.25 degrees about the pivot.
    const zk_float32 step = 40.0f / 60.0f * 0.25f * 0.017453292f;
    const zk_float32 dot = camera.m_world.row[2].x * view.row[2].x + camera.m_world.row[2].y * view.row[2].y +
                           camera.m_world.row[2].z * view.row[2].z;
    // The cosine falls as the angle grows, so this bounds the turn from above and the next line
    // from below. The step is about 0.0029 radians; a yaw about the vertical axis swings this
    // pitched forward by only about 0.91 of it, hence a range and not an exact angle.
    EXPECT_GT(dot, std::cos(step * 1.5f));
    EXPECT_LT(dot, std::cos(step * 0.5f));
}

TEST_F(FreeCameraTest, ARolledViewIsShownWithItsRollOnceAndKeepsItThroughMouseTurns) {
    const Matrix44 level = Looking({1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, -0.2f, 0.8f, 0.0f});
    Matrix44 rolled;
    MatrixRotationZ(&rolled, 0.3f);
    // With the roll on the left it turns about the view's own z axis, so the forward row stays
    // that of the level view.
    rolled = rolled.Multiply(&level);
    rolled.row[3] = level.row[3];
    camera.PlaceAt(rolled, 5.0f);
    EXPECT_NEAR(camera.roll, 0.3f, kTolerance);
    ExpectNear(camera.m_world, rolled, 1e-5f);
    // The roll has to survive the mouse path too: dropped, the view would level out; added again,
    // it would stand at 0.6.
    camera.HandleDebugInput(AppMouseEvent{9, 1, 0, 0, 0});
    ExpectNear(camera.m_world, rolled, 1e-5f);
}

TEST_F(FreeCameraTest, AVerticalViewKeepsTheYawHeldAndStillComposesBackToItsAxes) {
    // Gives the camera a known yaw to hold; the checks after the vertical view mean nothing
    // without it, hence the ASSERT.
    camera.PlaceAt(Looking({0.0f, 0.0f, 0.0f, 1.0f}, {std::sin(0.7f), 0.0f, std::cos(0.7f), 0.0f}), 5.0f);
    ASSERT_NEAR(camera.yaw, 0.7f, kTolerance);
    Matrix44 down = Matrix44::Identity();
    down.row[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    down.row[1] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Straight down: x and z are both 0, so the forward says nothing about yaw. The 0.7 already
    // held stays, and the roll has to make up the difference to these axes.
    down.row[2] = {0.0f, -1.0f, 0.0f, 0.0f};
    down.row[3] = {0.0f, 10.0f, 0.0f, 1.0f};
    camera.PlaceAt(down, 5.0f);
    EXPECT_NEAR(camera.yaw, 0.7f, kTolerance);
    EXPECT_NEAR(camera.pitch, kPi / 2.0f, kTolerance);
    ExpectNear(camera.m_world, down, 1e-5f);
    camera.HandleDebugInput(AppMouseEvent{9, 0, 0, 0, 0});
    // The roll taken with the kept yaw rebuilds the same axes.
    ExpectNear(camera.m_world, down, 1e-4f);
}

TEST_F(FreeCameraTest, TheSpeedFactorFollowsItsFormulaWithinItsClamp) {
    struct Case {
        zk_float32 distance, k;
    };
    // The factor is d / (d + 100) + 0.01, held between 0.01 and 3. For -50 it gives -1 + 0.01,
    // raised to 0.01; for -100.5 it gives 201 + 0.01, cut to 3.
    const Case cases[] = {
        {1000.0f, 1000.0f / 1100.0f + 0.01f},  // 0.9190909
        {0.1f, 0.0109990f},                    // the formula, above the lower clamp
        {0.0f, 0.01f},
        {1.0e30f, 1.01f},
        {-50.0f, 0.01f},     // clamped up
        {-100.5f, 3.0f},     // clamped down
    };
    for (const Case& c : cases) {
        camera.distance = c.distance;
        EXPECT_NEAR(camera.GetSpeedFactor(), c.k, 1e-6f) << c.distance;
    }
}

TEST_F(FreeCameraTest, ThePadMovesTheCameraOnlyWhileTheGameIsPaused) {
    input.pad.floats[1] = 1.0f;
    // Paused is judged by the frame time alone: 0.016 and 0.0002 leave the pivot in place, 0.0001
    // lets it move.
    camera.Update(0.016f);
    EXPECT_NEAR(camera.pivot.z, 10.0f, 1e-6f);
    camera.Update(0.0002f);
    EXPECT_NEAR(camera.pivot.z, 10.0f, 1e-6f);
    camera.Update(0.0001f);
    const zk_float32 k = 10.0f / 110.0f + 0.01f;
    // The move uses a fixed 1/60 s and not the time passed in, which is near 0 during a pause.
    // Here it is k, about 0.101.
    EXPECT_NEAR(camera.pivot.z, 10.0f + 60.0f * k / 60.0f, 1e-5f);
    EXPECT_NEAR(camera.m_world.row[3].z, camera.pivot.z - 10.0f, 1e-5f);
    // Paused, the shoulder buttons zoom and the stick turns.
    input.pad.floats[1] = 0.0f;
    input.pad.floats[2] = 1.0f;
    input.pad.buttons = 0x40;
    camera.Update(0.0f);
    // A full stick turns 40 / 60 of a degree per update, without the 0.25 the mouse has.
    EXPECT_NEAR(camera.yaw, 40.0f / 60.0f * 0.017453292f, 1e-6f);
    EXPECT_GT(camera.distance, 10.0f);
}

TEST_F(FreeCameraTest, TheWheelZoomsExceptWhileQIsHeldAndTheDistanceStaysAboveATenth) {
    const zk_float32 k = 10.0f / 110.0f + 0.01f;
    // At distance 10, k is about 0.101 and one notch about 0.54.
    const zk_float32 step = 40.0f * k / 60.0f * 8.0f;
    input.keys.insert('Q');
    camera.HandleDebugInput(AppMouseEvent{10, 0, 0, 0, 1});
    EXPECT_EQ(camera.distance, 10.0f);
    input.keys.clear();
    camera.HandleDebugInput(AppMouseEvent{10, 0, 0, 0, 1});
    EXPECT_NEAR(camera.distance, 10.0f + step, 1e-5f);
    // With bit 2 the wheel moves the pivot along the view instead.
    camera.HandleDebugInput(AppMouseEvent{10, 4, 0, 0, 1});
    EXPECT_NEAR(camera.distance, 10.0f + step, 1e-5f);
    EXPECT_LT(camera.pivot.z, 10.0f);
    // Steps scaled by the speed factor shrink as the distance falls, so it takes many notches to
    // reach the limit.
    for (int i = 0; i < 100; ++i) camera.HandleDebugInput(AppMouseEvent{10, 8, 0, 0, -1});
    EXPECT_EQ(camera.distance, 0.1f);
}

TEST(FreeOrthoCamera, InitializeSetsTheDefaultBoxAndItsProjection) {
    FreeOrthoCameraOperator camera;
    ASSERT_TRUE(camera.Initialize());
    EXPECT_NEAR(camera.m_world.row[3].z, -10.0f, 1e-6f);
    EXPECT_NEAR(camera.pivot.z, 0.0f, 1e-6f);
    Matrix44 projection;
    camera.GetProjectionMatrix(&projection);
    // 2 / width, so the default box is 200 wide and, by the next line, 200 high.
    EXPECT_FLOAT_EQ(projection.row[0].x, 0.01f);
    EXPECT_FLOAT_EQ(projection.row[1].y, 0.01f);
    EXPECT_FLOAT_EQ(projection.row[2].z, 1.0f / 4999.9f);
    // Depth runs from 0 at 0.1 to 1 at 5000: scale 1 / (5000 - 0.1), offset -0.1 times that.
    EXPECT_FLOAT_EQ(projection.row[3].z, -0.1f / 4999.9f);
    EXPECT_EQ(projection.row[3].x, 0.0f);
    EXPECT_EQ(projection.row[3].w, 1.0f);

    // An off-centre box moves the projection; one with equal sides keeps the last.
    camera.m_volume[OrthoCameraOperator::kBoxLeft] = 0.0f;
    camera.m_volume[OrthoCameraOperator::kBoxRight] = 50.0f;
    camera.UpdateProjection();
    camera.GetProjectionMatrix(&projection);
    // 2 / (50 - 0) = 0.04, with the offset -(0 + 50) / (50 - 0) = -1: x = 0 maps to -1 and x = 50
    // to 1.
    EXPECT_FLOAT_EQ(projection.row[0].x, 0.04f);
    EXPECT_FLOAT_EQ(projection.row[3].x, -1.0f);
    // A height of 0 would divide by zero, so UpdateProjection has to leave the matrix as it was.
    camera.m_volume[OrthoCameraOperator::kBoxTop] = camera.m_volume[OrthoCameraOperator::kBoxBottom];
    camera.UpdateProjection();
    Matrix44 kept;
    camera.GetProjectionMatrix(&kept);
    EXPECT_EQ(kept.row[0].x, projection.row[0].x);
    EXPECT_EQ(kept.row[1].y, projection.row[1].y);
    EXPECT_TRUE(std::isfinite(kept.row[3].y));
}

TEST(FreeOrthoCamera, TheMouseFliesItAndItsUpdateDoesNothing) {
    DebugCameraTestSupport::ScriptedDebugInput input;
    // A pushed stick and a frame time of 0 would move the free camera; this one has to stay at
    // -10.
    input.pad.floats[1] = 1.0f;
    FreeOrthoCameraOperator camera;
    camera.SetInputSource(&input);
    ASSERT_TRUE(camera.Initialize());
    camera.Update(0.0f);
    EXPECT_NEAR(camera.m_world.row[3].z, -10.0f, 1e-6f);
    camera.HandleDebugInput(AppMouseEvent{9, 0, 0, 0, 0});
    // At the free camera's mouse rate 600 pixels come to about 1.75 radians, under half a turn, so
    // the forward's x, the sine of the yaw, is positive.
    camera.HandleDebugInput(AppMouseEvent{9, 1, 600, 0, 0});
    EXPECT_GT(camera.yaw, 0.0f);
    // Turned towards +x about the pivot at the origin: the eye swings to -x.
    EXPECT_GT(camera.m_world.row[2].x, 0.0f);
    EXPECT_LT(camera.m_world.row[3].x, 0.0f);
}

}  // namespace FreeCameraOperatorTest
