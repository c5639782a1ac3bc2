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
constexpr int kCrossingOrder[6] = {0, 1, 3, 2, 4, 5};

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
    const int pair = plane / 2;
    for (int i = 0; i < 6; ++i) {
        if (i / 2 == pair) continue;
        if (!(Dot4f(Load(&frustum->planes[i]), p) < 0.0f)) return false;
    }
    return true;
}

}  // namespace

zk_int32 FrustumPointTest(const FrustumPlanes* frustum, const Vector4* point) {
    return Inside(frustum, Load(point)) ? kCullInside : kCullOutside;
}

zk_int32 FrustumSphereTest(const FrustumPlanes* frustum, const Sphere* sphere) {
    const __m128 c = OneW(Load(&sphere->centerRadius));
    const zk_float32 r = sphere->centerRadius.w;
    bool crossing = false;
    for (int i : kPointOrder) {
        Vector4 unit;
        Vector4::Normalize3Scaled(&unit, &frustum->planes[i]);
        const zk_float32 d = Dot4f(Load(&unit), c);
        if (d >= r) return kCullOutside;
        if (d >= -r) crossing = true;
    }
    return crossing ? kCullCrossing : kCullInside;
}

zk_int32 FrustumSegmentTest(const FrustumPlanes* frustum, const Segment3* segment) {
    const __m128 start = Load(&segment->origin);
    const bool startInside = Inside(frustum, start);
    const bool endInside = Inside(frustum, _mm_add_ps(start, ZeroW(Load(&segment->direction))));
    if (startInside && endInside) return kCullInside;
    if (startInside || endInside) return kCullCrossing;
    for (int i : kCrossingOrder) {
        Vector4 crossing;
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
    const Segment3 edges[4] = {MakeSegment(O, A), MakeSegment(O, B), MakeSegment(OB, A), MakeSegment(OA, B)};
    for (const Segment3& edge : edges) {
        if (FrustumSegmentTest(frustum, &edge) != kCullOutside) return kCullCrossing;
    }
    Vector4 corners[8] = {};
    FrustumCorners(frustum, corners);
    const CornerIndexPair* pairs = FrustumEdgePairs();
    for (int i = 0; i < 12; ++i) {
        const __m128 a = Load(&corners[pairs[i][0]]);
        const Segment3 edge = MakeSegment(a, _mm_sub_ps(Load(&corners[pairs[i][1]]), a));
        if (SegmentRectangleTest(&edge, rectangle)) return kCullCrossing;
    }
    return kCullOutside;
}

zk_int32 FrustumCapsuleTest(const FrustumPlanes* frustum, const Capsule3* capsule) {
    Triangle3 faces[12];
    FrustumEdges(frustum, faces);
    const zk_float32 radiusSq = capsule->radius * capsule->radius;
    for (const Triangle3& face : faces) {
        if (SegmentTriangleDistanceSq(&capsule->segment, &face, nullptr, nullptr, nullptr) < radiusSq) {
            return kCullCrossing;
        }
    }
    return FrustumSegmentTest(frustum, &capsule->segment) == kCullInside ? kCullInside : kCullOutside;
}

zk_int32 FrustumLozengeTest(const FrustumPlanes* frustum, const Lozenge3* lozenge) {
    Triangle3 faces[12];
    FrustumEdges(frustum, faces);
    const zk_float32 radiusSq = lozenge->radius * lozenge->radius;
    for (const Triangle3& face : faces) {
        if (TriangleRectangleDistanceSq(&lozenge->rectangle, &face, nullptr, nullptr, nullptr, nullptr) < radiusSq) {
            return kCullCrossing;
        }
    }
    return FrustumRectangleTest(frustum, &lozenge->rectangle) == kCullInside ? kCullInside : kCullOutside;
}

zk_int32 FrustumTriangleTest(const FrustumPlanes* frustum, const Triangle3* triangle) {
    const __m128 V = Load(&triangle->vertex0);
    if (Inside(frustum, V) && Inside(frustum, _mm_add_ps(V, ZeroW(Load(&triangle->edge0)))) &&
        Inside(frustum, _mm_add_ps(V, ZeroW(Load(&triangle->edge1))))) {
        return kCullInside;
    }
    Triangle3 faces[12];
    FrustumEdges(frustum, faces);
    for (const Triangle3& face : faces) {
        if (TriangleTriangleIntersect(&face, triangle)) return kCullCrossing;
    }
    return kCullOutside;
}
