/*
 * Builds the jobs that find, ask for and join a duel. Each factory wraps one step in a local
 * class; requests look up the quick-match client when they start, while waits poll the message
 * container or the game. On the joining side the steps share one context: the search fills its
 * room list, each attempt takes a room out and notes its host, the wait takes a permission from
 * that host alone, and the join reads the session bytes from it. On the waiting side the first
 * wait fills a join request record that the later steps read.
 */
#include "Title/Source/Network/Server/NetSvrDuelJobs.h"

#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrDuelMessageContainer.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonJobBase.h"

namespace NetSvrDuelJobsParts {

typedef Marn2Sv::RequestStatusEntityBase Status;

NetSvrClientInterface* g_client = nullptr;

constexpr zk_uint32 kBlueCovenant = 2;

// A server request bound to the client; null (job destroyed) without one.
template <class Job>
INetSvrJob* Bound(Job* job) {
    NetSvrClientInterface* client = NetSvrDuelClient::Get();
    return BindJob(client != nullptr ? static_cast<void*>(client->GetClient()) : nullptr, job);
}

// Asked anew at each call, so a job uses the player's kind at the time it runs, not at the time it
// was built.
zk_uint8 Kind() { return NetSvrDuelGame::Get().PlayerKindByte(); }

// A sequence whose failed start finishes it as a failure of its own. Its start always answers
// true: a retrying parent that is told of a failed start ends at once, but one that finds a
// finished failure moves on to the next room.
class FinishingSequence : public NetSvrJobSequence {
public:
    bool Start() override {
        // For example, when the request to the first room cannot start, the base returns false
        // here; the finished state then lets the parent RequestJoinJob create a child for the next
        // room.
        if (!NetSvrJobSequence::Start()) m_state = kNetSvrJobFinished;
        return true;
    }
};

}  // namespace NetSvrDuelJobsParts

void NetSvrDuelClient::Set(NetSvrClientInterface* client) { NetSvrDuelJobsParts::g_client = client; }

NetSvrClientInterface* NetSvrDuelClient::Get() { return NetSvrDuelJobsParts::g_client; }

NetSvrDuelMessageContainer* NetSvrDuelClient::Container() {
    return NetSvrDuelJobsParts::g_client != nullptr ? NetSvrDuelJobsParts::g_client->GetDuelMessageContainer() : nullptr;
}

Marn2ClientLib::Marn2QuickMatch* GetDuelQuickMatch() {
    NetSvrClientInterface* client = NetSvrDuelClient::Get();
    Marn2ClientLib::Marn2Client* library = client != nullptr ? client->GetClient() : nullptr;
    if (library == nullptr) {
        // Offline or without a client library the duel requests cannot go out; they fail to start.
        ZKKR::TraceWithCategory("Online", "サーバインタフェースの取得に失敗しました。");
        return nullptr;
    }
    return NetSvrQuery::Covenant() == NetSvrDuelJobsParts::kBlueCovenant ? library->GetQuickMatchClient0()
                                                                          : library->GetQuickMatchClient1();
}

// Reduces a random word to an index by the remainder: a word of 13 with a count of 5 gives 13 % 5
// = 3. Seeding waits for the first draw, so a picker that is not used costs no counter read.
zk_uint32 NetSvrDuelRoomPicker::Draw(zk_uint32 count) {
    if (!m_seeded) {
        m_random = XorShiftRandom(zk_uint32(ZKKR::GetPerformanceCounter() & 0xFFFFFFFFu));
        m_seeded = true;
    }
    const zk_uint32 w = m_random.Next();
    // The test keeps a count of 0 from dividing by zero; the result 0 is then no valid index, so
    // callers check for an empty list first.
    return count != 0 ? w % count : 0;
}

void NetSvrDuelJoinContext::Reset() {
    rooms.Clear();
    // 0 stands for no host asked: WaitJoinAlllowJob ignores permissions whose host id is 0, so
    // none can match it.
    chosenHost = 0;
    allow.Clear();
}

// ---- The waiting side.

INetSvrJob* NetSvrDuelJob::RegisterWait(const NetSvrDuelWaitParam& param) {
    class RegisterDuelWaitJob : public NetSvrJob {
    public:
        // The matching parameter is captured when the job is built. In the sequence
        // NetSvrDuelAcceptManager::Register makes, that is before the old registration is
        // withdrawn, so later changes need a new job.
        explicit RegisterDuelWaitJob(const NetSvrDuelWaitParam& p)
            : m_param(p), m_matching(NetSvrQuery::CurrentMatchingParameter()) {}
        zk_int32 StartRequest(void*, NetSvrDuelJobsParts::Status*& status) override {
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            return quick != nullptr ? quick->RegisterQuickMatch(&status, m_param.areaId, m_param.domainId, m_matching) : 1;
        }

    private:
        NetSvrDuelWaitParam m_param;
        Marn2Sv::MatchingParameter m_matching;
    };
    return NetSvrDuelJobsParts::Bound(NetSvrNewJob<RegisterDuelWaitJob>(param));
}

INetSvrJob* NetSvrDuelJob::UnRegisterWait(const NetSvrDuelWaitParam& param) {
    class UnRegisterDuelWaitJob : public NetSvrJob {
    public:
        explicit UnRegisterDuelWaitJob(const NetSvrDuelWaitParam& p) : m_param(p) {}
        zk_int32 StartRequest(void*, NetSvrDuelJobsParts::Status*& status) override {
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            return quick != nullptr ? quick->UnregisterQuickMatch(&status, m_param.areaId, m_param.domainId) : 1;
        }

    private:
        // Held by value because NetSvrDuelAcceptManager::Unregister clears the manager's wait
        // parameters before this request runs; a reference would send the cleared ids.
        NetSvrDuelWaitParam m_param;
    };
    return NetSvrDuelJobsParts::Bound(NetSvrNewJob<UnRegisterDuelWaitJob>(param));
}

INetSvrJob* NetSvrDuelJob::UpdateRegisterWait(const NetSvrDuelWaitParam& param) {
    class UpdateDuelWaitJob : public NetSvrJob {
    public:
        explicit UpdateDuelWaitJob(const NetSvrDuelWaitParam& p) : m_param(p) {}
        zk_int32 StartRequest(void*, NetSvrDuelJobsParts::Status*& status) override {
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            // Carries the area and domain but no matching parameter, so a changed parameter
            // reaches the server through a new RegisterWait, not through this refresh.
            return quick != nullptr ? quick->UpdateQuickMatch(&status, m_param.areaId, m_param.domainId) : 1;
        }

    private:
        NetSvrDuelWaitParam m_param;
    };
    return NetSvrDuelJobsParts::Bound(NetSvrNewJob<UpdateDuelWaitJob>(param));
}

INetSvrJob* NetSvrDuelJob::WaitJoinRequest(NetSvrDuelJoinRequestMsg* request) {
    class WaitJoinRequestJob : public NetJob::WaitUntilJob {
    public:
        explicit WaitJoinRequestJob(NetSvrDuelJoinRequestMsg* out) : m_out(out) {}
        bool IsConditionMet() override {
            NetSvrDuelMessageContainer* container = NetSvrDuelClient::Container();
            if (container == nullptr) return false;
            NetSvrDuelJoinRequestMsg taken = container->TakeJoinRequest();
            if (taken.applicantPlayerId == 0) return false;
            if (m_out != nullptr) *m_out = taken;
            return true;
        }
        // This wait has no failure of its own; it ends with a request or when it is cancelled from
        // outside, as StopAccept does with the join monitor.
        bool IsFailed() override { return false; }

    private:
        NetSvrDuelJoinRequestMsg* m_out;
    };
    return NetSvrNewJob<WaitJoinRequestJob>(request);
}

INetSvrJob* NetSvrDuelJob::CheckJoiningPlayer(const NetSvrDuelJoinRequestMsg* request, DuelBattleMap battleMap) {
    class CheckJoiningPlayerJob : public NetJob::ImmediateResultJob {
    public:
        CheckJoiningPlayerJob(const NetSvrDuelJoinRequestMsg* r, DuelBattleMap map) : m_request(r), m_map(map) {}
        bool Execute() override {
            // Read at execution and not in the constructor: the monitor builds its whole sequence
            // before a request has arrived, when the record is still a blank one.
            if (m_request == nullptr || m_request->applicantPlayerId == 0) return false;
            INetSvrDuelGame& game = NetSvrDuelGame::Get();
            if (!game.CanAcceptDuelGuest(NetSvrDuelJobsParts::Kind())) return false;
            return game.RegisterDuelGuest(m_request->applicantUserId, m_request->applicantPlayerId, m_map);
        }

    private:
        const NetSvrDuelJoinRequestMsg* m_request;
        DuelBattleMap m_map;
    };
    return NetSvrNewJob<CheckJoiningPlayerJob>(request, battleMap);
}

INetSvrJob* NetSvrDuelJob::RejectJoinRequest(const NetSvrDuelJoinRequestMsg* request) {
    class RejectJoinRequestJob : public NetSvrJob {
    public:
        explicit RejectJoinRequestJob(const NetSvrDuelJoinRequestMsg* r) : m_request(r) {}
        zk_int32 StartRequest(void*, NetSvrDuelJobsParts::Status*& status) override {
            if (m_request == nullptr) return 1;
            // Undoes the registration CheckJoiningPlayer may have made, for instance when creating
            // the host session failed after it. It comes before the client lookup, so the guest is
            // dropped even if the rejection cannot be sent.
            NetSvrDuelGame::Get().DropDuelGuest(m_request->applicantUserId);
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            return quick != nullptr ? quick->RejectQuickMatch(&status, m_request->areaId, m_request->domainId,
                                                              m_request->applicantPlayerId, kRejectCode)
                                    : 1;
        }

    private:
        const NetSvrDuelJoinRequestMsg* m_request;
    };
    return NetSvrDuelJobsParts::Bound(NetSvrNewJob<RejectJoinRequestJob>(request));
}

INetSvrJob* NetSvrDuelJob::AllowJoinRequest(const NetSvrDuelJoinRequestMsg* request) {
    class AllowJoinRequestJob : public NetSvrJob {
    public:
        explicit AllowJoinRequestJob(const NetSvrDuelJoinRequestMsg* r) : m_request(r) {}
        zk_int32 StartRequest(void*, NetSvrDuelJobsParts::Status*& status) override {
            if (m_request == nullptr) return 1;
            INetSvrDuelGame& game = NetSvrDuelGame::Get();
            // Data of exactly kSessionBytes still goes out; one byte more, empty data or a failed
            // write makes the start fail before the notice is shown or anything is sent.
            std::vector<zk_uint8> session;
            // The joining side keeps no more than a permission's session bytes: longer data
            // would reach it as no session at all.
            if (!game.WriteSessionData(session) || session.empty() ||
                session.size() > NetSvrDuelAllowJoinMsg::kSessionBytes)
                return 1;
            game.ShowNetworkMessage(NetSvrDuelJobsParts::Kind(), kAllowNotice);
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            if (quick == nullptr) return 1;
            Marn2ClientLib::Marn2Vector<zk_uint8> bytes;
            bytes.assign(session.begin(), session.end());
            return quick->SendAllowQuickMatch(&status, m_request->areaId, m_request->domainId,
                                              m_request->applicantPlayerId, bytes);
        }

    private:
        const NetSvrDuelJoinRequestMsg* m_request;
    };
    return NetSvrDuelJobsParts::Bound(NetSvrNewJob<AllowJoinRequestJob>(request));
}

INetSvrJob* NetSvrDuelJob::WaitEnemyJoin(const NetSvrDuelJoinRequestMsg* request) {
    class WaitEnemyJoinJob : public NetJob::WaitUntilJob {
    public:
        explicit WaitEnemyJoinJob(const NetSvrDuelJoinRequestMsg* r) : m_request(r) {}
        float GetTimeLimit() override { return NetSvrSummonJobBase::TimeLimit(); }
        // The guest's arrival shows as a running multiplayer flow in the game, not as a message in
        // the container. Because of the time limit above, a player who was allowed but does not
        // come cannot hold the monitor for ever.
        bool IsConditionMet() override { return NetSvrDuelGame::Get().IsMultiplayFlowRunning(); }
        bool IsFailed() override { return false; }

    private:
        const NetSvrDuelJoinRequestMsg* m_request;
    };
    return NetSvrNewJob<WaitEnemyJoinJob>(request);
}

// ---- The joining side.

INetSvrJob* NetSvrDuelJoinJob::_Search(const NetSvrDuelSearchParam& param, NetSvrDuelRoomInfoList* rooms) {
    class DuelSearchJob : public NetSvrJob {
    public:
        DuelSearchJob(const NetSvrDuelSearchParam& p, NetSvrDuelRoomInfoList* out)
            : m_param(p), m_rooms(out), m_matching(NetSvrQuery::CurrentMatchingParameter()) {}
        zk_int32 StartRequest(void*, NetSvrDuelJobsParts::Status*& status) override {
            // Permissions and rejections left over from an earlier attempt go first; otherwise the
            // waits that follow this search could take one of them as the answer to a new request.
            if (NetSvrDuelMessageContainer* container = NetSvrDuelClient::Container()) container->Clear();
            NetSvrDuelGame::Get().ShowNetworkMessage(NetSvrDuelJobsParts::Kind(), kSearchNotice);
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            return quick != nullptr ? quick->SearchQuickMatch(&status, m_param.areaId, m_param.domainId,
                                                              NetSvrDuelSearchParam::kMaxResults, m_matching)
                                    : 1;
        }
        zk_int32 OnSucceeded(void*, NetSvrDuelJobsParts::Status*& status) override {
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            if (quick == nullptr || m_rooms == nullptr) return 1;
            Marn2ClientLib::Marn2Vector<Marn2ClientLib::QuickMatchSearchData> results;
            // Success of the request only means that the answer is there; the rooms are read from
            // the same status in this second step, and a non-zero error fails the job with the
            // list left as it was.
            const zk_int32 error = quick->SearchQuickMatchResult(status, &results);
            if (error != 0) return error;
            m_rooms->Clear();
            for (const Marn2ClientLib::QuickMatchSearchData& found : results) {
                NetSvrDuelRoomInfo room;
                room.hostPlayerId = found.player_id;
                room.areaId = found.area_id;
                room.domainId = found.domain_id;
                if (!m_rooms->Add(room)) break;
            }
            // An answer without rooms counts as success too. The empty list then makes
            // _RequestJoin fail with detail 8, on which NetSvrDuelManager starts waiting for an
            // opponent.
            return 0;
        }

    private:
        NetSvrDuelSearchParam m_param;
        NetSvrDuelRoomInfoList* m_rooms;
        Marn2Sv::MatchingParameter m_matching;
    };
    return NetSvrDuelJobsParts::Bound(NetSvrNewJob<DuelSearchJob>(param, rooms));
}

INetSvrJob* NetSvrDuelJoinJob::_RequestJoin(NetSvrDuelJoinContext* context, NetSvrDuelAllowJoinMsg* allow) {
    class RequestJoinJob : public NetJob::RetryOnFailJob {
    public:
        RequestJoinJob(NetSvrDuelJoinContext* c, NetSvrDuelAllowJoinMsg* a) : m_context(c), m_allow(a) {}
        // Called for each attempt. With three rooms, three refusals or timeouts use them up, since
        // each started request takes one out; the fourth call finds the list empty and gives up.
        // The shrinking list is what bounds the retries.
        INetSvrJob* CreateJob() override {
            if (m_context == nullptr || m_context->rooms.IsEmpty()) {
                // Has to be set before the fail job is returned, because IsRetryOver reads it once
                // that child has failed; without it the job would go on retrying with an empty
                // list.
                m_gaveUp = true;
                return NewFailJob(NetSvrJobResult::FailureWithDetail(kNoRoomDetail));
            }
            INetSvrJob* ask = _RequestJoin(m_context);
            // The wait gets the address of chosenHost, not its value: the host is written only
            // when the request starts, after both jobs are built. A rejection or timeout is
            // followed by the fail job, which ends the attempt with detail 8.
            INetSvrJob* wait = NewFailFollowJob(_WaitJoinAlllow(m_allow, &m_context->chosenHost),
                                                NewFailJob(NetSvrJobResult::FailureWithDetail(kNoRoomDetail)));
            NetSvrJobSequence* child = NetSvrNewJob<NetSvrDuelJobsParts::FinishingSequence>();
            if (ask == nullptr || wait == nullptr || child == nullptr || !child->Init(2)) {
                // Nothing can be asked (no client, no memory): no room is taken, so stop here.
                DestroyJob(ask);
                DestroyJob(wait);
                DestroyJob(child);
                m_gaveUp = true;
                return NewFailJob(NetSvrJobResult::Failure());
            }
            child->Push(ask);
            child->Push(wait);
            return child;
        }
        // Every room refused: the last child is the one that gives up with detail 8.
        bool IsRetryOver() override { return m_gaveUp; }

    private:
        NetSvrDuelJoinContext* m_context;
        NetSvrDuelAllowJoinMsg* m_allow;
        bool m_gaveUp = false;
    };
    return NetSvrNewJob<RequestJoinJob>(context, allow);
}

INetSvrJob* NetSvrDuelJoinJob::_RequestJoin(NetSvrDuelJoinContext* context) {
    class RequestJoinJob : public NetSvrJob {
    public:
        explicit RequestJoinJob(NetSvrDuelJoinContext* c) : m_context(c) {}
        zk_int32 StartRequest(void*, NetSvrDuelJobsParts::Status*& status) override {
            if (m_context == nullptr || m_context->rooms.IsEmpty()) return 1;
            NetSvrDuelRoomPicker fallback;
            NetSvrDuelRoomPicker& picker = m_context->picker != nullptr ? *m_context->picker : fallback;
            NetSvrDuelRoomInfo room;
            // Taking the room out keeps the same entry from being tried twice. With three rooms
            // and a random word of 7, the index is 7 % 3 = 1: the second room is tried and two are
            // left.
            m_context->rooms.TakeAt(picker.Draw(m_context->rooms.count), room);
            m_context->chosenHost = room.hostPlayerId;
            Marn2ClientLib::Marn2QuickMatch* quick = GetDuelQuickMatch();
            return quick != nullptr ? quick->JoinQuickMatch(&status, room.areaId, room.domainId, room.hostPlayerId) : 1;
        }

    private:
        NetSvrDuelJoinContext* m_context;
    };
    return NetSvrDuelJobsParts::Bound(NetSvrNewJob<RequestJoinJob>(context));
}

INetSvrJob* NetSvrDuelJoinJob::_WaitJoinAlllow(NetSvrDuelAllowJoinMsg* allow, const zk_uint32* chosenHost) {
    class WaitJoinAlllowJob : public NetJob::WaitUntilJob {
    public:
        WaitJoinAlllowJob(NetSvrDuelAllowJoinMsg* a, const zk_uint32* host) : m_allow(a), m_host(host) {}
        // Counts for one attempt, not for the whole retry: three hosts that stay silent can take
        // about 30 seconds before the rooms run out.
        float GetTimeLimit() override { return kAllowWaitSeconds; }
        bool IsConditionMet() override {
            NetSvrDuelMessageContainer* container = NetSvrDuelClient::Container();
            if (container == nullptr) return false;
            NetSvrDuelAllowJoinMsg taken = container->TakeAllowMessage();
            if (taken.hostPlayerId == 0) return false;
            // Only the host that was asked may bring the player into its session.
            const zk_uint32 expected = m_host != nullptr ? *m_host : 0;
            // Suppose host 42 did not answer in time and host 77 is asked next: a late permission
            // from 42 is taken out of the container and dropped here, and the wait goes on for 77.
            // Without a host pointer the expected id is 0, which no message reaching this test
            // has.
            if (taken.hostPlayerId != expected) {
                ZKKR::TraceWithCategory("Online", "a duel permission of player %u, not of the host asked (%u), is dropped",
                                        taken.hostPlayerId, expected);
                return false;
            }
            if (m_allow != nullptr) *m_allow = taken;
            return true;
        }
        bool IsFailed() override {
            NetSvrDuelMessageContainer* container = NetSvrDuelClient::Container();
            return container != nullptr && container->TakeReject().targetPlayerId != 0;
        }

    private:
        NetSvrDuelAllowJoinMsg* m_allow;
        const zk_uint32* m_host;
    };
    return NetSvrNewJob<WaitJoinAlllowJob>(allow, chosenHost);
}

INetSvrJob* NetSvrDuelJoinJob::_JoinSession(const NetSvrDuelAllowJoinMsg* allow, DuelBattleMap battleMap) {
    // Start fails when the permission's data does not parse or the summon manager refuses; then
    // it succeeds once the session is joined and the flow runs, fails when the session manager
    // has no session, and times out after the summon time limit.
    class JoinSessionJob : public NetJob::NetJobBase {
    public:
        JoinSessionJob(const NetSvrDuelAllowJoinMsg* a, DuelBattleMap map) : m_allow(a), m_map(map) {}
        float GetTimeLimit() override { return NetSvrSummonJobBase::TimeLimit(); }
        bool Start() override {
            NetJobBase::Start();
            INetSvrDuelGame& game = NetSvrDuelGame::Get();
            const zk_uint8* data = m_allow != nullptr ? m_allow->sessionData : nullptr;
            const zk_size_t size = NetSvrDuelAllowJoinMsg::kSessionBytes;
            // The null test has to come first, as data is null when m_allow is. The parser is
            // given the whole fixed buffer, not the length the host sent.
            if (data == nullptr || !m_allow->HasSessionData() || !game.ParseSessionData(data, size)) {
                Finish(NetSvrJobResult::Failure());
                return false;
            }
            const zk_uint8 kind = NetSvrDuelJobsParts::Kind();
            game.ShowNetworkMessage(kind, kJoinNotice);
            NetSvrStateChartManager* chart = AbstractNetSvrSubManager::GetStateChart();
            // Begun before the join so that it is already running when the flow reports its
            // phases; NetSvrDuelManager::OnDuelPhase then completes or cancels it.
            if (chart != nullptr) chart->BeginActivity(kJoinActivity);
            if (!game.CanJoinDuel(kind) || !game.JoinDuelSession(data, size, kind, m_map)) {
                // No flow was started that would end the activity: it ends here, or the join's
                // count would hold the chart for ever.
                if (chart != nullptr) chart->CancelActivity(kJoinActivity);
                Finish(NetSvrJobResult::Failure());
                return false;
            }
            return true;
        }
        void Update(float frameSeconds) override {
            CountTime(frameSeconds);
            // Counting the time can finish the job by timeout; without this test the code below
            // could finish it a second time with another result.
            if (m_state != kNetSvrJobRunning) return;
            INetSvrDuelGame& game = NetSvrDuelGame::Get();
            const zk_int32 session = game.SessionManagerState();
            // Both must hold: session state 4 with the flow not yet at 2 keeps the job waiting,
            // and so does a session state that is neither 4 nor 0.
            if (session == kSessionJoined && game.MultiplayFlowState() == kFlowRunning) FinishWithSuccess();
            else if (session == 0) Finish(NetSvrJobResult::Failure());
        }

    private:
        const NetSvrDuelAllowJoinMsg* m_allow;
        DuelBattleMap m_map;
    };
    return NetSvrNewJob<JoinSessionJob>(allow, battleMap);
}

// ---- The sequence that session events abort.

NetJobSequenceAbortOnDead::NetJobSequenceAbortOnDead() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    // Registers only if it can also be removed again; a listener without a way out would leave a
    // dangling pointer once the sequence is destroyed.
    if (hooks.addEventListener != nullptr && hooks.removeEventListener != nullptr) {
        hooks.addEventListener(this);
        m_listening = true;
    }
}

NetJobSequenceAbortOnDead::~NetJobSequenceAbortOnDead() {
    const NetSvrMultiplayHooks& hooks = NetSvrGetMultiplayHooks();
    // The hooks are read again since they may have changed in the meantime, and m_listening keeps
    // a sequence that was not added from being removed.
    if (m_listening && hooks.removeEventListener != nullptr) hooks.removeEventListener(this);
}

void NetJobSequenceAbortOnDead::Abort(zk_uint32 detail) {
    if (m_state != kNetSvrJobRunning) return;
    // Cancels the step under way first, so that its request or wait does not go on after the
    // sequence has ended. The detail then tells NetSvrDuelManager why: 3, 4 and 5 all differ from
    // the 8 that would start a wait.
    if (INetSvrJob* job = CurrentJob()) job->Cancel();
    m_result.Assign(NetSvrJobResult::FailureWithDetail(detail));
    m_state = kNetSvrJobFinished;
}
