/*
 * Creates, copies, adopts and restores Direct3D 9 textures of the 2D, line, cube and volume kinds.
 * The 2D and cube classes forward to shared template steps, where overloads chosen by the native
 * pointer type make the matching calls; volumes have their own shorter versions, and a line is a
 * 2D texture of height 1. Managed textures survive a device reset, while render targets and
 * dynamic textures live in the default pool and register for loss notices. On loss they drop their
 * native objects but keep size, format, usage and level surfaces, from which the reset handler
 * builds them again.
 */
#include "ClassLibrary/Graphics/ZKTexture.h"

#include <algorithm>
#include <span>
#include <type_traits>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"

namespace ZKGR {

namespace ZKTextureHelpers {

// A texture made without an allocator takes its level surfaces and their array from the shared
// resource allocator.
ZKKR::ZKAllocator* AllocatorFor(const ZKGfxReferenceCountObject* owner) {
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    return allocator != nullptr ? allocator : GraphicsAllocators::GetInstance()->GetResourceAllocator();
}

IDirect3DDevice9* NativeDevice(const ZKGPUResource* resource) {
    ZKDrawDevice* device = resource->GetDevice();
    return device != nullptr ? device->GetD3DDevice() : nullptr;
}

// Word 3 of the options block holds the D3DUSAGE bits. Null options mean usage 0, which leads
// Create to a managed texture.
DWORD UsageOf(const ZKTextureCreateOptions* options) { return options != nullptr ? options->words[3] : 0; }

// A recorded size is 0 when the level description could not be read. Copies and re-creations then
// ask the device for 1 instead.
zk_uint32 AtLeastOne(zk_uint32 size) { return size == 0 ? 1 : size; }

// An array of count null entries, or null when the allocator has no room.
ZKSurfaceArray* NewSurfaceArray(ZKKR::ZKAllocator* allocator, zk_uint32 count) {
    if (allocator == nullptr || count == 0) return nullptr;
    // Header and pointer table share one block, so a single Free gives both back. For count 3 the
    // block is the header followed by three pointers, and surfaces points right behind the header.
    // The header itself contains pointers, so its size keeps the table aligned.
    void* memory = allocator->Allocate(sizeof(ZKSurfaceArray) + sizeof(ZKSurface*) * count);
    if (memory == nullptr) return nullptr;
    auto* array = static_cast<ZKSurfaceArray*>(memory);
    array->surfaces = reinterpret_cast<ZKSurface**>(static_cast<char*>(memory) + sizeof(ZKSurfaceArray));
    array->count = count;
    array->allocator = allocator;
    // Null entries let FreeSurfaceArray run on an array that FillSurfaceArray filled only in part.
    for (zk_uint32 i = 0; i < count; ++i) array->surfaces[i] = nullptr;
    return array;
}

// Drops every surface reference and gives the block back.
void FreeSurfaceArray(ZKSurfaceArray* array) {
    if (array == nullptr) return;
    for (zk_uint32 i = 0; i < array->count; ++i) {
        if (array->surfaces[i] != nullptr) array->surfaces[i]->Unref();
    }
    // The allocator is remembered in the block itself, so the array goes back to where it came
    // from even if the caller no longer knows it. The surfaces are dropped first because their
    // table lies in the same block.
    array->allocator->Free(array);
}

void ReleaseArrayNatives(ZKSurfaceArray* array) {
    if (array == nullptr) return;
    // The ZKSurface objects and their options stay, so pointers handed out by GetSurface remain
    // usable across a loss. Their native references must go, because each bound level also holds
    // the texture and would keep its storage alive.
    for (zk_uint32 i = 0; i < array->count; ++i) {
        if (array->surfaces[i] != nullptr) array->surfaces[i]->ReleaseNative();
    }
}

// A counted surface for each level of array; false when one cannot be made.
bool FillSurfaceArray(ZKSurfaceArray* array, ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) {
    for (zk_uint32 i = 0; i < array->count; ++i) {
        ZKSurface* surface = NewGfxObject<ZKSurface>(allocator, device, allocator);
        if (surface == nullptr) return false;
        // The array owns one reference per entry, matching the Unref in FreeSurfaceArray. When a
        // later surface fails, the earlier ones stay in the array, and the caller's Release drops
        // them.
        surface->AddRef();
        array->surfaces[i] = surface;
    }
    return true;
}

// rows rows of one level; a plain block copy when the pitches agree, else each row up to the
// shorter pitch.
void CopyLevelRows(void* destination, INT destinationPitch, const void* source, INT sourcePitch, zk_uint32 rows) {
    // Zero or negative pitches copy nothing; the casts to an unsigned size below rely on that.
    if (destinationPitch <= 0 || sourcePitch <= 0) return;
    if (destinationPitch == sourcePitch) {
        ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(destination, source,
                                                        static_cast<zk_size_t>(rows) * static_cast<zk_size_t>(sourcePitch));
        return;
    }
    // With a destination pitch of 512 and a source pitch of 256, each row moves 256 bytes. Rows
    // then start at 0, 512, 1024 in the destination and at 0, 256, 512 in the source.
    const zk_size_t rowBytes = static_cast<zk_size_t>(std::min(destinationPitch, sourcePitch));
    for (zk_uint32 row = 0; row < rows; ++row) {
        ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(static_cast<char*>(destination) + static_cast<zk_size_t>(row) * destinationPitch,
                                                        static_cast<const char*>(source) + static_cast<zk_size_t>(row) * sourcePitch,
                                                        rowBytes);
    }
}

// Rows of a level as its own description gives them; a recorded format code may claim more.
zk_uint32 DescriptionRows(const D3DSURFACE_DESC& desc) {
    // The description already carries the level's own height, so level 0 is passed; the real level
    // number would reduce the height a second time.
    return GetLevelRowCount(D3DToTextureFormat(desc.Format), desc.Height, 0);
}

// Registers texture for device-lost notices; when the device cannot record the handler, the texture
// is released (false): default-pool storage that is never given back would keep the device from
// resetting.
template <class Texture>
bool RegisterOrRelease(Texture& texture) {
    // Callers have already made storage on the device, so GetDevice() is not null. This is their
    // last step, which means a loss notice meets a completely filled texture.
    if (texture.GetDevice()->RegisterDeviceLostHandler(&texture) >= 0) return true;
    texture.Release();
    return false;
}

DWORD RenderTargetUsage(DWORD usage, zk_int32 surfaceFormat) {
    // The bit is added to the caller's usage, so flags such as automatic mipmap generation are
    // kept. Direct3D needs one of these two bits before a level can serve as a target.
    return usage | (IsDepthStencilSurfaceFormat(surfaceFormat) ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET);
}

// ---- Native calls of the two kinds that keep level surfaces; a cube reads width as its edge.

HRESULT MakeNative(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool, IDirect3DTexture9** texture) {
    return D3DXCreateTexture(device, width, height, levels, usage, format, pool, texture);
}

// The height exists so that both overloads can be called alike from the templates; cube callers
// pass the edge for both sizes.
HRESULT MakeNative(IDirect3DDevice9* device, UINT edge, UINT /*height*/, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool, IDirect3DCubeTexture9** texture) {
    return D3DXCreateCubeTexture(device, edge, levels, usage, format, pool, texture);
}

HRESULT LockLevel(IDirect3DTexture9* texture, zk_uint32 /*face*/, UINT level, D3DLOCKED_RECT* locked) {
    return texture->LockRect(level, locked, nullptr, 0);
}

HRESULT LockLevel(IDirect3DCubeTexture9* texture, zk_uint32 face, UINT level, D3DLOCKED_RECT* locked) {
    return texture->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, locked, nullptr, 0);
}

void UnlockLevel(IDirect3DTexture9* texture, zk_uint32 /*face*/, UINT level) { texture->UnlockRect(level); }

void UnlockLevel(IDirect3DCubeTexture9* texture, zk_uint32 face, UINT level) {
    texture->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
}

bool BindLevel(ZKSurface* surface, IDirect3DTexture9* texture, zk_uint32 /*face*/, zk_uint32 level,
               const ZKSurfaceOptions* options) {
    return surface->BindTextureLevel(texture, level, options);
}

bool BindLevel(ZKSurface* surface, IDirect3DCubeTexture9* texture, zk_uint32 face, zk_uint32 level,
               const ZKSurfaceOptions* options) {
    return surface->BindCubeFaceLevel(texture, face, level, options);
}

// The argument serves to choose the overload and is not read, so Build can pass a null pointer of
// the wanted type.
constexpr D3DRESOURCETYPE NativeType(const IDirect3DTexture9* /*kind*/) { return D3DRTYPE_TEXTURE; }
constexpr D3DRESOURCETYPE NativeType(const IDirect3DCubeTexture9* /*kind*/) { return D3DRTYPE_CUBETEXTURE; }

// The 2D and cube kinds differ only in their native type, in keeping one array of level surfaces
// or one per face, and in the native calls above; their steps are written once here.
struct SurfaceTextureSteps {
    template <class Texture>
    using NativeOf = std::remove_pointer_t<decltype(std::declval<const Texture&>().GetNativeTexture())>;

    // The span refers to the texture's own members, so assigning through it changes the texture.
    // For a 2D texture it has one entry, for a cube one per face, and the same loops serve both.
    static std::span<ZKSurfaceArray*> Faces(ZKTexture2D& texture) { return {&texture.m_surfaces, 1}; }
    static std::span<ZKSurfaceArray*> Faces(ZKTextureCube& texture) { return texture.m_faces; }

    // Holds native and takes its level count and level-0 size; adopt also takes its format and
    // usage (a texture made elsewhere).
    template <class Texture>
    static void Hold(Texture& texture, NativeOf<Texture>* native, bool adopt) {
        // Takes over the caller's reference without AddRef. Refresh passes the pointer already
        // held, so the count must not change here.
        texture.m_texture = native;
        // The count is read back from the texture because a request for 0 levels means a full
        // chain: a 256 by 256 texture then reports 9.
        texture.m_levelCount = native->GetLevelCount();
        D3DSURFACE_DESC desc{};
        if (native->GetLevelDesc(0, &desc) == D3D_OK) {
            // When the texture was created here, the caller has already recorded the requested
            // format and usage, and those stay as they are.
            if (adopt) {
                texture.m_format = D3DToTextureFormat(desc.Format);
                texture.m_usage = desc.Usage;
            }
            texture.m_width = desc.Width;
            texture.m_height = desc.Height;
        }
    }

    template <class Texture>
    static bool Create(Texture& texture, zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels,
                       const ZKTextureCreateOptions* options) {
        // The old contents go before anything can fail, so a false result leaves the texture empty
        // instead of holding the former image.
        texture.Release();
        IDirect3DDevice9* device = NativeDevice(&texture);
        if (device == nullptr) return false;
        const DWORD usage = UsageOf(options);
        // Direct3D does not allow dynamic usage in the managed pool, so it decides the pool. A
        // managed texture keeps a system-memory copy that the runtime restores after a reset.
        const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
        NativeOf<Texture>* native = nullptr;
        if (MakeNative(device, width, height, levels, usage, TextureFormatToD3D(format),
                       dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &native) != D3D_OK ||
            native == nullptr) {
            return false;
        }
        texture.m_usage = usage;
        texture.m_format = format;
        Hold(texture, native, false);
        // A managed texture needs no loss notices, so registration applies to the dynamic case.
        return !dynamic || RegisterOrRelease(texture);
    }

    template <class Texture>
    static bool CreateRenderTarget(Texture& texture, zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat,
                                   zk_uint32 levels, const ZKTextureCreateOptions* options,
                                   const ZKSurfaceOptions* surfaceOptions) {
        texture.Release();
        IDirect3DDevice9* device = NativeDevice(&texture);
        if (device == nullptr) return false;
        // Render targets must be in the default pool, so unlike Create there is no choice of pool,
        // and registration at the end is unconditional.
        const DWORD usage = RenderTargetUsage(UsageOf(options), surfaceFormat);
        NativeOf<Texture>* native = nullptr;
        if (MakeNative(device, width, height, levels, usage, SurfaceFormatToD3D(surfaceFormat), D3DPOOL_DEFAULT,
                       &native) != D3D_OK ||
            native == nullptr) {
            return false;
        }
        texture.m_usage = usage;
        // Recorded as a texture format, like other textures. OnDeviceReset turns it back into a
        // surface format before creating the storage again.
        texture.m_format = SurfaceFormatToTextureFormat(surfaceFormat);
        Hold(texture, native, false);

        ZKKR::ZKAllocator* allocator = AllocatorFor(&texture);
        const std::span<ZKSurfaceArray*> faces = Faces(texture);
        bool ok = true;
        for (zk_uint32 face = 0; ok && face < faces.size(); ++face) {
            // The array is stored in the texture at once, before it is filled, so that the Release
            // on failure finds and frees whatever exists by then.
            faces[face] = NewSurfaceArray(allocator, texture.m_levelCount);
            ok = faces[face] != nullptr && FillSurfaceArray(faces[face], texture.GetDevice(), allocator);
            for (zk_uint32 level = 0; ok && level < texture.m_levelCount; ++level) {
                // Each bound level takes its own reference to native, in addition to the one held
                // by m_texture.
                ok = BindLevel(faces[face]->surfaces[level], native, face, level, surfaceOptions);
            }
        }
        // One Release undoes every partial state: missing arrays, null entries, unbound surfaces
        // and the native texture.
        if (!ok) {
            texture.Release();
            return false;
        }
        return RegisterOrRelease(texture);
    }

    // The copy always lives on the texture's own allocator.
    template <class Texture>
    static bool Clone(Texture& texture, const Texture* source) {
        if (source == &texture) return false;  // creating the copy would release the source first
        if (source == nullptr || source->GetNativeTexture() == nullptr) {
            texture.Release();
            return false;
        }
        ZKTextureCreateOptions options{};
        // The usage is passed on so that a dynamic source gives a dynamic copy in the default
        // pool. With usage 0 null options are passed, which UsageOf reads as 0 as well.
        options.words[3] = source->GetUsage();
        if (!Create(texture, AtLeastOne(source->GetWidth()), AtLeastOne(source->GetHeight()), source->GetFormat(),
                    source->GetLevelCount(), source->GetUsage() != 0 ? &options : nullptr)) {
            return false;
        }
        NativeOf<Texture>* from = source->GetNativeTexture();
        NativeOf<Texture>* to = texture.GetNativeTexture();
        // The new texture may have fewer levels than asked for, so the smaller count bounds the
        // loop and every level locked below exists on both sides.
        const zk_uint32 levels = std::min(texture.m_levelCount, from->GetLevelCount());
        const auto faceCount = static_cast<zk_uint32>(Faces(texture).size());
        for (zk_uint32 face = 0; face < faceCount; ++face) {
            for (zk_uint32 level = 0; level < levels; ++level) {
                D3DLOCKED_RECT sourceLock{};
                D3DLOCKED_RECT destinationLock{};
                if (LockLevel(from, face, level, &sourceLock) != D3D_OK) {
                    texture.Release();
                    return false;
                }
                if (LockLevel(to, face, level, &destinationLock) != D3D_OK) {
                    // The source level was locked just before and is unlocked before leaving;
                    // Release then drops the half-filled copy, so a failed clone ends up empty.
                    UnlockLevel(from, face, level);
                    texture.Release();
                    return false;
                }
                D3DSURFACE_DESC sourceLevel{};
                D3DSURFACE_DESC destinationLevel{};
                from->GetLevelDesc(level, &sourceLevel);
                to->GetLevelDesc(level, &destinationLevel);
                // The smallest of three row counts is used, so neither lock is overrun when the
                // recorded format disagrees with the storage. If the recorded format gives 64 rows
                // and both descriptions give 16, then 16 rows are copied.
                const zk_uint32 rows = std::min({GetLevelRowCount(texture.m_format, texture.m_height, level),
                                                 DescriptionRows(sourceLevel), DescriptionRows(destinationLevel)});
                CopyLevelRows(destinationLock.pBits, destinationLock.Pitch, sourceLock.pBits, sourceLock.Pitch, rows);
                UnlockLevel(to, face, level);
                UnlockLevel(from, face, level);
            }
        }
        return true;
    }

    template <class Texture>
    static bool Build(Texture& texture, ZKTextureBuilder* builder) {
        // Released before the builder runs, so a missing builder, a failed build or a result of
        // the wrong type leaves the texture empty.
        texture.Release();
        if (builder == nullptr || texture.GetDevice() == nullptr) return false;
        if (!builder->BuildTexture(texture.GetDevice(), 0, 0, 0)) return false;
        IDirect3DBaseTexture9* built = nullptr;
        zk_uint32 word = 0;
        // The texture is the result: the PNG builder answers its result byte (always 0) here.
        builder->GetResult(&built, &word);
        // The base pointer may be any texture kind, and the cast below is valid only for the
        // matching one. A cube handed to a 2D texture is refused here.
        if (built == nullptr || built->GetType() != NativeType(static_cast<NativeOf<Texture>*>(nullptr))) {
            return false;
        }
        return Attach(texture, static_cast<NativeOf<Texture>*>(built));
    }

    template <class Texture>
    static bool Attach(Texture& texture, NativeOf<Texture>* native) {
        // The reference is taken first: native may be the one the texture holds now.
        if (native != nullptr) native->AddRef();
        // If native is already held, this drops the old reference while the one just added keeps
        // the object alive.
        texture.Release();
        if (native == nullptr) return false;
        // Nothing is known about a texture made elsewhere, so its format and usage are adopted
        // along with its size.
        Hold(texture, native, true);
        return true;
    }

    template <class Texture>
    static void Refresh(Texture& texture, zk_int32 format) {
        // The format is recorded even without a native texture. With one, level count and size are
        // read again, and since adopt is false the given format is not replaced by the native one.
        texture.m_format = format;
        NativeOf<Texture>* native = texture.GetNativeTexture();
        if (native != nullptr) Hold(texture, native, false);
    }

    template <class Texture>
    static void Release(Texture& texture) {
        // Unregistering first ends the loss notices before the fields they work on are cleared.
        // Repeated calls do no harm, since every pointer is set to null once dropped.
        if (texture.GetDevice() != nullptr) texture.GetDevice()->UnregisterDeviceLostHandler(&texture);
        for (ZKSurfaceArray*& face : Faces(texture)) {
            FreeSurfaceArray(face);
            // A null first entry is also how OnDeviceReset tells an ordinary texture from a render
            // target, so no stale array pointer may remain.
            face = nullptr;
        }
        if (texture.m_texture != nullptr) texture.m_texture->Release();
        texture.m_texture = nullptr;
        texture.m_levelCount = 0;
        texture.m_width = 0;
        texture.m_height = 0;
        texture.m_format = kTextureFormatNone;
    }

    template <class Texture>
    static void OnDeviceLost(Texture& texture) {
        // Level surfaces hold references to the texture, so releasing m_texture alone would not
        // free the default-pool storage. The arrays, size, format, level count and usage stay for
        // OnDeviceReset.
        for (ZKSurfaceArray* face : Faces(texture)) ReleaseArrayNatives(face);
        if (texture.m_texture != nullptr) texture.m_texture->Release();
        texture.m_texture = nullptr;
    }

    // A render target re-creates its storage and binds its level surfaces to it again; any other
    // texture comes back only if it is dynamic (a managed one never went).
    template <class Texture>
    static void OnDeviceReset(Texture& texture) {
        IDirect3DDevice9* device = NativeDevice(&texture);
        // A texture that still has its native object was not lost. The null test also makes a
        // second reset notice harmless after a successful one.
        if (device == nullptr || texture.m_texture != nullptr) return;
        const std::span<ZKSurfaceArray*> faces = Faces(texture);
        // CreateRenderTarget is the one step that creates level arrays, so the presence of the
        // first marks a render target.
        const bool renderTarget = faces[0] != nullptr;
        if (!renderTarget && (texture.m_usage & D3DUSAGE_DYNAMIC) == 0) return;
        // Each kind goes back through the format mapping it was created with: render targets by
        // surface format, dynamic textures by texture format.
        const D3DFORMAT format = renderTarget ? SurfaceFormatToD3D(TextureFormatToSurfaceFormat(texture.m_format))
                                              : TextureFormatToD3D(texture.m_format);
        NativeOf<Texture>* native = nullptr;
        // The recorded level count is used instead of the original request, so the new chain
        // matches the surface arrays. On failure the recorded values stay, and the next reset
        // tries again.
        if (MakeNative(device, AtLeastOne(texture.m_width), AtLeastOne(texture.m_height), texture.m_levelCount,
                       texture.m_usage, format, D3DPOOL_DEFAULT, &native) != D3D_OK) {
            return;
        }
        texture.m_texture = native;
        for (zk_uint32 face = 0; face < faces.size(); ++face) {
            if (faces[face] == nullptr) continue;
            for (zk_uint32 level = 0; level < faces[face]->count; ++level) {
                ZKSurface* surface = faces[face]->surfaces[level];
                // GetOptions() points into the surface's own block, or is null if none was given.
                // The bind functions copy it before they change anything. The existing ZKSurface
                // objects are reused, so their users see the new storage without fetching them
                // again.
                BindLevel(surface, native, face, level, surface->GetOptions());
            }
        }
    }
};

}  // namespace ZKTextureHelpers

zk_int32 GetTextureKind(const ZKGPUResource* resource) {
    // Answers -1 for null and for types not listed. ZKSurface::CopyToTexture relies on these
    // numbers when it casts: 0 and 3 to ZKTexture2D, 2 to ZKTextureCube.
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

// Release takes the texture off the device's handler list, so no loss notice can reach a destroyed
// object.
ZKTexture2D::~ZKTexture2D() { Release(); }

// m_texture is kept as a base pointer. This class stores nothing but 2D textures in it, and Build
// checks the type first, so the downcast holds.
IDirect3DTexture9* ZKTexture2D::GetNativeTexture() const { return static_cast<IDirect3DTexture9*>(m_texture); }

bool ZKTexture2D::Create(zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels,
                         const ZKTextureCreateOptions* options) {
    return ZKTextureHelpers::SurfaceTextureSteps::Create(*this, width, height, format, levels, options);
}

bool ZKTexture2D::CreateRenderTarget(zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat, zk_uint32 levels,
                                     const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions) {
    return ZKTextureHelpers::SurfaceTextureSteps::CreateRenderTarget(*this, width, height, surfaceFormat, levels,
                                                                     options, surfaceOptions);
}

bool ZKTexture2D::Clone(const ZKTexture2D* source, ZKKR::ZKAllocator* /*allocator*/) {
    return ZKTextureHelpers::SurfaceTextureSteps::Clone(*this, source);
}

bool ZKTexture2D::Build(ZKTextureBuilder* builder, bool /*flag*/) {
    return ZKTextureHelpers::SurfaceTextureSteps::Build(*this, builder);
}

bool ZKTexture2D::Attach(IDirect3DTexture9* texture) {
    return ZKTextureHelpers::SurfaceTextureSteps::Attach(*this, texture);
}

void ZKTexture2D::Refresh(zk_int32 format) { ZKTextureHelpers::SurfaceTextureSteps::Refresh(*this, format); }

void ZKTexture2D::Release() { ZKTextureHelpers::SurfaceTextureSteps::Release(*this); }

ZKSurface* ZKTexture2D::GetSurface(zk_uint32 level) const {
    // Textures not made by CreateRenderTarget have no level surfaces and answer null at each
    // level. The pointer is returned without an added reference, so a caller that keeps it beyond
    // the texture's life must take one.
    if (m_surfaces == nullptr || level >= m_surfaces->count) return nullptr;
    return m_surfaces->surfaces[level];
}

void ZKTexture2D::OnDeviceLost() { ZKTextureHelpers::SurfaceTextureSteps::OnDeviceLost(*this); }

void ZKTexture2D::OnDeviceReset() { ZKTextureHelpers::SurfaceTextureSteps::OnDeviceReset(*this); }

bool ZKTextureLine::Create(zk_uint32 width, zk_int32 format, zk_uint32 levels, const ZKTextureCreateOptions* options) {
    // The row count of 1 is the whole difference from a 2D texture; copying, loss and reset run
    // through the inherited code.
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
    // Follows the same steps as the shared Create, written out because a volume has a depth and a
    // D3DVOLUME_DESC and keeps no level surfaces.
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
    // Sizes come from the created texture, since D3DX may adjust the requested ones to what the
    // device supports. If the call fails they stay 0, as Release left them.
    if (texture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_width = desc.Width;
        m_height = desc.Height;
        m_depth = desc.Depth;
    }
    // A failed registration releases the new texture, so false again means an empty object.
    return !dynamic || ZKTextureHelpers::RegisterOrRelease(*this);
}

bool ZKTextureVolume::Attach(IDirect3DVolumeTexture9* texture) {
    // The reference is taken first: texture may be the one this object holds now.
    if (texture != nullptr) texture->AddRef();
    Release();
    if (texture == nullptr) return false;
    m_texture = texture;
    m_levelCount = texture->GetLevelCount();
    D3DVOLUME_DESC desc{};
    // Format and usage are read here too, because a texture from outside comes with no requested
    // values.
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
    // A texture without a device has nobody to unregister from but still drops its native
    // reference below.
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
    // With no level surfaces, this is the single reference to give up. Size, depth, format and
    // usage are kept for OnDeviceReset.
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
}

void ZKTextureVolume::OnDeviceReset() {
    IDirect3DDevice9* native = ZKTextureHelpers::NativeDevice(this);
    // Managed volumes keep their native pointer through a reset and leave at this test. An emptied
    // or lost one is made again if its usage is dynamic.
    if (native == nullptr || m_texture != nullptr || (m_usage & D3DUSAGE_DYNAMIC) == 0) return;
    IDirect3DVolumeTexture9* texture = nullptr;
    // Dynamic volumes go back to the default pool with the recorded level count. Their contents
    // are not restored and have to be written again by whoever fills them.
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
    // The edge stands in for both sizes, so Clone, which passes the recorded width and height,
    // works for cubes through the same function.
    return ZKTextureHelpers::SurfaceTextureSteps::Create(*this, edge, edge, format, levels, options);
}

bool ZKTextureCube::CreateRenderTarget(zk_uint32 edge, zk_int32 surfaceFormat, zk_uint32 levels,
                                       const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions) {
    // Every face gets its own array of level surfaces, so a cube with 3 levels ends up with 18
    // ZKSurface objects.
    return ZKTextureHelpers::SurfaceTextureSteps::CreateRenderTarget(*this, edge, edge, surfaceFormat, levels, options,
                                                                     surfaceOptions);
}

bool ZKTextureCube::Clone(const ZKTextureCube* source, ZKKR::ZKAllocator* /*allocator*/) {
    return ZKTextureHelpers::SurfaceTextureSteps::Clone(*this, source);
}

bool ZKTextureCube::Build(ZKTextureBuilder* builder, bool /*flag*/) {
    return ZKTextureHelpers::SurfaceTextureSteps::Build(*this, builder);
}

bool ZKTextureCube::Attach(IDirect3DCubeTexture9* texture) {
    return ZKTextureHelpers::SurfaceTextureSteps::Attach(*this, texture);
}

void ZKTextureCube::Refresh(zk_int32 format) { ZKTextureHelpers::SurfaceTextureSteps::Refresh(*this, format); }

void ZKTextureCube::Release() { ZKTextureHelpers::SurfaceTextureSteps::Release(*this); }

ZKSurface* ZKTextureCube::GetSurface(zk_uint32 face, zk_uint32 level) const {
    // The face is tested first because it indexes m_faces; the array is tested before its count is
    // read. Cubes that are not render targets answer null.
    if (face >= 6 || m_faces[face] == nullptr || level >= m_faces[face]->count) return nullptr;
    return m_faces[face]->surfaces[level];
}

void ZKTextureCube::OnDeviceLost() { ZKTextureHelpers::SurfaceTextureSteps::OnDeviceLost(*this); }

// The face index in the shared loop matches the array index, so each surface returns to the face
// and level it had before the loss.
void ZKTextureCube::OnDeviceReset() { ZKTextureHelpers::SurfaceTextureSteps::OnDeviceReset(*this); }

}  // namespace ZKGR
