#include "ClassLibrary/Core/Kernel/ZKFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKFormatTest {

using ZKTest::PanicText;

// Formats through the lenient narrow engine and, with a copy of the arguments, through the
// count-only form: every case checks that both agree.
std::string N(const char* format, ...) {
    char buffer[1024];
    std::memset(buffer, '#', sizeof(buffer));
    va_list args, counting;
    va_start(args, format);
    va_copy(counting, args);
    const zk_int32 written = ZKTX::FormatStringNarrowV(buffer, sizeof(buffer), format, args);
    const zk_int32 counted = ZKTX::FormatStringNarrowV(nullptr, ZKTX::kFormatUnboundedCapacity, format, counting);
    va_end(counting);
    va_end(args);
    EXPECT_EQ(written, counted) << format;
    if (written < 0) return "(failed)";
    EXPECT_EQ(buffer[written], '\0') << format;
    return std::string(buffer, static_cast<size_t>(written));
}

std::u16string W(const zk_wchar* format, ...) {
    zk_wchar buffer[256];
    va_list args, counting;
    va_start(args, format);
    va_copy(counting, args);
    const zk_int32 written = ZKTX::FormatStringV(buffer, 256, format, args);
    const zk_int32 counted = ZKTX::FormatStringV(nullptr, ZKTX::kFormatUnboundedCapacity, format, counting);
    va_end(counting);
    va_end(args);
    EXPECT_EQ(written, counted);
    if (written < 0) return u"(failed)";
    EXPECT_EQ(buffer[written], 0);
    return std::u16string(buffer, static_cast<size_t>(written));
}

// Lenient and strict results of one bounded call, with what each left in the buffer.
struct Bounded {
    zk_int32 lenient;
    std::string lenientText;
    zk_int32 strict;
    std::string strictText;
};

Bounded Both(zk_int32 capacity, const char* format, ...) {
    std::vector<char> a(64, '#'), b(64, '#');
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    Bounded r;
    r.lenient = ZKTX::FormatStringNarrowV(a.data(), capacity, format, args);
    r.strict = ZKTX::FormatStringNarrowStrictV(b.data(), capacity, format, copy);
    va_end(copy);
    va_end(args);
    r.lenientText = std::string(a.data(), strnlen(a.data(), 64));
    r.strictText = std::string(b.data(), strnlen(b.data(), 64));
    return r;
}

// A format in a heap block of exactly its size, so reading past its terminator is caught by the
// address sanitizer.
std::unique_ptr<char[]> Exact(const char* text) {
    const size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), text, size);
    return copy;
}

TEST(ZKFormat, IntegerFieldsFlagsAndModifiers) {
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {N("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042"},
        {N("%+d|% d|% d|%+d", 0, 7, -7, -3), "+0| 7|-7|-3"},
        {N("[%.0d]|%#.0o|%#x|%#X|%#o|%b", 0, 0, 0, 255, 8, 5), "[]|0|0|0XFF|010|101"},
                {N("%+05d|%-05d|%8.3d|%-6.3d|%05.3d", 42, 42, 42, -42, 7), "+0042|00042|     042|-042  |  007"},
        {N("%#06x|%#8o|%x|%X", 255, 8, 0xBEEF, 0xBEEF), "0x00ff|     010|beef|BEEF"},
        {N("%ld|%lu|%u|%li", -1, -1, -1, INT32_MIN), "-1|4294967295|4294967295|-2147483648"},
        {N("%lld|%I64d|%llu|%I64x", LLONG_MIN, LLONG_MAX, ULLONG_MAX, 0x123456789ABCDEFull),
         "-9223372036854775808|9223372036854775807|18446744073709551615|123456789abcdef"},
        {N("%hd|%Zu|%lld", 70000, 7u, 1ll << 40), "70000|7|1099511627776"},
        {N("%*d|%*d|%.*d|%.*d", 4, 1, -4, 2, 3, 5, -1, 0), "   1|2   |005|"},
        // An 'I' without "64" is the conversion letter itself, read as 'i'.
        {N("%%|%y|%Y|%Zs|%I5", 9), "%|y|Y|Zs|95"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ZKFormat, PointerIsFullWidthAndCountStoresNothing) {
    void* pointer = reinterpret_cast<void*>(static_cast<zk_uintptr>(0x123456789ABCull));
    EXPECT_EQ(N("%p|%P", pointer, pointer), "0000123456789abc|0000123456789ABC");
    EXPECT_EQ(N("%p|%4p|%#p", nullptr, reinterpret_cast<void*>(0x1F), reinterpret_cast<void*>(0x1F)),
              "0000000000000000|  1f|0x0000000000001f");
    int stored = -5;
    EXPECT_EQ(N("ab%ncd%d", &stored, 9), "abcd9");
    EXPECT_EQ(stored, -5);
}

TEST(ZKFormat, StringsAndCharacters) {
    const zk_wchar wide[] = {u'w', u'i', 0x3042, 0};
    EXPECT_EQ(N("%s|%5.2s|%-4s|%05s|%.9s", static_cast<const char*>(nullptr), "abcdef", "ab", "ab", "abc"),
              "<NULL>|   ab|ab  |000ab|abc");
    // Wide text in narrow output keeps the low byte of each unit (U+3042 gives 'B').
    EXPECT_EQ(N("%ls|%ws|%S|%hs|%hS|%lS", wide, wide, wide, "n", "m", static_cast<const zk_wchar*>(nullptr)),
              "wiB|wiB|wiB|n|m|<NULL>");
    EXPECT_EQ(N("%c|%3c|%-3c|%03c|%c", 'A', 'b', 'c', 'd', 0x141), "A|  b|c  |00d|A");
}

TEST(ZKFormat, FloatingPoint) {
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {N("%f|%.2f|%.0f|%.0f|%.0f", 1.5, 2.675, 2.7, 2.5, 0.5), "1.500000|2.67|3|2|0"},
        {N("%e|%e|%E|%e", 0.01, 1.5, 1.5, 0.0), "1.000000e-002|1.500000e+000|1.500000E+000|0.000000e+000"},
        {N("%g|%g|%g|%g|%g|%G", 100000.0, 1000000.0, 0.0001, 0.00001, 0.0, 1e-10), "100000|1e+006|0.0001|1e-005|0|1E-010"},
        {N("%g|%#g|%.3g|%g", 1.5, 1.5, 3.14159, -250.0), "1.5|1.50000|3.14|-250"},
        {N("%f|%f|%f|%5f|%-6f|", INFINITY, -INFINITY, NAN, INFINITY, NAN), "+inf|-inf|nan| +inf|nan   |"},
        {N("%8.3f|%08.3f|%-8.2f|%+.1f|% .1f|% .1f", -3.14159, -3.14159, 2.5, 2.25, 2.25, -2.25),
         "  -3.142|-003.142|2.50    |+2.2| 2.2|-2.2"},
        // Carries run over the '.' and can add a digit in front.
        {N("%.3f|%f|%.0f|%.2f", 0.9996, 999.9999996, 9.7, -0.001), "1.000|1000.000000|10|-0.00"},
        // A mantissa that rounds up to ten raises the exponent instead.
        {N("%e|%.2e|%g", 9.9999999, 9.999, 9999999.9), "1.000000e+001|1.00e+001|1e+007"},
        {N("%e|%e|%e", 1e-310, 1.7976931348623157e308, 123456.0),
         "1.000000e-310|1.797693e+308|1.234560e+005"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // The largest double as fixed point: all 309 integer digits; the leading ones are exact.
    const std::string big = N("%.0f", 1.7976931348623157e308);
    EXPECT_EQ(big.size(), 309u);
    EXPECT_EQ(big.substr(0, 15), "179769313486231");
}

TEST(ZKFormat, OverlongTextsPanicBeforeWriting) {
    char buffer[64];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(N("%b", (1u << 20) - 1), "11111111111111111111");
    EXPECT_EQ(PanicText([&] { ZKTX::FormatStringNarrow(buffer, 64, "ab%b", 1u << 20); }),
              "_formatInteger() tmpbuf overflow.");
    EXPECT_EQ(buffer[2], '#');
    EXPECT_EQ(PanicText([&] { ZKTX::FormatStringNarrow(buffer, 64, "%llo", ULLONG_MAX); }),
              "_formatInteger() tmpbuf overflow.");
    EXPECT_EQ(PanicText([&] { ZKTX::FormatStringNarrow(buffer, 64, "%.400f", 1.0); }), "tmp buffer overflow");
    EXPECT_EQ(PanicText([&] { ZKTX::FormatStringNarrow(nullptr, ZKTX::kFormatUnboundedCapacity, "%.20f", 1e300); }),
              "tmp buffer overflow");
    // Precision only adds zeros: it is no part of the limited text.
    EXPECT_EQ(N("%.30d", 1).size(), 30u);
}

TEST(ZKFormat, FullOutputLenientAndStrict) {
    struct Case {
        Bounded got;
        zk_int32 lenient;
        const char* lenientText;
        zk_int32 strict;
    } cases[] = {
        // A number whose field does not fit is skipped; formatting goes on.
        {Both(6, "abc%d", 12345), 3, "abc", -1},
        {Both(8, "ab%dcd", 123456), 4, "abcd", -1},
        {Both(8, "ab%fcd", 1.5), 4, "abcd", -1},
        {Both(3, "ab%cd", 'x'), 2, "ab", -1},
        // Literal text stops for good at the first character that does not fit.
        {Both(4, "abcdef%d", 1), 3, "abc", -1},
        // A width beyond the room ends the formatting.
        {Both(8, "ab%10sXY", "s"), 2, "ab", -1},
        {Both(4, "ab%3cd", 'x'), 2, "ab", -1},
        // Strings are cut to the room, in both forms.
        {Both(5, "%s", "abcdefgh"), 4, "abcd", 4},
        {Both(6, "a%-4sb", "xyz"), 5, "axyz ", -1},
        // Any other letter that does not fit is dropped.
        {Both(3, "ab%%c"), 2, "ab", -1},
        {Both(1, "%d", 5), 0, "", -1},
        {Both(1, ""), 0, "", 0},
        // Widths and precisions too large for an int32 saturate instead of wrapping.
        {Both(32, "a%99999999999dz", 1), 1, "a", -1},
        {Both(32, "a%*dz", INT_MIN, 1), 1, "a", -1},
        {Both(32, "a%.99999999999dz", 1), 2, "az", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.lenient, c.lenient) << c.lenientText;
        EXPECT_EQ(c.got.lenientText, c.lenientText);
        EXPECT_EQ(c.got.strict, c.strict) << c.lenientText;
    }
    // Capacity 0 writes nothing: -1 from the lenient form, 0 from the strict one.
    const Bounded none = Both(0, "abc");
    EXPECT_EQ(none.lenient, -1);
    EXPECT_EQ(none.strict, 0);
    EXPECT_EQ(none.lenientText.substr(0, 1), "#");
    EXPECT_EQ(none.strictText.substr(0, 1), "#");
}

// N() runs every case through the writing and the count-only form; these rows mix conversions.
TEST(ZKFormat, CountEqualsWrittenLengthAcrossFormats) {
    const zk_wchar wide[] = {u'x', u'y', 0};
    struct Row {
        std::string got;
        const char* expected;
    } rows[] = {
        {N("%5.3d|%-+8i|%#o %#x %b|%I64d", 42, -7, 8, 255, 6, 1ll << 33), "  042|-7      |010 0xff 110|8589934592"},
        {N("%s|%10.4s|%-8S|%c%5c", "text", "more", wide, 'a', 'b'), "text|      more|xy      |a    b"},
        {N("%f|%e|%g|%12.4e|%-12.3g|%+014.5f", 3.25, -0.00125, 1e20, 5.5e-7, 42.0, -1.0 / 3),
         "3.250000|-1.250000e-003|1e+020| 5.5000e-007|42          |-0000000.33333"},
        {N("%%%y%I64d plain", -5ll), "%y-5 plain"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.expected);
}

TEST(ZKFormat, NarrowLiteralsKeepDoubleByteCharactersWhole) {
    // The Shift-JIS character 0x82 0xA0 with room for one more byte is not split.
    Bounded oneLeft = Both(3, "a\x82\xA0z");
    EXPECT_EQ(oneLeft.lenient, 1);
    EXPECT_EQ(oneLeft.lenientText, "a");
    EXPECT_EQ(oneLeft.strict, -1);
    Bounded fits = Both(4, "a\x82\xA0z");
    EXPECT_EQ(fits.lenient, 3);
    EXPECT_EQ(fits.lenientText, "a\x82\xA0");
    // Single-byte katakana (0xA1-0xDF) are one character.
    EXPECT_EQ(Both(2, "\xB1\xB2").lenientText, "\xB1");
    // A lead byte just before the terminator stands alone; nothing past the format is read.
    EXPECT_EQ(N(Exact("ab\x82").get()), "ab\x82");
}

TEST(ZKFormat, FormatEndingInsideADirectiveStops) {
    EXPECT_EQ(N(Exact("ab%").get()), "ab");
    EXPECT_EQ(N(Exact("ab%-05.3l").get()), "ab");
    EXPECT_EQ(N(Exact("ab%I64").get()), "ab");
}

TEST(ZKFormat, WideEngine) {
    const zk_wchar wide[] = {0x3042, u'b', 0};
    EXPECT_EQ(W(u"%5d|%-3x|%s|%hs|%hS|%ls|%S", 42, 10, wide, wide, "nar\xE9", wide, wide),
              u"   42|a  |\u3042b|\u3042b|nar\u00E9|\u3042b|\u3042b");
    EXPECT_EQ(W(u"%c|%3c|%s|%hS", 0x3042, u'z', static_cast<const zk_wchar*>(nullptr), static_cast<const char*>(nullptr)),
              u"\u3042|  z|<NULL>|<NULL>");
    EXPECT_EQ(W(u"%.2f|%g|%e|%f", 2.675, 1000000.0, 0.01, -INFINITY), u"2.67|1e+006|1.000000e-002|-inf");
    EXPECT_EQ(W(u"\u3042%%%llu", ULLONG_MAX), u"\u3042%18446744073709551615");

    zk_wchar buffer[8];
    EXPECT_EQ(ZKTX::FormatString(buffer, 6, u"abc%d", 12345), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(ZKTX::FormatString(buffer, 0, u"abc"), -1);
    auto strict = [&](zk_int32 capacity, const zk_wchar* format, ...) {
        va_list args;
        va_start(args, format);
        const zk_int32 result = ZKTX::FormatStringStrictV(buffer, capacity, format, args);
        va_end(args);
        return result;
    };
    EXPECT_EQ(strict(6, u"abc%d", 12345), -1);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(strict(8, u"abc%d", 12), 5);
    EXPECT_EQ(strict(0, u"abc"), 0);
}

TEST(ZKFormat, UnboundedForms) {
    char narrow[32];
    EXPECT_EQ(ZKTX::FormatStringUnboundedArgs(narrow, "%s-%03d", "id", 7), 6);
    EXPECT_STREQ(narrow, "id-007");
    EXPECT_EQ(ZKTX::FormatStringUnboundedArgs(nullptr, "%s-%03d", "id", 7), 6);
    zk_wchar wide[32];
    EXPECT_EQ(ZKTX::FormatStringUnboundedWideArgs(wide, u"%s-%03d", u"id", 7), 6);
    EXPECT_EQ(std::u16string(wide), u"id-007");
    EXPECT_EQ(ZKTX::FormatStringUnboundedWideArgs(nullptr, u"%s-%03d", u"id", 7), 6);
    // Counting a huge field costs nothing per character.
    EXPECT_EQ(ZKTX::FormatStringUnboundedArgs(nullptr, "%2000000000d", 1), 2000000000);
    EXPECT_EQ(ZKTX::FormatStringUnboundedArgs(nullptr, "%-2000000000s|", "x"), 2000000001);
    EXPECT_EQ(ZKTX::FormatStringNarrow(narrow, -5, "abc"), -1);
}

TEST(ZKFormat, AllocFrontsSizeTheBlockToTheText) {
    ZKTest::BufferHeap heap(4096);
    char* text = ZKTX::FormatAllocNarrow(heap.get(), "%s=%5.1f", "ratio", 0.25);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ratio=  0.2");
    EXPECT_TRUE(heap->IsAllocatedBlock(text));
    EXPECT_GE(heap->GetBlockSize(text), 12u);
    heap->Free(text);

    char* empty = ZKTX::FormatAllocNarrow(heap.get(), "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    heap->Free(empty);

    zk_wchar* wide = ZKTX::FormatAllocWide(heap.get(), u"%d:%hS", -12, "ab");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"-12:ab");
    EXPECT_GE(heap->GetBlockSize(wide), 14u);
    heap->Free(wide);

    // A heap that can not give the block answers null.
    EXPECT_EQ(ZKTX::FormatAllocNarrow(heap.get(), "%8000d", 1), nullptr);
    EXPECT_EQ(ZKTX::FormatAllocWide(heap.get(), u"%3000d", 1), nullptr);
}

}  // namespace ZKFormatTest
