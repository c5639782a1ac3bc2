// Arithmetic on the 3x4 affine matrices of bone palettes and dummy transforms (`Matrix34`: three
// rows, column-vector convention, the w lanes hold the translation). A product a x b applies b
// first. Every operation is O(1) and allocation-free.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

struct BoneTransform;

namespace ModelMatrixMath {
Matrix34 Identity();
// The 4x4 identity in row form (the world matrix a model starts with).
Matrix44 IdentityRows();
// Rotation from the quaternion, each column scaled by the scale, translation in column four.
Matrix34 FromBoneTransform(const BoneTransform& transform);
// A 4x4 with rows as axes and the translation in the last row, turned into column form.
Matrix34 FromRowMatrix(const Matrix44& rows);
Matrix34 Multiply(const Matrix34& a, const Matrix34& b);
// The general affine inverse; the identity when the 3x3 part is singular.
Matrix34 Inverse(const Matrix34& a);
Vector4 TransformPoint(const Matrix34& a, const Vector4& p);
Vector4 TransformDirection(const Matrix34& a, const Vector4& d);
// Element (row, column) of a 3x4 matrix.
zk_float32 At(const Matrix34& a, int row, int column);
}  // namespace ModelMatrixMath
