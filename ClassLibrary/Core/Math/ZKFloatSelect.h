// Scalar float selections with the exact comparison order the particle code relies on: NaN
// inputs fall through each comparison, so FloatClamp(NaN, lo, hi) and FloatMax(NaN, b) answer
// b-side values as written below, never a trap. Inline, branch-light.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

// -1.0 when the sign bit is set (also for -0.0 and negative NaN), else 1.0.
inline zk_float32 FloatSign(zk_float32 x) {
    zk_uint32 bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x80000000u) != 0 ? -1.0f : 1.0f;
}
// lo when lo > value, else hi when value > hi, else value (a NaN value stays NaN).
inline zk_float32 FloatClamp(zk_float32 value, zk_float32 lo, zk_float32 hi) {
    return lo > value ? lo : (value > hi ? hi : value);
}
// a when a > b, else b.
inline zk_float32 FloatMax(zk_float32 a, zk_float32 b) { return a > b ? a : b; }

}  // namespace ZKKR
