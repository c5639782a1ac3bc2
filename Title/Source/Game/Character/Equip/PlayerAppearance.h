// A player-bodied character's appearance record as another player's game receives it: the
// 208-byte equipment id block (flag 1) and the 8-byte ammunition block (flag 2) of its assembly's
// equipment set. Reading them into a character rebuilds its set and asks the assembly to apply the
// look again.
//
// Contract: main thread only; O(52). The blocks come from another player: a short stream reads
// what came and answers false, never past the stream's end.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
}
class ChrAsmCtrl;
class ItemInventory2;

class PlayerAppearance {
public:
    static constexpr zk_int32 kFlagEquipment = 1;
    static constexpr zk_int32 kFlagAmmunition = 2;

    // True when every byte the flags ask for came; false without an assembly.
    static bool Read(ZKIO::ZKInputStream& stream, zk_int32 flags, ItemInventory2* inventory, ChrAsmCtrl* appearance);
};
