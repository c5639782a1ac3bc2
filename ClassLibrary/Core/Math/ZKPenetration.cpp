/*
 * Turns the overlap of a sphere or capsule with another shape into a displacement that separates
 * them. Plane, rectangle and triangle routines find the nearest points, compare their distance
 * with the radius, and let one helper aim and scale the push. The two box routines instead move
 * the centre into the box frame, share one local solver, and carry its push and contact back out.
 * Plane normals and box axes must be unit length, since projections on them are used directly as
 * distances.
 */
#include "ClassLibrary/Core/Math/ZKPenetration.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKPlanarDistance.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// unit(from - to)·depth with w = 0.
inline __m128 Push(__m128 from, __m128 to, zk_float32 depth) {
    // Only the direction comes from the two points; the length is the depth passed in. Radius 2 at
    // distance 1.5 gives a push of length 0.5.
    return _mm_mul_ps(Normalize3(_mm_sub_ps(from, to)), Splat(depth));
}

// The box routine in the box frame: g the centre relative to the box centre, e the half extents.
// Writes the local push and contact (contact relative to the box centre).
bool LocalBoxPenetration(const Vector4& g, const Vector4& e, zk_float32 r, Vector4* push, Vector4* contact) {
    const zk_float32 gv[3] = {g.x, g.y, g.z};
    const zk_float32 ev[3] = {e.x, e.y, e.z};
    zk_float32 p[3], c[3];
    // The test is closed, so a centre exactly on the surface is handled here. That leaves the
    // other branch a nonzero offset to normalise.
    if (Fabs(gv[0]) <= ev[0] && Fabs(gv[1]) <= ev[1] && Fabs(gv[2]) <= ev[2]) {
        zk_float32 delta[3];
        for (int i = 0; i < 3; ++i) delta[i] = ev[i] - Fabs(gv[i]);
        zk_float32 least = delta[0];
        if (delta[1] < least) least = delta[1];
        if (delta[2] < least) least = delta[2];
        for (int i = 0; i < 3; ++i) {
            // A coordinate of 0 counts as positive, so a centre in the middle of the box still
            // gets a definite way out, towards the + face.
            const zk_float32 sign = gv[i] >= 0.0f ? 1.0f : -1.0f;
            // Exact comparison works because least is a copy of one of the deltas, so at least one
            // axis is chosen. For e = (2, 2, 5), g = (1, -1, 0) and r = 0.5 the deltas are 1, 1,
            // 5: x and y tie, the contact is (2, -2, 0) and the push (1.5, -1.5, 0).
            const bool chosen = delta[i] == least;
            c[i] = chosen ? sign * ev[i] : gv[i];
            p[i] = chosen ? sign * (delta[i] + r) : 0.0f;
        }
    } else {
        zk_float32 x[3];
        zk_float32 distanceSq = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Signed excess beyond the face, 0 while between the two faces; c is the same
            // coordinate clamped, so x = g - c.
            x[i] = gv[i] > ev[i] ? gv[i] - ev[i] : (gv[i] < -ev[i] ? gv[i] + ev[i] : 0.0f);
            distanceSq += x[i] * x[i];
            c[i] = gv[i] > ev[i] ? ev[i] : (gv[i] < -ev[i] ? -ev[i] : gv[i]);
        }
        // Equality passes and yields depth 0. For e = (1, 1, 1), g = (4, 5, 0) and r = 6 the
        // excess is (3, 4, 0), the distance 5, and the push (0.6, 0.8, 0) with contact (1, 1, 0).
        if (r * r < distanceSq) return false;
        const Vector4 unit = ToVector(Normalize3(_mm_setr_ps(x[0], x[1], x[2], 0.0f)));
        const zk_float32 depth = r - std::sqrt(distanceSq);
        p[0] = unit.x * depth;
        p[1] = unit.y * depth;
        p[2] = unit.z * depth;
    }
    *push = Vector4{p[0], p[1], p[2], 0.0f};
    *contact = Vector4{c[0], c[1], c[2], 0.0f};
    return true;
}

}  // namespace

bool SpherePlanePenetration(const Vector4* plane, const Sphere* sphere, Vector4* outProjection, Vector4* outPush) {
    // The w lane holds the radius and must become 1 before the four-lane dot product, which
    // multiplies it by the plane's offset.
    const __m128 c = OneW(Load(&sphere->centerRadius));
    const __m128 n = ZeroW(Load(plane));
    const zk_float32 h = Dot4f(Load(plane), c);
    const __m128 projection = OneW(MulAdd(c, -h, n));
    if (outProjection != nullptr) Store(outProjection, projection);
    const zk_float32 r = sphere->centerRadius.w;
    if (!(r > Fabs(h))) return false;
    // The plane is two-sided: the push leads away from it on whichever side the centre lies. With
    // h = -1 and r = 3 it is 2 long and runs against the normal.
    Store(outPush, Push(c, projection, r - Fabs(h)));
    return true;
}

bool SphereRectanglePenetration(const Rectangle3* rectangle, const Sphere* sphere, zk_float32* outS,
                                zk_float32* outT, Vector4* outPush) {
    const Vector4 center = ToVector(OneW(Load(&sphere->centerRadius)));
    const zk_float32 distanceSq = RectanglePointDistanceSq(&center, rectangle, outS, outT);
    const zk_float32 r = sphere->centerRadius.w;
    // Comparing squares leaves the square root to the overlapping case. The nearest point is then
    // rebuilt from the s and t just written, which is why those pointers are read as well as
    // written.
    if (!(r * r > distanceSq)) return false;
    const __m128 q = MulAdd(MulAdd(Load(&rectangle->origin), *outS, ZeroW(Load(&rectangle->edge0))), *outT,
                            ZeroW(Load(&rectangle->edge1)));
    Store(outPush, Push(Load(&center), q, r - std::sqrt(distanceSq)));
    return true;
}

bool SphereTrianglePenetration(const Sphere* sphere, const Triangle3* triangle, Vector4* outPush, zk_float32* outS,
                               zk_float32* outT) {
    const Vector4 center = ToVector(OneW(Load(&sphere->centerRadius)));
    // Held in locals so that a miss leaves the caller's values untouched.
    zk_float32 s, t;
    const zk_float32 distance = std::sqrt(TrianglePointDistanceSq(&center, triangle, &s, &t));
    const zk_float32 r = sphere->centerRadius.w;
    if (!(r > distance)) return false;
    const __m128 q = MulAdd(MulAdd(Load(&triangle->vertex0), s, ZeroW(Load(&triangle->edge0))), t,
                            ZeroW(Load(&triangle->edge1)));
    Store(outPush, Push(Load(&center), q, r - distance));
    *outS = s;
    *outT = t;
    return true;
}

bool CapsuleRectanglePenetration(const Rectangle3* rectangle, const Capsule3* capsule, zk_float32* outS,
                                 zk_float32* outT, zk_float32* outU, Vector4* outPush) {
    // The query takes the segment parameter first, then s and t, while this routine's own outputs
    // run s, t, u.
    const zk_float32 distanceSq = SegmentRectangleDistanceSq(&capsule->segment, rectangle, outU, outS, outT);
    const zk_float32 r = capsule->radius;
    if (!(r * r > distanceSq)) return false;
    // When the segment meets the rectangle the two nearest points coincide and give no direction,
    // so the overlap is reported with a zero push.
    if (distanceSq > 0.0f) {
        const __m128 p = MulAdd(Load(&capsule->segment.origin), *outU, ZeroW(Load(&capsule->segment.direction)));
        const __m128 q = MulAdd(MulAdd(Load(&rectangle->origin), *outS, ZeroW(Load(&rectangle->edge0))), *outT,
                                ZeroW(Load(&rectangle->edge1)));
        Store(outPush, Push(p, q, r - std::sqrt(distanceSq)));
    } else {
        Store(outPush, _mm_setzero_ps());
    }
    return true;
}

bool CapsulePlanePenetration(const Vector4* plane, const Capsule3* capsule, Vector4* outPlanePoint, zk_float32* outU,
                             Vector4* outPush) {
    const zk_float32 distance = SegmentPlaneDistance(&capsule->segment, plane, outU, outPlanePoint);
    const zk_float32 r = capsule->radius;
    if (!(r * r > distance * distance)) return false;
    if (distance * distance > 0.0f) {
        // A distance above 0 means the segment lies wholly on one side, where the query answers
        // exactly 0 or 1; p is then one of the segment's ends and the clamp leaves u alone.
        const zk_float32 u = *outU < 0.0f ? 0.0f : (*outU > 1.0f ? 1.0f : *outU);
        const __m128 p = OneW(MulAdd(Load(&capsule->segment.origin), u, ZeroW(Load(&capsule->segment.direction))));
        Store(outPush, Push(p, Load(outPlanePoint), r - distance));
    } else {
        Store(outPush, _mm_setzero_ps());
    }
    return true;
}

bool SphereBoxPenetration(const Sphere* sphere, const Aabb* box, Vector4* outPush, Vector4* outContact) {
    const __m128 m = _mm_mul_ps(_mm_add_ps(Load(&box->min), Load(&box->max)), Splat(0.5f));
    // Half extents as max minus midpoint. This box is not rotated, so the local push is already
    // the world push and only the contact needs the midpoint added.
    const Vector4 e = ToVector(ZeroW(_mm_sub_ps(Load(&box->max), m)));
    const Vector4 g = ToVector(ZeroW(_mm_sub_ps(Load(&sphere->centerRadius), m)));
    Vector4 push, contact;
    if (!LocalBoxPenetration(g, e, sphere->centerRadius.w, &push, &contact)) return false;
    *outPush = push;
    Store(outContact, OneW(_mm_add_ps(m, Load(&contact))));
    return true;
}

bool SphereObbPenetration(const Sphere* sphere, const Obb* box, Vector4* outPush, Vector4* outContact) {
    const __m128 d = ZeroW(_mm_sub_ps(Load(&sphere->centerRadius), Load(&box->center)));
    const __m128 a0 = ZeroW(Load(&box->axis0));
    const __m128 a1 = ZeroW(Load(&box->axis1));
    const __m128 a2 = ZeroW(Load(&box->axis2));
    // Dot products with the axes give the centre's box coordinates; toWorld undoes this by summing
    // the scaled axes. The push is a displacement and is only rotated, while the contact is a
    // position and also gets the box centre.
    const Vector4 g = {Dot3f(d, a0), Dot3f(d, a1), Dot3f(d, a2), 0.0f};
    Vector4 push, contact;
    if (!LocalBoxPenetration(g, box->halfExtents, sphere->centerRadius.w, &push, &contact)) return false;
    auto toWorld = [&](const Vector4& v) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(v.x), a0), _mm_mul_ps(Splat(v.y), a1)),
                          _mm_mul_ps(Splat(v.z), a2));
    };
    Store(outPush, toWorld(push));
    Store(outContact, OneW(_mm_add_ps(Load(&box->center), toWorld(contact))));
    return true;
}
