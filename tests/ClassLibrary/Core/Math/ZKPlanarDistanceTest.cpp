/*
 * Checks the distance queries between segments, rays, lines, rectangles, triangles and planes,
 * first on small cases solved by hand and then on random shapes. The random tests compare each
 * result with a numeric search built on the point-to-rectangle and point-to-triangle distances, so
 * they rely on those being right. They also turn the returned parameters back into points with the
 * At overloads and check that the two points are as far apart as the query says. Apart from the
 * plane queries, distances are squared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ClassLibrary/Core/Math/ZKPlanarDistance.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "MathTestSupport.h"

namespace ZKPlanarDistanceTest {

using namespace mathtest;

// The parameter u is a multiple of the stored direction, not a length, and is not clamped, so the
// same function serves segments, rays and lines.
Vector4 At(const Segment3& c, float u) {
    return P(c.origin.x + u * c.direction.x, c.origin.y + u * c.direction.y, c.origin.z + u * c.direction.z);
}

Vector4 At(const Rectangle3& r, float s, float t) {
    return P(r.origin.x + s * r.edge0.x + t * r.edge1.x, r.origin.y + s * r.edge0.y + t * r.edge1.y,
             r.origin.z + s * r.edge0.z + t * r.edge1.z);
}

// The point lies in the triangle when s and t are not negative and s + t is at most 1.
Vector4 At(const Triangle3& r, float s, float t) {
    return P(r.vertex0.x + s * r.edge0.x + t * r.edge1.x, r.vertex0.y + s * r.edge0.y + t * r.edge1.y,
             r.vertex0.z + s * r.edge0.z + t * r.edge1.z);
}

float DistanceSq(const Vector4& a, const Vector4& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Minimum of a function that is convex along [lo, hi]: dense samples, then a ternary search around
// the best one.
template <typename F>
float ConvexMinimum(F f, float lo, float hi, int samples) {
    // The samples cover both ends of the range. The strict comparison below keeps the first of
    // equal values.
    int bestIndex = 0;
    float best = f(lo);
    for (int i = 1; i <= samples; ++i) {
        const float value = f(lo + (hi - lo) * i / samples);
        if (value < best) {
            best = value;
            bestIndex = i;
        }
    }
    // The minimum of a convex function lies within one step of the best sample, so the search is
    // narrowed to its two neighbours. The clamps keep the bracket inside the range when the best
    // sample is the first or the last.
    float a = lo + (hi - lo) * std::fmax(bestIndex - 1, 0) / samples;
    float b = lo + (hi - lo) * std::fmin(bestIndex + 1, samples) / samples;
    // Each step keeps two thirds of the bracket, so 50 steps shrink it by a factor of about 6e8,
    // beyond what a float can resolve.
    for (int i = 0; i < 50; ++i) {
        const float m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
        if (f(m1) < f(m2)) b = m2; else a = m1;
    }
    // Taking the smaller value means that the refinement can never give a worse result than the
    // samples.
    return std::fmin(best, f(0.5f * (a + b)));
}

// Source of random shapes for the comparison tests. All draws share one generator, so adding,
// removing or reordering a call changes every shape that follows it.
class RandomShapes {
public:
    explicit RandomShapes(unsigned seed) : random_(seed) {}
    float Next(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    Vector4 Point() { return P(Next(-3, 3), Next(-3, 3), Next(-3, 3)); }
    Vector4 Direction() { return D(Next(-3, 3), Next(-3, 3), Next(-3, 3)); }
    // Edges of one to three units, perpendicular.
    Rectangle3 Rectangle() {
        const Vector4 e0 = Direction();
        Vector4 e1 = Direction();
        // k is the share of e1 that lies along e0. Subtracting k times e0 leaves e1 perpendicular,
        // which a rectangle needs; the division requires e0 to be non-zero.
        const float k = (e1.x * e0.x + e1.y * e0.y + e1.z * e0.z) / (e0.x * e0.x + e0.y * e0.y + e0.z * e0.z);
        e1 = D(e1.x - k * e0.x, e1.y - k * e0.y, e1.z - k * e0.z);
        return Rect(Point(), e0, e1);
    }
    // The two edges need no such correction, since a triangle may have any angle between them.
    Triangle3 Triangle() { return Tri(Point(), Direction(), Direction()); }

private:
    std::mt19937 random_;
};

// The same origin and direction can be read three ways: u from 0 to 1 for a segment, u from 0 up
// for a ray, and any u for a line. The random test loops over these values in order, so kSegment
// must stay first and kLine last.
enum Reading { kSegment, kRay, kLine };

TEST(PlanarDistanceTest, SegmentAndRayAgainstPlane) {
    // The plane is z = 1. A segment climbing from z = 3 is nearest at its start, at distance 2,
    // and one dropping by 4 crosses at t = 0.5. The last one stays below, ending at z = -2, and
    // its distance is a positive 3. The point is the nearest one on the plane, not on the segment.
    struct Case {
        Segment3 segment;
        float distance, t;
        Vector4 point;
    } cases[] = {{Seg(P(0, 0, 3), D(1, 0, 1)), 2, 0, P(0, 0, 1)},
                 {Seg(P(0, 0, 3), D(1, 0, -1)), 1, 1, P(1, 0, 1)},
                 {Seg(P(0, 0, 3), D(1, 0, -4)), 0, 0.5f, P(0.5f, 0, 1)},
                 {Seg(P(0, 0, -3), D(1, 0, 1)), 3, 1, P(1, 0, 1)}};
    for (const Case& c : cases) {
        float t = -9;
        Vector4 point{};
        EXPECT_FLOAT_EQ(SegmentPlaneDistance(&c.segment, &kPlaneZ1, &t, &point), c.distance);
        EXPECT_FLOAT_EQ(t, c.t);
        ExpectVectorNear(point, c.point, 1e-6f);
    }
    float t = -9;
    Vector4 point{};
    // A ray goes on past t = 1, so the direction that left the segment 1 short now reaches the
    // plane at t = 2.
    EXPECT_FLOAT_EQ(RayPlaneDistance(Addr(Seg(P(0, 0, 3), D(1, 0, -1))), &kPlaneZ1, &t, &point), 0.0f);
    EXPECT_FLOAT_EQ(t, 2.0f);
    ExpectVectorNear(point, P(2, 0, 1), 1e-6f);
    EXPECT_FLOAT_EQ(RayPlaneDistance(Addr(Seg(P(0, 0, 3), D(1, 0, 1))), &kPlaneZ1, &t, &point), 2.0f);
    EXPECT_EQ(t, 0.0f);
    ExpectVectorNear(point, P(0, 0, 1), 1e-6f);
    // A ray lying in the plane meets it everywhere; the start is reported, and a null point is
    // accepted.
    EXPECT_EQ(RayPlaneDistance(Addr(Seg(P(0, 0, 1), D(1, 0, 0))), &kPlaneZ1, &t, nullptr), 0.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST(PlanarDistanceTest, LinearAgainstRectangleCases) {
    const Rectangle3 r = Rect(P(0, 0, 0), D(2, 0, 0), D(0, 2, 0));
    // Several components run parallel to the rectangle at height 1, so a whole stretch of them
    // ties at squared distance 1, and the expected u shows which point is kept. From (0.5, 0.5)
    // along (1, 1), the segment reports its start, the ray reports u = 1.5 where it leaves over
    // the corner (2, 2), and the line reports u = -0.5 over the corner (0, 0). A change in the
    // order of the edge checks would show up here even with correct distances.
    struct Case {
        Segment3 component;
        Reading reading;
        float distanceSq, u, s, t;
    } cases[] = {
        {Seg(P(-1, 1, 1), D(4, 0, 0)), kSegment, 1, 0.25f, 0, 0.5f},  // the edge s = 0 keeps the tie
        {Seg(P(1, -1, 1), D(0, 4, 0)), kSegment, 1, 0.25f, 0.5f, 0},
        {Seg(P(0.5f, 0.5f, 1), D(1, 1, 0)), kSegment, 1, 0, 0.25f, 0.25f},
        {Seg(P(0.5f, 0.5f, 1), D(1, 1, 0)), kRay, 1, 1.5f, 1, 1},
        {Seg(P(0.5f, 0.5f, 1), D(1, 1, 0)), kLine, 1, -0.5f, 0, 0},
        {Seg(P(1, 1, 1), D(0, 1, 0)), kRay, 1, 1, 0.5f, 1},
        {Seg(P(0.5f, 1, 1), D(0.5f, 0, -2)), kSegment, 0, 0.5f, 0.375f, 0.5f},  // pierces the interior
        {Seg(P(1, 1, 3), D(0, 0, 1)), kSegment, 9, 0, 0.5f, 0.5f},              // above, pointing away
        {Seg(P(1, 1, 3), D(0, 0, 1)), kLine, 0, -3, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        float u = -9, s = -9, t = -9;
        float distanceSq = 0;
        // All three calls take the same arguments, so only the allowed range of u differs.
        switch (c.reading) {
            case kSegment: distanceSq = SegmentRectangleDistanceSq(&c.component, &r, &u, &s, &t); break;
            case kRay: distanceSq = RayRectangleDistanceSq(&c.component, &r, &u, &s, &t); break;
            case kLine: distanceSq = LineRectangleDistanceSq(&c.component, &r, &u, &s, &t); break;
        }
        EXPECT_NEAR(distanceSq, c.distanceSq, 1e-3f) << c.component.origin.x << " reading " << c.reading;
        EXPECT_NEAR(u, c.u, 1e-3f) << c.component.origin.x << " reading " << c.reading;
        EXPECT_NEAR(s, c.s, 1e-3f) << c.component.origin.x << " reading " << c.reading;
        EXPECT_NEAR(t, c.t, 1e-3f) << c.component.origin.x << " reading " << c.reading;
    }
}

TEST(PlanarDistanceTest, LinearAgainstTriangleCases) {
    const Triangle3 tri = Tri(P(0, 0, 0), D(4, 0, 0), D(0, 4, 0));
    float u = -9, s = -9, t = -9;
    EXPECT_EQ(SegmentTriangleDistanceSq(Addr(Seg(P(1, 1, 1), D(0, 0, -2))), &tri, &u, &s, &t), 0.0f);
    // The segment drops from z = 1 to -1 and so meets the triangle halfway, at (1, 1, 0). With
    // edges of length 4 that gives s = t = 0.25.
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_NEAR(SegmentTriangleDistanceSq(Addr(Seg(P(1, 1, 3), D(0, 0, 1))), &tri, &u, &s, &t), 9.0f, 1e-5f);
    EXPECT_EQ(u, 0.0f);
    EXPECT_NEAR(RayTriangleDistanceSq(Addr(Seg(P(1, 1, 3), D(0, 0, 1))), &tri, &u, &s, &t), 9.0f, 1e-5f);
    EXPECT_EQ(u, 0.0f);
    EXPECT_NEAR(LineTriangleDistanceSq(Addr(Seg(P(1, 1, 3), D(0, 0, 1))), &tri, &u, &s, &t), 0.0f, 1e-5f);
    // Read as a line, the same component may run backwards: 3 + u = 0 gives u = -3, where the
    // segment and the ray had to stay at u = 0.
    EXPECT_NEAR(u, -3.0f, 1e-5f);
    // Parallel to the far edge, beside it: measured on the edges.
    EXPECT_NEAR(LineTriangleDistanceSq(Addr(Seg(P(3, 3, 1), D(1, -1, 0))), &tri, &u, &s, &t), 3.0f, 1e-4f);
    // Seen from above, the line is sqrt(2) from the far edge x + y = 4, and with the height of 1
    // the squared distance is 2 + 1 = 3. The nearest points form a stretch of that edge, so only s
    // + t = 1 is checked, not s and t separately.
    EXPECT_NEAR(s + t, 1.0f, 1e-4f);
}

TEST(PlanarDistanceTest, PlanarShapesAgainstPlane) {
    // The first rectangle is parallel to the plane, and the tie goes to the corner s = t = 0. The
    // next two drop by 4 along one edge and cross halfway along it. The last one drops by 1 along
    // each edge, so only the corner s = t = 1 comes down to z = 1.
    struct Case {
        Rectangle3 rectangle;
        float distance, s, t;
    } cases[] = {{Rect(P(0, 0, 3), D(2, 0, 0), D(0, 3, 0)), 2, 0, 0},
                 {Rect(P(0, 0, 3), D(2, 0, -4), D(0, 3, 0)), 0, 0.5f, 0},
                 {Rect(P(0, 0, 3), D(2, 0, 0), D(0, 3, -4)), 0, 0, 0.5f},
                 {Rect(P(0, 0, 3), D(2, 0, -1), D(0, 3, -1)), 0, 1, 1}};
    for (const Case& c : cases) {
        float s = -9, t = -9;
        Vector4 point{};
        EXPECT_FLOAT_EQ(RectanglePlaneDistance(&c.rectangle, &kPlaneZ1, &s, &t, &point), c.distance);
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_FLOAT_EQ(point.z, 1.0f);
    }
    Vector4 point{};
    float s = -9, t = -9;
    // The point must come out right even when the caller does not ask for s and t.
    RectanglePlaneDistance(&cases[3].rectangle, &kPlaneZ1, nullptr, nullptr, &point);
    ExpectVectorNear(point, P(2, 3, 1), 1e-6f);
    RectanglePlaneDistance(&cases[1].rectangle, &kPlaneZ1, nullptr, nullptr, &point);
    ExpectVectorNear(point, P(1, 0, 1), 1e-6f);

    // The vertices are at z = 3, 4 and 5, so vertex0 is nearest. The plane comes first in this
    // call, unlike in the rectangle query.
    EXPECT_FLOAT_EQ(TrianglePlaneDistance(&kPlaneZ1, Addr(Tri(P(0, 0, 3), D(2, 0, 1), D(0, 3, 2))), &point, &s, &t), 2);
    ExpectVectorNear(point, P(0, 0, 1), 1e-6f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(t, 0.0f);
    // The first edge falls from z = 3 to -1 and crosses z = 1 halfway, at (1, 0, 1).
    EXPECT_FLOAT_EQ(TrianglePlaneDistance(&kPlaneZ1, Addr(Tri(P(0, 0, 3), D(2, 0, -4), D(0, 3, 2))), &point, &s, &t), 0);
    ExpectVectorNear(point, P(1, 0, 1), 1e-6f);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_EQ(t, 0.0f);
    // The vertices are at z = 3, 2 and 2, so the last two are both 1 away from the plane.
    EXPECT_FLOAT_EQ(TrianglePlaneDistance(&kPlaneZ1, Addr(Tri(P(0, 0, 3), D(2, 0, -1), D(0, 3, -1))), &point, &s, &t), 1);
    EXPECT_EQ(s, 1.0f);  // two vertices tie; the first edge keeps it
    EXPECT_EQ(t, 0.0f);
}

TEST(PlanarDistanceTest, CrossingPlanarShapesAreAtZero) {
    const Rectangle3 a = Rect(P(0, 0, 0), D(2, 0, 0), D(0, 2, 0));
    // b stands upright in the plane x = 1 and reaches beyond a on both sides in y. None of b's
    // edges touches a; the crossing shows only where a's edges pass through b, so the query has to
    // test the edges of both shapes.
    const Rectangle3 b = Rect(P(1, -1, -1), D(0, 4, 0), D(0, 0, 2));
    EXPECT_NEAR(RectangleRectangleDistanceSq(&a, &b, nullptr, nullptr, nullptr, nullptr), 0.0f, 1e-6f);
    const Triangle3 ta = Tri(P(0, 0, 0), D(4, 0, 0), D(0, 4, 0));
    // This triangle's first edge goes straight down through (1, 1, 0), which is inside both ta and
    // a.
    const Triangle3 tb = Tri(P(1, 1, -1), D(0, 0, 2), D(1, 0, 2));
    EXPECT_NEAR(TriangleTriangleDistanceSq(&ta, &tb, nullptr, nullptr, nullptr, nullptr), 0.0f, 1e-6f);
    // Despite the order of words in its name, this query takes the rectangle first. Null is
    // accepted for all four parameters here.
    EXPECT_NEAR(TriangleRectangleDistanceSq(&a, &tb, nullptr, nullptr, nullptr, nullptr), 0.0f, 1e-6f);
}

TEST(PlanarDistanceTest, LinearToPlanarMatchesDenseSamplingOracle) {
    RandomShapes shapes(77u);
    for (int trial = 0; trial < 150; ++trial) {
        const Rectangle3 r = shapes.Rectangle();
        const Triangle3 tri = shapes.Triangle();
        const Segment3 c = Seg(shapes.Point(), shapes.Direction());
        for (int reading = kSegment; reading <= kLine; ++reading) {
            // Rays and lines have no end, so the search stops at 40 direction lengths. A closest
            // point further out than that would make the reference value too large.
            const float lo = reading == kLine ? -40.0f : 0.0f;
            const float hi = reading == kSegment ? 1.0f : 40.0f;
            // The distance from a moving point to a convex shape is convex in u, which is what the
            // search needs.
            const float rectangleOracle = ConvexMinimum(
                [&](float u) { return RectanglePointDistanceSq(Addr(At(c, u)), &r, nullptr, nullptr); }, lo, hi, 1000);
            const float triangleOracle = ConvexMinimum(
                [&](float u) { return TrianglePointDistanceSq(Addr(At(c, u)), &tri, nullptr, nullptr); }, lo, hi, 1000);
            float u = 0, s = 0, t = 0;
            float toRectangle = 0, toTriangle = 0, tu = 0, ts = 0, tt = 0;
            // The triangle results go to their own tu, ts and tt, so both sets can be checked
            // after the switch.
            switch (reading) {
                case kSegment:
                    toRectangle = SegmentRectangleDistanceSq(&c, &r, &u, &s, &t);
                    toTriangle = SegmentTriangleDistanceSq(&c, &tri, &tu, &ts, &tt);
                    break;
                case kRay:
                    toRectangle = RayRectangleDistanceSq(&c, &r, &u, &s, &t);
                    toTriangle = RayTriangleDistanceSq(&c, &tri, &tu, &ts, &tt);
                    break;
                default:
                    toRectangle = LineRectangleDistanceSq(&c, &r, &u, &s, &t);
                    toTriangle = LineTriangleDistanceSq(&c, &tri, &tu, &ts, &tt);
                    break;
            }
            // Scaled by one plus the distance below, this acts as an absolute tolerance near zero
            // and as a relative one for shapes far apart.
            const float tolerance = 5e-3f;
            EXPECT_NEAR(toRectangle, rectangleOracle, tolerance * (1 + rectangleOracle)) << trial << " " << reading;
            EXPECT_NEAR(toTriangle, triangleOracle, tolerance * (1 + triangleOracle)) << trial << " " << reading;
            // The written parameters form a closest pair within range.
            EXPECT_NEAR(DistanceSq(At(c, u), At(r, s, t)), toRectangle, tolerance * (1 + toRectangle)) << trial;
            // A query could return the right distance with the wrong parameters; rebuilding both
            // points catches that.
            EXPECT_NEAR(DistanceSq(At(c, tu), At(tri, ts, tt)), toTriangle, tolerance * (1 + toTriangle)) << trial;
            EXPECT_GE(s, -1e-3f);
            EXPECT_LE(s, 1 + 1e-3f);
            EXPECT_GE(ts, -1e-3f);
            EXPECT_GE(tt, -1e-3f);
            // Together with the two lower bounds, this keeps the point inside the triangle,
            // allowing for rounding.
            EXPECT_LE(ts + tt, 1 + 1e-3f);
            // A line may have a negative u, so the lower bound holds only for segments and rays,
            // and the upper bound only for segments.
            if (reading != kLine) {
                EXPECT_GE(u, -1e-3f);
            }
            if (reading == kSegment) {
                EXPECT_LE(u, 1 + 1e-3f);
            }
        }
    }
}

TEST(PlanarDistanceTest, PlanarToPlanarMatchesDenseSamplingOracle) {
    RandomShapes shapes(4242u);
    // Each one-dimensional search evaluates its function 142 times, so a nested one takes about
    // 20,000 point distances. Raising the number of trials or samples gets expensive quickly.
    for (int trial = 0; trial < 30; ++trial) {
        const Rectangle3 ra = shapes.Rectangle();
        const Rectangle3 rb = shapes.Rectangle();
        const Triangle3 ta = shapes.Triangle();
        const Triangle3 tb = shapes.Triangle();
        // The distance to a convex shape is convex over the first shape's parameters.
        auto overRectangle = [&](const Rectangle3& first, auto pointDistance) {
            // The outer search runs over s, and for each s an inner search finds the best t.
            // Minimising a jointly convex function over t leaves a function convex in s, so both
            // levels meet the needs of ConvexMinimum.
            return ConvexMinimum(
                [&](float s) {
                    return ConvexMinimum([&](float t) { return pointDistance(At(first, s, t)); }, 0, 1, 40);
                },
                0, 1, 40);
        };
        auto overTriangle = [&](const Triangle3& first, auto pointDistance) {
            return ConvexMinimum(
                [&](float s) {
                    // The upper limit 1 - s keeps the point inside the triangle. At s = 1 the
                    // range shrinks to the single value t = 0, which the search handles.
                    return ConvexMinimum([&](float t) { return pointDistance(At(first, s, t)); }, 0, 1 - s, 40);
                },
                0, 1, 40);
        };
        // These measure from a point on the first shape to the whole second shape, so only the
        // first shape has to be searched.
        auto toRb = [&](const Vector4& p) { return RectanglePointDistanceSq(&p, &rb, nullptr, nullptr); };
        auto toTb = [&](const Vector4& p) { return TrianglePointDistanceSq(&p, &tb, nullptr, nullptr); };
        const float tolerance = 5e-3f;
        // All three queries reuse these four outputs, so each pair check must come before the next
        // query overwrites them.
        float as, at, bs, bt;
        const float rr = RectangleRectangleDistanceSq(&ra, &rb, &as, &at, &bs, &bt);
        const float rrOracle = overRectangle(ra, toRb);
        EXPECT_NEAR(rr, rrOracle, tolerance * (1 + rrOracle)) << trial;
        EXPECT_NEAR(DistanceSq(At(ra, as, at), At(rb, bs, bt)), rr, tolerance * (1 + rr)) << trial;
        // The rectangle goes first, so as and at belong to rb, and bs and bt belong to ta. The
        // pair check below depends on that order.
        const float tr = TriangleRectangleDistanceSq(&rb, &ta, &as, &at, &bs, &bt);
        // The search runs over the triangle and measures to the rectangle, the reverse of the
        // query's order. Distance is symmetric, so the two values can still be compared.
        const float trOracle = overTriangle(ta, toRb);
        EXPECT_NEAR(tr, trOracle, tolerance * (1 + trOracle)) << trial;
        EXPECT_NEAR(DistanceSq(At(rb, as, at), At(ta, bs, bt)), tr, tolerance * (1 + tr)) << trial;
        const float tt = TriangleTriangleDistanceSq(&ta, &tb, &as, &at, &bs, &bt);
        const float ttOracle = overTriangle(ta, toTb);
        EXPECT_NEAR(tt, ttOracle, tolerance * (1 + ttOracle)) << trial;
        EXPECT_NEAR(DistanceSq(At(ta, as, at), At(tb, bs, bt)), tt, tolerance * (1 + tt)) << trial;
    }
}

}  // namespace ZKPlanarDistanceTest
