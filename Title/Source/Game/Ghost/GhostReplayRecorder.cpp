/*
 * Keeps the last stretch of the local player's play in memory and turns its newest part into a
 * replay on request. Initialize must succeed first; after that Step is the heartbeat, starting and
 * stopping the recording as the player or session changes. Between steps AddRecord gathers records
 * in m_frame, and Step adds the transform and has CommitFrame move the result into ring buffers,
 * where DropOldest makes room. Export copies from the rings without altering them. Frame numbers
 * passed to RingSlot count from the oldest kept frame.
 */
#include "Title/Source/Game/Ghost/GhostReplayRecorder.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Ghost/GhostReplayWorld.h"

namespace GhostReplayRecorderDetail {

// Every export in the process takes the next number, so the server can tell two apart.
zk_uint32& ExportSequence() {
    // One counter shared by all recorders. Export increments before use, so the first number given
    // out is 1.
    static zk_uint32 sequence = 0;
    return sequence;
}

// Truncates to whole units and caps the result, because a larger value would spill into the count
// bits of the index word: 0.25 s gives 2500, 0.5 s gives 4095. Zero, negative and NaN times give
// 0.
zk_uint32 ToUnits(zk_float32 seconds) {
    if (!(seconds > 0.0f)) return 0;
    const double units = static_cast<double>(seconds) * 10000.0;
    return units >= GhostReplayData::kMaxFrameDuration ? GhostReplayData::kMaxFrameDuration
                                                       : static_cast<zk_uint32>(units);
}

}  // namespace GhostReplayRecorderDetail

GhostReplayRecorder::~GhostReplayRecorder() {
    Release();
}

bool GhostReplayRecorder::Initialize(ZKKR::ZKAllocator* allocator, GhostReplayWorld* world) {
    // Frees the buffers of an earlier Initialize before their pointers are overwritten.
    Release();
    if (allocator == nullptr || world == nullptr) return false;
    // Stored before the allocations so that Release can return those that succeeded if a later one
    // fails. The world is not owned and must stay alive until Release.
    m_allocator = allocator;
    m_world = world;
    m_headers = static_cast<zk_uint8*>(allocator->Allocate(kRingFrames * GhostReplayData::kFrameHeaderSize));
    m_index = static_cast<zk_uint32*>(allocator->AllocateAligned(kRingFrames * sizeof(zk_uint32), 16));
    m_sizes = static_cast<zk_uint16*>(allocator->Allocate(kRingFrames * sizeof(zk_uint16)));
    m_extras = static_cast<Extra*>(allocator->AllocateAligned(kRingFrames * sizeof(Extra), 16));
    m_records = static_cast<zk_uint8*>(allocator->Allocate(kRingRecordBytes));
    if (m_headers == nullptr || m_index == nullptr || m_sizes == nullptr || m_extras == nullptr ||
        m_records == nullptr) {
        Release();
        return false;
    }
    EmptyRings();
    ClearFrame();
    return true;
}

void GhostReplayRecorder::Release() {
    if (m_allocator != nullptr) {
        if (m_headers != nullptr) m_allocator->Free(m_headers);
        if (m_index != nullptr) m_allocator->Free(m_index);
        if (m_sizes != nullptr) m_allocator->Free(m_sizes);
        if (m_extras != nullptr) m_allocator->Free(m_extras);
        if (m_records != nullptr) m_allocator->Free(m_records);
    }
    m_headers = nullptr;
    m_index = nullptr;
    m_sizes = nullptr;
    m_extras = nullptr;
    m_records = nullptr;
    m_allocator = nullptr;
    m_world = nullptr;
    m_character = nullptr;
    m_placementSeen = false;
    m_time = 0.0f;
    m_transformTimer = 0.0f;
    m_firstFrame = m_frames = m_recordStart = m_recordBytes = m_spanUnits = 0;
    ClearFrame();
}

// Leaves m_time alone on purpose: Step also calls this when nothing was committed, and that time
// has to count towards the next committed frame.
void GhostReplayRecorder::ClearFrame() {
    m_frameBytes = 0;
    m_frameRecords = 0;
    m_frameExtra = Extra();
}

// The buffers are not wiped; with the counts at zero the old contents are out of reach. Clearing
// m_placementSeen makes Export refuse until a new placement arrives.
void GhostReplayRecorder::EmptyRings() {
    m_firstFrame = m_frames = m_recordStart = m_recordBytes = m_spanUnits = 0;
    m_placementSeen = false;
}

void GhostReplayRecorder::Start(CharacterCtrl* character, const zk_uint32 (&session)[2]) {
    if (m_records == nullptr || character == nullptr) return;
    EmptyRings();
    ClearFrame();
    m_character = character;
    m_session[0] = session[0];
    m_session[1] = session[1];
    m_time = 0.0f;
    // A timer at zero makes the next Step record a transform at once instead of waiting out the
    // interval.
    m_transformTimer = 0.0f;
}

// The rings are kept, so Export can still deliver the finished recording until the next Start or
// Release. Records pending in m_frame are dropped.
void GhostReplayRecorder::Stop() {
    m_character = nullptr;
    m_time = 0.0f;
    ClearFrame();
}

void GhostReplayRecorder::Step(zk_float32 frameTime) {
    if (m_world == nullptr) return;
    CharacterCtrl* player = m_world->GetPlayerCharacter();
    const bool online = m_world->IsOnline();
    if (m_character == nullptr) {
        // Being online is needed to begin; a running recording goes on while offline, with the
        // session check below skipped.
        if (player != nullptr && online) {
            zk_uint32 session[2] = {0, 0};
            m_world->GetSessionIdentity(session);
            Start(player, session);
        }
    } else if (player != m_character) {
        // Gone, or another character in its place: never record through a stale character.
        Stop();
    }
    if (m_character != nullptr && online) {
        zk_uint32 session[2] = {0, 0};
        m_world->GetSessionIdentity(session);
        // The recording ends here, and a later Step starts a fresh one under the new identity, so
        // one recording does not mix two sessions.
        if (session[0] != m_session[0] || session[1] != m_session[1]) Stop();
    }
    if (m_character == nullptr) return;

    m_time += frameTime;
    m_transformTimer -= frameTime;
    // Pending records bring a transform with them before the interval is over, so that a replayed
    // event comes with a current position.
    if (m_transformTimer <= 0.0f || m_frameRecords > 0) {
        zk_uint8 transform[GhostReplayData::kTransformSize] = {};
        m_world->CaptureTransform(m_character, transform);
        AddRecord(GhostReplayData::kRecordTransform, transform, sizeof(transform));
        m_transformTimer = kTransformInterval;
        if (m_world->CapturePlacement(m_frameExtra.packed)) {
            m_frameExtra.word |= kPlacementValidBit;
            m_placementSeen = true;
        }
    }
    if (m_frameRecords > 0) CommitFrame();
    ClearFrame();
}

bool GhostReplayRecorder::AddRecord(zk_uint32 type, const void* payload, zk_uint32 length) {
    if (m_character == nullptr || type > GhostReplayData::kMaxRecordType) return false;
    if (payload == nullptr && length != 0) return false;
    // Only records another player's checks accept, so every export is a valid replay.
    const zk_int32 expected = GhostReplayData::GetRecordPayloadSize(type);
    if (expected >= 0 && length != static_cast<zk_uint32>(expected)) return false;
    // The limit of 1022 bytes also keeps the length within the 10 bits it gets in the record
    // header.
    if (length > GhostReplayData::kMaxFrameRecordBytes - GhostReplayData::kRecordHeaderSize) return false;
    // The index has 4 bits for the count, so a sixteenth record opens a new frame. CommitFrame
    // gives the gathered time to the full frame and zeroes the clock, so the time is not counted
    // twice.
    if (m_frameRecords == GhostReplayData::kMaxFrameRecords) {
        const Extra placement = m_frameExtra;
        CommitFrame();
        ClearFrame();
        m_frameExtra = placement;
        m_frameExtra.word &= kPlacementValidBit;
    }
    // Too many bytes, unlike too many records, do not split the frame: with two records of 400
    // bytes taking 804, a third is refused and the frame stays as it was.
    if (m_frameBytes + GhostReplayData::kRecordHeaderSize + length > GhostReplayData::kMaxFrameRecordBytes)
        return false;
    // A 24-byte death action becomes 24 * 64 + 7, or 0x0607.
    ZKUT::StoreLittleEndian16(m_frame + m_frameBytes, static_cast<zk_uint16>(length << 6 | type));
    // An empty record may come with a null payload, which memcpy must not be given even for zero
    // bytes.
    if (length != 0) std::memcpy(m_frame + m_frameBytes + GhostReplayData::kRecordHeaderSize, payload, length);
    m_frameBytes += GhostReplayData::kRecordHeaderSize + length;
    ++m_frameRecords;
    return true;
}

// Does no range check: frame must be below m_frames, or the slot holds stale data.
zk_uint32 GhostReplayRecorder::FrameUnits(zk_uint32 frame) const {
    return m_index[RingSlot(frame)] & GhostReplayData::kMaxFrameDuration;
}

zk_uint16 GhostReplayRecorder::GetFrameWord(zk_uint32 frame) const {
    return frame < m_frames ? static_cast<zk_uint16>(m_index[RingSlot(frame)] & 0xFFFF) : 0;
}

zk_uint16 GhostReplayRecorder::GetFramePlacementWord(zk_uint32 frame) const {
    return frame < m_frames ? m_extras[RingSlot(frame)].word : 0;
}

void GhostReplayRecorder::DropOldest() {
    if (m_frames == 0) return;
    const zk_uint32 slot = RingSlot(0);
    m_recordStart = (m_recordStart + m_sizes[slot]) % kRingRecordBytes;
    m_recordBytes -= m_sizes[slot];
    // A frame's duration is the time leading up to it, so the span leaves out that of the oldest
    // frame. With durations 300, 200 and 100 the span is 300; dropping the first makes the second
    // the oldest and leaves 100. This must run before m_firstFrame moves, since FrameUnits counts
    // from there.
    if (m_frames >= 2) m_spanUnits -= FrameUnits(1);
    m_firstFrame = (m_firstFrame + 1) % kRingFrames;
    --m_frames;
    if (m_frames <= 1) m_spanUnits = 0;
}

bool GhostReplayRecorder::CommitFrame() {
    const zk_uint32 units = GhostReplayRecorderDetail::ToUnits(m_time);
    m_time = 0.0f;
    if (m_records == nullptr) return false;
    // Keep the newest frames that still span 15 s with the new one.
    while (m_frames >= 2 && m_spanUnits + units - FrameUnits(1) >= kKeptUnits) DropOldest();
    // If the rings are still full after the trimming, the new frame is turned away and the kept
    // ones stay intact.
    if (m_frames == kRingFrames || m_recordBytes + m_frameBytes > kRingRecordBytes) return false;
    const zk_uint32 slot = RingSlot(m_frames);
    // Each slot gets its own header because Export may begin at any kept frame and needs the
    // header belonging to it.
    m_world->CaptureFrameHeader(m_character,
                                *reinterpret_cast<zk_uint8(*)[GhostReplayData::kFrameHeaderSize]>(
                                    m_headers + slot * GhostReplayData::kFrameHeaderSize));
    const zk_uint32 offset = (m_recordStart + m_recordBytes) % kRingRecordBytes;
    // A frame may run over the end of the ring: with 100 bytes left, a frame of 130 puts 100 there
    // and 30 at the beginning. Without a wrap the second copy has size zero.
    const zk_uint32 first = std::min(m_frameBytes, kRingRecordBytes - offset);
    std::memcpy(m_records + offset, m_frame, first);
    std::memcpy(m_records, m_frame + first, m_frameBytes - first);
    // The low half is the index word as exported, the high half the ring offset: 3 records and 166
    // units give 0x30A6. The offset has 16 bits, so kRingRecordBytes must not exceed 65536.
    m_index[slot] = (m_frameRecords << 12 | units) | offset << 16;
    m_sizes[slot] = static_cast<zk_uint16>(m_frameBytes);
    m_extras[slot] = m_frameExtra;
    m_extras[slot].word = static_cast<zk_uint16>((m_frameExtra.word & kPlacementValidBit) | units);
    if (m_frames >= 1) m_spanUnits += units;
    ++m_frames;
    m_recordBytes += m_frameBytes;
    return true;
}

// Joins the two pieces that CommitFrame may have split; out needs room for the frame's full
// m_sizes entry.
void GhostReplayRecorder::CopyRecordsOut(zk_uint32 frame, zk_uint8* out) const {
    const zk_uint32 slot = RingSlot(frame);
    const zk_uint32 offset = m_index[slot] >> 16;
    const zk_uint32 size = m_sizes[slot];
    const zk_uint32 first = std::min(size, kRingRecordBytes - offset);
    std::memcpy(out, m_records + offset, first);
    std::memcpy(out + first, m_records, size - first);
}

// Returns the bytes written, or 0 on refusal. The refusals all come before the first write, so
// out, start and the sequence number are then unchanged. A negative seconds asks for everything
// kept and requires the full 15 s.
zk_uint32 GhostReplayRecorder::Export(zk_int32 kind, zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                                      GhostStartPlacement* start) {
    using namespace GhostReplayData;
    if (m_world == nullptr || !m_placementSeen || seconds > 15.0f) return 0;
    zk_uint32 first = 0;
    zk_uint32 span = m_spanUnits;
    if (seconds >= 0.0f) {
        const zk_uint32 wanted = static_cast<zk_uint32>(static_cast<double>(seconds) * 10000.0);
        if (span < wanted) return 0;
        // Finds the shortest tail that still covers the wanted time. With durations 100, 4000,
        // 4000, 4000 and 8000 wanted, the span starts at 12000; skipping one frame leaves 8000,
        // and skipping another would leave too little.
        while (m_frames - first >= 2 && span - FrameUnits(first + 1) >= wanted) {
            span -= FrameUnits(first + 1);
            ++first;
        }
    } else if (span < kKeptUnits) {
        return 0;
    }
    // The replay has to begin at a frame with a valid placement, so the start may move forward a
    // limited number of frames, making the result somewhat shorter than asked.
    const zk_uint32 searchEnd = std::min(m_frames, first + kPlacementSearchFrames);
    zk_uint32 placed = searchEnd;
    for (zk_uint32 frame = first; frame < searchEnd; ++frame)
        if (m_extras[RingSlot(frame)].word & kPlacementValidBit) {
            placed = frame;
            break;
        }
    if (placed == searchEnd) return 0;
    first = placed;
    const Extra& placement = m_extras[RingSlot(first)];
    if (kind == 4 && (!m_world->IsOnlinePlaySetUp() || !m_world->CheckSignPosition(placement.packed))) return 0;

    const zk_uint32 frames = m_frames - first;
    zk_uint32 recordBytes = 0;
    for (zk_uint32 frame = first; frame < m_frames; ++frame) recordBytes += m_sizes[RingSlot(frame)];
    // Ten frames with one transform each take 496 + 40 + 140 = 676 bytes. A capacity of at most
    // kMaxReplaySize keeps the result within the length CheckGhostReplay accepts.
    const zk_uint32 total = kIndexOffset + frames * kIndexEntrySize + recordBytes;
    if (out == nullptr || total > capacity) return 0;

    ZKUT::StoreLittleEndian16(out, kTag);
    ZKUT::StoreLittleEndian16(out + 2, static_cast<zk_uint16>(frames));
    ZKUT::StoreLittleEndian32(out + 4, m_world->GetOnlineId());
    ZKUT::StoreLittleEndian32(out + 8, ++GhostReplayRecorderDetail::ExportSequence());
    std::memcpy(out + kFrameHeaderOffset, m_headers + RingSlot(first) * kFrameHeaderSize, kFrameHeaderSize);
    zk_uint8* stream = out + kIndexOffset + frames * kIndexEntrySize;
    zk_uint32 at = 0;
    for (zk_uint32 i = 0; i < frames; ++i) {
        const zk_uint32 frame = first + i;
        const zk_uint32 word = m_index[RingSlot(frame)] & 0xF000;
        // Playback begins at the first frame, so the time before it is written as 0 and the
        // durations add up to the exported span.
        const zk_uint32 units = i == 0 ? 0 : FrameUnits(frame);
        zk_uint8* entry = out + kIndexOffset + i * kIndexEntrySize;
        ZKUT::StoreLittleEndian16(entry, static_cast<zk_uint16>(word | units));
        // Ring offsets mean nothing outside the ring; the running sum replaces them and is the
        // value CheckGhostReplay expects for each frame.
        ZKUT::StoreLittleEndian16(entry + 2, static_cast<zk_uint16>(at));
        CopyRecordsOut(frame, stream + at);
        at += m_sizes[RingSlot(frame)];
    }
    // An unresolved placement does not fail the export: the caller gets a default start and the
    // full size.
    if (start != nullptr && !m_world->ResolvePlacement(placement.packed, *start)) *start = GhostStartPlacement();
    return total;
}
