/*
 * Packs, randomises and interpolates single floats, and puts a range check in front of curve and
 * extension reads. The bit-level routines move floats to and from words with memcpy, which keeps
 * the reinterpretation defined.
 */
#include "SfxFramework/Source/Util/SfxFxBuilderRoutines.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"

namespace SfxFxBuilderRoutines {

zk_uint16 FloatToHalf(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const zk_uint32 sign = (bits >> 16) & 0x8000u;
    zk_uint32 a = bits & 0x7FFFFFFFu;
    // NaN keeps being a NaN; everything from 65520 (which rounds past the largest half) up,
    // infinity included, is an infinity rather than the NaN patterns the plain rebase would give.
    if (a > 0x7F800000u) return static_cast<zk_uint16>(sign | 0x7E00u);
    if (a >= 0x477FF000u) return static_cast<zk_uint16>(sign | 0x7C00u);
    if (a >= 0x38800000u) {
        // Moves the exponent bias from 127 to 15: 1.0f is 0x3F800000, becomes 0x07800000 here and
        // 0x3C00 after the final shift by 13.
        a -= 112u << 23;
    } else {
        // Subnormal halves have no implicit leading one, so it is made explicit and shifted into
        // place: 2^-15 has exponent 112, shifts by 1 and ends as 0x0200. Shifts of 32 or more are
        // undefined and give zero instead.
        const zk_uint32 shift = 113u - (a >> 23);
        a = shift >= 32u ? 0u : ((a & 0x007FFFFFu) | 0x00800000u) >> shift;
    }
    // Adding 4095 plus the lowest kept bit carries an exact tie only when that bit is odd, which
    // is round-half-to-even. A carry out of the mantissa correctly raises the exponent.
    return static_cast<zk_uint16>((((a + 4095u + ((a >> 13) & 1u)) >> 13) & 0x7FFFu) | sign);
}

zk_float32 XorShiftFloat(zk_uint32* state) {
    zk_uint32 x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    // The exponent of 1.0 puts the float in [1, 2) before the subtraction. A state of zero stays
    // zero and gives 0 on each call.
    const zk_uint32 bits = 0x3F800000u | (x & 0x007FFFFFu);
    zk_float32 f;
    std::memcpy(&f, &bits, sizeof(f));
    return f - 1.0f;
}

void EvaluateCurveScalar(zk_float32* out, zk_float32 x, const FFX::FXParamRecord* curve,
                         const zk_float32* context, zk_uint32* seed) {
    *out = curve->type < FFX::kParamTypeCount ? FFX::FXEvaluateParam(curve, x, context, seed) : 0.0f;
}

void ReadExtraIntParam(zk_int32* result, const ClusterDrawParamList& extensions, zk_int32 extensionCount,
                       zk_int32 k, const FFX::FXEffectInstance* context) {
    if (k < 0 || k >= extensionCount) return;
    ReadDrawParamInt(extensions, k, context, result);
}

zk_float32 FModScalar(zk_float32 x, zk_float32 y) { return std::fmod(x, y); }
zk_float32 ReciprocalScalar(zk_float32 x) { return 1.0f / x; }
zk_float32 FloorScalar(zk_float32 x) { return std::floor(x); }
zk_float32 Clamp01(zk_float32 x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
zk_uint32 GreaterMask(zk_float32 x, zk_float32 y) { return x > y ? 0xFFFFFFFFu : 0u; }
zk_uint32 IsInfiniteMask(zk_float32 x) { return std::isinf(x) ? 0xFFFFFFFFu : 0u; }
zk_float32 FloatLerp(zk_float32 a, zk_float32 b, zk_float32 t) { return a + (b - a) * t; }

zk_float32 FloatHermite(zk_float32 p0, zk_float32 m0, zk_float32 p1, zk_float32 m1, zk_float32 t) {
    const zk_float32 t2 = t * t, t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * p0 + (t3 - 2.0f * t2 + t) * m0 + (3.0f * t2 - 2.0f * t3) * p1 +
           (t3 - t2) * m1;
}

}  // namespace SfxFxBuilderRoutines
