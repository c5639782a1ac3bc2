// The quaternion product and the Euler rotation, and the placement transforms built on them.
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace ZKQuaternionTest {

constexpr float kHalfSqrt2 = 0.70710678f;
constexpr float kPi = 3.14159265f;

void ExpectNear(const Vector4& actual, const Vector4& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Rotates v (w 0) by the unit quaternion q.
Vector4 Rotate(const Vector4& q, const Vector4& v) {
    const Vector4 conjugate{-q.x, -q.y, -q.z, q.w};
    // q × v × q*; Quaternion::Multiply(a, b) is the Hamilton product b × a.
    return Quaternion::Multiply(conjugate, Quaternion::Multiply(v, q));
}

TEST(ZKQuaternion, QuaternionProductAppliesTheFirstRotationFirst) {
    const Vector4 identity{0, 0, 0, 1};
    const Vector4 aboutX{kHalfSqrt2, 0, 0, kHalfSqrt2};
    const Vector4 aboutY{0, kHalfSqrt2, 0, kHalfSqrt2};
    const Vector4 q{0.1f, -0.7f, 0.5f, 0.5f};
    ExpectNear(Quaternion::Multiply(q, identity), q);
    ExpectNear(Quaternion::Multiply(identity, q), q);

    const Vector4 p = Quaternion::Multiply(aboutX, aboutY);
    ExpectNear(p, Vector4{0.5f, 0.5f, -0.5f, 0.5f});
    ExpectNear(Rotate(p, Vector4{1, 0, 0, 0}), Vector4{0, 0, -1, 0}, 1e-5f);  // X goes to -Z
    ExpectNear(Rotate(p, Vector4{0, 1, 0, 0}), Vector4{1, 0, 0, 0}, 1e-5f);   // Y goes to X
}

TEST(ZKQuaternion, EulerAnglesTurnAboutZThenXThenY) {
    ExpectNear(Quaternion::FromEuler(0, 0, 0), Vector4{0, 0, 0, 1});
    ExpectNear(Quaternion::FromEuler(0, kPi, 0), Vector4{0, 1, 0, 0}, 1e-6f);

    const float ax = 0.3f, ay = -1.1f, az = 2.0f;
    const Vector4 qx{std::sin(ax / 2), 0, 0, std::cos(ax / 2)};
    const Vector4 qy{0, std::sin(ay / 2), 0, std::cos(ay / 2)};
    const Vector4 qz{0, 0, std::sin(az / 2), std::cos(az / 2)};
    ExpectNear(Quaternion::FromEuler(ax, ay, az), Quaternion::Multiply(Quaternion::Multiply(qz, qx), qy), 1e-5f);
}

TEST(ZKQuaternion, PlacementTransformsComposeLeftFirst) {
    // A quarter turn about Z at (1, 2, 3), then a move by (10, 0, 0).
    PosQuat turn;
    turn.position = {1.0f, 2.0f, 3.0f, 1.0f};
    turn.rotation = {0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2};
    Matrix34 a;
    Matrix34::FromPosQuat(&a, &turn);
    ExpectNear(a.row[0], Vector4{0, -1, 0, 1}, 1e-6f);
    ExpectNear(a.row[1], Vector4{1, 0, 0, 2}, 1e-6f);
    Matrix34 b;
    const Vector4 move{10.0f, 0.0f, 0.0f, 0.0f};
    Matrix34::FromTranslation(&b, &move);
    Matrix34 ab;
    Matrix34::Multiply(&ab, &a, &b);
    ExpectNear(ab.row[0], Vector4{0, -1, 0, 11}, 1e-6f);
    Matrix44 m44;
    Matrix44::FromPosQuat(&m44, &turn);
    Matrix34 back;
    Matrix34::FromMatrix44(&back, &m44);
    for (int i = 0; i < 3; ++i) ExpectNear(back.row[i], a.row[i]);
}

}  // namespace ZKQuaternionTest
