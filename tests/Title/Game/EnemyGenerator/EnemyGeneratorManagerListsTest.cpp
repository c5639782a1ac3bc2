// The manager's state lists under any sequence of moves, its pending block requests, and the
// manager the game in play makes.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EnemyGeneratorManagerListsTest {

// Pushes bare generators straight through MoveToState and reads back the state lists, the resource
// list and the population timer, mostly without running a frame. The lists are chained through
// each generator's own next pointer, so a wrong move shows up as a lost, doubled or looping entry.
// PendingTest builds on this fixture and adds areas placed in the map manager, which give the
// block requests a slot to name. The two tests at the end start a game of their own, step it
// through whole frames and have to tear it down by hand in a fixed order.
class ListsTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        manager = game->GetEnemyGeneratorManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // Left to the fixture's destructor, the generators would go only after the base teardown
        // had run.
        generators.clear();
        GameTest::TearDown();
    }

    // A generator of no block (no rows): only its state byte and link are used.
    EnemyGeneratorCtrl* Add() {
        EnemyGeneratorCtrl::CreateInfo info;
        // The index equals the position in the vector; ExpectListsConsistent relies on that when
        // it counts visits by GetIndex.
        info.index = static_cast<zk_uint16>(generators.size());
        // The lists link generators by address, so each one is allocated separately and stays put
        // when the vector grows.
        generators.push_back(std::make_unique<EnemyGeneratorCtrl>(info));
        return generators.back().get();
    }

    // Every generator sits in exactly the list of its state byte, and each count is its list's
    // length.
    void ExpectListsConsistent() const {
        std::vector<int> seen(generators.size(), 0);
        for (zk_uint32 s = 0; s < kEnemyGeneratorStateCount; ++s) {
            const auto state = static_cast<EnemyGeneratorState>(s);
            zk_uint32 length = 0;
            for (EnemyGeneratorCtrl* g = manager->GetStateHead(state); g != nullptr; g = g->next) {
                // Bounds the walk: with 24 generators a 25th link can only mean a loop, and the
                // assertion then leaves this helper instead of running forever.
                ASSERT_LE(++length, generators.size()) << "list " << s << " loops";
                EXPECT_EQ(g->state, state);
                ++seen[g->GetIndex()];
            }
            EXPECT_EQ(manager->GetStateCount(state), length) << "list " << s;
        }
        // A 0 here is a generator that dropped out of every list, a 2 one that was reached twice.
        for (zk_size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "generator " << i;
    }

    GameManagerImp* game = nullptr;
    EnemyGeneratorManager* manager = nullptr;
    std::vector<std::unique_ptr<EnemyGeneratorCtrl>> generators;
};

TEST_F(ListsTest, EveryGeneratorSitsInOneListWhateverTheMoves) {
    // This first move puts each generator into a list, which the check needs before it can find
    // every one exactly once.
    for (int i = 0; i < 24; ++i) manager->MoveToState(EnemyGeneratorState::Dormant, Add());
    ExpectListsConsistent();
    // The standard fixes mt19937's output for a given seed, so a failure repeats on every run. The
    // lists are not reset between seeds; each run goes on from where the last one ended.
    for (unsigned seed : {1u, 7u, 1234u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        for (int step = 0; step < 400; ++step) {
            EnemyGeneratorCtrl* g = generators[random() % generators.size()].get();
            // The drawn state may be the one the generator already has, so moves into its own list
            // are covered too.
            manager->MoveToState(static_cast<EnemyGeneratorState>(random() % kEnemyGeneratorStateCount), g);
            if (step % 50 == 0) ExpectListsConsistent();
        }
        ExpectListsConsistent();
    }
    // A null generator must leave every list and count as it was.
    manager->MoveToState(EnemyGeneratorState::Idle, nullptr);
    ExpectListsConsistent();
}

TEST_F(ListsTest, PreparingWantsResourcesAndDormantOrLeavingGivesThemUp) {
    EnemyGeneratorCtrl* a = Add();
    EnemyGeneratorCtrl* b = Add();
    manager->MoveToState(EnemyGeneratorState::Preparing, a);
    manager->MoveToState(EnemyGeneratorState::Preparing, b);
    // A second move into the list it is in changes nothing.
    manager->MoveToState(EnemyGeneratorState::Preparing, a);
    ASSERT_EQ(manager->GetResourceCount(), 2u);
    // A move links at the front: b came after a, so b is the head. Had the repeated move taken a
    // out and put it back, a would be the head here.
    EXPECT_EQ(manager->GetStateHead(EnemyGeneratorState::Preparing), b);
    EXPECT_EQ(manager->GetStateCount(EnemyGeneratorState::Preparing), 2u);
    manager->MoveToState(EnemyGeneratorState::Idle, a);
    // Idle keeps the resources that Preparing asked for; only the moves below give them up.
    EXPECT_EQ(manager->GetResourceCount(), 2u);
    manager->MoveToState(EnemyGeneratorState::Leaving, a);
    ASSERT_EQ(manager->GetResourceCount(), 1u);
    // The entry that remains is found at index 0, with no gap where a was.
    EXPECT_EQ(manager->GetResource(0), b);
    manager->MoveToState(EnemyGeneratorState::Dormant, b);
    EXPECT_EQ(manager->GetResourceCount(), 0u);
}

TEST_F(ListsTest, ReadyOfAFreshRecordRunsThePopulationCheckNextFrame) {
    EnemyGeneratorCtrl* g = Add();
    manager->MoveToState(EnemyGeneratorState::Idle, g);
    EXPECT_EQ(manager->GetPopulationTimer(), 0.0f);
    manager->MoveToState(EnemyGeneratorState::Ready, g);
    // The move sets the timer to exactly one period, so the check is due without waiting for the
    // time to build up.
    EXPECT_EQ(manager->GetPopulationTimer(), manager->GetPopulationPeriod());
}

class PendingTest : public ListsTest {
protected:
    MapAreaCtrl* Area(zk_int32 slot) {
        areas.push_back(std::make_unique<MapAreaCtrl>());
        // The map manager is handed a plain pointer; the fixture keeps ownership.
        ZKTest::SetMapAreaCtrl(game->GetMapManager(), slot, areas.back().get());
        return areas.back().get();
    }
    // Not cleared in TearDown, so the areas outlive the teardown of the game whose map manager
    // points to them.
    std::vector<std::unique_ptr<MapAreaCtrl>> areas;
};

TEST_F(PendingTest, ASlotIsPendingOnceAndAFifthSlotIsDropped) {
    MapAreaCtrl* three = Area(3);
    manager->RequestBlockCreate(three, nullptr);
    manager->RequestBlockCreate(three, nullptr);
    EXPECT_EQ(manager->GetPendingCreate(0), 3);
    // -1 marks a free entry, so the repeated request for slot 3 took no second one.
    EXPECT_EQ(manager->GetPendingCreate(1), -1);
    // Slots 5, 6 and 7 fill entries 1 to 3; slot 8 then finds all four taken and is dropped
    // without disturbing them.
    for (zk_int32 slot : {5, 6, 7, 8}) manager->RequestBlockCreate(Area(slot), nullptr);
    const zk_int8 expected[4] = {3, 5, 6, 7};
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_EQ(manager->GetPendingCreate(i), expected[i]) << i;
    // A destroy request takes the slot's creation back; the freed entry serves the next slot.
    manager->RequestBlockDestroy(5);
    // The entry is freed in place: had the later ones moved up, slot 6 would be here.
    EXPECT_EQ(manager->GetPendingCreate(1), -1);
    // The last area made is the one for slot 8, dropped earlier; it now lands in the freed entry
    // 1.
    manager->RequestBlockCreate(areas.back().get(), nullptr);
    EXPECT_EQ(manager->GetPendingCreate(1), 8);
    // Slots outside 0..41 are never pending.
    MapAreaCtrl outside;
    outside.slot = 42;
    manager->RequestBlockCreate(&outside, nullptr);
    // Clears the pending requests as well, though no block has been built yet.
    manager->DestroyAllBlocks();
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_EQ(manager->GetPendingCreate(i), -1) << i;
}

TEST_F(PendingTest, AnAreaWithoutTablesBuildsAnEmptyBlock) {
    MapAreaCtrl* area = Area(2);
    area->mapId = 0x0A000000;
    manager->RequestBlockCreate(area, nullptr);
    // The request only queues the slot; the block is built once frames run.
    game->Step(GameFrameRecord{1.0f / 60.0f});
    manager->Update(GameFrameRecord{1.0f / 60.0f});
    EXPECT_EQ(manager->GetPendingCreate(0), -1);
    ASSERT_NE(manager->GetAreaCtrlAt(2), nullptr);
    // The lookup by map id and the one by slot must reach the same block.
    EXPECT_EQ(manager->GetAreaCtrl(0x0A000000), manager->GetAreaCtrlAt(2));
    EXPECT_EQ(manager->GetBlock(0x0A000000), manager->GetBlockAt(2));
    EXPECT_EQ(manager->GetAreaCtrlAt(2)->GetCount(), 0u);
    EXPECT_EQ(manager->GetAreaCtrl(-1), nullptr);
    // Unlike creation, destruction takes effect within the call, with no frame in between.
    manager->RequestBlockDestroy(2);
    EXPECT_EQ(manager->GetAreaCtrlAt(2), nullptr);
    EXPECT_EQ(manager->GetBlockAt(2), nullptr);
}

// The game in play over the stand-in map, which asks for no block: the game's manager is this
// class, and 300 frames leave it with nothing to do and no character made.
TEST(EnemyGeneratorGameInPlay, ThreeHundredFramesWithoutABlockMakeNoCharacter) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = ZKTest::StartGameInPlay(&clock, memory);
    ASSERT_NE(game, nullptr);
    EnemyGeneratorManager* manager = game->GetEnemyGeneratorManager();
    ASSERT_NE(manager, nullptr);
    for (int frame = 0; frame < 300; ++frame) {
        clock.AdvanceMilliseconds(16);
        game->Step(GameFrameRecord{1.0f / 60.0f});
    }
    EXPECT_EQ(game->GetState(), kGameStateInGame);
    EXPECT_EQ(manager->GetAliveCount(), 0);
    for (zk_uint32 s = 0; s < kEnemyGeneratorStateCount; ++s)
        EXPECT_EQ(manager->GetStateCount(static_cast<EnemyGeneratorState>(s)), 0u) << s;
    for (zk_int32 slot = 0; slot < EnemyGeneratorManager::kSlotCount; ++slot)
        EXPECT_EQ(manager->GetAreaCtrlAt(slot), nullptr) << slot;
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_EQ(manager->GetPendingCreate(i), -1);
    EXPECT_EQ(manager->GetResourceCount(), 0u);
    // Spawning was enabled when the play loaded.
    EXPECT_TRUE(manager->GetHoldFlags() & EnemyGeneratorManager::kSpawningEnabled);
    // The game goes before the heaps are released, and the clock pointer is reset last because the
    // clock is a local of this test.
    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ZKKR::SetClock(nullptr);
    AppLog::SetEnabled(true);
}

// The game manager drives the manager through a reload: leaving holds creation, the area unload
// destroys every block, and the new map starts with nothing pending while play (and spawning)
// goes on.
TEST(EnemyGeneratorGameInPlay, AReloadHoldsCreationAndDestroysTheBlocks) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = ZKTest::StartGameInPlay(&clock, memory);
    ASSERT_NE(game, nullptr);
    // Steps until the state is reached, for at most 2000 frames of 0.1 s, or 200 s of game time. A
    // state that already holds returns true without a step.
    auto step = [&](zk_int32 state) {
        for (int i = 0; i < 2000 && game->GetState() != state; ++i) game->Step(GameFrameRecord{0.1f});
        return game->GetState() == state;
    };
    ASSERT_TRUE(step(kGameStateInGame));
    // The inner scope ends the test world before the game manager is destroyed.
    EnemyGeneratorManager* manager = game->GetEnemyGeneratorManager();
    {
        EnemyGeneratorTestWorld::World world(game, false);
        world.AddArea(6, 0x06000000, {EnemyGeneratorTestWorld::At(1, 0.0f), EnemyGeneratorTestWorld::At(2, 1.0f)});
        game->Step(GameFrameRecord{0.1f});
        ASSERT_NE(manager->GetAreaCtrlAt(6), nullptr);
        ASSERT_TRUE(game->RequestReload(GameManagerImp::MakeDefaultStartRecord(), false));
        // The hold is set by the request itself, before any further frame could create a
        // character.
        EXPECT_TRUE(manager->GetHoldFlags() & EnemyGeneratorManager::kHoldGameManager);
        ASSERT_TRUE(step(kGameStateWaitUnload));
        EXPECT_EQ(manager->GetAreaCtrlAt(6), nullptr);
        for (zk_uint32 s = 0; s < kEnemyGeneratorStateCount; ++s)
            EXPECT_EQ(manager->GetStateCount(static_cast<EnemyGeneratorState>(s)), 0u) << s;
        // Waiting for the unload state first matters: asked for while still in game, this step
        // would succeed at once and prove nothing about the reload.
        ASSERT_TRUE(step(kGameStateInGame));
        EXPECT_FALSE(manager->GetHoldFlags() & EnemyGeneratorManager::kHoldGameManager);
        EXPECT_TRUE(manager->GetHoldFlags() & EnemyGeneratorManager::kSpawningEnabled);
    }
    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ZKKR::SetClock(nullptr);
    AppLog::SetEnabled(true);
}

}  // namespace EnemyGeneratorManagerListsTest
