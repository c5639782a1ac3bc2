/*
 * Builds, inverts, combines and applies quaternion rotations under one convention: a vector turns
 * as q v q*, and matrix rows are the turned axes, so row 2 of SetRotationRows equals
 * GetForwardAxis. No function normalises its input, so unit length is the caller's duty. The
 * functions share no state.
 */
#include "ClassLibrary/Core/Math/ZKQuaternion.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace Quaternion {

Vector4 Identity() {
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

Vector4 Inverse(const Vector4& q) {
    const zk_float32 lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The negated comparison also sends a NaN length to the zero result.
    if (!(lengthSq > 1.1920929e-7f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    const zk_float32 inverse = 1.0f / lengthSq;
    return {-q.x * inverse, -q.y * inverse, -q.z * inverse, q.w * inverse};
}

Vector4 Rotate(const Vector4& v, const Vector4& q) {
    // With u = q.xyz and t = 2 (u × v): q v q* = |q|² v + w t + u × t, which for a unit q is the
    // usual v + w t + u × t.
    const zk_float32 tx = 2.0f * (q.y * v.z - q.z * v.y);
    const zk_float32 ty = 2.0f * (q.z * v.x - q.x * v.z);
    const zk_float32 tz = 2.0f * (q.x * v.y - q.y * v.x);
    const zk_float32 n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // For q = (0, 0, 0.7071, 0.7071) and v = (1, 0, 0), t is (0, 1.4142, 0) and n is 1, giving (0,
    // 1, 0): a quarter turn from X to Y.
    return {n * v.x + q.w * tx + (q.y * tz - q.z * ty), n * v.y + q.w * ty + (q.z * tx - q.x * tz),
            n * v.z + q.w * tz + (q.x * ty - q.y * tx), 0.0f};
}

void SetRotationRows(const Vector4& q, Matrix44* out) {
    const zk_float32 x = q.x, y = q.y, z = q.z, w = q.w;
    out->row[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f};
    out->row[1] = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f};
    out->row[2] = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f};
}

Vector4 Multiply(const Vector4& q, const Vector4& r) {
    // Order matters: rotating by this product equals rotating by q first and by r second.
    return Vector4{r.w * q.x + r.x * q.w + r.y * q.z - r.z * q.y, r.w * q.y - r.x * q.z + r.y * q.w + r.z * q.x,
                   r.w * q.z + r.x * q.y - r.y * q.x + r.z * q.w, r.w * q.w - r.x * q.x - r.y * q.y - r.z * q.z};
}

Vector4 FromEuler(zk_float32 ax, zk_float32 ay, zk_float32 az) {
    Vector4 s;
    Vector4 c;
    VectorSinCos(Vector4{ax * 0.5f, ay * 0.5f, az * 0.5f, 0.0f}, &s, &c);
    return Vector4{s.x * c.y * c.z + c.x * s.y * s.z, c.x * s.y * c.z - s.x * c.y * s.z,
                   c.x * c.y * s.z - s.x * s.y * c.z, c.x * c.y * c.z + s.x * s.y * s.z};
}

}  // namespace Quaternion

namespace Transform {

Vector4 GetForwardAxis(const Vector4& r) {
    // A quarter turn about Y, (0, 0.7071, 0, 0.7071), gives (1, 0, 0).
    return {2.0f * (r.x * r.z + r.w * r.y), 2.0f * (r.y * r.z - r.w * r.x),
            1.0f - 2.0f * (r.x * r.x + r.y * r.y), 0.0f};
}

}  // namespace Transform
