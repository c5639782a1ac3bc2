/*
 * Applies scalar-style steps to four lanes at once: matrix splatting, sine and cosine polynomials,
 * and shifts with a separate count per lane.
 */
#include "SfxFramework/Source/Util/SfxFxLaneRoutines.h"

namespace SfxFxLaneRoutines {

void SplatMatrix3x4(__m128 out[12], const zk_float32* rows) {
    for (int i = 0; i < 12; ++i) out[i] = _mm_set1_ps(rows[i]);
}

void SinCosLanes(__m128 x, __m128* outSin, __m128* outCos) {
    const __m128 x2 = _mm_mul_ps(x, x);
    // Both polynomials run in x squared from the highest coefficient down, which saves computing
    // separate powers. The sine gets its odd powers from the last multiplication by x.
    __m128 s = _mm_add_ps(_mm_mul_ps(x2, _mm_set1_ps(-0.00016147594f)), _mm_set1_ps(0.008199913f));
    s = _mm_add_ps(_mm_mul_ps(s, x2), _mm_set1_ps(-0.16652186f));
    s = _mm_add_ps(_mm_mul_ps(s, x2), _mm_set1_ps(1.0f));
    *outSin = _mm_mul_ps(s, x);
    __m128 c = _mm_add_ps(_mm_mul_ps(x2, _mm_set1_ps(-0.00092458795f)), _mm_set1_ps(0.0387826f));
    c = _mm_add_ps(_mm_mul_ps(c, x2), _mm_set1_ps(-0.495348f));
    *outCos = _mm_add_ps(_mm_mul_ps(c, x2), _mm_set1_ps(1.0f));
}

// The baseline instruction set has no per-lane shift counts: one lane at a time.
__m128 ShiftLeftLanes(__m128 words, __m128 counts) {
    // The aligned store and load require 16-byte alignment.
    alignas(16) zk_uint32 w[4], n[4];
    _mm_store_ps(reinterpret_cast<float*>(w), words);
    _mm_store_ps(reinterpret_cast<float*>(n), counts);
    // Masking keeps the shift defined for large counts: 33 shifts by 1, and 32 leaves the word
    // unchanged.
    for (int i = 0; i < 4; ++i) w[i] <<= (n[i] & 31u);
    return _mm_load_ps(reinterpret_cast<const float*>(w));
}

__m128 ShiftRightLanes(__m128 words, __m128 counts) {
    alignas(16) zk_uint32 w[4], n[4];
    _mm_store_ps(reinterpret_cast<float*>(w), words);
    _mm_store_ps(reinterpret_cast<float*>(n), counts);
    // The words are unsigned, so zeros enter from the top even when the highest bit is set.
    for (int i = 0; i < 4; ++i) w[i] >>= (n[i] & 31u);
    return _mm_load_ps(reinterpret_cast<const float*>(w));
}

}  // namespace SfxFxLaneRoutines
