// Stand-in for: enemy generators
// What the special-effect engine asks of the enemy generators, until they land: the character of
// the generator entry a placement reference names.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// ---- Enemy generators (delete when the enemy controllers land) ----

// The character of the enemy-generator entry that the placement reference names (block slot in
// the low byte, index from bit 22); null for -1 or when there is none.
CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference);
