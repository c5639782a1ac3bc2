// Script machines: 1,000 machines on a 20-state script, each stepped with UpdateUntilIdle(100) (the
// application's per-frame call) while its conditions keep it moving round the ring; and one
// evaluation of a 30-opcode expression.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <vector>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Orvane/Source/Interface/OrvaneEvaluator.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneMachineImpl.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

namespace OrvaneMachineBench {

// Times a script interpreter at two levels: whole state machines being stepped, and the bare
// evaluator. RingScript writes a script image in memory, which is loaded once and shared by all
// the machines, and one CountingListener hears the events of every machine. Its sum is the
// evidence that the machines move. Each benchmark does its work once under a check before the
// timed loop, so an idle machine or a failed expression is not measured.
class CountingListener : public Orvane::OrvaneEventListener {
public:
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine*) override { sum += event.GetCell(1).ToInt(); }
    // Grows through the warm-up and all timed iterations, hence the 64-bit type.
    zk_int64 sum = 0;
};

// 20 states in a ring: each state's condition (register 0 + 1 > 0, always true) leads to the next;
// each state fires an external event with one argument on entry and a register write while there.
ZKTest::Bytes RingScript() {
    ZKTest::OrvaneScriptWriter writer;
    const zk_int32 first = writer.AddMap(1, 20);
    for (zk_int32 i = 0; i < 20; ++i) {
        ZKTest::OrvaneScriptCondition next;
        next.test = ZKTest::OrvaneByteCode{64, 131, 65, 140, 64, 146, 161};
        // The remainder closes the ring: state 19 leads to first + 20 % 20, which is first again.
        next.target = first + (i + 1) % 20;
        writer.conditions.push_back(next);
        ZKTest::OrvaneScriptState& state = writer.states[first + i];
        // The condition list starts empty and gains one entry per pass, so the condition just
        // pushed has index i.
        state.conditions = {i};
        ZKTest::OrvaneScriptEvent entry;
        entry.kind = 1;
        entry.id = 100 + i;
        entry.arguments = {ZKTest::OrvaneByteCode{66, 67, 143, 161}};
        state.entryEvents = {entry};
        ZKTest::OrvaneScriptEvent set;
        set.kind = 4;
        // The first byte code is the same for every state, while the second varies with i: 64 for
        // state 0, 83 for state 19.
        set.arguments = {ZKTest::OrvaneByteCode{65, 161}, ZKTest::OrvaneByteCode{static_cast<zk_uint8>(64 + i % 60), 161}};
        state.whileEvents = {set};
    }
    return writer.Build();
}

void UpdateUntilIdleOf1000Machines(benchmark::State& state) {
    ZKTest::BufferHeap heap(64 << 20);
    const ZKTest::Bytes image = RingScript();
    ZKIO::ZKMemoryInputStream input(image.data(), static_cast<zk_uint32>(image.size()));
    Orvane::OrvaneScriptHandle* handle = Orvane::LoadScript(heap.get(), &input);
    if (handle == nullptr) {
        state.SkipWithError("script refused");
        return;
    }
    CountingListener listener;
    std::vector<Orvane::OrvaneMachine*> machines;
    for (int i = 0; i < 1000; ++i) {
        machines.push_back(handle->CreateMachine(1, nullptr, false));
        machines.back()->AddListener(&listener);
    }
    // An untimed round of 100 steps per machine, enough for five turns of the ring at one state a
    // step.
    for (Orvane::OrvaneMachine* machine : machines) machine->UpdateUntilIdle(100);
    ZKBench::Require(listener.sum > 0, "the machines went round the ring firing their entry events");
    for (auto _ : state) {
        for (Orvane::OrvaneMachine* machine : machines) machine->UpdateUntilIdle(100);
    }
    benchmark::DoNotOptimize(listener.sum);
    // Counts the full 100 steps per call, which holds because the conditions are always true and
    // no machine goes idle early.
    state.SetItemsProcessed(state.iterations() * 1000 * 100);  // steps
    // The machines go before the script they were created from, and while the listener they point
    // to still exists.
    for (Orvane::OrvaneMachine* machine : machines) Orvane::OrvaneScriptHandle::DestroyMachine(machine);
    Orvane::ReleaseScript(handle);
}
BENCHMARK(UpdateUntilIdleOf1000Machines)->Unit(benchmark::kMillisecond);

void EvaluateThirtyOpcodes(benchmark::State& state) {
    // 65, then fourteen pairs of a constant and an operator, then the end: 30 opcodes.
    std::vector<zk_uint8> code{65};
    const zk_uint8 operators[] = {140, 143, 142, 140, 145, 153, 140};
    for (int i = 0; i < 14; ++i) {
        // Constants cycle through 66 to 70 and operators through the seven above; pass 9 appends
        // 70 and operators[2], which is 142.
        code.push_back(static_cast<zk_uint8>(66 + i % 5));
        code.push_back(operators[i % 7]);
    }
    code.push_back(161);
    ZKTest::BufferHeap heap(1 << 20);
    Orvane::detail::OrvaneMachineImpl machine(heap.get(), nullptr, nullptr, nullptr, false);
    // One stack serves every evaluation, so setting it up stays out of the timing.
    Orvane::OrvaneEvaluationStack stack(heap.get());
    ZKBench::Require(
        Orvane::OrvaneEvaluator::Evaluate(&machine, stack, code.data(), static_cast<zk_uint32>(code.size())).GetInt() != 0,
        "the expression evaluated to its value");
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Orvane::OrvaneEvaluator::Evaluate(&machine, stack, code.data(), static_cast<zk_uint32>(code.size())).GetInt());
    }
    // 30 is the length of code, 1 + 14 * 2 + 1, so the rate reads as opcodes per second.
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(EvaluateThirtyOpcodes);

}  // namespace OrvaneMachineBench
