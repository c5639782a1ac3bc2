/*
 * Checks replay bytes, reads frames and records out of them in place, and maps recorded equipment
 * to what a ghost gets instead. CheckGhostReplay makes one pass over the index and the record
 * stream together and returns at the first mismatch. GhostReplayReader keeps no cursor: each call
 * works out its position again from the frame count and the index, so calls may come in any order.
 * Its results point into the caller's buffer, which must outlive both the reader and the records
 * it hands out.
 */
#include "Title/Source/Game/Ghost/GhostReplayData.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace GhostReplayData {

namespace GhostReplayDataDetail {

// Both ends are inclusive. The rows are not sorted by category (356 to 358 stands before 230), so
// the lookup has to scan them; no two rows overlap, so their order does not change the result.
struct WeaponRange {
    zk_int32 first;
    zk_int32 last;
    zk_int32 weapon;
};

// Each row a run of categories sharing one substitute.
constexpr WeaponRange kSubstitutes[] = {
    {0, 0, 6430000},         {10, 10, 6430000},       {30, 30, 6430000},       {20, 21, 6440000},
    {40, 44, 6300000},       {50, 50, 6300000},       {60, 62, 6310000},       {70, 70, 6470000},
    {80, 80, 6470000},       {90, 91, 6550000},       {100, 100, 6400000},     {110, 110, 6400000},
    {120, 122, 6320000},     {130, 132, 6330000},     {140, 142, 6340000},     {145, 145, 6340000},
    {150, 151, 6410000},     {160, 163, 6350000},     {170, 171, 6540000},     {180, 180, 6530000},
    {190, 190, 6360000},     {200, 205, 6360000},     {210, 210, 6360000},     {220, 220, 6360000},
    {356, 358, 6360000},     {230, 230, 6370000},     {240, 240, 6370000},     {250, 250, 6370000},
    {260, 260, 6370000},     {245, 246, 6420000},     {290, 290, 6420000},     {300, 300, 6420000},
    {310, 310, 6420000},     {320, 320, 6420000},     {270, 271, 6380000},     {275, 277, 6380000},
    {280, 281, 6390000},     {285, 286, 6390000},     {330, 341, 6480000},     {9998, 9998, 6480000},
    {350, 354, 6490000},     {355, 355, 12000000},    {410, 410, 12000000},    {420, 420, 12000000},
    {360, 365, 6500000},     {370, 371, 6510000},     {380, 380, 6520000},     {382, 382, 6520000},
    {385, 386, 6520000},     {390, 390, 6520000},     {430, 431, 12010000},    {440, 440, 12010000},
    {450, 450, 12010000},    {460, 461, 12020000},    {465, 466, 12020000},    {470, 470, 6450000},
    {480, 480, 6460000},
};

// Body armour entries by armour kind 0..4; one more than the entry is worn.
constexpr zk_int32 kBodyArmour[] = {19000100, 19020100, 19010100, 19030100, -1};
// Stored as the final value, without the step of one that GetGhostBodyArmour adds to the table
// entries. Armour kind 2 leads to the same number.
constexpr zk_int32 kUnknownBodyArmour = 19010101;

}  // namespace GhostReplayDataDetail

// An unknown type also gives -1, so callers must test the type against kMaxRecordType themselves,
// as CheckGhostReplay and GhostReplayRecorder::AddRecord do.
zk_int32 GetRecordPayloadSize(zk_uint32 type) {
    switch (type) {
        case kRecordTransform:
        case kRecordSlotItem:
            return 12;
        case kRecordHoldStyle:
        case kRecordSlotSelection:
        case kRecordGroup0:
        case kRecordGroup6:
            return 8;
        case kRecordDeathAction:
            return static_cast<zk_int32>(kDeathActionSize);
        default:
            return -1;
    }
}

GhostReplayCheck CheckGhostReplay(const zk_uint8* data, zk_uint32 length, GhostReplayInfo* info) {
    using ZKUT::LoadLittleEndian16;
    if (data == nullptr) return GhostReplayCheck::kMissing;
    // The size limit comes before the index arithmetic and keeps later offsets small enough for
    // the 16-bit index field.
    if (length > kMaxReplaySize) return GhostReplayCheck::kTooLong;
    if (length < kIndexOffset) return GhostReplayCheck::kTooShort;
    if (LoadLittleEndian16(data) != kTag) return GhostReplayCheck::kBadTag;
    const zk_uint32 frames = LoadLittleEndian16(data + 2);
    if (frames == 0) return GhostReplayCheck::kNoFrames;
    // A 16-bit frame count gives at most 496 + 65535 * 4 = 262636, so this cannot overflow before
    // it is compared with the length.
    const zk_uint32 streamStart = kIndexOffset + frames * kIndexEntrySize;
    if (streamStart > length) return GhostReplayCheck::kTooShort;
    const zk_uint32 streamSize = length - streamStart;
    const zk_uint8* stream = data + streamStart;
    zk_uint32 at = 0;
    zk_uint32 units = 0;
    for (zk_uint32 frame = 0; frame < frames; ++frame) {
        const zk_uint8* entry = data + kIndexOffset + frame * kIndexEntrySize;
        const zk_uint32 word = LoadLittleEndian16(entry);
        // Records follow each other frame by frame; any other offset would let two frames share
        // or skip bytes.
        if (LoadLittleEndian16(entry + 2) != at) return GhostReplayCheck::kBadOffset;
        // The top 4 bits hold the record count and the low 12 the duration: 0x2064 means 2 records
        // and 100 units, or 0.01 s. A frame with no records is accepted and still adds its
        // duration.
        const zk_uint32 count = word >> 12;
        const zk_uint32 frameStart = at;
        for (zk_uint32 record = 0; record < count; ++record) {
            // From here on at stays at or below streamSize, so this subtraction cannot wrap;
            // adding to at first and comparing afterwards would lose that.
            if (streamSize - at < kRecordHeaderSize) return GhostReplayCheck::kBadPayloadSize;
            const zk_uint32 header = LoadLittleEndian16(stream + at);
            const zk_uint32 type = header & 0x3F;
            // The low 6 bits are the type and the upper 10 the size: 0x0300 is a transform of 12
            // bytes.
            const zk_uint32 size = header >> 6;
            if (type > kMaxRecordType) return GhostReplayCheck::kBadRecordType;
            const zk_int32 expected = GetRecordPayloadSize(type);
            if (expected >= 0 && size != static_cast<zk_uint32>(expected)) return GhostReplayCheck::kBadPayloadSize;
            at += kRecordHeaderSize;
            if (streamSize - at < size) return GhostReplayCheck::kBadPayloadSize;
            at += size;
            if (at - frameStart > kMaxFrameRecordBytes) return GhostReplayCheck::kFrameTooLarge;
        }
        units += word & kMaxFrameDuration;
    }
    // Bytes left after the last record are refused as well, so a passing replay has no unexplained
    // tail.
    if (at != streamSize) return GhostReplayCheck::kBadLength;
    // Written on success alone; after a failed check the caller's info is unchanged.
    if (info != nullptr) {
        info->frameCount = frames;
        info->durationUnits = units;
    }
    return GhostReplayCheck::kOk;
}

GhostReplayReader::GhostReplayReader(const zk_uint8* data, zk_uint32 length) : m_data(data), m_length(length) {}

// Gives 0 when the index would not fit in the length. The other frame methods test against this
// count, which keeps their index reads inside the buffer.
zk_uint32 GhostReplayReader::GetFrameCount() const {
    if (m_data == nullptr || m_length < kIndexOffset) return 0;
    const zk_uint32 frames = ZKUT::LoadLittleEndian16(m_data + 2);
    return kIndexOffset + frames * kIndexEntrySize <= m_length ? frames : 0;
}

zk_uint32 GhostReplayReader::GetFrameDuration(zk_uint32 frame) const {
    if (frame >= GetFrameCount()) return 0;
    return ZKUT::LoadLittleEndian16(m_data + kIndexOffset + frame * kIndexEntrySize) & kMaxFrameDuration;
}

zk_uint32 GhostReplayReader::GetRecordCount(zk_uint32 frame) const {
    if (frame >= GetFrameCount()) return 0;
    return ZKUT::LoadLittleEndian16(m_data + kIndexOffset + frame * kIndexEntrySize) >> 12;
}

bool GhostReplayReader::GetRecord(zk_uint32 frame, zk_uint32 record, GhostReplayRecord& out) const {
    using ZKUT::LoadLittleEndian16;
    if (record >= GetRecordCount(frame)) return false;
    // Index offsets count from the start of the stream, which itself moves with the number of
    // frames.
    const zk_uint32 streamStart = kIndexOffset + GetFrameCount() * kIndexEntrySize;
    zk_uint32 at = streamStart + LoadLittleEndian16(m_data + kIndexOffset + frame * kIndexEntrySize + 2);
    // Records have variable sizes, so reaching record n means stepping over the n before it. The
    // loop ends at the wanted record or at the first one that does not fit.
    for (zk_uint32 i = 0;; ++i) {
        // The first test matters for unchecked bytes: an offset past the end would make the
        // subtraction wrap to a huge number and pass.
        if (at > m_length || m_length - at < kRecordHeaderSize) return false;
        const zk_uint32 header = LoadLittleEndian16(m_data + at);
        const zk_uint32 size = header >> 6;
        at += kRecordHeaderSize;
        if (m_length - at < size) return false;
        if (i == record) {
            out.type = header & 0x3F;
            out.payload = m_data + at;
            out.length = size;
            return true;
        }
        at += size;
    }
}

// GetRecord fills out for records of other types along the way, so after false it may hold the
// last record visited.
bool GhostReplayReader::FindFirstTransform(GhostReplayRecord& out) const {
    const zk_uint32 frames = GetFrameCount();
    for (zk_uint32 frame = 0; frame < frames; ++frame)
        for (zk_uint32 record = 0; record < GetRecordCount(frame); ++record)
            if (GetRecord(frame, record, out) && out.type == kRecordTransform && out.length == kTransformSize)
                return true;
    return false;
}

const zk_uint8* GhostReplayReader::GetFrameHeader() const {
    // 12 + 484 is exactly 496, so a length that reaches the index covers the whole header.
    return m_length >= kIndexOffset ? m_data + kFrameHeaderOffset : nullptr;
}

// Category 21 falls in the row 20 to 21 and gives 6440000; 22 lies in a gap and gives -1.
zk_int32 GetSubstituteWeapon(zk_int32 category) {
    for (const GhostReplayDataDetail::WeaponRange& range : GhostReplayDataDetail::kSubstitutes)
        if (category >= range.first && category <= range.last) return range.weapon;
    return -1;
}

zk_int32 GetGhostBodyArmour(zk_int32 armourKind) {
    if (armourKind < 0 || armourKind > 4) return GhostReplayDataDetail::kUnknownBodyArmour;
    // Kind 0 gives 19000101. The -1 entry of kind 4 becomes 0.
    return GhostReplayDataDetail::kBodyArmour[armourKind] + 1;
}

}  // namespace GhostReplayData
