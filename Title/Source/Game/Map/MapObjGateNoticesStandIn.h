// Stand-in for: fog-gate notices of the multiplayer and boss-battle systems
// What the fog gates ask of the online layer and the boss-battle manager that neither offers yet:
// the online parameter block's pass width (none: the gates use their default), the local
// player's contact with a gate, the passed notices to the summon flows and listeners, the
// boss-battle manager's battle flag and gate, and the event results of a guest's passage. Each
// is recorded here for tests to read. Delete when those services land.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapEntity;

struct MapObjGateNoticesStandIn {
    struct EventResult {
        zk_int32 kind = 0;
        zk_uint32 handle = 0;
    };
    bool hasPassWidth = false;
    zk_float32 passWidth = 0.0f;
    bool bossBattleFlag = false;
    zk_uint32 bossBattleGate = 0;
    std::vector<MapEntity*> contacts;
    std::vector<zk_int32> passedEvents;
    std::vector<EventResult> eventResults;

    static MapObjGateNoticesStandIn& Get() {
        static MapObjGateNoticesStandIn notices;
        return notices;
    }
    void Reset() { *this = MapObjGateNoticesStandIn(); }
};
