// What the headless device shares with the headless resources: the factory functions its Create*
// methods forward to, the copies its UpdateSurface/GetRenderTargetData/StretchRect run, the clear
// of a surface, and read access to an object's kind, pool, device and memory. Game code never
// includes this header.
//
// Every object the layer makes (the Direct3D object and the device included) is counted through
// NoteCreated/NoteReleased, so the live counts per kind and pool and the totals behind
// testing::LiveObjectCount() come from one place. The resources' side defines
// testing::LiveObjectCount(kind, pool), LiveDefaultPoolResources, ShaderEntry and ShaderProfile;
// the device's side defines the other testing functions over the totals below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"

namespace plat::d3d9::internal {

// ---- Accounting. Kinds are D3DRTYPE_* for resources and testing::kKind* for the others.
// Counts one new object and answers its serial (1, 2, ... since the last ResetCreatedCount), the
// number the call log shows as "texture#4".
uint32_t NoteCreated(uint32_t kind, D3DPOOL pool);
void NoteReleased(uint32_t kind, D3DPOOL pool);
int32_t LiveObjectTotal();
int32_t CreatedObjectTotal();
// The kind D3DX's byte buffers count under (pool D3DPOOL_SYSTEMMEM).
inline constexpr uint32_t kKindD3DXBuffer = 105;
// Created count and serials start again from the live count (testing::Reset calls it).
void ResetCreatedCount();

// ---- Formats. Block layout of a format: 4x4 blocks of 8 (DXT1) or 16 (DXT2-5) bytes, else
// 1x1 blocks of bits per pixel / 8. False for D3DFMT_UNKNOWN, the index formats and any value
// outside the table.
struct FormatLayout {
    uint32_t blockWidth;   // 1 or 4
    uint32_t blockHeight;  // 1 or 4
    uint32_t blockBytes;
    bool depth;  // a depth-stencil format
};
bool GetFormatLayout(D3DFORMAT format, FormatLayout* layout);
// Levels of the whole chain down to 1x1x1.
UINT FullChainLevels(UINT width, UINT height, UINT depth);

// ---- Factories. `device` gets one reference held by the object (released with it) and is what
// GetDevice answers; null is allowed (GetDevice then fails with D3DERR_INVALIDCALL). Arguments
// are validated as the device's Create* methods document: D3DERR_INVALIDCALL for a null out
// pointer, a zero size, a format outside the table, usages a pool cannot hold (render-target and
// depth-stencil usage only in the default pool, dynamic never managed), a level count past the
// whole chain, an edge past 16384 texels (2048 for volumes); D3DERR_OUTOFVIDEOMEMORY (default
// pool) or E_OUTOFMEMORY (others) past 1 GiB or when the memory cannot be had. Levels 0 means the
// whole chain.
HRESULT NewTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool, IDirect3DTexture9** texture);
HRESULT NewCubeTexture(IDirect3DDevice9* device, UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool, IDirect3DCubeTexture9** texture);
HRESULT NewVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                         D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture);
HRESULT NewVertexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                        IDirect3DVertexBuffer9** buffer);
// Format D3DFMT_INDEX16 or D3DFMT_INDEX32.
HRESULT NewIndexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                       IDirect3DIndexBuffer9** buffer);

enum class SurfaceRole : uint32_t {
    RenderTarget,          // CreateRenderTarget: default pool, usage D3DUSAGE_RENDERTARGET
    DepthStencil,          // CreateDepthStencilSurface: default pool, a depth format
    OffscreenPlain,        // CreateOffscreenPlainSurface: any pool but managed
    ImplicitBackBuffer,    // the device's back buffer: default pool, render-target usage
    ImplicitDepthStencil,  // the device's automatic depth surface
};
// Implicit surfaces hold no device reference (the device owns them, so a reference would keep
// the device alive forever) and do not count in LiveDefaultPoolResources. `pool` is read for
// OffscreenPlain only; `lockable` only for render targets and the back buffer (one made
// unlockable refuses LockRect; depth surfaces and multisampled surfaces never lock).
HRESULT NewSurface(IDirect3DDevice9* device, SurfaceRole role, UINT width, UINT height, D3DFORMAT format,
                   D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample, DWORD multiSampleQuality, BOOL lockable,
                   IDirect3DSurface9** surface);
// The device calls this before it drops an implicit surface: a reference held outside may keep
// the surface alive past the device, and it must then answer no device instead of a freed one.
void DetachImplicitSurface(IDirect3DSurface9* surface);

// Elements up to and including the end element (stream 0xFF); at most MAXD3DDECLLENGTH.
HRESULT NewVertexDeclaration(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements,
                             IDirect3DVertexDeclaration9** declaration);
// Byte code: a version token with 0xFFFE (vertex) or 0xFFFF (pixel) in the high word, then tokens
// up to and including the end token 0x0000FFFF. The reader stops at kMaxShaderTokens; code without
// an end token before it is refused.
inline constexpr size_t kMaxShaderTokens = 1u << 20;
inline constexpr DWORD kShaderEndToken = 0x0000FFFFu;
HRESULT NewVertexShader(IDirect3DDevice9* device, const DWORD* function, IDirect3DVertexShader9** shader);
HRESULT NewPixelShader(IDirect3DDevice9* device, const DWORD* function, IDirect3DPixelShader9** shader);

// Placeholder byte code (what D3DXCompileShader answers): the version token, a tag, the entry
// point and the profile spelled one character per token, the end token. Text is at most
// kMaxPlaceholderText characters.
inline constexpr size_t kMaxPlaceholderText = 255;
std::vector<DWORD> MakePlaceholderShader(DWORD versionToken, const std::string& entry, const std::string& profile);
// False unless the tokens are a placeholder; reads at most `count` tokens.
bool ReadPlaceholderShader(const DWORD* tokens, size_t count, std::string* entry, std::string* profile);

// ---- Copies the device runs (it checks device ownership and its own state first).
// System-memory source to default-pool destination, same format, the rectangle inside both.
HRESULT CopyUpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destinationPoint);
// A default-pool render target to a system-memory surface of its size and format.
HRESULT CopyRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination);
// Default pool to default pool (destination a render target or plain surface); a plain copy when
// the rectangles' sizes match, else point or linear sampling on 32-bit formats.
HRESULT CopyStretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter);

// Clear of one surface (the rectangle clipped to it, null: whole): colour formats take the
// colour (D3DCOLOR bytes B, G, R, A converted to the format where it is a plain one), depth
// formats take z (flags D3DCLEAR_ZBUFFER) and stencil (D3DCLEAR_STENCIL).
HRESULT ClearSurface(IDirect3DSurface9* surface, const RECT* rect, DWORD flags, D3DCOLOR color, float z,
                     DWORD stencil);

// ---- Reading objects. Any interface pointer the layer made (resources, declarations, shaders);
// false for null or a foreign object.
struct ObjectInfo {
    uint32_t kind;  // D3DRTYPE_* or testing::kKind*
    D3DPOOL pool;
    IDirect3DDevice9* device;  // no reference added; null once the device has dropped an implicit surface
    uint32_t serial;
    DWORD usage;
    D3DFORMAT format;  // textures, surfaces, index buffers; D3DFMT_UNKNOWN otherwise
    UINT width;        // textures and surfaces (level 0); byte size for buffers
    UINT height;
    UINT depth;
    UINT levels;
    bool implicit;     // the device's back buffer or depth surface
    bool holdsDevice;  // the object holds a reference to `device` (texture levels and implicit surfaces do not)
};
bool DescribeObject(IUnknown* object, ObjectInfo* info);
// The device that owns an implicit surface goes: the surface answers no device from now on.
void ForgetDevice(IDirect3DSurface9* surface);

// A surface's memory (a texture level's included), valid while the surface lives.
struct SurfaceMemory {
    uint8_t* bits;
    size_t pitch;  // bytes per row of blocks
    size_t bytes;  // pitch * rows of blocks
    UINT width;
    UINT height;
    D3DFORMAT format;
    D3DPOOL pool;
    DWORD usage;
};
bool GetSurfaceMemory(IDirect3DSurface9* surface, SurfaceMemory* memory);
// A buffer's bytes, valid while the buffer lives.
bool GetBufferMemory(IDirect3DVertexBuffer9* buffer, const uint8_t** bytes, size_t* size);
bool GetBufferMemory(IDirect3DIndexBuffer9* buffer, const uint8_t** bytes, size_t* size);
// A declaration's elements without the end element.
std::vector<D3DVERTEXELEMENT9> DeclarationElements(IDirect3DVertexDeclaration9* declaration);

}  // namespace plat::d3d9::internal
