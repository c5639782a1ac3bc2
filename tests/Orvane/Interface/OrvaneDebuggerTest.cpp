/*
 * Logs what debugger hooks and state callbacks do to Orvane machines, as strings in one shared
 * vector, and compares that log with an expected order. The first half drives machines built from
 * a script description, with a full debugger and a simple debugger attached by hand, through the
 * script handle, or by inheritance from a calling parent. The second half drives code-generated
 * machines over fake states, checking step order, debugger support and when a called child first
 * runs. The log mixes all recorders, so tests clear it before the action they want to see alone.
 * Machines are destroyed by hand, and that step may log detach calls too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures/BufferHeap.h"
#include "Orvane/Interface/OrvaneMachineTestSupport.h"

namespace {

using namespace OrvaneRun;
using Names = Orvane::OrvaneDebuggerNames;

// The recorders hold a pointer to calls, so calls is declared before them. Likewise heap comes
// before script, which is built on it.
class OrvaneDebuggerTest : public ::testing::Test {
protected:
    OrvaneDebuggerTest() : heap(1 << 20), script(Spec(), heap.get()), debugger(&calls), simple(&calls) {}
    static ScriptSpec Spec() {
        ScriptSpec spec;
        StateSpec caller;
        // Map 1 has one state whose event makes the machine call map 2 on its first Update, which
        // gives the tests a parent and a child. Map 2's state has the constantly false condition
        // 0, so that condition does not take the child out of it.
        caller.whileEvents = {{6, 2, {}}};
        spec.maps.push_back({1, {caller}, 0});
        StateSpec leaf;
        leaf.conditions = {0};
        spec.maps.push_back({2, {leaf}, 0});
        spec.conditions.push_back({kFalse});
        return spec;
    }
    static std::string Name(const char* prefix, zk_int32 number) { return prefix + std::to_string(number); }

    ZKTest::BufferHeap heap;
    BuiltScript script;
    std::vector<std::string> calls;
    RecordingDebugger debugger;
    RecordingSimpleDebugger simple;
};

// The name counters outlive a single machine, so the test reads their starting values and checks
// differences. If the debugger counter starts at 7, the two unnamed attachments are called
// DebuggerInstance7 and DebuggerInstance8 and the counter ends at 9, while the one named "mine"
// uses up no number.
TEST_F(OrvaneDebuggerTest, InstanceNamesCountPerKindAndGivenNamesMoveNoCounter) {
    Orvane::detail::OrvaneMachineImpl* machine = script.Create(1);
    const zk_int32 plain = Names::PeekCounter(Names::kDebugger);
    const zk_int32 record = Names::PeekCounter(Names::kRecordSimple);
    const zk_int32 generated = Names::PeekCounter(Names::kCodeGeneratedSimple);
    machine->SetDebugger(&debugger, nullptr);
    machine->SetDebugger(&debugger, u"mine");
    machine->SetSimpleDebugger(&simple, nullptr);
    machine->SetDebugger(&debugger, nullptr);
    EXPECT_EQ(Names::PeekCounter(Names::kDebugger), plain + 2);
    EXPECT_EQ(Names::PeekCounter(Names::kRecordSimple), record + 1);
    EXPECT_EQ(Names::PeekCounter(Names::kCodeGeneratedSimple), generated);
    // A replacement is attached before the old debugger is detached, even when both are the same
    // object. The two kinds also exclude each other: attaching the simple debugger detaches the
    // full one, and the reverse.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "D.Attach " + Name("DebuggerInstance", plain),
                         "D.Attach mine", "D.Detach",
                         "S.Attach " + Name("DebuggerInstanceOVDSimple", record) + " (record)", "D.Detach",
                         "D.Attach " + Name("DebuggerInstance", plain + 1), "S.Detach (record)",
                     }));
    EXPECT_EQ(machine->GetDebugger(), &debugger);
    EXPECT_EQ(machine->GetSimpleDebugger(), nullptr);

    calls.clear();
    // Passing null detaches without attaching anything, and destroying the machine afterwards must
    // not detach a second time.
    machine->SetDebugger(nullptr, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"D.Detach"}));
    EXPECT_EQ(machine->GetDebugger(), nullptr);
    EXPECT_EQ(machine->GetSimpleDebugger(), nullptr);
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
    EXPECT_EQ(calls.size(), 1u) << "nothing left to detach";
}

// With both hooks set on the handle, creation attaches the project debugger first and the simple
// one second, so the machine ends up with the simple one.
TEST_F(OrvaneDebuggerTest, PreparationComesFirstAndTheHandlesHooksJoinEveryNewMachine) {
    debugger.needsPrepare = true;
    script.handle.projectDebugger = &debugger;
    script.handle.simpleDebugger = &simple;
    Orvane::detail::OrvaneMachineImpl* machine = script.Create(1);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "D.Prepare");
    // rfind with position 0 tests for a prefix, because the number at the end depends on which
    // tests ran before.
    EXPECT_EQ(calls[1].rfind("D.Attach DebuggerInstance", 0), 0u);
    EXPECT_EQ(calls[2].rfind("S.Attach DebuggerInstanceOVDSimple", 0), 0u);
    EXPECT_EQ(calls[3], "D.Detach") << "the simple debugger replaces the debugger";
    EXPECT_EQ(machine->GetSimpleDebugger(), &simple);

    // A called child gets the parent's simple debugger as a child; what CreateMachine attached to
    // it goes.
    calls.clear();
    // The hooks are cleared so that the child, created during Update, gets nothing from the handle
    // and the log shows the inheritance from the parent alone.
    script.handle.simpleDebugger = nullptr;
    script.handle.projectDebugger = nullptr;
    machine->Update(1);
    ASSERT_NE(machine->GetCalledChild(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"S.AttachChild (record)"}));
    calls.clear();
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
    // Parent and child share one simple debugger, and each of them detaches from it.
    EXPECT_EQ(calls, (std::vector<std::string>{"S.Detach (record)", "S.Detach (record)"}));
}

TEST_F(OrvaneDebuggerTest, ACalledChildTakesTheParentsDebuggerAsAChild) {
    Orvane::detail::OrvaneMachineImpl* machine = script.Create(1);
    // Attached to the parent directly, with no hooks on the handle, so the child can have the
    // debugger from its parent alone. A child is reported by AttachChild and not by a second
    // Attach.
    machine->SetDebugger(&debugger, u"top");
    calls.clear();
    machine->Update(1);
    auto* child = static_cast<Orvane::detail::OrvaneMachineImpl*>(machine->GetCalledChild());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"D.AttachChild"}));
    EXPECT_EQ(child->GetDebugger(), &debugger);
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
}

// Map 1 starts in state A and map 2 in state L. State B belongs to no map and is reached when a
// test sets first.next to it.
class OrvaneCGMachineTest : public ::testing::Test {
protected:
    OrvaneCGMachineTest() : heap(1 << 20), project(heap.get()), first(&calls, "A"), second(&calls, "B"), leaf(&calls, "L") {
        project.maps.emplace_back(1, std::make_unique<FakeCGMap>(&first));
        project.maps.emplace_back(2, std::make_unique<FakeCGMap>(&leaf));
    }
    Orvane::detail::OrvaneCGMachine* Create(zk_int32 map, bool enterInitial) {
        return static_cast<Orvane::detail::OrvaneCGMachine*>(project.handle.CreateMachine(map, nullptr, enterInitial));
    }

    ZKTest::BufferHeap heap;
    FakeCGProject project;
    std::vector<std::string> calls;
    FakeCGState first, second, leaf;
};

TEST_F(OrvaneCGMachineTest, StepsTestEnterAndUpdateTheirStates) {
    Orvane::detail::OrvaneCGMachine* machine = Create(1, true);
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(machine->IsCodeGenerated());
    // A map number the project does not have gives null, not a machine without states.
    EXPECT_EQ(project.handle.CreateMachine(9, nullptr, false), nullptr);
    // The callback is a lambda without captures, so it counts in a static. That survives a
    // repeated run of the test in one process, hence the reset.
    static int s_changes;
    s_changes = 0;
    machine->SetStateChangeCallback([](Orvane::OrvaneMachine*) { ++s_changes; });
    first.next = &second;
    EXPECT_TRUE(machine->UpdateUntilIdle(5) == false);
    // Two passes are logged. The first tests A, changes to B, then enters and updates B; A gets no
    // OnUpdate. The second tests B, finds no next state and updates it again, after which the
    // machine is idle and stops short of the 5 passed in.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.OnEnter", "A.Test", "B.OnEnter", "B.OnUpdate", "B.Test", "B.OnUpdate"}));
    EXPECT_EQ(s_changes, 1);
    EXPECT_EQ(machine->GetCurrentState(), &second);
    EXPECT_EQ(machine->GetEventPhase(), 4);
    EXPECT_FALSE(machine->IsRunning()) << "without a called child it is not running, whatever its state";
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
}

TEST_F(OrvaneCGMachineTest, EventsAndDebuggersOnACodeGeneratedMachine) {
    Orvane::detail::OrvaneCGMachine* machine = Create(1, false);
    RecordingDebugger debugger(&calls);
    RecordingSimpleDebugger simple(&calls);
    machine->SetDebugger(&debugger, nullptr);
    Orvane::detail::OrvaneExternalEventTemp event(3);
    machine->OnEvent(event, nullptr);
    EXPECT_TRUE(calls.empty()) << "SetDebugger and OnEvent do nothing";
    // Read just before attaching, since the name carries the counter's value from before the
    // attachment. Code-generated machines count separately from the record-based ones above.
    const zk_int32 generated = Orvane::OrvaneDebuggerNames::PeekCounter(Orvane::OrvaneDebuggerNames::kCodeGeneratedSimple);
    machine->SetSimpleDebugger(&simple, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"S.Attach DebuggerInstanceCGSimple" + std::to_string(generated) + " (cg)"}));
    calls.clear();
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
    // A lone simple detach confirms that the earlier SetDebugger left nothing attached.
    EXPECT_EQ(calls, (std::vector<std::string>{"S.Detach (cg)"}));
}

// A child called during a step is first stepped in the following one. The test repeats this after
// a state change, so that waiting once for the first child does not let a later child run at once.
TEST_F(OrvaneCGMachineTest, EveryNewCalledChildWaitsForTheNextStep) {
    Orvane::detail::OrvaneCGMachine* machine = Create(1, false);
    const auto call = [](Orvane::detail::OrvaneCGMachine* m) { m->CallChild(2); };
    first.onUpdate = call;
    second.onUpdate = call;
    machine->Update(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "L.OnEnter"), 0) << "called in this step";
    machine->Update(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "L.OnEnter"), 1);
    // The state change ends that child; the next state calls a new one, which waits as the first did.
    first.next = &second;
    calls.clear();
    machine->Update(1);
    // Shows that the new child exists already, so the zero count below means it is waiting, not
    // that the call failed.
    EXPECT_NE(machine->GetCalledChild(), nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "L.OnEnter"), 0) << "called in this step";
    calls.clear();
    machine->Update(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "L.OnEnter"), 1);
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
}

TEST_F(OrvaneCGMachineTest, AFinishedCalledChildEndsTheRunningAndIsNoLongerStepped) {
    Orvane::detail::OrvaneCGMachine* machine = Create(1, false);
    first.onUpdate = [](Orvane::detail::OrvaneCGMachine* m) { m->CallChild(2); };
    machine->Update(1);
    auto* child = static_cast<Orvane::detail::OrvaneCGMachine*>(machine->GetCalledChild());
    ASSERT_NE(child, nullptr);
    // Setting a result finishes the child before its first step. The next Update is the one in
    // which it would otherwise have started.
    child->SetResult(Orvane::OrvaneValue::FromInt(1));
    calls.clear();
    machine->Update(2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "L.OnUpdate"), 0);
    EXPECT_FALSE(machine->IsRunning());
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
    // The project is still alive here, so a count of zero shows that destroying the parent also
    // gave back the child's memory.
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

}  // namespace
