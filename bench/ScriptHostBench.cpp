// Script hosts: AddTime of the three hosts of one AI (as the AI steps its first, second and one
// sub-script host each frame), each running a machine whose state issues ten multi-frame commands
// in every step, so that each host keeps ten live command nodes, plus a common command whose
// argument is a common query.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <memory>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"

namespace ScriptHostBench {

constexpr zk_int32 kFirstCommand = 500;
constexpr zk_int32 kCommands = 10;

struct DurationNode : OrvaneCommandNode {
    zk_float32 remaining;
};

class BenchHost : public ChrOrvaneCtrl {
public:
    using ChrOrvaneCtrl::ChrOrvaneCtrl;
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override {
        const zk_int32 id = event.GetId();
        if (id < kFirstCommand || id >= kFirstCommand + kCommands)
            return ChrOrvaneCtrl::OnEvent(event, machine);
        DurationNode* node = FindCommandNode<DurationNode>(id, 0);
        if (node != nullptr && !node->IsContinued()) node->remaining = 1.0f;
    }
    void ContinueCommand(zk_float32 dt, OrvaneCommandNode* node) override {
        static_cast<DurationNode*>(node)->remaining -= dt;
    }
};

// Map 10: one state that stays; its while events issue commands 500-509 and command 4 with the
// answer of query 2 (timer 3) as its slot.
ZKTest::Bytes HostScript() {
    ZKTest::OrvaneScriptWriter writer;
    const zk_int32 state = writer.AddMap(10, 1);
    for (zk_int32 i = 0; i < kCommands; ++i) {
        ZKTest::OrvaneScriptEvent command;
        command.kind = 1;
        command.id = kFirstCommand + i;
        writer.states[state].whileEvents.push_back(command);
    }
    ZKTest::OrvaneScriptEvent pause;
    pause.kind = 1;
    pause.id = 4;
    pause.arguments = {ZKTest::OrvaneByteCode().Small(2).Small(3).Op(133).End()};
    writer.states[state].whileEvents.push_back(pause);
    return writer.Build();
}

void AddTimeOfThreeHostsWithTenLiveNodes(benchmark::State& state) {
    ZKTest::BufferHeap scripts(1 << 18);
    ZKTest::BufferHeap nodes(1 << 16);
    OrvaneData* data = OrvaneData::Create(scripts.get());
    data->AddRef();
    const ZKTest::Bytes script = HostScript();
    if (!data->Load(script.data(), static_cast<zk_uint32>(script.size()))) {
        state.SkipWithError("script refused");
        return;
    }
    ChrAi ai(nullptr);
    SearchOrvaneCtrl search;
    std::vector<std::unique_ptr<BenchHost>> hosts;
    for (int i = 0; i < 3; ++i) {
        hosts.push_back(std::make_unique<BenchHost>(nodes.get()));
        hosts.back()->Bind(data, &ai, &search);
        hosts.back()->Start(10);
        hosts.back()->AddTime(1.0f / 30.0f);
    }
    zk_int32 started = 0;
    for (auto& host : hosts) started += host->GetCommandNodeCount();
    ZKBench::Require(started >= 3 * kCommands, "every host keeps its ten commands live");
    for (auto _ : state) {
        for (auto& host : hosts) host->AddTime(1.0f / 30.0f);
    }
    zk_int32 live = 0;
    for (auto& host : hosts) live += host->GetCommandNodeCount();
    state.counters["live_nodes"] = live;
    hosts.clear();
    data->Unref();
}
BENCHMARK(AddTimeOfThreeHostsWithTenLiveNodes);

}  // namespace ScriptHostBench
