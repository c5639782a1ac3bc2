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

    // The mask with group n (0-127) alone; the empty mask for any other n.
    static MapGroupMask Bit(zk_int32 n) {
        MapGroupMask mask;
        if (n >= 0 && n < 128) mask.words[n >> 5] = 1u << (n & 31);
        return mask;
    }
    bool IsZero() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    // Whether the masks share a group.
    bool Meets(const MapGroupMask& other) const {
        return ((words[0] & other.words[0]) | (words[1] & other.words[1]) | (words[2] & other.words[2]) |
                (words[3] & other.words[3])) != 0;
    }
    MapGroupMask& operator|=(const MapGroupMask& other) {
        for (zk_int32 i = 0; i < 4; ++i) words[i] |= other.words[i];
        return *this;
    }
    friend MapGroupMask operator|(MapGroupMask a, const MapGroupMask& b) { return a |= b; }
};
