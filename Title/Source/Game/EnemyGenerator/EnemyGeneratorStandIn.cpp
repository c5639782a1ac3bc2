#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/LocalPlayerStandIn.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

EnemyGeneratorCtrl* EnemyGeneratorBlock::FindGenerator(zk_int32 generatorId) const {
    if (!hasList) return nullptr;
    for (EnemyGeneratorCtrl* generator : generators)
        if (generator && generator->generatorId == generatorId) return generator;
    return nullptr;
}

void EnemyGeneratorManager::SpawnPlayer(zk_int32 mapId, zk_uint8 area, const zk_float32* position,
                                        const zk_float32* rotation) {
    (void)area;
    for (int i = 0; i < 4; ++i) {
        spawnPosition[i] = position[i];
        spawnRotation[i] = rotation[i];
    }
    SetLocalPlayerStandInExists(true);
    LogValue("SpawnPlayer", mapId);
}
bool EnemyGeneratorManager::IsPlayerPlaced() const { return LocalPlayerStandInExists(); }

void EnemyGeneratorManager::OnDamage(GameEntity* attacker, GameEntity* target,
                                     const HitDamageResult& result) {
    damageNotices.push_back(DamageNotice{attacker, target, result.kind});
}

ZKRF::ZKRuntimeClass* EnemyGeneratorCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EnemyGeneratorCtrl>();
}

void RegisterEnemyGeneratorStandIns() {
    ZKRF::NameClass<EnemyGeneratorCtrl>(ZKRF_NAMES("EnemyGeneratorCtrl"));
    ZKRF::LinkBaseClass<EnemyGeneratorCtrl, GameEntity>();
}
