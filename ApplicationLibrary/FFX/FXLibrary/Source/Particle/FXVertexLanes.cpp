/*
 * Does the arithmetic of the vertex builders on four particles at once, with one array of four
 * values per quantity. A typical path normalises and crosses vectors, packs them and the colours
 * into 32-bit words, and lets a Scatter routine interleave the lanes into vertices. The lane
 * routines load and store with aligned instructions; the Scatter routines copy bytes instead, so
 * their destination may lie anywhere. Nothing is kept between calls: even the random state belongs
 * to the caller.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"

#include <smmintrin.h>

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

namespace FXVertexLanesDetail {

// An aligned load: a pointer off a 16-byte boundary faults, so callers declare their lane arrays
// alignas(16).
inline __m128 Load(const zk_float32* p) { return _mm_load_ps(p); }
inline __m128i LoadInt(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }

// 1 / sqrt(lengthSquared), with the lanes whose factor is infinite (zero length) set to 0.
inline __m128 InverseLength(__m128 lengthSquared) {
    // A squared length of 4 gives 0.5. A vector so short that its squares underflow to 0 counts as
    // zero length too.
    const __m128 inv = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(lengthSquared));
    // Clearing the sign bit takes the absolute value, so one comparison covers both infinities.
    const __m128 infinite = _mm_cmpeq_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), inv), _mm_set1_ps(INFINITY));
    return _mm_andnot_ps(infinite, inv);
}

// Maps -1 to 0, 0 to 127 and 1 to 254; 0.5 gives 190.5 and truncates to 190. There is no clamp, so
// a component outside [-1, 1] can leave the byte range.
inline __m128i PackByte(__m128 c) {
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(127.0f)), _mm_set1_ps(127.0f)));
}

// Clamped to [0, 1] (NaN to 0: maxps answers its second operand then), × 255, truncated.
inline __m128i ColorByte(__m128 c) {
    // The order of the operands matters: with zero first, maxps would let a NaN through. A channel
    // of 0.5 becomes 127.5 and then 127.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)));
}

inline zk_uint32 ColorByteScalar(zk_float32 c) {
    // NaN fails both comparisons and passes on unchanged, so its result comes from
    // SaturateToInt32, not from this clamp.
    const zk_float32 clamped = 0.0f > c ? 0.0f : (c > 1.0f ? 1.0f : c);
    return static_cast<zk_uint32>(SaturateToInt32(clamped * 255.0f)) & 0xFFu;
}

// field and lane count 4-byte words: field 2 with lane 1 copies bytes 4 to 7 of lanes to bytes 8
// to 11 of the vertex. memcpy moves the bits unchanged, so floats and packed integers go the same
// way and the vertex needs no alignment.
inline void StoreLane(zk_uint8* vertex, zk_int32 field, const void* lanes, zk_int32 lane) {
    std::memcpy(vertex + field * 4, static_cast<const zk_uint8*>(lanes) + lane * 4, 4);
}

}  // namespace FXVertexLanesDetail

zk_float32* NormalizeScalar3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* x,
                             const zk_float32* y, const zk_float32* z) {
    const zk_float32 vx = *x, vy = *y, vz = *z;
    zk_float32 inv = 1.0f / std::sqrt(vx * vx + vy * vy + vz * vz);
    // Without this a zero vector would give 0 × infinity, which is NaN, in every component.
    if (std::isinf(inv)) inv = 0.0f;
    *outX = vx * inv;
    *outY = vy * inv;
    *outZ = vz * inv;
    return outX;
}

void NormalizeLanes3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* x, const zk_float32* y,
                     const zk_float32* z) {
    using namespace FXVertexLanesDetail;
    // The three inputs are in registers before the first store, which the strip builder relies on
    // when it normalises its arrays in place.
    const __m128 vx = Load(x), vy = Load(y), vz = Load(z);
    const __m128 inv =
        InverseLength(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz)));
    _mm_store_ps(outX, _mm_mul_ps(vx, inv));
    _mm_store_ps(outY, _mm_mul_ps(vy, inv));
    _mm_store_ps(outZ, _mm_mul_ps(vz, inv));
}

// The products with 256 and 65536 do the work of shifts by 8 and 16. The vector (0, 0, 1) gives
// the bytes 127, 127 and 254, packed as 0x00FE7F7F.
zk_uint32 PackNormalScalar(zk_float32 x, zk_float32 y, zk_float32 z) {
    const zk_int32 bx = SaturateToInt32(x * 127.0f + 127.0f);
    const zk_int32 by = SaturateToInt32(y * 127.0f + 127.0f);
    const zk_int32 bz = SaturateToInt32(z * 127.0f + 127.0f);
    const zk_uint32 high = static_cast<zk_uint32>(SaturateToInt32(static_cast<zk_float32>(bz) * 65536.0f));
    const zk_uint32 middle = static_cast<zk_uint32>(SaturateToInt32(static_cast<zk_float32>(by) * 256.0f));
    // The mask for z keeps the top byte as well, so a z of 2, which becomes 381 or 0x17D, leaves
    // 0x01 there. x and y are cut to their own byte.
    return (high & 0xFFFF0000u) | (middle & 0xFF00u) | (static_cast<zk_uint32>(bx) & 0xFFu);
}

void PackNormalLanes(zk_uint32* out, const zk_float32* x, const zk_float32* y, const zk_float32* z) {
    using namespace FXVertexLanesDetail;
    const __m128i bx = PackByte(Load(x));
    const __m128i by = PackByte(Load(y));
    const __m128i bz = PackByte(Load(z));
    // Multiplying by a power of two is exact in float for byte-sized values, so this equals a
    // shift by 16. Beyond the integer range the conversion gives 0x80000000 instead of saturating.
    const __m128i high = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(bz), _mm_set1_ps(65536.0f)));
    const __m128i middle = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(by), _mm_set1_ps(256.0f)));
    const __m128i packed = _mm_or_si128(_mm_and_si128(high, _mm_set1_epi32(static_cast<zk_int32>(0xFFFF0000u))),
                                        _mm_or_si128(_mm_and_si128(middle, _mm_set1_epi32(0xFF00)),
                                                     _mm_and_si128(bx, _mm_set1_epi32(0xFF))));
    _mm_store_si128(reinterpret_cast<__m128i*>(out), packed);
}

// The channels 1, 0.5, 0 and 1 become the bytes 255, 127, 0 and 255 and pack to 0xFFFF7F00.
zk_uint32 PackColorScalar(const zk_float32* c0, const zk_float32* c1, const zk_float32* c2, const zk_float32* c3) {
    using namespace FXVertexLanesDetail;
    return (ColorByteScalar(*c3) << 24) | (ColorByteScalar(*c0) << 16) | (ColorByteScalar(*c1) << 8) |
           ColorByteScalar(*c2);
}

void PackColorLanes(zk_uint32* out, const zk_float32* c0, const zk_float32* c1, const zk_float32* c2,
                    const zk_float32* c3) {
    using namespace FXVertexLanesDetail;
    // ColorByte stays within 0 to 255, so the shifted channels cannot overlap and need no masks.
    const __m128i packed =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi32(ColorByte(Load(c3)), 24), _mm_slli_epi32(ColorByte(Load(c0)), 16)),
                     _mm_or_si128(_mm_slli_epi32(ColorByte(Load(c1)), 8), ColorByte(Load(c2))));
    _mm_store_si128(reinterpret_cast<__m128i*>(out), packed);
}

// Lane i of out depends only on lane i of the six inputs; x and y are summed first, then z, as in
// NormalizeLanes3.
void DotLanes3(zk_float32* out, const zk_float32* ax, const zk_float32* ay, const zk_float32* az, const zk_float32* bx,
               const zk_float32* by, const zk_float32* bz) {
    using namespace FXVertexLanesDetail;
    _mm_store_ps(out, _mm_add_ps(_mm_add_ps(_mm_mul_ps(Load(ax), Load(bx)), _mm_mul_ps(Load(ay), Load(by))),
                                 _mm_mul_ps(Load(az), Load(bz))));
}

void CrossLanes3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* ax, const zk_float32* ay,
                 const zk_float32* az, const zk_float32* bx, const zk_float32* by, const zk_float32* bz) {
    using namespace FXVertexLanesDetail;
    // The operand order decides the sign: x × y gives +z, y × x gives -z. The strip builder
    // depends on this for the direction of its side and normal.
    const __m128 vax = Load(ax), vay = Load(ay), vaz = Load(az), vbx = Load(bx), vby = Load(by), vbz = Load(bz);
    _mm_store_ps(outX, _mm_sub_ps(_mm_mul_ps(vay, vbz), _mm_mul_ps(vby, vaz)));
    _mm_store_ps(outY, _mm_sub_ps(_mm_mul_ps(vbx, vaz), _mm_mul_ps(vax, vbz)));
    _mm_store_ps(outZ, _mm_sub_ps(_mm_mul_ps(vax, vby), _mm_mul_ps(vay, vbx)));
}

// No root is taken: (3, 4, 0) gives 25.
void LengthSquaredLanes3(zk_float32* out, const zk_float32* x, const zk_float32* y, const zk_float32* z) {
    DotLanes3(out, x, y, z, x, y, z);
}

// Treats the point as a row vector with an implied w of 1, so m9 to m11 are the translation. Pass
// c reads elements c, c + 3, c + 6 and c + 9; for c = 1 these start at floats 4, 16, 28 and 40.
void TransformLanes3(zk_float32* outX, zk_float32* outY, zk_float32* outZ, const zk_float32* x, const zk_float32* y,
                     const zk_float32* z, const zk_float32* matrix) {
    using namespace FXVertexLanesDetail;
    const __m128 vx = Load(x), vy = Load(y), vz = Load(z);
    zk_float32* outs[3] = {outX, outY, outZ};
    for (zk_int32 c = 0; c < 3; ++c) {
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, Load(matrix + 4 * c)),
                                                            _mm_mul_ps(vy, Load(matrix + 4 * (c + 3)))),
                                                 _mm_mul_ps(vz, Load(matrix + 4 * (c + 6)))),
                                      Load(matrix + 4 * (c + 9)));
        _mm_store_ps(outs[c], sum);
    }
}

void FloorLanes(zk_float32* out, const zk_float32* value) {
    using namespace FXVertexLanesDetail;
    const __m128 v = Load(value);
    // Marks the lanes that the integer round trip below can handle. NaN fails the comparison, so
    // it takes the unchanged path along with the large values.
    const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), v), _mm_set1_ps(8388608.0f));
    const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    // Truncation goes toward zero, so a negative fraction ends up one too high: -1.5 truncates to
    // -1, which is above it, and becomes -2. 1.5 gives 1 and -2 stays -2.
    const __m128 floored = _mm_sub_ps(t, _mm_and_ps(_mm_cmplt_ps(v, t), _mm_set1_ps(1.0f)));
    _mm_store_ps(out, _mm_or_ps(_mm_and_ps(small, floored), _mm_andnot_ps(small, v)));
}

// Differs from FloorLanes below zero: -1.9 gives -1 here and -2 there.
void FloatToIntLanes(zk_int32* out, const zk_float32* value) {
    _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(_mm_load_ps(value)));
}

// A state of 0 stays 0 through the shifts and gives 0 on each call, so a lane needs a nonzero seed
// to vary. State 1 steps to 0x42021, which gives about 0.032.
void RandomLanes(zk_float32* out, zk_uint32* state) {
    using namespace FXVertexLanesDetail;
    __m128i s = LoadInt(state);
    s = _mm_xor_si128(s, _mm_slli_epi32(s, 13));
    s = _mm_xor_si128(s, _mm_srli_epi32(s, 17));
    s = _mm_xor_si128(s, _mm_slli_epi32(s, 5));
    _mm_store_si128(reinterpret_cast<__m128i*>(state), s);
    // The fixed exponent makes a float in [1, 2), and the subtraction moves it to [0, 1): mantissa
    // bits 0x400000 give 1.5, then 0.5.
    const __m128i bits = _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x7FFFFF)), _mm_set1_epi32(0x3F800000));
    _mm_store_ps(out, _mm_sub_ps(_mm_castsi128_ps(bits), _mm_set1_ps(1.0f)));
}

// With offset 16 and stride 48, lane 2 of b lands at byte 16 + 2 × 48 + 4 = 116. A wider vertex
// takes several calls with different offsets; bytes outside the written fields keep their
// contents.
zk_uint32 ScatterLanes4(void* buffer, zk_uint32 offset, zk_uint32 stride, const void* a, const void* b, const void* c,
                        const void* d) {
    using namespace FXVertexLanesDetail;
    zk_uint8* base = static_cast<zk_uint8*>(buffer) + offset;
    for (zk_int32 i = 0; i < 4; ++i) {
        zk_uint8* vertex = base + static_cast<zk_size_t>(i) * stride;
        StoreLane(vertex, 0, a, i);
        StoreLane(vertex, 1, b, i);
        StoreLane(vertex, 2, c, i);
        StoreLane(vertex, 3, d, i);
    }
    return stride;
}

zk_uint32 ScatterLanes3(void* buffer, zk_uint32 offset, zk_uint32 stride, const void* a, const void* b, const void* c) {
    using namespace FXVertexLanesDetail;
    zk_uint8* base = static_cast<zk_uint8*>(buffer) + offset;
    for (zk_int32 i = 0; i < 4; ++i) {
        // The index is widened first, so the product is formed in zk_size_t.
        zk_uint8* vertex = base + static_cast<zk_size_t>(i) * stride;
        StoreLane(vertex, 0, a, i);
        StoreLane(vertex, 1, b, i);
        StoreLane(vertex, 2, c, i);
    }
    return stride;
}

// Touches 8 bytes per vertex, so the buffer must reach at least offset + 3 × stride + 8.
zk_uint32 ScatterLanes2(void* buffer, zk_uint32 offset, zk_uint32 stride, const void* a, const void* b) {
    using namespace FXVertexLanesDetail;
    zk_uint8* base = static_cast<zk_uint8*>(buffer) + offset;
    for (zk_int32 i = 0; i < 4; ++i) {
        zk_uint8* vertex = base + static_cast<zk_size_t>(i) * stride;
        StoreLane(vertex, 0, a, i);
        StoreLane(vertex, 1, b, i);
    }
    return stride;
}

// Element [i][j] is the lane vector at float 4 × (3i + j). In the row-vector convention of
// TransformLanes3 the product applies a first, then b.
void ComposeTransformLanes(zk_float32* out, const zk_float32* a, const zk_float32* b) {
    using namespace FXVertexLanesDetail;
    for (zk_int32 i = 0; i < 3; ++i) {
        // Row i of a is loaded once for its three columns, while b is read again for each row, so
        // writing over b would spoil the later rows.
        const __m128 a0 = Load(a + 4 * (3 * i)), a1 = Load(a + 4 * (3 * i + 1)), a2 = Load(a + 4 * (3 * i + 2));
        for (zk_int32 j = 0; j < 3; ++j) {
            const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, Load(b + 4 * j)), _mm_mul_ps(a1, Load(b + 4 * (3 + j)))),
                                          _mm_mul_ps(a2, Load(b + 4 * (6 + j))));
            _mm_store_ps(out + 4 * (3 * i + j), sum);
        }
    }
}

}  // namespace FFX
