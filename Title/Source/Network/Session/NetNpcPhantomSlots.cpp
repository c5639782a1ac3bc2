#include "Title/Source/Network/Session/NetNpcPhantomSlots.h"

bool NetNpcPhantomSlots::CanReserve(NetSummonSlotAreaManager* slots, zk_uint8 type) {
    (void)slots;
    (void)type;
    return false;
}

bool NetNpcPhantomSlots::ReserveLocal(NetSummonSlotAreaManager* slots, zk_uint8 type, zk_uint32* slotKey,
                                      zk_int32* slotId) {
    (void)slots;
    (void)type;
    *slotKey = 0;
    *slotId = -1;
    return false;
}

void NetNpcPhantomSlots::ReleaseLocal(NetSummonSlotAreaManager* slots, zk_uint8 type, zk_uint32 slotKey,
                                      zk_int32 slotId) {
    (void)slots;
    (void)type;
    (void)slotKey;
    (void)slotId;
}
