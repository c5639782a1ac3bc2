/*
 * Drives the cut-scene manager through its states inside a started game, one 60 Hz step at a time,
 * and checks what it takes from the world and gives back. A test requests a scene, steps until the
 * manager waits for a resource, then feeds or fails that resource by hand, so loading happens
 * exactly when the test wants it. The later tests put fake session and online managers behind the
 * global pointers to check how a skip travels between peers. The fixture owns these fakes, so the
 * globals are cleared before it goes away.
 */
#include "Title/Source/Game/Demo/DemoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Title/Game/Demo/DemoSceneMap.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Game/Map/Environment/MapLightDataFake.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Game/Character/ChrGrabSyncTestAccess.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Demo/DemoExtraResource.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Demo/DemoPacketCtrl.h"
#include "Title/Source/Game/Demo/DemoResource.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Manager/ScreenFade.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace DemoManagerTest {

using ZKTest::Bytes;
constexpr zk_int32 kScene = 101000;  // area 10, block 10
// The area sits in the top byte and the block in the next one, so area 10 and block 10 give
// 0x0A0A0000.
constexpr zk_int32 kMapId = (10 << 24) | (10 << 16);
constexpr zk_float32 kFrame = 1.0f / 60.0f;

// The manager with the skip input a test holds.
class ScriptedDemoManager : public DemoManager {
public:
    using DemoManager::DemoManager;
    // Stands in for the pad. It stays as set until the test changes it, so a held button is seen
    // on each step that asks.
    bool skipHeld = false;

protected:
    bool IsSkipInputHeld() const override { return skipHeld; }
};

// Holds a game in play with one built scene block and a manager on top of it. No session is
// installed by default; tests that need one install it and then initialize the manager again.
class DemoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTitleDemoModule();
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        // The light record and the provider pointers must be in place before the map is entered,
        // because entering builds the area's lights from them.
        lightData.Add(ZKTest::MapLightDataFake::Record());
        sceneMap.providers.lightData = &lightData;
        sceneMap.providers.scene = &sceneLights;
        ASSERT_TRUE(sceneMap.Enter(game->GetMapManager()));
        // The manager is given a raw pointer to these resources, so they are created before it and
        // destroyed after it.
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        demo = std::make_unique<ScriptedDemoManager>(ZKKR::GetDefaultHeap(), resources.get());
        ASSERT_TRUE(demo->Initialize());
    }
    void TearDown() override {
        // The fakes are taken out of the globals first, so the manager is destroyed with no
        // session installed.
        NetSessionTestSupport::InstallSessionManager(nullptr);
        NetSetOnlineManager(nullptr);
        demo.reset();
        resources.reset();
        sceneMap.Leave();
        // After the resources: the cut-scene's bank resources live on the sound heap.
        sound.reset();
        NetSessionTestSupport::InstallSessionManager(nullptr);
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        // The clock is a member of the fixture, so the global pointer to it must not outlast the
        // test.
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
    }

    // Requests the table first, because that creates the resource object that the bytes are fed
    // to. The table has a single row, keyed by the scene number; a scene with any other number
    // finds none. The bytes are kept in a member so that they outlive the call.
    void LoadParam(const ZKTest::DemoParamRowSpec& row, zk_uint32 scene = kScene) {
        demo->LoadDemoParam();
        ZKTest::ParamTableDescription table;
        table.rows.push_back({scene, row.Write(), "", {}, {}});
        paramBytes = ZKTest::WriteParamTable(table).bytes;
        ZKTest::FeedResource(static_cast<ParamFileResourceObject*>(demo->GetDemoParamTable().GetResource()),
                             paramBytes);
    }
    void Step() {
        // The fade moves before the manager does, so the manager sees the fade value of the same
        // frame. The other order would shift the frame counts below by one.
        game->GetFade()->Update(kFrame);
        demo->Update(kFrame);
    }
    // Steps until the state is reached (false after the limit).
    bool StepUntil(DemoState state, int limit = 2000) {
        // The state is tested before each step, so nothing is stepped if it is already reached.
        // The second look after the loop also accepts a state reached on the very last step.
        for (int i = 0; i < limit && demo->GetState() != state; ++i) Step();
        return demo->GetState() == state;
    }
    // The scene binder read; the extras finished (missing files count as finished).
    void FeedScene(const ZKTest::MqbFileSpec& spec = ZKTest::DemoTwoCutSpec()) {
        // The binder is stored in a member so that its bytes outlive this call. The scene resource
        // must already exist, which is why callers wait for WaitScene first.
        binder = ZKTest::DemoSceneBinder(spec);
        ZKTest::FeedResource(demo->GetSceneResource()->GetObject(), binder);
    }
    void FinishExtras() {
        // A slot may be empty and is then skipped. Marking a file as failed is enough to end the
        // wait, as the extras are optional.
        for (zk_int32 i = 0; i < 5; ++i)
            if (ResourceObject* file = demo->GetExtraResource()->GetFile(i)) file->SetLoadState(kResourceLoadFailed);
    }
    // Runs a requested scene up to playing.
    void PlayToState(DemoState state) {
        // A failed ASSERT here only returns from this helper, not from the calling test. The
        // requested state must come after WaitExtra, or the last wait runs into its limit.
        ASSERT_TRUE(StepUntil(DemoState::WaitScene));
        FeedScene();
        ASSERT_TRUE(StepUntil(DemoState::WaitExtra));
        FinishExtras();
        ASSERT_TRUE(StepUntil(state));
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    // A HUD operator for the game's front end, for the tests that watch it (it outlives the game).
    FeHudTest::GameHud gameHud;
    // These two fakes do nothing until a test installs them, and the packets that are sent collect
    // in session.sent.
    NetSessionTestSupport::NetSessionManagerFake session;
    NetOnlineManager online;
    GameManagerImp* game = nullptr;
    std::unique_ptr<AppResourceManager> resources;
    std::unique_ptr<ScriptedDemoManager> demo;
    std::unique_ptr<SoundManagerTestSupport::RunningSoundManager> sound;
    // Also false when the map has no filter manager, so a test that relies on the lock checks for
    // that manager first.
    static bool IsFilterLocked(const MapManager* map) {
        return map->GetFilterManager() != nullptr && map->GetFilterManager()->GetTables().IsLocked();
    }
    // The mask holds 128 groups in four words: group n is bit n % 32 of word n / 32. Group 40, for
    // instance, is bit 8 of word 1.
    static zk_uint32 DrawGroupWord(const MapManager* map, int i) {
        zk_uint32 mask[4];
        map->GetDrawGroupMask(mask);
        return mask[i];
    }

    Bytes paramBytes;
    Bytes binder;
    // The scene block's built area has one light of no event (on from the start), which every
    // cut-scene switches off.
    GXLightManager sceneLights{ZKKR::GetDefaultHeap()};
    ZKTest::MapLightDataFake lightData;
    ZKTest::DemoSceneMap sceneMap;
};

TEST_F(DemoManagerTest, ARequestedSceneRunsThroughEveryStateAndHandsTheWorldBack) {
    ZKTest::DemoParamRowSpec row;
    // Group 5 is within the 128 groups and adds bit 5, while 200 lies beyond them and must add
    // nothing.
    row.drawGroup = 5;
    row.drawGroup2 = 200;
    row.lightIds[0] = 7;
    row.blockGroupIds[1] = 12;
    row.filterSet = 3;
    LoadParam(row);
    NetSessionTestSupport::InstallSessionManager(&session);
        NetSetOnlineManager(&online);
    ASSERT_TRUE(demo->Initialize());  // registers with the new session
    MapManager* map = game->GetMapManager();
    ASSERT_NE(map->GetFilterManager(), nullptr);
    ASSERT_NE(sceneMap.GetLights(), nullptr);
    ASSERT_EQ(sceneMap.GetLights()->GetLightCount(), 1);
    MapLightCtrl* light = sceneMap.GetLights()->GetFirstLight();
    ASSERT_FLOAT_EQ(light->GetLevel(), 1.0f);
    // The sound manager has to run before the request, so that the pause set by the cut-scene can
    // be seen on it.
    sound = std::make_unique<SoundManagerTestSupport::RunningSoundManager>();
    ASSERT_TRUE(sound->manager.IsRunning());
    ASSERT_TRUE(gameHud.Install(game->GetFeManager()));
    const FeOperatorBase* hud = game->GetFeManager()->GetHudOperator();

    demo->RequestDemo(kScene, true, true);
    // IsPlaying covers the whole run from the request on, loading included, and not just the Play
    // state.
    EXPECT_TRUE(demo->IsPlaying());
    EXPECT_EQ(demo->GetState(), DemoState::LoadScene);
    EXPECT_EQ(demo->GetMapId(), kMapId);
    // Raised by the request and back at 0 when the scene is over, which is checked at the end.
    EXPECT_EQ(online.cutSceneCounter, 1);
    demo->RequestDemo(kScene + 1, false, false);  // dropped while one runs
    EXPECT_EQ(demo->GetSceneNumber(), kScene);

    Step();
    EXPECT_EQ(demo->GetState(), DemoState::EnterDemo);
    EXPECT_FLOAT_EQ(game->GetFade()->target, 1.0f);
    // Counting from the first frame the fade is over: passes off, three counted frames, then the
    // operations 2, 1, 3, 4, 5 and WaitScene in the fifth.
    int frames = 0;
    while (demo->GetFrameCounter() == 0 && frames < 100) {
        // The first pass is exempt: the manager set the fade target after that frame's fade
        // update, so the fade has not moved yet and still reads 0.
        EXPECT_TRUE(frames == 0 || game->GetFade()->current > 0.0f);
        Step();
        ++frames;
    }
    // Reaching the limit means the counter never started; the test then fails here instead of
    // looping forever.
    ASSERT_LT(frames, 100);
    EXPECT_FALSE(game->IsFading());
    for (int i = 2; i <= 4; ++i) {
        Step();
        EXPECT_EQ(demo->GetFrameCounter(), i);
        EXPECT_FALSE(demo->IsOperationHeld(1));
    }
    Step();
    EXPECT_EQ(demo->GetState(), DemoState::WaitScene);
    // The five operations are the manager's holds on the world. The checks below look at their
    // effects one system at a time, and the same systems are checked again after the scene to
    // prove that each hold was undone.
    for (zk_int32 op = 1; op <= 5; ++op) EXPECT_TRUE(demo->IsOperationHeld(op)) << op;
    EXPECT_EQ(game->GetDemoWorldFlag(), 1);
    EXPECT_TRUE(sound->manager.IsPaused()) << "the cut-scene holds the pause state";
    EXPECT_TRUE(hud->IsSuspended()) << "the front end rests under the cut-scene";
    EXPECT_EQ(game->GetFeManager()->GetMenuOpenLockCount(), 1) << "the front end's layers hide, the menus lock";
    EXPECT_TRUE(game->GetAiManager()->IsSuspended());
    EXPECT_TRUE(game->GetEnemyGeneratorManager()->GetHoldFlags() & EnemyGeneratorManager::kHoldCutScene);
    EXPECT_FALSE(game->GetSaveLoadSystem()->IsPeriodicSaveEnabled());
    EXPECT_TRUE(map->IsDemoPaused());
    EXPECT_TRUE(game->GetBulletManager()->IsSuspended());
    EXPECT_TRUE(game->GetBulletEmitterManager()->IsSuspended());
    EXPECT_TRUE(game->GetAttackHitManager()->IsSuspended());
    // Bit 0 and group 5; 200 sets nothing. The world forces the scene's area to show them.
    EXPECT_EQ(map->GetWorld()->GetForcedArea(), 0);
    EXPECT_EQ(DrawGroupWord(map, 0), 0x21u);
    EXPECT_EQ(DrawGroupWord(map, 1) | DrawGroupWord(map, 2) | DrawGroupWord(map, 3), 0u);
    EXPECT_TRUE(IsFilterLocked(map)) << "area filter switches wait for the scene's set to end";
    EXPECT_FLOAT_EQ(light->GetLevel(), 0.0f) << "the lights of no event go off with every scene";
    EXPECT_EQ(light->GetSceneLight()->enabled, 0);

    FeedScene();
    Step();
    EXPECT_EQ(demo->GetState(), DemoState::LoadExtra);
    // The cut count is known as soon as the binder has been read, before any extra file is looked
    // at.
    EXPECT_EQ(demo->GetPlayer()->GetCutCount(), 2);
    Step();
    EXPECT_EQ(demo->GetState(), DemoState::WaitExtra);
    FinishExtras();
    ASSERT_TRUE(StepUntil(DemoState::Play, 10));
    EXPECT_TRUE(demo->GetPlayer()->IsPlaying());
    // Two cuts of 30 frames at 30 a second, stepped at 60 a second.
    int played = 0;
    while (demo->GetState() == DemoState::Play && played < 500) {
        Step();
        ++played;
    }
    // 2 cuts of 30 frames at 30 a second last 2 seconds, which is 120 steps at 60 a second. The
    // margin of 3 allows for the steps at which playback starts and stops.
    EXPECT_NEAR(played, 120, 3);
    ASSERT_TRUE(StepUntil(DemoState::End, 20));
    EXPECT_TRUE(demo->IsPlaying());
    // In End the map already has its draw groups and its free area back, yet the scene still
    // counts as playing. One more step finishes the hand-over.
    EXPECT_FALSE(demo->IsOperationHeld(5));
    EXPECT_EQ(DrawGroupWord(map, 0), 0xFFFFFFFFu);  // restored by LeaveDemo
    EXPECT_EQ(map->GetWorld()->GetForcedArea(), -1);
    Step();
    EXPECT_FALSE(demo->IsPlaying());
    for (zk_int32 op = 1; op <= 5; ++op) EXPECT_FALSE(demo->IsOperationHeld(op)) << op;
    EXPECT_EQ(game->GetDemoWorldFlag(), 0);
    EXPECT_FALSE(sound->manager.IsPaused());
    EXPECT_FALSE(hud->IsSuspended());
    EXPECT_EQ(game->GetFeManager()->GetMenuOpenLockCount(), 0);
    EXPECT_FALSE(game->GetAiManager()->IsSuspended());
    EXPECT_TRUE(game->GetSaveLoadSystem()->IsPeriodicSaveEnabled());
    EXPECT_FALSE(map->IsDemoPaused());
    EXPECT_FALSE(game->GetBulletManager()->IsSuspended());
    EXPECT_FALSE(game->GetBulletEmitterManager()->IsSuspended());
    EXPECT_FALSE(game->GetAttackHitManager()->IsSuspended());
    EXPECT_FALSE(IsFilterLocked(map));
    EXPECT_FLOAT_EQ(light->GetLevel(), 1.0f);
    EXPECT_EQ(light->GetSceneLight()->enabled, 1);
    EXPECT_EQ(online.cutSceneCounter, 0);
    // The request asked for a fade-in at the end, so the target returns to 0, a clear screen.
    EXPECT_FLOAT_EQ(game->GetFade()->target, 0.0f);
    // Scene number 0 and map id -1 are the values of an idle manager.
    EXPECT_EQ(demo->GetSceneNumber(), 0);
    EXPECT_EQ(demo->GetMapId(), -1);
    EXPECT_TRUE(session.sent.empty());
    EXPECT_EQ(demo->GetScenesPlayed(), 1);
}

// An abort from the loading states still lifts operation 5, so the map's draw groups come back.
TEST_F(DemoManagerTest, AFailedSceneEndsWithoutPlayingAndLiftsEveryOperation) {
    ZKTest::DemoParamRowSpec row;
    // 40 is 32 + 8, so the group shows up as bit 8 of word 1, a word that stays 0 with the smaller
    // groups used above.
    row.drawGroup = 40;
    LoadParam(row);
    demo->RequestDemo(kScene, false, true);
    ASSERT_TRUE(StepUntil(DemoState::WaitScene));
    EXPECT_TRUE(demo->IsOperationHeld(5));
    EXPECT_EQ(DrawGroupWord(game->GetMapManager(), 1), 1u << 8);
    // Three bytes cannot hold a binder: the load itself completes, but reading the scene from it
    // fails.
    Bytes junk = {1, 2, 3};
    ZKTest::FeedResource(demo->GetSceneResource()->GetObject(), junk);
    AppLog::SetEnabled(true);
    // Only the one step that meets the bad binder is captured, so the message must come from that
    // step.
    testing::internal::CaptureStdout();
    Step();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cut scene " + std::to_string(kScene) + " not played: its scene binder did not load"),
              std::string::npos)
        << log;
    // The failure leads straight from WaitScene to End, passing over the extras and Play. End
    // still runs as usual and lifts what was held.
    EXPECT_EQ(demo->GetState(), DemoState::End);
    Step();
    EXPECT_EQ(demo->GetState(), DemoState::Idle);
    for (zk_int32 op = 1; op <= 5; ++op) EXPECT_FALSE(demo->IsOperationHeld(op)) << op;
    EXPECT_EQ(DrawGroupWord(game->GetMapManager(), 1), 0xFFFFFFFFu);
    EXPECT_FALSE(demo->AreDrawGroupsChanged());
    // fadeInAtEnd false: the screen stays black for the requester to fade in.
    EXPECT_FLOAT_EQ(game->GetFade()->target, 1.0f);
    EXPECT_FLOAT_EQ(game->GetFade()->current, 1.0f);
    // Only scenes that really played are counted, so an aborted one leaves the number at 0.
    EXPECT_EQ(demo->GetScenesPlayed(), 0);
}

// The freeze of a cut-scene pauses the state acts (the game manager skips the state-act graphs
// while the map says so) until the cut-scene ends, an aborted one too.
TEST_F(DemoManagerTest, ACutScenePausesTheStateActsAndResumesThemAtItsEnd) {
    LoadParam(ZKTest::DemoParamRowSpec{});
    MapManager* map = game->GetMapManager();
    ASSERT_NE(map->GetStateActManager(), nullptr);
    EXPECT_FALSE(map->IsStateActPaused());
    demo->RequestDemo(kScene, true, true);
    ASSERT_TRUE(StepUntil(DemoState::WaitScene));
    // The manager reaches WaitScene with the freeze already in place, so the pause covers the
    // loading time and not just the playback.
    ASSERT_TRUE(demo->IsOperationHeld(4));
    EXPECT_TRUE(map->GetStateActManager()->IsCutsceneFlagSet());
    EXPECT_TRUE(map->IsStateActPaused());

    // An unreadable binder is the shortest way to the end of a scene: no extras, no preload and no
    // playback.
    Bytes junk = {1, 2, 3};
    ZKTest::FeedResource(demo->GetSceneResource()->GetObject(), junk);
    ASSERT_TRUE(StepUntil(DemoState::Idle, 10));
    EXPECT_FALSE(map->GetStateActManager()->IsCutsceneFlagSet());
    EXPECT_FALSE(map->IsStateActPaused());
}

// A local player whose operator notes each input switch it is given.
class SwitchRecordingPlayer : public PlayerCtrl {
public:
    // Records the call and then passes it on to the base, so the switch still takes effect as it
    // would for a normal operator.
    class Operator : public CharacterOperator {
    public:
        void SetInputSwitch(zk_int32 id, bool on) override {
            switches.emplace_back(id, on);
            CharacterOperator::SetInputSwitch(id, on);
        }
        std::vector<std::pair<zk_int32, bool>> switches;
    };
    // The pointer is set in the constructor's body because op, a member, is only constructed after
    // the base class.
    SwitchRecordingPlayer() : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1) { m_operator = &op; }
    // op is destroyed before the base destructor runs. Clearing the pointer here keeps the base
    // from reaching a dead operator.
    ~SwitchRecordingPlayer() override { m_operator = nullptr; }
    Operator op;
};

TEST_F(DemoManagerTest, ThePlayersInputSwitchSixteenHoldsWhileTheSceneHasTheWorldAndGrabsAreLetGo) {
    SwitchRecordingPlayer player;
    game->TakePlayer(&player);
    ChrGrabSync* grabs = game->GetCharacterManager()->GetGrabSync();
    ASSERT_NE(grabs, nullptr);
    ChrGrabPair pair;
    pair.grabId = 1;
    // One grab pair is put in directly, so that there is something for the scene to let go of.
    ChrGrabSyncTestAccess::Insert(*grabs, pair);
    using Switches = std::vector<std::pair<zk_int32, bool>>;
    demo->RequestDemo(kScene, false, true);
    ASSERT_TRUE(StepUntil(DemoState::WaitScene));
    // The whole list is compared, so a second call with the same value would fail the test as
    // well. Exactly one switch-on is allowed here, and exactly one switch-off after the scene.
    EXPECT_EQ(player.op.switches, (Switches{{16, true}}));
    EXPECT_EQ(grabs->GetCount(), 0);
    Bytes junk = {1, 2, 3};
    ZKTest::FeedResource(demo->GetSceneResource()->GetObject(), junk);
    ASSERT_TRUE(StepUntil(DemoState::Idle, 5));
    EXPECT_EQ(player.op.switches, (Switches{{16, true}, {16, false}}));
    EXPECT_EQ(grabs->GetCount(), 0);  // leaving the freeze brings no grab back
    // The player lives on the test's stack, so the game must let go of it before the test returns.
    game->TakePlayer(nullptr);
}

TEST_F(DemoManagerTest, ASceneWithoutARowLeavesTheMapAlone) {
    demo->RequestDemo(kScene, true, false);
    ASSERT_TRUE(StepUntil(DemoState::WaitScene));
    const MapManager* map = game->GetMapManager();
    // The operations are held even without a row. Only their effects that need row data are
    // absent: no draw-group mask, no forced area, no filter lock and no light switched off.
    EXPECT_TRUE(demo->IsOperationHeld(3));
    EXPECT_TRUE(demo->IsOperationHeld(5));
    EXPECT_FALSE(IsFilterLocked(map));
    EXPECT_EQ(map->GetWorld()->GetForcedArea(), -1);
    EXPECT_EQ(DrawGroupWord(map, 0), 0xFFFFFFFFu);
    ASSERT_NE(sceneMap.GetLights(), nullptr);
    EXPECT_FLOAT_EQ(sceneMap.GetLights()->GetFirstLight()->GetLevel(), 1.0f);
    // Without a row the timeline still loads, at the plain view scale.
    FeedScene();
    Step();
    ASSERT_EQ(demo->GetState(), DemoState::LoadExtra);
    EXPECT_FLOAT_EQ(demo->GetPlayer()->GetContext().viewScale, 1.0f);
}

TEST_F(DemoManagerTest, TheLongWaitShowsAfterThreeSecondsOfWaitingAndPlayingResetsIt) {
    demo->RequestDemo(kScene, true, false);
    ASSERT_TRUE(StepUntil(DemoState::WaitScene));
    // Runs only while one more frame would stay below the limit, so the long wait must not show
    // inside the loop. The margin of 1e-4 absorbs the rounding of many added frame times.
    while (demo->GetWaitTime() + kFrame < DemoManager::kLongWaitSeconds - 1e-4f) {
        Step();
        EXPECT_FALSE(game->IsLongWait());
    }
    // Two steps cross the limit for certain, whichever side of it the rounding left the sum on.
    Step();
    Step();
    EXPECT_TRUE(game->IsLongWait());
    FeedScene();
    ASSERT_TRUE(StepUntil(DemoState::WaitExtra));
    FinishExtras();
    ASSERT_TRUE(StepUntil(DemoState::Play));
    // One step in Play is run before looking, since that is what clears the waiting time.
    Step();
    EXPECT_FALSE(game->IsLongWait());
    EXPECT_FLOAT_EQ(demo->GetWaitTime(), 0.0f);
}

TEST_F(DemoManagerTest, PreloadingGivesUpAfterTwentySeconds) {
    // A "c0200" character that never loads. (The first test's "c0100", the player's, is never
    // waited for: it starts playing within a few frames.)
    ZKTest::MqbFileSpec spec = ZKTest::DemoTwoCutSpec();
    // Only the name of the second resource changes; the cuts stay the same, so the preload is the
    // only thing that can hold the scene up.
    spec.resources[1].name = "c0200";
    demo->RequestDemo(kScene, true, false);
    ASSERT_TRUE(StepUntil(DemoState::WaitScene));
    FeedScene(spec);
    ASSERT_TRUE(StepUntil(DemoState::WaitExtra));
    FinishExtras();
    ASSERT_TRUE(StepUntil(DemoState::WaitPreload));
    int frames = 0;
    // Twenty seconds are about 1200 steps of 1/60 second. The cap of 5000 steps leaves ample room
    // and still ends the loop if the manager never gives up.
    while (demo->GetState() == DemoState::WaitPreload && frames < 5000) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, DemoManager::kPreloadLimitSeconds, 2 * kFrame);
    // Giving up on the preload does not abort the scene: it plays without the character.
    EXPECT_EQ(demo->GetState(), DemoState::Play);

}

TEST_F(DemoManagerTest, ResetDuringPlaybackRunsOutThroughTheRemainingStates) {
    demo->RequestDemo(kScene, true, false);
    PlayToState(DemoState::Play);
    demo->Reset();
    // Reset leaves the manager with its full set of sub-objects, which the remaining states still
    // work with.
    EXPECT_EQ(demo->CountSubObjects(), DemoManager::kSubObjectCount);
    EXPECT_FALSE(demo->IsOperationHeld(3));
    EXPECT_FALSE(demo->IsOperationHeld(4));
    // Operations 3 and 4 are lifted by Reset itself, but 5 stays held until the later states give
    // the map back. The manager must therefore be stepped on to Idle after a Reset.
    EXPECT_TRUE(demo->IsOperationHeld(5));
    Step();
    EXPECT_EQ(demo->GetState(), DemoState::Unload);
    ASSERT_TRUE(StepUntil(DemoState::Idle, 20));
    for (zk_int32 op = 1; op <= 5; ++op) EXPECT_FALSE(demo->IsOperationHeld(op)) << op;
}

TEST(DemoManagerRows, DrawGroupMasksAndLightIds) {
    struct Case {
        zk_uint8 first, second;
        zk_uint32 mask[4];
    };
    // Bit 0 of the first word is set in every case. 127 is word 3, bit 31 (0x80000000) and 33 is
    // word 1, bit 1 (2), while 128 and above set nothing.
    const Case cases[] = {
        {0, 0, {1u, 0, 0, 0}},
        {5, 200, {0x21u, 0, 0, 0}},
        {127, 33, {1u, 2u, 0, 0x80000000u}},
        {128, 255, {1u, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        zk_uint32 mask[4];
        DemoManager::MakeDrawGroupMask(c.first, c.second, mask);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(mask[i], c.mask[i]) << int(c.first) << " " << i;
    }
    // The id is built in decimal: area 10 gives 10000000, block 10 gives 100000, and light 34 is
    // added to that.
    EXPECT_EQ(DemoManager::MakeLightId(kMapId, 34), 10100034);
    EXPECT_EQ(DemoManager::SceneBlockId(101000), kMapId);
    // The scene number splits into pairs of digits: 12 is the area, 34 the block, and the last
    // pair, 56, plays no part in the block id.
    EXPECT_EQ(DemoManager::SceneBlockId(123456), (12 << 24) | (34 << 16));
}

// ---- Skipping in step with peers.

class DemoSkipTest : public DemoManagerTest {
protected:
    void SetUp() override {
        DemoManagerTest::SetUp();
        previousRegistry = GetNetManagerRegistry();
        SetNetManagerRegistry(&registry);
    }
    void TearDown() override {
        SetNetManagerRegistry(previousRegistry);
        DemoManagerTest::TearDown();
    }
    // Peer 1 owns the world in both cases. A follower is peer 2 with the multiplay flag set;
    // otherwise the local peer is the owner itself.
    void OpenSession(bool follower) {
        online.inSession = true;
        online.secondSessionFlag = true;
        session.localPeer = NetSessionTestSupport::NetTestMember(follower ? 2 : 1);
        online.worldOwner = NetSessionTestSupport::NetTestMember(1);
        GetGameWorld()->SetMultiplayFlag(follower);
        NetSessionTestSupport::InstallSessionManager(&session);
        NetSetOnlineManager(&online);
        // The fixture initialized the manager when no session existed, so this second call is
        // needed for its packet control to register with the one just installed.
        ASSERT_TRUE(demo->Initialize());
    }

    NetRegistryStandIn registry;
    NetManagerRegistry* previousRegistry = nullptr;
};

// A follower is a guest in another's world by the game's own flag, in a session; the owner's peer
// only decides whose packets count.
TEST_F(DemoSkipTest, AFollowerIsAGuestOfASession) {
    struct Case {
        bool inSession, guest;
        ZKJT::JTPlayerDataHandle owner;
        bool follower;
    };
    // The second case has no valid owner and is still a follower. The last two each take away one
    // condition, the guest flag and then the session, and either is enough to end it.
    const Case cases[] = {
        {true, true, NetSessionTestSupport::NetTestMember(1), true},
        {true, true, {}, true},
        {true, false, NetSessionTestSupport::NetTestMember(1), false},
        {false, true, NetSessionTestSupport::NetTestMember(1), false},
    };
    NetSessionTestSupport::InstallSessionManager(&session);
        NetSetOnlineManager(&online);
    session.localPeer = NetSessionTestSupport::NetTestMember(2);
    for (const Case& c : cases) {
        online.inSession = c.inSession;
        online.worldOwner = c.owner;
        GetGameWorld()->SetMultiplayFlag(c.guest);
        EXPECT_EQ(DemoPacketCtrl::IsFollower(), c.follower) << c.inSession << c.guest << c.owner.IsValid();
    }
    // With both managers gone the question must still have an answer, and that answer is no.
    NetSessionTestSupport::InstallSessionManager(nullptr);
    NetSetOnlineManager(nullptr);
    EXPECT_FALSE(DemoPacketCtrl::IsFollower());
}

TEST_F(DemoSkipTest, ALeaderWhoSkipsSendsOneSkipAndOneEnded) {
    OpenSession(false);
    demo->RequestDemo(kScene, true, false);
    PlayToState(DemoState::Play);
    demo->skipHeld = true;
    Step();
    // The input is still held on this second step, yet it must not send a second skip packet.
    Step();
    // The skip may already have moved the manager out of Play, so either sign of it is accepted.
    EXPECT_TRUE(demo->IsSkipRequested() || demo->GetState() != DemoState::Play);
    ASSERT_TRUE(StepUntil(DemoState::Idle, 20));
    // The order counts: the skip goes out first, and the notice that the scene has ended follows.
    // Each body is a single byte.
    ASSERT_EQ(session.sent.size(), 2u);
    EXPECT_EQ(session.sent[0].type, DemoPacketCtrl::kPacketType);
    EXPECT_EQ(session.sent[0].body, std::vector<zk_uint8>{DemoPacketCtrl::kSkip});
    EXPECT_EQ(session.sent[1].body, std::vector<zk_uint8>{DemoPacketCtrl::kEnded});
}

TEST_F(DemoSkipTest, AFollowerNeverSkipsByInputButEndsOnTheOwnersSkip) {
    OpenSession(true);
    demo->RequestDemo(kScene, true, false);
    PlayToState(DemoState::Play);
    demo->skipHeld = true;
    // Ten steps with the button held show that a follower's own input is ignored throughout, not
    // merely delayed by a frame.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(demo->GetState(), DemoState::Play);
    EXPECT_FALSE(demo->IsSkipRequested());
    const zk_uint8 skip = DemoPacketCtrl::kSkip;
    // Only the world owner's packet counts, whatever its payload says.
    demo->GetPacketCtrl()->OnReceivePacket(DemoPacketCtrl::kPacketType, &skip, 1, NetSessionTestSupport::NetTestMember(3));
    Step();
    EXPECT_EQ(demo->GetState(), DemoState::Play);
    // This value is neither a skip nor an end, so it must set neither flag even though it comes
    // from the world owner.
    const zk_uint8 other = 2;
    demo->GetPacketCtrl()->OnReceivePacket(DemoPacketCtrl::kPacketType, &other, 1, NetSessionTestSupport::NetTestMember(1));
    EXPECT_FALSE(demo->GetPacketCtrl()->IsSkipReceived());
    EXPECT_FALSE(demo->GetPacketCtrl()->IsEndedReceived());
    // The same byte that was ignored from peer 3 counts from peer 1. Receiving it only marks the
    // skip; the next step acts on it.
    demo->GetPacketCtrl()->OnReceivePacket(DemoPacketCtrl::kPacketType, &skip, 1, NetSessionTestSupport::NetTestMember(1));
    Step();
    EXPECT_NE(demo->GetState(), DemoState::Play);
    // The screen is fully black at once, without a gradual fade, so the cut from the middle of the
    // scene does not show.
    EXPECT_FLOAT_EQ(game->GetFade()->current, 1.0f);
    ASSERT_TRUE(StepUntil(DemoState::Idle, 20));
    // A follower's end is not sent on (no peers of its own to tell? it has them, but it sent no skip).
    EXPECT_EQ(session.sent.size(), 1u);
}

TEST_F(DemoManagerTest, WithoutASessionASkipEndsThePlaybackAndSendsNothing) {
    demo->RequestDemo(kScene, true, false);
    PlayToState(DemoState::Play);
    demo->skipHeld = true;
    // Without peers to keep in step with, the skip is noticed and playback left within a single
    // step.
    Step();
    EXPECT_TRUE(demo->IsSkipRequested());
    EXPECT_EQ(demo->GetState(), DemoState::Unload);
    ASSERT_TRUE(StepUntil(DemoState::Idle, 20));
    // With no session installed there is nothing to register with, so the call reports false.
    EXPECT_FALSE(demo->GetPacketCtrl()->Register());
}

TEST(DemoPacketCtrl, TheSkipInputIsBit4OfTheHeldButtonsLowWord) {
    AppPadState block;
    EXPECT_FALSE(DemoPacketCtrl::IsSkipInput(block));
    block.buttons = 0x10;
    EXPECT_TRUE(DemoPacketCtrl::IsSkipInput(block));
    // This is bit 36, which is bit 4 of the high word (36 - 32 = 4). It must not be taken for the
    // skip button in the low word.
    block.buttons = 0x1000000000ull;
    EXPECT_FALSE(DemoPacketCtrl::IsSkipInput(block));
}

}  // namespace DemoManagerTest
