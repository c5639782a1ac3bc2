// Conversions between the kit's vectors and transforms and the rigid-body library's. The kit's
// transform keeps its rotation as three columns; the library's basis is row-major.
#pragma once

#include <LinearMath/btTransform.h>

#include "Platform/Havok/hkBase.h"

class btCollisionShape;
class hkpShape;

namespace hkBulletConversion {
// The library shape of a kit shape; a shared empty shape stands in for none, so a body or phantom
// always has a shape to hand the library.
btCollisionShape* BulletShapeOf(const hkpShape* shape);

inline btVector3 ToBt(const hkVector4& v) { return btVector3(v.x, v.y, v.z); }
inline hkVector4 FromBt(const btVector3& v, float w = 0.0f) { return {v.x(), v.y(), v.z(), w}; }
inline btTransform ToBt(const hkTransform& t) {
    btMatrix3x3 basis(t.m_rotation[0].x, t.m_rotation[1].x, t.m_rotation[2].x, t.m_rotation[0].y, t.m_rotation[1].y,
                      t.m_rotation[2].y, t.m_rotation[0].z, t.m_rotation[1].z, t.m_rotation[2].z);
    return btTransform(basis, ToBt(t.m_translation));
}
inline hkTransform FromBt(const btTransform& t) {
    hkTransform out;
    const btMatrix3x3& b = t.getBasis();
    for (int c = 0; c < 3; ++c) out.m_rotation[c] = {b[0][c], b[1][c], b[2][c], 0.0f};
    out.m_translation = FromBt(t.getOrigin());
    return out;
}
}  // namespace hkBulletConversion
