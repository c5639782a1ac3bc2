// Builds stored message history lists and packed message places as the game server and the player
// data hold them (little-endian): a list header (version, record count), records of version 5
// (50 bytes) or 4 (49 bytes, no flag), and 24-byte packed places.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct StoredHistoryRecord {
    zk_int32 version = 5;
    zk_uint8 kind = 0;
    zk_uint32 messageId = 0;
    Bytes place = Bytes(24, 0);  // cut or padded to 24
    Bytes content = Bytes(12, 0);  // cut or padded to 12
    zk_uint32 count = 0;
    zk_uint8 flag = 0;  // written only for version 5 and above
};

Bytes WriteStoredHistoryRecord(const StoredHistoryRecord& record);
Bytes WriteStoredHistoryList(zk_int32 version, const std::vector<StoredHistoryRecord>& records);

struct PackedPlaceFields {
    zk_uint32 version = 2;
    zk_int16 x = 0, y = 0, z = 0;  // 1/32 units
    zk_int8 angle = 0;
    zk_uint8 placeByte = 0;
    Bytes location = Bytes(8, 0);  // cut or padded to 8
    zk_uint32 word = 0;
};

Bytes WritePackedPlace(const PackedPlaceFields& fields);

// Named seeds of the message history fuzz target: the first byte picks the reader (even: a stored
// list, odd: a packed place), the rest is its input.
std::vector<std::pair<std::string, Bytes>> MessageHistorySeedImages();

}  // namespace ZKTest
