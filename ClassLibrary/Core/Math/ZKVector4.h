// Four-float SIMD vector and the scalar helpers that every geometry routine builds on.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;

// Four 32-bit floats (x, y, z, w), 16-byte aligned so that one aligned SIMD load reads it.
// By convention a point has w = 1, a direction w = 0, a plane is (normal, d) with n·p + d = 0 on
// the plane, and a quaternion is (x, y, z, w) with w the scalar part. Plain data: brace-initialise
// it. Every operation is O(1), allocation-free, and writes only through its out pointer, which may
// alias an input.
struct alignas(16) Vector4 {
    zk_float32 x;
    zk_float32 y;
    zk_float32 z;
    zk_float32 w;

    // out = a - b, lane by lane.
    static Vector4* Sub(Vector4* out, const Vector4* a, const Vector4* b);
    // out = this - other, lane by lane.
    Vector4* Sub(Vector4* out, const Vector4* other) const { return Sub(out, this, other); }
    // out = a * b, lane by lane.
    static Vector4* Mul(Vector4* out, const Vector4* a, const Vector4* b);
    // Copies all sixteen bytes.
    static Vector4* Copy(Vector4* destination, const Vector4* source);
    // Lane i of out is all ones where a_i <= b_i, else zero (NaN compares false).
    static Vector4* LessOrEqualMask(Vector4* out, const Vector4* a, const Vector4* b);
    // out = v * M as a row vector over all four lanes.
    static Vector4* Transform(Vector4* out, const Vector4* v, const Matrix44* m);
    // out = v / |v.xyz| in all four lanes (a plane keeps its meaning with a unit normal); when the
    // squared length is 0 or +infinity every lane is that squared length.
    static Vector4* Normalize3Scaled(Vector4* out, const Vector4* v);
    // Sets (1, 1, 1, 1).
    Vector4* SetOne() {
        x = y = z = w = 1.0f;
        return this;
    }
    // (a.z, b.z, a.w, b.w).
    static Vector4* GatherZW(Vector4* out, const Vector4* a, const Vector4* b);
    // True when every lane of a lies below (above) the same lane of b; a NaN lane answers false.
    static bool AllLess(const Vector4* a, const Vector4* b);
    static bool AllGreater(const Vector4* a, const Vector4* b);
    // (a.x, a.y, a.z, b.w).
    static Vector4* WithW(Vector4* out, const Vector4* a, const Vector4* b);
    // a + (b - a) * t in all four lanes.
    static Vector4* Lerp(Vector4* out, const Vector4* a, const Vector4* b, zk_float32 t);
    // Lane i of out is all ones where a_i < b_i, else zero (NaN compares false).
    static Vector4* Less(Vector4* out, const Vector4* a, const Vector4* b);
    // a.x*b.x + a.y*b.y + a.z*b.z in all four lanes.
    static Vector4* Dot3(Vector4* out, const Vector4* a, const Vector4* b);
    // In place: (x, y, z, 0) over its length; zero for a zero vector, quiet NaN in every lane when
    // the squared length is infinite.
    static Vector4* Normalize3(Vector4* v);
    // (a.x, b.x, a.y, b.y).
    static Vector4* InterleaveLow(Vector4* out, const Vector4* a, const Vector4* b);
    // Each lane less 2π times the integer nearest its value / 2π; a quotient of 2^23 or more has no
    // fraction and is used as it stands.
    static Vector4* WrapAngles(Vector4* out, const Vector4* v);
    // Sets (0, 1, 0, 0).
    static Vector4* Up(Vector4* out) {
        *out = {0.0f, 1.0f, 0.0f, 0.0f};
        return out;
    }
    // Every lane the single-precision epsilon, 1.1920929e-7.
    static Vector4 Epsilon() { return {1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f}; }
};

static_assert(sizeof(Vector4) == 16 && alignof(Vector4) == 16, "Vector4 is one SIMD register");

// |x| with the sign bit cleared, so -0 gives +0 and NaN keeps its payload.
zk_float32 Fabs(zk_float32 x);

// The four floats (x, y, z, x).
Vector4 MakeVectorXYZX(zk_float32 x, zk_float32 y, zk_float32 z);

// Stores (0, 0, 1, 0) and returns out.
Vector4* GetUnitZVector(Vector4* out);

// Sine and cosine of four angles at once, in single precision: range reduction to one turn, then
// odd and even Taylor polynomials to degree 23 and 22. Branch-free.
void VectorSinCos(Vector4 angles, Vector4* outSin, Vector4* outCos);

// True when tolerance >= |a - b| (so never for a NaN).
bool NearlyEqual(zk_float32 a, zk_float32 b, zk_float32 tolerance);
// 0 when x <= a, 1 when x >= b, else (x - a) / (b - a); a is tested first, so a >= b gives a step.
zk_float32 InverseLerpClamped(zk_float32 a, zk_float32 b, zk_float32 x);
// x truncated toward zero to a 32-bit integer, saturated at the integer range and 0 for NaN, so a
// value from bad data never makes the conversion undefined.
zk_int32 SaturateToInt32(zk_float32 x);
// x × 57.29578 in single precision.
zk_float32 RadiansToDegrees(zk_float32 x);
// degrees × 0.017453292 in single precision.
zk_float32 DegToRad(zk_float32 degrees);

// The angle less whole turns of 2π, in [-π, π] (π itself becomes -π, -π becomes π, -0 stays -0).
// Worked in double precision and rounded to float.
zk_float32 WrapAngle(zk_float32 angle);
