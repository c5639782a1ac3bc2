/*
 * Sends a spot light's prepared constants and frustum transform to the shader, and adds shadow
 * inputs once a region has been granted. AllocateShadow stores the target, its rectangle and the
 * shadow map mode together; the later calls depend on the three matching. Without a target, the
 * light is drawn from its seven constants and transform alone.
 */
#include "Title/Source/Graphics/Light/GXDrawSpotLight.h"

#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Title/Source/Graphics/Light/GXLightBase.h"
#include "Title/Source/Graphics/Light/GXLightDeviceSetter.h"
#include "Title/Source/Graphics/Light/GXLightMath.h"
#include "Title/Source/Graphics/Shadow/DynamicShadowCollector.h"

zk_int32 GXDrawSpotLight::TestVolume(const GXTestVolume& volume) const { return volume.TestPointSet(pointSet); }

bool GXDrawSpotLight::AllocateShadow(const GXLightPassContext& context, DynamicShadowCollector& collector) {
    (void)context;
    if (hasShadow == 0 || lod > kMaxShadowLod) return false;
    // These bounds are tighter than a point light's: with no mask choice, a level of detail of
    // 0.35 gives class 2 here but class 1 there.
    const zk_int32 sizeClass = GXLightMath::ShadowSizeClass(lod, shadowMaskChoice, 0.08f, 0.3f);
    GXRenderToTexture* target = collector.RequestSpotShadow(shadowView, sizeClass, &shadowRect,
                                                            shadowCubeFlag != 0 ? 1u : 0u, shadowMaskChoice);
    // Returning before the assignments keeps the unshadowed kind, so the kind and the target
    // change together.
    if (target == nullptr) return false;
    shadow = target;
    shadowMapMode = collector.GetShadowMapMode();
    kind = kKindSpotShadow;
    return true;
}

void GXDrawSpotLight::WriteShaderParams(GXLightDeviceSetter& setter) const {
    setter.SetConstants(7, constants);
    setter.SetTransform(lightTransform);
    if (shadow == nullptr) return;
    // The strength takes the register after the seven constants, in x only; the other lanes are
    // padding.
    const Vector4 strength{shadowStrength, 0.0f, 0.0f, 0.0f};
    setter.SetConstants(1, &strength);
    GXLightMath::SetShadowSampler(setter);
    ZKGR::ZKTextureBase* texture = nullptr;
    // The answer needs no check, as shadow is known to be non-null here.
    GetShadowTexture(&texture);
    setter.SetTexture(texture);
    // The region is placed by the depth texture's size; a target without one falls back to its own.
    const ZKGR::ZKTexture2D* depth = shadow->GetDepthTexture();
    const zk_uint32 width = depth != nullptr ? depth->GetWidth() : shadow->GetWidth();
    const zk_uint32 height = depth != nullptr ? depth->GetHeight() : shadow->GetHeight();
    const Vector4 rectangle = GXLightMath::RectangleTransform(shadowRect.left, shadowRect.top, shadowRect.right,
                                                              shadowRect.bottom, width, height);
    setter.SetRectangles(&rectangle, 1);
}

zk_uint32 GXDrawSpotLight::GetConstants(Vector4* out) const {
    // The caller must have room for seven vectors; the shadow strength is not among them.
    for (zk_int32 i = 0; i < 7; ++i) out[i] = constants[i];
    return 7;
}

bool GXDrawSpotLight::GetShadowTexture(ZKGR::ZKTextureBase** out) const {
    if (shadow == nullptr) return false;
    // The mode noted at allocation picks the texture: 0 reads the depth texture, other modes the
    // colour texture.
    if (shadowMapMode == 0) {
        *out = shadow->GetDepthTexture();
    } else {
        *out = shadow->GetColorTexture();
    }
    return true;
}
