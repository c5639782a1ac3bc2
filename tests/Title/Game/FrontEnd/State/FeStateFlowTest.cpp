/*
 * Runs a FeStateFlow on a recording factory and checks the order in which main states and
 * sub-states are made, entered, left and destroyed. The factory, the main states and the
 * sub-states write into one shared log; a test notes its size as a mark, acts, and compares what
 * was added. Between updates the tests reach the live states through script.last and set their
 * transitions, values and busy flag. Transitions are registered on entry, so a test that changes
 * those of the current sub-state forces it to be entered again first.
 */
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/State/FeFlowTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"

namespace FeStateFlowTest {

using FeFlowTest::FactoryScript;
using FeFlowTest::Log;
using FeFlowTest::RecordingMainState;
using FeFlowTest::RecordingSubState;

class FeStateFlowTest : public ::testing::Test {
protected:
    FeStateFlowTest() { FeFlowTest::CurrentScript() = &script; }
    ~FeStateFlowTest() override { FeFlowTest::CurrentScript() = nullptr; }

    // The log from now on.
    Log Since(size_t mark) const {
        return Log(script.log.begin() + static_cast<std::ptrdiff_t>(mark), script.log.end());
    }
    // Looked up on each call, because a new Start or a change of main state destroys the old
    // sub-states and leaves earlier pointers dangling.
    RecordingSubState* Sub(zk_int32 number) const { return script.last->Find(number); }
    zk_int32 CurrentNumber() const {
        return flow.GetCurrentSubState() != nullptr ? flow.GetCurrentSubState()->GetNumber() : -1;
    }

    // Members go in reverse order of declaration: the flow first, while the script and the heap
    // that its states were made from still exist.
    FeJobTest::FeDynamicHeapFixture heap;
    FactoryScript script;
    FeStateFlow flow{heap.Heap(), 0, &FeFlowTest::MakeRecordingMainState};
};

TEST_F(FeStateFlowTest, StartEntersTheMainStateAndItsFirstSubState) {
    EXPECT_EQ(flow.GetMainState(), nullptr);
    EXPECT_FALSE(flow.IsInitialised());
    flow.Update(0.1f);  // idle before Start
    EXPECT_TRUE(script.log.empty());

    flow.Start(0);
    EXPECT_EQ(script.log, (Log{"make 0", "main 0 enter", "main 0 build", "main 0 main register", "1 enter",
                               "1 register"}));
    EXPECT_TRUE(flow.IsInitialised());
    EXPECT_EQ(CurrentNumber(), 1);
    EXPECT_EQ(flow.GetMainState()->GetCurrentSubStateNumber(), 1);

    // Start again tears everything down and starts afresh.
    const size_t mark = script.log.size();
    flow.Update(0.1f);
    flow.Start(0);
    // Here the old main state is destroyed before the new one is made, the reverse of
    // ChangeMainState.
    EXPECT_EQ(Since(mark),
              (Log{"1 update", "1 clear", "1 leave", "main 0 leave", "main 0 destroyed", "make 0",
                   "main 0 enter", "main 0 build", "main 0 main register", "1 enter", "1 register"}));
}

TEST_F(FeStateFlowTest, ATransitionChangesTheSubStateOnceAndTheNewOneRunsNextUpdate) {
    flow.Start(0);
    // Read as target, value index, wanted value: {2, 0, 1} goes to sub-state 2 once values[0] is
    // 1.
    Sub(1)->transitions = {{2, 0, 1}};
    flow.SetForcedSubState(1);  // re-enter so the transitions are registered
    flow.Update(0.0f);
    Sub(1)->values[0] = 1;
    // Set before 2 is entered, so its entry registers them and no forced re-entry is needed.
    Sub(2)->transitions = {{3, 0, 0}};  // would fire at once, but not in this update
    const size_t mark = script.log.size();
    flow.Update(0.0f);
    // There is no "2 update": the update that enters 2 does not run it.
    EXPECT_EQ(Since(mark), (Log{"1 update", "1 clear", "1 leave", "2 enter", "2 register"}));
    EXPECT_EQ(flow.GetMainState()->GetCurrentSubStateNumber(), 2);
    flow.Update(0.0f);
    EXPECT_EQ(CurrentNumber(), 3);
}

// A transition and a forced change in one update: the forced number wins unless the sub-state
// is busy; then the transition's target is taken and the forced number waits.
TEST_F(FeStateFlowTest, ForcedChangeAgainstTransitionInOneUpdate) {
    struct Case {
        bool busy;
        zk_int32 expectedCurrent;
        zk_int32 expectedPending;
    };
    // Both cases have 2 firing and 3 forced. The busy case must come last, because the checks
    // after the loop go on from its result: standing on 2 with 3 waiting.
    for (const Case& c : {Case{false, 3, -1}, Case{true, 2, 3}}) {
        SCOPED_TRACE(c.busy);
        flow.Start(0);
        Sub(1)->transitions = {{2, 0, 1}};
        flow.SetForcedSubState(1);
        flow.Update(0.0f);
        Sub(1)->values[0] = 1;
        // Set after the forced re-entry, which a busy sub-state would have held back.
        Sub(1)->busy = c.busy;
        flow.SetForcedSubState(3);
        flow.Update(0.0f);
        EXPECT_EQ(CurrentNumber(), c.expectedCurrent);
        EXPECT_EQ(flow.GetForcedSubState(), c.expectedPending);
    }
    // The waiting number is taken by the next sub-state that is not busy.
    flow.Update(0.0f);
    EXPECT_EQ(CurrentNumber(), 3);
    EXPECT_EQ(flow.GetForcedSubState(), -1);
}

TEST_F(FeStateFlowTest, ABusySubStateHoldsTheForcedChange) {
    flow.Start(0);
    Sub(1)->busy = true;
    flow.SetForcedSubState(2);
    flow.Update(0.0f);
    flow.Update(0.0f);
    EXPECT_EQ(CurrentNumber(), 1);
    Sub(1)->busy = false;
    flow.Update(0.0f);
    EXPECT_EQ(CurrentNumber(), 2);
}

TEST_F(FeStateFlowTest, OfTwoFiringTransitionsTheFirstRegisteredWins) {
    flow.Start(0);
    // The first entry has the higher target, so a choice by lowest target number would give 2 and
    // fail.
    Sub(1)->transitions = {{3, 0, 1}, {2, 1, 1}};
    flow.SetForcedSubState(1);
    flow.Update(0.0f);
    Sub(1)->values[0] = 1;
    Sub(1)->values[1] = 1;
    EXPECT_EQ(flow.FindFiredTransition(flow.GetSubStateTransitions(), Sub(1))->GetTarget(), 3);
    flow.Update(0.0f);
    EXPECT_EQ(CurrentNumber(), 3);
}

TEST_F(FeStateFlowTest, ASelfTargetLeavesAndReentersInOrder) {
    flow.Start(0);
    Sub(1)->transitions = {{1, 0, 1}};
    flow.SetForcedSubState(1);
    flow.Update(0.0f);
    Sub(1)->values[0] = 1;
    const size_t mark = script.log.size();
    flow.Update(0.0f);
    EXPECT_EQ(Since(mark), (Log{"1 update", "1 clear", "1 leave", "1 enter", "1 register"}));
    EXPECT_EQ(CurrentNumber(), 1);
    // Made afresh on entry: one transition, not two.
    EXPECT_EQ(flow.GetSubStateTransitions()->GetCount(), 1);
}

TEST_F(FeStateFlowTest, AnUnknownTargetEndsTheSubStateLevelForGood) {
    flow.Start(0);
    flow.SetForcedSubState(77);
    flow.Update(0.0f);
    EXPECT_EQ(flow.GetCurrentSubState(), nullptr);
    EXPECT_EQ(flow.GetMainState()->GetCurrentSubStateNumber(), -1);
    const size_t mark = script.log.size();
    // Sub-state 2 exists, but with no current sub-state a forced number is not acted on, so
    // nothing is logged.
    flow.SetForcedSubState(2);
    flow.Update(0.0f);
    flow.Update(0.0f);
    EXPECT_EQ(flow.GetCurrentSubState(), nullptr);
    EXPECT_TRUE(Since(mark).empty());
}

TEST_F(FeStateFlowTest, AnEmptySubStateListLeavesNoCurrentSubState) {
    script.subStateNumbers = {};
    flow.Start(0);
    ASSERT_NE(flow.GetMainState(), nullptr);
    EXPECT_EQ(flow.GetCurrentSubState(), nullptr);
    EXPECT_EQ(flow.GetMainState()->GetCurrentSubStateNumber(), -1);
    flow.Update(0.0f);
}

// A full list refuses further entries without a word, and releases each refused one at once.
TEST_F(FeStateFlowTest, FullListsRefuseAndReleaseWhatTheyRefuse) {
    const zk_uint32 baseline = heap.LiveBlocks();
    script.subStateNumbers.clear();
    // 90 numbers against room for 88, so two sub-states are refused.
    for (zk_int32 i = 0; i < 90; ++i) script.subStateNumbers.push_back(i + 1);
    flow.Start(0);
    EXPECT_EQ(flow.GetSubStates()->GetCount(), FeSubStateList::kCapacity);
    EXPECT_EQ(FeSubStateList::kCapacity, 88);
    EXPECT_EQ(script.last->built.size(), 88u);
    // 45 transitions against room for 42, so three are refused; one that was not released would
    // raise the block count checked below.
    for (zk_int32 i = 0; i < 45; ++i) Sub(1)->transitions.push_back({2, 0, 1});
    flow.SetForcedSubState(1);
    flow.Update(0.0f);
    EXPECT_EQ(flow.GetSubStateTransitions()->GetCount(), 42);
    // Three lists, the main state and its transition, 88 sub-states, 42 transitions.
    EXPECT_EQ(heap.LiveBlocks(), baseline + 3 + 2 + 88 + 42);
}

TEST_F(FeStateFlowTest, DestroyingTheFlowReleasesEverything) {
    const zk_uint32 baseline = heap.LiveBlocks();
    {
        // A second flow beside the fixture's, which is not started here, so the heap count shows
        // just what this one holds.
        FeStateFlow local(heap.Heap(), 0, &FeFlowTest::MakeRecordingMainState);
        local.Start(0);
        script.last->Find(1)->transitions = {{2, 0, 1}, {3, 1, 1}};
        // Entering 1 again puts its two transitions on the heap, so their release is tested as
        // well.
        local.SetForcedSubState(1);
        local.Update(0.0f);
        EXPECT_GT(heap.LiveBlocks(), baseline);
    }
    EXPECT_EQ(heap.LiveBlocks(), baseline);
    EXPECT_EQ(script.log.back(), "main 0 destroyed");
}

TEST_F(FeStateFlowTest, ChangeMainStateMakesTheNewStateBeforeLeavingTheOld) {
    flow.Start(0);
    size_t mark = script.log.size();
    // Takes effect inside the call, without waiting for an update.
    flow.ChangeMainState(5);
    EXPECT_EQ(Since(mark),
              (Log{"make 5", "1 clear", "1 leave", "main 0 leave", "main 0 destroyed", "main 5 enter",
                   "main 5 build", "main 5 main register", "1 enter", "1 register"}));

    // No new state: the old one is still left and the flow becomes idle.
    script.refused = {6};
    mark = script.log.size();
    flow.ChangeMainState(6);
    EXPECT_EQ(Since(mark), (Log{"make 6", "1 clear", "1 leave", "main 5 leave", "main 5 destroyed"}));
    EXPECT_EQ(flow.GetMainState(), nullptr);
    mark = script.log.size();
    flow.Update(0.0f);
    EXPECT_TRUE(Since(mark).empty());
}

TEST_F(FeStateFlowTest, MainTransitionsAndRequestsChangeTheMainState) {
    // Set before Start, since the main state registers its transition while Start runs.
    script.mainTarget = 4;
    flow.Start(0);
    script.last->mainValue = 1;
    script.last->SetMainTransitionHold(true);
    size_t mark = script.log.size();
    flow.Update(0.0f);
    EXPECT_EQ(Since(mark), (Log{"1 update"}));  // held: no change
    script.last->SetMainTransitionHold(false);
    mark = script.log.size();
    flow.Update(0.0f);
    // Entry 0 is "1 update"; then come make 4, 1 clear, 1 leave, main 0 leave and, as entry 5,
    // main 0 destroyed.
    EXPECT_EQ(Since(mark)[1], "make 4");
    EXPECT_EQ(Since(mark)[5], "main 0 destroyed");

    script.last->requested = 9;
    mark = script.log.size();
    flow.Update(0.0f);
    EXPECT_EQ(Since(mark)[1], "make 9");
    EXPECT_EQ(Since(mark)[5], "main 4 destroyed");
}

TEST_F(FeStateFlowTest, ARebuildRequestRebuildsTheSubStatesAtTheNextUpdate) {
    flow.Start(0);
    flow.SetForcedSubState(2);
    flow.Update(0.0f);
    // Replaces the numbers the next build uses; 2 is current and not among them, so the flow has
    // to start at the new first one.
    script.last->subStateNumbers = {7, 8};
    script.last->RequestRebuild();
    const size_t mark = script.log.size();
    flow.Update(0.0f);
    // The rebuild comes before the sub-state's update, so 7 is entered and run in one call, unlike
    // a sub-state reached by a transition. The main state is not left and does not register its
    // transitions again.
    EXPECT_EQ(Since(mark), (Log{"2 clear", "2 leave", "main 0 build", "7 enter", "7 register", "7 update"}));
    EXPECT_FALSE(script.last->IsRebuildRequested());
    EXPECT_EQ(flow.GetSubStates()->GetCount(), 2);
}

TEST_F(FeStateFlowTest, AFactoryWithoutAMainStateLeavesTheFlowIdle) {
    script.refused = {0};
    flow.Start(0);
    EXPECT_EQ(flow.GetMainState(), nullptr);
    // Tells that Start has run, not that there is a main state.
    EXPECT_TRUE(flow.IsInitialised());
    flow.Update(0.0f);
    EXPECT_EQ(script.log, (Log{"make 0"}));
}

}  // namespace FeStateFlowTest
