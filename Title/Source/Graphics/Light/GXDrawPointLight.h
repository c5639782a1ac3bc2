// The frame's form of a point light: camera-relative position with 1 / radius², squared colours,
// view-space sphere and, once a shadow is given, the depth constants and six cube-face regions.
#pragma once

#include "Platform/Win32Ui/WinTypes.h"
#include "Title/Source/Graphics/Light/GXDrawLightBase.h"

class GXRenderToTexture;

class alignas(16) GXDrawPointLight final : public GXDrawLightBase {
public:
    zk_int32 TestVolume(const GXTestVolume& volume) const override;
    void WriteShaderParams(GXLightDeviceSetter& setter) const override;
    bool AllocateShadow(const GXLightPassContext& context, DynamicShadowCollector& collector) override;
    zk_uint32 GetConstants(Vector4* out) const override;
    bool GetShadowTexture(ZKGR::ZKTextureBase** out) const override;

    zk_float32 GetRadius() const { return viewCentre.w; }

    Vector4 relativePosition{};  // w = 1 / radius²
    Vector4 color1{};
    Vector4 color2{};
    Vector4 depthConstants{};
    Vector4 viewCentre{};   // w the radius
    Vector4 worldCentre{};  // w 1
    zk_float32 lod = 0.0f;
    zk_float32 pointParam = 2.0f;
    zk_uint8 hasShadow = 0;
    GXRenderToTexture* cubeShadow = nullptr;
    GXRenderToTexture* atlasShadow = nullptr;
    zk_uint32 shadowMapMode = 0;
    RECT faceRects[6]{};
};
