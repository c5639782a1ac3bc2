/*
 * Computes single-precision maths, mostly through thin wrappers that widen to double, call the C
 * library and round the result to float. The fast sine and cosine instead fold the angle with
 * ReduceAngle, set up four starting powers and let SeriesSum add twelve terms, four lanes at a
 * time. The fast arc sine evaluates four quadratics in |x| at once, and the arc cosine is derived
 * from it. No state is kept between calls.
 */
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"

#include <xmmintrin.h>

#include <cmath>

namespace ZKKR {

float FloatTan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float FloatAtan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
float FloatAtan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float FloatSinh(float x) { return static_cast<float>(std::sinh(static_cast<double>(x))); }
float FloatCosh(float x) { return static_cast<float>(std::cosh(static_cast<double>(x))); }
float FloatTanh(float x) { return static_cast<float>(std::tanh(static_cast<double>(x))); }
float FloatExp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
float FloatLog(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
float FloatLog10(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }
float FloatPow(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
float FloatCeil(float x) { return static_cast<float>(std::ceil(static_cast<double>(x))); }
float FloatFloor(float x) { return static_cast<float>(std::floor(static_cast<double>(x))); }
float FloatLdexp(float x, int exponent) { return static_cast<float>(std::ldexp(static_cast<double>(x), exponent)); }
float FloatFrexp(float x, int* exponent) { return static_cast<float>(std::frexp(static_cast<double>(x), exponent)); }
float FloatModf(float x, float* integral) {
    double whole = 0.0;
    const float fraction = static_cast<float>(std::modf(static_cast<double>(x), &whole));
    // integral may be null. Both parts keep the sign of x: -2.75 stores -2 and answers -0.75.
    if (integral) *integral = static_cast<float>(whole);
    return fraction;
}
float FloatFmod(float x, float y) {
    return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
}
// Rounds twice, for the reciprocal and for the product, so the last bit can differ from a / b.
float FloatDivide(float a, float b) { return a * (1.0f / b); }

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.2831855f;

// Reduces x to [-pi, pi] by whole turns, counted toward zero from the nearer half turn.
float ReduceAngle(float x) {
    // The added half turn makes truncation pick the nearest whole turn: x = 4 gives 7.14 / 6.28 =
    // 1.14, so k = 1 and the result is 4 - 6.28 = -2.28; x = 3 gives 0.98, so k = 0 and x is
    // unchanged.
    const float turns = x >= 0.0f ? (x + kPi) / kTwoPi : (x - kPi) / kTwoPi;
    const float k = std::trunc(turns);
    return x - k * kTwoPi;
}

// Sums c[i] * p[i] for twelve terms whose powers advance by step^4 every four lanes.
float SeriesSum(__m128 powers, __m128 step4, const float (&coefficients)[12]) {
    // The loads are unaligned because the coefficient tables ask for no 16-byte alignment; lanes
    // does, as _mm_store_ps needs it.
    __m128 sum = _mm_mul_ps(powers, _mm_loadu_ps(coefficients));
    powers = _mm_mul_ps(powers, step4);
    sum = _mm_add_ps(sum, _mm_mul_ps(powers, _mm_loadu_ps(coefficients + 4)));
    powers = _mm_mul_ps(powers, step4);
    sum = _mm_add_ps(sum, _mm_mul_ps(powers, _mm_loadu_ps(coefficients + 8)));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, sum);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// 1/n! as floats, with the series' alternating signs.
const float kSinCoefficients[12] = {
    1.0f,           -1.0f / 6.0f,    1.0f / 120.0f,   -1.0f / 5040.0f,  1.0f / 362880.0f,  -2.5052108e-8f,
    1.6059044e-10f, -7.6471637e-13f, 2.8114573e-15f, -8.2206352e-18f, 1.9572941e-20f, -3.8681701e-23f};
const float kCosCoefficients[12] = {
    1.0f,           -1.0f / 2.0f,    1.0f / 24.0f,    -1.0f / 720.0f,   1.0f / 40320.0f,   -2.7557319e-7f,
    2.0876757e-9f,  -1.1470746e-11f, 4.7794773e-14f, -1.5619207e-16f, 4.1103176e-19f, -8.8967913e-22f};

}  // namespace

float FastSin(float x) {
    const float r = ReduceAngle(x);
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float r3 = r2 * r;
    // Starts at r, r^3, r^5, r^7; each step by r^8 moves the lanes on to r^9..r^15 and then
    // r^17..r^23.
    const __m128 powers = _mm_setr_ps(r, r3, r3 * r2, r3 * r4);
    return SeriesSum(powers, _mm_set1_ps(r4 * r4), kSinCoefficients);
}

float FastCos(float x) {
    const float r = ReduceAngle(x);
    const float r2 = r * r;
    const float r4 = r2 * r2;
    // Starts at 1, r^2, r^4, r^6, stepped by r^8 in the same way.
    const __m128 powers = _mm_setr_ps(1.0f, r2, r4, r4 * r2);
    return SeriesSum(powers, _mm_set1_ps(r4 * r4), kCosCoefficients);
}

float FastAsin(float x) {
    const float a = std::fabs(x);
    // The constant lies just above 1, so at |x| = 1 the root is small but not zero and t is 0 / s
    // = 0 instead of 0 / 0. For |x| above the constant the root's argument is negative and the
    // result is NaN.
    const float s = std::sqrt(1.0000001f - a);
    const float t = (x - a * x) / s;
    const __m128 va = _mm_set1_ps(a);
    const __m128 A = _mm_setr_ps(-0.0580636747f, -0.418619722f, 0.224801153f, 2.17337251f);
    const __m128 B = _mm_setr_ps(0.616572738f, 4.29696512f, -1.18942821f, -6.53784847f);
    const __m128 C = _mm_setr_ps(-1.36926556f, -4.48179293f, 1.41810668f, 5.48179245f);
    const __m128 p = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(A, va), B), va), C);
    alignas(16) float P[4];
    _mm_store_ps(P, p);
    // t is close to x * sqrt(1 - |x|). Both t and x carry the sign, so the result is odd in x. At
    // x = 1, t is 0 and P[2] + P[3] = 0.4535 + 1.1173 = 1.5708, which is pi/2.
    const float ax2 = a * x * x;
    return t * (ax2 * P[0] + P[1]) + x * (ax2 * P[2] + P[3]);
}

float FastAcos(float x) { return 1.5707964f - FastAsin(x); }

}  // namespace ZKKR
