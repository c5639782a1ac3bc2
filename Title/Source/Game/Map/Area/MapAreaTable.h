// The map's areas by world slot as the map manager hands them out. The manager answers the world's
// own areas; a table set in their place (a tool's or a test's areas built by hand) answers for
// itself alone. A look-up is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct MapAreaCtrl;

class MapAreaTable {
public:
    virtual ~MapAreaTable() = default;
    // The area of the slot, or null.
    virtual MapAreaCtrl* GetAreaCtrl(zk_int32 slot) const = 0;
};
