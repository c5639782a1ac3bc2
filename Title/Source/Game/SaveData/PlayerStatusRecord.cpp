/*
 * Tracks where the player has been, along with name, round and per-key requirement reductions, and
 * converts all of it to and from the player status record. Sample feeds a ring of spaced
 * positions, and saving writes the oldest of them instead of the current one. Loading does not
 * refill that ring: it turns the stored position and facing into a separate load placement. The
 * reductions are kept sorted by key, which both the lookups and the table loader depend on.
 */
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PlayerStatusRecordDetail {
// Section record offsets.
constexpr zk_uint32 kPositionAt = 0;
// The position takes four floats, bytes 0-15, and the facing three, bytes 16-27. The name's 32
// two-byte units fill bytes 36-99, and the reduction table runs from 108 to the end of the record.
constexpr zk_uint32 kFacingAt = 16;
constexpr zk_uint32 kSavedFlagAt = 28;
constexpr zk_uint32 kAreaAt = 32;
constexpr zk_uint32 kNameAt = 36;
constexpr zk_uint32 kCharacterValueAt = 100;
constexpr zk_uint32 kRoundAt = 104;
constexpr zk_uint32 kTableAt = 108;

// The bits are copied with memcpy, since reading a float through an integer pointer is undefined
// behaviour, and then stored in a fixed byte order.
void StoreFloat(zk_uint8* p, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    ZKUT::StoreLittleEndian32(p, bits);
}
}  // namespace PlayerStatusRecordDetail

// A restart starts out pending, so the first accepted sample fills the whole history. Until then
// the areas are -1 and the history counts as not valid.
PlayerStatusRecord::PlayerStatusRecord()
    : m_name{},
      m_characterValue(0),
      m_round(1),
      m_currentPosition{},
      m_history{},
      m_historyIndex(0),
      m_restartPending(1),
      m_historyValid(0),
      m_savedFlag(0),
      m_facing{} {
    for (zk_int32& area : m_historyAreas) area = -1;
}

void PlayerStatusRecord::Sample(const ProgressPlacementSample& placement) {
    // Every bit of the mask has to be set; otherwise the sample is dropped and nothing changes,
    // not even the current position.
    if ((placement.stateWord & kSampleStateMask) != kSampleStateMask) return;
    for (zk_int32 i = 0; i < 3; ++i) m_currentPosition[i] = placement.position[i];
    if (m_restartPending != 0) {
        // All entries get the same place, so the oldest one is usable at once and the value of
        // m_historyIndex does not matter here.
        for (zk_int32 n = 0; n < kHistoryCount; ++n) {
            for (zk_int32 i = 0; i < 3; ++i) m_history[n][i] = placement.position[i];
            m_historyAreas[n] = placement.areaNumber;
        }
        m_restartPending = 0;
        m_historyValid = 1;
    } else {
        // m_historyIndex marks the newest entry. The distance is measured from there, so small
        // steps add up until they reach the threshold, and standing still does not push older
        // places out.
        const zk_float32* newest = m_history[m_historyIndex];
        zk_float32 squared = 0.0f;
        for (zk_int32 i = 0; i < 3; ++i) {
            const zk_float32 d = placement.position[i] - newest[i];
            squared += d * d;
        }
        if (squared >= kAdvanceDistanceSquared) {
            // The slot after the newest is the oldest, so advancing overwrites exactly that one.
            m_historyIndex = static_cast<zk_uint16>((m_historyIndex + 1) % kHistoryCount);
            for (zk_int32 i = 0; i < 3; ++i) m_history[m_historyIndex][i] = placement.position[i];
            m_historyAreas[m_historyIndex] = placement.areaNumber;
        }
    }
    // Facing follows every accepted sample, even one that adds no history entry, so a save pairs
    // the latest facing with the oldest position.
    for (zk_int32 i = 0; i < 3; ++i) m_facing[i] = placement.direction[i];
}

// Leaves the valid and restart flags alone: while a restart is pending, the next accepted Sample
// replaces everything set here.
void PlayerStatusRecord::FillHistory(const zk_float32 (&position)[3], zk_int32 areaNumber,
                                     const zk_float32 (&facing)[3]) {
    for (zk_int32 n = 0; n < kHistoryCount; ++n) {
        for (zk_int32 i = 0; i < 3; ++i) m_history[n][i] = position[i];
        m_historyAreas[n] = areaNumber;
    }
    for (zk_int32 i = 0; i < 3; ++i) m_facing[i] = facing[i];
}

zk_int32 PlayerStatusRecord::GetOldestHistoryArea() const {
    return m_historyValid != 0 ? m_historyAreas[(m_historyIndex + 1) % kHistoryCount] : -1;
}

// Without a valid history the result is the origin with a fourth component of 1, matching the area
// -1 from GetOldestHistoryArea. Both use the same slot, so position and area belong together.
void PlayerStatusRecord::GetOldestHistoryPosition(zk_float32 (&out)[4]) const {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (m_historyValid == 0) return;
    const zk_float32* oldest = m_history[(m_historyIndex + 1) % kHistoryCount];
    for (zk_int32 i = 0; i < 3; ++i) out[i] = oldest[i];
}

ProgressLoadPlacement PlayerStatusRecord::MakeLoadPlacement(zk_int32 areaNumber, const zk_float32 (&position)[3],
                                                             const zk_float32 (&facing)[3]) {
    ProgressLoadPlacement placement;
    placement.areaNumber = areaNumber;
    for (zk_int32 i = 0; i < 3; ++i) placement.position[i] = position[i];
    placement.position[3] = 1.0f;
    const zk_float32 x = facing[0], y = facing[1], z = facing[2];
    // Only ratios count, so the facing need not be unit length. Facing (1, 0, 0) gives a yaw of 90
    // degrees and rotation (0, 0.707, 0, 0.707); a zero vector gives no rotation.
    const zk_float32 yaw = std::atan2(x, z);
    const zk_float32 pitch = std::atan2(y, std::sqrt(x * x + z * z));
    // Yaw about the up axis after a pitch that lifts the forward axis by the pitch angle.
    const zk_float32 sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
    const zk_float32 sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
    // The product of the yaw and pitch quaternions, in x, y, z, w order. The minus sign is there
    // because a positive turn about x would tip the forward z axis down.
    placement.rotation[0] = -cy * sp;
    placement.rotation[1] = cp * sy;
    placement.rotation[2] = sy * sp;
    placement.rotation[3] = cy * cp;
    return placement;
}

// The buffer is cleared before the copy, so name must not point into m_name. Null gives an empty
// name, and text past 31 characters is cut to keep the terminator.
void PlayerStatusRecord::SetName(const zk_wchar* name) {
    std::memset(m_name, 0, sizeof m_name);
    if (name == nullptr) return;
    for (zk_int32 i = 0; i < kNameLength - 1 && name[i] != 0; ++i) m_name[i] = name[i];
}

void PlayerStatusRecord::AddReductionA(zk_int32 key, zk_int32 amount) { AddReduction(key, amount, true); }
void PlayerStatusRecord::AddReductionB(zk_int32 key, zk_int32 amount) { AddReduction(key, amount, false); }

// Gives the first index whose key is not below the one asked for, which is also where a new key
// belongs. With keys 10, 20, 30, key 25 gives 2 and key 35 gives 3, the size, so callers test the
// bound before reading.
zk_uint32 PlayerStatusRecord::LowerBoundReduction(zk_int32 key) const {
    zk_uint32 low = 0, high = m_reductions.size();
    while (low < high) {
        const zk_uint32 middle = (low + high) / 2;
        if (m_reductions[middle].key < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void PlayerStatusRecord::AddReduction(zk_int32 key, zk_int32 amount, bool first) {
    if (key < 1) return;
    const zk_uint32 low = LowerBoundReduction(key);
    if (low < m_reductions.size() && m_reductions[low].key == key) {
        zk_uint8& counter = first ? m_reductions[low].a : m_reductions[low].b;
        // The counter is one byte and wraps: 250 plus 10 leaves 4.
        counter = static_cast<zk_uint8>(counter + static_cast<zk_uint32>(amount));
        return;
    }
    // A full table drops a new key silently; keys already present can still be raised, as they
    // return above.
    if (m_reductions.Full()) return;
    Reduction entry{key, 0, 0, {0, 0}};
    (first ? entry.a : entry.b) = static_cast<zk_uint8>(static_cast<zk_uint32>(amount));
    // The push only makes room at the end; the loop then moves larger keys up one and the entry
    // goes into its place. Adding 20 to 10, 30 gives 10, 30, 20, then 10, 30, 30, then 10, 20, 30.
    m_reductions.push_back(entry);
    for (zk_uint32 i = m_reductions.size() - 1; i > low; --i) m_reductions[i] = m_reductions[i - 1];
    m_reductions[low] = entry;
}

zk_uint16 PlayerStatusRecord::GetReductions(zk_int32 key) const {
    if (key < 1) return 0;
    const zk_uint32 low = LowerBoundReduction(key);
    if (low >= m_reductions.size() || m_reductions[low].key != key) return 0;
    // The first counter is the low byte and the second the high byte: 3 and 2 give 0x0203. A key
    // that is absent or below 1 gives 0.
    return static_cast<zk_uint16>(m_reductions[low].a | (m_reductions[low].b << 8));
}

// The layout is a 32-bit count, then 8-byte slots of key, two counters and two zero bytes. The
// size must match exactly, and unused slots are written as zero.
bool PlayerStatusRecord::CopyTableOut(void* buffer, zk_uint32 size) const {
    if (buffer == nullptr || size != kTableSize) return false;
    zk_uint8* out = static_cast<zk_uint8*>(buffer);
    std::memset(out, 0, kTableSize);
    ZKUT::StoreLittleEndian32(out, m_reductions.size());
    for (zk_uint32 i = 0; i < m_reductions.size(); ++i) {
        zk_uint8* slot = out + 4 + 8 * i;
        ZKUT::StoreLittleEndian32(slot, static_cast<zk_uint32>(m_reductions[i].key));
        slot[4] = m_reductions[i].a;
        slot[5] = m_reductions[i].b;
    }
    return true;
}

bool PlayerStatusRecord::CopyTableIn(const void* buffer, zk_uint32 size) {
    if (buffer == nullptr || size != kTableSize) return false;
    const zk_uint8* in = static_cast<const zk_uint8*>(buffer);
    // The save file is the user's: a count past the capacity, a key below 1 or keys out of order
    // would break the bisection, so such a table is refused whole.
    const zk_uint32 count = ZKUT::LoadLittleEndian32(in);
    if (count > kReductionCapacity) return false;
    // Starting at 0 lets one comparison refuse keys below 1, duplicates and descending keys alike.
    zk_int32 previous = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_int32 key = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(in + 4 + 8 * i));
        if (key <= previous) return false;
        previous = key;
    }
    // Cleared only after every key has passed, so a refused table leaves the present one intact.
    m_reductions.clear();
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint8* slot = in + 4 + 8 * i;
        m_reductions.push_back(
            Reduction{static_cast<zk_int32>(ZKUT::LoadLittleEndian32(slot)), slot[4], slot[5], {0, 0}});
    }
    return true;
}

bool PlayerStatusRecord::MeetsRequirements(zk_int32 key, zk_int32 attribute6, zk_int32 attribute7, zk_uint8 a,
                                           zk_uint8 b) const {
    const zk_uint16 reductions = GetReductions(key);
    // With a requirement of 20 and a reduction of 3, attribute6 has to reach 17. A reduction
    // larger than the requirement counts as a need of 0, not a negative one.
    const zk_int32 needA = static_cast<zk_int32>(a) - static_cast<zk_int32>(reductions & 0xFF);
    const zk_int32 needB = static_cast<zk_int32>(b) - static_cast<zk_int32>(reductions >> 8);
    return attribute6 >= (needA > 0 ? needA : 0) && attribute7 >= (needB > 0 ? needB : 0);
}

void PlayerStatusRecord::WriteSectionRecord(zk_uint8 (&out)[kSectionSize]) const {
    using namespace PlayerStatusRecordDetail;
    std::memset(out, 0, kSectionSize);
    zk_float32 oldest[4];
    GetOldestHistoryPosition(oldest);
    for (zk_int32 i = 0; i < 4; ++i) StoreFloat(out + kPositionAt + 4 * i, oldest[i]);
    for (zk_int32 i = 0; i < 3; ++i) StoreFloat(out + kFacingAt + 4 * i, m_facing[i]);
    // Read back only from version 103 records; ReadSectionRecord sets the flag to 0 for older
    // ones.
    out[kSavedFlagAt] = m_savedFlag;
    ZKUT::StoreLittleEndian32(out + kAreaAt, static_cast<zk_uint32>(GetOldestHistoryArea()));
    for (zk_int32 i = 0; i < kNameLength - 1 && m_name[i] != 0; ++i)
        ZKUT::StoreLittleEndian16(out + kNameAt + 2 * i, static_cast<zk_uint16>(m_name[i]));
    ZKUT::StoreLittleEndian32(out + kCharacterValueAt, static_cast<zk_uint32>(m_characterValue));
    ZKUT::StoreLittleEndian32(out + kRoundAt, static_cast<zk_uint32>(m_round));
    CopyTableOut(out + kTableAt, kTableSize);
}

// Accepts versions 101 to 103. The shorter 101 record has no reduction table, so loading one
// empties the reductions.
bool PlayerStatusRecord::ReadSectionRecord(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version) {
    using namespace PlayerStatusRecordDetail;
    if (version != 101 && version != 102 && version != 103) return false;
    const zk_uint32 needed = version == 101 ? kSectionSizeVersion101 : kSectionSize;
    if (bytes == nullptr || size < needed) return false;
    // The table first: a refused one leaves the whole record as it was.
    if (version != 101 && !CopyTableIn(bytes + kTableAt, kTableSize)) return false;
    if (version == 101) m_reductions.clear();
    ZKUT::ZKSpanReader reader(bytes, needed);
    reader.Seek(kNameAt);
    // At most 31 characters: the last one stays the terminator whatever the file holds.
    for (zk_int32 i = 0; i < kNameLength; ++i) m_name[i] = static_cast<zk_wchar>(reader.ReadU16LE());
    m_name[kNameLength - 1] = 0;
    // Reading all 32 name units leaves the reader at offset 100, where this value starts, so no
    // further seek is needed.
    m_characterValue = reader.ReadI32LE();
    const zk_int32 round = reader.ReadI32LE();
    // The round is brought into range here, so an out-of-range number in the record does not reach
    // GetRound.
    m_round = round < kMinRound ? kMinRound : (round > kMaxRound ? kMaxRound : round);
    m_savedFlag = version == 103 ? bytes[kSavedFlagAt] : 0;
    ZKUT::ZKSpanReader head(bytes, needed);
    zk_float32 position[3], facing[3];
    for (zk_float32& value : position) value = head.ReadF32LE();
    // Skips the stored fourth position component, which MakeLoadPlacement sets to 1 itself;
    // without this read the facing would start one float early.
    head.ReadF32LE();
    for (zk_float32& value : facing) value = head.ReadF32LE();
    head.Seek(kAreaAt);
    const zk_int32 area = head.ReadI32LE();
    // The history and m_facing are not touched, so a save made before the next accepted Sample or
    // FillHistory still writes the earlier ones.
    m_loaded = MakeLoadPlacement(area, position, facing);
    return !reader.HasFailed() && !head.HasFailed();
}

bool PlayerStatusRecord::Write(ZKIO::ZKOutputStream& out) const {
    zk_uint8 record[kSectionSize];
    WriteSectionRecord(record);
    return out.Write(record, kSectionSize) == kSectionSize;
}

bool PlayerStatusRecord::Read(ZKIO::ZKInputStream& in, zk_uint32 version) {
    if (version != 101 && version != 102 && version != 103) return false;
    // Version 101 takes fewer bytes from the stream, so whatever follows the section is not
    // consumed by mistake.
    const zk_uint32 size = version == 101 ? kSectionSizeVersion101 : kSectionSize;
    zk_uint8 record[kSectionSize] = {};
    if (in.Read(record, size) != static_cast<zk_int32>(size)) return false;
    return ReadSectionRecord(record, size, version);
}

// Gives 0 when the world, its data manager or the status record does not exist, so callers need no
// null checks of their own.
zk_int32 GetCurrentRound() {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const PlayerStatusRecord* progress = data != nullptr ? data->GetPlayerStatus() : nullptr;
    return progress != nullptr ? progress->GetRound() : 0;
}
