// One frame with every post-effect on, recorded at the keys the filter passes use and replayed in
// key order: the programs each draw ran, in order, and what a missing program takes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXAntiAliasingFilter.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXLensFlareFilter.h"
#include "Framework/Source/Draw/Filter/GXLensSimulationFilter.h"
#include "Framework/Source/Draw/Filter/GXSSAOFilter.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GXHdrFrameTest {

using namespace GXDrawPassTestSupport;
using ZKTest::Narrow;

// Keeps, for every draw of the replay, the pixel program bound at that moment.
class FrameContext : public LoggingContext {
public:
    std::map<const void*, std::string> names;
    std::vector<std::string> draws;
    std::string pixel = "none";

    FrameContext() {
        Matrix44 view{};
        view.row[0].x = view.row[1].y = view.row[2].z = view.row[3].w = 1.0f;
        SetViewMatrices(view, MakePerspectiveProjection(1.0f, 2.0f, 1.0f, 10000.0f), 320, 160, 1.0f, 1.0f);
    }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override {
        auto it = names.find(shader);
        pixel = shader == nullptr ? "null" : (it != names.end() ? it->second : "?");
    }
    void Draw() { draws.push_back(pixel); }
    bool DrawPrimitiveUP(zk_int32, zk_uint32, const void*, zk_uint32) override {
        Draw();
        return true;
    }
    bool DrawPrimitive(zk_int32, zk_uint32, zk_uint32) override {
        Draw();
        return true;
    }
};

// Every service the five filters reach; each program name is its own object, so the context can
// name what was bound. Names in `missing` are not found.
class FrameServices : public GXFilterServices {
public:
    FrameServices(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : pool(allocator), m_allocator(allocator), m_device(device) {}

    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::string n = Narrow(name);
        if (missing.count(n) != 0) return nullptr;
        auto it = programs.find(n);
        if (it != programs.end()) return it->second.Get();
        ZKGR::ZKShader* made = ZKTest::MakeNamedProgram(m_allocator, m_device, n);
        programs[n].Reset(made);
        if (context != nullptr) context->names[made] = n;
        return made;
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return FindShader(u"ScreenSpaceQuadShader.vpo"); }
    void DrawFullScreenQuad(IDrawContext* c, zk_float32, zk_float32, zk_float32, zk_float32) const override {
        static_cast<FrameContext*>(c)->Draw();
    }
    void DrawFullScreenQuadAtDepth(IDrawContext* c, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {
        static_cast<FrameContext*>(c)->Draw();
    }
    void DrawScreenRect(IDrawContext* c, zk_int32, zk_int32, zk_int32, zk_int32, zk_float32, zk_float32, zk_float32,
                        zk_float32) const override {
        static_cast<FrameContext*>(c)->Draw();
    }
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return screen; }
    ZKGR::ZKTexture2D* GetWorkTexture(zk_int32 index) const override {
        return index >= 0 && index < 4 ? work[index] : nullptr;
    }
    ZKGR::ZKTexture2D* GetDefaultTexture(zk_int32 index) const override {
        return index >= 0 && index < 4 ? defaults[index] : nullptr;
    }
    ZKGR::ZKTexture2D* GetDirectionNoiseTexture() const override { return noise; }
    RenderTargetPool* GetRenderTargetPool() const override { return const_cast<RenderTargetPool*>(&pool); }

    std::set<std::string> missing;
    FrameContext* context = nullptr;
    ZKGR::ZKTexture2D* screen = nullptr;
    ZKGR::ZKTexture2D* work[4] = {};
    ZKGR::ZKTexture2D* defaults[4] = {};
    ZKGR::ZKTexture2D* noise = nullptr;
    RenderTargetPool pool;
    mutable std::map<std::string, ZKGR::ZKGfxRefPtr<ZKGR::ZKShader>> programs;

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKDrawDevice* m_device;
};

// The filter a program belongs to, by its name.
std::string FilterOf(const std::string& program) {
    static const char* const kSsao[] = {"DepthScale2x2", "DepthConverLinear", "ScreenSpaceAO", "CombineAO",
                                        "BilateralBlurAO"};
    for (const char* prefix : kSsao)
        if (program.rfind(prefix, 0) == 0) return "ssao";
    if (program.rfind("LensSimu_", 0) == 0 || program.rfind("LendsSimu_", 0) == 0 ||
        program.rfind("MotionBlurWriteCMB", 0) == 0)
        return "lens";
    if (program.rfind("ToneMap", 0) == 0) return "tone";
    if (program.rfind("FXAA", 0) == 0) return "fxaa";
    if (program.rfind("LensFlare_", 0) == 0) return "flare";
    return "other " + program;
}

class HdrFrame : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        m_services = new FrameServices(&m_allocator, m_device);
        const zk_uint32 work[4][2] = {{160, 80}, {160, 80}, {80, 40}, {40, 20}};
        for (int i = 0; i < 4; ++i) m_services->work[i] = Texture(work[i][0], work[i][1]);
        for (int i = 0; i < 4; ++i) m_services->defaults[i] = Texture(1, 1);
        m_services->noise = Texture(32, 32);
        m_services->screen = Texture(320, 160);
        m_colour = Texture(320, 160);
        m_depth = Texture(320, 160);
        m_halfDepth = Texture(160, 80);
        m_velocity = Texture(160, 80);
        m_main = Texture(320, 160);

        m_ssao = new GXSSAOFilter(m_services, &m_services->pool, &m_allocator);
        m_lens = new GXLensSimulationFilter(m_services);
        m_tone = new GXToneMapFilter(nullptr, m_services, &m_allocator);
        m_fxaa = new GXAntiAliasingFilter(m_services);
        m_flare = new GXLensFlareFilter(&m_allocator, m_services);
        ASSERT_TRUE(m_ssao->Initialize(320, 160));
        ASSERT_TRUE(m_lens->Initialize(320, 160, 320, 160));
        ASSERT_TRUE(m_tone->Initialize(320, 160));
        m_fxaa->Initialize();
        LensFlareParams flare = GXLensFlareFilter::DefaultParams();
        flare.alpha = 1.0f;
        ASSERT_TRUE(m_flare->Create(flare));
        m_flare->GetPosition() = ZKMT::ZK_VECTOR4AL{{0.0f, 0.0f, 1000.0f, 0.0f}};

        // Everything on: three SSAO levels, depth of field with motion blur, adaptation, bloom,
        // star, light shafts and grading.
        m_ssao->parameters.levelWeight[kGXSSAOEighth] = 0.5f;
        ToneMapParam& tone = m_tone->GetParam();
        tone.adaptationEnabled = true;
        tone.bloomEnabled = true;
        tone.starEnabled = true;
        tone.lightShaftsEnabled = true;
        tone.colorGradingEnabled = true;
        // The first frame starts the adaptation from the measured value; every later frame
        // adapts, so the frames compared below are all later ones.
        RunFrame();
    }
    void TearDown() override {
        delete m_flare;
        delete m_fxaa;
        delete m_tone;
        delete m_lens;
        delete m_ssao;
        m_textures.clear();
        delete m_services;
        HeadlessDeviceTest::TearDown();
    }

    ZKGR::ZKTexture2D* Texture(zk_uint32 w, zk_uint32 h) {
        m_textures.emplace_back(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator));
        EXPECT_TRUE(m_textures.back()->CreateRenderTarget(w, h, 6, 1, nullptr, nullptr));
        return m_textures.back().Get();
    }

    // Records the frame as the scene pass (stage 33) and the two filter contexts (stages 34 and
    // 35) do, merges and replays it; answers the pixel program of every draw in replay order.
    std::vector<std::string> RunFrame() {
        FrameContext context;
        m_services->context = &context;
        for (auto& [name, program] : m_services->programs) context.names[program.Get()] = name;
        const Vector4 sun{0.0f, 0.0f, 1.0f, 0.0f};
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList scene, filters, finish;
        scene.Begin(&buffer, 1, 33, nullptr);
        EXPECT_TRUE(m_ssao->Record(&scene, 10, 0, m_depth, nullptr));
        filters.Begin(&buffer, 1, 34, nullptr);
        EXPECT_TRUE(m_lens->RecordLens(&filters, 51, 0, m_colour, m_halfDepth, m_halfDepth, m_velocity,
                                       kLensFlagDepthOfField | kLensFlagCameraMotionBlur, 1.0f, nullptr));
        EXPECT_TRUE(m_tone->RecordToneMap(&filters, 53, 1, m_colour, m_main->GetSurface(0), m_halfDepth, m_halfDepth,
                                          sun, 0));
        finish.Begin(&buffer, 1, 35, nullptr);
        EXPECT_TRUE(m_fxaa->Record(&finish, 53, 2));
        EXPECT_TRUE(m_flare->RecordDraw(&finish, 54, 0, m_main->GetSurface(0), sun));
        buffer.FlushKeys();
        EXPECT_TRUE(frame.manager.Merge());
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        m_services->context = nullptr;
        return context.draws;
    }

    static std::vector<std::string> Without(std::vector<std::string> draws, const std::string& filter) {
        draws.erase(std::remove_if(draws.begin(), draws.end(),
                                   [&](const std::string& p) { return FilterOf(p) == filter; }),
                    draws.end());
        return draws;
    }

    FrameServices* m_services = nullptr;
    std::vector<ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D>> m_textures;
    ZKGR::ZKTexture2D *m_colour = nullptr, *m_depth = nullptr, *m_halfDepth = nullptr, *m_velocity = nullptr,
                      *m_main = nullptr;
    GXSSAOFilter* m_ssao = nullptr;
    GXLensSimulationFilter* m_lens = nullptr;
    GXToneMapFilter* m_tone = nullptr;
    GXAntiAliasingFilter* m_fxaa = nullptr;
    GXLensFlareFilter* m_flare = nullptr;
};

TEST_F(HdrFrame, EveryFilterDrawsItsPassesInPassOrderWithItsPrograms) {
    const std::vector<std::string> draws = RunFrame();
    std::vector<std::string> order;
    for (const std::string& program : draws) {
        const std::string filter = FilterOf(program);
        if (order.empty() || order.back() != filter) order.push_back(filter);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ssao", "lens", "tone", "fxaa", "flare"}));
    for (const char* program : {"DepthScale2x2_ConvertLinear.fpo", "ScreenSpaceAO.fpo", "CombineAO3Texture.fpo",
                                "LensSimu_ComputeCoCF.fpo", "LensSimu_FinalComposite.fpo",
                                "ToneMap_ColorToLuminance.fpo", "ToneMap_BrightPassAndScale.fpo",
                                "ToneMap_StarBlur.fpo", "ToneMap_LightShaftBlur.fpo", "FXAA.fpo",
                                "LensFlare_FlashLightPs.fpo"})
        EXPECT_NE(std::find(draws.begin(), draws.end(), program), draws.end()) << program;
    for (const std::string& program : draws) EXPECT_NE(program, "null");

    // The tone map's own passes, step by step: luminance, adaptation, table, bright pass, three
    // bloom scales, two star lines of two passes, light shafts, the final operator.
    std::vector<std::string> tone;
    for (const std::string& program : draws)
        if (FilterOf(program) == "tone") tone.push_back(program.substr(8, program.size() - 12));
    const std::vector<std::string> blurThenDown = {"BloomGaussBlur", "BloomGaussBlurV", "DownSample2x2RGBMtoRGBM"};
    std::vector<std::string> expected = {"DownSample2x2RGBM", "ColorToLuminance", "ScaleLuminance", "ScaleLuminance",
                                         "ScaleLuminance", "AdaptedLuminance", "WriteFilmicToneMappingTableEx",
                                         "BrightPassAndScale"};
    for (int scale = 0; scale < 3; ++scale) expected.insert(expected.end(), blurThenDown.begin(), blurThenDown.end() - (scale == 2));
    expected.push_back("BloomComposite");
    for (int line = 0; line < 2; ++line) expected.insert(expected.end(), {"StarBlur", "StarBlur", "StarComposite"});
    expected.insert(expected.end(), {"SkyMask", "LightShaftBlur", "LightShaftBlur", "LightShaftComposite", "TabledToneMap"});
    EXPECT_EQ(tone, expected);
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(), [](const std::string& p) { return FilterOf(p) == "flare"; }), 1);
}

// A missing program takes away only the draws that ran it; SSAO's depth conversion, the flare's two
// programs and the tone map's vertex program take their whole draw with them.
TEST_F(HdrFrame, AMissingProgramSkipsOnlyItsPassOrItsWholeFilter) {
    const std::vector<std::string> all = RunFrame();
    const std::set<std::string> wholeDraw = {"DepthScale2x2_ConvertLinear.fpo", "LensFlare_FlashLightPs.fpo"};
    for (const std::string& program : std::set<std::string>(all.begin(), all.end())) {
        if (wholeDraw.count(program) != 0) continue;
        m_services->missing = {program};
        std::vector<std::string> expected = all;
        expected.erase(std::remove(expected.begin(), expected.end(), program), expected.end());
        EXPECT_EQ(RunFrame(), expected) << "without " << program;
    }
    const struct {
        const char* program;
        const char* filter;
    } whole[] = {{"DepthScale2x2_ConvertLinear.fpo", "ssao"},
                 {"LensFlare_FlashLightPs.fpo", "flare"},
                 {"LensFlare_FlashLightVs.vpo", "flare"},
                 {"ToneMapVS.vpo", "tone"}};
    for (const auto& w : whole) {
        m_services->missing = {w.program};
        EXPECT_EQ(RunFrame(), Without(all, w.filter)) << "without " << w.program;
    }
}

}  // namespace GXHdrFrameTest
