// The game manager's steps over the recording stand-ins: chaining and its bound, the requests
// and their timings, the phases, the in-game frame's order, the held frame, the leave reasons, the
// area wait's time-out, the physics memory collection, the start placement, the camera's first
// turn and the fade quad.
#include <cmath>
#include <cstdint>
#include <memory>

#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Title/App/AppTestSupport.h"
#include "Title/App/DebugShaderSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Fixtures/FeBasicOperators.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Platform/Havok/hclWorld.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/GameMapEvent.h"
#include "Title/Source/Game/World/Manager/ScreenQuad.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Title/StandIns/PlacedAreaLayout.h"

namespace GameManagerStepTest {

using GameTestSupport::Lines;

// A game manager that tests can give handlers and a fade of their own, without the application.
class ProbeManager : public GameManagerImp {
public:
    ProbeManager() : GameManagerImp(nullptr) {}
    ~ProbeManager() override { m_fade = nullptr; }
    void ChainToSelf(const GameFrameRecord&) {
        ++calls;
        ChainTo(GetState());
    }
    void UseFade(ScreenFade* fade) { m_fade = fade; }
    zk_int32 calls = 0;
};

// Records what the fade draws: the states set, the shaders bound and each screen quad (corners
// back in screen units, then the alpha), read from the strip's vertices.
class RecordingDrawContext : public IDrawContext {
public:
    void SetRenderState(zk_int32 id, zk_uint32 value) override {
        states.push_back({id, static_cast<zk_int32>(value)});
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        if (type != DrawContextEnums::kTriangleStrip || count != 4 || stride != kScreenQuadStride) return false;
        const auto* v = static_cast<const zk_float32*>(data);
        const zk_float32* last = v + 3 * 8;
        quads.push_back({(v[0] + 1.0f) / 2.0f, (1.0f - v[1]) / 2.0f, (last[0] + 1.0f) / 2.0f, (1.0f - last[1]) / 2.0f,
                         v[7]});
        return true;
    }
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) override {
        shaders.push_back(declaration);
        return true;
    }
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override { shaders.push_back(shader); }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { shaders.push_back(shader); }
    std::vector<std::pair<zk_int32, zk_int32>> states;
    std::vector<const void*> shaders;  // declaration, vertex and pixel shader, as bound
    std::vector<std::vector<zk_float32>> quads;
};

constexpr zk_uint32 kFirstSceneFlags = 0xFFC01FF7;

// Notes each run of its update group in the call log, "EntityGroup.Update <group>".
class GroupMarker : public GameEntityComponent {
public:
    explicit GroupMarker(zk_int32 group) : GameEntityComponent(group) {}
    void Update(const GameFrameRecord*) override { GameCallLog::AddValue("EntityGroup", "Update", GetUpdateGroup()); }
};

// An entity with one marker in each group the frames run (0 to 11), in the manager's table.
class GroupMarkers {
public:
    explicit GroupMarkers(GameManagerImp* manager) : m_entity(manager->GetEntityUpdateGroups()) {
        for (zk_int32 group = 0; group <= 11; ++group)
            m_entity.AddComponent(new (ZKKR::GetDefaultHeap()) GroupMarker(group));
    }

private:
    GameEntity m_entity;
};

void StepOnce(GameManagerImp* manager, zk_float32 frameTime) {
    GameFrameRecord frame;
    frame.frameTime = frameTime;
    manager->Step(frame);
}

// Steps until the manager reaches the state; false after 200 steps. Under a running application
// the reads each step starts are let end before the next step, so the states that wait for the
// loader see it idle after a step that only asked for files.
bool StepUntil(GameManagerImp* manager, zk_int32 state, zk_float32 frameTime = 0.5f) {
    for (int i = 0; i < 200 && manager->GetState() != state; ++i) {
        StepOnce(manager, frameTime);
        if (!AppTestSupport::DrainLoader(GetFileLoadingService())) return false;
    }
    return manager->GetState() == state;
}

// From the world's start-up to a running play (state 30) with the start record.
bool EnterPlay(GameManagerImp* manager, const MapEntryRequest& record = GameManagerImp::MakeDefaultStartRecord()) {
    if (!StepUntil(manager, kGameStateIdle)) return false;
    manager->RequestStart(record, 7);
    return StepUntil(manager, kGameStateInGame);
}

bool Logged(const std::string& line) { return GameTestSupport::Contains(GameCallLog::Lines(), line); }

// The front end's common operator, logging its updates: the front-end manager steps every operator
// as it updates.
class LoggedCommonOperator : public FeCommonTest::FakeCommonOperator {
public:
    void Update(zk_float32 dt) override { GameCallLog::Add("FeCommonOperator", "Update", dt); }
};
class LoggedCommonFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager&) override {
        return slot == FeOperatorSlot::kCommon ? FeOperatorAllocation::New<LoggedCommonOperator>(allocator) : nullptr;
    }
};

// A game manager with the first scene's flags over the stand-ins, which answer as a world that
// comes up at once until a test scripts otherwise; the player comes with the spawn in the area
// wait, as in the game.
class GameStepTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GetFallbackPlayerControl().playerExists = false;
        Restart();
    }
    void TearDown() override {
        m_area.reset();
        GameTest::TearDown();
    }

    // A new game manager in place of the current one (the placed area goes with the old one).
    void Restart() {
        m_area.reset();
        DestroyGameManager(GetGlobalHeapAllocator());
        m_manager = Start(kFirstSceneFlags);
        ASSERT_NE(m_manager, nullptr);
    }
    GameManagerImp* Manager() const { return m_manager; }
    // Gives the game's front end the logging common operator (the factory outlives the game).
    bool LogFrontEndUpdates() {
        FeManager* frontEnd = m_manager->GetFeManager();
        if (frontEnd == nullptr) return false;
        frontEnd->SetOperatorFactory(&m_loggedFrontEnd);
        frontEnd->RemakeOperator(FeOperatorSlot::kCommon);
        frontEnd->CreateResidentOperators();
        return dynamic_cast<LoggedCommonOperator*>(frontEnd->GetCommonOperator()) != nullptr;
    }
    void StepOnce(zk_float32 frameTime) { GameManagerStepTest::StepOnce(m_manager, frameTime); }
    bool StepUntil(zk_int32 state, zk_float32 frameTime = 0.5f) {
        return GameManagerStepTest::StepUntil(m_manager, state, frameTime);
    }
    bool EnterPlay(const MapEntryRequest& record = GameManagerImp::MakeDefaultStartRecord()) {
        return GameManagerStepTest::EnterPlay(m_manager, record);
    }
    // The call log of one step.
    Lines LogOfStep(zk_float32 frameTime) {
        GameCallLog::Clear();
        StepOnce(frameTime);
        return GameCallLog::Lines();
    }
    // A built area laid out from the described layout in area slot 0 of the manager's map manager,
    // for the rest of the test or until the next restart.
    ZKTest::PlacedAreaLayout& PlaceArea(const ZKTest::MsbLayoutSpec& spec = {}) {
        m_area = std::make_unique<ZKTest::PlacedAreaLayout>(GetGameWorld()->GetMapManager(), 0, spec);
        EXPECT_TRUE(m_area->IsLoaded());
        return *m_area;
    }

private:
    LoggedCommonFactory m_loggedFrontEnd;
    GameManagerImp* m_manager = nullptr;
    std::unique_ptr<ZKTest::PlacedAreaLayout> m_area;
};

// The application with its first scene: its close request and its file loader reach the game
// manager.
class GameCloseTest : public GameTestSupport::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        GetFallbackPlayerControl().playerExists = false;
        ASSERT_TRUE(Start());
        ASSERT_NE(Manager(), nullptr);
    }
    GameManagerImp* Manager() const { return Game(); }
};

TEST(GameManagerSteps, AChainingHandlerRunsAgainInTheSameStepUpToTheBound) {
    ProbeManager manager;
    manager.SetState(kGameStatePassThrough);
    manager.OverrideStateHandler(kGameStatePassThrough,
                                 static_cast<GameManagerImp::StateHandler>(&ProbeManager::ChainToSelf));
    GameFrameRecord frame;
    manager.Step(frame);
    EXPECT_EQ(manager.calls, GameManagerImp::kChainBound);
    manager.Step(frame);
    EXPECT_EQ(manager.calls, 2 * GameManagerImp::kChainBound);
    EXPECT_EQ(manager.GetStepCounter(), 2u);
}

TEST(GameManagerSteps, TheEndedStateRunsNoHandlerButTheFadeAdvances) {
    ProbeManager manager;
    manager.OverrideStateHandler(kGameStatePassThrough,
                                 static_cast<GameManagerImp::StateHandler>(&ProbeManager::ChainToSelf));
    ScreenFade fade;
    fade.StartToward(1.0f, 1.0f);
    manager.UseFade(&fade);
    ASSERT_EQ(manager.GetState(), kGameStateEnded);
    GameFrameRecord frame;
    frame.frameTime = 0.25f;
    manager.Step(frame);
    EXPECT_EQ(manager.calls, 0);
    EXPECT_EQ(manager.GetState(), kGameStateEnded);
    EXPECT_FLOAT_EQ(fade.current, 0.25f);
    manager.Step(frame);
    EXPECT_FLOAT_EQ(fade.current, 0.5f);
    frame.frameTime = 1.0f;
    manager.Step(frame);
    EXPECT_FLOAT_EQ(fade.current, 1.0f);
    EXPECT_FALSE(fade.IsFading());
}

TEST(GameManagerSteps, AfterALoadTimeOutAReloadHasNoFadeOrWait) {
    ProbeManager manager;
    ScreenFade fade;
    manager.UseFade(&fade);
    // Without managers the area is ready at once; 30 s of frame time set the time-out all the same.
    manager.SetState(kGameStateWaitArea);
    GameFrameRecord frame;
    frame.frameTime = 30.0f;
    manager.Step(frame);
    ASSERT_NE(manager.GetOptionFlags() & kGameOptionLoadTimeOut, 0);
    manager.SetState(kGameStateInGame);
    MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
    record.transitionType = 1;  // 3 s of fade and 6 s of wait otherwise
    ASSERT_TRUE(manager.RequestReload(record, false));
    EXPECT_FLOAT_EQ(manager.GetLeaveTimer(), 0.0f);
    EXPECT_FLOAT_EQ(fade.current, 1.0f);
    EXPECT_FLOAT_EQ(fade.remaining, 0.0f);
    EXPECT_EQ(manager.GetFadeOrder(), 1);
}

TEST(GameManagerSteps, PhasesFollowTheStateRanges) {
    ProbeManager manager;
    const struct {
        zk_int32 first;
        zk_int32 last;
        zk_int32 phase;
    } ranges[] = {{-3, -1, -1}, {0, 9, 0}, {10, 10, 1}, {11, 29, 2}, {30, 30, 3}, {31, 31, 4}, {32, 40, -1}};
    for (const auto& range : ranges)
        for (zk_int32 state = range.first; state <= range.last; ++state) {
            manager.SetState(state);
            EXPECT_EQ(manager.GetPhase(), range.phase) << state;
            EXPECT_EQ(manager.IsStartingOrIdle(), range.phase == 0 || range.phase == 1) << state;
        }
}

TEST(GameManagerSteps, TheSequencerOpensClosesAndReportsTheCloseOnce) {
    ResetStandInControls();
    constexpr zk_size_t kMenuHeapSize = 0x400000;
    std::unique_ptr<unsigned char[]> block(new unsigned char[kMenuHeapSize]);
    RegularHeapMemory menuHeap{26};
    ASSERT_TRUE(menuHeap.CreateOnBuffer(block.get(), kMenuHeapSize, "Menu"));
    FeBasicOperatorFactory operators;
    {
        FeManager frontEnd;
        frontEnd.SetOperatorFactory(&operators);
        frontEnd.Initialize(&menuHeap, nullptr);
        ASSERT_NE(frontEnd.GetOperator(FeOperatorSlot::kNowLoading), nullptr);
        NowLoadingSequencer sequencer;
        sequencer.request = 1;
        sequencer.Run(&frontEnd);
        sequencer.Run(&frontEnd);
        EXPECT_EQ(sequencer.position, 1);
        EXPECT_TRUE(frontEnd.IsNowLoadingShown());
        sequencer.request = 0;
        sequencer.Run(&frontEnd);
        EXPECT_EQ(sequencer.position, 2);
        // The screen's page is still there until the front end's next frames close it.
        sequencer.Run(&frontEnd);
        EXPECT_EQ(sequencer.position, 2);
        EXPECT_FALSE(sequencer.justClosed);
        for (zk_int32 frame = 0; frame < 4 && frontEnd.IsNowLoadingShown(); ++frame) frontEnd.Update(1.0f / 30.0f);
        sequencer.Run(&frontEnd);
        EXPECT_EQ(sequencer.position, 0);
        EXPECT_TRUE(sequencer.justClosed);
        sequencer.Run(&frontEnd);
        EXPECT_FALSE(sequencer.justClosed);
    }
    menuHeap.Release();
}

TEST(GameManagerSteps, TheYawOfAStartRotationIsItsForwardAngleFromPlusZ) {
    const zk_float32 half = std::sqrt(0.5f);
    const struct {
        zk_float32 rotation[4];
        zk_float32 yaw;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f},                  // no turn
        {{0.0f, half, 0.0f, half}, 1.5707964f},           // +90 about Y: forward +X
        {{0.0f, -half, 0.0f, half}, -1.5707964f},         // -90 about Y: forward -X
        {{0.0f, 1.0f, 0.0f, 0.0f}, 3.1415927f},           // half turn
        {{0.38268343f, 0.0f, 0.0f, 0.9238795f}, 0.0f},    // 45 about X: looks down, no yaw
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GameManagerImp::StartYawOfRotation(c.rotation), c.yaw, 1e-3f)
            << c.rotation[0] << " " << c.rotation[1] << " " << c.rotation[3];
}

TEST(GameManagerSteps, LeaveReasonsMapTransitionTypes) {
    const zk_int32 expected[] = {0, 0, 1, 2, 3, 3, 4, 3, 3, 0};  // types -2 to 7
    for (zk_int32 type = -2; type <= 7; ++type)
        EXPECT_EQ(GameManagerImp::LeaveReasonForTransition(type), expected[type + 2]) << type;
    EXPECT_EQ(GameManagerImp::LeaveReasonForTransition(1000), 0);
}

TEST_F(GameStepTest, TheAiManagerFollowsThePlaysLoadAndItsLeavingStepByStep) {
    ASSERT_TRUE(EnterPlay());
    ASSERT_NE(Manager()->GetAiManager(), nullptr);
    EXPECT_GT(Manager()->GetAiManager()->GetUpdateCount(), 0);
    const Lines entered = GameCallLog::Lines();
    const auto at = [](const Lines& lines, const char* line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_LT(at(entered, "AiManager.Start"), at(entered, "AiManager.LoadParams"));
    EXPECT_LT(at(entered, "AiManager.LoadParams"), at(entered, "AiManager.CacheSharedValues"));
    EXPECT_LT(at(entered, "AiManager.CacheSharedValues"), static_cast<std::ptrdiff_t>(entered.size()));

    ASSERT_TRUE(Manager()->RequestReturnToTitle(false));
    GameCallLog::Clear();
    ASSERT_TRUE(StepUntil(kGameStateIdle));
    const Lines left = GameCallLog::Lines();
    for (const char* line : {"AiManager.ReleaseParams", "AiManager.ResetWorld", "AiManager.Shutdown"})
        EXPECT_LT(at(left, line), at(left, "AiManager.Destroy")) << line;
    EXPECT_LT(at(left, "AiManager.Destroy"), at(left, "TargetManager.Destroy"));
    EXPECT_EQ(Manager()->GetAiManager(), nullptr);
}

// The event manager's life-cycle calls of the log, in order.
Lines EventLifeCycle() {
    static const char* const kCalls[] = {"Initialize", "AcquireParams", "OnMapEnter", "OnMapReady",
                                         "Start", "ActivateTalkAndActions", "Stop", "OnMapClosing",
                                         "OnMapLeave", "SuspendGuidesAndPoints", "Clear", "ReleaseParams"};
    Lines calls;
    for (const std::string& line : GameCallLog::Lines())
        for (const char* call : kCalls)
            if (line == std::string("EventManager.") + call) calls.push_back(call);
    return calls;
}

TEST_F(GameStepTest, TheEventManagerFollowsTheLoadTheReloadAndTheReturnToTitle) {
    ASSERT_TRUE(EnterPlay());
    EXPECT_EQ(EventLifeCycle(), (Lines{"Initialize", "AcquireParams", "OnMapEnter", "OnMapReady", "Start",
                                       "ActivateTalkAndActions"}));
    GameCallLog::Clear();
    ASSERT_TRUE(Manager()->RequestReload(GameManagerImp::MakeDefaultStartRecord(), false));
    ASSERT_TRUE(StepUntil(kGameStateLeaving));
    ASSERT_TRUE(StepUntil(kGameStateInGame));
    EXPECT_EQ(EventLifeCycle(), (Lines{"Stop", "OnMapClosing", "OnMapLeave", "SuspendGuidesAndPoints", "OnMapEnter",
                                       "OnMapReady", "Start", "ActivateTalkAndActions"}));
    GameCallLog::Clear();
    ASSERT_TRUE(Manager()->RequestReturnToTitle(false));
    ASSERT_TRUE(StepUntil(kGameStateIdle));
    EXPECT_EQ(EventLifeCycle(), (Lines{"Stop", "OnMapClosing", "OnMapLeave", "SuspendGuidesAndPoints", "Clear",
                                       "ReleaseParams"}));
}

// What the summon manager hears of the world, as its listeners see it.
class SummonMilestones : public NetEventListener {
public:
    void OnMapChange(zk_int32 warpKind) override { mapChanges.push_back(warpKind); }
    std::vector<zk_int32> mapChanges;
};

// Online, a reload tells the summon manager its warp kind and a return to the title -1; the
// summon manager's flows make the player "down or busy" while the game is not leaving.
TEST_F(GameStepTest, TheSummonManagerHearsReloadsAndReturnsAndItsFlowsMakeThePlayerBusy) {
    ASSERT_TRUE(EnterPlay());
    NetSummonManager summons{nullptr, nullptr};
    NetRegistryStandIn registry;
    registry.summons = &summons;
    SummonMilestones listener;
    registry.eventListeners.push_back(&listener);
    SetNetManagerRegistry(&registry);
    EXPECT_FALSE(Manager()->IsPlayerDownOrSummonBusy());
    NetSummonTestSupport::StubJoin* join = NetSummonTestSupport::AddJoin(summons, new NetSummonTestSupport::StubJoin());
    ASSERT_NE(join, nullptr);
    EXPECT_TRUE(Manager()->IsPlayerDownOrSummonBusy()) << "a flow of the summon manager";
    EXPECT_TRUE(Manager()->IsSummonStateSet()) << "a join flow of partner type 0";
    summons.EndAllFlows();
    MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
    record.transitionType = 3;
    ASSERT_TRUE(Manager()->RequestReload(record, false));
    ASSERT_TRUE(StepUntil(kGameStateLeaving));
    ASSERT_TRUE(StepUntil(kGameStateInGame));
    ASSERT_TRUE(Manager()->RequestReturnToTitle(false));
    EXPECT_EQ(listener.mapChanges, (std::vector<zk_int32>{3, -1}));
    const bool idle = StepUntil(kGameStateIdle);
    SetNetManagerRegistry(nullptr);
    EXPECT_TRUE(idle);
}

// Online, the event manager holds the summon manager's two counters once while the player's area
// does not permit multiplayer, and lets them go when it does or when the world is torn down.
TEST_F(GameStepTest, TheSummonLockIsHeldOnceOutsideMultiplayAreasAndReleasedByTheTeardown) {
    ASSERT_TRUE(EnterPlay());
    NetSummonManager summons{nullptr, nullptr};
    NetRegistryStandIn registry;
    registry.summons = &summons;
    SetNetManagerRegistry(&registry);
    MapManager* maps = Manager()->GetMapManager();
    maps->multiplayArea = false;
    StepOnce(0.5f);
    StepOnce(0.5f);
    EXPECT_EQ(summons.GetSummonBlockCount(), 1);
    EXPECT_EQ(summons.GetSecondBlockCount(), 1);
    maps->multiplayArea = true;
    StepOnce(0.5f);
    EXPECT_EQ(summons.GetSummonBlockCount(), 0);
    maps->multiplayArea = false;
    StepOnce(0.5f);
    EXPECT_EQ(summons.GetSecondBlockCount(), 1);
    EXPECT_TRUE(Manager()->RequestReturnToTitle(false));
    const bool idle = StepUntil(kGameStateIdle);
    EXPECT_EQ(summons.GetSummonBlockCount(), 0);
    EXPECT_EQ(summons.GetSecondBlockCount(), 0);
    SetNetManagerRegistry(nullptr);
    EXPECT_TRUE(idle);
}

// The event manager's map entry becomes the game's reload: an event point of the loaded map, reason 1.
TEST_F(GameStepTest, TheEventManagersMapEntryRequestReloadsTheGameThere) {
    ASSERT_TRUE(EnterPlay());
    EventManager* events = Manager()->GetEventManager();
    ASSERT_NE(events, nullptr);
    const zk_int32 map = Manager()->GetStartRecord().mapId;
    events->SetMapEntry(map, 1, 1234);
    ASSERT_TRUE(events->RequestMapEntry());
    EXPECT_TRUE(Manager()->IsLeaving());
    EXPECT_EQ(Manager()->GetStartRecord().mapId, map);
    EXPECT_EQ(Manager()->GetStartRecord().placementKind, 4);
    EXPECT_EQ(Manager()->GetStartRecord().transitionType, 1);
    EXPECT_EQ(Manager()->GetStartRecord().GetPointId(), 1234);
    EXPECT_FALSE(events->RequestMapEntry()) << "already leaving";
}

// The player's death reloads the play at the event manager's map entry (here the bonfire last
// rested at) by the death's transition: 6 s before the play is left. A death step while the
// game already leaves changes nothing, and the reload comes back in game.
TEST_F(GameStepTest, ThePlayerDeathStepReloadsAtTheMapEntryByTheDeathsTransition) {
    ASSERT_TRUE(EnterPlay());
    EventManager* events = Manager()->GetEventManager();
    ASSERT_NE(events, nullptr);
    const zk_int32 map = Manager()->GetStartRecord().mapId;
    events->SetMapEntry(map, 0, 5678);
    Manager()->StartPlayerDeath();
    ASSERT_TRUE(Manager()->IsLeaving());
    EXPECT_FLOAT_EQ(Manager()->GetLeaveTimer(), 6.0f);
    EXPECT_EQ(Manager()->GetStartRecord().mapId, map);
    EXPECT_EQ(Manager()->GetStartRecord().placementKind, 3);
    EXPECT_EQ(Manager()->GetStartRecord().transitionType, 1);
    EXPECT_EQ(Manager()->GetStartRecord().GetPointId(), 5678);
    events->SetMapEntry(map, 2, 0);
    Manager()->StartPlayerDeath();
    EXPECT_EQ(Manager()->GetStartRecord().placementKind, 3) << "the first request stands";
    ASSERT_TRUE(StepUntil(kGameStateLeaving));
    ASSERT_TRUE(StepUntil(kGameStateInGame));
    EXPECT_FALSE(Manager()->IsLeaving());
}

TEST_F(GameStepTest, APlayStartsAtTheSecondStepAfterTheRequestOnlyWhenIdle) {
    ASSERT_EQ(Manager()->GetState(), kGameStateWaitWorldLoad);
    Manager()->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 3);
    EXPECT_EQ(Manager()->GetRequestFlags() & kGameRequestPlayStart, 0);
    ASSERT_TRUE(StepUntil(kGameStateIdle));
    StepOnce(0.5f);
    EXPECT_EQ(Manager()->GetState(), kGameStateIdle);

    Manager()->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 3);
    StepOnce(0.5f);
    EXPECT_EQ(Manager()->GetState(), kGameStateCreatePlay);
    EXPECT_FALSE(Logged("TargetManager.Create"));
    StepOnce(0.5f);
    EXPECT_TRUE(Logged("TargetManager.Create"));
    EXPECT_EQ(Manager()->GetStartValue(), 3);
    // 11, 13 and 14 in one step: CreatePlay and BeginPlayLoad chain.
    EXPECT_EQ(Manager()->GetState(), kGameStatePlayLoaded);
}

TEST_F(GameStepTest, WithoutAFrontEndThePlayStartsByItself) {
    DestroyGameManager(GetGlobalHeapAllocator());
    GameManagerImp* manager = Start(kFirstSceneFlags & ~static_cast<zk_uint32>(kGameFlagFrontEnd));
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(GameManagerStepTest::StepUntil(manager, kGameStateIdle));
    EXPECT_TRUE(GameManagerStepTest::StepUntil(manager, kGameStateInGame));
    EXPECT_EQ(manager->GetStartValue(), 0);
}

TEST_F(GameCloseTest, ACloseRequestKeepsTheIdleGameFromStartingAPlay) {
    ASSERT_TRUE(StepUntil(Manager(), kGameStateIdle));
    app->RequestClose();
    Manager()->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 0);
    StepOnce(Manager(), 0.5f);
    StepOnce(Manager(), 0.5f);
    EXPECT_EQ(Manager()->GetState(), kGameStateIdle);
    EXPECT_TRUE(Manager()->CanClose());
}

TEST_F(GameStepTest, ReloadTimesFollowTheTransitionType) {
    const struct {
        zk_int32 type;
        zk_float32 fade;
        zk_float32 leave;
        zk_uint8 order;
    } cases[] = {{0, 0.0f, 0.0f, 1}, {1, 3.0f, 6.0f, 0}, {2, 2.0f, 2.0f, 1}, {6, 0.0f, 0.0f, 1}, {9, 0.0f, 0.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Restart();
        ASSERT_TRUE(EnterPlay());
        MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
        record.transitionType = c.type;
        ASSERT_TRUE(Manager()->RequestReload(record, true));
        EXPECT_FLOAT_EQ(Manager()->GetLeaveTimer(), c.leave);
        EXPECT_FLOAT_EQ(Manager()->GetFade()->target, 1.0f);
        EXPECT_FLOAT_EQ(Manager()->GetFade()->remaining, c.fade);
        EXPECT_EQ(Manager()->GetFadeOrder(), c.order);
        EXPECT_TRUE(Manager()->IsLeaving());
        EXPECT_FALSE(Manager()->RequestReload(record, false));  // already leaving
        // The world keeps running until the leave timer has run out.
        zk_float32 ran = 0.0f;
        while (Manager()->GetState() == kGameStateInGame && ran < 20.0f) {
            StepOnce(0.5f);
            ran += 0.5f;
        }
        EXPECT_FLOAT_EQ(ran, c.leave > 0.0f ? c.leave : 0.5f);
        EXPECT_EQ(Manager()->GetState(), kGameStateLeaving);
        // A reload comes back into the play at the new start without ending it.
        GameCallLog::Clear();
        ASSERT_TRUE(StepUntil(kGameStateInGame));
        EXPECT_FALSE(Logged("TargetManager.Destroy"));
        EXPECT_TRUE(Logged("EnemyGeneratorManager.SetPlayerStart " + std::to_string(record.mapId)));
        EXPECT_TRUE(Manager()->GetReloadMark());
    }
}

TEST_F(GameStepTest, WhileThePlayerIsDownOnlyTheDeathAndUnmarkedType4ReloadsPass) {
    const struct {
        zk_int32 type;
        bool mark;
        bool accepted;
    } cases[] = {{1, true, true}, {4, false, true}, {4, true, false}, {0, false, false}, {2, false, false}, {6, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.mark);
        Restart();
        GetFallbackPlayerControl().playerDown = false;
        ASSERT_TRUE(EnterPlay());
        GetFallbackPlayerControl().playerDown = true;
        EXPECT_TRUE(Manager()->IsPlayerDown());
        EXPECT_TRUE(Manager()->IsPlayerDownOrSummonBusy());
        MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
        record.transitionType = c.type;
        const zk_uint8 flags = Manager()->GetRequestFlags();
        EXPECT_EQ(Manager()->RequestReload(record, c.mark), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(Manager()->GetRequestFlags(), flags);
        }
    }
}

TEST_F(GameStepTest, ReturnToTitleTwiceAnswersTrueAndChangesNothingTheSecondTime) {
    EXPECT_FALSE(Manager()->RequestReturnToTitle(false));  // not in a play
    ASSERT_TRUE(EnterPlay());
    EXPECT_TRUE(Manager()->RequestReturnToTitle(true));
    EXPECT_EQ(Manager()->GetFadeOrder(), 0);
    StepOnce(0.5f);
    const zk_uint8 requests = Manager()->GetRequestFlags();
    const zk_uint8 options = Manager()->GetOptionFlags();
    const zk_float32 timer = Manager()->GetLeaveTimer();
    const ScreenFade fade = *Manager()->GetFade();
    GameCallLog::Clear();
    EXPECT_TRUE(Manager()->RequestReturnToTitle(false));
    EXPECT_EQ(Manager()->GetRequestFlags(), requests);
    EXPECT_EQ(Manager()->GetOptionFlags(), options);
    EXPECT_EQ(Manager()->GetLeaveTimer(), timer);
    EXPECT_EQ(Manager()->GetFade()->remaining, fade.remaining);
    EXPECT_EQ(Manager()->GetFadeOrder(), 0);
    EXPECT_TRUE(GameCallLog::Lines().empty());
}

TEST_F(GameStepTest, ReturnToTitleAsksForTheClosingSaveThenReachesTheTitle) {
    ASSERT_TRUE(EnterPlay());
    ASSERT_TRUE(Manager()->RequestReturnToTitle(false));
    ASSERT_TRUE(StepUntil(kGameStateLeaving));
    // The closing save (code 1) was asked for and taken at the save system's frame.
    EXPECT_FALSE(Manager()->GetSaveLoadSystem()->HasRequestPending());
    GameCallLog::Clear();
    // Leaving, LeaveWorld, PurgeBeforeUnload, BeginUnload and UnloadArea once the save is done.
    ASSERT_TRUE(StepUntil(kGameStateWaitUnload));
    EXPECT_TRUE(Logged("PlayerCharacter.MarkLeaving"));
    EXPECT_TRUE(Logged("LocalPlayer.Forget"));
    ASSERT_TRUE(StepUntil(kGameStateIdle));
    // The front end is back at the title: a fresh title operator with start mode 1.
    const auto* title =
        dynamic_cast<ZKTest::FakeTitleOperator*>(Manager()->GetFeManager()->GetOperator(FeOperatorSlot::kTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetStartMode(), 1);
    EXPECT_FALSE(Manager()->IsLeaving());
    EXPECT_EQ(Manager()->GetRequestFlags() & (kGameRequestReturnToTitle | kGameRequestReload), 0);
}

TEST_F(GameStepTest, BothLeaveRequestsBlockThePlayersInputOnlyReturnToTitleStopsItsControl) {
    for (const bool toTitle : {false, true}) {
        SCOPED_TRACE(toTitle ? "return to title" : "reload");
        Restart();
        ASSERT_TRUE(EnterPlay());
        PlayerCharacter* player = Manager()->GetFallbackPlayerWorld()->GetPlayer();
        ASSERT_NE(player, nullptr);
        const zk_int32 counter = player->control.counter;
        const zk_int32 locks = Manager()->GetFeManager()->GetMenuOpenLockCount();
        GameCallLog::Clear();
        if (toTitle)
            ASSERT_TRUE(Manager()->RequestReturnToTitle(false));
        else
            ASSERT_TRUE(Manager()->RequestReload(GameManagerImp::MakeDefaultStartRecord(), false));
        EXPECT_EQ(player->control.counter, counter + 1);
        EXPECT_EQ(Logged("PlayerCharacter.Control 1801"), toTitle);
        EXPECT_TRUE(Logged("EnemyGeneratorManager.SetHoldFlags 2"));
        EXPECT_EQ(Manager()->GetFeManager()->GetMenuOpenLockCount(), locks + 1);
    }
}

TEST_F(GameStepTest, BeginNextCycleClampsTheCycleAndClearsTheCurrentSlotsBit) {
    ASSERT_TRUE(EnterPlay());
    GameDataManager* data = Manager()->GetGameDataManager();
    ASSERT_NE(data, nullptr);
    PlayerStatusRecord* status = data->GetPlayerStatus();
    SaveSlotSummaryTable* slots = data->GetSaveSlotSummaries();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(slots, nullptr);
    const struct {
        zk_int32 cycle;
        zk_int32 next;
        zk_int32 slot;
        zk_uint8 flagsAfter;
    } cases[] = {{0, 1, 0, 0x81}, {-7, 1, 9, 0x81}, {1, 2, 3, 0x81}, {98, 99, 0, 0x81}, {99, 99, 0, 0x81},
                 {5, 6, 10, 0xC1}, {5, 6, -1, 0xC1}, {INT32_MAX, 99, 0, 0x81}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cycle << " slot " << c.slot);
        status->SetRound(c.cycle);
        for (zk_int32 slot = 0; slot < SaveSlotSummaryTable::kSlotCount; ++slot)
            slots->GetEntry(slot)[SaveSlotSummaryTable::kFlagsAt] = 0xC1;
        slots->SetCurrentSlot(c.slot);
        Manager()->BeginNextCycle();
        EXPECT_EQ(status->GetRound(), c.next);
        const zk_int32 probe = c.slot >= 0 && c.slot < 10 ? c.slot : 0;
        EXPECT_EQ(slots->GetEntry(probe)[SaveSlotSummaryTable::kFlagsAt], c.flagsAfter);
    }
}

TEST_F(GameStepTest, TheInGameFrameCallsEveryManagerInItsOrder) {
    ASSERT_TRUE(EnterPlay());
    ASSERT_TRUE(LogFrontEndUpdates());
    StepOnce(0.5f);
    GroupMarkers markers(Manager());
    const Lines expected{
        "AppResourceManager.Tick",         "RaveloSfxSystem.BeginFrame",    "DemoManager.Update 0.5",
        "MapManager.UpdateFirst 0.5",      "EntityGroup.Update 0",      "EnemyGeneratorManager.Update 0.5",
        "EntityGroup.Update 1",        "MapManager.UpdateSecond 0.5",   "EntityGroup.Update 2",
        "EntityGroup.Update 3",        "EntityGroup.Update 4",      "EntityGroup.Update 5",
        "EntityGroup.Update 6",        "SignManager.Update 0.5",        "CharacterManager.Update 0.5",
        "BulletEmitterManager.Update 0.5", "BulletManager.Update 0.5",      "TargetManager.Update 0.5",
        "MapManager.UpdateThird 0.5",      "AttackHitManager.StepVolumes 0.5",
        "EntityGroup.Update 7",        "PXWorld.Step 0.5",              "PXWorld.AfterStep",
        "CharacterManager.PostPhysicsUpdate 0.5", "BulletManager.UpdateSecond 0.5",
        "DemoManager.UpdateSlotAttachments", "EntityGroup.Update 8",      "PXClothWorld.Update 0.5",
        "PXSystem.EndStep",                "EntityGroup.Update 9",  "AttackHitManager.Update 0.5",
        "RumbleManager.Update 0.5",        "CameraManager.Update 0.5",      "MapManager.UpdateFourth 0.5",
        "EventManager.Update 0.5",         "EntityGroup.Update 10",
        "AiManager.Update 0.5",            "NvNavigationSystem.Update 0.5", "RaveloSfxSystem.Frame 0.5",
        "FaceGenManager.Update 0.5",
        "NetBasicManager.Update 0.5",      "CharacterManager.EndFrameUpdate 0.5", "EntityGroup.Update 11",
        "FeCommonOperator.Update 0.5",
        "SaveLoadSystem.Update 0.5",       "AppResourceManager.Update 0.5",
    };
    // The visibility tester runs once a frame (it logs nothing of its own).
    ASSERT_NE(Manager()->GetVisibilityTester(), nullptr);
    const zk_int32 testedBefore = Manager()->GetVisibilityTester()->GetFrameCounter();
    EXPECT_EQ(LogOfStep(0.5f), expected);
    EXPECT_EQ(Manager()->GetVisibilityTester()->GetFrameCounter(), testedBefore + 1);

    // The map's pause (the state-act manager's cut-scene flag) skips its update (which releases
    // the graphs no block holds any more), nothing else; the frame's changes are cleared either way.
    StateActManager* stateActs = Manager()->GetStateActManager();
    ASSERT_NE(stateActs, nullptr);
    StateActTest::FakeEntity object;
    object.states = StateActTest::SimpleStates();
    ASSERT_TRUE(stateActs->RegisterEntity(0x0A020000, &object));
    stateActs->UnregisterBlock(0x0A020000);
    stateActs->RecordChange(&object, 11);
    Manager()->GetMapManager()->SetDemoPaused(true);
    EXPECT_EQ(LogOfStep(0.5f), expected);
    EXPECT_EQ(stateActs->GetGraphManager()->GetGraphCount(), 1u);
    EXPECT_EQ(stateActs->GetChangeCount(), 0u);
    Manager()->GetMapManager()->SetDemoPaused(false);
    StepOnce(0.5f);
    EXPECT_EQ(stateActs->GetGraphManager()->GetGraphCount(), 0u);
}

TEST_F(GameStepTest, AWorldChangeWalksTheStateActManagerThroughItsPhases) {
    ASSERT_TRUE(EnterPlay());
    StateActManager* stateActs = Manager()->GetStateActManager();
    ASSERT_NE(stateActs, nullptr);
    // The objects of a block the world has no area for keep their state.
    StateActTest::FakeEntity elsewhere;
    elsewhere.states = StateActTest::SimpleStates();
    ASSERT_TRUE(stateActs->RegisterEntity(0x7F000000, &elsewhere));
    StepOnce(0.5f);
    EXPECT_TRUE(elsewhere.prepared.empty());
    stateActs->UnregisterBlock(0x7F000000);

    // A reload leaves the world (1 to 2), begins the unload (2 to 3) and syncs the counter (3 to
    // 2) in one chained step, waits in 2 while the area loads, and enters again (2 to 1): a walk
    // that skipped a move would stay in 2 or 3.
    ASSERT_TRUE(Manager()->RequestReload(GameManagerImp::MakeDefaultStartRecord(), false));
    std::vector<zk_int32> phases;
    for (int i = 0; i < 200 && (phases.empty() || Manager()->GetState() != kGameStateInGame); ++i) {
        StepOnce(0.5f);
        ASSERT_TRUE(AppTestSupport::DrainLoader(GetFileLoadingService()));
        if (phases.empty() || phases.back() != stateActs->GetPhase()) phases.push_back(stateActs->GetPhase());
    }
    EXPECT_EQ(phases, (std::vector<zk_int32>{1, 2, 1}));
    EXPECT_EQ(stateActs->GetChangeCount(), 0u);
}

TEST_F(GameStepTest, ACutPlacementSettlesTheClothWorldInTheNextInGameFrameOnly) {
    ASSERT_TRUE(EnterPlay());
    PXClothWorld* cloth = Manager()->GetClothWorld();
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->GetKitWorld(), nullptr);
    StepOnce(0.5f);
    const zk_int32 before = cloth->GetKitWorld()->getStepInfo().numSteps;
    // What a cut-scene's character placement asks of the cloth world.
    cloth->SetSettleFramesPending(1);
    StepOnce(0.5f);
    EXPECT_EQ(cloth->GetKitWorld()->getStepInfo().numSteps, before + PXClothWorld::kSettleSteps);
    StepOnce(0.5f);
    EXPECT_EQ(cloth->GetKitWorld()->getStepInfo().numSteps, before + PXClothWorld::kSettleSteps + 1);
}

TEST_F(GameStepTest, AHeldFrameRunsAtTimeZeroExceptTheFrontEndAndClearsTheRequest) {
    ASSERT_TRUE(EnterPlay());
    StepOnce(0.5f);
    GroupMarkers markers(Manager());
    Manager()->RequestHoldFrame();
    const zk_float32 shift[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    Manager()->RequestOriginShift(shift);
    EXPECT_EQ(LogOfStep(0.5f),
              (Lines{"AppResourceManager.Tick", "CameraManager.Update 0", "RaveloSfxSystem.BeginFrame",
                     "MapManager.UpdateFirst 0", "EntityGroup.Update 0", "EntityGroup.Update 1",
                     "MapManager.UpdateSecond 0", "MapManager.UpdateThird 0", "MapManager.UpdateFourth 0",
                     "NvNavigationSystem.Update 0", "RaveloSfxSystem.Frame 0",
                     "NetBasicManager.Update 0"}));
    EXPECT_FALSE(Manager()->IsHoldFrameRequested());
    EXPECT_FALSE(Manager()->IsFrameHeld());
    // The origin shift waits for the next full frame and comes first in it.
    EXPECT_TRUE(Manager()->IsOriginShiftPending());
    const Lines next = LogOfStep(0.5f);
    ASSERT_GE(next.size(), 6u);
    EXPECT_EQ(Lines(next.begin() + 1, next.begin() + 6),
              (Lines{"RaveloSfxSystem.Shift", "SoundManager.Shift", "PlayerCharacter.SetPhysicsPosition",
                     "RumbleManager.ShiftOrigin", "CameraManager.HandleRequest 8"}));
    EXPECT_FALSE(Manager()->IsOriginShiftPending());
    EXPECT_FLOAT_EQ(Manager()->GetFallbackPlayerWorld()->GetPlayer()->position[0], 1.0f);
}

TEST_F(GameStepTest, AMapEventsBlockLinkRequestsTheLinksOffsetAsAnOriginShift) {
    ASSERT_TRUE(EnterPlay());
    MapBlockLink link;
    link.id = 2;
    link.offset[0] = 10.0f;
    link.offset[2] = -4.0f;
    // No layout file holds block links: the test writes them into the placed area's data.
    PlaceArea().AreaData().blockLinks = {MapBlockLink{}, link};
    GameMapEvent event;
    event.mapId = Manager()->GetCurrentMapId();
    event.blockLink = -2;
    Manager()->BroadcastMap(0, event);
    ASSERT_TRUE(Manager()->IsOriginShiftPending());
    EXPECT_FLOAT_EQ(Manager()->GetOriginShift()[0], -10.0f);
    EXPECT_FLOAT_EQ(Manager()->GetOriginShift()[2], 4.0f);
}

TEST_F(GameStepTest, LeavingRecordsTheReasonOfTheStartRecordsTransitionType) {
    MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
    record.transitionType = 4;
    ASSERT_TRUE(EnterPlay(record));
    // The leaving player's block is kept with the reason as its kind.
    ZKTest::PlayerTestCharacter player;
    CharacterCtrl* previous = Manager()->GetLocalPlayerCharacter();
    Manager()->TakePlayer(&player);
    ASSERT_TRUE(Manager()->RequestReturnToTitle(false));
    ASSERT_TRUE(StepUntil(kGameStateLeaving));
    Manager()->TakePlayer(previous);
    const GameDataPlayerTempData* kept = Manager()->GetGameDataManager()->GetTempData();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsValid());
    EXPECT_EQ(kept->GetSourceKind(), 4);
}

TEST_F(GameCloseTest, ACloseRequestInGameReturnsToTheTitle) {
    ASSERT_TRUE(EnterPlay(Manager()));
    app->RequestClose();
    StepOnce(Manager(), 0.5f);
    EXPECT_TRUE(Manager()->IsLeaving());
    EXPECT_NE(Manager()->GetRequestFlags() & kGameRequestReturnToTitle, 0);
    ASSERT_TRUE(StepUntil(Manager(), kGameStateLeaving));
}

TEST_F(GameStepTest, AnAreaWaitWithoutAReadyPlayerGivesUpAfter30SecondsAndTheGameReloads) {
    ASSERT_TRUE(StepUntil(kGameStateIdle));
    GetFallbackPlayerControl().playerReady = false;
    Manager()->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 0);
    ASSERT_TRUE(StepUntil(kGameStateWaitArea));
    zk_float32 waited = 0.0f;
    while (Manager()->GetState() == kGameStateWaitArea && waited < 100.0f) {
        StepOnce(1.0f);
        waited += 1.0f;
    }
    EXPECT_FLOAT_EQ(waited, 30.0f);
    EXPECT_NE(Manager()->GetOptionFlags() & kGameOptionLoadTimeOut, 0);
    // The first in-game frame asks for a reload to the event manager's start point and, with no
    // fade or wait, leaves in that same frame.
    GameCallLog::Clear();
    bool sawInGame = false;
    for (int i = 0; i < 20 && Manager()->GetState() != kGameStateLeaving; ++i) {
        StepOnce(0.5f);
        sawInGame = sawInGame || Manager()->GetState() == kGameStateInGame;
    }
    EXPECT_EQ(Manager()->GetState(), kGameStateLeaving);
    EXPECT_FALSE(sawInGame);
    EXPECT_NE(Manager()->GetRequestFlags() & kGameRequestReload, 0);
    // The reload goes where the event manager's map entry says: the default map's default place
    // (reason 1).
    EXPECT_TRUE(Logged("EventManager.GetMapEntryRequest"));
}

TEST_F(GameStepTest, AReadyPlayerEndsTheAreaWaitBeforeTheTimeOut) {
    ASSERT_TRUE(StepUntil(kGameStateIdle));
    GetFallbackPlayerControl().playerReady = false;
    Manager()->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 0);
    ASSERT_TRUE(StepUntil(kGameStateWaitArea));
    for (int i = 0; i < 20; ++i) StepOnce(1.0f);
    EXPECT_FLOAT_EQ(Manager()->GetLoadWait(), 20.0f);
    GetFallbackPlayerControl().playerReady = true;
    StepOnce(1.0f);
    EXPECT_EQ(Manager()->GetOptionFlags() & kGameOptionLoadTimeOut, 0);
    EXPECT_EQ(Manager()->GetState(), kGameStatePassThrough);
}

TEST_F(GameCloseTest, ABusyLoaderStartsTheAreaWaitOver) {
    ASSERT_TRUE(StepUntil(Manager(), kGameStateIdle));
    GetFallbackPlayerControl().playerReady = false;
    Manager()->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 0);
    ASSERT_TRUE(StepUntil(Manager(), kGameStateWaitArea));
    // The first step in the wait asks for the face generation's resident binders (the loader is
    // busy then); their reads, and any later ones, end before the next step, so the loader is
    // idle for the whole count.
    StepOnce(Manager(), 1.0f);
    ASSERT_TRUE(AppTestSupport::DrainLoader(GetFileLoadingService()));
    for (int i = 0; i < 20; ++i) {
        StepOnce(Manager(), 1.0f);
        ASSERT_TRUE(AppTestSupport::DrainLoader(GetFileLoadingService()));
    }
    ASSERT_FLOAT_EQ(Manager()->GetLoadWait(), 20.0f);
    FileLoadingService* loader = app->GetFileLoadingServiceObject();
    ASSERT_NE(loader->OpenRead(u"chr:/gamedata.txt", 0, 0, -1), nullptr);
    ASSERT_TRUE(loader->IsBusy());
    StepOnce(Manager(), 1.0f);
    EXPECT_EQ(Manager()->GetLoadWait(), 0.0f);
    // Once the loader is idle the 30 s count from 0 again.
    ASSERT_TRUE(DrainLoader(loader));
    for (int i = 0; i < 29; ++i) StepOnce(Manager(), 1.0f);
    EXPECT_EQ(Manager()->GetState(), kGameStateWaitArea);
    EXPECT_EQ(Manager()->GetOptionFlags() & kGameOptionLoadTimeOut, 0);
    StepOnce(Manager(), 1.0f);
    EXPECT_NE(Manager()->GetOptionFlags() & kGameOptionLoadTimeOut, 0);
    EXPECT_NE(Manager()->GetState(), kGameStateWaitArea);
}

TEST_F(GameStepTest, PhysicsMemoryIsCollectedOnStepsDivisibleBy15) {
    ASSERT_TRUE(EnterPlay());
    plat::havok::testing::Reset();
    zk_int32 expected = 0;
    for (int i = 0; i < 40; ++i) {
        StepOnce(0.5f);
        if (Manager()->GetStepCounter() % 15 == 0) ++expected;
        ASSERT_EQ(Manager()->GetState(), kGameStateInGame);
    }
    EXPECT_GE(expected, 2);
    EXPECT_EQ(plat::havok::testing::GetMemoryCounters().sharedCollections, expected);
    // The physics system gave the main thread its router: its free lists are collected too.
    EXPECT_EQ(plat::havok::testing::GetMemoryCounters().threadCollections, expected);
}

TEST_F(GameStepTest, ThePlayerIsPlacedByTheStartRecordsPlacementKind) {
    const zk_float32 half = std::sqrt(0.5f);
    // The area's origin comes from its layout's offset event, its start point from a start point
    // part.
    ZKTest::MsbLayoutSpec area;
    area.events = {ZKTest::MsbEvent(u"origin", 5, 0, ZKTest::MsbOriginData(100.0f, 0.0f, 200.0f))};
    ZKTest::MsbPartSpec start = ZKTest::MsbPart(u"c0000_0000", MapAreaLayout::kStartPointPartType, 0, 0);
    start.position[0] = 5.0f;
    start.position[1] = 6.0f;
    start.position[2] = 7.0f;
    // The event manager knows no event point and no phantom location yet: kinds 3 and 4 keep the
    // placement the start had.
    struct Case {
        zk_int32 kind;
        bool startPoints;
        zk_float32 position[3];
        zk_float32 rotation[4];
    };
    const Case cases[] = {
        {0, false, {1.0f, 2.0f, 3.0f}, {0.0f, half, 0.0f, half}},
        {1, false, {101.0f, 2.0f, 203.0f}, {0.0f, half, 0.0f, half}},
        {2, true, {5.0f, 6.0f, 7.0f}, {0.0f, 0.6f, 0.0f, 0.8f}},
        {2, false, {100.0f, 0.0f, 200.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {3, false, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {4, false, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {9, false, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " points " << c.startPoints);
        Restart();
        if (c.startPoints) area.parts = {start};
        else area.parts.clear();
        ZKTest::PlacedAreaLayout& placed = PlaceArea(area);
        if (c.startPoints) {
            ASSERT_EQ(placed.AreaData().startPoints.size(), 1u);
            // A rotation that is not a unit quaternion is normalised before the player takes it.
            placed.AreaData().startPoints[0].rotation[1] = 1.5f;
            placed.AreaData().startPoints[0].rotation[3] = 2.0f;
        }
        GetFallbackPlayerControl().playerExists = false;
        MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
        record.placementKind = c.kind;
        record.position[0] = 1.0f;
        record.position[1] = 2.0f;
        record.position[2] = 3.0f;
        record.rotation[1] = half;
        record.rotation[3] = half;
        if (c.kind == 3 || c.kind == 4) record.SetPointId(12);
        record.cameraMode = -1;
        // The in-game camera hears the turn.
        ASSERT_TRUE(StepUntil(kGameStateIdle));
        CameraManager* cameras = Manager()->GetCameraManager();
        ASSERT_TRUE(cameras != nullptr && cameras->CreateOperator(CameraManager::kIngameSlot));
        ASSERT_TRUE(EnterPlay(record));
        EnemyGeneratorManager* generators = Manager()->GetEnemyGeneratorManager();
        // The tables hold no player row: the fallback player takes the created player's place.
        ASSERT_STREQ(Manager()->GetPlayerSourceName(), "fallback");
        ASSERT_NE(Manager()->GetFallbackPlayerWorld()->GetPlayer(), nullptr);
        EXPECT_FALSE(generators->IsStartPending());
        const zk_float32 position[4] = {generators->GetStartPosition().x, generators->GetStartPosition().y,
                                        generators->GetStartPosition().z, generators->GetStartPosition().w};
        const zk_float32 rotation[4] = {generators->GetStartRotation().x, generators->GetStartRotation().y,
                                        generators->GetStartRotation().z, generators->GetStartRotation().w};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(position[i], c.position[i], 1e-4f) << i;
        EXPECT_FLOAT_EQ(position[3], 1.0f);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rotation[i], c.rotation[i], 1e-4f) << i;
        // Entering turns the camera to the start rotation's yaw and takes the record's mode.
        const IngameCameraOperator* ingame = cameras->GetIngameCamera();
        ASSERT_NE(ingame, nullptr);
        EXPECT_NEAR(ingame->follow.turnTargetYaw, GameManagerImp::StartYawOfRotation(c.rotation), 1e-4f);
        EXPECT_TRUE(Logged("CameraManager.SetActiveOperator 2"));
        EXPECT_EQ(cameras->GetActiveSlot(), CameraManager::kIngameSlot);
    }
}

TEST_F(GameStepTest, EnteringWithACutSceneStartsItInsteadOfFadingIn) {
    MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
    record.cutSceneId = 300;
    record.cameraMode = 5;
    ASSERT_TRUE(EnterPlay(record));
    ASSERT_NE(Manager()->GetDemoManager(), nullptr);
    EXPECT_TRUE(Manager()->GetDemoManager()->IsPlaying());
    EXPECT_EQ(Manager()->GetDemoManager()->GetSceneNumber(), 300);
    EXPECT_TRUE(Logged("CameraManager.SetActiveOperator 5"));
    EXPECT_FLOAT_EQ(Manager()->GetFade()->target, 1.0f);
}

TEST_F(GameStepTest, TheFadeQuadIsDrawnInItsOrderWhileVisible) {
    DebugShaderSupport::ShadedDebugManager debug;
    RecordingDrawContext context;
    Manager()->GetFade()->StartToward(0.75f, 0.0f);
    Manager()->SetFadeOrder(1);
    Manager()->DrawFade(&context, 0);
    EXPECT_TRUE(context.quads.empty());
    Manager()->DrawFade(&context, 1);
    EXPECT_EQ(context.states,
              (std::vector<std::pair<zk_int32, zk_int32>>{{25, 1}, {27, 0}, {29, 4}, {30, 5}, {3, 0}, {0, 0}}));
    EXPECT_EQ(Manager()->GetFade()->shaderBinds, 1u);
    const SimpleShaderSet::Combination& pair = debug.GetShaderSet().GetCombination(ScreenFade::kShaderCombination);
    ASSERT_NE(pair.declaration, nullptr);
    EXPECT_EQ(context.shaders, (std::vector<const void*>{pair.declaration, pair.vertexShader, pair.pixelShader}));
    ASSERT_EQ(context.quads.size(), 1u);
    EXPECT_EQ(context.quads[0], (std::vector<zk_float32>{0.0f, 0.0f, 1.0f, 1.0f, 0.75f}));

    // A clear screen draws nothing; black draws again.
    Manager()->GetFade()->StartToward(0.0f, 0.0f);
    Manager()->DrawFade(&context, 1);
    EXPECT_EQ(context.quads.size(), 1u);
    Manager()->GetFade()->StartToward(1.0f, 0.0f);
    Manager()->DrawFade(&context, 1);
    EXPECT_EQ(context.quads.size(), 2u);
}

TEST_F(GameStepTest, WithoutTheDebugManagersShadersTheFadeDrawsNothing) {
    // No debug manager, or one whose shader files are missing: the quad is left out whole.
    RecordingDrawContext context;
    Manager()->GetFade()->StartToward(1.0f, 0.0f);
    Manager()->SetFadeOrder(1);
    Manager()->DrawFade(&context, 1);
    {
        AppDebugManager missing;
        missing.Initialize();  // no draw device: nothing loads
        Manager()->DrawFade(&context, 1);
        missing.Finalize();
    }
    EXPECT_TRUE(context.states.empty());
    EXPECT_TRUE(context.quads.empty());
    EXPECT_EQ(Manager()->GetFade()->shaderBinds, 0u);
}


TEST_F(GameCloseTest, TheWorldRequestsTheWordFilterFileAndAnAbsentOneLeavesTextUnfiltered) {
    WordCheckerHolder* holder = WordCheckerHolder::Get();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->GetFile(), nullptr);
    EXPECT_EQ(std::u16string(holder->GetFile()->GetPath()), u"title:/NGWord/English/win32OnlyNgWord.bin");
    // The test title folder has no definition file: the read ends failed, not pending.
    EXPECT_EQ(holder->GetFile()->GetLoadState(), kResourceLoadFailed);
    ASSERT_TRUE(StepUntil(Manager(), kGameStateIdle));
    EXPECT_EQ(holder->GetChecker(), nullptr);
    std::u16string out;
    FilterText(out, u"Some Text");
    EXPECT_EQ(out, u"Some Text");
}

}  // namespace GameManagerStepTest
