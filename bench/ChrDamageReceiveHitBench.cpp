// One hit through the damage reaction controller: intake checks, context, reaction request with
// the weight table, decision and result, for a taken hit on an enemy by the local player.
#include <memory>
#include <utility>

#include "BenchCheck.h"
#include "Fixtures/DamageParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "GameInPlayBench.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Game/Character/Damage/ChrDamageServicesRecorder.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace ChrDamageReceiveHitBench {

// Two teams whose relation is the kind, or -1 when the table has none.
std::pair<zk_int32, zk_int32> TeamsOfKind(zk_uint8 kind) {
    for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
        for (zk_int32 d = 0; d < ChrAttributeTable::kAttributeCount; ++d)
            if (ChrAttributeTable::GetKind(a, d) == kind) return {a, d};
    return {-1, -1};
}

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
        // Teams whose relation the row's hostile bit lets through: without them the hit is refused
        // at intake and nothing past it would be timed.
        const auto teams = TeamsOfKind(ChrAttributeTable::kKindFriendly);
        hit.teamByte = static_cast<zk_uint8>(teams.first);
        defender->attributes.teamByte = static_cast<zk_uint8>(teams.second);
        RecordingChrDamageServices services;
        SetChrDamageServices(&services);
        {
            DamageResult result;
            ctrl.ReceiveHit(&result, hit);
            ZKBench::Require(result.guardResult == kGuardResultTaken, "the hit is taken");
        }
        for (auto _ : state) {
            DamageResult result;
            ctrl.ReceiveHit(&result, hit);
            benchmark::DoNotOptimize(result);
        }
        state.SetItemsProcessed(state.iterations());
        ctrl.Finalise();
        SetChrDamageServices(nullptr);
        characters->UnregisterCharacter(defender.get());
        characters->UnregisterCharacter(attacker.get());
        tables.Shutdown();
    });
}
BENCHMARK(BM_ChrDamageReceiveHit)->Unit(benchmark::kNanosecond);

}  // namespace ChrDamageReceiveHitBench
