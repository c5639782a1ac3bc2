/*
 * Limits a rotation by moving the (x, y, z) of its quaternion to a permitted point and deriving w
 * again from unit length. Clamp first picks the sign with w ≥ 0, then tests the point against the
 * box or ellipsoid. A point inside returns the caller's value untouched, sign included; a point
 * outside is replaced, and the result then has w ≥ 0.
 */
#include "Title/Source/Graphics/Animation/Skeleton/RotationLimit.h"

#include <algorithm>
#include <cmath>

namespace RotationLimitDetail {

constexpr zk_float32 kMinimumHalfExtent = 1.1920929e-7f;

zk_float32 ClampLane(zk_float32 v, zk_float32 low, zk_float32 high) { return std::min(std::max(v, low), high); }

}  // namespace RotationLimitDetail

Vector4 RotationLimit::Clamp(const Vector4& rotation) const {
    using namespace RotationLimitDetail;
    Vector4 v = rotation;
    // A quaternion and its negation are the same rotation, so this changes only which of the two
    // is compared with the limits.
    if (v.w < 0.0f) v = {-v.x, -v.y, -v.z, -v.w};
    const zk_float32 p[3] = {v.x, v.y, v.z};
    const zk_float32 lo[3] = {minimum.x, minimum.y, minimum.z};
    const zk_float32 hi[3] = {maximum.x, maximum.y, maximum.z};
    zk_float32 e[3];
    if (shape == 0) {
        bool inside = true;
        for (int i = 0; i < 3; ++i) inside = inside && lo[i] <= p[i] && p[i] <= hi[i];
        if (inside) return rotation;
        for (int i = 0; i < 3; ++i) e[i] = ClampLane(p[i], lo[i], hi[i]);
    } else {
        zk_float32 c[3], h[3];
        for (int i = 0; i < 3; ++i) {
            c[i] = (hi[i] + lo[i]) * 0.5f;
            // The floor keeps the divisions by h finite on an axis whose minimum equals its
            // maximum.
            h[i] = std::max(hi[i] - c[i], kMinimumHalfExtent);
        }
        if (shape == 1) {
            zk_float32 sum = 0.0f;
            for (int i = 0; i < 3; ++i) {
                zk_float32 q = (p[i] - c[i]) / h[i];
                sum += q * q;
            }
            if (sum < 1.0f) return rotation;
            zk_float32 l[3];
            zk_float32 lengthSq = 0.0f;
            for (int i = 0; i < 3; ++i) {
                // The point is cut to the box before it is scaled. With centre 0 and half extents
                // 0.5, (0.6, 0.6, 0) becomes l = (1, 1, 0), length 1.414, and ends at about
                // (0.354, 0.354, 0).
                l[i] = (ClampLane(p[i], lo[i], hi[i]) - c[i]) / h[i];
                lengthSq += l[i] * l[i];
            }
            zk_float32 length = std::sqrt(lengthSq);
            // An axis of zero width gives l = 0 there, so length can be below 1 although the test
            // above failed; such a point is kept, not pushed outward.
            for (int i = 0; i < 3; ++i) e[i] = (length > 1.0f ? l[i] / length : l[i]) * h[i] + c[i];
        } else {
            zk_float32 d[3];
            zk_float32 sum = 0.0f;
            for (int i = 0; i < 3; ++i) {
                d[i] = p[i] - c[i];
                zk_float32 q = d[i] / h[i];
                sum += q * q;
            }
            if (sum <= 1.0f) return rotation;
            // The nearest point is hh * d / (hh + t) per axis, for the t where f is 1. At low one
            // term alone reaches 1; at high no term exceeds 1/3, so the root lies between. With h
            // = 0.5 and d = (1, 0, 0), low is 0.25, already the root, and e is 0.5.
            zk_float32 low = -INFINITY, high = -INFINITY;
            for (int i = 0; i < 3; ++i) {
                zk_float32 hh = h[i] * h[i];
                low = std::max(low, h[i] * std::fabs(d[i]) - hh);
                high = std::max(high, std::sqrt(3.0f) * h[i] * std::fabs(d[i]) - hh);
            }
            // f falls as t grows, so f < 1 means t is too large. Seven halvings leave 1/128 of the
            // first interval.
            for (int step = 0; step < 7; ++step) {
                zk_float32 t = (low + high) * 0.5f;
                zk_float32 f = 0.0f;
                for (int i = 0; i < 3; ++i) {
                    zk_float32 hh = h[i] * h[i];
                    zk_float32 q = h[i] * d[i] / (hh + t);
                    f += q * q;
                }
                if (f < 1.0f)
                    high = t;
                else
                    low = t;
            }
            zk_float32 t = (low + high) * 0.5f;
            for (int i = 0; i < 3; ++i) {
                zk_float32 hh = h[i] * h[i];
                e[i] = hh * d[i] / (hh + t) + c[i];
            }
        }
    }
    // The max keeps rounding, or limits reaching past length 1, from giving sqrt a negative
    // number.
    zk_float32 w = std::sqrt(std::max(1.0f - (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]), 0.0f));
    return {e[0], e[1], e[2], w};
}
