// Areas built by hand in a map manager's area table by slot, in the place of its world's: a test
// places an area (its slot field takes the slot) and takes it out again with null. While any area
// is placed on a manager, the manager answers the placed areas alone; once the last one is taken
// out it answers its world's again.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaTable.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

namespace ZKTest {

class PlacedMapAreas : public MapAreaTable {
public:
    MapAreaCtrl* GetAreaCtrl(zk_int32 slot) const override {
        return slot >= 0 && slot < static_cast<zk_int32>(areas.size()) ? areas[static_cast<zk_size_t>(slot)] : nullptr;
    }
    bool IsEmpty() const {
        for (const MapAreaCtrl* area : areas)
            if (area != nullptr) return false;
        return true;
    }
    std::vector<MapAreaCtrl*> areas;
};

// The tables placed on each manager (a manager whose table is no longer set gets a fresh one).
inline std::map<const MapManager*, std::unique_ptr<PlacedMapAreas>>& GetPlacedMapAreas() {
    static std::map<const MapManager*, std::unique_ptr<PlacedMapAreas>> tables;
    return tables;
}

// Places the area in the slot of the manager's table (null takes the slot's area out).
inline void SetMapAreaCtrl(MapManager* maps, zk_int32 slot, MapAreaCtrl* area) {
    if (maps == nullptr || slot < 0) return;
    auto& tables = GetPlacedMapAreas();
    std::unique_ptr<PlacedMapAreas>& table = tables[maps];
    if (table == nullptr || maps->GetAreaTable() != table.get()) table = std::make_unique<PlacedMapAreas>();
    if (slot >= static_cast<zk_int32>(table->areas.size())) table->areas.resize(static_cast<zk_size_t>(slot) + 1, nullptr);
    table->areas[static_cast<zk_size_t>(slot)] = area;
    if (area != nullptr) area->slot = slot;
    if (table->IsEmpty()) {
        if (maps->GetAreaTable() == table.get()) maps->SetAreaTable(nullptr);
        tables.erase(maps);
        return;
    }
    maps->SetAreaTable(table.get());
}

}  // namespace ZKTest
