// The small rotation, comparison and scalar operations the character and bullet code share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ClassLibrary/Core/Math/ZKMatrix33.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "MathTestSupport.h"

namespace ZKSmallOpsTest {

using namespace mathtest;

// A unit quaternion of angle radians about a unit axis.
Vector4 AxisAngle(const Vector4& axis, float angle) {
    const float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

TEST(SmallOpsTest, QuaternionsRotateInvertAndGiveTheForwardAxis) {
    ExpectVectorNear(Quaternion::Identity(), Vector4{0, 0, 0, 1}, 0);
    // A quarter turn about +Y takes +Z to +X; about +X it takes +Z to -Y.
    const Vector4 yaw = AxisAngle(D(0, 1, 0), 1.5707964f);
    ExpectVectorNear(Quaternion::Rotate(D(0, 0, 1), yaw), D(1, 0, 0), 1e-6f);
    ExpectVectorNear(Transform::GetForwardAxis(yaw), D(1, 0, 0), 1e-6f);
    const Vector4 pitch = AxisAngle(D(1, 0, 0), 1.5707964f);
    ExpectVectorNear(Quaternion::Rotate(D(0, 0, 1), pitch), D(0, -1, 0), 1e-6f);
    ExpectVectorNear(Transform::GetForwardAxis(pitch), Quaternion::Rotate(D(0, 0, 1), pitch), 1e-6f);
    // Rotating by the inverse undoes the rotation; a doubled quaternion inverts to half length.
    const Vector4 q = AxisAngle(D(0.6f, 0.0f, 0.8f), 0.7f);
    const Vector4 v = D(1, 2, 3);
    ExpectVectorNear(Quaternion::Rotate(Quaternion::Rotate(v, q), Quaternion::Inverse(q)), v, 1e-5f);
    const Vector4 twice = {2 * q.x, 2 * q.y, 2 * q.z, 2 * q.w};
    const Vector4 inverse = Quaternion::Inverse(twice);
    ExpectVectorNear(inverse, Vector4{-q.x / 2, -q.y / 2, -q.z / 2, q.w / 2}, 1e-6f);
    // At or below epsilon the inverse is zero rather than a division by almost nothing.
    ExpectVectorNear(Quaternion::Inverse(Vector4{0, 0, 0, 1e-4f}), Vector4{0, 0, 0, 0}, 0);
    ExpectVectorNear(Quaternion::Inverse(Vector4{0, 0, 0, 0}), Vector4{0, 0, 0, 0}, 0);
}

TEST(SmallOpsTest, MatrixBuildersKeepWhatTheyDoNotSet) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = P(1, 2, 3);
    // FromForward rebuilds the axes from the direction with up (0, 1, 0), keeping the position.
    m.FromForward(Addr(D(2, 0, 0)));
    ExpectVectorNear(m.row[2], D(1, 0, 0), 1e-6f);
    ExpectVectorNear(m.row[1], D(0, 1, 0), 1e-6f);
    ExpectVectorNear(m.row[0], D(0, 0, -1), 1e-6f);
    ExpectVectorNear(m.row[3], P(1, 2, 3), 0);
    // SetTranslation forces w to 1 and keeps the axes.
    m.SetTranslation(Addr(Vector4{4, 5, 6, 0}));
    ExpectVectorNear(m.row[3], P(4, 5, 6), 0);
    ExpectVectorNear(m.row[2], D(1, 0, 0), 1e-6f);

    Matrix34 t;
    Matrix34::FromTranslation(&t, Addr(P(7, 8, 9)));
    ExpectVectorNear(t.row[0], Vector4{1, 0, 0, 7}, 0);
    ExpectVectorNear(t.row[1], Vector4{0, 1, 0, 8}, 0);
    ExpectVectorNear(t.row[2], Vector4{0, 0, 1, 9}, 0);

    // The column form of a 3x3 holds its columns with a zero translation.
    const Matrix33 r = {{{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 10, 9}}};
    Matrix33::ToColumnForm(&t, &r);
    ExpectVectorNear(t.row[0], Vector4{1, 4, 7, 0}, 0);
    ExpectVectorNear(t.row[1], Vector4{2, 5, 8, 0}, 0);
    ExpectVectorNear(t.row[2], Vector4{3, 6, 10, 0}, 0);
}

TEST(SmallOpsTest, LaneTestsGatherAndScalarHelpers) {
    const Vector4 a = {1, 2, 3, 4};
    const Vector4 b = {5, 6, 7, 8};
    Vector4 out;
    ExpectVectorNear(*Vector4::GatherZW(&out, &a, &b), Vector4{3, 7, 4, 8}, 0);
    EXPECT_TRUE(Vector4::AllLess(&a, &b));
    EXPECT_FALSE(Vector4::AllGreater(&a, &b));
    EXPECT_TRUE(Vector4::AllGreater(&b, &a));
    // One equal lane or one NaN lane fails the test.
    const Vector4 equalW = {5, 6, 7, 4};
    EXPECT_FALSE(Vector4::AllLess(&a, &equalW));
    const Vector4 nan = {0, 0, 0, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_FALSE(Vector4::AllLess(&nan, &b));
    EXPECT_FALSE(Vector4::AllGreater(&nan, &a));
    ExpectVectorNear(Vector4::Epsilon(), Vector4{1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f},
                     0);

    EXPECT_TRUE(NearlyEqual(1.0f, 1.25f, 0.25f));  // the tolerance itself counts
    EXPECT_FALSE(NearlyEqual(1.0f, 1.5f, 0.25f));
    EXPECT_FALSE(NearlyEqual(std::numeric_limits<float>::quiet_NaN(), 1.0f, 10.0f));

    EXPECT_EQ(InverseLerpClamped(2, 4, 1), 0.0f);
    EXPECT_EQ(InverseLerpClamped(2, 4, 2), 0.0f);
    EXPECT_EQ(InverseLerpClamped(2, 4, 3), 0.5f);
    EXPECT_EQ(InverseLerpClamped(2, 4, 4), 1.0f);
    EXPECT_EQ(InverseLerpClamped(4, 4, 4), 0.0f);  // an empty range: a step, never 0/0

    EXPECT_EQ(RadiansToDegrees(1.0f), 57.29578f);
    EXPECT_NEAR(RadiansToDegrees(3.14159265f), 180.0f, 1e-4f);
}

}  // namespace ZKSmallOpsTest
