// Stand-in for: enemy generators — in-battle marks
// A boss battle marks every generator of its map that its own flag does not exclude as in battle,
// and unmarks them when the battle ends. Which flag excludes a generator and what the mark
// changes belong to the generators, which do not describe either yet: the stand-in keeps the map
// index marked (-1 none) and logs each call ("EnemyGeneratorBattle.Mark <map index>",
// "EnemyGeneratorBattle.Unmark <map index>"). Delete when the generators' battle marks land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

void MarkGeneratorsInBattle(zk_int32 mapIndex);
void UnmarkGeneratorsInBattle(zk_int32 mapIndex);
// The map index whose generators are marked, -1 for none.
zk_int32 GetGeneratorBattleMapIndex();
