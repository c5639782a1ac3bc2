#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKFrustumClassify.h"
#include "MathTestSupport.h"

namespace ZKFrustumClassifyTest {

using namespace mathtest;

FrustumPlanes Scaled(const FrustumPlanes& f, float s) {
    FrustumPlanes out = f;
    for (Vector4& p : out.planes) p = Vector4{p.x * s, p.y * s, p.z * s, p.w * s};
    return out;
}

TEST(FrustumClassifyTest, PointsOnAPlaneAreOutside) {
    EXPECT_EQ(FrustumPointTest(&kUnitCube, Addr(P(0, 0, 0))), kCullInside);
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
        EXPECT_EQ(FrustumSphereTest(&doubled, &s), c.expected) << c.x;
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
        EXPECT_EQ(FrustumSegmentTest(&kUnitCube, &c.segment), c.expected)
            << c.segment.origin.x << "," << c.segment.origin.y;
    }
}

TEST(FrustumClassifyTest, RectangleCornersEdgesAndFrustumEdges) {
    EXPECT_EQ(FrustumRectangleTest(&kUnitCube, Addr(Rect(P(-0.5f, -0.5f, 0), D(1, 0, 0), D(0, 1, 0)))), kCullInside);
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
    EXPECT_EQ(FrustumCapsuleTest(&kUnitCube, Addr(Capsule3{inside, 0.9f})), kCullCrossing);

    const Rectangle3 small = Rect(P(-0.2f, -0.2f, 0), D(0.4f, 0, 0), D(0, 0.4f, 0));
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{small, 0.5f})), kCullInside);
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{small, 0.9f})), kCullCrossing);
    const Rectangle3 above = Rect(P(-0.2f, -0.2f, 1.3f), D(0.4f, 0, 0), D(0, 0.4f, 0));
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{above, 0.5f})), kCullCrossing);
    EXPECT_EQ(FrustumLozengeTest(&kUnitCube, Addr(Lozenge3{above, 0.2f})), kCullOutside);
}

TEST(FrustumClassifyTest, TriangleInsideCrossingAndOutside) {
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(0, 0, 0), D(0.5f, 0, 0), D(0, 0.5f, 0)))), kCullInside);
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(0, 0, 0.1f), D(3, 0, 0), D(0, 3, 0.2f)))), kCullCrossing);
    // Every corner outside, the triangle cutting through the middle.
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(-5, -5, 0.1f), D(15, 0, 0.05f), D(0, 15, -0.05f)))),
              kCullCrossing);
    EXPECT_EQ(FrustumTriangleTest(&kUnitCube, Addr(Tri(P(3, 3, 3), D(1, 0, 0), D(0, 1, 0)))), kCullOutside);
}

}  // namespace ZKFrustumClassifyTest
