// The event timers: start, stop, resume and reset, the frame advance, the owners and the cache, the
// map change and the save part.
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"

namespace EventTimerManagerTest {

constexpr zk_int32 kMapA = 0x0A020000;
constexpr zk_int32 kMapB = 0x0A120000;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { timers.OnMapEnter(); }
    EventTimerManager timers{ZKKR::GetDefaultHeap()};
};

TEST_F(TimerTest, AStoppedTimerKeepsItsValueUntilResumed) {
    EXPECT_TRUE(timers.IsTimerStopped(0, 0));
    timers.StartTimer(0, 0);
    timers.Update(1.0f);
    timers.Update(0.5f);
    timers.StopTimer(0, 0);
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 0), 1.5f);
    timers.Update(2.0f);
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 0), 1.5f);
    EXPECT_TRUE(timers.IsTimerStopped(0, 0));
    timers.ResumeTimer(0, 0);
    timers.Update(0.25f);
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 0), 1.75f);
    // Only the started value moves; a reset stops it at 0, a start restarts it from 0.
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 1), 0.0f);
    timers.ResetTimer(0, 0);
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 0), 0.0f);
    EXPECT_TRUE(timers.IsTimerStopped(0, 0));
    timers.StartTimer(0, 0);
    timers.Update(0.5f);
    timers.StartTimer(0, 0);
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 0), 0.0f);
    EXPECT_FALSE(timers.IsTimerStopped(0, 0));
}

TEST_F(TimerTest, IndicesOutsideZeroToSevenChangeNothing) {
    for (zk_int32 index : {-1, 8}) {
        SCOPED_TRACE(index);
        timers.StartTimer(0, index);
        timers.Update(1.0f);
        EXPECT_FLOAT_EQ(timers.GetTimer(0, index), 0.0f);
        EXPECT_TRUE(timers.IsTimerStopped(0, index));
    }
    for (zk_int32 index = 0; index < 8; ++index) EXPECT_TRUE(timers.IsTimerStopped(0, index));
    // No timer of that owner: 0.0 and not stopped.
    EXPECT_FLOAT_EQ(timers.GetTimer(kMapA, 0), 0.0f);
    EXPECT_FALSE(timers.IsTimerStopped(kMapA, 0));
    EXPECT_FALSE(timers.IsTimerStopped(kMapA, 8));
}

TEST_F(TimerTest, AreaTimersLiveWhileTheirMapIsActive) {
    timers.OnAreaActivated(kMapA);
    timers.OnAreaActivated(kMapB);
    EXPECT_EQ(timers.GetTimerCount(), 3u);
    timers.StartTimer(kMapA, 2);
    timers.StartTimer(kMapB, 2);  // the cache moves to B
    timers.Update(1.0f);
    EXPECT_FLOAT_EQ(timers.GetTimer(kMapA, 2), 1.0f);
    timers.OnAreaDeactivated(kMapA);  // A was cached last: the cache goes with it
    EXPECT_EQ(timers.GetTimerCount(), 2u);
    EXPECT_FLOAT_EQ(timers.GetTimer(kMapA, 2), 0.0f);
    EXPECT_FALSE(timers.IsTimerStopped(kMapA, 2));
    timers.Update(1.0f);
    EXPECT_FLOAT_EQ(timers.GetTimer(kMapB, 2), 2.0f);
    timers.OnAreaDeactivated(kMapA);  // nothing left of A
    EXPECT_EQ(timers.GetTimerCount(), 2u);
}

TEST_F(TimerTest, AMapChangeResetsTheGlobalTimerAndDropsTheOthers) {
    timers.OnAreaActivated(kMapA);
    timers.StartTimer(0, 3);
    timers.StartTimer(kMapA, 3);
    timers.Update(2.0f);
    timers.OnMapLeave();
    EXPECT_FALSE(timers.IsActive());
    EXPECT_EQ(timers.GetTimerCount(), 0u);
    for (zk_int32 index = 0; index < 8; ++index) {
        EXPECT_FLOAT_EQ(timers.GetTimer(0, index), 0.0f);
        EXPECT_TRUE(timers.IsTimerStopped(0, index));
    }
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 8), 0.0f);
    EXPECT_TRUE(timers.IsTimerStopped(0, 8));
    EXPECT_FALSE(timers.IsTimerStopped(kMapA, 3));
    // Out of the list the global timer only reads: a start, resume or stop there does nothing.
    timers.StartTimer(0, 1);
    timers.ResumeTimer(0, 2);
    timers.Update(1.0f);
    EXPECT_TRUE(timers.IsTimerStopped(0, 1));
    EXPECT_TRUE(timers.IsTimerStopped(0, 2));
    timers.StopTimer(0, 1);
    timers.ResetTimer(0, 1);
    // The next entry advances the global timer once a frame, not once per entry.
    timers.OnMapEnter();
    timers.OnMapEnter();
    EXPECT_EQ(timers.GetTimerCount(), 1u);
    EXPECT_TRUE(timers.IsTimerStopped(0, 1));
    EXPECT_TRUE(timers.IsTimerStopped(0, 2));
    timers.StartTimer(0, 0);
    timers.Update(1.0f);
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 0), 1.0f);
}

TEST_F(TimerTest, ResetAllStopsEveryTimerAtZero) {
    timers.OnAreaActivated(kMapA);
    timers.StartTimer(0, 1);
    timers.StartTimer(kMapA, 1);
    timers.Update(1.0f);
    timers.ResetAllTimers();
    EXPECT_FLOAT_EQ(timers.GetTimer(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(timers.GetTimer(kMapA, 1), 0.0f);
    EXPECT_TRUE(timers.IsTimerStopped(kMapA, 1));
}

TEST_F(TimerTest, TheGlobalTimersValuesAreSavedWithoutTheirStopBits) {
    timers.StartTimer(0, 0);
    timers.StartTimer(0, 7);
    timers.Update(1.25f);
    std::vector<zk_uint8> block(8648, 0xEE);
    EXPECT_FALSE(timers.SaveTimers(block.data(), EventTimerManager::kSaveBytes - 1));
    ASSERT_TRUE(timers.SaveTimers(block.data(), block.size()));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[8616]), 0x3FA00000u);  // 1.25f
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[8616 + 28]), 0x3FA00000u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&block[8616 + 4]), 0u);
    EventTimerManager loaded(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(loaded.LoadTimers(block.data(), 100));
    ASSERT_TRUE(loaded.LoadTimers(block.data(), block.size()));
    EXPECT_FLOAT_EQ(loaded.GetTimer(0, 7), 1.25f);
    EXPECT_TRUE(loaded.IsTimerStopped(0, 7));
    EXPECT_EQ(block[8615], 0xEE);  // only the eight values are written
    std::vector<zk_uint8> again(block);
    ASSERT_TRUE(loaded.SaveTimers(again.data(), again.size()));
    EXPECT_EQ(again, block);
}

}  // namespace EventTimerManagerTest
