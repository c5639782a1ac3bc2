// The menus' shared text operations (digit writers, play time, colour tags, fitting a text into a
// button), the command sound of the frame, menu-state category holders, weapon threshold grades
// and the HUD's effect icon list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"
#include "Title/Game/FrontEnd/support/FeParamTableSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Source/Game/FrontEnd/FeButtonText.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageComposer.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

namespace FeTextUtilityTest {

// Takes a count because the writers may leave their output without a terminator or put one inside
// the compared range.
std::u16string Chars(const zk_wchar* text, zk_int32 n) { return std::u16string(text, static_cast<zk_size_t>(n)); }

TEST(FeTextUtility, WriteDigitsRightAlignsInTheWidth) {
    struct Case {
        zk_int32 width;
        zk_int32 value;
        bool blank;
        bool terminate;
        std::u16string want;  // all width characters
        zk_int32 blanks;
    };
    // The terminator comes out of the width: 42 in 5 places has only 4 left for digits and so 2
    // blanks instead of 3. A minus sign goes to the left edge, and the blanks after it are not
    // counted. INT_MIN is included because its magnitude does not fit in the same type; in 5
    // places it keeps the sign and the last four digits, 3648.
    const Case cases[] = {
        {5, 42, true, false, u"   42", 3},
        {5, 42, false, false, u"00042", 0},
        {5, 42, true, true, std::u16string(u"  42\0", 5), 2},
        {4, -7, true, false, u"-  7", 0},
        {4, -7, false, false, u"-007", 0},
        {3, 12345, true, false, u"345", 0},  // digits beyond the width are dropped
        {3, 0, true, false, u"  0", 2},      // the lowest position always holds a digit
        {11, INT_MIN, true, false, u"-2147483648", 0},
        {12, INT_MIN, true, true, std::u16string(u"-2147483648\0", 12), 0},
        {5, INT_MIN, false, false, u"-3648", 0},
        {1, -5, true, true, std::u16string(u"\0", 1), 0},
        {1, -5, true, false, u"?", 0},  // no room for a sign and a digit: untouched
    };
    for (const Case& c : cases) {
        zk_wchar out[16];
        // The filler makes untouched places visible. The array is longer than the largest width,
        // 12, so the place just past the width can be read.
        std::fill(std::begin(out), std::end(out), u'?');
        EXPECT_EQ(WriteDigits(out, c.width, c.value, c.blank, c.terminate), c.blanks) << c.value;
        EXPECT_EQ(Chars(out, c.width), c.want) << c.value << " in " << c.width;
        EXPECT_EQ(out[c.width], u'?') << "nothing written past the width";
    }
    zk_wchar untouched = u'?';
    // With a width of 0 there is no room even for the terminator, so nothing may be written.
    EXPECT_EQ(WriteDigits(&untouched, 0, 5, true, true), 0);
    EXPECT_EQ(untouched, u'?');
}

TEST(FeTextUtility, WriteFixedPointTruncatesToTheDecimals) {
    struct Case {
        zk_int32 width;
        zk_int32 decimals;
        zk_float32 value;
        bool blank;
        std::u16string want;
    };
    // The width covers the integer part only. The point and decimals are added after it: width 3
    // and one decimal give five characters, and no decimals means no point.
    const Case cases[] = {
        {3, 1, 12.56f, true, u" 12.5"},
        {3, 2, 3.05f, true, u"  3.05"},  // the decimals keep their leading zero
        {3, 1, -2.5f, true, u"- 2.5"},
        {3, 1, 0.0f, false, u"000.0"},
        {2, 0, 7.9f, true, u" 7"},
        {3, 1, 1e30f, true, u"  0.0"},  // beyond the integers: 0
    };
    for (const Case& c : cases) {
        zk_wchar out[16];
        std::fill(std::begin(out), std::end(out), u'?');
        // Here the terminator is written after the text and takes nothing from the width, unlike
        // in WriteDigits, so the result can be compared as a whole string.
        WriteFixedPoint(out, c.width, c.decimals, c.value, c.blank, true);
        EXPECT_EQ(std::u16string(out), c.want) << c.value;
    }
}

TEST(FeTextUtility, PlayTimeAndColourTags) {
    zk_wchar out[32];
    // 3725.2 seconds are 1 hour, 2 minutes and 5.2 seconds, and the started second counts as a
    // full one, hence 06.
    EXPECT_EQ(FormatPlayTime(out, 32, 3725.2f), 8u);
    EXPECT_EQ(std::u16string(out), u"01:02:06");
    FormatPlayTime(out, 32, -4.0f);
    EXPECT_EQ(std::u16string(out), u"00:00:00");
    // Hours are not wrapped or limited to two digits: 360000 / 3600 = 100.
    FormatPlayTime(out, 32, 360000.0f);
    EXPECT_EQ(std::u16string(out), u"100:00:00");
    // The capacity includes the terminator, so 4 leaves the first three characters.
    FormatPlayTime(out, 4, 3725.2f);
    EXPECT_EQ(std::u16string(out), u"01:");

    // The 13 characters are 10 for the opening tag, 1 for the text and 2 for the closing tag.
    EXPECT_EQ(ColorTagText(out, 32, 0x00FF80u, u"x"), 13u);
    EXPECT_EQ(std::u16string(out), u"#c[00ff80]x#c");
    // The top byte of the colour is dropped: 0xFFABCDEF gives abcdef.
    ColorTagText(out, 32, 0xFFABCDEFu, u"%s");
    EXPECT_EQ(std::u16string(out), u"#c[abcdef]%s#c") << "the text is no format";
    // A null text gives an empty output, with no tags around nothing.
    EXPECT_EQ(ColorTagText(out, 32, 0, nullptr), 0u);
    EXPECT_EQ(out[0], 0);
    ColorTagText(out, 6, 0, u"x");
    EXPECT_EQ(std::u16string(out), u"#c[00");
}

// A button whose texts are 10 wide per character (the ellipsis 5); counts its measures.
class MeasuringButton : public FeComponentBase {
public:
    float MeasureTextWidth(const zk_wchar* text) const override {
        ++measures;
        float width = 0.0f;
        for (zk_size_t i = 0; text[i] != 0; ++i) width += text[i] == u'\u2026' ? 5.0f : 10.0f;
        return width;
    }
    // Lines 10 per character wide and 20 high.
    bool MeasureTextRect(const zk_wchar* text, float rect[4]) const override {
        // The rectangle is left, top, right and bottom, and starts at 5 instead of 0, so a caller
        // that took the right edge for the width would be 5 off.
        float line = 0.0f, widest = 0.0f, height = 20.0f;
        for (zk_size_t i = 0; text[i] != 0; ++i) {
            if (text[i] == u'\n') {
                line = 0.0f;
                height += 20.0f;
            } else {
                line += 10.0f;
            }
            widest = std::max(widest, line);
        }
        rect[0] = 5.0f;
        rect[1] = 5.0f;
        rect[2] = 5.0f + widest;
        rect[3] = 5.0f + height;
        // The rectangle is filled even when the measure is refused, so a caller has to go by the
        // answer and not by the values.
        return refuses == false;
    }
    void GetSize(float& width, float& height) const override {
        width = box[0];
        height = box[1];
    }
    // What the field shows, and whether it borrowed the caller's text.
    void SetTextReference(const zk_wchar* text) override {
        // The shown text is copied for comparing, while the raw pointer is kept to tell a field
        // that refers to the caller's buffer from one that has its own copy.
        shown = text != nullptr ? text : u"";
        borrowed = text;
    }
    void SetTextCopy(const zk_wchar* text, zk_uint32 length) override {
        shown.clear();
        // Stops at the given length or at the terminator, whichever comes first, and takes a null
        // text as empty.
        for (zk_uint32 i = 0; text != nullptr && i < length && text[i] != 0; ++i) shown.push_back(text[i]);
        borrowed = nullptr;
    }
    void SetColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) override { colour = {r, g, b, a}; }
    mutable zk_int32 measures = 0;
    // By default six characters fit on a line and five lines into the height.
    float box[2] = {60.0f, 100.0f};
    bool refuses = false;
    std::u16string shown;
    const zk_wchar* borrowed = nullptr;
    std::vector<zk_uint8> colour;
};

TEST(FeTextUtility, FitTextToWidthCutsWithAnEllipsisOnlyWhatIsTooWide) {
    MeasuringButton button;
    zk_wchar out[32];
    // The answer counts the terminator, 3 + 1. A text exactly as wide as the limit is not cut.
    EXPECT_EQ(FitTextToWidth(&button, out, u"abc", 32, 30.0f), 4);
    EXPECT_EQ(std::u16string(out), u"abc") << "narrow enough: unchanged";
    EXPECT_EQ(FitTextToWidth(nullptr, out, u"abcdef", 32, 1.0f), 7);
    EXPECT_EQ(std::u16string(out), u"abcdef") << "no button: copied";

    // The answer is the size of the source text, 10 + 1, and not that of the cut one.
    EXPECT_EQ(FitTextToWidth(&button, out, u"abcdefghij", 32, 45.0f), 11);
    EXPECT_EQ(std::u16string(out), u"abc\u2026");
    EXPECT_LE(button.MeasureTextWidth(out), 45.0f);
    // Eight characters and the ellipsis are 85 wide. Nine would make 95 and still be under 100, so
    // the result is not the widest text that could fit.
    EXPECT_EQ(FitTextToWidth(&button, out, u"abcdefghijklmnopqrst", 32, 100.0f), 21);
    EXPECT_EQ(std::u16string(out), u"abcdefgh\u2026") << "the last character kept gives way to the ellipsis";
    // At least one character stays before the ellipsis.
    FitTextToWidth(&button, out, u"abcdef", 32, 1.0f);
    EXPECT_EQ(std::u16string(out), u"\u2026");

    // A text that fills the whole buffer is copied uncut (and not terminated) and answers 0.
    zk_wchar small[4];
    // The buffer has no terminator in this case, so the comparison goes by count.
    EXPECT_EQ(FitTextToWidth(&button, small, u"abcdef", 4, 20.0f), 0);
    EXPECT_EQ(Chars(small, 4), u"abcd");
    // An empty text answers 0, not 1 for its terminator, whatever the limit.
    EXPECT_EQ(FitTextToWidth(&button, out, u"", 32, -1.0f), 0);
}

TEST(FeTextUtility, WrapTextToButtonBreaksAtBlanksWhereALineWouldNotFit) {
    MeasuringButton button;
    button.box[0] = 80.0f;
    zk_wchar out[64];
    // Eight characters fit on a line. "one two" is 70 wide and stays, "one two three" would be 130
    // and breaks. A break replaces a blank, so the length remains 17.
    EXPECT_EQ(WrapTextToButton(&button, out, 64, u"one two three a b"), 17u);
    EXPECT_EQ(std::u16string(out), u"one two\nthree a\nb");
    WrapTextToButton(&button, out, 64, u"unbreakable word");
    EXPECT_EQ(std::u16string(out), u"unbreakable\nword") << "a first word too wide stays on its line";
    // The height is that of the whole text: one line of 20 fits into 30, two lines of 40 do not.
    // From the first break on, no longer text can fit, so a and b get lines of their own.
    button.box[1] = 30.0f;  // one line high: once a line has broken, every later word breaks too
    WrapTextToButton(&button, out, 64, u"one two three a b");
    EXPECT_EQ(std::u16string(out), u"one two\nthree\na\nb");
    button.box[0] = 0.5f;
    WrapTextToButton(&button, out, 64, u"a b c");
    EXPECT_EQ(std::u16string(out), u"a b c") << "no box: unchanged";
    // Without a button the text is copied without breaks, cut to three characters and a
    // terminator.
    WrapTextToButton(nullptr, out, 4, u"a b c");
    EXPECT_EQ(std::u16string(out), u"a b");

    // The text property measures through the field; zero without one or when it refuses.
    button.box[0] = 60.0f;
    const FrontendEx::ComponentHolder holder(&button);
    // The ones show that the results below, zeros included, were really written.
    zk_float32 extent[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    holder.Text.Measure(u"abc", extent);
    // Three characters are 30 wide and one line is 20 high, both counted from the offset 5.
    EXPECT_EQ(std::vector<zk_float32>(extent, extent + 4), (std::vector<zk_float32>{5.0f, 5.0f, 35.0f, 25.0f}));
    button.refuses = true;
    holder.Text.Measure(u"abc", extent);
    // The button did fill the rectangle before refusing, so the zeros have to come from the text
    // property.
    EXPECT_EQ(std::vector<zk_float32>(extent, extent + 4), (std::vector<zk_float32>{0.0f, 0.0f, 0.0f, 0.0f}));
    FrontendEx::ComponentHolder().Text.Measure(u"abc", extent);
    EXPECT_EQ(extent[2], 0.0f);
}

// Message texts on fields: by id, by place in a category, with the tag replaced and fitted, and
// the composed messages fitted or wrapped; each measure record gets 0, 0 and the width set.
TEST(FeTextUtility, ButtonTextsComeFromTheMessageTexts) {
    MeasuringButton button;
    FeTagWidths widths;
    // The current repository is shared by the process, so it is remembered and put back after the
    // checks without one.
    FeMessageRepository* previous = FeMessageRepository::Current();
    FeMessageRepository::SetCurrent(nullptr);
    EXPECT_EQ(SetButtonTextId(&button, 3, 10, &widths), 0) << "no repository";
    EXPECT_EQ(SetNthText(&button, 14, 0, nullptr), 0);
    FeMessageRepository::SetCurrent(previous);

    ZKTest::MessageTexts texts;
    // Ids within a category have gaps on purpose. In category 14, ids 5 and 9 are places 0 and 1,
    // so a lookup by id instead of by place would find nothing at 0 or 1.
    texts.Set(3, 10, u"Rest");
    texts.Set(14, 5, u"A <x>");
    texts.Set(14, 9, u"B <y>!");
    texts.Set(16, 3, u"sword");
    texts.Set(16, 4, u"shield");
    texts.Set(16, 6, u" ");
    texts.Set(17, 1, u"and");
    texts.Set(2, 7, u"Hello <name> there");

    // The first two widths are set to 7 to show that the call resets them. The whole width of
    // "Rest" is 4 × 10 = 40.
    widths.before = widths.throughReplacement = 7.0f;
    EXPECT_EQ(SetButtonTextId(&button, 3, 10, &widths), 1);
    EXPECT_EQ(button.shown, u"Rest");
    EXPECT_EQ(button.borrowed, nullptr) << "the field keeps a copy";
    EXPECT_EQ(std::vector<zk_float32>({widths.before, widths.throughReplacement, widths.whole}),
              (std::vector<zk_float32>{0.0f, 0.0f, 40.0f}));
    EXPECT_EQ(SetButtonTextId(nullptr, 3, 10, nullptr), 0);
    SetNthText(&button, 14, 1, nullptr);
    EXPECT_EQ(button.shown, u"B <y>!");
    SetNthText(&button, 14, 2, nullptr);
    EXPECT_EQ(button.shown, u"") << "past the category's end";

    zk_wchar out[32];
    zk_wchar work[32];
    // 15 characters and the terminator make 16.
    EXPECT_EQ(SetFittedButtonText(out, work, 32, &button, 2, 7, 300.0f, u"Bob"), 16);
    EXPECT_EQ(button.shown, u"Hello Bob there");
    // The field refers to the output buffer instead of copying it, so that buffer has to live as
    // long as the field shows the text.
    EXPECT_EQ(button.borrowed, out);
    // The name is put in first and the whole is cut afterwards: eight characters and the ellipsis
    // measure 85 against a limit of 100.
    SetFittedButtonText(out, work, 32, &button, 2, 7, 100.0f, u"Bob");
    EXPECT_EQ(button.shown, u"Hello Bo\u2026");
    SetFittedButtonText(out, work, 32, &button, 2, 7, 300.0f);
    EXPECT_EQ(button.shown, u"Hello \uFF0A\uFF0A\uFF0A there") << "no name: the placeholder";
    // The replaced text is cut at the buffers' size first.
    zk_wchar small[6];
    zk_wchar smallWork[6];
    // "Hello" and its terminator fill the 6 places, so the tag is already cut away before any name
    // could show.
    EXPECT_EQ(SetFittedButtonText(small, smallWork, 6, &button, 2, 7, 300.0f, u"Bob"), 6);
    EXPECT_EQ(button.shown, u"Hello");

    zk_wchar buffer[32];
    // The template is given by place and the word by id: template 0 is the text with id 5, word 3
    // the text with id 3. The answer is the length without the terminator, unlike that of
    // SetFittedButtonText.
    EXPECT_EQ(SetComposedText(&button, buffer, 32, 0, 3, nullptr), 7);
    EXPECT_EQ(button.shown, u"A sword");
    SetComposedText(&button, buffer, 32, 0, 6, nullptr);
    EXPECT_EQ(button.shown, u"A \uFF0A\uFF0A\uFF0A") << "a blank word leaves the placeholder";
    SetComposedText(&button, buffer, 32, FeComposedMessage::kNoTemplate, 3, nullptr);
    EXPECT_EQ(button.shown, u"");

    FeComposedMessage message;
    message.templateA = 0;
    message.wordA = 3;
    message.templateB = 1;
    message.wordB = 4;
    // The conjunction is given by place as well: 0 finds the text with id 1.
    message.conjunction = 0;
    EXPECT_EQ(SetButtonTextComposed(&button, message, 500.0f), 21);
    EXPECT_EQ(button.shown, u"A sword and B shield!");
    SetButtonTextComposed(&button, message, 60.0f);
    EXPECT_EQ(button.shown, u"A sw\u2026");
    // The box is 60 wide, and "A sword" would already need 70, so the first break comes after A.
    SetButtonTextComposed(&button, message, 0.0f);
    EXPECT_EQ(button.shown, u"A\nsword\nand B\nshield!") << "no width: wrapped into the 60-wide box";
}

TEST(FeTextUtility, CommandSoundsKeepTheLastOfTheHighestPriorityAndPlayOncePerFrame) {
    // Records what is played. It has to hold the sound playback for the whole test, otherwise the
    // plays below would answer -1.
    SoundPlaybackTestSupport::HeardSounds heard;
    ASSERT_TRUE(heard.IsHeld());
    // The pending request is the process's: a window or menu test run before this one may have
    // left one behind.
    PlayPendingCommandSound();
    heard.Clear();
    // The table: 0 for its numbers (the first of a repeated number), none for others.
    EXPECT_EQ(GetCommandSoundPriority({100000011, FeCommandSE::kTablePriority}), 0);
    // A number not in the table gets INT_MIN, the lowest possible priority. A priority given
    // outright is taken as it is, and the table is not asked.
    EXPECT_EQ(GetCommandSoundPriority({77, FeCommandSE::kTablePriority}), INT_MIN);
    EXPECT_EQ(GetCommandSoundPriority({77, 5}), 5);

    EXPECT_EQ(PlayPendingCommandSound(), -1) << "nothing pending";
    RequestCommandSound({2, FeCommandSE::kTablePriority});
    RequestCommandSound({100000025, FeCommandSE::kTablePriority});  // equal priority: the later wins
    RequestCommandSound({77, FeCommandSE::kTablePriority});         // lower priority: kept out
    EXPECT_EQ(GetPendingCommandSound().number, 100000025);
    // Priority 9 replaces the pending table request of priority 0. The table request after it is
    // lower and cannot take its place, although it comes later.
    RequestCommandSound({3, 9});
    RequestCommandSound({1, FeCommandSE::kTablePriority});
    EXPECT_EQ(GetPendingCommandSound().number, 3);
    EXPECT_GT(PlayPendingCommandSound(), 0);
    // Playing resets the pending request to number -1 and the lowest priority, so a second play in
    // the same frame finds nothing.
    EXPECT_EQ(GetPendingCommandSound().number, -1);
    EXPECT_EQ(GetPendingCommandSound().priority, INT_MIN);
    EXPECT_EQ(PlayPendingCommandSound(), -1);
    RequestCommandSound({0, FeCommandSE::kTablePriority});
    EXPECT_EQ(PlayPendingCommandSound(), -1) << "number 0 plays nothing";
    // Direct plays do not go through the pending request, which is why they are heard without a
    // call to PlayPendingCommandSound.
    EXPECT_GT(PlaySoundNumber(100000002), 0);
    EXPECT_GT(PlayMenuSound2(), 0);
    const std::vector<SoundPlaybackTestSupport::HeardSounds::Played> sounds = heard.Sounds();
    // Fatal because the list is indexed below. Three entries also prove that the request with
    // number 0 reached no playback. The names are a letter and the number padded to nine digits.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].name, "f000000003");
    EXPECT_EQ(sounds[1].name, "f100000002");
    EXPECT_EQ(sounds[2].name, "m000000002");
    EXPECT_EQ(sounds[0].group, static_cast<zk_uint32>(Sound::kGroupUnpaused));
}

TEST(FeTextUtility, WithoutASoundManagerNothingPlays) {
    // The test depends on no earlier test having left a sound playback behind.
    ASSERT_EQ(Sound::GetSoundPlayback(), nullptr);
    RequestCommandSound({2, FeCommandSE::kTablePriority});
    EXPECT_EQ(PlayPendingCommandSound(), -1);
    EXPECT_EQ(GetPendingCommandSound().number, -1) << "taken all the same";
    EXPECT_EQ(PlaySoundNumber(2), -1);
}

TEST(FeMenuStateCategoryHolder, HoldsACategoryOnceAndReleasesOnlyWhatItHolds) {
    FeManager manager;
    MenuStateCategoryHolder holder;
    EXPECT_EQ(holder.Get(), MenuStateCategoryHolder::kNone);
    // Switching off what was never held must not reach the manager's counter.
    holder.Set(&manager, 4, false);
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(4));
    // The manager counts its holders per category. The second call changes nothing in the holder
    // and so must not count again, otherwise the single release below would leave the category
    // active.
    holder.Set(&manager, 4, true);
    holder.Set(&manager, 4, true);
    EXPECT_EQ(holder.Get(), 4);
    EXPECT_TRUE(IsAnyMenuStateActive(&manager));
    holder.Set(&manager, 4, false);
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(4)) << "held twice, counted once";
    holder.Set(&manager, 4, false);
    holder.Set(&manager, 4, true);
    EXPECT_TRUE(manager.IsMenuStateCategoryActive(4)) << "a second off did not take the counter below 0";
    // Without a manager the holder keeps its state and switches nothing.
    MenuStateCategoryHolder alone;
    // A null manager is accepted in both directions: the category is still remembered and
    // forgotten.
    alone.Set(nullptr, 6, true);
    EXPECT_EQ(alone.Get(), 6);
    alone.Set(nullptr, 6, false);
    EXPECT_EQ(alone.Get(), MenuStateCategoryHolder::kNone);
}

TEST(FeMenuQueries, AnyMenuStateActiveAsksTheMenuCategoriesOnly) {
    FeManager manager;
    EXPECT_FALSE(IsAnyMenuStateActive(nullptr));
    // These categories are active in the manager but do not count as a menu being open. 16 does,
    // as does 4 in the holder's test.
    for (zk_int32 category : {1, 2, 3, 5, 7, 9, 18, 19}) manager.SetMenuStateCategory(category, true);
    EXPECT_FALSE(IsAnyMenuStateActive(&manager));
    manager.SetMenuStateCategory(16, true);
    EXPECT_TRUE(IsAnyMenuStateActive(&manager));
}

class FeWeaponThresholdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both registrations come before any test loads the parameter tables, which go through the
        // resource manager set here.
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        manager.SetResourceManager(&resources);
    }
    // The tables are given back while the resource manager still exists.
    void TearDown() override { manager.ReleaseParamTables(); }
    static std::vector<zk_uint8> Row(std::vector<zk_float32> thresholds) {
        std::vector<zk_uint8> bytes(4 * thresholds.size());
        // Copies the floats bytewise in the machine's own order, four bytes per threshold, as the
        // row's raw data.
        std::memcpy(bytes.data(), thresholds.data(), bytes.size());
        return bytes;
    }
    // Destruction runs from the bottom up: the manager goes first, then the delivered images, and
    // the resources last.
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::vector<std::unique_ptr<ZKTest::Bytes>> images;
    FeManager manager;
};

TEST_F(FeWeaponThresholdTest, TheGradeIsTheFirstThresholdTheValueReaches) {
    manager.LoadParamTables();
    FeParamTableTest::Deliver(resources, images, FeParamSlot::kWeaponThreshold,
                              {{1, Row({90.0f, 70.0f, 50.0f, 30.0f, 10.0f})}});
    struct Case {
        zk_float32 value;
        zk_int32 row;
        zk_int32 grade;
    };
    // The thresholds fall from 90 to 10 and reaching one exactly is enough. 89.9 misses 90 but
    // reaches 70, so it gets 1. A positive value below 10 gets 5, while 0, negative values and a
    // missing row get 6.
    const Case cases[] = {{95.0f, 1, 0}, {90.0f, 1, 0}, {89.9f, 1, 1}, {50.0f, 1, 2}, {10.0f, 1, 4},
                          {9.0f, 1, 5},  {0.5f, 1, 5},  {0.0f, 1, 6},  {-3.0f, 1, 6}, {50.0f, 2, 6}};
    for (const Case& c : cases) EXPECT_EQ(CountThreshold(&manager, c.value, c.row), c.grade) << c.value << " " << c.row;
    EXPECT_EQ(CountThreshold(nullptr, 50.0f, 1), 6);
}

TEST_F(FeWeaponThresholdTest, ATableWithRowsShortOfFiveThresholdsIsRefused) {
    manager.LoadParamTables();
    // Two thresholds are 8 bytes where five need 20. If the row were used, 95 would reach the
    // first threshold and give 0, so the 6 below proves that it was not.
    FeParamTableTest::Deliver(resources, images, FeParamSlot::kWeaponThreshold, {{1, Row({90.0f, 70.0f})}});
    EXPECT_EQ(manager.GetWeaponThresholdRow(1), nullptr);
    EXPECT_EQ(CountThreshold(&manager, 95.0f, 1), 6);
}

TEST_F(FeWeaponThresholdTest, ColourSetRowsGiveTheirBytesAndWhiteWhenMissing) {
    manager.LoadParamTables();
    // The colour set table has a load call of its own besides LoadParamTables.
    manager.LoadColorSetParam();
    FeParamTableTest::Deliver(resources, images, FeParamSlot::kColorSet, {{3, {0x00, 0xFF, 0x80, 0x40}}});
    zk_uint8 rgba[4];
    GetColorSetRgba(&manager, 3, rgba);
    EXPECT_EQ(std::vector<zk_uint8>(rgba, rgba + 4), (std::vector<zk_uint8>{0x00, 0xFF, 0x80, 0x40}));
    GetColorSetRgba(&manager, 4, rgba);
    EXPECT_EQ(std::vector<zk_uint8>(rgba, rgba + 4), (std::vector<zk_uint8>{255, 255, 255, 255}));
    zk_wchar out[32];
    ColorSetTagText(&manager, out, 32, 3, u"x");
    // The tag takes red, green and blue from the row. The fourth byte, 0x40, does not appear in
    // it.
    EXPECT_EQ(std::u16string(out), u"#c[00ff80]x#c");
    ColorSetTagText(nullptr, out, 32, 3, u"x");
    EXPECT_EQ(std::u16string(out), u"#c[ffffff]x#c");

    MeasuringButton button;
    SetButtonColorFromSet(&manager, &button, 3);
    EXPECT_EQ(button.colour, (std::vector<zk_uint8>{0x00, 0xFF, 0x80, 0x40}));
    SetButtonColorFromSet(&manager, &button, 4);
    EXPECT_EQ(button.colour, (std::vector<zk_uint8>{255, 255, 255, 255}));
    // Nothing to compare: the call only has to accept a null button.
    SetButtonColorFromSet(&manager, nullptr, 3);
}

TEST(FeTextUtility, ItemNamesComeFromTheItemCategoryOnlyWhenFlagged) {
    struct Case {
        zk_int32 id;
        zk_uint8 flag;
        zk_int32 category;
        zk_int32 text;
    };
    // Without the flag the id plays no part and the pair is 11, 89999. With it, id 0 gives the
    // pair 0, 0 instead of an entry of category 5.
    for (const Case& c : {Case{0, 1, 0, 0}, Case{1200, 1, 5, 1200}, Case{1200, 0, 11, 89999}}) {
        const FeTextId text = ItemNameTextId(c.id, c.flag);
        EXPECT_EQ(text.category, c.category) << c.id;
        EXPECT_EQ(text.id, c.text) << c.id;
    }
}

// A player whose state queries, effects, equipment and status test a test sets.
class ScriptedIcons : public FeEffectIconSource {
public:
    // The query indexes an array of three, so only 0 to 2 may be asked.
    bool HoldsStateQuery(zk_int32 query) const override { return states[query]; }
    bool HasStatus() const override { return status; }
    zk_int32 GetSpecialEffectIconIds(zk_int32* ids, zk_int32 capacity) const override {
        zk_int32 n = 0;
        // Effects past the capacity are dropped, and the answer is the number stored and not the
        // number present.
        for (zk_int32 id : effects)
            if (n < capacity) ids[n++] = id;
        return n;
    }
    bool SlotWantsRepair(zk_int32 slot) const override {
        for (zk_int32 s : repair)
            if (s == slot) return true;
        return false;
    }
    bool IsStatusTestSet() const override { return statusTest; }
    bool states[3] = {true, true, true};
    bool status = true;
    std::vector<zk_int32> effects = {5001, 5002};
    std::vector<zk_int32> repair = {6, 7, 8, 9, 16, 17, 18, 19};
    bool statusTest = true;
};

// The queries are templates that need only the methods called on the type, so these two small
// types can stand in for the game's own.
struct Valued {
    zk_int32 GetValue() const { return value; }
    zk_int32 value;
};
struct Layered {
    zk_int32 GetLevel() const { return level; }
    zk_int32 Accept(zk_int32 value) {
        offered = value;
        return answer;
    }
    zk_int32 level;
    zk_int32 answer;
    // 0 means not asked. This works because the checks that read it offer 42.
    zk_int32 offered = 0;
};

TEST(FeMenuQueries, TheLargestValueAndTheOfferToTheCurrentLayers) {
    const Valued a{5}, b{INT_MAX}, c{-3};
    const Valued* values[] = {&a, nullptr, &b, &c};
    // The null entry is skipped in both calls.
    EXPECT_EQ(MaxOfValues(values, 4, false), INT_MAX);
    EXPECT_EQ(MaxOfValues(values, 4, true), 5) << "the maximal int left out";
    const Valued* low[] = {&c};
    EXPECT_EQ(MaxOfValues(low, 1, false), 1) << "at least 1";
    // The type is given outright because a bare nullptr leaves the template nothing to deduce it
    // from.
    EXPECT_EQ(MaxOfValues<Valued>(nullptr, 3, false), 1);

    // Layer 0 and layers at or above the top layer (4) are asked; the last answer counts.
    Layered any{0, 7}, below{3, 8}, top{4, 9}, above{6, 0};
    Layered* layered[] = {&any, &below, nullptr, &top, &above};
    // The layer 6 entry is asked last and answers 0, which replaces the 7 and 9 before it. With a
    // count of 4 below it is left out and the 9 stands.
    EXPECT_EQ(FirstAcceptingLevel(42, layered, 5, 4), 0);
    EXPECT_EQ(std::vector<zk_int32>({any.offered, below.offered, top.offered, above.offered}),
              (std::vector<zk_int32>{42, 0, 42, 42}));
    EXPECT_EQ(FirstAcceptingLevel(42, layered, 4, 4), 9);
    Layered* none[] = {&below};
    EXPECT_EQ(FirstAcceptingLevel(1, none, 1, 4), 0) << "nobody asked";
}

TEST(FeMenuQueries, EffectIconsComeInTheirFixedOrder) {
    ScriptedIcons icons;
    std::vector<zk_int32> ids(32, -1);
    CollectActiveEffectIconIds(icons, ids.data(), 32);
    // The three state queries come first, then the special effects, then 210 to 240 for the slots
    // 6 to 9, 250 for 16 to 19, and 200 for the status test. The entries left over are set to 0,
    // not left at -1.
    std::vector<zk_int32> want = {280, 270, 260, 5001, 5002, 210, 220, 230, 240, 250, 200};
    want.resize(32, 0);
    EXPECT_EQ(ids, want) << "250 once for its four slots";

    icons.states[0] = false;
    icons.status = false;
    // Slot 7 gives 220 and slot 17 gives 250. The missing first state takes away 280 and the
    // missing status takes away both effects, but 200 stays because the status test is a separate
    // question.
    icons.repair = {7, 17};
    CollectActiveEffectIconIds(icons, ids.data(), 32);
    want = {270, 260, 220, 250, 200};
    want.resize(32, 0);
    EXPECT_EQ(ids, want);

    // What does not fit is left out; 200 is not stored twice.
    icons = ScriptedIcons();
    // 200 is now also an effect. It keeps its place among the effects and is not added again at
    // the end, and 5003 finds no room in the six entries.
    icons.effects = {200, 5001, 5002, 5003};
    std::vector<zk_int32> few(6, -1);
    CollectActiveEffectIconIds(icons, few.data(), 6);
    EXPECT_EQ(few, (std::vector<zk_int32>{280, 270, 260, 200, 5001, 5002}));
    icons.effects = {200};
    CollectActiveEffectIconIds(icons, few.data(), 5);
    // With a capacity of 5 the list ends at 210. The 5002 in the sixth entry is left from the call
    // before.
    EXPECT_EQ(few, (std::vector<zk_int32>{280, 270, 260, 200, 210, 5002})) << "the sixth entry is not the list's";
}

TEST(FeMenuQueries, TheGameSideEffectIconsComeFromTheLocalPlayerAccessor) {
    std::vector<zk_int32> ids(8, -1);
    // The game's own accessor without a running game: no player, no icon.
    CollectActiveEffectIconIds(ids.data(), 8);
    EXPECT_EQ(ids, std::vector<zk_int32>(8, 0));
    EXPECT_EQ(GetFeLocalPlayerMenuSource()->GetCurrency(), 0);

    // From here on the accessor finds a player: constructing the fake is enough to put it in
    // place.
    FeMenuTest::FakeLocalPlayer player;
    player.states[1] = true;
    player.effects = {5001, 5002};
    // Slot 9 gives 240 and slot 18 gives 250.
    player.repair = {9, 18};
    CollectActiveEffectIconIds(ids.data(), 8);
    EXPECT_EQ(ids, (std::vector<zk_int32>{270, 5001, 5002, 240, 250, 0, 0, 0}));
    // One collection asks the three state queries once and in this order. This has to be checked
    // before the second collection, which would ask again.
    EXPECT_EQ(player.askedQueries, (std::vector<zk_int32>{0, 1, 2}));
    player.status = false;
    CollectActiveEffectIconIds(ids.data(), 8);
    EXPECT_EQ(ids, (std::vector<zk_int32>{270, 240, 250, 0, 0, 0, 0, 0})) << "no status, no special effects";
}

}  // namespace FeTextUtilityTest
