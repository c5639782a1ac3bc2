/*
 * Checks how points, spheres, segments, rectangles, capsules, lozenges and triangles are sorted
 * into inside, crossing or outside a frustum. Most tests use the unit cube with outward normals,
 * where a point is inside while every plane value is negative. The sphere routine gets a second
 * check: SphereWalk computes the same answer plane by plane through ScaledPlaneDistance, and
 * random input must match it exactly. Both helpers therefore have to keep the arithmetic and
 * comparisons of the routine, down to rounding and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKFrustumClassify.h"
#include "MathTestSupport.h"

namespace ZKFrustumClassifyTest {

using namespace mathtest;

// Multiplying all four components by a positive factor leaves the plane where it is and changes
// the length of its normal; a negative factor would swap its sides.
FrustumPlanes Scaled(const FrustumPlanes& f, float s) {
    FrustumPlanes out = f;
    for (Vector4& p : out.planes) p = Vector4{p.x * s, p.y * s, p.z * s, p.w * s};
    return out;
}

TEST(FrustumClassifyTest, PointsOnAPlaneAreOutside) {
    EXPECT_EQ(FrustumPointTest(&kUnitCube, Addr(P(0, 0, 0))), kCullInside);
    // A point on a face is outside, whereas a box that touches a face from outside counts as
    // crossing.
    EXPECT_EQ(FrustumPointTest(&kUnitCube, Addr(P(1, 0, 0))), kCullOutside);
    EXPECT_EQ(FrustumPointTest(&kUnitCube, Addr(P(0.999f, 0, 0))), kCullInside);
    EXPECT_EQ(FrustumPointTest(&kUnitCube, Addr(Vector4{0, 0, 0, 5})), kCullInside);  // w taken as 1
}

TEST(FrustumClassifyTest, SphereUsesTrueDistancesWhateverThePlaneScale) {
    struct Case {
        float x, r;
        zk_int32 expected;
    } cases[] = {{0, 0.5f, kCullInside},   {0.4f, 0.5f, kCullInside},  {0.5f, 0.5f, kCullCrossing},
                 {0.8f, 0.5f, kCullCrossing}, {1.5f, 0.5f, kCullOutside}, {2, 0.5f, kCullOutside}};
    const FrustumPlanes doubled = Scaled(kUnitCube, 2);
    for (const Case& c : cases) {
        const Sphere s = {{c.x, 0, 0, c.r}};
        EXPECT_EQ(FrustumSphereTest(&kUnitCube, &s), c.expected) << c.x;
        // At x = 0.5 the distance to the face x = 1 is -0.5, which equals -r and so is crossing.
        // The doubled plane gives -1 before scaling; without the division by the normal's length
        // the sphere would wrongly count as inside.
        EXPECT_EQ(FrustumSphereTest(&doubled, &s), c.expected) << c.x;
    }
}

// The sphere test plane by plane: each plane scaled to a unit normal as Normalize3Scaled does it
// (the squared length summed as (x² + y²) + z², then 1 / its square root; a zero or infinite
// squared length gives itself in all four lanes), then the four-lane dot product with the centre
// (w = 1), summed in pairs.
float ScaledPlaneDistance(const Vector4& p, const Vector4& c) {
    // The brackets here and in the return line fix the order of the additions. Float addition is
    // not associative, so another grouping could change the last bit and with it an exact
    // comparison.
    const float lengthSq = (p.x * p.x + p.y * p.y) + p.z * p.z;
    Vector4 u = {lengthSq, lengthSq, lengthSq, lengthSq};
    // For a zero normal u stays all zeros, so the distance to a finite centre is 0. For an
    // infinite squared length u is infinite in all lanes, and the sum can be infinite or NaN.
    if (lengthSq != 0.0f && Bits(lengthSq) != 0x7F800000u) {
        const float scale = 1.0f / std::sqrt(lengthSq);
        u = Vector4{p.x * scale, p.y * scale, p.z * scale, p.w * scale};
    }
    return (u.x * c.x + u.y * c.y) + (u.z * c.z + u.w);
}

zk_int32 SphereWalk(const FrustumPlanes& frustum, const Sphere& sphere) {
    const float r = sphere.centerRadius.w;
    bool crossing = false;
    // The order of the planes does not change the answer: any plane with d >= r makes it outside,
    // and crossing is just remembered until the end.
    for (int i : {0, 1, 3, 2, 5, 4}) {
        const float d = ScaledPlaneDistance(frustum.planes[i], sphere.centerRadius);
        if (d >= r) return kCullOutside;
        // A NaN distance or radius fails both comparisons, so that plane counts as having the
        // sphere inside. This is why the comparisons must not be turned round into their
        // negations.
        if (d >= -r) crossing = true;
    }
    return crossing ? kCullCrossing : kCullInside;
}

TEST(FrustumClassifyTest, SphereMatchesThePlaneByPlaneWalk) {
    // Random planes of any scale (tiny ones whose squared length underflows, huge ones whose
    // squared length is infinite, zero normals), and spheres that touch a plane exactly or miss
    // it by one unit in the last place, so the answer turns on every bit of the distance.
    std::mt19937 random(2126u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), exponent(-30.0f, 30.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto plane = [&]() -> Vector4 {
        switch (random() % 16) {
            case 0: return Vector4{0, 0, 0, unit(random)};
            // Squaring 1e-30 gives 1e-60, far below the smallest float, so the squared length
            // becomes 0 although the normal is not zero.
            case 1: return Vector4{1e-30f * unit(random), 0, 1e-30f, unit(random)};
            // The square of 3e19 is 9e38, above the largest float of about 3.4e38, so the squared
            // length becomes infinite.
            case 2: return Vector4{3e19f, -2e19f * unit(random), 1e19f, unit(random)};
            default: {
                const float scale = std::pow(2.0f, exponent(random) / 3.0f);
                // Scaling w along with the normal keeps the plane's position independent of the
                // scale, within reach of centres whose coordinates go up to 8.
                return Vector4{scale * unit(random), scale * unit(random), scale * unit(random), 4 * scale * unit(random)};
            }
        }
    };
    for (int round = 0; round < 100000; ++round) {
        FrustumPlanes frustum;
        for (Vector4& p : frustum.planes) p = plane();
        Sphere sphere = {{8 * unit(random), 8 * unit(random), 8 * unit(random), 4 * std::fabs(unit(random))}};
        const Vector4& c = sphere.centerRadius;
        // The absolute value serves both sides. For d = 2 a radius of 2 is outside and the next
        // float up is not, as far as this plane goes; for d = -2 a radius of 2 is crossing and the
        // next float down is inside.
        const float touch = std::fabs(ScaledPlaneDistance(frustum.planes[random() % 6], c));
        switch (random() % 8) {
            case 0: sphere.centerRadius.w = 0; break;
            case 1: sphere.centerRadius.w = touch; break;
            case 2: sphere.centerRadius.w = std::nextafter(touch, infinity); break;
            case 3: sphere.centerRadius.w = std::nextafter(touch, 0.0f); break;
            // An infinite radius makes finite distances count as crossing, and the occasional NaN
            // radius makes every comparison false.
            case 4: sphere.centerRadius.w = round % 64 == 0 ? nan : infinity; break;
            default: break;
        }
        ASSERT_EQ(FrustumSphereTest(&frustum, &sphere), SphereWalk(frustum, sphere)) << round;
    }
}

TEST(FrustumClassifyTest, SegmentClassification) {
    struct Case {
        Segment3 segment;
        zk_int32 expected;
    } cases[] = {{Seg(P(0, 0, 0), D(0.5f, 0, 0)), kCullInside},     {Seg(P(0, 0, 0), D(3, 0, 0)), kCullCrossing},
                 {Seg(P(-3, 0, 0), D(6, 0, 0)), kCullCrossing},     {Seg(P(-3, 2, 0), D(6, 0, 0)), kCullOutside},
                 {Seg(P(1, 0, 0), D(1, 0, 0)), kCullOutside},       {Seg(P(-3, 0.999f, 0), D(6, 0, 0)), kCullCrossing},
                 {Seg(P(-3, 1, 0), D(6, 0, 0)), kCullOutside},      {Seg(P(0, -3, 0.5f), D(0, 6, 0)), kCullCrossing}};
    for (const Case& c : cases) {
        // The segment at y = 0.999 crosses while the one at y = 1 is outside, so running along a
        // face does not count as entering the volume.
        EXPECT_EQ(FrustumSegmentTest(&kUnitCube, &c.segment), c.expected)
            << c.segment.origin.x << "," << c.segment.origin.y;
    }
}

TEST(FrustumClassifyTest, RectangleCornersEdgesAndFrustumEdges) {
    EXPECT_EQ(FrustumRectangleTest(&kUnitCube, Addr(Rect(P(-0.5f, -0.5f, 0), D(1, 0, 0), D(0, 1, 0)))), kCullInside);
    // One corner, (0.5, 0.5, 0), is inside and the opposite one, (2.5, 2.5, 0), is not.
    EXPECT_EQ(FrustumRectangleTest(&kUnitCube, Addr(Rect(P(0.5f, 0.5f, 0), D(2, 0, 0), D(0, 2, 0)))), kCullCrossing);
    // A large rectangle around the whole volume: no corner or edge inside, the frustum edges
    // along z pierce it.
    EXPECT_EQ(FrustumRectangleTest(&kUnitCube, Addr(Rect(P(-5, -5, 0.2f), D(10, 0, 0), D(0, 10, 0)))), kCullCrossing);
    EXPECT_EQ(FrustumRectangleTest(&kUnitCube, Addr(Rect(P(-5, -5, 3), D(10, 0, 0), D(0, 10, 0)))), kCullOutside);
}

TEST(FrustumClassifyTest, CapsuleAndLozengeUseTheirRadius) {
    const Segment3 outside = Seg(P(1.3f, -0.5f, 0), D(0, 1, 0));  // 0.3 beyond the face x = 1
    EXPECT_EQ(FrustumCapsuleTest(&kUnitCube, Addr(Capsule3{outside, 0.5f})), kCullCrossing);
    EXPECT_EQ(FrustumCapsuleTest(&kUnitCube, Addr(Capsule3{outside, 0.2f})), kCullOutside);
    const Segment3 inside = Seg(P(-0.2f, 0, 0), D(0.4f, 0, 0));
    EXPECT_EQ(FrustumCapsuleTest(&kUnitCube, Addr(Capsule3{inside, 0.5f})), kCullInside);
    // The segment's ends lie 0.8 from the faces x = ±1. A radius of 0.5 fits within that, but 0.9
    // reaches 0.1 past them.
    EXPECT_EQ(FrustumCapsuleTest(&kUnitCube, Addr(Capsule3{inside, 0.9f})), kCullCrossing);

    const Rectangle3 small = Rect(P(-0.2f, -0.2f, 0), D(0.4f, 0, 0), D(0, 0.4f, 0));
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{small, 0.5f})), kCullInside);
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{small, 0.9f})), kCullCrossing);
    const Rectangle3 above = Rect(P(-0.2f, -0.2f, 1.3f), D(0.4f, 0, 0), D(0, 0.4f, 0));
    // The rectangle lies at z = 1.3, 0.3 above the top face, so a radius of 0.5 reaches the volume
    // and 0.2 falls short.
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{above, 0.5f})), kCullCrossing);
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{above, 0.2f})), kCullOutside);
}

TEST(FrustumClassifyTest, TriangleInsideCrossingAndOutside) {
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(0, 0, 0), D(0.5f, 0, 0), D(0, 0.5f, 0)))), kCullInside);
    // The first corner, (0, 0, 0.1), is inside, and the other two, (3, 0, 0.1) and (0, 3, 0.3),
    // are outside.
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(0, 0, 0.1f), D(3, 0, 0), D(0, 3, 0.2f)))), kCullCrossing);
    // Every corner outside, the triangle cutting through the middle.
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(-5, -5, 0.1f), D(15, 0, 0.05f), D(0, 15, -0.05f)))),
              kCullCrossing);
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(3, 3, 3), D(1, 0, 0), D(0, 1, 0)))), kCullOutside);
}

}  // namespace ZKFrustumClassifyTest
