/*
 * Checks the oriented box: the planes, corners, faces and directions derived from it, its point
 * and box containment tests, and the fitting of a box to a set of points. Most expected values
 * come from one axis-aligned box whose numbers can be read off directly, and turned boxes then
 * show that the axes are really used. The order of corners, planes, faces and edges is part of
 * what is checked, so reordering any of those tables breaks these tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "MathTestSupport.h"

namespace ZKObbTest {

using namespace mathtest;

// Spans x 9 to 11, y 18 to 22 and z 27 to 33, which is where the expected values below come from.
const Obb kBox = AxisBox(P(10, 20, 30), D(1, 2, 3));

TEST(ObbTest, PlanesCornersFacesAndDirections) {
    Vector4 planes[6];
    ASSERT_TRUE(kBox.GetPlanes(planes));
    // Normals point outward and w is the negated offset, so x = 11 gives (1, 0, 0, -11) and x = 9
    // gives (-1, 0, 0, 9). Each axis lists its positive side first.
    const Vector4 expectedPlanes[6] = {{1, 0, 0, -11}, {-1, 0, 0, 9},  {0, 1, 0, -22},
                                       {0, -1, 0, 18}, {0, 0, 1, -33}, {0, 0, -1, 27}};
    for (int i = 0; i < 6; ++i) ExpectVectorNear(planes[i], expectedPlanes[i], 0);

    Vector4 corners[8];
    ASSERT_TRUE(kBox.GetCorners(corners));
    // Corners go round the low z face and then round the high z face in the same order, so corner
    // i + 4 lies above corner i.
    const Vector4 expectedCorners[8] = {P(9, 18, 27),  P(11, 18, 27), P(11, 22, 27), P(9, 22, 27),
                                        P(9, 18, 33),  P(11, 18, 33), P(11, 22, 33), P(9, 22, 33)};
    for (int i = 0; i < 8; ++i) ExpectVectorNear(corners[i], expectedCorners[i], 0);

    Rectangle3 faces[6];
    ASSERT_TRUE(kBox.GetFaceRectangles(faces));
    // Face edges have the full side length, twice the half extent: 6 along z and 2 along x.
    ExpectVectorNear(faces[0].edge0, D(0, 0, 6), 0);
    ExpectVectorNear(faces[0].edge1, D(2, 0, 0), 0);
    ExpectVectorNear(faces[0].origin, P(9, 18, 27), 0);
    ExpectVectorNear(faces[2].origin, P(11, 18, 27), 0);  // +axis0
    ExpectVectorNear(faces[5].origin, P(9, 22, 27), 0);   // +axis1

    Vector4 edge;
    kBox.GetEdgeDirection(&edge, 3);
    ExpectVectorNear(edge, Vector4{-0.7071068f, 0, -0.7071068f, 1}, 1e-7f);
    // Edge 8 joins corners 1 and 5, (11, 18, 27) and (11, 18, 33), so it runs along z.
    EXPECT_EQ(Obb::GetEdgeTable()[8][0], 1);
    EXPECT_EQ(Obb::GetEdgeTable()[8][1], 5);
    ExpectVectorNear(Obb::GetEdgeDirectionTable()[9], Vector4{0.70710677f, 0.70710677f, 0, 1}, 0);
}

TEST(ObbTest, DirectionsFollowTheBoxAxesButNotItsExtents) {
    const float c = std::sqrt(0.5f);
    // The extents of 5 and the centre at 7 must leave no trace in the unit directions below.
    const Obb turned = {D(5, 5, 5), D(c, c, 0), D(-c, c, 0), D(0, 0, 1), P(7, 7, 7)};
    Vector4 directions[8];
    ASSERT_TRUE(turned.GetCornerDirections(directions));
    const float k = 0.57735026f;
    // The two turned axes add up to (0, 2c, 0), so x cancels, and k = 1/√3 scales the sum to unit
    // length.
    ExpectVectorNear(directions[6], D(0, 2 * c * k, k), 1e-6f);  // (+,+,+) along the turned axes
    Vector4 edge;
    turned.GetEdgeDirection(&edge, 8);  // (s, -s, 0) in box axes
    // c · (axis0 - axis1) = c · (2c, 0, 0) = (1, 0, 0).
    ExpectVectorNear(edge, Vector4{1, 0, 0, 1}, 1e-6f);
}

TEST(ObbTest, NullBuffersWriteNothing) {
    EXPECT_FALSE(kBox.GetPlanes(nullptr));
    EXPECT_FALSE(kBox.GetCorners(nullptr));
    EXPECT_FALSE(kBox.GetFaceRectangles(nullptr));
    EXPECT_FALSE(kBox.GetCornerDirections(nullptr));
}

TEST(ObbTest, ContainsIsInclusive) {
    EXPECT_TRUE(kBox.Contains(Addr(P(11, 20, 30))));
    EXPECT_TRUE(kBox.Contains(Addr(P(9, 18, 27))));
    EXPECT_FALSE(kBox.Contains(Addr(P(11.01f, 20, 30))));
    const Obb negativeW = {Vector4{1, 2, 3, -1}, D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(10, 20, 30)};
    // The point is the box centre, so x, y and z all pass and only the negative w can reject it.
    EXPECT_FALSE(ObbPointTest(Addr(P(10, 20, 30)), &negativeW));  // the fourth lane needs h.w >= 0
}

TEST(ObbTest, IsInsideAcceptsTouchingFaces) {
    const Obb unit = AxisBox(P(0, 0, 0), D(1, 1, 1));
    EXPECT_TRUE(unit.IsInside(&unit));
    // The far face reaches 0.5 + 0.5 = 1 exactly; in the next case it reaches 1.1 and is rejected.
    EXPECT_TRUE(AxisBox(P(0.5f, 0, 0), D(0.5f, 0.5f, 0.5f)).IsInside(&unit));
    EXPECT_FALSE(AxisBox(P(0.6f, 0, 0), D(0.5f, 0.5f, 0.5f)).IsInside(&unit));
    EXPECT_FALSE(unit.IsInside(Addr(AxisBox(P(0, 0, 0), D(0.5f, 0.5f, 0.5f)))));

    // A turned box: its corners reach 0.5·√2 along x and y.
    const float c = std::sqrt(0.5f);
    const Obb turned = {D(0.5f, 0.5f, 0.5f), D(c, c, 0), D(-c, c, 0), D(0, 0, 1), P(0.25f, 0, 0)};
    // The furthest corner is at 0.25 + 0.707 = 0.957, still within 1.
    EXPECT_TRUE(turned.IsInside(&unit));
    const Obb reaching = {D(0.5f, 0.5f, 0.5f), D(c, c, 0), D(-c, c, 0), D(0, 0, 1), P(0.35f, 0, 0)};
    // Here the corner reaches 0.35 + 0.707 = 1.057. Adding the half extent without the turn would
    // give 0.85 and wrongly accept the box.
    EXPECT_FALSE(reaching.IsInside(&unit));
}

TEST(ObbTest, FitVectorsOrdersAxesByVariance) {
    Vector4 points[8];
    // The bits of k pick the corners of a 4 x 2 x 1 box, so the spread is largest along x and
    // smallest along z.
    for (int k = 0; k < 8; ++k) points[k] = P((k & 1) ? 4 : 0, (k & 2) ? 2 : 0, (k & 4) ? 1 : 0);
    Obb box{};
    box.FitVectors(points, 8);
    ExpectVectorNear(box.center, Vector4{2, 1, 0.5f, 1}, 1e-5f);
    // Axes are sorted from least to greatest variance: axis0 is z with half extent 0.5, and axis2
    // is x with 2.
    ExpectVectorNear(box.halfExtents, Vector4{0.5f, 1, 2, 1}, 1e-5f);
    // A fitted axis may point either way along its line, so only the magnitude is compared.
    EXPECT_NEAR(std::fabs(box.axis0.z), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(box.axis1.y), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(box.axis2.x), 1.0f, 1e-5f);
    EXPECT_EQ(box.axis0.w, 0.0f);
    // The points are the corners of the fitted box, the hardest ones for it to contain.
    for (const Vector4& p : points) EXPECT_TRUE(box.Contains(&p));
}

TEST(ObbTest, FitPointsEnclosesATurnedCloud) {
    // Corners of a 6 x 2 x 1 box turned 30° about z and moved.
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    // FitPoints reads tightly packed x, y, z triples, unlike FitVectors, which takes whole
    // vectors.
    float points[8 * 3];
    for (int k = 0; k < 8; ++k) {
        const float x = (k & 1) ? 3 : -3, y = (k & 2) ? 1 : -1, z = (k & 4) ? 0.5f : -0.5f;
        points[3 * k] = 5 + c * x - s * y;
        points[3 * k + 1] = -2 + s * x + c * y;
        points[3 * k + 2] = 1 + z;
    }
    Obb box{};
    box.FitPoints(points, 8);
    // The half extents again come out in ascending order, and w is 0 here where FitVectors gives
    // 1.
    ExpectVectorNear(box.halfExtents, Vector4{0.5f, 1, 3, 0}, 1e-4f);
    ExpectVectorNear(box.center, P(5, -2, 1), 1e-4f);
    EXPECT_NEAR(std::fabs(box.axis2.x), c, 1e-4f);

    const Obb before = box;
    box.FitPoints(points, 0);  // nothing to enclose: unchanged
    ExpectVectorNear(box.center, before.center, 0);
}

}  // namespace ZKObbTest
