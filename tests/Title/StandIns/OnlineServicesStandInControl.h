// What a test steers of the online layer stand-in: it answers in its place while registered, which the
// first GetOnlineServicesStandInControl does; ResetOnlineServicesStandInControl gives the defaults of a
// world that comes up at once.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Fixtures/NetParamRowHolder.h"

struct OnlineServicesStandInState {
    bool onlinePendingWork = false;
    bool onlineConditionPending = false;
    bool onlinePendingJoin = false;
    // The online service manager's readiness for the server's regulation diffs.
};

struct OnlineServicesStandInControl final : OnlineServicesStandInAnswers, OnlineServicesStandInState {
    bool HasPendingWork() const override { return onlinePendingWork; }
    bool HasPendingCondition() const override { return onlineConditionPending; }
    bool HasPendingJoin() const override { return onlinePendingJoin; }
    // The calls of the bullets' network synchronisation object (kept by
    // ResetOnlineServicesStandInControl; ResetBulletStandInControl clears them).
    zk_int32 netSyncSetUps = 0;
    zk_int32 netSyncStops = 0;
    zk_int32 netSyncSteps = 0;
    void RecordBulletSyncSetUp() override { ++netSyncSetUps; }
    void RecordBulletSyncStop() override { ++netSyncStops; }
    void RecordBulletSyncStep() override { ++netSyncSteps; }
    // The damage notices the stand-in was given, in order (kept by ResetOnlineServicesStandInControl).
};

inline OnlineServicesStandInControl& GetOnlineServicesStandInControl() {
    static OnlineServicesStandInControl control;
    static const bool registered = (SetOnlineServicesStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetOnlineServicesStandInControl() {
    OnlineServicesStandInControl& control = GetOnlineServicesStandInControl();
    static_cast<OnlineServicesStandInState&>(control) = OnlineServicesStandInState();
}

// The services the online handles ask of the online layer, the save system, the player
// character and the map manager, as a test installs them
// (InstallRecordingOnlineServices): a fake whose answers are fields and whose calls are recorded.
class RecordingOnlineServices : public OnlineServices,
                                public IMultiplayPenaltyServices,
                                public LocalPlayerServices,
                                public MapAreaServices {
public:
    RecordingOnlineServices() { SetPenaltyTime(600.0f); }
    // The penalty time is the float at byte 20 of the penalty block.
    void SetPenaltyTime(zk_float32 time) {
        std::memcpy(&penaltyBlock[20], &time, 4);
        PublishPenaltyParams();
    }
    // The current network row holds penaltyBlock at 380 (no row when penaltyParams is false). Call
    // after changing either field. PublishRegistry puts its parameter container into the published
    // registry, or publishes one of this fake's own when there is none; WithdrawRegistry undoes it
    // (before the fake goes).
    void PublishPenaltyParams() {
        NetParamContainer* before = penaltyRow.Get();
        if (penaltyParams) {
            ZKTest::Bytes row(NetParamContainer::kPenaltyBlockOffset + NetParamContainer::kPenaltyBlockSize, 0);
            std::memcpy(row.data() + NetParamContainer::kPenaltyBlockOffset, penaltyBlock, sizeof penaltyBlock);
            penaltyRow.SetNetworkRow(row);
        } else {
            penaltyRow.Clear();
        }
        NetManagerRegistry* registry = GetNetManagerRegistry();
        if (registry != nullptr && registry->params == before) registry->params = penaltyRow.Get();
    }
    void PublishRegistry() {
        if (GetNetManagerRegistry() == nullptr) SetNetManagerRegistry(&ownRegistry);
        GetNetManagerRegistry()->params = penaltyRow.Get();
    }
    void WithdrawRegistry() {
        NetManagerRegistry* registry = GetNetManagerRegistry();
        if (registry != nullptr && registry->params == penaltyRow.Get()) registry->params = nullptr;
        if (registry == &ownRegistry) SetNetManagerRegistry(nullptr);
    }
    bool IsLoggedIn() override { return loggedIn; }
    bool IsMultiplayIdle() override { return multiplayIdle; }
    zk_uint32 GetLocalIdentity() override { return localIdentity; }
    void NotifyPenalty(zk_uint32 playerId) override { notified.push_back(playerId); }
    // The penalty list's time and status marks, as the properties answer them in the game.
    zk_float32 GetPenaltyTime() override { return CurrentPenaltyTime(); }
    void MarkPlayerStatusChanged(zk_int32 item) override {
        if (NetSvrManager* server = NetGetSvrManager()) server->MarkPlayerStatusChanged(item);
    }
    bool HasPlayerCharacter() override { return playerCharacter; }
    bool PlayerMayCancel() override { return mayCancel; }
    zk_int32 GetSummonQueueValue() override { return summonQueue; }
    bool IsMultiplayFlowRunning() override { return flowRunning; }
    zk_int32 GetMultiplayStateCode() override { return multiplayState; }
    zk_int32 GetAreaMapId(zk_int32 areaIndex) override { return areaIndex < 0 ? -1 : mapIdBase + areaIndex; }

    bool loggedIn = true;
    bool multiplayIdle = true;
    zk_uint32 localIdentity = 0;
    bool penaltyParams = true;
    std::vector<zk_uint32> notified;
    void* basicManager = nullptr;
    zk_uint8 penaltyBlock[56] = {};
    bool playerCharacter = false;
    bool mayCancel = true;
    zk_int32 summonQueue = 0;
    bool flowRunning = false;
    zk_int32 multiplayState = 0;
    bool serviceAnswer = true;
    std::vector<std::pair<zk_int32, zk_int32>> queries;
    zk_int32 mapIdBase = 1000;
    ZKTest::NetParamRowHolder penaltyRow;
    NetManagerRegistry ownRegistry;
};

// Installs the fake as every one of those services (null: uninstalls them).
inline void InstallRecordingOnlineServices(RecordingOnlineServices* services) {
    SetOnlineServices(services);
    SetLocalPlayerServices(services);
    SetMapAreaServices(services);
}
