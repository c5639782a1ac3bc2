/*
 * Holds a point light's sphere and flicker and builds its draw light for a pass. CreateDrawLight
 * places the sphere in view space for depth, sorting and level of detail, and relative to the
 * camera for the shader. UpdateFlicker must run before it for the frame's brightness to show.
 */
#include "Title/Source/Graphics/Light/GXPointLight.h"

#include <new>

#include "Framework/Source/Draw/GX/GXTestVolume.h"
#include "Title/Source/Graphics/Light/GXDrawPointLight.h"
#include "Title/Source/Graphics/Light/GXLightMath.h"

GXPointLight::GXPointLight(const Vector4& value) : GXLightBase(kTypePoint), positionAndRadius(value) {
    flicker.Init(this);
}

zk_int32 GXPointLight::TestVolume(const GXTestVolume& volume) const { return volume.TestSphere(positionAndRadius); }

void GXPointLight::UpdateFlicker(zk_float32 dt) { flicker.Update(dt); }

GXDrawLightBase* GXPointLight::CreateDrawLight(const GXLightPassContext& context) const {
    if (context.allocator == nullptr) return nullptr;
    void* block = context.allocator->AllocateAligned(sizeof(GXDrawPointLight), 16);
    if (block == nullptr) return nullptr;
    GXDrawPointLight* draw = new (block) GXDrawPointLight();

    const zk_float32 radius = positionAndRadius.w;
    const Vector4 centre{positionAndRadius.x, positionAndRadius.y, positionAndRadius.z, 1.0f};
    GXLightMath::ConvertColors(*this, flicker.factor, &draw->color1, &draw->color2);

    const Vector4 view = GXVolumeMath::TransformPoint(centre, context.viewMatrix);
    // May be negative when the camera is inside the sphere; it is stored as it is, and only the
    // sort key and level of detail use the 0.1 floor.
    const zk_float32 nearDepth = view.z - radius;
    draw->nearDepth = nearDepth;
    draw->farDepth = view.z + radius;
    const zk_float32 diameter = 2.0f * radius;
    draw->sortKey = GXLightMath::SortKey(sizePriority, diameter, nearDepth);
    const zk_float32 distance = nearDepth > 0.1f ? nearDepth : 0.1f;
    // With radius 5, view z 15 and scale 1, near is 10 and the diameter 10, giving 1. A farther or
    // smaller light scores higher.
    draw->lod = context.lodScale * distance / diameter;

    // The kind starts unshadowed even if hasShadow is set; AllocateShadow changes it when a region
    // is granted.
    FillDrawShadow(draw, GXDrawLightBase::kKindPoint);
    draw->hasShadow = GXLightMath::WantsShadow(*this, context.shadowQuality);

    // Radius 5 gives w = 0.04. The radius must not be zero, here or in the level of detail.
    draw->relativePosition = Vector4{centre.x - context.eyePosition.x, centre.y - context.eyePosition.y,
                                     centre.z - context.eyePosition.z, 1.0f / (radius * radius)};
    // The transformed w is replaced by the radius, which the draw light's sphere test, shadow
    // range and transform read from here.
    draw->viewCentre = Vector4{view.x, view.y, view.z, radius};
    draw->worldCentre = centre;
    draw->pointParam = pointParam;
    return draw;
}
