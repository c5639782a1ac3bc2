// Single-precision maths: wrappers that compute in double precision and round to float, and the
// fast series forms of sine, cosine and arc sine used where a call to the C library costs too much.
#pragma once

namespace ZKKR {

float FloatTan(float x);
float FloatAtan(float x);
float FloatAtan2(float y, float x);
float FloatSinh(float x);
float FloatCosh(float x);
float FloatTanh(float x);
float FloatExp(float x);
float FloatLog(float x);
float FloatLog10(float x);
float FloatPow(float x, float y);
float FloatCeil(float x);
float FloatFloor(float x);
float FloatLdexp(float x, int exponent);
float FloatFrexp(float x, int* exponent);
float FloatModf(float x, float* integral);
float FloatFmod(float x, float y);
// a times (1 / b).
float FloatDivide(float a, float b);

// Taylor series to the x^23 (sine) and x^22 (cosine) term after reduction to [-pi, pi].
float FastSin(float x);
float FastCos(float x);
// A rational-polynomial arc sine, finite at |x| = 1; FastAcos is pi/2 less it.
float FastAsin(float x);
float FastAcos(float x);

}  // namespace ZKKR
