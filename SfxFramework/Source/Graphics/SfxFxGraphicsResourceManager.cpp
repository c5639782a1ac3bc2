/*
 * Replaces the base's texture and draw-group answers with those of the Sfx system, and adds a
 * model look-up. The system is asked anew on each call, so nothing found is cached here.
 */
#include "SfxFramework/Source/Graphics/SfxFxGraphicsResourceManager.h"

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

void SfxFxGraphicsResourceManager::FindTexture(TextureRef* out, zk_int32 id) {
    SfxFxResourceManager* resources = m_system != nullptr ? m_system->GetFxResourceManager() : nullptr;
    out->Reset(resources != nullptr ? resources->FindTexture(id) : nullptr);
}

Flver::FlverModelData* SfxFxGraphicsResourceManager::FindModel(zk_int32 id) const {
    SfxFxResourceManager* resources = m_system != nullptr ? m_system->GetFxResourceManager() : nullptr;
    return resources != nullptr ? resources->FindModel(id) : nullptr;
}

// Out-of-range kinds go to the base too, which answers 0 for them. GetValue is not overridden and
// still reads the table filled by Initialize.
zk_int32 SfxFxGraphicsResourceManager::GetDrawGroup(zk_int32 kind) {
    if (m_system == nullptr || kind < 0 || kind >= kDrawGroupKindCount)
        return FXCGGraphicsResourceManager::GetDrawGroup(kind);
    return m_system->GetSettings().renderLayers[kind];
}
