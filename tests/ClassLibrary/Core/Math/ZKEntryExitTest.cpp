/*
 * Checks where segments, lines and rays enter and leave a box, and where a plane cuts a triangle.
 * Each box query goes through Run, which calls the axis-aligned and the oriented routine on the
 * same cube and requires them to agree. The hit flag tells whether the query meets the box, while
 * the count tells how many surface crossings it keeps, so a hit with a count of 0 is valid.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKEntryExit.h"
#include "MathTestSupport.h"

namespace ZKEntryExitTest {

using namespace mathtest;

struct Result {
    bool hit;
    zk_int32 count;
    float t[2];
};

// The segment, line and ray routines share these signatures, which lets Run take any matching
// pair.
typedef bool (*AabbRoutine)(const Segment3*, const Aabb*, zk_float32*, zk_int32*);
typedef bool (*ObbRoutine)(const Segment3*, const Obb*, zk_float32*, zk_int32*);

// Runs the axis-aligned form and checks that the oriented form agrees.
Result Run(AabbRoutine aabb, ObbRoutine obb, Segment3 s) {
    Result r{false, -1, {-100, -100}};
    r.hit = aabb(&s, &kUnitAabb, r.t, &r.count);
    Result o{false, -1, {-100, -100}};
    o.hit = obb(&s, &kUnitObb, o.t, &o.count);
    EXPECT_EQ(o.hit, r.hit);
    if (r.hit) {
        EXPECT_EQ(o.count, r.count);
        // Slots at or beyond the count are not compared, since they may hold values that are not
        // crossings.
        for (int i = 0; i < r.count; ++i) EXPECT_NEAR(o.t[i], r.t[i], 1e-6f);
    }
    return r;
}

Result SegmentRun(Segment3 s) { return Run(SegmentAabbIntersect, SegmentObbIntersect, s); }
Result LineRun(Segment3 s) { return Run(LineAabbIntersect, LineObbIntersect, s); }
Result RayRun(Segment3 s) { return Run(RayAabbIntersect, RayObbIntersect, s); }

void Expect(const Result& r, bool hit, zk_int32 count, float t0, float t1, const char* what) {
    EXPECT_EQ(r.hit, hit) << what;
    EXPECT_EQ(r.count, count) << what;
    // Where the count is below 2, callers pass 0 for the unused times and those are ignored.
    if (count > 0) {
        EXPECT_NEAR(r.t[0], t0, 1e-6f) << what;
    }
    if (count > 1) {
        EXPECT_NEAR(r.t[1], t1, 1e-6f) << what;
    }
}

TEST(EntryExitTest, SlabsThroughTheBox) {
    const Segment3 through = Seg(P(-3, 0, 0), D(6, 0, 0));
    Expect(SegmentRun(through), true, 2, 1.0f / 3, 2.0f / 3, "segment through");
    Expect(LineRun(through), true, 2, 1.0f / 3, 2.0f / 3, "line through");
    Expect(RayRun(through), true, 2, 1.0f / 3, 2.0f / 3, "ray through");

    const Segment3 fromCentre = Seg(P(0, 0, 0), D(3, 0, 0));
    Expect(SegmentRun(fromCentre), true, 1, 1.0f / 3, 0, "segment from the centre");
    Expect(LineRun(fromCentre), true, 2, -1.0f / 3, 1.0f / 3, "line from the centre");
    Expect(RayRun(fromCentre), true, 1, 1.0f / 3, 0, "ray from the centre");

    const Result entering = SegmentRun(Seg(P(-3, 0, 0), D(3, 0, 0)));
    Expect(entering, true, 1, 2.0f / 3, 0, "segment ending inside");
    // The line leaves the box at t = 4/3, past the segment's end, so the second slot holds the end
    // 1 but is not counted.
    EXPECT_EQ(entering.t[1], 1.0f);
    Expect(LineRun(Seg(P(-3, 0, 0), D(3, 0, 0))), true, 2, 2.0f / 3, 4.0f / 3, "line of it");

    const Segment3 inside = Seg(P(-0.5f, 0, 0), D(1, 0, 0));
    // No crossing lies on the segment, yet it is a hit because it overlaps the solid box; the
    // capsule's segment routine reports false in this situation.
    Expect(SegmentRun(inside), true, 0, 0, 0, "segment inside");
    Expect(LineRun(inside), true, 2, -0.5f, 1.5f, "line inside");
    Expect(RayRun(inside), true, 1, 1.5f, 0, "ray inside");
}

TEST(EntryExitTest, MissesFacesAndBoxesBehind) {
    const Result miss = SegmentRun(Seg(P(-3, 2, 0), D(6, 0, 0)));
    EXPECT_FALSE(miss.hit);
    // A miss leaves the count and the times untouched, so they have no meaning until the hit flag
    // is checked.
    EXPECT_EQ(miss.count, -1);
    EXPECT_EQ(miss.t[0], -100);
    Expect(SegmentRun(Seg(P(-3, 1, 0), D(6, 0, 0))), true, 2, 1.0f / 3, 2.0f / 3, "along a face");
    EXPECT_FALSE(SegmentRun(Seg(P(-3, 0.5f, 0), D(1, 0, 0))).hit);  // stops short
    Expect(RayRun(Seg(P(3, 0, 0), D(1, 0, 0))), true, 0, 0, 0, "box behind the ray");
    EXPECT_FALSE(LineRun(Seg(P(-3, 2, 0), D(6, 0.1f, 0))).hit);
}

TEST(EntryExitTest, TurnedBoxWorksInItsOwnAxes) {
    const float c = 0.70710677f;
    const Obb turned = {D(1, 1, 1), D(c, c, 0), D(-c, c, 0), D(0, 0, 1), P(0, 0, 0)};
    float t[2];
    zk_int32 count = 0;
    ASSERT_TRUE(LineObbIntersect(Addr(Seg(P(-3, 0, 0), D(1, 0, 0))), &turned, t, &count));
    // The turned box has corners at x = ±sqrt(2) on the x axis, and the direction has unit length,
    // so t is the distance from x = -3.
    EXPECT_NEAR(t[0], 3 - 1.4142135f, 1e-5f);
    EXPECT_NEAR(t[1], 3 + 1.4142135f, 1e-5f);
}

TEST(EntryExitTest, PlaneCutsTriangleEdgesInOrder) {
    const Vector4 plane = {0, 0, 1, -1};
    Vector4 a = P(-9, -9, -9), b = P(-9, -9, -9);
    // The corners are (0, 0, 0), (2, 0, 2) and (0, 2, 0). Two edges cross z = 1 at their
    // midpoints, and the third stays at z = 0.
    ASSERT_TRUE(PlaneTriangleIntersect(&plane, Addr(Tri(P(0, 0, 0), D(2, 0, 2), D(0, 2, 0))), &a, &b));
    ExpectVectorNear(a, P(1, 0, 1), 1e-6f);
    ExpectVectorNear(b, P(1, 1, 1), 1e-6f);
    EXPECT_FALSE(PlaneTriangleIntersect(&plane, Addr(Tri(P(0, 0, 1), D(2, 0, 0), D(0, 2, 0))), &a, &b));

    // Vertex0 on the plane: only the third edge crosses, which still ends the walk with true.
    a = b = P(-9, -9, -9);
    // The second output keeps its old value although the result is true, so true does not promise
    // two points.
    ASSERT_TRUE(PlaneTriangleIntersect(&plane, Addr(Tri(P(0, 0, 1), D(2, 0, 1), D(0, 2, -1))), &a, &b));
    ExpectVectorNear(a, P(1, 1, 1), 1e-6f);
    ExpectVectorNear(b, P(-9, -9, -9), 0);
    // Vertex2 on the plane: the single crossing is on the first edge, written but false.
    a = P(-9, -9, -9);
    EXPECT_FALSE(PlaneTriangleIntersect(&plane, Addr(Tri(P(0, 0, 0), D(2, 0, 2), D(0, 2, 1))), &a, &b));
    ExpectVectorNear(a, P(1, 0, 1), 1e-6f);
}

}  // namespace ZKEntryExitTest
