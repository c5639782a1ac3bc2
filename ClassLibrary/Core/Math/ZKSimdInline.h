// Inline SSE helpers shared by the geometry sources of this folder. Not part of the public
// interface: include it only from .cpp files of ClassLibrary/Core/Math.
#pragma once

#include <smmintrin.h>

#include <cstring>

#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKMathInternal {

constexpr zk_float32 kEpsilon = 1.1920929e-7f;  // FLT_EPSILON

inline __m128 Load(const Vector4* v) { return _mm_load_ps(&v->x); }
inline void Store(Vector4* v, __m128 a) { _mm_store_ps(&v->x, a); }
inline Vector4 ToVector(__m128 a) {
    Vector4 v;
    _mm_store_ps(&v.x, a);
    return v;
}

inline __m128 Splat(zk_float32 f) { return _mm_set1_ps(f); }
inline zk_float32 Lane0(__m128 a) { return _mm_cvtss_f32(a); }

// Clears lane w.
inline __m128 ZeroW(__m128 a) { return _mm_blend_ps(a, _mm_setzero_ps(), 0x8); }
// Sets lane w to 1.
inline __m128 OneW(__m128 a) { return _mm_blend_ps(a, _mm_set1_ps(1.0f), 0x8); }

// Dot products broadcast to every lane.
inline __m128 Dot3(__m128 a, __m128 b) { return _mm_dp_ps(a, b, 0x7F); }
inline __m128 Dot4(__m128 a, __m128 b) { return _mm_dp_ps(a, b, 0xFF); }
inline zk_float32 Dot3f(__m128 a, __m128 b) { return Lane0(Dot3(a, b)); }
inline zk_float32 Dot4f(__m128 a, __m128 b) { return Lane0(Dot4(a, b)); }
inline zk_float32 Dot3f(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Cross product of x, y, z; lane w is 0.
inline __m128 Cross(__m128 a, __m128 b) {
    const __m128 aYZX = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bYZX = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(a, bYZX), _mm_mul_ps(aYZX, b));
    return ZeroW(_mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1)));
}

// a where the mask lane is set, else b.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_blendv_ps(b, a, mask); }

// The quiet NaN 0x7FC00000 in every lane.
inline __m128 QuietNaN() { return _mm_castsi128_ps(_mm_set1_epi32(0x7FC00000)); }

// Scales x, y, z to unit length with w = 0: an infinite squared length gives quiet NaN lanes, a
// zero length gives zero.
inline __m128 Normalize3(__m128 v) {
    const __m128 v3 = ZeroW(v);
    const zk_float32 lengthSq = Dot3f(v3, v3);
    if (lengthSq == __builtin_inff()) return QuietNaN();
    const __m128 length = _mm_sqrt_ps(Splat(lengthSq));
    const __m128 nonZero = _mm_cmpneq_ps(length, _mm_setzero_ps());
    return _mm_and_ps(nonZero, _mm_div_ps(v3, length));
}

// a + t * b over four lanes.
inline __m128 MulAdd(__m128 a, zk_float32 t, __m128 b) { return _mm_add_ps(a, _mm_mul_ps(Splat(t), b)); }

inline zk_uint32 FloatBits(zk_float32 f) {
    zk_uint32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// How a linear component's parameter is bounded: a segment in [0, 1], a ray from 0, a line not at all.
enum class Reading { kSegment, kRay, kLine };

// Stores a result the caller asked for (out is optional).
inline void Put(zk_float32* out, zk_float32 value) {
    if (out != nullptr) *out = value;
}

inline Segment3 MakeSegment(__m128 origin, __m128 direction) {
    Segment3 segment;
    Store(&segment.origin, OneW(origin));
    Store(&segment.direction, ZeroW(direction));
    return segment;
}

// The rectangle's edges (origin, edge0), (origin, edge1), (origin + edge1, edge0), (origin + edge0, edge1).
inline void RectangleEdgeSegments(const Rectangle3* r, Segment3 out[4]) {
    const __m128 O = Load(&r->origin);
    const __m128 A = Load(&r->edge0);
    const __m128 B = Load(&r->edge1);
    out[0] = MakeSegment(O, A);
    out[1] = MakeSegment(O, B);
    out[2] = MakeSegment(_mm_add_ps(O, B), A);
    out[3] = MakeSegment(_mm_add_ps(O, A), B);
}

}  // namespace ZKMathInternal
