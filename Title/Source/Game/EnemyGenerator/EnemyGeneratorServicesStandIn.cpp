#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorServicesStandIn.h"

#include "Title/Source/Game/Character/LocalPlayerStandIn.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

EnemyGeneratorServicesStandInRecord& GetEnemyGeneratorServicesStandInRecord() {
    // Built on the first call and shared by reference afterwards, so a write through one caller's
    // reference is seen by the others.
    static EnemyGeneratorServicesStandInRecord record;
    return record;
}

void ResetEnemyGeneratorServicesStandInRecord() {
    // Assigns in place, so references to the record stay good, but references to elements of its
    // lists do not. The local player's existence and the call log are left as they were.
    GetEnemyGeneratorServicesStandInRecord() = EnemyGeneratorServicesStandInRecord();
}

void EnemyGeneratorManager::SpawnPlayer(zk_int32 mapId, zk_uint8 area, const zk_float32* position,
                                        const zk_float32* rotation) {
    (void)area;
    EnemyGeneratorServicesStandInRecord& record = GetEnemyGeneratorServicesStandInRecord();
    record.spawnMapId = mapId;
    // Both pointers must lead to four readable floats; neither is tested for null.
    for (int i = 0; i < 4; ++i) {
        record.spawnPosition[i] = position[i];
        record.spawnRotation[i] = rotation[i];
    }
    SetLocalPlayerStandInExists(true);
    GameCallLog::AddValue("EnemyGeneratorManager", "SpawnPlayer", mapId);
}

bool EnemyGeneratorManager::IsPlayerPlaced() const { return LocalPlayerStandInExists(); }

void EnemyGeneratorManager::OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result) {
    // Keeps raw pointers and the result kind alone; the record does not keep either entity alive.
    GetEnemyGeneratorServicesStandInRecord().damageNotices.push_back({attacker, target, result.kind});
}

void EnemyGeneratorManager::OnCharacterHit(CharacterCtrl* target, CharacterCtrl* attacker) {
    (void)target;
    (void)attacker;
    GameCallLog::Add("EnemyGeneratorManager", "OnCharacterHit");
}

void EnemyGeneratorManager::OnZoneChanged(zk_int32 oldMapId, zk_uint8 oldZone, zk_int32 newMapId,
                                          zk_uint8 newZone) {
    // Equal old and new zones are still appended, since nothing is compared here.
    GetEnemyGeneratorServicesStandInRecord().zoneChanges.push_back({oldMapId, oldZone, newMapId, newZone});
}

void EnemyGeneratorManager::OnObservedPartChanged(GameEntityHandle oldPart, GameEntityHandle newPart) {
    GetEnemyGeneratorServicesStandInRecord().partChanges.push_back({oldPart, newPart});
}

void EnemyGeneratorManager::OnCharacterDead(EnemyGeneratorCtrl* generator, bool deathFlag, bool send) {
    GetEnemyGeneratorServicesStandInRecord().deaths.push_back({generator, deathFlag, send});
}

zk_int32 EnemyGeneratorManager::RequestSpawn(EnemyGeneratorCtrl* generator, zk_uint32 spawnFlags,
                                            const Vector4& position, const Vector4& rotation, bool reset, bool send) {
    GetEnemyGeneratorServicesStandInRecord().spawnRequests.push_back(
        {generator, spawnFlags, position, rotation, reset, send});
    // No character is created, whatever the arguments.
    return -1;
}
