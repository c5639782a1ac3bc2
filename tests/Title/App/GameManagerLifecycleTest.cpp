#include <algorithm>
#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/App/AppTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/ModelTestScene.h"
#include "Title/Source/App/SceneManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace GameManagerLifecycleTest {

using GameTestSupport::Lines;
namespace st = plat::steam::testing;

// Counts the runs of the parallel entity group, from whichever thread steps it.
class ParallelGroupCounter : public GameEntityComponent {
public:
    ParallelGroupCounter() : GameEntityComponent(9) {}
    void Update(const GameFrameRecord*) override { ++updates; }
    std::atomic<zk_int32> updates{0};
};

class GameLifecycleTest : public GameTestSupport::GameAppTest {
protected:
    // In a play: in-game frames run the parallel entity group and the characters' frame; a
    // close returns to the title first, and the window goes only once the game is idle again,
    // after which everything is torn down.
    void ExpectInGameFramesThenTeardownOnClose() {
        GameCallLog::Clear();
        ASSERT_NE(Game()->GetEntityUpdateGroups(), nullptr);
        zk_int32 parallelUpdates = 0;
        {
            GameEntity entity(Game()->GetEntityUpdateGroups());
            auto* counter = new (ZKKR::GetDefaultHeap()) ParallelGroupCounter();
            entity.AddComponent(counter);
            RunFrames(3, [] { return false; });
            parallelUpdates = counter->updates;
        }
        EXPECT_GT(parallelUpdates, 0);
        const std::vector<std::string>& lines = GameCallLog::Lines();
        EXPECT_NE(std::find_if(
                      lines.begin(), lines.end(),
                      [](const std::string& line) { return line.rfind("CharacterManager.EndFrameUpdate", 0) == 0; }),
                  lines.end());
        EXPECT_TRUE(Game()->IsInGame());

        PostMessageW(window, WM_CLOSE, 0, 0);
        Pump();
        ASSERT_TRUE(RunFrames(1000, [&] { return !IsWindow(window); }));
        EXPECT_TRUE(quit);
        Stop();
        EXPECT_EQ(GetGameManager(), nullptr);
        EXPECT_EQ(AppMemoryManager::GetHeap(GameManager::kRegulationHeapId), nullptr);
    }
};

TEST_F(GameLifecycleTest, TheFirstSceneCreatesTheGameManagerWithItsConfiguration) {
    ASSERT_TRUE(Start());
    auto* scene = dynamic_cast<ModelTestScene*>(app->GetSceneManager()->GetCurrentScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->GetManagerFlags(), 0xFFC01FF7u);
    EXPECT_EQ(Game()->GetWorldExtent(), 6000.0f);
    // The scene's start entry (-1 at construction) reaches the game as 1.
    EXPECT_EQ(scene->GetSceneId(), 2);
    EXPECT_EQ(Game()->GetStartValue(), 1);
    EXPECT_EQ(Game()->GetState(), kGameStateWaitWorldLoad);
    const MapEntryRequest& record = Game()->GetStartRecord();
    EXPECT_EQ(record.placementKind, 2);
    EXPECT_EQ(record.mapId, 0x0A020000);
    EXPECT_EQ(record.cameraMode, 2);
    EXPECT_EQ(record.areaByte, 3);
    EXPECT_EQ(AppMemoryManager::GetHeap(GameManager::kPlayerHeapId)->GetName(), std::string("Player Heap"));
    EXPECT_EQ(st::RegisteredCount(SteamShutdown_t::k_iCallback), 1);

    Stop();
    EXPECT_EQ(GetGameManager(), nullptr);
    EXPECT_EQ(st::RegisteredCount(SteamShutdown_t::k_iCallback), 0);
    EXPECT_EQ(AppMemoryManager::GetHeap(GameManager::kPlayerHeapId), nullptr);
}

TEST_F(GameLifecycleTest, ThePlatformShutdownOnlySetsTheCloseRequest) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Game(), nullptr);
    const zk_int32 state = Game()->GetState();
    EXPECT_FALSE(app->IsCloseRequested());
    st::PostShutdown();
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(app->IsCloseRequested());
    EXPECT_EQ(Game()->GetState(), state);
    EXPECT_NE(GetGameManager(), nullptr);
}

TEST_F(GameLifecycleTest, TheHeadlessRunReachesIdleStartsAPlayRunsItAndTearsDownOnClose) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Game(), nullptr);
    ASSERT_TRUE(RunFrames(20, [&] { return Game()->GetState() == kGameStateIdle; }));
    EXPECT_TRUE(Game()->CanClose());

    // With a front end and online play, and the title flow not asking, the play waits for its
    // request.
    RunFrames(10, [] { return false; });
    EXPECT_EQ(Game()->GetState(), kGameStateIdle);
    Game()->RequestStart(Game()->GetStartRecord(), 2);
    ASSERT_TRUE(RunFrames(200, [&] { return Game()->IsInGame(); })) << "state " << Game()->GetState();
    ExpectInGameFramesThenTeardownOnClose();
}

TEST_F(GameLifecycleTest, TheTitleFlowStartsThePlayOfTheHeadlessRunOnce) {
    TitleStartsPlay();
    ASSERT_TRUE(Start());
    ASSERT_NE(Game(), nullptr);
    ASSERT_TRUE(RunFrames(200, [&] { return Game()->IsInGame(); })) << "state " << Game()->GetState();
    const Lines& lines = GameCallLog::Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FeOperator.StartPlay"), 1);
    EXPECT_EQ(Game()->GetStartValue(), 1);
    EXPECT_EQ(Game()->GetStartRecord().cameraMode, 2);  // the scene's own start record
    ExpectInGameFramesThenTeardownOnClose();
    // Back at the title for the close, the title flow asks for nothing more.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FeOperator.StartPlay"), 0);
}

}  // namespace GameManagerLifecycleTest
