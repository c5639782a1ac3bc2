/*
 * Fills and reads the fixed slots that give a map entity's components quick access to one another
 * without walking the component chain. A table per kind names the class of each slot, Build
 * searches the chain for those classes, and the getters below read the result. One slot number can
 * stand for different classes in different kinds, so a getter first settles whether the entity's
 * kind holds its class and searches the chain when it does not. The stored pointers are borrowed,
 * so Build has to run again after the component set changes.
 */
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace MapEntityComponentCacheDetail {

// The tables keep functions and not class pointers, so a class is asked for when Build or a search
// runs and not while static data is being set up.
typedef ZKRF::ZKRuntimeClass* (*ClassOf)();

template <class T>
ZKRF::ZKRuntimeClass* ClassOfT() {
    return ZKRF::GetRuntimeClassOf<T>();
}

// The class of each slot by kind column (objects and prefab parts, collision, navigation mesh).
const ClassOf kObjectSlots[MapEntityComponentCache::kMaxSlotCount] = {
    &ClassOfT<MapBackreadComponent>,   &ClassOfT<MapModelComponent>,          &ClassOfT<MapObjPhysicsComponent>,
    &ClassOfT<MapObjExtraComponent>,   &ClassOfT<MapObjReactionComponent>,    &ClassOfT<MapObjGimmickComponent>,
    &ClassOfT<NaviGraphLocationComponent>, &ClassOfT<MapMdlAnimationComponent>, &ClassOfT<MapObjStateActComponent>,
};
const ClassOf kCollisionSlots[4] = {&ClassOfT<MapBackreadComponent>, &ClassOfT<MapModelComponent>,
                                    &ClassOfT<MapObjPhysicsComponent>, &ClassOfT<MapHitConnectComponent>};
const ClassOf kNavMeshSlots[3] = {&ClassOfT<MapBackreadComponent>, &ClassOfT<MapModelComponent>,
                                  &ClassOfT<MapNvmInfoComponent>};

// The columns differ in length (9, 4 and 3), so a caller must keep its index below GetSlotCount of
// the same kind. A new slot needs the table and the count changed together.
const ClassOf* SlotsOf(zk_uint8 kind) {
    switch (kind) {
        case MapEntity::kKindObject:
        case MapEntity::kKindPrefabPart:
            return kObjectSlots;
        case MapEntity::kKindCollision:
            return kCollisionSlots;
        case MapEntity::kKindNavMesh:
            return kNavMeshSlots;
        default:
            return kObjectSlots;  // slots 0 and 1 are the same in every column
    }
}

bool IsObjectKind(zk_uint8 kind) { return kind == MapEntity::kKindObject || kind == MapEntity::kKindPrefabPart; }

// The cached slot for the kinds listed, else the search by the class.
template <class T>
T* Lookup(const MapEntity* entity, zk_int32 slot, bool cached) {
    if (entity == nullptr) return nullptr;
    // With cached set the answer is final: an empty slot or an absent cache gives null and the
    // chain is not searched. The static_cast relies on the slot holding T for this entity's kind,
    // which the caller vouches for through the flag.
    if (cached) {
        const MapEntityComponentCache* cache = entity->GetComponentCache();
        return cache != nullptr ? static_cast<T*>(cache->Get(slot)) : nullptr;
    }
    return entity->FindComponent<T>();
}

}  // namespace MapEntityComponentCacheDetail

zk_int32 MapEntityComponentCache::GetSlotCount(zk_uint8 kind) {
    switch (kind) {
        case MapEntity::kKindObject:
        case MapEntity::kKindPrefabPart:
            return 9;
        case MapEntity::kKindCollision:
            return 4;
        case MapEntity::kKindNavMesh:
            return 3;
        default:
            return 2;
    }
}

MapEntityComponentCache::MapEntityComponentCache(zk_uint8 kind) : m_kind(kind) {}

void MapEntityComponentCache::Build(const GameEntity& entity) {
    const MapEntityComponentCacheDetail::ClassOf* classes = MapEntityComponentCacheDetail::SlotsOf(m_kind);
    const zk_int32 count = GetSlotCount();
    // All nine entries are written, so a rebuild leaves no old pointer behind. For a collision
    // part slots 0-3 are searched and 4-8 become null; testing slot < count first also keeps the
    // index inside the four-entry table.
    for (zk_int32 slot = 0; slot < kMaxSlotCount; ++slot)
        m_slots[slot] = slot < count ? entity.FindComponent(classes[slot]()) : nullptr;
}

GameEntityComponent* MapEntityComponentCache::Get(zk_int32 slot) const {
    return slot >= 0 && slot < GetSlotCount() ? m_slots[slot] : nullptr;
}

GameEntityComponent* MapEntityComponentCache::FindObjectSlot(const MapEntity* entity, zk_int32 slot) {
    if (entity == nullptr || slot < 0 || slot >= kMaxSlotCount) return nullptr;
    // Slot 3 shows why the kind is tested: it is MapObjExtraComponent for objects but
    // MapHitConnectComponent for collision parts, so for the latter the search by class runs and
    // the wrong type is not returned.
    if (MapEntityComponentCacheDetail::IsObjectKind(entity->GetKind())) {
        const MapEntityComponentCache* cache = entity->GetComponentCache();
        return cache != nullptr ? cache->Get(slot) : nullptr;
    }
    return entity->FindComponent(MapEntityComponentCacheDetail::kObjectSlots[slot]());
}

// This getter and the next need no kind test, because slots 0 and 1 name the same classes in every
// column and the smallest slot count is 2.
MapBackreadComponent* GetMapBackreadComponent(const MapEntity* entity) {
    return MapEntityComponentCacheDetail::Lookup<MapBackreadComponent>(entity, MapEntityComponentCache::kBackread,
                                                                       true);
}

MapModelComponent* GetMapModelComponent(const MapEntity* entity) {
    return MapEntityComponentCacheDetail::Lookup<MapModelComponent>(entity, MapEntityComponentCache::kModel, true);
}

MapObjPhysicsComponent* GetMapObjPhysicsComponent(const MapEntity* entity) {
    // Slot 2 names this class for objects, prefab parts and collision parts but
    // MapNvmInfoComponent for navigation meshes, which therefore go through the search.
    const bool cached = entity != nullptr && (MapEntityComponentCacheDetail::IsObjectKind(entity->GetKind()) ||
                                              entity->GetKind() == MapEntity::kKindCollision);
    return MapEntityComponentCacheDetail::Lookup<MapObjPhysicsComponent>(entity, MapEntityComponentCache::kObjPhysics,
                                                                         cached);
}

MapObjExtraComponent* GetMapObjExtraComponent(const MapEntity* entity) {
    return static_cast<MapObjExtraComponent*>(
        MapEntityComponentCache::FindObjectSlot(entity, MapEntityComponentCache::kObjExtra));
}

NaviGraphLocationComponent* FindNaviGraphLocationComponent(const MapEntity* entity) {
    return static_cast<NaviGraphLocationComponent*>(
        MapEntityComponentCache::FindObjectSlot(entity, MapEntityComponentCache::kNaviLocation));
}

MapMdlAnimationComponent* GetMapMdlAnimationComponent(const MapEntity* entity) {
    return static_cast<MapMdlAnimationComponent*>(
        MapEntityComponentCache::FindObjectSlot(entity, MapEntityComponentCache::kMdlAnimation));
}

MapHitConnectComponent* GetMapHitConnectComponent(const MapEntity* entity) {
    const bool cached = entity != nullptr && entity->GetKind() == MapEntity::kKindCollision;
    return MapEntityComponentCacheDetail::Lookup<MapHitConnectComponent>(entity, MapEntityComponentCache::kHitConnect,
                                                                         cached);
}

MapNvmInfoComponent* GetMapNvmInfoComponent(const MapEntity* entity) {
    // kNvmInfo shares the number 2 with kObjPhysics, so a cached read for an object would cast its
    // physics component to this class; kinds other than the navigation mesh are searched.
    const bool cached = entity != nullptr && entity->GetKind() == MapEntity::kKindNavMesh;
    return MapEntityComponentCacheDetail::Lookup<MapNvmInfoComponent>(entity, MapEntityComponentCache::kNvmInfo,
                                                                      cached);
}
