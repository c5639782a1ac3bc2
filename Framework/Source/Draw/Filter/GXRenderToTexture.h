// The renderer's off-screen target: a colour and a depth surface, each owned (made as a texture or
// surface of a format) or borrowed. As a draw item it brackets a pass's commands with a bind and an
// unbind. Every Create starts with a release; a target that is not created records nothing.
#pragma once

#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"

class GXDrawCommandList;

// Texture format ids of the graphics device used by targets; 22 borrows a surface instead.
enum GXTargetFormat : zk_int32 {
    kGXFormatA8R8G8B8 = 6,
    kGXFormatG16R16 = 11,
    kGXFormatA16B16G16R16F = 15,
    kGXFormatD24S8 = 17,
    kGXFormatD24X8 = 19,
    kGXFormatD16 = 21,
    kGXFormatNone = 22,
};

// Parameters of GXRenderToTexture::CreateEx.
struct GXRenderToTextureParams {
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    zk_int32 colorFormat = kGXFormatNone;
    zk_int32 depthFormat = kGXFormatNone;
    ZKGR::ZKSurface* borrowedColor = nullptr;
    ZKGR::ZKSurface* borrowedDepth = nullptr;
    zk_uint32 share = 0;
    zk_uint32 unused[3] = {};
    const ZKGR::ZKTextureCreateOptions* colorOptions = nullptr;
    const ZKGR::ZKTextureCreateOptions* depthOptions = nullptr;
};

class GXRenderToTexture : public GXDrawItem {
public:
    explicit GXRenderToTexture(ZKKR::ZKAllocator* allocator = nullptr);
    ~GXRenderToTexture() override;
    GXRenderToTexture(const GXRenderToTexture&) = delete;
    GXRenderToTexture& operator=(const GXRenderToTexture&) = delete;

    void Release();
    bool Create(zk_uint32 width, zk_uint32 height, zk_int32 colorFormat, zk_int32 depthFormat);
    bool CreateEx(const GXRenderToTextureParams& params);
    // holderTexture: kept as the depth texture so a borrowed depth surface's owner stays alive.
    bool CreateWithDepth(zk_uint32 width, zk_uint32 height, zk_int32 colorFormat, ZKGR::ZKSurface* depthSurface,
                         ZKGR::ZKTexture2D* holderTexture);
    void SetColorSurface(ZKGR::ZKSurface* surface);

    // Begin at key (0, 1), end at key (63, 4); with a rectangle, finish flags bit 1 (depth) and
    // bit 0 (colour) become region preparations and are not passed to the pops.
    void RecordRender(GXDrawCommandList* pass, zk_uint32 clearColor, zk_uint32 clearFlags, zk_uint32 finishFlags,
                      const RECT* rect);
    void RecordBegin(GXDrawCommandList* pass, zk_uint32 key1, zk_uint32 key2, zk_uint32 clearColor,
                     zk_uint32 clearFlags);
    void RecordEnd(GXDrawCommandList* pass, zk_uint32 key1, zk_uint32 key2, zk_uint32 colorFinish,
                   zk_uint32 depthFinish);

    // Record {0, flags}: bind; {1, flags}: unbind; other kinds nothing.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    bool IsCreated() const { return m_created != 0; }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }
    ZKGR::ZKTexture2D* GetColorTexture() const { return m_colorTexture.Get(); }
    ZKGR::ZKTexture2D* GetDepthTexture() const { return m_depthTexture.Get(); }
    ZKGR::ZKSurface* GetColorSurface() const { return m_colorSurface.Get(); }
    ZKGR::ZKSurface* GetDepthSurface() const { return m_depthSurface.Get(); }

private:
    ZKGR::ZKTexture2D* NewTexture() const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_created = 0;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_colorTexture;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_colorSurface;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_depthTexture;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_depthSurface;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_thirdTexture;
    zk_uint32 m_word = 0;
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
};

// Creation parameters of GXRenderToCubeTexture::Create.
struct GXRenderToCubeTextureParams {
    zk_uint32 edge = 0;
    zk_uint32 levels = 1;
    zk_uint32 unused[2] = {};
    zk_int32 colorFormat = kGXFormatNone;
    zk_int32 depthFormat = kGXFormatNone;
    ZKGR::ZKSurface* borrowedColor[6] = {};
    ZKGR::ZKSurface* borrowedDepth[6] = {};
};

// A colour and a depth cube with one target per face (+X, -X, +Y, -Y, +Z, -Z).
class GXRenderToCubeTexture : public GXDrawItem {
public:
    explicit GXRenderToCubeTexture(ZKKR::ZKAllocator* allocator = nullptr);
    ~GXRenderToCubeTexture() override;
    GXRenderToCubeTexture(const GXRenderToCubeTexture&) = delete;
    GXRenderToCubeTexture& operator=(const GXRenderToCubeTexture&) = delete;

    bool Create(const GXRenderToCubeTextureParams& params);
    void Release();
    void Draw(GXDrawExecContext*, const zk_uint32*) override {}

    zk_uint32 GetEdge() const { return m_edge; }
    ZKGR::ZKTextureCube* GetColorCube() const { return m_colorCube.Get(); }
    ZKGR::ZKTextureCube* GetDepthCube() const { return m_depthCube.Get(); }
    GXRenderToTexture& GetFace(zk_uint32 face) { return m_faces[face % 6]; }

private:
    bool MakeCube(ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube>& cube, const GXRenderToCubeTextureParams& params,
                  zk_int32 format);

    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> m_colorCube;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> m_depthCube;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_colorFaces[6];
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_depthFaces[6];
    zk_uint32 m_edge = 0;
    GXRenderToTexture m_faces[6];
};
