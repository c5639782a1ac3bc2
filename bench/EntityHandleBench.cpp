// Handle resolution as game code does it on every use: 10,000 look-ups per iteration through the
// game manager's play managers, of character handles over a full slot table and of entity handles
// of several kinds. The counter "lookups_per_second" is the rate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "GameInPlayBench.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/BulletParamWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EntityHandleBench {

constexpr int kLookups = 10000;

// Every slot of the character manager filled, one generator block, one loaded area, 64 live
// bullets; the handles the loop resolves, one of each in turn.
struct World {
    std::vector<std::unique_ptr<CharacterCtrlBase>> characters;
    MapAreaCtrl area;
    MapEntityTable entities;
    std::vector<std::unique_ptr<MapEntity>> mapEntities;
    std::unique_ptr<EnemyGeneratorTestWorld::World> generatorWorld;
    std::vector<EnemyGeneratorCtrl*> generatorCtrls;
    std::vector<BulletObject*> bulletObjects;
    ZKTest::BulletTableLoader bulletTables;
    std::vector<ChrHandle> chrHandles;
    std::vector<GameEntityHandle> entityHandles;

    bool Build(GameWorld* game) {
        CharacterManager* chr = game->GetCharacterManager();
        MapManager* maps = game->GetMapManager();
        EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager();
        BulletManager* bullets = game->GetBulletManager();
        if (!chr || !maps || !generators || !bullets) return false;
        // One bullet row that lives until the bullets are cleared.
        bulletTables.Attach(bullets);
        if (!bulletTables.Deliver(BulletManager::kBulletParam,
                                  {ZKTest::ChrParamRow(1, ZKTest::kBulletParamRowSize).F32(72, -1.0f)}))
            return false;
        bullets->SetNextBulletId(100);
        for (zk_uint32 slot = 0; slot < CharacterManager::kSlotCount; ++slot) {
            characters.push_back(std::make_unique<CharacterCtrlBase>(nullptr, slot, chr->GetNextSerial()));
            characters.back()->SetChrType(static_cast<zk_int8>(slot % 17));
            // The bench owns its characters: the manager's reference comes on top of its own.
            // (Player-bodied players, phantoms and ghosts are refused here: their handles stay
            // unresolved, as stale handles would.)
            characters.back()->AddReference();
            chr->RegisterCharacter(characters.back().get());
            chrHandles.push_back(ChrHandle().Assign(characters.back().get()));
        }
        area.buildStep = 12;
        area.entityTable = &entities;
        ZKTest::SetMapAreaCtrl(maps, 3, &area);
        for (zk_int16 i = 0; i < 64; ++i) {
            mapEntities.push_back(std::make_unique<MapEntity>());
            mapEntities.back()->SetPartType(1);
            mapEntities.back()->SetAreaSlot(3);
            mapEntities.back()->SetIndex(i);
            entities.entries.push_back(mapEntities.back().get());
            BulletCreateInfo info;
            info.bulletParamId = 1;
            bulletObjects.push_back(bullets->CreateBullet(info, 0));
            if (!bulletObjects.back()) return false;
        }
        // A block of 64 generators in slot 7.
        generatorWorld = std::make_unique<EnemyGeneratorTestWorld::World>(static_cast<GameManagerImp*>(game), false);
        std::vector<EnemyGeneratorTestWorld::GeneratorSpec> specs;
        for (zk_uint32 id = 1; id <= 64; ++id) specs.push_back(EnemyGeneratorTestWorld::At(id, 0.0f));
        generatorWorld->AddArea(7, 0x07000000, specs);
        generators->CreateBlock(7);
        for (zk_uint32 i = 0; i < 64; ++i) {
            generatorCtrls.push_back(generatorWorld->Generator(7, i));
            if (!generatorCtrls.back()) return false;
        }
        for (int i = 0; i < 64; ++i) {
            entityHandles.push_back(GameEntityHandle::FromEntity(characters[i].get()));
            entityHandles.push_back(GameEntityHandle::FromEntity(mapEntities[i].get()));
            entityHandles.push_back(GameEntityHandle::FromEntity(generatorCtrls[i]));
            entityHandles.push_back(GameEntityHandle::FromEntity(bulletObjects[i]));
        }
        return true;
    }
    void Release(GameWorld* game) {
        CharacterManager* chr = game->GetCharacterManager();
        for (const auto& character : characters) chr->UnregisterCharacter(character.get());
        ZKTest::SetMapAreaCtrl(game->GetMapManager(), 3, nullptr);
        generatorCtrls.clear();
        generatorWorld.reset();
        game->GetBulletManager()->Clear();
        bulletTables.Shutdown();
    }
};

// Runs loop(world) over a world of every entity kind built in a game manager in play.
template <class Loop>
void RunInPlay(benchmark::State& state, Loop loop) {
    GameInPlayBench::RunInPlay(state, [&state, &loop](GameManagerImp* manager, GameFrameRecord&) {
        World world;
        if (!world.Build(manager)) {
            state.SkipWithError("a manager is missing");
            return;
        }
        // Handles that do not resolve would time the miss path alone.
        zk_size_t characters = 0;
        for (const ChrHandle& handle : world.chrHandles) characters += handle.GetActiveCharacter() != nullptr ? 1 : 0;
        zk_size_t entities = 0;
        for (const GameEntityHandle& handle : world.entityHandles) entities += handle.GetEntity() != nullptr ? 1 : 0;
        ZKBench::Require(characters >= world.chrHandles.size() / 2 && entities >= 3 * 64,
                         "most character handles and the map entity, generator and bullet handles resolve");
        for (auto _ : state) loop(world);
        state.counters["lookups_per_second"] =
            benchmark::Counter(kLookups, benchmark::Counter::kIsIterationInvariantRate);
        world.Release(manager);
    });
}

void BM_ChrHandleGetActiveCharacter(benchmark::State& state) {
    RunInPlay(state, [](World& world) {
        const zk_size_t count = world.chrHandles.size();
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(world.chrHandles[static_cast<zk_size_t>(i) % count].GetActiveCharacter());
    });
}
BENCHMARK(BM_ChrHandleGetActiveCharacter)->Unit(benchmark::kMicrosecond);

// Characters, map entities, generators and bullets in turn (the bullet search is linear over 64).
void BM_GameEntityHandleGetEntity(benchmark::State& state) {
    RunInPlay(state, [](World& world) {
        const zk_size_t count = world.entityHandles.size();
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(world.entityHandles[static_cast<zk_size_t>(i) % count].GetEntity());
    });
}
BENCHMARK(BM_GameEntityHandleGetEntity)->Unit(benchmark::kMicrosecond);

}  // namespace EntityHandleBench
