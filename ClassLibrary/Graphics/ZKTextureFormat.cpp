/*
 * Translates texture format codes, surface format indices and multisample indices to and from
 * Direct3D 9 values, and works out row counts and memory sizes. The format translations scan two
 * constant tables from the top and take the first match, while the size functions multiply pixels
 * by the bits per pixel of the code. Going from one numbering to the other can lose the second
 * code of a pair. Nothing here keeps state between calls.
 */
#include "ClassLibrary/Graphics/ZKTextureFormat.h"

namespace ZKGR {

namespace ZKTextureFormatTables {

// One row per device format a texture code reaches: the first code of the row is the one a
// device format reads back as; the second code (or -1) is its pair.
struct CodeRow {
    zk_int32 code;
    // The value -1 must never match a lookup, so functions that compare this field turn negative
    // codes away first.
    zk_int32 pairCode;
    D3DFORMAT format;
};

// Only the depth rows carry a pair code here. The pairs of colour formats, such as 46 for 45,
// appear only in the surface table.
constexpr CodeRow kCodeRows[] = {
    {0, -1, D3DFMT_DXT1},
    {2, -1, D3DFMT_DXT2},
    {4, -1, D3DFMT_DXT3},
    {6, -1, D3DFMT_DXT4},
    {8, -1, D3DFMT_DXT5},
    {12, -1, D3DFMT_A8},
    {14, -1, D3DFMT_L8},
    {16, -1, D3DFMT_R5G6B5},
    {20, -1, D3DFMT_L6V5U5},
    {22, -1, D3DFMT_X1R5G5B5},
    {24, -1, D3DFMT_A1R5G5B5},
    {26, -1, D3DFMT_A4R4G4B4},
    {28, -1, D3DFMT_X4R4G4B4},
    {32, -1, D3DFMT_A8L8},
    {36, -1, D3DFMT_V8U8},
    {38, -1, D3DFMT_L16},
    {40, -1, D3DFMT_R16F},
    {44, -1, D3DFMT_R8G8B8},
    {45, -1, D3DFMT_A8R8G8B8},
    {47, -1, D3DFMT_X8R8G8B8},
    {49, -1, D3DFMT_A8B8G8R8},
    {51, -1, D3DFMT_X8B8G8R8},
    {53, -1, D3DFMT_X8L8V8U8},
    {55, -1, D3DFMT_Q8W8V8U8},
    {57, -1, D3DFMT_A2R10G10B10},
    {61, -1, D3DFMT_A2B10G10R10},
    {63, -1, D3DFMT_A2W10V10U10},
    {67, -1, D3DFMT_G16R16},
    {69, -1, D3DFMT_V16U16},
    {79, -1, D3DFMT_G16R16F},
    {85, -1, D3DFMT_R32F},
    {87, -1, D3DFMT_A16B16G16R16},
    {89, -1, D3DFMT_Q16W16V16U16},
    {91, -1, D3DFMT_A16B16G16R16F},
    {101, -1, D3DFMT_G32R32F},
    {107, -1, D3DFMT_A32B32G32R32F},
    {124, 125, D3DFMT_D24S8},
    {126, 127, D3DFMT_D24FS8},
    {128, 129, D3DFMT_D24X8},
    {130, 131, D3DFMT_D32},
    {132, 133, D3DFMT_D16},
};

// The surface format indices 0 to 21: device format and texture code; the second codes of the
// pairs map to the same index.
struct SurfaceRow {
    D3DFORMAT format;
    zk_int32 code;
    zk_int32 pairCode;
};

// The position of a row is its surface index, so rows can't be reordered or inserted freely. The
// depth formats must stay at 17 to 21, because IsDepthStencilSurfaceFormat tests that range. A
// missing row would leave a zeroed entry that answers to code 0.
constexpr SurfaceRow kSurfaceRows[kSurfaceFormatNone] = {
    {D3DFMT_R5G6B5, 16, 17},
    {D3DFMT_A1R5G5B5, 24, 25},
    {D3DFMT_X1R5G5B5, 22, 23},
    {D3DFMT_A4R4G4B4, 26, 27},
    {D3DFMT_X4R4G4B4, 28, 29},
    {D3DFMT_R16F, 40, 41},
    {D3DFMT_A8R8G8B8, 45, 46},
    {D3DFMT_X8R8G8B8, 47, 48},
    {D3DFMT_A2R10G10B10, 57, 58},
    {D3DFMT_UNKNOWN, kTextureFormatNone, -1},
    {D3DFMT_UNKNOWN, 59, -1},
    {D3DFMT_G16R16, 67, 68},
    {D3DFMT_G16R16F, 79, 80},
    {D3DFMT_R32F, 85, 86},
    {D3DFMT_A16B16G16R16, 87, 88},
    {D3DFMT_A16B16G16R16F, 91, 92},
    {D3DFMT_A32B32G32R32F, 107, 108},
    {D3DFMT_D24S8, 124, 125},
    {D3DFMT_D24FS8, 126, 127},
    {D3DFMT_D24X8, 128, 129},
    {D3DFMT_D32, 130, 131},
    {D3DFMT_D16, 132, 133},
};

// Marks a real device value that has no index, which keeps it distinct from 22, the answer for
// D3DFMT_UNKNOWN.
constexpr zk_int32 kLargestIndex = 0x7FFFFFFF;

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D24S8 || format == D3DFMT_D24FS8 || format == D3DFMT_D24X8 || format == D3DFMT_D32 ||
           format == D3DFMT_D16;
}

// A size of 1 stays 1 while the other dimensions go on shrinking, and 0 stays 0. Odd sizes round
// down, so 5 becomes 2.
zk_uint32 HalveDimension(zk_uint32 size) { return size > 1 ? size / 2 : size; }

// Sum of the level sizes of a chain; stops after the level whose every dimension is 1 (or 0) or
// after levels levels (0: no limit).
zk_uint32 ChainMemorySize(zk_uint32 width, zk_uint32 height, zk_uint32 depth, zk_int32 code, zk_uint32 levels) {
    // The 64-bit type carries through the product below, which could overflow 32 bits for large
    // textures. A 4x2 texture of code 45 has 32 bits per pixel and adds 32, 8 and 4 bytes, 44 in
    // all. Sizes count pixels and aren't rounded up to whole 4x4 blocks.
    const zk_uint64 bits = static_cast<zk_uint64>(GetTextureFormatBitsPerPixel(code));
    zk_uint64 total = 0;
    for (zk_uint32 level = 0;; ++level) {
        total += bits * width * height * depth / 8;
        // Tested after the addition, so the base level is counted even for a limit of 1.
        if (levels != 0 && level + 1 >= levels) break;
        if (width <= 1 && height <= 1 && depth <= 1) break;
        width = HalveDimension(width);
        height = HalveDimension(height);
        depth = HalveDimension(depth);
    }
    // Keeps the low 32 bits, so only totals below 4 GiB come back whole.
    return static_cast<zk_uint32>(total);
}

}  // namespace ZKTextureFormatTables

D3DFORMAT TextureFormatToD3D(zk_int32 code) {
    if (code < 0) return D3DFMT_UNKNOWN;  // -1 marks an absent pair code in the rows
    for (const auto& row : ZKTextureFormatTables::kCodeRows) {
        if (row.code == code || row.pairCode == code) return row.format;
    }
    return D3DFMT_UNKNOWN;
}

zk_int32 D3DToTextureFormat(D3DFORMAT format) {
    // Depth formats have rows only for the way from code to device format. Code 124 gives
    // D3DFMT_D24S8, but that format gives 134 here; D3DToSurfaceFormat finds it at index 17.
    if (format == D3DFMT_UNKNOWN || ZKTextureFormatTables::IsDepthFormat(format)) return kTextureFormatNone;
    for (const auto& row : ZKTextureFormatTables::kCodeRows) {
        if (row.format == format) return row.code;
    }
    return kTextureFormatNone;
}

// The tests depend on their order, as each upper bound assumes that lower codes have already
// returned. Code 79 passes them all and gets 32.
zk_int32 GetTextureFormatBitsPerPixel(zk_int32 code) {
    if (code < 0 || code > 133) return 0;
    if (code <= 1 || (code >= 116 && code <= 123)) return 4;
    if (code <= 15) return 8;
    if (code <= 43 || code == 132 || code == 133) return 16;
    if (code == 44) return 24;
    if ((code >= 87 && code <= 102) || code == 111) return 64;
    if (code >= 103 && code <= 108) return 128;
    return 32;
}

bool IsBlockCompressedFormat(zk_int32 code) { return (code >= 0 && code <= 11) || (code >= 116 && code <= 123); }

zk_uint32 GetLevelRowCount(zk_int32 code, zk_uint32 height, zk_uint32 level) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence the guard.
    zk_uint32 rows = level < 32 ? height >> level : 0;
    if (rows == 0) rows = 1;
    // Rounds up to whole blocks: height 10 at level 1 leaves 5 rows, which need (5 + 3) / 4 = 2
    // block rows.
    if (IsBlockCompressedFormat(code)) rows = (rows + 3) / 4;
    return rows;
}

D3DFORMAT SurfaceFormatToD3D(zk_int32 index) {
    if (index < 0 || index >= kSurfaceFormatNone) return D3DFMT_UNKNOWN;
    return ZKTextureFormatTables::kSurfaceRows[index].format;
}

zk_int32 D3DToSurfaceFormat(D3DFORMAT format) {
    // Without this test the unknown format would match the row at index 9.
    if (format == D3DFMT_UNKNOWN) return kSurfaceFormatNone;
    for (zk_int32 index = 0; index < kSurfaceFormatNone; ++index) {
        if (ZKTextureFormatTables::kSurfaceRows[index].format == format) return index;
    }
    return ZKTextureFormatTables::kLargestIndex;
}

zk_int32 SurfaceFormatToTextureFormat(zk_int32 index) {
    if (index < 0 || index >= kSurfaceFormatNone) return kTextureFormatNone;
    return ZKTextureFormatTables::kSurfaceRows[index].code;
}

zk_int32 TextureFormatToSurfaceFormat(zk_int32 code) {
    // Rows 9 and 10 have -1 as pair code, so a code of -1 would otherwise find index 9.
    if (code < 0) return kSurfaceFormatNone;
    for (zk_int32 index = 0; index < kSurfaceFormatNone; ++index) {
        const auto& row = ZKTextureFormatTables::kSurfaceRows[index];
        // Codes 45 and 46 both give index 6, which SurfaceFormatToTextureFormat turns back into
        // 45.
        if (row.code == code || row.pairCode == code) return index;
    }
    return kSurfaceFormatNone;
}

D3DMULTISAMPLE_TYPE MultiSampleToD3D(zk_int32 index) {
    switch (index) {
        case 1: return D3DMULTISAMPLE_2_SAMPLES;
        case 2: return D3DMULTISAMPLE_4_SAMPLES;
        // Unlisted indices quietly become no multisampling, whereas the reverse function reports
        // types it doesn't know.
        default: return D3DMULTISAMPLE_NONE;
    }
}

zk_int32 D3DToMultiSample(D3DMULTISAMPLE_TYPE type) {
    switch (type) {
        case D3DMULTISAMPLE_NONE: return 0;
        case D3DMULTISAMPLE_2_SAMPLES: return 1;
        case D3DMULTISAMPLE_4_SAMPLES: return 2;
        default: return ZKTextureFormatTables::kLargestIndex;
    }
}

zk_uint32 CalcTexture2DMemorySize(zk_uint32 width, zk_uint32 height, zk_int32 code, zk_uint32 levels) {
    return ZKTextureFormatTables::ChainMemorySize(width, height, 1, code, levels);
}

zk_uint32 CalcTextureVolumeMemorySize(zk_uint32 width, zk_uint32 height, zk_uint32 depth, zk_int32 code,
                                      zk_uint32 levels) {
    return ZKTextureFormatTables::ChainMemorySize(width, height, depth, code, levels);
}

zk_uint32 CalcTextureLineMemorySize(zk_uint32 width, zk_int32 code, zk_uint32 levels) {
    return ZKTextureFormatTables::ChainMemorySize(width, 1, 1, code, levels);
}

zk_uint32 CalcTextureCubeMemorySize(zk_uint32 edge, zk_int32 code, zk_uint32 levels) {
    // The six faces have equal chains: edge 4 with code 45 gives 64 + 16 + 4 = 84 bytes a face,
    // 504 in all.
    return 6 * ZKTextureFormatTables::ChainMemorySize(edge, edge, 1, code, levels);
}

}  // namespace ZKGR
