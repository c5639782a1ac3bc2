// System property sets: entries, typed reads, reference expansion and the properties text.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ScriptedStream.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/WideText.h"

namespace SettingsTableTest {

using ZKSY::SettingsTable;

using ZKTest::Text;

// GoogleTest builds a new fixture object for each test, so each one starts with an empty table and
// leaves no entries for the next.
class SettingsTableTest : public ::testing::Test {
protected:
    SettingsTable table{ZKKR::GetDefaultHeap()};

    // Passes the byte count explicitly, so the text's terminating zero is not part of what is
    // parsed. The result is that of LoadFromText, which several tests check.
    bool Load(const std::string& text, zk_uint8 encoding = ZKTX::CS_UTF8, bool overwrite = true) {
        return table.LoadFromText(text.data(), static_cast<zk_uint32>(text.size()), encoding, overwrite);
    }
    // Goes through Find, so it shows the stored text with references unexpanded, unlike Get. The
    // "(absent)" marker keeps a missing key apart from a key whose value is empty.
    std::u16string Value(const char16_t* key) {
        const ZKTX::ZKWString* value = table.Find(key);
        return value != nullptr ? Text(*value) : u"(absent)";
    }
};

TEST_F(SettingsTableTest, LineRulesOfThePropertiesText) {
    // A line splits at its first "=", so "a = b = c" gives key "a" and value "b = c". A "#" cuts
    // off the rest of its line before that split: "g#h = i" shrinks to "g", which has no "=" left
    // and is dropped. The carriage return before a line feed goes with the trimmed blanks, and the
    // last line needs no line feed.
    EXPECT_TRUE(Load("a = b = c\n"
                     "=x\n"
                     "no equals sign\n"
                     "# c = d\n"
                     "e = f # note\n"
                     "g#h = i\n"
                     "\t j \t=\t k \r\n"
                     "\n"
                     "last=no line feed"));
    EXPECT_EQ(Value(u"a"), u"b = c");
    EXPECT_EQ(Value(u""), u"x");
    EXPECT_EQ(Value(u"e"), u"f");
    EXPECT_EQ(Value(u"j"), u"k");
    EXPECT_EQ(Value(u"last"), u"no line feed");
    EXPECT_EQ(table.GetCount(), 5u);  // the comment, the line without "=" and "g#h" carry nothing
    EXPECT_FALSE(table.Contains(u"# c"));
    EXPECT_EQ(table.Find(u"a")->GetEncoding(), ZKTX::CS_UTF16);
}

TEST_F(SettingsTableTest, NothingToLoadAnswersFalse) {
    EXPECT_FALSE(Load(""));
    // The answer tells whether a pair was found, not whether the text was read: a text of comments
    // and lines without "=" counts as nothing, like an empty one.
    EXPECT_FALSE(Load("# only a comment\nno pair\n"));
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST_F(SettingsTableTest, OverwriteKeepsTheLaterOrTheEarlierValue) {
    Load("k = first\nk = second\n", ZKTX::CS_UTF8, true);
    EXPECT_EQ(Value(u"k"), u"second");
    table.Clear();
    // Without overwrite the first value wins even between two lines of the same text, not just
    // against entries that were there before the load.
    Load("k = first\nk = second\n", ZKTX::CS_UTF8, false);
    EXPECT_EQ(Value(u"k"), u"first");
    // A value already in the set counts like an earlier line.
    Load("k = third\n", ZKTX::CS_UTF8, false);
    EXPECT_EQ(Value(u"k"), u"first");
}

TEST_F(SettingsTableTest, ByteOrderMarkIsSkippedOnlyForUtf8) {
    // The hex escapes end where they should because "k" and "w" are not hex digits. A key starting
    // with a letter from a to f would be swallowed into the escape.
    const std::string text = "\xEF\xBB\xBFkey = v\nsecond = \xEF\xBB\xBFw\n";
    Load(text, ZKTX::CS_UTF8);
    EXPECT_EQ(Value(u"key"), u"v");
    EXPECT_EQ(Value(u"second"), u"\uFEFFw");  // only the first line's mark is skipped
    table.Clear();
    Load(text, ZKTX::CS_SHIFT_JIS);
    EXPECT_FALSE(table.Contains(u"key"));  // the mark stays part of the first key
    // Both lines still load as pairs, so the count is two even though "key" cannot be found under
    // its plain name.
    EXPECT_EQ(table.GetCount(), 2u);
}

TEST_F(SettingsTableTest, TrimBlanksRemovesExactlySixCharacters) {
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    // The blanks are space, tab, carriage return, vertical tab, backspace and bell. Form feed and
    // line feed are not among them, so "\fx\n" comes back unchanged, and a blank between two
    // letters stays.
    for (const Case& c : {Case{u" \t\r\v\b\ax\a\b\v\r\t ", u"x"}, Case{u"\fx\n", u"\fx\n"},
                          Case{u" \t ", u""}, Case{u"a b", u"a b"}, Case{u"", u""}}) {
        ZKTX::ZKWString s(c.in.size(), c.in.data(), ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
        ZKSY::TrimBlanks(s);
        EXPECT_EQ(Text(s), c.out);
    }
}

TEST_F(SettingsTableTest, LongLinesContinueAsTheNextLine) {
    // 1023 bytes fit a line; the rest of a longer line is read as a line of its own.
    std::string line = "k=" + std::string(1021, 'x') + "tail = end\n";
    Load(line);
    EXPECT_EQ(Value(u"k"), std::u16string(1021, u'x'));
    EXPECT_EQ(Value(u"tail"), u"end");
}

TEST_F(SettingsTableTest, AFailingStreamKeepsWhatWasRead) {
    ZKTest::ScriptedInputStream stream("a = 1\nb = 2\nc = 3\n");
    stream.failFromRead = 9;  // one read per character: "a = 1\n" takes six, then "b = "
    // The load still answers true after the failure. Nothing is asserted about "b", whose line
    // breaks off before its value.
    EXPECT_TRUE(table.Load(&stream, ZKTX::CS_UTF8, true));
    EXPECT_EQ(Value(u"a"), u"1");
    EXPECT_FALSE(table.Contains(u"c"));
}

TEST_F(SettingsTableTest, LoadReleasesItsScratchHeap) {
    const zk_uint32 areas = ZKKR::GetHeapManager()->GetAreaCount();
    const zk_uint32 freeBefore = ZKKR::GetSystemHeapFreeSize();
    {
        // The inner scope destroys this table before the counters are read again, so its own
        // storage cannot hide a scratch area left behind by the load.
        SettingsTable other(ZKKR::GetDefaultHeap());
        other.LoadFromText("a=1\n", 4, ZKTX::CS_UTF8, true);
    }
    EXPECT_EQ(ZKKR::GetHeapManager()->GetAreaCount(), areas);
    EXPECT_EQ(ZKKR::GetSystemHeapFreeSize(), freeBefore);
}

TEST_F(SettingsTableTest, TypedReads) {
    // Number reads take the leading number and ignore what follows, so "12abc" gives 12 and
    // "1.5e2x" gives 150. A value with no number in front gives 0; the default is used only when
    // the key is absent.
    table.Set(u"int", u"12abc");
    table.Set(u"neg", u"  -7");
    table.Set(u"word", u"abc");
    table.Set(u"real", u"1.5e2x");
    table.Set(u"blank true", u" true");
    EXPECT_EQ(table.GetInt(u"int", 5), 12);
    EXPECT_EQ(table.GetInt(u"neg", 5), -7);
    EXPECT_EQ(table.GetInt(u"word", 5), 0);
    EXPECT_EQ(table.GetInt(u"absent", 5), 5);
    EXPECT_DOUBLE_EQ(table.GetDouble(u"real", 1.0), 150.0);
    EXPECT_FLOAT_EQ(table.GetFloat(u"word", 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(table.GetFloat(u"absent", 2.5f), 2.5f);

    for (const char16_t* yes : {u"true", u"TRUE", u"yes", u"YES"}) {
        table.Set(u"b", yes);
        // The message copies four characters from each word. For the three-letter words the fourth
        // is the terminating zero, so the range stays inside the literal.
        EXPECT_TRUE(table.GetBool(u"b", false)) << std::string(yes, yes + 4);
    }
    // Only the four spellings above count as true. Any other present value reads as false, even
    // with a default of true, and that includes the empty string.
    for (const char16_t* no : {u"True", u"Yes", u"1", u"on", u""}) {
        table.Set(u"b", no);
        EXPECT_FALSE(table.GetBool(u"b", true));
    }
    EXPECT_FALSE(table.GetBool(u"blank true", true));  // Set does not trim
    Load("loaded =   true  \n");
    EXPECT_TRUE(table.GetBool(u"loaded", false));  // Load does
    EXPECT_TRUE(table.GetBool(u"absent", true));
}

TEST_F(SettingsTableTest, ReferencesExpand) {
    table.Set(u"a", u"x");
    table.Set(u"n", u"1");
    table.Set(u"a1", u"v");
    table.Set(u"empty", u"");
    table.Set(u"ref", u"<${a}>");
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    // Inner references resolve first: "${a${n}}" becomes "${a1}" and then "v". A reference stays
    // as written when its key is absent, when its value is empty or when the closing brace is
    // missing. A brace left over after a match is plain text, so "${a}}" gives "x}".
    for (const Case& c : {Case{u"${a}${b}", u"x${b}"}, Case{u"${a${n}}", u"v"}, Case{u"${a", u"${a"},
                          Case{u"${empty}.", u"${empty}."}, Case{u"${ref}${ref}", u"<x><x>"},
                          Case{u"$a {a}", u"$a {a}"}, Case{u"${a}}", u"x}"}}) {
        ZKTX::ZKWString s(c.in.size(), c.in.data(), ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
        table.ExpandReferences(s);
        EXPECT_EQ(Text(s), c.out);
    }
    // Reads expand too, the default included.
    EXPECT_EQ(Text(table.Get(u"ref", u"")), u"<x>");
    EXPECT_EQ(Text(table.Get(u"absent", u"${a}")), u"x");
    EXPECT_EQ(table.Get(u"ref", u"").GetEncoding(), ZKTX::CS_UTF16);
}

TEST_F(SettingsTableTest, SelfReferenceStopsAtTheDepthLimit) {
    table.Set(u"self", u"${self}");
    EXPECT_EQ(Text(table.Get(u"self", u"")), u"${self}");
    table.Set(u"grow", u"x${grow}");
    // The stored value brings one "x" and each permitted expansion adds another, hence the limit
    // plus one. With a limit of 4 the text would be five "x" followed by the unexpanded reference.
    EXPECT_EQ(Text(table.Get(u"grow", u"")),
              std::u16string(SettingsTable::kMaxReferenceDepth + 1, u'x') + u"${grow}");
    table.Set(u"p", u"${q}");
    table.Set(u"q", u"${p}");
    // Each replacement swaps "${p}" for "${q}" or back, so the parity of the number of
    // replacements decides which one remains. Accepting both keeps the test independent of the
    // limit's value.
    const std::u16string cycle = Text(table.Get(u"p", u""));  // whichever the limit stops at
    EXPECT_TRUE(cycle == u"${p}" || cycle == u"${q}") << std::string(cycle.begin(), cycle.end());
}

TEST_F(SettingsTableTest, RepeatedReferencesCannotMultiplyWithoutEnd) {
    // Each level repeats the next one eight times: 8^12 references if nothing bounded them.
    for (int level = 0; level < 12; ++level) {
        std::u16string value;
        // Keys run from "la" to "ll", and each value names the next letter: "la" holds "${lb}"
        // eight times, and "ll" holds "${lm}", the leaf set after the loop.
        const std::u16string next = u"${l" + std::u16string(1, static_cast<char16_t>(u'a' + level + 1)) + u"}";
        for (int i = 0; i < 8; ++i) value += next;
        const std::u16string key = u"l" + std::u16string(1, static_cast<char16_t>(u'a' + level));
        table.Set(key.c_str(), value.c_str());
    }
    table.Set(u"lm", u"leaf");
    const ZKTX::ZKWString result = table.Get(u"la", u"");
    EXPECT_LT(result.size(), 100000u);
    // The bound must not stop expansion altogether: at least one chain has to get through all
    // twelve levels to the leaf.
    EXPECT_NE(Text(result).find(u"leaf"), std::u16string::npos);
}

TEST_F(SettingsTableTest, ExpansionStaysWithinTheLengthLimit) {
    table.Set(u"full", std::u16string(SettingsTable::kMaxExpandedLength, u'x').c_str());
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    const std::u16string full(SettingsTable::kMaxExpandedLength, u'x');
    // A result of exactly kMaxExpandedLength characters is allowed. One more character on either
    // side would make it one too long, so the reference stays whole instead of being cut.
    for (const Case& c : {Case{u"${full}", full}, Case{u"<${full}", u"<${full}"}, Case{u"${full}>", u"${full}>"}}) {
        ZKTX::ZKWString s(c.in.size(), c.in.data(), ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
        table.ExpandReferences(s);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the full-length texts; only
        // the short input is shown.
        EXPECT_TRUE(Text(s) == c.out) << std::string(c.in.begin(), c.in.end());
    }

    // Values that repeat references to themselves, as a file can hold them: each level would
    // multiply the text. None may fill the heap, and each read ends with a text within the limit.
    for (const char* line : {"a=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx${a}${a}${a}${a}",
                             "a=${a}${a}${a}${a}${a}${a}${a}${a}${a}${a}",
                             "a=${b}${b}${b}${b}${b}${b}${b}\nb=${a}x${a}x${a}x${a}x${a}x${a}"}) {
        table.Clear();
        Load(line);
        // Declared outside the lambda so that its length can still be checked after PanicText
        // returns.
        ZKTX::ZKWString value(ZKKR::GetDefaultHeap());
        EXPECT_EQ(ZKTest::PanicText([&] { value = table.Get(u"a", u""); }), "(no panic)") << line;
        EXPECT_LE(value.size(), static_cast<zk_size_t>(SettingsTable::kMaxExpandedLength)) << line;
    }
}

TEST_F(SettingsTableTest, DeeplyNestedOpeningsStopAtTheDepthLimit) {
    // A caller's text of many "${" inside each other: the inner references stay as they are. The
    // text (400 KB) and its copies live on the fallback heap: on the 1 MB system heap they would
    // need a free block that earlier tests' leftovers may have split.
    SettingsTable large{ZKKR::GetFallbackHeap()};
    large.Set(u"a", u"x");
    // 100000 openings of two characters plus "a}" make 200002 characters, or 400004 bytes in
    // UTF-16. Only the innermost reference is closed.
    const std::u16string nested = [] {
        std::u16string text;
        for (int i = 0; i < 100000; ++i) text += u"${";
        return text + u"a}";
    }();
    // The key is absent, so the nested text arrives as the default, which Get expands like a
    // stored value. It must come back unchanged although "a" has a value.
    const ZKTX::ZKWString value = large.Get(u"absent", nested.c_str());
    EXPECT_TRUE(Text(value) == nested);
    // Within the limit nesting still resolves from the inside out.
    table.Set(u"a", u"x");
    // The innermost "${a}" becomes "x". No key "x" exists, so "${x}" stays, and the two layers
    // around it have no resolvable name either.
    EXPECT_EQ(Text(table.Get(u"absent", u"${${${${a}}}}")), u"${${${x}}}");
}

TEST_F(SettingsTableTest, SaveWritesEntriesInKeyOrder) {
    table.Set(u"b", u"2");
    table.Set(u"a", u"1");
    table.Set(u"B", u"3");  // keys are case-sensitive: "B" sorts before "a"
    char buffer[256];
    ZKIO::ZKMemoryOutputStream narrow(buffer, sizeof(buffer));
    EXPECT_TRUE(table.Save(&narrow, ZKTX::CS_UTF8));
    EXPECT_EQ(std::string(buffer, narrow.GetSize()), "B\t = \t3\na\t = \t1\nb\t = \t2\n");

    table.Clear();
    table.Set(u"k", u"v");
    ZKIO::ZKMemoryOutputStream wide(buffer, sizeof(buffer));
    table.Save(&wide, ZKTX::CS_UTF16);
    // Eight characters of two bytes each: key, tab, blank, "=", blank, tab, value and line feed.
    // The size leaves no room for a byte order mark or a terminating zero.
    ASSERT_EQ(wide.GetSize(), 16u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer), 8), u"k\t = \tv\n");
}

TEST_F(SettingsTableTest, SaveThenLoadReproducesTheEntries) {
    // The value holds "=" and a blank on purpose: it survives the round trip because loading
    // splits at the first "=" and trims only the ends.
    table.Set(u"Core.System.Path", u"title:/a b/c=d");
    table.Set(u"Unicode", u"\u65E5\u672C");
    table.Set(u"", u"empty key");
    for (const zk_uint8 encoding : {ZKTX::CS_UTF8, ZKTX::CS_SHIFT_JIS}) {
        char buffer[512];
        ZKIO::ZKMemoryOutputStream out(buffer, sizeof(buffer));
        table.Save(&out, encoding);
        SettingsTable copy(ZKKR::GetDefaultHeap());
        EXPECT_TRUE(copy.LoadFromText(buffer, out.GetSize(), encoding, true));
        EXPECT_EQ(copy.GetCount(), 3u);
        // The two fallbacks differ, so a key missing from both tables would compare "?" with "!"
        // and fail instead of passing unnoticed.
        for (const char16_t* key : {u"Core.System.Path", u"Unicode", u""})
            EXPECT_EQ(Text(copy.Get(key, u"?")), Text(table.Get(key, u"!")));
    }
}

TEST_F(SettingsTableTest, CopyKeepsEntriesAndEncodingBytes) {
    ZKTX::ZKWString key(1, u"k", ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
    // The encoding byte is only a label here: the text is still the UTF-16 "v", and the copy has
    // to carry the label over rather than reset it to CS_UTF16.
    ZKTX::ZKWString value(1, u"v", ZKTX::CS_SHIFT_JIS, ZKKR::GetDefaultHeap());
    table.Set(key, value);
    // Declared before the copy, so it is destroyed after it and the copied entries never outlive
    // their heap.
    ZKTest::BufferHeap heap(64 * 1024);
    SettingsTable copy(table, heap.get());
    ASSERT_NE(copy.Find(u"k"), nullptr);
    EXPECT_EQ(copy.Find(u"k")->GetEncoding(), ZKTX::CS_SHIFT_JIS);
    EXPECT_EQ(copy.Find(u"k")->GetAllocator(), heap.get());
    EXPECT_EQ(Text(copy.Get(u"k", u"")), u"v");
}

}  // namespace SettingsTableTest
