// Stand-in for: map — area data
// A map area's data as the game manager reads it while no area holds it: its origin, its start
// points, its block links and its entry list, one area that tests script. Delete when the areas
// hand over their own.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// A start point, and a block link (an id and the offset to the linked block).
struct MapStartPoint {
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
struct MapBlockLink {
    zk_int32 id = 0;
    zk_float32 offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
struct MapAreaData {
    zk_float32 origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<MapStartPoint> startPoints;
    std::vector<MapBlockLink> blockLinks;
    // The area's entry list; its first entry is the material system's environment value.
    std::vector<zk_uint16> entryList;
};
// The area the stand-in map manager answers for every loaded map id.
MapAreaData& GetMapAreaData();
