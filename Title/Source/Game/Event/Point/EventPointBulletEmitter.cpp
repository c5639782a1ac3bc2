/*
 * Launches bullets from a map location and registers the emitter's runtime class under GameEntity.
 * Fire goes through the game world to its bullet manager, so without either of them it makes
 * nothing and returns false.
 */
#include "Title/Source/Game/Event/Point/EventPointBulletEmitter.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Event/EventModule.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/GameWorld.h"

ZKRF::ZKRuntimeClass* EventPointBulletEmitter::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EventPointBulletEmitter>();
}

Matrix44 EventPointBulletEmitter::GetWorldMatrix() const {
    return m_location != nullptr ? m_location->GetWorldMatrix() : Matrix44::Identity();
}

// The matrix is read from the location at the moment of the shot, so after SetLocation the next
// bullet starts from the new place, and with a null location from the identity.
bool EventPointBulletEmitter::Fire(zk_int32 bulletId, zk_int32 value, GameEntity* owner) {
    GameWorld* game = GetGameWorld();
    BulletManager* bullets = game != nullptr ? game->GetBulletManager() : nullptr;
    if (bullets == nullptr) return false;
    BulletCreateInfo info;
    info.Init(bulletId, value, nullptr);
    info.startTransform = GetWorldMatrix();
    info.systemGroup = kLaunchKind;
    info.owner = owner != nullptr ? owner : this;
    return bullets->CreateBullet(info, 0) != nullptr;
}

void RegisterTitleEventModule() {
    ZKRF::NameClass<EventPointBulletEmitter>(ZKRF_NAMES("EventPointBulletEmitter"));
    ZKRF::LinkBaseClass<EventPointBulletEmitter, GameEntity>();
}
