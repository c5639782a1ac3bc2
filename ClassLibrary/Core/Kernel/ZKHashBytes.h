#pragma once
// A fast hash of a run of bytes for the library's name indices (open-addressed tables that use
// the low bits for the slot and the high bits as a tag): every byte reaches every bit of the
// result, so names that differ in one bit (letter case, say) land apart.
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

// Eight bytes at a time through a 64x64->128-bit multiply folded to 64 bits; the last one to eight
// bytes are read as two overlapping words, so nothing past the run is touched.
inline zk_uint64 HashBytes(const void* data, zk_size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const zk_uint64 k0 = 0x9E3779B97F4A7C15ull, k1 = 0xD6E8FEB86659FD93ull;
    const auto mix = [](zk_uint64 a, zk_uint64 b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<zk_uint64>(product) ^ static_cast<zk_uint64>(product >> 64);
    };
    zk_uint64 h = k0 ^ bytes;
    for (; bytes > 8; bytes -= 8, p += 8) {
        zk_uint64 word;
        std::memcpy(&word, p, 8);
        h = mix(h ^ word, k1);
    }
    zk_uint64 tail = 0;
    if (bytes >= 4) {
        zk_uint32 low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + bytes - 4, 4);
        tail = low | static_cast<zk_uint64>(high) << 32;
    } else if (bytes > 0) {
        tail = p[0] | static_cast<zk_uint64>(p[bytes / 2]) << 8 | static_cast<zk_uint64>(p[bytes - 1]) << 16;
    }
    return mix(h ^ tail, k1 ^ bytes);
}

}  // namespace ZKKR
