// Four-lane float helpers for code that evaluates four values per call (particle parameters).
// Inline SSE2; each is a handful of instructions.
#pragma once

#include <emmintrin.h>

// The processor's approximate reciprocal of each lane: relative error below 1.5 x 2^-12, zero
// gives an infinity of its sign.
inline __m128 Reciprocal4(__m128 x) { return _mm_rcp_ps(x); }

// t - trunc(t / p) x p in each lane. Quotients of magnitude 2^23 or more are whole already and too
// large for the integer conversion, so they are used untruncated.
inline __m128 Remainder4(__m128 t, __m128 p) {
    const __m128 q = _mm_div_ps(t, p);
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), q);
    const __m128 small = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(q));
    const __m128 whole = _mm_or_ps(_mm_and_ps(small, truncated), _mm_andnot_ps(small, q));
    return _mm_sub_ps(t, _mm_mul_ps(whole, p));
}

// All bits set in the lanes that hold plus or minus infinity, zero elsewhere (NaN lanes too).
inline __m128 InfinityMask4(__m128 x) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    return _mm_cmpeq_ps(magnitude, _mm_set1_ps(__builtin_huge_valf()));
}

// (not mask) and x in each lane.
inline __m128 AndNot4(__m128 mask, __m128 x) { return _mm_andnot_ps(mask, x); }

// x - round(x / 2 pi) x 2 pi in each lane, rounding to nearest even; lanes whose quotient has a
// magnitude of 2^23 or more are whole already and are used unrounded.
inline __m128 WrapAngle4(__m128 x) {
    const __m128 q = _mm_mul_ps(x, _mm_set1_ps(0.15915494f));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), q);
    const __m128 small = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
    const __m128 rounded = _mm_cvtepi32_ps(_mm_cvtps_epi32(q));
    const __m128 whole = _mm_or_ps(_mm_and_ps(small, rounded), _mm_andnot_ps(small, q));
    return _mm_sub_ps(x, _mm_mul_ps(whole, _mm_set1_ps(6.2831855f)));
}
