// The game progress record: what belongs to the slot rather than to the character body (name,
// character value, playthrough round, the last five sampled positions and their areas, the
// facing, and the table of item requirement reductions). The game data manager owns it and samples
// the player's placement into it every frame; the game progress save section writes and reads its
// 1136-byte section record.
//
// Main thread only. Sampling is O(1); a reduction lookup is a bisection over at most 128 keys, an
// insert moves at most 127 entries.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Util/NvdFixedVector.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

// What the progress record samples of the map manager's player placement record.
struct ProgressPlacementSample {
    zk_uint32 stateWord = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 direction[3] = {0.0f, 0.0f, 1.0f};
    zk_int32 areaNumber = -1;
};

// Where a loaded slot places the player: the oldest history entry's area and position (x, y, z,
// 1.0) and the rotation (quaternion x, y, z, w) that turns the forward axis to the saved facing.
struct ProgressLoadPlacement {
    zk_int32 areaNumber = -1;
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class PlayerStatusRecord {
public:
    static constexpr zk_int32 kNameLength = 32;
    static constexpr zk_int32 kHistoryCount = 5;
    static constexpr zk_uint32 kReductionCapacity = 128;
    // The table as the section holds it: a 32-bit count, then 128 slots of 8 bytes.
    static constexpr zk_uint32 kTableSize = 4 + 8 * kReductionCapacity;
    static constexpr zk_uint32 kSectionVersion = 103;
    static constexpr zk_uint32 kSectionSize = 1136;
    static constexpr zk_uint32 kSectionSizeVersion101 = 108;
    // The sample runs only while every one of these bits is set in the placement's state word.
    static constexpr zk_uint32 kSampleStateMask = 0xDF;
    // A move of 0.3 units (squared) advances the history.
    static constexpr zk_float32 kAdvanceDistanceSquared = 0.09f;
    static constexpr zk_int32 kMinRound = 1;
    static constexpr zk_int32 kMaxRound = 99;

    struct Reduction {
        zk_int32 key;
        zk_uint8 a;
        zk_uint8 b;
        zk_uint8 zero[2];
    };

    // Everything zero, then restart pending, round 1, every history area -1 and the table empty.
    PlayerStatusRecord();
    PlayerStatusRecord(const PlayerStatusRecord&) = delete;
    PlayerStatusRecord& operator=(const PlayerStatusRecord&) = delete;

    // The per-frame sample of the player's placement (nothing unless the state word holds all of
    // kSampleStateMask).
    void Sample(const ProgressPlacementSample& placement);
    // The next sample fills the whole history (the player is placed anew).
    void RequestRestart() { m_restartPending = 1; }
    bool IsRestartPending() const { return m_restartPending != 0; }
    void FillHistory(const zk_float32 (&position)[3], zk_int32 areaNumber, const zk_float32 (&facing)[3]);
    // The entry after the newest, while the history is valid; else -1 and (0, 0, 0, 1.0).
    zk_int32 GetOldestHistoryArea() const;
    void GetOldestHistoryPosition(zk_float32 (&out)[4]) const;
    bool IsHistoryValid() const { return m_historyValid != 0; }
    zk_uint16 GetHistoryIndex() const { return m_historyIndex; }
    const zk_float32* GetFacing() const { return m_facing; }
    const zk_float32* GetCurrentPosition() const { return m_currentPosition; }
    // Where the last section record read places the player: its oldest position, its area and its
    // facing (the defaults before any read).
    const ProgressLoadPlacement& GetLoadedPlacement() const { return m_loaded; }
    // The placement of an area, a position and a facing: yaw atan2(x, z), pitch
    // atan2(y, sqrt(x^2 + z^2)), as half-angles of the quaternion.
    static ProgressLoadPlacement MakeLoadPlacement(zk_int32 areaNumber, const zk_float32 (&position)[3],
                                                   const zk_float32 (&facing)[3]);

    zk_int32 GetRound() const { return m_round; }
    void SetRound(zk_int32 round) { m_round = round; }
    zk_int32 GetCharacterValue() const { return m_characterValue; }
    void SetCharacterValue(zk_int32 value) { m_characterValue = value; }
    zk_uint8 GetSavedFlag() const { return m_savedFlag; }
    void SetSavedFlag(zk_uint8 flag) { m_savedFlag = flag; }
    // The name, zero-terminated (at most 31 characters).
    const zk_wchar* GetName() const { return m_name; }
    // Takes at most 31 characters of a zero-terminated name (null: empty).
    void SetName(const zk_wchar* name);

    // Keys below 1 are ignored; an existing key's counter grows by the amount (8-bit, wrapping); a
    // new key is inserted in key order with its other counter 0, or dropped when the table is full.
    void AddReductionA(zk_int32 key, zk_int32 amount);
    void AddReductionB(zk_int32 key, zk_int32 amount);
    // A in the low byte, B in the high byte; 0 for an absent key or one below 1.
    zk_uint16 GetReductions(zk_int32 key) const;
    zk_uint32 GetReductionCount() const { return m_reductions.size(); }
    // Exactly kTableSize bytes (count, then the 128 slots); any other size or a null buffer fails.
    // A table coming in must hold at most 128 entries with keys above 0 in strictly rising order,
    // else it is refused and the record keeps its own.
    bool CopyTableOut(void* buffer, zk_uint32 size) const;
    bool CopyTableIn(const void* buffer, zk_uint32 size);
    void ClearTable() { m_reductions.clear(); }
    // The item-use rule: effective attributes 6 and 7 against an item's requirements a and b, each
    // lowered by the key's reductions (not below 0).
    bool MeetsRequirements(zk_int32 key, zk_int32 attribute6, zk_int32 attribute7, zk_uint8 a, zk_uint8 b) const;

    // The section record (version 103, kSectionSize bytes).
    void WriteSectionRecord(zk_uint8 (&out)[kSectionSize]) const;
    // Versions 101 (108 bytes), 102 and 103 (1136 bytes): the name, the character value, the round
    // (into 1..99), the saved flag (0 for 101 and 102) and the table (empty for 101). False for
    // another version, a short block or a refused table; the record then stays as it was.
    bool ReadSectionRecord(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version);
    // The same through a stream: writes kSectionSize bytes; reads the version's size.
    bool Write(ZKIO::ZKOutputStream& out) const;
    bool Read(ZKIO::ZKInputStream& in, zk_uint32 version);

private:
    void AddReduction(zk_int32 key, zk_int32 amount, bool first);
    // The index of the first reduction whose key is not below the key (the count when none).
    zk_uint32 LowerBoundReduction(zk_int32 key) const;

    zk_wchar m_name[kNameLength];
    zk_int32 m_characterValue;
    zk_int32 m_round;
    zk_float32 m_currentPosition[3];
    zk_float32 m_history[kHistoryCount][3];
    zk_uint16 m_historyIndex;
    zk_uint8 m_restartPending;
    zk_uint8 m_historyValid;
    zk_uint8 m_savedFlag;
    zk_float32 m_facing[3];
    zk_int32 m_historyAreas[kHistoryCount];
    NvdFixedVector<Reduction, kReductionCapacity> m_reductions;
    ProgressLoadPlacement m_loaded;
};

// The playthrough round: the progress record's round (an online session's own round is not asked
// yet), 0 without a game manager, a game data manager or the record.
zk_int32 GetCurrentRound();
