/*
 * Seeds the base host with the node's current time and looks up textures by resource id; both cope
 * with a missing node or system.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxCustomDrawEntityHost.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

// Starting at totalTick instead of 0 keeps the first frame's elapsed time from covering ticks that
// passed before the host was made.
SfxFxCustomDrawEntityHost::SfxFxCustomDrawEntityHost(SfxSystem* sfx, const zk_float32* start,
                                                     FFX::FXEffectInstance* node, zk_int32 kind)
    : FX4CG::FXCGDrawEntityHost(sfx, start, node),
      m_previousTime(node != nullptr ? node->totalTick : 0.0f),
      m_kind(kind) {}

ZKGR::ZKTextureBase* SfxFxCustomDrawEntityHost::FindTexture(const SfxSystem* sfx, zk_int32 id) {
    const SfxFxResourceManager* resources = sfx != nullptr ? sfx->GetFxResourceManager() : nullptr;
    return resources != nullptr ? resources->FindTexture(id) : nullptr;
}
