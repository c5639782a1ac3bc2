/*
 * Fills a bullet creation record from two ids and a target entity.
 */
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"

#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"

// The whole record is reset first, so anything a caller sets before this call is lost.
void BulletCreateInfo::Init(zk_int32 bulletId, zk_int32 damageId, GameEntity* target) {
    *this = BulletCreateInfo();
    bulletParamId = bulletId;
    damageParamId = damageId;
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    targetId = targets ? targets->MakeHandle(GetEntityTargetCtrl(target)) : 0;
}
