/*
 * Classifies boxes, spheres and frustums against planes by comparing signed plane values. Box
 * tests need only two corners per plane, the one of least and the one of greatest value, picked
 * lane by lane from the signs of the normal. Oriented boxes are brought into their own frame or
 * projected onto their axes, so the same reasoning applies to them. FrustumBoxTest and
 * FrustumObbTest share one plane loop; FrustumPlaneTest relies on FrustumCorners instead.
 */
#include "ClassLibrary/Core/Math/ZKCulling.h"

#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// Values of the box corners of least and greatest value for the plane: per lane, min where the
// normal is >= 0 (a zero component takes min) and max where it is negative; both with w = 1.
inline void ExtremeValues(__m128 plane, __m128 boxMin, __m128 boxMax, zk_float32* least, zk_float32* greatest) {
    const __m128 nonNegative = _mm_cmpge_ps(plane, _mm_setzero_ps());
    const __m128 leastCorner = OneW(Select(nonNegative, boxMin, boxMax));
    const __m128 greatestCorner = OneW(Select(nonNegative, boxMax, boxMin));
    *least = Dot4f(plane, leastCorner);
    *greatest = Dot4f(plane, greatestCorner);
}

zk_int32 FrustumBoxTestPlanes(const Vector4* planes, __m128 boxMin, __m128 boxMax) {
    bool crossing = false;
    for (int i = 0; i < 6; ++i) {
        const __m128 plane = Load(&planes[i]);
        const __m128 nonNegative = _mm_cmpge_ps(plane, _mm_setzero_ps());
        if (Dot4f(plane, OneW(Select(nonNegative, boxMin, boxMax))) > 0.0f) return kCullOutside;
        // Does not return yet, since a later plane may still put the whole box outside.
        if (Dot4f(plane, OneW(Select(nonNegative, boxMax, boxMin))) > 0.0f) crossing = true;
    }
    return crossing ? kCullCrossing : kCullInside;
}

}  // namespace

zk_int32 FrustumBoxTest(const FrustumPlanes* frustum, const Aabb* box) {
    return FrustumBoxTestPlanes(frustum->planes, Load(&box->min), Load(&box->max));
}

zk_int32 FrustumObbTest(const FrustumPlanes* frustum, const Obb* box) {
    // Rows axis0, axis1, axis2, centre form the box-to-world matrix; planes times its transpose
    // are the planes in the box's own frame.
    const Matrix44 boxToWorld{{box->axis0, box->axis1, box->axis2, box->center}};
    Matrix44 transposed;
    Matrix44::Transpose(&transposed, &boxToWorld);
    Vector4 local[6];
    frustum->Transform(local, &transposed);
    const __m128 extents = Load(&box->halfExtents);
    // In its own frame the box is centred on the origin, so its corners are just minus and plus
    // the half extents. The extents' w does not matter, because the plane loop forces w to 1.
    return FrustumBoxTestPlanes(local, _mm_mul_ps(extents, Splat(-1.0f)), extents);
}

// The frustum is the convex hull of its corners, so corners on both sides mean the plane cuts it.
// Corner values 0..3 give true, while -3..0 give false, because a corner on the plane counts as
// not above.
bool FrustumPlaneTest(const FrustumPlanes* frustum, const Vector4* plane) {
    Vector4 corners[8] = {};
    FrustumCorners(frustum, corners);
    const __m128 p = Load(plane);
    int above = 0;
    int notAbove = 0;
    for (int i = 0; i < 8; ++i) {
        if (Dot4f(p, OneW(Load(&corners[i]))) > 0.0f) {
            ++above;
        } else {
            ++notAbove;
        }
        if (above != 0 && notAbove != 0) return true;
    }
    return false;
}

// The box's values fill the range least..greatest, and the plane meets the box when that range
// contains zero. Both comparisons are strict, so a range of 0..2 is a touch and gives true.
bool PlaneBoxTest(const Vector4* plane, const Aabb* box) {
    zk_float32 least, greatest;
    ExtremeValues(Load(plane), Load(&box->min), Load(&box->max), &least, &greatest);
    if (least > 0.0f) return false;
    if (greatest < 0.0f) return false;
    return true;
}

bool PlaneObbTest(const Vector4* plane, const Obb* box) {
    const __m128 p = Load(plane);
    const __m128 n = ZeroW(p);
    const zk_float32 s = Dot4f(p, OneW(Load(&box->center)));
    const __m128 projections = _mm_setr_ps(Dot3f(n, Load(&box->axis0)), Dot3f(n, Load(&box->axis1)),
                                           Dot3f(n, Load(&box->axis2)), 0.0f);
    const __m128 magnitude = _mm_andnot_ps(Splat(-0.0f), projections);
    // Half the box's extent along the normal: the sum of each half extent times |n·axis|. Half
    // extents 1, 2, 3 with projections 0.6, -0.8, 0 give 2.2. The normal need not be unit length,
    // as s and r scale together.
    const zk_float32 r = Dot3f(ZeroW(Load(&box->halfExtents)), magnitude);
    if (s - r > 0.0f) return false;
    if (s + r < 0.0f) return false;
    return true;
}

bool SphereBoxTest(const Sphere* sphere, const Aabb* box) {
    const __m128 c = Load(&sphere->centerRadius);
    const __m128 boxMin = Load(&box->min);
    const __m128 boxMax = Load(&box->max);
    const __m128 aboveMax = _mm_and_ps(_mm_cmplt_ps(boxMax, c), _mm_sub_ps(c, boxMax));
    const __m128 belowMin = _mm_and_ps(_mm_cmplt_ps(c, boxMin), _mm_sub_ps(c, boxMin));
    // The offset from the nearest box point to the centre: zero in lanes where the centre lies
    // within the box, since both masks are then clear. Dropping w keeps the radius out of the
    // squared distance. For a box 0..1 and a centre at 3 the lane is 2, so radius 2 just touches.
    const __m128 delta = ZeroW(Select(_mm_cmplt_ps(boxMax, c), aboveMax, belowMin));
    const zk_float32 radius = sphere->centerRadius.w;
    const zk_float32 radiusSq = radius * radius;
    return radiusSq >= Dot3f(delta, delta);
}

bool SphereObbTest(const Sphere* sphere, const Obb* box) {
    const __m128 d = ZeroW(_mm_sub_ps(Load(&sphere->centerRadius), Load(&box->center)));
    // The centre in the box's frame, after which the test is that of SphereBoxTest against -e..e.
    // The axes must be unit length and perpendicular for the squared distance to hold.
    const __m128 q = _mm_setr_ps(Dot3f(d, Load(&box->axis0)), Dot3f(d, Load(&box->axis1)),
                                 Dot3f(d, Load(&box->axis2)), 0.0f);
    const __m128 e = ZeroW(Load(&box->halfExtents));
    const __m128 negativeE = _mm_sub_ps(_mm_setzero_ps(), e);
    const __m128 beyond = _mm_and_ps(_mm_cmplt_ps(e, q), _mm_sub_ps(q, e));
    const __m128 before = _mm_and_ps(_mm_cmplt_ps(q, negativeE), _mm_add_ps(q, e));
    const __m128 delta = Select(_mm_cmplt_ps(e, q), beyond, before);
    const zk_float32 radius = sphere->centerRadius.w;
    return radius * radius >= Dot3f(delta, delta);
}
