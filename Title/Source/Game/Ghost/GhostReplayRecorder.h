// The recording of the local player's last fifteen seconds: records of the current frame are
// collected in a 1,024-byte frame buffer and, once per frame, appended with the frame's header,
// index entry and placement entry to rings sized for 450 frames and 32,000 record bytes. All
// memory is taken at Initialize; Step is O(records of the frame) plus trimming, Export
// O(buffered bytes).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Ghost/GhostReplayData.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class GhostReplayWorld;
struct GhostStartPlacement;

class GhostReplayRecorder {
public:
    static constexpr zk_uint32 kRingFrames = 450;
    static constexpr zk_uint32 kRingRecordBytes = 32000;
    static constexpr zk_uint32 kPackedPositionSize = 12;
    static constexpr zk_uint32 kKeptUnits = 150000;  // 15 s
    static constexpr zk_float32 kTransformInterval = 1.0f / 6.0f;
    static constexpr zk_uint16 kPlacementValidBit = 0x1000;
    // Of the oldest frames of an export, one of this many must have a valid placement.
    static constexpr zk_uint32 kPlacementSearchFrames = 17;

    GhostReplayRecorder() = default;
    ~GhostReplayRecorder();
    GhostReplayRecorder(const GhostReplayRecorder&) = delete;
    GhostReplayRecorder& operator=(const GhostReplayRecorder&) = delete;

    // False, holding nothing, when the allocator cannot give the rings. The world is not owned.
    bool Initialize(ZKKR::ZKAllocator* allocator, GhostReplayWorld* world);
    void Release();

    void Step(zk_float32 frameTime);
    // Starts recording a character: the rings and the frame are emptied.
    void Start(CharacterCtrl* character, const zk_uint32 (&session)[2]);
    // Character cleared, time zero, frame emptied; the rings are kept.
    void Stop();
    // Appends a record to the current frame; false without a character, for a type above 63, or
    // when the frame buffer would pass 1,024 bytes. A sixteenth record closes the frame, which
    // the 4-bit count cannot hold more of, and opens one of duration 0.
    bool AddRecord(zk_uint32 type, const void* payload, zk_uint32 length);
    // Writes the newest `seconds` (negative: 15 s) as replay data into out; the bytes written,
    // 0 when refused or when out is too small.
    zk_uint32 Export(zk_int32 kind, zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                    GhostStartPlacement* start);

    CharacterCtrl* GetCharacter() const { return m_character; }
    bool HasSeenPlacement() const { return m_placementSeen; }
    zk_uint32 GetFrameCount() const { return m_frames; }
    // The time the buffered frames span, in 0.0001-second units.
    zk_uint32 GetSpanUnits() const { return m_spanUnits; }
    zk_uint32 GetRecordBytes() const { return m_recordBytes; }
    // The current frame's records (for the packet senders' tests) and count.
    const zk_uint8* GetFrameRecords() const { return m_frame; }
    zk_uint32 GetFrameRecordBytes() const { return m_frameBytes; }
    zk_uint32 GetFrameRecordCount() const { return m_frameRecords; }
    // An entry of the index ring, oldest first.
    zk_uint16 GetFrameWord(zk_uint32 frame) const;
    zk_uint16 GetFramePlacementWord(zk_uint32 frame) const;

private:
    struct Extra {
        zk_uint16 word = 0;
        zk_uint8 packed[kPackedPositionSize] = {};
    };
    void ClearFrame();
    void EmptyRings();
    // Appends the current frame to the rings with the time so far; false when a ring is full.
    bool CommitFrame();
    void DropOldest();
    zk_uint32 RingSlot(zk_uint32 frame) const { return (m_firstFrame + frame) % kRingFrames; }
    zk_uint32 FrameUnits(zk_uint32 frame) const;
    void CopyRecordsOut(zk_uint32 frame, zk_uint8* out) const;

    ZKKR::ZKAllocator* m_allocator = nullptr;
    GhostReplayWorld* m_world = nullptr;
    zk_uint8* m_headers = nullptr;   // kRingFrames x 484
    zk_uint32* m_index = nullptr;    // {word, record-ring offset} per frame
    zk_uint16* m_sizes = nullptr;    // record bytes per frame
    Extra* m_extras = nullptr;
    zk_uint8* m_records = nullptr;   // kRingRecordBytes
    zk_uint32 m_firstFrame = 0;
    zk_uint32 m_frames = 0;
    zk_uint32 m_recordStart = 0;
    zk_uint32 m_recordBytes = 0;
    zk_uint32 m_spanUnits = 0;

    zk_uint8 m_frame[GhostReplayData::kMaxFrameRecordBytes] = {};
    zk_uint32 m_frameBytes = 0;
    zk_uint32 m_frameRecords = 0;
    Extra m_frameExtra;

    CharacterCtrl* m_character = nullptr;
    zk_float32 m_time = 0.0f;
    zk_float32 m_transformTimer = 0.0f;
    zk_uint32 m_session[2] = {0, 0};
    bool m_placementSeen = false;
};
