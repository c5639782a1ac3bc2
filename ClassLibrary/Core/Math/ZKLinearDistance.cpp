/*
 * Finds the closest pair of two linear components by minimising a quadratic in their parameters s
 * and t. Where both components are unbounded the free minimum is the answer; otherwise a minimum
 * outside the allowed range is moved to the boundary and the other parameter is solved again
 * there. The segment-segment routine does this with SIMD selects. The others load a PairTerms,
 * choose a region by comparing undivided numerators with det, and end in Finish or Interior, which
 * write the parameters and return the squared distance.
 */
#include "ClassLibrary/Core/Math/ZKLinearDistance.h"

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// The quadratic Q(s, t) = |first(s) - second(t)|² of two linear components, in the coefficients
// shared by the scalar routines, and its unconstrained minimiser (sBar, tBar) / det.
struct PairTerms {
    // With w = o0 - o1, Q = a00·s² + 2·a01·s·t + a11·t² + 2·b0·s + 2·b1·t + c. a01 carries a minus
    // sign, so a negative a01 means the directions agree.
    zk_float32 a00, a01, a11, b0, b1, c;
    zk_float32 det, sBar, tBar;
    __m128 o0, d0, o1, d1;

    PairTerms(const Segment3* first, const Segment3* second) {
        o0 = ZeroW(Load(&first->origin));
        d0 = ZeroW(Load(&first->direction));
        o1 = ZeroW(Load(&second->origin));
        d1 = ZeroW(Load(&second->direction));
        const __m128 w = _mm_sub_ps(o0, o1);
        a00 = Dot3f(d0, d0);
        a01 = -Dot3f(d0, d1);
        a11 = Dot3f(d1, d1);
        b0 = Dot3f(d0, w);
        b1 = -Dot3f(d1, w);
        c = Dot3f(w, w);
        // Fabs removes a negative rounding result, so sBar and tBar can be compared with 0 and det
        // without dividing. Example: an x unit direction from the origin and a y unit direction
        // from (0.5, -1, 2) give det = 1, sBar = 0.5, tBar = 1 and a squared distance of 4.
        det = Fabs(a00 * a11 - a01 * a01);
        sBar = a01 * b1 - a11 * b0;
        tBar = a01 * b0 - a00 * b1;
    }

    // det is the product of both squared lengths and the squared sine of the angle, so very short
    // components land here too.
    bool Parallel() const { return det < kEpsilon; }
    // -b0 / a00: the first component's parameter of the second's origin.
    zk_float32 Sigma() const { return -b0 / a00; }
    // The second component's parameter of the point p.
    zk_float32 ProjectOnSecond(__m128 p) const { return Dot3f(_mm_sub_ps(p, o1), d1) / a11; }

    zk_float32 Q(zk_float32 s, zk_float32 t) const {
        // Fabs again, since rounding near a zero distance could give a slightly negative square.
        return Fabs(s * (a00 * s + a01 * t + 2.0f * b0) + t * (a01 * s + a11 * t + 2.0f * b1) + c);
    }

    zk_float32 Finish(zk_float32 s, zk_float32 t, zk_float32* outS, zk_float32* outT) const {
        Put(outS, s);
        Put(outT, t);
        return Q(s, t);
    }

    // Call only after Parallel() has been ruled out, because it divides by det.
    zk_float32 Interior(zk_float32* outS, zk_float32* outT) const {
        const zk_float32 inverse = 1.0f / det;
        return Finish(sBar * inverse, tBar * inverse, outS, outT);
    }
};

}  // namespace

zk_float32 SegmentSegmentDistanceSq(const Segment3* first, const Segment3* second, zk_float32* outS,
                                    zk_float32* outT) {
    const __m128 o0 = Load(&first->origin);
    const __m128 o1 = Load(&second->origin);
    // Each direction is taken again from the rounded end point, so it matches the end that float
    // arithmetic actually reaches.
    const __m128 u = ZeroW(_mm_sub_ps(_mm_add_ps(o0, Load(&first->direction)), o0));
    const __m128 v = ZeroW(_mm_sub_ps(_mm_add_ps(o1, Load(&second->direction)), o1));
    const __m128 w = ZeroW(_mm_sub_ps(o0, o1));
    const __m128 zero = _mm_setzero_ps();
    const __m128 epsilon = Splat(kEpsilon);
    const __m128 a = Dot3(u, u);
    const __m128 b = Dot3(u, v);
    const __m128 cc = Dot3(v, v);
    const __m128 d = Dot3(u, w);
    const __m128 e = Dot3(v, w);
    const __m128 det = _mm_sub_ps(_mm_mul_ps(a, cc), _mm_mul_ps(b, b));

    // Closest points of the infinite lines, then clamp s to [0, 1] with t re-solved on that edge.
    const __m128 parallel = _mm_cmplt_ps(det, epsilon);
    // Parallel lines take s = 0 and project the first start onto the second line, t = e / cc. A
    // second segment of zero length also comes this way, as its det is 0.
    __m128 sN = Select(parallel, zero, _mm_sub_ps(_mm_mul_ps(b, e), _mm_mul_ps(cc, d)));
    __m128 sD = Select(parallel, Splat(1.0f), det);
    __m128 tN = Select(parallel, e, _mm_sub_ps(_mm_mul_ps(a, e), _mm_mul_ps(b, d)));
    __m128 tD = Select(parallel, cc, det);
    const __m128 sNegative = _mm_andnot_ps(parallel, _mm_cmplt_ps(sN, zero));
    const __m128 sBeyond = _mm_andnot_ps(_mm_or_ps(parallel, sNegative), _mm_cmpgt_ps(sN, sD));
    sN = Select(sNegative, zero, Select(sBeyond, sD, sN));
    // On the edge s = 0 the best t is e / cc, and on s = 1 it is (e + b) / cc, so the denominator
    // changes to cc with the numerator.
    tN = Select(sNegative, e, Select(sBeyond, _mm_add_ps(e, b), tN));
    tD = Select(_mm_or_ps(sNegative, sBeyond), cc, tD);

    // Clamp t to [0, 1] and re-solve s on that end of the second segment.
    const __m128 tNegative = _mm_cmplt_ps(tN, zero);
    const __m128 tBeyond = _mm_andnot_ps(tNegative, _mm_cmpgt_ps(tN, tD));
    const __m128 tClamped = _mm_or_ps(tNegative, tBeyond);
    const __m128 minusD = _mm_sub_ps(zero, d);
    // With t held at 0 the best s is -d / a, and at 1 it is (b - d) / a. Example: x from the
    // origin against y from (2, 1, 0), both unit length, first clamps s to 1, finds tN = -1,
    // clamps t to 0, and the numerator 2 exceeds a = 1, so s stays 1 and the squared distance is
    // 2.
    const __m128 numerator = Select(tNegative, minusD, _mm_add_ps(minusD, b));
    const __m128 below = _mm_cmplt_ps(numerator, zero);
    const __m128 above = _mm_andnot_ps(below, _mm_cmpgt_ps(numerator, a));
    const __m128 between = _mm_andnot_ps(_mm_or_ps(below, above), tClamped);
    sN = Select(tClamped, Select(below, zero, Select(above, sD, numerator)), sN);
    // Only an s strictly solved here needs the denominator a; the clamped values 0 and sD keep the
    // old one.
    sD = Select(between, a, sD);
    tN = Select(tNegative, zero, Select(tBeyond, tD, tN));

    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    // A tiny numerator becomes exactly 0. The mask also discards the NaN of 0 times infinity when
    // a zero-length segment leaves a zero denominator.
    const __m128 s = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(sN, magnitude), epsilon), _mm_mul_ps(sN, _mm_rcp_ps(sD)));
    const __m128 t = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(tN, magnitude), epsilon), _mm_mul_ps(tN, _mm_rcp_ps(tD)));
    const __m128 difference = _mm_sub_ps(_mm_add_ps(w, _mm_mul_ps(s, u)), _mm_mul_ps(t, v));
    Put(outS, Lane0(s));
    Put(outT, Lane0(t));
    return Dot3f(difference, difference);
}

zk_float32 SegmentRayDistanceSq(const Segment3* segment, const Segment3* ray, zk_float32* outS, zk_float32* outT) {
    const PairTerms q(segment, ray);
    zk_float32 s, t;
    if (q.Parallel()) {
        if (q.a01 <= 0.0f) {  // directions agree
            // Sigma places the ray's origin along the segment: at or past 1 the segment's end is
            // nearest, below 0 its start is, and in between the origin projects inside.
            const zk_float32 sigma = q.Sigma();
            if (sigma >= 1.0f) {
                s = 1.0f;
                t = 0.0f;
            } else if (q.b0 > 0.0f) {
                s = 0.0f;
                // The segment's start as a parameter of the ray: a unit x segment at the origin
                // and a unit x ray from (-3, 2, 0) give b0 = 3, a01 = -1 and t = 3.
                t = -q.b0 / q.a01;
            } else {
                s = sigma;
                t = 0.0f;
            }
        } else if (q.b0 >= 0.0f) {
            s = 0.0f;
            t = 0.0f;
        } else if (-q.b0 > q.a00) {
            s = 1.0f;
            t = -(q.b0 + q.a00) / q.a01;
        } else {
            s = q.Sigma();
            t = 0.0f;
        }
    } else if (q.sBar < 0.0f) {
        // The free minimum lies before s = 0. The answer is on that edge unless tBar is also not
        // positive and Q falls along t = 0 from the corner, which b0 < 0 shows.
        if (q.tBar > 0.0f || q.b0 >= 0.0f) {
            s = 0.0f;
            t = q.b1 < 0.0f ? -q.b1 / q.a11 : 0.0f;
        } else {
            t = 0.0f;
            s = -q.b0 < q.a00 ? q.Sigma() : 1.0f;
        }
    } else if (q.sBar > q.det) {
        // The mirror case at s = 1, where the slope of Q along t = 0 is proportional to a00 + b0.
        if (q.tBar > 0.0f || q.a00 <= -q.b0) {
            s = 1.0f;
            t = q.b1 + q.a01 < 0.0f ? -(q.b1 + q.a01) / q.a11 : 0.0f;
        } else {
            t = 0.0f;
            s = q.b0 < 0.0f ? q.Sigma() : 0.0f;
        }
    } else if (q.tBar > 0.0f) {
        return q.Interior(outS, outT);
    } else {
        t = 0.0f;
        s = q.b0 > 0.0f ? 0.0f : (-q.b0 < q.a00 ? q.Sigma() : 1.0f);
    }
    return q.Finish(s, t, outS, outT);
}

zk_float32 SegmentLineDistanceSq(const Segment3* segment, const Segment3* line, zk_float32* outS,
                                 zk_float32* outT) {
    const PairTerms q(segment, line);
    // The line is unbounded, so only s needs clamping, and the nearest line point is then a plain
    // projection. For parallel input every s is equally near and 0 is taken. The line's direction
    // must not be zero, as the projection divides by a11.
    if (q.Parallel() || q.sBar < 0.0f) return q.Finish(0.0f, q.ProjectOnSecond(q.o0), outS, outT);
    if (q.sBar > q.det) return q.Finish(1.0f, q.ProjectOnSecond(_mm_add_ps(q.o0, q.d0)), outS, outT);
    return q.Interior(outS, outT);
}

zk_float32 RayRayDistanceSq(const Segment3* first, const Segment3* second, zk_float32* outS, zk_float32* outT) {
    const PairTerms q(first, second);
    zk_float32 s, t;
    if (q.Parallel()) {
        if (q.a01 <= 0.0f && q.b0 > 0.0f) {  // directions agree, second starts behind
            s = 0.0f;
            t = -q.b0 / q.a01;
        } else if (q.a01 > 0.0f && q.b0 >= 0.0f) {  // opposite, moving apart
            s = 0.0f;
            t = 0.0f;
        } else {
            s = q.Sigma();
            t = 0.0f;
        }
    } else if (q.sBar < 0.0f) {
        // As for the segment and ray, but s has no upper limit, so Sigma is used without a cap.
        if (q.tBar > 0.0f || q.b0 >= 0.0f) {
            s = 0.0f;
            t = q.b1 < 0.0f ? -q.b1 / q.a11 : 0.0f;
        } else {
            s = q.Sigma();
            t = 0.0f;
        }
    } else if (q.tBar < 0.0f) {
        t = 0.0f;
        s = q.b0 < 0.0f ? q.Sigma() : 0.0f;
    } else {
        return q.Interior(outS, outT);
    }
    return q.Finish(s, t, outS, outT);
}

zk_float32 RayLineDistanceSq(const Segment3* ray, const Segment3* line, zk_float32* outS, zk_float32* outT) {
    const PairTerms q(ray, line);
    if (q.Parallel() || q.sBar < 0.0f) return q.Finish(0.0f, q.ProjectOnSecond(q.o0), outS, outT);
    return q.Interior(outS, outT);
}

zk_float32 LineLineDistanceSq(const Segment3* first, const Segment3* second, zk_float32* outS, zk_float32* outT) {
    const PairTerms q(first, second);
    // Written as a negated >= so that a NaN det takes this branch instead of Interior.
    if (!(q.det >= kEpsilon)) return q.Finish(q.Sigma(), 0.0f, outS, outT);  // parallel, or NaN
    return q.Interior(outS, outT);
}
