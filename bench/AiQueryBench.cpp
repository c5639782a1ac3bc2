// The AI's own script queries: one step of an AI host whose state asks twenty typical questions
// about the AI's character, its target, damage record, attention member and gauges (each the argument of a
// command the host ignores), over a character whose records live in the benchmark.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Character/Ai/ChrAiRangeBands.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"

namespace AiQueryBench {

// A command no host knows: its argument is evaluated and dropped.
constexpr zk_int32 kIgnoredCommand = 900;

// The character type that stands for both the AI's own character and its target in the step below.
typedef ZKTest::ChrAiTestCharacter BenchCharacter;

// Counts the queries the host answers.
class CountingHost : public ChrOrvaneCtrl {
public:
    using ChrOrvaneCtrl::ChrOrvaneCtrl;
    // Counts before it forwards, so a query adds one whatever the base class returns for it. The
    // value goes back unchanged, which leaves the script's behaviour as it is in the base host.
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine* machine) override {
        ++queries;
        return ChrOrvaneCtrl::Query(query, machine);
    }
    zk_int64 queries = 0;
};

// Map 10: one state that stays; its while events ask the twenty queries.
ZKTest::Bytes QueryScript() {
    using ZKTest::OrvaneByteCode;
    // One row of the query table: the query id, its small integer arguments, and a flag for
    // queries that take a float instead. The flag is only a marker; the float values themselves
    // are written in the loop below.
    struct Ask {
        zk_int32 id;
        std::vector<zk_int32> arguments;
        bool floatArgument;
    };
    const std::vector<Ask> asks = {
        {5000, {}, false},  {5001, {}, false},        {5009, {5}, false}, {5051, {}, false},
        {5052, {}, true},   {5054, {13}, false},      {5064, {}, false},  {5070, {}, false},
        {5073, {}, false},  {5075, {2, 4, 1}, false}, {5081, {}, true},   {5092, {}, false},
        {5093, {}, false},  {5101, {1}, false},       {5200, {}, false},  {5201, {}, false},
        {5207, {2}, false}, {5208, {}, false},        {5210, {1}, false}, {5, {20}, false},
    };
    ZKTest::OrvaneScriptWriter writer;
    // The map id 10 must match the one given to Start. The returned index picks the state that
    // receives all the events.
    const zk_int32 state = writer.AddMap(10, 1);
    for (const Ask& ask : asks) {
        OrvaneByteCode code;
        code.Int(ask.id);
        zk_int32 count = static_cast<zk_int32>(ask.arguments.size());
        for (zk_int32 argument : ask.arguments) code.Small(argument);
        // 5052 asks distance, band set and limit; 5081 a radius.
        if (ask.id == 5052) {
            // This case has to come before the general float case, because the 5052 row also
            // carries floatArgument and would otherwise get a single 3.0.
            code.Float(4.0f).Small(-1).Float(3.0f);
            count = 3;
        } else if (ask.floatArgument) {
            code.Float(3.0f);
            count = 1;
        }
        // The call's opcode carries the argument count, so count must equal the number of values
        // written after the id. With no argument the opcode is 132, with one it is 133, and the
        // row 5075 with {2, 4, 1} gives 135.
        code.Op(static_cast<zk_uint8>(132 + count)).End();
        ZKTest::OrvaneScriptEvent event;
        event.kind = 1;
        event.id = kIgnoredCommand;
        event.arguments = {code};
        writer.states[state].whileEvents.push_back(event);
    }
    return writer.Build();
}

void StepAskingTwentyQueries(benchmark::State& state) {
    // Both heaps are declared ahead of the data and the host that draw on them, so they are
    // destroyed last.
    ZKTest::BufferHeap scripts(1 << 18);
    ZKTest::BufferHeap nodes(1 << 16);
    OrvaneData* data = OrvaneData::Create(scripts.get());
    data->AddRef();
    const ZKTest::Bytes script = QueryScript();
    if (!data->Load(script.data(), static_cast<zk_uint32>(script.size()))) {
        state.SkipWithError("script refused");
        return;
    }
    BenchCharacter self;
    BenchCharacter other;
    ChrAi ai(nullptr);
    ai.character = &self;
    ai.GetDamageRecord().relationTotals[0] = 40;
    ai.GetRangeBands().Add(2.0f, 6.0f);
    AiCoordinationRecord record;
    // The link runs both ways: the record lists the attention member, and the member names the
    // record as its owner. Both live on this stack frame for the whole run.
    record.members = &ai.GetTargetAttention();
    ai.GetTargetAttention().owner = &record;
    ZKTest::FakeCharacterTarget target(&other);
    target.position = {0.0f, 0.0f, 5.0f, 1.0f};
    // One target serves as the current target and as the first search candidate, so the target
    // queries have something to look at.
    ai.searchCtrl->currentTarget.Set(&target);
    ai.searchCtrl->candidates[0].target.Set(&target);
    self.GetGaugeRecord()->hitPoints = 300;
    self.GetGaugeRecord()->baseMaxHitPoints = 400;
    SearchOrvaneCtrl search;
    CountingHost host(nodes.get());
    // Bind has to succeed before Start runs; the && keeps that order and skips Start when the
    // script isn't taken.
    ZKBench::Require(host.Bind(data, &ai, &search) && host.Start(10), "the host takes the script");
    // The first step runs before the counter is cleared, so the check below counts the queries of
    // one later step alone.
    host.AddTime(1.0f / 30.0f);
    host.queries = 0;
    host.AddTime(1.0f / 30.0f);
    // The bound is a minimum: a step that asks more than twenty still passes, while one that
    // leaves out part of the table fails before timing begins.
    ZKBench::Require(host.queries >= 20, "one step asks the twenty queries");
    for (auto _ : state) host.AddTime(1.0f / 30.0f);
    // The 20 is the number of rows in the asks table. A row added there needs this figure and the
    // check above changed with it.
    state.SetItemsProcessed(state.iterations() * 20);
    // The host was bound to the data, so it stops before the data's reference is dropped.
    host.Stop();
    data->Unref();
}
BENCHMARK(StepAskingTwentyQueries);

}  // namespace AiQueryBench
