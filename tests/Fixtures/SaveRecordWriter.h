// Builds the player's save records as the save file holds them, current and old versions, for
// the record tests and the save-record fuzz corpus: the player data block (version 110, 844
// bytes), the game progress record (versions 101, 102 and 103), the option settings (version 101
// and 102, the same 812 bytes) and the save-slot summaries (version 108 with 480-byte entries and
// version 109). Little-endian throughout; unset bytes are zero.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// A version-110 player data block: byte b of the first 362 bytes holds seed + b, slot entry i
// (0-47, in the 48-entry table at 364) holds 1000 + i, the trailer at 556 bytes 0xA0 + b, the
// equipment state at 564 bytes 0xC0 + b, the 64 effect words from 588 holding 5000 + i.
Bytes WritePlayerBlockVersion110(zk_uint8 seed);

struct ProgressRecordContents {
    zk_float32 position[3] = {1.0f, 2.0f, 3.0f};
    zk_float32 facing[3] = {0.0f, 0.0f, 1.0f};
    zk_uint8 savedFlag = 0;
    // Bytes 29 and 31, which only version 103 reads (as zero padding).
    zk_uint8 padding29 = 0;
    zk_uint8 padding31 = 0;
    zk_int32 area = -1;
    std::u16string name;
    zk_int32 characterValue = 0;
    zk_int32 round = 1;
    // Written as the count when set, else the number of entries (key, A, B).
    zk_int32 countOverride = -1;
    struct Entry {
        zk_int32 key;
        zk_uint8 a;
        zk_uint8 b;
    };
    std::vector<Entry> reductions;
};
// Version 101 gives 108 bytes (no table), 102 and 103 give 1136.
Bytes WriteProgressRecord(const ProgressRecordContents& contents, zk_uint32 version);

struct OptionRecordContents {
    zk_uint8 game[16] = {};
    zk_uint8 screen[4] = {};
    zk_uint8 keyboard[20] = {};
    zk_int32 keyCount = 0;
    // Key map entries (action, key, modifier), written in full whatever the count says.
    std::vector<std::vector<zk_int32>> keys;
};
// 812 bytes (versions 101 and 102 share the layout).
Bytes WriteOptionRecord(const OptionRecordContents& contents);

struct SummaryEntryContents {
    zk_int32 slot = 0;
    std::u16string name;
    zk_uint32 playTime = 0;
    zk_int32 location = 0;
    zk_int16 level = 0;
    zk_uint8 affiliation = 0;
    zk_uint8 flags = 0;
    zk_uint8 flagByte = 0;
    zk_uint32 onlineValues[2] = {0, 0};
    // Equipment slot entry i holds 2000 + i (48 in version 108, 52 in 109).
    bool equipment = true;
};
struct SummaryRecordContents {
    zk_int32 currentSlot = 0;
    zk_int32 entryCount = 10;
    zk_uint8 headerOptions[4] = {1, 0, 0, 0};  // in the header's order: first, second, fourth, third
    zk_uint8 writtenWithKind = 0;
    std::vector<SummaryEntryContents> entries;
};
// Version 108: 4816 bytes; 109: 4976.
Bytes WriteSummaryRecord(const SummaryRecordContents& contents, zk_uint32 version);

// The save-record fuzz target's seeds: a selector byte (record and version), then the record.
std::vector<std::pair<std::string, Bytes>> SaveRecordSeedImages();

}  // namespace ZKTest
