// The game manager's life: construction with the shutdown callback, Initialize (bounded),
// Finalize's forced unload path, and the single instance.
#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Camera/ContentItemList.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Camera/CurrentCamera.h"
#include "Title/Source/Game/World/Data/GameRegulation.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace GameManagerImpLife {
// Keeps the single pointer in a function-local static and hands it out by reference, so
// CreateGameManager and DestroyGameManager write the same slot that GetGameManager reads. It is
// null before the first creation and again after a destruction.
GameManager*& Instance() {
    static GameManager* instance = nullptr;
    return instance;
}

// Copies a list of wide-string pointers into a new array on the global heap (null for none).
const zk_wchar** CopyPathList(const zk_wchar* const* paths, zk_int32 count) {
    // A null list, a count of zero or less, a missing global heap and a failed allocation all end
    // in null, which Initialize turns into a path count of 0.
    if (!paths || count <= 0) return nullptr;
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    if (!global) return nullptr;
    void* block = global->Allocate(sizeof(const zk_wchar*) * static_cast<zk_size_t>(count));
    if (!block) return nullptr;
    const zk_wchar** copy = static_cast<const zk_wchar**>(block);
    // Only the pointers are copied: with a count of 3 the block holds three pointers to the
    // caller's own strings. Those strings must outlive the copy, and freeing the block does not
    // free them.
    for (zk_int32 i = 0; i < count; ++i) copy[i] = paths[i];
    return copy;
}

void FreeToGlobal(void* block) {
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    if (block && global) global->Free(block);
}

void DestroyCallback(GameManagerCallbackObjectBase*& callback) {
    if (!callback) return;
    // The owner is read before the destructor runs, since the object may not be asked anything
    // afterwards. The reference parameter lets the caller's own member become null, so a second
    // release of the same callback does nothing.
    ZKKR::ZKAllocator* owner = callback->GetOwner();
    callback->~GameManagerCallbackObjectBase();
    if (owner) owner->Free(callback);
    callback = nullptr;
}

// The resource manager's lines (failed loads, a wait given up) on the application's output.
void ResourceLine(const char* text) {
    char line[384];
    // snprintf cuts the line at 383 characters plus the terminator, so a long text loses its tail
    // instead of overrunning the buffer.
    std::snprintf(line, sizeof(line), "Resources: %s", text);
    AppLog::Line(line);
}

// The game manager's current camera, for graphics code that follows it.
const Matrix44* CurrentCamera() {
    const GameManager* game = GetGameManager();
    return game != nullptr ? game->GetCurrentCameraMatrix() : nullptr;
}

void TickFileLoader() {
    FileLoadingService* loader = GetFileLoadingService();
    if (loader) loader->Tick();
}
}  // namespace GameManagerImpLife

GameManager* GetGameManager() {
    return GameManagerImpLife::Instance();
}

GameManager* CreateGameManager(ZKKR::ZKAllocator* allocator) {
    GameManager*& instance = GameManagerImpLife::Instance();
    // A second call returns the existing manager and ignores the allocator passed with it.
    if (instance) return instance;
    if (!allocator) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(GameManagerImp), 16);
    if (!block) return nullptr;
    instance = new (block) GameManagerImp(allocator);
    // What is registered is a function and not a matrix: CurrentCamera looks the manager up at
    // each call and returns null while there is none, so the registration can stay in place after
    // DestroyGameManager.
    SetCurrentCameraSource(&GameManagerImpLife::CurrentCamera);
    return instance;
}

zk_int32 DestroyGameManager(ZKKR::ZKAllocator* allocator) {
    GameManager*& instance = GameManagerImpLife::Instance();
    if (!instance) return 0;
    GameManager* manager = instance;
    // Finalize runs while the instance pointer is still set, so handlers and callbacks that use
    // GetGameManager during the teardown still find the manager. The GameManagerImp destructor
    // calls Finalize again, which then finds the ended state and skips the unload path.
    manager->Finalize();
    manager->~GameManager();
    if (allocator) allocator->Free(manager);
    instance = nullptr;
    return 1;
}

GameManagerImp::GameManagerImp(ZKKR::ZKAllocator* allocator) : GameManager(allocator) {
    // Starting in the ended state makes a Finalize without an earlier Initialize skip the unload
    // handlers. The -1 values below mark the start record as unplaced, as MakeUnplacedStartRecord
    // does.
    m_state = kGameStateEnded;
    m_optionFlags = kGameOptionConstructed;
    m_startRecord.placementKind = -1;
    m_startRecord.transitionType = -1;
    m_startRecord.mapId = -1;
    m_startRecord.cameraMode = -1;
    m_currentMapId = -1;
    m_steamShutdownCallback.Register(this, &GameManagerImp::OnSteamShutdown);
}

GameManagerImp::~GameManagerImp() {
    Finalize();
    m_steamShutdownCallback.Unregister();
}

void GameManagerImp::OnSteamShutdown(SteamShutdown_t* notification) {
    (void)notification;
    // Only the close request: the in-game frame returns to the title and the idle state stops
    // starting plays, so the normal shutdown runs.
    GameApplication* app = GetGameApplication();
    if (app) app->RequestClose();
}

bool GameManagerImp::Initialize(const GameManagerConfig& config) {
    // The callbacks are the game manager's from here on, even when the initialisation fails.
    ReleaseConfiguration();
    m_worldBuiltCallback = config.worldBuilt;
    m_playCreatedCallback = config.playCreated;
    m_worldLeftCallback = config.worldLeft;
    if (!GameManager::Initialize(config)) return false;
    ContentItemList::Fill();
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    if (!CreateSeamlessAllocatorTable()) {
        AppLog::Line("Game manager: no memory for the map allocator table");
        return false;
    }
    GameCallLog::Add("SeamlessAllocatorTable", "Create");

    // Zero in the configuration selects the default flags, so a caller cannot ask for no flags at
    // all. The cube capture flag then removes the enemy generator flag, whichever of the two
    // sources it came from.
    zk_uint32 flags = config.managerFlags ? config.managerFlags : kGameDefaultManagerFlags;
    if (flags & kGameFlagCubeCaptureB) flags &= ~static_cast<zk_uint32>(kGameFlagEnemyGenerators);
    m_managerFlags = flags;
    m_worldExtent = config.worldExtent;
    m_startValue = config.startValue;
    m_effectPaths = GameManagerImpLife::CopyPathList(config.effectPaths, config.effectPathCount);
    m_effectPathCount = m_effectPaths ? config.effectPathCount : 0;
    m_shaderPaths = GameManagerImpLife::CopyPathList(config.shaderPaths, config.shaderPathCount);
    m_shaderPathCount = m_shaderPaths ? config.shaderPathCount : 0;
    SetStartRecord(config.startRecord);
    for (int i = 0; i < 4; ++i) {
        m_startPosition[i] = 0.0f;
        m_startRotation[i] = 0.0f;
    }
    if (config.options[0]) m_requestFlags |= kGameRequestConfigOption;
    if (config.options[1]) m_optionFlags |= kGameOptionConfig0;
    if (config.options[2]) m_optionFlags |= kGameOptionConfig1;
    m_mapLoadByte = config.options[3];
    m_areaProviders = config.areaProviders;

    if (m_feManager) m_feManager->EnterTitle(0);
    CreateSubHeaps(flags);
    m_fade = NewGameObject<ScreenFade>(global, "ScreenFade");
    m_entityUpdateGroups = NewGameObject<GameEntityUpdateGroups>(global, "GameEntityUpdateGroups", global);
    if (flags & kGameFlagResources) {
        // Resources on the global heap, the bucket table on the system heap.
        m_appResourceManager = NewGameObject<AppResourceManager>(global, "AppResourceManager", global,
                                                                 GetHeapAllocator(kAppHeapSystem),
                                                                 AppResourceManagerBase::kBucketCount);
        if (m_appResourceManager) {
            GameCallLog::Add("AppResourceManager", "Create");
            m_appResourceManager->SetLineWriter(&GameManagerImpLife::ResourceLine);
        }
        InitRegulation(m_regulationHeapCreated ? &m_regulationHeap : nullptr);
    }
    // Black at once, drawn after the front end.
    StartFadeToOne(0.0f, 1);

    // The world comes up in states 0 to 6; a load that never finishes must not hang start-up.
    m_state = kGameStateBegin;
    GameFrameRecord still;
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    const zk_uint64 begin = clock.GetCounter();
    // The loop ends on reaching WaitWorldLoad, not after it, so the wait for the world's files is
    // left to steps made after Initialize returns. Each pass ticks the loader itself, because the
    // WaitLoader state goes on only when the loader is idle.
    for (zk_int32 steps = 0; m_state != kGameStateWaitWorldLoad; ++steps) {
        // Counter ticks divided by the frequency give seconds: 5,000,000 ticks at 10,000,000 per
        // second are 0.5. Both bounds are tested before the step, so reaching a limit ends the
        // wait without one more try.
        const zk_float64 elapsed = static_cast<zk_float64>(clock.GetCounter() - begin) /
                                   static_cast<zk_float64>(clock.GetFrequency());
        if (elapsed >= kInitializeTimeBound || steps >= kInitializeStepBound || m_state < 0) {
            char line[128];
            std::snprintf(line, sizeof(line),
                          "Game manager: the world did not come up (state %d after %d steps, %.1f s)",
                          static_cast<int>(m_state), static_cast<int>(steps), elapsed);
            AppLog::Line(line);
            // The state is left where it stopped. Unless that is the ended state, a later Finalize
            // takes the unload path for the parts that were made.
            return false;
        }
        GameManagerImpLife::TickFileLoader();
        Step(still);
        clock.SleepMilliseconds(1);
    }
    return true;
}

void GameManagerImp::ReleaseConfiguration() {
    // Each pointer is null and each count 0 afterwards, so Initialize can call this at its start
    // and Finalize at its end without anything being freed twice.
    GameManagerImpLife::DestroyCallback(m_worldBuiltCallback);
    GameManagerImpLife::DestroyCallback(m_playCreatedCallback);
    GameManagerImpLife::DestroyCallback(m_worldLeftCallback);
    GameManagerImpLife::FreeToGlobal(m_effectPaths);
    m_effectPaths = nullptr;
    m_effectPathCount = 0;
    GameManagerImpLife::FreeToGlobal(m_shaderPaths);
    m_shaderPaths = nullptr;
    m_shaderPathCount = 0;
}

void GameManagerImp::Finalize() {
    // The frame in flight may still draw what is torn down below.
    FinishFrame();
    GameFrameRecord still;
    // The handlers are called directly, in the order in which the state machine goes through them
    // when a play and then the world end. The next states they choose have no effect here, as the
    // ended state is written last. Each runs once without waiting; WaitUnload, for example, makes
    // a single pass.
    if (m_state != kGameStateEnded) {
        // The unload path, each handler at once with a still frame, from whatever exists.
        LeaveWorld(still);
        PurgeResources();
        BeginUnload(still);
        UnloadArea(still);
        WaitUnload(still);
        BeginEndPlay(still);
        EndPlay(still);
        m_requestFlags &= static_cast<zk_uint8>(~(kGameRequestReturnToTitle | kGameRequestReload));
        DestroyPlay(still);
        GameManagerImpLife::TickFileLoader();
        BeginReleaseWorld(still);
        ReleaseWorld(still);
        DestroyWorld(still);
        ReleaseMap(still);
        m_state = kGameStateEnded;
        m_requestFlags = 0;
        // The state was written directly, so the observer is told by hand. The requests are
        // cleared first, so it sees none pending.
        GameManagerImpStates::NotifyStateChange(*this);
    }
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    // After every user of its objects, before the sub-heaps that hold some of them.
    if (m_appResourceManager) GameCallLog::Add("AppResourceManager", "Destroy");
    DeleteGameObject(global, m_appResourceManager);
    DeleteGameObject(global, m_entityUpdateGroups);
    DeleteGameObject(global, m_fade);
    ReleaseSubHeaps();
    if (GetSeamlessAllocatorTable()) {
        DestroySeamlessAllocatorTable();
        GameCallLog::Add("SeamlessAllocatorTable", "Destroy");
    }
    GameManager::Finalize();
    ReleaseConfiguration();
}
