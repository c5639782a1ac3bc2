// The process-wide record of the game's network managers. It exists only while online play is set
// up (between the basic manager's start of the session library and its finalisation); without it
// every accessor answers null, so offline play runs the same code with every online query saying
// no. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetEventListener;
class INetSessionManager;
class NetP2pPacketRegistry;
class NetSyncDataManager;
class NetSummonManager;
class NetPlayerManager;
class NetEnemyManager;
class NetSvrManager;
class NetSvrStateChartManager;
class NetParamContainer;

// Ten slots, zeroed when the record is made; a slot stays null when its manager could not be made
// (or is not part of this game yet), and every user tests it.
struct NetManagerRegistry {
    INetSessionManager* sessionManager = nullptr;  // 0: the game session manager
    NetP2pPacketRegistry* packets = nullptr;      // 1
    NetSyncDataManager* syncData = nullptr;       // 2
    NetSummonManager* summons = nullptr;          // 3: the summon manager
    NetPlayerManager* players = nullptr;          // 4: the player table
    NetEnemyManager* enemies = nullptr;           // 5
    NetSvrManager* server = nullptr;              // 6: the online service manager
    NetSvrStateChartManager* stateChart = nullptr;  // 7
    NetParamContainer* params = nullptr;          // 8
    // Why the connection to the game server was lost or refused (the online service manager stores
    // it, the menus read it, the title screen clears it); 0 for none.
    zk_int32 onlineErrorCode = 0;
    // In the order added; the same listener may be listed more than once.
    std::vector<NetEventListener*> eventListeners;

    NetManagerRegistry() = default;
    virtual ~NetManagerRegistry() = default;
    NetManagerRegistry(const NetManagerRegistry&) = delete;
    NetManagerRegistry& operator=(const NetManagerRegistry&) = delete;
};

// The published record, or null.
NetManagerRegistry* GetNetManagerRegistry();
// Publishes a record made elsewhere (a test's); null takes it away. Does not free anything.
void SetNetManagerRegistry(NetManagerRegistry* registry);

// Makes the record on the network heap and publishes it; the pointer stays null when there is no
// room. Nothing when a record is already published.
void NetCreateRegistry();
// Frees the record NetCreateRegistry made and clears the pointer (the managers are the basic
// manager's to destroy). A record published with SetNetManagerRegistry is only taken away.
void NetDestroyRegistry();

// The slot's object, null without a registry or with the slot empty.
INetSessionManager* NetGetSessionManager();
NetP2pPacketRegistry* NetGetP2pPacketRegistry();
NetSyncDataManager* NetGetSyncDataManager();
NetSummonManager* NetGetSummonManager();
NetPlayerManager* NetGetPlayerManager();
NetEnemyManager* NetGetEnemyManager();
NetSvrManager* NetGetSvrManager();
NetSvrStateChartManager* NetGetSvrStateChart();
NetParamContainer* NetGetParamContainer();

// True while a registry is published.
bool NetIsOnlineSetUp();

// Appends the listener (duplicates kept); nothing without a registry.
void NetAddEventListener(NetEventListener* listener);
// Removes the first entry equal to the listener, keeping the others' order; an absent one is
// ignored.
void NetRemoveEventListener(NetEventListener* listener);
// The listeners, first added first (empty without a registry). A listener must not add or remove
// listeners while it is being notified.
const std::vector<NetEventListener*>& NetGetEventListeners();

// True without a registry; else false while the summon manager reports a host-side or a joining
// phase group other than 0.
bool NetIsMultiplayIdle();
// True while the summon manager holds a flow (its join flow or any accept flow), whatever its
// phase; false without a summon manager.
bool NetIsSummonBusy();
// Whether one of the player table's remote entries holds a valid player-data handle or its
// character's controller reports a connection; false without a player table.
bool NetAnyRemoteConnected();
