/*
 * Evaluates small pure functions for the action code; nothing is kept between calls, and results
 * go out through a pointer or as the return value.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionMath.h"

#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace FFX {

// Both polynomials are nested in x squared, so one square serves both, and angle 0 gives exactly 0
// and 1. The angle is not wrapped here.
void FXSinCos(zk_float32* sine, zk_float32* cosine, zk_float32 angle) {
    const zk_float32 x = angle;
    const zk_float32 x2 = x * x;
    *sine = x * (1.0f + x2 * (-0.16652186f + x2 * (0.0081999134f + x2 * -0.00016147594f)));
    *cosine = 1.0f + x2 * (-0.49534801f + x2 * (0.0387826f + x2 * -0.00092458795f));
}

void RotateDirection(Vector4* out, const Vector4& v, const Matrix44& m) {
    // The result is complete before out is written, so out may point at v.
    const Vector4 r{v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x,
                    v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y,
                    v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z, 0.0f};
    *out = r;
}

void PreMultiplyRotation(Vector4* q, const Vector4& r) {
    // Quaternion::Multiply(a, b) is the Hamilton product b × a.
    *q = Quaternion::Multiply(*q, r);
}

// Converting before dividing keeps the fraction: 1500 gives 1.5, where integer division would give
// 1.
void MillisecondsToTick(FXTick* tick, zk_int32 milliseconds) {
    *tick = static_cast<zk_float32>(milliseconds) / 1000.0f;
}

void GetForwardDirection(const PosQuat& placement, Vector4* out) {
    *out = Transform::GetForwardAxis(placement.rotation);
}

zk_int32 MapResourceKind(zk_int32 kind, zk_int32 defaultCode) {
    switch (kind) {
        case 0: return defaultCode;
        case 1: return 0;
        case 2: return 1;
        case 3: return 4;
        case 4: return 2;
        case 5: return 3;
        default: return 0;
    }
}

}  // namespace FFX
