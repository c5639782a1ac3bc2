// The player character's control record as the game manager drives it: the input-block counter
// (raised while a leave is asked for), the last control event (command, argument), the flag word
// (bit 0x200000: leaving the world; the top bit with mode 4 and sub-modes 9-11: a view that needs
// settling frames) and the mode and sub-mode (mode 3: leaving). Plain data.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrControlData {
    static constexpr zk_uint32 kFlagLeaving = 0x200000u;
    static constexpr zk_int32 kModeLeaving = 3;
    zk_int32 counter = 0;
    zk_uint32 flags = 0;
    zk_int32 mode = 0;
    zk_int32 subMode = 0;
    zk_int32 eventCommand = 0;
    zk_int32 eventArgument = 0;
    // Flag 0x200000 and mode 3.
    void MarkLeaving() {
        flags |= kFlagLeaving;
        mode = kModeLeaving;
    }
};
