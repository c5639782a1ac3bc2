// The map manager: the map's root object inside the game manager. It holds the map tables, the
// world list and the world of areas, creates and steps the map sub-systems, works out the floor
// under the player each frame (map changes, area names, save requests) and answers the map's
// look-ups. Main thread only.
//
// Beside the real manager stand what its callers need of map parts that have not landed yet, each
// in its provider's file (area data, area control, the item-pack store, ground
// queries) or below in blocks marked with their stand-in banner: the answers
// and records the game manager, the handles, the characters, the events and the cut-scenes read
// of the map manager itself. Hooks log to the game call log; the load and readiness answers come
// from the world's areas (a world without a list has none to build and answers loaded at once).

#pragma once

#include <cstring>
#include <utility>
#include <vector>
#include <cmath>
#include <map>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapAreaData.h"
#include "Title/Source/Game/Map/Area/MapAreaTable.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonManager.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonGameWorld.h"
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackStore.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"
#include "Title/Source/Game/Map/Area/MapStateActManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/Map/Location/MapPlayerLocationChecker.h"
#include "Title/Source/Game/Map/MapPlayerPlacement.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"

class AppResourceManagerBase;
class ChrTextureManager;
class EventMovementPointManager;
class MapPhysicsManager;
class MapRegionManager;
struct MapCubeEnvEntry;
struct GameMapEvent;
class MapEnvSoundManager;
class MapSfxPointManager;
class MapTextureManager;
class MapTextureResolutionManager;
class GameEntity;
class MapAreaCtrlOwner;
class MapEntity;
struct MapGroupMask;
class MapFilterManager;
class MapItemPackEntity;
class MapItemPackNetworkCtrl;
class MapWindManager;
class ParamTable;
class PXThroughContactListener;
enum class SaveRequestCode : zk_int32;
class MapHitEnemyWallContactListener;
class MapHitWaterContactListener;

// What the map manager asks of the game that holds it (the game manager; tests give a fake).
class MapManagerHost {
public:
    virtual ~MapManagerHost() = default;
    // Where the tables and the world list are requested (null: nothing is requested).
    virtual AppResourceManagerBase* GetMapResources() = 0;
    virtual bool IsInGame() const = 0;
    // 3 while running.
    virtual zk_int32 GetPhase() const = 0;
    // The camera manager's current camera is in mode 6.
    virtual bool IsCameraInMode6() const = 0;
    // The collision entity (kind 2) the player's physical proxy reports, else null.
    virtual MapEntity* GetPlayerFloor() = 0;
    // The player character's position; false, out untouched, without one.
    virtual bool GetPlayerPosition(Vector4* out) const = 0;
    // The player character's facing (its forward axis); false, out untouched, without one.
    virtual bool GetPlayerFacing(Vector4* out) const {
        (void)out;
        return false;
    }
    virtual zk_uint8 GetPlayerFlag() const = 0;
    // The player's navigation location index (its navigation-graph location value); -1 without.
    virtual zk_int32 GetPlayerNavigationIndex() const { return -1; }
    // The navigation system the world's group tracker searches; null: none.
    virtual MapNaviGroupNavigation* GetNaviGroupNavigation() const { return nullptr; }
    // The current camera's world matrix and the point it looks at; false, outs untouched, without
    // a camera.
    virtual bool GetCamera(Matrix44* matrix, Vector4* target) const {
        (void)matrix;
        (void)target;
        return false;
    }
    // The player character's floor-value field takes the value (-1: none) with its changed flag;
    // nothing without a player.
    virtual void SetPlayerFloorValue(zk_int32 value) { (void)value; }
    // The game manager's map and floor notifications, which call back OnMapChanged and
    // OnFloorChanged.
    virtual void OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId) = 0;
    virtual void OnFloorChanged(MapEntity* previous, MapEntity* floor) = 0;
    // The player is in a state that hides area names.
    virtual bool IsAreaNameSuppressed() const = 0;
    virtual bool IsCutscenePlaying() const = 0;
    virtual void ShowAreaName(zk_int32 areaNameNumber) = 0;
    virtual void RequestSave(SaveRequestCode code) = 0;
    // The game manager's area-release hook: its event and enemy-generator managers let go of the
    // map's area.
    virtual void ReleaseArea(zk_int32 mapId) { (void)mapId; }
    // The game manager's transition code and the online context's state (0 while neither is
    // known).
    virtual zk_int32 GetTransitionCode() const { return 0; }
    virtual zk_int32 GetOnlineContextState() const { return 0; }
    // The game manager's multiplay flag: the local player is a guest in another player's world.
    virtual bool IsGuestInOtherWorld() const { return false; }
};

class MapManager : public GameStandIn, public MapWorldHost {
public:
    // ---- The map manager's own lifecycle and frame.
    static constexpr const zk_wchar* kWorldListPath = u"map:/Map/WorldMapList/WorldMapList.list";
    static constexpr zk_float32 kSaveCooldown = 5.0f;
    static constexpr zk_int32 kRunningPhase = 3;
    // The sub-system slots in creation order.
    enum SubSystem : zk_int32 {
        kMapTextureManager = 0,
        kMapTextureResolutionManager,
        kChrTextureManager,
        kEventMovementPointManager,
        kMapRegionManager,
        kAreaEnvironmentSounds,
        kMapSfxPointManager,
        kMapWindManager,
        kMapFilterManager,
        kMapItemPackSystem,
        kMapItemPackStore,
        kMapObjItemStateList,
        kMapItemPackGuide,
        kMapGameBrightManager,
        kMapPhysicsManager,
        kMapStateActManager,
        kMapSnapDataManager,
        kMapChameleonManager,
        kMapPlayerLocationChecker,
        kPXThroughContactListener,
        kMapHitEnemyWallContactListener,
        kMapHitWaterContactListener,
        kSubSystemCount
    };
    // The slots in destruction order.
    static const SubSystem kDestructionOrder[kSubSystemCount];

    // Not owned; null: no game (nothing is requested, no floor, no notifications).
    void SetHost(MapManagerHost* host) { m_host = host; }
    MapManagerHost* GetHost() const { return m_host; }
    // Where the world and the list live: the global heap, or the fallback heap without one.
    ZKKR::ZKAllocator* GetAllocator() const;
    void RequestWorldList();
    // Requests the sixteen tables and waits for each, then creates the sub-systems in order.
    void CreateSubSystems();
    // The world list from the loaded file (none when the list refuses it); the file is let go.
    void BuildWorldList();
    // The list from the bytes of a list file; false, keeping no list, when the list refuses them.
    bool LoadWorldList(const void* data, zk_size_t size);
    bool EnterWorld(zk_int32 startMapId);
    bool LeaveWorld();
    void ReleaseWorldListFile() { m_worldListFile.Reset(); }
    void DestroyWorldList();
    // Shutdown, before DestroySubSystems: the event movement points go.
    void FinishSnapAndEventPoints();
    void DestroySubSystems();
    void Update(zk_float32 frame);
    void UpdateTextures(zk_float32 frame);
    void UpdateSubSystems(zk_float32 frame);
    void PostUpdate(zk_float32 frame);
    void OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId);
    void OnFloorChanged(MapEntity* previous, MapEntity* floor);
    // The slots whose creation and destruction steps ran, in order (a slot whose sub-system is not
    // built, or whose allocation failed, stays null but its step runs).
    const std::vector<zk_int32>& GetCreationLog() const { return m_creationLog; }
    const std::vector<zk_int32>& GetDestructionLog() const { return m_destructionLog; }
    bool HasSubSystems() const { return m_subSystemsCreated; }
    // The built sub-systems (null before CreateSubSystems, after their destruction, or when their
    // allocation failed).
    EventMovementPointManager* GetEventMovementPoints() const { return m_eventPoints; }
    PXThroughContactListener* GetThroughContactListener() const { return m_throughListener; }
    MapHitEnemyWallContactListener* GetEnemyWallContactListener() const { return m_enemyWallListener; }
    MapHitWaterContactListener* GetWaterContactListener() const { return m_waterListener; }
    MapPhysicsManager* GetPhysicsManager() const { return m_physics; }
    MapSfxPointManager* GetSfxPointManager() const { return m_sfxPoints; }
    // The areas' environment sounds and music (their sets are built and freed with the areas):
    // the manager made with the sub-systems, or the one set in its place (not owned).
    MapEnvSoundManager* GetEnvSoundManager() const { return m_envSounds; }
    void SetEnvSoundManager(MapEnvSoundManager* sounds) { m_envSounds = sounds; }
    // The map's filters: the manager made with the sub-systems, or the one set in its place (not
    // owned; null leaves the map without filters).
    MapFilterManager* GetFilterManager() const { return m_filters; }
    void SetFilterManager(MapFilterManager* filters) { m_filters = filters; }
    MapTextureManager* GetTextureManager() const { return m_mapTextures; }
    MapTextureResolutionManager* GetTextureResolutionManager() const { return m_textureResolution; }
    // The texture manager has no pending textures (true without one).
    bool IsTextureManagerIdle() const;
    MapRegionManager* GetRegionManager() const { return m_regions; }
    // The cube-environment regions of the map's loaded area (at most capacity written, their
    // number answered); -1 without a loaded area of the map.
    zk_int32 GetCubeEnvEntries(zk_int32 mapId, MapCubeEnvEntry* out, zk_int32 capacity) const;

    // ---- Look-ups.
    MapWorld* GetWorld() const override { return m_world; }
    const MapWorldList* GetWorldList() const override { return m_worldList; }
    bool AreAllGroupsShown() const override { return false; }
    MapNaviGroupNavigation* GetNaviGroupNavigation() const override {
        return m_host != nullptr ? m_host->GetNaviGroupNavigation() : nullptr;
    }
    void PurgeUnusedResources() override;
    // The MapObjectParam and MapObjectGDParam rows of the id, else their row 0 (null when that
    // is missing too); the MapObjectInstanceTypeParam row of the id, or null.
    const void* FindMapObjectParamRow(zk_uint32 id) const;
    const void* FindMapObjectGdRow(zk_uint32 id) const;
    const void* FindMapObjectInstanceTypeRow(zk_uint32 id) const {
        return m_tables.FindRow(MapParamContainer::kMapObjectInstanceTypeParam, id);
    }
    // The AreaParam row of the area in the floor's slot, or null.
    const void* GetObserverAreaParamRow() const;
    // That row has a non-zero first byte, the floor is a collision part and its type-data byte
    // 0x16 is 0.
    bool IsObserverFloorFlagged() const;
    // The area of the map id when it is loaded (owner state 5), else null.
    const MapAreaCtrlOwner* FindLoadedArea(zk_int32 mapId) const;
    // In the loaded area of the map id, the first map object whose layout name equals the name
    // without case (object names only: a name not starting with a lower-case o answers null), and
    // the first whose object type data word 0 equals the id (other parts count as 0).
    MapEntity* FindMapObjectByName(zk_int32 mapId, const zk_wchar* name) const;
    MapEntity* FindMapObjectByLocalId(zk_int32 mapId, zk_int32 id) const;
    MapParamContainer& GetParams() { return m_tables; }
    const MapParamContainer& GetParams() const { return m_tables; }
    zk_int32 GetWorldMapId() const;
    zk_int32 GetWorldListCount() const;
    zk_int32 GetWorldListMapId(zk_int32 index) const;
    zk_int32 FindWorldListIndex(zk_int32 mapId) const;
    // The same through the decimal form of the map id.
    zk_int32 FindWorldListIndexByDecimal(zk_int32 decimalMapId) const;
    bool IsMapLoaded(zk_int32 mapId) const;
    zk_int32 GetLoadedAreaCount() const;
    zk_int32 GetIdleAreaCount() const;
    // The world reports every area settled (true without a world).
    bool IsWorldSettled() const;
    MapEntity* GetFloorEntity() const;
    // The map id of the floor's entity, -1 without a floor.
    zk_int32 GetFloorMapId() const;
    zk_int32 GetFloorSlot() const { return m_floorSlot; }
    const MapGroupMask& GetFloorGroupMask() const { return m_floorGroupMask; }
    zk_float32 GetSaveCooldown() const { return m_saveCooldown; }
    zk_int32 GetShownAreaName() const { return m_shownAreaName; }
    zk_int32 GetFloorAreaName() const { return m_floorAreaName; }
    // The local player's placement, kept by Update: the position and facing of the player (the
    // last ones while there is none), the area number of the floor's map (-1 without a floor) and
    // the state bits, set while the game is in game with a player whose floor's area is loaded.
    const MapPlayerPlacement& GetPlayerPlacement() const { return m_placement; }
    // The back-read components' frame budgets (process-wide, reset as each frame starts here).
    zk_int32 GetBackreadLoadBudget() const;
    zk_int32 GetBackreadUnloadBudget() const;
    // Spends one of a budget (false when it is used up).
    bool TakeBackreadLoad();
    bool TakeBackreadUnload();
    ResourceObject* GetWorldListFile() const { return m_worldListFile.Get(); }

    // The appearance-point table: the map parameter container's play-area table, held for the
    // loaded maps (a table without data when it is not loaded).
    ParamTable GetAppearanceTable() const { return m_tables.GetPlayAreaTable(); }
    // The radii of an appearance-point set from its row (by set id): the inner radius r1 and the
    // outer radius r2 as floats at 0 and 4. A set without a row of 8 bytes answers false with one
    // log line, the radii untouched.
    bool FindAppearance(zk_int32 setId, zk_float32* r1, zk_float32* r2) const;
    // The area of the world slot: the world's area there once its build has begun (null without a
    // world, outside its slots, in an empty one or before and after its build), or, while a table
    // is set in the world's place, the table's.
    MapAreaCtrl* GetAreaCtrl(zk_int32 slot) const;
    // A table that answers the areas by slot in the world's place (not owned; null: the world's).
    void SetAreaTable(const MapAreaTable* table) { m_areaTable = table; }
    const MapAreaTable* GetAreaTable() const { return m_areaTable; }
    // What the world's areas build with (not owned; null: every builder and set absent).
    MapAreaProviders* GetAreaProviders() const override { return m_areaProviders; }
    void SetAreaProviders(MapAreaProviders* providers) { m_areaProviders = providers; }
    // The snapshot data of the three most recent areas (null before CreateSubSystems, after its
    // destruction, or when its allocation failed).
    MapSnapDataManager* GetSnapDataManager() const { return m_snapData; }
    // The map's item packs (initialised with the sub-systems, finalised with them) and the four
    // pack entities the pick-up prompts point at.
    MapItemPackSystem* GetItemPackSystem() { return &m_itemPacks; }
    MapItemPackGuide* GetItemPackGuide() { return &m_itemPackGuide; }
    MapItemPackStore* GetItemPackStore() { return &m_itemPackStore; }
    // The map objects whose picked-up item state the save keeps (emptied with the sub-systems).
    MapObjItemStateList* GetObjItemStateList() { return &m_objItemStates; }
    // The packs' network control (null before the sub-systems are made).
    MapItemPackNetworkCtrl* GetItemPackNetwork() { return m_itemPackNetwork; }
    // The map's disguises (enabled with the sub-systems) and what they read of the world.
    MapChameleonManager* GetChameleonManager() { return &m_chameleon; }
    // Where the local player stands for the online features (updated in Update while a world is
    // entered; no location outside one).
    MapPlayerLocationChecker* GetPlayerLocationChecker() { return &m_locationChecker; }
    const MapPlayerLocationChecker* GetPlayerLocationChecker() const { return &m_locationChecker; }
    // The map's side of the state-act library: made and started with the sub-systems, stopped
    // and destroyed with them (null before, after, or when its allocation failed).
    MapStateActManager* GetStateActManager() const { return m_stateActs; }
    const MapGameBrightManager* GetBrightManager() const { return &m_brightManager; }
    // The map's wind manager: the one made with the sub-systems, or the one set in its place (not
    // owned; null leaves the map without winds).
    MapWindManager* GetWindSystem() const { return m_windSystem; }
    void SetWindSystem(MapWindManager* system) { m_windSystem = system; }

    // ---- The game manager's hooks.
    // A new map manager starts a frame: the back-read budgets are whole.
    MapManager();
    // Finalize when it has not run.
    ~MapManager() override;
    // The world's character texture registry is made on the global heap, joins the model loader's
    // texture factories and becomes the installed one; Finalize shuts it down and deletes it.
    void Initialize();
    void Finalize();
    ChrTextureManager* GetCharacterTextures() const { return m_chrTextures; }
    void WorldBuilt() {
        Log("WorldBuilt");
        BuildWorldList();
    }
    void WorldDestroyed() { Log("WorldDestroyed"); }
    void PlayEnd() { Log("PlayEnd"); }
    void PlayEndSecond() { Log("PlayEndSecond"); }
    void SetStartMap(zk_int32 mapId, bool capture) {
        (void)capture;
        LogValue("SetStartMap", mapId);
    }
    // Enters the world with the map: its areas are set up and built as the world steps.
    void RequestAreas(zk_int32 mapId);
    bool IsAreaLoaded(zk_int32 mapId) const;
    bool IsUnloading() const;
    void UnloadTick() { Log("UnloadTick"); }
    void Unload() {
        Log("Unload");
        LeaveWorld();
    }
    void LoadTick(const GameFrameRecord& frame) { Log("LoadTick", frame); }
    void UpdateFirst(const GameFrameRecord& frame);
    void UpdateSecond(const GameFrameRecord& frame);
    void UpdateThird(const GameFrameRecord& frame);
    void UpdateFourth(const GameFrameRecord& frame);
    // The game manager does not step the state-act graphs while a cut-scene runs (the state-act
    // manager's cut-scene flag).
    bool IsStateActPaused() const;
    void ResetCycle() { Log("ResetCycle"); }
    void ResetCycleSecond() { Log("ResetCycleSecond"); }
    void ResetCycleSubPart() { Log("ResetCycleSubPart"); }
    // The map's area is loaded (as IsAreaLoaded answers) and no texture is still pending; every
    // area of the world has settled (true without a world).
    bool IsMapReady(zk_int32 mapId) const;
    bool AreAllAreasReady() const;
    // The frames the entered world has stepped (UpdateSubSystems), and the first of them after
    // which the world's own map was built with no texture pending (-1 until then; both start
    // again with each world entered).
    zk_int32 GetWorldFrames() const { return m_worldFrames; }
    zk_int32 GetReadyFrame() const { return m_readyFrame; }
    void SetEntered() { Log("SetEntered"); }
    // The bonfire table (rows by bonfire id): the parameter container's MapObjectBonfireParam.
    ParamTable GetBonfireTable() const { return m_tables.GetBonfireTable(); }
    // Stand-in for: map — bonfires (what they tell the map)
    // What the bonfires tell the map: a rest ("BonfireRest"), a kindled bonfire ("BonfireUsed
    // <id>"); the map indices whose maps the map reports cleared (tests list them).
    void OnBonfireRest() { Log("BonfireRest"); }
    void OnBonfireUsed(zk_int32 bonfireId) { LogValue("BonfireUsed", bonfireId); }
    std::vector<zk_int32> clearedMapIndices;
    // The area index of the map id: the slot of the world's built area of the map (-1 while it is
    // not built); before the world has set its areas up, the map's world-list position (-1 for a
    // map the list does not hold), and without a list (no world to build, as in tests of the game
    // manager) 0 while the map answers loaded.
    zk_int32 FindAreaIndex(zk_int32 mapId) const;
    // Whether the collision of the area in the slot is all loaded, or has all settled; false without
    // that area or its collision builder.
    bool AreAreaHitsLoaded(zk_int32 slot) const;
    bool AreAreaHitsSettled(zk_int32 slot) const;
    // Lets the collision's connect component add the groups of the areas it joins into the masks
    // (one per area slot, GetAreaCount() of them), unless the world's event flag holds them shut.
    void ConnectFloorGroups(const MapEntity* entity, MapGroupMask* masks) const;
    // The map id at a world-list index (-1 outside the list, or without one).
    zk_int32 GetAreaMapId(zk_int32 index) const;
    // The loaded-map records: the map ids of the first three areas of the area table (in slot
    // order) whose build is done; -1 for a record past them.
    static constexpr zk_int32 kLoadedMapCount = 3;
    zk_int32 GetLoadedMapId(zk_int32 k) const;
    // The environment parameter set of the loaded maps: the map filter manager's filter of the
    // name takes the id as its override over the time, and reverting lets the override go over the
    // time. A filter that holds an override keeps it, a revert of a filter without one does
    // nothing, and so do names that are no filter and a map manager without a filter manager.
    void ApplyEnvironmentParam(const zk_wchar* name, zk_int32 id, zk_float32 time);
    void RevertEnvironmentParam(const zk_wchar* name, zk_float32 time);
    // Stand-in for: map — area control (multiplay permission and victory steps)
    // Whether the player's present area permits multiplayer (tests clear it).
    bool multiplayArea = true;
    bool IsMultiplayArea() const { return multiplayArea; }
    // The boss victory step of the map area for a boss battle row: the battle's id and the row's
    // float for the area are logged ("MapManager.BossVictoryStep <battle id>"); what the area
    // does with them belongs to the map areas, which no part of the game describes yet.
    struct BossVictoryStep {
        zk_int32 mapIndex = -1;
        zk_int32 battleId = 0;
        zk_float32 value = 0.0f;
    };
    std::vector<BossVictoryStep> bossVictorySteps;
    void RunBossVictoryStep(zk_int32 mapIndex, zk_int32 battleId, zk_float32 value) {
        bossVictorySteps.push_back({mapIndex, battleId, value});
        LogValue("BossVictoryStep", battleId);
    }
    // ---- The world's areas: their count, the broadcasts they hear and their data.
    // The slots of the world's areas; before the world has set them up the maps of the world list
    // (at most the world's 42), and 1 without a list (the game manager's one area).
    zk_int32 GetAreaCount() const;
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    void OnBroadcastMap(zk_int32 value, const GameMapEvent& event) {
        (void)event;
        LogValue("BroadcastMap", value);
    }
    // The data of the area in the world slot: its built layout's (null while the area in the slot
    // is not built or has no layout); a world without areas answers the area its area table gives.
    const MapAreaData* GetAreaData(zk_int32 index) const;

    // The material id of a material index (the shape key) of the entity under a character, from
    // its collision shape's material table (MapHitMaterialOf; -1 for a negative index or no
    // entity).
    zk_int32 GetMaterialId(const GameEntity* entity, zk_int32 materialIndex) const;
    // The slot of the area that built the entity; -1 for an entity no area built (no map entity,
    // or one not initialised by an area).
    zk_int32 FindAreaOf(const GameEntity* entity) const;
    // Stand-in for: map — area control (the areas' map objects, the observer state, and the block
    // origins of a world without areas)
    // The map objects by map and id (tests place them): the one of the id in the map, or null.
    struct MapObjectEntry {
        zk_int32 mapId = -1;
        zk_int32 id = 0;
        MapEntity* entity = nullptr;
    };
    std::vector<MapObjectEntry> mapObjects;
    MapEntity* FindMapObject(zk_int32 mapId, zk_int32 id) const {
        for (const MapObjectEntry& entry : mapObjects)
            if (entry.mapId == mapId && entry.id == id) return entry.entity;
        return nullptr;
    }
    // The collision part the player last stood on: the world's floor entity, else (the player's
    // physical proxy reporting no floor contact) the collision part right under the player; null
    // without either.
    MapEntity* GetObserverEntity() const;
    // The observer state byte (the enemy generators follow the observed part only in state 2):
    // what a test set, else 2 while there is an observed part and 0 without one.
    zk_uint8 GetObserverState() const {
        return observerState != 0 ? observerState : (GetObserverEntity() != nullptr ? 2 : 0);
    }
    zk_uint8 observerState = 0;
    // The number of the area the game is in (the navigation graph is looked up by it): the slot of
    // the world's current area, -1 without a world or while it has none.
    zk_int32 GetCurrentAreaNumber() const { return m_world != nullptr ? m_world->GetCurrentArea() : -1; }

    // The map blocks as ToWorld reads them: a map id's block index (-1 without a block) and a
    // block's world origin (x, y, z, 0; null outside the blocks). A world with areas answers its
    // built areas: the block index is the area's slot and the origin its layout's; a world without
    // areas answers the blocks tests place.
    zk_int32 GetBlockIndex(zk_int32 mapId) const;
    const Vector4* GetBlockWorldOrigin(zk_int32 blockIndex) const;
    // ---- What a cut-scene asks of the map.
    // The map of the entity the map manager observes (the collision part under the local
    // player); -1 while there is none.
    zk_int32 GetCurrentMapId() const;
    // The map system's pause flag: the state-act manager's cut-scene flag, so the game manager
    // leaves the state-act graphs alone while a cut-scene holds the world (nothing without the
    // state-act manager).
    void SetDemoPaused(bool on);
    bool IsDemoPaused() const;
    // The filter manager switches to the filter set at once and holds area switches back until
    // the map's own set is restored (nothing without the filter manager).
    void SwitchFilterSetNow(zk_int32 setId);
    void RestoreFilterSet();
    // A map block's block groups: no block of the layout names groups of its own, so a switch
    // reaches nothing.
    void SetBlockGroupEnabled(zk_int32 mapId, zk_int32 groupId, bool on) {
        (void)mapId;
        (void)groupId;
        (void)on;
    }
    // Every light of the id in the built areas' light controls goes off or on at once.
    void SetMapLightEnabled(zk_int32 lightId, bool on);
    // The draw-group mask the map shows now: the forced area's mask while a cut-scene forces one,
    // else every group.
    void GetDrawGroupMask(zk_uint32 (&out)[4]) const;
    // The world shows the map's area with the mask (the group override below) until restored.
    void SwitchDrawGroups(zk_int32 mapId, const zk_uint32 (&mask)[4]);
    void RestoreDrawGroups() { ClearGroupOverride(); }
    // The world gives the area of the map id (by its world-list index; none when the list lacks
    // it) the mask as both its forced masks instead of the floor's, until cleared; either purges
    // unused resources until the areas settle again.
    void SetGroupOverride(zk_int32 mapId, const MapGroupMask& mask);
    void ClearGroupOverride();
    // A map object a cut-scene shows or hides (shown again when the scene unloads): display
    // switch 2 of its extra component (its prefab owner's when it has none of its own), then its
    // effect slots when their shown state differs. Nothing for null.
    void ShowMapObject(MapEntity* entity, bool show) const;
    void SetBlockWorldOrigin(zk_int32 mapId, const Vector4& origin) {
        const zk_int32 index = GetBlockIndex(mapId);
        if (index >= 0) {
            m_blockOrigins[static_cast<zk_size_t>(index)].second = origin;
        } else {
            m_blockOrigins.emplace_back(mapId, origin);
        }
    }
private:
    void NoteCreated(SubSystem slot) { m_creationLog.push_back(slot); }
    // The world has set areas up.
    bool WorldHasAreas() const;
    void UpdateFloor(zk_float32 frame);
    void UpdatePlayerPlacement();

    MapManagerHost* m_host = nullptr;
    MapWorld* m_world = nullptr;
    MapWorldList* m_worldList = nullptr;
    ResourceObjectRef m_worldListFile;
    MapParamContainer m_tables;
    MapGroupMask m_floorGroupMask;
    zk_int32 m_floorSlot = -1;
    zk_float32 m_saveCooldown = 0.0f;
    zk_int32 m_shownAreaName = -1;
    zk_int32 m_floorAreaName = -1;
    zk_int32 m_worldFrames = 0;
    zk_int32 m_readyFrame = -1;
    MapPlayerPlacement m_placement;
    bool m_subSystemsCreated = false;
    std::vector<zk_int32> m_creationLog;
    std::vector<zk_int32> m_destructionLog;
    const MapAreaTable* m_areaTable = nullptr;
    std::vector<std::pair<zk_int32, Vector4>> m_blockOrigins;
    MapItemPackSystem m_itemPacks;
    MapItemPackGuide m_itemPackGuide;
    MapItemPackStore m_itemPackStore;
    MapObjItemStateList m_objItemStates;
    MapItemPackNetworkCtrl* m_itemPackNetwork = nullptr;
    MapChameleonGameWorld m_chameleonWorld;
    MapChameleonManager m_chameleon{ZKKR::GetFallbackHeap(), &m_chameleonWorld};
    MapPlayerLocationChecker m_locationChecker;
    MapStateActManager* m_stateActs = nullptr;
    MapGameBrightManager m_brightManager;
    MapSnapDataManager* m_snapData = nullptr;
    MapWindManager* m_windSystem = nullptr;
    MapWindManager* m_ownedWinds = nullptr;
    MapAreaProviders* m_areaProviders = nullptr;
    MapTextureManager* m_mapTextures = nullptr;
    MapTextureResolutionManager* m_textureResolution = nullptr;
    ChrTextureManager* m_chrTextures = nullptr;
    EventMovementPointManager* m_eventPoints = nullptr;
    MapPhysicsManager* m_physics = nullptr;
    MapSfxPointManager* m_sfxPoints = nullptr;
    MapEnvSoundManager* m_envSounds = nullptr;
    MapEnvSoundManager* m_ownedEnvSounds = nullptr;
    MapFilterManager* m_filters = nullptr;
    MapFilterManager* m_ownedFilters = nullptr;
    MapRegionManager* m_regions = nullptr;
    PXThroughContactListener* m_throughListener = nullptr;
    MapHitEnemyWallContactListener* m_enemyWallListener = nullptr;
    MapHitWaterContactListener* m_waterListener = nullptr;
};

// The global hook run when the player is about to enter the map.
void MapEntryHook();

// What the online handles ask of the map manager: the map of an area index. The process-wide
// object is null until one is installed (no map manager: no map, -1).
class MapAreaServices {
public:
    virtual ~MapAreaServices() = default;
    virtual zk_int32 GetAreaMapId(zk_int32 areaIndex) = 0;
};
MapAreaServices* GetMapAreaServices();
void SetMapAreaServices(MapAreaServices* services);
