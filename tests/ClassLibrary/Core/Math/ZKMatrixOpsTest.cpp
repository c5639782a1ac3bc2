#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix33.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "MathTestSupport.h"

namespace ZKMatrixOpsTest {

using namespace mathtest;

const Matrix44 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TEST(MatrixOpsTest, Matrix33TransposeAndMultiply) {
    const Matrix33 m = {{{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 10, 9}}};
    Matrix33 t;
    Matrix33::Transpose(&t, &m);
    ExpectVectorNear(t.row[0], Vector4{1, 4, 7, 0}, 0);
    ExpectVectorNear(t.row[2], Vector4{3, 6, 10, 0}, 0);

    // Rows of a·b are combinations of b's rows over all four lanes; out may alias a source.
    const Matrix33 b = {{{1, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 3, 3}}};
    Matrix33 product = m;
    Matrix33::Multiply(&product, &product, &b);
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
    ExpectMatrixNear(inverse.Multiply(&m), kIdentity, 1e-5f);
    ExpectVectorNear(determinant, Vector4{36, 36, 36, 36}, 1e-4f);  // by expansion along the last column
    ExpectMatrixNear(Matrix44::Inverse(&m), inverse, 0);
    Matrix44 inPlace = m;
    Matrix44::Inverse(&inPlace, nullptr, &inPlace);
    ExpectMatrixNear(inPlace, inverse, 0);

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
    EXPECT_EQ(fast.row[0].w, 0.0f);
    EXPECT_EQ(fast.row[3].w, 1.0f);
}

TEST(MatrixOpsTest, OrientationFromDirectionAndFromYawAndPitch) {
    Matrix44 m;
    Matrix44::FromPositionDirection(&m, Addr(P(1, 2, 3)), Addr(D(0, 0, 2)));
    ExpectMatrixNear(m, Matrix44{{D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(1, 2, 3)}}, 1e-6f);
    // A zero direction gives zero axes rather than NaN.
    Matrix44::FromPositionDirection(&m, Addr(P(0, 0, 0)), Addr(D(0, 0, 0)));
    ExpectVectorNear(m.row[0], D(0, 0, 0), 0);
    ExpectVectorNear(m.row[2], D(0, 0, 0), 0);

    Matrix44::FromPositionYaw(&m, Addr(P(4, 5, 6)), 1.5707964f);
    ExpectMatrixNear(m, Matrix44{{D(0, 0, -1), D(0, 1, 0), D(1, 0, 0), P(4, 5, 6)}}, 1e-6f);

    // Yaw first, then pitch, each a post-multiplication; the translation row survives with w 1.
    Matrix44 expected = kIdentity;
    Matrix44 ry, rx;
    expected = expected.Multiply(MatrixRotationY(&ry, 0.3f));
    expected = expected.Multiply(MatrixRotationX(&rx, -0.7f));
    expected.row[3] = P(7, 8, 9);
    m = kIdentity;
    m.row[3] = Vector4{7, 8, 9, 0};
    m.RotateYawPitch(Addr(Vector4{-0.7f, 0.3f, 0, 0}));
    ExpectMatrixNear(m, expected, 1e-6f);
}

}  // namespace ZKMatrixOpsTest
