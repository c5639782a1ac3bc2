/*
 * Tests whether an oriented box holds a point or another box, derives its planes, corners, faces
 * and directions, and fits it to a set of points. The tests carry positions into a box frame by
 * dot products with the axes, so the axes must be unit length and mutually perpendicular. Going
 * the other way, corners are the centre plus or minus each scaled axis, and face rectangles are
 * cut from those corners, which ties them to the corner numbering. Fitting takes principal
 * directions of the points as axes, then one shared template sizes the box.
 */
#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKPrincipalAxes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

inline Matrix44 BoxToWorld(const Obb* box) { return Matrix44{{box->axis0, box->axis1, box->axis2, box->center}}; }

// d.x·axis0 + d.y·axis1 + d.z·axis2 (four lanes).
inline __m128 ToBoxAxes(const Obb* box, const Vector4& d) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(d.x), Load(&box->axis0)), _mm_mul_ps(Splat(d.y), Load(&box->axis1))),
                      _mm_mul_ps(Splat(d.z), Load(&box->axis2)));
}

// The fit shared by both point layouts: project every point on the axes and keep the extremes.
template <typename PointAt>
void FitToAxes(Obb* box, zk_int32 count, PointAt pointAt, __m128 mean, const __m128 axes[3], zk_float32 extentW) {
    // Needs count of at least 1, because point 0 seeds both extremes; both callers return early
    // otherwise. Since lo never exceeds hi after that, one value cannot break both bounds and the
    // else-if is enough.
    zk_float32 lo[3], hi[3];
    const __m128 first = ZeroW(_mm_sub_ps(pointAt(0), mean));
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = Dot3f(first, axes[k]);
    for (zk_int32 i = 1; i < count; ++i) {
        const __m128 d = ZeroW(_mm_sub_ps(pointAt(i), mean));
        for (int k = 0; k < 3; ++k) {
            const zk_float32 v = Dot3f(d, axes[k]);
            if (v < lo[k]) {
                lo[k] = v;
            } else if (v > hi[k]) {
                hi[k] = v;
            }
        }
    }
    __m128 center = mean;
    // The mean is seldom midway between the extremes, so the centre shifts along each axis to
    // their midpoint. Projections from -1 to 3 move it by +1 and give a half extent of 2.
    for (int k = 0; k < 3; ++k) center = MulAdd(center, (lo[k] + hi[k]) * 0.5f, axes[k]);
    Store(&box->center, OneW(center));
    box->halfExtents = Vector4{(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f, extentW};
    Store(&box->axis0, ZeroW(axes[0]));
    Store(&box->axis1, ZeroW(axes[1]));
    Store(&box->axis2, ZeroW(axes[2]));
}

}  // namespace

bool ObbPointTest(const Vector4* point, const Obb* box) {
    const __m128 d = ZeroW(_mm_sub_ps(Load(point), Load(&box->center)));
    // The fourth lane is 0 and is compared too, so the mask reaches 0xF only if halfExtents.w is
    // not negative; the fits store 0 or 1 there. A point exactly on a face counts as inside.
    const __m128 local = _mm_setr_ps(Dot3f(d, Load(&box->axis0)), Dot3f(d, Load(&box->axis1)),
                                     Dot3f(d, Load(&box->axis2)), 0.0f);
    const __m128 h = Load(&box->halfExtents);
    const __m128 negativeH = _mm_sub_ps(_mm_setzero_ps(), h);
    const __m128 within = _mm_and_ps(_mm_cmple_ps(negativeH, local), _mm_cmple_ps(local, h));
    return _mm_movemask_ps(within) == 0xF;
}

const CornerIndexPair* Obb::GetEdgeTable() { return BoxEdgePairs(); }

const Vector4* Obb::GetEdgeDirectionTable() { return BoxEdgeDirections(); }

bool Obb::Contains(const Vector4* point) const { return ObbPointTest(point, this); }

bool Obb::IsInside(const Obb* other) const {
    const Matrix44 mine = BoxToWorld(this);
    const Matrix44 theirs = BoxToWorld(other);
    Matrix44 worldToOther;
    Matrix44::InverseRigid(&worldToOther, &theirs);
    Matrix44 m;
    mine.Multiply(&m, &worldToOther);  // this box's axes and centre in the other's frame
    const zk_float32* h = &halfExtents.x;
    const zk_float32* otherH = &other->halfExtents.x;
    for (int k = 0; k < 3; ++k) {
        // Half the width of this box's shadow on the other's axis k. Adding absolute values covers
        // the farthest corner without visiting all eight.
        const zk_float32 extent =
            Fabs(h[0] * (&m.row[0].x)[k]) + Fabs(h[1] * (&m.row[1].x)[k]) + Fabs(h[2] * (&m.row[2].x)[k]);
        const zk_float32 e = extent - otherH[k];
        const zk_float32 c = (&m.row[3].x)[k];
        // Means |c| + extent <= otherH. With extent 1 and other half extent 3, e is -2 and c must
        // lie in -2..2. When this box is too wide, e is positive and no c can pass. Touching from
        // inside is accepted.
        if (!(e <= c && c <= -e)) return false;
    }
    return true;
}

bool Obb::GetPlanes(Vector4* outPlanes) const {
    if (outPlanes == nullptr) return false;
    const __m128 c = ZeroW(Load(&center));
    const Vector4* axes[3] = {&axis0, &axis1, &axis2};
    const zk_float32* h = &halfExtents.x;
    // Planes come in pairs, +axis then -axis, so outPlanes needs room for six. Normals point
    // outward and inner points give negative values: centre 5 and half extent 2 along x give (1,
    // 0, 0, -7) and (-1, 0, 0, 3), both -2 at the centre.
    for (int k = 0; k < 3; ++k) {
        const __m128 a = ZeroW(Load(axes[k]));
        const zk_float32 far = -Dot3f(a, MulAdd(c, h[k], a));
        const zk_float32 near = Dot3f(a, MulAdd(c, -h[k], a));
        Store(&outPlanes[2 * k], _mm_blend_ps(a, Splat(far), 0x8));
        Store(&outPlanes[2 * k + 1], _mm_blend_ps(_mm_sub_ps(_mm_setzero_ps(), a), Splat(near), 0x8));
    }
    return true;
}

bool Obb::GetCorners(Vector4* outCorners) const {
    if (outCorners == nullptr) return false;
    const __m128 c = Load(&center);
    const __m128 x = _mm_mul_ps(Splat(halfExtents.x), Load(&axis0));
    const __m128 y = _mm_mul_ps(Splat(halfExtents.y), Load(&axis1));
    const __m128 z = _mm_mul_ps(Splat(halfExtents.z), Load(&axis2));
    // Corners 0 to 3 walk round the -z face as (-,-), (+,-), (+,+), (-,+) in x and y, and 4 to 7
    // repeat that at +z. GetFaceRectangles indexes by this order, so the two must change together.
    for (int k = 0; k < 8; ++k) {
        const bool px = ((k + 1) & 2) != 0;  // corners 1, 2, 5, 6
        const bool py = (k & 2) != 0;        // corners 2, 3, 6, 7
        const bool pz = (k & 4) != 0;
        __m128 corner = px ? _mm_add_ps(c, x) : _mm_sub_ps(c, x);
        corner = py ? _mm_add_ps(corner, y) : _mm_sub_ps(corner, y);
        corner = pz ? _mm_add_ps(corner, z) : _mm_sub_ps(corner, z);
        Store(&outCorners[k], corner);
    }
    return true;
}

bool Obb::GetFaceRectangles(Rectangle3* outFaces) const {
    if (outFaces == nullptr) return false;
    Vector4 c[8];
    GetCorners(c);
    // (edge0 from a to b, edge1 from a to d, origin a) per face.
    static const zk_int32 kFaces[6][3] = {{0, 4, 1}, {0, 1, 3}, {1, 5, 2}, {5, 4, 6}, {4, 0, 7}, {3, 2, 7}};
    // Faces come out as -y, -z, +x, +z, -x, +y. With right-handed axes, edge0 × edge1 points into
    // the box on each of them.
    for (int f = 0; f < 6; ++f) {
        const __m128 origin = Load(&c[kFaces[f][0]]);
        Store(&outFaces[f].edge0, ZeroW(_mm_sub_ps(Load(&c[kFaces[f][1]]), origin)));
        Store(&outFaces[f].edge1, ZeroW(_mm_sub_ps(Load(&c[kFaces[f][2]]), origin)));
        Store(&outFaces[f].origin, OneW(origin));
    }
    return true;
}

bool Obb::GetCornerDirections(Vector4* outDirections) const {
    if (outDirections == nullptr) return false;
    const Vector4* table = BoxCornerDirections();
    // Half extents play no part here, so the directions follow the axes and the table alone.
    for (int k = 0; k < 8; ++k) Store(&outDirections[k], ZeroW(ToBoxAxes(this, table[k])));
    return true;
}

void Obb::GetEdgeDirection(Vector4* outDirection, zk_int32 edge) const {
    // The index goes straight into the table, so the caller must keep it in range.
    Store(outDirection, OneW(ToBoxAxes(this, BoxEdgeDirections()[edge])));
}

void Obb::FitPoints(const zk_float32* points, zk_int32 count) {
    if (count < 1) return;
    zk_float32 mean[3], rows[9], variances[3];
    // Each run of three values in rows is one axis. The variances are required by the call but do
    // not affect the box.
    PrincipalAxes3(points, count, mean, rows, variances);
    const __m128 axes[3] = {_mm_setr_ps(rows[0], rows[1], rows[2], 0.0f), _mm_setr_ps(rows[3], rows[4], rows[5], 0.0f),
                            _mm_setr_ps(rows[6], rows[7], rows[8], 0.0f)};
    FitToAxes(
        this, count,
        [points](zk_int32 i) { return _mm_setr_ps(points[3 * i], points[3 * i + 1], points[3 * i + 2], 0.0f); },
        _mm_setr_ps(mean[0], mean[1], mean[2], 0.0f), axes, 0.0f);
}

void Obb::FitVectors(const Vector4* points, zk_int32 count) {
    if (count < 1) return;
    Vector4 mean, rows[3], variances;
    PrincipalAxes4Rows(points, count, &mean, rows, &variances);
    // The axes' w lanes are cleared here, and FitToAxes clears those of the point offsets, so
    // whatever w the points carry does not reach the box.
    const __m128 axes[3] = {ZeroW(Load(&rows[0])), ZeroW(Load(&rows[1])), ZeroW(Load(&rows[2]))};
    FitToAxes(
        this, count, [points](zk_int32 i) { return Load(&points[i]); }, Load(&mean), axes, 1.0f);
}
