// Builds the 200-byte record of a player's game data for tests and the fuzz corpus of its reader:
// eleven 16-bit attributes, 0 at 22, then 32-bit level, currency and its two totals, hit points,
// seven rate floats, twenty counters and their sum; then the hollow count, the affiliation, ten
// seen flags, ten values, ten 16-bit affiliation counters and the two flag bytes, little-endian.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct PlayerGameDataContents {
    zk_int16 attributes[11] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    zk_int32 level = 37;
    zk_uint32 currency = 0;
    zk_uint32 totalA = 0;
    zk_uint32 totalB = 0;
    zk_int32 hitPoints = 0;
    zk_float32 rates[7] = {};
    zk_int32 counters[20] = {};
    zk_int32 counterSum = 0;
    zk_uint8 hollowCount = 0;
    zk_uint8 affiliation = 0;
    zk_uint8 seen[10] = {};
    zk_uint8 values[10] = {};
    zk_int16 affiliationCounters[10] = {};
    zk_uint8 flagByte = 0;
    zk_uint8 secondFlag = 0;
};

Bytes WritePlayerGameDataRecord(const PlayerGameDataContents& contents);

// The fuzz target's seeds: its first byte the lock bits, then a record (whole, out of range,
// short, empty).
std::vector<std::pair<std::string, Bytes>> PlayerGameDataSeedImages();

}  // namespace ZKTest
