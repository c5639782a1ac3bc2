// One hit through the damage reaction controller: intake checks, context, reaction request with
// the weight table, decision and result, for a taken hit on an enemy by the local player.
#include <memory>

#include "BenchCheck.h"
#include "Fixtures/DamageParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "GameInPlayBench.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace ChrDamageReceiveHitBench {

void BM_ChrDamageReceiveHit(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        using ZKTest::ChrParamRow;
        ZKTest::DamageTableLoader tables;
        tables.Attach(game->GetAttackHitManager());
        tables.Deliver(DamageParamContainer::kPlayerDamageParam,
                       {ChrParamRow(1, ZKTest::kDamageParamRowSize).I32(0, 1).U8(0x40, 0x08)});
        tables.Deliver(DamageParamContainer::kDamageCtrlParam,
                       {ChrParamRow(1, ZKTest::kDamageCtrlParamRowSize).U8(16, 3).U8(150, 1)});
        tables.Deliver(DamageParamContainer::kDamageMotionWeightParam, {ChrParamRow(4030, 8).U8(0, 9)});
        CharacterManager* characters = game->GetCharacterManager();
        auto defender = std::make_unique<ZKTest::DamageTestCharacter>(50, characters->GetNextSerial());
        auto attacker = std::make_unique<ZKTest::DamageTestCharacter>(51, characters->GetNextSerial());
        defender->SetChrType(14);
        attacker->SetChrType(14);
        defender->AddReference();
        attacker->AddReference();
        characters->RegisterCharacter(defender.get());
        characters->RegisterCharacter(attacker.get());
        defender->Reset(nullptr, 0);
        ChrDamageActionCtrl ctrl;
        ctrl.Initialise(defender.get());
        ChrDamageHitRecord hit;
        hit.damageRowId = 1;
        hit.attacker = GameEntityHandle::FromEntity(attacker.get());
        hit.weight = 2;
        {
            DamageResult result;
            ctrl.ReceiveHit(&result, hit);
            ZKBench::Require(result.played != 0, "the hit plays a reaction");
        }
        for (auto _ : state) {
            DamageResult result;
            ctrl.ReceiveHit(&result, hit);
            benchmark::DoNotOptimize(result);
        }
        state.SetItemsProcessed(state.iterations());
        ctrl.Finalise();
        characters->UnregisterCharacter(defender.get());
        characters->UnregisterCharacter(attacker.get());
        tables.Shutdown();
    });
}
BENCHMARK(BM_ChrDamageReceiveHit)->Unit(benchmark::kNanosecond);

}  // namespace ChrDamageReceiveHitBench
