// Helpers the lights and draw lights share when they turn a light into its frame's form.
#pragma once

#include "Title/Source/Graphics/Light/GXLightBase.h"

namespace GXLightMath {

// Squares R, G, B, scales all four by the colour's alpha and the flicker factor; the first
// colour's fourth lane becomes the weight, the second's the weight times its luminance.
void ConvertColors(const GXLightBase& light, zk_float32 flicker, Vector4* first, Vector4* second);
// size priority × size / max(near, 0.1), truncated toward zero and kept inside 32 bits.
zk_int32 SortKey(zk_uint32 sizePriority, zk_float32 size, zk_float32 nearDepth);
// Whether the light's draw light starts with a shadow.
zk_uint8 WantsShadow(const GXLightBase& light, zk_int32 shadowQuality);
// The size class of a shadow at a level of detail: each bound is the top of its class.
zk_int32 ShadowSizeClass(zk_float32 lod, zk_uint8 maskChoice, zk_float32 bound0, zk_float32 bound1);
// The sampler states of a shadow lookup: linear filtering, no mips, clamped addressing.
template <class Setter>
void SetShadowSampler(Setter& setter) {
    setter.SetSamplerState(4, 2);
    setter.SetSamplerState(5, 2);
    setter.SetSamplerState(6, 0);
    setter.SetSamplerState(0, 2);
    setter.SetSamplerState(1, 2);
}
// (sx, sy, ox, oy) that takes a shadow lookup's -1..1 square into the region of a W x H texture.
Vector4 RectangleTransform(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom, zk_uint32 width,
                           zk_uint32 height);

}  // namespace GXLightMath
