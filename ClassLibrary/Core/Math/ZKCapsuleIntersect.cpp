/*
 * Finds up to two parameters at which a line crosses a capsule's surface. CapsuleIntersect moves
 * the line into the capsule's frame, solves there with a unit direction, and lets Crossings scale
 * each root back and drop those outside a segment. It stops as soon as two crossings are held. The
 * line and segment functions differ only in the flag they pass; the ray function filters the
 * line's result.
 */
#include "ClassLibrary/Core/Math/ZKCapsuleIntersect.h"

#include <cmath>
#include <utility>

#include "ClassLibrary/Core/Math/ZKPrincipalAxes.h"
#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

// Collects candidate parameters: local τ converted to the caller's t = τ·k, kept when the range
// allows, until two are held.
struct Crossings {
    // The caller's array, which needs room for two values. Once Add has answered true it must not
    // be called again, or it writes past them.
    zk_float32* t;
    zk_int32 count;
    zk_float32 k;
    bool segment;

    // True once two are held.
    bool Add(zk_float32 tau) {
        // With a direction of length 4, k is 0.25, so a local distance of 2 becomes t = 0.5.
        const zk_float32 value = tau * k;
        if (segment && !(value >= 0.0f && value <= 1.0f)) return false;
        t[count++] = value;
        return count == 2;
    }
};

bool CapsuleIntersect(const Segment3* component, const Capsule3* capsule, bool segment, zk_float32* outT,
                      zk_int32* outCount) {
    const __m128 A = ZeroW(Load(&capsule->segment.direction));
    const zk_float32 h = std::sqrt(Dot3f(A, A));
    Vector4 W, U, V;
    Store(&W, Normalize3(A));
    PerpendicularBasis(&W, &U, &V);
    const __m128 u = Load(&U);
    const __m128 v = Load(&V);
    const __m128 w = Load(&W);

    const __m128 delta = ZeroW(_mm_sub_ps(Load(&component->origin), Load(&capsule->segment.origin)));
    const __m128 D = ZeroW(Load(&component->direction));
    // P is the line's start and d its unit direction, both in the capsule's frame: z runs along
    // the axis, with 0 at the capsule segment's origin.
    const Vector4 P = {Dot3f(delta, u), Dot3f(delta, v), Dot3f(delta, w), 0.0f};
    const Vector4 d = ToVector(Normalize3(_mm_setr_ps(Dot3f(D, u), Dot3f(D, v), Dot3f(D, w), 0.0f)));
    const zk_float32 r2 = capsule->radius * capsule->radius;

    Crossings found{outT, 0, 1.0f / std::sqrt(Dot3f(D, D)), segment};
    auto finish = [&]() {
        *outCount = found.count;
        return found.count != 0;
    };

    // Near the axis direction the wall's coefficient a goes to zero and could not be divided by,
    // so this case is solved apart. With h = 4, radius 1 and a start on the axis at z = -3 going
    // up, the roots are 2 and 8.
    if (std::fabs(static_cast<double>(d.z)) >= 0.99999988079071) {
        // Along the axis: the caps' far points at the line's radial offset.
        const zk_float32 radial = r2 - (P.x * P.x + P.y * P.y);
        if (radial < 0.0f) {
            *outCount = 0;
            return false;
        }
        // How far a cap reaches beyond its centre at this offset: radius 5 and offset 3 give 4.
        const zk_float32 rho = std::sqrt(radial);
        zk_float32 lower = (-rho - P.z) / d.z;
        zk_float32 upper = (h + rho - P.z) / d.z;
        if (upper < lower) std::swap(lower, upper);
        found.Add(lower);
        found.Add(upper);
        return finish();
    }

    // The cylinder wall between heights 0 and h.
    const zk_float32 a = d.x * d.x + d.y * d.y;
    const zk_float32 b = P.x * d.x + P.y * d.y;
    const zk_float32 q = r2 - (P.x * P.x + P.y * P.y);
    // The wall equation is a·τ² + 2b·τ - q = 0, so the halved form of the root formula applies.
    zk_float32 disc = a * q + b * b;
    // Both caps lie inside the endless cylinder around the wall, so a line that misses the
    // cylinder misses them too.
    if (disc < 0.0f) {
        *outCount = 0;
        return false;
    }
    auto wallHeightOk = [&](zk_float32 tau) {
        const zk_float32 z = P.z + tau * d.z;
        return z >= 0.0f && z <= h;
    };
    if (disc > 0.0f) {
        const zk_float32 root = std::sqrt(disc);
        const zk_float32 tau0 = (-b - root) / a;
        const zk_float32 tau1 = (-b + root) / a;
        if (wallHeightOk(tau0) && found.Add(tau0)) return finish();
        if (wallHeightOk(tau1) && found.Add(tau1)) return finish();
    } else if (wallHeightOk(-b / a) && found.Add(-b / a)) {
        return finish();
    }

    // The lower cap, centred at height 0, below the wall.
    const zk_float32 B = P.x * d.x + P.y * d.y + P.z * d.z;
    const zk_float32 PP = P.x * P.x + P.y * P.y + P.z * P.z;
    const zk_float32 Q = PP - r2;
    disc = B * B - Q;
    auto belowOk = [&](zk_float32 tau) { return P.z + tau * d.z <= 0.0f; };
    if (disc > 0.0f) {
        const zk_float32 root = std::sqrt(disc);
        if (belowOk(-B - root) && found.Add(-B - root)) return finish();
        if (belowOk(-B + root) && found.Add(-B + root)) return finish();
    } else if (disc == 0.0f && belowOk(-B) && found.Add(-B)) {
        return finish();
    }

    // The upper cap, centred at height h, above the wall.
    const zk_float32 B2 = B - h * d.z;
    const zk_float32 Q2 = h * (h - 2.0f * P.z) + PP - r2;
    disc = B2 * B2 - Q2;
    auto aboveOk = [&](zk_float32 tau) { return P.z + tau * d.z >= h; };
    if (disc > 0.0f) {
        const zk_float32 root = std::sqrt(disc);
        if (aboveOk(-B2 - root) && found.Add(-B2 - root)) return finish();
        if (aboveOk(-B2 + root) && found.Add(-B2 + root)) return finish();
    } else if (disc == 0.0f && aboveOk(-B2) && found.Add(-B2)) {
        return finish();
    }
    return finish();
}

}  // namespace

bool LineCapsuleIntersect(const Segment3* line, const Capsule3* capsule, zk_float32* outT, zk_int32* outCount) {
    return CapsuleIntersect(line, capsule, false, outT, outCount);
}

bool SegmentCapsuleIntersect(const Segment3* segment, const Capsule3* capsule, zk_float32* outT,
                             zk_int32* outCount) {
    return CapsuleIntersect(segment, capsule, true, outT, outCount);
}

bool RayCapsuleIntersect(const Segment3* ray, const Capsule3* capsule, zk_float32* outT, zk_int32* outCount) {
    // The line's crossings go to a local array first, so outT receives only the kept ones, packed
    // from index 0: -1 and 3 leave 3 with a count of 1.
    zk_float32 t[2];
    zk_int32 count = 0;
    if (!LineCapsuleIntersect(ray, capsule, t, &count)) {
        *outCount = 0;
        return false;
    }
    zk_int32 kept = 0;
    for (zk_int32 i = 0; i < count; ++i) {
        if (t[i] >= 0.0f) outT[kept++] = t[i];
    }
    *outCount = kept;
    return kept != 0;
}
