/*
 * Computes sizes, colours, rotations, bases and fades for cluster particles in SSE lanes, choosing
 * between cases with masks so that four particles can take different paths in one pass. Curve
 * evaluation goes through one helper that shields the caller's seeds, and vector work goes through
 * a normalise that turns a zero vector into zero and not NaN. Size and rotation results are shaped
 * to feed the matrix composition, which also needs an orientation basis such as the billboard one.
 * The fade exists in a lane form and a scalar form that must stay in step, down to the order of
 * operands and additions.
 */
#include "SfxFramework/Source/Cluster/SfxClusterBuilderRoutines.h"

#include <smmintrin.h>

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ClassLibrary/Core/Math/ZKLaneMath.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace SfxClusterBuilderRoutinesDetail {

constexpr zk_float32 kPi = 3.14159265358979323846f;
constexpr zk_float32 kTwoPi = 6.28318530717958647692f;

// The curve at four inputs with a fresh copy of the group's seeds: the evaluators of the random
// kinds advance the words they are given.
inline __m128 Curve4(const ClusterCurve* curve, __m128 inputs, const zk_float32* context, const zk_uint32* random) {
    // Because each call starts from the same seeds, the order in which a routine evaluates its
    // curves does not affect the results.
    alignas(16) zk_uint32 seeds[4];
    std::memcpy(seeds, random, sizeof(seeds));
    return FFX::FXEvaluateParam4(curve, inputs, context, seeds);
}

// mask ? a : b per lane.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// The operand order matters: maxps returns its second operand when one is NaN, so a NaN lane
// becomes 0. With the operands swapped the NaN would pass through the max.
inline __m128 Clamp01(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f)); }

// The scalar forms of maxps and minps: the second operand when either is NaN, so the scalar fade
// gives what a lane gives.
inline zk_float32 MaxLikeLanes(zk_float32 a, zk_float32 b) { return a > b ? a : b; }
inline zk_float32 MinLikeLanes(zk_float32 a, zk_float32 b) { return a < b ? a : b; }
inline zk_float32 Clamp01(zk_float32 v) { return MinLikeLanes(MaxLikeLanes(v, 0.0f), 1.0f); }

// 1 / sqrt(lengthSquared), 0 where that is infinite (a zero vector).
inline __m128 InverseLength(__m128 lengthSquared) {
    // A zero length gives 1 / 0 = infinity, and clearing that lane keeps the later multiply from
    // forming 0 x infinity = NaN. Vectors so short that their squares underflow to 0 take the same
    // path.
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(lengthSquared));
    return AndNot4(InfinityMask4(inverse), inverse);
}

// Works in place; the shared factor is taken from all three components before one is overwritten.
// (3, 0, 4) has squared length 25 and factor 0.2, giving (0.6, 0, 0.8).
inline void Normalize(__m128* x, __m128* y, __m128* z) {
    const __m128 inverse =
        InverseLength(_mm_add_ps(_mm_add_ps(_mm_mul_ps(*x, *x), _mm_mul_ps(*y, *y)), _mm_mul_ps(*z, *z)));
    *x = _mm_mul_ps(*x, inverse);
    *y = _mm_mul_ps(*y, inverse);
    *z = _mm_mul_ps(*z, inverse);
}

inline void Cross(__m128* outX, __m128* outY, __m128* outZ, __m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by,
                  __m128 bz) {
    *outX = _mm_sub_ps(_mm_mul_ps(ay, bz), _mm_mul_ps(az, by));
    *outY = _mm_sub_ps(_mm_mul_ps(az, bx), _mm_mul_ps(ax, bz));
    *outZ = _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(ay, bx));
}

// The short polynomials of the Euler rotation, on the angle as it is.
inline __m128 PolySin(__m128 x) {
    // Horner form in x squared; the last multiply by x makes the result odd. An angle of 0 gives
    // exactly 0 here and exactly 1 in PolyCos, so unrotated particles get an exact identity.
    const __m128 x2 = _mm_mul_ps(x, x);
    __m128 p = _mm_set1_ps(-0.00016147594f);
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(0.008199913f));
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(-0.16652186f));
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(1.0f));
    return _mm_mul_ps(p, x);
}
inline __m128 PolyCos(__m128 x) {
    const __m128 x2 = _mm_mul_ps(x, x);
    __m128 p = _mm_set1_ps(-0.00092458795f);
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(0.0387826f));
    p = _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(-0.495348f));
    return _mm_add_ps(_mm_mul_ps(p, x2), _mm_set1_ps(1.0f));
}

// (-1)^k / n! for the twelve terms of the Taylor series of cosine (n = 2k) and sine (n = 2k + 1).
struct SeriesTable {
    zk_float32 cosine[12];
    zk_float32 sine[12];
};
// Keeps n! as a running product in double, since 23! is about 2.6e22 and overflows a 64-bit
// integer. The sign flips every second n: n = 2 gives cosine[1] = -1/2, and n = 5 gives sine[2] =
// +1/120.
constexpr SeriesTable MakeSeriesTable() {
    SeriesTable table{};
    zk_float64 factorial = 1.0;
    for (int n = 0; n < 24; ++n) {
        if (n > 1) factorial *= n;
        const zk_float64 term = ((n / 2) % 2 == 0 ? 1.0 : -1.0) / factorial;
        if (n % 2 == 0)
            table.cosine[n / 2] = static_cast<zk_float32>(term);
        else
            table.sine[n / 2] = static_cast<zk_float32>(term);
    }
    return table;
}
constexpr SeriesTable kSeries = MakeSeriesTable();

// Cosine and sine of t reduced into [-pi, pi], to degrees 22 and 23.
inline void SeriesCosSin(__m128 t, __m128* outCos, __m128* outSin) {
    const __m128 sign = _mm_and_ps(t, _mm_set1_ps(-0.0f));
    // Adding pi with the sign of t before truncating towards zero rounds to the nearest whole turn
    // on both sides of 0. For t = 4, 7.14 / 6.28 = 1.14 truncates to 1 and r = -2.28; for t = -4
    // the result is +2.28.
    const __m128 turns = _mm_round_ps(_mm_div_ps(_mm_add_ps(t, _mm_or_ps(_mm_set1_ps(kPi), sign)), _mm_set1_ps(kTwoPi)),
                                      _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m128 r = _mm_sub_ps(t, _mm_mul_ps(_mm_set1_ps(kTwoPi), turns));
    const __m128 r2 = _mm_mul_ps(r, r);
    __m128 c = _mm_set1_ps(kSeries.cosine[11]);
    __m128 s = _mm_set1_ps(kSeries.sine[11]);
    // Both series are run down together in r squared, highest term first. The sine sum lacks one
    // factor of r, which the final multiply supplies.
    for (int k = 10; k >= 0; --k) {
        c = _mm_add_ps(_mm_mul_ps(c, r2), _mm_set1_ps(kSeries.cosine[k]));
        s = _mm_add_ps(_mm_mul_ps(s, r2), _mm_set1_ps(kSeries.sine[k]));
    }
    *outCos = c;
    *outSin = _mm_mul_ps(s, r);
}

}  // namespace SfxClusterBuilderRoutinesDetail

__m128 EvaluateClusterCurve4(const ClusterCurve* curve, __m128 inputs, const zk_float32* context,
                             const zk_uint32* random) {
    return SfxClusterBuilderRoutinesDetail::Curve4(curve, inputs, context, random);
}

void EvaluateClusterSize(__m128* outWidth, __m128* outHeight, __m128* outWidth2, __m128* outHeight2,
                         const zk_uint32* random, const ClusterCurve* sizeCurves, __m128 age, __m128 birth,
                         __m128 uniformMask, __m128 swapMask, const zk_float32* context) {
    using namespace SfxClusterBuilderRoutinesDetail;
    const __m128 s0 = Curve4(&sizeCurves[0], birth, context, random);
    const __m128 s1 = Curve4(&sizeCurves[1], birth, context, random);
    const __m128 s2 = Curve4(&sizeCurves[2], age, context, random);
    const __m128 s3 = Curve4(&sizeCurves[3], age, context, random);
    const __m128 width = _mm_mul_ps(s0, s2);
    // In uniform lanes the birth width also scales the height, but the age curves stay separate,
    // so the proportions can still change over life. With s0 = 2, s1 = 5, s2 = 0.5 and s3 = 3 the
    // width is 1 and the height is 6 in a uniform lane, 15 otherwise.
    const __m128 height = _mm_mul_ps(s3, Select(uniformMask, s0, s1));
    *outWidth = width;
    *outHeight = height;
    *outWidth2 = Select(swapMask, height, width);
    *outHeight2 = Select(swapMask, width, height);
}

void EvaluateClusterColour(__m128* outRed, __m128* outGreen, __m128* outBlue, __m128* outAlpha,
                           const zk_uint32* random, const ClusterCurve* colourCurves, __m128 age, __m128 birth,
                           const zk_float32* context) {
    using namespace SfxClusterBuilderRoutinesDetail;
    // The table lets one index pair each channel with its two curves: alpha is k = 3 and
    // multiplies curve 3 at birth by curve 7 at age.
    __m128* out[4] = {outRed, outGreen, outBlue, outAlpha};
    __m128 born[4];
    for (int k = 0; k < 4; ++k) born[k] = Curve4(&colourCurves[k], birth, context, random);
    for (int k = 0; k < 4; ++k) *out[k] = _mm_mul_ps(born[k], Curve4(&colourCurves[4 + k], age, context, random));
}

void EvaluateClusterExtraParams(__m128 out[4], const ClusterCurve* curves, bool enabled, __m128 age,
                                const zk_float32* context, const zk_uint32* random) {
    using namespace SfxClusterBuilderRoutinesDetail;
    // The flag is tested before curves is touched, so the pointer may be null when enabled is
    // false.
    for (int k = 0; k < 4; ++k) out[k] = enabled ? Curve4(&curves[k], age, context, random) : _mm_set1_ps(1.0f);
}

void BuildEulerRotation4(__m128 out[9], __m128 angle0, __m128 angle1, __m128 angle2, __m128 zero) {
    using namespace SfxClusterBuilderRoutinesDetail;
    const __m128 sa = PolySin(angle0), ca = PolyCos(angle0);
    const __m128 sb = PolySin(angle1), cb = PolyCos(angle1);
    const __m128 sc = PolySin(angle2), cc = PolyCos(angle2);
    // For row vectors this is the product of a turn about z by angle2, then x by angle0, then y by
    // angle1. Changing the order of the turns changes all the mixed terms below.
    out[0] = _mm_add_ps(_mm_mul_ps(cb, cc), _mm_mul_ps(_mm_mul_ps(sa, sb), sc));
    out[1] = _mm_mul_ps(ca, sc);
    out[2] = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(sa, cb), sc), _mm_mul_ps(sb, cc));
    out[3] = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(sa, sb), cc), _mm_mul_ps(cb, sc));
    out[4] = _mm_mul_ps(ca, cc);
    out[5] = _mm_add_ps(_mm_mul_ps(sb, sc), _mm_mul_ps(_mm_mul_ps(sa, cb), cc));
    out[6] = _mm_mul_ps(sb, ca);
    // Negates by subtracting from the caller's zero, which must hold 0 in all four lanes for the
    // result to be a rotation.
    out[7] = _mm_sub_ps(zero, sa);
    out[8] = _mm_mul_ps(cb, ca);
}

void ComposeClusterParticleMatrices(__m128 out[12], __m128* x, __m128* y, __m128* z, const __m128 rotation[9],
                                    const __m128 basis[9], const Matrix34& cluster, __m128 width, __m128 height,
                                    __m128 width2, __m128 height2) {
    const __m128 one = _mm_set1_ps(1.0f);
    // When width2 = width and height2 = height, rows 0 and 1 are scaled whole, so the quad is
    // sized and then rotated. With the pair swapped, elements 0 and 3 carry the width and 1 and 4
    // the height, so the in-plane part is rotated first and then stretched along the basis axes.
    const __m128 scale[9] = {width, width2, width, height2, height, height, width, height, one};
    __m128 s[9];
    for (int e = 0; e < 9; ++e) s[e] = _mm_mul_ps(rotation[e], scale[e]);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            out[3 * i + k] = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(s[3 * i], basis[k]), _mm_mul_ps(s[3 * i + 1], basis[3 + k])),
                _mm_mul_ps(s[3 * i + 2], basis[6 + k]));
    // All three rows need the untransformed position, so x, y and z are replaced only after the
    // loop. The size does not affect the position: a row (1, 0, 0, 10) takes x = 2 to 12 whatever
    // the width.
    const __m128 px = *x, py = *y, pz = *z;
    for (int j = 0; j < 3; ++j) {
        const Vector4& row = cluster.row[j];
        out[9 + j] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(row.x), px), _mm_mul_ps(_mm_set1_ps(row.y), py)),
                                           _mm_mul_ps(_mm_set1_ps(row.z), pz)),
                                _mm_set1_ps(row.w));
    }
    *x = out[9];
    *y = out[10];
    *z = out[11];
}

void BuildDirectionalBillboardBasis4(__m128 out[9], const Vector4& eye, __m128 worldX, __m128 worldY, __m128 worldZ,
                                     const zk_float32* directionX, const zk_float32* directionY,
                                     const zk_float32* directionZ, zk_int32 offset, __m128 angle,
                                     const Matrix44& fallback) {
    using namespace SfxClusterBuilderRoutinesDetail;
    // The unit way to the eye.
    __m128 ex = _mm_sub_ps(_mm_set1_ps(eye.x), worldX);
    __m128 ey = _mm_sub_ps(_mm_set1_ps(eye.y), worldY);
    __m128 ez = _mm_sub_ps(_mm_set1_ps(eye.z), worldZ);
    Normalize(&ex, &ey, &ez);

    // The direction, or the fallback's third row where it is zero.
    const __m128 zero = _mm_setzero_ps();
    __m128 dx = _mm_loadu_ps(directionX + offset);
    __m128 dy = _mm_loadu_ps(directionY + offset);
    __m128 dz = _mm_loadu_ps(directionZ + offset);
    // Only an exactly zero direction counts, and all three components must be zero. The fallback
    // goes in before the normalise, so its row need not have unit length.
    const __m128 none =
        _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(dx, zero), _mm_cmpeq_ps(dy, zero)), _mm_cmpeq_ps(dz, zero));
    const Vector4& row2 = fallback.row[2];
    dx = Select(none, _mm_set1_ps(row2.x), dx);
    dy = Select(none, _mm_set1_ps(row2.y), dy);
    dz = Select(none, _mm_set1_ps(row2.z), dz);
    Normalize(&dx, &dy, &dz);

    __m128 sx, sy, sz;
    // Side is direction x eye and normal is direction x side, so the normal points away from the
    // eye. With direction (0, 1, 0) and eye (0, 0, 1), side is (1, 0, 0) and normal is (0, 0, -1).
    Cross(&sx, &sy, &sz, dx, dy, dz, ex, ey, ez);
    // The cross product of two unit vectors is only as long as the sine of the angle between them,
    // so it has to be brought back to unit length.
    Normalize(&sx, &sy, &sz);
    __m128 nx, ny, nz;
    Cross(&nx, &ny, &nz, dx, dy, dz, sx, sy, sz);
    Normalize(&nx, &ny, &nz);

    __m128 c, s;
    // This version reduces the angle itself, so angles here need not be wrapped beforehand as they
    // must be for BuildEulerRotation4.
    SeriesCosSin(angle, &c, &s);
    // The rotation formula holds only for a unit axis; a zero axis stays zero.
    Normalize(&nx, &ny, &nz);
    // Rot = c I + (1 - c) n n^T + s [n]x.
    const __m128 k = _mm_sub_ps(_mm_set1_ps(1.0f), c);
    const __m128 n[3] = {nx, ny, nz};
    __m128 rot[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rot[3 * i + j] = _mm_mul_ps(_mm_mul_ps(k, n[i]), n[j]);
    // Index 4 * i walks the diagonal elements 0, 4 and 8. The lines after it add the sine terms,
    // which have opposite signs across the diagonal.
    for (int i = 0; i < 3; ++i) rot[4 * i] = _mm_add_ps(rot[4 * i], c);
    const __m128 snx = _mm_mul_ps(s, nx), sny = _mm_mul_ps(s, ny), snz = _mm_mul_ps(s, nz);
    rot[1] = _mm_sub_ps(rot[1], snz);
    rot[2] = _mm_add_ps(rot[2], sny);
    rot[3] = _mm_add_ps(rot[3], snz);
    rot[5] = _mm_sub_ps(rot[5], snx);
    rot[6] = _mm_sub_ps(rot[6], sny);
    rot[7] = _mm_add_ps(rot[7], snx);

    const __m128 d[3] = {dx, dy, dz};
    const __m128 side[3] = {sx, sy, sz};
    // The normal is the axis of the turn and is stored as it is; only direction and side are
    // rotated. A quarter turn (c = 0, s = 1) takes the direction onto side and side onto the
    // negated direction. With a zero normal the matrix is just c times the identity.
    for (int i = 0; i < 3; ++i) {
        out[i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(rot[3 * i], d[0]), _mm_mul_ps(rot[3 * i + 1], d[1])),
                            _mm_mul_ps(rot[3 * i + 2], d[2]));
        out[3 + i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(rot[3 * i], side[0]), _mm_mul_ps(rot[3 * i + 1], side[1])),
                                _mm_mul_ps(rot[3 * i + 2], side[2]));
        out[6 + i] = n[i];
    }
}

void ApplyDistanceFade4(__m128* alpha, __m128 worldX, __m128 worldY, __m128 worldZ, const Vector4& eye,
                        zk_float32 nearStart, zk_float32 farStart, zk_float32 farRange, zk_float32 nearEndSquared) {
    using namespace SfxClusterBuilderRoutinesDetail;
    const __m128 ex = _mm_sub_ps(_mm_set1_ps(eye.x), worldX);
    const __m128 ey = _mm_sub_ps(_mm_set1_ps(eye.y), worldY);
    const __m128 ez = _mm_sub_ps(_mm_set1_ps(eye.z), worldZ);
    // The distance stays squared, which saves a root; the starts are squared below to match.
    const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)), _mm_mul_ps(ez, ez));
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 f = one;
    if (farStart > 0.0f) {
        const __m128 f2 = _mm_set1_ps(farStart * farStart);
        // For a far start of 10 and an end of 20, farRange is 300, so a squared distance of 250
        // gives 1 - 150 / 300 = 0.5. A farRange of 0 makes a hard cut, as the infinite quotient
        // clamps to 1.
        const __m128 farFade = _mm_sub_ps(one, Clamp01(_mm_div_ps(_mm_sub_ps(d, f2), _mm_set1_ps(farRange))));
        f = Select(_mm_cmpgt_ps(d, f2), farFade, f);
    }
    if (nearStart > 0.0f) {
        const __m128 n2 = _mm_set1_ps(nearStart * nearStart);
        const __m128 e = _mm_set1_ps(nearEndSquared);
        // For a near start of 4 and an end of 2, a squared distance of 10 gives (10 - 4) / (16 -
        // 4) = 0.5. Closer than the end, the numerator is held at 0 and the particle vanishes.
        const __m128 numerator = _mm_max_ps(_mm_sub_ps(d, e), _mm_setzero_ps());
        const __m128 denominator = _mm_max_ps(_mm_sub_ps(n2, e), _mm_setzero_ps());
        // A zero denominator would give NaN or infinity, and infinity clamps to 1; the mask forces
        // those lanes to 0.
        const __m128 nearFade = _mm_and_ps(Clamp01(_mm_div_ps(numerator, denominator)),
                                       _mm_cmpneq_ps(denominator, _mm_setzero_ps()));
        // Selected over f and not multiplied into it, so this step must follow the far fade.
        f = Select(_mm_cmplt_ps(d, n2), nearFade, f);
    }
    *alpha = _mm_mul_ps(*alpha, f);
}

void ApplyDistanceFade(zk_float32* alpha, zk_float32 worldX, zk_float32 worldY, zk_float32 worldZ, const Vector4& eye,
                       zk_float32 nearStart, zk_float32 farStart, zk_float32 farRange, zk_float32 nearEndSquared,
                       bool zeroStartFades) {
    using namespace SfxClusterBuilderRoutinesDetail;
    const zk_float32 ex = eye.x - worldX;
    const zk_float32 ey = eye.y - worldY;
    const zk_float32 ez = eye.z - worldZ;
    // The sum is grouped as in the lane form; another order could round differently and break the
    // bit match.
    const zk_float32 d = (ex * ex + ey * ey) + ez * ez;
    zk_float32 f = 1.0f;
    // With the flag set and farStart 0, the fade begins at the eye: a farRange of 400 and a
    // squared distance of 100 give 0.75.
    if (farStart > 0.0f || (zeroStartFades && farStart == 0.0f)) {
        const zk_float32 f2 = farStart * farStart;
        if (d > f2) f = 1.0f - Clamp01((d - f2) / farRange);
    }
    if (nearStart > 0.0f || (zeroStartFades && nearStart == 0.0f)) {
        const zk_float32 n2 = nearStart * nearStart;
        if (d < n2) {
            const zk_float32 denominator = MaxLikeLanes(n2 - nearEndSquared, 0.0f);
            // The test takes the place of the lane form's mask: a start no farther out than the
            // end gives 0 without dividing.
            f = denominator != 0.0f ? Clamp01(MaxLikeLanes(d - nearEndSquared, 0.0f) / denominator) : 0.0f;
        }
    }
    *alpha *= f;
}
