// An event that names a map, as the game manager's map broadcast hands it to the map and camera
// managers.
//
// Contract: plain data, passed by reference for the length of the broadcast.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct GameMapEvent {
    zk_int32 mapId = -1;
    // The map block link byte: 0 none; the absolute value names the block link, a negative value
    // reverses its offset.
    zk_int8 blockLink = 0;
};
