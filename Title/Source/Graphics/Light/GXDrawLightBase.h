// One frame's form of a light, made by the light for one pass in the pass's linear allocator and
// never freed one by one: the light's values converted for the shader, its view-space depth
// range, a sort key (largest first), a level of detail that picks its shadow size, and the shadow
// regions the dynamic-shadow collector gave it. The light accumulation and the light renderer read
// it only through these operations, the kind and the public fields.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class DynamicShadowCollector;
class GXLightDeviceSetter;
class GXTestVolume;
struct GXLightPassContext;

namespace ZKGR {
class ZKTextureBase;
}

class GXDrawLightBase {
public:
    // The light renderer groups draw lights by kind.
    static constexpr zk_int32 kKindPoint = 101;
    static constexpr zk_int32 kKindPointShadow = 102;
    static constexpr zk_int32 kKindSpot = 103;
    static constexpr zk_int32 kKindSpotShadow = 104;

    // Above this level of detail a light gets no shadow.
    static constexpr zk_float32 kMaxShadowLod = 15.0f;

    virtual zk_int32 TestVolume(const GXTestVolume& volume) const = 0;
    virtual void WriteShaderParams(GXLightDeviceSetter& setter) const = 0;
    // Asks the collector for shadow regions of the frame's atlas; false when none were given.
    virtual bool AllocateShadow(const GXLightPassContext& context, DynamicShadowCollector& collector) = 0;
    // Copies the shader constants; answers the number of four-float vectors written (at most 7).
    virtual zk_uint32 GetConstants(Vector4* out) const = 0;
    // The shadow texture when a shadow is allocated.
    virtual bool GetShadowTexture(ZKGR::ZKTextureBase** out) const = 0;

    zk_int32 GetKind() const { return kind; }
    zk_int32 GetSortKey() const { return sortKey; }
    bool HasShadowPriority() const { return shadowPriority != 0; }

    zk_float32 nearDepth = 0.0f;
    zk_float32 farDepth = 3.4028235e38f;
    zk_int32 sortKey = 0;
    zk_float32 shadowStrength = 1.0f;
    zk_uint8 shadowCubeFlag = 1;
    zk_uint8 shadowMaskChoice = 0;
    zk_uint8 shadowPriority = 0;
    zk_int32 kind = 0;

protected:
    GXDrawLightBase() = default;
    // Never destroyed through the base: the pass's allocator is reset as a whole.
    ~GXDrawLightBase() = default;
};
