#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix33.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKPointOps.h"

namespace ZKPointOpsTest {

bool SameBits(zk_float32 a, zk_float32 b) { return std::signbit(a) == std::signbit(b) && a == b; }

TEST(PointOpsTest, ScaledPointByZeroOneAndInPlace) {
    const Point3f p = {-2.5f, 0.0f, 7.0f};
    Point3f out = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(ScaledPoint(&p, 0.0f, &out), &out);
    // A negative component times zero is negative zero.
    EXPECT_TRUE(SameBits(out.x, -0.0f));
    EXPECT_TRUE(SameBits(out.y, 0.0f));
    EXPECT_TRUE(SameBits(out.z, 0.0f));

    ScaledPoint(&p, 1.0f, &out);
    EXPECT_EQ(out.x, p.x);
    EXPECT_EQ(out.y, p.y);
    EXPECT_EQ(out.z, p.z);

    Point3f same = {1.0f, -3.0f, 0.1f};
    ScaledPoint(&same, 3.0f, &same);
    EXPECT_EQ(same.x, 3.0f);
    EXPECT_EQ(same.y, -9.0f);
    EXPECT_EQ(same.z, 0.1f * 3.0f);
}

TEST(PointOpsTest, RotationProductIdentityDropsLeftWAndAliasesEitherSide) {
    const Matrix33 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    const Matrix33 left = {{{1, 2, 3, 77}, {4, 5, 6, -5}, {7, 8, 10, NAN}}};
    Matrix33 out;
    Matrix33::Multiply(&out, &left, &identity);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.row[i].x, left.row[i].x);
        EXPECT_EQ(out.row[i].y, left.row[i].y);
        EXPECT_EQ(out.row[i].z, left.row[i].z);
        EXPECT_EQ(out.row[i].w, 0.0f);
    }

    // out the same block as left or as right matches a separate out, lane for lane.
    const Matrix33 a = {{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 10, 0}}};
    const Matrix33 b = {{{0.5f, -1, 2, 1}, {3, 0.25f, -2, 2}, {1, 1, 1, 3}}};
    Matrix33 expected;
    Matrix33::Multiply(&expected, &a, &b);
    Matrix33 asLeft = a;
    Matrix33::Multiply(&asLeft, &asLeft, &b);
    Matrix33 asRight = b;
    Matrix33::Multiply(&asRight, &a, &asRight);
    for (int i = 0; i < 3; ++i) {
        for (const Matrix33* m : {&asLeft, &asRight}) {
            EXPECT_EQ(m->row[i].x, expected.row[i].x);
            EXPECT_EQ(m->row[i].y, expected.row[i].y);
            EXPECT_EQ(m->row[i].z, expected.row[i].z);
            EXPECT_EQ(m->row[i].w, expected.row[i].w);
        }
    }
    EXPECT_EQ(expected.row[0].w, 1 * 1 + 2 * 2 + 3 * 3);
}

TEST(PointOpsTest, TransformInPlaceRowsIdentityAndPairwiseSum) {
    Matrix44 m;
    m.row[0] = {1, 2, 3, 4};
    m.row[1] = {5, 6, 7, 8};
    m.row[2] = {9, 10, 11, 12};
    m.row[3] = {13, 14, 15, 16};
    Vector4 v = {0, 0, 0, 1};
    EXPECT_EQ(&TransformInPlace(v, m), &v);
    EXPECT_EQ(v.x, 13.0f);
    EXPECT_EQ(v.w, 16.0f);
    v = {1, 0, 0, 0};
    TransformInPlace(v, m);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);

    const Matrix44 identity = Matrix44::Identity();
    v = {-1.5f, 2.0f, 1e-3f, 1.0f};
    TransformInPlace(v, identity);
    EXPECT_EQ(v.x, -1.5f);
    EXPECT_EQ(v.z, 1e-3f);

    // A row of the matrix transformed by its own matrix: every input lane is read first.
    Matrix44 own = m;
    TransformInPlace(own.row[1], own);
    EXPECT_EQ(own.row[1].x, 5 * 1 + 6 * 5 + 7 * 9 + 8 * 13.0f);
    EXPECT_EQ(own.row[1].w, 5 * 4 + 6 * 8 + 7 * 12 + 8 * 16.0f);

    // The grouping shows in the rounding: (0 + 1) + (1e8 + -1e8) is 1, while summing in order,
    // ((0 + 1) + 1e8) + -1e8, loses the 1.
    Matrix44 cancel{};
    cancel.row[1] = {1, 0, 0, 0};
    cancel.row[2] = {1e8f, 0, 0, 0};
    cancel.row[3] = {-1e8f, 0, 0, 0};
    Vector4 u = {1, 1, 1, 1};
    TransformInPlace(u, cancel);
    EXPECT_EQ(u.x, 1.0f);
}

}  // namespace ZKPointOpsTest
