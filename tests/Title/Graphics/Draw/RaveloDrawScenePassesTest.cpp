// The draw system's scene passes as a frame replays them: clear colours, the light accumulation
// and its shadow registrations, the motion pass, the measured section and the LightAcc programs.
#include <gtest/gtest.h>

#include "Title/Graphics/Draw/DrawSystemTestSupport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FilterTestSupport.h"
#include "Fixtures/ShaderBinderWriter.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Title/Source/Graphics/Light/GXDeferredLightRenderer.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace RaveloDrawScenePassesTest {

// Logs what the replay does, each line under the key ("stage.pass.subKey") it replays at. The
// scene hands it the replay's execution context from its first command on.
class KeyedContext : public IDrawContext {
public:
    GXDrawExecContext* exec = nullptr;
    std::vector<std::pair<std::string, std::string>> log;

    void Add(const std::string& text) {
        const std::string key = exec == nullptr ? "-"
                                                : std::to_string(exec->stage) + "." + std::to_string(exec->pass) +
                                                      "." + std::to_string(exec->subKey);
        log.emplace_back(key, text);
    }
    // The lines logged at the key.
    std::vector<std::string> At(const std::string& key) const {
        std::vector<std::string> lines;
        for (const auto& [k, text] : log)
            if (k == key) lines.push_back(text);
        return lines;
    }
    // Whether anything was logged at the stage's passes first to last.
    std::vector<std::string> KeysIn(zk_uint32 stage, zk_uint32 first, zk_uint32 last) const {
        std::vector<std::string> keys;
        for (const auto& [k, text] : log) {
            unsigned s = 0, p = 0, sub = 0;
            if (std::sscanf(k.c_str(), "%u.%u.%u", &s, &p, &sub) == 3 && s == stage && p >= first && p <= last)
                keys.push_back(k + " " + text);
        }
        return keys;
    }

    void SetRenderState(zk_int32 i, zk_uint32 v) override { Add("rs " + std::to_string(i) + "=" + std::to_string(v)); }
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override {
        for (zk_int32 k = 0; k < count; ++k) SetRenderState(zk_int32(pairs[2 * k]), pairs[2 * k + 1]);
    }
    void PushRenderState(zk_int32 i) override { Add("push rs " + std::to_string(i)); }
    void PopRenderState(zk_int32 i) override { Add("pop rs " + std::to_string(i)); }
    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32, zk_uint32, const RECT*) override {
        char text[48];
        std::snprintf(text, sizeof text, "clear %u %08X", flags, colour);
        Add(text);
    }
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface*) override {
        Add("push rt " + std::to_string(index));
        return true;
    }
    bool PopRenderTarget(zk_int32 index) override {
        Add("pop rt " + std::to_string(index));
        return true;
    }
    bool PushDepthStencil(ZKGR::ZKSurface*) override {
        Add("push ds");
        return true;
    }
    bool PopDepthStencil() override {
        Add("pop ds");
        return true;
    }
    bool SetScissorRect(zk_int32 l, zk_int32 t, zk_int32 r, zk_int32 b) override {
        Add("scissor " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " + std::to_string(b));
        return true;
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32*) override {
        Add("psc " + std::to_string(start) + " " + std::to_string(count));
    }
    // Runs device callbacks at once, as the immediate context does: the GPU timer's queries wait
    // for theirs.
    void CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) override {
        Add("device call");
        if (device == nullptr) return;
        const DrawDeviceRecord record{device, data};
        function(&record, userValue);
    }
    ZKGR::ZKDrawDevice* device = nullptr;
};

// Hands the replay's execution context to the logging context, then records nothing else.
struct HookScene {
    static void Hook(GXDrawExecContext* context, zk_uintptr) {
        static_cast<KeyedContext*>(context->drawContext)->exec = context;
    }
    void Draw(RaveloDrawPassContext* pass) const {
        pass->SetCommandKey(0, 0);
        pass->Callback(&Hook, 0);
        pass->CloseCommand();
    }
};

class ScenePasses : public ZKTest::HeadlessDrawSystemFixture {
protected:
    void SetUp() override {
        // The screen size the recorded scissors assume; a test before may have left another.
        SetDrawScreenSize(1280, 720);
        HeadlessDrawSystemFixture::SetUp();
        if (HasFatalFailure()) return;
        m_context.device = m_device;
        m_view.InitDefault();
        // The default screen size is process-wide; the expected scissor is this view's.
        m_view.width = 1280;
        m_view.height = 720;
        RaveloDrawScene& state = m_system.GetMainDrawState();
        state.shadowsSwitch = 0;
        state.reflectionEnabled = 0;
    }
    RaveloDrawScene& State() { return m_system.GetMainDrawState(); }
    void DrawFrame() {
        m_context.log.clear();
        RaveloDrawSystem::TDrawScene<HookScene> scene(&m_hook, 0xFFFFFFFFu);
        m_system.DrawView(&m_context, m_view, &scene, &State());
        m_context.exec = nullptr;
    }
    GXSpotLight* AddSpot(zk_float32 x, zk_uint32 sizePriority, zk_uint8 shadowPriority) {
        GXSpotLight* spot = m_system.GetLightManager().CreateSpotLight();
        spot->SetShape(0.1f, 10.0f, 1.0f, 1.0f);
        spot->SetMatrix(Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, 5, 1}}});
        spot->castsShadow = 1;
        spot->shadowMaskChoice = 1;
        spot->sizePriority = sizePriority;
        spot->shadowPriority = shadowPriority;
        return spot;
    }
    std::vector<zk_float32> ShadowViewPositions() {
        DynamicShadowCollector& collector = m_system.GetDynamicShadowCollector();
        std::vector<zk_float32> xs;
        for (zk_int32 i = 0; i < collector.GetShadowViewCount(); ++i)
            xs.push_back(collector.GetShadowViews()[i].camera.world.row[3].x);
        return xs;
    }

    KeyedContext m_context;
    HookScene m_hook;
    ViewParam m_view{};
};

using Lines = std::vector<std::string>;

TEST(RaveloDrawSystemColour, ClearColoursGoToLinearSpaceWithAlphaKept) {
    const std::pair<zk_uint32, zk_uint32> cases[] = {
        {0x80FF8000u, 0x80FF4000u}, {0xFF003020u, 0xFF000904u}, {0x00000000u, 0x00000000u},
        {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x12010101u, 0x12000000u}, {0x00FEFEFEu, 0x00FDFDFDu},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(RaveloDrawSystem::ConvertColourToLinear(in), out) << std::hex << in;
}

// Both scene passes clear the scene colour target with the linear colour; light pre-pass can fill
// it with a quad instead.
TEST_F(ScenePasses, SceneColourIsClearedWithTheLinearClearColour) {
    State().clearColour = 0x80FF8000u;
    DrawFrame();
    EXPECT_EQ(m_context.At("34.16.0")[1], "clear 1 80FF4000");

    m_system.clearLightTargetsByQuad = 1;
    DrawFrame();
    const Lines fill = m_context.At("34.16.0");
    EXPECT_EQ(Lines(fill.begin(), fill.begin() + 6),
              (Lines{"push rt 0", "rs 25=0", "rs 3=0", "rs 6=1", "rs 7=3", "rs 8=0"}));
    for (const std::string& line : fill) EXPECT_EQ(line.rfind("clear", 0), std::string::npos) << line;

    State().renderMode = 0;
    DrawFrame();
    EXPECT_EQ(m_context.At("34.0.1"), (Lines{"push rt 0", "clear 1 80FF4000"}));
    EXPECT_EQ(m_context.At("33.0.1"), (Lines{"push rt 0", "push ds", "clear 67 000000FF"}))
        << "the forward depth stage clears the pre-pass target";
}

// Without lights only the targets and the multiplying blend are recorded; with one, the replay
// draws it inside a scissor and, by default, the stencil mask.
TEST_F(ScenePasses, LightAccumulationRecordsItsTargetsAndBlendThenTheLights) {
    DrawFrame();
    EXPECT_EQ(m_context.At("34.12.0"),
              (Lines{"push rt 0", "push ds", "clear 1 FFFFFFFF", "rs 25=1", "rs 26=0", "rs 27=0", "rs 29=8",
                     "rs 30=0"}));
    EXPECT_EQ(m_context.At("34.14.0"), (Lines{"pop ds", "pop rt 0"}));
    EXPECT_TRUE(m_context.At("34.13.0").empty());

    m_system.GetLightManager().CreatePointLight(Vector4{0, 0, 10, 1});
    DrawFrame();
    Lines replay = m_context.At("34.13.0");
    ASSERT_GE(replay.size(), 8u);
    EXPECT_EQ(Lines(replay.begin(), replay.begin() + 6),
              (Lines{"psc 32 4", "psc 36 3", "psc 39 1", "rs 6=0", "rs 3=0", "push rs 54"}));
    EXPECT_EQ(Lines(replay.begin() + 6, replay.begin() + 16),
              (Lines{"rs 54=1", "rs 9=1", "rs 10=0", "rs 11=3", "rs 15=0", "rs 16=0", "rs 17=0", "rs 12=1",
                     "rs 13=255", "rs 14=0"}));
    EXPECT_EQ(Lines(replay.end() - 5, replay.end()),
              (Lines{"scissor 0 0 1280 720", "rs 9=0", "rs 14=0", "device call", "pop rs 54"}));

    m_system.stencilMaskedLightAccumulation = 0;
    m_system.noColourWriteMasking = 1;
    DrawFrame();
    replay = m_context.At("34.13.0");
    EXPECT_EQ(Lines(replay.begin() + 5, replay.begin() + 9), (Lines{"push rs 54", "rs 9=0", "rs 14=0", "device call"}));
}

// Registration needs the switch and a load level below 12; priority lights come first, then the
// rest, each group by sort value (size priority here), largest first.
TEST_F(ScenePasses, ShadowedLightsRegisterPriorityFirstThenBySortValue) {
    AddSpot(1.0f, 100, 0);
    AddSpot(2.0f, 1000, 0);
    AddSpot(3.0f, 10, 1);
    AddSpot(4.0f, 500, 0);
    DrawFrame();
    EXPECT_EQ(ShadowViewPositions(), (std::vector<zk_float32>{3, 2, 4, 1}));
    EXPECT_EQ(m_system.GetLastFrameReport().dynamicShadowStages, (std::vector<zk_uint32>{6, 7, 8, 9}));

    State().dynamicShadowsSwitch = 0;
    DrawFrame();
    EXPECT_TRUE(ShadowViewPositions().empty());
    EXPECT_TRUE(m_system.GetLastFrameReport().dynamicShadowStages.empty());
    EXPECT_FALSE(m_context.At("34.13.0").empty()) << "the lights are still drawn";

    State().dynamicShadowsSwitch = 1;
    DrawCommandSystem commands;
    commands.SetLastFrameFreeSize(0);
    for (zk_int32 i = 0; i < 12; ++i) commands.UpdateLoadLevel(0.0f);
    ASSERT_EQ(commands.GetLoadLevel(), DrawCommandSystem::kMaxLoadLevel);
    RaveloDrawSystemServices services = m_system.GetServices();
    services.drawCommandSystem = &commands;
    m_system.SetServices(services);
    DrawFrame();
    EXPECT_TRUE(ShadowViewPositions().empty());
    EXPECT_TRUE(m_system.GetLastFrameReport().dynamicShadowStages.empty());
    services.drawCommandSystem = nullptr;
    m_system.SetServices(services);
}

// From the second frame (a previous view) the velocity target takes passes 48 to 50 with a small
// negative depth bias.
TEST_F(ScenePasses, TheMotionPassBiasesDepthBetweenPasses48And50) {
    DrawFrame();
    EXPECT_TRUE(m_context.At("34.48.1").empty());
    DrawFrame();
    zk_uint32 bias;
    const zk_float32 value = -0.0001f;
    std::memcpy(&bias, &value, sizeof bias);
    EXPECT_EQ(m_context.At("34.48.1"),
              (Lines{"push rt 0", "push ds", "clear 1 FF7F7FFF", "push rs 56", "rs 56=" + std::to_string(bias)}));
    EXPECT_EQ(m_context.At("34.50.0"), (Lines{"pop rt 0", "pop ds", "pop rs 56"}));
}

// Without the target switch nothing of the section is recorded; the scene pass's own reset at
// 45/0xFFFF stays. Full resolution times the scene colour target; half resolution draws into its
// own target and blends it back.
TEST_F(ScenePasses, TheMeasuredSectionFollowsItsSwitchAndTheHalfResolutionDecision) {
    for (zk_int32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        State().renderMode = mode;
        State().measuredSectionSwitch = 0;
        DrawFrame();
        EXPECT_EQ(m_context.KeysIn(34, 42, 45), (Lines{"34.45.65535 pop rt 0"}));

        State().measuredSectionSwitch = 1;
        State().halfResolutionForced = 0;
        DrawFrame();
        EXPECT_EQ(m_context.At("34.42.0"), (Lines{"push rt 0", "push ds"}));
        EXPECT_EQ(m_context.At("34.42.1"), (Lines{"device call", "device call"})) << "frequency read and begin";
        EXPECT_EQ(m_context.At("34.45.0"), (Lines{"device call", "rs 26=0", "pop ds", "pop rt 0"}));

        State().halfResolutionForced = 1;
        DrawFrame();
        EXPECT_EQ(m_context.At("34.42.0"), (Lines{"push rt 0", "push ds", "clear 1 FF000000"}));
        EXPECT_EQ(m_context.At("34.45.0"), (Lines{"device call", "pop ds", "pop rt 0"}));
        EXPECT_EQ(m_context.At("34.45.1"), (Lines{"rs 26=0", "rs 25=1", "rs 3=0", "rs 27=0", "rs 29=1", "rs 30=4"}));
        State().halfResolutionForced = 0;
        State().halfResolutionState = 0;  // the decision stays high for a while once taken
    }
}

// The LightAcc programs come from the shader group "Filter": a missing one leaves its slot empty
// and a reload takes the programs present then.
TEST(RaveloDrawSystemShaders, LightAccumulationProgramsFillTheRenderersSlots) {
    ZKTest::UseGraphicsAllocator(GetSystemHeapAllocator());
    ZKGR::ZKDrawDevice* device = ZKTest::MakeDrawDevice(GetSystemHeapAllocator(), ZKTest::SmallWindowedParams());
    ASSERT_NE(device, nullptr);
    ZKGR::SetCurrentDrawDevice(device);
    ZKTest::ShaderBinderWriter writer;
    writer.AddVertex("Filter", "LightAcc");
    writer.AddVertex("Filter", "LightAccShape");
    writer.AddPixel("Filter", "LightAcc_PointLightShape");
    writer.AddPixel("Filter", "LightAcc_SpotLightShape_DrawOne");
    const ZKTest::Bytes binder = writer.Build();
    ZKTest::RecordingProgramFactory factory;
    {
        AppFlverShaderSystem shaders;
        ASSERT_TRUE(shaders.Initialize(GetSystemHeapAllocator(), binder.data(), zk_uint32(binder.size()), &factory));
        GXDrawSceneManager manager(GetSystemHeapAllocator());
        RaveloDrawSystem system(GetSystemHeapAllocator());
        RaveloDrawSystemServices services;
        services.device = device;
        services.temporaryAllocator = GetSystemHeapAllocator();
        services.drawSceneManager = &manager;
        services.shaderSystem = &shaders;
        system.SetServices(services);
        system.Initialize();
        GXDeferredLightRenderer* renderer = system.GetLightRenderer();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(factory.NameOf(system.GetLightAccumulationVertexShader().get()), "Shader\\Filter\\LightAcc.vpo");
        EXPECT_EQ(factory.NameOf(renderer->GetShader(GXDeferredLightRenderer::kSlotShape)),
                  "Shader\\Filter\\LightAccShape.vpo");
        EXPECT_NE(renderer->GetShader(GXDeferredLightRenderer::kSlotShape), nullptr);
        EXPECT_NE(renderer->GetShader(GXDeferredLightRenderer::kSlotPoint), nullptr);
        EXPECT_NE(renderer->GetShader(GXDeferredLightRenderer::kSlotSpotDrawOne), nullptr);
        for (zk_uint32 slot : {2u, 3u, 7u, 10u, 12u, 14u}) EXPECT_EQ(renderer->GetShader(slot), nullptr) << slot;

        // A purge lets the cached programs go; the draw system loads them again at once.
        shaders.Purge();
        EXPECT_NE(system.GetLightAccumulationVertexShader(), nullptr);
        EXPECT_NE(renderer->GetShader(GXDeferredLightRenderer::kSlotPoint), nullptr);
        system.Finalize();
        EXPECT_EQ(system.GetLightAccumulationVertexShader(), nullptr);
        shaders.Finalize();
    }
    ZKGR::SetCurrentDrawDevice(nullptr);
    ZKTest::DropDrawDevice(device);
    ZKTest::UseGraphicsAllocator(nullptr);
}

}  // namespace RaveloDrawScenePassesTest
