/*
 * Follows values and text from the writer classes down to a recording sink, checking both the
 * bytes that arrive and the sizes in which they are handed over. The endian writer decides byte
 * order, the plain writer passes values through, and the character writer converts UTF-16 text to
 * an encoding. Return values need care: for converted text they count source bytes, not the bytes
 * that reach the sink.
 */
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/IO/ScriptedStream.h"
#include "ClassLibrary/IO/ZKCharacterOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"

namespace ZKOutputStreamWriterTest {

using ZKTest::RecordingOutputStream;

// A writer that keeps the sizes reaching its sink, to watch the base class funnel.
class SizeWriter : public ZKIO::ZKWriter {
public:
    // One entry per WriteRaw call, so the way a long fill is cut up stays visible after the bytes
    // are joined.
    std::vector<zk_uint32> sizes;
    std::string bytes;
    zk_uint32 WriteRaw(const void* data, zk_uint32 size) override {
        sizes.push_back(size);
        bytes.append(static_cast<const char*>(data), size);
        return size;
    }
    void Flush() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
};

std::string Utf16Bytes(const std::u16string& text) {
    // Takes the units as they lie in memory, two bytes each, so the expected text has the host's
    // byte order.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

TEST(ZKEndianOutputStreamWriter, ValuesGoOutInTheChosenByteOrder) {
    RecordingOutputStream little, big;
    ZKIO::ZKEndianOutputStreamWriter le(&little, ZKIO::kLittleEndian);
    ZKIO::ZKEndianOutputStreamWriter be(&big, ZKIO::kBigEndian);
    // The casts choose the overload and with it the width; a bare 0x1234 would be an int.
    EXPECT_EQ(le.Write(zk_uint16(0x1234)), 2u);
    EXPECT_EQ(be.Write(zk_uint16(0x1234)), 2u);
    EXPECT_EQ(little.bytes, "\x34\x12");
    EXPECT_EQ(big.bytes, "\x12\x34");

    big.bytes.clear();
    EXPECT_EQ(be.Write(zk_int32(-2)), 4u);
    EXPECT_EQ(be.Write(zk_uint64(0x0102030405060708ull)), 8u);
    EXPECT_EQ(be.Write(1.0f), 4u);
    EXPECT_EQ(be.Write(2.0), 8u);
    EXPECT_EQ(be.Write(u"AB", 2), 4u);  // each unit swapped
    EXPECT_EQ(be.Write(zk_uint8(7)), 1u);
    // The length 29 = 4 + 8 + 4 + 8 + 4 + 1 must be given, because the literal contains zero bytes
    // and would otherwise end at the first of them.
    EXPECT_EQ(big.bytes, std::string("\xFF\xFF\xFF\xFE"
                                     "\x01\x02\x03\x04\x05\x06\x07\x08"
                                     "\x3F\x80\x00\x00"
                                     "\x40\x00\x00\x00\x00\x00\x00\x00"
                                     "\x00\x41\x00\x42"
                                     "\x07",
                                     29));
    EXPECT_EQ(be.WriteReversed("\x01\x02\x03", 3), 3u);
    EXPECT_EQ(big.bytes.substr(29), "\x03\x02\x01");
    // In spite of the name, the little-endian writer sends these bytes in their given order; the
    // big-endian one turns them round.
    EXPECT_EQ(le.WriteReversed("\x01\x02\x03", 3), 3u);
    EXPECT_EQ(little.bytes.substr(2), "\x01\x02\x03");
}

TEST(ZKEndianOutputStreamWriter, BigEndianStopsAtTheFirstByteNotTaken) {
    // The sink has room for three bytes. The big-endian path offers one byte at a time, so AA, BB
    // and CC are taken and DD is refused.
    RecordingOutputStream sink(3);
    ZKIO::ZKEndianOutputStreamWriter writer(&sink, ZKIO::kBigEndian);
    EXPECT_EQ(writer.Write(zk_uint32(0xAABBCCDD)), 3u);
    EXPECT_EQ(sink.bytes, "\xAA\xBB\xCC");
    EXPECT_EQ(sink.writes.size(), 4u);  // the fourth byte was offered once and refused
}

TEST(ZKOutputStreamWriter, WriteFillGoesOutInChunksAndTextWithoutTerminator) {
    RecordingOutputStream sink;
    ZKIO::ZKOutputStreamWriter writer(&sink);
    EXPECT_EQ(writer.WriteFill(300), 300u);
    EXPECT_EQ(sink.writes, (std::vector<zk_uint32>{128, 128, 44}));
    EXPECT_EQ(sink.bytes, std::string(300, '\0'));

    SizeWriter base;
    EXPECT_EQ(base.WriteFill(2500), 2500u);
    // The base class cuts at 1024, giving 1024 + 1024 + 452 = 2500, while the stream writer above
    // cuts at 128.
    EXPECT_EQ(base.sizes, (std::vector<zk_uint32>{1024, 1024, 452}));

    sink.bytes.clear();
    EXPECT_EQ(writer.Write("key"), 3u);
    EXPECT_EQ(writer.Write(u"=v"), 4u);
    EXPECT_EQ(writer.Write(true), 1u);
    EXPECT_EQ(writer.Write('c'), 1u);
    EXPECT_EQ(writer.Write(zk_int16(-1)), 2u);
    // The literal is split after \x01 because 'c' is a hex digit and would be read as part of the
    // escape. The total is 3 + 4 + 1 + 1 + 2 = 11 bytes.
    EXPECT_EQ(sink.bytes, std::string("key=\0v\0\x01" "c\xFF\xFF", 11));
    writer.Flush();
    EXPECT_EQ(sink.flushes, 1);
    // The copy shares the underlying stream, so closing it closes the original writer too.
    ZKIO::ZKOutputStreamWriter second(writer);
    second.Close();
    EXPECT_FALSE(writer.IsOpen());
}

TEST(ZKCharacterOutputStreamWriter, EncodesUtf16TextInEveryEncoding) {
    // 128 three-byte characters overflow one 256-byte chunk; the rest follows in the next.
    const std::u16string kana(128, u'\u3042');
    RecordingOutputStream utf8Sink;
    ZKIO::ZKCharacterOutputStreamWriter utf8(&utf8Sink, 0);
    // The answer is 128 units of 2 bytes, 256, although 128 * 3 = 384 bytes go out. At most 85
    // whole characters fit in a 256-byte chunk, so a character must not be split at its edge.
    EXPECT_EQ(utf8.Write(kana.data(), 128), 256u);
    EXPECT_EQ(utf8Sink.bytes.size(), 384u);
    std::string expected;
    for (int i = 0; i < 128; ++i) expected += "\xE3\x81\x82";
    EXPECT_EQ(utf8Sink.bytes, expected);

    RecordingOutputStream cpSink;
    ZKIO::ZKCharacterOutputStreamWriter cp932(&cpSink, 3);
    // Two units count as 4 although three bytes come out: two for the kana and one for the letter.
    EXPECT_EQ(cp932.Write(u"\u3042A"), 4u);
    EXPECT_EQ(cpSink.bytes, "\x82\xA0" "A");

    RecordingOutputStream rawSink;
    ZKIO::ZKCharacterOutputStreamWriter raw(&rawSink, 1);
    EXPECT_EQ(raw.Write(u"hi"), 4u);
    EXPECT_EQ(rawSink.bytes, Utf16Bytes(u"hi"));
    EXPECT_EQ(raw.GetEncoding(), 1);
}

TEST(ZKCharacterOutputStreamWriter, TextWithoutAFormEndsTheWriteWithAShortCount) {
    RecordingOutputStream sink;
    ZKIO::ZKCharacterOutputStreamWriter latin1(&sink, 2);
    // The count is 2 units * 2 bytes = 4 of 10. The "cd" after the kana could be encoded but is
    // not tried, so the output has no gap.
    EXPECT_EQ(latin1.Write(u"ab\u3042cd"), 4u);  // the kana has no form: only "ab" is written
    EXPECT_EQ(sink.bytes, "ab");

    RecordingOutputStream unknownSink;
    ZKIO::ZKCharacterOutputStreamWriter unknown(&unknownSink, 9);
    EXPECT_EQ(unknown.Write(u"ab"), 0u);
    EXPECT_TRUE(unknownSink.bytes.empty());
}

}  // namespace ZKOutputStreamWriterTest
