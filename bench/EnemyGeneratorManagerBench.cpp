// One frame of the enemy-generator manager over a block of 256 generators in the player's zone,
// settled at its limit (15 alive, 241 waiting Ready): each timed frame, the nearest live
// character's record is held, so the frame moves it Active -> Despawning -> Idle, removes its
// character, runs the population check (every frame: its period is the frame time here) over the
// 256, and creates one character for the nearest waiting generator; then the hold is lifted so
// the generator waits again. The records' and blocks' own updates run as in the game, and so do
// the target table's and the navigation system's updates after them, which let go of what the
// removed character released.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchCheck.h"
#include "GameInPlayBench.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"

namespace EnemyGeneratorManagerBench {

using EnemyGeneratorTestWorld::World;

constexpr zk_int32 kSlot = 4;
constexpr zk_int32 kMap = 0x04000000;
constexpr zk_uint32 kGenerators = 256;

// The Active generator nearest the origin (where the player stands).
EnemyGeneratorCtrl* NearestActive(EnemyGeneratorManager* manager) {
    EnemyGeneratorCtrl* best = nullptr;
    zk_float32 bestDistance = 0.0f;
    for (EnemyGeneratorCtrl* g = manager->GetStateHead(EnemyGeneratorState::Active); g != nullptr; g = g->next) {
        const zk_float32* p = g->GetRecord()->position;
        const zk_float32 d = p[0] * p[0] + p[2] * p[2];
        if (best == nullptr || d < bestDistance) {
            best = g;
            bestDistance = d;
        }
    }
    return best;
}

void BM_FrameOf256Generators(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        auto world = std::make_unique<World>(game);
        std::vector<EnemyGeneratorTestWorld::GeneratorSpec> specs;
        // A 16 x 16 grid 2 m apart around the player.
        for (zk_uint32 i = 0; i < kGenerators; ++i)
            specs.push_back(EnemyGeneratorTestWorld::At(i + 1, 2.0f * static_cast<zk_float32>(i % 16) - 15.0f,
                                                        2.0f * static_cast<zk_float32>(i / 16) - 15.0f));
        world->Observe(world->AddArea(kSlot, kMap, specs));
        ZKBench::Require(world->AddPlayer() != nullptr, "the player stands in the block");
        EnemyGeneratorManager* manager = world->Manager();
        manager->SetHoldFlags(EnemyGeneratorManager::kSpawningEnabled);
        for (int i = 0; i < 120 && manager->GetAliveCount() < manager->GetMaxAlive(); ++i) world->Frame();
        world->Frames(60);
        ZKBench::Require(manager->GetAliveCount() == manager->GetMaxAlive() &&
                             manager->GetStateCount(EnemyGeneratorState::Ready) == kGenerators - 15,
                         "the block settled at its limit with the rest waiting");
        // The frame time is the population period: the check runs every frame.
        const zk_float32 dt = manager->GetPopulationPeriod();
        // After the generators, as in the game's frame, the target table's update drops the rows of
        // the targets the removed character released, and the navigation system's update frees
        // the navigation entities its AI released (on the control heap the characters share with
        // the map and the generators).
        TargetManager* targets = game->GetTargetManager();
        NvNavigationSystem* navigation = game->GetNavigationSystem();
        ZKKR::ZKAllocator* controlHeap = GetSeamlessAllocator(kSeamlessEnemyControl);
        ZKBench::Require(navigation != nullptr && controlHeap != nullptr,
                         "the game has its navigation system");
        auto frame = [&] {
            EnemyGeneratorCtrl* leaving = NearestActive(manager);
            leaving->GetRecord()->holdByte = 1;
            world->Frame(dt);
            targets->Update();
            navigation->Update(dt);
            leaving->GetRecord()->holdByte = 0;
            return manager->GetSpawnsThisFrame();
        };
        frame();
        const zk_uint32 rows = targets->GetCount();
        const zk_uint32 blocks = controlHeap->GetAllocatedBlockCount();
        zk_int64 created = 0;
        for (auto _ : state) created += frame();
        ZKBench::Require(created == state.iterations(), "every frame created one character");
        ZKBench::Require(manager->GetAliveCount() == manager->GetMaxAlive(), "the block stayed at its limit");
        ZKBench::Require(targets->GetCount() == rows && controlHeap->GetAllocatedBlockCount() == blocks,
                         "the target table and the control heap hold what they held before the timed frames");
        CharacterManager* characters = world->Characters();
        world.reset();
        characters->ClearLists();
    });
}
BENCHMARK(BM_FrameOf256Generators)->Unit(benchmark::kMicrosecond);

}  // namespace EnemyGeneratorManagerBench
