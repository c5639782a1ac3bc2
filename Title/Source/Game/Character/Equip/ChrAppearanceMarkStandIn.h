// Stand-in for: events — the local player's appearance state word (MarkPlayerAppearance)
// A warp that asks for a new appearance marks the local player's appearance assembly once the map
// change is accepted (bit 0x40 of one of its state words). Which word, and what the assembly does
// with the bit, no part of the game describes yet: the stand-in logs each mark to the game call
// log ("ChrAppearance.MarkPlayerAppearance") and counts it. Delete when the appearance assembly's
// state words land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Bit 0x40 of the local player's appearance state word; nothing without a local player.
void MarkPlayerAppearance();
// How many marks reached a local player since the process started.
zk_int32 GetPlayerAppearanceMarkCount();
