// Builders of the character packets of types 45 to 66 as a peer sends them (little-endian, field
// by field), and a reader of the ghost recording's records, for the receiver tests, the sender
// tests and the fuzz seeds.
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameDataStandIns.h"

namespace ChrPacketWriter {

using Bytes = std::vector<zk_uint8>;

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

// One record of the ghost recording.
struct GhostRecord {
    zk_uint32 kind = 0;
    Bytes payload;
};

inline std::vector<GhostRecord> GhostRecords(const GhostRecorder& recorder) {
    std::vector<GhostRecord> out;
    for (zk_uint32 at = 0; at + GhostRecorder::kHeaderSize <= recorder.used;) {
        const zk_uint32 header = recorder.buffer[at] | static_cast<zk_uint32>(recorder.buffer[at + 1]) << 8;
        const zk_uint32 size = header >> 6;
        at += GhostRecorder::kHeaderSize;
        if (at + size > recorder.used) break;
        out.push_back({header & GhostRecorder::kMaxKind, Bytes(recorder.buffer + at, recorder.buffer + at + size)});
        at += size;
    }
    return out;
}

}  // namespace ChrPacketWriter
