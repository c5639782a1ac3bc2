/*
 * Checks how a counted UTF-16 text is cut into tokens at the characters of a delimiter set. The
 * tests either drain a tokenizer through a helper or step it by hand. Tokens point into the
 * caller's text, so that text must outlive them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Text/WideTokenizer.h"

namespace {

// Takes the tokenizer by value, so the caller's one doesn't move. A null text marks the end.
std::vector<std::u16string> AllTokens(WideTokenizer tokenizer) {
    std::vector<std::u16string> tokens;
    // The bound makes a tokenizer that never ends fail the comparison instead of hanging the test.
    for (zk_int32 guard = 0; guard < 100; ++guard) {
        const WideTokenizer::Token token = tokenizer.NextToken();
        if (token.text == nullptr) break;
        EXPECT_NE(token.length, 0u);
        tokens.emplace_back(token.text, token.length);
    }
    return tokens;
}

}  // namespace

TEST(WideTokenizerTest, TokensOfCountedStrings) {
    struct Case {
        std::u16string text;
        const char16_t* delimiters;
        std::vector<std::u16string> expected;
    };
    // Runs of delimiters give no empty tokens, and a NUL separates although it isn't in the set.
    const std::vector<Case> cases = {
        {u"::a::b", u":", {u"a", u"b"}},
        {u"name:", u":", {u"name"}},
        {u":::", u":", {}},
        {u"", u":", {}},
        {std::u16string(u"ab\0cd", 5), u":", {u"ab", u"cd"}},
        {u"key.part \t other", u". \t\r\n", {u"key", u"part", u"other"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllTokens(WideTokenizer(c.text.data(), zk_uint32(c.text.size()), c.delimiters)), c.expected)
            << std::string(c.text.begin(), c.text.end());
}

TEST(WideTokenizerTest, TrailingDelimitersAndSplitTokens) {
    const std::u16string text = u"mount:";
    WideTokenizer tokenizer(text.data(), zk_uint32(text.size()), u":");
    const WideTokenizer::Token name = tokenizer.NextToken();
    EXPECT_EQ(std::u16string(name.text, name.length), u"mount");
    // Only ":" is left after "mount", so skipping it reaches the end and returns false.
    EXPECT_FALSE(tokenizer.SkipDelimiters());

    // A token split again stops at its own count though the string goes on.
    const std::u16string level = u"LogLevel(3) next";
    WideTokenizer outer(level.data(), zk_uint32(level.size()), u" ");
    // The token is "LogLevel(3)", 11 characters; " next" lies beyond its count.
    const WideTokenizer::Token whole = outer.NextToken();
    EXPECT_EQ(AllTokens(WideTokenizer(whole.length, whole.text, u"() \t")),
              (std::vector<std::u16string>{u"LogLevel", u"3"}));
    // Length 0 measures a NUL-terminated string.
    EXPECT_EQ(AllTokens(WideTokenizer(0, u"a b", u" ")), (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(WideTokenizerTest, NullSetOrStringGivesTheEmptyTokenAndChangesNothing) {
    const std::u16string text = u"abc";
    WideTokenizer tokenizer(text.data(), 3, nullptr);
    const WideTokenizer::Token token = tokenizer.NextToken();
    EXPECT_EQ(token.length, 0u);
    EXPECT_EQ(token.text, nullptr);
    // Without a delimiter set the call consumes nothing.
    EXPECT_EQ(tokenizer.cursor, text.data());
    EXPECT_EQ(tokenizer.remaining, 3u);
    EXPECT_EQ(WideTokenizer(nullptr, 5, u":").NextToken().text, nullptr);

    // Copies advance on their own.
    WideTokenizer first(text.data(), 3, u"b");
    WideTokenizer second = first;
    first.NextToken();
    EXPECT_EQ(std::u16string(second.NextToken().text, 1), u"a");
    // "c" is found at offset 2 of the original text.
    EXPECT_EQ(first.NextToken().text, text.data() + 2);
}
