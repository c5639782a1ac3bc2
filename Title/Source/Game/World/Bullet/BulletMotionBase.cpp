/*
 * Keeps a bullet's placement as a transform whose rows are its axes and translation, with a copy
 * of that translation and a stored unit quaternion beside it. MoveTo changes only the position
 * side, TurnTo only the axes and the stored quaternion, and SetTransform replaces all three.
 * TurnTo gets its rotation from ShortestRotation and applies it to each axis row through
 * RotateByQuaternion, which MakeRigidTransform uses as well.
 */
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"

#include <cmath>
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace BulletMotionBaseMath {

constexpr zk_float32 kSameDirection = 0.99999f;
constexpr zk_float32 kShortest = 1.1920929e-7f;

using ZKVectorHelpers::Cross;

zk_float32 Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

using ZKVectorHelpers::Length;

// v / |v| over x, y, z (w 0); zero for a zero vector.
Vector4 Normalize(const Vector4& v) {
    const zk_float32 length = Length(v);
    // Written as a negated test so that a NaN length ends here too; length <= 0 would let it
    // through to the division.
    if (!(length > 0.0f)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

}  // namespace BulletMotionBaseMath

// v + 2w(u x v) + 2u x (u x v), with u the vector part of q.
Vector4 RotateByQuaternion(const Vector4& q, const Vector4& v) {
    using BulletMotionBaseMath::Cross;
    const Vector4 u{q.x, q.y, q.z, 0.0f};
    const Vector4 t = Cross(u, v);
    const Vector4 tt = Cross(u, t);
    return Vector4{v.x + 2.0f * (q.w * t.x + tt.x), v.y + 2.0f * (q.w * t.y + tt.y),
                   v.z + 2.0f * (q.w * t.z + tt.z), v.w};
}

Matrix44 MakeRigidTransform(const Vector4& q, const Vector4& position) {
    Matrix44 m = Matrix44::Identity();
    // The rows start as the unit axes, so turning each gives the rotated axes directly: q = (0,
    // 0.7071, 0, 0.7071), a quarter turn about y, takes the z row (0, 0, 1) to (1, 0, 0).
    for (zk_int32 i = 0; i < 3; ++i) m.row[i] = RotateByQuaternion(q, m.row[i]);
    m.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
    return m;
}

BulletMotionBase::~BulletMotionBase() = default;

void BulletMotionBase::MoveTo(const Vector4& point) {
    m_position = Vector4{point.x, point.y, point.z, 1.0f};
    m_transform.row[3] = m_position;
}

void BulletMotionBase::SetTransform(const Matrix44& transform) {
    m_transform = transform;
    m_position = transform.row[3];
    Matrix44::ToUnitQuaternion(&m_orientation, &m_transform);
}

Vector4 BulletMotionBase::GetOrientation() const {
    Vector4 q;
    Matrix44::ToUnitQuaternion(&q, &m_transform);
    return q;
}

bool ShortestRotation(const Vector4& from, const Vector4& to, Vector4* q) {
    using namespace BulletMotionBaseMath;
    const Vector4 target = Normalize(to);
    // A zero or unusable direction names no rotation; turning by it would scale the axes.
    if (!(Dot(target, target) > 0.5f) || !std::isfinite(target.x + target.y + target.z)) return false;
    const Vector4 start = Normalize(from);
    const zk_float32 cosine = Dot(start, target);
    if (cosine > kSameDirection) {
        *q = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    } else if (cosine < -kSameDirection) {
        Vector4 axis = Cross(start, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        // The first cross product vanishes when start lies along y, and z is then certain to be
        // perpendicular to it.
        if (Length(axis) < kShortest) axis = Cross(start, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
        axis = Normalize(axis);
        *q = Vector4{axis.x, axis.y, axis.z, 0.0f};
    } else {
        const Vector4 axis = Normalize(Cross(start, target));
        // Half-angle forms of sine and cosine, which avoid an acos: a cosine of 0 (90 degrees)
        // gives 0.7071 for both.
        const zk_float32 s = std::sqrt(0.5f - 0.5f * cosine);
        *q = Vector4{axis.x * s, axis.y * s, axis.z * s, std::sqrt(0.5f + 0.5f * cosine)};
    }
    return true;
}

void BulletMotionBase::TurnTo(const Vector4& direction) {
    Vector4 q;
    // ShortestRotation writes exactly 1 into w for directions that agree, so the axes are left
    // alone and gather no rounding from repeated calls.
    if (!ShortestRotation(m_transform.row[2], direction, &q) || q.w == 1.0f) return;
    for (zk_int32 i = 0; i < 3; ++i) m_transform.row[i] = RotateByQuaternion(q, m_transform.row[i]);
    Matrix44::ToUnitQuaternion(&m_orientation, &m_transform);
}
