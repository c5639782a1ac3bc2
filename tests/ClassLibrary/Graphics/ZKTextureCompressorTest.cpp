// The DXT compressor over headless textures: its preconditions, where each block lands, the
// buffered and copied modes, and that what it writes decodes back to the source's colours.
#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureCompressor.h"
#include "ClassLibrary/Graphics/ZKTextureConverter.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "GraphicsTestSupport.h"

namespace ZKTextureCompressorTest {

using Compressor = ZKGR::ZKTextureCompressorDXT;
using ZKGR::ZKGfxRefPtr;
using ZKGR::ZKTexture2D;
using ZKGR::ZKTextureBase;

// Texture code for the uncompressed source. On a little-endian machine its pixels lie in memory as
// B, G, R, A bytes, which is the order Channel counts its components in.
constexpr zk_int32 kArgb = Compressor::kFormatA8R8G8B8;
// Code of a 16-bit format that the compressor accepts neither as a source nor as a destination.
constexpr zk_int32 kR5G6B5 = 16;

// A smooth pattern (B, G, R, A bytes) that DXT keeps within a few steps per channel.
zk_uint8 Channel(zk_uint32 x, zk_uint32 y, zk_uint32 level, int c) {
    // The arithmetic must stay within 0 to 255, since the casts would wrap silently and break the
    // smoothness. The largest texture here, 16x8, reaches 40 + 3 * 15 = 85 in blue and falls to
    // 255 - 5 * 22 = 145 in alpha. Alpha is the first to run out: x + y may not pass 51.
    switch (c) {
        case 0: return static_cast<zk_uint8>(40 + 3 * x + level * 10);
        case 1: return static_cast<zk_uint8>(200 - 4 * y);
        case 2: return static_cast<zk_uint8>(90 + 2 * x + 2 * y);
        default: return static_cast<zk_uint8>(255 - 5 * (x + y));
    }
}

IDirect3DTexture9* NativeTexture(ZKTextureBase* texture) { return static_cast<IDirect3DTexture9*>(texture->GetNative()); }

// Writes the pattern into every level of a 32-bit texture that can be locked. The return type is
// void because ASSERT_EQ needs it; a failed lock leaves only this helper, and the calling test
// goes on.
void FillPattern(ZKTextureBase* texture) {
    for (zk_uint32 level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        NativeTexture(texture)->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(NativeTexture(texture)->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (zk_uint32 y = 0; y < desc.Height; ++y) {
            // Rows are stepped by Pitch, because a locked row may be longer than Width * 4 bytes.
            zk_uint8* row = static_cast<zk_uint8*>(locked.pBits) + y * locked.Pitch;
            for (zk_uint32 x = 0; x < desc.Width; ++x) {
                for (int c = 0; c < 4; ++c) row[x * 4 + c] = Channel(x, y, level, c);
            }
        }
        NativeTexture(texture)->UnlockRect(level);
    }
}

// The level's bytes as stored (the whole plane).
std::vector<zk_uint8> LevelBytes(ZKTextureBase* texture, zk_uint32 level, zk_uint32 rows) {
    // Here rows means stored rows: pixel rows for a plain format, block rows for a DXT one. The
    // result is rows * Pitch bytes, padding included, so a caller can get the pitch back by
    // dividing the size by rows.
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(NativeTexture(texture)->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const zk_uint8* bits = static_cast<const zk_uint8*>(locked.pBits);
    std::vector<zk_uint8> bytes(bits, bits + static_cast<size_t>(rows) * locked.Pitch);
    NativeTexture(texture)->UnlockRect(level);
    return bytes;
}

// Sets every stored byte of the level to one value, so that a later write to it can be told apart.
// As in LevelBytes, rows counts block rows for a DXT level.
void FillLevel(ZKTextureBase* texture, zk_uint32 level, zk_uint32 rows, zk_uint8 value) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(NativeTexture(texture)->LockRect(level, &locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, value, static_cast<size_t>(rows) * locked.Pitch);
    NativeTexture(texture)->UnlockRect(level);
}

// The block the compressor writes for the w x h pattern pixels of a level at (left, top): R, G, B, A
// texels, the last row and column repeated into a partial block.
std::vector<zk_uint8> ExpectedBlock(zk_uint32 left, zk_uint32 top, zk_uint32 w, zk_uint32 h, zk_uint32 level,
                                    int squishFlags) {
    zk_uint8 rgba[64];
    for (zk_uint32 i = 0; i < 16; ++i) {
        // Clamping repeats the last column. With w = 2, the texels i = 0 to 3 read columns left,
        // left + 1, left + 1, left + 1. Both w and h must be at least 1, because w - 1 is
        // unsigned.
        const zk_uint32 x = left + std::min(i % 4, w - 1);
        const zk_uint32 y = top + std::min(i / 4, h - 1);
        // squish wants R, G, B, A while Channel counts B, G, R, A, so 2 - c swaps red and blue and
        // alpha keeps index 3.
        for (int c = 0; c < 4; ++c) rgba[i * 4 + c] = Channel(x, y, level, c == 3 ? 3 : 2 - c);
    }
    // A DXT1 block takes 8 bytes, a DXT3 or DXT5 block 16.
    std::vector<zk_uint8> block((squishFlags & squish::kDxt1) != 0 ? 8 : 16);
    squish::Compress(rgba, block.data(), squishFlags);
    return block;
}

class ZKTextureCompressorTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    // Creates a texture without options; levels 0 asks for the full chain down to 1x1. A failed
    // creation is reported with EXPECT, as a function that returns a value cannot use ASSERT, so
    // the test still gets the texture back.
    ZKGfxRefPtr<ZKTexture2D> MakeTexture(zk_uint32 width, zk_uint32 height, zk_int32 code, zk_uint32 levels) {
        ZKGfxRefPtr<ZKTexture2D> texture = Make<ZKTexture2D>();
        EXPECT_TRUE(texture->Create(width, height, code, levels, nullptr));
        return texture;
    }
};

// Each row breaks one precondition of Begin and keeps the others met as far as possible, so a
// refusal points at the check that was meant.
TEST_F(ZKTextureCompressorTest, BeginRefusesWhatItCannotCompressAndStaysIdle) {
    auto source = MakeTexture(8, 8, kArgb, 1);
    auto narrow = MakeTexture(6, 8, kArgb, 1);
    auto dxt1 = MakeTexture(8, 8, Compressor::kFormatDXT1, 1);
    auto wide = MakeTexture(16, 8, Compressor::kFormatDXT1, 1);
    auto twoLevels = MakeTexture(8, 8, Compressor::kFormatDXT1, 2);
    auto r5g6b5 = MakeTexture(8, 8, kR5G6B5, 1);
    auto narrowDxt = MakeTexture(6, 8, Compressor::kFormatDXT5, 1);  // same size: only the width is wrong
    struct Case {
        const char* what;
        ZKTextureBase* source;
        ZKTextureBase* destination;
    } cases[] = {
        {"width not a multiple of 4", narrow.Get(), narrowDxt.Get()},
        {"R5G6B5 destination", source.Get(), r5g6b5.Get()},
        {"16-bit source", r5g6b5.Get(), dxt1.Get()},
        {"sizes differ", source.Get(), wide.Get()},
        {"level counts differ", source.Get(), twoLevels.Get()},
        {"no destination", source.Get(), nullptr},
        {"no source", nullptr, dxt1.Get()},
    };
    // One compressor goes through all the refusals, so state left behind by one of them would show
    // up in the next.
    Compressor compressor(Device());
    for (const Case& c : cases) {
        EXPECT_FALSE(compressor.Begin(c.source, c.destination, 0, nullptr)) << c.what;
        EXPECT_FALSE(compressor.IsActive()) << c.what;
    }
    // BeginNew makes its own destination, so only the source and the requested format can be
    // wrong: a width of 6 first, then a format that is not DXT.
    EXPECT_FALSE(compressor.BeginNew(narrow.Get(), Compressor::kFormatDXT1, 0, 0, 0, nullptr));
    EXPECT_FALSE(compressor.BeginNew(source.Get(), kR5G6B5, 0, 0, 0, nullptr));
    // Nothing stayed locked: every texture still locks.
    for (ZKTextureBase* texture : {source.Get(), dxt1.Get(), r5g6b5.Get()}) {
        // Direct3D refuses to lock a level that is already locked, so a successful LockRect proves
        // that the refused calls gave back any lock they took.
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(NativeTexture(texture)->LockRect(0, &locked, nullptr, 0), D3D_OK);
        NativeTexture(texture)->UnlockRect(0);
    }
    // With no compression active there is nothing to run, and CompressAll reports failure.
    EXPECT_FALSE(compressor.CompressAll());
}

TEST_F(ZKTextureCompressorTest, BlocksLandWhereTheRectangleSaysAndNowhereElse) {
    // One 4x4 level into DXT1 is exactly one 8-byte block.
    auto small = MakeTexture(4, 4, kArgb, 1);
    FillPattern(small.Get());
    auto smallDxt = MakeTexture(4, 4, Compressor::kFormatDXT1, 1);
    Compressor first(Device());
    ASSERT_TRUE(first.Begin(small.Get(), smallDxt.Get(), 0, nullptr));
    ASSERT_TRUE(first.CompressAll());
    // The destination is read only after End, when the compressor has finished with it; LevelBytes
    // needs to lock the same level itself.
    first.End();
    // Four pixel rows make one block row, so one stored row is the whole level.
    std::vector<zk_uint8> block = LevelBytes(smallDxt.Get(), 0, 1);
    ASSERT_EQ(block.size(), 8u);
    zk_uint8 rgba[64];
    for (zk_uint32 i = 0; i < 16; ++i) {
        for (int c = 0; c < 4; ++c) rgba[i * 4 + c] = Channel(i % 4, i / 4, 0, c == 3 ? 3 : 2 - c);
    }
    zk_uint8 expected[8];
    squish::Compress(rgba, expected, squish::kDxt1);
    EXPECT_EQ(std::memcmp(block.data(), expected, 8), 0);

    // A rectangle's left and top edges are rounded down to a block: only that block changes, and
    // it holds the pixels from the rounded corner. On the 6x6 level a block row is two blocks (the
    // destination pitch), not width / 4 of them.
    auto source = MakeTexture(12, 12, kArgb, 2);
    FillPattern(source.Get());
    // Only the corner is rounded; the size stays that of the rectangle. On level 0, left 5 and top
    // 6 both become 4, and 9 - 5 = 4 pixels from there end at 8, so block (1, 1) is covered and
    // its neighbours are not. On level 1 the corner is already aligned, and the 2 remaining pixels
    // of the 6x6 level form a partial block.
    struct Case {
        zk_uint32 level;
        RECT rect;
        zk_uint32 blocks;  // block rows and columns of the level
        zk_uint32 pixels;  // the compressed block's width and height
    } cases[] = {
        {0, {5, 6, 9, 10}, 3, 4},
        {1, {4, 4, 6, 6}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        auto destination = MakeTexture(12, 12, Compressor::kFormatDXT5, 2);
        // The marker bytes go in before Begin, while the test can still lock the level. They cover
        // all block rows, so a block written to the wrong place is noticed.
        FillLevel(destination.Get(), c.level, c.blocks, 0xEE);
        Compressor compressor(Device());
        ASSERT_TRUE(compressor.Begin(source.Get(), destination.Get(), 0, nullptr));
        ASSERT_TRUE(compressor.CompressLevel(c.level, &c.rect));
        // A rectangle past the level or a level past the last is refused, not read beyond.
        const RECT outside{8, 8, 16, 12};
        EXPECT_FALSE(compressor.CompressLevel(c.level, &outside));
        // The textures have levels 0 and 1, so 2 is the first index past the end.
        EXPECT_FALSE(compressor.CompressLevel(2, nullptr));
        compressor.End();
        const std::vector<zk_uint8> bytes = LevelBytes(destination.Get(), c.level, c.blocks);
        // LevelBytes returned c.blocks rows of equal length, so the division gives the pitch in
        // bytes.
        const zk_uint32 pitch = static_cast<zk_uint32>(bytes.size() / c.blocks);
        for (zk_uint32 row = 0; row < c.blocks; ++row) {
            for (zk_uint32 column = 0; column < c.blocks; ++column) {
                const zk_uint8* at = bytes.data() + row * pitch + column * 16;
                bool untouched = true;
                for (int i = 0; i < 16; ++i) untouched = untouched && at[i] == 0xEE;
                // Block (1, 1) must have changed and every other block must still hold 0xEE
                // throughout.
                EXPECT_EQ(untouched, !(row == 1 && column == 1)) << row << "," << column;
            }
        }
        // Skips one block row and one 16-byte block to reach block (1, 1). On level 0, with three
        // blocks to a row, the pitch is 48 and the block is bytes 64 to 79.
        EXPECT_EQ(std::vector<zk_uint8>(bytes.begin() + pitch + 16, bytes.begin() + pitch + 32),
                  ExpectedBlock(4, 4, c.pixels, c.pixels, c.level, squish::kDxt5));
    }
}

TEST_F(ZKTextureCompressorTest, EveryModeDecodesToTheSourceColoursOnEveryLevel) {
    // The rows cover direct access, a copied source, a buffered destination and both together, and
    // spread the fit and metric options over them. An alphaTolerance of -1 turns the alpha check
    // off. DXT3 rounds alpha to 4 bits, steps of 17, so it is off by at most 8 and a limit of 9 is
    // enough.
    struct Case {
        zk_int32 format;
        int squishFlag;
        zk_uint32 options;
        int alphaTolerance;  // DXT1 keeps no alpha
    } cases[] = {
        {Compressor::kFormatDXT1, squish::kDxt1, 0, -1},
        {Compressor::kFormatDXT3, squish::kDxt3, Compressor::kCopySource, 9},
        {Compressor::kFormatDXT5, squish::kDxt5, Compressor::kBufferDestination | Compressor::kRangeFit, 12},
        {Compressor::kFormatDXT5, squish::kDxt5,
         Compressor::kCopySource | Compressor::kBufferDestination | Compressor::kPerceptualMetric, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " options " << c.options);
        // 16x8 with its full chain: the 2x1 and 1x1 levels are partial blocks.
        auto source = MakeTexture(16, 8, kArgb, 0);
        FillPattern(source.Get());
        Compressor compressor(Device());
        ASSERT_TRUE(compressor.BeginNew(source.Get(), c.format, c.options, 0, 0, nullptr));
        ZKGfxRefPtr<ZKTextureBase> held;
        // The destination is not handed out while the compression is still active, only after End.
        EXPECT_FALSE(compressor.GetDestination(held));
        ASSERT_TRUE(compressor.CompressAll());
        compressor.End();
        ASSERT_TRUE(compressor.GetDestination(held));
        ZKTextureBase* destination = held.Get();
        // The chain is 16x8, 8x4, 4x2, 2x1 and 1x1.
        ASSERT_EQ(destination->GetLevelCount(), 5u);
        // Compared as device formats rather than codes, because two codes can stand for one device
        // format.
        EXPECT_EQ(ZKGR::TextureFormatToD3D(destination->GetFormat()),
                  ZKGR::TextureFormatToD3D(c.format));
        for (zk_uint32 level = 0; level < destination->GetLevelCount(); ++level) {
            // Without the lower bound the height of the last level would be 8 >> 4 = 0.
            const zk_uint32 width = std::max(16u >> level, 1u);
            const zk_uint32 height = std::max(8u >> level, 1u);
            // Rounding up gives partial blocks a row of their own: height 8 has 2 block rows,
            // heights 4, 2 and 1 have 1.
            const std::vector<zk_uint8> blocks = LevelBytes(destination, level, (height + 3) / 4);
            std::vector<zk_uint8> rgba(static_cast<size_t>(width) * height * 4);
            // DecompressImage reads the blocks back to back, so this relies on a pitch without
            // padding after the last block of a row.
            squish::DecompressImage(rgba.data(), static_cast<int>(width), static_cast<int>(height), blocks.data(),
                                    c.squishFlag);
            int worst = 0;
            int worstAlpha = 0;
            for (zk_uint32 y = 0; y < height; ++y) {
                for (zk_uint32 x = 0; x < width; ++x) {
                    const zk_uint8* decoded = rgba.data() + (y * width + x) * 4;
                    for (int c3 = 0; c3 < 3; ++c3) {
                        // Decoded bytes are R, G, B while the pattern counts from blue, hence 2 -
                        // c3. Both operands are promoted to int, so the difference can go negative
                        // before abs.
                        worst = std::max(worst, std::abs(decoded[c3] - Channel(x, y, level, 2 - c3)));
                    }
                    worstAlpha = std::max(worstAlpha, std::abs(decoded[3] - Channel(x, y, level, 3)));
                }
            }
            // DXT endpoints keep 5 or 6 bits per channel and the other texels are interpolated
            // between them, so the colours can only be close, not equal.
            EXPECT_LE(worst, 16) << "level " << level;
            if (c.alphaTolerance >= 0) {
                EXPECT_LE(worstAlpha, c.alphaTolerance) << "level " << level;
            }
        }
        // The source is unlocked again and the destination handed out with a reference of its own.
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(NativeTexture(source.Get())->LockRect(0, &locked, nullptr, 0), D3D_OK);
        NativeTexture(source.Get())->UnlockRect(0);
        // TakeDestination passes out a counted reference that the caller must drop, hence the
        // Unref below. It is the same object that held already refers to, so held keeps it alive
        // afterwards.
        ZKTextureBase* taken = nullptr;
        ASSERT_TRUE(compressor.TakeDestination(&taken));
        EXPECT_EQ(taken, destination);
        taken->Unref();
    }
}

TEST_F(ZKTextureCompressorTest, TheDestructorEndsAnActiveCompressionAndTheLinearConverterRefusesAll) {
    auto source = MakeTexture(8, 8, kArgb, 1);
    auto destination = MakeTexture(8, 8, Compressor::kFormatDXT1, 1);
    {
        Compressor compressor(Device());
        ASSERT_TRUE(compressor.Begin(source.Get(), destination.Get(), 0, nullptr));
        // A compressor that is active refuses another Begin, even with the same textures.
        EXPECT_FALSE(compressor.Begin(source.Get(), destination.Get(), 0, nullptr));
    }
    // The block above left without calling End, so only the destructor can have unlocked both
    // textures.
    for (ZKTextureBase* texture : {static_cast<ZKTextureBase*>(source.Get()), static_cast<ZKTextureBase*>(destination.Get())}) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(NativeTexture(texture)->LockRect(0, &locked, nullptr, 0), D3D_OK);
        NativeTexture(texture)->UnlockRect(0);
    }
    // The textures are a pair the compressor has just accepted, so the refusals come from this
    // converter and not from its arguments. ConvertAll and GetDestination then fail as well, as
    // nothing was ever begun.
    ZKGR::ZKLinearFormatTextureConverter converter(Device());
    EXPECT_FALSE(converter.Begin(source.Get(), destination.Get(), 0, nullptr));
    EXPECT_FALSE(converter.BeginNewDefault(source.Get(), 0));
    EXPECT_FALSE(converter.ConvertAll());
    ZKGfxRefPtr<ZKTextureBase> held;
    EXPECT_FALSE(converter.GetDestination(held));
}

}  // namespace ZKTextureCompressorTest
