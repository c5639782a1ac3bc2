/*
 * Checks the culling tests of boxes, spheres and planes, and the small geometry helpers for masks,
 * overlaps and plane building. Most cases sit exactly on a boundary or just beside it, because the
 * routines treat contact differently and callers depend on which way it falls. The frustum cases
 * share a cube whose plane values are negative inside, so a shape is outside once one plane has it
 * wholly on the positive side.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKGeometryUtil.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "MathTestSupport.h"

namespace ZKCullingTest {

using namespace mathtest;

Aabb Box(float x0, float y0, float z0, float x1, float y1, float z1) { return Aabb{P(x0, y0, z0), P(x1, y1, z1)}; }

TEST(CullingTest, FrustumBoxClassifies) {
    struct Case {
        Aabb box;
        zk_int32 expected;
    } cases[] = {{Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), kCullInside},
                 {Box(0, 0, 0, 2, 2, 2), kCullCrossing},
                 {Box(3, 3, 3, 4, 4, 4), kCullOutside},
                 {Box(1, 0, 0, 2, 1, 1), kCullCrossing},  // touches x = 1 from outside
                 {Box(-1, -1, -1, 1, 1, 1), kCullInside}};  // touches every plane from inside
    // Contact from outside still counts as crossing: the box starting at x = 1 has a nearest plane
    // value of 1 - 1 = 0. Contact from inside does not stop a box from being inside.
    for (const Case& c : cases) EXPECT_EQ(FrustumBoxTest(&kUnitCube, &c.box), c.expected) << c.box.min.x;
}

TEST(CullingTest, FrustumObbClassifiesInTheBoxFrame) {
    const float c45 = std::sqrt(0.5f);
    // A quarter of a half turn about z makes the box reach sqrt(2) = 1.414 along x. Centred at 2.5
    // it starts at 1.086, beyond the face x = 1; centred at 2.2 it starts at 0.786 and crosses.
    auto rotated = [c45](float x) {
        return Obb{D(1, 1, 1), D(c45, c45, 0), D(-c45, c45, 0), D(0, 0, 1), P(x, 0, 0)};
    };
    EXPECT_EQ(FrustumObbTest(&kUnitCube, Addr(AxisBox(P(2, 0, 0), D(1, 1, 1)))), kCullCrossing);
    EXPECT_EQ(FrustumObbTest(&kUnitCube, Addr(AxisBox(P(5, 0, 0), D(1, 1, 1)))), kCullOutside);
    EXPECT_EQ(FrustumObbTest(&kUnitCube, Addr(AxisBox(P(0, 0, 0), D(0.5f, 0.5f, 0.5f)))), kCullInside);
    EXPECT_EQ(FrustumObbTest(&kUnitCube, Addr(rotated(2.5f))), kCullOutside);
    EXPECT_EQ(FrustumObbTest(&kUnitCube, Addr(rotated(2.2f))), kCullCrossing);
}

TEST(CullingTest, FrustumPlaneTestCountsCornersOnThePlaneAsInside) {
    EXPECT_TRUE(FrustumPlaneTest(&kUnitCube, Addr(Vector4{1, 0, 0, -0.5f})));
    // The same plane x = 1 gives opposite answers by the sign of its normal. Here the corner
    // values are 0 and -2, all counted as inside; negated, they are 0 and 2, which puts corners on
    // both sides.
    EXPECT_FALSE(FrustumPlaneTest(&kUnitCube, Addr(Vector4{1, 0, 0, -1})));
    EXPECT_TRUE(FrustumPlaneTest(&kUnitCube, Addr(Vector4{-1, 0, 0, 1})));
    EXPECT_FALSE(FrustumPlaneTest(&kUnitCube, Addr(Vector4{1, 0, 0, -3})));
}

TEST(CullingTest, PlaneBoxAndObb) {
    const Vector4 x1 = {1, 0, 0, -1};
    // Contact counts from either side here, unlike in the frustum and plane test above, so the
    // sign of the normal makes no difference.
    EXPECT_TRUE(PlaneBoxTest(&x1, Addr(Box(1, 0, 0, 2, 1, 1))));
    EXPECT_TRUE(PlaneBoxTest(&x1, Addr(Box(0, 0, 0, 1, 1, 1))));
    EXPECT_FALSE(PlaneBoxTest(&x1, Addr(Box(2, 0, 0, 3, 1, 1))));
    EXPECT_FALSE(PlaneBoxTest(&x1, Addr(Box(-1, 0, 0, 0, 1, 1))));

    const Obb box = AxisBox(P(5, 0, 0), D(1, 2, 3));
    // The box spans x = 4 to 6, so the plane at 4 touches it while those at 3.9 and 6.1 pass it
    // by.
    EXPECT_TRUE(PlaneObbTest(Addr(Vector4{1, 0, 0, -4}), &box));
    EXPECT_FALSE(PlaneObbTest(Addr(Vector4{1, 0, 0, -3.9f}), &box));
    EXPECT_FALSE(PlaneObbTest(Addr(Vector4{1, 0, 0, -6.1f}), &box));
    EXPECT_TRUE(PlaneObbTest(Addr(Vector4{0, 0, -1, 3}), &box));  // touches z = 3
}

TEST(CullingTest, SphereBoxAndObb) {
    const Aabb unit = Box(0, 0, 0, 1, 1, 1);
    struct Case {
        Vector4 sphere;
        bool expected;
    } cases[] = {{{2, 0.5f, 0.5f, 1}, true},     {{2, 0.5f, 0.5f, 0.999f}, false}, {{-1, 0.5f, 0.5f, 0}, false},
                 {{0.5f, 0.5f, 0.5f, 0}, true}, {{2, 2, 0.5f, 1.4143f}, true},    {{2, 2, 0.5f, 1.414f}, false}};
    for (const Case& c : cases) EXPECT_EQ(SphereBoxTest(Addr(Sphere{c.sphere}), &unit), c.expected) << c.sphere.w;

    const Obb box = AxisBox(P(5, 0, 0), D(1, 2, 3));
    EXPECT_TRUE(SphereObbTest(Addr(Sphere{{7, 0, 0, 1}}), &box));
    EXPECT_FALSE(SphereObbTest(Addr(Sphere{{7, 0, 0, 0.99f}}), &box));
    EXPECT_TRUE(SphereObbTest(Addr(Sphere{{3, 0, 0, 1}}), &box));
    EXPECT_TRUE(SphereObbTest(Addr(Sphere{{5, 1, 1, 0}}), &box));
}

TEST(GeometryUtilTest, PointInBoxMaskIsInclusive) {
    Vector4 mask;
    // A starting value of 99 shows that the routine overwrites the record rather than adding to
    // it.
    ComparisonRecord record = 99;
    const Vector4 center = P(0, 0, 0);
    const Vector4 half = D(1, 2, 3);
    EXPECT_EQ(PointInBoxMask(&mask, &record, Addr(P(1, 2, 3)), &center, &half), &mask);
    EXPECT_EQ(record & kComparisonInBounds, kComparisonInBounds);
    PointInBoxMask(&mask, &record, Addr(P(1, 2, 3.01f)), &center, &half);
    EXPECT_EQ(record, 0u);
    // Lanes are compared as bits because a lane of all ones is a NaN as a float and would not
    // equal even itself.
    EXPECT_EQ(Bits(mask.x), 0xFFFFFFFFu);
    EXPECT_EQ(Bits(mask.y), 0xFFFFFFFFu);
    EXPECT_EQ(Bits(mask.z), 0u);
    EXPECT_EQ(Bits(mask.w), Bits(mask.x));  // lane w repeats lane x
    PointInBoxMask(&mask, &record, Addr(P(-1.5f, 0, 0)), &center, &half);
    EXPECT_EQ(Bits(mask.w), 0u);
    PointInBoxMask(&mask, &record, Addr(P(0, 0, 0)), &center, Addr(D(-1, 1, 1)));
    EXPECT_EQ(record, 0u);  // a negative extent holds nothing
}

TEST(GeometryUtilTest, AabbOverlapAndPlanes) {
    EXPECT_TRUE(AabbAabbOverlap(Addr(Box(0, 0, 0, 1, 1, 1)), Addr(Box(1, 1, 1, 2, 2, 2))));
    EXPECT_FALSE(AabbAabbOverlap(Addr(Box(0, 0, 0, 1, 1, 1)), Addr(Box(1.01f, 0, 0, 2, 2, 2))));
    // Different w values must not affect the overlap, which depends on x, y and z.
    EXPECT_TRUE(AabbAabbOverlap(Addr(Aabb{{0, 0, 0, 5}, {1, 1, 1, 5}}), Addr(Aabb{{0, 0, 0, 9}, {1, 1, 1, 9}})));

    Vector4 plane;
    ExpectVectorNear(*PlaneFromPoints(&plane, Addr(P(0, 0, 0)), Addr(P(1, 0, 0)), Addr(P(0, 1, 0))), {0, 0, 1, 0}, 0);
    ExpectVectorNear(*PlaneFromPoints(&plane, Addr(P(0, 0, 5)), Addr(P(1, 0, 5)), Addr(P(0, 1, 5))), {0, 0, 1, -5}, 0);
    // Three points on one line span no plane; the result is all zeros rather than an error, so a
    // caller has to check for it.
    PlaneFromPoints(&plane, Addr(P(0, 0, 0)), Addr(P(1, 1, 1)), Addr(P(2, 2, 2)));
    ExpectVectorNear(plane, {0, 0, 0, 0}, 0);

    const Vector4 z1 = {0, 0, 1, -1};
    // The end distances are 2 and -2 here. The next segment ends on the plane, at 2 and 0, and
    // does not count as crossing.
    EXPECT_TRUE(SegmentCrossesPlane(Addr(Seg(P(0, 0, 3), D(0, 0, -4))), &z1));
    EXPECT_FALSE(SegmentCrossesPlane(Addr(Seg(P(0, 0, 3), D(0, 0, -2))), &z1));
    EXPECT_FALSE(SegmentCrossesPlane(Addr(Seg(P(0, 0, 1), D(1, 0, 0))), &z1));
    // Tiny values whose float product would underflow still cross.
    EXPECT_TRUE(SegmentCrossesPlane(Addr(Seg(P(0, 0, 1e-25f), D(0, 0, -2e-25f))), Addr(Vector4{0, 0, 1, 0})));
}

TEST(GeometryUtilTest, FrustumPlanesTransformMovesEveryPlane) {
    // Translating points by +2 in x maps plane (n, d) to (n, d - 2 n.x): the inverse transpose.
    const Matrix44 planeMap = {{{1, 0, 0, -2}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Vector4 out[6];
    // The face x = 1 moves to x = 3, so its w goes from -1 to -1 - 2 = -3. The return value is the
    // output array itself.
    EXPECT_EQ(kUnitCube.Transform(out, &planeMap), out);
    ExpectVectorNear(out[0], {1, 0, 0, -3}, 0);
    ExpectVectorNear(out[1], {-1, 0, 0, 1}, 0);
    ExpectVectorNear(out[5], {0, 0, -1, -1}, 0);
}

}  // namespace ZKCullingTest
