// Stand-in for: area break objects
// The area's break-object table as the break control asks it: the entry of an object's model in
// the area of a block slot. Until the areas hold their tables nothing is found unless a finder is
// set. Delete when the area's break-object control lands. Main thread only.
#pragma once

#include "Title/Source/Game/Map/MapObjPhysicsComponent.h"

using MapAreaBreakobjFinder = MapObjBreakEntry (*)(zk_int32 area, zk_int32 key1, zk_int32 key2);

class MapAreaBreakobjStandIn {
public:
    static MapAreaBreakobjFinder& Finder() {
        static MapAreaBreakobjFinder finder = nullptr;
        return finder;
    }
    // The first entry of the area with both keys; none without a finder or an area.
    static MapObjBreakEntry Find(zk_int32 area, zk_int32 key1, zk_int32 key2) {
        MapAreaBreakobjFinder finder = Finder();
        return finder != nullptr && area >= 0 ? finder(area, key1, key2) : MapObjBreakEntry{};
    }
};
