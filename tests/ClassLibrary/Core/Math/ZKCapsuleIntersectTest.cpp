/*
 * Checks where lines, segments and rays cross the surface of a capsule, with each crossing given
 * as t in origin + t * direction. Two wrappers run the line and segment routines on prefilled
 * outputs and hand back a Result; the ray test calls its routine directly and reuses one pair of
 * outputs. The three kinds of query differ in which t they keep: every value, those on the
 * segment, or those not negative.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKCapsuleIntersect.h"
#include "MathTestSupport.h"

namespace ZKCapsuleIntersectTest {

using namespace mathtest;

// The axis runs from z = 0 to z = 2 with radius 1, so the wall covers that range and the caps
// reach z = -1 and z = 3.
const Capsule3 kCapsule = {Seg(P(0, 0, 0), D(0, 0, 2)), 1.0f};

struct Result {
    bool hit;
    zk_int32 count;
    float t[2];
};

Result Line(Segment3 s, const Capsule3& c = kCapsule) {
    // The prefilled -1 and -100 are values no case expects as a crossing, so an output the routine
    // leaves alone can be told from one it writes.
    Result r{false, -1, {-100, -100}};
    r.hit = LineCapsuleIntersect(&s, &c, r.t, &r.count);
    return r;
}

Result Segment(Segment3 s, const Capsule3& c = kCapsule) {
    Result r{false, -1, {-100, -100}};
    r.hit = SegmentCapsuleIntersect(&s, &c, r.t, &r.count);
    return r;
}

TEST(CapsuleIntersectTest, LineThroughWallCapsAndAlongTheAxis) {
    struct Case {
        Segment3 line;
        zk_int32 count;
        float t0, t1;
    } cases[] = {
        {Seg(P(-3, 0, 1), D(6, 0, 0)), 2, 0.33333f, 0.66667f},      // wall
        {Seg(P(0, 0, -3), D(0, 0, 8)), 2, 0.25f, 0.75f},            // along the axis, upwards
        {Seg(P(0, 0, 5), D(0, 0, -8)), 2, 0.25f, 0.75f},            // downwards: still ascending
        {Seg(P(-3, 0, 2.5f), D(6, 0, 0)), 2, 0.35566f, 0.64434f},   // upper cap only
        {Seg(P(-0.2f, 0, -2), D(1.2f, 0, 3)), 2, 1.0f, 0.34065f},   // cap in, wall out: wall first
    };
    for (const Case& c : cases) {
        // The upper cap case cuts the cap at half height 0.5, where x = ±sqrt(0.75) = ±0.866, so t
        // = (3 - 0.866) / 6 = 0.35566. The last case pins down that the pair need not ascend.
        const Result r = Line(c.line);
        EXPECT_TRUE(r.hit) << c.line.origin.z;
        EXPECT_EQ(r.count, c.count) << c.line.origin.z;
        EXPECT_NEAR(r.t[0], c.t0, 1e-4f) << c.line.origin.z;
        EXPECT_NEAR(r.t[1], c.t1, 1e-4f) << c.line.origin.z;
    }
}

TEST(CapsuleIntersectTest, TangentLineHitsOnceAndAMissWritesOnlyTheCount) {
    // The line y = 1 touches the wall at x = 0, halfway along its six units, and the second slot
    // must stay at -100.
    const Result tangent = Line(Seg(P(-3, 1, 1), D(6, 0, 0)));
    EXPECT_TRUE(tangent.hit);
    EXPECT_EQ(tangent.count, 1);
    EXPECT_NEAR(tangent.t[0], 0.5f, 1e-6f);
    EXPECT_EQ(tangent.t[1], -100);
    const Result miss = Line(Seg(P(-3, 2, 1), D(6, 0, 0)));
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.count, 0);
    EXPECT_EQ(miss.t[0], -100);
    EXPECT_FALSE(Line(Seg(P(0.5f, 1.5f, -3), D(0, 0, 1))).hit);  // parallel, beyond the radius
}

TEST(CapsuleIntersectTest, SegmentKeepsOnlyCrossingsOnIt) {
    struct Case {
        Segment3 segment;
        bool hit;
        zk_int32 count;
        float t0;
    } cases[] = {
        {Seg(P(-3, 0, 1), D(2.5f, 0, 0)), true, 1, 0.8f},      // ends inside
        {Seg(P(-0.5f, 0, 1), D(1, 0, 0)), false, 0, -100},     // wholly inside
        {Seg(P(0, 0, 1), D(3, 0, 0)), true, 1, 0.33333f},      // starts inside
        {Seg(P(0, 0, 1), D(0, 0, 3)), true, 1, 0.66667f},      // parallel, starts inside
        {Seg(P(0, 0, -9), D(0, 0, 1)), false, 0, -100},        // parallel, short of the capsule
        {Seg(P(-3, 0, 1), D(6, 0, 0)), true, 2, 0.33333f},
    };
    for (const Case& c : cases) {
        // A segment wholly inside has no surface crossing and so reports false; a false result
        // therefore does not mean the two are apart.
        const Result r = Segment(c.segment);
        EXPECT_EQ(r.hit, c.hit) << c.segment.origin.x << "," << c.segment.origin.z;
        EXPECT_EQ(r.count, c.count) << c.segment.origin.x << "," << c.segment.origin.z;
        EXPECT_NEAR(r.t[0], c.t0, 1e-4f) << c.segment.origin.x << "," << c.segment.origin.z;
    }
}

TEST(CapsuleIntersectTest, RayKeepsTheNonNegativeCrossings) {
    const Capsule3 thin = {Seg(P(0, 0, 0), D(0, 0, 2)), 0.5f};
    float t[2] = {-100, -100};
    zk_int32 count = -1;
    EXPECT_TRUE(RayCapsuleIntersect(Addr(Seg(P(-3, 0, 1), D(1, 0, 0))), &thin, t, &count));
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(t[0], 2.5f, 1e-5f);
    EXPECT_NEAR(t[1], 3.5f, 1e-5f);
    // Both crossings lie behind the start, at t = -3.5 and -2.5, so the count must fall back from
    // 2 to 0.
    EXPECT_FALSE(RayCapsuleIntersect(Addr(Seg(P(3, 0, 1), D(1, 0, 0))), &thin, t, &count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(RayCapsuleIntersect(Addr(Seg(P(0, 0, 1), D(1, 0, 0))), &thin, t, &count));
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(t[0], 0.5f, 1e-5f);
}

TEST(CapsuleIntersectTest, TiltedCapsuleGivesTheSameParameters) {
    // The capsule of the first case turned onto the x axis and moved: the frame makes it upright.
    const Capsule3 tilted = {Seg(P(5, 5, 5), D(2, 0, 0)), 1.0f};
    // The line meets the wall at z = 4 and z = 6, which from z = 2 in steps of 6 gives 1/3 and
    // 2/3.
    const Result r = Line(Seg(P(6, 5, 2), D(0, 0, 6)), tilted);
    ASSERT_TRUE(r.hit);
    EXPECT_NEAR(r.t[0], 1.0f / 3, 1e-5f);
    EXPECT_NEAR(r.t[1], 2.0f / 3, 1e-5f);
}

}  // namespace ZKCapsuleIntersectTest
