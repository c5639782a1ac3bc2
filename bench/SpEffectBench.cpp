// The special-effect controller of one character, in a game in play with the definitions loaded:
// BM_SpEffectUpdate200 steps a controller holding 200 slots (20 applications of one effect of ten
// instructions, one slot of ten kinds each, none of which ends during the run); BM_SpEffectAdd10
// adds an effect of ten instructions, each of which makes a slot (the slots are removed, untimed,
// every 25 additions). Counters: "slots_per_second" and "instructions_per_second".
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "Fixtures/SpEffectFixtures.h"
#include "Fixtures/SpEffectStandInControl.h"
#include "Fixtures/SpEffectScriptWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "GameInPlayBench.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace SpEffectBench {

using ZKTest::SpEffectArgs;
using ZKTest::SpEffectOp;

constexpr zk_int32 kTen = 100000001;
constexpr zk_int32 kApplications = 20;
constexpr zk_float32 kLong = 1000000.0f;

// Ten instructions of ten slot kinds that take no check.
std::vector<ZKTest::SpEffectScriptEvent> Effects() {
    return {
        ZKTest::SpEffectEvent(kTen, {
                                        SpEffectOp(100040, 3, SpEffectArgs().S32(1).S32(2).U8(3)),
                                        SpEffectOp(100050, 3, SpEffectArgs().S32(5)),
                                        SpEffectOp(100060, 0, SpEffectArgs().F32(1.5f).U8(1)),
                                        SpEffectOp(100090, 0, SpEffectArgs().F32(kLong).F32(1.2f)),
                                        SpEffectOp(100090, 1, SpEffectArgs().F32(kLong).F32(0.9f)),
                                        SpEffectOp(100170, 1, SpEffectArgs().S32(4)),
                                        SpEffectOp(100180, 2, SpEffectArgs().U8(1)),
                                        SpEffectOp(100700, 4, SpEffectArgs().F32(kLong)),
                                        SpEffectOp(101050, 0, SpEffectArgs().U16(9).U16(0).F32(kLong).U8(0)),
                                        SpEffectOp(101130, 0, SpEffectArgs().U8(0).U8(0).U16(0).U32(7)),
                                    })};
}

SpEffectRequest Request() {
    SpEffectRequest request;
    request.effectId = kTen;
    request.overlapMode = 4;  // every application joins the others
    return request;
}

// Runs body(player) for a player whose store holds the effects.
template <class Body>
void RunWithPlayer(benchmark::State& state, Body body) {
    ZKRF::RegisterReflectionModule();
    ZKRS::RegisterResourceModule();
    RegisterFrameworkResourceModule();
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, const GameFrameRecord&) {
        ResetSpEffectStandIns();
        ZKTest::SpEffectFileInstaller files(game->GetSpEffectScriptStore());
        if (!files.Install({{"SpEffectWideUse.emevd", ZKTest::WriteSpEffectScript(Effects())}})) {
            state.SkipWithError("the effect file did not install");
            return;
        }
        ZKTest::SpEffectCharacter<PlayerCtrl> player(1, game->GetCharacterManager()->GetNextSerial(), 1);
        body(player);
    });
}

void BM_SpEffectUpdate200(benchmark::State& state) {
    RunWithPlayer(state, [&](ZKTest::SpEffectCharacter<PlayerCtrl>& player) {
        SpEffectCtrl* ctrl = player.Ctrl();
        for (zk_int32 i = 0; i < kApplications; ++i) ctrl->Add(Request());
        ctrl->Update(0.0f);
        if (ctrl->GetGroups()->CountLiveSlots() != 200u) {
            state.SkipWithError("the controller does not hold 200 slots");
            return;
        }
        for (auto _ : state) ctrl->Update(1.0f / 60.0f);
        state.counters["slots_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * 200.0, benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_SpEffectUpdate200);

void BM_SpEffectAdd10(benchmark::State& state) {
    RunWithPlayer(state, [&](ZKTest::SpEffectCharacter<PlayerCtrl>& player) {
        SpEffectCtrl* ctrl = player.Ctrl();
        zk_int32 added = 0;
        ctrl->Add(Request());
        ctrl->Update(0.0f);
        ZKBench::Require(ctrl->GetGroups()->CountLiveSlots() == 10u, "an addition makes its ten slots");
        ctrl->RemoveById(kTen);
        ctrl->Update(0.0f);
        for (auto _ : state) {
            benchmark::DoNotOptimize(ctrl->Add(Request()));
            if (++added == 25) {
                state.PauseTiming();
                ctrl->RemoveById(kTen);
                ctrl->Update(0.0f);
                added = 0;
                state.ResumeTiming();
            }
        }
        state.counters["instructions_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * 10.0, benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_SpEffectAdd10);

}  // namespace SpEffectBench
