// The filter manager on a headless device: programs and textures from fixture binders, the
// half-pixel quads, the blur's constants, the working-texture sizes and the render-target pool.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/MemoryFilterManager.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/Texture.h"

namespace FilterManagerTest {

using ZKTest::Bytes;

// Screen size and back buffer are plain public fields, so a test can change them between two calls
// and the manager sees the new values through its virtual getters. A path that was not put in the
// inherited files map counts as missing.
class TestManager : public ZKTest::MemoryFilterManager {
public:
    zk_int32 width = 64;
    zk_int32 height = 64;
    ZKGR::ZKSurface* backBuffer = nullptr;
    ZKGR::ZKTexture2D* backBufferCopy = nullptr;

protected:
    void GetScreenSize(zk_int32* w, zk_int32* h) const override {
        *w = width;
        *h = height;
    }
    ZKGR::ZKSurface* GetBackBufferSurface() const override { return backBuffer; }
    ZKGR::ZKTexture2D* GetBackBufferCopyTexture() const override { return backBufferCopy; }
};

struct Draw {
    std::vector<FilterQuadVertex> vertices;
};

// Logs states, draws and copies as text in call order, so a test can compare a whole sequence at
// once. Pixel shader constants go to a map instead and never show up in the log, so an empty log
// says nothing about them.
class RecordingContext : public IDrawContext {
public:
    zk_int32 viewport[4] = {0, 0, 64, 64};
    std::vector<std::string> log;
    std::vector<Draw> draws;
    std::map<zk_uint32, std::vector<zk_float32>> psConstants;
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* r, zk_int32* b, zk_float32* mn, zk_float32* mx) override {
        *x = viewport[0];
        *y = viewport[1];
        *r = viewport[2];
        *b = viewport[3];
        *mn = 0.0f;
        *mx = 1.0f;
        return true;
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        EXPECT_EQ(type, DrawContextEnums::kTriangleStrip);
        EXPECT_EQ(stride, 24u);
        const auto* v = static_cast<const FilterQuadVertex*>(data);
        // The count is taken as vertices, not as Direct3D 9's primitive count: a strip quad
        // arrives as 4 rather than 2, and the copy reads that many elements from the caller's
        // pointer.
        draws.push_back(Draw{std::vector<FilterQuadVertex>(v, v + count)});
        log.push_back("draw");
        return true;
    }
    void PushRenderState(zk_int32 i) override { log.push_back("push " + std::to_string(i)); }
    void PopRenderState(zk_int32 i) override { log.push_back("pop " + std::to_string(i)); }
    void SetRenderState(zk_int32 i, zk_uint32 v) override {
        log.push_back("rs " + std::to_string(i) + "=" + std::to_string(v));
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        // One register is four floats, so register start + r takes data[4r] to data[4r + 3]. A
        // later write to the same register replaces the earlier one.
        for (zk_uint32 r = 0; r < count; ++r) psConstants[start + r] = std::vector<zk_float32>(data + 4 * r, data + 4 * r + 4);
    }
    bool StretchRect(ZKGR::ZKSurface*, const RECT*, ZKGR::ZKSurface*, const RECT*, zk_int32) override {
        log.push_back("stretch");
        return true;
    }
};

class FilterManagerTest : public GraphicsTestSupport::GraphicsDeviceTest {};

TEST_F(FilterManagerTest, ProgramsByFileNameAndFixedSlots) {
    TestManager manager;
    // A second "Fog.fpo" that builds too, told apart from the first by its length (a comment block).
    const zk_uint32 longer[4] = {0xFFFF0300u, 0x0001FFFEu, 0xDEADBEEFu, 0x0000FFFFu};
    const ZKTest::Bytes longerBytes(reinterpret_cast<const zk_uint8*>(longer),
                                    reinterpret_cast<const zk_uint8*>(longer) + sizeof(longer));
    // Empty byte lists ask the fixture for its default program. The trailing {4} names a fixed
    // slot to leave out, so loading is also seen to succeed with a slot missing.
    manager.files[u"title:/shader/Filter.bnd"] = ZKTest::WriteFilterShaderBinder(
        {{u"Shader\\Fog.fpo", {}}, {u"Shader\\fog.fpo", {}}, {u"Other\\Fog.fpo", longerBytes},
         {u"Shader\\BlackOut_Vs.VPO", {}}, {u"Shader\\notes.txt", {1, 2, 3}}},
        {4});
    ASSERT_TRUE(manager.LoadShaderPrograms());

    for (zk_int32 slot = 0; slot < kFilterShaderSlotCount; ++slot) {
        ZKGR::ZKShader* shader = manager.GetSlotShader(slot);
        if (slot == 4) {
            EXPECT_EQ(shader, nullptr);
            continue;
        }
        ASSERT_NE(shader, nullptr) << slot;
        EXPECT_EQ(shader->GetResourceType(), slot < 11 ? ZKGR::kResourcePixelShader : ZKGR::kResourceVertexShader);
    }
    // Case-distinct names are two keys; the later "Fog.fpo" is ignored: the first one's 8 bytes stay.
    ZKGR::ZKShader* fog = manager.FindShader(u"Fog.fpo");
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->GetResourceType(), ZKGR::kResourcePixelShader);
    UINT functionSize = 0;
    ASSERT_EQ(fog->GetNativePixelShader()->GetFunction(nullptr, &functionSize), D3D_OK);
    EXPECT_EQ(functionSize, 8u);
    EXPECT_NE(manager.FindShader(u"fog.fpo"), nullptr);
    EXPECT_NE(manager.FindShader(u"fog.fpo"), fog);
    EXPECT_NE(manager.FindShader(u"BlackOut_Vs.VPO"), nullptr);
    EXPECT_EQ(manager.FindShader(u"notes.txt"), nullptr);
    // Keys are bare file names: the directory is cut off at load but not at lookup, so the full
    // path finds nothing.
    EXPECT_EQ(manager.FindShader(u"Shader\\Fog.fpo"), nullptr);
    EXPECT_EQ(manager.FindShader(u"OutputOne.fpo"), nullptr);  // slot 4 was left out of the binder
}

TEST_F(FilterManagerTest, MissingOrBrokenBindersLoadNothing) {
    TestManager manager;
    EXPECT_FALSE(manager.LoadShaderPrograms());
    EXPECT_FALSE(manager.LoadFilterTextures());
    // Starts with the letters BND4 but ends after six bytes, so the loader meets a truncated file
    // rather than a missing one. Both failures must leave the manager empty.
    manager.files[u"title:/shader/Filter.bnd"] = Bytes{'B', 'N', 'D', '4', 0, 0};
    EXPECT_FALSE(manager.LoadShaderPrograms());
    EXPECT_EQ(manager.GetShaderCount(), 0u);
    EXPECT_EQ(manager.FindShader(u"SampleColor1.fpo"), nullptr);
}

TEST(FilterTextureId, NumberAfterTheFirstCharacter) {
    // The first character is skipped whatever it is, then everything up to the dot or the end must
    // be digits: x12a gives 0, not 12. The limit is the largest signed 32-bit value, 2147483647;
    // one more gives 0 instead of wrapping. An id of 0 therefore cannot be told apart from a bad
    // name.
    struct Case {
        const char16_t* name;
        zk_int32 id;
    };
    const Case cases[] = {
        {u"x800001.tpf", 800001}, {u"a1", 1},           {u"x0.tpf", 0},          {u"xabc.tpf", 0},
        {u"x", 0},                {u"", 0},             {u"x.tpf", 0},           {u"x-5.tpf", 0},
        {u"x2147483647", 2147483647}, {u"x2147483648.tpf", 0}, {u"x99999999999999999999.tpf", 0}, {u"x12a.tpf", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterManager::ParseTextureId(c.name), c.id) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}

TEST_F(FilterManagerTest, TexturesByIdTakeTheFirstBuildableTexture) {
    TestManager manager;
    ZKTest::TpfEntrySpec broken = ZKTest::FilterTexture2D("broken", 4, 4);
    broken.image.resize(8);
    manager.files[u"gamedata:/Filter/FilterResource.fltbnd"] = ZKTest::WriteFilterTextureBinder({
        {u"x800001.tpf", {broken, ZKTest::FilterTexture2D("first", 8, 4), ZKTest::FilterTexture2D("second", 16, 16)}},
        {u"x0.tpf", {ZKTest::FilterTexture2D("zero", 4, 4)}},
        {u"xabc.tpf", {ZKTest::FilterTexture2D("word", 4, 4)}},
        {u"x7.tpf", {broken}},
    });
    ASSERT_TRUE(manager.LoadFilterTextures());
    // Of four files one survives. In x800001 the broken entry is passed over and the 8 x 4 texture
    // wins over the later 16 x 16 one; x0 and xabc both parse to id 0 and are not stored; x7 has
    // nothing that can be built.
    EXPECT_EQ(manager.GetFilterTextureCount(), 1u);
    Texture2D* texture = manager.FindFilterTexture(800001);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTexture2D()->GetWidth(), 8u);
    EXPECT_EQ(texture->GetTexture2D()->GetHeight(), 4u);
    EXPECT_EQ(manager.FindFilterTexture(7), nullptr);
    EXPECT_EQ(manager.FindFilterTexture(0), nullptr);
}

TEST_F(FilterManagerTest, WorkTexturesFollowTheScreenWithIntegerDivision) {
    TestManager manager;
    manager.width = 63;
    manager.height = 40;
    manager.CreateWorkTextures();
    // Half, half, quarter and eighth of 63 x 40, rounded down: 63 / 2 = 31, 63 / 4 = 15, 63 / 8 =
    // 7.
    const zk_uint32 expected[4][2] = {{31, 20}, {31, 20}, {15, 10}, {7, 5}};
    for (zk_int32 i = 0; i < 4; ++i) {
        ASSERT_NE(manager.GetWorkTexture(i)->GetTexture2D(), nullptr);
        EXPECT_EQ(manager.GetWorkTexture(i)->GetTexture2D()->GetWidth(), expected[i][0]);
        EXPECT_EQ(manager.GetWorkTexture(i)->GetTexture2D()->GetHeight(), expected[i][1]);
    }
    // A size change refills the same holders, so a filter that kept one sees the new size; the
    // extra reference keeps the old holder alive, so a new one could not reuse its address.
    Texture2D* kept = manager.GetWorkTexture(0);
    kept->AddRef();
    manager.width = 32;
    // The arguments are 0, yet the texture comes out 16 wide: the size is read again from
    // GetScreenSize, 32 / 2.
    manager.OnScreenSizeChanged(0, 0);
    EXPECT_EQ(manager.GetWorkTexture(0), kept);
    ASSERT_NE(kept->GetTexture2D(), nullptr);
    EXPECT_EQ(kept->GetTexture2D()->GetWidth(), 16u);
    // Too small for the eighth-size texture: its holder is left empty, not at the old size.
    manager.width = 4;
    manager.OnScreenSizeChanged(0, 0);
    EXPECT_EQ(manager.GetWorkTexture(3)->GetTexture2D(), nullptr);
    EXPECT_EQ(kept->GetTexture2D()->GetWidth(), 2u);
    kept->Release();
}

TEST_F(FilterManagerTest, QuadsCarryTheHalfPixelShiftAndTheirStates) {
    TestManager manager;
    RecordingContext context;
    context.viewport[2] = 200;
    context.viewport[3] = 100;
    // Pixel edges first, then the texture coordinates of the top left and bottom right. The left
    // edge becomes 9.5 / 200 * 2 - 1 = -0.905 and the top 1 - 19.5 / 100 * 2 = 0.61; the
    // half-pixel shift lines texels up with pixel centres under Direct3D 9.
    manager.DrawScreenRect(&context, RECT{10, 20, 110, 70}, 0.1f, 0.2f, 0.3f, 0.4f);
    ASSERT_EQ(context.draws.size(), 1u);
    const std::vector<FilterQuadVertex>& v = context.draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, (10 - 0.5f) / 200 * 2 - 1);
    EXPECT_FLOAT_EQ(v[0].y, 1 - (20 - 0.5f) / 100 * 2);
    EXPECT_FLOAT_EQ(v[3].x, (110 - 0.5f) / 200 * 2 - 1);
    EXPECT_FLOAT_EQ(v[3].y, 1 - (70 - 0.5f) / 100 * 2);
    // Strip order is top left, top right, bottom left, bottom right, so vertex 1 pairs the right u
    // with the top v and vertex 2 the left u with the bottom v.
    EXPECT_FLOAT_EQ(v[1].u, 0.3f);
    EXPECT_FLOAT_EQ(v[1].v, 0.2f);
    EXPECT_FLOAT_EQ(v[2].u, 0.1f);
    EXPECT_FLOAT_EQ(v[2].v, 0.4f);
    EXPECT_FLOAT_EQ(v[0].z, 1.0f);
    EXPECT_FLOAT_EQ(v[0].w, 1.0f);
    // State 0 is set without a push, so it keeps its value after the draw, while 65 and 6 are
    // restored.
    EXPECT_EQ(context.log, (std::vector<std::string>{"push 65", "push 6", "rs 65=1", "rs 6=0", "rs 0=0", "draw",
                                                     "pop 65", "pop 6"}));

    // The depth form leaves the depth test alone.
    context.log.clear();
    manager.DrawFullScreenQuadAtDepth(&context, 0, 0, 1, 1, 0.25f);
    EXPECT_EQ(context.log, (std::vector<std::string>{"push 65", "rs 65=1", "rs 0=0", "draw", "pop 65"}));
    EXPECT_FLOAT_EQ(context.draws.back().vertices[0].z, 0.25f);
    EXPECT_FLOAT_EQ(context.draws.back().vertices[0].x, -0.5f / 200 * 2 - 1);
}

TEST_F(FilterManagerTest, BlurConstantsAreNormalisedTapsAndViewportScales) {
    TestManager manager;
    // Neither binder is present, yet the blur below still issues its constants and its quad:
    // missing programs do not stop it.
    manager.Initialize();
    RecordingContext context;
    context.viewport[2] = 320;
    context.viewport[3] = 192;
    Texture2D source(nullptr);
    ASSERT_TRUE(source.CreateRenderTarget(16, 16, 6, 1));
    manager.GaussianBlur(&context, source.GetTexture2D(), 2.0f, nullptr, nullptr);
    zk_float32 sum = 0.0f;
    // Thirteen taps, one per register from 32, with the offset in x and y and the weight in z. The
    // weights have to sum to 1, or the blur would brighten or darken the picture.
    for (zk_uint32 r = 32; r <= 44; ++r) {
        ASSERT_EQ(context.psConstants.count(r), 1u);
        sum += context.psConstants[r][2];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    // Tap 3 is (-1, 0): weight exp(-1/2) relative to the centre's 1.
    EXPECT_NEAR(context.psConstants[35][2] / context.psConstants[32][2], std::exp(-0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(context.psConstants[35][0], -2.0f);
    EXPECT_FLOAT_EQ(context.psConstants[33][1], 0.7071f * 2.0f);
    // The viewport over 64: 320 / 64 = 5 and 192 / 64 = 3. Neither this nor the pixel size in
    // register 49 uses the 16 x 16 source.
    EXPECT_EQ(context.psConstants[48], (std::vector<zk_float32>{5.0f, 3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(context.psConstants[49], (std::vector<zk_float32>{1.0f / 320, 1.0f / 192, 0.0f, 0.0f}));
    EXPECT_EQ(context.draws.size(), 1u);

    // Nothing without a source.
    RecordingContext empty;
    manager.GaussianBlur(&empty, nullptr, 2.0f, nullptr, nullptr);
    EXPECT_TRUE(empty.log.empty());
}

TEST_F(FilterManagerTest, BlurScreenRegionOutsideTheBackBufferDrawsNothing) {
    TestManager manager;
    manager.Initialize();
    Texture2D back(nullptr);
    Texture2D copy(nullptr);
    ASSERT_TRUE(back.CreateRenderTarget(64, 64, 6, 1));
    ASSERT_TRUE(copy.CreateRenderTarget(64, 64, 6, 1));
    manager.backBuffer = back.GetTexture2D()->GetSurface(0);
    manager.backBufferCopy = copy.GetTexture2D();
    RecordingContext context;
    // Lies wholly beyond the 64 x 64 back buffer, so even the copy of the back buffer is skipped.
    const RECT outside{100, 100, 140, 140};
    manager.BlurScreenRegion(&context, 4.0f, &outside);
    EXPECT_TRUE(context.log.empty());

    const RECT inside{8, 8, 24, 24};
    manager.BlurScreenRegion(&context, 4.0f, &inside);
    EXPECT_EQ(context.log.front(), "stretch");
    EXPECT_EQ(context.draws.size(), 3u);  // copy down, blur, copy back
}

TEST_F(FilterManagerTest, InitialisationMakesTheQuadDeclarationAndFillsTheNoiseTextures) {
    TestManager manager;
    EXPECT_TRUE(manager.Initialize());  // true even without either binder
    EXPECT_NE(manager.GetQuadDeclaration(), nullptr);
    ZKGR::ZKTexture2D* rotation = manager.GetRotationNoise()->GetTexture2D();
    ZKGR::ZKTexture2D* direction = manager.GetDirectionNoise()->GetTexture2D();
    ASSERT_NE(rotation, nullptr);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(rotation->GetWidth(), 64u);
    EXPECT_EQ(direction->GetWidth(), 32u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(direction->GetNativeTexture()->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const auto* texel = static_cast<const zk_uint8*>(locked.pBits);
    bool varied = false;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(texel[4 * i + 3], 255);
        // A unit direction: the three stored components square-sum to about 1.
        zk_float32 sum = 0.0f;
        for (int c = 0; c < 3; ++c) {
            // Maps a byte from 0..255 back to -1..1: 255 gives 1 and 0 gives -1. The eight-bit
            // steps are about 0.008 wide, which the tolerance of 0.05 on the sum absorbs.
            const zk_float32 v = texel[4 * i + c] / 255.0f * 2.0f - 1.0f;
            sum += v * v;
        }
        EXPECT_NEAR(sum, 1.0f, 0.05f);
        // Compares the second component with that of the first texel: a texture filled with one
        // repeated direction would pass the length check and fail here.
        varied = varied || texel[4 * i + 1] != texel[1];
    }
    EXPECT_TRUE(varied);
    direction->GetNativeTexture()->UnlockRect(0);
    manager.Finalize();
    EXPECT_EQ(manager.GetRotationNoise(), nullptr);
    EXPECT_EQ(manager.GetQuadDeclaration(), nullptr);
}

// Two requests in one batch may be in use together, so they get different textures even at equal
// sizes; a later batch may take the same ones again.
TEST_F(FilterManagerTest, PoolSharesTexturesAcrossBatchesOnly) {
    RenderTargetPool pool(nullptr);
    pool.BeginBatch();
    Texture2D* a = pool.Acquire(32, 32, 6, 1);
    Texture2D* b = pool.Acquire(32, 32, 6, 1);
    pool.EndBatch();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    pool.BeginBatch();
    Texture2D* c = pool.Acquire(32, 32, 6, 1);
    Texture2D* d = pool.Acquire(16, 32, 6, 1);
    pool.EndBatch();
    // The second batch gets the first fitting entry, a, whose count goes to 2; the 16 x 32 request
    // fits nothing and adds a third entry. Entries keep their order of creation, which the index
    // checks rely on.
    EXPECT_EQ(c, a);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    ASSERT_EQ(pool.GetEntries().size(), 3u);
    EXPECT_EQ(pool.GetEntries()[0].references, 2u);
    EXPECT_EQ(pool.GetEntries()[1].references, 1u);

    pool.Release(a);
    EXPECT_EQ(pool.GetEntries().size(), 3u);
    // The first release took a from 2 references to 1 and kept it; this one reaches 0 and removes
    // the entry, so a must not be used afterwards.
    pool.Release(a);
    EXPECT_EQ(pool.GetEntries().size(), 2u);
    pool.Release(nullptr);
    Texture2D stranger(nullptr);
    pool.Release(&stranger);
    EXPECT_EQ(pool.GetEntries().size(), 2u);
    // A texture that cannot be made leaves the pool as it was.
    pool.BeginBatch();
    EXPECT_EQ(pool.Acquire(0, 32, 6, 1), nullptr);
    pool.EndBatch();
    EXPECT_EQ(pool.GetEntries().size(), 2u);
}

}  // namespace FilterManagerTest
