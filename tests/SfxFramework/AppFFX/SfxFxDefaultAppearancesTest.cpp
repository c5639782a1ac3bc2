// The default appearance kinds: the all-or-nothing registration in order, the resource blocks
// the callbacks fill from the graphics resource manager, the creators' refusals and the draws
// that go out through the effect draw context.
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/AppFFX/SfxFxAppearanceTestSupport.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace SfxFxDefaultAppearancesTestDetail {

using Log = std::vector<std::string>;

// Both arrays keep the order in which registration adds the kinds: the particle kinds first, then
// the cluster kinds. The expected lists below are written in that same order.
const zk_int32 kParticleKinds[] = {20, 59, 40, 43, 107};
const zk_int32 kClusterKinds[] = {27, 71, 70, 82, 66};

// Asks the registry about the ten kinds in array order, so the result tells which kinds are
// present but not when they went in. The order of registration is shown indirectly, by which kinds
// are absent after a run that was stopped at an occupied kind.
std::vector<zk_int32> Registered() {
    std::vector<zk_int32> out;
    for (zk_int32 k : kParticleKinds)
        if (FFX::FXIsParticleAppearanceType(k)) out.push_back(k);
    for (zk_int32 k : kClusterKinds)
        if (FFX::FXIsClusterAppearanceType(k)) out.push_back(k);
    return out;
}

void* Nothing(FFX::FXParamList*, ZKKR::ZKAllocator*) { return nullptr; }
void* NothingCluster(FFX::FXParamList*, FFX::FXClusterCommonParams*, ZKKR::ZKAllocator*) { return nullptr; }
void* NoObject(void*, void*, void*, void*) { return nullptr; }

// The fixture leaves the effect library started, which is why a test can register straight away. A
// test that shuts the library down has to start it again before it ends.
class SfxFxDefaultAppearances : public FXTestSupport::EnvironmentTest {};

TEST_F(SfxFxDefaultAppearances, RegistrationRunsInOrderAndStopsAtTheFirstRefusal) {
    const std::vector<zk_int32> all = {20, 59, 40, 43, 107, 27, 71, 70, 82, 66};
    // Builds a vector from the pointer range [kinds, kinds + count), so a wrong count fails the
    // comparison just as a wrong order does.
    EXPECT_EQ(std::vector<zk_int32>(SfxFxDefaultAppearanceKinds(),
                                    SfxFxDefaultAppearanceKinds() + kSfxFxDefaultAppearanceKindCount),
              all);
    RegisterAppearanceActionHandlers(nullptr);
    EXPECT_EQ(Registered(), all);
    // A second run is refused at 20 and changes nothing.
    RegisterAppearanceActionHandlers(nullptr);
    EXPECT_EQ(Registered(), all);

    // 59 taken: only 20 goes in (59 stays the earlier entry).
    FFX::FXSystemShutdown();
    // The restart empties the registry, so the kinds registered above are gone and the next run
    // starts from nothing but the stub entry.
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    ASSERT_TRUE(FFX::FXRegisterParticleAppearance(59, &Nothing, &NoObject, nullptr, nullptr));
    RegisterAppearanceActionHandlers(nullptr);
    // The 59 in this list is the stub's own entry. Kinds 40 to 66 are absent because the run ended
    // at the refusal instead of skipping over it.
    EXPECT_EQ(Registered(), (std::vector<zk_int32>{20, 59}));

    // 27 taken: the five particle kinds go in, none of the cluster kinds after it.
    FFX::FXSystemShutdown();
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    ASSERT_TRUE(FFX::FXRegisterClusterAppearance(27, &NothingCluster, &NoObject, nullptr, nullptr));
    RegisterAppearanceActionHandlers(nullptr);
    // 27 is the first cluster kind, so the refusal comes after five successful registrations, and
    // these stay in place: nothing is rolled back.
    EXPECT_EQ(Registered(), (std::vector<zk_int32>{20, 59, 40, 43, 107, 27}));

    // Without the library's tables nothing is registered.
    FFX::FXSystemShutdown();
    // Both this call and the queries inside Registered() run while the library is down, so they
    // have to cope with absent tables and answer "not registered".
    RegisterAppearanceActionHandlers(nullptr);
    EXPECT_TRUE(Registered().empty());
    // Leaves the library started, as the fixture had it on entry.
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
}

// ---- Resource callbacks

using SfxFxAppearanceTestSupport::TextureManager;

// A zeroed parameter block of the kind with 32-bit words set at their offsets.
struct WordBlock {
    // The kind goes into the first word, where RunSetup reads it back. The clearing has to come
    // first, since it would wipe the kind and the curve records. If a kind has no record slots,
    // count stays 0 and the loop does nothing.
    explicit WordBlock(zk_int32 type) {
        std::memset(bytes, 0, sizeof bytes);
        std::memcpy(bytes, &type, 4);
        // Every record slot of the type holds a zero curve, as a built block's would at the
        // least: an all-zero record is a key list of no keys, which no built block holds.
        zk_uint32 count = 0;
        const zk_uint16* slots = FFX::FXParamBlock::GetRecordSlots(type, &count);
        for (zk_uint32 i = 0; i < count; ++i) ZeroCurve(slots[i]);
    }
    WordBlock& ZeroCurve(zk_uint32 offset) { return Set(offset, static_cast<zk_int32>(FFX::kCurveZero)); }
    // Writes four raw bytes with no range check, so offset + 4 must stay within the 512 bytes. A
    // later Set at the same offset replaces the earlier word, including a zero curve written by
    // the constructor. Returning the block lets calls be chained.
    WordBlock& Set(zk_uint32 offset, zk_int32 value) {
        std::memcpy(bytes + offset, &value, 4);
        return *this;
    }
    // Tests cast this storage to FXParamBlock and hand it to appearances, which read it again
    // while drawing. The WordBlock therefore has to outlive the appearance built over it.
    alignas(16) unsigned char bytes[512];
};

// Picks the particle or the cluster entry point from the kind in the block's first word and
// returns the resource block's size in bytes. Despite its name, the blend argument receives a draw
// group, such as 39 or 40 in the tests below; the blend code itself is stored in the resource
// block.
zk_int32 RunSetup(WordBlock& params, void* manager, void* out, zk_int32* blend, zk_int32* value) {
    zk_int32 type = 0;
    std::memcpy(&type, params.bytes, 4);
    return SfxFxIsDefaultParticleAppearanceKind(type)
               ? FFX::FXSetupParticleAppearanceDraw(params.bytes, manager, out, blend, value)
               : FFX::FXSetupClusterAppearanceDraw(params.bytes, manager, out, blend, value);
}

TEST_F(SfxFxDefaultAppearances, ResourceCallbacksAnswerTheirBlockSizeAndFillOnlyWithEveryOutput) {
    RegisterAppearanceActionHandlers(nullptr);
    TextureManager manager;
    // Blocks hold 8-byte references here; the sizes are those of the blocks' layouts.
    const struct {
        zk_int32 type;
        zk_int32 size;
    } sizes[] = {{59, sizeof(SfxFxSpriteResources)},       {40, sizeof(SfxFxTracerResources)},
                 {43, sizeof(SfxFxDistortionResources)},   {107, sizeof(SfxFxRadialBlurResources)},
                 {27, sizeof(SfxFxPointSpriteResources)},  {71, sizeof(SfxFxSpriteResources)},
                 {70, sizeof(SfxFxMultiTextureResources)}, {82, 8},
                 {66, 8}};
    for (const auto& c : sizes) {
        WordBlock params(c.type);
        // One buffer serves all the kinds, so it takes the size of the distortion block. The 0xAB
        // fill and the -7 below are marker values that would reveal a write made although an
        // argument was null.
        unsigned char untouched[sizeof(SfxFxDistortionResources)];
        std::memset(untouched, 0xAB, sizeof untouched);
        zk_int32 blend = -7;
        // The three calls lack different things: the value output, then the manager, then all the
        // outputs. The size has to come back in each case, so a caller can ask for it before it
        // has any storage.
        EXPECT_EQ(RunSetup(params, &manager, untouched, &blend, nullptr), c.size) << c.type;
        // The same variable serves as both outputs, which does no harm because nothing may be
        // written without a manager.
        EXPECT_EQ(RunSetup(params, nullptr, untouched, &blend, &blend), c.size) << c.type;
        EXPECT_EQ(RunSetup(params, &manager, nullptr, nullptr, nullptr), c.size) << c.type;
        EXPECT_EQ(blend, -7) << c.type;
        // ASSERT ends the test at the first changed byte instead of reporting a failure for each
        // of the others.
        for (unsigned char b : untouched) ASSERT_EQ(b, 0xAB) << c.type;
    }
}

TEST_F(SfxFxDefaultAppearances, EachKindReadsItsBlendSettingFromItsOwnLayout) {
    RegisterAppearanceActionHandlers(nullptr);
    TextureManager manager;
    manager.Add(1);
    // Setting 2 gives blend code 1 whatever the value; the distortion and the radial blur keep
    // the setting as a float.
    const struct {
        zk_int32 type;
        zk_uint32 at;
        bool isFloat;
        zk_size_t blendField;
    } cases[] = {
        {20, FFX::FXParticleBillboardParams::kRenderState, false, offsetof(SfxFxSpriteResources, blend)},
        {40, FFX::FXTracerParams::kShader, false, offsetof(SfxFxTracerResources, blend)},
        {43, FFX::FXDistortionParams::kSetting24, true, offsetof(SfxFxDistortionResources, blend)},
        {107, FFX::FXRadialBlurParams::kSetting24, true, offsetof(SfxFxRadialBlurResources, blend)},
        {27, FFX::FXClusterPointSpriteParams::kParam3, false, offsetof(SfxFxPointSpriteResources, blend)},
        {71, FFX::FXClusterBillboardParams::kRenderState, false, offsetof(SfxFxSpriteResources, blend)},
        {70, FFX::FXMultiTextureBillboardParams::kRenderState, false, offsetof(SfxFxMultiTextureResources, blend)},
        {82, FFX::FXQuadLineParams::kRenderState, false, offsetof(SfxFxLineResources, blend)},
        {66, FFX::FXQuadLineParams::kRenderState, false, offsetof(SfxFxLineResources, blend)},
    };
    for (const auto& c : cases) {
        WordBlock params(c.type);
        // The number format matters: the float 2.0 has the bits 0x40000000, which read as an
        // integer is 1073741824 and not 2. A callback that treated the setting as the wrong type
        // would not see setting 2.
        if (c.isFloat) {
            const zk_float32 two = 2.0f;
            std::memcpy(params.bytes + c.at, &two, 4);
        } else {
            params.Set(c.at, 2);
        }
        // Raw storage large and aligned enough for all the block types in the table. It starts
        // zeroed, and the blend code is copied out by offset because the block's type changes with
        // the kind.
        alignas(16) unsigned char block[sizeof(SfxFxDistortionResources)] = {};
        zk_int32 group = 0;
        zk_int32 value = 0;
        RunSetup(params, &manager, block, &group, &value);
        zk_int32 blend = 0;
        std::memcpy(&blend, block + c.blendField, 4);
        EXPECT_EQ(blend, 1) << c.type;
        // The storage is a plain byte array with no destructor, so texture references held in it
        // have to be given back explicitly.
        SfxFxReleaseAppearanceResources(c.type, block);
    }
}

TEST_F(SfxFxDefaultAppearances, SpriteBlocksPickTheProgramByTheSecondTextureAndTheFlag) {
    RegisterAppearanceActionHandlers(nullptr);
    using P = FFX::FXParticleBillboardParams;
    TextureManager manager;
    ZKGR::ZKTexture2D* first = manager.Add(11);
    ZKGR::ZKTexture2D* second = manager.Add(12);
    // The program works out as the flag times 2, plus 1 when there is a second texture: texture 12
    // with flag 1 gives 2 + 1 = 3, and no second texture with flag 0 gives 0. The program class
    // ignores the flag and is 3 with a second texture and 2 without.
    const struct {
        zk_int32 secondId, flag, program, programClass;
    } cases[] = {{12, 1, 3, 3}, {12, 0, 1, 3}, {0, 1, 2, 2}, {0, 0, 0, 2}};
    for (const auto& c : cases) {
        WordBlock params(59);
        params.Set(P::kTexture, 11).Set(P::kNormalTexture, c.secondId).Set(P::kShaderFlag, c.flag);
        params.Set(P::kRenderState, 2);
        SfxFxSpriteResources block{};
        zk_int32 blend = 0;
        // Starts at -1 so that the 0 expected below proves the callback wrote it.
        zk_int32 value = -1;
        RunSetup(params, &manager, &block, &blend, &value);
        EXPECT_EQ(block.texture[0], first);
        // A texture id of 0 means there is no texture, so the slot stays null.
        EXPECT_EQ(block.texture[1], c.secondId != 0 ? second : nullptr);
        EXPECT_EQ(block.program, c.program) << c.secondId << "," << c.flag;
        EXPECT_EQ(block.programClass, c.programClass);
        EXPECT_EQ(block.blend, 1);   // setting 2 gives blend code 1
        EXPECT_EQ(blend, 40);        // a blended draw goes to draw group 1
        EXPECT_EQ(value, 0);
        // One reference belongs to the manager's side and one to the resource block, which
        // therefore keeps the texture alive until it is released.
        EXPECT_EQ(first->GetRefCount(), 2);
        SfxFxReleaseAppearanceResources(59, &block);
        // Releasing also clears the pointer. Both counts have to return to 1 in each round, or the
        // leftover references would pile up over the four cases, which share the same two
        // textures.
        EXPECT_EQ(block.texture[0], nullptr);
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(second->GetRefCount(), 1);
    }
}

TEST_F(SfxFxDefaultAppearances, DistortionBlockFollowsItsModeAndShape) {
    RegisterAppearanceActionHandlers(nullptr);
    using P = FFX::FXDistortionParams;
    TextureManager manager;
    manager.Add(1);
    ZKGR::ZKTexture2D* second = manager.Add(2);
    ZKGR::ZKTexture2D* third = manager.Add(3);
    ZKGR::ZKVertexBuffer* sphere = SfxCreateVertexBuffer(nullptr);
    // Registers the buffer with 240 vertices and no index buffer. The first block below expects
    // exactly this buffer and count for shape 2.
    manager.SetGeometrySet2(sphere, nullptr, 240, 0);
    {
        // Mode 1 with a second texture: shader kind 17; shape 2 takes the full sphere.
        WordBlock params(43);
        params.Set(P::kTexture32, 1).Set(P::kTexture36, 2).Set(P::kTexture40, 3).Set(P::kMode, 1);
        params.Set(P::kSetting48, 2);
        SfxFxDistortionResources block{};
        zk_int32 group = 0;
        zk_int32 value = -1;
        RunSetup(params, &manager, &block, &group, &value);
        // The block stores the manager's index for a shader kind, not the kind itself, so the
        // expected value is looked up the same way.
        EXPECT_EQ(block.program, manager.GetProgramIndex(17));
        EXPECT_EQ(block.vertices, sphere);
        EXPECT_EQ(block.vertexCount, 240u);
        EXPECT_EQ(block.shapeMode, 2);
        EXPECT_EQ(block.texture[1], second);
        EXPECT_EQ(block.texture[2], third);
        EXPECT_EQ(group, 39);  // a first texture and blend setting 0 with value 0: draw group 0
        SfxFxReleaseAppearanceResources(43, &block);
    }
    {
        // Mode 4 without a second texture: kind 12, the third texture given back; the quad.
        WordBlock params(43);
        // The first and second texture ids stay 0 from the cleared block. That leads to the
        // fallback program and, further down, to the other draw group.
        params.Set(P::kTexture40, 3).Set(P::kMode, 4);
        SfxFxDistortionResources block{};
        zk_int32 group = 0;
        zk_int32 value = -1;
        RunSetup(params, &manager, &block, &group, &value);
        EXPECT_EQ(block.program, manager.GetProgramIndex(12));
        EXPECT_EQ(block.texture[2], nullptr);
        // This is checked before the release call below, so the count of 1 shows that the callback
        // itself gave the reference back when it dropped the texture.
        EXPECT_EQ(third->GetRefCount(), 1);
        EXPECT_EQ(block.shapeMode, 0);
        EXPECT_EQ(group, manager.GetDrawGroup(2));  // no first texture id
        SfxFxReleaseAppearanceResources(43, &block);
    }
    // Gives back the reference that creating the buffer gave this test, after both resource blocks
    // have been released.
    sphere->Unref();
}

// ---- Draws

class DrawLog : public SfxPassTestSupport::StateLog {
public:
    // Logs the primitive type, the vertex count and the stride, and leaves out the vertex data.
    // The count is one of vertices: a single quad appears as "up 4 4 28".
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void*, zk_uint32 stride) override {
        log.push_back("up " + std::to_string(type) + " " + std::to_string(count) + " " + std::to_string(stride));
        return true;
    }
    // Logs the type, the lowest and highest vertex, the index count and the stride.
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 low, zk_uint32 high, zk_uint32 count, const void* indexData,
                                zk_int32, const void*, zk_uint32 stride) override {
        log.push_back("indexed " + std::to_string(type) + " " + std::to_string(low) + "-" + std::to_string(high) + " " +
                      std::to_string(count) + " " + std::to_string(stride));
        const auto* i = static_cast<const zk_uint16*>(indexData);
        // Copies the indices, read as 16-bit values, so they can be checked after the caller's
        // array is gone. assign replaces the old content, so after several draws just the last
        // list is left.
        indices.assign(i, i + count);
        return true;
    }
    std::vector<zk_uint16> indices;
};

struct DrawScene : SfxFxAppearanceTestSupport::DrawSceneOf<DrawLog> {
    // The draws only, without the texture and state calls.
    Log Draws() const {
        Log out;
        for (const std::string& line : context.log)
            if (line.rfind("up ", 0) == 0 || line.rfind("indexed ", 0) == 0) out.push_back(line);
        return out;
    }
};

// A shader context that logs what a draw asks of it, in order.
class ShaderLog final : public FX4CG::FXCGShaderContextEntity {
public:
    void SetViewProjectionMatrix(const Matrix44&) override { log.push_back("vp"); }
    // Keeps the matrix as well as the call, so the distortion test can check where the frame was
    // placed. A second call overwrites the first matrix.
    void SetAuxMatrix(const Matrix44& m) override {
        aux = m;
        log.push_back("aux");
    }
    void ApplyBlendMode(zk_int32 mode, const FX4CG::FXCGDrawContext*) override {
        log.push_back("blend " + std::to_string(mode));
    }
    void SelectSpriteProgram(const FX4CG::FXCGProgramRequest& r) override { Request("sprite", r); }
    void SelectClusterProgram(const FX4CG::FXCGProgramRequest& r) override { Request("cluster", r); }
    void SelectBasicProgram(const FX4CG::FXCGProgramRequest& r) override { Request("basic", r); }
    void BindProgram(const FX4CG::FXCGProgramRequest& r) override { Request("bind", r); }
    // Logs one of the request's run-time words next to the program, which lets a test follow a
    // parameter from its block into the request.
    void SelectPointSpriteProgram(const FX4CG::FXCGPointSpriteRequest& r) override {
        log.push_back("point " + std::to_string(r.program) + " " + std::to_string(r.values[1]));
    }
    void SelectSimpleProgram(zk_int32 program, const FX4CG::FXCGShaderDrawItem*) override {
        log.push_back("simple " + std::to_string(program));
    }
    void SetDepthRange(zk_float32 n, zk_float32 f) override {
        // Rounds to whole numbers, because the range is recovered from a projection matrix in
        // floating point and may come out slightly off 1 or 100.
        log.push_back("depth " + std::to_string(std::lround(n)) + " " + std::to_string(std::lround(f)));
    }
    void SetTargetValue(zk_int32 value, const FX4CG::FXCGDrawContext*) override {
        log.push_back("value " + std::to_string(value));
    }
    // Deliberately silent: a light record being set never shows up in the expected logs.
    void SetLightRecord(const zk_float32*, const Vector4&) override {}
    // Answers with fixed light values and reports success, so lit paths carry on. It writes
    // terms[0] and terms[1], so the caller has to pass room for at least two vectors.
    bool GetLightTerms(zk_int32 light, zk_int32, Vector4* position, Vector4* colour, Vector4* terms) override {
        log.push_back("light " + std::to_string(light));
        *position = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        *colour = Vector4{0.5f, 0.5f, 0.5f, 0.0f};
        terms[0] = terms[1] = Vector4{0.25f, 0.25f, 0.25f, 0.0f};
        return true;
    }
    void CommitConstants() override { log.push_back("commit"); }

    Log log;
    Matrix44 aux;

private:
    // Shared by the four program requests, which differ in the log by their first word. The last
    // number is the light set, -1 when the draw is unlit.
    void Request(const char* what, const FX4CG::FXCGProgramRequest& r) {
        log.push_back(std::string(what) + " " + std::to_string(r.program) + " " + std::to_string(r.light));
    }
};

TEST_F(SfxFxDefaultAppearances, ParticleBillboardDrawsTheLitFanOverItsIndexListAndSkipsOutsideDraws) {
    RegisterAppearanceActionHandlers(nullptr);
    FXTestSupport::ParamEntries e(30);
    // Entry 0 is the texture id. It has to match the texture added to the manager below, or the
    // first texture would stay null and the creator would refuse the block.
    e.Set(0, 7).Set(1, 2).Set(2, 1).Set(3, 1).Set(4, 1).Set(5, 0).Set(6, 1).Set(7, 3).Set(9, 1).Set(10, 1);
    e.Set(11, 0).Set(12, 0).Set(16, 0).Set(20, 0).Set(21, 0).Set(22, 0).Set(25, 0).Set(26, 0).Set(29, 0);
    e.Set(14, 3).Set(15, 0);  // light set 3, hard-edged
    e.Plain(24, 1.0f);        // a light wrap of 0 or more: the lit centre form
    void* params = FFX::FXBuildParticleAppearanceParam(59, e.List(), ZKKR::GetDefaultHeap());
    ASSERT_NE(params, nullptr);
    TextureManager manager;
    manager.Add(7);
    SfxFxSpriteResources resources{};
    zk_int32 group = 0;
    zk_int32 value = 0;
    FFX::FXSetupParticleAppearanceDraw(params, &manager, &resources, &group, &value);
    ASSERT_NE(resources.texture[0], nullptr);
    FFX::FXParticleDrawData particle{};
    // The world matrix is three rows with the translation in w. This one is the identity at the
    // origin, and the scale of 1 keeps the quad from collapsing to a point.
    particle.world.row[0] = {1, 0, 0, 0};
    particle.world.row[1] = {0, 1, 0, 0};
    particle.world.row[2] = {0, 0, 1, 0};
    particle.scale[0] = particle.scale[1] = particle.scale[2] = 1.0f;
    particle.colour = 0xFFFFFFFFu;
    auto* appearance = static_cast<FFX::FXParticleAppearance*>(
        FFX::FXCreateParticleAppearance(params, &resources, &particle, ZKKR::GetDefaultHeap()));
    ASSERT_NE(appearance, nullptr);
    DrawScene scene;
    ShaderLog shader;
    scene.draw.shaderContext = &shader;
    appearance->Draw(&scene.draw, &particle, nullptr);
    // Five vertices, numbered 0 to 4: the centre and four corners.
    EXPECT_EQ(scene.Draws(), (Log{"indexed 5 0-4 6 48"}));
    // The fan starts at the centre, vertex 0, and goes round the corners 1, 2, 4, 3 before it
    // returns to 1 to close the ring. Six indices make four triangles.
    EXPECT_EQ(scene.context.indices, (std::vector<zk_uint16>{0, 1, 2, 4, 3, 1}));
    EXPECT_EQ(scene.context.log.front(), "sampler0 1440");
    // The sprite program lit by the block's light set, the block's blend, then the light set the
    // lit fan is built with.
    const Log setUp{"sprite " + std::to_string(resources.program) + " 3", "vp",
                    "blend " + std::to_string(resources.blend), "commit", "light 3"};
    EXPECT_EQ(shader.log, setUp);
    // Soft-edged: the camera's depth range (near 1, far 100 from the projection) and the scene on
    // stage 2 come first.
    const zk_int32 soft = 1;
    // Changes the built block behind the existing appearance. The draw reads the flag from the
    // block each time, so no new appearance is needed; the program in the resource block stays as
    // it was.
    std::memcpy(static_cast<unsigned char*>(params) + FFX::FXParticleBillboardParams::kShaderFlag, &soft, 4);
    // With a = 100/99 and b = -100/99, depth is (a * z + b) / z. It is 0 at z = 1 and 1 at z =
    // 100, so a near distance of 1 and a far distance of 100 can be worked back from the two rows.
    scene.draw.projection.row[2] = {0, 0, 100.0f / 99.0f, 1};
    scene.draw.projection.row[3] = {0, 0, -100.0f / 99.0f, 0};
    // Both logs are emptied so that the next checks, above all the one on the first line, see the
    // second draw alone.
    shader.log.clear();
    scene.context.log.clear();
    appearance->Draw(&scene.draw, &particle, nullptr);
    Log softSetUp{"depth 1 100"};
    softSetUp.insert(softSetUp.end(), setUp.begin(), setUp.end());
    EXPECT_EQ(shader.log, softSetUp);
    EXPECT_EQ(scene.context.log.front(), "sampler2 1440");
    shader.log.clear();
    scene.draw.shaderContext = nullptr;
    // A transparent particle of a blended draw, and a draw outside a draw walk, draw nothing.
    scene.context.log.clear();
    // Alpha is the top byte, so this colour is white with an alpha of 0.
    particle.colour = 0x00FFFFFFu;
    appearance->Draw(&scene.draw, &particle, nullptr);
    EXPECT_EQ(scene.Draws(), Log{});
    // The colour is made opaque again, so the cleared record is the one reason left for drawing
    // nothing.
    particle.colour = 0xFFFFFFFFu;
    scene.holder.record = nullptr;
    appearance->Draw(&scene.draw, &particle, nullptr);
    // The log has not been cleared since before the transparent draw, so this also shows that
    // neither skipped draw touched any texture or state.
    EXPECT_TRUE(scene.context.log.empty());
    // The appearance goes first because it was built over both the resources and the parameter
    // block, which are given back after it.
    FFX::FXDestroyComponent(appearance, ZKKR::GetDefaultHeap());
    SfxFxReleaseAppearanceResources(59, &resources);
    FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(params), ZKKR::GetDefaultHeap());
}

TEST_F(SfxFxDefaultAppearances, CreatorsRefuseABlockWithoutItsFirstTexture) {
    RegisterAppearanceActionHandlers(nullptr);
    FXTestSupport::ParamEntries e(30);
    e.Set(0, 7).Set(1, 2).Set(2, 1).Set(3, 1).Set(4, 1).Set(5, 0).Set(6, 1).Set(7, 3).Set(9, 1).Set(10, 1);
    void* params = FFX::FXBuildParticleAppearanceParam(59, e.List(), ZKKR::GetDefaultHeap());
    ASSERT_NE(params, nullptr);
    // All zero, so the first texture pointer is null, although the parameter block names texture
    // 7. The creator judges by the loaded resources, not by the id.
    SfxFxSpriteResources resources{};
    FFX::FXParticleDrawData particle{};
    EXPECT_EQ(FFX::FXCreateParticleAppearance(params, &resources, &particle, ZKKR::GetDefaultHeap()), nullptr);
    // A resource block that is absent altogether is refused in the same way. Neither call creates
    // an object, so the parameter block is all that has to be freed.
    EXPECT_EQ(FFX::FXCreateParticleAppearance(params, nullptr, &particle, ZKKR::GetDefaultHeap()), nullptr);
    FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(params), ZKKR::GetDefaultHeap());
}

TEST_F(SfxFxDefaultAppearances, RadialBlurDrawsNothingBehindTheCamera) {
    // A radial blur whose particle projects to w 0 or less draws nothing; in front, one quad.
    WordBlock params(107);
    SfxFxRadialBlurResources resources{};
    // Constructs the class directly instead of going through the registered creator, so neither
    // registration nor a loaded texture is needed here.
    SfxFxParticleRadialBlur blur(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources,
                                 ZKKR::GetDefaultHeap());
    FFX::FXParticleDrawData particle{};
    particle.world.row[0] = {1, 0, 0, 0};
    particle.world.row[1] = {0, 1, 0, 0};
    // The w of row 2 is the z translation, so the particle sits at z = -5.
    particle.world.row[2] = {0, 0, 1, -5};
    DrawScene scene;
    // The projection carries z into w: the particle at z -5 is behind the camera.
    scene.draw.projection.row[2] = {0, 0, 1, 1};
    scene.draw.projection.row[3] = {0, 0, 0, 0};
    blur.Draw(&scene.draw, &particle, nullptr);
    EXPECT_EQ(scene.Draws(), Log{});
    particle.world.row[2].w = 5.0f;
    blur.Draw(&scene.draw, &particle, nullptr);
    // One quad as a four-vertex strip. Nothing but the position changed between the two draws, so
    // the sign of w decides.
    EXPECT_EQ(scene.Draws(), (Log{"up 4 4 28"}));
}

TEST_F(SfxFxDefaultAppearances, DrawsWithoutTheirOwnShaderContextUseTheManagersOnThisDrawContext) {
    WordBlock params(107);
    SfxFxRadialBlurResources resources{};
    resources.blend = 2;
    SfxFxParticleRadialBlur blur(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources,
                                 ZKKR::GetDefaultHeap());
    FFX::FXParticleDrawData particle{};
    particle.world.row[0] = {1, 0, 0, 0};
    particle.world.row[1] = {0, 1, 0, 0};
    particle.world.row[2] = {0, 0, 1, 5};
    DrawScene scene;
    scene.draw.projection.row[2] = {0, 0, 1, 1};
    scene.draw.projection.row[3] = {0, 0, 0, 0};
    SfxFxDefaultShaderContext managers(nullptr, nullptr);
    // The draw's own shaderContext is left unset, so the system's default is the one that gets
    // used.
    scene.system.defaultShaderContext = &managers;
    blur.Draw(&scene.draw, &particle, nullptr);
    // The default context was built without a draw context, so the draw itself has to point it at
    // the one in use before any state can reach the device.
    EXPECT_EQ(managers.GetDrawContext(), &scene.context);
    // The blend set-up reached the device: scene sampling on, then additive blending.
    const Log& log = scene.context.log;
    // Looks for the state call anywhere in the log, because other set-up calls may come before or
    // after it.
    EXPECT_NE(std::find(log.begin(), log.end(), "rs 66,1"), log.end());
    EXPECT_EQ(scene.Draws(), (Log{"up 4 4 28"}));
}

TEST_F(SfxFxDefaultAppearances, EachParticleDrawSelectsItsProgramAndBlendsOnce) {
    FFX::FXParticleDrawData particle{};
    particle.world.row[0] = {1, 0, 0, 0};
    particle.world.row[1] = {0, 1, 0, 0};
    particle.world.row[2] = {0, 0, 1, 5};
    particle.scale[0] = particle.scale[1] = particle.scale[2] = 1.0f;
    {
        // The radial blur binds its program as it stands and hands the manager's value on.
        WordBlock params(107);
        // The last three values are the program, the manager's value and the blend code. They are
        // all different, so the log shows which one reached which call.
        SfxFxRadialBlurResources resources{nullptr, 18, 6, 2};
        SfxFxParticleRadialBlur blur(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources,
                                     ZKKR::GetDefaultHeap());
        DrawScene scene;
        ShaderLog shader;
        scene.draw.shaderContext = &shader;
        scene.draw.projection.row[2] = {0, 0, 1, 1};
        scene.draw.projection.row[3] = {0, 0, 0, 0};
        blur.Draw(&scene.draw, &particle, nullptr);
        // There is no "vp" entry here, unlike in the other particle draws: the radial blur goes
        // out without setting a view-projection matrix.
        EXPECT_EQ(shader.log, (Log{"bind 18 -1", "value 6", "blend 2", "commit"}));
        // Behind the camera nothing is set up either.
        shader.log.clear();
        particle.world.row[2].w = -5.0f;
        blur.Draw(&scene.draw, &particle, nullptr);
        EXPECT_EQ(shader.log, Log{});
        // The particle is shared with the distortion part below, which needs it in front of the
        // camera again.
        particle.world.row[2].w = 5.0f;
    }
    {
        // The distortion binds the program of its mode and loads its frame as the extra matrix.
        SfxFxDistortionResources resources{};
        ZKGR::ZKVertexBuffer* vertices = SfxCreateVertexBuffer(nullptr);
        resources.vertices = vertices;
        resources.vertexCount = 3;
        resources.program = 17;
        resources.value = 6;
        resources.blend = 3;
        WordBlock params(43);
        params.Set(FFX::FXDistortionParams::kSetting52, 0);
        {
            SfxFxParticleDistortion distortion(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources,
                                               ZKKR::GetDefaultHeap());
            DrawScene scene;
            ShaderLog shader;
            scene.draw.shaderContext = &shader;
            distortion.Draw(&scene.draw, &particle, nullptr);
            EXPECT_EQ(shader.log, (Log{"bind 17 -1", "aux", "vp", "value 6", "blend 3", "commit"}));
            // The world matrix keeps the z translation in row[2].w, while the extra matrix has it
            // in row[3].z, so the frame is handed over transposed.
            EXPECT_EQ(shader.aux.row[3].z, 5.0f);  // at the particle
            EXPECT_EQ(scene.Draws(), Log{});       // drawn from its own buffers, not from memory
        }
        vertices->Unref();
    }
}


TEST_F(SfxFxDefaultAppearances, TracerDrawsOnlyATrailOfTwoPointsAndOrientationFourTwice) {
    // Runs the same trail with a one-pass and a two-pass orientation, so the pass count is the one
    // expected difference.
    for (const zk_int32 orientation : {0, 4}) {
        // Interval 0.25, point life 10, no key limit, one subdivision.
        FXTestSupport::ParamEntries e(34);
        // The orientation is stored as a float, unlike the whole-number entries beside it.
        e.Set(9, 0.25f).Set(10, 10.0f).Set(11, -1).Set(12, 1).Set(5, static_cast<zk_float32>(orientation));
        e.Set(4, 100).Set(2, 1).Set(3, 0).Set(13, 0).Set(14, 0);
        void* params = FFX::FXBuildTracerParameterBlock(e.List(), ZKKR::GetDefaultHeap());
        ASSERT_NE(params, nullptr);
        auto* heap = ZKKR::GetDefaultHeap();
        {
            SfxFxParticleTracer tracer(static_cast<const FFX::FXParamBlock*>(params), SfxFxTracerResources{}, heap);
            FFX::FXParticleDrawData particle{};
            particle.world.row[0] = {1, 0, 0, 0};
            particle.world.row[1] = {0, 1, 0, 0};
            particle.world.row[2] = {0, 0, 1, 0};
            particle.scale[0] = particle.scale[1] = particle.scale[2] = 1.0f;
            particle.colour = 0xFFFFFFFFu;
            // Lays down the first point. One point spans no strip, so the draw that follows has to
            // send nothing.
            ASSERT_TRUE(tracer.Initialize(&particle, heap));
            DrawScene scene;
            tracer.Draw(&scene.draw, &particle, nullptr);
            EXPECT_EQ(scene.Draws(), Log{}) << "one point";
            particle.localTime = 0.1f;
            particle.world.row[0].w = 2.0f;
            tracer.Update(&particle, nullptr);
            // The starting point and the new position at x = 2 make two, and the single
            // subdivision between them adds a third.
            ASSERT_EQ(tracer.GetPointCount(), 3u);
            tracer.Draw(&scene.draw, &particle, nullptr);
            // Three points with two edge vertices each make the 6 vertices of a strip. Orientation
            // 4 sends the same strip size a second time for its second pass.
            EXPECT_EQ(scene.Draws(), orientation == 4 ? (Log{"up 4 6 48", "up 4 6 48"}) : (Log{"up 4 6 48"}));
            // One program and one blend set-up serve both passes.
            ShaderLog shader;
            scene.draw.shaderContext = &shader;
            tracer.Draw(&scene.draw, &particle, nullptr);
            EXPECT_EQ(shader.log, (Log{"sprite 0 -1", "vp", "blend 0", "commit"}));
        }
        FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(params), heap);
    }
}

// Four particles one unit apart along x, born at 0, moving along y.
struct ClusterScene {
    // Wires data to the arrays inside this same object. A copy of the scene would still point into
    // the original's arrays, so it has to be used in place. The body runs after all the members
    // are initialised, so it does not matter that data is declared last.
    ClusterScene() {
        data.params = &params;
        data.capacity = 4;
        data.count = 4;
        data.localTime = 0.5f;
        // World and reference frame are both the identity, so the particle positions need no
        // correction between the two.
        data.world.row[0] = data.reference.row[0] = {1, 0, 0, 0};
        data.world.row[1] = data.reference.row[1] = {0, 1, 0, 0};
        data.world.row[2] = data.reference.row[2] = {0, 0, 1, 0};
        data.colour = 0xFFFFFFFFu;
        data.scale[0] = data.scale[1] = data.scale[2] = 1.0f;
        // Each channel gets its own row of four floats, one per particle, aligned to 16 bytes.
        // Channels not filled in below stay 0.
        for (int a = 0; a < FFX::FXClusterDrawData::kArrayCount; ++a) data.arrays[a] = arrays[a];
        for (int i = 0; i < 4; ++i) {
            arrays[FFX::FXClusterDrawData::kX][i] = static_cast<zk_float32>(i);
            arrays[FFX::FXClusterDrawData::kVelocityY][i] = 1.0f;
        }
        data.seeds = seeds;
    }
    FFX::FXClusterParamRecord params{-1.0f, 1.0f, 0.0f, 0};
    alignas(16) zk_float32 arrays[FFX::FXClusterDrawData::kArrayCount][4] = {};
    alignas(16) zk_uint32 seeds[4] = {1, 2, 3, 4};
    FFX::FXClusterDrawData data{};
};

TEST_F(SfxFxDefaultAppearances, EachClusterDrawSelectsItsProgramAndBlendsOnceForTheWholeCluster) {
    auto* heap = ZKKR::GetDefaultHeap();
    // One cluster is shared by all five kinds; only the appearance, the scene and the log are made
    // anew in each block.
    ClusterScene cluster;
    {
        // The point sprite: its run-time words go with the request; one point per particle.
        WordBlock params(27);
        // This 7 has to come back as the second number of the "point" entry, which shows that the
        // word travels from the parameter block into the program request.
        params.Set(FFX::FXClusterPointSpriteParams::kParam11, 7);
        SfxFxPointSpriteResources resources{nullptr, 12, 2};
        SfxFxClusterPointSprite sprite(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources, heap);
        // The per-particle storage has to be set up for the cluster before the first draw. Some
        // kinds below do this through Initialize and others through AllocateChannels.
        ASSERT_TRUE(sprite.Initialize(&cluster.data, heap));
        DrawScene scene;
        ShaderLog shader;
        scene.draw.shaderContext = &shader;
        sprite.Draw(&scene.draw, &cluster.data, nullptr);
        EXPECT_EQ(shader.log, (Log{"point 12 7", "vp", "blend 2", "commit"}));
        EXPECT_EQ(scene.Draws(), (Log{"up 0 4 20"}));
    }
    {
        // Lines bind their program as it stands.
        WordBlock params(82);
        // The two values are the program, 4, and the blend code, 3.
        SfxFxClusterLine line(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), SfxFxLineResources{4, 3},
                              heap);
        ASSERT_TRUE(line.Initialize(&cluster.data, heap));
        DrawScene scene;
        ShaderLog shader;
        scene.draw.shaderContext = &shader;
        line.Draw(&scene.draw, &cluster.data, nullptr);
        EXPECT_EQ(shader.log, (Log{"simple 4", "vp", "blend 3", "commit"}));
        // Four particles with two end points each make 8 vertices.
        EXPECT_EQ(scene.Draws(), (Log{"up 1 8 16"}));
    }
    {
        WordBlock params(66);
        SfxFxClusterQuadLine quad(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), SfxFxLineResources{4, 1},
                                  heap);
        ASSERT_TRUE(quad.AllocateChannels(&cluster.data, heap));
        DrawScene scene;
        ShaderLog shader;
        scene.draw.shaderContext = &shader;
        quad.Draw(&scene.draw, &cluster.data, nullptr);
        EXPECT_EQ(shader.log, (Log{"simple 4", "vp", "blend 1", "commit"}));
        // Each particle becomes a quad of 4 vertices and 6 indices, so four of them use vertices 0
        // to 15 and 24 indices in a single draw.
        EXPECT_EQ(scene.Draws(), (Log{"indexed 3 0-15 24 16"}));
    }
    {
        // The cluster billboard without a normal texture and with a light wrap of 0 is lit by the
        // block's light set.
        using P = FFX::FXClusterBillboardParams;
        WordBlock params(71);
        params.Set(P::kLightSet, 5).Set(P::kVertexCount, 4);
        SfxFxSpriteResources resources{{nullptr, nullptr}, 2, 2, 1};
        SfxFxClusterBillboard billboard(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources, heap);
        ASSERT_TRUE(billboard.AllocateChannels(&cluster.data, heap));
        DrawScene scene;
        ShaderLog shader;
        scene.draw.shaderContext = &shader;
        billboard.Draw(&scene.draw, &cluster.data, nullptr);
        // The light is asked for before the program is selected, the reverse of the particle
        // billboard, whose light request comes after the commit. It appears once although there
        // are four particles.
        EXPECT_EQ(shader.log, (Log{"light 5", "cluster 2 5", "vp", "blend 1", "commit"}));
        // A negative light wrap: unlit, no light asked for.
        const zk_float32 unlit = -1.0f;
        // Written into the live parameter block after construction; the changed log below relies
        // on the draw reading the light wrap anew.
        std::memcpy(params.bytes + P::kLightWrap, &unlit, 4);
        shader.log.clear();
        billboard.Draw(&scene.draw, &cluster.data, nullptr);
        EXPECT_EQ(shader.log, (Log{"cluster 2 -1", "vp", "blend 1", "commit"}));
    }
    {
        WordBlock params(70);
        params.Set(FFX::FXMultiTextureBillboardParams::kVertexCount, 4);
        SfxFxMultiTextureResources resources{{nullptr, nullptr, nullptr}, 8, 8, 4};
        SfxFxClusterMultiTextureBillboard multi(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources,
                                                heap);
        ASSERT_TRUE(multi.AllocateChannels(&cluster.data, heap));
        DrawScene scene;
        ShaderLog shader;
        scene.draw.shaderContext = &shader;
        multi.Draw(&scene.draw, &cluster.data, nullptr);
        EXPECT_EQ(shader.log, (Log{"cluster 8 -1", "vp", "blend 4", "commit"}));
        // One draw covers all four particles. Its exact shape is left unchecked here.
        EXPECT_EQ(scene.Draws().size(), 1u);
    }
}

TEST_F(SfxFxDefaultAppearances, TracerPassesAndAlphaFollowOrientationAndFadeOut) {
    zk_int32 modes[2] = {};
    // The return value is the number of passes, and that many entries of modes are filled, so the
    // array needs room for two. Orientation 4 gives modes 3 and 2, while orientation 1 gives the
    // single mode 1.
    EXPECT_EQ(SfxFxParticleTracer::DrawModes(4, modes), 2);
    EXPECT_EQ(modes[0], 3);
    EXPECT_EQ(modes[1], 2);  // the second pass in mode 2
    EXPECT_EQ(SfxFxParticleTracer::DrawModes(1, modes), 1);
    EXPECT_EQ(modes[0], 1);
    // An orientation with no drawing mode gives zero passes, so nothing would be drawn.
    EXPECT_EQ(SfxFxParticleTracer::DrawModes(5, modes), 0);
    // After the end time the intensity falls in a straight line: at time 3 with end 2 and fade-out
    // 2 it is 0.8 * (1 - (3 - 2) / 2) = 0.4. At time 9 the factor would be -2.5, so it is held at
    // 0. Time equal to the end already counts as ended, and with a fade-out of 0 a plain division
    // would be 0 / 0.
    const struct {
        zk_float32 time, end, fadeOut, expected;
    } cases[] = {
        {1.0f, 3.4e38f, 2.0f, 0.8f},  // not ended: the curve's value
        {3.0f, 2.0f, 2.0f, 0.4f},     // half way through the fade-out
        {9.0f, 2.0f, 2.0f, 0.0f},     // past it
        {2.0f, 2.0f, 0.0f, 0.0f},     // ended with no fade-out time: gone, not NaN
        {1.0f, 2.0f, 0.0f, 0.8f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SfxFxParticleTracer::Intensity(0.8f, c.time, c.end, c.fadeOut), c.expected) << c.time;
}

TEST_F(SfxFxDefaultAppearances, DistortionDrawsItsPreparedGeometryOnlyForTheThreeMatrixKinds) {
    ZKGR::ZKVertexBuffer* vertices = SfxCreateVertexBuffer(nullptr);
    ZKGR::ZKIndexBuffer* indices = SfxCreateIndexBuffer(nullptr);
    SfxFxDistortionResources resources{};
    resources.vertices = vertices;
    resources.indices = indices;
    resources.vertexCount = 4;
    resources.indexCount = 6;
    // Takes the two ends of the accepted range, 0 and 2, and the values just outside it, 3 and -1.
    for (const zk_int32 matrixKind : {0, 2, 3, -1}) {
        WordBlock params(43);
        params.Set(FFX::FXDistortionParams::kSetting52, matrixKind);
        SfxFxParticleDistortion distortion(reinterpret_cast<const FFX::FXParamBlock*>(params.bytes), resources,
                                           ZKKR::GetDefaultHeap());
        // The distortion adds its own reference when it is built. As it is destroyed at the end of
        // each round, the count is 2 here every time and not growing.
        EXPECT_EQ(vertices->GetRefCount(), 2);
        FFX::FXParticleDrawData particle{};
        DrawScene scene;
        distortion.Draw(&scene.draw, &particle, nullptr);
        const bool drawn = matrixKind >= 0 && matrixKind <= 2;
        // Checks the whole log and not Draws(), because a draw from prepared buffers does not show
        // up among the from-memory draws. A rejected matrix kind has to leave no state calls
        // behind either.
        EXPECT_EQ(!scene.context.log.empty(), drawn) << matrixKind;
    }
    // The last distortion is gone by now, so the test's own reference is the one left and can be
    // given back.
    EXPECT_EQ(vertices->GetRefCount(), 1);
    vertices->Unref();
    indices->Unref();
}

}  // namespace SfxFxDefaultAppearancesTestDetail
