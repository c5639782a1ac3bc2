// A region whose navigation faces event commands mark and cost (kind 7).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"

class MapGeneralNavimeshLocation : public MapGeneralLocation {
public:
    explicit MapGeneralNavimeshLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The map id of the location's area.
    zk_int32 mapId = -1;
    // The navigation nodes listed, with the marks and cost event commands set on them.
    std::vector<zk_int32> naviNodes;
    zk_uint32 naviMarks = 0;
    zk_int32 naviCost = -1;
};
