// The host of the directional-light action: when it is built it asks the map's filter manager to
// hold the directional light at the action's value for the first time and return it over the
// second (both in frames at 30 Hz).
// It draws nothing, restores nothing at its end, and has no light of its own.
#pragma once

#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"

class MapFilterManager;
namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
struct FXParamList;
}
namespace FX4CG {
class FXCGShaderContextEntity;
}

class SfxFxDrawEntityHostDirectionalLight : public FX4CG::FXCGDrawEntityHost {
public:
    static constexpr zk_float32 kFramesPerSecond = 30.0f;

    // filters: the map's filter manager (none: nothing to change).
    SfxFxDrawEntityHostDirectionalLight(SfxSystem* sfx, FFX::FXParamList* params, const zk_float32* start,
                                        FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                                        DrawEntityReleaseList* releaseList,
                                        FX4CG::FXCGShaderContextEntity* shaderContext, MapFilterManager* filters);
    void Update(FX4CG::FXCGDrawPass*) override {}
    bool Draw(FX4CG::FXCGDrawPass*) override { return visible != 0; }
    zk_int32 GetKind() const override { return 11; }
};
