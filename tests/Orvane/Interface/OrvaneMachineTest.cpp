/*
 * Runs small hand-built scripts through script machines and compares what comes out: the events as
 * text, the phase they arrive in, the registers, the child machines and the log lines. A test
 * describes maps, states and conditions as a ScriptSpec; the fixture builds it, creates a machine,
 * attaches its one listener and keeps script and machine until the test ends. Update then drives
 * the machine, and the events land in that listener, which the machines of a test share, so tests
 * clear it between parts. Scripts that loading refuses, such as one with event kind 8, can be
 * built here and so reach the machine's own guards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Fixtures/BufferHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/PanicText.h"
#include "Orvane/Source/Interface/OrvaneEvaluator.h"
#include "Orvane/Interface/OrvaneMachineTestSupport.h"

namespace {

using namespace OrvaneRun;
using Orvane::OrvaneValue;
using Machine = Orvane::detail::OrvaneMachineImpl;

// A listener that also notes the machine's event phase as each event arrives.
class PhaseListener : public RecordingListener {
public:
    // The phase has to be read during the call, because it belongs to the moment of firing; after
    // an update GetEventPhase gives 4 again. The machine asked is the sender, which can be a
    // child.
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override {
        RecordingListener::OnEvent(event, machine);
        phases.push_back(machine->GetEventPhase());
    }
    // Runs parallel to events only until a test clears events, since the tests leave this list
    // alone. After that, only its end can still be matched.
    std::vector<zk_int32> phases;
};

class OrvaneMachineTest : public ::testing::Test {
protected:
    OrvaneMachineTest() : heap(1 << 20) {}
    // The body runs before the members are destroyed, so the machines go while their scripts, the
    // listener and the heap still exist.
    ~OrvaneMachineTest() override {
        for (Orvane::OrvaneMachine* machine : machines) Orvane::OrvaneScriptHandle::DestroyMachine(machine);
    }
    Machine* Start(ScriptSpec spec, zk_int32 mapId = 1, bool enterInitial = false) {
        // Held by pointer, so a built script stays at its address when a later Start makes the
        // vector grow.
        scripts.push_back(std::make_unique<BuiltScript>(spec, heap.get()));
        Machine* machine = scripts.back()->Create(mapId, enterInitial);
        // With enterInitial the entry events are still pending at this point and fire in the first
        // update, so a listener added after creation misses nothing.
        machine->AddListener(&listener);
        machines.push_back(machine);
        return machine;
    }

    // Declared first and so destroyed last: the scripts are built from this heap.
    ZKTest::BufferHeap heap;
    std::vector<std::unique_ptr<BuiltScript>> scripts;
    std::vector<Orvane::OrvaneMachine*> machines;
    PhaseListener listener;
};

// Map 1: state 0 (id 10) with the given conditions and events 1 entry / 2 exit / 3 while; state 1
// (id 11) with entry 4 and while 5.
ScriptSpec TwoStates(std::vector<ConditionSpec> conditions, std::vector<int> firstStateConditions) {
    ScriptSpec spec;
    StateSpec first;
    first.id = 10;
    first.conditions = std::move(firstStateConditions);
    first.entry = {External(1)};
    first.exit = {External(2)};
    first.whileEvents = {External(3)};
    StateSpec second;
    second.id = 11;
    second.entry = {External(4)};
    second.whileEvents = {External(5)};
    // The map's id, its states and the index of its initial state, where -1 means none. The second
    // state gets no conditions, which makes it final unless a test adds some.
    spec.maps.push_back({1, {first, second}, 0});
    spec.conditions = std::move(conditions);
    return spec;
}

TEST_F(OrvaneMachineTest, UpdateLoopsCountTheirSteps) {
    Machine* idle = Start(TwoStates({{kFalse}}, {0}));
    // False means that the machine came to rest within the limit. A limit of 0 gives true below,
    // since no step has shown that nothing changes.
    EXPECT_FALSE(idle->UpdateUntilIdle(100));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"3()"})) << "one step, while events once";
    listener.events.clear();
    EXPECT_TRUE(idle->Update(3));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"3()", "3()", "3()"}));
    listener.events.clear();
    EXPECT_TRUE(idle->Update(0));
    EXPECT_TRUE(idle->UpdateUntilIdle(0));
    EXPECT_TRUE(listener.events.empty());

    Machine* entering = Start(TwoStates({{kFalse}}, {0}), 1, true);
    EXPECT_TRUE(entering->Update(0));
    EXPECT_EQ(listener.events.back(), "1()") << "pending entry events fire without a step";
    // The phase is 0 while entry events fire and 4 once the update is over.
    EXPECT_EQ(listener.phases.back(), 0);
    EXPECT_EQ(entering->GetEventPhase(), 4);
}

// Sets the step-budget property for one test and puts the old text (else the default) back, and
// returns the budget to the property, even when an assertion ends the test early.
class StepBudgetScope {
public:
    StepBudgetScope() : m_properties(ZKSY::GetSystemProperties()) {
        const ZKTX::ZKWString* old = m_properties->Find(kKey);
        // Keeps a copy of the text rather than the table's pointer, because SetProperty changes
        // that entry. If the property was not set, the destructor writes the default text instead
        // of removing it.
        m_saved = old != nullptr ? std::u16string(old->c_str()) : std::u16string(u"10000");
    }
    ~StepBudgetScope() {
        m_properties->Set(kKey, m_saved.c_str());
        // Passing 0 drops a value given to the setter, so the budget comes from the property
        // again.
        Orvane::OrvaneMachine::SetUnboundedStepBudget(0);
    }
    void SetProperty(const zk_wchar* text) { m_properties->Set(kKey, text); }

private:
    static constexpr const zk_wchar* kKey = ZKSY::SystemProperty::OrvaneUnboundedStepBudget.key;
    ZKSY::SettingsTable* m_properties;
    std::u16string m_saved;
};

TEST_F(OrvaneMachineTest, UnboundedUpdatesStopAtTheStepBudget) {
    // A condition without target that is always true changes the machine in every step.
    Machine* busy = Start(TwoStates({{kTrue}}, {0}));
    {
        StepBudgetScope scope;
        EXPECT_EQ(Orvane::OrvaneMachine::GetUnboundedStepBudget(), 10000);
        scope.SetProperty(u"4");
        ZKTest::LoggingSession session;
        ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
        // With the root's own appenders gone, the capture below is the only one on the root
        // category, and the number of lines can be checked exactly.
        root->RemoveAllAppenders();
        ZKTest::CaptureLog log;
        auto* appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
        EXPECT_TRUE(busy->UpdateUntilIdle(-1));
        const std::vector<ZKTest::CapturedEvent> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].category, u"Orvane.Machine");
        EXPECT_EQ(lines[0].level, ZKLG::ZKLogLevel::WARN);
        EXPECT_EQ(lines[0].message, u"script machine stopped after 4 steps that each changed its state");
        // A step fires the while event 3 once, so counting it counts the steps: 4 from the
        // property here and 2 from the setter below.
        EXPECT_EQ(std::count(listener.events.begin(), listener.events.end(), "3()"), 4);
        listener.events.clear();
        // The setter overrides the property until it is given 0.
        Orvane::OrvaneMachine::SetUnboundedStepBudget(2);
        // Update with -1 is held by the same budget as UpdateUntilIdle, although it returns true
        // in either case.
        EXPECT_TRUE(busy->Update(-1));
        EXPECT_EQ(std::count(listener.events.begin(), listener.events.end(), "3()"), 2);
        Orvane::OrvaneMachine::SetUnboundedStepBudget(0);
        EXPECT_EQ(Orvane::OrvaneMachine::GetUnboundedStepBudget(), 4);
        // A budget that could not stop anything takes the default.
        for (const zk_wchar* unusable : {u"0", u"-3", u"many", u"1e12"}) {
            scope.SetProperty(unusable);
            EXPECT_EQ(Orvane::OrvaneMachine::GetUnboundedStepBudget(), 10000);
        }
    }
    // The scope has ended, so this also checks that its destructor put the property back and left
    // no setter value behind.
    EXPECT_EQ(Orvane::OrvaneMachine::GetUnboundedStepBudget(), 10000);

    Machine* idle = Start(TwoStates({{kFalse}}, {0}));
    listener.events.clear();
    EXPECT_FALSE(idle->UpdateUntilIdle(-1));
    EXPECT_TRUE(idle->Update(-1));
    EXPECT_EQ(listener.events.size(), 2u) << "-1 ends after the first step that changes nothing";
}

TEST_F(OrvaneMachineTest, ATakenConditionFiresExitPassThenEntryWithTheirPhases) {
    // A condition without a target still counts as taken: the state is left and entered again, so
    // its exit and entry events fire around the pass event.
    ConditionSpec stay{kTrue};
    stay.pass = {External(7)};
    Machine* machine = Start(TwoStates({stay}, {0}));
    EXPECT_TRUE(machine->Update(1));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"2()", "7()", "1()", "3()"}));
    // In order: exit 1, pass 4, entry 0, while 2. Pass events have no phase of their own and show
    // the same 4 as a machine outside an update.
    EXPECT_EQ(listener.phases, (std::vector<zk_int32>{1, 4, 0, 2}));
    EXPECT_TRUE(machine->HasChanged());

    listener.events.clear();
    ConditionSpec go{kTrue, 1};
    Machine* moving = Start(TwoStates({go}, {0}));
    int changes = 0;
    // The callback is a lambda without captures, so it reaches the local counter through a static
    // pointer, which has to be set before the update.
    static int* s_changes;
    s_changes = &changes;
    moving->SetStateChangeCallback([](Orvane::OrvaneMachine*) { ++*s_changes; });
    moving->Update(1);
    // The while events already come from the new state in the step that entered it: 5 fires and 3
    // does not.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"2()", "4()", "5()"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Orvane::GetCurrentStateIndex(*moving), 1);
    EXPECT_FALSE(moving->IsRunning()) << "a state without conditions is final";
}

TEST_F(OrvaneMachineTest, ConditionTruthAndSubConditions) {
    // 0: true, no target, only a false sub-condition -> not taken; 1: 0.7 -> false; 2: a string ->
    // false; 3: true with a true sub-condition (4) that leads to state 1.
    ConditionSpec notTaken{kTrue};
    // Index 5 is falseSub, the last of the list handed to TwoStates. The indices here follow that
    // order, so a new condition belongs at the end.
    notTaken.subConditions = {5};
    ConditionSpec fraction{Cat({Float(0.7f), Op({161})}), 1};
    ConditionSpec text{Cat({Text(u"yes"), Op({161})}), 1};
    ConditionSpec parent{kTrue};
    // The false sub-condition comes first, so the search has to go on to the second. The target is
    // the child's, as the parent has none.
    parent.subConditions = {5, 4};
    ConditionSpec child{kTrue, 1};
    child.pass = {External(8)};
    ConditionSpec falseSub{kFalse, 1};
    Machine* machine = Start(TwoStates({notTaken, fraction, text, parent, child, falseSub}, {0, 1, 2, 3}));
    machine->Update(1);
    // The list shows which condition was taken: number 0 would have given 2, 1, 3, and numbers 1
    // and 2 would have moved on without the 8 of the child.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"2()", "8()", "4()", "5()"}));
    EXPECT_EQ(Orvane::GetCurrentStateIndex(*machine), 1);
}

TEST_F(OrvaneMachineTest, ResultEvents) {
    // Kind 7 without arguments leaves the result unset.
    ScriptSpec unset = TwoStates({{kFalse}}, {0});
    unset.maps[0].states[0].whileEvents = {{7, 0, {}}};
    Machine* waiting = Start(unset);
    waiting->Update(1);
    EXPECT_FALSE(waiting->HasResult());
    EXPECT_TRUE(waiting->IsRunning());

    // State 0 returns 9 in its while events; the states lead to each other.
    ScriptSpec spec = TwoStates({{kTrue, 1}, {kTrue, 0}}, {0});
    spec.maps[0].states[0].whileEvents = {{7, 0, {Const(9)}}};
    spec.maps[0].states[1].conditions = {1};
    Machine* machine = Start(spec);
    // The transition comes before the while events in a step, so state 0 is left before its result
    // event has a turn.
    machine->Update(1);  // to state 1
    EXPECT_FALSE(machine->HasResult());
    machine->Update(1);  // back to state 0, whose while events set the result
    ASSERT_TRUE(machine->HasResult());
    EXPECT_EQ(machine->GetResult().GetInt(), 9);
    EXPECT_FALSE(machine->IsRunning());
    listener.events.clear();
    machine->Update(1);
    // A set result doesn't stop the stepping: the machine leaves state 0 with event 2 and fires
    // the while event 5 of state 1, but the entry event 4 is left out.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"2()", "5()"})) << "no entry events once a result is set";
}

TEST_F(OrvaneMachineTest, ExternalEventArgumentsAndTheirLimits) {
    ScriptSpec spec = TwoStates({{kFalse}}, {0});
    spec.maps[0].states[0].whileEvents = {
        External(20, {Const(1), Cat({Float(2.5f), Op({161})}), Cat({Text(u"s"), Op({161})})}),
        {5, 21, {kFalse, Const(1)}},
        {5, 22, {kTrue, Const(1), Const(2)}},
    };
    Machine* machine = Start(spec);
    machine->Update(1);
    // The first argument of a kind 5 event decides whether it fires and is not passed on: 21 has a
    // false one and is missing, 22 arrives with 1 and 2 only.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"20(1,2.500000f,\"s\")", "22(1,2)"}));

    std::vector<Code> thirty(30, Const(0));
    std::vector<Code> thirtyOne(31, Const(0));
    std::vector<Code> thirtyTwo(32, Const(0));
    struct Case {
        EventSpec event;
        // The limits match those of the load: 30 arguments for an external event, 31 for kind 5,
        // where the condition takes one place. One more ends in a panic.
        bool panics;
    } cases[] = {
        {External(30, thirty), false},
        {External(31, thirtyOne), true},
        {{5, 31, thirtyOne}, false},
        {{5, 32, [&] { auto a = thirtyTwo; a[0] = kTrue; return a; }()}, true},
    };
    for (const Case& c : cases) {
        ScriptSpec one = TwoStates({{kFalse}}, {0});
        one.maps[0].states[0].whileEvents = {c.event};
        // A kind 5 event needs a true condition here. With the Const(0) that fills the lists it
        // would not fire, and its number of arguments would never be put to the test.
        one.maps[0].states[0].whileEvents[0].arguments[0] = c.event.kind == 5 ? kTrue : Const(0);
        Machine* m = Start(one);
        const std::string text = ZKTest::PanicText([&] { m->Update(1); });
        if (c.panics) {
            EXPECT_NE(text.find("out of memory"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "(no panic)");
        }
    }
}

TEST_F(OrvaneMachineTest, AnUnknownEventKindStopsTheProgram) {
    ScriptSpec spec = TwoStates({{kFalse}}, {0});
    spec.maps[0].states[0].whileEvents = {{8, 0, {}}};
    Machine* machine = Start(spec);
    const std::string text = ZKTest::PanicText([&] { machine->Update(1); });
    EXPECT_NE(text.find("logic error: invalid event type"), std::string::npos) << text;
}

TEST_F(OrvaneMachineTest, RegisterEventsWriteOnlyInsideTheSet) {
    ScriptSpec spec = TwoStates({{kFalse}}, {0});
    spec.maps[0].states[0].whileEvents = {
        {4, 0, {Const(3), Const(7)}},
        {4, 0, {Const(9), Const(5)}},
        {4, 0, {Const(-1), Const(5)}},
        External(40, {Op({67, 131, 161}), Op({73, 131, 161})}),
    };
    Machine* machine = Start(spec);
    machine->Update(1);
    // Byte 67 pushes 3 and byte 73 pushes 9, so the event reads register 3, written just before,
    // and register 9, which is outside the set of 0 to 7 and reads as 0.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"40(7,0)"}));
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_EQ(machine->GetOwnRegisters().Get(i).GetInt(), i == 3 ? 7 : 0);
}

// Map 1 spawns (kind 2) or calls (kind 6) map 2 in its while events; map 2 fires event 50 with its
// argument register 0 in its while events and has a condition that returns a result (kind 7) when
// the register test asks for it.
ScriptSpec Parent(zk_int32 kind) {
    ScriptSpec spec;
    StateSpec parentState;
    parentState.conditions = {0};
    // The event's number is the id of the map to start. A called child gets the arguments in its
    // argument registers, here 6 in register 0; the spawned one gets none and later reports 0.
    parentState.whileEvents = {{kind, 2, kind == 6 ? std::vector<Code>{Const(6)} : std::vector<Code>{}}};
    StateSpec parentOther;
    spec.maps.push_back({1, {parentState, parentOther}, 0});
    StateSpec childState;
    // Condition 1 is false, so the child stays in its state, but having a condition keeps that
    // state from being final.
    childState.conditions = {1};
    childState.whileEvents = {External(50, {Op({64, 184, 161})})};
    spec.maps.push_back({2, {childState}, 0});
    // Parent leaves state 0 when its own register 1 is set.
    spec.conditions.push_back({Op({65, 131, 161}), 1});
    spec.conditions.push_back({kFalse});
    return spec;
}

TEST_F(OrvaneMachineTest, ACalledChildStepsFromTheNextStepAndDiesOnAStateChange) {
    Machine* parent = Start(Parent(6));
    static int s_callbacks;
    // Statics outlive a test, so the counter starts from 0 by hand.
    s_callbacks = 0;
    parent->SetStateChangeCallback([](Orvane::OrvaneMachine*) { ++s_callbacks; });
    parent->Update(1);
    Orvane::OrvaneMachine* child = parent->GetCalledChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(listener.events.empty()) << "not stepped in the step that called it";
    auto* record = static_cast<Machine*>(child);
    EXPECT_EQ(record->GetArgumentRegisters().Get(0).GetInt(), 6);
    EXPECT_EQ(record->GetListenerCount(), 1u) << "the parent's listeners, not the parent";
    EXPECT_EQ(record->GetListener(0), &listener);
    // A called child takes over the parent's state-change callback; a spawned one is left without,
    // as the next test shows.
    EXPECT_EQ(record->GetStateChangeCallback(), parent->GetStateChangeCallback());
    EXPECT_TRUE(parent->IsRunning());

    parent->Update(1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"50(6)"}));
    // The sender is the child from the first step, so the while event that called it has not
    // replaced it in the second.
    EXPECT_EQ(listener.senders.back(), child);
    EXPECT_EQ(parent->GetReceivedEventCount(), 0u) << "a called child's events reach the listeners only";

    // Register 1 is what the parent's own condition tests, so this forces the move to state 1 in
    // the next step.
    parent->GetOwnRegisters().Set(1, OrvaneValue::FromInt(1));
    parent->Update(1);
    // The child went with the state change, so child and record must not be used from here on.
    EXPECT_EQ(parent->GetCalledChild(), nullptr);
    EXPECT_EQ(s_callbacks, 1);
}

TEST_F(OrvaneMachineTest, ASpawnedChildReportsToTheParentsListenersAndTheParent) {
    Machine* parent = Start(Parent(2));
    RecordingListener second;
    // Added before the update that spawns the child, because the child gets its listeners at
    // creation.
    parent->AddListener(&second);
    static int s_callbacks;
    s_callbacks = 0;
    parent->SetStateChangeCallback([](Orvane::OrvaneMachine*) { ++s_callbacks; });
    parent->Update(1);
    auto* child = static_cast<Machine*>(parent->GetSpawnedChild());
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetListenerCount(), 3u);
    EXPECT_EQ(child->GetListener(0), &listener);
    EXPECT_EQ(child->GetListener(1), &second);
    EXPECT_EQ(child->GetListener(2), parent);
    EXPECT_EQ(child->GetStateChangeCallback(), nullptr);

    // The child steps at the start of the parent's step; its events arrive in the parent's list,
    // which empties later in the same step.
    struct Peek : Orvane::OrvaneEventListener {
        Machine* parent;
        zk_uint32 seen = 0;
        void OnEvent(Orvane::OrvaneEvent&, Orvane::OrvaneMachine*) override { seen = parent->GetReceivedEventCount(); }
    } peek;
    peek.parent = parent;
    // Comes last in the child's list, after the parent, so when it looks the parent has already
    // taken in the event and the count is 1.
    child->AddListener(&peek);
    parent->Update(1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"50(0)"}));
    EXPECT_EQ(second.events.size(), 1u);
    EXPECT_EQ(peek.seen, 1u);
    EXPECT_EQ(parent->GetReceivedEventCount(), 0u);
    EXPECT_EQ(s_callbacks, 0);
}

// Captures the log lines written while it lives.
struct MachineLog {
    MachineLog() {
        ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
        root->RemoveAllAppenders();
        auto* appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&lines, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
    }
    ZKTest::LoggingSession session;
    ZKTest::CaptureLog lines;
};

// Each level names the next twice: 2^21 - 1 tests, each asking one query, if walked in full.
TEST_F(OrvaneMachineTest, SharedSubConditionsAreTestedWithinTheBudgetOfOneSelection) {
    struct CountingEnvironment : Orvane::OrvaneEnvironment {
        // Query 5 is true, any other false.
        Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine*) override {
            ++queries;
            return OrvaneValue::FromInt(query.GetId() == 5 ? 1 : 0);
        }
        zk_uint32 queries = 0;
    } environment;
    // State 0 refers to condition 0 before there is one; the loop fills the list before Start
    // builds the script.
    ScriptSpec spec = TwoStates({}, {0});
    // Byte 69 pushes the query id 5 and 132 asks a query without arguments. The last condition
    // uses 70, so it asks for 6 and is false.
    const Code asks = Op({69, 132, 161});
    for (int level = 0; level < 20; ++level) {
        ConditionSpec condition{asks};
        // The leaf is false, so no path succeeds and both entries have to be tried at each of the
        // 20 levels. The tests double per level: 1 + 2 + 4 and so on up to 2^20.
        condition.subConditions = {level + 1, level + 1};
        spec.conditions.push_back(condition);
    }
    spec.conditions.push_back({Op({70, 132, 161})});
    Machine* machine = Start(spec);
    machine->SetEnvironment(&environment);
    MachineLog log;
    machine->Update(1);
    // One query per test, so the count is exactly the number of tests made before the selection
    // gave up.
    EXPECT_EQ(environment.queries, Machine::kMaxConditionTests);
    EXPECT_EQ(Orvane::GetCurrentStateIndex(*machine), 0);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"3()"})) << "no transition, while events as usual";
    const std::vector<ZKTest::CapturedEvent> lines = log.lines.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, u"Orvane.Machine");
    EXPECT_EQ(lines[0].message, u"script machine stopped selecting a transition after 65536 condition tests");
}

// A map whose entry events start a child on the same map: every child would start the next one.
TEST_F(OrvaneMachineTest, ChildrenOnTheirOwnMapNestNoDeeperThanTheLimit) {
    for (const zk_int32 kind : {2, 6}) {
        ScriptSpec spec;
        StateSpec state;
        state.entry = {{kind, 1, {}}};
        spec.maps.push_back({1, {state}, 0});
        // Entering the initial state leaves its entry events pending, and these start the first
        // child.
        Machine* root = Start(spec, 1, true);
        MachineLog log;
        // A called child steps one level deeper per step, a spawned one in the same step.
        root->Update(Machine::kMaxChildDepth + 10);
        zk_int32 depth = 0;
        for (Machine* m = root;;) {
            Orvane::OrvaneMachine* child = kind == 2 ? m->GetSpawnedChild() : m->GetCalledChild();
            if (child == nullptr) break;
            m = static_cast<Machine*>(child);
            ++depth;
        }
        EXPECT_EQ(depth, Machine::kMaxChildDepth) << "kind " << kind;
        const std::vector<ZKTest::CapturedEvent> lines = log.lines.Take();
        // The refusal is reported once, although the machines go on being updated.
        ASSERT_EQ(lines.size(), 1u) << "kind " << kind;
        EXPECT_EQ(lines[0].category, u"Orvane.Machine");
        EXPECT_EQ(lines[0].level, ZKLG::ZKLogLevel::WARN);
        EXPECT_EQ(lines[0].message, u"script machine refused a child on map 1: children already nest 64 levels deep");
    }
}

TEST_F(OrvaneMachineTest, ListenersAndStateIndices) {
    Machine* machine = Start(TwoStates({{kFalse}}, {0}));
    RecordingListener other;
    machine->RemoveListener(&other);
    // Start has added this listener already. A second registration counts again, and a removal
    // takes out one of the two.
    machine->AddListener(&listener);
    EXPECT_EQ(machine->GetListenerCount(), 2u);
    machine->RemoveListener(&listener);
    EXPECT_EQ(machine->GetListenerCount(), 1u);
    EXPECT_EQ(Orvane::GetCurrentStateIndex(*machine), 0);

    ScriptSpec empty = TwoStates({{kTrue}}, {0});
    // With no initial state the machine is created all the same, but it has no state index, is not
    // running and comes to rest at once.
    empty.maps[0].initial = -1;
    Machine* none = Start(empty);
    EXPECT_EQ(Orvane::GetCurrentStateIndex(*none), -1);
    EXPECT_FALSE(none->UpdateUntilIdle(10));
    EXPECT_FALSE(none->IsRunning());
    // A map id the script doesn't have gives null instead of a machine.
    EXPECT_EQ(scripts.back()->handle.CreateMachine(99, nullptr, false), nullptr);
}

}  // namespace
