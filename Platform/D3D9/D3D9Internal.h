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
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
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

// The value as the call log writes numbers in hexadecimal ("0x8876086C").
std::string Hex(DWORD value);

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

// ---- Device registry. Objects keep a plain pointer to the device that made them and hold no
// reference on it; the device keeps a registry of the live objects it made. When the device's own
// count reaches zero it drops its bindings and the registry tells every object still registered
// to forget it: GetDevice then answers D3DERR_INVALIDCALL and null, and no object ever touches a
// freed device. The registry has its own small mutex, separate from the device's one-thread check,
// so an object may be released (and unregister) on any thread. Objects share the registry, so it
// outlives the device while any of them lives.
struct DeviceLink {
    IDirect3DDevice9* device = nullptr;  // guarded by the registry's mutex
};

class DeviceRegistry {
public:
    explicit DeviceRegistry(IDirect3DDevice9* device) : m_device(device) {}
    DeviceRegistry(const DeviceRegistry&) = delete;
    DeviceRegistry& operator=(const DeviceRegistry&) = delete;

    // Registers the link and points it at the device (at null once the device has gone).
    void Add(DeviceLink* link) {
        std::lock_guard<std::mutex> lock(m_mutex);
        link->device = m_device;
        if (m_device != nullptr) m_links.insert(link);
    }
    void Remove(DeviceLink* link) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_links.erase(link);
        link->device = nullptr;
    }
    // The linked device with one more reference, or null once it has gone. The device drops its
    // count under the same mutex, so a device found here is never one that is going.
    IDirect3DDevice9* AcquireDevice(const DeviceLink& link) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (link.device != nullptr) link.device->AddRef();
        return link.device;
    }
    // The linked device without a reference (to compare with), or null.
    IDirect3DDevice9* PeekDevice(const DeviceLink& link) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return link.device;
    }
    // The device drops one reference of `count` under the mutex; at zero every registered object
    // forgets it before anything else can reach it. Answers the references left.
    template <typename Count>
    uint32_t ReleaseDevice(Count& count) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto left = static_cast<uint32_t>(--count);
        if (left == 0) {
            for (DeviceLink* link : m_links) link->device = nullptr;
            m_links.clear();
            m_device = nullptr;
        }
        return left;
    }
    size_t LiveObjects() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_links.size();
    }

private:
    std::mutex m_mutex;
    IDirect3DDevice9* m_device;
    std::unordered_set<DeviceLink*> m_links;
};

// The registry of a device of this layer; null for null or a foreign device.
std::shared_ptr<DeviceRegistry> RegistryOf(IDirect3DDevice9* device);

// ---- Factories. `device` is what GetDevice answers while the device lives (the object registers
// with it and holds no reference); null is allowed (GetDevice then fails with D3DERR_INVALIDCALL). Arguments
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
// Implicit surfaces do not count in LiveDefaultPoolResources. `pool` is read for
// OffscreenPlain only; `lockable` only for render targets and the back buffer (one made
// unlockable refuses LockRect; depth surfaces and multisampled surfaces never lock).
HRESULT NewSurface(IDirect3DDevice9* device, SurfaceRole role, UINT width, UINT height, D3DFORMAT format,
                   D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample, DWORD multiSampleQuality, BOOL lockable,
                   IDirect3DSurface9** surface);

// Elements up to and including the end element (stream 0xFF); at most MAXD3DDECLLENGTH.
HRESULT NewVertexDeclaration(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements,
                             IDirect3DVertexDeclaration9** declaration);
// Byte code: a version token with 0xFFFE (vertex) or 0xFFFF (pixel) in the high word, then tokens
// up to and including the end token 0x0000FFFF. Comment blocks ((n << 16) | 0xFFFE and n tokens)
// are stepped over whole. The reader stops at kMaxShaderTokens; code without an end token before it
// is refused.
inline constexpr size_t kMaxShaderTokens = 1u << 20;
inline constexpr DWORD kShaderEndToken = 0x0000FFFFu;
HRESULT NewVertexShader(IDirect3DDevice9* device, const DWORD* function, IDirect3DVertexShader9** shader);
HRESULT NewPixelShader(IDirect3DDevice9* device, const DWORD* function, IDirect3DPixelShader9** shader);

// Queries of the types the layer answers (EVENT, OCCLUSION, TIMESTAMP, TIMESTAMPFREQ);
// D3DERR_NOTAVAILABLE for any other, D3D_OK without making one for a null out pointer.
bool QueryAvailable(D3DQUERYTYPE type);
HRESULT NewQuery(IDirect3DDevice9* device, D3DQUERYTYPE type, IDirect3DQuery9** query);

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
// the rectangles' sizes and the formats match, else point or linear sampling among the four
// 8-bit-per-channel 32-bit formats (red and blue swapped between the two channel orders, alpha
// set to opaque from an X format). D3DERR_INVALIDCALL otherwise.
HRESULT CopyStretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter);

// Clear of one surface (the rectangle clipped to it, null: whole), kept pending as one value over
// the rectangle until the surface's memory is read or written: colour formats take the
// colour (D3DCOLOR bytes B, G, R, A converted to the format where it is a plain one), depth
// formats take z (flags D3DCLEAR_ZBUFFER) and stencil (D3DCLEAR_STENCIL).
HRESULT ClearSurface(IDirect3DSurface9* surface, const RECT* rect, DWORD flags, D3DCOLOR color, float z,
                     DWORD stencil);

// ---- Reading objects. Any interface pointer the layer made (resources, declarations, shaders);
// false for null or a foreign object.
struct ObjectInfo {
    uint32_t kind;  // D3DRTYPE_* or testing::kKind*
    D3DPOOL pool;
    IDirect3DDevice9* device;  // no reference added; null once the device has gone
    uint32_t serial;
    DWORD usage;
    D3DFORMAT format;  // textures, surfaces, index buffers; D3DFMT_UNKNOWN otherwise
    UINT width;        // textures and surfaces (level 0); byte size for buffers
    UINT height;
    UINT depth;
    UINT levels;
    bool implicit;     // the device's back buffer or depth surface
    ULONG references;  // the reference count when described
};
bool DescribeObject(IUnknown* object, ObjectInfo* info);

// What names an object in the call log ("texture#4"): its kind and serial. Every object the layer
// makes answers QueryInterface for kLayerObjectInterface with its own record (no reference added;
// only this layer asks), which is how the layer tells its objects from foreign ones without run-time
// type information. GetObjectTag takes no lock; false for null or a foreign object.
struct ObjectTag {
    uint32_t kind;
    uint32_t serial;
};
inline constexpr IID kLayerObjectInterface = {0x5A4B0D39, 0x0000, 0x0000, {0x48, 0x4C, 0x4F, 0x42, 0x4A, 0x00, 0x00, 0x01}};
bool GetObjectTag(IUnknown* object, ObjectTag* tag);

// A surface's memory (a texture level's included), valid while the surface lives. Clears and
// copies that write one value wait until something reads or writes the surface (a lock,
// GetRenderTargetData, a copy that is not one value, this call): the bytes answered hold every
// write made before the call, and a later clear or copy shows in them only after the next such
// read (call this again before reading).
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
// A declaration's elements without the end element, valid while the declaration lives (empty for
// null or a foreign object).
const std::vector<D3DVERTEXELEMENT9>& DeclarationElements(IDirect3DVertexDeclaration9* declaration);

}  // namespace plat::d3d9::internal
