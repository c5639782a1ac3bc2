// Stand-in for: effect framework draw-entity hosts
// Until the hosts land, building one only counts it by action id (lights, tracers, blur, blink,
// flicker, wind, the tracer particle appearance) and succeeds; nothing is drawn. Delete when the
// draw-entity hosts land.
#pragma once

#include <map>

#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"

class SfxFxHostBuilderStandIn : public SfxFxHostBuilder {
public:
    bool BuildHost(zk_uint32 actionId, FFX::FXEffectInstance*, FFX::FXParamList*) override {
        ++built[actionId];
        return true;
    }
    std::map<zk_uint32, zk_int32> built;
};
