/*
 * Records tone-map frames into a command list, replays them into a context that logs calls instead
 * of drawing, and compares the log with the expected passes. The fake services hand out one shader
 * object per name and the context turns bound objects back into names, so the checks read as
 * strings such as adapt1 or bloomEighth. A target push or a newly bound pixel shader opens a log
 * entry, and the constants, textures and draws that follow land in the latest one. Names come from
 * the filter's current targets, so a test initializes the filter before it replays a frame. The
 * fixture owns the services, textures and filter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/GX/ProjectToScreen.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GXToneMapFilterTest {

using namespace GXDrawPassTestSupport;
using ZKTest::Narrow;
using Vec = std::array<zk_float32, 4>;

// What one pass did: its program, its target, its constants, textures and draws.
struct Pass {
    // Empty until a pixel shader is bound, which is how the context knows that a pushed target is
    // still waiting for its program.
    std::string program;
    // Stays empty when a second program is bound under the same push, because only a push or a
    // copy sets it.
    std::string target;
    // Keyed by register. A later write to the same register replaces the earlier one, so a pass
    // that draws several times keeps just its last values.
    std::map<zk_uint32, Vec> constants;
    std::map<zk_int32, std::string> textures;
    // Left, top, right and bottom of each screen rectangle, in draw order.
    std::vector<std::array<zk_int32, 4>> rects;
    // Only the far texture corner (tu1, tv1) of each full-screen quad; the other arguments are
    // dropped.
    std::vector<std::array<zk_float32, 2>> quads;
};

// Programs by name (each name its own object, so the log can name what was bound), a real pool.
class ToneServices : public GXFilterServices {
public:
    ToneServices(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : m_allocator(allocator), m_device(device), pool(nullptr) {}

    // The missing set is consulted before the cache, so a test can make a program disappear even
    // after an earlier frame has used it. Otherwise the first request creates the object and later
    // requests return the same one, which keeps the address-to-name map valid.
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::string n = Narrow(name);
        if (missing.count(n) != 0) return nullptr;
        auto it = programs.find(n);
        if (it != programs.end()) return it->second.Get();
        ZKGR::ZKShader* made = ZKTest::MakeNamedProgram(m_allocator, m_device, n);
        programs[n].Reset(made);
        names[made] = n;
        return made;
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return nullptr; }
    // Defined after ToneContext, because the body casts to that class and needs it complete. The
    // cast is unchecked, so these services work only with a ToneContext.
    void DrawFullScreenQuad(IDrawContext* c, zk_float32, zk_float32, zk_float32 tu1, zk_float32 tv1) const override;
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }
    void DrawScreenRect(IDrawContext* c, zk_int32 l, zk_int32 t, zk_int32 r, zk_int32 b, zk_float32, zk_float32,
                        zk_float32, zk_float32) const override;
    void CopyTexture(IDrawContext* c, ZKGR::ZKSurface* target, ZKGR::ZKTexture2D* source) const override;
    // Any index other than the black one yields null, so a bound texture logged as black can only
    // have come from the black default.
    ZKGR::ZKTexture2D* GetDefaultTexture(zk_int32 index) const override {
        return index == GXToneMapFilter::kBlackDefaultTexture ? black : nullptr;
    }
    RenderTargetPool* GetRenderTargetPool() const override { return &pool; }

    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKDrawDevice* m_device;
    // Program names that FindShader must answer with null. Assigning a new set also brings back
    // the names that were in the old one.
    std::set<std::string> missing;
    // Holds the references that keep the programs alive while names refers to them by bare
    // address. The map is mutable because FindShader is const yet creates on demand.
    mutable std::map<std::string, ZKGR::ZKGfxRefPtr<ZKGR::ZKShader>> programs;
    mutable std::map<const void*, std::string> names;
    mutable RenderTargetPool pool;
    // Borrowed from the fixture, which holds the reference.
    ZKGR::ZKTexture2D* black = nullptr;
};

class ToneContext : public LoggingContext {
public:
    explicit ToneContext(ToneServices* services) : m_services(services) {}

    // Each push opens an entry with a target but no program; the next SetPixelShader fills it in
    // instead of adding another.
    bool PushRenderTarget(zk_int32, ZKGR::ZKSurface* s) override {
        passes.push_back(Pass{});
        passes.back().target = Name(s);
        return true;
    }
    bool PopRenderTarget(zk_int32) override { return true; }
    bool PushDepthStencil(ZKGR::ZKSurface*) override { return true; }
    bool PopDepthStencil() override { return true; }
    // Opens a new entry only if the latest one already has a program. Push, bind, bind therefore
    // gives two entries: the first with the target, the second with an empty target name.
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override {
        if (passes.empty() || !passes.back().program.empty()) passes.push_back(Pass{});
        passes.back().program = shader != nullptr ? m_services->names[shader] : "null";
    }
    // Writes made before the first pass of the frame go to global, later ones to the latest pass.
    // Each register takes four floats: start 35 with count 2 puts data[0..3] in 35 and data[4..7]
    // in 36.
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        auto& into = passes.empty() ? global : passes.back().constants;
        for (zk_uint32 i = 0; i < count; ++i) into[start + i] = {data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
    }
    // Null textures are ignored, so unbinding a sampler after a draw does not erase the name of
    // what the pass read.
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        if (!passes.empty() && texture != nullptr) passes.back().textures[sampler] = Name(texture);
        return true;
    }
    // Relies on the target having been pushed just before, since it takes the name from the latest
    // entry and then drops that entry. The log line is target, flags and colour in decimal, for
    // example "glare 1 0".
    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32, zk_uint32, const RECT*) override {
        clears.push_back(passes.back().target + " " + std::to_string(flags) + " " + std::to_string(colour));
        passes.pop_back();  // the push that only cleared
    }

    // Gives "?" for an object that NameObjects did not register and "null" for a null pointer, so
    // the two cases stay apart in a failed comparison.
    std::string Name(const void* p) const {
        auto it = objects.find(p);
        return it != objects.end() ? it->second : (p != nullptr ? "?" : "null");
    }
    std::vector<std::string> Programs() const {
        std::vector<std::string> out;
        for (const Pass& p : passes) out.push_back(p.program);
        return out;
    }
    // Counts nth from 0 and lowers it only on a name match, because && stops early: Find(x, 2) is
    // the third x. Returns null when there are too few. The pointer goes into passes and is
    // invalid once that vector grows.
    const Pass* Find(const std::string& program, int nth = 0) const {
        for (const Pass& p : passes) {
            if (p.program == program && nth-- == 0) return &p;
        }
        return nullptr;
    }
    int Count(const std::string& program) const {
        return static_cast<int>(std::count_if(passes.begin(), passes.end(), [&](const Pass& p) { return p.program == program; }));
    }

    ToneServices* m_services;
    // Filled by NameObjects at the start of each frame; maps textures and surfaces by address,
    // with a texture and its surface sharing one name.
    std::map<const void*, std::string> objects;
    std::vector<Pass> passes;
    // Constants set before any pass was opened, which is where the tests look for frame-wide
    // values.
    std::map<zk_uint32, Vec> global;
    std::vector<std::string> clears;
};

void ToneServices::DrawFullScreenQuad(IDrawContext* c, zk_float32, zk_float32, zk_float32 tu1, zk_float32 tv1) const {
    auto* context = static_cast<ToneContext*>(c);
    if (!context->passes.empty()) context->passes.back().quads.push_back({tu1, tv1});
}

void ToneServices::DrawScreenRect(IDrawContext* c, zk_int32 l, zk_int32 t, zk_int32 r, zk_int32 b, zk_float32,
                                  zk_float32, zk_float32, zk_float32) const {
    auto* context = static_cast<ToneContext*>(c);
    if (!context->passes.empty()) context->passes.back().rects.push_back({l, t, r, b});
}

// A copy binds no pixel shader, so it logs an entry of its own, such as "copy skyMask" into
// shaftA. Its program name is not empty, so the next bound shader starts a fresh entry rather than
// overwriting it.
void ToneServices::CopyTexture(IDrawContext* c, ZKGR::ZKSurface* target, ZKGR::ZKTexture2D* source) const {
    auto* context = static_cast<ToneContext*>(c);
    Pass copy;
    copy.program = "copy " + context->Name(source);
    copy.target = context->Name(target);
    context->passes.push_back(copy);
}

Matrix44 Identity() { return Matrix44::Identity(); }

class ToneMap : public ZKTest::HeadlessDeviceTest {
protected:
    // Must follow the order of GXToneMapFilter::Target, because NameObjects casts the index to
    // that enum. A swapped pair would give wrong names in the log without any compile error.
    static constexpr const char* kTargetNames[GXToneMapFilter::kTargetCount] = {
        "half", "bright", "starPing", "starPong", "glare", "bloomQuarter", "bloomScratch", "bloomEighth",
        "eighthScratch", "bloomSixteenth", "sixteenthScratch", "filmic", "skyMask", "shaftA", "shaftB"};

    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before the device is used. The pointers are then still null, which TearDown
        // can delete harmlessly.
        if (HasFatalFailure()) return;
        m_services = new ToneServices(&m_allocator, m_device);
        m_black.Reset(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator));
        m_services->black = m_black.Get();
        m_source.Reset(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator));
        m_filter = new GXToneMapFilter(nullptr, m_services, &m_allocator);
    }
    void TearDown() override {
        // The filter goes before the services it was built with, whose pool supplies its targets.
        // The textures are released here too, because their smart pointers would otherwise let go
        // only in the fixture's destructor, after the base class has torn down.
        delete m_filter;
        m_source.Reset(nullptr);
        m_black.Reset(nullptr);
        delete m_services;
        HeadlessDeviceTest::TearDown();
    }

    // Names the filter's targets, chain and pair (surfaces and textures) for the context's log.
    void NameObjects(ToneContext& c) {
        auto name = [&](Texture2D* t, const std::string& n) {
            // Targets the filter has not created are skipped, so they never enter the map.
            if (t == nullptr) return;
            c.objects[t->GetTexture2D()] = n;
            ZKGR::ZKSurface* s = t->GetSurface(0);
            c.objects[s] = n;
            // Gives back the reference taken by GetSurface; the map needs the address only as a
            // key.
            s->Unref();
        };
        for (zk_int32 i = 0; i < GXToneMapFilter::kTargetCount; ++i)
            name(m_filter->GetTarget(static_cast<GXToneMapFilter::Target>(i)), kTargetNames[i]);
        for (zk_int32 k = 0; k < 4; ++k) name(m_filter->GetLuminanceLevel(k), "lum" + std::to_string(k));
        for (zk_int32 k = 0; k < 2; ++k) name(m_filter->GetAdaptation(k), "adapt" + std::to_string(k));
        c.objects[m_black.Get()] = "black";
        c.objects[m_source.Get()] = "source";
        c.objects[&m_destination] = "destination";
    }

    // Records one tone map (with edit applied after recording) and replays it into a fresh context.
    template <class Edit>
    void Frame(ToneContext& c, const Vector4& light, zk_uint8 suppress, Edit edit) {
        // Done anew for each frame, so targets recreated by another Initialize get their names
        // again.
        NameObjects(c);
        // Qualified because this method is also called Frame and hides the type of that name.
        GXDrawPassTestSupport::Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, nullptr);
        ASSERT_TRUE(m_filter->RecordToneMap(&list, 53, 1, m_source.Get(), reinterpret_cast<ZKGR::ZKSurface*>(&m_destination),
                                            nullptr, nullptr, light, suppress));
        // Runs after recording and before replay, so whatever it changes can show up in the log
        // only if the replay reads live settings.
        edit();
        // Keys are flushed, then merged, and only then is the runner built, since it takes its
        // entries and their count from the merged result.
        buffer.FlushKeys();
        ASSERT_TRUE(frame.manager.Merge());
        GXDrawExecContext exec(&c);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
    }
    void Frame(ToneContext& c, const Vector4& light = Vector4{0, 0, 1, 0}, zk_uint8 suppress = 0) {
        Frame(c, light, suppress, [] {});
    }

    // Every glare source off.
    void AllOff() {
        ToneMapParam& p = m_filter->GetParam();
        // Adaptation goes off along with the glare effects, so each test turns on just the feature
        // whose passes it wants to see.
        p.adaptationEnabled = p.bloomEnabled = p.lightShaftsEnabled = p.starEnabled = false;
    }

    ToneServices* m_services = nullptr;
    GXToneMapFilter* m_filter = nullptr;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_black;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_source;
    int m_destination = 0;  // stands for the destination surface; only its address is used
};

TEST_F(ToneMap, EveryGlareOffRunsNoLuminancePassAndTheFinalPassReadsBlack) {
    ASSERT_TRUE(m_filter->Initialize(320, 240));
    AllOff();
    ToneMapParam& p = m_filter->GetParam();
    p.averageLuminance = 0.5f;
    p.luminanceBalance = {{2.0f, 0.5f, 1.0f, 4.0f}};

    ToneContext first(m_services);
    Frame(first);
    // The table has to be written before the last pass, which samples it as texture 3.
    EXPECT_EQ(first.Programs(), (std::vector<std::string>{"ToneMap_ResetAdaptedLuminance.fpo",
                                                          "ToneMap_WriteFilmicToneMappingTableEx.fpo",
                                                          "ToneMap_TabledToneMap.fpo"}));
    EXPECT_TRUE(first.clears.empty());
    // The two adaptation textures take turns: this replay reads adapt0 and writes adapt1, and the
    // final pass reads the one just written.
    EXPECT_EQ(first.passes[0].target, "adapt1");
    EXPECT_EQ(first.passes[0].textures[0], "adapt0");
    const Pass& final = first.passes.back();
    EXPECT_EQ(final.target, "destination");
    EXPECT_EQ(final.textures.at(0), "source");
    EXPECT_EQ(final.textures.at(1), "adapt1");
    EXPECT_EQ(final.textures.at(2), "black");
    EXPECT_EQ(final.textures.at(3), "filmic");
    // Worked out: lane 0 is 1 / (0.5 x 2) = 1, lane 1 is 1 / (0.5 x 0.5) = 4, lane 2 is 1 / (0.5 x
    // 1) = 2 and lane 3 is 1 / (0.5 x 4) = 0.5.
    EXPECT_EQ(first.global[32], (Vec{1.0f, 4.0f, 2.0f, 0.5f}));  // 1 / (0.5 x balance) per lane
    EXPECT_EQ(first.global[52], (Vec{1, 1, 0, 0}));
    EXPECT_EQ(first.global[72], (Vec{0, 10, 0, 0}));

    // The reset program keeps running, smoothly once the reset is consumed, into the other texture.
    ToneContext second(m_services);
    Frame(second);
    EXPECT_EQ(second.Programs().front(), "ToneMap_ResetSmoothAdaptedLuminance.fpo");
    EXPECT_EQ(second.passes[0].target, "adapt0");
    EXPECT_EQ(second.passes.back().textures.at(2), "black");
}

TEST_F(ToneMap, AdaptationIndexFlipsEveryReplayAndEveryResetStartsWithACopy) {
    ASSERT_TRUE(m_filter->Initialize(320, 240));
    AllOff();
    m_filter->GetParam().adaptationEnabled = true;
    // Takes the first pass with AdaptedLuminance in its name, which covers the reset, copy and
    // blending programs alike, and returns it as program@target.
    auto adaptation = [&](ToneContext& c) {
        for (const Pass& pass : c.passes)
            if (pass.program.find("AdaptedLuminance") != std::string::npos) return pass.program + "@" + pass.target;
        return std::string("none");
    };
    std::vector<std::string> seen;
    for (int frame = 0; frame < 3; ++frame) {
        ToneContext c(m_services);
        Frame(c);
        seen.push_back(adaptation(c));
        if (frame == 0) {
            // Measured: the half-size image, 16 offsets into level 0, then three reductions to 1 x 1.
            EXPECT_EQ(c.Programs()[0], "ToneMap_DownSample2x2RGBM.fpo");
            const Pass* toLum = c.Find("ToneMap_ColorToLuminance.fpo");
            ASSERT_NE(toLum, nullptr);
            // Registers 35 to 50 hold the 16 offsets. The first and the last are opposite corners,
            // 1.5 steps of 1/256 either side of the centre.
            EXPECT_EQ(toLum->constants.at(35), (Vec{-1.5f / 256, -1.5f / 256, 0, 0}));
            EXPECT_EQ(toLum->constants.at(50), (Vec{1.5f / 256, 1.5f / 256, 0, 0}));
            ASSERT_EQ(c.Count("ToneMap_ScaleLuminance.fpo"), 3);
            // Index 2 is the third reduction, the one that leaves a single texel in lum3 for the
            // adaptation pass to read.
            const Pass* last = c.Find("ToneMap_ScaleLuminance.fpo", 2);
            EXPECT_EQ(last->target, "lum3");
            EXPECT_EQ(last->rects, (std::vector<std::array<zk_int32, 4>>{{0, 0, 1, 1}}));
            EXPECT_EQ(c.Find("ToneMap_AdaptedLuminanceCopy.fpo")->textures.at(0), "lum3");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ToneMap_AdaptedLuminanceCopy.fpo@adapt1",
                                              "ToneMap_AdaptedLuminance.fpo@adapt0",
                                              "ToneMap_AdaptedLuminance.fpo@adapt1"}));

    // ResetParameters turns adaptation off (its default): a hard reset; Initialize: a copy again.
    m_filter->ResetParameters();
    // ResetParameters restores the defaults of the glare settings as well, so they are switched
    // off again. The three frames above wrote adapt1, adapt0 and adapt1, hence adapt0 next.
    AllOff();
    ToneContext afterReset(m_services);
    Frame(afterReset);
    EXPECT_EQ(adaptation(afterReset), "ToneMap_ResetAdaptedLuminance.fpo@adapt0");
    ASSERT_TRUE(m_filter->Initialize(320, 240));
    m_filter->GetParam().adaptationEnabled = true;
    ToneContext afterInit(m_services);
    Frame(afterInit);
    // The first 33 characters end at the @, so the check leaves open which of the two textures is
    // written after Initialize.
    EXPECT_EQ(adaptation(afterInit).substr(0, 33), "ToneMap_AdaptedLuminanceCopy.fpo@");
}

TEST_F(ToneMap, BloomRunsThreeScalesAndSmallScreensKeepSixteenTexelTargets) {
    ASSERT_TRUE(m_filter->Initialize(100, 60));  // quarter 25 x 15; eighth 13 x 8 and sixteenth 7 x 4 raised to 16
    AllOff();
    m_filter->GetParam().bloomEnabled = true;
    EXPECT_EQ(m_filter->GetTarget(GXToneMapFilter::kBloomEighth)->GetTexture2D()->GetWidth(), 16u);
    EXPECT_EQ(m_filter->GetTarget(GXToneMapFilter::kBloomSixteenth)->GetTexture2D()->GetHeight(), 16u);

    ToneContext c(m_services);
    Frame(c);
    EXPECT_EQ(c.clears, (std::vector<std::string>{"glare 1 0"}));
    std::vector<std::string> bloom;
    // The search is case-sensitive: toRGBM picks the reductions between bloom scales but not
    // DownSample2x2RGBM, which makes the half-size image. Dropping 8 characters removes the
    // ToneMap_ prefix.
    for (const Pass& p : c.passes)
        if (p.program.find("Bloom") != std::string::npos || p.program.find("toRGBM") != std::string::npos)
            bloom.push_back(p.program.substr(8) + ">" + p.target);
    EXPECT_EQ(bloom, (std::vector<std::string>{
                         "BloomGaussBlur.fpo>bloomScratch", "BloomGaussBlurV.fpo>bloomQuarter",
                         "DownSample2x2RGBMtoRGBM.fpo>bloomEighth", "BloomGaussBlur.fpo>eighthScratch",
                         "BloomGaussBlurV.fpo>bloomEighth", "DownSample2x2RGBMtoRGBM.fpo>bloomSixteenth",
                         "BloomGaussBlur.fpo>sixteenthScratch", "BloomGaussBlurV.fpo>bloomSixteenth",
                         "BloomComposite.fpo>glare"}));
    const Pass* composite = c.Find("ToneMap_BloomComposite.fpo");
    // The image fills only part of a target raised to 16 texels. Half of 25 is 12.5 texels, and
    // 12.5 / 16 = 0.78125 is as far as the composite may read in x on the eighth scale; z and w do
    // the same for the sixteenth.
    EXPECT_EQ(composite->constants.at(67), (Vec{0.5f * 25 / 16, 0.5f * 15 / 16, 0.25f * 25 / 16, 0.25f * 15 / 16}));
    EXPECT_EQ(composite->textures.at(6), "bloomEighth");
    EXPECT_EQ(composite->textures.at(7), "bloomSixteenth");
    const Pass* down = c.Find("ToneMap_DownSample2x2RGBMtoRGBM.fpo");
    // Two source texels per target texel over the full 16-texel width make 32 source texels, or 32
    // / 25 = 1.28 in texture space. The quad runs past the source edge so that the part holding
    // the image keeps its scale.
    EXPECT_EQ(down->quads[0], (std::array<zk_float32, 2>{2.0f * 16 / 25, 2.0f * 16 / 15}));
    EXPECT_EQ(c.passes.back().textures.at(2), "glare");
    EXPECT_NE(c.Find("ToneMap_BrightPassAndScale.fpo"), nullptr);

    zk_float32 weights[7];
    GXToneMapFilter::GaussianWeights(1.0f, weights);
    zk_float32 sum = 0;
    for (zk_float32 w : weights) sum += w;
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(weights[0], weights[6]);
    // The z lane of register 35 carries the first weight, which ties the weights used by the pass
    // to those of the static function.
    EXPECT_FLOAT_EQ(c.Find("ToneMap_BloomGaussBlurV.fpo")->constants.at(35)[2], weights[0]);
    // A zero blur width has no Gaussian (0 / 0): the blur passes the centre texel through.
    GXToneMapFilter::GaussianWeights(0.0f, weights);
    EXPECT_EQ(std::vector<zk_float32>(weights, weights + 7), (std::vector<zk_float32>{0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(ToneMap, StarLinesTapsAndDeepPassCountsStayInsideTheColourRows) {
    ASSERT_TRUE(m_filter->Initialize(64, 64));  // bright pass 16 x 16
    AllOff();
    StarGlareParam& star = m_filter->GetParam().star;
    m_filter->GetParam().starEnabled = true;
    star.lineCount = 0;
    ToneContext none(m_services);
    Frame(none);
    EXPECT_EQ(none.Count("ToneMap_StarBlur.fpo"), 0);
    EXPECT_EQ(none.Count("ToneMap_StarComposite.fpo"), 0);

    // Two lines (0 and 180 degrees) of five passes; a step of length/16 reaches 0.9 at tap 4 of a
    // 4-texel length, and every later pass (step x 8) puts all taps but the first out of reach.
    star.lineCount = 2;
    star.passCount = 5;
    star.length = 4.0f;
    ToneContext c(m_services);
    Frame(c);
    // Two lines of five passes each, with one composite per line.
    EXPECT_EQ(c.Count("ToneMap_StarBlur.fpo"), 10);
    EXPECT_EQ(c.Count("ToneMap_StarComposite.fpo"), 2);
    const Pass* firstPass = c.Find("ToneMap_StarBlur.fpo");
    EXPECT_EQ(firstPass->target, "starPing");
    EXPECT_EQ(firstPass->textures.at(0), "bright");
    // Tap n uses register 35 + n, with its offset in x and y. The step is 4 / 16 = 0.25, so taps 0
    // to 3 lie at 0, 0.25, 0.5 and 0.75, below the 0.9 limit.
    EXPECT_FLOAT_EQ(firstPass->constants.at(38)[1], 0.75f);  // tap 3: 3 x 4 / 16
    EXPECT_GT(firstPass->constants.at(38)[2], 0.0f);
    EXPECT_EQ(firstPass->constants.at(39), (Vec{0, 0, 0, 0}));  // tap 4 at 1.0: nothing
    for (zk_uint32 r = 43; r <= 50; ++r) EXPECT_EQ(firstPass->constants.at(r), (Vec{0, 0, 0, 0})) << r;
    // Lines are blurred one after the other, so index 1 is the second pass of the first line. It
    // reads what the first pass wrote, and the two star targets alternate from there.
    const Pass* secondPass = c.Find("ToneMap_StarBlur.fpo", 1);
    EXPECT_EQ(secondPass->target, "starPong");
    EXPECT_EQ(secondPass->textures.at(0), "starPing");
    for (zk_uint32 r = 36; r <= 42; ++r) EXPECT_EQ(secondPass->constants.at(r), (Vec{0, 0, 0, 0})) << r;
    EXPECT_EQ(c.Find("ToneMap_StarComposite.fpo")->textures.at(0), "starPing");  // pass 5 wrote ping

    // A step of exactly 0.9 (14.4 / 16): tap 1 already reaches the limit, in y for a line at 0
    // degrees and in x once the star is turned by -90 degrees; tap 0 still counts.
    star.lineCount = 1;
    star.passCount = 1;
    // Dividing by 16 is exact in binary floating point, so the step equals 0.9f with no rounding.
    // The check therefore tells "at the limit" from "past the limit": a tap exactly on it must be
    // dropped.
    star.length = 14.4f;
    for (const zk_float32 turn : {0.0f, -3.14159265f / 2.0f}) {
        star.angle = turn;
        ToneContext edge(m_services);
        Frame(edge);
        const Pass* blur = edge.Find("ToneMap_StarBlur.fpo");
        ASSERT_NE(blur, nullptr);
        EXPECT_GT(blur->constants.at(35)[2], 0.0f) << turn;
        EXPECT_EQ(blur->constants.at(36), (Vec{0, 0, 0, 0})) << turn;
    }

    // Columns are the two arguments and the expected row. Each case fits min(first - 1 - second,
    // 2): for 8 and 6 that is 1, for 8 and 0 it is 7 capped to 2, so no result leaves rows 0 to 2.
    const zk_uint32 rows[][3] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 0}, {3, 0, 2}, {3, 2, 0}, {8, 0, 2}, {8, 5, 2},
                                 {8, 6, 1}, {8, 7, 0}};
    for (const auto& row : rows) EXPECT_EQ(GXToneMapFilter::StarColorRow(row[0], row[1]), row[2]) << row[0] << "/" << row[1];
}

TEST_F(ToneMap, ShaftsBehindTheCameraAndBeyondTheFadeOut) {
    ASSERT_TRUE(m_filter->Initialize(320, 240));
    AllOff();
    m_filter->GetParam().lightShaftsEnabled = true;
    // Parallel angles past this sun's theta, so only the behind-the-camera rule can make k 1.
    m_filter->GetParam().parallelStartAngle = 2.8f;
    m_filter->GetParam().parallelEndAngle = 3.0f;
    ToneContext behind(m_services);
    behind.SetViewMatrices(Identity(), MakePerspectiveProjection(1.0f, 2.0f, 1.0f, 1000.0f), 200, 100, 1.0f, 1.0f);
    Frame(behind, Vector4{0.6f, 0.0f, -0.8f, 0.0f}, 0);  // theta about 143 degrees: still visible
    const Vec c55 = behind.global.at(55);
    // A sun behind the camera is placed far off screen on the side opposite its x: 0.5 - 500 / 2 =
    // -249.5. Its y component is 0, so y stays at the centre.
    EXPECT_FLOAT_EQ(c55[0], 0.5f - 500.0f / 2.0f);  // unit (-1, 0) over aspect 2
    EXPECT_FLOAT_EQ(c55[1], 0.5f);
    EXPECT_FLOAT_EQ(behind.global.at(70)[2], 1.0f);
    EXPECT_EQ(behind.global.at(71), (Vec{2.0f, 8.0f, 1.0f, 0.0f}));
    std::vector<std::string> shafts;
    for (const Pass& p : behind.passes)
        if (p.target == "skyMask" || p.target == "shaftA" || p.target == "shaftB" || p.program.find("Shaft") != std::string::npos)
            shafts.push_back(p.program + ">" + p.target);
    // The blur goes back and forth, from shaftA to shaftB and back, so its result ends in shaftA
    // before the composite.
    EXPECT_EQ(shafts, (std::vector<std::string>{"ToneMap_SkyMask.fpo>skyMask", "copy skyMask>shaftA",
                                                "ToneMap_LightShaftBlur.fpo>shaftB", "ToneMap_LightShaftBlur.fpo>shaftA",
                                                "ToneMap_LightShaftComposite.fpo>glare"}));
    EXPECT_EQ(behind.Find("ToneMap_LightShaftBlur.fpo", 1)->constants.at(56), (Vec{0.08f, 0.99f, 0, 0}));

    // In front: the sun's own projection, (0.5 + 0.5 X, 0.5 - 0.5 Y) for clip-space (X, Y).
    const Matrix44 projection = MakePerspectiveProjection(1.0f, 2.0f, 1.0f, 1000.0f);
    ToneContext front(m_services);
    front.SetViewMatrices(Identity(), projection, 200, 100, 1.0f, 1.0f);
    Frame(front, Vector4{0.6f, 0.3f, 0.7f, 0.0f}, 0);
    Vector4 expected{};
    // The point is the light direction times 4000. A perspective divide cancels a common scale, so
    // the distance chosen does not move the projected position.
    ASSERT_TRUE(ProjectToScreen(&expected, 1.0f, 1.0f, projection, Vector4{2400.0f, 1200.0f, 2800.0f, 1.0f}));
    EXPECT_NEAR(front.global.at(55)[0], expected.x, 1e-5f);
    EXPECT_NEAR(front.global.at(55)[1], expected.y, 1e-5f);
    // Makes sure the sun is off centre; at 0.5 the comparison above could pass with a position
    // that was never projected.
    EXPECT_NE(expected.x, 0.5f);

    ToneContext hidden(m_services);
    hidden.SetViewMatrices(Identity(), MakePerspectiveProjection(1.0f, 2.0f, 1.0f, 1000.0f), 200, 100, 1.0f, 1.0f);
    Frame(hidden, Vector4{0.0f, 0.0f, -1.0f, 0.0f}, 0);  // 180 degrees: past the fade-out end
    // The whole chain must be absent, including the sky mask that only feeds the shafts here.
    for (const Pass& p : hidden.passes) {
        EXPECT_EQ(p.program.find("Shaft"), std::string::npos) << p.program;
        EXPECT_NE(p.program, "ToneMap_SkyMask.fpo");
    }
}

TEST_F(ToneMap, FinalProgramFollowsOperatorTableFlagAndGrading) {
    struct Case {
        zk_uint32 op;
        bool table;
        bool lookup;
        const char* name;
    };
    // Operator 0 has a tabled and a direct program, chosen by the flag; operators 1 and 6 get
    // their direct program even with the flag set. A null name marks an operator for which no name
    // may be produced.
    const Case cases[] = {{0, true, false, "ToneMap_TabledToneMap.fpo"}, {0, false, false, "ToneMap_FilmicToneMapPS.fpo"},
                          {0, true, true, "ToneMap_TabledToneMapLUT.fpo"}, {1, true, false, "ToneMap_ExpToneMapPS.fpo"},
                          {3, false, true, "ToneMap_ReinhardToneMapPSLUT.fpo"}, {6, true, false, "ToneMap_GammaPS.fpo"},
                          {7, true, false, nullptr}};
    for (const Case& k : cases) {
        zk_wchar name[64];
        const bool made = GXToneMapFilter::FinalProgramName(k.op, k.table, k.lookup, name, 64);
        // Fatal on a mismatch, because name is read below only when the call has filled it.
        ASSERT_EQ(made, k.name != nullptr) << k.op;
        if (made) {
            EXPECT_EQ(Narrow(name), k.name);
        }
    }

    ASSERT_TRUE(m_filter->Initialize(320, 240));
    AllOff();
    ColorGradingSettings grey;
    grey.mode = 1;
    m_filter->GetColorGrading().SetSettings(grey);
    ToneContext graded(m_services);
    Frame(graded);
    EXPECT_EQ(graded.passes.back().program, "ToneMap_TabledToneMapLUT.fpo");
    ToneContext suppressed(m_services);
    // The grading settings are still in place; the suppress argument alone removes the lookup for
    // this one frame.
    Frame(suppressed, Vector4{0, 0, 1, 0}, 1);
    EXPECT_EQ(suppressed.passes.back().program, "ToneMap_TabledToneMap.fpo");
    m_filter->GetParam().toneMapOperator = 9;
    ToneContext unknown(m_services);
    Frame(unknown);
    // With an operator that has no program the final pass is left out, so the last entry is an
    // earlier pass with another target.
    EXPECT_NE(unknown.passes.back().target, "destination");
}

TEST_F(ToneMap, TheReplayReadsWhatWasRecordedNotLaterEdits) {
    ASSERT_TRUE(m_filter->Initialize(320, 240));
    AllOff();
    m_filter->GetParam().bloomEnabled = true;
    m_filter->GetParam().bloomAlpha = 0.5f;
    m_filter->SetBloomMultiplier(0.5f);
    ToneContext c(m_services);
    Frame(c, Vector4{0, 0, 1, 0}, 0, [&] {
        m_filter->GetParam().bloomAlpha = 1.0f;
        m_filter->GetParam().toneMapOperator = 1;
        m_filter->SetBloomMultiplier(0.0f);  // would switch bloom off at replay
        ColorGradingSettings grey;
        grey.mode = 1;
        m_filter->GetColorGrading().SetSettings(grey);  // would add the lookup at replay
    });
    // Recorded alpha 0.5 times recorded multiplier 0.5 gives 0.25. The values edited in afterwards
    // would give 1 x 0 = 0.
    EXPECT_EQ(c.global.at(61), (Vec{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(c.Count("ToneMap_BloomComposite.fpo"), 1);
    // Later edits would show here as the exponential program or as an LUT suffix.
    EXPECT_EQ(c.passes.back().program, "ToneMap_TabledToneMap.fpo");
}

TEST_F(ToneMap, MissingProgramsSkipOnlyTheirPasses) {
    ASSERT_TRUE(m_filter->Initialize(320, 240));
    m_filter->GetParam().bloomEnabled = true;
    m_services->missing = {"ToneMap_BloomGaussBlurV.fpo"};
    ToneContext c(m_services);
    Frame(c);
    EXPECT_EQ(c.Count("ToneMap_BloomGaussBlurV.fpo"), 0);
    // Count compares whole names, so the vertical program is not included. Each of the three
    // scales still runs its horizontal blur.
    EXPECT_EQ(c.Count("ToneMap_BloomGaussBlur.fpo"), 3);
    EXPECT_EQ(c.Count("ToneMap_BloomComposite.fpo"), 1);
    EXPECT_EQ(c.passes.back().program, "ToneMap_TabledToneMap.fpo");

    // Without the vertex program no pass runs, yet the adaptation state still advances.
    m_services->missing = {"ToneMapVS.vpo"};
    ToneContext none(m_services);
    Frame(none);
    // Every push logs an entry, so an empty list also means that no target stayed in the log apart
    // from those that were only cleared.
    EXPECT_TRUE(none.passes.empty());
    EXPECT_FALSE(m_filter->GetResetAdaptation());
}

TEST_F(ToneMap, PaletteViewTunablesAndFinalize) {
    ASSERT_TRUE(m_filter->Initialize(320, 240));
    {
        GXDrawPassTestSupport::Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, nullptr);
        ASSERT_TRUE(m_filter->RecordPalette(&list, 53, 3));
        buffer.FlushKeys();
        ASSERT_TRUE(frame.manager.Merge());
        // Replayed by hand because the fixture's Frame records only a tone map. No objects are
        // named here, so the checks keep to programs, rectangles and constants.
        ToneContext c(m_services);
        GXDrawExecContext exec(&c);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        ASSERT_EQ(c.Programs(), (std::vector<std::string>{"ToneMap_DrawPalette.fpo", "ToneMap_DrawGouraud.fpo"}));
        EXPECT_EQ(c.passes[0].rects.size(), 16u);
        // The 16 slices form a 4 x 4 grid of 16-pixel cells. Index 5 is column 1, row 1, so the
        // cell spans 16 to 32 both ways.
        EXPECT_EQ(c.passes[0].rects[5], (std::array<zk_int32, 4>{16, 16, 32, 32}));
        // All 16 draws share one pass and rewrite this register, so the log holds the value of the
        // last one.
        EXPECT_EQ(c.passes[0].constants.at(57)[2], 1.0f);  // the last slice, x = 1
        // Three bars to the right of the 64-pixel palette: one of full height, then a second
        // column split in halves at 32.
        EXPECT_EQ(c.passes[1].rects, (std::vector<std::array<zk_int32, 4>>{{64, 0, 72, 64}, {72, 0, 80, 32}, {72, 32, 80, 64}}));
    }

    MetaInfoRegistry registry(nullptr);
    registry.BeginRegistration(nullptr);
    m_filter->RegisterTunables(registry);
    registry.EndRegistration();
    std::vector<std::string> groups;
    for (const MetaInfoGroup& g : registry.GetGroups()) groups.push_back(g.name);
    // The order of the groups is checked along with their names, and the colour grading group
    // shows that the filter registers its grading tunables too.
    EXPECT_EQ(groups, (std::vector<std::string>{"ToneMap", "動的順応", "Bloom", "ライトシャフト", "Starグレア",
                                                "カラーグレーディング"}));
    MetaInfoEntry entry{};
    EXPECT_TRUE(registry.FindEntry(&entry, "カラーグレーディング", "変換モード"));
    EXPECT_TRUE(registry.FindEntry(&entry, "Starグレア", "パス数"));

    // Shows that the pool really holds targets first; without this the empty check after Finalize
    // would prove nothing.
    EXPECT_FALSE(m_services->pool.GetEntries().empty());
    m_filter->Finalize();
    EXPECT_TRUE(m_services->pool.GetEntries().empty());
    EXPECT_FALSE(m_filter->IsInitialized());
}

}  // namespace GXToneMapFilterTest
