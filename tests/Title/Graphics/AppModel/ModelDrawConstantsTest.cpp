/*
 * Runs SetupModelDrawConstants against a recording context and checks which registers, textures
 * and draw-data fields it leaves behind. The inputs come from the request, from static services
 * and systems, and from state registered per pass; the fixture sets up the static part and clears
 * it again after each test. Most checks use fake texture addresses, while the environment and
 * screen-size cases add a headless device because they need real cubes and surfaces. Recorded
 * values stay until overwritten or cleared, so tests that expect something to be absent clear the
 * maps or use fresh draw data first.
 */
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/LightingSystem.h"
#include "Title/Source/Graphics/AppModel/PassEnvironment.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace ModelDrawConstantsTest {

// Keeps the last value of every constant register, texture and sampler preset.
class ConstantsContext : public IDrawContext {
public:
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        // A register is four floats wide, so register start + i takes the floats from 4 * i to 4 *
        // i + 3.
        for (zk_uint32 i = 0; i < count; ++i) ps[start + i] = Vector4{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
    }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i) vs[start + i] = Vector4{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        textures[sampler] = texture;
        return true;
    }
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) override { presets[sampler] = handle; }
    // Only target 0 can be present. Leaving target and depth null stands for a pass without
    // surfaces, which the screen-size test relies on.
    ZKGR::ZKSurface* GetRenderTarget(zk_int32 index) override { return index == 0 ? target : nullptr; }
    ZKGR::ZKSurface* GetDepthStencil() override { return depth; }
    // Asks with count because indexing the map would insert a zero vector, and a register that was
    // not written would then look like one written with zeros.
    bool HasPs(zk_uint32 reg) const { return ps.count(reg) != 0; }

    std::map<zk_uint32, Vector4> ps;
    std::map<zk_uint32, Vector4> vs;
    std::map<zk_int32, ZKGR::ZKTextureBase*> textures;
    std::map<zk_int32, const SamplerStateDesc* const*> presets;
    ZKGR::ZKSurface* target = nullptr;
    ZKGR::ZKSurface* depth = nullptr;
};

void ExpectVector(const Vector4& v, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w, const char* what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}

// A phantom row: five colours, the intensity at 20, flag bytes at 29 and 30.
ZKTest::ParamTableRow PhantomRow(zk_uint32 id, zk_uint8 colourByte, zk_float32 intensity, zk_uint8 flag29,
                                 zk_uint8 flag30) {
    ZKTest::ParamTableRow row;
    row.id = id;
    // Fills all 32 bytes with the colour byte, so the colours share one value in every channel,
    // alpha included. The intensity and the flags are then written over bytes 20 to 23, 29 and 30.
    row.data.assign(32, colourByte);
    std::memcpy(row.data.data() + 20, &intensity, 4);
    row.data[29] = flag29;
    row.data[30] = flag30;
    return row;
}

// A wet-aspect row: colour bytes, then floats at 4, 8, 12 and 16.
ZKTest::ParamTableRow WetRow(zk_uint32 id, const zk_uint8 (&colour)[4], const zk_float32 (&floats)[4]) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.assign(colour, colour + 4);
    // Growing from 4 to 20 bytes makes room for the four floats that the copy below places right
    // after the colour.
    row.data.resize(20);
    std::memcpy(row.data.data() + 4, floats, 16);
    return row;
}

// Offers light vectors for index 1 only and counts how often it is applied, so a test can tell a
// set that was selected from one that was merely registered.
class TestLightingSet : public LightingSet {
public:
    void Apply(IDrawContext*) override { ++applied; }
    bool GetLightVectors(zk_uint32 index, Vector4& first, Vector4& second) const override {
        if (index != 1) return false;
        first = Vector4{2, 2, 2, 2};
        second = Vector4{0.5f, 0.25f, 0, 0};
        return true;
    }
    bool GetFlag() const override { return flag; }
    int applied = 0;
    bool flag = false;
};

class ModelDrawConstantsTest : public ::testing::Test {
protected:
    // The services are reset to their defaults before the fakes go in, so nothing set by an
    // earlier test carries over. Default texture n is Fake(n) and the default depth texture is
    // Fake(20), which lets a check against Fake(7), say, name the fallback it expects.
    void SetUp() override {
        AppFlverShaderSystem::SetCurrent(&system);
        LightingSystem::SetCurrent(&lighting);
        ModelDrawServices& services = ModelDrawServices::Current();
        services = ModelDrawServices{};
        for (int i = 0; i < ModelDrawServices::kDefaultTextureCount; ++i) services.defaultTextures[i] = Fake(i);
        services.defaultDepthTexture = Fake(20);
        request.head.drawType = 0;
    }
    // The static pointers refer to members of this fixture, and the two per-pass entries are keyed
    // by the address of its pass. All are cleared here, before those members are destroyed.
    void TearDown() override {
        system.SetAppearanceTables(nullptr);
        AppFlverShaderSystem::SetCurrent(nullptr);
        LightingSystem::SetCurrent(nullptr);
        ModelDrawServices::Current() = ModelDrawServices{};
        PassEnvironment::SetForPass(&pass, nullptr);
        ModelDrawPassState::SetForPass(&pass, nullptr);
    }
    // Stand-ins for textures the routine only hands on.
    ZKGR::ZKTextureBase* Fake(int n) { return reinterpret_cast<ZKGR::ZKTextureBase*>(&fakeTextures[n]); }
    // Reuses the fixture's dc, so fields written by one run are still there in the next. Tests
    // that need the starting values build their own AppFlverModelDC and call the setup function
    // directly.
    void Run(zk_int32 passKind = 34, zk_int32 subKind = 0, const GXDrawCommandList* onPass = nullptr) {
        SetupModelDrawConstants(&context, onPass, passKind, subKind, nullptr, &dc, request, request.settings);
    }
    // The written file is kept in a member so that its bytes outlive this call. The last line
    // registers the whole set of tables, including any wet-aspect data the test has put in
    // beforehand.
    void UsePhantomRows(std::vector<ZKTest::ParamTableRow> rows) {
        ZKTest::ParamTableDescription d;
        d.rows = std::move(rows);
        phantomFile = ZKTest::WriteParamTable(d);
        tables.phantom.SetData(phantomFile.bytes.data(), phantomFile.bytes.size());
        system.SetAppearanceTables(&tables);
    }

    zk_uint8 fakeTextures[32] = {};
    AppFlverShaderSystem system;
    LightingSystem lighting;
    ConstantsContext context;
    ModelDrawRequest request;
    // Must stay below context and request: members are built in order of declaration, and dc is
    // constructed with the addresses of both.
    AppFlverModelDC dc{&context, &request.params};
    GXDrawCommandList pass;
    AppChrAppearanceTables tables;
    ZKTest::ParamTableFile phantomFile;
    ZKTest::ParamTableFile wetFile;
};

TEST_F(ModelDrawConstantsTest, DrawTypesSelectShaderKindFlagsAndFeatures) {
    struct Case {
        zk_uint8 type;
        zk_int32 subKind;
        zk_int32 kind;
        zk_uint32 flags;
        zk_uint32 features;
    };
    // Types 1 and 2 share kind 2 and differ in their flag, 0x800 against 0x1000. For type 1 the
    // sub-kind adds a bit: 34 gives 0x800 + 0x20, and 2 gives 0x800 + 0x4.
    const Case cases[] = {
        {0, 0, 0, 0x1, 0x1FF},        {1, 0, 2, 0x800, 0xC3},       {1, 34, 2, 0x820, 0xC3},
        {1, 2, 2, 0x804, 0xC3},       {2, 0, 2, 0x1000, 0xC3},      {3, 0, 4, 0x305, 0xDF},
        {4, 0, 5, 0x501, 0x1FF},      {5, 0, 1, 0x8, 0xC3},         {6, 0, 0, 0x0, 0x3},
        {7, 0, 6, 0x1, 0x1AF},
    };
    for (const Case& c : cases) {
        // Fresh draw data for each case, so flags and masks from the previous draw type cannot
        // leak into this one.
        AppFlverModelDC data(&context, &request.params);
        request.head.drawType = c.type;
        SetupModelDrawConstants(&context, &pass, 34, c.subKind, nullptr, &data, request, request.settings);
        EXPECT_EQ(data.shaderKind, c.kind) << int(c.type) << "/" << c.subKind;
        EXPECT_EQ(data.shaderPass, c.kind) << "the materials' programs follow the kind";
        EXPECT_EQ(data.appFlags, c.flags) << int(c.type) << "/" << c.subKind;
        EXPECT_EQ(data.featureMask, c.features) << int(c.type) << "/" << c.subKind;
    }
    // Depth draws in sub-kind 34 write no colour and take blend override 0.
    AppFlverModelDC depth(&context, &request.params);
    request.head.drawType = 1;
    SetupModelDrawConstants(&context, &pass, 34, 34, nullptr, &depth, request, request.settings);
    EXPECT_EQ(depth.blendOverride, 0);
    // The stencil-reference switch marks with reference 1.
    request.params.stencilReferenceSwitch = 1;
    AppFlverModelDC marked(&context, &request.params);
    SetupModelDrawConstants(&context, &pass, 34, 2, nullptr, &marked, request, request.settings);
    // This is the 0x804 of type 1 in sub-kind 2 with bit 0x2 added by the switch.
    EXPECT_EQ(marked.appFlags, 0x806u);
}

TEST_F(ModelDrawConstantsTest, RequestAlphaBelowOpaqueSwitchesANoneOverrideToAlpha) {
    struct Case {
        zk_uint32 colour;
        zk_float32 paramsAlpha;
        zk_uint8 override;
        zk_uint8 expectedOverride;
        zk_uint8 expectedScale;
    };
    // The two alphas multiply and the result is truncated to a byte: 0x80 is 128, and 128 x 0.5 =
    // 64. The last row shows that override 3 also keeps the scale at 255, although the colour's
    // alpha is below opaque.
    const Case cases[] = {
        {0xFF102030u, 1.0f, 255, 255, 255},  // opaque: left alone
        {0x80102030u, 1.0f, 255, 2, 128},    // none becomes alpha
        {0xFF102030u, 0.5f, 255, 2, 127},    // params alpha alone: truncate(0.5 x 255)
        {0x80102030u, 0.5f, 4, 4, 64},       // 4 stays, the scale still applies
        {0x80102030u, 1.0f, 3, 3, 255},      // another override is left alone
    };
    for (const Case& c : cases) {
        request.head.colour = c.colour;
        request.params.colourMultiplier.w = c.paramsAlpha;
        AppFlverModelDC data(&context, &request.params);
        data.blendOverride = c.override;
        SetupModelDrawConstants(&context, nullptr, 34, 0, nullptr, &data, request, request.settings);
        EXPECT_EQ(data.blendOverride, c.expectedOverride) << std::hex << c.colour;
        EXPECT_EQ(data.alphaScale, c.expectedScale) << std::hex << c.colour;
        // The colour is packed with alpha in the top byte, then red, green and blue. The tint's w
        // is that alpha alone; the params alpha goes into alphaScale but not into the tint.
        ExpectVector(data.tint, 0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, (c.colour >> 24) / 255.0f, "tint");
    }
}

TEST_F(ModelDrawConstantsTest, SkyModelsLandOnTheFarPlane) {
    const Matrix44 projection = MakePerspectiveProjection(1.0f, 16.0f / 9.0f, 0.5f, 200.0f);
    // The view is the identity, so the test points are already in view space and the registers
    // hold the projection alone.
    context.SetViewMatrices(Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, projection, 64, 64, 1.0f,
                            1.0f);
    const Vector4 points[] = {{0, 0, 1, 1}, {3, -2, 10, 1}, {-50, 20, 150, 1}, {1, 1, 0.6f, 1}};
    // Clip position from VS 0..3, the transposed projection: one register per output lane.
    auto depthOf = [this](const Vector4& p) {
        auto dot = [&p](const Vector4& r) { return p.x * r.x + p.y * r.y + p.z * r.z + p.w * r.w; };
        // Depth is clip z over clip w. A result of 1 for points at different distances requires
        // the z register to give the same value as the w register.
        return dot(context.vs[2]) / dot(context.vs[3]);
    };
    request.settings.sky = 1;
    Run();
    for (const Vector4& p : points) EXPECT_FLOAT_EQ(depthOf(p), 1.0f) << p.z;
    EXPECT_NEAR(context.ps[25].x, 200.0f, 0.01f);  // the far plane comes from the camera's projection
    EXPECT_NEAR(context.ps[25].y, 1.0f / 200.0f, 1e-6f);

    request.settings.sky = 0;
    Run();
    // The same point falls in front of the far plane once the sky switch is off, so the sky
    // adjustment does not stick in the context's camera.
    EXPECT_LT(depthOf(points[1]), 1.0f);
    EXPECT_NEAR(context.ps[25].x, 200.0f, 0.01f);
}

TEST_F(ModelDrawConstantsTest, FadeSwitchIsClearedForCheapDrawsCheapPassesAndNoFiltering) {
    struct Case {
        zk_uint8 type;
        zk_int32 passKind;
        zk_int32 anisotropic;
        zk_uint8 expected;
    };
    // The three middle rows each change one input of the first and clear the switch. The last row
    // keeps it on with other values: draw type 3, pass kind 32 and an anisotropic setting above 1.
    const Case cases[] = {{0, 34, 1, 1}, {7, 34, 1, 0}, {0, 31, 1, 0}, {0, 34, 0, 0}, {3, 32, 2, 1}};
    for (const Case& c : cases) {
        ModelDrawServices::Current().anisotropicFiltering = c.anisotropic;
        request.head.drawType = c.type;
        AppFlverModelDC data(&context, &request.params);  // the switch starts on
        SetupModelDrawConstants(&context, nullptr, c.passKind, 0, nullptr, &data, request, request.settings);
        EXPECT_EQ(data.fadeSwitch, c.expected) << int(c.type) << " " << c.passKind << " " << c.anisotropic;
    }
}

// Both rows have the same colour and intensity, so the blended magnitude is 1 at any weight and
// the sign alone shows whose flags were used.
TEST_F(ModelDrawConstantsTest, PhantomFlagBytesComeFromTheNearerRowOfTheBlend) {
    // Row 1 negates PS 70 (flag 29), row 2 negates PS 71 (flag 30); both full colour, intensity 1.
    UsePhantomRows({PhantomRow(1, 255, 1.0f, 1, 0), PhantomRow(2, 255, 1.0f, 0, 1)});
    request.params.phantomBlend[0] = 1;
    request.params.phantomBlend[1] = 2;
    request.params.phantomBlend[2] = 128;
    Run();
    ExpectVector(context.ps[70], -1, -1, -1, -1, "128: first row's flags");
    ExpectVector(context.ps[71], 1, 1, 1, 1, "128: first row's flags");
    EXPECT_EQ(dc.shaderReplacer, ModelDrawConstants::ReplacerFor(AppFlverShaderSystem::kReplacerPhantom));

    // The weight is a byte of 255, so the change of row falls between 128 (0.502) and 127 (0.498).
    // Flags cannot be blended and are taken whole from one row.
    request.params.phantomBlend[2] = 127;
    Run();
    ExpectVector(context.ps[70], 1, 1, 1, 1, "127: second row's flags");
    ExpectVector(context.ps[71], -1, -1, -1, -1, "127: second row's flags");
}

TEST_F(ModelDrawConstantsTest, AMissingPhantomRowStandsInWithIntensityZero) {
    UsePhantomRows({PhantomRow(2, 200, 0.8f, 1, 1)});
    request.params.phantomBlend[0] = 1;  // no such row
    request.params.phantomBlend[1] = 2;
    // A weight of 255 puts everything on the first id, which has no row. With zero intensity the
    // scaled registers 70, 71 and 74 become 0, while 72 and 73 fade to 1, the value that leaves a
    // product unchanged.
    request.params.phantomBlend[2] = 255;
    request.params.constant62Value = 51;
    Run();
    for (zk_uint32 reg : {70u, 71u, 74u}) ExpectVector(context.ps[reg], 0, 0, 0, 0, "zero intensity");
    for (zk_uint32 reg : {72u, 73u}) ExpectVector(context.ps[reg], 1, 1, 1, 1, "zero intensity");
    // 51 / 255 = 0.2.
    ExpectVector(context.ps[62], 0.2f, 0, 0, 0, "PS 62");

    // Halfway, the blended intensity and colour scale the look: L(c) = (r²a, g²a, b²a, a²).
    request.params.phantomBlend[2] = 0;
    Run();
    const zk_float32 c = 200 / 255.0f;
    // Red and alpha are the same byte, so r²a is c³: 0.7843³ is about 0.4825. PS 74 then gets
    // 0.4825 x 0.8 = 0.386, and PS 72 gets (0.4825 - 1) x 0.8 + 1 = 0.586. PS 70 is negative
    // because this row sets flag 29.
    const zk_float32 l = c * c * c;
    EXPECT_FLOAT_EQ(context.ps[74].x, l * 0.8f);
    EXPECT_FLOAT_EQ(context.ps[70].x, -l * 0.8f);
    EXPECT_FLOAT_EQ(context.ps[72].x, (l - 1.0f) * 0.8f + 1.0f);
}

TEST_F(ModelDrawConstantsTest, WithoutPhantomRowsTheWetLookApplies) {
    const zk_float32 floats[4] = {0.5f, 3.0f, 2.0f, 4.0f};
    ZKTest::ParamTableDescription wet;
    wet.rows = {WetRow(9, {255, 0, 51, 102}, floats)};
    wetFile = ZKTest::WriteParamTable(wet);
    tables.wetAspect.SetData(wetFile.bytes.data(), wetFile.bytes.size());
    // This call also registers the wet-aspect table filled just above, so it has to come after it.
    UsePhantomRows({PhantomRow(3, 255, 1.0f, 0, 0)});
    // First id 3 with weight 0 takes no part: t = 0 leaves only the second id, which is 0.
    request.params.phantomBlend[0] = 3;
    request.params.phantomBlend[2] = 0;
    request.params.wetLook[0] = 255;
    request.params.wetLook[1] = 0;
    request.params.wetLook[2] = 51;  // scale 0.2
    request.params.wetLook[3] = 9;
    Run();
    EXPECT_FALSE(context.HasPs(70));
    EXPECT_EQ(dc.shaderReplacer, ModelDrawConstants::ReplacerFor(AppFlverShaderSystem::kReplacerWet));
    // Colour bytes become 255 / 255 = 1, 0 and 51 / 255 = 0.2. The fourth, 102 / 255 = 0.4, is
    // multiplied by the scale of 0.2 to give 0.08; the scale also turns the row's 3 and 4 into 0.6
    // and 0.8 in PS 68.
    ExpectVector(context.ps[66], 1.0f, 0.0f, 0.2f, 0.4f * 0.2f, "PS 66");
    ExpectVector(context.ps[67], 1.0f, 0.0f, 0, 0, "PS 67");
    ExpectVector(context.ps[68], 1.0f, 2.0f, 3.0f * 0.2f, 4.0f * 0.2f, "PS 68");

    // No wet intensity: no wet look.
    request.params.wetLook[0] = 0;
    AppFlverModelDC dry(&context, &request.params);
    // The earlier run left PS 66 in the map, so it must be emptied before its absence means
    // anything. The fresh draw data does the same for the replacer.
    context.ps.clear();
    SetupModelDrawConstants(&context, nullptr, 34, 0, nullptr, &dry, request, request.settings);
    EXPECT_FALSE(context.HasPs(66));
    EXPECT_EQ(dry.shaderReplacer, nullptr);
}

TEST_F(ModelDrawConstantsTest, LightSetVectorsAndFlatFlagReachTheDrawData) {
    TestLightingSet set;
    set.flag = true;
    // The set sits in slot 1 behind a null entry, so a selection of 1 reaches it.
    lighting.SetLightingSets({nullptr, &set});
    lighting.Update(0.25f);
    lighting.Update(0.5f);
    request.params.lightSelection[0] = 1;
    request.params.lightSelection[1] = 7;  // outside the point-light tables: nothing applied
    request.params.lightSelection[2] = 1;
    Run();
    EXPECT_EQ(set.applied, 1);
    ExpectVector(dc.environment[0], 2, 2, 2, 2, "first light vector");
    ExpectVector(dc.environment[1], 0.5f, 0.25f, 0, 0, "second light vector");
    // The set's flag does two things at once: it adds 0x40 to the flags and takes feature 0x20
    // away, leaving 0x1FF - 0x20 = 0x1DF.
    EXPECT_TRUE(dc.appFlags & 0x40u);
    EXPECT_EQ(dc.featureMask, 0x1FFu & ~0x20u);
    EXPECT_EQ(context.textures[6], Fake(1));
    EXPECT_FLOAT_EQ(dc.time, 0.75f);
    ExpectVector(context.ps[9], 0.75f, 0, 0, 0, "PS 9");
    ExpectVector(context.vs[106], 0.75f, 0, 0, 0, "VS 106");

    // Depth draws apply no lighting set.
    request.head.drawType = 1;
    AppFlverModelDC depth(&context, &request.params);
    SetupModelDrawConstants(&context, nullptr, 34, 0, nullptr, &depth, request, request.settings);
    // The count is still 1 from the forward draw, so the depth draw did not apply the set.
    EXPECT_EQ(set.applied, 1);
}

TEST_F(ModelDrawConstantsTest, ShadowReceivingUsesThePassShadowMapElseTheDefault) {
    PassEnvironment environment;
    environment.receivesShadow = true;
    environment.shadowMap = Fake(10);
    environment.shadowParams[0] = Vector4{1, 2, 3, 4};
    environment.shadowParams[1] = Vector4{5, 6, 7, 8};
    PassEnvironment::SetForPass(&pass, &environment);
    Run(34, 0, &pass);
    EXPECT_EQ(context.textures[12], Fake(10));
    ExpectVector(context.ps[20], 1, 2, 3, 4, "PS 20");
    // The last lane is 1 and not the 8 of shadowParams[1]; the setup supplies that lane itself.
    ExpectVector(context.ps[21], 5, 6, 7, 1, "PS 21");

    struct Case {
        const char* what;
        zk_int32 passKind;
        zk_uint8 callerByte;
        bool withPass;
    };
    // Each row spoils one condition of the receiving case above. The map from that run would still
    // be bound at sampler 12 if the setup skipped it, so the default texture shows that it is
    // actively replaced.
    const Case notReceiving[] = {{"cheap pass", 31, 0, true}, {"caller switch", 34, 1, true}, {"no pass", 34, 0, false}};
    for (const Case& c : notReceiving) {
        request.head.callerBytes[0] = c.callerByte;
        Run(c.passKind, 0, c.withPass ? &pass : nullptr);
        EXPECT_EQ(context.textures[12], Fake(0)) << c.what;
        ExpectVector(context.ps[21], 0, 0, 0, 0, c.what);
    }
}

TEST_F(ModelDrawConstantsTest, SpecialDrawsBlendAsAlphaAndGetDefaultsForAbsentTextures) {
    request.head.drawType = 6;
    Run(34, 0, &pass);
    EXPECT_EQ(context.textures[12], Fake(0));
    EXPECT_EQ(context.textures[1], Fake(3));
    EXPECT_EQ(dc.typeSixMarker, 1);
    // 2 is the same override that a translucent request gets in the alpha test, here without any
    // alpha below opaque.
    EXPECT_EQ(dc.blendOverride, 2);
    EXPECT_EQ(dc.secondTargetWrites, 0);
    EXPECT_EQ(dc.shaderReplacer, ModelDrawConstants::ReplacerFor(AppFlverShaderSystem::kReplacerDepth));
    for (int sampler : {9, 12}) EXPECT_NE(context.textures[sampler], nullptr) << sampler;
}

// The environment cases bind real cubes, so they run over the headless device.
class ModelDrawEnvironmentTest : public ModelDrawConstantsTest {
protected:
    // The base SetUp runs first. The platform state is then reset, and the allocator and the
    // device must be in place before the shader system can create its textures on them.
    void SetUp() override {
        ModelDrawConstantsTest::SetUp();
        plat::d3d9::testing::Reset();
        ZKTest::UseGraphicsAllocator(&allocator);
        device = ZKTest::MakeDrawDevice(&allocator, ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        ASSERT_TRUE(system.CreateDeviceTextures(device, &allocator));
    }
    // Takes things down in the reverse order: textures and cubes go while the device still exists,
    // then the device, then the base state. The allocator's live count is read last, since it
    // reaches 0 only when all of that has given its memory back.
    void TearDown() override {
        system.ReleaseDeviceTextures();
        for (IblCubeRecord* r : {&current, &previous}) r->cube.Reset(nullptr);
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
        ModelDrawConstantsTest::TearDown();
        EXPECT_EQ(allocator.live, 0);
    }
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> Cube() {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> c(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(&allocator, device, &allocator));
        EXPECT_TRUE(c->Create(8, ZKGR::D3DToTextureFormat(D3DFMT_A8R8G8B8), 1, nullptr));
        return c;
    }
    static void SetVectors(IblCubeRecord& r, zk_float32 v) {
        for (Vector4& row : r.lightingVectors) row = Vector4{v, v, v, v};
    }

    ZKTest::CountingAllocator allocator;
    ZKGR::ZKDrawDevice* device = nullptr;
    IblCubeRecord current;
    IblCubeRecord previous;
};

// Programs the blend finds; it draws nothing on the recording context.
class BlendPrograms : public GXFilterServices {
public:
    BlendPrograms(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : pixel(ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator)),
          vertex(ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator)) {}
    // Answers to two names and gives null for others. The shader objects have no program loaded,
    // which is enough because the quad calls draw nothing.
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::u16string n(name);
        if (n == u"CubeMapBlur_BlendPS.fpo") return pixel.Get();
        if (n == u"CubeMapBlur_VS.vpo") return vertex.Get();
        return nullptr;
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return vertex.Get(); }
    void DrawFullScreenQuad(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32) const override { ++quads; }
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }

    // Mutable because the interface's draw methods are const and the count has to grow inside one
    // of them.
    mutable int quads = 0;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKPixelShader> pixel;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexShader> vertex;
};

TEST_F(ModelDrawEnvironmentTest, WithoutACurrentEnvironmentTheDefaultOneIsBound) {
    IblCubeRecord& fallback = system.GetDefaultEnvironment();
    fallback.cube = Cube();
    SetVectors(fallback, 0.5f);
    // No weight on a previous environment, so the result is not mixed with a cross-fade.
    request.params.previousEnvironmentWeight = 0;
    Run();
    EXPECT_EQ(context.textures[9], fallback.cube.Get());
    for (zk_uint32 reg : {35u, 36u, 37u}) ExpectVector(context.ps[reg], 0.5f, 0.5f, 0.5f, 0.5f, "default vectors");

    // An environment without a cube binds default texture 1 and zero vectors.
    SetVectors(current, 0.75f);
    // The record has vectors of 0.75 but no cube yet. The zeros expected below show that vectors
    // are not used without their cube.
    request.params.currentEnvironment = &current;
    Run();
    EXPECT_EQ(context.textures[9], Fake(1));
    ExpectVector(context.ps[35], 0, 0, 0, 0, "no cube");

    // With a cube, the light-set vectors scale and offset its vectors.
    current.cube = Cube();
    // Set by hand because no lighting set is registered here, and the setup leaves them as they
    // are. The first vector scales: 0.75 x 2 = 1.5. The second adds its x to the w of the red row
    // only: 1.5 + 0.25 = 1.75, while green gets its y of 0.
    dc.environment[0] = Vector4{2, 2, 2, 2};
    dc.environment[1] = Vector4{0.25f, 0, 0, 0};
    Run();
    EXPECT_EQ(context.textures[9], current.cube.Get());
    ExpectVector(context.ps[35], 1.5f, 1.5f, 1.5f, 1.75f, "scaled red row");
    ExpectVector(context.ps[36], 1.5f, 1.5f, 1.5f, 1.5f, "scaled green row");
}

TEST_F(ModelDrawEnvironmentTest, ACrossFadeBindsTheBlendedWorkingEnvironment) {
    current.cube = Cube();
    previous.cube = Cube();
    SetVectors(current, 1.0f);
    SetVectors(previous, 0.0f);
    request.params.currentEnvironment = &current;
    request.params.previousEnvironment = &previous;
    // 51 / 255 = 0.2, so the blended vectors are 1 x 0.8 + 0 x 0.2 = 0.8.
    request.params.previousEnvironmentWeight = 51;  // 0.2 of the previous environment

    // Without the blend programs the current environment stands alone.
    Run();
    EXPECT_EQ(context.textures[9], current.cube.Get());

    BlendPrograms programs(&allocator, device);
    ModelDrawServices::Current().filterPrograms = &programs;
    Run();
    EXPECT_EQ(context.textures[9], system.GetWorkEnvironment().cube.Get());
    EXPECT_EQ(programs.quads, 24);  // four levels of six faces
    ExpectVector(context.ps[35], 0.8f, 0.8f, 0.8f, 0.8f, "blended vectors");

    // Cheap draws never blend.
    request.head.drawType = 7;
    // Reset so that the later 0 counts this run alone.
    programs.quads = 0;
    Run();
    EXPECT_EQ(context.textures[9], current.cube.Get());
    EXPECT_EQ(programs.quads, 0);
    // The programs object is local and is destroyed before the fixture's TearDown, so the static
    // service must let go of it here.
    ModelDrawServices::Current().filterPrograms = nullptr;
}

TEST_F(ModelDrawConstantsTest, PassSwitchesOfVelocityWaterAndDistancePasses) {
    // Velocity: VS 96..99 the pass's first matrix, VS 100..103 the product of the other two.
    ModelDrawPassState state;
    state.velocity[0] = Matrix44{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    state.velocity[1] = Matrix44{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    state.velocity[2] = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {7, 8, 9, 1}}};
    ModelDrawPassState::SetForPass(&pass, &state);
    request.head.drawType = 5;
    Run(34, 0, &pass);
    ExpectVector(context.vs[96], 1, 5, 9, 13, "first column");
    ExpectVector(context.vs[99], 4, 8, 12, 16, "last column");
    // The registers hold columns, so the translation of the last row lands in w. The 7 also fixes
    // the order of the product: velocity[1] x velocity[2] keeps it at 7, while the other order
    // would double it to 14.
    ExpectVector(context.vs[100], 2, 0, 0, 7, "product, first column");
    ExpectVector(context.vs[103], 0, 0, 0, 1, "product, last column");

    // Water interaction: every switch on gives the interaction replacer and texture.
    PassEnvironment environment;
    environment.auxiliaryTexture = Fake(13);
    environment.interactionSupported = true;
    environment.interactionTexture = Fake(14);
    PassEnvironment::SetForPass(&pass, &environment);
    request.head.drawType = 0;
    request.settings.waterInteraction = 1;
    struct Case {
        const char* what;
        bool governorOn;
        zk_int32 waterQuality;
        bool expected;
    };
    // Each failing row turns one switch off while the pass still offers the interaction texture,
    // so the texture alone is not enough.
    const Case cases[] = {{"all on", true, 2, true}, {"governor off", false, 2, false}, {"low water", true, 1, false}};
    for (const Case& c : cases) {
        ModelDrawServices::Current().waterInteractionOn = c.governorOn;
        ModelDrawServices::Current().waterSurfaceQuality = c.waterQuality;
        AppFlverModelDC data(&context, &request.params);
        // Sampler 11 is emptied for each case because its presence is part of the result. Sampler
        // 12 takes the auxiliary texture in all three cases, interaction or not.
        context.textures.erase(11);
        SetupModelDrawConstants(&context, &pass, 34, 33, nullptr, &data, request, request.settings);
        EXPECT_EQ(context.textures[12], Fake(13)) << c.what;
        EXPECT_EQ(data.shaderReplacer == ModelDrawConstants::ReplacerFor(AppFlverShaderSystem::kReplacerInteraction),
                  c.expected)
            << c.what;
        EXPECT_EQ(context.textures.count(11) != 0, c.expected) << c.what;
    }

    // Sub-kind 5 carries the shader system's minimum distance class.
    system.SetMinDistanceClass(3);
    AppFlverModelDC data(&context, &request.params);
    SetupModelDrawConstants(&context, &pass, 34, 5, nullptr, &data, request, request.settings);
    EXPECT_TRUE(data.appFlags & 0x10u);
    EXPECT_EQ(data.minDistanceClass, 3);
}

TEST_F(ModelDrawEnvironmentTest, ScreenSizeComesFromTheTargetElseTheDepthSurface) {
    ZKGR::ZKTextureCube* work = system.GetWorkEnvironment().cube.Get();
    ASSERT_NE(work, nullptr);
    // The levels of the work cube serve as surfaces of known and different size, so the register
    // shows which of the two was used. Its lanes are the size and its reciprocal, once for each
    // axis.
    context.target = work->GetSurface(0, 1);  // 32 x 32
    context.depth = work->GetSurface(0, 0);   // 64 x 64
    Run();
    ExpectVector(context.ps[30], 32, 1.0f / 32, 32, 1.0f / 32, "render target");
    context.target = nullptr;
    Run();
    ExpectVector(context.ps[30], 64, 1.0f / 64, 64, 1.0f / 64, "depth surface");
    context.depth = nullptr;
    // The earlier runs wrote PS 30, so the map is cleared to show that without any surface the
    // register is not written at all.
    context.ps.clear();
    Run();
    EXPECT_FALSE(context.HasPs(30));
    EXPECT_TRUE(context.HasPs(25));  // everything before the screen size is set
}

namespace FlverFeatures {
// Carries the wanted flag word into Prepare, whose parameters have no room for it. It has to be
// set before a model is loaded, since the factory calls Prepare for the materials during loading.
zk_uint32 g_flagWord = 0;
void Prepare(ZKTest::FakeFlverMaterial& material, const Flver::FlverMaterialDesc&) { material.flagWord = g_flagWord; }
}  // namespace FlverFeatures

TEST_F(ModelDrawEnvironmentTest, PassTexturesFollowTheModelsFeatures) {
    ZKTest::FakeFlverResourceFactory factory;
    factory.prepareMaterial = &FlverFeatures::Prepare;
    const std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    // Returns a model holding one reference that belongs to the test and is dropped at the end.
    // The check inside is an EXPECT because an ASSERT returns without a value and cannot be used
    // in a lambda that returns one.
    auto load = [&](zk_uint32 flagWord) {
        FlverFeatures::g_flagWord = flagWord;
        auto* model = new (ZKKR::GetDefaultHeap()) Flver::FlverModelData(ZKKR::GetDefaultHeap());
        model->AddRef();
        EXPECT_TRUE(model->Load(image.data(), image.size(), &factory));
        return model;
    };
    PassEnvironment environment;
    PassEnvironment::SetForPass(&pass, &environment);
    // Clears the textures and starts with fresh draw data, so each check sees what this one run
    // bound. The pass environment is kept, and the steps below change it between runs.
    auto run = [&](Flver::FlverModelData* flver, zk_uint8 type) {
        request.head.drawType = type;
        context.textures.clear();
        AppFlverModelDC data(&context, &request.params);
        SetupModelDrawConstants(&context, &pass, 34, 0, flver, &data, request, request.settings);
    };

    Flver::FlverModelData* reflective = load(0x08);
    environment.reflectionTexture = Fake(11);
    run(reflective, 0);
    EXPECT_EQ(context.textures[13], Fake(11));
    // Presets are compared by address, as the context stores the handle it was given.
    EXPECT_EQ(context.presets[13], &RenderUtilities::GetSamplerPresets()[5]);
    ModelDrawServices::Current().waterSurfaceQuality = 1;
    run(reflective, 0);
    EXPECT_EQ(context.textures[13], Fake(1)) << "low water quality";
    // Quality goes back to 2 so that the missing texture is the only reason for the fallback in
    // the next run.
    ModelDrawServices::Current().waterSurfaceQuality = 2;
    environment.reflectionTexture = nullptr;
    run(reflective, 0);
    EXPECT_EQ(context.textures[13], Fake(1)) << "no reflection texture";

    // Flag 0x10 uses the same sampler 13 as reflection but has a fallback of its own, default
    // texture 7 in place of 1.
    Flver::FlverModelData* sceneCopy = load(0x10);
    run(sceneCopy, 0);
    EXPECT_EQ(context.textures[13], Fake(7));
    environment.sceneCopy = Fake(12);
    run(sceneCopy, 0);
    EXPECT_EQ(context.textures[13], Fake(12));

    Flver::FlverModelData* depth = load(0x20);
    run(depth, 0);
    EXPECT_EQ(context.textures[10], Fake(20));
    environment.depthTexture = Fake(15);
    run(depth, 0);
    EXPECT_EQ(context.textures[10], Fake(15));
    // The environment still has its depth texture here, so the empty sampler is due to the draw
    // type alone.
    run(depth, 3);
    EXPECT_EQ(context.textures.count(10), 0u) << "forward draws only";
    run(sceneCopy, 1);
    EXPECT_EQ(context.textures.count(13), 0u) << "depth draws in other sub-kinds skip to the shadow step";

    for (Flver::FlverModelData* model : {reflective, sceneCopy, depth}) ZKUT::DropRef(model);
}

}  // namespace ModelDrawConstantsTest
