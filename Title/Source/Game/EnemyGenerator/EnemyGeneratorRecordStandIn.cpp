/*
 * Reads a generator's id as 16 bits and logs lock-target changes of generated characters; neither
 * function changes its arguments.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorRecordStandIn.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorStandIn.h"
#include "Title/Source/Game/World/GameCallLog.h"

namespace EnemyGeneratorRecords {

zk_uint16 GetOnlineId(const EnemyGeneratorCtrl* generator) {
    // Null gives 0, the same as an id whose low 16 bits are zero.
    return generator != nullptr ? static_cast<zk_uint16>(generator->generatorId) : 0;
}

void SetLockTarget(const CharacterCtrl* character, zk_int32 targetId) {
    if (character == nullptr || character->generatorOrigin == -1) return;
    GameCallLog::AddValue("EnemyGeneratorManager", "SetRecordLockTarget", targetId);
}

}  // namespace EnemyGeneratorRecords
