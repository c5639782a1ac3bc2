/*
 * Records the depth-scale, anti-aliasing, motion-blur and cube-map-blur filters, replays what they
 * recorded on a logging context and checks the device calls, mostly by their text. Programs, quads
 * and screen copies come from FakeServices, whose names set decides what can be found and whose
 * looked list keeps what was asked for. RecordAndReplay links the two: it records into a fresh
 * frame, flushes, merges and runs the entries. The result of recording and what reaches the
 * context are checked apart, as a filter may record and still draw nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXAntiAliasingFilter.h"
#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"
#include "Framework/Source/Draw/Filter/GXDepthScaleFilter.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXMotionBlurFilter.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GXFilterEffectsTest {

using namespace GXDrawPassTestSupport;
using ZKTest::Narrow;

// A context that also logs what the effects bind, and the services' quads and copies.
class EffectContext : public LoggingContext {
public:
    bool PushDepthStencil(ZKGR::ZKSurface* s) override {
        Add(s != nullptr ? "push ds" : "push ds null");
        return true;
    }
    bool PopDepthStencil() override {
        Add("pop ds");
        return true;
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i) {
            // std::to_string prints six decimals, so the expected values in the tests are rounded:
            // -0.5 / 320 = -0.0015625 reads -0.001563.
            Add("psc " + std::to_string(start + i) + " " + std::to_string(data[4 * i]) + " " +
                std::to_string(data[4 * i + 1]) + " " + std::to_string(data[4 * i + 2]) + " " +
                std::to_string(data[4 * i + 3]));
        }
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        // Kept as pairs outside the log, because the depth-scale test compares the texture's
        // identity and the order of binding.
        textures.push_back({sampler, texture});
        return true;
    }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { Add(shader ? "ps" : "ps null"); }
    void BeginMarker(zk_uint32 a, zk_uint32 b) override { Add("marker " + std::to_string(a) + " " + std::to_string(b)); }
    const Matrix44& GetProjectionMatrix() const override { return projection; }

    bool Has(const std::string& prefix) const {
        // rfind from position 0 matches at the start of a line and nowhere else. Being a prefix
        // test, "quad" also covers "quad at depth", and a constant can be checked by its first
        // components alone.
        return std::any_of(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }
    std::vector<std::pair<zk_int32, ZKGR::ZKTextureBase*>> textures;
    Matrix44 projection{};
};

class FakeServices : public GXFilterServices {
public:
    // Two empty programs serve for all names, so a filter's choice cannot be read from the shader
    // it binds; looked has to be checked for that.
    FakeServices(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : pixel(ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator)),
          vertex(ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator)) {}

    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::string n = Narrow(name);
        // Noted before the lookup can fail, so missing names count as asked for too.
        looked.push_back(n);
        if (names.count(n) == 0) return nullptr;
        // The length is tested first, since substr would throw for a name shorter than the four
        // characters of the suffix.
        return n.size() > 4 && n.substr(n.size() - 4) == ".vpo" ? static_cast<ZKGR::ZKShader*>(vertex.Get())
                                                                 : static_cast<ZKGR::ZKShader*>(pixel.Get());
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return vertex.Get(); }
    void DrawFullScreenQuad(IDrawContext* c, zk_float32 tu0, zk_float32, zk_float32 tu1, zk_float32) const override {
        // The cast holds as long as the replay runs on an EffectContext, as RecordAndReplay
        // ensures. Of the coordinates, tu0 and tu1 are logged, so a vertical difference does not
        // show.
        static_cast<EffectContext*>(c)->Add("quad " + std::to_string(tu0) + " " + std::to_string(tu1));
    }
    void DrawFullScreenQuadAtDepth(IDrawContext* c, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32 depth) const override {
        static_cast<EffectContext*>(c)->Add("quad at depth " + std::to_string(depth));
    }
    void CopyScreenToTexture(IDrawContext* c) const override { static_cast<EffectContext*>(c)->Add("copy screen"); }
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return screen; }

    std::set<std::string> names;
    mutable std::vector<std::string> looked;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKPixelShader> pixel;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexShader> vertex;
    ZKGR::ZKTexture2D* screen = nullptr;
};

class Effects : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // A fatal failure in the base SetUp returns here without ending this function. The
        // services are then not built, and m_services stays null, which delete accepts.
        if (HasFatalFailure()) return;
        m_services = new FakeServices(&m_allocator, m_device);
    }
    void TearDown() override {
        // Goes before the base teardown, because the two shaders were made on the fixture's device
        // and allocator.
        delete m_services;
        HeadlessDeviceTest::TearDown();
    }

    // Records through record(list) into a fresh frame and replays it on a new context.
    template <class F>
    void RecordAndReplay(EffectContext& context, F record, bool* recorded = nullptr) {
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, nullptr);
        const bool r = record(list);
        if (recorded != nullptr) *recorded = r;
        // The flush hands the keys to the manager, Merge gathers them, and the runner reads the
        // merged entries, so the order is fixed. Merge is expected to succeed even when record
        // refused and left nothing.
        buffer.FlushKeys();
        EXPECT_TRUE(frame.manager.Merge());
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
    }

    FakeServices* m_services = nullptr;
};

TEST_F(Effects, DepthScaleRecordsOnlyOnceInitialisedAndTheQuarterReadsTheHalfLevel) {
    GXDepthScaleFilter filter(m_services);
    m_services->names = {"DepthScale2x2OutputDepth.fpo", "ScreenSpaceQuadShader.vpo"};
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> source(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator));
    ASSERT_TRUE(source->CreateRenderTarget(320, 160, 6, 1, nullptr, nullptr));

    // Starts as true, so the false below has to come from Record.
    bool recorded = true;
    EffectContext none;
    RecordAndReplay(none, [&](GXDrawCommandList& l) { return filter.Record(&l, 40, 1, source.Get(), true); },
                                         &recorded);
    EXPECT_FALSE(recorded);
    EXPECT_TRUE(m_services->looked.empty());

    ASSERT_TRUE(filter.Initialize(320, 160));
    EXPECT_EQ(filter.GetHalf().GetWidth(), 160u);
    EXPECT_EQ(filter.GetQuarter().GetHeight(), 40u);
    EffectContext context;
    RecordAndReplay(context, [&](GXDrawCommandList& l) { return filter.Record(&l, 40, 1, source.Get(), true); }, &recorded);
    EXPECT_TRUE(recorded);
    // One binding per level, in drawing order: the source for the half level, then the half level
    // for the quarter, which cannot be reduced before the half is drawn.
    ASSERT_EQ(context.textures.size(), 2u);
    EXPECT_EQ(context.textures[0], (std::pair<zk_int32, ZKGR::ZKTextureBase*>{1, source.Get()}));
    EXPECT_EQ(context.textures[1].second, filter.GetHalf().GetColorTexture());
    // The half level's offsets come from the 320 x 160 source, the quarter's from the half level.
    EXPECT_TRUE(context.Has("psc 32 -0.001563 -0.003125"));
    EXPECT_TRUE(context.Has("psc 35 0.003125 0.006250"));
    // Drawn at depth with the depth test on, after a depth-only clear.
    EXPECT_TRUE(context.Has("clear 2"));
    // Engine numbering: depth test 6 on, depth function 7 less-or-equal, depth writes 8 on, cull 0
    // none, sampler 1 clamped (0, 1 = 2) with point filtering (4, 5 = 1).
    for (const char* line : {"rs 6=1", "rs 7=3", "rs 8=1", "rs 0=0", "rs 25=0", "rs 3=0", "rs 57=15", "ss 1/0=2",
                             "ss 1/1=2", "ss 1/4=1", "ss 1/5=1"})
        EXPECT_TRUE(context.Has(line)) << line;
    EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "quad at depth 0.000000"), 2);

    // Even initialised and with its pixel program, the filter leaves without a draw, and before
    // pushing a render target, so there is none to pop.
    m_services->names.erase("ScreenSpaceQuadShader.vpo");
    EffectContext skipped;
    RecordAndReplay(skipped, [&](GXDrawCommandList& l) { return filter.Record(&l, 40, 1, source.Get(), false); });
    EXPECT_FALSE(skipped.Has("quad"));
    EXPECT_FALSE(skipped.Has("push rt"));
}

TEST_F(Effects, FxaaRecordsBlendsAndSkipsAsItsModeAndAlphaSay) {
    GXAntiAliasingFilter filter(m_services);
    m_services->names = {"FXAA.fpo", "FXAA3.fpo", "FXAA3HQ.fpo", "FXAA.vpo"};
    // Nothing is recorded when alpha or multiplier is 0. Blending appears in mode 1 below full
    // alpha: 0.5 * 255 = 127.5 is cut to 127, or 0x7F, and that byte four times over is
    // 2139062143. Modes 0 and 2 draw without blending at 0.5, and modes 3 and -1 record but draw
    // nothing.
    struct Case {
        zk_int32 mode;
        zk_float32 alpha, multiplier;
        bool recorded, drawn;
        const char* blend;  // expected blend factor line, or null for no blending
    } cases[] = {
        {0, 0.0f, 1.0f, false, false, nullptr},
        {0, 1.0f, 0.0f, false, false, nullptr},
        {1, 0.5f, 1.0f, true, true, "rs 28=2139062143"},  // byte 127 in all four channels
        {1, 1.0f, 1.0f, true, true, nullptr},
        {0, 0.5f, 1.0f, true, true, nullptr},
        {2, 0.5f, 1.0f, true, true, nullptr},
        {3, 1.0f, 1.0f, true, false, nullptr},
        {-1, 1.0f, 1.0f, true, false, nullptr},
    };
    for (const Case& c : cases) {
        filter.mode = c.mode;
        filter.alpha = c.alpha;
        filter.multiplier = c.multiplier;
        bool recorded = false;
        EffectContext context;
    RecordAndReplay(context, [&](GXDrawCommandList& l) { return filter.Record(&l, 53, 2); }, &recorded);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(recorded, c.recorded);
        EXPECT_EQ(context.Has("quad"), c.drawn);
        EXPECT_EQ(context.Has("rs 25=1"), c.blend != nullptr);
        if (c.blend != nullptr) {
            // Operation add, source blend factor, destination inverse blend factor.
            for (const char* line : {c.blend, "rs 27=0", "rs 29=11", "rs 30=12"}) EXPECT_TRUE(context.Has(line)) << line;
        }
        if (c.drawn) {
            EXPECT_TRUE(context.Has("copy screen"));
            EXPECT_TRUE(context.Has("marker 16 112"));
            EXPECT_TRUE(context.Has("psc 32 1.000000 1.000000 1.000000 1.000000"));  // no screen texture: 1 x 1
            for (const char* line : {"rs 6=0", "rs 0=0", "rs 3=0", "ss 0/0=2", "ss 0/1=2", "ss 0/4=2", "ss 0/5=2", "ss 0/10=1"})
                EXPECT_TRUE(context.Has(line)) << line;
        }
    }
    // Alpha goes back to 1, so the switch alone stops the recording.
    filter.enabled = 0;
    filter.alpha = 1.0f;
    bool recorded = true;
    EffectContext off;
    RecordAndReplay(off, [&](GXDrawCommandList& l) { return filter.Record(&l, 53, 2); }, &recorded);
    EXPECT_FALSE(recorded);
}

TEST_F(Effects, ProgramOfTheWrongKindCountsAsMissing) {
    // "FXAA.vpo" is answered with a pixel program here.
    class WrongKind : public FakeServices {
    public:
        using FakeServices::FakeServices;
        // A non-null answer is not enough: the filter has to check the kind before it treats the
        // program as a vertex one, and then skip the screen copy as well as the quad.
        ZKGR::ZKShader* FindShader(const zk_wchar*) const override { return pixel.Get(); }
    } wrong(&m_allocator, m_device);
    GXAntiAliasingFilter misfit(&wrong);
    EffectContext context;
    RecordAndReplay(context, [&](GXDrawCommandList& l) { return misfit.Record(&l, 53, 2); });
    EXPECT_FALSE(context.Has("quad"));
    EXPECT_FALSE(context.Has("copy screen"));
}

TEST_F(Effects, MotionBlurPicksItsProgramsAndSkipsWithoutThem) {
    GXMotionBlurFilter filter(m_services);
    EffectContext none;
    RecordAndReplay(none, 
        [&](GXDrawCommandList& l) { return filter.RecordBlur(&l, 20, 0, nullptr, nullptr, nullptr); });
    EXPECT_FALSE(none.Has("quad"));
    EXPECT_FALSE(none.Has("copy screen"));

    // The same null arguments as before now lead to a draw, so those are optional and the program
    // is not.
    m_services->names = {"MotionBlur.fpo", "MotionBlurWriteCMBVelocity.fpo", "MotionBlurWriteCMBVelocityNoMove.fpo"};
    EffectContext blur;
    RecordAndReplay(blur, 
        [&](GXDrawCommandList& l) { return filter.RecordBlur(&l, 20, 0, nullptr, nullptr, nullptr); });
    EXPECT_TRUE(blur.Has("copy screen"));
    EXPECT_TRUE(blur.Has("quad"));
    EXPECT_TRUE(blur.Has("pop ds"));

    Matrix44 reprojection{};
    // Element (r, c) holds 4r + c, which tells rows from columns: the first column reads 0, 4, 8,
    // 12 and the first row 0, 1, 2, 3. Indexing from x relies on the four floats lying side by
    // side.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) (&reprojection.row[r].x)[c] = zk_float32(r * 4 + c);
    for (zk_float32 amount : {0.5f, 0.0f}) {
        // Cleared per round, so a size of 1 shows a single lookup, of the right name and without
        // trying the other.
        m_services->looked.clear();
        EffectContext velocity;
    RecordAndReplay(velocity, 
            [&](GXDrawCommandList& l) { return filter.RecordVelocity(&l, 20, 1, reprojection, nullptr, amount); });
        ASSERT_EQ(m_services->looked.size(), 1u);
        EXPECT_EQ(m_services->looked[0], amount > 0 ? "MotionBlurWriteCMBVelocity.fpo"
                                                    : "MotionBlurWriteCMBVelocityNoMove.fpo");
        EXPECT_TRUE(velocity.Has("psc 35 0.000000 4.000000 8.000000 12.000000"));  // first column
        EXPECT_TRUE(velocity.Has("psc 40 " + std::to_string(amount)));
        EXPECT_TRUE(velocity.Has("quad"));
        for (const char* line : {"rs 6=0", "rs 0=0", "ss 1/0=2", "ss 1/4=1", "ss 1/5=1", "ss 1/10=1"})
            EXPECT_TRUE(velocity.Has(line)) << line;
    }
}

TEST_F(Effects, CubeBlurReadsTheReducedSourceLevelAndGuardsOneTexelFaces) {
    const auto cube = [&](zk_uint32 edge, zk_uint32 levels) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> c(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(&m_allocator, m_device, &m_allocator));
        EXPECT_TRUE(c->CreateRenderTarget(edge, 6, levels, nullptr, nullptr));
        return c;
    };
    // The source has three levels, so level 1 exists to be read when downSample is set; the
    // destination and the RGBM target have one level and equal size.
    auto source = cube(512, 3), destination = cube(128, 1), rgbm = cube(128, 1);
    m_services->names = {"CubeMapBlur_VS.vpo", "CubeMapBlur_BlurFace9PS.fpo", "CubeMapBlur_BlurFaceRGBtoRGBM1PS.fpo"};
    GXCubeMapBlurFilter filter(m_services);
    GXCubeMapBlurSettings settings;
    settings.angle0 = 2.0f;  // limited to pi/2: cos is 0, and the automatic tap count is 9
    struct Case {
        zk_uint8 downSample;
        const char* maxMipLevel;
    } cases[] = {{1, "ss 0/8=1"}, {0, "ss 0/8=0"}};
    for (const Case& c : cases) {
        settings.downSample = c.downSample;
        m_services->looked.clear();
        EffectContext context;
        RecordAndReplay(context, [&](GXDrawCommandList& l) {
            return filter.Record(&l, 30, 0, source.Get(), destination.Get(), rgbm.Get(), settings);
        });
        EXPECT_TRUE(context.Has(c.maxMipLevel)) << int(c.downSample);
        // Linear filters (4, 5, 6), level-of-detail bias 7 = -13.0f; depth test 6 and cull 0 off.
        for (const char* line : {"ss 0/4=2", "ss 0/5=2", "ss 0/6=2", "ss 0/7=3243245568", "rs 6=0", "rs 0=0"})
            EXPECT_TRUE(context.Has(line)) << line;
        // The cosine of a float pi/2 is a tiny number that may have either sign, so it can print
        // with or without the minus.
        EXPECT_TRUE(context.Has("psc 32 -0.000000 0.000000") || context.Has("psc 32 0.000000 0.000000"));
        EXPECT_EQ(std::count(m_services->looked.begin(), m_services->looked.end(), "CubeMapBlur_BlurFace9PS.fpo"), 6);
        // The blur's own quads carry corrected coordinates at this size and do not match 0 to 1,
        // which leaves the six faces of the RGBM pass.
        EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "quad 0.000000 1.000000"), 6);  // RGBM pass
    }

    // A one-texel destination level: the edge correction stays finite.
    auto tiny = cube(1, 1), tinyRgbm = cube(1, 1);
    settings.downSample = 0;
    EffectContext context;
    RecordAndReplay(context, [&](GXDrawCommandList& l) {
        return filter.Record(&l, 30, 0, source.Get(), tiny.Get(), tinyRgbm.Get(), settings);
    });
    // std::to_string writes such values with inf or nan in the text, so the search covers every
    // constant and coordinate in the log.
    for (const std::string& line : context.log) {
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
    // Six blur quads plus six RGBM quads: with one texel per face the blur's coordinates stay at 0
    // to 1 and match too.
    EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "quad 0.000000 1.000000"), 12);

    // Without the tap program nothing of the blur is drawn.
    m_services->names = {"CubeMapBlur_VS.vpo"};
    EffectContext none;
    RecordAndReplay(none, [&](GXDrawCommandList& l) {
        return filter.Record(&l, 30, 0, source.Get(), destination.Get(), rgbm.Get(), settings);
    });
    EXPECT_FALSE(none.Has("quad"));
    // Bias and mip limit go back to 0 even when the draw was skipped, so they do not carry over to
    // the next use of sampler 0.
    EXPECT_TRUE(none.Has("ss 0/7=0"));  // the sampler is still reset
    EXPECT_TRUE(none.Has("ss 0/8=0"));
}

}  // namespace GXFilterEffectsTest
