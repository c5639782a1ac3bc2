// Map objects a caller can name by event id: each a map entity whose layout part is an object part
// holding the id, listed in the loaded area of its map. The world is entered with a list of every
// map placed so far (re-entered, the objects placed again, when a new map joins) and left again by
// Clear. Header only, free of the test framework (fuzz targets and benchmarks use it); main thread.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace MapObjectsTestSupport {

// "mAA_BB_CC_DD" of a map id.
inline std::string MapName(zk_int32 mapId) {
    const auto id = static_cast<zk_uint32>(mapId);
    char text[24];
    std::snprintf(text, sizeof(text), "m%02u_%02u_%02u_%02u", (id >> 24) & 0xFFu, (id >> 16) & 0xFFu,
                  (id >> 8) & 0xFFu, id & 0xFFu);
    return text;
}

class TaskMapObjects {
public:
    TaskMapObjects() = default;
    ~TaskMapObjects() { Clear(); }
    TaskMapObjects(const TaskMapObjects&) = delete;
    TaskMapObjects& operator=(const TaskMapObjects&) = delete;

    // The map manager and the map Object places in.
    void Bind(MapManager* maps, zk_int32 mapId = -1) {
        m_maps = maps;
        m_mapId = mapId;
    }
    // The loaded area of the map (the task's map by default), or null.
    MapAreaCtrlOwner* LoadedArea() const { return LoadedArea(m_mapId); }
    MapAreaCtrlOwner* LoadedArea(zk_int32 mapId) const {
        MapWorld* world = m_maps != nullptr ? m_maps->GetWorld() : nullptr;
        MapAreaCtrlOwner* area = world != nullptr ? world->FindArea(mapId, nullptr) : nullptr;
        return area != nullptr && area->GetOwnerState() == MapAreaCtrlOwner::kStateBuilt ? area : nullptr;
    }
    bool AllLoaded() const {
        for (zk_int32 id : m_mapIds)
            if (LoadedArea(id) == nullptr) return false;
        return true;
    }
    // The loaded area of the task's map, the world entered with it when the game has none.
    MapAreaCtrlOwner* EnterTaskMap() { return LoadMap(m_mapId); }
    // The loaded area of the map; a map not loaded yet joins the list and the world is entered
    // anew with every map placed so far, their objects listed again.
    MapAreaCtrlOwner* LoadMap(zk_int32 mapId) {
        if (m_maps == nullptr) return nullptr;
        if (std::find(m_mapIds.begin(), m_mapIds.end(), mapId) == m_mapIds.end()) m_mapIds.push_back(mapId);
        if (MapAreaCtrlOwner* area = LoadedArea(mapId)) return area;
        std::vector<std::string> names;
        for (zk_int32 id : m_mapIds) names.push_back(MapName(id));
        const ZKTest::Bytes list = ZKTest::WriteMapWorldList(names);
        if (!m_maps->LoadWorldList(list.data(), list.size())) return nullptr;
        m_maps->LeaveWorld();
        m_maps->EnterWorld(m_mapIds.front());
        m_enteredWorld = true;
        // Every placed map is wanted; the areas build a step a frame, two at a time.
        for (zk_int32 i = 0; i < 1000 && !AllLoaded(); ++i) {
            if (MapWorld* world = m_maps->GetWorld())
                for (zk_int32 j = 0; j < world->GetSlotCount(); ++j)
                    if (MapAreaCtrlOwner* area = world->GetArea(j)) area->SetForceWanted(true);
            m_maps->UpdateSubSystems(0.0f);
        }
        for (const Placed& placed : m_placed)
            if (MapAreaCtrlOwner* area = LoadedArea(placed.mapId)) area->mapObjects.push_back(placed.entity);
        return LoadedArea(mapId);
    }
    // A map object of the event id in the task's map (LoadedArea tells whether it was placed).
    MapEntity* Object(zk_int32 eventId, zk_uint8 partType = 1) {
        m_entities.push_back(std::make_unique<MapEntity>());
        MapEntity* entity = m_entities.back().get();
        entity->SetPartType(partType);
        entity->locationKind = 1;
        entity->locationEventId = eventId;
        Place(m_mapId, entity, eventId);
        return entity;
    }
    // The entity (the caller's) becomes a map object of the event id in the map's loaded area;
    // false when its layout or the area could not be made.
    bool Place(zk_int32 mapId, MapEntity* entity, zk_int32 eventId) {
        ZKTest::MsbLayoutSpec spec;
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"o0000_0001", 1, 0, 0);
        part.typeData = ZKTest::MsbObjectData(eventId, 0);
        spec.parts = {part};
        spec.models = {ZKTest::MsbModel(u"o0000", 1, 0)};
        m_layoutImages.push_back(ZKTest::WriteMsb(spec));
        m_layouts.push_back(std::make_unique<MsbData>(ZKKR::GetFallbackHeap()));
        const ZKTest::Bytes& bytes = m_layoutImages.back().bytes;
        if (m_layouts.back()->Load(bytes.data(), static_cast<zk_uint32>(bytes.size())) != kMsbLoaded) return false;
        entity->SetLayoutPartRecord(m_layouts.back()->GetPart(0));
        MapAreaCtrlOwner* area = LoadMap(mapId);
        m_placed.push_back({mapId, entity});
        if (area == nullptr) return false;
        area->mapObjects.push_back(entity);
        return true;
    }
    // The player's floor (the map manager's observer entity) becomes the entity, in the world of
    // the task's map or, without one, the first map placed (entered when the game has none). The world keeps its last floor, so null
    // enters it anew, its objects placed again, to leave it without one. False without a world.
    bool SetFloor(MapEntity* entity) {
        if (entity == nullptr && m_enteredWorld && m_maps != nullptr) {
            m_maps->LeaveWorld();
            m_enteredWorld = false;
        }
        const zk_int32 mapId = m_mapId >= 0 || m_mapIds.empty() ? m_mapId : m_mapIds.front();
        if (mapId < 0 || LoadMap(mapId) == nullptr) return false;
        m_maps->GetWorld()->SetFloor(entity);
        return true;
    }
    // Takes the objects placed here out of their areas (they stay placed for a later LoadMap).
    void RemoveObjects() {
        for (const Placed& placed : m_placed) {
            MapAreaCtrlOwner* area = LoadedArea(placed.mapId);
            if (area == nullptr) continue;
            std::vector<MapEntity*>& objects = area->mapObjects;
            objects.erase(std::remove(objects.begin(), objects.end(), placed.entity), objects.end());
        }
    }
    // Takes the objects out of the areas, leaves a world entered here and lets go of the map
    // manager (call it before the game goes; the destructor does so only while still bound).
    void Clear() {
        RemoveObjects();
        if (m_enteredWorld && m_maps != nullptr) m_maps->LeaveWorld();
        Forget();
    }
    // Lets go of the map manager and the placed objects without touching either (after the game
    // made its world anew).
    void Forget() {
        m_placed.clear();
        m_mapIds.clear();
        m_enteredWorld = false;
        m_maps = nullptr;
    }

private:
    struct Placed {
        zk_int32 mapId = -1;
        MapEntity* entity = nullptr;
    };
    MapManager* m_maps = nullptr;
    zk_int32 m_mapId = -1;
    bool m_enteredWorld = false;
    std::vector<zk_int32> m_mapIds;
    std::vector<Placed> m_placed;
    std::vector<std::unique_ptr<MapEntity>> m_entities;
    std::vector<ZKTest::MsbImage> m_layoutImages;
    std::vector<std::unique_ptr<MsbData>> m_layouts;
};

}  // namespace MapObjectsTestSupport
