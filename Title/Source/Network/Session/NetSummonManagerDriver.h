// Drives a summon manager through the basic manager's manager interface: creation keeps a new
// manager started with the basic manager's player watcher and hands the session manager its
// notices (when it has none), the frame step and the flow queries go to it, destruction takes the
// notices back, shuts the manager down and frees it. Installed with NetSetPendingManagers where the
// game wants the summon manager run by the basic manager.
//
// Contract: main thread only. Without a manager (before creation or after destruction) every
// operation answers as a game without one does.
#pragma once

#include "Title/Source/Network/Session/NetPendingManagersStandIn.h"
#include "Title/Source/Network/Session/NetSessionNoticesStandIn.h"

class NetSummonManager;
class NetPlayerWatcher;
class NetSessionManager;

// The session manager's notices, queued as the summon manager's session events (any thread: the
// queue takes the basic manager's lock). A departure's 64-bit reason is two words: the low one the
// detail, the high one the result code.
class NetSummonSessionNotices : public NetSessionNotices {
public:
    explicit NetSummonSessionNotices(NetSummonManager& manager) : m_manager(manager) {}
    void SummonMemberJoined(const ZKJT::JTPlayerDataHandle& member) override;
    void SummonMemberLeft(const ZKJT::JTPlayerDataHandle& member, zk_int64 reason) override;
    void SummonSessionEnded() override;

private:
    NetSummonManager& m_manager;
};

class NetSummonManagerDriver : public NetPendingManagers {
public:
    NetSummonManagerDriver() = default;
    ~NetSummonManagerDriver() override;
    NetSummonManagerDriver(const NetSummonManagerDriver&) = delete;
    NetSummonManagerDriver& operator=(const NetSummonManagerDriver&) = delete;

    // A second creation without destruction keeps the first manager and answers its start.
    bool CreateSummonManager(NetBasicManager& basic) override;
    void DestroySummonManager() override;
    void UpdateSummonManager(zk_float32 frameSeconds) override;
    // The manager's own while it started, else null.
    NetSummonSlotAreaManager* GetSlotAreaManager() override;

    zk_int32 GetActiveType() override;
    zk_int32 GetAcceptPhaseGroup() override;
    zk_int32 GetJoinPhaseGroup() override;
    void EndAllFlows() override;
    void OnWorldLoaded() override;
    void OnWarpCompleted() override;
    void OnGameAbort() override;
    bool IsJoinPastJoin() override;
    bool IsJoinHostPlaceDue() override;
    bool IsHostSessionEnding() override;
    NetJoinMultiplayCtrl* GetJoinCtrl() override;
    zk_int32 GetAcceptCtrlCount() override;
    NetAcceptMultiplayCtrl* GetAcceptCtrl(zk_int32 index) override;

    // Null before creation.
    NetSummonManager* GetManager() const { return m_manager; }

private:
    NetSummonManager* m_manager = nullptr;
    NetSummonSessionNotices* m_notices = nullptr;
    NetSessionManager* m_session = nullptr;
    NetPlayerWatcher* m_watcher = nullptr;
    bool m_started = false;
};
