// Stand-in for: events — the event manager's map-object hit list
// The event manager's list of hits on map objects, as the break control appends to it: kept here
// in arrival order until the event manager holds its own list. Delete when it does.
// Main thread only.
#pragma once

#include <vector>

#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"

class MapObjBreakCtrlHitListStandIn {
public:
    static std::vector<MapObjHitLogEntry>& Entries() {
        static std::vector<MapObjHitLogEntry> entries;
        return entries;
    }
};
