// Areas built by hand in a map manager's area table by slot, in the place of its world's: a test
// places an area (its slot field takes the slot) and takes it out again with null. While any area
// is placed on a manager, the manager answers the placed areas alone; once the last one is taken
// out it answers its world's again. Beside them: the map table as a world list of the given maps,
// built areas of given maps, which the manager's loaded-map records answer, and a world entered
// so that its current area is a given slot.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/MapWorldListWriter.h"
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

// The manager's world list holds the maps in order (a -1 holds its index with a map of its own,
// m99_99_99_<index>); an empty list drops the world list.
inline void SetMapTable(MapManager* maps, const std::vector<zk_int32>& mapIds) {
    if (maps == nullptr) return;
    if (mapIds.empty()) {
        maps->DestroyWorldList();
        return;
    }
    std::vector<std::string> lines;
    for (zk_size_t i = 0; i < mapIds.size(); ++i)
        lines.push_back(mapIds[i] != -1 ? MapWorldListName(mapIds[i])
                                        : MapWorldListName((99 << 24) | (99 << 16) | (99 << 8) | static_cast<zk_int32>(i)));
    const Bytes list = WriteMapWorldList(lines);
    maps->LoadWorldList(list.data(), list.size());
}

// Built areas of the maps (all their build steps done), placed for the object's life: each in the
// slot of its world-list index, or, for a map the list does not hold, in the first free slot.
class LoadedMapAreas {
public:
    LoadedMapAreas() = default;
    LoadedMapAreas(MapManager* maps, const std::vector<zk_int32>& mapIds) { Set(maps, mapIds); }
    LoadedMapAreas(const LoadedMapAreas&) = delete;
    LoadedMapAreas& operator=(const LoadedMapAreas&) = delete;
    ~LoadedMapAreas() { Clear(); }
    void Set(MapManager* maps, const std::vector<zk_int32>& mapIds) {
        Clear();
        m_maps = maps;
        if (maps == nullptr) return;
        for (zk_int32 mapId : mapIds) {
            zk_int32 slot = maps->GetWorldList() != nullptr ? maps->FindWorldListIndex(mapId) : -1;
            for (zk_int32 free = 0; slot < 0; ++free)
                if (maps->GetAreaCtrl(free) == nullptr || maps->GetAreaTable() == nullptr) slot = free;
            if (maps->GetAreaTable() != nullptr && maps->GetAreaCtrl(slot) != nullptr) continue;
            m_areas.push_back(std::make_unique<MapAreaCtrl>());
            m_areas.back()->mapId = mapId;
            m_areas.back()->buildStep = MapAreaCtrl::kBuildStepCount;
            SetMapAreaCtrl(maps, slot, m_areas.back().get());
        }
    }
    void Clear() {
        for (auto& area : m_areas)
            if (m_maps != nullptr && m_maps->GetAreaCtrl(area->slot) == area.get()) SetMapAreaCtrl(m_maps, area->slot, nullptr);
        m_areas.clear();
    }

private:
    MapManager* m_maps = nullptr;
    std::vector<std::unique_ptr<MapAreaCtrl>> m_areas;
};

// For the object's life the manager's world is entered at the map of a list of slot + 1 maps, so
// that the world's current area (its own map's, no floor) is the slot; its areas are set up, not
// built. The world and the list go with the object.
class WorldWithCurrentArea {
public:
    WorldWithCurrentArea(MapManager* maps, zk_int32 slot) : m_maps(maps) {
        const Bytes list = WriteMapWorldList(NumberedMapWorldListLines(slot + 1));
        if (maps == nullptr || !maps->LoadWorldList(list.data(), list.size())) return;
        maps->EnterWorld(maps->GetWorldListMapId(slot));
        // The set-up's four states, then the update that finds the current area.
        for (zk_int32 i = 0; i < 8 && maps->GetCurrentAreaNumber() != slot; ++i) maps->GetWorld()->Update(0.0f);
    }
    WorldWithCurrentArea(const WorldWithCurrentArea&) = delete;
    WorldWithCurrentArea& operator=(const WorldWithCurrentArea&) = delete;
    ~WorldWithCurrentArea() {
        if (m_maps == nullptr) return;
        m_maps->LeaveWorld();
        m_maps->DestroyWorldList();
    }

private:
    MapManager* m_maps;
};

}  // namespace ZKTest
