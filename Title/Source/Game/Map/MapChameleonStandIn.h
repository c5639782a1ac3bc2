// Stand-in for: map chameleon objects
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The map's mimicry manager: turns a character into a map object and back. The stand-in keeps
// the characters turned (by handle word) with their objects, answers whether a mimicry holds from
// a field tests set, and picks the candidate index tests set. Delete when the map's
// chameleon objects land.
class MapChameleonManager {
public:
    struct Mimicry {
        zk_uint32 handleWord = 0;
        zk_int32 object = 0;
    };
    void Transform(zk_uint32 handleWord, zk_int32 object) { active.push_back({handleWord, object}); }
    bool IsHolding(zk_uint32 handleWord) const;
    // The candidate index for the mimicry draw (negative: none).
    zk_int32 PickIndex(zk_uint32 handleWord) const {
        (void)handleWord;
        return pickedIndex;
    }
    void End(zk_uint32 handleWord);

    std::vector<Mimicry> active;
    std::vector<zk_uint32> ended;
    bool holds = true;
    zk_int32 pickedIndex = -1;
};
