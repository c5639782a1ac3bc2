// The sun flare: where the light lands on the screen, how the centre and rim values blend, the
// streak texture's cross-fade, what the replay reads, and the projection it rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/MemoryFilterManager.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXLensFlareFilter.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/GX/ProjectToScreen.h"
#include "Framework/Source/Resource/Texture.h"

namespace GXLensFlareFilterTest {

using namespace GXDrawPassTestSupport;

// Logs what the flare sets and keeps the strip it draws. The camera sits at the origin looking
// down +z on a 1280 x 720 viewport.
class FlareContext : public LoggingContext {
public:
    FlareContext() {
        Matrix44 view{};
        view.row[0].x = view.row[1].y = view.row[2].z = view.row[3].w = 1.0f;
        SetViewMatrices(view, MakePerspectiveProjection(1.0f, 1280.0f / 720.0f, 1.0f, 100000.0f), 1280, 720, 1.0f,
                        1.0f);
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i) {
            std::vector<zk_float32>& c = constants[start + i];
            c.assign(data + 4 * i, data + 4 * i + 4);
        }
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        textures.push_back({sampler, texture});
        return true;
    }
    bool PushDepthStencil(ZKGR::ZKSurface* s) override {
        Add(s != nullptr ? "push ds" : "push ds null");
        return true;
    }
    bool PopDepthStencil() override {
        Add("pop ds");
        return true;
    }
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* d) override {
        Add(d != nullptr ? "decl" : "decl null");
        return true;
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        LoggingContext::DrawPrimitiveUP(type, count, data, stride);
        const auto* v = static_cast<const LensFlareVertex*>(data);
        strip.assign(v, v + count);
        return true;
    }
    bool Has(const std::string& line) const {
        for (const std::string& s : log) {
            if (s == line) return true;
        }
        return false;
    }
    bool Drew() const { return !strip.empty(); }

    std::map<zk_uint32, std::vector<zk_float32>> constants;
    std::vector<std::pair<zk_int32, ZKGR::ZKTextureBase*>> textures;
    std::vector<LensFlareVertex> strip;
};

class Programs : public GXFilterServices {
public:
    Programs(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : pixel(ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator)),
          vertex(ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator)) {}
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::u16string n = name;
        if (names.count(n) == 0) return nullptr;
        return n.size() > 4 && n.substr(n.size() - 4) == u".vpo" ? static_cast<ZKGR::ZKShader*>(vertex.Get())
                                                                 : static_cast<ZKGR::ZKShader*>(pixel.Get());
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return nullptr; }
    void DrawFullScreenQuad(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }

    std::set<std::u16string> names{GXLensFlareFilter::kVertexProgram, GXLensFlareFilter::kPixelProgram};
    ZKGR::ZKGfxRefPtr<ZKGR::ZKPixelShader> pixel;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexShader> vertex;
};

class LensFlare : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        programs = new Programs(Allocator(), Device());
        filter = new GXLensFlareFilter(Allocator(), programs);
        LensFlareParams params = GXLensFlareFilter::DefaultParams();
        params.alpha = 0.5f;
        ASSERT_TRUE(filter->Create(params));
    }
    void TearDown() override {
        delete filter;
        delete programs;
        GraphicsDeviceTest::TearDown();
    }

    void SetPosition(zk_float32 x, zk_float32 y, zk_float32 z) {
        filter->GetPosition() = ZKMT::ZK_VECTOR4AL{{x, y, z, 0.0f}};
    }

    // Records the flare into a fresh frame, runs between (the main thread's next update), then
    // replays on context.
    template <class F>
    void RecordThenReplay(FlareContext& context, const Vector4& direction, F between) {
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, nullptr);
        EXPECT_TRUE(filter->RecordDraw(&list, 60, 3, nullptr, direction));
        buffer.FlushKeys();
        EXPECT_TRUE(frame.manager.Merge());
        between();
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
    }
    void RecordThenReplay(FlareContext& context, const Vector4& direction = Vector4{0, 0, 1, 0}) {
        RecordThenReplay(context, direction, [] {});
    }

    Programs* programs = nullptr;
    GXLensFlareFilter* filter = nullptr;
};

void ExpectColour(const FlareContext& context, zk_uint32 reg, std::vector<zk_float32> expected) {
    ASSERT_EQ(context.constants.count(reg), 1u) << reg;
    const std::vector<zk_float32>& got = context.constants.at(reg);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << "c" << reg << "[" << i << "]";
}

TEST(ProjectToScreen, MapsClipSpaceToPixelsAndRefusesPointsBehindTheEye) {
    const Matrix44 projection = MakePerspectiveProjection(1.0f, 2.0f, 1.0f, 1000.0f);
    Vector4 out{7, 7, 7, 7};
    ASSERT_TRUE(ProjectToScreen(&out, 1280.0f, 720.0f, projection, Vector4{0, 0, 10, 1}));
    EXPECT_FLOAT_EQ(out.x, 640.0f);
    EXPECT_FLOAT_EQ(out.y, 360.0f);
    EXPECT_FLOAT_EQ(out.w, 1.0f);
    // Up and right of the axis lands above and right of the centre (y grows downwards).
    ASSERT_TRUE(ProjectToScreen(&out, 1280.0f, 720.0f, projection, Vector4{1, 1, 10, 1}));
    EXPECT_GT(out.x, 640.0f);
    EXPECT_LT(out.y, 360.0f);

    const struct {
        Vector4 point;
        const char* what;
    } refused[] = {
        {Vector4{0, 0, -10, 1}, "behind"},
        {Vector4{5, 0, 0, 1}, "in the eye's plane (w 0)"},
        {Vector4{0, 0, std::nanf(""), 1}, "not a number"},
    };
    for (const auto& r : refused) {
        out = Vector4{7, 7, 7, 7};
        EXPECT_FALSE(ProjectToScreen(&out, 1280.0f, 720.0f, projection, r.point)) << r.what;
        EXPECT_EQ(out.x, 7.0f) << r.what;
    }
}

TEST_F(LensFlare, AlphaZeroDrawsNothing) {
    filter->GetParams().alpha = 0.0f;
    SetPosition(0, 0, 1000);
    FlareContext context;
    RecordThenReplay(context);
    EXPECT_TRUE(context.log.empty());
    EXPECT_TRUE(context.constants.empty());
}

TEST_F(LensFlare, StraightAheadDrawsTheCentreValuesAroundTheScreenCentre) {
    SetPosition(0, 0, 1000);
    FlareContext context;
    RecordThenReplay(context);
    ASSERT_TRUE(context.Drew());
    // c = 1, k = 1: centre colours, alpha 1 x 0.5.
    ExpectColour(context, 33, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.5f});
    ExpectColour(context, 34, {0, 0, 0, 0});
    ExpectColour(context, 35, {64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 0.5f});
    ExpectColour(context, 37, {64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 0.5f});
    // No streak texture and no fade: c32 all zero.
    ExpectColour(context, 32, {0, 0, 0, 0});
    // Centre sizes 320, 6000, 1280 around (640, 360): left/bottom, right/bottom, left/top, right/top.
    ASSERT_EQ(context.strip.size(), 4u);
    const zk_float32 sizes[3] = {320, 6000, 1280};
    for (int e = 0; e < 3; ++e) {
        const zk_float32 u = 640.0f / sizes[e] * 2.0f, v = 360.0f / sizes[e] * 2.0f;
        EXPECT_NEAR(context.strip[0].uv[e][0], -u, 1e-3f) << e;
        EXPECT_NEAR(context.strip[0].uv[e][1], v, 1e-3f) << e;
        EXPECT_NEAR(context.strip[3].uv[e][0], u, 1e-3f) << e;
        EXPECT_NEAR(context.strip[3].uv[e][1], -v, 1e-3f) << e;
    }
    const zk_float32 corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(context.strip[i].x, corners[i][0]);
        EXPECT_EQ(context.strip[i].y, corners[i][1]);
        EXPECT_EQ(context.strip[i].z, 0.0f);
        EXPECT_EQ(context.strip[i].w, 1.0f);
    }
    // Additive blending by source alpha, no depth, alpha test or culling; clamped linear samplers;
    // the strip goes to the record's target with no depth surface, states 65 and 6 pushed around it.
    for (const char* line : {"rs 6=0", "rs 3=0", "rs 0=0", "rs 25=1", "rs 27=0", "rs 29=4", "rs 30=1", "ss 0/0=2",
                             "ss 0/1=2", "ss 0/4=2", "ss 0/5=2", "ss 0/6=2", "ss 1/6=2", "push rt 0", "push ds null",
                             "push rs 65", "push rs 6", "rs 65=1", "decl", "drawup 4 4 40 -1.000000", "pop rs 6",
                             "pop rs 65", "pop ds", "pop rt 0"})
        EXPECT_TRUE(context.Has(line)) << line;
}

TEST_F(LensFlare, LightAtOrBeyondNinetyDegreesUsesTheRimValuesOffScreen) {
    // 90 degrees off (w of the clip point 0) and well behind: c = 0, k = 0, nothing projectable.
    for (const Vector4 light : {Vector4{1000, 0, 0, 0}, Vector4{1000, 0, -1500, 0}}) {
        SetPosition(light.x, light.y, light.z);
        FlareContext context;
        RecordThenReplay(context);
        ASSERT_TRUE(context.Drew());
        ExpectColour(context, 33, {15 / 255.0f, 15 / 255.0f, 15 / 255.0f, 0.5f});
        ExpectColour(context, 35, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.5f});
        ExpectColour(context, 37, {0, 0, 0, 0.5f});
        // Rim sizes 320 and 6000 centred on (9999, 9999); the streak's rim size 0 is off the sprite.
        const zk_float32 sizes[2] = {320, 6000};
        for (int e = 0; e < 2; ++e) {
            EXPECT_NEAR(context.strip[0].uv[e][0], -9999.0f / sizes[e] * 2.0f, 1e-2f);
            EXPECT_NEAR(context.strip[3].uv[e][1], -9999.0f / sizes[e] * 2.0f, 1e-2f);
            EXPECT_NEAR(context.strip[3].uv[e][0], (1280.0f - 9999.0f) / sizes[e] * 2.0f, 1e-2f);
        }
        for (const LensFlareVertex& v : context.strip) {
            EXPECT_EQ(v.uv[2][0], -9999.0f);
            EXPECT_EQ(v.uv[2][1], 9999.0f);
        }
    }
}

TEST_F(LensFlare, TheFlareFollowsThePositionNotTheRecordedDirection) {
    EXPECT_EQ(filter->GetLightMode(), 0);
    SetPosition(0, 0, 1000);
    FlareContext context;
    RecordThenReplay(context, Vector4{1, 0, 0, 0});
    ExpectColour(context, 33, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.5f});  // straight ahead
    EXPECT_NEAR(context.strip[0].uv[0][0], -4.0f, 1e-3f);

    // Mode 1 would take the direction (here 90 degrees off) instead.
    filter->SetLightMode(1);
    FlareContext byDirection;
    RecordThenReplay(byDirection, Vector4{1, 0, 0, 0});
    ExpectColour(byDirection, 33, {15 / 255.0f, 15 / 255.0f, 15 / 255.0f, 0.5f});
}

TEST_F(LensFlare, WithoutEitherProgramNothingIsDrawn) {
    SetPosition(0, 0, 1000);
    for (const zk_wchar* missing : {GXLensFlareFilter::kVertexProgram, GXLensFlareFilter::kPixelProgram}) {
        programs->names = {GXLensFlareFilter::kVertexProgram, GXLensFlareFilter::kPixelProgram};
        programs->names.erase(missing);
        FlareContext context;
        RecordThenReplay(context);
        EXPECT_FALSE(context.Drew());
        EXPECT_FALSE(context.Has("push rt 0"));
    }
    // A released filter has no declaration to draw with.
    filter->Release();
    FlareContext released;
    RecordThenReplay(released);
    EXPECT_FALSE(released.Drew());
}

TEST_F(LensFlare, TheReplayReadsTheValuesOfTheRecordedFrame) {
    SetPosition(0, 0, 1000);
    FlareContext context;
    RecordThenReplay(context, Vector4{0, 0, 1, 0}, [&] {
        // The main thread moves on to the next frame while this one waits for replay.
        filter->GetParams().alpha = 0.0f;
        filter->GetParams().elements[0].centreInner = ZKMT::ZK_COLOR_32{0xFFFFFFFFu};
        filter->SetLightMode(1);
        SetPosition(1000, 0, -1500);
        filter->Release();
        filter->Create(filter->GetParams());
    });
    ASSERT_TRUE(context.Drew());
    ExpectColour(context, 33, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.5f});
    EXPECT_NEAR(context.strip[0].uv[0][0], -4.0f, 1e-3f);
}

TEST_F(LensFlare, ANewTextureIdCrossFadesOverTwoSeconds) {
    ZKTest::MemoryFilterManager filters;
    filters.files[u"gamedata:/Filter/FilterResource.fltbnd"] = ZKTest::WriteFilterTextureBinder({
        {u"x1.tpf", {ZKTest::FilterTexture2D("one", 4, 4)}},
        {u"x2.tpf", {ZKTest::FilterTexture2D("two", 4, 4)}},
    });
    ASSERT_TRUE(filters.LoadFilterTextures());
    Texture2D* one = filters.FindFilterTexture(1);
    Texture2D* two = filters.FindFilterTexture(2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);

    // Without the manager a change does nothing.
    filter->GetParams().textureId = 2;
    filter->OnTextureIdChanged();
    EXPECT_FALSE(filter->IsFading());

    filter->SetFilterManager(&filters);
    LensFlareParams params = filter->GetParams();
    params.textureId = 1;
    ASSERT_TRUE(filter->Create(params));
    EXPECT_EQ(filter->GetCurrentTexture(), one);
    EXPECT_EQ(filter->GetLoadedTextureId(), 1);
    filter->OnTextureIdChanged();  // the loaded id: nothing
    EXPECT_FALSE(filter->IsFading());

    filter->GetParams().textureId = 2;
    filter->OnTextureIdChanged();
    EXPECT_TRUE(filter->IsFading());
    EXPECT_EQ(filter->GetCurrentTexture(), two);
    EXPECT_EQ(filter->GetPreviousTexture(), one);
    EXPECT_FLOAT_EQ(filter->GetFadeTimer(), 2.0f);
    EXPECT_FLOAT_EQ(filter->GetFadeValue(), 1.0f);
    EXPECT_FLOAT_EQ(filter->GetPreviousWeight(), 1.0f);
    filter->Update(0.5f);
    EXPECT_FLOAT_EQ(filter->GetFadeValue(), 0.75f);

    // A second change within the fade restarts it, weighting the outgoing texture by what was left.
    filter->GetParams().textureId = 7;  // not loaded: no current texture
    filter->OnTextureIdChanged();
    EXPECT_FLOAT_EQ(filter->GetFadeTimer(), 2.0f);
    EXPECT_FLOAT_EQ(filter->GetFadeValue(), 1.0f);
    EXPECT_FLOAT_EQ(filter->GetPreviousWeight(), 0.25f);
    EXPECT_EQ(filter->GetCurrentTexture(), nullptr);
    EXPECT_EQ(filter->GetPreviousTexture(), two);

    SetPosition(0, 0, 1000);
    filter->Update(1.0f);
    FlareContext fading;
    RecordThenReplay(fading, Vector4{0, 0, 1, 0}, [&] { filter->Update(5.0f); });
    ExpectColour(fading, 32, {0, 0.25f * 0.5f, 0, 1});
    ASSERT_EQ(fading.textures.size(), 2u);
    EXPECT_EQ(fading.textures[0], (std::pair<zk_int32, ZKGR::ZKTextureBase*>{0, nullptr}));
    EXPECT_EQ(fading.textures[1], (std::pair<zk_int32, ZKGR::ZKTextureBase*>{1, two->GetTexture2D()}));

    // The fade ends once the timer drops below 0, at value 0.
    EXPECT_FALSE(filter->IsFading());
    EXPECT_FLOAT_EQ(filter->GetFadeValue(), 0.0f);
    filter->SetFilterManager(nullptr);
}

TEST_F(LensFlare, PositionAndAnglesAreTwoViewsOfOneLight) {
    SetPosition(300, 400, -500);
    filter->OnPositionChanged();
    EXPECT_NEAR(filter->GetPitch(), std::atan2(400.0f, std::sqrt(300.0f * 300.0f + 500.0f * 500.0f)), 1e-6f);
    EXPECT_NEAR(filter->GetYaw(), std::atan2(300.0f, -500.0f), 1e-6f);
    EXPECT_NEAR(filter->GetDistance(), std::sqrt(500000.0f), 1e-2f);

    SetPosition(0, 0, 0);
    filter->OnAngleChanged();
    const ZKMT::ZK_VECTOR4AL& p = filter->GetPosition();
    EXPECT_NEAR(p.v[0], 300.0f, 0.05f);
    EXPECT_NEAR(p.v[1], 400.0f, 0.05f);
    EXPECT_NEAR(p.v[2], -500.0f, 0.05f);
    EXPECT_EQ(p.v[3], 0.0f);
}

TEST_F(LensFlare, TunablesAreRegisteredInOrderWithTheirCallbacks) {
    ZKTest::CountingAllocator names, temporary;
    {
        MetaInfoRegistry registry(&names);
        registry.BeginRegistration(&temporary);
        filter->RegisterParams(registry);
        registry.EndRegistration();
        ASSERT_EQ(registry.GetGroups().size(), 1u);
        EXPECT_STREQ(registry.GetGroups()[0].name, "レンズフレア");
        const std::vector<MetaInfoEntry>& entries = *registry.GetGroups()[0].entries;
        ASSERT_EQ(entries.size(), 6u + 3u * 6u);
        const char* const head[] = {"光状テクスチャID", "許容範囲", "アルファ", "位置", "角度", "距離",
                                    "フレア1-中心時のスクリーンサイズ", "フレア1-外周時のスクリーンサイズ",
                                    "フレア1-中心時の内部色", "フレア1-中心時の外部色", "フレア1-外周時の内部色",
                                    "フレア1-外周時の外部色", "フレア2-中心時のスクリーンサイズ"};
        for (std::size_t i = 0; i < std::size(head); ++i) EXPECT_STREQ(entries[i].name, head[i]) << i;
        EXPECT_STREQ(entries[23].name, "光状-外周時の外部色");
        EXPECT_EQ(entries[4].display, kMetaInfoDisplayYawPitch);
        EXPECT_EQ(entries[23].type, kMetaInfoColor32);

        // Texture id, position, angle and distance answer changes; nothing else does.
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].callback != nullptr, i == 0 || i == 3 || i == 4 || i == 5) << i;
        SetPosition(0, 3, 4);
        entries[3].callback->Invoke();
        EXPECT_FLOAT_EQ(filter->GetDistance(), 5.0f);
        filter->GetDistance() = 10.0f;
        entries[5].callback->Invoke();
        EXPECT_NEAR(filter->GetPosition().v[2], 8.0f, 1e-4f);
        registry.Clear();
    }
    EXPECT_EQ(names.live.load(), 0);
}

}  // namespace GXLensFlareFilterTest
