/*
 * Finds the parameters at which a segment, line or ray enters and leaves a box, and the points
 * where a plane cuts a triangle. InBox turns either kind of box into one centred on the origin,
 * Slabs clips the parameter interval against it, and SegmentForm, LineForm and RayForm differ in
 * the starting interval and in which ends they report. The change of frame leaves t unchanged, so
 * the results apply directly to the caller's origin and direction.
 */
#include "ClassLibrary/Core/Math/ZKEntryExit.h"

#include <cfloat>
#include <utility>

#include "ClassLibrary/Core/Math/ZKLinearIntersect.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// The slab method on the box frame: p the origin's offset from the centre, d the direction, e the
// half extents. The interval starts as [start, end]; writes t0, t1 on success.
bool Slabs(const Vector4& p, const Vector4& d, const Vector4& e, zk_float32 start, zk_float32 end, zk_float32* outT) {
    // Each axis narrows [t0, t1] to the part inside its slab. With p = -3, d = 4, e = 1 the entry
    // is (-1 + 3) / 4 = 0.5 and the exit (1 + 3) / 4 = 1.
    const zk_float32 pv[3] = {p.x, p.y, p.z};
    const zk_float32 dv[3] = {d.x, d.y, d.z};
    const zk_float32 ev[3] = {e.x, e.y, e.z};
    zk_float32 t0 = start;
    zk_float32 t1 = end;
    for (int i = 0; i < 3; ++i) {
        // A parallel direction never reaches the slab's faces, so only the position decides;
        // dividing here could give 0 / 0. The negated test also rejects a NaN position.
        if (dv[i] == 0.0f) {
            if (!(-ev[i] <= pv[i] && pv[i] <= ev[i])) return false;
            continue;
        }
        zk_float32 entry = (-ev[i] - pv[i]) / dv[i];
        zk_float32 exit = (ev[i] - pv[i]) / dv[i];
        // A negative direction meets the +e face first: p = 3, d = -4, e = 1 yields 1 and 0.5,
        // which must be swapped.
        if (dv[i] < 0.0f) std::swap(entry, exit);
        // Strict comparisons, so a component that only touches a face or an edge still hits.
        if (entry > t1 || exit < t0) return false;
        if (entry > t0) t0 = entry;
        if (exit < t1) t1 = exit;
    }
    outT[0] = t0;
    outT[1] = t1;
    // Rejects an interval left reversed by negative half extents, as an inverted box produces.
    return !(t1 < t0);
}

struct LocalComponent {
    Vector4 p;
    Vector4 d;
    Vector4 e;
};

LocalComponent InBox(const Segment3* component, const Aabb* box) {
    const __m128 lo = Load(&box->min);
    const __m128 hi = Load(&box->max);
    const __m128 center = _mm_mul_ps(_mm_add_ps(lo, hi), Splat(0.5f));
    // The direction passes through unchanged because the box's axes are the world's. Slabs reads
    // x, y and z only, so whatever is left in w has no effect.
    return LocalComponent{ToVector(_mm_sub_ps(Load(&component->origin), center)), component->direction,
                          ToVector(_mm_mul_ps(_mm_sub_ps(hi, lo), Splat(0.5f)))};
}

LocalComponent InBox(const Segment3* component, const Obb* box) {
    const __m128 offset = ZeroW(_mm_sub_ps(Load(&component->origin), Load(&box->center)));
    const __m128 D = ZeroW(Load(&component->direction));
    const __m128 a0 = Load(&box->axis0);
    const __m128 a1 = Load(&box->axis1);
    const __m128 a2 = Load(&box->axis2);
    return LocalComponent{{Dot3f(offset, a0), Dot3f(offset, a1), Dot3f(offset, a2), 0.0f},
                          {Dot3f(D, a0), Dot3f(D, a1), Dot3f(D, a2), 0.0f},
                          box->halfExtents};
}

bool SegmentForm(const LocalComponent& c, zk_float32* outT, zk_int32* outCount) {
    if (!Slabs(c.p, c.d, c.e, 0.0f, 1.0f, outT)) return false;
    const bool enters = outT[0] > 0.0f;
    const bool leaves = outT[1] < 1.0f;
    // Keeps the reported values packed from slot 0: a segment that starts inside with t 0..0.25
    // returns 0.25 there with count 1.
    if (!enters && leaves) outT[0] = outT[1];
    *outCount = static_cast<zk_int32>(enters) + static_cast<zk_int32>(leaves);
    return true;
}

bool LineForm(const LocalComponent& c, zk_float32* outT, zk_int32* outCount) {
    // A zero direction inside the box leaves the interval unclipped, so it reports -FLT_MAX and
    // FLT_MAX.
    if (!Slabs(c.p, c.d, c.e, -FLT_MAX, FLT_MAX, outT)) return false;
    *outCount = 2;
    return true;
}

bool RayForm(const LocalComponent& c, zk_float32* outT, zk_int32* outCount) {
    zk_float32 t[2];
    zk_int32 count;
    if (!LineForm(c, t, &count)) return false;
    zk_int32 kept = 0;
    for (zk_float32 value : t) {
        // An origin inside the box gives a negative entry, which is dropped, and the exit moves to
        // slot 0: -1 and 2 become 2 with count 1. Slots past the count are not written.
        if (value >= 0.0f) outT[kept++] = value;
    }
    *outCount = kept;
    return true;
}

}  // namespace

bool SegmentAabbIntersect(const Segment3* segment, const Aabb* box, zk_float32* outT, zk_int32* outCount) {
    return SegmentForm(InBox(segment, box), outT, outCount);
}

bool SegmentObbIntersect(const Segment3* segment, const Obb* box, zk_float32* outT, zk_int32* outCount) {
    return SegmentForm(InBox(segment, box), outT, outCount);
}

bool LineAabbIntersect(const Segment3* line, const Aabb* box, zk_float32* outT, zk_int32* outCount) {
    return LineForm(InBox(line, box), outT, outCount);
}

bool LineObbIntersect(const Segment3* line, const Obb* box, zk_float32* outT, zk_int32* outCount) {
    return LineForm(InBox(line, box), outT, outCount);
}

bool RayAabbIntersect(const Segment3* ray, const Aabb* box, zk_float32* outT, zk_int32* outCount) {
    return RayForm(InBox(ray, box), outT, outCount);
}

bool RayObbIntersect(const Segment3* ray, const Obb* box, zk_float32* outT, zk_int32* outCount) {
    return RayForm(InBox(ray, box), outT, outCount);
}

bool PlaneTriangleIntersect(const Vector4* plane, const Triangle3* triangle, Vector4* outA, Vector4* outB) {
    const __m128 E0 = ZeroW(Load(&triangle->edge0));
    const __m128 E1 = ZeroW(Load(&triangle->edge1));
    const __m128 m = Normalize3(Cross(E0, E1));
    // The triangle's normal is unit length, so the plane's must be too: only then does |dot| = 1
    // mean parallel.
    if (Fabs(Fabs(Dot3f(m, ZeroW(Load(plane)))) - 1.0f) <= kEpsilon) return false;
    const __m128 V = OneW(Load(&triangle->vertex0));
    Segment3 edges[3];
    Store(&edges[0].origin, V);
    Store(&edges[0].direction, E0);
    Store(&edges[1].origin, V);
    Store(&edges[1].direction, E1);
    // The edge opposite vertex0. V has w = 1 and the edges w = 0, so the sum is still a point.
    Store(&edges[2].origin, _mm_add_ps(V, E0));
    Store(&edges[2].direction, _mm_sub_ps(E1, E0));
    Vector4* outputs[2] = {outA, outB};
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        if (!SegmentPlaneIntersect(&edges[i], plane, nullptr, outputs[found])) continue;
        // Returning at the second point also keeps found below 2 whenever it indexes outputs.
        if (++found == 2 || i == 2) return true;
    }
    return false;
}
