// The bytes of every event flag, in two copies. The own copy is the player's world and is what the
// save carries; the guest copy mirrors the host's world while the player is a guest there and is
// never saved. The own copy keeps the first area block (b) of all 42 maps of the map table for
// good, but the second and third (b+1, b+2) only for the three maps of its slots; the guest copy
// keeps all three blocks for three maps. Plain data; the flag manager's block records point into
// it. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EventFlagBuffer {
public:
    static constexpr zk_uint32 kGlobalBlockSize = 1250;
    static constexpr zk_uint32 kAreaBlockSize = 25;
    static constexpr zk_int32 kMapCount = 42;
    static constexpr zk_int32 kSlotCount = 3;
    static constexpr zk_int32 kFreeSlot = -1;

    // All zero, all six slot ids free.
    EventFlagBuffer();
    virtual ~EventFlagBuffer();

    // Own copy: every byte 0, its three slot ids free.
    void ResetOwn();
    // Guest copy: likewise.
    void ResetGuest();

    // Own copy.
    zk_uint8 ownBlock10[kGlobalBlockSize];
    zk_uint8 ownBlock20[kGlobalBlockSize];
    zk_uint8 ownAreaBlocks[kMapCount][kAreaBlockSize];
    zk_uint8 ownAreaBlocks1[kSlotCount][kAreaBlockSize];
    zk_uint8 ownAreaBlocks2[kSlotCount][kAreaBlockSize];
    zk_int32 ownSlotMapIds[kSlotCount];
    // Guest copy.
    zk_uint8 guestBlock10[kGlobalBlockSize];
    zk_uint8 guestBlock20[kGlobalBlockSize];
    zk_uint8 guestAreaBlocks[kSlotCount][kAreaBlockSize];
    zk_uint8 guestAreaBlocks1[kSlotCount][kAreaBlockSize];
    zk_uint8 guestAreaBlocks2[kSlotCount][kAreaBlockSize];
    zk_int32 guestSlotMapIds[kSlotCount];
};
