/*
 * Forwards each call to the slot area manager or to the local handle it gives out. A reservation's
 * two-word key is split into a plain key and id, which the caller stores and hands back with the
 * same type to release the slot.
 */
#include "Title/Source/Network/Session/NetNpcPhantomSlots.h"

#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

bool NetNpcPhantomSlots::CanReserve(NetSummonSlotAreaManager* slots, zk_uint8 type) {
    return slots != nullptr && slots->CanReserveSlot(type);
}

bool NetNpcPhantomSlots::ReserveLocal(NetSummonSlotAreaManager* slots, zk_uint8 type, zk_uint32* slotKey,
                                      zk_int32* slotId) {
    *slotKey = 0;
    *slotId = -1;
    NetSummonSlotHandle* handle = slots != nullptr ? slots->GetLocalHandle() : nullptr;
    if (handle == nullptr) return false;
    const NetSummonSlotKey key = handle->ReserveLocal(type);
    if (key.IsNone()) return false;
    *slotKey = key.a;
    *slotId = static_cast<zk_int32>(key.b);
    return true;
}

void NetNpcPhantomSlots::ReleaseLocal(NetSummonSlotAreaManager* slots, zk_uint8 type, zk_uint32 slotKey,
                                      zk_int32 slotId) {
    NetSummonSlotHandle* handle = slots != nullptr ? slots->GetLocalHandle() : nullptr;
    if (handle == nullptr) return;
    NetSummonSlotKey key;
    key.a = slotKey;
    // The cast undoes the signed conversion in ReserveLocal, so the released key equals the
    // reserved one.
    key.b = static_cast<zk_uint32>(slotId);
    handle->ReleaseLocal(type, key);
}
