/*
 * Runs the screen fade and holds the game manager's base lifecycle and default hooks. A fade is
 * started through the free functions, which look up the single manager and do nothing without one;
 * the manager passes target and time to its ScreenFade, and Advance then moves the value frame by
 * frame.
 */
#include "Title/Source/Game/World/GameManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/World/CubeMapCaptureQueue.h"

zk_int32 MapEntryRequest::GetPointId() const {
    zk_int32 id;
    // Copies the raw bits, without numeric conversion, so the id shares storage with position[0]
    // and setting either overwrites the other.
    std::memcpy(&id, &position[0], sizeof(id));
    return id;
}

void MapEntryRequest::SetPointId(zk_int32 id) {
    std::memcpy(&position[0], &id, sizeof(id));
}

void ScreenFade::StartToward(zk_float32 value, zk_float32 time) {
    target = value;
    remaining = time;
    // A zero or negative time jumps straight to the target, leaving Advance nothing to do.
    if (time <= 0.0f) {
        current = value;
        remaining = 0.0f;
    }
}

void ScreenFade::Advance(zk_float32 frameTime) {
    if (remaining <= 0.0f) return;
    if (remaining - frameTime <= 0.0f) {
        current = target;
        remaining = 0.0f;
        return;
    }
    // Dividing by the time still left keeps the fade linear: from 0 to 1 over 1 s with 0.25 s
    // frames, the steps are 0.25 / 1 * 1, then 0.25 / 0.75 * 0.75, both 0.25.
    current += (frameTime / remaining) * (target - current);
    remaining -= frameTime;
}

GameManager::GameManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_playerHeap(kPlayerHeapId),
      m_havokHeap(kHavokHeapId),
      m_sfxHeap(kSfxHeapId),
      m_morphemeHeap(kMorphemeHeapId),
      m_sceneGraphHeap(kSceneGraphHeapId),
      m_faceGenHeap(kFaceGenHeapId),
      m_menuHeap(kMenuHeapId),
      m_regulationHeap(kRegulationHeapId) {}

GameManager::~GameManager() {
    // Unregisters only its own services, since the global pointer would otherwise outlive the
    // member it points to.
    if (GetClothServices() == &m_clothServices) SetClothServices(nullptr);
    FinalizeBase();
}

bool GameManager::InitializeBase() {
    // Releases an earlier renderer before its pointer is overwritten below.
    FinalizeBase();
    m_holdFrameRequest = false;
    m_frameHeld = false;
    m_cubeMapRenderer = NewCubeMapRenderer(m_allocator);
    return true;
}

void GameManager::FinalizeBase() {
    DeleteCubeMapRenderer(m_allocator, m_cubeMapRenderer);
}

void GameManager::Broadcast(zk_int32 argument, zk_int32 mapId) {
    (void)mapId;
    if (m_signManager) m_signManager->ForgetBlock(argument);
}

void GameManager::BroadcastMap(zk_int32 value, const GameMapEvent& event) {
    (void)value;
    (void)event;
}

// Calls fn at most once, with the player as a PlayerCharacter pointer.
void GameManager::ForEachCharacter(void (*fn)(void* character, void* context), void* context) {
    if (!fn || !m_characterManager) return;
    PlayerCharacter* player = m_characterManager->GetPlayer();
    if (player) fn(player, context);
}

const MapEntryRequest& GameManager::GetStartRecord() const {
    return m_baseStartRecord;
}

void GameManager::StartFadeToOne(zk_float32 time, zk_uint8 order) {
    if (!m_fade) return;
    m_fade->StartToward(1.0f, time);
    m_fadeOrder = order;
}

void GameManager::StartFadeToZero(zk_float32 time, zk_uint8 order) {
    if (!m_fade) return;
    m_fade->StartToward(0.0f, time);
    m_fadeOrder = order;
}

void StartFadeToOne(zk_float32 time, zk_uint8 order) {
    if (GameManager* manager = GetGameManager()) manager->StartFadeToOne(time, order);
}

void StartFadeToZero(zk_float32 time, zk_uint8 order) {
    if (GameManager* manager = GetGameManager()) manager->StartFadeToZero(time, order);
}

bool IsFading() {
    GameManager* manager = GetGameManager();
    return manager && manager->GetFade() && manager->GetFade()->IsFading();
}

// Stays true after a finished fade to 1, when IsFading no longer tells that the screen is covered.
bool IsFadeVisible() {
    GameManager* manager = GetGameManager();
    return manager && manager->GetFade() && manager->GetFade()->current > 0.0f;
}
