// The components of a map entity that its other components ask for most, cached by slot; the
// slots a kind has depend on the kind (see GetSlotCount). Everything else is found by searching
// the entity's component chain by runtime class. Main thread only; no lock.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GameEntity;
class GameEntityComponent;
class MapEntity;
class MapBackreadComponent;
class MapModelComponent;
class MapObjPhysicsComponent;
class MapObjExtraComponent;
class NaviGraphLocationComponent;
class MapMdlAnimationComponent;
class MapHitConnectComponent;
class MapNvmInfoComponent;

class MapEntityComponentCache {
public:
    static constexpr zk_int32 kMaxSlotCount = 9;
    // Slots 0 and 1 for every kind; objects and prefab parts (kinds 1, 5) 2-8; collision parts
    // (kind 2) physics and connect; navigation meshes (kind 3) the mesh link.
    enum Slot : zk_int32 {
        kBackread = 0,
        kModel = 1,
        kObjPhysics = 2,
        kObjExtra = 3,
        kObjReaction = 4,
        kObjGimmick = 5,
        kNaviLocation = 6,
        kMdlAnimation = 7,
        kObjStateAct = 8,
        kHitConnect = 3,
        kNvmInfo = 2,
    };

    // 9 for kinds 1 and 5, 4 for kind 2, 3 for kind 3, 2 for the others.
    static zk_int32 GetSlotCount(zk_uint8 kind);

    explicit MapEntityComponentCache(zk_uint8 kind);
    // Each slot of the kind takes the first component of the chain whose runtime class is, or
    // derives from, the slot's class; null when none.
    void Build(const GameEntity& entity);
    // Null for a slot the kind does not have.
    GameEntityComponent* Get(zk_int32 slot) const;
    // The slot of the kind's cache, or for a kind whose cache does not hold the class, the search
    // by the slot's runtime class (objects' and prefab parts' slots only: kinds 1 and 5).
    static GameEntityComponent* FindObjectSlot(const MapEntity* entity, zk_int32 slot);
    zk_uint8 GetKind() const { return m_kind; }
    zk_int32 GetSlotCount() const { return GetSlotCount(m_kind); }

private:
    zk_uint8 m_kind;
    GameEntityComponent* m_slots[kMaxSlotCount] = {};
};

// Cached getters: from the cache for the kinds whose cache names the class, else a search of the
// chain. Null for null, and for an entity without a cache (not initialised or torn down) where
// the cache would answer. The reaction, gimmick and state-act components are found the same way
// by GetMapObjReactionComponent, GetMapObjGimmickComponent and GetMapObjStateActComponent.
MapBackreadComponent* GetMapBackreadComponent(const MapEntity* entity);
MapModelComponent* GetMapModelComponent(const MapEntity* entity);
MapObjPhysicsComponent* GetMapObjPhysicsComponent(const MapEntity* entity);
MapObjExtraComponent* GetMapObjExtraComponent(const MapEntity* entity);
NaviGraphLocationComponent* FindNaviGraphLocationComponent(const MapEntity* entity);
MapMdlAnimationComponent* GetMapMdlAnimationComponent(const MapEntity* entity);
MapHitConnectComponent* GetMapHitConnectComponent(const MapEntity* entity);
MapNvmInfoComponent* GetMapNvmInfoComponent(const MapEntity* entity);
