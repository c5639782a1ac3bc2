#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"

namespace JTThreadTest {

using JTTestSupport::SessionLibraryTest;

// A library thread whose cycles are scripted: each Update moves the manual clock by a step and
// records what the clock saw of the previous cycle's sleep; it stops itself after a number of
// cycles and reports the end, so a test waits for work done, never for time.
class ScriptedThread : public ZKJTD::Thread {
public:
    ScriptedThread(ZKKR::ZKManualClock& clock, const char* name, zk_int32 stack, zk_int32 interval, int cycles,
                   zk_uint64 stepMilliseconds)
        : Thread(name, stack, interval), m_clock(clock), m_cycles(cycles), m_step(stepMilliseconds) {}
    ~ScriptedThread() override { Join(); }

    std::future<void> Ended() { return m_ended.get_future(); }
    int updates = 0;
    zk_uint32 sleepsBefore = 0;
    zk_uint32 sleepsAfterFirstCycle = 0;
    zk_uint32 lastSleepMilliseconds = 0;
    std::atomic<bool> sawRunning{false};

protected:
    void Update() override {
        ++updates;
        if (updates == 1) sleepsBefore = m_clock.GetSleepCount();
        if (updates == 2) {
            sleepsAfterFirstCycle = m_clock.GetSleepCount();
            lastSleepMilliseconds = m_clock.GetLastSleepMilliseconds();
        }
        sawRunning.store(IsRunning());
        m_clock.AdvanceMilliseconds(m_step);
        if (updates >= m_cycles) Stop();
    }
    void OnEnd() override { m_ended.set_value(); }

private:
    ZKKR::ZKManualClock& m_clock;
    int m_cycles;
    zk_uint64 m_step;
    std::promise<void> m_ended;
};

class JTThreadTest : public SessionLibraryTest {};

TEST_F(JTThreadTest, CycleSleepsRoundUpToWholeMilliseconds) {
    struct Case {
        zk_int32 interval;
        zk_uint32 milliseconds;  // 0: no sleep at all
    };
    for (const Case& c : {Case{8333, 9}, Case{66666, 67}, Case{16666, 17}, Case{1, 1}, Case{0, 0}}) {
        ScriptedThread thread(clock, "Tessaline Sleeper", 0, c.interval, 2, 0);
        std::future<void> ended = thread.Ended();
        ASSERT_TRUE(thread.Start());
        ended.wait();
        thread.Join();
        if (c.milliseconds == 0) {
            EXPECT_EQ(thread.sleepsAfterFirstCycle, thread.sleepsBefore) << c.interval;
        } else {
            EXPECT_EQ(thread.sleepsAfterFirstCycle, thread.sleepsBefore + 1) << c.interval;
            EXPECT_EQ(thread.lastSleepMilliseconds, c.milliseconds) << c.interval;
        }
    }
}

TEST_F(JTThreadTest, AliveMessageInTheFirstCycleThenOncePerMinute) {
    // 20 s per cycle: alive at 20 s, 80 s and 140 s of the seven cycles.
    ScriptedThread thread(clock, "Tessaline Main", 32768, 0, 7, 20000);
    std::future<void> ended = thread.Ended();
    ASSERT_TRUE(thread.Start());
    ended.wait();
    thread.Join();
    EXPECT_EQ(thread.updates, 7);
    EXPECT_EQ(log.Count(u"Tessaline Main は元気...", ZKJT::LOG_LEVEL_DEBUG), 3);
}

TEST_F(JTThreadTest, LifecycleKeepsTheThreadObjectFromStartToJoin) {
    ScriptedThread thread(clock, "Tessaline Surveillance", 8192, 16666, 1, 0);
    EXPECT_TRUE(log.Has(u"スレッド<Tessaline Surveillance>のスタックサイズは8192Byteを使用します", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_FALSE(thread.IsRunning());
    std::future<void> ended = thread.Ended();
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());  // already started: nothing changes
    ended.wait();
    // The loop has ended (it stopped itself) but the thread object stays until Join.
    EXPECT_TRUE(thread.sawRunning.load());
    EXPECT_TRUE(thread.IsRunning());
    ASSERT_NE(thread.GetThreadObject(), nullptr);
    EXPECT_STREQ(thread.GetThreadObject()->GetName(), "Tessaline Surveillance");
    EXPECT_EQ(log.Count(u"Tessaline Surveillanceスレッドの停止"), 1);
    thread.Stop();  // stopped already: logs nothing
    EXPECT_EQ(log.Count(u"Tessaline Surveillanceスレッドの停止"), 1);
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    for (const char16_t* line : {u"Tessaline Surveillanceスレッドの作成完了", u"Tessaline Surveillanceスレッドの実行開始",
                                 u"Tessaline SurveillanceスレッドのJOIN待ち", u"Tessaline SurveillanceスレッドのJOIN完了",
                                 u"Tessaline Surveillanceスレッドのリソース開放完了"})
        EXPECT_TRUE(log.Has(line, ZKJT::LOG_LEVEL_INFO));
    // Joined threads start again.
    ScriptedThread again(clock, "Tessaline Ranking", 16384, 1, 1, 0);
    std::future<void> againEnded = again.Ended();
    ASSERT_TRUE(again.Start());
    againEnded.wait();
    again.Join();
    EXPECT_EQ(again.GetStackSize(), 16384);
    EXPECT_EQ(log.Count(u"Tessaline Rankingスレッドの作成完了"), 1);
}

TEST_F(JTThreadTest, JoinOfANeverStartedThreadLogsNothing) {
    ScriptedThread thread(clock, "Tessaline Event", 8192, 66666, 1, 0);
    log.Clear();
    thread.Join();
    thread.Stop();
    EXPECT_EQ(log.Size(), 0u);
}

}  // namespace JTThreadTest

namespace JTThreadTest {

std::vector<std::string> StartedNames() {
    std::vector<std::string> names;
    ZKJTD::ForEachStartedThread(
        [](const char* name, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
        &names);
    return names;
}

TEST_F(JTThreadTest, StartedThreadsAreListedFromStartToJoin) {
    const std::vector<std::string> before = StartedNames();  // whatever other suites left running
    ScriptedThread first(clock, "Tessaline Event", 8192, 66666, 1, 0);
    ScriptedThread second(clock, "Tessaline Main", 32768, 8333, 1, 0);
    std::future<void> firstEnded = first.Ended();
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(first.Start());
    std::vector<std::string> expected = before;
    expected.push_back("Tessaline Main");
    expected.push_back("Tessaline Event");
    EXPECT_EQ(StartedNames(), expected);
    firstEnded.wait();
    EXPECT_EQ(StartedNames(), expected);  // a stopped loop is listed until Join
    first.Join();
    expected.pop_back();
    EXPECT_EQ(StartedNames(), expected);
    second.Join();
    EXPECT_EQ(StartedNames(), before);
}

}  // namespace JTThreadTest
