// Builds the player section of a save record for tests and the save fuzz corpus: the game data's
// 200 bytes, the assembly block at 200, the appearance at 364 (216 bytes), the equipped state's
// record at 580 (six words) and 32 special-effect word pairs (first words from 604, second words
// from 732), little-endian. Each other block is filled with a pattern of its own unless given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct PlayerSaveContents {
    // Byte b of a block holds seed + b (mod 256) for the block's seed.
    zk_uint8 gameDataSeed = 0x10;
    zk_uint8 assemblySeed = 0x40;
    zk_uint8 appearanceSeed = 0x80;
    // Hold style, left and right current weapon, left and right override, current spell.
    zk_int32 equipState[6] = {1, 0, 0, -1, -1, 0};
    // Pair i: (effect id, remaining duration).
    std::vector<std::pair<zk_uint32, zk_uint32>> effectPairs;
    // The equipment flag byte at 346 (inside the assembly block); -1 keeps the pattern.
    zk_int32 equipFlagByte = -1;
};

// The whole player section (860 bytes).
Bytes WritePlayerSaveRecord(const PlayerSaveContents& contents);

// The save fuzz target's seeds: its first byte the restore flags, then a record (whole, truncated,
// with garbage pairs).
std::vector<std::pair<std::string, Bytes>> PlayerSaveSeedImages();

}  // namespace ZKTest
