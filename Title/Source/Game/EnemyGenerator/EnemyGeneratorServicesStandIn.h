// Stand-in for: enemy generator services
// What the rest of the game asks of the enemy-generator manager beyond its frame step, until the
// generators' zone, death, hit and player-start services land: the manager's SpawnPlayer,
// IsPlayerPlaced, OnDamage, OnCharacterHit, OnZoneChanged, OnObservedPartChanged, OnCharacterDead
// and RequestSpawn are answered here. They record what they are told in one process-wide record
// (game thread only): the player's spawn places the stand-in local player, a player that exists
// counts as placed, the zone and part notices and the deaths are kept in order, and a hit is
// logged to the game call log. Delete when those services land.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class CharacterCtrl;
class EnemyGeneratorCtrl;
class GameEntity;

struct EnemyGeneratorServicesStandInRecord {
    // The last player spawn.
    zk_int32 spawnMapId = -1;
    zk_float32 spawnPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 spawnRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Every damage that took effect: who hit whom with the result kind.
    struct DamageNotice {
        GameEntity* attacker = nullptr;
        GameEntity* target = nullptr;
        zk_int32 resultKind = 0;
    };
    std::vector<DamageNotice> damageNotices;
    struct ZoneChange {
        zk_int32 oldMapId = -1;
        zk_uint8 oldZone = 0;
        zk_int32 newMapId = -1;
        zk_uint8 newZone = 0;
    };
    std::vector<ZoneChange> zoneChanges;
    struct PartChange {
        GameEntityHandle oldPart;
        GameEntityHandle newPart;
    };
    std::vector<PartChange> partChanges;
    struct Death {
        EnemyGeneratorCtrl* generator = nullptr;
        bool deathFlag = false;
        bool send = false;
    };
    std::vector<Death> deaths;
    struct SpawnRequest {
        EnemyGeneratorCtrl* generator = nullptr;
        zk_uint32 spawnFlags = 0;
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
        bool reset = false;
        bool send = false;
    };
    // RequestSpawn's calls (each answers -1).
    std::vector<SpawnRequest> spawnRequests;
};
EnemyGeneratorServicesStandInRecord& GetEnemyGeneratorServicesStandInRecord();
// Empties the record (tests, at their set-up).
void ResetEnemyGeneratorServicesStandInRecord();
