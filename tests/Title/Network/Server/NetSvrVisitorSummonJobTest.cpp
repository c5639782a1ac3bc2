/*
 * Drives a NetSvrVisitorSummonJob by calling Update by hand and checks how it ends. The test and
 * the job share one visit slot: the test writes an outcome or a rejection reason into it, and the
 * job acts on that at its next Update. The multiplay hooks and the visitor game are installed
 * globally, so SetUp puts them in before a job exists and TearDown takes them out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fixtures/RecordingVisitorGame.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrVisitorSummonJob.h"

namespace NetSvrVisitorSummonJobTestSupport {

// A host session that is ready at once and a time limit of 10 seconds.
void InstallReadyHost(bool on) {
    NetSvrMultiplayHooks hooks;
    if (on) {
        hooks.sessionState = [] { return NetSvrSummonJobBase::kSessionReady; };
        hooks.holdsSession = [] { return true; };
        hooks.networkParamFloat = [](zk_uint32 offset, zk_float32* out) {
            // Other offsets are refused without touching the output, so this hook supplies the
            // time limit and no other parameter.
            if (offset != NetSvrSummonJobBase::kTimeLimitOffset) return false;
            *out = 10.0f;
            return true;
        };
    }
    // With on false the hooks are still default-constructed here, and installing them replaces the
    // lambdas of the earlier call.
    NetSvrSetMultiplayHooks(hooks);
}

// The job with its visit request answered at once.
class AnsweredVisitJob : public NetSvrVisitorSummonJob {
public:
    using NetSvrVisitorSummonJob::NetSvrVisitorSummonJob;
    INetSvrJob* CreateChildJob() override { return NewSuccessJob(); }
};

class NetSvrVisitorSummonJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallReadyHost(true);
        NetSvrSetVisitorGame(&game);
        slot.inUse = true;
        slot.areaId = 10010203;
        slot.domainId = 5;
        slot.playerId = 700;
        slot.kindCode = 12;
    }
    void TearDown() override {
        // The game is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        NetSvrSetVisitorGame(nullptr);
        InstallReadyHost(false);
    }
    // Started and through the host session and the request: waiting for the guest.
    void IntoWaitingForTheGuest(AnsweredVisitJob& job) {
        ASSERT_TRUE(job.Start());
        // At most three updates of 0.1 seconds, which uses up no more than 0.3 seconds of the
        // ten-second limit.
        for (int i = 0; i < 3 && job.GetPhase() != NetSvrSummonJobBase::kPhaseWaitGuest; ++i) job.Update(0.1f);
        ASSERT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseWaitGuest);
    }
    void Run(AnsweredVisitJob& job, int frames) {
        for (int i = 0; i < frames && !job.IsFinished(); ++i) job.Update(0.5f);
    }

    ZKTest::RecordingVisitorGame game;
    NetSvrVisitSlot slot;
    NetSvrPlayerIdentity visitor = NetSvrPlayerIdentity::FromText("visitor-700", 11);
};


TEST_F(NetSvrVisitorSummonJobTest, TheGuestIsPreparedWithTheSlotsIdsAndItsArrivalEndsTheJobWithSuccess) {
    AnsweredVisitJob job(visitor, &slot, nullptr);
    IntoWaitingForTheGuest(job);
    // 12, 700 and 5 are the slot's kind code, player id and domain id from SetUp.
    EXPECT_EQ(game.log, (std::vector<std::string>{"prepare 12 700 5 mode 3"}));
    slot.outcome = 1;
    job.Update(0.1f);
    ASSERT_TRUE(job.IsFinished());
    EXPECT_TRUE(job.GetResult().IsSuccess());
    EXPECT_TRUE(game.givenUp.empty());
}

TEST_F(NetSvrVisitorSummonJobTest, APreparationTheSummonManagerRefusesFailsAtOnce) {
    game.prepares = false;
    AnsweredVisitJob job(visitor, &slot, nullptr);
    job.Start();
    job.Update(0.1f);
    EXPECT_TRUE(job.IsFinished());
    EXPECT_FALSE(job.GetResult().IsSuccess());
}

TEST_F(NetSvrVisitorSummonJobTest, RejectionsOfReasonZeroAndTwoEndTheJobWhileOneAndThreeWaitForTheLimit) {
    struct Case {
        zk_uint32 reason;
        bool endsAtOnce;
    };
    // kNoRejection is the comparison row: with no rejection at all the job must also last until
    // the limit, just as it does for reason 1.
    const Case cases[] = {{0, true}, {2, true}, {1, false}, {NetSvrVisitSlot::kNoRejection, false}};
    for (const Case& c : cases) {
        game.log.clear();
        game.givenUp.clear();
        // The slot outlives each row's job. A reason 0 left from the first row could end the next
        // job before it reaches the waiting phase.
        slot.reason = NetSvrVisitSlot::kNoRejection;
        AnsweredVisitJob job(visitor, &slot, nullptr);
        IntoWaitingForTheGuest(job);
        slot.reason = c.reason;
        job.Update(0.1f);
        EXPECT_EQ(job.IsFinished(), c.endsAtOnce) << "reason " << c.reason;
        // Forty updates of 0.5 seconds make 20 seconds. Run does nothing for a job that has
        // already ended.
        Run(job, 40);  // past the 10-second limit
        ASSERT_TRUE(job.IsFinished()) << "reason " << c.reason;
        EXPECT_FALSE(job.GetResult().IsSuccess());
        ASSERT_EQ(game.givenUp.size(), 1u) << "reason " << c.reason;
        EXPECT_TRUE(game.givenUp[0] == visitor);
        // Both endings fail and give the visitor up once; this notice in the log is what tells a
        // time-out from a rejection.
        const bool timedOut = std::find(game.log.begin(), game.log.end(), "notice 12 54") != game.log.end();
        EXPECT_EQ(timedOut, !c.endsAtOnce) << "reason " << c.reason;
    }
}

TEST_F(NetSvrVisitorSummonJobTest, AGuestThatFailedIsGivenUp) {
    AnsweredVisitJob job(visitor, &slot, nullptr);
    IntoWaitingForTheGuest(job);
    slot.reason = 0;  // an outcome keeps the job going whatever the reason
    slot.outcome = 2;
    job.Update(0.1f);
    ASSERT_TRUE(job.IsFinished());
    EXPECT_FALSE(job.GetResult().IsSuccess());
    EXPECT_EQ(game.givenUp.size(), 1u);
}

TEST_F(NetSvrVisitorSummonJobTest, WithoutTheVisitorInterfaceThereIsNoRequest) {
    // The plain class is used because AnsweredVisitJob overrides CreateChildJob and would return a
    // job here.
    NetSvrVisitorSummonJob job(visitor, &slot, nullptr);
    EXPECT_EQ(job.CreateChildJob(), nullptr);
}

}  // namespace NetSvrVisitorSummonJobTestSupport
