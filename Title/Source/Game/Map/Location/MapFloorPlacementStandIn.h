// Stand-in for: location tests — the collision parts' placement fields
// A floor part's no-placement byte and placement counter, which the player location checker reads
// for its permission bits 2 and 5. Where a collision part's layout type data holds the two is not
// known, so no floor forbids placement: the byte reads as clear and the counter as 1.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapEntity;

namespace MapFloorPlacement {

inline bool NoPlacement(const MapEntity* collisionPart) {
    (void)collisionPart;
    return false;
}
inline zk_int32 Counter(const MapEntity* collisionPart) {
    (void)collisionPart;
    return 1;
}

}  // namespace MapFloorPlacement
