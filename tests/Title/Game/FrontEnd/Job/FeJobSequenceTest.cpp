// The job combinators: fixed-order sequences, if/else over a condition job, switches, dynamic
// creation and the processing message over the common selection window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Job/FeAddProcessingMessageJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeJobSequenceTest {

using FeJobTest::FeDynamicHeapFixture;
using FeJobSequence::JobPointer;

// Counts its steps and ends with its result after a number of them (1: at once).
class StepJob : public FeBasicJob {
public:
    // The log is borrowed and may be null; the step counter works without it.
    StepJob(std::string name, std::vector<std::string>* log, zk_int32 steps, FeJobResult end)
        : m_name(std::move(name)), m_log(log), m_steps(steps), m_end(end) {}
    void Update(zk_float32, FeJobUpdateContext&) override {
        ++steps;
        if (m_log != nullptr) m_log->push_back(m_name);
        // The comparison includes equality, so a count of 1 ends in the first step and 3 ends in
        // the third.
        if (steps >= m_steps) SetResult(m_end);
    }
    zk_int32 steps = 0;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    zk_int32 m_steps;
    FeJobResult m_end;
};

// The end result comes before the step count here, the reverse of StepJob's constructor, so that
// the count can default to one step.
ZKUT::ZKReferencePointer<StepJob> Make(const char* name, std::vector<std::string>* log, FeJobResult end,
                                        zk_int32 steps = 1) {
    return FeNewDynamic<StepJob>(name, log, steps, end);
}

// One update and the result after it. Work that a combinator does within a single call therefore
// shows up as one Step.
FeJobResult Step(const JobPointer& job, zk_float32 elapsed = 0.1f) {
    FeJobUpdateContext context;
    job->Update(elapsed, context);
    return job->GetResult();
}

class ThrowingPanics : public ::testing::Test {
protected:
    void SetUp() override { ZKKR::SetPanicMode(ZKKR::kPanicThrowException); }
    void TearDown() override { ZKKR::SetPanicMode(m_previous); }
    // The panic mode is shared by the whole process, so it is saved while the fixture is
    // constructed, before SetUp changes it. TearDown puts it back, or later tests would throw on a
    // panic as well.
    zk_int32 m_previous = ZKKR::GetPanicMode();
    FeDynamicHeapFixture heaps;
};

using FeJobSequenceCombinators = ThrowingPanics;

TEST_F(FeJobSequenceCombinators, SequencesRunFinishedJobsInOneStepAndStopAtAFailure) {
    std::vector<std::string> log;
    struct Case {
        FeJobResult second;
        FeJobResult expected;
        std::vector<std::string> ran;
    };
    // Result 2 lets the sequence go on to the next job in the same step, while 3 ends it with that
    // result. With b ending in 3, c is not started.
    for (const Case& c : {Case{2, 2, {"a", "b", "c"}}, Case{3, 3, {"a", "b"}}}) {
        log.clear();
        const zk_uint32 before = heaps.LiveBlocks();
        {
            // Kept in a variable so that its step count can be read after the sequence ran. The
            // inner scope then drops both, and the live blocks must return to the count taken
            // before.
            ZKUT::ZKReferencePointer<StepJob> third = Make("c", &log, 2);
            const JobPointer sequence = FeJobSequence::Sequence(Make("a", &log, 2), Make("b", &log, c.second), third);
            ASSERT_TRUE(sequence);
            EXPECT_EQ(Step(sequence), c.expected) << "in its first step";
            EXPECT_EQ(log, c.ran);
            EXPECT_EQ(third->steps, c.second == 2 ? 1 : 0);
        }
        EXPECT_EQ(heaps.LiveBlocks(), before) << "the sequence released its jobs";
    }
    // A job still running holds the sequence there.
    log.clear();
    // The first step runs w alone and returns 0. The second finishes w and goes straight on to x,
    // so the log reads w, w, x.
    const JobPointer waiting = FeJobSequence::Sequence(Make("w", &log, 2, 2), Make("x", &log, 2));
    EXPECT_EQ(Step(waiting), 0);
    EXPECT_EQ(Step(waiting), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"w", "w", "x"}));
}

TEST_F(FeJobSequenceCombinators, SequenceSkipsEmptyJobsAndAnEighthJobPanics) {
    // With nothing but empty jobs there is no sequence at all, so callers have to test the
    // pointer. One real job is enough to get a sequence, and the empty ones do not count.
    EXPECT_FALSE(FeJobSequence::Sequence(JobPointer(), JobPointer()));
    const ZKUT::ZKReferencePointer<FixOrderJobSequence> one = FeJobSequence::Sequence(JobPointer(), MakeFixResultJob3());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->GetCount(), 1u);
    one->Add(JobPointer());
    // One job is already in, so six more fill the seven places. The next Add has to panic, which
    // the fixture's mode turns into an exception.
    for (zk_int32 i = 1; i < 7; ++i) one->Add(MakeFixResultJob2());
    EXPECT_EQ(one->GetCount(), 7u);
    try {
        one->Add(MakeFixResultJob2());
        FAIL() << "an eighth job";
    } catch (const corvale2::ZKPanicException& panic) {
        EXPECT_NE(std::string(panic.what()).find("out of memory."), std::string::npos);
    }
}

TEST_F(FeJobSequenceCombinators, AnEmptySequenceFinishesWithTwoAndReadsNoJob) {
    // Made directly, because Sequence would return an empty pointer here. The index stays 0, as
    // there is no job to step past.
    const ZKUT::ZKReferencePointer<FixOrderJobSequence> empty = FeNewDynamic<FixOrderJobSequence>();
    EXPECT_EQ(Step(empty), 2);
    EXPECT_EQ(empty->GetIndex(), 0u);
}

TEST_F(FeJobSequenceCombinators, IfElseRunsTheBranchTheConditionsOutcomeChooses) {
    std::vector<std::string> log;
    struct Case {
        const char* what;
        JobPointer condition;
        zk_uint8 flag;
        FeJobResult branchEnd;
        std::vector<std::string> ran;
        FeJobResult expected;
    };
    // The flag is the outcome that selects the branch: 1 means the condition held, 0 means it
    // failed. A condition ending in 3 therefore picks the other job with flag 1 but the branch
    // with flag 0. The if/else reports the result of the job that ran, as the cases with 3 show.
    const Case cases[] = {
        {"a failing condition with flag 1 runs the other job", MakeFixResultJob3(), 1, 2, {"else"}, 2},
        {"with flag 0 the branch runs on failure", MakeFixResultJob3(), 0, 3, {"branch"}, 3},
        {"a holding condition with flag 1 runs the branch", MakeFixResultJob2(), 1, 3, {"branch"}, 3},
        {"an empty condition counts as held", JobPointer(), 1, 2, {"branch"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // The condition and the chosen job run in the same step, so one Step is enough to see the
        // final result.
        const JobPointer job = FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(c.condition, c.flag),
                                                            Make("branch", &log, c.branchEnd))
                                   .Else(Make("else", &log, 2));
        ASSERT_TRUE(job);
        EXPECT_EQ(Step(job), c.expected);
        EXPECT_EQ(log, c.ran);
    }
    // ElseFinish: the condition fails, the branch never runs, the if/else finishes with 2 at once.
    log.clear();
    const JobPointer finish =
        FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(MakeFixResultJob3(), 1), Make("branch", &log, 3))
            .ElseFinish();
    EXPECT_EQ(Step(finish), 2);
    EXPECT_TRUE(log.empty());
    // An empty branch that is chosen finishes with 2.
    const JobPointer emptyBranch =
        FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(MakeFixResultJob2(), 1), JobPointer()).Else(MakeFixResultJob3());
    // Nothing to run counts as success: the other job would have ended in 3, so the 2 also shows
    // that it was not used instead.
    EXPECT_EQ(Step(emptyBranch), 2);
}

TEST_F(FeJobSequenceCombinators, ASwitchReadsItsValueOnceAndNineCasesPanic) {
    std::vector<std::string> log;
    zk_int32 value = 2;
    // The switch is given the address of the value, so the variable has to stay alive until the
    // choice is made.
    const JobPointer job = FeJobSequence::Switch(&value)
                               .Case(1, Make("one", &log, 2))
                               .Case(2, Make("two", &log, 3, 2))
                               .Case(2, Make("two again", &log, 2))
                               .Build();
    EXPECT_EQ(Step(job), 0);
    // Case 2 needs two steps. Changing the value between them must not move the switch to case 1,
    // and the second entry for 2 is not reached because the first match wins.
    value = 1;
    EXPECT_EQ(Step(job), 3) << "the first matching case, chosen in the first step";
    EXPECT_EQ(log, (std::vector<std::string>{"two", "two"}));

    value = 9;
    EXPECT_EQ(Step(FeJobSequence::Switch(&value).Case(1, Make("one", &log, 3)).Build()), 2) << "no case, no default";

    FeJobSequence::SwitchBuilder full = FeJobSequence::Switch(&value);
    // Cases 0 to 7 fill the builder; the ninth panics instead of being dropped silently.
    for (zk_int32 i = 0; i < 8; ++i) full.Case(i, MakeFixResultJob2());
    EXPECT_THROW(full.Case(8, MakeFixResultJob2()), corvale2::ZKPanicException);
}

TEST_F(FeJobSequenceCombinators, DynamicJobsAreCreatedInTheirFirstStepAndFailWithoutAJob) {
    struct Maker {
        zk_int32 made = 0;
        bool give = true;
        ZKUT::ZKReferencePointer<FeJob> Create() {
            ++made;
            return give ? MakeFixResultJob2() : JobPointer();
        }
    } maker;
    typedef JOB_CREATOR_MEMFUN_ARG0<Maker, ZKUT::ZKReferencePointer<FeJob>> Call;
    const ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    // The creator holds a pointer to the local maker, which has to live until the sequence takes
    // its step.
    sequence->AddCreator(MakeFunctorJobCreator(Call{&Maker::Create, &maker}));
    sequence->AddCreator(ZKUT::ZKReferencePointer<FeJobCreator>());
    EXPECT_EQ(sequence->GetCount(), 1u) << "an empty creator is ignored";
    // Adding a creator does not call it; the count rises to 1 in the step below.
    EXPECT_EQ(maker.made, 0);
    EXPECT_EQ(Step(sequence), 2);
    EXPECT_EQ(maker.made, 1);

    maker.give = false;
    // A creator that returns an empty job makes the dynamic job fail with 3. Without a creator, on
    // the next line, no job is made in the first place.
    EXPECT_EQ(Step(MakeDynamicCreateJob(MakeFunctorJobCreator(Call{&Maker::Create, &maker}))), 3);
    EXPECT_FALSE(MakeDynamicCreateJob(ZKUT::ZKReferencePointer<FeJobCreator>()));
}

// The processing message over the fake common operator's selection window.
class FeProcessingMessage : public ::testing::Test {
protected:
    FeCommonTest::ManagerWithCommon front;
    FeCommonTest::FakeCommonOperator& Common() { return *front.Common(); }
    // The job gets the address of the fixture's manager, so it has to be released before the
    // fixture goes; the tests keep their jobs as locals of the test body.
    JobPointer MakeMessageJob(const JobPointer& job, zk_float32 minimum) {
        return FeNewDynamic<FeAddProcessingMessageJob>(job, u"Saving", minimum, &front.manager);
    }
};

TEST_F(FeProcessingMessage, ShowsForTheMinimumTimeThenReportsTheJobsResult) {
    // A job of 0.2 s (two steps of 0.1 s after the first) under a minimum of 1 s.
    const JobPointer job = MakeMessageJob(FeNewDynamic<StepJob>("work", nullptr, 3, FeJob::kFinished), 1.0f);
    std::vector<FeJobResult> results;
    // Time is counted from the step that opens the window, so that first step adds nothing here.
    zk_float32 elapsed = 0.0f;
    results.push_back(Step(job));
    ASSERT_EQ(Common().requests.size(), 1u);
    EXPECT_EQ(std::u16string(Common().requests[0].messageText), u"Saving");
    EXPECT_EQ(Common().requests[0].optionCount, 0);
    EXPECT_EQ(Common().requests[0].frameVariant, 1);
    // The limit of 5 s keeps a job that does not end from hanging the test. While the result is
    // open, the window has to be open as well.
    while (!IsJobFinished(job->GetResult()) && elapsed < 5.0f) {
        results.push_back(Step(job));
        elapsed += 0.1f;
        if (!IsJobFinished(job->GetResult())) EXPECT_TRUE(Common().IsSelectOpen());
    }
    // 1 while under a second, though the job itself finished after 0.2 s; then the job's 2.
    ASSERT_GE(results.size(), 2u);
    // The last entry is left out, because it holds the job's own result and the ones before it
    // must be 1.
    for (zk_size_t i = 0; i + 1 < results.size(); ++i) EXPECT_EQ(results[i], 1) << "step " << i;
    EXPECT_EQ(results.back(), 2);
    // The tolerance is a little over one step of 0.1 s, since adding up floats may end the wait
    // one step earlier or later.
    EXPECT_NEAR(elapsed, 1.0f, 0.11f);
    EXPECT_FALSE(Common().IsSelectOpen()) << "closed in the frame it finished";
}

TEST_F(FeProcessingMessage, ClosesOnlyTheWindowItOpenedAndWithoutAJobFailsSilently) {
    // A hundred steps keep the job running, so the message is still up when the other window
    // replaces it. The minimum of 0 rules out the minimum time as the reason it stays open.
    JobPointer job = MakeMessageJob(FeNewDynamic<StepJob>("work", nullptr, 100, FeJob::kFinished), 0.0f);
    Step(job);
    ASSERT_TRUE(Common().IsSelectOpen());
    // Another client opens its window meanwhile: ours is no longer the current one.
    FeCommonSelectRequest other;
    other.optionCount = 1;
    front.manager.OpenCommonSelectWindowWithSpec(other);
    // Cleared after the other window has opened, so that an empty list below proves that releasing
    // the job sent no close call.
    Common().calls.clear();
    // Dropping the job while its message shows closes by its own serial, which is not current.
    job.Reset();
    EXPECT_TRUE(Common().IsSelectOpen()) << "the other client's window stays";
    EXPECT_TRUE(Common().calls.empty());

    const JobPointer none = MakeMessageJob(JobPointer(), 1.0f);
    // Without a job the result is 3 from construction on, before a single step, and stepping does
    // not change it.
    EXPECT_EQ(none->GetResult(), 3);
    // The earlier part of the test has already left requests in the fake, so the number is
    // compared with this one and not with zero.
    const zk_size_t requests = Common().requests.size();
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(Step(none), 3);
    EXPECT_EQ(Common().requests.size(), requests) << "never shows its message";
}

}  // namespace FeJobSequenceTest
