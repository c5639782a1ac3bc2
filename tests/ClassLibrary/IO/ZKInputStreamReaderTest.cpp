/*
 * Checks the plain, endian and character readers over memory streams. In typed reads, a source
 * that ends inside a value leaves the missing bytes 0 and marks the read short; the reader fails
 * only when it gets no byte at all. Text goes through ReadUntil and ReadUntilAny, which stop at a
 * delimiter, a full count or the end of the source. The position belongs to the stream and the
 * failed flag to the reader, so readers on one stream move each other along but fail separately.
 */
#include "ClassLibrary/IO/ZKInputStreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/IO/ZKCharacterInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace ZKInputStreamReaderTest {

// A memory stream over its own copy of some bytes.
struct Source {
    // A bare literal ends at its first zero byte, so sources that contain zeros must come as a
    // std::string with a length.
    explicit Source(std::string data) : bytes(std::move(data)), stream(bytes.data(), static_cast<zk_uint32>(bytes.size())) {}
    // Must stay above stream: members are initialised in this order, and stream is built from the
    // address and size of bytes.
    std::string bytes;
    ZKIO::ZKMemoryInputStream stream;
};

std::u16string Wide(const zk_wchar* text, zk_int32 count) { return std::u16string(text, count); }

TEST(ZKEndianInputStreamReader, BigEndianReadsMostSignificantByteFirstAndKeepsShortReads) {
    Source full("\x12\x34\x56\x78");
    ZKIO::ZKEndianInputStreamReader reader(&full.stream, ZKIO::kBigEndian);
    EXPECT_EQ(reader.ReadUInt32(), 0x12345678u);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_FALSE(reader.WasLastReadShort());

    Source half("\x12\x34");
    ZKIO::ZKEndianInputStreamReader shortReader(&half.stream, ZKIO::kBigEndian);
    // The two bytes present keep the top places of the value, and the missing low ones are 0.
    EXPECT_EQ(shortReader.ReadUInt32(), 0x12340000u);
    EXPECT_FALSE(shortReader.HasFailed());
    EXPECT_TRUE(shortReader.WasLastReadShort());

    Source none("");
    ZKIO::ZKEndianInputStreamReader emptyReader(&none.stream, ZKIO::kBigEndian);
    EXPECT_EQ(emptyReader.ReadUInt32(), 0u);
    EXPECT_TRUE(emptyReader.HasFailed());
    EXPECT_TRUE(emptyReader.WasLastReadShort());
    EXPECT_FALSE(emptyReader.IsGood());
}

TEST(ZKEndianInputStreamReader, EveryWidthInBothOrders) {
    const std::string be("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    std::string le(be.rbegin(), be.rend());
    for (zk_int32 endian : {ZKIO::kBigEndian, ZKIO::kLittleEndian}) {
        const std::string& bytes = endian == ZKIO::kBigEndian ? be : le;
        // Little-endian sources are cut from the tail of the reversed bytes: for 2 that is 02 01,
        // which reads as 0x0102 just as 01 02 does in big-endian order. One expected value
        // therefore serves both.
        auto make = [&](size_t n) { return Source(bytes.substr(endian == ZKIO::kBigEndian ? 0 : 8 - n, n)); };
        {
            Source s = make(2);
            ZKIO::ZKEndianInputStreamReader r(&s.stream, endian);
            EXPECT_EQ(r.ReadUInt16(), 0x0102) << endian;
        }
        {
            Source s = make(8);
            ZKIO::ZKEndianInputStreamReader r(&s.stream, endian);
            EXPECT_EQ(r.ReadUInt64(), 0x0102030405060708ull) << endian;
        }
        {
            Source s = make(8);
            ZKIO::ZKEndianInputStreamReader r(&s.stream, endian);
            EXPECT_EQ(r.ReadInt64(), 0x0102030405060708ll) << endian;
        }
    }
    // Floats and wide characters follow the byte order too.
    Source f(std::string("\x3F\x80\x00\x00\x40\x00\x00\x00\x00\x00\x00\x00\x00\x41", 14));
    // The 14 bytes are a float (4), a double (8) and a wide character (2), so the reads must
    // follow in this order.
    ZKIO::ZKEndianInputStreamReader r(&f.stream, ZKIO::kBigEndian);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_EQ(r.ReadDouble(), 2.0);
    EXPECT_EQ(r.ReadWChar(), u'A');
    r.SetEndian(ZKIO::kLittleEndian);
    EXPECT_EQ(r.GetEndian(), ZKIO::kLittleEndian);
}

TEST(ZKEndianInputStreamReader, ReadReversedFillsTheBlockFromItsEnd) {
    Source s("\x01\x02\x03");
    ZKIO::ZKEndianInputStreamReader r(&s.stream, ZKIO::kBigEndian);
    zk_uint8 block[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // The first byte goes to block[3] and the next ones below it. With 3 bytes for 4 places
    // block[0] is not touched, so a caller who needs 0 there must clear it beforehand.
    EXPECT_EQ(r.ReadReversed(block, 4), 3);
    EXPECT_EQ(block[3], 1);
    EXPECT_EQ(block[2], 2);
    EXPECT_EQ(block[1], 3);
    EXPECT_EQ(block[0], 0xEE);
    EXPECT_EQ(r.ReadReversed(block, 4), -1);
}

TEST(ZKInputStreamReader, TypedReadsFailAtTheEndAndRecoverOnTheNextGoodRead) {
    Source s("\x34\x12\x78");
    ZKIO::ZKInputStreamReader reader(&s.stream);
    EXPECT_EQ(reader.ReadUInt16(), 0x1234u);
    EXPECT_FALSE(reader.WasLastReadShort());
    EXPECT_EQ(reader.ReadUInt32(), 0x78u);  // short: high bytes 0, not failed
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_TRUE(reader.WasLastReadShort());
    EXPECT_EQ(reader.ReadInt8(), 0);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_TRUE(reader.WasLastReadShort());
    char line[8];
    // A failed reader refuses text reads with -1, while a typed read tries the stream again and
    // clears the flag once it gets data.
    EXPECT_EQ(reader.ReadUntil(line, 4, '\n', true), -1);
    s.stream.Seek(0, 0);
    EXPECT_EQ(reader.ReadUInt8(), 0x34u);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_TRUE(reader.IsGood());
    EXPECT_EQ(reader.GetRemainingSize(), 2u);
    // Answers the 2 bytes really skipped, unlike the file input stream, which answers the count
    // asked for.
    EXPECT_EQ(reader.Skip(5), 2u);
}

TEST(ZKInputStreamReader, ReadUntilStoresUpToCountPlusOneAndATerminator) {
    Source s("abcdef");
    ZKIO::ZKInputStreamReader reader(&s.stream);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // A count of 3 lets 4 characters and the zero through, so a buffer needs count + 2 places; the
    // later calls pass 6 for 8 places. The # at index 5 shows that nothing more was written.
    EXPECT_EQ(reader.ReadUntil(buffer, 3, '\n', true), 4);
    EXPECT_EQ(std::string(buffer, 6), std::string("abcd\0#", 6));

    Source lines("one\ntwo;three");
    ZKIO::ZKInputStreamReader lineReader(&lines.stream);
    EXPECT_EQ(lineReader.ReadUntil(buffer, 6, '\n', true), 3);
    EXPECT_STREQ(buffer, "one");
    // The delimiter is consumed but not stored: the next read starts at the t of three.
    EXPECT_EQ(lineReader.ReadUntilAny(buffer, 6, ";,", false), 3);
    EXPECT_EQ(std::string(buffer, 3), "two");
    EXPECT_EQ(lineReader.ReadUntilAny(buffer, 6, "\n", true), 5);  // the end of the source ends it
    EXPECT_STREQ(buffer, "three");
    // At the end: nothing stored (no phantom zero), and the reader has failed from then on.
    EXPECT_EQ(lineReader.ReadUntil(buffer, 6, '\n', true), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(lineReader.ReadUntil(buffer, 6, '\n', true), -1);
}

TEST(ZKInputStreamReader, LastCharacterBeforeTheEndByReaderKind) {
    // "ab" then the end: the plain and the character reader store both, the endian reader's wide
    // form stores only the characters the source had more data after.
    Source narrow("ab");
    ZKIO::ZKInputStreamReader plain(&narrow.stream);
    char text[8];
    EXPECT_EQ(plain.ReadUntil(text, 6, '\n', true), 2);
    EXPECT_STREQ(text, "ab");

    zk_wchar wide[8];
    Source utf8("ab");
    ZKIO::ZKCharacterInputStreamReader character(&utf8.stream, 0);
    EXPECT_EQ(character.ReadUntil(wide, 6, u'\n', true), 2);
    EXPECT_EQ(Wide(wide, 3), std::u16string(u"ab\0", 3));
    EXPECT_EQ(character.ReadUntil(wide, 6, u'\n', true), 0);
    EXPECT_EQ(character.ReadUntil(wide, 6, u'\n', true), -1);

    Source utf16(std::string("a\0b\0", 4));
    ZKIO::ZKEndianInputStreamReader endian(&utf16.stream, ZKIO::kLittleEndian);
    // Nothing follows b in the source, so it is not stored and the count is 1.
    EXPECT_EQ(endian.ReadUntil(wide, 6, u'\n', true), 1);
    EXPECT_EQ(Wide(wide, 2), std::u16string(u"a\0", 2));

    Source utf16be(std::string("\0x\0y\0\n\0z", 8));
    ZKIO::ZKEndianInputStreamReader bigEndian(&utf16be.stream, ZKIO::kBigEndian);
    EXPECT_EQ(bigEndian.ReadUntilAny(wide, 6, u";\n", true), 2);
    EXPECT_EQ(Wide(wide, 2), u"xy");
}

TEST(ZKInputStreamReader, ReaderBuiltFromAnotherReadsTheSameStreamWithAFreshFlag) {
    Source s("\x01\x02\x03");
    ZKIO::ZKInputStreamReader first(&s.stream);
    EXPECT_EQ(first.ReadUInt8(), 1u);
    ZKIO::ZKEndianInputStreamReader second(first, ZKIO::kBigEndian);
    // This reader goes on after the byte that first took and uses up 02 03, so the next read
    // through first finds nothing and sets its flag.
    EXPECT_EQ(second.ReadUInt16(), 0x0203u);
    EXPECT_EQ(first.ReadUInt8(), 0u);
    EXPECT_TRUE(first.HasFailed());
    ZKIO::ZKEndianInputStreamReader third(first, ZKIO::kLittleEndian);
    // The flag is not taken over: third starts unfailed although first has failed and the stream
    // is at its end.
    EXPECT_FALSE(third.HasFailed());
    third.Close();
    EXPECT_FALSE(third.IsOpen());
}

}  // namespace ZKInputStreamReaderTest
