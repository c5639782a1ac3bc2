#include <cstring>
#include <memory>

#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/Services/CubeEnvRecordManager.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Physics/PXAllocators.h"
#include "Title/Source/Physics/Cloth/PXClothServices.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Framework/Source/Draw/SG/SGWorld.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"

namespace GameManagerWorldTest {

using GameTestSupport::Contains;
using GameTestSupport::Frame;
using GameTestSupport::GameTest;
using GameTestSupport::Lines;
using GameTestSupport::Slice;

// One flag word and the ids of the heaps it must produce; a heap whose id is not listed must be
// absent.
struct SubHeapCase {
    zk_uint32 flags;
    std::vector<zk_int32> created;
};

class GameSubHeapTest : public GameTest, public ::testing::WithParamInterface<SubHeapCase> {};

TEST_P(GameSubHeapTest, TheFlagsChooseTheHeapsThatAreCarvedAndRegistered) {
    const SubHeapCase& param = GetParam();
    GameManagerImp* manager = Start(param.flags);
    ASSERT_NE(manager, nullptr);
    // The table serves three passes: the heaps after the start, the expected release order, and
    // the check that no heap is registered after destruction.
    const struct {
        zk_int32 id;
        const char* name;
        zk_uint32 size;
    } kHeaps[] = {
        {20, "Player Heap", 0x1CC0000},  {21, "Havok Heap", 0xE00000},     {22, "Sfx System Heap", 0x440000},
        {23, "Morpheme Heap", 0x500000}, {24, "SceneGraph Heap", 0x80000}, {25, "FaceGen Heap", 0x5C0000},
        {26, "Menu", 0x93C000},          {28, "Regulation", 0x780000}};
    for (const auto& heap : kHeaps) {
        const bool wanted =
            std::find(param.created.begin(), param.created.end(), heap.id) != param.created.end();
        HeapMemory* found = AppMemoryManager::GetHeap(heap.id);
        // Compares presence with expectation in both directions, so a heap carved without being
        // wanted fails as well.
        EXPECT_EQ(found != nullptr, wanted) << heap.name;
        if (!found) continue;
        EXPECT_STREQ(found->GetName(), heap.name);
        EXPECT_TRUE(found->IsLive());
        // The usable size may fall short of the size in the table by up to 0x1000 but may not
        // exceed it: the menu heap has to lie between 0x93B000 and 0x93C000.
        EXPECT_GE(found->GetTotalSize() + 0x1000, heap.size) << heap.name;
        EXPECT_LE(found->GetTotalSize(), heap.size) << heap.name;
    }
    // The player heap set and the Morpheme allocator exist exactly when the heap under them does,
    // so code using them has to expect null for some flags.
    EXPECT_EQ(manager->GetPlayerHeapSet() != nullptr, AppMemoryManager::GetHeap(20) != nullptr);
    EXPECT_EQ(manager->GetMorphemeAllocator() != nullptr, AppMemoryManager::GetHeap(23) != nullptr);

    // Released by Finalize, after every manager on them is gone.
    GameCallLog::Clear();
    DestroyGameManager(GetGlobalHeapAllocator());
    // Finding the prefix at position 0 keeps the sub-heap lines alone, and dropping its 16
    // characters leaves the heap's name.
    Lines released;
    for (const std::string& line : GameCallLog::Lines())
        if (line.rfind("SubHeap.Release ", 0) == 0) released.push_back(line.substr(16));
    Lines expected;
    // The outer list fixes the release order, which is neither the table's order nor its reverse;
    // the inner loop drops the heaps this case did not create. Flags 0 leave Morpheme, SceneGraph,
    // Havok, Regulation.
    for (const char* name : {"Morpheme Heap", "SceneGraph Heap", "Havok Heap", "Sfx System Heap",
                             "Player Heap", "FaceGen Heap", "Menu", "Regulation"})
        for (const auto& heap : kHeaps)
            if (std::strcmp(heap.name, name) == 0 &&
                std::find(param.created.begin(), param.created.end(), heap.id) != param.created.end())
                expected.push_back(name);
    EXPECT_EQ(released, expected);
    for (const auto& heap : kHeaps) EXPECT_EQ(AppMemoryManager::GetHeap(heap.id), nullptr) << heap.name;
    // The player's heap set lives on the player heap, so it is destroyed exactly in the cases that
    // release that heap.
    EXPECT_EQ(Contains(GameCallLog::Lines(), "ChrHeapSet.Destroy"), Contains(released, "Player Heap"));
}

// Flags of 0 do not mean no heaps: the manager puts its default flags in their place, which give
// four. Heap 28 is in the list of all three cases.
INSTANTIATE_TEST_SUITE_P(Flags, GameSubHeapTest,
                         ::testing::Values(SubHeapCase{0, {21, 23, 24, 28}},
                                           SubHeapCase{0xFFC01FF7, {20, 21, 22, 23, 24, 25, 26, 28}},
                                           SubHeapCase{0x2 | 0x40000000, {20, 26, 28}}));

TEST_F(GameTest, DefaultFlagsBuildNoCharactersCamerasOrFrontEnd) {
    GameManagerImp* manager = Start(0);
    ASSERT_NE(manager, nullptr);
    // The value that replaces 0. It contains 0x400000 and 0x1000000, the bits that other tests
    // here clear to go without physics or without the resource manager.
    EXPECT_EQ(manager->GetManagerFlags(), 0x1D400000u);
    EXPECT_EQ(manager->GetCharacterManager(), nullptr);
    EXPECT_EQ(manager->GetCameraManager(), nullptr);
    EXPECT_EQ(manager->GetFeManager(), nullptr);
    EXPECT_NE(manager->GetPhysicsSystem(), nullptr);
    EXPECT_NE(manager->GetSceneGraphWorld(), nullptr);
    EXPECT_NE(manager->GetMorphemeSystem(), nullptr);
}

TEST_F(GameTest, CaptureModeClearsTheEnemyGenerators) {
    GameManagerImp* manager = Start(0xFFC01FF7 | 0x80000);
    ASSERT_NE(manager, nullptr);
    // Bit 0x40 is set in 0xFFC01FF7, so the manager itself must have cleared it on seeing 0x80000.
    EXPECT_EQ(manager->GetManagerFlags() & 0x40, 0u);
    manager->CreatePlay(Frame(0.0f));
    EXPECT_EQ(manager->GetEnemyGeneratorManager(), nullptr);
    EXPECT_FALSE(Contains(GameCallLog::Lines(), "EnemyGeneratorManager.Create"));
    // Shows that the play was really created, so the missing enemy generators are not just the
    // result of a play that never began.
    EXPECT_TRUE(Contains(GameCallLog::Lines(), "EventManager.Create"));
}

// The first scene's flags with the cube environment capture on, and a pool of three workers.
class GameWorldBuildTest : public GameTest {
protected:
    // The base fixture comes first, because the pool takes its memory from the global heap. The
    // pool has to be in place before a test initialises the manager, whose world build runs an
    // initialiser on the workers.
    void SetUp() override {
        GameTest::SetUp();
        MtTaskWorkerSettings settings;
        settings.workerCount = 3;
        settings.stackSize = 0x20000;
        pool = std::make_unique<MtTaskWorkerPool>(GetGlobalHeapAllocator());
        ASSERT_TRUE(pool->Configure(settings));
        GameManagerImp::SetTaskWorkerPoolForTesting(pool.get());
    }
    // The manager goes first, while the workers its teardown broadcasts to still exist. Then the
    // pointer is cleared, the pool freed, and the base fixture torn down last. Destroying the
    // manager when a test never made one is harmless: the call answers 0.
    void TearDown() override {
        DestroyGameManager(GetGlobalHeapAllocator());
        GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
        pool.reset();
        GameTest::TearDown();
    }
    // Owned by the fixture; the game manager is given a plain pointer to it.
    std::unique_ptr<MtTaskWorkerPool> pool;
};

TEST_F(GameWorldBuildTest, BuildAndTeardownRunInTheirFixedOrders) {
    // Loaded game data is refreshed and given the configuration's map-load byte.
    GetPlayerDataStandInControl().gameDataLoadState = 1;
    GameManagerConfig config = Config(0xFFC01FF7 | 0x80000);
    // Reappears in the log below as GameData.SetMapLoadByte 5.
    config.options[3] = 5;
    // Created and initialised by hand, since the configuration has to be changed before Initialize
    // sees it.
    auto* manager = static_cast<GameManagerImp*>(CreateGameManager(GetGlobalHeapAllocator()));
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->Initialize(config));
    ASSERT_NE(manager->GetMapManager(), nullptr);
    Lines build = {"AppResourceManager.WorldBuilding",
                   "PXSystem.Create",
                   "PXSystem.Start",
                   "TaskWorkers.HavokInitializer",
                   "PXWorld.Create",
                   "PXWorld.Start 6000",
                   "PXClothWorld.Create",
                   "PXClothWorld.Start",
                   "MorphemeSystem.Create",
                   "MorphemeSystem.Initialize",
                   "AppPrefabSystem.Create",
                   "AppPrefabSystem.Initialize",
                   "NvNavigationSystem.Create",
                   "NvNavigationSystem.Init",
                   "SoundManager.WorldBuilt",
                   "MapManager.WorldBuilt"};
    // The second half of the build: save data, network, characters, cameras, pads and face
    // generation come after the sound and map managers have heard of the built world, and the
    // front end follows the WorldBuilt callback.
    for (const char* line : {"GameData.Refresh 0",
                             "GameData.SetMapLoadByte 5",
                             "SaveLoadSystem.Create",
                             "SaveLoadSystem.Initialize",
                             "NetBasicManager.Create",
                             "NetBasicManager.Start",
                             "CharacterManager.Create",
                             "CharacterManager.Initialize",
                             "AppResourceManager.RegisterAssembly",
                             "CameraManager.Create",
                             "PadOwnershipManager.Create",
                             "PadKeyAssignTable.Create",
                             "PadKeyAssignTable.Setup 1",
                             "FaceGenManager.Create",
                             "FaceGenManager.Start",
                             "Callback.WorldBuilt",
                             "FeManager.Create",
                             "WordCheckerHolder.Create"})
        build.push_back(line);
    // The slice runs from the first to the last line of the world build, so what Initialize logs
    // before it is not compared here.
    EXPECT_EQ(Slice(GameCallLog::Lines(), "AppResourceManager.WorldBuilding", "WordCheckerHolder.Create"),
              build);
    // The scene graph: the tree layer then the flat layer, the tester on the tree's root.
    SGWorld* world = manager->GetSceneGraphWorld();
    ASSERT_NE(world, nullptr);
    // The order of the layers matters to the casts below: index 0 is the tree and index 1 the flat
    // layer.
    ASSERT_EQ(world->GetLayerCount(), 2u);
    auto* tree = dynamic_cast<SGLayerDynamicTree*>(world->GetLayer(0));
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(dynamic_cast<SGLayerFlat*>(world->GetLayer(1)), nullptr);
    EXPECT_FLOAT_EQ(tree->GetQuadTree().GetRoot()->GetCellBox().minimum.y, -100.0f);
    ASSERT_NE(manager->GetVisibilityTester(), nullptr);
    // The tester and the quad tree have to share one root node; with separate nodes the test
    // results would not belong to the tree's cells.
    EXPECT_EQ(tree->GetQuadTree().GetRoot()->GetTestNode(), manager->GetVisibilityTester()->GetRootNode());
    // The physics system's router on the main thread, then one per task worker.
    EXPECT_EQ(plat::havok::testing::GetMemoryCounters().threadInits, 4);
    // The world's filter holds the game's layer table.
    ASSERT_NE(manager->GetPhysicsWorld(), nullptr);
    const PXGroupFilter* filter = manager->GetPhysicsWorld()->GetGroupFilter();
    ASSERT_NE(filter, nullptr);
    // The table works on pairs of layers: 55 does not collide with itself but does with 60, and 53
    // collides with 17 but not with 0. Changing one layer's row therefore has to be checked
    // against its partners.
    EXPECT_TRUE(filter->IsCollisionEnabled(17, 53));
    EXPECT_FALSE(filter->IsCollisionEnabled(0, 53));
    EXPECT_FALSE(filter->IsCollisionEnabled(55, 55));
    EXPECT_TRUE(filter->IsCollisionEnabled(60, 55));
    EXPECT_NE(PXAllocators::s_first, nullptr);
    // The first and third slots share one allocator, while the second uses the temporary heap.
    EXPECT_EQ(PXAllocators::s_first, PXAllocators::s_third);
    EXPECT_EQ(PXAllocators::s_second, GetHeapAllocator(kAppHeapTemp));
    // Cloth controls are lent the physics the world build made.
    const PXClothServices* cloth = GetClothServices();
    ASSERT_NE(cloth, nullptr);
    // The services hold the same pointers the manager holds, so they must not outlive the world
    // systems; the teardown below has to leave no services behind.
    EXPECT_EQ(cloth->system, manager->GetPhysicsSystem());
    EXPECT_EQ(cloth->world, manager->GetPhysicsWorld());
    EXPECT_EQ(cloth->clothWorld, manager->GetClothWorld());

    // These managers have no line in the expected build list, so they are checked through their
    // getters.
    EXPECT_NE(manager->GetCubeEnvRecordManager(), nullptr);
    ASSERT_NE(manager->GetAppTrophyManager(), nullptr);
    EXPECT_NE(manager->GetAppTrophyManager()->GetImplementation(), nullptr);
    ASSERT_NE(manager->GetAppPresenceManager(), nullptr);
    EXPECT_TRUE(manager->GetAppPresenceManager()->IsStarted());

    GameCallLog::Clear();
    // In the order expected below, the character manager is shut down early but destroyed only
    // after three finished frames and after the cameras and pads are gone. Moving its destruction
    // up to its shutdown would break that order.
    manager->DestroyWorldSystems();
    EXPECT_EQ(manager->GetAppTrophyManager(), nullptr);
    EXPECT_EQ(manager->GetCubeEnvRecordManager(), nullptr);
    EXPECT_EQ(manager->GetAppPresenceManager(), nullptr);
    // Face generation goes after the cameras and characters; the map and sound world hooks after
    // navigation and prefabs: the two places where teardown is not the reverse of the build.
    Lines teardown = {"WordCheckerHolder.Destroy",
                      "FeManager.Destroy",
                      "CharacterManager.Shutdown",
                      "App.FinishFrame",
                      "App.FinishFrame",
                      "App.FinishFrame",
                      "CameraManager.Destroy",
                      "PadOwnershipManager.Destroy",
                      "PadKeyAssignTable.Destroy",
                      "AppResourceManager.UnregisterAssembly",
                      "CharacterManager.Destroy",
                      "FaceGenManager.Destroy",
                      "NetBasicManager.Destroy",
                      "SaveLoadSystem.Destroy",
                      "NvNavigationSystem.Destroy",
                      "AppPrefabSystem.Destroy",
                      "MapManager.WorldDestroyed"};
    // The rest of the physics goes in reverse: the workers run their finaliser before the cloth
    // world, the physics world and the system are destroyed, and the resource manager hears of it
    // last.
    for (const char* line :
         {"SoundManager.WorldDestroyed", "MorphemeSystem.Finalize", "MorphemeSystem.Destroy",
          "TaskWorkers.HavokFinalizer", "PXClothWorld.Destroy", "PXWorld.Destroy", "PXSystem.Destroy",
          "AppResourceManager.WorldDestroyed"})
        teardown.push_back(line);
    // The whole log is compared, not a slice, so an additional line fails as well.
    EXPECT_EQ(GameCallLog::Lines(), teardown);
    // Matches the four thread initialisations of the build: each has been undone once.
    EXPECT_EQ(plat::havok::testing::GetMemoryCounters().threadQuits, 4);
    EXPECT_EQ(GetClothServices(), nullptr);
    EXPECT_EQ(PXAllocators::s_first, nullptr);
    EXPECT_EQ(PXAllocators::s_second, nullptr);
    EXPECT_EQ(PXAllocators::s_third, nullptr);
    EXPECT_EQ(manager->GetSceneGraphWorld(), nullptr);
    EXPECT_EQ(manager->GetVisibilityTester(), nullptr);
    EXPECT_EQ(manager->GetState(), kGameStateReleaseMap);
}

TEST_F(GameWorldBuildTest, WithoutPhysicsNoInitialiserRunsButTheFinaliserIsStillBroadcast) {
    // Clears the physics bit and keeps the other flags of the first scene.
    GameManagerImp* manager = Start(0xFFC01FF7 & ~0x400000u);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPhysicsSystem(), nullptr);
    EXPECT_EQ(manager->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(manager->GetClothWorld(), nullptr);
    EXPECT_FALSE(Contains(GameCallLog::Lines(), "TaskWorkers.HavokInitializer"));
    EXPECT_EQ(PXAllocators::s_first, nullptr);
    EXPECT_EQ(PXAllocators::s_second, nullptr);
    // The Havok heap follows the same bit, so a game without physics does not spend memory on it.
    EXPECT_EQ(AppMemoryManager::GetHeap(GameManager::kHavokHeapId), nullptr);

    GameCallLog::Clear();
    manager->DestroyWorldSystems();
    // The finaliser is broadcast without regard to whether an initialiser ran.
    EXPECT_TRUE(Contains(GameCallLog::Lines(), "TaskWorkers.HavokFinalizer"));
    const plat::havok::testing::MemoryCounters counters = plat::havok::testing::GetMemoryCounters();
    EXPECT_EQ(counters.threadInits, 0);
    // Although the broadcast happened, no thread quit is counted: the finaliser has to do nothing
    // on a thread that was not initialised.
    EXPECT_EQ(counters.threadQuits, 0);
}

TEST_F(GameTest, BuildingTwiceReleasesThePreviousSceneGraphWorld) {
    GameManagerImp* manager = Start(0x4000000);
    ASSERT_NE(manager, nullptr);
    SGWorld* first = manager->GetSceneGraphWorld();
    ASSERT_NE(first, nullptr);
    first->AddRef();  // another holder keeps it alive, so the release is visible
    // A second build with no teardown in between, so the manager has to let go of the old world
    // itself when it stores the new one.
    manager->BuildWorldSystems();
    EXPECT_NE(manager->GetSceneGraphWorld(), first);
    // Release answers the references that remain. The 0 means the test held the last one; had the
    // manager kept its own, the answer would be 1. The pointer must not be used after this.
    EXPECT_EQ(first->Release(), 0);  // the game manager gave up its reference
}

// The resource manager exists only with its flag; Initialize starts it and the world build starts
// its world; a play follows the texture quality and clears it again; the world teardown ends its
// world and the last state shuts it down.
TEST_F(GameTest, TheResourceManagerFollowsItsFlagTheWorldAndThePlay) {
    GameManagerImp* without = Start(0xFFC01FF7 & ~0x1000000u);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->GetResourceManager(), nullptr);
    EXPECT_FALSE(Contains(GameCallLog::Lines(), "AppResourceManager.Create"));
    // There is only one game manager at a time, so this one has to go before the next Start. The
    // log check above has to come first too, because the second manager does log the creation.
    DestroyGameManager(GetGlobalHeapAllocator());

    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    AppResourceManager* resources = manager->GetResourceManager();
    ASSERT_NE(resources, nullptr);
    // The resource manager itself works on the global heap, unlike the shared parts checked
    // further down.
    EXPECT_EQ(resources->GetResourceAllocator(), GetGlobalHeapAllocator());
    EXPECT_EQ(resources->GetBucketCount(), 109u);
    EXPECT_NE(resources->GetRegulationHolder().Get(), nullptr);
    // The shared parts binders went on the player heap.
    ASSERT_NE(resources->GetCommonPartsHolder().Get(), nullptr);
    EXPECT_EQ(static_cast<FileResourceObject*>(resources->GetCommonPartsHolder().Get())->GetFileDataAllocator(),
              manager->GetPlayerHeap().GetAllocator());
    EXPECT_NE(resources->GetMapPrefetcher(), nullptr);

    GraphicsConfig config;
    // Quality 3 counts as high. The configuration is a local object that is only lent, so the
    // current pointer is set back to null further down.
    config.textureQuality = 3;
    SetCurrentGraphicsConfig(&config);
    manager->CreatePlay(Frame(0.0f));
    EXPECT_TRUE(resources->IsHighQuality());
    manager->DestroyPlay(Frame(0.0f));
    // The configuration still says 3 here, so it is the end of the play that clears the setting.
    EXPECT_FALSE(resources->IsHighQuality());
    SetCurrentGraphicsConfig(nullptr);

    // The prefetcher belongs to the world and goes with it, while the resource manager stays until
    // the map is released.
    manager->DestroyWorldSystems();
    EXPECT_EQ(resources->GetMapPrefetcher(), nullptr);
    manager->ReleaseMap(Frame(0.0f));
    // The resource manager is shut down but not yet destroyed, which is why the pointer can still
    // be asked. Its holders are empty and no resource object is left alive.
    EXPECT_TRUE(resources->IsShuttingDown());
    EXPECT_EQ(resources->GetRegulationHolder().Get(), nullptr);
    EXPECT_EQ(resources->GetLiveObjectCount(), 0u);
}

TEST_F(GameTest, PlayManagersAreMadeAndDestroyedInTheirOrders) {
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetMapManager(), nullptr);
    // Drops the lines of the start, so that the lists below hold nothing but the play.
    GameCallLog::Clear();
    manager->CreatePlay(Frame(0.0f));
    EXPECT_EQ(manager->GetState(), kGameStateBeginPlayLoad);
    // The effect system, the targets and the enemy generators are made before the start map is
    // set; the map id logged is that of the default map entry, 0x0A020000.
    Lines created = {"FaceGenManager.RequestReload",
                     "AppResourceManager.SetHighTextureQuality 0",
                     "RaveloSfxSystem.Create",
                     "RaveloSfxSystem.Start",
                     "TargetManager.Create",
                     "EnemyGeneratorManager.Create",
                     "MapManager.SetStartMap " + std::to_string(0x0A020000)};
    // The event manager comes before the demo and AI managers, and the player's appearance is set
    // only after the callback has reported the play as created.
    for (const char* line :
         {"SignManager.Create", "SignManager.Initialize",
          "RumbleManager.Create", "RumbleManager.Setup", "AttackHitManager.Create",
          "BulletManager.Create", "BulletManager.Start", "BulletEmitterManager.Create",
          "BulletEmitterManager.Start", "EventManager.Create", "DemoManager.Create", "DemoManager.Initialize",
          "AiManager.Create", "AiManager.Start", "Callback.PlayCreated", "CharacterManager.SetPlayerAppearanceId 2"})
        created.push_back(line);
    EXPECT_EQ(GameCallLog::Lines(), created);
    EXPECT_NE(manager->GetSpEffectScriptStore(), nullptr);
    // The state-act manager is made and started on the way.
    ASSERT_NE(manager->GetStateActManager(), nullptr);
    // The state-act manager writes no line in the list above, so its phase is the evidence that it
    // was started as well as made.
    EXPECT_EQ(manager->GetStateActManager()->GetPhase(), StateActManager::kPhaseRunning);

    GameCallLog::Clear();
    // The frame is finished before anything is destroyed, and the AI is shut down before the map
    // manager hears that the play ends.
    manager->DestroyPlay(Frame(0.0f));
    EXPECT_EQ(manager->GetSpEffectScriptStore(), nullptr);
    Lines expected = {"App.FinishFrame", "SaveLoadSystem.ResetRequestTimer", "AiManager.Shutdown",
                      "MapManager.PlayEnd"};
    for (const char* line : {"AiManager.Destroy", "TargetManager.Destroy", "RumbleManager.Destroy",
                             "BulletManager.CleanUp", "BulletManager.Destroy", "BulletEmitterManager.CleanUp",
                             "BulletEmitterManager.Destroy", "DemoManager.Destroy", "EventManager.Destroy",
                             "AttackHitManager.CleanUp", "AttackHitManager.Destroy", "SignSetCtrlManager.ResetAll",
                             "SignManager.Destroy"})
        expected.push_back(line);
    // The map manager is told twice: once before the play managers go, and again after the sign
    // manager is destroyed. The enemy generators and the effect system are still alive at this
    // second call and go after it.
    expected.push_back("MapManager.PlayEndSecond");
    for (const char* line :
         {"EnemyGeneratorManager.Destroy", "RaveloSfxSystem.Stop",
          "RaveloSfxSystem.CleanUp", "RaveloSfxSystem.Destroy", "AppResourceManager.Purge",
          "AppResourceManager.ClearPlayValue"})
        expected.push_back(line);
    EXPECT_EQ(GameCallLog::Lines(), expected);
    EXPECT_EQ(manager->GetStateActManager(), nullptr);
    // Neither return to title nor reload: the world is released next, in the same step.
    EXPECT_EQ(manager->GetState(), kGameStateBeginReleaseWorld);
    // The chain flag is what makes the next state run within the same step.
    EXPECT_TRUE(manager->GetRequestFlags() & kGameRequestChain);
}

TEST_F(GameTest, AManagerThatGetsNoMemoryIsSkippedFromThenOn) {
    GetGameObjectCreationControl().failCreation = {"CameraManager", "PXWorld"};
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    // The start succeeds all the same: a missing manager is no reason for Initialize to fail, so
    // code that uses one has to check it for null.
    EXPECT_EQ(manager->GetCameraManager(), nullptr);
    EXPECT_EQ(manager->GetPhysicsWorld(), nullptr);
    // The cloth world is made even though the physics world it follows in the build is missing.
    EXPECT_NE(manager->GetClothWorld(), nullptr);
    // Neither is Start called on the world that was not created.
    EXPECT_FALSE(Contains(GameCallLog::Lines(), "PXWorld.Start 6000"));
}

// A world load that takes a number of steps (never, when negative), each step taking its time
// on the shared clock.
class SlowGameManager : public GameManagerImp {
public:
    // The clock is held by reference and has to outlive this object.
    SlowGameManager(ZKKR::ZKAllocator* allocator, ZKKR::ZKManualClock& clock, zk_int32 stepsToLoad,
                    zk_uint64 millisecondsPerStep)
        : GameManagerImp(allocator), m_clock(clock), m_stepsToLoad(stepsToLoad), m_millisecondsPerStep(millisecondsPerStep) {}
    // Replaces the whole state machine: nothing is loaded, and the only progress is the counter
    // and the clock.
    void Step(const GameFrameRecord& frame) override {
        (void)frame;
        ++steps;
        m_clock.AdvanceMilliseconds(m_millisecondsPerStep);
        // Reaching this state is what Initialize waits for. The counter is at least 1 here, so a
        // negative stepsToLoad never matches.
        if (steps == m_stepsToLoad) SetState(kGameStateWaitWorldLoad);
    }
    // Public, so that the test can read how often Initialize stepped.
    zk_int32 steps = 0;

private:
    ZKKR::ZKManualClock& m_clock;
    zk_int32 m_stepsToLoad;
    zk_uint64 m_millisecondsPerStep;
};

// Initialize waits by the clock, not by a number of steps: a loader busy for many short steps
// still comes up, and one that never finishes is given up once a minute has passed. Where
// sleeping does not move the clock (the headless run's virtual clock), the minute is that of its
// 1 ms steps.
TEST_F(GameTest, InitializeWaitsForTheWorldForAMinuteOfClockTime) {
    struct Case {
        zk_int32 stepsToLoad;
        zk_uint64 millisecondsPerStep;
        bool initialized;
        zk_int32 steps;
    };
    // Each step also sleeps 1 ms on the clock: 60 steps of 1001 ms pass the minute.
    const Case cases[] = {{1000, 10, true, 1000}, {59, 1000, true, 59}, {-1, 1000, false, 60}};
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepsToLoad);
        // CreateGameManager would build the ordinary manager, so the subclass is placed by hand
        // into aligned memory.
        void* block = global->AllocateAligned(sizeof(SlowGameManager), 16);
        ASSERT_NE(block, nullptr);
        auto* manager = new (block) SlowGameManager(global, clock, c.stepsToLoad, c.millisecondsPerStep);
        // The failure message is captured from standard output, so logging is on just for this
        // call and off again afterwards.
        AppLog::SetEnabled(true);
        ::testing::internal::CaptureStdout();
        const bool initialized = manager->Initialize(Config(0xFFC01FF7));
        const std::string out = ::testing::internal::GetCapturedStdout();
        AppLog::SetEnabled(false);
        EXPECT_EQ(initialized, c.initialized);
        EXPECT_EQ(manager->steps, c.steps);
        // The message has to be there when the start failed and must be absent when it succeeded.
        EXPECT_EQ(out.find("the world did not come up") != std::string::npos, !c.initialized);
        // What was made is torn down again.
        manager->~SlowGameManager();
        // The object was built with placement new, so the destructor is called explicitly and the
        // block returned to the heap it came from.
        global->Free(block);
        // Holds for the started manager and for the one given up: neither may leave a sub-heap
        // registered.
        for (zk_int32 id : {20, 21, 22, 23, 24, 25, 26, 28}) EXPECT_EQ(AppMemoryManager::GetHeap(id), nullptr);
    }

    // Sleeping leaves this clock where it is, so a wait measured by the clock alone would never
    // end.
    struct StillClock : ZKKR::ZKManualClock {
        void SleepMilliseconds(zk_uint32) override {}
    } still;
    ZKKR::SetClock(&still);
    void* block = global->AllocateAligned(sizeof(SlowGameManager), 16);
    ASSERT_NE(block, nullptr);
    auto* manager = new (block) SlowGameManager(global, still, -1, 0);
    const bool initialized = manager->Initialize(Config(0xFFC01FF7));
    // The fixture's clock is put back before any check, because the still clock is a local object
    // and later code would otherwise go on using it.
    ZKKR::SetClock(&clock);
    EXPECT_FALSE(initialized);
    // The number of steps ends the wait here, as no time passes at all.
    EXPECT_EQ(manager->steps, GameManagerImp::kInitializeStepBound);
    manager->~SlowGameManager();
    global->Free(block);
}

TEST_F(GameTest, ACubeMapRendererWithoutMemoryLeavesTheGameRunningWithoutCaptures) {
    GetGameObjectCreationControl().failCreation = {"CubeEnvironmentCapture"};
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCubeMapRenderer(), nullptr);
    // The failure stays with the renderer; the rest of the world is built as usual.
    EXPECT_NE(manager->GetPhysicsWorld(), nullptr);
    // The world's queue still takes requests and serves them, drawing nothing.
    CubeMapCaptureQueue* queue = manager->GetCubeMapCaptureQueue();
    ASSERT_NE(queue, nullptr);
    // The request is accepted although nothing can draw it.
    EXPECT_EQ(queue->Add(CubeMapCaptureRequest{}), 1);
    // Ten steps are enough to finish the single request. Were requests kept without a renderer,
    // the queue would only grow.
    for (int i = 0; i < 10; ++i) manager->StepCubeMapCapture(nullptr);
    EXPECT_EQ(queue->GetCount(), 0u);
}

TEST_F(GameTest, TheCubeMapRendererLivesFromInitializeToFinalizeAndTheQueueWithTheWorld) {
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetCubeMapRenderer(), nullptr);
    ASSERT_NE(manager->GetCubeMapCaptureQueue(), nullptr);
    // The queue's requests live on the map's control allocator.
    EXPECT_EQ(manager->GetCubeMapCaptureQueue()->GetAllocator(), GetSeamlessAllocator(kSeamlessMapControl));
    // Called directly and not through DestroyGameManager, so that the object survives and its
    // getters can still be asked.
    manager->Finalize();
    EXPECT_EQ(manager->GetCubeMapRenderer(), nullptr);
    EXPECT_EQ(manager->GetCubeMapCaptureQueue(), nullptr);
}

TEST_F(GameTest, FinalizeFromTheIdleStateTearsEverythingDown) {
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    // Sets the state by hand, without stepping there, so that teardown starts from idle with the
    // world systems built and no play created.
    manager->SetState(kGameStateIdle);
    DestroyGameManager(GetGlobalHeapAllocator());
    EXPECT_EQ(GetGameManager(), nullptr);
    const Lines& lines = GameCallLog::Lines();
    // Only the presence of these lines is checked here, not their order.
    for (const char* line :
         {"CharacterManager.Destroy", "FeManager.Destroy", "PXSystem.Destroy",
          "SeamlessAllocatorTable.Destroy"})
        EXPECT_TRUE(Contains(lines, line)) << line;
    for (zk_int32 id : {20, 21, 22, 23, 24, 25, 26, 28}) EXPECT_EQ(AppMemoryManager::GetHeap(id), nullptr);
}

TEST_F(GameTest, DestroyingTheGameInPlayRunsTheUnloadPathAndLeavesNothingBehind) {
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    // The bound of 20 frames keeps a state machine that gets stuck from hanging the test; the
    // assertion after the loop then reports it.
    for (int i = 0; i < 20 && manager->GetState() != kGameStateIdle; ++i) manager->Step(Frame(0.016f));
    ASSERT_EQ(manager->GetState(), kGameStateIdle);
    // Starts a play from the manager's own start record; the loop below allows it 200 frames to
    // get into the game.
    manager->RequestStart(manager->GetStartRecord(), 2);
    for (int i = 0; i < 200 && !manager->IsInGame(); ++i) manager->Step(Frame(0.016f));
    ASSERT_TRUE(manager->IsInGame());
    ASSERT_NE(manager->GetEventManager(), nullptr);

    // Remembers the length of the log instead of clearing it, because the count at the end needs
    // the lines since the start.
    const size_t before = GameCallLog::Lines().size();
    DestroyGameManager(GetGlobalHeapAllocator());
    const Lines& lines = GameCallLog::Lines();
    // The frame is finished first; then each handler of the unload path runs once, in its order
    // (each named by a line only it writes), and the game manager's own objects go last.
    const Lines finalize(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    // Stops the test before the two index accesses below could run past the end.
    ASSERT_GE(finalize.size(), 2u);
    EXPECT_EQ(finalize[0], "App.FinishFrame");
    EXPECT_EQ(finalize[1], "Callback.WorldLeft");
    // Begins below index 0, so that a marker in the first place would count as later.
    std::ptrdiff_t previous = -1;
    for (const char* marker :
         {"Callback.WorldLeft", "EventManager.OnMapClosing", "LocalPlayer.Forget",
          "ChrHeapSet.ReleaseAllEquipHeaps", "NetBasicManager.BeginEnd",
          "SaveLoadSystem.ResetRequestTimer", "WordCheckerHolder.BeginRelease", "WordCheckerHolder.Release",
          "WordCheckerHolder.Destroy", "MapManager.Finalize", "AppResourceManager.Destroy",
          "SubHeap.Release Morpheme Heap", "SubHeap.Release Regulation",
          "SeamlessAllocatorTable.Destroy"}) {
        // A marker that was not logged gives the size of the list, which the first check reports.
        // The second wants each marker strictly behind the one before.
        const std::ptrdiff_t at = std::find(finalize.begin(), finalize.end(), marker) - finalize.begin();
        EXPECT_LT(at, static_cast<std::ptrdiff_t>(finalize.size())) << marker;
        EXPECT_GT(at, previous) << marker;
        previous = at;
    }
    // Play managers go before the world systems, the world systems before the sub-heaps.
    const auto at = [&](const char* line) {
        // Searches the log from the start of the game, not just the teardown part.
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_LT(at("EventManager.Destroy"), at("CharacterManager.Destroy"));
    EXPECT_LT(at("CharacterManager.Destroy"), at("SubHeap.Release Player Heap"));
    EXPECT_LT(at("PXSystem.Destroy"), at("SubHeap.Release Havok Heap"));
    for (zk_int32 id : {20, 21, 22, 23, 24, 25, 26, 28}) EXPECT_EQ(AppMemoryManager::GetHeap(id), nullptr);
    // Every stand-in made since the start was destroyed again.
    zk_int32 made = 0;
    zk_int32 destroyed = 0;
    for (const std::string& line : GameCallLog::Lines()) {
        // A line counts when it ends in .Create, which has 7 characters; the length test keeps the
        // subtraction from going below zero. Lines with arguments after the name do not count.
        made += line.size() > 7 && line.compare(line.size() - 7, 7, ".Create") == 0;
        destroyed += line.size() > 8 && line.compare(line.size() - 8, 8, ".Destroy") == 0;
    }
    // Without a lower bound, an empty log would pass as 0 equal to 0.
    EXPECT_GT(made, 20);
    EXPECT_EQ(destroyed, made);
}

// A flushed snapshot slot lets the map's area go through the game manager: the event manager
// drops the map's area flags, so the area starts afresh when it loads again, and the enemy
// generators' dead counter forgets the transient bits of the map's item packs.
TEST_F(GameTest, AFlushedSnapshotSlotLetsTheMapsAreaFlagsAndTransientBitsGo) {
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 20 && manager->GetState() != kGameStateIdle; ++i) manager->Step(Frame(0.016f));
    // The flag and event managers used below belong to a play, so the game has to be running
    // first.
    manager->RequestStart(manager->GetStartRecord(), 2);
    for (int i = 0; i < 200 && !manager->IsInGame(); ++i) manager->Step(Frame(0.016f));
    ASSERT_TRUE(manager->IsInGame());
    ASSERT_NE(manager->GetMapManager(), nullptr);
    MapSnapDataManager* snaps = manager->GetMapManager()->GetSnapDataManager();
    EventManager* events = manager->GetEventManager();
    ASSERT_NE(snaps, nullptr);
    ASSERT_NE(events, nullptr);
    EventFlagManager* flags = events->GetFlagManager();
    ASSERT_NE(flags, nullptr);
    const zk_int32 released = 0x0B010000;  // m11_01_00_00
    // Flag 5 of the block one above the area's own block number, computed so that it falls among
    // the flags belonging to the released map.
    const zk_uint32 flag = (EventFlagManager::AreaBlockOf(released) + 1) * EventFlagManager::kFlagsPerBlock + 5;
    // The area is loaded before the flag is set, so that there is storage for the flag to go into.
    flags->OnAreaLoaded(released);
    ASSERT_TRUE(flags->SetFlagRaw(flag, true));
    ASSERT_NE(manager->GetEnemyGeneratorManager(), nullptr);
    EnemyGeneratorDeadCounter* dead = manager->GetEnemyGeneratorManager()->GetDeadCounter();
    ASSERT_NE(dead, nullptr);
    // The last slot is filled by hand to stand for the released map; the slot is matched to the
    // map by its mapId.
    EnemyGeneratorDeadCounter::Block* block = dead->GetBlock(EnemyGeneratorDeadCounter::kSlotCount - 1);
    ASSERT_NE(block, nullptr);
    block->mapId = released;
    // Bit 10 is to be forgotten and bit 0 to stay: 0x401 before the flush, 1 after it. The second
    // word has bit 10 as well but also the kept bit, which protects it whole.
    block->wordsB[0] = (1u << 10) | 1u;
    block->wordsB[1] = EnemyGeneratorDeadCounter::kKeptWordBit | (1u << 10);

    // The map is the least recent of four: its slot is flushed when the fourth arrives.
    snaps->FlushAll();
    // Flushing first left no earlier maps among the kept slots, so these three fill them, with the
    // released map as the oldest.
    for (zk_int32 map : {released, 0x0B020000, 0x0B030000}) snaps->Touch(map);
    EXPECT_TRUE(flags->GetFlag(flag)) << "still one of the three kept";
    EXPECT_EQ(block->wordsB[0], (1u << 10) | 1u);
    // The fourth map pushes out the oldest, 0x0B010000, and that flush is what clears the flag and
    // the transient bit.
    snaps->Touch(0x0B040000);
    EXPECT_FALSE(flags->GetFlag(flag));
    EXPECT_EQ(block->wordsB[0], 1u) << "the item pack's transient bits go";
    EXPECT_EQ(block->wordsB[1], EnemyGeneratorDeadCounter::kKeptWordBit | (1u << 10)) << "a kept word stays";
    // Loading the area again shows that the flag was really dropped and not merely hidden while
    // the area was away.
    flags->OnAreaLoaded(released);
    EXPECT_FALSE(flags->GetFlag(flag)) << "the area's flags start afresh";
}

}  // namespace GameManagerWorldTest
