/*
 * Holds the arithmetic that point and spot lights share when they build their draw lights, plus
 * the shadow sizing and atlas placement used afterwards. The functions keep no state; results
 * depend on the arguments alone.
 */
#include "Title/Source/Graphics/Light/GXLightMath.h"

#include <cstdint>

namespace GXLightMath {

namespace {

Vector4 Squared(const Vector4& c, zk_float32 flicker) {
    // Alpha acts as an intensity and is not squared for the colour: a channel of 0.5 with alpha 2
    // and flicker 1 becomes 0.25 * 2 = 0.5.
    const zk_float32 scale = c.w * flicker;
    return Vector4{c.x * c.x * scale, c.y * c.y * scale, c.z * c.z * scale, c.w * scale};
}

}  // namespace

void ConvertColors(const GXLightBase& light, zk_float32 flicker, Vector4* first, Vector4* second) {
    *first = Squared(light.color1, flicker);
    *second = Squared(light.color2, flicker);
    // Both fourth lanes from Squared are replaced. The luminance uses the squared, flickered
    // colour, so the second weight flickers while the first stays steady.
    first->w = light.colorWeight;
    second->w = light.colorWeight * (0.29891f * second->x + 0.58661f * second->y + 0.11448f * second->z);
}

zk_int32 SortKey(zk_uint32 sizePriority, zk_float32 size, zk_float32 nearDepth) {
    // Near depth is negative when the light reaches behind the camera; the floor keeps the key
    // positive and finite for ordinary sizes.
    const zk_float32 distance = nearDepth > 0.1f ? nearDepth : 0.1f;
    const zk_float32 key = static_cast<zk_float32>(sizePriority) * size / distance;
    // A key past the 32-bit range (a huge light) sorts as the largest; a NaN size as nothing.
    if (key != key) return 0;
    // The limits are tested as floats because converting an out-of-range float to an integer is
    // undefined.
    if (key >= 2147483648.0f) return INT32_MAX;
    if (key <= -2147483648.0f) return INT32_MIN;
    return static_cast<zk_int32>(key);
}

zk_uint8 WantsShadow(const GXLightBase& light, zk_int32 shadowQuality) {
    // The negated comparison also turns away a NaN strength.
    if (light.castsShadow == 0 || !(light.shadowStrength > 0.0f)) return 0;
    // At quality 0, only lights with shadow priority keep their shadow.
    if (shadowQuality == 0 && light.shadowPriority == 0) return 0;
    return 1;
}

zk_int32 ShadowSizeClass(zk_float32 lod, zk_uint8 maskChoice, zk_float32 bound0, zk_float32 bound1) {
    // A mask choice forces class 3 whatever the level of detail.
    if (maskChoice != 0) return 3;
    if (lod < bound0) return 0;
    if (lod < bound1) return 1;
    if (lod < 2.0f) return 2;
    return 3;
}

Vector4 RectangleTransform(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom, zk_uint32 width,
                           zk_uint32 height) {
    const zk_float32 w = static_cast<zk_float32>(width != 0 ? width : 1u);
    const zk_float32 h = static_cast<zk_float32>(height != 0 ? height : 1u);
    const zk_float32 sx = static_cast<zk_float32>(right - left) / w * 0.5f;
    // Negative because lookup y points up while texture rows run down. The region 0, 0 to 512, 512
    // of a 1024 square gives (0.25, -0.25, 0.25, 0.25), so y = 1 lands on row 0 and y = -1 on 0.5.
    const zk_float32 sy = -static_cast<zk_float32>(bottom - top) / h * 0.5f;
    const zk_float32 ox = static_cast<zk_float32>(left) / w + sx;
    const zk_float32 oy = static_cast<zk_float32>(top) / h + static_cast<zk_float32>(bottom - top) / h * 0.5f;
    return Vector4{sx, sy, ox, oy};
}

}  // namespace GXLightMath
