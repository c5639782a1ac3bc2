/*
 * Runs both sides of a duel search and reports its course to the player and the state chart. A
 * join starts as one abortable sequence of search, request and session join; if it ends without a
 * room, OnJobFinished starts the waiting side in the same arena. While waiting, a registration, a
 * timer and a refresh follow one another through OnAcceptJobFinished, beside a monitor that
 * handles a join request. A non-zero area id in m_wait marks a wait as under way, and the code
 * tests it before it refreshes, renews or withdraws a registration. Jobs point into both managers,
 * so they are cancelled before the managers go.
 */
#include "Title/Source/Network/Server/NetSvrDuelManager.h"

#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace NetSvrDuelManagerParts {

// The activities the duel's phases report to the state chart.
constexpr zk_int32 kJoinedActivity = 13;
// The value 13 above has to match NetSvrDuelJoinJob::kJoinActivity: _JoinSession begins that
// activity and OnDuelPhase ends it. Activity 12 is both begun and ended by OnDuelPhase.
constexpr zk_int32 kFightActivity = 12;

zk_uint8 Kind() { return NetSvrDuelGame::Get().PlayerKindByte(); }

}  // namespace NetSvrDuelManagerParts

// ---- The waiting side.

float NetSvrDuelAcceptManager::UpdateInterval() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    zk_float32 seconds = 0.0f;
    if (hooks.networkParamFloat == nullptr || !hooks.networkParamFloat(kUpdateIntervalOffset, &seconds)) return 0.0f;
    return seconds;
}

void NetSvrDuelAcceptManager::Reset() {
    m_wait = NetSvrDuelWaitParam();
    // Takes the present serial, so the first CheckRegulationChange after a login sees no change
    // and does not register.
    m_wait.regulationSerial = NetSvrDuelGame::Get().RegulationSerial();
}

bool NetSvrDuelAcceptManager::StartAccept(DuelBattleMap battleMap) {
    CancelJob(kDuelRegisterJob);
    CancelJob(kDuelUpdateTimerJob);
    m_wait.areaId = zk_uint32(NetSvrQuery::OwnMapNumber());
    m_wait.domainId = NetSvrDuelGame::Get().LocalDomainId();
    Register();
    // A monitor that is still running is kept, together with the arena it was built for; a second
    // one would compete for the same join requests.
    if (!IsJobRunning(kDuelJoinMonitorJob)) StartJob(kDuelJoinMonitorJob, kActivity, _CreateJoinMonitor(battleMap));
    return true;
}

void NetSvrDuelAcceptManager::Register() {
    // One registration at a time: a newer one replaces one still under way.
    CancelJob(kDuelRegisterJob);
    INetSvrJob* job = nullptr;
    if (m_wait.areaId != 0) {
        // A registration left from before is withdrawn first; that it may be gone already is fine.
        job = NewJobSequence2(IgnoreFailure(NetSvrDuelJob::UnRegisterWait(m_wait)), NetSvrDuelJob::RegisterWait(m_wait));
    } else {
        NetSvrJobSequence* sequence = NewJobSequence(1);
        if (sequence != nullptr) sequence->Push(NetSvrDuelJob::RegisterWait(m_wait));
        job = sequence;
    }
    StartJob(kDuelRegisterJob, kActivity, job);
}

void NetSvrDuelAcceptManager::Unregister() {
    // The calls run when the sequence reaches them; the manager outlives its jobs (its owner
    // cancels them before it goes).
    struct Calls : NetJob::ImmediateResultJob {
        Calls(NetSvrDuelAcceptManager* owner, bool clear) : m_owner(owner), m_clear(clear) {}
        bool Execute() override {
            if (m_clear) m_owner->ClearWaitParam();
            else m_owner->CancelJob(kDuelJoinMonitorJob);
            return true;
        }
        NetSvrDuelAcceptManager* m_owner;
        bool m_clear;
    };
    // The withdrawal copies m_wait while this call builds the sequence, so the first step can
    // clear the parameters without emptying the request. Once they are cleared, a late timer or
    // update finds no wait and starts nothing new.
    StartJob(kDuelUnregisterJob, kActivity,
             NewJobSequence3(NetSvrNewJob<Calls>(this, true), NetSvrNewJob<Calls>(this, false),
                             NetSvrDuelJob::UnRegisterWait(m_wait)));
}

void NetSvrDuelAcceptManager::StopAccept() {
    if (m_wait.areaId == 0) return;
    Unregister();
    CancelJob(kDuelJoinMonitorJob);
    CancelJob(kDuelRegisterJob);
    CancelJob(kDuelUpdateTimerJob);
}

// Unlike StopAccept this sends no withdrawal to the server; it only ends the local jobs and
// forgets the wait, as at logout.
void NetSvrDuelAcceptManager::StopAll() {
    CancelJob(kDuelRegisterJob);
    CancelJob(kDuelUpdateTimerJob);
    ClearWaitParam();
}

void NetSvrDuelAcceptManager::CheckRegulationChange() {
    const zk_uint32 serial = NetSvrDuelGame::Get().RegulationSerial();
    if (serial != m_wait.regulationSerial && m_wait.areaId != 0) Register();
    // Stored even when no wait is on, so a change made in the meantime does not cause a
    // registration later, and one change renews the registration once. From serial 4 to 5, this
    // call registers and the next one compares 5 with 5.
    m_wait.regulationSerial = serial;
}

void NetSvrDuelAcceptManager::OnAcceptJobFinished(zk_int32 kind, NetSvrJobResult result) {
    switch (kind) {
        case kDuelRegisterJob:
            if (result.IsSuccess()) {
                // A registration renewed while waiting keeps a single timer and update pair.
                CancelJob(kDuelUpdateTimerJob);
                StartJob(kDuelUpdateTimerJob, kActivity, NewTimerJob(UpdateInterval(), NetSvrJobResult::Success()));
            } else if (!result.IsCancelled()) {
                // A cancelled registration was replaced or withdrawn on purpose: no failure.
                NetSvrSummonSignUtil::ShowCreateFailure(NetSvrDuelManagerParts::Kind(), result);
                ClearWaitParam();
                CancelJob(kDuelJoinMonitorJob);
            }
            return;
        case kDuelUpdateTimerJob:
            // A timer that was cancelled or that ends after the wait was cleared starts no
            // refresh, which ends the cycle.
            if (result.IsSuccess() && m_wait.areaId != 0)
                StartJob(kDuelUpdateJob, kActivity, NetSvrDuelJob::UpdateRegisterWait(m_wait));
            return;
        case kDuelUpdateJob:
            if (result.IsSuccess()) {
                StartJob(kDuelUpdateTimerJob, kActivity, NewTimerJob(UpdateInterval(), NetSvrJobResult::Success()));
            } else if (!result.IsCancelled() && m_wait.areaId != 0) {
                Register();
            }
            return;
        case kDuelJoinMonitorJob:
            // A monitor cancelled by the end of the wait is no failure either.
            if (result.IsSuccess() || result.IsCancelled()) return;
            NetSvrSummonSignUtil::ShowSummonFailure(NetSvrDuelManagerParts::Kind(), result);
            if (m_wait.areaId != 0) {
                Unregister();
                CancelJob(kDuelJoinMonitorJob);
                CancelJob(kDuelRegisterJob);
                CancelJob(kDuelUpdateTimerJob);
            }
            return;
        default:
            return;
    }
}

INetSvrJob* NetSvrDuelAcceptManager::_CreateJoinMonitor(DuelBattleMap battleMap) {
    class JoinMonitorJob : public NetJob::DynamicCreateJob {
    public:
        explicit JoinMonitorJob(DuelBattleMap map) : m_map(map) {}
        INetSvrJob* CreateJob() override {
            m_request = NetSvrDuelJoinRequestMsg();
            NetSvrJobSequence* sequence = NewJobSequence(8);
            if (sequence == nullptr) return NewFailJob(NetSvrJobResult::Failure());
            sequence->Push(NetSvrDuelJob::WaitJoinRequest(&m_request));
            // Check and host creation come first; if either fails, the applicant is rejected and
            // the added fail job makes the whole monitor fail with detail 1. Without it a
            // successful rejection would count as success and the sequence would go on to allow
            // the same player.
            sequence->Push(NewFailFollowJob(
                NewJobSequence2(NetSvrDuelJob::CheckJoiningPlayer(&m_request, m_map), NewCreateHostJob()),
                NewJobSequence2(NetSvrDuelJob::RejectJoinRequest(&m_request),
                                NewFailJob(NetSvrJobResult::FailureWithDetail(1)))));
            sequence->Push(NetSvrDuelJob::AllowJoinRequest(&m_request));
            sequence->Push(NetSvrDuelJob::WaitEnemyJoin(&m_request));
            return sequence;
        }

    private:
        DuelBattleMap m_map;
        // A member, not a local of CreateJob, because the sequence's jobs point to it after
        // CreateJob has returned.
        NetSvrDuelJoinRequestMsg m_request;
    };
    return NetSvrNewJob<JoinMonitorJob>(battleMap);
}

// ---- The joining side.

INetSvrJob* NetSvrDuelJoinManager::StartSearch(DuelBattleMap battleMap) {
    m_search.areaId = zk_uint32(NetSvrQuery::OwnMapNumber());
    m_search.domainId = NetSvrDuelGame::Get().LocalDomainId();
    m_search.maxCount = NetSvrDuelSearchParam::kMaxResults;
    // An earlier sequence would still point into this context; StartDuelJoin refuses while one is
    // running, so nothing in use is emptied here.
    m_context.Reset();
    NetJobSequenceAbortOnDead* sequence = NetSvrNewJob<NetJobSequenceAbortOnDead>();
    if (sequence == nullptr) return nullptr;
    if (!sequence->Init(8)) {
        // The constructor may have added the sequence as an event listener, so it has to be
        // destroyed and not merely dropped.
        DestroyJob(sequence);
        return nullptr;
    }
    sequence->Push(NetSvrDuelJoinJob::_Search(m_search, &m_context.rooms));
    sequence->Push(NetSvrDuelJoinJob::_RequestJoin(&m_context, &m_context.allow));
    sequence->Push(NetSvrDuelJoinJob::_JoinSession(&m_context.allow, battleMap));
    return sequence;
}

// ---- The sub-manager.

NetSvrDuelManager::NetSvrDuelManager(NetSvrClientInterface* client, NetSvrProperties* properties)
    : m_client(client), m_properties(properties) {
    NetSvrDuelClient::Set(client);
}

NetSvrDuelManager::~NetSvrDuelManager() {
    // The jobs hold pointers into the two managers: none may outlive them.
    for (zk_int32 kind = kDuelJoinSequenceJob; kind <= kDuelUnregisterJob; ++kind) CancelJob(kind);
    if (NetSvrDuelClient::Get() == m_client) NetSvrDuelClient::Set(nullptr);
}

bool NetSvrDuelManager::OnLogin() {
    m_accept.Reset();
    m_join.ResetJoin();
    return true;
}

void NetSvrDuelManager::OnLogout() {
    for (zk_int32 kind = kDuelJoinSequenceJob; kind <= kDuelUnregisterJob; ++kind) CancelJob(kind);
    m_accept.StopAll();
}

void NetSvrDuelManager::Update(float) { m_accept.CheckRegulationChange(); }

void NetSvrDuelManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    if (kind == kDuelJoinSequenceJob && !result.IsSuccess() && !result.IsCancelled()) {
        // No room can mean an empty search or that all hosts refused or stayed silent, as both end
        // with detail 8.
        if (result.GetSubcode() == 12 || result.GetDetail() == NetSvrDuelJoinJob::kNoRoomDetail) {
            // Nobody to join: the player waits for an opponent in the same arena.
            m_accept.StartAccept(m_battleMap);
        } else {
            INetSvrDuelGame& game = NetSvrDuelGame::Get();
            const zk_uint8 kindByte = NetSvrDuelManagerParts::Kind();
            // Codes 7 and 3 are tested before the subcode, so they show their own message even
            // with subcode 1; with other codes subcode 1 shows nothing.
            if (result.GetCode() == 7) {
                game.ShowNetworkMessage(kindByte, kCode7Message);
            } else if (result.GetCode() == 3) {
                game.ShowNetworkMessage(kindByte, kCode3Message);
            } else if (result.GetSubcode() != 1) {
                game.ShowNetworkMessageWithText(kindByte, kErrorMessage,
                                                game.ErrorCodeText(result, kSourceFile, kJoinFailureLine));
            }
        }
        // Reached from both branches, so the stop sequence also runs when a wait has just been
        // started.
        StartJob(kDuelStopSequenceJob, kActivity, NewMultiplayStopSequence(result));
    }
    m_accept.OnAcceptJobFinished(kind, result);
}

bool NetSvrDuelManager::IsDuelRequestRunning() {
    return IsJobRunning(kDuelJoinSequenceJob) || IsJobRunning(kDuelJoinMonitorJob);
}

bool NetSvrDuelManager::IsDuelBusy() {
    return IsDuelRequestRunning() || NetSvrDuelGame::Get().IsMultiplayFlowRunning();
}

bool NetSvrDuelManager::StartDuelJoin(DuelBattleMap battleMap) {
    if (IsDuelBusy()) return false;
    // Kept for OnJobFinished, which starts the wait in this arena if no room is found.
    m_battleMap = battleMap;
    StartJob(kDuelJoinSequenceJob, kActivity, m_join.StartSearch(battleMap));
    return true;
}

bool NetSvrDuelManager::CanStartDuel() {
    INetSvrDuelGame& game = NetSvrDuelGame::Get();
    const zk_uint8 kind = game.PlayerKindByte();
    if (!game.IsOnlineKind(kind)) return false;
    // Without a client the login is not tested here, and without properties the game itself
    // answers the penalty question.
    if (m_client != nullptr && !m_client->IsLoggedIn()) return false;
    const bool penaltyAccepts =
        m_properties != nullptr ? m_properties->AcceptsMultiplayRequest(kind, 0) : game.PenaltyAccepts(kind);
    return penaltyAccepts && game.SlotAreaAccepts(kind);
}

void NetSvrDuelManager::StopDuelRequest() {
    // A cancelled join is skipped in OnJobFinished, so this cannot start a wait just before
    // StopAccept ends it.
    CancelJob(kDuelJoinSequenceJob);
    m_accept.StopAccept();
}

void NetSvrDuelManager::OnDuelPhase(zk_int32 type) {
    NetSvrStateChartManager* chart = GetStateChart();
    if (chart == nullptr) return;
    switch (type) {
        case 0:
        case 1:
            // _JoinSession begins this activity, so on the waiting side there may be none to
            // cancel.
            if (chart->IsActivityRunning(NetSvrDuelManagerParts::kJoinedActivity))
                chart->CancelActivity(NetSvrDuelManagerParts::kJoinedActivity);
            return;
        case 2:
            chart->CompleteActivity(NetSvrDuelManagerParts::kJoinedActivity);
            return;
        case 3:
            chart->BeginActivity(NetSvrDuelManagerParts::kFightActivity);
            return;
        case 4:
            chart->CompleteActivity(NetSvrDuelManagerParts::kFightActivity);
            return;
        default:
            return;
    }
}
