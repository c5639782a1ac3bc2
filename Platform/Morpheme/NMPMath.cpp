#include "Platform/Morpheme/NMPMath.h"

#include <cmath>

namespace NMP {

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w};
}

Quat Normalise(const Quat& q) {
    const float lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSq > 0.0f)) return {0.0f, 0.0f, 0.0f, 1.0f};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Quat Slerp(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float cosAngle = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosAngle < 0.0f) {
        cosAngle = -cosAngle;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    float wb = t;
    if (cosAngle < 0.9995f) {
        const float angle = std::acos(cosAngle);
        const float invSin = 1.0f / std::sin(angle);
        wa = std::sin((1.0f - t) * angle) * invSin;
        wb = std::sin(t * angle) * invSin;
    }
    return Normalise({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quat Multiply(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat Conjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

Vector3 Rotate(const Quat& q, const Vector3& v) {
    const Quat p{v.x, v.y, v.z, 0.0f};
    const Quat r = Multiply(Multiply(q, p), Conjugate(q));
    return {r.x, r.y, r.z, v.w};
}

Matrix34 MatrixFromQuat(const Quat& q, const Vector3& translation) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix34 m;
    m.r[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f};
    m.r[1] = {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f};
    m.r[2] = {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f};
    m.t = {translation.x, translation.y, translation.z, 1.0f};
    return m;
}

Quat QuatFromMatrix(const Matrix34& m) {
    // Rows are the rotated axes, so element (i, j) of the usual column form is m.r[j][i].
    const float m00 = m.r[0].x, m11 = m.r[1].y, m22 = m.r[2].z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m.r[1].z - m.r[2].y) / s, (m.r[2].x - m.r[0].z) / s, (m.r[0].y - m.r[1].x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m.r[1].x + m.r[0].y) / s, (m.r[2].x + m.r[0].z) / s, (m.r[1].z - m.r[2].y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m.r[1].x + m.r[0].y) / s, 0.25f * s, (m.r[2].y + m.r[1].z) / s, (m.r[2].x - m.r[0].z) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m.r[2].x + m.r[0].z) / s, (m.r[2].y + m.r[1].z) / s, 0.25f * s, (m.r[0].y - m.r[1].x) / s};
    }
    return Normalise(q);
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace NMP
