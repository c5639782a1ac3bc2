/*
 * Reduces each moving pair to relative motion, solves for a time there, then advances the bodies
 * by their own velocities to place the point in world space at that time. The internal routines
 * for plane, segment and line take a limit, and two public functions wrap each of them: one passes
 * infinity or a switched-off flag, the other the caller's limit. Spheres go another way: the
 * bounded form settles the limit first from precomputed quadratic terms, then runs the same
 * contact routine as the unbounded one. No state is kept between calls.
 */
#include "ClassLibrary/Core/Math/ZKMovingSphere.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKCapsuleIntersect.h"
#include "ClassLibrary/Core/Math/ZKLinearIntersect.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

inline zk_float32 Clamp01(zk_float32 x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// Expects a unit plane normal, because h, the plane equation evaluated at the centre, is compared
// directly with the radius as a signed distance.
bool PlaneContact(const Vector4* plane, const Sphere* sphere, const Vector4* planeVelocity,
                  const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint, zk_float32* outTime) {
    // The w lane of centerRadius holds the radius, so it is replaced by 1 here to make the
    // four-lane dot product add the plane's offset. Velocities and the normal get w = 0 so that
    // they act as directions.
    const __m128 c = OneW(Load(&sphere->centerRadius));
    const zk_float32 r = sphere->centerRadius.w;
    const __m128 n = ZeroW(Load(plane));
    const __m128 sv = ZeroW(Load(sphereVelocity));
    const __m128 v = _mm_sub_ps(sv, ZeroW(Load(planeVelocity)));
    const zk_float32 h = Dot4f(Load(plane), c);
    zk_float32 time;
    __m128 point;
    if (h > r) {
        const zk_float32 k = Dot3f(n, v);
        // Above the plane only a negative normal speed closes the gap. Rejecting k = 0 as well
        // keeps the next line from dividing by zero. With h = 5, r = 1 and k = -2 the time is (1 -
        // 5) / -2 = 2.
        if (k >= 0.0f) return false;
        time = (r - h) / k;
        // The centre advances by the sphere's own velocity, not the relative one, so the point
        // lies where the plane has moved to by then. Stepping back r along the normal goes from
        // the centre to the surface.
        point = MulAdd(MulAdd(c, time, sv), -r, n);
    } else if (h < -r) {
        // The mirror case below the plane: with h = -5, r = 1 and k = 2 the time is (-1 + 5) / 2 =
        // 2.
        const zk_float32 k = Dot3f(n, v);
        if (k <= 0.0f) return false;
        time = (-r - h) / k;
        point = MulAdd(MulAdd(c, time, sv), r, n);
    } else {
        // Covers -r <= h <= r. The velocities are not consulted, so a sphere that touches the
        // plane while moving away still reports time 0.
        time = 0.0f;
        point = MulAdd(c, -h, Normalize3(n));
    }
    if (time > limit) return false;
    Store(outPoint, OneW(point));
    *outTime = time;
    return true;
}

bool SegmentContact(const Segment3* segment, const Sphere* sphere, const Vector4* segmentVelocity,
                    const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint, zk_float32* outTime) {
    const __m128 origin = OneW(Load(&segment->origin));
    const __m128 direction = ZeroW(Load(&segment->direction));
    zk_float32 t[2];
    zk_int32 count = 0;
    // The starting positions are tested before any motion. A segment lying inside the sphere does
    // not cross its surface, so the distance test further down is needed as well.
    if (SegmentSphereIntersect(segment, sphere, t, &count)) {
        // Already crossing the sphere's surface.
        Store(outPoint, MulAdd(origin, Clamp01(t[0]), direction));
        *outTime = 0.0f;
        return true;
    }
    const __m128 c = OneW(Load(&sphere->centerRadius));
    const zk_float32 r = sphere->centerRadius.w;
    const Vector4 center = ToVector(c);
    zk_float32 u;
    if (SegmentPointDistanceSq(&center, segment, &u) <= r * r) {
        // Wholly inside the sphere: touching from the start.
        Store(outPoint, MulAdd(origin, u, direction));
        *outTime = 0.0f;
        return true;
    }
    const __m128 sv = ZeroW(Load(sphereVelocity));
    const __m128 gv = ZeroW(Load(segmentVelocity));
    // Seen from the segment, the centre travels a straight path and touches when it comes within r
    // of the segment, which is when it enters a capsule of radius r around it. The path's
    // direction is one whole relative velocity, so the crossing parameter is already the time.
    Segment3 path;
    Store(&path.origin, c);
    Store(&path.direction, _mm_sub_ps(sv, gv));
    const Capsule3 capsule = {*segment, r};
    if (!SegmentCapsuleIntersect(&path, &capsule, t, &count)) return false;
    // The crossings are stored in the order found, not sorted; the centre starts outside, so the
    // earliest is the entry.
    const zk_float32 time = count == 2 && t[1] < t[0] ? t[1] : t[0];
    if (time > limit) return false;
    // The time was found with the segment held still, so both bodies are now advanced by their own
    // velocities before the centre is projected on the segment. The clamp keeps the point at an
    // end when the centre enters through a rounded cap.
    const __m128 moved = MulAdd(origin, time, gv);
    const __m128 p = MulAdd(c, time, sv);
    const zk_float32 along = Clamp01(Dot3f(_mm_sub_ps(p, moved), direction) / Dot3f(direction, direction));
    Store(outPoint, OneW(MulAdd(moved, along, direction)));
    *outTime = time;
    return true;
}

// The squared distance from the centre to the line, multiplied by m = |D|², is A·t² + 2B·t + E,
// with its minimum at t = -B / A. Keeping the factor m on both sides, hence reach = r²·m, means
// that the direction need not have unit length.
bool LineApproach(const Segment3* line, const Sphere* sphere, const Vector4* lineVelocity,
                  const Vector4* sphereVelocity, bool within, zk_float32 limit, Vector4* outPoint,
                  zk_float32* outTime) {
    const __m128 c = OneW(Load(&sphere->centerRadius));
    const zk_float32 r = sphere->centerRadius.w;
    const __m128 lv = ZeroW(Load(lineVelocity));
    const __m128 sv = ZeroW(Load(sphereVelocity));
    const __m128 e = ZeroW(_mm_sub_ps(c, Load(&line->origin)));
    const __m128 D = ZeroW(Load(&line->direction));
    const __m128 v = _mm_sub_ps(sv, lv);
    const zk_float32 m = Dot3f(D, D);
    const zk_float32 vD = Dot3f(v, D);
    const zk_float32 eD = Dot3f(e, D);
    const zk_float32 A = m * Dot3f(v, v) - vD * vD;
    const zk_float32 B = m * Dot3f(e, v) - vD * eD;
    const zk_float32 E = m * Dot3f(e, e) - eD * eD;
    const zk_float32 reach = r * r * m;
    zk_float32 time = 0.0f;
    bool ahead = false;
    // A equals |v × D|², so it is zero when the bodies move alike or the relative motion is
    // parallel to the line. The distance is then constant and the starting position decides.
    if (A > 0.0f) {
        zk_float32 tau = -B / A;
        if (tau >= 0.0f) {
            // Up to the minimum the distance is still falling, so the position at the limit is the
            // nearest one allowed.
            if (within && tau > limit) tau = limit;
            // The negated comparison makes a NaN count as a miss. With D = (1, 0, 0), e = (0, 4,
            // 0.5), v = (0, -2, 0) and r = 1: A = 4, B = -8, E = 16.25, tau = 2, and the distance
            // term is 0.25, within the reach of 1.
            if (!(reach >= E + tau * (A * tau + 2.0f * B))) return false;
            time = tau;
            ahead = true;
        }
    }
    if (!ahead && !(reach >= E)) return false;
    Segment3 moved;
    Store(&moved.origin, OneW(MulAdd(Load(&line->origin), time, lv)));
    Store(&moved.direction, D);
    const Vector4 centre = ToVector(OneW(MulAdd(c, time, sv)));
    zk_float32 along;
    // The point is taken on the line itself, so it can lie inside the sphere instead of on its
    // surface.
    LinePointDistanceSq(&centre, &moved, &along);
    Store(outPoint, OneW(MulAdd(Load(&moved.origin), along, D)));
    *outTime = time;
    return true;
}

// Terms of |s + t·v|² = R², that is q·t² + 2b·t + delta = 0, where s runs from A's centre to B's
// and v is B's velocity relative to A. A delta of zero or less means contact at the start, a
// negative b means closing, and a negative disc means that the distance does not get down to R.
struct SpherePair {
    __m128 cA, cB, vA, v, s;
    zk_float32 rA, R, q, b, delta, disc;
};

SpherePair PairOf(const Sphere* a, const Sphere* b, const Vector4* velocityA, const Vector4* velocityB) {
    SpherePair p;
    p.cA = OneW(Load(&a->centerRadius));
    p.cB = OneW(Load(&b->centerRadius));
    p.vA = ZeroW(Load(velocityA));
    p.v = _mm_sub_ps(ZeroW(Load(velocityB)), p.vA);
    p.s = ZeroW(_mm_sub_ps(p.cB, p.cA));
    p.rA = a->centerRadius.w;
    p.R = p.rA + b->centerRadius.w;
    p.q = Dot3f(p.v, p.v);
    p.b = Dot3f(p.s, p.v);
    p.delta = Dot3f(p.s, p.s) - p.R * p.R;
    p.disc = p.b * p.b - p.q * p.delta;
    return p;
}

bool SphereContact(const SpherePair& p, Vector4* outPoint, zk_float32* outTime) {
    const __m128 midway = _mm_mul_ps(_mm_add_ps(p.cA, p.cB), Splat(0.5f));
    if (p.q > 0.0f && p.b <= 0.0f && p.disc >= 0.0f) {
        if (p.delta <= 0.0f) {
            Store(outPoint, OneW(midway));
            *outTime = 0.0f;
            return true;
        }
        // The smaller root is the entry. With s = (10, 0, 0), v = (-1, 0, 0) and R = 3: q = 1, b =
        // -10, delta = 91, disc = 9, so time = -(-10 + 3) / 1 = 7.
        zk_float32 time = -(p.b + std::sqrt(p.disc)) / p.q;
        // delta is positive here, so the root can drop below zero only by rounding.
        if (time < 0.0f) time = 0.0f;
        const __m128 towardB = MulAdd(p.s, time, p.v);
        // At contact towardB has length R, so the fraction rA / R of it ends on A's surface.
        Store(outPoint, OneW(MulAdd(MulAdd(p.cA, time, p.vA), p.rA / p.R, towardB)));
        *outTime = time;
        return true;
    }
    // Reached by pairs that are separating or relatively at rest; they are in contact only if they
    // already overlap.
    if (p.delta <= 0.0f) {
        Store(outPoint, OneW(midway));
        *outTime = 0.0f;
        return true;
    }
    return false;
}

}  // namespace

bool MovingSpherePlaneContact(const Vector4* plane, const Sphere* sphere, const Vector4* planeVelocity,
                              const Vector4* sphereVelocity, Vector4* outPoint, zk_float32* outTime) {
    return PlaneContact(plane, sphere, planeVelocity, sphereVelocity, __builtin_inff(), outPoint, outTime);
}

bool MovingSpherePlaneContactWithin(const Vector4* plane, const Sphere* sphere, const Vector4* planeVelocity,
                                    const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint,
                                    zk_float32* outTime) {
    return PlaneContact(plane, sphere, planeVelocity, sphereVelocity, limit, outPoint, outTime);
}

bool MovingSphereSegmentContact(const Segment3* segment, const Sphere* sphere, const Vector4* segmentVelocity,
                                const Vector4* sphereVelocity, Vector4* outPoint, zk_float32* outTime) {
    return SegmentContact(segment, sphere, segmentVelocity, sphereVelocity, __builtin_inff(), outPoint, outTime);
}

bool MovingSphereSegmentContactWithin(const Segment3* segment, const Sphere* sphere, const Vector4* segmentVelocity,
                                      const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint,
                                      zk_float32* outTime) {
    return SegmentContact(segment, sphere, segmentVelocity, sphereVelocity, limit, outPoint, outTime);
}

bool MovingSphereLineApproach(const Segment3* line, const Sphere* sphere, const Vector4* lineVelocity,
                              const Vector4* sphereVelocity, Vector4* outPoint, zk_float32* outTime) {
    // With the flag false the limit argument is not read.
    return LineApproach(line, sphere, lineVelocity, sphereVelocity, false, 0.0f, outPoint, outTime);
}

bool MovingSphereLineApproachWithin(const Segment3* line, const Sphere* sphere, const Vector4* lineVelocity,
                                    const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint,
                                    zk_float32* outTime) {
    return LineApproach(line, sphere, lineVelocity, sphereVelocity, true, limit, outPoint, outTime);
}

bool MovingSphereSphereContact(const Sphere* a, const Sphere* b, const Vector4* velocityA, const Vector4* velocityB,
                               Vector4* outPoint, zk_float32* outTime) {
    return SphereContact(PairOf(a, b, velocityA, velocityB), outPoint, outTime);
}

bool MovingSphereSphereContactWithin(const Sphere* a, const Sphere* b, const Vector4* velocityA,
                                     const Vector4* velocityB, zk_float32 limit, Vector4* outPoint,
                                     zk_float32* outTime) {
    const SpherePair p = PairOf(a, b, velocityA, velocityB);
    // Closest approach before the limit: the paths decide; otherwise the positions at the limit.
    bool meets;
    if (p.q > 0.0f && -p.b / p.q < limit) {
        meets = p.disc >= 0.0f;
    } else {
        // The distance is still falling at the limit, or constant, so contact by then shows as a
        // distance of at most R. For centres 10 apart closing at speed 1 with R = 3, limit 8
        // leaves 2 and meets, while limit 6 leaves 4 and does not.
        const __m128 atLimit = MulAdd(p.s, limit, p.v);
        meets = Dot3f(atLimit, atLimit) <= p.R * p.R;
    }
    return meets && SphereContact(p, outPoint, outTime);
}
