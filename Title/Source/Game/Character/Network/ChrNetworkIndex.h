// The network index a generated character is known by in the short packets (types 46, 56 and
// 65): its generator's index within its block, bits 22 and up of the character's packed origin
// (ChrNetworkDataCtrl::GetNetworkIndex). Map blocks have no origin of their own yet, so the
// look-up takes the first such character of any block.
//
// Main thread only; FindCharacter is O(active characters).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

namespace ChrNetworkIndex {

// The character manager's active generated character of the index; null for a negative index,
// without a game or character manager, or when none has it.
CharacterCtrl* FindCharacter(zk_int32 index);

}  // namespace ChrNetworkIndex
