// The host of the point-wind action: the effect blows a map point wind placed at its node, grown
// in over half a second from its first update and shaped each frame by the action's curves (outer
// and inner radius, the strength's lower and upper bound, the period of its wandering). Hiding the
// effect switches the wind off without removing it; the host's end asks the map to remove it.
// No draw entity. Main thread only; O(1) per frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"

class MapPointWind;
class MapWindManager;
namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXFloatSequenceParam;
struct FXParamList;
}  // namespace FFX
namespace FX4CG {
class FXCGShaderContextEntity;
}

class SfxFxDrawEntityHostPointWind : public FX4CG::FXCGDrawEntityHost {
public:
    static constexpr zk_float32 kFadeInSeconds = 0.5f;

    // winds: the map's wind manager (none: the effect blows no wind).
    SfxFxDrawEntityHostPointWind(SfxSystem* sfx, FFX::FXParamList* params, const zk_float32* start,
                                 FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                                 DrawEntityReleaseList* releaseList,
                                 FX4CG::FXCGShaderContextEntity* shaderContext, MapWindManager* winds);
    // Marks the wind for removal (while the wind manager is there) and drops the host's reference.
    ~SfxFxDrawEntityHostPointWind() override;
    SfxFxDrawEntityHostPointWind(const SfxFxDrawEntityHostPointWind&) = delete;
    SfxFxDrawEntityHostPointWind& operator=(const SfxFxDrawEntityHostPointWind&) = delete;

    // Makes the wind on the first call, then places and shapes it at the node's current time; an
    // action without all five curves leaves the wind as it is.
    void Update(FX4CG::FXCGDrawPass* pass) override;
    // Visible: the wind is switched on (true); hidden: off (false).
    bool Draw(FX4CG::FXCGDrawPass* pass) override;
    zk_int32 GetKind() const override { return 11; }

    MapPointWind* GetWind() const { return m_wind; }

private:
    MapWindManager* m_winds;
    MapPointWind* m_wind = nullptr;
    const FFX::FXFloatSequenceParam* m_curves[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    zk_float32 m_firstValue = 0.0f;
};
