// Stand-in for: player game data — player data counters
// The 8-bit counters of the player's game data that the key table's rows select (a key of 0 or 1;
// any other key reads 0 and stores nothing). The player data keeps them nowhere yet, so the
// stand-in holds them for the process. Delete when the player data lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

inline constexpr zk_int32 kPlayerCounterKeyCount = 2;

zk_uint8 GetPlayerCounter(zk_int32 key);
void SetPlayerCounter(zk_int32 key, zk_uint8 value);
// Every counter back to 0.
void ResetPlayerCounters();
