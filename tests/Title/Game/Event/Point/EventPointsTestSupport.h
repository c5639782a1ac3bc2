// An event point manager that knows only the locations a test gives it, by map, for the tests of
// the point manager's callers (installed through a sub-manager factory).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"

namespace EventPointsTestSupport {

class FakePointManager : public EventPointManager {
public:
    const MapGeneralLocation* Evaluate(zk_int32 mapId, zk_int32 locationId) const override {
        for (const auto& point : points)
            if (point.first == mapId && point.second->GetEventId() == locationId) return point.second.get();
        return nullptr;
    }
    MapGeneralLocation* Add(zk_int32 mapId, const MapGeneralLocationTestSupport::LocationRow& row) {
        points.emplace_back(mapId, row.Make());
        return points.back().second.get();
    }
    // (map id, location)
    std::vector<std::pair<zk_int32, std::unique_ptr<MapGeneralLocation>>> points;
};

}  // namespace EventPointsTestSupport
