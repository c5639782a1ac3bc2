// The state machine's handler table and its handlers (except the world build and teardown, in
// GameManagerImpWorld.cpp, and the step and the frames, in GameManagerImpFrame.cpp), the requests,
// the queries, the fade and the now-loading sequencer.
#include <string>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Graphics/Draw/DebugManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/GameManagerMapHost.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/Source/Game/Services/CubeEnvRecordManager.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Graphics/AppModel/AppChrAppearanceParams.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/Character/Status/ChrControlData.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Sound/SoundManagerGameHooks.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/GameMapEvent.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

bool GameManagerImp::IsCloseRequested() {
    GameApplication* app = GetGameApplication();
    return app && app->IsCloseRequested();
}

// Without a loading service this answers false, so the states that wait for the loader go on at
// once instead of waiting for files that cannot arrive.
bool GameManagerImp::IsLoaderBusy() {
    FileLoadingService* loader = GetFileLoadingService();
    return loader && loader->IsBusy();
}

void GameManagerImp::PurgeResources() {
    if (!m_appResourceManager) return;
    GameCallLog::Add("AppResourceManager", "Purge");
    m_appResourceManager->PurgeUnused();
}

void GameManagerImp::ReleaseAppearanceParams() {
    if (!m_chrAppearanceParams) return;
    ReleaseChrAppearanceParams(m_chrAppearanceParams);
}

namespace GameManagerImpStates {

// Fade and leave times of a reload by transition type 0 to 6.
struct ReloadTiming {
    zk_float32 fadeTime;
    zk_float32 leaveTime;
    zk_uint8 order;
};
// Indexed by the transition type in RequestReload. The fade and the leave timer start together, so
// type 1 is fully faded after 3 s and Leaving holds the state for another 3 s until the 6 s timer
// runs out. Types 2 to 5 end both at 2 s, and types 0 and 6 add no wait.
constexpr ReloadTiming kReloadTimings[7] = {
    {0.0f, 0.0f, 1}, {3.0f, 6.0f, 0}, {2.0f, 2.0f, 1}, {2.0f, 2.0f, 1},
    {2.0f, 2.0f, 1}, {2.0f, 2.0f, 1}, {0.0f, 0.0f, 1},
};

// The transition of a return from the player's death.
constexpr zk_int32 kDeathTransitionType = 1;

// There is one observer for the process, not one for each manager. It is null until
// SetStateObserver stores one, and NotifyStateChange makes no call while it is null.
GameManagerImp::StateObserver& Observer() {
    static GameManagerImp::StateObserver observer = nullptr;
    return observer;
}

}  // namespace GameManagerImpStates

void GameManagerImpStates::NotifyStateChange(const GameManagerImp& manager) {
    if (GameManagerImp::StateObserver observer = Observer()) observer(manager);
}

// ---- The handler table ----

GameManagerImp::StateHandler GameManagerImp::GetStateHandler(zk_int32 state) {
    // The state number is the index, so the order of this list must match the state values: entry
    // 0 is Begin, entry 6 WaitWorldLoad, entry 10 Idle, entry 30 InGame and entry 31 Leaving. A
    // state inserted into the enumeration needs its handler at the same place here, or the states
    // after it would run their neighbours' handlers.
    static const StateHandler kHandlers[kGameStateCount] = {
        &GameManagerImp::Begin,
        &GameManagerImp::WaitLoader,
        &GameManagerImp::ReleaseMap,
        &GameManagerImp::BuildWorld,
        &GameManagerImp::DestroyWorld,
        &GameManagerImp::WorldBuilt,
        &GameManagerImp::WaitWorldLoad,
        &GameManagerImp::ReleaseWorld,
        &GameManagerImp::WorldReady,
        &GameManagerImp::BeginReleaseWorld,
        &GameManagerImp::Idle,
        &GameManagerImp::CreatePlay,
        &GameManagerImp::DestroyPlay,
        &GameManagerImp::BeginPlayLoad,
        &GameManagerImp::WaitPlayLoad,
        &GameManagerImp::EndPlay,
        &GameManagerImp::PlayLoaded,
        &GameManagerImp::BeginEndPlay,
        &GameManagerImp::PlaceStart,
        &GameManagerImp::WaitArea,
        &GameManagerImp::UnloadArea,
        &GameManagerImp::WaitUnload,
        &GameManagerImp::AreaLoaded,
        &GameManagerImp::BeginUnload,
        &GameManagerImp::PassThrough,
        &GameManagerImp::WaitLoaderInWorld,
        &GameManagerImp::PurgeBeforeUnload,
        &GameManagerImp::PrepareEnter,
        &GameManagerImp::EnterWorld,
        &GameManagerImp::LeaveWorld,
        &GameManagerImp::InGame,
        &GameManagerImp::Leaving,
    };
    // A number outside the table, such as a negative state, gives null, so a caller has to test
    // the result before calling through it.
    if (state < 0 || state >= kGameStateCount) return nullptr;
    return kHandlers[state];
}

// Overrides are kept in the manager, apart from the static table above, which stays unchanged. A
// state outside the table is ignored without a report.
void GameManagerImp::OverrideStateHandler(zk_int32 state, StateHandler handler) {
    if (state >= 0 && state < kGameStateCount) m_handlerOverrides[state] = handler;
}

void GameManagerImp::SetStateObserver(StateObserver observer) { GameManagerImpStates::Observer() = observer; }

// ---- World states ----

void GameManagerImp::Begin(const GameFrameRecord&) {
    if (m_appResourceManager) {
        // The shared parts binders go on the player heap when there is one.
        ZKKR::ZKAllocator* player = m_playerHeapCreated && m_playerHeap.IsLive() ? m_playerHeap.GetAllocator() : nullptr;
        m_appResourceManager->Initialize(player);
    }
    SoundManagerGameHooks::GameBegins();
    if (m_managerFlags & kGameFlagMap) {
        // The host and the area providers are in place before Initialize runs, and the queries are
        // installed last, once there is an initialised manager behind them. Providers from the
        // configuration win over the game's defaults.
        m_mapManager = NewGameObject<MapManager>(GetGlobalHeapAllocator(), "MapManager");
        if (m_mapManager) {
            m_mapHost = NewGameObject<GameManagerMapHost>(GetGlobalHeapAllocator(), "GameManagerMapHost", this);
            m_mapManager->SetHost(m_mapHost);
            m_mapManager->SetAreaProviders(m_areaProviders != nullptr ? m_areaProviders : MapAreaGameProviders::Get());
            m_mapManager->Initialize();
            GameManagerMapHost::InstallQueries(true);
        }
    }
    m_state = kGameStateWaitLoader;
}

void GameManagerImp::WaitLoader(const GameFrameRecord&) {
    if (IsLoaderBusy()) return;
    m_state = kGameStateBuildWorld;
}

void GameManagerImp::ReleaseMap(const GameFrameRecord&) {
    if (m_mapManager) {
        // The queries are taken out before the map manager goes, so that nothing asks through them
        // while it is being finalised. The host is deleted after the manager, which was given a
        // pointer to it in Begin.
        GameManagerMapHost::InstallQueries(false);
        m_mapManager->Finalize();
        DeleteGameObject(GetGlobalHeapAllocator(), m_mapManager);
        if (m_mapHost) DeleteGameObject(GetGlobalHeapAllocator(), m_mapHost);
    }
    SoundManagerGameHooks::GameEnds();
    if (m_appResourceManager) m_appResourceManager->Shutdown();
    ChainTo(kGameStateEnded);
}

// Asks for the tables and files the world's managers need and then moves on: WaitWorldLoad waits
// for the loader, and WorldReady builds on what has arrived. Each manager is optional, so a world
// with fewer parts passes through the same states.
void GameManagerImp::WorldBuilt(const GameFrameRecord&) {
    if (m_feManager) m_feManager->CreateResidentOperators();
    if (m_characterManager) {
        // Without a resource manager the tables stay empty.
        m_characterManager->SetResourceManager(m_appResourceManager);
        m_characterManager->LoadParams();
    }
    if (m_cameraManager) m_cameraManager->LoadParams(m_appResourceManager);
    if (m_faceGenManager) m_faceGenManager->LoadFaceEditData(m_appResourceManager);
    if (m_gameDataManager) m_gameDataManager->LoadItemParams(m_appResourceManager);
    SoundManagerGameHooks::WorldLoaded();
    if (m_wordCheckerHolder && m_wordCheckerHolder == WordCheckerHolder::Get())
        m_wordCheckerHolder->RequestFile(m_appResourceManager, GetGlobalHeapAllocator());
    if (m_feManager) {
        // The now-loading screen is put up before the fade opens, so the one-second fade from
        // black uncovers that screen and not an unfinished world. Without a front end the fade is
        // not opened here.
        m_feManager->ShowNowLoading();
        StartFadeToZero(1.0f, 1);
    }
    m_state = kGameStateWaitWorldLoad;
}

// Characters and front end are updated before the tests, so they also advance on the passes that
// end in an early return. The state moves on only when the loader is idle and, if there is a
// character manager, the resident character resources are in.
void GameManagerImp::WaitWorldLoad(const GameFrameRecord& frame) {
    if (m_characterManager) {
        m_characterManager->Update(frame);
        m_characterManager->PostPhysicsUpdate(frame);
    }
    if (m_feManager) m_feManager->Update(frame.frameTime);
    if (IsLoaderBusy()) return;
    if (m_characterManager && !AreCharacterResourcesReady()) return;
    if (m_feManager) m_feManager->CloseNowLoading();
    m_state = kGameStateWorldReady;
}

// Second half of the release that BeginReleaseWorld starts: there the users of the tables let go,
// and here the tables and files themselves are given back. The order of these two states must
// therefore stay as it is.
void GameManagerImp::ReleaseWorld(const GameFrameRecord&) {
    if (m_wordCheckerHolder) {
        GameCallLog::Add("WordCheckerHolder", "Release");
        if (m_wordCheckerHolder == WordCheckerHolder::Get()) m_wordCheckerHolder->ReleaseFile();
    }
    SoundManagerGameHooks::WorldReleased();
    if (m_faceGenManager) m_faceGenManager->Finalize();
    if (m_cameraManager) m_cameraManager->ReleaseParams();
    if (m_characterManager) m_characterManager->ReleaseParams();
    ChainTo(kGameStateDestroyWorld);
}

// Runs once the files asked for in WorldBuilt have been waited for, so the inventory, the resident
// equipment, the camera and the word checker can be set up from loaded data before the title is
// reached in the idle state.
void GameManagerImp::WorldReady(const GameFrameRecord&) {
    // The resource manager has nothing to do when the world is ready.
    if (m_feManager) m_feManager->StartTitleFromGame();
    if (m_gameDataManager) m_gameDataManager->CreateInventory();
    if (m_characterManager) m_characterManager->ActivateResidentEquipment();
    if (m_cameraManager) m_cameraManager->Initialize();
    if (m_faceGenManager) m_faceGenManager->Begin();
    if (m_wordCheckerHolder && m_wordCheckerHolder == WordCheckerHolder::Get()) m_wordCheckerHolder->Build();
    ChainTo(kGameStateIdle);
}

void GameManagerImp::BeginReleaseWorld(const GameFrameRecord&) {
    FinishFrame();
    // The holder is process-wide: another one made since replaced (and freed) this world's, which
    // must then not be reached.
    if (m_wordCheckerHolder) {
        GameCallLog::Add("WordCheckerHolder", "BeginRelease");
        if (m_wordCheckerHolder == WordCheckerHolder::Get()) m_wordCheckerHolder->Unload();
    }
    // These calls mirror WorldReady: the inventory, face generation, camera and resident equipment
    // set up there are let go here, before ReleaseWorld drops the parameters they use.
    if (m_gameDataManager) m_gameDataManager->ReleaseInventory();
    if (m_faceGenManager) m_faceGenManager->RequestStop();
    if (m_cameraManager) m_cameraManager->Finalize();
    if (m_characterManager) m_characterManager->ReleaseResidentEquipment();
    // Nor has the resource manager when the world begins to go: its objects are purged as their
    // users let go.
    ChainTo(kGameStateReleaseWorld);
}

// ---- Play load and end ----

void GameManagerImp::BeginPlayLoad(const GameFrameRecord&) {
    // A request of 1 shows the screen on this Run if the sequencer is at position 0, and further
    // Runs with the request still at 1 leave it shown. PlaceStart and Leaving repeat the same pair
    // of lines, so it does not matter which of them comes first.
    m_sequencer.request = 1;
    m_sequencer.Run(m_feManager);
    if (m_raveloSfxSystem) m_raveloSfxSystem->BeginLoad();
    if (m_feManager) {
        m_feManager->EnterGame();
    }
    if (m_appDecalManager) m_appDecalManager->BeginLoad();
    LoadChrAppearanceParams(m_chrAppearanceParams, m_appResourceManager, GetHeapAllocator(kRegulationHeapId));
    if (m_attackHitManager) {
        // The damage tables come from the game's resource manager, as the rumble tables do.
        m_attackHitManager->SetResourceManager(m_appResourceManager);
        m_attackHitManager->BeginLoad();
    }
    if (m_demoManager) m_demoManager->LoadDemoParam();
    if (m_characterManager) m_characterManager->UpdateQualityFlags();
    if (m_eventManager) {
        // Initialize comes before AcquireParams, and EndPlay undoes the pair with Clear and then
        // ReleaseParams.
        m_eventManager->Initialize();
        GameCallLog::Add("EventManager", "Initialize");
        // The event tables come from the game's resource manager, as the damage tables do.
        m_eventManager->AcquireParams(m_appResourceManager);
        GameCallLog::Add("EventManager", "AcquireParams");
    }
    if (m_aiManager) {
        m_aiManager->LoadParams();
        GameCallLog::Add("AiManager", "LoadParams");
    }
    if (m_bulletManager) {
        // The bullet tables come from the game's resource manager, as the damage tables do.
        m_bulletManager->SetResourceManager(m_appResourceManager);
        m_bulletManager->BeginLoad();
    }
    if (m_spEffectScriptStore) {
        // The effect definitions come from the game's resource manager too.
        m_spEffectScriptStore->SetResourceManager(m_appResourceManager);
        m_spEffectScriptStore->Load();
    }
    // This handler has no wait of its own. WaitPlayLoad holds the state until the effect system is
    // ready and the loader is idle, so the tables requested above must not be counted on before
    // PlayLoaded.
    ChainTo(kGameStateWaitPlayLoad);
}

void GameManagerImp::WaitPlayLoad(const GameFrameRecord& frame) {
    // Starts as true so that a game without an effect system is not held in this state.
    bool effectsReady = true;
    if (m_raveloSfxSystem && !m_raveloSfxSystem->IsReady()) {
        // The effect system may finish its set-up within this step.
        m_raveloSfxSystem->Tick();
        effectsReady = m_raveloSfxSystem->IsReady();
    }
    if (m_feManager) m_feManager->Update(frame.frameTime);
    if (!effectsReady || IsLoaderBusy()) return;
    m_state = kGameStatePlayLoaded;
}

void GameManagerImp::EndPlay(const GameFrameRecord&) {
    FinishFrame();
    if (m_spEffectScriptStore) m_spEffectScriptStore->Unload();
    if (m_faceGenManager) m_faceGenManager->RequestReload(true);
    if (m_bulletManager) m_bulletManager->End();
    if (m_aiManager) {
        m_aiManager->ReleaseParams();
        GameCallLog::Add("AiManager", "ReleaseParams");
    }
    if (m_eventManager) {
        m_eventManager->Clear();
        GameCallLog::Add("EventManager", "Clear");
        m_eventManager->ReleaseParams();
        GameCallLog::Add("EventManager", "ReleaseParams");
    }
    if (m_characterManager) m_characterManager->ReleaseResidentEquipmentCopies();
    if (m_demoManager) m_demoManager->ReleaseDemoParam();
    if (m_attackHitManager) m_attackHitManager->End();
    ReleaseAppearanceParams();
    if (m_appDecalManager) m_appDecalManager->End();
    if (m_raveloSfxSystem) m_raveloSfxSystem->End();
    // Comes after the releases above, since the purge is for objects nobody uses any more. Done
    // earlier, it would find the play's tables still held by their managers.
    PurgeResources();
    ChainTo(kGameStateDestroyPlay);
}

void GameManagerImp::PlayLoaded(const GameFrameRecord&) {
    if (m_gameDataManager) m_gameDataManager->CreateTempData();
    if (m_feManager) m_feManager->SetupOperators();
    if (m_appDecalManager) m_appDecalManager->Loaded();
    if (m_chrAppearanceParams) {
        // The tables have loaded (the play load waited for the loader): the renderer reads them.
        PublishChrAppearanceParams(m_chrAppearanceParams, AppFlverShaderSystem::Current());
    }
    // Play begins: the areas' environment sounds run, and the generators may spawn.
    if (MapEnvSoundManager* sounds = m_mapManager != nullptr ? m_mapManager->GetEnvSoundManager() : nullptr)
        sounds->SetEnabled(true);
    // This flag is set here and cleared in BeginEndPlay, and a reload passes through neither, so
    // it covers the whole play across map changes. While the player is leaving, the separate
    // kHoldGameManager flag holds the generators back.
    if (m_enemyGeneratorManager) m_enemyGeneratorManager->SetHoldFlags(EnemyGeneratorManager::kSpawningEnabled);
    if (m_aiManager) {
        m_aiManager->CacheSharedValues();
        GameCallLog::Add("AiManager", "CacheSharedValues");
    }
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Loaded");
        m_netBasicManager->OnWorldLoaded();
    }
    ChainTo(kGameStatePlaceStart);
}

void GameManagerImp::BeginEndPlay(const GameFrameRecord&) {
    FinishFrame();
    if (m_netBasicManagerGame) m_netBasicManagerGame->BeginEnd();
    if (m_gameDataManager) m_gameDataManager->ReleaseTempData();
    if (m_bulletEmitterManager) m_bulletEmitterManager->BeginEnd();
    if (m_bulletManager) m_bulletManager->BeginEnd();
    // Play ends: no generator spawns any more.
    if (m_enemyGeneratorManager) m_enemyGeneratorManager->ClearHoldFlags(EnemyGeneratorManager::kSpawningEnabled);
    // The tables are withdrawn from the renderer here, one state before EndPlay releases them. In
    // the other order the renderer could read tables that are already gone.
    if (m_chrAppearanceParams) UnpublishChrAppearanceParams(m_chrAppearanceParams);
    if (m_appDecalManager) m_appDecalManager->BeginEnd();
    if (m_feManager) m_feManager->UnloadOperators();
    // The resource manager has nothing to do either: the play's objects are purged once its users
    // have let go (the end of the play).
    ChainTo(kGameStateEndPlay);
}

// ---- Areas ----

void GameManagerImp::ChooseStartRecord() {
    // Without a save system the record set by Initialize, RequestStart or RequestReload is used as
    // it stands.
    if (!m_saveLoadSystem) return;
    // A slot the title's Load Game loaded waits here to be applied.
    const bool slotWaiting = m_saveLoadSystem->GetLoadKind() == 1;
    // ApplyLoadedSlot stands to the left of the && so that it runs even when no slot was waiting;
    // m_playLoaded becomes true only if both sides hold. The load kind is read before the call, so
    // the call cannot change the answer.
    m_playLoaded = m_saveLoadSystem->ApplyLoadedSlot() && slotWaiting;
    if (m_playLoaded)
        AppLog::Line(("the play continues from save slot " + std::to_string(m_saveLoadSystem->CurrentSlot())).c_str());
    // The event manager may write a new entry straight into m_startRecord here, which leaves the
    // current map id and area byte behind. The SetStartRecord calls below bring them back into
    // line.
    if (m_gameDataManager && m_gameDataManager->GetPlayerStatus() && GetLoadedGameDataStandIn().TakeEventStartFlag() &&
        m_eventManager)
        m_eventManager->GetMapEntryRequest(m_startRecord);
    // A valid record is kept, with one exception: for transition type 0 with the kFlagKind5 bit on
    // the current slot, the event manager's entry replaces it, or the default record does if that
    // entry is not valid. An invalid record gives way to the default one.
    if (m_startRecord.IsValid(m_mapManager)) {
        const SaveSlotSummaryTable* slots = m_gameDataManager ? m_gameDataManager->GetSaveSlotSummaries() : nullptr;
        if (m_startRecord.transitionType == 0 && slots && (slots->GetCurrentFlags() & SaveSlotSummaryTable::kFlagKind5)) {
            MapEntryRequest point = MakeUnplacedStartRecord();
            if (m_eventManager) m_eventManager->GetMapEntryRequest(point);
            if (point.IsValid(m_mapManager))
                SetStartRecord(point);
            else
                SetStartRecord(MakeDefaultStartRecord());
        } else {
            // Passing the member to its own setter is not idle: it copies the record's map id and
            // area byte into m_currentMapId and m_currentAreaByte, and PlaceStart uses the map id
            // next.
            SetStartRecord(m_startRecord);
        }
    } else {
        SetStartRecord(MakeDefaultStartRecord());
    }
}

void GameManagerImp::PlaceStart(const GameFrameRecord&) {
    // The record has to be settled first, because RequestAreas and SetPrefetchMap below take the
    // map id that comes from it. This state is entered both at the start of a play and after the
    // unload of a reload.
    ChooseStartRecord();
    m_sequencer.request = 1;
    m_sequencer.Run(m_feManager);
    // A new map starts: the generators forget the lists and blocks of the last one.
    if (m_enemyGeneratorManager) m_enemyGeneratorManager->ResetForNewMap();
    if (m_eventManager) {
        m_eventManager->OnMapEnter();
        GameCallLog::Add("EventManager", "OnMapEnter");
    }
    if (m_mapManager) m_mapManager->RequestAreas(m_currentMapId);
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "PlaceStart");
        m_netBasicManager->SetMultiplayFromGame();
    }
    if (m_appResourceManager) m_appResourceManager->SetPrefetchMap(m_currentMapId);
    // Each area load starts with a fresh time-out: the mark of an earlier load that ran out and
    // the time it had waited are both cleared before WaitArea begins.
    m_optionFlags &= static_cast<zk_uint8>(~kGameOptionLoadTimeOut);
    m_loadWait = 0.0f;
    m_state = kGameStateWaitArea;
}

void GameManagerImp::UnloadArea(const GameFrameRecord&) {
    FinishFrame();
    // The unloaded area takes the player with it (the character manager deletes it while the
    // unload waits for its characters); the next placement creates it again.
    if (m_player != nullptr && m_characterManager) m_characterManager->DeleteCharacter(m_player);
    // Cleared right after the delete, so that no query hands out a character that is going away.
    // With m_player null the queries turn to the fallback player, which is why that world is told
    // to forget its player as well.
    m_player = nullptr;
    if (m_fallbackPlayerWorld) m_fallbackPlayerWorld->ForgetPlayer();
    if (m_aiManager) {
        m_aiManager->ResetWorld();
        GameCallLog::Add("AiManager", "ResetWorld");
    }
    if (m_cameraManager) m_cameraManager->RestoreMapCamera();
    if (m_targetManager) m_targetManager->Clear();
    if (m_bulletEmitterManager) m_bulletEmitterManager->Unload();
    if (m_bulletManager) m_bulletManager->Unload();
    if (m_attackHitManager) m_attackHitManager->Unload();
    if (m_demoManager) m_demoManager->Reset();
    // Starts the unload that WaitUnload carries on with UnloadTick, once the characters are gone.
    if (m_mapManager) m_mapManager->Unload();
    if (m_eventManager) {
        m_eventManager->OnMapLeave();
        GameCallLog::Add("EventManager", "OnMapLeave");
    }
    if (m_enemyGeneratorManager) m_enemyGeneratorManager->DestroyAllBlocks();
    // The areas' signs go with the areas.
    ResetSignSets();
    if (m_eventManager) {
        m_eventManager->SuspendGuidesAndPoints();
        GameCallLog::Add("EventManager", "SuspendGuidesAndPoints");
    }
    if (m_stateActManager) m_stateActManager->SyncCounter();
    PurgeResources();
    m_state = kGameStateWaitUnload;
}

void GameManagerImp::WaitUnload(const GameFrameRecord& frame) {
    // Each pass does one kind of work. While a character is active or pending only the character
    // manager runs, after that the map is ticked, and the next state is chosen on a pass that
    // finds both finished. The map's unload ticks therefore wait for the last character.
    if (m_characterManager && (!m_characterManager->GetActiveList().empty() || !m_characterManager->GetPendingList().empty())) {
        m_characterManager->Update(frame);
        m_characterManager->PostPhysicsUpdate(frame);
    } else if (m_mapManager && m_mapManager->IsUnloading()) {
        m_mapManager->UnloadTick();
    } else {
        if (m_playerHeapSet) {
            GameCallLog::Add("ChrHeapSet", "ReleaseAllEquipHeaps");
            m_playerHeapSet->ReleaseAllEquipHeaps();
        }
        // The reload bit picks the way out: PlaceStart with the play kept, or BeginEndPlay. It is
        // cleared as it is used, since otherwise the next unload would be taken for another reload
        // and the play would not end.
        if (m_requestFlags & kGameRequestReload) {
            // A reload keeps the play: the mark asked for travels into the new area.
            if (m_requestFlags & kGameRequestReloadMarkWanted)
                m_requestFlags |= kGameRequestReloadMark;
            else
                m_requestFlags &= static_cast<zk_uint8>(~kGameRequestReloadMark);
            m_requestFlags &= static_cast<zk_uint8>(~kGameRequestReload);
            m_state = kGameStatePlaceStart;
        } else {
            m_requestFlags &= static_cast<zk_uint8>(~kGameRequestReloadMark);
            m_state = kGameStateBeginEndPlay;
        }
    }
    // Runs on each pass, also on those that only wait, so objects let go by characters or areas
    // can be purged while the unload is still going on.
    PurgeResources();
    m_requestFlags &= static_cast<zk_uint8>(~kGameRequestChain);
}

void GameManagerImp::AreaLoaded(const GameFrameRecord& frame) {
    if (m_stateActManager) m_stateActManager->Update(frame.frameTime);
    if (m_eventManager) {
        m_eventManager->OnMapReady();
        GameCallLog::Add("EventManager", "OnMapReady");
    }
    if ((m_managerFlags & kGameFlagCubeCaptureB) && m_cubeEnvRecordManager)
        m_cubeEnvRecordManager->Prepare(m_currentMapId);
    if (m_netBasicManagerGame) m_netBasicManagerGame->AreaLoaded();
    // The world a warp goes to has loaded: a guest's flow tells its host it has arrived.
    if (m_netBasicManager) m_netBasicManager->OnWorldLoaded();
    m_state = kGameStatePassThrough;
}

void GameManagerImp::BeginUnload(const GameFrameRecord&) {
    FinishFrame();
    if (m_eventManager) {
        m_eventManager->OnMapClosing();
        GameCallLog::Add("EventManager", "OnMapClosing");
    }
    if (m_stateActManager) m_stateActManager->BeginUnload();
    if (m_bulletManager) m_bulletManager->BeginUnload();
    ChainTo(kGameStateUnloadArea);
}

void GameManagerImp::PassThrough(const GameFrameRecord&) { m_state = kGameStateWaitLoaderInWorld; }

void GameManagerImp::WaitLoaderInWorld(const GameFrameRecord& frame) {
    const bool loaderBusy = IsLoaderBusy();
    bool onlineBusy = false;
    // Once the load time-out mark is set these updates are skipped and onlineBusy stays false, so
    // only a busy loader can still hold this state.
    if (!(m_optionFlags & kGameOptionLoadTimeOut)) {
        // The generators keep registering and preparing while the loader finishes.
        if (m_enemyGeneratorManager) m_enemyGeneratorManager->Update(frame);
        if (m_eventManager) m_eventManager->Update(frame.frameTime);
        if (m_mapManager) m_mapManager->LoadTick(frame);
        if (m_netBasicManager) {
            GameCallLog::Add("NetBasicManager", "Update", frame.frameTime);
            m_netBasicManager->Update(frame.frameTime);
            onlineBusy = m_netBasicManagerGame->HasPendingCondition();
        }
    }
    if (m_feManager) m_feManager->Update(frame.frameTime);
    if (loaderBusy || onlineBusy) return;
    ChainTo(kGameStatePrepareEnter);
}

void GameManagerImp::PurgeBeforeUnload(const GameFrameRecord&) {
    // Purges what LeaveWorld has let go before the area itself is taken apart. Finalize does the
    // same between its LeaveWorld and BeginUnload calls.
    PurgeResources();
    ChainTo(kGameStateBeginUnload);
}

void GameManagerImp::ResetSignSets() {
    // Both the sign manager and its set control manager must exist. Otherwise there are no sets to
    // reset, and the call log gets no entry.
    if (m_signManager == nullptr || m_signManager->GetSetCtrlManager() == nullptr) return;
    m_signManager->ResetSets();
    GameCallLog::Add("SignSetCtrlManager", "ResetAll");
}

void GameManagerImp::PrepareEnter(const GameFrameRecord&) {
    if (m_stateActManager) m_stateActManager->Prepare();
    if (m_eventManager) {
        m_eventManager->Start();
        GameCallLog::Add("EventManager", "Start");
        // The event points hear the blocks the player enters: they place the blocks' fixed messages.
        if (m_signManager && m_eventManager->GetPointManager()) m_signManager->AddListener(m_eventManager->GetPointManager());
    }
    if (m_feManager) m_feManager->ResetHud();
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Prepare");
        m_netBasicManager->PrepareWorld();
    }
    if (m_saveLoadSystem) m_saveLoadSystem->ClearLastResult();
    if (m_gameDataManager) m_gameDataManager->MarkStatusDirty();
    ::MapEntryHook();
    m_state = kGameStateEnterWorld;
}

void GameManagerImp::LeaveWorld(const GameFrameRecord&) {
    // The callback comes first, while the event, sign and net managers have not been stopped yet.
    // Finalize calls this handler from any state but the ended one, so the callback can also run
    // when no play had been entered.
    if (m_worldLeftCallback) m_worldLeftCallback->Invoke();
    FinishFrame();
    if (m_eventManager) {
        m_eventManager->Stop();
        GameCallLog::Add("EventManager", "Stop");
        // Undoes the AddListener of PrepareEnter. A reload passes through PrepareEnter again, so
        // without this the point manager would be added a second time.
        if (m_signManager && m_eventManager->GetPointManager())
            m_signManager->RemoveListener(m_eventManager->GetPointManager());
    }
    if (m_stateActManager) m_stateActManager->Leave();
    if (m_signManager) {
        m_signManager->Reset();
        GameCallLog::Add("SignManager", "Reset");
    }
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Leave");
        m_netBasicManager->LeaveWorld();
    }
    if (m_ghostReplaySystem) m_ghostReplaySystem->StopAll();
    if (m_feManager) m_feManager->CloseAllWindows();
    if (m_raveloSfxSystem) m_raveloSfxSystem->Leave();
    m_holdFrameRequest = false;
    ChainTo(kGameStatePurgeBeforeUnload);
}

// ---- Leaving the world ----

void GameManagerImp::Leaving(const GameFrameRecord& frame) {
    const zk_float32 dt = frame.frameTime;
    // Counts down in frame time: the 2 s of a return to the title last about 60 passes at 1/30 s
    // each. Reaching zero is not enough, since the save, online and front-end tests below must
    // hold in the same pass.
    m_leaveTimer -= dt;
    // Sampled before the save system's Update further down, so a write that finishes during this
    // pass lets the leave go on at the next one.
    bool saveDone = !m_saveLoadSystem || (!m_saveLoadSystem->IsBusy() && !m_saveLoadSystem->HasPendingWrite());
    bool onlineDone = true;
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "Update", dt);
        m_netBasicManager->Update(dt);
        onlineDone = !m_netBasicManagerGame->HasPendingWork();
    }
    bool frontEndDone = true;
    if (m_feManager) {
        m_feManager->Update(dt);
        frontEndDone = m_feManager->IsSystemMessageWindowClosed();
    }
    if (frontEndDone) {
        // The now-loading screen is asked for only once the system message window is closed, so it
        // does not come up over an open message.
        m_sequencer.request = 1;
        m_sequencer.Run(m_feManager);
    }
    InputServices* input = GetInputServices();
    if (input && input->HasInput()) {
        if (SoftKeyManager* keys = input->GetSoftKeyManager()) keys->Close();
    }
    if (m_saveLoadSystem) m_saveLoadSystem->Update(dt);
    if (!saveDone || !onlineDone || !frontEndDone || m_leaveTimer > 0.0f) return;
    // Only the leaving bit is dropped. The reload bit must stay as it is, because WaitUnload still
    // reads it to choose between placing a new start and ending the play.
    m_requestFlags &= static_cast<zk_uint8>(~kGameRequestLeaving);
    m_leaveTimer = 0.0f;
    // GetPlayerCharacter gives only the fallback player and is null while a created player exists,
    // so the else branch is the one that reaches the created player, through its control data.
    if (PlayerCharacter* fallback = GetPlayerCharacter())
        fallback->MarkLeaving();
    else if (ChrControlData* control = GetPlayerControl())
        control->MarkLeaving();
    // Takes back the hold set by NotifyLeaveRequested, so that it does not carry over into the
    // next area.
    if (m_enemyGeneratorManager) m_enemyGeneratorManager->ClearHoldFlags(EnemyGeneratorManager::kHoldGameManager);
    StartFadeToOne(0.0f, 0);
    ChainTo(kGameStateLeaveWorld);
}

// ---- Requests ----

void GameManagerImp::RequestStart(const MapEntryRequest& record, zk_int32 startValue) {
    // A start is accepted in the idle state only; in any other state the call is dropped and the
    // caller is not told. An invalid record is replaced by the default one before the request bit
    // is set.
    if (m_state != kGameStateIdle) return;
    SetStartRecord(record.IsValid(m_mapManager) ? record : MakeDefaultStartRecord());
    m_startValue = startValue;
    m_requestFlags |= kGameRequestPlayStart;
}

void GameManagerImp::RequestStartHere(zk_int32 startValue) {
    if (m_state != kGameStateIdle) return;
    // Unlike RequestStart this leaves the stored start record alone, so the play begins from
    // whatever record was set last.
    m_startValue = startValue;
    m_requestFlags |= kGameRequestPlayStart;
}

void GameManagerImp::SetStartRecord(const MapEntryRequest& record) {
    // The record, the current map id and the current area byte stay in step by going through this
    // setter. Code that writes m_startRecord directly, as ChooseStartRecord does, has to call it
    // afterwards.
    m_startRecord = record;
    m_currentMapId = record.mapId;
    m_currentAreaByte = record.areaByte;
}

void GameManagerImp::NotifyLeaveRequested() {
    if (ChrControlData* control = GetPlayerControl()) {
        // Both requests block the player's input; only a return to the title (its bit is set by
        // now, and a reload is never accepted while one is under way) also stops its control.
        ++control->counter;
        if (m_requestFlags & kGameRequestReturnToTitle) {
            if (PlayerCharacter* fallback = GetPlayerCharacter()) {
                // Both kinds of player get the same command 18 with argument 1: the fallback
                // player through Control, the created one through the two event fields of its
                // control data.
                fallback->Control(18, 1);
            } else {
                control->eventCommand = 18;
                control->eventArgument = 1;
            }
        }
    }
    // While the player leaves no generator creates a character.
    if (m_enemyGeneratorManager) {
        m_enemyGeneratorManager->SetHoldFlags(EnemyGeneratorManager::kHoldGameManager);
        GameCallLog::AddValue("EnemyGeneratorManager", "SetHoldFlags", EnemyGeneratorManager::kHoldGameManager);
    }
    if (m_feManager) m_feManager->AddMenuOpenLock();
}

bool GameManagerImp::RequestReturnToTitle(bool flag) {
    // A repeated request is reported as accepted but changes nothing: the title argument keeps its
    // first value, and neither the timer nor the fade starts again.
    if (m_requestFlags & kGameRequestReturnToTitle) return true;
    // The leaving state is accepted too, so a return to the title can take over from a reload
    // whose leave has already begun. The reload bits are cleared below for that case, and the
    // timer is set back to 2 s.
    if (m_state != kGameStateInGame && m_state != kGameStateLeaving) return false;
    if (NetSummonManager* summons = m_netBasicManagerGame ? NetGetSummonManager() : nullptr) summons->NotifyMapChange(-1);
    if (flag)
        m_optionFlags |= kGameOptionTitleArgument;
    else
        m_optionFlags &= static_cast<zk_uint8>(~kGameOptionTitleArgument);
    m_leaveTimer = 2.0f;
    m_requestFlags &= static_cast<zk_uint8>(~(kGameRequestReload | kGameRequestReloadMarkWanted));
    m_requestFlags |= kGameRequestLeaving | kGameRequestReturnToTitle;
    StartFadeToOne(2.0f, flag ? 0 : 1);
    NotifyLeaveRequested();
    return true;
}

bool GameManagerImp::RequestReload(const MapEntryRequest& record, bool mark) {
    // A reload needs the in-game state and no leave under way, so it cannot replace a return to
    // the title or another reload that was accepted before it.
    if (m_state != kGameStateInGame || (m_requestFlags & kGameRequestLeaving)) return false;
    const zk_int32 type = record.transitionType;
    // Type 1 passes even for a player who is down, and so does type 4 without the mark; the other
    // cases need a player who is not down. With life at 0, type 2 is refused while type 4 with
    // mark false is accepted.
    const bool passes = type == 1 || (type == 4 && !mark) || !IsPlayerDown();
    if (!passes) return false;
    if (NetSummonManager* summons = m_netBasicManagerGame ? NetGetSummonManager() : nullptr) summons->NotifyMapChange(type);
    // The type was read from the record asked for, so when the default record replaces an invalid
    // one the timing below still follows the type of the request.
    SetStartRecord(record.IsValid(m_mapManager) ? record : MakeDefaultStartRecord());
    if (mark)
        m_requestFlags |= kGameRequestReloadMarkWanted;
    else
        m_requestFlags &= static_cast<zk_uint8>(~kGameRequestReloadMarkWanted);
    m_requestFlags |= kGameRequestLeaving | kGameRequestReload;
    // These zero times stand when the load time-out mark is set or the type lies outside 0 to 6.
    // The range test also protects the table access: the type -1 of an unplaced record would index
    // in front of the first row.
    GameManagerImpStates::ReloadTiming timing{0.0f, 0.0f, 1};
    if (!(m_optionFlags & kGameOptionLoadTimeOut) && type >= 0 && type <= 6)
        timing = GameManagerImpStates::kReloadTimings[type];
    m_leaveTimer = timing.leaveTime;
    StartFadeToOne(timing.fadeTime, timing.order);
    NotifyLeaveRequested();
    return true;
}

void GameManagerImp::StartPlayerDeath() {
    // The record starts unplaced, so RequestReload can fall back to the default record if the
    // event manager fills in nothing valid. The type 1 written afterwards gets past the test for a
    // player who is down and, unless the load time-out mark is set, selects the 3 s fade and the 6
    // s leave time.
    MapEntryRequest record = MakeUnplacedStartRecord();
    if (m_eventManager) m_eventManager->GetMapEntryRequest(record);
    // Whatever the map entry, the return from a death goes by the death's transition.
    record.transitionType = GameManagerImpStates::kDeathTransitionType;
    if (RequestReload(record, false)) GameCallLog::Add("GameManager", "PlayerDeathReload");
}

// ---- Queries ----

bool GameManagerImp::IsLeaving() const { return (m_requestFlags & kGameRequestLeaving) != 0; }
void GameManagerImp::OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId) {
    if (m_mapManager) m_mapManager->OnMapChanged(oldMapId, newMapId);
}

void GameManagerImp::OnFloorChanged(MapEntity* previous, MapEntity* floor) {
    if (m_mapManager) m_mapManager->OnFloorChanged(previous, floor);
}

bool GameManagerImp::IsInGame() const { return m_state == kGameStateInGame; }
bool GameManagerImp::GetReloadMark() const { return (m_requestFlags & kGameRequestReloadMark) != 0; }
// The answer is false while the world is being built or released and while a play is loading,
// running or unloading, so a close has to wait until the state machine is back at idle or has
// ended.
bool GameManagerImp::CanClose() const { return m_state == kGameStateIdle || m_state == kGameStateEnded; }

zk_int32 GameManagerImp::GetPhase() const {
    // The ranges rest on the numeric order of the states. By the handler table, 0 to 9 give phase
    // 0, 10 gives 1, 11 to 29 give 2, 30 gives 3 and 31 gives 4; WaitArea, for example, is 19 and
    // gives 2. A new state must be numbered inside the range of its phase. Values outside these
    // ranges give -1.
    if (m_state >= kGameStateBegin && m_state <= kGameStateBeginReleaseWorld) return 0;
    if (m_state == kGameStateIdle) return 1;
    if (m_state >= kGameStateCreatePlay && m_state <= kGameStateLeaveWorld) return 2;
    if (m_state == kGameStateInGame) return 3;
    if (m_state == kGameStateLeaving) return 4;
    return -1;
}

bool GameManagerImp::IsStartingOrIdle() const {
    const zk_int32 phase = GetPhase();
    return phase == 0 || phase == 1;
}

bool GameManagerImp::AreCharacterResourcesReady() const {
    // No character manager or no resource list counts as ready, because there is nothing to wait
    // for and a false would hold WaitWorldLoad.
    if (m_characterManager == nullptr || m_characterManager->GetResourceList() == nullptr) return true;
    // Without a file loading service no file can arrive, so, as for IsLoaderBusy, there is nothing
    // to wait for.
    if (GetFileLoadingService() == nullptr) return true;
    return m_characterManager->AreResidentResourcesLoaded();
}

PlayerCharacter* GameManagerImp::GetPlayerCharacter() const {
    // A created player hides the fallback one: while m_player is set this returns null. Callers
    // therefore test m_player first or, on null, go on to GetPlayerControl, which covers both
    // kinds.
    if (m_player != nullptr) return nullptr;
    return m_fallbackPlayerWorld ? m_fallbackPlayerWorld->GetPlayer() : nullptr;
}

void GameManagerImp::TakePlayer(CharacterCtrl* player) {
    m_player = player;
    // m_player is set before this call because HoldPlayerFalls reads it. A player taken before the
    // in-game state has its falls held, and one taken during it does not. Null only ends an
    // earlier hold and leaves m_playerSource unchanged.
    HoldPlayerFalls(player != nullptr && !IsInGame());
    if (player == nullptr) return;
    m_playerSource = 1;
    // The player was registered with the event system's inside checks when it was created, before
    // it was the local player: its classes there say so only from now on.
    if (EventManager* events = GetEventManager()) events->OnCharacterClassesChanged(player);
}

void GameManagerImp::HoldPlayerFalls(bool hold) {
    // Through the handle: a held player the character manager has deleted since is left alone.
    CharacterCtrlBase* resolved = m_fallsHeldPlayer.GetCharacter();
    if (CharacterCtrl* held = resolved != nullptr ? CharacterCtrl::CastFrom(resolved) : nullptr) {
        if (ChrStatusRecord* status = held->GetStatusRecord()) {
            // The earlier hold is dropped before a new one is taken, which keeps the counter
            // balanced: from 0 a first hold gives 1, a second goes down to 0 and back to 1, and a
            // release gives 0. The test below keeps the counter from going negative if it was
            // cleared elsewhere in between.
            zk_int32& counter = status->requestCounters[ChrStatusRecord::kCounterLandingReset];
            if (counter > 0) --counter;
        }
    }
    m_fallsHeldPlayer = ChrHandle();
    if (!hold || m_player == nullptr) return;
    // Only a player the character manager holds (the one the generators created).
    ChrHandle handle;
    handle.Assign(m_player);
    ChrStatusRecord* status = m_player->GetStatusRecord();
    // The handle must lead back to this same player. If it did not, a later call could not find
    // the player to lower the counter again, and the hold would stay.
    if (!handle.IsCharacter(m_player) || status == nullptr) return;
    ++status->requestCounters[ChrStatusRecord::kCounterLandingReset];
    m_fallsHeldPlayer = handle;
}

const char* GameManagerImp::GetPlayerSourceName() const {
    // Source 1 is set by TakePlayer. Such a player is named "loaded" when ChooseStartRecord
    // applied a waiting save slot for this play, and "created" otherwise.
    if (m_playerSource == 1) return m_playLoaded ? "loaded" : "created";
    return m_playerSource == 2 ? "fallback" : "none";
}

ChrControlData* GameManagerImp::GetPlayerControl() const {
    if (m_player != nullptr) return m_player->GetControlRecord();
    PlayerCharacter* fallback = GetPlayerCharacter();
    return fallback ? &fallback->control : nullptr;
}

zk_int32 GameManagerImp::GetPlayerLife() const {
    if (m_player != nullptr) return m_player->GetVitalValue();
    const PlayerCharacter* fallback = GetPlayerCharacter();
    // Having no player and having one without life both read as 0 here, which is why IsPlayerDown
    // asks HasPlayer first.
    return fallback ? fallback->GetLife() : 0;
}

bool GameManagerImp::IsPlayerReady() const {
    // The created player has no ready-check component of its own: it is ready once it exists.
    if (m_player != nullptr) return true;
    const PlayerCharacter* fallback = GetPlayerCharacter();
    return fallback && fallback->IsReady();
}

bool GameManagerImp::GetPlayerPosition(zk_float32 (&position)[4]) const {
    if (m_player != nullptr) {
        Vector4 at{0.0f, 0.0f, 0.0f, 1.0f};
        m_player->GetPosition(&at);
        position[0] = at.x;
        position[1] = at.y;
        position[2] = at.z;
        position[3] = at.w;
        return true;
    }
    const PlayerCharacter* fallback = GetPlayerCharacter();
    // On false the caller's array is untouched. GetLocalPlayerPosition uses that result to put in
    // the last known position instead, while FindLocalPlayerPosition passes the failure on.
    if (!fallback) return false;
    for (int i = 0; i < 4; ++i) position[i] = fallback->position[i];
    return true;
}

void GameManagerImp::WritePlayerPosition(const zk_float32 (&position)[4]) {
    if (m_player != nullptr) {
        const Vector4 at{position[0], position[1], position[2], 1.0f};
        Matrix44 world = m_player->GetWorldMatrix();
        // Only the translation row of the copied matrix is replaced, so the player keeps its
        // rotation. The fourth component is 1 whatever the caller passed.
        world.row[3] = at;
        m_player->SetWorldMatrix(world);
        // The target record gets the same position as a request, so that it follows the move made
        // through the world matrix.
        if (ChrTargetRecord* target = m_player->GetTargetRecord()) {
            target->requestedPosition = at;
            target->requestFlags |= ChrTargetRecord::kRequestPosition;
        }
        return;
    }
    if (PlayerCharacter* fallback = GetPlayerCharacter()) fallback->SetPhysicsPosition(position);
}

bool GameManagerImp::IsLocalPlayer(const GameEntity* entity) const {
    if (entity == nullptr) return false;
    if (m_player != nullptr) return entity == m_player;
    const PlayerCharacter* player = GetPlayerCharacter();
    // The fallback player is compared by address alone, through void pointers, because the two
    // pointer types are not directly comparable.
    return player && static_cast<const void*>(entity) == static_cast<const void*>(player);
}

void GameManagerImp::GetLocalPlayerPosition(zk_float32 (&position)[4]) const {
    if (GetPlayerPosition(position)) return;
    for (int i = 0; i < 4; ++i) position[i] = m_lastPlayerPosition[i];
}

bool GameManagerImp::FindLocalPlayerPosition(zk_float32 (&position)[4]) const {
    return GetPlayerPosition(position);
}

NvNaviGraphWorld* GameManagerImp::GetNaviGraphWorld() const {
    return m_nvNavigationSystem ? m_nvNavigationSystem->GetGraphWorld() : nullptr;
}

void GameManagerImp::OnCameraUpdate(const Matrix44& camera) {
    // Each keeps its own copy: the caller's matrix may be a temporary of the camera step.
    const Matrix44 copy = camera;
    if (m_raveloSfxSystem) m_raveloSfxSystem->SetCameraMatrix(copy);
    SoundManagerGameHooks::SetListenerMatrix(copy);
}

bool GameManagerImp::IsPlayerDown() const { return HasPlayer() && GetPlayerLife() <= 0; }

bool GameManagerImp::IsPlayerDownOrSummonBusy() const {
    if (IsPlayerDown()) return true;
    // While the player is leaving a busy summon is not reported; only the test for a player who is
    // down still counts then.
    if (IsLeaving() || !m_netBasicManagerGame) return false;
    return NetIsSummonBusy();
}

bool GameManagerImp::IsSummonStateSet() const {
    // The state query with argument 0: a join flow of partner type 0.
    NetSummonManager* summons = m_netBasicManagerGame ? NetGetSummonManager() : nullptr;
    return summons != nullptr && summons->IsJoinPartnerType(0);
}

MapEntryRequest GameManagerImp::MakeUnplacedStartRecord() {
    MapEntryRequest record;
    record.placementKind = -1;
    record.transitionType = -1;
    record.mapId = -1;
    record.cameraMode = -1;
    record.cutSceneId = 0;
    record.areaByte = 0;
    return record;
}

// ---- Other operations ----

void GameManagerImp::RequestOriginShift(const zk_float32 (&vector)[4]) {
    // The newest vector replaces one that is still pending; shifts are not added together.
    for (int i = 0; i < 4; ++i) m_originShift[i] = vector[i];
    m_originShiftPending = true;
}

void GameManagerImp::BroadcastMap(zk_int32 value, const GameMapEvent& event) {
    if (event.blockLink != 0 && m_mapManager) {
        // The size of blockLink is the link's id and its sign the direction. For -5 the entry with
        // id 5 is looked up, and its offset (10, 0, 4, 0) becomes a shift of (-10, 0, -4, 0); for
        // 5 the offset is used as it stands.
        const zk_int32 link = event.blockLink < 0 ? -static_cast<zk_int32>(event.blockLink) : event.blockLink;
        const MapAreaData* area = m_mapManager->GetAreaData(m_mapManager->FindAreaIndex(event.mapId));
        if (area) {
            for (const MapBlockLink& entry : area->blockLinks) {
                if (entry.id != link) continue;
                zk_float32 shift[4];
                const zk_float32 sign = event.blockLink < 0 ? -1.0f : 1.0f;
                for (int i = 0; i < 4; ++i) shift[i] = sign * entry.offset[i];
                RequestOriginShift(shift);
                break;
            }
        }
    }
    // The base class broadcast runs in any case, also when the event carries no link or when its
    // area or link id is not found and no origin shift was requested. If an id occurs twice, the
    // first entry decides the shift.
    GameManager::BroadcastMap(value, event);
}

// The event manager takes no forwarded value.
void GameManagerImp::ForwardEventValue(zk_int32 value) { (void)value; }

void GameManagerImp::BeginNextCycle() {
    PlayerStatusRecord* status = m_gameDataManager ? m_gameDataManager->GetPlayerStatus() : nullptr;
    if (status) {
        // The counter comes from the save data: clamp before adding, so no value overflows.
        const zk_int32 current = status->GetRound();
        // Round 0 becomes 1, 5 becomes 6 and 98 becomes 99, while 99 and anything above it end at
        // 99.
        status->SetRound(current < 1 ? 1 : (current >= 99 ? 99 : current + 1));
    }
    if (SaveSlotSummaryTable* slots = m_gameDataManager ? m_gameDataManager->GetSaveSlotSummaries() : nullptr)
        slots->BeginNextCycle();
    if (m_eventManager) m_eventManager->BeginNextPlaythrough();
    if (m_mapManager) {
        m_mapManager->ResetCycle();
        m_mapManager->ResetCycleSecond();
    }
    if (status) GetLoadedGameDataStandIn().ResetCycle();
    if (m_mapManager) m_mapManager->ResetCycleSubPart();
    if (m_netBasicManager) {
        GameCallLog::Add("NetBasicManager", "ResetCycle");
        m_netBasicManager->ResetOnline();
    }
    if (PlayerCharacter* player = GetPlayerCharacter()) player->ResetCycle();
}

// ---- Now-loading sequencer ----

void NowLoadingSequencer::Run(FeManager* frontEnd) {
    const bool wasVisible = IsVisible();
    // Position 0 waits for a request, 1 has the screen up and 2 waits until it has gone. Each call
    // makes one move at most: request 1 leads from 0 to 1, request 0 from 1 to 2, and the closed
    // screen from 2 to 0. A request that returns at position 2 is served only after 0 is reached.
    switch (position) {
        case 0:
            if (request == 1) {
                if (frontEnd) frontEnd->ShowNowLoadingVariant0();
                position = 1;
            }
            break;
        case 1:
            if (request == 0) {
                if (frontEnd) frontEnd->CloseNowLoading();
                position = 2;
            }
            break;
        case 2:
            // Without a front end there is no screen to wait for, so the sequencer returns to 0 at
            // once and can take the next request.
            if (!frontEnd || !frontEnd->IsNowLoadingShown()) position = 0;
            break;
        default:
            position = 0;
            break;
    }
    // Worked out anew on each call, so it is true only after the call in which the sequencer went
    // from visible to not visible. Code that reacts to the closing has to read it before the next
    // Run.
    justClosed = wasVisible && !IsVisible();
}

// ---- Fade ----

void GameManagerImp::DrawFade(IDrawContext* context, zk_uint8 order) {
    // The order acts as a filter: a call draws only if its order equals the one the current fade
    // was given, so calling this at several points of the frame with different orders draws the
    // fade at just one of them.
    if (m_fade && order == m_fadeOrder) m_fade->Draw(context, DebugManager::GetCurrentShaderSet());
}
