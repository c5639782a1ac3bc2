#include "ClassLibrary/Core/Math/ZKTriangleIntersect.h"

#include <utility>

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

struct Corners {
    __m128 v[3];
};

inline Corners CornersOf(const Triangle3* t) {
    const __m128 v0 = OneW(Load(&t->vertex0));
    return Corners{{v0, _mm_add_ps(v0, ZeroW(Load(&t->edge0))), _mm_add_ps(v0, ZeroW(Load(&t->edge1)))}};
}

inline __m128 UnitNormal(const Corners& c) {
    return Normalize3(Cross(_mm_sub_ps(c.v[1], c.v[0]), _mm_sub_ps(c.v[2], c.v[0])));
}

// Values of the three corners against the plane (n through p), snapped to 0 within FLT_EPSILON.
// False when all three are <= 0 or all are > 0: the triangle does not cross the plane.
bool PlaneValues(__m128 n, __m128 p, const Corners& c, zk_float32 d[3]) {
    int positive = 0;
    for (int i = 0; i < 3; ++i) {
        d[i] = Dot3f(n, _mm_sub_ps(c.v[i], p));
        if (Fabs(d[i]) <= kEpsilon) d[i] = 0.0f;
        if (d[i] > 0.0f) ++positive;
    }
    return positive != 0 && positive != 3;
}

// The two points where the triangle's edges meet the other plane: from the corner alone on its
// side (the only positive one, or else the only non-positive one) towards the other two. The
// alone corner and each partner lie on different sides, so the denominators never vanish.
void CrossingPoints(const Corners& c, const zk_float32 d[3], __m128 out[2]) {
    int alone = 0;
    const int positive = (d[0] > 0.0f) + (d[1] > 0.0f) + (d[2] > 0.0f);
    for (int i = 0; i < 3; ++i) {
        if ((d[i] > 0.0f) == (positive == 1)) alone = i;
    }
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        if (i == alone) continue;
        const zk_float32 s = d[alone] / (d[alone] - d[i]);
        out[k++] = MulAdd(c.v[alone], s, _mm_sub_ps(c.v[i], c.v[alone]));
    }
}

bool Intersect(const Triangle3* ta, const Triangle3* tb, Vector4* outP, Vector4* outQ, zk_uint8* outCoplanar) {
    const Corners a = CornersOf(ta);
    const Corners b = CornersOf(tb);
    const __m128 na = UnitNormal(a);
    zk_float32 db[3];
    if (!PlaneValues(na, a.v[0], b, db)) return false;
    const __m128 nb = UnitNormal(b);
    zk_float32 da[3];
    if (!PlaneValues(nb, b.v[0], a, da)) return false;

    __m128 pa[2], pb[2];
    CrossingPoints(a, da, pa);
    CrossingPoints(b, db, pb);
    const __m128 line = Cross(na, nb);
    zk_float32 sa[2] = {Dot3f(line, pa[0]), Dot3f(line, pa[1])};
    zk_float32 sb[2] = {Dot3f(line, pb[0]), Dot3f(line, pb[1])};
    if (sa[1] < sa[0]) {
        std::swap(sa[0], sa[1]);
        std::swap(pa[0], pa[1]);
    }
    if (sb[1] < sb[0]) {
        std::swap(sb[0], sb[1]);
        std::swap(pb[0], pb[1]);
    }
    if (sa[1] < sb[0] || sb[1] < sa[0]) return false;
    // The overlap runs from the later start to the earlier end.
    if (outP != nullptr) Store(outP, OneW(sa[0] >= sb[0] ? pa[0] : pb[0]));
    if (outQ != nullptr) Store(outQ, OneW(sa[1] <= sb[1] ? pa[1] : pb[1]));
    if (outCoplanar != nullptr) *outCoplanar = 0;
    return true;
}

}  // namespace

bool TriangleTriangleIntersect(const Triangle3* a, const Triangle3* b) {
    return Intersect(a, b, nullptr, nullptr, nullptr);
}

bool TriangleTriangleIntersectSegment(const Triangle3* a, const Triangle3* b, Vector4* outP, Vector4* outQ,
                                      zk_uint8* outCoplanar) {
    return Intersect(a, b, outP, outQ, outCoplanar);
}
