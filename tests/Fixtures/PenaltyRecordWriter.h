// Builds saved online properties records for the penalty list: the list's 50 places of 8 bytes
// (player id, remaining time, little-endian) start at byte 664; the bytes before them are filler.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct PenaltyPlace {
    zk_uint32 playerId;
    zk_float32 remaining;
};

inline constexpr zk_size_t kPenaltyRecordOffset = 664;
inline constexpr zk_size_t kPenaltyRecordPlaces = 50;
inline constexpr zk_size_t kPenaltyRecordSize = kPenaltyRecordOffset + kPenaltyRecordPlaces * 8;

// The places in order, then (0, -1.0) up to 50 (more than 50 places are cut); filler 0xCD.
Bytes WritePenaltyRecord(const std::vector<PenaltyPlace>& places);

// Named seeds of the saved penalty record fuzz target.
std::vector<std::pair<std::string, Bytes>> PenaltyRecordSeedImages();

}  // namespace ZKTest
