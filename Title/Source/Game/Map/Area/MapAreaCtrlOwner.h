// The owner of one area of the map world: set up with a map id and a slot by the world, updated
// once a frame. It decides whether the area is wanted and walks owner states 0-7: it has the
// area's files loaded (the resource set), its layout and prefabs prepared (the prefab set), builds
// the area one step a frame while wanted, keeps it built, and takes it down again, releasing the
// prefabs and then the files, when it is no longer wanted. At most two areas of a world leave the
// idle state at a time. An update is O(1) apart from what the sets and builders do.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Stream/MapAreaSetLinks.h"

class MapWorld;

// Told by the owner before it builds (it may refuse) and after it tore the area down.
class MapAreaCtrlOwnerListener {
public:
    virtual ~MapAreaCtrlOwnerListener() = default;
    virtual bool MayBuild(MapAreaCtrlOwner& owner) = 0;
    virtual void OnTornDown(MapAreaCtrlOwner& owner) = 0;
};

class MapAreaCtrlOwner : public MapAreaCtrl {
public:
    enum OwnerState : zk_int8 {
        kStateIdle = 0,
        kStateLoadingFiles = 1,
        kStatePreparing = 2,
        kStateWaiting = 3,
        kStateBuilding = 4,
        kStateBuilt = 5,
        kStateReleasingPrefabs = 6,
        kStateReleasingFiles = 7,
    };
    static constexpr zk_uint32 kInitialEnvColor = 0xFF003020u;

    MapAreaCtrlOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager);
    ~MapAreaCtrlOwner() override;
    // Destroys the owner and frees it to where it came from.
    virtual void DeleteSelf();

    // Tears any earlier area down, stores the map id and slot and creates the resource set. True.
    virtual bool Setup(zk_int32 mapId, zk_int32 slot);
    // The sets' updates, one owner state step, then the area's update.
    virtual void Update(zk_float32 frame);
    // Runs the teardown steps of a building or built area, drops the layout and both sets; idle.
    void Teardown();
    void StepOwnerState();
    // Owner state 0 or 5 and every builder settled.
    virtual bool IsSettled() const;

    zk_int32 GetMapId() const { return mapId; }
    zk_int32 GetSlot() const { return slot; }
    zk_int8 GetOwnerState() const { return m_ownerState; }
    bool IsRequested() const { return m_requested != 0; }
    void SetRequested(bool requested) { m_requested = requested ? 1 : 0; }
    bool IsForceWanted() const { return m_forceWanted != 0; }
    void SetForceWanted(bool wanted) { m_forceWanted = wanted ? 1 : 0; }
    bool IsWanted() const { return m_wanted != 0; }
    // Not owned; null: none (nothing refuses, nobody is told).
    void SetListener(MapAreaCtrlOwnerListener* listener) { m_listener = listener; }
    MapAreaFileSetLink* GetResourceSet() const { return m_resourceSet; }
    MapAreaPrefabSetLink* GetOwnedPrefabSet() const { return m_ownedPrefabSet; }
    // The floor-group mask the world hands the area every frame.
    const MapGroupMask& GetFloorGroupMask() const { return groupMasks[0]; }
    // Both floor-group fields.
    void SetFloorGroupMask(const MapGroupMask& mask) {
        groupMasks[kFloorGroups] = mask;
        groupMasks[kFloorGroupsCopy] = mask;
    }
    // Map objects placed on the area by hand (not owned); the look-ups by name and id search
    // them before the object builder's.
    std::vector<MapEntity*> mapObjects;

private:
    void KeepFiles(bool keep);
    void KeepPrefabs(bool keep);
    // The sets' states; an absent set answers as one that did at once what it was last told.
    zk_uint8 FileSetState() const;
    zk_uint8 PrefabSetState() const;
    // More than one other area of the world is busy, or the load gate is.
    bool MustWaitToLoad() const;
    void CreateLayoutAndPrefabs();
    void DestroyPrefabSet();

    zk_int8 m_ownerState = kStateIdle;
    zk_uint8 m_forceWanted = 0;
    zk_uint8 m_requested = 0;
    zk_uint8 m_wanted = 0;
    MapAreaFileSetLink* m_resourceSet = nullptr;
    MapAreaPrefabSetLink* m_ownedPrefabSet = nullptr;
    MapAreaCtrlOwnerListener* m_listener = nullptr;
    bool m_fileKeep = false;
    bool m_prefabKeep = false;
};

// How the world makes its owners: the factory's owner is destroyed through its DeleteSelf.
typedef MapAreaCtrlOwner* (*MapAreaCtrlOwnerFactory)(ZKKR::ZKAllocator* allocator, MapWorldHost* manager);
// An owner from the installed factory (a plain owner by default); null when none could be made.
MapAreaCtrlOwner* CreateMapAreaCtrlOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager);
// Null goes back to the plain owner.
void SetMapAreaCtrlOwnerFactory(MapAreaCtrlOwnerFactory factory);
