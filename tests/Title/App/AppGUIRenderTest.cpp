// The application's debug-GUI back end over a recording draw context: its set-up, scissor, state
// block, text runs of the draw system's text drawer (their style and colours, their lifetime on
// the GUI's heap), text placement from scripted extents and from a real font, mip levels, modes,
// primitives, transform and blur.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/GUIRecordingDrawContext.h"
#include "Fixtures/ScriptedTextDrawer.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Title/Source/App/AppGUISystem.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITransform.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIViewport.h"
#include "Framework/Source/Draw/System/TextDrawer.h"
#include "tests/Framework/Draw/Command/DrawCommandTestSupport.h"

namespace AppGUIRenderTest {

using GuiFramework::TGUI_RECT;
using Lines = std::vector<std::string>;
using ZKTest::ScriptedAppGUIRender;

// Stands between the back end and the real GUI system. The back end passes shader modes to
// ApplyShaderSet, and this override notes the set and the context without touching either, so
// shader changes show up here and not in the context's log.
class ShaderSetLog : public AppGUISystem {
public:
    // The allocator is not used. The base gets the draw system and null for its other two
    // arguments.
    ShaderSetLog(ZKKR::ZKAllocator* allocator, DrawSystem* drawSystem) : AppGUISystem(nullptr, drawSystem, nullptr) { (void)allocator; }
    void ApplyShaderSet(IDrawContext* context, zk_uint32 set) override {
        sets.push_back(set);
        lastContext = context;
    }
    std::vector<zk_uint32> sets;
    IDrawContext* lastContext = nullptr;
};

// A texture that only notes its binding. The back end hands itself to Bind and leaves the context
// call to the texture, so binding this one adds no line to the context's log.
class BindLog : public GuiFramework::GUITextureBase {
public:
    void Bind(zk_uint32 stage, GuiFramework::GUIRenderImplBase* backEnd) override {
        stages.push_back(stage);
        boundTo = backEnd;
    }
    std::vector<zk_uint32> stages;
    GuiFramework::GUIRenderImplBase* boundTo = nullptr;
};

// Both the installed test font and the GUIFont use this id, so SetFont finds the face; kFace + 1
// is a face that is not there.
constexpr zk_int32 kFace = 7;

class AppGUIRenderTest : public ::testing::Test {
protected:
    // The installed font sits in an optional so that a test can remove it with reset and put it
    // back with emplace.
    AppGUIRenderTest() : heap(0x8000), system(heap.get(), &drawSystem), installedFont(std::in_place, kFace) {
        font.faceId = kFace;
    }

    // A back end made after the context's log was cleared of nothing: the set-up is the first lines.
    ScriptedAppGUIRender& Make() {
        // The constructor already writes its set-up to the context, so a test that needs another
        // viewport has to change it before this call.
        render = std::make_unique<ScriptedAppGUIRender>(&system, heap.get(), &context, &script);
        return *render;
    }
    ScriptedAppGUIRender& MakeQuiet() {
        // Drops the lines written during construction, so a test can compare the whole log with
        // what its own calls add.
        Make();
        context.log.clear();
        return *render;
    }
    bool SelectFont(zk_uint32 modulate = 0xFFFFFFFFu) {
        // SetFont copies the style into a new drawer and measures the line height, so a test sets
        // font.style and the scripted extents before it comes here.
        const bool ok = render->SetFont(&font, modulate);
        return ok;
    }

    // A heap of its own, so the change in its block count shows what the back end allocates and
    // frees.
    ZKTest::BufferHeap heap;
    DrawSystem drawSystem;  // not initialised: a 1280 x 720 screen
    ShaderSetLog system;
    ZKTest::GUIRecordingDrawContext context;
    ZKTest::TextDrawerScript script;
    std::optional<ZKTest::InstalledGUITestFont> installedFont;
    GuiFramework::GUIFont font;
    // Declared last so that it is destroyed first, while the heap, system and context it was given
    // still exist.
    std::unique_ptr<ScriptedAppGUIRender> render;
};

TEST_F(AppGUIRenderTest, ConstructionClipsToTheViewportAndSetsTheDefaultSamplers) {
    // The four numbers are left, top, right and bottom, not a size, so the scissor takes them over
    // unchanged.
    context.viewport[0] = 10;
    context.viewport[1] = 20;
    context.viewport[2] = 650;
    context.viewport[3] = 500;
    Make();
    EXPECT_EQ(context.log, (Lines{"state 54=1", "scissor 10,20,650,500", "samplerDesc 0", "samplerDesc 1",
                                  "samplerDesc 2", "samplerDesc 3"}));
    // The addresses are compared: each handle has to be the first preset itself, not an equal copy
    // of it.
    for (const SamplerStateDesc* const* handle : context.samplerHandles)
        EXPECT_EQ(handle, &RenderUtilities::GetSamplerPresets()[0]);
    TGUI_RECT<zk_int32> scissor{};
    ASSERT_TRUE(render->GetScissor(&scissor));
    EXPECT_EQ(scissor, (TGUI_RECT<zk_int32>{10, 20, 650, 500}));
    EXPECT_EQ(render->GetCachedLineHeight(), 0.0f);
}

TEST_F(AppGUIRenderTest, ScissorOnAndOff) {
    MakeQuiet();
    EXPECT_TRUE(render->SetScissor(nullptr));
    // Four different numbers, so the check below shows that a GetScissor that answers false leaves
    // its output alone.
    TGUI_RECT<zk_int32> out{1, 2, 3, 4};
    EXPECT_FALSE(render->GetScissor(&out));
    EXPECT_EQ(out, (TGUI_RECT<zk_int32>{1, 2, 3, 4}));
    const TGUI_RECT<zk_int32> rect{5, 6, 70, 80};
    EXPECT_TRUE(render->SetScissor(&rect));
    ASSERT_TRUE(render->GetScissor(&out));
    EXPECT_EQ(out, rect);
    // Switching off is a single state change; switching on sets the state first and then the
    // rectangle.
    EXPECT_EQ(context.log, (Lines{"state 54=0", "state 54=1", "scissor 5,6,70,80"}));
}

TEST_F(AppGUIRenderTest, ResetRenderStatesIsOneBlockOfFourStates) {
    MakeQuiet();
    render->ResetRenderStates();
    EXPECT_EQ(context.log, (Lines{"states 1=2 0=0 6=0 3=0"}));
}

TEST_F(AppGUIRenderTest, ModesOutsideTheirTablesAreIgnored) {
    MakeQuiet();
    // Blend mode 5 and shader mode 4 are the last ones accepted, so 6 and 5 are the first values
    // past each range.
    render->SetBlendMode(6);
    render->SetShaderMode(5);
    EXPECT_TRUE(context.log.empty());
    EXPECT_TRUE(system.sets.empty());
    render->SetBlendMode(5);
    for (zk_uint32 mode = 0; mode < 5; ++mode) render->SetShaderMode(mode);
    EXPECT_EQ(context.log, (Lines{"blend 5"}));
    // Shader modes keep their numbers as set numbers and go through the GUI system, which is why
    // the context's log holds the blend line only.
    EXPECT_EQ(system.sets, (std::vector<zk_uint32>{0, 1, 2, 3, 4}));
    EXPECT_EQ(system.lastContext, &context);
}

TEST_F(AppGUIRenderTest, SetFontStartsAStyledRunAndCachesTheLineHeight) {
    MakeQuiet();
    font.style.color = 0x80FF8040u;
    font.style.bold = 1;
    font.style.scaleX = 2.0f;
    font.style.shadowOffsetY = 3.0f;
    font.style.hAlign = 1;
    // The extents are left, top, right and bottom of the measured text. The line height is bottom
    // less top: 11 - (-3) = 14.
    script.extents[1] = -3.0f;
    script.extents[3] = 11.0f;
    ASSERT_TRUE(SelectFont(0x80808080u));
    const TextDrawer* drawer = render->GetTextDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(drawer->IsBegun());
    EXPECT_EQ(drawer->GetFontId(), kFace);
    ASSERT_EQ(context.textTransforms.size(), 1u);
    const Matrix44 identity = Matrix44::Identity();
    EXPECT_EQ(std::memcmp(&context.textTransforms[0], &identity, sizeof identity), 0);
    // The font's style over the drawer's defaults (shadow on at (2, 2), no bold, left, top).
    const DrawTextStyle& style = drawer->GetStyle();
    // Each 8-bit channel is multiplied by the matching channel of the modulate colour and divided
    // by 255. With 0x80 as the factor, 0x80 becomes 0x40, 0xFF becomes 0x80 and 0x40 becomes 0x20.
    EXPECT_EQ(style.colour, 0x40804020u);
    EXPECT_EQ(style.factor[0], 2.0f);
    EXPECT_EQ(style.factor[1], 1.0f);
    // The test does not set this offset. The 1 is the font style's own default and replaces the
    // drawer's 2.
    EXPECT_EQ(style.offset[0], 1.0f);
    EXPECT_EQ(style.offset[1], 3.0f);
    // Masking both bits and expecting bold alone checks two things: bold is on, and the drawer's
    // default shadow is off. Setting a shadow offset in the font's style does not switch the
    // shadow on.
    EXPECT_EQ(style.flagWord & (TextDrawer::kOptionShadow | TextDrawer::kOptionBold), TextDrawer::kOptionBold);
    // The drawer stays at left and bottom; the alignments stay with the back end.
    EXPECT_EQ(style.firstSmallValue, TextDrawer::kLeft);
    EXPECT_EQ(style.secondSmallValue, TextDrawer::kBottom);
    EXPECT_EQ(render->GetFontStyle().hAlign, 1);
    EXPECT_EQ(render->GetCachedLineHeight(), 14.0f);
}

TEST_F(AppGUIRenderTest, ColoursAreModulatedChannelByChannel) {
    MakeQuiet();
    ASSERT_TRUE(SelectFont());
    render->SetColor(0x80FF8040u, 0x80808080u);
    EXPECT_EQ(render->GetTextDrawer()->GetStyle().colour, 0x40804020u);
    // A factor of 0xFF is 255 / 255, so the colour comes through unchanged.
    render->SetColor(0x12345678u, 0xFFFFFFFFu);
    EXPECT_EQ(render->GetTextDrawer()->GetStyle().colour, 0x12345678u);
    EXPECT_EQ(render->GetFontStyle().color, 0x12345678u);
    const zk_float32 scale[2] = {0.5f, 3.0f};
    // The scale goes to the running drawer at once; no new SetFont is needed.
    render->SetTextScale(scale);
    EXPECT_EQ(render->GetTextDrawer()->GetStyle().factor[1], 3.0f);
}

TEST_F(AppGUIRenderTest, TextRunsLiveOnTheAllocatorUntilEndText) {
    MakeQuiet();
    // Counted after the back end is made, so only the text drawers make a difference.
    const zk_uint32 before = heap->GetAllocatedBlockCount();
    ASSERT_TRUE(SelectFont());
    ASSERT_TRUE(SelectFont());  // the first drawer goes without a flush
    // Two SetFont calls leave one block more, not two: the second call frees the first call's
    // drawer.
    EXPECT_EQ(heap->GetAllocatedBlockCount(), before + 1);
    EXPECT_EQ(context.textFlushes, 0);
    context.log.clear();
    // EndText flushes the run, frees the drawer and sets the default samplers on stages 0 to 3
    // again.
    render->EndText();
    EXPECT_EQ(context.textFlushes, 1);
    EXPECT_EQ(render->GetTextDrawer(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), before);
    EXPECT_EQ(context.log, (Lines{"samplerDesc 0", "samplerDesc 1", "samplerDesc 2", "samplerDesc 3"}));
    // Without a drawer EndText touches nothing.
    context.log.clear();
    render->EndText();
    EXPECT_TRUE(context.log.empty());
    EXPECT_EQ(context.textFlushes, 1);
}

TEST_F(AppGUIRenderTest, AFaceTheFontTableLacksLeavesNoDrawer) {
    MakeQuiet();
    const zk_uint32 before = heap->GetAllocatedBlockCount();
    font.faceId = kFace + 1;
    // A failed SetFont must leave nothing behind: no drawer, no heap block and a line height of 0.
    EXPECT_FALSE(SelectFont());
    EXPECT_EQ(render->GetTextDrawer(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), before);
    EXPECT_EQ(render->GetCachedLineHeight(), 0.0f);
    // Text calls without a run do nothing.
    render->DrawText(10, 20, u"text");
    render->SetColor(0x12345678u, 0xFFFFFFFFu);
    EXPECT_TRUE(script.drawnRects.empty());
    EXPECT_EQ(render->GetLineHeight(), 0.0f);
}

TEST_F(AppGUIRenderTest, TheRealDrawerWithoutAFontSystemOrRoomAnswersFalse) {
    // Without an installed font the drawer cannot start. These tests use AppGUIRender itself, not
    // the scripted version, so its own drawer is what fails.
    installedFont.reset();
    AppGUIRender plain(&system, heap.get(), &context);
    const zk_uint32 before = heap->GetAllocatedBlockCount();
    EXPECT_FALSE(plain.SetFont(&font, 0xFFFFFFFFu));
    EXPECT_EQ(plain.GetTextDrawer(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), before);

    // The font is put back so that lack of memory is the only reason left for the second failure.
    installedFont.emplace(kFace);
    ZKTest::BufferHeap tiny(256);
    // Guards the premise: if TextDrawer ever fitted into this heap, the failure below would no
    // longer be tested.
    ASSERT_GT(sizeof(TextDrawer), tiny->GetMaxFreeBlockSize());
    AppGUIRender cramped(&system, tiny.get(), &context);
    EXPECT_FALSE(cramped.SetFont(&font, 0xFFFFFFFFu));
    EXPECT_EQ(cramped.GetTextDrawer(), nullptr);
}

TEST_F(AppGUIRenderTest, TheRealDrawerMeasuresAndDrawsTextOnTheContext) {
    AppGUIRender plain(&system, heap.get(), &context);
    ASSERT_TRUE(plain.SetFont(&font, 0xFFFFFFFFu));
    // Glyphs 10 wide and 20 high at the font's size.
    EXPECT_EQ(plain.GetCachedLineHeight(), 20.0f);
    TGUI_RECT<zk_float32> measured{};
    // Two glyphs of width 10 reach from x 10 to 30, and a height of 20 below y 20 gives the
    // bottom, 40. The top is the bottom less 1024, so -984; the drawer aligns to the bottom edge,
    // so that edge places the text.
    plain.MeasureText(&measured, 10, 20, u"AB");
    EXPECT_EQ(measured, (TGUI_RECT<zk_float32>{10, -984, 30, 40}));
    plain.DrawText(10, 20, u"AB");
    // Empty text draws nothing, so the context has one rectangle after two calls.
    plain.DrawText(10, 20, u"");
    ASSERT_EQ(context.textRects.size(), 1u);
    // The measured box moved up by one pixel: -984 becomes -985 and 40 becomes 39.
    EXPECT_EQ(context.textRects[0], (std::array<zk_float32, 4>{10, -985, 30, 39}));
    EXPECT_EQ(context.texts[0], u"AB");
    ASSERT_FALSE(context.textStyles.empty());
    EXPECT_EQ(context.textStyles.back().secondSmallValue, TextDrawer::kBottom);
    plain.EndText();
    EXPECT_EQ(context.textFlushes, 1);
}

// One row of the placement table. Alignments 0, 1 and 2 are left, centre, right across and top,
// centre, bottom down. The extents are what the scripted drawer reports for the text, as left,
// top, right, bottom.
struct Placement {
    const char* name;
    zk_uint8 hAlign, vAlign;
    bool box;
    TGUI_RECT<zk_int32> where;  // a point is (x, y, -, -)
    zk_float32 extents[4];
    TGUI_RECT<zk_float32> expected;
};

TEST_F(AppGUIRenderTest, MeasureTextPlacesByAlignment) {
    // The width used is the right extent and the height is bottom less top. In the first row they
    // are 24 and 7 - (-4) = 11: right aligned at x 100 the text runs from 76 to 100, and centred
    // on y 50 its bottom is 50 + 5.5, floored to 55. The top returned is 55 - 1024 = -969.
    const Placement cases[] = {
        {"right, centre at a point", 2, 1, false, {100, 50, 0, 0}, {1, -4, 24, 7}, {76, -969, 100, 55}},
        {"left, top at a point", 0, 0, false, {10, 20, 0, 0}, {0, 0, 8, 12}, {10, -992, 18, 32}},
        {"centre of an odd width floors", 1, 2, false, {10, 20, 0, 0}, {0, 0, 7, 12}, {6, -1004, 13, 20}},
        {"left, top in a box", 0, 0, true, {10, 20, 110, 60}, {0, 0, 8, 12}, {10, -992, 18, 32}},
        {"right, bottom in a box", 2, 2, true, {10, 20, 110, 60}, {0, 0, 8, 12}, {102, -964, 110, 60}},
        {"centred in a box", 1, 1, true, {10, 20, 110, 61}, {0, -2, 9, 11}, {55, -977, 64, 47}},
    };
    MakeQuiet();
    ASSERT_TRUE(SelectFont());
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        // The font is selected once and the alignments and extents change with each row, so
        // MeasureText has to read them when it is called.
        render->SetHAlign(c.hAlign);
        render->SetVAlign(c.vAlign);
        for (zk_int32 i = 0; i < 4; ++i) script.extents[i] = c.extents[i];
        TGUI_RECT<zk_float32> out{};
        if (c.box)
            render->MeasureText(&out, &c.where, u"text");
        else
            render->MeasureText(&out, c.where.left, c.where.top, u"text");
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(AppGUIRenderTest, DrawTextDrawsTheMeasuredBoxOnePixelHigher) {
    MakeQuiet();
    ASSERT_TRUE(SelectFont());
    render->SetHAlign(2);
    render->SetVAlign(1);
    const zk_float32 extents[4] = {1, -4, 24, 7};
    for (zk_int32 i = 0; i < 4; ++i) script.extents[i] = extents[i];
    render->DrawText(100, 50, u"text");
    const TGUI_RECT<zk_int32> box{76, 40, 100, 70};
    render->SetHAlign(0);
    render->SetVAlign(2);
    render->DrawText(&box, u"text");
    ASSERT_EQ(script.drawnRects.size(), 2u);
    // Same extents, point and alignments as the first row of the placement table, which measures
    // {76, -969, 100, 55}.
    EXPECT_EQ(script.drawnRects[0], (std::array<zk_float32, 4>{76, -970, 100, 54}));
    // Bottom aligned in the box, the text ends at 70 and the returned top would be 70 - 1024 =
    // -954; one pixel higher, that is 69 and -955.
    EXPECT_EQ(script.drawnRects[1], (std::array<zk_float32, 4>{76, -955, 100, 69}));
}

TEST_F(AppGUIRenderTest, MipLevelPicksOneLevelOrAll) {
    MakeQuiet();
    // A level of 2 asks for that level alone; -1 asks for all levels and sets both sampler states
    // back to 0.
    const zk_int8 two = 2, all = -1;
    render->SetMipLevel(0, &two);
    render->SetMipLevel(1, &all);
    // Sampler values are logged as integers, so the float -16 is expected as its bit pattern and
    // not as a converted number.
    const std::string bias = std::to_string(std::bit_cast<zk_uint32>(-16.0f));
    EXPECT_EQ(context.log, (Lines{"sampler 0 7=" + bias, "sampler 0 8=2", "sampler 1 7=0", "sampler 1 8=0"}));
}

TEST_F(AppGUIRenderTest, PrimitiveKindsBecomeDrawSystemKinds) {
    MakeQuiet();
    GuiFramework::GUIVertex vertices[4] = {};
    // The GUI's kinds 0 to 3 become the draw system's 1, 2, 4 and 7.
    for (zk_uint32 kind = 0; kind < 4; ++kind) EXPECT_TRUE(render->DrawPrimitive(kind, 4, vertices, 28));
    // DrawPrimitive passes on the context's answer. The refused quad list still reaches the
    // context and is logged, while kind 4 has no counterpart and is turned away before that, so
    // the log has five lines and not six.
    context.drawAnswer = false;
    EXPECT_FALSE(render->DrawPrimitive(3, 4, vertices, 28));  // an immediate context refuses quads
    EXPECT_FALSE(render->DrawPrimitive(4, 4, vertices, 28));
    EXPECT_EQ(context.log, (Lines{"draw 1 4", "draw 2 4", "draw 4 4", "draw 7 4", "draw 7 4"}));
    EXPECT_EQ(context.draws[0].stride, 28u);
}

TEST_F(AppGUIRenderTest, ADeferredContextRecordsQuadListsTheDeviceWillRefuse) {
    DrawCommandTestSupport::SwitchableAllocator commandHeap;
    DrawCommandSystem commands;
    ASSERT_TRUE(commands.Initialize(&commandHeap, nullptr, 0));
    {
        // The inner block ends the back end, the context and the list before Shutdown takes down
        // the command system they depend on.
        DrawDeferredContext deferred(&commands, nullptr);
        AppGUIRender backEnd(&system, heap.get(), &deferred);
        GuiFramework::GUIVertex vertices[4] = {};
        // Recording does not ask the device, so the answer is true here even for quads, unlike on
        // an immediate context.
        EXPECT_TRUE(backEnd.DrawPrimitive(GuiFramework::GUIRenderImplBase::kQuadList, 4, vertices, 28));
        DrawCommandList* list = deferred.EndRecording();
        ASSERT_NE(list, nullptr);
        {
            // Nothing is compared after the replay: the test is that Execute gets through the quad
            // draw and returns.
            DrawCommandExecutor executor(nullptr);
            executor.Execute(list);
        }
        // EndRecording gave this test a reference to the list, and it is given back here.
        list->Release();
    }
    commands.Shutdown();
}

TEST_F(AppGUIRenderTest, TexturesBindThemselvesAndNullClearsTheStage) {
    MakeQuiet();
    BindLog texture;
    // With a texture the back end calls its Bind; with null it clears the stage through the
    // context, as ClearTexture does.
    render->SetTexture(2, &texture);
    render->SetTexture(1, nullptr);
    render->ClearTexture(3);
    EXPECT_EQ(texture.stages, (std::vector<zk_uint32>{2}));
    EXPECT_EQ(texture.boundTo, render.get());
    EXPECT_EQ(context.log, (Lines{"texture 1 none", "texture 3 none"}));
}

TEST_F(AppGUIRenderTest, TransformMapsPixelsFromTheOriginToClipSpace) {
    MakeQuiet();
    const GuiFramework::GUITransform transform{0x80FF0033u, 100.0f, 50.0f};
    render->SetTransform(&transform);
    ASSERT_EQ(context.constants.size(), 2u);
    EXPECT_EQ(context.constants[0].start, 0u);
    EXPECT_EQ(context.constants[0].count, 4u);
    // Clip space is 2 units across and 2 down, so on an area of 800 x 600 one pixel is 2 / 800
    // wide and 2 / 600 high.
    const zk_float32 sx = 2.0f / 800.0f, sy = 2.0f / 600.0f;
    // The last four numbers are the translation. The origin (100, 50) goes to x = 100 * 2 / 800 -
    // 1 = -0.75 and y = 1 - 50 * 2 / 600, about 0.83. The y scale is negative because pixels count
    // downwards and clip space upwards.
    const std::vector<zk_float32> matrix = {sx, 0, 0, 0, 0, -sy, 0, 0, 0, 0, 1, 0, 100 * sx - 1, -50 * sy + 1, 0, 1};
    EXPECT_EQ(context.constants[0].values, matrix);
    EXPECT_EQ(context.constants[1].start, 4u);
    // The colour follows the matrix in register 4, unpacked from 0x80FF0033 into red, green, blue,
    // alpha: 0xFF is 1, 0x00 is 0, 0x33 is 0.2 and 0x80 is about 0.5.
    EXPECT_EQ(context.constants[1].values, (std::vector<zk_float32>{1.0f, 0.0f, 0x33 / 255.0f, 0x80 / 255.0f}));
}

TEST_F(AppGUIRenderTest, BlurIsClippedToTheScreenAndSkippedWhenWeakOrOffScreen) {
    MakeQuiet();
    const TGUI_RECT<zk_int32> rect{-10, 700, 100, 800};
    // The rectangle is partly on the screen, so it is the low strength that makes this call do
    // nothing.
    render->BlurRect(&rect, 0.005f);
    // Starts to the right of the 1280 pixel wide screen, so clipping leaves nothing, even at full
    // strength.
    const TGUI_RECT<zk_int32> outside{1300, 0, 1400, 10};
    render->BlurRect(&outside, 1.0f);
    EXPECT_TRUE(render->blurredRegions.empty());
    render->BlurRect(&rect, 0.5f);
    ASSERT_EQ(render->blurredRegions.size(), 1u);
    // Clipped to the draw system's 1280 x 720 screen: the left edge goes from -10 to 0 and the
    // bottom from 800 to 720.
    EXPECT_EQ(render->blurredRegions[0], (std::array<zk_int32, 4>{0, 700, 100, 720}));
    EXPECT_EQ(render->blurRadii[0], 3.0f);
}

TEST_F(AppGUIRenderTest, ViewportIsReportedAsPositionAndSize) {
    context.viewport[0] = 10;
    context.viewport[1] = 20;
    context.viewport[2] = 650;
    context.viewport[3] = 500;
    MakeQuiet();
    GuiFramework::GUIViewport out{};
    ASSERT_TRUE(render->GetViewport(&out));
    EXPECT_EQ(out.x, 10.0f);
    EXPECT_EQ(out.y, 20.0f);
    // The context gives edges and the GUI wants sizes: 650 - 10 = 640 and 500 - 20 = 480.
    EXPECT_EQ(out.width, 640.0f);
    EXPECT_EQ(out.height, 480.0f);
    // Switched off only now, because the back end's constructor reads the viewport too. Without
    // one, GetViewport answers false and leaves its output as it was.
    context.hasViewport = false;
    GuiFramework::GUIViewport untouched{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(render->GetViewport(&untouched));
    EXPECT_EQ(untouched.x, 1.0f);
}

}  // namespace AppGUIRenderTest
