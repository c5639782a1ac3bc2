// Stand-in for: online services — the game's side of the basic manager: the online service manager's offline host and the game manager's online waits
// The game manager makes one beside its basic manager and hands it over as the basic manager's
// game. It hosts the online service manager with offline answers (online once the title's login
// step succeeded), runs the title's login flow while a game server is configured and answers the
// game manager's pending-work queries from the test's answers. Delete each part when its manager
// lands.
// Main thread only.
#pragma once

#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Network/Session/NetBasicManager.h"

class MultiPlayPenaltyCtrl;
class NetTitleLoginFlow;

namespace NetGameLinkDetail {
class OfflineHost;
}

class NetSvrGamePlayerMessages;

class NetBasicManagerGame : public INetBasicManagerGame {
public:
    NetBasicManagerGame();
    ~NetBasicManagerGame() override;
    NetBasicManagerGame(const NetBasicManagerGame&) = delete;
    NetBasicManagerGame& operator=(const NetBasicManagerGame&) = delete;

    // The basic manager this game serves (its login flag).
    void Attach(NetBasicManager* basic);
    NetBasicManager* GetBasicManager() const { return m_basic; }
    // The local player's multiplay penalty (the online service properties' host keeps it).
    const MultiPlayPenaltyCtrl& GetLocalPenalty() const;
    MultiPlayPenaltyCtrl& GetLocalPenalty();

    // The game manager's waits on the online layer (from the test's answers; none pending). A
    // join is pending also while the summon manager's join flow has not passed its join (it waits
    // for the host's world data), so the guest's world starts with the host's state applied.
    bool HasPendingWork() const;
    bool HasPendingCondition() const;
    bool HasPendingJoin() const;
    bool IsJoinAwaitingWorld() const;
    // Game manager steps no online manager takes yet: logged only.
    void BeginEnd() { GameCallLog::Add("NetBasicManager", "BeginEnd"); }
    void AreaLoaded() { GameCallLog::Add("NetBasicManager", "AreaLoaded"); }
    void IdleFrame() { GameCallLog::Add("NetBasicManager", "IdleFrame"); }
    // The map-match mark: the session plays in one map only (no manager keeps it yet; tests set it).
    bool mapMatchMark = false;
    bool GetMapMatchMark() const { return mapMatchMark; }
    // The online layer's answer that the player's location may not be offered (false; tests set it).
    bool locationBlocked = false;
    bool LocationTest() const { return locationBlocked; }
    // The value a bonfire's second menu action hands the online part (logged, "BonfireValue").
    void SetBonfireValue(zk_int32 value) { GameCallLog::AddValue("NetBasicManager", "BonfireValue", value); }
    // The local player stands in a fog gate's pass box this frame (logged, "WhiteDoorContact").
    void MarkWhiteDoorContact() { GameCallLog::Add("NetBasicManager", "WhiteDoorContact"); }

    // INetBasicManagerGame
    // The game manager's multiplay flag (GameWorld::IsMultiplayFlag; false without a game).
    bool GetGameMultiplayFlag() override;
    INetSvrManagerHost* GetServerHost() override;
    AppResourceManagerBase* GetParamResources() override;
    void OnServerManagerMade(NetSvrManager& server) override;
    void OnServerManagerUpdated(NetSvrManager& server) override;
    void OnServerManagerEnding(NetSvrManager& server) override;

private:
    void ReleaseMessageService();

    NetBasicManager* m_basic = nullptr;
    NetGameLinkDetail::OfflineHost* m_host = nullptr;
    NetTitleLoginFlow* m_loginFlow = nullptr;
    // The message pages' service while the online service manager lives.
    NetSvrGamePlayerMessages* m_messages = nullptr;
};

// Sets the current game's multiplay flag and has its basic manager take it (a test's lever for
// "other players are in the world"); nothing without a game link.
void NetSetStandInMultiplay(bool on);

// The game's online link while the game has a basic manager, else null.
NetBasicManagerGame* NetGetBasicManagerGame();
// The local player's multiplay penalty is at or above the network parameters' threshold; false
// without a game link.
bool NetIsLocalPenaltyOverLimit();
