// The boot scene over the game manager and its stand-ins: the start record and configuration it
// hands the game, the heaps that may fail it, its start-up callbacks and camera, the frame it
// draws out of and in the game, the draw items it records into the render passes, the game
// manager's pass hook, and the cube-map capture around the player.
#include <gtest/gtest.h>

#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Title/App/DebugShaderSupport.h"
#include "Title/Graphics/Draw/DrawSystemTestSupport.h"
#include "Title/App/GameTestSupport.h"

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/Graphics/Draw/CubeEnvironmentCapture.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Game/World/Manager/ModelTestScene.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/FreeCameraOperator.h"
#include "Fixtures/FloWriter.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace ModelTestSceneTest {

using GameTestSupport::Contains;
using GameTestSupport::Lines;

// The manager flags the game must hold straight after the scene's Initialize. The whole word is
// compared, so a change to one bit fails the configuration test.
constexpr zk_uint32 kFlags = 0xFFC01FF7;

// Draws into the stand-ins' call log, so the context's calls and the managers' hooks read as one
// sequence: "Context.Clear", "Context.Quad" (the fade) and "Context.Viewport".
class LoggedContext : public IDrawContext {
public:
    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect) override {
        // Keeps only the latest clear. The depth is scaled by ten and cut to an integer so that it
        // fits beside the other arguments, and the rectangle is reduced to 0 for null and 1 for
        // given.
        clear = {flags, colour, static_cast<zk_uint32>(depth * 10.0f), stencil, rect == nullptr ? 0u : 1u};
        GameCallLog::Add("Context", "Clear");
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32, const void*, zk_uint32) override {
        // Any type other than a line list is logged as "Quad", so two quads from different sources
        // look the same in the log and only their place in the sequence tells them apart.
        GameCallLog::Add("Context", type == DrawContextEnums::kLineList ? "Lines" : "Quad");
        return true;
    }
    void SetViewport(zk_int32, zk_int32, zk_int32, zk_int32, zk_float32, zk_float32) override {
        // The sizes are dropped: the tests need only the moment of the call, which marks the
        // screen being handed back.
        GameCallLog::Add("Context", "Viewport");
    }
    std::vector<zk_uint32> clear;
};

// A heap with nothing to give.
class EmptyHeap : public ZKKR::TemporaryAllocator {
public:
    // Both allocation calls answer null and the largest free block is 0, so a caller runs out
    // whether it allocates at once or asks for the size first.
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
    zk_uint32 GetMaxFreeBlockSize() override { return 0; }
};

// Gives each test one scene with id 2 that has not been initialized, so the test itself decides
// when a game manager comes to exist. TearDown finalizes whatever the test left behind, so
// Finalize has to bear a scene that never started as well as one that is finalized already.
class SceneTest : public GameTestSupport::GameTest {
protected:
    // The scene keeps its start map name on the system heap: it lives while the heaps do.
    void SetUp() override {
        GameTest::SetUp();
        scene = new ModelTestScene(2);
    }
    void TearDown() override {
        scene->Finalize();
        delete scene;
        // The configuration test registers a local object by address. That object is gone once the
        // test body ends, so the pointer must not stay for the next test.
        SetCurrentGraphicsConfig(nullptr);
        GameTest::TearDown();
    }
    // Looked up on each call rather than kept, because the manager comes and goes with the scene's
    // Initialize and Finalize. A null manager stays null through the cast.
    GameManagerImp* Game() const { return static_cast<GameManagerImp*>(GetGameManager()); }
    // Steps the scene until the game reaches the state; false after 200 steps.
    bool UpdateUntil(zk_int32 state) {
        // A state that already holds costs no step, and a missing game ends the loop at once. The
        // step limit ends it when the state never comes: 200 steps of 0.5 pass 100 units of time
        // to the scene.
        for (int i = 0; i < 200 && Game() && Game()->GetState() != state; ++i) scene->Update(0.5f);
        return Game() != nullptr && Game()->GetState() == state;
    }
    // From the scene's start to a running play.
    bool EnterPlay() {
        scene->Initialize();
        if (!UpdateUntil(kGameStateIdle)) return false;
        // The request is made only once the game is idle. It passes the game's own start record
        // back, so play begins on the map the scene configured.
        Game()->RequestStart(Game()->GetStartRecord(), 1);
        return UpdateUntil(kGameStateInGame);
    }
    ModelTestScene* scene = nullptr;
};

// Initialize is never called here, so this pins what the constructor alone sets and shows that
// each entry point tolerates a null Impl.
TEST_F(SceneTest, WithoutAnImplEveryOperationDoesNothingAndTheSceneMayClose) {
    RegisterModelTestSceneClass();
    EXPECT_STREQ(scene->GetRuntimeClass()->GetName(), "ModelTestScene");
    EXPECT_EQ(scene->GetSceneId(), 2);
    EXPECT_EQ(std::u16string(scene->GetStartMapName().c_str()), u"m10_02_00_00");
    EXPECT_EQ(scene->GetStartEntry(), -1);
    EXPECT_EQ(scene->GetCharacterSettings().bytes[207], 0xFF);
    EXPECT_EQ(scene->GetImpl(), nullptr);
    LoggedContext context;
    scene->Update(0.5f);
    scene->Draw(&context);
    scene->DrawOffscreen(&context);
    scene->DispatchSceneEvent(AppMouseEvent{9, 0, 1, 2, 0});
    EXPECT_TRUE(scene->CanClose());
    EXPECT_TRUE(GameCallLog::Lines().empty());
    EXPECT_EQ(GetGameManager(), nullptr);
}

TEST_F(SceneTest, TheStartEntryReachesTheGameWithNegativeValuesAsOne) {
    const struct {
        zk_int32 entry;
        zk_int32 passed;
    } cases[] = {{-1, 1}, {0, 0}, {5, 5}, {-7, 1}};
    // Each case runs a full Initialize and Finalize on the same scene, so the loop also proves
    // that a closed scene can start again. The entry is set before Initialize, which passes it on.
    // Zero is the edge case: it arrives as 0, while -1 and -7 both arrive as 1.
    for (const auto& c : cases) {
        scene->SetStartEntry(c.entry);
        scene->Initialize();
        ASSERT_TRUE(scene->GetStartResult()) << c.entry;
        ASSERT_NE(Game(), nullptr);
        EXPECT_EQ(Game()->GetStartValue(), c.passed) << c.entry;
        scene->Finalize();
        EXPECT_EQ(GetGameManager(), nullptr);
        EXPECT_EQ(scene->GetImpl(), nullptr);
    }
}

TEST_F(SceneTest, TheConfigurationNamesTheStartMapAndTheArchivesOfTheQualityLevel) {
    scene->Initialize();
    ASSERT_NE(scene->GetImpl(), nullptr);
    const MapEntryRequest& record = Game()->GetStartRecord();
    EXPECT_EQ(record.placementKind, 2);
    EXPECT_EQ(record.transitionType, 0);
    // The id packs the four numbers of the start map's name, one byte each from the top:
    // m10_02_00_00 gives 0x0A, 0x02, 0x00, 0x00.
    EXPECT_EQ(record.mapId, 0x0A020000);
    EXPECT_EQ(record.cameraMode, 2);
    EXPECT_EQ(record.cutSceneId, 0);
    EXPECT_EQ(record.areaByte, 3);
    EXPECT_EQ(Game()->GetManagerFlags(), kFlags);
    EXPECT_EQ(Game()->GetWorldExtent(), 6000.0f);

    GraphicsConfig graphics;
    graphics.SetDefaults();
    // Registered by address, so each new textureQuality set in the loop is seen by the next
    // FillConfig without registering again.
    SetCurrentGraphicsConfig(&graphics);
    const struct {
        zk_int32 quality;
        const char16_t* third;
    } cases[] = {{2, u"title:/sfx/sfx9999res.ffxbnd"}, {3, u"title:/sfx_hq/sfx9999hqres.ffxbnd"}};
    // FillConfig is called directly on the Impl, into a fresh configuration each time, so the game
    // need not restart for each quality. Only the third effect path depends on the level: 2 takes
    // the plain resource archive and 3 the one under sfx_hq.
    for (const auto& c : cases) {
        graphics.textureQuality = c.quality;
        GameManagerConfig config;
        scene->GetImpl()->FillConfig(config);
        ASSERT_EQ(config.effectPathCount, 3);
        EXPECT_EQ(std::u16string(config.effectPaths[0]), u"title:/sfx/sfxcommon.ffxbnd");
        EXPECT_EQ(std::u16string(config.effectPaths[1]), u"title:/sfx/sfx9999.ffxbnd.dcx");
        EXPECT_EQ(std::u16string(config.effectPaths[2]), c.third) << c.quality;
        ASSERT_EQ(config.shaderPathCount, 1);
        EXPECT_EQ(std::u16string(config.shaderPaths[0]), u"title:/shader/SfxShader.bnd");
    }
}

// The first heap given to UseHeaps serves the Impl and the second the game manager, so each of the
// two allocations is made to fail in turn.
TEST_F(SceneTest, HeapsWithoutMemoryLeaveNoImplNoGameAndASceneThatMayClose) {
    EmptyHeap empty;
    // No memory for the Impl: no game manager is made.
    scene->UseHeaps(&empty, nullptr);
    scene->Initialize();
    EXPECT_FALSE(scene->GetStartResult());
    EXPECT_EQ(scene->GetImpl(), nullptr);
    EXPECT_EQ(GetGameManager(), nullptr);
    EXPECT_TRUE(scene->CanClose());

    // No memory for the game manager: the start answers false and the Impl goes at once.
    scene->UseHeaps(nullptr, &empty);
    // The same scene starts again with no Finalize in between, so the first failed start must have
    // left nothing behind that stands in the way.
    scene->Initialize();
    EXPECT_FALSE(scene->GetStartResult());
    EXPECT_EQ(scene->GetImpl(), nullptr);
    EXPECT_EQ(GetGameManager(), nullptr);
    EXPECT_TRUE(scene->CanClose());
    // An update after a failed start must not try to make the game again.
    scene->Update(0.5f);
    EXPECT_EQ(GetGameManager(), nullptr);
}

TEST_F(SceneTest, TheCallbacksMakeTheCamerasAndHandOverTheCharacterSettings) {
    scene->Initialize();
    const Lines& lines = GameCallLog::Lines();
    // The run is compared as a whole, both ends included: the operators for slots 0 to 4 are made
    // in order, and slot 0 becomes active only after the last of them exists.
    const Lines cameras = GameTestSupport::Slice(lines, "CameraManager.CreateOperator 0", "CameraManager.SetActiveOperator 0");
    EXPECT_EQ(cameras, (Lines{"CameraManager.CreateOperator 0", "CameraManager.CreateOperator 1",
                              "CameraManager.CreateOperator 2", "CameraManager.CreateOperator 3",
                              "CameraManager.CreateOperator 4", "CameraManager.SetActiveOperator 0"}));
    // Initialize alone does not hand the settings over. That waits for the start of play,
    // requested below.
    EXPECT_FALSE(Contains(lines, "CharacterManager.SetSettingsBlock"));
    // The character manager takes a copy of the scene's block: one the manager holds already is
    // replaced by the scene's defaults.
    ChrSettingsBlock marked;
    // The marks 7, 3 and 9 differ from the scene's defaults 0, 0xFF and 0, so the block read back
    // later tells which of the two was written last.
    marked.entries[51][4] = 7;
    marked.bytes[207] = 3;
    marked.word = 9;
    ASSERT_TRUE(UpdateUntil(kGameStateIdle));
    ASSERT_NE(Game()->GetCharacterManager(), nullptr);
    // The marked block goes in before the start request, so that the scene's own hand-over comes
    // after it and has something to replace.
    Game()->GetCharacterManager()->SetSettingsBlock(marked);
    Game()->RequestStart(Game()->GetStartRecord(), 1);
    ASSERT_TRUE(UpdateUntil(kGameStateInGame));
    EXPECT_TRUE(Contains(GameCallLog::Lines(), "CharacterManager.SetSettingsBlock"));
    const ChrSettingsBlock& held = Game()->GetCharacterManager()->GetSettingsBlock();
    EXPECT_EQ(held.entries[51][4], 0u);
    EXPECT_EQ(held.flags, 0u);
    EXPECT_EQ(held.bytes[0], 0xFF);
    EXPECT_EQ(held.bytes[207], 0xFF);
    EXPECT_EQ(held.word, 0u);

    // Each update takes the active camera's view and position (the in-game camera's after the
    // map load).
    EXPECT_EQ(Game()->GetCameraManager()->GetActiveSlot(), CameraManager::kIngameSlot);
    // The view for -1 is that of the active slot, and it is the camera's own rather than a copy:
    // the values written through it below must turn up in the scene after one update.
    ViewParam* active = Game()->GetCameraManager()->GetView(-1);
    ASSERT_NE(active, nullptr);
    active->farDistance = 1234.0f;
    // Row 3 of the world matrix holds the position, so x = 4 here is read back as the first
    // component of the game's camera position.
    active->world.row[3].x = 4.0f;
    scene->Update(0.5f);
    EXPECT_FLOAT_EQ(scene->GetImpl()->GetView().farDistance, 1234.0f);
    EXPECT_FLOAT_EQ(Game()->GetCameraPosition()[0], 4.0f);

    // Scene events reach the active camera (the free camera, made active here), then the front end.
    CameraManager* manager = Game()->GetCameraManager();
    manager->SetActiveOperator(CameraManager::kFreeSlot);
    // The cast answers null if the slot holds another kind of operator, which the assertion then
    // catches.
    const auto* free = dynamic_cast<const FreeCameraOperator*>(manager->GetOperator(CameraManager::kFreeSlot));
    ASSERT_NE(free, nullptr);
    // One event is checked at both receivers: the free camera keeps 10 and 20 as its last mouse
    // position, and the front end holds the button. The camera therefore does not swallow the
    // event.
    scene->OnMouseEvent(AppMouseEvent{3, 0, 10, 20, 0});
    EXPECT_EQ(free->lastMouseX, 10);
    EXPECT_EQ(free->lastMouseY, 20);
    const FeManager* frontEnd = Game()->GetFeManager();
    ASSERT_NE(frontEnd, nullptr);
    EXPECT_EQ(frontEnd->GetPointerState()->GetHeldButtons(), FePointerState::kButton2);  // event 3: button 2 down
}

// A front-end layout scene of one quad, so the front end's pass shows in the context as that quad.
class OneQuadFrontEnd {
public:
    // Starts the layout system only if nobody has done so yet, and m_owned remembers that, so the
    // destructor shuts down only what was started here. The layout is then written in memory,
    // attached and turned into a running scene. A failed step leaves m_scene null or unstarted
    // instead of throwing.
    OneQuadFrontEnd() : m_system(ZKKR::GetFallbackHeap()) {
        if (!FeLayoutSystem::IsInitialized())
            m_owned = FeLayoutSystem::Initialize(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap(), &m_system, nullptr);
        ZKTest::FloFileSpec spec;
        spec.shapes = {{10, {ZKTest::FloQuadSpec{}}}};
        ZKTest::FloPartSpec image;
        // Matches the shape id 10 above: the part finds its quad through this number, so the two
        // must change together.
        image.elementId = 10;
        ZKTest::FloGroupSpec group;
        group.parts = {image};
        spec.groups = {group};
        spec.scenes = {{1, 0, 0, 0}};
        m_bytes = ZKTest::WriteFloFile(spec);
        if (m_file.Attach(m_bytes.data(), static_cast<zk_uint32>(m_bytes.size())))
            m_scene = FeLayoutSystem::CreateScene(&m_file, 1, 0, 0);
        // One update of zero length follows the start, so the scenes are stepped once without time
        // passing.
        if (m_scene != nullptr && m_scene->Start()) FeLayoutSystem::UpdateScenes(0.0f);
    }
    ~OneQuadFrontEnd() {
        // The scene goes before the system that created it.
        if (m_scene != nullptr) FeLayoutSystem::DestroyScene(m_scene);
        if (m_owned) FeLayoutSystem::Shutdown();
    }
    bool Ready() const { return m_scene != nullptr; }

private:
    FeRenderSystem m_system;
    bool m_owned = false;
    // Declared before m_file and so destroyed after it, which keeps the bytes given to Attach
    // valid for as long as the file object lives.
    std::vector<zk_uint8> m_bytes;
    FeLayoutFile m_file;
    FeLayoutSceneLinked* m_scene = nullptr;
};

TEST_F(SceneTest, OutOfTheGameTheFrameIsCharactersClearFaceGenerationFrontEndAndFade) {
    DebugShaderSupport::ShadedDebugManager debug;  // the fade's shaders
    scene->Initialize();
    ASSERT_FALSE(Game()->IsInGame());
    // Made after Initialize and destroyed when the test body ends, before TearDown finalizes the
    // game, so the layout scene goes while the game manager still exists.
    OneQuadFrontEnd frontEnd;
    ASSERT_TRUE(frontEnd.Ready());
    LoggedContext context;
    // Fade order 0: the fade goes under the front end.
    Game()->StartFadeToOne(0.0f, 0);
    GameCallLog::Clear();
    scene->Draw(&context);
    // The fade's quad, then the front end's.
    EXPECT_EQ(GameCallLog::Lines(), (Lines{"CharacterManager.RunEquipmentPass", "Context.Clear", "FaceGenManager.Draw",
                                           "Context.Quad", "Context.Quad", "Context.Viewport"}));
    // Flags 7, colour 0xFF000000, depth 1.0 logged as 10, stencil 0 and no rectangle.
    EXPECT_EQ(context.clear, (std::vector<zk_uint32>{7, 0xFF000000u, 10, 0, 0}));

    // Fade order 1: over it, after the screen is handed back.
    Game()->StartFadeToOne(0.0f, 1);
    // The two quads log alike, so the viewport call is what separates the cases: with order 0 both
    // quads come before it, with order 1 it lies between them.
    GameCallLog::Clear();
    scene->Draw(&context);
    // The front end's quad, the screen handed back, then the fade's.
    EXPECT_EQ(GameCallLog::Lines(), (Lines{"CharacterManager.RunEquipmentPass", "Context.Clear", "FaceGenManager.Draw",
                                           "Context.Quad", "Context.Viewport", "Context.Quad"}));
}

TEST_F(SceneTest, InTheGameTheFrameDrawsFaceGenerationAndStepsTheCaptureQueue) {
    ASSERT_TRUE(EnterPlay());
    CubeMapCaptureQueue* queue = Game()->GetCubeMapCaptureQueue();
    ASSERT_NE(queue, nullptr);
    // Gives the queue a request to work on. The counter must then rise by exactly one for one
    // Draw.
    queue->Add(CubeMapCaptureRequest{});
    const zk_uint32 before = queue->GetFrameCounter();
    LoggedContext context;
    GameCallLog::Clear();
    scene->Draw(&context);
    // The full log has one line, so in play the scene's Draw makes no clear, runs no equipment
    // pass and draws no quad through this context.
    EXPECT_EQ(GameCallLog::Lines(), (Lines{"FaceGenManager.Draw"}));
    EXPECT_EQ(queue->GetFrameCounter(), before + 1);
}

// An Impl that records its draw items as (pass key, item pass) when they replay.
class ItemLog : public ModelTestSceneImpl {
public:
    explicit ItemLog(ModelTestScene* scene) : ModelTestSceneImpl(scene) {}
    // Runs at replay, not while the pass is recorded. Declaring this overload hides the base's
    // other Draw overloads by name, so the using line below brings them back.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override {
        items.push_back({context->pass, passRecord[0]});
    }
    using ModelTestSceneImpl::Draw;
    std::vector<std::pair<zk_uint32, zk_uint32>> items;
};

TEST_F(SceneTest, ThePassHookRecordsItsItemsUnderTheirKeysAndLeavesOtherPassesToTheGame) {
    scene->Initialize();
    Game()->SetSceneGraphDrawing(0);  // the game's pass then shows as the characters' model draw
    // A second Impl beside the one the scene made. The adapter is given its address, so it is
    // declared first and outlives the adapter.
    ItemLog impl(scene);
    const RaveloDrawSystem::TDrawScene<const ModelTestSceneImpl> adapter(&impl, 0xFFu);
    typedef std::pair<zk_uint32, zk_uint32> Item;
    // Passes 1 and 36 each record one item under key 2 and keep the game out. Pass 34 records two,
    // item 0 under key 37 and item 1 under key 55, and still goes on to the game. Passes 5 and 31
    // record nothing of the scene's and go to the game alone.
    const struct {
        zk_uint32 passType;
        std::vector<Item> items;
        bool gamePass;
    } cases[] = {{1, {{2, 3}}, false},
                 {36, {{2, 2}}, false},
                 {34, {{37, 0}, {55, 1}}, true},
                 {5, {}, true},
                 {31, {}, true}};
    for (const auto& c : cases) {
        // A fresh frame and buffer for each case, so no recorded entry carries over into the next
        // one.
        GXDrawPassTestSupport::Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        ViewParam view;
        view.InitDefault();
        GameCallLog::Clear();
        {
            // The pass starts with mask 0xFF and Draw is given 0x0F, so the 0x0F read back shows
            // that the hook writes the mask into the pass. The inner block ends the pass's life
            // before its buffer is flushed.
            RaveloDrawPassContext pass(&buffer, 0, c.passType, nullptr, view, nullptr, 0xFFu);
            adapter.Draw(&pass, 0x0Fu);
            EXPECT_EQ(pass.drawMask, 0x0Fu);
            pass.Finish();
        }
        // Recorded items reach the log in stages: the buffer flushes its keys, the manager merges
        // them, and the runner replays the merged entries. The entries and their count are
        // therefore read only after Merge has succeeded.
        buffer.FlushKeys();
        ASSERT_TRUE(frame.manager.Merge());
        impl.items.clear();
        GXDrawPassTestSupport::LoggingContext log;
        GXDrawExecContext exec(&log);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        EXPECT_EQ(impl.items, c.items) << c.passType;
        EXPECT_EQ(Contains(GameCallLog::Lines(), "CharacterManager.DrawModels"), c.gamePass) << c.passType;
    }
}

// Each kind is a single bit. Types 2, 17 and 30 sample the run that shares kind 2, and their
// neighbours 1 and 31, which give 1 and 8, pin both of its ends. The mapping is static, so no
// scene or fixture is needed.
TEST(GameManagerDrawPass, PassTypesMapToTheirSceneGraphKinds) {
    const struct {
        zk_int32 passType;
        zk_uint32 kind;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {17, 2}, {30, 2}, {31, 8}, {32, 32}, {33, 1}, {34, 1}, {35, 16}, {36, 1}};
    for (const auto& c : cases) EXPECT_EQ(GameManagerImp::SceneGraphPassKind(c.passType), c.kind) << c.passType;
}

TEST_F(SceneTest, TheGamesPassDrawsEffectsInTheSceneAndReflectionPassesOnlyWithTheirFlag) {
    ASSERT_TRUE(EnterPlay());
    ASSERT_NE(Game()->GetSfxSystem(), nullptr);
    // Bit 0x10 decides: 0x0F sets the four bits below it and still draws no effects. With the bit
    // set, pass 34 draws with argument 0 and pass 31 with 1, while pass 32 draws none.
    const struct {
        zk_uint32 passType;
        zk_uint32 flags;
        const char* line;
    } cases[] = {{34, 0x10, "RaveloSfxSystem.Draw 0"}, {31, 0x10, "RaveloSfxSystem.Draw 1"}, {34, 0x0F, nullptr},
                 {31, 0x0F, nullptr}, {32, 0x10, nullptr}};
    for (const auto& c : cases) {
        GXDrawPassTestSupport::Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        ViewParam view;
        view.InitDefault();
        GameCallLog::Clear();
        {
            RaveloDrawPassContext pass(&buffer, 0, c.passType, nullptr, view, nullptr, c.flags);
            // Called on the game directly, without the scene's hook, so the effects logged are
            // those of the game's pass.
            Game()->DrawPass(&pass);
            pass.Finish();
        }
        Lines effects;
        // Searching backwards from position 0 can match only at the start, so this keeps the lines
        // that begin with the name and passes over the other managers' calls.
        for (const std::string& line : GameCallLog::Lines())
            if (line.rfind("RaveloSfxSystem.Draw", 0) == 0) effects.push_back(line);
        EXPECT_EQ(effects, c.line ? Lines{c.line} : Lines{}) << c.passType << " " << c.flags;
    }
}

// The scene over a headless device and the application's framework draw system, so the game's
// cube-map renderer is sized with the world and captures draw.
class CaptureSceneTest : public SceneTest {
protected:
    // The device and the draw system must stand before a test calls Initialize, because the
    // renderer is made along with the game's world. The base goes first, since the allocators used
    // here come from the heaps it sets up. A failed assertion skips the test body, but TearDown
    // still runs.
    void SetUp() override {
        SceneTest::SetUp();
        ZKTest::UseGraphicsAllocator(GetSystemHeapAllocator());
        m_device = ZKTest::MakeDrawDevice(GetSystemHeapAllocator(), ZKTest::SmallWindowedParams());
        ASSERT_NE(m_device, nullptr);
        ZKGR::SetCurrentDrawDevice(m_device);
        AppSubsystems* subsystems = GetAppSubsystems();
        ASSERT_TRUE(subsystems->InitializeDrawSceneManager(0xC0000));
        ASSERT_TRUE(subsystems->InitializeFrameworkDrawSystem());
        RaveloDrawSystem* system = subsystems->GetFrameworkDrawSystem();
        // The services are changed in a local value and set back as a whole, so those not named
        // here keep what the draw system already had.
        RaveloDrawSystemServices services = system->GetServices();
        services.device = m_device;
        services.multithreadedRendering = false;
        system->SetServices(services);
    }
    void TearDown() override {
        // The scene is closed first, while the draw system and device its renderer uses still
        // exist. The base's TearDown then finalizes it a second time and deletes it.
        if (scene) scene->Finalize();
        AppSubsystems* subsystems = GetAppSubsystems();
        subsystems->FinalizeFrameworkDrawSystem();
        subsystems->FinalizeDrawSceneManager();
        // The global pointer is cleared before the device is dropped, so it never refers to a
        // destroyed device.
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(m_device);
        ZKTest::UseGraphicsAllocator(nullptr);
        SceneTest::TearDown();
    }
    ZKGR::ZKDrawDevice* m_device = nullptr;
};

TEST_F(CaptureSceneTest, TheCaptureRunsOnlyInTheGameWithItsFlagAboveThePlayer) {
    // Set before Initialize, so that the player this test moves later exists in the fallback
    // world.
    GetFallbackPlayerControl().playerExists = true;
    scene->Initialize();
    ASSERT_NE(scene->GetImpl(), nullptr);
    CubeEnvironmentCapture* renderer = Game()->GetCubeMapRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->IsCreated());
    LoggedContext context;
    // Out of the game nothing is captured, flag or not.
    scene->GetImpl()->captureFlag = 1;
    scene->DrawOffscreen(&context);
    // The renderer keeps the view it last captured with, so a 0 here is the sign that no capture
    // has run yet.
    EXPECT_EQ(renderer->GetDrawState().hasPreviousView, 0);

    // The steps to play are written out because EnterPlay would initialize the running scene
    // again.
    ASSERT_TRUE(UpdateUntil(kGameStateIdle));
    Game()->RequestStart(Game()->GetStartRecord(), 1);
    ASSERT_TRUE(UpdateUntil(kGameStateInGame));
    // Now the game is in play but the flag is off. Together with the check above, this shows that
    // neither condition is enough alone.
    scene->GetImpl()->captureFlag = 0;
    scene->DrawOffscreen(&context);
    EXPECT_EQ(renderer->GetDrawState().hasPreviousView, 0);

    PlayerCharacter* player = Game()->GetFallbackPlayerWorld()->GetPlayer();
    ASSERT_NE(player, nullptr);
    player->position[0] = 1.0f;
    player->position[1] = 5.0f;
    player->position[2] = -3.0f;
    scene->GetImpl()->captureFlag = 1;
    scene->GetImpl()->captureBlurAmount = 0.5f;
    scene->DrawOffscreen(&context);
    const ViewParam& face = renderer->GetDrawState().previousView;
    EXPECT_EQ(renderer->GetDrawState().hasPreviousView, 1);
    EXPECT_FLOAT_EQ(face.world.row[3].x, 1.0f);
    // The capture stands 2 units above the player: 5.0 + 2.0 = 7.0, while x and z are taken over
    // unchanged.
    EXPECT_FLOAT_EQ(face.world.row[3].y, 7.0f);
    EXPECT_FLOAT_EQ(face.world.row[3].z, -3.0f);
    EXPECT_FLOAT_EQ(face.farDistance, 100.0f);
    EXPECT_FLOAT_EQ(face.nearDistance, 0.1f);
    // The blur amount set on the Impl arrives in the renderer's settings with the capture.
    EXPECT_FLOAT_EQ(renderer->blurSettings.intensity0, 0.5f);
}

}  // namespace ModelTestSceneTest
