/*
 * Checks the conversions between texture codes, surface format indices, multisample indices and
 * Direct3D 9 values, and the bit, row and memory sizes computed from them. The functions are
 * called with plain numbers, so no device is needed and the tests share no state. Three results
 * mean that nothing matched: 134 among texture codes, 22 among surface indices, and the largest
 * 32-bit integer for a device value without an index. The tables concentrate on the codes where a
 * result changes and on values out of range.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Graphics/ZKTextureFormat.h"

namespace ZKTextureFormatTest {

using namespace ZKGR;

// The reverse lookups return this for a device value they have no index for, which differs from
// 22, the index that D3DFMT_UNKNOWN maps to.
constexpr zk_int32 kLargest = 0x7FFFFFFF;

TEST(ZKTextureFormat, TextureCodesMapToDeviceFormatsAndBack) {
    struct Case {
        zk_int32 code;
        D3DFORMAT format;
    };
    // Second codes of a pair reach a device format only in the depth rows.
    const Case cases[] = {{0, D3DFMT_DXT1},      {1, D3DFMT_UNKNOWN},  {8, D3DFMT_DXT5},     {45, D3DFMT_A8R8G8B8},
                          {46, D3DFMT_UNKNOWN},  {107, D3DFMT_A32B32G32R32F}, {124, D3DFMT_D24S8},
                          {125, D3DFMT_D24S8},   {133, D3DFMT_D16},    {134, D3DFMT_UNKNOWN}, {-1, D3DFMT_UNKNOWN}};
    for (const Case& c : cases) EXPECT_EQ(TextureFormatToD3D(c.code), c.format) << "code " << c.code;

    // The way back is not a full inverse: 124 maps to D24S8, but D24S8, like the other depth
    // formats here, comes back as 134.
    const Case reverse[] = {{0, D3DFMT_DXT1},      {45, D3DFMT_A8R8G8B8}, {101, D3DFMT_G32R32F},
                            {134, D3DFMT_D24S8},   {134, D3DFMT_D24FS8},  {134, D3DFMT_D24X8},
                            {134, D3DFMT_D32},     {134, D3DFMT_D16},     {134, D3DFMT_INDEX16},
                            {134, D3DFMT_UNKNOWN}};
    for (const Case& c : reverse) EXPECT_EQ(D3DToTextureFormat(c.format), c.code) << "format " << c.format;
}

TEST(ZKTextureFormat, SurfaceIndicesFollowTheirRowsAndPairs) {
    struct Case {
        zk_int32 code;
        zk_int32 index;
    };
    // Both codes of a pair share an index, as 16 and 17 share 0. Code 60 is different: 59 has
    // index 10, but 60 has none.
    const Case toIndex[] = {{16, 0}, {17, 0},  {45, 6},  {46, 6},  {59, 10}, {60, 22},
                            {108, 16}, {124, 17}, {133, 21}, {0, 22}, {-1, 22}};
    for (const Case& c : toIndex) EXPECT_EQ(TextureFormatToSurfaceFormat(c.code), c.index) << "code " << c.code;

    EXPECT_EQ(SurfaceFormatToD3D(17), D3DFMT_D24S8);
    EXPECT_EQ(SurfaceFormatToTextureFormat(17), 124);
    // Index 9 lies within the range and still has no device format, so being in range is not
    // enough to create a surface.
    EXPECT_EQ(SurfaceFormatToD3D(9), D3DFMT_UNKNOWN);
    EXPECT_EQ(SurfaceFormatToTextureFormat(10), 59);
    EXPECT_EQ(SurfaceFormatToD3D(22), D3DFMT_UNKNOWN);
    EXPECT_EQ(SurfaceFormatToTextureFormat(-1), 134);

    EXPECT_EQ(D3DToSurfaceFormat(D3DFMT_A8R8G8B8), 6);
    EXPECT_EQ(D3DToSurfaceFormat(D3DFMT_D16), 21);
    EXPECT_EQ(D3DToSurfaceFormat(D3DFMT_UNKNOWN), 22);
    // DXT1 is a real format without a surface index, so it gives kLargest and not the 22 of
    // D3DFMT_UNKNOWN.
    EXPECT_EQ(D3DToSurfaceFormat(D3DFMT_DXT1), kLargest);
    // 17 is the first depth index, and 22, the index for no format, does not count as depth.
    EXPECT_TRUE(IsDepthStencilSurfaceFormat(17));
    EXPECT_FALSE(IsDepthStencilSurfaceFormat(16));
    EXPECT_FALSE(IsDepthStencilSurfaceFormat(22));
}

TEST(ZKTextureFormat, MultiSampleIndices) {
    // The index is not the sample count: 1 means 2 samples and 2 means 4. Eight samples have no
    // index.
    EXPECT_EQ(MultiSampleToD3D(0), D3DMULTISAMPLE_NONE);
    EXPECT_EQ(MultiSampleToD3D(1), D3DMULTISAMPLE_2_SAMPLES);
    EXPECT_EQ(MultiSampleToD3D(2), D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(D3DToMultiSample(D3DMULTISAMPLE_4_SAMPLES), 2);
    EXPECT_EQ(D3DToMultiSample(D3DMULTISAMPLE_8_SAMPLES), kLargest);
}

TEST(ZKTextureFormat, BitsPerPixelAtEveryRangeBoundary) {
    // Each pair is a code and its bits per pixel. Codes on both sides of a change are listed, such
    // as 15 with 8 bits and 16 with 16, so a boundary moved by one fails.
    const zk_int32 expected[][2] = {{0, 4},    {1, 4},    {2, 8},     {15, 8},   {16, 16}, {43, 16},
                                    {44, 24},  {45, 32},  {86, 32},   {87, 64},  {102, 64}, {103, 128},
                                    {108, 128}, {109, 32}, {111, 64}, {115, 32}, {116, 4}, {123, 4},
                                    {124, 32}, {132, 16}, {133, 16},  {134, 0},  {-1, 0}};
    for (const auto& c : expected) EXPECT_EQ(GetTextureFormatBitsPerPixel(c[0]), c[1]) << "code " << c[0];
    EXPECT_TRUE(IsBlockCompressedFormat(11));
    EXPECT_FALSE(IsBlockCompressedFormat(12));
    EXPECT_TRUE(IsBlockCompressedFormat(120));
}

TEST(ZKTextureFormat, LevelRowsCountBlocksForCompressedCodes) {
    // Height 8 is two block rows on level 0 and one on level 1; on level 3 a single pixel row
    // still takes a whole block row.
    EXPECT_EQ(GetLevelRowCount(0, 8, 0), 2u);
    EXPECT_EQ(GetLevelRowCount(0, 8, 1), 1u);
    EXPECT_EQ(GetLevelRowCount(0, 8, 3), 1u);
    EXPECT_EQ(GetLevelRowCount(45, 8, 1), 4u);
    // 8 >> 5 is 0, and the result is held at one row; the zero height below is treated alike.
    EXPECT_EQ(GetLevelRowCount(45, 8, 5), 1u);
    EXPECT_EQ(GetLevelRowCount(45, 0, 0), 1u);
}

TEST(ZKTextureFormat, MemorySizes) {
    EXPECT_EQ(CalcTexture2DMemorySize(4, 4, 0, 0), 10u);  // 8 + 2 + 0: no rounding to blocks
    // Level count 0 takes the whole chain: (2x2 + 1x1) * 4 bytes = 20 per face, times six faces.
    EXPECT_EQ(CalcTextureCubeMemorySize(2, 45, 0), 120u);
    // Two levels only: 4x2 is 32 bytes and 2x1 is 8.
    EXPECT_EQ(CalcTexture2DMemorySize(4, 2, 45, 2), 40u);
    EXPECT_EQ(CalcTexture2DMemorySize(4, 1, 45, 0), 28u);  // 4x1, 2x1, 1x1
    EXPECT_EQ(CalcTextureLineMemorySize(4, 45, 0), 28u);
    // Depth is halved as well: 2x2x2 is 32 bytes and 1x1x1 is 4.
    EXPECT_EQ(CalcTextureVolumeMemorySize(2, 2, 2, 45, 0), 36u);
    // One level only, 4 * 1 * 2 pixels of 4 bytes.
    EXPECT_EQ(CalcTextureVolumeMemorySize(4, 1, 2, 45, 1), 32u);
    // Empty sizes and format 134 end the chain instead of halving forever.
    EXPECT_EQ(CalcTexture2DMemorySize(0, 0, 45, 0), 0u);
    EXPECT_EQ(CalcTexture2DMemorySize(0, 8, 45, 0), 0u);
    EXPECT_EQ(CalcTexture2DMemorySize(64, 64, 134, 0), 0u);
}

}  // namespace ZKTextureFormatTest
