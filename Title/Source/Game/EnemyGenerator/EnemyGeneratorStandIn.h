// Stand-in for: enemy generators
// What the special-effect engine asks of the enemy generators, until they land: the character of
// the generator entry a placement reference names.
//
// Delete when the real one lands. Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameStandIn.h"

class EnemyGeneratorCtrl;
class GameEntity;
class CharacterCtrl;
struct HitDamageResult;

class CharacterCtrl;

// ---- Enemy generators (delete when the enemy controllers land) ----

// The character of the enemy-generator entry that the placement reference names (block slot in
// the low byte, index from bit 22); null for -1 or when there is none.
CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference);

// ---- What the characters ask of the enemy-generator manager, until it lands. The manager is
// there (boss adds and deaths ask).
bool EnemyGeneratorHasManager();

// A boss's add generator: a spawn makes no enemy (handle word 0); removals and releases change
// nothing.
class CharacterCtrlBase;
namespace EnemyGeneratorBossAdds {
// Answers the spawned character's handle word (0 when nothing was spawned).
zk_uint32 SpawnEnemy(zk_int32 generatorId, zk_int32 mapId, const Vector4& position, const Vector4& rotation,
                     zk_uint32 flags, zk_int32 optionA, zk_int32 optionB);
void RemoveEnemy(CharacterCtrlBase* character, const zk_int32 (&options)[5]);
void ReleaseEntry(CharacterCtrlBase* character, zk_int32 optionA, zk_int32 optionB);
}  // namespace EnemyGeneratorBossAdds

// A dying character: it has no generator entry (false, flags untouched); the death, item-lot,
// dead-end, reward and body notices change nothing.
namespace EnemyGeneratorDeaths {
bool GetEntryFlags(const CharacterCtrl* character, zk_uint32* flags);
void NotifyDeath(CharacterCtrl* character, bool dropBody, zk_int32 deathKind, bool willReward, bool willEnd);
void DropItemLot(CharacterCtrl* character);
void NotifyDeadEnd(CharacterCtrl* character);
void NotifyReward(CharacterCtrl* character);
void HandBody(CharacterCtrl* character, bool respawnable, bool special);
}  // namespace EnemyGeneratorDeaths
