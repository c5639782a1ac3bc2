// Stand-in for: combat — equipment effect cache
// The equipment-effect cache a character's TimeAct tracks ask for an effect at a dummy polygon of
// an equipment slot, until the effect request cache lands: it accepts no effect (a handle of 0),
// holds no valid handle and refreshes nothing. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

namespace ChrEquipEffectCache {
zk_int32 Acquire(CharacterCtrl* character, zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPoly);
bool IsValid(zk_int32 handle);
void Refresh(zk_int32 handle);
}  // namespace ChrEquipEffectCache
