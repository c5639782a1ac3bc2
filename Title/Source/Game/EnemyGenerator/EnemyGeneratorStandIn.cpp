/*
 * Turns a placement reference into the character of its generator entry, by building a generated
 * entity handle and casting the character that handle leads to. The other functions give manager,
 * boss-add and death callers fixed answers and use none of their arguments.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorStandIn.h"

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/LocalPlayerStandIn.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

// ---- Enemy generators

CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference) {
    if (placementReference == -1) return nullptr;
    const zk_uint32 word = static_cast<zk_uint32>(placementReference);
    // The shift works on the unsigned word, so a set top bit brings in no sign bits. For
    // 0x00C00005 the low byte gives slot 5 and the shift by 22 gives index 3; bits 8 to 21 are
    // ignored.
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
