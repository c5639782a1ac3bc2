// The library's texture format codes (0 to 133; 134 means none), surface format indices (23
// values; 22 means none) and multisample indices, and their translation to and from device
// formats.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

inline constexpr zk_int32 kTextureFormatNone = 134;
inline constexpr zk_int32 kSurfaceFormatNone = 22;
inline constexpr zk_int32 kInvalidIndex = 0x7FFFFFFF;

// D3DFMT_UNKNOWN for codes without a device format.
D3DFORMAT TextureFormatToD3D(zk_int32 code);
// The first code of the format's row; 134 for depth formats and formats outside the table.
zk_int32 D3DToTextureFormat(D3DFORMAT format);
// Bits per pixel of a code (0 above 133).
zk_int32 GetTextureFormatBitsPerPixel(zk_int32 code);
bool IsBlockCompressedFormat(zk_int32 code);
// Rows of a level of the height: block rows for block-compressed codes (at least one), else
// height >> level (at least one).
zk_uint32 GetLevelRowCount(zk_int32 code, zk_uint32 height, zk_uint32 level);

D3DFORMAT SurfaceFormatToD3D(zk_int32 index);
// 22 for D3DFMT_UNKNOWN, the largest 32-bit value for formats outside the table.
zk_int32 D3DToSurfaceFormat(D3DFORMAT format);
zk_int32 SurfaceFormatToTextureFormat(zk_int32 index);
// 22 for codes without a surface format.
zk_int32 TextureFormatToSurfaceFormat(zk_int32 code);
inline bool IsDepthStencilSurfaceFormat(zk_int32 index) { return index > 16 && index < kSurfaceFormatNone; }

// 0 none, 1 two samples, 2 four samples.
D3DMULTISAMPLE_TYPE MultiSampleToD3D(zk_int32 index);
// The largest 32-bit value for other types.
zk_int32 D3DToMultiSample(D3DMULTISAMPLE_TYPE type);

// Memory sizes (level count 0: down to the last level).
zk_uint32 CalcTexture2DMemorySize(zk_uint32 width, zk_uint32 height, zk_int32 code, zk_uint32 levels);
zk_uint32 CalcTextureVolumeMemorySize(zk_uint32 width, zk_uint32 height, zk_uint32 depth, zk_int32 code,
                                      zk_uint32 levels);
zk_uint32 CalcTextureLineMemorySize(zk_uint32 width, zk_int32 code, zk_uint32 levels);
zk_uint32 CalcTextureCubeMemorySize(zk_uint32 edge, zk_int32 code, zk_uint32 levels);

}  // namespace ZKGR
