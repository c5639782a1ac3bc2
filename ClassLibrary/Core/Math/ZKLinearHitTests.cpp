/*
 * Gives yes or no answers where ZKHitParameters also returns the hit. Rays and lines, and segments
 * against rectangles, go through DeterminantTest, which compares scaled parameters and never
 * divides; segments against triangles use the plane point and three side tests. The two
 * shape-against-shape tests try the edges of each shape on the other and stop at the first hit.
 * Boundaries are stricter than in ZKHitParameters, so a touching contact can count there and not
 * here.
 */
#include "ClassLibrary/Core/Math/ZKLinearHitTests.h"

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// The determinant method: the parameters a, b along the two edges and t along the component, each
// scaled by |det|, with the sign of det folded in so that both faces count.
bool DeterminantTest(const Segment3* component, __m128 edge0, __m128 edge1, __m128 corner, Reading reading,
                     bool triangle) {
    const __m128 S = Load(&component->origin);
    const __m128 D = ZeroW(Load(&component->direction));
    const __m128 P = Cross(D, edge1);
    const zk_float32 det = Dot3f(edge0, P);
    // det changes sign with the side the component comes from; multiplying each numerator by the
    // sign keeps one set of comparisons for both.
    const zk_float32 sign = det >= 0.0f ? 1.0f : -1.0f;
    const zk_float32 bound = Fabs(det);
    if (bound < kEpsilon) return false;
    const __m128 T = ZeroW(_mm_sub_ps(S, corner));
    const zk_float32 a = sign * Dot3f(T, P);
    if (a < 0.0f || a >= bound) return false;
    const __m128 Q = Cross(T, edge0);
    const zk_float32 b = sign * Dot3f(D, Q);
    if (b < 0.0f) return false;
    // The triangle's slanted edge limits the sum, while a rectangle limits each parameter alone; a
    // has already been checked above.
    if (triangle ? a + b >= bound : b >= bound) return false;
    const zk_float32 t = sign * Dot3f(edge1, Q);
    switch (reading) {
        case Reading::kSegment:
            return t >= 0.0f && t < bound;
        case Reading::kRay:
            return t >= 0.0f;
        case Reading::kLine:
            break;
    }
    return true;
}

// a and b are true coordinates along the two edges, so this form does not need them to be
// perpendicular.
bool RectangleDeterminantTest(const Segment3* component, const Rectangle3* r, Reading reading) {
    return DeterminantTest(component, ZeroW(Load(&r->edge0)), ZeroW(Load(&r->edge1)), Load(&r->origin), reading,
                           false);
}

bool TriangleDeterminantTest(const Segment3* component, const Triangle3* tr, Reading reading) {
    return DeterminantTest(component, ZeroW(Load(&tr->edge0)), ZeroW(Load(&tr->edge1)), Load(&tr->vertex0), reading,
                           true);
}

}  // namespace

bool SegmentRectangleTest(const Segment3* segment, const Rectangle3* rectangle) {
    return RectangleDeterminantTest(segment, rectangle, Reading::kSegment);
}

bool RayRectangleTest(const Segment3* ray, const Rectangle3* rectangle) {
    return RectangleDeterminantTest(ray, rectangle, Reading::kRay);
}

bool LineRectangleTest(const Segment3* line, const Rectangle3* rectangle) {
    return RectangleDeterminantTest(line, rectangle, Reading::kLine);
}

bool RayTriangleTest(const Segment3* ray, const Triangle3* triangle) {
    return TriangleDeterminantTest(ray, triangle, Reading::kRay);
}

bool LineTriangleTest(const Segment3* line, const Triangle3* triangle) {
    return TriangleDeterminantTest(line, triangle, Reading::kLine);
}

bool SegmentTriangleTest(const Segment3* segment, const Triangle3* triangle) {
    const __m128 S = Load(&segment->origin);
    const __m128 D = ZeroW(Load(&segment->direction));
    const __m128 V0 = Load(&triangle->vertex0);
    const __m128 E0 = ZeroW(Load(&triangle->edge0));
    const __m128 E1 = ZeroW(Load(&triangle->edge1));
    const __m128 N = Cross(E0, E1);
    // No epsilon: a parallel direction makes t infinite or NaN and every comparison below fails.
    const zk_float32 t = (1.0f / Dot3f(D, N)) * -Dot3f(_mm_sub_ps(S, V0), N);
    const __m128 p = MulAdd(S, t, D);
    const __m128 V1 = _mm_add_ps(V0, E0);
    const __m128 V2 = _mm_add_ps(V0, E1);
    // Each edge is walked in the same turning order as N, so all three values are positive inside
    // whichever way the triangle winds. For the unit right triangle and p = (0.25, 0.25, 0) they
    // are 0.25, 0.25 and 0.5. Strict comparisons leave out points on an edge, and a triangle
    // without area, whose N is zero.
    const zk_float32 side0 = Dot3f(Cross(_mm_sub_ps(V0, V2), _mm_sub_ps(p, V2)), N);
    const zk_float32 side1 = Dot3f(Cross(_mm_sub_ps(V1, V0), _mm_sub_ps(p, V0)), N);
    const zk_float32 side2 = Dot3f(Cross(_mm_sub_ps(V2, V1), _mm_sub_ps(p, V1)), N);
    return t >= 0.0f && side0 > 0.0f && side1 > 0.0f && side2 > 0.0f;
}

bool RectangleRectangleTest(const Rectangle3* a, const Rectangle3* b) {
    const __m128 normalA = Normalize3(Cross(Load(&a->edge0), Load(&a->edge1)));
    const __m128 normalB = Normalize3(Cross(Load(&b->edge0), Load(&b->edge1)));
    // The normals have unit length, so the dot product is the cosine of the angle between the
    // planes, and the outer Fabs treats opposite normals alike. Coplanar rectangles therefore
    // report false even when they overlap.
    if (Fabs(Fabs(Dot3f(normalA, normalB)) - 1.0f) <= kEpsilon) return false;  // parallel planes
    Segment3 edges[4];
    RectangleEdgeSegments(b, edges);
    for (const Segment3& edge : edges) {
        if (SegmentRectangleTest(&edge, a)) return true;
    }
    // The second pass is needed when a is the smaller one and pierces the middle of b, since no
    // edge of b then reaches a. The edge buffer is reused.
    RectangleEdgeSegments(a, edges);
    for (const Segment3& edge : edges) {
        if (SegmentRectangleTest(&edge, b)) return true;
    }
    return false;
}

bool RectangleTriangleTest(const Rectangle3* rectangle, const Triangle3* triangle) {
    Segment3 edges[4];
    RectangleEdgeSegments(rectangle, edges);
    for (const Segment3& edge : edges) {
        if (SegmentTriangleTest(&edge, triangle)) return true;
    }
    const __m128 V0 = Load(&triangle->vertex0);
    const __m128 E0 = Load(&triangle->edge0);
    const __m128 E1 = Load(&triangle->edge1);
    // The third edge runs from the end of E0 to the end of E1, closing the triangle.
    const Segment3 triangleEdges[3] = {MakeSegment(V0, E0), MakeSegment(V0, E1),
                                       MakeSegment(_mm_add_ps(V0, E0), _mm_sub_ps(E1, E0))};
    // Catches a triangle that passes through the rectangle's interior without meeting any of its
    // edges.
    for (const Segment3& edge : triangleEdges) {
        if (SegmentRectangleTest(&edge, rectangle)) return true;
    }
    return false;
}
