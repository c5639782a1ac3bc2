/*
 * Checks where segments, rays and lines meet a unit sphere and the plane z = 1, and what the
 * routines leave in their outputs when they miss. CheckSphere runs one probe through the three
 * sphere routines and compares the result, the count and both slots of t. Outputs are preset to
 * values no case expects as an answer, so an untouched slot can be told from a written one. The
 * plane tests show that the three forms treat end points and shallow directions differently.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKLinearIntersect.h"
#include "MathTestSupport.h"

namespace ZKLinearIntersectTest {

using namespace mathtest;

const Sphere kUnitSphere = {{0, 0, 0, 1}};

struct SphereAnswer {
    bool hit;
    zk_int32 count;
    float t0, t1;  // expected contents of t afterwards (-9 = untouched)
};

void CheckSphere(const Segment3& s, const SphereAnswer (&expected)[3], const char* what) {
    typedef bool (*Routine)(const Segment3*, const Sphere*, float*, zk_int32*);
    const Routine routines[3] = {SegmentSphereIntersect, RaySphereIntersect, LineSphereIntersect};
    for (int i = 0; i < 3; ++i) {
        float t[2] = {-9, -9};
        // Starting from -1 proves that a miss writes a count of 0 rather than leaving the variable
        // alone.
        zk_int32 count = -1;
        EXPECT_EQ(routines[i](&s, &kUnitSphere, t, &count), expected[i].hit) << what << " routine " << i;
        EXPECT_EQ(count, expected[i].count) << what << " routine " << i;
        EXPECT_NEAR(t[0], expected[i].t0, 1e-5f) << what << " routine " << i;
        EXPECT_NEAR(t[1], expected[i].t1, 1e-5f) << what << " routine " << i;
    }
}

TEST(LinearIntersectTest, SphereCases) {
    CheckSphere(Seg(P(-2, 0, 0), D(4, 0, 0)),
                {{true, 2, 0.25f, 0.75f}, {true, 2, 0.25f, 0.75f}, {true, 2, 0.25f, 0.75f}}, "through");
    // The sphere is entered at x = -1, t = 1 / 1.5 = 2/3, and left at x = 1, t = 3 / 1.5 = 2. The
    // segment counts one crossing, yet t[1] still receives 2, so count says how many entries are
    // valid.
    CheckSphere(Seg(P(-2, 0, 0), D(1.5f, 0, 0)),
                {{true, 1, 2 / 3.0f, 2}, {true, 2, 2 / 3.0f, 2}, {true, 2, 2 / 3.0f, 2}}, "exit beyond the end");
    // The roots are -0.5 and 0.5. The segment and the ray drop the negative one and move 0.5 into
    // t[0], so the first valid crossing is found there.
    CheckSphere(Seg(P(0, 0, 0), D(2, 0, 0)),
                {{true, 1, 0.5f, 0.5f}, {true, 1, 0.5f, 0.5f}, {true, 2, -0.5f, 0.5f}}, "from the centre");
    // The surface is tested, not the solid ball: a segment wholly inside reports no hit. Both
    // roots are still written, so a false result does not mean that t is unchanged.
    CheckSphere(Seg(P(-0.5f, 0, 0), D(1, 0, 0)),
                {{false, 0, -0.5f, 1.5f}, {true, 1, 1.5f, 1.5f}, {true, 2, -0.5f, 1.5f}}, "wholly inside");
    // A tangent has a single root, so t[1] keeps its preset value even for the line.
    CheckSphere(Seg(P(-2, 1, 0), D(4, 0, 0)), {{true, 1, 0.5f, -9}, {true, 1, 0.5f, -9}, {true, 1, 0.5f, -9}},
                "tangent");
    CheckSphere(Seg(P(-2, 2, 0), D(4, 0, 0)), {{false, 0, -9, -9}, {false, 0, -9, -9}, {false, 0, -9, -9}}, "miss");
    CheckSphere(Seg(P(-5, 0, 0), D(1, 0, 0)), {{false, 0, 4, 6}, {true, 2, 4, 6}, {true, 2, 4, 6}}, "short of it");
    CheckSphere(Seg(P(3, 0, 0), D(1, 0, 0)), {{false, 0, -4, -2}, {false, 0, -4, -2}, {true, 2, -4, -2}}, "past it");
    CheckSphere(Seg(P(-3, 1, 0), D(1, 0, 0)), {{false, 0, 3, -9}, {true, 1, 3, -9}, {true, 1, 3, -9}},
                "tangent beyond the end");
}

TEST(LinearIntersectTest, SegmentPlane) {
    float t = -9;
    Vector4 point{};
    EXPECT_TRUE(SegmentPlaneIntersect(Addr(Seg(P(0, 0, 2), D(0, 0, -2))), &kPlaneZ1, &t, &point));
    EXPECT_FLOAT_EQ(t, 0.5f);
    ExpectVectorNear(point, {0, 0, 1, 1}, 1e-6f);
    t = -9;
    EXPECT_FALSE(SegmentPlaneIntersect(Addr(Seg(P(0, 0, 2), D(0, 0, -1))), &kPlaneZ1, &t, &point));
    // A segment touching the plane with one of its end points is no hit, whether it ends there (t
    // = 1) or starts there (t = 0), and t is left alone.
    EXPECT_FALSE(SegmentPlaneIntersect(Addr(Seg(P(0, 0, 1), D(0, 0, -1))), &kPlaneZ1, &t, &point));
    EXPECT_EQ(t, -9.0f);
}

TEST(LinearIntersectTest, RayPlane) {
    // A ray that starts on the plane hits at t = 0 when heading towards -z but not towards +z,
    // although from z = -1 a ray towards +z does hit. No small-slope cutoff shows at 1e-8, which
    // gives t = 1e8; LinePlaneIntersect already refuses 1e-7.
    struct Case {
        Segment3 ray;
        bool hit;
        float t;
    } cases[] = {{Seg(P(0, 0, 3), D(0, 0, -1)), true, 2},     {Seg(P(0, 0, 2), D(0, 0, 1)), false, -9},
                 {Seg(P(0, 0, 1), D(0, 0, -1)), true, 0},     {Seg(P(0, 0, 1), D(0, 0, 1)), false, -9},
                 {Seg(P(0, 0, 2), D(0, 0, -1e-8f)), true, 1e8f}, {Seg(P(0, 0, -1), D(0, 0, 1)), true, 2},
                 {Seg(P(0, 0, 2), D(1, 0, 0)), false, -9}};
    for (const Case& c : cases) {
        float t = -9;
        Vector4 point{};
        EXPECT_EQ(RayPlaneIntersect(&c.ray, &kPlaneZ1, &t, &point), c.hit) << c.ray.origin.z << " " << c.ray.direction.z;
        EXPECT_FLOAT_EQ(t, c.t);
        if (c.hit) {
            EXPECT_NEAR(point.z, 1.0f, 1e-6f);
        }
    }
}

TEST(LinearIntersectTest, LinePlane) {
    float t = -9;
    Vector4 point{};
    // The line heads away from the plane, so the crossing lies behind its origin; a negative t is
    // a valid answer for a line.
    EXPECT_TRUE(LinePlaneIntersect(Addr(Seg(P(0, 0, 2), D(0, 0, 1))), &kPlaneZ1, &t, &point));
    EXPECT_FLOAT_EQ(t, -1.0f);
    ExpectVectorNear(point, {0, 0, 1, 1}, 1e-6f);
    t = -9;
    EXPECT_FALSE(LinePlaneIntersect(Addr(Seg(P(0, 0, 2), D(0, 0, -1e-7f))), &kPlaneZ1, &t, &point));
    EXPECT_EQ(t, -9.0f);
    // The slope cutoff lies between 1e-7 and 2e-7: here t = -1 / -2e-7 = 5e6. The point output may
    // be null.
    EXPECT_TRUE(LinePlaneIntersect(Addr(Seg(P(0, 0, 2), D(0, 0, -2e-7f))), &kPlaneZ1, &t, nullptr));
    EXPECT_FLOAT_EQ(t, 5e6f);
}

}  // namespace ZKLinearIntersectTest
