/*
 * Runs jobs through the runner with a real state chart and a sink that keeps each report. AddJob
 * takes owner, kind, activity and job; Update then advances the jobs, passes results to the sink
 * and moves the chart. The tests check when results are reported, how entries are reused, and how
 * the chart permits, cancels and completes a job's activity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace {

struct RecordingSink : public INetSvrJobResultSink {
    struct Report {
        zk_int32 owner;
        zk_int32 kind;
        NetSvrJobResult result;
    };
    std::vector<Report> reports;
    void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) override {
        reports.push_back({ownerId, kind, result});
    }
};

// The runner holds the addresses of the chart and the sink, so both are declared before it.
struct NetSvrJobRunnerTest : public ::testing::Test {
    NetSvrStateChartManager chart;
    RecordingSink sink;
    NetSvrJobRunner runner{nullptr, &chart, &sink};
};

}  // namespace

TEST_F(NetSvrJobRunnerTest, NullJobIsReportedAsFailureOnTheNextUpdate) {
    runner.AddJob(8, 4, 0, nullptr);
    // AddJob does not report from inside the call, even for a job that cannot run; the caller
    // hears of it from Update.
    EXPECT_TRUE(sink.reports.empty());
    runner.Update(0.016f);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].owner, 8);
    EXPECT_EQ(sink.reports[0].kind, 4);
    EXPECT_EQ(sink.reports[0].result, NetSvrJobResult::Failure());
}

TEST_F(NetSvrJobRunnerTest, EntriesAreReusedLowestFirstAndPurgedOnlyWhenFull) {
    for (zk_int32 i = 0; i < 32; ++i) runner.AddJob(1, i, 0, NewWaitJob(100.0f));
    EXPECT_EQ(runner.GetEntryCount(), 32u);
    runner.Update(0.1f);  // all started
    // Nothing finished: the 33rd is appended.
    runner.AddJob(1, 32, 0, NewWaitJob(100.0f));
    EXPECT_EQ(runner.GetEntryCount(), 33u);
    // Kinds 3 and 5 finish; the next add purges them and takes entry 3.
    runner.CancelJob(1, 5);
    runner.CancelJob(1, 3);
    runner.Update(0.1f);
    EXPECT_TRUE(runner.IsJobRunning(1, 4));
    EXPECT_FALSE(runner.IsJobRunning(1, 3));
    runner.AddJob(2, 0, 0, NewSuccessJob());
    // Still 33, since the new job went into a purged entry instead of a new one.
    EXPECT_EQ(runner.GetEntryCount(), 33u);
    EXPECT_EQ(runner.GetHead(), 3u);
    EXPECT_EQ(runner.GetEntry(3).ownerId, 2);
    EXPECT_EQ(runner.GetEntry(5).kind, NetSvrJobRunner::kPurgedKind);
    // Entry 5 was purged in the same pass as 3, so this add takes it without another purge or
    // growth.
    runner.AddJob(2, 1, 0, NewSuccessJob());
    EXPECT_EQ(runner.GetHead(), 5u);
}

TEST_F(NetSvrJobRunnerTest, JobLosingPermissionIsCancelledAndItsSuccessReportedCancelled) {
    // Log in (activity 6), then run a blood-message job (14) and log out by completing 7.
    runner.AddJob(8, 0, 6, NewSuccessJob());
    // One update both runs the login job and moves the chart to the state that permits activity
    // 14.
    runner.Update(0.1f);
    ASSERT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);
    runner.AddJob(5, 1, 14, NewWaitJob(100.0f));
    runner.Update(0.1f);
    EXPECT_TRUE(chart.IsActivityRunning(14));
    chart.CompleteActivity(7);  // the chart resets: 14 no longer permitted, its counter cleared
    ASSERT_EQ(chart.GetChart().state, NetSvrStateChartManager::kNotLoggedIn);
    // Drops the login's report so that the next update's single report can be counted.
    sink.reports.clear();
    runner.Update(0.1f);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].result, NetSvrJobResult::Cancelled());
    // The cancellation after the reset left the counter at 0 rather than wrapping.
    EXPECT_EQ(chart.GetChart().running[14], 0u);
}

TEST_F(NetSvrJobRunnerTest, SuccessCompletesTheActivityInTheChart) {
    runner.AddJob(8, 0, 6, NewSuccessJob());
    // The activity counts as running from AddJob on, before the job has had an update.
    EXPECT_TRUE(chart.IsActivityRunning(6));
    runner.Update(0.1f);
    EXPECT_FALSE(chart.IsActivityRunning(6));
    // Completing the login activity is what moves the chart to kAlone.
    EXPECT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_TRUE(sink.reports[0].result.IsSuccess());
}
