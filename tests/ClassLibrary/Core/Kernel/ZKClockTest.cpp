#include "ClassLibrary/Core/Kernel/ZKClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

namespace ZKClockTest {

// Installs a manual clock for one test and puts the real one back.
class ZKClockManual : public ::testing::Test {
protected:
    void SetUp() override { ZKKR::SetClock(&m_clock); }
    void TearDown() override {
        ZKKR::SetClock(nullptr);
        ZKKR::InitializePerformanceFrequency();
    }
    ZKKR::ZKManualClock m_clock{1000000};  // microsecond ticks
};

TEST_F(ZKClockManual, SleepsRoundUpToWholeMilliseconds) {
    struct Case {
        zk_int32 microseconds;
        zk_uint32 milliseconds;
    };
    const Case cases[] = {{1, 1}, {999, 1}, {1000, 1}, {1001, 2}, {16666, 17}, {INT_MAX, 2147484}};
    for (const Case& c : cases) {
        const zk_uint32 count = m_clock.GetSleepCount();
        const zk_uint64 counter = ZKKR::GetPerformanceCounter();
        EXPECT_EQ(ZKKR::SleepMicroseconds(c.microseconds), c.microseconds);
        EXPECT_EQ(m_clock.GetSleepCount(), count + 1);
        EXPECT_EQ(m_clock.GetLastSleepMilliseconds(), c.milliseconds) << c.microseconds;
        // A sleep on the manual clock moves time by what was slept.
        EXPECT_EQ(ZKKR::GetPerformanceCounter() - counter, zk_uint64(c.milliseconds) * 1000);
    }
    for (zk_int32 none : {0, -1, INT_MIN}) {
        const zk_uint32 count = m_clock.GetSleepCount();
        EXPECT_EQ(ZKKR::SleepMicroseconds(none), none);
        EXPECT_EQ(m_clock.GetSleepCount(), count);
    }
    const zk_uint64 counter = ZKKR::GetPerformanceCounter();
    EXPECT_EQ(ZKKR::YieldThread(), 0);
    EXPECT_EQ(m_clock.GetLastSleepMilliseconds(), 0u);
    EXPECT_EQ(ZKKR::GetPerformanceCounter(), counter);
}

TEST_F(ZKClockManual, TimeMovesOnlyWhenTold) {
    ZKKR::InitializePerformanceFrequency();
    EXPECT_EQ(ZKKR::GetPerformanceFrequency(), 1000000u);
    m_clock.SetSystemFileTime(5000000);
    const zk_uint64 start = ZKKR::GetPerformanceCounter();
    EXPECT_EQ(ZKKR::GetPerformanceCounter(), start);
    m_clock.Advance(250);
    EXPECT_EQ(ZKKR::GetPerformanceCounter(), start + 250);
    m_clock.AdvanceMilliseconds(3);
    EXPECT_EQ(ZKKR::GetPerformanceCounter(), start + 3250);
    EXPECT_EQ(m_clock.GetSystemFileTime(), 5000000u + 32500);  // 100-ns units
}

TEST_F(ZKClockManual, TickCountIsWholeMillisecondsThatWrapAt32Bits) {
    const zk_uint32 start = ZKKR::GetTickCount();
    m_clock.Advance(999);
    EXPECT_EQ(ZKKR::GetTickCount(), start);  // truncated, not rounded
    m_clock.Advance(1);
    EXPECT_EQ(ZKKR::GetTickCount(), start + 1);
    m_clock.AdvanceMilliseconds(0x100000000ull);
    EXPECT_EQ(ZKKR::GetTickCount(), start + 1);
}

TEST(ZKClockReal, CountsNanosecondsAndReadsTheWallClock) {
    ZKKR::ZKRealClock clock;
    EXPECT_EQ(clock.GetFrequency(), 1000000000u);
    const zk_uint64 a = clock.GetCounter();
    const zk_uint64 b = clock.GetCounter();
    EXPECT_LE(a, b);
    const zk_uint64 wall = clock.GetSystemFileTime() / 10000000 - 11644473600ull;
    const zk_uint64 now = static_cast<zk_uint64>(time(nullptr));
    EXPECT_LE(wall, now + 1);
    EXPECT_GE(wall + 1, now);
    EXPECT_NE(&ZKKR::GetClock(), static_cast<ZKKR::ZKClock*>(&clock));  // the process clock is its own object
    EXPECT_EQ(ZKKR::GetClock().GetFrequency(), 1000000000u);
}

}  // namespace ZKClockTest
