// Runs arbitrary bytes as script byte code, unvalidated: the first byte picks the type of the
// environment's answers (integer, float or string), the rest is the code. The code goes through the
// evaluator alone, then as the test of a condition that loops a state on itself and as the
// arguments of its events (external, register, result) in a machine run with Update(-1) under a
// small step budget. Every evaluation ends, leaves the stack where it began and yields a value of a
// known type; every run ends; strings and machines are released again.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEvaluator.h"
#include "Orvane/Source/Interface/OrvaneMachineImpl.h"
#include "Orvane/Interface/OrvaneMachineTestSupport.h"

namespace OrvaneByteCodeFuzz {

class Environment : public Orvane::OrvaneEnvironment {
public:
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine*) override {
        // Every cell is readable, the id and the arguments alike.
        for (zk_int32 i = 0; i < query.GetCellCount(); ++i) (void)query.GetCell(i).ToInt();
        switch (kind % 3) {
            case 0:
                return Orvane::OrvaneValue::FromInt(query.GetId());
            case 1:
                return Orvane::OrvaneValue::FromFloat(0.5f);
            default:
                return Orvane::OrvaneValue::FromString(
                    Orvane::OrvaneValue::OrvaneSharedString::Create(nullptr, u"%d %s", 5));
        }
    }
    zk_uint8 kind = 0;
};

class Listener : public Orvane::OrvaneEventListener {
public:
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine*) override {
        for (zk_int32 i = 0; i < event.GetCellCount(); ++i) (void)event.GetCell(i).ToInt();
    }
};

void RunMachine(ZKKR::ZKAllocator* heap, Environment& environment, const std::uint8_t* code, std::size_t size) {
    using namespace OrvaneRun;
    const Code bytes(code, code + size);
    ScriptSpec spec;
    StateSpec state;
    state.conditions = {0};
    state.entry = {External(1, {bytes, bytes})};
    state.whileEvents = {{4, 0, {bytes, bytes}}, {5, 2, {bytes, bytes}}, {7, 0, {bytes}}};
    spec.maps.push_back({1, {state}, 0});
    ConditionSpec loop{bytes, 0};
    loop.pass = {External(3, {bytes})};
    spec.conditions.push_back(loop);
    BuiltScript script(spec, heap);
    Orvane::OrvaneMachine* machine = script.Create(1, true);
    if (machine == nullptr) std::abort();
    Listener listener;
    machine->AddListener(&listener);
    machine->SetEnvironment(&environment);
    machine->Update(-1);
    machine->UpdateUntilIdle(-1);
    Orvane::OrvaneScriptHandle::DestroyMachine(machine);
}

}  // namespace OrvaneByteCodeFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    const zk_uint32 before = heap->GetAllocatedBlockCount();
    {
        OrvaneByteCodeFuzz::Environment environment;
        environment.kind = data[0];
        Orvane::detail::OrvaneMachineImpl machine(heap, nullptr, nullptr, nullptr, false);
        machine.SetEnvironment(&environment);
        Orvane::OrvaneEvaluationStack stack(heap);
        // Twice on one stack: the temporaries and popped cells carry over as in one Update call.
        for (int round = 0; round < 2; ++round) {
            const Orvane::OrvaneValue value =
                Orvane::OrvaneEvaluator::Evaluate(&machine, stack, data + 1, static_cast<zk_uint32>(size - 1));
            if (stack.top != 0) std::abort();
            if (!value.IsInt() && !value.IsFloat() && !value.IsString()) std::abort();
        }
    }
    Orvane::OrvaneMachine::SetUnboundedStepBudget(8);
    {
        OrvaneByteCodeFuzz::Environment environment;
        environment.kind = data[0];
        OrvaneByteCodeFuzz::RunMachine(heap, environment, data + 1, size - 1);
    }
    if (heap->GetAllocatedBlockCount() != before) std::abort();
    return 0;
}
