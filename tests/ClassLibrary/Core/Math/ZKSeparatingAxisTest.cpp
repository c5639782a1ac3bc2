#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ClassLibrary/Core/Math/ZKSeparatingAxis.h"
#include "MathTestSupport.h"

namespace ZKSeparatingAxisTest {

using namespace mathtest;

const Aabb kBox = {P(0, 0, 0), P(2, 2, 2)};
const Obb kObb = {D(1, 1, 1), D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(1, 1, 1)};

struct LinearCase {
    Segment3 component;
    bool segment, ray, line;
};

// Box-against-box by projection on all fifteen axes in double precision. Returns the smallest
// separation margin seen through *margin so near ties can be skipped.
bool TextbookOverlap(const Obb& a, const Obb& b, double* margin) {
    const Vector4* axesA[3] = {&a.axis0, &a.axis1, &a.axis2};
    const Vector4* axesB[3] = {&b.axis0, &b.axis1, &b.axis2};
    double candidates[15][3];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        candidates[n][0] = axesA[i]->x, candidates[n][1] = axesA[i]->y, candidates[n][2] = axesA[i]->z, ++n;
        candidates[n][0] = axesB[i]->x, candidates[n][1] = axesB[i]->y, candidates[n][2] = axesB[i]->z, ++n;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vector4 &u = *axesA[i], &v = *axesB[j];
            candidates[n][0] = double(u.y) * v.z - double(u.z) * v.y;
            candidates[n][1] = double(u.z) * v.x - double(u.x) * v.z;
            candidates[n][2] = double(u.x) * v.y - double(u.y) * v.x;
            ++n;
        }
    }
    auto radius = [](const Obb& box, const Vector4* const axes[3], const double* l) {
        const double h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
        double r = 0;
        for (int k = 0; k < 3; ++k) r += h[k] * std::fabs(axes[k]->x * l[0] + axes[k]->y * l[1] + axes[k]->z * l[2]);
        return r;
    };
    const double T[3] = {double(b.center.x) - a.center.x, double(b.center.y) - a.center.y,
                         double(b.center.z) - a.center.z};
    bool overlap = true;
    *margin = 1e30;
    for (const double* l : candidates) {
        const double length = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        if (length < 1e-3) continue;  // parallel edges: no axis
        const double gap = std::fabs(T[0] * l[0] + T[1] * l[1] + T[2] * l[2]) - radius(a, axesA, l) - radius(b, axesB, l);
        *margin = std::fmin(*margin, std::fabs(gap) / length);
        if (gap > 0) overlap = false;
    }
    return overlap;
}

Vector4 RandomUnit(std::mt19937& random) {
    std::normal_distribution<float> g(0, 1);
    float x = g(random), y = g(random), z = g(random);
    const float l = std::sqrt(x * x + y * y + z * z);
    return D(x / l, y / l, z / l);
}

Obb RandomObb(std::mt19937& random) {
    std::uniform_real_distribution<float> position(-3, 3), size(0.2f, 2);
    const Vector4 u = RandomUnit(random);
    Vector4 v = RandomUnit(random);
    const float d = u.x * v.x + u.y * v.y + u.z * v.z;
    v = D(v.x - d * u.x, v.y - d * u.y, v.z - d * u.z);
    const float lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v = D(v.x / lv, v.y / lv, v.z / lv);
    const Vector4 w = D(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    return Obb{D(size(random), size(random), size(random)), u, v, w, P(position(random), position(random), position(random))};
}

TEST(SeparatingAxisTest, SegmentRayAndLineAgainstBoth) {
    const LinearCase cases[] = {
        {Seg(P(-1, 1, 1), D(4, 0, 0)), true, true, true},
        {Seg(P(-3, 1, 1), D(1, 0, 0)), false, true, true},   // ends before the box
        {Seg(P(3, 1, 1), D(1, 0, 0)), false, false, true},   // points away
        {Seg(P(-1, 2, 1), D(4, 0, 0)), true, true, true},    // lies in the face y = 2
        {Seg(P(-1, 1, 1), D(1, 0, 0)), true, true, true},    // ends on the face x = 0
        {Seg(P(-1, 1, 1), D(0.9f, 0, 0)), false, true, true},
        {Seg(P(0.5f, 4, 1), D(3.5f, -3.5f, 0)), false, false, false},  // x + y = 4.5 passes the corner
        {Seg(P(0.5f, 3.5f, 1), D(3.5f, -3.5f, 0)), true, true, true},  // x + y = 4 grazes the edge
    };
    for (const LinearCase& c : cases) {
        const float y = c.component.origin.y;
        EXPECT_EQ(SegmentBoxTest(&c.component, &kBox), c.segment) << y;
        EXPECT_EQ(SegmentObbTest(&c.component, &kObb), c.segment) << y;
        EXPECT_EQ(RayBoxTest(&c.component, &kBox), c.ray) << y;
        EXPECT_EQ(RayObbTest(&c.component, &kObb), c.ray) << y;
        EXPECT_EQ(LineBoxTest(&c.component, &kBox), c.line) << y;
        EXPECT_EQ(LineObbTest(&c.component, &kObb), c.line) << y;
    }
}

TEST(SeparatingAxisTest, RayHeadingTowardsTheCentreMissesABoxBehindIt) {
    // The ray's direction has a positive dot product with the way to the centre, but the part of
    // its line inside this long flat box lies behind the origin: the y slab separates.
    const Aabb slab = {P(-10, 0, 0), P(10, 0.2f, 2)};
    const Obb slabObb = {D(10, 0.1f, 1), D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(0, 0.1f, 1)};
    const Segment3 ray = Seg(P(-4, 0.5f, 1), D(1, 1, 0));
    EXPECT_FALSE(RayBoxTest(&ray, &slab));
    EXPECT_FALSE(RayObbTest(&ray, &slabObb));
    EXPECT_TRUE(LineBoxTest(&ray, &slab));
    EXPECT_TRUE(RayBoxTest(Addr(Seg(P(-4, 0.5f, 1), D(1, -1, 0))), &slab));
}

TEST(SeparatingAxisTest, CrossAxisBoundIsStrict) {
    // Box (-1, -2, -3)..(1, 2, 3), half direction (1, 1, 0) about the midpoint.
    const Aabb box = {P(-1, -2, -3), P(1, 2, 3)};
    EXPECT_FALSE(SegmentBoxTest(Addr(Seg(P(1, -2.01f, 0), D(2, 2, 0))), &box));
    EXPECT_TRUE(SegmentBoxTest(Addr(Seg(P(1, -1.99f, 0), D(2, 2, 0))), &box));
}

TEST(SeparatingAxisTest, TriangleAgainstBoxes) {
    const float c = std::sqrt(0.5f);
    const Obb turned = {D(1, 1, 1), D(c, c, 0), D(-c, c, 0), D(0, 0, 1), P(1, 1, 1)};
    struct Case {
        Triangle3 triangle;
        bool box;
    } cases[] = {
        {Tri(P(-5, -5, 2), D(20, 0, 0), D(0, 20, 0)), true},  // touches the top face
        {Tri(P(3, 0, 0), D(-3, 3, 0), D(-3, 0, 3)), true},    // x + y + z = 3
        {Tri(P(5.9f, 0, 0), D(-5.9f, 5.9f, 0), D(-5.9f, 0, 5.9f)), true},
        {Tri(P(6.1f, 0, 0), D(-6.1f, 6.1f, 0), D(-6.1f, 0, 6.1f)), false},
        {Tri(P(3, 3, 0), D(1, 0, 0), D(0, 1, 0)), false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(TriangleBoxTest(&kBox, &k.triangle), k.box) << k.triangle.vertex0.x;
        EXPECT_EQ(TriangleObbTest(&kObb, &k.triangle), k.box) << k.triangle.vertex0.x;
    }
    // The turned box reaches 1 + √2 along x at y = 1.
    EXPECT_TRUE(TriangleObbTest(&turned, Addr(Tri(P(2.4f, 1, 0), D(0, 0, 2), D(1, 0, 1)))));
    EXPECT_FALSE(TriangleObbTest(&turned, Addr(Tri(P(2.45f, 1, 0), D(0, 0, 2), D(1, 0, 1)))));
}

TEST(SeparatingAxisTest, RectangleAgainstPlaneAndBoxes) {
    const Rectangle3 square = Rect(P(0, 0, 0), D(1, 0, 0), D(0, 1, 0));
    EXPECT_TRUE(RectanglePlaneTest(&square, Addr(Vector4{1, 0, 0, -0.5f})));
    EXPECT_FALSE(RectanglePlaneTest(&square, Addr(Vector4{0, 0, 1, -1})));
    EXPECT_FALSE(RectanglePlaneTest(&square, Addr(Vector4{0, 0, 1, 0})));  // parallel, lying in it
    EXPECT_TRUE(RectanglePlaneTest(Addr(Rect(P(0, 0, 0), D(1, 0, 1), D(0, 1, 0))), Addr(Vector4{0, 0, 1, -0.5f})));
    EXPECT_FALSE(RectanglePlaneTest(&square, Addr(Vector4{1, 0, 0, -1})));  // an edge on the plane only

    const Rectangle3 hovering = Rect(P(0.5f, 0.5f, 2.001f), D(1, 0, 0), D(0, 1, 0));
    const Rectangle3 lying = Rect(P(0.5f, 0.5f, 2), D(1, 0, 0), D(0, 1, 0));
    const Rectangle3 pierced = Rect(P(-5, -5, 1), D(10, 0, 0), D(0, 10, 0));  // box edges cross it
    EXPECT_FALSE(RectangleBoxTest(&hovering, &kBox));
    EXPECT_TRUE(RectangleBoxTest(&lying, &kBox));
    EXPECT_TRUE(RectangleBoxTest(&pierced, &kBox));
    EXPECT_FALSE(RectangleObbTest(&hovering, &kObb));
    EXPECT_TRUE(RectangleObbTest(&lying, &kObb));
    EXPECT_TRUE(RectangleObbTest(&pierced, &kObb));
}

TEST(SeparatingAxisTest, BoxAgainstTurnedBox) {
    const Aabb unit = {P(-1, -1, -1), P(1, 1, 1)};
    const float c = std::sqrt(0.5f);
    auto turned = [c](float x) { return Obb{D(1, 1, 1), D(c, c, 0), D(-c, c, 0), D(0, 0, 1), P(x, 0, 0)}; };
    EXPECT_TRUE(AabbObbOverlap(&unit, Addr(turned(2.4f))));
    EXPECT_FALSE(AabbObbOverlap(&unit, Addr(turned(2.5f))));
    const Obb same = {D(1, 1, 1), D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(0, 0, 0)};
    const Obb sharing = {D(1, 1, 1), D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), P(2, 0, 0)};
    EXPECT_TRUE(AabbObbOverlap(&unit, &same));
    EXPECT_TRUE(AabbObbOverlap(&unit, &sharing));
    EXPECT_TRUE(ObbObbOverlap(&same, &same));
    EXPECT_TRUE(ObbObbOverlap(&same, &sharing));
    EXPECT_TRUE(ObbObbOverlap(Addr(turned(2.4f)), &same));
    EXPECT_FALSE(ObbObbOverlap(&same, Addr(turned(2.5f))));
}

TEST(SeparatingAxisTest, RandomBoxesAgreeWithTheTextbookFifteenAxes) {
    std::mt19937 random(7u);
    int compared = 0, overlaps = 0;
    for (int n = 0; n < 5000; ++n) {
        const Obb a = RandomObb(random);
        const Obb b = RandomObb(random);
        double margin;
        const bool expected = TextbookOverlap(a, b, &margin);
        if (margin < 1e-3) continue;
        ++compared;
        overlaps += expected;
        ASSERT_EQ(ObbObbOverlap(&a, &b), expected) << n;

        // The same second box against the first box's bounds as an axis-aligned box.
        const Obb aligned = {a.halfExtents, D(1, 0, 0), D(0, 1, 0), D(0, 0, 1), a.center};
        const Aabb box = {P(a.center.x - a.halfExtents.x, a.center.y - a.halfExtents.y, a.center.z - a.halfExtents.z),
                          P(a.center.x + a.halfExtents.x, a.center.y + a.halfExtents.y, a.center.z + a.halfExtents.z)};
        double alignedMargin;
        const bool alignedExpected = TextbookOverlap(aligned, b, &alignedMargin);
        if (alignedMargin >= 1e-3) {
            ASSERT_EQ(AabbObbOverlap(&box, &b), alignedExpected) << n;
        }
    }
    EXPECT_GT(compared, 4000);
    EXPECT_GT(overlaps, 500);
    EXPECT_LT(overlaps, compared - 500);
}

}  // namespace ZKSeparatingAxisTest
