#include "ClassLibrary/Core/Math/ZKQuaternion.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace Quaternion {

Vector4 Identity() {
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

Vector4 Inverse(const Vector4& q) {
    const zk_float32 lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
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
    return {n * v.x + q.w * tx + (q.y * tz - q.z * ty), n * v.y + q.w * ty + (q.z * tx - q.x * tz),
            n * v.z + q.w * tz + (q.x * ty - q.y * tx), 0.0f};
}

void SetRotationRows(const Vector4& q, Matrix44* out) {
    const zk_float32 x = q.x, y = q.y, z = q.z, w = q.w;
    out->row[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f};
    out->row[1] = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f};
    out->row[2] = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f};
}

}  // namespace Quaternion

namespace Transform {

Vector4 GetForwardAxis(const Vector4& r) {
    return {2.0f * (r.x * r.z + r.w * r.y), 2.0f * (r.y * r.z - r.w * r.x),
            1.0f - 2.0f * (r.x * r.x + r.y * r.y), 0.0f};
}

}  // namespace Transform
