// The manager's frame over real blocks: registration ten a frame and settling, one creation a
// frame up to maxAlive, holds, removals below and above the limit, the population check's swaps
// and priorities, the four-player rule, and zone tracking; the target table over a long run of
// spawns and removals in the game's own frames.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"

namespace EnemyGeneratorManagerFrameTest {

using EnemyGeneratorTestWorld::At;
using EnemyGeneratorTestWorld::GeneratorSpec;
using EnemyGeneratorTestWorld::World;

constexpr zk_int32 kMap = 0x0A010000;
constexpr zk_int32 kSlot = 2;

class FrameTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        world = std::make_unique<World>(game);
        manager = world->Manager();
    }
    void TearDown() override {
        CharacterManager* characters = world->Characters();
        world.reset();
        characters->ClearLists();
        GameTest::TearDown();
    }

    // A block of the generators in the player's zone, with the player there, under the limit
    // (0: the default).
    World::Area& Block(const std::vector<GeneratorSpec>& specs, zk_uint8 maxAlive = 0) {
        World::Area& area = world->AddArea(kSlot, kMap, specs);
        // The limit comes from the observed part's brightness data once the part is tracked.
        if (maxAlive != 0) {
            manager->SetMaxAlive(maxAlive);
            area.floor.hasBrightnessComponent = true;
            area.floor.brightnessData[2] = maxAlive;
        }
        world->Observe(area);
        EXPECT_NE(world->AddPlayer(), nullptr);
        return area;
    }
    static std::vector<GeneratorSpec> Row(zk_uint32 count, zk_float32 spacing = 1.0f) {
        std::vector<GeneratorSpec> specs;
        for (zk_uint32 i = 0; i < count; ++i) specs.push_back(At(i + 1, spacing * static_cast<zk_float32>(i)));
        return specs;
    }
    EnemyGeneratorCtrl* Generator(zk_uint32 index) const { return world->Generator(kSlot, index); }
    void EnableSpawning() { manager->SetHoldFlags(EnemyGeneratorManager::kSpawningEnabled); }
    // Frames until the predicate holds (at most bound); answers whether it held.
    template <class Done>
    bool RunUntil(int bound, Done done) {
        for (int i = 0; i < bound && !done(); ++i) world->Frame();
        return done();
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<World> world;
    EnemyGeneratorManager* manager = nullptr;
};

TEST_F(FrameTest, TenRegisterAFrameAndTheBlockSettlesOnceTheirCountHolds) {
    Block(Row(25));
    std::vector<zk_uint32> registered;
    zk_uint32 previous = 0xFFFFFFFFu;
    bool settled = false;
    for (int frame = 0; frame < 12; ++frame) {
        world->Frame();
        const zk_uint32 count = world->Count(EnemyGeneratorState::Registered);
        registered.push_back(count);
        if (count != previous) {
            EXPECT_FALSE(manager->IsSettled()) << "frame " << frame;
        }
        previous = count;
        settled = manager->IsSettled();
    }
    EXPECT_EQ(registered[0], 15u);
    EXPECT_EQ(registered[1], 5u);
    EXPECT_EQ(registered[2], 0u);
    EXPECT_TRUE(settled);
    // Spawning is off: every generator waits in Idle with its resources.
    EXPECT_EQ(world->Count(EnemyGeneratorState::Idle), 25u);
    EXPECT_EQ(manager->GetAliveCount(), 0);
    EXPECT_EQ(manager->GetZoneMapId(), kMap);
    EXPECT_EQ(manager->GetZone(), 1);
}

// A generator registers once its area is active or has just become ready (load state 1 after
// 0), and, with an activation event, once that event runs in its map.
TEST_F(FrameTest, GeneratorsRegisterInAReadyAreaOnceTheirEventRuns) {
    std::vector<GeneratorSpec> specs = {At(1, 1.0f), At(2, 2.0f)};
    specs[1].activationEvent = 77;
    World::Area& area = Block(specs);
    area.area.active = false;
    area.area.generatorLoadState = 0;
    world->Frames(3);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Registered), 2u);
    area.area.generatorLoadState = 1;
    world->Frame();
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Preparing);
    EXPECT_EQ(Generator(1)->state, EnemyGeneratorState::Registered);
    // Ready only on the frame it became so: an area neither active nor newly ready waits.
    game->GetEventManager()->runningEvents.push_back({kMap, 77});
    world->Frames(3);
    EXPECT_EQ(Generator(1)->state, EnemyGeneratorState::Registered);
    area.area.active = true;
    world->Frame();
    EXPECT_NE(Generator(1)->state, EnemyGeneratorState::Registered);
    game->GetEventManager()->runningEvents.clear();
}

TEST_F(FrameTest, OneCharacterIsCreatedAFrameUpToTheLimit) {
    Block(Row(20));
    EnableSpawning();
    zk_int32 alive = 0;
    for (int frame = 0; frame < 200; ++frame) {
        world->Frame();
        EXPECT_LE(manager->GetSpawnsThisFrame(), 1);
        EXPECT_LE(manager->GetAliveCount() - alive, 1) << "frame " << frame;
        alive = manager->GetAliveCount();
    }
    EXPECT_EQ(alive, 15);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Active), 15u);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Ready), 5u);
    // The nearest fifteen (the player stands at the origin, generator i at x = i).
    for (zk_uint32 i = 0; i < 20; ++i)
        EXPECT_EQ(Generator(i)->state, i < 15 ? EnemyGeneratorState::Active : EnemyGeneratorState::Ready) << i;
    EXPECT_TRUE(manager->IsSettled());
}

TEST_F(FrameTest, ACutSceneHoldStopsCreationButNotRemoval) {
    Block(Row(3));
    manager->SetHoldFlags(EnemyGeneratorManager::kHoldCutScene);
    EnableSpawning();
    world->Frames(60);
    EXPECT_EQ(manager->GetAliveCount(), 0);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Ready), 3u);
    manager->ClearHoldFlags(EnemyGeneratorManager::kHoldCutScene);
    ASSERT_TRUE(RunUntil(10, [&] { return manager->GetAliveCount() == 3; }));
    // Held again, a character whose record is held leaves, one a frame, and none comes back.
    manager->SetHoldFlags(EnemyGeneratorManager::kHoldCutScene);
    for (zk_uint32 i = 0; i < 3; ++i) Generator(i)->GetRecord()->holdByte = 1;
    std::vector<zk_int32> alive;
    for (int frame = 0; frame < 4; ++frame) {
        world->Frame();
        alive.push_back(manager->GetAliveCount());
    }
    EXPECT_EQ(alive, (std::vector<zk_int32>{2, 1, 0, 0}));
    EXPECT_EQ(world->Count(EnemyGeneratorState::Despawning), 0u);
}

TEST_F(FrameTest, AboveTheLimitEveryExtraCharacterLeavesInOneFrame) {
    Block(Row(5));
    EnableSpawning();
    ASSERT_TRUE(RunUntil(20, [&] { return manager->GetAliveCount() == 5; }));
    manager->SetMaxAlive(2);
    world->Frame();
    EXPECT_EQ(manager->GetAliveCount(), 2);
    // The farthest ones went (sorted by distance), and the list was walked to its end.
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Active);
    EXPECT_EQ(Generator(1)->state, EnemyGeneratorState::Active);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Despawning), 0u);
    manager->SetMaxAlive(0);
    world->Frame();
    EXPECT_EQ(manager->GetAliveCount(), 0);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Active), 0u);
}

// A reload unloads every block and starts a new map: the blocks built again register, request
// their characters' resources and create their characters again.
TEST_F(FrameTest, BlocksBuiltAgainAfterEveryBlockWentCreateTheirCharactersAgain) {
    World::Area& area = Block(Row(2));
    EnableSpawning();
    ASSERT_TRUE(RunUntil(20, [&] { return manager->GetAliveCount() == 2; }));
    manager->DestroyAllBlocks();
    world->Characters()->ProcessPendingDeletes();
    manager->ResetForNewMap();
    EXPECT_EQ(manager->GetResourceCount(), 0u);
    manager->RequestBlockCreate(&area.area, &area.generatorTable);
    EnableSpawning();
    ASSERT_TRUE(RunUntil(60, [&] { return manager->GetAliveCount() == 2; }))
        << "resources " << manager->GetResourceCount() << ", preparing "
        << world->Count(EnemyGeneratorState::Preparing);
    EXPECT_EQ(manager->GetResourceCount(), 2u);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Active), 2u);
}

// Destroying a block takes its generators out of every list first, so no list keeps a freed
// generator; a second creation request for a slot that has its block builds nothing over it.
TEST_F(FrameTest, ADestroyedBlockLeavesNoGeneratorInTheLists) {
    Block(Row(4));
    EnableSpawning();
    ASSERT_TRUE(RunUntil(20, [&] { return manager->GetAliveCount() == 4; }));
    EnemyGeneratorAreaCtrl* block = manager->GetAreaCtrlAt(kSlot);
    manager->RequestBlockCreate(world->Maps()->GetAreaCtrl(kSlot), nullptr);
    world->Frame();
    EXPECT_EQ(manager->GetAreaCtrlAt(kSlot), block);
    EXPECT_EQ(manager->GetAliveCount(), 4);
    manager->RequestBlockDestroy(kSlot);
    EXPECT_EQ(manager->GetAreaCtrlAt(kSlot), nullptr);
    EXPECT_EQ(manager->GetAliveCount(), 0);
    EXPECT_EQ(manager->GetResourceCount(), 0u);
    for (zk_uint32 s = 0; s < kEnemyGeneratorStateCount; ++s) {
        EXPECT_EQ(manager->GetStateCount(static_cast<EnemyGeneratorState>(s)), 0u) << s;
        EXPECT_EQ(manager->GetStateHead(static_cast<EnemyGeneratorState>(s)), nullptr) << s;
    }
    world->Frames(3);
    EXPECT_EQ(world->Characters()->GetActiveList().size(), 1u);  // the player
}

// Leaving a zone removes the character at once and gives up the resources; the Leave stage then
// lets the generator rest in Dormant, where it stays.
TEST_F(FrameTest, ALeavingGeneratorRestsDormantOnceItsCharacterIsGone) {
    Block(Row(3));
    EnableSpawning();
    ASSERT_TRUE(RunUntil(10, [&] { return manager->GetAliveCount() == 3; }));
    EnemyGeneratorCtrl* leaving = Generator(0);
    const zk_uint32 resources = manager->GetResourceCount();
    manager->MoveToState(EnemyGeneratorState::Leaving, leaving);
    EXPECT_EQ(manager->GetAliveCount(), 2);
    EXPECT_EQ(leaving->GetRecord()->GetCharacter(), nullptr);
    EXPECT_EQ(manager->GetResourceCount(), resources - 1);
    EXPECT_FALSE(leaving->flags & EnemyGeneratorCtrl::kFlagResources);
    world->Frame();
    EXPECT_EQ(leaving->state, EnemyGeneratorState::Dormant);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Leaving), 0u);
    world->Frames(30);
    EXPECT_EQ(leaving->state, EnemyGeneratorState::Dormant);
    EXPECT_EQ(manager->GetAliveCount(), 2);
}

TEST_F(FrameTest, ANearerWaitingGeneratorTakesTheFarCharactersPlaceAtTheNextCheck) {
    // Two far generators spawn first; a near one waits for its flag (predicate 10).
    std::vector<GeneratorSpec> specs = {At(1, 50.0f), At(2, 60.0f), At(3, 5.0f)};
    specs[2].spawnPredicate = 10;
    Block(specs, 2);
    EnableSpawning();
    ASSERT_TRUE(RunUntil(20, [&] { return manager->GetAliveCount() == 2; }));
    world->Frames(5);
    EnemyGeneratorCtrl* near = Generator(2);
    ASSERT_EQ(near->state, EnemyGeneratorState::Idle);
    near->flags |= EnemyGeneratorCtrl::kFlagBit0;
    ASSERT_TRUE(RunUntil(5, [&] { return near->state == EnemyGeneratorState::Active; }));
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Active);
    EXPECT_NE(Generator(1)->state, EnemyGeneratorState::Active);
    // Two more seconds of checks change nothing: the far one within the limit stays.
    world->Frames(120);
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Active);
    EXPECT_EQ(near->state, EnemyGeneratorState::Active);
    EXPECT_EQ(manager->GetAliveCount(), 2);
}

TEST_F(FrameTest, AFarPriorityGeneratorSpawnsBeforeANearOne) {
    std::vector<GeneratorSpec> specs = {At(1, 3.0f), At(2, 80.0f)};
    specs[1].paramFlags |= EnemyGeneratorParamRow::kSpawnPriority;
    Block(specs, 1);
    EnableSpawning();
    ASSERT_TRUE(RunUntil(20, [&] { return manager->GetAliveCount() == 1; }));
    world->Frames(120);
    EXPECT_EQ(Generator(1)->state, EnemyGeneratorState::Active);
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Ready);
    EXPECT_EQ(manager->GetMaxAlive(), 1);
}

TEST_F(FrameTest, WithFourPlayersKindFourGeneratorsStayReady) {
    std::vector<GeneratorSpec> specs = {At(1, 1.0f), At(2, 2.0f)};
    specs[0].kind = 4;
    Block(specs);
    for (int i = 0; i < 3; ++i) ASSERT_NE(world->AddPlayer(2), nullptr);
    EnableSpawning();
    world->Frames(60);
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Ready);
    EXPECT_EQ(Generator(1)->state, EnemyGeneratorState::Active);
    EXPECT_EQ(manager->GetAliveCount(), 1);
}

TEST_F(FrameTest, ANewObservedPartCountsAfterHalfASecondOrAtOnceWhenTheOldIsGone) {
    World::Area& area = Block(Row(1));
    MapEntity second;
    second.SetPartType(1);
    second.SetAreaSlot(kSlot);
    second.SetIndex(1);
    second.SetMapId(kMap);
    second.zoneByte = 2;
    area.entities.entries.push_back(&second);
    world->Frame();
    ASSERT_EQ(manager->GetZone(), 1);
    EXPECT_EQ(manager->GetObservedPart(), GameEntityHandle::FromEntity(&area.floor));

    world->Observe(&second);
    for (int i = 0; i < 4; ++i) world->Frame(0.1f);
    EXPECT_EQ(manager->GetZone(), 1);
    world->Frame(0.1f);
    EXPECT_EQ(manager->GetZone(), 2);
    EXPECT_EQ(manager->GetPrevZone(), 1);
    EXPECT_EQ(manager->GetObservedPart(), GameEntityHandle::FromEntity(&second));
    // The generator's zone mask holds every zone, so it stays; back to the first part, whose
    // handle the second no longer shares once the second leaves its table: at once.
    world->Observe(&area.floor);
    area.entities.entries.pop_back();
    world->Frame(0.01f);
    EXPECT_EQ(manager->GetZone(), 1);
    EXPECT_EQ(manager->GetObservedPart(), GameEntityHandle::FromEntity(&area.floor));
    // Outside observer state 2 nothing is tracked.
    world->Observe(&second, 0);
    world->Frames(60, 0.1f);
    EXPECT_EQ(manager->GetZone(), 1);
}

// A block at its limit, one character held to leave and one made each frame, for more spawns than
// the target table has rows, with the table's update after the generators and the characters'
// removals as the game's frame runs it: every removed character has released its target, so the
// table ends as large as it was when the block settled and never holds more than the leaving
// character's row besides.
TEST_F(FrameTest, ThousandsOfSpawnsAndRemovalsLeaveTheTargetTableAsLargeAsBefore) {
    constexpr zk_uint32 kGenerators = 32;
    Block(Row(kGenerators, 2.0f));
    EnableSpawning();
    ASSERT_TRUE(RunUntil(120, [&] { return manager->GetAliveCount() == manager->GetMaxAlive(); }));
    world->Frames(60);
    TargetManager* targets = game->GetTargetManager();
    ASSERT_NE(targets, nullptr);
    targets->Update();
    // A row for each generator and one for each live character.
    const zk_uint32 settled = targets->GetCount();
    ASSERT_EQ(settled, kGenerators + static_cast<zk_uint32>(manager->GetAliveCount()));
    // The population check runs every frame.
    const zk_float32 dt = manager->GetPopulationPeriod();
    zk_uint32 created = 0;
    zk_uint32 largest = 0;
    while (created <= TargetManager::kCapacity) {
        // The live character nearest the player (at the origin) is held, so it leaves this frame.
        EnemyGeneratorCtrl* leaving = nullptr;
        for (EnemyGeneratorCtrl* g = manager->GetStateHead(EnemyGeneratorState::Active); g != nullptr; g = g->next)
            if (leaving == nullptr || g->GetRecord()->position[0] < leaving->GetRecord()->position[0]) leaving = g;
        ASSERT_NE(leaving, nullptr);
        leaving->GetRecord()->holdByte = 1;
        world->Frame(dt);
        largest = std::max(largest, targets->GetCount());
        targets->Update();
        leaving->GetRecord()->holdByte = 0;
        ASSERT_EQ(manager->GetSpawnsThisFrame(), 1) << "after " << created << " spawns";
        ++created;
    }
    EXPECT_EQ(manager->GetAliveCount(), manager->GetMaxAlive());
    EXPECT_EQ(targets->GetCount(), settled);
    EXPECT_EQ(largest, settled + 1) << "only the leaving character's row waits for the update";
}

}  // namespace EnemyGeneratorManagerFrameTest
