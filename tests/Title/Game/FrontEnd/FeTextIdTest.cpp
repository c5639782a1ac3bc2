/*
 * Checks how menu texts are looked up, formatted and stored in fixed-size item texts. The fixture
 * writes a small message file into a fake source and creates the repository from it, and FeTextId
 * pairs of category 7 then read those messages. Formatting is tried both through the pairs and
 * directly on a buffer, with conversions that must be printed instead of carried out. The item
 * text test needs no repository, but it switches the process's panic mode for a moment and has to
 * put it back.
 */
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Source/Game/FrontEnd/Text/FeItemText.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"

namespace {

// Copies by size and not up to a terminator, so a wrong length in the string shows in the
// comparison.
std::u16string Str(const ZKTX::ZKWString& text) { return std::u16string(text.data(), text.size()); }

class FeTextIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to be in the source before the repository is created from it.
        source.files[u"menu:/Text/English/ingamemenu.fmg"] = ZKTest::WriteFmg({
            {120, u"Group"},
            {123, u"\u3000\u3000"},
            {124, u" \u3000 "},
            {125, u"x"},
            {130, u"Ends in zero"},
            {140, u"Got %s!"},
            {141, u"%d%s%n%x%s %% %ls"},
            {142, u"%s"},
        });
        repository = CreateMessageRepository(nullptr, nullptr, &source, false);
    }
    void TearDown() override { DestroyMessageRepository(); }
    ZKTest::FmgFileSource source;
    FeMessageRepository* repository = nullptr;
};

TEST_F(FeTextIdTest, BlankAndFallback) {
    EXPECT_TRUE((FeTextId{7, 123}.IsBlank()));   // ideographic spaces only
    EXPECT_TRUE((FeTextId{7, 124}.IsBlank()));   // both kinds of space
    EXPECT_TRUE((FeTextId{7, 999}.IsBlank()));   // missing: the empty text
    EXPECT_FALSE((FeTextId{7, 125}.IsBlank()));
    struct Case {
        zk_int32 id;
        zk_int32 expected;
    };
    // An id whose text is blank or missing falls back to the id with its last digit set to 0: 123
    // is blank and 129 missing, so both give 120. 125 has a text and stays. -7 gives 0, not -10.
    const Case cases[] = {{123, 120}, {129, 120}, {125, 125}, {130, 130}, {-7, 0}};
    for (const Case& test : cases) {
        const FeTextId pair = FeTextId::WithFallback(7, test.id);
        EXPECT_EQ(pair.category, 7);
        EXPECT_EQ(pair.id, test.expected) << test.id;
    }
}

TEST_F(FeTextIdTest, StringsFromTexts) {
    EXPECT_EQ(Str(FeTextId{7, 125}.ToString()), u"x");
    EXPECT_EQ(Str(FeTextId{7, 999}.ToString()), u"");
    EXPECT_EQ(Str(FeTextId{7, 140}.Format(u"Sword")), u"Got Sword!");
    EXPECT_EQ(Str(FeTextId{7, 140}.Format(nullptr)), u"Got !");
    // 9000000000 does not fit in 32 bits, so the number has to stay 64 bits wide all the way. The
    // text's conversion is %s, so the number is put in as digits.
    EXPECT_EQ(Str(FeTextId{7, 142}.FormatNumber(9000000000LL)), u"9000000000");
    EXPECT_EQ(Str(FeTextId{7, 142}.FormatNumber(-42)), u"-42");
    EXPECT_EQ(Str(NumberText(u"%03d pcs", 7)), u"007 pcs");
    EXPECT_EQ(Str(ConcatText(u"ab", u"cd")), u"abcd");
    EXPECT_EQ(Str(ConcatText(nullptr, u"cd")), u"cd");
    ZKTX::ZKWString text = ConcatText(u"a-b-c", nullptr);
    // Only the first match is replaced, and a pattern that does not occur leaves the text as it
    // was.
    ReplaceFirst(text, u"-", u"+");
    EXPECT_EQ(Str(text), u"a+b-c");
    ReplaceFirst(text, u"?", u"!");
    EXPECT_EQ(Str(text), u"a+b-c");
}

TEST_F(FeTextIdTest, FormatterTakesOnlyTheExpectedArgumentOnce) {
    // A hostile text: a number, %n and a second string conversion are printed as they stand.
    EXPECT_EQ(Str(FeTextId{7, 141}.Format(u"ARG")), u"%dARG%n%x%s % %ls");
    zk_wchar out[32];
    struct Case {
        const char16_t* format;
        zk_int64 number;
        const char16_t* expected;
    };
    // The first fitting conversion takes the number and later ones are printed as they stand. %99d
    // is not accepted as a conversion and stays text. INT64_MIN is included because its magnitude
    // has no positive 64-bit counterpart.
    const Case cases[] = {
        {u"%I64d", 9000000000LL, u"9000000000"},
        {u"%lld|%d", -5, u"-5|%d"},
        {u"%-4d|", 12, u"12  |"},
        {u"%+d", 3, u"+3"},
        {u"%s %n %d", 1, u"%s %n 1"},
        {u"100%%", 1, u"100%"},
        {u"%", 1, u"%"},
        {u"%99d", 1, u"%99d"},
        {u"%I64d", INT64_MIN, u"-9223372036854775808"},
    };
    for (const Case& test : cases) {
        FormatTextWithNumber(out, 32, test.format, test.number);
        EXPECT_EQ(std::u16string(out), test.expected) << std::string(test.format, test.format + 3);
    }
    // The output never passes its capacity.
    EXPECT_EQ(FormatTextWithString(out, 5, u"abc%sdef", u"XYZ"), 4u);
    // The capacity of 5 includes the terminator, which leaves four characters: abc and the first
    // of the argument.
    EXPECT_EQ(std::u16string(out), u"abcX");
}

}  // namespace

namespace {

TEST(FeItemTextTest, NarrowOperationsClipAndAssignmentPanicsPastThirtyOne) {
    FeItemText text(ZKTX::CS_ISO_8859_1);
    // The full result would have 28 + 1 + 5 = 34 characters. It is cut to 31, so the number loses
    // its last three digits.
    text.FormatNarrow("%s-%d", "Estus Flask of the long name", 12345);
    EXPECT_EQ(text.size(), 31u);
    EXPECT_EQ(std::u16string(text.c_str()), u"Estus Flask of the long name-12");
    // Position 6 keeps "Estus " and replaces what follows. The length -1 takes the source up to
    // its terminator.
    text.AssignNarrow(6, "\xE9t\xE9", -1, FeItemText::kOwnCodePage);  // the text's own code page
    EXPECT_EQ(std::u16string(text.c_str()), u"Estus \u00E9t\u00E9");
    text.AssignNarrow(100, "+1", 1, ZKTX::CS_UTF8);  // past the end: appended; one byte taken
    EXPECT_EQ(std::u16string(text.c_str()), u"Estus \u00E9t\u00E9+");
    text.Assign(u"0123456789012345678901234567890");  // 31: fits
    EXPECT_EQ(text.size(), 31u);
    // The panic mode is shared by the process, so it is saved and restored. Throwing makes the
    // panic something the test can catch, and EXPECT_THROW lets the restoring line run even when
    // it fails.
    const zk_int32 saved = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    EXPECT_THROW(text.Assign(u"01234567890123456789012345678901"), corvale2::ZKPanicException);
    ZKKR::SetPanicMode(saved);
}

}  // namespace
