/*
 * Drives a light session step by step and checks the state, hook calls, events and log lines that
 * follow. Requests such as CreateSession, JoinSession and LeaveSession queue a task and answer
 * whether that worked; the phases run in Update, which Step calls after moving the test clock. The
 * test session records the hooks and events it sees, and its flags hold back or fail single
 * phases. Create brings a session to the hosted in-session state with empty records, and the tests
 * for leaving, games, visibility, memory shortage and threads start from there.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"

#include <gtest/gtest.h>

#include <thread>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSocketManager.h"

namespace JTSessionLightTest {

using JTSessionTestSupport::EventRecord;
using JTSessionTestSupport::TestSession;
using ZKJTD::SessionLight;

// Widens byte by byte, which is right for ASCII only. It is used here for decimal digits.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class JTSessionLightTest : public JTTestSupport::SessionLibraryTest {
protected:
    // One step of the session at the clock's time after moving it on.
    void Step(TestSession& session, zk_uint64 milliseconds = 1) {
        // One millisecond by default, so a few steps stay far below the 30000 ms a task is given.
        // A test that wants a timeout passes a larger value.
        clock.AdvanceMilliseconds(milliseconds);
        session.Update();
    }
    // A session that has completed its creation (hosted, state 2).
    void Create(TestSession& session) {
        // A failed ASSERT leaves this helper but not the test that called it, so a broken creation
        // also shows up as later failures in the caller.
        ASSERT_TRUE(session.Initialize());
        session.SetHostAbsenceGrace(10000);
        ZKJT::JTSessionPropertyList properties;
        ASSERT_TRUE(session.CreateSession(properties, false, 0));
        Step(session);
        ASSERT_EQ(session.GetState(), SessionLight::STATE_IN_SESSION);
        // The creation's own event and hook calls are removed, so the tests can expect empty lists
        // or exact counts for what they do next.
        session.events.clear();
        session.calls.clear();
    }
};

TEST_F(JTSessionLightTest, InitializeTakesFreshIdsOnceAndSetsTheControlChannel) {
    TestSession first;
    TestSession second;
    EXPECT_EQ(first.GetSessionId(), 0u);
    ASSERT_TRUE(first.Initialize());
    const zk_uint32 id = first.GetSessionId();
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(first.Initialize());  // a second call keeps the id
    EXPECT_EQ(first.GetSessionId(), id);
    ASSERT_TRUE(second.Initialize());
    // The refused second Initialize of the first session must not use up an id, or this would be
    // id + 2.
    EXPECT_EQ(second.GetSessionId(), id + 1);
    EXPECT_TRUE(log.Has(u"INITS=" + Wide(std::to_string(id)), ZKJT::LOG_LEVEL_DEBUG));

    const JTDataType& control = first.GetControlDataType();
    EXPECT_EQ(control.id, 0x80000001u);
    EXPECT_EQ(control.kind, 0x1001u);
    EXPECT_EQ(control.port, 10010);
    EXPECT_EQ(control.options, 4u);
    EXPECT_EQ(control.receiveSize, 2048u);
    EXPECT_EQ(control.sendSize, 2048u);
    EXPECT_EQ(control.thirdSize, 4096u);

    // A finalised session starts over with a new id: ids are never reused.
    first.Finalize();
    EXPECT_EQ(first.GetSessionId(), 0u);
    ASSERT_TRUE(first.Initialize());
    // The value id + 1 belongs to the second session, so the next fresh one is id + 2.
    EXPECT_EQ(first.GetSessionId(), id + 2);
}

TEST_F(JTSessionLightTest, TheGameDataTypeAndValidity) {
    const JTDataType game = JTDataType::GameData();
    EXPECT_EQ(game.id, 0u);
    EXPECT_EQ(game.kind, 0x1001u);
    EXPECT_EQ(game.port, 102);
    EXPECT_EQ(game.options, 0x40000020u);
    EXPECT_EQ(game.receiveSize, 0x4000u);
    EXPECT_EQ(game.sendSize, 0x4000u);
    EXPECT_EQ(game.thirdSize, 0x10000u);
    EXPECT_EQ(game.reserved, 0u);
    EXPECT_TRUE(game.IsValid());
    // A default-made type is invalid, and so is one that lacks only its kind. An id of 0 is no
    // obstacle, as the game type has it and is valid.
    EXPECT_FALSE(JTDataType().IsValid());
    JTDataType noKind = game;
    noKind.kind = 0;
    EXPECT_FALSE(noKind.IsValid());
}

TEST_F(JTSessionLightTest, AControlEntryOnlyMovesTheControlPort) {
    TestSession session;
    ASSERT_TRUE(session.Initialize());
    JTDataType control = JTDataType::Control();
    control.port = 20020;
    // An option value unlike the built-in 4 is offered to show that it is ignored: the port is the
    // only field taken over from a control entry.
    control.options = 99;
    session.SetDataTypes(&control, 1);
    EXPECT_TRUE(session.GetDataTypes().empty());
    EXPECT_EQ(session.GetControlDataType().port, 20020);
    EXPECT_EQ(session.GetControlDataType().options, 4u);
    EXPECT_EQ(log.Count(u"制御用ポートを10010から20020へ置き換えます。"), 1);

    // The control entry is taken out again on the second call, so one of the two entries remains
    // in the list.
    const JTDataType types[] = {JTDataType::GameData(), control};
    session.SetDataTypes(types, 2);  // replaces the list; order kept
    ASSERT_EQ(session.GetDataTypes().size(), 1u);
    EXPECT_EQ(session.GetDataTypes()[0].port, 102);
}

TEST_F(JTSessionLightTest, ReserveBufferWithoutCapacityIsAtOnceTrue) {
    TestSession none(0);
    EXPECT_TRUE(none.ReserveBuffer());
    EXPECT_TRUE(none.ReserveBuffer());
    TestSession four(4);
    EXPECT_TRUE(four.ReserveBuffer());
    // One session was asked twice and still must not log the message about a repeated reservation,
    // because without capacity nothing was reserved the first time.
    EXPECT_EQ(log.Count(u"既にバッファ確保済みのセッションで再確保を行おうとしました。"), 0);
}

TEST_F(JTSessionLightTest, AcceptAddressRefusesOutsideASessionAndAsksTheFilter) {
    // Counts how often it is asked and keeps the role it was told, while the test chooses the
    // answer. It is declared before the session that receives its address, so it is destroyed
    // later.
    struct Filter : SessionLight::ConnectionFilter {
        bool answer = false;
        int asked = 0;
        bool host = false;
        bool Accept(const ZKJT::JTPlayerDataHandle&, bool isHost) override {
            ++asked;
            host = isHost;
            return answer;
        }
    } filter;
    TestSession session(nullptr, 0, &filter, 0);
    ASSERT_TRUE(session.Initialize());
    const ZKJTD::SocketManager::Address address{0x7F000001u, 3000};
    ZKJTD::PlayerDataManager::Start();
    ZKJTD::SteamPlayerData templateData(ZKJTD::PlayerDataManager::GetInstance()->CreateOnlineIDFromBinary(
                                            "\x01\x02\x03\x04\x05\x06\x07\x08", 8),
                                        "peer");
    // This is the player the test session finds for an address. While it is valid, the decision
    // gets as far as the filter.
    session.addressPlayer = ZKJTD::PlayerDataManager::GetInstance()->GetOrCreateHandle(templateData);
    ASSERT_TRUE(session.addressPlayer.IsValid());

    // Both states refuse before the filter is consulted, which is why its counter is still 0 after
    // the loop.
    for (zk_int32 state : {SessionLight::STATE_NONE, SessionLight::STATE_LEAVING}) {
        session.SetState(state);
        EXPECT_FALSE(session.AcceptAddress(nullptr, address)) << state;
    }
    EXPECT_EQ(log.Count(u"セッション状態が無効だったので不明パケットを無視します。"), 2);
    EXPECT_EQ(filter.asked, 0);

    session.SetState(SessionLight::STATE_IN_SESSION);
    session.SetHost(true);
    // In a session the result is the filter's answer: first false, then true, which makes two
    // questions in all.
    EXPECT_FALSE(session.AcceptAddress(nullptr, address));
    filter.answer = true;
    EXPECT_TRUE(session.AcceptAddress(nullptr, address));
    EXPECT_EQ(filter.asked, 2);
    EXPECT_TRUE(filter.host);

    // The filter would still say yes, so the refusal that follows can only come from the missing
    // player, and it has a message of its own.
    session.addressPlayer.Release();
    EXPECT_FALSE(session.AcceptAddress(nullptr, address));
    EXPECT_EQ(log.Count(u"自分のセッションでなかったので不明パケットを無視します。"), 1);
    session.Finalize();
}

TEST_F(JTSessionLightTest, SessionsHoldTheSocketManagerWhileTheyLive) {
    // Others may hold the manager too, so the test compares with the count found at the start and
    // not with a fixed number.
    const zk_int32 before = ZKJTD::SocketManager::GetInstance()->GetReferenceCount();
    {
        TestSession session;
        EXPECT_EQ(ZKJTD::SocketManager::GetInstance()->GetReferenceCount(), before + 1);
        // With nothing registered the manager has no streams for anybody.
        EXPECT_EQ(ZKJTD::SocketManager::GetInstance()->FindSocketIndex(ZKJT::JTPlayerDataHandle()), -1);
    }
    EXPECT_EQ(ZKJTD::SocketManager::GetInstance()->GetReferenceCount(), before);
}

TEST_F(JTSessionLightTest, TheLastReleaseDeletesTheSession) {
    // The session comes from the library allocator because its last Release deletes it. The
    // pointer is dead after that call, so the log line is the evidence.
    TestSession* session = new (ZKJTD::GetLibraryAllocator()) TestSession();
    session->AddRef();
    session->Release();
    EXPECT_EQ(log.Count(u"参照者がなくなったので軽量セッションを削除します。Host=0"), 1);
}

// ---- tasks ----

TEST_F(JTSessionLightTest, CreationRunsThroughVoiceToStateTwoAndPostsItsEvent) {
    TestSession session;
    ASSERT_TRUE(session.Initialize());
    ZKJT::JTSessionPropertyList properties;
    ASSERT_TRUE(session.CreateSession(properties, true, 7));
    EXPECT_EQ(log.Count(u"<セッション作成>タスクを作成します。sessionID="), 1);
    EXPECT_EQ(log.Count(u" bAnyServer=1"), 1);
    // No flag holds a phase back, so this single step carries the creation through all its phases
    // and posts its event.
    Step(session);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_IN_SESSION);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_CREATE_SESSION).size(), 1u);
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_CREATE_SESSION)[0].succeeded);
    EXPECT_EQ(session.EventsOf(ZKJT::EVENT_CREATE_SESSION)[0].sessionId, static_cast<zk_int32>(session.GetSessionId()));
    EXPECT_EQ(session.GetPendingCount(), 0u);
    EXPECT_EQ(log.Count(u"一連のセッション作成処理が完了しました"), 1);
}

TEST_F(JTSessionLightTest, ATaskDeadlineCountsFromItsRequest) {
    TestSession session;
    ASSERT_TRUE(session.Initialize());
    // The clock moves only when the test moves it, so the deadline can be compared exactly with
    // this time plus 30000.
    const zk_uint64 queued = ZKJTD::LibrarySettings::GetInstance()->NowMilliseconds();
    session.holdJoin = true;
    ASSERT_TRUE(session.JoinSession(ZKJT::JTSessionSearchResult()));
    // The join is already the running task before the first step, and its time limit has begun
    // with the request.
    EXPECT_EQ(session.GetRunningTask()->deadline, queued + 30000);
    // Requested at the same clock time as the join, so the leave's 30000 ms run out while it is
    // still waiting behind it.
    ASSERT_TRUE(session.LeaveSession(SessionLight::kReasonApplicationLeave));
    // The migration state changes with the request itself, not when the leave task gets its turn.
    EXPECT_EQ(session.GetMigrationState(), SessionLight::MIGRATION_LEAVING);
    Step(session);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_JOINING);
    // The slow join outlives the leave's deadline; the leave's first phase then aborts it.
    Step(session, 30500);
    // The clock now stands at queued + 30501, beyond both deadlines. The join may still finish
    // once it is let go, and the leave is the one to be cut off.
    session.holdJoin = false;
    Step(session);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_JOIN_SESSION).size(), 1u);
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_JOIN_SESSION)[0].succeeded);
    Step(session);
    // Exactly one message: the late join did not count as timed out.
    EXPECT_EQ(log.Count(u"タイムアウトしていたためタスクを中断します。"), 1);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION).size(), 1u);
    const EventRecord leave = session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0];
    EXPECT_FALSE(leave.succeeded);
    EXPECT_EQ(static_cast<zk_uint32>(leave.value), SessionLight::kErrorTaskAborted);
    // The aborted leave did none of its work, so the session that the join set up is still there.
    EXPECT_EQ(session.GetState(), SessionLight::STATE_IN_SESSION);
    EXPECT_EQ(session.GetPendingCount(), 0u);
}

TEST_F(JTSessionLightTest, AFailedJoinLeavesCleanlyAndTheLeaveBehindItIsRefused) {
    TestSession session;
    ASSERT_TRUE(session.Initialize());
    session.joinFailure = 0x12345;
    ASSERT_TRUE(session.JoinSession(ZKJT::JTSessionSearchResult()));
    ASSERT_TRUE(session.LeaveSession(SessionLight::kReasonApplicationLeave));
    Step(session);
    // The join turned into a suspension and ran the leave steps in the same step.
    EXPECT_EQ(session.GetState(), SessionLight::STATE_NONE);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_JOIN_SESSION).size(), 1u);
    EXPECT_FALSE(session.EventsOf(ZKJT::EVENT_JOIN_SESSION)[0].succeeded);
    EXPECT_EQ(session.EventsOf(ZKJT::EVENT_JOIN_SESSION)[0].value, 0x12345);
    // The leave task is still queued behind the failed join. The clean-up that the join ran itself
    // posts no leave event.
    EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION).empty());
    // The order matters: the first leave hook runs before voice chat ends, and the sockets go
    // last, so both earlier steps still have them.
    EXPECT_LT(session.IndexOf("LeaveBeforeVoiceEnd"), session.IndexOf("EndVoiceChat"));
    EXPECT_LT(session.IndexOf("EndVoiceChat"), session.IndexOf("RemoveSockets"));

    // Only now does the queued leave start. It finds state 0, since the join has already cleaned
    // up, and is cancelled with the abort error.
    Step(session);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION).size(), 1u);
    EXPECT_FALSE(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].succeeded);
    EXPECT_EQ(static_cast<zk_uint32>(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].value),
              SessionLight::kErrorTaskAborted);
    EXPECT_EQ(log.Count(u"脱退タスクを始めようとしましたが、予期せぬ状態だったのでキャンセルしました。state=0"), 1);
}

TEST_F(JTSessionLightTest, ACreationOrJoinWhoseVoiceFailsEndsAsAFailureAfterTheLeaveSteps) {
    for (zk_int32 kind : {ZKJT::EVENT_CREATE_SESSION, ZKJT::EVENT_JOIN_SESSION}) {
        TestSession session;
        ASSERT_TRUE(session.Initialize());
        // Creation or join itself works, and the voice phase after it fails, so there is something
        // to undo.
        session.voiceStarts = false;
        if (kind == ZKJT::EVENT_CREATE_SESSION) ASSERT_TRUE(session.CreateSession(ZKJT::JTSessionPropertyList(), false, 0));
        else ASSERT_TRUE(session.JoinSession(ZKJT::JTSessionSearchResult()));
        Step(session);
        EXPECT_EQ(session.GetState(), SessionLight::STATE_NONE) << kind;
        // The caller gets one event, of the kind it asked for. The leave steps taken on the way
        // out add none of their own.
        ASSERT_EQ(session.events.size(), 1u) << kind;
        EXPECT_EQ(session.events[0].kind, kind);
        EXPECT_FALSE(session.events[0].succeeded);
        // No hook supplied an error here, so the event carries the general abort code, unlike a
        // failed join that brings its own value.
        EXPECT_EQ(static_cast<zk_uint32>(session.events[0].value), SessionLight::kErrorTaskAborted);
        EXPECT_TRUE(session.Called("RemoveSockets"));
        EXPECT_EQ(session.GetPendingCount(), 0u);
    }
    // The log spans both rounds, one failure for the creation and one for the join.
    EXPECT_EQ(log.Count(u"ボイスチャット初期化フェーズ失敗"), 2);
}

TEST_F(JTSessionLightTest, LeavingARunningGameEndsTheGameFirst) {
    struct Case {
        bool startGame;
        bool runsGameEnd;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        TestSession session;
        Create(session);
        if (c.startGame) {
            ASSERT_TRUE(session.StartGame(false));
            Step(session);
            ASSERT_EQ(session.GetState(), SessionLight::STATE_GAME);
            ASSERT_EQ(session.EventsOf(ZKJT::EVENT_START_GAME).size(), 1u);
        }
        // Cleared in each round, so the message about the skipped game end is counted for this
        // round alone: 0 with a running game, 1 without.
        log.Clear();
        ASSERT_TRUE(session.LeaveSession(SessionLight::kReasonApplicationLeave));
        Step(session);
        EXPECT_EQ(session.Called("LeaveRunningGame"), c.runsGameEnd);
        EXPECT_EQ(log.Count(u"StartGameが実行されていなかったのでEndGameをスキップ。"), c.runsGameEnd ? 0 : 1);
        if (c.runsGameEnd) {
            EXPECT_LT(session.IndexOf("LeaveRunningGame"), session.IndexOf("EndVoiceChat"));
        }
        EXPECT_LT(session.IndexOf("LeaveBeforeVoiceEnd"), session.IndexOf("EndVoiceChat"));
        EXPECT_EQ(session.GetState(), SessionLight::STATE_NONE);
        ASSERT_EQ(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION).size(), 1u);
        EXPECT_TRUE(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].succeeded);
        // A leave that succeeds hands the caller's reason back as the event's value.
        EXPECT_EQ(static_cast<zk_uint32>(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].value),
                  SessionLight::kReasonApplicationLeave);
    }
}

TEST_F(JTSessionLightTest, TheVoiceEndWaitHoldsTheLeaveAndAFailedVoiceEndFailsIt) {
    TestSession session;
    Create(session);
    // The voice end is accepted but not finished yet, so the leave has to wait. This differs from
    // voiceEnds below, which makes ending voice fail outright.
    session.voiceEnded = false;
    ASSERT_TRUE(session.LeaveSessionWithError(0x77));
    Step(session);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_LEAVING);
    // A second step shows that the wait lasts as long as needed and that the sockets stay until
    // voice chat is done.
    Step(session);
    EXPECT_FALSE(session.Called("RemoveSockets"));
    session.voiceEnded = true;
    Step(session);
    EXPECT_TRUE(session.Called("RemoveSockets"));
    EXPECT_EQ(log.Count(u"エラー脱退通知を全員に送信します。"), 1);
    ASSERT_EQ(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION).size(), 1u);
    EXPECT_EQ(session.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].value, 0x77);

    TestSession failing;
    Create(failing);
    failing.voiceEnds = false;
    ASSERT_TRUE(failing.LeaveSession(0x55));
    Step(failing);
    ASSERT_EQ(failing.EventsOf(ZKJT::EVENT_LEAVE_SESSION).size(), 1u);
    EXPECT_FALSE(failing.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].succeeded);
    // The failed leave keeps the caller's reason 0x55 as its value and does not replace it with
    // the abort code.
    EXPECT_EQ(failing.EventsOf(ZKJT::EVENT_LEAVE_SESSION)[0].value, 0x55);
    EXPECT_EQ(failing.GetPendingCount(), 0u);
}

TEST_F(JTSessionLightTest, StartGameFromAPeerPostsNothingAndOutsideASessionIsAborted) {
    TestSession session;
    Create(session);
    // The argument true marks a start that came from a peer. The state changes as for a local
    // start, but the application gets no event.
    ASSERT_TRUE(session.StartGame(true));
    Step(session);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_GAME);
    EXPECT_TRUE(session.events.empty());

    TestSession idle;
    ASSERT_TRUE(idle.Initialize());
    ASSERT_TRUE(idle.StartGame(false));
    Step(idle);
    ASSERT_EQ(idle.EventsOf(ZKJT::EVENT_START_GAME).size(), 1u);
    EXPECT_FALSE(idle.EventsOf(ZKJT::EVENT_START_GAME)[0].succeeded);
    EXPECT_EQ(static_cast<zk_uint32>(idle.EventsOf(ZKJT::EVENT_START_GAME)[0].value), SessionLight::kErrorTaskAborted);
    // The state is checked before the phase runs, so the game hook must not have been reached.
    EXPECT_FALSE(idle.Called("StartGamePhase"));
}

TEST_F(JTSessionLightTest, VisibilityEndsWithItsEventFailureAndTheDefaultError) {
    for (bool show : {true, false}) {
        TestSession session;
        Create(session);
        ASSERT_TRUE(session.SetVisible(show));
        Step(session);
        const zk_int32 kind = show ? ZKJT::EVENT_SHOW_SESSION : ZKJT::EVENT_HIDE_SESSION;
        ASSERT_EQ(session.EventsOf(kind).size(), 1u) << show;
        // Showing and hiding both end this way here: a failure event with the default error, while
        // the session itself stays in its state.
        EXPECT_FALSE(session.EventsOf(kind)[0].succeeded);
        EXPECT_EQ(static_cast<zk_uint32>(session.EventsOf(kind)[0].value), SessionLight::kErrorTaskAborted);
        EXPECT_EQ(session.GetState(), SessionLight::STATE_IN_SESSION);
    }
    // The log is not cleared between the rounds, so a count of 1 for each text shows that the flag
    // picked the right task.
    EXPECT_EQ(log.Count(u"<セッション可視化>タスクを作成します。"), 1);
    EXPECT_EQ(log.Count(u"<セッション不可視化>タスクを作成します。"), 1);
}

TEST_F(JTSessionLightTest, KickingOutThisMachineIsRefused) {
    TestSession session;
    Create(session);
    ZKJTD::PlayerDataManager::Start();
    ZKJTD::SteamPlayerData local(ZKJTD::PlayerDataManager::GetInstance()->CreateOnlineIDFromBinary(
                                     "\x11\x12\x13\x14\x15\x16\x17\x18", 8),
                                 "me");
    local.MarkAsLocalPlayer();
    ZKJTD::PlayerDataManager::GetInstance()->SetLocalPlayer(local);
    EXPECT_FALSE(session.KickOut(ZKJTD::PlayerDataManager::GetInstance()->GetLocalPlayer(),
                                 SessionLight::kReasonKickedByHost));
    EXPECT_EQ(log.Count(u"自分に対してはキックアウトできません。"), 1);
    // The refusal comes before a task is made, so nothing is left waiting.
    EXPECT_EQ(session.GetPendingCount(), 0u);
}

TEST_F(JTSessionLightTest, ARequestWithoutMemoryForItsTaskChangesNothing) {
    TestSession session;  // made before the allocator runs dry, as its lists are
    Create(session);
    const zk_int32 migration = session.GetMigrationState();
    {
        // Lives in a block of its own, so the former allocator is back before the session steps
        // again and is destroyed.
        JTTestSupport::RefusingLibraryAllocator refusing;
        refusing.Refuse(true);
        EXPECT_FALSE(session.LeaveSession(SessionLight::kReasonApplicationLeave));
        EXPECT_FALSE(session.LeaveSessionWithError(1));
        EXPECT_FALSE(session.StartGame(false));
        EXPECT_FALSE(session.SetVisible(true));
        EXPECT_FALSE(session.JoinSession(ZKJT::JTSessionSearchResult()));
    }
    // Both ways of leaving make the same kind of task and share this message, hence two.
    EXPECT_EQ(log.Count(u"メモリ不足のため<セッション脱退>タスクを実行できません。"), 2);
    EXPECT_EQ(log.Count(u"メモリ不足のため<ゲーム開始>タスクを実行できません。"), 1);
    EXPECT_EQ(log.Count(u"メモリ不足のため<セッション可視>タスクを実行できません。"), 1);
    EXPECT_EQ(log.Count(u"メモリ不足のため<セッション参加>タスクを実行できません。"), 1);
    // A successful leave request changes this state at once, so it must be touched only after the
    // task has its memory. Otherwise the session would look as if it were leaving with no task to
    // finish it.
    EXPECT_EQ(session.GetMigrationState(), migration);
    EXPECT_EQ(session.GetPendingCount(), 0u);
    // A step after the refusals proves that no half-made task was left behind to run.
    Step(session);
    EXPECT_EQ(session.GetState(), SessionLight::STATE_IN_SESSION);
    EXPECT_TRUE(session.events.empty());
}

TEST_F(JTSessionLightTest, RequestsFromAnotherThreadQueueWhileTheSessionSteps) {
    TestSession session;
    Create(session);
    constexpr int kRequests = 50;
    std::thread requester([&session] {
        // The reasons run from 1 to 50, so an event's value tells which request it answers.
        for (int i = 0; i < kRequests; ++i) session.LeaveSession(static_cast<zk_uint32>(i + 1));
    });
    for (int i = 0; i < kRequests; ++i) Step(session);
    requester.join();
    // Works off what was queued after the loop above. The limit of 200 steps turns a stuck queue
    // into a failed check instead of an endless loop.
    for (int i = 0; i < 4 * kRequests && session.GetPendingCount() != 0; ++i) Step(session);
    EXPECT_EQ(session.GetPendingCount(), 0u);
    // The first leave ends the session; every later one finds it gone.
    const std::vector<EventRecord> leaves = session.EventsOf(ZKJT::EVENT_LEAVE_SESSION);
    // No request may vanish: the refused ones post an event too, which makes 50 in all.
    ASSERT_EQ(leaves.size(), static_cast<size_t>(kRequests));
    EXPECT_TRUE(leaves[0].succeeded);
    // The value 1 belongs to the first request made, so the queue kept its order.
    EXPECT_EQ(leaves[0].value, 1);
    for (size_t i = 1; i < leaves.size(); ++i) EXPECT_FALSE(leaves[i].succeeded) << i;
    EXPECT_EQ(session.GetState(), SessionLight::STATE_NONE);
}

}  // namespace JTSessionLightTest
