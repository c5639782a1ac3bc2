// Writes the enemy table's packet bodies (little-endian) as a member would send them: enemy
// states (20 bytes each), ownership requests and notices (4 bytes), releases (24 bytes) and
// refusals (2 bytes).
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace NetEnemyPacketWriter {

typedef std::vector<zk_uint8> Bytes;

inline void Put16(Bytes& out, zk_uint16 v) {
    out.push_back(static_cast<zk_uint8>(v));
    out.push_back(static_cast<zk_uint8>(v >> 8));
}
inline void Put32(Bytes& out, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(v >> (8 * i)));
}

// One state: position (x, 0, 0), yaw and flag bits 0, the hit points and the record index.
inline Bytes State(zk_uint32 index, zk_float32 x, zk_int32 hitPoints) {
    Bytes out;
    zk_uint32 bits;
    std::memcpy(&bits, &x, 4);
    Put32(out, bits);
    Put32(out, 0);
    Put32(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, (static_cast<zk_uint32>(hitPoints) & 0x1FFFFFu) | ((index & 0xFFu) << 21));
    return out;
}

inline Bytes Request(zk_int16 owner, zk_uint8 index, bool unowned) {
    return {static_cast<zk_uint8>(owner), static_cast<zk_uint8>(owner >> 8), index,
            static_cast<zk_uint8>(unowned)};
}

inline Bytes Notice(zk_int16 owner, zk_uint8 index) {
    return {static_cast<zk_uint8>(owner), static_cast<zk_uint8>(owner >> 8), index, 0};
}

// A release of the record with its AI values all zero but for group word 1.
inline Bytes Release(zk_uint8 index, zk_uint8 reason, zk_uint32 group1) {
    Bytes out;
    Put32(out, group1);
    out.resize(20, 0);
    out.push_back(index);
    out.push_back(reason);
    out.push_back(0);
    out.push_back(0);
    return out;
}

inline Bytes Refusal(zk_uint8 index, zk_uint8 code) {
    return {index, code};
}

}  // namespace NetEnemyPacketWriter
