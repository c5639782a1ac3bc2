/*
 * The shape queries take the offset between the point and the shape's origin, reduce it to a few
 * dot products, locate the free minimum from those and clamp it to the shape. Segment, ray and
 * line then measure the difference vector itself, while rectangle and triangle evaluate the
 * squared distance as a quadratic in s and t. The two box queries clamp per axis with vector
 * operations. Lane w takes no part in a distance, and the functions share no state, so they may be
 * called in any order.
 */
#include "ClassLibrary/Core/Math/ZKPointDistance.h"

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

zk_float32 SegmentPointDistanceSq(const Vector4* point, const Segment3* segment, zk_float32* outT) {
    const __m128 v = ZeroW(_mm_sub_ps(Load(point), Load(&segment->origin)));
    const __m128 dir = ZeroW(Load(&segment->direction));
    const zk_float32 d = Dot3f(dir, v);
    zk_float32 t;
    __m128 difference;
    // d is compared with 0 and with lengthSq before any division, so the quotient is formed only
    // for 0 < d < lengthSq. With direction (2, 0, 0) and v = (3, 1, 0), d = 6 is not below 4, so t
    // = 1 and the result is 1 + 1 = 2.
    if (d <= 0.0f) {
        t = 0.0f;
        difference = v;
    } else {
        const zk_float32 lengthSq = Dot3f(dir, dir);
        if (lengthSq <= d) {
            t = 1.0f;
            difference = _mm_sub_ps(v, dir);
        } else {
            t = d / lengthSq;
            difference = _mm_sub_ps(v, _mm_mul_ps(Splat(t), dir));
        }
    }
    Put(outT, t);
    return Dot3f(difference, difference);
}

zk_float32 RayPointDistanceSq(const Vector4* point, const Segment3* ray, zk_float32* outT) {
    const __m128 v = ZeroW(_mm_sub_ps(Load(point), Load(&ray->origin)));
    const __m128 dir = ZeroW(Load(&ray->direction));
    const zk_float32 d = Dot3f(dir, v);
    zk_float32 t = 0.0f;
    __m128 difference = v;
    // For d at or below 0 the origin is nearest and the presets t = 0 and difference = v stand. A
    // zero direction also ends there, since d is then 0.
    if (d > 0.0f) {
        t = d / Dot3f(dir, dir);
        difference = _mm_sub_ps(v, _mm_mul_ps(Splat(t), dir));
    }
    Put(outT, t);
    return Dot3f(difference, difference);
}

zk_float32 LinePointDistanceSq(const Vector4* point, const Segment3* line, zk_float32* outT) {
    const __m128 v = ZeroW(_mm_sub_ps(Load(point), Load(&line->origin)));
    const __m128 dir = ZeroW(Load(&line->direction));
    const zk_float32 inverseLengthSq = 1.0f / Dot3f(dir, dir);
    // t counts in lengths of the direction and is negative behind the origin. Direction (2, 0, 0)
    // and v = (3, 1, 0) give t = 6 / 4 = 1.5 and a squared distance of 1.
    const zk_float32 t = Dot3f(dir, v) * inverseLengthSq;
    const __m128 difference = _mm_sub_ps(v, _mm_mul_ps(Splat(t), dir));
    Put(outT, t);
    return Dot3f(difference, difference);
}

zk_float32 RectanglePointDistanceSq(const Vector4* point, const Rectangle3* rectangle, zk_float32* outS,
                                    zk_float32* outT) {
    // w runs from the point to the corner, so the quantity to minimise is |w + s e0 + t e1|², and
    // b0 and b1 are half its slopes at s = t = 0.
    const __m128 w = ZeroW(_mm_sub_ps(Load(&rectangle->origin), Load(point)));
    const __m128 e0 = ZeroW(Load(&rectangle->edge0));
    const __m128 e1 = ZeroW(Load(&rectangle->edge1));
    const zk_float32 a00 = Dot3f(e0, e0);
    const zk_float32 a11 = Dot3f(e1, e1);
    const zk_float32 b0 = Dot3f(e0, w);
    const zk_float32 b1 = Dot3f(e1, w);
    const zk_float32 c = Dot3f(w, w);
    // The free minimum of a x² + 2 b x lies at -b / a. With a = 4, b = -6 is cut to 1 because 4 <
    // 6, while b = -2 gives 0.5.
    auto clampedParameter = [](zk_float32 a, zk_float32 b) {
        if (-b < 0.0f) return 0.0f;
        if (a < -b) return 1.0f;
        return -b / a;
    };
    const zk_float32 s = clampedParameter(a00, b0);
    const zk_float32 t = clampedParameter(a11, b1);
    Put(outS, s);
    Put(outT, t);
    // The product term 2 s t (e0 · e1) is left out, which is why the edges must be perpendicular.
    // Fabs keeps a rounding error near zero from giving a negative square.
    return Fabs(c + s * (a00 * s + 2.0f * b0) + t * (a11 * t + 2.0f * b1));
}

zk_float32 TrianglePointDistanceSq(const Vector4* point, const Triangle3* triangle, zk_float32* outS,
                                   zk_float32* outT) {
    const __m128 w = ZeroW(_mm_sub_ps(Load(&triangle->vertex0), Load(point)));
    const __m128 e0 = ZeroW(Load(&triangle->edge0));
    const __m128 e1 = ZeroW(Load(&triangle->edge1));
    const zk_float32 a = Dot3f(e0, e0);
    const zk_float32 b = Dot3f(e0, e1);
    const zk_float32 c = Dot3f(e1, e1);
    const zk_float32 d = Dot3f(e0, w);
    const zk_float32 e = Dot3f(e1, w);
    const zk_float32 f = Dot3f(w, w);
    const zk_float32 det = Fabs(a * c - b * b);
    // These are the free minimum's parameters still multiplied by det, so their signs and the test
    // against det pick the region before anything is divided.
    zk_float32 s = b * e - c * d;
    zk_float32 t = b * d - a * e;

    // Minimisers along edge0 (t = 0) and edge1 (s = 0), clamped to the edge.
    auto alongEdge0 = [&]() { return d > 0.0f ? 0.0f : (-d < a ? -d / a : 1.0f); };
    auto alongEdge1 = [&]() { return e > 0.0f ? 0.0f : (-e < c ? -e / c : 1.0f); };

    if (s + t <= det) {
        if (s >= 0.0f && t >= 0.0f) {
            const zk_float32 inverse = 1.0f / det;
            s *= inverse;
            t *= inverse;
        } else if (s >= 0.0f) {
            t = 0.0f;
            // The free minimum lies beyond edge0, so the search is repeated on that edge alone.
            s = alongEdge0();
        } else if (t >= 0.0f || d >= 0.0f) {
            // When both parameters are negative, d decides: it is half the slope along edge0 at
            // vertex0, and only a negative d makes the distance fall along that edge. Otherwise
            // edge1 is searched.
            s = 0.0f;
            t = alongEdge1();
        } else {
            t = 0.0f;
            s = -d < a ? -d / a : 1.0f;
        }
    } else {
        // Squared length of the third edge, from the end of edge0 to the end of edge1.
        const zk_float32 denom = a - 2.0f * b + c;
        if (s >= 0.0f && t >= 0.0f) {
            // For unit edges along x and y at the origin and the point (1, 1, 0), numer = 1 and
            // denom = 2, so s = t = 0.5 and the squared distance is 0.5.
            const zk_float32 numer = c + e - b - d;
            if (numer <= 0.0f) {
                s = 0.0f;
                t = 1.0f;
            } else if (numer < denom) {
                s = numer / denom;
                t = 1.0f - s;
            } else {
                s = 1.0f;
                t = 0.0f;
            }
        } else if (s >= 0.0f) {
            // a + d and b + e are half the slopes in s and t at the end of edge0. If the first is
            // larger, the distance falls when moving from there along the third edge; otherwise
            // the minimum is on edge0.
            if (a + d > b + e) {
                const zk_float32 numer = (a + d) - (b + e);
                if (numer < denom) {
                    t = numer / denom;
                    s = 1.0f - t;
                } else {
                    s = 0.0f;
                    t = 1.0f;
                }
            } else {
                t = 0.0f;
                s = a + d <= 0.0f ? 1.0f : alongEdge0();
            }
        } else {
            // The mirror case at the end of edge1: the third edge if moving along it brings the
            // point nearer, else edge1.
            if (c + e > b + d) {
                const zk_float32 numer = (c + e) - (b + d);
                if (numer <= denom) {
                    s = numer / denom;
                    t = 1.0f - s;
                } else {
                    s = 1.0f;
                    t = 0.0f;
                }
            } else {
                s = 0.0f;
                t = c + e <= 0.0f ? 1.0f : alongEdge1();
            }
        }
    }
    Put(outS, s);
    Put(outT, t);
    return Fabs(s * (a * s + b * t + 2.0f * d) + t * (b * s + c * t + 2.0f * e) + f);
}

// Both box queries work on whole vectors, choosing per axis by lane masks and minimum and maximum
// instead of branches; only the output point is asked for by a branch. The sums run
// (x² + y²) + z² in float, lane w never counting.
namespace ZKPointDistanceBox {

inline zk_float32 SumSquares3(__m128 v) {
    const __m128 sq = _mm_mul_ps(v, v);
    const zk_float32 x = _mm_cvtss_f32(sq);
    const zk_float32 y = _mm_cvtss_f32(_mm_shuffle_ps(sq, sq, _MM_SHUFFLE(1, 1, 1, 1)));
    const zk_float32 z = _mm_cvtss_f32(_mm_shuffle_ps(sq, sq, _MM_SHUFFLE(2, 2, 2, 2)));
    return (x + y) + z;
}

}  // namespace ZKPointDistanceBox

zk_float32 ClosestPointOnAabb(const Vector4* point, const Vector4* minimum, const Vector4* maximum,
                              Vector4* outPoint) {
    using namespace ZKMathInternal;
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 p = _mm_loadu_ps(&point->x);
    const __m128 lo = _mm_loadu_ps(&minimum->x);
    const __m128 hi = _mm_loadu_ps(&maximum->x);
    const __m128 c = _mm_mul_ps(_mm_add_ps(lo, hi), half);
    const __m128 e = _mm_mul_ps(_mm_sub_ps(hi, lo), half);
    const __m128 d = _mm_sub_ps(p, c);
    const __m128 negE = _mm_sub_ps(_mm_setzero_ps(), e);
    // d − e above the box, d + e below it, 0 within.
    const __m128 below = Select(_mm_cmplt_ps(d, negE), _mm_add_ps(d, e), _mm_setzero_ps());
    // For a box from 0 to 2 and p = 3, c = 1, e = 1 and d = 2, so the excess is 1 and the nearest
    // coordinate 3 - 1 = 2.
    const __m128 excess = ZeroW(Select(_mm_cmpgt_ps(d, e), _mm_sub_ps(d, e), below));
    if (outPoint != nullptr) _mm_storeu_ps(&outPoint->x, _mm_sub_ps(p, excess));
    return ZKPointDistanceBox::SumSquares3(excess);
}

zk_float32 ClosestPointOnObb(const Vector4* point, const Obb* box, Vector4* outPoint) {
    using namespace ZKMathInternal;
    const __m128 c = _mm_loadu_ps(&box->center.x);
    const __m128 d = ZeroW(_mm_sub_ps(_mm_loadu_ps(&point->x), c));
    const __m128 ax = _mm_loadu_ps(&box->axis0.x);
    const __m128 ay = _mm_loadu_ps(&box->axis1.x);
    const __m128 az = _mm_loadu_ps(&box->axis2.x);
    // Coordinates of the point in the box's frame, so that clamping to the half extents is again a
    // per-axis step.
    const __m128 local = _mm_set_ps(0.0f, Dot3f(d, az), Dot3f(d, ay), Dot3f(d, ax));
    const __m128 half = ZeroW(_mm_loadu_ps(&box->halfExtents.x));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(local, _mm_sub_ps(_mm_setzero_ps(), half)), half);
    if (outPoint != nullptr) {
        const __m128 cx = _mm_shuffle_ps(clamped, clamped, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 cy = _mm_shuffle_ps(clamped, clamped, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 cz = _mm_shuffle_ps(clamped, clamped, _MM_SHUFFLE(2, 2, 2, 2));
        __m128 nearest = _mm_add_ps(c, _mm_mul_ps(cx, ax));
        nearest = _mm_add_ps(nearest, _mm_mul_ps(cy, ay));
        nearest = _mm_add_ps(nearest, _mm_mul_ps(cz, az));
        // The centre's w, whatever the axes carry there.
        _mm_storeu_ps(&outPoint->x, _mm_blend_ps(nearest, c, 0x8));
    }
    // Measured in the box's frame, so no world-space point is needed; a local coordinate of 3
    // against a half extent of 1 adds 4.
    return ZKPointDistanceBox::SumSquares3(_mm_sub_ps(clamped, local));
}
