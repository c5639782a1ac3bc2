/*
 * Turns two kinds of binary block from the game into vectors of records. Load and
 * LYReadStreamMarkers test each range in 64 bits before reading it. Find searches the copies Load
 * made, so it no longer needs the block.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"

#include <cstring>

namespace ZKLY {

namespace LYDuckTableDetail {

template <class V>
V ReadAt(const zk_uint8* bytes, zk_uint32 offset) {
    // Offsets need not be aligned for V, so the bytes are copied out instead of read through a
    // cast pointer.
    V value;
    std::memcpy(&value, bytes + offset, sizeof(V));
    return value;
}

}  // namespace LYDuckTableDetail

bool LYDuckTable::Load(void* block, zk_uint32 expected) {
    using LYDuckTableDetail::ReadAt;
    records.clear();
    if (block == nullptr || expected < 12) return false;
    zk_uint8* bytes = static_cast<zk_uint8*>(block);
    if (ReadAt<zk_uint32>(bytes, 0) != expected) return false;
    const zk_uint16 count = ReadAt<zk_uint16>(bytes, 10);
    if (count == 0) return true;
    // Byte 45 and the word at 48 are read next, which takes 48 + 4 bytes; a block without entries
    // has already passed with less.
    if (expected < 52) return false;
    const zk_uint32 first = bytes[45] < 3 ? ReadAt<zk_uint32>(bytes, 4) : ReadAt<zk_uint32>(bytes, 48);
    // Every entry inside the block, counted in 64 bits so that no offset wraps.
    const zk_uint64 end = static_cast<zk_uint64>(first) + static_cast<zk_uint64>(count) * kEntrySize;
    // With first 64 and count 3 the end is 64 + 3 * 32 = 160, so a block of 160 bytes just fits.
    if (end > expected) return false;
    records.resize(count);
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint8* entry = bytes + first + i * kEntrySize;
        if (ReadAt<zk_uint32>(entry, 4) > kLastChannel) {
            const zk_uint32 last = kLastChannel;
            std::memcpy(entry + 4, &last, sizeof(last));
        }
        std::memcpy(&records[i], entry, kEntrySize);
    }
    return true;
}

const LYDuckRecord* LYDuckTable::Find(const char* eventName) const {
    if (eventName == nullptr) return nullptr;
    for (const LYDuckRecord& record : records) {
        // strncmp stops after 24 characters, so a longer event name with the same first 24 would
        // match; the length test rules that out.
        if (std::strncmp(record.name, eventName, sizeof(record.name)) == 0 &&
            (strnlen(eventName, sizeof(record.name) + 1) <= sizeof(record.name))) {
            return &record;
        }
    }
    return nullptr;
}

bool LYReadStreamMarkers(const void* block, zk_uint32 size, std::vector<LYStreamMarker>& markers) {
    using LYDuckTableDetail::ReadAt;
    if (block == nullptr || size < 12) return true;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(block);
    if (std::memcmp(bytes, "LWYL", 4) != 0) return true;
    const zk_uint32 count = ReadAt<zk_uint32>(bytes, 8);
    // Collected apart, so that a bad block leaves the caller's list as it was.
    std::vector<LYStreamMarker> read;
    zk_uint64 at = 12;
    for (zk_uint32 i = 0; i < count; ++i) {
        if (at + 4 > size) return false;
        const zk_uint32 length = ReadAt<zk_uint32>(bytes, static_cast<zk_uint32>(at));
        at += 4;
        // A marker named "abc" takes 4 + 3 + 4 = 11 bytes; the sum is 64-bit, so a huge length
        // cannot wrap past the test.
        if (at + length + 4 > size) return false;
        LYStreamMarker marker;
        marker.name.assign(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
        marker.value = ReadAt<zk_uint32>(bytes, static_cast<zk_uint32>(at));
        at += 4;
        read.push_back(marker);
    }
    markers.insert(markers.end(), read.begin(), read.end());
    return true;
}

}  // namespace ZKLY
