/*
 * Solves for the parameter t at which S + t·D meets a sphere's surface or a plane. The three
 * sphere entry points share one quadratic solver and differ only in the Reading they pass, which
 * decides which roots count. The plane routines stand apart from each other, because each accepts
 * a different range of t and so has its own rejection test ahead of its division. No state is kept
 * between calls.
 */
#include "ClassLibrary/Core/Math/ZKLinearIntersect.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKSimdInline.h"

using namespace ZKMathInternal;

namespace {

inline void PutCount(zk_int32* out, zk_int32 value) {
    if (out != nullptr) *out = value;
}

// Solves g·t² + 2k·t + c = 0; keeping the middle term halved gives the roots (-k ± sqrt(k² - c·g))
// / g without factors of 2 and 4. For origin (-3, 0, 0), direction (2, 0, 0) and a unit sphere at
// zero, k = -6, g = 4, c = 8 and disc = 4, so t is 1 and 2: a segment counts one contact, a line
// two.
bool SphereIntersect(const Segment3* component, const Sphere* sphere, Reading reading, zk_float32* outT,
                     zk_int32* outCount) {
    const __m128 D = ZeroW(Load(&component->direction));
    const __m128 b = ZeroW(_mm_sub_ps(Load(&component->origin), Load(&sphere->centerRadius)));
    const zk_float32 radius = sphere->centerRadius.w;
    const zk_float32 k = Dot3f(D, b);
    const zk_float32 g = Dot3f(D, D);
    const zk_float32 radiusSq = radius * radius;
    const zk_float32 c = Dot3f(b, b) - radiusSq;
    const zk_float32 disc = k * k - c * g;
    if (disc < 0.0f) {
        PutCount(outCount, 0);
        return false;
    }
    zk_float32 t[2];
    if (disc == 0.0f) {  // tangent: one contact, if it lies on the component
        t[0] = -k / g;
        if (outT != nullptr) outT[0] = t[0];
        bool counts = true;
        if (reading == Reading::kSegment) counts = t[0] >= 0.0f && t[0] <= 1.0f;
        if (reading == Reading::kRay) counts = t[0] >= 0.0f;
        PutCount(outCount, counts ? 1 : 0);
        return counts;
    }
    const zk_float32 q = std::sqrt(disc);
    const zk_float32 inverse = 1.0f / g;
    t[0] = (-k - q) * inverse;
    t[1] = (q - k) * inverse;
    // Both roots are stored before the reading is applied, so outT needs room for two floats and
    // can be written even when the result is false.
    if (outT != nullptr) {
        outT[0] = t[0];
        outT[1] = t[1];
    }
    zk_int32 count = 2;
    bool hit = true;
    switch (reading) {
        case Reading::kLine:
            break;
        case Reading::kRay:
            if (t[1] < 0.0f) {
                count = 0;
                hit = false;
            } else if (t[0] < 0.0f) {  // the origin is inside: only the exit is on the ray
                if (outT != nullptr) outT[0] = t[1];
                count = 1;
            }
            break;
        case Reading::kSegment:
            if (t[0] > 1.0f || t[1] < 0.0f) {
                count = 0;
                hit = false;
            } else if (t[0] >= 0.0f) {
                count = t[1] <= 1.0f ? 2 : 1;
            } else if (t[1] > 1.0f) {  // wholly inside: no crossing
                count = 0;
                hit = false;
            } else {
                if (outT != nullptr) outT[0] = t[1];
                count = 1;
            }
            break;
    }
    PutCount(outCount, count);
    return hit;
}

}  // namespace

bool SegmentSphereIntersect(const Segment3* segment, const Sphere* sphere, zk_float32* outT, zk_int32* outCount) {
    return SphereIntersect(segment, sphere, Reading::kSegment, outT, outCount);
}

bool RaySphereIntersect(const Segment3* ray, const Sphere* sphere, zk_float32* outT, zk_int32* outCount) {
    return SphereIntersect(ray, sphere, Reading::kRay, outT, outCount);
}

bool LineSphereIntersect(const Segment3* line, const Sphere* sphere, zk_float32* outT, zk_int32* outCount) {
    return SphereIntersect(line, sphere, Reading::kLine, outT, outCount);
}

bool SegmentPlaneIntersect(const Segment3* segment, const Vector4* plane, zk_float32* outT, Vector4* outPoint) {
    const __m128 p = Load(plane);
    const __m128 n = ZeroW(p);
    const __m128 S = Load(&segment->origin);
    const __m128 D = ZeroW(Load(&segment->direction));
    const zk_float32 nS = Dot3f(n, S);
    const zk_float32 start = nS + plane->w;
    const zk_float32 end = Dot3f(n, _mm_add_ps(S, D)) + plane->w;
    // The two ends must give opposite signs, so an end exactly on the plane is no hit. With plane
    // (0, 1, 0, -2), an origin at y = 0 and D.y = 8, start is -2, end is 6 and t is 2 / 8 = 0.25.
    if (start * end >= 0.0f) return false;
    const zk_float32 t = (-nS - plane->w) * (1.0f / Dot3f(n, D));
    if (outT != nullptr) *outT = t;
    const zk_float32 clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    if (outPoint != nullptr) Store(outPoint, OneW(MulAdd(S, clamped, D)));
    return true;
}

bool RayPlaneIntersect(const Segment3* ray, const Vector4* plane, zk_float32* outT, Vector4* outPoint) {
    const __m128 p = Load(plane);
    const __m128 S = Load(&ray->origin);
    const __m128 D = Load(&ray->direction);
    const zk_float32 v = Dot4f(p, OneW(S));
    const zk_float32 u = Dot3f(ZeroW(p), D);
    // Both accepted cases require a non-zero u, so the division below needs no guard of its own.
    const bool approaching = (v >= 0.0f && u < 0.0f) || (v < 0.0f && u > 0.0f);
    if (!approaching) return false;
    const zk_float32 t = (1.0f / u) * -v;
    if (outT != nullptr) *outT = t;
    if (outPoint != nullptr) Store(outPoint, MulAdd(S, t, D));
    return true;
}

bool LinePlaneIntersect(const Segment3* line, const Vector4* plane, zk_float32* outT, Vector4* outPoint) {
    const __m128 n = ZeroW(Load(plane));
    const __m128 S = Load(&line->origin);
    const __m128 D = Load(&line->direction);
    const zk_float32 u = Dot3f(n, D);
    // The limit applies to the unnormalised product, so a very short direction counts as parallel
    // even when it points straight at the plane.
    if (Fabs(u) < kEpsilon) return false;
    const zk_float32 t = (-plane->w - Dot3f(n, S)) / u;
    if (outT != nullptr) *outT = t;
    if (outPoint != nullptr) Store(outPoint, MulAdd(S, t, D));
    return true;
}
