// The default shader context on a recording draw context: program variants, the constants each
// operation sets (depth range, light record, target size, soft edge, point sprites, multi-texture
// block, distance fade, environment colour, bump lighting), the blend set-up by draw group, and the
// program entry each selection binds.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "SfxFramework/Shader/SfxShaderManagerTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace SfxFxDefaultShaderContextTestDetail {

using FXActionTestSupport::ParamStore;
using Log = std::vector<std::string>;

// Equality is exact, with no tolerance, so expected values must be ones the float arithmetic
// reaches exactly; the tests use EXPECT_NEAR or EXPECT_FLOAT_EQ elsewhere.
struct Reg {
    zk_float32 x, y, z, w;
    bool operator==(const Reg& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};
// Lets a failed comparison print the four numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Reg& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.z << ", " << r.w << ")";
}

// Records every register, state and binding it is given; render target 0 is the test's surface.
class RecordingDrawContext : public IDrawContext {
public:
    // Each register is four floats, so register start + i comes from data[4 * i] onwards. The log
    // shows the start and the count, for example "vs 8x4" for a matrix.
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i)
            vs[start + i] = Reg{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
        log.push_back("vs " + std::to_string(start) + "x" + std::to_string(count));
    }
    // Unlike the vertex form, the log line has just the first register, so the number of registers
    // set can be seen only in the ps map.
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i)
            ps[start + i] = Reg{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
        log.push_back("ps " + std::to_string(start));
    }
    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        rs[index] = value;
        log.push_back("rs " + std::to_string(index) + "," + std::to_string(value));
    }
    void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) override {
        log.push_back("ss" + std::to_string(sampler) + " " + std::to_string(index) + "," +
                      std::to_string(value));
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        log.push_back("tex" + std::to_string(sampler) + " " +
                      std::to_string(reinterpret_cast<zk_uintptr>(texture)));
        return true;
    }
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override {
        vertexShader = shader;
        log.push_back("vertex program");
    }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override {
        pixelShader = shader;
        log.push_back("fragment program");
    }
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) override {
        vertexDeclaration = declaration;
        log.push_back("declaration");
        return true;
    }
    // Null, the starting value of target, stands for a context without a render target; tests use
    // that to skip the work that depends on the target's size.
    ZKGR::ZKSurface* GetRenderTarget(zk_int32 index) override { return index == 0 ? target : nullptr; }
    // Goes through the base class's view set-up with identity matrices, since the width is the one
    // value the point sprite test needs to vary.
    void SetViewportWidth(zk_int32 width) {
        SetViewMatrices(Matrix44::Identity(), Matrix44::Identity(), width, 720, 1.0f, 1.0f);
    }
    zk_int32 Count(const std::string& entry) const {
        zk_int32 n = 0;
        for (const std::string& e : log) n += e == entry ? 1 : 0;
        return n;
    }

    // The maps keep the last value written to each register or state. A test erases a key before a
    // call to prove that the call does not write it again.
    std::map<zk_uint32, Reg> vs, ps;
    std::map<zk_int32, zk_uint32> rs;
    Log log;
    // Borrowed from the test that creates the surface, which has to clear it before the surface
    // goes.
    ZKGR::ZKSurface* target = nullptr;
    ZKGR::ZKVertexShader* vertexShader = nullptr;
    ZKGR::ZKPixelShader* pixelShader = nullptr;
    ZKGR::ZKVertexDeclaration* vertexDeclaration = nullptr;
};

// A system whose scene light, scene texture and draw groups the test gives.
class SceneSystem : public SfxSystem {
public:
    SceneSystem() : SfxSystem(ZKKR::GetDefaultHeap()) {}
    // The outputs are filled even when found is false, so a test of the failure looks at the
    // result and not at the values. The record must have room for two Vector4.
    bool GetSceneLight(zk_int32 index, Vector4* position, Vector4* colour, void* record) override {
        lights.push_back(index);
        *position = first;
        *colour = second;
        std::memcpy(record, terms, sizeof(terms));
        return found;
    }
    // A marker and not a real object; it shows up in the log as "tex2 77".
    ZKGR::ZKTextureBase* GetSceneTextureObject() override {
        return reinterpret_cast<ZKGR::ZKTextureBase*>(77);
    }
    const zk_int32* GetDrawGroupIds() const override { return groups; }

    zk_int32 groups[8] = {39, 40, 54, 38, 44, 49, 27, 34};
    Vector4 first{1.0f, 2.0f, 3.0f, 4.0f};
    Vector4 second{5.0f, 6.0f, 7.0f, 8.0f};
    // The fourth component of the first vector is a factor for its other three; it is 2 so that
    // leaving the scaling out changes the result.
    Vector4 terms[2] = {{1.0f, 2.0f, 3.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    bool found = true;
    std::vector<zk_int32> lights;
};

// The context is built without a shader manager, so these tests see the constants and states it
// sends but no program bindings. Those are tested further down with a loaded manager.
class ShaderContextTest : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        storage = std::make_unique<ParamStore>();
        system = std::make_unique<SceneSystem>();
        context = std::make_unique<SfxFxDefaultShaderContext>(system.get(), nullptr);
        context->SetDrawContext(&dc);
    }
    // Taken down in the reverse order of use: the context points at the system, and the stored
    // parameters must go before the base class ends the effect environment.
    void TearDown() override {
        context.reset();
        system.reset();
        storage.reset();
        EnvironmentTest::TearDown();
    }
    ParamStore& store() { return *storage; }
    // An item whose list is the entries (floats where only a number is given).
    FX4CG::FXCGShaderDrawItem Item(std::vector<FFX::FXParam*> entries) {
        FX4CG::FXCGShaderDrawItem item;
        item.params = ClusterDrawParamList::Of(store().List(entries));
        return item;
    }
    // Gives n null entries. A null entry means the item does not set that position, so the reader
    // falls back to its default there.
    std::vector<FFX::FXParam*> Nones(zk_int32 n) {
        return std::vector<FFX::FXParam*>(static_cast<zk_size_t>(n));
    }
    // at() throws if the register was never written, so a missing write fails the test instead of
    // reading as zeros.
    Reg PS(zk_uint32 r) { return dc.ps.at(r); }
    Reg VS(zk_uint32 r) { return dc.vs.at(r); }

    std::unique_ptr<ParamStore> storage;
    std::unique_ptr<SceneSystem> system;
    RecordingDrawContext dc;
    std::unique_ptr<SfxFxDefaultShaderContext> context;
};

// The variant depends on the program asked for, the draw argument, the two switches and the pair.
// For program 14 with both switches on, the pair's second value matters only when the first is
// set: {1, 0} gives 41 and {1, 1} gives 42, but {0, 1} stays at 40 like {0, 0}.
TEST_F(ShaderContextTest, VariantsFollowDrawArgumentSwitchesAndPair) {
    struct Case {
        zk_int32 program, drawArgument, overlay, volume;
        ClusterSwitchPair pair;
        zk_int32 expected;
    };
    const Case cases[] = {
        {14, 0, 1, 1, {0, 0}, 40}, {14, 0, 1, 1, {1, 1}, 42}, {14, 0, 1, 1, {1, 0}, 41},
        {14, 0, 1, 1, {0, 1}, 40}, {12, 0, 1, 0, {0, 0}, 51}, {3, 1, 0, 1, {0, 0}, 1},
        {16, 0, 1, 1, {1, 0}, 50}, {13, 0, 0, 0, {1, 2}, 13}, {2, 1, 1, 0, {0, 0}, 23},
        {22, 1, 0, 0, {0, 0}, 21}, {92, 0, 0, 0, {1, 5}, 93}, {79, 0, 0, 0, {1, 0}, 80},
        {60, 1, 1, 1, {1, 1}, 60}, {13, 0, 0, 0, {0, 1}, 13},
    };
    for (const Case& c : cases) {
        // The draw argument is state of the context that lasts between calls, so each case sets
        // its own.
        context->SetDrawArgument(c.drawArgument);
        ClusterDrawParams params;
        params.overlay = c.overlay;
        params.volume = c.volume;
        EXPECT_EQ(context->SelectProgramVariant(c.program, params, c.pair), c.expected) << c.program;
    }
}

TEST_F(ShaderContextTest, DepthRangeLightRecordAndSwitchRegisters) {
    // Both stages get the same register. The second value is the length of the range, 100 - 1 =
    // 99.
    context->SetDepthRange(1.0f, 100.0f);
    EXPECT_EQ(VS(0), (Reg{100.0f, 99.0f, 100.0f, 1.0f}));
    EXPECT_EQ(PS(0), (Reg{100.0f, 99.0f, 100.0f, 1.0f}));

    zk_float32 record[25];
    // Each word holds its index plus one, so an expected 21 means word 20 of the record and 17
    // means word 16.
    for (zk_int32 i = 0; i < 25; ++i) record[i] = static_cast<zk_float32>(i + 1);
    struct Case {
        zk_float32 word25, expected;
    };
    // The last word is turned into its reciprocal, 4 giving 0.25. A negative word gives 0, and
    // zero gives a large finite number, so no division by zero reaches the shader.
    for (const Case& c : {Case{-2.0f, 0.0f}, Case{4.0f, 0.25f}, Case{0.0f, 2139095040.0f}}) {
        record[24] = c.word25;
        context->SetLightRecord(record, Vector4{7.0f, 8.0f, 9.0f, 10.0f});
        EXPECT_EQ(PS(6), (Reg{21.0f, c.expected, 0.0f, 0.0f})) << c.word25;
    }
    // Words 16 to 19 are spread over separate registers, one in the x of each, with the rest zero.
    EXPECT_EQ(PS(7), (Reg{17.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(PS(10), (Reg{20.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(PS(20), (Reg{1.0f, 2.0f, 3.0f, 4.0f}));
    // The fourth component, given as 10, is replaced by 0.
    EXPECT_EQ(VS(22), (Reg{7.0f, 8.0f, 9.0f, 0.0f}));

    // Any non-zero switch counts as on: 3 sets ones, not threes.
    context->SetVertexSwitch(3);
    EXPECT_EQ(VS(26), (Reg{1.0f, 1.0f, 1.0f, 1.0f}));
    context->SetVertexSwitch(0);
    EXPECT_EQ(VS(26), (Reg{0.0f, 0.0f, 0.0f, 0.0f}));
    const Vector4 extra[3] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    context->SetExtraPixelVectors(extra);
    // The third vector lands in 18, so the block of three starts at 16.
    EXPECT_EQ(PS(18), (Reg{3.0f, 3.0f, 3.0f, 3.0f}));
    Matrix44 m = Matrix44::Identity();
    // Translation values in the last row show where that row ends up: a matrix starting at
    // register 8 has it in 11, and one starting at 4 has it in 7.
    m.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    dc.log.clear();
    context->SetViewProjectionMatrix(m);
    context->SetAuxMatrix(m);
    EXPECT_EQ(dc.log, (Log{"vs 8x4", "vs 4x4"}));
    EXPECT_EQ(VS(11), (Reg{4.0f, 5.0f, 6.0f, 1.0f}));
    EXPECT_EQ(VS(7), (Reg{4.0f, 5.0f, 6.0f, 1.0f}));
    // -1 is the answer for no override.
    EXPECT_EQ(context->QueryProgramOverride(1, 2, 3), -1);
}

// Stage 0 goes to the vertex registers and stage 1 to the pixel registers, in the order the
// constants were added. Stage 2 is accepted into the table but sends nothing.
TEST_F(ShaderContextTest, CommitConstantsSetsTheSystemsTableByStage) {
    ASSERT_TRUE(system->AddShaderConstant(0, 22, Vector4{1.0f, 2.0f, 3.0f, 4.0f}));
    ASSERT_TRUE(system->AddShaderConstant(1, 220, Vector4{5.0f, 6.0f, 7.0f, 8.0f}));
    ASSERT_TRUE(system->AddShaderConstant(2, 99, Vector4{9.0f, 9.0f, 9.0f, 9.0f}));
    context->CommitConstants();
    EXPECT_EQ(dc.log, (Log{"vs 22x1", "ps 220"}));
    EXPECT_EQ(VS(22), (Reg{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(PS(220), (Reg{5.0f, 6.0f, 7.0f, 8.0f}));
}

// The scene's two vectors are first scaled: (1, 2, 3) times its fourth component 2 gives (2, 4,
// 6). The first term is then the difference of the two, 2 - 1 = 1 in x, and the second is their
// mean, (2 + 1) / 2 = 1.5.
TEST_F(ShaderContextTest, LightTermsAndBumpLightingComeFromTheSceneLight) {
    Vector4 position, colour, terms[2];
    EXPECT_TRUE(context->GetLightTerms(2, 0, &position, &colour, terms));
    // A' = (2, 4, 6, 2), B' = (1, 1, 1, 1).
    EXPECT_EQ((Reg{terms[0].x, terms[0].y, terms[0].z, terms[0].w}), (Reg{1.0f, 3.0f, 5.0f, 0.0f}));
    EXPECT_EQ((Reg{terms[1].x, terms[1].y, terms[1].z, terms[1].w}), (Reg{1.5f, 2.5f, 3.5f, 0.0f}));
    EXPECT_EQ(position.x, 1.0f);
    system->found = false;
    EXPECT_FALSE(context->GetLightTerms(2, 0, &position, &colour, terms));

    // Program 3 with a light keeps its bump form: A'' = (4, 8, 12, 1), B'' = (1, 1, 1, 1).
    FX4CG::FXCGProgramRequest request;
    request.program = 3;
    request.light = 5;
    context->SelectSpriteProgram(request);
    EXPECT_EQ(system->lights.back(), 5);
    EXPECT_EQ(VS(1), (Reg{5.0f, 6.0f, 7.0f, 8.0f}));
    EXPECT_EQ(PS(11), (Reg{5.0f, 6.0f, 7.0f, 8.0f}));
    EXPECT_EQ(PS(1), (Reg{1.0f, 2.0f, 3.0f, 4.0f}));
    // The bump form scales by the factor once more, so x is 4 - 1 = 3 here and (4 + 1) / 2 = 2.5
    // in the next register. The fourth component is 1, not 0 as in the terms above.
    EXPECT_EQ(PS(2), (Reg{3.0f, 7.0f, 11.0f, 1.0f}));
    EXPECT_EQ(PS(3), (Reg{2.5f, 4.5f, 6.5f, 1.0f}));
    // Without a light, 3 becomes 2 and no light is asked for.
    system->lights.clear();
    request.light = -1;
    context->SelectSpriteProgram(request);
    context->SelectBasicProgram(request);
    EXPECT_TRUE(system->lights.empty());
}

// The fade works on squared distances. For far 4/8 at distance 5 it is 1 - (25 - 16) / (64 - 16) =
// 0.8125; for near 3/1 at distance 2 it is (4 - 1) / (9 - 1) = 0.375. Results are held at 0 from
// below, and a negative start switches that side off.
TEST_F(ShaderContextTest, DistanceFadeCases) {
    struct Case {
        zk_float32 nearStart, farStart, nearEnd, farEnd, distance, expected;
    };
    const Case cases[] = {
        {-1.0f, 4.0f, -1.0f, 8.0f, 5.0f, 0.8125f},  // far 4/8 at D = 25
        {-1.0f, 4.0f, -1.0f, -1.0f, 4.2f, 0.0f},    // negative far end: a range of 1 (D - 16 = 1.64)
        {-1.0f, 4.0f, -1.0f, 8.0f, 4.0f, 1.0f},     // exactly at the far start keeps it
        {3.0f, -1.0f, 1.0f, -1.0f, 2.0f, 0.375f},   // near 3/1 at D = 4
        {3.0f, -1.0f, 3.0f, -1.0f, 2.0f, 0.0f},     // equal near start and end
        {3.0f, -1.0f, 1.0f, -1.0f, 3.0f, 1.0f},     // exactly at the near start keeps it
        {-1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f},    // a far start of 0 fades beyond 0
        {-1.0f, 0.0f, -1.0f, -1.0f, 0.5f, 0.75f},
        {-1.0f, -1.0f, -1.0f, -1.0f, 1000.0f, 1.0f},  // nothing set
    };
    // Kept away from the origin so that a fade measured from the origin instead of the camera
    // would give wrong results.
    const Vector4 camera{1.0f, 1.0f, 1.0f, 1.0f};
    for (const Case& c : cases) {
        FX4CG::FXCGShaderDrawItem item;
        item.cameraPosition = &camera;
        // Moves the item along one axis only, so its distance from the camera is exactly the
        // case's value.
        item.position = Vector4{1.0f, 1.0f + c.distance, 1.0f, 1.0f};
        ClusterDrawParams params;
        params.nearStart = c.nearStart;
        params.farStart = c.farStart;
        params.nearEnd = c.nearEnd;
        params.farEnd = c.farEnd;
        EXPECT_NEAR(SfxFxDefaultShaderContext::ComputeDistanceFade(&item, params), c.expected, 1e-5f)
            << c.distance;
    }
    // Without a camera the item's distance is from the origin; it reaches PS 213 (far 4/8 at 5).
    FX4CG::FXCGShaderDrawItem item =
        Item({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, store().Float(4.0f), nullptr, nullptr,
              nullptr, store().Float(8.0f)});
    // The distance from the origin is 5 (9 + 16 = 25), and the list gives the far start at
    // position 6 and the far end at position 10, so the first case's 0.8125 must come out again.
    item.position = Vector4{0.0f, 3.0f, 4.0f, 1.0f};
    FX4CG::FXCGProgramRequest request;
    request.item = &item;
    context->SelectSpriteProgram(request);
    EXPECT_EQ(PS(213), (Reg{0.8125f, 0.0f, 0.0f, 0.0f}));
}

// The sprite reader takes the colour from list position 2 and the soft range from position 7; the
// remaining values come from the environment source the item points at.
TEST_F(ShaderContextTest, SpriteReaderSetsColourEnvironmentAndSoftEdge) {
    const Vector4 second{0.5f, 0.5f, 0.5f, 0.5f};
    SfxFxColourSource source;
    source.vector2 = &second;
    source.inlineVector1 = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    source.inlineVector3 = Vector4{0.0f, 0.0f, 3.0f, 0.0f};
    source.value = 9.0f;
    std::vector<FFX::FXParam*> entries = Nones(9);
    entries[2] = store().Keep(std::make_unique<FFX::FXRGBAParamReal>(Vector4{1.0f, 0.5f, 0.25f, 1.0f}));
    entries[7] = store().Float(0.0f);
    FX4CG::FXCGShaderDrawItem item = Item(entries);
    // The item holds just a pointer, so the source must live as long as the item is used.
    item.environment = &source;
    FX4CG::FXCGProgramRequest request;
    request.item = &item;
    context->SelectSpriteProgram(request);
    // The item's colour times the environment's 0.5, component by component: 1, 0.5, 0.25, 1
    // become 0.5, 0.25, 0.125, 0.5.
    EXPECT_EQ(PS(201), (Reg{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(PS(217), (Reg{0.0f, 0.0f, 3.0f, 0.0f}));
    EXPECT_EQ(PS(218), (Reg{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(PS(219), (Reg{9.0f, 0.0f, 0.0f, 0.0f}));
    // A soft range of 0 is raised to 0.001 and still counts as on, which the 0 in x shows; a
    // negative range puts 1 there instead.
    EXPECT_EQ(VS(241), (Reg{0.0f, 0.001f, 0.0f, 0.0f}));
    // The no-environment flag (item 8) keeps the item's own colour.
    entries[8] = store().Int(1);
    item = Item(entries);
    item.environment = &source;
    request.item = &item;
    context->SelectSpriteProgram(request);
    EXPECT_EQ(PS(201), (Reg{1.0f, 0.5f, 0.25f, 1.0f}));
    // A negative soft range turns the soft edge off; no list: the soft range is not set.
    entries[7] = store().Float(-3.0f);
    item = Item(entries);
    request.item = &item;
    context->SelectSpriteProgram(request);
    EXPECT_EQ(VS(241), (Reg{1.0f, 0.0f, 0.0f, 0.0f}));
    // Without the erase the colour from the call before would still be in the map, and the check
    // below could not show that a null item writes none.
    dc.ps.erase(201);
    request.item = nullptr;
    context->SelectSpriteProgram(request);
    EXPECT_EQ(VS(241), (Reg{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(dc.ps.count(201), 0u);
    // The line reader (program 4 only): colour (1, 1, 1, 1) times the environment's.
    item = Item({nullptr, nullptr, store().Int(0)});
    item.environment = &source;
    context->SelectSimpleProgram(4, &item);
    EXPECT_EQ(PS(201), (Reg{0.5f, 0.5f, 0.5f, 0.5f}));
    dc.ps.erase(201);
    // Program 5 gets the same item, yet its colour is not read.
    context->SelectSimpleProgram(5, &item);
    EXPECT_EQ(dc.ps.count(201), 0u);
}

// List positions 4, 5 and 6 choose how the texture layers combine, and position 7 is a colour
// passed on to register 208. The cases vary the three modes and look at the registers that depend
// on them.
TEST_F(ShaderContextTest, MultiTextureBlock) {
    struct Case {
        zk_int32 ma, mb, mc;
        zk_uint32 reg;
        Reg expected;
    };
    const Case cases[] = {
        {0, 1, 0, 204, {1, 1, 1, 0}}, {0, 2, 0, 204, {1, 1, 1, 1}}, {2, 0, 1, 206, {1, 1, 1, 0}},
        {1, 0, 1, 206, {1, 1, 1, 1}}, {2, 0, 2, 206, {1, 1, 1, 1}}, {1, 2, 0, 202, {0, 0, 1, 1}},
        {2, 0, 1, 203, {0, 1, 0, 0}}, {1, 0, 2, 203, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<FFX::FXParam*> entries = Nones(8);
        entries[4] = store().Int(c.ma);
        entries[5] = store().Int(c.mb);
        entries[6] = store().Int(c.mc);
        entries[7] = store().Keep(std::make_unique<FFX::FXRGBAParamReal>(Vector4{7.0f, 7.0f, 7.0f, 7.0f}));
        FX4CG::FXCGShaderDrawItem item = Item(entries);
        FX4CG::FXCGProgramRequest request;
        request.program = 64;
        request.item = &item;
        context->SelectClusterProgram(request);
        EXPECT_EQ(PS(c.reg), c.expected) << c.ma << c.mb << c.mc << " " << c.reg;
        EXPECT_EQ(PS(208), (Reg{7, 7, 7, 7}));
        // The remaining positions are absent here, so these four registers show the defaults of
        // the block.
        EXPECT_EQ(PS(209), (Reg{0, 0, 0, 0}));
        EXPECT_EQ(PS(211), (Reg{1, 1, 1, 1}));
        EXPECT_EQ(PS(212), (Reg{1, 1, 1, 1}));
        EXPECT_EQ(VS(221), (Reg{0, 0, 0, 0}));
    }
    // Scalars 10-15 fill 211 and 212.
    std::vector<FFX::FXParam*> entries = Nones(16);
    for (zk_int32 i = 10; i < 16; ++i)
        entries[static_cast<zk_size_t>(i)] = store().Float(static_cast<zk_float32>(i));
    FX4CG::FXCGShaderDrawItem item = Item(entries);
    FX4CG::FXCGProgramRequest request;
    request.program = 13;
    request.item = &item;
    context->SelectClusterProgram(request);
    // Positions 10 to 13 fill one register and 14 and 15 the first half of the next; its other two
    // components keep their default of 1.
    EXPECT_EQ(PS(211), (Reg{10, 11, 12, 13}));
    EXPECT_EQ(PS(212), (Reg{14, 15, 1, 1}));
    // A sprite program of the cluster path reads the sprite positions: no combine block.
    dc.ps.erase(202);
    // Program 0 uses the sprite layout even when it comes through the cluster path, so the erased
    // combine register must stay unset.
    request.program = 0;
    context->SelectClusterProgram(request);
    EXPECT_EQ(dc.ps.count(202), 0u);
}

TEST_F(ShaderContextTest, PointSpriteConstantsAndStates) {
    // Declared before the surface, so it is destroyed after it.
    ZKTest::HeadlessDrawDeviceScope device;
    ASSERT_TRUE(device.Ready());
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> surface(ZKGR::NewGfxObject<ZKGR::ZKSurface>(heap, device.Get(), heap));
    ASSERT_TRUE(surface->Create(1280, 720, 6, 0, nullptr));
    dc.target = surface.Get();
    // Point sizes are scaled by the target width over the viewport width. With 1280 over 640 the
    // factor is 2, so the sizes 3 and 5 become 6 and 10.
    dc.SetViewportWidth(640);

    std::vector<FFX::FXParam*> entries = Nones(7);
    entries[5] = store().Float(3.0f);
    entries[6] = store().Float(5.0f);
    FX4CG::FXCGShaderDrawItem item = Item(entries);
    FX4CG::FXCGPointSpriteRequest request;
    request.program = 0;
    request.item = &item;
    context->SelectPointSpriteProgram(request);
    EXPECT_EQ(VS(201), (Reg{6.0f, 10.0f, 720.0f, 1280.0f}));
    EXPECT_EQ(dc.rs.at(42), 1u);
    EXPECT_EQ(dc.rs.at(46), 0u);
    // Render states carry 32-bit integers, so float values are passed as their bit patterns.
    EXPECT_EQ(dc.rs.at(44), std::bit_cast<zk_uint32>(1.0f));
    EXPECT_EQ(dc.rs.at(45), std::bit_cast<zk_uint32>(9999.0f));
    // Absent sizes are -1.
    item = Item(Nones(3));
    context->SelectPointSpriteProgram(request);
    // The default of -1 goes through the same scaling, which makes it -2. It stays negative, so an
    // absent size can still be told from a real one.
    EXPECT_EQ(VS(201), (Reg{-2.0f, -2.0f, 720.0f, 1280.0f}));

    // PS 215 is the target's size and its inverse.
    FX4CG::FXCGProgramRequest sprite;
    context->SelectSpriteProgram(sprite);
    const Reg size = PS(215);
    EXPECT_EQ(size.x, 1280.0f);
    EXPECT_EQ(size.y, 720.0f);
    // The inverses are 1 / 1280 and 1 / 720; the second has no exact float value, hence the
    // tolerant comparison.
    EXPECT_FLOAT_EQ(size.z, 0.00078125f);
    EXPECT_FLOAT_EQ(size.w, 0.0013888889f);
    // The basic selection sets neither the target size nor the soft edge.
    dc.ps.erase(215);
    dc.vs.erase(241);
    context->SelectBasicProgram(sprite);
    EXPECT_EQ(dc.ps.count(215), 0u);
    EXPECT_EQ(dc.vs.count(241), 0u);
    // The surface ends with this test body, before the fixture's draw context, which must not keep
    // pointing at it.
    dc.target = nullptr;
}

// Each call logs eight fixed entries that bind the scene texture at sampler 2, then the blend
// states, then register 216. The states depend on both the mode and the draw group: mode 1 sends
// eight in group 44 but four in group 39.
TEST_F(ShaderContextTest, BlendSetUpByDrawGroup) {
    FX4CG::FXCGDrawContext target;
    target.drawGroupId = 44;
    context->ApplyBlendMode(2, &target);
    const Log prefix = {"rs 66,1", "tex2 77", "ss2 4,0", "ss2 5,1",
                        "ss2 6,1", "ss2 0,2", "ss2 1,2", "ss2 2,2"};
    EXPECT_EQ(Log(dc.log.begin(), dc.log.begin() + 8), prefix);
    EXPECT_EQ(PS(216), (Reg{1, 0, 0, 0}));
    struct Case {
        zk_int32 group, mode;
        Log states;
    };
    const Case cases[] = {
        {44, 0, {"rs 25,1", "rs 26,1", "rs 27,0", "rs 33,0", "rs 29,1", "rs 30,0", "rs 31,0", "rs 32,0"}},
        {44, 1, {"rs 25,1", "rs 26,1", "rs 27,0", "rs 33,0", "rs 29,4", "rs 30,5", "rs 31,0", "rs 32,5"}},
        {44, 3, {"rs 25,1", "rs 26,1", "rs 27,0", "rs 33,0", "rs 29,4", "rs 30,1", "rs 31,0", "rs 32,1"}},
        {44, 7, {"rs 25,1", "rs 26,1", "rs 27,0", "rs 33,0", "rs 29,1", "rs 30,0", "rs 31,0", "rs 32,0"}},
        {39, 0, {"rs 25,0"}},
        {39, 1, {"rs 25,1", "rs 27,0", "rs 29,4", "rs 30,5"}},
        {39, 2, {"rs 25,1", "rs 27,0", "rs 29,4", "rs 30,1"}},
        {39, 3, {"rs 25,1", "rs 27,2", "rs 29,4", "rs 30,1"}},
        {39, 4, {"rs 25,1", "rs 27,0", "rs 29,4", "rs 30,1"}},
        {39, 5, {"rs 25,0"}},
    };
    for (const Case& c : cases) {
        dc.log.clear();
        target.drawGroupId = c.group;
        context->ApplyBlendMode(c.mode, &target);
        // Cuts out the blend states between the fixed entries in front and the constant at the
        // end. If the set-up gains or loses a call, the 8 has to change with it.
        Log states(dc.log.begin() + 8, dc.log.end() - 1);
        EXPECT_EQ(states, c.states) << c.group << " " << c.mode;
        // The register is a flag that is 1 for mode 2 alone, in either group.
        EXPECT_EQ(PS(216), (Reg{c.mode == 2 ? 1.0f : 0.0f, 0, 0, 0})) << c.mode;
    }
}

// The draw context may be taken away at any time; each entry point called here must then return
// without touching the one set before.
TEST_F(ShaderContextTest, WithoutDrawContextNothingIsSent) {
    context->SetDrawContext(nullptr);
    FX4CG::FXCGDrawContext target;
    FX4CG::FXCGProgramRequest request;
    FX4CG::FXCGPointSpriteRequest points;
    context->ApplyBlendMode(1, &target);
    context->SelectSpriteProgram(request);
    context->SelectClusterProgram(request);
    context->SelectPointSpriteProgram(points);
    context->SetDepthRange(1.0f, 2.0f);
    context->CommitConstants();
    EXPECT_TRUE(dc.log.empty());
}

// The entries each selection binds, on a manager loaded from the sample shader binder.
TEST(ShaderContextBinding, SelectionsBindTheVariantsEntry) {
    SfxShaderManagerTestSupport::ShaderWorld world;
    ASSERT_TRUE(world.ready);
    SfxFxShaderManager manager(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(manager.Initialize(world.Resources()));
    // Initialize has to come first. The entries compared below get their programs from this call.
    manager.LoadPrograms();
    RecordingDrawContext dc;
    SfxFxDefaultShaderContext context(world.system.get(), &manager);
    context.SetDrawContext(&dc);
    // All three parts must match the entry, so a selection that mixes programs of two entries
    // fails.
    auto bound = [&](zk_int32 entry) {
        const SfxFxProgramEntry* e = manager.GetProgramEntry(entry);
        return dc.vertexShader == e->vertexProgram.Get() && dc.pixelShader == e->fragmentProgram.Get() &&
               dc.vertexDeclaration == e->vertexDeclaration.Get();
    };
    // If entries 23 and 2 shared a vertex program, the checks below could pass for the wrong
    // variant.
    ASSERT_NE(manager.GetProgramEntry(23)->vertexProgram.Get(),
              manager.GetProgramEntry(2)->vertexProgram.Get());
    {
        // Program 3 without a light, second view, overlay: 3 -> 2 -> 0 -> 23.
        ParamStore store;
        std::vector<FFX::FXParam*> entries(4);
        // Position 3 of the list is the overlay switch, which together with draw argument 1 leads
        // to entry 23.
        entries[3] = store.Int(1);
        FX4CG::FXCGShaderDrawItem item;
        item.params = ClusterDrawParamList::Of(store.List(entries));
        context.SetDrawArgument(1);
        FX4CG::FXCGProgramRequest request;
        request.program = 3;
        request.item = &item;
        context.SelectSpriteProgram(request);
        EXPECT_TRUE(bound(23));
        // Binding takes the index as it is; the point sprite and cluster paths leave 52 and up alone.
        context.BindProgram(request);
        EXPECT_TRUE(bound(3));
        request.program = 60;
        context.SelectClusterProgram(request);
        EXPECT_TRUE(bound(60));
        FX4CG::FXCGPointSpriteRequest points;
        points.program = 3;
        points.item = &item;
        // Without a render target the point-sprite reader does not run: no overlay, 3 -> 1.
        context.SelectPointSpriteProgram(points);
        EXPECT_TRUE(bound(1));
        // The draw argument would otherwise carry over and change the variants picked by the
        // selections below.
        context.SetDrawArgument(0);
    }
    FX4CG::FXCGProgramRequest request;
    // Without a light program 1 falls back to 0. Light 0 is a valid index, so with it the program
    // stays 1; it takes a negative index to mean no light.
    request.program = 1;
    context.SelectClusterProgram(request);
    EXPECT_TRUE(bound(0));
    request.light = 0;
    context.SelectBasicProgram(request);
    EXPECT_TRUE(bound(1));
    context.SelectSimpleProgram(4, nullptr);
    EXPECT_TRUE(bound(4));
    // The three bindings go in order; an index outside the table binds nothing.
    dc.log.clear();
    context.SelectSimpleProgram(5, nullptr);
    EXPECT_EQ(dc.log, (Log{"vertex program", "fragment program", "declaration"}));
    // Cleared after the valid selection, so the two bad indices, one past the end and one
    // negative, must leave the log empty.
    dc.log.clear();
    context.SelectSimpleProgram(200, nullptr);
    context.SelectSimpleProgram(-1, nullptr);
    EXPECT_TRUE(dc.log.empty());
}

}  // namespace SfxFxDefaultShaderContextTestDetail
