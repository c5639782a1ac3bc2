// The record of a player message that the message histories hold, its 50-byte stored form, the
// record lists, and the 24-byte packed form in which a message's place travels to and from the
// game server. All stored and packed values are little-endian.
#pragma once

#include <array>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

// What a record's runtime link points at: the history's owner is told each raised count.
class NetMessageHistoryLink {
public:
    virtual ~NetMessageHistoryLink() = default;
    virtual void OnCountRaised(zk_uint32 count) = 0;
};

struct NetMessageHistoryRecord {
    static constexpr zk_int32 kVersion = 5;
    // A record of version 4 has no flag byte.
    static constexpr zk_int32 kVersionWithoutFlag = 4;
    static constexpr zk_uint32 kStoredSize = 50;
    static constexpr zk_uint32 kPlaceSize = 24;
    static constexpr zk_uint32 kContentSize = 12;

    zk_uint8 kind = 0;
    zk_uint32 messageId = 0;
    // Set by the history's owner at run time; never stored, null after reading.
    NetMessageHistoryLink* runtime = nullptr;
    // The message's place in the packed form; its first word (the version) is -1 while unset.
    std::array<zk_uint8, kPlaceSize> place{0xFF, 0xFF, 0xFF, 0xFF};
    std::array<zk_uint8, kContentSize> content{};
    zk_uint32 count = 0;
    zk_uint8 flag = 0;
};

// A message's place unpacked: position (w = 1), angle, a byte of the place, its map location words
// and a further word.
struct NetMessagePlace {
    static constexpr zk_int32 kVersion = 2;

    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    zk_float32 z = 0.0f;
    zk_float32 w = 1.0f;
    zk_float32 angle = 0.0f;
    zk_uint8 placeByte = 0;
    std::array<zk_uint8, 8> location{};
    zk_uint32 word = 0;
};

// A record list: records in order, never more than the list's capacity when read back.
class NetMessageHistoryList {
public:
    static constexpr zk_int32 kVersion = 5;
    static constexpr zk_uint32 kHeaderSize = 8;
    // Bytes the player data keeps for one stored list.
    static constexpr zk_uint32 kReservedSize = 538;

    explicit NetMessageHistoryList(zk_uint32 capacity) : m_capacity(capacity) {}

    zk_uint32 GetCapacity() const { return m_capacity; }
    zk_uint32 Count() const { return static_cast<zk_uint32>(m_records.size()); }
    // The record at the index (index < Count()).
    const NetMessageHistoryRecord& At(zk_uint32 index) const { return m_records[index]; }
    // Moves the records from the position on up by one; a position past the end appends.
    void Insert(zk_uint32 position, const NetMessageHistoryRecord& record);
    // The index of the record with the id, or -1.
    zk_int32 Find(zk_uint32 messageId) const;
    // Nothing for an index out of range.
    void SetRuntime(zk_uint32 index, NetMessageHistoryLink* value);
    // Nothing when no record has the id.
    void SetCount(zk_uint32 messageId, zk_uint32 count);
    // The new count of the record with the id, passed on to its runtime link; 0 and nothing
    // changed when no record has it.
    zk_uint32 RaiseCount(zk_uint32 messageId);
    // Removes the record with the id, keeping the order of the rest; false when there is none.
    bool Remove(zk_uint32 messageId);
    void Clear() { m_records.clear(); }

private:
    zk_uint32 m_capacity;
    std::vector<NetMessageHistoryRecord> m_records;
};

// The 50-byte stored form (version 5); false when the stream took fewer bytes.
bool WriteRecord(const NetMessageHistoryRecord& record, ZKIO::ZKOutputStream& out);
// One stored record of version 4 (flag 0) or 5; false for another version or a stream that ends
// early (the record is then left as it was).
bool ReadRecord(NetMessageHistoryRecord& record, ZKIO::ZKInputStream& in);
// The header (version 5, count) and every record.
bool WriteList(const NetMessageHistoryList& list, ZKIO::ZKOutputStream& out);
// Replaces the list's records with a stored list: false (list emptied) for a list version other
// than 5, a count above the capacity, or a record that does not read.
bool ReadList(NetMessageHistoryList& list, ZKIO::ZKInputStream& in);

// The packed form of the place with version 2, in 24 bytes.
bool PackPlace(const NetMessagePlace& place, std::vector<zk_uint8>& out);
// A packed place of version 1 or 2 in exactly 24 bytes; version 1 leaves the place's byte as it
// is. False (place untouched) otherwise.
bool UnpackPlace(const zk_uint8* packed, zk_uint32 length, NetMessagePlace& place);
// A place from a character's position and facing, the place's byte and its 12-byte map location
// (eight bytes of location words, then the further word).
NetMessagePlace MakePlace(const zk_float32 position[3], zk_float32 angle, zk_uint8 placeByte,
                          const zk_uint8 location[12]);
// The record's 24 place bytes followed by its flag.
std::array<zk_uint8, 25> GetPlaceKey(const NetMessageHistoryRecord& record);
