// The map world: the areas that are live together. Entered with a map id, it sets up one area
// owner for every map of the world map list that holds the id (at most 42; a longer list is not
// used), or a single area for a map of area number 90 or more that no list names. Once a frame it
// steps its set-up state, distributes the visibility groups (which areas are requested, every
// area's masks, the builders' application of them), hands each area its floor-group mask, applies
// the current area's environment, runs every area's update and counts the loaded and idle areas;
// after a forced change it purges unused resources every frame until every area has settled.
//
// Owners sit at their list positions, so a list entry of area number 30 or a failed set-up leaves
// an empty slot; every walk covers all the slots the set-up covered and skips the empty ones, so no
// area after a gap is missed. An update costs one pass over the slots.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"

namespace ZKKR {
class ZKAllocator;
}
class MapAreaCtrlOwner;
class MapAreaProviders;
class MapEntity;
class MapNaviGroupNavigation;
class MapNaviGroupTracker;
class MapWorld;
class MapWorldList;

// What the world asks of the map manager that holds it.
class MapWorldHost {
public:
    virtual ~MapWorldHost() = default;
    // The world map list the manager keeps, or null.
    virtual const MapWorldList* GetWorldList() const = 0;
    // The switch that shows every group of every area.
    virtual bool AreAllGroupsShown() const = 0;
    // Has the application resource manager purge every resource object without users.
    virtual void PurgeUnusedResources() = 0;
    // The world the areas belong to (null: none; areas then wait for no other area).
    virtual MapWorld* GetWorld() const { return nullptr; }
    // What the areas build with (null: every builder and set absent).
    virtual MapAreaProviders* GetAreaProviders() const { return nullptr; }
    // The navigation system the group tracker searches (null: none; only the floor's groups then
    // open areas).
    virtual MapNaviGroupNavigation* GetNaviGroupNavigation() const { return nullptr; }
    // The event system's active event: its number and state word; false without one.
    virtual bool GetActiveEvent(zk_int32* number, zk_int32* stateWord) const {
        (void)number;
        (void)stateWord;
        return false;
    }
};

// Sets the world's areas up and tears them down, one state a frame: 0 -> 1 -> 2 -> 3 (set-up) -> 4
// while requested; 4 -> 5 (tear-down) -> 6 -> 0 once it is not.
class MapWorldStepper {
public:
    MapWorldStepper(ZKKR::ZKAllocator* allocator, MapWorld* world) : m_allocator(allocator), m_world(world) {}
    // Latches wanted from requested, then one step.
    void Step();
    zk_int32 GetState() const { return m_state; }
    bool IsRequested() const { return m_requested != 0; }
    void SetRequested(bool requested) { m_requested = requested ? 1 : 0; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    MapWorld* m_world;
    zk_int32 m_state = 0;
    zk_uint8 m_requested = 0;
    zk_uint8 m_wanted = 0;
};

class MapWorld {
public:
    static constexpr zk_int32 kMaxAreas = 42;
    // List entries of this area number get no area.
    static constexpr zk_int32 kUnplacedAreaNumber = 30;
    // A map of this area number or more is its own world when no list names it.
    static constexpr zk_int32 kSoloAreaNumber = 90;
    // While this event runs in state 1, floors open no connected areas.
    static constexpr zk_int32 kConnectionSuppressingEvent = 1032000;

    MapWorld(ZKKR::ZKAllocator* allocator, MapWorldHost* manager);
    MapWorld(const MapWorld&) = delete;
    MapWorld& operator=(const MapWorld&) = delete;
    ~MapWorld();

    // Leaves any previous content and enters the map: counts and purge cleared, a stepper that is
    // requested, and a group tracker whose search is started. True.
    bool Enter(zk_int32 mapId);
    // Stops and destroys the tracker, tears the areas down and destroys the stepper.
    void Leave();
    void Update(zk_float32 frame);
    // The visibility groups of the frame: the tracker's update, which areas are requested, and
    // every area's masks and builders' application of them (run by Update).
    void DistributeGroups(zk_float32 frame);

    // The observed position and the player's navigation index (-1: none) go to the tracker; the
    // player's floor this frame (null: none) and the player flag are kept, and the floor's area
    // becomes the floor area.
    void SetObserver(const Vector4& position, zk_int32 navigationIndex, MapEntity* floor, zk_uint8 playerFlag);
    // Kept as the last floor unless null.
    void SetFloor(MapEntity* entity);

    // The owner of the slot, or null (empty slot, or outside the slots set up).
    MapAreaCtrlOwner* GetArea(zk_int32 index) const;
    // The first owner of the map id and its slot; null and the area count when absent.
    MapAreaCtrlOwner* FindArea(zk_int32 mapId, zk_int32* index) const;
    // The area of the map id exists and is built (owner state 5).
    bool IsAreaLoaded(zk_int32 mapId) const;
    // The areas not idle (owner state other than 0) now, not as last counted.
    zk_int32 CountBusyAreas() const;
    // No stepper or a stepper in state 4, and every area settled.
    bool IsSettled() const;
    // The stepper is still on its way to setting the areas up (states 0 to 3 while requested).
    bool IsSettingUp() const;

    // Run by the stepper.
    void SetupAreas();
    void DestroyAreas();

    // A forced area (0-41) shows the given visible mask; -1 ends forcing.
    void SetForcedArea(zk_int32 index, const MapGroupMask& visible, const MapGroupMask& nearNavigation);
    zk_int32 GetForcedArea() const { return m_forcedArea; }
    const MapGroupMask& GetForcedVisible() const { return m_forcedVisible; }
    void SetPurge(bool purge) { m_purge = purge ? 1 : 0; }
    bool IsPurging() const { return m_purge != 0; }
    // Set while the event that suppresses group connections runs; each distribution sets it again
    // from the manager's active event.
    void SetEventFlag(bool on) { m_eventFlag = on ? 1 : 0; }
    bool GetEventFlag() const { return m_eventFlag != 0; }

    zk_int32 GetMapId() const { return m_mapId; }
    zk_int16 GetAreaCount() const { return m_areaCount; }
    zk_int16 GetSlotCount() const { return m_slotCount; }
    zk_int16 GetLoadedCount() const { return m_loadedCount; }
    zk_int16 GetIdleCount() const { return m_idleCount; }
    zk_int32 GetFloorArea() const { return m_floorArea; }
    // The slot of the current area as the last update found it: the last floor's area, or the
    // world's own map's without a floor; -1 before the first update and while there is none.
    zk_int32 GetCurrentArea() const { return m_currentArea; }
    MapEntity* GetLastFloor() const { return m_lastFloor; }
    MapEntity* GetFloor() const { return m_floor; }
    zk_uint8 GetPlayerFlag() const { return m_playerFlag; }
    MapWorldStepper* GetStepper() const { return m_stepper; }
    // Null before Enter and after Leave.
    MapNaviGroupTracker* GetTracker() const { return m_tracker; }
    MapWorldHost* GetManager() const { return m_manager; }

private:
    void DestroyStepper();
    void DestroyTracker();
    // The first owner among the slots whose map id is the id.
    MapAreaCtrlOwner* FirstOwnerOf(zk_int32 mapId, zk_int32* index) const;
    void DistributeFloorGroups();
    // Lets the floor's connect component add the groups of the areas it joins into the masks (one
    // per slot), unless an event holds the connections shut.
    void AddConnectedGroups(const MapEntity* floor, MapGroupMask* masks) const;

    ZKKR::ZKAllocator* m_allocator;
    MapWorldHost* m_manager;
    MapWorldStepper* m_stepper = nullptr;
    MapNaviGroupTracker* m_tracker = nullptr;
    MapEntity* m_lastFloor = nullptr;
    MapEntity* m_floor = nullptr;
    zk_int32 m_floorArea = 0;
    zk_int32 m_currentArea = -1;
    MapAreaCtrlOwner* m_areas[kMaxAreas] = {};
    zk_int16 m_loadedCount = 0;
    zk_int16 m_idleCount = 0;
    zk_int16 m_areaCount = 0;
    zk_int16 m_slotCount = 0;
    zk_int32 m_mapId = -1;
    zk_int32 m_forcedArea = -1;
    MapGroupMask m_forcedVisible;
    MapGroupMask m_forcedNear;
    zk_uint8 m_eventFlag = 0;
    zk_uint8 m_playerFlag = 0;
    zk_uint8 m_purge = 0;
};
