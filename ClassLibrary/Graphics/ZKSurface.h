// One device surface: a level of a texture, a face level of a cube, a stand-alone render target
// or depth buffer, or a surface handed in from outside (the device's back buffer). Stand-alone
// surfaces live in the default pool and re-create themselves after a device reset.
#pragma once

#include "ClassLibrary/Graphics/ZKGPUResource.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKTextureBase;

// The nine-word options block of a surface; its first word is the multisample quality.
struct ZKSurfaceOptions {
    zk_uint32 words[9];
};

enum ZKSurfaceOrigin : zk_int32 {
    kSurfaceStandAlone = 0,
    kSurfaceTextureLevel = 1,
    kSurfaceCubeFaceLevel = 2,
    kSurfaceWrapped = 3,
    kSurfaceEmpty = 4,
};

class ZKSurface : public ZKGPUResource {
public:
    ZKSurface(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    ~ZKSurface() override;

    zk_int32 GetResourceType() const override { return kResourceSurface; }
    bool IsValid() const override { return m_surface != nullptr; }

    bool BindTextureLevel(IDirect3DTexture9* texture, zk_uint32 level, const ZKSurfaceOptions* options);
    bool BindCubeFaceLevel(IDirect3DCubeTexture9* texture, zk_uint32 face, zk_uint32 level,
                           const ZKSurfaceOptions* options);
    // Wraps a surface from outside (takes a reference).
    bool Attach(IDirect3DSurface9* surface);
    // A stand-alone render target (index 16 or below) or depth-stencil surface (above 16).
    bool Create(zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat, zk_int32 multiSample,
                const ZKSurfaceOptions* options);
    // Releases the native surface and the owner texture reference (the owner's loss handling).
    void ReleaseNative();
    // Copies a rectangle into a level (cube: face level) of a 2D, line or cube texture.
    bool CopyToTexture(const RECT* sourceRect, ZKTextureBase* destination, const POINT* destinationPoint,
                       zk_uint32 face, zk_uint32 level);
    // Unregisters, releases both references and resets every field.
    void Release();

    void OnDeviceLost();
    void OnDeviceReset();

    IDirect3DSurface9* GetNative() const { return m_surface; }
    IDirect3DBaseTexture9* GetOwnerTexture() const { return m_ownerTexture; }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }
    zk_uint32 GetFace() const { return m_face; }
    zk_uint32 GetLevel() const { return m_level; }
    zk_int32 GetSurfaceFormat() const { return m_surfaceFormat; }
    zk_int32 GetMultiSample() const { return m_multiSample; }
    zk_int32 GetOrigin() const { return m_origin; }
    // -1 when created; 0 to 3 as a colour target, 4 as the depth-stencil surface.
    zk_int32 GetTargetSlot() const { return m_targetSlot; }
    void SetTargetSlot(zk_int32 slot) { m_targetSlot = slot; }
    const ZKSurfaceOptions* GetOptions() const { return m_hasOptions ? &m_options : nullptr; }

private:
    // Width, height, format and multisample from the native surface; the options block when
    // given, else the description's multisample quality with the flag clear.
    void ReadDescription(const ZKSurfaceOptions* options);
    // A stand-alone render target or depth-stencil surface on the device, or null.
    IDirect3DSurface9* CreateNative(zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat, zk_int32 multiSample,
                                    DWORD quality) const;

    IDirect3DBaseTexture9* m_ownerTexture = nullptr;
    IDirect3DSurface9* m_surface = nullptr;
    zk_uint32 m_face = 0;
    zk_uint32 m_level = 0;
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_int32 m_targetSlot = -1;
    zk_int32 m_surfaceFormat = 22;
    zk_int32 m_multiSample = 0;
    ZKSurfaceOptions m_options{};
    bool m_hasOptions = false;
    zk_int32 m_origin = kSurfaceEmpty;
};

}  // namespace ZKGR
