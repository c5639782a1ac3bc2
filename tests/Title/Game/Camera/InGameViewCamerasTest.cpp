// The normal, subjective and fall-dead cameras: the stick speed rule (braking through a reversal),
// the pitch limits, the subjective camera's transitions and field of view with and without a row,
// the horizontal clip without a physics world, and the fall-dead camera's drift and turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "Title/Source/Game/Camera/FallDeadCameraOperator.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Camera/SubjectiveCameraOperator.h"

namespace InGameViewCamerasTest {

constexpr zk_float32 kHalfPi = 1.5707963f;

TEST(CameraStickRules, AReversalBrakesToZeroBeforeAcceleratingTheOtherWay) {
    using CameraStickRules::StepSpeed;
    struct Case {
        zk_float32 speed, input, expected;
    };
    // Goal = 2 x input; accel 4 (x |input|), decel 10, dt 0.1.
    for (const Case c : {Case{1.0f, -1.0f, 0.0f}, Case{0.5f, -1.0f, 0.0f}, Case{0.0f, -1.0f, -0.4f},
                         Case{-1.9f, -1.0f, -2.0f}, Case{1.5f, 0.0005f, 0.5f}, Case{0.5f, 1.0f, 0.9f},
                         Case{-0.5f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.input);
        EXPECT_NEAR(StepSpeed(c.speed, 2.0f * c.input, c.input, 4.0f, 10.0f, 0.1f), c.expected, 1e-5f);
    }
}

TEST(CameraStickRules, AtAPitchLimitOnlyTheSpeedTowardsItIsCancelled) {
    struct Case {
        zk_float32 pitch, speed, pitchAfter, speedAfter;
    };
    // Margins 0.2 below and 0.3 above: limits -pi/2 + 0.2 and pi/2 - 0.3.
    const zk_float32 lo = 0.2f - kHalfPi, hi = kHalfPi - 0.3f;
    for (const Case c : {Case{-1.5f, -1.0f, lo, 0.0f}, Case{-1.5f, 1.0f, lo, 1.0f}, Case{1.4f, 1.0f, hi, 0.0f},
                         Case{1.4f, -1.0f, hi, -1.0f}, Case{0.0f, 1.0f, 0.0f, 1.0f}}) {
        zk_float32 pitch = c.pitch, speed = c.speed;
        CameraStickRules::ClampPitch(&pitch, &speed, 0.2f, 0.3f);
        EXPECT_NEAR(pitch, c.pitchAfter, 1e-6f);
        EXPECT_EQ(speed, c.speedAfter);
    }
}

class ViewCamerasTest : public CameraTableTestSupport::CameraTableTest {
protected:
    static ZKTest::ParamTableRow SubjectiveRow(zk_uint32 id, zk_float32 fov, zk_uint8 in, zk_uint8 out) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data.assign(CameraSubjectiveParamRow::kSize, 0);
        std::memcpy(row.data.data() + 4, &fov, 4);
        const zk_float32 eyeY = 1.6f, lookZ = 1.0f, inTime = 0.4f, outTime = 0.6f;
        std::memcpy(row.data.data() + 24, &eyeY, 4);
        std::memcpy(row.data.data() + 16, &lookZ, 4);
        row.data[88] = in;
        row.data[89] = out;
        std::memcpy(row.data.data() + 92, &inTime, 4);
        std::memcpy(row.data.data() + 96, &outTime, 4);
        return row;
    }
};

TEST_F(ViewCamerasTest, TheSubjectiveCameraTakesItsRowsTransitionAndFieldOfView) {
    Deliver(1, {SubjectiveRow(1, 0.0001f, 0, 2), SubjectiveRow(2, 1.2f, 3, 0)});
    SubjectiveCameraOperator camera;
    ASSERT_TRUE(camera.Setup(character, 99));
    CameraDefaultState state{};
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 3);
    EXPECT_EQ(state.flags[1], 3);
    EXPECT_FLOAT_EQ(state.values[0], 0.2f);
    EXPECT_FLOAT_EQ(state.values[1], 0.2f);
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.9599311f);
    // Without a row the stick does not turn it.
    camera.Update(0.1f);
    EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_EQ(camera.yawSpeed, 0.0f);
    camera.SetParamId(-5);
    EXPECT_EQ(camera.rowId, 99);
    camera.SetParamId(1);
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 1);
    EXPECT_EQ(state.flags[1], 2);
    EXPECT_FLOAT_EQ(state.values[0], 0.4f);
    EXPECT_FLOAT_EQ(state.values[1], 0.6f);
    camera.Update(0.1f);
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.017453292f);
    camera.SetParamId(2);
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[1], 1);
    camera.Update(0.1f);
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, 1.2f);
    // Base-point mode 0: the eye 1.6 above the character's position, looking ahead along +z.
    EXPECT_NEAR(camera.m_world.row[3].y, 1.6f, 1e-4f);
    EXPECT_NEAR(camera.GetTargetPoint().z, 21.0f, 1e-4f);
}

TEST_F(ViewCamerasTest, TheFallDeadCameraDriftsForHalfASecondThenOnlyTurns) {
    FallDeadCameraOperator camera;
    ASSERT_TRUE(camera.Setup(character, -1));
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.9599311f);
    PerspectiveCameraOperator follow;
    follow.m_world = Matrix44::Identity();
    follow.m_world.row[3] = {0.0f, 5.0f, 0.0f, 1.0f};
    follow.m_fieldOfView = 0.7f;
    camera.TakeOver(follow);
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.7f);
    // The character stands at (10, 0, 20): each update moves a tenth of the way in x and z.
    camera.Update(0.1f);
    EXPECT_NEAR(camera.m_world.row[3].x, 1.0f, 1e-3f);
    EXPECT_NEAR(camera.m_world.row[3].z, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera.m_world.row[3].y, 5.0f);
    for (int i = 0; i < 4; ++i) camera.Update(0.1f);
    const Vector4 stopped = camera.m_world.row[3];
    Place(0.0f, {-10.0f, 0.0f, 20.0f});
    camera.Update(0.1f);
    EXPECT_EQ(camera.m_world.row[3].x, stopped.x);
    EXPECT_EQ(camera.m_world.row[3].z, stopped.z);
    // It looks at the character.
    const zk_float32 dx = -10.0f - stopped.x, dy = -5.0f, dz = 20.0f - stopped.z;
    const zk_float32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_NEAR(camera.m_world.row[2].x, dx / d, 1e-4f);
    EXPECT_NEAR(camera.m_world.row[2].z, dz / d, 1e-4f);
}

TEST(ClipHorizontalMove, WithoutAPhysicsWorldTheGoalStays) {
    Vector4 goal{3.0f, 4.0f, 5.0f, 1.0f};
    EXPECT_FALSE(ClipHorizontalMove(&goal, {0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(goal.x, 3.0f);
    EXPECT_EQ(goal.y, 4.0f);
    EXPECT_EQ(goal.z, 5.0f);
}

}  // namespace InGameViewCamerasTest
