// Stand-in for: online services — the game-server login, matchmaking, network and disconnect state, Steam and watchdog checks, login, online check, information lists the title uses (its penalty limit is the multiplay penalty's)
// What the title's connection watch, its top menu and its online steps ask of the online layer: whether the game
// server is logged in, whether the matchmaking library is online, whether the network is
// available and the reason the last connection ended (0: none), which the title main screen
// clears, and the game-server logout it asks for (the online services' server manager's). The
// default answers offline play: not logged in, matchmaking and network not reported lost, no
// disconnect reason, so the watch stays silent. Tests install their own answers. Delete when the
// online layer lands.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One entry of the server's information: a title and a body, each narrow text in the character
// code its encoding byte names (0 UTF-8, 2 ISO-8859-1, 3 Shift-JIS). The server sends them, so
// readers treat both as untrusted.
struct NetInformationEntry {
    std::string title;
    zk_uint8 titleEncoding = 0;
    std::string body;
    zk_uint8 bodyEncoding = 0;
};

class NetTitleConnection {
public:
    virtual ~NetTitleConnection() = default;
    virtual bool IsGameServerLoggedIn() const { return false; }
    virtual bool IsMatchmakingOnline() const { return true; }
    virtual bool IsNetworkAvailable() const { return true; }
    virtual zk_int32 GetDisconnectReason() const { return 0; }
    // Forgets the reason the last connection ended.
    virtual void ClearDisconnectReason() {}

    // ---- What the title's online steps start and poll. The defaults answer offline play: Steam
    // not connected, so the title goes to its notice and offline mode; nothing starts.
    virtual bool IsSteamConnected() const { return false; }
    virtual bool IsServerWatchdogExpired() const { return false; }
    virtual void SetGameServerLoggedIn(bool loggedIn) { (void)loggedIn; }
    // Login: started or not, running, result code (1 success, 2-5 the server's refusals).
    virtual bool StartLogin() { return false; }
    virtual bool IsLoginRunning() const { return false; }
    virtual zk_int32 GetLoginResult() const { return 0; }
    // The server's check before a game starts (kind 1 new game, 0 loaded game); the result is a
    // packed result word (0 success).
    virtual bool StartOnlineCheck(zk_uint8 kind) {
        (void)kind;
        return false;
    }
    virtual bool IsOnlineCheckRunning() const { return false; }
    virtual zk_uint32 GetOnlineCheckResult() const { return 0; }
    // Information: a request for up to count entries, its two lists (null: missing) and the
    // result word of the request.
    virtual bool StartInformationRequest(zk_int32 count) {
        (void)count;
        return false;
    }
    virtual bool IsInformationRunning() const { return false; }
    virtual const std::vector<NetInformationEntry>* GetInformationList() const { return nullptr; }
    virtual const std::vector<NetInformationEntry>* GetInformationList2() const { return nullptr; }
    virtual zk_uint32 GetInformationResult() const { return 0; }
    // The local player's multiplayer penalty at or above the penalty parameters' limit.
    virtual bool IsPenaltyOverLimit() const;
};

// Not owned; null restores the offline answers.
void NetSetTitleConnection(NetTitleConnection* connection);
NetTitleConnection& NetGetTitleConnection();

bool NetIsGameServerLoggedIn();
zk_int32 NetGetDisconnectReason();
void NetClearDisconnectReason();
// The server manager's logout (NetGetSvrManager()->Logout()), for callers below the online layer.
void NetLogoutGameServer();
