#pragma once
// Little- and big-endian loads and stores of fixed-width integers on byte images. Files, packets
// and records are read and written field by field through these, never by casting a byte pointer
// to an integer, so neither alignment nor the machine's own byte order matters.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKUT {

inline zk_uint16 LoadLittleEndian16(const zk_uint8* p) {
    return static_cast<zk_uint16>(p[0] | (static_cast<zk_uint32>(p[1]) << 8));
}
inline zk_uint32 LoadLittleEndian32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) | (static_cast<zk_uint32>(p[1]) << 8) | (static_cast<zk_uint32>(p[2]) << 16) |
           (static_cast<zk_uint32>(p[3]) << 24);
}
inline zk_uint64 LoadLittleEndian64(const zk_uint8* p) {
    return static_cast<zk_uint64>(LoadLittleEndian32(p)) | (static_cast<zk_uint64>(LoadLittleEndian32(p + 4)) << 32);
}
inline zk_uint16 LoadBigEndian16(const zk_uint8* p) {
    return static_cast<zk_uint16>((static_cast<zk_uint32>(p[0]) << 8) | p[1]);
}
inline zk_uint32 LoadBigEndian32(const zk_uint8* p) {
    return (static_cast<zk_uint32>(p[0]) << 24) | (static_cast<zk_uint32>(p[1]) << 16) |
           (static_cast<zk_uint32>(p[2]) << 8) | p[3];
}
inline zk_uint64 LoadBigEndian64(const zk_uint8* p) {
    return (static_cast<zk_uint64>(LoadBigEndian32(p)) << 32) | LoadBigEndian32(p + 4);
}

inline void StoreLittleEndian16(zk_uint8* p, zk_uint16 value) {
    p[0] = static_cast<zk_uint8>(value);
    p[1] = static_cast<zk_uint8>(value >> 8);
}
inline void StoreLittleEndian32(zk_uint8* p, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<zk_uint8>(value >> (8 * i));
}
inline void StoreLittleEndian64(zk_uint8* p, zk_uint64 value) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<zk_uint8>(value >> (8 * i));
}
inline void StoreBigEndian16(zk_uint8* p, zk_uint16 value) {
    p[0] = static_cast<zk_uint8>(value >> 8);
    p[1] = static_cast<zk_uint8>(value);
}
inline void StoreBigEndian32(zk_uint8* p, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<zk_uint8>(value >> (24 - 8 * i));
}
inline void StoreBigEndian64(zk_uint8* p, zk_uint64 value) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<zk_uint8>(value >> (56 - 8 * i));
}

}  // namespace ZKUT
