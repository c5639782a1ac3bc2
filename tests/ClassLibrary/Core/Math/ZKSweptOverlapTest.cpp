/*
 * Checks overlap predicates for capsules, spheres, lozenges and planes against rectangles,
 * triangles and boxes, using hand-placed shapes on both sides of a boundary. Several cases sit
 * exactly at the radius or just short of it, so swapping a strict comparison for an inclusive one
 * makes them fail. The capsule and lozenge cases run against one box held in two forms, which ties
 * the aligned and the oriented code to the same answers.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKSweptOverlap.h"
#include "MathTestSupport.h"

namespace ZKSweptOverlapTest {

using namespace mathtest;

// kBox and kObb describe the same volume, x from -2 to 2 and y and z from -1 to 1, so one expected
// result serves both. Change them together.
const Aabb kBox = {P(-2, -1, -1), P(2, 1, 1)};
const Obb kObb = {D(2, 1, 1), D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(0, 0, 0)};

Capsule3 Cap(Vector4 origin, Vector4 direction, float radius) { return Capsule3{Seg(origin, direction), radius}; }

TEST(SweptOverlapTest, RectangleCapsuleTouchingIsNoOverlap) {
    const Rectangle3 r = Rect(P(0, 0, 0), D(2, 0, 0), D(0, 2, 0));
    EXPECT_TRUE(RectangleCapsuleOverlap(&r, Addr(Cap(P(1, 1, 0.3f), D(1, 0, 0), 0.5f))));
    EXPECT_FALSE(RectangleCapsuleOverlap(&r, Addr(Cap(P(1, 1, 0.5f), D(1, 0, 0), 0.5f))));
}

TEST(SweptOverlapTest, SphereTriangleVerticesCountInTheClosedBall) {
    const Triangle3 t = Tri(P(0, 0, 0), D(4, 0, 0), D(0, 4, 0));
    EXPECT_TRUE(SphereTriangleOverlap(Addr(Sphere{{1, 1, 0.5f, 1}}), &t));
    EXPECT_FALSE(SphereTriangleOverlap(Addr(Sphere{{1, 1, 1, 1}}), &t));  // face distance equals r
    EXPECT_TRUE(SphereTriangleOverlap(Addr(Sphere{{-1, -1, 0, 1.4143f}}), &t));
    // The nearest corner is the origin, at distance sqrt(2) = 1.41421..., so a radius of 1.4143
    // reaches it and 1.4142 falls just short.
    EXPECT_FALSE(SphereTriangleOverlap(Addr(Sphere{{-1, -1, 0, 1.4142f}}), &t));
    EXPECT_TRUE(SphereTriangleOverlap(Addr(Sphere{{-1, 0, 0, 1}}), &t));  // vertex on the sphere
}

TEST(SweptOverlapTest, PlaneTriangleNeedsAStrictCrossing) {
    const Vector4 plane = {0, 0, 1, -1};
    // Against z = 1 the corner heights are 0, 2, 0 here, then 1, 1, 1, then 0.5, 0.3, 1.5, then 2,
    // 2.5, 2. The first and third have corners strictly on both sides.
    EXPECT_TRUE(PlaneTriangleCrosses(&plane, Addr(Tri(P(0, 0, 0), D(2, 0, 2), D(0, 2, 0)))));
    EXPECT_FALSE(PlaneTriangleCrosses(&plane, Addr(Tri(P(0, 0, 1), D(2, 0, 0), D(0, 2, 0)))));
    EXPECT_TRUE(PlaneTriangleCrosses(&plane, Addr(Tri(P(0, 0, 0.5f), D(2, 0, -0.2f), D(0, 2, 1)))));
    EXPECT_FALSE(PlaneTriangleCrosses(&plane, Addr(Tri(P(0, 0, 2), D(2, 0, 0.5f), D(0, 2, 0)))));
}

TEST(SweptOverlapTest, CapsuleAgainstBothBoxes) {
    struct Case {
        Capsule3 capsule;
        bool expected;
    } cases[] = {
        {Cap(P(-0.5f, 0, 0), D(1, 0, 0), 0.2f), true},     // inside
        {Cap(P(0, 0, 1.3f), D(1, 0, 0), 0.5f), true},      // within its radius of the top face
        {Cap(P(0, 0, 1.6f), D(1, 0, 0), 0.5f), false},
        {Cap(P(10, 10, 10), D(1, 0, 0), 0.5f), false},
        {Cap(P(0, 0, -3), D(0, 0, 6), 0.1f), true},        // crossing two faces
        {Cap(P(2.5f, 1.5f, -3), D(0, 0, 6), 0.6f), false},  // beside an edge, 0.707 away
        {Cap(P(2.4f, 1.4f, -3), D(0, 0, 6), 0.6f), true},   // 0.566 away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AabbCapsuleOverlap(&kBox, &c.capsule), c.expected) << c.capsule.segment.origin.x;
        EXPECT_EQ(ObbCapsuleOverlap(&kObb, &c.capsule), c.expected) << c.capsule.segment.origin.x;
    }
}

TEST(SweptOverlapTest, LozengeAgainstBothBoxes) {
    const Rectangle3 small = Rect(P(-0.2f, -0.2f, 1.3f), D(0.4f, 0, 0), D(0, 0.4f, 0));
    // Hovering over the middle of the top face within its radius.
    EXPECT_TRUE(AabbLozengeOverlap(&kBox, Addr(Lozenge3{small, 0.5f})));
    EXPECT_TRUE(ObbLozengeOverlap(&kObb, Addr(Lozenge3{small, 0.5f})));
    // The patch floats 0.3 above the top face at z = 1, so a radius of 0.5 reaches the box and 0.2
    // does not.
    EXPECT_FALSE(AabbLozengeOverlap(&kBox, Addr(Lozenge3{small, 0.2f})));
    EXPECT_FALSE(ObbLozengeOverlap(&kObb, Addr(Lozenge3{small, 0.2f})));

    // A large sheet through the box: no sheet edge comes near, the box edges pierce it.
    const Rectangle3 sheet = Rect(P(-5, -5, 0.2f), D(10, 0, 0), D(0, 10, 0));
    // The sheet's rim stays at least 3 units from the box, so with a radius of 0.01 a check of rim
    // distances alone would miss this overlap.
    EXPECT_TRUE(AabbLozengeOverlap(&kBox, Addr(Lozenge3{sheet, 0.01f})));
    EXPECT_TRUE(ObbLozengeOverlap(&kObb, Addr(Lozenge3{sheet, 0.01f})));
    // Wholly inside.
    const Rectangle3 inner = Rect(P(-0.2f, -0.2f, 0), D(0.4f, 0, 0), D(0, 0.4f, 0));
    EXPECT_TRUE(AabbLozengeOverlap(&kBox, Addr(Lozenge3{inner, 0.1f})));
    EXPECT_TRUE(ObbLozengeOverlap(&kObb, Addr(Lozenge3{inner, 0.1f})));
}

}  // namespace ZKSweptOverlapTest
