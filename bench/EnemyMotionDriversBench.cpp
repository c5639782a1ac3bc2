// One frame of fifty enemies' motion drivers and node states: each enemy has its own network over
// one small definition that carries the enemy's names (the same fixed cost for every enemy), and
// its walk, attack and jump members and node-state controller bound to it. The enemies walk,
// turn, attack a locked target and ask for idle and a turn, so every member writes most of its
// parameters and sends its requests; the frame updates the members, then refreshes the node
// states.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"

namespace EnemyMotionDriversBench {

using namespace MotionSubTestSupport;

constexpr int kEnemyCount = 50;

struct Enemy {
    explicit Enemy(ZKKR::ZKAllocator* heap) : walk(heap), attack(heap), jump(heap), nodes(heap) {}
    EnemySubCharacter character;
    std::unique_ptr<MorphemeMotionCtrl> network;
    EnemyWalkMotionCtrl walk;
    EnemyAttackMotionCtrl attack;
    EnemyJumpMotionCtrl jump;
    EnemyMorphemeNodeCtrl nodes;
};

void BM_EnemyMotionDriversFrame(benchmark::State& state) {
    ZKTest::ChrMotionNetworkNames names;
    AddEnemyMemberNames(&names);
    SubWorld world(ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, ZKTest::MakeChrMotionNetwork(names)));
    std::vector<std::unique_ptr<Enemy>> enemies;
    for (int i = 0; i < kEnemyCount; ++i) {
        auto enemy = std::make_unique<Enemy>(world.heap());
        enemy->network = world.Make();
        if (enemy->network == nullptr) {
            state.SkipWithError("no network");
            return;
        }
        Enemy& e = *enemy;
        const bool bound = e.walk.Bind(&e.character, e.network.get()) &&
                           e.attack.Bind(&e.character, e.network.get()) &&
                           e.jump.Bind(&e.character, e.network.get()) && e.nodes.Bind(&e.character, e.network.get());
        if (!bound) {
            state.SkipWithError("a member did not bind");
            return;
        }
        e.character.enemyAction.moveVelocity = {0.5f, 0.0f, 2.0f, 0.0f};
        e.character.enemyAction.turnRate = 1.5f + 0.1f * static_cast<float>(i);
        e.character.enemyAction.moveDirection = {0.5f, 0.0f, 1.0f, 0.0f};
        e.character.lockOn.lockedTarget = &e.character.ownTarget;
        e.character.ownTarget.position = {1.0f, 0.5f, 3.0f, 1.0f};
        e.character.status.targetAngleSwitch = 1;
        e.character.status.targetDistanceSwitch = 1;
        e.character.status.controlModeByte = 2;
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(e.character.proxy, {0.0f, 0.5f, 2.0f, 0.0f});
        enemies.push_back(std::move(enemy));
    }
    auto frame = [&enemies]() {
        for (const std::unique_ptr<Enemy>& enemy : enemies) {
            Enemy& e = *enemy;
            ChrStatusRecord& status = e.character.status;
            status.attackRequestKind = 1;
            status.movementKind = status.movementKind == 1 ? 0 : 1;
            status.SetStatusFlag(ChrStatusFlag::IdleRequest, true);
            status.SetStatusFlag(ChrStatusFlag::QuickTurn, true);
            e.walk.Update(1.0f / 30.0f);
            e.attack.Update(1.0f / 30.0f);
            e.jump.Update(1.0f / 30.0f);
            e.nodes.UpdateNodeStates(1.0f / 30.0f);
        }
    };
    frame();
    ZKBench::Require(NetworkReader(enemies.front()->network.get()).IsPending("Turn"), "the walk sends its turn");
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEnemyCount);
    for (const std::unique_ptr<Enemy>& enemy : enemies) {
        enemy->nodes.Unbind();
        enemy->jump.Unbind();
        enemy->attack.Unbind();
        enemy->walk.Unbind();
    }
}
BENCHMARK(BM_EnemyMotionDriversFrame);

}  // namespace EnemyMotionDriversBench
