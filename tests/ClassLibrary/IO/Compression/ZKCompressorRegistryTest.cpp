/*
 * Asks the compressor registry for streams and one-shot compressors, by parameter text or by a
 * 32-byte profile, and checks that the right provider, or none, answers. A text goes to the
 * providers in order; the first whose parser accepts it fills a profile, and that provider makes
 * the object from it. Objects are told apart by dynamic type or by the code in their profile, and
 * go back through DeleteObject. Further tests take the two parsers alone, a registry with a third
 * provider, the heap that objects live on, and the status codes of the one-shot pair.
 */
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Compression/EdgeCompressionStream.h"
#include "ClassLibrary/IO/Compression/EdgeDecompressionStream.h"
#include "ClassLibrary/IO/Compression/EdgeSPI.h"
#include "ClassLibrary/IO/Compression/EdgeSeekableDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibSPI.h"
#include "ClassLibrary/IO/Compression/ZlibSeekableDecompressionStream.h"
#include "Fixtures/BufferHeap.h"

namespace ZKCompressorRegistryTest {

using ZKCM::ZKCompressionProfile;

enum class Kind { None, Zlib, Edge };

// Which provider made the object, told by its dynamic type.
template <class ZlibType, class EdgeType, class T>
Kind KindOf(T* object) {
    // None stands for a null object as well as for one of another type, since dynamic_cast of a
    // null pointer gives null.
    Kind kind = Kind::None;
    if (dynamic_cast<ZlibType*>(object) != nullptr) kind = Kind::Zlib;
    if (dynamic_cast<EdgeType*>(object) != nullptr) kind = Kind::Edge;
    // The object is gone after this, so the casts come first and the caller must not use its
    // pointer again. A null from the registry goes this way too.
    ZKCM::DeleteObject(object);
    return kind;
}

Kind CompressionStreamKind(ZKCM::ZKCompressionStream* s) {
    return KindOf<ZKCM::Zlib::ZlibCompressionStream, ZKCM::Edge::EdgeCompressionStream>(s);
}

ZKCompressionProfile MakeProfile(const char* code, zk_uint8 level) {
    ZKCompressionProfile profile;
    profile.Set(code, level, 0, 0, 1);
    return profile;
}

std::vector<zk_uint8> SampleData(zk_size_t size) {
    std::mt19937 random(1234);
    std::vector<zk_uint8> data(size);
    // Compressible text with some noise, so both deflate and its checks have work to do.
    for (zk_size_t i = 0; i < size; ++i)
        data[i] = (i % 7 == 0) ? static_cast<zk_uint8>(random()) : static_cast<zk_uint8>("greyvault"[i % 9]);
    return data;
}

TEST(ZKCompressorRegistry, ParameterTextsChooseTheProviderOrNothing) {
    struct Case {
        const char* text;
        Kind kind;
    };
    // In the refused texts the algorithm is spelled with a capital, not first or split by spaces,
    // or the level is absent or outside 1 to 9; the answer is then no object, not a panic.
    const Case cases[] = {
        {"algorithm=deflate;level=1", Kind::Zlib},
        {"algorithm=deflate_edge;level=1", Kind::Edge},
        {"  ;algorithm=deflate\tlevel=9\n", Kind::Zlib},  // leading separators, other separators
        {"algorithm=deflate;level==5", Kind::Zlib},      // runs of '=' cut as one
        {"algorithm=Deflate;level=1", Kind::None},
        {"level=1;algorithm=deflate", Kind::None},
        {"algorithm = deflate;level=1", Kind::None},
        {"algorithm=deflate;level=10", Kind::None},
        {"algorithm=deflate;level=-1", Kind::None},
        {"algorithm=deflate;level=0", Kind::None},  // parses, but nothing is made from level 0
        {"algorithm=deflate", Kind::None},
        {"", Kind::None},
        {nullptr, Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(CompressionStreamKind(ZKCM::CreateCompressionStream(c.text)), c.kind);
    }
}

TEST(ZKCompressorRegistry, EveryKindOfObjectComesFromTheNamedProvider) {
    for (const char* text : {"algorithm=deflate;level=1", "algorithm=deflate_edge;level=1"}) {
        SCOPED_TRACE(text);
        const Kind want = std::strstr(text, "edge") != nullptr ? Kind::Edge : Kind::Zlib;
        EXPECT_EQ(CompressionStreamKind(ZKCM::CreateCompressionStream(text)), want);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((KindOf<ZKCM::Zlib::ZlibDecompressionStream, ZKCM::Edge::EdgeDecompressionStream>(
                      ZKCM::CreateDecompressionStream(text))),
                  want);
        EXPECT_EQ((KindOf<ZKCM::Zlib::ZlibSeekableDecompressionStream, ZKCM::Edge::EdgeSeekableDecompressionStream>(
                      ZKCM::CreateSeekableDecompressionStream(text))),
                  want);

        // One-shot objects are not told apart by type here: the code in the compressor's profile
        // names the provider, and the decompressor is just checked to exist.
        ZKCM::ZKCompressor* compressor = ZKCM::CreateCompressor(text);
        ASSERT_NE(compressor, nullptr);
        ZKCompressionProfile profile;
        ASSERT_TRUE(compressor->GetProfile(&profile));
        EXPECT_TRUE(profile.HasAlgorithm(want == Kind::Edge ? "EDGE" : "DFLT"));
        ZKCM::DeleteObject(compressor);
        ZKCM::ZKDecompressor* decompressor = ZKCM::CreateDecompressor(text);
        ASSERT_NE(decompressor, nullptr);
        ZKCM::DeleteObject(decompressor);
    }
}

TEST(ZKCompressorRegistry, ProfilesChooseTheProviderByCodeMagicAndLevel) {
    const ZKCompressionProfile deflate = MakeProfile("DFLT", 1);
    const ZKCompressionProfile edge = MakeProfile("EDGE", 9);
    EXPECT_EQ(CompressionStreamKind(ZKCM::CreateCompressionStream(&deflate)), Kind::Zlib);
    EXPECT_EQ(CompressionStreamKind(ZKCM::CreateCompressionStream(&edge)), Kind::Edge);

    ZKCompressionProfile other = MakeProfile("LZMA", 1);
    EXPECT_EQ(CompressionStreamKind(ZKCM::CreateCompressionStream(&other)), Kind::None);
    ZKCompressionProfile noMagic = deflate;
    // Byte 3 is the zero that ends the "DCP" tag; code and level stay good, so the tag alone
    // causes the refusal.
    noMagic.bytes[3] = 'X';
    EXPECT_EQ(CompressionStreamKind(ZKCM::CreateCompressionStream(&noMagic)), Kind::None);
    for (zk_uint8 level : {zk_uint8(0), zk_uint8(10)}) {
        const ZKCompressionProfile bad = MakeProfile("DFLT", level);
        EXPECT_EQ(CompressionStreamKind(ZKCM::CreateCompressionStream(&bad)), Kind::None);
        EXPECT_EQ(ZKCM::CreateDecompressor(&bad), nullptr);
    }
    // A bare nullptr would fit both the text and the profile overload, so the cast picks one.
    EXPECT_EQ(ZKCM::CreateSeekableDecompressionStream(static_cast<const ZKCompressionProfile*>(nullptr)), nullptr);
}

TEST(ZKCompressorRegistry, ZlibParserFillsTheWholeProfile) {
    ZKCM::Zlib::ZlibSPI zlib;
    ZKCompressionProfile profile;
    // A byte the parser leaves alone would keep 0xEE and fail the comparison of the 32 bytes.
    std::memset(&profile, 0xEE, sizeof(profile));
    ASSERT_TRUE(zlib.ParseParameter("algorithm=deflate;level=6", &profile));
    // Tag in bytes 0 to 3, code in 4 to 7, level 6 in byte 12 and flag in 13; the block size is
    // the word at 16 and the alignment the two bytes at 28, big-endian, here 0 and 1.
    const zk_uint8 plain[32] = {'D', 'C', 'P', 0, 'D', 'F', 'L', 'T', 0, 0, 0, 32, 6, 0, 0, 0,
                                0,   0,   0,   0, 0,   0,   0,   0,   0, 0, 0, 0,  0, 1, 1, 0};
    EXPECT_EQ(0, std::memcmp(profile.bytes, plain, 32));

    struct Case {
        const char* text;
        zk_uint8 level, flag;
        zk_uint32 blockSize;
    };
    // The third and fourth tokens count by place, not by key: a third token with a key turns the
    // seek table on, and the fourth one's value is the block size. An absent or zero size then
    // becomes 65536, while without a seek table it stays 0.
    const Case cases[] = {
        {"algorithm=deflate;level=0", 0, 0, 0},
        {"algorithm=deflate;level=1;anything=x;whatever=4096", 1, 1, 4096},
        {"algorithm=deflate;level=1;k;v=4096", 1, 1, 4096},
        {"algorithm=deflate;level=2;k", 2, 1, 65536},
        {"algorithm=deflate;level=3;k=v;n=0", 3, 1, 65536},
        {"algorithm=deflate;level=4;=v;n=4096", 4, 0, 0},  // an empty third key asks for nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The one profile is used again for each text, so a leftover would show: the last case
        // expects 0 and 0 right after 1 and 65536.
        ASSERT_TRUE(zlib.ParseParameter(c.text, &profile));
        EXPECT_TRUE(profile.HasAlgorithm("DFLT"));
        EXPECT_EQ(profile.GetLevel(), c.level);
        EXPECT_EQ(profile.GetSeekTableFlag(), c.flag);
        EXPECT_EQ(profile.GetBlockSize(), c.blockSize);
        EXPECT_EQ(profile.GetAlignment(), 1);
    }
    EXPECT_FALSE(zlib.ParseParameter("algorithm=deflate;level=1", nullptr));
    // "deflate" begins "deflate_edge", so the name has to match to its end.
    EXPECT_FALSE(zlib.ParseParameter("algorithm=deflate_edge;level=1", &profile));
}

TEST(ZKCompressorRegistry, EdgeParserFillsTheWholeProfile) {
    ZKCM::Edge::EdgeSPI edge;
    ZKCompressionProfile profile;
    ASSERT_TRUE(edge.ParseParameter(
        "algorithm=deflate_edge;level=9;createSeekTable=true;blocksize=32768;alignsize=2048", &profile));
    // 32768 is 0x8000 and lands in bytes 18 and 19; 2048 is 0x0800 and lands in 28 and 29.
    const zk_uint8 full[32] = {'D', 'C', 'P', 0,    'E', 'D', 'G', 'E', 0, 0, 0, 32, 9, 1, 0, 0,
                               0,   0,   0x80, 0x00, 0,   0,   0,   0,   0, 0, 0, 0,  8, 0, 1, 0};
    EXPECT_EQ(0, std::memcmp(profile.bytes, full, 32));

    struct Case {
        const char* text;
        zk_uint8 flag;
        zk_uint32 blockSize;
        zk_uint16 alignment;
    };
    // With createSeekTable given, later keys count: size and align are passed over and the
    // defaults 65536 and 16 stay. TRUE works as well as true, yes does not. An alignment of 65536
    // does not fit into 16 bits and gives the default, not the 0 that plain truncation would
    // leave.
    const Case cases[] = {
        {"algorithm=deflate_edge;level=1", 0, 65536, 16},
        {"algorithm=deflate_edge;level=1;createSeekTable=TRUE", 1, 65536, 16},
        {"algorithm=deflate_edge;level=1;createSeekTable=yes", 0, 65536, 16},
        {"algorithm=deflate_edge;level=1;createSeekTable=true;size=4096;align=64", 1, 65536, 16},
        {"algorithm=deflate_edge;level=1;createSeekTable=true;blocksize;alignsize=65536", 1, 65536, 16},
        // Without the seek-table key, the fifth token's value is the alignment whatever its key.
        {"algorithm=deflate_edge;level=1;other=1;blocksize=4096;anything=32", 0, 65536, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(edge.ParseParameter(c.text, &profile));
        EXPECT_TRUE(profile.HasAlgorithm("EDGE"));
        EXPECT_EQ(profile.GetSeekTableFlag(), c.flag);
        EXPECT_EQ(profile.GetBlockSize(), c.blockSize);
        EXPECT_EQ(profile.GetAlignment(), c.alignment);
    }
}

TEST(ZKCompressorRegistry, RegisterKeepsOrderAndRefusesDuplicates) {
    // A provider that accepts every text but makes nothing: asked after the built-ins, it answers
    // only texts they refuse, and its null answer stands.
    struct Greedy : ZKCM::Zlib::ZlibSPI {
        int parsed = 0;
        ZKCM::ZKCompressionStream* CreateCompressionStream(const ZKCompressionProfile*, ZKKR::ZKAllocator*) override {
            return nullptr;
        }
        bool ParseParameter(const char*, ZKCompressionProfile* profile) override {
            ++parsed;
            profile->Set("GRDY", 1, 0, 0, 1);
            return true;
        }
    } greedy;
    // The registry is given a pointer to greedy, which is declared first and therefore destroyed
    // last.
    ZKCM::ZKCompressorRegistry registry;
    EXPECT_EQ(registry.GetProviderCount(), 2u);
    EXPECT_TRUE(registry.Register(&greedy));
    // The same pointer again and null are refused, and neither adds to the count: 2 + 1 stays 3.
    EXPECT_FALSE(registry.Register(&greedy));
    EXPECT_FALSE(registry.Register(nullptr));
    EXPECT_EQ(registry.GetProviderCount(), 3u);

    EXPECT_EQ(CompressionStreamKind(registry.CreateCompressionStream("algorithm=deflate;level=1", nullptr)), Kind::Zlib);
    EXPECT_EQ(greedy.parsed, 0);
    // The capital D makes both built-ins refuse, so greedy parses once. Its create call gives
    // null, and that is the answer.
    EXPECT_EQ(registry.CreateCompressionStream("algorithm=Deflate;level=1", nullptr), nullptr);
    EXPECT_EQ(greedy.parsed, 1);
}

TEST(ZKCompressorRegistry, ObjectsLiveOnTheGivenHeapAndGoBackToIt) {
    ZKTest::BufferHeap heap(1 << 20);
    // The baseline: after DeleteObject the count must be back here, or a block was left behind.
    const zk_uint32 before = heap->GetAllocatedBlockCount();
    for (const char* text : {"algorithm=deflate;level=5", "algorithm=deflate_edge;level=5"}) {
        ZKCM::ZKCompressor* compressor = ZKCM::CreateCompressor(text, heap.get());
        ASSERT_NE(compressor, nullptr);
        EXPECT_TRUE(heap->IsAllocatedBlock(compressor));
        zk_uint8 out[256];
        EXPECT_EQ(compressor->Compress(out, sizeof(out), "abc", 3), 0);  // buffers and zlib memory too
        // The compressor itself is one block; the working memory of Compress has to come from the
        // same heap, so more than one is added.
        EXPECT_GT(heap->GetAllocatedBlockCount(), before + 1);
        ZKCM::DeleteObject(compressor);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), before);
    }
    // 256 bytes are too few for either object; creation then answers null.
    ZKTest::BufferHeap tiny(256);
    EXPECT_EQ(ZKCM::CreateCompressor("algorithm=deflate;level=5", tiny.get()), nullptr);
    EXPECT_EQ(ZKCM::CreateSeekableDecompressionStream("algorithm=deflate_edge;level=5", tiny.get()), nullptr);
}

TEST(ZKDefaultCompressor, RoundTripAndStatusCodes) {
    const std::vector<zk_uint8> data = SampleData(50000);
    ZKCM::ZKCompressor* compressor = ZKCM::CreateCompressor("algorithm=deflate;level=6");
    ZKCM::ZKDecompressor* decompressor = ZKCM::CreateDecompressor("algorithm=deflate;level=6");
    ASSERT_NE(compressor, nullptr);
    ASSERT_NE(decompressor, nullptr);

    // compressBound is zlib's upper limit for the output of its own one-shot calls at this length,
    // so the first Compress has room enough even if the data did not shrink.
    std::vector<zk_uint8> packed(compressBound(static_cast<uLong>(data.size())));
    ASSERT_EQ(compressor->Compress(packed.data(), static_cast<zk_uint32>(packed.size()), data.data(),
                                   static_cast<zk_uint32>(data.size())),
              0);
    ZKCM::ZKCompressionResult result;
    ASSERT_EQ(compressor->GetResult(&result), &result);
    EXPECT_TRUE(result.HasMagic());
    EXPECT_EQ(result.GetUncompressedSize(), data.size());
    // Kept apart because result is filled again by the decompressor below, and later calls still
    // need the size.
    const zk_uint32 packedSize = result.GetCompressedSize();
    ASSERT_GT(packedSize, 0u);
    ASSERT_LT(packedSize, data.size());

    std::vector<zk_uint8> unpacked(data.size());
    EXPECT_EQ(decompressor->Decompress(unpacked.data(), static_cast<zk_uint32>(unpacked.size()), packed.data(),
                                       packedSize, 0),
              0);
    EXPECT_EQ(unpacked, data);
    decompressor->GetResult(&result);
    EXPECT_EQ(result.GetUncompressedSize(), data.size());
    EXPECT_EQ(result.GetCompressedSize(), packedSize);

    // A destination that cannot take the whole output is a failure, not a cut success.
    EXPECT_EQ(compressor->Compress(packed.data(), packedSize - 1, data.data(), static_cast<zk_uint32>(data.size())),
              -65535);
    // No room at all gets the same status as one byte too few; a null pointer gets another one,
    // -65529. These attempts may have overwritten packed, so the calls after them expect refusals
    // and no data.
    EXPECT_EQ(compressor->Compress(packed.data(), 0, data.data(), static_cast<zk_uint32>(data.size())), -65535);
    EXPECT_EQ(compressor->Compress(nullptr, 100, data.data(), 10), -65529);
    EXPECT_EQ(compressor->Compress(packed.data(), 100, nullptr, 10), -65529);
    EXPECT_EQ(decompressor->Decompress(nullptr, 10, packed.data(), packedSize, 0), -65529);
    // The one-shot decompressor has no seek table to give, so Edge data cannot be opened that way.
    ZKCM::ZKDecompressor* edge = ZKCM::CreateDecompressor("algorithm=deflate_edge;level=6");
    ASSERT_NE(edge, nullptr);
    // Making the object succeeds; the failure comes with the first Decompress, under a status of
    // its own.
    EXPECT_EQ(edge->Decompress(unpacked.data(), 10, packed.data(), packedSize, 0), -65536);
    ZKCM::DeleteObject(edge);
    ZKCM::DeleteObject(compressor);
    ZKCM::DeleteObject(decompressor);
}

}  // namespace ZKCompressorRegistryTest
