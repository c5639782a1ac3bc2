// One shadow map: a depth texture (its level-0 surface is the depth-stencil surface) and a colour
// target of the same size, with the tuning record and the light matrices of the light that casts
// into it. Create and Release run on the main thread; BeginRender binds and clears at replay.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Framework/Source/Resource/Texture.h"

class IDrawContext;
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
}  // namespace ZKGR

// The tuning of one cascade (or of a single shadow map). Flip and pixel alignment are the two
// boolean tunables; the light id and the far-clip rate are kept and copied but nothing reads them.
struct GXCascadeParams {
    zk_int32 mode = 1;  // 0 PSM, 1 Uniform
    zk_uint8 lightId = 0;
    zk_float32 fadeStart = 100.0f;
    zk_float32 fadeDistance = 10.0f;
    zk_float32 zOffset = -0.001f;
    zk_float32 zOffsetPsm = 0.0f;
    zk_float32 farClipRate = 0.7f;
    zk_float32 perspective = 1.0f;
    zk_float32 volumeLength = 100.0f;
    zk_float32 smoothing = 0.005f;
    zk_float32 depthBias = 3.0f;
    bool flip = false;
    bool pixelAlignment = false;
    ZKMT::ZK_COLOR_32 colour{0xFF000000u};

    static constexpr zk_int32 kModePsm = 0;
    static constexpr zk_int32 kModeUniform = 1;
};

class GXShadowMap {
public:
    GXShadowMap();
    virtual ~GXShadowMap();
    GXShadowMap(const GXShadowMap&) = delete;
    GXShadowMap& operator=(const GXShadowMap&) = delete;

    // Makes the depth texture (format 19) and the colour target (11 with the colour-format flag,
    // else 6). Answers true even when a texture could not be made: the caller draws nothing into
    // a map without a depth surface.
    bool Create(zk_uint32 width, zk_uint32 height, zk_uint32 colourFormatFlag, zk_uint8 halfSize);
    void Release();
    // Binds the depth surface and the colour target and clears them when the clear flag is set.
    void BeginRender(IDrawContext* context) const;

    // The fade vector (fade end, reciprocal fade distance, half texel) and the colour vector
    // (colour scaled by alpha, smoothing) of this map's own record, as the screen-space lookup
    // reads them.
    void GetParameterVectors(Vector4 out[2]) const;
    const Matrix44& GetLightMatrix() const { return lightMatrix; }

    ZKGR::ZKTexture2D* GetDepthTexture() const { return m_depth.GetTexture2D(); }
    ZKGR::ZKTexture2D* GetColourTexture() const { return m_colour.GetTexture2D(); }
    ZKGR::ZKSurface* GetDepthSurface() const { return m_depthSurface.Get(); }
    // The depth texture's format id (19, D24X8).
    zk_int32 GetDepthFormat() const;
    zk_uint32 GetWidth() const { return width; }
    zk_uint32 GetHeight() const { return height; }
    zk_uint32 GetColourFormatFlag() const { return colourFormatFlag; }

    GXCascadeParams params;
    Matrix44 lightMatrix;
    Matrix44 secondMatrix;
    zk_float32 fadeScale = 1.0f;
    zk_uint32 words[2] = {0, 0};
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    zk_float32 scale = 1.0f;
    zk_uint32 colourFormatFlag = 0;
    zk_uint8 clear = 1;
    zk_uint8 colourWritesOff = 0;
    zk_uint8 halfSize = 0;

private:
    Texture2D m_depth{nullptr};
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_depthSurface;
    Texture2D m_colour{nullptr};
};
