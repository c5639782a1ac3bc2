/*
 * Runs the segment, ray and line forms of the triangle and rectangle intersections against two
 * shapes in the plane z = 0, and checks which of them hit and what t, u and v they return. Probe
 * sends one segment through six routines and gathers the answers in Hits; ExpectHits then requires
 * the three forms to agree per shape. Where the forms should differ, a test reads the Hits arrays
 * itself, and where exact outputs or untouched ones matter it calls a routine directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Math/ZKHitParameters.h"
#include "MathTestSupport.h"

namespace ZKHitParametersTest {

using namespace mathtest;

typedef bool (*TriangleRoutine)(const Segment3*, const Triangle3*, zk_float32*, zk_float32*, zk_float32*);
typedef bool (*RectangleRoutine)(const Segment3*, const Rectangle3*, zk_float32*, zk_float32*, zk_float32*);

struct Hits {
    bool triangle[3];   // segment, ray, line
    bool rectangle[3];
};

Hits Probe(Segment3 s, float* t = nullptr, float* u = nullptr, float* v = nullptr) {
    // The order segment, ray, line must match in both tables and in Hits, because tests index the
    // result by number and failure messages print it as the form.
    const TriangleRoutine triangles[3] = {SegmentTriangleIntersect, RayTriangleIntersect, LineTriangleIntersect};
    const RectangleRoutine rectangles[3] = {SegmentRectangleIntersect, RayRectangleIntersect, LineRectangleIntersect};
    Hits h{};
    float tt, uu, vv;
    for (int i = 0; i < 3; ++i) {
        h.triangle[i] = triangles[i](&s, &kUnitTriangle, &tt, &uu, &vv);
        // Outputs are copied after a hit alone, since a miss may leave tt, uu and vv unset. A
        // caller that passes t must pass u and v too. The last form that hits supplies the values.
        if (h.triangle[i] && t != nullptr) *t = tt, *u = uu, *v = vv;
        h.rectangle[i] = rectangles[i](&s, &kUnitRectangle, &tt, &uu, &vv);
    }
    return h;
}

void ExpectHits(const Hits& h, bool triangle, bool rectangle, const char* what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.triangle[i], triangle) << what << " form " << i;
        EXPECT_EQ(h.rectangle[i], rectangle) << what << " form " << i;
    }
}

TEST(HitParametersTest, ParametersOfAHit) {
    float t = 0, u = 0, v = 0;
    ExpectHits(Probe(Seg(P(0.2f, 0.3f, 1), D(0, 0, -2)), &t, &u, &v), true, true, "inside");
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    EXPECT_NEAR(u, 0.2f, 1e-6f);
    EXPECT_NEAR(v, 0.3f, 1e-6f);
    float rt, ru, rv;
    ASSERT_TRUE(SegmentRectangleIntersect(Addr(Seg(P(0.8f, 0.8f, 1), D(0, 0, -2))), &kUnitRectangle, &rt, &ru, &rv));
    EXPECT_NEAR(ru, 0.8f, 1e-6f);
}

TEST(HitParametersTest, EveryBoundaryIsInclusive) {
    ExpectHits(Probe(Seg(P(0.5f, 0.5f, 1), D(0, 0, -2))), true, true, "far edge u + v = 1");
    // u + v = 1.6 puts the point outside the triangle, while u and v are both still within 0 to 1
    // for the rectangle.
    ExpectHits(Probe(Seg(P(0.8f, 0.8f, 1), D(0, 0, -2))), false, true, "beyond the far edge");
    ExpectHits(Probe(Seg(P(0, 0.5f, 1), D(0, 0, -2))), true, true, "edge u = 0");
    ExpectHits(Probe(Seg(P(0, 0, 1), D(0, 0, -2))), true, true, "vertex");
    ExpectHits(Probe(Seg(P(1, 0.5f, 1), D(0, 0, -2))), false, true, "rectangle edge u = 1");

    float t = -1, u, v;
    EXPECT_TRUE(SegmentTriangleIntersect(Addr(Seg(P(0.2f, 0.3f, 1), D(0, 0, -1))), &kUnitTriangle, &t, &u, &v));
    EXPECT_EQ(t, 1.0f);  // ends on the plane
    EXPECT_TRUE(SegmentTriangleIntersect(Addr(Seg(P(0.2f, 0.3f, 0), D(0, 0, -1))), &kUnitTriangle, &t, &u, &v));
    EXPECT_EQ(t, 0.0f);  // starts on it
}

TEST(HitParametersTest, ReadingsBoundT) {
    const Hits beyond = Probe(Seg(P(0.2f, 0.3f, 1), D(0, 0, -0.5f)));  // t = 2
    EXPECT_FALSE(beyond.triangle[0]);
    EXPECT_FALSE(beyond.rectangle[0]);
    EXPECT_TRUE(beyond.triangle[1] && beyond.triangle[2] && beyond.rectangle[1] && beyond.rectangle[2]);
    const Hits behind = Probe(Seg(P(0.2f, 0.3f, -1), D(0, 0, -2)));  // t = -0.5
    EXPECT_FALSE(behind.triangle[0] || behind.triangle[1] || behind.rectangle[0] || behind.rectangle[1]);
    EXPECT_TRUE(behind.triangle[2] && behind.rectangle[2]);
}

TEST(HitParametersTest, NearlyParallelSegmentsFallToTheRelativeTolerance) {
    // Length 2 through (0.3, 0.3, 0) at an angle a to the plane: |det| = 4 sin² a against a
    // tolerance of four units in the last place of 4.
    auto hits = [](float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        // Starting one unit back along the direction makes the segment cross the plane at t = 0.5
        // and x = 0.3 for either angle, so the range checks pass and the parallel tolerance alone
        // decides.
        const Segment3 segment = Seg(P(0.3f - c, 0.3f, s), D(2 * c, 0, -2 * s));
        float t = -1, u, v;
        return SegmentTriangleIntersect(&segment, &kUnitTriangle, &t, &u, &v);
    };
    EXPECT_TRUE(hits(0.001f));
    EXPECT_FALSE(hits(0.0007f));
    float t = -7, u = -7, v = -7;
    EXPECT_FALSE(SegmentTriangleIntersect(Addr(Seg(P(0, 0, 1), D(1, 0, 0))), &kUnitTriangle, &t, &u, &v));
    EXPECT_EQ(t, -7.0f);  // nothing written on a miss
}

TEST(HitParametersTest, RectangleTriangleCrossing) {
    Vector4 a = P(-9, -9, -9), b = P(-9, -9, -9);
    // The triangle's corners are (0.2, 0.5, -1), (0.2, 0.5, 1) and (0.8, 0.5, 0). Its first edge
    // crosses z = 0 halfway and its third corner lies on the plane, which gives the two end points
    // expected below.
    ASSERT_TRUE(RectangleTriangleIntersect(&kUnitRectangle, Addr(Tri(P(0.2f, 0.5f, -1), D(0, 0, 2), D(0.6f, 0, 1))), &a, &b));
    ExpectVectorNear(a, P(0.2f, 0.5f, 0), 1e-6f);
    ExpectVectorNear(b, P(0.8f, 0.5f, 0), 1e-6f);
    a = b = P(-9, -9, -9);
    EXPECT_FALSE(RectangleTriangleIntersect(&kUnitRectangle, Addr(Tri(P(5, 5, 5), D(1, 0, 0), D(0, 1, 0))), &a, &b));
    ExpectVectorNear(a, P(-9, -9, -9), 0);
}

}  // namespace ZKHitParametersTest
