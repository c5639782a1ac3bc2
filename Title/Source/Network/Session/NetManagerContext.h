// The basic manager's context: the four managers a participant query reaches, in this order: the
// player table, the NPC phantom manager, the summon manager and the online service manager (each
// may be null). Beside them, the plain values the game reads of the participants: the multiplay
// state (2 while a multiplay flow runs) and the online player's tally of lowered multiplayer-zone
// weights. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetPlayerManager;
class NetNpcPhantomManager;
class NetSummonPendingStore;
class NetSvrManager;

class NetManagerContext {
public:
    NetManagerContext() = default;
    NetManagerContext(NetPlayerManager* players, NetNpcPhantomManager* phantoms, NetSummonPendingStore* summons,
                      NetSvrManager* server)
        : players(players), phantoms(phantoms), summons(summons), server(server) {}

    NetPlayerManager* players = nullptr;
    NetNpcPhantomManager* phantoms = nullptr;
    NetSummonPendingStore* summons = nullptr;
    NetSvrManager* server = nullptr;

    zk_int32 multiplayState = 0;
    zk_float32 zoneWeightTally = 0.0f;
    zk_int32 zoneWeightReports = 0;
    void TallyZoneWeight(zk_float32 magnitude) {
        zoneWeightTally += magnitude;
        ++zoneWeightReports;
    }
};
