// The action list of one character, in a game in play with the definitions loaded:
// BM_SpEffectActionListUpdate64 runs one update of a full list of 64 actions: 32 applications of
// an effect of a long status rate and a lasting effect visual (priorities 1 to 4, so the sound
// pass hands the best one round and only its last visual shows). Every visual asks whether its
// effect is alive, and no action ends during the run. Counter: "actions_per_second".
#include <benchmark/benchmark.h>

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

namespace SpEffectActionListBench {

using ZKTest::SpEffectArgs;
using ZKTest::SpEffectOp;

constexpr zk_int32 kFirst = 100000001;
constexpr zk_int32 kEffects = 4;
constexpr zk_int32 kApplications = 32;

// Effect kFirst + p - 1: a status rate of 1.0 for a long time and a lasting visual of priority p.
std::vector<ZKTest::SpEffectScriptEvent> Effects() {
    std::vector<ZKTest::SpEffectScriptEvent> events;
    for (zk_int32 p = 1; p <= kEffects; ++p)
        events.push_back(ZKTest::SpEffectEvent(
            kFirst + p - 1,
            {SpEffectOp(1000, 1, SpEffectArgs().U8(0).PadTo(4).F32(1000000.0f).F32(1.0f)),
             SpEffectOp(
                 100040, 1,
                 SpEffectArgs().S32(500 + p).U8(1).U8(1).U8(static_cast<zk_uint8>(p)).U8(0).F32(0.0f))}));
    return events;
}

void BM_SpEffectActionListUpdate64(benchmark::State& state) {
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
        SpEffectCtrl* ctrl = player.Ctrl();
        for (zk_int32 i = 0; i < kApplications; ++i) {
            SpEffectRequest request;
            request.effectId = kFirst + i % kEffects;
            request.overlapMode = 4;  // every application joins the others
            ctrl->Add(request);
        }
        SpEffectActionList* list = ctrl->GetActionList();
        list->Update(0.0f);
        if (list->GetCount() != SpEffectActionList::kCapacity) {
            state.SkipWithError("the list does not hold 64 actions");
            return;
        }
        for (auto _ : state) list->Update(1.0f / 60.0f);
        if (list->GetCount() != SpEffectActionList::kCapacity) state.SkipWithError("an action ended");
        state.counters["actions_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * 64.0, benchmark::Counter::kIsRate);
        list->Clear();
    });
}
BENCHMARK(BM_SpEffectActionListUpdate64);

}  // namespace SpEffectActionListBench
