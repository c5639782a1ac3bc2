// The 3x3 rotation part of a transform: three Vector4 rows whose x, y, z lanes hold the matrix.
// The separating-axis tests use it to express one box's axes in another's frame.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix34;

// Three Vector4 rows, row-major, used with row vectors like Matrix44. Plain data; every operation
// is O(1), allocation-free, returns its out pointer and may be given an out that aliases a source.
struct alignas(16) Matrix33 {
    Vector4 row[3];

    // Row i of out holds column i of m (x, y, z lanes); every w lane is 0.
    static Matrix33* Transpose(Matrix33* out, const Matrix33* m);
    // Row i of out = a_i.x·b_0 + a_i.y·b_1 + a_i.z·b_2 over all four lanes: the product a·b, which
    // applies a first.
    static Matrix33* Multiply(Matrix33* out, const Matrix33* a, const Matrix33* b);
    // The column form of the rotation: row i of out holds column i of m and a zero translation.
    static Matrix34* ToColumnForm(Matrix34* out, const Matrix33* m);
};
