/*
 * Checks narrow and wide strings: which heap and encoding each way of building one picks, how text
 * converts between Shift-JIS, UTF-8 and UTF-16, and how formatting replaces or extends a string. A
 * string carries an encoding mark that conversions go by, so the tests compare the raw bytes and
 * the mark separately. Fixture heaps show where a string lives and whether it gave its blocks
 * back, and panics are checked by their text.
 */
#include "ClassLibrary/Core/Text/ZKBasicString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/WordFaceHeap.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/WideText.h"

namespace ZKBasicStringTest {

using namespace ZKTX;

using ZKTest::PanicText;

// Copies by size and not up to a NUL, so zero bytes left in a string would show up in a
// comparison.
std::string Bytes(const ZKString& s) { return std::string(s.data(), s.size()); }
using ZKTest::Text;

TEST(ZKBasicString, ConstructorsPickHeapAndEncoding) {
    ZKTest::BufferHeap heap(4096);
    const ZKWString wideOnHeap(heap.get());
    EXPECT_EQ(wideOnHeap.GetAllocator(), heap.get());
    EXPECT_EQ(wideOnHeap.GetEncoding(), CS_UTF16);
    const ZKString narrowOnHeap(heap.get());
    EXPECT_EQ(narrowOnHeap.GetEncoding(), CS_SHIFT_JIS);

    const ZKString narrow("abc");
    EXPECT_EQ(narrow.GetAllocator(), GetStringSystemAllocator());
    EXPECT_EQ(narrow.GetEncoding(), CS_SHIFT_JIS);
    const ZKString narrowTemporary("abc", OnTemporaryHeap);
    EXPECT_EQ(narrowTemporary.GetAllocator(), GetStringTemporaryAllocator());
    // An empty wide string starts on the temporary heap, one built from a literal on the system
    // heap.
    EXPECT_EQ(ZKWString().GetAllocator(), GetStringTemporaryAllocator());
    EXPECT_EQ(ZKWString(u"x").GetAllocator(), GetStringSystemAllocator());

    // Copies, conversions and sub-strings stay on the source's heap and keep its encoding.
    ZKString utf8(3, "a\xC3\xA9", CS_UTF8, heap.get());
    const ZKString copy(utf8);
    EXPECT_EQ(copy.GetAllocator(), heap.get());
    EXPECT_EQ(copy.GetEncoding(), CS_UTF8);
    // Positions count bytes, not characters: from 1 on come the two bytes of the accented letter.
    const ZKString tail = utf8.substr(1);
    EXPECT_EQ(Bytes(tail), "\xC3\xA9");
    EXPECT_EQ(tail.GetEncoding(), CS_UTF8);
    EXPECT_EQ(tail.GetAllocator(), heap.get());
    // The string has 3 bytes, so 3 would be the last valid start and 4 throws.
    EXPECT_THROW(utf8.substr(4), std::out_of_range);
    const ZKWString wide(utf8);
    EXPECT_EQ(wide.GetAllocator(), heap.get());
    const ZKWString wideCopy(wide, OnSystemHeap);
    EXPECT_EQ(wideCopy.GetAllocator(), GetStringSystemAllocator());
    EXPECT_EQ(Text(wideCopy), u"a\u00E9");

    // (length, text, encoding, heap) with no text gives an empty string.
    const ZKWString none(5, nullptr, CS_SHIFT_JIS, heap.get());
    // The length 5 is ignored when the text is null, but the encoding mark is still taken.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.GetEncoding(), CS_SHIFT_JIS);
}

// The heap is checked on construction, even for an empty string that would need no block.
TEST(ZKBasicString, HeapThatCanNotBackContainersPanics) {
    ZKTest::WordFaceHeap plain(4096, 5001, 0x43);
    EXPECT_EQ(PanicText([&] { ZKWString s(plain.get()); }), "Tried to create container with incompatible heap.");
    EXPECT_EQ(PanicText([&] { ZKString s(0, "", CS_UTF8, plain.get()); }),
              "Tried to create container with incompatible heap.");
}

TEST(ZKBasicString, ShortStringsTakeNoBlockAndLongOnesGiveTheirsBack) {
    ZKTest::BufferHeap heap(4096);
    {
        // Seven wide characters and the terminator take 8 * 2 = 16 bytes, fifteen narrow ones and
        // theirs also 16. Both fit inside the object; the eighth wide character needs a block.
        ZKWString seven(7, u"1234567", CS_UTF16, heap.get());
        ZKString fifteen(15, "123456789012345", CS_SHIFT_JIS, heap.get());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
        seven.push_back(u'8');
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST(ZKBasicString, ShiftJisRoundTripsThroughWide) {
    // 82 A0 is one two-byte character and 41 is "A", so three bytes become two wide characters.
    const ZKString narrow("\x82\xA0\x41");
    const ZKWString wide(narrow);
    EXPECT_EQ(Text(wide), u"\u3042A");
    EXPECT_EQ(wide.GetEncoding(), CS_UTF16);
    const ZKString back(wide);
    EXPECT_EQ(Bytes(back), "\x82\xA0\x41");
    EXPECT_EQ(back.GetEncoding(), CS_SHIFT_JIS);

    // Single bytes without a character become "?" and take nothing after them along.
    EXPECT_EQ(Text(ZKWString(ZKString("\x80" "A"))), u"?A");
    EXPECT_EQ(Text(ZKWString(ZKString("\xFD" "A" "\xFF"))), u"?A?");
}

TEST(ZKBasicString, StoppedConversionsLeaveNoPlaceholders) {
    // U+00A5 has no Shift-JIS form: the text ends there, and no zero bytes are left behind.
    const ZKWString wide(u"A\u00A5B");
    const ZKString narrow(wide);
    EXPECT_EQ(Bytes(narrow), "A");

    ZKString middle("[]");
    // The result counts the bytes inserted, not characters: the first character gives two, the
    // second can't be converted, and the third is not reached.
    EXPECT_EQ(middle.InsertConverted(1, u"\u3042\u00A5\u3044"), 2);
    EXPECT_EQ(Bytes(middle), "[\x82\xA0]");

    // A four-byte UTF-8 sequence stops decoding after what came before it.
    ZKWString w(u"<>");
    // Length -1 takes the text up to its NUL.
    EXPECT_EQ(w.InsertConverted(1, "ab\xF0\x9F\x98\x80", -1, CS_UTF8), 2);
    EXPECT_EQ(Text(w), u"<ab>");
}

TEST(ZKBasicString, InsertConvertedLengthsAndEncodings) {
    ZKWString w(u"xy");
    EXPECT_EQ(w.InsertConverted(1, "\x82\xA0", 0), 0);  // length 0 inserts nothing
    EXPECT_EQ(Text(w), u"xy");
    EXPECT_EQ(w.InsertConverted(1, "\x82\xA0"), 1);  // the wide string's marker: the platform encoding
    EXPECT_EQ(Text(w), u"x\u3042y");
    // The length counts units of the source: 2 of "abc" inserts "ab".
    EXPECT_EQ(w.InsertConverted(0, "abc", 2, CS_UTF8), 2);
    EXPECT_EQ(Text(w), u"abx\u3042y");
    EXPECT_EQ(w.appendConverted("\xE3\x81\x84", -1, CS_UTF8), 1);
    EXPECT_EQ(Text(w), u"abx\u3042y\u3044");
    EXPECT_EQ(w.appendConverted(""), 0);
    EXPECT_EQ(w.InsertConverted(0, "zz", -1, CS_EUC_JP), 0);  // no converter: nothing
    EXPECT_THROW(w.InsertConverted(99, "a", -1, CS_UTF8), std::out_of_range);

    ZKString utf8(0, "", CS_UTF8, GetStringSystemAllocator());
    EXPECT_EQ(utf8.InsertConverted(0, u"\u3042", -1), 3);  // marker: the string's own encoding
    EXPECT_EQ(Bytes(utf8), "\xE3\x81\x82");
    // An encoding given in the call wins over the string's own, so the accented letter goes in as
    // the single byte E9.
    EXPECT_EQ(utf8.InsertConverted(0, u"\u00E9", -1, CS_ISO_8859_1), 1);
    EXPECT_EQ(Bytes(utf8), "\xE9\xE3\x81\x82");
}

TEST(ZKBasicString, ConvertToAndAppendAcrossEncodings) {
    ZKTest::BufferHeap heap(4096);
    const ZKString utf8(3, "\xE3\x81\x82", CS_UTF8, heap.get());

    // Converting to another encoding puts the result on the system heap; asking for the encoding
    // it already has, as below, stays on the source's heap.
    const ZKString sjis = utf8.convertTo(CS_SHIFT_JIS);
    EXPECT_EQ(Bytes(sjis), "\x82\xA0");
    EXPECT_EQ(sjis.GetEncoding(), CS_SHIFT_JIS);
    EXPECT_EQ(sjis.GetAllocator(), GetStringSystemAllocator());
    const ZKString same = utf8.convertTo(CS_UTF8);
    EXPECT_EQ(Bytes(same), Bytes(utf8));
    EXPECT_EQ(same.GetAllocator(), heap.get());

    // Copy into an encoding stays on the source's heap.
    const ZKString inSjis(utf8, CS_SHIFT_JIS);
    EXPECT_EQ(Bytes(inSjis), "\x82\xA0");
    EXPECT_EQ(inSjis.GetEncoding(), CS_SHIFT_JIS);
    EXPECT_EQ(inSjis.GetAllocator(), heap.get());

    const ZKWString wide(u"\u3042");
    const ZKString wideAsUtf8 = wide.convertTo(CS_UTF8);
    EXPECT_EQ(Bytes(wideAsUtf8), "\xE3\x81\x82");
    EXPECT_EQ(wideAsUtf8.GetEncoding(), CS_UTF8);
    // Asked for UTF-16, the narrow result holds Shift-JIS bytes.
    EXPECT_EQ(Bytes(wide.convertTo(CS_UTF16)), "\x82\xA0");

    ZKString target("A");
    // The appended text is converted to the target's encoding: E3 81 82 goes in as 82 A0.
    target.append(utf8);
    EXPECT_EQ(Bytes(target), "A\x82\xA0");
    target.append(ZKString("\x82\xA2"));  // same encoding: plain append
    EXPECT_EQ(Bytes(target), "A\x82\xA0\x82\xA2");
    // This half-width character is the single byte B1 in Shift-JIS.
    target.append(ZKWString(u"\uFF71"));
    EXPECT_EQ(Bytes(target), "A\x82\xA0\x82\xA2\xB1");
    EXPECT_EQ(target.GetEncoding(), CS_SHIFT_JIS);
}

TEST(ZKBasicString, AssignFromAndCountedEquality) {
    ZKTest::BufferHeap heap(4096);
    ZKString target(heap.get());
    const ZKString source(3, "abc", CS_UTF8, GetStringSystemAllocator());
    // Takes over the text and the encoding but stays on the target's own heap.
    target.assignFrom(source);
    EXPECT_EQ(Bytes(target), "abc");
    EXPECT_EQ(target.GetEncoding(), CS_UTF8);
    EXPECT_EQ(target.GetAllocator(), heap.get());

    const ZKWString token(u"level");
    // The count decides what is compared: 5 units of "levelx" match "level", 6 don't. Case
    // matters.
    EXPECT_TRUE(IsEqualCounted(5, u"levelx", token));
    EXPECT_FALSE(IsEqualCounted(6, u"levelx", token));
    EXPECT_FALSE(IsEqualCounted(5, u"Level", token));
    EXPECT_TRUE(IsEqualCounted(0, u"", ZKWString(u"")));
}

TEST(ZKBasicString, FormatReplacesTextAndKeepsEncoding) {
    ZKString s(0, "", CS_UTF8, GetStringSystemAllocator());
    s.format("%s-%04d", "id", 42);
    EXPECT_EQ(Bytes(s), "id-0042");
    EXPECT_EQ(s.GetEncoding(), CS_UTF8);
    s.format("%s", "a text long enough to leave the inline buffer");
    EXPECT_EQ(Bytes(s), "a text long enough to leave the inline buffer");
    s.format("%d", 7);  // shrinks
    EXPECT_EQ(Bytes(s), "7");
    s.format("%s", "");
    EXPECT_TRUE(s.empty());
}

// Formatting overwrites the buffer, so a format text that lies inside it would change while being
// read. A pointer into the middle is caught as well, and the panic comes before the text is
// touched.
TEST(ZKBasicString, FormatWithItsOwnBufferPanics) {
    ZKString s("%d and more text beyond the inline buffer");
    const std::string before = Bytes(s);
    EXPECT_EQ(PanicText([&] { s.format(s.c_str(), 1); }), "format() can not handle oneself as a format string.");
    EXPECT_EQ(PanicText([&] { s.format(s.c_str() + 3, 1); }), "format() can not handle oneself as a format string.");
    EXPECT_EQ(Bytes(s), before);
    // The same holds for a short text kept inside the string object.
    ZKString small("%d");
    EXPECT_EQ(PanicText([&] { small.format(small.c_str(), 1); }),
              "format() can not handle oneself as a format string.");
}

TEST(ZKBasicString, WideFormatSizesTheStringExactly) {
    ZKWString s(GetStringSystemAllocator());
    s.format(u"%s=%d %hS", u"id", 42, "narrow");
    EXPECT_EQ(std::u16string(s.data(), s.size()), u"id=42 narrow");
    const std::u16string longText(600, u'w');  // beyond the formatter's stack buffer
    s.format(u"<%s>", longText.c_str());
    // 600 characters and the two brackets make 602, so the last one is at index 601.
    EXPECT_EQ(s.size(), 602u);
    EXPECT_EQ(s[601], u'>');
    // A null wide argument prints as <NULL>.
    s.format(u"%s", static_cast<const zk_wchar*>(nullptr));
    EXPECT_EQ(std::u16string(s.data(), s.size()), u"<NULL>");
    s.format(u"");
    EXPECT_TRUE(s.empty());

    ZKWString self(u"%d and more text beyond the inline buffer");
    EXPECT_EQ(PanicText([&] { self.format(self.c_str() + 2, 1); }),
              "format() can not handle oneself as a format string.");
}

TEST(ZKBasicString, AppendFormatConvertsFromShiftJis) {
    ZKString utf8(1, "<", CS_UTF8, GetStringSystemAllocator());
    // The formatted text is taken as Shift-JIS and then converted to the string's encoding: 82 A0
    // arrives as E3 81 82. A Shift-JIS string gets the bytes unchanged.
    utf8.appendFormat("%s%d", "\x82\xA0", 5);
    EXPECT_EQ(Bytes(utf8), "<\xE3\x81\x82" "5");
    ZKString sjis("<");
    sjis.appendFormat("%s", "\x82\xA0");
    EXPECT_EQ(Bytes(sjis), "<\x82\xA0");
}

}  // namespace ZKBasicStringTest
