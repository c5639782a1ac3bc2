// The character's interface buffer: 256 bytes and a count (0 when the character makes it at
// set-up), handed out by CharacterCtrl::GetInterfaceBuffer and released first at finalisation.
// Plain data.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrInterfaceBuffer {
    zk_uint8 bytes[256] = {};
    zk_int32 count = 0;
};

