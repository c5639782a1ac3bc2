/*
 * Transposes, multiplies and converts 3x3 rotations held in four-lane rows. Each result is
 * complete in registers or a local before the first store, which is what lets out be one of the
 * sources.
 */
#include "ClassLibrary/Core/Math/ZKMatrix33.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

Matrix33* Matrix33::Transpose(Matrix33* out, const Matrix33* m) {
    __m128 r0 = Load(&m->row[0]);
    __m128 r1 = Load(&m->row[1]);
    __m128 r2 = Load(&m->row[2]);
    __m128 r3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    Store(&out->row[0], r0);
    Store(&out->row[1], r1);
    Store(&out->row[2], r2);
    return out;
}

Matrix33* Matrix33::Multiply(Matrix33* out, const Matrix33* a, const Matrix33* b) {
    const __m128 b0 = Load(&b->row[0]);
    const __m128 b1 = Load(&b->row[1]);
    const __m128 b2 = Load(&b->row[2]);
    __m128 rows[3];
    for (int i = 0; i < 3; ++i) {
        const Vector4& r = a->row[i];
        rows[i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(r.x), b0), _mm_mul_ps(Splat(r.y), b1)),
                             _mm_mul_ps(Splat(r.z), b2));
    }
    for (int i = 0; i < 3; ++i) Store(&out->row[i], rows[i]);
    return out;
}

Matrix34* Matrix33::ToColumnForm(Matrix34* out, const Matrix33* m) {
    Matrix33 columns;
    Transpose(&columns, m);
    // Transpose leaves 0 in the w lanes, and a Matrix34 keeps its translation there, so copying
    // whole rows is also what clears the translation.
    for (int i = 0; i < 3; ++i) Store(&out->row[i], Load(&columns.row[i]));
    return out;
}
