// Map objects an event script can name by event id: each a map entity whose layout part is an
// object part holding the id, listed in the loaded area of the task's map (the world is entered
// with a one-map list when the game has none, and left again by Clear). Header only; main thread.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/MapAreaCtrlOwnerStandIn.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapWorld.h"
#include "Title/Source/Game/Map/MsbData.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace EventMapObjectsTestSupport {

class TaskMapObjects {
public:
    TaskMapObjects() = default;
    ~TaskMapObjects() { Clear(); }
    TaskMapObjects(const TaskMapObjects&) = delete;
    TaskMapObjects& operator=(const TaskMapObjects&) = delete;

    void Bind(MapManager* maps, zk_int32 mapId) {
        m_maps = maps;
        m_mapId = mapId;
    }
    // The loaded area of the task's map, or null.
    MapAreaCtrlOwner* LoadedArea() const {
        MapWorld* world = m_maps != nullptr ? m_maps->GetWorld() : nullptr;
        MapAreaCtrlOwner* area = world != nullptr ? world->FindArea(m_mapId, nullptr) : nullptr;
        return area != nullptr && area->GetOwnerState() == MapAreaCtrlOwner::kStateBuilt ? area : nullptr;
    }
    // The loaded area of the task's map, the world entered with it when the game has none.
    MapAreaCtrlOwner* EnterTaskMap() {
        if (MapAreaCtrlOwner* area = LoadedArea()) return area;
        if (m_maps == nullptr) return nullptr;
        const ZKTest::Bytes list = ZKTest::WriteMapWorldList({"m10_02_00_00"});
        if (!m_maps->LoadWorldList(list.data(), list.size())) return nullptr;
        m_maps->LeaveWorld();
        m_maps->EnterWorld(m_mapId);
        m_enteredWorld = true;
        for (zk_int32 i = 0; i < 8 && LoadedArea() == nullptr; ++i) m_maps->UpdateSubSystems(0.0f);
        return LoadedArea();
    }
    // A map object of the event id in the task's map.
    MapEntity* Object(zk_int32 eventId, zk_uint8 partType = 1) {
        m_entities.push_back(std::make_unique<MapEntity>());
        MapEntity* entity = m_entities.back().get();
        entity->SetPartType(partType);
        entity->locationKind = 1;
        entity->locationEventId = eventId;
        ZKTest::MsbLayoutSpec spec;
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"o0000_0001", 1, 0, 0);
        part.typeData = ZKTest::MsbObjectData(eventId, 0);
        spec.parts = {part};
        spec.models = {ZKTest::MsbModel(u"o0000", 1, 0)};
        m_layoutImages.push_back(ZKTest::WriteMsb(spec));
        m_layouts.push_back(std::make_unique<MsbData>(ZKKR::GetFallbackHeap()));
        const ZKTest::Bytes& bytes = m_layoutImages.back().bytes;
        EXPECT_EQ(m_layouts.back()->Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
        entity->SetLayoutPartRecord(m_layouts.back()->GetPart(0));
        MapAreaCtrlOwner* area = EnterTaskMap();
        EXPECT_NE(area, nullptr);
        if (area != nullptr) area->mapObjects.push_back(entity);
        return entity;
    }
    // Takes the objects out of the area, leaves a world entered here and lets go of the map
    // manager (call it before the game goes; the destructor does so only while still bound).
    void Clear() {
        if (MapAreaCtrlOwner* area = LoadedArea()) area->mapObjects.clear();
        if (m_enteredWorld && m_maps != nullptr) m_maps->LeaveWorld();
        m_enteredWorld = false;
        m_maps = nullptr;
    }

private:
    MapManager* m_maps = nullptr;
    zk_int32 m_mapId = -1;
    bool m_enteredWorld = false;
    std::vector<std::unique_ptr<MapEntity>> m_entities;
    std::vector<ZKTest::MsbImage> m_layoutImages;
    std::vector<std::unique_ptr<MsbData>> m_layouts;
};

}  // namespace EventMapObjectsTestSupport
