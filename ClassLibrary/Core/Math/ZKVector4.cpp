/*
 * Implements the vector operations as load, compute and store steps on one SSE register, with
 * scalar code where lanes need separate decisions. Inputs are read into registers or temporaries
 * before the result is written, which is what lets out alias an input. Load and Store are the
 * aligned forms, so vectors must sit on 16-byte boundaries. The functions share no state and can
 * be called in any order.
 */
#include "ClassLibrary/Core/Math/ZKVector4.h"

#include <cmath>
#include <limits>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

Vector4* Vector4::Sub(Vector4* out, const Vector4* a, const Vector4* b) {
    Store(out, _mm_sub_ps(Load(a), Load(b)));
    return out;
}

Vector4* Vector4::Mul(Vector4* out, const Vector4* a, const Vector4* b) {
    Store(out, _mm_mul_ps(Load(a), Load(b)));
    return out;
}

Vector4* Vector4::Copy(Vector4* destination, const Vector4* source) {
    Store(destination, Load(source));
    return destination;
}

// An all-ones lane is a NaN when read as a float, so use the result as a bit mask, not in
// arithmetic or comparisons.
Vector4* Vector4::LessOrEqualMask(Vector4* out, const Vector4* a, const Vector4* b) {
    Store(out, _mm_cmple_ps(Load(a), Load(b)));
    return out;
}

Vector4* Vector4::Transform(Vector4* out, const Vector4* v, const Matrix44* m) {
    // Each lane of v scales one matrix row. With w = 1 the last row is added whole, as a
    // translation; with w = 0 it drops out.
    const __m128 p = Load(v);
    __m128 r = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0)), Load(&m->row[0]));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)), Load(&m->row[1])));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)), Load(&m->row[2])));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)), Load(&m->row[3])));
    Store(out, r);
    return out;
}

Vector4* Vector4::Normalize3Scaled(Vector4* out, const Vector4* v) {
    const __m128 p = Load(v);
    const zk_float32 lengthSq = Dot3f(p, p);
    // The bit pattern is +infinity, reached also by finite input whose squares overflow. Otherwise
    // w is scaled with the rest: the plane (0, 0, 2, 4) has squared length 4 and becomes (0, 0, 1,
    // 2).
    if (lengthSq == 0.0f || FloatBits(lengthSq) == 0x7F800000u) {
        Store(out, Splat(lengthSq));
    } else {
        Store(out, _mm_mul_ps(p, Splat(1.0f / std::sqrt(lengthSq))));
    }
    return out;
}

Vector4* Vector4::GatherZW(Vector4* out, const Vector4* a, const Vector4* b) {
    Store(out, _mm_unpackhi_ps(Load(a), Load(b)));
    return out;
}

Vector4* Vector4::WithW(Vector4* out, const Vector4* a, const Vector4* b) {
    *out = {a->x, a->y, a->z, b->w};
    return out;
}

Vector4* Vector4::Lerp(Vector4* out, const Vector4* a, const Vector4* b, zk_float32 t) {
    // t is not clamped: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8.
    const __m128 va = Load(a);
    Store(out, _mm_add_ps(va, _mm_mul_ps(_mm_sub_ps(Load(b), va), Splat(t))));
    return out;
}

Vector4* Vector4::Less(Vector4* out, const Vector4* a, const Vector4* b) {
    Store(out, _mm_cmplt_ps(Load(a), Load(b)));
    return out;
}

Vector4* Vector4::Dot3(Vector4* out, const Vector4* a, const Vector4* b) {
    Store(out, Splat(Dot3f(Load(a), Load(b))));
    return out;
}

Vector4* Vector4::Normalize3(Vector4* v) {
    // The copy clears w, so it neither counts in the length nor survives into the result.
    const Vector4 xyz{v->x, v->y, v->z, 0.0f};
    const zk_float32 lengthSq = Dot3f(Load(&xyz), Load(&xyz));
    // Guards the division below. A tiny vector such as (1e-23, 0, 0) also lands here, because its
    // square underflows to 0.
    if (lengthSq == 0.0f) {
        *v = {0.0f, 0.0f, 0.0f, 0.0f};
    } else if (std::isinf(lengthSq)) {
        const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
        *v = {nan, nan, nan, nan};
    } else {
        Store(v, _mm_mul_ps(Load(&xyz), Splat(1.0f / std::sqrt(lengthSq))));
    }
    return v;
}

Vector4* Vector4::InterleaveLow(Vector4* out, const Vector4* a, const Vector4* b) {
    Store(out, _mm_unpacklo_ps(Load(a), Load(b)));
    return out;
}

Vector4* Vector4::WrapAngles(Vector4* out, const Vector4* v) {
    constexpr zk_float32 kTwoPi = 6.28318548f;
    constexpr zk_float32 kNoFraction = 8388608.0f;
    const zk_float32 lanes[4] = {v->x, v->y, v->z, v->w};
    zk_float32 wrapped[4];
    for (int i = 0; i < 4; ++i) {
        const zk_float32 quotient = lanes[i] / kTwoPi;
        // For 7 the quotient is about 1.114, so one turn is removed and about 0.717 remains; for 4
        // it is about 0.637, which also rounds to 1 and leaves about -2.283. An infinite lane ends
        // as infinity minus infinity, a NaN.
        const zk_float32 turns = std::fabs(quotient) >= kNoFraction ? quotient : std::nearbyint(quotient);
        wrapped[i] = lanes[i] - kTwoPi * turns;
    }
    *out = {wrapped[0], wrapped[1], wrapped[2], wrapped[3]};
    return out;
}

bool Vector4::AllLess(const Vector4* a, const Vector4* b) {
    // The mask gathers one bit per lane, and 0xF means all four passed. AllLess and AllGreater can
    // both be false for the same pair, so neither is the negation of the other.
    return _mm_movemask_ps(_mm_cmplt_ps(Load(a), Load(b))) == 0xF;
}

bool Vector4::AllGreater(const Vector4* a, const Vector4* b) {
    return _mm_movemask_ps(_mm_cmpgt_ps(Load(a), Load(b))) == 0xF;
}

bool NearlyEqual(zk_float32 a, zk_float32 b, zk_float32 tolerance) {
    // Two equal infinities differ by NaN and so are not nearly equal; a tolerance of 0 accepts
    // equal finite values.
    return tolerance >= std::fabs(a - b);
}

zk_float32 InverseLerpClamped(zk_float32 a, zk_float32 b, zk_float32 x) {
    if (x <= a) return 0.0f;
    if (x >= b) return 1.0f;
    // For ordered numbers a < x < b holds here, so the divisor is positive: a = 2, b = 6, x = 3
    // gives 0.25. A NaN x fails both tests above and comes out as NaN.
    return (x - a) / (b - a);
}

zk_int32 SaturateToInt32(zk_float32 x) {
    if (!(x == x)) return 0;
    // The limit is the largest float below 2^31; the next float no longer fits the integer. The
    // limit itself therefore also returns 2147483647.
    if (x >= 2147483520.0f) return 2147483647;
    if (x <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<zk_int32>(x);
}

zk_float32 RadiansToDegrees(zk_float32 x) {
    return x * 57.29578f;
}

zk_float32 Fabs(zk_float32 x) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    return Lane0(_mm_and_ps(_mm_set_ss(x), magnitude));
}

Vector4 MakeVectorXYZX(zk_float32 x, zk_float32 y, zk_float32 z) { return Vector4{x, y, z, x}; }

Vector4* GetUnitZVector(Vector4* out) {
    *out = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    return out;
}

void VectorSinCos(Vector4 angles, Vector4* outSin, Vector4* outCos) {
    const __m128 a = Load(&angles);
    // Reduce to one turn. Quotients of 2^23 or more are already whole numbers, so they are left
    // alone; the comparison runs on the bit patterns of the magnitudes.
    const __m128 k = _mm_mul_ps(a, Splat(0.159154937f));
    // With the sign cleared, float bits order as integers just as the magnitudes do. Infinity and
    // NaN compare as large, so they keep k unrounded.
    const __m128i magnitudeBits = _mm_and_si128(_mm_castps_si128(k), _mm_set1_epi32(0x7FFFFFFF));
    const __m128 small = _mm_castsi128_ps(_mm_cmplt_epi32(magnitudeBits, _mm_set1_epi32(0x4B000000)));
    const __m128 rounded = _mm_round_ps(k, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m128 turns = Select(small, rounded, k);
    const __m128 r = _mm_sub_ps(a, _mm_mul_ps(turns, Splat(6.28318548f)));

    // The terms start at -1/3! and 1/5! for sine, and at -1/2! and 1/4! for cosine.
    static const zk_float32 kSin[11] = {-0.166666672f,   0.00833333377f,  -0.000198412701f, 2.75573188e-06f,
                                        -2.50521079e-08f, 1.60590444e-10f, -7.64716361e-13f, 2.81145736e-15f,
                                        -8.22063508e-18f, 1.95729415e-20f, -3.8681703e-23f};
    static const zk_float32 kCos[11] = {-0.5f,           0.0416666679f,    -0.00138888892f,  2.48015876e-05f,
                                        -2.755732e-07f,  2.08767581e-09f,  -1.14707454e-11f, 4.77947726e-14f,
                                        -1.56192068e-16f, 4.11031759e-19f, -8.89679096e-22f};
    const __m128 r2 = _mm_mul_ps(r, r);
    __m128 odd = r;        // r^1, then r^3, r^5, ...
    __m128 even = r2;      // r^2, then r^4, ...
    __m128 sine = r;
    __m128 cosine = Splat(1.0f);
    // The order of steps matters: odd moves on before use because sine already holds r, while even
    // is used first because it starts at r^2. The first pass thus adds -r^3/6 and -r^2/2, the last
    // r^23 and r^22 terms.
    for (int n = 0; n < 11; ++n) {
        odd = _mm_mul_ps(odd, r2);
        cosine = _mm_add_ps(cosine, _mm_mul_ps(Splat(kCos[n]), even));
        sine = _mm_add_ps(sine, _mm_mul_ps(Splat(kSin[n]), odd));
        even = _mm_mul_ps(even, r2);
    }
    Store(outSin, sine);
    Store(outCos, cosine);
}

zk_float32 WrapAngle(zk_float32 angle) {
    const double kTurn = 6.2831854820251465;  // 2π as float, widened
    const double a = angle;
    const double halfTurn = std::copysign(3.1415927410125732, a);
    // Adding half a turn with the angle's own sign makes truncation round to the nearest turn,
    // symmetrically about zero: 4 gives trunc(1.137) = 1 and -4 gives -1, leaving about -2.283 and
    // 2.283.
    const double turns = std::trunc((a + halfTurn) / kTurn);
    // No whole turn to remove: the angle is returned as it is, so -0 stays -0.
    if (turns == 0.0) return angle;
    return static_cast<zk_float32>(a - turns * kTurn);
}

zk_float32 DegToRad(zk_float32 degrees) {
    return degrees * 0.017453292f;
}
