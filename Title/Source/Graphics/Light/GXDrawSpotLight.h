// The frame's form of a spot light: the seven shader constants (camera-relative position, colours,
// the columns that take a camera-relative position to the light's clip space), the transform that
// bends the unit cube onto the light's frustum in view space, the frustum corners, the shadow view
// and, once a shadow is given, its atlas region.
#pragma once

#include "Framework/Source/Draw/GX/GXTestVolume.h"
#include "Platform/Win32Ui/WinTypes.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Graphics/Light/GXDrawLightBase.h"

class GXRenderToTexture;

class alignas(16) GXDrawSpotLight final : public GXDrawLightBase {
public:
    GXDrawSpotLight() = default;
    GXDrawSpotLight(const GXDrawSpotLight&) = delete;
    GXDrawSpotLight& operator=(const GXDrawSpotLight&) = delete;

    zk_int32 TestVolume(const GXTestVolume& volume) const override;
    void WriteShaderParams(GXLightDeviceSetter& setter) const override;
    bool AllocateShadow(const GXLightPassContext& context, DynamicShadowCollector& collector) override;
    zk_uint32 GetConstants(Vector4* out) const override;
    bool GetShadowTexture(ZKGR::ZKTextureBase** out) const override;

    zk_float32 GetSpotNearDepth() const { return spotNearDepth; }
    zk_float32 GetSpotFarDepth() const { return spotFarDepth; }
    zk_float32 GetFarRadius() const { return farRadius; }

    zk_float32 spotNearDepth = 0.0f;
    zk_float32 spotFarDepth = 0.0f;
    zk_float32 farRadius = 0.0f;
    // Relative position (w far distance), colour 1, colour 2, the four clip columns.
    Vector4 constants[7]{};
    Matrix44 lightTransform{};
    GXTestPointSet pointSet;
    Vector4 corners[8]{};
    zk_uint8 hasShadow = 0;
    GXRenderToTexture* shadow = nullptr;
    ViewParam shadowView{};
    zk_float32 lod = 0.0f;
    zk_uint32 shadowMapMode = 0;
    RECT shadowRect{};
};
