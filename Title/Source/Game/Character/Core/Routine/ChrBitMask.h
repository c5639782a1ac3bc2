// Byte rows that name bits: each non-zero byte value v of a row sets bit v of a 64-bit mask (the
// cloth collision groups, the event-track masks). O(bytes), any thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The bit a byte value names. Value 0 names none; values of 64 and more (the rows hold up to 254)
// would shift past the mask, so they name none either.
constexpr zk_uint64 BitOfByteValue(zk_uint8 value) {
    return value != 0 && value < 64 ? zk_uint64{1} << value : zk_uint64{0};
}

// The OR of the bits of the eight byte values.
constexpr zk_uint64 BuildBitMask(const zk_uint8 (&bytes)[8]) {
    zk_uint64 mask = 0;
    for (zk_uint8 value : bytes) mask |= BitOfByteValue(value);
    return mask;
}
