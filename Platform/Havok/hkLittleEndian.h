// Little-endian reads of packfile image words, shared by the packfile check and the objects that
// read their fields from the image on use.
#pragma once

#include <cstdint>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace hkLittleEndian {

inline uint32_t ReadU32(const uint8_t* p) { return ZKUT::LoadLittleEndian32(p); }
inline int16_t ReadI16(const uint8_t* p) { return static_cast<int16_t>(ZKUT::LoadLittleEndian16(p)); }
inline float ReadF32(const uint8_t* p) {
    uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace hkLittleEndian
