// The character settings block the boot scene hands the characters at start-up: 52 entries of
// five words, a flag word, 208 bytes and a 64-bit word; the entries' meaning is the reader's. Its
// constructor sits with the local player's stand-in (LocalPlayerStandIn.cpp) until the reader
// lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrSettingsBlock {
    zk_uint32 entries[52][5];
    zk_uint32 flags;
    zk_uint8 bytes[208];
    zk_uint64 word;
    // Entries cleared, the flag bit clear, the bytes 0xFF, the word cleared.
    ChrSettingsBlock();
};
