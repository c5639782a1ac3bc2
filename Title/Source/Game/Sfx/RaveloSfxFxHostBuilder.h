// The game's host builder: the spot and point lights the framework's action handler takes, the
// game's own host kinds (directional light, flicker, blink, point wind, radial blur, sword tracer
// and tracer) and the point light the effect library asks for on its own.
#pragma once

#include "SfxFramework/Source/Host/SfxFxDrawEntityHostBuilder.h"

class MapFilterManager;
class MapWindManager;

class RaveloSfxFxHostBuilder : public SfxFxDrawEntityHostBuilder {
public:
    using SfxFxDrawEntityHostBuilder::SfxFxDrawEntityHostBuilder;
    zk_size_t GetHostSize(zk_uint32 actionId) const override;
    zk_size_t GetLargestHostSize() const override;
    bool BuildLibraryPointLight(FX4CG::FXCGNodeExtension* extension,
                                const FFX::FXPointLightRecord* record) override;
    // The map's filter manager, which the directional light overrides: the game manager's map
    // manager's (null without one).
    virtual MapFilterManager* FindMapFilterManager() const;
    // The map's wind manager, which the point winds join: the game manager's map manager's (null
    // without one).
    virtual MapWindManager* FindMapWindManager() const;

protected:
    FX4CG::FXCGDrawEntityHost* Construct(zk_uint32 actionId, void* place, const SfxFxHostArgs& args) override;
};
