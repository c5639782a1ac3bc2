// Layout and tags over a scripted font (ScriptedFont.h).
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Graphics/Font/ZKGlyphVector.h"
#include "ClassLibrary/Graphics/Font/ZKTaggedTextProcessor.h"
#include "ClassLibrary/Graphics/Font/ScriptedFont.h"

namespace TextLayoutTest {

using namespace ZKGR;

using ZKTest::ScriptedFont;

struct Layout : ::testing::Test {
    ZKFontTable table;
    ZKTextSettings settings;
    ScriptedFont* font = ScriptedFont::Make();

    void SetUp() override {
        ZKTextProcessor::ResetCompatibilityForTest();
        table.Add(0, font);
    }
    void TearDown() override { ZKTextProcessor::ResetCompatibilityForTest(); }
    std::vector<ZKGlyphEntry> Lay(const char16_t* text) {
        ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
        return LayWith(processor, text);
    }
    static std::vector<ZKGlyphEntry> LayWith(ZKTaggedTextProcessor& processor, const char16_t* text) {
        ZKGlyphVector* v = processor.CreateGlyphVector(text);
        EXPECT_NE(v, nullptr);
        if (v == nullptr) return {};
        v->AddRef();
        std::vector<ZKGlyphEntry> entries(v->GetEntries(), v->GetEntries() + v->GetCount());
        v->Unref();
        return entries;
    }
    static std::u16string Codes(const std::vector<ZKGlyphEntry>& entries) {
        std::u16string s;
        for (const ZKGlyphEntry& e : entries) s.push_back(static_cast<char16_t>(e.code));
        return s;
    }
};

TEST_F(Layout, CentredLineStartsAtHalfTheSlack) {
    settings.areaRight = 100;
    settings.alignH = 1;
    auto e = Lay(u"abc");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_FLOAT_EQ(e[0].x[2], 35.0f);
    EXPECT_FLOAT_EQ(e[0].y[0], 0.0f);  // top alignment: the first baseline is at area top + size
}

TEST_F(Layout, LineFeedAdvancesByLineSpacingAndMeasureCountsIt) {
    settings.lineSpacing = 24;
    auto e = Lay(u"ab\nc");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_FLOAT_EQ(e[2].y[2], 44.0f);  // the second baseline
    EXPECT_FLOAT_EQ(e[2].x[2], 0.0f);
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    ZKTextRect r;
    processor.Measure(r, u"ab\nc", false);
    EXPECT_FLOAT_EQ(r.bottom - r.top, 44.0f);
    EXPECT_FLOAT_EQ(r.right - r.left, 20.0f);
}

TEST_F(Layout, WrappingBreaksBeforeTheGlyphThatCrossesButKeepsOneWideGlyph) {
    settings.areaRight = 50;
    settings.options = ZKTextSettings::kOptionWrap;
    settings.lineSpacing = 24;
    for (char16_t c : u"wxyz") font->shapes[c] = {20, 0, 20};
    font->shapes[u'W'] = {60, 0, 60};
    auto e = Lay(u"wxyz");
    ASSERT_EQ(e.size(), 4u);
    EXPECT_FLOAT_EQ(e[1].y[2], 20.0f);
    EXPECT_FLOAT_EQ(e[2].y[2], 44.0f);
    EXPECT_FLOAT_EQ(e[2].x[2], 0.0f);
    auto wide = Lay(u"W");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_FLOAT_EQ(wide[0].y[2], 20.0f);
}

TEST_F(Layout, SurrogatePairMovesWholeAndIsKeyedHighFirst) {
    settings.areaRight = 25;
    settings.options = ZKTextSettings::kOptionWrap;
    settings.lineSpacing = 24;
    const zk_uint32 pair = (0xD83Du << 16) | 0xDE00u;
    font->shapes[pair] = {10, 0, 10};
    auto e = Lay(u"ab\U0001F600");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[2].code, pair);
    EXPECT_FLOAT_EQ(e[2].x[2], 0.0f);
    EXPECT_FLOAT_EQ(e[2].y[2], 44.0f);
}

TEST_F(Layout, AlignmentNoneStartsAtThePenAndLineFeedsReturnThere) {
    settings.alignH = 3;
    settings.alignV = 3;
    settings.penX = 100;
    settings.penY = 50;
    settings.lineSpacing = 24;
    auto e = Lay(u"a\nb");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_FLOAT_EQ(e[0].x[2], 100.0f);
    EXPECT_FLOAT_EQ(e[1].x[2], 100.0f);
    EXPECT_FLOAT_EQ(e[1].y[2], 74.0f);
    EXPECT_FLOAT_EQ(settings.penX, 110.0f);  // the end pen is written back
}

TEST_F(Layout, OffsetFactorAndSnapping) {
    font->shapes[u'g'] = {8, 2, 10};
    auto normal = Lay(u"gg");
    EXPECT_FLOAT_EQ(normal[0].x[2], 2.0f);
    EXPECT_FLOAT_EQ(normal[1].x[2], 14.0f);  // pen moved 12

    font->shapes[u'h'] = {8, 0, 10};
    settings.penX = 10.5f;
    settings.alignH = 3;
    settings.snapping = 3;
    EXPECT_FLOAT_EQ(Lay(u"h")[0].x[2], 11.0f);
    settings.snapping = 4;
    settings.penX = 10.5f;  // the layout wrote its end pen back
    EXPECT_FLOAT_EQ(Lay(u"h")[0].x[2], 10.0f);
}

TEST(LayoutCompatibility, DisabledOffsetIsReadOnceByTheFirstProcessor) {
    ZKTextProcessor::ResetCompatibilityForTest();
    ZKSY::SettingsTable* props = ZKSY::GetSystemProperties();
    ASSERT_NE(props, nullptr);
    const zk_wchar* key = u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledOffset";
    props->Set(key, u"true");
    ZKFontTable table;
    ScriptedFont* font = ScriptedFont::Make();
    font->shapes[u'g'] = {8, 2, 10};
    table.Add(0, font);
    ZKTextSettings settings;
    {
        ZKTaggedTextProcessor first(&table, &settings, GetSystemHeapAllocator());
        props->Set(key, u"false");
        ZKTaggedTextProcessor second(&table, &settings, GetSystemHeapAllocator());
        ZKGlyphVector* v = second.CreateGlyphVector(u"gg");
        v->AddRef();
        EXPECT_FLOAT_EQ(v->GetEntry(0).x[2], 2.0f);   // the quad still starts at the bearing
        EXPECT_FLOAT_EQ(v->GetEntry(1).x[2], 12.0f);  // the pen moved 10
        v->Unref();
    }
    ZKTextProcessor::ResetCompatibilityForTest();
}

TEST(LayoutCompatibility, EachSwitchAndWhatItImplies) {
    ZKSY::SettingsTable* props = ZKSY::GetSystemProperties();
    ASSERT_NE(props, nullptr);
    const struct {
        const zk_wchar* key;
        bool offset, alignNone, strict;  // the switches in force afterwards
    } cases[] = {
        {u"Core.Graphics.Font.ZKTextProcessor.OldVersion", true, false, false},
        {u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledOffset", true, false, false},
        {u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledAlignNone", false, true, true},
        {u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledStrictMeasure", false, false, true},
    };
    ZKFontTable table;
    ZKTextSettings settings;
    for (const auto& c : cases) {
        ZKTextProcessor::ResetCompatibilityForTest();
        props->Set(c.key, u"true");
        ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
        props->Set(c.key, u"false");
        const ZKTextCompatibility& read = ZKTextProcessor::GetCompatibility();
        EXPECT_EQ(read.disabledOffset, c.offset);
        EXPECT_EQ(read.disabledAlignNone, c.alignNone);
        EXPECT_EQ(read.disabledStrictMeasure, c.strict);
    }
    ZKTextProcessor::ResetCompatibilityForTest();
}

TEST_F(Layout, DisabledAlignNoneClampsThePenIntoTheArea) {
    settings.alignH = 3;
    settings.alignV = 3;
    settings.penX = -10;
    settings.penY = 5;
    settings.lineSpacing = 24;
    auto loose = Lay(u"a");
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_FLOAT_EQ(loose[0].x[2], -10.0f);
    EXPECT_FLOAT_EQ(loose[0].y[0], -15.0f);

    ZKTextProcessor::ResetCompatibilityForTest();
    ZKSY::SettingsTable* props = ZKSY::GetSystemProperties();
    ASSERT_NE(props, nullptr);
    const zk_wchar* key = u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledAlignNone";
    props->Set(key, u"true");
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    props->Set(key, u"false");
    settings.penX = -10;
    settings.penY = 5;
    auto clamped = LayWith(processor, u"a");
    ASSERT_EQ(clamped.size(), 1u);
    EXPECT_FLOAT_EQ(clamped[0].x[2], 0.0f);  // the area's left
    EXPECT_FLOAT_EQ(clamped[0].y[0], 4.0f);  // baseline one line advance below the top
}

TEST_F(Layout, LooseMeasureTakesTheLaidOutBoundsWidenedByTheShadow) {
    ZKSY::SettingsTable* props = ZKSY::GetSystemProperties();
    ASSERT_NE(props, nullptr);
    const zk_wchar* key = u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledStrictMeasure";
    props->Set(key, u"true");
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    props->Set(key, u"false");
    settings.options = ZKTextSettings::kOptionShadow;
    settings.shadowOffsetX = -2;
    settings.shadowOffsetY = 0;
    settings.penX = 50;
    settings.penY = 40;
    ZKTextRect rect;
    processor.Measure(rect, u"ab", false);
    // One run from the loaded pen: no vertical placement, no alignment.
    EXPECT_FLOAT_EQ(rect.left, 48.0f);
    EXPECT_FLOAT_EQ(rect.right, 70.0f);
    EXPECT_FLOAT_EQ(rect.top, 20.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 40.0f);
}

TEST_F(Layout, ShadowComesFirstInBlackWithTheSameAlpha) {
    settings.options = ZKTextSettings::kOptionShadow;
    settings.colour = 0x80FF0000u;
    auto e = Lay(u"a");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].colour, 0x80000000u);
    EXPECT_FLOAT_EQ(e[0].x[2], 1.0f);
    EXPECT_FLOAT_EQ(e[0].y[2], 21.0f);
    EXPECT_EQ(e[1].colour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(e[1].x[2], 0.0f);
}

TEST_F(Layout, HashTagsThatAreNotTags) {
    const struct {
        const char16_t* text;
        const char16_t* drawn;
    } cases[] = {
        {u"##", u"#"},
        {u"#q", u"#"},
        {u"x#", u"x#"},
        {u"a#zb", u"a#b"},
        {u"#m[00000041]b", u"Ab"},  // a mark draws the code it names (eight digits: no alpha byte)
        {u"#mX", u"#mX"},        // without a value the mark is text
    };
    for (const auto& c : cases) EXPECT_EQ(Codes(Lay(c.text)), c.drawn);
}

TEST_F(Layout, ColourAndAlphaTagsSaveAndRestore) {
    settings.colour = 0xFF112233u;
    auto e = Lay(u"#c[FF0000]red#cw");
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].colour, 0xFFFF0000u);
    EXPECT_EQ(e[2].colour, 0xFFFF0000u);
    EXPECT_EQ(e[3].colour, 0xFF112233u);

    EXPECT_EQ(Lay(u"#c[80FF0000]x#c")[0].colour, 0x80FF0000u);

    auto a = Lay(u"#a[80]x#ay");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].colour, 0x80112233u);
    EXPECT_EQ(a[1].colour, 0xFF112233u);
}

TEST_F(Layout, TagModesShowOrRemoveTheTag) {
    settings.tagModes = 0x1595;  // #c shown as text
    EXPECT_EQ(Codes(Lay(u"#c[FF0000]x")), u"#c[FF0000]x");
    settings.tagModes = 0x1515;  // #c removed
    EXPECT_EQ(Codes(Lay(u"#c[FF0000]x")), u"[FF0000]x");
    settings.tagModes = 0x1955;  // #f shown as text, and with it #m
    EXPECT_EQ(Codes(Lay(u"#m[00000041]")), u"#m[00000041]");
}

TEST_F(Layout, TaggedRunsPassTheCharacterItselfToTheFontPlainMeasuringThePrevious) {
    font->kerning[{u'A', u'V'}] = -2;
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    font->queries.clear();
    LayWith(processor, u"AV");
    // Lines are measured first (previous character), then laid out (the character itself).
    const std::vector<std::pair<zk_uint32, zk_uint32>> expected = {
        {u'A', 0}, {u'V', u'A'}, {u'A', u'A'}, {u'V', u'V'}};
    EXPECT_EQ(font->queries, expected);

    // The plain processor passes the previous character when laying out too, so the pair's
    // kerning moves V in a plain run and not in a tagged one.
    font->queries.clear();
    ZKTextProcessor plain(&table, &settings, GetSystemHeapAllocator());
    ZKGlyphVector* v = plain.CreateGlyphVector(u"AV");
    ASSERT_NE(v, nullptr);
    v->AddRef();
    ASSERT_EQ(v->GetCount(), 2u);
    EXPECT_FLOAT_EQ(v->GetEntry(1).x[2], 8.0f);
    v->Unref();
    const std::vector<std::pair<zk_uint32, zk_uint32>> plainExpected = {
        {u'A', 0}, {u'V', u'A'}, {u'A', 0}, {u'V', u'A'}};
    EXPECT_EQ(font->queries, plainExpected);
    EXPECT_FLOAT_EQ(LayWith(processor, u"AV")[1].x[2], 10.0f);
}

TEST_F(Layout, RubyCentresItsAnnotationAboveTheBase) {
    settings.annotationAlignH = 1;
    settings.alignH = 3;
    settings.penX = 100;
    auto e = Lay(u"#r[a]XYZ#rw");
    ASSERT_EQ(Codes(e), u"aXYZw");
    // Base 30 wide, annotation 10: the annotation starts 10 right of the base, one text height
    // (20) and the extra offset (2) above it.
    EXPECT_FLOAT_EQ(e[0].x[2], 110.0f);
    EXPECT_FLOAT_EQ(e[0].y[2], 20.0f - 20.0f - 2.0f);
    EXPECT_FLOAT_EQ(e[1].x[2], 100.0f);
    EXPECT_FLOAT_EQ(e[1].y[2], 20.0f);
    EXPECT_FLOAT_EQ(e[4].x[2], 130.0f);  // the pen ends right after Z
    EXPECT_EQ(Codes(Lay(u"#r[a")), u"[a");  // no ']' : the tag alone is consumed

    // A line feed after the ruby still returns to where the text started.
    settings.penX = 100;
    settings.penY = 50;
    settings.alignV = 3;
    settings.lineSpacing = 24;
    auto after = Lay(u"ab#r[x]cd#r\nef");
    ASSERT_EQ(Codes(after), u"abxcdef");
    EXPECT_FLOAT_EQ(after[5].x[2], 100.0f);
    EXPECT_FLOAT_EQ(after[5].y[2], 74.0f);
}

TEST_F(Layout, TagsOnALineWithoutGlyphsStillApply) {
    settings.lineSpacing = 24;
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    auto e = LayWith(processor, u"#c[FF0000]\nred\n#c");
    ASSERT_EQ(Codes(e), u"red");
    EXPECT_EQ(e[0].colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(e[0].y[2], 44.0f);  // the tag's line still takes its line
    LayWith(processor, u"#c[FF0000]red\n#c");
    EXPECT_EQ(processor.GetTagFlags(), 0u);  // a closing tag alone on the last line is seen
    settings.tagModes = 0x1575;  // a ruby that takes no width
    EXPECT_EQ(Codes(LayWith(processor, u"#r[a]XYZ#r")), u"aXYZ");
}

TEST_F(Layout, UnclosedColourCarriesOverButStacksStayBounded) {
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    LayWith(processor, u"#c[FF0000]x");
    // The first #c of the next text closes the earlier one, so its argument is text.
    auto next = LayWith(processor, u"#c[00FF00]b");
    EXPECT_EQ(Codes(next), u"[00FF00]b");
    for (const auto& g : next) EXPECT_EQ(g.colour, 0xFFFFFFFFu);
    // A colour opened inside ruby text keeps its entry after the ruby clears the flag: one more
    // entry per text, until the cap drops the oldest.
    for (int i = 0; i < 500; ++i) LayWith(processor, u"#r[#c[FF0000]a]b#r");
    EXPECT_EQ(processor.GetColourStackDepth(), ZKTaggedTextProcessor::kMaxStackDepth);
}

TEST_F(Layout, ClosingWithNothingSavedKeepsTheCurrentColour) {
    // The ruby's annotation closes the outer #c (its entry popped), then the ruby's end puts the
    // open flag back: the last #c closes with an empty stack.
    auto e = Lay(u"#c[FF0000]x#r[a#c]b#ry#cz");
    ASSERT_EQ(Codes(e), u"xabyz");
    EXPECT_EQ(e[3].colour, 0xFFFF0000u);
    EXPECT_EQ(e[4].colour, 0xFFFF0000u);
}

TEST_F(Layout, EveryTagOfALongTextApplies) {
    // Forty coloured words on one line: none is lost, however many tags came before it.
    std::u16string words;
    for (int i = 0; i < 40; ++i) words += u"#c[FF0000]a#c ";
    settings.areaRight = 10000;
    for (zk_int32 align : {0, 3}) {
        settings.alignH = align;
        auto e = Lay(words.c_str());
        ASSERT_EQ(e.size(), 80u) << align;
        EXPECT_EQ(e[78].colour, 0xFFFF0000u);
        EXPECT_EQ(e[79].colour, 0xFFFFFFFFu);
    }
    // Tags open one after another without nesting, so no count of them runs out of stack.
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += u"#i";
    text += u"x";
    auto e = Lay(text.c_str());
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FLOAT_EQ(e[0].x[0], e[0].x[2]);  // an even count of #i: upright
}

TEST_F(Layout, DeepRubyMeasuringEndsTheRunNotTheStack) {
    // Rubies in a ruby's measured base nest measuring runs; deep ones end the run.
    std::u16string rubies;
    for (int i = 0; i < 50000; ++i) rubies += u"#r[a]b";
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    ZKTextRect rect;
    processor.Measure(rect, rubies.c_str(), false);
    EXPECT_FALSE(LayWith(processor, rubies.c_str()).empty());
}

TEST_F(Layout, EscapedTextDrawsAsItselfWithoutTags) {
    const std::u16string escaped = ZKTaggedTextProcessor::EscapeTags(u"#c[FF0000]x#i");
    EXPECT_EQ(escaped, u"##c[FF0000]x##i");
    auto e = Lay(escaped.c_str());
    EXPECT_EQ(Codes(e), u"#c[FF0000]x#i");
    for (const auto& g : e) EXPECT_EQ(g.colour, 0xFFFFFFFFu);
}

TEST_F(Layout, MissingGlyphsUseReplacementOrFallback) {
    ZKTaggedTextProcessor processor(&table, &settings, GetSystemHeapAllocator());
    EXPECT_TRUE(LayWith(processor, u"\u3042").empty());
    ScriptedFont* fallback = ScriptedFont::Make();
    fallback->anyCode = true;
    table.Add(-1, fallback);
    auto e = LayWith(processor, u"\u3042");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].fontId, -1);
    processor.SetReplacementCode(u'?');
    e = LayWith(processor, u"\u3042");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].code, static_cast<zk_uint32>(u'?'));
    EXPECT_EQ(e[0].fontId, 0);
}

}  // namespace TextLayoutTest
