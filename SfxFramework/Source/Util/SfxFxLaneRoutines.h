// Four-lane routines of the cluster vertex builders and curve code, on 128-bit vectors of four
// floats or four 32-bit words. The remainder, approximate reciprocal, infinity mask and and-not of
// lanes are the class library's Remainder4, Reciprocal4, InfinityMask4 and AndNot4 (ZKLaneMath.h).
// No state, safe on any thread; each is a handful of instructions.
#pragma once

#include <emmintrin.h>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace SfxFxLaneRoutines {

// One 32-bit value in all four lanes.
inline __m128 SplatWord(zk_uint32 word) { return _mm_castsi128_ps(_mm_set1_epi32(static_cast<zk_int32>(word))); }
inline __m128 ZeroVector() { return _mm_setzero_ps(); }
// Each of the twelve values of three four-float rows in a vector of its own, row by row.
void SplatMatrix3x4(__m128 out[12], const zk_float32* rows);
// c - a * b.
inline __m128 NegMulAdd(__m128 a, __m128 b, __m128 c) { return _mm_sub_ps(c, _mm_mul_ps(a, b)); }
// 1 / v, exactly rounded.
inline __m128 ReciprocalLanes(__m128 v) { return _mm_div_ps(_mm_set1_ps(1.0f), v); }
// 1 / sqrt v, exactly rounded division of the exact root.
inline __m128 RsqrtLanes(__m128 v) { return _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(v)); }
// The builders' short polynomials, good on -pi .. pi (no range reduction):
//   sin x ~ x - 0.16652186 x^3 + 0.008199913 x^5 - 0.00016147594 x^7
//   cos x ~ 1 - 0.495348 x^2 + 0.0387826 x^4 - 0.00092458795 x^6
void SinCosLanes(__m128 x, __m128* outSin, __m128* outCos);
inline __m128 XorLanes(__m128 a, __m128 b) { return _mm_xor_ps(a, b); }
// Logical shifts of each lane's word by that lane's count, modulo 32.
__m128 ShiftLeftLanes(__m128 words, __m128 counts);
__m128 ShiftRightLanes(__m128 words, __m128 counts);
// All ones where a > b (NaN compares false).
inline __m128 GreaterLanes(__m128 a, __m128 b) { return _mm_cmpgt_ps(a, b); }
inline __m128 MinLanes(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
// (mask and b) or (a and not mask).
inline __m128 SelectLanes(__m128 a, __m128 b, __m128 mask) {
    return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a));
}

}  // namespace SfxFxLaneRoutines
