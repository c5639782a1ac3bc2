/*
 * Implements the world's camera and fade requests, with free functions that look the running game
 * up on every call and answer null or false, or do nothing, without one.
 */
#include "Title/Source/Game/World/GameWorld.h"

#include "Title/Source/Graphics/Camera/ViewParam.h"

const Matrix44* GameWorld::GetCurrentCameraMatrix() const {
    // Points into the view record itself, so the answer is good only as long as that record is.
    return m_currentView != nullptr ? &m_currentView->world : nullptr;
}

void GameWorld::SetCameraPosition(const zk_float32 (&position)[4]) {
    for (int i = 0; i < 4; ++i) m_cameraPosition[i] = position[i];
}

void GameWorld::StartFadeToOne(zk_float32 time, zk_uint8 order) {
    if (!m_fade) return;
    m_fade->StartToOne(time);
    // The order changes only together with a started fade; a request made before the fade exists
    // leaves it alone.
    m_fadeOrder = order;
}

void GameWorld::StartFadeToZero(zk_float32 time, zk_uint8 order) {
    if (!m_fade) return;
    m_fade->StartToZero(time);
    m_fadeOrder = order;
}

CharacterCtrl* LocalPlayerCharacter() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetLocalPlayerCharacter() : nullptr;
}

void StartFadeToOne(zk_float32 time, zk_uint8 order) {
    if (GameWorld* world = GetGameWorld()) world->StartFadeToOne(time, order);
}

void StartFadeToZero(zk_float32 time, zk_uint8 order) {
    if (GameWorld* world = GetGameWorld()) world->StartFadeToZero(time, order);
}

bool IsFading() {
    const GameWorld* world = GetGameWorld();
    return world && world->IsFading();
}

bool IsFadeVisible() {
    const GameWorld* world = GetGameWorld();
    return world && world->IsFadeVisible();
}
