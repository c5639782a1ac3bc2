/*
 * Scales a packed point and multiplies a row vector by a 4x4 matrix, each finishing its arithmetic
 * before the first write.
 */
#include "ClassLibrary/Core/Math/ZKPointOps.h"

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

Point3f* ScaledPoint(const Point3f* point, zk_float32 scale, Point3f* out) {
    const zk_float32 x = point->x * scale;
    const zk_float32 y = point->y * scale;
    const zk_float32 z = point->z * scale;
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

Vector4& TransformInPlace(Vector4& vector, const Matrix44& m) {
    using namespace ZKMathInternal;
    const __m128 v = Load(&vector);
    // Each shuffle spreads one component over four lanes to scale a whole row. With w = 1 row 3 is
    // added in full.
    const __m128 first = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0)), Load(&m.row[0])),
                                    _mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)), Load(&m.row[1])));
    const __m128 second = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)), Load(&m.row[2])),
                                     _mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)), Load(&m.row[3])));
    Store(&vector, _mm_add_ps(first, second));
    return vector;
}
