/*
 * Places a sound on a sphere's surface at the point nearest to whoever is listening.
 * UpdateForListener and DistanceTo both go through PlaceNearest, whose answer is true when the
 * caller must put the position at the tested point itself, and false when the caller must leave
 * the position alone. The sphere is one vector shared by the setters and the bounds calls, which
 * read or write it under the mutex.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSphereEmitter.h"

#include <cfloat>
#include <cmath>

#include "ClassLibrary/Core/Math/ZKLinearIntersect.h"

namespace ZKLY {

LYFmodSphereEmitter::LYFmodSphereEmitter(const Vector4& sphere, LYMessageRingBuffer* ring)
    : LYFmodEmitter(ring), shape(sphere) {}

void LYFmodSphereEmitter::SetSphere(const LYVector3& centre, zk_float32 radius) {
    mutex.Lock(-1);
    shape = Vector4{centre.x, centre.y, centre.z, radius};
    mutex.Unlock();
}

void LYFmodSphereEmitter::SetCentre(const LYVector3& centre) {
    mutex.Lock(-1);
    shape.x = centre.x;
    shape.y = centre.y;
    shape.z = centre.z;
    mutex.Unlock();
}

void LYFmodSphereEmitter::SetRadius(zk_float32 radius) {
    mutex.Lock(-1);
    shape.w = radius;
    mutex.Unlock();
}

Vector4 LYFmodSphereEmitter::GetSphere() {
    mutex.Lock(-1);
    Vector4 copy = shape;
    mutex.Unlock();
    return copy;
}

void LYFmodSphereEmitter::Translate(const LYVector3& by) {
    mutex.Lock(-1);
    shape.x += by.x;
    shape.y += by.y;
    shape.z += by.z;
    mutex.Unlock();
}

// With centre (0,0,0), radius 2 and p (5,0,0), 4 is not above 25, so the segment from p to the
// centre is cut at 0.6 and the position becomes (2,0,0). A radius of 0 skips the test and answers
// true.
bool LYFmodSphereEmitter::PlaceNearest(const LYVector3& p) {
    mutex.Lock(-1);
    bool answer = true;
    const zk_float32 r = shape.w;
    if (r != 0.0f) {
        zk_float32 rr = static_cast<zk_float32>(static_cast<double>(r) * r);
        zk_float32 px = p.x - shape.x;
        zk_float32 py = p.y - shape.y;
        zk_float32 pz = p.z - shape.z;
        // A point exactly on the surface also takes this path; its hit lands back on p, which the
        // equality test below turns into true.
        if (!(rr > px * px + py * py + pz * pz)) {
            Segment3 segment{{p.x, p.y, p.z, 1.0f},
                             {static_cast<zk_float32>(static_cast<double>(shape.x) - p.x),
                              static_cast<zk_float32>(static_cast<double>(shape.y) - p.y),
                              static_cast<zk_float32>(static_cast<double>(shape.z) - p.z), 0.0f}};
            Sphere sphere{{shape.x, shape.y, shape.z, r}};
            zk_float32 t[2] = {0.0f, 0.0f};
            zk_int32 count = 0;
            if (!SegmentSphereIntersect(&segment, &sphere, t, &count)) {
                answer = true;
            } else if (count != 1) {
                // The position keeps its previous value here, and false stops the callers from
                // replacing it with the point.
                answer = false;
            } else {
                zk_float32 s = t[0] < 0.0f ? 0.0f : (t[0] > 1.0f ? 1.0f : t[0]);
                LYVector3 x{p.x + s * segment.direction.x, p.y + s * segment.direction.y,
                            p.z + s * segment.direction.z};
                if (x.x == p.x && x.y == p.y && x.z == p.z) {
                    answer = true;
                } else {
                    position = x;
                    answer = false;
                }
            }
        }
    }
    mutex.Unlock();
    return answer;
}

void LYFmodSphereEmitter::UpdateForListener(zk_float32, const LYVector3& listener, zk_uint32) {
    // PlaceNearest locks the same mutex again, so it has to be one that its owning thread can
    // re-enter.
    mutex.Lock(-1);
    if (PlaceNearest(listener)) position = listener;
    mutex.Unlock();
}

// Not a pure query: it moves the position for p first, then measures. Inside the sphere the result
// is 0.
zk_float32 LYFmodSphereEmitter::DistanceTo(const LYVector3& p) {
    if (PlaceNearest(p)) position = p;
    zk_float32 dx = position.x - p.x;
    zk_float32 dy = position.y - p.y;
    zk_float32 dz = position.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void LYFmodSphereEmitter::GetBoundingSphere(Sphere* sphere, zk_float32 margin) {
    mutex.Lock(-1);
    sphere->centerRadius = shape;
    mutex.Unlock();
    // A zero radius stays zero whatever the margin, so it can still be told apart from a real
    // sphere.
    if (sphere->centerRadius.w != 0.0f) sphere->centerRadius.w += margin;
}

Aabb LYFmodSphereEmitter::GetBounds(zk_float32 margin) {
    mutex.Lock(-1);
    const Vector4 s = shape;
    mutex.Unlock();
    // The first corner lies above the second on every axis, an inverted box that adds nothing when
    // merged by minimum and maximum.
    if (s.w == 0.0f) return Aabb{{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f}};
    const zk_float32 r = s.w + margin;
    return Aabb{{s.x - r, s.y - r, s.z - r, 1.0f}, {s.x + r, s.y + r, s.z + r, 1.0f}};
}

}  // namespace ZKLY
