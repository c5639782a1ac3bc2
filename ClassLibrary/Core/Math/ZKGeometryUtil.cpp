/*
 * Answers small box and plane questions directly in SSE registers, masking off or overwriting the
 * w lane wherever it would disturb an x, y, z answer.
 */
#include "ClassLibrary/Core/Math/ZKGeometryUtil.h"

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

Vector4* PointInBoxMask(Vector4* outMask, ComparisonRecord* outRecord, const Vector4* point, const Vector4* center,
                        const Vector4* halfExtent) {
    const __m128 d0 = _mm_sub_ps(Load(point), Load(center));
    // Repeats x in the fourth lane, so a stray w cannot fail the test and the movemask reaches 0xF
    // exactly when x, y and z pass.
    const __m128 d = _mm_shuffle_ps(d0, d0, _MM_SHUFFLE(0, 2, 1, 0));
    const __m128 e0 = Load(halfExtent);
    const __m128 e = _mm_shuffle_ps(e0, e0, _MM_SHUFFLE(0, 2, 1, 0));
    const __m128 negativeE = _mm_mul_ps(e, Splat(-1.0f));
    const __m128 mask = _mm_and_ps(_mm_cmple_ps(negativeE, d), _mm_cmple_ps(d, e));
    if (outMask != nullptr) Store(outMask, mask);
    if (outRecord != nullptr) *outRecord = _mm_movemask_ps(mask) == 0xF ? kComparisonInBounds : 0u;
    return outMask;
}

bool AabbAabbOverlap(const Aabb* a, const Aabb* b) {
    const __m128 separated = _mm_or_ps(_mm_cmplt_ps(Load(&a->max), Load(&b->min)),
                                       _mm_cmplt_ps(Load(&b->max), Load(&a->min)));
    return (_mm_movemask_ps(separated) & 0x7) == 0;
}

Vector4* PlaneFromPoints(Vector4* out, const Vector4* a, const Vector4* b, const Vector4* c) {
    const __m128 pa = Load(a);
    const __m128 normal = Normalize3(Cross(_mm_sub_ps(Load(b), pa), _mm_sub_ps(Load(c), pa)));
    // Solves n·a + d = 0 for d: the points (0,0,2), (1,0,2), (0,1,2) give normal (0,0,1) and d =
    // -2.
    const zk_float32 d = -Dot3f(normal, pa);
    Store(out, _mm_blend_ps(normal, Splat(d), 0x8));
    return out;
}

bool SegmentCrossesPlane(const Segment3* segment, const Vector4* plane) {
    const __m128 p = Load(plane);
    const __m128 start = OneW(Load(&segment->origin));
    const __m128 end = OneW(_mm_add_ps(Load(&segment->origin), ZeroW(Load(&segment->direction))));
    // Held as doubles so that the product of two tiny distances keeps its sign: 1e-30 times -1e-30
    // would underflow to zero in float and hide the crossing.
    const double d0 = Dot4f(p, start);
    const double d1 = Dot4f(p, end);
    return d0 * d1 < 0.0;
}

// Applies m as given to all six planes, so it must already suit plane coefficients; out needs room
// for six vectors.
Vector4* FrustumPlanes::Transform(Vector4* out, const Matrix44* m) const {
    for (int i = 0; i < 6; ++i) Vector4::Transform(&out[i], &planes[i], m);
    return out;
}
