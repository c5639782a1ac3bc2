/*
 * Checks the zlib compression and decompression streams against plain zlib in both directions,
 * then seeking with and without a seek table, and the table record byte by byte. Streams are
 * mostly made from a text such as "algorithm=deflate;level=6", then opened on a memory stream,
 * written or read, and closed. GetResult gives the sizes after that, while GetError answers -1 for
 * a stream that is not attached. CompressWith prepares the packed data, and the record where one
 * is wanted, for the seek tests.
 */
#include "ClassLibrary/IO/Compression/ZlibCompressionStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"
#include "ClassLibrary/IO/Compression/ZlibDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibSeekableDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"
#include "ClassLibrary/IO/Compression/DeflateTestSupport.h"
#include "Fixtures/PanicText.h"

namespace ZlibCompressionStreamTest {

using Bytes = ZKTest::DeflateBytes;
template <class T>
using Owned = ZKTest::OwnedDeflateObject<T>;
using ZKTest::ReadAll;

using ZKTest::DeflateSampleData;

// Compresses data through a stream made from text, writing in pieces of piece bytes.
Bytes CompressWith(const char* text, const Bytes& data, zk_uint32 piece, Bytes* attribute = nullptr) {
    // The record is asked for only when the caller has a place for it.
    ZKTest::DeflatePacked packed = ZKTest::DeflateCompress(text, data, piece, attribute != nullptr);
    if (attribute != nullptr) *attribute = packed.record;
    return packed.data;
}

TEST(ZlibCompressionStream, EmptyDataIsAValidEightByteStream) {
    Owned<ZKCM::ZKCompressionStream> stream(ZKCM::CreateCompressionStream("algorithm=deflate;level=1"));
    ZKIO::ZKMemoryOutputStream output(nullptr, 64, true, 0);
    EXPECT_EQ(stream->GetError(), -1);  // detached
    ASSERT_TRUE(stream->Open(&output));
    EXPECT_FALSE(stream->Open(&output));  // already attached
    EXPECT_EQ(stream->GetError(), 0);
    // Close has to finish the zlib stream even though nothing was written; otherwise uncompress
    // below would find it incomplete.
    stream->Close();
    ZKCM::ZKCompressionResult result;
    stream->GetResult(&result);
    EXPECT_EQ(result.GetUncompressedSize(), 0u);
    // The eight bytes are the 2-byte zlib header, 2 bytes for an empty final block and the 4-byte
    // Adler-32 checksum.
    EXPECT_EQ(result.GetCompressedSize(), 8u);
    ASSERT_EQ(output.GetSize(), 8u);
    zk_uint8 out[4];
    // uncompress reads this as the room available and overwrites it with the length produced, here
    // 0.
    uLongf outSize = sizeof(out);
    EXPECT_EQ(uncompress(out, &outSize, output.GetData(), 8), Z_OK);
    EXPECT_EQ(outSize, 0u);
    EXPECT_EQ(stream->GetAttribute(), nullptr);  // no table without the seek-table flag

    ZKIO::ZKMemoryOutputStream closed;
    // An output stream that was never opened is refused, and the failed Open leaves the compressor
    // detached, so the Write below takes no bytes.
    EXPECT_FALSE(stream->Open(&closed));
    EXPECT_EQ(stream->Write("x", 1), 0u);  // detached
}

TEST(ZlibCompressionStream, OutputInflatesWithPlainZlibAndTheOtherWayRound) {
    const Bytes data = DeflateSampleData(100000);
    // Ours to zlib's: small and large writes, and a flush in the middle that must not break it.
    Owned<ZKCM::ZKCompressionStream> stream(ZKCM::CreateCompressionStream("algorithm=deflate;level=9"));
    ZKIO::ZKMemoryOutputStream output(nullptr, 1024, true, 0);
    ASSERT_TRUE(stream->Open(&output));
    EXPECT_EQ(stream->Write(data.data(), 1000), 1000u);
    stream->Flush();
    EXPECT_EQ(stream->Write(data.data() + 1000, 99000), 99000u);
    stream->Close();
    ZKCM::ZKCompressionResult result;
    // Read after Close, because the compressed size is complete only once the end of the zlib
    // stream has been written.
    stream->GetResult(&result);
    EXPECT_EQ(result.GetUncompressedSize(), data.size());
    EXPECT_EQ(result.GetCompressedSize(), output.GetSize());
    Bytes inflated(data.size());
    uLongf inflatedSize = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, output.GetData(), output.GetSize()), Z_OK);
    EXPECT_EQ(inflatedSize, data.size());
    EXPECT_EQ(inflated, data);

    // zlib's to ours, read in odd pieces, then -1 for good.
    Bytes packed(compressBound(static_cast<uLong>(data.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    ASSERT_EQ(compress2(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
    Owned<ZKCM::ZKDecompressionStream> reader(ZKCM::CreateDecompressionStream("algorithm=deflate;level=6"));
    ZKIO::ZKMemoryInputStream input(packed.data(), static_cast<zk_uint32>(packedSize));
    ASSERT_TRUE(reader->Open(&input, nullptr));
    // 100000 is not a multiple of 777: after 128 full reads 544 bytes are left, so the last read
    // is a short one.
    EXPECT_EQ(ReadAll(reader.get(), 777), data);
    zk_uint8 byte;
    EXPECT_EQ(reader->Read(&byte, 1), -1);
    EXPECT_EQ(reader->GetError(), 0);  // a clean end
    reader->GetResult(&result);
    EXPECT_EQ(result.GetUncompressedSize(), data.size());
    EXPECT_EQ(result.GetCompressedSize(), packedSize);
    reader->Close();
    // Read answers -1 both at the end of the data and when detached. GetError tells the two apart:
    // 0 for the end, -1 for a closed stream.
    EXPECT_EQ(reader->GetError(), -1);
    EXPECT_EQ(reader->Read(&byte, 1), -1);
}

TEST(ZlibSeekableDecompressionStream, WithoutATableSeeksDecodeAgainFromTheStart) {
    const Bytes data = DeflateSampleData(50000);
    const Bytes packed = CompressWith("algorithm=deflate;level=6", data, 50000);
    Owned<ZKCM::ZKSeekableDecompressionStream> reader(
        ZKCM::CreateSeekableDecompressionStream("algorithm=deflate;level=6"));
    ZKIO::ZKMemoryInputStream input(packed.data(), static_cast<zk_uint32>(packed.size()));
    ASSERT_TRUE(reader->Open(&input, nullptr));

    zk_uint8 buffer[100];
    ASSERT_EQ(reader->Read(buffer, 100), 100);
    ASSERT_TRUE(reader->Seek(1000, 0));
    EXPECT_EQ(reader->GetPosition(), 1000u);
    ASSERT_EQ(reader->Read(buffer, 100), 100);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 1000, 100));
    // From the current position (1100): 250 back lands on 850, not on 250.
    ASSERT_TRUE(reader->Seek(-250, 1));
    EXPECT_EQ(reader->GetPosition(), 850u);
    ASSERT_EQ(reader->Read(buffer, 100), 100);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 850, 100));
    // The position is 950 after the last read, so the target would be negative; it is held at 0
    // and the seek still succeeds.
    ASSERT_TRUE(reader->Seek(-100000, 1));
    EXPECT_EQ(reader->GetPosition(), 0u);
    // Only origins 0, the start, and 1, the current position, are supported.
    EXPECT_FALSE(reader->Seek(0, 2));
    EXPECT_FALSE(reader->Seek(0, 3));

    ASSERT_TRUE(reader->Seek(49990, 0));
    // Only 10 of the 50000 bytes remain behind 49990. The short count comes first, and -1 only
    // with the next read.
    EXPECT_EQ(reader->Read(buffer, 100), 10);
    EXPECT_EQ(reader->Read(buffer, 100), -1);
    EXPECT_TRUE(reader->IsAtEnd());
    // The end stays until the stream is opened again, seek or no seek.
    EXPECT_TRUE(reader->Seek(0, 0));
    EXPECT_EQ(reader->Read(buffer, 100), -1);
    reader->Close();
    EXPECT_EQ(reader->GetError(), -1);
    EXPECT_FALSE(reader->Seek(0, 0));
    // The first pass left the input at its end. Open reads from where the input stands, so it must
    // be rewound first.
    input.Seek(0, 0);
    ASSERT_TRUE(reader->Open(&input, nullptr));
    EXPECT_EQ(reader->Read(buffer, 100), 100);
}

TEST(ZlibCompressionStream, SeekTableGivesBlockPositionsThatItsReaderFollows) {
    // Four blocks of 4096: zeros (deflated), noise (stored), text (deflated), a short noisy tail (stored).
    Bytes data(4096, 0);
    const Bytes noise = ZKTest::RandomData(4096, 3);
    const Bytes text = DeflateSampleData(4096);
    const Bytes tail = ZKTest::RandomData(100, 4);
    data.insert(data.end(), noise.begin(), noise.end());
    data.insert(data.end(), text.begin(), text.end());
    data.insert(data.end(), tail.begin(), tail.end());
    Bytes record;
    // Writes of 1000 bytes do not line up with blocks of 4096: the fifth runs from 4000 to 5000.
    // The blocks must come from blockSize, not from the size of the writes.
    const Bytes packed = CompressWith("algorithm=deflate;level=5;seekTable=1;blockSize=4096", data, 1000, &record);

    // 40 bytes stand before the entries and each entry takes 16, so four blocks make 104, the
    // length checked at offset 4 below.
    ASSERT_EQ(record.size(), 40u + 16u * 4);
    const zk_uint8* r = record.data();
    EXPECT_EQ(0, std::memcmp(r, "DCA\0", 4));
    EXPECT_EQ(ZKCM::LoadBigEndian32(r + 4), 104u);
    EXPECT_EQ(0, std::memcmp(r + 8, "ZldT", 4));
    EXPECT_EQ(ZKCM::LoadBigEndian32(r + 12), 0x00010000u);
    EXPECT_EQ(ZKCM::LoadBigEndian32(r + 16), 32u);
    EXPECT_EQ(ZKCM::LoadBigEndian32(r + 20), 16u);
    EXPECT_EQ(ZKCM::LoadBigEndian32(r + 24), 4096u);
    EXPECT_EQ(ZKCM::LoadBigEndian32(r + 28), 6u * 16);
    EXPECT_EQ(ZKCM::LoadBigEndian32(r + 32), 4u);
    // 1 marks a deflated block and 0 a stored one, in the order in which the data was put
    // together.
    const zk_uint32 flags[4] = {1, 0, 1, 0};
    zk_uint64 previous = 0;
    for (int k = 0; k < 4; ++k) {
        const zk_uint8* entry = r + 40 + 16 * k;
        // The position is 64 bits wide, stored as two big-endian halves with the high one first.
        const zk_uint64 position = (zk_uint64(ZKCM::LoadBigEndian32(entry)) << 32) | ZKCM::LoadBigEndian32(entry + 4);
        EXPECT_EQ(ZKCM::LoadBigEndian32(entry + 8), flags[k]) << k;
        if (k == 0) {
            EXPECT_EQ(position, 0u);
        } else if (k == 2) {
            EXPECT_EQ(position - previous, 4096u) << "a stored block takes its own length";
        } else if (k == 3) {
            // Nothing follows the last block, so its length is the distance from its position to
            // the end of the packed data.
            EXPECT_EQ(packed.size() - position, 100u) << "the last block is stored";
        }
        EXPECT_GE(position, previous);
        previous = position;
    }

    Owned<ZKCM::ZKSeekableDecompressionStream> reader(
        ZKCM::CreateSeekableDecompressionStream("algorithm=deflate;level=5"));
    ZKIO::ZKMemoryInputStream input(packed.data(), static_cast<zk_uint32>(packed.size()));
    const ZKCM::ZKCompressionAttribute* attribute = ZKCM::ZKCompressionAttribute::FromBytes(record.data());
    // One target in each block. The last, 12338, lies 50 bytes before the end of the data at
    // 12388.
    for (zk_uint64 target : {zk_uint64(7), zk_uint64(4096 + 7), zk_uint64(8192 + 4000), zk_uint64(12288 + 50)}) {
        SCOPED_TRACE(target);
        // The input is not rewound between turns, so the seek has to reach the block through its
        // position in the table.
        ASSERT_TRUE(reader->Open(&input, attribute));
        ASSERT_TRUE(reader->Seek(static_cast<zk_int64>(target), 0));
        EXPECT_EQ(reader->GetPosition(), target);
        // Each block is read by itself: the data runs to the end of the block that holds the target.
        const zk_uint64 blockEnd = std::min<zk_uint64>((target / 4096 + 1) * 4096, data.size());
        const Bytes out = ReadAll(reader.get(), 1000);
        ASSERT_EQ(out.size(), blockEnd - target);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin() + static_cast<long>(target)));
        reader->Close();
    }
    // Relative seeks are made absolute: from 4100, +4100 lands in block 2.
    ASSERT_TRUE(reader->Open(&input, attribute));
    ASSERT_TRUE(reader->Seek(4100, 0));
    ASSERT_TRUE(reader->Seek(4100, 1));
    EXPECT_EQ(reader->GetPosition(), 8200u);
    zk_uint8 buffer[16];
    ASSERT_EQ(reader->Read(buffer, 16), 16);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 8200, 16));
    // 16384 / 4096 is block 4, while the table holds blocks 0 to 3.
    EXPECT_FALSE(reader->Seek(4 * 4096, 0));  // the end of the table is no block
    reader->Close();

    // A table whose count does not fit its record is refused rather than read.
    Bytes lying = record;
    // Five entries would need 40 + 5 * 16 = 120 bytes, but the record still states 104.
    ZKCM::StoreBigEndian32(lying.data() + 32, 5);
    EXPECT_FALSE(reader->Open(&input, ZKCM::ZKCompressionAttribute::FromBytes(lying.data())));
}

TEST(ZlibCompressionStream, DescribesItsProfileAndNamesResults) {
    ZKCM::ZKCompressionProfile profile;
    profile.Set("DFLT", 4, 1, 4096, 7);
    ZKCM::Zlib::ZlibCompressionStream stream(&profile, GetSystemHeapAllocator());
    // The shared profile rules run for both codecs in DeflateCodecTest.
    ZKCM::ZKCompressionProfile described;
    ASSERT_TRUE(stream.GetProfile(&described));
    // Numbers in the profile are big-endian, so its length of 32 appears as 0, 0, 0, 32 behind the
    // two four-byte tags.
    const zk_uint8 expected[32] = {'D', 'C', 'P', 0, 'D', 'F', 'L', 'T', 0, 0, 0, 32, 4, 0, 0, 0,
                                   0,   0,   0,   0, 0,   0,   0,   0,   0, 0, 0, 0,  0, 1, 1, 0};
    EXPECT_EQ(0, std::memcmp(described.bytes, expected, 32));
    EXPECT_EQ(std::u16string(ZKCM::Zlib::ZlibStreamUtil::GetResultName(Z_DATA_ERROR)), u"Z_DATA_ERROR");
    // 7 is not a zlib return code, so there is no name to give and the call must panic; PanicText
    // returns the message for comparison.
    EXPECT_EQ(ZKTest::PanicText([] { ZKCM::Zlib::ZlibStreamUtil::GetResultName(7); }),
              "zlib logical error: can't reach here!");
}

}  // namespace ZlibCompressionStreamTest
