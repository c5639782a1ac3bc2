// The word filter's store: the four file forms of lexicons and rules, their field and body lines,
// and what a failed load leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/WordFilterWriter.h"
#include "Title/Source/WordFilter/WCLexicon.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WCRule.h"

namespace WCManagerTest {

using Bytes = std::vector<std::uint8_t>;
using ZKTest::WordFilterEntry;
using namespace WordChecker::detail;

// Builds word-filter files in memory, feeds them to the loaders and checks the result code, the
// entries in the shared store and the heap they live on. A test usually describes an entry, has a
// fixture writer encode it as UTF-16 text, 8-bit text, binary or XML, loads the bytes, then looks
// the entry up by id. The store is shared state and loads append to it, so tests clear it between
// cases and the test class resets it around each test. A load that succeeds returns 0; one that
// fails must leave the store as it was.
std::u16string Text(const ZKTX::ZKWString& text) { return std::u16string(text.begin(), text.end()); }

// Copies the words out in order, so a whole list can be compared at once and the result does not
// depend on the lexicon staying in the store.
std::vector<std::u16string> Words(const WCLexicon& lexicon) {
    std::vector<std::u16string> words;
    for (const ZKTX::ZKWString& word : lexicon.words) words.push_back(Text(word));
    return words;
}

// The store outlives a single test, so it is emptied both before and after. Otherwise a leftover
// entry would upset the exact counts and the look-ups that return the first match.
class WordFilterStore : public ::testing::Test {
protected:
    void SetUp() override {
        ZKTest::RegisterWordFilterClasses();
        ZKTest::ResetWordFilterStore();
    }
    void TearDown() override { ZKTest::ResetWordFilterStore(); }
    // Fills in the values the tests look for later: id 7 is what they pass to FindLexicon. The
    // score 0.5 has an exact binary form, so it can be compared with == after a trip through text
    // or an archive.
    static WordFilterEntry Lexicon(std::vector<std::u16string> words) {
        WordFilterEntry entry;
        entry.name = u"BAD_WORDS";
        entry.id = 7;
        entry.score = 0.5f;
        entry.language = 0;
        entry.lines = std::move(words);
        return entry;
    }
    // Each rule made here has id 3, so FindRule(3) finds it. What the lines mean depends on the
    // kind and on the file form: an exchange pair is one "a<--->b" line in text but two successive
    // lines in an archive.
    static WordFilterEntry Rule(const std::u16string& kind, std::vector<std::u16string> lines = {}) {
        WordFilterEntry entry;
        entry.kind = kind;
        entry.id = 3;
        entry.lines = std::move(lines);
        return entry;
    }
    // A lexicon text whose field lines are the given ones.
    static Bytes LexiconWithFields(const std::u16string& name, const std::u16string& id, const std::u16string& score,
                                   const std::u16string& language) {
        // The four field lines are whole lines, key included, so a case can misspell a key or swap
        // two lines. One valid word follows, which leaves the fields as the reason for a refusal.
        return ZKTest::WordFilterUtf16({u"TEXT", name, id, score, language, u"word"});
    }
};

// One entry goes through each encoding and must come back with the same name, score, language and
// words. Big-endian text is loaded with both reader settings, since the mark in the file, not the
// reader's own byte order, has to decide how units are read.
TEST_F(WordFilterStore, EveryFormLoadsTheSameLexicon) {
    const WordFilterEntry entry = Lexicon({u"heck", u"darn"});
    struct Case {
        const char* form;
        Bytes bytes;
        bool bigEndianReader;
    };
    const Case cases[] = {
        {"UTF-16 little-endian", ZKTest::WriteWordFilterText(entry), false},
        {"UTF-16 big-endian", ZKTest::WriteWordFilterText(entry, true), false},
        {"UTF-16 big-endian, big-endian reader", ZKTest::WriteWordFilterText(entry, true), true},
        {"8-bit", ZKTest::WriteWordFilterNarrow(entry), false},
        {"binary little-endian", ZKTest::WriteWordFilterBinary(entry), false},
        {"binary big-endian", ZKTest::WriteWordFilterBinary(entry, true), false},
        {"XML", ZKTest::WriteWordFilterXml(entry), false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.form;
        ASSERT_EQ(ZKTest::LoadWordFilterLexicon(c.bytes, c.bigEndianReader), 0) << c.form;
        ASSERT_EQ(WordChecker::GetLexiconCount(), 1u) << c.form;
        const WCLexicon* lexicon = FindLexicon(7);
        ASSERT_NE(lexicon, nullptr) << c.form;
        EXPECT_EQ(Text(lexicon->name), u"BAD_WORDS") << c.form;
        EXPECT_EQ(lexicon->score, 0.5f) << c.form;
        EXPECT_EQ(lexicon->language, 0) << c.form;
        EXPECT_EQ(Words(*lexicon), (std::vector<std::u16string>{u"heck", u"darn"})) << c.form;
        // Loading appends, so without this the second case would find two lexicons, and
        // FindLexicon(7) would still return the first case's.
        WordChecker::ClearLexicons();
    }
}

// Two results are told apart. Leading bytes that match no known form give 5; a stream too short to
// tell, or a UTF-16 mark followed by no known header, gives 8. Lexicon and rule loaders must agree
// on each case.
TEST_F(WordFilterStore, UnknownLeadingBytesOrHeadersAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        zk_int32 result;
    };
    const Case cases[] = {
        {"empty stream", {}, 8},
        {"one byte", {0xFF}, 8},
        {"unknown mark", {0x00, 0x01, 'T', 'E', 'X', 'T'}, 5},
        {"TE without XT", {'T', 'E', 'S', 'T', '\r', '\n'}, 5},
        {"UTF-16 header neither TEXT nor XML", ZKTest::WordFilterUtf16({u"TEXX", u"name=a"}), 8},
        {"UTF-16 mark alone", ZKTest::WordFilterUtf16({}), 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZKTest::LoadWordFilterLexicon(c.bytes), c.result) << c.what;
        EXPECT_EQ(ZKTest::LoadWordFilterRule(c.bytes), c.result) << c.what;
    }
    EXPECT_EQ(WordChecker::GetLexiconCount(), 0u);
    EXPECT_EQ(WordChecker::GetRuleCount(), 0u);
}

// The fields must come in the order name, id, score, language. Keys are case-sensitive while the
// language value is not, and blanks around the key and value are dropped, the ideographic space
// U+3000 included. An id must be above 0 and a score within 0 to 1, both ends allowed. "nan" has
// its own case because NaN compares false with both bounds, so a check for "below 0 or above 1"
// alone would not catch it.
TEST_F(WordFilterStore, FieldLinesAreCheckedAsWritten) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    };
    const Case cases[] = {
        {"plain", LexiconWithFields(u"name=a", u"id=1", u"score=0.5", u"language=english"), true},
        {"score 0", LexiconWithFields(u"name=a", u"id=1", u"score=0", u"language=english"), true},
        {"score 1", LexiconWithFields(u"name=a", u"id=1", u"score=1.0", u"language=japanese"), true},
        {"language in capitals", LexiconWithFields(u"name=a", u"id=1", u"score=1", u"language=EngLISH"), true},
        {"blanks around =", LexiconWithFields(u" name \t=\u3000a ", u"id = 12", u"score = 1", u"language = english"), true},
        {"id 0", LexiconWithFields(u"name=a", u"id=0", u"score=1", u"language=english"), false},
        {"id below 0", LexiconWithFields(u"name=a", u"id=-4", u"score=1", u"language=english"), false},
        {"id not a number", LexiconWithFields(u"name=a", u"id=x1", u"score=1", u"language=english"), false},
        {"score above 1", LexiconWithFields(u"name=a", u"id=1", u"score=1.01", u"language=english"), false},
        {"score below 0", LexiconWithFields(u"name=a", u"id=1", u"score=-0.1", u"language=english"), false},
        {"score not a number", LexiconWithFields(u"name=a", u"id=1", u"score=nan", u"language=english"), false},
        {"other language", LexiconWithFields(u"name=a", u"id=1", u"score=1", u"language=french"), false},
        {"key in capitals", LexiconWithFields(u"NAME=a", u"id=1", u"score=1", u"language=english"), false},
        {"id key in capitals", LexiconWithFields(u"name=a", u"ID=1", u"score=1", u"language=english"), false},
        {"lines out of order", LexiconWithFields(u"id=1", u"name=a", u"score=1", u"language=english"), false},
        {"stream ends in the fields", ZKTest::WordFilterUtf16({u"TEXT", u"name=a", u"id=1"}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZKTest::LoadWordFilterLexicon(c.bytes), c.loads ? 0 : 8) << c.what;
        // A refused file must add nothing, not even a lexicon with the fields read so far.
        EXPECT_EQ(WordChecker::GetLexiconCount(), c.loads ? 1u : 0u) << c.what;
        WordChecker::ClearLexicons();
    }
}

TEST_F(WordFilterStore, WordLinesLoseTheirBlanksAndEmptyLinesAddNothing) {
    ASSERT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(Lexicon({u" he ck\t", u"", u" \u3000 ", u"da\u3000rn"}))), 0);
    EXPECT_EQ(Words(*FindLexicon(7)), (std::vector<std::u16string>{u"heck", u"darn"}));
    WordChecker::ClearLexicons();

    // Line feeds alone, and a last word without a line break.
    ASSERT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WordFilterUtf16({u"TEXT", u"name=a", u"id=7", u"score=1", u"language=english", u"one", u"two"}, false, u"\n")), 0);
    EXPECT_EQ(Words(*FindLexicon(7)), (std::vector<std::u16string>{u"one", u"two"}));
}

// A word the checker's masking could not get rid of ("*" only) is refused, in text and archives.
TEST_F(WordFilterStore, AWordOfMasksOnlyIsRefused) {
    // A good word comes first in each refused file, so the count of 0 below also shows that one
    // bad word discards the whole lexicon.
    EXPECT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(Lexicon({u"fine", u"***"}))), 8);
    EXPECT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterBinary(Lexicon({u"fine", u"**"}))), 8);
    // An empty word in an archive is an error, whereas an empty line in a text file is merely
    // skipped.
    EXPECT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterBinary(Lexicon({u"fine", u""}))), 8);
    EXPECT_EQ(WordChecker::GetLexiconCount(), 0u);
    // An asterisk is allowed as long as the word holds some other character too.
    EXPECT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(Lexicon({u"a*b", u"*x"}))), 0);
}

TEST_F(WordFilterStore, ACutOrDamagedArchiveAppendsNothing) {
    const Bytes whole = ZKTest::WriteWordFilterBinary(Lexicon({u"heck", u"darn"}));
    // The cuts start at 2 bytes, which leaves just the mark, and go on to 5, 8, 11 and so on. The
    // step of 3 alternates even and odd sizes, so some cuts fall in the middle of a 16-bit unit.
    // The exact code depends on where the data ends, so any failure will do.
    for (std::size_t size = 2; size < whole.size(); size += 3) {
        EXPECT_NE(ZKTest::LoadWordFilterLexicon(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))), 0) << size;
    }
    // This archive is complete and readable; only its id is out of range. It shows that values
    // from an archive pass the same check as the "id=0" line of a text file.
    Bytes wrongId = ZKTest::WriteWordFilterBinary([] {
        WordFilterEntry entry = Lexicon({u"heck"});
        entry.id = 0;
        return entry;
    }());
    EXPECT_EQ(ZKTest::LoadWordFilterLexicon(wrongId), 8);
    EXPECT_EQ(WordChecker::GetLexiconCount(), 0u);
}

// Lexicons, rules and their strings live on the object and rule heaps; a heap that runs out ends
// the load with 7 and gives back what the load took.
TEST_F(WordFilterStore, AnExhaustedHeapEndsTheLoadWith7AndKeepsNothing) {
    std::vector<std::u16string> words;
    // Each word is 30 UTF-16 units, or 60 bytes, so 400 of them need 24,000 bytes for their
    // characters alone, which is meant to run the small heap below dry partway through a load.
    for (int i = 0; i < 400; ++i) words.push_back(u"a-rather-long-forbidden-word-" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
    const Bytes text = ZKTest::WriteWordFilterText(Lexicon(words));
    const Bytes binary = ZKTest::WriteWordFilterBinary(Lexicon(words));
    ZKTest::BufferHeap heap(8192, 5201);
    WordChecker::SetObjectAllocator(heap.get());
    WordChecker::SetArchiveAllocator(heap.get());
    EXPECT_EQ(ZKTest::LoadWordFilterLexicon(text), 7);
    // The archive reader says so itself when it cannot make a string (9).
    EXPECT_NE(ZKTest::LoadWordFilterLexicon(binary), 0);
    EXPECT_EQ(WordChecker::GetLexiconCount(), 0u);
    // Checked after both failed loads, so a block left behind by either the text or the archive
    // path shows up here.
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // The same heap must be usable again after running out. The word is long so that its
    // characters take a block of their own instead of sitting inside the string object, which lets
    // the look-up by data() below find the heap.
    ASSERT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(Lexicon({u"longer-than-a-short-string"}))), 0);
    EXPECT_EQ(ZKKR::GetAllocatorOf(FindLexicon(7)), heap.get());
    EXPECT_EQ(ZKKR::GetAllocatorOf(FindLexicon(7)->words[0].data()), heap.get());
    // The reset has to happen while the heap still exists. TearDown runs only after the locals of
    // the test body are destroyed, so a lexicon kept until then would be given back to a heap that
    // is gone.
    ZKTest::ResetWordFilterStore();
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

// Ids are not unique in the store: a repeated id neither replaces the earlier entry nor fails the
// load. The differing names, and for rules the differing kinds LOW and DEL, show which of the two
// a look-up returned.
TEST_F(WordFilterStore, TheSameIdTwiceAppendsTwiceAndLookUpsFindTheFirst) {
    WordFilterEntry first = Lexicon({u"one"});
    WordFilterEntry second = Lexicon({u"two"});
    second.name = u"SECOND";
    ASSERT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(first)), 0);
    ASSERT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(second)), 0);
    EXPECT_EQ(WordChecker::GetLexiconCount(), 2u);
    EXPECT_EQ(Text(FindLexicon(7)->name), u"BAD_WORDS");
    EXPECT_EQ(FindLexicon(8), nullptr);

    WordFilterEntry low = Rule(u"LOW");
    WordFilterEntry del = Rule(u"DEL", {u"."});
    ASSERT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(low)), 0);
    ASSERT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(del)), 0);
    EXPECT_EQ(WordChecker::GetRuleCount(), 2u);
    EXPECT_EQ(FindRule(3)->GetClassKind(), kRuleToLower);
}

// A rule text has its kind line between the header and the fields, and a to-lower rule needs no
// body after them. The padding before each "=" is dropped like other blanks, and "english" is
// stored as language 1.
TEST_F(WordFilterStore, TheBuiltInTextIsOneToLowerRule) {
    const Bytes builtIn = ZKTest::WordFilterUtf16({u"TEXT", u"LOW", u"name     = MARN2_TO_LOWER_FILTER", u"id       = 2",
                                                   u"score    = 1.0", u"language = english"});
    ASSERT_EQ(ZKTest::LoadWordFilterRule(builtIn), 0);
    ASSERT_EQ(WordChecker::GetRuleCount(), 1u);
    const WCRule* rule = FindRule(2);
    ASSERT_NE(rule, nullptr);
    // The class of the object and its kind field are checked separately, since code may select by
    // kind and then cast to the class.
    EXPECT_NE(dynamic_cast<const WCToLowerRule*>(rule), nullptr);
    EXPECT_EQ(rule->kind, kRuleToLower);
    EXPECT_EQ(rule->score, 1.0f);
    EXPECT_EQ(rule->language, 1);
    EXPECT_EQ(Text(rule->name), u"MARN2_TO_LOWER_FILTER");
}

// A code counts wherever it stands in the line, but only in capitals: "xPLNx LOW" is a plain rule
// and "low" is none. With two codes, the order in which the codes are tried decides, not their
// place in the line, so "LOW DEL" gives a delete rule.
TEST_F(WordFilterStore, RuleKindsComeFromTheirCodeInOrder) {
    struct Case {
        const char16_t* line;
        zk_int32 kind;
    };
    const Case cases[] = {{u"PLN", kRulePlain},      {u"SKP", kRuleSkipReading}, {u"EXC", kRuleExchange},
                          {u"DEL", kRuleDeleteChar}, {u"RVS", kRuleReverse},     {u"LOW", kRuleToLower},
                          {u"ALT", kRuleAlternation}, {u"LOW DEL", kRuleDeleteChar}, {u"xPLNx LOW", kRulePlain},
                          {u"low", -1},              {u"", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRuleKind(ZKTX::ZKWString(c.line)), c.kind) << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
        if (c.kind < 0) continue;
        WCRule* rule = CreateRule(c.kind, nullptr, nullptr);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->kind, c.kind);
        // A dynamic_cast to void* yields the address of the complete object, whatever base the
        // pointer has. That address is used to find the allocator the rule came from, which must
        // also be the one that frees it.
        ZKKR::DeleteObject(rule, ZKKR::GetAllocatorOf(dynamic_cast<void*>(rule)));
    }
    EXPECT_EQ(CreateRule(7, nullptr, nullptr), nullptr);
    EXPECT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(Rule(u"XYZ"))), 8);
}

// Four lines leave two pairs: the blank line is skipped and "x<--->x" is dropped without an error
// because it would change nothing. The remaining pairs keep their file order.
TEST_F(WordFilterStore, ExchangeLinesLoseTheirBlanksAndEqualPairsAreDropped) {
    ASSERT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(Rule(u"EXC", {u" a <---> b ", u"", u"x<--->x", u"0<--->o"}))), 0);
    const auto* rule = dynamic_cast<const WCExchangeRule*>(FindRule(3));
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->pairs.size(), 2u);
    EXPECT_EQ(Text(rule->pairs[0].first), u"a");
    EXPECT_EQ(Text(rule->pairs[0].second), u"b");
    EXPECT_EQ(Text(rule->pairs[1].first), u"0");
    EXPECT_EQ(Text(rule->pairs[1].second), u"o");
    // A right side that is missing or only blanks, another separator, and no separator at all are
    // errors, unlike an equal pair. The count after the loop is still 1, from the good file above.
    for (const char16_t* bad : {u"a<--->", u"a <---> ", u"a->b", u"ab"})
        EXPECT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(Rule(u"EXC", {bad}))), 8);
    EXPECT_EQ(WordChecker::GetRuleCount(), 1u);
}

// A skip rule takes its count from the first body line, blanks removed, and the count must be
// above 0. After it, and in the kinds that take no body, only blank lines may follow; any other
// content refuses the file.
TEST_F(WordFilterStore, RuleBodiesAreCheckedByKind) {
    struct Case {
        const char* what;
        WordFilterEntry entry;
        bool loads;
    };
    const Case cases[] = {
        {"skip count then empty lines", Rule(u"SKP", {u" 3 ", u"", u" "}), true},
        {"skip count then a second line", Rule(u"SKP", {u"3", u"4"}), false},
        {"skip count 0", Rule(u"SKP", {u"0"}), false},
        {"skip count not a number", Rule(u"SKP", {u"three"}), false},
        {"plain with a line", Rule(u"PLN", {u"x"}), false},
        {"reverse with a line", Rule(u"RVS", {u"x"}), false},
        {"to-lower with a line", Rule(u"LOW", {u"x"}), false},
        {"alternation with a line", Rule(u"ALT", {u"1"}), false},
        {"to-lower with empty lines", Rule(u"LOW", {u"", u" \t"}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(c.entry)), c.loads ? 0 : 8) << c.what;
        EXPECT_EQ(WordChecker::GetRuleCount(), c.loads ? 1u : 0u) << c.what;
        WordChecker::ClearRules();
    }
    ASSERT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(Rule(u"SKP", {u"3", u""}))), 0);
    EXPECT_EQ(static_cast<const WCSkipReadingRule*>(FindRule(3))->count, 3);
}

// Delete lines keep every unit as read, the carriage return of a CR LF break included.
TEST_F(WordFilterStore, DeleteLinesKeepEveryUnitAsRead) {
    ASSERT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(Rule(u"DEL", {u".-", u" "}))), 0);
    const auto* rule = dynamic_cast<const WCDeleteCharRule*>(FindRule(3));
    ASSERT_NE(rule, nullptr);
    // Lines are split at the line feed only, so ".-" and " " arrive as ".-\r" and " \r", five
    // units in all. Blanks matter here, unlike in the other kinds, because a space may itself be a
    // character to delete.
    EXPECT_EQ(std::u16string(rule->chars.begin(), rule->chars.end()), u".-\r \r");
}

TEST_F(WordFilterStore, RulesRoundTripThroughBothArchiveForms) {
    // In an archive the lines of an entry are stored without line breaks, so "." and "-" join to
    // ".-" with no carriage return. The four exchange strings are taken two at a time, giving the
    // pairs a, b and c, d.
    const WordFilterEntry entries[] = {Rule(u"DEL", {u".", u"-"}), Rule(u"EXC", {u"a", u"b", u"c", u"d"}),
                                       Rule(u"SKP", {u"5"}), Rule(u"LOW"), Rule(u"PLN"), Rule(u"RVS"), Rule(u"ALT")};
    for (const WordFilterEntry& entry : entries) {
        const std::string kind(entry.kind.begin(), entry.kind.end());
        for (const Bytes& bytes : {ZKTest::WriteWordFilterBinary(entry), ZKTest::WriteWordFilterBinary(entry, true),
                                   ZKTest::WriteWordFilterXml(entry)}) {
            ASSERT_FALSE(bytes.empty()) << kind;
            ASSERT_EQ(ZKTest::LoadWordFilterRule(bytes), 0) << kind;
            const WCRule* rule = FindRule(3);
            ASSERT_NE(rule, nullptr) << kind;
            // The expected kind comes from the same parser the kind line goes through, so the loop
            // needs no table of its own; the casts below then pick the body checks that fit the
            // rule's class.
            EXPECT_EQ(rule->kind, ParseRuleKind(ZKTX::ZKWString(entry.kind.c_str()))) << kind;
            if (const auto* del = dynamic_cast<const WCDeleteCharRule*>(rule))
                EXPECT_EQ(std::u16string(del->chars.begin(), del->chars.end()), u".-");
            if (const auto* exc = dynamic_cast<const WCExchangeRule*>(rule)) {
                ASSERT_EQ(exc->pairs.size(), 2u);
                EXPECT_EQ(Text(exc->pairs[1].first), u"c");
                EXPECT_EQ(Text(exc->pairs[1].second), u"d");
            }
            if (const auto* skp = dynamic_cast<const WCSkipReadingRule*>(rule)) EXPECT_EQ(skp->count, 5);
            WordChecker::ClearRules();
        }
    }
}

// The kind line decides the class; an archive of another class is refused, so the checker never
// takes a rule for what it is not.
TEST_F(WordFilterStore, AnArchiveOfAnotherClassThanItsKindLineIsRefused) {
    // The mark, then the kind line "DEL\r\n" in UTF-16 little-endian, then the archive.
    Bytes bytes = ZKTest::WriteWordFilterBinary(Rule(u"DEL", {u"."}));
    ASSERT_GT(bytes.size(), 12u);
    ASSERT_EQ(bytes[2], 'D');
    bytes[2] = 'L';
    bytes[4] = 'O';
    bytes[6] = 'W';
    // "LOW" is a valid kind, so this load gets past the kind line and must fail on the archive,
    // which holds a delete rule. "XYZ" below names no kind and gives 8, as it does in a text file.
    EXPECT_NE(ZKTest::LoadWordFilterRule(bytes), 0);
    bytes[2] = 'X';
    bytes[4] = 'Y';
    bytes[6] = 'Z';
    EXPECT_EQ(ZKTest::LoadWordFilterRule(bytes), 8);
    EXPECT_EQ(WordChecker::GetRuleCount(), 0u);
}

// Archives depend on the registry to make and read objects by class, so each name must lead to a
// class that has "_Serialize" and can build an instance. The pair returned has to name that same
// class, and the instance is destroyed through the class that made it.
TEST_F(WordFilterStore, EveryClassIsRegisteredWithItsConstructorAndArchiveOperations) {
    for (const char* name : {"WCLexicon", "WCPlainRule", "WCExchangeRule", "WCAlternationRule", "WCDeleteCharRule",
                             "WCSkipReadingRule", "WCReverseRule", "WCToLowerRule"}) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_NE(cls->FindMethod("_Serialize"), nullptr) << name;
        ZKRF::ZKRuntimeConstructionContext context(nullptr);
        ZKRF::ZKInstancePair made = cls->CreateInstance(&context);
        ASSERT_NE(made.object, nullptr) << name;
        EXPECT_EQ(made.runtimeClass, cls) << name;
        cls->DestroyInstance(made, nullptr);
    }
}

}  // namespace WCManagerTest
