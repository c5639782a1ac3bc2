// Keeps a rotation inside an allowed region of its quaternion's vector part.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

// The region is on (x, y, z) of the quaternion taken with w ≥ 0: a box between minimum and
// maximum (shape 0), the ellipsoid of that box reached by scaling (shape 1), or by the nearest
// surface point (any other shape; 2 is the one used). A rotation inside comes back bit for bit.
// Plain data; Clamp is O(1) and allocation-free.
struct RotationLimit {
    Vector4 maximum;
    Vector4 minimum;
    zk_int32 shape;

    Vector4 Clamp(const Vector4& rotation) const;
};
