/*
 * Exercises the game manager's construction, seeding, failed start and destruction, then the
 * screen fade, the default map entry record and the broadcasts. Most tests run on the GameTest
 * fixture, whose manual clock and start helpers they use. There is one global game manager at a
 * time, so free functions such as IsFading and StartFadeToOne act on it and are also called here
 * before it exists. Two helpers put the map manager into a world whose area is not built and take
 * it out again; they are called as a pair, in that order.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/GameMapEvent.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/MaterialSystem.h"
#include "Title/StandIns/FallbackPlayerControl.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/StandIns/PlacedAreaLayout.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace GameManagerTest {

using GameTestSupport::GameTest;
using GameTestSupport::Lines;

// Compares the whole xorshift state instead of one drawn number, since different seeds could agree
// on a single output.
bool SameState(const RandomGenerator& a, const RandomGenerator& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

TEST_F(GameTest, ConstructionSetsTheDefaultsAndTheHeapsInTheirOrder) {
    GameManager* manager = CreateGameManager(GetGlobalHeapAllocator());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetRandomSeed(), 123456789u);
    // A fresh generator with the same seed gives the expected state, which also shows that
    // construction draws no number.
    EXPECT_TRUE(SameState(manager->GetRandom().state, XorShiftRandom(123456789u).state));
    EXPECT_EQ(std::vector<zk_float32>(manager->GetLastPlayerPosition(), manager->GetLastPlayerPosition() + 4),
              (std::vector<zk_float32>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(manager->GetFadeOrder(), 1);
    EXPECT_EQ(manager->GetSceneGraphDrawing(), 1);
    EXPECT_EQ(manager->GetFade(), nullptr);

    // Members are built in the order they lie in the object and destroyed in the reverse one.
    std::vector<std::pair<const void*, zk_int32>> heaps;
    // The address is the first half of the pair, so the sort below yields the order in memory
    // whatever order the getters are listed in.
    for (HeapMemory* heap : {&manager->GetRegulationHeap(), &manager->GetMenuHeap(), &manager->GetFaceGenHeap(),
                             &manager->GetMorphemeHeap(), &manager->GetSceneGraphHeap(), &manager->GetSfxHeap(),
                             &manager->GetHavokHeap(), &manager->GetPlayerHeap()})
        heaps.emplace_back(heap, heap->GetHeapId());
    std::sort(heaps.begin(), heaps.end());
    std::vector<zk_int32> order;
    for (const auto& heap : heaps) order.push_back(heap.second);
    // Heap 24 lies before heap 23: the layout does not follow the ids.
    EXPECT_EQ(order, (std::vector<zk_int32>{20, 21, 22, 24, 23, 25, 26, 28}));
    EXPECT_NE(dynamic_cast<RobustBiHeapMemory*>(&manager->GetMorphemeHeap()), nullptr);
    EXPECT_NE(dynamic_cast<BiHeapMemory*>(&manager->GetRegulationHeap()), nullptr);
}

TEST_F(GameTest, InitializeSeedsFromThePerformanceCounterAndClearsTheCameraPosition) {
    GameManager* manager = CreateGameManager(GetGlobalHeapAllocator());
    ASSERT_NE(manager, nullptr);
    // Non-zero values first, as the zeros checked at the end would otherwise prove nothing.
    manager->SetCameraPosition({1.0f, 2.0f, 3.0f, 1.0f});
    // The counter is wider than the seed: 0x1234'89ABCDEF leaves its low 32 bits, 0x89ABCDEF, and
    // the 0x1234 is dropped.
    clock.Advance(0x1234'89ABCDEFull);
    ASSERT_TRUE(manager->Initialize(Config(0)));
    EXPECT_EQ(manager->GetRandomSeed(), 0x89ABCDEFu);
    RandomGenerator expected;
    expected.Seed(0x89ABCDEFu);
    EXPECT_TRUE(SameState(manager->GetRandom().state, expected));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->GetCameraPosition()[i], 0.0f);
}

TEST_F(GameTest, DestroyGameManagerAnswersWhetherThereWasOne) {
    EXPECT_EQ(DestroyGameManager(GetGlobalHeapAllocator()), 0);
    ASSERT_NE(CreateGameManager(GetGlobalHeapAllocator()), nullptr);
    // A second creation hands back the existing manager and does not make another, so the single
    // destruction below is enough.
    EXPECT_EQ(CreateGameManager(GetGlobalHeapAllocator()), GetGameManager());
    EXPECT_EQ(DestroyGameManager(GetGlobalHeapAllocator()), 1);
    EXPECT_EQ(GetGameManager(), nullptr);
    EXPECT_EQ(DestroyGameManager(GetGlobalHeapAllocator()), 0);
}

TEST_F(GameTest, InitializeFailsWhenTheMapAllocatorTableGetsNoMemory) {
    // The game manager and its draw scene on the system heap; the global heap full.
    ZKKR::ZKAllocator* system = GetHeapAllocator(kAppHeapSystem);
    GameManager* manager = CreateGameManager(system);
    ASSERT_NE(manager, nullptr);
    GameManagerConfig config = Config(0);
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    std::vector<void*> filler;
    // Takes the largest free block again and again. The null check inside ends the loop should a
    // block of the reported size not be granted.
    for (zk_uint32 largest = global->GetMaxFreeBlockSize(); largest > 0; largest = global->GetMaxFreeBlockSize()) {
        void* block = global->Allocate(largest);
        if (!block) break;
        filler.push_back(block);
    }
    // Small requests use up whatever the largest-block loop left over.
    for (void* block = global->Allocate(16); block; block = global->Allocate(16)) filler.push_back(block);

    EXPECT_FALSE(manager->Initialize(config));
    EXPECT_EQ(GetSeamlessAllocatorTable(), nullptr);
    // A failed Initialize leaves the object alive in its ended state, so it still has to be
    // destroyed below.
    EXPECT_EQ(static_cast<GameManagerImp*>(manager)->GetState(), kGameStateEnded);
    EXPECT_EQ(AppMemoryManager::GetHeap(GameManager::kRegulationHeapId), nullptr);
    // The filler goes back to the global heap it came from, while the manager is destroyed through
    // the system heap that created it.
    for (void* block : filler) global->Free(block);
    EXPECT_EQ(DestroyGameManager(system), 1);
}

TEST(GameScreenFade, MovesTowardItsTargetOverTheTime) {
    struct Case {
        zk_float32 from;
        bool toOne;
        zk_float32 time;
        std::vector<zk_float32> values;  // after each 0.5 s update
    };
    // Going from 1 to 0 in 1.5 s, a 0.5 s update moves the value by 0.5 / 1.5 = 0.333333; from 0
    // to 1 in 2 s it moves by 0.25. The last value is repeated to show that the fade stays at its
    // target.
    const Case cases[] = {
        {1.0f, false, 1.5f, {0.666667f, 0.333333f, 0.0f, 0.0f}},
        {0.0f, true, 2.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        ScreenFade fade;
        // A time of 0 puts the fade at its start value at once, so the timed fade below begins
        // from there.
        fade.StartToward(c.from, 0.0f);
        if (c.toOne)
            fade.StartToOne(c.time);
        else
            fade.StartToZero(c.time);
        EXPECT_TRUE(fade.IsFading());
        for (zk_float32 value : c.values) {
            fade.Update(0.5f);
            EXPECT_NEAR(fade.current, value, 1e-6f);
        }
        EXPECT_FALSE(fade.IsFading());
    }
}

TEST_F(GameTest, TheFadeOperationsNeedTheFadeAndStoreTheOrder) {
    EXPECT_FALSE(IsFading());
    EXPECT_FALSE(IsFadeVisible());
    StartFadeToOne(0.0f, 0);  // no game manager: nothing
    GameManagerImp* manager = Start(0);
    ASSERT_NE(manager, nullptr);
    StartFadeToZero(0.0f, 0);
    EXPECT_FALSE(IsFadeVisible());
    EXPECT_FALSE(IsFading());
    // Construction sets the order to 1, so the 0 shows that the call stored its second argument.
    EXPECT_EQ(manager->GetFadeOrder(), 0);
    StartFadeToOne(0.0f, 1);
    // With a time of 0 the target is reached without an update: visible, yet not fading.
    EXPECT_TRUE(IsFadeVisible());
    EXPECT_FALSE(IsFading());
    EXPECT_EQ(manager->GetFadeOrder(), 1);
    // No update follows, so the value has not left 1 yet: the fade is running and still visible.
    manager->StartFadeToZero(2.0f, 0);
    EXPECT_TRUE(manager->IsFading());
    EXPECT_TRUE(manager->IsFadeVisible());
}

namespace GameManagerTestMaps {
// The game's map manager enters a world listing the map whose area is set up but not built yet
// (the world's first four frames set its areas up; the build takes more): the map is not loaded.
// Leaving the world afterwards makes the map count as loaded again, as without a world.
void EnterUnbuiltWorld(const char* mapName) {
    MapManager* map = GetGameWorld() != nullptr ? GetGameWorld()->GetMapManager() : nullptr;
    // An ASSERT in a helper returns from the helper alone; the calling test goes on.
    ASSERT_NE(map, nullptr);
    const ZKTest::Bytes list = ZKTest::WriteMapWorldList({mapName});
    ASSERT_TRUE(map->LoadWorldList(list.data(), list.size()));
    ASSERT_TRUE(map->EnterWorld(MapWorldHooks::ParseMapName(mapName)));
    for (int i = 0; i < 4; ++i) map->UpdateSubSystems(0.0f);
    ASSERT_GT(map->GetWorld()->GetSlotCount(), 0);
}
void LeaveUnbuiltWorld() {
    MapManager* map = GetGameWorld()->GetMapManager();
    // Undoes the entry in reverse: the world is left before the list it was entered from is
    // destroyed.
    map->LeaveWorld();
    map->DestroyWorldList();
}
}  // namespace GameManagerTestMaps

TEST_F(GameTest, TheDefaultMapEntryIsValidOnlyWhileItsAreaIsLoaded) {
    MapEntryRequest record;
    // Set beforehand to show that SetDefault does not write the position.
    record.position[1] = 7.0f;
    record.SetDefault();
    EXPECT_EQ(record.placementKind, 2);
    EXPECT_EQ(record.transitionType, 0);
    // The parts of the name take one byte each, so 10, 2, 0, 0 become 0x0A020000.
    EXPECT_EQ(record.mapId, MapWorldHooks::ParseMapName(u"m10_02_00_00"));
    EXPECT_EQ(record.cameraMode, -1);
    EXPECT_EQ(record.cutSceneId, 0);
    EXPECT_EQ(record.areaByte, 3);
    EXPECT_EQ(record.position[1], 7.0f);  // the fields behind are left as they are

    EXPECT_FALSE(record.IsValid());  // no game manager
    ASSERT_NE(Start(0xFFC01FF7), nullptr);
    GameManagerTestMaps::EnterUnbuiltWorld("m10_02_00_00");
    EXPECT_FALSE(record.IsValid());
    GameManagerTestMaps::LeaveUnbuiltWorld();
    EXPECT_TRUE(record.IsValid());
    // The game is running and no world is entered, so the id of -1 alone makes the record invalid.
    record.mapId = -1;
    EXPECT_FALSE(record.IsValid());
}

TEST_F(GameTest, BroadcastsReachThePlayerTheManagersAndTheAreasEnvironmentValue) {
    GameManagerImp* manager = StartInPlay();
    ASSERT_NE(manager, nullptr);
    GetFallbackPlayerControl().playerExists = true;
    // No layout file holds an entry list: the test writes it into the placed area's data.
    ZKTest::PlacedAreaLayout area(GetGameWorld()->GetMapManager(), 0);
    ASSERT_TRUE(area.IsLoaded());
    area.AreaData().entryList = {7, 9};
    EXPECT_EQ(manager->Broadcast(2, 0x0A020000), 0);  // no material system to take it
    MaterialSystem materials;
    // The current pointer refers to this local object, so it is set back to null before the test
    // ends.
    MaterialSystem::SetCurrent(&materials);
    GameCallLog::Clear();
    // The first entry of the list, 7, is the one taken, not the 9.
    EXPECT_EQ(manager->Broadcast(2, 0x0A020000), 7);
    EXPECT_EQ(materials.GetEnvironmentValue(), 7);
    // The kind and the map are logged as one decimal number: 2 * 1000000000 + 167903232 =
    // 2167903232. That exceeds a signed 32-bit integer, hence the 2LL.
    const std::string both = std::to_string(2LL * 1000000000 + 0x0A020000);
    EXPECT_EQ(GameCallLog::Lines(),
              (Lines{"PlayerCharacter.MapChanged " + std::to_string(0x0A020000), "SignManager.Broadcast " + both,
                     "MapManager.Broadcast " + both, "EventManager.Broadcast " + both,
                     "CameraManager.OnMapEntered " + std::to_string(0x0A020000)}));
    // No entry, or no loaded area: the value 0, which the material system keeps as 50.
    area.AreaData().entryList.clear();
    EXPECT_EQ(manager->Broadcast(0, 0x0A020000), 50);
    area.AreaData().entryList = {7};
    GameManagerTestMaps::EnterUnbuiltWorld("m10_02_00_00");
    // The list holds 7 again, but the area is not loaded, so the entry is not used.
    EXPECT_EQ(manager->Broadcast(0, 0x0A020000), 50);
    GameManagerTestMaps::LeaveUnbuiltWorld();
    MaterialSystem::SetCurrent(nullptr);

    GameCallLog::Clear();
    manager->BroadcastMap(4, GameMapEvent{});
    // Even with a null callback the camera manager gets its notice.
    manager->ForEachCharacter(nullptr);
    EXPECT_EQ(GameCallLog::Lines(),
              (Lines{"MapManager.BroadcastMap 4", "CameraManager.OnCharacterNotice"}));
}

}  // namespace GameManagerTest
