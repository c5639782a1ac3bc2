// Stand-in for: online services — the game-server login, matchmaking, network and disconnect state the title watches
// What the title's connection watch and its top menu ask of the online layer: whether the game
// server is logged in, whether the matchmaking library is online, whether the network is
// available and the reason the last connection ended (0: none), which the title main screen
// clears, and the game-server logout it asks for (the online services' server manager's). The
// default answers offline play: not logged in, matchmaking and network not reported lost, no
// disconnect reason, so the watch stays silent. Tests install their own answers. Delete when the
// online layer lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetTitleConnection {
public:
    virtual ~NetTitleConnection() = default;
    virtual bool IsGameServerLoggedIn() const { return false; }
    virtual bool IsMatchmakingOnline() const { return true; }
    virtual bool IsNetworkAvailable() const { return true; }
    virtual zk_int32 GetDisconnectReason() const { return 0; }
    // The session manager's server-list state (5: listed); 0 offline.
    virtual zk_int32 GetServerListState() const { return 0; }
    // Forgets the reason the last connection ended.
    virtual void ClearDisconnectReason() {}
};

// Not owned; null restores the offline answers.
void NetSetTitleConnection(NetTitleConnection* connection);
NetTitleConnection& NetGetTitleConnection();

bool NetIsGameServerLoggedIn();
zk_int32 NetGetDisconnectReason();
void NetClearDisconnectReason();
// The server manager's logout (NetGetSvrManager()->Logout()), for callers below the online layer.
void NetLogoutGameServer();
