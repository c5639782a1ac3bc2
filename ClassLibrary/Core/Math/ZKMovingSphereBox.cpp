/*
 * Brings the sphere into the box's frame with the box at rest, mirrors it so that the centre has
 * no negative coordinate, and counts the axes on which the centre is within the half extents. The
 * count selects a face, edge or corner region, and for faces and edges the axes are first
 * reordered to suit the region routine. That routine handles overlap at the start, rejects motion
 * that cannot approach, and otherwise keeps the earliest touching among the nearby faces, edges
 * and corners. The point then goes back through the reordering, the mirroring and the box's
 * placement. Limits are applied last, to the finished answer.
 */
#include "ClassLibrary/Core/Math/ZKMovingSphereBox.h"

#include <cmath>
#include <initializer_list>

#include "ClassLibrary/Core/Math/ZKSimdInline.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

using namespace ZKMathInternal;

namespace {

// Indexes the components from x onwards, which relies on x, y and z lying next to each other in
// memory.
inline zk_float32 Lane(const Vector4& v, int i) { return (&v.x)[i]; }

// out[k] = v[axes[k]]: the vector with its axes reordered.
inline Vector4 Permute(const Vector4& v, const int axes[3]) {
    return Vector4{Lane(v, axes[0]), Lane(v, axes[1]), Lane(v, axes[2]), 0.0f};
}

// Undoes Permute.
inline Vector4 Unpermute(const Vector4& v, const int axes[3]) {
    Vector4 out{0.0f, 0.0f, 0.0f, 0.0f};
    (&out.x)[axes[0]] = v.x;
    (&out.x)[axes[1]] = v.y;
    (&out.x)[axes[2]] = v.z;
    return out;
}

// Runs a region routine on the axes reordered, and maps its point back.
template <typename Region>
zk_int32 Permuted(Region region, const int axes[3], const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r,
                  Vector4* outPoint, zk_float32* outTime) {
    // Extents, centre and velocity must share one order, or the region routine would compare
    // different axes. The time needs no mapping back, because reordering axes leaves lengths
    // unchanged.
    const Vector4 pe = Permute(*e, axes);
    const Vector4 pc = Permute(*c, axes);
    const Vector4 pv = Permute(*v, axes);
    Vector4 point;
    const zk_int32 result = region(&pe, &pc, &pv, r, &point, outTime);
    if (result != 0) *outPoint = Unpermute(point, axes);
    return result;
}

using ZKVectorHelpers::Dot3;

// The sphere's centre c and velocity v in the box frame (half extents e), before reflection.
// Writes the contact point in that frame.
zk_int32 BoxFrameContact(const Vector4& e, Vector4 c, Vector4 v, zk_float32 r, Vector4* outPoint,
                         zk_float32* outTime) {
    // The box is symmetric about its centre, so flipping an axis changes nothing about the contact
    // as long as centre and velocity flip together. For c.x = -3 and v.x = 2 the mirrored values
    // are 3 and -2, still approaching. Only the positive faces, with the edges and corners around
    // them, then need testing.
    zk_float32 sign[3];
    int insideCount = 0;
    bool inside[3];
    for (int i = 0; i < 3; ++i) {
        sign[i] = Lane(c, i) < 0.0f ? -1.0f : 1.0f;
        (&c.x)[i] *= sign[i];
        (&v.x)[i] *= sign[i];
        // A centre level with a face counts as inside on that axis, so the outside regions start
        // strictly beyond the extent.
        inside[i] = Lane(c, i) <= Lane(e, i);
        insideCount += inside[i];
    }
    // The centre is in the box or on its surface: it is its own contact point, and multiplying by
    // the signs a second time restores its original side.
    if (insideCount == 3) {
        *outPoint = Vector4{c.x * sign[0], c.y * sign[1], c.z * sign[2], 0.0f};
        *outTime = 0.0f;
        return 1;
    }
    Vector4 point;
    zk_int32 result;
    if (insideCount == 2) {
        // The single axis on which the centre is outside. The order below moves it to z, where the
        // face routine expects it; for face = 0 the axes are {1, 2, 0}.
        const int face = !inside[0] ? 0 : (!inside[1] ? 1 : 2);
        const int axes[3] = {(face + 1) % 3, (face + 2) % 3, face};
        result = Permuted(
            [](const Vector4* pe, const Vector4* pc, const Vector4* pv, zk_float32 pr, Vector4* p, zk_float32* t) {
                return FaceRegionContact(pe, pc, pv, pr, p, t, true);
            },
            axes, &e, &c, &v, r, &point, outTime);
    } else if (insideCount == 1) {
        // The single axis on which the centre is inside, which is the direction of the nearest
        // edge. It is moved to y and the two outside axes to x and z; for along = 0 the axes are
        // {1, 0, 2}.
        const int along = inside[0] ? 0 : (inside[1] ? 1 : 2);
        const int axes[3] = {(along + 1) % 3, along, (along + 2) % 3};
        result = Permuted(
            [](const Vector4* pe, const Vector4* pc, const Vector4* pv, zk_float32 pr, Vector4* p, zk_float32* t) {
                return EdgeRegionContact(pe, pc, pv, pr, p, t, true);
            },
            axes, &e, &c, &v, r, &point, outTime);
    } else {
        // All three axes are outside and play the same part, so no reordering is needed.
        result = VertexRegionContact(&e, &c, &v, r, &point, outTime);
    }
    if (result == 0) return 0;
    *outPoint = Vector4{point.x * sign[0], point.y * sign[1], point.z * sign[2], 0.0f};
    // The region routines return -1 for contact at the start and 1 for a later one; both become 1
    // here, and a time of 0 marks the former.
    return 1;
}

bool AabbContact(const Sphere* sphere, const Aabb* box, const Vector4* sphereVelocity, const Vector4* boxVelocity,
                 Vector4* outPoint, zk_float32* outTime) {
    const __m128 center = _mm_mul_ps(_mm_add_ps(Load(&box->min), Load(&box->max)), Splat(0.5f));
    const Vector4 e = ToVector(ZeroW(_mm_sub_ps(Load(&box->max), center)));
    const Vector4 c = ToVector(ZeroW(_mm_sub_ps(Load(&sphere->centerRadius), center)));
    // Using the velocity relative to the box keeps the box fixed at its starting position, and the
    // point comes out on that box.
    const Vector4 v = ToVector(ZeroW(_mm_sub_ps(Load(sphereVelocity), Load(boxVelocity))));
    Vector4 local;
    zk_float32 time;
    if (BoxFrameContact(e, c, v, sphere->centerRadius.w, &local, &time) == 0) return false;
    Store(outPoint, OneW(_mm_add_ps(center, Load(&local))));
    *outTime = time;
    return true;
}

bool ObbContact(const Sphere* sphere, const Obb* box, const Vector4* sphereVelocity, const Vector4* boxVelocity,
                Vector4* outPoint, zk_float32* outTime) {
    const __m128 a0 = ZeroW(Load(&box->axis0));
    const __m128 a1 = ZeroW(Load(&box->axis1));
    const __m128 a2 = ZeroW(Load(&box->axis2));
    const __m128 d = ZeroW(_mm_sub_ps(Load(&sphere->centerRadius), Load(&box->center)));
    const __m128 w = ZeroW(_mm_sub_ps(Load(sphereVelocity), Load(boxVelocity)));
    const Vector4 e = ToVector(ZeroW(Load(&box->halfExtents)));
    // Dot products with the axes give box coordinates only if the axes are perpendicular and of
    // unit length. The same assumption lets the sum of scaled axes below turn the point back into
    // world space.
    const Vector4 c = {Dot3f(d, a0), Dot3f(d, a1), Dot3f(d, a2), 0.0f};
    const Vector4 v = {Dot3f(w, a0), Dot3f(w, a1), Dot3f(w, a2), 0.0f};
    Vector4 local;
    zk_float32 time;
    if (BoxFrameContact(e, c, v, sphere->centerRadius.w, &local, &time) == 0) return false;
    const __m128 world = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(local.x), a0), _mm_mul_ps(Splat(local.y), a1)),
                                    _mm_mul_ps(Splat(local.z), a2));
    Store(outPoint, OneW(_mm_add_ps(Load(&box->center), world)));
    *outTime = time;
    return true;
}

}  // namespace

// Solves vv·t² + 2l·t + h = 0 in the plane across the edge, where (ox, oz) is the centre's offset
// from the edge. Meant for a centre outside (h > 0) and approaching (l < 0), which makes the
// divisor positive. For offset (5, 0), velocity (-2, 0) and rr = 1: l = -10, h = 24, vv = 4, so t
// = 24 / (2 + 10) = 2.
zk_float32 EdgeContactTime(zk_float32 ox, zk_float32 oz, zk_float32 vx, zk_float32 vz, zk_float32 vv, zk_float32 rr) {
    const zk_float32 l = ox * vx + oz * vz;
    const zk_float32 h = ox * ox + oz * oz - rr;
    // The smaller root (-l - sqrt(l² - vv·h)) / vv, written as h / (sqrt(l² - vv·h) - l) so that
    // it neither cancels nor fails at a grazing contact, where the root is double.
    return h / (std::sqrt(Fabs(l * l - vv * h)) - l);
}

// The same root with all three axes, for a centre reaching distance r from a corner point.
zk_float32 VertexContactTime(const Vector4* offset, const Vector4* velocity, zk_float32 rr) {
    const zk_float32 l = Dot3(*offset, *velocity);
    const zk_float32 h = Dot3(*offset, *offset) - rr;
    const zk_float32 vv = Dot3(*velocity, *velocity);
    return h / (std::sqrt(Fabs(l * l - vv * h)) - l);
}

namespace {

// The earliest touching found so far among the candidate features.
struct FirstTouch {
    // Infinity doubles as the mark for nothing found, which the callers test for.
    zk_float32 time = __builtin_inff();
    Vector4 point{};

    void Offer(zk_float32 t, const Vector4& p) {
        // Times in the past and NaN fail the first comparison. The strict second one keeps the
        // earlier offer on a tie, so with the order used in FirstTouching a face wins over an edge
        // and an edge over a corner.
        if (t >= 0.0f && t < time) {
            time = t;
            point = p;
        }
    }
};

// The face of outward normal +axis n: the centre reaches height r over its plane inside it.
void TryFace(const Vector4& e, const Vector4& c, const Vector4& v, zk_float32 r, int n, FirstTouch* best) {
    const zk_float32 vn = Lane(v, n);
    // Only motion against the outward normal can reach the face, and the test also rules out a
    // zero divisor.
    if (!(vn < 0.0f)) return;
    // With extent 1, radius 0.5, centre at 4 and speed -1 the time is (1.5 - 4) / -1 = 2.5. A
    // centre already below that height gives a negative time, which Offer drops.
    const zk_float32 t = (Lane(e, n) + r - Lane(c, n)) / vn;
    Vector4 p = ToVector(MulAdd(Load(&c), t, Load(&v)));
    for (int k = 1; k < 3; ++k) {
        const int a = (n + k) % 3;
        // Past the face's border the sphere would meet an edge or corner instead, and those are
        // tried separately.
        if (Fabs(Lane(p, a)) > Lane(e, a)) return;
    }
    (&p.x)[n] = Lane(e, n);
    best->Offer(t, p);
}

// The edge along axis `along` at the corners' signs s1, s2 on the two other axes (in cyclic
// order): the centre enters the edge's cylinder between its ends. A centre already within the
// infinite cylinder can reach the edge only through an end, which its corner touches first.
void TryEdge(const Vector4& e, const Vector4& c, const Vector4& v, zk_float32 rr, int along, zk_float32 s1,
             zk_float32 s2, FirstTouch* best) {
    const int a1 = (along + 1) % 3;
    const int a2 = (along + 2) % 3;
    // Offsets and velocities on the two axes across the edge. Motion along the edge does not
    // affect the time and is used only to find where on the edge the touch falls.
    const zk_float32 o1 = Lane(c, a1) - s1 * Lane(e, a1);
    const zk_float32 o2 = Lane(c, a2) - s2 * Lane(e, a2);
    const zk_float32 v1 = Lane(v, a1);
    const zk_float32 v2 = Lane(v, a2);
    const zk_float32 vv = v1 * v1 + v2 * v2;
    const zk_float32 l = o1 * v1 + o2 * v2;
    const zk_float32 h = o1 * o1 + o2 * o2 - rr;
    // Requires approach, a start outside the cylinder and a path that reaches it. A velocity with
    // no part across the edge gives l = 0 and leaves here, before any division.
    if (!(l < 0.0f) || !(h > 0.0f) || l * l - vv * h < 0.0f) return;
    const zk_float32 t = EdgeContactTime(o1, o2, v1, v2, vv, rr);
    const zk_float32 position = Lane(c, along) + t * Lane(v, along);
    // The cylinder is infinite but the edge is not; a touch beyond an end is left to the corner
    // there.
    if (Fabs(position) > Lane(e, along)) return;
    Vector4 p{0.0f, 0.0f, 0.0f, 0.0f};
    (&p.x)[along] = position;
    (&p.x)[a1] = s1 * Lane(e, a1);
    (&p.x)[a2] = s2 * Lane(e, a2);
    best->Offer(t, p);
}

void TryCorner(const Vector4& e, const Vector4& c, const Vector4& v, zk_float32 rr, const zk_float32 signs[3],
               FirstTouch* best) {
    const Vector4 corner = {signs[0] * e.x, signs[1] * e.y, signs[2] * e.z, 0.0f};
    const Vector4 d = {c.x - corner.x, c.y - corner.y, c.z - corner.z, 0.0f};
    const zk_float32 l = Dot3(d, v);
    const zk_float32 h = Dot3(d, d) - rr;
    // The same three conditions as for an edge, now for a ball of radius r around the corner.
    if (!(l < 0.0f) || !(h > 0.0f) || l * l - Dot3(v, v) * h < 0.0f) return;
    best->Offer(VertexContactTime(&d, &v, rr), corner);
}

// The first touching of the union of the +axis faces named by the mask (bit n for axis n) with
// their edges and corners: from a centre in the region that those faces bound, nothing else of
// the box can be touched first.
zk_int32 FirstTouching(const Vector4& e, const Vector4& c, const Vector4& v, zk_float32 r, unsigned faces,
                       Vector4* outPoint, zk_float32* outTime) {
    const zk_float32 rr = r * r;
    FirstTouch best;
    // For mask 0x4 this tries one face, four edges and four corners; for 0x5 two, seven and six;
    // for 0x7 three, nine and seven.
    for (int n = 0; n < 3; ++n) {
        if ((faces >> n) & 1u) TryFace(e, c, v, r, n, &best);
    }
    for (int along = 0; along < 3; ++along) {
        const int a1 = (along + 1) % 3;
        const int a2 = (along + 2) % 3;
        for (int k = 0; k < 4; ++k) {
            const zk_float32 s1 = (k & 1) ? -1.0f : 1.0f;
            const zk_float32 s2 = (k & 2) ? -1.0f : 1.0f;
            // An edge belongs to the two faces across it, so it is tried if either is a positive
            // face named in the mask. Edges shared by two such faces are still tried just once.
            const bool onFace = (s1 > 0.0f && ((faces >> a1) & 1u)) || (s2 > 0.0f && ((faces >> a2) & 1u));
            if (onFace) TryEdge(e, c, v, rr, along, s1, s2, &best);
        }
    }
    for (int k = 0; k < 8; ++k) {
        const zk_float32 signs[3] = {(k & 1) ? -1.0f : 1.0f, (k & 2) ? -1.0f : 1.0f, (k & 4) ? -1.0f : 1.0f};
        bool onFace = false;
        // A corner qualifies if at least one of the positive faces meeting there is in the mask.
        for (int n = 0; n < 3; ++n) onFace |= signs[n] > 0.0f && ((faces >> n) & 1u);
        if (onFace) TryCorner(e, c, v, rr, signs, &best);
    }
    if (best.time == __builtin_inff()) return 0;
    *outPoint = best.point;
    *outTime = best.time;
    return 1;
}

}  // namespace

// Expects the centre above the +z face, with x and y within the extents. Contact at the start is
// looked for only when touching is set; the point is then the one straight below the centre.
zk_int32 FaceRegionContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                           zk_float32* outTime, bool touching) {
    if (touching && c->z <= e->z + r) {
        *outPoint = Vector4{c->x, c->y, e->z, 0.0f};
        *outTime = 0.0f;
        return -1;
    }
    if (v->z >= 0.0f) return 0;  // not moving towards the face
    return FirstTouching(*e, *c, *v, r, 0x4u, outPoint, outTime);
}

// Tries one edge and its two end corners, leaving out the faces and their other edges. There is no
// test for overlap at the start, so the result is 0 or 1.
zk_int32 EdgeOnlyContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                         zk_float32* outTime) {
    const zk_float32 rr = r * r;
    FirstTouch best;
    TryEdge(*e, *c, *v, rr, 1, 1.0f, 1.0f, &best);  // along y, at (e.x, e.z)
    for (zk_float32 sy : {1.0f, -1.0f}) {
        const zk_float32 signs[3] = {1.0f, sy, 1.0f};
        TryCorner(*e, *c, *v, rr, signs, &best);
    }
    if (best.time == __builtin_inff()) return 0;
    *outPoint = best.point;
    *outTime = best.time;
    return 1;
}

// Expects the centre beyond the extents on x and z and within them on y, so the nearest part of
// the box is the edge along y and its distance involves only dx and dz.
zk_int32 EdgeRegionContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                           zk_float32* outTime, bool touching) {
    const zk_float32 dx = c->x - e->x;
    const zk_float32 dz = c->z - e->z;
    if (touching && dx * dx + dz * dz <= r * r) {
        *outPoint = Vector4{e->x, c->y, e->z, 0.0f};
        *outTime = 0.0f;
        return -1;
    }
    // The box lies wholly behind the plane through the edge at right angles to (dx, dz). A centre
    // that does not move towards that plane cannot get closer to the box than it is now.
    if (v->x * dx + v->z * dz >= 0.0f) return 0;  // not approaching the edge
    return FirstTouching(*e, *c, *v, r, 0x5u, outPoint, outTime);
}

// Expects the centre beyond the extents on all three axes. Unlike the face and edge routines it
// has no switch for the starting test, which is made on each call.
zk_int32 VertexRegionContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                             zk_float32* outTime) {
    const Vector4 d = {c->x - e->x, c->y - e->y, c->z - e->z, 0.0f};
    if (Dot3(d, d) - r * r <= 0.0f) {
        *outPoint = Vector4{e->x, e->y, e->z, 0.0f};
        *outTime = 0.0f;
        return -1;
    }
    // The same argument as for the edge, with the plane through the corner at right angles to d.
    if (Dot3(*v, d) >= 0.0f) return 0;  // not approaching the corner
    return FirstTouching(*e, *c, *v, r, 0x7u, outPoint, outTime);
}

bool MovingSphereBoxContact(const Sphere* sphere, const Aabb* box, const Vector4* sphereVelocity,
                            const Vector4* boxVelocity, Vector4* outPoint, zk_float32* outTime) {
    return AabbContact(sphere, box, sphereVelocity, boxVelocity, outPoint, outTime);
}

bool MovingSphereObbContact(const Sphere* sphere, const Obb* box, const Vector4* sphereVelocity,
                            const Vector4* boxVelocity, Vector4* outPoint, zk_float32* outTime) {
    return ObbContact(sphere, box, sphereVelocity, boxVelocity, outPoint, outTime);
}

bool MovingSphereBoxContactWithin(const Sphere* sphere, const Aabb* box, const Vector4* sphereVelocity,
                                  const Vector4* boxVelocity, zk_float32 limit, Vector4* outPoint,
                                  zk_float32* outTime) {
    // The time is read only after a contact has been found, because && stops at a false left side.
    // A contact beyond the limit has already been written to the outputs when false is returned,
    // so callers must go by the result.
    return AabbContact(sphere, box, sphereVelocity, boxVelocity, outPoint, outTime) && !(*outTime > limit);
}

bool MovingSphereObbContactWithin(const Sphere* sphere, const Obb* box, const Vector4* sphereVelocity,
                                  const Vector4* boxVelocity, zk_float32 limit, Vector4* outPoint,
                                  zk_float32* outTime) {
    return ObbContact(sphere, box, sphereVelocity, boxVelocity, outPoint, outTime) && !(*outTime > limit);
}
