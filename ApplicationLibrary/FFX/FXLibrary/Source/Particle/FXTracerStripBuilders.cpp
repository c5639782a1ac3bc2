/*
 * Builds ribbon vertices along two parallel paths: BuildFour works in single-precision SSE lanes,
 * BuildPoint in scalar doubles, and the exported builders pick a path and pass a facing flag. Both
 * paths take the direction to the next point, derive side and normal from the eye or a given axis,
 * fade the alpha by trail position and age, pack the results and end in Write. A change to a
 * formula in one path needs the same change in the other, or a seam shows where the whole groups
 * end. FXComputePointBounds is independent of the builders.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"

#include <smmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

namespace FXTracerStripBuildersDetail {

// A component clamped to [-1, 1] (NaN to -1), so its byte stays in 0 to 254.
zk_float32 ClampUnit(zk_float32 c) { return c >= -1.0f ? (c > 1.0f ? 1.0f : c) : -1.0f; }

// Clamps first because PackNormalScalar does not: a component of 2 would become 381, which no
// longer fits a byte. After the clamp 1 gives 254, 0 gives 127 and -1 gives 0.
zk_uint32 PackUnit(const zk_float32 v[3]) {
    return PackNormalScalar(ClampUnit(v[0]), ClampUnit(v[1]), ClampUnit(v[2]));
}

// Clamps x, y and z in place, so the caller's arrays hold the clamped values afterwards; pass a
// copy of anything still needed. The arrays must be 16-byte aligned, because PackNormalLanes uses
// aligned loads and stores even though the clamp does not.
void PackUnitLanes(zk_uint32 out[4], zk_float32 x[4], zk_float32 y[4], zk_float32 z[4]) {
    const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
    // max(NaN, -1) answers -1: the second operand.
    for (zk_float32* c : {x, y, z}) _mm_storeu_ps(c, _mm_min_ps(_mm_max_ps(_mm_loadu_ps(c), lo), hi));
    PackNormalLanes(out, x, y, z);
}

// v × 1/|v| in double precision, 0 for a zero-length vector.
void NormalizeDouble(double v[3]) {
    // A zero length makes inv infinite, and 0 × infinity would be NaN, hence the test in the loop.
    const double inv = 1.0 / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int j = 0; j < 3; ++j) v[j] = std::isinf(inv) ? 0.0 : v[j] * inv;
}

// out must be a different array from a and b, since out[0] is written before a[0] and b[0] are
// read. Swapping the operands flips the sign; the convention matches CrossLanes3.
void CrossDouble(double out[3], const double a[3], const double b[3]) {
    out[0] = a[1] * b[2] - b[1] * a[2];
    out[1] = b[0] * a[2] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The reciprocals of the fade lengths: 1 for a length of 0 or less.
double FadeReciprocal(zk_float32 length) { return length > 0.0f ? 1.0 / length : 1.0; }

// Rises linearly from 0 at either tip of the trail to 1 inside it. With total 10, oldEnd 4 and
// newEnd 2, index 0 gives 0, index 1 gives 0.25, indices 4 to 7 give 1, index 8 gives 0.5 and
// index 9 gives 0.
double Fade(zk_int32 idx, const FXTracerStripParams& p) {
    const zk_int32 fromNew = (p.total - 1) - idx;
    // A fade length that is no number applies at neither end.
    if (idx < p.oldEnd) return idx * FadeReciprocal(p.oldEnd);
    if (fromNew < p.newEnd) return fromNew * FadeReciprocal(p.newEnd);
    return 1.0;
}

// A life of 0 or less makes inv -1, so 1 + age clamps to 1 for ages from 0 up and nothing fades.
// Otherwise the remaining share of life is squared: age 1 of life 4 gives 0.75, then 0.5625.
double AgeFade(double age, zk_float32 life) {
    const double inv = life > 0.0f ? 1.0 / life : -1.0;
    const double f = std::clamp(1.0 - age * inv, 0.0, 1.0);
    return f * f;
}

// side is the unclamped vector, so its length scales the ribbon: length 2 with width 0.5 puts each
// edge 1 away from the point. A zero side puts both vertices on the point, which keeps the count
// at two per point.
void Write(FXTracerVertex* out, const zk_float32 p[3], const zk_float32 side[3], zk_float32 width, zk_uint32 n,
           zk_uint32 s, zk_uint32 t, zk_uint32 colour, zk_float32 u, zk_float32 v, zk_float32 frameSize,
           zk_float32 value) {
    // Value-initialised so that the reserved floats go out as 0.
    FXTracerVertex a{};
    a.normal = n;
    a.side = s;
    a.direction = t;
    a.colour = colour;
    a.u = u;
    a.value = value;
    FXTracerVertex b = a;
    for (int j = 0; j < 3; ++j) {
        a.position[j] = p[j] + side[j] * width;
        b.position[j] = p[j] - side[j] * width;
    }
    a.v = v;
    b.v = v + frameSize;
    out[0] = a;
    out[1] = b;
}

// One point of the one-point forms.
void BuildPoint(FXTracerVertex* out, zk_int32 k, const FXTracerStripPoints& pts, const FXTracerStripParams& prm,
                bool facing) {
    const double p[3] = {pts.xs[k], pts.ys[k], pts.zs[k]};
    // Only the position arrays are read at k + 1; the others need no entry past the last point.
    double T[3] = {pts.xs[k + 1] - p[0], pts.ys[k + 1] - p[1], pts.zs[k + 1] - p[2]};
    NormalizeDouble(T);
    double S[3], N[3];
    if (facing) {
        for (int j = 0; j < 3; ++j) N[j] = static_cast<double>(prm.eye[j]) - p[j];
        NormalizeDouble(N);
        // N × T here and T × S below share one handedness: T (1, 0, 0) with N (0, 0, 1) gives S
        // (0, 1, 0), and T × S gives N back. Looking exactly along the segment makes the product
        // zero, so the ribbon has no width there.
        CrossDouble(S, N, T);
        NormalizeDouble(S);
    } else {
        // Step 0 stays on the first axis. The axis is used as given, not normalised, so its length
        // carries into the ribbon's width.
        const zk_int32 a = k * pts.axisStep;
        S[0] = pts.axisXs[a];
        S[1] = pts.axisYs[a];
        S[2] = pts.axisZs[a];
        CrossDouble(N, T, S);
        NormalizeDouble(N);
    }
    // The position fade needs the index within the whole trail, not within this call.
    const zk_int32 idx = prm.start + k;
    const double age = static_cast<double>(prm.t) - pts.times[k];
    const zk_float32 alpha = static_cast<zk_float32>(prm.colour[3] * Fade(idx, prm) * AgeFade(age, prm.life));
    const zk_uint32 colour = PackColorScalar(&prm.colour[0], &prm.colour[1], &prm.colour[2], &alpha);
    zk_float32 fp[3], fs[3], fn[3], ft[3];
    for (int j = 0; j < 3; ++j) {
        fp[j] = static_cast<zk_float32>(p[j]);
        fs[j] = static_cast<zk_float32>(S[j]);
        fn[j] = static_cast<zk_float32>(N[j]);
        ft[j] = static_cast<zk_float32>(T[j]);
    }
    const zk_float32 extra = pts.extras != nullptr ? pts.extras[k] : 0.0f;
    const zk_float32 v = static_cast<zk_float32>(static_cast<double>(extra) + prm.frameOffset);
    Write(out + 2 * k, fp, fs, prm.width, PackUnit(fn), PackUnit(fs), PackUnit(ft), colour, pts.us[k], v,
          prm.frameSize, prm.vertexValue);
}

void BuildOne(FXTracerVertex* vertices, zk_int32 count, const FXTracerStripPoints& pts,
              const FXTracerStripParams& prm, bool facing) {
    // Each point writes only its own two vertices at 2 × k, so no point depends on another's
    // output; a count of 0 or less writes nothing.
    for (zk_int32 k = count - 1; k >= 0; --k) BuildPoint(vertices, k, pts, prm, facing);
}

// Unaligned, because the builder also loads from at + 1, which cannot be 16-byte aligned when at
// is.
inline __m128 Load(const zk_float32* a, zk_int32 at) { return _mm_loadu_ps(a + at); }

// Group g covers points 4g to 4g + 3 and vertices 8g to 8g + 7, and loads positions up to index 4g
// + 4 for the last lane's direction.
void BuildFour(FXTracerVertex* vertices, zk_int32 groups, const FXTracerStripPoints& pts,
               const FXTracerStripParams& prm, bool facing) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 invOld = _mm_set1_ps(static_cast<zk_float32>(FadeReciprocal(prm.oldEnd)));
    const __m128 invNew = _mm_set1_ps(static_cast<zk_float32>(FadeReciprocal(prm.newEnd)));
    const __m128 invLife = _mm_set1_ps(prm.life > 0.0f ? 1.0f / prm.life : -1.0f);
    const __m128 oldEnd = _mm_set1_ps(prm.oldEnd);
    const __m128 newEnd = _mm_set1_ps(prm.newEnd);
    const __m128i last = _mm_set1_epi32(prm.total - 1);
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        const zk_int32 at = 4 * g;
        alignas(16) zk_float32 P[3][4], T[3][4], S[3][4], N[3][4];
        const zk_float32* axes[3] = {pts.xs, pts.ys, pts.zs};
        for (int j = 0; j < 3; ++j) {
            const __m128 p = Load(axes[j], at);
            _mm_store_ps(P[j], p);
            _mm_store_ps(T[j], _mm_sub_ps(Load(axes[j], at + 1), p));
        }
        NormalizeLanes3(T[0], T[1], T[2], T[0], T[1], T[2]);
        if (facing) {
            for (int j = 0; j < 3; ++j) _mm_store_ps(N[j], _mm_sub_ps(_mm_set1_ps(prm.eye[j]), _mm_load_ps(P[j])));
            NormalizeLanes3(N[0], N[1], N[2], N[0], N[1], N[2]);
            CrossLanes3(S[0], S[1], S[2], N[0], N[1], N[2], T[0], T[1], T[2]);
            NormalizeLanes3(S[0], S[1], S[2], S[0], S[1], S[2]);
        } else {
            const zk_float32* axis[3] = {pts.axisXs, pts.axisYs, pts.axisZs};
            // With step 0 the axis arrays may hold a single float, so that element is spread over
            // the lanes instead of loading four.
            for (int j = 0; j < 3; ++j)
                _mm_store_ps(S[j], pts.axisStep != 0 ? Load(axis[j], at) : _mm_set1_ps(axis[j][0]));
            CrossLanes3(N[0], N[1], N[2], T[0], T[1], T[2], S[0], S[1], S[2]);
            NormalizeLanes3(N[0], N[1], N[2], N[0], N[1], N[2]);
        }
        // The fade cases as masks: the old end wins where both apply.
        const __m128i idx = _mm_add_epi32(_mm_set1_epi32(prm.start + at), _mm_setr_epi32(0, 1, 2, 3));
        const __m128 idxF = _mm_cvtepi32_ps(idx);
        const __m128 fromNew = _mm_cvtepi32_ps(_mm_sub_epi32(last, idx));
        const __m128 inOld = _mm_cmplt_ps(idxF, oldEnd);
        // Removing inOld keeps the masks disjoint; the OR below would otherwise mix the bits of
        // two floats.
        const __m128 inNew = _mm_andnot_ps(inOld, _mm_cmplt_ps(fromNew, newEnd));
        const __m128 oldFade = _mm_mul_ps(idxF, invOld);
        const __m128 newFade = _mm_mul_ps(fromNew, invNew);
        const __m128 rest = _mm_andnot_ps(_mm_or_ps(inOld, inNew), one);
        const __m128 fade =
            _mm_or_ps(_mm_or_ps(_mm_and_ps(inOld, oldFade), _mm_and_ps(inNew, newFade)), rest);
        const __m128 age = _mm_sub_ps(_mm_set1_ps(prm.t), Load(pts.times, at));
        // A NaN age gives the factor 0 here, since maxps answers its second operand.
        const __m128 f = _mm_min_ps(_mm_max_ps(_mm_sub_ps(one, _mm_mul_ps(age, invLife)), zero), one);
        alignas(16) zk_float32 channel[4][4];
        for (int c = 0; c < 3; ++c) _mm_store_ps(channel[c], _mm_set1_ps(prm.colour[c]));
        _mm_store_ps(channel[3], _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(prm.colour[3]), fade), _mm_mul_ps(f, f)));
        alignas(16) zk_uint32 colour[4], n[4], s[4], t[4];
        PackColorLanes(colour, channel[0], channel[1], channel[2], channel[3]);
        // PackUnitLanes clamps its inputs, while Write needs the unclamped S for the edge
        // positions. N and T are not read again, so they need no copy.
        alignas(16) zk_float32 Sp[3][4];
        std::memcpy(Sp, S, sizeof Sp);
        PackUnitLanes(n, N[0], N[1], N[2]);
        PackUnitLanes(s, Sp[0], Sp[1], Sp[2]);
        PackUnitLanes(t, T[0], T[1], T[2]);
        alignas(16) zk_float32 v[4];
        const __m128 extras = pts.extras != nullptr ? Load(pts.extras, at) : zero;
        _mm_store_ps(v, _mm_add_ps(extras, _mm_set1_ps(prm.frameOffset)));
        for (int k = 0; k < 4; ++k) {
            const zk_float32 p[3] = {P[0][k], P[1][k], P[2][k]};
            const zk_float32 side[3] = {S[0][k], S[1][k], S[2][k]};
            FXTracerStripBuildersDetail::Write(vertices + 2 * (at + k), p, side, prm.width, n[k], s[k], t[k],
                                               colour[k], pts.us[at + k], v[k], prm.frameSize, prm.vertexValue);
        }
    }
}

}  // namespace FXTracerStripBuildersDetail

// A trail of 11 points takes two groups here and three points in the one-point form, with the
// arrays advanced by 8, vertices by 16 and start by 8; total and the fade lengths stay the same.
void FXBuildTracerStripFacing4(FXTracerVertex* vertices, zk_int32 groupCount, const FXTracerStripPoints& points,
                               const FXTracerStripParams& params) {
    FXTracerStripBuildersDetail::BuildFour(vertices, groupCount, points, params, true);
}
void FXBuildTracerStripFacing(FXTracerVertex* vertices, zk_int32 count, const FXTracerStripPoints& points,
                              const FXTracerStripParams& params) {
    FXTracerStripBuildersDetail::BuildOne(vertices, count, points, params, true);
}
void FXBuildTracerStripAxis4(FXTracerVertex* vertices, zk_int32 groupCount, const FXTracerStripPoints& points,
                             const FXTracerStripParams& params) {
    FXTracerStripBuildersDetail::BuildFour(vertices, groupCount, points, params, false);
}
void FXBuildTracerStripAxis(FXTracerVertex* vertices, zk_int32 count, const FXTracerStripPoints& points,
                            const FXTracerStripParams& params) {
    FXTracerStripBuildersDetail::BuildOne(vertices, count, points, params, false);
}

void FXComputePointBounds(Vector4* outMin, Vector4* outMax, zk_int32 count, const zk_float32* xs,
                          const zk_float32* ys, const zk_float32* zs) {
    const zk_int32 groups = count > 0 ? count / 4 : 0;
    zk_float32 lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    // Inverted limits, so the first point replaces both; with no points they stay as they are.
    zk_float32 hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    const zk_float32* axes[3] = {xs, ys, zs};
    // The points past the last whole group go first: of 11 points, this loop takes 8 to 10.
    for (zk_int32 i = groups * 4; i < count; ++i)
        for (int j = 0; j < 3; ++j) {
            lo[j] = std::min(lo[j], axes[j][i]);
            hi[j] = std::max(hi[j], axes[j][i]);
        }
    // Seeding the lanes with lo and hi carries the leftover points into the result, so the final
    // reduction covers both parts. Without a whole group lo and hi are already final.
    for (int j = 0; j < 3 && groups > 0; ++j) {
        __m128 mn = _mm_set1_ps(lo[j]);
        __m128 mx = _mm_set1_ps(hi[j]);
        for (zk_int32 g = groups - 1; g >= 0; --g) {
            const __m128 v = _mm_loadu_ps(axes[j] + 4 * g);
            mn = _mm_min_ps(mn, v);
            mx = _mm_max_ps(mx, v);
        }
        alignas(16) zk_float32 a[4], b[4];
        _mm_store_ps(a, mn);
        _mm_store_ps(b, mx);
        lo[j] = std::min(std::min(a[0], a[1]), std::min(a[2], a[3]));
        hi[j] = std::max(std::max(b[0], b[1]), std::max(b[2], b[3]));
    }
    *outMin = {lo[0], lo[1], lo[2], 1.0f};
    *outMax = {hi[0], hi[1], hi[2], 1.0f};
}

}  // namespace FFX
