#include "Title/Source/Game/FaceGen/AppFgCopyCtrl.h"

#include "Framework/Source/Resource/DrawSystem.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

AppFgCopyCtrl::~AppFgCopyCtrl() { AppFgCopyCtrl::Release(); }

bool AppFgCopyCtrl::SetSource(AppFgCtrl* source) {
    // Parts bound to the previous source's parts go now: a source not yet complete builds
    // nothing, and they would stay shown while the parts they read are released.
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) ReleaseSlot(slot);
    m_built = false;
    m_source = source;
    FaceGenParameter* parameters = source != nullptr ? source->GetParameters() : nullptr;
    if (parameters != nullptr) parameters->AddRef();
    if (m_parameters != nullptr) m_parameters->Unref();
    m_parameters = parameters;
    m_built = Build();
    return true;
}

bool AppFgCopyCtrl::Build() {
    if (m_source == nullptr || m_parameters == nullptr || !m_source->IsComplete()) return false;
    {
        // The copy parts make their model controls on the device.
        InstalledDrawSystemLock lock;
        for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
            ReleaseSlot(slot);
            AppFgFlver* source = m_source->GetPart(slot);
            if (source == nullptr) continue;
            AppFgCopyFlver* part = NewGameObject<AppFgCopyFlver>(m_allocator, "AppFgCopyFlver", m_allocator);
            if (part == nullptr) continue;
            part->SetSource(source);
            m_parts[slot] = part;
        }
    }
    m_skinColour = m_source->GetSkinColor();
    ComputeBounds();
    // The colour-changed flag belongs to the source, which applies the edit to its own parts:
    // the copy only reads the colours.
    ApplyColors(false);
    m_tint = m_source->GetTint();
    WriteTint();
    m_modelPair[0] = m_source->GetModelPair()[0];
    m_modelPair[1] = m_source->GetModelPair()[1];
    WritePair();
    m_status = static_cast<zk_uint8>(
        (m_status & ~(kStatusStepMask | kStatusHolding | kStatusGeometryPosted)) | kStepSteady | kStatusPartsReady);
    return true;
}

void AppFgCopyCtrl::Update(zk_float32 frameTime) {
    if (!m_built) {
        m_built = Build();
        if (!m_built) return;
    }
    if (m_source != nullptr && !m_source->IsComplete()) {
        // The source is generating again: its parts change under the copy's.
        AppFgCopyCtrl::Release();
        return;
    }
    ApplyColors(false);
    const zk_int32 variant = GetDisplayVariant();
    for (AppFgFlver* part : m_parts) {
        if (part == nullptr) continue;
        part->Update(frameTime);
        part->SelectVariant(variant);
    }
    ComputeBounds();
}

void AppFgCopyCtrl::Release() {
    AppFgCtrl::Release();
    m_built = false;
}

const AppFgVertexMoveInfo* AppFgCopyCtrl::GetVertexMoveInfo() const {
    return m_source != nullptr ? m_source->GetVertexMoveInfo() : nullptr;
}
