/*
 * Cuts a parameter text into key and value views and checks the head that the algorithms have in
 * common. The constructor does all the cutting; GetToken and ParseHead then only read the stored
 * tokens, and Piece compares or converts the characters where they stand in the caller's text. No
 * piece ends in a zero byte of its own, so every loop and comparison goes by length.
 */
#include "ClassLibrary/IO/Compression/ZKCompressionParameter.h"

#include <cstring>

namespace ZKCM {

namespace {

bool IsSeparator(char c) { return c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Cuts [begin, end) at runs of '=' into key and value.
void SplitToken(const char* begin, const char* end, ZKCompressionParameter::Token& token) {
    const char* p = begin;
    const char* keyEnd = p;
    while (keyEnd < end && *keyEnd != '=') ++keyEnd;
    token.key.text = p;
    // "level==1=2" gives the key "level" and the value "1"; "level" alone leaves an empty value at
    // the token's end.
    token.key.length = static_cast<zk_uint32>(keyEnd - p);
    p = keyEnd;
    while (p < end && *p == '=') ++p;
    const char* valueEnd = p;
    while (valueEnd < end && *valueEnd != '=') ++valueEnd;
    token.value.text = p;
    token.value.length = static_cast<zk_uint32>(valueEnd - p);
}

}  // namespace

bool ZKCompressionParameter::Piece::Equals(const char* other) const {
    // The length test keeps memcmp inside both texts and rules out prefixes: "deflate" (7) does
    // not match "deflate_edge" (12).
    return std::strlen(other) == length && std::memcmp(text, other, length) == 0;
}

bool ZKCompressionParameter::Piece::EqualsIgnoringCase(const char* other) const {
    // Must precede the loop, which reads other[i] for each i below length.
    if (std::strlen(other) != length) return false;
    for (zk_uint32 i = 0; i < length; ++i) {
        if (ToLower(text[i]) != ToLower(other[i])) return false;
    }
    return true;
}

zk_int32 ZKCompressionParameter::Piece::ToInteger() const {
    zk_uint32 i = 0;
    while (i < length && IsWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    zk_int64 value = 0;
    constexpr zk_int64 kLimit = zk_int64(1) << 31;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after every digit keeps the 64-bit value from overflowing on long input. The
        // limit is 2147483648 so that its negative stays exact; the positive one drops to
        // 2147483647 below.
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<zk_int32>(value);
}

ZKCompressionParameter::ZKCompressionParameter(const char* text, zk_uint32 maxTokens) {
    if (text == nullptr) text = "";
    if (maxTokens > kMaxTokens) maxTokens = kMaxTokens;
    const char* p = text;
    for (zk_uint32 index = 0; index < maxTokens; ++index) {
        while (*p != '\0' && IsSeparator(*p)) ++p;
        if (*p == '\0') break;
        const char* begin = p;
        while (*p != '\0' && !IsSeparator(*p)) ++p;
        m_tokens[index].present = true;
        SplitToken(begin, p, m_tokens[index]);
    }
}

const ZKCompressionParameter::Token& ZKCompressionParameter::GetToken(zk_uint32 index) const {
    return index < kMaxTokens ? m_tokens[index] : m_missing;
}

bool ZKCompressionParameter::ParseHead(const char* algorithm, zk_uint8& level) const {
    const Token& first = GetToken(0);
    const Token& second = GetToken(1);
    if (!first.key.Equals("algorithm") || !first.value.Equals(algorithm)) return false;
    if (!second.key.Equals("level")) return false;
    // The cast lets one comparison refuse negative levels too: "-1" becomes 4294967295. A refused
    // text leaves level untouched.
    const zk_uint32 value = static_cast<zk_uint32>(second.value.ToInteger());
    if (value > 9) return false;
    level = static_cast<zk_uint8>(value);
    return true;
}

}  // namespace ZKCM
