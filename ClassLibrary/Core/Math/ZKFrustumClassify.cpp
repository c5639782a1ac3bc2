/*
 * Sorts points, spheres, segments, rectangles, capsules, lozenges and triangles into inside,
 * crossing or outside of a six-plane frustum. Point containment is the base: a convex shape whose
 * corners are all inside is inside, and the remaining cases look for contact with the boundary.
 * Segments are tested against the planes, rectangles reuse the segment test and add the frustum's
 * own edges, and the other solid shapes are measured or intersected against the twelve face
 * triangles from FrustumEdges. The sphere test uses plane distances alone.
 */
#include "ClassLibrary/Core/Math/ZKFrustumClassify.h"

#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKLinearHitTests.h"
#include "ClassLibrary/Core/Math/ZKLinearIntersect.h"
#include "ClassLibrary/Core/Math/ZKPlanarDistance.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"
#include "ClassLibrary/Core/Math/ZKTriangleIntersect.h"

using namespace ZKMathInternal;

namespace {

// Opposite planes are visited as pairs, the second pair in the order 3, 2.
constexpr int kPointOrder[6] = {0, 1, 3, 2, 5, 4};
// The order decides only which plane is tried first; one accepted crossing settles the answer.
constexpr int kCrossingOrder[6] = {0, 1, 3, 2, 4, 5};

// Strict, so a point exactly on a plane is not inside, unlike FrustumBoxTest, where touching from
// inside still counts. The negated form also turns a NaN value into not inside.
inline bool Inside(const FrustumPlanes* frustum, __m128 point) {
    const __m128 p = OneW(point);
    for (int i : kPointOrder) {
        if (!(Dot4f(Load(&frustum->planes[i]), p) < 0.0f)) return false;
    }
    return true;
}

// Strictly inside the four planes that do not belong to plane's pair.
inline bool InsideOtherPairs(const FrustumPlanes* frustum, int plane, __m128 point) {
    const __m128 p = OneW(point);
    // Integer division groups the planes as 0-1, 2-3 and 4-5. The tested point was computed to lie
    // on one plane of the pair, so its value there is about zero and rounding would decide a
    // strict test.
    const int pair = plane / 2;
    for (int i = 0; i < 6; ++i) {
        if (i / 2 == pair) continue;
        if (!(Dot4f(Load(&frustum->planes[i]), p) < 0.0f)) return false;
    }
    return true;
}

}  // namespace

namespace ZKFrustumClassifyDetail {

// Signed distances of the centre (cx, cy, cz; w = 1) to four planes given one to a lane (x, y, z, w),
// each plane scaled to a unit normal exactly as Vector4::Normalize3Scaled scales one: the same
// operations in the same order, so every lane holds the bits that the plane alone would give. A
// squared length of zero or infinity stands in for all four of the plane's components.
inline __m128 UnitPlaneDistances(__m128 x, __m128 y, __m128 z, __m128 w, __m128 cx, __m128 cy, __m128 cz) {
    const __m128 lengthSq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    // For these lanes the scale below is infinite or zero and the products can be NaN, so the
    // results are replaced. An all-zero normal then gives distance 0 for a finite centre, which
    // keeps a sphere of positive radius from being classed as inside.
    const __m128 keep = _mm_or_ps(_mm_cmpeq_ps(lengthSq, _mm_setzero_ps()),
                                  _mm_cmpeq_ps(lengthSq, _mm_set1_ps(__builtin_inff())));
    const __m128 scale = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(lengthSq));
    const __m128 ux = Select(keep, lengthSq, _mm_mul_ps(x, scale));
    const __m128 uy = Select(keep, lengthSq, _mm_mul_ps(y, scale));
    const __m128 uz = Select(keep, lengthSq, _mm_mul_ps(z, scale));
    const __m128 uw = Select(keep, lengthSq, _mm_mul_ps(w, scale));
    // The four-lane dot product's order: (x + y) + (z + w).
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ux, cx), _mm_mul_ps(uy, cy)), _mm_add_ps(_mm_mul_ps(uz, cz), uw));
}

}  // namespace ZKFrustumClassifyDetail

// A point has no extent, so the answer is only inside or outside; on a plane it is outside.
zk_int32 FrustumPointTest(const FrustumPlanes* frustum, const Vector4* point) {
    return Inside(frustum, Load(point)) ? kCullInside : kCullOutside;
}

zk_int32 FrustumSphereTest(const FrustumPlanes* frustum, const Sphere* sphere) {
    using ZKFrustumClassifyDetail::UnitPlaneDistances;
    const __m128 s = Load(&sphere->centerRadius);
    const __m128 cx = _mm_shuffle_ps(s, s, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 cy = _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 cz = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 r = _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 negativeR = _mm_xor_ps(r, _mm_set1_ps(-0.0f));
    // Planes 0 to 3 one to a lane; planes 4 and 5 in lanes 0 and 1, repeated in lanes 2 and 3.
    __m128 x = Load(&frustum->planes[0]), y = Load(&frustum->planes[1]);
    __m128 z = Load(&frustum->planes[2]), w = Load(&frustum->planes[3]);
    // Turns four planes into one register per component, the layout UnitPlaneDistances expects.
    _MM_TRANSPOSE4_PS(x, y, z, w);
    // Interleaves the last two planes: low holds x4 x5 y4 y5 and high holds z4 z5 w4 w5. The moves
    // below then split each half into a register per component, and the repeated lanes merely
    // repeat a comparison.
    const __m128 low = _mm_unpacklo_ps(Load(&frustum->planes[4]), Load(&frustum->planes[5]));
    const __m128 high = _mm_unpackhi_ps(Load(&frustum->planes[4]), Load(&frustum->planes[5]));
    const __m128 d0 = UnitPlaneDistances(x, y, z, w, cx, cy, cz);
    const __m128 d1 = UnitPlaneDistances(_mm_movelh_ps(low, low), _mm_movehl_ps(low, low), _mm_movelh_ps(high, high),
                                         _mm_movehl_ps(high, high), cx, cy, cz);
    // Which plane decides does not change the answer, so all six are compared at once.
    if (_mm_movemask_ps(_mm_or_ps(_mm_cmpge_ps(d0, r), _mm_cmpge_ps(d1, r))) != 0) return kCullOutside;
    // For radius 1, a distance of 1 is already outside, -1 is crossing and -1.5 is inside, so
    // touching a plane from within counts as crossing. The outside check has to come first,
    // because a distance at or above r also passes this one when r is not negative.
    if (_mm_movemask_ps(_mm_or_ps(_mm_cmpge_ps(d0, negativeR), _mm_cmpge_ps(d1, negativeR))) != 0) return kCullCrossing;
    return kCullInside;
}

zk_int32 FrustumSegmentTest(const FrustumPlanes* frustum, const Segment3* segment) {
    const __m128 start = Load(&segment->origin);
    const bool startInside = Inside(frustum, start);
    const bool endInside = Inside(frustum, _mm_add_ps(start, ZeroW(Load(&segment->direction))));
    // The frustum is convex, so two inside ends keep the whole segment inside.
    if (startInside && endInside) return kCullInside;
    if (startInside || endInside) return kCullCrossing;
    for (int i : kCrossingOrder) {
        Vector4 crossing;
        // With both ends outside, the segment can still pass through. It then crosses some face,
        // and a plane crossing lies on that face only if it is also within the other two pairs of
        // planes.
        if (SegmentPlaneIntersect(segment, &frustum->planes[i], nullptr, &crossing) &&
            InsideOtherPairs(frustum, i, Load(&crossing))) {
            return kCullCrossing;
        }
    }
    return kCullOutside;
}

zk_int32 FrustumRectangleTest(const FrustumPlanes* frustum, const Rectangle3* rectangle) {
    const __m128 O = Load(&rectangle->origin);
    const __m128 A = ZeroW(Load(&rectangle->edge0));
    const __m128 B = ZeroW(Load(&rectangle->edge1));
    const __m128 OA = _mm_add_ps(O, A);
    const __m128 OB = _mm_add_ps(O, B);
    if (Inside(frustum, O) && Inside(frustum, OA) && Inside(frustum, OB) && Inside(frustum, _mm_add_ps(OA, B))) {
        return kCullInside;
    }
    // The four sides: O to OA, O to OB, OB to the far corner and OA to the far corner. A side that
    // is inside counts as crossing too, since the check above found a corner that is not.
    const Segment3 edges[4] = {MakeSegment(O, A), MakeSegment(O, B), MakeSegment(OB, A), MakeSegment(OA, B)};
    for (const Segment3& edge : edges) {
        if (FrustumSegmentTest(frustum, &edge) != kCullOutside) return kCullCrossing;
    }
    Vector4 corners[8] = {};
    // Covers a rectangle that spans the frustum with all its sides outside: the frustum's edges
    // then pierce its interior. Zeroing the array gives corners FrustumCorners skips a defined
    // value.
    FrustumCorners(frustum, corners);
    const CornerIndexPair* pairs = FrustumEdgePairs();
    for (int i = 0; i < 12; ++i) {
        const __m128 a = Load(&corners[pairs[i][0]]);
        const Segment3 edge = MakeSegment(a, _mm_sub_ps(Load(&corners[pairs[i][1]]), a));
        if (SegmentRectangleTest(&edge, rectangle)) return kCullCrossing;
    }
    return kCullOutside;
}

// A capsule reaches the boundary when its core segment is closer than the radius to some face
// triangle. Squares are compared to avoid a root, and the comparison is strict, so an exact touch
// is not crossing.
zk_int32 FrustumCapsuleTest(const FrustumPlanes* frustum, const Capsule3* capsule) {
    Triangle3 faces[12];
    FrustumEdges(frustum, faces);
    const zk_float32 radiusSq = capsule->radius * capsule->radius;
    for (const Triangle3& face : faces) {
        if (SegmentTriangleDistanceSq(&capsule->segment, &face, nullptr, nullptr, nullptr) < radiusSq) {
            return kCullCrossing;
        }
    }
    // No face is within the radius here, so the core segment decides for the whole capsule. Any
    // result other than inside maps to outside.
    return FrustumSegmentTest(frustum, &capsule->segment) == kCullInside ? kCullInside : kCullOutside;
}

zk_int32 FrustumLozengeTest(const FrustumPlanes* frustum, const Lozenge3* lozenge) {
    Triangle3 faces[12];
    FrustumEdges(frustum, faces);
    const zk_float32 radiusSq = lozenge->radius * lozenge->radius;
    for (const Triangle3& face : faces) {
        // The same scheme as the capsule with a rectangle as the core, so each face needs a
        // triangle-to-rectangle distance. The first face within the radius ends the search.
        if (TriangleRectangleDistanceSq(&lozenge->rectangle, &face, nullptr, nullptr, nullptr, nullptr) < radiusSq) {
            return kCullCrossing;
        }
    }
    return FrustumRectangleTest(frustum, &lozenge->rectangle) == kCullInside ? kCullInside : kCullOutside;
}

zk_int32 FrustumTriangleTest(const FrustumPlanes* frustum, const Triangle3* triangle) {
    const __m128 V = Load(&triangle->vertex0);
    // The three vertices are vertex0 and vertex0 plus each edge. With all of them inside,
    // convexity settles the answer and the twelve faces need not be built.
    if (Inside(frustum, V) && Inside(frustum, _mm_add_ps(V, ZeroW(Load(&triangle->edge0)))) &&
        Inside(frustum, _mm_add_ps(V, ZeroW(Load(&triangle->edge1))))) {
        return kCullInside;
    }
    Triangle3 faces[12];
    FrustumEdges(frustum, faces);
    for (const Triangle3& face : faces) {
        // Also catches a triangle larger than the frustum whose vertices are all outside, because
        // its surface then cuts the faces.
        if (TriangleTriangleIntersect(&face, triangle)) return kCullCrossing;
    }
    return kCullOutside;
}
