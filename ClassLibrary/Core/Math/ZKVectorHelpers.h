// The few three-component helpers that game and drawing code reach for beside Vector4's own
// operations: the dot product and length over x, y and z (w ignored), the cross product (w of the
// result 0), and the scalar blend and clamp. One copy, so every caller rounds alike: each is the
// plain left-to-right float expression, with no reassociation. No state; all inline.
#pragma once

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKVectorHelpers {

inline zk_float32 Dot3(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector4 Cross(const Vector4& a, const Vector4& b) {
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

inline zk_float32 Length(const Vector4& v) {
    return std::sqrt(Dot3(v, v));
}

// a at t = 0, b at t = 1; t is not limited to 0..1.
inline zk_float32 Lerp(zk_float32 a, zk_float32 b, zk_float32 t) {
    return a + (b - a) * t;
}

// low below low, high above high, value otherwise (a NaN value stays NaN); low is tested first.
inline zk_float32 Clamp(zk_float32 value, zk_float32 low, zk_float32 high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace ZKVectorHelpers
