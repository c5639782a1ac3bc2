/*
 * Places a sound at the point of an oriented box nearest to a listener and derives bounding
 * volumes from the same box. PlaceNearest does the geometry; UpdateForListener and DistanceTo call
 * it and put the sound at the given point themselves when that point is inside. The mutex keeps
 * the box whole while it is read or replaced. UpdateForListener holds it while PlaceNearest takes
 * it again, so it must allow nested locking by one thread.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodOBBEmitter.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKLY {

LYFmodOBBEmitter::LYFmodOBBEmitter(const LYOrientedBox& initial, LYMessageRingBuffer* ring) : LYFmodEmitter(ring) {
    // The base constructor has zeroed the 36 floats; ones at indices 0, 7, 14 up to 35 make them a
    // 6 x 6 identity.
    for (int i = 0; i < 6; ++i) matrix[i * 6 + i] = 1.0f;
    std::memset(extraData, 0, sizeof(extraData));
    mutex.Lock(-1);
    box = initial;
    mutex.Unlock();
}

void LYFmodOBBEmitter::SetExtraData(const zk_uint8* data24) { std::memcpy(extraData, data24, sizeof(extraData)); }

void LYFmodOBBEmitter::SetBox(const LYOrientedBox& record) {
    mutex.Lock(-1);
    box = record;
    mutex.Unlock();
}

void LYFmodOBBEmitter::SetBox(const Vector4& halfExtents, const Matrix44& m) {
    // All five vectors change under one lock, so GetBox cannot return new axes with an old centre.
    mutex.Lock(-1);
    box.halfExtents = halfExtents;
    box.axis0 = m.row[0];
    box.axis1 = m.row[1];
    box.axis2 = m.row[2];
    box.center = m.row[3];
    mutex.Unlock();
}

LYOrientedBox LYFmodOBBEmitter::GetBox() {
    mutex.Lock(-1);
    LYOrientedBox copy = box;
    mutex.Unlock();
    return copy;
}

void LYFmodOBBEmitter::Translate(const LYVector3& by) {
    mutex.Lock(-1);
    box.center.x += by.x;
    box.center.y += by.y;
    box.center.z += by.z;
    mutex.Unlock();
}

// Projects the offset from the centre onto each axis, clamps it to the half extent and sums the
// results. With world axes, centre 0 and half extents (2, 1, 0), the point (5, 0.5, 3) gives t =
// 2.5, clamped to 1, and t = 0.5; the third axis is off, so the position becomes (2, 0.5, 0).
bool LYFmodOBBEmitter::PlaceNearest(const LYVector3& p) {
    mutex.Lock(-1);
    const Vector4& m = box.center;
    const Vector4 q{p.x - m.x, p.y - m.y, p.z - m.z, 1.0f - m.w};
    const Vector4* axes[3] = {&box.axis0, &box.axis1, &box.axis2};
    const zk_float32 extents[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    Vector4 d{0.0f, 0.0f, 0.0f, 0.0f};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        zk_float32 e = extents[i];
        // A switched-off axis cannot put the point outside: in that box (1, 0.5, 3) counts as
        // inside. The negated test also skips a NaN extent.
        if (!(e > 0.0f)) continue;
        const Vector4& a = *axes[i];
        zk_float32 dot = a.x * q.x + a.y * q.y + a.z * q.z + a.w * q.w;
        zk_float32 t = static_cast<zk_float32>(static_cast<double>(dot) / static_cast<double>(e));
        if (t > 1.0f) {
            t = 1.0f;
            inside = false;
        } else if (t < -1.0f) {
            t = -1.0f;
            inside = false;
        }
        zk_float32 s = static_cast<zk_float32>(static_cast<double>(t) * static_cast<double>(e));
        d.x += s * a.x;
        d.y += s * a.y;
        d.z += s * a.z;
        d.w += s * a.w;
    }
    if (!inside) {
        position.x = static_cast<zk_float32>(static_cast<double>(m.x) + d.x);
        position.y = static_cast<zk_float32>(static_cast<double>(m.y) + d.y);
        position.z = static_cast<zk_float32>(static_cast<double>(m.z) + d.z);
    }
    mutex.Unlock();
    return inside;
}

void LYFmodOBBEmitter::UpdateForListener(zk_float32, const LYVector3& listener, zk_uint32) {
    mutex.Lock(-1);
    if (PlaceNearest(listener)) position = listener;
    mutex.Unlock();
}

// Moves the sound as a side effect: the position is left at the nearest point, or at p itself when
// p is inside, where the result is 0.
zk_float32 LYFmodOBBEmitter::DistanceTo(const LYVector3& p) {
    if (PlaceNearest(p)) position = p;
    zk_float32 dx = position.x - p.x;
    zk_float32 dy = position.y - p.y;
    zk_float32 dz = position.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distance from the centre to a corner, so a sphere of this radius holds the box however it is
// turned: (2, 1, 2, 0) gives 3. A non-zero w would add to it. Takes no lock; both callers hold the
// mutex.
zk_float32 LYFmodOBBEmitter::HalfExtentLength() const {
    const Vector4& h = box.halfExtents;
    return std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z + h.w * h.w);
}

// Grows the caller's sphere until it also holds the sphere around the box, so one sphere can be
// passed over several emitters. The margin is added on each call, whichever branch ran, and so
// adds up over them.
void LYFmodOBBEmitter::GetBoundingSphere(Sphere* sphere, zk_float32 margin) {
    mutex.Lock(-1);
    const Vector4 m = box.center;
    const zk_float32 r = HalfExtentLength();
    mutex.Unlock();
    Vector4& s = sphere->centerRadius;
    zk_float32 dx = m.x - s.x;
    zk_float32 dy = m.y - s.y;
    zk_float32 dz = m.z - s.z;
    zk_float32 distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (s.w > distance + r) {
        // S already holds the box.
    } else if (r > distance + s.w) {
        s.x = m.x;
        s.y = m.y;
        s.z = m.z;
        s.w = r;
    } else if (distance > 0.0f) {
        // The new sphere spans both. Radius 1 at the origin and r = 3 at (10, 0, 0) give t = 7 and
        // scale = 0.6: centre (6, 0, 0), reaching from -1 to 13 on x.
        zk_float32 t = (r + distance + s.w) * 0.5f;
        zk_float32 scale = (t - s.w) / distance;
        s.x += scale * dx;
        s.y += scale * dy;
        s.z += scale * dz;
        s.w = t;
    }
    // Concentric spheres of equal radius reach the last rule with no direction between the
    // centres: they are the same sphere, which already holds both.
    s.w = static_cast<zk_float32>(static_cast<double>(s.w) + margin);
}

// A cube around the bounding sphere, not a tight fit, so turning the box does not change it.
// Radius 3 with margin 1 reaches 4 each way from the centre.
Aabb LYFmodOBBEmitter::GetBounds(zk_float32 margin) {
    mutex.Lock(-1);
    const Vector4 m = box.center;
    const zk_float32 r = HalfExtentLength() + margin;
    mutex.Unlock();
    return Aabb{{m.x - r, m.y - r, m.z - r, 1.0f}, {m.x + r, m.y + r, m.z + r, 1.0f}};
}

}  // namespace ZKLY
