// The cut-scene camera: its lens after set-up, the orientation of its three angles (order, wrap),
// the focus point, SetAngles keeping the roll, and the animation names of camera binders.
#include "Title/Source/Game/Camera/DemoCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Title/Source/Game/Camera/CameraAnimationName.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace DemoCameraOperatorTest {

// Drives a cut-scene camera directly, with no game running: Setup comes first, then SetFrame or
// SetAngles, and the results are read back from the camera's world matrix. In that matrix row 1 is
// the up axis, row 2 the forward axis and row 3 the eye position. Expected axes are written out
// for quarter turns and taken from RotationOfAngles for other angles. The last test needs no
// camera and checks only the text of the animation names.
constexpr zk_float32 kTolerance = 1e-5f;
constexpr zk_float32 kHalfPi = 1.5707963f;
constexpr zk_float32 kTwoPi = 6.2831853f;

// Leaves w out, so the same check serves for directions and points.
void ExpectAxis(const Vector4& actual, zk_float32 x, zk_float32 y, zk_float32 z) {
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
    EXPECT_NEAR(actual.z, z, kTolerance);
}

// The eye and the focus distance keep their defaults unless the test sets them. The field of view
// of 0.6 differs from the 0.75049156 that Setup gives, so a frame that was not applied shows.
DemoCameraFrame Frame(zk_float32 x, zk_float32 y, zk_float32 z) {
    DemoCameraFrame frame;
    frame.angles = {x, y, z, 0.0f};
    frame.fieldOfView = 0.6f;
    frame.viewScale = 1.5f;
    return frame;
}

TEST(DemoCameraOperator, SetupGivesTheCutSceneLensAndACutBothWays) {
    // The screen size is process-wide: later tests must find the one this one started with.
    struct ScreenSizeKept {
        zk_uint32 width = 0, height = 0;
        ScreenSizeKept() { GetDrawScreenSize(&width, &height); }
        // Restoring in the destructor also covers the early return of a failed ASSERT_TRUE.
        ~ScreenSizeKept() { SetDrawScreenSize(width, height); }
    } kept;
    SetDrawScreenSize(1920, 1080);
    DemoCameraOperator camera;
    EXPECT_EQ(camera.GetParamId(), -1);
    EXPECT_FLOAT_EQ(camera.GetFocusDistance(), 10.0f);
    ASSERT_TRUE(camera.Setup(nullptr, -1));
    EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.75049156f);
    EXPECT_NEAR(camera.m_aspect, 16.0f / 9.0f, 1e-6f);
    EXPECT_FLOAT_EQ(camera.m_near, 0.1f);
    EXPECT_FLOAT_EQ(camera.m_far, 5000.0f);
    CameraDefaultState state{};
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 1);
    EXPECT_EQ(state.flags[1], 1);
    // Zero angles, the eye at the origin, distance 10: looking along +z with up +y.
    ExpectAxis(camera.GetTargetPoint(), 0.0f, 0.0f, 10.0f);
    ExpectAxis(camera.m_world.row[2], 0.0f, 0.0f, 1.0f);
    ExpectAxis(camera.m_world.row[1], 0.0f, 1.0f, 0.0f);
    ExpectAxis(camera.m_world.row[3], 0.0f, 0.0f, 0.0f);
}

TEST(DemoCameraOperator, AnglesTurnAboutXThenZThenY) {
    struct Case {
        zk_float32 x, y, z;
        Vector4 forward, up;
    };
    // Each case makes a quarter turn about one axis, which fixes the sign of each angle: a
    // positive y turns forward from +z to +x, and a positive x turns it down to -y while up goes
    // to +z.
    const Case cases[] = {
        {0.0f, kHalfPi, 0.0f, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {kHalfPi, 0.0f, 0.0f, {0, -1, 0, 0}, {0, 0, 1, 0}},
        // The roll alone keeps the forward axis and turns up to -x.
        {0.0f, 0.0f, kHalfPi, {0, 0, 1, 0}, {-1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        DemoCameraOperator camera;
        ASSERT_TRUE(camera.Setup(nullptr, -1));
        DemoCameraFrame frame = Frame(c.x, c.y, c.z);
        frame.eye = {1.0f, 2.0f, 3.0f, 1.0f};
        frame.focusDistance = 4.0f;
        camera.SetFrame(frame);
        ExpectAxis(camera.m_world.row[2], c.forward.x, c.forward.y, c.forward.z);
        ExpectAxis(camera.m_world.row[1], c.up.x, c.up.y, c.up.z);
        ExpectAxis(camera.m_world.row[3], 1.0f, 2.0f, 3.0f);
        // The target lies the focus distance along the forward axis from the eye: in the first
        // case (1 + 4, 2, 3) = (5, 2, 3).
        ExpectAxis(camera.GetTargetPoint(), 1.0f + 4.0f * c.forward.x, 2.0f + 4.0f * c.forward.y,
                   3.0f + 4.0f * c.forward.z);
        EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.6f);
        EXPECT_FLOAT_EQ(camera.m_fifth, 1.5f);
    }
}

TEST(DemoCameraOperator, AnAngleBeyondATurnGivesTheSameCameraAsItsWrappedValue) {
    // 7 and -7 lie just beyond one turn either way; 20 is more than three turns, so taking off a
    // single turn would not bring it within half a turn.
    for (zk_float32 angle : {7.0f, -7.0f, 20.0f}) {
        SCOPED_TRACE(angle);
        const zk_float32 wrapped = DemoCameraOperator::WrapAngle(angle);
        EXPECT_LE(std::fabs(wrapped), 3.1415927f);
        const Matrix44 a = DemoCameraOperator::RotationOfAngles(angle, angle, angle);
        const Matrix44 b = DemoCameraOperator::RotationOfAngles(wrapped, wrapped, wrapped);
        for (int r = 0; r < 3; ++r) ExpectAxis(a.row[r], b.row[r].x, b.row[r].y, b.row[r].z);
    }
    EXPECT_NEAR(DemoCameraOperator::WrapAngle(7.0f), 7.0f - kTwoPi, 1e-5f);
}

TEST(DemoCameraOperator, SetAnglesKeepsTheRoll) {
    DemoCameraOperator camera;
    ASSERT_TRUE(camera.Setup(nullptr, -1));
    camera.SetFrame(Frame(0.3f, 0.4f, 0.5f));
    camera.SetAngles(0.0f, kHalfPi);
    // Exact comparison: angles already within half a turn must come back unchanged, without
    // rounding from a wrap.
    EXPECT_EQ(camera.GetAngles()[0], 0.0f);
    EXPECT_EQ(camera.GetAngles()[1], kHalfPi);
    EXPECT_EQ(camera.GetAngles()[2], 0.5f);
    // SetAngles has to rebuild the matrix too; one left over from the frame's 0.3 and 0.4 would
    // fail here.
    const Matrix44 expected = DemoCameraOperator::RotationOfAngles(0.0f, kHalfPi, 0.5f);
    ExpectAxis(camera.m_world.row[2], expected.row[2].x, expected.row[2].y, expected.row[2].z);
    ExpectAxis(camera.m_world.row[1], expected.row[1].x, expected.row[1].y, expected.row[1].z);
}

TEST(CameraAnimationName, EachFieldIsZeroPaddedToItsWidth) {
    struct Case {
        zk_int32 id, variant;
        const char16_t* name;
    };
    // The id splits into two, two and four digits: 12345678 gives 12, 34 and 5678, while 1020003
    // is read as 01020003 and gives 01, 02 and 0003.
    for (const Case& c : {Case{12345678, 3, u"Cam12_34_5678_3"}, Case{1020003, 0, u"Cam01_02_0003_0"},
                          Case{0, 9, u"Cam00_00_0000_9"}}) {
        ZKTX::ZKWString name;
        // Starting from a longer text shows whether the formatter replaces the old content or
        // leaves part of it behind.
        name.format(u"previous content longer than any name");
        EXPECT_TRUE(FormatCameraAnimationName(&name, c.id, c.variant));
        EXPECT_EQ(std::u16string(name.c_str()), std::u16string(c.name));
    }
}

}  // namespace DemoCameraOperatorTest
