#include "ClassLibrary/Graphics/ZKTexture.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"

namespace ZKGR {

namespace ZKTextureHelpers {

ZKKR::ZKAllocator* AllocatorFor(const ZKGfxReferenceCountObject* owner) {
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    return allocator != nullptr ? allocator : GraphicsAllocators::GetInstance()->GetResourceAllocator();
}

IDirect3DDevice9* NativeDevice(const ZKGPUResource* resource) {
    ZKDrawDevice* device = resource->GetDevice();
    return device != nullptr ? device->GetD3DDevice() : nullptr;
}

DWORD UsageOf(const ZKTextureCreateOptions* options) { return options != nullptr ? options->words[3] : 0; }

zk_uint32 AtLeastOne(zk_uint32 size) { return size == 0 ? 1 : size; }

// An array of count null entries, or null when the allocator has no room.
ZKSurfaceArray* NewSurfaceArray(ZKKR::ZKAllocator* allocator, zk_uint32 count) {
    if (allocator == nullptr || count == 0) return nullptr;
    void* memory = allocator->Allocate(sizeof(ZKSurfaceArray) + sizeof(ZKSurface*) * count);
    if (memory == nullptr) return nullptr;
    auto* array = static_cast<ZKSurfaceArray*>(memory);
    array->surfaces = reinterpret_cast<ZKSurface**>(static_cast<char*>(memory) + sizeof(ZKSurfaceArray));
    array->count = count;
    array->allocator = allocator;
    for (zk_uint32 i = 0; i < count; ++i) array->surfaces[i] = nullptr;
    return array;
}

// Drops every surface reference and gives the block back.
void FreeSurfaceArray(ZKSurfaceArray* array) {
    if (array == nullptr) return;
    for (zk_uint32 i = 0; i < array->count; ++i) {
        if (array->surfaces[i] != nullptr) array->surfaces[i]->Unref();
    }
    array->allocator->Free(array);
}

void ReleaseArrayNatives(ZKSurfaceArray* array) {
    if (array == nullptr) return;
    for (zk_uint32 i = 0; i < array->count; ++i) {
        if (array->surfaces[i] != nullptr) array->surfaces[i]->ReleaseNative();
    }
}

// A counted surface for each level of array; false when one cannot be made.
bool FillSurfaceArray(ZKSurfaceArray* array, ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) {
    for (zk_uint32 i = 0; i < array->count; ++i) {
        ZKSurface* surface = NewGfxObject<ZKSurface>(allocator, device, allocator);
        if (surface == nullptr) return false;
        surface->AddRef();
        array->surfaces[i] = surface;
    }
    return true;
}

// rows rows of one level; a plain block copy when the pitches agree, else each row up to the
// shorter pitch.
void CopyLevelRows(void* destination, INT destinationPitch, const void* source, INT sourcePitch, zk_uint32 rows) {
    if (destinationPitch <= 0 || sourcePitch <= 0) return;
    if (destinationPitch == sourcePitch) {
        ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(destination, source,
                                                        static_cast<zk_size_t>(rows) * static_cast<zk_size_t>(sourcePitch));
        return;
    }
    const zk_size_t rowBytes = static_cast<zk_size_t>(std::min(destinationPitch, sourcePitch));
    for (zk_uint32 row = 0; row < rows; ++row) {
        ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(static_cast<char*>(destination) + static_cast<zk_size_t>(row) * destinationPitch,
                                                        static_cast<const char*>(source) + static_cast<zk_size_t>(row) * sourcePitch,
                                                        rowBytes);
    }
}

// Rows of a level as its own description gives them; a recorded format code may claim more.
zk_uint32 DescriptionRows(const D3DSURFACE_DESC& desc) {
    return GetLevelRowCount(D3DToTextureFormat(desc.Format), desc.Height, 0);
}

DWORD RenderTargetUsage(DWORD usage, zk_int32 surfaceFormat) {
    return usage | (IsDepthStencilSurfaceFormat(surfaceFormat) ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET);
}

}  // namespace ZKTextureHelpers

zk_int32 GetTextureKind(const ZKGPUResource* resource) {
    if (resource == nullptr) return -1;
    switch (resource->GetResourceType()) {
        case kResourceTexture2D: return 0;
        case kResourceTextureVolume: return 1;
        case kResourceTextureCube: return 2;
        case kResourceTextureLine: return 3;
        case 6: return 4;
        default: return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// 2D (and line) textures.

ZKTexture2D::ZKTexture2D(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKTextureBase(device, allocator) {}

ZKTexture2D::~ZKTexture2D() { Release(); }

IDirect3DTexture9* ZKTexture2D::GetNativeTexture() const { return static_cast<IDirect3DTexture9*>(m_texture); }

bool ZKTexture2D::Create(zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels,
                         const ZKTextureCreateOptions* options) {
    Release();
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr) return false;
    const DWORD usage = ZKTextureHelpers::UsageOf(options);
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    IDirect3DTexture9* texture = nullptr;
    if (D3DXCreateTexture(native, width, height, levels, usage, TextureFormatToD3D(format),
                          dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &texture) != D3D_OK ||
        texture == nullptr) {
        return false;
    }
    m_texture = texture;
    m_usage = usage;
    m_format = format;
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
    }
    if (dynamic) GetDevice()->RegisterDeviceLostHandler(this);
    return true;
}

bool ZKTexture2D::CreateRenderTarget(zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat, zk_uint32 levels,
                                     const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions) {
    Release();
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr) return false;
    const DWORD usage = ZKTextureHelpers::RenderTargetUsage(ZKTextureHelpers::UsageOf(options), surfaceFormat);
    IDirect3DTexture9* texture = nullptr;
    if (D3DXCreateTexture(native, width, height, levels, usage, SurfaceFormatToD3D(surfaceFormat), D3DPOOL_DEFAULT,
                          &texture) != D3D_OK ||
        texture == nullptr) {
        return false;
    }
    m_texture = texture;
    m_usage = usage;
    m_format = SurfaceFormatToTextureFormat(surfaceFormat);
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
    }

    ZKKR::ZKAllocator* allocator = ZKTextureHelpers::AllocatorFor(this);
    m_surfaces = ZKTextureHelpers::NewSurfaceArray(allocator, m_levelCount);
    bool ok = m_surfaces != nullptr && ZKTextureHelpers::FillSurfaceArray(m_surfaces, GetDevice(), allocator);
    for (zk_uint32 level = 0; ok && level < m_levelCount; ++level) {
        ok = m_surfaces->surfaces[level]->BindTextureLevel(texture, level, surfaceOptions);
    }
    if (!ok) {
        Release();
        return false;
    }
    GetDevice()->RegisterDeviceLostHandler(this);
    return true;
}

bool ZKTexture2D::Clone(const ZKTexture2D* source, ZKKR::ZKAllocator* allocator) {
    (void)allocator;  // the copy always lives on this texture's own allocator
    if (source == this) return false;  // creating the copy would release the source first
    if (source == nullptr || source->GetNativeTexture() == nullptr) {
        Release();
        return false;
    }
    ZKTextureCreateOptions options{};
    options.words[3] = source->GetUsage();
    if (!Create(ZKTextureHelpers::AtLeastOne(source->GetWidth()), ZKTextureHelpers::AtLeastOne(source->GetHeight()),
                source->GetFormat(), source->GetLevelCount(), source->GetUsage() != 0 ? &options : nullptr)) {
        return false;
    }
    IDirect3DTexture9* from = source->GetNativeTexture();
    IDirect3DTexture9* to = GetNativeTexture();
    const zk_uint32 levels = std::min(m_levelCount, from->GetLevelCount());
    for (zk_uint32 level = 0; level < levels; ++level) {
        D3DLOCKED_RECT sourceLock{};
        D3DLOCKED_RECT destinationLock{};
        if (from->LockRect(level, &sourceLock, nullptr, 0) != D3D_OK) {
            Release();
            return false;
        }
        if (to->LockRect(level, &destinationLock, nullptr, 0) != D3D_OK) {
            from->UnlockRect(level);
            Release();
            return false;
        }
        D3DSURFACE_DESC sourceLevel{};
        D3DSURFACE_DESC destinationLevel{};
        from->GetLevelDesc(level, &sourceLevel);
        to->GetLevelDesc(level, &destinationLevel);
        const zk_uint32 rows = std::min({GetLevelRowCount(m_format, m_height, level),
                                         ZKTextureHelpers::DescriptionRows(sourceLevel),
                                         ZKTextureHelpers::DescriptionRows(destinationLevel)});
        ZKTextureHelpers::CopyLevelRows(destinationLock.pBits, destinationLock.Pitch, sourceLock.pBits, sourceLock.Pitch,
                                        rows);
        to->UnlockRect(level);
        from->UnlockRect(level);
    }
    return true;
}

bool ZKTexture2D::Build(ZKTextureBuilder* builder, bool flag) {
    (void)flag;
    Release();
    if (builder == nullptr || GetDevice() == nullptr) return false;
    if (!builder->BuildTexture(GetDevice(), 0, 0, 0)) return false;
    IDirect3DBaseTexture9* built = nullptr;
    zk_uint32 word = 0;
    if (!builder->GetResult(&built, &word) || built == nullptr || built->GetType() != D3DRTYPE_TEXTURE) return false;
    return Attach(static_cast<IDirect3DTexture9*>(built));
}

bool ZKTexture2D::Attach(IDirect3DTexture9* texture) {
    // The reference is taken first: texture may be the one this object holds now.
    if (texture != nullptr) texture->AddRef();
    Release();
    if (texture == nullptr) return false;
    m_texture = texture;
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_format = D3DToTextureFormat(desc.Format);
        m_width = desc.Width;
        m_height = desc.Height;
        m_usage = desc.Usage;
    }
    return true;
}

void ZKTexture2D::Refresh(zk_int32 format) {
    m_format = format;
    IDirect3DTexture9* texture = GetNativeTexture();
    if (texture == nullptr) return;
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
    }
}

void ZKTexture2D::Release() {
    if (GetDevice() != nullptr) GetDevice()->UnregisterDeviceLostHandler(this);
    ZKTextureHelpers::FreeSurfaceArray(m_surfaces);
    m_surfaces = nullptr;
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
    m_levelCount = 0;
    m_width = 0;
    m_height = 0;
    m_format = kTextureFormatNone;
}

ZKSurface* ZKTexture2D::GetSurface(zk_uint32 level) const {
    if (m_surfaces == nullptr || level >= m_surfaces->count) return nullptr;
    return m_surfaces->surfaces[level];
}

void ZKTexture2D::OnDeviceLost() {
    ZKTextureHelpers::ReleaseArrayNatives(m_surfaces);
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
}

void ZKTexture2D::OnDeviceReset() {
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr || m_texture != nullptr) return;
    IDirect3DTexture9* texture = nullptr;
    if (m_surfaces == nullptr) {
        if ((m_usage & D3DUSAGE_DYNAMIC) == 0) return;
        if (D3DXCreateTexture(native, ZKTextureHelpers::AtLeastOne(m_width), ZKTextureHelpers::AtLeastOne(m_height),
                              m_levelCount, m_usage, TextureFormatToD3D(m_format), D3DPOOL_DEFAULT,
                              &texture) == D3D_OK) {
            m_texture = texture;
        }
        return;
    }
    if (D3DXCreateTexture(native, ZKTextureHelpers::AtLeastOne(m_width), ZKTextureHelpers::AtLeastOne(m_height),
                          m_levelCount, m_usage, SurfaceFormatToD3D(TextureFormatToSurfaceFormat(m_format)),
                          D3DPOOL_DEFAULT, &texture) != D3D_OK) {
        return;
    }
    m_texture = texture;
    for (zk_uint32 level = 0; level < m_surfaces->count; ++level) {
        ZKSurface* surface = m_surfaces->surfaces[level];
        surface->BindTextureLevel(texture, level, surface->GetOptions());
    }
}

bool ZKTextureLine::Create(zk_uint32 width, zk_int32 format, zk_uint32 levels, const ZKTextureCreateOptions* options) {
    return ZKTexture2D::Create(width, 1, format, levels, options);
}

bool ZKTextureLine::CreateRenderTarget(zk_uint32 width, zk_int32 surfaceFormat, zk_uint32 levels,
                                       const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions) {
    return ZKTexture2D::CreateRenderTarget(width, 1, surfaceFormat, levels, options, surfaceOptions);
}

// ---------------------------------------------------------------------------------------------
// Volume textures.

ZKTextureVolume::ZKTextureVolume(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator)
    : ZKTextureBase(device, allocator) {}

ZKTextureVolume::~ZKTextureVolume() { Release(); }

bool ZKTextureVolume::Create(zk_uint32 width, zk_uint32 height, zk_uint32 depth, zk_int32 format, zk_uint32 levels,
                             const ZKTextureCreateOptions* options) {
    Release();
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr) return false;
    const DWORD usage = ZKTextureHelpers::UsageOf(options);
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    IDirect3DVolumeTexture9* texture = nullptr;
    if (D3DXCreateVolumeTexture(native, width, height, depth, levels, usage, TextureFormatToD3D(format),
                                dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &texture) != D3D_OK ||
        texture == nullptr) {
        return false;
    }
    m_texture = texture;
    m_usage = usage;
    m_format = format;
    m_levelCount = texture->GetLevelCount();
    D3DVOLUME_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
        m_depth = desc.Depth;
    }
    if (dynamic) GetDevice()->RegisterDeviceLostHandler(this);
    return true;
}

bool ZKTextureVolume::Attach(IDirect3DVolumeTexture9* texture) {
    // The reference is taken first: texture may be the one this object holds now.
    if (texture != nullptr) texture->AddRef();
    Release();
    if (texture == nullptr) return false;
    m_texture = texture;
    m_levelCount = texture->GetLevelCount();
    D3DVOLUME_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_format = D3DToTextureFormat(desc.Format);
        m_width = desc.Width;
        m_height = desc.Height;
        m_depth = desc.Depth;
        m_usage = desc.Usage;
    }
    return true;
}

void ZKTextureVolume::Release() {
    if (GetDevice() != nullptr) GetDevice()->UnregisterDeviceLostHandler(this);
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
    m_levelCount = 0;
    m_width = 0;
    m_height = 0;
    m_depth = 0;
    m_format = kTextureFormatNone;
}

void ZKTextureVolume::OnDeviceLost() {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
}

void ZKTextureVolume::OnDeviceReset() {
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr || m_texture != nullptr || (m_usage & D3DUSAGE_DYNAMIC) == 0) return;
    IDirect3DVolumeTexture9* texture = nullptr;
    if (D3DXCreateVolumeTexture(native, ZKTextureHelpers::AtLeastOne(m_width), ZKTextureHelpers::AtLeastOne(m_height),
                                ZKTextureHelpers::AtLeastOne(m_depth), m_levelCount, m_usage,
                                TextureFormatToD3D(m_format), D3DPOOL_DEFAULT, &texture) == D3D_OK) {
        m_texture = texture;
    }
}

// ---------------------------------------------------------------------------------------------
// Cube textures.

ZKTextureCube::ZKTextureCube(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKTextureBase(device, allocator) {}

ZKTextureCube::~ZKTextureCube() { Release(); }

IDirect3DCubeTexture9* ZKTextureCube::GetNativeTexture() const {
    return static_cast<IDirect3DCubeTexture9*>(m_texture);
}

bool ZKTextureCube::Create(zk_uint32 edge, zk_int32 format, zk_uint32 levels, const ZKTextureCreateOptions* options) {
    Release();
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr) return false;
    const DWORD usage = ZKTextureHelpers::UsageOf(options);
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    IDirect3DCubeTexture9* texture = nullptr;
    if (D3DXCreateCubeTexture(native, edge, levels, usage, TextureFormatToD3D(format),
                              dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &texture) != D3D_OK ||
        texture == nullptr) {
        return false;
    }
    m_texture = texture;
    m_usage = usage;
    m_format = format;
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
    }
    if (dynamic) GetDevice()->RegisterDeviceLostHandler(this);
    return true;
}

bool ZKTextureCube::CreateRenderTarget(zk_uint32 edge, zk_int32 surfaceFormat, zk_uint32 levels,
                                       const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions) {
    Release();
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr) return false;
    const DWORD usage = ZKTextureHelpers::RenderTargetUsage(ZKTextureHelpers::UsageOf(options), surfaceFormat);
    IDirect3DCubeTexture9* texture = nullptr;
    if (D3DXCreateCubeTexture(native, edge, levels, usage, SurfaceFormatToD3D(surfaceFormat), D3DPOOL_DEFAULT,
                              &texture) != D3D_OK ||
        texture == nullptr) {
        return false;
    }
    m_texture = texture;
    m_usage = usage;
    m_format = SurfaceFormatToTextureFormat(surfaceFormat);
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
    }

    ZKKR::ZKAllocator* allocator = ZKTextureHelpers::AllocatorFor(this);
    bool ok = true;
    for (zk_uint32 face = 0; ok && face < 6; ++face) {
        m_faces[face] = ZKTextureHelpers::NewSurfaceArray(allocator, m_levelCount);
        ok = m_faces[face] != nullptr && ZKTextureHelpers::FillSurfaceArray(m_faces[face], GetDevice(), allocator);
        for (zk_uint32 level = 0; ok && level < m_levelCount; ++level) {
            ok = m_faces[face]->surfaces[level]->BindCubeFaceLevel(texture, face, level, surfaceOptions);
        }
    }
    if (!ok) {
        Release();
        return false;
    }
    GetDevice()->RegisterDeviceLostHandler(this);
    return true;
}

bool ZKTextureCube::Clone(const ZKTextureCube* source, ZKKR::ZKAllocator* allocator) {
    (void)allocator;  // the copy always lives on this texture's own allocator
    if (source == this) return false;  // creating the copy would release the source first
    if (source == nullptr || source->GetNativeTexture() == nullptr) {
        Release();
        return false;
    }
    ZKTextureCreateOptions options{};
    options.words[3] = source->GetUsage();
    if (!Create(ZKTextureHelpers::AtLeastOne(source->GetWidth()), source->GetFormat(), source->GetLevelCount(),
                source->GetUsage() != 0 ? &options : nullptr)) {
        return false;
    }
    IDirect3DCubeTexture9* from = source->GetNativeTexture();
    IDirect3DCubeTexture9* to = GetNativeTexture();
    const zk_uint32 levels = std::min(m_levelCount, from->GetLevelCount());
    for (zk_uint32 face = 0; face < 6; ++face) {
        const auto cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
        for (zk_uint32 level = 0; level < levels; ++level) {
            D3DLOCKED_RECT sourceLock{};
            D3DLOCKED_RECT destinationLock{};
            if (from->LockRect(cubeFace, level, &sourceLock, nullptr, 0) != D3D_OK) {
                Release();
                return false;
            }
            if (to->LockRect(cubeFace, level, &destinationLock, nullptr, 0) != D3D_OK) {
                from->UnlockRect(cubeFace, level);
                Release();
                return false;
            }
            D3DSURFACE_DESC sourceLevel{};
            D3DSURFACE_DESC destinationLevel{};
            from->GetLevelDesc(level, &sourceLevel);
            to->GetLevelDesc(level, &destinationLevel);
            const zk_uint32 rows = std::min({GetLevelRowCount(m_format, m_height, level),
                                             ZKTextureHelpers::DescriptionRows(sourceLevel),
                                             ZKTextureHelpers::DescriptionRows(destinationLevel)});
            ZKTextureHelpers::CopyLevelRows(destinationLock.pBits, destinationLock.Pitch, sourceLock.pBits,
                                            sourceLock.Pitch, rows);
            to->UnlockRect(cubeFace, level);
            from->UnlockRect(cubeFace, level);
        }
    }
    return true;
}

bool ZKTextureCube::Build(ZKTextureBuilder* builder, bool flag) {
    (void)flag;
    Release();
    if (builder == nullptr || GetDevice() == nullptr) return false;
    if (!builder->BuildTexture(GetDevice(), 0, 0, 0)) return false;
    IDirect3DBaseTexture9* built = nullptr;
    zk_uint32 word = 0;
    if (!builder->GetResult(&built, &word) || built == nullptr || built->GetType() != D3DRTYPE_CUBETEXTURE) {
        return false;
    }
    return Attach(static_cast<IDirect3DCubeTexture9*>(built));
}

bool ZKTextureCube::Attach(IDirect3DCubeTexture9* texture) {
    // The reference is taken first: texture may be the one this object holds now.
    if (texture != nullptr) texture->AddRef();
    Release();
    if (texture == nullptr) return false;
    m_texture = texture;
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_format = D3DToTextureFormat(desc.Format);
        m_width = desc.Width;
        m_height = desc.Height;
        m_usage = desc.Usage;
    }
    return true;
}

void ZKTextureCube::Refresh(zk_int32 format) {
    m_format = format;
    IDirect3DCubeTexture9* texture = GetNativeTexture();
    if (texture == nullptr) return;
    m_levelCount = texture->GetLevelCount();
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
    }
}

void ZKTextureCube::Release() {
    if (GetDevice() != nullptr) GetDevice()->UnregisterDeviceLostHandler(this);
    for (auto& face : m_faces) {
        ZKTextureHelpers::FreeSurfaceArray(face);
        face = nullptr;
    }
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
    m_levelCount = 0;
    m_width = 0;
    m_height = 0;
    m_format = kTextureFormatNone;
}

ZKSurface* ZKTextureCube::GetSurface(zk_uint32 face, zk_uint32 level) const {
    if (face >= 6 || m_faces[face] == nullptr || level >= m_faces[face]->count) return nullptr;
    return m_faces[face]->surfaces[level];
}

void ZKTextureCube::OnDeviceLost() {
    for (ZKSurfaceArray* face : m_faces) ZKTextureHelpers::ReleaseArrayNatives(face);
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
}

void ZKTextureCube::OnDeviceReset() {
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    if (native == nullptr || m_texture != nullptr) return;
    IDirect3DCubeTexture9* texture = nullptr;
    if (m_faces[0] == nullptr) {
        if ((m_usage & D3DUSAGE_DYNAMIC) == 0) return;
        if (D3DXCreateCubeTexture(native, ZKTextureHelpers::AtLeastOne(m_width), m_levelCount, m_usage,
                                  TextureFormatToD3D(m_format), D3DPOOL_DEFAULT, &texture) == D3D_OK) {
            m_texture = texture;
        }
        return;
    }
    if (D3DXCreateCubeTexture(native, ZKTextureHelpers::AtLeastOne(m_width), m_levelCount, m_usage,
                              SurfaceFormatToD3D(TextureFormatToSurfaceFormat(m_format)), D3DPOOL_DEFAULT,
                              &texture) != D3D_OK) {
        return;
    }
    m_texture = texture;
    for (zk_uint32 face = 0; face < 6; ++face) {
        if (m_faces[face] == nullptr) continue;
        for (zk_uint32 level = 0; level < m_faces[face]->count; ++level) {
            ZKSurface* surface = m_faces[face]->surfaces[level];
            surface->BindCubeFaceLevel(texture, face, level, surface->GetOptions());
        }
    }
}

}  // namespace ZKGR
