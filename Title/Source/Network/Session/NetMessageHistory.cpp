/*
 * Keeps an ordered list of message records and turns records, lists and places into fixed
 * little-endian bytes and back. Values are placed byte by byte at set offsets, so the stored form
 * does not depend on struct padding or the machine's byte order. Readers check the version first,
 * and ReadList leaves an empty list on failure rather than a partial one. A record's place is held
 * in the packed form that PackPlace makes and UnpackPlace reads.
 */
#include "Title/Source/Network/Session/NetMessageHistory.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace NetMessageHistoryDetail {

// Places keep positions in 1/32 units.
constexpr zk_int32 kPositionBits = 5;

void Put32(zk_uint8* at, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<zk_uint8>(value >> (8 * i));
}

zk_uint32 Get32(const zk_uint8* at) {
    return static_cast<zk_uint32>(at[0]) | static_cast<zk_uint32>(at[1]) << 8 | static_cast<zk_uint32>(at[2]) << 16 |
           static_cast<zk_uint32>(at[3]) << 24;
}

void Put16(zk_uint8* at, zk_uint16 value) {
    at[0] = static_cast<zk_uint8>(value);
    at[1] = static_cast<zk_uint8>(value >> 8);
}

zk_int16 Get16(const zk_uint8* at) {
    // The cast to a signed type restores negative values: bytes FF FF give -1, not 65535.
    return static_cast<zk_int16>(static_cast<zk_uint16>(at[0] | at[1] << 8));
}

// A stream may deliver less than asked, so reading goes on until the size is reached. An end or
// error (0 or less) fails, and the bytes taken so far stay consumed.
bool ReadExact(ZKIO::ZKInputStream& in, zk_uint8* buffer, zk_uint32 size) {
    zk_uint32 done = 0;
    while (done < size) {
        const zk_int32 got = in.Read(buffer + done, size - done);
        if (got <= 0) return false;
        done += static_cast<zk_uint32>(got);
    }
    return true;
}

}  // namespace NetMessageHistoryDetail

// ---- NetMessageHistoryList

void NetMessageHistoryList::Insert(zk_uint32 position, const NetMessageHistoryRecord& record) {
    // A position past the end appends: position 7 in a list of three becomes 3.
    if (position > m_records.size()) position = static_cast<zk_uint32>(m_records.size());
    m_records.insert(m_records.begin() + position, record);
}

// Returns the first match, so if an id is listed twice, SetCount, RaiseCount and Remove touch only
// the earlier record.
zk_int32 NetMessageHistoryList::Find(zk_uint32 messageId) const {
    for (zk_uint32 i = 0; i < m_records.size(); ++i)
        if (m_records[i].messageId == messageId) return static_cast<zk_int32>(i);
    return -1;
}

// Works by index, not id, and an index shifts when a record is inserted or removed before it.
void NetMessageHistoryList::SetRuntime(zk_uint32 index, NetMessageHistoryLink* value) {
    if (index < m_records.size()) m_records[index].runtime = value;
}

void NetMessageHistoryList::SetCount(zk_uint32 messageId, zk_uint32 count) {
    const zk_int32 index = Find(messageId);
    // Sets the number silently; only RaiseCount tells the linked object.
    if (index >= 0) m_records[static_cast<zk_uint32>(index)].count = count;
}

zk_uint32 NetMessageHistoryList::RaiseCount(zk_uint32 messageId) {
    const zk_int32 index = Find(messageId);
    if (index < 0) return 0;
    NetMessageHistoryRecord& record = m_records[static_cast<zk_uint32>(index)];
    ++record.count;
    // The link gets the new count. It must not insert into or remove from this list, because the
    // record is read once more after the call.
    if (record.runtime != nullptr) record.runtime->OnCountRaised(record.count);
    return record.count;
}

bool NetMessageHistoryList::Remove(zk_uint32 messageId) {
    const zk_int32 index = Find(messageId);
    if (index < 0) return false;
    m_records.erase(m_records.begin() + index);
    return true;
}

// ---- Stored form

bool WriteRecord(const NetMessageHistoryRecord& record, ZKIO::ZKOutputStream& out) {
    using namespace NetMessageHistoryDetail;
    // Layout: version at 0, kind at 4, id at 5, place at 9, content at 33, count at 45 and flag at
    // 49. The runtime pointer is not stored.
    zk_uint8 bytes[NetMessageHistoryRecord::kStoredSize];
    Put32(bytes, static_cast<zk_uint32>(NetMessageHistoryRecord::kVersion));
    bytes[4] = record.kind;
    Put32(bytes + 5, record.messageId);
    std::memcpy(bytes + 9, record.place.data(), NetMessageHistoryRecord::kPlaceSize);
    std::memcpy(bytes + 33, record.content.data(), NetMessageHistoryRecord::kContentSize);
    Put32(bytes + 45, record.count);
    bytes[49] = record.flag;
    return out.Write(bytes, sizeof(bytes)) == sizeof(bytes);
}

bool ReadRecord(NetMessageHistoryRecord& record, ZKIO::ZKInputStream& in) {
    using namespace NetMessageHistoryDetail;
    zk_uint8 bytes[NetMessageHistoryRecord::kStoredSize] = {};
    // The version is read alone because it decides how many bytes follow.
    if (!ReadExact(in, bytes, 4)) return false;
    const zk_int32 version = static_cast<zk_int32>(Get32(bytes));
    if (version != NetMessageHistoryRecord::kVersion && version != NetMessageHistoryRecord::kVersionWithoutFlag)
        return false;
    // The form without the flag is one byte shorter. Asking for the full length would take the
    // first byte of the next record in a list.
    const zk_uint32 rest = NetMessageHistoryRecord::kStoredSize - 4 - (version == NetMessageHistoryRecord::kVersion ? 0 : 1);
    if (!ReadExact(in, bytes + 4, rest)) return false;
    // The caller's record is changed only from here on, once all bytes have arrived, so a failed
    // read leaves it as it was.
    record.kind = bytes[4];
    record.messageId = Get32(bytes + 5);
    record.runtime = nullptr;
    std::memcpy(record.place.data(), bytes + 9, NetMessageHistoryRecord::kPlaceSize);
    std::memcpy(record.content.data(), bytes + 33, NetMessageHistoryRecord::kContentSize);
    record.count = Get32(bytes + 45);
    record.flag = version == NetMessageHistoryRecord::kVersion ? bytes[49] : 0;
    return true;
}

bool WriteList(const NetMessageHistoryList& list, ZKIO::ZKOutputStream& out) {
    using namespace NetMessageHistoryDetail;
    zk_uint8 header[NetMessageHistoryList::kHeaderSize];
    Put32(header, static_cast<zk_uint32>(NetMessageHistoryList::kVersion));
    Put32(header + 4, list.Count());
    // A failed write stops at once, and what was written before it stays in the stream.
    if (out.Write(header, sizeof(header)) != sizeof(header)) return false;
    for (zk_uint32 i = 0; i < list.Count(); ++i)
        if (!WriteRecord(list.At(i), out)) return false;
    return true;
}

bool ReadList(NetMessageHistoryList& list, ZKIO::ZKInputStream& in) {
    using namespace NetMessageHistoryDetail;
    list.Clear();
    zk_uint8 header[NetMessageHistoryList::kHeaderSize];
    if (!ReadExact(in, header, sizeof(header))) return false;
    if (static_cast<zk_int32>(Get32(header)) != NetMessageHistoryList::kVersion) return false;
    const zk_uint32 count = Get32(header + 4);
    // Checked before any record is read, since Insert tests no limit itself and a damaged count
    // could otherwise grow the list far beyond its capacity.
    if (count > list.GetCapacity()) return false;
    for (zk_uint32 i = 0; i < count; ++i) {
        NetMessageHistoryRecord record;
        if (!ReadRecord(record, in)) {
            list.Clear();
            return false;
        }
        // Inserting at the end keeps the stored order.
        list.Insert(list.Count(), record);
    }
    return true;
}

// ---- Packed place

bool PackPlace(const NetMessagePlace& place, std::vector<zk_uint8>& out) {
    using namespace NetMessageHistoryDetail;
    out.assign(NetMessageHistoryRecord::kPlaceSize, 0);
    zk_uint8* at = out.data();
    Put32(at, static_cast<zk_uint32>(NetMessagePlace::kVersion));
    // Sixteen signed bits of 1/32 units span -1024 to just under 1024; 10.5 is kept as 336.
    Put16(at + 4, static_cast<zk_uint16>(NetQuantizeFixed(place.x, kPositionBits)));
    Put16(at + 6, static_cast<zk_uint16>(NetQuantizeFixed(place.y, kPositionBits)));
    Put16(at + 8, static_cast<zk_uint16>(NetQuantizeFixed(place.z, kPositionBits)));
    // Wrapped first, so that angles a full turn apart are packed alike.
    at[10] = static_cast<zk_uint8>(NetQuantizeAngle8(NetWrapAngle(place.angle)));
    at[11] = place.placeByte;
    std::memcpy(at + 12, place.location.data(), place.location.size());
    Put32(at + 20, place.word);
    return true;
}

bool UnpackPlace(const zk_uint8* packed, zk_uint32 length, NetMessagePlace& place) {
    using namespace NetMessageHistoryDetail;
    // Fewer bytes than the packed form holds are refused too: nothing is read past what was given.
    if (packed == nullptr || length != NetMessageHistoryRecord::kPlaceSize) return false;
    const zk_uint32 version = Get32(packed);
    // Both versions have the same length and layout; they differ in whether byte 11 is used.
    if (version != 1 && version != 2) return false;
    place.x = NetDequantizeFixed(Get16(packed + 4), kPositionBits);
    place.y = NetDequantizeFixed(Get16(packed + 6), kPositionBits);
    place.z = NetDequantizeFixed(Get16(packed + 8), kPositionBits);
    place.w = 1.0f;
    // The signed cast matters: byte C0 is -64, not 192.
    place.angle = NetDequantizeAngle8(static_cast<zk_int8>(packed[10]));
    // With version 1 the caller's placeByte is left untouched, so it should be set beforehand.
    if (version >= 2) place.placeByte = packed[11];
    std::memcpy(place.location.data(), packed + 12, place.location.size());
    place.word = Get32(packed + 20);
    return true;
}

NetMessagePlace MakePlace(const zk_float32 position[3], zk_float32 angle, zk_uint8 placeByte,
                          const zk_uint8 location[12]) {
    NetMessagePlace place;
    place.x = position[0];
    place.y = position[1];
    place.z = position[2];
    place.w = 1.0f;
    place.angle = angle;
    place.placeByte = placeByte;
    std::memcpy(place.location.data(), location, place.location.size());
    // The word is taken from location bytes 8 to 11. PackPlace puts it at offset 20, so the twelve
    // location bytes end up in order at 12 to 23.
    place.word = NetMessageHistoryDetail::Get32(location + 8);
    return place;
}

std::array<zk_uint8, 25> GetPlaceKey(const NetMessageHistoryRecord& record) {
    std::array<zk_uint8, 25> key{};
    std::memcpy(key.data(), record.place.data(), record.place.size());
    // The flag is part of the key, so the same place with another flag gives a different key.
    // Message id, content and count play no part.
    key[24] = record.flag;
    return key;
}
