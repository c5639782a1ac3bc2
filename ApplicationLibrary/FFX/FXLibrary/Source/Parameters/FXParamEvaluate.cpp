/*
 * Evaluates one parameter record at a time, for four times at once, or for its maximum, through
 * tables with one function per curve code. The code is a template argument, so interpolation,
 * cycling and modifiers are chosen at compile time. Each evaluation follows the record's offset to
 * its data, computes a base value from a constant or a key list, then multiplies it by a random
 * factor, a runtime value or both. Nothing here checks the data: key counts, periods and runtime
 * indices must already be valid. The only state changed is the caller's random state.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Math/ZKLaneMath.h"

namespace FFX {

namespace FXParamEvaluateDetail {

typedef const unsigned char* Bytes;

// Data words are read by copy: a stored block's offsets need only be inside the block.
inline zk_float32 LoadFloat(Bytes p) {
    zk_float32 f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}
inline zk_int32 LoadInt(Bytes p) {
    zk_int32 i;
    std::memcpy(&i, p, sizeof(i));
    return i;
}
// Correct only for a built or relocated record, whose offset counts from the record and not from
// the block start.
inline Bytes DataOf(const FXParamRecord* record) {
    return reinterpret_cast<Bytes>(record) + record->dataOffset;
}

// A key list at its count word: n, n times, n values (then, for cubic lists, 2n angles).
struct Keys {
    zk_int32 n;
    Bytes times;
    Bytes values;
    // Copies no keys, so the block must outlive this object. With n 3 the times start at byte 4,
    // the values at 16, the start angles at 28 and the end angles at 40, ending at 52; the angles
    // exist only for cubic codes.
    explicit Keys(Bytes d) : n(LoadInt(d)), times(d + 4), values(d + 4 + 4 * static_cast<zk_size_t>(n)) {}
    zk_float32 Time(zk_int32 i) const { return LoadFloat(times + 4 * static_cast<zk_size_t>(i)); }
    zk_float32 Value(zk_int32 i) const { return LoadFloat(values + 4 * static_cast<zk_size_t>(i)); }
    // The two angle arrays follow the values.
    zk_float32 StartAngle(zk_int32 i) const {
        return LoadFloat(values + 4 * static_cast<zk_size_t>(n) + 4 * static_cast<zk_size_t>(i));
    }
    zk_float32 EndAngle(zk_int32 i) const {
        return LoadFloat(values + 8 * static_cast<zk_size_t>(n) + 4 * static_cast<zk_size_t>(i));
    }
    // The last key at or before time (key 0 for earlier times), searched from the last key down.
    zk_int32 SearchDown(zk_float32 time) const {
        // Of several keys with the same time the last one wins: times 0, 5, 5 at time 5 give key
        // 2. A NaN time fails the comparison and also gives the last key.
        zk_int32 i = n - 1;
        while (i >= 1 && Time(i) > time) --i;
        return i;
    }
};

// Advances a 32-bit xorshift state and places its low 23 bits in the mantissa of a float in [1,
// 2), so the result is in [0, 1). State 1 becomes 270369 and gives about 0.0322. State 0 stays 0
// and yields 0 each time, so seeds must be non-zero.
inline zk_float32 Fraction(zk_uint32* state) {
    zk_uint32 s = *state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    *state = s;
    const zk_uint32 bits = (s & 0x007FFFFFu) | 0x3F800000u;
    zk_float32 f;
    std::memcpy(&f, &bits, sizeof(f));
    return f - 1.0f;
}

// A code packs three choices. Code 17: 17 % 12 / 4 is 1, linear; 12 to 23 is cyclic; 17 % 4 is 1,
// a random factor.
constexpr int Interpolation(int code) { return (code % 12) / 4; }
constexpr bool IsCyclic(int code) { return code >= 12 && code < 24; }
// Bytes of the base data of a code.
inline zk_size_t BaseSize(int code, Bytes d) {
    // The result is where the modifier starts, so it must match the layout that CheckRecord
    // accepts.
    if (code >= 24) return code == 28 ? 0 : 4;
    const zk_size_t n = static_cast<zk_size_t>(LoadInt(d));
    return 4 + (Interpolation(code) == 2 ? 16 : 8) * n;
}

inline zk_float32 Step(const Keys& k, zk_float32 time) { return k.Value(k.SearchDown(time)); }

// Keys (0, 10) and (4, 30) give 15 at time 1. After the last key the value holds, since both ends
// are then equal. Before the first key the first segment's line continues backwards, so time -1
// gives 5, whereas Cubic clamps.
inline zk_float32 Linear(const Keys& k, zk_float32 time) {
    const zk_int32 i = k.SearchDown(time);
    const zk_float32 t0 = k.Time(i);
    const zk_float32 v0 = k.Value(i);
    const bool inside = i + 1 < k.n;
    const zk_float32 tEnd = inside ? k.Time(i + 1) : time;
    const zk_float32 vEnd = inside ? k.Value(i + 1) : v0;
    // A time exactly on the last key makes the length 0 and q infinite; left so, 0 times infinity
    // would turn the result into NaN.
    zk_float32 q = 1.0f / (tEnd - t0);
    if (std::isinf(q)) q = 0.0f;
    const zk_float32 f = (time - t0) * q;
    return v0 + (vEnd - v0) * f;
}

inline zk_float32 Cubic(const Keys& k, zk_float32 time) {
    // Written so that a NaN time takes the first key: the segment search below needs two keys.
    if (!(time > k.Time(0))) return k.Value(0);
    if (time >= k.Time(k.n - 1)) return k.Value(k.n - 1);
    // Stops at the first segment whose end is not before time. Its start is strictly before time,
    // so the division below never meets a zero length, even with duplicate key times.
    zk_int32 j = 0;
    while (j < k.n - 1 && k.Time(j + 1) < time) ++j;
    const zk_float32 t0 = k.Time(j);
    const zk_float32 f = (time - t0) / (k.Time(j + 1) - t0);
    const zk_float32 mix = EasedFraction(k.StartAngle(j), k.EndAngle(j), f);
    return (1.0f - mix) * k.Value(j) + mix * k.Value(j + 1);
}

// The last key's time is the period: with period 4, time 9 becomes 1 and time 4 becomes 0. fmod
// keeps the sign, so negative times stay negative.
inline zk_float32 WrapCyclic(const Keys& k, zk_float32 time) { return std::fmod(time, k.Time(k.n - 1)); }

template <int Code>
zk_float32 Base(Bytes d, zk_float32 time) {
    if constexpr (Code >= 24) {
        return LoadFloat(d);
    } else {
        const Keys k(d);
        if constexpr (IsCyclic(Code)) time = WrapCyclic(k, time);
        if constexpr (Interpolation(Code) == 0) return Step(k, time);
        if constexpr (Interpolation(Code) == 1) return Linear(k, time);
        if constexpr (Interpolation(Code) == 2) return Cubic(k, time);
    }
}

template <int Code>
zk_float32 Evaluate(zk_float32 time, const FXParamRecord* record, const zk_float32* runtimeValues,
                    zk_uint32* randomState) {
    if constexpr (Code == 28) {
        (void)time, (void)record, (void)runtimeValues, (void)randomState;
        return 0.0f;
    } else {
        const Bytes d = DataOf(record);
        // The modifiers below scale this base value and never affect the time it is taken at.
        zk_float32 value = Base<Code>(d, time);
        const Bytes m = d + BaseSize(Code, d);
        if constexpr (Code % 4 == 1 || Code % 4 == 3) {
            // Draws once per evaluation, and only for codes with a random modifier, so the order
            // of evaluations sharing a state decides their results. The factor runs from the first
            // float up by the second: 0.5 and 1 with r 0.25 give 0.75.
            const zk_float32 r = Fraction(randomState);
            value = value * (r * LoadFloat(m + 4) + LoadFloat(m));
        }
        // runtimeValues is read only for modifier kinds 2 and 3 and needs an entry for each
        // runtime index the block uses.
        if constexpr (Code % 4 == 2) value = value * runtimeValues[LoadInt(m)];
        if constexpr (Code % 4 == 3) value = value * runtimeValues[LoadInt(m + 8)];
        (void)runtimeValues, (void)randomState;
        return value;
    }
}

// ---- Four lanes ----

inline __m128 RandomFractions4(zk_uint32* states) {
    // The same steps as Fraction in each lane, so each state advances as it would alone; the array
    // may be unaligned.
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(states));
    s = _mm_xor_si128(s, _mm_slli_epi32(s, 13));
    s = _mm_xor_si128(s, _mm_srli_epi32(s, 17));
    s = _mm_xor_si128(s, _mm_slli_epi32(s, 5));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(states), s);
    const __m128i bits = _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000));
    return _mm_sub_ps(_mm_castsi128_ps(bits), _mm_set1_ps(1.0f));
}

inline __m128 Linear4(const Keys& k, __m128 times) {
    alignas(16) zk_float32 t[4];
    alignas(16) zk_float32 t0[4];
    alignas(16) zk_float32 v0[4];
    alignas(16) zk_float32 tEnd[4];
    alignas(16) zk_float32 vEnd[4];
    _mm_store_ps(t, times);
    // Each lane may fall in a different segment, so the keys are gathered one lane at a time and
    // only the arithmetic is done four wide.
    for (int lane = 0; lane < 4; ++lane) {
        const zk_int32 i = k.SearchDown(t[lane]);
        t0[lane] = k.Time(i);
        v0[lane] = k.Value(i);
        const bool inside = i + 1 < k.n;
        tEnd[lane] = inside ? k.Time(i + 1) : t[lane];
        vEnd[lane] = inside ? k.Value(i + 1) : v0[lane];
    }
    const __m128 start = _mm_load_ps(t0);
    const __m128 from = _mm_load_ps(v0);
    __m128 q = Reciprocal4(_mm_sub_ps(_mm_load_ps(tEnd), start));
    // A zero-length segment has an infinite reciprocal: its factor is 0.
    const __m128 infinite = _mm_cmpeq_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), q), _mm_set1_ps(__builtin_inff()));
    // Clears just the lanes with an infinite reciprocal and leaves the others as they are.
    q = _mm_andnot_ps(infinite, q);
    const __m128 f = _mm_mul_ps(_mm_sub_ps(times, start), q);
    return _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(vEnd), from), f));
}

template <int Code>
__m128 Base4(Bytes d, __m128 times) {
    if constexpr (Code >= 24) {
        return _mm_set1_ps(LoadFloat(d));
    } else {
        const Keys k(d);
        if constexpr (IsCyclic(Code)) times = Remainder4(times, _mm_set1_ps(k.Time(k.n - 1)));
        if constexpr (Interpolation(Code) == 1) {
            return Linear4(k, times);
        } else {
            // Step and cubic curves run the scalar code per lane. The aligned store and load
            // require this 16-byte alignment.
            alignas(16) zk_float32 t[4];
            _mm_store_ps(t, times);
            for (int lane = 0; lane < 4; ++lane)
                t[lane] = Interpolation(Code) == 0 ? Step(k, t[lane]) : Cubic(k, t[lane]);
            return _mm_load_ps(t);
        }
    }
}

template <int Code>
__m128 Evaluate4(__m128 times, const FXParamRecord* record, const zk_float32* runtimeValues, zk_uint32* randomStates) {
    if constexpr (Code == 28) {
        (void)times, (void)record, (void)runtimeValues, (void)randomStates;
        return _mm_setzero_ps();
    } else {
        const Bytes d = DataOf(record);
        __m128 value = Base4<Code>(d, times);
        const Bytes m = d + BaseSize(Code, d);
        if constexpr (Code % 4 == 1 || Code % 4 == 3) {
            // Four separate draws, one per lane, while the range and any runtime value are shared
            // by all four.
            const __m128 r = RandomFractions4(randomStates);
            value = _mm_mul_ps(value,
                               _mm_add_ps(_mm_mul_ps(r, _mm_set1_ps(LoadFloat(m + 4))), _mm_set1_ps(LoadFloat(m))));
        }
        if constexpr (Code % 4 == 2) value = _mm_mul_ps(value, _mm_set1_ps(runtimeValues[LoadInt(m)]));
        if constexpr (Code % 4 == 3) value = _mm_mul_ps(value, _mm_set1_ps(runtimeValues[LoadInt(m + 8)]));
        (void)runtimeValues, (void)randomStates;
        return value;
    }
}

// ---- Maximum ----

template <int Code>
zk_float32 Maximum(const FXParamRecord* record, const zk_float32* runtimeValues) {
    if constexpr (Code == 28) {
        (void)record, (void)runtimeValues;
        return 0.0f;
    } else {
        const Bytes d = DataOf(record);
        zk_float32 value;
        if constexpr (Code >= 24) {
            value = LoadFloat(d);
        } else {
            const Keys k(d);
            // Starts at the lowest finite float so that lists of negative values work; a NaN key
            // value fails the comparison and is passed over.
            value = -3.4028235e38f;
            for (zk_int32 i = 0; i < k.n; ++i) {
                const zk_float32 v = k.Value(i);
                value = v > value ? v : value;
            }
        }
        const Bytes m = d + BaseSize(Code, d);
        // Uses the factor at r = 1, the end of the range that a draw approaches but never reaches:
        // a largest key of 10 with floats 0.5 and 1 gives 15. No random state is consumed.
        if constexpr (Code % 4 == 1) value = value * (LoadFloat(m) + LoadFloat(m + 4));
        if constexpr (Code % 4 == 2) value = value * runtimeValues[LoadInt(m)];
        if constexpr (Code % 4 == 3) value = value * runtimeValues[LoadInt(m + 8)] * (LoadFloat(m) + LoadFloat(m + 4));
        (void)runtimeValues;
        return value;
    }
}

}  // namespace FXParamEvaluateDetail

// One entry per code, each the composition that its code selects.
#define FFX_PARAM_TABLE(F)                                                                                    \
    {F<0>,  F<1>,  F<2>,  F<3>,  F<4>,  F<5>,  F<6>,  F<7>,  F<8>,  F<9>,  F<10>, F<11>, F<12>, F<13>, F<14>, \
     F<15>, F<16>, F<17>, F<18>, F<19>, F<20>, F<21>, F<22>, F<23>, F<24>, F<25>, F<26>, F<27>, F<28>}

// The position in each table is the code itself, so the entries must stay in numeric order and all
// three tables must cover the same codes.
const FXParamEvaluator FXParamEvaluators[kParamTypeCount] = FFX_PARAM_TABLE(FXParamEvaluateDetail::Evaluate);
const FXParamEvaluator4 FXParamEvaluators4[kParamTypeCount] = FFX_PARAM_TABLE(FXParamEvaluateDetail::Evaluate4);
const FXParamMaximum FXParamMaximums[kParamTypeCount] = FFX_PARAM_TABLE(FXParamEvaluateDetail::Maximum);

#undef FFX_PARAM_TABLE

// Shares the evaluators' generator, so a call on a state they also use shifts their later draws.
zk_float32 FXRandomFraction(zk_uint32* state) { return FXParamEvaluateDetail::Fraction(state); }

}  // namespace FFX
