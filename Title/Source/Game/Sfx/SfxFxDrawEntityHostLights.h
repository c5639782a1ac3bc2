// The hosts that light the scene from an effect: a point light and a spot light coloured from the
// action's curves with an optional flicker, and the point light the effect library asks for on its
// own. Each owns one renderer light from the Sfx system, moves it with its node, attaches it to
// the scene's light list while it is visible and lit, and releases it (with a fade) when it ends.
// None has a draw entity. The game's host builder builds them (RaveloSfxFxHostBuilder). Main thread
// only; O(1) per frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"

class GXLightBase;
class GXPointLight;
class GXSpotLight;
namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXParam;
struct FXParamList;
struct FXPointLightRecord;
}  // namespace FFX

namespace FX4CG {
class FXCGShaderContextEntity;
}

// The flicker of a light: periods of 30-Hz ticks drawn between the shortest and the longest, the
// intensity falling from 1 to the minimum at half a period and back. Every light seeds its
// generator alike, so all of them run through the same periods.
struct SfxFxLightFlicker {
    static constexpr zk_uint32 kSeed = 123456789u;

    // Disabled when both periods are 0 or the minimum is exactly 1. A longest period below the
    // shortest is taken as the same range the other way round.
    void Configure(zk_int32 shortest, zk_int32 longest, zk_float32 minimum);
    // The intensity at elapsed seconds (1.0 while disabled).
    zk_float32 Update(zk_float32 elapsed);

    zk_int32 shortestPeriod = 0;
    zk_int32 longestPeriod = 0;
    zk_float32 minimumIntensity = 1.0f;
    zk_int32 period = 0;
    zk_int32 ticks = 0;
    zk_int32 position = 1;
    zk_float32 maximumIntensity = 1.0f;
    zk_uint8 enabled = 0;
    XorShiftRandom random{kSeed};
};

// What the light hosts read of a parameter list: entries by index below its count.
namespace SfxFxLightParams {
// False when the entry is missing or not a float curve (or constant).
bool EvaluateFloat(const FFX::FXParam* entry, const FFX::FXEffectInstance* instance, zk_float32 time, zk_float32* out);
// False when the entry is missing or not a colour curve (or constant).
bool EvaluateColour(const FFX::FXParam* entry, const FFX::FXEffectInstance* instance, zk_float32 time, Vector4* out);
}  // namespace SfxFxLightParams

class SfxFxDrawEntityHostPointLight : public FX4CG::FXCGDrawEntityHost {
public:
    // The fade a light ends with, per frame of the fade-out length.
    static constexpr zk_float32 kFadeSecondsPerFrame = 0.033f;
    // Radii above this need the light's wide-range handling.
    static constexpr zk_float32 kWideRangeRadius = 44.0f;

    SfxFxDrawEntityHostPointLight(SfxSystem* sfx, FFX::FXParamList* params, const zk_float32* start,
                                  FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                                  DrawEntityReleaseList* releaseList, FX4CG::FXCGShaderContextEntity* shaderContext);
    ~SfxFxDrawEntityHostPointLight() override;
    void Update(FX4CG::FXCGDrawPass* pass) override;
    bool Draw(FX4CG::FXCGDrawPass* pass) override;
    zk_int32 GetKind() const override { return 11; }

    GXPointLight* light = nullptr;
    zk_uint8 attached = 0;
    FFX::FXParamList* params;
    zk_float32 floatSetting = 1.0f;
    zk_int32 fadeFrames = 0;
    zk_uint8 options[3] = {0, 0, 0};
    SfxFxLightFlicker flicker;
    zk_uint8 initialised = 0;
};

class SfxFxDrawEntityHostSpotLight : public FX4CG::FXCGDrawEntityHost {
public:
    static constexpr zk_float32 kRadiansPerDegree = 0.017453292f;

    SfxFxDrawEntityHostSpotLight(SfxSystem* sfx, FFX::FXParamList* params, const zk_float32* start,
                                 FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                                 DrawEntityReleaseList* releaseList, FX4CG::FXCGShaderContextEntity* shaderContext);
    ~SfxFxDrawEntityHostSpotLight() override;
    void Update(FX4CG::FXCGDrawPass* pass) override;
    bool Draw(FX4CG::FXCGDrawPass* pass) override;
    zk_int32 GetKind() const override { return 11; }

    GXSpotLight* light = nullptr;
    FFX::FXParamList* params;
    zk_float32 floatSetting = 1.0f;
    zk_int32 fadeFrames = 0;
    SfxFxLightFlicker flicker;
    zk_uint8 options[3] = {0, 0, 0};
    zk_uint8 attached = 0;
    zk_uint8 initialised = 0;
};

// The effect library's own point light: radius and colours from its point-light record, alpha
// scaled by 2.55 as the library's colours expect.
class SfxFxDrawEntityHostMarnPointLight : public FX4CG::FXCGDrawEntityHost {
public:
    static constexpr zk_float32 kAlphaScale = 2.55f;

    SfxFxDrawEntityHostMarnPointLight(SfxSystem* sfx, const FFX::FXPointLightRecord* record, const zk_float32* start,
                                      FFX::FXEffectInstance* node);
    ~SfxFxDrawEntityHostMarnPointLight() override;
    void Update(FX4CG::FXCGDrawPass* pass) override;
    zk_int32 GetKind() const override { return 11; }

    GXPointLight* light = nullptr;
    zk_uint8 attached = 0;
    const FFX::FXParam* radius = nullptr;
    const FFX::FXParam* diffuse = nullptr;
    const FFX::FXParam* specular = nullptr;
};
