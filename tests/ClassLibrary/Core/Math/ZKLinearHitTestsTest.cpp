/*
 * Checks the yes/no hit tests for segments, rays and lines against a unit rectangle and triangle,
 * and then the tests of one shape against another. Check sends one probe to six routines and
 * compares each answer with its own expected flag, because the routines treat edges and parameter
 * ranges differently. Down and Up build the same crossing from opposite sides, so the edge cases
 * also show that the direction of approach does not change the answer.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKLinearHitTests.h"
#include "MathTestSupport.h"

namespace ZKLinearHitTestsTest {

using namespace mathtest;

// The eight routines' answers for one probe, in this order: segment, ray, line against the
// rectangle; SegmentTriangleTest, ray, line against the triangle.
struct Answers {
    bool segmentRect, rayRect, lineRect, segmentTri, rayTri, lineTri;
};

void Check(const Segment3& probe, const Answers& expected, const char* what) {
    EXPECT_EQ(SegmentRectangleTest(&probe, &kUnitRectangle), expected.segmentRect) << what;
    EXPECT_EQ(RayRectangleTest(&probe, &kUnitRectangle), expected.rayRect) << what;
    EXPECT_EQ(LineRectangleTest(&probe, &kUnitRectangle), expected.lineRect) << what;
    EXPECT_EQ(SegmentTriangleTest(&probe, &kUnitTriangle), expected.segmentTri) << what;
    EXPECT_EQ(RayTriangleTest(&probe, &kUnitTriangle), expected.rayTri) << what;
    EXPECT_EQ(LineTriangleTest(&probe, &kUnitTriangle), expected.lineTri) << what;
}

// Down and Up both cross z = 0 at t = 0.5, well inside the segment, so x and y alone decide the
// answer.
Segment3 Down(float x, float y) { return Seg(P(x, y, 1), D(0, 0, -2)); }
Segment3 Up(float x, float y) { return Seg(P(x, y, -1), D(0, 0, 2)); }

TEST(LinearHitTest, InsideAndOutsideTheShapes) {
    for (auto probe : {Down, Up}) {
        Check(probe(0.8f, 0.8f), {true, true, true, false, false, false}, "(0.8, 0.8)");
        Check(probe(0.2f, 0.2f), {true, true, true, true, true, true}, "(0.2, 0.2)");
        Check(probe(1.5f, 0.5f), {false, false, false, false, false, false}, "(1.5, 0.5)");
        // Rectangle edges through the origin belong to it, the far ones do not.
        Check(probe(0, 0.5f), {true, true, true, false, true, true}, "(0, 0.5)");
        // The fourth answer differs from the two after it: SegmentTriangleTest leaves out the
        // corner and the edge point (0, 0.5), while the ray and line forms accept both.
        Check(probe(0, 0), {true, true, true, false, true, true}, "(0, 0)");
        Check(probe(1, 0.5f), {false, false, false, false, false, false}, "(1, 0.5)");
        Check(probe(0.5f, 1), {false, false, false, false, false, false}, "(0.5, 1)");
        Check(probe(0.999f, 0.5f), {true, true, true, false, false, false}, "(0.999, 0.5)");
        // The triangle's far edge is excluded.
        Check(probe(0.5f, 0.5f), {true, true, true, false, false, false}, "(0.5, 0.5)");
        Check(probe(0.4999f, 0.5f), {true, true, true, true, true, true}, "(0.4999, 0.5)");
    }
}

// SegmentTriangleTest shares the ray's answers in the first two cases: it accepts t = 2 and
// refuses t = -0.5. SegmentRectangleTest refuses both.
TEST(LinearHitTest, ParameterRanges) {
    // t = 2: beyond the segment.
    Check(Seg(P(0.2f, 0.2f, 1), D(0, 0, -0.5f)), {false, true, true, true, true, true}, "t = 2");
    // t = -0.5: behind the ray.
    Check(Seg(P(0.2f, 0.2f, -1), D(0, 0, -2)), {false, false, true, false, false, true}, "t = -0.5");
    // Ends exactly on the plane (t = 1) / starts on it (t = 0).
    EXPECT_FALSE(SegmentRectangleTest(Addr(Seg(P(0.2f, 0.2f, 1), D(0, 0, -1))), &kUnitRectangle));
    // For the rectangle a segment covers t = 0 but not t = 1, so two segments laid end to end
    // through the plane count their shared point once.
    EXPECT_TRUE(SegmentRectangleTest(Addr(Seg(P(0.2f, 0.2f, 0), D(0, 0, 1))), &kUnitRectangle));
    EXPECT_TRUE(RayRectangleTest(Addr(Seg(P(0.2f, 0.2f, 0), D(0, 0, 1))), &kUnitRectangle));
}

TEST(LinearHitTest, EpsilonAndParallelDirections) {
    Check(Seg(P(0.2f, 0.2f, 1), D(0, 0, -1e-7f)), {false, false, false, true, false, false}, "below epsilon");
    // The crossing is now at t = 1 / 2e-7 = 5e6. The direction passes the parallel check, and
    // SegmentRectangleTest still answers false because that t lies far beyond the segment's end.
    Check(Seg(P(0.2f, 0.2f, 1), D(0, 0, -2e-7f)), {false, true, true, true, true, true}, "above epsilon");
    // This probe runs across both shapes within their own plane, and still counts as parallel
    // rather than as a hit.
    Check(Seg(P(0.2f, 0.2f, 0), D(1, 0, 0)), {false, false, false, false, false, false}, "in the plane");
    Check(Seg(P(0.2f, 0.2f, 1), D(1, 1, 0)), {false, false, false, false, false, false}, "parallel");
}

TEST(LinearHitTest, ShapeAgainstShape) {
    const Triangle3 crossedByExtension = Tri(P(3, -1, -1), D(0, 3, 0), D(0, 0, 3));
    // The triangle lies in the plane x = 3, while the rectangle ends at x = 1. The rectangle's
    // edge along x, carried on to t = 3, meets the triangle at u = v = 1/3, and the answer is
    // true.
    EXPECT_TRUE(RectangleTriangleTest(&kUnitRectangle, &crossedByExtension));
    // The triangle cuts z = 0 from (0.5, 0.3) to (0.6, 0.2), inside the rectangle.
    const Triangle3 piercing = Tri(P(0.5f, 0.2f, -1), D(0, 0.2f, 2), D(0.2f, 0, 2));
    EXPECT_TRUE(RectangleTriangleTest(&kUnitRectangle, &piercing));
    EXPECT_FALSE(RectangleTriangleTest(&kUnitRectangle, Addr(Tri(P(0, 0, 0), D(0.5f, 0, 0), D(0, 0.5f, 0)))));

    EXPECT_FALSE(RectangleRectangleTest(&kUnitRectangle, Addr(Rect(P(0, 0, 1), D(1, 0, 0), D(0, 1, 0)))));
    // The larger rectangle covers the unit one completely but shares its plane, and overlap within
    // one plane is not reported.
    EXPECT_FALSE(RectangleRectangleTest(&kUnitRectangle, Addr(Rect(P(-5, -5, 0), D(10, 0, 0), D(0, 10, 0)))));
    // The upright rectangle's edges cross z = 0 at y = -1 and y = 2, outside the unit rectangle.
    // The contact therefore shows up where the unit rectangle's own edges pass through x = 0.5.
    EXPECT_TRUE(RectangleRectangleTest(&kUnitRectangle, Addr(Rect(P(0.5f, -1, -1), D(0, 3, 0), D(0, 0, 2)))));
    // Moved to x = 2.5, the upright rectangle is reached only by extending the unit rectangle's
    // edges, which does not count here.
    EXPECT_FALSE(RectangleRectangleTest(&kUnitRectangle, Addr(Rect(P(2.5f, -1, -1), D(0, 3, 0), D(0, 0, 2)))));
}

}  // namespace ZKLinearHitTestsTest
