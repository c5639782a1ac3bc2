// The word filter's check: which lexicons and rules take part, how words are masked, and how the
// masks of a text with deleted characters line up with the text as entered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixtures/WordFilterWriter.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WordChecker.h"

namespace WordCheckerTest {

using ZKTest::WordFilterEntry;

class WordCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ZKTest::RegisterWordFilterClasses();
        ZKTest::ResetWordFilterStore();
    }
    void TearDown() override { ZKTest::ResetWordFilterStore(); }
    static void AddLexicon(zk_int32 id, std::vector<std::u16string> words, float score = 1.0f) {
        WordFilterEntry entry;
        entry.id = id;
        entry.score = score;
        entry.lines = std::move(words);
        ASSERT_EQ(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(entry)), 0);
    }
    static void AddRule(zk_int32 id, const std::u16string& kind, std::vector<std::u16string> lines = {}, float score = 1.0f) {
        WordFilterEntry entry;
        entry.id = id;
        entry.kind = kind;
        entry.score = score;
        entry.lines = std::move(lines);
        // Binary: the text form would add each line's carriage return to a delete rule.
        ASSERT_EQ(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterBinary(entry)), 0);
    }
    // The masked text, and whether the check reported a hit.
    static std::pair<std::u16string, bool> Check(WordChecker::Checker& checker, const std::u16string& text, float level = 0.0f) {
        ZKTX::ZKWString working(text.c_str());
        const bool hit = checker.Check(working, level);
        return {std::u16string(working.begin(), working.end()), hit};
    }
};

using Result = std::pair<std::u16string, bool>;

// The application's configuration: lexicon 1 and the to-lower rule 2, at level 0.
TEST_F(WordCheck, TheToLowerRuleFindsWordsInAnyCaseAndKeepsTheRestAsEntered) {
    AddLexicon(1, {u"heck"});
    AddRule(2, u"LOW");
    WordChecker::Checker checker;
    checker.AddLexiconId(1);
    checker.AddRuleId(2);
    EXPECT_EQ(Check(checker, u"HECK, Heck and heck: Oh"), Result(u"****, **** and ****: Oh", true));
    EXPECT_EQ(Check(checker, u"Checking"), Result(u"C****ing", true));
    EXPECT_EQ(Check(checker, u"Fine Text"), Result(u"Fine Text", false));
}

TEST_F(WordCheck, WithoutRulesEveryOccurrenceOfEveryWordIsMasked) {
    AddLexicon(1, {u"ab", u"cd"});
    AddLexicon(2, {u"x"});
    WordChecker::Checker checker;
    checker.AddLexiconId(1);
    checker.AddLexiconId(2);
    checker.AddLexiconId(9);  // names nothing
    EXPECT_EQ(Check(checker, u"abxcd-ab x AB"), Result(u"*****-** * AB", true));
    // Overlapping words: the first lexicon's first word goes first.
    EXPECT_EQ(Check(checker, u"abcd"), Result(u"****", true));

    // A word holding "*" can be made by an earlier masking and is found in the next pass.
    AddLexicon(3, {u"a*", u"ab"});
    WordChecker::Checker masks;
    masks.AddLexiconId(3);
    EXPECT_EQ(Check(masks, u"aab a*"), Result(u"*** **", true));
}

TEST_F(WordCheck, DeletedCharactersInsideAWordAreMaskedWithItAndAtItsEdgesStay) {
    AddLexicon(1, {u"bad"});
    AddRule(2, u"DEL", {u".-"});
    WordChecker::Checker checker;
    checker.AddLexiconId(1);
    checker.AddRuleId(2);
    const struct {
        const char16_t* text;
        const char16_t* masked;
        bool hit;
    } cases[] = {
        {u"x.b.a.d.y", u"x.*****.y", true},
        {u".bad.", u".***.", true},
        {u"b-a.d", u"*****", true},
        {u"ba--d and bad", u"***** and ***", true},
        {u"b.a.r", u"b.a.r", false},
        {u"..", u"..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(checker, c.text), Result(c.masked, c.hit)) << std::string(c.masked, c.masked + std::char_traits<char16_t>::length(c.masked));
}

TEST_F(WordCheck, DeleteAndToLowerRulesWorkTogether) {
    AddLexicon(1, {u"bad"});
    AddRule(2, u"LOW");
    AddRule(3, u"DEL", {u"."});
    WordChecker::Checker checker;
    checker.AddLexiconId(1);
    checker.AddRuleId(2);
    checker.AddRuleId(3);
    EXPECT_EQ(Check(checker, u"A B.A.D day"), Result(u"A ***** day", true));
}

// The level is lowered by 1e-7 in double precision and rounded back to single precision: at level
// 1 a score one or two single-precision steps below 1 still takes part, three steps do not.
TEST_F(WordCheck, OnlyListsAndRulesScoringAtLeastTheLoweredLevelTakePart) {
    const float oneStep = std::nextafter(1.0f, 0.0f);
    const float twoSteps = std::nextafter(oneStep, 0.0f);
    const float threeSteps = std::nextafter(twoSteps, 0.0f);
    AddLexicon(1, {u"one"}, oneStep);
    AddLexicon(2, {u"two"}, twoSteps);
    AddLexicon(3, {u"three"}, threeSteps);
    AddLexicon(4, {u"half"}, 0.5f);
    AddLexicon(5, {u"zero"}, 0.0f);
    WordChecker::Checker checker;
    for (zk_int32 id = 1; id <= 5; ++id) checker.AddLexiconId(id);
    EXPECT_EQ(Check(checker, u"one two three half zero", 1.0f), Result(u"*** *** three half zero", true));
    EXPECT_EQ(Check(checker, u"one two three half zero", 0.5f), Result(u"*** *** ***** **** zero", true));
    EXPECT_EQ(Check(checker, u"one two three half zero", 0.0f), Result(u"*** *** ***** **** ****", true));

    // A rule scoring below the level takes no part either.
    AddLexicon(6, {u"bad"});
    AddRule(7, u"LOW", {}, 0.25f);
    WordChecker::Checker lowered;
    lowered.AddLexiconId(6);
    lowered.AddRuleId(7);
    EXPECT_EQ(Check(lowered, u"BAD bad", 0.5f), Result(u"BAD ***", true));
    EXPECT_EQ(Check(lowered, u"BAD bad", 0.25f), Result(u"*** ***", true));
}

TEST_F(WordCheck, NothingToCheckLeavesTheTextAlone) {
    AddLexicon(1, {u"bad"});
    WordChecker::Checker none;
    EXPECT_EQ(Check(none, u"bad"), Result(u"bad", false));  // no lexicon ids
    WordChecker::Checker checker;
    checker.AddLexiconId(1);
    EXPECT_EQ(Check(checker, u""), Result(u"", false));
    // The store may change between checks: the ids are looked up each time.
    WordChecker::ClearLexicons();
    EXPECT_EQ(Check(checker, u"bad"), Result(u"bad", false));
    AddLexicon(1, {u"ba"});
    EXPECT_EQ(Check(checker, u"bad"), Result(u"**d", true));
}

}  // namespace WordCheckerTest
