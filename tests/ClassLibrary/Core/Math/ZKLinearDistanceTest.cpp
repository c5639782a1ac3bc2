/*
 * Checks six closest-distance routines for pairs made of segments, rays and lines, driven from the
 * single table kRoutines. CheckPair puts one pair through the whole table and compares with
 * hand-worked answers, where s is the parameter along the first component and t along the second.
 * The random test uses the table's flags instead: it searches along the first component with the
 * point-distance routines, which gives an answer that does not depend on the pair routines.
 * Separate cases fix the behaviour for parallel and zero directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ClassLibrary/Core/Math/ZKLinearDistance.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "MathTestSupport.h"

namespace ZKLinearDistanceTest {

using namespace mathtest;

typedef float (*PairRoutine)(const Segment3*, const Segment3*, float*, float*);

struct Routine {
    const char* name;
    PairRoutine routine;
    // When both flags of a component are false it is a ray. The flags choose the sampling range
    // and the point routine in the random test, so they must agree with the routine named in the
    // same row.
    bool firstIsSegment, firstIsLine, secondIsSegment, secondIsLine;
};

const Routine kRoutines[6] = {
    {"SegmentSegment", SegmentSegmentDistanceSq, true, false, true, false},
    {"SegmentRay", SegmentRayDistanceSq, true, false, false, false},
    {"SegmentLine", SegmentLineDistanceSq, true, false, false, true},
    {"RayRay", RayRayDistanceSq, false, false, false, false},
    {"RayLine", RayLineDistanceSq, false, false, false, true},
    {"LineLine", LineLineDistanceSq, false, true, false, true},
};

// Expected (distance², s, t) per routine for one pair, in the order of kRoutines.
struct Expect {
    float distanceSq, s, t;
};

void CheckPair(const Segment3& first, const Segment3& second, const Expect (&expected)[6]) {
    for (int i = 0; i < 6; ++i) {
        float s = -9, t = -9;
        const float distanceSq = kRoutines[i].routine(&first, &second, &s, &t);
        // The segment pair uses approximate reciprocals: parameters good to about 1 part in 2000,
        // and distances move with them.
        const float tolerance = i == 0 ? 4e-3f : 1e-6f;
        EXPECT_NEAR(distanceSq, expected[i].distanceSq, tolerance) << kRoutines[i].name;
        EXPECT_NEAR(s, expected[i].s, tolerance) << kRoutines[i].name;
        EXPECT_NEAR(t, expected[i].t, tolerance) << kRoutines[i].name;
    }
}

// Squared distance from a point to the component read as segment, ray or line.
float PointToComponent(const Vector4& p, const Segment3& c, bool segment, bool line) {
    if (segment) return SegmentPointDistanceSq(&p, &c, nullptr);
    if (line) return LinePointDistanceSq(&p, &c, nullptr);
    return RayPointDistanceSq(&p, &c, nullptr);
}

TEST(LinearDistanceTest, CrossingPairs) {
    const Segment3 first = Seg(P(0, 0, 0), D(2, 0, 0));
    CheckPair(first, Seg(P(1, -1, 1), D(0, 2, 0)),
              {{1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}});
    // Unbounded, the closest parameters are s = 1.5 and t = -0.5, where the lines cross. A segment
    // first holds s at 1, and a segment or ray second holds t at 0, so the segment pair measures
    // (2, 0) to (3, 1): 1 + 1 = 2.
    CheckPair(first, Seg(P(3, 1, 0), D(0, 2, 0)),
              {{2, 1, 0}, {2, 1, 0}, {1, 1, -0.5f}, {1, 1.5f, 0}, {0, 1.5f, -0.5f}, {0, 1.5f, -0.5f}});
    CheckPair(first, Seg(P(-1, -3, 0), D(0, 1, 0)),
              {{5, 0, 1}, {1, 0, 3}, {1, 0, 3}, {1, 0, 3}, {1, 0, 3}, {0, -0.5f, 3}});
}

TEST(LinearDistanceTest, ParallelPairs) {
    const Segment3 first = Seg(P(0, 0, 0), D(2, 0, 0));
    // The second segment covers x from -3 to -1, so the segment pair is left with a gap of 1 in
    // both x and y. A second ray can run on to t = 1.5, which is x = 0, and the gap in x closes.
    CheckPair(first, Seg(P(-3, 1, 0), D(2, 0, 0)),
              {{2, 0, 1}, {1, 0, 1.5f}, {1, 0, 1.5f}, {1, 0, 1.5f}, {1, 0, 1.5f}, {1, -1.5f, 0}});
    // Parallel components that overlap have many equally close pairs, so these rows fix which one
    // is returned: t = 0 with s solved for, except that a segment or ray against a line keeps s =
    // 0 and solves for t.
    CheckPair(first, Seg(P(1, 1, 0), D(2, 0, 0)),
              {{1, 0.5f, 0}, {1, 0.5f, 0}, {1, 0, -0.5f}, {1, 0.5f, 0}, {1, 0, -0.5f}, {1, 0.5f, 0}});
    // Opposite directions: the second component starts at x = 5 and runs back, reaching the first
    // segment's end, x = 2, at t = 1.5. The segment pair stops at t = 1, x = 3, and so keeps a
    // distance² of 2.
    CheckPair(first, Seg(P(5, 1, 0), D(-2, 0, 0)),
              {{2, 1, 1}, {1, 1, 1.5f}, {1, 0, 2.5f}, {1, 2.5f, 0}, {1, 0, 2.5f}, {1, 2.5f, 0}});
    // This component starts at x = -1 and leads away from the first, so the two starts are the
    // closest points: 1 + 1 = 2. The loop covers the first two table rows and the ray pair follows
    // on its own.
    const Segment3 away = Seg(P(-1, 1, 0), D(-2, 0, 0));
    for (int i = 0; i < 2; ++i) {
        float s = -9, t = -9;
        EXPECT_NEAR(kRoutines[i].routine(&first, &away, &s, &t), 2.0f, 1e-6f) << kRoutines[i].name;
        EXPECT_EQ(s, 0.0f);
        EXPECT_EQ(t, 0.0f);
    }
    float s = -9, t = -9;
    EXPECT_FLOAT_EQ(RayRayDistanceSq(&first, &away, &s, &t), 2.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST(LinearDistanceTest, DegenerateDirections) {
    const Segment3 segment = Seg(P(0, 0, 0), D(2, 0, 0));
    const Segment3 point = Seg(P(1, 1, 0), D(0, 0, 0));
    float s = -9, t = -9;
    // A point first is measured to the segment...
    EXPECT_NEAR(SegmentSegmentDistanceSq(&point, &segment, &s, &t), 1.0f, 1e-6f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    // ...a point second measures from the first segment's start.
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq(&segment, &point, &s, &t), 2.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(t, 0.0f);
    // With a zero direction first, the ray and line pairs return NaN rather than a distance, so
    // callers have to rule that input out beforehand.
    EXPECT_TRUE(std::isnan(RayRayDistanceSq(&point, &segment, &s, &t)));
    EXPECT_TRUE(std::isnan(LineLineDistanceSq(&point, &segment, &s, &t)));
    // Both parameter outputs may be null when the distance is enough.
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq(&point, &segment, nullptr, nullptr), 1.0f);
}

TEST(LinearDistanceTest, MatchesDenseSamplingOracle) {
    // The fixed seed repeats the same pairs from run to run, so a failing trial number can be
    // reproduced.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f);
    auto randomPoint = [&]() { return P(coordinate(random), coordinate(random), coordinate(random)); };
    auto randomDirection = [&]() { return D(coordinate(random), coordinate(random), coordinate(random)); };
    for (int trial = 0; trial < 200; ++trial) {
        const Segment3 first = Seg(randomPoint(), randomDirection());
        const Segment3 second = Seg(randomPoint(), randomDirection());
        for (const Routine& r : kRoutines) {
            float s = 0, t = 0;
            const float distanceSq = r.routine(&first, &second, &s, &t);
            // The distance to the second component is convex along the first: sample it densely,
            // then narrow around the best sample.
            const float lo = r.firstIsSegment ? 0.0f : (r.firstIsLine ? -50.0f : 0.0f);
            const float hi = r.firstIsSegment ? 1.0f : 50.0f;
            auto at = [&](float u) {
                const Vector4 p = P(first.origin.x + u * first.direction.x, first.origin.y + u * first.direction.y,
                                    first.origin.z + u * first.direction.z);
                return PointToComponent(p, second, r.secondIsSegment, r.secondIsLine);
            };
            int bestIndex = 0;
            float best = at(lo);
            for (int i = 1; i <= 2000; ++i) {
                const float value = at(lo + (hi - lo) * i / 2000.0f);
                if (value < best) {
                    best = value;
                    bestIndex = i;
                }
            }
            // Because the function is convex, its minimum lies within one step of the best sample.
            // The bracket is cut off at the ends of the range when the best sample is the first or
            // the last.
            float a = lo + (hi - lo) * std::fmax(bestIndex - 1, 0) / 2000.0f;
            float b = lo + (hi - lo) * std::fmin(bestIndex + 1, 2000) / 2000.0f;
            for (int i = 0; i < 60; ++i) {
                const float m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
                // Each round drops the third that cannot hold the minimum. Sixty rounds shrink the
                // bracket by (2/3)^60, about 3e-11, so float rounding sets the limit. On a tie the
                // minimum lies between m1 and m2, so dropping either outer third is correct.
                if (at(m1) < at(m2)) b = m2; else a = m1;
            }
            // Keeping the smaller value guards against rounding that leaves the narrowed midpoint
            // slightly worse than the best sample.
            best = std::fmin(best, at(0.5f * (a + b)));
            // The tolerance is absolute near zero and relative for large values: 0.002 at a
            // distance² of 0, and 0.02 at 9.
            EXPECT_NEAR(distanceSq, best, 2e-3f * (1.0f + best)) << r.name << " trial " << trial;
            // The parameters reproduce the distance.
            const float dx = first.origin.x + s * first.direction.x - second.origin.x - t * second.direction.x;
            const float dy = first.origin.y + s * first.direction.y - second.origin.y - t * second.direction.y;
            const float dz = first.origin.z + s * first.direction.z - second.origin.z - t * second.direction.z;
            // This catches a routine that returns the right distance with an s or t belonging to
            // another pair of points.
            EXPECT_NEAR(dx * dx + dy * dy + dz * dz, distanceSq, 2e-3f * (1.0f + distanceSq)) << r.name;
        }
    }
}

}  // namespace ZKLinearDistanceTest
