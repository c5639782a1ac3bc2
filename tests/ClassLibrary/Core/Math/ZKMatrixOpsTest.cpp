/*
 * Checks matrix products, inverses and rotation builders, largely by reaching the same result
 * along two routes, such as a rigid inverse against the general one or an axis-angle matrix
 * against a single-axis rotation. Points are row vectors, so in a product the left matrix acts
 * first. Matrix44 keeps its translation in row[3], while Matrix34 keeps it in the w lanes of its
 * three rows. Several cases write the output over an input and compare with zero tolerance, which
 * requires the aliased call to give the same values as the separate one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix33.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "MathTestSupport.h"

namespace ZKMatrixOpsTest {

using namespace mathtest;

const Matrix44 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TEST(MatrixOpsTest, Matrix33TransposeAndMultiply) {
    // The 9s fill the unused fourth lane. They must not leak into results: the transpose gives 0
    // there, and the product below takes its fourth lane from b.
    const Matrix33 m = {{{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 10, 9}}};
    Matrix33 t;
    Matrix33::Transpose(&t, &m);
    ExpectVectorNear(t.row[0], Vector4{1, 4, 7, 0}, 0);
    ExpectVectorNear(t.row[2], Vector4{3, 6, 10, 0}, 0);

    // Rows of a·b are combinations of b's rows over all four lanes; out may alias a source.
    const Matrix33 b = {{{1, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 3, 3}}};
    Matrix33 product = m;
    Matrix33::Multiply(&product, &product, &b);
    // Row 0 is 1·(1, 0, 0, 1) + 2·(0, 2, 0, 2) + 3·(0, 0, 3, 3) = (1, 4, 9, 14).
    ExpectVectorNear(product.row[0], Vector4{1, 4, 9, 1 + 4 + 9}, 0);
    ExpectVectorNear(product.row[2], Vector4{7, 16, 30, 7 + 16 + 30}, 0);
}

TEST(MatrixOpsTest, MultiplyAppliesTheFirstMatrixFirst) {
    Matrix44 rotation;
    MatrixRotationZ(&rotation, 1.5707964f);
    Matrix44 translation = kIdentity;
    translation.row[3] = P(10, 0, 0);
    const Matrix44 both = rotation.Multiply(&translation);
    Vector4 p;
    Vector4::Transform(&p, Addr(P(1, 0, 0)), &both);
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the translation then adds 10 in x. In the
    // opposite order the result would be (0, 11, 0).
    ExpectVectorNear(p, P(10, 1, 0), 1e-6f);

    Matrix44 aliased = rotation;
    aliased.Multiply(&aliased, &translation);
    ExpectMatrixNear(aliased, both, 0);
}

TEST(MatrixOpsTest, InverseUndoesAGeneralMatrixAndReportsTheDeterminant) {
    const Matrix44 m = {{{2, 0, 1, 0}, {1, 3, 0, 0}, {0, 1, 4, 1}, {5, -2, 1, 1}}};
    Matrix44 inverse;
    Vector4 determinant;
    Matrix44::Inverse(&inverse, &determinant, &m);
    ExpectMatrixNear(m.Multiply(&inverse), kIdentity, 1e-5f);
    // Multiplying on both sides catches an inverse that is right from one side only through
    // rounding or a misplaced row.
    ExpectMatrixNear(inverse.Multiply(&m), kIdentity, 1e-5f);
    // The determinant is repeated in all four lanes, so a caller can read whichever lane is handy.
    ExpectVectorNear(determinant, Vector4{36, 36, 36, 36}, 1e-4f);  // by expansion along the last column
    ExpectMatrixNear(Matrix44::Inverse(&m), inverse, 0);
    Matrix44 inPlace = m;
    // The determinant pointer may be null, and the output may be the source.
    Matrix44::Inverse(&inPlace, nullptr, &inPlace);
    ExpectMatrixNear(inPlace, inverse, 0);

    // The second row is twice the first, so the determinant is exactly 0 and the inverse is not
    // finite. A caller that may meet such a matrix should look at the determinant before using the
    // result.
    const Matrix44 singular = {{{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Matrix44::Inverse(&inverse, &determinant, &singular);
    EXPECT_EQ(determinant.y, 0.0f);
    EXPECT_FALSE(std::isfinite(inverse.row[0].x));
}

TEST(MatrixOpsTest, InverseRigidMatchesTheGeneralInverse) {
    Matrix44 rigid;
    MatrixRotationX(&rigid, 0.7f);
    rigid.row[3] = P(3, -4, 5);
    Matrix44 fast, general;
    Matrix44::InverseRigid(&fast, &rigid);
    Matrix44::Inverse(&general, nullptr, &rigid);
    ExpectMatrixNear(fast, general, 1e-5f);
    // The w lanes are compared exactly because a small error there would make the result no longer
    // a plain affine matrix.
    EXPECT_EQ(fast.row[0].w, 0.0f);
    EXPECT_EQ(fast.row[3].w, 1.0f);
}

TEST(MatrixOpsTest, OrientationFromDirectionAndFromYawAndPitch) {
    Matrix44 m;
    // The direction has length 2 and the expected axes have length 1, so the input need not be
    // normalised.
    Matrix44::FromPositionDirection(&m, Addr(P(1, 2, 3)), Addr(D(0, 0, 2)));
    ExpectMatrixNear(m, Matrix44{{D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(1, 2, 3)}}, 1e-6f);
    // A zero direction gives zero axes rather than NaN.
    Matrix44::FromPositionDirection(&m, Addr(P(0, 0, 0)), Addr(D(0, 0, 0)));
    ExpectVectorNear(m.row[0], D(0, 0, 0), 0);
    ExpectVectorNear(m.row[2], D(0, 0, 0), 0);

    Matrix44::FromPositionYaw(&m, Addr(P(4, 5, 6)), 1.5707964f);
    // Each row is where an axis ends up: a quarter turn of yaw sends x to -z and z to x.
    ExpectMatrixNear(m, Matrix44{{D(0, 0, -1), D(0, 1, 0), D(1, 0, 0), P(4, 5, 6)}}, 1e-6f);

    // Yaw first, then pitch, each a post-multiplication; the translation row survives with w 1.
    Matrix44 expected = kIdentity;
    Matrix44 ry, rx;
    expected = expected.Multiply(MatrixRotationY(&ry, 0.3f));
    expected = expected.Multiply(MatrixRotationX(&rx, -0.7f));
    expected.row[3] = P(7, 8, 9);
    m = kIdentity;
    // The w lane goes in as 0 and must come out as 1. The position itself must not be turned,
    // which is why the expected matrix receives its translation after both rotations.
    m.row[3] = Vector4{7, 8, 9, 0};
    // Pitch is read from x and yaw from y, so -0.7 is the turn about x and 0.3 the turn about y.
    m.RotateYawPitch(Addr(Vector4{-0.7f, 0.3f, 0, 0}));
    ExpectMatrixNear(m, expected, 1e-6f);
}

TEST(MatrixOpsTest, AxisAngleMatchesTheSingleAxisRotationsAndTheQuaternion) {
    Matrix44 m, expected;
    for (const float angle : {0.0f, 0.4f, -1.3f, 3.0f}) {
        Matrix44::FromAxisAngle(&m, Addr(D(1, 0, 0)), angle);
        ExpectMatrixNear(m, *MatrixRotationX(&expected, angle), 1e-6f);
        Matrix44::FromAxisAngle(&m, Addr(D(0, 1, 0)), angle);
        ExpectMatrixNear(m, *MatrixRotationY(&expected, angle), 1e-6f);
        Matrix44::FromAxisAngle(&m, Addr(D(0, 0, 1)), angle);
        ExpectMatrixNear(m, *MatrixRotationZ(&expected, angle), 1e-6f);
    }

    // A general axis: the axis stays put and the quaternion is (axis · sin(t/2), cos(t/2)).
    const float k = 1.0f / std::sqrt(14.0f);
    // (1, -2, 3) has squared length 1 + 4 + 9 = 14, so k makes it a unit axis, as the quaternion
    // comparison below requires.
    const Vector4 axis = D(1 * k, -2 * k, 3 * k);
    const float angle = 0.9f;
    Matrix44::FromAxisAngle(&m, &axis, angle);
    Vector4 turned;
    Vector4::Transform(&turned, Addr(P(axis.x, axis.y, axis.z)), &m);
    ExpectVectorNear(turned, P(axis.x, axis.y, axis.z), 1e-6f);
    Vector4 q;
    Matrix44::ToUnitQuaternion(&q, &m);
    const float h = std::sin(angle * 0.5f);
    ExpectVectorNear(q, Vector4{axis.x * h, axis.y * h, axis.z * h, std::cos(angle * 0.5f)}, 1e-6f);
    EXPECT_EQ(m.row[0].w, 0.0f);
    ExpectVectorNear(m.row[3], P(0, 0, 0), 0);

    // The plain form takes the axis as given: a longer axis scales the squared terms.
    Matrix44::FromAxisAngle(&m, Addr(D(0, 2, 0)), angle);
    // With y = 2 the diagonal term is cos + y²·(1 - cos), about 0.62 + 4·0.38 = 2.14, where a unit
    // axis would give 1. Callers of this form must pass a unit axis if they want a pure rotation.
    EXPECT_NEAR(m.row[1].y, std::cos(angle) + 4.0f * (1.0f - std::cos(angle)), 1e-6f);
}

TEST(MatrixOpsTest, NormalisedAndCopyAxisAngleScaleTheAxisFirst) {
    Matrix44 m, expected;
    // The 7 in w must not enter the length: the axis scales to (0, 1, 0) by its x, y and z alone.
    Matrix44::FromAxisAngleNormalised(&m, Addr(Vector4{0, 3, 0, 7}), 0.6f);
    ExpectMatrixNear(m, *MatrixRotationY(&expected, 0.6f), 1e-6f);

    // A zero axis leaves only the cosine on the diagonal; an infinite one gives NaN.
    Matrix44::FromAxisAngleNormalised(&m, Addr(D(0, 0, 0)), 0.6f);
    const float c = std::cos(0.6f);
    ExpectMatrixNear(m, Matrix44{{D(c, 0, 0), D(0, c, 0), D(0, 0, c), P(0, 0, 0)}}, 1e-6f);
    Matrix44::FromAxisAngleNormalised(&m, Addr(D(INFINITY, 0, 0)), 0.6f);
    EXPECT_TRUE(std::isnan(m.row[0].x));

    // The copy form reads the axis before writing, so the axis may be a row of the output.
    Matrix44 aliased = kIdentity;
    aliased.row[2] = D(0, 0, -5);
    Matrix44::FromAxisAngleCopy(&aliased, &aliased.row[2], 0.25f);
    // The axis (0, 0, -5) scales to -z, and a turn of 0.25 about -z equals a turn of -0.25 about
    // z.
    ExpectMatrixNear(aliased, *MatrixRotationZ(&expected, -0.25f), 1e-6f);
}

TEST(Matrix44Test, CopiesQuaternionMatrixAndInPlaceProduct) {
    const float h = 0.70710678f;
    // The quaternion is stored as x, y, z, w. Its y and w are the sine and cosine of 45 degrees,
    // half of the 90-degree turn about y that it is compared with.
    const Vector4 aboutY{0, h, 0, h};
    Matrix44 q{};
    MatrixFromQuaternion(&q, &aboutY);
    Matrix44 y{};
    MatrixRotationYCopy(&y, 1.5707964f);
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(q.row[r].x, y.row[r].x, 1e-6f);
        EXPECT_NEAR(q.row[r].y, y.row[r].y, 1e-6f);
        EXPECT_NEAR(q.row[r].z, y.row[r].z, 1e-6f);
        EXPECT_NEAR(q.row[r].w, y.row[r].w, 1e-6f);
    }
    const Vector4 angles{0.3f, -1.1f, 0.7f, 0.0f};
    Matrix44 euler{};
    Matrix44 copied{};
    MatrixFromEulerAngles(angles, &euler);
    MatrixFromEulerAnglesCopy(&copied, &angles);
    // A byte comparison is stricter than a numeric one, since it also tells 0 from -0. The two
    // forms, which take their arguments in opposite order, must agree to the last bit.
    EXPECT_EQ(0, std::memcmp(&euler, &copied, sizeof euler));
    Matrix44 m = y;
    const Matrix44 expected = y.Multiply(&euler);
    // The matrix being changed is the left factor, so its own turn still acts before the Euler
    // rotation.
    m.MultiplyInPlace(&euler);
    EXPECT_EQ(0, std::memcmp(&m, &expected, sizeof m));
}

}  // namespace ZKMatrixOpsTest

namespace ZKMatrixOpsTest {

// The full affine inverse undoes scale, shear, rotation and translation; the rigid shortcut would
// get the scaled case wrong.
TEST(MatrixOpsTest, Matrix34InverseUndoesScaledShearedTransforms) {
    Matrix44 turn;
    MatrixRotationY(&turn, 0.7f);
    Matrix34 rotation;
    Matrix34::FromMatrix44(&rotation, &turn);
    // The cases are a scale per axis, a shear, and a pure rotation without translation. A routine
    // that merely transposed the 3x3 part would pass the last and fail the other two.
    const Matrix34 cases[] = {
        {{{2, 0, 0, 1}, {0, 3, 0, -2}, {0, 0, 0.5f, 4}}},
        {{{1, 0.5f, 0, 0}, {0, 1, 0.25f, 3}, {0.1f, 0, 1, -1}}},
        rotation,
    };
    for (const Matrix34& m : cases) {
        Matrix34 inverse;
        Matrix34::Inverse(&inverse, &m);
        Matrix34 product;
        Matrix34::Multiply(&product, &m, &inverse);
        ExpectVectorNear(product.row[0], Vector4{1, 0, 0, 0}, 1e-5f);
        ExpectVectorNear(product.row[1], Vector4{0, 1, 0, 0}, 1e-5f);
        ExpectVectorNear(product.row[2], Vector4{0, 0, 1, 0}, 1e-5f);
        // out may be the input.
        Matrix34 aliased = m;
        Matrix34::Inverse(&aliased, &aliased);
        for (int r = 0; r < 3; ++r) ExpectVectorNear(aliased.row[r], inverse.row[r], 0);
    }
    // Scale 2, 3, 0.5 and translation (1, -2, 4) invert to 0.5, 1/3, 2 and (-0.5, 2/3, -8).
    Matrix34 inverse;
    Matrix34::Inverse(&inverse, &cases[0]);
    // The new translation is the old one put through the inverted 3x3 part and negated: -(1·0.5) =
    // -0.5, -(-2·1/3) = 2/3 and -(4·2) = -8.
    ExpectVectorNear(inverse.row[0], Vector4{0.5f, 0, 0, -0.5f}, 1e-6f);
    ExpectVectorNear(inverse.row[1], Vector4{0, 1.0f / 3.0f, 0, 2.0f / 3.0f}, 1e-6f);
    ExpectVectorNear(inverse.row[2], Vector4{0, 0, 2, -8}, 1e-6f);
}

}  // namespace ZKMatrixOpsTest
