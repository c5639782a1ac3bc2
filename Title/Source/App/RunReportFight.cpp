// The run report's fight fields, watched as each frame starts (and once more at the frame limit)
// and written at the frame limit: the attacks the enemies' action controllers started and their
// hits that took effect on the local player, summed over every enemy seen (one that died or left
// keeps what it counted), the hits the local player guarded, the local player's lowest hit points
// and how often they fell to 0, its lowest stamina, the
// most AIs ready at once, and whether the first enemy left its placement (its generator's
// position, else where it was first seen) by more than a metre while it lived.
#include "Title/Source/App/RunReportSamplers.h"

#include "Title/Source/App/RunReportFightWatch.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace RunReportFightDetail {

RunReportFightWatch& Watch() {
    static RunReportFightWatch watch;
    return watch;
}

// Where the enemy was placed: its generator's position, else where it stands now.
Vector4 PlacementOf(CharacterCtrlBase* enemy, const Vector4& position) {
    const CharacterCtrl* character = CharacterCtrl::CastFrom(enemy);
    const EnemyGeneratorCtrl* generator =
        character != nullptr && character->generatorOrigin != -1
            ? GameEntityHandle::GetGeneratorFromPacked(character->generatorOrigin)
            : nullptr;
    return generator != nullptr ? generator->GetPosition() : position;
}

void SeeEnemy(RunReportFightWatch& watch, CharacterCtrlBase* enemy, const AttackHitManager* hits,
              GameEntityHandle player, bool first) {
    const GameEntityHandle handle = GameEntityHandle::FromCharacter(enemy);
    const CharacterCtrl* character = CharacterCtrl::CastFrom(enemy);
    const EnemyActionCtrlBase* action = character != nullptr ? EnemyActionCtrlBase::Of(character) : nullptr;
    if (const EnemyAttackCtrl* attacks = action != nullptr ? action->GetAttackCtrl() : nullptr)
        watch.SeeEnemyAttacks(handle.GetWord(), attacks->GetStartedAttackCount());
    if (hits != nullptr && !player.IsEmpty())
        watch.SeeEnemyAttackHits(handle.GetWord(), hits->GetLandedHitCount(handle, player));
    if (!first) return;
    Vector4 position{};
    enemy->GetPosition(&position);
    watch.SeeFirstEnemy(handle.GetWord(), enemy->GetVitalValue() > 0, position, PlacementOf(enemy, position));
}

}  // namespace RunReportFightDetail

namespace RunReportSamplers {

void ObserveFight() {
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    RunReportFightWatch& watch = RunReportFightDetail::Watch();
    const CharacterCtrl* player = LocalPlayerCharacter();
    if (player != nullptr) {
        const ChrGaugeRecord* gauges = player->GetGaugeRecord();
        watch.SeePlayerHitPoints(gauges->hitPoints, gauges->maxHitPoints);
        watch.SeePlayerStamina(static_cast<zk_int32>(gauges->stamina.value),
                               static_cast<zk_int32>(gauges->stamina.maximum));
        const CharacterActionCtrl* action = player->GetActionCtrl();
        if (const ChrDamageActionCtrl* damage = action != nullptr ? action->GetDamageActionCtrl() : nullptr)
            watch.SeePlayerGuardedHits(GameEntityHandle::FromEntity(player).GetWord(), damage->GetGuardedHitCount());
    }
    if (const AiManager* ais = game->GetAiManager()) {
        zk_int64 ready = 0;
        for (const ChrAiBase* ai = ais->GetFirstAi(); ai != nullptr; ai = ai->next) ready += ai->IsReady() ? 1 : 0;
        watch.SeeAiReady(ready);
    }
    const CharacterManager* characters = game->GetCharacterManager();
    if (characters == nullptr) return;
    const GameEntityHandle playerHandle =
        player != nullptr ? GameEntityHandle::FromEntity(player) : GameEntityHandle();
    const AttackHitManager* hits = game->GetAttackHitManager();
    bool first = true;
    const ZKUT::PODVector<CharacterCtrlBase*>& active = characters->GetActiveList();
    for (zk_size_t i = 0; i < active.size(); ++i) {
        CharacterCtrlBase* character = active[i];
        if (character == nullptr || ChrType::IsPlayerClass(character->GetChrType())) continue;
        RunReportFightDetail::SeeEnemy(watch, character, hits, playerHandle, first);
        first = false;
    }
}

void SampleFight(RunReport::Phase phase) {
    // As play left it at the frame limit, with what that last frame did.
    if (phase != RunReport::Phase::AfterLastFrame || GetGameWorld() == nullptr) return;
    ObserveFight();
    const RunReportFightWatch& watch = RunReportFightDetail::Watch();
    RunReport::SetInt("enemyAttacks", watch.GetEnemyAttacks());
    RunReport::SetInt("enemyAttackHits", watch.GetEnemyAttackHits());
    RunReport::SetInt("guardedHits", watch.GetPlayerGuardedHits());
    RunReport::SetBool("enemyMoved", watch.HasEnemyMoved());
    if (watch.HasAiReady()) RunReport::SetInt("aiReadyMax", watch.GetAiReadyMax());
    if (LocalPlayerCharacter() != nullptr || watch.HasPlayerHitPoints())
        RunReport::SetInt("playerDeaths", watch.GetPlayerDeaths());
    if (watch.HasPlayerHitPoints()) RunReport::SetInt("playerHitPointsLowest", watch.GetPlayerHitPointsLowest());
    if (watch.HasPlayerStamina()) RunReport::SetInt("playerStaminaLowest", watch.GetPlayerStaminaLowest());
}

}  // namespace RunReportSamplers
