// Cloth on a map object's model. When a back-read level whose cloth data and cloth mapping both
// exist becomes usable, the component builds a cloth control on the entity's model from them,
// joins the cloth to the map winds and runs it: the simulation step in task slot 8, and in slot 9
// (the proxy) the write of the simulated cloth into the model with the model's box widened to
// hold it. When the level goes away the cloth is rebuilt from the highest lower level that has
// both resources, or released. Building and releasing run on the main thread in the listener
// calls; the slot-9 update touches only its own entity. O(1) besides the cloth's own work.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Stream/MapBackreadProxy.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

namespace ZKKR {
class ZKAllocator;
}
class ClothModelCtrl;
class FloorRayWorld;
class HavokClothData;
class MapClothWindReactor;
class MapModelComponent;
class PXClothModelMappingData;

class MapClothComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    static constexpr zk_int32 kStepTaskSlot = 8;
    static constexpr zk_int32 kClothTaskSlot = 9;

    // heap: where the cloth and its wind reactor are made (null: the default heap).
    explicit MapClothComponent(ZKKR::ZKAllocator* heap = nullptr);
    // Does Finalize's work and takes the proxy out of the entity.
    ~MapClothComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Takes the entity's model component and joins the listeners of its back-read component. True.
    bool Initialize() override;
    // Releases the cloth, leaves the listeners and forgets the model component.
    void Finalize() override;
    // Takes the proxy out of the entity and leaves the update slots.
    void OnDetach() override;
    // The cloth's simulation step (task slot 8).
    void Update(const GameFrameRecord* frame) override;

    // Both cloth resources of the level: the cloth replaces any other and the proxy joins.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    // streaming 1 first takes the proxy out; the cloth is released and rebuilt from the highest
    // lower level that has both cloth resources.
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Makes the cloth on the model with the resources and joins it to the winds, with the
    // entity's block slot and the collision key of the part below it.
    void BuildCloth(HavokClothData* data, PXClothModelMappingData* mapping);
    // The wind reactor, then the cloth.
    void ReleaseCloth();
    // The proxy's update (task slot 9).
    void UpdateCloth(const GameFrameRecord* frame);

    // Where the collision key's ray goes; the game's physics world when none is set.
    void SetFloorRays(FloorRayWorld* rays) { m_floorRays = rays; }

    ClothModelCtrl* GetCloth() const { return m_cloth; }
    MapClothWindReactor* GetWindReactor() const { return m_windReactor; }
    MapModelComponent* GetModelComponent() const { return m_model; }
    bool IsProxyAttached() const { return m_proxyAttached; }
    const MapProxyComponent<MapClothComponent>& GetProxy() const { return m_proxy; }

private:
    // Builds from the level's resources when both exist; false otherwise.
    bool BuildFromLevel(MapBackreadComponent* component, zk_int32 level);
    void DetachProxy();
    void LeaveBackread();
    zk_int16 CollisionKeyBelow() const;
    ZKKR::ZKAllocator* Heap() const;

    ZKKR::ZKAllocator* m_heap;
    ClothModelCtrl* m_cloth = nullptr;
    MapModelComponent* m_model = nullptr;
    MapProxyComponent<MapClothComponent> m_proxy;
    MapClothWindReactor* m_windReactor = nullptr;
    FloorRayWorld* m_floorRays = nullptr;
    bool m_proxyAttached = false;
};
