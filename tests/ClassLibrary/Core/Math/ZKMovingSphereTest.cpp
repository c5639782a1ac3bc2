/*
 * Drives sphere contact queries against a plane, a segment, a line and a second sphere, and
 * compares hit, time and contact point with values worked out by hand. Four helpers fix the target
 * shape and use radius 1, call the unlimited form or, when a limit of zero or more is given, the
 * Within form, and return one Contact. That result starts with out-of-range marker values, so the
 * miss check can tell that a failed query left the time alone.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKMovingSphere.h"
#include "MathTestSupport.h"

namespace ZKMovingSphereTest {

using namespace mathtest;

struct Contact {
    bool hit;
    Vector4 point;
    float time;
};

// The target is the plane z = 0. A negative limit selects the form without a time limit, so a
// limit of 0 still reaches the Within form. The plane's velocity comes before the sphere's in both
// calls.
Contact Plane(Vector4 center, Vector4 velocity, float limit = -1) {
    const Vector4 plane = {0, 0, 1, 0};
    const Sphere s = {{center.x, center.y, center.z, 1}};
    Contact c{false, P(9, 9, 9), -9};
    c.hit = limit < 0 ? MovingSpherePlaneContact(&plane, &s, &kStill, &velocity, &c.point, &c.time)
                      : MovingSpherePlaneContactWithin(&plane, &s, &kStill, &velocity, limit, &c.point, &c.time);
    return c;
}

// The segment runs along z from 0 to 2, so its end caps matter as well as its side.
Contact SegmentContact(Vector4 center, Vector4 velocity, float limit = -1) {
    const Segment3 segment = Seg(P(0, 0, 0), D(0, 0, 2));
    const Sphere s = {{center.x, center.y, center.z, 1}};
    Contact c{false, P(9, 9, 9), -9};
    c.hit = limit < 0
                ? MovingSphereSegmentContact(&segment, &s, &kStill, &velocity, &c.point, &c.time)
                : MovingSphereSegmentContactWithin(&segment, &s, &kStill, &velocity, limit, &c.point, &c.time);
    return c;
}

// Only the z axis as a whole matters here; the stored length of 1 does not bound the hits.
Contact LineApproach(Vector4 center, Vector4 velocity, float limit = -1) {
    const Segment3 line = Seg(P(0, 0, 0), D(0, 0, 1));
    const Sphere s = {{center.x, center.y, center.z, 1}};
    Contact c{false, P(9, 9, 9), -9};
    c.hit = limit < 0 ? MovingSphereLineApproach(&line, &s, &kStill, &velocity, &c.point, &c.time)
                      : MovingSphereLineApproachWithin(&line, &s, &kStill, &velocity, limit, &c.point, &c.time);
    return c;
}

Contact Spheres(Vector4 a, Vector4 b, Vector4 va, Vector4 vb, float limit = -1) {
    const Sphere sa = {{a.x, a.y, a.z, 1}}, sb = {{b.x, b.y, b.z, 1}};
    Contact c{false, P(9, 9, 9), -9};
    c.hit = limit < 0 ? MovingSphereSphereContact(&sa, &sb, &va, &vb, &c.point, &c.time)
                      : MovingSphereSphereContactWithin(&sa, &sb, &va, &vb, limit, &c.point, &c.time);
    return c;
}

// A failed ASSERT_TRUE leaves this helper only, so the calling test goes on with its next case.
// The point tolerance is looser than the time tolerance because some expected points are rounded
// to three decimals.
void ExpectContact(const Contact& c, float time, Vector4 point, const char* what) {
    ASSERT_TRUE(c.hit) << what;
    EXPECT_NEAR(c.time, time, 1e-4f) << what;
    ExpectVectorNear(c.point, point, 1e-3f);
}

// Works only on a Contact whose time was preset to -9, as the four helpers do.
void ExpectNone(const Contact& c, const char* what) {
    EXPECT_FALSE(c.hit) << what;
    EXPECT_EQ(c.time, -9.0f) << what;  // nothing written
}

TEST(MovingSphereTest, Plane) {
    // The surface has 5 - 1 = 4 units to travel at speed 10, which gives 0.4.
    ExpectContact(Plane(P(0, 0, 5), D(0, 0, -10)), 0.4f, P(0, 0, 0), "from above");
    ExpectContact(Plane(P(0, 0, -5), D(0, 0, 10)), 0.4f, P(0, 0, 0), "from below");
    ExpectNone(Plane(P(0, 0, 5), D(0, 0, 10)), "moving away");
    ExpectNone(Plane(P(0, 0, 5), D(10, 0, 0)), "parallel");
    // An overlap at the start counts as contact at time 0, even with no motion, and the point is
    // the centre dropped onto the plane.
    ExpectContact(Plane(P(0, 0, 0.5f), D(0, 0, 0)), 0, P(0, 0, 0), "overlapping");
    ExpectNone(Plane(P(0, 0, 5), D(0, 0, -10), 0.3f), "limit 0.3");
    // The limit is inclusive, and the next case shows that a larger limit does not rescale the
    // time.
    ExpectContact(Plane(P(0, 0, 5), D(0, 0, -10), 0.4f), 0.4f, P(0, 0, 0), "limit 0.4");
    ExpectContact(Plane(P(0, 0, 5), D(0, 0, -10), 1), 0.4f, P(0, 0, 0), "limit 1");

    // A moving plane: the contact is on the sphere where it meets the plane.
    const Vector4 plane = {0, 0, 1, 0};
    const Sphere s = {{0, 0, 5, 1}};
    Contact c{false, {}, 0};
    // The closing speed is 8 + 2 = 10, so contact is again at 0.4. By then the plane has risen to
    // 0.8, and the centre is at 5 - 3.2 = 1.8 with its lowest point at 0.8.
    c.hit = MovingSpherePlaneContact(&plane, &s, Addr(D(0, 0, 2)), Addr(D(0, 0, -8)), &c.point, &c.time);
    ExpectContact(c, 0.4f, P(0, 0, 0.8f), "moving plane");
}

TEST(MovingSphereTest, Segment) {
    ExpectContact(SegmentContact(P(5, 0, 1), D(-10, 0, 0)), 0.4f, P(0, 0, 1), "side");
    // The centre passes one radius above the end at z = 2, so it touches that end only when x
    // reaches 0, at 5 / 10 = 0.5.
    ExpectContact(SegmentContact(P(5, 0, 3), D(-10, 0, 0)), 0.5f, P(0, 0, 2), "over the end");
    // Without a limit the segment query covers times up to 1. Here 4 units at speed 2 would need
    // time 2, so it is a miss.
    ExpectNone(SegmentContact(P(5, 0, 1), D(-2, 0, 0)), "path ends first");
    // The sphere's surface already cuts the segment at z = 1 ± sqrt(1 - 0.25), that is 0.134 and
    // 1.866. The crossing nearer the segment's origin is reported.
    ExpectContact(SegmentContact(P(0.5f, 0, 1), D(-1, 0, 0)), 0, P(0, 0, 0.134f), "crossing at the start");
    ExpectNone(SegmentContact(P(5, 0, 1), D(-10, 0, 0), 0.3f), "limit");
    ExpectContact(SegmentContact(P(5, 0, 1), D(-10, 0, 0), 0.4f), 0.4f, P(0, 0, 1), "at the limit");
}

TEST(MovingSphereTest, SegmentInsideTheSphereTouchesAtTimeZero) {
    // Both ends lie about 0.28 from the centre, so the surface crosses the segment nowhere at the
    // start. The expected point is the one on the segment nearest the centre.
    const Segment3 shortSegment = Seg(P(0, 0, 0.8f), D(0, 0, 0.4f));
    const Sphere s = {{0.2f, 0, 1, 1}};
    Contact c{false, {}, -9};
    c.hit = MovingSphereSegmentContact(&shortSegment, &s, &kStill, Addr(D(5, 0, 0)), &c.point, &c.time);
    ExpectContact(c, 0, P(0, 0, 1), "wholly inside");
}

TEST(MovingSphereTest, SegmentContactTakesTheEarliestCrossing) {
    // The path enters through the lower end cap and would leave through the wall; the wall
    // crossing is found first but the contact is the cap's.
    const Segment3 segment = Seg(P(0, 0, 0), D(0, 0, 2));
    const Sphere s = {{-0.2f, 0, -2, 1}};
    Contact c{false, {}, -9};
    // The centre comes within 1 of the origin at about 0.3407, while x reaches the wall at 1 only
    // at time 1. Returning the first root found would give the later time.
    c.hit = MovingSphereSegmentContact(&segment, &s, &kStill, Addr(D(1.2f, 0, 3)), &c.point, &c.time);
    ASSERT_TRUE(c.hit);
    EXPECT_NEAR(c.time, 0.34065f, 1e-4f);
    ExpectVectorNear(c.point, P(0, 0, 0), 1e-6f);
}

TEST(MovingSphereTest, LineApproachIsTheClosestApproach) {
    // The time is that of the closest approach, 5 / 10 = 0.5, not the first touch at 0.4.
    ExpectContact(LineApproach(P(5, 0, 1), D(-10, 0, 0)), 0.5f, P(0, 0, 1), "fast");
    // Unlike the segment query, this one looks past time 1.
    ExpectContact(LineApproach(P(5, 0, 1), D(-2, 0, 0)), 2.5f, P(0, 0, 1), "slow");
    ExpectNone(LineApproach(P(5, 0, 1), D(-2, 0, 0), 0.3f), "limit");
    ExpectContact(LineApproach(P(0.5f, 0, 1), D(-1, 0, 0)), 0.5f, P(0, 0, 1), "close");
    // The closest approach at 0.5 lies beyond the limit, but at 0.3 the centre is 0.2 from the
    // line and within the radius, so the limit itself is returned. In the earlier limit case the
    // centre is still 4.4 away, which is a miss.
    ExpectContact(LineApproach(P(0.5f, 0, 1), D(-1, 0, 0), 0.3f), 0.3f, P(0, 0, 1), "close, limit");
    ExpectContact(LineApproach(P(0.5f, 0, 1), D(1, 0, 0)), 0, P(0, 0, 1), "receding from within reach");
    ExpectNone(LineApproach(P(5, 0, 1), D(0, 0, 1)), "parallel out of reach");
}

TEST(MovingSphereTest, Spheres) {
    // The gap is 10 - 2 = 8, closed in 0.8. A's centre is then at 8 and the touching point one
    // radius ahead, at 9.
    ExpectContact(Spheres(P(0, 0, 0), P(10, 0, 0), D(10, 0, 0), kStill), 0.8f, P(9, 0, 0), "A moving");
    ExpectContact(Spheres(P(0, 0, 0), P(10, 0, 0), D(4, 0, 0), kStill), 2, P(9, 0, 0), "slowly");
    // The closing speed is 6, so contact is at 8 / 6. A's centre has moved to 4, which puts the
    // point at 5.
    ExpectContact(Spheres(P(0, 0, 0), P(10, 0, 0), D(3, 0, 0), D(-3, 0, 0)), 1.3333f, P(5, 0, 0), "both");
    ExpectNone(Spheres(P(0, 0, 0), P(10, 0, 0), D(-5, 0, 0), kStill), "away");
    ExpectNone(Spheres(P(0, 0, 0), P(10, 0, 0), D(0, 5, 0), kStill), "sideways");
    // For two spheres already overlapping, the point here is halfway between the centres.
    ExpectContact(Spheres(P(0, 0, 0), P(1, 0, 0), kStill, kStill), 0, P(0.5f, 0, 0), "overlapping");

    ExpectContact(Spheres(P(0, 0, 0), P(10, 0, 0), D(4, 0, 0), kStill, 3), 2, P(9, 0, 0), "limit 3");
    ExpectContact(Spheres(P(0, 0, 0), P(10, 0, 0), D(4, 0, 0), kStill, 4), 2, P(9, 0, 0), "limit 4");
    ExpectContact(Spheres(P(0, 0, 0), P(10, 0, 0), D(4, 0, 0), kStill, 2.2f), 2, P(9, 0, 0), "limit 2.2");
    // Contact at 8 / 4 = 2 falls outside this limit, while the three larger limits above leave the
    // time at 2.
    ExpectNone(Spheres(P(0, 0, 0), P(10, 0, 0), D(4, 0, 0), kStill, 1.5f), "limit 1.5");
}

}  // namespace ZKMovingSphereTest
