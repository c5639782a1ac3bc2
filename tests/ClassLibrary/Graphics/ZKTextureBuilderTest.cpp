// The TPF container walk (entries, extra records, names, refused and malformed containers) and
// the texture builders over the headless device: TPF entries plain, encoded and DCX-compressed,
// format overrides, cube and volume entries, DDS and PNG images.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_DDS.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_PNG.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/PngWriter.h"
#include "Fixtures/TpfWriter.h"
#include "GraphicsTestSupport.h"

namespace ZKTextureBuilderTest {

using ZKTest::Bytes;
using ZKTest::MakeTpfEntry;
using ZKTest::TpfEntrySpec;

zk_uint32 Size(const Bytes& bytes) { return static_cast<zk_uint32>(bytes.size()); }

TEST(TpfWalk, WalksEntriesPastTheirExtraRecords) {
    TpfEntrySpec first = MakeTpfEntry("first", ZKTest::kTpfType2D, 8);
    first.extras = {Bytes(4, 1), Bytes(8, 2)};
    const Bytes tpf = ZKTest::WriteTpf(
        {first, MakeTpfEntry("cube", ZKTest::kTpfTypeCube, 4, 40), MakeTpfEntry("vol", 2, 4)});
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
    Bytes odd = ZKTest::WriteTpf({MakeTpfEntry("odd", 7, 4)});
    ZKGR::ZKTextureBuilder_TPF oddBuilder(odd.data(), Size(odd));
    EXPECT_EQ(oddBuilder.GetTextureType(), -1);
}

TEST(TpfWalk, RefusedAndEmptyContainersHaveNoEntries) {
    ZKTest::TpfOptions unusable;
    unusable.byte12 = 1;
    const Bytes refused = ZKTest::WriteTpf({MakeTpfEntry("x", 0, 4)}, unusable);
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
    Bytes badDescription = ZKTest::WriteTpf({MakeTpfEntry("e", 0, 4)}, encoded);
    badDescription[16] = 'X';
    EXPECT_FALSE(builder.SetContainer(badDescription.data(), Size(badDescription)));
    EXPECT_FALSE(builder.IsValid());
    // The encoded layout starts its entries after the 32-byte description.
    const Bytes good = ZKTest::WriteTpf({MakeTpfEntry("e", 0, 4)}, encoded);
    ASSERT_TRUE(builder.SetContainer(good.data(), Size(good)));
    EXPECT_STREQ(builder.GetEntryName(), "e");
    EXPECT_EQ(builder.FindEntry(good.data(), 0), good.data() + 48);
}

TEST(TpfWalk, NothingOutsideTheContainerIsHandedOut) {
    TpfEntrySpec first = MakeTpfEntry("first", ZKTest::kTpfType2D, 8);
    first.extras = {Bytes(4, 1), Bytes(8, 2)};
    Bytes tpf = ZKTest::WriteTpf({first, MakeTpfEntry("cube", ZKTest::kTpfTypeCube, 4, 40)});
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
    TpfEntrySpec second = MakeTpfEntry("b", ZKTest::kTpfType2D, 200);  // room for more records
    second.extras = {Bytes(4, 1)};
    Bytes tpf = ZKTest::WriteTpf({MakeTpfEntry("a", ZKTest::kTpfType2D, 4), second});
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

// One R5G6B5 texel (red and blue full, green empty) and the A8R8G8B8 texel it reads as.
const Bytes kTexel565 = {0x1F, 0xF8};
const Bytes kTexel8888 = {0xFF, 0x00, 0xFF, 0xFF};

Bytes Dds(ZKTest::DdsKind kind, D3DFORMAT format, zk_uint32 width, zk_uint32 height, const Bytes& texel = {}) {
    ZKTest::DdsSpec spec;
    spec.kind = kind;
    spec.format = format;
    spec.width = width;
    spec.height = height;
    if (texel.empty()) return ZKTest::WriteDds(spec);
    Bytes payload;
    const size_t texels = ZKTest::DdsPayloadBytes(spec) / texel.size();
    for (size_t i = 0; i < texels; ++i) payload.insert(payload.end(), texel.begin(), texel.end());
    return ZKTest::WriteDds(spec, payload);
}

TpfEntrySpec ImageEntry(const std::string& name, zk_uint8 type, Bytes image, zk_uint8 format = 40) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.format = format;
    entry.image = std::move(image);
    return entry;
}

class TextureBuilderTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    // Where TPF builders take their scratch and decompressors. Compression objects go back to the
    // heap that owns their memory, past the fixture's counting allocator, so builders that inflate
    // use the system heap rather than the counted resource allocator.
    static ZKKR::ZKAllocator* Scratch() { return GetSystemHeapAllocator(); }

    // The format and first texel of level 0 of a built 2D or cube texture.
    static D3DFORMAT FormatOf(IDirect3DBaseTexture9* texture) {
        D3DSURFACE_DESC desc{};
        if (texture->GetType() == D3DRTYPE_CUBETEXTURE) {
            static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
        } else {
            static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
        }
        return desc.Format;
    }
    static Bytes FirstTexel(IDirect3DTexture9* texture, size_t bytes) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const zk_uint8* bits = static_cast<const zk_uint8*>(locked.pBits);
        Bytes texel(bits, bits + bytes);
        texture->UnlockRect(0);
        return texel;
    }
};

TEST_F(TextureBuilderTest, PlainEncodedAndDcxEntriesBuildTheSameImageWithTheFormatTheByteAsks) {
    const Bytes image = Dds(ZKTest::DdsKind::k2D, D3DFMT_R5G6B5, 8, 4, kTexel565);
    ZKTest::TpfOptions encoded;
    encoded.encoded = true;
    TpfEntrySpec dcx = ImageEntry("dcx", ZKTest::kTpfType2D, image, 9);
    dcx.dcx = true;
    struct Case {
        const char* what;
        Bytes container;
        D3DFORMAT format;
        Bytes texel;
    } cases[] = {
        {"own format", ZKTest::WriteTpf({ImageEntry("own", 0, image, 40)}), D3DFMT_R5G6B5, kTexel565},
        {"forced A8R8G8B8", ZKTest::WriteTpf({ImageEntry("argb", 0, image, 9)}), D3DFMT_A8R8G8B8, kTexel8888},
        {"forced DXT1", ZKTest::WriteTpf({ImageEntry("dxt", 0, image, 0)}), D3DFMT_DXT1, {}},
        {"encoded", ZKTest::WriteTpf({ImageEntry("enc", 0, image, 9)}, encoded), D3DFMT_A8R8G8B8, kTexel8888},
        {"DCX", ZKTest::WriteTpf({dcx}), D3DFMT_A8R8G8B8, kTexel8888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZKGR::ZKTextureBuilder_TPF builder(c.container.data(), Size(c.container), Scratch());
        ASSERT_TRUE(builder.BuildTextureDefault(Device()));
        IDirect3DBaseTexture9* built = nullptr;
        zk_uint32 word = 7;
        ASSERT_TRUE(builder.GetResult(&built, &word));
        EXPECT_EQ(word, 0u);
        ASSERT_EQ(built->GetType(), D3DRTYPE_TEXTURE);
        EXPECT_EQ(FormatOf(built), c.format);
        if (!c.texel.empty()) {
            EXPECT_EQ(FirstTexel(static_cast<IDirect3DTexture9*>(built), c.texel.size()), c.texel);
        }
        // A texture takes the result with a reference of its own.
        auto texture = Make<ZKGR::ZKTexture2D>();
        ASSERT_TRUE(texture->Build(&builder, false));
        EXPECT_EQ(texture->GetWidth(), 8u);
        EXPECT_EQ(texture->GetHeight(), 4u);
    }
}

TEST_F(TextureBuilderTest, CubeAndVolumeEntriesAndBrokenImagesBuildAsTheirTypeSays) {
    const Bytes cube = Dds(ZKTest::DdsKind::kCube, D3DFMT_A8R8G8B8, 4, 4);
    const Bytes flat = Dds(ZKTest::DdsKind::k2D, D3DFMT_A8R8G8B8, 4, 4);
    const Bytes tpf = ZKTest::WriteTpf({ImageEntry("sky", ZKTest::kTpfTypeCube, cube),
                                        ImageEntry("fog", ZKTest::kTpfTypeVolume, flat),
                                        ImageEntry("odd", 5, flat)});
    ZKGR::ZKTextureBuilder_TPF builder(tpf.data(), Size(tpf));
    EXPECT_EQ(builder.GetTextureType(), 2);
    ASSERT_TRUE(builder.BuildTextureDefault(Device()));
    auto sky = Make<ZKGR::ZKTextureCube>();
    ASSERT_TRUE(sky->Build(&builder, false));
    EXPECT_EQ(FormatOf(sky->GetNative()), D3DFMT_A8R8G8B8);
    // A volume entry, or one of no known type, builds nothing and reports success.
    for (zk_uint32 index : {1u, 2u}) {
        ASSERT_TRUE(builder.SelectEntry(index));
        EXPECT_TRUE(builder.BuildTextureDefault(Device())) << index;
        IDirect3DBaseTexture9* built = reinterpret_cast<IDirect3DBaseTexture9*>(1);
        EXPECT_FALSE(builder.GetResult(&built, nullptr));
        EXPECT_EQ(built, nullptr);
    }
    EXPECT_EQ(builder.GetTextureType(), -1);
    ASSERT_TRUE(builder.SelectEntry(1));
    EXPECT_EQ(builder.GetTextureType(), 1);

    // A failed build drops what an earlier build made: here entry 0 builds, and entry 1 cannot be
    // reached because entry 0's extra-record count runs past the end.
    Bytes unreachable = ZKTest::WriteTpf({ImageEntry("flat", 0, flat), ImageEntry("next", 0, flat)});
    for (int i = 0; i < 4; ++i) unreachable[16 + 16 + i] = 0xFF;
    ZKGR::ZKTextureBuilder_TPF twice(unreachable.data(), Size(unreachable));
    ASSERT_TRUE(twice.BuildTextureDefault(Device()));
    ASSERT_TRUE(twice.SelectEntry(1));
    EXPECT_FALSE(twice.BuildTextureDefault(Device()));
    IDirect3DBaseTexture9* left = nullptr;
    EXPECT_FALSE(twice.GetResult(&left, nullptr));
    EXPECT_EQ(left, nullptr);

    // Images that do not decode or inflate fail the build and leave no texture.
    ZKTest::TpfOptions encoded;
    encoded.encoded = true;
    Bytes badStream = ZKTest::WriteTpf({ImageEntry("enc", 0, flat)}, encoded);
    badStream[ZKUT::LoadLittleEndian32(badStream.data() + 48) + 4] = 0xFF;  // the zlib header
    Bytes shortStream = ZKTest::WriteTpf({ImageEntry("enc", 0, flat)}, encoded);
    const size_t imageAt = ZKUT::LoadLittleEndian32(shortStream.data() + 48);
    shortStream[imageAt] += 16;  // claims 16 bytes more than the stream holds
    TpfEntrySpec dcx = ImageEntry("dcx", 0, flat);
    dcx.dcx = true;
    // A 2D entry that builds, in a container whose byte 12 makes it unusable.
    ZKTest::TpfOptions unusable;
    unusable.byte12 = 1;
    Bytes badDcx = ZKTest::WriteTpf({dcx});
    badDcx[ZKUT::LoadLittleEndian32(badDcx.data() + 16)] = 'X';  // the DCX magic
    Bytes hugeDcx = ZKTest::WriteTpf({dcx});
    const size_t dcxAt = ZKUT::LoadLittleEndian32(hugeDcx.data() + 16);
    ZKTest::PutBigEndian32(hugeDcx, dcxAt + ZKTest::WriteDcx(flat).dcsOffset + ZKTest::kDcsUncompressedOffset,
                           0x7FFFFFFF);
    // A volume entry builds nothing, but its image must still be there and inflate.
    Bytes volumeOutside = ZKTest::WriteTpf({ImageEntry("fog", ZKTest::kTpfTypeVolume, flat)});
    ZKUT::StoreLittleEndian32(volumeOutside.data() + 16, Size(volumeOutside) - 2);
    TpfEntrySpec volumeDcx = ImageEntry("fog", ZKTest::kTpfTypeVolume, flat);
    volumeDcx.dcx = true;
    Bytes badVolumeDcx = ZKTest::WriteTpf({volumeDcx});
    badVolumeDcx[ZKUT::LoadLittleEndian32(badVolumeDcx.data() + 16)] = 'X';
    const struct {
        const char* what;
        Bytes container;
    } broken[] = {
        {"volume image past the end", volumeOutside},
        {"volume image's DCX magic", badVolumeDcx},
        {"byte 12 set", ZKTest::WriteTpf({ImageEntry("flat", 0, flat)}, unusable)},
        {"not an image", ZKTest::WriteTpf({ImageEntry("junk", 0, Bytes(64, 0x42))})},
        {"cube entry of a 2D image", ZKTest::WriteTpf({ImageEntry("sky", 1, flat)})},
        {"corrupt encoded stream", badStream},
        {"encoded stream shorter than its size", shortStream},
        {"DCX magic", badDcx},
        {"DCX size past the cap", hugeDcx},
    };
    for (const auto& c : broken) {
        ZKGR::ZKTextureBuilder_TPF bad(c.container.data(), Size(c.container), Scratch());
        EXPECT_FALSE(bad.BuildTextureDefault(Device())) << c.what;
        IDirect3DBaseTexture9* built = nullptr;
        EXPECT_FALSE(bad.GetResult(&built, nullptr)) << c.what;
    }
}

TEST_F(TextureBuilderTest, DdsAndPngBuildersAndTheFileImageCreators) {
    const Bytes flat = Dds(ZKTest::DdsKind::k2D, D3DFMT_R5G6B5, 8, 4, kTexel565);
    const Bytes cube = Dds(ZKTest::DdsKind::kCube, D3DFMT_A8R8G8B8, 4, 4);
    const Bytes volume = Dds(ZKTest::DdsKind::kVolume, D3DFMT_A8R8G8B8, 4, 4);
    Bytes badHeaderSize = flat;
    badHeaderSize[4] = 123;
    const struct {
        const char* what;
        Bytes image;
        bool builds;
        D3DRESOURCETYPE type;
    } dds[] = {
        {"2D", flat, true, D3DRTYPE_TEXTURE},
        {"cube", cube, true, D3DRTYPE_CUBETEXTURE},
        {"volume", volume, false, D3DRTYPE_TEXTURE},
        {"header size 123", badHeaderSize, false, D3DRTYPE_TEXTURE},
        {"cut header", Bytes(flat.begin(), flat.begin() + 100), false, D3DRTYPE_TEXTURE},
        {"PNG", ZKTest::WritePng(2, 2, Bytes(16, 0x80)), false, D3DRTYPE_TEXTURE},
    };
    for (const auto& c : dds) {
        ZKGR::ZKTextureBuilder_DDS builder(c.image.data(), Size(c.image));
        EXPECT_EQ(builder.GetBuilderType(), 1);
        EXPECT_EQ(builder.BuildTextureDefault(Device()), c.builds) << c.what;
        IDirect3DBaseTexture9* built = nullptr;
        EXPECT_EQ(builder.GetResult(&built, nullptr), c.builds) << c.what;
        if (c.builds) {
            EXPECT_EQ(built->GetType(), c.type) << c.what;
        }
    }
    // D3DX would refuse a volume file as a 2D image too: the builder refuses it without asking.
    plat::d3d9::testing::SetCallLogging(true);
    plat::d3d9::testing::ClearCallLog();
    ZKGR::ZKTextureBuilder_DDS volumeBuilder(volume.data(), Size(volume));
    EXPECT_FALSE(volumeBuilder.BuildTextureDefault(Device()));
    for (const std::string& line : plat::d3d9::testing::CallLog()) EXPECT_EQ(line.find("D3DX"), std::string::npos) << line;
    plat::d3d9::testing::SetCallLogging(false);

    // The PNG builder answers its result byte (0) but hands out the texture, which a 2D texture
    // takes.
    const Bytes texels = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    const Bytes png = ZKTest::WritePng(2, 1, texels);
    ZKGR::ZKTextureBuilder_PNG pngBuilder(png.data(), Size(png));
    EXPECT_EQ(pngBuilder.GetBuilderType(), 2);
    ASSERT_TRUE(pngBuilder.BuildTextureDefault(Device()));
    IDirect3DBaseTexture9* built = nullptr;
    EXPECT_FALSE(pngBuilder.GetResult(&built, nullptr));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(FirstTexel(static_cast<IDirect3DTexture9*>(built), 8), texels);
    auto fromPng = Make<ZKGR::ZKTexture2D>();
    EXPECT_TRUE(fromPng->Build(&pngBuilder, false));
    ZKGR::ZKTextureBuilder_PNG junk(flat.data(), 20);
    EXPECT_FALSE(junk.BuildTextureDefault(Device()));

    // The creators: a TPF image's entry 0 when its type fits, any other image through D3DX.
    const Bytes tpf2D = ZKTest::WriteTpf({ImageEntry("flat", 0, flat, 9)});
    const Bytes tpfCube = ZKTest::WriteTpf({ImageEntry("sky", 1, cube)});
    struct Made {
        const char* what;
        const Bytes* image;
        bool cube;
        bool made;
    } made[] = {
        {"TPF 2D", &tpf2D, false, true},   {"DDS 2D", &flat, false, true},     {"PNG", &png, false, true},
        {"TPF cube as 2D", &tpfCube, false, false}, {"TPF cube", &tpfCube, true, true}, {"DDS cube", &cube, true, true},
        {"TPF 2D as cube", &tpf2D, true, false},    {"DDS 2D as cube", &flat, true, false},
    };
    for (const Made& m : made) {
        ZKGR::ZKTextureBase* texture = nullptr;
        if (m.cube) {
            texture = ZKGR::CreateTextureCubeFromFileImage(Device(), m.image->data(), Size(*m.image), Allocator());
        } else {
            texture = ZKGR::CreateTexture2DFromFileImage(Device(), m.image->data(), Size(*m.image), Allocator());
        }
        EXPECT_EQ(texture != nullptr, m.made) << m.what;
        if (texture == nullptr) continue;
        EXPECT_EQ(texture->GetRefCount(), 1) << m.what;
        EXPECT_TRUE(texture->IsValid()) << m.what;
        texture->Unref();
    }
}

}  // namespace ZKTextureBuilderTest
