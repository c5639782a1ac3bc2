// Stand-in for: enemy generators — in-battle marks
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorBattleStandIn.h"

#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace EnemyGeneratorBattleStandIn {
// The last map index marked, shared by the three functions below. There is one value, so marking a
// second map replaces the first.
zk_int32 g_mapIndex = -1;
}  // namespace EnemyGeneratorBattleStandIn

void MarkGeneratorsInBattle(zk_int32 mapIndex) {
    EnemyGeneratorBattleStandIn::g_mapIndex = mapIndex;
    GameCallLog::AddValue("EnemyGeneratorBattle", "Mark", mapIndex);
}

void UnmarkGeneratorsInBattle(zk_int32 mapIndex) {
    // Clears only the map that holds the mark: after Mark(3) and Mark(5), Unmark(3) leaves 5.
    if (EnemyGeneratorBattleStandIn::g_mapIndex == mapIndex) EnemyGeneratorBattleStandIn::g_mapIndex = -1;
    GameCallLog::AddValue("EnemyGeneratorBattle", "Unmark", mapIndex);
}

zk_int32 GetGeneratorBattleMapIndex() { return EnemyGeneratorBattleStandIn::g_mapIndex; }
