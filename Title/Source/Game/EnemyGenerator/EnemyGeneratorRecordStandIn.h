// Stand-in for: enemy generator records
// What an enemy's own controls ask of the generator that made it, until the generators land:
//   - the 16-bit id the online layer knows a generated enemy by;
//   - the lock target written to the generator's record of the character (found from the
//     character's packed origin; none for a character without generator): the network id of the
//     character's new lock target (0 for none), handed to its next creation. The stand-in keeps no
//     records: it logs "EnemyGeneratorManager.SetRecordLockTarget <id>" for a generated character.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class EnemyGeneratorCtrl;

namespace EnemyGeneratorRecords {
// The generator's id (its low 16 bits); 0 for none.
zk_uint16 GetOnlineId(const EnemyGeneratorCtrl* generator);
void SetLockTarget(const CharacterCtrl* character, zk_int32 targetId);
}  // namespace EnemyGeneratorRecords
