// The control record every character holds: what its controllers ask of it beyond moving.
// The game manager drives the player's: the input-block counter (raised while a leave is asked
// for), the last control event (command, argument), flag 0x200000 with mode 3 (leaving the world)
// and reads the top flag with mode 4 and sub-modes 9-11 (a view that needs settling frames). An
// AI writes its character's from its requests: flags 0 to 5, bit 6 (its logic row asks for it)
// and bit 7 (its map-object control is blocked), the team type, the mode, the four bits of the bit
// byte and the pose, marking in the change mask what it set (bit 0 the team type, bit 1 the
// mode, bit 2 the bit byte, bit 3 flags 3 to 5). Plain data.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrControlData {
    static constexpr zk_uint32 kFlagLeaving = 0x200000u;
    static constexpr zk_int32 kModeLeaving = 3;
    zk_int32 counter = 0;
    zk_uint32 flags = 0;
    zk_uint32 changeMask = 0;
    zk_int32 teamType = 0;
    zk_int32 mode = 0;
    zk_int32 subMode = 0;
    zk_uint8 bitByte = 0;
    // -1 until a pose is asked for.
    zk_int32 poseByte = -1;
    zk_int32 eventCommand = 0;
    zk_int32 eventArgument = 0;
    // Flag 0x200000 and mode 3.
    void MarkLeaving() {
        flags |= kFlagLeaving;
        mode = kModeLeaving;
    }
};
