/*
 * Quaternion and bone transform arithmetic, with the scalar part of a quaternion in w. Compose and
 * Inverse are built from the quaternion functions, and none of them normalises its result, so
 * rotations should come in at unit length. The functions keep no state; they differ mainly in what
 * they answer for a quaternion of zero or tiny length.
 */
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

#include <cmath>

BoneTransform BoneTransform::Identity() {
    BoneTransform t;
    t.translation = {0.0f, 0.0f, 0.0f, 1.0f};
    t.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    t.scale = {1.0f, 1.0f, 1.0f, 1.0f};
    return t;
}

namespace BoneTransformMath {

// The order matters: the product turns a vector by b first and then by a.
Vector4 QuatMultiply(const Vector4& a, const Vector4& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

zk_float32 Dot4(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// f is not clamped, and blended rotations come out shorter than unit length, so they need
// normalising afterwards.
Vector4 Lerp(const Vector4& a, const Vector4& b, zk_float32 f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
}

Vector4 QuatInverse(const Vector4& q) {
    zk_float32 lengthSq = Dot4(q, q);
    if (!(lengthSq > kEpsilon)) return {0.0f, 0.0f, 0.0f, 0.0f};
    // Dividing by the squared length makes this a true inverse for other lengths too: (0, 0, 0, 2)
    // gives (0, 0, 0, 0.5).
    zk_float32 inv = 1.0f / lengthSq;
    return {-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv};
}

Vector4 QuatNormalizeOrIdentity(const Vector4& q) {
    zk_float32 lengthSq = Dot4(q, q);
    if (!(lengthSq >= kEpsilon)) return {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 inv = 1.0f / std::sqrt(lengthSq);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Vector4 QuatNormalizeOrZero(const Vector4& q) {
    zk_float32 lengthSq = Dot4(q, q);
    // Only an exact zero is caught, so a short quaternion that QuatNormalizeOrIdentity would
    // replace is still scaled up here.
    if (lengthSq == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 inv = 1.0f / std::sqrt(lengthSq);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// q must have unit length; v.w is ignored. For 90° about z and v = (1, 0, 0), cy is 0.707 and ddx
// is -0.5, which gives (0, 1, 0).
Vector4 Rotate(const Vector4& q, const Vector4& v) {
    // v + 2w(u × v) + 2u × (u × v), with u the vector part.
    zk_float32 cx = q.y * v.z - q.z * v.y;
    zk_float32 cy = q.z * v.x - q.x * v.z;
    zk_float32 cz = q.x * v.y - q.y * v.x;
    zk_float32 ddx = q.y * cz - q.z * cy;
    zk_float32 ddy = q.z * cx - q.x * cz;
    zk_float32 ddz = q.x * cy - q.y * cx;
    return {v.x + 2.0f * (q.w * cx + ddx), v.y + 2.0f * (q.w * cy + ddy), v.z + 2.0f * (q.w * cz + ddz), 0.0f};
}

BoneTransform Compose(const BoneTransform& left, const BoneTransform& right) {
    BoneTransform out;
    // The right transform acts first, within the left one's frame, so its translation is turned by
    // the left rotation. Scales multiply separately and do not stretch that translation.
    Vector4 moved = Rotate(left.rotation, right.translation);
    out.translation = {left.translation.x + moved.x, left.translation.y + moved.y, left.translation.z + moved.z,
                       left.translation.w};
    out.rotation = QuatMultiply(left.rotation, right.rotation);
    out.scale = {left.scale.x * right.scale.x, left.scale.y * right.scale.y, left.scale.z * right.scale.z,
                 left.scale.w * right.scale.w};
    return out;
}

BoneTransform Inverse(const BoneTransform& t) {
    BoneTransform out;
    out.rotation = QuatInverse(t.rotation);
    // Every scale component, w included, must be non-zero, as nothing here checks the divisions.
    out.scale = {1.0f / t.scale.x, 1.0f / t.scale.y, 1.0f / t.scale.z, 1.0f / t.scale.w};
    Vector4 divided = {t.translation.x / t.scale.x, t.translation.y / t.scale.y, t.translation.z / t.scale.z, 0.0f};
    Vector4 back = Rotate(out.rotation, divided);
    out.translation = {-back.x, -back.y, -back.z, t.translation.w};
    return out;
}

}  // namespace BoneTransformMath
