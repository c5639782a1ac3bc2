// The NPC phantoms' use of the summon slots: whether the slot area manager accepts a type, and the
// local reservation that holds a slot for a phantom while it is there. A missing slot area
// manager accepts nothing and reserves nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetSummonSlotAreaManager;

namespace NetNpcPhantomSlots {
bool CanReserve(NetSummonSlotAreaManager* slots, zk_uint8 type);
// True with the reservation's key; false (key 0, -1) when no slot could be reserved.
bool ReserveLocal(NetSummonSlotAreaManager* slots, zk_uint8 type, zk_uint32* slotKey, zk_int32* slotId);
void ReleaseLocal(NetSummonSlotAreaManager* slots, zk_uint8 type, zk_uint32 slotKey, zk_int32 slotId);
}  // namespace NetNpcPhantomSlots
