// The small routines the tracer appearances build their ribbons with: the cubic Hermite blend of
// their subdivision, point distance, a point through a 3x4 matrix, and a float count made safe
// for an unsigned one.
#pragma once

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {
namespace FXTracerMath {

inline zk_float32 Hermite(zk_float32 p0, zk_float32 m0, zk_float32 p1, zk_float32 m1, zk_float32 x) {
    const zk_float32 x2 = x * x;
    const zk_float32 x3 = x2 * x;
    return p0 * (2 * x3 - 3 * x2 + 1) + m0 * (x3 - 2 * x2 + x) + p1 * (3 * x2 - 2 * x3) + m1 * (x3 - x2);
}

inline zk_float32 Distance(const zk_float32 a[3], const zk_float32 b[3]) {
    const zk_float32 dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// p as a point (w = 1) through the three rows of m.
inline void MapPoint(zk_float32 p[3], const Matrix34& m) {
    const zk_float32 x = p[0], y = p[1], z = p[2];
    for (int r = 0; r < 3; ++r) p[r] = m.row[r].x * x + m.row[r].y * y + m.row[r].z * z + m.row[r].w;
}

// A non-negative float count as an unsigned one: NaN and values at or below 0 give 0, values past
// the 32-bit range the largest count.
inline zk_uint64 SaturatingCount(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967295.0) return 0xFFFFFFFFull;
    return static_cast<zk_uint64>(v);
}

}  // namespace FXTracerMath
}  // namespace FFX
