// Text fields: built from their text box, the shown text (a reference or an own copy on the
// field's allocator), colours, the marquee, measuring with the application's font table, and the
// text pass through a real render context over a draw context that records the text it is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/DrawTextStyle.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Memory/Memory.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace FeComponentTextFieldTest {

using FeLayoutTestSupport::FailingAllocator;
using FeLayoutTestSupport::SystemOnHeap;

// Ties the font table and the text box together: InstalledFont registers its font under this id
// and OneField writes the same id into the box.
constexpr zk_uint16 kFont = 2;
constexpr zk_uint32 kLookup = 9;

// The reader handed to the font renderer. It refuses every name, so the tests get their glyphs
// from the font added by hand in InstalledFont.
bool ReadNothing(Memory&, const zk_wchar*) { return false; }

// The application's font table with font 2 (glyphs 10 wide at size 20), installed for the test.
class InstalledFont {
public:
    // The renderer takes the address of `fonts`, so `fonts` has to stay declared before
    // `renderer`: members are built in declaration order and destroyed in reverse.
    InstalledFont() : fonts(GetSystemHeapAllocator()), renderer(&fonts, GetSystemHeapAllocator(), nullptr, ReadNothing) {
        fonts.AddFont(kFont, ZKTest::ScriptedFont::Make());
        AppFontRenderer::Install(&renderer);
    }
    // The destructor body runs before the members go, so the global entry is cleared while the
    // renderer it pointed to still exists.
    ~InstalledFont() { AppFontRenderer::Install(nullptr); }
    ZKGR::ZKFontSystem fonts;
    AppFontRenderer renderer;
};

// Records the text operations and answers a viewport of width x height.
class TextRecordingContext : public IDrawContext {
public:
    // A snapshot of one draw. Style and transform arrive in separate calls before the text, so
    // they are copied here with the values in force at that moment.
    struct Drawn {
        DrawTextStyle style;
        Matrix44 transform;
        zk_float32 rect[4];
        // An owned copy, so a test can compare the text whatever happens later to the buffer the
        // field passed in.
        std::u16string text;
        bool tagged;
    };
    // Answers with edges, not sizes: the third and fourth outputs are origin plus extent, so
    // origin 100 and width 1280 give a right edge of 1380. The two float outputs are left
    // untouched.
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32*, zk_float32*) override {
        *x = originX;
        *y = originY;
        *right = originX + width;
        *bottom = originY + height;
        return true;
    }
    void SetTextStyle(const DrawTextStyle* s) override { style = *s; }
    void SetTextTransform(const Matrix44* t) override { transform = *t; }
    // Both draw calls end in Record and differ only in the tagged mark, which lets a test tell
    // which of the two was used. The second rectangle is ignored.
    void DrawText(const zk_float32* r, const zk_float32*, const zk_wchar* t) override { Record(r, t, false); }
    void DrawTextTagged(const zk_float32* r, const zk_float32*, const zk_wchar* t) override { Record(r, t, true); }
    void FlushText() override { ++flushes; }
    void Record(const zk_float32* r, const zk_wchar* t, bool tagged) {
        drawn.push_back({style, transform, {r[0], r[1], r[2], r[3]}, t, tagged});
    }
    zk_int32 originX = 0;
    zk_int32 originY = 0;
    zk_int32 width = 1280;
    zk_int32 height = 720;
    DrawTextStyle style;
    Matrix44 transform = Matrix44::Identity();
    std::vector<Drawn> drawn;
    int flushes = 0;
};

// The layout's view of a real render context: what the tree pushes reaches it, and a test can
// push more right after each BeginFrame.
class ForwardingContext : public IFeRenderContext {
public:
    explicit ForwardingContext(FeRenderContext& real) : m_real(real) {}
    // The hook runs after the real context has begun its frame and before control returns to the
    // layout, so what it pushes is in place before the tree is drawn.
    void BeginFrame() override {
        m_real.BeginFrame();
        if (afterBegin) afterBegin(m_real);
    }
    void ResetShaderCache() override { m_real.ResetShaderCache(); }
    void PushShapeColours(zk_uint32 add, zk_uint32 multiply) override { m_real.PushShapeColours(add, multiply); }
    void PopShapeColours() override { m_real.PopShapeColours(); }
    void PushTextColours(zk_uint32 add, zk_uint32 multiply) override { m_real.PushTextColours(add, multiply); }
    void PopTextColours() override { m_real.PopTextColours(); }
    void PushAlpha(zk_float32 f) override { m_real.PushAlpha(f); }
    void PopAlpha() override { m_real.PopAlpha(); }
    zk_float32 GetAlpha() const override { return m_real.GetAlpha(); }
    void PushBlendMode(zk_int32 mode) override { m_real.PushBlendMode(mode); }
    void PopBlendMode() override { m_real.PopBlendMode(); }
    void PushGroup(zk_int32 id) override { m_real.PushGroup(id); }
    void PopGroup(zk_int32 id) override { m_real.PopGroup(id); }
    void BeginMaskScope(zk_int32 clip) override { m_real.BeginMaskScope(clip); }
    void EndMaskScopeIfDeeper(zk_int32 depth) override { m_real.EndMaskScopeIfDeeper(depth); }
    void EndMaskScope() override { m_real.EndMaskScope(); }
    void SetMask(ZKGR::ZKTextureBase* texture, const FeRect& rect, const FeRect& uv, const Matrix44& world) override {
        m_real.SetMask(texture, rect, uv, world);
    }
    void SetTexture(ZKGR::ZKTextureBase* texture) override { m_real.SetTexture(texture); }
    void SetWorldMatrix(const Matrix34& world, zk_uint32 fitFlags) override { m_real.SetWorldMatrix(world, fitFlags); }
    void DrawQuad(const FeRect& position, zk_uint32 colour, const FeRect& uv, bool colourIsFinal) override {
        m_real.DrawQuad(position, colour, uv, colourIsFinal);
    }
    FeRect GetViewport() const override { return m_real.GetViewport(); }
    bool DrawText(const FeTextDraw& text) override { return m_real.DrawText(text); }
    // A plain function pointer, so a lambda given here cannot capture anything. Null means that
    // nothing extra is pushed.
    void (*afterBegin)(FeRenderContext&) = nullptr;

private:
    // Not owned: the real context must outlive this one. Pass::Run ensures that by declaring it
    // first.
    FeRenderContext& m_real;
};

// One scene of one plain text part: box (100, 50)-(300, 80), font 2, size 20, colour (200, 200,
// 200, 255), default text "Hello".
ZKTest::FloFileSpec OneField(zk_uint16 flags = 0) {
    ZKTest::FloFileSpec spec;
    spec.framesPerSecond = 30;
    ZKTest::FloTextBoxSpec box;
    // The part below names this id as its elementId, which is how the part reaches its box. The
    // lookup id is separate and serves to find the finished component.
    box.id = 4;
    box.lookupId = kLookup;
    box.text = "Hello";
    box.fontId = kFont;
    // The one value that varies between tests; each draw-flag case is a fresh file with other bits
    // here.
    box.flags = flags;
    box.size = 20;
    box.left = 100;
    box.right = 300;
    box.top = 50;
    box.bottom = 80;
    box.colour[0] = box.colour[1] = box.colour[2] = 200;
    spec.textBoxes = {box};
    ZKTest::FloGroupSpec group;
    group.id = 1;
    ZKTest::FloPartSpec part;
    part.elementId = 4;
    part.kind = 8;  // plain: the field hangs in the scene directly and its box's lookup id finds it
    group.parts = {part};
    spec.groups = {group};
    spec.scenes = {{1, 0, 0, 0}};
    return spec;
}

// Owns the file bytes, the layout file attached to them and the scene built from it. A test has to
// create its SystemOnHeap first, so that the layout system is still there when this destructor
// hands the scene back.
struct Scene {
    explicit Scene(const ZKTest::FloFileSpec& spec, zk_uint8 fitFlags = 0) : bytes(ZKTest::WriteFloFile(spec)) {
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 1, fitFlags, 0);
        EXPECT_NE(scene, nullptr);
        // gtest's ASSERT macros cannot be used in a constructor, so a failed creation is reported
        // and the rest skipped. `field` then stays null, which is why tests check it with
        // ASSERT_NE before relying on it.
        if (scene == nullptr) return;
        scene->Start();
        // A step of zero runs one update without advancing time, so tests that measure scrolling
        // start from 0 s.
        FeLayoutSystem::UpdateScenes(0.0f);
        // The cast yields null if the component found is of another type, so the check below
        // covers both a missing and a wrong component.
        field = dynamic_cast<FeComponentTextField*>(scene->FindComponent(kLookup));
        EXPECT_NE(field, nullptr);
    }
    ~Scene() {
        // Runs before the members are destroyed, so the scene goes while its file and the bytes
        // are still alive.
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FeComponentTextField* field = nullptr;
};

// Draws the scenes through a real render context over the recording draw context.
struct Pass {
    explicit Pass(zk_int32 width = 1280, zk_int32 height = 720) {
        draw.width = width;
        draw.height = height;
    }
    // Builds a new render context for each run, while `draw` and `system` belong to the Pass.
    // Recordings therefore add up over several runs, and results can be read after the context is
    // gone. DrawScenes takes no scene argument: it draws what the layout system holds.
    void Run(void (*afterBegin)(FeRenderContext&) = nullptr) {
        FeRenderContext real(GetSystemHeapAllocator(), &system, &draw);
        ForwardingContext context(real);
        context.afterBegin = afterBegin;
        FeLayoutSystem::DrawScenes(context);
    }
    TextRecordingContext draw;
    FeRenderSystem system{GetSystemHeapAllocator()};
};

TEST(FeComponentTextField, TheBuilderMakesAFieldFromItsTextBox) {
    SystemOnHeap system;
    InstalledFont font;
    Scene s(OneField());
    ASSERT_NE(s.field, nullptr);
    EXPECT_EQ(std::u16string(s.field->GetText()), u"Hello");
    EXPECT_EQ(s.field->GetBufferLength(), 5u);
    // 200 is 0xC8, and alpha 255 sits in the top byte.
    EXPECT_EQ(s.field->GetColour(), 0xFFC8C8C8u);
    const zk_uint8* record = nullptr;
    zk_uint32 kind = 0;
    s.field->GetTextBox(record, kind);
    // Compares addresses: the field points at the record inside the file and does not hold a copy.
    EXPECT_EQ(record, s.file.FindTextBox(4));
    EXPECT_EQ(kind, 8u);
    float w = 0, h = 0;
    s.field->GetSize(w, h);
    // The box's extent: 300 - 100 = 200 wide and 80 - 50 = 30 high.
    EXPECT_EQ(w, 200.0f);
    EXPECT_EQ(h, 30.0f);
    EXPECT_FLOAT_EQ(s.field->MeasureTextWidth(u"Hello"), 50.0f);
    float rect[4];
    EXPECT_TRUE(s.field->MeasureTextRect(u"Hello", rect));
    // Only the difference of the edges is checked, five glyphs of 10 units; the origin of the
    // measured rectangle is left open.
    EXPECT_FLOAT_EQ(rect[2] - rect[0], 50.0f);

    struct PathCase {
        std::vector<zk_uint32> path;
        zk_uint32 length;
        bool found;
    };
    // A path matches when it starts with the field's lookup id and, if it goes on, the next entry
    // is 0: {9} and {9, 0} find the field, {9, 3} does not. A length of 0 finds nothing even
    // though the array holds a matching id.
    const PathCase cases[] = {{{kLookup}, 1, true}, {{kLookup, 0}, 2, true}, {{kLookup, 3}, 2, false},
                              {{kLookup}, 0, false}, {{0}, 1, false},        {{kLookup + 1}, 1, false}};
    for (const PathCase& c : cases) {
        EXPECT_EQ(s.field->FindByPath(c.path.data(), c.length) == s.field, c.found) << c.path[0] << "/" << c.length;
    }
}

TEST(FeComponentTextField, TextColoursScaleTheBoxColourOrReplaceItWithoutARecord) {
    SystemOnHeap system;
    Scene s(OneField());
    ASSERT_NE(s.field, nullptr);
    s.field->SetTextColour(255, 128, 255, 255);
    // Each channel is scaled by its argument over 255: green is 200 x 128 / 255, about 100, which
    // is 0x64. The others are multiplied by 255 / 255 and stay at 0xC8.
    EXPECT_EQ(s.field->GetColour(), 0xFFC864C8u);  // (200, 100, 200, 255)
    s.field->SetTextColour(255, 255, 255, 128);
    EXPECT_EQ(s.field->GetColour() >> 24, 128u);

    // A field built without a text box has no colour to scale and no font to measure with. The
    // arguments are then packed as they are, with alpha in the top byte, and measuring reports a
    // width of 0 and failure.
    FeComponentTextField bare(GetSystemHeapAllocator());
    bare.SetTextColour(1, 2, 3, 4);
    EXPECT_EQ(bare.GetColour(), 0x04010203u);
    EXPECT_EQ(bare.MeasureTextWidth(u"abc"), 0.0f);
    float rect[4];
    EXPECT_FALSE(bare.MeasureTextRect(u"abc", rect));
}

TEST(FeComponentTextField, CopiesKeepAtMostTheirLengthAndAFailedAllocationShowsNothing) {
    SystemOnHeap system;
    ZKTest::CountingAllocator counting;
    // The failing allocator sits on top of the counting one, so `live` counts the blocks really
    // held by the field.
    FailingAllocator failing(&counting);
    {
        FeComponentTextField field(&failing);
        EXPECT_EQ(std::u16string(field.GetText()), u"");
        field.SetTextCopy(u"abcdefg", 4);
        EXPECT_EQ(std::u16string(field.GetText()), u"abcd");
        EXPECT_EQ(field.GetBufferLength(), 4u);
        const zk_wchar* buffer = field.GetText();
        // The same length reuses the buffer; a shorter text ends early.
        field.SetTextCopy(u"xy", 4);
        // Pointer equality is the point here: a copy of unchanged length must not allocate again.
        EXPECT_EQ(field.GetText(), buffer);
        EXPECT_EQ(std::u16string(field.GetText()), u"xy");
        // The field's own text as the source of a longer copy.
        field.SetTextCopy(u"wxyz", 4);
        // Going from 4 to 6 needs a new buffer while the source is the old one, so the old buffer
        // may be released only after it has been read. The text still ends after four characters
        // because the source does.
        field.SetTextCopy(field.GetText(), 6);
        EXPECT_EQ(std::u16string(field.GetText()), u"wxyz");
        // One live block shows that the outgrown buffer was given back.
        EXPECT_EQ(counting.live, 1);

        const zk_wchar kept[] = u"kept by the caller";
        field.SetTextReference(kept);
        // The same address comes back, so no copy was made and the caller has to keep the text
        // alive while the field shows it.
        EXPECT_EQ(field.GetText(), kept);
        field.SetTextReference(nullptr);
        // GetText gives an empty string after a null reference, not a null pointer.
        EXPECT_EQ(std::u16string(field.GetText()), u"");

        // Setting the budget to the number of allocations already taken makes the next one fail;
        // -1 below lifts the limit again.
        failing.budget = failing.taken;
        field.SetTextCopy(u"abc", 3);
        EXPECT_EQ(std::u16string(field.GetText()), u"");
        EXPECT_EQ(field.GetBufferLength(), 0u);
        EXPECT_EQ(counting.live, 0);
        failing.budget = -1;
        // A failed copy must not spoil the field for good: the next one succeeds as usual.
        field.SetTextCopy(u"abc", 3);
        EXPECT_EQ(std::u16string(field.GetText()), u"abc");
    }
    // The field went out of scope at the brace above, so its destructor must have freed the last
    // copy.
    EXPECT_EQ(counting.live, 0);
}

// 30 glyphs of 10 units: a 300-unit text in the 200-unit box.
const zk_wchar kWide[] = u"abcdefghijklmnopqrstuvwxyzABCD";

TEST(FeComponentTextField, AWideTextWaitsScrollsAndStartsOverAfterItsWidthAndTwoUnits) {
    SystemOnHeap system;
    InstalledFont font;
    Scene s(OneField());
    ASSERT_NE(s.field, nullptr);
    FeComponentTextField& field = *s.field;
    // Bit 0 of the inherited flags permits the marquee; the "no animate bit" case below shows the
    // same wide text standing still without it.
    field.SetInheritedFlags(1);
    field.SetTextReference(kWide);
    ASSERT_TRUE(field.NeedsScroll());
    EXPECT_TRUE(field.IsPlaying());
    // The 300 units of the text plus a gap of 2, the distance covered before the text starts over.
    EXPECT_FLOAT_EQ(field.GetMeasuredWidth(), 302.0f);

    // Reports the left edge at which the text is drawn now. Each call uses a new Pass, so older
    // recordings cannot leak in, and NAN makes the comparison fail if nothing was drawn.
    auto leftAfterDraw = [&]() {
        Pass pass;
        pass.Run();
        return pass.draw.drawn.empty() ? NAN : pass.draw.drawn.back().rect[0];
    };
    // 30 frames a second at the file's rate.
    field.Update(2.9f * 30.0f, 0, FeMatrix34::Identity());
    EXPECT_FLOAT_EQ(field.GetScrollTime(), 2.9f);
    // Update counts in frames, so 2.9 x 30 = 87 frames are 2.9 s. That is still inside the 3 s
    // wait, and the text has not left the box edge at 100.
    EXPECT_FLOAT_EQ(leftAfterDraw(), 100.0f);
    EXPECT_FALSE(field.IsScrollDone(0.0f));
    field.Update(2.1f * 30.0f, 0, FeMatrix34::Identity());  // 5 s: 2 s of movement
    // Movement runs at 15 units a second: 5 s less the 3 s wait leaves 2 s, hence 30 units.
    EXPECT_NEAR(leftAfterDraw(), 100.0f - 30.0f, 1e-3f);
    EXPECT_TRUE(field.IsScrollDone(302.0f / 15.0f));
    // The argument acts as further seconds on top of the movement so far. With 2 s done, 18.03
    // more make 20.03, just short of the 20.13 needed, while the full 20.13 above is more than
    // enough.
    EXPECT_FALSE(field.IsScrollDone(302.0f / 15.0f - 2.1f));
    // 302 / 15 = 20.13 s of movement: still going at 23.1 s, over by 23.2 s.
    field.Update(18.1f * 30.0f, 0, FeMatrix34::Identity());
    EXPECT_NEAR(field.GetScrollTime(), 23.1f, 1e-3f);
    field.Update(0.1f * 30.0f, 0, FeMatrix34::Identity());
    // The clock restarts at exactly 0 and drops the excess of about 0.07 s, so the next round
    // begins with a full wait.
    EXPECT_FLOAT_EQ(field.GetScrollTime(), 0.0f);
    EXPECT_FLOAT_EQ(leftAfterDraw(), 100.0f);

    // Twice the speed moves twice as far.
    field.SetSpeed(2.0f);
    // Speed leaves the wait alone: of 4 s, 3 are still spent waiting and the remaining second
    // moves 30 units.
    field.Update(4.0f * 30.0f, 0, FeMatrix34::Identity());
    EXPECT_NEAR(leftAfterDraw(), 100.0f - 30.0f, 1e-3f);

    struct StillCase {
        const char* what;
        zk_uint32 inherited;
        const zk_wchar* text;
    };
    const StillCase still[] = {{"one character", 1, u"W"}, {"fits the box", 1, u"short"}, {"no animate bit", 0, kWide}};
    for (const StillCase& c : still) {
        field.SetInheritedFlags(c.inherited);
        field.SetTextReference(c.text);
        EXPECT_FALSE(field.NeedsScroll()) << c.what;
        EXPECT_FALSE(field.IsPlaying()) << c.what;
        // Ten seconds is far beyond the wait, so a scroll time of 0 means the clock never ran, not
        // merely that the text had yet to move.
        field.Update(10.0f * 30.0f, 0, FeMatrix34::Identity());
        EXPECT_EQ(field.GetScrollTime(), 0.0f) << c.what;
    }
}

TEST(FeComponentTextField, DrawFlagsChooseAlignmentShadowAndLayoutAndTheTextIsCounted) {
    SystemOnHeap system;
    InstalledFont font;
    struct Case {
        zk_uint16 flags;
        zk_int8 hAlign;
        zk_int8 vAlign;
        zk_uint32 options;  // bold 0x02, shadow 0x04, layout option 8 0x08, clip 0x10
    };
    // The low two flag bits choose the horizontal alignment: 0 and 1 give 0, 2 gives 2 and 3 gives
    // 1. 0x28 yields vertical alignment 1 together with the shadow, 0x04 yields layout option 8,
    // and the clip option is set in every row.
    const Case cases[] = {
        {0x00, 0, 0, 0x10}, {0x01, 0, 0, 0x10}, {0x02, 2, 0, 0x10},
        {0x03, 1, 0, 0x10}, {0x28, 0, 1, 0x14}, {0x04, 0, 0, 0x18},
    };
    for (const Case& c : cases) {
        // The flags live in the file, so each case needs its own scene. It is destroyed at the end
        // of the round, which keeps the next pass at a single text.
        Scene s(OneField(c.flags));
        Pass pass;
        pass.Run();
        ASSERT_EQ(pass.draw.drawn.size(), 1u) << c.flags;
        const TextRecordingContext::Drawn& d = pass.draw.drawn[0];
        EXPECT_EQ(d.style.firstSmallValue, c.hAlign) << c.flags;
        EXPECT_EQ(d.style.secondSmallValue, c.vAlign) << c.flags;
        EXPECT_EQ(d.style.flagWord, c.options) << c.flags;
        EXPECT_EQ(d.text, u"Hello");
        EXPECT_TRUE(d.tagged);
        EXPECT_EQ(d.style.firstStyleValue, 20.0f);
        EXPECT_EQ(d.style.thirdStyleValue, 20.0f);  // size + line spacing
        EXPECT_EQ(d.style.colour, 0xFFC8C8C8u);
        EXPECT_EQ(d.rect[0], 100.0f);
        EXPECT_EQ(d.rect[3], 80.0f);
        // The whole viewport as the clip rectangle without a mask.
        EXPECT_EQ(d.style.clipRect[2], 1280);
        EXPECT_EQ(d.style.clipRect[3], 720);
        EXPECT_EQ(pass.draw.flushes, 1);
        // The count is kept by the render system, not by the context, so it can be read after Run
        // has destroyed its context.
        EXPECT_EQ(pass.system.GetFrameCounts().texts, 1u);
    }
}

TEST(FeComponentTextField, TheColourTakesTheTextColoursAndTheAlphaFactor) {
    SystemOnHeap system;
    InstalledFont font;
    Scene s(OneField());
    Pass pass;
    pass.Run([](FeRenderContext& real) {
        real.PushTextColours(0, 0x80FFFFFFu);  // multiply (255, 255, 255, 128), add 0
        real.PushAlpha(0.5f);
    });
    ASSERT_EQ(pass.draw.drawn.size(), 1u);
    EXPECT_EQ(pass.draw.drawn[0].style.colour, 0x40C8C8C8u);  // alpha 128 x 0.5 = 64

    // An add colour saturates; a hidden field or one of alpha 0 draws nothing.
    Pass added;
    added.Run([](FeRenderContext& real) { real.PushTextColours(0x00800000u, 0xFFFFFFFFu); });
    ASSERT_EQ(added.draw.drawn.size(), 1u);
    // Red is 200 + 128 = 328, held at 255; green and blue get nothing added and stay at 200.
    EXPECT_EQ(added.draw.drawn[0].style.colour, 0xFFFFC8C8u);
    s.field->SetHidden(true);
    Pass hidden;
    hidden.Run();
    EXPECT_TRUE(hidden.draw.drawn.empty());
    // Shown again first, so that the empty result below can come only from the alpha of 0.
    s.field->SetHidden(false);
    s.field->SetTextColour(255, 255, 255, 0);
    Pass clear;
    clear.Run();
    EXPECT_TRUE(clear.draw.drawn.empty());
    EXPECT_EQ(clear.system.GetFrameCounts().texts, 0u);
}

TEST(FeComponentTextField, TheTransformFitsTheScreenTurnsAndCentresAndTheClipFollowsTheMask) {
    SystemOnHeap system;
    InstalledFont font;
    {
        // 1920 x 1080 with fit flags 0: one and a half pixels a unit both ways.
        Scene s(OneField());
        Pass pass(1920, 1080);
        pass.Run([](FeRenderContext& real) {
            real.BeginMaskScope(5);
            // The mask has no texture, yet its rectangle still limits the text. It is given in
            // layout units as left, top, right, bottom.
            real.SetMask(nullptr, FeRect{120.0f, 40.0f, 220.0f, 90.0f}, FeRect{0.0f, 0.0f, 1.0f, 1.0f},
                         Matrix44::Identity());
        });
        ASSERT_EQ(pass.draw.drawn.size(), 1u);
        const TextRecordingContext::Drawn& d = pass.draw.drawn[0];
        EXPECT_FLOAT_EQ(d.transform.row[0].x, 1.5f);
        EXPECT_FLOAT_EQ(d.transform.row[1].y, 1.5f);
        EXPECT_FLOAT_EQ(d.transform.row[3].y, 0.0f);
        // The mask's edges in pixels, each times 1.5: 120, 40, 220 and 90 become 180, 60, 330 and
        // 135.
        const zk_int32 clip[4] = {180, 60, 330, 135};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.style.clipRect[i], clip[i]) << i;
    }
    {
        // Bit 4: a point 10 units along the text lands 10 units below the box's top-left corner,
        // one size (20) to its right.
        Scene s(OneField(0x10));
        Pass pass;
        pass.Run();
        ASSERT_EQ(pass.draw.drawn.size(), 1u);
        const Matrix44& m = pass.draw.drawn[0].transform;
        const float x = 110.0f, y = 50.0f;
        // Points are row vectors with the translation in row 3. The point (110, 50) is 10 units
        // along the text from the corner (100, 50) and must land at (120, 60), so the text runs
        // downwards.
        EXPECT_FLOAT_EQ(x * m.row[0].x + y * m.row[1].x + m.row[3].x, 120.0f);
        EXPECT_FLOAT_EQ(x * m.row[0].y + y * m.row[1].y + m.row[3].y, 60.0f);
    }
    {
        // Bit 6: one 20-unit line in the 30-unit box moves down by 5 units, 7.5 pixels at 1.5.
        Scene s(OneField(0x40));
        Pass pass(1920, 1080);
        pass.Run();
        ASSERT_EQ(pass.draw.drawn.size(), 1u);
        // Centring happens in layout units and is scaled afterwards: (30 - 20) / 2 = 5, times 1.5
        // is 7.5. The first block shows 0 here without the bit.
        EXPECT_FLOAT_EQ(pass.draw.drawn[0].transform.row[3].y, 7.5f);
    }
    {
        // A viewport away from the target's corner moves the text as it moves the clip.
        Scene s(OneField());
        Pass pass;
        pass.draw.originX = 100;
        pass.draw.originY = 40;
        pass.Run([](FeRenderContext& real) {
            real.BeginMaskScope(5);
            real.SetMask(nullptr, FeRect{120.0f, 40.0f, 220.0f, 90.0f}, FeRect{0.0f, 0.0f, 1.0f, 1.0f},
                         Matrix44::Identity());
        });
        ASSERT_EQ(pass.draw.drawn.size(), 1u);
        const TextRecordingContext::Drawn& d = pass.draw.drawn[0];
        EXPECT_FLOAT_EQ(d.transform.row[3].x, 100.0f);
        EXPECT_FLOAT_EQ(d.transform.row[3].y, 40.0f);
        // The scale is 1 at this size, so only the origin is added: 120 + 100 = 220 and 40 + 40 =
        // 80.
        EXPECT_EQ(d.style.clipRect[0], 220);
        EXPECT_EQ(d.style.clipRect[1], 80);
    }
}

TEST(FeComponentTextField, InheritedFlagsAddDrawBitsAndRightAlignByHand) {
    SystemOnHeap system;
    InstalledFont font;
    Scene s(OneField(0x03));
    ASSERT_NE(s.field, nullptr);
    // Stands in for the real render context, so the test sees the flags and box as the field hands
    // them over, before they are turned into a text style.
    FeLayoutTestSupport::RecordingContext recording;
    s.field->SetInheritedFlags(0x40 | 0x02 | 0x04);
    FeLayoutSystem::DrawScenes(recording);
    ASSERT_EQ(recording.texts.size(), 1u);
    // The box's own 0x03 is kept, and the three inherited bits add 0x08, 0x10 and 0x20.
    EXPECT_EQ(recording.texts[0].flags, 0x03u | 0x08u | 0x10u | 0x20u);

    // Right-aligned by hand: the 50-unit "Hello" starts 40 units left of the right edge, left-aligned.
    s.field->SetInheritedFlags(0x10);
    recording.texts.clear();
    FeLayoutSystem::DrawScenes(recording);
    ASSERT_EQ(recording.texts.size(), 1u);
    EXPECT_FLOAT_EQ(recording.texts[0].box[0], 260.0f);
    // The start is already worked out, 300 - 40 = 260, so the alignment bits change from 0x03 to
    // 0x01, which draws from the left edge; otherwise the text would be aligned a second time.
    EXPECT_EQ(recording.texts[0].flags, 0x01u);

    // A font missing from the table draws nothing and counts nothing.
    font.fonts.RemoveFont(kFont);
    Pass pass;
    pass.Run();
    EXPECT_TRUE(pass.draw.drawn.empty());
    EXPECT_EQ(pass.system.GetFrameCounts().texts, 0u);
}

}  // namespace FeComponentTextFieldTest
