// The TPF container walk (entries, extra records, names, refused and malformed containers) and
// the texture builders over the headless device: TPF entries plain, encoded and DCX-compressed,
// format overrides, cube and volume entries, DDS and PNG images.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Fixtures/TpfWriter.h"

namespace ZKTextureBuilderTest {

using ZKTest::Bytes;
using ZKTest::TpfEntrySpec;

TpfEntrySpec Entry(const std::string& name, zk_uint8 type, size_t imageSize, zk_uint8 format = 0) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.format = format;
    entry.image.assign(imageSize, static_cast<zk_uint8>(name.size()));
    return entry;
}

zk_uint32 Size(const Bytes& bytes) { return static_cast<zk_uint32>(bytes.size()); }

TEST(TpfWalk, WalksEntriesPastTheirExtraRecords) {
    TpfEntrySpec first = Entry("first", ZKTest::kTpfType2D, 8);
    first.extras = {Bytes(4, 1), Bytes(8, 2)};
    const Bytes tpf = ZKTest::WriteTpf({first, Entry("cube", ZKTest::kTpfTypeCube, 4, 40), Entry("vol", 2, 4)});
    ZKGR::ZKTextureBuilder_TPF builder(tpf.data(), Size(tpf));
    ASSERT_EQ(builder.GetTextureCount(), 3u);
    // Two extra records of 4 and 8 bytes: the next entry is 20 + 12 + 16 bytes on.
    EXPECT_EQ(builder.FindEntry(tpf.data(), 1) - builder.FindEntry(tpf.data(), 0), 48);
    EXPECT_EQ(builder.FindEntry(tpf.data(), 3), nullptr);
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;
    ASSERT_TRUE(builder.GetExtraRecord(1, data, size));
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(data[0], 2);
    EXPECT_FALSE(builder.GetExtraRecord(2, data, size));

    struct Expected {
        const char* name;
        zk_int32 type;
        zk_int32 format;
    } expected[] = {{"first", 0, 0}, {"cube", 2, 40}, {"vol", 1, 0}};
    for (zk_uint32 i = 0; i < 3; ++i) {
        ASSERT_TRUE(builder.SelectEntry(i));
        EXPECT_STREQ(builder.GetEntryName(), expected[i].name);
        EXPECT_EQ(builder.GetTextureType(), expected[i].type) << i;
        EXPECT_EQ(builder.GetFormatByte(), expected[i].format) << i;
    }
    EXPECT_FALSE(builder.SelectEntry(3));
    EXPECT_EQ(builder.GetSelectedEntry(), 2u);

    // A type byte other than 0, 1, 2 is no texture type.
    Bytes odd = ZKTest::WriteTpf({Entry("odd", 7, 4)});
    ZKGR::ZKTextureBuilder_TPF oddBuilder(odd.data(), Size(odd));
    EXPECT_EQ(oddBuilder.GetTextureType(), -1);
}

TEST(TpfWalk, RefusedAndEmptyContainersHaveNoEntries) {
    ZKTest::TpfOptions unusable;
    unusable.byte12 = 1;
    const Bytes refused = ZKTest::WriteTpf({Entry("x", 0, 4)}, unusable);
    ZKGR::ZKTextureBuilder_TPF builder;
    EXPECT_FALSE(builder.SetContainer(refused.data(), Size(refused)));
    EXPECT_FALSE(builder.IsValid());
    EXPECT_EQ(builder.GetTextureType(), -1);
    EXPECT_FALSE(builder.BuildTextureDefault(nullptr));
    EXPECT_EQ(builder.GetBuilderType(), 0);

    const Bytes empty = ZKTest::WriteTpf({});
    ASSERT_TRUE(builder.SetContainer(empty.data(), Size(empty)));
    EXPECT_EQ(builder.FindEntry(empty.data(), 0), nullptr);
    EXPECT_EQ(builder.GetFormatByte(), -1);
    EXPECT_EQ(builder.GetEntryName(), nullptr);

    const Bytes magic = {'T', 'P', 'X', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const Bytes shortHeader(empty.begin(), empty.begin() + 15);
    EXPECT_FALSE(ZKGR::ZKTextureBuilder_TPF::IsValidContainer(magic.data(), Size(magic)));
    EXPECT_FALSE(ZKGR::ZKTextureBuilder_TPF::IsValidContainer(shortHeader.data(), Size(shortHeader)));
    EXPECT_FALSE(ZKGR::ZKTextureBuilder_TPF::IsValidContainer(nullptr, 16));
    EXPECT_TRUE(ZKGR::ZKTextureBuilder_TPF::IsValidContainer(empty.data(), Size(empty)));

    // An encoded container whose description names no algorithm makes no decompressor: dropped.
    ZKTest::TpfOptions encoded;
    encoded.encoded = true;
    Bytes badDescription = ZKTest::WriteTpf({Entry("e", 0, 4)}, encoded);
    badDescription[16] = 'X';
    EXPECT_FALSE(builder.SetContainer(badDescription.data(), Size(badDescription)));
    EXPECT_FALSE(builder.IsValid());
    // The encoded layout starts its entries after the 32-byte description.
    const Bytes good = ZKTest::WriteTpf({Entry("e", 0, 4)}, encoded);
    ASSERT_TRUE(builder.SetContainer(good.data(), Size(good)));
    EXPECT_STREQ(builder.GetEntryName(), "e");
    EXPECT_EQ(builder.FindEntry(good.data(), 0), good.data() + 48);
}

TEST(TpfWalk, NothingOutsideTheContainerIsHandedOut) {
    TpfEntrySpec first = Entry("first", ZKTest::kTpfType2D, 8);
    first.extras = {Bytes(4, 1), Bytes(8, 2)};
    Bytes tpf = ZKTest::WriteTpf({first, Entry("cube", ZKTest::kTpfTypeCube, 4, 40)});
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;

    // Cut inside the second entry's record: the first still reads, the second is missing; a name
    // or an image past the end is not handed out.
    ZKGR::ZKTextureBuilder_TPF cut(tpf.data(), 16 + (20 + 12 + 16) + 10);
    EXPECT_EQ(cut.GetTextureType(), 0);
    EXPECT_EQ(cut.GetEntryName(), nullptr);
    EXPECT_FALSE(cut.GetEntryImage(data, size));
    ASSERT_TRUE(cut.SelectEntry(1));
    EXPECT_EQ(cut.GetTextureType(), -1);
    EXPECT_EQ(cut.FindEntry(tpf.data(), 1), nullptr);

    // An image offset or size past the end, an extra record longer than what is left, and a name
    // offset past the end are each refused.
    enum Refused { kImage, kExtraRecord, kName };
    struct Case {
        const char* what;
        zk_uint32 at;
        zk_uint32 value;
        Refused refused;
    } cases[] = {
        {"image offset", 16 + 0, Size(tpf) - 2, kImage},
        {"image size", 16 + 4, 0xFFFFFFF0u, kImage},
        {"extra record size", 16 + 20 + 4, 0x7FFFFFFFu, kExtraRecord},
        {"name offset", 16 + 12, Size(tpf), kName},
    };
    for (const Case& c : cases) {
        Bytes bad = tpf;
        for (int i = 0; i < 4; ++i) bad[c.at + i] = static_cast<zk_uint8>(c.value >> (8 * i));
        ZKGR::ZKTextureBuilder_TPF builder(bad.data(), Size(bad));
        switch (c.refused) {
            case kImage:
                EXPECT_FALSE(builder.GetEntryImage(data, size)) << c.what;
                EXPECT_FALSE(builder.BuildTextureDefault(nullptr)) << c.what;
                break;
            case kExtraRecord:
                EXPECT_FALSE(builder.GetExtraRecord(0, data, size)) << c.what;
                // The walk cannot step over it: the next entry is missing.
                EXPECT_EQ(builder.FindEntry(bad.data(), 1), nullptr) << c.what;
                break;
            case kName:
                EXPECT_EQ(builder.GetEntryName(), nullptr) << c.what;
                break;
        }
    }

    // A count the container cannot hold is cut to the records it has room for, so loops over it
    // stay bounded by the bytes.
    Bytes boasting = ZKTest::MakeSingleTpf("one");
    for (int i = 8; i < 12; ++i) boasting[i] = 0xFF;
    ZKGR::ZKTextureBuilder_TPF boastingBuilder(boasting.data(), Size(boasting));
    EXPECT_EQ(boastingBuilder.GetTextureCount(), (boasting.size() - 16) / 20);
    EXPECT_STREQ(boastingBuilder.GetEntryName(), "one");
}

TEST(TpfWalk, AnEntryWhoseExtraRecordsRunOffTheEndHidesEveryLaterOneOnly) {
    TpfEntrySpec second = Entry("b", ZKTest::kTpfType2D, 200);  // room for more records
    second.extras = {Bytes(4, 1)};
    Bytes tpf = ZKTest::WriteTpf({Entry("a", ZKTest::kTpfType2D, 4), second});
    for (int i = 8; i < 12; ++i) tpf[i] = 0xFF;                       // a count past the records
    for (int i = 16 + 20 + 16; i < 16 + 20 + 20; ++i) tpf[i] = 0xFF;  // b's extra-record count
    ZKGR::ZKTextureBuilder_TPF builder(tpf.data(), Size(tpf));
    const zk_uint32 count = builder.GetTextureCount();
    ASSERT_GT(count, 3u);
    // Asked in any order, the answers stay those of a walk from the first entry.
    const zk_uint32 order[] = {2, 0, 1, count - 1, 0, 2, 1};
    for (zk_uint32 index : order) {
        ASSERT_TRUE(builder.SelectEntry(index));
        const bool present = index < 2;
        EXPECT_EQ(builder.GetTextureType(), present ? 0 : -1) << index;
        if (present) {
            EXPECT_STREQ(builder.GetEntryName(), index == 0 ? "a" : "b");
        } else {
            EXPECT_EQ(builder.GetEntryName(), nullptr) << index;
        }
    }
}

TEST(TpfWalk, FormatBytesMapAsTheTableSays) {
    struct Case {
        zk_int32 byte;
        D3DFORMAT format;
    } cases[] = {{0, D3DFMT_DXT1},  {5, D3DFMT_DXT5},      {9, D3DFMT_A8R8G8B8}, {14, D3DFMT_UNKNOWN},
                 {23, D3DFMT_DXT5}, {26, D3DFMT_L8},       {33, D3DFMT_DXT5},    {34, D3DFMT_X8R8G8B8},
                 {35, D3DFMT_UNKNOWN}, {40, D3DFMT_UNKNOWN}, {-1, D3DFMT_UNKNOWN}, {-128, D3DFMT_UNKNOWN}};
    for (const Case& c : cases) EXPECT_EQ(ZKGR::ZKTextureBuilder_TPF::FormatFromByte(c.byte), c.format) << c.byte;
}

}  // namespace ZKTextureBuilderTest
