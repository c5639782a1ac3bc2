// A point light: a sphere of light at a position with a radius, and its flicker.
#pragma once

#include "Title/Source/Graphics/Light/GXLightBase.h"

class alignas(16) GXPointLight : public GXLightBase {
public:
    // x, y, z the centre, w the radius.
    explicit GXPointLight(const Vector4& positionAndRadius);

    zk_int32 TestVolume(const GXTestVolume& volume) const override;
    void UpdateFlicker(zk_float32 dt) override;
    GXDrawLightBase* CreateDrawLight(const GXLightPassContext& context) const override;

    void SetPositionAndRadius(const Vector4& value) { positionAndRadius = value; }
    const Vector4& GetPositionAndRadius() const { return positionAndRadius; }
    GXLightFlicker& GetFlicker() { return flicker; }
    const GXLightFlicker& GetFlicker() const { return flicker; }

    Vector4 positionAndRadius;
    // Set for radii the renderer treats as wide range.
    zk_uint8 wideRange = 0;
    GXLightFlicker flicker;
};
