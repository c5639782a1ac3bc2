// What the multiplay control tests share: a recording game (warps, notifications, menus, results,
// parameter bytes the test chooses), a recording notice front end, small host and guest controls
// whose phase handlers run a scripted job, and the scripted job itself (it finishes on a chosen
// frame with a chosen result).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Session/MultiPlayPenaltyCtrl.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

namespace NetMultiplayCtrlTestSupport {

// The game of the controls and of the multiplay services: the type rows are 64 bytes of zeros
// but for the bytes the test sets (none while rowsMissing).
class RecordingGame : public INetMultiplayCtrlGame, public INetMultiplayGame {
public:
    RecordingGame() { NetMultiplayUtil::SetGame(this); }
    ~RecordingGame() override { NetMultiplayUtil::SetGame(nullptr); }
    RecordingGame(const RecordingGame&) = delete;
    RecordingGame& operator=(const RecordingGame&) = delete;

    bool GetMultiplayFlag() override { return multiplayFlag; }
    bool RequestWarp(const NetWarpRequest& request, bool guest) override {
        warps.push_back(request);
        (void)guest;
        return acceptWarps;
    }
    void Notify(zk_int32 notification) override { notifications.push_back(notification); }
    NetParamRow GetMultiplayTypeParamRow(zk_int32 type) override {
        if (rowsMissing) return NetParamRow();
        std::vector<zk_uint8>& row = m_rows[type];
        row.assign(64, 0);
        for (const auto& entry : typeBytes)
            if (entry.first.first == type && entry.first.second < row.size()) row[entry.first.second] = entry.second;
        NetParamRow out;
        out.data = row.data();
        out.size = row.size();
        return out;
    }
    void GetReturnPointSource(NetReturnPointSource& out) override { out = source; }
    void CloseMenus() override { ++menusClosed; }
    bool IsEventLockHeld() override { return eventLock; }
    void PostEventRequest(zk_int32 request) override { eventRequests.push_back(request); }
    void NotifyDuelArrival() override { ++duelArrivals; }
    MultiPlayPenaltyCtrl* GetPenalty() override { return &penalty; }
    bool BuildDuelFieldWarp(zk_int32 fieldId, NetWarpRequest& out) override {
        if (fieldId != knownDuelField) return false;
        out = NetWarpRequest();
        out.type = NetWarpRequest::kPosition;
        out.mapId = fieldId;
        return true;
    }
    void RecordResult(zk_int32 type, zk_int32 result) override { results.emplace_back(type, result); }

    bool multiplayFlag = false;
    bool acceptWarps = true;
    bool rowsMissing = false;
    bool eventLock = false;
    zk_int32 knownDuelField = 7;
    std::map<std::pair<zk_int32, zk_uint32>, zk_uint8> typeBytes;
    NetReturnPointSource source;
    std::vector<NetWarpRequest> warps;
    std::vector<zk_int32> notifications;
    std::vector<zk_int32> eventRequests;
    std::vector<std::pair<zk_int32, zk_int32>> results;
    zk_int32 menusClosed = 0;
    zk_int32 duelArrivals = 0;
    MultiPlayPenaltyCtrl penalty;

private:
    std::map<zk_int32, std::vector<zk_uint8>> m_rows;
};

// Installs the game for the scope of a test.
class GameScope {
public:
    explicit GameScope(INetMultiplayCtrlGame* game) { NetSetMultiplayCtrlGame(game); }
    ~GameScope() { NetSetMultiplayCtrlGame(nullptr); }
    GameScope(const GameScope&) = delete;
    GameScope& operator=(const GameScope&) = delete;
};

class RecordingNoticeFrontEnd : public INetNoticeFrontEnd {
public:
    zk_int32 OpenDialog(zk_int32 messageId) override {
        shown.push_back(messageId);
        return 1;
    }
    zk_int32 OpenDialogWithText(zk_int32 messageId, const zk_wchar* text) override {
        (void)text;
        shown.push_back(messageId);
        return 1;
    }
    zk_int32 OpenMessage(zk_int32 messageId) override {
        shown.push_back(messageId);
        return 1;
    }
    zk_int32 OpenMessageWithName(zk_int32 messageId, const zk_wchar* name) override {
        shown.push_back(messageId);
        names.push_back(name != nullptr ? std::u16string(name) : std::u16string());
        return 1;
    }
    std::vector<zk_int32> shown;
    std::vector<std::u16string> names;
};

// Finishes in the update of frame finishFrame (counted from 1 after its start) with the result.
class ScriptedJob : public NetJob::NetJobBase {
public:
    ScriptedJob(zk_int32 finishFrame, NetSvrJobResult result) : m_finishFrame(finishFrame), m_toReport(result) {}
    void Update(float frameSeconds) override {
        NetJobBase::Update(frameSeconds);
        if (m_state != kNetSvrJobRunning) return;
        if (++m_frames >= m_finishFrame) Finish(m_toReport);
    }

private:
    zk_int32 m_finishFrame;
    NetSvrJobResult m_toReport;
    zk_int32 m_frames = 0;
};

// A host flow whose phase handler moves from phase `from` to `to` once its scripted job finishes.
class TestAcceptCtrl : public NetAcceptMultiplayCtrl {
public:
    TestAcceptCtrl(Flow flow, const NetPartnerRecord& partner) : NetAcceptMultiplayCtrl(flow, partner) {}
    using NetAcceptMultiplayCtrl::ReportHost;
    using NetAcceptMultiplayCtrl::SetEndReason;
    using NetAcceptMultiplayCtrl::SetPhase;
    using NetAcceptMultiplayCtrl::ShowEndNotice;

    // Runs the job while the control is in phase from; when it finishes, phase to.
    void Script(zk_int32 from, zk_int32 to, INetSvrJob* job) {
        m_from = from;
        m_to = to;
        m_holder.Run(job);
    }
    void SetPending(const std::vector<ZKJT::JTPlayerDataHandle>& members) { m_pending = members; }
    bool IsAtLastStep() override { return m_phase == (m_flow == kDuelFlow ? 16 : 15); }
    void OnMemberLeft(const std::u16string&, zk_int32) override {}
    void OnGuestInfo(const NetGuestIdentityRecord&) override {}
    void OnGuestWarpFinished() override {}
    void OnGuestData(const NetGuestCharacterRecord&) override {}
    void OnEnd(zk_int32) override {}

protected:
    void UpdatePhase(zk_float32 frameTime) override {
        if (m_phase != m_from || !m_holder.IsHolding()) return;
        m_holder.Update(frameTime, nullptr);
        if (!m_holder.IsHolding()) m_phase = m_to;
    }

private:
    zk_int32 m_from = -1;
    zk_int32 m_to = -1;
    NetSvrJobHolder m_holder;
};

// A guest flow that records its end reasons (the first is kept).
class TestJoinCtrl : public NetJoinMultiplayCtrl {
public:
    explicit TestJoinCtrl(const NetPartnerRecord& partner) : NetJoinMultiplayCtrl(partner) {}
    using NetJoinMultiplayCtrl::ReportGuest;
    using NetJoinMultiplayCtrl::SetPhase;

    void OnHostReply(const NetHostReplyRecord&) override {}
    void Fail(zk_int32 endReason) override {
        failures.push_back(endReason);
        if (m_endReason == 0) m_endReason = endReason;
    }
    void OnLocalDefeat() override { Fail(17); }
    void OnWorldData(const NetWorldDataRecord&) override {}
    void OnWarpCompleted() override {}
    void OnMemberPacket(const NetMemberTextPacket&) override {}
    void OnHostPlace(const NetHostPlaceRecord&) override {}
    std::u16string GetHostName() override { return u"host"; }
    zk_int32 GetRequestWord() override { return 0; }
    zk_int32 GetRound() override { return 1; }
    zk_int32 GetWatchedId() override { return -1; }
    bool IsHostPlaceDue() override { return false; }
    void OnIdListChange(zk_int32, zk_int32) override {}

    std::vector<zk_int32> failures;

protected:
    void UpdatePhase(zk_float32) override {}
};

inline NetPartnerRecord Partner(zk_uint8 type, std::u16string name = u"0123456789abcdef") {
    NetPartnerRecord partner;
    partner.multiplayType = type;
    partner.partnerId = 0x1234;
    partner.name = std::move(name);
    return partner;
}

// For its scope, the published registry's summon manager is one that holds one guest control in
// the phase (7: playing, phase group 3); the manager there before comes back after. Without a
// published registry nothing is put in place.
class ScopedJoinCtrl {
public:
    explicit ScopedJoinCtrl(zk_int32 phase)
        : m_registry(GetNetManagerRegistry()),
          m_previous(m_registry != nullptr ? m_registry->summons : nullptr),
          control(*NetSummonTestSupport::AddJoin(m_manager, new TestJoinCtrl(Partner(1)))) {
        control.SetPhase(phase);
        if (m_registry != nullptr) m_registry->summons = &m_manager;
    }
    ~ScopedJoinCtrl() {
        if (m_registry != nullptr && m_registry->summons == &m_manager) m_registry->summons = m_previous;
    }
    ScopedJoinCtrl(const ScopedJoinCtrl&) = delete;
    ScopedJoinCtrl& operator=(const ScopedJoinCtrl&) = delete;

private:
    NetSummonManager m_manager{nullptr, nullptr};
    NetManagerRegistry* m_registry;
    NetSummonManager* m_previous;

public:
    // The manager's own.
    TestJoinCtrl& control;
};

}  // namespace NetMultiplayCtrlTestSupport
