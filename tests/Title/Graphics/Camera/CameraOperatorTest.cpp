// View records, projections, 16:9 fitting, frustum planes and camera transitions.
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Title/Source/Graphics/Draw/DrawContextView.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace CameraOperatorTest {

// Multiplies the point as a row vector, so row 3 of the matrix is the translation and is scaled by
// the point's w. The lanes are written through a pointer to x, which relies on the four floats
// lying next to each other.
Vector4 Transform(const Vector4& p, const Matrix44& m) {
    Vector4 out;
    zk_float32* lanes = &out.x;
    for (int j = 0; j < 4; ++j) {
        const zk_float32* c0 = &m.row[0].x;
        const zk_float32* c1 = &m.row[1].x;
        const zk_float32* c2 = &m.row[2].x;
        const zk_float32* c3 = &m.row[3].x;
        lanes[j] = p.x * c0[j] + p.y * c1[j] + p.z * c2[j] + p.w * c3[j];
    }
    return out;
}

TEST(ViewParam, AspectZeroUsesTheViewportAndTheHalfTexelShiftMovesClipSpace) {
    // The size has to be set before InitDefault, which takes the view's width and height from it.
    SetDrawScreenSize(1920, 1080);
    ViewParam view;
    view.InitDefault();
    EXPECT_EQ(view.width, 1920u);
    EXPECT_EQ(view.height, 1080u);
    EXPECT_FLOAT_EQ(view.fieldOfView, 0.9599311f);
    EXPECT_FLOAT_EQ(view.lodMultiplier, 1.0f);
    const Matrix44 projection = view.GetProjectionMatrix();
    EXPECT_NEAR(projection.row[1].y / projection.row[0].x, 1.7777778f, 1e-5f);
    // With near 0.1 and far 5000, q is about 1.00002. Depth becomes (z * q - 0.1 * q) / z, which
    // is 0 at the near plane and 1 at the far plane.
    const zk_float32 q = 5000.0f / (5000.0f - 0.1f);
    EXPECT_FLOAT_EQ(projection.row[2].z, q);
    EXPECT_FLOAT_EQ(projection.row[2].w, 1.0f);
    EXPECT_FLOAT_EQ(projection.row[3].z, -q * 0.1f);

    view.halfTexel = 1;
    const Matrix44 shifted = view.GetProjectionMatrix();
    // A point on the axis at depth z has w = z; the shift adds (-0.5/w, 0.5/h) times w.
    const Vector4 clip = Transform({0, 0, 10, 1}, shifted);
    EXPECT_NEAR(clip.x / clip.w, -0.5f / 1920.0f, 1e-7f);
    EXPECT_NEAR(clip.y / clip.w, 0.5f / 1080.0f, 1e-7f);
    // The screen size is shared by the whole process, so it is set to 1280 by 720 again and later
    // tests don't inherit 1920 by 1080.
    SetDrawScreenSize(1280, 720);
}

TEST(ViewParam, CubeFacesLookAlongTheirAxesFromThePosition) {
    ViewParam view;
    view.InitDefault();
    const Vector4 position{1, 2, 3, 1};
    // The face index follows the usual cube map order: +x, -x, +y, -y, +z, -z.
    const Vector4 forward[6] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
    for (int face = 0; face < 6; ++face) {
        view.SetCubeFace(face, position);
        // Each face covers a quarter turn, 90 degrees, so that six of them close the cube without
        // gaps.
        EXPECT_FLOAT_EQ(view.fieldOfView, 1.5707964f);
        // A point one unit ahead of the position lies on the view's +z axis.
        const Vector4 ahead{position.x + forward[face].x, position.y + forward[face].y, position.z + forward[face].z, 1};
        const Vector4 local = Transform(ahead, view.GetViewMatrix());
        EXPECT_NEAR(local.x, 0.0f, 1e-5f) << face;
        EXPECT_NEAR(local.y, 0.0f, 1e-5f) << face;
        EXPECT_NEAR(local.z, 1.0f, 1e-5f) << face;
    }
    // Index 6 is past the last face and leaves zeros in the rotation. Face 5, set just before,
    // looks along -z, so its leftover value in row 2 would be -1.
    view.SetCubeFace(6, position);
    EXPECT_EQ(view.world.row[0].x, 0.0f);
    EXPECT_EQ(view.world.row[2].z, 0.0f);
}

TEST(ViewParam, ADrawContextTakesTheViewsMatricesAndSize) {
    ViewParam view;
    view.InitDefault();
    view.width = 640;
    view.height = 360;
    DrawNullContext context;
    SetDrawContextView(&context, &view);
    const Matrix44 expected = view.GetViewProjectionMatrix();
    for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(context.GetViewProjectionMatrix().row[r].y, expected.row[r].y) << r;
    EXPECT_EQ(context.GetViewportHeight(), 360);
    EXPECT_EQ(context.GetFieldOfView(), ViewParam::s_defaultFieldOfView);
    // The context keeps a pointer to the view, not a copy, so the view must outlive its use by the
    // context.
    EXPECT_EQ(context.GetViewParam(), &view);
    // A null on either side makes the call do nothing, so the context still has the view it was
    // given before.
    SetDrawContextView(nullptr, &view);
    SetDrawContextView(&context, nullptr);
    EXPECT_EQ(context.GetViewParam(), &view);
}

TEST(ViewParam, RecordConversionKeepsEveryField) {
    ViewParam view;
    view.InitDefault();
    view.aspect = 1.5f;
    view.halfTexel = 1;
    view.focusPoint = {1, 2, 3, 4};
    CameraViewRecord record{};
    view.ToRecord(&record);
    // The target starts zeroed, so the non-zero values checked below can only have come through
    // the record.
    ViewParam back{};
    back.FromRecord(record);
    EXPECT_EQ(back.aspect, 1.5f);
    EXPECT_EQ(back.width, view.width);
    EXPECT_EQ(back.halfTexel, 1);
    EXPECT_EQ(back.focusPoint.w, 4.0f);
    EXPECT_EQ(back.lodMultiplier, 1.0f);
}

TEST(FitSixteenByNine, CentresTheViewport) {
    // The width decides here: 1280 * 9 / 16 = 720 lines, and the remaining 1024 - 720 = 304 are
    // split into 152 above and below.
    const SixteenByNineFit tall = FitSixteenByNine(1280, 1024);
    EXPECT_EQ(tall.width, 1280u);
    EXPECT_EQ(tall.height, 720u);
    EXPECT_EQ(tall.offsetY, 152u);
    EXPECT_EQ(tall.offsetX, 0u);
    const SixteenByNineFit exact = FitSixteenByNine(1920, 1080);
    EXPECT_EQ(exact.width, 1920u);
    EXPECT_EQ(exact.height, 1080u);
    EXPECT_EQ(exact.offsetX + exact.offsetY, 0u);
    // The height decides here: 1080 * 16 / 9 = 1920 columns, and the remaining 640 are split into
    // 320 on each side.
    const SixteenByNineFit wide = FitSixteenByNine(2560, 1080);
    EXPECT_EQ(wide.width, 1920u);
    EXPECT_EQ(wide.offsetX, 320u);
}

// Sets the translation row alone and leaves the rotation as the constructor made it, so these
// cameras look along +z. Aspect 1 with near 1 and far 100 keeps the frustum easy to work out by
// hand.
PerspectiveCameraOperator MakeCamera(const Vector4& position, zk_float32 fov) {
    PerspectiveCameraOperator camera;
    camera.m_world.row[3] = position;
    camera.m_fieldOfView = fov;
    camera.m_aspect = 1.0f;
    camera.m_near = 1.0f;
    camera.m_far = 100.0f;
    return camera;
}

TEST(CameraOperator, TargetPointAndFrustumPlanesFollowTheWorldMatrix) {
    PerspectiveCameraOperator camera = MakeCamera({10, 0, 0, 1}, 1.5707964f);
    const Vector4 target = camera.GetTargetPoint();
    EXPECT_FLOAT_EQ(target.x, 10.0f);
    // The target lies five units in front of the camera, along its z axis.
    EXPECT_FLOAT_EQ(target.z, 5.0f);
    Vector4 planes[6];
    camera.GetFrustumPlanes(planes);
    // The plane normals point outwards: the value is negative inside the frustum and positive
    // outside. A point is inside only if it is negative for all six planes.
    auto value = [](const Vector4& plane, const Vector4& p) { return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w; };
    const Vector4 inside{10, 0, 50, 1};
    for (int i = 0; i < 6; ++i) EXPECT_LT(value(planes[i], inside), 0.0f) << i;
    EXPECT_GT(value(planes[4], {10, 0, 0.5f, 1}), 0.0f);   // before the near plane
    EXPECT_GT(value(planes[5], {10, 0, 150, 1}), 0.0f);    // beyond the far plane
    // With a 90 degree view the frustum at z = 10 reaches 10 units to either side of x = 10, so
    // from 0 to 20, and x = -50 is well outside.
    EXPECT_GT(value(planes[0], {-50, 0, 10, 1}), 0.0f);    // far to the left
    CameraDefaultState state{};
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 1);
    EXPECT_EQ(state.values[1], 0.0f);
}

TEST(TransitionCameraOperator, EaseOutCubicCoversSevenEighthsAtHalfTimeThenSwitches) {
    PerspectiveCameraOperator from = MakeCamera({0, 0, 0, 1}, 1.0f);
    PerspectiveCameraOperator to = MakeCamera({8, 0, 0, 1}, 2.0f);
    TransitionCameraOperator transition(GetSystemHeapAllocator());
    // The transition holds pointers to the two local cameras, which therefore have to outlive it.
    // They are added before Initialize.
    transition.m_cameras.push_back(&from);
    transition.m_cameras.push_back(&to);
    ASSERT_TRUE(transition.Initialize());
    transition.Update(0.1f);
    EXPECT_EQ(transition.m_fieldOfView, 1.0f);  // mode 0 copies the current camera
    transition.StartTransition(1, TransitionCameraOperator::kEaseOutCubic, 1.0f);
    transition.Update(0.5f);
    // Ease-out cubic is 1 - (1 - t)^3, so half the time gives 0.875. The position goes from 0 to 7
    // and the field of view from 1 to 1.875.
    EXPECT_NEAR(transition.m_world.row[3].x, 8.0f * 0.875f, 1e-5f);
    EXPECT_NEAR(transition.m_fieldOfView, 1.875f, 1e-5f);
    // The second half second reaches the full duration of 1, which makes camera 1 current and ends
    // the transition.
    transition.Update(0.5f);
    EXPECT_EQ(transition.m_current, 1);
    EXPECT_EQ(transition.m_mode, TransitionCameraOperator::kNone);
    EXPECT_EQ(transition.m_world.row[3].x, 8.0f);

    transition.StartTransition(0, TransitionCameraOperator::kLinear, 2.0f);
    transition.Update(0.5f);
    // A quarter of the two seconds has passed, so the position has covered a quarter of the way
    // from 8 to 0.
    EXPECT_NEAR(transition.m_world.row[3].x, 6.0f, 1e-5f);
    // The cut replaces the linear transition that is still running. With zero duration it
    // completes on the next update, even one with no time in it.
    transition.StartTransition(0, TransitionCameraOperator::kCut, 0.0f);
    transition.Update(0.0f);
    EXPECT_EQ(transition.m_current, 0);
}

TEST(TransitionCameraOperator, SlerpIsLinearForNearlyEqualRotationsAndTakesTheShortWay) {
    const Vector4 a{0, 0, 0, 1};
    // The angle between equal quaternions is 0, and the usual slerp weights would divide by its
    // sine and give NaN, hence the linear path.
    const Vector4 same = SlerpQuaternion(a, a, 0.3f);
    EXPECT_FALSE(std::isnan(same.w));
    EXPECT_FLOAT_EQ(same.w, 1.0f);
    // The negated quaternion is the same rotation: the result stays there.
    const Vector4 flipped = SlerpQuaternion(a, {0, 0, 0, -1}, 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(flipped.w), 1.0f);
    // A quarter turn about y, halfway: an eighth turn.
    const zk_float32 s = std::sqrt(0.5f);
    // A quaternion holds half the turn's angle, so (0, s, 0, s) is 90 degrees about y. Halfway is
    // 45 degrees, whose half angle is pi / 8: y is about 0.383 and w about 0.924.
    const Vector4 half = SlerpQuaternion(a, {0, s, 0, s}, 0.5f);
    EXPECT_NEAR(half.y, std::sin(3.14159265f / 8), 1e-5f);
    EXPECT_NEAR(half.w, std::cos(3.14159265f / 8), 1e-5f);

    // The rotation rows read back into the same quaternion.
    Matrix44 m{};
    QuaternionToRotationRows(half, &m);
    m.row[3] = {0, 0, 0, 1};
    Vector4 back;
    Matrix44::ToUnitQuaternion(&back, &m);
    // A quaternion and its negative are the same rotation, so the dot product may come back as 1
    // or -1.
    const zk_float32 dot = back.x * half.x + back.y * half.y + back.z * half.z + back.w * half.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

}  // namespace CameraOperatorTest

namespace CameraOperatorProjectionTest {

TEST(PerspectiveCameraOperator, ProjectionOfTheDefaultLens) {
    PerspectiveCameraOperator camera;
    camera.m_fieldOfView = 0.9599311f;
    camera.m_aspect = 16.0f / 9.0f;
    camera.m_near = 0.1f;
    camera.m_far = 5000.0f;
    // The projection is worked out from the lens fields here, so it has to be called after they
    // change and before the matrix is read.
    camera.UpdateProjection();
    Matrix44 m;
    camera.GetProjectionMatrix(&m);
    // The y scale is 1 / tan(0.9599311 / 2), about 1.921, and the x scale is that divided by the
    // aspect of 16:9, about 1.0806.
    EXPECT_NEAR(m.row[0].x, 1.0805524f, 1e-6f);
    EXPECT_NEAR(m.row[1].y, 1.9209821f, 1e-6f);
    EXPECT_NEAR(m.row[2].z, 1.0000200f, 1e-6f);
    EXPECT_EQ(m.row[2].w, 1.0f);
    EXPECT_NEAR(m.row[3].z, -0.1000020f, 1e-6f);
    EXPECT_EQ(m.row[3].w, 0.0f);
    EXPECT_EQ(m.row[0].y, 0.0f);
    EXPECT_EQ(m.row[1].x, 0.0f);
}

}  // namespace CameraOperatorProjectionTest
