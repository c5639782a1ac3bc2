// Stand-in for: character controls — character controller routines (kill notice and generator item packs)
// What a death received for an absent generated character asks of the killer and the character
// manager, until they land: the killer's kill notice and the generator's drop item pack. Each call
// logs to the game call log: "CharacterCtrl.NotifyKill", "CharacterManager.SpawnGeneratorItemPack
// <record id>".
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class EnemyGeneratorChrRecord;

namespace ChrKillCredit {
void NotifyKill(CharacterCtrl* killer);
void SpawnGeneratorItemPack(EnemyGeneratorChrRecord& record, bool keep);
}  // namespace ChrKillCredit
