// Writes the 120-byte application data record (and its older 56-byte form) the way the server
// hands it over: little-endian, field by field, each field given by the test, so readers can be
// fed well-formed, truncated and odd records alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZKTest {

struct PlayerInfoRecordFields {
    std::int32_t version = 101;
    std::uint32_t reserved = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    // Up to 17 units are written (a longer text is cut, a shorter one NUL-padded).
    std::u16string platformUserId;
    // Up to 32 units are written.
    std::u16string characterName;
    std::uint8_t tail[6] = {0, 0, 0, 0, 0, 0};
};

// The 120 bytes of the record; size other than 120 cuts or zero-pads the bytes to that length.
std::vector<std::uint8_t> BuildPlayerInfoRecord(const PlayerInfoRecordFields& fields, std::size_t size = 120);

}  // namespace ZKTest
