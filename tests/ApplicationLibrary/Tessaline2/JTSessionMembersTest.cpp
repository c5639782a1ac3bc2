// The light session with members: host absence, synchronisation misses, member joins and leaves
// as the session steps them, and what the control messages of the members do.
#include <gtest/gtest.h>

#include <algorithm>

#include "ApplicationLibrary/Tessaline2/JTSessionPeers.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProtocol.h"
#include "ClassLibrary/Core/System/SettingsTable.h"

namespace JTSessionMembersTest {

using JTSessionPeers::Peer;
using JTSessionPeers::PeerSession;
using JTSessionPeers::PeerSet;
using SessionMessageWriter::Bytes;
using SessionMessageWriter::ControlMessage;
using ZKJTD::SessionLight;
using ZKJTD::SessionMemberLight;

// Four ids that differ in their first and last digit, so a mixed-up member shows at once in a log
// line or a player record.
constexpr std::uint64_t kLocalId = 0x1100000000000001ull;
constexpr std::uint64_t kHostId = 0x2200000000000002ull;
constexpr std::uint64_t kPeerId = 0x3300000000000003ull;
constexpr std::uint64_t kOtherId = 0x4400000000000004ull;

// Builds the form in which log lines name a player: sixteen lower-case hex digits, highest first
// and zero-padded. The shift runs from 60 down to 0 in steps of 4, so kPeerId gives
// "3300000000000003".
std::u16string Tag(std::uint64_t steamId) {
    static const char digits[] = "0123456789abcdef";
    std::u16string text;
    for (int shift = 60; shift >= 0; shift -= 4) text.push_back(static_cast<char16_t>(digits[(steamId >> shift) & 15]));
    return text;
}

Bytes Concat(const Bytes& first, const Bytes& second) {
    Bytes bytes = first;
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

// Sets "Tessaline2.Matching.MemberSyncJoinedOnly" for its lifetime (sessions read it at reset).
class JoinedOnlySetting {
public:
    // Has to be constructed before the session whose behaviour it should change, as the loops
    // below do.
    explicit JoinedOnlySetting(bool on) { Set(on ? u"true" : u"false"); }
    // Goes back to "false" and not to an earlier value, so later tests start with the setting off.
    ~JoinedOnlySetting() { Set(u"false"); }

private:
    static void Set(const zk_wchar* value) {
        ZKSY::GetSystemProperties()->Set(u"Tessaline2.Matching.MemberSyncJoinedOnly", value);
    }
};

class JTSessionMembersTest : public JTTestSupport::SessionLibraryTest {
protected:
    // No event manager and no library threads are started. The tests call Update themselves, which
    // makes the order of steps and the clock fully predictable.
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
    }

    // One step after moving the clock on, then every peer answers what it was sent.
    void Step(PeerSession& session, PeerSet& peers, zk_uint64 milliseconds = 1) {
        // The order matters: the session runs at the new time, and just then do the peers answer.
        // An answer is therefore read in the next step, so a request and its reply take two steps.
        clock.AdvanceMilliseconds(milliseconds);
        session.Update();
        peers.Answer();
    }
    // Four steps of 1 ms each are enough for a remote member to pass its connection check, and far
    // too short to reach one of the timeouts tested here.
    void Settle(PeerSession& session, PeerSet& peers, int steps = 4) {
        for (int i = 0; i < steps; ++i) Step(session, peers);
    }
    // An initialised session already in state 2, as a creation or join leaves it.
    void InSession(PeerSession& session, bool host) {
        // The member pool is filled before Initialize; the peers' members are taken from it. Pool
        // counts in the tests follow from its size: four by default, less one for each member in
        // use.
        JTSessionPeers::FillPool(session);
        ASSERT_TRUE(session.Initialize());
        session.SetHost(host);
        // Sets the state directly, so no create or join task has run and no event from one is left
        // over in the session.
        session.SetState(SessionLight::STATE_IN_SESSION);
        session.SetHostAbsenceGrace(10000);  // as the lobby session sets it
    }
    // Reads the clock that Step advances, so expected timer values can be written relative to the
    // current step.
    zk_uint64 Now() const { return ZKJTD::LibrarySettings::GetInstance()->NowMilliseconds(); }
};

// ---- host absence and mismatch ----

TEST_F(JTSessionMembersTest, TheHostsDisappearanceWithoutMigrationLeavesInTheSameStep) {
    // Without the migration property, losing the host ends the session for a member. The test
    // stops right after the step that removed the host, to show that the leave was requested in
    // that very step.
    PeerSession session;
    InSession(session, false);
    PeerSet peers(session);
    peers.Add(kLocalId, "me", false, true);
    Peer& host = peers.Add(kHostId, "host", true);
    Settle(session, peers);
    ASSERT_EQ(host.member->GetState(), SessionMemberLight::STATE_JOINED);
    EXPECT_EQ(session.GetPendingCount(), 0u);

    host.member->RequestLeave(0, 0x80010001u);
    // Steps until the host is gone, at most five times. Stepping further would let the leave task
    // run its first phase and change the state checked below.
    for (int i = 0; i < 5 && session.GetMemberCount() == 2; ++i) Step(session, peers);
    ASSERT_EQ(session.GetMemberCount(), 1u);
    // Requested in the step that removed the host; its first phase has not run yet.
    EXPECT_EQ(log.Count(u"ホストが削除されたのでセッション脱退します。"), 1);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_IN_SESSION);
    ASSERT_NE(session.GetRunningSessionTask(), nullptr);
    EXPECT_EQ(session.GetRunningSessionTask()->eventCode, ZKJT::EVENT_LEAVE_SESSION);
    EXPECT_EQ(session.GetRunningSessionTask()->errorCode, SessionLight::kReasonHostGone);
    EXPECT_EQ(session.GetPoolCount(), 3u);  // the host's member went back to the pool
}

TEST_F(JTSessionMembersTest, AHostlessSessionLeavesOnceAfterTheGrace) {
    // No host is ever added, so the session counts as host-absent from the start and the grace
    // alone decides when it leaves.
    PeerSession session;
    InSession(session, false);
    session.SetHostAbsenceGrace(10000);
    PeerSet peers(session);
    peers.Add(kLocalId, "me", false, true);
    peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    EXPECT_EQ(session.GetMigrationState(), SessionLight::MIGRATION_HOST_ABSENT);
    EXPECT_EQ(log.Count(u"ホスト不在です。一定時間不在なら処理が行われます。"), 1);

    // The host was last seen at time 0.
    Step(session, peers, 10000 - Now());
    EXPECT_EQ(log.Count(u"<セッション脱退>タスクを作成します。"), 0);
    // The grace must be exceeded, not just reached: at 10000 ms nothing happens, and at 10001 ms
    // the leave task is created.
    Step(session, peers, 1);
    EXPECT_EQ(log.Count(u"<セッション脱退>タスクを作成します。"), 1);
    EXPECT_EQ(log.Count(u"何故かマイグレーションが無効なのにホストがいない期間がありました。"), 1);
    // The last-seen time has moved from 0 to 10000, so the grace is not already exceeded again in
    // the next steps. The three further steps confirm that there is still one leave task.
    EXPECT_EQ(session.GetHostLastSeen(), Now() - 1);
    EXPECT_EQ(session.GetRunningSessionTask()->errorCode, SessionLight::kReasonHostGone);
    Settle(session, peers, 3);
    EXPECT_EQ(log.Count(u"<セッション脱退>タスクを作成します。"), 1);
}

TEST_F(JTSessionMembersTest, WithMigrationTheGraceIsThePlatformsToDecide) {
    PeerSession session;
    InSession(session, false);
    session.SetHostAbsenceGrace(1000);
    // This property alone changes the outcome: the host's removal no longer makes the session
    // leave by itself.
    session.GetProperties().push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_MigrationEnabled, 1, 0));
    PeerSet peers(session);
    peers.Add(kLocalId, "me", false, true);
    Peer& host = peers.Add(kHostId, "host", true);
    Settle(session, peers);
    host.member->RequestLeave(0, 0x80010001u);
    Settle(session, peers, 2);
    EXPECT_EQ(log.Count(u"ホストが削除されたのでセッション脱退します。"), 0);
    // 1001 ms is past the grace of 1000 set above. The session calls OnHostAbsent and leaves the
    // decision there, so no leave is pending.
    Step(session, peers, 1001);
    EXPECT_TRUE(session.Called("OnHostAbsent"));
    EXPECT_EQ(session.GetPendingCount(), 0u);
}

TEST_F(JTSessionMembersTest, TheLaterJoinerOfEqualMissesIsKickedAfterTheMismatchTime) {
    // A host tracks how many listed players each member says it does not know. The member with the
    // most misses gets a timer and is kicked when it runs out; on equal counts the later joiner is
    // chosen.
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    peers.Add(kLocalId, "me", true, true);
    Peer& early = peers.Add(kPeerId, "early", false);
    Settle(session, peers);
    // Added after the first member has settled, which gives it the later join time that decides
    // the tie.
    Peer& late = peers.Add(kOtherId, "late", false);
    Settle(session, peers);
    ASSERT_LT(early.member->GetJoinTime(), late.member->GetJoinTime());

    // Message 34 is a member's reply to the host's list, and its single byte is the number of
    // players that member is missing. Both report 1 to force the tie.
    early.Push(ControlMessage(34, {1}));
    late.Push(ControlMessage(34, {1}));
    Step(session, peers);
    EXPECT_EQ(early.member->GetMissCount(), 1u);
    EXPECT_EQ(early.member->GetMissTimer(), 0u);
    EXPECT_EQ(late.member->GetMissTimer(), Now());
    EXPECT_EQ(log.Count(u"プレイヤー<" + Tag(kOtherId) + u">が食い違い人数<1>で最も多いのでタイマーを動かします。"), 1);

    Step(session, peers, 15000);
    EXPECT_EQ(log.Count(u"経過したので脱退させます。"), 0);  // 15000 ms are not yet past
    // The limit is exclusive: exactly 15000 ms after the timer started the member stays, and one
    // millisecond later it is told to leave.
    Step(session, peers, 1);
    EXPECT_EQ(log.Count(u"プレイヤー<" + Tag(kOtherId) + u">が食い違い人数<1>で"), 2);
    EXPECT_EQ(log.Count(u"経過したので脱退させます。"), 1);
    EXPECT_EQ(early.member->GetMissTimer(), 0u);
    EXPECT_EQ(late.member->GetMissTimer(), 0u);
    Step(session, peers);
    // The kick-out went to the later joiner with the synchronisation reason and posted no event.
    ASSERT_FALSE(late.outbox.sent.empty());
    // Byte 6 holds the message id and the four bytes after it the reason, highest byte first, so
    // the length is 7 + 4 = 11 and the reason reads 0xFF000020.
    const JTSessionChannels::Message& kick = late.outbox.sent.back();
    ASSERT_EQ(kick.size(), 11u);
    EXPECT_EQ(kick[6], 46);
    EXPECT_EQ((Bytes{kick.begin() + 7, kick.end()}), (Bytes{0xFF, 0x00, 0x00, 0x20}));
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_KICK_PLAYER).empty());
    EXPECT_EQ(log.Count(u"(キックアウトタスク)処理が全て完了しました"), 1);
}

TEST_F(JTSessionMembersTest, AMemberClearsEveryMissAndTimer) {
    PeerSession session;
    InSession(session, false);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    // The values are planted by hand, because a session that is not hosting keeps no miss counts
    // of its own. One step must bring both back to 0.
    peer.member->SetMissCount(3);
    peer.member->SetMissTimer(99);
    Step(session, peers);
    EXPECT_EQ(peer.member->GetMissCount(), 0u);
    EXPECT_EQ(peer.member->GetMissTimer(), 0u);
}

// ---- members as the session steps them ----

TEST_F(JTSessionMembersTest, TheLocalMemberJoinsAtOnceAndLeavesWithoutClosingAChannel) {
    // The local player needs no network round trip, so a single step takes it to joined. As it is
    // also the host, the step posts the migration and became-host events besides the join event.
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& local = peers.Add(kLocalId, "me", true, true);
    Step(session, peers);
    EXPECT_EQ(local.member->GetState(), SessionMemberLight::STATE_JOINED);
    EXPECT_TRUE(local.outbox.sent.empty());  // no connection check
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_JOIN_PLAYER).size(), 1u);
    EXPECT_EQ(session.EventsOf(ZKJT::EVENT_MIGRATION).size(), 1u);
    EXPECT_EQ(session.EventsOf(ZKJT::EVENT_BECAME_HOST).size(), 1u);
    EXPECT_EQ(log.Count(u"IsHost=1&SID="), 1);

    local.member->RequestLeave(0, 0x80010001u);
    Settle(session, peers, 2);
    // A local member has no channel to another machine, so nothing may be closed when it leaves.
    EXPECT_EQ(local.member->closeCalls, 0);
    EXPECT_EQ(session.GetMemberCount(), 0u);
}

TEST_F(JTSessionMembersTest, ARemoteMemberJoinsThroughTheConnectionCheck) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    // Message 12 is the connection check and has to be the first thing sent. The member counts as
    // joined after the peer has answered it.
    EXPECT_EQ(peer.SentIds().front(), 12);
    EXPECT_EQ(peer.member->GetState(), SessionMemberLight::STATE_JOINED);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_JOIN_PLAYER).size(), 1u);
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_MIGRATION).empty());

    {
        // The list lives in its own block, so its player handles are gone before the member is
        // asked to leave.
        ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> players(ZKJTD::GetLibraryAllocator());
        session.GetMemberList(players);
        ASSERT_EQ(players.size(), 1u);
        EXPECT_TRUE(players[0] == peer.member->GetPlayer());
    }
    peer.member->RequestLeave(0, 0x80010001u);
    Settle(session, peers, 2);
    EXPECT_EQ(peer.member->closeCalls, 1);
    EXPECT_EQ(session.GetMemberCount(), 0u);
    // The member's own leave event goes to the event thread (stopped here, which logs it).
    EXPECT_EQ(log.Count(u"EVENT_LEAVE_PLAYER"), 1);
}

TEST_F(JTSessionMembersTest, AnUnansweredConnectionCheckEndsInAForcedLeaveWithoutEvents) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    // A silent peer receives messages but sends no answer, so the member stays in the joining
    // state until its time is up.
    peer.silent = true;
    Settle(session, peers);
    EXPECT_EQ(peer.member->GetState(), SessionMemberLight::STATE_JOINING);
    Step(session, peers, 30001);
    Settle(session, peers, 2);
    EXPECT_EQ(session.GetMemberCount(), 0u);
    EXPECT_EQ(session.GetPoolCount(), 4u);
    // The application was never told that this player joined, so it must not hear of a leave
    // either.
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_JOIN_PLAYER).empty());
    EXPECT_EQ(log.Count(u"EVENT_LEAVE_PLAYER"), 0);
}

TEST_F(JTSessionMembersTest, MutingAMutedMemberCallsNothing) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    // Joining may already have added the member to voice, so the count is remembered here and
    // compared later.
    const int adds = peer.member->addVoiceCalls;
    EXPECT_TRUE(session.SetMemberMute(peer.member->GetPlayer(), true));
    EXPECT_EQ(peer.member->removeVoiceCalls, 1);
    // Muting again still reports success, but the platform's remove call is not repeated. The
    // stranger at the end is not a member, and for it the call returns false.
    EXPECT_TRUE(session.SetMemberMute(peer.member->GetPlayer(), true));
    EXPECT_EQ(peer.member->removeVoiceCalls, 1);
    EXPECT_EQ(peer.member->addVoiceCalls, adds);
    EXPECT_FALSE(session.SetMemberMute(PeerSet::Handle(kOtherId, "stranger", false), true));
}

TEST_F(JTSessionMembersTest, MembersThatDoNotLeaveInTimeStillGoBackToThePool) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    peers.Add(kLocalId, "me", true, true);
    Peer& stuck = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    ASSERT_EQ(session.GetMemberCount(), 2u);
    // The local member can leave at once, but this one cannot finish, so the session has to sit in
    // its leaving state until the wait times out.
    stuck.member->holdClose = true;  // its channel never closes
    ASSERT_TRUE(session.LeaveSession(SessionLight::kReasonApplicationLeave));
    Settle(session, peers, 3);
    EXPECT_EQ(session.GetMemberCount(), 1u);
    EXPECT_EQ(stuck.member->GetState(), SessionMemberLight::STATE_LEAVING);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_LEAVING);
    // Together with the three steps before, 30000 ms is enough to end the wait. The member is then
    // removed by force.
    Step(session, peers, 30000);
    EXPECT_EQ(log.Count(u"メンバー脱退待ちがタイムアウトしました。そのままメンバーを削除します。"), 1);
    EXPECT_EQ(session.GetMemberCount(), 0u);
    EXPECT_EQ(session.GetPoolCount(), 4u);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_NONE);
    // The forced removal is not reported as a failure: one leave event is posted, and it says
    // succeeded.
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION).size(), 1u);
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].succeeded);
}

// ---- control messages ----

TEST_F(JTSessionMembersTest, ABadHeaderDropsOnlyThatMessage) {
    // Four unusable messages are queued ahead of a good one and read in a single step. Each is
    // dropped alone, and the good one behind them must still be handled.
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    peer.Push(ControlMessage(34, {5}, 99));  // wrong version
    Bytes badSignature = ControlMessage(34, {6});
    badSignature[0] = 'X';
    peer.Push(badSignature);
    peer.Push({'T', 'S', 'L', 'N', 0});  // too short for a header
    peer.Push({});                        // empty
    peer.Push(ControlMessage(34, {7}));
    Step(session, peers);
    // 7 comes from the last message. A 5 or 6 would mean that a dropped message had been applied,
    // and 0 that reading had stopped at one of them.
    EXPECT_EQ(peer.member->GetMissCount(), 7u);
    // The four are the wrong version, the wrong signature, the short message and the empty one;
    // they all end in the same log line.
    EXPECT_EQ(log.Count(u"プロトコルバージョンが異なっています：FROM=" + Tag(kPeerId)), 4);
    EXPECT_EQ(log.Count(u"データは無視しました"), 4);
    EXPECT_EQ(log.Count(u"データサイズが不足しています：Size=5"), 1);
}

TEST_F(JTSessionMembersTest, AShortReadStopsTheMemberForThisStep) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    // The next read returns three bytes only. The session logs it and stops reading from this
    // member, so the messages behind it wait for the next step.
    peer.inbox.ShortenNextRead(3);
    peer.Push(ControlMessage(34, {1}));
    peer.Push(ControlMessage(34, {2}));
    Step(session, peers);
    EXPECT_EQ(log.Count(u"制御メッセージの受信に失敗。res=3"), 1);
    EXPECT_EQ(peer.member->GetMissCount(), 0u);
    Step(session, peers);
    EXPECT_EQ(peer.member->GetMissCount(), 2u);
}

TEST_F(JTSessionMembersTest, IdsWithoutUseReachTheirHandlersOrTheLog) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    const size_t sent = peer.outbox.sent.size();
    // Each of these ids must reach its handler in the order sent; 26 and 27 share one. The body of
    // three bytes is filler.
    for (std::uint8_t id : {6, 7, 26, 27, 28, 32, 33, 43, 44, 47, 48}) peer.Push(ControlMessage(id, {1, 2, 3}));
    peer.Push(ControlMessage(99));
    peer.Push(ControlMessage(0));
    // Settling may have recorded calls already, so the list is emptied to leave just those made by
    // the messages above.
    session.calls.clear();
    Step(session, peers);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"6", "7", "26/27", "26/27", "28", "32", "33", "43", "44", "47",
                                                       "48"}));
    EXPECT_EQ(log.Count(u"未使用のプロトコル("), 2);
    EXPECT_EQ(log.Count(u"未使用のプロトコル(99)を受信しました。無視します。：FROM=" + Tag(kPeerId)), 1);
    // None of these messages may cause a reply or start a task, not even the two ids that were
    // merely logged as unused.
    EXPECT_EQ(peer.outbox.sent.size(), sent);
    EXPECT_EQ(session.GetPendingCount(), 0u);
}

TEST_F(JTSessionMembersTest, AHostIgnoresMemberListsAndAMemberIgnoresTheirAnswers) {
    // Message 10 carries the host's member list and message 34 a member's answer to it. Each has
    // one valid direction, and both halves send one the wrong way.
    PeerSession hosting;
    InSession(hosting, true);
    PeerSet hostPeers(hosting);
    Peer& member = hostPeers.Add(kPeerId, "peer", false);
    Settle(hosting, hostPeers);
    const size_t sent = member.outbox.sent.size();
    member.Push(ControlMessage(10, {0}));
    Step(hosting, hostPeers);
    EXPECT_EQ(member.outbox.sent.size(), sent);

    PeerSession joined;
    InSession(joined, false);
    PeerSet joinedPeers(joined);
    Peer& host = joinedPeers.Add(kHostId, "host", true);
    Settle(joined, joinedPeers);
    host.Push(ControlMessage(34, {4}));
    Step(joined, joinedPeers);
    // The count alone is weak evidence, since a session that is not hosting clears it in each step
    // anyway. The log line about ignoring the answer is what shows the message was refused.
    EXPECT_EQ(host.member->GetMissCount(), 0u);
    EXPECT_EQ(log.Count(u"ProtocolID_SyncSessionMemberRequestを受信しましたが自身がホストでした。"), 1);
    EXPECT_EQ(log.Count(u"ProtocolID_SyncSessionMemberResponceを受信しましたがホストでないので無視します。"), 1);
}

TEST_F(JTSessionMembersTest, AMemberCountsTheListedPlayersItDoesNotKnow) {
    PeerSession session;
    InSession(session, false);
    PeerSet peers(session);
    peers.Add(kLocalId, "me", false, true);
    Peer& host = peers.Add(kHostId, "host", true);
    peers.Add(kPeerId, "known", false);  // known here, not in the host's list: not counted
    Settle(session, peers);
    // The body is a count byte followed by that many player records. Of the three listed, two are
    // unknown here and the host is known, so the answer must be message 34 with the value 2.
    Bytes body = {3};
    body = Concat(body, PlayerRecordWriter::Build(0x5500000000000005ull, u"stranger"));
    body = Concat(body, PlayerRecordWriter::Build(0x6600000000000006ull, u"ghost"));
    body = Concat(body, PlayerRecordWriter::Build(kHostId, u"host"));
    host.Push(ControlMessage(10, body));
    const size_t sent = host.outbox.sent.size();
    Step(session, peers);
    ASSERT_EQ(host.outbox.sent.size(), sent + 1);
    EXPECT_EQ(host.outbox.sent.back(), ControlMessage(34, {2}));
    EXPECT_EQ(log.Count(u"はセッションメンバーの筈ですがローカルにいません。"), 2);
}

TEST_F(JTSessionMembersTest, AMemberListCountIsBoundedByTheBodyAndTheCapacity) {
    // The capacity of two is what makes the list of three below too long, although all its records
    // are present and well formed.
    PeerSession session(2);
    InSession(session, false);
    PeerSet peers(session);
    Peer& host = peers.Add(kHostId, "host", true);
    Settle(session, peers);
    const size_t sent = host.outbox.sent.size();
    // More records announced than the body holds; then more than the capacity, all present.
    host.Push(ControlMessage(10, Concat({200}, PlayerRecordWriter::Build(kHostId, u"host"))));
    Bytes three = {3};
    for (int i = 0; i < 3; ++i) three = Concat(three, PlayerRecordWriter::Build(kHostId, u"host"));
    host.Push(ControlMessage(10, three));
    // A record of another kind ends the handling too.
    host.Push(ControlMessage(10, Concat({1}, PlayerRecordWriter::Build(kHostId, u"host", 7))));
    Step(session, peers);
    // All three lists are rejected without an answer. Replying with a miss count taken from a bad
    // list would make the host count wrongly.
    EXPECT_EQ(host.outbox.sent.size(), sent);
    EXPECT_EQ(log.Count(u"ProtocolID_SyncSessionMemberRequestを受信しましたが、不正なプレイヤーデータでした。"), 3);
}

TEST_F(JTSessionMembersTest, TheHostListsTheJoinedAndWithJoinedOnlyTheNotifiedOnly) {
    for (bool joinedOnly : {false, true}) {
        // Has to exist before the session, which reads the setting at reset. It is destroyed at
        // the end of each round, so the two modes do not mix.
        JoinedOnlySetting setting(joinedOnly);
        PeerSession session;
        InSession(session, true);
        EXPECT_EQ(session.IsJoinedOnly(), joinedOnly);
        PeerSet peers(session);
        Peer& local = peers.Add(kLocalId, "me", true, true);
        Peer& notified = peers.Add(kPeerId, "notified", false);
        Peer& quiet = peers.Add(kOtherId, "quiet", false);
        Settle(session, peers);
        // Message 49 is a member's notice that its own join is complete. In joined-only mode the
        // host lists a remote member once this has arrived.
        notified.Push(ControlMessage(49));
        Step(session, peers, 5000);  // past the first member sync
        // Without the setting the list holds three: local, notified and quiet. With it, quiet is
        // left out and the count is 2, while the local player is listed without having sent a
        // notice.
        Bytes expected = {static_cast<std::uint8_t>(joinedOnly ? 2 : 3)};
        expected = Concat(expected, local.Record());
        expected = Concat(expected, notified.Record());
        if (!joinedOnly) expected = Concat(expected, quiet.Record());
        ASSERT_FALSE(quiet.outbox.sent.empty()) << joinedOnly;
        // Being left out of the list does not stop a member from receiving it: quiet gets the same
        // bytes as notified in both modes.
        EXPECT_EQ(quiet.outbox.sent.back(), ControlMessage(10, expected)) << joinedOnly;
        EXPECT_EQ(notified.outbox.sent.back(), ControlMessage(10, expected)) << joinedOnly;
        EXPECT_TRUE(local.outbox.sent.empty());  // not to this machine
    }
}

TEST_F(JTSessionMembersTest, SearchHostIsAnsweredOnlyWhenAMemberHosts) {
    PeerSession session;
    InSession(session, false);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    const size_t sent = peer.outbox.sent.size();
    // Message 11 asks who the host is. With no host among the members there is nothing to name, so
    // the question is logged and left unanswered.
    peer.Push(ControlMessage(11));
    Step(session, peers);
    EXPECT_EQ(peer.outbox.sent.size(), sent);
    EXPECT_EQ(log.Count(u"ホストがいないのでホスト検索応答を送信しませんでした。"), 1);

    Peer& host = peers.Add(kHostId, "host", true);
    Settle(session, peers);
    peer.Push(ControlMessage(11));
    Step(session, peers);
    ASSERT_EQ(peer.outbox.sent.size(), sent + 1);
    // The answer is message 35 with the host's player record, and it goes to the peer that asked.
    EXPECT_EQ(peer.outbox.sent.back(), ControlMessage(35, host.Record()));
    // The answer, received, is checked and ignored.
    peer.Push(ControlMessage(35, host.Record()));
    peer.Push(ControlMessage(35, {9}));
    // The two answers fail at different checks: the one with a valid record because of the
    // migration state, and the one with the single byte 9 because its record cannot be read.
    Step(session, peers);
    EXPECT_EQ(log.Count(u"ProtocolID_SearchHostResponceを受信しましたが、マイグレーション状態が想定外です。"), 1);
    EXPECT_EQ(log.Count(u"ProtocolID_SearchHostResponceを受信しましたが、不正なプレイヤーデータでした。"), 1);
}

TEST_F(JTSessionMembersTest, AnErrorLeaveNoticeRemovesItsSender) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    // Message 50 tells that the sender is leaving after an error. One step requests its leave with
    // a matching reason, and the following steps remove it.
    peer.Push(ControlMessage(50));
    Step(session, peers);
    EXPECT_TRUE(peer.member->IsLeaveRequested());
    EXPECT_EQ(peer.member->RunningLeaveReason(), SessionLight::kMemberReasonErrorLeave);
    Settle(session, peers, 2);
    EXPECT_EQ(session.GetMemberCount(), 0u);
}

TEST_F(JTSessionMembersTest, OrdersOnlyAHostMayGiveAreDroppedFromOthers) {
    PeerSession session;
    InSession(session, false);
    PeerSet peers(session);
    peers.Add(kLocalId, "me", false, true);
    Peer& host = peers.Add(kHostId, "host", true);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Peer& other = peers.Add(kOtherId, "other", false);
    Settle(session, peers);
    session.events.clear();
    const size_t hostSent = host.outbox.sent.size();
    // A plain member sends seven orders that are not its to give. None may start a task, post an
    // event, change the properties or mark another member as leaving.
    for (std::uint8_t id : {29, 30, 31}) peer.Push(ControlMessage(id));
    peer.Push(ControlMessage(46, {0xFF, 0x00, 0x00, 0x19}));
    peer.Push(ControlMessage(10, Concat({1}, PlayerRecordWriter::Build(kLocalId, u"me"))));
    peer.Push(ControlMessage(24, SessionMessageWriter::PropertyListBuilder().Int32(7, 7).Build()));
    peer.Push(ControlMessage(42, other.Record()));  // about somebody else
    Step(session, peers);
    EXPECT_EQ(session.GetPendingCount(), 0u);
    EXPECT_TRUE(session.events.empty());
    EXPECT_TRUE(session.GetProperties().empty());
    EXPECT_FALSE(other.member->IsLeaveAnnounced());
    EXPECT_EQ(host.outbox.sent.size(), hostSent);  // no member-list answer
    // Six of the seven are refused by the sender check: 29, 30, 31, 46, 10 and 42. Message 24 is
    // refused by a different check, because no properties were asked for, and is counted in the
    // next line.
    EXPECT_EQ(log.Count(u"ホスト以外から受信したプロトコル("), 6);
    EXPECT_EQ(log.Count(u"要求していないセッションプロパティを受信したので破棄しました。"), 1);

    // The host's properties are taken only while this machine waits for them.
    host.Push(ControlMessage(24, SessionMessageWriter::PropertyListBuilder().Int32(7, 7).Build()));
    Step(session, peers);
    EXPECT_TRUE(session.GetProperties().empty());
    EXPECT_EQ(log.Count(u"要求していないセッションプロパティを受信したので破棄しました。"), 2);
    // Sending the request opens the wait during which message 24 is accepted. In the first step
    // the far end answers; in the second the answer is read and the wait closes.
    ASSERT_TRUE(session.SendSessionPropertyRequest(host.member));
    EXPECT_TRUE(session.IsPropertyWaitOpen());
    Step(session, peers);  // the far end answers 4 with 24
    Step(session, peers);
    EXPECT_FALSE(session.IsPropertyWaitOpen());
    EXPECT_TRUE(session.GetProperties().empty());  // the far end's list is empty
    // The same request again, now with one property on the far end. It shows that the list stayed
    // empty before because the answer was empty, not because it was dropped.
    host.properties = SessionMessageWriter::PropertyListBuilder().Int32(7, 7).Build();
    ASSERT_TRUE(session.SendSessionPropertyRequest(host.member));
    Step(session, peers);
    Step(session, peers);
    ASSERT_EQ(session.GetProperties().size(), 1u);
    EXPECT_EQ(session.GetProperties()[0].GetInt32(), 7);

    // A member may announce its own leave.
    peer.Push(ControlMessage(42, peer.Record()));
    Step(session, peers);
    EXPECT_TRUE(peer.member->IsLeaveAnnounced());
}

TEST_F(JTSessionMembersTest, AKickOutNoticeFromTheHostLeavesWithItsReason) {
    struct Case {
        std::uint32_t reason;
        bool kickOutEvent;
    };
    // The first reason is one that counts as being kicked out, so the session posts a kick-out
    // event before it leaves. The second leads to the leave event alone. In both cases the reason
    // from the message is passed on unchanged.
    for (const Case& c : {Case{0xFF000019u, true}, Case{0x12345678u, false}}) {
        PeerSession session;
        InSession(session, false);
        PeerSet peers(session);
        peers.Add(kLocalId, "me", false, true);
        Peer& host = peers.Add(kHostId, "host", true);
        Settle(session, peers);
        session.events.clear();
        Bytes reason;
        SessionMessageWriter::AppendU32(reason, c.reason);
        host.Push(ControlMessage(46, reason));
        Settle(session, peers, 4);
        EXPECT_EQ(session.EventsOf(ZKJT::EVENT_KICK_OUT).size(), c.kickOutEvent ? 1u : 0u) << c.reason;
        ASSERT_EQ(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION).size(), 1u) << c.reason;
        EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].succeeded);
        // The event's value is signed, so 0xFF000019 arrives as a negative number. The cast makes
        // it comparable with the reason that was sent.
        EXPECT_EQ(static_cast<std::uint32_t>(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].value), c.reason);
        if (c.kickOutEvent) {
            EXPECT_EQ(session.events.front().kind, ZKJT::EVENT_KICK_OUT);
        }
    }
}

TEST_F(JTSessionMembersTest, APropertyAnswerThatMeetsAFullBufferIsSentAgainOnce) {
    PeerSession session;
    InSession(session, true);
    session.GetProperties().push_back(ZKJT::JTSessionProperty(0x10, 5, 0));
    PeerSet peers(session);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    const size_t sent = peer.outbox.sent.size();
    // Makes the next write find the buffer full. The answer is not lost: it is kept and tried
    // again in the following step.
    peer.outbox.fullWrites = 1;
    peer.Push(ControlMessage(4));
    Step(session, peers);
    EXPECT_EQ(peer.outbox.sent.size(), sent);
    EXPECT_EQ(log.Count(u"バッファが一杯かもしれません。リトライします。"), 1);
    Step(session, peers);
    ASSERT_EQ(peer.outbox.sent.size(), sent + 1);
    EXPECT_EQ(peer.outbox.sent.back(),
              ControlMessage(24, SessionMessageWriter::PropertyListBuilder().Int32(0x10, 5).Build()));
    // Once only: a second full buffer is not retried again.
    peer.outbox.fullWrites = 2;
    peer.Push(ControlMessage(4));
    // The first attempt and its single retry use up both full writes. The buffer is free again in
    // the last step, yet nothing more is sent, which shows that the answer was given up.
    Settle(session, peers, 3);
    EXPECT_EQ(peer.outbox.sent.size(), sent + 1);
}

TEST_F(JTSessionMembersTest, ALeaveNoticeForAFailedInitialMemberReturnsItToThePool) {
    // When a joining session cannot connect to one of its initial members, it does not know
    // whether that player is still in the session. It sets the member aside and holds back its own
    // completion until the host reports that player's leave.
    PeerSession session;
    JTSessionPeers::FillPool(session);
    ASSERT_TRUE(session.Initialize());
    session.SetState(SessionLight::STATE_JOINING);
    PeerSet peers(session);
    // The last argument marks an initial member, one that was in the session before this machine
    // joined.
    peers.Add(kLocalId, "me", false, true, true);
    Peer& host = peers.Add(kHostId, "host", true, false, true);
    Peer& failed = peers.Add(kPeerId, "failed", false, false, true);
    failed.silent = true;
    Settle(session, peers);
    Step(session, peers, 30001);
    Settle(session, peers, 2);
    ASSERT_EQ(session.GetFailedInitialCount(), 1u);
    EXPECT_FALSE(session.AreInitialMembersConnected());
    EXPECT_EQ(log.Count(u"初期メンバー<" + Tag(kPeerId) + u">が接続失敗したので脱退通知があるまで参加完了を待ちます。"), 1);
    // Three of the four members are out of the pool: two joined, and the failed one is kept aside
    // instead of being returned.
    EXPECT_EQ(session.GetPoolCount(), 1u);

    // The notice comes from the host and is about another player, which a host may send. It frees
    // the failed member, so the pool goes from 1 to 2 and nothing holds up the join any longer.
    host.Push(ControlMessage(42, failed.Record()));
    Step(session, peers);
    EXPECT_EQ(session.GetFailedInitialCount(), 0u);
    EXPECT_EQ(session.GetPoolCount(), 2u);
    EXPECT_TRUE(session.AreInitialMembersConnected());
}

TEST_F(JTSessionMembersTest, ASecondReservationWithMembersIsRefused) {
    PeerSession session;
    // Filling the pool is already the first reservation, so the call below is the second. It must
    // fail and leave the members that are there alone.
    JTSessionPeers::FillPool(session);
    EXPECT_EQ(session.GetPoolCount(), 4u);
    EXPECT_FALSE(session.ReserveBuffer());
    EXPECT_EQ(log.Count(u"既にバッファ確保済みのセッションで再確保を行おうとしました。ロジックエラーかもしれません。"), 1);
}

TEST_F(JTSessionMembersTest, JoinEventsWaitForTheSessionsOwnJoin) {
    // Initial members can finish joining before the session does. Their events are held back until
    // then, so the application hears of the session before it hears of its players.
    PeerSession session;
    JTSessionPeers::FillPool(session);
    ASSERT_TRUE(session.Initialize());
    session.SetHostAbsenceGrace(10000);
    session.SetState(SessionLight::STATE_JOINING);
    PeerSet peers(session);
    Peer& local = peers.Add(kLocalId, "me", false, true, true);
    Peer& host = peers.Add(kHostId, "host", true, false, true);
    Settle(session, peers);
    EXPECT_TRUE(session.events.empty());  // the session is still joining
    EXPECT_TRUE(session.AreInitialMembersConnected());
    EXPECT_TRUE(session.GetHost() == host.member->GetPlayer());
    // Idle although the state is joining: the state was set by hand and no session task is running
    // yet. JoinSession below starts one.
    EXPECT_TRUE(session.IsIdle());

    // The join's completion posts them for every joined member.
    ASSERT_TRUE(session.JoinSession(ZKJT::JTSessionSearchResult()));
    EXPECT_FALSE(session.IsIdle());
    // One step is enough, because both initial members are connected already and the join has
    // nothing to wait for.
    Step(session, peers);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_JOIN_SESSION).size(), 1u);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_JOIN_PLAYER).size(), 2u);
    // A host now exists, so the migration event is posted. That host is another machine, so the
    // became-host event must stay away.
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_MIGRATION).size(), 1u);
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_BECAME_HOST).empty());
    EXPECT_EQ(log.Count(u"IsHost=0&SID="), 1);
    EXPECT_EQ(local.member->GetState(), SessionMemberLight::STATE_JOINED);
}

TEST_F(JTSessionMembersTest, StartMutedKeepsOtherMembersOutOfVoice) {
    PeerSession session;
    InSession(session, true);
    // The property is added before the members, because a member's mute state is settled while it
    // joins.
    session.GetProperties().push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_StartMuted, 1, 0));
    PeerSet peers(session);
    Peer& local = peers.Add(kLocalId, "me", true, true);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    ASSERT_EQ(peer.member->GetState(), SessionMemberLight::STATE_JOINED);
    EXPECT_TRUE(peer.member->IsMuted());
    EXPECT_EQ(peer.member->addVoiceCalls, 0);
    // The local player is not affected by the property and goes into voice as usual. Unmuting the
    // peer below makes up for the add call skipped at its join.
    EXPECT_EQ(local.member->addVoiceCalls, 1);
    EXPECT_TRUE(session.SetMemberMute(peer.member->GetPlayer(), false));
    EXPECT_EQ(peer.member->addVoiceCalls, 1);
}

TEST_F(JTSessionMembersTest, AnErrorLeaveTellsEveryOtherMember) {
    PeerSession session;
    InSession(session, false);
    PeerSet peers(session);
    Peer& local = peers.Add(kLocalId, "me", false, true);
    Peer& host = peers.Add(kHostId, "host", true);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    // Each other member is sent message 50 before the session closes, so the others can remove
    // this player without waiting for a timeout. The local member has no one to tell, and its
    // outbox stays empty.
    ASSERT_TRUE(session.LeaveSessionWithError(0x99));
    Settle(session, peers, 3);
    EXPECT_EQ(host.SentIds().back(), 50);
    EXPECT_EQ(peer.SentIds().back(), 50);
    EXPECT_TRUE(local.outbox.sent.empty());
    EXPECT_EQ(session.GetState(), SessionLight::STATE_NONE);
    EXPECT_EQ(session.GetPoolCount(), 4u);
}

TEST_F(JTSessionMembersTest, APropertyRequestThatMeetsAFullBufferIsSentAgainOnce) {
    PeerSession session;
    InSession(session, false);
    PeerSet peers(session);
    Peer& host = peers.Add(kHostId, "host", true);
    Settle(session, peers);
    // An answer would close the property wait, so the peer is kept silent and what is sent depends
    // on the retry alone.
    host.silent = true;
    const size_t sent = host.outbox.sent.size();
    host.outbox.fullWrites = 1;
    EXPECT_TRUE(session.SendSessionPropertyRequest(host.member));  // a full buffer counts as sent
    EXPECT_TRUE(session.IsPropertyWaitOpen());
    EXPECT_EQ(host.outbox.sent.size(), sent);
    Step(session, peers);
    ASSERT_EQ(host.outbox.sent.size(), sent + 1);
    EXPECT_EQ(host.outbox.sent.back(), ControlMessage(4));
    // The retry went through, so further steps must not send the request again, even though no
    // answer has come.
    Settle(session, peers, 2);
    EXPECT_EQ(host.outbox.sent.size(), sent + 1);

    // Without a stream the request fails and no wait opens.
    session.outboxes.erase(host.member);
    // The first request is still waiting for its answer. It is ended here, so that the failure
    // below comes from the missing stream, which the log line confirms.
    session.AbortTask();
    EXPECT_FALSE(session.SendSessionPropertyRequest(host.member));
    EXPECT_EQ(log.Count(u"_SendControlMessage> ZKOutputStreamが取得できませんでした。hPlayer=" + Tag(kHostId)), 1);
}

TEST_F(JTSessionMembersTest, VoiceChatIsEnabledOnce) {
    PeerSession session;
    InSession(session, true);
    session.EnableVoiceChat();
    EXPECT_TRUE(session.IsVoiceChatEnabled());
    EXPECT_TRUE(session.Called("StartVoiceChat"));
    // The second call must do nothing but log that voice chat is already on; the line for enabling
    // it stays at one.
    session.EnableVoiceChat();
    EXPECT_EQ(log.Count(u"既にボイスチャットが有効だったので無視します。"), 1);
    EXPECT_EQ(log.Count(u"ボイスチャットを有効にします。"), 1);
}

TEST_F(JTSessionMembersTest, AKickOutByTheApplicationIsSentAndPostsItsEvent) {
    PeerSession session;
    InSession(session, true);
    PeerSet peers(session);
    peers.Add(kLocalId, "me", true, true);
    Peer& peer = peers.Add(kPeerId, "peer", false);
    Settle(session, peers);
    session.events.clear();
    // The application asked for this kick, so it gets an event with the outcome. The kick for
    // synchronisation misses sends the same message but posts none.
    ASSERT_TRUE(session.KickOut(peer.member->GetPlayer(), SessionLight::kReasonKickedByHost));
    Step(session, peers);
    Bytes reason;
    SessionMessageWriter::AppendU32(reason, SessionLight::kReasonKickedByHost);
    EXPECT_EQ(peer.outbox.sent.back(), ControlMessage(46, reason));
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_KICK_PLAYER).size(), 1u);
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_KICK_PLAYER)[0].succeeded);
    EXPECT_EQ(log.Count(u"キックアウトを送信します。Player=<" + Tag(kPeerId) + u">"), 1);
}

TEST_F(JTSessionMembersTest, WithJoinedOnlyAJoinTellsItsHost) {
    // The notice goes out when the session's own join completes, and just in joined-only mode,
    // where the host needs it to list this member.
    for (bool joinedOnly : {false, true}) {
        JoinedOnlySetting setting(joinedOnly);
        PeerSession session;
        JTSessionPeers::FillPool(session);
        ASSERT_TRUE(session.Initialize());
        session.SetHostAbsenceGrace(10000);
        PeerSet peers(session);
        ASSERT_TRUE(session.JoinSession(ZKJT::JTSessionSearchResult()));
        Peer& host = peers.Add(kHostId, "host", true);
        Step(session, peers);
        EXPECT_EQ(session.GetState(), SessionLight::STATE_IN_SESSION);
        const std::vector<int> ids = host.SentIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 49), joinedOnly ? 1 : 0) << joinedOnly;
    }
    // The log covers both rounds, so a single line means that the round with the setting off sent
    // no notice.
    EXPECT_EQ(log.Count(u"セッション参加完了通知を送信しました。To=<" + Tag(kHostId) + u">"), 1);
}

TEST_F(JTSessionMembersTest, FinalizeReturnsEveryMemberAndClearsTheSession) {
    PeerSession session;
    JTSessionPeers::FillPool(session);
    ASSERT_TRUE(session.Initialize());
    session.SetHostAbsenceGrace(10000);
    session.SetState(SessionLight::STATE_JOINING);
    session.GetProperties().push_back(ZKJT::JTSessionProperty(7, 7, 0));
    PeerSet peers(session);
    peers.Add(kLocalId, "me", false, true, true);
    peers.Add(kHostId, "host", true, false, true);
    // Leaves one member in the failed list, so Finalize has to collect members from two places:
    // the two that joined and this one.
    Peer& failed = peers.Add(kPeerId, "failed", false, false, true);
    failed.silent = true;
    Settle(session, peers);
    Step(session, peers, 30001);
    ASSERT_EQ(session.GetFailedInitialCount(), 1u);
    ASSERT_EQ(session.GetMemberCount(), 2u);
    session.Finalize();
    EXPECT_EQ(session.GetMemberCount(), 0u);
    EXPECT_EQ(session.GetFailedInitialCount(), 0u);
    // The pool is back at four, made up of the one never used, the two joined and the failed one.
    // A member missed in either list would show here as a smaller number.
    EXPECT_EQ(session.GetPoolCount(), 4u);
    EXPECT_EQ(failed.member->GetMemberId(), 0u);  // reset for reuse
    EXPECT_FALSE(session.IsInitialized());
    EXPECT_EQ(session.GetSessionId(), 0);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_NONE);
    EXPECT_TRUE(session.GetProperties().empty());
}

TEST_F(JTSessionMembersTest, OnlyAHostHearsOfRemovedMembersAndThePlatformStepsLast) {
    for (bool hosting : {true, false}) {
        PeerSession session;
        InSession(session, hosting);
        PeerSet peers(session);
        peers.Add(kLocalId, "me", hosting, true);
        // In the second round this peer is the host, so both rounds have exactly one.
        Peer& peer = peers.Add(kPeerId, "peer", !hosting);
        Settle(session, peers);
        // Takes the host role away before the leave. Otherwise the second round would lose its
        // host and start to leave the session, and the member count of 1 would not hold.
        peer.member->SetHost(false);
        peer.member->RequestLeave(0, 0x80010001u);
        Settle(session, peers, 2);
        ASSERT_EQ(session.GetMemberCount(), 1u);
        EXPECT_EQ(session.Called("OnMemberRemoved"), hosting);
        ASSERT_FALSE(session.platformSteps.empty());
        // The session records the time of each platform step. A last entry equal to the current
        // time shows that the platform was stepped in the latest update too.
        EXPECT_EQ(session.platformSteps.back(), Now());
    }
}

}  // namespace JTSessionMembersTest
