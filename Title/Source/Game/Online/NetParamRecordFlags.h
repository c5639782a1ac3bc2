// What the area layout reads of the network parameters to decide which map parts a multiplayer
// condition hides: whether the game is online (the manager registry exists) and the two flags at
// bytes 0 and 2 of the parameter container's 16-byte online parameter record (clear without a
// container or its table). A test may install flags of its own (not owned); null restores the
// game's.
//
// Contract: main thread. O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetParamRecordFlags {
public:
    virtual ~NetParamRecordFlags() = default;
    virtual bool IsOnline() const = 0;
    // 0: the flag at byte 0, 1: the flag at byte 2; false for any other.
    virtual bool IsRecordFlagSet(zk_int32 flag) const = 0;
};
void NetSetParamRecordFlags(const NetParamRecordFlags* flags);
// The installed flags, else the game's; never null.
const NetParamRecordFlags* NetGetParamRecordFlags();
