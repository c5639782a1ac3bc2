// The one place that decides, for each kind of placed part of an area's layout, which components
// its map entity gets, in which order and from which layout and parameter rows. Each loaded area
// owns one factory (its EntityFactory part, made in the first build step); the area's builders call
// it once per placed part and the prefab owner component calls it back for every part of a prefab.
//
// Contract: main thread only, during build steps and prefab owner set-up. Every entity and
// component is created on the area's allocator. A creation answers null only when the entity
// cannot be allocated; an entity whose initialisation fails comes back bare. A component that
// cannot be allocated, or whose set-up step refuses, is left out and the entity keeps the rest.
// A 33rd component, or a third behaviour-change listener, stops the program ("out of memory.").
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MapParamRow.h"
#include "Title/Source/Game/Prefab/PrefabPartsEntityFactory.h"

namespace ZKKR {
class ZKAllocator;
}

class GameEntity;
class GameEntityComponent;
class MapAreaLayout;
class MapEntity;
class MapObjChangeBehaviorListener;
class MapParamContainer;
class MsbModelEntry;
class MsbPartEntry;
class MapAreaHitLoader;
struct MapAreaObjectLoader;
struct MapAreaSceneryLoader;

// The components gathered for one entity before they are attached to it.
class MapEntityComponentList {
public:
    static constexpr zk_uint32 kCapacity = 32;

    void Begin(MapEntity* entity);
    // Appends; the 33rd panics "out of memory.".
    void Add(GameEntityComponent* component) { m_components.push_back(component); }
    // Attaches every component in order, builds the entity's cache, runs each component's set-up
    // step (one that refuses is detached, deleted and left out, and the others set up again
    // without it) and hands the remaining set to the entity. Nothing is attached for an empty
    // list, but the cache is still built. When the entity cannot keep the set, every component is
    // torn down, detached and deleted, so the entity has none.
    void Commit();

    MapEntity* GetEntity() const { return m_entity; }
    zk_uint32 GetCount() const { return m_components.size(); }
    GameEntityComponent* Get(zk_uint32 i) const {
        return i < m_components.size() ? m_components[i] : nullptr;
    }

private:
    MapEntity* m_entity = nullptr;
    ZKUT::ZKFixedVector<GameEntityComponent*, kCapacity> m_components;
};

// The game-wide tables the factory reads rows from (the map manager's parameter container).
struct MapEntityFactoryTables {
    ParamTable objectParam;
    ParamTable gdParam;
    ParamTable instanceTypeParam;
    ParamTable doorParam;
    ParamTable whiteDoorParam;
    ParamTable bonfireParam;
    ParamTable torchParam;
    ParamTable defaultInstanceParam;

    // The loaded tables of the container; empty views for a null one.
    static MapEntityFactoryTables From(const MapParamContainer* params);
};

// What object and prefab-part creation resolves before it builds the list.
struct MapObjBuildTraits {
    // The object model number of the model entry (0 when the entry has no name).
    zk_int32 objectId = 0;
    // The instance row exists and its kind is 33.
    bool lightweight = false;
    bool noClothOrSound = false;
    MapParamRow instanceRow;

    // The 17 object numbers whose objects get neither cloth nor sound.
    static bool IsNoClothOrSound(zk_int32 objectId);
};

class MapEntityFactory : public PrefabPartsEntityFactory, public MapAreaComponent {
public:
    // Fields of the instance row.
    static constexpr zk_size_t kGimmickParamAt = 0;
    static constexpr zk_size_t kBulletParamAt = 4;
    static constexpr zk_size_t kAttackParamAt = 8;
    static constexpr zk_size_t kDriftLimitAt = 16;
    static constexpr zk_size_t kInstanceTypeAt = 20;
    static constexpr zk_size_t kInstanceKindAt = 24;
    static constexpr zk_size_t kItemDropAt = 36;
    // The instance type row's weight class byte; kImmovable keeps the object where it was placed.
    static constexpr zk_size_t kWeightClassAt = 1;
    static constexpr zk_uint8 kImmovable = 7;
    static constexpr zk_uint8 kLightweightKind = 33;
    // How far a movable object is raised along its own up axis so it does not start in the floor.
    static constexpr zk_float32 kLift = 0.05f;

    // The rows come from the tables the layout's map manager holds at each creation (none without
    // one).
    MapEntityFactory(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, MapAreaLayout* layout,
                     MapObjChangeBehaviorListener* debrisListener);
    // The rows come from these tables, which must outlive the factory.
    MapEntityFactory(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, MapAreaLayout* layout,
                     MapObjChangeBehaviorListener* debrisListener, const MapEntityFactoryTables& tables);
    ~MapEntityFactory() override;

    // The area's factory (its EntityFactory part), or null.
    static MapEntityFactory* FromArea(const MapAreaCtrl* area);

    MapEntity* CreateMapPiece(MapAreaSceneryLoader* loader, const MsbPartEntry& part);
    MapEntity* CreateObject(MapAreaObjectLoader* loader, const MsbPartEntry& part);
    MapEntity* CreatePrefabOwner(MapAreaObjectLoader* loader, const MsbPartEntry& part);
    // hitGroupRow is the part's HitGroupParam row (null without one) and hitGroupRowBytes its size;
    // the row must outlive the entity.
    MapEntity* CreateHit(MapAreaHitLoader* low, MapAreaHitLoader* high, const MsbPartEntry& part,
                         const void* hitGroupRow, zk_size_t hitGroupRowBytes);
    MapEntity* CreateNaviMesh(const MsbPartEntry& part, const MsbModelEntry& model);
    // One part of the prefab the owner entity's prefab owner component holds.
    GameEntity* CreatePartsEntity(GameEntity* owner, zk_uint32 partIndex) override;

    // Appends to the list being filled; ignored (and the component deleted) outside a creation or
    // for null.
    void AddComponent(GameEntityComponent* component);

    // The object's instance row: the area's own row of the instance id when it has one, else the
    // default table's row of the object number, else the row of its category (category 0 becomes
    // 1 when the object's GD row has flag bit 0).
    MapParamRow FindInstanceRow(zk_int32 objectId, zk_uint32 instanceId) const;
    MapParamRow FindInstanceRow(const MapEntityFactoryTables& tables, zk_int32 objectId,
                                        zk_uint32 instanceId) const;
    // Resolves the traits of an object whose part and model are given.
    MapObjBuildTraits ResolveTraits(const MsbPartEntry& part, const MsbModelEntry& model) const;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    MapAreaCtrl* GetArea() const { return m_area; }
    MapAreaLayout* GetLayout() const { return m_layout; }
    MapObjChangeBehaviorListener* GetDebrisListener() const { return m_debrisListener; }
    // The tables the rows come from now.
    MapEntityFactoryTables GetTables() const;

private:
    struct ObjectRows;
    MapEntity* NewEntity(zk_uint8 kind);
    bool InitializeEntity(MapEntity* entity, const MsbPartEntry& part, const MsbModelEntry& model);
    void BeginList(MapEntityComponentList* list, MapEntity* entity);
    void CommitList(MapEntityComponentList* list);
    ObjectRows ResolveRows(const MsbPartEntry& part, const MsbModelEntry& model) const;
    void AddObjectComponents(const ObjectRows& rows, MapAreaObjectLoader* loader, MapEntity* owner,
                             zk_uint32 partIndex, bool prefabPart);
    void FinishObject(MapEntity* entity, const ObjectRows& rows);
    bool IsConnected(const MsbPartEntry& part) const;

    ZKKR::ZKAllocator* m_allocator;
    MapAreaCtrl* m_area;
    MapAreaLayout* m_layout;
    MapObjChangeBehaviorListener* m_debrisListener;
    MapEntityComponentList* m_current = nullptr;
    // The map manager's tables, read afresh at each creation (null: the given tables).
    const MapParamContainer* m_params = nullptr;
    MapEntityFactoryTables m_tables;
};
