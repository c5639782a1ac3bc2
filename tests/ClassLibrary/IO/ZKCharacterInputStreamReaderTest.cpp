/*
 * Checks a reader that turns a byte stream in UTF-8, code page 932 or UTF-16 into UTF-16 units.
 * Each test scripts the source bytes, wraps them in a reader with an encoding number and compares
 * the units, counts and state flags that come out. Read counts in bytes, while ReadUntil and
 * ReadUntilAny count in units. The reader pulls from a source it was given by address, so the
 * source is declared first and outlives it.
 */
#include "ClassLibrary/IO/ZKCharacterInputStreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/IO/ScriptedStream.h"

namespace ZKCharacterInputStreamReaderTest {

using ZKTest::ScriptedInputStream;

constexpr zk_uint8 kUtf8 = 0;
constexpr zk_uint8 kUtf16 = 1;
constexpr zk_uint8 kCp932 = 3;

// Everything the reader delivers through reads of the given size, as UTF-16.
std::u16string ReadAll(ZKIO::ZKCharacterInputStreamReader& reader, zk_uint32 size) {
    std::u16string text;
    std::string chunk(size, '\0');
    for (;;) {
        // Read answers in bytes, so n / 2 units are made for n copied bytes; this relies on the
        // reader delivering whole units. Zero or a negative answer ends the text.
        const zk_int32 n = reader.Read(chunk.data(), size);
        if (n <= 0) break;
        std::u16string units(n / 2, u'\0');
        std::memcpy(units.data(), chunk.data(), n);
        text += units;
    }
    return text;
}

TEST(ZKCharacterInputStreamReader, DeliversWholeUnitsAndTakesOddSizesOneByteSmaller) {
    ScriptedInputStream source("AB");
    ZKIO::ZKCharacterInputStreamReader reader(&source, kUtf8);
    // The third unit is a marker: 5 bytes of room count as 4, so two units arrive and 0x7777 must
    // stay.
    zk_wchar units[3] = {0, 0, 0x7777};
    EXPECT_EQ(reader.Read(units, 5), 4);
    EXPECT_EQ(units[0], u'A');
    EXPECT_EQ(units[1], u'B');
    EXPECT_EQ(units[2], 0x7777);
    EXPECT_EQ(reader.Read(units, 4), 0);
}

// Text decodes the same whatever size the reads have, also where a character straddles them.
TEST(ZKCharacterInputStreamReader, MultiByteCharactersSurviveEveryReadSize) {
    struct Case {
        zk_uint8 encoding;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {kUtf8, "a\xC3\xA9\xE6\xBC\xA2z", u"a\u00E9\u6F22z"},
        {kCp932, "a\x82\xA0\xB1z", u"a\u3042\uFF71z"},
    };
    for (const Case& c : cases) {
        // A read of 2 bytes has room for one unit, though the source may hold three bytes for it;
        // 1024 takes the whole text at once.
        for (zk_uint32 size : {2u, 4u, 6u, 1024u}) {
            ScriptedInputStream source(c.bytes);
            ZKIO::ZKCharacterInputStreamReader reader(&source, c.encoding);
            EXPECT_EQ(ReadAll(reader, size), c.text) << int(c.encoding) << " size " << size;
            EXPECT_FALSE(reader.HasFailed());
        }
        ScriptedInputStream source(c.bytes);
        ZKIO::ZKCharacterInputStreamReader reader(&source, c.encoding);
        std::u16string byUnit;
        // The flag is tested before the unit is added, so the value returned by the read that
        // fails stays out of the text.
        for (zk_wchar unit = reader.ReadWChar(); !reader.HasFailed(); unit = reader.ReadWChar()) byUnit += unit;
        EXPECT_EQ(byUnit, c.text) << int(c.encoding);
    }
}

TEST(ZKCharacterInputStreamReader, LongTextCrossesTheDecodeWindow) {
    std::string bytes;
    std::u16string text;
    for (int i = 0; i < 700; ++i) {
        bytes += "x\xE3\x81\x82";  // x and U+3042
        text += u"x\u3042";
    }
    ScriptedInputStream source(bytes);
    ZKIO::ZKCharacterInputStreamReader reader(&source, kUtf8);
    EXPECT_EQ(ReadAll(reader, 2048), text);
}

TEST(ZKCharacterInputStreamReader, UndecodableBytesFailTheReaderAndCutOffCharactersEndIt) {
    ScriptedInputStream bad("ok\xFF\xFF\xFF\xFFmore");
    ZKIO::ZKCharacterInputStreamReader reader(&bad, kUtf8);
    zk_wchar units[16];
    EXPECT_EQ(reader.Read(units, sizeof units), 4);  // "ok", then four bytes that are no text
    EXPECT_TRUE(reader.HasFailed());
    zk_wchar line[8];
    EXPECT_EQ(reader.ReadUntil(line, 4, u'\n', true), -1);

    ScriptedInputStream cut("ab\xE6\xBC");  // a three-byte character without its last byte
    ZKIO::ZKCharacterInputStreamReader truncated(&cut, kUtf8);
    EXPECT_EQ(truncated.Read(units, sizeof units), 4);
    EXPECT_EQ(truncated.Read(units, sizeof units), 0);
    EXPECT_FALSE(truncated.IsGood());

    ScriptedInputStream lead("\x82");  // a code-page lead byte and nothing after it
    ZKIO::ZKCharacterInputStreamReader cp932(&lead, kCp932);
    // The lone lead byte yields no unit: the first call gives an empty line, and only the next one
    // reports the end.
    EXPECT_EQ(cp932.ReadUntil(line, 4, u'\n', true), 0);
    EXPECT_EQ(cp932.ReadUntil(line, 4, u'\n', true), -1);
}

TEST(ZKCharacterInputStreamReader, Utf16PassesThroughAndLinesSplitOnDecodedText) {
    // The length is given because the text holds zero bytes, at which a plain literal would stop.
    ScriptedInputStream raw(std::string("h\0i\0", 4));
    ZKIO::ZKCharacterInputStreamReader passthrough(&raw, kUtf16);
    zk_wchar units[4];
    EXPECT_EQ(passthrough.Read(units, 3), 2);
    EXPECT_EQ(units[0], u'h');
    EXPECT_EQ(passthrough.GetEncoding(), kUtf16);
    // The answer is the encoding now in force, not the UTF-16 it replaces.
    EXPECT_EQ(passthrough.SetEncoding(kUtf8), kUtf8);

    ScriptedInputStream lines("\xE6\xBC\xA2\xE5\xAD\x97\n\xC3\xA9;x");
    ZKIO::ZKCharacterInputStreamReader reader(&lines, kUtf8);
    zk_wchar line[8];
    // Six bytes before the newline come back as 2 units; the newline is consumed but left out of
    // the line.
    EXPECT_EQ(reader.ReadUntil(line, 6, u'\n', true), 2);
    EXPECT_EQ(std::u16string(line), u"\u6F22\u5B57");
    EXPECT_EQ(reader.ReadUntilAny(line, 6, u";,", true), 1);
    EXPECT_EQ(std::u16string(line), u"\u00E9");
    EXPECT_EQ(reader.ReadUntil(line, 6, u'\n', true), 1);
    EXPECT_EQ(std::u16string(line), u"x");
}

// A unit the text ends inside is a short read (a caller must not take it for a zero), one with
// nothing left a failed one too; a whole unit after a short one clears the mark.
TEST(ZKCharacterInputStreamReader, AUnitTheTextEndsInsideIsAShortRead) {
    ScriptedInputStream raw(std::string("A\0B", 3));
    ZKIO::ZKCharacterInputStreamReader utf16(&raw, kUtf16);
    EXPECT_EQ(utf16.ReadWChar(), u'A');
    EXPECT_FALSE(utf16.WasLastReadShort());
    utf16.ReadWChar();
    EXPECT_TRUE(utf16.WasLastReadShort());
    EXPECT_FALSE(utf16.HasFailed());

    ScriptedInputStream text("A");
    ZKIO::ZKCharacterInputStreamReader utf8(&text, kUtf8);
    EXPECT_EQ(utf8.ReadWChar(), u'A');
    EXPECT_FALSE(utf8.WasLastReadShort());
    EXPECT_EQ(utf8.ReadWChar(), 0);
    EXPECT_TRUE(utf8.WasLastReadShort());
    EXPECT_TRUE(utf8.HasFailed());
    // Seeking the source itself is enough: the next whole unit clears both marks without any reset
    // of the reader.
    text.Seek(0, 0);
    EXPECT_EQ(utf8.ReadWChar(), u'A');
    EXPECT_FALSE(utf8.WasLastReadShort());
    EXPECT_FALSE(utf8.HasFailed());
}

}  // namespace ZKCharacterInputStreamReaderTest
