#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ClassLibrary/Core/Math/ZKMovingSphereBox.h"
#include "MathTestSupport.h"

namespace ZKMovingSphereBoxTest {

using namespace mathtest;

struct Contact {
    bool hit;
    Vector4 point;
    float time;
};

// Runs the axis-aligned and oriented forms on the same box and checks that they agree.
Contact Move(Vector4 center, Vector4 velocity, float radius = 1, Vector4 boxVelocity = D(0, 0, 0)) {
    const Sphere s = {{center.x, center.y, center.z, radius}};
    Contact c{false, P(9, 9, 9), -9};
    c.hit = MovingSphereBoxContact(&s, &kUnitAabb, &velocity, &boxVelocity, &c.point, &c.time);
    Contact o{false, P(9, 9, 9), -9};
    o.hit = MovingSphereObbContact(&s, &kUnitObb, &velocity, &boxVelocity, &o.point, &o.time);
    EXPECT_EQ(o.hit, c.hit);
    if (c.hit && o.hit) {
        EXPECT_NEAR(o.time, c.time, 1e-5f);
        ExpectVectorNear(o.point, c.point, 1e-5f);
    }
    return c;
}

void ExpectContact(const Contact& c, float time, Vector4 point, const char* what) {
    ASSERT_TRUE(c.hit) << what;
    EXPECT_NEAR(c.time, time, 1e-4f) << what;
    ExpectVectorNear(c.point, point, 1e-4f);
}

// Distance from p to the box of half extents e about the origin, in double precision.
double BoxDistance(const double p[3], const double e[3], double nearest[3]) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        nearest[i] = std::fmax(-e[i], std::fmin(e[i], p[i]));
        sum += (p[i] - nearest[i]) * (p[i] - nearest[i]);
    }
    return std::sqrt(sum);
}

// First contact by search: the distance from the moving centre to the box is convex in time, so
// its minimum is found by ternary search and the first touching by bisection before it. Returns
// false for a miss; *nearTie flags paths that graze the sphere's reach.
bool OracleContact(const double c[3], const double v[3], const double e[3], double r, double* time, double point[3],
                   bool* nearTie) {
    auto at = [&](double t, double* nearest) {
        const double p[3] = {c[0] + t * v[0], c[1] + t * v[1], c[2] + t * v[2]};
        return BoxDistance(p, e, nearest);
    };
    double scratch[3];
    if (at(0, scratch) <= r) return false;  // callers start outside
    double lo = 0, hi = 100;
    for (int i = 0; i < 200; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (at(m1, scratch) < at(m2, scratch)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    const double closest = 0.5 * (lo + hi);
    const double gap = at(closest, scratch) - r;
    if (std::fabs(gap) < 1e-2) *nearTie = true;
    if (gap > 0) return false;
    double a = 0, b = closest;
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (a + b);
        if (at(m, scratch) > r) {
            a = m;
        } else {
            b = m;
        }
    }
    *time = b;
    at(b, point);
    return true;
}

TEST(MovingSphereBoxTest, FaceContacts) {
    ExpectContact(Move(P(5, 0, 0), D(-10, 0, 0)), 0.3f, P(1, 0, 0), "x face");
    ExpectContact(Move(P(5, 0.3f, 0.2f), D(-10, 0, 0)), 0.3f, P(1, 0.3f, 0.2f), "x face off centre");
    ExpectContact(Move(P(0.3f, 0.2f, -5), D(0, 0, 10)), 0.3f, P(0.3f, 0.2f, -1), "-z face");
    ExpectContact(Move(P(-5, 0.5f, 0), D(10, 0, 0)), 0.3f, P(-1, 0.5f, 0), "-x face");
    ExpectContact(Move(P(5, 0, 0), kStill, 1, D(10, 0, 0)), 0.3f, P(1, 0, 0), "the box moving");
}

TEST(MovingSphereBoxTest, EdgeAndCornerContacts) {
    ExpectContact(Move(P(3, 3, 0), D(-5, -5, 0)), 0.25858f, P(1, 1, 0), "z edge");
    ExpectContact(Move(P(3, 0.3f, 3), D(-5, 0, -5)), 0.25858f, P(1, 0.3f, 1), "y edge");
    ExpectContact(Move(P(3, 3, 3), D(-5, -5, -5)), 0.28453f, P(1, 1, 1), "corner");
    ExpectContact(Move(P(-3, 3, -3), D(5, -5, 5)), 0.28453f, P(-1, 1, -1), "reflected corner");
    // Passing just over the top face: a grazing edge contact has a double root and still gives a
    // number.
    ExpectContact(Move(P(5, 0, 2), D(-10, 0, 0)), 0.4f, P(1, 0, 1), "grazing edge");
}

TEST(MovingSphereBoxTest, PathLeavingTheSideFaceStillGrazesTheEdge) {
    // Beside the top edge along y, moving down and away from the +x face: the closest approach
    // to the edge (0.919) comes within the radius before the centre passes below the top face.
    ExpectContact(Move(P(1.1f, 0.3f, 2.2f), D(1, 0, -1)), 0.27161f, P(1, 0.3f, 1), "edge, moving away");
}

TEST(MovingSphereBoxTest, InsideMissesAndOverlaps) {
    ExpectContact(Move(P(0.5f, 0, 0), D(3, 0, 0)), 0, P(0.5f, 0, 0), "centre inside");
    EXPECT_FALSE(Move(P(5, 5, 0), D(-10, 0, 0)).hit);
    EXPECT_FALSE(Move(P(5, 0, 0), D(10, 0, 0)).hit);
    const Contact touching = Move(P(1.5f, 0.2f, 0), D(10, 0, 0));  // overlapping at the start
    ExpectContact(touching, 0, P(1, 0.2f, 0), "overlapping");
}

TEST(MovingSphereBoxTest, TurnedBoxAndLimits) {
    const float c = 0.70710677f;
    const Obb turned = {D(1, 1, 1), D(c, c, 0), D(-c, c, 0), D(0, 0, 1), P(0, 0, 0)};
    const Sphere s = {{5, 0, 0, 1}};
    Vector4 point;
    float time = -1;
    ASSERT_TRUE(MovingSphereObbContact(&s, &turned, Addr(D(-10, 0, 0)), &kStill, &point, &time));
    EXPECT_NEAR(time, 0.25858f, 1e-4f);
    ExpectVectorNear(point, P(1.4142135f, 0, 0), 1e-4f);

    EXPECT_FALSE(MovingSphereBoxContactWithin(&s, &kUnitAabb, Addr(D(-10, 0, 0)), &kStill, 0.2f, &point, &time));
    EXPECT_NEAR(time, 0.3f, 1e-6f);  // written before the limit is applied
    EXPECT_TRUE(MovingSphereBoxContactWithin(&s, &kUnitAabb, Addr(D(-10, 0, 0)), &kStill, 0.3f, &point, &time));
    EXPECT_TRUE(MovingSphereObbContactWithin(&s, &kUnitObb, Addr(D(-10, 0, 0)), &kStill, 1, &point, &time));
    EXPECT_FALSE(MovingSphereObbContactWithin(&s, &kUnitObb, Addr(D(-10, 0, 0)), &kStill, 0.2f, &point, &time));
}

TEST(MovingSphereBoxTest, ContactTimes) {
    EXPECT_NEAR(EdgeContactTime(2, 0, -1, 0, 1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(VertexContactTime(Addr(D(2, 0, 0)), Addr(D(-1, 0, 0)), 1), 1.0f, 1e-6f);
    EXPECT_NEAR(EdgeContactTime(4, 1, -10, 0, 100, 1), 0.4f, 1e-6f);  // double root
}

TEST(MovingSphereBoxTest, RandomPathsAgreeWithASearchedFirstContact) {
    std::mt19937 random(99u);
    std::uniform_real_distribution<float> place(-6, 6), aim(-2.5f, 2.5f), extent(0.3f, 2), radius(0.2f, 1.5f),
        speed(0.5f, 2);
    int compared = 0, contacts = 0;
    for (int n = 0; n < 20000; ++n) {
        const Vector4 e = D(extent(random), extent(random), extent(random));
        const float r = radius(random);
        const Vector4 c = P(place(random), place(random), place(random));
        const float k = speed(random);
        const Vector4 v = D((aim(random) - c.x) * k, (aim(random) - c.y) * k, (aim(random) - c.z) * k);
        const double ce[3] = {c.x, c.y, c.z}, ve[3] = {v.x, v.y, v.z}, ee[3] = {e.x, e.y, e.z};
        double scratch[3];
        if (BoxDistance(ce, ee, scratch) <= r + 0.05) continue;  // start clear of the box
        double expectedTime = 0, expectedPoint[3] = {0, 0, 0};
        bool nearTie = false;
        const bool expected = OracleContact(ce, ve, ee, r, &expectedTime, expectedPoint, &nearTie);
        if (nearTie) continue;
        ++compared;
        contacts += expected;

        const Aabb box = {P(-e.x, -e.y, -e.z), P(e.x, e.y, e.z)};
        const Sphere s = {{c.x, c.y, c.z, r}};
        Vector4 point;
        float time = -1;
        const bool hit = MovingSphereBoxContact(&s, &box, &v, &kStill, &point, &time);
        ASSERT_EQ(hit, expected) << n << " c " << c.x << "," << c.y << "," << c.z << " v " << v.x << "," << v.y << "," << v.z << " e " << e.x << "," << e.y << "," << e.z << " r " << r << " t " << expectedTime << " p " << expectedPoint[0] << "," << expectedPoint[1] << "," << expectedPoint[2];
        if (!hit) continue;
        ASSERT_NEAR(time, expectedTime, 2e-3) << n;
        ASSERT_NEAR(point.x, expectedPoint[0], 1e-2) << n;
        ASSERT_NEAR(point.y, expectedPoint[1], 1e-2) << n;
        ASSERT_NEAR(point.z, expectedPoint[2], 1e-2) << n;
    }
    EXPECT_GT(compared, 15000);
    EXPECT_GT(contacts, 3000);
}

}  // namespace ZKMovingSphereBoxTest
