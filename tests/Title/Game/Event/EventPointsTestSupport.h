// An event point manager that knows only the locations a test gives it, by map, for the tests of
// the point manager's callers (installed through a sub-manager factory).
#pragma once

#include <utility>
#include <vector>

#include "Title/Source/Game/Event/EventPointManager.h"
#include "Title/Source/Game/Map/MapGeneralLocationStandIn.h"

namespace EventPointsTestSupport {

class FakePointManager : public EventPointManager {
public:
    const MapGeneralLocation* Evaluate(zk_int32 mapId, zk_int32 locationId) const override {
        for (const auto& point : points)
            if (point.first == mapId && point.second.id == locationId) return &point.second;
        return nullptr;
    }
    // (map id, location)
    std::vector<std::pair<zk_int32, MapGeneralLocation>> points;
};

}  // namespace EventPointsTestSupport
