// The online feature of duels. A player who asks for a duel in an arena first searches the
// quick-match service for a waiting player and asks to join one (the join manager's sequence,
// kind 0 of this sub-manager); when none can be joined, the player becomes the waiting side (the
// accept manager): registered on the server, the registration kept fresh by a timer and update
// pair, and a monitor that answers each join request with a permission or a rejection. The
// multiplayer flows run the duel itself and report its phases back here.
//
// Contract: main thread only. The pushes arrive through the client interface's duel message
// container; what the feature needs of the game comes through the installed INetSvrDuelGame.
// Every job runs under owner id 13 and state-chart activity 0. Each operation is O(runner entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrMySignManager.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"
#include "Title/Source/Network/Server/NetSvrDuelJobs.h"

class NetSvrClientInterface;
class NetSvrProperties;

// Job kinds of owner id 13.
enum NetSvrDuelJobKind : zk_int32 {
    kDuelJoinSequenceJob = 0,
    kDuelRegisterJob = 1,
    kDuelUpdateJob = 2,
    kDuelUpdateTimerJob = 3,
    kDuelJoinMonitorJob = 4,
    kDuelStopSequenceJob = 5,
    kDuelUnregisterJob = 6,
};

// The waiting side.
class NetSvrDuelAcceptManager : public AbstractNetSvrMySignManager {
public:
    static constexpr zk_int32 kOwnerId = 13;
    static constexpr zk_int32 kActivity = 0;
    // The duel update interval: a float of the current network parameter row.
    static constexpr zk_uint32 kUpdateIntervalOffset = 36;

    NetSvrDuelAcceptManager() : AbstractNetSvrMySignManager(kOwnerId) {}

    // Wait parameter cleared, the regulation serial remembered (the join request lives in the
    // monitor, which starts each wait with it cleared).
    void Reset();
    bool StartAccept(DuelBattleMap battleMap);
    void Register();
    void Unregister();
    void StopAccept();
    void StopAll();
    void CheckRegulationChange();
    void OnAcceptJobFinished(zk_int32 kind, NetSvrJobResult result);

    const NetSvrDuelWaitParam& GetWaitParam() const { return m_wait; }
    bool IsRegistered() const { return m_wait.areaId != 0; }
    // Seconds between updates of the registration (0 without network parameters).
    static float UpdateInterval();

    // The join monitor of an arena: a job that, each time it runs, builds the sequence that waits
    // for one join request and answers it.
    static INetSvrJob* _CreateJoinMonitor(DuelBattleMap battleMap);

private:
    void ClearWaitParam() { m_wait.areaId = 0, m_wait.domainId = 0; }

    NetSvrDuelWaitParam m_wait;
};

// The joining side; its sequence runs as the duel manager's own job.
class NetSvrDuelJoinManager : public AbstractNetSvrMySignManager {
public:
    static constexpr zk_int32 kOwnerId = 15;

    NetSvrDuelJoinManager() : AbstractNetSvrMySignManager(kOwnerId) { m_context.picker = &m_picker; }

    // The join sequence for the arena: search, ask a room, join its session.
    INetSvrJob* StartSearch(DuelBattleMap battleMap);
    void ResetJoin() { m_context.Reset(); }

    const NetSvrDuelJoinContext& GetContext() const { return m_context; }
    const NetSvrDuelSearchParam& GetSearchParam() const { return m_search; }

private:
    NetSvrDuelSearchParam m_search;
    NetSvrDuelJoinContext m_context;
    NetSvrDuelRoomPicker m_picker;
};

class NetSvrDuelManager : public AbstractNetSvrSubManager {
public:
    static constexpr zk_int32 kId = 13;
    static constexpr zk_int32 kActivity = 0;
    // The line the error-code text names for a failed join.
    static constexpr zk_int32 kJoinFailureLine = 243;
    static constexpr const char* kSourceFile = "Title/Source/Network/Server/NetSvrDuelManager.cpp";
    // Network messages of a failed join.
    static constexpr zk_int32 kCode7Message = 12;
    static constexpr zk_int32 kCode3Message = 53;
    static constexpr zk_int32 kErrorMessage = 13;

    // client and properties: the online manager's (not owned; null: none).
    NetSvrDuelManager(NetSvrClientInterface* client, NetSvrProperties* properties);
    ~NetSvrDuelManager() override;

    bool OnLogin() override;
    void OnLogout() override;
    void Update(float frameSeconds) override;
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return kId; }

    bool StartDuelJoin(DuelBattleMap battleMap);
    bool IsDuelBusy();
    // A join sequence or a join monitor runs.
    bool IsDuelRequestRunning();
    bool CanStartDuel();
    // Stops matching: the join sequence is cancelled and the waiting side withdraws.
    void StopDuelRequest();
    // The phases the duel flow reports (through the online manager).
    void OnDuelPhase(zk_int32 type);

    NetSvrDuelAcceptManager& GetAcceptManager() { return m_accept; }
    NetSvrDuelJoinManager& GetJoinManager() { return m_join; }
    DuelBattleMap GetBattleMap() const { return m_battleMap; }

private:
    NetSvrClientInterface* m_client;
    NetSvrProperties* m_properties;
    NetSvrDuelAcceptManager m_accept;
    NetSvrDuelJoinManager m_join;
    DuelBattleMap m_battleMap;
};
