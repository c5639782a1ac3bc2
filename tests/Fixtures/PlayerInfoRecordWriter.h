// Writes the 120-byte application data record (and its older 56-byte form) the way the server
// hands it over: little-endian, field by field, each field given by the test, so readers can be
// fed well-formed, truncated and odd records alike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

namespace ZKTest {

// The ranking replies as the ranking fuzz target reads them from its input: a kind byte (0 a
// page, 1 the own entry, 2 a detail, 3 the world record, 4 the basic information), then for pages
// and the own entry a count byte and per entry its five values (20 bytes, little-endian), a length
// byte and that many bytes of application data; for the others the rest of the input is the
// detail bytes or the values.
struct RankingReplyEntry {
    std::int32_t values[5] = {0, 0, 0, 0, 0};
    std::vector<std::uint8_t> appData;
};
std::vector<std::uint8_t> EncodeRankingReply(std::uint8_t kind, const std::vector<RankingReplyEntry>& entries,
                                             const std::vector<std::uint8_t>& rest = {});

// Seed corpora: records of assorted versions and lengths, and replies of 0 to 101 entries.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> AppDataSeedImages();
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> RankingReplySeedImages();

}  // namespace ZKTest
