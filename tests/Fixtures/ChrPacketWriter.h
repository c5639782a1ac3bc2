// Builders of the character packets as a peer sends them, for the receiver tests, the sender tests
// and the fuzz corpus writer: a little-endian byte block of a packet's size with fields put at
// their offsets and the damage (28-31), grab (50) and dead (53, 54) packets' standard forms in it;
// the packets of types 45 to 66 appended field by field; the seeds of the owned-packet fuzz target;
// and a reader of the ghost recording's records.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Ghost/GhostReplayRecorder.h"

namespace ChrPacketWriter {

using Bytes = std::vector<zk_uint8>;

struct Body {
    explicit Body(zk_size_t size) : bytes(size, 0) {}
    Body& I32(zk_size_t offset, zk_int32 value) { return Put(offset, &value, sizeof(value)); }
    Body& I16(zk_size_t offset, zk_int16 value) { return Put(offset, &value, sizeof(value)); }
    Body& U16(zk_size_t offset, zk_uint16 value) { return Put(offset, &value, sizeof(value)); }
    Body& U8(zk_size_t offset, zk_uint8 value) { return Put(offset, &value, sizeof(value)); }
    Body& F32(zk_size_t offset, zk_float32 value) { return Put(offset, &value, sizeof(value)); }
    // A packed placement: coordinates in 1/32 units, the angle a / 32767 * pi.
    Body& Placement(zk_size_t offset, zk_int16 x, zk_int16 y, zk_int16 z, zk_int16 angle) {
        return I16(offset, x).I16(offset + 2, y).I16(offset + 4, z).I16(offset + 6, angle);
    }
    // Only on a little-endian host, as every test machine is.
    Body& Put(zk_size_t offset, const void* value, zk_size_t size) {
        if (offset + size <= bytes.size()) std::memcpy(bytes.data() + offset, value, size);
        return *this;
    }
    const zk_uint8* data() const { return bytes.data(); }
    zk_size_t size() const { return bytes.size(); }
    std::vector<zk_uint8> bytes;
};

// A dead packet (24 bytes): dead and killer ids, the DeadTypeParam id and the last byte.
inline Body Dead(zk_int32 dead, zk_int32 killer = 0, zk_int32 deadTypeParamId = 0, zk_uint8 lastByte = 0) {
    Body body(24);
    body.I32(0, dead).I32(4, killer).I32(16, deadTypeParamId).U8(23, lastByte);
    return body;
}

// A damage packet (188 bytes) of the target, attacker and damage parameter id.
inline Body Damage(zk_int32 target, zk_int32 attacker, zk_int32 damageParamId) {
    Body body(188);
    body.I32(0, target).I32(4, attacker).I32(8, damageParamId);
    return body;
}

// A damage-parts packet (9 + 4n bytes) of the character and its part values.
inline Body DamageParts(zk_int32 generatorBits, zk_int32 character, const std::vector<zk_int32>& values) {
    Body body(9 + 4 * values.size());
    body.I32(0, generatorBits).I32(4, character).U8(8, static_cast<zk_uint8>(values.size()));
    for (zk_size_t i = 0; i < values.size(); ++i) body.I32(9 + 4 * i, values[i]);
    return body;
}

// A grab packet (44 + 68n bytes) of the grabbing and grabbed ids with n entries, entry i of id
// i + 1.
inline Body Grab(zk_int32 grabber, zk_int32 grabbed, zk_uint32 entries = 0) {
    Body body(44 + 68 * entries);
    body.I32(0, grabber).I32(4, grabbed);
    for (zk_uint32 i = 0; i < entries; ++i) body.I32(44 + 68 * i, static_cast<zk_int32>(i + 1));
    return body;
}

inline void PutI32(Bytes& out, zk_int32 value) {
    const zk_uint32 v = static_cast<zk_uint32>(value);
    for (zk_int32 i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(v >> (8 * i)));
}

inline zk_int32 I32At(const Bytes& bytes, zk_size_t at) {
    zk_uint32 v = 0;
    for (zk_int32 i = 0; i < 4; ++i) v |= static_cast<zk_uint32>(bytes.at(at + i)) << (8 * i);
    return static_cast<zk_int32>(v);
}

// 45 {id, target}; 46 the same with the network index as the first int32.
inline Bytes LockOn(zk_int32 id, zk_int32 targetId) {
    Bytes out;
    PutI32(out, id);
    PutI32(out, targetId);
    return out;
}

// 55 {id, event bytes}.
inline Bytes Motion(zk_int32 id, const Bytes& event) {
    Bytes out;
    PutI32(out, id);
    out.insert(out.end(), event.begin(), event.end());
    return out;
}

// 57 {id, hold style, pad[3]}.
inline Bytes HoldStyle(zk_int32 id, zk_uint8 style) {
    Bytes out;
    PutI32(out, id);
    out.insert(out.end(), {style, 0, 0, 0});
    return out;
}

// 58 {id, slot, value, pad[2]}.
inline Bytes SlotSelection(zk_int32 id, zk_uint8 slot, zk_uint8 value) {
    Bytes out;
    PutI32(out, id);
    out.insert(out.end(), {slot, value, 0, 0});
    return out;
}

// 59 {id, item id, slot, pad[3]}.
inline Bytes SlotItem(zk_int32 id, zk_int32 itemId, zk_uint8 slot) {
    Bytes out;
    PutI32(out, id);
    PutI32(out, itemId);
    out.insert(out.end(), {slot, 0, 0, 0});
    return out;
}

// 60, 61, 62 {item id, index | flag << 3, A | B << 4, pad[2]}.
inline Bytes SlotGroup(zk_int32 itemId, zk_uint8 index, bool flag, zk_uint8 valueA, zk_uint8 valueB) {
    Bytes out;
    PutI32(out, itemId);
    out.push_back(static_cast<zk_uint8>((index & 7) | (flag ? 8 : 0)));
    out.push_back(static_cast<zk_uint8>((valueA & 0xF) | (valueB & 0xF) << 4));
    out.insert(out.end(), {0, 0});
    return out;
}

// 63 {id, count, words}: the count byte as given, so a test can make it disagree with the words.
inline Bytes ExtendedRecord(zk_int32 id, zk_uint8 count, const std::vector<zk_uint32>& words) {
    Bytes out;
    PutI32(out, id);
    out.push_back(count);
    for (const zk_uint32 word : words) PutI32(out, static_cast<zk_int32>(word));
    return out;
}

// 65 {network index, slot | no-animation flag << 3}.
inline Bytes EnemyState(zk_uint8 index, zk_uint8 slot, bool noAnimation) {
    return Bytes{index, static_cast<zk_uint8>((slot & 7) | (noAnimation ? 8 : 0))};
}

// 66 {id, value}.
inline Bytes Status(zk_int32 id, zk_int32 value) {
    Bytes out;
    PutI32(out, id);
    PutI32(out, value);
    return out;
}

// The seeds of the owned-packet fuzz target: a type selector byte (the index into 45, 46, 55, 56,
// 57 ... 66), a sender byte (peer 2 owns the player, id word -2; the enemy is network index 5),
// then the body.
inline std::vector<std::pair<std::string, Bytes>> ChrOwnedPacketSeedImages() {
    constexpr zk_int32 kPlayer = -2;
    auto seed = [](zk_uint8 selector, zk_uint8 sender, const Bytes& body) {
        Bytes out{selector, sender};
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    Bytes event(16, 0);
    event[0] = 0xFE;
    event[1] = event[2] = event[3] = 0xFF;
    event[4] = 20;
    return {
        {"lock-on-45", seed(0, 2, LockOn(kPlayer, 0x4321))},
        {"lock-on-46", seed(1, 2, LockOn(5, kPlayer))},
        {"motion-55", seed(2, 2, event)},
        {"motion-56", seed(3, 2, Bytes{5, 14, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0})},
        {"hold-style-57", seed(4, 2, HoldStyle(kPlayer, 4))},
        {"selection-58", seed(5, 2, SlotSelection(kPlayer, 1, 2))},
        {"slot-item-59", seed(6, 2, SlotItem(kPlayer, 11001200, 7))},
        {"group-60", seed(7, 2, SlotGroup(700, 5, true, 3, 4))},
        {"group-61", seed(8, 2, SlotGroup(701, 3, false, 3, 4))},
        {"group-62", seed(9, 2, SlotGroup(702, 2, false, 0, 0))},
        {"record-63", seed(10, 2, ExtendedRecord(kPlayer, 2, {0x01000001u, 0x01010000u}))},
        {"record-63-fifteen", seed(10, 2, ExtendedRecord(kPlayer, 15, std::vector<zk_uint32>(15, 0x01000001u)))},
        {"player-block-64", seed(11, 2, Bytes{1, 2, 3})},
        {"enemy-state-65", seed(12, 2, EnemyState(5, 3, true))},
        {"status-66", seed(13, 2, Status(kPlayer, 0x1234))},
        {"stranger-57", seed(4, 3, HoldStyle(kPlayer, 5))},
    };
}

// One record of the ghost recording.
struct GhostRecord {
    zk_uint32 kind = 0;
    Bytes payload;
};

// The records of the recorder's current frame.
inline std::vector<GhostRecord> GhostRecords(const GhostReplayRecorder& recorder) {
    std::vector<GhostRecord> out;
    const zk_uint8* buffer = recorder.GetFrameRecords();
    const zk_uint32 used = recorder.GetFrameRecordBytes();
    for (zk_uint32 at = 0; at + 2 <= used;) {
        const zk_uint32 header = buffer[at] | static_cast<zk_uint32>(buffer[at + 1]) << 8;
        const zk_uint32 size = header >> 6;
        at += 2;
        if (at + size > used) break;
        out.push_back({header & 0x3F, Bytes(buffer + at, buffer + at + size)});
        at += size;
    }
    return out;
}

}  // namespace ChrPacketWriter
