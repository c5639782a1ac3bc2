// The rate meter of the UDP request system, on a manual clock in universal time.
#include "Belko/common/src/Communication/IntervalRateMeter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "Belko/common/src/Communication/RequestSystem.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace IntervalRateMeterTest {

using Belko::Request::IntervalRateMeter;

constexpr zk_uint64 kTicksPerSecond = 10000000ull;
// 2026-01-01 00:00:00 as a file time.
constexpr zk_uint64 kStart = 134116992000000000ull;

// Local time is universal time here, read from a manual clock; both are put back afterwards.
class MeterClock : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) m_savedZone = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        ZKKR::SetClock(&clock);
    }
    void TearDown() override {
        ZKKR::SetClock(nullptr);
        if (m_savedZone)
            setenv("TZ", m_savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void At(zk_uint64 fileTime) { clock.SetSystemFileTime(fileTime); }
    // A meter as its owner makes it, its interval beginning at the given time.
    IntervalRateMeter MeterFrom(zk_uint64 fileTime) {
        IntervalRateMeter meter;
        meter.count = 0;
        meter.intervalSeconds = 1;
        meter.rate = 0.0;
        At(fileTime);
        meter.deadline.SetCurrentLocalTime();
        return meter;
    }

    ZKKR::ZKManualClock clock{1000, kStart};

private:
    std::optional<std::string> m_savedZone;
};

TEST_F(MeterClock, TheFirstIntervalBeginsWhenTheRequestSystemIsMade) {
    At(kStart);
    Belko::Request::UDPRequestSystem system;
    IntervalRateMeter& meter = system.GetMeter();
    EXPECT_EQ(meter.count, 0u);
    EXPECT_EQ(meter.intervalSeconds, 1);
    EXPECT_EQ(meter.rate, 0.0);
    EXPECT_EQ(meter.deadline.GetFileTime(), kStart);
    EXPECT_FALSE(meter.deadline.IsUniversal());

    meter.count = 3;
    // At the deadline tick for tick nothing ends.
    EXPECT_FALSE(meter.Update());
    EXPECT_EQ(meter.count, 3u);
    // Half a second after construction: three messages over 1.5 s.
    At(kStart + kTicksPerSecond / 2);
    EXPECT_TRUE(meter.Update());
    EXPECT_DOUBLE_EQ(meter.rate, 2.0);
    EXPECT_EQ(meter.count, 0u);
    // The next interval ends one second after this step, not after the old deadline.
    EXPECT_EQ(meter.deadline.GetFileTime(), kStart + 3 * kTicksPerSecond / 2);
}

TEST_F(MeterClock, RatesOverQuietLateAndJumpingIntervals) {
    IntervalRateMeter meter = MeterFrom(kStart);
    meter.count = 4;
    At(kStart + kTicksPerSecond);
    ASSERT_TRUE(meter.Update());
    EXPECT_DOUBLE_EQ(meter.rate, 2.0);

    // Before the deadline nothing changes.
    At(kStart + kTicksPerSecond + kTicksPerSecond / 2);
    meter.count = 9;
    EXPECT_FALSE(meter.Update());
    EXPECT_EQ(meter.count, 9u);
    EXPECT_DOUBLE_EQ(meter.rate, 2.0);

    // An interval without messages ends at 0.
    meter.count = 0;
    At(kStart + 2 * kTicksPerSecond + 10000);
    ASSERT_TRUE(meter.Update());
    EXPECT_EQ(meter.rate, 0.0);

    // Five seconds past the deadline: twelve messages over the six seconds since the last step.
    meter.count = 12;
    At(meter.deadline.GetFileTime() + 5 * kTicksPerSecond);
    ASSERT_TRUE(meter.Update());
    EXPECT_DOUBLE_EQ(meter.rate, 2.0);

    // The clock set back an hour: no interval ends, however many steps, until it passes the
    // deadline again; the count keeps growing.
    const zk_uint64 deadline = meter.deadline.GetFileTime();
    At(deadline - 3600 * kTicksPerSecond);
    for (int step = 0; step < 3; ++step) {
        ++meter.count;
        EXPECT_FALSE(meter.Update()) << step;
    }
    At(deadline);
    EXPECT_FALSE(meter.Update());
    // Set forward past it: the jump counts in the elapsed time.
    At(deadline + 2 * kTicksPerSecond);
    ASSERT_TRUE(meter.Update());
    EXPECT_DOUBLE_EQ(meter.rate, 1.0);
    EXPECT_EQ(meter.count, 0u);
}

TEST_F(MeterClock, CountsFromTwoToTheThirtyFirstGivePositiveRates) {
    for (const zk_uint32 count : {0x80000000u, 0xFFFFFFFFu}) {
        IntervalRateMeter meter = MeterFrom(kStart);
        meter.count = count;
        At(kStart + kTicksPerSecond);
        ASSERT_TRUE(meter.Update());
        EXPECT_DOUBLE_EQ(meter.rate, static_cast<double>(count) / 2.0);
    }
}

TEST_F(MeterClock, ADeadlinePastTheLastDateStaysAtTheStepsTime) {
    // 4095-12-31 23:59:59: one second on leaves the years a date-time can hold.
    const zk_uint64 last = 787345919990000000ull;
    IntervalRateMeter meter = MeterFrom(last - kTicksPerSecond);
    ASSERT_NE(meter.deadline.GetFileTime(), 0u);
    meter.count = 5;
    At(last + kTicksPerSecond / 2);
    EXPECT_TRUE(meter.Update());
    EXPECT_DOUBLE_EQ(meter.rate, 5.0 / 2.5);
    EXPECT_EQ(meter.deadline.GetFileTime(), last + kTicksPerSecond / 2);
    // The next later step ends the next interval.
    meter.count = 1;
    EXPECT_FALSE(meter.Update());
    At(last + kTicksPerSecond / 2 + 10000);
    EXPECT_TRUE(meter.Update());
}

}  // namespace IntervalRateMeterTest
