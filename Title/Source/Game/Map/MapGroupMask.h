// A 128-bit mask of map groups (draw, navigation or floor groups), as four 32-bit words with group
// 0 in bit 0 of the first word.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct MapGroupMask {
    zk_uint32 words[4] = {0, 0, 0, 0};

    static MapGroupMask All() { return MapGroupMask{{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}}; }
    bool operator==(const MapGroupMask& other) const {
        return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] &&
               words[3] == other.words[3];
    }
    bool operator!=(const MapGroupMask& other) const { return !(*this == other); }
};
