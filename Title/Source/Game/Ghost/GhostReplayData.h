// The ghost replay data format: the bytes that are uploaded, downloaded and stored (little-endian).
//   0 u16 tag 57, 2 u16 frame count n, 4 u32 online id, 8 u32 export sequence number,
//   12 the first frame's 484-byte header, 496 the frame index (n x {u16 duration | count << 12,
//   u16 offset of the frame's first record in the stream}), 496 + 4n the record stream
//   ({u16 type | length << 6, payload} per record).
// Replays come from other players, so CheckGhostReplay walks every frame and record against the
// length before anything reads them; GhostReplayReader then walks only checked data. O(records).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GhostReplayData {

constexpr zk_uint16 kTag = 57;
constexpr zk_uint32 kFrameHeaderOffset = 12;
constexpr zk_uint32 kFrameHeaderSize = 484;
constexpr zk_uint32 kIndexOffset = 496;
constexpr zk_uint32 kIndexEntrySize = 4;
constexpr zk_uint32 kRecordHeaderSize = 2;
// A stored replay's buffer.
constexpr zk_uint32 kMaxReplaySize = 10240;
// The record bytes one frame holds, headers included.
constexpr zk_uint32 kMaxFrameRecordBytes = 1024;
// The index entry's 4-bit count.
constexpr zk_uint32 kMaxFrameRecords = 15;
constexpr zk_uint32 kMaxFrameDuration = 4095;
constexpr zk_float32 kUnitsPerSecond = 10000.0f;
constexpr zk_uint32 kMaxRecordType = 7;

// Frame header layout: the character snapshot (its equipment slot table first), the face record,
// the placement state.
constexpr zk_uint32 kSnapshotSize = 304;
constexpr zk_uint32 kEquipSlotCount = 52;
constexpr zk_uint32 kEquipStateOffset = 224;
constexpr zk_uint32 kEquipStateSize = 24;
constexpr zk_uint32 kFaceOffset = 304;
constexpr zk_uint32 kFaceSize = 164;
constexpr zk_uint32 kPlacementOffset = 468;
constexpr zk_uint32 kPlacementSize = 16;

enum RecordType : zk_uint32 {
    kRecordTransform = 0,
    kRecordAction = 1,     // packet 55, variable
    kRecordHoldStyle = 2,  // packet 57
    kRecordSlotSelection = 3,
    kRecordSlotItem = 4,
    kRecordGroup0 = 5,  // recorded, not played
    kRecordGroup6 = 6,  // recorded, not played
    kRecordDeathAction = 7,
};
constexpr zk_uint32 kTransformSize = 12;
constexpr zk_uint32 kDeathActionSize = 24;

// The payload length a record type must have; -1: any that fits a frame (the action events).
zk_int32 GetRecordPayloadSize(zk_uint32 type);

// The result of checking outside replay bytes; kOk is the only one that may be read further.
enum class GhostReplayCheck : zk_int32 {
    kOk = 0,
    kMissing,        // no data
    kTooShort,       // shorter than the fixed part and the index
    kTooLong,        // more than a stored replay holds
    kBadTag,
    kNoFrames,
    kBadOffset,      // a frame's offset is not where its records start in the stream
    kBadRecordType,  // a type above 7
    kBadPayloadSize, // a payload length its type does not have, or a record past the end
    kFrameTooLarge,  // a frame holding more record bytes than one can be recorded with
    kBadLength,      // the length is not the fixed part, the index and the records exactly
};

struct GhostReplayInfo {
    zk_uint32 frameCount = 0;
    // The sum of the frame durations, in 0.0001-second units.
    zk_uint32 durationUnits = 0;
    zk_float32 GetDurationSeconds() const { return static_cast<zk_float32>(durationUnits) / kUnitsPerSecond; }
};

GhostReplayCheck CheckGhostReplay(const zk_uint8* data, zk_uint32 length, GhostReplayInfo* info);

// One record of a checked replay.
struct GhostReplayRecord {
    zk_uint32 type = 0;
    const zk_uint8* payload = nullptr;
    zk_uint32 length = 0;
};

// Reads a replay that CheckGhostReplay passed; its answers for other bytes are unspecified but
// stay inside the length.
class GhostReplayReader {
public:
    GhostReplayReader(const zk_uint8* data, zk_uint32 length);
    zk_uint32 GetFrameCount() const;
    // In 0.0001-second units; 0 past the last frame.
    zk_uint32 GetFrameDuration(zk_uint32 frame) const;
    zk_uint32 GetRecordCount(zk_uint32 frame) const;
    // False past the frame's records or the length.
    bool GetRecord(zk_uint32 frame, zk_uint32 record, GhostReplayRecord& out) const;
    // The first transform record of the replay; false when it holds none.
    bool FindFirstTransform(GhostReplayRecord& out) const;
    const zk_uint8* GetFrameHeader() const;

private:
    const zk_uint8* m_data;
    zk_uint32 m_length;
};

// Equipment normalisation of a ghost outside special areas: the substitute weapon of a weapon
// category (-1: the category has none), and the body armour a ghost wears for a recorded armour
// kind (19010101 for a kind outside 0..4 or an armour without parameters: pass -1).
zk_int32 GetSubstituteWeapon(zk_int32 category);
zk_int32 GetGhostBodyArmour(zk_int32 armourKind);

}  // namespace GhostReplayData
