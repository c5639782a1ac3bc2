/*
 * Supplies the library with effect roots and a graphics resource manager that belong to one Sfx
 * system. A root leaves CreateEffectRoot as the library's base type, and ReleaseEffectRoot casts
 * it back unchecked, so only roots made here may be passed to it.
 */
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"

#include "SfxFramework/Source/Graphics/SfxFxGraphicsResourceManager.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/System/SfxSystem.h"

SfxFxAdapterLink::SfxFxAdapterLink(SfxSystem* system, SfxFxResourceLookup* resources)
    : SfxFxAdapterBase(resources), m_system(system) {}

FFX::FXObjectRoot* SfxFxAdapterLink::CreateEffectRoot(FFX::FXManager* manager) {
    (void)manager;
    // Without a system the root gets no view record, and its IsWithin then answers false.
    return SfxFxObjectRoot::Create(m_system, m_system != nullptr ? &m_system->GetViewRecord() : nullptr);
}

void SfxFxAdapterLink::ReleaseEffectRoot(FFX::FXObjectRoot* root) {
    SfxFxObjectRoot::Destroy(static_cast<SfxFxObjectRoot*>(root));
}

FX4CG::FXCGGraphicsResourceManager* SfxFxAdapterLink::CreateGraphicsResourceManager() {
    return new SfxFxGraphicsResourceManager(m_system);
}
