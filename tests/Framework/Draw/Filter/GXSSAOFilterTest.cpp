/*
 * Records the screen-space ambient occlusion filter, replays it on a context that writes down
 * passes by name, and compares programs, targets, textures and constants. Textures, surfaces and
 * shaders share one name table, so an expected pass is a readable line such as a program and its
 * target. The fake services add shader names to that table when a program is looked up, and turn
 * quads and blurs into pass entries. The fixture does not initialise the filter, so a test calls
 * Initialize before it expects passes. The names must be in place before the replay starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXSSAOFilter.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GXSSAOFilterTest {

using namespace GXDrawPassTestSupport;
using ZKTest::Narrow;

// One full-screen quad as the replay drew it: the program, the target, the textures bound to
// samplers 0 to 2 and the pixel constants set so far, all by name.
struct Pass {
    // The program's name, or "blur", the source and the radius for a Gaussian blur.
    std::string shader;
    std::string target;
    // Bindings are carried over from earlier passes, so a sampler the program does not use may
    // still show an old name.
    std::string samplers[3];
    std::map<zk_uint32, std::vector<zk_float32>> constants;

    // The form used in the expected lists and as the search key of PassContext::Find.
    std::string Line() const { return shader + " > " + target; }
};

// Names every texture and surface it is told about, and turns the replay into a list of passes.
class PassContext : public LoggingContext {
public:
    // Keyed by plain address so that textures, surfaces and shaders fit in one map.
    std::map<const void*, std::string> names;
    std::vector<Pass> passes;
    std::vector<std::string> targets;
    // State gathered for the next quad. It is copied, not cleared, when a quad is drawn, just as a
    // device keeps its state between draws.
    Pass current;
    Matrix44 projection{};
    // Goes up on begin and down on end, so it is back at 0 after a balanced replay.
    int markers = 0;

    // Gives "null" for no object and "?" for one without a label, so a test can tell an unbound
    // sampler from an unexpected texture.
    std::string Name(const void* p) const {
        if (p == nullptr) return "null";
        auto it = names.find(p);
        return it != names.end() ? it->second : "?";
    }
    // Stores the label and not the pointer, so the surface must have been named before it is
    // pushed.
    bool PushRenderTarget(zk_int32, ZKGR::ZKSurface* s) override {
        targets.push_back(Name(s));
        return true;
    }
    bool PopRenderTarget(zk_int32) override {
        if (!targets.empty()) targets.pop_back();
        return true;
    }
    bool PushDepthStencil(ZKGR::ZKSurface* s) override {
        Add(s != nullptr ? "push ds" : "push ds null");
        return true;
    }
    bool PopDepthStencil() override { return true; }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i)
            current.constants[start + i].assign(data + 4 * i, data + 4 * i + 4);
    }
    // Samplers from 3 up are accepted and dropped; the passes keep names for the first three.
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        if (sampler >= 0 && sampler < 3) current.samplers[sampler] = Name(texture);
        return true;
    }
    // Works because FindShader has labelled the shader object in this same context.
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { current.shader = Name(shader); }
    void BeginMarker(zk_uint32 a, zk_uint32 b) override {
        ++markers;
        Add("marker " + std::to_string(a) + " " + std::to_string(b));
    }
    void EndMarker() override { --markers; }
    const Matrix44& GetProjectionMatrix() const override { return projection; }

    // A quad with no target pushed is listed as "none", which matches no expected line.
    void Quad() {
        current.target = targets.empty() ? "none" : targets.back();
        passes.push_back(current);
    }
    // Added as a pass of its own without touching the gathered state, so its constants and
    // samplers stay empty. std::to_string writes six decimals, hence "1.500000" in the expected
    // lists.
    void Blur(const std::string& source, zk_float32 radius, const std::string& target) {
        Pass blur;
        blur.shader = "blur " + source + " " + std::to_string(radius);
        blur.target = target;
        passes.push_back(blur);
    }
    // rfind with position 0 matches at the start of the string and nowhere else, so this is a
    // prefix test over the whole log.
    bool Has(const std::string& prefix) const {
        for (const std::string& s : log)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const Pass& p : passes) out.push_back(p.Line());
        return out;
    }
    // Returns the first pass with that line, or null. The pointer goes into the pass vector and is
    // good until another pass is added.
    const Pass* Find(const std::string& line) const {
        for (const Pass& p : passes)
            if (p.Line() == line) return &p;
        return nullptr;
    }
};

class FakeServices : public GXFilterServices {
public:
    FakeServices(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : m_allocator(allocator),
          m_device(device),
          vertex(ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator)) {}

    // Makes one shader object per program on first use, so that the object bound later can be
    // traced back to its name.
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::string n = Narrow(name);
        // Tested before the cache, so erasing a name hides a program even if its shader was
        // created in an earlier replay.
        if (names.count(n) == 0) return nullptr;
        auto& shader = m_pixel[n];
        if (!shader)
            shader.Reset(ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(m_allocator, m_device, m_allocator));
        // Repeated on each lookup, because a cached shader is still unknown to the context of a
        // new replay.
        if (context != nullptr) context->names[shader.Get()] = n;
        return shader.Get();
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return vertex.Get(); }
    void DrawFullScreenQuad(IDrawContext* c, zk_float32, zk_float32, zk_float32, zk_float32) const override {
        static_cast<PassContext*>(c)->Quad();
    }
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }
    // An index outside 0 to 3 gives null instead of reading past the array.
    ZKGR::ZKTexture2D* GetWorkTexture(zk_int32 index) const override {
        return index >= 0 && index < 4 ? work[index] : nullptr;
    }
    // No blur is computed; the call is written down with the labels of its source and target.
    void GaussianBlur(IDrawContext* c, ZKGR::ZKTexture2D* source, zk_float32 radius,
                      ZKGR::ZKSurface* target) const override {
        auto* pc = static_cast<PassContext*>(c);
        pc->Blur(pc->Name(source), radius, pc->Name(target));
    }
    ZKGR::ZKTexture2D* GetDefaultTexture(zk_int32 index) const override {
        return index == 0 ? white : nullptr;
    }

    std::set<std::string> names;
    // Points at the context of the current replay and is set again by NameEverything. It is not
    // owned.
    PassContext* context = nullptr;
    ZKGR::ZKTexture2D* work[4] = {};
    ZKGR::ZKTexture2D* white = nullptr;

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKDrawDevice* m_device;
    // Mutable because FindShader is const. The references keep the shaders alive for as long as
    // the services exist.
    mutable std::map<std::string, ZKGR::ZKGfxRefPtr<ZKGR::ZKPixelShader>> m_pixel;

public:
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexShader> vertex;
};

// The programs that exist by default. Tests remove names from the services' own copy to see how
// the filter copes without them.
const std::set<std::string> kAllPrograms = {"DepthScale2x2_ConvertLinear.fpo",
                                            "DepthConverLinear.fpo",
                                            "DepthScale2x2_Max.fpo",
                                            "DepthScale2x2.fpo",
                                            "ScreenSpaceAO.fpo",
                                            "ScreenSpaceAOAndCombine.fpo",
                                            "CombineAOTexture.fpo",
                                            "CombineAO3Texture.fpo",
                                            "BilateralBlurAO4.fpo",
                                            "BilateralBlurAOWithDepthNormal.fpo"};

// 320 x 160 can be halved three times without a remainder: 160 x 80, 80 x 40 and 40 x 20.
constexpr zk_uint32 kWidth = 320, kHeight = 160;

// Owns the services, the pool, the filter and the input textures. The pool is a separate object
// here, handed to the filter directly.
class SSAO : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // Stops if the base class could not set up its device, since the objects below need it.
        if (HasFatalFailure()) return;
        m_services = new FakeServices(&m_allocator, m_device);
        m_services->names = kAllPrograms;
        m_pool = new RenderTargetPool(&m_allocator);
        m_filter = new GXSSAOFilter(m_services, m_pool, &m_allocator);
        // Two half-size textures, one quarter and one eighth. Level blurs depend on this: the
        // quarter level goes through number 2 and the half level through number 0.
        const zk_uint32 workSizes[4][2] = {{160, 80}, {160, 80}, {80, 40}, {40, 20}};
        for (int i = 0; i < 4; ++i) m_services->work[i] = Texture(workSizes[i][0], workSizes[i][1]);
        m_services->white = Texture(1, 1);
        m_full = Texture(kWidth, kHeight);
        m_halfInput = Texture(kWidth / 2, kHeight / 2);
    }
    // The filter is deleted before the pool and services it was built with, and the textures
    // before the device.
    void TearDown() override {
        delete m_filter;
        delete m_pool;
        delete m_services;
        m_textures.clear();
        HeadlessDeviceTest::TearDown();
    }

    // The raw pointer stays good when the vector grows, because the vector moves its references
    // and not the textures.
    ZKGR::ZKTexture2D* Texture(zk_uint32 w, zk_uint32 h) {
        m_textures.emplace_back(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator));
        EXPECT_TRUE(m_textures.back()->CreateRenderTarget(w, h, 6, 1, nullptr, nullptr));
        return m_textures.back().Get();
    }

    void NameEverything(PassContext& context) {
        auto name = [&](ZKGR::ZKTexture2D* t, const std::string& n) {
            // The filter's targets are null while it is not initialised, and such a filter is
            // replayed as well.
            if (t == nullptr) return;
            context.names[t] = n;
            // The texture and its surface get the same label, so a target written by one pass can
            // be recognised when a later pass samples it.
            context.names[t->GetSurface(0)] = n;
        };
        // Half, quarter and eighth, in the order of the level index.
        const char* levels[3] = {"H", "Q", "E"};
        for (int l = 0; l < 3; ++l) {
            name(m_filter->GetDepthTarget(l), std::string("depth") + levels[l]);
            name(m_filter->GetOcclusionTarget(l), std::string("occ") + levels[l]);
        }
        for (int i = 0; i < 4; ++i) name(m_services->work[i], "work" + std::to_string(i));
        name(m_services->white, "white");
        name(m_full, "full");
        name(m_halfInput, "halfInput");
        context.names[m_filter->GetResult().GetColorSurface()] = "result";
        // These two values appear again in c32. The second is divided by the depth range, so -8000
        // shows up as -2.
        context.projection.row[2].z = 2.0f;
        context.projection.row[3].z = -8000.0f;
        // Must happen before the replay, otherwise shader labels would go to the context of an
        // earlier run.
        m_services->context = &context;
    }

    // Records the filter into a fresh frame (after calls `between`, which stands for the main
    // thread's next-frame writes) and replays it.
    template <class F>
    bool RecordAndReplay(PassContext& context, ZKGR::ZKTexture2D* halfDepth, F between) {
        NameEverything(context);
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, nullptr);
        const bool recorded = m_filter->Record(&list, 12, 0, m_full, halfDepth);
        // Runs after the filter has recorded and before anything is replayed, so the replay must
        // not notice the changes made here.
        between();
        buffer.FlushKeys();
        EXPECT_TRUE(frame.manager.Merge());
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        // Checked for each replay, including those where a missing program cuts the draw short.
        EXPECT_EQ(context.markers, 0);
        return recorded;
    }
    bool RecordAndReplay(PassContext& context, ZKGR::ZKTexture2D* halfDepth = nullptr) {
        return RecordAndReplay(context, halfDepth, [] {});
    }

    FakeServices* m_services = nullptr;
    RenderTargetPool* m_pool = nullptr;
    GXSSAOFilter* m_filter = nullptr;
    std::vector<ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D>> m_textures;
    ZKGR::ZKTexture2D* m_full = nullptr;
    ZKGR::ZKTexture2D* m_halfInput = nullptr;
};

// expected needs at least four values, as all four components are read. The fatal check on the
// register leaves just this helper, so the calling test goes on.
void ExpectConstant(const Pass& pass, zk_uint32 reg, std::vector<zk_float32> expected) {
    auto it = pass.constants.find(reg);
    ASSERT_NE(it, pass.constants.end()) << pass.Line() << " c" << reg;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(it->second[i], expected[i], 1e-5f) << pass.Line() << " c" << reg << "." << i;
}

TEST_F(SSAO, InitializeTakesSixPooledTargetsAndFinalizeGivesThemBack) {
    // Recording before Initialize has to be refused and leave nothing to replay.
    PassContext early;
    EXPECT_FALSE(RecordAndReplay(early));
    EXPECT_TRUE(early.passes.empty());

    ASSERT_TRUE(m_filter->Initialize(kWidth, kHeight));
    const auto& entries = m_pool->GetEntries();
    ASSERT_EQ(entries.size(), 6u);
    // The three halved sizes come twice, as the filter keeps a depth target and an occlusion
    // target for each level.
    const zk_int32 sizes[6][2] = {{160, 80}, {80, 40}, {40, 20}, {160, 80}, {80, 40}, {40, 20}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(entries[i].key, (RenderTargetPool::Key{sizes[i][0], sizes[i][1], kGXFormatA8R8G8B8, 1}))
            << i;
    }
    EXPECT_EQ(m_filter->GetOcclusionTarget(kGXSSAOHalf)->GetWidth(), 160u);
    // The result has the half size and no depth surface. It is not one of the six pool entries.
    EXPECT_EQ(m_filter->GetResult().GetWidth(), 160u);
    EXPECT_EQ(m_filter->GetResult().GetHeight(), 80u);
    EXPECT_EQ(m_filter->GetResult().GetDepthSurface(), nullptr);

    MetaInfoRegistry registry(&m_allocator);
    registry.BeginRegistration(&m_allocator);
    m_filter->RegisterTunables(registry);
    registry.EndRegistration();
    MetaInfoEntry alpha;
    ASSERT_TRUE(registry.FindEntry(&alpha, "SSAO", "Alpha"));
    EXPECT_EQ(alpha.target, &m_filter->parameters.alpha);
    registry.Clear();

    m_filter->Finalize();
    EXPECT_TRUE(m_pool->GetEntries().empty());
    // Finalize has to release the result as well, not just the pooled targets.
    EXPECT_FALSE(m_filter->GetResult().IsCreated());
    PassContext late;
    EXPECT_FALSE(RecordAndReplay(late));

    // A screen too small for the eighth level is reported, not passed off as ready.
    EXPECT_FALSE(m_filter->Initialize(4, 4));
    // Called after the failed Initialize too, so that targets it may have taken do not stay in the
    // pool.
    m_filter->Finalize();
}

// Which passes run, into what, for each setting the paths turn on.
TEST_F(SSAO, PathsRunTheirPassesInOrder) {
    ASSERT_TRUE(m_filter->Initialize(kWidth, kHeight));
    struct Case {
        const char* name;
        // Changes a fresh set of defaults, so a row names just the settings that differ.
        std::function<void(GXSSAOParameters&)> set;
        bool halfInput;
        std::vector<std::string> passes;
    };
    // The first of the two bilateral passes writes into depthH, using it as a scratch target. The
    // linear depth in it is lost at that point, so the occlusion and combine passes have to come
    // before it. Setting either bilateral width to 0 removes the need for that scratch pass.
    const std::vector<Case> cases = {
        {"defaults: single level",
         [](GXSSAOParameters&) {},
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ",
          "ScreenSpaceAO.fpo > occQ", "ScreenSpaceAOAndCombine.fpo > work0", "BilateralBlurAO4.fpo > depthH",
          "BilateralBlurAO4.fpo > result"}},
        {"half-size depth given",
         [](GXSSAOParameters&) {},
         true,
         {"DepthConverLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ", "ScreenSpaceAO.fpo > occQ",
          "ScreenSpaceAOAndCombine.fpo > work0", "BilateralBlurAO4.fpo > depthH",
          "BilateralBlurAO4.fpo > result"}},
        {"eighth level: multi-level",
         [](GXSSAOParameters& p) { p.levelWeight[kGXSSAOEighth] = 0.5f; },
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ",
          "DepthScale2x2.fpo > depthE", "ScreenSpaceAO.fpo > occE", "ScreenSpaceAO.fpo > occQ",
          "ScreenSpaceAO.fpo > occH", "CombineAO3Texture.fpo > work0", "BilateralBlurAO4.fpo > depthH",
          "BilateralBlurAO4.fpo > result"}},
        {"eighth only: quarter depth still built",
         [](GXSSAOParameters& p) {
             // With the eighth level alone in use, the quarter depth is still built because the
             // eighth is reduced from it, but no occlusion is drawn for the quarter level.
             p.levelWeight[kGXSSAOHalf] = 0.0f;
             p.levelWeight[kGXSSAOQuarter] = 0.0f;
             p.levelWeight[kGXSSAOEighth] = 1.0f;
             // No bilateral blur, so the combine pass writes the result itself.
             p.bilateralWidth1 = 0.0f;
         },
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ",
          "DepthScale2x2.fpo > depthE", "ScreenSpaceAO.fpo > occE", "CombineAO3Texture.fpo > result"}},
        {"half only: no reductions",
         [](GXSSAOParameters& p) { p.levelWeight[kGXSSAOQuarter] = 0.0f; },
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "ScreenSpaceAOAndCombine.fpo > work0",
          "BilateralBlurAO4.fpo > depthH", "BilateralBlurAO4.fpo > result"}},
        {"level blurs go through the work textures",
         [](GXSSAOParameters& p) {
             // A blurred level is first drawn into the work texture of its own size and then
             // blurred into its occlusion target. The half level then exists as a texture, so the
             // plain combine program replaces the one that computes the half level while
             // combining.
             p.levelBlur[kGXSSAOQuarter] = 1.5f;
             p.levelBlur[kGXSSAOHalf] = 2.5f;
         },
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ",
          "ScreenSpaceAO.fpo > work2", "blur work2 1.500000 > occQ", "ScreenSpaceAO.fpo > work0",
          "blur work0 2.500000 > occH", "CombineAOTexture.fpo > work0", "BilateralBlurAO4.fpo > depthH",
          "BilateralBlurAO4.fpo > result"}},
        {"bilateral width 1 = 0: straight into the result",
         [](GXSSAOParameters& p) { p.bilateralWidth1 = 0.0f; },
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ",
          "ScreenSpaceAO.fpo > occQ", "ScreenSpaceAOAndCombine.fpo > result"}},
        {"bilateral width 2 = 0: no diagonal pass",
         [](GXSSAOParameters& p) { p.bilateralWidth2 = 0.0f; },
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ",
          "ScreenSpaceAO.fpo > occQ", "ScreenSpaceAOAndCombine.fpo > work0",
          "BilateralBlurAO4.fpo > result"}},
        {"twelve-tap bilateral",
         [](GXSSAOParameters& p) { p.fourTapBilateral = 0; },
         false,
         {"DepthScale2x2_ConvertLinear.fpo > depthH", "DepthScale2x2_Max.fpo > depthQ",
          "ScreenSpaceAO.fpo > occQ", "ScreenSpaceAOAndCombine.fpo > work0",
          "BilateralBlurAOWithDepthNormal.fpo > result"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to defaults for each row, since the filter is shared by the table.
        m_filter->parameters = GXSSAOParameters{};
        c.set(m_filter->parameters);
        PassContext context;
        EXPECT_TRUE(RecordAndReplay(context, c.halfInput ? m_halfInput : nullptr));
        EXPECT_EQ(context.Lines(), c.passes);
        // The first pass turns the input into linear half-size depth, so its sampler shows which
        // input was chosen.
        EXPECT_EQ(context.passes[0].samplers[0], c.halfInput ? "halfInput" : "full");
    }
}

TEST_F(SSAO, WeightsAreScaledOnlyOnTheSingleLevelPathAndZeroLevelsReadWhite) {
    ASSERT_TRUE(m_filter->Initialize(kWidth, kHeight));
    GXSSAOParameters& p = m_filter->parameters;
    // Intensity 2 and quality scale 0.25 multiply to 0.5, which halves the weights on the
    // single-level path: 1.7 becomes 0.85 and 0.7 becomes 0.35.
    p.intensity = 2.0f;
    p.qualityScale = 0.25f;
    PassContext single;
    RecordAndReplay(single);
    const Pass* combined = single.Find("ScreenSpaceAOAndCombine.fpo > work0");
    ASSERT_NE(combined, nullptr);
    ExpectConstant(*combined, 34, {1.7f * 0.5f, 0.7f * 0.5f, 0.0f, 1.0f});
    ExpectConstant(*combined, 33, {4.3f, -0.9f, 0.0f, 0.0f});
    EXPECT_EQ(combined->samplers[0], "depthH");
    EXPECT_EQ(combined->samplers[1], "occQ");

    // A weight on the eighth level selects the multi-level path, where the same intensity and
    // scale leave the weights as they are.
    p.levelWeight[kGXSSAOEighth] = 0.5f;
    PassContext multi;
    RecordAndReplay(multi);
    const Pass* combine = multi.Find("CombineAO3Texture.fpo > work0");
    ASSERT_NE(combine, nullptr);
    ExpectConstant(*combine, 34, {1.7f, 0.7f, 0.5f, 1.0f});
    EXPECT_EQ(combine->samplers[0], "occH");
    EXPECT_EQ(combine->samplers[1], "occQ");
    EXPECT_EQ(combine->samplers[2], "occE");

    p.levelWeight[kGXSSAOHalf] = p.levelWeight[kGXSSAOQuarter] = p.levelWeight[kGXSSAOEighth] = 0.0f;
    // The half-level blur setting selects the separate combine program, which reads one texture
    // per level. With all weights at 0 no occlusion is drawn, and the white texture fills all
    // three samplers.
    p.levelBlur[kGXSSAOHalf] = 1.0f;
    PassContext none;
    RecordAndReplay(none);
    const Pass* white = none.Find("CombineAOTexture.fpo > work0");
    ASSERT_NE(white, nullptr);
    for (const std::string& s : white->samplers) EXPECT_EQ(s, "white");
    // The depth reductions are gone as well, since no level needs a smaller depth.
    EXPECT_EQ(none.passes.size(), 4u);  // conversion, combine, two bilateral passes
}

TEST_F(SSAO, PassConstantsFollowTheSourceSizeProjectionAndPattern) {
    ASSERT_TRUE(m_filter->Initialize(kWidth, kHeight));
    PassContext context;
    RecordAndReplay(context);
    // Conversion from the 320 x 160 full depth.
    ExpectConstant(context.passes[0], 36, {-0.5f / 320, -0.5f / 160, 0, 0});
    // c36 and c39 are the first and last of four taps, half a texel from the centre towards
    // opposite corners.
    ExpectConstant(context.passes[0], 39, {0.5f / 320, 0.5f / 160, 0, 0});
    ExpectConstant(context.passes[0], 32, {2.0f, -2.0f, 0, 0});  // P22, P32 / depth range
    EXPECT_TRUE(context.Has("marker 16 112"));
    for (const char* line : {"rs 6=0", "rs 25=0", "rs 3=0", "rs 0=0", "ss 0/0=2", "ss 0/1=2", "ss 0/4=1",
                             "ss 0/5=1", "ss 0/10=1", "ss 1/4=2", "ss 1/5=2"})
        EXPECT_TRUE(context.Has(line)) << line;

    // The quarter level: pattern A over the 80 x 40 quarter depth, weights normalised.
    const Pass* quarter = context.Find("ScreenSpaceAO.fpo > occQ");
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->samplers[0], "depthQ");
    // Four taps of weight 1 and four of 0.7071 add up to about 6.828. Dividing by this sum makes
    // the eight weights add up to 1.
    const zk_float32 sumA = 4.0f + 4.0f * 0.7071f;
    ExpectConstant(*quarter, 32, {2.0f, -2.0f, 0.04f, 0});
    ExpectConstant(*quarter, 36, {-3.0f / 80, 0, 1.0f / sumA, 1});
    // c43 is the eighth tap, a diagonal one: 3 texels along both axes, weight 0.7071 / 6.828,
    // about 0.104, and a length of 1.4142 in the last component.
    ExpectConstant(*quarter, 43, {3.0f / 80, -3.0f / 40, 0.7071f / sumA, 1.4142135f});
    // The half level: pattern B over the 160 x 80 half depth.
    const Pass* half = context.Find("ScreenSpaceAOAndCombine.fpo > work0");
    ASSERT_NE(half, nullptr);
    // The second pattern has four taps of weight 1 and four of 0.5, so the sum is 6 and the tap in
    // c40 weighs 0.5 / 6, about 0.083.
    const zk_float32 sumB = 4.0f + 4.0f * 0.5f;
    ExpectConstant(*half, 32, {2.0f, -2.0f, 0.035f, 0});
    ExpectConstant(*half, 40, {-6.0f / 160, 0, 0.5f / sumB, 2});

    // Bilateral: diagonal taps with width 2 from work0, then axis taps with width 1 from the scratch.
    m_filter->parameters.bilateralWidth1 = 1.0f;
    PassContext blur;
    RecordAndReplay(blur);
    // Conversion, reduction, quarter occlusion and combine take indices 0 to 3, so the two
    // bilateral passes are 4 and 5.
    ASSERT_EQ(blur.passes.size(), 6u);
    // Gaussian weight at a distance of one step, exp(-1/2) / sqrt(2 pi), about 0.242.
    const zk_float32 g1 = std::exp(-0.5f) / std::sqrt(2.0f * 3.14159265f);
    // The same curve for a diagonal step, whose squared length is 2: exp(-2/2) / sqrt(2 pi), about
    // 0.147. The width of 2 stretches the offsets but does not enter the weight.
    const zk_float32 g2 = std::exp(-1.0f) / std::sqrt(2.0f * 3.14159265f);
    EXPECT_EQ(blur.passes[4].samplers[0], "work0");
    ExpectConstant(blur.passes[4], 36, {-2.0f / 160, -2.0f / 80, g2, 0});
    // The second pass reads what the first one wrote to the scratch target.
    EXPECT_EQ(blur.passes[5].samplers[0], "depthH");
    ExpectConstant(blur.passes[5], 36, {0, -1.0f / 80, g1, 0});
    ExpectConstant(blur.passes[5], 37, {-1.0f / 160, 0, g1, 0});

    m_filter->parameters.fourTapBilateral = 0;
    PassContext twelve;
    RecordAndReplay(twelve);
    const Pass* last = twelve.Find("BilateralBlurAOWithDepthNormal.fpo > result");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->samplers[0], "work0");
    // Twelve taps fill c36 to c47. The first and last lie two steps up and down, so their weight
    // is exp(-4/2) / sqrt(2 pi), about 0.054.
    ExpectConstant(*last, 36, {0, -2.0f / 80, std::exp(-2.0f) / std::sqrt(2.0f * 3.14159265f), 0});
    ExpectConstant(*last, 47, {0, 2.0f / 80, std::exp(-2.0f) / std::sqrt(2.0f * 3.14159265f), 0});
}

TEST_F(SSAO, MissingProgramsSkipTheirPassOrTheWholeDraw) {
    ASSERT_TRUE(m_filter->Initialize(kWidth, kHeight));
    m_services->names.erase("DepthScale2x2_ConvertLinear.fpo");
    PassContext whole;
    // Record still returns true although nothing is drawn: the missing program takes effect at
    // replay and not in the return value.
    EXPECT_TRUE(RecordAndReplay(whole, m_halfInput));  // even when the half-size input needs another program
    EXPECT_TRUE(whole.passes.empty());
    EXPECT_FALSE(whole.Has("marker"));

    m_services->names = kAllPrograms;
    // Losing the reduction skips that one pass; the quarter occlusion is still drawn from the
    // depthQ target.
    m_services->names.erase("DepthScale2x2_Max.fpo");
    PassContext one;
    RecordAndReplay(one);
    EXPECT_EQ(one.Lines(),
              (std::vector<std::string>{"DepthScale2x2_ConvertLinear.fpo > depthH",
                                        "ScreenSpaceAO.fpo > occQ", "ScreenSpaceAOAndCombine.fpo > work0",
                                        "BilateralBlurAO4.fpo > depthH", "BilateralBlurAO4.fpo > result"}));

    // Without the diagonal pass's output the axis pass reads the image itself.
    m_services->names = kAllPrograms;
    m_services->names.erase("ScreenSpaceAOAndCombine.fpo");
    m_services->names.erase("BilateralBlurAO4.fpo");
    PassContext tail;
    RecordAndReplay(tail);
    // With the combine and bilateral programs both gone, the run ends after the quarter occlusion
    // and nothing is written to the result.
    EXPECT_EQ(tail.Lines(),
              (std::vector<std::string>{"DepthScale2x2_ConvertLinear.fpo > depthH",
                                        "DepthScale2x2_Max.fpo > depthQ", "ScreenSpaceAO.fpo > occQ"}));
}

TEST_F(SSAO, ReplayUsesTheParametersOfTheRecordedFrame) {
    ASSERT_TRUE(m_filter->Initialize(kWidth, kHeight));
    PassContext context;
    RecordAndReplay(context, nullptr, [&] {
        // The main thread's writes for the next frame, made while this one waits for replay.
        m_filter->parameters.levelWeight[kGXSSAOEighth] = 1.0f;
        // Had the replay read this value, both bilateral passes would be missing below. The eighth
        // weight set just before would likewise have switched to the multi-level list.
        m_filter->parameters.bilateralWidth1 = 0.0f;
        m_filter->parameters.intensity = 5.0f;
    });
    EXPECT_EQ(context.Lines(),
              (std::vector<std::string>{"DepthScale2x2_ConvertLinear.fpo > depthH",
                                        "DepthScale2x2_Max.fpo > depthQ", "ScreenSpaceAO.fpo > occQ",
                                        "ScreenSpaceAOAndCombine.fpo > work0",
                                        "BilateralBlurAO4.fpo > depthH", "BilateralBlurAO4.fpo > result"}));
    // The default weights, not multiplied by the new intensity of 5 and with no eighth level.
    ExpectConstant(context.passes[3], 34, {1.7f, 0.7f, 0.0f, 1.0f});
}

}  // namespace GXSSAOFilterTest
