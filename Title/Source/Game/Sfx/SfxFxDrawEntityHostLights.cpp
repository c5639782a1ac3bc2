/*
 * Drives scene lights from effect actions: each of the three hosts holds a reference to one light
 * made by the effect system, writes evaluated curves into it on Update, and releases it in its
 * destructor. Update also works out whether the light should shine and asks the system to list or
 * unlist it only when that differs from the attached byte. The point and spot hosts make their
 * light on the first Update, read shared settings from the parameter list and scale both colours
 * by a flicker; the library's point light is made in the constructor and has neither settings nor
 * flicker.
 */
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostLights.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"

// ---- Flicker

void SfxFxLightFlicker::Configure(zk_int32 shortest, zk_int32 longest, zk_float32 minimum) {
    // A range given the wrong way round would wrap to a period of billions of ticks.
    if (longest < shortest) {
        const zk_int32 swap = shortest;
        shortest = longest;
        longest = swap;
    }
    shortestPeriod = shortest;
    longestPeriod = longest;
    minimumIntensity = minimum;
    // The flicker is off when both periods are 0 or the minimum is 1, as there is then nothing to
    // vary.
    enabled = (shortest == 0 && longest == 0) || minimum == 1.0f ? 0 : 1;
}

// Returns a triangle wave: full intensity at the start of a period, the minimum at its middle,
// full again at its end, after which a new random length is drawn. With a period of 10 ticks and a
// minimum of 0.5, position 0 gives 1, position 2 gives 0.8, position 5 gives 0.5 and position 8
// gives 0.8.
zk_float32 SfxFxLightFlicker::Update(zk_float32 elapsed) {
    if (enabled == 0) return maximumIntensity;
    // Times come from effect data: one that is not finite or beyond the tick range counts as 0.
    const zk_float32 half60 = std::round(elapsed * 60.0f) * 0.5f;
    // Ticks run at 30 a second: 1.5 s is 90 sixtieths, halved to 45. The cast drops a half tick,
    // so 0.05 s (3 sixtieths, 1.5) is tick 1. The 2.0e9 bound keeps the value inside a 32-bit
    // integer, where the cast is defined.
    const zk_int32 now = std::isfinite(half60) && std::fabs(half60) < 2.0e9f ? static_cast<zk_int32>(half60) : 0;
    // Tick counts wrap rather than overflow.
    const zk_int32 delta = static_cast<zk_int32>(static_cast<zk_uint32>(now) - static_cast<zk_uint32>(ticks));
    // The comparison is strict, so a position equal to the period still plays and the wave gets
    // back to full intensity before the redraw.
    if (period < position) {
        period = static_cast<zk_int32>(
            random.NextInRange(static_cast<zk_uint32>(shortestPeriod), static_cast<zk_uint32>(longestPeriod)));
        position = 0;
    }
    zk_float32 intensity = 0.0f;
    const zk_float32 half = static_cast<zk_float32>(period) * 0.5f;
    // A period of 0 would divide by zero; the intensity stays 0 for this call instead.
    if (half != 0.0f) {
        const zk_float32 at = static_cast<zk_float32>(position);
        const zk_float32 tri = at < half ? at : half - (at - half);
        intensity = ((half - std::trunc(tri)) / half) * (1.0f - minimumIntensity) + minimumIntensity;
    }
    // Advanced after the intensity is worked out, so this call shows the position the previous one
    // reached.
    position = static_cast<zk_int32>(static_cast<zk_uint32>(position) + static_cast<zk_uint32>(delta));
    ticks = now;
    return intensity;
}

// ---- Parameters

namespace SfxFxLightParams {

// Accepts a keyed curve or a constant; for another kind of entry it returns false and leaves out
// unwritten.
bool EvaluateFloat(const FFX::FXParam* entry, const FFX::FXEffectInstance* instance, zk_float32 time, zk_float32* out) {
    if (const auto* curve = FFX::CastParam<FFX::FXFloatSequenceParam>(entry)) {
        // A curve that resolves to no keys still counts as given: the value is 0 and the result
        // true.
        const FFX::FXFloatSequenceParam* keys = curve->ResolveSequence(instance);
        *out = keys != nullptr ? keys->GetValue(instance, time) : 0.0f;
        return true;
    }
    if (const auto* value = FFX::CastParam<FFX::FXFloatParam>(entry)) {
        *out = value->Evaluate(instance);
        return true;
    }
    return false;
}

// Keeps the same contract as EvaluateFloat, but the curve evaluates itself without a separate
// resolve step.
bool EvaluateColour(const FFX::FXParam* entry, const FFX::FXEffectInstance* instance, zk_float32 time, Vector4* out) {
    if (const auto* curve = FFX::CastParam<FFX::FXRGBASequenceParam>(entry)) {
        curve->Evaluate(out, instance, time);
        return true;
    }
    if (const auto* value = FFX::CastParam<FFX::FXRGBAParam>(entry)) {
        *out = value->Evaluate(instance);
        return true;
    }
    return false;
}

}  // namespace SfxFxLightParams

namespace SfxFxDrawEntityHostLightsDetail {

const FFX::FXParam* Entry(const FFX::FXParamList* list, zk_int32 index) {
    return list != nullptr ? list->Get(index) : nullptr;
}

bool ReadBool(const FFX::FXParamList* list, zk_int32 index) {
    return list != nullptr && FFX::FXParamListValues::GetIntOr(list, index, 0) != 0;
}

// Works component by component, alpha included: (1, 0.5, 0, 1) times (0.5, 0.5, 1, 1) at 0.5 gives
// (0.25, 0.125, 0, 0.5).
Vector4 Multiply(const Vector4& a, const Vector4& b, zk_float32 s) {
    return Vector4{a.x * b.x * s, a.y * b.y * s, a.z * b.z * s, a.w * b.w * s};
}

// An optional multiplier: none gives (1, 1, 1, 1).
Vector4 Multiplier(const FFX::FXParamList* list, zk_int32 index, const FFX::FXEffectInstance* instance,
                   zk_float32 time) {
    Vector4 value{1.0f, 1.0f, 1.0f, 1.0f};
    if (!SfxFxLightParams::EvaluateColour(Entry(list, index), instance, time, &value))
        value = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    return value;
}

// The node's world matrix keeps its translation in the w of its three rows.
Vector4 Translation(const FFX::FXEffectInstance* node) {
    return Vector4{node->world.row[0].w, node->world.row[1].w, node->world.row[2].w, 1.0f};
}

void CopyOptions(GXLightBase* light, const zk_uint8 options[3], zk_float32 floatSetting) {
    light->castsShadow = options[0];
    light->shadowCubeFlag = options[1];
    light->shadowMaskChoice = options[2];
    light->shadowStrength = floatSetting;
}

// The settings point and spot lights share, from the list item first on: the shadow option, the
// float setting, the flicker (shortest and longest period, minimum), the fade frames, then two
// items later the other two options. Without a list the flicker is off.
void ReadLightSettings(const FFX::FXParamList* list, zk_int32 first, zk_uint8 options[3], zk_float32* floatSetting,
                       SfxFxLightFlicker* flicker, zk_int32* fadeFrames) {
    using FFX::FXParamListValues;
    // The caller's options, float setting and fade frames keep the values they came in with.
    if (list == nullptr) {
        flicker->Configure(0, 0, 1.0f);
        return;
    }
    options[0] = ReadBool(list, first) ? 1 : 0;
    *floatSetting = FXParamListValues::GetFloatOr(list, first + 1, 1.0f);
    flicker->Configure(FXParamListValues::GetIntOr(list, first + 2, 0), FXParamListValues::GetIntOr(list, first + 3, 0),
                       FXParamListValues::GetFloatOr(list, first + 4, 1.0f));
    *fadeFrames = FXParamListValues::GetIntOr(list, first + 5, 0);
    // Items first + 6 and first + 7 are skipped because the hosts read them as colour multipliers:
    // with first at 4 those are items 10 and 11, with first at 7 items 13 and 14.
    options[1] = ReadBool(list, first + 8) ? 1 : 0;
    options[2] = ReadBool(list, first + 9) ? 1 : 0;
}

}  // namespace SfxFxDrawEntityHostLightsDetail

// ---- Point light

SfxFxDrawEntityHostPointLight::SfxFxDrawEntityHostPointLight(SfxSystem* sfx, FFX::FXParamList* list,
                                                             const zk_float32* start, FFX::FXEffectInstance* node,
                                                             ZKKR::ZKAllocator*, DrawEntityReleaseList*,
                                                             FX4CG::FXCGShaderContextEntity*)
    : FX4CG::FXCGDrawEntityHost(sfx, start, node), params(list) {
    // Settings start at item 4; Update reads items 0 to 2 as the diffuse, specular and radius
    // curves.
    SfxFxDrawEntityHostLightsDetail::ReadLightSettings(list, 4, options, &floatSetting, &flicker, &fadeFrames);
}

SfxFxDrawEntityHostPointLight::~SfxFxDrawEntityHostPointLight() {
    if (light == nullptr) return;
    // Release comes before the reference is dropped, so the light is still alive while the system
    // unlists it or takes its own reference for a fade.
    if (system != nullptr) system->ReleaseLight(light, static_cast<zk_float32>(fadeFrames) * kFadeSecondsPerFrame);
    ZKUT::DropRef(light);
}

void SfxFxDrawEntityHostPointLight::Update(FX4CG::FXCGDrawPass*) {
    using namespace SfxFxDrawEntityHostLightsDetail;
    if (initialised == 0) {
        // Set before the attempt, so a light that could not be made is not tried again; the host
        // then runs on with light null.
        initialised = 1;
        // Starts at 1 because the system has already listed a light it makes.
        attached = 1;
        GXLightBase* made = system != nullptr ? system->CreatePointLight() : nullptr;
        auto* point = made != nullptr && made->GetLightType() == GXLightBase::kTypePoint
                          ? static_cast<GXPointLight*>(made)
                          : nullptr;
        // The host takes its own reference here; a null system or a light of another type leaves
        // it without one.
        ZKUT::HoldRef(light, point);
        if (light != nullptr) CopyOptions(light, options, floatSetting);
    }
    if (instance == nullptr) return;
    const zk_float32 elapsed = GetElapsed();
    // Stepped before the curve checks, so the flicker keeps time even on frames that return early.
    const zk_float32 intensity = flicker.Update(elapsed);
    zk_float32 radius = 0.0f;
    // Curves go into locals first: if one cannot be evaluated, the light does not end up with a
    // mix of new and old values.
    Vector4 diffuse;
    Vector4 specular;
    // A light whose curves the action does not give is left as it was this frame.
    if (!SfxFxLightParams::EvaluateFloat(Entry(params, 2), instance, elapsed, &radius) ||
        !SfxFxLightParams::EvaluateColour(Entry(params, 0), instance, elapsed, &diffuse) ||
        !SfxFxLightParams::EvaluateColour(Entry(params, 1), instance, elapsed, &specular))
        return;
    const Vector4 diffuseScale = Multiplier(params, 10, instance, elapsed);
    const Vector4 specularScale = Multiplier(params, 11, instance, elapsed);
    if (light == nullptr) return;
    Vector4 position = Translation(instance);
    position.w = radius;
    light->SetPositionAndRadius(position);
    light->color1 = Multiply(diffuse, diffuseScale, intensity);
    light->color2 = Multiply(specular, specularScale, intensity);
    light->wideRange = radius > kWideRangeRadius ? 1 : 0;
    // A radius of 0 or less unlists the light. If the curve goes 3, 2, 0, 0, the third frame
    // detaches it and the fourth does nothing, as attached already matches.
    const zk_uint8 wanted = visible != 0 && radius > 0.0f ? 1 : 0;
    if (wanted != attached) {
        if (system != nullptr) system->AttachLight(light, wanted != 0);
        attached = wanted;
    }
}

bool SfxFxDrawEntityHostPointLight::Draw(FX4CG::FXCGDrawPass*) {
    if (light == nullptr) return false;
    // Visibility is read again here, so a host hidden since its last Update goes dark now; the
    // listing itself changes only in Update.
    light->enabled = visible != 0 ? attached : 0;
    return true;
}

// ---- Spot light

SfxFxDrawEntityHostSpotLight::SfxFxDrawEntityHostSpotLight(SfxSystem* sfx, FFX::FXParamList* list,
                                                           const zk_float32* start, FFX::FXEffectInstance* node,
                                                           ZKKR::ZKAllocator*, DrawEntityReleaseList*,
                                                           FX4CG::FXCGShaderContextEntity*)
    : FX4CG::FXCGDrawEntityHost(sfx, start, node), params(list) {
    // Settings start at item 7, as items 0 to 5 are the two colours, the near and far distances
    // and the two angles.
    SfxFxDrawEntityHostLightsDetail::ReadLightSettings(list, 7, options, &floatSetting, &flicker, &fadeFrames);
}

SfxFxDrawEntityHostSpotLight::~SfxFxDrawEntityHostSpotLight() {
    if (light == nullptr) return;
    if (system != nullptr) system->ReleaseSpotLight(light, static_cast<zk_float32>(fadeFrames) * SfxFxDrawEntityHostPointLight::kFadeSecondsPerFrame);
    ZKUT::DropRef(light);
}

void SfxFxDrawEntityHostSpotLight::Update(FX4CG::FXCGDrawPass*) {
    using namespace SfxFxDrawEntityHostLightsDetail;
    if (initialised == 0) {
        initialised = 1;
        attached = 1;
        GXLightBase* made = system != nullptr ? system->CreateSpotLight() : nullptr;
        auto* spot = made != nullptr && made->GetLightType() == GXLightBase::kTypeSpot ? static_cast<GXSpotLight*>(made)
                                                                                         : nullptr;
        ZKUT::HoldRef(light, spot);
        if (light != nullptr) CopyOptions(light, options, floatSetting);
    }
    if (instance == nullptr) return;
    const zk_float32 elapsed = GetElapsed();
    const zk_float32 intensity = flicker.Update(elapsed);
    Vector4 diffuse;
    Vector4 specular;
    zk_float32 nearDistance = 0.0f;
    zk_float32 farDistance = 0.0f;
    zk_float32 angleA = 0.0f;
    zk_float32 angleB = 0.0f;
    if (!SfxFxLightParams::EvaluateColour(Entry(params, 0), instance, elapsed, &diffuse) ||
        !SfxFxLightParams::EvaluateColour(Entry(params, 1), instance, elapsed, &specular) ||
        !SfxFxLightParams::EvaluateFloat(Entry(params, 2), instance, elapsed, &nearDistance) ||
        !SfxFxLightParams::EvaluateFloat(Entry(params, 3), instance, elapsed, &farDistance) ||
        !SfxFxLightParams::EvaluateFloat(Entry(params, 4), instance, elapsed, &angleA) ||
        !SfxFxLightParams::EvaluateFloat(Entry(params, 5), instance, elapsed, &angleB))
        return;
    const Vector4 diffuseScale = Multiplier(params, 13, instance, elapsed);
    const Vector4 specularScale = Multiplier(params, 14, instance, elapsed);
    if (light == nullptr) return;
    light->color1 = Multiply(diffuse, diffuseScale, intensity);
    light->color2 = Multiply(specular, specularScale, intensity);
    // The node's rows become the first three columns; the translation goes to the last row.
    const Matrix34& w = instance->world;
    Matrix44 transform;
    transform.row[0] = Vector4{w.row[0].x, w.row[1].x, w.row[2].x, 0.0f};
    transform.row[1] = Vector4{w.row[0].y, w.row[1].y, w.row[2].y, 0.0f};
    transform.row[2] = Vector4{w.row[0].z, w.row[1].z, w.row[2].z, 0.0f};
    // A node at (5, 6, 7) holds those numbers in its rows' w, and this row becomes (5, 6, 7, 1).
    transform.row[3] = Vector4{w.row[0].w, w.row[1].w, w.row[2].w, 1.0f};
    light->SetMatrix(transform);
    // The angle curves are in degrees and are doubled on the way: 30 becomes 60 degrees, about
    // 1.047 radians.
    light->SetShape(nearDistance, farDistance, angleA * 2.0f * kRadiansPerDegree, angleB * 2.0f * kRadiansPerDegree);
    // A cone with no depth or no opening counts as unlit: near 2 with far 2 detaches the light
    // whatever the angles.
    const bool lit = farDistance > nearDistance && farDistance > 0.0f && angleA > 0.0f && angleB > 0.0f;
    const zk_uint8 wanted = visible != 0 && lit ? 1 : 0;
    if (wanted != attached) {
        if (system != nullptr) system->AttachSpotLight(light, wanted != 0);
        attached = wanted;
    }
}

bool SfxFxDrawEntityHostSpotLight::Draw(FX4CG::FXCGDrawPass*) {
    if (light == nullptr) return false;
    light->enabled = visible != 0 ? attached : 0;
    return true;
}

// ---- The library's point light

SfxFxDrawEntityHostMarnPointLight::SfxFxDrawEntityHostMarnPointLight(SfxSystem* sfx,
                                                                     const FFX::FXPointLightRecord* record,
                                                                     const zk_float32* start,
                                                                     FFX::FXEffectInstance* node)
    : FX4CG::FXCGDrawEntityHost(sfx, start, node) {
    // A missing record skips only the curves; the light is asked for either way.
    if (record != nullptr) {
        radius = record->curveA;
        diffuse = record->curveB;
        specular = record->curveC;
    }
    GXLightBase* made = system != nullptr ? system->CreatePointLight() : nullptr;
    auto* point =
        made != nullptr && made->GetLightType() == GXLightBase::kTypePoint ? static_cast<GXPointLight*>(made) : nullptr;
    ZKUT::HoldRef(light, point);
    attached = 1;
}

SfxFxDrawEntityHostMarnPointLight::~SfxFxDrawEntityHostMarnPointLight() {
    if (light == nullptr) return;
    // This host reads no fade setting, so it passes 0 and the light goes without dimming.
    if (system != nullptr) system->ReleaseLight(light, 0.0f);
    ZKUT::DropRef(light);
}

void SfxFxDrawEntityHostMarnPointLight::Update(FX4CG::FXCGDrawPass*) {
    if (light == nullptr || instance == nullptr) return;
    const zk_float32 elapsed = GetElapsed();
    zk_float32 r = 0.0f;
    Vector4 d;
    Vector4 s;
    if (!SfxFxLightParams::EvaluateFloat(radius, instance, elapsed, &r) ||
        !SfxFxLightParams::EvaluateColour(diffuse, instance, elapsed, &d) ||
        !SfxFxLightParams::EvaluateColour(specular, instance, elapsed, &s))
        return;
    // Only alpha is scaled; the three colour channels pass through unchanged.
    const Vector4 alpha{1.0f, 1.0f, 1.0f, kAlphaScale};
    Vector4 position = SfxFxDrawEntityHostLightsDetail::Translation(instance);
    position.w = r;
    light->SetPositionAndRadius(position);
    light->color1 = SfxFxDrawEntityHostLightsDetail::Multiply(d, alpha, 1.0f);
    light->color2 = SfxFxDrawEntityHostLightsDetail::Multiply(s, alpha, 1.0f);
    const zk_uint8 wanted = visible != 0 && r > 0.0f ? 1 : 0;
    if (wanted != attached) {
        if (system != nullptr) system->AttachLight(light, wanted != 0);
        attached = wanted;
    }
}
