// A map area's data as the game manager reads it: its origin, its start points, its block links
// and its entry list. A built area's layout fills one when it loads (MapAreaLayout::GetAreaData);
// plain values, no cost beyond their copies.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// A start point (its position and its rotation as a unit quaternion), and a block link (an id and
// the offset to the linked block).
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
