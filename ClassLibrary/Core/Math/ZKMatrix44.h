// 4x4 and 3x4 matrices, the position-and-rotation record, quaternion conversion and rotations.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix34;
struct PosQuat;

// Four Vector4 rows, row-major, used with row vectors: p' = p·M, so a product A·B applies A first.
// Rows 0-2 hold the rotation (and scale), row 3 the translation with m33 = 1 for an affine
// transform. Plain data; every operation is O(1), allocation-free and returns its out pointer.
struct alignas(16) Matrix44 {
    Vector4 row[4];

    static Matrix44 Identity() {
        Matrix44 m{};
        m.row[0] = {1, 0, 0, 0};
        m.row[1] = {0, 1, 0, 0};
        m.row[2] = {0, 0, 1, 0};
        m.row[3] = {0, 0, 0, 1};
        return m;
    }

    static Matrix44* Copy(Matrix44* destination, const Matrix44* source);
    // out[i][j] = m[j][i]; out may be m itself.
    static Matrix44* Transpose(Matrix44* out, const Matrix44* m);
    // The transpose of (m34.r0, m34.r1, m34.r2, (0, 0, 0, 1)): the rotation columns become rows and
    // the w lanes become the translation row.
    static Matrix44* FromMatrix34(Matrix44* destination, const Matrix34* m34);
    // Quaternion of the rotation in rows 0-2, columns 0-2, by the largest of the four trace cases;
    // not normalised (a scaled rotation gives a longer quaternion). Branch-free.
    static Vector4 ToQuaternion(const Matrix44* m);
    // ToQuaternion normalised: a zero quaternion stays zero, an infinite length gives NaN lanes.
    static Vector4* ToUnitQuaternion(Vector4* out, const Matrix44* m);
    // View matrix from an eye point, a view direction and an up vector: z = normalise(direction),
    // x = normalise(up × z), y = z × x; rows 0-2 hold the axes as columns and row 3 is
    // (-x·eye, -y·eye, -z·eye, 1). A zero vector normalises to zero, an infinite one to NaN.
    static Matrix44* LookAt(Matrix44* out, const Vector4* eye, const Vector4* direction, const Vector4* up);

    // Orientation from a direction: z = normalise(direction), x = normalise(normalise(up) × z),
    // y = z × x, written as rows 0-2 with w 0; row 3 is left alone. A zero vector normalises to
    // zero, an infinite one to NaN lanes.
    Matrix44* SetBasisFromDirection(const Vector4* direction, const Vector4* up);
    // SetBasisFromDirection with the up hint (0, 1, 0): the translation row stays.
    Matrix44* FromForward(const Vector4* forward);
    // Translation row = (v.x, v.y, v.z, 1); the rotation rows stay.
    Matrix44* SetTranslation(const Vector4* v);
    // Basis from direction with up (0, 1, 0), row 3 (position, 1).
    static Matrix44* FromPositionDirection(Matrix44* out, const Vector4* position, const Vector4* direction);
    // Identity turned by yaw radians about y, row 3 (position, 1).
    static Matrix44* FromPositionYaw(Matrix44* out, const Vector4* position, zk_float32 yaw);
    // angles.x pitch, angles.y yaw (radians): the rows are post-multiplied by MatrixRotationY(yaw)
    // when it is non-zero, then by MatrixRotationX(pitch) when that is non-zero; the translation
    // row is kept, with w 1.
    Matrix44* RotateYawPitch(const Vector4* angles);

    // General inverse by cofactors times the reciprocal of the determinant, which goes into every
    // lane of outDeterminant (may be null). There is no guard: a singular matrix gives infinite or
    // NaN entries, so callers that may pass one check the determinant. out may be m. O(1), about
    // 200 flops.
    static Matrix44* Inverse(Matrix44* out, Vector4* outDeterminant, const Matrix44* m);
    static Matrix44 Inverse(const Matrix44* m);
    // Rotation by angle radians about a unit axis (x, y, z of axis; w ignored), for row vectors:
    // rows (c + x²(1-c), xy(1-c) + sz, xz(1-c) - sy), (xy(1-c) - sz, c + y²(1-c), yz(1-c) + sx),
    // (xz(1-c) + sy, yz(1-c) - sx, c + z²(1-c)), row 3 (0, 0, 0, 1); c and s as for MatrixRotationX.
    // The axis is taken as it is: a longer one scales the matrix.
    static Matrix44* FromAxisAngle(Matrix44* out, const Vector4* axis, zk_float32 angle);
    // FromAxisAngle of the axis scaled to unit xyz length: a zero axis stays zero (the matrix is
    // c on the diagonal), an infinite one gives NaN entries.
    static Matrix44* FromAxisAngleNormalised(Matrix44* out, const Vector4* axis, zk_float32 angle);
    // FromAxisAngleNormalised built in a temporary and copied to out, so axis may lie inside out.
    static Matrix44* FromAxisAngleCopy(Matrix44* out, const Vector4* axis, zk_float32 angle);
    // Inverse of a rigid transform (rows 0-2 orthonormal axes, row 3 a position): the transposed
    // rotation (w lanes 0) and the position rotated back and negated as row 3 (w 1). out may be m.
    static Matrix44* InverseRigid(Matrix44* out, const Matrix44* m);
    // The rotation rows of the placement's quaternion (taken as unit) and its position as row 3
    // (w 1).
    static Matrix44* FromPosQuat(Matrix44* out, const PosQuat* placement);
    // out = this·b: row i is row i of this times b (x·b0 + y·b1 + z·b2 + w·b3), so this transform
    // applies first. out may be this or b.
    Matrix44* Multiply(Matrix44* out, const Matrix44* b) const;
    Matrix44 Multiply(const Matrix44* b) const;
    // this = this·m.
    Matrix44* MultiplyInPlace(const Matrix44* m) { return Multiply(this, m); }
};

// Three Vector4 rows, each (Rk0, Rk1, Rk2, tk): the column-vector form p' = R·p + t of an affine
// transform, the transpose of the upper part of the matching Matrix44.
struct alignas(16) Matrix34 {
    Vector4 row[3];

    static Matrix34* Copy(Matrix34* destination, const Matrix34* source);
    // A pure translation: rows (1, 0, 0, v.x), (0, 1, 0, v.y), (0, 0, 1, v.z).
    static Matrix34* FromTranslation(Matrix34* out, const Vector4* v);
    // The transpose of rows 0-2 of m with row 3 as the fourth column (the inverse of
    // Matrix44::FromMatrix34 for an affine m).
    static Matrix34* FromMatrix44(Matrix34* out, const Matrix44* m);
    // The transform of a placement (the Matrix34 form of Matrix44::FromPosQuat).
    static Matrix34* FromPosQuat(Matrix34* out, const PosQuat* placement);
    // The transform a followed by b; out may be a or b.
    static Matrix34* Multiply(Matrix34* out, const Matrix34* a, const Matrix34* b);
    // The full affine inverse, scale and shear included: the 3x3 part by its adjugate over the
    // determinant, the translation -(R⁻¹ t). Like Matrix44::Inverse there is no guard: a singular
    // matrix gives infinite or NaN entries. out may be m.
    static Matrix34* Inverse(Matrix34* out, const Matrix34* m);
};

// A position followed by a rotation quaternion (x, y, z, w).
struct alignas(16) PosQuat {
    Vector4 position;
    Vector4 rotation;

    static PosQuat* Copy(PosQuat* destination, const PosQuat* source);
    // Sets this record to (row 3 of m, unit quaternion of m), then copies it into out.
    PosQuat* FromMatrix(PosQuat* out, const Matrix44* m);
};

// Rotations about one axis for row vectors, with c and s the platform's scalar cosine and sine of
// the angle rounded to float; row 3 is (0, 0, 0, 1).
Matrix44* MatrixRotationX(Matrix44* out, zk_float32 angle);  // rows (1,0,0), (0,c,s), (0,-s,c)
Matrix44* MatrixRotationY(Matrix44* out, zk_float32 angle);  // rows (c,0,-s), (0,1,0), (s,0,c)
Matrix44* MatrixRotationZ(Matrix44* out, zk_float32 angle);  // rows (c,s,0), (-s,c,0), (0,0,1)
// The same matrices built in a temporary and copied to out.
Matrix44* MatrixRotationXCopy(Matrix44* out, zk_float32 angle);
Matrix44* MatrixRotationYCopy(Matrix44* out, zk_float32 angle);
Matrix44* MatrixRotationZCopy(Matrix44* out, zk_float32 angle);

// out = RotationZ(angles.z) · RotationX(angles.x) · RotationY(angles.y) (w ignored), built from the
// half-angle quaternion with the four-lane sine and cosine.
Matrix44* MatrixFromEulerAngles(Vector4 angles, Matrix44* out);
// The same matrix built in a temporary and copied to out.
Matrix44* MatrixFromEulerAnglesCopy(Matrix44* out, const Vector4* angles);
// The rotation of the unit quaternion (x, y, z, w) in the standard form, translation 0 and row 3
// (0, 0, 0, 1).
Matrix44* MatrixFromQuaternion(Matrix44* out, const Vector4* q);

// The projection of a field of view, aspect and depth range: rows (c/a,0,0,0), (0,c,0,0),
// (0,0,q,1), (0,0,-q·near,0) with c = cot(fov/2), q = far / (far - near).
Matrix44 MakePerspectiveProjection(zk_float32 fieldOfView, zk_float32 aspect, zk_float32 nearDistance,
                                   zk_float32 farDistance);
