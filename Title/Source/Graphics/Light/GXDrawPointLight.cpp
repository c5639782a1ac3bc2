/*
 * Tests, shadows and uploads a point light whose values have already been filled in for the pass.
 * AllocateShadow has to run before the shader output if the light is to be shadowed, since the
 * stored target decides what the other methods send. With neither target set, WriteShaderParams
 * stops after the plain light inputs. With an atlas target it also sends one rectangle per cube
 * face, while a cube target needs none.
 */
#include "Title/Source/Graphics/Light/GXDrawPointLight.h"

#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Framework/Source/Draw/GX/GXTestVolume.h"
#include "Title/Source/Graphics/Light/GXLightBase.h"
#include "Title/Source/Graphics/Light/GXLightDeviceSetter.h"
#include "Title/Source/Graphics/Light/GXLightMath.h"
#include "Title/Source/Graphics/Shadow/DynamicShadowCollector.h"

zk_int32 GXDrawPointLight::TestVolume(const GXTestVolume& volume) const {
    // The radius comes from viewCentre.w because worldCentre.w holds 1; passing worldCentre whole
    // would test a sphere of radius 1.
    return volume.TestSphere(Vector4{worldCentre.x, worldCentre.y, worldCentre.z, viewCentre.w});
}

bool GXDrawPointLight::AllocateShadow(const GXLightPassContext& context, DynamicShadowCollector& collector) {
    (void)context;
    // The limit is inclusive: a level of detail of exactly 15 may still get a shadow.
    if (hasShadow == 0 || lod > kMaxShadowLod) return false;
    const zk_int32 sizeClass = GXLightMath::ShadowSizeClass(lod, shadowMaskChoice, 0.1f, 0.4f);
    const zk_float32 radius = viewCentre.w;
    // Scaling near with the radius keeps the range at 0.999 of the radius, so the divisions below
    // hold for a positive radius of ordinary size.
    const zk_float32 nearDistance = radius * 0.001f;
    const zk_float32 farDistance = radius;
    const Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const DynamicShadowCollector::PointShadowResult result =
        collector.RequestPointShadow(worldCentre, identity, nearDistance, farDistance, sizeClass, faceRects,
                                     shadowCubeFlag != 0 ? 1u : 0u, shadowMaskChoice);
    // On failure neither the targets nor the kind has been touched, so the light goes on as an
    // unshadowed point light.
    if (result.target == nullptr && result.cubeTarget == nullptr) return false;
    atlasShadow = result.target;
    cubeShadow = result.cubeTarget;
    shadowMapMode = collector.GetShadowMapMode();
    kind = kKindPointShadow;
    const zk_float32 range = farDistance - nearDistance;
    // Depth at distance d is x + y / d, which gives 0 at near and 1 at far. A radius of 10 has
    // near 0.01 and range 9.99, so x is about 1.001 and y about -0.01001.
    depthConstants = Vector4{farDistance / range, -nearDistance * farDistance / range, 0.0f, shadowStrength};
    return true;
}

void GXDrawPointLight::WriteShaderParams(GXLightDeviceSetter& setter) const {
    const Vector4 constants[3] = {relativePosition, color1, color2};
    setter.SetConstants(3, constants);
    const zk_float32 r = viewCentre.w;
    // Rows are basis vectors with the translation last: a unit sphere is scaled by the radius,
    // then moved to the view-space centre.
    const Matrix44 sphere{{{r, 0, 0, 0}, {0, r, 0, 0}, {0, 0, r, 0}, {viewCentre.x, viewCentre.y, viewCentre.z, 1}}};
    setter.SetTransform(sphere);
    setter.SetScalar(pointParam);
    if (atlasShadow == nullptr && cubeShadow == nullptr) return;
    // Follows the three light constants, because the setter places each call's data at its next
    // register.
    setter.SetConstants(1, &depthConstants);
    GXLightMath::SetShadowSampler(setter);
    ZKGR::ZKTextureBase* texture = nullptr;
    GetShadowTexture(&texture);
    setter.SetTexture(texture);
    if (atlasShadow != nullptr) {
        Vector4 rectangles[6];
        for (zk_int32 face = 0; face < 6; ++face) {
            const RECT& r6 = faceRects[face];
            rectangles[face] = GXLightMath::RectangleTransform(r6.left, r6.top, r6.right, r6.bottom,
                                                               atlasShadow->GetWidth(), atlasShadow->GetHeight());
        }
        setter.SetRectangles(rectangles, 6);
    }
}

zk_uint32 GXDrawPointLight::GetConstants(Vector4* out) const {
    out[0] = relativePosition;
    out[1] = color1;
    out[2] = color2;
    // out[3] is written only with a cube target, so the caller must go by the count returned.
    if (cubeShadow == nullptr) return 3;
    out[3] = depthConstants;
    return 4;
}

bool GXDrawPointLight::GetShadowTexture(ZKGR::ZKTextureBase** out) const {
    // The cube target wins if both are set, and gives its colour texture where the atlas gives its
    // depth texture. With neither, *out is left untouched.
    if (cubeShadow != nullptr) {
        *out = cubeShadow->GetColorTexture();
        return true;
    }
    if (atlasShadow != nullptr) {
        *out = atlasShadow->GetDepthTexture();
        return true;
    }
    return false;
}
