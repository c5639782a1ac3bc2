// The transform of one bone (translation, rotation quaternion, scale) and the quaternion and
// transform arithmetic that poses, mixing and mirroring share. Quaternion products are Hamilton
// products (x, y, z, w with w the scalar part); rotating v by q is q·v·q⁻¹.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

// Three four-float vectors, 16-byte aligned: translation (w is 1 in a reference pose and ignored
// elsewhere), rotation quaternion, scale (the fourth lane is ignored). Arrays of it are what the
// samplers write and the poses keep.
struct alignas(16) BoneTransform {
    Vector4 translation;
    Vector4 rotation;
    Vector4 scale;

    // Translation (0, 0, 0, 1), identity rotation, unit scale.
    static BoneTransform Identity();
};

static_assert(sizeof(BoneTransform) == 48 && alignof(BoneTransform) == 16, "BoneTransform is three SIMD registers");

namespace BoneTransformMath {

// Below this squared length a quaternion counts as zero.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;

Vector4 QuatMultiply(const Vector4& a, const Vector4& b);
// Conjugate over the squared length; all zeros when the squared length is at most kEpsilon.
Vector4 QuatInverse(const Vector4& q);
// q normalised; the identity when its squared length is below kEpsilon.
Vector4 QuatNormalizeOrIdentity(const Vector4& q);
// q normalised; a zero quaternion stays zero.
Vector4 QuatNormalizeOrZero(const Vector4& q);
zk_float32 Dot4(const Vector4& a, const Vector4& b);
// a + (b − a) × f, lane by lane.
Vector4 Lerp(const Vector4& a, const Vector4& b, zk_float32 f);
// rotate(q, v) for the xyz lanes of v (q need not be unit: it is q·v·q⁻¹ with the conjugate, so a
// unit q is assumed as the callers keep it); w of the result is 0.
Vector4 Rotate(const Vector4& q, const Vector4& v);
// The composition used by poses: translation = l.t + rotate(l.r, r.t), rotation = l.r · r.r,
// scale = l.s × r.s (per lane). The translation's w lane is l's.
BoneTransform Compose(const BoneTransform& left, const BoneTransform& right);
// The inverse that poses and mirroring use: rotation QuatInverse, scale reciprocal, translation
// −rotate(r⁻¹, t ⊘ s).
BoneTransform Inverse(const BoneTransform& t);

}  // namespace BoneTransformMath
