// Stand-in for: area control
// The owner of one area of the map world: set up with a map id and a slot by the world, updated
// once a frame, asked whether it has settled. The stand-in loads and builds nothing: its owner
// state becomes 5 (built) at the first update in which it is wanted and 0 (idle) at the first in
// which it is not, and it is settled in both. Until the navigation groups decide which areas are
// wanted, every area set up is. Its map objects (what the area's object builder will make) are the
// entities tests place in it.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/MapGroupMask.h"

namespace ZKKR {
class ZKAllocator;
}
class MapEntity;
class MapWorldHost;

class MapAreaCtrlOwner {
public:
    // Owner states the world reads: idle and built.
    static constexpr zk_int8 kStateIdle = 0;
    static constexpr zk_int8 kStateBuilt = 5;

    MapAreaCtrlOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager);
    MapAreaCtrlOwner(const MapAreaCtrlOwner&) = delete;
    MapAreaCtrlOwner& operator=(const MapAreaCtrlOwner&) = delete;
    virtual ~MapAreaCtrlOwner() = default;
    // Destroys the owner and frees it to where it came from.
    virtual void DeleteSelf();

    // Stores the map id and the slot; true.
    virtual bool Setup(zk_int32 mapId, zk_int32 slot);
    // One frame of the area.
    virtual void Update(zk_float32 frame);
    // Applies the area's environment (the current area's, once a frame).
    virtual void ApplyEnvironment() {}
    // Owner state 0 or 5.
    virtual bool IsSettled() const;

    zk_int32 GetMapId() const { return m_mapId; }
    zk_int32 GetSlot() const { return m_slot; }
    zk_int8 GetOwnerState() const { return m_ownerState; }
    bool IsRequested() const { return m_requested != 0; }
    void SetRequested(bool requested) { m_requested = requested ? 1 : 0; }
    // The floor-group mask the world hands the area every frame.
    const MapGroupMask& GetFloorGroupMask() const { return m_floorGroupMask; }
    void SetFloorGroupMask(const MapGroupMask& mask) { m_floorGroupMask = mask; }
    // The area's map objects in build order (not owned).
    std::vector<MapEntity*> mapObjects;

protected:
    ZKKR::ZKAllocator* m_allocator;
    MapWorldHost* m_manager;
    zk_int32 m_mapId = -1;
    zk_int32 m_slot = -1;
    zk_int8 m_ownerState = kStateIdle;
    zk_uint8 m_requested = 1;
    MapGroupMask m_floorGroupMask;
};

// How the world makes its owners: the factory's owner is destroyed through its DeleteSelf.
typedef MapAreaCtrlOwner* (*MapAreaCtrlOwnerFactory)(ZKKR::ZKAllocator* allocator, MapWorldHost* manager);
// An owner from the installed factory (the stand-in's by default); null when none could be made.
MapAreaCtrlOwner* CreateMapAreaCtrlOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager);
// Null goes back to the stand-in's.
void SetMapAreaCtrlOwnerFactory(MapAreaCtrlOwnerFactory factory);

// A map area as handles read it: its load state (12 or more: loaded) and its entity and map-hit
// tables (null while it has none; not owned).
struct MapEntityTable {
    std::vector<MapEntity*> entries;
    zk_int32 GetCount() const { return static_cast<zk_int32>(entries.size()); }
};
struct MapAreaCtrl {
    zk_int32 loadState = 0;
    // The area's event point table and intrusion table (row images with their sizes; empty for
    // none), handed to the event points when the area activates.
    ParamTable locationTable{nullptr, 0};
    ParamTable intrusionTable{nullptr, 0};
    MapEntityTable* entityTable = nullptr;
    MapEntityTable* mapHitTable = nullptr;
    // What the enemy generators read of a loaded area: its slot (set by SetAreaCtrl) and map id,
    // whether it is active and its generator load state (1: ready), its origin, and the block's
    // generator, character and placement tables (not owned; null when it has none).
    zk_int32 slot = -1;
    zk_int32 mapId = -1;
    bool active = false;
    zk_uint8 generatorLoadState = 0;
    Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    const ParamTable* generatorTable = nullptr;
    const ParamTable* characterTable = nullptr;
    const ParamTable* placementTable = nullptr;
};
