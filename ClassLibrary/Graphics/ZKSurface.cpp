/*
 * Manages one Direct3D 9 surface that is bound to a texture or cube level, wrapped from outside,
 * or created on its own. Each way in drops what was held, stores the new native pointer and
 * records its size, format and origin. The origin decides what happens after a device reset:
 * stand-alone surfaces are made again here from the recorded fields, while texture levels wait for
 * their texture to bind them again. CopyToTexture moves pixels into a texture level and picks its
 * route by the memory pools of the two sides, with the helpers doing the locked row copies.
 */
#include "ClassLibrary/Graphics/ZKSurface.h"

#include <algorithm>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"

namespace ZKGR {

namespace ZKSurfaceHelpers {

// A system-memory surface of the description's size and format, or null.
IDirect3DSurface9* NewStaging(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc) {
    // GetRenderTargetData and UpdateSurface work between a default-pool surface and a
    // system-memory one of the same format, and the first also needs the same size, so the
    // description is taken over unchanged. The caller owns the returned reference.
    IDirect3DSurface9* staging = nullptr;
    if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &staging,
                                            nullptr) != D3D_OK) {
        return nullptr;
    }
    return staging;
}

// Rows of a rectangle of the height: block rows for block-compressed formats.
zk_uint32 RectRowCount(D3DFORMAT format, zk_uint32 height) {
    // Rounding up keeps a partly filled last block row: a height of 10 gives (10 + 3) / 4 = 3
    // rows, not 2.
    return IsBlockCompressedFormat(D3DToTextureFormat(format)) ? (height + 3) / 4 : height;
}

// Bytes of one row of a rectangle of the width: the width times the pitch over the surface width.
zk_uint64 RectRowBytes(zk_uint32 width, const D3DLOCKED_RECT& locked, zk_uint32 surfaceWidth) {
    // A 256-pixel surface with a pitch of 1024 gives 64 * 1024 / 256 = 256 bytes for a 64-pixel
    // rectangle. With a block format whose pitch is 512 for the same width, the result is 128
    // bytes per block row. The product is formed in 64 bits so that it cannot overflow before the
    // division.
    if (locked.Pitch <= 0 || surfaceWidth == 0) return 0;
    return static_cast<zk_uint64>(width) * static_cast<zk_uint64>(locked.Pitch) / surfaceWidth;
}

// Copies the locked rectangle of source into the locked rectangle of destination, row by row;
// never more bytes per row than either side's rectangle holds.
void CopyRect(const D3DLOCKED_RECT& source, const D3DSURFACE_DESC& sourceDesc, const D3DLOCKED_RECT& destination,
              const D3DSURFACE_DESC& destinationDesc, zk_uint32 width, zk_uint32 height) {
    // Bytes move as they stand, with no format conversion. A side whose row size comes out as 0
    // makes the minimum 0, and nothing is copied.
    const zk_uint64 rowBytes = std::min(RectRowBytes(width, source, sourceDesc.Width),
                                        RectRowBytes(width, destination, destinationDesc.Width));
    // A plain format has a row per pixel row, a block format one per four: never more rows than
    // either side holds.
    const zk_uint32 rows = std::min(RectRowCount(sourceDesc.Format, height), RectRowCount(destinationDesc.Format, height));
    for (zk_uint32 row = 0; row < rows; ++row) {
        // LockRect was given the rectangle, so pBits already points at its first byte and the row
        // offsets start from 0. Each side steps by its own pitch, since the two may pad their rows
        // differently.
        ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(
            static_cast<char*>(destination.pBits) + static_cast<zk_size_t>(row) * destination.Pitch,
            static_cast<const char*>(source.pBits) + static_cast<zk_size_t>(row) * source.Pitch,
            static_cast<zk_size_t>(rowBytes));
    }
}

bool RectInside(const RECT& rect, const D3DSURFACE_DESC& desc) {
    // right and bottom are exclusive: on a 64 by 64 surface {0, 0, 64, 64} passes, while {10, 0,
    // 10, 5} is refused as empty. The tests against left and top come first, so right and bottom
    // are known to be positive when they are cast to unsigned.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<zk_uint64>(rect.right) <= desc.Width && static_cast<zk_uint64>(rect.bottom) <= desc.Height;
}

// Locks both rectangles (source read-only), copies, unlocks; false when a lock fails.
bool LockAndCopy(IDirect3DSurface9* source, const D3DSURFACE_DESC& sourceDesc, const RECT& sourceRect,
                 IDirect3DSurface9* destination, const D3DSURFACE_DESC& destinationDesc, const RECT& destinationRect) {
    D3DLOCKED_RECT from{};
    if (source->LockRect(&from, &sourceRect, D3DLOCK_READONLY) != D3D_OK) return false;
    D3DLOCKED_RECT to{};
    // The source is already locked at this point and must be unlocked before giving up, or it
    // would stay locked after the failed copy.
    if (destination->LockRect(&to, &destinationRect, 0) != D3D_OK) {
        source->UnlockRect();
        return false;
    }
    // The size comes from the source rectangle alone; CopyToTexture builds the destination
    // rectangle with the same width and height.
    CopyRect(from, sourceDesc, to, destinationDesc, static_cast<zk_uint32>(sourceRect.right - sourceRect.left),
             static_cast<zk_uint32>(sourceRect.bottom - sourceRect.top));
    destination->UnlockRect();
    source->UnlockRect();
    return true;
}

}  // namespace ZKSurfaceHelpers

ZKSurface::ZKSurface(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKGPUResource(device, allocator) {}

// Release also unregisters the object, so the device keeps no pointer to a destroyed handler.
ZKSurface::~ZKSurface() { Release(); }

void ZKSurface::ReleaseNative() {
    // Size, format, origin and options are left alone on purpose: OnDeviceReset and a later rebind
    // need them. The owner texture is released as well, because its reference alone would keep the
    // default-pool storage alive and block a reset.
    if (m_surface != nullptr) m_surface->Release();
    m_surface = nullptr;
    if (m_ownerTexture != nullptr) m_ownerTexture->Release();
    m_ownerTexture = nullptr;
}

bool ZKSurface::BindTextureLevel(IDirect3DTexture9* texture, zk_uint32 level, const ZKSurfaceOptions* options) {
    // options may be this surface's own block (a rebind after a reset): copy it before anything changes.
    const bool hasOptions = options != nullptr;
    const ZKSurfaceOptions saved = hasOptions ? *options : ZKSurfaceOptions{};
    ReleaseNative();
    if (texture == nullptr) return false;
    IDirect3DSurface9* surface = nullptr;
    // GetSurfaceLevel hands out a reference of its own, which m_surface takes over; only the
    // texture needs an AddRef below. On failure the object is left without a native surface.
    if (texture->GetSurfaceLevel(level, &surface) != D3D_OK || surface == nullptr) return false;
    texture->AddRef();
    m_ownerTexture = texture;
    m_surface = surface;
    m_face = 0;
    m_level = level;
    m_origin = kSurfaceTextureLevel;
    // The saved copy is passed on instead of the caller's pointer, and null stays null so that
    // m_hasOptions ends up clear.
    ReadDescription(hasOptions ? &saved : nullptr);
    return true;
}

bool ZKSurface::BindCubeFaceLevel(IDirect3DCubeTexture9* texture, zk_uint32 face, zk_uint32 level,
                                  const ZKSurfaceOptions* options) {
    const bool hasOptions = options != nullptr;
    const ZKSurfaceOptions saved = hasOptions ? *options : ZKSurfaceOptions{};
    ReleaseNative();
    // A cube has faces 0 to 5, so a larger number is refused before it is cast to
    // D3DCUBEMAP_FACES. As with a texture level, the old surface has already been dropped by then.
    if (texture == nullptr || face >= 6) return false;
    IDirect3DSurface9* surface = nullptr;
    if (texture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &surface) != D3D_OK ||
        surface == nullptr) {
        return false;
    }
    texture->AddRef();
    m_ownerTexture = texture;
    m_surface = surface;
    m_face = face;
    m_level = level;
    m_origin = kSurfaceCubeFaceLevel;
    ReadDescription(hasOptions ? &saved : nullptr);
    return true;
}

bool ZKSurface::Attach(IDirect3DSurface9* surface) {
    // The reference is taken first: surface may be the one this object holds now.
    if (surface != nullptr) surface->AddRef();
    ReleaseNative();
    if (surface == nullptr) return false;
    m_surface = surface;
    m_face = 0;
    m_level = 0;
    m_origin = kSurfaceWrapped;
    // A wrapped surface brings no options block, so GetOptions() answers null and the multisample
    // quality comes from the surface's own description.
    ReadDescription(nullptr);
    return true;
}

void ZKSurface::ReadDescription(const ZKSurfaceOptions* options) {
    D3DSURFACE_DESC desc{};
    // If the description cannot be read, the recorded size and format keep their former values and
    // desc stays zeroed, so the quality stored below is 0.
    if (m_surface->GetDesc(&desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
        m_surfaceFormat = D3DToSurfaceFormat(desc.Format);
        m_multiSample = D3DToMultiSample(desc.MultiSampleType);
    }
    if (options != nullptr) {
        m_options = *options;
        m_hasOptions = true;
    } else {
        // The quality is noted, but the clear flag keeps GetOptions() at null. A rebind that
        // passes GetOptions() therefore reads the quality afresh from the new surface.
        m_options.words[0] = desc.MultiSampleQuality;
        m_hasOptions = false;
    }
}

bool ZKSurface::Create(zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat, zk_int32 multiSample,
                       const ZKSurfaceOptions* options) {
    const bool hasOptions = options != nullptr;
    // Release below clears m_options, and options may point at that very block, so the values are
    // copied out first.
    const ZKSurfaceOptions saved = hasOptions ? *options : ZKSurfaceOptions{};
    Release();
    IDirect3DSurface9* surface = CreateNative(width, height, surfaceFormat, multiSample, hasOptions ? saved.words[0] : 0);
    if (surface == nullptr) return false;
    m_surface = surface;
    m_width = width;
    m_height = height;
    m_surfaceFormat = surfaceFormat;
    m_multiSample = multiSample;
    m_options = saved;
    m_hasOptions = hasOptions;
    // CreateNative returns null without a device, so GetDevice() can be used here. Registration
    // comes last, when every field that OnDeviceReset needs is filled in.
    m_origin = kSurfaceStandAlone;
    // A default-pool surface that misses loss notices would keep the device from resetting.
    if (GetDevice()->RegisterDeviceLostHandler(this) >= 0) return true;
    Release();
    return false;
}

IDirect3DSurface9* ZKSurface::CreateNative(zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat,
                                           zk_int32 multiSample, DWORD quality) const {
    ZKDrawDevice* device = GetDevice();
    IDirect3DDevice9* native = device != nullptr ? device->GetD3DDevice() : nullptr;
    // Formats are indices from 0 up to but not including kSurfaceFormatNone. An emptied surface
    // carries that value, so it is stopped here before any format is mapped.
    if (native == nullptr || surfaceFormat < 0 || surfaceFormat >= kSurfaceFormatNone) return nullptr;
    IDirect3DSurface9* surface = nullptr;
    HRESULT result;
    if (IsDepthStencilSurfaceFormat(surfaceFormat)) {
        // The 0 after the quality means different things in the two calls: here it turns
        // discarding off, so the depth contents persist; for the render target it makes the
        // surface not lockable, which is one reason CopyToTexture goes through a staging surface.
        result = native->CreateDepthStencilSurface(width, height, SurfaceFormatToD3D(surfaceFormat),
                                                   MultiSampleToD3D(multiSample), quality, 0, &surface, nullptr);
    } else {
        result = native->CreateRenderTarget(width, height, SurfaceFormatToD3D(surfaceFormat),
                                            MultiSampleToD3D(multiSample), quality, 0, &surface, nullptr);
    }
    return result == D3D_OK ? surface : nullptr;
}

void ZKSurface::OnDeviceLost() { ReleaseNative(); }

void ZKSurface::OnDeviceReset() {
    // Bound levels are left to their texture, and a surface that still has its native pointer
    // needs nothing. If creation fails, m_surface stays null and IsValid() is false, but the
    // recorded fields remain for another try at the next reset.
    if (m_origin != kSurfaceStandAlone || m_surface != nullptr) return;
    m_surface = CreateNative(m_width, m_height, m_surfaceFormat, m_multiSample, m_hasOptions ? m_options.words[0] : 0);
}

bool ZKSurface::CopyToTexture(const RECT* sourceRect, ZKTextureBase* destination, const POINT* destinationPoint,
                              zk_uint32 face, zk_uint32 level) {
    ZKDrawDevice* device = GetDevice();
    IDirect3DDevice9* native = device != nullptr ? device->GetD3DDevice() : nullptr;
    if (m_surface == nullptr || native == nullptr || destination == nullptr) return false;

    IDirect3DSurface9* target = nullptr;
    // Kinds 0 and 3 share a branch because a line texture is a ZKTexture2D of height 1. Volumes
    // and other resources have no IDirect3DSurface9 level to copy into and are refused.
    switch (GetTextureKind(destination)) {
        case 0:
        case 3: {
            IDirect3DTexture9* texture = static_cast<ZKTexture2D*>(destination)->GetNativeTexture();
            if (texture == nullptr || texture->GetSurfaceLevel(level, &target) != D3D_OK) return false;
            break;
        }
        case 2: {
            IDirect3DCubeTexture9* texture = static_cast<ZKTextureCube*>(destination)->GetNativeTexture();
            if (texture == nullptr || face >= 6 ||
                texture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &target) != D3D_OK) {
                return false;
            }
            break;
        }
        default: return false;
    }
    // From here on target holds a reference, so later failures clear ok instead of returning, and
    // the single exit at the end releases target and staging.
    if (target == nullptr) return false;

    D3DSURFACE_DESC sourceDesc{};
    D3DSURFACE_DESC targetDesc{};
    bool ok = m_surface->GetDesc(&sourceDesc) == D3D_OK && target->GetDesc(&targetDesc) == D3D_OK;
    RECT from = {0, 0, static_cast<LONG>(sourceDesc.Width), static_cast<LONG>(sourceDesc.Height)};
    if (sourceRect != nullptr) from = *sourceRect;
    const LONG x = destinationPoint != nullptr ? destinationPoint->x : 0;
    const LONG y = destinationPoint != nullptr ? destinationPoint->y : 0;
    // Rectangles that leave either surface are refused before any byte moves.
    ok = ok && ZKSurfaceHelpers::RectInside(from, sourceDesc);
    // 64-bit sums keep a large destination point from wrapping: x = 2147483647 with a width of 16
    // gives 2147483663, which fails the bound check. When ok is already false the size is taken as
    // 0, as the rectangle may hold any values.
    const zk_int64 width = ok ? static_cast<zk_int64>(from.right) - from.left : 0;
    const zk_int64 height = ok ? static_cast<zk_int64>(from.bottom) - from.top : 0;
    ok = ok && x >= 0 && y >= 0 && x + width <= static_cast<zk_int64>(targetDesc.Width) &&
         y + height <= static_cast<zk_int64>(targetDesc.Height);
    const RECT to = ok ? RECT{x, y, static_cast<LONG>(x + width), static_cast<LONG>(y + height)} : RECT{};

    // A default-pool side is reached through a system-memory copy of itself.
    IDirect3DSurface9* staging = nullptr;
    if (ok) {
        const bool sourceDefault = sourceDesc.Pool == D3DPOOL_DEFAULT;
        const bool targetDefault = targetDesc.Pool == D3DPOOL_DEFAULT;
        D3DSURFACE_DESC stagingDesc{};
        if (sourceDefault && targetDefault) {
            // The device copies between two default-pool surfaces itself, without a trip through
            // system memory. Both rectangles have the same size, so nothing is scaled.
            ok = native->StretchRect(m_surface, &from, target, &to, D3DTEXF_LINEAR) == D3D_OK;
        } else if (sourceDefault) {
            // GetRenderTargetData copies the whole surface, so the staging copy has the full
            // source size and from applies to it unchanged.
            staging = ZKSurfaceHelpers::NewStaging(native, sourceDesc);
            ok = staging != nullptr && native->GetRenderTargetData(m_surface, staging) == D3D_OK &&
                 staging->GetDesc(&stagingDesc) == D3D_OK &&
                 ZKSurfaceHelpers::LockAndCopy(staging, stagingDesc, from, target, targetDesc, to);
        } else if (targetDefault) {
            staging = ZKSurfaceHelpers::NewStaging(native, targetDesc);
            // The target's present pixels are fetched first. UpdateSurface below writes the whole
            // surface back, so without this step everything outside the rectangle would be
            // overwritten with undefined staging contents.
            ok = staging != nullptr && native->GetRenderTargetData(target, staging) == D3D_OK &&
                 staging->GetDesc(&stagingDesc) == D3D_OK &&
                 ZKSurfaceHelpers::LockAndCopy(m_surface, sourceDesc, from, staging, stagingDesc, to) &&
                 native->UpdateSurface(staging, nullptr, target, nullptr) == D3D_OK;
        } else {
            ok = ZKSurfaceHelpers::LockAndCopy(m_surface, sourceDesc, from, target, targetDesc, to);
        }
    }
    if (staging != nullptr) staging->Release();
    target->Release();
    return ok;
}

void ZKSurface::Release() {
    // Unregistering comes before anything is cleared, so no loss notice can be asked for on an
    // emptied object. It is also called for bound and wrapped surfaces, which this class does not
    // register itself.
    if (GetDevice() != nullptr) GetDevice()->UnregisterDeviceLostHandler(this);
    ReleaseNative();
    m_face = 0;
    m_level = 0;
    m_width = 0;
    m_height = 0;
    m_targetSlot = -1;
    m_surfaceFormat = kSurfaceFormatNone;
    m_multiSample = 0;
    m_options = ZKSurfaceOptions{};
    m_hasOptions = false;
    // The empty origin keeps OnDeviceReset from creating anything, since it acts on
    // kSurfaceStandAlone alone.
    m_origin = kSurfaceEmpty;
}

}  // namespace ZKGR
