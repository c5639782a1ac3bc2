// Builders of the character packets' bodies for tests and fuzz seeds: a little-endian byte block
// of the packet's size with fields put at their offsets, and the packets' standard forms.
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct ChrPacketBody {
    explicit ChrPacketBody(zk_size_t size) : bytes(size, 0) {}
    ChrPacketBody& I32(zk_size_t offset, zk_int32 value) { return Put(offset, &value, sizeof(value)); }
    ChrPacketBody& I16(zk_size_t offset, zk_int16 value) { return Put(offset, &value, sizeof(value)); }
    ChrPacketBody& U16(zk_size_t offset, zk_uint16 value) { return Put(offset, &value, sizeof(value)); }
    ChrPacketBody& U8(zk_size_t offset, zk_uint8 value) { return Put(offset, &value, sizeof(value)); }
    ChrPacketBody& F32(zk_size_t offset, zk_float32 value) { return Put(offset, &value, sizeof(value)); }
    // A packed placement: coordinates in 1/32 units, the angle a / 32767 * pi.
    ChrPacketBody& Placement(zk_size_t offset, zk_int16 x, zk_int16 y, zk_int16 z, zk_int16 angle) {
        return I16(offset, x).I16(offset + 2, y).I16(offset + 4, z).I16(offset + 6, angle);
    }
    // Only on a little-endian host, as every test machine is.
    ChrPacketBody& Put(zk_size_t offset, const void* value, zk_size_t size) {
        if (offset + size <= bytes.size()) std::memcpy(bytes.data() + offset, value, size);
        return *this;
    }
    const zk_uint8* data() const { return bytes.data(); }
    zk_size_t size() const { return bytes.size(); }
    std::vector<zk_uint8> bytes;
};

// A dead packet (24 bytes): dead and killer ids, the DeadTypeParam id and the last byte.
inline ChrPacketBody ChrDeadPacket(zk_int32 dead, zk_int32 killer = 0, zk_int32 deadTypeParamId = 0,
                                   zk_uint8 lastByte = 0) {
    ChrPacketBody body(24);
    body.I32(0, dead).I32(4, killer).I32(16, deadTypeParamId).U8(23, lastByte);
    return body;
}

// A damage packet (188 bytes) of the target, attacker and damage parameter id.
inline ChrPacketBody ChrDamagePacket(zk_int32 target, zk_int32 attacker, zk_int32 damageParamId) {
    ChrPacketBody body(188);
    body.I32(0, target).I32(4, attacker).I32(8, damageParamId);
    return body;
}

// A damage-parts packet (9 + 4n bytes) of the character and its part values.
inline ChrPacketBody ChrDamagePartsPacket(zk_int32 generatorBits, zk_int32 character, const std::vector<zk_int32>& values) {
    ChrPacketBody body(9 + 4 * values.size());
    body.I32(0, generatorBits).I32(4, character).U8(8, static_cast<zk_uint8>(values.size()));
    for (zk_size_t i = 0; i < values.size(); ++i) body.I32(9 + 4 * i, values[i]);
    return body;
}

// A grab packet (44 + 68n bytes) of the grabbing and grabbed ids with n entries, entry i of id
// i + 1.
inline ChrPacketBody ChrGrabPacket(zk_int32 grabber, zk_int32 grabbed, zk_uint32 entries = 0) {
    ChrPacketBody body(44 + 68 * entries);
    body.I32(0, grabber).I32(4, grabbed);
    for (zk_uint32 i = 0; i < entries; ++i) body.I32(44 + 68 * i, static_cast<zk_int32>(i + 1));
    return body;
}

}  // namespace ZKTest
