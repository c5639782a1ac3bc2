// The text drawer over the application's font renderer: Begin's font look-up, style reset and
// text states; the style reaching the font system once per change; one glyph vector per text;
// measuring without a draw context; and, with a real font and the font shaders, the glyph
// transform and the glyph draws on the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/FontBinderWriter.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Draw/System/FileFontSet.h"
#include "Framework/Source/Draw/System/TextDrawer.h"
#include "Framework/Source/Memory/Memory.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace TextDrawerTest {

bool ReadNothing(Memory&, const zk_wchar*) { return false; }

// Both font shader files present, as placeholder programs the headless device accepts.
bool ReadShaders(Memory& memory, const zk_wchar* path) {
    const bool pixel = std::u16string(path) == AppFontRenderer::kFragmentShaderPath;
    const ZKTest::Bytes bytes = ZKTest::FilterProgramBytes(pixel);
    return memory.CopyFrom(bytes.data(), static_cast<zk_uint32>(bytes.size()));
}

class TextDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Ready());
        fonts = new ZKGR::ZKFontSystem(device.Get(), GetSystemHeapAllocator());
        renderer = new AppFontRenderer(fonts, GetSystemHeapAllocator(), nullptr, ReadNothing);
        AppFontRenderer::Install(renderer);
        context = new DrawContext(device.Get());
        // Glyphs 10 wide at size 20.
        ASSERT_TRUE(fonts->AddFont(3, ZKTest::ScriptedFont::Make()));
    }
    void TearDown() override {
        delete context;
        AppFontRenderer::Install(nullptr);
        delete renderer;
        delete fonts;
    }

    ZKTest::HeadlessDrawDeviceScope device;
    ZKGR::ZKFontSystem* fonts = nullptr;
    AppFontRenderer* renderer = nullptr;
    DrawContext* context = nullptr;
};

TEST_F(TextDrawerTest, BeginFindsTheFontResetsTheStyleAndSetsTheTextStates) {
    TextDrawer drawer;
    ASSERT_TRUE(drawer.Initialize(context));
    EXPECT_EQ(drawer.GetFontTable(), &fonts->GetFontTable());
    EXPECT_FALSE(drawer.Begin(9, nullptr));
    EXPECT_FALSE(drawer.IsBegun());
    EXPECT_EQ(device.Get()->GetRenderState(25), 0u);

    drawer.SetLayoutOption8(true);
    drawer.SetBold(true);
    drawer.SetSize(50.0f);
    ASSERT_TRUE(drawer.Begin(3, nullptr));
    EXPECT_TRUE(drawer.IsBegun());
    const DrawTextStyle& style = drawer.GetStyle();
    EXPECT_EQ(style.firstStyleValue, 20.0f);  // the font's height
    EXPECT_EQ(drawer.GetLineHeight(), 20.0f);
    EXPECT_EQ(style.colour, 0xFFFFFFFFu);
    EXPECT_EQ(style.offset[0], 2.0f);
    EXPECT_EQ(style.offset[1], 2.0f);
    // Shadow on, bold and clip off, layout option 8 kept.
    EXPECT_EQ(style.flagWord, TextDrawer::kOptionShadow | TextDrawer::kOptionLayout8);

    // Blending by source alpha, alpha test >= 8, counter-clockwise culling, no Z; linear filters.
    const std::pair<zk_int32, zk_uint32> states[] = {{25, 1}, {29, 4}, {30, 5}, {27, 0}, {3, 1},
                                                     {4, 8},  {5, 6},  {0, 2},  {6, 0},  {8, 0}};
    for (const auto& [state, value] : states) EXPECT_EQ(device.Get()->GetRenderState(state), value) << state;
    EXPECT_EQ(device.Get()->GetSamplerState(0, 4), 2u);
    EXPECT_EQ(device.Get()->GetSamplerState(0, 5), 2u);
    EXPECT_EQ(device.Get()->GetSamplerState(0, 6), 0u);
    drawer.End();
    EXPECT_FALSE(drawer.IsBegun());
}

TEST_F(TextDrawerTest, EachTextQueuesOneGlyphVectorWithTheStyleAndEndDrawsTheQueue) {
    TextDrawer drawer;
    ASSERT_TRUE(drawer.Initialize(context));
    ASSERT_TRUE(drawer.Begin(3, nullptr));
    drawer.SetSize(40.0f);
    drawer.SetLetterSpacing(2.0f);
    drawer.SetLineHeight(44.0f);
    drawer.SetColour(0x80FF2010u);
    drawer.SetHAlign(TextDrawer::kCentre);
    drawer.SetVAlign(TextDrawer::kMiddle);
    drawer.SetShadow(false);
    const zk_int32 clip[4] = {10, 20, 300, 200};
    drawer.SetClipRect(clip);
    drawer.SetClip(true);
    EXPECT_TRUE(drawer.DrawTextInRect(TextDrawerRect{100.0f, 50.0f, 300.0f, 150.0f}, u"AB"));
    EXPECT_EQ(fonts->GetQueuedCount(), 1u);

    const ZKGR::ZKTextSettings& s = fonts->GetSettings();
    EXPECT_EQ(s.fontId, 3);
    EXPECT_EQ(s.size, 40.0f);
    EXPECT_EQ(s.letterSpacing, 2.0f);
    EXPECT_EQ(s.lineSpacing, 44.0f);
    EXPECT_EQ(s.colour, 0x80FF2010u);
    EXPECT_EQ(s.alignH, 1);
    EXPECT_EQ(s.alignV, 1);
    EXPECT_EQ(s.options, ZKGR::ZKTextSettings::kOptionClip);
    EXPECT_EQ(s.areaLeft, 100.0f);
    EXPECT_EQ(s.areaRight, 300.0f);
    EXPECT_EQ(s.areaTop, 50.0f);
    EXPECT_EQ(s.clipRight, 300);

    // Nothing for a null or empty text; DrawTextAt takes a design-screen-sized rectangle.
    EXPECT_FALSE(drawer.DrawTextInRect(TextDrawerRect{}, nullptr));
    EXPECT_FALSE(drawer.DrawTextAt(0.0f, 0.0f, u""));
    EXPECT_EQ(fonts->GetQueuedCount(), 1u);
    EXPECT_TRUE(drawer.DrawTextAt(5.0f, 6.0f, u"C"));
    EXPECT_EQ(fonts->GetQueuedCount(), 2u);
    EXPECT_EQ(fonts->GetSettings().areaRight, 1285.0f);
    EXPECT_EQ(fonts->GetSettings().areaBottom, 726.0f);

    const zk_uint64 draws = fonts->GetQueueDrawCount();
    drawer.End();
    EXPECT_EQ(fonts->GetQueuedCount(), 0u);
    EXPECT_EQ(fonts->GetQueueDrawCount(), draws + 1);
    drawer.End();  // not begun: no second flush
    EXPECT_EQ(fonts->GetQueueDrawCount(), draws + 1);
}

TEST_F(TextDrawerTest, MeasuringWorksWithoutADrawContextAndScalesWithTheSize) {
    TextDrawer measurer;
    ASSERT_TRUE(measurer.Initialize(nullptr));
    ASSERT_TRUE(measurer.Begin(3, nullptr));
    measurer.SetShadow(false);
    TextDrawerRect r = measurer.MeasureText(u"ABC");
    EXPECT_FLOAT_EQ(r.right - r.left, 30.0f);
    measurer.SetSize(40.0f);
    r = measurer.MeasureText(u"ABC");
    EXPECT_FLOAT_EQ(r.right - r.left, 60.0f);
    EXPECT_FLOAT_EQ(r.bottom - r.top, 40.0f);
    // A width too small for the text wraps it onto more lines with layout option 8.
    measurer.SetLineHeight(40.0f);
    measurer.SetLayoutOption8(true);
    r = measurer.MeasureTextInWidth(u"AB CD", 50.0f, 2048.0f);
    EXPECT_GT(r.bottom - r.top, 40.0f);
    EXPECT_EQ(measurer.MeasureText(u"").right, 0.0f);
    // Nothing to draw on.
    EXPECT_FALSE(measurer.DrawTextAt(0.0f, 0.0f, u"ABC"));
    EXPECT_EQ(fonts->GetQueuedCount(), 0u);
    measurer.End();

    TextDrawer unbound;
    AppFontRenderer::Install(nullptr);
    EXPECT_FALSE(unbound.Initialize(context));
    EXPECT_FALSE(unbound.Begin(3, nullptr));
    EXPECT_EQ(unbound.MeasureText(u"ABC").right, 0.0f);
}

// A real font file with the font shaders: the transform given to Begin reaches the glyph shader's
// matrix registers as M x P, and the glyphs draw.
TEST_F(TextDrawerTest, TheGlyphTransformAndTheGlyphsReachTheDevice) {
    AppFontRenderer::Install(nullptr);
    delete renderer;
    // The scripted font has no glyph renderer of its own; this test's font is the file's alone.
    fonts->RemoveFont(3);
    renderer = new AppFontRenderer(fonts, GetSystemHeapAllocator(), nullptr, ReadShaders);
    ASSERT_TRUE(renderer->LoadShaders());
    ASSERT_NE(ZKGR::ZKFontEnvironment::Instance().GetVertexShaderCode(), nullptr);
    AppFontRenderer::Install(renderer);
    ZKTest::FontBinderSpec spec;
    spec.glyphs = ZKTest::MakeFontGlyphFile(1);
    spec.pages = {ZKTest::MakeFontPagePack("FeFont_0000", 4, 4)};
    const std::vector<uint8_t> file = ZKTest::WriteFontBinder(spec);
    ZKTest::BufferHeap sets(1u << 22);
    ASSERT_TRUE(renderer->AddFont(7, FileFontSet::Create(sets.get(), device.Get(), GetSystemHeapAllocator()),
                                  file.data(), static_cast<zk_uint32>(file.size())));

    context->SetViewport(0, 0, 640, 480, 0.0f, 1.0f);
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = Vector4{30.0f, 40.0f, 0.0f, 1.0f};
    const Matrix44 projection = DrawContext::BuildTextProjection(device.Get());
    const Matrix44 expected = moved.Multiply(&projection);

    TextDrawer drawer;
    ASSERT_TRUE(drawer.Initialize(context));
    ASSERT_EQ(device.Get()->GetD3DDevice()->BeginScene(), D3D_OK);
    plat::d3d9::testing::ClearCallLog();
    plat::d3d9::testing::SetCallLogging(true);
    ASSERT_TRUE(drawer.Begin(7, &moved));
    drawer.SetShadow(false);
    EXPECT_TRUE(drawer.DrawTextAt(0.0f, 0.0f, u"A"));
    drawer.End();
    plat::d3d9::testing::SetCallLogging(false);
    device.Get()->GetD3DDevice()->EndScene();
    const std::vector<std::string> log = plat::d3d9::testing::CallLog();
    auto has = [&log](const std::string& prefix) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("SetVertexShaderConstantF(0, 4)"));
    EXPECT_TRUE(has("DrawPrimitiveUP(TRIANGLELIST")) << ::testing::PrintToString(log);
    float constants[16] = {};
    ASSERT_EQ(device.Get()->GetD3DDevice()->GetVertexShaderConstantF(0, constants, 4), D3D_OK);
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(constants[4 * r + 0], expected.row[r].x, 1e-6f) << r;
        EXPECT_NEAR(constants[4 * r + 1], expected.row[r].y, 1e-6f) << r;
        EXPECT_NEAR(constants[4 * r + 3], expected.row[r].w, 1e-6f) << r;
    }
    renderer->ClearFonts();
    EXPECT_EQ(ZKGR::ZKFontEnvironment::Instance().GetVertexShaderCode(), nullptr);
    EXPECT_EQ(ZKGR::ZKFontEnvironment::Instance().GetPixelShaderCode(), nullptr);
}

}  // namespace TextDrawerTest
