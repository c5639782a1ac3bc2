/*
 * Holds one reference to an emitter entity while active and passes fire requests on to it.
 * Activation, deactivation and destruction all go through DropEmitter, so the reference is given
 * back in one place.
 */
#include "Title/Source/Game/Map/Location/MapGeneralBulletLocation.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Event/Point/EventPointBulletEmitter.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

MapGeneralBulletLocation::MapGeneralBulletLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup),
      m_allocator(setup.allocator != nullptr ? setup.allocator : ZKKR::GetDefaultHeap()) {}

ZKRF::ZKRuntimeClass* MapGeneralBulletLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralBulletLocation>();
}

MapGeneralBulletLocation::~MapGeneralBulletLocation() {
    DropEmitter();
}

bool MapGeneralBulletLocation::Activate() {
    // Gives back the reference to an earlier emitter, which overwriting the pointer would leak.
    DropEmitter();
    m_emitter = NewGameObject<EventPointBulletEmitter>(m_allocator, "EventPointBulletEmitter", this);
    // This is the location's own reference, which DropEmitter releases.
    if (m_emitter != nullptr) m_emitter->AddReference();
    return m_emitter != nullptr;
}

void MapGeneralBulletLocation::Deactivate() {
    DropEmitter();
}

void MapGeneralBulletLocation::DropEmitter() {
    // Makes a repeated drop harmless, as when the destructor follows Deactivate.
    if (m_emitter == nullptr) return;
    // Whoever else still holds the emitter must not reach this location through it.
    m_emitter->SetLocation(nullptr);
    GameObject::ReleaseReference(m_emitter);
    m_emitter = nullptr;
}

bool MapGeneralBulletLocation::Fire(zk_int32 bulletId, zk_int32 value, GameEntity* owner) {
    return m_emitter != nullptr && m_emitter->Fire(bulletId, value, owner);
}
