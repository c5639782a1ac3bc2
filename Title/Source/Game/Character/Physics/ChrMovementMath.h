// The small vector arithmetic every movement control works in: three-component (w ignored on
// input, 0 on output) dot, length, scaling and normalising, and the turn about the vertical.
// One copy, so the player's and the enemies' movement compute alike.

#pragma once

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace ChrMovementMath {

inline zk_float32 Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
using ZKVectorHelpers::Cross;
using ZKVectorHelpers::Length;
inline zk_float32 HorizontalLength(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
inline Vector4 Scale(const Vector4& v, zk_float32 s) {
    return {v.x * s, v.y * s, v.z * s, 0.0f};
}
inline Vector4 Add(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}
inline Vector4 Subtract(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
// The zero vector stays zero rather than turning into NaN.
inline Vector4 Normalize(const Vector4& v) {
    const zk_float32 length = Length(v);
    return length > 0.0f ? Scale(v, 1.0f / length) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}
inline bool IsZero(const Vector4& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
// v (as a direction) turned about +Y by the angle, positive from +Z towards +X, through the
// rotation matrix; w of the result is 0.
inline Vector4 RotateY(const Vector4& v, zk_float32 angle) {
    Matrix44 m;
    MatrixRotationY(&m, angle);
    const Vector4 direction = {v.x, v.y, v.z, 0.0f};
    Vector4 out;
    Vector4::Transform(&out, &direction, &m);
    out.w = 0.0f;
    return out;
}

}  // namespace ChrMovementMath
