// DDS and PNG files read into textures: the file's own pixels, levels and format kept, sizes and
// levels chosen as asked, conversions into 32-bit and DXT formats, cube maps, and malformed files
// refused without a texture or a read past their bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <squish.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Fixtures/DdsWriter.h"
#include "Fixtures/PngWriter.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Platform/D3D9/HeadlessDeviceTest.h"

namespace D3DXTextureFileTest {

namespace testing = plat::d3d9::testing;
using ZKTest::Bytes;
using ZKTest::DdsKind;
using ZKTest::DdsSpec;

// Seeded B, G, R, A texels.
Bytes Texels(size_t count, uint32_t seed) {
    // Four bytes per texel. The state is a linear congruential generator that wraps at 32 bits, so
    // a given seed yields the same bytes on every run. The top byte is taken because the low bits
    // of such a generator repeat after short periods.
    Bytes out(count * 4);
    uint32_t state = seed;
    for (auto& byte : out) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return out;
}

class D3DXTextureFileFixture : public HeadlessDeviceTestSupport::HeadlessDeviceTest {
protected:
    D3DXTextureFileFixture() : HeadlessDeviceTest(64, 64, false) {}

    // The defaults keep the file's own size, level count and format, so a test names just what it
    // wants changed. The result code is handed back unchecked because many tests expect a refusal.
    // The managed pool lets ReadLevel lock the texture afterwards.
    HRESULT Load(const Bytes& file, IDirect3DTexture9** texture, UINT width = D3DX_DEFAULT_NONPOW2,
                 UINT height = D3DX_DEFAULT_NONPOW2, UINT levels = D3DX_FROM_FILE, D3DFORMAT format = D3DFMT_UNKNOWN,
                 D3DXIMAGE_INFO* info = nullptr) {
        return D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), static_cast<UINT>(file.size()), width,
                                                   height, levels, 0, format, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 0, info, nullptr, texture);
    }
    // A cube has one edge length, so there is a single size argument. It is left at the default,
    // which rounds to a power of two; the cubes loaded here have edges of 8 and 16, which rounding
    // leaves alone.
    HRESULT LoadCube(const Bytes& file, IDirect3DCubeTexture9** texture, UINT levels = D3DX_FROM_FILE) {
        return D3DXCreateCubeTextureFromFileInMemoryEx(m_device, file.data(), static_cast<UINT>(file.size()),
                                                       D3DX_DEFAULT, levels, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                       D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
    }
};

// A level's bytes, rows packed (rowBytes each), read through LockRect.
template <class Texture, class... Face>
Bytes ReadLevel(Texture* texture, UINT level, size_t rowBytes, size_t rows, Face... face) {
    // The face pack is empty for a flat texture and holds one D3DCUBEMAP_FACES value for a cube,
    // whose LockRect and UnlockRect take the face ahead of the level.
    D3DLOCKED_RECT locked{};
    // A failed lock yields no bytes, which then fails the caller's comparison instead of reading
    // through a null pointer.
    if (FAILED(texture->LockRect(face..., level, &locked, nullptr, D3DLOCK_READONLY))) return {};
    Bytes out;
    for (size_t row = 0; row < rows; ++row) {
        // Rows start Pitch bytes apart, and Pitch may be larger than rowBytes. Stepping by Pitch
        // but copying rowBytes drops the padding, so the result can be compared with tightly
        // packed file data.
        const auto* bits = static_cast<const uint8_t*>(locked.pBits) + row * locked.Pitch;
        out.insert(out.end(), bits, bits + rowBytes);
    }
    texture->UnlockRect(face..., level);
    return out;
}

// The range from offset to offset + size must lie inside bytes, since nothing checks it here.
Bytes Slice(const Bytes& bytes, size_t offset, size_t size) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

TEST_F(D3DXTextureFileFixture, DdsLevelsKeepTheirBytesInEveryFileFormat) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8B8G8R8, D3DFMT_R8G8B8,
                                 D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_A4R4G4B4,
                                 D3DFMT_A8,       D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_DXT1,
                                 D3DFMT_DXT3,     D3DFMT_DXT5};
    for (D3DFORMAT format : formats) {
        SCOPED_TRACE(static_cast<unsigned>(format));
        DdsSpec spec;
        spec.format = format;
        // 12 x 6 shrinks to 6 x 3 and then 3 x 1, so the lower levels have edges that are not
        // multiples of 4 and exercise partly filled DXT blocks.
        spec.width = 12;
        spec.height = 6;
        spec.levels = 3;
        const Bytes file = ZKTest::WriteDds(spec);
        // The pixels begin after the 4-byte magic and the 124-byte header.
        const Bytes payload(file.begin() + 128, file.end());
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(file, &texture, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE, D3DFMT_UNKNOWN,
                       &info),
                  D3D_OK);
        EXPECT_EQ(info.Width, 12u);
        EXPECT_EQ(info.Height, 6u);
        EXPECT_EQ(info.Depth, 1u);
        EXPECT_EQ(info.MipLevels, 3u);
        EXPECT_EQ(info.Format, format);
        EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
        ASSERT_EQ(texture->GetLevelCount(), 3u);
        // DXT formats store 4 x 4 blocks, so one locked row covers four texel rows and the row
        // count has to be worked out differently.
        const bool block = format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
        for (UINT level = 0; level < 3; ++level) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            EXPECT_EQ(desc.Format, format);
            const size_t bytes = ZKTest::DdsLevelBytes(format, desc.Width, desc.Height);
            // Rounding up keeps a block row for heights below 4: heights 6, 3 and 1 give 2, 1 and
            // 1 rows. For DXT1 at 12 x 6 that is 3 x 2 blocks of 8 bytes, 48 bytes in all, read as
            // 2 rows of 24.
            const size_t rows = block ? (desc.Height + 3) / 4 : desc.Height;
            EXPECT_EQ(ReadLevel(texture, level, bytes / rows, rows),
                      Slice(payload, ZKTest::DdsPlaneOffset(spec, 0, level), bytes))
                << "level " << level;
        }
        texture->Release();
    }
}

TEST_F(D3DXTextureFileFixture, NarrowFormatsConvertToThirtyTwoBitsChannelByChannel) {
    // One texel of each format and the A8R8G8B8 texel it reads as (bytes B, G, R, A).
    const struct {
        D3DFORMAT format;
        // Multi-byte texels are little-endian: 0x21, 0x43 is the value 0x4321, whose nibbles from
        // the top are A 4, R 3, G 2, B 1.
        Bytes texel;
        // Narrow channels widen to the full range, so nibble 4 becomes 0x44 and a 5-bit 0x1F
        // becomes 0xFF. A format without alpha reads as opaque, even when its unused bit or byte
        // holds something else; A8 has no colour and reads as black.
        Bytes expected;
    } cases[] = {
        {D3DFMT_R8G8B8, {0x10, 0x20, 0x30}, {0x10, 0x20, 0x30, 0xFF}},
        {D3DFMT_R5G6B5, {0x1F, 0xF8}, {0xFF, 0x00, 0xFF, 0xFF}},  // red and blue full, green empty
        {D3DFMT_A1R5G5B5, {0x00, 0x80}, {0x00, 0x00, 0x00, 0xFF}},
        {D3DFMT_X1R5G5B5, {0x00, 0x80}, {0x00, 0x00, 0x00, 0xFF}},
        {D3DFMT_A4R4G4B4, {0x21, 0x43}, {0x11, 0x22, 0x33, 0x44}},
        {D3DFMT_X8B8G8R8, {0x10, 0x20, 0x30, 0x00}, {0x30, 0x20, 0x10, 0xFF}},
        {D3DFMT_A8, {0x80}, {0x00, 0x00, 0x00, 0x80}},
        {D3DFMT_L8, {0x40}, {0x40, 0x40, 0x40, 0xFF}},
        {D3DFMT_A8L8, {0x40, 0x80}, {0x40, 0x40, 0x40, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.format));
        DdsSpec spec;
        spec.format = c.format;
        spec.width = 1;
        spec.height = 1;
        IDirect3DTexture9* texture = nullptr;
        // The target format has to be named here, because the default of Load would keep the
        // file's own format and convert nothing.
        ASSERT_EQ(Load(ZKTest::WriteDds(spec, c.texel), &texture, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                       D3DX_FROM_FILE, D3DFMT_A8R8G8B8),
                  D3D_OK);
        EXPECT_EQ(ReadLevel(texture, 0, 4, 1), c.expected);
        texture->Release();
    }
}

TEST_F(D3DXTextureFileFixture, PngReadsIntoA8R8G8B8) {
    const Bytes texels = Texels(5 * 3, 7);
    // The same texels are written in three colour types, and each row says how the file's loss of
    // colour or alpha changes what must be read back.
    const struct {
        ZKTest::PngColour colour;
        uint8_t forcedAlpha;  // 0: the file's alpha
        bool grey;
    } cases[] = {
        {ZKTest::PngColour::kRgba, 0, false},
        {ZKTest::PngColour::kRgb, 0xFF, false},
        {ZKTest::PngColour::kGrey, 0xFF, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.colour));
        const Bytes png = ZKTest::WritePng(5, 3, texels, c.colour);
        ASSERT_FALSE(png.empty());
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(png, &texture, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE, D3DFMT_UNKNOWN,
                       &info),
                  D3D_OK);
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
        EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
        // A PNG holds a single image, so asking for the file's level count gives 1.
        EXPECT_EQ(info.MipLevels, 1u);
        Bytes expected = texels;
        // Steps over whole B, G, R, A texels. A grey file is expected to carry the source's green
        // value, which comes back in all three colour channels; the forced alpha replaces the
        // random one wherever the file stores none.
        for (size_t i = 0; i < expected.size(); i += 4) {
            if (c.grey) expected[i] = expected[i + 2] = expected[i + 1];
            if (c.forcedAlpha != 0) expected[i + 3] = c.forcedAlpha;
        }
        EXPECT_EQ(ReadLevel(texture, 0, 5 * 4, 3), expected);
        texture->Release();
    }
}

// Worst per-channel distance between two B, G, R, A images.
int WorstError(const Bytes& a, const Bytes& b) {
    // Images of different sizes score 256, one more than two bytes can differ by, so a size
    // mismatch fails any tolerance. The subtraction is done in int, so negative differences
    // survive until abs.
    int worst = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

TEST_F(D3DXTextureFileFixture, ThirtyTwoBitSourcesCompressToDxtThatDecodesBackToThem) {
    // Colours on one line across each row (as a DXT block's palette is) and a vertical alpha ramp.
    Bytes texels(8 * 8 * 4);
    // Blue climbs from 0 to 224 while green falls from 255 to 31, and alpha runs from 255 in the
    // top row to 143 in the bottom one. Alpha therefore stays at or above 128, and DXT1 has no
    // reason to make a texel transparent.
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            uint8_t* t = &texels[(y * 8 + x) * 4];
            t[0] = static_cast<uint8_t>(x * 32);
            t[1] = static_cast<uint8_t>(255 - x * 32);
            t[2] = 0x80;
            t[3] = static_cast<uint8_t>(255 - y * 16);
        }
    }
    const struct {
        D3DFORMAT format;
        int squishFlags;
        bool alpha;  // DXT1 is opaque here (alpha at least 128 everywhere)
    } cases[] = {{D3DFMT_DXT1, squish::kDxt1, false}, {D3DFMT_DXT3, squish::kDxt3, true},
                 {D3DFMT_DXT5, squish::kDxt5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.format));
        // The same image arrives once as PNG and once as uncompressed DDS, so both ways of reading
        // a file lead into the compressor.
        for (const Bytes& file : {ZKTest::WritePng(8, 8, texels), ZKTest::WriteDds(DdsSpec{DdsKind::k2D,
                                                                                             D3DFMT_A8R8G8B8, 8, 8},
                                                                                     texels)}) {
            IDirect3DTexture9* texture = nullptr;
            ASSERT_EQ(Load(file, &texture, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, c.format), D3D_OK);
            D3DSURFACE_DESC desc{};
            texture->GetLevelDesc(0, &desc);
            EXPECT_EQ(desc.Format, c.format);
            const size_t blockBytes = c.format == D3DFMT_DXT1 ? 8 : 16;
            // 8 x 8 texels are 2 x 2 blocks, hence 2 rows of 2 blocks: 16 bytes a row for DXT1 and
            // 32 for the other two.
            const Bytes blocks = ReadLevel(texture, 0, 2 * blockBytes, 2);
            texture->Release();
            Bytes rgba(8 * 8 * 4);
            squish::DecompressImage(rgba.data(), 8, 8, blocks.data(), c.squishFlags);
            Bytes decoded(rgba.size());
            // squish writes R, G, B, A while the source texels are B, G, R, A, so red and blue
            // swap places. For DXT1 the source alpha is copied in, which takes alpha out of the
            // comparison.
            for (size_t i = 0; i < rgba.size(); i += 4) {
                decoded[i] = rgba[i + 2];
                decoded[i + 1] = rgba[i + 1];
                decoded[i + 2] = rgba[i];
                decoded[i + 3] = c.alpha ? rgba[i + 3] : texels[i + 3];
            }
            // DXT is lossy, so the match is within a tolerance: endpoints are rounded to 5 or 6
            // bits, the palette has four colours a block, and DXT3 alpha moves in steps of 17.
            EXPECT_LE(WorstError(decoded, texels), 20);
        }
    }
}

TEST_F(D3DXTextureFileFixture, SizesAndLevelsFollowWhatIsAskedAndTheDeviceAllows) {
    // 6 x 10 is not a power of two on either edge, and 2 levels are fewer than its chain of 4, so
    // rounding and a level count taken from the file both show up in the results.
    DdsSpec spec;
    spec.width = 6;
    spec.height = 10;
    spec.levels = 2;
    const Bytes file = ZKTest::WriteDds(spec);
    D3DCAPS9 pow2 = testing::DefaultCaps();
    pow2.TextureCaps |= D3DPTEXTURECAPS_POW2;
    // The conditional bit must be cleared as well, since with it the device would still take odd
    // sizes under some conditions.
    pow2.TextureCaps &= ~D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    D3DCAPS9 small = testing::DefaultCaps();
    small.MaxTextureWidth = 4;
    small.MaxTextureHeight = 4;
    const struct {
        const char* what;
        UINT width, height, levels;
        const D3DCAPS9* caps;
        // Expected results follow from the 6 x 10 file. Rounding up gives 8 x 16, whose chain 16,
        // 8, 4, 2, 1 has 5 levels. Kept as it is, 10, 5, 2, 1 gives 4, so a request for 9 is cut
        // to 4. The explicit 3 x 5 gives 5, 2, 1, which is 3 levels. The small device caps 8 x 16
        // at 4 x 4.
        UINT madeWidth, madeHeight, madeLevels;
    } cases[] = {
        {"default rounds up", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, nullptr, 8, 16, 5},
        {"zero reads as default", 0, 0, 0, nullptr, 8, 16, 5},
        {"non-power-of-two kept", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE, nullptr, 6, 10, 2},
        {"levels past the chain", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 9, nullptr, 6, 10, 4},
        {"power-of-two device", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE, &pow2, 8, 16, 2},
        {"from file keeps the size", D3DX_FROM_FILE, D3DX_FROM_FILE, 1, nullptr, 6, 10, 1},
        {"device's largest edge", D3DX_DEFAULT, D3DX_DEFAULT, 1, &small, 4, 4, 1},
        {"explicit size", 3, 5, 0, nullptr, 3, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Capabilities are set before the load, which has to see them. Rows without their own run
        // on the defaults restored at the end of the previous pass.
        if (c.caps != nullptr) testing::SetCaps(*c.caps);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(Load(file, &texture, c.width, c.height, c.levels), D3D_OK);
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.madeWidth);
        EXPECT_EQ(desc.Height, c.madeHeight);
        EXPECT_EQ(texture->GetLevelCount(), c.madeLevels);
        texture->Release();
        testing::SetCaps(testing::DefaultCaps());
    }
}

TEST_F(D3DXTextureFileFixture, MissingLevelsAreBoxFilteredAndResizedLevelsResampled) {
    // 2x2 texels: the generated 1x1 level is their mean, whether the first level was decoded (PNG)
    // or copied as the file holds it (DDS).
    const Bytes texels = {0, 0, 0, 0, 100, 0, 0, 0, 0, 200, 0, 0, 0, 0, 40, 255};
    IDirect3DTexture9* texture = nullptr;
    for (const Bytes& file : {ZKTest::WritePng(2, 2, texels),
                              ZKTest::WriteDds(DdsSpec{DdsKind::k2D, D3DFMT_A8R8G8B8, 2, 2}, texels)}) {
        // Asks for the whole chain, although either file holds one level, so level 1 has to be
        // generated.
        ASSERT_EQ(Load(file, &texture, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT), D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), 2u);
        // Blue is 100 / 4 = 25, green 200 / 4 = 50 and red 40 / 4 = 10. Alpha is 255 / 4 = 63.75
        // and must round to 64, not be cut to 63. Colour is not weighted by alpha: blue and green
        // come from texels whose alpha is 0 and still count in full.
        EXPECT_EQ(ReadLevel(texture, 1, 4, 1), (Bytes{25, 50, 10, 64}));
        texture->Release();
    }

    // A flat colour stays flat at any size.
    Bytes flat(3 * 3 * 4);
    for (size_t i = 0; i < flat.size(); i += 4) std::memcpy(&flat[i], "\x12\x34\x56\x78", 4);
    // 3 x 3 to 8 x 2 enlarges one axis and shrinks the other in one load. Filter weights that did
    // not add up to one would shift the flat colour.
    ASSERT_EQ(Load(ZKTest::WritePng(3, 3, flat), &texture, 8, 2, 1), D3D_OK);
    Bytes expected;
    for (int i = 0; i < 16; ++i) expected.insert(expected.end(), {0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(ReadLevel(texture, 0, 8 * 4, 2), expected);
    texture->Release();
}

TEST_F(D3DXTextureFileFixture, CubeMapsLoadEveryFaceAndKindsDoNotMix) {
    DdsSpec cube;
    cube.kind = DdsKind::kCube;
    cube.width = cube.height = 8;
    cube.levels = 2;
    const Bytes file = ZKTest::WriteDds(cube);
    const Bytes payload(file.begin() + 128, file.end());
    IDirect3DCubeTexture9* texture = nullptr;
    ASSERT_EQ(LoadCube(file, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 2u);
    for (UINT face = 0; face < 6; ++face) {
        for (UINT level = 0; level < 2; ++level) {
            // The edges are 8 and 4, so a face holds 256 + 64 bytes. DDS stores all levels of one
            // face before the next face, which is why the offset depends on both face and level.
            const UINT edge = 8 >> level;
            EXPECT_EQ(ReadLevel(texture, level, edge * 4, edge, static_cast<D3DCUBEMAP_FACES>(face)),
                      Slice(payload, ZKTest::DdsPlaneOffset(cube, face, level), size_t{edge} * edge * 4))
                << "face " << face << " level " << level;
        }
    }
    texture->Release();

    // Full chain asked of a file with two levels: the rest are made.
    ASSERT_EQ(LoadCube(file, &texture, D3DX_DEFAULT), D3D_OK);
    // An edge of 8 gives 8, 4, 2, 1: two levels from the file and two generated.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    texture->Release();

    DdsSpec volume;
    volume.kind = DdsKind::kVolume;
    volume.depth = 4;
    const Bytes volumeFile = ZKTest::WriteDds(volume);
    const Bytes flat = ZKTest::WriteDds(DdsSpec{});
    IDirect3DTexture9* flatTexture = nullptr;
    // texture still holds the address of the cube released above, so finding null after these
    // refusals shows that the loader clears the output pointer when it fails.
    EXPECT_EQ(LoadCube(flat, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(LoadCube(volumeFile, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(LoadCube(ZKTest::WritePng(4, 4, Texels(16, 1)), &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    // The reverse mix: here the file is the cube map, and the loader for flat textures must turn
    // it away.
    EXPECT_EQ(Load(file, &flatTexture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(Load(volumeFile, &flatTexture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(flatTexture, nullptr);
}

void Put32(Bytes& file, size_t at, uint32_t value) {
    // Stores the value low byte first, the order DDS headers use, whatever the host's own order.
    // The four bytes from at must already exist in the file.
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST_F(D3DXTextureFileFixture, MalformedFilesAreRefusedWithoutATexture) {
    DdsSpec spec;
    spec.width = 8;
    spec.height = 8;
    // 8, 4, 2, 1 is the full chain, so 4 is the highest valid count and the patched value of 5 is
    // just one too many.
    spec.levels = 4;
    const Bytes good = ZKTest::WriteDds(spec);
    DdsSpec cube = spec;
    cube.kind = DdsKind::kCube;
    cube.cubeFaces = 0xFC00 & ~0x2000u;  // no +Z face
    const Bytes png = ZKTest::WritePng(4, 4, Texels(16, 3));
    // Copies the valid file and overwrites one 32-bit field, leaving everything else correct.
    // Offsets count from the start of the file, magic included: 4 is the header size, 16 the
    // width, 28 the mip count, 92 the red mask and 112 the caps word that holds the cube (0x200)
    // and volume (0x200000) bits.
    const auto with = [&good](size_t at, uint32_t value) {
        Bytes file = good;
        Put32(file, at, value);
        return file;
    };
    const struct {
        const char* what;
        Bytes file;
        const char* why;  // the check that refuses it, as the call log reports it
    } cases[] = {
        {"unknown content", Bytes(200, 0x41), "neither a DDS nor a PNG image"},
        {"bad magic", with(0, 0x20534445u), "neither a DDS nor a PNG image"},
        {"header size 123", with(4, 123), "no DDS header"},
        {"header cut", Bytes(good.begin(), good.begin() + 100), "DDS header cut short"},
        {"last level one byte short", Bytes(good.begin(), good.end() - 1), "DDS pixels cut short"},
        {"mip count past the chain", with(28, 5), "DDS mip count past the chain"},
        {"width 0", with(16, 0), "DDS size out of range"},
        {"width past the cap", with(16, 20000), "DDS size out of range"},
        {"cube and volume", with(112, 0x200200u), "DDS both cube and volume"},
        {"cube missing a face", ZKTest::WriteDds(cube), "DDS cube map not square or missing faces"},
        {"unknown four-character code", [&] {
             DdsSpec dxt = spec;
             dxt.format = D3DFMT_DXT1;
             Bytes file = ZKTest::WriteDds(dxt);
             Put32(file, 84, 0x32545844u);  // "DXT2"
             return file;
         }(),
         "DDS pixel format not supported"},
        {"unknown masks", with(92, 0x00FF00FFu), "DDS pixel format not supported"},
        {"volume depth 0", [&] {
             DdsSpec volume = spec;
             volume.kind = DdsKind::kVolume;
             // One level keeps the mip chain valid, so the depth of 0 patched in below is the
             // single thing wrong.
             volume.levels = 1;
             Bytes file = ZKTest::WriteDds(volume);
             Put32(file, 24, 0);
             return file;
         }(),
         "DDS depth out of range"},
        {"PNG cut short", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)),
         "PNG pixels unreadable"},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8), "PNG header unreadable"},
    };
    // Several checks overlap (a file past a cap is usually short of bytes too): the reason logged
    // shows that the check each case aims at is the one that refused it.
    testing::SetCallLogging(true);
    // The log keeps growing over the loop, so just its newest entry belongs to the load made last.
    // An empty log gives an empty string, which fails the search instead of calling back() on
    // nothing.
    const auto lastCall = [] {
        const std::vector<std::string> log = testing::CallLog();
        return log.empty() ? std::string() : log.back();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 0x88760B59 is the value of D3DXERR_INVALIDDATA, so this ties the logged result and the
        // reason together.
        const std::string refused = std::string("= 0x88760B59: ") + c.why;
        // A non-null marker that is never dereferenced; it must come back as null, which shows the
        // loader wrote to it.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(Load(c.file, &texture), D3DXERR_INVALIDDATA);
        EXPECT_NE(lastCall().find(refused), std::string::npos) << lastCall();
        EXPECT_EQ(texture, nullptr);
        IDirect3DCubeTexture9* cubeTexture = nullptr;
        // The same reason is expected from the cube loader. Since nearly all of these files are
        // not cube maps, a malformed file has to be reported as such before its kind is compared
        // with the one asked for.
        EXPECT_EQ(LoadCube(c.file, &cubeTexture), D3DXERR_INVALIDDATA);
        EXPECT_NE(lastCall().find(refused), std::string::npos) << lastCall();
        EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_TEXTURE, D3DPOOL_MANAGED), 0);
    }
    IDirect3DTexture9* texture = nullptr;
    // One byte is too short for either signature, yet it is still bad data. The calls after it
    // have bad arguments instead (no bytes, no device, nowhere to put the texture) and answer
    // D3DERR_INVALIDCALL.
    EXPECT_EQ(Load(Bytes(good.begin(), good.begin() + 1), &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, good.data(), 0, 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                  D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(nullptr, good.data(), static_cast<UINT>(good.size()), 0, 0, 0, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr,
                                                  &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, good.data(), static_cast<UINT>(good.size()), 0, 0, 0, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr,
                                                  nullptr),
              D3DERR_INVALIDCALL);
}

// A complete DXT1 file of 16384 x 4097 texels (33 MB) would decode to 268 MB of 8-bit channels
// when shrunk to the device's largest edge: it is refused before any pixel is decoded.
TEST_F(D3DXTextureFileFixture, AnImageOfMoreTexelsThanTheLoaderDecodesIsRefused) {
    DdsSpec spec;
    spec.format = D3DFMT_DXT1;
    spec.width = 16384;
    spec.height = 4097;
    // The payload is complete, 4096 x 1025 blocks of 8 bytes, so the refusal cannot come from
    // missing pixels.
    const Bytes file = ZKTest::WriteDds(spec, Bytes(ZKTest::DdsPayloadBytes(spec), 0));
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(Load(file, &texture, D3DX_DEFAULT, D3DX_DEFAULT, 1), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(D3DXTextureFileFixture, FormatsTheLoaderCannotMakeFailLoudly) {
    DdsSpec spec;
    const Bytes argb = ZKTest::WriteDds(spec);
    spec.format = D3DFMT_R5G6B5;
    const Bytes rgb565 = ZKTest::WriteDds(spec);
    testing::SetCallLogging(true);
    IDirect3DTexture9* texture = nullptr;
    ::testing::internal::CaptureStderr();
    // These files are valid and the request is what cannot be met, so the code is
    // D3DERR_INVALIDCALL and not D3DXERR_INVALIDDATA.
    EXPECT_EQ(Load(argb, &texture, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_R5G6B5), D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(argb, &texture, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_DXT2), D3DERR_INVALIDCALL);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // 23 is the numeric value of D3DFMT_R5G6B5, the format asked for by the first of the two
    // calls.
    EXPECT_NE(printed.find("cannot convert a texture file to format 23"), std::string::npos) << printed;
    EXPECT_EQ(texture, nullptr);
    const std::vector<std::string> log = testing::CallLog();
    ASSERT_FALSE(log.empty());
    // The newest entry is the DXT2 request, and 0x8876086C is D3DERR_INVALIDCALL.
    EXPECT_NE(log.back().find("D3DXCreateTextureFromFileInMemoryEx() = 0x8876086C"), std::string::npos)
        << log.back();

    // A file already in the asked format needs no conversion.
    ASSERT_EQ(Load(rgb565, &texture, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_R5G6B5), D3D_OK);
    texture->Release();
}

TEST_F(D3DXTextureFileFixture, CubeTexturesSaveAsDdsCubeMapsThatLoadBackTheSame) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/zk-cubesave-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_DXT1}) {
        DdsSpec spec;
        spec.kind = DdsKind::kCube;
        spec.format = format;
        spec.width = spec.height = 16;
        // The full chain of 16, 8, 4, 2, 1, so loading generates nothing and every saved level can
        // be compared with the file's own bytes.
        spec.levels = 5;
        const Bytes original = ZKTest::WriteDds(spec);
        IDirect3DCubeTexture9* cube = nullptr;
        ASSERT_EQ(LoadCube(original, &cube), D3D_OK);
        const std::string path = std::string(folder) + "/cube.dds";
        // Widening char by char is correct because the path is plain ASCII.
        const std::u16string widePath(path.begin(), path.end());
        ASSERT_EQ(D3DXSaveTextureToFileW(widePath.c_str(), D3DXIFF_DDS, cube, nullptr), D3D_OK);
        std::ifstream in(path, std::ios::binary);
        const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Stops the test on a size mismatch, because the comparison below takes its length from
        // saved alone and would run past a shorter original.
        ASSERT_EQ(saved.size(), original.size());
        // Compares from byte 128 on: the pixels must match exactly, while header fields may be
        // written differently.
        EXPECT_TRUE(std::equal(saved.begin() + 128, saved.end(), original.begin() + 128));
        IDirect3DCubeTexture9* again = nullptr;
        ASSERT_EQ(LoadCube(saved, &again), D3D_OK);
        EXPECT_EQ(again->GetLevelCount(), 5u);
        again->Release();
        // Only DDS is written.
        EXPECT_EQ(D3DXSaveTextureToFileW(widePath.c_str(), D3DXIFF_PNG, cube, nullptr), D3DERR_INVALIDCALL);
        cube->Release();
        std::remove(path.c_str());
    }
    // A render-target cube cannot be locked: its levels are read back through the device.
    IDirect3DCubeTexture9* target = nullptr;
    // Nothing is drawn into this cube, so the checks below cover the file's size and level count
    // and leave its pixel values alone.
    ASSERT_EQ(m_device->CreateCubeTexture(8, 2, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                          nullptr),
              D3D_OK);
    const std::string targetPath = std::string(folder) + "/target.dds";
    const std::u16string wideTarget(targetPath.begin(), targetPath.end());
    ASSERT_EQ(D3DXSaveTextureToFileW(wideTarget.c_str(), D3DXIFF_DDS, target, nullptr), D3D_OK);
    target->Release();
    {
        std::ifstream in(targetPath, std::ios::binary);
        const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Header plus six faces of an 8 x 8 and a 4 x 4 level at 4 bytes a texel: 128 + 6 * 80 * 4
        // = 2048.
        EXPECT_EQ(saved.size(), 128u + 6u * (8u * 8u + 4u * 4u) * 4u);
        IDirect3DCubeTexture9* again = nullptr;
        ASSERT_EQ(LoadCube(saved, &again), D3D_OK);
        EXPECT_EQ(again->GetLevelCount(), 2u);
        again->Release();
    }
    std::remove(targetPath.c_str());
    IDirect3DTexture9* flat = nullptr;
    ASSERT_EQ(Load(ZKTest::WriteDds(DdsSpec{}), &flat), D3D_OK);
    // A flat texture is refused even for DDS, since saving handles cube maps.
    EXPECT_EQ(D3DXSaveTextureToFileW(u"/tmp/never.dds", D3DXIFF_DDS, flat, nullptr), D3DERR_INVALIDCALL);
    flat->Release();
    // rmdir removes empty directories only, which is why each saved file is deleted before this
    // point.
    rmdir(folder);
}

}  // namespace D3DXTextureFileTest
