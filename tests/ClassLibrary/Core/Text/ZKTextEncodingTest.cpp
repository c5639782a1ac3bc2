#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace ZKTextEncodingTest {

using namespace ZKTX;

struct Decoded {
    std::u16string units;
    zk_int32 consumed;
};

Decoded Decode(zk_uint8 code, const std::string& bytes, zk_int32 capacity = 64, zk_int32 length = -1) {
    std::vector<zk_wchar> out(static_cast<size_t>(capacity) + 1, u'#');
    zk_int32 consumed = length < 0 ? static_cast<zk_int32>(bytes.size()) : length;
    const zk_int32 written = DecodeToWide(code, out.data(), capacity, bytes.c_str(), consumed);
    EXPECT_EQ(out[static_cast<size_t>(capacity)], u'#') << "wrote past the capacity";
    return {std::u16string(out.data(), static_cast<size_t>(written)), consumed};
}

struct Encoded {
    std::string bytes;
    zk_int32 consumed;
};

Encoded Encode(zk_uint8 code, const std::u16string& units, zk_int32 capacity = 64) {
    std::vector<char> out(static_cast<size_t>(capacity) + 1, '#');
    zk_int32 consumed = static_cast<zk_int32>(units.size());
    const zk_int32 written = EncodeFromWide(code, out.data(), capacity, units.c_str(), consumed);
    EXPECT_EQ(out[static_cast<size_t>(capacity)], '#') << "wrote past the capacity";
    return {std::string(out.data(), static_cast<size_t>(written)), consumed};
}

TEST(ZKTextEncoding, Utf8DecodingStopsAtWhatItCanNotDecode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string units;
        zk_int32 consumed;
    } cases[] = {
        {"three-byte", "\xE3\x81\x82", u"\u3042", 3},
        {"two-byte", "a\xC3\xA9", u"a\u00E9", 3},
        {"over-long forms are accepted", "\xC1\x81", u"A", 2},
        {"four-byte lead consumes nothing", "\xF0\x9F\x98\x80", u"", 0},
        {"four-byte lead after text", "ab\xF0\x9F\x98\x80", u"ab", 2},
        {"final lone lead", "A\xC3", u"A", 1},
        {"cut-off three-byte", "\xE3\x81", u"", 0},
        {"continuation where a lead is due", "x\x80y", u"x", 1},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(CS_UTF8, c.bytes);
        EXPECT_EQ(d.units, c.units) << c.name;
        EXPECT_EQ(d.consumed, c.consumed) << c.name;
    }
}

TEST(ZKTextEncoding, Utf8DecodingHonoursTerminatorAndCapacity) {
    // Length 0: up to and including the terminator, which is decoded too.
    Decoded d = Decode(CS_UTF8, "ab", 8, 0);
    EXPECT_EQ(d.units, std::u16string(u"ab\0", 3));
    EXPECT_EQ(d.consumed, 3);
    // A lead byte right before the terminator does not swallow it.
    d = Decode(CS_UTF8, "a\xC3", 8, 0);
    EXPECT_EQ(d.units, u"a");
    EXPECT_EQ(d.consumed, 1);
    // A full output stops decoding after a whole character.
    d = Decode(CS_UTF8, "\xE3\x81\x82\xE3\x81\x84", 1);
    EXPECT_EQ(d.units, u"\u3042");
    EXPECT_EQ(d.consumed, 3);
}

TEST(ZKTextEncoding, Utf8EncodingWritesWholeCharactersOnly) {
    // A surrogate pair becomes two three-byte sequences.
    Encoded e = Encode(CS_UTF8, u"\xD83D\xDE00");
    EXPECT_EQ(e.bytes, "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(e.consumed, 2);

    e = Encode(CS_UTF8, u"a\u00E9\u3042");
    EXPECT_EQ(e.bytes, "a\xC3\xA9\xE3\x81\x82");

    // Four bytes of room: 'a' and the two-byte character fit, the three-byte one does not.
    e = Encode(CS_UTF8, u"a\u00E9\u3042", 4);
    EXPECT_EQ(e.bytes, "a\xC3\xA9");
    EXPECT_EQ(e.consumed, 2);
    e = Encode(CS_UTF8, u"\u00E9", 1);
    EXPECT_EQ(e.bytes, "");
    EXPECT_EQ(e.consumed, 0);
}

TEST(ZKTextEncoding, Utf8RoundTripsEveryUnitOfTheBasicPlane) {
    for (zk_uint32 u = 1; u <= 0xFFFF; ++u) {
        const std::u16string unit(1, static_cast<zk_wchar>(u));
        const Encoded e = Encode(CS_UTF8, unit);
        ASSERT_EQ(static_cast<zk_int32>(e.bytes.size()), EncodedLengthFromWide(unit.c_str(), 1, CS_UTF8)) << u;
        ASSERT_EQ(EncodedLengthToWide(e.bytes.c_str(), static_cast<zk_int32>(e.bytes.size()), CS_UTF8), 1) << u;
        const Decoded d = Decode(CS_UTF8, e.bytes);
        ASSERT_EQ(d.units, unit) << u;
    }
}

TEST(ZKTextEncoding, Cp932DecodingGivesQuestionMarksForBytesWithoutCharacters) {
    struct Case {
        std::string bytes;
        std::u16string units;
        zk_int32 consumed;
    } cases[] = {
        {"\x80", u"?", 1},
        {"\xA0", u"?", 1},
        {"\xFD\xFE\xFF", u"???", 3},
        {"\xB1", u"\uFF71", 1},
        {"\x5C\x7E", u"\\~", 2},
        {"\x82\xA0\x41", u"\u3042A", 3},
        {"\xF0\x40", u"?", 2},          // user-defined area
        {"\x85\x40", u"?", 2},          // unassigned row
        {"\x81\x7F", u"?", 2},          // 0x7F is never a trail byte
        {"\x87\x54\xFA\x5C", u"\u2160\u7E8A", 4},
        {"A\x82", u"A", 1},             // lead byte at the end is not consumed
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(CS_SHIFT_JIS, c.bytes);
        EXPECT_EQ(d.units, c.units) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.consumed, c.consumed) << testing::PrintToString(c.bytes);
    }
    // A lead byte before the terminator leaves the terminator alone.
    const Decoded d = Decode(CS_SHIFT_JIS, "A\x82", 8, 0);
    EXPECT_EQ(d.units, u"A");
    EXPECT_EQ(d.consumed, 1);
}

TEST(ZKTextEncoding, Cp932EncodingStopsAtCharactersWithoutACode) {
    Encoded e = Encode(CS_SHIFT_JIS, u"\u00A5");
    EXPECT_EQ(e.bytes, "");
    EXPECT_EQ(e.consumed, 0);
    for (zk_wchar unit : {u'\u203E', u'\u301C', u'\u2212', u'\u00A9', u'\uE000', u'\u0080'}) {
        e = Encode(CS_SHIFT_JIS, std::u16string(u"A") + unit + u"B");
        EXPECT_EQ(e.bytes, "A") << static_cast<int>(unit);
        EXPECT_EQ(e.consumed, 1) << static_cast<int>(unit);
    }

    e = Encode(CS_SHIFT_JIS, u"A\u3042\uFF71B");
    EXPECT_EQ(e.bytes, "A\x82\xA0\xB1" "B");
    EXPECT_EQ(e.consumed, 4);

    // One byte of room left: the double-byte character is neither written nor consumed.
    e = Encode(CS_SHIFT_JIS, u"A\u3042", 2);
    EXPECT_EQ(e.bytes, "A");
    EXPECT_EQ(e.consumed, 1);

    // A zero unit is written, counted as consumed, and ends the encoding.
    e = Encode(CS_SHIFT_JIS, std::u16string(u"A\0B", 3));
    EXPECT_EQ(e.bytes, std::string("A\0", 2));
    EXPECT_EQ(e.consumed, 2);
}

TEST(ZKTextEncoding, Cp932EncoderPicksOneCodeAmongDuplicates) {
    struct Case {
        zk_wchar unit;
        const char* bytes;
    } cases[] = {
        {u'\u7E8A', "\xFA\x5C"},  // IBM extension, not the NEC-selected 0xED40
        {u'\u2170', "\xFA\x40"},  // small roman numeral one
        {u'\u2160', "\x87\x54"},  // NEC row 13, not the IBM 0xFA4A
        {u'\uFFE2', "\x81\xCA"},  // JIS X 0208 over NEC row 13 and both IBM forms
        {u'\u2235', "\x81\xE6"},
        {u'\u2252', "\x81\xE0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(CS_SHIFT_JIS, std::u16string(1, c.unit)).bytes, c.bytes) << static_cast<int>(c.unit);
}

TEST(ZKTextEncoding, Cp932EncoderIsTheDecodersInverse) {
    int encodable = 0;
    for (zk_uint32 u = 1; u <= 0xFFFF; ++u) {
        const std::u16string unit(1, static_cast<zk_wchar>(u));
        const bool expected = IsEncodableFromWide(CS_SHIFT_JIS, unit.c_str(), 1);
        const Encoded e = Encode(CS_SHIFT_JIS, unit);
        ASSERT_EQ(e.consumed == 1, expected) << u;
        if (!expected) continue;
        ++encodable;
        ASSERT_LE(static_cast<zk_int32>(e.bytes.size()), EncodedLengthFromWide(unit.c_str(), 1, CS_SHIFT_JIS)) << u;
        ASSERT_EQ(Decode(CS_SHIFT_JIS, e.bytes).units, unit) << u;
    }
    // ASCII, 63 half-width katakana and the double-byte characters with a unique code each.
    EXPECT_GT(encodable, 7000);
}

TEST(ZKTextEncoding, Latin1MapsBytesToTheFirst256Units) {
    Decoded d = Decode(CS_ISO_8859_1, "caf\xE9\x80\xFF");
    EXPECT_EQ(d.units, u"caf\u00E9\u0080\u00FF");
    EXPECT_EQ(d.consumed, 6);
    d = Decode(CS_ISO_8859_1, "abc", 2);
    EXPECT_EQ(d.units, u"ab");
    EXPECT_EQ(d.consumed, 2);

    Encoded e = Encode(CS_ISO_8859_1, u"caf\u00E9\u0100x");
    EXPECT_EQ(e.bytes, "caf\xE9");
    EXPECT_EQ(e.consumed, 4);

    EXPECT_TRUE(IsEncodableFromWide(CS_ISO_8859_1, u"\u00FF", 1));
    EXPECT_FALSE(IsEncodableFromWide(CS_ISO_8859_1, u"a\u0100", 2));
    EXPECT_TRUE(IsValidEncoded(CS_ISO_8859_1, "\x80\xFF", 2));
}

TEST(ZKTextEncoding, LengthEstimates) {
    struct ToWide {
        zk_uint8 code;
        std::string bytes;
        zk_int32 length;
        zk_int32 units;
    } toWide[] = {
        {CS_UTF8, "\xE3\x81\x82" "a", 4, 2},
        {CS_UTF8, "ab", 0, 3},  // the terminator counts
        {CS_UTF8, "a\xC3", 2, 1},
        {CS_UTF8, "a\xF0\x9F\x98\x80", 5, 1},
        {CS_ISO_8859_1, "abcde", 5, 5},
        {CS_SHIFT_JIS, "\x82\xA0\x41", 3, 2},
        {CS_SHIFT_JIS, "\xB1\xB2", 2, 2},
        {CS_SHIFT_JIS, "\x41\x82", 2, 1},
        {CS_EUC_JP, "\xA4\xA2" "A", 3, 2},
        {CS_EUC_JP, "\xB1\xB2", 2, 1},
        {CS_UTF16, "abc", 3, 0},
    };
    for (const ToWide& c : toWide)
        EXPECT_EQ(EncodedLengthToWide(c.bytes.c_str(), c.length, c.code), c.units)
            << int(c.code) << " " << testing::PrintToString(c.bytes);

    struct FromWide {
        zk_uint8 code;
        std::u16string units;
        zk_int32 bytes;
    } fromWide[] = {
        {CS_UTF8, u"a\u00E9\u3042\xD83D\xDE00", 1 + 2 + 3 + 6},
        {CS_ISO_8859_1, u"a\u3042", 2},
        {CS_SHIFT_JIS, u"a\uFF71\u3042\u00A5", 1 + 1 + 2 + 2},
        {CS_EUC_JP, u"a\uFF71", 1 + 2},
        {CS_UTF16, u"abc", 0},
    };
    for (const FromWide& c : fromWide)
        EXPECT_EQ(EncodedLengthFromWide(c.units.c_str(), static_cast<zk_int32>(c.units.size()), c.code), c.bytes)
            << int(c.code);
    EXPECT_EQ(EncodedLengthFromWide(u"ab", 0, CS_UTF8), 3);
}

TEST(ZKTextEncoding, ShiftJisEstimateIsWhatTheDecoderWrites) {
    // Sizing a conversion from the estimate must not cut the decoded text short: every text of one
    // and two bytes, and three-byte texts over the bytes where the rules change.
    int mismatches = 0;
    std::string first;
    auto check = [&](const std::string& bytes) {
        if (bytes.find('\0') != std::string::npos) return;
        const zk_int32 length = static_cast<zk_int32>(bytes.size());
        const zk_int32 estimate = EncodedLengthToWide(bytes.data(), length, CS_SHIFT_JIS);
        if (estimate != static_cast<zk_int32>(Decode(CS_SHIFT_JIS, bytes, 8).units.size()) && mismatches++ == 0)
            first = bytes;
    };
    for (int a = 0; a < 256; ++a) {
        check(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) check(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    const unsigned char edges[] = {0x01, 0x40, 0x41, 0x5C, 0x7E, 0x7F, 0x80, 0x81, 0x9F, 0xA0,
                                   0xA1, 0xDF, 0xE0, 0xEF, 0xF0, 0xFC, 0xFD, 0xFE, 0xFF};
    for (unsigned char a : edges)
        for (unsigned char b : edges)
            for (unsigned char c : edges)
                check(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
    EXPECT_EQ(mismatches, 0) << "first: " << testing::PrintToString(first);

    // The estimate stops at a zero byte; the decoder reads on past it.
    EXPECT_EQ(EncodedLengthToWide("A\0B", 3, CS_SHIFT_JIS), 1);
    EXPECT_EQ(Decode(CS_SHIFT_JIS, std::string("A\0B", 3)).units.size(), 3u);
}

// The Shift-JIS length walk one character at a time, as the estimate was first written.
zk_int32 ShiftJisLengthWalk(const char* text, zk_int32 length) {
    const auto* bytes = reinterpret_cast<const zk_uint8*>(text);
    const zk_int32 span = length > 0 ? length : static_cast<zk_int32>(std::strlen(text)) + 1;
    auto single = [](zk_uint8 b) { return !((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)); };
    zk_int32 count = 0;
    zk_int32 i = 0;
    while (span - i > 1) {
        if (bytes[i] == 0 || bytes[i + 1] == 0) break;
        ++count;
        i += single(bytes[i]) ? 1 : 2;
    }
    if (i < span && single(bytes[i])) ++count;
    return count;
}

TEST(ZKTextEncoding, ShiftJisEstimateCountsAsTheCharacterWalk) {
    // Random texts of every length up to a few blocks of 64 bytes, from runs of lead bytes (where
    // which byte is a trail flips with every byte) to plain ASCII, with zero bytes now and then,
    // and the bytes where the lead rule changes. Each text sits in a block of exactly its size, so
    // the sanitizer run also catches a read past its end.
    std::mt19937 random(1162u);
    const zk_uint8 edges[] = {0x00, 0x01, 0x40, 0x7E, 0x7F, 0x80, 0x81, 0x9F, 0xA0,
                              0xA1, 0xDF, 0xE0, 0xEF, 0xF0, 0xFC, 0xFD, 0xFE, 0xFF};
    auto draw = [&](int leadPercent, int zeroPerMille) -> zk_uint8 {
        const unsigned roll = random() % 1000;
        if (roll < static_cast<unsigned>(zeroPerMille)) return 0;
        if (random() % 100 < static_cast<unsigned>(leadPercent))
            return random() % 2 ? static_cast<zk_uint8>(0x81 + random() % 31) : static_cast<zk_uint8>(0xE0 + random() % 29);
        if (random() % 4 == 0) return edges[random() % sizeof(edges)];
        return static_cast<zk_uint8>(1 + random() % 255);
    };
    for (int round = 0; round < 20000; ++round) {
        const int size = round % 50 == 0 ? 1 + static_cast<int>(random() % 1200) : 1 + static_cast<int>(random() % 260);
        const int leadPercent = static_cast<int>(random() % 101);
        const int zeroPerMille = round % 3 == 0 ? 0 : static_cast<int>(random() % 20);
        std::vector<char> text(static_cast<size_t>(size));
        for (char& c : text) c = static_cast<char>(draw(leadPercent, zeroPerMille));
        const zk_int32 length = static_cast<zk_int32>(size);
        EXPECT_EQ(EncodedLengthToWide(text.data(), length, CS_SHIFT_JIS), ShiftJisLengthWalk(text.data(), length))
            << testing::PrintToString(std::string(text.begin(), text.end()));
        // The same bytes up to their first zero, given as a terminated text (length 0).
        text.back() = 0;
        EXPECT_EQ(EncodedLengthToWide(text.data(), 0, CS_SHIFT_JIS), ShiftJisLengthWalk(text.data(), 0))
            << testing::PrintToString(std::string(text.begin(), text.end()));
        if (HasFailure()) break;  // one failing text is enough to read
    }
}

TEST(ZKTextEncoding, ShiftJisSizingFromWideCountsAsTheUnitWalk) {
    // The unit walk: one byte for U+0001-U+007F and U+FF61-U+FF9F, two for the rest, a zero unit
    // counted once and ending the count.
    auto walk = [](const std::vector<zk_wchar>& units, zk_int32 length) {
        const zk_int32 span = length > 0 ? length : static_cast<zk_int32>(std::char_traits<zk_wchar>::length(units.data())) + 1;
        zk_int32 count = 0;
        for (zk_int32 i = 0; i < span; ++i) {
            const zk_uint16 u = units[static_cast<size_t>(i)];
            if (u == 0) return count + 1;
            count += u <= 0x7F || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2;
        }
        return count;
    };
    std::mt19937 random(1163u);
    const zk_wchar edges[] = {0x0000, 0x0001, 0x007F, 0x0080, 0x00A5, 0x3042, 0x7FFF, 0x8000,
                              0xFF60, 0xFF61, 0xFF9F, 0xFFA0, 0xFFFF};
    for (int round = 0; round < 5000; ++round) {
        const int size = 1 + static_cast<int>(random() % 100);
        const bool zeros = round % 2 == 0;
        std::vector<zk_wchar> units(static_cast<size_t>(size));
        for (zk_wchar& u : units) {
            const unsigned roll = random() % 4;
            u = roll == 0 ? edges[random() % sizeof(edges) / sizeof(edges[0])]
                : roll == 1 ? static_cast<zk_wchar>(random() % 0x80)
                : roll == 2 ? static_cast<zk_wchar>(0xFF50 + random() % 0x60)
                            : static_cast<zk_wchar>(random());
            if (!zeros && u == 0) u = 1;
        }
        const zk_int32 length = static_cast<zk_int32>(size);
        EXPECT_EQ(EncodedLengthFromWide(units.data(), length, CS_SHIFT_JIS), walk(units, length)) << round;
        units.back() = 0;
        EXPECT_EQ(EncodedLengthFromWide(units.data(), 0, CS_SHIFT_JIS), walk(units, 0)) << round;
        if (HasFailure()) break;
    }
}

TEST(ZKTextEncoding, UnhandledCodesConvertNothingAndAreValid) {
    for (zk_uint8 code : {zk_uint8(CS_UTF16), zk_uint8(CS_EUC_JP), zk_uint8(9)}) {
        EXPECT_EQ(Decode(code, "abc").units, u"") << int(code);
        EXPECT_EQ(Decode(code, "abc").consumed, 0) << int(code);
        EXPECT_EQ(Encode(code, u"abc").bytes, "") << int(code);
        EXPECT_TRUE(IsValidEncoded(code, "\xFF", 1)) << int(code);
        EXPECT_TRUE(IsEncodableFromWide(code, u"\u00A5", 1)) << int(code);
    }
}

TEST(ZKTextEncoding, ValidityTests) {
    EXPECT_TRUE(IsValidEncoded(CS_UTF8, "a\xC3\xA9\xE3\x81\x82", 6));
    EXPECT_TRUE(IsValidEncoded(CS_UTF8, "abc", 0));
    EXPECT_FALSE(IsValidEncoded(CS_UTF8, "a\x80", 2));
    EXPECT_FALSE(IsValidEncoded(CS_UTF8, "\xE3\x81", 2));
    EXPECT_FALSE(IsValidEncoded(CS_UTF8, "\xF0\x9F\x98\x80", 4));
    EXPECT_TRUE(IsValidEncoded(CS_SHIFT_JIS, "\x82", 1));

    EXPECT_TRUE(IsEncodableFromWide(CS_SHIFT_JIS, u"A\u3042\uFF71", 3));
    EXPECT_FALSE(IsEncodableFromWide(CS_SHIFT_JIS, u"A\u00A5", 2));
    // Only the units before the first zero unit matter.
    EXPECT_TRUE(IsEncodableFromWide(CS_SHIFT_JIS, std::u16string(u"A\0\u00A5", 3).c_str(), 3));
    EXPECT_TRUE(IsEncodableFromWide(CS_UTF8, u"\xD83D", 1));
}

TEST(ZKTextEncoding, ConfigurationNames) {
    struct Case {
        const char* name;
        zk_uint8 code;
    } cases[] = {{"CS_UTF8", 0},      {"CS_UTF16", 1},  {"CS_UNICODE", 1}, {"CS_ISO_8859_1", 2},
                 {"CS_SHIFT_JIS", 3}, {"CS_EUC_JP", 4}, {"CS_PLATFORM", 3}};
    for (const Case& c : cases) {
        zk_uint8 code = 99;
        EXPECT_TRUE(CharacterCodeFromName(c.name, code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    zk_uint8 code = 99;
    EXPECT_FALSE(CharacterCodeFromName("cs_utf8", code));
    EXPECT_FALSE(CharacterCodeFromName(nullptr, code));
    EXPECT_EQ(code, 99);
}

}  // namespace ZKTextEncodingTest
