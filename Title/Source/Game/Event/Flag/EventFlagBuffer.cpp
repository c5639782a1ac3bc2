/*
 * Gives both copies of the flag bytes their empty state, at construction and whenever a caller
 * resets one. The two resets touch disjoint members, so either world can be cleared while the
 * other stays.
 */
#include "Title/Source/Game/Event/Flag/EventFlagBuffer.h"

#include <cstring>

EventFlagBuffer::EventFlagBuffer() {
    ResetOwn();
    ResetGuest();
}

EventFlagBuffer::~EventFlagBuffer() = default;

void EventFlagBuffer::ResetOwn() {
    std::memset(ownBlock10, 0, sizeof(ownBlock10));
    std::memset(ownBlock20, 0, sizeof(ownBlock20));
    std::memset(ownAreaBlocks, 0, sizeof(ownAreaBlocks));
    std::memset(ownAreaBlocks1, 0, sizeof(ownAreaBlocks1));
    std::memset(ownAreaBlocks2, 0, sizeof(ownAreaBlocks2));
    // Zeroed bytes would read as map id 0, so the ids get their own free mark.
    for (zk_int32& id : ownSlotMapIds) id = kFreeSlot;
}

void EventFlagBuffer::ResetGuest() {
    std::memset(guestBlock10, 0, sizeof(guestBlock10));
    std::memset(guestBlock20, 0, sizeof(guestBlock20));
    std::memset(guestAreaBlocks, 0, sizeof(guestAreaBlocks));
    std::memset(guestAreaBlocks1, 0, sizeof(guestAreaBlocks1));
    std::memset(guestAreaBlocks2, 0, sizeof(guestAreaBlocks2));
    for (zk_int32& id : guestSlotMapIds) id = kFreeSlot;
}
