/*
 * Checks the corner, edge, face and silhouette helpers for frustums and boxes, plus the transform
 * of a box by a matrix. Frustum planes are built from known box limits, so each expected corner
 * can be read off those limits. The corners a routine returns are then used to check the constant
 * index and direction tables, which must agree with that corner order. Frustums and boxes number
 * their corners differently, so indices from one must not be used with the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "MathTestSupport.h"

namespace ZKCornersTest {

using namespace mathtest;

// The planes x = lo.x / hi.x, y = hi.y / lo.y, z = lo.z / hi.z in the corner order's plane slots,
// each written with either normal sign.
FrustumPlanes BoxPlanes(Vector4 lo, Vector4 hi, bool flip) {
    // With f = 1 the plane value is positive between the limits, with f = -1 negative. For lo.x =
    // -1 the first plane is (1, 0, 0, 1) or (-1, 0, 0, -1), and both vanish at x = -1.
    const float f = flip ? -1.0f : 1.0f;
    return FrustumPlanes{{{f, 0, 0, -f * lo.x},
                          {-f, 0, 0, f * hi.x},
                          {0, -f, 0, f * hi.y},
                          {0, f, 0, -f * lo.y},
                          {0, 0, f, -f * lo.z},
                          {0, 0, -f, f * hi.z}}};
}

TEST(CornersTest, FrustumCornersFromEitherNormalSign) {
    for (bool flip : {false, true}) {
        Vector4 corners[8];
        const FrustumPlanes cube = BoxPlanes(P(-1, -1, -1), P(1, 1, 1), flip);
        ASSERT_TRUE(FrustumCorners(&cube, corners));
        ExpectVectorNear(corners[0], {-1, -1, -1, 1}, 1e-6f);
        ExpectVectorNear(corners[3], {1, 1, -1, 1}, 1e-6f);
        ExpectVectorNear(corners[7], {1, 1, 1, 1}, 1e-6f);

        // Six different limits make a swapped axis or side visible, which the symmetric cube could
        // hide. In the corners checked, bit 0 of the index picks high x, bit 1 high y and bit 2
        // high z: corner 5 is (2, -3, 6).
        const FrustumPlanes box = BoxPlanes(P(-1, -3, -5), P(2, 4, 6), flip);
        FrustumCorners(&box, corners);
        ExpectVectorNear(corners[0], {-1, -3, -5, 1}, 1e-6f);
        ExpectVectorNear(corners[5], {2, -3, 6, 1}, 1e-6f);
        ExpectVectorNear(corners[6], {-1, 4, 6, 1}, 1e-6f);
    }
    EXPECT_FALSE(FrustumCorners(Addr(BoxPlanes(P(-1, -1, -1), P(1, 1, 1), false)), nullptr));
}

TEST(CornersTest, DependentPlanesLeaveTheirCornerUnwritten) {
    FrustumPlanes planes = BoxPlanes(P(-1, -1, -1), P(1, 1, 1), false);
    planes.planes[4] = Vector4{1, 1, 0, 0};  // in the span of planes 0 and 3: corners 0, 1, 2, 3 fail
    Vector4 corners[8];
    // The value 7 lies outside the cube, so a corner that still holds it was not written. The
    // routine returns true even so, which means the result alone does not vouch for all eight
    // corners.
    for (Vector4& c : corners) c = Vector4{7, 7, 7, 7};
    EXPECT_TRUE(FrustumCorners(&planes, corners));
    ExpectVectorNear(corners[0], {7, 7, 7, 7}, 0);
    ExpectVectorNear(corners[3], {7, 7, 7, 7}, 0);
    ExpectVectorNear(corners[7], {1, 1, 1, 1}, 1e-6f);
}

TEST(CornersTest, FrustumEdgesAndTables) {
    const FrustumPlanes cube = BoxPlanes(P(-1, -1, -1), P(1, 1, 1), false);
    Triangle3 triangles[12];
    ASSERT_TRUE(FrustumEdges(&cube, triangles));
    ExpectVectorNear(triangles[0].vertex0, {-1, -1, -1, 1}, 1e-6f);  // corner 0
    ExpectVectorNear(triangles[0].edge0, {0, 2, 0, 0}, 1e-6f);       // corner 2 - corner 0
    ExpectVectorNear(triangles[0].edge1, {2, 0, 0, 0}, 1e-6f);       // corner 1 - corner 0
    EXPECT_FALSE(FrustumEdges(&cube, nullptr));

    // The table winds every face triangle the same way: here every normal points out of the cube.
    for (const Triangle3& t : triangles) {
        const Vector4 n = {t.edge0.y * t.edge1.z - t.edge0.z * t.edge1.y, t.edge0.z * t.edge1.x - t.edge0.x * t.edge1.z,
                           t.edge0.x * t.edge1.y - t.edge0.y * t.edge1.x, 0};
        // The cube is centred on the origin, so a vertex doubles as a direction out of the cube.
        // For triangle 0, (0, 2, 0) × (2, 0, 0) = (0, 0, -4), and its dot product with the vertex
        // (-1, -1, -1) is 4.
        const float outward = n.x * t.vertex0.x + n.y * t.vertex0.y + n.z * t.vertex0.z;
        EXPECT_GT(outward, 0.0f);
    }

    const CornerIndexPair* pairs = FrustumEdgePairs();
    EXPECT_EQ(pairs[0][0], 0);
    EXPECT_EQ(pairs[0][1], 1);
    EXPECT_EQ(pairs[11][0], 4);
    EXPECT_EQ(pairs[11][1], 0);
    // Every frustum edge joins corners that differ in exactly one plane choice.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(__builtin_popcount(pairs[i][0] ^ pairs[i][1]), 1) << i;

    // Twelve triangles of three corner indices each lie flat in this array: entry 3 opens the
    // second triangle and entry 35 closes the last.
    zk_int32 triples[36] = {};
    ASSERT_TRUE(CopyFrustumTriangleTable(triples));
    EXPECT_EQ(triples[3], 1);
    EXPECT_EQ(triples[35], 3);
    EXPECT_FALSE(CopyFrustumTriangleTable(nullptr));
}

TEST(CornersTest, BoxCornersFacesAndTables) {
    // The w values 1 and 3 differ on purpose of the check: they show which of the two points each
    // corner takes its w from.
    const Aabb box = {{0, 0, 0, 1}, {2, 4, 6, 3}};
    Vector4 c[8];
    ASSERT_TRUE(BoxCorners(&box, c));
    ExpectVectorNear(c[0], {0, 0, 0, 1}, 0);
    ExpectVectorNear(c[2], {2, 4, 0, 1}, 0);
    ExpectVectorNear(c[6], {2, 4, 6, 3}, 0);  // corner 6 takes max's w
    ExpectVectorNear(c[7], {0, 4, 6, 1}, 0);
    EXPECT_FALSE(BoxCorners(&box, nullptr));

    // Box edges join corners that differ on one axis; the edge directions bisect the two faces.
    const CornerIndexPair* edges = BoxEdgePairs();
    const Vector4* edgeDirections = BoxEdgeDirections();
    for (int i = 0; i < 12; ++i) {
        const Vector4& a = c[edges[i][0]];
        const Vector4& b = c[edges[i][1]];
        EXPECT_EQ((a.x != b.x) + (a.y != b.y) + (a.z != b.z), 1) << i;
        // Subtracting the box centre (1, 2, 3) turns the edge's midpoint into an offset. An edge
        // along z at x = 2, y = 0 gives (1, -2, 0), so its direction must have the signs +, -, 0.
        const Vector4 mid = {(a.x + b.x) / 2 - 1, (a.y + b.y) / 2 - 2, (a.z + b.z) / 2 - 3, 0};
        auto sign = [](float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
        EXPECT_EQ(sign(edgeDirections[i].x), sign(mid.x)) << i;
        EXPECT_EQ(sign(edgeDirections[i].y), sign(mid.y)) << i;
        EXPECT_EQ(sign(edgeDirections[i].z), sign(mid.z)) << i;
        EXPECT_NEAR(edgeDirections[i].x * edgeDirections[i].x + edgeDirections[i].y * edgeDirections[i].y +
                        edgeDirections[i].z * edgeDirections[i].z, 1.0f, 1e-6f);
    }
    // Comparing bit patterns makes a difference in the last place of a table entry fail, which a
    // tolerance would let through.
    EXPECT_EQ(Bits(BoxCornerDirections()[0].x), 0xBF13CD3Au);
    EXPECT_EQ(Bits(BoxCornerDirections()[6].z), 0x3F13CD3Au);
    EXPECT_EQ(Bits(BoxEdgeDirections()[8].x), 0x3F3504F3u);

    Rectangle3 faces[6];
    ASSERT_TRUE(BoxFaces(&box, faces));
    const Vector4 center = {1, 2, 3, 0};
    for (const Rectangle3& f : faces) {
        // The face's centre lies on the box surface and edge0 × edge1 points inward.
        const Vector4 n = {f.edge0.y * f.edge1.z - f.edge0.z * f.edge1.y, f.edge0.z * f.edge1.x - f.edge0.x * f.edge1.z,
                           f.edge0.x * f.edge1.y - f.edge0.y * f.edge1.x, 0};
        const Vector4 mid = {f.origin.x + (f.edge0.x + f.edge1.x) / 2, f.origin.y + (f.edge0.y + f.edge1.y) / 2,
                             f.origin.z + (f.edge0.z + f.edge1.z) / 2, 0};
        EXPECT_GT(n.x * (center.x - mid.x) + n.y * (center.y - mid.y) + n.z * (center.z - mid.z), 0.0f);
        // Faces carry w = 1 for points and w = 0 for edges, even though this box has a max w of 3
        // that does reach corner 6.
        EXPECT_EQ(f.origin.w, 1.0f);
        EXPECT_EQ(f.edge0.w, 0.0f);
    }
}

TEST(CornersTest, FitBoxPlanesPassesThroughFaceCentres) {
    const Aabb box = {P(0, 0, 0), P(2, 2, 2)};
    // The starting w of 9 must be replaced. For normal (1, 0, 0) the face centre is (2, 1, 1),
    // giving w = -2; for (-1, 0, 0) it is (0, 1, 1), giving 0.
    Vector4 planes[6] = {{1, 0, 0, 9}, {-1, 0, 0, 9}, {0, 1, 0, 9}, {0, -1, 0, 9}, {0, 0, 1, 9}, {0, 0, -1, 9}};
    ASSERT_TRUE(FitBoxPlanes(&box, planes));
    EXPECT_EQ(planes[0].w, -2.0f);
    EXPECT_EQ(planes[1].w, 0.0f);
    EXPECT_EQ(planes[5].w, 0.0f);
    EXPECT_EQ(planes[4].x, 0.0f);  // normals kept
    EXPECT_FALSE(FitBoxPlanes(&box, nullptr));
}

TEST(CornersTest, SilhouetteAndProjectedArea) {
    const Aabb box = {P(0, 0, 0), P(2, 4, 6)};
    zk_int32 count = -1;
    const float below[3] = {1, 2, -10};
    const zk_uint8* row = BoxSilhouette(&box, below, &count);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(count, 4);
    // The row holds the four outline corners, the first one again to close the loop, two filler
    // bytes of 255, and the corner count in its last byte.
    const zk_uint8 expected[8] = {0, 3, 2, 1, 0, 255, 255, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(row[i], expected[i]) << i;
    const float inside[3] = {1, 2, 3};
    EXPECT_EQ(BoxSilhouette(&box, inside, &count), nullptr);
    EXPECT_EQ(count, 0);
    const Matrix44 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    EXPECT_EQ(BoxProjectedArea(&box, inside, &identity, 100, 100), -1.0f);

    // Every outcode with at most one bit per axis has an outline of 4 or 6 corners.
    for (int code = 1; code < 64; ++code) {
        // Each axis owns two bits, below and above the box, and a point cannot be both. Code 5
        // puts the point at (-1, -1, 3), below in x and y and within the box in z.
        const bool possible = (code & 3) != 3 && (code & 12) != 12 && (code & 48) != 48;
        const float p[3] = {(code & 1) ? -1.0f : (code & 2) ? 3.0f : 1.0f, (code & 4) ? -1.0f : (code & 8) ? 5.0f : 2.0f,
                            (code & 16) ? -1.0f : (code & 32) ? 7.0f : 3.0f};
        if (!possible) continue;
        BoxSilhouette(&box, p, &count);
        EXPECT_TRUE(count == 4 || count == 6) << code;
    }

    const Aabb small = {P(1, 1, 2), P(2, 2, 3)};
    const Matrix44 projection = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}}};
    const float origin[3] = {0, 0, 0};
    // Dividing by w = z maps the near face to a square of side 1/2, area 1/4. The two visible side
    // faces add 5/72 each, for 7/18 in total; the negative sign is part of the expected result.
    EXPECT_NEAR(BoxProjectedArea(&small, origin, &projection, 2, 2), -7.0f / 18.0f, 1e-6f);
}

}  // namespace ZKCornersTest

namespace ZKCornersTransformBoxTest {

using namespace mathtest;

TEST(CornersTest, TransformBoxHoldsTheEightTransformedCorners) {
    // A quarter turn about z (x -> y, y -> -x), then a translation: the box's extents swap.
    Matrix44 turn;
    MatrixRotationZ(&turn, 1.5707964f);
    // The translation goes in after the rotation call, which fills the matrix. On x, -y spans -6
    // to -2, and adding 10 gives 4 to 8. The inputs' w of 7 and 9 must not reach the outputs.
    turn.row[3] = {10, 20, 30, 1};
    Vector4 lo{1, 2, 3, 7}, hi{4, 6, 5, 9};
    Vector4 outLo, outHi;
    TransformBox(&outLo, &outHi, &lo, &hi, &turn);
    ExpectVectorNear(outLo, {4, 21, 33, 1}, 1e-5f);
    ExpectVectorNear(outHi, {8, 24, 35, 1}, 1e-5f);
    // An eighth turn: the box grows to hold the rotated corners; in place works.
    Matrix44 eighth;
    MatrixRotationZ(&eighth, 0.7853982f);
    lo = {-1, -1, -1, 0};
    hi = {1, 1, 1, 0};
    // Outputs and inputs are the same vectors here, so this fails if a bound is overwritten while
    // it is still needed.
    TransformBox(&lo, &hi, &lo, &hi, &eighth);
    ExpectVectorNear(lo, {-1.4142135f, -1.4142135f, -1, 1}, 1e-5f);
    ExpectVectorNear(hi, {1.4142135f, 1.4142135f, 1, 1}, 1e-5f);
}

}  // namespace ZKCornersTransformBoxTest
