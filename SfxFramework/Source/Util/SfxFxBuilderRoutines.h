// Scalar routines the cluster vertex builders and emitters share: half-float packing, the
// per-particle xorshift fraction, clamping by reference, one curve evaluation, and the read of an
// integer switch from an appearance's extension entries. No state, nothing allocates, safe on any
// thread; each call is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {
class FXEffectInstance;
struct FXParamRecord;
}  // namespace FFX
struct ClusterDrawParamList;

namespace SfxFxBuilderRoutines {

// IEEE binary16 of a float, rounded to nearest even on the bit pattern. Finite magnitudes of
// 65520 and above and infinities give a signed infinity (0x7C00 / 0xFC00); a NaN stays a quiet
// NaN (0x7E00 with the sign); magnitudes below the smallest normal half become subnormals or a
// signed zero.
zk_uint16 FloatToHalf(zk_float32 value);

// Advances *state by one xorshift step (x ^= x << 13; x ^= x >> 17; x ^= x << 5), stores it and
// answers the new state's low 23 bits as a fraction in [0, 1): at most 1 - 2^-23, never 1.
zk_float32 XorShiftFloat(zk_uint32* state);

// lo when lo > x, else hi when x > hi, else x; references in, the chosen reference out. With
// lo > hi: lo whenever x < lo, hi otherwise.
template <class T>
const T& ClampRef(const T& x, const T& lo, const T& hi) {
    return lo > x ? lo : (hi < x ? hi : x);
}

// *out = the curve at x with the evaluation context and the random state (advanced by random
// kinds only). A record of a kind no evaluator handles gives 0.
void EvaluateCurveScalar(zk_float32* out, zk_float32 x, const FFX::FXParamRecord* curve,
                         const zk_float32* context, zk_uint32* seed);

// Writes extension entry k evaluated with the context into *result when k is below
// extensionCount and the entry exists and is an integer (type 1); otherwise leaves *result as
// it was. extensions is the view of the extension entries.
void ReadExtraIntParam(zk_int32* result, const ClusterDrawParamList& extensions, zk_int32 extensionCount,
                       zk_int32 k, const FFX::FXEffectInstance* context);

// The larger of two unsigned values by pointer; the second when they are equal.
inline const zk_uint32* MaxUnsignedRef(const zk_uint32* a, const zk_uint32* b) { return *a > *b ? a : b; }
// Arithmetic on floats given by address, each result rounded to float: a + b, a - b, a b,
// a b + c, -(a b - c).
inline zk_float32 FloatAdd(const zk_float32* a, const zk_float32* b) { return *a + *b; }
inline zk_float32 FloatSub(const zk_float32* a, const zk_float32* b) { return *a - *b; }
inline zk_float32 FloatMul(const zk_float32* a, const zk_float32* b) { return *a * *b; }
inline zk_float32 FloatMulAdd(const zk_float32* a, const zk_float32* b, const zk_float32* c) {
    const zk_float32 product = *a * *b;
    return product + *c;
}
inline zk_float32 FloatNegMulSub(const zk_float32* a, const zk_float32* b, const zk_float32* c) {
    const zk_float32 product = *a * *b;
    return -(product - *c);
}

// Scalar helpers of the vertex builders.
zk_float32 FModScalar(zk_float32 x, zk_float32 y);  // x - trunc(x / y) * y
zk_float32 ReciprocalScalar(zk_float32 x);          // 1 / x
zk_float32 FloorScalar(zk_float32 x);
zk_float32 Clamp01(zk_float32 x);                   // x < 0 gives 0, x > 1 gives 1, else x (NaN stays)
zk_uint32 GreaterMask(zk_float32 x, zk_float32 y);  // all ones when x > y, else 0
zk_uint32 IsInfiniteMask(zk_float32 x);             // all ones for plus or minus infinity
inline zk_uint32 AndNotWord(zk_uint32 a, zk_uint32 b) { return a & ~b; }
zk_float32 FloatLerp(zk_float32 a, zk_float32 b, zk_float32 t);  // a + (b - a) t
// Cubic Hermite of (point, tangent, point, tangent) at t.
zk_float32 FloatHermite(zk_float32 p0, zk_float32 m0, zk_float32 p1, zk_float32 m1, zk_float32 t);

}  // namespace SfxFxBuilderRoutines
