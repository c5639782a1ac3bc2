/*
 * Pins down the numeric conventions of the vector, matrix, quaternion and angle helpers with small
 * inputs worked out by hand. Vectors are rows multiplied from the left, so in a product the left
 * matrix acts first and a translation sits in row 3. Many cases aim at edges: zero and infinite
 * lengths, NaN lanes, negative zero, ties between quaternion branches and angles at half a turn. A
 * tolerance of 0 demands exact values, while a small one allows for rounding in trigonometry and
 * roots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "MathTestSupport.h"

namespace ZKVector4Test {

using namespace mathtest;

Matrix44 Diagonal(float a, float b, float c) {
    return Matrix44{{{a, 0, 0, 0}, {0, b, 0, 0}, {0, 0, c, 0}, {0, 0, 0, 1}}};
}

// Sends each row of a through b, which yields the product a * b. With row vectors the result
// applies a first and b second.
Matrix44 Multiply(const Matrix44& a, const Matrix44& b) {
    Matrix44 out{};
    for (int i = 0; i < 4; ++i) Vector4::Transform(&out.row[i], &a.row[i], &b);
    return out;
}

TEST(Vector4Test, LaneArithmeticAndMasks) {
    const Vector4 a{1, 2, 3, 4};
    const Vector4 b{4, 2, 1, std::numeric_limits<float>::quiet_NaN()};
    Vector4 out;
    ExpectVectorNear(*Vector4::Sub(&out, &a, Addr(Vector4{1, 1, 1, 1})), {0, 1, 2, 3}, 0);
    ExpectVectorNear(*a.Sub(&out, Addr(Vector4{1, 2, 3, 4})), {0, 0, 0, 0}, 0);
    ExpectVectorNear(*Vector4::Mul(&out, &a, &a), {1, 4, 9, 16}, 0);
    Vector4::LessOrEqualMask(&out, &a, &b);
    EXPECT_EQ(Bits(out.x), 0xFFFFFFFFu);
    EXPECT_EQ(Bits(out.y), 0xFFFFFFFFu);  // equal counts
    EXPECT_EQ(Bits(out.z), 0u);
    EXPECT_EQ(Bits(out.w), 0u);  // NaN is unordered
    // Compared by bits because -0.0f == 0.0f holds, so a value comparison would not notice a sign
    // that was kept.
    EXPECT_EQ(Bits(Fabs(-0.0f)), 0u);
    EXPECT_EQ(Fabs(-2.5f), 2.5f);
}

TEST(Vector4Test, SmallConstantHelpers) {
    const Vector4 xyzx = MakeVectorXYZX(0, -1, 0);
    ExpectVectorNear(xyzx, {0, -1, 0, 0}, 0);
    Vector4 v{9, 9, 9, 9};
    EXPECT_EQ(GetUnitZVector(&v), &v);
    ExpectVectorNear(v, {0, 0, 1, 0}, 0);
    ExpectVectorNear(*v.SetOne(), {1, 1, 1, 1}, 0);
}

TEST(Vector4Test, TransformIsRowVectorTimesMatrix) {
    const Matrix44 m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    Vector4 v{1, 0, 2, 1};
    Vector4::Transform(&v, &v, &m);  // in place
    // The input picks row 0 + 2 * row 2 + row 3, so x is 1 + 18 + 13 = 32. Writing over the input
    // shows that no lane is read after it was overwritten.
    ExpectVectorNear(v, {1 + 18 + 13, 2 + 20 + 14, 3 + 22 + 15, 4 + 24 + 16}, 0);
}

TEST(Vector4Test, Normalize3ScaledKeepsPlaneMeaning) {
    Vector4 out;
    // The xyz length is 5 and all four lanes are divided by it, so w goes from 10 to 2 and the
    // plane stays where it was.
    ExpectVectorNear(*Vector4::Normalize3Scaled(&out, Addr(Vector4{0, 3, 4, 10})), {0, 0.6f, 0.8f, 2}, 1e-6f);
    // A zero normal clears w as well; the 7 does not survive.
    ExpectVectorNear(*Vector4::Normalize3Scaled(&out, Addr(Vector4{0, 0, 0, 7})), {0, 0, 0, 0}, 0);
    const float inf = std::numeric_limits<float>::infinity();
    Vector4::Normalize3Scaled(&out, Addr(Vector4{inf, 0, 0, 1}));
    EXPECT_EQ(out.w, inf);
}

TEST(Matrix44Test, TransposeAndFromMatrix34) {
    Matrix44 m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    Matrix44::Transpose(&m, &m);  // in place
    ExpectVectorNear(m.row[0], {1, 5, 9, 13}, 0);
    ExpectVectorNear(m.row[3], {4, 8, 12, 16}, 0);

    const Matrix34 m34{{{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}}};
    Matrix44 out;
    Matrix44::FromMatrix34(&out, &m34);
    // The translation moves from the w column of the 3x4 form into row 3, and the last column
    // becomes 0, 0, 0, 1.
    ExpectMatrixNear(out, Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}}, 0);
    Matrix34 copy;
    Matrix34::Copy(&copy, &m34);
    EXPECT_EQ(copy.row[2].w, 7.0f);
}

TEST(Matrix44Test, ToQuaternionTakesTheLargestCase) {
    Matrix44 m = Diagonal(1, 1, 1);
    ExpectVectorNear(Matrix44::ToQuaternion(&m), {0, 0, 0, 1}, 1e-7f);
    MatrixRotationX(&m, 0.5f);
    // The lanes are sin(0.25) and cos(0.25), half of the 0.5 radian turn.
    ExpectVectorNear(Matrix44::ToQuaternion(&m), {0.247404f, 0, 0, 0.968912f}, 1e-6f);
    MatrixRotationX(&m, 3.14159265f);
    // At half a turn the trace is 1 - 1 - 1 = -1, so w can no longer be the divisor and the x case
    // takes over.
    ExpectVectorNear(Matrix44::ToQuaternion(&m), {1, 0, 0, 0}, 1e-6f);

    // Trace just below FLT_EPSILON takes the x case, just above it the w case.
    m = Diagonal(1e-7f, 0, 0);
    EXPECT_FLOAT_EQ(Matrix44::ToQuaternion(&m).x, 0.5f * std::sqrt(1.0f + 1e-7f));
    EXPECT_EQ(Matrix44::ToQuaternion(&m).w, 0.0f);
    m = Diagonal(1.2e-7f, 0, 0);
    EXPECT_FLOAT_EQ(Matrix44::ToQuaternion(&m).w, 0.5f * std::sqrt(1.0f + 1.2e-7f));
    EXPECT_EQ(Matrix44::ToQuaternion(&m).x, 0.0f);

    // Ties: y over z, x over both.
    m = Diagonal(-0.6f, 0.3f, 0.3f);
    // The trace is 0, which rules out the w case, and y and z tie at 0.3. The y case wins and
    // gives 0.5 * sqrt(1 + 0.3 + 0.6 - 0.3), about 0.632.
    EXPECT_GT(Matrix44::ToQuaternion(&m).y, 0.0f);
    EXPECT_EQ(Matrix44::ToQuaternion(&m).z, 0.0f);
    m = Diagonal(-0.5f, -0.5f, 1);
    ExpectVectorNear(Matrix44::ToQuaternion(&m), {0, 0, 0.5f * std::sqrt(3.0f), 0}, 1e-7f);

    // All zero: x case with ax = 0, so (0.5, 0, 0, 0), and (1, 0, 0, 0) once normalised.
    m = Matrix44{};
    ExpectVectorNear(Matrix44::ToQuaternion(&m), {0.5f, 0, 0, 0}, 0);
    Vector4 unit;
    ExpectVectorNear(*Matrix44::ToUnitQuaternion(&unit, &m), {1, 0, 0, 0}, 0);
}

TEST(Matrix44Test, ScaledRotationQuaternionLength) {
    // A rotation scaled by 2 gives a longer quaternion; the unit form has length 1.
    const Matrix44 m = Diagonal(2, 2, 2);
    const Vector4 q = Matrix44::ToQuaternion(&m);
    // The trace is 6, so w = 0.5 * sqrt(1 + 6) = 1.3229, and the other lanes are zero because the
    // matrix is diagonal.
    EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1.3229f, 1e-4f);
    Vector4 unit;
    ExpectVectorNear(*Matrix44::ToUnitQuaternion(&unit, &m), {0, 0, 0, 1}, 1e-7f);
}

TEST(Matrix44Test, PosQuatFromMatrixCopiesToOut) {
    Matrix44 m;
    MatrixRotationZ(&m, 1.0f);
    m.row[3] = Vector4{1, 2, 3, 1};
    PosQuat self{}, out{};
    // The result goes both into the object itself and into out, and the returned pointer is out;
    // the checks below cover all three.
    EXPECT_EQ(self.FromMatrix(&out, &m), &out);
    ExpectVectorNear(out.position, {1, 2, 3, 1}, 0);
    ExpectVectorNear(out.rotation, {0, 0, std::sin(0.5f), std::cos(0.5f)}, 1e-6f);
    ExpectVectorNear(self.rotation, out.rotation, 0);
}

TEST(Matrix44Test, RotationRowsAndEulerOrder) {
    Matrix44 m;
    MatrixRotationY(&m, 0.3f);
    ExpectVectorNear(m.row[0], {std::cos(0.3f), 0, -std::sin(0.3f), 0}, 1e-7f);
    MatrixRotationXCopy(&m, 1.5707964f);
    ExpectVectorNear(m.row[1], {0, 0, 1, 0}, 1e-7f);
    MatrixRotationZCopy(&m, 1.5707964f);
    ExpectVectorNear(m.row[0], {0, 1, 0, 0}, 1e-7f);

    Matrix44 rx, ry, rz, euler;
    MatrixRotationX(&rx, 0.3f);
    MatrixRotationY(&ry, 0.5f);
    MatrixRotationZ(&rz, 0.7f);
    // The w lane of 123 must have no influence. The angles apply in the order z, x, y for a row
    // vector, as the product below spells out.
    MatrixFromEulerAngles(Vector4{0.3f, 0.5f, 0.7f, 123.0f}, &euler);
    ExpectMatrixNear(euler, Multiply(Multiply(rz, rx), ry), 4e-7f);
}

TEST(Matrix44Test, LookAtBuildsAViewMatrix) {
    const Vector4 eye = P(1, 2, 3);
    Matrix44 view;
    // The third argument is a direction, not a target point: looking along -y from (1, 2, 3), the
    // point (1, -3, 3) lies 5 ahead and lands at z = 5.
    Matrix44::LookAt(&view, &eye, Addr(Vector4{0, -1, 0, 0}), Addr(Vector4{0, 0, 1, 1}));
    // The eye maps to the origin, a point ahead of it to +z.
    Vector4 out;
    ExpectVectorNear(*Vector4::Transform(&out, &eye, &view), {0, 0, 0, 1}, 1e-6f);
    const Vector4 ahead = P(1, -3, 3);
    ExpectVectorNear(*Vector4::Transform(&out, &ahead, &view), {0, 0, 5, 1}, 1e-6f);
    const Vector4 above = P(1, 2, 4);
    EXPECT_NEAR(Vector4::Transform(&out, &above, &view)->y, 1.0f, 1e-6f);
    // A zero direction normalises to zero rather than NaN.
    Matrix44::LookAt(&view, &eye, Addr(Vector4{0, 0, 0, 0}), Addr(Vector4{0, 1, 0, 0}));
    // Adding the lanes is enough, because a NaN in any of them makes the sum NaN.
    for (const Vector4& row : view.row) EXPECT_FALSE(std::isnan(row.x + row.y + row.z + row.w));
}

TEST(VectorSinCosTest, MatchesLibraryAcrossTurns) {
    for (float a = -40.0f; a < 40.0f; a += 0.37f) {
        Vector4 s, c;
        // Each lane gets a different angle so that mixed-up lanes show. The zero lane must come
        // out exactly as 0 and 1, not merely close.
        VectorSinCos(Vector4{a, -a, a * 0.5f, 0.0f}, &s, &c);
        EXPECT_NEAR(s.x, std::sin(a), 2e-6f) << a;
        EXPECT_NEAR(c.y, std::cos(-a), 2e-6f) << a;
        EXPECT_NEAR(s.z, std::sin(a * 0.5f), 2e-6f) << a;
        EXPECT_EQ(s.w, 0.0f);
        EXPECT_EQ(c.w, 1.0f);
    }
    // Quotients beyond 2^23 are left unrounded; the result is still a finite value in [-1, 1] or NaN
    // for infinity.
    Vector4 s, c;
    // The infinite lane must turn into NaN without spoiling its neighbour, which still gives sin
    // of a quarter turn.
    VectorSinCos(Vector4{std::numeric_limits<float>::infinity(), 1.5707964f, 0, 0}, &s, &c);
    EXPECT_TRUE(std::isnan(s.x));
    EXPECT_NEAR(s.y, 1.0f, 1e-7f);
}

TEST(WrapAngleTest, Cases) {
    const float pi = 3.14159274f;
    // At exactly half a turn the sign flips, pi to -pi and back. Otherwise whole turns come off: 7
    // - 6.2831855 = 0.7168145, while 1 and 3 pass through unchanged.
    struct Case {
        float in, out;
    } cases[] = {{pi, -pi}, {-pi, pi}, {1.0f, 1.0f}, {7.0f, 0.716814518f}, {9.42477798f, 3.14159250f},
                 {-7.0f, -0.716814518f}, {3.0f, 3.0f}};
    for (const Case& c : cases) EXPECT_EQ(WrapAngle(c.in), c.out) << c.in;
    EXPECT_EQ(Bits(WrapAngle(-0.0f)), 0x80000000u);  // -0 stays -0
    EXPECT_EQ(Bits(WrapAngle(0.0f)), 0u);
}

TEST(Vector4Test, SmallLaneHelpers) {
    const Vector4 a{1, 2, 3, 4};
    const Vector4 b{5, -6, 7, 8};
    Vector4 out{};
    Vector4::WithW(&out, &a, &b);
    EXPECT_TRUE(out.x == 1 && out.y == 2 && out.z == 3 && out.w == 8);
    Vector4::Lerp(&out, &a, &b, 0.25f);
    // Each lane is a + (b - a) / 4, for example 2 + (-6 - 2) / 4 = 0.
    EXPECT_TRUE(out.x == 2 && out.y == 0 && out.z == 4 && out.w == 5);
    Vector4::Less(&out, &a, &b);
    zk_uint32 bits[4];
    // A true lane has all bits set, which as a float is a NaN and equals nothing, so the bits are
    // copied out and compared as integers.
    std::memcpy(bits, &out, sizeof bits);
    EXPECT_EQ(bits[0], 0xFFFFFFFFu);
    EXPECT_EQ(bits[1], 0u);
    Vector4::Dot3(&out, &a, &b);
    // 1 * 5 + 2 * -6 + 3 * 7 = 14, repeated in every lane. The w product of 32 is left out.
    EXPECT_TRUE(out.x == 14 && out.y == 14 && out.z == 14 && out.w == 14);
    Vector4::InterleaveLow(&out, &a, &b);
    EXPECT_TRUE(out.x == 1 && out.y == 5 && out.z == 2 && out.w == -6);
    Vector4::Up(&out);
    EXPECT_TRUE(out.x == 0 && out.y == 1 && out.z == 0 && out.w == 0);
    EXPECT_FLOAT_EQ(DegToRad(180.0f), 3.1415926f);
}

TEST(Vector4Test, Normalize3DropsWAndKeepsZeroAndInfinityApart) {
    Vector4 v{3, 0, 4, 9};
    Vector4::Normalize3(&v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_EQ(v.w, 0.0f);
    Vector4 zero{0, 0, 0, 5};
    Vector4::Normalize3(&zero);
    EXPECT_TRUE(zero.x == 0 && zero.y == 0 && zero.z == 0 && zero.w == 0);
    const float huge = std::numeric_limits<float>::max();
    // Squaring the largest float overflows to infinity, so the length is infinite and the result
    // is NaN, while a zero vector gives zeros.
    Vector4 infinite{huge, huge, 0, 0};
    Vector4::Normalize3(&infinite);
    EXPECT_TRUE(std::isnan(infinite.x) && std::isnan(infinite.w));
}

TEST(Vector4Test, WrapAnglesTakesWholeTurnsOff) {
    const float twoPi = 6.28318548f;
    const Vector4 v{7.0f, -7.0f, 0.5f, 1e9f};
    Vector4 out{};
    Vector4::WrapAngles(&out, &v);
    EXPECT_NEAR(out.x, 7.0f - twoPi, 1e-5f);
    EXPECT_NEAR(out.y, twoPi - 7.0f, 1e-5f);
    EXPECT_EQ(out.z, 0.5f);
    // 1e9 / 2π is beyond 2^23: the quotient itself is the count of turns.
    EXPECT_EQ(out.w, 1e9f - twoPi * (1e9f / twoPi));
}

}  // namespace ZKVector4Test
