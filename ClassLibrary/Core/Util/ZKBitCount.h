// Bit counts of 32-bit words, written with shifts and adds so that they give the same answers on
// every compiler and for every input (the builtins leave a zero input undefined).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The number of set bits, by pairwise adds of ever wider fields.
constexpr zk_uint32 PopCount32(zk_uint32 x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

// The number of zero bits below the lowest set bit: the bits set by (x & -x) - 1; 32 for 0.
constexpr zk_uint32 CountTrailingZeros32(zk_uint32 x) {
    return PopCount32((x & (0u - x)) - 1u);
}
