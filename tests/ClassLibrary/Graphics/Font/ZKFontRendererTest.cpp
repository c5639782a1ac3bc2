/*
 * Drives a font renderer on a Direct3D 9 device and checks the draws it records and the device
 * state it leaves behind. A test gets a font from the fixture and its renderer from RendererOf,
 * brackets DrawGlyph calls with Begin and End, then reads the draws back through MemoryDraws.
 * Glyphs gather in a batch that is drawn when its buffer fills, when the texture page changes or
 * at End, so draw counts mean something only after End. The flags given to Begin decide which
 * device states are touched and which are put back. The second fixture repeats the cycle with
 * shader code installed in the shared font environment.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Graphics/Font/FontTestSupport.h"

namespace {

using plat::d3d9::testing::MemoryDraws;

class ZKFontRendererTest : public FontTestSupport::FontDeviceTest {
protected:
    // The record of draws is shared by the tests, so it is emptied here; otherwise draws left by
    // an earlier test would count in draws.size().
    void SetUp() override {
        FontDeviceTest::SetUp();
        plat::d3d9::testing::ClearMemoryDraws();
    }
};

// Copies the four bytes out because the vertex data is a plain byte buffer, which must not be read
// through a float pointer. There is no bounds check: offset + 4 must lie within bytes.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A glyph takes 6 vertices, so 1020 vertices hold 170 glyphs. Of the 200 glyphs drawn, the first
// 170 fill one buffer, and the remaining 30 go out as a second draw of 60 triangles.
TEST_F(ZKFontRendererTest, Ccm2BatchesOnePageInBuffersOf1020VerticesWithQuadsInCornerOrder) {
    auto* font = Ccm2Font(1);
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    renderer->Begin(0);
    const float origin[2] = {100.0f, 50.0f};
    for (int i = 0; i < 200; ++i) renderer->DrawGlyph(Entry(font, 'A', static_cast<float>(i)), font, origin);
    renderer->End();

    const auto draws = MemoryDraws();
    // An ASSERT, because the lines below index both draws and would read past the end if one were
    // absent.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 340u);  // 170 glyphs
    EXPECT_EQ(draws[1].primitiveCount, 60u);
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLELIST);
    // Two position floats, two texture floats and a 4-byte colour: x at 0, y at 4, u at 8, v at
    // 12, colour at 16.
    EXPECT_EQ(draws[0].stride, 20u);
    EXPECT_EQ(draws[0].textures[0], NativePage(font, 0));
    // Corners 0, 1, 2, 2, 1, 3 moved by the origin; texels over the 64 x 32 page; colour as given.
    const float xs[6] = {100, 116, 100, 100, 116, 116};
    const float ys[6] = {50, 50, 66, 66, 50, 66};
    // Both page sizes are powers of two, so quotients such as 8 / 64 = 0.125 are exact floats and
    // can be compared with EXPECT_EQ.
    const float us[6] = {8 / 64.0f, 24 / 64.0f, 8 / 64.0f, 8 / 64.0f, 24 / 64.0f, 24 / 64.0f};
    const float vs[6] = {4 / 32.0f, 4 / 32.0f, 20 / 32.0f, 20 / 32.0f, 4 / 32.0f, 20 / 32.0f};
    for (size_t v = 0; v < 6; ++v) {
        const size_t at = v * 20;
        EXPECT_EQ(FloatAt(draws[0].vertices, at), xs[v]) << v;
        EXPECT_EQ(FloatAt(draws[0].vertices, at + 4), ys[v]) << v;
        EXPECT_EQ(FloatAt(draws[0].vertices, at + 8), us[v]) << v;
        EXPECT_EQ(FloatAt(draws[0].vertices, at + 12), vs[v]) << v;
        zk_uint32 colour = 0;
        std::memcpy(&colour, draws[0].vertices.data() + at + 16, 4);
        EXPECT_EQ(colour, 0xFF102030u);
    }
}

// Pages 0, 1, 0 must give three draws. The two 'A' glyphs are not merged across the 'B', so glyphs
// reach the device in the order they were given.
TEST_F(ZKFontRendererTest, EachPageChangeDrawsTheBatchWithItsPage) {
    // 'A' lies on page 0, 'B' on page 1.
    for (bool ccm2 : {true, false}) {
        plat::d3d9::testing::ClearMemoryDraws();
        // The casts give both branches one pointer type, which the conditional operator needs.
        ZKGR::ZKRasterFontData* font = ccm2 ? static_cast<ZKGR::ZKRasterFontData*>(Ccm2Font(2))
                                             : static_cast<ZKGR::ZKRasterFontData*>(CcmFont(2));
        ZKGR::ZKFontRenderer* renderer = RendererOf(font);
        renderer->Begin(0);
        renderer->DrawGlyph(Entry(font, 'A', 0), font, nullptr);
        renderer->DrawGlyph(Entry(font, 'B', 16), font, nullptr);
        renderer->DrawGlyph(Entry(font, 'A', 32), font, nullptr);
        renderer->End();
        const auto draws = MemoryDraws();
        ASSERT_EQ(draws.size(), 3u) << ccm2;
        EXPECT_EQ(draws[0].textures[0], NativePage(font, 0));
        EXPECT_EQ(draws[1].textures[0], NativePage(font, 1));
        EXPECT_EQ(draws[2].textures[0], NativePage(font, 0));
        // The z float makes a CCM vertex 4 bytes longer than a CCM2 one and moves u from offset 8
        // to 12 and v from 12 to 16.
        EXPECT_EQ(draws[1].stride, ccm2 ? 20u : 24u);
        if (!ccm2) {
            // The CCM kind draws a z of 0 and the glyph record's coordinates.
            EXPECT_EQ(FloatAt(draws[1].vertices, 0), 16.0f);
            EXPECT_EQ(FloatAt(draws[1].vertices, 8), 0.0f);
            EXPECT_EQ(FloatAt(draws[1].vertices, 12), 0.25f);
            EXPECT_EQ(FloatAt(draws[1].vertices, 16), 0.5f);
        }
    }
}

TEST_F(ZKFontRendererTest, BeginWithRestoreFlagPutsTheSixStatesBack) {
    const zk_int32 states[6] = {25, 29, 30, 27, 8, 6};
    // State 25 starts at 0 and state 8 at 1, the opposite of what Begin sets, so a missing restore
    // shows up.
    const zk_uint32 before[6] = {0, 1, 0, 1, 1, 1};
    // The states must come back from an empty Begin/End pair as well as from one that drew
    // something.
    for (bool drawGlyph : {false, true}) {
        auto* font = Ccm2Font(1);
        ZKGR::ZKFontRenderer* renderer = RendererOf(font);
        for (int i = 0; i < 6; ++i) Device()->SetRenderState(states[i], before[i]);
        renderer->Begin(0x20);
        EXPECT_EQ(Device()->GetRenderState(25), 1u);
        EXPECT_EQ(Device()->GetRenderState(8), 0u);
        if (drawGlyph) renderer->DrawGlyph(Entry(font, 'A', 0), font, nullptr);
        renderer->End();
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Device()->GetRenderState(states[i]), before[i]) << states[i];
    }
    // Without the flag the font's states stay.
    auto* font = Ccm2Font(1);
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    renderer->Begin(0);
    renderer->End();
    // The loop above left state 25 at 0, so a 1 here was set by Begin(0) and kept by End.
    EXPECT_EQ(Device()->GetRenderState(25), 1u);
}

TEST_F(ZKFontRendererTest, Ccm2DropsTheBatchOfAPageMissingATextureOfOneSet) {
    auto* font = Ccm2Font(2, 2);
    ASSERT_TRUE(font->SetTexture(0, nullptr, 1));  // page A lacks its set-1 texture
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    renderer->Begin(0);
    // The two 'A' glyphs share one batch. The change to page B closes it, and it is discarded
    // whole instead of being drawn with a single texture; only the quad of 'B', 2 triangles, is
    // left for End.
    renderer->DrawGlyph(Entry(font, 'A', 0), font, nullptr);
    renderer->DrawGlyph(Entry(font, 'A', 16), font, nullptr);
    renderer->DrawGlyph(Entry(font, 'B', 32), font, nullptr);
    renderer->End();
    const auto draws = MemoryDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[0].textures[0], NativePage(font, 1, 0));
    EXPECT_EQ(draws[0].textures[1], NativePage(font, 1, 1));
}

TEST_F(ZKFontRendererTest, AScissorRectangleTurnsTheScissorTestOnUnlessFlagged) {
    auto* font = Ccm2Font(1);
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    const RECT original{1, 2, 30, 40};
    Native()->SetScissorRect(&original);
    Device()->SetRenderState(54, 0);

    renderer->Begin(0);  // no rectangle: the scissor state is left alone
    renderer->End();
    EXPECT_EQ(Device()->GetRenderState(54), 0u);

    const RECT clip{4, 4, 20, 20};
    renderer->SetScissorRect(&clip);
    // Flag 0x10 keeps Begin from turning the scissor test on even though a rectangle is set.
    renderer->Begin(0x10);
    renderer->End();
    EXPECT_EQ(Device()->GetRenderState(54), 0u);

    renderer->Begin(0x80);
    RECT now{};
    Native()->GetScissorRect(&now);
    EXPECT_EQ(now.right, 20);
    EXPECT_EQ(Device()->GetRenderState(54), 1u);
    renderer->End();  // 0x80 puts the rectangle and the test flag back
    Native()->GetScissorRect(&now);
    EXPECT_EQ(now.left, 1);
    EXPECT_EQ(now.bottom, 40);
    EXPECT_EQ(Device()->GetRenderState(54), 0u);

    // The renderer still holds the clip rectangle, so Begin(0) turns the test on again; without
    // 0x80 nothing was saved, and End leaves it on.
    renderer->Begin(0);
    renderer->End();
    EXPECT_EQ(Device()->GetRenderState(54), 1u);
}

// What End restores depends on what Begin saved, not on whether a rectangle is set by the time End
// runs.
TEST_F(ZKFontRendererTest, EndRestoresTheScissorExactlyWhenBeginSavedIt) {
    auto* font = Ccm2Font(1);
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    const RECT original{1, 2, 30, 40};
    const RECT clip{4, 4, 20, 20};
    RECT now{};

    // Saved at Begin, rectangle dropped before End: the saved state still comes back.
    Native()->SetScissorRect(&original);
    Device()->SetRenderState(54, 0);
    renderer->SetScissorRect(&clip);
    renderer->Begin(0x80);
    renderer->SetScissorRect(nullptr);
    renderer->End();
    Native()->GetScissorRect(&now);
    EXPECT_EQ(now.left, 1);
    EXPECT_EQ(now.bottom, 40);
    EXPECT_EQ(Device()->GetRenderState(54), 0u);

    // Nothing saved at Begin, rectangle given before End: End leaves the device alone.
    Device()->SetRenderState(54, 1);
    renderer->Begin(0x80);
    renderer->SetScissorRect(&clip);
    renderer->End();
    Native()->GetScissorRect(&now);
    EXPECT_EQ(now.left, 1);
    EXPECT_EQ(now.bottom, 40);
    EXPECT_EQ(Device()->GetRenderState(54), 1u);
}

TEST_F(ZKFontRendererTest, TheFallbackFontDrawsItsRectangleFromItsOneTexture) {
    auto* font = Hold(ZKGR::ZKFontDataFactory(Allocator()).CreateUnknownLetter());
    font->SetTexture(0, Texture(32, 32), 0);
    font->SetSize(12, 14, 12, 13);
    // 32 matches the height of the 32 x 32 texture, not any number passed to SetSize.
    EXPECT_EQ(font->GetHeight(), 32);
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    renderer->Begin(0);
    // Three unrelated codes, one of them beyond 16 bits, all resolve to the same texture, so they
    // share one draw of 3 * 2 = 6 triangles.
    for (zk_uint32 code : {0x41u, 0x3042u, 0x1F600u}) renderer->DrawGlyph(Entry(font, code, 0, -1), font, nullptr);
    renderer->End();
    const auto draws = MemoryDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 6u);
    EXPECT_EQ(draws[0].stride, 24u);
    EXPECT_EQ(draws[0].textures[0], NativePage(font, 0));
    // The sixth vertex of a quad is corner 3. Its u lies at 5 * 24 + 12 = 132 and is 1 because the
    // rectangle spans the texture's full width.
    EXPECT_EQ(FloatAt(draws[0].vertices, 5 * 24 + 12), 1.0f);  // corner 3: right u
}

}  // namespace

namespace {

// The font shaders come from the environment's code; cleared again whatever the test does.
class ZKFontRendererShaders : public FontTestSupport::FontDeviceTest {
protected:
    // The environment is a single shared instance, so code left in it would reach the renderers of
    // later tests. GoogleTest runs TearDown even after a failed ASSERT.
    void TearDown() override {
        ZKGR::ZKFontEnvironment::Instance().SetVertexShaderCode(nullptr, 0);
        ZKGR::ZKFontEnvironment::Instance().SetPixelShaderCode(nullptr, 0);
        FontDeviceTest::TearDown();
    }
    // The last word is the end token that closes a Direct3D 9 shader.
    const DWORD m_vertexCode[3] = {D3DVS_VERSION(2, 0), 0x00000001u, 0x0000FFFFu};
    const DWORD m_pixelCode[2] = {D3DPS_VERSION(2, 0), 0x0000FFFFu};
};

TEST_F(ZKFontRendererShaders, BeginSetsTheShadersAndMatrixAndEndUnsetsThemAfterADraw) {
    // Both codes are installed before RendererOf is called, so they are in place for the renderer
    // under test.
    ZKGR::ZKFontEnvironment::Instance().SetVertexShaderCode(m_vertexCode, sizeof(m_vertexCode));
    ZKGR::ZKFontEnvironment::Instance().SetPixelShaderCode(m_pixelCode, sizeof(m_pixelCode));
    auto* font = Ccm2Font(1);
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    ASSERT_TRUE(renderer->IsReady());
    float matrix[16] = {};
    // Element i holds i + 1, so a value read back tells which element it came from.
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i + 1);
    renderer->SetMatrix(matrix);
    renderer->SetMatrixRegister(8);
    renderer->Begin(0);
    EXPECT_NE(Device()->GetVertexShader(), nullptr);
    EXPECT_NE(Device()->GetPixelShader(), nullptr);
    float constants[16] = {};
    // The count is in registers of four floats: 4 registers from register 8 on hold the 16 matrix
    // elements, the last of which is 16.
    ASSERT_EQ(Native()->GetVertexShaderConstantF(8, constants, 4), D3D_OK);
    EXPECT_EQ(constants[15], 16.0f);
    renderer->DrawGlyph(Entry(font, 'A', 0), font, nullptr);
    renderer->End();
    EXPECT_EQ(Device()->GetVertexShader(), nullptr);
    EXPECT_EQ(Device()->GetPixelShader(), nullptr);

    // Flags 0x01 and 0x02 leave both alone.
    renderer->Begin(0x03);
    EXPECT_EQ(Device()->GetVertexShader(), nullptr);
    renderer->End();
}

// Begin, DrawGlyph and End can still be called on a renderer that is not ready; they simply
// produce no draws.
TEST_F(ZKFontRendererShaders, AShaderThatCannotBeMadeLeavesARendererThatDrawsNothing) {
    const DWORD broken[2] = {D3DVS_VERSION(2, 0), 0x00000001u};  // no end token
    ZKGR::ZKFontEnvironment::Instance().SetVertexShaderCode(broken, sizeof(broken));
    auto* font = Ccm2Font(1);
    ZKGR::ZKFontRenderer* renderer = RendererOf(font);
    EXPECT_FALSE(renderer->IsReady());
    plat::d3d9::testing::ClearMemoryDraws();
    renderer->Begin(0);
    renderer->DrawGlyph(Entry(font, 'A', 0), font, nullptr);
    renderer->End();
    EXPECT_TRUE(plat::d3d9::testing::MemoryDraws().empty());
}

}  // namespace
