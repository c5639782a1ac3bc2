// The run report's combat fields: what the local player is locked on to (the locked character's
// parameter id, -1 without a lock) and every character it locked on to during the play (watched
// as each frame starts), its hit points and stamina now and their maximums (0 until its
// equipment is ready and its maximum values are filled), its level and the hits its attacks landed, the deaths the enemy
// generators' dead counter holds and whether the first enemy has died; read at the frame limit,
// while play goes on. The lock-on camera offset row the follow camera last laid over its row is
// watched as each frame starts too, as a lock may end long before the frame limit.
#include "Title/Source/App/RunReportSamplers.h"

#include <algorithm>
#include <vector>

#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCategoryTable.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace RunReportCombatDetail {

// At most this many distinct lock targets are kept: the report lists what a play locked on to, not
// a history of every lock.
constexpr zk_size_t kMaxLockTargets = 16;

std::vector<long long>& LockTargets() {
    static std::vector<long long> targets;
    return targets;
}

// The id of the lock-on camera offset row the follow camera last took during the play, -1 while
// it took none.
zk_int32& LastLockOnCameraOffsetId() {
    static zk_int32 id = -1;
    return id;
}

// The parameter id of the character the local player is locked on to, -1 without a lock.
zk_int32 LockedParamId(const CharacterCtrl* player) {
    const CharacterLockTargetCtrl* lock = player != nullptr ? player->GetLockTargetCtrl() : nullptr;
    const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
    const CharacterCtrl* locked = target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
    return locked != nullptr ? locked->GetParamId() : -1;
}

}  // namespace RunReportCombatDetail

namespace RunReportSamplers {

void ObserveCombat() {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    if (const IngameCameraOperator* ingame = cameras != nullptr ? cameras->GetIngameCamera() : nullptr) {
        if (ingame->follow.blender.offsetPresent)
            RunReportCombatDetail::LastLockOnCameraOffsetId() = ingame->follow.blender.offsetId;
    }
    const zk_int32 id = RunReportCombatDetail::LockedParamId(LocalPlayerCharacter());
    std::vector<long long>& targets = RunReportCombatDetail::LockTargets();
    if (id < 0 || targets.size() >= RunReportCombatDetail::kMaxLockTargets) return;
    if (std::find(targets.begin(), targets.end(), id) == targets.end()) targets.push_back(id);
}

void SampleCombat(RunReport::Phase phase) {
    // As play left it at the frame limit: the shutdown removes the characters.
    if (phase != RunReport::Phase::AfterLastFrame) return;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    if (const CharacterCtrl* player = LocalPlayerCharacter()) {
        RunReport::SetInt("lockOnTarget", RunReportCombatDetail::LockedParamId(player));
        RunReport::SetInts("lockOnTargets", RunReportCombatDetail::LockTargets());
        RunReport::SetInt("lockOnCameraOffsetId", RunReportCombatDetail::LastLockOnCameraOffsetId());
        const ChrGaugeRecord* gauges = player->GetGaugeRecord();
        RunReport::SetInts("playerHitPoints",
                           {static_cast<long long>(gauges->hitPoints), static_cast<long long>(gauges->maxHitPoints)});
        const ChrGaugeMeter& stamina = gauges->stamina;
        RunReport::SetInts("playerStamina", {static_cast<long long>(stamina.value), static_cast<long long>(stamina.maximum)});
        const PlayerCtrl* playerCtrl = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(player));
        if (const PlayerGameData* data = playerCtrl != nullptr ? playerCtrl->GetGameData() : nullptr)
            RunReport::SetInt("playerLevel", data->GetLevel());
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
    if (const CharacterManager* characters = game->GetCharacterManager())
        RunReport::SetInt("scalingRows", characters->GetParamTable(ChrParamSlot::ChrMultiplayParam).GetRowCount());
    RunReport::SetInt("categoryRows", SpEffect::GetCategoryRowCount());
}

}  // namespace RunReportSamplers
