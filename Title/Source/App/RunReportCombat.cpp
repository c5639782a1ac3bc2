// The run report's combat fields: what the local player is locked on to (the locked character's
// parameter id, -1 without a lock), its hit points and stamina now and their maximums (0 until its
// equipment is ready and its maximum values are filled) and the hits its attacks landed, the deaths the enemy
// generators' dead counter holds and whether the first enemy has died; read at the frame limit,
// while play goes on.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace RunReportSamplers {

void SampleCombat(RunReport::Phase phase) {
    // As play left it at the frame limit: the shutdown removes the characters.
    if (phase != RunReport::Phase::AfterLastFrame) return;
    GameManager* game = GetGameManager();
    if (game == nullptr) return;
    if (const CharacterCtrl* player = LocalPlayerCharacter()) {
        const CharacterLockTargetCtrl* lock = player->GetLockTargetCtrl();
        const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
        const CharacterCtrl* locked =
            target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
        RunReport::SetInt("lockOnTarget", locked != nullptr ? locked->GetParamId() : -1);
        const ChrGaugeRecord* gauges = player->GetGaugeRecord();
        RunReport::SetInts("playerHitPoints",
                           {static_cast<long long>(gauges->hitPoints), static_cast<long long>(gauges->maxHitPoints)});
        const ChrGaugeMeter& stamina = gauges->stamina;
        RunReport::SetInts("playerStamina", {static_cast<long long>(stamina.value), static_cast<long long>(stamina.maximum)});
        if (const AttackHitManager* hits = game->GetAttackHitManager())
            RunReport::SetInt("attackHits", hits->GetLandedHitCount(GameEntityHandle::FromEntity(player)));
    }
    long long deaths = 0;
    const EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager();
    if (const EnemyGeneratorDeadCounter* counter =
            generators != nullptr ? generators->GetDeadCounter() : nullptr) {
        for (zk_int32 slot = 0; slot < EnemyGeneratorDeadCounter::kSlotCount; ++slot) {
            const EnemyGeneratorDeadCounter::Block* block = counter->GetBlock(slot);
            for (zk_uint32 i = 0;
                 block != nullptr && i < block->count && i < EnemyGeneratorDeadCounter::kEntryCount; ++i)
                deaths += block->counts[i];
        }
        RunReport::SetInt("generatorDeaths", deaths);
    }
    // The first enemy has died when its hit points are gone, or when it has left the character
    // manager after the dead counter counted a death.
    const CharacterCtrlBase* enemy = nullptr;
    if (const CharacterManager* characters = game->GetCharacterManager()) {
        const ZKUT::PODVector<CharacterCtrlBase*>& active = characters->GetActiveList();
        for (zk_size_t i = 0; i < active.size() && enemy == nullptr; ++i)
            if (active[i] != nullptr && !ChrType::IsPlayerClass(active[i]->GetChrType())) enemy = active[i];
    }
    RunReport::SetBool("enemyDead", enemy != nullptr ? enemy->GetVitalValue() <= 0 : deaths > 0);
}

}  // namespace RunReportSamplers
