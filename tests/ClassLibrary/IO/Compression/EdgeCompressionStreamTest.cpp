/*
 * Packs sample bytes with the Edge compression stream, checks the blocks and the big-endian seek
 * table it leaves, and hands both to the decompression streams to get the bytes back. The table
 * record has a 44-byte header and then 16 bytes per block: a 64-bit offset, the stored length and
 * a flag word. Tests that need an odd or broken table patch a copy of such a record at these
 * places. The record is fetched once the compression stream is closed, and a reader's Open needs
 * it next to the packed bytes, because block size, offsets and lengths come from it.
 */
#include "ClassLibrary/IO/Compression/EdgeCompressionStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Compression/EdgeDecompressionStream.h"
#include "ClassLibrary/IO/Compression/EdgeSeekableDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"
#include "ClassLibrary/IO/Compression/DeflateTestSupport.h"
#include "Fixtures/PanicText.h"

namespace EdgeCompressionStreamTest {

using Bytes = ZKTest::DeflateBytes;
template <class T>
using Owned = ZKTest::OwnedDeflateObject<T>;
using ZKTest::ReadAll;
using ZKCM::LoadBigEndian32;

using ZKTest::DeflateMixedData;

// The "EgdT" entries of what a stream made.
struct Packed : ZKTest::DeflatePacked {
    // Entry 1 starts at 44 + 16 = 60: offset in bytes 60 to 67, high word first, stored length at
    // 68, flags at 72. The index is not checked against the block count.
    zk_uint64 Offset(int k) const {
        const zk_uint8* e = record.data() + 44 + 16 * k;
        return (zk_uint64(LoadBigEndian32(e)) << 32) | LoadBigEndian32(e + 4);
    }
    zk_uint32 Stored(int k) const { return LoadBigEndian32(record.data() + 44 + 16 * k + 8); }
    // 1 marks a deflated block, 0 one kept as it was.
    zk_uint32 Flags(int k) const { return LoadBigEndian32(record.data() + 44 + 16 * k + 12); }
};

Packed Compress(const char* text, const Bytes& data, zk_size_t piece) {
    Packed packed;
    static_cast<ZKTest::DeflatePacked&>(packed) = ZKTest::DeflateCompress(text, data, piece, true);
    return packed;
}

const char kEdge1[] = "algorithm=deflate_edge;level=1";

// 65546 random bytes make one full block of 65536 and one of 10. Deflate would not shrink them, so
// both are stored, and the record is 44 + 2 x 16 = 76 bytes long.
TEST(EdgeCompressionStream, IncompressibleBlocksAreStoredAndFilledToTheAlignment) {
    const Bytes data = ZKTest::RandomData(65546, 1);
    const Packed packed = Compress(kEdge1, data, 5000);
    const zk_uint8* r = packed.record.data();
    ASSERT_EQ(packed.record.size(), 76u);
    EXPECT_EQ(0, std::memcmp(r, "DCA\0", 4));
    EXPECT_EQ(LoadBigEndian32(r + 4), 76u);
    EXPECT_EQ(0, std::memcmp(r + 8, "EgdT", 4));
    // The version word selects the layout: with this value the count is at 36, the alignment at 40
    // and the entries start at 44.
    EXPECT_EQ(LoadBigEndian32(r + 12), 0x00010100u);
    EXPECT_EQ(LoadBigEndian32(r + 16), 36u);
    EXPECT_EQ(LoadBigEndian32(r + 20), 16u);
    EXPECT_EQ(LoadBigEndian32(r + 24), 65536u);
    EXPECT_EQ(LoadBigEndian32(r + 28), 10u);  // the last block's length
    EXPECT_EQ(LoadBigEndian32(r + 32), 36u + 32);
    EXPECT_EQ(LoadBigEndian32(r + 36), 2u);
    EXPECT_EQ(ZKCM::LoadBigEndian16(r + 40), 16);
    EXPECT_EQ(packed.Offset(0), 0u);
    EXPECT_EQ(packed.Offset(1), 65536u);
    EXPECT_EQ(packed.Stored(0), 65536u);
    EXPECT_EQ(packed.Stored(1), 10u);
    EXPECT_EQ(packed.Flags(0), 0u);
    EXPECT_EQ(packed.Flags(1), 0u);
    // The last block is filled too: its 10 bytes get 6 zeros to reach 16, which makes 65552. The
    // compressed count below includes them, while the stored length in the entry stays 10.
    ASSERT_EQ(packed.data.size(), 65536u + 10 + 6);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), packed.data.begin()));
    EXPECT_EQ(packed.data[65546], 0);
    EXPECT_EQ(packed.data[65551], 0);
    EXPECT_EQ(packed.uncompressed, 65546u);
    EXPECT_EQ(packed.compressed, 65552u);
}

TEST(EdgeCompressionStream, DeflatedBlocksReadBackWhole) {
    const Bytes zeros(100000, 0);
    const Packed packed = Compress(kEdge1, zeros, 100000);
    ASSERT_EQ(LoadBigEndian32(packed.record.data() + 36), 2u);
    EXPECT_EQ(packed.Flags(0), 1u);
    EXPECT_EQ(packed.Flags(1), 1u);
    // Rounds the stored length up to a multiple of 16: 65 would give 80 / 16 * 16 = 80, and 64
    // stays 64 because 79 / 16 is 4.
    EXPECT_EQ(packed.Offset(1), (packed.Stored(0) + 15) / 16 * 16);
    EXPECT_EQ(packed.data.size(), packed.Offset(1) + (packed.Stored(1) + 15) / 16 * 16);
    EXPECT_EQ(LoadBigEndian32(packed.record.data() + 28), 100000u - 65536);

    Owned<ZKCM::ZKDecompressionStream> reader(ZKCM::CreateDecompressionStream(kEdge1));
    ZKIO::ZKMemoryInputStream input(packed.data.data(), static_cast<zk_uint32>(packed.data.size()));
    ASSERT_TRUE(reader->Open(&input, packed.Attribute()));
    EXPECT_EQ(ReadAll(reader.get(), 65536), zeros);
    zk_uint8 byte;
    EXPECT_EQ(reader->Read(&byte, 1), -1);
    ZKCM::ZKCompressionResult result;
    reader->GetResult(&result);
    EXPECT_EQ(result.GetUncompressedSize(), 100000u);
    EXPECT_EQ(result.GetCompressedSize(), packed.data.size());  // the fill after the last block counts
}

TEST(EdgeDecompressionStream, RoundTripsWithAnyReadSizeBlockSizeAndAlignment) {
    struct Case {
        const char* text;
        zk_size_t blockSize;
        zk_size_t size;
        zk_uint32 piece;
    };
    const Case cases[] = {
        {kEdge1, 65536, 300000, 1000},
        {kEdge1, 65536, 65536 * 2, 65536},  // ends exactly on a block boundary
        {"algorithm=deflate_edge;level=9;createSeekTable=true;blocksize=32768;alignsize=2048", 32768, 200000, 70000},
        {"algorithm=deflate_edge;level=5;createSeekTable=true;blocksize=1000;alignsize=3", 1000, 10007, 333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The data alternates in the compressor's own block size, so a block is wholly text or
        // wholly noise and the flags of blocks 0 and 1 can be foretold. Writing in pieces of 4099
        // keeps the writes out of step with the blocks.
        const Bytes data = DeflateMixedData(c.size, c.blockSize);
        const Packed packed = Compress(c.text, data, 4099);
        const zk_uint32 count = LoadBigEndian32(packed.record.data() + 36);
        // Rounds up, so 10007 bytes in blocks of 1000 need 11, while 131072 bytes in blocks of
        // 65536 need exactly 2 and get no empty third.
        ASSERT_EQ(count, (c.size + c.blockSize - 1) / c.blockSize);
        const zk_uint32 alignment = ZKCM::LoadBigEndian16(packed.record.data() + 40);
        for (zk_uint32 k = 0; k < count; ++k) EXPECT_EQ(packed.Offset(static_cast<int>(k)) % alignment, 0u);
        EXPECT_EQ(packed.Flags(0), 1u);  // text blocks deflate
        if (count > 1) {
            EXPECT_EQ(packed.Flags(1), 0u);  // noise is stored
        }

        ZKIO::ZKMemoryInputStream input(packed.data.data(), static_cast<zk_uint32>(packed.data.size()));
        // Both readers are made from kEdge1 even for data packed with blocks of 1000 and an
        // alignment of 3; they can read it since they take the layout from the record, not from
        // their own text.
        Owned<ZKCM::ZKDecompressionStream> reader(ZKCM::CreateDecompressionStream(kEdge1));
        ASSERT_TRUE(reader->Open(&input, packed.Attribute()));
        EXPECT_EQ(ReadAll(reader.get(), c.piece), data);
        EXPECT_EQ(reader->GetError(), 0);  // a clean end

        // The forward reader has used the input up, so it goes back to the start before the second
        // one opens it.
        input.Seek(0, 0);
        Owned<ZKCM::ZKSeekableDecompressionStream> seekable(ZKCM::CreateSeekableDecompressionStream(kEdge1));
        ASSERT_TRUE(seekable->Open(&input, packed.Attribute()));
        EXPECT_EQ(ReadAll(seekable.get(), c.piece), data);
        EXPECT_EQ(seekable->GetError(), 0);
    }
}

TEST(EdgeDecompressionStream, ReadsTheOtherTableLayout) {
    const Bytes data = DeflateMixedData(150000, 65536);
    const Packed packed = Compress(kEdge1, data, 150000);
    // Same table in the layout of any other version: count at 32, alignment at 36, entries from 40.
    const zk_uint32 count = LoadBigEndian32(packed.record.data() + 36);
    // 150000 bytes make 3 blocks, so 40 + 48 = 88 bytes. What is not set below stays zero, among
    // it the word at 28 that gives the last block's length in the first layout; the reader still
    // has to return the last 18928 bytes.
    Bytes other(40 + 16 * count, 0);
    std::memcpy(other.data(), packed.record.data(), 12);
    ZKCM::StoreBigEndian32(other.data() + 4, static_cast<zk_uint32>(other.size()));
    ZKCM::StoreBigEndian32(other.data() + 12, 0x00010000);
    ZKCM::StoreBigEndian32(other.data() + 24, 65536);
    ZKCM::StoreBigEndian32(other.data() + 32, count);
    ZKCM::StoreBigEndian16(other.data() + 36, 16);
    // The entries have the same form in both layouts and just start 4 bytes earlier here.
    std::memcpy(other.data() + 40, packed.record.data() + 44, 16 * count);

    ZKIO::ZKMemoryInputStream input(packed.data.data(), static_cast<zk_uint32>(packed.data.size()));
    Owned<ZKCM::ZKDecompressionStream> reader(ZKCM::CreateDecompressionStream(kEdge1));
    ASSERT_TRUE(reader->Open(&input, ZKCM::ZKCompressionAttribute::FromBytes(other.data())));
    EXPECT_EQ(ReadAll(reader.get(), 50000), data);
}

TEST(EdgeSeekableDecompressionStream, SeeksToBlocksAndWithinThem) {
    const Bytes data = DeflateMixedData(200000, 65536);
    const Packed packed = Compress(kEdge1, data, 200000);
    ZKIO::ZKMemoryInputStream input(packed.data.data(), static_cast<zk_uint32>(packed.data.size()));
    Owned<ZKCM::ZKSeekableDecompressionStream> reader(ZKCM::CreateSeekableDecompressionStream(kEdge1));
    ASSERT_TRUE(reader->Open(&input, packed.Attribute()));

    zk_uint8 buffer[64];
    // Into block 1: the input goes to the block's offset and 5 bytes are decoded and dropped.
    ASSERT_TRUE(reader->Seek(65536 + 5, 0));
    EXPECT_EQ(reader->GetPosition(), 65536u + 5);
    EXPECT_EQ(input.GetPosition(), packed.Offset(1) + 5);  // block 1 is stored: the 5 bytes come straight off it
    ASSERT_EQ(reader->Read(buffer, 64), 64);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 65536 + 5, 64));
    // Relative seeks count from where the stream is (65605), back into block 0.
    ASSERT_TRUE(reader->Seek(-1000, 1));
    // 65605 - 1000 = 64605, which is below 65536 and so in block 0.
    EXPECT_EQ(reader->GetPosition(), 65536u + 5 + 64 - 1000);
    ASSERT_EQ(reader->Read(buffer, 64), 64);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 65536 + 5 + 64 - 1000, 64));
    // Block 2 starts at 131072, so 8928 bytes have to be decoded and dropped before the first one
    // is returned.
    ASSERT_TRUE(reader->Seek(140000, 0));  // in the deflated block 2
    ASSERT_EQ(reader->Read(buffer, 64), 64);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 140000, 64));

    EXPECT_FALSE(reader->Seek(65536 * 4, 0));  // block size x count: no block there
    // Origin 2 is refused even for distance 0; the origins accepted here are 0, from the start,
    // and 1, from the current position.
    EXPECT_FALSE(reader->Seek(0, 2));
    ASSERT_TRUE(reader->Seek(-5, 1));  // a refused seek leaves the position; this goes from there
    ASSERT_TRUE(reader->Seek(199990, 0));
    // 10 bytes are left before 200000: the short count comes first, and -1 with the read after it.
    EXPECT_EQ(reader->Read(buffer, 64), 10);
    EXPECT_EQ(reader->Read(buffer, 64), -1);
    EXPECT_TRUE(reader->IsAtEnd());
    EXPECT_TRUE(reader->Seek(0, 0));
    EXPECT_EQ(reader->Read(buffer, 64), -1);  // the end holds until Close and Open
}

TEST(EdgeDecompressionStream, RefusesTablesItCannotUse) {
    const Bytes data = DeflateMixedData(70000, 65536);
    const Packed packed = Compress(kEdge1, data, 70000);
    ZKIO::ZKMemoryInputStream input(packed.data.data(), static_cast<zk_uint32>(packed.data.size()));
    Owned<ZKCM::ZKDecompressionStream> reader(ZKCM::CreateDecompressionStream(kEdge1));
    Owned<ZKCM::ZKSeekableDecompressionStream> seekable(ZKCM::CreateSeekableDecompressionStream(kEdge1));

    EXPECT_FALSE(reader->Open(&input, nullptr));
    EXPECT_FALSE(seekable->Open(&input, nullptr));
    EXPECT_EQ(reader->GetError(), -1);  // nothing attached
    Bytes zeroBlockSize = packed.record;
    // Faults in the header make Open itself fail: a block size of 0 here, then 3 entries claimed
    // where the record has room for 2 (44 + 48 = 92, against 76), then a record size of 20, less
    // than the header.
    ZKCM::StoreBigEndian32(zeroBlockSize.data() + 24, 0);
    EXPECT_FALSE(reader->Open(&input, ZKCM::ZKCompressionAttribute::FromBytes(zeroBlockSize.data())));
    Bytes tooMany = packed.record;
    ZKCM::StoreBigEndian32(tooMany.data() + 36, 3);
    EXPECT_FALSE(reader->Open(&input, ZKCM::ZKCompressionAttribute::FromBytes(tooMany.data())));
    Bytes shortRecord = packed.record;
    ZKCM::StoreBigEndian32(shortRecord.data() + 4, 20);
    EXPECT_FALSE(seekable->Open(&input, ZKCM::ZKCompressionAttribute::FromBytes(shortRecord.data())));

    // Entries that cannot be honoured end the stream at their block instead of being read blindly.
    struct Case {
        const char* name;
        int entry;
        // Byte within the entry: 4 is the low word of the offset, 8 the stored length.
        zk_uint32 at;
        zk_uint32 value;
        // True when entry 1 is hit: block 0 is then read before the fault is met. With entry 0
        // hit, nothing comes out.
        bool someDataFirst;
    };
    const Case cases[] = {
        {"deflated block longer than the input buffer", 0, 8, 65537, false},
        {"stored block longer than a block", 1, 8, 65537, true},
        {"block behind the data", 1, 4, 0xFFFFFF00u, true},
        {"offset that goes back", 1, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = packed.record;
        ZKCM::StoreBigEndian32(bad.data() + 44 + 16 * c.entry + c.at, c.value);
        input.Seek(0, 0);
        // Open takes these tables, as the header is in order; an entry is judged when its block is
        // reached.
        ASSERT_TRUE(reader->Open(&input, ZKCM::ZKCompressionAttribute::FromBytes(bad.data())));
        const Bytes out = ReadAll(reader.get(), 4096);
        EXPECT_EQ(out.size() > 0, c.someDataFirst);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
        EXPECT_LT(out.size(), data.size());
        reader->Close();
    }
    // An empty table has no block to read.
    Bytes empty(44, 0);
    // The header alone: size 44 and count 0 agree with each other, so Open succeeds and the first
    // read answers -1.
    std::memcpy(empty.data(), packed.record.data(), 44);
    ZKCM::StoreBigEndian32(empty.data() + 4, 44);
    ZKCM::StoreBigEndian32(empty.data() + 36, 0);
    input.Seek(0, 0);
    ASSERT_TRUE(reader->Open(&input, ZKCM::ZKCompressionAttribute::FromBytes(empty.data())));
    zk_uint8 byte;
    EXPECT_EQ(reader->Read(&byte, 1), -1);
}

TEST(EdgeCompressionStream, DescribesItsProfileAndTakesDefaults) {
    ZKCM::ZKCompressionProfile profile;
    profile.Set("EDGE", 3, 1, 4096, 2048);
    ZKCM::Edge::EdgeCompressionStream stream(&profile, GetSystemHeapAllocator());
    ZKCM::ZKCompressionProfile described;
    // Code and level come from the given profile, but the flag, block size and alignment described
    // are 0, 65536 and 16 and not the 1, 4096 and 2048 passed in.
    ASSERT_TRUE(stream.GetProfile(&described));
    EXPECT_TRUE(described.HasAlgorithm("EDGE"));
    EXPECT_EQ(described.GetLevel(), 3);
    EXPECT_EQ(described.GetSeekTableFlag(), 0);
    EXPECT_EQ(described.GetBlockSize(), 65536u);
    EXPECT_EQ(described.GetAlignment(), 16);
    // The shared profile rules run for both codecs in DeflateCodecTest; only the seekable Edge
    // stream panics for a null heap.
    EXPECT_EQ(ZKTest::PanicText([&] { ZKCM::Edge::EdgeSeekableDecompressionStream s(&profile, nullptr); }),
              "Invalid Parameter");

    // A hand-made profile with block size and alignment 0 takes the defaults instead of looping.
    ZKCM::ZKCompressionProfile zero;
    zero.Set("EDGE", 1, 0, 0, 0);
    ZKCM::Edge::EdgeCompressionStream defaults(&zero, GetSystemHeapAllocator());
    ZKIO::ZKMemoryOutputStream output(nullptr, 1024, true, 0);
    ASSERT_TRUE(defaults.Open(&output));
    // 70000 bytes go past the default block size, so the stream has to finish one block and start
    // a second.
    const Bytes data = ZKTest::RandomData(70000, 5);
    EXPECT_EQ(defaults.Write(data.data(), 70000), 70000u);
    defaults.Close();
    ASSERT_NE(defaults.GetAttribute(), nullptr);
    const zk_uint8* r = defaults.GetAttribute()->GetBytes();
    EXPECT_EQ(LoadBigEndian32(r + 24), 65536u);
    EXPECT_EQ(ZKCM::LoadBigEndian16(r + 40), 16);
}

}  // namespace EdgeCompressionStreamTest
