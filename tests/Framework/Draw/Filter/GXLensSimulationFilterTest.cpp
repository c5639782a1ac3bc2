/*
 * Checks the lens simulation filter by recording its passes into a command buffer, replaying them
 * on a fake draw context and comparing what was drawn. During the replay the context keeps render
 * states, textures and constants, and the fake services copy that state into a pass entry whenever
 * a full-screen quad is drawn. The tests then read the pass list, or the constants left at the end
 * of the replay. The filter must be initialised before anything is recorded, and its targets are
 * labelled anew before each recording so that passes can be compared as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKDeviceStateTable.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/GXLensSimulationFilter.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/GX/GXViewRecord.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GXLensSimulationFilterTest {

using namespace GXDrawPassTestSupport;
using ZKTest::Narrow;

// One full-screen pass as the services saw it: program, target and what was bound.
struct Pass {
    std::string program;
    std::string target;
    // Copy of the whole sampler map at the time of the quad, so it can also hold bindings left
    // over from an earlier pass.
    std::map<zk_int32, ZKGR::ZKTextureBase*> textures;
    zk_uint32 alphaBlend = 0;
    zk_uint32 blendFactor = 0;
    zk_uint32 blendOp = 0;
    zk_uint32 srcBlend = 0;
    zk_uint32 destBlend = 0;
};

// Holds the current state as a plain map per kind. Nothing is reset between passes, so a constant
// read after the replay is the last value written to that register.
class LensContext : public IDrawContext {
public:
    void SetRenderState(zk_int32 index, zk_uint32 value) override { states[index] = value; }
    // count is the number of pairs, not of values: a count of 2 reads pairs[0] to pairs[3] as
    // state, value, state, value.
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override {
        for (zk_int32 k = 0; k < count; ++k) SetRenderState(zk_int32(pairs[2 * k]), pairs[2 * k + 1]);
    }
    // The target slot is ignored, so pushes for different slots share one stack and the latest
    // push is what a quad draws into.
    bool PushRenderTarget(zk_int32, ZKGR::ZKSurface* surface) override {
        targets.push_back(surface);
        return true;
    }
    // Popping an empty stack does nothing and still reports success, so an unbalanced pop does not
    // show up here.
    bool PopRenderTarget(zk_int32) override {
        if (!targets.empty()) targets.pop_back();
        return true;
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        textures[sampler] = texture;
        return true;
    }
    // count is in registers of four floats. With start 32 and count 2, data[0..3] go to entry 32
    // and data[4..7] to entry 33.
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i) constants[start + i].assign(data + 4 * i, data + 4 * i + 4);
    }
    // A later value for the same sampler and state replaces the earlier one, so the tests see the
    // state in force at the end of the replay.
    void SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) override {
        for (zk_int32 k = 0; k < count; ++k) samplerStates[sampler][pairs[2 * k]] = pairs[2 * k + 1];
    }
    // Begin and end markers go into one list in call order, which lets a test compare the nesting
    // as well as the two numbers.
    void BeginMarker(zk_uint32 a, zk_uint32 b) override { markers.push_back(std::to_string(a) + " " + std::to_string(b)); }
    void EndMarker() override { markers.push_back("end"); }
    const Matrix44& GetProjectionMatrix() const override { return projection; }

    std::vector<ZKGR::ZKSurface*> targets;
    std::map<zk_int32, ZKGR::ZKTextureBase*> textures;
    std::map<zk_int32, zk_uint32> states;
    std::map<zk_int32, std::map<zk_uint32, zk_uint32>> samplerStates;
    std::map<zk_uint32, std::vector<zk_float32>> constants;
    std::vector<std::string> markers;
    std::vector<Pass> passes;
    // Labels by surface, filled by Lens::Name. A target that is not in here appears as "?" in a
    // pass.
    std::map<ZKGR::ZKSurface*, std::string> names;
    // All zero unless a test fills it in before the replay, which is when the filter's projection
    // constants are checked against it.
    Matrix44 projection{};
};

class LensServices : public GXFilterServices {
public:
    LensServices(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : pixel(ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator)),
          vertex(ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator)), pool(nullptr) {}

    // One pixel shader object serves all programs, so the object cannot tell them apart. The name
    // of the latest lookup is kept instead, and the next quad is credited to it. This works as
    // long as a pass looks up its program after the previous quad has been drawn. The name is
    // stored even when the program is missing and null is returned.
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        program = Narrow(name);
        return missing.count(program) != 0 ? nullptr : static_cast<ZKGR::ZKShader*>(pixel.Get());
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return vertex.Get(); }
    // Takes the snapshot the tests work on. The cast is unchecked, so these services may be used
    // with a LensContext and no other context type.
    void DrawFullScreenQuad(IDrawContext* c, zk_float32, zk_float32, zk_float32, zk_float32) const override {
        auto* context = static_cast<LensContext*>(c);
        Pass pass;
        pass.program = program;
        // A quad drawn with no target pushed gives a null surface, which has no label and so
        // becomes "?" instead of a crash.
        ZKGR::ZKSurface* target = context->targets.empty() ? nullptr : context->targets.back();
        pass.target = context->names.count(target) != 0 ? context->names[target] : "?";
        pass.textures = context->textures;
        // operator[] adds a zero for a state that was not set, so an untouched blend state reads
        // as 0 in the pass.
        pass.alphaBlend = context->states[GXFilterStates::kAlphaBlend];
        pass.blendFactor = context->states[GXFilterStates::kBlendFactor];
        pass.blendOp = context->states[GXFilterStates::kBlendOp];
        pass.srcBlend = context->states[GXFilterStates::kSrcBlend];
        pass.destBlend = context->states[GXFilterStates::kDestBlend];
        context->passes.push_back(pass);
    }
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }
    // Copies are kept apart from the passes because they draw no quad. The list lives in the
    // services and grows across replays until a test clears it.
    void CopyTexture(IDrawContext*, ZKGR::ZKSurface* target, ZKGR::ZKTexture2D* source) const override {
        copies.push_back({target, source});
    }
    // Just index 2 yields a texture. The filter is expected to bind it where a velocity texture
    // would go when there is none.
    ZKGR::ZKTexture2D* GetDefaultTexture(zk_int32 index) const override { return index == 2 ? grey : nullptr; }
    ZKGR::ZKTexture2D* GetDirectionNoiseTexture() const override { return noise; }
    // The interface method is const but callers take and return pool entries, hence the cast.
    RenderTargetPool* GetRenderTargetPool() const override { return const_cast<RenderTargetPool*>(&pool); }

    std::set<std::string> missing;
    // Mutable because the lookups and copies that write these two members come in through const
    // interface methods.
    mutable std::string program;
    mutable std::vector<std::pair<ZKGR::ZKSurface*, ZKGR::ZKTexture2D*>> copies;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKPixelShader> pixel;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexShader> vertex;
    ZKGR::ZKTexture2D* grey = nullptr;
    ZKGR::ZKTexture2D* noise = nullptr;
    // Lives inside the services, so the services must outlast the filter that holds targets from
    // it.
    RenderTargetPool pool;
};

// Indexed like GXLensSimulationFilter::GetTarget: 0 and 1 are the colour pair, 2 and 3 the CoC
// pair, 4 to 6 the velocity targets. Changing the order here would change the labels in the
// expected pass lists.
const char* const kTargetNames[] = {"colourA", "colourB", "cocA", "cocB", "velSmooth", "velDilated", "velCopy"};

// Owns the device, services, filter and input textures for one test, and offers the record and
// replay helpers. SetUp leaves the filter initialised for a 320 x 180 screen.
class Lens : public ZKTest::HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so it has to be tested
        // here before the device is used.
        if (HasFatalFailure()) return;
        m_services = new LensServices(&m_allocator, m_device);
        m_source = MakeTexture(320, 180);
        m_velocity = MakeTexture(320, 180);
        m_depth = MakeTexture(80, 45);
        m_alternate = MakeTexture(320, 180);
        m_services->grey = MakeTexture(1, 1);
        m_services->noise = MakeTexture(32, 32);
        m_filter = new GXLensSimulationFilter(m_services);
        ASSERT_TRUE(m_filter->Initialize(320, 180, 320, 180));
    }
    // The filter goes first, because its destructor has to hand its targets back to the pool that
    // the services own. The pool check sits between the two deletes for that reason. The input
    // textures are released before the base class takes the device down.
    void TearDown() override {
        delete m_filter;
        EXPECT_TRUE(m_services->pool.GetEntries().empty());
        delete m_services;
        m_textures.clear();
        HeadlessDeviceTest::TearDown();
    }

    // Returns a borrowed pointer. The reference stored in m_textures keeps the texture alive until
    // TearDown; without it the local reference would be the last one and the texture would go on
    // return.
    ZKGR::ZKTexture2D* MakeTexture(zk_uint32 w, zk_uint32 h) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> t(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, m_device, &m_allocator));
        EXPECT_TRUE(t->CreateRenderTarget(w, h, 6, 1, nullptr, nullptr));
        m_textures.push_back(t);
        return t.Get();
    }

    // Needs an initialised filter, since GetTarget is used here without a null test.
    ZKGR::ZKTexture2D* Target(zk_int32 i) const { return m_filter->GetTarget(i)->GetTexture2D(); }

    // Run again for each replay because Initialize may have brought new surfaces. Null targets are
    // skipped so that a finalised filter can be replayed too.
    void Name(LensContext& context) const {
        for (zk_int32 i = 0; i < 7; ++i) {
            if (m_filter->GetTarget(i) != nullptr) context.names[Target(i)->GetSurface(0)] = kTargetNames[i];
        }
        context.names[m_source->GetSurface(0)] = "source";
    }

    // Records through record(list) on a pass whose camera sits at the origin looking down +z
    // with its focus point at z = focus, then replays on context.
    template <class F>
    bool RecordAndReplay(LensContext& context, F record, zk_float32 focus = 50.0f) {
        Name(context);
        GXViewRecord view{};
        view.world = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        view.focusPoint = Vector4{0.0f, 0.0f, focus, 1.0f};
        view.fieldOfView = m_fieldOfView;
        view.nearDistance = 0.1f;
        view.farDistance = 1000.0f;
        view.width = 320;
        view.height = 180;
        Frame frame;
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, &view);
        // The result is the filter's own answer whether it recorded anything. The replay runs
        // either way, so a test can also check that a refusal leaves no pass behind.
        const bool recorded = record(list);
        // Sits between recording and replay on purpose: a value the replay fetched from the
        // filter, instead of from its recorded copy, would show the change made here.
        if (m_afterRecord) m_afterRecord();
        // The keys must be flushed before the merge, and the runner needs the merged entries, so
        // these steps cannot be reordered.
        buffer.FlushKeys();
        EXPECT_TRUE(frame.manager.Merge());
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        return recorded;
    }

    // Passes m_depth for both depth arguments. A null velocity means no motion blur input, and
    // flags choose between depth of field (bit 0) and the camera motion mask (bit 1).
    bool RecordLens(LensContext& context, ZKGR::ZKTexture2D* velocity, zk_uint32 flags, zk_float32 sniper = 1.0f,
                    ZKGR::ZKTexture2D* alternate = nullptr) {
        return RecordAndReplay(context, [&](GXDrawCommandList& l) {
            return m_filter->RecordLens(&l, 51, 0, m_source, m_depth, m_depth, velocity, flags, sniper, alternate);
        });
    }

    // Gives one "program > target" string per quad, in drawing order, the form the expected lists
    // are written in.
    static std::vector<std::string> Programs(const LensContext& context) {
        std::vector<std::string> out;
        for (const Pass& p : context.passes) out.push_back(p.program + " > " + p.target);
        return out;
    }

    // Empty by default, in which case RecordAndReplay skips it.
    std::function<void()> m_afterRecord;
    zk_float32 m_fieldOfView = 1.0f;  // of the recorded view, which the replay applies
    LensServices* m_services = nullptr;
    GXLensSimulationFilter* m_filter = nullptr;
    // Holds the references for the raw texture pointers below, which are borrowed from it.
    std::vector<ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D>> m_textures;
    ZKGR::ZKTexture2D* m_source = nullptr;
    ZKGR::ZKTexture2D* m_velocity = nullptr;
    ZKGR::ZKTexture2D* m_depth = nullptr;
    ZKGR::ZKTexture2D* m_alternate = nullptr;
};

TEST_F(Lens, InitializeTakesSevenTargetsInOneBatchAndFinalizeReturnsThem) {
    const auto& entries = m_services->pool.GetEntries();
    ASSERT_EQ(entries.size(), 7u);
    // Half of 320 x 180 is 160 x 90 and a quarter is 80 x 45, so the third and fourth entries are
    // the quarter-size ones.
    const zk_int32 sizes[7][2] = {{160, 90}, {160, 90}, {80, 45}, {80, 45}, {160, 90}, {160, 90}, {160, 90}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(entries[i].key.width, sizes[i][0]) << i;
        EXPECT_EQ(entries[i].key.height, sizes[i][1]) << i;
        EXPECT_EQ(entries[i].key.format, 6);
    }
    // A second Initialize gives the first targets back before taking new ones.
    ASSERT_TRUE(m_filter->Initialize(640, 360, 320, 180));
    // Still 7 and not 14, which shows that the first set was returned and not leaked into the
    // pool.
    EXPECT_EQ(m_services->pool.GetEntries().size(), 7u);
    m_filter->Finalize();
    EXPECT_TRUE(m_services->pool.GetEntries().empty());
    EXPECT_FALSE(m_filter->IsInitialized());
    LensContext context;
    // Initialising and finalising once more makes sure that the refusal below comes from the
    // finalised state, not from a filter that was never set up.
    m_filter->Initialize(320, 180, 320, 180);
    m_filter->Finalize();
    EXPECT_FALSE(RecordAndReplay(context, [&](GXDrawCommandList& l) {
        return m_filter->RecordLens(&l, 51, 0, m_source, m_depth, m_depth, m_velocity, 3, 1.0f, nullptr);
    }));
    EXPECT_TRUE(context.passes.empty());
    // Leaves the filter holding targets, so that the pool check in TearDown also covers the
    // destructor.
    ASSERT_TRUE(m_filter->Initialize(320, 180, 320, 180));
}

// Without velocity, a recording needs bit 0 set, the lens enabled and either a multiplier or a
// sniper factor above zero. With velocity, it happens even when the lens is disabled, but then
// without the CoC blur.
TEST_F(Lens, RecordLensDecidesOnTheDepthOfFieldBit) {
    struct Case {
        const char* name;
        zk_uint8 enabled;
        zk_float32 multiplier;
        zk_float32 sniper;
        bool velocity;
        zk_uint32 flags;
        bool recorded;
        // Whether the CoC blur program ran, which the test takes as the sign that depth of field
        // took part.
        bool blursCoc;
    };
    const Case cases[] = {
        {"plain depth of field", 1, 1.0f, 0.0f, false, 1, true, true},
        {"lens disabled, no velocity", 0, 1.0f, 1.0f, false, 1, false, false},
        {"no strength, no sniper", 1, 0.0f, 0.0f, false, 1, false, false},
        {"no strength, sniper keeps it", 1, 0.0f, 0.5f, false, 1, true, true},
        {"lens disabled with velocity", 0, 1.0f, 1.0f, true, 1, true, false},
        {"flags 0, no velocity", 1, 1.0f, 1.0f, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_filter->lensEnabled = c.enabled;
        m_filter->depthOfFieldMultiplier = c.multiplier;
        LensContext context;
        EXPECT_EQ(RecordLens(context, c.velocity ? m_velocity : nullptr, c.flags, c.sniper), c.recorded);
        bool blurred = false;
        for (const Pass& p : context.passes) blurred = blurred || p.program == "LensSimu_BlurCoC.fpo";
        EXPECT_EQ(blurred, c.blursCoc);
        // The returned flag and the replay have to agree: true with no pass, or false with a pass,
        // would both fail.
        EXPECT_EQ(!context.passes.empty(), c.recorded);
    }
}

TEST_F(Lens, PassesFollowFlagsVelocityAndModes) {
    struct Case {
        const char* name;
        bool velocity;
        zk_uint32 flags;
        bool singleStep;
        zk_float32 motionRate;  // 1 by a fast camera
        std::vector<std::string> passes;
    };
    // These two passes open each row that has a velocity texture, before the down-sampling.
    const std::vector<std::string> dilate = {"LensSimu_DilateVelocity.fpo > velDilated",
                                             "LensSimu_BlurVelocity.fpo > velSmooth"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string down = "LensSimu_DownSample2x2RGBM.fpo > colourA";
    const std::string coc = "LensSimu_ComputeCoCF.fpo > cocA";
    const std::string composite = "LensSimu_FinalComposite.fpo > source";
    // The colour passes alternate between two buffers. Down-sampling fills colourA, the next blur
    // writes colourB and a further one goes back to colourA. So the masked row, with two blur
    // passes, ends in colourA and the other rows in colourB. The masked program appears where bit
    // 1 is set and the camera is moving fast; bit 1 alone gives the unmasked one.
    const Case cases[] = {
        {"depth of field only", false, 1, false, 0.0f,
         {down, coc, "LensSimu_BlurCoC.fpo > cocB", "LensSimu_DrawConcentrationBlur.fpo > cocB",
          "LendsSimu_MakeBlurBuffer.fpo > colourB", composite}},
        {"motion blur only: no CoC blur, no blur buffer", true, 0, false, 0.0f,
         join(dilate, {down, coc, "LendsSimu_MakeMotionBlurBufferNoMask.fpo > colourB", composite})},
        {"both, camera moving fast: masked", true, 3, false, 1.0f,
         join(dilate, {down, coc, "LensSimu_BlurCoC.fpo > cocB", "LensSimu_DrawConcentrationBlur.fpo > cocB",
                       "LendsSimu_MakeMotionBlurBuffer.fpo > colourB", "LendsSimu_MakeBlurBuffer.fpo > colourA",
                       composite})},
        {"bit 1 without camera motion: unmasked", true, 2, false, 0.0f,
         join(dilate, {down, coc, "LendsSimu_MakeMotionBlurBufferNoMask.fpo > colourB", composite})},
        {"single step", true, 1, true, 0.0f,
         join(dilate, {down, coc, "LensSimu_BlurCoC.fpo > cocB", "LensSimu_DrawConcentrationBlur.fpo > cocB",
                       "LendsSimu_MakeLensAndMotionBlurBuffer.fpo > colourB", composite})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row set, since one filter serves the whole table.
        m_filter->ResetParameters();
        m_filter->param.solveSingleStep = c.singleStep;
        m_filter->param.cameraMotionDetectTime = 0.0f;
        m_filter->param.cameraMotionMoveThreshold = 0.0f;
        const Matrix44 still{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        // With both limits at 0 a current camera counts as fast even if it has not moved, giving a
        // rate of 1. A null current camera gives 0. That is how a row picks its motion rate.
        m_filter->UpdateCameraMotion(0.1f, still, c.motionRate > 0.0f ? &still : nullptr);
        LensContext context;
        EXPECT_TRUE(RecordLens(context, c.velocity ? m_velocity : nullptr, c.flags));
        EXPECT_EQ(Programs(context), c.passes);
        // The velocity is copied first, and the composite reads the last colour buffer.
        EXPECT_EQ(m_services->copies.size(), c.velocity ? 1u : 0u);
        // The services outlive the row, so the copy count would otherwise add up over the table.
        m_services->copies.clear();
        ASSERT_FALSE(context.passes.empty());
        const Pass& last = context.passes.back();
        EXPECT_EQ(last.alphaBlend, 1u);
        // The pass just before the composite wrote the final colour buffer, so its target tells
        // which of the two the composite must read.
        const std::string lastColour = context.passes[context.passes.size() - 2].target;
        EXPECT_EQ(last.textures.at(0), Target(lastColour == "colourA" ? 0 : 1));
        EXPECT_EQ(context.markers, (std::vector<std::string>{"16 112", "end"}));
        // A sampler that was not touched also reads null here. What this rules out is a texture
        // left bound after the replay.
        for (zk_int32 s = 0; s <= 5; ++s) EXPECT_EQ(context.textures[s], nullptr) << s;
    }
}

TEST_F(Lens, SamplersAndSourcesOfTheCocAndDownSamplePasses) {
    LensContext plain;
    EXPECT_TRUE(RecordLens(plain, nullptr, 1, 0.0f, m_alternate));
    ASSERT_GE(plain.passes.size(), 2u);
    EXPECT_EQ(plain.passes[0].program, "LensSimu_DownSample2x2RGBMAliased.fpo");
    EXPECT_EQ(plain.passes[0].textures.at(0), m_alternate);
    // With no velocity texture the CoC pass gets the grey default on sampler 4, so the program has
    // something to read.
    EXPECT_EQ(plain.passes[1].textures.at(4), m_services->grey);
    EXPECT_EQ(plain.passes[1].textures.at(1), m_depth);
    EXPECT_EQ(plain.passes[1].textures.at(3), m_services->noise);

    // Without an alternate source the aliased variant is off; linear mode picks the other CoC.
    m_filter->param.cocMode = kLensCocLinear;
    LensContext linear;
    EXPECT_TRUE(RecordLens(linear, m_velocity, 1));
    // The two velocity passes come first in this run, which moves down-sampling from index 0 to 2
    // and the CoC pass from 1 to 3.
    ASSERT_GE(linear.passes.size(), 4u);
    EXPECT_EQ(linear.passes[2].program, "LensSimu_DownSample2x2RGBM.fpo");
    EXPECT_EQ(linear.passes[2].textures.at(0), m_source);
    EXPECT_EQ(linear.passes[3].program, "LensSimu_ComputeCoC.fpo");
    // Target 4 is velSmooth, the output of the velocity blur, and takes the place of the grey
    // texture.
    EXPECT_EQ(linear.passes[3].textures.at(4), Target(4));
    // c39 carries H / 1080 in linear mode.
    EXPECT_NEAR(linear.constants[39][0], 180.0f / 1080.0f, 1e-6f);
}

TEST_F(Lens, FocusDistanceAndZonesAreClampedAndOrdered) {
    struct Case {
        const char* name;
        bool useCamera;
        zk_float32 focus;   // the tunable
        zk_float32 offset;  // camera focus offset
        // Offsets from the focus distance. The first row gives 100 + 0, 100 + 10, 100 + 100 and
        // 100 + 200.
        zk_float32 nearEnd, nearStart, farStart, farEnd;
        // Expected focus distance after clamping. With the camera's focus point at 50, an offset
        // of 3 gives 53, while -80 gives -30, which is raised to 0.01.
        zk_float32 d;
        // Expected zone borders in c33, held at least 0.01 apart. In the third row nearEnd gives
        // 5.01, while nearStart would fall at 0.01 and is pushed up to 5.02, with 5.03 and 5.04
        // following.
        std::vector<zk_float32> zones;
    };
    const Case cases[] = {
        {"defaults from the tunable", false, 100.0f, 0.0f, 0.0f, 10.0f, 100.0f, 200.0f, 100.0f,
         {100.0f, 110.0f, 200.0f, 300.0f}},
        {"camera focus plus offset", true, 100.0f, 3.0f, 0.0f, 10.0f, 100.0f, 200.0f, 53.0f,
         {53.0f, 63.0f, 153.0f, 253.0f}},
        {"tiny focus and collapsed zones", false, 0.001f, 0.0f, 5.0f, 0.0f, -100.0f, 0.0f, 0.01f,
         {5.01f, 5.02f, 5.03f, 5.04f}},
        {"camera behind the focus point", true, 100.0f, -80.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01f,
         {0.01f, 0.02f, 0.03f, 0.04f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_filter->ResetParameters();
        LensSimulationParam& p = m_filter->param;
        p.useCameraFocus = c.useCamera;
        p.focusDistance = c.focus;
        p.cameraFocusOffset = c.offset;
        p.nearEnd = c.nearEnd;
        p.nearStart = c.nearStart;
        p.farStart = c.farStart;
        p.farEnd = c.farEnd;
        LensContext context;
        EXPECT_TRUE(RecordLens(context, nullptr, 1));
        EXPECT_NEAR(context.constants[35][1], c.d, 1e-4f);
        EXPECT_NEAR(m_filter->GetReportedFocusDistance(), c.d, 1e-4f);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(context.constants[33][i], c.zones[i], 1e-4f) << i;
        // Slightly below the 0.01 spacing to leave room for float rounding.
        for (int i = 1; i < 4; ++i) EXPECT_GE(context.constants[33][i] - context.constants[33][i - 1], 0.0099f);
    }
}

TEST_F(Lens, ThinLensScaleAndTheRecordTimeCopies) {
    m_filter->param.useCameraFocus = false;
    m_filter->depthOfFieldMultiplier = 0.5f;
    m_filter->frameTimeValue = 1.0f / 30.0f;
    LensContext context;
    context.projection = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 2, 1}, {0, 0, -3, 0}}};
    // Everything the main thread changes after recording must not reach the replay.
    m_afterRecord = [this] {
        // The new values differ from the recorded ones in things checked below. A frame time of 1
        // would change c37, a focus of 5 would change c35.y from 100, and an alpha of 0 would take
        // the blend factor away from 127.
        m_filter->depthOfFieldMultiplier = 7.0f;
        m_filter->frameTimeValue = 1.0f;
        m_filter->param.focusDistance = 5.0f;
        m_filter->param.sniperBlurAlpha = 0.0f;
    };
    EXPECT_TRUE(RecordLens(context, m_velocity, 1, 0.5f));

    const zk_float32 d = 100.0f, s = 0.5f, H = 180.0f;
    // Half the film size over the tangent of half the recorded field of view of 1: 0.012 /
    // tan(0.5) is about 0.02197, reported further down times 1000 as about 21.97.
    const zk_float32 f = 0.012f / std::tan(0.5f);
    const zk_float32 i = 1.0f / (1.0f / d + 1.0f / f);
    const zk_float32 k = (i / 11.0f) * i / std::fabs(d - i) / 0.024f * H / 5.0f * s;
    EXPECT_NEAR(context.constants[35][0], k, std::fabs(k) * 1e-4f);
    EXPECT_NEAR(context.constants[35][1], d, 1e-4f);
    EXPECT_NEAR(context.constants[39][0], s, 1e-6f);
    EXPECT_NEAR(m_filter->GetReportedFocalLength(), f * 1000.0f, 1e-2f);
    // (1/30) / 60 is about 0.000556. Its inverse, 1800, is expected in the second component, with
    // a wide tolerance because the number is large.
    const zk_float32 m = (1.0f / 30.0f) / 60.0f;
    EXPECT_NEAR(context.constants[37][0], m, 1e-7f);
    EXPECT_NEAR(context.constants[37][1], 1.0f / m, 1.0f);
    // The two values come from the z column of the projection set above: 2 from row 2 and -3 from
    // row 3.
    EXPECT_EQ(context.constants[32], (std::vector<zk_float32>{2.0f, -3.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(context.constants[38][2], 320.0f / 180.0f, 1e-6f);
    // The sniper alpha 1 x factor 0.5 becomes the blend factor of the concentration pass.
    bool concentration = false;
    for (const Pass& p : context.passes) {
        if (p.program != "LensSimu_DrawConcentrationBlur.fpo") continue;
        concentration = true;
        EXPECT_EQ(p.alphaBlend, 1u);
        // 0.5 x 255 is 127.5, cut to 127. The multiplication repeats that byte in all four
        // channels, giving 0x7F7F7F7F.
        EXPECT_EQ(p.blendFactor, 127u * 0x01010101u);
    }
    // Without this check the loop would pass even if the concentration pass had not run at all.
    EXPECT_TRUE(concentration);
}

// The context takes the engine's numbering; what the device finally gets is what counts.
TEST_F(Lens, BlendsAndNoiseAddressingReachTheDeviceAsIntended) {
    LensContext context;
    EXPECT_TRUE(RecordLens(context, nullptr, 1, 0.5f));
    const Pass* concentration = nullptr;
    for (const Pass& p : context.passes)
        if (p.program == "LensSimu_DrawConcentrationBlur.fpo") concentration = &p;
    // Has to be fatal, because the pointer is followed on the next lines.
    ASSERT_NE(concentration, nullptr);
    EXPECT_EQ(ZKGR::TranslateBlendOperation(concentration->blendOp), zk_uint32(D3DBLENDOP_ADD));
    // Together with the factor of one below, this adds the source, scaled by the constant blend
    // factor, on top of what the target already holds.
    EXPECT_EQ(ZKGR::TranslateBlendFactor(concentration->srcBlend), zk_uint32(D3DBLEND_BLENDFACTOR));
    EXPECT_EQ(ZKGR::TranslateBlendFactor(concentration->destBlend), zk_uint32(D3DBLEND_ONE));

    const Pass& composite = context.passes.back();
    ASSERT_EQ(composite.program, "LensSimu_FinalComposite.fpo");
    EXPECT_EQ(composite.alphaBlend, 1u);
    EXPECT_EQ(ZKGR::TranslateBlendOperation(composite.blendOp), zk_uint32(D3DBLENDOP_ADD));
    // Ordinary alpha blending: a source alpha of 0.25 keeps three quarters of the image already in
    // the target.
    EXPECT_EQ(ZKGR::TranslateBlendFactor(composite.srcBlend), zk_uint32(D3DBLEND_SRCALPHA));
    EXPECT_EQ(ZKGR::TranslateBlendFactor(composite.destBlend), zk_uint32(D3DBLEND_INVSRCALPHA));

    // The 32 x 32 noise tiles over the screen; the images are clamped.
    for (zk_uint32 kind : {GXFilterStates::kAddressU, GXFilterStates::kAddressV}) {
        // at() throws for a state that was not set, so a sampler left at its defaults fails
        // instead of passing by chance.
        EXPECT_EQ(ZKGR::TranslateTextureAddress(context.samplerStates[3].at(kind)),
                  zk_uint32(D3DTADDRESS_WRAP));
        EXPECT_EQ(ZKGR::TranslateFilter(context.samplerStates[3].at(GXFilterStates::kMinFilter)),
                  zk_uint32(D3DTEXF_POINT));
        for (zk_int32 sampler : {0, 1, 2, 4, 5})
            EXPECT_EQ(ZKGR::TranslateTextureAddress(context.samplerStates[sampler].at(kind)),
                      zk_uint32(D3DTADDRESS_CLAMP))
                << sampler;
    }
}

// A sniper factor above 1 would push the blend factor past a byte; a view without a field of view
// (infinite focal length) would make the CoC scale infinite.
TEST_F(Lens, OutOfRangeInputsStayBounded) {
    m_filter->param.useCameraFocus = false;
    m_filter->param.focusDistance = 1.0f;  // image distance 1 exactly: |d - i| = 0
    // The tangent of 0 is 0, so the focal length becomes infinite and its inverse 0. The image
    // distance is then 1 / (1/1 + 0) = 1, equal to the focus distance, and the scale would be
    // divided by zero.
    m_fieldOfView = 0.0f;
    LensContext context;
    EXPECT_TRUE(RecordLens(context, nullptr, 1, 3.0f));
    // An exact comparison, which an infinity or a NaN would fail as well.
    EXPECT_EQ(context.constants[35][0], 0.0f);
    bool concentration = false;
    for (const Pass& p : context.passes) {
        if (p.program != "LensSimu_DrawConcentrationBlur.fpo") continue;
        concentration = true;
        // A sniper factor of 3 would give 765, so it is held at 255 in each channel.
        EXPECT_EQ(p.blendFactor, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(concentration);
}

TEST_F(Lens, AMissingProgramSkipsOnlyItsPass) {
    m_services->missing = {"LensSimu_BlurCoC.fpo", "LensSimu_DilateVelocity.fpo"};
    LensContext context;
    EXPECT_TRUE(RecordLens(context, m_velocity, 1));
    // With the CoC blur skipped, the concentration pass draws into cocA, not cocB, because the
    // pair is swapped by a blur that really ran. The velocity blur still runs without the dilation
    // before it.
    EXPECT_EQ(Programs(context), (std::vector<std::string>{
                                     "LensSimu_BlurVelocity.fpo > velSmooth", "LensSimu_DownSample2x2RGBM.fpo > colourA",
                                     "LensSimu_ComputeCoCF.fpo > cocA", "LensSimu_DrawConcentrationBlur.fpo > cocA",
                                     "LendsSimu_MakeMotionBlurBufferNoMask.fpo > colourB",
                                     "LendsSimu_MakeBlurBuffer.fpo > colourA", "LensSimu_FinalComposite.fpo > source"}));
    // The debug view is drawn after the other passes, which is why the test looks at the last one.
    m_filter->param.debugView = 1;
    LensContext debug;
    EXPECT_TRUE(RecordLens(debug, nullptr, 1));
    ASSERT_FALSE(debug.passes.empty());
    EXPECT_EQ(debug.passes.back().program, "LensSimu_Debug.fpo");
}

TEST_F(Lens, CameraMotionNeedsAFastPhaseLongerThanTheDetectTime) {
    const Matrix44 still{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const Matrix44 slow{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.1f, 0, 0, 1}}};
    const Matrix44 fast{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1.0f, 0, 0, 1}}};
    // A quarter turn about y.
    const Matrix44 turned{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
    const zk_float32 dt = 0.1f;  // fast: 10 units/s against 5; slow: 1 unit/s
    m_filter->param.cameraMotionDetectTime = 0.35f;

    // The second argument is the previous camera and the third the current one, with the position
    // in the last row. Moving 0.1 in 0.1 s gives a speed of 1.
    m_filter->UpdateCameraMotion(dt, still, &slow);
    EXPECT_NEAR(m_filter->GetMoveSpeed(), 1.0f, 1e-5f);
    EXPECT_EQ(m_filter->GetMotionRate(), 0.0f);
    for (int frame = 0; frame < 3; ++frame) m_filter->UpdateCameraMotion(dt, still, &fast);  // 0.3 s, not beyond
    EXPECT_EQ(m_filter->GetMotionRate(), 0.0f);
    // The fourth fast frame brings the timer to 0.4 s, past the 0.35 s limit, and the rate jumps
    // to 1.
    m_filter->UpdateCameraMotion(dt, still, &fast);
    EXPECT_EQ(m_filter->GetMotionRate(), 1.0f);
    // One slow frame is enough to clear both the rate and the timer, so fast phases do not add up
    // across a pause.
    m_filter->UpdateCameraMotion(dt, still, &slow);
    EXPECT_EQ(m_filter->GetMotionRate(), 0.0f);
    EXPECT_EQ(m_filter->GetDetectTimer(), 0.0f);

    // A turn of pi/2 in 0.1 s is 5 pi rad/s, beyond the pi threshold.
    m_filter->UpdateCameraMotion(dt, still, &turned);
    EXPECT_NEAR(m_filter->GetRotationSpeed(), 1.5707964f / dt, 0.05f);
    EXPECT_NEAR(m_filter->GetDetectTimer(), dt, 1e-6f);

    // Half the rotation threshold plus half the move threshold counts as fast.
    m_filter->ResetParameters();
    // Twice the speed of the quarter turn, so the turn uses up half of the limit.
    m_filter->param.cameraMotionRotationThreshold = 2.0f * 1.5707964f / dt;
    // A move of 0.26 in 0.1 s is 2.6 against 5, or 0.52. Added to the 0.5 from the turn this gives
    // 1.02, just past 1, while neither part would be enough alone.
    const Matrix44 turnedAndMoved{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0.26f, 0, 0, 1}}};
    m_filter->UpdateCameraMotion(dt, still, &turnedAndMoved);
    // The timer reads dt and not 2 * dt, so ResetParameters must also clear the time left by the
    // turn above.
    EXPECT_NEAR(m_filter->GetDetectTimer(), dt, 1e-6f);

    // A zero threshold makes every frame fast, even a still one.
    for (int which = 0; which < 2; ++which) {
        m_filter->ResetParameters();
        // With no detect time, a single fast frame is enough to raise the rate.
        m_filter->param.cameraMotionDetectTime = 0.0f;
        (which == 0 ? m_filter->param.cameraMotionRotationThreshold : m_filter->param.cameraMotionMoveThreshold) = 0.0f;
        m_filter->UpdateCameraMotion(dt, still, &still);
        EXPECT_EQ(m_filter->GetMotionRate(), 1.0f) << which;
    }
    // Without a current camera or a frame time everything is 0.
    m_filter->UpdateCameraMotion(dt, still, nullptr);
    EXPECT_EQ(m_filter->GetMotionRate(), 0.0f);
    // Puts non-zero values into the filter first, so that the zero frame time in the next call is
    // seen to clear them instead of finding them already at 0.
    m_filter->UpdateCameraMotion(dt, still, &fast);
    m_filter->UpdateCameraMotion(0.0f, still, &fast);
    EXPECT_EQ(m_filter->GetMotionRate(), 0.0f);
    EXPECT_EQ(m_filter->GetMoveSpeed(), 0.0f);
    EXPECT_EQ(m_filter->GetRotationSpeed(), 0.0f);
    EXPECT_EQ(m_filter->GetDetectTimer(), 0.0f);
}

TEST_F(Lens, VelocityWriteRecordsOnlyWhileTheCameraMovesFast) {
    const Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    LensContext idle;
    // The motion rate is still 0 here, and that alone makes the filter refuse.
    EXPECT_FALSE(RecordAndReplay(idle, [&](GXDrawCommandList& l) {
        return m_filter->RecordCameraVelocity(&l, 50, 0, m_depth, identity);
    }));

    m_filter->param.cameraMotionMoveThreshold = 0.0f;
    m_filter->param.cameraMotionDetectTime = 0.0f;
    m_filter->UpdateCameraMotion(0.1f, identity, &identity);
    ASSERT_EQ(m_filter->GetMotionRate(), 1.0f);
    LensContext context;
    context.projection = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 2, 1}, {0, 0, -3, 0}}};
    EXPECT_TRUE(RecordAndReplay(context, [&](GXDrawCommandList& l) {
        // The list's own view-projection is passed as the previous one, so previous and current
        // cameras match and the reprojection has to be the identity.
        return m_filter->RecordCameraVelocity(&l, 50, 0, m_depth, l.GetViewProjectionMatrix());
    }));
    ASSERT_EQ(context.passes.size(), 1u);
    EXPECT_EQ(context.passes[0].program, "MotionBlurWriteCMBVelocity.fpo");
    EXPECT_EQ(context.passes[0].textures.at(1), m_depth);
    EXPECT_EQ(context.constants[40][0], 0.5f);
    EXPECT_EQ(context.constants[34], (std::vector<zk_float32>{2.0f, -3.0f, 0.0f, 0.0f}));
    // An unmoved camera maps every texture coordinate onto itself.
    for (int c = 0; c < 4; ++c) {
        // The matrix takes four registers from c35 on. For an identity, component r of register 35
        // + c is 1 where c equals r.
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(context.constants[35 + c][r], c == r ? 1.0f : 0.0f, 1e-5f);
    }
    // A previous frame shifted by one clip unit in x moves texture coordinates by a half.
    const Matrix44 shifted{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}};
    const Matrix44 m = GXLensSimulationFilter::MakeReprojection(identity, shifted);
    // Clip space is 2 wide and texture space 1, so a shift of 1 becomes 0.5 in the translation
    // row. The scale in row 0 stays 1.
    EXPECT_NEAR(m.row[3].x, 0.5f, 1e-6f);
    EXPECT_NEAR(m.row[0].x, 1.0f, 1e-6f);
}

TEST_F(Lens, TunablesRegisterInTheirGroup) {
    // Declared outside the inner block so that it outlives the registry, which uses it.
    ZKTest::CountingAllocator allocator;
    {
        MetaInfoRegistry registry(&allocator);
        registry.BeginRegistration(&allocator);
        // Has to sit between BeginRegistration and EndRegistration; the lookups follow once
        // registration is closed.
        m_filter->RegisterTunables(registry);
        registry.EndRegistration();
        MetaInfoEntry entry;
        ASSERT_TRUE(registry.FindEntry(&entry, "LensSimulation", "FilmSize(mm)"));
        // The entry points at the filter's own field, so a change made through the registry acts
        // on this filter directly.
        EXPECT_EQ(entry.target, &m_filter->param.filmSize);
        // The label is in millimetres and the scale is 1000, so a stored 0.024 is presented as 24.
        // The cast relies on the entry being a float one.
        EXPECT_EQ(static_cast<const MetaInfoParam<zk_float32>*>(entry.range)->scale, 1000.0f);
        ASSERT_TRUE(registry.FindEntry(&entry, "LensSimulation", "Av (絞り値)"));
        EXPECT_EQ(entry.target, &m_filter->param.apertureValue);
        ASSERT_TRUE(registry.FindEntry(&entry, "LensSimulation", "CoCMode"));
        EXPECT_NE(entry.choices, nullptr);
        ASSERT_TRUE(registry.FindEntry(&entry, "LensSimulation", "Current CMB Rate"));
        EXPECT_EQ(entry.kind, kMetaInfoEntryMonitor);
        ASSERT_TRUE(registry.FindEntry(&entry, "LensSimulation", "CoCBlurCount"));
        EXPECT_EQ(entry.target, &m_filter->param.cocBlurCount);
    }
}

}  // namespace GXLensSimulationFilterTest
