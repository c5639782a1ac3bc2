/*
 * Resolves who is behind an entity and where to aim at it. The tests and the owner walk rest on
 * class casts that give null for another type, so callers may pass any entity. The aim prediction
 * first takes the target's aim point, then moves that same point by the expected travel.
 */
#include "Title/Source/Game/Character/Core/Routine/CharacterSmallOps.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

bool IsRemotelyDrivenCharacter(GameEntity* entity) {
    const CharacterCtrl* character = CharacterCtrl::CastFrom(entity);
    return character != nullptr && character->IsRemotelyDriven();
}

GameEntity* GetBulletRootOwner(GameEntity* entity) {
    GameEntity* current = entity;
    // The bound is inclusive because the last pass only inspects what the 64th bullet led to: 64
    // bullets and then a character answer the character, while 65 bullets answer null.
    for (zk_int32 step = 0; step <= kMaxBulletOwnerChain; ++step) {
        const BulletObject* bullet = BulletObject::CastFrom(current);
        if (bullet == nullptr) return current;
        current = bullet->GetOwner().GetEntity();
        if (current == nullptr) return nullptr;
    }
    return nullptr;
}

MapTargetComponent* FindTargetComponent(const GameEntity* mapEntity) {
    return mapEntity != nullptr ? mapEntity->FindComponent<MapTargetComponent>() : nullptr;
}

Vector4* PredictAimPoint(Vector4* out, GameEntity* target, const Vector4& shooterPosition,
                         zk_float32 projectileSpeed) {
    if (out == nullptr) return out;
    if (const TargetCtrl* control = GetEntityTargetCtrl(target)) control->GetTargetPoint(out);
    const CharacterCtrl* character = CharacterCtrl::CastFrom(target);
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // The speed test also keeps the flight time below from dividing by zero.
    if (projectileSpeed > 0.0f && status != nullptr && ChrType::IsActiveClass(character->GetChrType())) {
        const Vector4& v = status->movementVelocity;
        const zk_float32 speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const zk_float32 dx = out->x - shooterPosition.x;
        const zk_float32 dz = out->z - shooterPosition.z;
        const zk_float32 time = std::sqrt(dx * dx + dz * dz) / projectileSpeed;
        if (speed > 0.0f) {
            // The unit direction times the capped speed: a faster target is led as one at the cap.
            const zk_float32 scale = (speed < kMaxAimLeadSpeed ? speed : kMaxAimLeadSpeed) / speed * time;
            // A velocity of 16 along x with a flight time of 0.5 gives scale 8 / 16 * 0.5 = 0.25,
            // so the point moves by 4.
            out->x += v.x * scale;
            out->y += v.y * scale;
            out->z += v.z * scale;
        }
    }
    out->w = 1.0f;
    return out;
}
