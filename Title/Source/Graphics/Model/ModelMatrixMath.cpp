/*
 * Does the affine arithmetic behind bone poses, bounds and dummy placement on matrices made of
 * three Vector4 rows. Products and inverses unpack their inputs into an indexable grid, compute
 * there and pack the result again. Converted bone and world matrices share one column form, so
 * they can be chained directly, with the rightmost factor applied first. No function keeps state,
 * and results are returned by value.
 */
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ModelMatrixMath {

// Holds the same twelve values as Matrix34, but lets loops pick a column by number where Vector4
// has named lanes.
struct Grid {
    zk_float32 m[3][4];
};

Grid ToGrid(const Matrix34& a) {
    Grid g;
    for (int r = 0; r < 3; ++r) {
        g.m[r][0] = a.row[r].x;
        g.m[r][1] = a.row[r].y;
        g.m[r][2] = a.row[r].z;
        g.m[r][3] = a.row[r].w;
    }
    return g;
}

Matrix34 FromGrid(const Grid& g) {
    Matrix34 a;
    for (int r = 0; r < 3; ++r) a.row[r] = Vector4{g.m[r][0], g.m[r][1], g.m[r][2], g.m[r][3]};
    return a;
}

// Each call unpacks the whole matrix to read one element. Neither index is checked: row must be 0
// to 2 and column 0 to 3.
zk_float32 At(const Matrix34& a, int row, int column) { return ToGrid(a).m[row][column]; }

Matrix34 Identity() {
    Matrix34 r;
    r.row[0] = Vector4{1, 0, 0, 0};
    r.row[1] = Vector4{0, 1, 0, 0};
    r.row[2] = Vector4{0, 0, 1, 0};
    return r;
}

Matrix44 IdentityRows() {
    Matrix44 m;
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    m.row[3] = Vector4{0, 0, 0, 1};
    return m;
}

Matrix34 FromBoneTransform(const BoneTransform& t) {
    const zk_float32 x = t.rotation.x, y = t.rotation.y, z = t.rotation.z, w = t.rotation.w;
    const zk_float32 rot[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)},
    };
    const zk_float32 scale[3] = {t.scale.x, t.scale.y, t.scale.z};
    const zk_float32 trans[3] = {t.translation.x, t.translation.y, t.translation.z};
    Grid g;
    for (int row = 0; row < 3; ++row) {
        // The scale multiplies columns, so it acts along the bone's own axes before rotation. A
        // scale of 2 on x with a quarter turn about z gives the first column (0, 2, 0).
        for (int col = 0; col < 3; ++col) g.m[row][col] = rot[row][col] * scale[col];
        g.m[row][3] = trans[row];
    }
    return FromGrid(g);
}

Matrix34 FromRowMatrix(const Matrix44& rows) {
    Matrix34 r;
    // Each output row gathers one lane from all four source rows, so a translation (5, 6, 7) in
    // the last row ends up in the three w lanes. The source's w lanes are ignored.
    r.row[0] = Vector4{rows.row[0].x, rows.row[1].x, rows.row[2].x, rows.row[3].x};
    r.row[1] = Vector4{rows.row[0].y, rows.row[1].y, rows.row[2].y, rows.row[3].y};
    r.row[2] = Vector4{rows.row[0].z, rows.row[1].z, rows.row[2].z, rows.row[3].z};
    return r;
}

Matrix34 Multiply(const Matrix34& left, const Matrix34& right) {
    // Both inputs are copied before any result is written, so the caller may assign the product to
    // one of its operands.
    const Grid a = ToGrid(left), b = ToGrid(right);
    Grid r;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            zk_float32 v = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col];
            // The implied fourth row is 0, 0, 0, 1, so left's translation enters the last column
            // alone.
            if (col == 3) v += a.m[row][3];
            r.m[row][col] = v;
        }
    }
    return FromGrid(r);
}

Matrix34 Inverse(const Matrix34& source) {
    const Grid g = ToGrid(source);
    const auto& m = g.m;
    // These first-row cofactors serve twice: they give the determinant and, divided by it, the
    // first column of the inverse.
    const zk_float32 c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const zk_float32 c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const zk_float32 c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const zk_float32 det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (det == 0.0f) return Identity();
    const zk_float32 inv = 1.0f / det;
    Grid r;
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
        // The inverse must undo the translation after the 3x3 part is inverted: a scale of 2 with
        // offset 6 becomes a scale of 0.5 with offset -(0.5 * 6) = -3.
        r.m[row][3] = -(r.m[row][0] * m[0][3] + r.m[row][1] * m[1][3] + r.m[row][2] * m[2][3]);
    }
    return FromGrid(r);
}

Vector4 TransformPoint(const Matrix34& a, const Vector4& p) {
    zk_float32 out[3];
    for (int row = 0; row < 3; ++row) {
        const Vector4& r = a.row[row];
        // Adding the w lane treats p as a point whatever its own w holds; TransformDirection omits
        // that term, so moving the matrix leaves directions unchanged.
        out[row] = r.x * p.x + r.y * p.y + r.z * p.z + r.w;
    }
    return Vector4{out[0], out[1], out[2], 1.0f};
}

Vector4 TransformDirection(const Matrix34& a, const Vector4& d) {
    zk_float32 out[3];
    for (int row = 0; row < 3; ++row) {
        const Vector4& r = a.row[row];
        out[row] = r.x * d.x + r.y * d.y + r.z * d.z;
    }
    return Vector4{out[0], out[1], out[2], 0.0f};
}

}  // namespace ModelMatrixMath
