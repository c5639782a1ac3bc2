#include "Title/Source/Game/Sfx/RaveloSfxFxHostBuilder.h"

#include <new>

#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostDirectionalLight.h"

zk_size_t RaveloSfxFxHostBuilder::GetHostSize(zk_uint32 actionId) const {
    if (actionId == SfxFxHostAction::kDirectionalLight) return sizeof(SfxFxDrawEntityHostDirectionalLight);
    return SfxFxDrawEntityHostBuilder::GetHostSize(actionId);
}

zk_size_t RaveloSfxFxHostBuilder::GetLargestHostSize() const {
    const zk_size_t base = SfxFxDrawEntityHostBuilder::GetLargestHostSize();
    const zk_size_t own = GetHostSize(SfxFxHostAction::kDirectionalLight);
    return own > base ? own : base;
}

FX4CG::FXCGDrawEntityHost* RaveloSfxFxHostBuilder::Construct(zk_uint32 actionId, void* place,
                                                             const SfxFxHostArgs& a) {
    if (actionId == SfxFxHostAction::kDirectionalLight)
        return new (place) SfxFxDrawEntityHostDirectionalLight(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                               a.releaseList, a.shaderContext, FindMapFilterManager());
    return SfxFxDrawEntityHostBuilder::Construct(actionId, place, a);
}
