#include "ClassLibrary/Core/Text/ZKStringFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/BufferHeap.h"

namespace ZKStringFormatTest {

using namespace ZKTX;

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
    EXPECT_EQ(FormatStdString(narrow, "%.1f%%", 99.25), 5);
    EXPECT_EQ(std::string(narrow.data(), narrow.size()), "99.2%");
    EXPECT_EQ(narrow.GetEncoding(), CS_UTF8);

    ZKStdWString wide(heap.get());
    EXPECT_EQ(FormatStdWString(wide, u"%s:%hS:%x", u"\u3042", "n", 255), 6);
    EXPECT_EQ(std::u16string(wide.data(), wide.size()), u"\u3042:n:ff");
    EXPECT_EQ(FormatStdWString(wide, u""), 0);
    EXPECT_TRUE(wide.empty());
}

TEST(ZKStringFormat, StrictFormsKeepTheGivenCapacity) {
    ZKTest::BufferHeap heap(8192);
    ZKStdString text(heap.get());
    EXPECT_EQ(Strict(text, 8, "%d", 123), 3);
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(std::string(text.data(), text.size()), std::string("123\0\0\0\0\0", 8));

    EXPECT_EQ(Strict(text, 3, "%d", 12345), -1);
    EXPECT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], '\0');

    EXPECT_EQ(Strict(text, 0, "%d", 1), 0);
    EXPECT_TRUE(text.empty());

    ZKStdWString wide(heap.get());
    EXPECT_EQ(StrictWide(wide, 4, u"%s", u"abcdef"), 3);
    EXPECT_EQ(std::u16string(wide.data(), wide.size()), std::u16string(u"abc\0", 4));
    EXPECT_EQ(StrictWide(wide, 4, u"ab%3d", 7), -1);
}

}  // namespace ZKStringFormatTest
