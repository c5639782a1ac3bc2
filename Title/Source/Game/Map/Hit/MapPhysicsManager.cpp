/*
 * Holds membership in one physics world's listener list and gives it up on destruction.
 */
#include "Title/Source/Game/Map/Hit/MapPhysicsManager.h"

#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Physics/PXWorld.h"

MapPhysicsManager::~MapPhysicsManager() { Detach(); }

void MapPhysicsManager::OnEntityLeftBroadPhase(PXEntity* owner) { (void)GetMapEntityUserData(owner); }

bool MapPhysicsManager::Attach(PXWorld* world) {
    if (world == nullptr) return false;
    // Leaving first keeps the manager in one list at a time, also when the same world is attached
    // again.
    Detach();
    world->AddEventListener(this);
    m_world = world;
    return true;
}

void MapPhysicsManager::Detach() {
    if (m_world == nullptr) return;
    m_world->RemoveEventListener(this);
    m_world = nullptr;
}
