/*
 * Feeds the low-frame-rate watch pairs of frame rate and clock reading and follows its state
 * through arming, timing, firing and disarming, without waiting for real time.
 */
#include <gtest/gtest.h>

#include "Title/Source/Network/Server/NetSvrLowFrameRateWatch.h"

TEST(NetSvrLowFrameRateWatch, FiresAfterTheDurationAtOrBelowTheThresholdAndDisarmsAsStated) {
    LowFrameRateWatch watch;
    watch.Init(15.0f, 30.0f);
    EXPECT_EQ(watch.Disarm(), -2);  // off
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kOff);
    watch.Update(10.0f, 0.0f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kOff);

    watch.Arm();
    watch.Update(15.0f, 100.0f);  // exactly 15 is low
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kTiming);
    watch.Update(15.5f, 110.0f);  // re-arms
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kArmed);
    watch.Update(12.0f, 120.0f);
    // Timing began at 120, so 149.9 is only 29.9 seconds and 150.0 reaches the 30.
    watch.Update(12.0f, 149.9f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kTiming);
    watch.Update(12.0f, 150.0f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kFired);
    // A good frame rate no longer re-arms a watch that has fired, and Disarm answers 1 but leaves
    // it fired.
    watch.Update(60.0f, 151.0f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kFired);
    EXPECT_EQ(watch.Disarm(), 1);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kFired);

    LowFrameRateWatch timing;
    timing.Init(15.0f, 30.0f);
    timing.Arm();
    timing.Update(1.0f, 0.0f);
    EXPECT_EQ(timing.Disarm(), 0);
    EXPECT_EQ(timing.GetState(), LowFrameRateWatch::kOff);
}
