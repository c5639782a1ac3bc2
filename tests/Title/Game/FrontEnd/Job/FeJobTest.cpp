// The front end's jobs: fixed results, the two stepping operations, functor jobs and creators,
// the command functors, and where jobs live (the dynamic heap, freed by the last release).
#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"

namespace FeJobTest {

// Records each step's elapsed time; finishes with its result after a number of steps.
class RecordingJob : public FeBasicJob {
public:
    // steps counts Update calls, the finishing one included: with 2, the first call leaves the
    // result alone and the second sets end. 0 acts like 1, because the elapsed time is recorded
    // before the count is compared.
    RecordingJob(zk_int32 steps, FeJobResult end) : m_steps(steps), m_end(end) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext&) override {
        elapsedSeen.push_back(elapsed);
        if (static_cast<zk_int32>(elapsedSeen.size()) >= m_steps) SetResult(m_end);
        // Runs after SetResult, still inside the step, so the caller finds its slot changed when
        // Update returns. The assignment releases the slot's reference to the job it held, which
        // can be this one; the test therefore keeps a pointer of its own.
        if (replaceIn != nullptr) *replaceIn = replacement;
    }
    std::vector<zk_float32> elapsedSeen;
    // When set, each step puts the replacement into that slot.
    ZKUT::ZKReferencePointer<FeJob>* replaceIn = nullptr;
    ZKUT::ZKReferencePointer<FeJob> replacement;

private:
    zk_int32 m_steps;
    FeJobResult m_end;
};

// Stands behind the functors. The tests hand out its address, so it has to outlive the jobs,
// creators and predicates bound to it.
struct Target {
    zk_int32 calls = 0;
    bool answer = true;
    void Act() { ++calls; }
    // Adds its argument instead of 1, so one number shows both that the bound argument arrived and
    // how often the call was made: 5 is one call with 5, 10 would be two.
    bool Ask(zk_int32 add) {
        calls += add;
        return answer;
    }
    bool IsOn() const { return answer; }
    // Result 3 differs from the 2 that a job around a void member ends with, so a test can tell
    // the job made here from a wrapper.
    ZKUT::ZKReferencePointer<FeJob> Make() {
        ++calls;
        return MakeFixResultJob3();
    }
};

TEST(FeJobTest, FixedResultsAnswerBeforeAnyStepAndJobsGoBackToTheDynamicHeap) {
    FeDynamicHeapFixture heaps;
    // Taken after the fixture is set up, so blocks it may hold itself do not count. The inner
    // scope ends all three pointers before the second reading.
    const zk_uint32 before = heaps.LiveBlocks();
    {
        const ZKUT::ZKReferencePointer<FeJob> two = MakeFixResultJob2();
        const ZKUT::ZKReferencePointer<FeJob> three = MakeFixResultJob3();
        ASSERT_TRUE(two && three);
        EXPECT_EQ(two->GetResult(), 2);
        EXPECT_EQ(three->GetResult(), 3);
        // A failed job also counts as finished: 3 passes both checks, 2 only the first. Code that
        // needs success must ask IsJobFailed too.
        EXPECT_TRUE(IsJobFinished(2) && IsJobFinished(3) && !IsJobFinished(1) && !IsJobFinished(0));
        EXPECT_TRUE(IsJobFailed(3) && !IsJobFailed(2));
        EXPECT_EQ(two->GetRefCount(), 1) << "the maker's pointer holds the one reference";
        EXPECT_TRUE(heaps.Heap()->IsAllocatedBlock(two.Get()));
        EXPECT_EQ(heaps.LiveBlocks(), before + 2);
        // Shares the block instead of making a job. It is destroyed before two, so the count falls
        // from 2 to 1 and then to 0.
        ZKUT::ZKReferencePointer<FeJob> copy = two;
        EXPECT_EQ(two->GetRefCount(), 2);
    }
    EXPECT_EQ(heaps.LiveBlocks(), before) << "the last release freed both to their heap";
}

TEST(FeJobTest, WithoutTheFrontEndsHeapsNothingIsMade) {
    // The precondition of this test, which sets up no heap fixture: an allocator left behind by
    // another test stops it here.
    ASSERT_EQ(GetFeDynamicAllocator(), nullptr);
    EXPECT_FALSE(MakeFixResultJob2());
    Target target;
    // The object is valid, so the absent heap is the one reason for the empty pointer; the null
    // object has its own check in the functor test.
    EXPECT_FALSE(MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Target>{&Target::Act, &target}));
}

TEST(FeJobTest, StepJobPointerDropsFinishedJobsButKeepsWhatAStepPutInItsSlot) {
    FeDynamicHeapFixture heaps;
    FeJobUpdateContext context;
    ZKUT::ZKReferencePointer<FeJob> slot;
    StepJobPointer(slot, 0.5f, context);
    EXPECT_FALSE(slot) << "an empty slot is nothing to run";

    ZKUT::ZKReferencePointer<RecordingJob> job = FeNewDynamic<RecordingJob>(2, FeJob::kFinished);
    // The slot and job now each hold a reference. The second one keeps the job readable after the
    // slot has let go of it.
    slot = job;
    StepJobPointer(slot, 0.5f, context);
    EXPECT_EQ(slot.Get(), job.Get()) << "still running";
    StepJobPointer(slot, 0.25f, context);
    EXPECT_FALSE(slot);
    // Both values are exact in binary, so comparing for equality is sound.
    EXPECT_EQ(job->elapsedSeen, (std::vector<zk_float32>{0.5f, 0.25f}));
    EXPECT_EQ(job->GetRefCount(), 1);

    // A job that finishes and, in that step, puts its successor into its own slot.
    ZKUT::ZKReferencePointer<RecordingJob> first = FeNewDynamic<RecordingJob>(1, FeJob::kFinished);
    const ZKUT::ZKReferencePointer<FeJob> next = MakeFixResultJob2();
    // Points at the very slot that is stepped below, so the swap happens while StepJobPointer is
    // working on it.
    first->replaceIn = &slot;
    first->replacement = next;
    slot = first;
    StepJobPointer(slot, 0.5f, context);
    // The finished job is no longer the one in the slot. Emptying the slot merely because the
    // stepped job finished would lose next.
    EXPECT_EQ(slot.Get(), next.Get());
    // Before the step, first and the slot held it, a count of 2. The replacement took that to 1;
    // one more release would destroy a job the test still uses.
    EXPECT_EQ(first->GetRefCount(), 1) << "the slot's reference went with the replacement, once";
    first->replacement.Reset();
}

TEST(FeJobTest, StepJobOnceStepsWithAThirtiethOfASecondAndKeepsOnlyTheCallersReference) {
    FeDynamicHeapFixture heaps;
    ZKUT::ZKReferencePointer<RecordingJob> job = FeNewDynamic<RecordingJob>(1, FeJob::kFinished);
    StepJobOnce(job);
    ASSERT_EQ(job->elapsedSeen.size(), 1u);
    // The float nearest to 1/30, compared exactly.
    EXPECT_EQ(job->elapsedSeen[0], 0.0333333351f);
    EXPECT_EQ(job->GetResult(), 2);
    EXPECT_EQ(job->GetRefCount(), 1);
    // Has no expectation of its own: the check is that an empty pointer returns without a step.
    StepJobOnce(ZKUT::ZKReferencePointer<FeJob>());
}

TEST(FeJobTest, FunctorJobsCallOnceAndABoolFalseFails) {
    FeDynamicHeapFixture heaps;
    FeJobUpdateContext context;
    Target target;
    struct Case {
        bool answer;
        FeJobResult expected;
    };
    for (const Case& c : {Case{true, 2}, Case{false, 3}}) {
        target.answer = c.answer;
        // Reset for each case, so the expected 5 is the work of that case's job alone.
        target.calls = 0;
        const ZKUT::ZKReferencePointer<FeJob> job =
            MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG1<Target, zk_int32, bool>{&Target::Ask, 5, &target});
        ASSERT_TRUE(job);
        // Making the job calls nothing yet; the result stays 0 until the first Update.
        EXPECT_EQ(job->GetResult(), 0);
        job->Update(0.1f, context);
        EXPECT_EQ(job->GetResult(), c.expected);
        job->Update(0.1f, context);
        EXPECT_EQ(target.calls, 5) << "one call however often it is stepped";
    }
    const ZKUT::ZKReferencePointer<FeJob> act = MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Target>{&Target::Act, &target});
    act->Update(0.1f, context);
    EXPECT_EQ(act->GetResult(), 2);
    // Static because a member function of a local struct cannot use the enclosing function's
    // automatic variables.
    static zk_int32 freeCalls = 0;
    struct Free {
        static void Add(zk_int32 a, zk_int32 b) { freeCalls += a * b; }
    };
    const ZKUT::ZKReferencePointer<FeJob> free = MakeFunctorJob(JOB_STATIC_FUNCTOR_ARG2<zk_int32, zk_int32>{&Free::Add, 3, 4});
    free->Update(0.1f, context);
    EXPECT_EQ(freeCalls, 12);
    EXPECT_FALSE(MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Target>{&Target::Act, nullptr})) << "no object, no job";
}

TEST(FeJobTest, AVoidCreatorCallsItsMemberOnlyWhenItsJobIsStepped) {
    FeDynamicHeapFixture heaps;
    FeJobUpdateContext context;
    Target target;
    const ZKUT::ZKReferencePointer<FeJobCreator> creator =
        MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG0<Target, void>{&Target::Act, &target});
    ASSERT_TRUE(creator);
    const ZKUT::ZKReferencePointer<FeJob> job = creator->CreateJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(target.calls, 0);
    job->Update(0.1f, context);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(job->GetResult(), 2);

    // A creator whose function makes the job hands that job out.
    const ZKUT::ZKReferencePointer<FeJobCreator> maker =
        MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG0<Target, ZKUT::ZKReferencePointer<FeJob>>{&Target::Make, &target});
    // Here the bound function runs inside CreateJob: calls goes from 1 to 2 without any job being
    // stepped, unlike the void creator above.
    const ZKUT::ZKReferencePointer<FeJob> made = maker->CreateJob();
    EXPECT_EQ(target.calls, 2);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetResult(), 3);
    EXPECT_FALSE(MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG0<Target, void>{&Target::Act, nullptr}));
}

TEST(FeJobTest, CommandFunctorsCallTheirBoundFunction) {
    FeDynamicHeapFixture heaps;
    Target target;
    // Starts false and is flipped after the first Test, which shows that the predicate asks the
    // live object on each call instead of keeping an answer.
    target.answer = false;
    const ZKUT::ZKReferencePointer<FeCommandExecFunctor> exec =
        MakeCommandExecFunctor(FeMemberFunctor<Target, void>{&target, &Target::Act});
    const ZKUT::ZKReferencePointer<FeCommandPredicate> test =
        MakeCommandPredicate(FeConstMemberFunctor<Target, bool>{&target, &Target::IsOn});
    ASSERT_TRUE(exec && test);
    exec->Execute();
    EXPECT_EQ(target.calls, 1);
    EXPECT_FALSE(test->Test());
    target.answer = true;
    EXPECT_TRUE(test->Test());
    struct Free {
        static bool Yes() { return true; }
    };
    // The temporary pointer lives until the end of the full expression, so the predicate still
    // exists while Test runs.
    EXPECT_TRUE(MakeCommandPredicate(FeStaticFunctor<bool>{&Free::Yes})->Test());
}

}  // namespace FeJobTest
