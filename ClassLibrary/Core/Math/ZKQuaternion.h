// Quaternions as Vector4 (x, y, z, w) with w the scalar part, and the forward axis of a
// transform's rotation. Each operation is O(1) and allocation-free.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix44;

namespace Quaternion {

// (0, 0, 0, 1).
Vector4 Identity();
// The conjugate over the squared length, (-x, -y, -z, w) / |q|²; the zero quaternion when |q|² is
// at most the single-precision epsilon, so a degenerate rotation never divides by zero.
Vector4 Inverse(const Vector4& q);
// v (x, y, z) turned by q as q v q*; w of the result is 0. q should be unit: a longer q also
// scales v by its squared length.
Vector4 Rotate(const Vector4& v, const Vector4& q);
// The three rotation rows (right, up, forward: the X, Y and Z axes turned by the unit quaternion)
// written into rows 0-2 of out, each with w = 0; row 3 is left alone. The inverse of
// Matrix44::ToQuaternion for a unit quaternion.
void SetRotationRows(const Vector4& rotation, Matrix44* out);
// The rotation a followed by b: the Hamilton product b × a.
Vector4 Multiply(const Vector4& a, const Vector4& b);
// The rotation about Z by z, then about X by x, then about Y by y (radians): qy × qx × qz, each
// the half-angle quaternion about its axis.
Vector4 FromEuler(zk_float32 x, zk_float32 y, zk_float32 z);

}  // namespace Quaternion

namespace Transform {

// The Z axis of a unit rotation quaternion: (2(xz + wy), 2(yz - wx), 1 - 2(x² + y²), 0).
Vector4 GetForwardAxis(const Vector4& rotation);

}  // namespace Transform
