/*
 * Checks formatting into standard strings, narrow and wide. The plain forms size the string to the
 * text, while the strict forms keep the capacity they are given and report text that does not fit.
 * Strict and StrictWide turn variable arguments into the va_list that the strict functions take.
 * TwoPassFormat serves as the reference: the last test runs it beside the plain forms on text of
 * many lengths and compares the results.
 */
#include "ClassLibrary/Core/Text/ZKStringFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/BufferHeap.h"

namespace ZKStringFormatTest {

using namespace ZKTX;

// The result is stored first because va_end has to run before the function returns.
zk_int32 Strict(ZKStdString::StdString& output, zk_int32 capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = FormatStdStringStrictV(output, capacity, format, args);
    va_end(args);
    return result;
}

zk_int32 StrictWide(ZKStdWString::StdString& output, zk_int32 capacity, const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = FormatStdWStringStrictV(output, capacity, format, args);
    va_end(args);
    return result;
}

TEST(ZKStringFormat, StandardStringsAreSizedToTheText) {
    ZKTest::BufferHeap heap(8192);
    ZKStdString text(heap.get());
    // The old text is longer than the new one, so leftovers would show up in the size or the
    // contents.
    text = "old contents that are longer";
    EXPECT_EQ(FormatStdString(text, "%s=%04d", "key", 42), 8);
    EXPECT_STREQ(text.c_str(), "key=0042");
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(text.GetAllocator(), heap.get());

    EXPECT_EQ(FormatStdString(text, ""), 0);
    EXPECT_TRUE(text.empty());

    // A class-library string is formatted through its standard-string part; its encoding stays.
    ZKString narrow(heap.get());
    narrow.SetEncoding(CS_UTF8);
    // 99.25 lies exactly halfway between two one-decimal values and rounds to the even digit,
    // giving 99.2.
    EXPECT_EQ(FormatStdString(narrow, "%.1f%%", 99.25), 5);
    EXPECT_EQ(std::string(narrow.data(), narrow.size()), "99.2%");
    EXPECT_EQ(narrow.GetEncoding(), CS_UTF8);

    ZKStdWString wide(heap.get());
    // In a wide format %s takes a wide string and %hS a narrow one. The answer counts units: one
    // for the kana, one for "n", two for "ff" and two colons make 6.
    EXPECT_EQ(FormatStdWString(wide, u"%s:%hS:%x", u"\u3042", "n", 255), 6);
    EXPECT_EQ(std::u16string(wide.data(), wide.size()), u"\u3042:n:ff");
    EXPECT_EQ(FormatStdWString(wide, u""), 0);
    EXPECT_TRUE(wide.empty());
}

TEST(ZKStringFormat, StrictFormsKeepTheGivenCapacity) {
    ZKTest::BufferHeap heap(8192);
    ZKStdString text(heap.get());
    EXPECT_EQ(Strict(text, 8, "%d", 123), 3);
    // The size stays at the capacity of 8 and the rest is zeros, so the text length must be taken
    // from the returned 3.
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(std::string(text.data(), text.size()), std::string("123\0\0\0\0\0", 8));

    // Five digits do not fit in 3, so the answer is -1 and the string keeps its size but begins
    // with a terminator.
    EXPECT_EQ(Strict(text, 3, "%d", 12345), -1);
    EXPECT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], '\0');

    EXPECT_EQ(Strict(text, 0, "%d", 1), 0);
    EXPECT_TRUE(text.empty());

    ZKStdWString wide(heap.get());
    // A string field is cut to the room, here three units and the terminator, and that is not an
    // error. The number field below is not cut: after "ab" one unit is left for three, so it
    // fails.
    EXPECT_EQ(StrictWide(wide, 4, u"%s", u"abcdef"), 3);
    EXPECT_EQ(std::u16string(wide.data(), wide.size()), std::u16string(u"abc\0", 4));
    EXPECT_EQ(StrictWide(wide, 4, u"ab%3d", 7), -1);
}

// The standard-string front end as first written: count, size the string, format into it.
template <class S, class C>
zk_int32 TwoPassFormat(S& output, const C* format, ...) {
    va_list args, counting;
    va_start(args, format);
    // The counting pass uses up its argument list, so the second pass needs one of its own.
    va_copy(counting, args);
    zk_int32 count;
    if constexpr (sizeof(C) == 1)
        count = FormatStringNarrowV(nullptr, kFormatUnboundedCapacity, format, counting);
    else
        count = FormatStringV(nullptr, kFormatUnboundedCapacity, format, counting);
    va_end(counting);
    // A count of zero or below leaves the output empty and skips the second pass.
    output.assign(count > 0 ? static_cast<zk_size_t>(count) : 0, C(0));
    zk_int32 result = 0;
    if (count > 0) {
        // The capacity is count + 1 because the formatter also writes a terminator, which lands on
        // the string's own.
        if constexpr (sizeof(C) == 1)
            result = FormatStringNarrowV(output.data(), count + 1, format, args);
        else
            result = FormatStringV(output.data(), count + 1, format, args);
    }
    va_end(args);
    return result;
}

TEST(ZKStringFormat, StandardStringsMatchTheTwoPassFormAroundTheStackBuffer) {
    // Text of about the stack buffer's size (a few hundred characters), ending in each kind of
    // element that meets a full buffer in its own way: literal text, a two-byte Shift-JIS
    // character, a string cut to the room, a number, character or float field that would not fit
    // (after which literal text may still fit), a padded field. Answer, text and the string's
    // capacity must be those of the two-pass form.
    ZKTest::BufferHeap heap(1 << 16);
    // "%.0s" takes the filler argument but prints nothing of it, so the fields after it receive
    // the number, the character and the float in turn.
    const std::vector<std::string> tails = {
        "", "%.0s", "\x82\xA0", "\x82\xA0z", "%.0s%d", "%.0s%d ab", "%.0s%d%c", "%.0s%d%c%10.3f|", "%.0s%-9d|", "%%x",
        "%.0s%d%c%e",
    };
    auto tail = [](const std::string& format) {  // what follows the filler, for the messages
        const size_t end = format.find_first_not_of('q');
        return end == std::string::npos ? std::string() : format.substr(end);
    };
    // Growing the filler one character at a time moves the end of the buffer through different
    // points of the tails.
    for (int n = 495; n <= 530; ++n) {
        const std::string filler(static_cast<size_t>(n), 'q');
        // The last five formats bring the filler in through a string field instead of literal
        // text.
        const std::vector<std::string> formats = {filler + tails[0], filler + tails[1], filler + tails[2],
                                                  filler + tails[3], filler + tails[4], filler + tails[5],
                                                  filler + tails[6], filler + tails[7], filler + tails[8],
                                                  filler + tails[9], filler + tails[10], "%s!", "%s%d", "%8s",
                                                  "<%-6s>%c", "%s\x82\xA0"};
        for (const std::string& format : formats) {
            // Both strings are new for each format, so the capacities compared below come from
            // this one call and not from earlier growth.
            ZKStdString text(heap.get()), expected(heap.get());
            const zk_int32 result = FormatStdString(text, format.c_str(), filler.c_str(), 1234567, 'z', 2.5);
            const zk_int32 reference = TwoPassFormat(expected, format.c_str(), filler.c_str(), 1234567, 'z', 2.5);
            ASSERT_EQ(result, reference) << n << " " << tail(format);
            ASSERT_EQ(std::string(text.data(), text.size()), std::string(expected.data(), expected.size()))
                << n << " " << tail(format);
            ASSERT_EQ(text.capacity(), expected.capacity()) << n << " " << tail(format);
        }
        const std::u16string wideFiller(static_cast<size_t>(n), u'q');
        // The wide form gets the same treatment with a number cut off, literal text after it, and
        // the filler as a string field.
        for (const std::u16string& format : {wideFiller + u"%d", wideFiller + u"%.0s%d ab", std::u16string(u"%s!")}) {
            ZKStdWString text(heap.get()), expected(heap.get());
            const zk_int32 result = FormatStdWString(text, format.c_str(), wideFiller.c_str(), 1234567);
            const zk_int32 reference = TwoPassFormat(expected, format.c_str(), wideFiller.c_str(), 1234567);
            ASSERT_EQ(result, reference) << n;
            ASSERT_EQ(std::u16string(text.data(), text.size()), std::u16string(expected.data(), expected.size())) << n;
        }
    }
}

}  // namespace ZKStringFormatTest
