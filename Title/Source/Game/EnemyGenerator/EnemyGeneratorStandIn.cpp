#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorStandIn.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/LocalPlayerStandIn.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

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


// ---- Enemy generators

CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference) {
    if (placementReference == -1) return nullptr;
    const zk_uint32 word = static_cast<zk_uint32>(placementReference);
    const GameEntityHandle generator = GameEntityHandle::MakeGenerated(static_cast<zk_int8>(word & 0xFFu),
                                                                       static_cast<zk_uint16>(word >> 22));
    CharacterCtrlBase* character = generator.GetGeneratedCharacter().GetCharacter();
    return character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
}

bool EnemyGeneratorHasManager() {
    return true;
}

namespace EnemyGeneratorBossAdds {
zk_uint32 SpawnEnemy(zk_int32, zk_int32, const Vector4&, const Vector4&, zk_uint32, zk_int32, zk_int32) {
    return 0;
}
void RemoveEnemy(CharacterCtrlBase*, const zk_int32 (&)[5]) {}
void ReleaseEntry(CharacterCtrlBase*, zk_int32, zk_int32) {}
}  // namespace EnemyGeneratorBossAdds

namespace EnemyGeneratorDeaths {
bool GetEntryFlags(const CharacterCtrl*, zk_uint32*) {
    return false;
}
void NotifyDeath(CharacterCtrl*, bool, zk_int32, bool, bool) {}
void DropItemLot(CharacterCtrl*) {}
void NotifyDeadEnd(CharacterCtrl*) {}
void NotifyReward(CharacterCtrl*) {}
void HandBody(CharacterCtrl*, bool, bool) {}
}  // namespace EnemyGeneratorDeaths
