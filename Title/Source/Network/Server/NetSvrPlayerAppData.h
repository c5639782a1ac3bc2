// The application data record: the player data that ranking entries carry and that the game sends
// as its own, 120 bytes little-endian in its current form (version 101), 56 bytes in the older one
// (version 100):
//   0 version, 4 reserved, 8 and 12 two signed values, 16 the platform user id (17 UTF-16 units,
//   16 hexadecimal digits and a terminator), 50 the character name (32 UTF-16 units, NUL-padded),
//   114 six reserved bytes.
// Read and written field by field. The text fields keep every stored unit and one more that is
// always 0, so a name of 32 units without a terminator still ends in memory.
//
// Contract: any thread that owns the record. O(record size).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrPlayerAppData {
    static constexpr zk_uint32 kSize = 120;
    static constexpr zk_int32 kVersion = 101;
    static constexpr zk_uint32 kOldSize = 56;
    static constexpr zk_int32 kOldVersion = 100;
    static constexpr zk_uint32 kPlatformIdUnits = 17;
    static constexpr zk_uint32 kNameUnits = 32;

    zk_int32 version = kVersion;
    zk_uint32 reserved = 0;
    zk_int32 value1 = 0;
    zk_int32 value2 = 0;
    zk_wchar platformUserId[kPlatformIdUnits + 1] = {};
    zk_wchar characterName[kNameUnits + 1] = {};
    zk_uint8 tail[6] = {};

    // Every field zero (the version too).
    void Reset();
    // The record the bytes hold (ParseAppData): 0 when they are a record of a known version and its
    // length; else 1, and the record is the default one.
    zk_int32 Parse(const zk_uint8* data, zk_size_t size);
    zk_int32 Parse(const std::vector<zk_uint8>& bytes) { return Parse(bytes.data(), bytes.size()); }
};

// The record a byte vector holds: a zero record overlaid with the bytes when they are a record of
// a known version and exactly its length, else the default record (version 101, all else zero).
NetSvrPlayerAppData ParseAppData(const std::vector<zk_uint8>& bytes);
// Replaces the vector's contents by the record's 120 bytes.
void SerializeAppData(const NetSvrPlayerAppData& record, std::vector<zk_uint8>* bytes);
// The length of a record version (120 for 101, 56 for 100), 0 for an unknown one.
zk_uint32 AppDataLengthOfVersion(zk_int32 version);
// The platform user id a text holds when it is exactly 16 hexadecimal digits (either case) within
// maxUnits and then ends; false for anything else.
bool ParsePlatformUserId(const zk_wchar* text, zk_size_t maxUnits, zk_uint64* id);
