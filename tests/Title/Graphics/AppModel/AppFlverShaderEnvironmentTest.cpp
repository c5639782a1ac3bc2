/*
 * Checks how AppFlverShaderSystem makes its device textures, blends two environment cubes into its
 * working cube, loads a cube with its light from DDS bytes, and builds environment paths. The
 * blend runs against a recording draw context: calls become lines of text or stored pointers,
 * which the tests read back by position, so the order of calls is part of what is tested. The
 * filter services supply two shaders by name, and their quads land in the same log. A blend needs
 * CreateDeviceTextures first, because that call makes the cube it draws into.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/MemoryFilterManager.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace AppFlverShaderEnvironmentTest {

// Records what the blend binds and draws, in order.
class BlendContext : public IDrawContext {
public:
    // The array is flat, state then value, and count is in pairs: with count 2 it reads pairs[0]
    // to pairs[3], so {6, 0, 25, 0} becomes "rs 6=0" and "rs 25=0".
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override {
        for (zk_int32 k = 0; k < count; ++k)
            log.push_back("rs " + std::to_string(pairs[2 * k]) + "=" + std::to_string(pairs[2 * k + 1]));
    }
    void PushRenderState(zk_int32 i) override { log.push_back("push rs " + std::to_string(i)); }
    void PopRenderState(zk_int32 i) override { log.push_back("pop rs " + std::to_string(i)); }
    void SetSamplerState(zk_int32 s, zk_int32 i, zk_uint32 v) override {
        log.push_back("ss " + std::to_string(s) + "/" + std::to_string(i) + "=" + std::to_string(v));
    }
    // Keeps the sampler number alone, so a test can see that a description was set but not what it
    // held.
    void SetSamplerDesc(zk_int32 s, const SamplerStateDesc* const*) override {
        log.push_back("sampler desc " + std::to_string(s));
    }
    // Texture binds go to their own list and not to the log, which lets a test compare pointers
    // and leaves the positions counted from the end of the log unchanged.
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        textures.push_back({sampler, texture});
        return true;
    }
    // The surface is kept for comparing identity, and the log line keeps its place among the other
    // calls.
    bool PushRenderTarget(zk_int32, ZKGR::ZKSurface* surface) override {
        targets.push_back(surface);
        log.push_back("push rt");
        return true;
    }
    bool PopRenderTarget(zk_int32) override {
        log.push_back("pop rt");
        return true;
    }
    // A register is four floats, so count 3 copies 12 values. They are copied because the pointer
    // need not stay good after the call.
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        faceRows.emplace_back(data, data + 4 * count);
        log.push_back("vsc " + std::to_string(start) + " " + std::to_string(count));
    }
    // Logs the first float of the first register and drops the rest. std::to_string writes six
    // decimals, so 0.25 at register 36 reads "psc 36 0.250000", the exact text a test must ask
    // for.
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32, const zk_float32* data) override {
        log.push_back("psc " + std::to_string(start) + " " + std::to_string(data[0]));
    }
    // Matches a whole line, not a part of one, and says nothing of where or how often it occurs.
    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    size_t Count(const std::string& line) const { return size_t(std::count(log.begin(), log.end(), line)); }

    std::vector<std::string> log;
    // Sampler and texture in bind order. The pointers here and in targets own nothing, so the
    // cubes must outlive the checks.
    std::vector<std::pair<zk_int32, ZKGR::ZKTextureBase*>> textures;
    std::vector<ZKGR::ZKSurface*> targets;
    // One entry for each upload of vertex constants.
    std::vector<std::vector<zk_float32>> faceRows;
};

class BlendPrograms : public GXFilterServices {
public:
    // The shaders get no program bytes here; the blend is only recorded, so objects that are not
    // null are enough.
    BlendPrograms(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device)
        : pixel(ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator)),
          vertex(ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator)) {}
    // Copying the name into a string makes == compare text and not addresses. The name must not be
    // null.
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const override {
        const std::u16string n(name);
        if (n == u"CubeMapBlur_BlendPS.fpo" && havePixel) return pixel.Get();
        if (n == u"CubeMapBlur_VS.vpo") return vertex.Get();
        return nullptr;
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return vertex.Get(); }
    // The cast holds only because the tests that use these services pass a BlendContext. Another
    // IDrawContext here would be undefined behaviour.
    void DrawFullScreenQuad(IDrawContext* c, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1, zk_float32 tv1) const override {
        static_cast<BlendContext*>(c)->log.push_back("quad " + std::to_string(tu0) + " " + std::to_string(tv0) + " " +
                                                     std::to_string(tu1) + " " + std::to_string(tv1));
    }
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }

    // When false, the pixel program is not found while the vertex program still is, so one missing
    // program can be tested alone.
    bool havePixel = true;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKPixelShader> pixel;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexShader> vertex;
};

class ShaderEnvironmentTest : public ZKTest::HeadlessDeviceTest {
protected:
    // A fatal assertion in the base SetUp only leaves that function, so its failure has to be
    // asked for before going on. The system starts with no shader binder and no program factory,
    // and Initialize must accept that.
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_system.Initialize(&m_allocator, nullptr, 0, nullptr));
    }
    // Runs in the reverse order of SetUp: the system lets go of what it made before the base class
    // takes its own part down.
    void TearDown() override {
        m_system.Finalize();
        HeadlessDeviceTest::TearDown();
    }
    // An 8 texel cube with a single level. It uses EXPECT because ASSERT macros need a function
    // that returns void.
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> Cube() {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> c(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(&m_allocator, m_device, &m_allocator));
        EXPECT_TRUE(c->Create(8, ZKGR::D3DToTextureFormat(D3DFMT_A8R8G8B8), 1, nullptr));
        return c;
    }

    AppFlverShaderSystem m_system;
};

TEST_F(ShaderEnvironmentTest, DeviceTexturesHoldTheLookupBytesAndAFourLevelWorkingCube) {
    ASSERT_TRUE(m_system.CreateDeviceTextures(m_device, &m_allocator));
    ZKGR::ZKTexture2D* lut = m_system.GetDiffuseLutTexture();
    ASSERT_NE(lut, nullptr);
    IDirect3DTexture9* native = lut->GetNativeTexture();
    ASSERT_NE(native, nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(native->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_L8);
    EXPECT_EQ(native->GetLevelCount(), 1u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(native->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Compared row by row because a locked row may be longer than its texels: row 3 starts at 3 *
    // Pitch in the texture but at 3 * kLutSize in the source table.
    for (int r = 0; r < AppFlverShaderSystem::kLutSize; ++r) {
        EXPECT_EQ(std::memcmp(static_cast<const zk_uint8*>(locked.pBits) + r * locked.Pitch,
                              m_system.GetDiffuseLut() + r * AppFlverShaderSystem::kLutSize, AppFlverShaderSystem::kLutSize),
                  0)
            << "row " << r;
    }
    native->UnlockRect(0);

    ZKGR::ZKTextureCube* work = m_system.GetWorkEnvironment().cube.Get();
    ASSERT_NE(work, nullptr);
    // Four levels from 64 are 64, 32, 16 and 8 texels wide, so the surfaces asked for below, at
    // level 3, are the 8 texel ones.
    EXPECT_EQ(work->GetWidth(), 64u);
    EXPECT_EQ(work->GetLevelCount(), 4u);
    for (zk_uint32 face = 0; face < 6; ++face) EXPECT_NE(work->GetSurface(face, 3), nullptr) << face;

    // A failed call also drops the textures of the earlier successful one, so the lut pointer
    // fetched above must not be used after this.
    EXPECT_FALSE(m_system.CreateDeviceTextures(nullptr, &m_allocator));
    EXPECT_EQ(m_system.GetDiffuseLutTexture(), nullptr);
}

TEST_F(ShaderEnvironmentTest, BlendDrawsEveryFaceOfEveryLevelAndRestoresTheStates) {
    ASSERT_TRUE(m_system.CreateDeviceTextures(m_device, &m_allocator));
    BlendPrograms programs(&m_allocator, m_device);
    auto a = Cube(), b = Cube();
    BlendContext context;
    ASSERT_TRUE(m_system.BlendEnvironments(&context, &programs, a.Get(), b.Get(), 0.25f));

    // Clip planes, depth test and blending are saved and restored; culling and alpha test go off.
    for (const char* line : {"push rs 41", "push rs 6", "push rs 25", "pop rs 41", "pop rs 6", "pop rs 25", "rs 6=0",
                             "rs 25=0", "rs 41=0", "rs 0=0", "rs 3=0", "psc 36 0.250000", "ss 0/7=3243245568"})
        EXPECT_TRUE(context.Has(line)) << line;
    // Two binds in all: the sources are set once for the whole blend, not again for each face.
    ASSERT_EQ(context.textures.size(), 2u);
    EXPECT_EQ(context.textures[0], std::make_pair(0, static_cast<ZKGR::ZKTextureBase*>(a.Get())));
    EXPECT_EQ(context.textures[1], std::make_pair(1, static_cast<ZKGR::ZKTextureBase*>(b.Get())));

    // 4 levels x 6 faces, level by level, each on its own face surface with that level as the
    // sampler's largest mip.
    ZKGR::ZKTextureCube* work = m_system.GetWorkEnvironment().cube.Get();
    ASSERT_EQ(context.targets.size(), 24u);
    EXPECT_EQ(context.Count("quad 0.000000 0.000000 1.000000 1.000000"), 24u);
    // Six faces make one level, so i % 6 is the face and i / 6 the level: target 13 is face 1 of
    // level 2.
    for (zk_uint32 i = 0; i < 24; ++i) EXPECT_EQ(context.targets[i], work->GetSurface(i % 6, i / 6)) << i;
    for (zk_uint32 level = 0; level < 4; ++level) EXPECT_TRUE(context.Has("ss 0/8=" + std::to_string(level)));
    // The -X face maps screen (u, v) to (-1, 1-2v, 2u-1).
    ASSERT_EQ(context.faceRows.size(), 24u);
    // Entry 1 is face 1 at level 0. Each row of four is multiplied with (u, v, 1) and gives one
    // coordinate: {0, 0, -1, 0} is -1, {0, -2, 1, 0} is 1-2v and {2, 0, -1, 0} is 2u-1. For u =
    // 0.75 and v = 0.25 that is (-1, 0.5, 0.5).
    EXPECT_EQ(context.faceRows[1], (std::vector<zk_float32>{0, 0, -1, 0, 0, -2, 1, 0, 2, 0, -1, 0}));
    // The sampler leaves as it came: bias and mip limit back to 0.
    EXPECT_EQ(context.log[context.log.size() - 5], "ss 0/7=0");
    // Counting from the end fixes that exactly three more lines follow, so a logged call added to
    // or taken from the tail of the blend moves both indexes.
    EXPECT_EQ(context.log[context.log.size() - 4], "ss 0/8=0");
}

// The running game's filter program set is the filter manager behind the filter services: the
// blend finds its two programs in "title:/shader/Filter.bnd" and draws the manager's quads.
TEST_F(ShaderEnvironmentTest, BlendUsesTheFilterManagersProgramsAndQuads) {
    // Here the quads come from the filter manager as primitives, so this context answers the
    // viewport query and counts draws itself.
    class QuadContext : public BlendContext {
    public:
        bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* r, zk_int32* b, zk_float32* mn, zk_float32* mx) override {
            *x = *y = 0;
            *r = *b = 64;
            *mn = 0.0f;
            *mx = 1.0f;
            return true;
        }
        // A draw with a count of 4 is taken as one quad; others succeed without being counted.
        bool DrawPrimitiveUP(zk_int32, zk_uint32 count, const void*, zk_uint32) override {
            if (count == 4) ++quads;
            return true;
        }
        // Keeps the last program set, so the checks after the blend also require that nothing
        // replaces or clears it at the end.
        void SetPixelShader(ZKGR::ZKPixelShader* p) override { pixel = p; }
        void SetVertexShader(ZKGR::ZKVertexShader* v) override { vertex = v; }
        int quads = 0;
        ZKGR::ZKPixelShader* pixel = nullptr;
        ZKGR::ZKVertexShader* vertex = nullptr;
    };
    ASSERT_TRUE(m_system.CreateDeviceTextures(m_device, &m_allocator));
    auto a = Cube(), b = Cube();
    {
        ZKTest::MemoryFilterManager manager;
        // The entries are stored under a "Shader\" folder, yet the lookups below use the bare file
        // name. Their contents are empty.
        manager.files[u"title:/shader/Filter.bnd"] =
            ZKTest::WriteFilterShaderBinder({{u"Shader\\CubeMapBlur_BlendPS.fpo", {}}, {u"Shader\\CubeMapBlur_VS.vpo", {}}});
        ASSERT_TRUE(manager.LoadShaderPrograms());
        GXFilterManagerServices services(&manager, nullptr);
        QuadContext context;
        ASSERT_TRUE(m_system.BlendEnvironments(&context, &services, a.Get(), b.Get(), 0.5f));
        EXPECT_EQ(context.quads, 24);
        EXPECT_EQ(context.pixel, services.FindPixelShader(u"CubeMapBlur_BlendPS.fpo"));
        EXPECT_EQ(context.vertex, services.FindVertexShader(u"CubeMapBlur_VS.vpo"));
        EXPECT_NE(context.pixel, nullptr);
    }
    // A filter binder without the blend's programs: nothing is drawn.
    ZKTest::MemoryFilterManager bare;
    // The binder itself loads, and the cubes and working target are still in place, so the missing
    // programs are the one cause of the refusal below.
    bare.files[u"title:/shader/Filter.bnd"] = ZKTest::WriteFilterShaderBinder({});
    ASSERT_TRUE(bare.LoadShaderPrograms());
    GXFilterManagerServices services(&bare, nullptr);
    QuadContext context;
    EXPECT_FALSE(m_system.BlendEnvironments(&context, &services, a.Get(), b.Get(), 0.5f));
    EXPECT_EQ(context.quads, 0);
}

TEST_F(ShaderEnvironmentTest, BlendRefusesWithoutItsProgramsCubesOrWorkingTarget) {
    BlendPrograms programs(&m_allocator, m_device);
    auto a = Cube(), b = Cube();
    BlendContext noTarget;
    // Must stay ahead of CreateDeviceTextures, as the case is that no working cube exists yet.
    EXPECT_FALSE(m_system.BlendEnvironments(&noTarget, &programs, a.Get(), b.Get(), 0.5f));
    ASSERT_TRUE(m_system.CreateDeviceTextures(m_device, &m_allocator));
    programs.havePixel = false;
    BlendContext noProgram;
    EXPECT_FALSE(m_system.BlendEnvironments(&noProgram, &programs, a.Get(), b.Get(), 0.5f));
    programs.havePixel = true;
    BlendContext noCube;
    EXPECT_FALSE(m_system.BlendEnvironments(&noCube, &programs, a.Get(), nullptr, 0.5f));
    // An empty log means the refusal comes before any state is pushed, so there is nothing to
    // restore.
    for (const BlendContext* c : {&noTarget, &noProgram, &noCube}) EXPECT_TRUE(c->log.empty());
}

TEST_F(ShaderEnvironmentTest, EnvironmentLoadsAllLevelsWithTheLastLevelsLightOrStaysEmpty) {
    ZKTest::DdsSpec spec;
    spec.kind = ZKTest::DdsKind::kCube;
    // Three levels from 4 are 4, 2 and 1 texels wide, which makes level 2 the last, with one texel
    // of four bytes on each face.
    spec.width = spec.height = 4;
    spec.levels = 3;
    // Every face grey (B, G, R, A = 128, 128, 128, 255), except the last level, which is darker:
    // the light comes from that level.
    ZKTest::Bytes payload(ZKTest::DdsPayloadBytes(spec));
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = i % 4 == 3 ? 255 : 128;
    const size_t lastBytes = ZKTest::DdsLevelBytes(D3DFMT_A8R8G8B8, 1, 1);
    for (zk_uint32 face = 0; face < 6; ++face) {
        const size_t at = ZKTest::DdsPlaneOffset(spec, face, 2);
        for (size_t i = 0; i < lastBytes; ++i) payload[at + i] = i % 4 == 3 ? 255 : 64;
    }
    const ZKTest::Bytes file = ZKTest::WriteDds(spec, payload);

    IblCubeRecord record;
    ASSERT_TRUE(AppFlverShaderSystem::LoadEnvironment(record, m_device, &m_allocator, file.data(), zk_uint32(file.size())));
    ASSERT_TRUE(record.cube);
    EXPECT_EQ(record.cube->GetLevelCount(), 3u);
    // Each face's colour is a quarter of its texels' mean (the draw system's cube routine).
    for (const Vector4& v : record.lightingVectors) {
        EXPECT_NEAR(v.x, 0.0f, 1e-5f);
        EXPECT_NEAR(v.w, 0.25f * 64.0f / 255.0f, 1e-4f);
    }

    // Bad bytes (cut short, a 2D file, nothing) leave no cube and white light.
    spec.kind = ZKTest::DdsKind::k2D;
    const ZKTest::Bytes flat = ZKTest::WriteDds(spec);
    // A DDS header with its magic takes 128 bytes, so 140 keep the header whole and cut the texels
    // off after 12 bytes.
    const ZKTest::Bytes cut(file.begin(), file.begin() + 140);
    for (const ZKTest::Bytes* bad : {&cut, &flat}) {
        // Fills the record again before each bad load, so the checks prove that a failure clears
        // an old cube and its light.
        ASSERT_TRUE(AppFlverShaderSystem::LoadEnvironment(record, m_device, &m_allocator, file.data(), zk_uint32(file.size())));
        EXPECT_FALSE(AppFlverShaderSystem::LoadEnvironment(record, m_device, &m_allocator, bad->data(), zk_uint32(bad->size())));
        EXPECT_FALSE(record.cube);
        for (const Vector4& v : record.lightingVectors) EXPECT_EQ(v.w, 1.0f);
    }
    EXPECT_FALSE(AppFlverShaderSystem::LoadEnvironment(record, m_device, &m_allocator, nullptr, 0));
}

TEST(ShaderEnvironmentPath, AddsTheExtensionOnlyWhenTheFileHasNone) {
    // Only a dot in the last path part counts as an extension, so "a.b/env" still gets ".dds". An
    // existing ".tga" and a backslash are kept as written. A ".." part, a leading slash, a colon
    // or an empty name gives an empty path.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"model/common/defaultCubeEnv", "gamedata:/model/common/defaultCubeEnv.dds"},
                 {"model/a.b/env", "gamedata:/model/a.b/env.dds"},
                 {"model\\env.tga", "gamedata:/model\\env.tga"},
                 // names from map data never leave the game data folder
                 {"../save/x", ""}, {"model/../../x", ""}, {"/etc/x", ""}, {"c:x", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(AppFlverShaderSystem::EnvironmentPath(c.name), c.path) << c.name;
}

}  // namespace AppFlverShaderEnvironmentTest
