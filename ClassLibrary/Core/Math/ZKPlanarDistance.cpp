/*
 * Finds the shortest distance, and the parameters of the nearest points, between segments, rays or
 * lines and rectangles, triangles or planes, and between those flat shapes themselves. Plane
 * routines return a plain distance and need a unit normal; the others return squares. Line-like
 * queries first solve for the point where the line crosses the shape's plane, and fall back to
 * edges and end points when that lies out of bounds. Shape pairs are reduced to the edges of one
 * against the whole of the other, both ways round. Small collectors keep the best candidate, so on
 * ties the order of offers decides.
 */
#include "ClassLibrary/Core/Math/ZKPlanarDistance.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKLinearDistance.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// The nearest candidate so far; a later candidate replaces it only when strictly nearer.
struct Nearest {
    bool found = false;
    zk_float32 distanceSq = 0.0f;
    zk_float32 u = 0.0f, s = 0.0f, t = 0.0f;

    void Offer(zk_float32 candidateSq, zk_float32 cu, zk_float32 cs, zk_float32 ct) {
        // The found flag lets the first candidate in whatever its distance, since the initial 0
        // would otherwise beat everything. Equal distances keep the earlier candidate.
        if (found && !(candidateSq < distanceSq)) return;
        found = true;
        distanceSq = candidateSq;
        u = cu;
        s = cs;
        t = ct;
    }

    zk_float32 Write(zk_float32* outU, zk_float32* outS, zk_float32* outT) const {
        Put(outU, u);
        Put(outS, s);
        Put(outT, t);
        return distanceSq;
    }
};

// Distance from a shape edge to the component; *outP is the edge parameter, *outU the component's.
// A segment component goes first so that a zero-length one is measured as a point.
zk_float32 EdgeDistanceSq(const Segment3* edge, const Segment3* component, Reading reading, zk_float32* outP,
                          zk_float32* outU) {
    // The segment case passes the component first, so its outputs are swapped to match; the other
    // two keep the edge first. Mixing these up would exchange the edge's and the component's
    // parameters.
    switch (reading) {
        case Reading::kSegment:
            return SegmentSegmentDistanceSq(component, edge, outU, outP);
        case Reading::kRay:
            return SegmentRayDistanceSq(edge, component, outP, outU);
        case Reading::kLine:
            break;
    }
    return SegmentLineDistanceSq(edge, component, outP, outU);
}

bool InRange(zk_float32 u, Reading reading) {
    switch (reading) {
        // Bounds are closed, so a crossing exactly at an end still counts as a crossing.
        case Reading::kSegment:
            return u >= 0.0f && u <= 1.0f;
        case Reading::kRay:
            return u >= 0.0f;
        case Reading::kLine:
            break;
    }
    return true;
}

zk_float32 LinearRectangleDistanceSq(const Segment3* component, const Rectangle3* rectangle, Reading reading,
                                     zk_float32* outU, zk_float32* outS, zk_float32* outT) {
    const __m128 origin = Load(&component->origin);
    const __m128 D = ZeroW(Load(&component->direction));
    const __m128 A = ZeroW(Load(&rectangle->edge0));
    const __m128 B = ZeroW(Load(&rectangle->edge1));
    const __m128 R = Load(&rectangle->origin);
    const __m128 w = ZeroW(_mm_sub_ps(R, origin));
    // All later terms are built from these products. Leaving out A·B is valid only while the
    // rectangle's edges are perpendicular; a skewed parallelogram would get wrong parameters.
    const zk_float32 AA = Dot3f(A, A), BB = Dot3f(B, B), DD = Dot3f(D, D);
    const zk_float32 AD = Dot3f(A, D), BD = Dot3f(B, D);
    const zk_float32 Aw = Dot3f(A, w), Bw = Dot3f(B, w), Dw = Dot3f(D, w);
    // Normal equations of |origin + u·D - (R + s·A + t·B)|² with A·B taken as 0.
    const zk_float32 det = DD * AA * BB - AD * AD * BB - BD * BD * AA;

    const Segment3 edgeT0 = MakeSegment(R, A);                   // t = 0
    const Segment3 edgeS0 = MakeSegment(R, B);                   // s = 0
    const Segment3 edgeS1 = MakeSegment(_mm_add_ps(R, A), B);    // s = 1
    const Segment3 edgeT1 = MakeSegment(_mm_add_ps(R, B), A);    // t = 1
    Nearest nearest;
    zk_float32 p = 0.0f, u = 0.0f;
    // Measures one edge and translates its parameter p into rectangle coordinates: on the side s =
    // 1, for example, the nearest point is (1, p). The side number must match the edge passed in.
    // p and u are shared scratch, which is fine because Offer copies them.
    auto offerEdge = [&](const Segment3& edge, int side) {
        const zk_float32 distanceSq = EdgeDistanceSq(&edge, component, reading, &p, &u);
        switch (side) {
            case 0: nearest.Offer(distanceSq, u, p, 0.0f); break;
            case 1: nearest.Offer(distanceSq, u, 0.0f, p); break;
            case 2: nearest.Offer(distanceSq, u, 1.0f, p); break;
            default: nearest.Offer(distanceSq, u, p, 1.0f); break;
        }
    };
    // Measures one end of the component against the whole rectangle, because the point nearest to
    // an end may be in the interior and not on an edge.
    auto offerPoint = [&](__m128 point, zk_float32 at) {
        const Vector4 v = ToVector(point);
        zk_float32 s = 0.0f, t = 0.0f;
        const zk_float32 distanceSq = RectanglePointDistanceSq(&v, rectangle, &s, &t);
        nearest.Offer(distanceSq, at, s, t);
    };

    // det vanishes when the component runs parallel to the rectangle or something has no length.
    // The distance over the interior is then constant, so an edge gives the minimum as soon as the
    // component passes over one.
    if (Fabs(det) < kEpsilon) {
        offerEdge(edgeT0, 0);
        offerEdge(edgeS0, 1);
        offerEdge(edgeS1, 2);
        offerEdge(edgeT1, 3);
        // A segment may be short enough to lie over the interior without reaching an edge. Its
        // start is then as near as any other point of it, so one end is sufficient.
        if (reading == Reading::kSegment) offerPoint(origin, 0.0f);
        return nearest.Write(outU, outS, outT);
    }
    const zk_float32 inverse = 1.0f / det;
    // For a rectangle at the origin with edges (2, 0, 0) and (0, 2, 0), and a segment from (1, 1,
    // 1) along (0, 0, -2), det is 64 and cu, cs and ct are all 0.5: it crosses the middle halfway
    // along.
    const zk_float32 cu = (Dw * AA * BB - AD * Aw * BB - BD * Bw * AA) * inverse;
    const zk_float32 cs = (AD * Dw * BB - AD * BD * Bw - DD * Aw * BB + BD * BD * Aw) * inverse;
    const zk_float32 ct = (BD * Dw * AA - BD * AD * Aw - DD * Bw * AA + AD * AD * Bw) * inverse;
    const bool uInRange = InRange(cu, reading);
    // A nonzero det means the line really meets the plane, so the free minimum has distance 0 and,
    // when all three parameters are in range, nothing else needs measuring.
    if (uInRange && cs >= 0.0f && cs <= 1.0f && ct >= 0.0f && ct <= 1.0f) {
        nearest.Offer(0.0f, cu, cs, ct);
        return nearest.Write(outU, outS, outT);
    }
    // The constrained minimum lies on a face whose bound the unconstrained one breaks.
    if (ct < 0.0f) offerEdge(edgeT0, 0);
    // Opposite sides cannot both be broken, so at most two edges and one end are offered. For
    // finite input at least one bound is broken on reaching here, so nearest is not left empty.
    if (cs < 0.0f) offerEdge(edgeS0, 1);
    if (cs > 1.0f) offerEdge(edgeS1, 2);
    if (ct > 1.0f) offerEdge(edgeT1, 3);
    // InRange accepts every u for a line, and a ray fails only below 0, so the far end at u = 1 is
    // reached by segments alone.
    if (!uInRange) {
        if (cu < 0.0f) offerPoint(origin, 0.0f);
        else offerPoint(_mm_add_ps(origin, D), 1.0f);
    }
    return nearest.Write(outU, outS, outT);
}

// Called with the ray and line readings only. The component's origin is the sole end it offers, so
// a segment passed here would have its far end ignored; SegmentTriangleDistanceSq handles segments
// separately.
zk_float32 LinearTriangleDistanceSq(const Segment3* component, const Triangle3* triangle, Reading reading,
                                    zk_float32* outU, zk_float32* outS, zk_float32* outT) {
    const __m128 origin = Load(&component->origin);
    const __m128 D = ZeroW(Load(&component->direction));
    const __m128 E0 = ZeroW(Load(&triangle->edge0));
    const __m128 E1 = ZeroW(Load(&triangle->edge1));
    const __m128 V = Load(&triangle->vertex0);
    const __m128 w = ZeroW(_mm_sub_ps(V, origin));
    // Normal equations of |origin + u·D - (V + s·E0 + t·E1)|², solved by Cramer's rule.
    const zk_float32 m[3][3] = {{Dot3f(D, D), -Dot3f(D, E0), -Dot3f(D, E1)},
                                {Dot3f(D, E0), -Dot3f(E0, E0), -Dot3f(E0, E1)},
                                {Dot3f(D, E1), -Dot3f(E0, E1), -Dot3f(E1, E1)}};
    const zk_float32 r[3] = {Dot3f(D, w), Dot3f(E0, w), Dot3f(E1, w)};
    // Determinant from three rows, expanded along the first. The solutions below pass the same
    // rows with one column replaced by r: the first for u, the second for s, the third for t.
    auto det3 = [](const zk_float32 (&a)[3], const zk_float32 (&b)[3], const zk_float32 (&c)[3]) {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0]);
    };
    const zk_float32 det = det3(m[0], m[1], m[2]);

    const Segment3 edge0 = MakeSegment(V, E0);                                 // t = 0
    const Segment3 edge1 = MakeSegment(V, E1);                                 // s = 0
    const Segment3 edge2 = MakeSegment(_mm_add_ps(V, E0), _mm_sub_ps(E1, E0));  // s + t = 1
    Nearest nearest;
    zk_float32 p = 0.0f, u = 0.0f;
    // On the slanted edge p runs from vertex0 + edge0 to vertex0 + edge1, so s falls as t rises: p
    // = 0.25 stands for (0.75, 0.25).
    auto offerEdge = [&](const Segment3& edge, int side) {
        const zk_float32 distanceSq = EdgeDistanceSq(&edge, component, reading, &p, &u);
        switch (side) {
            case 0: nearest.Offer(distanceSq, u, p, 0.0f); break;
            case 1: nearest.Offer(distanceSq, u, 0.0f, p); break;
            default: nearest.Offer(distanceSq, u, 1.0f - p, p); break;
        }
    };
    auto offerOrigin = [&]() {
        zk_float32 s = 0.0f, t = 0.0f;
        const zk_float32 distanceSq = TrianglePointDistanceSq(&component->origin, triangle, &s, &t);
        nearest.Offer(distanceSq, 0.0f, s, t);
    };

    // Near-parallel or degenerate input makes the division below meaningless, so every edge is
    // measured instead, and the start as well for a ray.
    if (Fabs(det) < kEpsilon) {
        offerEdge(edge0, 0);
        offerEdge(edge1, 1);
        offerEdge(edge2, 2);
        if (reading == Reading::kRay) offerOrigin();
        return nearest.Write(outU, outS, outT);
    }
    const zk_float32 inverse = 1.0f / det;
    const zk_float32 cu = det3({r[0], m[0][1], m[0][2]}, {r[1], m[1][1], m[1][2]}, {r[2], m[2][1], m[2][2]}) * inverse;
    const zk_float32 cs = det3({m[0][0], r[0], m[0][2]}, {m[1][0], r[1], m[1][2]}, {m[2][0], r[2], m[2][2]}) * inverse;
    const zk_float32 ct = det3({m[0][0], m[0][1], r[0]}, {m[1][0], m[1][1], r[1]}, {m[2][0], m[2][1], r[2]}) * inverse;
    const bool uInRange = InRange(cu, reading);
    // The third bound is on the sum, since s and t may each be below 1 and still lie past the
    // slanted edge: (0.7, 0.6) is outside.
    if (uInRange && cs >= 0.0f && ct >= 0.0f && cs + ct <= 1.0f) {
        nearest.Offer(0.0f, cu, cs, ct);
        return nearest.Write(outU, outS, outT);
    }
    if (ct < 0.0f) offerEdge(edge0, 0);
    if (cs < 0.0f) offerEdge(edge1, 1);
    if (cs + ct > 1.0f) offerEdge(edge2, 2);
    // Only a ray gets here, with its crossing behind the start, so the start is the end that can
    // be nearest.
    if (!uInRange) offerOrigin();
    return nearest.Write(outU, outS, outT);
}

}  // namespace

zk_float32 SegmentPlaneDistance(const Segment3* segment, const Vector4* plane, zk_float32* outT, Vector4* outPoint) {
    const __m128 p = Load(plane);
    const __m128 n = ZeroW(p);
    const __m128 origin = Load(&segment->origin);
    const __m128 direction = Load(&segment->direction);
    const __m128 end = _mm_add_ps(origin, direction);
    // Signed distances of the two ends, true lengths only for a unit normal. The w lanes are set
    // to 1 so that the plane's offset is added once.
    const zk_float32 d0 = Dot4f(p, OneW(origin));
    const zk_float32 d1 = Dot4f(p, OneW(end));
    zk_float32 t;
    if ((d0 < 0.0f && d1 < 0.0f) || (d0 > 0.0f && d1 > 0.0f)) {
        // Wholly on one side: the end nearer the plane wins, a tie takes the start.
        const bool takeEnd = d0 < 0.0f ? d1 > d0 : d1 < d0;
        // With signed distances 3 and 1 the end wins: t = 1 and the result is 1. Subtracting the
        // signed distance times the normal drops that end onto the plane from either side.
        t = takeEnd ? 1.0f : 0.0f;
        const zk_float32 dEnd = takeEnd ? d1 : d0;
        Put(outT, t);
        if (outPoint != nullptr) Store(outPoint, _mm_sub_ps(takeEnd ? end : origin, _mm_mul_ps(n, Splat(dEnd))));
        return Fabs(dEnd);
    }
    // The divisor equals d1 - d0. Signed distances 3 and -1 give -3 / -4, so t = 0.75.
    t = (-plane->w - Dot3f(n, origin)) / Dot3f(n, direction);
    Put(outT, t);
    if (outPoint != nullptr) Store(outPoint, MulAdd(origin, t, direction));
    return 0.0f;
}

zk_float32 RayPlaneDistance(const Segment3* ray, const Vector4* plane, zk_float32* outT, Vector4* outPoint) {
    const __m128 p = Load(plane);
    const __m128 n = ZeroW(p);
    const __m128 origin = Load(&ray->origin);
    const __m128 direction = Load(&ray->direction);
    const zk_float32 d0 = Dot4f(p, OneW(origin));
    const zk_float32 k = Dot3f(n, direction);
    // Parallel to the plane or heading away from it, the ray's nearest point is its start. The
    // other cases have the start on one side and the direction leading to the plane, so they must
    // hit it.
    if (Fabs(k) < kEpsilon || (d0 >= 0.0f && k >= 0.0f) || (d0 < 0.0f && k < 0.0f)) {
        Put(outT, 0.0f);
        if (outPoint != nullptr) Store(outPoint, _mm_sub_ps(origin, _mm_mul_ps(n, Splat(d0))));
        return Fabs(d0);
    }
    // The signs of d0 and k are opposed here, or d0 is 0, so t is not negative. It counts lengths
    // of the direction vector: d0 = 6 and k = -2 give t = 3.
    const zk_float32 t = -d0 / k;
    Put(outT, t);
    if (outPoint != nullptr) Store(outPoint, MulAdd(origin, t > 0.0f ? t : 0.0f, direction));
    return 0.0f;
}

zk_float32 SegmentRectangleDistanceSq(const Segment3* segment, const Rectangle3* rectangle, zk_float32* outU,
                                      zk_float32* outS, zk_float32* outT) {
    // The reading is the only difference between these wrappers: it sets the range allowed for u
    // and which ends are offered. In each, u belongs to the line-like component, s to edge0 and t
    // to edge1.
    return LinearRectangleDistanceSq(segment, rectangle, Reading::kSegment, outU, outS, outT);
}

zk_float32 RayRectangleDistanceSq(const Segment3* ray, const Rectangle3* rectangle, zk_float32* outU,
                                  zk_float32* outS, zk_float32* outT) {
    return LinearRectangleDistanceSq(ray, rectangle, Reading::kRay, outU, outS, outT);
}

zk_float32 LineRectangleDistanceSq(const Segment3* line, const Rectangle3* rectangle, zk_float32* outU,
                                   zk_float32* outS, zk_float32* outT) {
    return LinearRectangleDistanceSq(line, rectangle, Reading::kLine, outU, outS, outT);
}

zk_float32 RayTriangleDistanceSq(const Segment3* ray, const Triangle3* triangle, zk_float32* outU, zk_float32* outS,
                                 zk_float32* outT) {
    return LinearTriangleDistanceSq(ray, triangle, Reading::kRay, outU, outS, outT);
}

zk_float32 LineTriangleDistanceSq(const Segment3* line, const Triangle3* triangle, zk_float32* outU,
                                  zk_float32* outS, zk_float32* outT) {
    return LinearTriangleDistanceSq(line, triangle, Reading::kLine, outU, outS, outT);
}

zk_float32 SegmentTriangleDistanceSq(const Segment3* segment, const Triangle3* triangle, zk_float32* outU,
                                     zk_float32* outS, zk_float32* outT) {
    const __m128 origin = Load(&segment->origin);
    const __m128 D = ZeroW(Load(&segment->direction));
    const __m128 V0 = Load(&triangle->vertex0);
    const __m128 E0 = ZeroW(Load(&triangle->edge0));
    const __m128 E1 = ZeroW(Load(&triangle->edge1));
    const __m128 V1 = _mm_add_ps(V0, E0);
    const __m128 V2 = _mm_add_ps(V0, E1);
    // Not normalised; its length cancels in the ratio for u, and the inside tests use only signs.
    const __m128 N = Cross(E0, E1);

    // Where the segment's line meets the triangle's plane; a hit strictly inside every edge is 0.
    const zk_float32 u = -Dot3f(N, _mm_sub_ps(origin, V0)) / Dot3f(N, D);
    // A segment parallel to the plane divides by 0, and the infinity or NaN that results fails
    // this range test, so it goes on to the ends and edges below.
    if (u >= 0.0f && u <= 1.0f) {
        const __m128 point = MulAdd(origin, u, D);
        // The edges are taken in the order V0, V1, V2, the same turn as N, so a point inside lies
        // on the positive side of all three. A hit exactly on an edge is refused here and picked
        // up by the edge queries.
        const bool inside = Dot3f(Cross(_mm_sub_ps(V1, V0), _mm_sub_ps(point, V0)), N) > 0.0f &&
                            Dot3f(Cross(_mm_sub_ps(V2, V1), _mm_sub_ps(point, V1)), N) > 0.0f &&
                            Dot3f(Cross(_mm_sub_ps(V0, V2), _mm_sub_ps(point, V2)), N) > 0.0f;
        if (inside) {
            const __m128 q = ZeroW(_mm_sub_ps(point, V0));
            // Recovers s and t from the hit point through a 2×2 system, since edge0 and edge1 need
            // not be perpendicular. Its determinant is |N|², nonzero because the strict tests
            // above cannot pass with N = 0. Edges (2, 0, 0) and (0, 4, 0) with q = (0.5, 1, 0)
            // give s = t = 16 / 64 = 0.25.
            const zk_float32 a = Dot3f(E0, E0), b = Dot3f(E0, E1), c = Dot3f(E1, E1);
            const zk_float32 d0 = Dot3f(E0, q), d1 = Dot3f(E1, q);
            const zk_float32 inverse = 1.0f / (a * c - b * b);
            Put(outU, u);
            Put(outS, (c * d0 - b * d1) * inverse);
            Put(outT, (a * d1 - b * d0) * inverse);
            return 0.0f;
        }
    }

    // Without an interior crossing, a nearest pair can be found with a segment end or a triangle
    // edge in it, so two point queries and three edge queries cover everything. The start is
    // offered first and wins ties.
    Nearest nearest;
    zk_float32 s = 0.0f, t = 0.0f;
    const zk_float32 startSq = TrianglePointDistanceSq(&segment->origin, triangle, &s, &t);
    nearest.Offer(startSq, 0.0f, s, t);
    const Vector4 end = ToVector(OneW(_mm_add_ps(origin, D)));
    const zk_float32 endSq = TrianglePointDistanceSq(&end, triangle, &s, &t);
    nearest.Offer(endSq, 1.0f, s, t);
    zk_float32 p = 0.0f, cu = 0.0f;
    // These edges run head to tail round the triangle, unlike TriangleEdges, whose second edge
    // starts at vertex0. The third therefore runs back from V2 and its t is 1 - p.
    const Segment3 edge0 = MakeSegment(V0, E0);                  // (p, 0)
    const Segment3 edge1 = MakeSegment(V1, _mm_sub_ps(V2, V1));  // (1 - p, p)
    const Segment3 edge2 = MakeSegment(V2, _mm_sub_ps(V0, V2));  // (0, 1 - p)
    zk_float32 distanceSq = SegmentSegmentDistanceSq(segment, &edge0, &cu, &p);
    nearest.Offer(distanceSq, cu, p, 0.0f);
    distanceSq = SegmentSegmentDistanceSq(segment, &edge1, &cu, &p);
    nearest.Offer(distanceSq, cu, 1.0f - p, p);
    distanceSq = SegmentSegmentDistanceSq(segment, &edge2, &cu, &p);
    nearest.Offer(distanceSq, cu, 0.0f, 1.0f - p);
    return nearest.Write(outU, outS, outT);
}

namespace {

// The edges of a rectangle and what an edge parameter p stands for on it.
struct RectangleEdges {
    // The order must agree with Parameters. It is not the side numbering used in
    // LinearRectangleDistanceSq, where 2 means s = 1 and 3 means t = 1; here those two are the
    // other way round.
    Segment3 edge[4];
    static void Parameters(int i, zk_float32 p, zk_float32* s, zk_float32* t) {
        switch (i) {
            case 0: *s = p; *t = 0.0f; break;   // (O, A)
            case 1: *s = 0.0f; *t = p; break;   // (O, B)
            case 2: *s = p; *t = 1.0f; break;   // (O + B, A)
            default: *s = 1.0f; *t = p; break;  // (O + A, B)
        }
    }
    explicit RectangleEdges(const Rectangle3* r) { RectangleEdgeSegments(r, edge); }
};

struct TriangleEdges {
    Segment3 edge[3];
    // Turns a position on edge i into the triangle's own (s, t). Its cases depend on the order in
    // which the constructor fills the array.
    static void Parameters(int i, zk_float32 p, zk_float32* s, zk_float32* t) {
        switch (i) {
            case 0: *s = p; *t = 0.0f; break;          // (V, E0)
            case 1: *s = 0.0f; *t = p; break;          // (V, E1)
            default: *s = 1.0f - p; *t = p; break;     // (V + E0, E1 - E0)
        }
    }
    explicit TriangleEdges(const Triangle3* tr) {
        const __m128 V = Load(&tr->vertex0);
        const __m128 E0 = Load(&tr->edge0);
        const __m128 E1 = Load(&tr->edge1);
        edge[0] = MakeSegment(V, E0);
        edge[1] = MakeSegment(V, E1);
        edge[2] = MakeSegment(_mm_add_ps(V, E0), _mm_sub_ps(E1, E0));
    }
};

// Best pair of two planar shapes: (as, at) on the first, (bs, bt) on the second.
struct NearestPair {
    bool found = false;
    zk_float32 distanceSq = 0.0f;
    zk_float32 as = 0.0f, at = 0.0f, bs = 0.0f, bt = 0.0f;

    void Offer(zk_float32 candidateSq, zk_float32 cas, zk_float32 cat, zk_float32 cbs, zk_float32 cbt) {
        // Same rule as Nearest: the first offer is taken unconditionally and later ones must be
        // strictly nearer.
        if (found && !(candidateSq < distanceSq)) return;
        found = true;
        distanceSq = candidateSq;
        as = cas;
        at = cat;
        bs = cbs;
        bt = cbt;
    }
    zk_float32 Write(zk_float32* outAS, zk_float32* outAT, zk_float32* outBS, zk_float32* outBT) const {
        Put(outAS, as);
        Put(outAT, at);
        Put(outBS, bs);
        Put(outBT, bt);
        return distanceSq;
    }
};

}  // namespace

zk_float32 RectangleRectangleDistanceSq(const Rectangle3* a, const Rectangle3* b, zk_float32* outAS,
                                        zk_float32* outAT, zk_float32* outBS, zk_float32* outBT) {
    const RectangleEdges edgesA(a);
    const RectangleEdges edgesB(b);
    NearestPair nearest;
    zk_float32 p, s, t, es, et;
    // Two flat convex shapes have a nearest pair with at least one point on an edge, and if they
    // cut through each other an edge of one meets the other. Testing each one's edges against the
    // other is therefore enough, and neither loop can be dropped: a small rectangle may face the
    // middle of a large one.
    for (int i = 0; i < 4; ++i) {
        const zk_float32 distanceSq = SegmentRectangleDistanceSq(&edgesA.edge[i], b, &p, &s, &t);
        RectangleEdges::Parameters(i, p, &es, &et);
        nearest.Offer(distanceSq, es, et, s, t);
    }
    for (int i = 0; i < 4; ++i) {
        const zk_float32 distanceSq = SegmentRectangleDistanceSq(&edgesB.edge[i], a, &p, &s, &t);
        RectangleEdges::Parameters(i, p, &es, &et);
        // The roles are reversed in this loop: s and t now lie on a and the edge position on b, so
        // they swap places to keep a's parameters first.
        nearest.Offer(distanceSq, s, t, es, et);
    }
    return nearest.Write(outAS, outAT, outBS, outBT);
}

zk_float32 TriangleRectangleDistanceSq(const Rectangle3* rectangle, const Triangle3* triangle, zk_float32* outRS,
                                       zk_float32* outRT, zk_float32* outTS, zk_float32* outTT) {
    const RectangleEdges rectangleEdges(rectangle);
    const TriangleEdges triangleEdges(triangle);
    NearestPair nearest;
    zk_float32 p, s, t, es, et;
    // Four rectangle edges against the triangle, then three triangle edges against the rectangle.
    // The rectangle's parameters go first in both loops, whichever shape supplied the edge.
    for (int i = 0; i < 4; ++i) {
        const zk_float32 distanceSq = SegmentTriangleDistanceSq(&rectangleEdges.edge[i], triangle, &p, &s, &t);
        RectangleEdges::Parameters(i, p, &es, &et);
        nearest.Offer(distanceSq, es, et, s, t);
    }
    for (int i = 0; i < 3; ++i) {
        const zk_float32 distanceSq = SegmentRectangleDistanceSq(&triangleEdges.edge[i], rectangle, &p, &s, &t);
        TriangleEdges::Parameters(i, p, &es, &et);
        nearest.Offer(distanceSq, s, t, es, et);
    }
    return nearest.Write(outRS, outRT, outTS, outTT);
}

zk_float32 TriangleTriangleDistanceSq(const Triangle3* a, const Triangle3* b, zk_float32* outAS, zk_float32* outAT,
                                      zk_float32* outBS, zk_float32* outBT) {
    const TriangleEdges edgesA(a);
    const TriangleEdges edgesB(b);
    NearestPair nearest;
    zk_float32 p, s, t, es, et;
    // Six segment queries in all. There is no early stop at distance 0; later offers simply fail
    // to be strictly nearer, so the first touching pair found is the one reported.
    for (int i = 0; i < 3; ++i) {
        const zk_float32 distanceSq = SegmentTriangleDistanceSq(&edgesA.edge[i], b, &p, &s, &t);
        TriangleEdges::Parameters(i, p, &es, &et);
        nearest.Offer(distanceSq, es, et, s, t);
    }
    for (int i = 0; i < 3; ++i) {
        const zk_float32 distanceSq = SegmentTriangleDistanceSq(&edgesB.edge[i], a, &p, &s, &t);
        TriangleEdges::Parameters(i, p, &es, &et);
        nearest.Offer(distanceSq, s, t, es, et);
    }
    return nearest.Write(outAS, outAT, outBS, outBT);
}

zk_float32 RectanglePlaneDistance(const Rectangle3* rectangle, const Vector4* plane, zk_float32* outS,
                                  zk_float32* outT, Vector4* outPoint) {
    const RectangleEdges edges(rectangle);
    // Used for plain distances here, although the field is called distanceSq; only the ordering
    // matters. The second shape's parameters stay 0 and are not passed on.
    NearestPair nearest;
    Vector4 point{}, bestPoint{};
    zk_float32 p, s, t;
    // A plane that cuts the rectangle also cuts its border, and otherwise a corner is nearest, so
    // the four edges suffice.
    for (int i = 0; i < 4; ++i) {
        const zk_float32 distance = SegmentPlaneDistance(&edges.edge[i], plane, &p, &point);
        RectangleEdges::Parameters(i, p, &s, &t);
        // Must be worked out before Offer, which overwrites the values compared, and must use the
        // same strict rule. Otherwise the saved point could belong to a different edge than the
        // saved s and t.
        const bool nearer = !nearest.found || distance < nearest.distanceSq;
        nearest.Offer(distance, s, t, 0.0f, 0.0f);
        if (nearer) bestPoint = point;
    }
    if (outPoint != nullptr) *outPoint = bestPoint;
    return nearest.Write(outS, outT, nullptr, nullptr);
}

zk_float32 TrianglePlaneDistance(const Vector4* plane, const Triangle3* triangle, Vector4* outPoint, zk_float32* outS,
                                 zk_float32* outT) {
    const TriangleEdges edges(triangle);
    NearestPair nearest;
    Vector4 point{}, bestPoint{};
    zk_float32 p, s, t;
    // With vertex0, vertex0 + edge0 and vertex0 + edge1 at signed distances 2, 5 and 4, the first
    // edge gives 2 at p = 0, the second only ties, and the third gives 4, so the answer is 2 at
    // (0, 0).
    for (int i = 0; i < 3; ++i) {
        const zk_float32 distance = SegmentPlaneDistance(&edges.edge[i], plane, &p, &point);
        TriangleEdges::Parameters(i, p, &s, &t);
        const bool nearer = !nearest.found || distance < nearest.distanceSq;
        nearest.Offer(distance, s, t, 0.0f, 0.0f);
        if (nearer) bestPoint = point;
    }
    // The point lies on the plane, not on the triangle; the triangle's own nearest point is the
    // one given by s and t.
    if (outPoint != nullptr) *outPoint = bestPoint;
    return nearest.Write(outS, outT, nullptr, nullptr);
}
