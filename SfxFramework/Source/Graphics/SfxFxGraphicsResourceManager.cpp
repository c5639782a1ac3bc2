#include "SfxFramework/Source/Graphics/SfxFxGraphicsResourceManager.h"

#include "SfxFramework/Source/System/SfxSystem.h"

zk_int32 SfxFxGraphicsResourceManager::GetDrawGroup(zk_int32 kind) {
    if (m_system == nullptr) return FXCGGraphicsResourceManager::GetDrawGroup(kind);
    return m_system->GetSettings().renderLayers[kind];
}
