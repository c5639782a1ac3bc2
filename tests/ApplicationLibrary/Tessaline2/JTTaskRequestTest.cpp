/*
 * Covers two queues that work from the front: the task manager, which steps a task through phases,
 * and the request manager, which hands requests to a matching system. The tests fill a queue, call
 * its update by hand and compare the recorded calls, the remaining count and the log. Both queues
 * hold back later entries while the front one is unfinished. A failed request is reported as an
 * event from the event thread, so that test waits on a future.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTRequestManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTTaskManager.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace JTTaskRequestTest {

using JTTestSupport::SessionLibraryTest;

// A task owner whose phases record their calls and do what the test scripted for them.
class ScriptedOwner : public ZKJTD::TaskManager {
public:
    // The phases in the order they ran, mixed with what First saw right after finishing its task.
    std::vector<std::string> calls;
    bool finishInFirst = false;
    bool repeatAfterFinish = false;

    // By default goes on to Second within the same update. With finishInFirst alone it ends the
    // task and sets no further phase. With both flags it finishes first and then asks for a
    // repeat, which the manager has to ignore.
    void First() {
        calls.push_back("first");
        if (finishInFirst) {
            FinishTask();
            // FinishTask only marks the task while one of its phases is running. The count must
            // still be 1 here, because the manager is still working with the task when the phase
            // returns.
            calls.push_back(GetPendingCount() == 1 ? "still-pending" : "removed");
        }
        if (repeatAfterFinish) SetPhaseAndRepeat(MakePhase(&ScriptedOwner::Second));
        else if (!finishInFirst) SetPhaseAndRepeat(MakePhase(&ScriptedOwner::Second));
    }
    void Second() {
        calls.push_back("second");
        // SetPhase, unlike SetPhaseAndRepeat, leaves the next phase to the following update.
        SetPhase(MakePhase(&ScriptedOwner::Third));
    }
    void Third() {
        calls.push_back("third");
        FinishTask();
    }
    // Does not finish its task, so the task is still pending when a test clears the queue.
    void Other() { calls.push_back("other"); }

    ZKJTD::TaskInfo* NewTask(void (ScriptedOwner::*phase)()) {
        // Allocated with the library allocator and handed over through AddTask. The tests do not
        // free it themselves.
        return new (ZKJTD::GetLibraryAllocator()) ZKJTD::TaskInfo(MakePhase(phase));
    }
};

class JTTaskRequestTest : public SessionLibraryTest {};

TEST_F(JTTaskRequestTest, OnlyTheFrontTaskRunsAndRepeatsWithinOneUpdate) {
    ScriptedOwner owner;
    owner.SetTaskLifetime(15000);
    // Moves the clock off its starting value, so that the deadline check can tell now + 15000 from
    // a bare 15000.
    clock.AdvanceMilliseconds(5000);
    ZKJTD::TaskInfo* running = owner.NewTask(&ScriptedOwner::First);
    // True means that the task is at the front and will run. False, as for the second task, means
    // that it was queued and not that it was refused.
    EXPECT_TRUE(owner.AddTask(running));
    EXPECT_EQ(running->deadline, ZKJTD::LibrarySettings::GetInstance()->NowMilliseconds() + 15000);
    EXPECT_EQ(running->serial, 1);
    ZKJTD::TaskInfo* waiting = owner.NewTask(&ScriptedOwner::Other);
    EXPECT_FALSE(owner.AddTask(waiting));  // queued behind the running task
    EXPECT_EQ(waiting->serial, 2);

    owner.UpdateTasks(100);  // first repeats into second, which only sets the next phase
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(owner.GetCurrentTime(), 100u);
    owner.UpdateTasks(200);  // third finishes the task; the next one waits for the next update
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(owner.GetRunningTask(), waiting);
    owner.UpdateTasks(300);
    EXPECT_EQ(owner.calls.back(), "other");
    // Other has run once without finishing, so exactly one task is left to be reported and
    // removed.
    owner.ClearTasks();
    EXPECT_TRUE(log.Has(u"TaskManagerの削除時点で、実行中あるいは未実行のタスクが1個残っていました。", ZKJT::LOG_LEVEL_INFO));
    EXPECT_EQ(owner.GetPendingCount(), 0u);
}

TEST_F(JTTaskRequestTest, FinishInsideAPhaseWaitsForThePhaseAndStopsItsRepeat) {
    ScriptedOwner owner;
    owner.finishInFirst = true;
    owner.repeatAfterFinish = true;
    ASSERT_TRUE(owner.AddTask(owner.NewTask(&ScriptedOwner::First)));
    owner.UpdateTasks(1);
    // There is no "second" entry: the repeat asked for after the finish was dropped, and the task
    // left the queue when First returned.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"first", "still-pending"}));
    EXPECT_EQ(owner.GetPendingCount(), 0u);
    const std::size_t lines = log.Size();
    owner.ClearTasks();
    EXPECT_EQ(log.Size(), lines);  // nothing left to report
}

// ---- Requests ------------------------------------------------------------------------------------------

// A matching system whose starts answer as told and which stays busy while the test says so.
class FakeMatchingSystem : public ZKJTD::MatchingSystem {
public:
    // What IsIdle answers. A start does not change it, so a test decides itself how long a request
    // stays at the front.
    bool idle = true;
    // The result of each start, where false plays a search that could not begin.
    bool answer = true;
    std::vector<zk_int32> starts;  // the context of each start

    bool IsIdle() override { return idle; }
    bool SearchSessions(const ZKJTD::LibraryVector<ZKJT::JTLobbyMemberInfo>&,
                        const ZKJTD::LibraryVector<ZKJT::JTLobbyMemberInfo>&, zk_int32, zk_int32 context,
                        const JTWorldInfo&) override {
        return Record(context);
    }
    bool SearchLobbies(zk_int32 context, const JTWorldInfo&, zk_int32, zk_int32) override { return Record(context); }
    bool SearchLobbyMembers(const ZKJTD::LibraryVector<ZKJT::JTLobbyMemberInfo>&, zk_int32, zk_int32 context) override {
        return Record(context);
    }
    bool GetServerInfoList(zk_int32, zk_int32 context) override { return Record(context); }
    bool GetWorldInfoList(std::intptr_t, zk_int32 context) override { return Record(context); }
    bool SurveyQoS(const ZKJTD::LibraryVector<ZKJT::JTSessionSearchResult>&, zk_int32 context) override {
        return Record(context);
    }

private:
    // Shared by all the starts. The context is enough to tell which request was executed, as the
    // tests give their requests different ones.
    bool Record(zk_int32 context) {
        starts.push_back(context);
        return answer;
    }
};

class JTRequestTest : public SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::AcquireRequestManager();
    }
    void TearDown() override {
        ZKJTD::ReleaseRequestManager();
        SessionLibraryTest::TearDown();
    }

    // The matching system is only borrowed by the request and must outlive its stay in the queue.
    // It may be null for the tests of a missing executor.
    static ZKJTD::Request Make(zk_int32 kind, ZKJTD::MatchingSystem* matching, zk_int32 context) {
        ZKJTD::Request request(kind);
        request.matchingSystem = matching;
        request.context = context;
        return request;
    }
};

TEST_F(JTRequestTest, AWaitingRequestIsNotStartedAndStopDropsItKeepingTheBusyOne) {
    FakeMatchingSystem matching;
    ASSERT_TRUE(ZKJTD::AddRequest(Make(ZKJTD::REQUEST_GET_SERVER_INFO_LIST, &matching, 1)));
    EXPECT_TRUE(log.Has(u"要求<21:>を待ちリストに追加しました", ZKJT::LOG_LEVEL_DEBUG));
    ASSERT_TRUE(ZKJTD::AddRequest(Make(ZKJTD::REQUEST_SEARCH_LOBBY, &matching, 2)));
    // Set before the first update, so the front request is started and then found busy. If the
    // system were idle, the request would be removed in the cycle of its start.
    matching.idle = false;
    ZKJTD::UpdateRequests();
    ZKJTD::UpdateRequests();  // still busy: not started again, the second still waits
    EXPECT_EQ(matching.starts, (std::vector<zk_int32>{1}));
    EXPECT_EQ(ZKJTD::GetRequestCount(), 2u);
    EXPECT_FALSE(ZKJTD::IsRequestQueueIdle());
    // The front request is with the executor and has to stay until that one is idle, while the
    // request that was never started can be dropped. This takes the count from 2 to 1.
    ZKJTD::StopRequests();
    EXPECT_TRUE(log.Has(u"要求<21:>は実行中なので残します", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_TRUE(log.Has(u"停止中の要求<23:>の処理はリストから削除しました", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_EQ(ZKJTD::GetRequestCount(), 1u);
    // Once the system is idle, the next update removes the finished request and the queue is
    // empty.
    matching.idle = true;
    ZKJTD::UpdateRequests();
    EXPECT_TRUE(log.Has(u"要求<21:>の処理が終了しました。リストから削除します", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_TRUE(ZKJTD::IsRequestQueueIdle());
    EXPECT_EQ(matching.starts, (std::vector<zk_int32>{1}));  // the dropped request never started
}

TEST_F(JTRequestTest, UnknownNumbersAndMissingExecutorsAreLoggedAndRemovedInTheSameCycle) {
    struct Case {
        zk_int32 kind;
        const char16_t* error;
    };
    for (const Case& c : {Case{7, u"不明な要求ＩＤを実行しようとしました : ID=7"},
                          Case{21, u"サーバー情報リスト取得でマッチングシステムが設定されていません"},
                          Case{6, u"セッション検索でマッチングシステムが設定されていません"},
                          Case{18, u"ランキングデータ読み込みでランキングマネージャを設定していません"},
                          Case{25, u"不適切な文字列チェックでランキングマネージャを設定していません"}}) {
        log.Clear();
        // Adding does not check the number or the executor, so even the unknown 7 is accepted. The
        // error comes with the attempt to run it.
        ASSERT_TRUE(ZKJTD::AddRequest(Make(c.kind, nullptr, 0)));
        ZKJTD::UpdateRequests();
        EXPECT_EQ(log.Count(c.error, ZKJT::LOG_LEVEL_ERROR), 1) << c.kind;
        EXPECT_EQ(ZKJTD::GetRequestCount(), 0u) << c.kind;
        // A second update must not log again, which shows that the bad request does not stay and
        // block the queue.
        ZKJTD::UpdateRequests();
        EXPECT_EQ(log.Count(c.error), 1) << c.kind;
    }
}

struct EventProbe {
    std::promise<JTEvent> received;
    zk_int32 kind = 0;
};

bool Probe(const JTEvent& event, void* context) {
    EventProbe* self = static_cast<EventProbe*>(context);
    // Other events pass through here as well, so only the awaited kind fulfils the promise. A
    // second event of that kind would make set_value throw, as a promise can be fulfilled once.
    if (event.kind == self->kind) self->received.set_value(event);
    return true;
}

TEST_F(JTRequestTest, AFailedStartPostsItsEventOnce) {
    EventProbe probe;
    probe.kind = ZKJT::EVENT_SEARCH_LOBBY_END;
    // Taken before the callback is registered, so the future is ready before any event can arrive.
    std::future<JTEvent> received = probe.received.get_future();
    ASSERT_TRUE(ZKJT::JTEventManager::Initialize());
    ZKJT::JTEventManager::GetInstance()->RegisterCallback(&Probe, &probe);
    FakeMatchingSystem matching;
    matching.answer = false;
    ASSERT_TRUE(ZKJTD::AddRequest(Make(ZKJTD::REQUEST_SEARCH_LOBBY, &matching, 77)));
    ZKJTD::UpdateRequests();  // idle executor: removed in the cycle of its start
    EXPECT_EQ(ZKJTD::GetRequestCount(), 0u);
    // Blocks until the event thread has delivered the event. If the failed start posted none, the
    // test would hang here instead of failing.
    const JTEvent event = received.get();
    EXPECT_FALSE(event.succeeded);
    EXPECT_EQ(event.context, 77);
    // Finalised inside the test, because the manager holds a pointer to the probe, which lives on
    // this stack.
    ZKJT::JTEventManager::Finalize();
    EXPECT_EQ(log.Count(u"イベント<EVENT_SEARCH_LOBBY_END>を登録しました"), 1);
}

TEST_F(JTRequestTest, RequestsNeedAnActiveManager) {
    // Gives up the only reference, the one taken by the fixture, so the manager shuts down.
    ZKJTD::ReleaseRequestManager();
    EXPECT_TRUE(log.Has(u"参照者がなくなったのでRequestManagerをShutdownします。", ZKJT::LOG_LEVEL_INFO));
    log.Clear();
    FakeMatchingSystem matching;
    // Without a manager the request is refused, the update does nothing and the queue counts as
    // idle, all without a log line.
    EXPECT_FALSE(ZKJTD::AddRequest(Make(ZKJTD::REQUEST_SEARCH_SESSION, &matching, 1)));
    ZKJTD::UpdateRequests();
    EXPECT_TRUE(ZKJTD::IsRequestQueueIdle());
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(matching.starts.empty());
    ZKJTD::AcquireRequestManager();  // a new manager for the fixture's release
    EXPECT_EQ(ZKJTD::GetRequestCount(), 0u);
}

}  // namespace JTTaskRequestTest
