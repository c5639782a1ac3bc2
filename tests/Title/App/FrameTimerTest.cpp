#include "Title/Source/App/FrameTimer.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace FrameTimerTest {

// A manual clock on which yielding also moves time (a tenth of a millisecond), as it does on a real
// machine, so the limiter's spin ends without running out its rounds.
class YieldingClock : public ZKKR::ZKManualClock {
public:
    YieldingClock() : ZKKR::ZKManualClock(1000000) {}
    void SleepMilliseconds(zk_uint32 milliseconds) override {
        if (milliseconds == 0) {
            ++yields;
            Advance(100);
            return;
        }
        ZKKR::ZKManualClock::SleepMilliseconds(milliseconds);
    }
    zk_uint32 yields = 0;
};

constexpr zk_uint64 kMs = 1000;  // ticks of YieldingClock

TEST(FrameTimerTest, LimiterPacesOnlyFromTheSixthFastFrameInARow) {
    YieldingClock clock;
    FrameTimer timer(&clock);
    // Smoothing starts at 1/30 and 1/60, so the first two frames read slow; frame 3 is the first
    // fast one and frame 8 the sixth in a row.
    for (int frame = 1; frame <= 7; ++frame) {
        clock.Advance(5 * kMs);
        timer.Measure(true);
        EXPECT_EQ(timer.GetLimiterSleepCount(), 0u) << frame;
    }
    EXPECT_EQ(timer.GetFastFrameCount(), 5u);
    const zk_uint64 before = clock.GetCounter();
    clock.Advance(5 * kMs);
    timer.Measure(true);
    EXPECT_EQ(timer.GetLimiterSleepCount(), 1u);
    // Paced to 1/60 s: the whole 11 ms slept, the rest yielded away.
    EXPECT_EQ(clock.GetLastSleepMilliseconds(), 11u);
    EXPECT_GE(clock.GetCounter() - before, 16 * kMs + 666);
    EXPECT_LT(clock.GetCounter() - before, 16 * kMs + 800);
    // The wait is not counted in the next frame.
    clock.Advance(5 * kMs);
    timer.Measure(true);
    EXPECT_FLOAT_EQ(timer.GetRawFrameTime(), 0.005f);

    // Without the limiter nothing sleeps; a slow frame ends the run.
    FrameTimer unlimited(&clock);
    for (int frame = 0; frame < 10; ++frame) {
        clock.Advance(5 * kMs);
        unlimited.Measure(false);
    }
    EXPECT_EQ(unlimited.GetLimiterSleepCount(), 0u);
    for (int frame = 0; frame < 3; ++frame) {
        clock.Advance(40 * kMs);
        timer.Measure(true);
    }
    EXPECT_EQ(timer.GetFastFrameCount(), 0u);
}

// A clock that sleeping does not move (the headless run's virtual clock) will not move for yields
// either: the limiter sleeps and goes on, rather than spinning out its rounds.
TEST(FrameTimerTest, LimiterDoesNotSpinOnAClockThatSleepingLeavesAlone) {
    struct StillClock : ZKKR::ZKManualClock {
        StillClock() : ZKKR::ZKManualClock(1000000) {}
        void SleepMilliseconds(zk_uint32 milliseconds) override { ++(milliseconds == 0 ? yields : sleeps); }
        zk_uint32 sleeps = 0;
        zk_uint32 yields = 0;
    } clock;
    FrameTimer timer(&clock);
    for (int frame = 1; frame <= 8; ++frame) {
        clock.Advance(5 * kMs);
        timer.Measure(true);
    }
    EXPECT_EQ(timer.GetLimiterSleepCount(), 1u);
    EXPECT_EQ(clock.sleeps, 1u);
    EXPECT_EQ(clock.yields, 0u);
    clock.Advance(5 * kMs);
    timer.Measure(true);
    EXPECT_FLOAT_EQ(timer.GetRawFrameTime(), 0.005f);
}

TEST(FrameTimerTest, StallIsClampedForThreeFramesThenRecovers) {
    YieldingClock clock;
    FrameTimer timer(&clock);
    for (int frame = 0; frame < 6; ++frame) {
        clock.Advance(20 * kMs);
        timer.Measure(false);
    }
    EXPECT_FLOAT_EQ(timer.GetFrameTime(), 0.02f);
    clock.Advance(1000 * kMs);
    EXPECT_EQ(timer.Measure(false), 0.05f);
    EXPECT_FLOAT_EQ(timer.GetRawFrameTime(), 1.0f);
    clock.Advance(20 * kMs);
    EXPECT_EQ(timer.Measure(false), 0.05f);
    clock.Advance(20 * kMs);
    EXPECT_EQ(timer.Measure(false), 0.05f);
    clock.Advance(20 * kMs);
    EXPECT_FLOAT_EQ(timer.Measure(false), 0.02f);
    // Very short frames are raised to 1/60 s.
    for (int frame = 0; frame < 3; ++frame) {
        clock.Advance(1 * kMs);
        timer.Measure(false);
    }
    EXPECT_EQ(timer.GetFrameTime(), 1.0f / 60.0f);
}

TEST(FrameTimerTest, SkipGovernorDropsAtMostEverySecondDrawWhileBehind) {
    YieldingClock clock;
    FrameTimer timer(&clock);
    ASSERT_TRUE(timer.IsSkipGovernorEnabled());
    const bool expected[] = {false, true, false, true, false, true};
    for (bool skip : expected) {
        clock.Advance(80 * kMs);
        timer.Measure(false);
        EXPECT_EQ(timer.IsSkipDrawing(), skip);
        EXPECT_LE(timer.GetDrift(), 0.1f);
    }
    // Fast frames pay the drift back and draw every frame.
    for (int frame = 0; frame < 20; ++frame) {
        clock.Advance(20 * kMs);
        timer.Measure(false);
        EXPECT_FALSE(timer.IsSkipDrawing());
        EXPECT_GE(timer.GetDrift(), -0.1f);
    }
    // A target of 0 or less frames per second is never fallen behind: slow frames are all drawn.
    for (zk_int32 rate : {0, -20}) {
        timer.SetSkipGovernor(true, rate);
        for (int frame = 0; frame < 4; ++frame) {
            clock.Advance(500 * kMs);
            timer.Measure(false);
            EXPECT_FALSE(timer.IsSkipDrawing()) << rate;
            EXPECT_EQ(timer.GetDrift(), -0.1f) << rate;
        }
    }
    timer.SetSkipGovernor(false, 20);
    clock.Advance(500 * kMs);
    timer.Measure(false);
    EXPECT_FALSE(timer.IsSkipDrawing());
    EXPECT_EQ(timer.GetDrift(), 0.0f);
}

TEST(FrameTimerTest, StatisticsCountFramesOfTheLastSecond) {
    YieldingClock clock;
    FrameTimer timer(&clock);
    for (int frame = 0; frame < 41; ++frame) {
        clock.Advance(25 * kMs);
        timer.Measure(false);
    }
    // The first point past one second: 41 frames in 1.025 s, none behind the 20 fps target.
    EXPECT_FLOAT_EQ(timer.GetFramesPerSecond(), 40.0f);
    EXPECT_FLOAT_EQ(timer.GetDrawnFramesPerSecond(), 40.0f);
}

TEST(FrameTimerTest, FixedStepAndPresentIntervalByFrameRateMode) {
    struct Case {
        zk_int32 mode;
        float step;
        zk_uint32 interval;
    };
    const Case cases[] = {{0, 0.02f, 5}, {1, 0.016666668f, 1}, {2, 0.033333335f, 2}, {3, 0.05f, 3}, {7, 0.02f, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(FixedStepFrameTime(c.mode, 0.02f), c.step) << c.mode;
        EXPECT_EQ(PresentIntervalForFrameRateMode(c.mode, 9), c.interval) << c.mode;
    }
}

}  // namespace FrameTimerTest
