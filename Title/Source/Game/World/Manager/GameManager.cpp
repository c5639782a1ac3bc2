/*
 * Builds and tears down the game manager's own parts and passes map changes on to the subsystems
 * that exist. Each subsystem pointer is tested before use, so a broadcast works with any of them
 * absent. The GameWorld functions at the end let callers that know just that interface reach the
 * manager's services.
 */
#include "Title/Source/Game/World/Manager/GameManager.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/GameMapEvent.h"
#include "Title/Source/Graphics/AppModel/MaterialSystem.h"
#include "Framework/Source/Draw/SG/SGWorld.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Sign/SignManager.h"

GameManager::GameManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_playerHeap(kPlayerHeapId),
      m_havokHeap(kHavokHeapId),
      m_sfxHeap(kSfxHeapId),
      m_sceneGraphHeap(kSceneGraphHeapId),
      m_morphemeHeap(kMorphemeHeapId),
      m_faceGenHeap(kFaceGenHeapId),
      m_menuHeap(kMenuHeapId),
      m_regulationHeap(kRegulationHeapId) {}

GameManager::~GameManager() {
    // Unregisters the cloth services only if they are this manager's, so a set registered by
    // another owner stays.
    if (GetClothServices() == &m_clothServices) SetClothServices(nullptr);
    GameManager::Finalize();
    // The scene-graph objects a world teardown did not get to.
    if (m_sgWorld) m_sgWorld->ClearLayers();
    // Layers are released before the world, after the world has cleared its layers; the casts give
    // the three types one common pointer type for the loop.
    for (SGObject* object : {static_cast<SGObject*>(m_sgLayerDynamicTree), static_cast<SGObject*>(m_sgLayerFlat),
                             static_cast<SGObject*>(m_sgWorld)})
        if (object) object->Release();
    m_sgLayerDynamicTree = nullptr;
    m_sgLayerFlat = nullptr;
    m_sgWorld = nullptr;
}

bool GameManager::Initialize(const GameManagerConfig& config) {
    (void)config;
    // A repeated Initialize would otherwise overwrite the renderer pointer and leak the old
    // renderer.
    GameManager::Finalize();
    for (zk_float32& value : m_cameraPosition) value = 0.0f;
    m_holdFrameRequest = false;
    m_frameHeld = false;
    // The low 32 bits of the performance counter vary between starts, and so does the random
    // sequence; the seed is kept beside the state it started.
    m_random.seed = static_cast<zk_uint32>(ZKKR::GetPerformanceCounter());
    m_random.state.Seed(m_random.seed);
    // Without memory for the renderer the game runs on; captures then draw nothing.
    m_cubeMapRenderer = NewCubeMapRenderer(m_allocator);
    return true;
}

void GameManager::Finalize() {
    DeleteCubeMapRenderer(m_allocator, m_cubeMapRenderer);
}

// Tells the player, signs, map, events and camera in that order, then sets the environment value
// from the entered area. The answer is the material system's, or 0 without one.
zk_int32 GameManager::Broadcast(zk_int32 context, zk_int32 mapId) {
    if (m_fallbackPlayerWorld) {
        if (PlayerCharacter* player = m_fallbackPlayerWorld->GetPlayer()) player->OnMapChanged(mapId);
    }
    if (m_signManager) {
        m_signManager->ForgetBlock();
        // Packs both numbers into one: context 3 and map 10010000 log as 3010010000. The cast
        // comes before the multiplication because 3000000000 already exceeds 32 signed bits.
        GameCallLog::AddValue("SignManager", "Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    if (m_mapManager) m_mapManager->OnBroadcast(context, mapId);
    if (m_eventManager) {
        m_eventManager->OnBroadcast(context, mapId);
        GameCallLog::AddValue("EventManager", "Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    if (m_cameraManager) {
        // Logged before the call, unlike the event manager's line, so whatever the call itself
        // logs comes after it.
        GameCallLog::AddValue("CameraManager", "OnMapEntered", mapId);
        m_cameraManager->OnMapEntered(mapId);
    }
    zk_uint16 entry = 0;
    if (m_mapManager) {
        const zk_int32 index = m_mapManager->FindAreaIndex(mapId);
        // An unknown map or an index past the area count gives no area, and the entry then stays
        // 0.
        const MapAreaData* area = index >= 0 && index < m_mapManager->GetAreaCount() ? m_mapManager->GetAreaData(index)
                                                                                   : nullptr;
        // Takes the area's first entry and keeps its low 16 bits: 65537 would become 1.
        if (area && !area->entryList.empty()) entry = static_cast<zk_uint16>(area->entryList.front());
    }
    MaterialSystem* materials = MaterialSystem::Current();
    return materials ? materials->SetEnvironmentValue(entry) : 0;
}

void GameManager::BroadcastMap(zk_int32 value, const GameMapEvent& event) {
    if (m_mapManager) m_mapManager->OnBroadcastMap(value, event);
    // The event names a map, not a character: the camera hears of none.
    if (m_cameraManager) {
        GameCallLog::Add("CameraManager", "OnCharacterNotice");
        m_cameraManager->OnCharacterNotice(nullptr);
    }
}

void GameManager::ForEachCharacter(void* unused) {
    (void)unused;
    if (!m_characterManager) return;
    const ZKUT::PODVector<CharacterCtrlBase*>& characters = m_characterManager->GetActiveList();
    // Walks the live list, not a copy, with the size read again on each pass; members that are not
    // a CharacterCtrl cast to null and are skipped.
    for (zk_size_t i = 0; i < characters.size(); ++i)
        if (CharacterCtrl* character = CharacterCtrl::CastFrom(characters[i])) character->CacheLinkedMapValue();
}

const MapEntryRequest& GameManager::GetStartRecord() const {
    return m_baseStartRecord;
}

// The same object as the game manager, seen through its GameWorld base; null when there is no
// manager.
GameWorld* GetGameWorld() {
    return GetGameManager();
}

void GameWorld::FinishFrame() {
    // The qualifier matters: a plain FinishFrame() here would find this function's own name again.
    GameManagerImp::FinishFrame();
}

MtTaskWorkerPool* GameWorld::GetTaskWorkerPool() {
    return GameManagerImp::GetTaskWorkerPool();
}
