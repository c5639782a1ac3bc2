// The AI's moving script commands: one AI frame of three hosts, whose scripts keep issuing an
// orbit around the target, a wander relative to the target and formation keeping, each over its
// own character and AI. The AIs stand on open ground: their path followers pass every step test
// without a navigation mesh, so the figure is the commands' own work (the mesh's searches have
// benchmarks of their own).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrAiTestGroup.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"

namespace AiMoveCommandsBench {

constexpr zk_int32 kOrbit = 5408;
constexpr zk_int32 kWanderNearTarget = 5505;
constexpr zk_int32 kKeepFormation = 5701;

class BenchCharacter : public CharacterCtrl {
public:
    explicit BenchCharacter(const Vector4& position) : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        Matrix44 matrix = Matrix44::Identity();
        matrix.row[3] = position;
        SetWorldMatrix(matrix);
    }
};

// A follower on open ground: every step is clear and on the mesh.
class OpenGroundFollower final : public ChrAiNavimeshCtrl {
public:
    bool CanMoveStraight(const Vector4&, zk_float32) const override { return true; }
    bool CanReachPointAhead(const Vector4&, zk_float32) override { return true; }
};

// Map 10: one state that stays and issues the command with its arguments every step.
ZKTest::Bytes CommandScript(zk_int32 command, const std::vector<zk_float32>& arguments) {
    ZKTest::OrvaneScriptWriter writer;
    const zk_int32 state = writer.AddMap(10, 1);
    ZKTest::OrvaneScriptEvent event;
    event.kind = 1;
    event.id = command;
    for (zk_float32 argument : arguments) {
        ZKTest::OrvaneByteCode code;
        code.Float(argument).End();
        event.arguments.push_back(code);
    }
    writer.states[state].whileEvents.push_back(event);
    return writer.Build();
}

struct BenchAi {
    BenchAi(const Vector4& position, TargetCtrl* target, zk_int32 command,
            const std::vector<zk_float32>& arguments)
        : character(position), ai(nullptr), nodes(1 << 14), scripts(1 << 16), host(nodes.get()) {
        ai.character = &character;
        ai.navimeshCtrl = std::make_unique<OpenGroundFollower>();
        ai.searchCtrl->currentTarget.Set(target);
        data = OrvaneData::Create(scripts.get());
        data->AddRef();
        const ZKTest::Bytes script = CommandScript(command, arguments);
        loaded = data->Load(script.data(), static_cast<zk_uint32>(script.size()));
    }
    ~BenchAi() {
        host.Stop();
        data->Unref();
    }
    bool Start() { return loaded && host.Bind(data, &ai, &search) && host.Start(10); }

    BenchCharacter character;
    ChrAi ai;
    ZKTest::BufferHeap nodes;
    ZKTest::BufferHeap scripts;
    SearchOrvaneCtrl search;
    ChrOrvaneCtrl host;
    OrvaneData* data = nullptr;
    bool loaded = false;
};

void FrameOfOrbitWanderAndFormation(benchmark::State& state) {
    BenchCharacter enemy({0.0f, 0.0f, 10.0f, 1.0f});
    ZKTest::FakeCharacterTarget target(&enemy);
    target.position = {0.0f, 0.0f, 10.0f, 1.0f};

    // Orbit: speed 0.6, radius 4, directions 1, 3 and 4, check length 1, jitter, slow on turns.
    BenchAi orbit({-3.0f, 0.0f, 6.0f, 1.0f}, &target, kOrbit,
                  {0.6f, 0.6f, 4.0f, 1, 0, 1, 1, 0, 0, 0, 0, 1.0f, 1, 1});
    // Wander near the target: 1-2 s in any of the nine directions at 0.3-0.5, check length 2.
    BenchAi wander({3.0f, 0.0f, 4.0f, 1.0f}, &target, kWanderNearTarget,
                   {1, 1.0f, 2.0f, 0.3f, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2.0f, 1, 1});
    // A formation member 3 m behind its leader's point, without face target, slow on turns.
    BenchAi leader({0.0f, 0.0f, 0.0f, 1.0f}, &target, kKeepFormation, {0, 0, 0, 1});
    BenchAi member({0.0f, 0.0f, -5.0f, 1.0f}, &target, kKeepFormation, {0, 0, 0, 1});
    ZKTest::ChrAiTestGroup group;
    group.Add(leader.ai);
    group.Add(member.ai);
    member.ai.GetGroupMember().formationActive = 1;
    member.ai.GetGroupMember().offset = {0.0f, 0.0f, -2.0f, 0.0f};

    if (!orbit.Start() || !wander.Start() || !member.Start()) {
        state.SkipWithError("script refused");
        return;
    }
    constexpr zk_float32 kFrame = 1.0f / 30.0f;
    // A frame in which a command writes no movement would time the wrong path.
    for (BenchAi* ai : {&orbit, &wander, &member}) {
        ai->host.AddTime(kFrame);
        if (ai->ai.requestFlags == 0) {
            state.SkipWithError("a command wrote no movement");
            return;
        }
    }
    for (auto _ : state) {
        for (BenchAi* ai : {&orbit, &wander, &member}) {
            ai->ai.requestFlags = 0;
            ai->host.AddTime(kFrame);
        }
        benchmark::DoNotOptimize(orbit.ai.moveVector);
        benchmark::DoNotOptimize(wander.ai.moveVector);
        benchmark::DoNotOptimize(member.ai.moveVector);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(FrameOfOrbitWanderAndFormation);

}  // namespace AiMoveCommandsBench
