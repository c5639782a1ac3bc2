// Value types of tunable rendering parameters: two-, three- and four-float vectors padded to one
// 16-byte SIMD register, a plain four-float vector and a packed 32-bit colour. Plain data.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKMT {

// Two floats (x, y); the other lanes are padding.
struct alignas(16) ZK_VECTOR2AL {
    zk_float32 v[4];
};

// Three floats (x, y, z); the fourth lane is padding.
struct alignas(16) ZK_VECTOR3AL {
    zk_float32 v[4];
};

// Four floats (x, y, z, w).
struct alignas(16) ZK_VECTOR4AL {
    zk_float32 v[4];
};

// Four floats (x, y, z, w) without padding or alignment beyond a float's: a colour r, g, b, a as
// the program holds it.
struct ZK_VECTOR4 {
    zk_float32 v[4];
};

// 0xAARRGGBB; in memory and in files the bytes are B, G, R, A.
struct ZK_COLOR_32 {
    zk_uint32 argb;
};

static_assert(sizeof(ZK_VECTOR2AL) == 16 && sizeof(ZK_VECTOR3AL) == 16 && sizeof(ZK_VECTOR4AL) == 16);
static_assert(sizeof(ZK_VECTOR4) == 16 && alignof(ZK_VECTOR4) == alignof(zk_float32));
static_assert(sizeof(ZK_COLOR_32) == 4);

}  // namespace ZKMT
