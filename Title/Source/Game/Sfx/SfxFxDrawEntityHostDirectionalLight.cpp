/*
 * Reads three integers from the action's parameter list and passes them once, at construction, to
 * the map filter manager as a light override: entry 0 is the value, entries 1 and 2 are frame
 * counts turned into seconds.
 */
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostDirectionalLight.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"

namespace SfxFxDrawEntityHostDirectionalLightDetail {

// Only integer entries count; anything else (or a missing entry) is 0.
zk_int32 ReadInt(const FFX::FXParamList* list, zk_int32 index) {
    if (list == nullptr || FFX::FXParamListValues::GetParamType(list, index) != 1) return 0;
    return FFX::FXParamListValues::GetIntValue(list, index);
}

}  // namespace SfxFxDrawEntityHostDirectionalLightDetail

SfxFxDrawEntityHostDirectionalLight::SfxFxDrawEntityHostDirectionalLight(
    SfxSystem* sfx, FFX::FXParamList* params, const zk_float32* start, FFX::FXEffectInstance* node,
    ZKKR::ZKAllocator*, DrawEntityReleaseList*, FX4CG::FXCGShaderContextEntity*, MapFilterManager* filters)
    : FX4CG::FXCGDrawEntityHost(sfx, start, node) {
    using SfxFxDrawEntityHostDirectionalLightDetail::ReadInt;
    if (filters == nullptr) return;
    // A null parameter list still reaches this call, as value 0 with both times 0. The counts
    // become floats before the division, so 45 frames give 1.5 s, not 1.
    filters->OverrideDirectionalLight(ReadInt(params, 0),
                                      static_cast<zk_float32>(ReadInt(params, 1)) / kFramesPerSecond,
                                      static_cast<zk_float32>(ReadInt(params, 2)) / kFramesPerSecond);
}
