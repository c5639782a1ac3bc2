// Stand-in for: character controls — character controller routines (kill credit and generator item packs)
// What a death received for an absent generated character asks of the player, the killer and the
// character manager, until they land: whether the local player may be credited (always), the
// credit itself, the killer's kill notice and the generator's drop item pack. Each call logs to the game call log: "PlayerCtrl.CreditGeneratorKill <record id>",
// "CharacterCtrl.NotifyKill", "CharacterManager.SpawnGeneratorItemPack <record id>".
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class EnemyGeneratorChrRecord;
struct Vector4;

namespace ChrKillCredit {
// The local player's test (PlayerCtrl::MayCreditKill).
bool MayCreditKill();
void CreditGeneratorKill(const EnemyGeneratorChrRecord& record, zk_uint8 selector, const Vector4& position,
                         zk_float32 angle);
void NotifyKill(CharacterCtrl* killer);
void SpawnGeneratorItemPack(EnemyGeneratorChrRecord& record, bool keep);
}  // namespace ChrKillCredit
