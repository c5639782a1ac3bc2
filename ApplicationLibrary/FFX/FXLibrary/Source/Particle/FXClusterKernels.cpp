/*
 * Moves, scatters and drags whole clusters of particles, four at a time with SSE. The kernels work
 * in place on separate component arrays, which must be 16-byte aligned and hold groups times four
 * elements, because unused lanes of the last group are processed too. Inputs shared by the cluster
 * are worked out once before each loop, while curves that depend on age or birth are evaluated per
 * lane. The framework context and wind provider are process-wide atomic pointers; the kernels do
 * not read them, and take the provider and gravity as arguments instead.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"

#include <smmintrin.h>

#include <atomic>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXClusterKernels {

// The atomics protect just the pointer values. The objects behind them are not owned here and must
// outlive their use by readers.
std::atomic<void*> frameworkContext{nullptr};
std::atomic<FXWindProvider*> windProvider{nullptr};
// The w of 0 makes this a direction, so a matrix's translation does not affect it.
constexpr Vector4 kGravity{0.0f, -1.0f, 0.0f, 0.0f};
constexpr zk_float32 kDegreesToRadians = 0.017453292f;
// A squared distance: 0.01 stands for 0.1 units.
constexpr zk_float32 kFieldMinimumDistance2 = 0.01f;

// v as a row vector times m, all four components.
inline Vector4 RowTransform(const Vector4& v, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &v, &m);
    return out;
}

// Lane masks: all ones where the test holds.
inline __m128 IsNaN(__m128 a) {
    // Works on the bits: with the sign cleared, a NaN is an integer above the pattern of infinity,
    // and the signed comparison is valid because no value is negative.
    const __m128i bits = _mm_castps_si128(a);
    const __m128i magnitude = _mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF));
    return _mm_castsi128_ps(_mm_cmpgt_epi32(magnitude, _mm_set1_epi32(0x7F800000)));
}
inline __m128 IsInfinite(__m128 a) {
    const __m128i magnitude = _mm_and_si128(_mm_castps_si128(a), _mm_set1_epi32(0x7FFFFFFF));
    return _mm_castsi128_ps(_mm_cmpeq_epi32(magnitude, _mm_set1_epi32(0x7F800000)));
}
inline __m128 Abs(__m128 a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }

// FXSinCos four lanes at a time: the same polynomials (fitted on -pi ... pi) in the same order of
// operations, so each lane rounds exactly as the scalar form does.
inline void SinCos4(__m128 x, __m128* s, __m128* c) {
    // There is no range reduction, so the caller must keep x within -pi to pi. Both polynomials
    // are evaluated from the highest power of x squared inwards; sine is finally multiplied by x,
    // which keeps it odd.
    const __m128 x2 = _mm_mul_ps(x, x);
    __m128 sp = _mm_add_ps(_mm_set1_ps(0.0081999134f), _mm_mul_ps(x2, _mm_set1_ps(-0.00016147594f)));
    sp = _mm_add_ps(_mm_set1_ps(-0.16652186f), _mm_mul_ps(x2, sp));
    *s = _mm_mul_ps(x, _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(x2, sp)));
    __m128 cp = _mm_add_ps(_mm_set1_ps(0.0387826f), _mm_mul_ps(x2, _mm_set1_ps(-0.00092458795f)));
    cp = _mm_add_ps(_mm_set1_ps(-0.49534801f), _mm_mul_ps(x2, cp));
    *c = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(x2, cp));
}

// One step of the four-lane xorshift; the value's low 23 bits as a float in [0, 1).
inline __m128 NextUniform(__m128i* state) {
    __m128i x = *state;
    x = _mm_xor_si128(x, _mm_slli_epi32(x, 13));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 17));
    x = _mm_xor_si128(x, _mm_slli_epi32(x, 5));
    *state = x;
    // The 23 bits become the mantissa under the exponent of 1.0, giving a float in [1, 2), and
    // subtracting 1 shifts the range. Bits 0x400000 read as 1.5 and yield 0.5.
    const __m128i mantissa = _mm_or_si128(_mm_and_si128(x, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000));
    return _mm_sub_ps(_mm_castsi128_ps(mantissa), _mm_set1_ps(1.0f));
}

// The curve at four inputs; each lane's per-particle word is a copy of its random seed, so a
// particle keeps one random factor for life. No curve reads as 0.
inline __m128 Curve4(const FXParamRecord* curve, __m128 inputs, const zk_float32* values, const zk_float32* lanes) {
    if (curve == nullptr) return _mm_setzero_ps();
    alignas(16) zk_uint32 seeds[4];
    // Copies the raw bits of the floats, not their numeric values. The evaluator gets a local
    // copy, so the particle arrays keep their seeds.
    std::memcpy(seeds, lanes, sizeof(seeds));
    return FXEvaluateParam4(curve, inputs, values, seeds);
}

// The curve at one input for the whole cluster, with the fixed random state the movements use for
// their per-cluster values (the bits of 1.0), so a random curve gives one value per clock value.
inline zk_float32 Curve(const FXParamRecord* curve, zk_float32 input, const zk_float32* values) {
    if (curve == nullptr) return 0.0f;
    // Starts afresh on each call, so no random state passes from one evaluation to the next.
    zk_uint32 seed = 0x3F800000u;
    return FXEvaluateParam(curve, input, values, &seed);
}

}  // namespace FXClusterKernels

void SetFrameworkContext(void* context) { FXClusterKernels::frameworkContext.store(context); }
void* GetFrameworkContext() { return FXClusterKernels::frameworkContext.load(); }

// Returns the provider just set, not the one it replaced. Null is accepted and leaves the cluster
// without wind or field.
FXWindProvider* SetWindProvider(FXWindProvider* provider) {
    FXClusterKernels::windProvider.store(provider);
    return provider;
}
FXWindProvider* GetWindProvider() { return FXClusterKernels::windProvider.load(); }

void GetGravityDirection(Vector4* out) { *out = FXClusterKernels::kGravity; }

// Each group first drifts with its current velocity plus the wind, then gains gravity and field
// acceleration, and last has its speed changed along its new direction. That order matters: the
// acceleration of this step reaches the position in the next call. A null curve counts as 0 and
// switches its effect off.
void FXAccelerateParticles(zk_float32* x, zk_float32* y, zk_float32* z, zk_float32* vx, zk_float32* vy, zk_float32* vz,
                           zk_int32 groups, const zk_float32* birth, const zk_float32* input, const zk_float32* values,
                           zk_float32 now, zk_float32 previous, const Matrix34& reference, zk_int32 windId,
                           const FXParamRecord* acceleration, const FXParamRecord* speedChange,
                           const FXParamRecord* speedChangeScale, zk_int32 fieldId, zk_float32 windFactor,
                           FXWindProvider* provider, const Vector4& gravity) {
    using namespace FXClusterKernels;
    // Leaves before the matrix inversion, the provider calls and the curve evaluation, so an empty
    // cluster costs nothing.
    if (groups <= 0) return;
    const zk_float32 dt = now - previous;
    Matrix44 r;
    Matrix44::FromMatrix34(&r, &reference);
    // Wind, gravity and the field centre all pass through this inverse into the frame of the
    // particle arrays, so the loop needs no matrix work.
    const Matrix44 ri = Matrix44::Inverse(&r);

    Vector4 wind{0.0f, 0.0f, 0.0f, 0.0f};
    if (provider != nullptr) wind = provider->GetWind(windId);
    // Scaling w along with the rest keeps a w of 0 at 0, in which case the translation in the
    // inverse has no effect on the wind.
    wind = {wind.x * windFactor, wind.y * windFactor, wind.z * windFactor, wind.w * windFactor};
    wind = RowTransform(wind, ri);

    // The acceleration curve is read once at the cluster's clock, not at each particle's age, so
    // all particles feel the same gravity.
    const zk_float32 strength = Curve(acceleration, now, values);
    const Vector4 a = RowTransform({gravity.x * strength, gravity.y * strength, gravity.z * strength,
                                    gravity.w * strength},
                                   ri);

    const FXWindField* field = nullptr;
    // Id 0 means no field; an id the provider answers with null is treated the same way.
    if (fieldId != 0 && provider != nullptr) field = provider->GetWindField(fieldId);
    Vector4 centre{0.0f, 0.0f, 0.0f, 0.0f};
    if (field != nullptr) centre = RowTransform(field->position, ri);

    const __m128 vdt = _mm_set1_ps(dt);
    const __m128 vnow = _mm_set1_ps(now);
    const __m128 wx = _mm_set1_ps(wind.x), wy = _mm_set1_ps(wind.y), wz = _mm_set1_ps(wind.z);
    const __m128 ax = _mm_set1_ps(a.x), ay = _mm_set1_ps(a.y), az = _mm_set1_ps(a.z);
    const __m128 cx = _mm_set1_ps(centre.x), cy = _mm_set1_ps(centre.y), cz = _mm_set1_ps(centre.z);
    const __m128 lo = _mm_set1_ps(kFieldMinimumDistance2);
    // The field's radius value is compared with a squared distance as it stands, so a value of 25
    // reaches 5 units.
    const __m128 r2 = _mm_set1_ps(field != nullptr ? field->radius : 0.0f);
    const __m128 s = _mm_set1_ps(field != nullptr ? field->strength : 0.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    // Without an input array the x positions serve as seed words, and random factors then depend
    // on where the particle is.
    const zk_float32* lanes = input != nullptr ? input : x;

    for (zk_int32 g = groups - 1; g >= 0; --g) {
        const zk_int32 i = g * 4;
        __m128 px = _mm_load_ps(x + i), py = _mm_load_ps(y + i), pz = _mm_load_ps(z + i);
        __m128 qx = _mm_load_ps(vx + i), qy = _mm_load_ps(vy + i), qz = _mm_load_ps(vz + i);
        const __m128 b = _mm_load_ps(birth + i);
        const __m128 age = _mm_sub_ps(vnow, b);
        alignas(16) zk_float32 perParticle[4];
        _mm_store_ps(perParticle, _mm_load_ps(lanes + i));

        // The drift moves the particle; it is not added to the velocity.
        px = _mm_add_ps(px, _mm_mul_ps(_mm_add_ps(qx, wx), vdt));
        py = _mm_add_ps(py, _mm_mul_ps(_mm_add_ps(qy, wy), vdt));
        pz = _mm_add_ps(pz, _mm_mul_ps(_mm_add_ps(qz, wz), vdt));

        // Each group starts again from the shared gravity, since the field's pull differs from
        // lane to lane.
        __m128 Ax = ax, Ay = ay, Az = az;
        if (field != nullptr) {
            const __m128 dx = _mm_sub_ps(cx, px), dy = _mm_sub_ps(cy, py), dz = _mm_sub_ps(cz, pz);
            const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            // The lower bound keeps the pull finite near the centre.
            const __m128 inRange = _mm_and_ps(_mm_cmple_ps(lo, d2), _mm_cmple_ps(d2, r2));
            // Dividing by the squared distance and again by the distance makes k times the offset
            // an inverse-square pull. With strength 8 at distance 2, k is 8 / 4 / 2 = 1 and the
            // acceleration is 2. The mask also clears the infinity or NaN that a zero distance
            // produces.
            const __m128 k = _mm_and_ps(inRange, _mm_div_ps(_mm_div_ps(s, d2), _mm_sqrt_ps(d2)));
            Ax = _mm_add_ps(Ax, _mm_mul_ps(k, dx));
            Ay = _mm_add_ps(Ay, _mm_mul_ps(k, dy));
            Az = _mm_add_ps(Az, _mm_mul_ps(k, dz));
        }
        qx = _mm_add_ps(qx, _mm_mul_ps(Ax, vdt));
        qy = _mm_add_ps(qy, _mm_mul_ps(Ay, vdt));
        qz = _mm_add_ps(qz, _mm_mul_ps(Az, vdt));

        const __m128 change = Curve4(speedChange, age, values, perParticle);
        // Read at the birth time, not the age, so the scale's curve input stays the same
        // throughout a particle's life. A null scale curve reads as 0 and cancels the speed change
        // entirely.
        const __m128 scale = Curve4(speedChangeScale, b, values, perParticle);
        const __m128 d = _mm_mul_ps(_mm_mul_ps(change, vdt), scale);

        const __m128 len2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy)), _mm_mul_ps(qz, qz));
        __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(len2));
        // A particle at rest gives 1 / 0; zeroing the result makes its step 0, so it stays at rest
        // instead of turning into NaN.
        inv = _mm_andnot_ps(_mm_or_ps(IsNaN(inv), IsInfinite(inv)), inv);
        // A slowing larger than the speed stops the particle.
        const __m128 keep = _mm_cmpgt_ps(_mm_add_ps(len2, _mm_mul_ps(d, Abs(d))), zero);
        // Adding step times the velocity changes its length by d and keeps its direction. For (3,
        // 4, 0) and d = -2 the step is -0.4, leaving (1.8, 2.4, 0) at speed 3. With d = -6 the
        // test above sees 25 - 36, which is negative, and the velocity becomes zero.
        const __m128 step = _mm_mul_ps(d, inv);
        qx = _mm_and_ps(keep, _mm_add_ps(qx, _mm_mul_ps(step, qx)));
        qy = _mm_and_ps(keep, _mm_add_ps(qy, _mm_mul_ps(step, qy)));
        qz = _mm_and_ps(keep, _mm_add_ps(qz, _mm_mul_ps(step, qz)));

        _mm_store_ps(x + i, px);
        _mm_store_ps(y + i, py);
        _mm_store_ps(z + i, pz);
        _mm_store_ps(vx + i, qx);
        _mm_store_ps(vy + i, qy);
        _mm_store_ps(vz + i, qz);
    }
}

// Turns each velocity by two random angles, about X and then about Y, each within spread degrees
// either way. The turns start from the stored direction, so repeated calls add up to a wandering
// path. Speed is kept up to the rounding of the sine and cosine polynomials.
void FXSpreadParticleDirections(zk_float32* vx, zk_float32* vy, zk_float32* vz, zk_int32 groups, zk_float32 spread) {
    using namespace FXClusterKernels;
    // Returns before any draw, so an empty cluster does not advance the thread's random sequence.
    if (groups <= 0) return;
    XorShiftRandom* random = GetThreadRandom();
    // Four draws seed the four lanes, whatever the number of groups; the loop then runs on its own
    // state. Separate statements fix the order of the draws, which function arguments would not.
    const zk_uint32 s0 = random->Next();
    const zk_uint32 s1 = random->Next();
    const zk_uint32 s2 = random->Next();
    const zk_uint32 s3 = random->Next();
    __m128i state = _mm_setr_epi32(static_cast<int>(s0), static_cast<int>(s1), static_cast<int>(s2),
                                   static_cast<int>(s3));
    // Spreads up to 180 degrees keep the angles inside the range the polynomials were fitted on.
    const __m128 range = _mm_set1_ps(spread * kDegreesToRadians);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        const zk_int32 i = g * 4;
        const __m128 u1 = NextUniform(&state);
        const __m128 u2 = NextUniform(&state);
        // Maps [0, 1) to plus or minus the range: with a spread of 10, a draw of 0.75 gives half
        // the range, 5 degrees.
        const __m128 a1 = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(two, u1), one), range);
        const __m128 a2 = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(two, u2), one), range);
        __m128 sin1, cos1, sin2, cos2;
        SinCos4(a1, &sin1, &cos1);
        SinCos4(a2, &sin2, &cos2);
        const __m128 x = _mm_load_ps(vx + i), y = _mm_load_ps(vy + i), z = _mm_load_ps(vz + i);
        // Ry(a2) * Rx(a1) * v.
        const __m128 nx =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(cos2, x), _mm_mul_ps(_mm_mul_ps(sin1, sin2), y)),
                       _mm_mul_ps(_mm_mul_ps(cos1, sin2), z));
        const __m128 ny = _mm_sub_ps(_mm_mul_ps(cos1, y), _mm_mul_ps(sin1, z));
        const __m128 nz =
            _mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_mul_ps(sin1, cos2), y), _mm_mul_ps(sin2, x)),
                       _mm_mul_ps(_mm_mul_ps(cos1, cos2), z));
        _mm_store_ps(vx + i, nx);
        _mm_store_ps(vy + i, ny);
        _mm_store_ps(vz + i, nz);
    }
}

// Blends each particle between staying where it is and being carried by motion, with the follow
// curve at its age as the weight. Weight 0, which a null curve also gives, leaves it in place;
// weight 1 carries it fully. The weight is not clamped here.
void FXFollowParticles(zk_float32* x, zk_float32* y, zk_float32* z, zk_float32* vx, zk_float32* vy, zk_float32* vz,
                       zk_int32 groups, const zk_float32* birth, const zk_float32* input, const zk_float32* values,
                       zk_float32 now, const Matrix34& motion, const FXParamRecord* follow) {
    using namespace FXClusterKernels;
    if (groups <= 0) return;
    // Each row of motion is broadcast for a product with a column (p, 1), so the translation sits
    // in w, unlike the row-vector products used for acceleration.
    __m128 m[3][4];
    for (int r = 0; r < 3; ++r) {
        m[r][0] = _mm_set1_ps(motion.row[r].x);
        m[r][1] = _mm_set1_ps(motion.row[r].y);
        m[r][2] = _mm_set1_ps(motion.row[r].z);
        m[r][3] = _mm_set1_ps(motion.row[r].w);
    }
    const __m128 vnow = _mm_set1_ps(now);
    const __m128 one = _mm_set1_ps(1.0f);
    const zk_float32* lanes = input != nullptr ? input : x;
    for (zk_int32 g = groups - 1; g >= 0; --g) {
        const zk_int32 i = g * 4;
        alignas(16) zk_float32 perParticle[4];
        _mm_store_ps(perParticle, _mm_load_ps(lanes + i));
        const __m128 age = _mm_sub_ps(vnow, _mm_load_ps(birth + i));
        const __m128 f = Curve4(follow, age, values, perParticle);
        const __m128 keep = _mm_sub_ps(one, f);
        __m128 p[3] = {_mm_load_ps(x + i), _mm_load_ps(y + i), _mm_load_ps(z + i)};
        __m128 v[3] = {_mm_load_ps(vx + i), _mm_load_ps(vy + i), _mm_load_ps(vz + i)};
        // Results go to separate arrays because each row needs all three old components.
        __m128 np[3], nv[3];
        for (int r = 0; r < 3; ++r) {
            const __m128 mp = _mm_add_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[r][0], p[0]), _mm_mul_ps(m[r][1], p[1])), _mm_mul_ps(m[r][2], p[2])),
                m[r][3]);
            // The translation is left out, since a velocity is a direction and should just be
            // turned and scaled.
            const __m128 mv =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[r][0], v[0]), _mm_mul_ps(m[r][1], v[1])), _mm_mul_ps(m[r][2], v[2]));
            // With a weight of 0.25, a coordinate of 0 that motion would take to 8 ends at 2.
            np[r] = _mm_add_ps(_mm_mul_ps(p[r], keep), _mm_mul_ps(mp, f));
            nv[r] = _mm_add_ps(_mm_mul_ps(v[r], keep), _mm_mul_ps(mv, f));
        }
        _mm_store_ps(x + i, np[0]);
        _mm_store_ps(y + i, np[1]);
        _mm_store_ps(z + i, np[2]);
        _mm_store_ps(vx + i, nv[0]);
        _mm_store_ps(vy + i, nv[1]);
        _mm_store_ps(vz + i, nv[2]);
    }
}

}  // namespace FFX
