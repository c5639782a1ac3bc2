// The per-particle work the cluster vertex builders share: curve-driven size, colour and extra
// shader values, the Euler rotation, the world axes and position, the direction-aligned basis and
// the distance fade of alpha.
//
// Everything but ApplyDistanceFade works on a group of four particles: every per-particle value is
// a lane vector (__m128), lane k belonging to particle 4g + k, and a 3x3 matrix of a group is nine
// lane vectors in row order (row 0 elements 0, 1, 2, then row 1, then row 2). Each curve is
// evaluated once per group through the effect library's four-lane evaluators. No state, no
// allocation, safe on any thread; each call is O(1).
#pragma once

#include <xmmintrin.h>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;
struct Matrix44;
struct Vector4;
namespace FFX {
struct FXParamRecord;
}

// A curve record of an appearance's parameter block: the evaluator kind and the curve's data.
// Routines taking several curves read that many consecutive records.
typedef FFX::FXParamRecord ClusterCurve;

// Curves and randomness. `random` is the group's four 32-bit curve seeds; every curve is handed
// its own copy, so a particle's random curves depend on its seed alone and the caller's seeds are
// never changed. `context` is the evaluation context of the draw, handed to every evaluator as it
// is.

// One curve at four inputs with its own copy of the group's seeds.
__m128 EvaluateClusterCurve4(const ClusterCurve* curve, __m128 inputs, const zk_float32* context,
                             const zk_uint32* random);

// width = s0(birth) x s2(age); height = s3(age) x (uniform lanes ? s0(birth) : s1(birth)); the
// second pair is (height, width) in the lanes of swapMask, else (width, height). Masks are all
// ones or all zeros per lane. sizeCurves: s0..s3.
void EvaluateClusterSize(__m128* outWidth, __m128* outHeight, __m128* outWidth2, __m128* outHeight2,
                         const zk_uint32* random, const ClusterCurve* sizeCurves, __m128 age, __m128 birth,
                         __m128 uniformMask, __m128 swapMask, const zk_float32* context);

// Channel k = c_k(birth) x c_{k+4}(age) for red, green, blue, alpha. colourCurves: c0..c7.
void EvaluateClusterColour(__m128* outRed, __m128* outGreen, __m128* outBlue, __m128* outAlpha,
                           const zk_uint32* random, const ClusterCurve* colourCurves, __m128 age, __m128 birth,
                           const zk_float32* context);

// With enabled, out[k] = curve k(age) for k = 0..3; otherwise all four are exactly 1.0 and no
// curve is read.
void EvaluateClusterExtraParams(__m128 out[4], const ClusterCurve* curves, bool enabled, __m128 age,
                                const zk_float32* context, const zk_uint32* random);

// The rotation of Euler angles a (lanes 0), b (1), c (2):
//   row 0 (cb cc + sa sb sc, ca sc, sa cb sc - sb cc)
//   row 1 (sa sb cc - cb sc, ca cc, sb sc + sa cb cc)
//   row 2 (sb ca, zero - sa, cb ca)
// Sine and cosine are short odd and even polynomials applied to the angle as it is, with no range
// reduction: they follow the true functions to within 6e-3 on [-pi, pi] and drift away beyond it,
// so angles must already be wrapped into that range.
void BuildEulerRotation4(__m128 out[9], __m128 angle0, __m128 angle1, __m128 angle2, __m128 zero);

// out rows 0-2: the particle's world axes S x B, where S is the rotation scaled element by element
// (row 0 by (w, w2, w), row 1 by (h2, h, h), row 2 by (w, h, 1)) and B the orientation basis; row
// 3: the world position (X, Y, Z, 1) through the cluster matrix (one row per world component),
// which also replaces x, y and z.
void ComposeClusterParticleMatrices(__m128 out[12], __m128* x, __m128* y, __m128* z, const __m128 rotation[9],
                                    const __m128 basis[9], const Matrix34& cluster, __m128 width, __m128 height,
                                    __m128 width2, __m128 height2);

// The basis of quads that face along each particle's direction: row 0 the quad's x axis, row 1
// its y axis, row 2 its normal. The direction is read from directionX/Y/Z at offset (four
// floats each, no alignment needed); a zero direction takes row 2 (x, y, z) of fallback. The
// side axis is perpendicular to the direction and the way to the eye, the normal to both; the
// pair is turned by each lane's angle about the normal. A lane whose eye sits on the particle, or
// on its direction line, gets zero side and normal rows (the quad collapses).
void BuildDirectionalBillboardBasis4(__m128 out[9], const Vector4& eye, __m128 worldX, __m128 worldY, __m128 worldZ,
                                     const zk_float32* directionX, const zk_float32* directionY,
                                     const zk_float32* directionZ, zk_int32 offset, __m128 angle,
                                     const Matrix44& fallback);

// Scales alpha by the distance fade of each particle, linear in the squared distance D from the
// eye. Far: with farStart > 0 and D > farStart^2, f = 1 - clamp01((D - farStart^2) / farRange).
// Near (replacing the far result): with nearStart > 0 and D < nearStart^2,
// f = clamp01(max(D - E, 0) / max(nearStart^2 - E, 0)) with E = nearEndSquared, 0 when that
// denominator is 0. Callers give farRange = farEnd^2 - farStart^2 (1 when the far end is negative)
// and E = nearEnd^2 (1 when the near end is negative). A particle exactly at either start keeps
// its alpha.
void ApplyDistanceFade4(__m128* alpha, __m128 worldX, __m128 worldY, __m128 worldZ, const Vector4& eye,
                        zk_float32 nearStart, zk_float32 farStart, zk_float32 farRange, zk_float32 nearEndSquared);
// The same for one particle; gives the bits the four-lane form gives its lane. With
// zeroStartFades a start of 0 also switches its fade on (the shader context's per-item fade, where
// a far start of 0 fades everything beyond the eye).
void ApplyDistanceFade(zk_float32* alpha, zk_float32 worldX, zk_float32 worldY, zk_float32 worldZ, const Vector4& eye,
                       zk_float32 nearStart, zk_float32 farStart, zk_float32 farRange, zk_float32 nearEndSquared,
                       bool zeroStartFades = false);
