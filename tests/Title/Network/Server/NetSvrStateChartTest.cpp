/*
 * Drives the state chart through activity numbers and checks which activities it permits, how its
 * state moves and what its counters hold. An activity is begun and then either completed or
 * cancelled. The state can move at the begin or at the completion, and a running activity can
 * block others. The number of players present comes from a callback that reads a global, which the
 * tests change between calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace {

// The callback is a free function that can't see the fixture, so its data lives here. It outlasts
// each test, which is why SetUp resets it.
NetSvrStateChartManager::Population g_population;
NetSvrStateChartManager::Population ReadTestPopulation() { return g_population; }

struct NetSvrStateChartTest : public ::testing::Test {
    NetSvrStateChartManager chart;
    void SetUp() override {
        g_population = NetSvrStateChartManager::Population();
        chart.SetPopulationSource(&ReadTestPopulation);
    }
    void Complete(zk_int32 activity) {
        chart.BeginActivity(activity);
        chart.CompleteActivity(activity);
    }
};

}  // namespace

TEST_F(NetSvrStateChartTest, FreshChartPermitsOnlyItsFourActivities) {
    std::vector<zk_int32> permitted;
    for (zk_int32 n = 0; n < NetSvrStateChart::kActivityCount; ++n)
        if (chart.IsActivityPermitted(n)) permitted.push_back(n);
    EXPECT_EQ(permitted, (std::vector<zk_int32>{0, 6, 20, 24}));
    EXPECT_FALSE(chart.CanStartActivity(1));
    // Numbers just outside the range, -1 and 36, are refused and not used as an index.
    EXPECT_FALSE(chart.IsActivityPermitted(-1));
    EXPECT_FALSE(chart.IsActivityPermitted(36));
}

TEST_F(NetSvrStateChartTest, TransitionsOfTheCompletionAndBeginRules) {
    Complete(7);  // in state 0: nothing
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kNotLoggedIn);
    Complete(6);
    Complete(6);
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);
    EXPECT_TRUE(chart.CanStartActivity(1));

    Complete(11);
    ASSERT_EQ(chart.GetChart().state, NetSvrStateChartManager::kOwnSignPlaced);
    chart.BeginActivity(2);  // a summon begins: the own sign is gone at once
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);
    // Two completed summons make two guests. Each completed 3 removes one, and hosting ends when
    // the count reaches 0.
    chart.CompleteActivity(2);
    Complete(2);
    ASSERT_EQ(chart.GetChart().state, NetSvrStateChartManager::kHosting);
    EXPECT_EQ(chart.GetChart().guestCount, 2u);
    Complete(3);
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kHosting);
    Complete(3);
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);

    Complete(7);
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kNotLoggedIn);
}

TEST_F(NetSvrStateChartTest, RunningJoinRefusesASecondJoinAndMessageActivities) {
    Complete(6);
    ASSERT_TRUE(chart.CanStartActivity(13));
    chart.BeginActivity(13);
    EXPECT_FALSE(chart.CanStartActivity(13));
    for (zk_int32 n = 14; n <= 19; ++n) EXPECT_FALSE(chart.IsActivityPermitted(n)) << n;
    // Cancelling releases the block that the running 13 put on 14 to 19.
    chart.CancelActivity(13);
    for (zk_int32 n = 14; n <= 19; ++n) EXPECT_TRUE(chart.CanStartActivity(n)) << n;
}

TEST_F(NetSvrStateChartTest, PopulationLimitsSummonsAndSigns) {
    Complete(6);
    g_population.playersPresent = 3;
    EXPECT_TRUE(chart.CanStartActivity(2));
    // A summon that has begun counts like a player: 3 + 0 still leaves room, 3 + 1 doesn't.
    // Cancelling gives the place back.
    chart.BeginActivity(2);
    EXPECT_FALSE(chart.CanStartActivity(2));  // 3 present + 1 coming
    EXPECT_FALSE(chart.IsActivityPermitted(11));
    chart.CancelActivity(2);
    g_population.playersPresent = 1;
    EXPECT_TRUE(chart.CanStartActivity(11));
    g_population.sessionMembers = 1;  // a session of two
    EXPECT_FALSE(chart.IsActivityPermitted(11));
}

TEST_F(NetSvrStateChartTest, UnmatchedEndsLeaveCountersAtZero) {
    Complete(6);
    chart.BeginActivity(14);
    // The reset has already cleared the counter when the cancel arrives. The count is unsigned, so
    // taking 1 from 0 would wrap to a huge value.
    Complete(7);  // reset while 14 runs
    chart.CancelActivity(14);
    EXPECT_EQ(chart.GetChart().running[14], 0u);
    Complete(6);
    EXPECT_TRUE(chart.CanStartActivity(14));
}
