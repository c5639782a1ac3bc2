#pragma once
// Small integer helpers the heaps, allocators and streams share, and the link a free fixed-size
// block holds.
#include <cstdint>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

constexpr bool IsPowerOfTwo(zk_uint64 value) { return value != 0 && (value & (value - 1)) == 0; }

// base + offset, held at the type's limits instead of wrapping (seek targets saturate).
inline zk_int64 AddSaturated(zk_int64 base, zk_int64 offset) {
    zk_int64 sum;
    if (__builtin_add_overflow(base, offset, &sum)) return offset > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

// The lowest set bit of a block size: the largest power of two that divides it.
constexpr zk_uint32 LowestSetBit(zk_uint32 value) { return value & (~value + 1); }

// Free fixed-size blocks are chained by their offset from the chunk start, so a 4-byte block can
// hold the link on a 64-bit machine too.
namespace FixedBlockLink {
constexpr zk_uint32 kNoBlock = 0xFFFFFFFFu;
inline zk_uint32 Read(const unsigned char* block) {
    zk_uint32 value;
    std::memcpy(&value, block, sizeof(value));
    return value;
}
inline void Write(unsigned char* block, zk_uint32 value) { std::memcpy(block, &value, sizeof(value)); }
}  // namespace FixedBlockLink

}  // namespace ZKKR
