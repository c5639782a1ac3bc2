// Writes voice sync data files ("VSDF", little-endian): a 16-byte header (magic, version, the
// signed index of the last entry, a zero byte at 12) and 12-byte entries (low part, high part,
// value), sorted by key as the game reads them. Options make the refused variants.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct VoiceSyncEntry {
    zk_uint32 high;
    zk_uint32 low;
    zk_float32 value;
};

struct VoiceSyncOptions {
    zk_uint16 version = 2;
    zk_uint8 byte12 = 0;
    // The last index written; -2 writes the entry count minus one.
    zk_int32 lastIndex = -2;
    bool sort = true;
};

std::vector<zk_uint8> WriteVoiceSync(std::vector<VoiceSyncEntry> entries, const VoiceSyncOptions& options = {});

}  // namespace ZKTest
