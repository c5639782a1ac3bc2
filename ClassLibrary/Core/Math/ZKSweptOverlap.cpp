/*
 * Answers overlap questions by comparing squared distances with squared radii, which spares a
 * square root for each distance. The box-capsule tests are the base of the box-lozenge tests: a
 * lozenge is split into the capsules around its rectangle's four edges, each goes through the
 * matching box-capsule test, and the box's own edges are then swept against the rectangle by
 * RectangleCapsuleOverlap. Nothing is kept between calls, so they may come in any order. Touching
 * is not treated alike throughout: rectangle and face distances use strict limits, while the
 * sphere's vertex check and the projection check accept equality.
 */
#include "ClassLibrary/Core/Math/ZKSweptOverlap.h"

#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKGeometryUtil.h"
#include "ClassLibrary/Core/Math/ZKLinearDistance.h"
#include "ClassLibrary/Core/Math/ZKPlanarDistance.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Math/ZKSeparatingAxis.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// The rectangle's edges (O, A), (O, B), (O + B, A), (O + A, B) as capsules of the given radius.
void EdgeCapsules(const Rectangle3* r, zk_float32 radius, Capsule3 out[4]) {
    const __m128 O = Load(&r->origin);
    const __m128 A = ZeroW(Load(&r->edge0));
    const __m128 B = ZeroW(Load(&r->edge1));
    const Segment3 edges[4] = {MakeSegment(O, A), MakeSegment(O, B), MakeSegment(_mm_add_ps(O, B), A),
                               MakeSegment(_mm_add_ps(O, A), B)};
    for (int i = 0; i < 4; ++i) out[i] = Capsule3{edges[i], radius};
}

// True when a box edge, swept by the radius, overlaps the rectangle.
bool BoxEdgesNearRectangle(const Vector4 corners[8], const CornerIndexPair* pairs, const Rectangle3* rectangle,
                           zk_float32 radius) {
    // Finds a box corner or edge that pokes at the middle of the rectangle while the rectangle's
    // own edges stay clear of the box. The pairs must index the corners in the numbering with
    // which they were filled.
    for (int i = 0; i < 12; ++i) {
        const __m128 a = Load(&corners[pairs[i][0]]);
        const Capsule3 edge = {MakeSegment(a, _mm_sub_ps(Load(&corners[pairs[i][1]]), a)), radius};
        if (RectangleCapsuleOverlap(rectangle, &edge)) return true;
    }
    return false;
}

}  // namespace

bool RectangleCapsuleOverlap(const Rectangle3* rectangle, const Capsule3* capsule) {
    const zk_float32 distanceSq = SegmentRectangleDistanceSq(&capsule->segment, rectangle, nullptr, nullptr, nullptr);
    // Being strict, this reports a segment exactly one radius away as apart, and with radius 0 it
    // is false at every distance.
    return distanceSq < capsule->radius * capsule->radius;
}

bool SphereTriangleOverlap(const Sphere* sphere, const Triangle3* triangle) {
    // Lane w holds the radius here, so it is replaced by 1 before the centre serves as a point.
    const __m128 c = OneW(Load(&sphere->centerRadius));
    const zk_float32 r = sphere->centerRadius.w;
    const zk_float32 radiusSq = r * r;
    const __m128 v0 = Load(&triangle->vertex0);
    const __m128 vertices[3] = {v0, _mm_add_ps(v0, ZeroW(Load(&triangle->edge0))),
                                _mm_add_ps(v0, ZeroW(Load(&triangle->edge1)))};
    // Vertices accept equality, the general query below does not: with radius 2, a vertex at
    // distance 2 passes as 4 <= 4, but a nearest point inside the face at distance 2 fails as 4 <
    // 4.
    for (const __m128& v : vertices) {
        const __m128 d = ZeroW(_mm_sub_ps(v, c));
        if (Dot3f(d, d) <= radiusSq) return true;
    }
    const Vector4 center = ToVector(c);
    return TrianglePointDistanceSq(&center, triangle, nullptr, nullptr) < radiusSq;
}

bool PlaneTriangleCrosses(const Vector4* plane, const Triangle3* triangle) {
    const __m128 E0 = ZeroW(Load(&triangle->edge0));
    const __m128 E1 = ZeroW(Load(&triangle->edge1));
    const __m128 m = Normalize3(Cross(E0, E1));
    // A triangle without area gets a zero normal from Normalize3, so the difference is 1, not 0,
    // and its edges are still tested.
    if (Fabs(Fabs(Dot3f(m, ZeroW(Load(plane)))) - 1.0f) <= kEpsilon) return false;
    const __m128 V = Load(&triangle->vertex0);
    const Segment3 edges[3] = {MakeSegment(V, E0), MakeSegment(V, E1), MakeSegment(_mm_add_ps(V, E0), _mm_sub_ps(E1, E0))};
    for (const Segment3& edge : edges) {
        if (SegmentCrossesPlane(&edge, plane)) return true;
    }
    return false;
}

bool AabbCapsuleOverlap(const Aabb* box, const Capsule3* capsule) {
    struct Projection {
        __m128 mask;      // keeps the two remaining axes and w
        __m128 dropped;   // unit vector of the dropped axis
        zk_int32 face[4][2];  // the outline of the face that lies in this projection
    };
    // In the box corner order, the outlines are the low z, low x and high y faces. The opposite
    // face would project to the same outline.
    const Projection projections[3] = {
        {_mm_setr_ps(1, 1, 0, 1), _mm_setr_ps(0, 0, 1, 0), {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {_mm_setr_ps(0, 1, 1, 1), _mm_setr_ps(1, 0, 0, 0), {{4, 0}, {0, 3}, {3, 7}, {7, 4}}},
        {_mm_setr_ps(1, 0, 1, 1), _mm_setr_ps(0, 1, 0, 0), {{3, 2}, {2, 6}, {6, 7}, {7, 3}}}};
    Vector4 corners[8];
    BoxCorners(box, corners);
    const zk_float32 radiusSq = capsule->radius * capsule->radius;
    const __m128 o = Load(&capsule->segment.origin);
    const __m128 d = Load(&capsule->segment.direction);
    for (const Projection& p : projections) {
        Aabb flat;
        // Gives the flat box the range [-1, 1] on the dropped axis, where the segment lies at 0,
        // so that axis cannot separate them. A box from (0,0,0) to (2,2,2) becomes (0,0,-1) to
        // (2,2,1) in the first projection.
        Store(&flat.min, _mm_sub_ps(_mm_mul_ps(Load(&box->min), p.mask), p.dropped));
        Store(&flat.max, _mm_add_ps(_mm_mul_ps(Load(&box->max), p.mask), p.dropped));
        const Segment3 projected = MakeSegment(_mm_mul_ps(o, p.mask), _mm_mul_ps(d, p.mask));
        // A segment deep inside the outline may be far from all its edges, so this must be settled
        // before edge distances are measured.
        if (SegmentBoxTest(&projected, &flat)) continue;
        zk_float32 nearest = __builtin_inff();
        for (const auto& edge : p.face) {
            const __m128 a = _mm_mul_ps(Load(&corners[edge[0]]), p.mask);
            const __m128 b = _mm_mul_ps(Load(&corners[edge[1]]), p.mask);
            const Segment3 outline = MakeSegment(a, _mm_sub_ps(b, a));
            const zk_float32 distanceSq = SegmentSegmentDistanceSq(&projected, &outline, nullptr, nullptr);
            if (distanceSq <= nearest) nearest = distanceSq;
        }
        // Projecting never lengthens a distance, so a gap wider than the radius in one plane
        // proves a gap in space. At distance 1 from the outline, radius 1 goes on (1 < 1 is false)
        // and radius 0.9 is rejected (0.81 < 1).
        if (radiusSq < nearest) return false;
    }
    return true;
}

bool AabbLozengeOverlap(const Aabb* box, const Lozenge3* lozenge) {
    Capsule3 edges[4];
    EdgeCapsules(&lozenge->rectangle, lozenge->radius, edges);
    for (const Capsule3& edge : edges) {
        if (AabbCapsuleOverlap(box, &edge)) return true;
    }
    Vector4 corners[8];
    BoxCorners(box, corners);
    return BoxEdgesNearRectangle(corners, BoxEdgePairs(), &lozenge->rectangle, lozenge->radius);
}

bool ObbCapsuleOverlap(const Obb* box, const Capsule3* capsule) {
    const zk_float32 r = capsule->radius;
    const __m128 e = ZeroW(_mm_mul_ps(Load(&capsule->segment.direction), Splat(0.5f)));
    const __m128 T = ZeroW(_mm_sub_ps(_mm_add_ps(Load(&capsule->segment.origin), e), Load(&box->center)));
    const __m128 axes[3] = {Load(&box->axis0), Load(&box->axis1), Load(&box->axis2)};
    const zk_float32* h = &box->halfExtents.x;
    for (int i = 0; i < 3; ++i) {
        // With h = 1, r = 0.5 and a segment perpendicular to the axis at 1.5, 1.5 > 1.5 is false
        // and the pair goes on; the strict face test then decides it.
        if (Fabs(Dot3f(T, axes[i])) > h[i] + Fabs(Dot3f(e, axes[i])) + r) return false;
    }
    const __m128 w = Normalize3(e);
    const __m128 Tw = Cross(T, w);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        // T · (w × axis_i) equals (T × w) · axis_i, so one cross product serves three axes, along
        // which the segment itself has no extent. These axes are at most unit length, so adding
        // the whole radius never rejects an overlapping pair. A zero-length segment makes w zero
        // and both dot products vanish.
        if (Fabs(Dot3f(Tw, axes[i])) > h[j] * Fabs(Dot3f(w, axes[k])) + h[k] * Fabs(Dot3f(w, axes[j])) + r) {
            return false;
        }
    }
    Rectangle3 faces[6];
    box->GetFaceRectangles(faces);
    const zk_float32 radiusSq = r * r;
    for (const Rectangle3& face : faces) {
        if (SegmentRectangleDistanceSq(&capsule->segment, &face, nullptr, nullptr, nullptr) < radiusSq) return true;
    }
    // Farther than the radius from every face: either wholly inside the box or wholly outside it.
    return ObbPointTest(&capsule->segment.origin, box);
}

bool ObbLozengeOverlap(const Obb* box, const Lozenge3* lozenge) {
    Capsule3 edges[4];
    EdgeCapsules(&lozenge->rectangle, lozenge->radius, edges);
    for (const Capsule3& edge : edges) {
        if (ObbCapsuleOverlap(box, &edge)) return true;
    }
    Vector4 corners[8];
    box->GetCorners(corners);
    return BoxEdgesNearRectangle(corners, Obb::GetEdgeTable(), &lozenge->rectangle, lozenge->radius);
}
