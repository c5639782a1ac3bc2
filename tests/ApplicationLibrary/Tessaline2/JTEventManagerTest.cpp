/*
 * Exercises the event queue from registration to shutdown: callbacks are registered with a
 * context, events are posted, and an update cycle hands each queued event to the callbacks, newest
 * registration first, until one returns true. Most tests stop the loop but leave its thread
 * unjoined, because posts are queued only while the thread object exists, and then call Update
 * themselves so that delivery is deterministic. The last test lets the real loop run and checks
 * order across several posting threads. Listeners are declared before their manager, so they
 * outlive it.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"

namespace JTEventManagerTest {

using JTTestSupport::SessionLibraryTest;

// An event manager whose loop reports its end: after Start and Stop the thread object exists (so
// posts are queued) while no cycle runs, and the test delivers with explicit Update calls.
class QuietEventManager : public ZKJTD::EventManager {
public:
    // Joining here, not only in the base, keeps m_ended and the OnEnd override alive until the
    // thread has finished with them.
    ~QuietEventManager() override { Join(); }
    // Started, then stopped before its loop did anything a test can see.
    void StartAndQuiet() {
        // A promise gives out its future once, so StartAndQuiet can be called only once per
        // object; a second call would throw.
        std::future<void> ended = m_ended.get_future();
        ASSERT_TRUE(Start());
        Stop();
        // Waits for the loop to end but does not join, since after a join PostEvent would drop
        // events instead of queueing them.
        ended.wait();
    }

protected:
    // Runs as the loop ends and releases the wait in StartAndQuiet.
    void OnEnd() override { m_ended.set_value(); }

private:
    std::promise<void> m_ended;
};

// One registered listener: records what it saw and answers as told.
struct Listener {
    std::string name;
    bool handles = false;
    // Shared by the listeners of a test, so that the order of calls between them can be compared.
    std::vector<std::string>* calls = nullptr;
    std::vector<zk_int32> kinds;
};

// The context must be a Listener whose calls pointer is set. No lock is taken because the tests
// using it deliver through Update on their own thread.
bool Listen(const JTEvent& event, void* context) {
    Listener* self = static_cast<Listener*>(context);
    self->calls->push_back(self->name);
    self->kinds.push_back(event.kind);
    return self->handles;
}

class JTEventManagerTest : public SessionLibraryTest {};

TEST_F(JTEventManagerTest, NewestRegistrationFirstAndTrueEndsDelivery) {
    std::vector<std::string> calls;
    Listener first{"first", false, &calls, {}};
    Listener second{"second", true, &calls, {}};
    Listener third{"third", false, &calls, {}};
    QuietEventManager manager;
    manager.RegisterCallback(&Listen, &first);
    manager.RegisterCallback(&Listen, &second);
    manager.RegisterCallback(&Listen, &third);
    manager.RegisterCallback(nullptr, &third);  // ignored, still logged
    EXPECT_EQ(manager.GetCallbackCount(), 3u);
    // Four lines for three callbacks: the null registration is logged but not stored.
    EXPECT_EQ(log.Count(u"イベントのコールバック関数を登録しました", ZKJT::LOG_LEVEL_INFO), 4);
    manager.StartAndQuiet();
    manager.PostEvent(JTEvent(ZKJT::EVENT_SIGN_IN));
    manager.PostEvent(JTEvent(ZKJT::EVENT_CREATE_SESSION, false, 3));
    EXPECT_EQ(manager.GetQueuedCount(), 2u);
    EXPECT_TRUE(log.Has(u"イベント<EVENT_CREATE_SESSION>を登録しました：結果=失敗", ZKJT::LOG_LEVEL_DEBUG));
    manager.Update();
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    // Each of the two events goes to third, which returns false, then to second, which returns
    // true, so first is never reached.
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "second", "third", "second"}));
    EXPECT_TRUE(first.kinds.empty());
    EXPECT_EQ(second.kinds, (std::vector<zk_int32>{ZKJT::EVENT_SIGN_IN, ZKJT::EVENT_CREATE_SESSION}));
    EXPECT_TRUE(log.Has(u"イベント<EVENT_CREATE_SESSION>を通知します。状態：失敗", ZKJT::LOG_LEVEL_INFO));
    EXPECT_EQ(log.Count(u"イベントが処理されました", ZKJT::LOG_LEVEL_DEBUG), 2);
    EXPECT_EQ(log.Count(u"の処理が終了しました", ZKJT::LOG_LEVEL_DEBUG), 2);
}

TEST_F(JTEventManagerTest, DuplicatePairsAreCalledPerRegistrationAndRemovedOneAtATime) {
    std::vector<std::string> calls;
    Listener a{"a", false, &calls, {}};
    Listener b{"b", false, &calls, {}};
    QuietEventManager manager;
    manager.RegisterCallback(&Listen, &a);
    manager.RegisterCallback(&Listen, &b);
    manager.RegisterCallback(&Listen, &a);
    manager.StartAndQuiet();
    manager.PostEvent(JTEvent(ZKJT::EVENT_SIGN_OUT));
    manager.Update();
    // Registered as a, b, a and called in reverse; a pair registered twice is called twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    // One removal takes the most recent registration and keeps the order of the rest.
    manager.RemoveCallback(&Listen, &a);
    EXPECT_EQ(log.Count(u"イベントのコールバック関数を削除しました", ZKJT::LOG_LEVEL_INFO), 1);
    calls.clear();
    manager.PostEvent(JTEvent(ZKJT::EVENT_SIGN_OUT));
    manager.Update();
    // With the newest a gone, a and b remain and are called in reverse as b, a. Had the oldest a
    // been removed instead, the result would be a, b.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));

    // An unknown pair, or a null callback, changes nothing and logs nothing.
    const std::size_t lines = log.Size();
    Listener stranger{"stranger", false, &calls, {}};
    manager.RemoveCallback(&Listen, &stranger);
    manager.RemoveCallback(nullptr, &a);
    EXPECT_EQ(log.Size(), lines);
    EXPECT_EQ(manager.GetCallbackCount(), 2u);
    manager.RemoveAllCallbacks();
    EXPECT_EQ(manager.GetCallbackCount(), 0u);
}

// Walks through three states: no thread yet (post dropped), stopped but not joined (post queued),
// and joined (post dropped again).
TEST_F(JTEventManagerTest, PostsWithoutAThreadAreDroppedAndAfterStopQueuedUndelivered) {
    std::vector<std::string> calls;
    Listener listener{"listener", true, &calls, {}};
    QuietEventManager manager;
    manager.RegisterCallback(&Listen, &listener);
    manager.PostEvent(JTEvent(ZKJT::EVENT_SIGN_IN));
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    EXPECT_TRUE(log.Has(u"イベントのスレッドが停止しているためイベント<EVENT_SIGN_IN>を登録しませんでした",
                        ZKJT::LOG_LEVEL_DEBUG));
    manager.StartAndQuiet();  // stopped: the loop no longer cycles
    manager.PostEvent(JTEvent(ZKJT::EVENT_LAN_CONNECT));
    // Only EVENT_LAN_CONNECT is queued; the earlier EVENT_SIGN_IN was dropped, not held back for
    // the start.
    EXPECT_EQ(manager.GetQueuedCount(), 1u);
    EXPECT_TRUE(calls.empty());
    manager.Join();  // joined: posting drops again, the queued event stays undelivered
    manager.PostEvent(JTEvent(ZKJT::EVENT_SIGN_OUT));
    EXPECT_EQ(manager.GetQueuedCount(), 1u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(JTEventManagerTest, EventNamesAndRecordForms) {
    EXPECT_EQ(std::u16string(ZKJTD::GetEventName(0)), u"EVENT_NONE");
    EXPECT_EQ(std::u16string(ZKJTD::GetEventName(40)), u"EVENT_GET_SERVERINFOLIST");
    // 55 is the last named kind; 56 and -1 check that values on both sides of the range give a
    // name rather than a null pointer.
    EXPECT_EQ(std::u16string(ZKJTD::GetEventName(55)), u"EVENT_NETWORK_INIT");
    EXPECT_EQ(std::u16string(ZKJTD::GetEventName(56)), u"Unknown");
    EXPECT_EQ(std::u16string(ZKJTD::GetEventName(-1)), u"Unknown");

    const JTEvent plain(ZKJT::EVENT_SIGN_IN);
    EXPECT_TRUE(plain.succeeded);
    EXPECT_EQ(plain.value, 0);
    EXPECT_EQ(plain.context, 0);
    EXPECT_FALSE(plain.player.IsValid());
    // The last two arguments are the session id and then the value, which may be negative.
    const JTEvent session = JTEvent::ForSession(ZKJT::EVENT_JOIN_SESSION, false, 12, -3);
    EXPECT_EQ(session.sessionId, 12);
    EXPECT_EQ(session.value, -3);
    ZKJTD::LibraryVector<ZKJT::JTServerInfo> servers(ZKJTD::GetLibraryAllocator());
    servers.push_back(ZKJT::JTServerInfo());
    servers.push_back(ZKJT::JTServerInfo(7, 1));
    const JTEvent list(ZKJT::EVENT_GET_SERVERINFOLIST, servers, 99);
    JTEvent copy(list);
    // Emptying the caller's vector shows that the event owns its list: the copy still holds both
    // entries.
    servers.clear();
    ASSERT_EQ(copy.serverInfos.size(), 2u);
    EXPECT_EQ(copy.serverInfos[0].id, 0);
    // A default-constructed server info has id 0 but status 4, not 0.
    EXPECT_EQ(copy.serverInfos[0].status, 4);
    EXPECT_EQ(copy.serverInfos[1].id, 7);
    EXPECT_EQ(copy.context, 99);
    ZKJTD::LockedWords<2> target;
    target.Set(0, 5);
    target.Set(1, 6);
    JTEvent qos(ZKJT::EVENT_LOOKUP_QOS_END_PLAYER, target, 1, 2);
    // Sends the event through copy construction and assignment; both words of the target must
    // survive.
    qos = JTEvent(qos);
    EXPECT_EQ(qos.qosTarget.Get(0), 5);
    EXPECT_EQ(qos.qosTarget.Get(1), 6);
}

TEST_F(JTEventManagerTest, EntryPointsStartOnceAndFinaliseOnce) {
    EXPECT_TRUE(ZKJT::JTEventManager::Initialize());
    EXPECT_EQ(log.Count(u"JT2内部でEventスレッドが立てられませんでした"), 0);
    // Initialize returns true even when the thread could not be started again, so the error line
    // is the only sign of it here.
    EXPECT_TRUE(ZKJT::JTEventManager::Initialize());  // the second start fails: only logged
    EXPECT_EQ(log.Count(u"JT2内部でEventスレッドが立てられませんでした。この後の動作が保証できません。",
                        ZKJT::LOG_LEVEL_ERROR),
              1);
    ZKJTD::EventManager* manager = ZKJTD::EventManager::GetInstance();
    EXPECT_TRUE(manager->IsRunning());
    EXPECT_STREQ(manager->GetName(), "Tessaline Event");
    EXPECT_EQ(manager->GetStackSize(), 8192);
    // 66666 microseconds per cycle is about 15 cycles a second.
    EXPECT_EQ(manager->GetCycleMicroseconds(), 66666);
    EXPECT_STREQ(manager->GetThreadObject()->GetName(), "Tessaline Event");
    ZKJT::JTEventManager::Stop();
    EXPECT_TRUE(ZKJTD::EventManager::GetInstance()->IsRunning());  // until Finalize joins it
    ZKJT::JTEventManager::Finalize();
    EXPECT_EQ(log.Count(u"Tessaline EventスレッドのJOIN完了"), 1);
    const std::size_t lines = log.Size();
    ZKJT::JTEventManager::Finalize();
    ZKJT::JTEventManager::Stop();
    // Finalize, Stop and OnExit may all come after the first Finalize; the unchanged log size
    // shows that they then do nothing that is logged.
    ZKJTD::ExitEvent::GetInstance()->OnExit();  // as at process exit, after the application's calls
    EXPECT_EQ(log.Size(), lines);
}

// ---- Concurrency ----------------------------------------------------------------------------------

struct Collector {
    // Guards values, which the Event thread appends to and the test reads.
    std::mutex mutex;
    std::vector<zk_int32> values;
    // Must be set before events arrive, because Collect compares against it on each call.
    std::size_t expected = 0;
    std::promise<void> complete;
};

bool Collect(const JTEvent& event, void* context) {
    Collector* self = static_cast<Collector*>(context);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->values.push_back(event.value);
    // Equality makes set_value run once, at the 600th value; a further delivery would only
    // lengthen the list, whereas a second set_value would throw.
    if (self->values.size() == self->expected) self->complete.set_value();
    return true;
}

TEST_F(JTEventManagerTest, EventsFromThreeThreadsAreDeliveredOnceInPostOrderPerThread) {
    constexpr int kThreads = 3;
    constexpr int kEvents = 200;
    Collector collector;
    collector.expected = kThreads * kEvents;
    std::future<void> complete = collector.complete.get_future();
    ZKJTD::EventManager manager;
    manager.RegisterCallback(&Collect, &collector);
    ASSERT_TRUE(manager.Start());
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&manager, t] {
            // The value encodes thread and sequence: thread 2, event 5 gives 2005, which divides
            // back into 2 and 5. This needs kEvents to be at most 1000.
            for (int i = 0; i < kEvents; ++i) manager.PostEvent(JTEvent(ZKJT::EVENT_RECEIVE_DATA, true, t * 1000 + i, 0));
        });
    for (std::thread& poster : posters) poster.join();
    complete.wait();  // the Event thread cycles without waiting on the manual clock
    // Collect may still be returning when the wait ends. Joining first also means that a surplus
    // delivery made before the thread ended shows up in the size check.
    manager.Join();
    std::lock_guard<std::mutex> lock(collector.mutex);
    ASSERT_EQ(collector.values.size(), static_cast<std::size_t>(kThreads * kEvents));
    int next[kThreads] = {0, 0, 0};
    for (zk_int32 value : collector.values) {
        const int thread = value / 1000;
        // These two are assertions because thread indexes next below.
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(value % 1000, next[thread]);
        // Resynchronises on the value seen, so one gap is reported once: if 1005 were lost, 1006
        // would fail and 1007 would pass again.
        next[thread] = value % 1000 + 1;
    }
    // Reaching 200 means that the last value seen from each thread was its event 199.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEvents);
}

}  // namespace JTEventManagerTest
