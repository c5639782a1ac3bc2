// The menus' fixed warps: the default place of "m10_02_00_00" (destination 0) and bonfire 4650
// of "m10_04_00_00" (destination 1), each handed to the event manager as where the player
// arrives and to the game manager as its map change.
//
// Contract: main thread only; O(1). Without a game nothing happens; without an event manager
// only the map change is asked for.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct EventMapEntry;
struct MapEntryRequest;

// The two records of a destination (index 0 or 1); false for any other index.
bool GetFixedWarpRecords(zk_int32 index, MapEntryRequest& destination, EventMapEntry& arrival);
// Answers whether the game manager took the map change (false for an unknown index or without a
// game).
bool WarpToFixedDestination(zk_int32 index);
