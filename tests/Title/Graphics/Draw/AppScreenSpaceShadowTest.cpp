/*
 * Checks which full-screen quads a screen-space shadow pass draws, into which of its two textures,
 * and which texture ends up holding the result. The fixture builds a shader binder with chosen
 * programs left out, records the pass into a command list, then replays the merged commands on a
 * logging context. That context keeps the bound pixel program and a stack of targets, and the
 * filter services turn each quad into one line of text from them. Tests compare those lines in
 * order, so a missing, extra or swapped pass shows up as a plain string difference.
 */
#include "Title/Source/Graphics/Draw/AppScreenSpaceShadow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FilterTestSupport.h"
#include "Fixtures/ShaderBinderWriter.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXCascadedShadowScene.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace AppScreenSpaceShadowTest {

using namespace GXDrawPassTestSupport;

// Logs the quads with the program and the target they drew into.
class QuadContext : public LoggingContext {
public:
    // Labels keyed by address, for surfaces and pixel programs alike. An address that was not
    // registered reads as "?", so an unexpected target or program fails the comparison instead of
    // passing unnoticed.
    std::map<const void*, std::string> names;
    // Used as a stack: the last entry is the target a quad lands in, and popping brings the outer
    // one back.
    std::vector<std::string> targets;
    std::string pixel = "none";
    std::vector<std::string> quads;
    std::string Name(const void* p) const {
        auto it = names.find(p);
        return it != names.end() ? it->second : "?";
    }
    bool PushRenderTarget(zk_int32, ZKGR::ZKSurface* s) override {
        targets.push_back(Name(s));
        return true;
    }
    bool PopRenderTarget(zk_int32) override {
        targets.pop_back();
        return true;
    }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { pixel = Name(shader); }
};

class QuadServices : public GXFilterServices {
public:
    ZKGR::ZKShader* FindShader(const zk_wchar*) const override { return nullptr; }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return nullptr; }
    void DrawFullScreenQuad(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    // The cast holds because DrawCascaded replays on a QuadContext. The depth is cut to an
    // integer, giving lines such as "ScreenSpaceShadow_Blur > B @0".
    void DrawFullScreenQuadAtDepth(IDrawContext* c, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32 depth) const override {
        auto* q = static_cast<QuadContext*>(c);
        q->quads.push_back(q->pixel + " > " + q->targets.back() + " @" + std::to_string(int(depth)));
    }
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }
};

class ScreenSpaceShadow : public ZKTest::HeadlessDeviceTest {
protected:
    // The vertex program is present in each binder; the flags decide which pixel programs can be
    // found. The bytes go into a member so that they outlive this call.
    void Start(bool withPcf, bool withBlur) {
        ZKTest::ShaderBinderWriter w;
        w.AddVertex("Filter", "ScreenSpaceShadow");
        if (withPcf) w.AddPixel("Filter", "ScreenSpaceCascadedShadow_PCF9");
        if (withBlur) w.AddPixel("Filter", "ScreenSpaceShadow_Blur");
        binder = w.Build();
        ASSERT_TRUE(shaders.Initialize(GetSystemHeapAllocator(), binder.data(), zk_uint32(binder.size()), &factory));
    }
    void TearDown() override {
        shaders.Finalize();
        HeadlessDeviceTest::TearDown();
    }

    // Records the cascaded draw and replays it; answers the quads drawn.
    std::vector<std::string> DrawCascaded(AppScreenSpaceShadow& shadow) {
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 0, 33, nullptr);
        // Recording draws nothing yet: the quads appear once the runner replays the merged
        // entries, which is why the keys are flushed and merged first.
        EXPECT_TRUE(shadow.RecordDraw(&list, 0, &scene, nullptr, nullptr, nullptr));
        buffer.FlushKeys();
        EXPECT_TRUE(frame.manager.Merge());
        QuadContext context;
        ZKGR::ZKSurface* a = shadow.GetTextureA()->GetSurface(0);
        ZKGR::ZKSurface* b = shadow.GetTextureB()->GetSurface(0);
        context.names = {{a, "A"}, {b, "B"}};
        for (const char* name : {"ScreenSpaceCascadedShadow_PCF9", "ScreenSpaceShadow_Blur"}) {
            // A program left out of the binder comes back null and gets no label.
            auto program = shaders.GetPixelShader(u"Filter", std::u16string(name, name + std::string(name).size()));
            if (program) context.names[program.get()] = name;
        }
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        // An empty stack shows that each pushed target was popped again.
        EXPECT_TRUE(context.targets.empty());
        return context.quads;
    }

    ZKTest::RecordingProgramFactory factory;
    AppFlverShaderSystem shaders;
    ZKTest::Bytes binder;
    QuadServices services;
    GXCascadedShadowScene scene;
};

TEST_F(ScreenSpaceShadow, BlurPassesPingPongAndDecideTheResult) {
    Start(true, true);
    const std::string pcf = "ScreenSpaceCascadedShadow_PCF9 > A @1";
    const std::string toB = "ScreenSpaceShadow_Blur > B @0", toA = "ScreenSpaceShadow_Blur > A @0";
    // Blur passes alternate between the textures, starting from A: three passes write B, A, B, so
    // an odd count leaves the result in B and an even one in A. A radius of 0 turns the blur off
    // whatever the count, so the result stays in A.
    struct Case {
        zk_float32 radius;
        zk_uint32 passes;
        bool resultB;
        std::vector<std::string> quads;
    } cases[] = {
        {2.0f, 0, false, {pcf}},
        {2.0f, 1, true, {pcf, toB}},
        {2.0f, 2, false, {pcf, toB, toA}},
        {1.5f, 3, true, {pcf, toB, toA, toB}},
        {0.0f, 3, false, {pcf}},
    };
    for (const Case& c : cases) {
        AppScreenSpaceShadow shadow(nullptr, &services);
        shadow.SetShaderSystem(&shaders);
        ASSERT_TRUE(shadow.Create({64, 32, {0, 0}, 0}));
        shadow.blurRadius = c.radius;
        shadow.blurPassCount = c.passes;
        EXPECT_EQ(DrawCascaded(shadow), c.quads) << c.passes;
        EXPECT_EQ(shadow.GetResultTexture(), c.resultB ? shadow.GetTextureB() : shadow.GetTextureA()) << c.passes;
    }
}

TEST_F(ScreenSpaceShadow, AMissingProgramSkipsOnlyItsQuad) {
    struct Case {
        bool pcf, blur;
        std::vector<std::string> quads;
    } cases[] = {
        {false, true, {"ScreenSpaceShadow_Blur > B @0", "ScreenSpaceShadow_Blur > A @0"}},
        {true, false, {"ScreenSpaceCascadedShadow_PCF9 > A @1"}},
    };
    for (const Case& c : cases) {
        // Drops the programs of the previous round, so that the second case cannot find the
        // cascaded or blur program by accident.
        shaders.Finalize();
        Start(c.pcf, c.blur);
        AppScreenSpaceShadow shadow(nullptr, &services);
        shadow.SetShaderSystem(&shaders);
        ASSERT_TRUE(shadow.Create({64, 32, {0, 0}, 0}));
        // The radius keeps its default here, which the first case's two blur quads show to be
        // enough for blurring.
        shadow.blurPassCount = 2;
        EXPECT_EQ(DrawCascaded(shadow), c.quads);
    }
}

TEST_F(ScreenSpaceShadow, HalfResolutionHalvesTheTargetsAndDropsTheDepthTest) {
    AppScreenSpaceShadow shadow(nullptr, &services);
    EXPECT_FALSE(shadow.RecordDraw(nullptr, 0, &scene, nullptr, nullptr, nullptr));
    // The last setup value of 1 halves both sides: 64 by 32 becomes 32 by 16.
    ASSERT_TRUE(shadow.Create({64, 32, {0, 0}, 1}));
    EXPECT_TRUE(shadow.IsCreated());
    EXPECT_EQ(shadow.GetTextureA()->GetWidth(), 32u);
    EXPECT_EQ(shadow.GetTextureB()->GetHeight(), 16u);
    EXPECT_EQ(shadow.keepDepth[0], 0);
    EXPECT_EQ(shadow.keepDepth[1], 1);
    shadow.Release();
    EXPECT_FALSE(shadow.IsCreated());
    EXPECT_EQ(shadow.GetTextureA(), nullptr);
}

}  // namespace AppScreenSpaceShadowTest
