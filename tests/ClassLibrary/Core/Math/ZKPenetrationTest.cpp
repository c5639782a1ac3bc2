/*
 * Checks the overlap queries that return a push vector, the shortest move that separates a sphere
 * or capsule from a plane, rectangle, triangle or box. Outputs are often preset to marker values,
 * because the queries differ in what they write when there is no overlap. They also differ on
 * exact touching, which the plane and rectangle queries reject and the box queries accept with a
 * zero push.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKPenetration.h"
#include "MathTestSupport.h"

namespace ZKPenetrationTest {

using namespace mathtest;

TEST(PenetrationTest, SpherePlane) {
    const Vector4 plane = {0, 0, 1, 0};
    Vector4 projection, push;
    ASSERT_TRUE(SpherePlanePenetration(&plane, Addr(Sphere{{0, 0, 0.5f, 1}}), &projection, &push));
    ExpectVectorNear(projection, P(0, 0, 0), 0);
    // The centre is 0.5 above the plane and the radius is 1, so 0.5 more is needed.
    ExpectVectorNear(push, D(0, 0, 0.5f), 1e-6f);
    ASSERT_TRUE(SpherePlanePenetration(&plane, Addr(Sphere{{0, 0, -0.5f, 1}}), &projection, &push));
    // The push goes to the side the centre is on, so the plane acts as two-sided.
    ExpectVectorNear(push, D(0, 0, -0.5f), 1e-6f);
    push = D(9, 9, 9);
    // The centre is exactly one radius away. Touching is not an overlap here, so the push keeps
    // its marker value.
    EXPECT_FALSE(SpherePlanePenetration(&plane, Addr(Sphere{{3, 0, 1, 1}}), &projection, &push));
    ExpectVectorNear(projection, P(3, 0, 0), 0);  // written even without overlap
    ExpectVectorNear(push, D(9, 9, 9), 0);
    // A null projection is accepted.
    EXPECT_FALSE(SpherePlanePenetration(&plane, Addr(Sphere{{0, 0, 1, 1}}), nullptr, &push));
}

TEST(PenetrationTest, SphereRectangleAndTriangle) {
    const Triangle3 t = Tri(P(0, 0, 0), D(2, 0, 0), D(0, 2, 0));
    Vector4 push;
    float s = -1, u = -1;
    ASSERT_TRUE(SphereTrianglePenetration(Addr(Sphere{{0.5f, 0.5f, 0.3f, 0.5f}}), &t, &push, &s, &u));
    ExpectVectorNear(push, D(0, 0, 0.2f), 1e-6f);
    // The parameters are fractions of the edges: 0.5 along an edge of length 2 gives 0.25.
    EXPECT_NEAR(s, 0.25f, 1e-6f);
    EXPECT_NEAR(u, 0.25f, 1e-6f);
    s = -1;
    EXPECT_FALSE(SphereTrianglePenetration(Addr(Sphere{{0.5f, 0.5f, 0.6f, 0.5f}}), &t, &push, &s, &u));
    // On a miss the triangle query leaves the parameters alone, unlike the rectangle query further
    // down.
    EXPECT_EQ(s, -1.0f);
    ASSERT_TRUE(SphereTrianglePenetration(Addr(Sphere{{3, 0.5f, 0, 1.5f}}), &t, &push, &s, &u));
    EXPECT_NEAR(s, 1.0f, 1e-6f);
    EXPECT_NEAR(u, 0.0f, 1e-6f);
    // The nearest point is the vertex (2, 0, 0), at distance sqrt(1.25) = 1.118. The remaining
    // 0.382 is applied along the offset (1, 0.5, 0).
    ExpectVectorNear(push, D(0.342f, 0.171f, 0), 1e-3f);

    const Rectangle3 r = Rect(P(0, 0, 0), D(2, 0, 0), D(0, 2, 0));
    ASSERT_TRUE(SphereRectanglePenetration(&r, Addr(Sphere{{0.5f, 1.5f, -0.3f, 0.5f}}), &s, &u, &push));
    EXPECT_NEAR(s, 0.25f, 1e-6f);
    EXPECT_NEAR(u, 0.75f, 1e-6f);
    ExpectVectorNear(push, D(0, 0, -0.2f), 1e-6f);
    s = u = -1;
    // The nearest point is on the edge x = 2, at distance 1, equal to the radius, so this is a
    // miss.
    EXPECT_FALSE(SphereRectanglePenetration(&r, Addr(Sphere{{3, 1, 0, 1}}), &s, &u, &push));
    EXPECT_NEAR(s, 1.0f, 1e-6f);  // parameters written either way
}

TEST(PenetrationTest, CapsuleRectangleAndPlane) {
    const Rectangle3 r = Rect(P(0, 0, 0), D(2, 0, 0), D(0, 2, 0));
    Vector4 push;
    float s = -1, t = -1, u = -1;
    ASSERT_TRUE(CapsuleRectanglePenetration(&r, Addr(Capsule3{Seg(P(0.5f, 0.5f, 0.3f), D(1, 0, 0)), 0.5f}), &s, &t,
                                            &u, &push));
    // The capsule's axis runs 0.3 above the rectangle with radius 0.5, which leaves a push of 0.2.
    ExpectVectorNear(push, D(0, 0, 0.2f), 1e-6f);
    s = -1;
    EXPECT_FALSE(CapsuleRectanglePenetration(&r, Addr(Capsule3{Seg(P(0.5f, 0.5f, 0.6f), D(1, 0, 0)), 0.5f}), &s, &t,
                                             &u, &push));
    EXPECT_GE(s, 0.0f);  // parameters written either way
    ASSERT_TRUE(CapsuleRectanglePenetration(&r, Addr(Capsule3{Seg(P(1, 1, -1), D(0, 0, 2)), 0.5f}), &s, &t, &u,
                                            &push));
    // The axis passes through the rectangle, so the distance is 0. The overlap is still reported,
    // and callers must expect a zero push.
    ExpectVectorNear(push, D(0, 0, 0), 0);  // piercing: no direction to push

    const Vector4 plane = {0, 0, 1, 0};
    Vector4 point;
    ASSERT_TRUE(CapsulePlanePenetration(&plane, Addr(Capsule3{Seg(P(0, 0, 2), D(1, 0, -1.7f)), 0.5f}), &point, &u,
                                        &push));
    // The axis drops from z = 2 to 0.3, so its far end is nearest to the plane and the push is 0.5
    // - 0.3 = 0.2.
    EXPECT_NEAR(u, 1.0f, 1e-6f);
    // Passing point.w as its own expected value leaves w unchecked.
    ExpectVectorNear(point, Vector4{1, 0, 0, point.w}, 1e-6f);
    ExpectVectorNear(push, D(0, 0, 0.2f), 1e-5f);
    EXPECT_FALSE(CapsulePlanePenetration(&plane, Addr(Capsule3{Seg(P(0, 0, 2), D(1, 0, -1)), 0.5f}), &point, &u,
                                         &push));
    ASSERT_TRUE(CapsulePlanePenetration(&plane, Addr(Capsule3{Seg(P(0, 0, 1), D(0, 0, -2)), 0.5f}), &point, &u,
                                        &push));
    ExpectVectorNear(push, D(0, 0, 0), 0);
}

TEST(PenetrationTest, SphereBoxAndObbAgree) {
    const Aabb box = {P(0, 0, 0), P(2, 4, 6)};
    // The same region as the box above, written as centre and half extents, so both queries must
    // give the same answers.
    const Obb obb = {D(1, 2, 3), D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(1, 2, 3)};
    // With the centre inside, the push is the distance to the nearest face plus the radius: from x
    // = 0.5 with radius 0.25 it is 0.75 towards -x. With the centre outside, it is the radius
    // minus the distance: from (3, 5, 3) the distance to the edge point (2, 4, 3) is 1.414,
    // leaving 0.086, or 0.0607 on each of x and y. In the tie, each axis moves 0.5 + 0.5 = 1.
    struct Case {
        Vector4 sphere;
        bool hit;
        Vector4 contact, push;
    } cases[] = {
        {{0.5f, 2, 3, 0.25f}, true, P(0, 2, 3), D(-0.75f, 0, 0)},
        {{1.5f, 2, 3, 0.25f}, true, P(2, 2, 3), D(0.75f, 0, 0)},
        {{1.8f, 0.5f, 3, 0.1f}, true, P(2, 0.5f, 3), D(0.3f, 0, 0)},
        {{3, 2, 3, 1.5f}, true, P(2, 2, 3), D(0.5f, 0, 0)},
        {{3, 2, 3, 1}, true, P(2, 2, 3), D(0, 0, 0)},  // touching
        {{3, 2, 3, 0.5f}, false, {}, {}},
        {{3, 5, 3, 1.5f}, true, P(2, 4, 3), D(0.0607f, 0.0607f, 0)},
        {{0.5f, 0.5f, 0.5f, 0.5f}, true, P(0, 0, 0), D(-1, -1, -1)},  // nearest faces tie: a corner
    };
    for (const Case& c : cases) {
        Vector4 push = D(9, 9, 9), contact = P(9, 9, 9);
        ASSERT_EQ(SphereBoxPenetration(Addr(Sphere{c.sphere}), &box, &push, &contact), c.hit) << c.sphere.x;
        Vector4 obbPush = D(9, 9, 9), obbContact = P(9, 9, 9);
        ASSERT_EQ(SphereObbPenetration(Addr(Sphere{c.sphere}), &obb, &obbPush, &obbContact), c.hit) << c.sphere.x;
        // The expected contact and push are empty for a miss, so the loop moves on before they are
        // compared.
        if (!c.hit) {
            ExpectVectorNear(push, D(9, 9, 9), 0);
            continue;
        }
        ExpectVectorNear(contact, c.contact, 1e-4f);
        ExpectVectorNear(push, c.push, 1e-4f);
        ExpectVectorNear(obbContact, c.contact, 1e-4f);
        ExpectVectorNear(obbPush, c.push, 1e-4f);
    }
}

}  // namespace ZKPenetrationTest
