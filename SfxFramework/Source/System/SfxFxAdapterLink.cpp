#include "SfxFramework/Source/System/SfxFxAdapterLink.h"

#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/System/SfxSystem.h"

SfxFxAdapterLink::SfxFxAdapterLink(SfxSystem* system) : m_system(system) {
    for (Matrix44& camera : m_cameras) camera = Matrix44::Identity();
    SetDefinesEveryKey(true);
}

void SfxFxAdapterLink::SetCameraMatrix(const Matrix44& matrix, zk_int32 index) {
    if (index < 0 || index > 3) return;
    m_cameras[index] = matrix;
}

FFX::FXObjectRoot* SfxFxAdapterLink::CreateEffectRoot(FFX::FXManager* manager) {
    (void)manager;
    return SfxFxObjectRoot::Create(m_system, m_system != nullptr ? &m_system->GetViewRecord() : nullptr);
}

void SfxFxAdapterLink::ReleaseEffectRoot(FFX::FXObjectRoot* root) {
    SfxFxObjectRoot::Destroy(static_cast<SfxFxObjectRoot*>(root));
}
