/*
 * Drives NetSvrSummonJobBase through its three phases against a scripted multiplayer layer, and
 * AbstractNetSvrMySignManager against a real job runner. The fixture installs hooks that read one
 * SummonLayer through g_layer; a test changes that struct or the public fields of
 * ScriptedSummonJob and then calls Update, so it picks a step's answer before the step runs. The
 * child reports its updates and its destruction into the job's own fields, which is how a test can
 * still ask about a child that is gone. The hooks have to be in place before a job is constructed
 * and until it is destroyed, because the job registers itself as a listener for its whole life.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Network/Server/AbstractNetSvrMySignManager.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonJobBase.h"

namespace NetSvrSummonJobBaseTestSupport {

// The multiplayer layer as the summon-job base reads it through the hooks.
struct SummonLayer {
    // Zero is a state in which Start asks for a host session; phase 1 then waits until the tests
    // put kSessionReady here.
    zk_int32 sessionState = 0;
    // Asked separately from the state: with kSessionReady but false here, the job ends with
    // FailureWithDetail(1).
    bool holdsSession = true;
    bool hasParams = true;
    // Time each phase may take, in the unit of Update's argument. The tests pick frames around it,
    // such as 9.0 to stay inside and 10.5 to overrun.
    zk_float32 limit = 10.0f;
    zk_int32 hostRequests = 0;
    std::vector<NetEventListener*> listeners;
};
// The hook lambdas capture nothing and reach the layer through this pointer, so only one layer can
// be installed at a time.
SummonLayer* g_layer = nullptr;

// A null layer installs hooks with none of these entries set, so no lambda that would dereference
// the null g_layer stays behind.
void InstallLayer(SummonLayer* layer) {
    g_layer = layer;
    NetSvrMultiplayHooks hooks;
    if (layer != nullptr) {
        hooks.sessionState = [] { return g_layer->sessionState; };
        hooks.createHostSession = [] { ++g_layer->hostRequests; };
        hooks.holdsSession = [] { return g_layer->holdsSession; };
        hooks.addEventListener = [](NetEventListener* l) { g_layer->listeners.push_back(l); };
        hooks.removeEventListener = [](NetEventListener* l) {
            // Drops one entry per call and returns at once, since erase invalidates the iterator.
            // A listener added twice would therefore leave one entry, which the checks on the
            // list's size would show.
            for (auto it = g_layer->listeners.begin(); it != g_layer->listeners.end(); ++it)
                if (*it == l) {
                    g_layer->listeners.erase(it);
                    return;
                }
        };
        hooks.networkParamFloat = [](zk_uint32 offset, zk_float32* out) {
            // Answers for the time limit alone: another offset is refused just like a layer
            // without parameters, and out is left untouched.
            if (!g_layer->hasParams || offset != NetSvrSummonJobBase::kTimeLimitOffset) return false;
            *out = g_layer->limit;
            return true;
        };
    }
    NetSvrSetMultiplayHooks(hooks);
}

// A child whose start answer, end and result the test sets; it counts its updates and notes its
// destruction.
class ScriptedChild : public NetJob::NetJobBase {
public:
    // Either pointer may be null, and that event then goes unrecorded.
    ScriptedChild(bool* destroyed, zk_int32* updates) : m_destroyed(destroyed), m_updates(updates) {}
    ~ScriptedChild() override {
        if (m_destroyed != nullptr) *m_destroyed = true;
    }
    // The base's Start runs first; a refusal then finishes the job too, so the owner finds
    // startFailure as its result besides the false return.
    bool Start() override {
        NetJobBase::Start();
        if (!startResult) Finish(startFailure);
        return startResult;
    }
    void Update(float) override {
        if (m_updates != nullptr) ++*m_updates;
        // None means keep running. Any other value ends the child in its first update, after that
        // update has been counted.
        if (finishWith.HasResult()) Finish(finishWith);
    }
    bool startResult = true;
    NetSvrJobResult startFailure = NetSvrJobResult::StartError(4);
    NetSvrJobResult finishWith = NetSvrJobResult::None();

private:
    bool* m_destroyed;
    zk_int32* m_updates;
};

// The feature steps, recorded; the answers are the test's.
class ScriptedSummonJob : public NetSvrSummonJobBase {
public:
    // Counts the request before deciding, so a refused child is counted as well. The child is
    // built in a block from NetSvrAllocateJobBlock, and the job that asked for it takes it over
    // and destroys it.
    INetSvrJob* CreateChildJob() override {
        ++childrenAsked;
        if (!makeChild) return nullptr;
        void* block = NetSvrAllocateJobBlock(sizeof(ScriptedChild));
        child = new (block) ScriptedChild(&childDestroyed, &childUpdates);
        // The answers are copied here, once. A test has to set childStarts and childResult before
        // the update that ends phase 1; a later change does not reach the child.
        child->startResult = childStarts;
        child->finishWith = childResult;
        return child;
    }
    bool CanStart() override { return canStart; }
    void OnTimeOut() override { ++timeOuts; }
    void OnChildFailed(NetSvrJobResult result) override { childFailures.push_back(result); }
    void OnAbort() override { ++aborts; }
    bool ShouldContinue() override { return shouldContinue; }
    // The count shows whether phase 3's step ran at all in a frame, which the outcome alone could
    // not tell.
    zk_int32 PollOutcome() override {
        ++polls;
        return outcome;
    }

    bool canStart = true;
    bool makeChild = true;
    bool childStarts = true;
    NetSvrJobResult childResult = NetSvrJobResult::Success();
    bool shouldContinue = true;
    // Zero is none of the outcomes that end phase 3, so the job goes on polling until its limit.
    zk_int32 outcome = 0;

    // Dangles once childDestroyed is set; from then on it only tells whether a child was ever
    // made.
    ScriptedChild* child = nullptr;
    bool childDestroyed = false;
    zk_int32 childUpdates = 0;
    zk_int32 childrenAsked = 0;
    zk_int32 timeOuts = 0;
    zk_int32 aborts = 0;
    zk_int32 polls = 0;
    std::vector<NetSvrJobResult> childFailures;
};

// Jobs are locals of the test bodies, so they are destroyed before TearDown and can still
// unregister from the layer.
class NetSvrSummonJobBaseTest : public ::testing::Test {
protected:
    void SetUp() override { InstallLayer(&layer); }
    void TearDown() override { InstallLayer(nullptr); }

    // Started, through phase 1 into phase 2 (the child made and started).
    void StartIntoChildPhase(ScriptedSummonJob& job) {
        ASSERT_TRUE(job.Start());
        layer.sessionState = NetSvrSummonJobBase::kSessionReady;
        job.Update(1.0f);
        ASSERT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseChild);
    }
    // One more update is enough because childResult is Success by default: the child finishes in
    // it and is destroyed. With None set beforehand the job would stay in phase 2.
    void StartIntoGuestPhase(ScriptedSummonJob& job) {
        StartIntoChildPhase(job);
        job.Update(1.0f);
        ASSERT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseWaitGuest);
    }

    SummonLayer layer;
};


// With a limit of 10, phase 1 uses 4 + 4, phase 2 uses 9 and phase 3 uses 9 + 0.5. That is 26.5 in
// all, which passes only because the timer goes back to 10 at each change of phase.
TEST_F(NetSvrSummonJobBaseTest, RunsThroughTheThreePhasesWithTheLimitRestartedForEach) {
    ScriptedSummonJob job;
    // The constructor has registered the listener already; Start is not needed for it.
    EXPECT_EQ(layer.listeners.size(), 1u);
    EXPECT_EQ(job.GetState(), kNetSvrJobReady);
    ASSERT_TRUE(job.Start());
    EXPECT_EQ(layer.hostRequests, 1);  // no session yet: the summon manager is asked for one
    EXPECT_EQ(job.GetState(), kNetSvrJobRunning);
    EXPECT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseWaitHostSession);
    EXPECT_FALSE(job.GetResult().HasResult());

    job.Update(4.0f);  // still waiting for the session
    EXPECT_EQ(job.childrenAsked, 0);
    layer.sessionState = NetSvrSummonJobBase::kSessionReady;
    job.Update(4.0f);
    EXPECT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseChild);
    EXPECT_FLOAT_EQ(job.GetTimer(), 10.0f);  // restarted as phase 2 began
    // The child is made and started in this frame, but gets its first update in the next one.
    EXPECT_EQ(job.childUpdates, 0);

    job.Update(9.0f);
    EXPECT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseWaitGuest);
    EXPECT_TRUE(job.childDestroyed);
    EXPECT_FLOAT_EQ(job.GetTimer(), 10.0f);
    job.Update(9.0f);
    job.outcome = NetSvrSummonJobBase::kOutcomeArrived;
    // 9.5 of the 10 are used after this frame, so the poll is still reached and sees the arrival.
    job.Update(0.5f);
    EXPECT_EQ(job.GetState(), kNetSvrJobFinished);
    EXPECT_TRUE(job.GetResult().IsSuccess());
    EXPECT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseNone);
    EXPECT_EQ(job.timeOuts, 0);
    EXPECT_TRUE(job.childFailures.empty());
}

TEST_F(NetSvrSummonJobBaseTest, ListensWhileItLivesAndAsksForNoSessionWhenOneIsReady) {
    layer.sessionState = NetSvrSummonJobBase::kSessionReady;
    {
        ScriptedSummonJob job;
        ASSERT_EQ(layer.listeners.size(), 1u);
        // The cast yields the address of the job's listener part, which need not equal the address
        // of the job itself.
        EXPECT_EQ(layer.listeners[0], static_cast<NetEventListener*>(&job));
        job.Start();
        EXPECT_EQ(layer.hostRequests, 0);
    }
    // The job was destroyed while still running in phase 1, and its registration went with it.
    EXPECT_TRUE(layer.listeners.empty());
}

// The layer is not ready here, so a start that got past CanStart would have asked for a host
// session; zero requests show that CanStart is asked first.
TEST_F(NetSvrSummonJobBaseTest, RefusedStartFinishesAtOnce) {
    ScriptedSummonJob job;
    job.canStart = false;
    EXPECT_FALSE(job.Start());
    EXPECT_TRUE(job.IsFinished());  // before any update
    EXPECT_EQ(job.GetState(), kNetSvrJobFinished);
    EXPECT_EQ(job.GetResult(), NetSvrJobResult::Failure());
    EXPECT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseNone);
    EXPECT_EQ(layer.hostRequests, 0);
}

TEST_F(NetSvrSummonJobBaseTest, AFrameLongerThanTheLimitFailsEveryPhaseBeforeItsStep) {
    for (zk_int32 phase = 1; phase <= 3; ++phase) {
        // The helpers leave the layer ready and it outlives the jobs of the loop, so the state is
        // reset before the next Start.
        layer.sessionState = 0;
        ScriptedSummonJob job;
        job.childResult = NetSvrJobResult::None();  // the child keeps running unless told
        if (phase == 1) {
            ASSERT_TRUE(job.Start());
            layer.sessionState = NetSvrSummonJobBase::kSessionReady;  // its step would make the child
        } else if (phase == 2) {
            StartIntoChildPhase(job);
        } else {
            job.childResult = NetSvrJobResult::Success();
            StartIntoGuestPhase(job);
            job.outcome = NetSvrSummonJobBase::kOutcomeArrived;  // its step would succeed
        }
        // Phases 2 and 3 have made a child by now, and phase 3 has updated it once, so the counts
        // are compared with their present values and not with zero.
        const zk_int32 asked = job.childrenAsked, updates = job.childUpdates, polls = job.polls;
        job.Update(10.5f);
        EXPECT_EQ(job.timeOuts, 1) << phase;
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::Failure()) << phase;
        EXPECT_EQ(job.GetState(), kNetSvrJobFinished) << phase;
        EXPECT_EQ(job.childrenAsked, asked) << phase;
        EXPECT_EQ(job.childUpdates, updates) << phase;
        EXPECT_EQ(job.polls, polls) << phase;
        EXPECT_EQ(job.GetChild(), nullptr) << phase;
        // A time-out is told through OnTimeOut only; OnAbort is for a guest that gave up or a job
        // told to stop.
        EXPECT_EQ(job.aborts, 0) << phase;
    }
}

// A failed parameter read does not stop Start, it leaves a limit of zero. The limit has to be
// exceeded, not just reached: 0 - 0 still runs, 0 - 0.016 is a time-out.
TEST_F(NetSvrSummonJobBaseTest, WithoutNetworkParametersTheFirstUpdateTimesOut) {
    layer.hasParams = false;
    ScriptedSummonJob job;
    ASSERT_TRUE(job.Start());
    EXPECT_FLOAT_EQ(job.GetTimer(), 0.0f);
    job.Update(0.0f);  // a zero frame does not run it out
    EXPECT_FALSE(job.IsFinished());
    job.Update(0.016f);
    EXPECT_EQ(job.timeOuts, 1);
    EXPECT_EQ(job.GetResult(), NetSvrJobResult::Failure());
}

TEST_F(NetSvrSummonJobBaseTest, AGuestThatNeverAnswersKeepsPhaseThreeUntilTheLimit) {
    ScriptedSummonJob job;
    StartIntoGuestPhase(job);
    // Nine frames use 9 of the 10, and each one polls. The next frame of 1.5 overruns the
    // remaining 1.
    for (zk_int32 i = 0; i < 9; ++i) job.Update(1.0f);
    EXPECT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseWaitGuest);
    EXPECT_EQ(job.polls, 9);
    EXPECT_EQ(job.timeOuts, 0);
    job.Update(1.5f);
    EXPECT_EQ(job.timeOuts, 1);
    EXPECT_EQ(job.GetResult(), NetSvrJobResult::Failure());
}

TEST_F(NetSvrSummonJobBaseTest, FailuresOfEachStep) {
    struct Case {
        const char* what;
        void (*script)(ScriptedSummonJob&, SummonLayer&);
        NetSvrJobResult result;
        // A guest that fails in phase 3 is also reported through OnChildFailed, although the child
        // itself succeeded by then.
        zk_int32 childFailures;  // OnChildFailed calls
        zk_int32 aborts;
    } cases[] = {
        {"no session once ready", [](ScriptedSummonJob&, SummonLayer& l) { l.holdsSession = false; },
         NetSvrJobResult::FailureWithDetail(1), 0, 0},
        {"no child", [](ScriptedSummonJob& j, SummonLayer&) { j.makeChild = false; }, NetSvrJobResult::Failure(), 0, 0},
        {"child refuses to start", [](ScriptedSummonJob& j, SummonLayer&) { j.childStarts = false; },
         NetSvrJobResult::StartError(4), 1, 0},
        {"child fails", [](ScriptedSummonJob& j, SummonLayer&) { j.childResult = NetSvrJobResult::StartError(7); },
         NetSvrJobResult::StartError(7), 1, 0},
        {"guest gave up", [](ScriptedSummonJob& j, SummonLayer&) { j.outcome = NetSvrSummonJobBase::kOutcomeGivenUp; },
         NetSvrJobResult::Failure(), 0, 1},
        {"guest failed", [](ScriptedSummonJob& j, SummonLayer&) { j.outcome = NetSvrSummonJobBase::kOutcomeFailed; },
         NetSvrJobResult::FailureWithDetail(2), 1, 0},
        {"told to stop", [](ScriptedSummonJob& j, SummonLayer&) { j.shouldContinue = false; }, NetSvrJobResult::Failure(),
         0, 1},
    };
    for (const Case& c : cases) {
        // Replacing the layer also empties its listener list. That loses nothing, since the job of
        // the last round has already been destroyed.
        layer = SummonLayer();
        layer.sessionState = NetSvrSummonJobBase::kSessionReady;
        ScriptedSummonJob job;
        // Has to come before Start and the updates, because the child copies its answers when it
        // is made.
        c.script(job, layer);
        ASSERT_TRUE(job.Start()) << c.what;
        // The longest path needs three updates, one per phase. Five frames of 0.5 add up to 2.5,
        // far below the limit, so an expected Failure cannot come from a time-out.
        for (zk_int32 i = 0; i < 5 && !job.IsFinished(); ++i) job.Update(0.5f);
        EXPECT_EQ(job.GetState(), kNetSvrJobFinished) << c.what;
        EXPECT_EQ(job.GetResult(), c.result) << c.what;
        ASSERT_EQ(zk_int32(job.childFailures.size()), c.childFailures) << c.what;
        if (c.childFailures != 0) EXPECT_EQ(job.childFailures[0], c.result) << c.what;
        EXPECT_EQ(job.aborts, c.aborts) << c.what;
        EXPECT_EQ(job.GetChild(), nullptr) << c.what;
        // The first two cases end before any child exists, so there is no destruction to check for
        // them.
        if (job.child != nullptr) EXPECT_TRUE(job.childDestroyed) << c.what;
    }
}

// Cancel looks at the result: a failure stays as it is with the state finished, while a success or
// a missing result becomes Cancelled.
TEST_F(NetSvrSummonJobBaseTest, CancelKeepsAFailureButCancelsASuccessOrARunningJob) {
    {
        ScriptedSummonJob job;
        job.canStart = false;
        job.Start();
        job.Cancel();
        EXPECT_EQ(job.GetState(), kNetSvrJobFinished);
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::Failure());
    }
    {
        ScriptedSummonJob job;
        // Without a result the child stays alive, so Cancel meets a running child and has to
        // destroy it.
        job.childResult = NetSvrJobResult::None();
        StartIntoChildPhase(job);
        job.Cancel();
        EXPECT_EQ(job.GetState(), kNetSvrJobCancelled);
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::Cancelled());
        EXPECT_TRUE(job.childDestroyed);
        EXPECT_EQ(job.GetPhase(), NetSvrSummonJobBase::kPhaseNone);
        job.Update(1.0f);  // nothing more happens
        EXPECT_EQ(job.childUpdates, 0);
    }
    {
        ScriptedSummonJob job;
        // Can be set this early because the outcome is not polled before phase 3.
        job.outcome = NetSvrSummonJobBase::kOutcomeArrived;
        StartIntoGuestPhase(job);
        job.Update(1.0f);
        ASSERT_TRUE(job.GetResult().IsSuccess());
        // The job has already finished with success, and Cancel still replaces both state and
        // result.
        job.Cancel();
        EXPECT_EQ(job.GetState(), kNetSvrJobCancelled);
        EXPECT_EQ(job.GetResult(), NetSvrJobResult::Cancelled());
    }
}

// Keeps the runner's reports in the order they arrive, so a test can tell by owner and kind which
// entry ended.
struct MySignSink : public INetSvrJobResultSink {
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

TEST(AbstractNetSvrMySignManagerTest, JobsRunUnderTheOwnerIdAndAMissingJobStillTakesItsEntry) {
    NetSvrStateChartManager chart;
    MySignSink sink;
    NetSvrJobRunner runner(nullptr, &chart, &sink);
    // The services are static and shared by every sub-manager, so one call serves both duel and
    // other.
    AbstractNetSvrSubManager::SetServices(&runner, &chart);
    AbstractNetSvrMySignManager duel(9);
    AbstractNetSvrMySignManager other(4);

    // A null job is not dropped: it holds an entry under owner 9 and kind 3 until the next runner
    // update reports it as Failure.
    duel.StartJob(3, 0, nullptr);
    EXPECT_TRUE(duel.IsJobRunning(3));
    EXPECT_FALSE(other.IsJobRunning(3));  // another owner's kind 3 is another entry
    // The wait of 100 far outlasts the two updates of 0.1, so this job can end only by being
    // cancelled.
    duel.StartJob(5, 0, NewWaitJob(100.0f));
    runner.Update(0.1f);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].owner, 9);
    EXPECT_EQ(sink.reports[0].kind, 3);
    EXPECT_EQ(sink.reports[0].result, NetSvrJobResult::Failure());
    EXPECT_FALSE(duel.IsJobRunning(3));

    EXPECT_TRUE(duel.IsJobRunning(5));
    other.CancelJob(5);  // not its job
    EXPECT_TRUE(duel.IsJobRunning(5));
    duel.CancelJob(5);
    // The cancelled job is reported from the runner's update, like any other end.
    runner.Update(0.1f);
    EXPECT_FALSE(duel.IsJobRunning(5));
    EXPECT_EQ(sink.reports.back().result, NetSvrJobResult::Cancelled());

    // Comparing the answers would also pass if the chart gave the same one for every activity, so
    // the loop notes that both an allowed and a refused activity turned up.
    bool allowedOne = false, refusedOne = false;
    for (zk_int32 activity = 0; activity < 40; ++activity) {
        EXPECT_EQ(duel.IsActivityAllowed(activity), chart.CanStartActivity(activity)) << activity;
        (chart.CanStartActivity(activity) ? allowedOne : refusedOne) = true;
    }
    EXPECT_TRUE(allowedOne && refusedOne);

    // Runner and chart are locals of this test, so the static services must not go on pointing at
    // them. Without services the manager answers no to both questions.
    AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
    duel.StartJob(6, 0, NewWaitJob(1.0f));  // destroyed, nothing runs
    EXPECT_FALSE(duel.IsJobRunning(6));
    EXPECT_FALSE(duel.IsActivityAllowed(0));
}

}  // namespace NetSvrSummonJobBaseTestSupport
