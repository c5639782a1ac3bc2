// The map a cut-scene of the tests plays in, inside a game in play: a world of the scene's block
// (m10_10_00_00) whose area comes up built, map objects of the given names placed in that area
// (each with an extra component, whose display switch 2 a cut-scene sets), and a collision part of
// the block under the player, so the map's current map is the block. Given light data, the area's
// build makes its light control from it. Header only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"

namespace ZKTest {

class DemoSceneMap {
public:
    static constexpr zk_int32 kMapId = (10 << 24) | (10 << 16);

    // The area parts of files the test holds: only the light control.
    class Providers : public MapAreaProviders {
    public:
        MapAreaComponent* CreatePart(MapAreaPart part, MapAreaCtrl& area) override {
            (void)area;
            if (part != MapAreaPart::LightCtrl || lightData == nullptr) return nullptr;
            auto* lights = new MapAreaLightCtrl(ZKKR::GetDefaultHeap());
            lights->SetLightManager(scene);
            lights->Create(lightData, nullptr);
            return lights;
        }
        void DestroyPart(MapAreaPart part, MapAreaComponent* component) override {
            if (part == MapAreaPart::LightCtrl) delete static_cast<MapAreaLightCtrl*>(component);
        }
        const MapLightData* lightData = nullptr;
        GXLightManager* scene = nullptr;
    };
    Providers providers;

    // The built area's light control (null without light data).
    MapAreaLightCtrl* GetLights() const {
        const MapAreaCtrlOwner* area = m_map != nullptr && m_map->GetWorld() != nullptr
                                           ? m_map->GetWorld()->FindArea(kMapId, nullptr)
                                           : nullptr;
        return area != nullptr ? dynamic_cast<MapAreaLightCtrl*>(area->GetPart(MapAreaPart::LightCtrl)) : nullptr;
    }

    // Before the game manager goes (the objects update in its groups): the world is left while
    // the objects still stand, then they go.
    void Leave() {
        if (m_map != nullptr && m_map->GetWorld() != nullptr) m_map->LeaveWorld();
        if (m_map != nullptr) m_map->SetAreaProviders(m_gameProviders);
        m_map = nullptr;
        m_extras.clear();
        m_objects.clear();
    }
    // Enters the world and places the objects; false when the area does not come up.
    bool Enter(MapManager* map, const std::vector<std::u16string>& names = {}) {
        m_map = map;
        MsbLayoutSpec spec;
        MsbPartSpec floorPart = MsbPart(u"h0000B0", 3, 0, 0);
        floorPart.typeData = MsbCollisionData(MsbCollisionSpec());
        spec.parts.push_back(floorPart);
        for (zk_size_t i = 0; i < names.size(); ++i) {
            MsbPartSpec part = MsbPart(names[i], 1, static_cast<zk_int16>(i), 0);
            part.typeData = MsbObjectData(static_cast<zk_int32>(100 + i), 0);
            spec.parts.push_back(part);
        }
        spec.models = {MsbModel(u"o1234", 1, 0)};
        m_image = WriteMsb(spec);
        if (m_msb.Load(m_image.bytes.data(), static_cast<zk_uint32>(m_image.bytes.size())) != kMsbLoaded) return false;
        const Bytes list = WriteMapWorldList({"m10_10_00_00"});
        m_gameProviders = map->GetAreaProviders();
        map->SetAreaProviders(&providers);
        if (!map->LoadWorldList(list.data(), list.size()) || !map->EnterWorld(kMapId)) return false;
        for (zk_int32 i = 0; i < 60 && map->FindLoadedArea(kMapId) == nullptr; ++i) {
            for (zk_int32 j = 0; j < map->GetWorld()->GetSlotCount(); ++j)
                if (MapAreaCtrlOwner* owner = map->GetWorld()->GetArea(j)) owner->SetForceWanted(true);
            map->UpdateSubSystems(0.0f);
        }
        MapAreaCtrlOwner* area = map->GetWorld()->FindArea(kMapId, nullptr);
        if (area == nullptr || map->FindLoadedArea(kMapId) == nullptr) return false;
        m_floor.SetMapId(kMapId);
        m_floor.SetPartType(2);
        m_floor.SetLayoutPartRecord(m_msb.GetPart(0));
        map->GetWorld()->SetFloor(&m_floor);
        for (zk_size_t i = 0; i < names.size(); ++i) {
            auto object = std::make_unique<MapEntity>(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
            object->AddReference();
            object->SetMapId(kMapId);
            object->SetPartType(1);
            object->SetLayoutPartRecord(m_msb.GetPart(static_cast<zk_int32>(i + 1)));
            auto* extra = new (ZKKR::GetDefaultHeap()) MapObjExtraComponent();
            object->AddComponent(extra);
            GameEntityComponent* components[] = {extra};
            object->SetComponents(components, 1);
            area->mapObjects.push_back(object.get());
            m_extras.push_back(extra);
            m_objects.push_back(std::move(object));
        }
        return true;
    }
    // A test's own entity takes the layout part of name i and is found ahead of the placed one.
    void Adopt(MapEntity& entity, zk_size_t i) {
        MapAreaCtrlOwner* area = m_map->GetWorld()->FindArea(kMapId, nullptr);
        entity.SetMapId(kMapId);
        entity.SetPartType(1);
        entity.SetLayoutPartRecord(m_msb.GetPart(static_cast<zk_int32>(i + 1)));
        area->mapObjects.insert(area->mapObjects.begin(), &entity);
    }
    MapEntity& Object(zk_size_t i) { return *m_objects[i]; }
    // The object's display switch 2 is on.
    bool IsShown(zk_size_t i) const { return (m_extras[i]->GetFlags() & MapObjExtraComponent::kEnableReason2) != 0; }
    void Hide(zk_size_t i) { m_extras[i]->SetEnable(2, false); }

private:
    MapManager* m_map = nullptr;
    MapAreaProviders* m_gameProviders = nullptr;
    MsbImage m_image;
    MsbData m_msb{ZKKR::GetFallbackHeap()};
    MapEntity m_floor;
    std::vector<std::unique_ptr<MapEntity>> m_objects;
    std::vector<MapObjExtraComponent*> m_extras;
};

}  // namespace ZKTest
