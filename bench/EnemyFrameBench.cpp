// One frame of 50 ordinary enemies made by the character manager in a game in play: each enemy's
// operator (its AI manipulator, the AI stepped, its output mirrored into the enemy input), its
// action control (category, dispatch, movement bits, the movement control with its lock target,
// the attack controller's timing and every sub-controller in order) and its lock-on. Each enemy
// has a behaviour set of ten attacks with cool-downs; every enemy starts an attack every 30 frames
// (staggered), so cool-downs, availability masks, time-outs and the attack requests run both ways.
// One iteration is one frame of all 50; the counter "enemies_per_second" is the rate.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "Fixtures/ChrParamWriter.h"
#include "GameInPlayBench.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Operator/EnemyLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/EnemyOperator.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace EnemyFrameBenchDetail {

constexpr zk_int32 kEnemies = 50;
constexpr zk_int32 kEnemyId = 2002;
// Enemy weapon ids start at 100000 (the lower ones are the players').
constexpr zk_int32 kWeaponId = 100000;
constexpr zk_int32 kBehaviourId = 7;
constexpr zk_int32 kAttackPeriod = 30;
constexpr zk_float32 kFrameTime = 1.0f / 60.0f;

// The enemy's character row (ordinary kind, its one weapon) and its behaviour: ten plain attacks
// cooling down for 0.5-1.5 s, in each of the three single-attack rows.
void InstallTables(ChrParamTableTestSupport::ChrParamTableInstaller& tables) {
    ZKTest::ChrParamRow main(kEnemyId, ZKTest::kChrMainRowSize);
    main.I32(0, 1).I32(8, 0).I32(16, 2).I32(32, 4).F32(44, 400.0f);
    main.Set(::ChrParamRow::kEquipWeaponIds, kWeaponId);
    main.Set(::ChrParamRow::kDamageMultiplier, 1.0f);
    tables.Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({main}));
    tables.Install(ChrParamSlot::EnemyEquipWeaponParam,
                   ZKTest::WriteChrParamTable({ZKTest::ChrEquipWeaponRow(kWeaponId, kBehaviourId)}));
    ZKTest::ChrParamRow attacks = ZKTest::EnemyBehaviorRow(kBehaviourId);
    for (zk_uint32 i = 0; i < 10; ++i) {
        ZKTest::EnemyAttackEntry entry;
        entry.kind = 0;
        entry.cooldownLo = 0.5f;
        entry.cooldownHi = 1.5f;
        ZKTest::PutEnemyAttackEntry(attacks, i, entry);
    }
    for (const ChrParamSlot slot : {ChrParamSlot::EnemyBehaviorParam, ChrParamSlot::EnemyBehaviorSecondParam,
                                    ChrParamSlot::EnemyBehaviorThirdParam})
        tables.Install(slot, ZKTest::WriteChrParamTable({attacks}));
    tables.Install(ChrParamSlot::EnemyComboBehaviorParam,
                   ZKTest::WriteChrParamTable({ZKTest::EnemyComboRow(kBehaviourId, 2)}));
}

struct Enemy {
    CharacterCtrl* character = nullptr;
    EnemyOperator* op = nullptr;
    EnemyActionCtrl* action = nullptr;
    EnemyLockTargetCtrl* lock = nullptr;
};

// One frame of every enemy; answers the attacks started in it.
zk_int32 RunFrame(std::vector<Enemy>& enemies, zk_int32 frame) {
    GameFrameRecord record;
    record.frameTime = kFrameTime;
    zk_int32 started = 0;
    for (zk_int32 i = 0; i < static_cast<zk_int32>(enemies.size()); ++i) {
        Enemy& enemy = enemies[static_cast<size_t>(i)];
        enemy.op->Update(record);
        if ((frame + i) % kAttackPeriod == 0 && enemy.action->GetAttackCtrl()->StartAttack((frame / kAttackPeriod) % 10))
            ++started;
        enemy.action->Update(record);
        enemy.lock->Update(record);
    }
    return started;
}

void EnemyFiftyEnemiesOneFrame(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* manager, GameFrameRecord&) {
        CharacterManager* characters = manager->GetCharacterManager();
        ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
        InstallTables(tables);
        characters->GetResourceList()->AddEntry(kEnemyId, 1, 1, kEnemyId, nullptr, 0, 0, false);
        std::vector<Enemy> enemies;
        for (zk_int32 i = 0; i < kEnemies; ++i) {
            CharacterCreateRequest request;
            request.characterId = kEnemyId;
            request.position = {static_cast<zk_float32>(i % 10) * 3.0f, 0.0f,
                                static_cast<zk_float32>(i / 10) * 3.0f, 1.0f};
            GameEntityHandle handle;
            characters->CreateCharacter(handle, request);
            auto* character = static_cast<CharacterCtrl*>(handle.GetCharacter());
            if (character == nullptr) break;
            Enemy enemy;
            enemy.character = character;
            enemy.op = dynamic_cast<EnemyOperator*>(character->GetOperator());
            enemy.action = dynamic_cast<EnemyActionCtrl*>(character->GetActionCtrl());
            enemy.lock = dynamic_cast<EnemyLockTargetCtrl*>(character->GetLockTargetCtrl());
            if (enemy.op == nullptr || enemy.action == nullptr || enemy.lock == nullptr ||
                enemy.action->GetAttackCtrl() == nullptr || enemy.action->GetMovementCtrl() == nullptr)
                break;
            enemies.push_back(enemy);
        }
        ZKBench::Require(static_cast<zk_int32>(enemies.size()) == kEnemies,
                         "the character manager makes 50 enemies with their own controls");
        zk_int32 frame = 0;
        zk_int32 started = 0;
        for (; frame < 2 * kAttackPeriod; ++frame) started += RunFrame(enemies, frame);
        const ChrStatusRecord* status = enemies[0].character->GetStatusRecord();
        ZKBench::Require(started > 0 && status->availableAttackMask != 0,
                         "attacks start from the behaviour rows and their cool-downs are timed");
        for (auto _ : state) benchmark::DoNotOptimize(RunFrame(enemies, frame++));
        state.counters["enemies_per_second"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * kEnemies, benchmark::Counter::kIsRate);
        for (const Enemy& enemy : enemies) characters->DeleteCharacter(enemy.character);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    });
}
BENCHMARK(EnemyFiftyEnemiesOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace EnemyFrameBenchDetail
