// Builds ghost replay data in memory for tests and the fuzz corpus: frames of records laid out as
// the format says, with the index offsets computed. Variants: a valid replay padded to an exact
// length, one a byte off its records' sum, one whose second frame points at the wrong offset, and
// one frame of sixteen records (whose 4-bit count reads 0).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

namespace GhostReplayWriter {

typedef std::vector<zk_uint8> Bytes;

struct Record {
    zk_uint32 type = 0;
    Bytes payload;
};

struct Frame {
    zk_uint32 duration = 0;  // 0.0001-second units
    std::vector<Record> records;
};

struct Replay {
    zk_uint16 tag = 57;
    zk_uint32 onlineId = 0;
    zk_uint32 sequence = 0;
    Bytes header = Bytes(484, 0);
    std::vector<Frame> frames;
};

inline void PutU16(Bytes& out, size_t at, zk_uint32 value) {
    out[at] = static_cast<zk_uint8>(value & 0xFF);
    out[at + 1] = static_cast<zk_uint8>((value >> 8) & 0xFF);
}

inline void PutU32(Bytes& out, size_t at, zk_uint32 value) {
    PutU16(out, at, value & 0xFFFF);
    PutU16(out, at + 2, value >> 16);
}

// An equipment slot of the frame header's slot table.
inline void SetEquipSlot(Replay& replay, zk_uint32 slot, zk_int32 item) {
    PutU32(replay.header, slot * 4, static_cast<zk_uint32>(item));
}

inline Record Transform(zk_int16 x = 0, zk_int16 y = 0, zk_int16 z = 0, zk_int16 yaw = 0) {
    Record record;
    record.type = 0;
    record.payload.assign(12, 0);
    PutU16(record.payload, 0, static_cast<zk_uint16>(x));
    PutU16(record.payload, 2, static_cast<zk_uint16>(y));
    PutU16(record.payload, 4, static_cast<zk_uint16>(z));
    PutU16(record.payload, 6, static_cast<zk_uint16>(yaw));
    return record;
}

inline Record Sized(zk_uint32 type, zk_uint32 size, zk_uint8 fill = 0) {
    Record record;
    record.type = type;
    record.payload.assign(size, fill);
    return record;
}

inline size_t RecordBytes(const Frame& frame) {
    size_t size = 0;
    for (const Record& record : frame.records) size += 2 + record.payload.size();
    return size;
}

// The count field keeps 4 bits, as the format does: sixteen records read as 0.
inline Bytes Build(const Replay& replay) {
    size_t records = 0;
    for (const Frame& frame : replay.frames) records += RecordBytes(frame);
    const size_t n = replay.frames.size();
    Bytes out(496 + 4 * n + records, 0);
    PutU16(out, 0, replay.tag);
    PutU16(out, 2, static_cast<zk_uint32>(n));
    PutU32(out, 4, replay.onlineId);
    PutU32(out, 8, replay.sequence);
    for (size_t i = 0; i < 484 && i < replay.header.size(); ++i) out[12 + i] = replay.header[i];
    size_t at = 0;
    for (size_t f = 0; f < n; ++f) {
        const Frame& frame = replay.frames[f];
        PutU16(out, 496 + 4 * f, (frame.duration & 0xFFF) | (static_cast<zk_uint32>(frame.records.size()) & 0xF) << 12);
        PutU16(out, 496 + 4 * f + 2, static_cast<zk_uint32>(at));
        for (const Record& record : frame.records) {
            const size_t base = 496 + 4 * n + at;
            PutU16(out, base, static_cast<zk_uint32>(record.payload.size() << 6 | record.type));
            for (size_t i = 0; i < record.payload.size(); ++i) out[base + 2 + i] = record.payload[i];
            at += 2 + record.payload.size();
        }
    }
    return out;
}

// Frames of the given durations, each with one transform; then action records (type 1) fill
// the frames up to `length` bytes in all (0: no padding). Each frame stays within 1,024 record
// bytes; a length that cannot be reached leaves the replay shorter.
inline Replay Valid(const std::vector<zk_uint32>& durations, size_t length = 0) {
    Replay replay;
    for (zk_uint32 duration : durations) {
        Frame frame;
        frame.duration = duration;
        frame.records.push_back(Transform(static_cast<zk_int16>(replay.frames.size()), 0, 0));
        replay.frames.push_back(frame);
    }
    size_t size = Build(replay).size();
    for (Frame& frame : replay.frames) {
        if (length <= size + 2) break;
        const size_t room = 1024 - RecordBytes(frame);
        const size_t add = std::min(room, length - size);
        if (add < 2) continue;
        frame.records.push_back(Sized(1, static_cast<zk_uint32>(add - 2), 0x5A));
        size += add;
    }
    return replay;
}

// A replay of frames totalling `seconds` (frame 0 of duration 0, the rest at most 4095 units).
inline Replay Lasting(zk_uint32 units, size_t length = 0) {
    std::vector<zk_uint32> durations{0};
    while (units > 0) {
        const zk_uint32 step = units < 4000 ? units : 4000;
        durations.push_back(step);
        units -= step;
    }
    return Valid(durations, length);
}

inline Bytes OneByteLong(const Replay& replay) {
    Bytes out = Build(replay);
    out.push_back(0);
    return out;
}

inline Bytes OneByteShort(const Replay& replay) {
    Bytes out = Build(replay);
    out.pop_back();
    return out;
}

// The second frame's offset moved by two bytes (the replay needs two frames).
inline Bytes BadOffset(const Replay& replay) {
    Bytes out = Build(replay);
    const zk_uint32 offset = out[496 + 6] | static_cast<zk_uint32>(out[496 + 7]) << 8;
    PutU16(out, 496 + 6, offset + 2);
    return out;
}

// One frame of sixteen transforms: its count wraps to 0 and the bytes no longer add up.
inline Bytes SixteenRecordFrame() {
    Replay replay = Lasting(40000);
    while (replay.frames[1].records.size() < 16) replay.frames[1].records.push_back(Transform());
    return Build(replay);
}

inline std::vector<std::pair<std::string, Bytes>> Seeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("valid-3.5s", Build(Lasting(35000)));
    seeds.emplace_back("valid-10240", Build(Lasting(35000, 10240)));
    Replay mixed = Lasting(50000);
    mixed.frames[1].records.push_back(Sized(2, 8));
    mixed.frames[2].records.push_back(Sized(3, 8));
    mixed.frames[2].records.push_back(Sized(4, 12));
    mixed.frames[3].records.push_back(Sized(7, 24));
    mixed.frames[3].records.push_back(Sized(5, 8));
    mixed.frames[3].records.push_back(Sized(6, 8));
    seeds.emplace_back("mixed-records", Build(mixed));
    seeds.emplace_back("one-byte-long", OneByteLong(Lasting(35000)));
    seeds.emplace_back("one-byte-short", OneByteShort(Lasting(35000)));
    seeds.emplace_back("bad-offset", BadOffset(Lasting(35000)));
    seeds.emplace_back("sixteen-records", SixteenRecordFrame());
    return seeds;
}

}  // namespace GhostReplayWriter

}  // namespace ZKTest
