/*
 * Exercises the session manager from Initialize to Finalize on top of the Steam testing layer and
 * checks return values, log lines and events. Events arrive on the library's Event thread, which
 * calls EventRecorder::Receive; the recorder stores plain copies under a mutex, and the test
 * thread blocks in WaitFor until enough have come. Changes that post no event, such as a session
 * leaving the repository, are polled with Eventually. The fixture registers its recorder in SetUp,
 * and TearDown finalises the session manager before the event manager, because finalising still
 * posts an event.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSessionLight.h"
#include "Platform/Steam/SteamTesting.h"

namespace JTSessionManagerTest {

using JTTestSupport::SessionLibraryTest;

// A copy of the event fields the tests compare. The lists become standard containers of plain
// integers, so EXPECT_EQ can compare them whole and nothing in the record refers back to the event
// after the callback has returned.
struct Seen {
    zk_int32 kind;
    bool succeeded;
    zk_int32 context;
    // The meaning depends on the kind: a leave-session event carries its reason code here, while a
    // per-target QoS event is expected to carry 0.
    zk_int32 value;
    std::vector<std::pair<zk_int32, zk_int32>> servers;
    std::vector<std::vector<zk_int32>> worlds;
    std::pair<zk_int32, zk_int32> qosTarget;
};

// Records the events the Event thread delivers; waits for them without a fixed pause.
class EventRecorder {
public:
    // Static because the event manager takes a plain function plus a context pointer; the context
    // is the recorder that SetUp passed to RegisterCallback. It runs on the Event thread, so
    // everything it shares with the test goes through m_mutex.
    static bool Receive(const JTEvent& event, void* context) {
        EventRecorder* self = static_cast<EventRecorder*>(context);
        // The copy is built before the lock is taken, so a test reading the list is held up for no
        // longer than one push_back.
        Seen seen{event.kind, event.succeeded, event.context, event.value, {}, {}, {}};
        for (const ZKJT::JTServerInfo& server : event.serverInfos) seen.servers.push_back({server.id, server.status});
        for (const JTWorldInfo& world : event.worldInfos)
            seen.worlds.push_back({world.values[0], world.values[1], world.values[2]});
        seen.qosTarget = {event.qosTarget.Get(0), event.qosTarget.Get(1)};
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_events.push_back(seen);
        self->m_changed.notify_all();
        return false;
    }

    // The events of a kind seen so far.
    std::vector<Seen> Of(zk_int32 kind) {
        // Returns copies rather than references: the Event thread may append and reallocate
        // m_events as soon as the lock is gone, while the test is still indexing its result.
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Seen> found;
        for (const Seen& seen : m_events)
            if (seen.kind == kind) found.push_back(seen);
        return found;
    }
    // The kinds in order of arrival, for checks on the order between different kinds, which Of
    // cannot show.
    std::vector<zk_int32> Kinds() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<zk_int32> kinds;
        for (const Seen& seen : m_events) kinds.push_back(seen.kind);
        return kinds;
    }
    // Waits until `count` events of the kind arrived. The bound only keeps a broken build from
    // hanging the suite; the events come within a few cycles.
    bool WaitFor(zk_int32 kind, size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate counts the whole list each time, so events that came before the call are
        // included and a wake-up for another kind just waits on. The count runs from the start of
        // the test: a second Initialize needs WaitFor(EVENT_NETWORK_INIT, 2), not 1.
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
            size_t seen = 0;
            for (const Seen& event : m_events)
                if (event.kind == kind) ++seen;
            return seen >= count;
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Seen> m_events;
};

// Waits (yielding) until the condition holds; the same safety bound as above.
bool Eventually(const std::function<bool()>& condition) {
    // Measured on the real steady clock and not on the library's, so the bound still runs out when
    // a test has installed StillClock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is evaluated at least once and again after each yield, so it may also do work,
    // as pumpUntil does when it runs the Steam callbacks from inside it.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// A clock that stands still: sleeps only yield. With several library threads sleeping on a manual
// clock, virtual time would run ahead of this thread's callback pump and time tasks out.
class StillClock : public ZKKR::ZKClock {
public:
    // Counter and frequency are equal, so the time read from them is a constant one second and no
    // timeout in the library can run out.
    zk_uint64 GetCounter() override { return 1000000000ull; }
    zk_uint64 GetFrequency() override { return 1000000000ull; }
    zk_uint64 GetSystemFileTime() override { return 0; }
    void SleepMilliseconds(zk_uint32) override { std::this_thread::yield(); }
};

// The Event thread delivering to a recorder, Steam running and the local player set.
class JTSessionManagerTest : public SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ASSERT_TRUE(SteamAPI_Init());
        ZKJTD::PlayerDataManager::Start();
        ZKJT::JTEventManager::Initialize();
        // The event manager keeps the recorder's address as context. The recorder is a fixture
        // member, so it is still there when TearDown finalises the event manager.
        ZKJT::JTEventManager::GetInstance()->RegisterCallback(&EventRecorder::Receive, &events);
    }
    void TearDown() override {
        // This has to come before the event manager's Finalize, since finalising a running session
        // manager posts EVENT_NETWORK_DESTROY. For tests that have already finalised it, this is a
        // harmless second call.
        ZKJT::JTSessionManager::Finalize();
        ZKJTD::SessionManager::DeleteInstance();
        ZKJT::JTEventManager::Finalize();
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
        SessionLibraryTest::TearDown();
    }

    // Warnings and errors: the library's threads log their routine lines meanwhile.
    int Complaints() const {
        // Tests take this number before and after a call and compare the two, so complaints logged
        // earlier in the same test do not matter.
        int count = 0;
        for (const JTTestSupport::LogLine& line : log.Lines())
            if (line.level == ZKJT::LOG_LEVEL_WARNING || line.level == ZKJT::LOG_LEVEL_ERROR) ++count;
        return count;
    }

    static ZKJT::JTSessionManager* Manager() { return ZKJT::JTSessionManager::GetInstance(); }
    static ZKJTD::SessionManagerRepository* Repository() {
        return ZKJTD::SessionManager::GetInstance()->GetRepository();
    }

    EventRecorder events;
    StillClock still;  // outlives TearDown, which may still run library threads on it
};

// Each operation has to fail by its return value while nothing is initialised. Two of them also
// log why; the requests and searches refuse silently.
TEST_F(JTSessionManagerTest, BeforeInitializeEveryOperationFails) {
    EXPECT_EQ(Manager()->GetMatchingServiceStatus(), 5);
    EXPECT_EQ(log.Count(u"JTSessionManager::Initializeが呼ばれていません。", ZKJT::LOG_LEVEL_ERROR), 1);
    EXPECT_FALSE(Manager()->CreateSession(4).IsValid());
    EXPECT_EQ(log.Count(u"何故かマッチングシステムがなかったためセッションオブジェクトを作れません。"), 1);
    // Taken after the two calls that do log, so the comparison below covers the two requests and
    // nothing else.
    const int complaints = Complaints();
    EXPECT_FALSE(Manager()->RequestServerInfoList(3, 1));
    EXPECT_FALSE(Manager()->SearchLobbies(0, 10, 1));
    EXPECT_EQ(Complaints(), complaints);  // the requests refuse without a line
    EXPECT_FALSE(Manager()->SetVoiceChatSettings(JTVoiceChatSetting()));
    EXPECT_FALSE(Manager()->GetLobby().IsValid());
    EXPECT_EQ(ZKJTD::SessionManager::GetState(), 0);
    // Finalize without Initialize posts nothing.
    ZKJT::JTSessionManager::Finalize();
    EXPECT_TRUE(events.Of(ZKJT::EVENT_NETWORK_DESTROY).empty());
}

TEST_F(JTSessionManagerTest, AnInitializeThatCannotMakeTheMatchingSystemFinalisesAgain) {
    ASSERT_NE(Manager(), nullptr);  // made while memory is there
    // The allocator is swapped while no library thread runs.
    ZKJT::JTEventManager::Finalize();
    {
        // The allocator lives in its own block and refuses just during Initialize. Refusal is
        // switched off again before the log and state checks, and the block ends before the event
        // manager is started anew.
        JTTestSupport::RefusingLibraryAllocator allocator;
        allocator.Refuse(true);
        EXPECT_FALSE(ZKJT::JTSessionManager::Initialize(true));
        allocator.Refuse(false);
    }
    EXPECT_EQ(log.Count(u"マッチングシステムの作成に失敗しました。このプラットフォームのワールドリンクモードが未対応の可能性があります。",
                        ZKJT::LOG_LEVEL_ERROR),
              1);
    // State 0, no instance and one line for completed finalisation together show that the failed
    // start went through the ordinary shutdown and did not simply return early.
    EXPECT_EQ(ZKJTD::SessionManager::GetState(), 0);
    EXPECT_EQ(ZKJTD::SessionManager::FindInstance(), nullptr);
    EXPECT_EQ(log.Count(u"セッションマネージャーの終了処理完了"), 1);
    // Nothing was left half started: a later Initialize works. The failed start's destroy event
    // made an event manager on the refusing heap meanwhile; started and finalised, it goes.
    ZKJT::JTEventManager::Initialize();
    ZKJT::JTEventManager::Finalize();
    ZKJT::JTEventManager::Initialize();
    // The registration from SetUp belonged to the event manager finalised above, so the recorder
    // must be registered again or the wait below would see nothing.
    ZKJT::JTEventManager::GetInstance()->RegisterCallback(&EventRecorder::Receive, &events);
    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    EXPECT_TRUE(events.WaitFor(ZKJT::EVENT_NETWORK_INIT, 1));
}

// All requests are issued before the first wait, each with its own context number from 71 to 76.
// Events are matched to requests by that number, which shows that queued requests keep their own
// context.
TEST_F(JTSessionManagerTest, ListsAndSearchesAnswerThroughTheirEvents) {
    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_NETWORK_INIT, 1));
    EXPECT_EQ(Manager()->GetMatchingServiceStatus(), 0);

    ASSERT_TRUE(Manager()->RequestServerInfoList(3, 71));
    ASSERT_TRUE(Manager()->RequestServerInfoList(0, 72));
    ASSERT_TRUE(Manager()->RequestWorldInfoList(0, 73));
    ZKJTD::LibraryVector<ZKJT::JTSessionSearchResult> targets(ZKJTD::GetLibraryAllocator());
    // Two default-constructed targets are enough: each gets its own per-target event, and one
    // closing event follows for the whole survey.
    targets.resize(2);
    ASSERT_TRUE(Manager()->SurveyQoS(targets, 74));
    ZKJTD::LibraryVector<ZKJT::JTLobbyMemberInfo> none(ZKJTD::GetLibraryAllocator());
    ASSERT_TRUE(Manager()->SearchSessions(none, none, 10, 75));
    ASSERT_TRUE(Manager()->SearchLobbies(0, 10, 76));

    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_GET_SERVERINFOLIST, 2));
    const std::vector<Seen> servers = events.Of(ZKJT::EVENT_GET_SERVERINFOLIST);
    EXPECT_TRUE(servers[0].succeeded);
    EXPECT_EQ(servers[0].context, 71);
    // A request for three servers yields ids 1 to 3, each with status 0. The request for zero
    // servers, checked next, still succeeds and brings an empty list.
    EXPECT_EQ(servers[0].servers, (std::vector<std::pair<zk_int32, zk_int32>>{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_TRUE(servers[1].succeeded);
    EXPECT_EQ(servers[1].context, 72);
    EXPECT_TRUE(servers[1].servers.empty());

    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_GET_WORLDINFOLIST, 1));
    const Seen world = events.Of(ZKJT::EVENT_GET_WORLDINFOLIST)[0];
    EXPECT_EQ(world.context, 73);
    EXPECT_EQ(world.worlds, (std::vector<std::vector<zk_int32>>{{1, 0, 0}}));

    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_LOOKUP_QOS_END_ALL, 1));
    const std::vector<Seen> players = events.Of(ZKJT::EVENT_LOOKUP_QOS_END_PLAYER);
    ASSERT_EQ(players.size(), 2u);
    for (zk_int32 i = 0; i < 2; ++i) {
        // The first number is the target's index in the list passed to SurveyQoS, so the events
        // for targets 0 and 1 must arrive in that order.
        EXPECT_EQ(players[i].qosTarget, std::make_pair(i, 3));
        EXPECT_EQ(players[i].value, 0);
        EXPECT_EQ(players[i].context, 74);
    }
    const Seen all = events.Of(ZKJT::EVENT_LOOKUP_QOS_END_ALL)[0];
    EXPECT_TRUE(all.succeeded);
    EXPECT_EQ(all.context, 74);
    // Both per-target events come before the closing one.
    const std::vector<zk_int32> kinds = events.Kinds();
    // Each index is overwritten on a match and so ends at the last one. With per-target events at
    // positions 3 and 4 and the closing one at 5, the check is 4 < 5. If neither kind were found,
    // both would stay 0 and the check would fail.
    size_t lastPlayer = 0, closing = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == ZKJT::EVENT_LOOKUP_QOS_END_PLAYER) lastPlayer = i;
        if (kinds[i] == ZKJT::EVENT_LOOKUP_QOS_END_ALL) closing = i;
    }
    EXPECT_LT(lastPlayer, closing);

    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_SEARCH_LOBBY_END, 1));
    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_SEARCH_SESSION_END, 1));
    // Both searches were accepted when they were requested, so the failure has to show in the
    // closing event, with the request's context intact.
    for (zk_int32 kind : {ZKJT::EVENT_SEARCH_SESSION_END, ZKJT::EVENT_SEARCH_LOBBY_END}) {
        const Seen search = events.Of(kind)[0];
        EXPECT_FALSE(search.succeeded) << kind;
        EXPECT_EQ(search.context, kind == ZKJT::EVENT_SEARCH_SESSION_END ? 75 : 76);
    }

    ZKJT::JTSessionManager::Finalize();
    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_NETWORK_DESTROY, 1));
    EXPECT_EQ(events.Of(ZKJT::EVENT_NETWORK_INIT).size(), 1u);
    EXPECT_EQ(ZKJTD::SessionManager::FindInstance(), nullptr);
}

TEST_F(JTSessionManagerTest, NetworkInitComesOncePerInitialize) {
    for (size_t round = 1; round <= 2; ++round) {
        ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
        // The recorder keeps events across rounds, so round 2 waits for a total of two.
        ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_NETWORK_INIT, round));
        // A second start while running changes nothing.
        EXPECT_TRUE(ZKJT::JTSessionManager::Initialize(true));
        EXPECT_TRUE(ZKJTD::SessionManager::GetInstance()->IsRunning());
        EXPECT_EQ(ZKJTD::SessionManager::GetState(), ZKJTD::SessionManager::STATE_READY);
        ZKJT::JTSessionManager::Finalize();
        ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_NETWORK_DESTROY, round));
        // Counted after the destroy event has arrived, by which time an extra init event from the
        // repeated Initialize would be in the list as well.
        EXPECT_EQ(events.Of(ZKJT::EVENT_NETWORK_INIT).size(), round);
    }
    EXPECT_EQ(ZKJTD::SessionManager::GetState(), 0);
}

// Initialize(false) starts a manager that refuses sessions. Unlike the refusal before Initialize,
// this one is an expected answer and must not add a warning or error.
TEST_F(JTSessionManagerTest, SystemLinkMakesNoSessionAndSaysNothing) {
    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(false));
    const int complaints = Complaints();
    EXPECT_FALSE(Manager()->CreateSession(4).IsValid());
    EXPECT_EQ(Complaints(), complaints);
    EXPECT_FALSE(Manager()->StartOutOfSessionP2P(0, 0, 0));
    EXPECT_FALSE(Manager()->FindSession(1).IsValid());
}

TEST_F(JTSessionManagerTest, WithoutSteamTheSessionIsNotMadeAndNotKept) {
    // Steam goes down before the manager starts. Initialize must still succeed; it is the
    // session's own initialisation inside CreateSession that fails.
    SteamAPI_Shutdown();
    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    EXPECT_FALSE(Manager()->CreateSession(4).IsValid());
    EXPECT_EQ(log.Count(u"セッションの初期化に失敗したため、セッションオブジェクトの作成失敗します。",
                        ZKJT::LOG_LEVEL_ERROR),
              1);
    EXPECT_EQ(Repository()->GetSessionCount(), 0u);
    // The session made for the attempt went with its creation reference.
    EXPECT_EQ(log.Count(u"参照者がなくなったので軽量セッションを削除します。"), 1);
    // Brings Steam back up so that the shutdown in TearDown has a matching start.
    ASSERT_TRUE(SteamAPI_Init());
}

// The repository holds a reference of its own. Once the application's handle is released, that is
// the last one left, so the manager drops the session, and dropping it destroys the object. The
// two log lines at the end stand for these two stages.
TEST_F(JTSessionManagerTest, ASessionReleasedAtOnceLeavesTheRepositoryAndIsDestroyed) {
    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    ZKJT::JTSessionHandle handle = Manager()->CreateSession(4);
    ASSERT_TRUE(handle.IsValid());
    const zk_int32 id = handle.GetSession()->GetSessionId();
    EXPECT_TRUE(Manager()->FindSession(id).IsValid());
    EXPECT_FALSE(Manager()->FindSession(id + 1000).IsValid());
    handle.Release();
    // The removal happens on a library thread some time after Release, so it is polled for. The
    // destruction follows separately and gets its own wait.
    ASSERT_TRUE(Eventually([] { return Repository()->GetSessionCount() == 0; }));
    EXPECT_TRUE(Eventually([&] { return log.Count(u"参照者がなくなったので軽量セッションを削除します。") == 1; }));
    EXPECT_EQ(log.Count(u"参照者がSessionManagerだけになったので、軽量セッションを削除します。"), 1);
}

TEST_F(JTSessionManagerTest, FinalizeForceRemovesLeftoverSessionsAndIdsAreNeverReused) {
    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    ZKJT::JTSessionHandle first = Manager()->CreateSession(2);
    ZKJT::JTSessionHandle second = Manager()->CreateSession(2);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    const zk_int32 firstId = first.GetSession()->GetSessionId();
    const zk_int32 secondId = second.GetSession()->GetSessionId();
    EXPECT_GE(firstId, 1);
    EXPECT_GT(secondId, firstId);

    // Both handles are still held here, so the sessions cannot leave the ordinary way and Finalize
    // has to remove them by force, with one log line per id.
    ZKJT::JTSessionManager::Finalize();
    for (zk_int32 id : {firstId, secondId}) {
        ZKTX::ZKWString line;
        line.format(u"セッションが残っていたので強制削除します。sessionId=%d", id);
        EXPECT_TRUE(log.Has(line.c_str(), ZKJT::LOG_LEVEL_INFO)) << id;
    }
    ASSERT_TRUE(events.WaitFor(ZKJT::EVENT_NETWORK_DESTROY, 1));
    // The application's handles keep their sessions after the manager has gone.
    EXPECT_TRUE(first.IsValid());
    first.Release();
    second.Release();

    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    ZKJT::JTSessionHandle third = Manager()->CreateSession(2);
    ASSERT_TRUE(third.IsValid());
    // The numbering goes on across Finalize and Initialize: with ids 1 and 2 used before, the
    // third session must get at least 3.
    EXPECT_GT(third.GetSession()->GetSessionId(), secondId);
}

// The game's path: a Steam lobby session made by the manager, created and left through its handle
// while the Main thread steps it and this thread runs the platform's callbacks.
TEST_F(JTSessionManagerTest, ASteamSessionMadeByTheManagerHostsALobbyAndLeavesIt) {
    ZKKR::SetClock(&still);
    const std::uint64_t localId = SteamUser()->GetSteamID().ConvertToUint64();
    std::uint8_t binary[8];
    // Writes the Steam id lowest byte first, so 0x1122334455667788 would give binary[0] = 0x88 and
    // binary[7] = 0x11.
    for (int i = 0; i < 8; ++i) binary[i] = static_cast<std::uint8_t>(localId >> (8 * i));
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    ZKJTD::SteamPlayerData local(players->CreateOnlineIDFromBinary(binary, 8), "host");
    local.MarkAsLocalPlayer();
    players->SetLocalPlayer(local);

    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    ZKJT::JTSessionHandle handle = Manager()->CreateSession(4);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_NE(dynamic_cast<ZKJTD::SteamSessionLight*>(handle.GetSession()), nullptr);
    const JTDataType types[] = {JTDataType::GameData()};
    handle.SetDataTypes(types, 1);
    ZKJT::JTSessionPropertyList properties;
    properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, zk_int32(4), 0));
    ASSERT_TRUE(handle.CreateSession(properties));
    // The callbacks are run on each try, because the lobby's results are delivered on this thread
    // while the session is stepped on another. It stops at the first event of the kind, so it
    // suits kinds that have not been seen yet in the test.
    const auto pumpUntil = [&](zk_int32 kind) {
        return Eventually([&] {
            SteamAPI_RunCallbacks();
            return !events.Of(kind).empty();
        });
    };
    ASSERT_TRUE(pumpUntil(ZKJT::EVENT_CREATE_SESSION));
    EXPECT_TRUE(events.Of(ZKJT::EVENT_CREATE_SESSION)[0].succeeded);
    ASSERT_EQ(plat::steam::testing::GetLobbies().size(), 1u);
    EXPECT_EQ(plat::steam::testing::GetLobbies()[0].maxMembers, 4);
    EXPECT_EQ(handle.GetHost().GetSteamId(), localId);
    ZKJT::JTSessionSearchResult result;
    EXPECT_TRUE(handle.GetSearchResult(result, 0));

    ASSERT_TRUE(handle.LeaveSession());
    ASSERT_TRUE(pumpUntil(ZKJT::EVENT_LEAVE_SESSION));
    const Seen left = events.Of(ZKJT::EVENT_LEAVE_SESSION)[0];
    EXPECT_TRUE(left.succeeded);
    EXPECT_EQ(static_cast<zk_uint32>(left.value), ZKJT::JTSessionHandle::kReasonApplicationLeave);
    handle.Release();
    EXPECT_TRUE(Eventually([] { return Repository()->GetSessionCount() == 0; }));
}

// A session whose join waits on its platform phase until the test lets it go.
class StuckJoinSession : public JTSessionTestSupport::TestSession {
public:
    // Atomic because the test thread clears it while a library thread reads it in HeldJoin.
    std::atomic<bool> held{true};

    void BeginJoinSession() override {
        SetState(STATE_JOINING);
        NextStepWith(&StuckJoinSession::HeldJoin);
    }
    // Runs again on each step while held, since returning without choosing another phase keeps
    // this one. Once let go, it aborts the task, so the session is no longer busy and Finalize can
    // go on.
    void HeldJoin() {
        if (held.load()) return;
        AbortTask();
    }
};

TEST_F(JTSessionManagerTest, FinalizeKeepsWaitingForABusySessionAndSaysWhatItWaitsFor) {
    ASSERT_TRUE(ZKJT::JTSessionManager::Initialize(true));
    StuckJoinSession* session = new (ZKJTD::GetLibraryAllocator()) StuckJoinSession();
    // The handle keeps the session alive after the manager has let go of it, so the raw pointer
    // stays usable until the Release at the end.
    ZKJT::JTSessionHandle handle(session);
    ASSERT_TRUE(session->Initialize());
    ASSERT_TRUE(Repository()->AddSession(session));
    ASSERT_TRUE(session->JoinSession(ZKJT::JTSessionSearchResult()));

    // Finalize blocks for as long as the join is held, so it needs its own thread, leaving this
    // one free to read the log and then release the join.
    std::thread finalizer([] { ZKJT::JTSessionManager::Finalize(); });
    // The wait reports once a second with the pending request and session counts ...
    const bool reported = Eventually([&] { return log.Count(u"終了待ちが続いています。") >= 1; });
    // EXPECT and not ASSERT from here to the join: leaving the test early would destroy a joinable
    // std::thread, which terminates the process.
    EXPECT_TRUE(reported);
    for (const JTTestSupport::LogLine& line : log.Lines())
        if (line.text.find(u"終了待ちが続いています。") != std::u16string::npos)
            EXPECT_NE(line.text.find(u"要求=0, セッション=1"), std::u16string::npos);
    // ... and does not give up: nothing is torn down while the join is held.
    EXPECT_TRUE(events.Of(ZKJT::EVENT_NETWORK_DESTROY).empty());
    EXPECT_NE(ZKJTD::SessionManager::FindInstance(), nullptr);
    session->held.store(false);
    finalizer.join();
    EXPECT_TRUE(events.WaitFor(ZKJT::EVENT_NETWORK_DESTROY, 1));
    EXPECT_EQ(ZKJTD::SessionManager::FindInstance(), nullptr);
    handle.Release();
}

}  // namespace JTSessionManagerTest
