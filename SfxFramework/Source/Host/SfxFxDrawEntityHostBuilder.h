// Builds the draw-entity host of an action in its node's host reserve: the chain gives up a host
// built there before, the new host is constructed in place with the Sfx system, the action's
// parameters, the node's age, the node, the adapter's allocator and release list and the handler's
// shader context, and joins the node's chain. The framework's builder builds no kind of its own:
// the game's builder builds the lights and its other kinds, and the light the effect library asks
// for. O(1) per action.
#pragma once

#include <cstddef>

#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"

class SfxSystem;
struct DrawEntityReleaseList;
namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
struct FXPointLightRecord;
}
namespace FX4CG {
class FXCGDrawEntityHost;
class FXCGNodeExtension;
class FXCGShaderContextEntity;
}  // namespace FX4CG

// What every host built in place is constructed with.
struct SfxFxHostArgs {
    SfxSystem* system = nullptr;
    FFX::FXParamList* params = nullptr;
    const zk_float32* startTime = nullptr;
    FFX::FXEffectInstance* instance = nullptr;
    ZKKR::ZKAllocator* allocator = nullptr;
    DrawEntityReleaseList* releaseList = nullptr;
    FX4CG::FXCGShaderContextEntity* shaderContext = nullptr;
};

class SfxFxDrawEntityHostBuilder : public SfxFxHostBuilder {
public:
    explicit SfxFxDrawEntityHostBuilder(SfxSystem* system) : m_system(system) {}
    // False for a node without the framework's extension or reserve, or an id built here by none.
    bool BuildHost(zk_uint32 actionId, FFX::FXEffectInstance* node, FFX::FXParamList* params, void* owner) override;
    // The size of the host an id builds (0: none).
    virtual zk_size_t GetHostSize(zk_uint32 actionId) const;
    // The largest host built here: what every node's reserve must hold.
    virtual zk_size_t GetLargestHostSize() const;
    // The point light the effect library asks for on its own, from its record, built in the node's
    // reserve and joined to its chain; false when none is built (the framework builds none).
    virtual bool BuildLibraryPointLight(FX4CG::FXCGNodeExtension* extension,
                                        const FFX::FXPointLightRecord* record);

protected:
    // Builds the id's host at place (GetHostSize bytes).
    virtual FX4CG::FXCGDrawEntityHost* Construct(zk_uint32 actionId, void* place, const SfxFxHostArgs& args);
    SfxSystem* GetSystem() const { return m_system; }

private:
    SfxSystem* m_system;
};
