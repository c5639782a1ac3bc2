// The 3x4 affine matrix of bone palettes and dummy transforms: three rows of four floats in the
// column-vector convention (the fourth column is the translation), 16-byte aligned. A product
// a x b applies b first.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct BoneTransform;

struct alignas(16) ModelMatrix34 {
    zk_float32 m[3][4];

    static ModelMatrix34 Identity();
    // Rotation from the quaternion, each column scaled by the scale, translation in column four.
    static ModelMatrix34 FromBoneTransform(const BoneTransform& transform);
    // The 4x4 with rows as axes and the translation in the last row, turned into column form.
    static ModelMatrix34 FromRowMatrix(const zk_float32 (&rows)[4][4]);
};

namespace ModelMatrixMath {
ModelMatrix34 Multiply(const ModelMatrix34& a, const ModelMatrix34& b);
// The general affine inverse; the identity when the 3x3 part is singular.
ModelMatrix34 Inverse(const ModelMatrix34& a);
Vector4 TransformPoint(const ModelMatrix34& a, const Vector4& p);
Vector4 TransformDirection(const ModelMatrix34& a, const Vector4& d);
}  // namespace ModelMatrixMath
