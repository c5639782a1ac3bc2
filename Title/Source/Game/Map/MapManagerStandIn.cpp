/*
 * Runs the map side of a game world: it makes and destroys the map's sub-systems, loads the world
 * list, enters and leaves a MapWorld, and answers questions about floors, areas and map objects.
 * Initialize requests the list file and makes the sub-systems, BuildWorldList waits for the file
 * and parses it, and EnterWorld creates the world. The four update stages then refresh the floor
 * and player placement, the textures, the sub-systems and the floor effects. Many queries start
 * from the last floor held by the world. Finalize leaves the world first, because leaving still
 * uses the sub-systems.
 */
#include "Title/Source/Game/Map/MapManagerStandIn.h"

#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"
#include "Title/Source/Physics/Body/PXModelRigidBodyContactListener.h"
#include "Title/Source/Game/Character/Core/Manager/ChrTextureManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/Map/Location/EventMovementPointManager.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackNetwork.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Map/Hit/MapPhysicsManager.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Map/Environment/MapSfxPointManager.h"
#include "Title/Source/Game/Map/Model/MapTextureManager.h"
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"
#include "Title/Source/Game/Map/Hit/MapGround.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Hit/MapHitConnectComponent.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"

namespace MapManagerStandIn {
// A plain pointer that SetMapAreaServices replaces. Nothing here deletes it, so whoever sets it
// keeps the object alive or sets null before it goes.
MapAreaServices* g_areaServices = nullptr;

// An appearance-point row: the inner and the outer radius.
constexpr zk_size_t kAppearanceRowSize = 8;

// The filters' names are UTF-8; the environment parameter set is asked by wide name.
constexpr zk_int32 kFilterNameCapacity = 64;
// The encoder is offered 63 of the 64 bytes, so that a full write still leaves room for the
// terminator. A null name returns before out is touched, and an empty one gives false.
bool FilterName(const zk_wchar* name, char (&out)[kFilterNameCapacity]) {
    if (name == nullptr) return false;
    zk_int32 length = 0;
    const zk_int32 written = ZKTX::EncodeFromWide(ZKTX::CS_UTF8, out, kFilterNameCapacity - 1, name, length);
    out[written] = '\0';
    return written > 0 && out[0] != '\0';
}

// A sub-system on the map's allocator, or null when there is no room.
template <typename T, typename... Args>
T* MakeSubSystem(ZKKR::ZKAllocator* allocator, Args&&... args) {
    // The object is built inside a raw block, so it has to go back through DestroySubSystem with
    // the same allocator and not through delete. With no allocator or no room the constructor does
    // not run and the result is null.
    void* block = allocator != nullptr ? allocator->AllocateAligned(sizeof(T), alignof(T)) : nullptr;
    return block != nullptr ? ::new (block) T(std::forward<Args>(args)...) : nullptr;
}
// Runs the destructor by hand and then frees the block, the counterpart of MakeSubSystem. The
// pointer is taken by reference and set to null, so a second call does nothing; m_eventPoints
// relies on this, being destroyed in FinishSnapAndEventPoints and visited again in
// DestroySubSystems.
template <typename T>
void DestroySubSystem(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object == nullptr) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}
// The map texture manager joins the model loader's texture factories; the resolution manager
// becomes the one new resolution controls join.
MapTextureManager* MakeMapTextureManager(ZKKR::ZKAllocator* allocator) {
    // The first allocator supplies the block for the manager, the second is handed to its
    // constructor.
    MapTextureManager* manager = MakeSubSystem<MapTextureManager>(allocator, allocator);
    if (manager != nullptr) manager->Attach();
    return manager;
}
MapTextureResolutionManager* MakeResolutionManager(ZKKR::ZKAllocator* allocator) {
    MapTextureResolutionManager* manager = MakeSubSystem<MapTextureResolutionManager>(allocator);
    if (manager != nullptr) SetMapTextureResolutionManager(manager);
    return manager;
}
}  // namespace MapManagerStandIn

MapAreaServices* GetMapAreaServices() { return MapManagerStandIn::g_areaServices; }
void SetMapAreaServices(MapAreaServices* services) { MapManagerStandIn::g_areaServices = services; }

// DestroySubSystems follows this table, while creation follows the slot numbers. The contact
// listeners go before the physics manager, and the texture managers go last. A new slot needs an
// entry here: with the enum grown and the table not, the tail is filled with slot 0 and the new
// sub-system is not destroyed.
const MapManager::SubSystem MapManager::kDestructionOrder[MapManager::kSubSystemCount] = {
    kEventMovementPointManager, kPXThroughContactListener, kMapHitEnemyWallContactListener,
    kMapHitWaterContactListener, kMapPlayerLocationChecker, kMapChameleonManager, kMapSnapDataManager,
    kMapStateActManager, kMapPhysicsManager, kMapGameBrightManager, kMapItemPackGuide, kMapObjItemStateList,
    kMapItemPackStore, kMapItemPackSystem, kMapFilterManager, kMapWindManager, kMapSfxPointManager,
    kAreaEnvironmentSounds, kMapRegionManager, kChrTextureManager, kMapTextureResolutionManager,
    kMapTextureManager,
};

// The back-read budgets belong to the process and not to the manager, so a new manager resets what
// an earlier one may have used up.
MapManager::MapManager() : GameStandIn("MapManager") { MapBackreadComponent::ResetBackreadBudgets(); }

MapManager::~MapManager() {
    // Covers a manager dropped without Finalize. Finalize leaves all four conditions false, so
    // after a regular shutdown nothing runs a second time.
    if (m_chrTextures != nullptr || m_subSystemsCreated || m_world != nullptr || m_worldList != nullptr) Finalize();
}

void MapManager::Initialize() {
    Log("Initialize");
    RequestWorldList();
    CreateSubSystems();
}

void MapManager::Finalize() {
    Log("Finalize");
    // The world goes while the sub-systems are still there: LeaveWorld saves and clears the item
    // packs and switches off the environment sound. The snap data is flushed later, but still
    // before its manager is destroyed.
    if (m_world != nullptr) LeaveWorld();
    DestroyWorldList();
    ReleaseWorldListFile();
    FinishSnapAndEventPoints();
    DestroySubSystems();
}

// Only asks for the file; the waiting is done in BuildWorldList. Without a host or a resource
// manager nothing is requested.
void MapManager::RequestWorldList() {
    AppResourceManagerBase* resources = m_host != nullptr ? m_host->GetMapResources() : nullptr;
    if (resources == nullptr) return;
    m_worldListFile.Assign(resources->GetMemoryResourceObject(kWorldListPath, GetAllocator(), 0));
}

void MapManager::CreateSubSystems() {
    // A repeated call does nothing until DestroySubSystems has cleared the flag, so existing
    // sub-systems are not overwritten and lost.
    if (m_subSystemsCreated) return;
    m_tables.RequestAll(m_host != nullptr ? m_host->GetMapResources() : nullptr);
    // Blocks until the parameter tables are in, so that each sub-system made below can count on
    // them.
    m_tables.WaitAll();
    m_subSystemsCreated = true;
    // Sub-systems not built yet stay null; the ones kept here (wind, item packs, chameleon,
    // brightness) are members and only their slot is noted (the item packs' pools are made
    // in it).
    ZKKR::ZKAllocator* allocator = GetAllocator();
    // The numbers in the SubSystem enum are the creation order. A sub-system that needs another
    // one while it is being made must therefore have the higher number.
    for (zk_int32 slot = 0; slot < kSubSystemCount; ++slot) {
        if (slot == kMapTextureManager) m_mapTextures = MapManagerStandIn::MakeMapTextureManager(allocator);
        if (slot == kMapTextureResolutionManager)
            m_textureResolution = MapManagerStandIn::MakeResolutionManager(allocator);
        if (slot == kEventMovementPointManager)
            m_eventPoints = MapManagerStandIn::MakeSubSystem<EventMovementPointManager>(allocator, allocator);
        if (slot == kMapRegionManager) m_regions = MapManagerStandIn::MakeSubSystem<MapRegionManager>(allocator, allocator);
        if (slot == kMapSnapDataManager)
            m_snapData = MapManagerStandIn::MakeSubSystem<MapSnapDataManager>(allocator, allocator, this);
        if (slot == kPXThroughContactListener)
            m_throughListener = MapManagerStandIn::MakeSubSystem<PXThroughContactListener>(allocator);
        if (slot == kMapHitEnemyWallContactListener)
            m_enemyWallListener = MapManagerStandIn::MakeSubSystem<MapHitEnemyWallContactListener>(allocator);
        if (slot == kMapHitWaterContactListener)
            m_waterListener = MapManagerStandIn::MakeSubSystem<MapHitWaterContactListener>(allocator);
        if (slot == kAreaEnvironmentSounds) {
            m_ownedEnvSounds = MapManagerStandIn::MakeSubSystem<MapEnvSoundManager>(allocator);
            if (m_ownedEnvSounds != nullptr) (void)m_ownedEnvSounds->Setup();
            // If m_envSounds is already set, that manager stays in use and the owned one is merely
            // kept for its destruction. The filters and the wind system below follow the same
            // pattern.
            if (m_envSounds == nullptr) m_envSounds = m_ownedEnvSounds;
            // The application sound manager's level music switches the map's environment sound.
            if (m_envSounds != nullptr) m_envSounds->InstallSwitches();
        }
        if (slot == kMapSfxPointManager)
            m_sfxPoints = MapManagerStandIn::MakeSubSystem<MapSfxPointManager>(allocator, allocator);
        if (slot == kMapFilterManager) {
            m_ownedFilters = MapManagerStandIn::MakeSubSystem<MapFilterManager>(allocator, allocator, this);
            if (m_ownedFilters != nullptr) m_ownedFilters->Init();
            if (m_filters == nullptr) m_filters = m_ownedFilters;
        }
        if (slot == kMapStateActManager) {
            m_stateActs = MapManagerStandIn::MakeSubSystem<MapStateActManager>(allocator, this);
            // Without a state-act library or a session it stays unstarted: the map keeps its
            // block table but neither listens nor sends.
            if (m_stateActs != nullptr) (void)m_stateActs->Start();
        }
        if (slot == kMapChameleonManager) m_chameleon.Enable();
        if (slot == kMapPlayerLocationChecker) m_locationChecker.Reset();
        if (slot == kMapWindManager) {
            m_ownedWinds = MapManagerStandIn::MakeSubSystem<MapWindManager>(allocator);
            if (m_ownedWinds != nullptr) m_ownedWinds->Init();
            if (m_windSystem == nullptr) m_windSystem = m_ownedWinds;
        }
        if (slot == kMapItemPackSystem) {
            // The pack system is initialized before the network controller receives its address;
            // the teardown goes the other way round.
            m_itemPacks.Initialize();
            m_itemPackNetwork = MapManagerStandIn::MakeSubSystem<MapItemPackNetworkCtrl>(allocator, &m_itemPacks);
        }
        if (slot == kMapObjItemStateList) m_objItemStates.Init();
        if (slot == kMapPhysicsManager) {
            m_physics = MapManagerStandIn::MakeSubSystem<MapPhysicsManager>(allocator, allocator);
            GameWorld* game = GetGameWorld();
            // Without a game world the physics manager exists but is not attached to a physics
            // world.
            if (m_physics != nullptr && game != nullptr) m_physics->Attach(game->GetPhysicsWorld());
        }
        if (slot == kChrTextureManager) {
            // The world's character texture registry is made on the global heap, joins the model
            // loader's texture factories and becomes the installed one.
            ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
            m_chrTextures = heap != nullptr ? new (heap) ChrTextureManager(heap) : nullptr;
            if (m_chrTextures != nullptr) {
                m_chrTextures->Register();
                SetChrTextureManager(m_chrTextures);
            }
        }
        // Runs for each slot, including those whose allocation failed, so a noted slot is no proof
        // that its pointer is set.
        NoteCreated(static_cast<SubSystem>(slot));
    }
}

// Waits for the requested file, hands its bytes to LoadWorldList and lets go of the file. A
// missing file, or a resource of another class, clears the list held so far. A failed load is not
// reported here: it shows as GetWorldListCount giving 0.
void MapManager::BuildWorldList() {
    MemoryResourceObject* file = dynamic_cast<MemoryResourceObject*>(m_worldListFile.Get());
    if (file != nullptr) file->WaitForLoad();
    if (file != nullptr)
        LoadWorldList(file->GetMemory().GetData(), file->GetMemory().GetSize());
    else
        DestroyWorldList();
    m_worldListFile.Reset();
}

bool MapManager::LoadWorldList(const void* data, zk_size_t size) {
    // The old list goes before the input is checked, so a failed load leaves no list at all and
    // not the previous one.
    DestroyWorldList();
    if (data == nullptr || size == 0) return false;
    MapWorldList* list = MapWorldList::Create(GetAllocator());
    if (list == nullptr) return false;
    // The reference is taken before Load, so that the failure path can release the list with
    // Unref. On success the same reference passes to m_worldList and DestroyWorldList gives it
    // back.
    list->AddRef();
    if (!list->Load(data, size)) {
        list->Unref();
        return false;
    }
    m_worldList = list;
    return true;
}

void MapManager::DestroyWorldList() {
    if (m_worldList == nullptr) return;
    m_worldList->Unref();
    m_worldList = nullptr;
}

// Prefers the global heap and uses the fallback heap when there is none. Blocks are freed through
// a later call of this method, so the answer must be the same when an object is made and when it
// is destroyed.
ZKKR::ZKAllocator* MapManager::GetAllocator() const {
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    return global != nullptr ? global : ZKKR::GetFallbackHeap();
}

bool MapManager::EnterWorld(zk_int32 startMapId) {
    if (m_snapData != nullptr) m_snapData->OnTransition();
    ZKKR::ZKAllocator* heap = GetAllocator();
    // The first call creates the world, and later calls enter the same object again until
    // LeaveWorld deletes it. The method answers true in each case, also when no world could be
    // allocated.
    if (m_world == nullptr && heap != nullptr) {
        void* block = heap->AllocateAligned(sizeof(MapWorld), alignof(MapWorld));
        m_world = block != nullptr ? new (block) MapWorld(heap, this) : nullptr;
    }
    if (m_world != nullptr) m_world->Enter(startMapId);
    m_worldFrames = 0;
    // -1 stands for not ready yet; UpdateSubSystems replaces it once, with the count of frames
    // since this entry.
    m_readyFrame = -1;
    // Brings back the dropped packs that LeaveWorld put into the store, which is why the pack
    // system has to be initialized by now.
    if (m_itemPacks.IsInitialized()) m_itemPackStore.RestoreDropped(m_itemPacks);
    m_locationChecker.Prepare();
    // Forgets the area name of the last floor, but m_shownAreaName stays. Coming back to an area
    // whose name was the last one shown therefore does not show it again.
    m_floorAreaName = -1;
    return true;
}

bool MapManager::LeaveWorld() {
    if (m_world == nullptr) return true;
    // The dropped packs must be saved before ClearAll empties the pack system.
    if (m_itemPacks.IsInitialized()) m_itemPackStore.SaveDropped(m_itemPacks);
    m_itemPacks.ClearAll();
    m_itemPackGuide.ClearGuideIds();
    m_world->Leave();
    if (m_envSounds != nullptr) m_envSounds->SetEnabled(false);
    ZKKR::ZKAllocator* heap = GetAllocator();
    // EnterWorld built the world inside a raw block from this allocator, so the destructor call
    // and the freeing of the block are separate steps.
    m_world->~MapWorld();
    heap->Free(m_world);
    m_world = nullptr;
    m_locationChecker.Reset();
    return true;
}

void MapManager::FinishSnapAndEventPoints() {
    // Flushed while the snap data manager still exists. The event points go early here, and their
    // slot in DestroySubSystems then finds a null pointer.
    if (m_snapData != nullptr) m_snapData->FlushAll();
    MapManagerStandIn::DestroySubSystem(GetAllocator(), m_eventPoints);
}

void MapManager::DestroySubSystems() {
    if (!m_subSystemsCreated) return;
    ZKKR::ZKAllocator* allocator = GetAllocator();
    // Each slot undoes what CreateSubSystems did for it and is then logged, whether or not there
    // was an object to destroy. The order of the if statements has no effect, because each pass
    // handles a single slot.
    for (SubSystem slot : kDestructionOrder) {
        if (slot == kMapChameleonManager) m_chameleon.Disable();
        if (slot == kMapPlayerLocationChecker) m_locationChecker.Reset();
        if (slot == kEventMovementPointManager) MapManagerStandIn::DestroySubSystem(allocator, m_eventPoints);
        if (slot == kPXThroughContactListener) MapManagerStandIn::DestroySubSystem(allocator, m_throughListener);
        if (slot == kMapHitEnemyWallContactListener) MapManagerStandIn::DestroySubSystem(allocator, m_enemyWallListener);
        if (slot == kMapHitWaterContactListener) MapManagerStandIn::DestroySubSystem(allocator, m_waterListener);
        if (slot == kMapSnapDataManager) MapManagerStandIn::DestroySubSystem(allocator, m_snapData);
        if (slot == kMapStateActManager && m_stateActs != nullptr) {
            // Start set the manager listening and sending, so it is stopped before its memory is
            // freed.
            m_stateActs->Stop();
            MapManagerStandIn::DestroySubSystem(allocator, m_stateActs);
        }
        if (slot == kMapSfxPointManager) MapManagerStandIn::DestroySubSystem(allocator, m_sfxPoints);
        if (slot == kAreaEnvironmentSounds && m_ownedEnvSounds != nullptr) {
            // The pointer in use is cleared only when it names the owned manager. One that was set
            // before creation belongs to someone else and stays as it is, as with the filters and
            // the wind system.
            if (m_envSounds == m_ownedEnvSounds) m_envSounds = nullptr;
            MapManagerStandIn::DestroySubSystem(allocator, m_ownedEnvSounds);
        }
        if (slot == kMapFilterManager && m_ownedFilters != nullptr) {
            if (m_filters == m_ownedFilters) m_filters = nullptr;
            MapManagerStandIn::DestroySubSystem(allocator, m_ownedFilters);
        }
        if (slot == kMapWindManager && m_ownedWinds != nullptr) {
            if (m_windSystem == m_ownedWinds) m_windSystem = nullptr;
            MapManagerStandIn::DestroySubSystem(allocator, m_ownedWinds);
        }
        if (slot == kMapItemPackSystem) {
            // The controller was made with the address of m_itemPacks, so it goes before the pack
            // system is finalized.
            MapManagerStandIn::DestroySubSystem(allocator, m_itemPackNetwork);
            m_itemPacks.ClearListeners();
            m_itemPacks.Finalize();
        }
        if (slot == kMapRegionManager) MapManagerStandIn::DestroySubSystem(allocator, m_regions);
        if (slot == kMapPhysicsManager && m_physics != nullptr) {
            GameWorld* game = GetGameWorld();
            // If the game world is gone or now has another physics world, the one this manager was
            // attached to may no longer exist. Forgetting it keeps the destructor from reaching
            // into it.
            if (game == nullptr || game->GetPhysicsWorld() != m_physics->GetWorld()) m_physics->ForgetWorld();
            MapManagerStandIn::DestroySubSystem(allocator, m_physics);
        }
        if (slot == kChrTextureManager && m_chrTextures != nullptr) {
            // Another world's registry may have been installed since; only this one is taken back.
            if (GetChrTextureManager() == m_chrTextures) SetChrTextureManager(nullptr);
            m_chrTextures->Shutdown();
            // The registry was made with the heap it carries, so it is deleted through its own
            // allocator and not through the one used in this loop.
            ZKKR::DeleteObject(m_chrTextures, m_chrTextures->GetAllocator());
            m_chrTextures = nullptr;
        }
        if (slot == kMapTextureResolutionManager)
            MapManagerStandIn::DestroySubSystem(allocator, m_textureResolution);
        if (slot == kMapTextureManager) MapManagerStandIn::DestroySubSystem(allocator, m_mapTextures);
        m_destructionLog.push_back(slot);
    }
    m_subSystemsCreated = false;
    // Lets the area name shown last be shown again once the sub-systems have been made anew.
    m_shownAreaName = -1;
    // The tables were loaded before the first sub-system was made and are released after the last
    // one is gone.
    m_tables.ReleaseAll();
}

void MapManager::PurgeUnusedResources() {
    if (AppResourceManagerBase* resources = m_host != nullptr ? m_host->GetMapResources() : nullptr)
        resources->PurgeUnused();
}

namespace MapManagerStandIn {
zk_int32 MapIdOf(const MapEntity* entity) {
    // Starts at -1, so a null entity, or one that writes no id, gives the value that the callers
    // treat as no map.
    zk_int32 mapId = -1;
    if (entity != nullptr) entity->GetMapId(&mapId);
    return mapId;
}
}  // namespace MapManagerStandIn

void MapManager::Update(zk_float32 frame) {
    // The back-read components take their loads and unloads from the process-wide budgets: left
    // alone, a process would load only ten of them in its whole life (and a second world in the
    // same process none).
    MapBackreadComponent::ResetBackreadBudgets();
    UpdateFloor(frame);
    // Comes after UpdateFloor, because the placement reads the floor's map id and the location
    // checker's state, both renewed there.
    UpdatePlayerPlacement();
}

void MapManager::UpdatePlayerPlacement() {
    Vector4 position;
    const bool hasPlayer = m_host != nullptr && m_host->GetPlayerPosition(&position);
    // Without a player the position and the direction keep their last values, while the area
    // number and the two state words are still renewed below.
    if (hasPlayer) {
        m_placement.position = position;
        Vector4 facing;
        if (m_host->GetPlayerFacing(&facing)) m_placement.direction = facing;
    }
    const zk_int32 mapId = GetFloorMapId();
    m_placement.areaNumber = MapPlayerPlacement::AreaNumberOf(mapId);
    // While the player is in play in a loaded area the first word (by which the progress record
    // samples the player's position) follows the location checker, so that a sampled position is
    // one a save may put the player back at; no bit of the second has a meaning of its own yet:
    // all eight are set while in play (the signs' placing tests read them).
    const bool inPlay = hasPlayer && m_host->IsInGame() && mapId != -1 && IsMapLoaded(mapId);
    m_placement.firstState = inPlay ? MapPlayerPlacement::FirstStateOf(m_locationChecker) : 0;
    m_placement.secondState = inPlay ? MapPlayerPlacement::kInPlaySecondState : 0;
}

void MapManager::UpdateFloor(zk_float32 frame) {
    if (m_world == nullptr) return;
    // Counts down and stops at 0: with 0.5 left, a frame of 0.6 gives 0 and not -0.1. OnMapChanged
    // requests a save only once this has reached 0.
    m_saveCooldown = m_saveCooldown - frame > 0.0f ? m_saveCooldown - frame : 0.0f;
    // No full check is asked for each frame: one probe point per frame.
    if (m_subSystemsCreated) m_locationChecker.Update(false);
    if (m_host == nullptr) return;
    // In this combination the floor, the observer and the area name stay as they were, though the
    // cooldown and the location checker above have already moved on.
    if (m_host->GetPhase() == kRunningPhase && m_host->IsCameraInMode6()) return;

    MapEntity* floor = m_host->GetPlayerFloor();
    // Read before SetFloor replaces it, since both the map change and the floor change below
    // compare old with new.
    MapEntity* previous = m_world->GetLastFloor();
    m_world->SetFloor(floor);
    const MsbPartEntry* part = floor != nullptr ? floor->GetLayoutPartRecord() : nullptr;
    // Rebuilt on each pass, so being without a floor gives an empty mask and slot -1 and not the
    // values of the floor left behind.
    m_floorGroupMask = MapGroupMask{};
    if (part != nullptr) part->GetFloorGroups(m_floorGroupMask.words);
    m_floorSlot = floor != nullptr ? floor->GetBlockSlot() : -1;
    Vector4 observed{0.0f, 0.0f, 0.0f, 1.0f};
    m_host->GetPlayerPosition(&observed);
    m_world->SetObserver(observed, m_host->GetPlayerNavigationIndex(), floor, m_host->GetPlayerFlag());

    const zk_int32 newMapId = MapManagerStandIn::MapIdOf(floor);
    const zk_int32 oldMapId = MapManagerStandIn::MapIdOf(previous);
    // A new id of -1 is not a map change, but an old id of -1 is: going from -1 to map 7 calls the
    // host, going from 7 to -1 does not.
    if (newMapId != -1 && newMapId != oldMapId) m_host->OnMapChanged(oldMapId, newMapId);

    if (floor == nullptr) return;
    if (floor != previous) {
        m_host->OnFloorChanged(previous, floor);
        // The part's own name number wins, and at -1 the map's number is used. It is worked out
        // only when the floor changes and holds until the next change.
        const zk_int32 own = part != nullptr ? part->GetAreaNameNumber() : -1;
        m_floorAreaName = own != -1 ? own : MapWorldHooks::MapIdToAreaNameNumber(newMapId);
    }
    const bool hidden = part != nullptr && part->GetHidesAreaName() != 0;
    // m_shownAreaName is set only when the name is really shown. A name held back by a cutscene,
    // by suppression, by the phase or by the part's hide flag is therefore tried again each frame
    // until it gets through or the floor's name changes.
    if (m_floorAreaName != -1 && m_floorAreaName != m_shownAreaName && !hidden && !m_host->IsAreaNameSuppressed() &&
        m_host->GetPhase() == kRunningPhase && !m_host->IsCutscenePlaying()) {
        m_host->ShowAreaName(m_floorAreaName);
        m_shownAreaName = m_floorAreaName;
    }
}

// The floor stored in the world here is the one UpdateThird and UpdateFourth read through
// GetFloorEntity, so this stage has to come before them in a frame.
void MapManager::UpdateFirst(const GameFrameRecord& frame) {
    Log("UpdateFirst", frame);
    Update(frame.frameTime);
}
void MapManager::UpdateSecond(const GameFrameRecord& frame) {
    Log("UpdateSecond", frame);
    UpdateTextures(frame.frameTime);
}
void MapManager::UpdateThird(const GameFrameRecord& frame) {
    Log("UpdateThird", frame);
    UpdateSubSystems(frame.frameTime);
}
void MapManager::UpdateFourth(const GameFrameRecord& frame) {
    Log("UpdateFourth", frame);
    PostUpdate(frame.frameTime);
}

void MapManager::UpdateTextures(zk_float32 frame) {
    (void)frame;
    if (m_mapTextures != nullptr) m_mapTextures->Update();
    Matrix44 camera;
    const bool hasCamera = m_host != nullptr && m_host->GetCamera(&camera, nullptr);
    // Passes the fourth row of the camera matrix, or null when the host has no camera to give.
    if (m_textureResolution != nullptr) m_textureResolution->Update(hasCamera ? &camera.row[3] : nullptr);
}

bool MapManager::IsTextureManagerIdle() const {
    // A missing texture manager counts as idle, so that it cannot hold back the readiness tests in
    // UpdateSubSystems and IsMapReady.
    return m_mapTextures == nullptr || !m_mapTextures->HasPendingTextures();
}

void MapManager::UpdateSubSystems(zk_float32 frame) {
    if (m_world != nullptr) {
        m_world->Update(frame);
        // The count goes up before the readiness test, so a map that is ready in its first update
        // stores 1. Once m_readyFrame is set, it does not change until EnterWorld puts it back to
        // -1.
        ++m_worldFrames;
        // The built area's readiness: its map loaded in the world and no texture pending.
        if (m_readyFrame == -1 && IsMapLoaded(m_world->GetMapId()) && IsTextureManagerIdle())
            m_readyFrame = m_worldFrames;
    }
    m_chameleon.Update();
    if (m_eventPoints != nullptr) {
        Vector4 player;
        const bool hasPlayer = m_host != nullptr && m_host->GetPlayerPosition(&player);
        // The event points are updated without a player too and then receive null for the
        // position.
        m_eventPoints->Update(hasPlayer ? &player : nullptr);
    }
    if (m_regions != nullptr) {
        MapRegionFrame regionFrame;
        regionFrame.frameTime = frame;
        regionFrame.queue = m_regions->GetCaptureQueue();
        if (m_host == nullptr || !m_host->GetPlayerPosition(&regionFrame.observed)) {
            // Without a player the regions measure from the camera.
            const GameWorld* game = GetGameWorld();
            const zk_float32* camera = game != nullptr ? game->GetCameraPosition() : nullptr;
            if (camera != nullptr) regionFrame.observed = {camera[0], camera[1], camera[2], 1.0f};
        }
        m_regions->Update(regionFrame);
    }
    // Unlike the regions, the effect points have no camera to fall back on: without a player they
    // are not updated.
    Vector4 observed;
    if (m_sfxPoints != nullptr && m_host != nullptr && m_host->GetPlayerPosition(&observed)) m_sfxPoints->Update(observed);
    if (m_envSounds != nullptr) m_envSounds->Update(frame, GetFloorSlot(), MapEnvSoundFloor::Of(GetFloorEntity()));
    if (m_filters != nullptr) m_filters->Update(frame);
    if (m_windSystem != nullptr) m_windSystem->Update(frame);
    m_itemPacks.Update(frame);
    // The guide reads the pack system, so it runs after the packs have had this frame's update.
    m_itemPackGuide.Update(m_itemPacks);
}

// Goes through GetObserverEntity, so it can still find a map by ray when no floor is stored, where
// GetFloorMapId gives -1.
zk_int32 MapManager::GetCurrentMapId() const { return MapManagerStandIn::MapIdOf(GetObserverEntity()); }

void MapManager::SwitchFilterSetNow(zk_int32 setId) {
    if (m_filters == nullptr) return;
    // The lock stays on after this call, until RestoreFilterSet takes it off.
    m_filters->SetLocked(true);
    m_filters->ApplyFilterSet(0.0f, setId, true);
}

bool MapManager::FindAppearance(zk_int32 setId, zk_float32* r1, zk_float32* r2) const {
    const ParamTable table = GetAppearanceTable();
    const ParamRowView row = table.GetRowById(static_cast<zk_uint32>(setId));
    // The row must hold both radii, 8 bytes, or the lookup fails with a log line and leaves the
    // outputs untouched. A caller that wants only one radius may pass null for the other.
    if (row.IsEmpty() || table.GetRowBytes(row.data) < MapManagerStandIn::kAppearanceRowSize) {
        char line[96];
        std::snprintf(line, sizeof(line), "MapManager: appearance set %d has no row of %u bytes", setId,
                      static_cast<unsigned>(MapManagerStandIn::kAppearanceRowSize));
        AppLog::Line(line);
        return false;
    }
    const auto* bytes = static_cast<const zk_uint8*>(row.data);
    // Loaded as little-endian integers first and then copied bit by bit into the floats, so
    // neither the machine's byte order nor the row's alignment matters. The bytes 00 00 80 3F give
    // 0x3F800000, which is 1.0.
    const zk_uint32 a = ZKUT::LoadLittleEndian32(bytes), b = ZKUT::LoadLittleEndian32(bytes + 4);
    if (r1 != nullptr) std::memcpy(r1, &a, 4);
    if (r2 != nullptr) std::memcpy(r2, &b, 4);
    return true;
}

void MapManager::ApplyEnvironmentParam(const zk_wchar* name, zk_int32 id, zk_float32 time) {
    char filter[MapManagerStandIn::kFilterNameCapacity];
    // The override is filed under the UTF-8 form of the name, and RevertEnvironmentParam has to be
    // given the same name to take it off. Without filters, or with a null or empty name, nothing
    // happens.
    if (m_filters != nullptr && MapManagerStandIn::FilterName(name, filter)) m_filters->PushOverride(filter, id, time);
}

void MapManager::RevertEnvironmentParam(const zk_wchar* name, zk_float32 time) {
    char filter[MapManagerStandIn::kFilterNameCapacity];
    if (m_filters != nullptr && MapManagerStandIn::FilterName(name, filter)) m_filters->PopOverride(filter, time);
}

void MapManager::SetMapLightEnabled(zk_int32 lightId, bool on) {
    // No map id is given, so the light id is offered to each area that has a light control. Slots
    // without an area or without that part are passed over, and without a world the loop does not
    // start.
    for (zk_int32 j = 0; m_world != nullptr && j < m_world->GetSlotCount(); ++j) {
        const MapAreaCtrlOwner* area = m_world->GetArea(j);
        auto* lights = area != nullptr ? dynamic_cast<MapAreaLightCtrl*>(area->GetPart(MapAreaPart::LightCtrl)) : nullptr;
        if (lights != nullptr) lights->SetLightOn(lightId, on);
    }
}

void MapManager::GetDrawGroupMask(zk_uint32 (&out)[4]) const {
    // The forced mask counts only while an area is forced, as SetGroupOverride does; otherwise all
    // 128 groups are reported.
    const MapGroupMask mask =
        m_world != nullptr && m_world->GetForcedArea() != -1 ? m_world->GetForcedVisible() : MapGroupMask::All();
    for (int i = 0; i < 4; ++i) out[i] = mask.words[i];
}

void MapManager::ShowMapObject(MapEntity* entity, bool show) const {
    if (entity == nullptr) return;
    MapObjExtraComponent* extra = entity->FindComponent<MapObjExtraComponent>();
    // The owner is looked up only when the entity has no extra component of its own. The component
    // of the prefab's first owner then takes the switch, so showing a piece acts on the object it
    // belongs to.
    const PrefabOwnerComponent* prefab = extra == nullptr ? entity->FindComponent<PrefabOwnerComponent>() : nullptr;
    MapEntity* owner = prefab != nullptr ? prefab->GetOwner(0) : nullptr;
    if (owner != nullptr) extra = owner->FindComponent<MapObjExtraComponent>();
    if (extra != nullptr) extra->SetEnable(2, show);
    MapSfxSlotComponent* effects = entity->FindComponent<MapSfxSlotComponent>();
    // The effects are those of the entity itself and not of its owner. They are switched only on a
    // difference, so repeating a call leaves them alone.
    if (effects != nullptr && effects->AreEffectsActive() != show) effects->SetEffectsActive(show);
}

void MapManager::SwitchDrawGroups(zk_int32 mapId, const zk_uint32 (&mask)[4]) {
    MapGroupMask groups;
    for (int i = 0; i < 4; ++i) groups.words[i] = mask[i];
    SetGroupOverride(mapId, groups);
}

void MapManager::SetGroupOverride(zk_int32 mapId, const MapGroupMask& mask) {
    if (m_world == nullptr) return;
    // The world takes a list index and not a map id. Without a world list that index is -1, the
    // same value ClearGroupOverride passes for no forced area.
    m_world->SetForcedArea(FindWorldListIndex(mapId), mask, mask);
    m_world->SetPurge(true);
}

void MapManager::ClearGroupOverride() {
    if (m_world == nullptr) return;
    m_world->SetForcedArea(-1, MapGroupMask(), MapGroupMask());
    m_world->SetPurge(true);
}

void MapManager::RestoreFilterSet() {
    if (m_filters == nullptr) return;
    // The blend times are set to 0 before the lock of SwitchFilterSetNow comes off, so that the
    // way back is not faded.
    m_filters->SetAllBlendTimes(0.0f);
    m_filters->SetLocked(false);
}

void MapManager::PostUpdate(zk_float32 frame) {
    (void)frame;
    if (m_physics != nullptr) m_physics->ResetBudget();
    // Without an effect system there is nothing to place, so the floor effects are skipped and the
    // player's floor value is not sent either.
    if (m_sfxPoints != nullptr && MapSfxPointManager::FindSystem(true) != nullptr) {
        // The floor's collision part picks the two floor effects; the camera places those that
        // follow the view.
        MapSfxFloorState floor;
        if (m_host != nullptr) {
            m_host->GetPlayerPosition(&floor.observed);
            m_host->GetCamera(&floor.camera, &floor.cameraTarget);
        }
        const MapEntity* entity = GetFloorEntity();
        const MsbPartEntry* part = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
        // Tells a floor without a layout part apart from one whose part names no effects; without
        // a part the ids and modes keep their defaults.
        floor.hasFloor = part != nullptr;
        if (part != nullptr) {
            floor.effectIds[0] = part->GetFloorEffect1Id();
            floor.modes[0] = part->GetFloorEffect1Mode();
            floor.effectIds[1] = part->GetFloorEffect2Id();
            floor.modes[1] = part->GetFloorEffect2Mode();
            floor.floorValue = part->GetFloorValue();
        }
        zk_int32 floorValue = -1;
        // The host receives a floor value only when UpdateFloorEffects answers true; otherwise the
        // player keeps the one set before.
        if (m_sfxPoints->UpdateFloorEffects(floor, &floorValue) && m_host != nullptr)
            m_host->SetPlayerFloorValue(floorValue);
    }
}

void MapManager::OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId) {
    (void)oldMapId;
    // The snap data notes each change of map, also one for which no save is requested.
    if (m_snapData != nullptr) m_snapData->Touch(newMapId);
    // The cooldown starts only with a request that was made. Crossing a map border back and forth
    // within kSaveCooldown therefore asks for one save, and changes outside play ask for none and
    // start no cooldown.
    if (m_saveCooldown > 0.0f || m_host == nullptr || !m_host->IsInGame()) return;
    m_host->RequestSave(SaveRequestCode::MapChanged);
    m_saveCooldown = kSaveCooldown;
}

void MapManager::OnFloorChanged(MapEntity* previous, MapEntity* floor) {
    (void)previous;
    if (m_world == nullptr || floor == nullptr) return;
    // The area controls that take the floor are not built yet; the world's owners keep no floor.
}

zk_int32 MapManager::GetBackreadLoadBudget() const { return MapBackreadComponent::GetLoadBudget(); }

zk_int32 MapManager::GetBackreadUnloadBudget() const { return MapBackreadComponent::GetUnloadBudget(); }

bool MapManager::TakeBackreadLoad() { return MapBackreadComponent::TryTakeLoadBudget(); }

bool MapManager::TakeBackreadUnload() { return MapBackreadComponent::TryTakeUnloadBudget(); }

const void* MapManager::FindMapObjectParamRow(zk_uint32 id) const {
    const void* row = m_tables.FindRow(MapParamContainer::kMapObjectParam, id);
    // An unknown id falls back to row 0, so null comes back only when row 0 is absent as well.
    // FindMapObjectGdRow follows the same rule.
    return row != nullptr ? row : m_tables.FindRow(MapParamContainer::kMapObjectParam, 0);
}

const void* MapManager::FindMapObjectGdRow(zk_uint32 id) const {
    const void* row = m_tables.FindRow(MapParamContainer::kMapObjectGDParam, id);
    return row != nullptr ? row : m_tables.FindRow(MapParamContainer::kMapObjectGDParam, 0);
}

const void* MapManager::GetObserverAreaParamRow() const {
    // Uses the slot stored by UpdateFloor, so the answer is as old as the last floor update. The
    // table is keyed by the decimal form of the map id, hence the conversion.
    const MapAreaCtrlOwner* area = m_world != nullptr ? m_world->GetArea(m_floorSlot) : nullptr;
    return area != nullptr ? m_tables.FindAreaRow(MapWorldHooks::MapIdToDecimal(area->GetMapId())) : nullptr;
}

bool MapManager::IsObserverFloorFlagged() const {
    const MapEntity* floor = GetFloorEntity();
    const MsbPartEntry* part = floor != nullptr ? floor->GetLayoutPartRecord() : nullptr;
    // The row stays null whenever the part is null, so the test on row in the return also guards
    // the calls on part. A part flag other than 0 exempts that part from the area's flag.
    const void* row = part != nullptr ? GetObserverAreaParamRow() : nullptr;
    return row != nullptr && ReadRow(row, AreaParamRow::kFloorFlag) != 0 &&
           part->GetPartType() == MsbPartEntry::kTypeCollision && part->GetAreaParamFlag() == 0;
}

const MapAreaCtrlOwner* MapManager::FindLoadedArea(zk_int32 mapId) const {
    const MapAreaCtrlOwner* area = m_world != nullptr ? m_world->FindArea(mapId, nullptr) : nullptr;
    // An area still being built counts as absent. The lookups of objects and cube environments go
    // through here, so they do not see a half-built area.
    return area != nullptr && area->GetOwnerState() == MapAreaCtrlOwner::kStateBuilt ? area : nullptr;
}

zk_int32 MapManager::GetCubeEnvEntries(zk_int32 mapId, MapCubeEnvEntry* out, zk_int32 capacity) const {
    const MapAreaCtrlOwner* area = FindLoadedArea(mapId);
    const MapAreaLayout* layout = area != nullptr ? area->GetLayout() : nullptr;
    // -1 means that there is no built area or no layout, which keeps it apart from a built area
    // with 0 entries.
    return layout != nullptr ? layout->GetCubeEnvSet().CollectEntries(out, capacity) : -1;
}

namespace MapManagerDetail {
// The first map object of the area that matches: those placed on the area's list, then those its
// object builder made, in build order.
template <class Match>
MapEntity* FindAreaObject(const MapAreaCtrlOwner* area, Match match) {
    if (area == nullptr) return nullptr;
    for (MapEntity* entity : area->mapObjects)
        if (entity != nullptr && match(*entity)) return entity;
    const auto* builder =
        dynamic_cast<const MapAreaObjectBuilder*>(area->GetPart(MapAreaPart::ObjectBuilder));
    for (zk_int32 i = 0; builder != nullptr && i < builder->GetObjectCount(); ++i) {
        MapEntity* entity = builder->GetObject(i);
        if (entity != nullptr && match(*entity)) return entity;
    }
    return nullptr;
}
}  // namespace MapManagerDetail

MapEntity* MapManager::FindMapObjectByName(zk_int32 mapId, const zk_wchar* name) const {
    // The name must begin with a small o, or no search is made, although the comparison itself
    // ignores case: o1000 is searched for, O1000 is not.
    if (name == nullptr || name[0] != u'o') return nullptr;
    return MapManagerDetail::FindAreaObject(FindLoadedArea(mapId), [name](const MapEntity& entity) {
        const MsbPartEntry* part = entity.GetLayoutPartRecord();
        return part != nullptr && part->NameEqualsNoCase(name);
    });
}

MapEntity* MapManager::FindMapObjectByLocalId(zk_int32 mapId, zk_int32 id) const {
    return MapManagerDetail::FindAreaObject(FindLoadedArea(mapId), [id](const MapEntity& entity) {
        const MsbPartEntry* part = entity.GetLayoutPartRecord();
        // An object without a layout part counts as id 0, so a search for 0 can return such an
        // object.
        return (part != nullptr ? part->GetInstanceParamId() : 0) == id;
    });
}

zk_int32 MapManager::FindWorldListIndexByDecimal(zk_int32 decimalMapId) const {
    const zk_int32 mapId = MapWorldHooks::DecimalToMapId(decimalMapId);
    // A decimal id that cannot be converted gives -1 without a search of the list.
    return mapId != -1 ? FindWorldListIndex(mapId) : -1;
}

// These queries may be called without a world or a list: ids and positions then give -1, counts
// give 0, and the world counts as settled because nothing is loading.
zk_int32 MapManager::GetWorldMapId() const { return m_world != nullptr ? m_world->GetMapId() : -1; }
zk_int32 MapManager::GetWorldListCount() const { return m_worldList != nullptr ? m_worldList->GetCount() : 0; }
zk_int32 MapManager::GetWorldListMapId(zk_int32 index) const {
    return m_worldList != nullptr ? m_worldList->GetId(index) : -1;
}
zk_int32 MapManager::FindWorldListIndex(zk_int32 mapId) const {
    return m_worldList != nullptr ? m_worldList->FindPosition(mapId) : -1;
}
bool MapManager::IsMapLoaded(zk_int32 mapId) const { return m_world != nullptr && m_world->IsAreaLoaded(mapId); }
zk_int32 MapManager::GetLoadedAreaCount() const { return m_world != nullptr ? m_world->GetLoadedCount() : 0; }
zk_int32 MapManager::GetIdleAreaCount() const { return m_world != nullptr ? m_world->GetIdleCount() : 0; }
bool MapManager::IsWorldSettled() const { return m_world == nullptr || m_world->IsSettled(); }
MapEntity* MapManager::GetFloorEntity() const { return m_world != nullptr ? m_world->GetLastFloor() : nullptr; }
MapEntity* MapManager::GetObserverEntity() const {
    // The stored floor answers first, and the ray below is cast only when there is none.
    if (MapEntity* floor = GetFloorEntity()) return floor;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    GameWorld* game = GetGameWorld();
    PXWorld* physics = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (m_host == nullptr || physics == nullptr || !m_host->GetPlayerPosition(&position)) return nullptr;
    // The generators' floor ray: from 0.6 above the player's feet, 5.0 down.
    constexpr zk_float32 kAbove = 0.6f;
    constexpr zk_float32 kLength = 5.0f;
    constexpr zk_uint32 kCollisionFilter = 31;
    constexpr zk_uint8 kCollisionPartType = 2;
    PXRayCastInput input;
    // With the player's feet at height 10 the ray runs from 10.6 down to 5.6. Starting above the
    // feet lets it meet a floor that lies level with them.
    const Vector4 start{position.x, position.y + kAbove, position.z, 1.0f};
    input.Init(start, Vector4{0.0f, -kLength, 0.0f, 0.0f}, kCollisionFilter);
    PXRayCastOutput output;
    physics->CastRay(input, output);
    GameEntity* entity = output.hit ? PXUserData::ToGameEntity(output.entity) : nullptr;
    MapEntity* part = entity != nullptr ? MapEntity::CastFrom(entity) : nullptr;
    // A hit on a map entity of another part type gives null; the ray is not continued to look for
    // a collision part behind it.
    return part != nullptr && part->GetPartType() == kCollisionPartType ? part : nullptr;
}

zk_int32 MapManager::GetFloorMapId() const { return MapManagerStandIn::MapIdOf(GetFloorEntity()); }

bool MapManager::IsAreaLoaded(zk_int32 mapId) const {
    // A world with areas answers for its area of the map. Before a world is entered (the game
    // manager checks its start record then), or without a list (no area to build), the map counts
    // as loaded, and so it does while an entered world sets its areas up: the game goes on while
    // the area builds. Not while the area's files cannot even be asked for: until the sound
    // manager has released the banks of the map left (seconds, on a reload), nothing may be put
    // on a map whose collision is that far off.
    if (WorldHasAreas()) return IsMapLoaded(mapId);
    return m_world == nullptr || !m_world->IsSettingUp() || !MapAreaResourceSet::IsSoundReleasePending();
}

// Decides for the area queries who answers: the world's slots once there are some, and before that
// the world list, the area table or the stored block origins.
bool MapManager::WorldHasAreas() const { return m_world != nullptr && m_world->GetSlotCount() > 0; }
// Unload leaves the world, which tears its areas down at once: no area is still unloading when the
// game manager asks after it.
bool MapManager::IsUnloading() const { return false; }
void MapManager::SetDemoPaused(bool on) {
    // The pause is a flag inside the state-act manager, so without that manager the call has no
    // effect and IsDemoPaused stays false.
    if (m_stateActs == nullptr) return;
    if (on)
        m_stateActs->SetCutsceneFlag();
    else
        m_stateActs->ClearCutsceneFlag();
}

bool MapManager::IsDemoPaused() const { return m_stateActs != nullptr && m_stateActs->IsCutsceneFlagSet(); }

bool MapManager::IsStateActPaused() const {
    // The state-act graphs wait while a cut-scene runs.
    return IsDemoPaused();
}

// Stricter than IsAreaLoaded, which may answer true while the area is still being set up; here the
// textures must have arrived too.
bool MapManager::IsMapReady(zk_int32 mapId) const {
    // Textures still streaming in keep the map busy.
    return IsAreaLoaded(mapId) && IsTextureManagerIdle();
}
bool MapManager::AreAllAreasReady() const { return IsWorldSettled(); }

MapAreaCtrl* MapManager::GetAreaCtrl(zk_int32 slot) const {
    // When an area table is set it replaces the world's areas entirely: a null from the table is
    // returned as it is.
    if (m_areaTable != nullptr) return m_areaTable->GetAreaCtrl(slot);
    // An owner whose build has not begun, or that has torn its area down again, holds no area.
    MapAreaCtrlOwner* area = m_world != nullptr ? m_world->GetArea(slot) : nullptr;
    return area != nullptr && area->buildStep > 0 ? area : nullptr;
}

void MapManager::RequestAreas(zk_int32 mapId) {
    LogValue("RequestAreas", mapId);
    EnterWorld(mapId);
}

zk_int32 MapManager::GetAreaCount() const {
    if (WorldHasAreas()) return m_world->GetSlotCount();
    // Without a list one area is assumed, in line with FindAreaIndex, which then gives index 0 for
    // a map that counts as loaded. A list longer than kMaxAreas is cut to that number.
    if (m_worldList == nullptr) return 1;
    const zk_int32 count = m_worldList->GetCount();
    return count < MapWorld::kMaxAreas ? count : MapWorld::kMaxAreas;
}

zk_int32 MapManager::GetAreaMapId(zk_int32 index) const { return GetWorldListMapId(index); }

zk_int32 MapManager::GetLoadedMapId(zk_int32 k) const {
    if (k < 0 || k >= kLoadedMapCount) return -1;
    for (zk_int32 slot = 0, found = 0; slot < MapWorld::kMaxAreas; ++slot) {
        const MapAreaCtrl* area = GetAreaCtrl(slot);
        if (area == nullptr || area->buildStep < MapAreaCtrl::kBuildStepCount) continue;
        // k counts fully built areas and not slots: with slots 0 and 2 built and slot 1 still
        // building, k = 1 gives the map of slot 2.
        if (found++ == k) return area->mapId;
    }
    return -1;
}

void MapManager::ConnectFloorGroups(const MapEntity* entity, MapGroupMask* masks) const {
    // The caller's array needs one mask for each area that GetAreaCount reports. While the world's
    // event flag is set, or when the entity has no connect component, the masks stay as the caller
    // left them.
    if (masks == nullptr || (m_world != nullptr && m_world->GetEventFlag())) return;
    if (const MapHitConnectComponent* connect = GetMapHitConnectComponent(entity))
        connect->CollectConnectMasks(masks, GetAreaCount());
}

zk_int32 MapManager::FindAreaIndex(zk_int32 mapId) const {
    if (WorldHasAreas()) {
        // Once the world has areas, only a built one has an index, so a map still being built
        // gives -1 even if its list position was returned earlier.
        const MapAreaCtrlOwner* area = FindLoadedArea(mapId);
        return area != nullptr ? area->GetSlot() : -1;
    }
    // Before the world sets its areas up every map answers loaded: a listed map's area will take
    // its list position.
    if (m_worldList != nullptr) return FindWorldListIndex(mapId);
    return IsAreaLoaded(mapId) ? 0 : -1;
}
namespace MapManagerAreaHits {

const MapAreaHitBuilder* HitBuilderOf(const MapAreaCtrl* area) {
    return area != nullptr ? dynamic_cast<const MapAreaHitBuilder*>(area->GetPart(MapAreaPart::HitBuilder)) : nullptr;
}

// The collision builder of the area in the slot.
const MapAreaHitBuilder* HitBuilderOfSlot(const MapManager& maps, zk_int32 slot) {
    return HitBuilderOf(maps.GetAreaCtrl(slot));
}

}  // namespace MapManagerAreaHits

// An empty slot or an area without a collision builder gives false, so a caller that waits on this
// also waits for the area to appear. AreAreaHitsSettled answers in the same way.
bool MapManager::AreAreaHitsLoaded(zk_int32 slot) const {
    const MapAreaHitBuilder* hits = MapManagerAreaHits::HitBuilderOfSlot(*this, slot);
    return hits != nullptr && hits->IsAllLoaded();
}

bool MapManager::AreAreaHitsSettled(zk_int32 slot) const {
    const MapAreaHitBuilder* hits = MapManagerAreaHits::HitBuilderOfSlot(*this, slot);
    return hits != nullptr && hits->IsAllSettled();
}

const MapAreaData* MapManager::GetAreaData(zk_int32 index) const {
    // Both branches give out the data only when the area is fully built. The second one serves
    // areas that come from the area table while the world has none. The pointer leads into the
    // area's layout and must not outlive it.
    if (WorldHasAreas()) {
        const MapAreaCtrlOwner* area = m_world->GetArea(index);
        const MapAreaLayout* layout =
            area != nullptr && area->GetOwnerState() == MapAreaCtrlOwner::kStateBuilt ? area->GetLayout() : nullptr;
        return layout != nullptr ? &layout->GetAreaData() : nullptr;
    }
    const MapAreaCtrl* area = GetAreaCtrl(index);
    const MapAreaLayout* layout =
        area != nullptr && area->buildStep >= MapAreaCtrl::kBuildStepCount ? area->GetLayout() : nullptr;
    return layout != nullptr ? &layout->GetAreaData() : nullptr;
}

zk_int32 MapManager::GetBlockIndex(zk_int32 mapId) const {
    // The index is a slot while the world has areas and a position in m_blockOrigins otherwise.
    // GetBlockWorldOrigin makes the same choice, so an index taken before the areas are set up
    // should not be used afterwards.
    if (WorldHasAreas()) {
        const MapAreaCtrlOwner* area = FindLoadedArea(mapId);
        return area != nullptr && area->GetLayout() != nullptr ? area->GetSlot() : -1;
    }
    for (zk_size_t i = 0; i < m_blockOrigins.size(); ++i)
        if (m_blockOrigins[i].first == mapId) return static_cast<zk_int32>(i);
    return -1;
}

const Vector4* MapManager::GetBlockWorldOrigin(zk_int32 blockIndex) const {
    if (WorldHasAreas()) {
        const MapAreaCtrlOwner* area = m_world->GetArea(blockIndex);
        const MapAreaLayout* layout =
            area != nullptr && area->GetOwnerState() == MapAreaCtrlOwner::kStateBuilt ? area->GetLayout() : nullptr;
        return layout != nullptr ? &layout->GetOrigin() : nullptr;
    }
    // The negative test comes first, because the cast to an unsigned size would turn -1 into a
    // huge index. The pointer returned leads into m_blockOrigins and holds only while that storage
    // is unchanged.
    if (blockIndex < 0 || blockIndex >= static_cast<zk_int32>(m_blockOrigins.size())) return nullptr;
    return &m_blockOrigins[static_cast<zk_size_t>(blockIndex)].second;
}

void MapEntryHook() { GameCallLog::Add("Map", "EntryHook"); }

// ---- The ground as characters read it
zk_int32 MapManager::GetMaterialId(const GameEntity* entity, zk_int32 materialIndex) const {
    // A null entity or a negative index gives -1 here and does not reach the hit material lookup.
    if (!entity || materialIndex < 0) return -1;
    return MapHitMaterialOf(entity, materialIndex);
}

zk_int32 MapManager::FindAreaOf(const GameEntity* entity) const {
    const MapEntity* map = MapEntity::CastFrom(entity);
    // An entity that is not a map entity, one that has no area and one whose area has a negative
    // slot give the same answer, -1.
    const MapAreaCtrl* area = map != nullptr ? map->GetArea() : nullptr;
    return area != nullptr && area->slot >= 0 ? area->slot : -1;
}
