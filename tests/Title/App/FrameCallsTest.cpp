// What the running game's frame calls of the draw pieces: the light and fog records latched once
// per update after their writers, the font system's queue drawn once per drawn frame, the fade
// and the debug grid drawn with the debug manager's simple shaders (and nothing without them).
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Title/App/DebugShaderSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Graphics/Filter/AppFogFilter.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/DebugManager.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/App/RunReport.h"
#include "Title/Source/App/SceneManager.h"
#include "Title/Source/Game/World/Manager/ModelTestScene.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/World/Manager/AppDebugSwitches.h"
#include "Title/Source/Game/World/Manager/ScreenQuad.h"

namespace FrameCallsTest {

// Records what a draw binds and sets, and each strip or line list it draws.
class BindingContext : public IDrawContext {
public:
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* value) override {
        declaration = value;
        return true;
    }
    void SetVertexShader(ZKGR::ZKVertexShader* value) override { vertexShader = value; }
    void SetPixelShader(ZKGR::ZKPixelShader* value) override { pixelShader = value; }
    void SetRenderState(zk_int32 id, zk_uint32 value) override { states.push_back({id, static_cast<zk_int32>(value)}); }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        if (start == 0 && count == 4) transform.assign(data, data + 16);
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        const auto* v = static_cast<const zk_float32*>(data);
        draws.push_back({type, static_cast<zk_int32>(count), static_cast<zk_int32>(stride)});
        if (type == DrawContextEnums::kTriangleStrip) alphas.push_back(v[7]);
        return true;
    }
    ZKGR::ZKVertexDeclaration* declaration = nullptr;
    ZKGR::ZKVertexShader* vertexShader = nullptr;
    ZKGR::ZKPixelShader* pixelShader = nullptr;
    std::vector<std::pair<zk_int32, zk_int32>> states;
    std::vector<zk_float32> transform;
    std::vector<std::vector<zk_int32>> draws;  // type, count, stride
    std::vector<zk_float32> alphas;            // of the strips
};

// The application with its first scene; the debug manager finds every simple shader file unless
// a test takes them away before starting.
class FrameCallsTest : public GameTestSupport::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        SimpleShaderSet::SetFileReader(&DebugShaderSupport::ServeSimpleShader);
    }
    void TearDown() override {
        GameAppTest::TearDown();
        SimpleShaderSet::SetFileReader(nullptr);
        AppDebugSwitches::Set(AppDebugSwitches::kDebugDrawing, false);
    }
    bool StartInGame() {
        if (!Start() || Game() == nullptr) return false;
        if (!RunFrames(20, [&] { return Game()->GetState() == kGameStateIdle; })) return false;
        Game()->RequestStart(Game()->GetStartRecord(), 2);
        return RunFrames(200, [&] { return Game()->IsInGame(); });
    }
    void Frame() {
        clock.AdvanceMilliseconds(16);
        app->Idle();
        Pump();
    }
    RaveloDrawSystem* FrameworkDrawSystem() { return subsystems.GetFrameworkDrawSystem(); }
};

TEST_F(FrameCallsTest, EachFrameLatchesTheRecordsAfterTheirWritersAndDrawsTheTextQueueOnce) {
    ASSERT_TRUE(Start());
    RaveloDrawSystem* draw = FrameworkDrawSystem();
    ZKGR::ZKFontSystem* fonts = subsystems.GetFontSystem();
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(fonts, nullptr);
    AppFogFilter* fog = draw->GetMainDrawState().GetFogFilter();
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(fog->GetFogRecords(), nullptr);
    const SceneFogRecord& record = *fog->GetFogRecords()->Get(0);
    ZKGR::ZKUnknownLetterFontData* fallback = fonts->GetFallbackFont();
    ASSERT_NE(fallback, nullptr);
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> letter;
    ASSERT_TRUE(fallback->GetTexture(0, letter, 0));
    Frame();  // from now on each frame finishes the one before it

    for (int i = 1; i <= 3; ++i) {
        const zk_uint64 latches = draw->GetEnvironmentLatchCount();
        const zk_uint64 queueDraws = fonts->GetQueueDrawCount();
        const zk_uint64 queueFrames = subsystems.GetTextQueueFrameCount();
        const zk_uint32 presents = subsystems.GetPresentCount();
        // The fog filter writes its contrast into record 0 in this frame's update: the latched
        // copy holds it only when the latch comes after.
        fog->contrast = 0.25f * static_cast<zk_float32>(i);
        fonts->GetSettings().fontId = -1;
        fonts->Enqueue(fonts->GetProcessor().CreateGlyphVector(u"\u3042"));
        plat::d3d9::testing::ClearMemoryDraws();
        Frame();
        EXPECT_EQ(draw->GetEnvironmentLatchCount(), latches + 1) << i;
        EXPECT_FLOAT_EQ(record.latched.contrast, 0.25f * static_cast<zk_float32>(i)) << i;
        // The queue is drawn with the frame in flight, before it is presented.
        EXPECT_EQ(subsystems.GetPresentCount(), presents + 1) << i;
        EXPECT_EQ(fonts->GetQueueDrawCount(), queueDraws + 1) << i;
        EXPECT_EQ(subsystems.GetTextQueueFrameCount(), queueFrames + 1) << i;
        EXPECT_EQ(fonts->GetQueuedCount(), 0u) << i;
        bool textDrawn = false;
        for (const auto& memoryDraw : plat::d3d9::testing::MemoryDraws())
            textDrawn = textDrawn || memoryDraw.textures[0] == letter->GetNativeTexture();
        EXPECT_TRUE(textDrawn) << i;
    }
    letter.Reset(nullptr);
}

TEST_F(FrameCallsTest, TheFadeBindsTheUntransformedVertexColourShadersInItsOrder) {
    ASSERT_TRUE(StartInGame()) << "state " << Game()->GetState();
    const SimpleShaderSet* shaders = DebugManager::GetCurrentShaderSet();
    ASSERT_NE(shaders, nullptr);
    const SimpleShaderSet::Combination& combination = shaders->GetCombination(ScreenFade::kShaderCombination);
    ASSERT_NE(combination.declaration, nullptr);
    EXPECT_EQ(combination.vertexShader, shaders->GetVertexShader(0));  // "_V": no transform
    EXPECT_EQ(combination.pixelShader, shaders->GetPixelShader(0));    // "_Color_F": vertex colour
    // The play fades in from black: the running frames drew the quad with its shaders.
    ScreenFade* fade = Game()->GetFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_GE(fade->shaderBinds, 1u);

    const zk_uint32 binds = fade->shaderBinds;
    fade->StartToward(0.75f, 0.0f);
    Game()->SetFadeOrder(1);
    BindingContext context;
    Game()->DrawFade(&context, 0);
    EXPECT_TRUE(context.draws.empty());
    Game()->DrawFade(&context, 1);
    EXPECT_EQ(context.states,
              (std::vector<std::pair<zk_int32, zk_int32>>{{25, 1}, {27, 0}, {29, 4}, {30, 5}, {3, 0}, {0, 0}}));
    EXPECT_EQ(context.declaration, combination.declaration);
    EXPECT_EQ(context.vertexShader, combination.vertexShader);
    EXPECT_EQ(context.pixelShader, combination.pixelShader);
    ASSERT_EQ(context.draws.size(), 1u);
    EXPECT_EQ(context.draws[0], (std::vector<zk_int32>{DrawContextEnums::kTriangleStrip, 4, kScreenQuadStride}));
    EXPECT_EQ(context.alphas, (std::vector<zk_float32>{0.75f}));
    EXPECT_EQ(fade->shaderBinds, binds + 1);

    // On the device the pair and the declaration end up bound.
    app->FinishFrame();
    DrawSystem* device = subsystems.GetDeviceDrawSystem();
    ASSERT_NE(device, nullptr);
    ZKGR::ZKDrawDevice* native = subsystems.GetDrawDevice();
    subsystems.LockDrawSystem();
    native->UnbindAll();
    ASSERT_EQ(native->GetD3DDevice()->BeginScene(), D3D_OK);
    Game()->DrawFade(device->GetImmediateContext(), 1);
    ASSERT_EQ(native->GetD3DDevice()->EndScene(), D3D_OK);
    EXPECT_EQ(native->GetVertexShader(), combination.vertexShader);
    EXPECT_EQ(native->GetPixelShader(), combination.pixelShader);
    EXPECT_EQ(native->GetVertexDeclaration(), combination.declaration);
    native->UnbindAll();
    subsystems.UnlockDrawSystem();

    // A clear screen draws nothing.
    fade->StartToward(0.0f, 0.0f);
    Game()->DrawFade(&context, 1);
    EXPECT_EQ(context.draws.size(), 1u);
}

TEST_F(FrameCallsTest, TheDebugGridDrawsWorldLinesThroughTheViewWithTheTransformedShaders) {
    ASSERT_TRUE(StartInGame()) << "state " << Game()->GetState();
    auto* scene = static_cast<ModelTestScene*>(app->GetSceneManager()->GetCurrentScene());
    ASSERT_NE(scene, nullptr);
    ModelTestSceneImpl* impl = scene->GetImpl();
    ASSERT_NE(impl, nullptr);
    const SimpleShaderSet* shaders = DebugManager::GetCurrentShaderSet();
    ASSERT_NE(shaders, nullptr);
    const SimpleShaderSet::Combination& combination = shaders->GetCombination(ModelTestSceneImpl::kGridShaderCombination);
    EXPECT_EQ(combination.vertexShader, shaders->GetVertexShader(1));  // "_Transform_V"
    EXPECT_EQ(combination.pixelShader, shaders->GetPixelShader(0));    // "_Color_F"

    AppDebugSwitches::Set(AppDebugSwitches::kDebugDrawing, true);
    BindingContext context;
    GXDrawExecContext exec(&context);
    const zk_uint32 grid[2] = {ModelTestSceneImpl::kItemGrid, 0};
    impl->Draw(&exec, grid);
    EXPECT_EQ(context.declaration, combination.declaration);
    EXPECT_EQ(context.vertexShader, combination.vertexShader);
    EXPECT_EQ(context.pixelShader, combination.pixelShader);
    const Matrix44& viewProjection = context.GetViewProjectionMatrix();
    EXPECT_EQ(context.transform, std::vector<zk_float32>(&viewProjection.row[0].x, &viewProjection.row[0].x + 16));
    ASSERT_EQ(context.draws.size(), 1u);
    EXPECT_EQ(context.draws[0][0], DrawContextEnums::kLineList);
}

TEST_F(FrameCallsTest, WithoutTheSimpleShaderFilesTheGameRunsAndNeitherFadeNorGridDraws) {
    SimpleShaderSet::SetFileReader(nullptr);  // the test title folder has none
    ASSERT_TRUE(StartInGame()) << "state " << Game()->GetState();
    ASSERT_NE(DebugManager::GetCurrentShaderSet(), nullptr);
    EXPECT_EQ(DebugManager::GetCurrentShaderSet()->GetLoadedCount(), 0);
    EXPECT_EQ(Game()->GetFade()->shaderBinds, 0u);

    BindingContext context;
    Game()->GetFade()->StartToward(1.0f, 0.0f);
    Game()->DrawFade(&context, Game()->GetFadeOrder());
    AppDebugSwitches::Set(AppDebugSwitches::kDebugDrawing, true);
    GXDrawExecContext exec(&context);
    const zk_uint32 grid[2] = {ModelTestSceneImpl::kItemGrid, 0};
    static_cast<ModelTestScene*>(app->GetSceneManager()->GetCurrentScene())->GetImpl()->Draw(&exec, grid);
    EXPECT_TRUE(context.draws.empty());
    EXPECT_TRUE(context.states.empty());
}

TEST_F(FrameCallsTest, TheReportReadsTheCountsAndTheFogsCameraBesideTheActiveOne) {
    ASSERT_TRUE(StartInGame()) << "state " << Game()->GetState();
    ASSERT_NE(Orvane::GetManager(), nullptr);  // as the first script load makes it
    // After the map load the in-game camera is active; its follow camera places it.
    CameraManager* cameras = Game()->GetCameraManager();
    ASSERT_EQ(cameras->GetActiveSlot(), CameraManager::kIngameSlot);
    cameras->GetIngameCamera()->follow.m_world.row[3] = Vector4{1.0f, 2.5f, -3.0f, 1.0f};
    Frame();
    RunReport::Clear();
    RunReport::Sample(RunReport::Phase::AfterLastFrame);
    const std::string json = RunReport::ToJson();
    auto field = [&](const std::string& name, const std::string& value) {
        return json.find("\"" + name + "\": " + value) != std::string::npos;
    };
    EXPECT_TRUE(field("environmentLatches", std::to_string(FrameworkDrawSystem()->GetEnvironmentLatchCount()))) << json;
    EXPECT_TRUE(field("textQueueDraws", std::to_string(subsystems.GetTextQueueFrameCount()))) << json;
    EXPECT_TRUE(field("fadeShaderBinds", std::to_string(Game()->GetFade()->shaderBinds))) << json;
    EXPECT_TRUE(field("fogCameraPosition", "[\"1.000\", \"2.500\", \"-3.000\"]")) << json;
    EXPECT_TRUE(field("activeCameraPosition", "[\"1.000\", \"2.500\", \"-3.000\"]")) << json;
    EXPECT_TRUE(field("cameraSlot", "2")) << json;
    EXPECT_TRUE(field("cameraOperators", "3")) << json;
    EXPECT_TRUE(field("cameraSubCamera", "3")) << json;
    EXPECT_FALSE(field("stateScriptsShutDown", "true")) << json;

    // After the message loop the managers are gone: their fields keep the last values, and the
    // state scripts read as shut down.
    Stop();
    app.reset();
    RunReport::Sample(RunReport::Phase::AfterShutdown);
    const std::string after = RunReport::ToJson();
    EXPECT_NE(after.find("\"stateScriptsShutDown\": true"), std::string::npos) << after;
    EXPECT_NE(after.find("\"fogCameraPosition\": [\"1.000\", \"2.500\", \"-3.000\"]"), std::string::npos) << after;
    RunReport::Clear();
}

}  // namespace FrameCallsTest
