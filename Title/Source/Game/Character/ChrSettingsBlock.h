// The character settings block the boot scene hands the character manager at start-up: 52 entries
// of five words, a flag word, 208 bytes and a 64-bit word. The character manager keeps its copy;
// what the entries mean is for the code that reads them from it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrSettingsBlock {
    static constexpr zk_int32 kEntryCount = 52;
    static constexpr zk_int32 kEntryWords = 5;
    static constexpr zk_int32 kByteCount = 208;

    zk_uint32 entries[kEntryCount][kEntryWords];
    zk_uint32 flags;
    zk_uint8 bytes[kByteCount];
    zk_uint64 word;
    // Entries cleared, the flag bit clear, the bytes 0xFF, the word cleared.
    ChrSettingsBlock();
};
