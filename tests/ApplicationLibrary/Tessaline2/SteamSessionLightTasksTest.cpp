// The Steam lobby session's tasks against the in-process hub: creating a lobby, joining a peer's
// (full, left by its host meanwhile), start of game, the session's search result, leave and
// kick-out; and the library's host session meeting two scripted peers in one process.
#include <gtest/gtest.h>

#include <algorithm>

#include "ApplicationLibrary/Tessaline2/SteamLobbyPeers.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace SteamSessionLightTasksTest {

using SteamLobbyPeers::Bytes;
using SteamLobbyPeers::RecordedEvent;
using SteamLobbyPeers::ScriptedPeer;
using ZKJTD::SessionLight;
using ZKJTD::SteamSessionLight;

// Packs the lobby ID into eight bytes of session data, lowest byte first: 0x0186000000000099 gives
// data[0] = 0x99, data[6] = 0x86 and data[7] = 0x01. LobbyIdIn reads the same layout back, so the
// two must change together.
ZKJT::JTSessionSearchResult SearchResultFor(std::uint64_t lobby) {
    std::uint8_t data[8];
    for (int i = 0; i < 8; ++i) data[i] = static_cast<std::uint8_t>(lobby >> (8 * i));
    return ZKJT::JTSessionSearchResult(ZKJT::JTSessionPropertyList(), ZKTX::ZKWString(u"owner"),
                                       ZKJT::JTOnlineIDHandle(), data, sizeof(data));
}

// Undoes SearchResultFor by starting at data[7] and shifting eight bits up before each lower byte
// goes in. A result that does not yield eight bytes gives 0, so a comparison with a hosted lobby's
// ID then fails.
std::uint64_t LobbyIdIn(const ZKJT::JTSessionSearchResult& result) {
    std::uint8_t data[8];
    if (!result.GetSessionData(data, sizeof(data))) return 0;
    std::uint64_t lobby = 0;
    for (int i = 7; i >= 0; --i) lobby = (lobby << 8) | data[i];
    return lobby;
}

class SteamSessionLightTasksTest : public SteamLobbyPeers::SteamLobbyTest {
protected:
    // The session joins the lobby a peer hosts.
    void JoinPeersLobby(std::uint64_t lobby, int frames = 10) {
        // A failed assertion returns from this helper only, and the calling test runs on, so the
        // tests still check the join event or the state themselves. JoinSession just starts the
        // join; the frames that follow carry it through.
        ASSERT_TRUE(session->JoinSession(SearchResultFor(lobby)));
        Settle(frames);
    }
    // The list is returned by value: it shows the events up to this call and does not grow with
    // later frames, so a test takes it after settling.
    std::vector<RecordedEvent> Events(zk_int32 kind) const { return session->EventsOf(kind); }
    void AdvanceSeconds(int seconds) {
        // The clock moves before the frame, so that frame is the first to see the new time and can
        // run into a timeout without real waiting. The cast widens before the multiplication; 31
        // seconds become 31000 ms.
        clock.AdvanceMilliseconds(static_cast<zk_uint64>(seconds) * 1000);
        Frame();
    }
};

// ---- creation ----

TEST_F(SteamSessionLightTasksTest, CreatingAsksForAPublicLobbyOfTheSlotCountAndHostsIt) {
    MakeSession(4);
    // Three slots against a session capacity of four: the two numbers differ so that maxMembers ==
    // 3 below proves the lobby takes its size from the requested slots and not from the capacity.
    const std::uint64_t lobby = HostLobby(3);
    const std::vector<plat::steam::testing::LobbyInfo> lobbies = plat::steam::testing::GetLobbies();
    ASSERT_EQ(lobbies.size(), 1u);
    EXPECT_EQ(lobbies[0].id, lobby);
    EXPECT_EQ(lobbies[0].type, k_ELobbyTypePublic);
    EXPECT_EQ(lobbies[0].maxMembers, 3);
    EXPECT_EQ(lobbies[0].owner, localId);
    const auto created = Events(ZKJT::EVENT_CREATE_SESSION);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(created[0].succeeded);
    EXPECT_TRUE(session->IsHost());
    ASSERT_EQ(session->GetMemberCount(), 1u);
    EXPECT_TRUE(session->MemberOf(localId)->IsInitial());
    EXPECT_TRUE(session->MemberOf(localId)->IsHost());
    // The session's own search data carries its lobby and its host.
    ZKJT::JTSessionSearchResult result;
    session->GetSearchResult(result, false);
    // Decoding with LobbyIdIn also ties the session to the byte order of SearchResultFor, the form
    // in which the join tests hand a lobby over.
    EXPECT_EQ(LobbyIdIn(result), lobby);
    ZKTX::ZKWString owner;
    EXPECT_EQ(JTTestSupport::Text(*result.GetOwnerName(&owner)), u"host");
}

TEST_F(SteamSessionLightTasksTest, ALobbyThatIsNotMadeFailsTheCreation) {
    struct Case {
        const char* name;
        plat::steam::testing::CreateLobbyScript script;
        const char16_t* line;
    };
    // The first script value is Steam's result, which comes back in the log as result=2 for the
    // refusal. The other two cases keep the result at 1 (k_EResultOK) and must fail through the
    // timeout instead, both with the same log line.
    const Case cases[] = {
        {"refused", {2, true, false}, u"(セッション作成タスク)ロビー作成が失敗しました。result=2"},
        {"never answered", {1, false, false}, u"(セッション作成タスク)ロビー作成待ちでタイムアウトしました。"},
        {"no call", {1, true, true}, u"(セッション作成タスク)ロビー作成待ちでタイムアウトしました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases expect the same timeout line exactly once. Without clearing, the
        // third case would also count the line left by the second.
        log.Clear();
        // The script has to be in place before CreateSession, whose task makes the lobby call
        // during the frames that follow.
        plat::steam::testing::SetCreateLobbyScript(c.script);
        MakeSession();
        ASSERT_TRUE(session->CreateSession(ZKJT::JTSessionPropertyList(), false, 0));
        Settle(4);
        // Goes past the wait for the lobby. The refused case runs through this too, which shows
        // that a creation that has already failed does not report a second time.
        AdvanceSeconds(31);
        Settle(4);
        EXPECT_EQ(log.Count(c.line, ZKJT::LOG_LEVEL_ERROR), 1);
        const auto created = Events(ZKJT::EVENT_CREATE_SESSION);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_FALSE(created[0].succeeded);
        EXPECT_EQ(session->GetState(), SessionLight::STATE_NONE);
        EXPECT_EQ(session->GetLobbyId(), 0u);
        // An answer that never came may have carried a lobby the session never learnt of.
        if (c.script.result != k_EResultOK) {
            // This also leans on the order of the cases: the refused one comes first, so no lobby
            // from the unanswered ones can be in the hub yet.
            EXPECT_TRUE(plat::steam::testing::GetLobbies().empty());
        }
    }
}

// ---- join ----

TEST_F(SteamSessionLightTasksTest, JoiningAPeersLobbyTakesItsMembersAndAsksTheHostForItsProperties) {
    MakeSession();
    ScriptedPeer& host = AddPeer("lobby host");
    // The value has to be on the host before the join, because the session gets it from the answer
    // to its property request. 99 is there to be recognised at the end.
    host.properties = SessionMessageWriter::PropertyListBuilder().Int32(7, 99).Build();
    const std::uint64_t lobby = host.CreateLobby(4);
    JoinPeersLobby(lobby);
    const auto joined = Events(ZKJT::EVENT_JOIN_SESSION);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_TRUE(joined[0].succeeded);
    EXPECT_EQ(session->GetLobbyId(), lobby);
    EXPECT_FALSE(session->IsHost());
    // The host is taken from the lobby's owner as the join finds it; the local player entered
    // second and so must not be host itself.
    EXPECT_EQ(session->GetHost().GetSteamId(), host.Id());
    // A member already in the lobby when the session enters counts as initial, unlike a peer that
    // comes into a running session.
    EXPECT_TRUE(session->MemberOf(host.Id())->IsInitial());
    // The check, then the property request; the host's properties are the session's now.
    EXPECT_EQ(host.ControlIdsFrom(localId), (std::vector<int>{12, 4}));
    ASSERT_EQ(session->GetProperties().size(), 1u);
    EXPECT_EQ(session->GetProperties()[0].GetInt32(), 99);
    EXPECT_EQ(JoinEventsOf(host.Id()), 1);
}

TEST_F(SteamSessionLightTasksTest, AFullLobbyFailsTheJoinAfterItsSuspensionWithTheFullCode) {
    MakeSession();
    ScriptedPeer& host = AddPeer("lobby host");
    // A lobby with one place is already full with its own host in it, so the session's attempt to
    // enter is turned down.
    const std::uint64_t lobby = host.CreateLobby(1);
    JoinPeersLobby(lobby);
    EXPECT_EQ(log.Count(u"(セッション参加タスク)ロビー参加が失敗しました。result=4", ZKJT::LOG_LEVEL_ERROR), 1);
    const auto joined = Events(ZKJT::EVENT_JOIN_SESSION);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_FALSE(joined[0].succeeded);
    // The log shows Steam's own answer, 4, while the event carries the library's code for it.
    // Comparing as unsigned 32 bits lets a code with its top bit set match even if the event holds
    // it as a signed number.
    EXPECT_EQ(static_cast<zk_uint32>(joined[0].value), SteamSessionLight::kErrorLobbyFull);
    // The suspension went through the lobby leave before the event.
    EXPECT_EQ(log.Count(u"(セッション脱退タスク)セッション脱退フェーズ実行"), 1);
    EXPECT_EQ(session->GetState(), SessionLight::STATE_NONE);
    EXPECT_EQ(session->GetLobbyId(), 0u);
}

TEST_F(SteamSessionLightTasksTest, SearchDataWithoutALobbyIdEndsTheJoinAtOnce) {
    MakeSession();
    // Half of the eight bytes a lobby ID takes, so no ID can be read from them.
    const std::uint8_t shortData[4] = {1, 2, 3, 4};
    // JoinSession still returns true: the bad data is found when the task runs, and the caller
    // learns of it only through the failed join event.
    ASSERT_TRUE(session->JoinSession(ZKJT::JTSessionSearchResult(ZKJT::JTSessionPropertyList(), ZKTX::ZKWString(),
                                                                 ZKJT::JTOnlineIDHandle(), shortData, 4)));
    Settle(4);
    EXPECT_EQ(log.Count(u"検索結果のセッション情報が不正です。参加処理を中断します。", ZKJT::LOG_LEVEL_ERROR), 1);
    const auto joined = Events(ZKJT::EVENT_JOIN_SESSION);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_FALSE(joined[0].succeeded);
    EXPECT_TRUE(plat::steam::testing::GetLobbies().empty());
}

TEST_F(SteamSessionLightTasksTest, TheHostLeavingDuringThePropertyWaitSendsTheJoinBackToItsRequest) {
    MakeSession();
    ScriptedPeer& host = AddPeer("lobby host");
    // A silent host keeps the join inside its wait for the properties, the one phase in which its
    // departure is to be tested.
    host.answerPropertyRequest = false;
    const std::uint64_t lobby = host.CreateLobby(4);
    JoinPeersLobby(lobby);
    EXPECT_EQ(host.ControlIdsFrom(localId), (std::vector<int>{12, 4}));
    // No event yet, neither success nor failure: entering the lobby is not enough, the join ends
    // only with the properties.
    EXPECT_TRUE(Events(ZKJT::EVENT_JOIN_SESSION).empty());
    host.LeaveLobby(lobby);
    Settle(6);
    EXPECT_EQ(log.Count(u"(セッション参加タスク)セッションプロパティ受信待ちの間にホストが脱退しました。",
                        ZKJT::LOG_LEVEL_WARNING),
              1);
    // Once for the first request and once more after the host has gone. The second run ends the
    // join as failed, so the way back to this phase does not turn into an endless wait.
    EXPECT_EQ(log.Count(u"(セッション参加タスク)セッションプロパティ要求送信フェーズ実行"), 2);
    // No member hosts any more: the second request finds nobody to ask.
    EXPECT_EQ(log.Count(u"(セッション参加タスク)セッションプロパティ要求送信対象のホストが見つかりません。"), 1);
    const auto joined = Events(ZKJT::EVENT_JOIN_SESSION);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_FALSE(joined[0].succeeded);
}

TEST_F(SteamSessionLightTasksTest, AHostAbsentBeyondTheGraceEndsAMigratingSession) {
    MakeSession();
    ScriptedPeer& host = AddPeer("lobby host");
    // Migration is a property of the host's session. It reaches this session only with the answer
    // to the property request, so it must be set before the join.
    host.properties = SessionMessageWriter::PropertyListBuilder().Int32(ZKJT::PropertyID_MigrationEnabled, 1).Build();
    const std::uint64_t lobby = host.CreateLobby(4);
    JoinPeersLobby(lobby);
    ASSERT_EQ(session->GetState(), SessionLight::STATE_IN_SESSION);
    host.LeaveLobby(lobby);
    Settle(4);
    // Migration keeps the session past the host's departure, until the grace runs out.
    EXPECT_EQ(session->GetState(), SessionLight::STATE_IN_SESSION);
    // Eleven seconds exceed the grace for a missing host, which the four frames above did not use
    // up. The frames after this give the leave task time to reach its event.
    AdvanceSeconds(11);
    Settle(8);
    EXPECT_EQ(log.Count(u"一定時間ホスト不在が続いたので脱退します。", ZKJT::LOG_LEVEL_WARNING), 1);
    const auto left = Events(ZKJT::EVENT_LEAVE_SESSION);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(static_cast<zk_uint32>(left[0].value), SessionLight::kReasonHostGone);
    EXPECT_EQ(session->GetLobbyId(), 0u);
}

// ---- start of game and search result ----

TEST_F(SteamSessionLightTasksTest, AStartOfGameFromTheHostWithoutJoinInProgressFailsWithoutAnEvent) {
    MakeSession();
    ScriptedPeer& host = AddPeer("lobby host");
    const std::uint64_t lobby = host.CreateLobby(4);
    JoinPeersLobby(lobby);
    ASSERT_EQ(session->GetState(), SessionLight::STATE_IN_SESSION);
    // Control message 29 is the host's start of game. The scripted host was given no properties,
    // so the session has no join-in-progress entry when it arrives.
    host.SendControl(localId, 29);
    Settle(4);
    EXPECT_EQ(log.Count(u"Steamでは途中参加の無効に対応していません。", ZKJT::LOG_LEVEL_ERROR), 1);
    EXPECT_TRUE(Events(ZKJT::EVENT_START_GAME).empty());
    // The refused start costs only the start: the session stays joined, and since no event is
    // raised, the log line is the one sign of the failure.
    EXPECT_EQ(session->GetState(), SessionLight::STATE_IN_SESSION);
}

TEST_F(SteamSessionLightTasksTest, AStartOfGameWithJoinInProgressRunsTheGame) {
    MakeSession();
    ZKJT::JTSessionPropertyList properties;
    // Set at creation, because the start of game looks at the session's own properties. The test
    // before this one shows the same start failing without it.
    properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_JoinInProgress, zk_int32(1), 0));
    ASSERT_TRUE(session->CreateSession(properties, false, 0));
    Settle();
    ASSERT_TRUE(session->StartGame(false));
    Settle(3);
    // The Steam part logs that it has nothing to do for a start of game; the event and the change
    // to STATE_GAME follow all the same.
    EXPECT_EQ(log.Count(u"SteamではStartGameで何もしません。"), 1);
    const auto started = Events(ZKJT::EVENT_START_GAME);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].succeeded);
    EXPECT_EQ(session->GetState(), SessionLight::STATE_GAME);
}

TEST_F(SteamSessionLightTasksTest, ASessionNotYetJoinedGivesAnEmptySearchResult) {
    MakeSession();
    // An unanswered lobby call holds the session in STATE_JOINING, between the request and a
    // usable lobby.
    plat::steam::testing::SetCreateLobbyScript({1, false, false});
    ASSERT_TRUE(session->CreateSession(ZKJT::JTSessionPropertyList(), false, 0));
    Settle(2);
    ASSERT_EQ(session->GetState(), SessionLight::STATE_JOINING);
    // The result starts out filled with a lobby, so IsValid() being false at the end shows that
    // the call emptied it and did not just leave it alone.
    ZKJT::JTSessionSearchResult result = SearchResultFor(0x0186000000000099ull);
    session->GetSearchResult(result, true);
    EXPECT_EQ(log.Count(u"セッションに参加していないため、セッションの検索結果が取得できませんでした",
                        ZKJT::LOG_LEVEL_ERROR),
              1);
    EXPECT_FALSE(result.IsValid());
}

// ---- leave and kick-out ----

TEST_F(SteamSessionLightTasksTest, LeavingLeavesTheLobbyAndTheOthersSeeIt) {
    MakeSession();
    const std::uint64_t lobby = HostLobby();
    ScriptedPeer& peer = AddPeer("peer");
    JoinPeer(peer);
    ASSERT_TRUE(session->LeaveSession(SessionLight::kReasonApplicationLeave));
    Settle(6);
    const auto left = Events(ZKJT::EVENT_LEAVE_SESSION);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].succeeded);
    EXPECT_EQ(session->GetLobbyId(), 0u);
    EXPECT_EQ(session->GetState(), SessionLight::STATE_NONE);
    const std::vector<plat::steam::testing::LobbyInfo> lobbies = plat::steam::testing::GetLobbies();
    // The lobby outlives the session's leave because the peer is still inside; the peer is then
    // its only member and has become its owner.
    ASSERT_EQ(lobbies.size(), 1u);
    EXPECT_EQ(lobbies[0].id, lobby);
    EXPECT_EQ(lobbies[0].members, std::vector<uint64_t>{peer.Id()});
    EXPECT_EQ(lobbies[0].owner, peer.Id());
}

TEST_F(SteamSessionLightTasksTest, OnlyTheHostSendsAKickOut) {
    MakeSession();
    HostLobby();
    ScriptedPeer& peer = AddPeer("peer");
    JoinPeer(peer);
    ASSERT_TRUE(session->KickOut(session->MemberOf(peer.Id())->GetPlayer(), 0xFF000019u));
    Settle(3);
    ASSERT_EQ(peer.ControlIdsFrom(localId).back(), 46);
    const Bytes& notice = peer.received.back().message;
    ASSERT_EQ(notice.size(), 11u);
    // The notice is eleven bytes long: seven in front, then the four bytes of the reason, highest
    // first, so 0xFF000019 appears as FF 00 00 19.
    EXPECT_EQ(Bytes(notice.begin() + 7, notice.end()), (Bytes{0xFF, 0x00, 0x00, 0x19}));
    EXPECT_EQ(Events(ZKJT::EVENT_KICK_PLAYER).size(), 1u);

    // Only the session's host flag changes; lobby, peer and connection stay as they were, so the
    // different outcome below can come from nothing else.
    session->SetHost(false);
    // Still returns true: the host check sits in the task that runs later, which is why the skip
    // shows up in the log and not in the return value.
    ASSERT_TRUE(session->KickOut(session->MemberOf(peer.Id())->GetPlayer(), 0xFF000019u));
    Settle(3);
    EXPECT_EQ(log.Count(u"ホストではないのでキックアウトをスキップします。", ZKJT::LOG_LEVEL_WARNING), 1);
    const std::vector<int> sent = peer.ControlIdsFrom(localId);
    // Counts over everything the peer has received, so the single 46 is the notice from the first
    // call and the second call added none.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 46), 1);
}

// ---- property change ----

TEST_F(SteamSessionLightTasksTest, APropertyChangeMergesIntoTheSessionsListAndSendsItToTheOthers) {
    MakeSession(4);
    ZKJT::JTSessionPropertyList properties;
    properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, zk_int32(4), 0));
    properties.push_back(ZKJT::JTSessionProperty(5, zk_int32(1), 0));
    ASSERT_TRUE(session->CreateSession(properties, false, 0));
    Settle();
    ScriptedPeer& peer = AddPeer("peer");
    JoinPeer(peer);
    // No request of the library starts this task; it is queued as a request would queue it.
    auto* task = new (ZKJTD::GetLibraryAllocator()) SessionLight::SessionTaskInfo(
        ZKJTD::TaskManager::MakePhase(&SessionLight::BeginPropertyChange), ZKJT::EVENT_STORE_SESSION_PROPERTY);
    // Type 5 is already in the session's list with the value 1 and must be replaced by 2; type 6
    // is new and must be appended.
    task->properties.push_back(ZKJT::JTSessionProperty(5, zk_int32(2), 0));
    task->properties.push_back(ZKJT::JTSessionProperty(6, zk_int32(3), 0));
    // The properties are filled in before this call, and the test does not touch the task again
    // once the session has it.
    session->AddTask(task);
    Settle(3);
    // Peers receive the whole merged list and not just the changes: the untouched slot count 4
    // goes along with 5=2 and 6=3, in the order of the session's list.
    const Bytes expected = SessionMessageWriter::ControlMessage(24, SessionMessageWriter::PropertyListBuilder()
                                                                        .Int32(ZKJT::PropertyID_TotalSlotCount, 4)
                                                                        .Int32(5, 2)
                                                                        .Int32(6, 3)
                                                                        .Build());
    EXPECT_EQ(peer.received.back().message, expected);
    ASSERT_EQ(session->GetProperties().size(), 3u);
    // Index 1 is the place type 5 had at creation, so an update keeps a property's position.
    EXPECT_EQ(session->GetProperties()[1].GetInt32(), 2);
    EXPECT_EQ(log.Count(u"プロパティを更新しました：TYPE=5, VALUE=2, OLDVALUE=1"), 1);
    EXPECT_EQ(log.Count(u"プロパティを追加しました：TYPE=6, VALUE=3"), 1);
    const auto stored = Events(ZKJT::EVENT_STORE_SESSION_PROPERTY);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].succeeded);
}

// ---- in one process ----

TEST_F(SteamSessionLightTasksTest, TheHostSessionAndTwoScriptedPeersMeetInALobby) {
    MakeSession(4);
    ZKJT::JTSessionPropertyList properties;
    properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, zk_int32(4), 0));
    properties.push_back(ZKJT::JTSessionProperty(5, zk_int32(1234), 0));
    ASSERT_TRUE(session->CreateSession(properties, false, 0));
    Settle();
    ScriptedPeer& first = AddPeer("first");
    ScriptedPeer& second = AddPeer("second");
    first.JoinLobby(session->GetLobbyId());
    second.JoinLobby(session->GetLobbyId());
    Settle();
    EXPECT_EQ(JoinEventsOf(first.Id()), 1);
    EXPECT_EQ(JoinEventsOf(second.Id()), 1);

    // Control messages both ways: a property request from a peer is answered with the list.
    first.SendControl(localId, 4);
    Settle(3);
    EXPECT_EQ(first.ControlIdsFrom(localId), (std::vector<int>{12, 24}));
    // The second peer has only its connection check, 12: the property list goes to the peer that
    // asked, not to the lobby at large.
    EXPECT_EQ(second.ControlIdsFrom(localId), std::vector<int>{12});
    const Bytes expected = SessionMessageWriter::ControlMessage(
        24, SessionMessageWriter::PropertyListBuilder().Int32(ZKJT::PropertyID_TotalSlotCount, 4).Int32(5, 1234).Build());
    EXPECT_EQ(first.received.back().message, expected);

    // A peer leaves the lobby: its member leaves with the lobby's reason.
    second.LeaveLobby(session->GetLobbyId());
    Settle(4);
    const auto leaves = session->LeavesOf(second.Id());
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].reason, SteamSessionLight::kReasonLobbyLeft);
    EXPECT_EQ(log.Count(u"イベント<EVENT_LEAVE_PLAYER>"), 1);
    EXPECT_EQ(session->MemberOf(second.Id()), nullptr);
    // Only the member that left is removed. The other peer keeps its member and the session stays
    // in its state.
    EXPECT_NE(session->MemberOf(first.Id()), nullptr);
    EXPECT_EQ(session->GetState(), SessionLight::STATE_IN_SESSION);
}

}  // namespace SteamSessionLightTasksTest
