/*
 * Decides whether shapes touch a box by looking for an axis on which their projections are
 * disjoint. Public functions bring their input into a frame centred on the box, projecting onto
 * the box axes when it is oriented, and pass offsets and half extents to shared kernels that test
 * three axes per comparison. Triangles against oriented boxes are re-expressed in the box frame
 * and handed to the axis-aligned test. Rectangles are reduced to segment tests instead, first
 * their own edges against the box, then the box's edges against them.
 */
#include "ClassLibrary/Core/Math/ZKSeparatingAxis.h"

#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKGeometryUtil.h"
#include "ClassLibrary/Core/Math/ZKLinearHitTests.h"
#include "ClassLibrary/Core/Math/ZKMatrix33.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// Clears the sign bit of all four lanes, since -0.0f has only that bit set.
inline __m128 Abs(__m128 v) { return _mm_andnot_ps(Splat(-0.0f), v); }
// YZX and ZXY rotate the x, y, z lanes and leave w in place; multiplying one by the other lines up
// the two off-axis components that a cross-product axis needs.
inline __m128 YZX(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)); }
inline __m128 ZXY(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2)); }
// True when some x, y, z lane of a exceeds the same lane of b.
inline bool AnyGreater3(__m128 a, __m128 b) { return (_mm_movemask_ps(_mm_cmpgt_ps(a, b)) & 0x7) != 0; }

// The three cross axes (box axis × h) separate a box of half extents e from the component with
// offset m (from the box centre) and direction h.
inline bool CrossAxesSeparate(__m128 m, __m128 h, __m128 e) {
    // Lane i compares |m · (axis i × h)| with the box's radius on that axis. The component itself
    // projects to a single point there, so its length plays no part and h may have any non-zero
    // scale. With e = (1, 1, 1), h = (1, 0, 0) and m = (0, 3, 0), lane z gives 3 > 1 and
    // separates; m.y = 1 gives 1 > 1, which counts as touching.
    const __m128 a = Abs(h);
    const __m128 o = Abs(Cross(m, h));
    const __m128 bound = _mm_add_ps(_mm_mul_ps(YZX(e), ZXY(a)), _mm_mul_ps(ZXY(e), YZX(a)));
    return AnyGreater3(o, bound);
}

struct BoxFrame {
    __m128 center;
    __m128 extents;
};

// The centre's w is just the average of the corners' w lanes, so callers clear w after subtracting
// the centre.
inline BoxFrame FrameOf(const Aabb* box) {
    const __m128 lo = Load(&box->min);
    const __m128 hi = Load(&box->max);
    return BoxFrame{_mm_mul_ps(_mm_add_ps(lo, hi), Splat(0.5f)), ZeroW(_mm_mul_ps(_mm_sub_ps(hi, lo), Splat(0.5f)))};
}

// (v·axis0, v·axis1, v·axis2, 0).
inline __m128 ToLocal(const Obb* box, __m128 v) {
    // These dot products are box coordinates only while the axes are unit length and mutually
    // perpendicular, which the half extents are compared against.
    return _mm_setr_ps(Dot3f(v, Load(&box->axis0)), Dot3f(v, Load(&box->axis1)), Dot3f(v, Load(&box->axis2)), 0.0f);
}

// m the midpoint's offset from the centre and h the half direction, both in the box frame.
bool SegmentTest(__m128 m, __m128 h, __m128 e) {
    // On face axis i the segment reaches |h_i| either side of its midpoint, so the gap must exceed
    // e_i + |h_i|. A zero-length segment reduces to a point-in-box check, because its cross axes
    // are all zero and never separate.
    if (AnyGreater3(Abs(m), _mm_add_ps(e, Abs(h)))) return false;
    return !CrossAxesSeparate(m, h, e);
}

// m the origin's offset from the centre, D the direction, both in the box frame.
bool RayTest(__m128 m, __m128 D, __m128 e) {
    // Outside a slab and not heading into it: that face axis separates.
    const __m128 outside = _mm_cmpgt_ps(Abs(m), e);
    // Greater-or-equal also catches a zero direction component: a ray parallel to a slab it starts
    // outside can never enter it. With e.x = 1 and m.x = 3, D.x = 1 or 0 rejects while D.x = -1
    // goes on to the cross axes. Those treat the ray as a whole line, so this check alone rules
    // out boxes behind the origin.
    const __m128 notEntering = _mm_cmpge_ps(_mm_mul_ps(m, D), _mm_setzero_ps());
    if ((_mm_movemask_ps(_mm_and_ps(outside, notEntering)) & 0x7) != 0) return false;
    return !CrossAxesSeparate(m, Normalize3(D), e);
}

// True when a box edge (corner pairs over the corners) meets the rectangle.
bool BoxEdgesHitRectangle(const Vector4 corners[8], const CornerIndexPair* pairs, const Rectangle3* rectangle) {
    for (int i = 0; i < 12; ++i) {
        const __m128 a = Load(&corners[pairs[i][0]]);
        // A Segment3 holds an origin and the full edge vector, not a second end point.
        const Segment3 edge = MakeSegment(a, _mm_sub_ps(Load(&corners[pairs[i][1]]), a));
        if (SegmentRectangleTest(&edge, rectangle)) return true;
    }
    return false;
}

// The fifteen-axis test in the first box's frame: half extents a and b, R[i][j] = Ai·Bj as rows,
// t the centre offset along the first box's axes.
bool BoxesOverlap(__m128 a, __m128 b, const Matrix33& R, __m128 t) {
    // Row i of R holds first-box axis i dotted with each second-box axis, so the absolute values
    // below turn half extents of one box into radii on the other's axes.
    const __m128 r0 = Load(&R.row[0]);
    const __m128 r1 = Load(&R.row[1]);
    const __m128 r2 = Load(&R.row[2]);
    const __m128 abs0 = Abs(r0);
    const __m128 abs1 = Abs(r1);
    const __m128 abs2 = Abs(r2);
    const Vector4 av = ToVector(a);
    const Vector4 tv = ToVector(t);

    // First box's faces: lane i holds Σj b_j·|R[i][j]|.
    __m128 c0 = abs0, c1 = abs1, c2 = abs2, c3 = _mm_setzero_ps();
    // After the transpose c_j holds |R[i][j]| in lane i, so one weighted sum yields the second
    // box's radius on all three first-box axes. For b = (1, 1, 1) turned 45 degrees about Z, lane
    // x is 0.707 + 0.707 = 1.414; with a.x = 1 the boxes separate on that axis once |t.x| exceeds
    // 2.414.
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    const __m128 faceA = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(ToVector(b).x), c0), _mm_mul_ps(Splat(ToVector(b).y), c1)),
                                    _mm_mul_ps(Splat(ToVector(b).z), c2));
    if (AnyGreater3(Abs(t), _mm_add_ps(a, faceA))) return false;

    // Second box's faces: lane j holds Σi t_i·R[i][j] and Σi a_i·|R[i][j]|.
    const __m128 projected = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(tv.x), r0), _mm_mul_ps(Splat(tv.y), r1)),
                                        _mm_mul_ps(Splat(tv.z), r2));
    // No transpose here: the rows of R already have the second box's axis index as their lane.
    const __m128 faceB = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(av.x), abs0), _mm_mul_ps(Splat(av.y), abs1)),
                                    _mm_mul_ps(Splat(av.z), abs2));
    if (AnyGreater3(Abs(projected), _mm_add_ps(b, faceB))) return false;

    // Cross axes Ai × Bj, lane j, for i = 0, 1, 2 with (i, i1, i2) cyclic.
    const __m128 rows[3] = {r0, r1, r2};
    const __m128 absRows[3] = {abs0, abs1, abs2};
    const zk_float32 ta[3] = {tv.x, tv.y, tv.z};
    const zk_float32 aa[3] = {av.x, av.y, av.z};
    const __m128 bYZX = YZX(b);
    const __m128 bZXY = ZXY(b);
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        // In the first box's frame Ai × Bj has no component along Ai, so t projects as
        // t[i2]·R[i1][j] - t[i1]·R[i2][j].
        const __m128 lhs = Abs(_mm_sub_ps(_mm_mul_ps(Splat(ta[i2]), rows[i1]), _mm_mul_ps(Splat(ta[i1]), rows[i2])));
        // The first line is the first box's radius and the second line the second box's. Each box
        // contributes only its two extents off the edge axis being crossed, as that edge is
        // perpendicular to the product.
        const __m128 rhs = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(Splat(aa[i1]), absRows[i2]), _mm_mul_ps(Splat(aa[i2]), absRows[i1])),
            _mm_add_ps(_mm_mul_ps(bYZX, ZXY(absRows[i])), _mm_mul_ps(bZXY, YZX(absRows[i]))));
        if (AnyGreater3(lhs, rhs)) return false;
    }
    return true;
}

inline Matrix33 AxesOf(const Obb* box) { return Matrix33{{box->axis0, box->axis1, box->axis2}}; }

}  // namespace

bool SegmentBoxTest(const Segment3* segment, const Aabb* box) {
    const BoxFrame f = FrameOf(box);
    // Halving the direction gives the half vector, and adding it to the origin gives the midpoint.
    // Origin (-3, 0, 0) with direction (4, 0, 0) becomes h = (2, 0, 0) and, for a box centred at
    // zero, m = (-1, 0, 0).
    const __m128 h = ZeroW(_mm_mul_ps(Load(&segment->direction), Splat(0.5f)));
    const __m128 m = ZeroW(_mm_sub_ps(_mm_add_ps(Load(&segment->origin), h), f.center));
    return SegmentTest(m, h, f.extents);
}

bool SegmentObbTest(const Segment3* segment, const Obb* box) {
    const __m128 h = ZeroW(_mm_mul_ps(Load(&segment->direction), Splat(0.5f)));
    const __m128 mid = _mm_add_ps(Load(&segment->origin), h);
    // Only the midpoint has the centre subtracted; h is a direction and is merely projected.
    const __m128 m = ToLocal(box, _mm_sub_ps(mid, Load(&box->center)));
    return SegmentTest(m, ToLocal(box, h), ZeroW(Load(&box->halfExtents)));
}

bool RayBoxTest(const Segment3* ray, const Aabb* box) {
    const BoxFrame f = FrameOf(box);
    const __m128 m = ZeroW(_mm_sub_ps(Load(&ray->origin), f.center));
    // The direction stays whole, as a ray has no midpoint and RayTest measures from its origin.
    return RayTest(m, ZeroW(Load(&ray->direction)), f.extents);
}

bool RayObbTest(const Segment3* ray, const Obb* box) {
    const __m128 m = ToLocal(box, _mm_sub_ps(Load(&ray->origin), Load(&box->center)));
    return RayTest(m, ToLocal(box, Load(&ray->direction)), ZeroW(Load(&box->halfExtents)));
}

bool LineBoxTest(const Segment3* line, const Aabb* box) {
    const BoxFrame f = FrameOf(box);
    const __m128 m = ZeroW(_mm_sub_ps(Load(&line->origin), f.center));
    // Face axes are not needed: one can separate an infinite line only if perpendicular to it, and
    // then a cross axis already points the same way. The direction must be non-zero, since a zero
    // one makes every axis zero and reports a touch.
    return !CrossAxesSeparate(m, ZeroW(Load(&line->direction)), f.extents);
}

bool LineObbTest(const Segment3* line, const Obb* box) {
    const __m128 m = ToLocal(box, _mm_sub_ps(Load(&line->origin), Load(&box->center)));
    return !CrossAxesSeparate(m, ToLocal(box, Load(&line->direction)), ZeroW(Load(&box->halfExtents)));
}

bool TriangleBoxTest(const Aabb* box, const Triangle3* triangle) {
    const __m128 v0 = OneW(Load(&triangle->vertex0));
    const __m128 v1 = _mm_add_ps(v0, ZeroW(Load(&triangle->edge0)));
    const __m128 v2 = _mm_add_ps(v0, ZeroW(Load(&triangle->edge1)));
    Aabb bounds;
    Store(&bounds.min, _mm_min_ps(_mm_min_ps(v0, v1), v2));
    Store(&bounds.max, _mm_max_ps(_mm_max_ps(v0, v1), v2));
    // Comparing bounds covers the three box face axes, and the plane test below covers the
    // triangle's normal, leaving the nine edge axes for the loop.
    if (!AabbAabbOverlap(&bounds, box)) return false;

    const Vector4 corners[3] = {ToVector(v0), ToVector(v1), ToVector(v2)};
    Vector4 plane;
    PlaneFromPoints(&plane, &corners[0], &corners[1], &corners[2]);
    if (!PlaneBoxTest(&plane, box)) return false;

    const BoxFrame f = FrameOf(box);
    // With corners relative to the box centre, the box projects onto any axis as the interval from
    // -r to r.
    const __m128 p[3] = {ZeroW(_mm_sub_ps(v0, f.center)), ZeroW(_mm_sub_ps(v1, f.center)),
                         ZeroW(_mm_sub_ps(v2, f.center))};
    const __m128 edges[3] = {_mm_sub_ps(p[1], p[0]), _mm_sub_ps(p[2], p[1]), _mm_sub_ps(p[0], p[2])};
    const __m128 units[3] = {_mm_setr_ps(1, 0, 0, 0), _mm_setr_ps(0, 1, 0, 0), _mm_setr_ps(0, 0, 1, 0)};
    for (const __m128& u : units) {
        for (int j = 0; j < 3; ++j) {
            const __m128 axis = Cross(u, edges[j]);
            // Edge j runs from corner j to corner j + 1, which project alike; corner j + 2 is the other.
            const zk_float32 q0 = Dot3f(axis, p[j]);
            const zk_float32 q1 = Dot3f(axis, p[(j + 2) % 3]);
            const zk_float32 r = Dot3f(f.extents, Abs(axis));
            const zk_float32 lo = q0 < q1 ? q0 : q1;
            const zk_float32 hi = q0 < q1 ? q1 : q0;
            // With half extents of 1 and centred corners (2.5, 0, 0), (0, 2.5, 0), (2.5, 2.5, 0),
            // Z × edge 0 is (-2.5, -2.5, 0): q0 = -6.25, q1 = -12.5 and r = 5, so hi < -r
            // separates although the bounds overlap. A zero axis gives 0 on both sides and never
            // separates.
            if (lo > r || hi < -r) return false;
        }
    }
    return true;
}

bool TriangleObbTest(const Obb* box, const Triangle3* triangle) {
    // Rows are the axes followed by the centre, so a row vector (x, y, z, 1) maps from box to
    // world. The axes must be linearly independent for the inverse to exist.
    const Matrix44 boxToWorld{{box->axis0, box->axis1, box->axis2, box->center}};
    Matrix44 worldToBox;
    Matrix44::Inverse(&worldToBox, nullptr, &boxToWorld);
    Vector4 corners[3] = {triangle->vertex0, {}, {}};
    corners[0].w = 1.0f;
    Store(&corners[1], _mm_add_ps(Load(&corners[0]), ZeroW(Load(&triangle->edge0))));
    Store(&corners[2], _mm_add_ps(Load(&corners[0]), ZeroW(Load(&triangle->edge1))));
    __m128 local[3];
    for (int i = 0; i < 3; ++i) {
        Vector4 t;
        Vector4::Transform(&t, &corners[i], &worldToBox);
        // The divisor is 1 when the axes carry w = 0 and the centre w = 1.
        local[i] = _mm_div_ps(Load(&t), Splat(t.w));
    }
    Triangle3 localTriangle;
    Store(&localTriangle.vertex0, OneW(local[0]));
    Store(&localTriangle.edge0, ZeroW(_mm_sub_ps(local[1], local[0])));
    Store(&localTriangle.edge1, ZeroW(_mm_sub_ps(local[2], local[0])));
    const __m128 e = ZeroW(Load(&box->halfExtents));
    Aabb localBox;
    // In its own frame the box is centred at zero, so its corners are simply -e and +e.
    Store(&localBox.min, OneW(_mm_sub_ps(_mm_setzero_ps(), e)));
    Store(&localBox.max, OneW(e));
    return TriangleBoxTest(&localBox, &localTriangle);
}

bool RectanglePlaneTest(const Rectangle3* rectangle, const Vector4* plane) {
    const __m128 n = Normalize3(Cross(Load(&rectangle->edge0), Load(&rectangle->edge1)));
    // The absolute value accepts either facing. A plane normal of length 2 would give |2 - 1| = 1
    // for a parallel rectangle and slip past this check.
    if (Fabs(Fabs(Dot3f(n, ZeroW(Load(plane)))) - 1.0f) <= kEpsilon) return false;
    Segment3 edges[4];
    RectangleEdgeSegments(rectangle, edges);
    for (const Segment3& edge : edges) {
        if (SegmentCrossesPlane(&edge, plane)) return true;
    }
    return false;
}

bool RectangleBoxTest(const Rectangle3* rectangle, const Aabb* box) {
    Segment3 edges[4];
    RectangleEdgeSegments(rectangle, edges);
    // Catches a rectangle that lies inside the box or whose border reaches it. A box poking
    // through the middle of a large rectangle touches none of these edges, which is why the box's
    // edges are tried afterwards.
    for (const Segment3& edge : edges) {
        if (SegmentBoxTest(&edge, box)) return true;
    }
    Vector4 corners[8];
    BoxCorners(box, corners);
    return BoxEdgesHitRectangle(corners, BoxEdgePairs(), rectangle);
}

bool RectangleObbTest(const Rectangle3* rectangle, const Obb* box) {
    Segment3 edges[4];
    RectangleEdgeSegments(rectangle, edges);
    for (const Segment3& edge : edges) {
        if (SegmentObbTest(&edge, box)) return true;
    }
    Vector4 corners[8];
    box->GetCorners(corners);
    // The edge table indexes corners in the order GetCorners writes them, so keep each corner
    // source paired with its own table.
    return BoxEdgesHitRectangle(corners, Obb::GetEdgeTable(), rectangle);
}

bool AabbObbOverlap(const Aabb* a, const Obb* b) {
    const BoxFrame f = FrameOf(a);
    const Matrix33 axes = AxesOf(b);
    Matrix33 R;
    // The first box's axes are the world axes, so Ai · Bj is component i of Bj, and transposing
    // the rows of axes yields R without a multiplication.
    Matrix33::Transpose(&R, &axes);
    const __m128 t = ZeroW(_mm_sub_ps(Load(&b->center), f.center));
    return BoxesOverlap(f.extents, ZeroW(Load(&b->halfExtents)), R, t);
}

bool ObbObbOverlap(const Obb* a, const Obb* b) {
    const Matrix33 axesA = AxesOf(a);
    const Matrix33 axesB = AxesOf(b);
    Matrix33 transposedB, R;
    Matrix33::Transpose(&transposedB, &axesB);
    // Rows of A times columns of transposed B give Ai · Bj, the layout BoxesOverlap expects;
    // swapping the boxes here would also require t along b's axes.
    Matrix33::Multiply(&R, &axesA, &transposedB);
    const __m128 t = ToLocal(a, ZeroW(_mm_sub_ps(Load(&b->center), Load(&a->center))));
    return BoxesOverlap(ZeroW(Load(&a->halfExtents)), ZeroW(Load(&b->halfExtents)), R, t);
}
