// Reads the fields of a damage parameter row (damage, damage control, wind category) at their
// byte offsets, little-endian. The container only hands out rows that hold every offset read.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace DamageRowFields {

inline zk_int32 I32(const void* row, zk_size_t at) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + at));
}

inline zk_float32 F32(const void* row, zk_size_t at) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline zk_uint8 U8(const void* row, zk_size_t at) {
    return static_cast<const zk_uint8*>(row)[at];
}

}  // namespace DamageRowFields
