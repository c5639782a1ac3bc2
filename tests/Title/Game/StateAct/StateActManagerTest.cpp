// The state-act library: controllers' creation, judging, transitions, hit groups, actions,
// synchronisation between players, operators, the manager's blocks, graphs, listeners and phases.
#include <gtest/gtest.h>

#include <algorithm>

#include "Title/Game/StateAct/StateActTestSupport.h"

using namespace StateActTest;

namespace {

// A test that needs other states replaces entity.states before calling Register, because
// registration is what builds the graph. The simple states used here include 10 and 11 in one hit
// group and 20 in another.
struct StateActManagerTest : ::testing::Test {
    World world;
    FakeEntity entity;
    StateActManagerTest() { entity.states = SimpleStates(); }
    StateActCtrl* Register() { return world.Register(entity); }
    // One manager update. The half-second default matters to tests that count an action's duration
    // in frames.
    void Frame(zk_float32 dt = 0.5f) { world.manager->Update(dt); }
};

// As the tests below show, sync kind 1 makes a change reach the listener as "Shared", while kind 2
// makes it "Decided" on the host and "Requested" on a guest. Kind 0 tells no other player.
StateDef State(zk_uint8 id, zk_uint8 group = 0, zk_uint8 sync = 0, bool notify = false, bool marked = false) {
    StateDef def;
    def.id = id;
    def.group = group;
    def.syncKind = sync;
    def.notify = notify;
    def.marked = marked;
    return def;
}

}  // namespace

// The signal starts at 0 and not at the state's id; it takes a state's id only once a change
// happens.
TEST_F(StateActManagerTest, ANewControllerStandsInItsInitialStateReadyToStartWithOnlyTheInitialBit) {
    entity.initialState = 11;
    StateActCtrl* ctrl = Register();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(entity.ctrl, ctrl);
    EXPECT_EQ(ctrl->GetState(), 11);
    EXPECT_EQ(ctrl->GetRequestedState(), 11);
    EXPECT_EQ(ctrl->GetSignal(), 0);
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseReady);
    EXPECT_EQ(ctrl->GetStatus(), StateActCtrl::kInitial);
    EXPECT_TRUE(ctrl->IsInitial());
    EXPECT_EQ(ctrl->GetGraph()->GetGraphId(), 1);
    EXPECT_EQ(ctrl->GetCurrentAnimation(), StateActCtrl::kNoAnimation);
}

TEST_F(StateActManagerTest, AJudgeThatKeepsAnsweringMakesAtMostFiveTransitionsAFrame) {
    // Always names the other state, so the judging would never settle without a limit per frame.
    entity.judge = [](zk_uint8 state, const StateActJudgeStatus&, zk_uint8* next) {
        *next = state == 10 ? 11 : 10;
        return true;
    };
    StateActCtrl* ctrl = Register();
    Frame();
    EXPECT_EQ(entity.judged.size(), 5u);
    EXPECT_EQ(ctrl->GetState(), 11);  // 10 -> 11 -> 10 -> 11 -> 10 -> 11
    // The cap counts afresh each frame: five more moves from 11 end in 10, as an odd number of
    // swaps always lands on the other state.
    Frame();
    EXPECT_EQ(entity.judged.size(), 10u);
    EXPECT_EQ(ctrl->GetState(), 10);
}

TEST_F(StateActManagerTest, TheJudgeRunsOnlyWhenSomethingChanged) {
    // Never asks for a change, so a further call can only come from something that woke the judge.
    entity.judge = [](zk_uint8, const StateActJudgeStatus&, zk_uint8*) { return false; };
    StateActCtrl* ctrl = Register();
    Frame();
    // The missing action is over at once: one judge, then quiet frames.
    ASSERT_EQ(entity.judged.size(), 1u);
    EXPECT_TRUE(entity.judged[0].Has(StateActJudgeStatus::kActionOver));
    Frame();
    Frame();
    EXPECT_EQ(entity.judged.size(), 1u);
    ctrl->SetSignal(7);
    Frame();
    ASSERT_EQ(entity.judged.size(), 2u);
    EXPECT_EQ(entity.judged[1].GetSignal(), 7);
    // The same signal again changes nothing.
    ctrl->SetSignal(7);
    Frame();
    EXPECT_EQ(entity.judged.size(), 2u);
}

TEST_F(StateActManagerTest, StatesOfOneGroupKeepTheHitGroupAndAnotherGroupWaitsForIt) {
    StateActCtrl* ctrl = Register();
    Frame();
    // States 10 and 11 share a group, so the object is not asked to switch and the action may
    // start on the next frame. The request also sets the signal to the new state's id.
    ctrl->RequestState(11);
    EXPECT_TRUE(entity.hitGroups.empty());
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseReady);
    EXPECT_EQ(ctrl->GetSignal(), 11);

    // Status 0 keeps the controller waiting. It must be set before the request, since a status of
    // 1 would let the next frame go straight on.
    entity.hitGroupStatus = 0;
    ctrl->RequestState(20);
    // The new group is set inside RequestState itself, before any update runs.
    EXPECT_EQ(entity.hitGroups, (std::vector<zk_uint8>{1}));
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseWaitHitGroup);
    // PrepareState marks the start of an action, so an unchanged count proves that nothing started
    // during the wait.
    const zk_size_t prepared = entity.prepared.size();
    Frame();
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseWaitHitGroup);
    EXPECT_EQ(entity.prepared.size(), prepared);
    // One frame now does everything: the wait ends, state 20 is prepared, and as it has no action
    // the controller falls idle in the same update.
    entity.hitGroupStatus = 1;
    Frame();
    EXPECT_EQ(entity.prepared.back(), 20);
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseIdle);
}

TEST_F(StateActManagerTest, UnknownStatesAndTheCurrentStateChangeNothing) {
    StateActCtrl* ctrl = Register();
    Frame();
    // The whole status word is compared, so even a stray changed bit, which would wake the judge,
    // fails the test.
    const zk_uint32 status = ctrl->GetStatus();
    ctrl->RequestState(99);
    ctrl->RequestState(10);
    ctrl->ChangeState(255);
    EXPECT_EQ(ctrl->GetState(), 10);
    EXPECT_EQ(ctrl->GetStatus(), status);
    EXPECT_TRUE(world.listener.heard.empty());
}

TEST_F(StateActManagerTest, AnActionRunsUntilItEndsThenTheNotifyStateIsTold) {
    // Only state 11 notifies, so the end of state 10's missing action on the first frame leaves
    // the listener silent.
    entity.states = {State(10), State(11, 0, 0, true)};
    entity.actions[11].minimumDuration = 1.0f;
    StateActCtrl* ctrl = Register();
    Frame();
    ctrl->RequestState(11);
    Frame(0.5f);  // started, 0.5 s counted
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseRunning);
    EXPECT_EQ(ctrl->GetStatus() & StateActCtrl::kActionOver, 0u);
    EXPECT_TRUE(world.listener.heard.empty());
    // The end is tested before the frame's time is added, and the duration must be exceeded. This
    // frame brings the count to 1.0 s; the next begins at exactly 1.0, which is not enough, and
    // leaves at 1.5; the one after that ends the action.
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseRunning);
    Frame(0.5f);  // more than a second had passed when this update began
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseIdle);
    EXPECT_NE(ctrl->GetStatus() & StateActCtrl::kActionOver, 0u);
    EXPECT_EQ(world.listener.heard, (std::vector<std::string>{"Notified 11"}));
    // The running context is dropped when the action ends, unlike the action itself.
    EXPECT_EQ(ctrl->GetContext(), nullptr);
    // The action stays and is not rebuilt when nothing changes.
    EXPECT_NE(ctrl->GetAction(), nullptr);
    EXPECT_EQ(entity.built, (std::vector<zk_uint8>{10, 11}));
}

TEST_F(StateActManagerTest, TheJudgeSeesFlagsAnimationAndOperations) {
    entity.states = {State(10), State(11)};
    // Slots 0 and 2 are filled and only event flag 502 is raised later, so the judge must report
    // the bit of the slot and not merely that some flag is on.
    entity.states[0].flagIds[0] = 500;
    entity.states[0].flagIds[2] = 502;
    entity.actions[10].animationId = 3;
    entity.animation.finished = false;
    entity.animation.length = 2.0f;
    entity.animation.time = 0.5f;
    StateActCtrl* ctrl = Register();
    Frame();
    EXPECT_EQ(ctrl->GetCurrentAnimation(), 103);
    ASSERT_FALSE(entity.judged.empty());
    // Progress is time over length: 0.5 s of 2.0 s gives 0.25.
    EXPECT_FLOAT_EQ(entity.judged.back().progress, 0.25f);
    // The mask 0x0700 covers the three flag bits; neither event flag is raised yet.
    EXPECT_EQ(entity.judged.back().bits & 0x0700, 0);

    world.services.eventFlags[502] = true;
    entity.animation.stopped = true;
    ctrl->BeginOperation(ChrHandle(3, 1));
    Frame();
    const StateActJudgeStatus seen = entity.judged.back();
    EXPECT_EQ(seen.bits & 0x0700, StateActJudgeStatus::kFlag2);
    EXPECT_TRUE(seen.Has(StateActJudgeStatus::kOperationBegun));
    EXPECT_TRUE(seen.Has(StateActJudgeStatus::kAnimationStopped));
    EXPECT_NE(ctrl->GetStatus() & (1u << 3), 0u);
    // The operation bits are cleared once the judge saw them.
    EXPECT_EQ(ctrl->GetStatus() & StateActCtrl::kOperationBegun, 0u);

    // The operator is forgotten at once, but the ended bit waits in the status until the next
    // judge has seen it.
    ctrl->EndOperation(ChrHandle(3, 1));
    EXPECT_FALSE(ctrl->GetOperator().IsSet());
    Frame();
    EXPECT_TRUE(entity.judged.back().Has(StateActJudgeStatus::kOperationEnded));
    EXPECT_FALSE(entity.judged.back().Has(StateActJudgeStatus::kOperationBegun));
}

TEST_F(StateActManagerTest, ALoopingAnimationThatLoopedWakesTheJudge) {
    entity.actions[10].animationId = 1;
    entity.actions[10].loop = true;
    entity.animation.finished = false;
    entity.animation.length = 1.0f;
    entity.animation.time = 0.9f;
    Register();
    Frame();
    const zk_size_t before = entity.judged.size();
    // The only change between the two frames is the time falling from 0.9 to 0.1 s. A looping
    // animation never finishes, so this step back is what reveals a completed pass.
    entity.animation.time = 0.1f;
    Frame();
    ASSERT_GT(entity.judged.size(), before);
    EXPECT_TRUE(entity.judged.back().Has(StateActJudgeStatus::kLooped));
}

TEST_F(StateActManagerTest, MarkedStatesAreToldOnEnteringAndLeavingAndSynchronisedObjectsRecordChanges) {
    entity.states = {State(10), State(11, 0, 0, false, true), State(12, 0, 0, false, true)};
    entity.synchronised = true;
    StateActCtrl* ctrl = Register();
    ctrl->RequestState(11);
    EXPECT_TRUE(ctrl->IsStateMarked());
    // Moving from one marked state to another tells nothing; only crossing between marked and
    // unmarked does. Hence two messages for three changes.
    ctrl->RequestState(12);
    ctrl->RequestState(10);
    EXPECT_FALSE(ctrl->IsStateMarked());
    EXPECT_EQ(world.listener.heard, (std::vector<std::string>{"MarkedEntered", "MarkedLeft"}));
    // Each request takes effect at once without a frame, and each is recorded because the object
    // is synchronised: 11, 12, then 10. Index 1 is therefore state 12.
    ASSERT_EQ(world.manager->GetChangeCount(), 3u);
    EXPECT_EQ(world.manager->GetChange(1).state, 12);
    EXPECT_EQ(world.manager->GetChange(1).entity, &entity);
    world.manager->ClearChanges();
    EXPECT_EQ(world.manager->GetChangeCount(), 0u);
}

TEST_F(StateActManagerTest, SharedStatesAreToldAndAppliedWhenTheObjectMayMove) {
    entity.states = {State(10, 0, 1), State(11, 0, 1)};
    StateActCtrl* ctrl = Register();
    ctrl->RequestState(11);
    EXPECT_EQ(world.listener.heard, (std::vector<std::string>{"Shared 11"}));
    // The two reasons to refuse a record are tried one at a time: the object's own veto is lifted
    // again before the remote lock goes on, so neither can hide behind the other. A refused record
    // is dropped and not applied later, which is why it is sent again each time.
    entity.canTransit = false;
    ctrl->ApplySharedState(StateActSharedRecord{&entity, 10});
    EXPECT_EQ(ctrl->GetState(), 11);
    entity.canTransit = true;
    ctrl->SetRemoteLocked(true);
    ctrl->ApplySharedState(StateActSharedRecord{&entity, 10});
    EXPECT_EQ(ctrl->GetState(), 11);
    ctrl->SetRemoteLocked(false);
    ctrl->ApplySharedState(StateActSharedRecord{&entity, 10});
    EXPECT_EQ(ctrl->GetState(), 10);
    // Applied states are not told again.
    EXPECT_EQ(world.listener.heard.size(), 1u);
}

TEST_F(StateActManagerTest, TheHostDecidesAndCountsDecidedStates) {
    entity.states = {State(10, 0, 2), State(11, 0, 2)};
    StateActCtrl* ctrl = Register();
    // Not being a guest, this side decides for itself: the state moves at once, the counter goes
    // from 0 to 1, and the message carries the counter after the step.
    ctrl->RequestState(11);
    EXPECT_EQ(ctrl->GetState(), 11);
    EXPECT_EQ(ctrl->GetCounter(), 1u);
    EXPECT_EQ(world.listener.heard, (std::vector<std::string>{"Decided 11 1"}));

    // A guest's request with an older counter is ignored; a current one is decided and counted.
    ctrl->ApplyStateRequest(StateActDecisionRecord{&entity, 10, 0});
    EXPECT_EQ(ctrl->GetState(), 11);
    EXPECT_EQ(ctrl->GetCounter(), 1u);
    ctrl->ApplyStateRequest(StateActDecisionRecord{&entity, 10, 1});
    EXPECT_EQ(ctrl->GetState(), 10);
    EXPECT_EQ(ctrl->GetCounter(), 2u);
    EXPECT_EQ(world.listener.heard.back(), "Decided 10 2");

    // Without a session or under the remote lock nothing is decided.
    world.services.session = false;
    // Counter 5 is ahead of the current 2 and state 11 differs from the current 10, so only the
    // missing session can be what stops this request. The lock is tried the same way below.
    ctrl->ApplyStateRequest(StateActDecisionRecord{&entity, 11, 5});
    world.services.session = true;
    ctrl->SetRemoteLocked(true);
    ctrl->ApplyStateRequest(StateActDecisionRecord{&entity, 11, 5});
    EXPECT_EQ(ctrl->GetState(), 10);
    EXPECT_EQ(ctrl->GetCounter(), 2u);
}

TEST_F(StateActManagerTest, TheDecisionCounterHasFifteenBits) {
    entity.states = {State(10, 0, 2), State(11, 0, 2)};
    StateActCtrl* ctrl = Register();
    ctrl->SetUserFlag(true);
    // State 10 is already current, so nothing moves, yet the record's counter is still taken over.
    ctrl->ApplyDecidedState(StateActDecisionRecord{&entity, 10, 0x7FFF});
    EXPECT_EQ(ctrl->GetCounter(), 0x7FFFu);
    // Bits 26 and up stay zero even with the counter at its largest, which shows it does not spill
    // upwards.
    EXPECT_EQ(ctrl->GetStatus() >> 26, 0u);
    // The next decision counts 0x7FFF up by one, which wraps to 0 in fifteen bits.
    ctrl->RequestState(11);
    EXPECT_EQ(ctrl->GetCounter(), 0u);
    EXPECT_EQ(world.listener.heard.back(), "Decided 11 0");
    // The counter never reaches the flags below it.
    EXPECT_TRUE(ctrl->GetUserFlag());
    // A counter that is too wide is cut to its low fifteen bits: 0x12345 & 0x7FFF is 0x2345.
    ctrl->ApplyDecidedState(StateActDecisionRecord{&entity, 11, 0x12345});
    EXPECT_EQ(ctrl->GetCounter(), 0x2345u);
    EXPECT_EQ(ctrl->GetStatus() >> 26, 0u);
}

TEST_F(StateActManagerTest, AGuestAsksForADecidedStateAndKeepsItsStateUntilTheHostDecides) {
    // State 11 also notifies, so the test can see when its end is told: not while the request is
    // pending, only once the host has decided.
    entity.states = {State(10, 0, 2), State(11, 0, 2, true)};
    entity.synchronised = true;
    world.services.guest = true;
    entity.judge = [](zk_uint8, const StateActJudgeStatus&, zk_uint8*) { return false; };
    StateActCtrl* ctrl = Register();
    Frame();
    const zk_size_t judged = entity.judged.size();
    ctrl->RequestState(11);
    // On a guest the request splits the two values: the current state stays at 10 and only the
    // requested state becomes 11. The counter does not move and no change is recorded, because
    // nothing has been decided yet.
    EXPECT_EQ(ctrl->GetState(), 10);
    EXPECT_EQ(ctrl->GetRequestedState(), 11);
    EXPECT_EQ(ctrl->GetCounter(), 0u);
    EXPECT_EQ(world.listener.heard, (std::vector<std::string>{"Requested 11 0"}));
    EXPECT_EQ(world.manager->GetChangeCount(), 0u);
    // The pending request's action runs, but nothing is judged while the host decides.
    Frame();
    Frame();
    EXPECT_EQ(entity.judged.size(), judged);
    EXPECT_EQ(ctrl->GetState(), 10);

    // The guest takes the host's counter as it stands, 4, instead of counting up from its own 0.
    // Only now are the signal set and the change recorded.
    ctrl->ApplyDecidedState(StateActDecisionRecord{&entity, 11, 4});
    EXPECT_EQ(ctrl->GetState(), 11);
    EXPECT_EQ(ctrl->GetSignal(), 11);
    EXPECT_EQ(ctrl->GetCounter(), 4u);
    ASSERT_EQ(world.manager->GetChangeCount(), 1u);
    EXPECT_EQ(world.manager->GetChange(0).state, 11);
    // Its action was already over: the notify state is told now.
    EXPECT_EQ(world.listener.heard.back(), "Notified 11");

    // A state change that does not ask moves the guest at once.
    ctrl->ChangeState(10);
    EXPECT_EQ(ctrl->GetState(), 10);
    EXPECT_TRUE(ctrl->IsInitial());
}

TEST_F(StateActManagerTest, ADecidedRecordWithoutPendingRequestMovesTheObject) {
    entity.states = {State(10, 0, 2), State(11, 0, 2)};
    StateActCtrl* ctrl = Register();
    // This controller never asked for state 11, so the record has to move the object itself and
    // not just confirm a request.
    ctrl->ApplyDecidedState(StateActDecisionRecord{&entity, 11, 9});
    EXPECT_EQ(ctrl->GetState(), 11);
    EXPECT_EQ(ctrl->GetCounter(), 9u);
    EXPECT_FALSE(ctrl->IsInitial());
    // Applied records are not told again.
    EXPECT_TRUE(world.listener.heard.empty());
}

TEST_F(StateActManagerTest, OperatorsOfOtherCharactersAndInvalidOnesAreHandled) {
    StateActCtrl* ctrl = Register();
    // An invalid operator is still accepted and stored, but the begun bit stays clear, so the
    // judge will not be told of an operation.
    entity.operatorValid = false;
    EXPECT_TRUE(ctrl->BeginOperation(ChrHandle(2, 5)));
    EXPECT_EQ(ctrl->GetStatus() & StateActCtrl::kOperationBegun, 0u);
    EXPECT_TRUE(ctrl->GetOperator().Equals(ChrHandle(2, 5)));
    entity.operatorValid = true;
    // The stored character no longer lives (no character manager): another may take over.
    EXPECT_TRUE(ctrl->Operate(ChrHandle(4, 1)));
    EXPECT_NE(ctrl->GetStatus() & StateActCtrl::kOperationBegun, 0u);
    // Operate raised the begun bit for the second character without replacing the stored operator.
    EXPECT_TRUE(ctrl->GetOperator().Equals(ChrHandle(2, 5)));
}

TEST_F(StateActManagerTest, ResyncRestartAndAbortReachTheObject) {
    entity.actions[11].animationId = 2;
    // Keeps state 11's action running, so there is something to abort.
    entity.animation.finished = false;
    StateActCtrl* ctrl = Register();
    Frame();
    ctrl->RequestState(11);
    Frame();
    ASSERT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseRunning);
    // Clears the log so that the count below covers only what the abort does.
    entity.calls.clear();
    ctrl->AbortAction();
    EXPECT_EQ(std::count(entity.calls.begin(), entity.calls.end(), "StopAnimation"), 1);
    entity.animation.finished = true;
    // Resync goes back to the initial state without telling anyone.
    ctrl->Resync();
    EXPECT_EQ(ctrl->GetState(), 10);
    // Resync sets the signal to the initial state's id, unlike a new controller, whose signal is
    // 0.
    EXPECT_EQ(ctrl->GetSignal(), 10);
    EXPECT_TRUE(world.listener.heard.empty());
    Frame();
    ASSERT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseIdle);
    // Restarting does not wait for a frame: the pose is reset and the phase returns to ready
    // within the call.
    ctrl->RestartAction();
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseReady);
    EXPECT_EQ(entity.calls.back(), "ResetPose 0 0");
    // In the initial state a resync restarts the action in place.
    Frame();
    ctrl->Resync();
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseReady);
    // No state change takes place here, so the changed bit has to be raised separately for the
    // next frame to treat the state as new.
    EXPECT_NE(ctrl->GetStatus() & StateActCtrl::kChanged, 0u);
}

TEST_F(StateActManagerTest, AnObjectThatIsNotReadyWaitsAndDropsItsActionOnAChange) {
    // Long enough that state 11's action is still running when the next request arrives.
    entity.actions[11].minimumDuration = 10.0f;
    StateActCtrl* ctrl = Register();
    Frame();
    ctrl->RequestState(11);
    Frame();
    ASSERT_NE(ctrl->GetAction(), nullptr);
    entity.ready = false;
    const zk_size_t prepared = entity.prepared.size();
    ctrl->RequestState(10);
    // An object that is not ready loses its old action and context inside the request itself,
    // instead of keeping them until a new action replaces them.
    EXPECT_EQ(ctrl->GetAction(), nullptr);
    EXPECT_EQ(ctrl->GetContext(), nullptr);
    Frame();
    // Preparation is held back while the object is not ready; the phase stays at ready, so the
    // first frame after that picks the start up again.
    EXPECT_EQ(entity.prepared.size(), prepared);
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseReady);
    entity.ready = true;
    Frame();
    EXPECT_EQ(entity.prepared.back(), 10);
}

TEST_F(StateActManagerTest, BlocksThatAreNotBuiltAndAGameWithoutMapsAreNotUpdated) {
    StateActCtrl* ctrl = Register();
    // The block that Register uses by default. A block that is not built is passed over by the
    // update, and the empty prepared list is the proof.
    world.services.unbuiltBlocks.insert(0x0A000000);
    Frame();
    EXPECT_TRUE(entity.prepared.empty());
    world.services.unbuiltBlocks.clear();
    world.services.mapManager = false;
    Frame();
    EXPECT_TRUE(entity.prepared.empty());
    world.services.mapManager = true;
    Frame();
    // The skipped frames were not queued: state 10 is prepared once, on the first frame that gets
    // through.
    EXPECT_EQ(entity.prepared, (std::vector<zk_uint8>{10}));
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseIdle);
}

TEST_F(StateActManagerTest, GraphsAreSharedAndReleasedOnTheUpdateAfterTheirBlockUnloaded) {
    FakeEntity second;
    second.states = SimpleStates();
    ASSERT_NE(Register(), nullptr);
    // A different block, so the graph is shared by its id across blocks and not within one block
    // only.
    ASSERT_NE(world.Register(second, 0x0A010000), nullptr);
    StateActGraphManager* graphs = world.manager->GetGraphManager();
    EXPECT_EQ(entity.Ctrl()->GetGraph(), second.Ctrl()->GetGraph());
    EXPECT_EQ(graphs->GetGraphCount(), 1u);
    EXPECT_EQ(world.manager->GetBlockCount(), 2u);

    world.manager->UnregisterBlock(0x0A000000);
    world.manager->UnregisterBlock(0x0A010000);
    EXPECT_EQ(world.manager->GetBlockCount(), 0u);
    ASSERT_EQ(graphs->GetGraphCount(), 1u);
    // Both controllers are gone and one reference is left, which the next update lets go. Until
    // then a block that loads again could still find the graph.
    EXPECT_EQ(graphs->FindGraph(1)->GetRefCount(), 1);
    Frame();
    EXPECT_EQ(graphs->GetGraphCount(), 0u);
}

TEST_F(StateActManagerTest, AFailedRegistrationLeavesTheObjectWithItsController) {
    entity.buildsGraph = false;
    // Gives the object a known controller beforehand, so the check can tell a pointer left alone
    // from one that was cleared or replaced.
    entity.ctrl = world.manager->GetNullCtrl();
    EXPECT_FALSE(world.manager->RegisterEntity(0x0A000000, &entity));
    EXPECT_EQ(entity.ctrl, world.manager->GetNullCtrl());
    // A graph built without states gets the default state 0.
    FakeEntity empty;
    // An id of its own makes the manager build a new graph instead of finding an existing one.
    empty.graphId = 7;
    empty.initialState = 0;
    ASSERT_NE(world.Register(empty), nullptr);
    const StateActGraph* graph = empty.Ctrl()->GetGraph();
    ASSERT_EQ(graph->GetStateCount(), 1u);
    EXPECT_EQ(graph->GetStateAt(0)->GetId(), 0);
    EXPECT_EQ(graph->GetStateAt(0)->GetSyncKind(), 0);
}

TEST_F(StateActManagerTest, TheListenerTableHoldsSixtyFourDistinctListeners) {
    // The table keeps pointers into this vector, so it is created at full size and must not grow
    // afterwards.
    std::vector<RecordingListener> more(64);
    EXPECT_FALSE(world.manager->AddListener(&world.listener));
    // The world's own listener already holds one place, as the refused duplicate above shows, so
    // 63 more fill the table.
    for (zk_size_t i = 0; i < 63; ++i) EXPECT_TRUE(world.manager->AddListener(&more[i]));
    EXPECT_EQ(world.manager->GetListenerCount(), 64u);
    EXPECT_FALSE(world.manager->AddListener(&more[63]));
    world.manager->RemoveListener(&more[10]);
    EXPECT_EQ(world.manager->GetListenerCount(), 63u);
    // The listener turned away by the full table fits as soon as one place has been freed.
    EXPECT_TRUE(world.manager->AddListener(&more[63]));
    // Everyone left still hears, in order.
    entity.states = {State(10, 0, 1), State(11, 0, 1)};
    Register()->RequestState(11);
    EXPECT_EQ(more[9].heard.size(), 1u);
    EXPECT_TRUE(more[10].heard.empty());
    EXPECT_EQ(more[63].heard.size(), 1u);
}

// Stands in for a missing controller: 255 as state and signal, -1 as graph id and an empty graph.
// Setters and requests are accepted and have no effect, so callers need no null check.
TEST(StateActNullCtrlTest, TheNullControllerAnswersNeutrally) {
    NullStateActCtrl none(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(none.IsValid());
    EXPECT_EQ(none.GetState(), 255);
    EXPECT_EQ(none.GetSignal(), 255);
    EXPECT_TRUE(none.IsInitial());
    EXPECT_EQ(none.GetCurrentAnimation(), 0);
    EXPECT_EQ(none.GetGraph()->GetGraphId(), -1);
    EXPECT_EQ(none.GetGraph()->GetStateCount(), 0u);
    EXPECT_FALSE(none.IsStateMarked());
    EXPECT_FALSE(none.IsRemoteLocked());
    EXPECT_FALSE(none.GetUserFlag());
    EXPECT_FALSE(none.BeginOperation(ChrHandle(1, 1)));
    none.SetSignal(3);
    none.RequestState(3);
    EXPECT_EQ(none.GetSignal(), 255);
    EXPECT_EQ(none.GetState(), 255);
}

TEST(StateActManagerPhaseTest, StartShutdownAndTheWorldChangeMoveOnlyFromTheirPhase) {
    StateActManager manager(ZKKR::GetDefaultHeap());
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseNone);
    EXPECT_EQ(manager.GetNullCtrl(), nullptr);
    // Leaving is possible only while running, so before Start the call does nothing.
    manager.Leave();
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseNone);
    ASSERT_TRUE(manager.Start());
    // A second Start reports failure and leaves the running manager as it was.
    EXPECT_FALSE(manager.Start());
    EXPECT_NE(manager.GetNullCtrl(), nullptr);

    FakeEntity entity;
    entity.states = SimpleStates();
    // Makes the change to state 11 land in the change list, which later shows which step of the
    // world change empties it.
    entity.synchronised = true;
    ASSERT_TRUE(manager.RegisterEntity(1, &entity));
    entity.ctrl->RequestState(11);
    ASSERT_EQ(manager.GetChangeCount(), 1u);

    manager.SyncCounter();  // not from phase 1
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseRunning);
    manager.Leave();
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseChanging);
    // Ignored in the middle of a world change; the block that is still registered proves it.
    manager.Shutdown();  // only in phase 1
    EXPECT_EQ(manager.GetBlockCount(), 1u);
    manager.BeginUnload();
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseUnloading);
    manager.Prepare();  // not from phase 3
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseUnloading);
    // Now in the unloading phase, the same call that did nothing before steps back to changing. It
    // keeps the recorded changes; Prepare is the step that clears them.
    manager.SyncCounter();
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseChanging);
    EXPECT_EQ(manager.GetChangeCount(), 1u);
    manager.Prepare();
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseRunning);
    EXPECT_EQ(manager.GetChangeCount(), 0u);

    manager.Shutdown();
    EXPECT_EQ(manager.GetPhase(), StateActManager::kPhaseNone);
    EXPECT_EQ(manager.GetBlockCount(), 0u);
    EXPECT_EQ(manager.GetNullCtrl(), nullptr);
    // Registration needs a started manager and is refused once Shutdown has run.
    EXPECT_FALSE(manager.RegisterEntity(1, &entity));
    // The destructor walks a world change back and shuts down.
    StateActManager changing(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(changing.Start());
    // The entity can be used again because the first manager has shut down. It was declared before
    // this manager and so outlives it, which matters as the destructor takes down a controller
    // that still refers to it.
    ASSERT_TRUE(changing.RegisterEntity(1, &entity));
    changing.Leave();
    // The scope ends in the unloading phase on purpose. Shutdown alone would be ignored there, so
    // the destructor first has to bring the manager back to running.
    changing.BeginUnload();
}
