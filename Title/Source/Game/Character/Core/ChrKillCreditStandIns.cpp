// Stand-in for: character controls — character controller routines (kill credit and generator item packs)
#include "Title/Source/Game/Character/Core/ChrKillCreditStandIns.h"

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ChrKillCredit {

bool MayCreditKill() {
    return true;
}

void CreditGeneratorKill(const EnemyGeneratorChrRecord& record, zk_uint8, const Vector4&, zk_float32) {
    GameCallLog::AddValue("PlayerCtrl", "CreditGeneratorKill", record.id);
}

void NotifyKill(CharacterCtrl*) {
    GameCallLog::Add("CharacterCtrl", "NotifyKill");
}

void SpawnGeneratorItemPack(EnemyGeneratorChrRecord& record, bool) {
    GameCallLog::AddValue("CharacterManager", "SpawnGeneratorItemPack", record.id);
}

}  // namespace ChrKillCredit
