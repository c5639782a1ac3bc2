// Stand-in for: events — the character core's health scaling to a boss battle's phantom count
#include "Title/Source/Game/Character/Core/ChrBossBattleStandIns.h"

#include "Title/Source/Game/World/Manager/GameCallLog.h"

void ScaleHealthToPhantomCount(CharacterCtrlBase* character, zk_int32 oldCount, zk_int32 newCount) {
    (void)oldCount;
    if (character != nullptr) GameCallLog::AddValue("ChrBossBattle", "ScaleHealth", newCount);
}
