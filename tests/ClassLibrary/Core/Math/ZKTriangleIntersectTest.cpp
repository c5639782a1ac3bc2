/*
 * Checks triangle against triangle intersection, both as a yes or no answer and as the segment the
 * two share. Cross runs the two entry points on the same pair and requires them to agree, so a
 * case passed through it covers both. The last test draws random pairs and compares the answer
 * with an independent edge-crossing calculation in double precision, leaving out pairs too close
 * to a tie to judge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ClassLibrary/Core/Math/ZKTriangleIntersect.h"
#include "MathTestSupport.h"

namespace ZKTriangleIntersectTest {

using namespace mathtest;

// Tri takes a corner and two edge vectors, so the other corners are turned into differences from
// the first.
Triangle3 FromPoints(Vector4 a, Vector4 b, Vector4 c) {
    return Tri(a, D(b.x - a.x, b.y - a.y, b.z - a.z), D(c.x - a.x, c.y - a.y, c.z - a.z));
}

const Triangle3 kA = FromPoints(P(0, 0, 0), P(4, 0, 0), P(0, 4, 0));

struct Crossing {
    bool hit;
    Vector4 p, q;
};

Crossing Cross(const Triangle3& a, const Triangle3& b) {
    Crossing c{false, {}, {}};
    // Seeded with 7 so that the 0 expected after a hit proves the call wrote the flag.
    zk_uint8 coplanar = 7;
    c.hit = TriangleTriangleIntersectSegment(&a, &b, &c.p, &c.q, &coplanar);
    if (c.hit) {
        EXPECT_EQ(coplanar, 0);
    }
    EXPECT_EQ(TriangleTriangleIntersect(&a, &b), c.hit);
    return c;
}

// Exact-enough oracle in double precision: two triangles in general position intersect exactly
// when an edge of one crosses the other. Reports too-close calls through *nearTie.
double Orient(const double* a, const double* b, const double* c, const double* d) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    // Triple product of the three edges leaving a: its sign tells on which side of the plane abc
    // the point d lies, and it is zero when all four points are coplanar.
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

bool EdgeCrosses(const double* p, const double* q, const double* t[3], bool* nearTie) {
    // The first two values place p and q against the triangle's plane; the other three tell on
    // which side the line pq passes each triangle edge.
    const double values[5] = {Orient(t[0], t[1], t[2], p), Orient(t[0], t[1], t[2], q), Orient(p, q, t[0], t[1]),
                              Orient(p, q, t[1], t[2]), Orient(p, q, t[2], t[0])};
    for (double v : values) {
        if (std::fabs(v) < 1e-3) *nearTie = true;
    }
    if ((values[0] > 0) == (values[1] > 0)) return false;
    // Equal signs for the three edges mean the line passes them all in the same sense and so runs
    // through the inside.
    return (values[2] > 0) == (values[3] > 0) && (values[3] > 0) == (values[4] > 0);
}

bool OracleIntersect(const double a[3][3], const double b[3][3], bool* nearTie) {
    const double* ta[3] = {a[0], a[1], a[2]};
    const double* tb[3] = {b[0], b[1], b[2]};
    bool hit = false;
    for (int i = 0; i < 3; ++i) {
        // |= evaluates its right side even after a hit, unlike ||, so a near tie on any of the six
        // edges is still reported.
        hit |= EdgeCrosses(a[i], a[(i + 1) % 3], tb, nearTie);
        hit |= EdgeCrosses(b[i], b[(i + 1) % 3], ta, nearTie);
    }
    return hit;
}

TEST(TriangleIntersectTest, CrossingSegmentRunsBetweenTheOverlapEnds) {
    // B lies in the plane y = 1 and meets z = 0 from (1, 1, 0) to (3, 1, 0); the latter falls
    // exactly on A's slanted edge x + y = 4.
    const Crossing straight = Cross(kA, FromPoints(P(1, 1, -1), P(1, 1, 1), P(3, 1, 0)));
    ASSERT_TRUE(straight.hit);
    ExpectVectorNear(straight.p, P(3, 1, 0), 1e-6f);
    ExpectVectorNear(straight.q, P(1, 1, 0), 1e-6f);

    // The edge from (1, 1, -1) to (2, 2, 1) passes z = 0 at its midpoint, which gives (1.5, 1.5,
    // 0).
    const Crossing slanted = Cross(kA, FromPoints(P(1, 1, -1), P(1, 1, 1), P(2, 2, 1)));
    ASSERT_TRUE(slanted.hit);
    ExpectVectorNear(slanted.p, P(1.5f, 1.5f, 0), 1e-6f);
    ExpectVectorNear(slanted.q, P(1, 1, 0), 1e-6f);
}

TEST(TriangleIntersectTest, TouchingCountsOnlyFromThePositiveSide) {
    const Crossing above = Cross(kA, FromPoints(P(1, 1, 0), P(1, 1, 2), P(2, 1, 2)));
    ASSERT_TRUE(above.hit);
    ExpectVectorNear(above.p, P(1, 1, 0), 1e-6f);
    ExpectVectorNear(above.q, P(1, 1, 0), 1e-6f);
    EXPECT_FALSE(Cross(kA, FromPoints(P(1, 1, 0), P(1, 1, -2), P(2, 1, -2))).hit);
}

TEST(TriangleIntersectTest, CoplanarAndNearlyCoplanarTrianglesAreApart) {
    Vector4 p = P(-5, -5, -5);
    zk_uint8 coplanar = 7;
    EXPECT_FALSE(TriangleTriangleIntersectSegment(&kA, &kA, &p, &p, &coplanar));
    EXPECT_EQ(p.x, -5.0f);  // nothing written on false
    EXPECT_EQ(coplanar, 7);
    EXPECT_FALSE(TriangleTriangleIntersect(&kA, Addr(FromPoints(P(1, 1, 0), P(3, 1, 0), P(1, 2, 0)))));
    EXPECT_FALSE(TriangleTriangleIntersect(&kA, Addr(FromPoints(P(0, 0, 1e-8f), P(4, 0, 1e-8f), P(0, 4, 1e-8f)))));
}

TEST(TriangleIntersectTest, AnEdgeInThePlaneBeyondTheOtherTriangleMisses) {
    // B crosses A's plane along the line of A's first edge, but beyond its end: no division by a
    // zero plane-value difference, and the intervals [0, 4] and [4.01, 6] along x are apart.
    EXPECT_FALSE(Cross(kA, FromPoints(P(4.01f, 0, -1), P(4.01f, 0, 1), P(6, 0, 0))).hit);
    const Crossing along = Cross(kA, FromPoints(P(3, 0, -1), P(3, 0, 1), P(6, 0, 0)));
    ASSERT_TRUE(along.hit);
    EXPECT_TRUE(std::isfinite(along.p.x) && std::isfinite(along.q.x));
}

TEST(TriangleIntersectTest, RandomPairsAgreeWithAnEdgeCrossingOracle) {
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> coordinate(-1, 1);
    int compared = 0, hits = 0;
    for (int n = 0; n < 4000; ++n) {
        double a[3][3], b[3][3];
        Vector4 va[3], vb[3];
        for (int i = 0; i < 3; ++i) {
            va[i] = P(coordinate(random), coordinate(random), coordinate(random));
            vb[i] = P(coordinate(random), coordinate(random), coordinate(random));
            for (int k = 0; k < 3; ++k) {
                a[i][k] = (&va[i].x)[k];
                b[i][k] = (&vb[i].x)[k];
            }
        }
        bool nearTie = false;
        const bool expected = OracleIntersect(a, b, &nearTie);
        // FromPoints rounds its edges to float, so near zero the tested signs may differ from the
        // oracle's and a mismatch would prove nothing.
        if (nearTie) continue;
        ++compared;
        hits += expected;
        const Triangle3 ta = FromPoints(va[0], va[1], va[2]);
        const Triangle3 tb = FromPoints(vb[0], vb[1], vb[2]);
        ASSERT_EQ(TriangleTriangleIntersect(&ta, &tb), expected) << n;
    }
    // Keeps the loop from passing emptily: enough pairs must survive the near-tie filter, and
    // enough of those must intersect.
    EXPECT_GT(compared, 2000);
    EXPECT_GT(hits, 200);
}

}  // namespace ZKTriangleIntersectTest
