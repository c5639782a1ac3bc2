/*
 * Builds, combines and inverts 3x4 affine matrices stored as a plain float array. The missing
 * fourth row is taken as 0, 0, 0, 1 throughout, which is why translation gets its own handling in
 * products, inverses and point transforms. Bone transforms and row-form 4x4 matrices are first
 * converted to this column form, and the free functions then work on the results.
 */
#include "Title/Source/Graphics/Model/ModelMatrix34.h"

#include "Title/Source/Graphics/Animation/BoneTransform.h"

ModelMatrix34 ModelMatrix34::Identity() {
    ModelMatrix34 r{};
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
    return r;
}

ModelMatrix34 ModelMatrix34::FromBoneTransform(const BoneTransform& t) {
    const zk_float32 x = t.rotation.x, y = t.rotation.y, z = t.rotation.z, w = t.rotation.w;
    // The formula assumes a unit quaternion. With z = w = 0.7071 and x = y = 0 the first column
    // becomes (0, 1, 0), a quarter turn from x to y.
    const zk_float32 rot[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)},
    };
    const zk_float32 scale[3] = {t.scale.x, t.scale.y, t.scale.z};
    const zk_float32 trans[3] = {t.translation.x, t.translation.y, t.translation.z};
    ModelMatrix34 r{};
    for (int row = 0; row < 3; ++row) {
        // Scaling columns rather than rows makes the scale act before the rotation.
        for (int col = 0; col < 3; ++col) r.m[row][col] = rot[row][col] * scale[col];
        r.m[row][3] = trans[row];
    }
    return r;
}

ModelMatrix34 ModelMatrix34::FromRowMatrix(const zk_float32 (&rows)[4][4]) {
    ModelMatrix34 r{};
    for (int row = 0; row < 3; ++row) {
        // Swapping the indices transposes the matrix; the source's fourth column is dropped, so it
        // must be affine.
        for (int col = 0; col < 4; ++col) r.m[row][col] = rows[col][row];
    }
    return r;
}

namespace ModelMatrixMath {

ModelMatrix34 Multiply(const ModelMatrix34& a, const ModelMatrix34& b) {
    ModelMatrix34 r{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            zk_float32 v = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col];
            // Only the translation column picks up a's translation: with a scaling by 2 and moving
            // by 5, b's offset 3 becomes 2 * 3 + 5 = 11.
            if (col == 3) v += a.m[row][3];
            r.m[row][col] = v;
        }
    }
    return r;
}

ModelMatrix34 Inverse(const ModelMatrix34& a) {
    const auto& m = a.m;
    const zk_float32 c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const zk_float32 c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const zk_float32 c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const zk_float32 det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // Only an exact zero is caught, so a nearly singular matrix still yields very large values.
    if (det == 0.0f) return ModelMatrix34::Identity();
    const zk_float32 inv = 1.0f / det;
    ModelMatrix34 r{};
    r.m[0][0] = c00 * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = c01 * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = c02 * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    for (int row = 0; row < 3; ++row) {
        r.m[row][3] = -(r.m[row][0] * m[0][3] + r.m[row][1] * m[1][3] + r.m[row][2] * m[2][3]);
    }
    return r;
}

Vector4 TransformPoint(const ModelMatrix34& a, const Vector4& p) {
    zk_float32 out[3];
    for (int row = 0; row < 3; ++row) {
        out[row] = a.m[row][0] * p.x + a.m[row][1] * p.y + a.m[row][2] * p.z + a.m[row][3];
    }
    return Vector4{out[0], out[1], out[2], 1.0f};
}

// Translation is left out and w is 0; the length changes with the matrix's scale, as nothing is
// normalised.
Vector4 TransformDirection(const ModelMatrix34& a, const Vector4& d) {
    zk_float32 out[3];
    for (int row = 0; row < 3; ++row) out[row] = a.m[row][0] * d.x + a.m[row][1] * d.y + a.m[row][2] * d.z;
    return Vector4{out[0], out[1], out[2], 0.0f};
}

}  // namespace ModelMatrixMath
