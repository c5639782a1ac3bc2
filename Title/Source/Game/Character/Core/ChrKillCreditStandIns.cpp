// Stand-in for: character controls — character controller routines (kill notice and generator item packs)
#include "Title/Source/Game/Character/Core/ChrKillCreditStandIns.h"

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ChrKillCredit {

void NotifyKill(CharacterCtrl*) {
    GameCallLog::Add("CharacterCtrl", "NotifyKill");
}

void SpawnGeneratorItemPack(EnemyGeneratorChrRecord& record, bool) {
    GameCallLog::AddValue("CharacterManager", "SpawnGeneratorItemPack", record.id);
}

}  // namespace ChrKillCredit
