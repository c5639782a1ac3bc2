/*
 * Solves for the point where a linear component meets a triangle or rectangle, and builds the
 * crossing segment of two shapes from such hits. The six public hit functions differ only in the
 * shape and the t range they pass down to one solver, GramIntersect. RectangleTriangleIntersect
 * then runs each shape's edges through the segment forms and keeps the first two points. No state
 * outlives a call.
 */
#include "ClassLibrary/Core/Math/ZKHitParameters.h"

#include <cstring>

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// Four units in the last place at the magnitude of x (the power of two with x's exponent).
zk_float32 UlpTolerance(zk_float32 x) {
    // Keeps only the exponent bits, then adds 4 to the bit pattern, which is four steps of the
    // last mantissa bit. For x = 1.5 the power is 1.0 and the result is 4 x 2^-23, about 4.8e-7.
    const zk_uint32 power = FloatBits(x) & 0x7F800000u;
    const zk_uint32 above = power + 4u;
    zk_float32 base, raised;
    std::memcpy(&base, &power, sizeof base);
    std::memcpy(&raised, &above, sizeof raised);
    return raised - base;
}

// Takes dot products of t·D - u·E0 - v·E1 = corner - S with D, -E0 and -E1, giving a symmetric 3x3
// system, and solves it by cofactors. Example: S = (0.25, 0.25, 1), D = (0, 0, -2) and unit x and
// y edges at the origin give det = 4, tN = 2, uN = vN = 1, hence t = 0.5 and u = v = 0.25.
bool GramIntersect(const Segment3* component, const Vector4* corner, const Vector4* edge0, const Vector4* edge1,
                   Reading reading, bool triangle, zk_float32* outT, zk_float32* outU, zk_float32* outV) {
    const __m128 D = ZeroW(Load(&component->direction));
    const __m128 E0 = ZeroW(Load(edge0));
    const __m128 E1 = ZeroW(Load(edge1));
    const zk_float32 a = Dot3f(D, D);
    const zk_float32 b = Dot3f(E0, E0);
    const zk_float32 c = Dot3f(E1, E1);
    // The rectangle case takes the edges' dot product as zero without computing it, which is why
    // skewed edges would give wrong parameters.
    const zk_float32 e = triangle ? Dot3f(E0, E1) : 0.0f;
    const zk_float32 p = -Dot3f(E0, D);
    const zk_float32 q = -Dot3f(E1, D);

    const zk_float32 C00 = c * b - e * e;
    const zk_float32 C01 = e * q - c * p;
    const zk_float32 C02 = e * p - b * q;
    const zk_float32 det = a * C00 + p * C01 + q * C02;
    const zk_float32 bound = Fabs(det);
    // The tolerance scales with c·b·a, the largest value det can reach, so the parallel test does
    // not depend on the size of the shapes. Using <= also rejects det = 0, which keeps the
    // reciprocal below finite.
    if (bound <= UlpTolerance(c * (b * a))) return false;

    // A Gram determinant is never negative in exact arithmetic; rounding can make it so. Folding
    // the sign into the right-hand side lets every numerator be compared with the positive bound.
    const zk_float32 s = det < 0.0f ? -1.0f : 1.0f;
    const __m128 F = ZeroW(_mm_sub_ps(Load(corner), Load(&component->origin)));
    const zk_float32 r0 = s * -Dot3f(E0, F);
    const zk_float32 rD = s * Dot3f(D, F);
    const zk_float32 r1 = s * -Dot3f(E1, F);

    // t is decided first because a miss here saves the remaining cofactors.
    const zk_float32 tN = C01 * r0 + C00 * rD + C02 * r1;
    if (reading == Reading::kSegment && (tN < 0.0f || tN > bound)) return false;
    if (reading == Reading::kRay && tN < 0.0f) return false;

    const zk_float32 C12 = p * q - a * e;
    const zk_float32 vN = r1 * (b * a - p * p) + r0 * C12 + C02 * rD;
    const zk_float32 uN = r0 * (c * a - q * q) + C01 * rD + r1 * C12;
    if (triangle) {
        // The negated comparisons also reject NaN. No separate upper limit on u or v is needed,
        // since both are non-negative and their sum is bounded.
        if (!(uN + vN <= bound) || !(uN >= 0.0f) || !(vN >= 0.0f)) return false;
    } else if (!(uN >= 0.0f && uN <= bound && vN >= 0.0f && vN <= bound)) {
        return false;
    }
    const zk_float32 k = 1.0f / bound;
    *outT = tN * k;
    *outU = uN * k;
    *outV = vN * k;
    return true;
}

inline bool TriangleHit(const Segment3* component, const Triangle3* t, Reading reading, zk_float32* outT,
                        zk_float32* outU, zk_float32* outV) {
    return GramIntersect(component, &t->vertex0, &t->edge0, &t->edge1, reading, true, outT, outU, outV);
}

inline bool RectangleHit(const Segment3* component, const Rectangle3* r, Reading reading, zk_float32* outT,
                         zk_float32* outU, zk_float32* outV) {
    return GramIntersect(component, &r->origin, &r->edge0, &r->edge1, reading, false, outT, outU, outV);
}

}  // namespace

bool SegmentTriangleIntersect(const Segment3* segment, const Triangle3* triangle, zk_float32* outT, zk_float32* outU,
                              zk_float32* outV) {
    return TriangleHit(segment, triangle, Reading::kSegment, outT, outU, outV);
}

bool RayTriangleIntersect(const Segment3* ray, const Triangle3* triangle, zk_float32* outT, zk_float32* outU,
                          zk_float32* outV) {
    return TriangleHit(ray, triangle, Reading::kRay, outT, outU, outV);
}

bool LineTriangleIntersect(const Segment3* line, const Triangle3* triangle, zk_float32* outT, zk_float32* outU,
                           zk_float32* outV) {
    return TriangleHit(line, triangle, Reading::kLine, outT, outU, outV);
}

bool SegmentRectangleIntersect(const Segment3* segment, const Rectangle3* rectangle, zk_float32* outT,
                               zk_float32* outU, zk_float32* outV) {
    return RectangleHit(segment, rectangle, Reading::kSegment, outT, outU, outV);
}

bool RayRectangleIntersect(const Segment3* ray, const Rectangle3* rectangle, zk_float32* outT, zk_float32* outU,
                           zk_float32* outV) {
    return RectangleHit(ray, rectangle, Reading::kRay, outT, outU, outV);
}

bool LineRectangleIntersect(const Segment3* line, const Rectangle3* rectangle, zk_float32* outT, zk_float32* outU,
                            zk_float32* outV) {
    return RectangleHit(line, rectangle, Reading::kLine, outT, outU, outV);
}

bool RectangleTriangleIntersect(const Rectangle3* rectangle, const Triangle3* triangle, Vector4* outPoint0,
                                Vector4* outPoint1) {
    const __m128 O = Load(&rectangle->origin);
    const __m128 A = ZeroW(Load(&rectangle->edge0));
    const __m128 B = ZeroW(Load(&rectangle->edge1));
    const Segment3 rectangleEdges[4] = {MakeSegment(O, A), MakeSegment(O, B), MakeSegment(_mm_add_ps(O, B), A),
                                        MakeSegment(_mm_add_ps(O, A), B)};
    const __m128 V = Load(&triangle->vertex0);
    const __m128 E0 = ZeroW(Load(&triangle->edge0));
    const __m128 E1 = ZeroW(Load(&triangle->edge1));
    const Segment3 triangleEdges[3] = {MakeSegment(V, E0), MakeSegment(V, E1),
                                       MakeSegment(_mm_add_ps(V, E0), _mm_sub_ps(E1, E0))};
    Vector4* outputs[2] = {outPoint0, outPoint1};
    int hits = 0;
    auto record = [&](const Segment3& edge, zk_float32 t) {
        // The point comes from the edge's own t; u and v are not used. Returning true on the
        // second store makes both loops leave at once, so outputs is never indexed past its two
        // entries.
        Store(outputs[hits++], OneW(MulAdd(Load(&edge.origin), t, Load(&edge.direction))));
        return hits == 2;
    };
    zk_float32 t, u, v;
    for (const Segment3& edge : rectangleEdges) {
        if (SegmentTriangleIntersect(&edge, triangle, &t, &u, &v) && record(edge, t)) return true;
    }
    // Needed as well as the first loop, because an end of the crossing may lie on an edge of
    // either shape: a small triangle piercing the middle of a large rectangle touches none of the
    // rectangle's edges.
    for (const Segment3& edge : triangleEdges) {
        if (SegmentRectangleIntersect(&edge, rectangle, &t, &u, &v) && record(edge, t)) return true;
    }
    return false;
}
