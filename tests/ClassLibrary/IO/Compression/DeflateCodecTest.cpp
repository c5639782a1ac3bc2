// The behaviour both deflate codecs share, run once per codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/IO/Compression/DeflateSeekTable.h"
#include "ClassLibrary/IO/Compression/DeflateTestSupport.h"
#include "ClassLibrary/IO/Compression/EdgeCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"
#include "ClassLibrary/IO/Compression/ZlibCompressionStream.h"
#include "Fixtures/PanicText.h"

namespace DeflateCodecTest {

using Bytes = ZKTest::DeflateBytes;

// One damaged input: the first size bytes of bytes (which may be corrupt).
struct Damaged {
    std::string name;
    // Borrowed: points at packed.data or corrupt of the DamageSet that holds the case. A copied
    // set would keep pointers into the old one, so a set is filled in place through a reference.
    const Bytes* bytes;
    zk_size_t size;
    bool dry;     // the input answers 0 at its end instead of -1
    bool prefix;  // what comes out is a true prefix of the data (always so for cut data)
    // False does not forbid a short result; it just drops the check. Zlib data cut inside its
    // checksum may already have given out all 60000 bytes.
    bool shorter;  // and is shorter than the data
};

// Sample data, what the codec made of it, a corrupt copy and the inputs to try.
struct DamageSet {
    Bytes data;
    ZKTest::DeflatePacked packed;
    Bytes corrupt;
    std::vector<Damaged> cases;
    zk_uint32 piece = 4096;
    // Zlib data is packed without a record, and an empty vector has no bytes to wrap, so Open then
    // gets null.
    const ZKCM::ZKCompressionAttribute* Attribute() const {
        return packed.record.empty() ? nullptr : packed.Attribute();
    }
};

void ZlibDamage(DamageSet& set) {
    set.data = ZKTest::DeflateSampleData(60000);
    set.packed = ZKTest::DeflateCompress("algorithm=deflate;level=6", set.data, 60000, false);
    const Bytes& packed = set.packed.data;
    set.corrupt = packed;
    // XOR with a value other than zero changes each of the 32 bytes. They start at the middle, so
    // the header stays intact and decoding gets going before it meets them.
    for (zk_size_t i = packed.size() / 2; i < packed.size() / 2 + 32; ++i) set.corrupt[i] ^= 0x5A;
    // Corrupt data may decode to anything before the fault shows.
    set.cases = {
        {"cut, input answers -1", &packed, packed.size() / 2, false, true, false},
        {"cut, input answers 0", &packed, packed.size() / 2, true, true, false},
        {"cut in the checksum", &packed, packed.size() - 2, true, true, false},
        {"corrupt", &set.corrupt, set.corrupt.size(), false, false, false},
        {"header only", &packed, 2, false, true, false},
    };
}

void EdgeDamage(DamageSet& set) {
    set.data = ZKTest::DeflateMixedData(200000, 65536);
    set.packed = ZKTest::DeflateCompress("algorithm=deflate_edge;level=1", set.data, 200000, true);
    // Does not divide the 65536-byte blocks, so requests fall across block borders.
    set.piece = 30000;
    ZKCM::DeflateSeekTable table;
    // Deflated lengths are not known beforehand, so the cuts and the corrupt bytes are placed by
    // the offsets in the stream's own table.
    ASSERT_EQ(ZKCM::DeflateSeekTable::Decode(set.packed.record.data(), static_cast<zk_uint32>(set.packed.record.size()),
                                             ZKCM::kEdgeSeekTableLayout, table),
              ZKCM::DeflateSeekTable::Status::kDecoded);
    // 200000 bytes in blocks of 65536 make three full blocks and one of 3392. DeflateMixedData
    // starts with text and alternates, so blocks 0 and 2 deflate while 1 and 3 are stored, which
    // the cases below rely on.
    ASSERT_EQ(table.count, 4u);
    const Bytes& packed = set.packed.data;
    set.corrupt = packed;
    // Inside the deflated block 2.
    for (zk_size_t i = table.GetOffset(2) + 20; i < table.GetOffset(2) + 60; ++i) set.corrupt[i] ^= 0xA5;
    // Unlike the zlib set, even corrupt data must give a true, shorter prefix: blocks 0 and 1 lie
    // before the damage, and no wrong byte of block 2 may come out.
    set.cases = {
        {"cut inside a deflated block", &packed, table.GetOffset(2) + 100, false, true, true},
        {"cut inside a deflated block, input answers 0", &packed, table.GetOffset(2) + 100, true, true, true},
        {"cut inside a stored block, input answers 0", &packed, table.GetOffset(1) + 100, true, true, true},
        {"cut in the fill", &packed, table.GetOffset(1) - 1, true, true, true},
        {"corrupt", &set.corrupt, set.corrupt.size(), false, true, true},
    };
}

// Wraps a constructor, whose address cannot be taken, in a plain function, so that the Codec table
// can hold one pointer type for both streams.
template <class Stream>
void ConstructAndDrop(const ZKCM::ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) {
    Stream stream(profile, heap);
}

struct Codec {
    const char* name;
    const char* code;
    const char* otherCode;
    const char* text;  // a parameter text at level 6
    void (*damage)(DamageSet&);
    void (*constructCompressionStream)(const ZKCM::ZKCompressionProfile*, ZKKR::ZKAllocator*);
};

const Codec kCodecs[] = {
    {"Zlib", "DFLT", "EDGE", "algorithm=deflate;level=6", &ZlibDamage,
     &ConstructAndDrop<ZKCM::Zlib::ZlibCompressionStream>},
    {"Edge", "EDGE", "DFLT", "algorithm=deflate_edge;level=6", &EdgeDamage,
     &ConstructAndDrop<ZKCM::Edge::EdgeCompressionStream>},
};

class DeflateCodec : public testing::TestWithParam<Codec> {};

// Runs each damaged input through the forward and the seekable stream. Open has to succeed, since
// the fault sits in the data and not in the table; the stream then gives what it could decode,
// ends with -1 and reports the failure itself.
TEST_P(DeflateCodec, CutOrCorruptInputEndsTheStreamAndKeepsWhatWasMade) {
    DamageSet set;
    GetParam().damage(set);
    // A failed ASSERT in the damage function ends just that function; this stops the test before
    // it uses a half-filled set.
    if (HasFatalFailure()) return;
    for (const Damaged& c : set.cases) {
        for (bool seekable : {false, true}) {
            SCOPED_TRACE(c.name + (seekable ? ", seekable" : ""));
            ZKIO::ZKMemoryInputStream plain(c.bytes->data(), static_cast<zk_uint32>(c.size));
            ZKTest::DryInputStream dry(c.bytes->data(), static_cast<zk_uint32>(c.size));
            ZKIO::ZKMemoryInputStream* input = c.dry ? &dry : &plain;
            ZKTest::OwnedDeflateObject<ZKCM::ZKDecompressionStream> forward(
                ZKCM::CreateDecompressionStream(GetParam().text));
            ZKTest::OwnedDeflateObject<ZKCM::ZKSeekableDecompressionStream> random(
                ZKCM::CreateSeekableDecompressionStream(GetParam().text));
            ASSERT_TRUE(seekable ? random->Open(input, set.Attribute()) : forward->Open(input, set.Attribute()));
            ZKIO::ZKInputStream* reader = seekable ? static_cast<ZKIO::ZKInputStream*>(random.get()) : forward.get();
            const Bytes out = ZKTest::ReadAll(reader, set.piece);
            // std::equal below reads as many bytes of set.data as out holds, so the size is
            // asserted first.
            ASSERT_LE(out.size(), set.data.size());
            if (c.shorter) {
                EXPECT_LT(out.size(), set.data.size());
            }
            if (c.prefix) {
                EXPECT_TRUE(std::equal(out.begin(), out.end(), set.data.begin()));
            }
            zk_uint8 byte;
            // A dry input's 0 must not be passed on as "nothing yet"; the stream turns it into an
            // end that holds on a further read.
            EXPECT_EQ(reader->Read(&byte, 1), -1);
            // The input saw nothing wrong; the stream itself says that the data did not end well.
            EXPECT_EQ(input->GetError(), 0);
            EXPECT_EQ(reader->GetError(), ZKIO::kStreamErrorFailure);
        }
    }
}

TEST_P(DeflateCodec, CompressionStreamsTakeOnlyTheirOwnCompatibleProfiles) {
    ZKCM::ZKCompressionProfile profile;
    profile.Set(GetParam().code, 4, 1, 4096, 16);
    ZKTest::OwnedDeflateObject<ZKCM::ZKCompressionStream> stream(ZKCM::CreateCompressionStream(&profile));
    ASSERT_NE(stream.get(), nullptr);
    EXPECT_TRUE(stream->IsCompatibleProfile(&profile, false));
    EXPECT_FALSE(stream->IsCompatibleProfile(&profile, true));
    EXPECT_FALSE(stream->IsCompatibleProfile(nullptr, false));
    ZKCM::ZKCompressionProfile other;
    other.Set(GetParam().code, 5, 0, 0, 1);
    EXPECT_FALSE(stream->IsCompatibleProfile(&other, false));  // another level
    ZKCM::ZKCompressionProfile otherCode;
    otherCode.Set(GetParam().otherCode, 4, 0, 0, 1);
    EXPECT_FALSE(stream->IsCompatibleProfile(&otherCode, false));
    EXPECT_FALSE(stream->SetProfile(&other));
    EXPECT_TRUE(stream->SetProfile(&profile));
    EXPECT_FALSE(stream->GetProfile(nullptr));
    EXPECT_EQ(stream->GetError(), -1);  // detached

    ZKIO::ZKMemoryOutputStream output(nullptr, 64, true, 0);
    ASSERT_TRUE(stream->Open(&output));
    EXPECT_FALSE(stream->Open(&output));  // already attached
    // This very profile was taken before Open, so being attached is the reason for the refusal.
    EXPECT_FALSE(stream->SetProfile(&profile));  // not while attached
    stream->Close();
    // A memory stream made without arguments is refused as output; the compression stream stays
    // detached, so Write takes 0 bytes.
    ZKIO::ZKMemoryOutputStream closed;
    EXPECT_FALSE(stream->Open(&closed));
    EXPECT_EQ(stream->Write("x", 1), 0u);  // detached

    const Codec& codec = GetParam();
    // Each call pairs one null with one valid argument, so both checks are reached on their own.
    EXPECT_EQ(ZKTest::PanicText([&] { codec.constructCompressionStream(nullptr, GetSystemHeapAllocator()); }),
              "Invalid Parameter");
    EXPECT_EQ(ZKTest::PanicText([&] { codec.constructCompressionStream(&profile, nullptr); }), "Invalid Parameter");
}

INSTANTIATE_TEST_SUITE_P(BothCodecs, DeflateCodec, testing::ValuesIn(kCodecs),
                         [](const testing::TestParamInfo<Codec>& info) { return std::string(info.param.name); });

}  // namespace DeflateCodecTest
