/*
 * Steps the network jobs, job sequences and job holder by hand with fixed time steps and checks
 * when each finishes and with which result word. Scripted jobs return canned errors or a request
 * status that the test completes itself, so no server takes part. Step drives an already started
 * job until it finishes or its number of frames is used up. A job given to a sequence, a holder or
 * a retry job is no longer destroyed by the test; other jobs from the New functions are given back
 * with DestroyJob.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

namespace {

// A request job whose status the test completes.
class ScriptedRequestJob : public NetSvrJob {
public:
    // Null leaves the caller's status untouched, which is how the missing-status case is made.
    Marn2Sv::RequestStatusEntityBase* toHand = nullptr;
    zk_int32 startError = 0;
    zk_int32 successError = 0;
    zk_int32 failures = 0;
    zk_int32 StartRequest(void*, Marn2Sv::RequestStatusEntityBase*& status) override {
        if (toHand != nullptr) {
            // The job gets a reference of its own, so the test keeps its reference and releases it
            // itself at the end.
            toHand->AddRef();
            status = toHand;
        }
        return startError;
    }
    zk_int32 OnSucceeded(void*, Marn2Sv::RequestStatusEntityBase*&) override { return successError; }
    void OnFailed(void*, Marn2Sv::RequestStatusEntityBase*&) override { ++failures; }
};

class LimitedJob : public NetJob::NetJobBase {
public:
    explicit LimitedJob(float limit) : m_limit(limit) {}
    float GetTimeLimit() override { return m_limit; }

private:
    float m_limit;
};

// Creates jobs from a script: each CreateJob hands the next prepared job.
class ScriptedRetryJob : public NetJob::RetryOnFailJob {
public:
    std::vector<INetSvrJob*> toCreate;
    // Counts the jobs handed out and is at the same time the index of the next one.
    zk_int32 created = 0;
    INetSvrJob* CreateJob() override {
        // A script that has run out answers null instead of reading past the end of the vector.
        if (zk_size_t(created) >= toCreate.size()) return nullptr;
        return toCreate[created++];
    }
};

NetSvrJobResult Step(INetSvrJob* job, float dt, zk_int32 frames) {
    // The finished check comes before each Update, so a finished job is not updated again. A job
    // that never finishes leaves the loop after the given frames with its current result.
    for (zk_int32 i = 0; i < frames && !job->IsFinished(); ++i) job->Update(dt);
    return job->GetResult();
}

}  // namespace

TEST(NetSvrJobResultTest, NamedWordsAndCarriedHighBits) {
    EXPECT_EQ(NetSvrJobResult::Success().word, 0u);
    EXPECT_EQ(NetSvrJobResult::Failure().word, 0x202u);
    EXPECT_EQ(NetSvrJobResult::Cancelled().word, 0x203u);
    EXPECT_EQ(NetSvrJobResult::None().word, 0x5FEu);
    EXPECT_EQ(NetSvrJobResult::Pending().word, 0x5FCu);
    // The detail sits above the failure code: 8 shifted left by 17 is 0x100000, and with 0x202
    // that gives 0x100202.
    EXPECT_EQ(NetSvrJobResult::FailureWithDetail(8).word, 0x100202u);
    NetSvrJobResult word{0xFE000000u};
    // Assign replaces the result but keeps the high bits already in the word, so 0xFE000000 and
    // 0x202 combine.
    word.Assign(NetSvrJobResult::Failure());
    EXPECT_EQ(word.word, 0xFE000202u);
    EXPECT_TRUE(NetSvrJobResult::Make(0, 3, 0, 0).IsCode3());
    EXPECT_TRUE(NetSvrJobResult::Make(0, 7, 0, 0).IsCode7());
}

TEST(NetSvrJobTest, TimeLimitCountsOnlyWhenSet) {
    // A negative limit means no limit: ten updates of 100 seconds neither finish the job nor give
    // it a result.
    LimitedJob unlimited(-1.0f);
    unlimited.Start();
    EXPECT_FALSE(Step(&unlimited, 100.0f, 10).HasResult());
    EXPECT_FALSE(unlimited.IsFinished());

    LimitedJob limited(2.0f);
    limited.Start();
    limited.Update(1.0f);
    limited.Update(1.0f);  // exactly 2.0: not yet over
    EXPECT_FALSE(limited.IsFinished());
    // 2.25 seconds is the first total above the limit. All these steps are exact in binary, so the
    // boundary check at 2.0 does not depend on rounding.
    limited.Update(0.25f);
    EXPECT_TRUE(limited.IsFinished());
    EXPECT_EQ(limited.GetResult(), NetSvrJobResult::Failure());
}

TEST(NetSvrJobTest, WaitJobFinishesOnTheUpdateAfterTheWaitIsExceeded) {
    INetSvrJob* wait = NewWaitJob(1.0f);
    ASSERT_NE(wait, nullptr);
    wait->Start();
    zk_int32 updates = 0;
    // With steps of 0.5 the total is 0.5, 1.0 (not over), then 1.5 (over), and the fourth update
    // finishes the job. The bound of 10 keeps a job that never ends from hanging the test.
    while (!wait->IsFinished() && updates < 10) {
        wait->Update(0.5f);
        ++updates;
    }
    EXPECT_EQ(updates, 4);
    EXPECT_TRUE(wait->GetResult().IsSuccess());
    DestroyJob(wait);
}

TEST(NetSvrJobTest, RequestJobOutcomes) {
    Marn2ClientLib::RequestStatusForDefault* status = ZKTest::NewRequestStatus();
    {
        // A missing status ends with None, never Success.
        ScriptedRequestJob job;
        // Start is refused without a Bind. The scripted callbacks ignore their first argument, so
        // the job's own address will do.
        job.Bind(&job);
        ASSERT_TRUE(job.Start());
        job.Update(0.1f);
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::None());
        EXPECT_FALSE(job.GetResult().IsSuccess());
    }
    {
        // Not bound: refused.
        ScriptedRequestJob job;
        EXPECT_FALSE(job.Start());
    }
    {
        ScriptedRequestJob job;
        // A non-zero return from StartRequest makes Start fail, and the code is kept in the result
        // as StartError(9).
        job.startError = 9;
        job.Bind(&job);
        EXPECT_FALSE(job.Start());
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::StartError(9));
        // A failure survives Cancel.
        job.Cancel();
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::StartError(9));
    }
    {
        ScriptedRequestJob job;
        job.toHand = status;
        job.Bind(&job);
        ASSERT_TRUE(job.Start());
        job.Update(0.1f);
        EXPECT_FALSE(job.IsFinished());  // the status is still pending
        // Sixteen zero bytes, since the language fills the rest of the array with zero; the result
        // code read from them is 0, which means success.
        const zk_uint8 body[16] = {0, 0, 0, 0, 0, 0, 0, 0};
        const zk_uint8* data = body;
        zk_uint32 size = sizeof(body);
        status->OnResponse(&data, &size);
        job.Update(0.1f);
        ASSERT_TRUE(job.IsFinished());
        EXPECT_TRUE(job.GetResult().IsSuccess());
        // A success becomes Cancelled.
        job.Cancel();
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::Cancelled());
    }
    status->Release();
}

TEST(NetSvrJobTest, RetryOnFailRetriesFailuresButNotCancellations) {
    ScriptedRetryJob retry;
    retry.toCreate = {NewFailJob(NetSvrJobResult::Failure()), NewSuccessJob()};
    retry.Start();
    Step(&retry, 0.1f, 5);
    EXPECT_EQ(retry.created, 2);
    EXPECT_TRUE(retry.GetResult().IsSuccess());

    ScriptedRetryJob cancelled;
    cancelled.toCreate = {NewFailJob(NetSvrJobResult::Cancelled()), NewSuccessJob()};
    cancelled.Start();
    Step(&cancelled, 0.1f, 5);
    EXPECT_EQ(cancelled.created, 1);
    EXPECT_EQ(cancelled.GetState(), kNetSvrJobCancelled);
    EXPECT_EQ(cancelled.GetResult(), NetSvrJobResult::Cancelled());
    // The cancelled result ended the retry job before it asked for the second job, so that one
    // still belongs to the test.
    DestroyJob(cancelled.toCreate[1]);
}

TEST(NetSvrJobTest, HostJobFailsWithDetailOneAfterItsLimit) {
    // With default hooks nothing completes the job in this test, so only its time limit of 5
    // seconds can end it.
    NetSvrSetMultiplayHooks(NetSvrMultiplayHooks());
    INetSvrJob* host = NewCreateHostJob();
    ASSERT_TRUE(host->Start());
    host->Update(2.5f);
    host->Update(2.5f);  // 5.0: not over
    EXPECT_FALSE(host->IsFinished());
    host->Update(0.1f);
    EXPECT_EQ(host->GetResult(), NetSvrJobResult::FailureWithDetail(1));
    DestroyJob(host);
}

TEST(NetSvrJobSequenceTest, StepsAndFailFollow) {
    struct Case {
        const char* name;
        INetSvrJob* job;
        NetSvrJobResult expected;
    };
    // Differs from the plain Failure of the first steps, so the expected values show which step's
    // result the sequence kept.
    const NetSvrJobResult second = NetSvrJobResult::FailureWithDetail(4);
    std::vector<Case> cases = {
        {"failing second of three", NewJobSequence3(NewSuccessJob(), NewFailJob(second), NewSuccessJob()), second},
        {"fail-follow after failure", NewFailFollowSequence(NewFailJob(NetSvrJobResult::Failure()), NewFailJob(second)),
         second},
        {"fail-follow timer", NewFailFollowTimerSequence(NewFailJob(NetSvrJobResult::Failure())),
         NetSvrJobResult::Success()},
        {"ignore failure", IgnoreFailure(NewFailJob(NetSvrJobResult::Failure())), NetSvrJobResult::Success()},
    };
    for (Case& c : cases) {
        ASSERT_NE(c.job, nullptr) << c.name;
        c.job->Start();
        EXPECT_EQ(Step(c.job, 0.1f, 10), c.expected) << c.name;
        EXPECT_TRUE(c.job->IsFinished()) << c.name;
        DestroyJob(c.job);
    }

    // A first step that succeeds ends the fail-follow sequence at once: step 2 never starts.
    INetSvrJob* follow = NewWaitJob(100.0f);
    INetSvrJob* sequence = NewFailFollowSequence(NewSuccessJob(), follow);
    sequence->Start();
    sequence->Update(0.1f);
    EXPECT_TRUE(sequence->IsFinished());
    EXPECT_TRUE(sequence->GetResult().IsSuccess());
    // Read before the sequence is destroyed, because the sequence destroys its steps with it.
    EXPECT_EQ(follow->GetState(), kNetSvrJobReady);
    DestroyJob(sequence);
}

TEST(NetSvrJobSequenceTest, AJobPushedIntoAFullSequenceIsDestroyed) {
    // Counts destructor runs in a variable outside the job, which can still be read once the job
    // is gone.
    struct CountingJob : public NetJob::SuccessJob {
        zk_int32* destroyed;
        explicit CountingJob(zk_int32* counter) : destroyed(counter) {}
        ~CountingJob() override { ++*destroyed; }
    };
    zk_int32 destroyed = 0;
    NetSvrJobSequence* sequence = NewJobSequence(1);
    ASSERT_NE(sequence, nullptr);
    sequence->Push(new (NetSvrAllocateJobBlock(sizeof(CountingJob))) CountingJob(&destroyed));
    sequence->Push(new (NetSvrAllocateJobBlock(sizeof(CountingJob))) CountingJob(&destroyed));
    // The sequence has room for one job, so the second Push destroys its argument at once. A
    // caller must not use the pointer after pushing into a full sequence.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(sequence->GetCount(), 1u);
    DestroyJob(sequence);
    EXPECT_EQ(destroyed, 2);
}

TEST(NetSvrJobHolderTest, RunsOneJobAndKeepsItsResult) {
    NetSvrJobHolder holder;
    holder.Init();
    // The first update of 0.1 exceeds the wait of 0.05 and the second one finishes it, so the
    // holder still holds after one update.
    holder.Run(NewWaitJob(0.05f));
    holder.Run(NewSuccessJob());  // ignored while the wait is held
    holder.Update(0.1f, nullptr);
    EXPECT_TRUE(holder.IsHolding());
    holder.Update(0.1f, nullptr);
    EXPECT_FALSE(holder.IsHolding());
    EXPECT_TRUE(holder.GetResult().IsSuccess());
}
