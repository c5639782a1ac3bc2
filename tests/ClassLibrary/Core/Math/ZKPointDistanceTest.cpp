#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "MathTestSupport.h"

namespace ZKPointDistanceTest {

using namespace mathtest;

TEST(PointDistanceTest, SegmentRayAndLine) {
    const Segment3 s = Seg(P(0, 0, 0), D(2, 0, 0));
    float t = -1;
    EXPECT_FLOAT_EQ(SegmentPointDistanceSq(Addr(P(3, 1, 0)), &s, &t), 2.0f);
    EXPECT_EQ(t, 1.0f);
    EXPECT_FLOAT_EQ(SegmentPointDistanceSq(Addr(P(1, 5, 0)), &s, &t), 25.0f);
    EXPECT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(SegmentPointDistanceSq(Addr(P(-1, 1, 0)), &s, &t), 2.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_FLOAT_EQ(SegmentPointDistanceSq(Addr(P(1, 5, 0)), &s, nullptr), 25.0f);

    const Segment3 point = Seg(P(1, 1, 1), D(0, 0, 0));
    EXPECT_FLOAT_EQ(SegmentPointDistanceSq(Addr(P(1, 3, 1)), &point, &t), 4.0f);
    EXPECT_EQ(t, 0.0f);

    EXPECT_FLOAT_EQ(RayPointDistanceSq(Addr(P(5, 0, 0)), &s, &t), 0.0f);
    EXPECT_FLOAT_EQ(t, 2.5f);
    EXPECT_FLOAT_EQ(LinePointDistanceSq(Addr(P(-4, 1, 0)), &s, &t), 1.0f);
    EXPECT_FLOAT_EQ(t, -2.0f);
    EXPECT_TRUE(std::isnan(LinePointDistanceSq(Addr(P(1, 0, 0)), &point, &t)));
}

TEST(PointDistanceTest, RectangleClampsEachEdge) {
    const Rectangle3 r = Rect(P(0, 0, 0), D(2, 0, 0), D(0, 3, 0));
    struct Case {
        Vector4 point;
        float distanceSq, s, t;
    } cases[] = {{P(1, 1, 5), 25, 0.5f, 1.0f / 3}, {P(-1, 4, 2), 6, 0, 1}, {P(3, -1, 0), 2, 1, 0}};
    for (const Case& c : cases) {
        float s = -1, t = -1;
        EXPECT_FLOAT_EQ(RectanglePointDistanceSq(&c.point, &r, &s, &t), c.distanceSq);
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(t, c.t);
    }
}

TEST(PointDistanceTest, TriangleRegions) {
    const Triangle3 tri = Tri(P(0, 0, 0), D(4, 0, 0), D(0, 4, 0));
    struct Case {
        Vector4 point;
        float distanceSq, s, t;
    } cases[] = {{P(1, 1, 3), 9, 0.25f, 0.25f}, {P(5, 5, 0), 18, 0.5f, 0.5f}, {P(-1, -2, 0), 5, 0, 0},
                 {P(2, -3, 1), 10, 0.5f, 0},    {P(-3, 2, 0), 9, 0, 0.5f},    {P(6, -1, 0), 5, 1, 0},
                 {P(-1, 6, 0), 5, 0, 1},        {P(3, 3, -2), 6, 0.5f, 0.5f}, {P(-5, -5, 0), 50, 0, 0}};
    for (const Case& c : cases) {
        float s = -1, t = -1;
        EXPECT_FLOAT_EQ(TrianglePointDistanceSq(&c.point, &tri, &s, &t), c.distanceSq)
            << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_FLOAT_EQ(s, c.s) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(t, c.t) << c.point.x << "," << c.point.y;
    }
    EXPECT_FLOAT_EQ(TrianglePointDistanceSq(Addr(P(1, 1, 3)), &tri, nullptr, nullptr), 9.0f);
}

TEST(PointDistanceTest, TriangleMatchesDenseSamplingOnObtuseTriangles) {
    // Skewed triangles exercise the regions beyond the far edge with a non-zero edge0·edge1.
    const Triangle3 tri = Tri(P(1, -1, 2), D(5, 1, 0), D(-2, 3, 1));
    const Vector4 points[] = {P(7, 0, 1), P(-3, 3, 3), P(2, -4, 0), P(0, 4, 0), P(4, 3, 5), P(-2, -2, 2)};
    for (const Vector4& p : points) {
        float best = 1e30f;
        for (int i = 0; i <= 400; ++i) {
            for (int j = 0; i + j <= 400; ++j) {
                const float s = i / 400.0f, t = j / 400.0f;
                const float x = tri.vertex0.x + s * tri.edge0.x + t * tri.edge1.x - p.x;
                const float y = tri.vertex0.y + s * tri.edge0.y + t * tri.edge1.y - p.y;
                const float z = tri.vertex0.z + s * tri.edge0.z + t * tri.edge1.z - p.z;
                best = std::fmin(best, x * x + y * y + z * z);
            }
        }
        EXPECT_NEAR(TrianglePointDistanceSq(&p, &tri, nullptr, nullptr), best, 1e-3f * (1 + best));
    }
}

TEST(PointDistanceTest, ClosestPointOnAabb) {
    struct Case {
        Vector4 point;
        float distanceSq;
        Vector4 nearest;
    };
    const Vector4 lo{-1, -1, -1, 1}, hi{1, 1, 1, 1};
    for (const Case& c : {Case{{0.5f, 0, 0, 1}, 0, {0.5f, 0, 0, 1}}, Case{{3, 0, 0, 1}, 4, {1, 0, 0, 1}},
                          Case{{2, 3, 0, 1}, 5, {1, 1, 0, 1}}, Case{{-2, 0, 0, 1}, 1, {-1, 0, 0, 1}}}) {
        Vector4 nearest{9, 9, 9, 9};
        EXPECT_FLOAT_EQ(ClosestPointOnAabb(&c.point, &lo, &hi, &nearest), c.distanceSq) << c.point.x;
        EXPECT_EQ((std::vector<float>{nearest.x, nearest.y, nearest.z}), (std::vector<float>{c.nearest.x, c.nearest.y, c.nearest.z}));
        EXPECT_FLOAT_EQ(ClosestPointOnAabb(&c.point, &lo, &hi, nullptr), c.distanceSq);
    }
    // A box of one point; the fourth components never count.
    const Vector4 at{1, 2, 3, 1}, point{4, 6, 3, -50}, far{1, 2, 3, 77};
    EXPECT_FLOAT_EQ(ClosestPointOnAabb(&point, &at, &at, nullptr), 25.0f);
    EXPECT_FLOAT_EQ(ClosestPointOnAabb(&point, &at, &far, nullptr), 25.0f);
}

TEST(PointDistanceTest, ClosestPointOnObb) {
    Obb box{};
    box.halfExtents = Vector4{2, 1, 1, 123};
    box.axis0 = Vector4{0, 1, 0, 0};
    box.axis1 = Vector4{-1, 0, 0, 0};
    box.axis2 = Vector4{0, 0, 1, 0};
    box.center = Vector4{0, 0, 0, 1};
    const Vector4 outside{0, 3, 0, -9}, inside{1, 0, 0, 5};
    Vector4 nearest{};
    EXPECT_FLOAT_EQ(ClosestPointOnObb(&outside, &box, &nearest), 1.0f);
    EXPECT_EQ((std::vector<float>{nearest.x, nearest.y, nearest.z, nearest.w}), (std::vector<float>{0, 2, 0, 1}));
    EXPECT_FLOAT_EQ(ClosestPointOnObb(&inside, &box, &nearest), 0.0f);
    EXPECT_EQ((std::vector<float>{nearest.x, nearest.y, nearest.z}), (std::vector<float>{1, 0, 0}));
}

}  // namespace ZKPointDistanceTest
