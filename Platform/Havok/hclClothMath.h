// Small vector and matrix helpers of the cloth kit.
#pragma once

#include <cmath>

#include "Platform/Havok/hkBase.h"

namespace hclClothMath {

inline hkVector4 Add(const hkVector4& a, const hkVector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
inline hkVector4 Sub(const hkVector4& a, const hkVector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
inline hkVector4 Mul(const hkVector4& a, float s) { return {a.x * s, a.y * s, a.z * s, 0.0f}; }
inline float Dot(const hkVector4& a, const hkVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline hkVector4 Cross(const hkVector4& a, const hkVector4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline float Length(const hkVector4& a) { return std::sqrt(Dot(a, a)); }
// The unit vector of a, or zero for a (near) zero vector.
inline hkVector4 Normalized(const hkVector4& a) {
    const float l = Length(a);
    return l > 1e-12f ? Mul(a, 1.0f / l) : hkVector4{0.0f, 0.0f, 0.0f, 0.0f};
}

inline hkVector4 TransformPoint(const hkMatrix4& m, const hkVector4& p) {
    return {m.m_cols[0].x * p.x + m.m_cols[1].x * p.y + m.m_cols[2].x * p.z + m.m_cols[3].x,
            m.m_cols[0].y * p.x + m.m_cols[1].y * p.y + m.m_cols[2].y * p.z + m.m_cols[3].y,
            m.m_cols[0].z * p.x + m.m_cols[1].z * p.y + m.m_cols[2].z * p.z + m.m_cols[3].z, 0.0f};
}
inline hkVector4 TransformPoint(const hkTransform& t, const hkVector4& p) {
    return Add(Add(Add(Mul(t.m_rotation[0], p.x), Mul(t.m_rotation[1], p.y)), Mul(t.m_rotation[2], p.z)), t.m_translation);
}
inline hkVector4 RotateVector(const hkTransform& t, const hkVector4& v) {
    return Add(Add(Mul(t.m_rotation[0], v.x), Mul(t.m_rotation[1], v.y)), Mul(t.m_rotation[2], v.z));
}
// The inverse rotation applied to v (the rotation's columns are orthonormal).
inline hkVector4 InverseRotateVector(const hkTransform& t, const hkVector4& v) {
    return {Dot(t.m_rotation[0], v), Dot(t.m_rotation[1], v), Dot(t.m_rotation[2], v), 0.0f};
}

inline hkMatrix4 Multiply(const hkMatrix4& a, const hkMatrix4& b) {
    hkMatrix4 r;
    for (int c = 0; c < 4; ++c) {
        const hkVector4& col = b.m_cols[c];
        const float v[4] = {col.x, col.y, col.z, col.w};
        float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) {
            out[0] += a.m_cols[k].x * v[k];
            out[1] += a.m_cols[k].y * v[k];
            out[2] += a.m_cols[k].z * v[k];
            out[3] += a.m_cols[k].w * v[k];
        }
        r.m_cols[c] = {out[0], out[1], out[2], out[3]};
    }
    return r;
}

// The inverse of an affine matrix (a singular linear part gives the identity's linear part, so a
// degenerate placement cannot spread NaN through the particles).
inline hkMatrix4 InverseAffine(const hkMatrix4& m) {
    const hkVector4& a = m.m_cols[0];
    const hkVector4& b = m.m_cols[1];
    const hkVector4& c = m.m_cols[2];
    const hkVector4 r0 = Cross(b, c);
    const hkVector4 r1 = Cross(c, a);
    const hkVector4 r2 = Cross(a, b);
    const float det = Dot(a, r0);
    hkMatrix4 inv;
    if (!(std::fabs(det) > 1e-20f) || !std::isfinite(det)) {
        inv.m_cols[3] = {-m.m_cols[3].x, -m.m_cols[3].y, -m.m_cols[3].z, 1.0f};
        return inv;
    }
    const float s = 1.0f / det;
    // Rows of the inverse are r0, r1, r2 scaled; stored as columns of their transpose.
    inv.m_cols[0] = {r0.x * s, r1.x * s, r2.x * s, 0.0f};
    inv.m_cols[1] = {r0.y * s, r1.y * s, r2.y * s, 0.0f};
    inv.m_cols[2] = {r0.z * s, r1.z * s, r2.z * s, 0.0f};
    const hkVector4 t = TransformPoint(inv, m.m_cols[3]);
    inv.m_cols[3] = {-t.x, -t.y, -t.z, 1.0f};
    return inv;
}

}  // namespace hclClothMath
