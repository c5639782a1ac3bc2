// Device textures of five kinds (2D, volume, array, line, cube). They translate the library's
// format codes to device formats, choose the pool from the usage (dynamic: default pool,
// registered for device-lost notices; otherwise managed), keep one surface object per level for
// render targets, and give back and rebuild their default-pool storage across a device reset.
// Every creation answers a boolean and leaves the texture empty (format 134) on failure.
#pragma once

#include "ClassLibrary/Graphics/ZKGPUResource.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKTextureBuilder;

namespace ZKTextureHelpers {
// The steps the 2D and cube kinds share (defined with them).
struct SurfaceTextureSteps;
}  // namespace ZKTextureHelpers

// Creation options: the fourth word is the device usage; the others are zero. Null: usage 0.
struct ZKTextureCreateOptions {
    zk_uint32 words[5];
};

// Texture kind of a resource: 2D 0, volume 1, cube 2, line 3, type 6 gives 4, else -1.
zk_int32 GetTextureKind(const ZKGPUResource* resource);

class ZKTextureBase : public ZKGPUResource {
public:
    ZKTextureBase(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKGPUResource(device, allocator) {}
    ~ZKTextureBase() override {}

    bool IsValid() const override { return m_texture != nullptr; }
    IDirect3DBaseTexture9* GetNative() const { return m_texture; }
    zk_int32 GetFormat() const { return m_format; }
    zk_uint32 GetLevelCount() const { return m_levelCount; }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }
    zk_uint32 GetUsage() const { return m_usage; }

protected:
    IDirect3DBaseTexture9* m_texture = nullptr;
    zk_int32 m_format = 134;
    zk_uint32 m_levelCount = 0;
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_uint32 m_usage = 0;
};

// A per-level surface array, allocated from the texture's allocator (the resource allocator for a
// texture without one); allocator is where the block goes back.
struct ZKSurfaceArray {
    ZKSurface** surfaces;
    zk_uint32 count;
    ZKKR::ZKAllocator* allocator;
};

class ZKTexture2D : public ZKTextureBase {
public:
    ZKTexture2D(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    ~ZKTexture2D() override;

    zk_int32 GetResourceType() const override { return kResourceTexture2D; }

    bool Create(zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels,
                const ZKTextureCreateOptions* options);
    bool CreateRenderTarget(zk_uint32 width, zk_uint32 height, zk_int32 surfaceFormat, zk_uint32 levels,
                            const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions);
    // allocator: defaults to allocator slot 1; the copy lives on this texture's own allocator.
    bool Clone(const ZKTexture2D* source, ZKKR::ZKAllocator* allocator = nullptr);
    // Takes the texture a builder produced.
    bool Build(ZKTextureBuilder* builder, bool flag);
    bool Attach(IDirect3DTexture9* texture);
    void Refresh(zk_int32 format);
    void Release();
    // The level's surface (render targets only), or null.
    ZKSurface* GetSurface(zk_uint32 level) const;
    IDirect3DTexture9* GetNativeTexture() const;

    void OnDeviceLost();
    void OnDeviceReset();

protected:
    friend struct ZKTextureHelpers::SurfaceTextureSteps;
    ZKSurfaceArray* m_surfaces = nullptr;
};

// A 2D texture of height 1.
class ZKTextureLine : public ZKTexture2D {
public:
    ZKTextureLine(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKTexture2D(device, allocator) {}
    zk_int32 GetResourceType() const override { return kResourceTextureLine; }
    bool Create(zk_uint32 width, zk_int32 format, zk_uint32 levels, const ZKTextureCreateOptions* options);
    bool CreateRenderTarget(zk_uint32 width, zk_int32 surfaceFormat, zk_uint32 levels,
                            const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions);
};

// The draw system's 2D texture with its extension record (scale, set flag).
class ZKTexture2DEx : public ZKTexture2D {
public:
    struct Extension {
        float scale = 1.0f;
        bool set = false;
    };
    ZKTexture2DEx(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKTexture2D(device, allocator) {}
    void* GetExtension() override { return &m_extension; }

private:
    Extension m_extension;
};

class ZKTextureVolume : public ZKTextureBase {
public:
    ZKTextureVolume(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    ~ZKTextureVolume() override;

    zk_int32 GetResourceType() const override { return kResourceTextureVolume; }
    bool Create(zk_uint32 width, zk_uint32 height, zk_uint32 depth, zk_int32 format, zk_uint32 levels,
                const ZKTextureCreateOptions* options);
    bool Attach(IDirect3DVolumeTexture9* texture);
    void Release();
    zk_uint32 GetDepth() const { return m_depth; }

    void OnDeviceLost();
    void OnDeviceReset();

private:
    zk_uint32 m_depth = 0;
};

class ZKTextureCube : public ZKTextureBase {
public:
    ZKTextureCube(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    ~ZKTextureCube() override;

    zk_int32 GetResourceType() const override { return kResourceTextureCube; }
    bool Create(zk_uint32 edge, zk_int32 format, zk_uint32 levels, const ZKTextureCreateOptions* options);
    bool CreateRenderTarget(zk_uint32 edge, zk_int32 surfaceFormat, zk_uint32 levels,
                            const ZKTextureCreateOptions* options, const ZKSurfaceOptions* surfaceOptions);
    bool Clone(const ZKTextureCube* source, ZKKR::ZKAllocator* allocator = nullptr);
    bool Build(ZKTextureBuilder* builder, bool flag);
    bool Attach(IDirect3DCubeTexture9* texture);
    void Refresh(zk_int32 format);
    void Release();
    ZKSurface* GetSurface(zk_uint32 face, zk_uint32 level) const;
    IDirect3DCubeTexture9* GetNativeTexture() const;

    void OnDeviceLost();
    void OnDeviceReset();

private:
    friend struct ZKTextureHelpers::SurfaceTextureSteps;
    ZKSurfaceArray* m_faces[6] = {};
};

// Not supported on this device: every creation fails.
class ZKTextureArray : public ZKTextureBase {
public:
    ZKTextureArray(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKTextureBase(device, allocator) {}
    zk_int32 GetResourceType() const override { return kResourceTextureArray; }
    bool IsValid() const override { return false; }
    bool Create(zk_uint32, zk_uint32, zk_uint32, zk_int32, zk_uint32, const ZKTextureCreateOptions*) { return false; }
    void Release() {}
};

}  // namespace ZKGR
