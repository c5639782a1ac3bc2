/*
 * Drives a character that wears another controller's equipment, by sharing the source's components
 * and running a copy model over the source's model. InitializeCopy must succeed before the copy
 * behaviour has anything to work on. The frame calls first ask whether the controller holds an
 * assembly of its own and, if so, pass to the base class; otherwise they work on the copy model
 * and the optional preview target. When the source leaves, the copy model goes first, and the next
 * update has the copy's character removed.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPreviewTarget.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

ChrAsmCopyCtrl::ChrAsmCopyCtrl(ZKKR::ZKAllocator* allocator) : ChrAsmCtrl(allocator) {}

ChrAsmCopyCtrl::~ChrAsmCopyCtrl() {
    DestroyPreview();
    DestroyCopyModel();
}

// A null model counts as a copy too, so a copy that has lost its model does not fall back to the
// base class's behaviour.
bool ChrAsmCopyCtrl::IsPlainAssembly() const { return m_model != nullptr && m_model != m_copyModel; }

void ChrAsmCopyCtrl::DestroyPreview() {
    if (m_previewTarget != nullptr) m_previewTarget->Stop();
    DeleteGameObject(m_allocator, m_previewTarget);
}

void ChrAsmCopyCtrl::DestroyCopyModel() {
    if (m_copyModel == nullptr) return;
    // The base class's pointer is only a second name for the copy model, so it is cleared before
    // the object is deleted.
    if (m_model == m_copyModel) m_model = nullptr;
    m_copyModel->ReleaseDrawing();
    m_copyModel->Finalize();
    DeleteGameObject(m_allocator, m_copyModel);
}

bool ChrAsmCopyCtrl::InitializeCopy(CharacterCtrlBase* character, ChrAsmCtrl* source, bool ownFace, zk_int32 width,
                                    zk_int32 height, bool flag) {
    if (source == nullptr || source == this || !source->HasComponents()) return false;
    // A second call starts over: what an earlier one made is dropped before the new source is
    // recorded.
    DestroyPreview();
    DestroyCopyModel();
    m_source = source;
    m_character = character;
    // Components the copy takes over, should the source go first, belong to the copy's character.
    m_owner = character;
    ShareComponents(*source);
    // A copy of a copy follows the model that loads the resources.
    ChrAsmCtrl* root = GetShareSource() != nullptr ? GetShareSource() : source;
    // The components are shared before this test, so a source without a model fails with them
    // already shared.
    ChrAsmModel* sourceModel = root->GetModel();
    if (sourceModel == nullptr) return false;
    m_copyModel = NewGameObject<ChrAsmCopyModel>(m_allocator, "ChrAsmCopyModel");
    if (m_copyModel == nullptr) return false;
    m_hasModel = true;
    // One side below 1 is enough: 256 by 0 makes no preview target and the model draws itself.
    const bool withoutPreview = width < 1 || height < 1;
    if (!m_copyModel->InitializeCopy(character, this, sourceModel, withoutPreview, ownFace, flag)) return false;
    // Set only once the copy model is initialised; from here IsPlainAssembly compares equal
    // pointers and stays false.
    m_model = m_copyModel;
    if (!withoutPreview) {
        m_previewTarget = NewGameObject<ChrAsmPreviewTarget>(m_allocator, "ChrAsmPreviewTarget", m_allocator, this);
        if (m_previewTarget != nullptr) m_previewTarget->Start(1, width, height, 1);
    }
    // Reads, changes and writes back the flag byte, so the character's other appearance bits are
    // kept.
    if (character != nullptr)
        character->SetAppearanceFlags(
            static_cast<zk_uint8>((character->GetAppearanceFlags() | kOwnerAssembledBits) & ~kOwnerClearedBit));
    return true;
}

void ChrAsmCopyCtrl::OnShareSourceLeaving() {
    // Its parts are built from the source's resources and it reads the source's model: it goes
    // before they do, and the copy shows nothing from then on.
    if (m_copyModel != nullptr) m_copyModel->ForgetSource();
    DestroyCopyModel();
    // With no source left, the next Update removes the character, if there is one.
    m_source = nullptr;
}

void ChrAsmCopyCtrl::ReleaseDrawing() {
    if (IsPlainAssembly()) {
        ChrAsmCtrl::ReleaseDrawing();
        return;
    }
    // A finalised model must not be drawn into the picture; one hidden for a drawing is shown
    // first, while it still hides its source with itself.
    if (m_previewTarget != nullptr) m_previewTarget->Disable();
    if (m_copyModel != nullptr) {
        m_copyModel->ReleaseDrawing();
        m_copyModel->Finalize();
    }
}

// For a copy, the copy model object stays until the source leaves, InitializeCopy runs again or
// the controller is destroyed.
void ChrAsmCopyCtrl::Finalize() {
    if (IsPlainAssembly()) {
        ChrAsmCtrl::Finalize();
        return;
    }
    DestroyPreview();
}

void ChrAsmCopyCtrl::RemoveCharacter() {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters != nullptr) characters->DeleteCharacter(m_character);
}

void ChrAsmCopyCtrl::Update(zk_float32 frameTime) {
    if (IsPlainAssembly()) {
        ChrAsmCtrl::Update(frameTime);
        return;
    }
    // A lost source or a true answer from IsOwnerVisible ends the copy. Nothing of the controller
    // is touched after the removal request. A copy without a character skips this and runs on.
    if (m_character != nullptr && (m_source == nullptr || m_source->IsOwnerVisible())) {
        RemoveCharacter();
        return;
    }
    // The source steps the shared set, state and model; the copy only reads their changes.
    CountDownPulses();
    // Pulses are raised after the countdown, so one raised in this frame is not shortened by the
    // same frame's step.
    if (m_data != nullptr && (m_data->IsBusy() || m_data->HadWeaponsChanged() || m_data->HadOverridesChanged()))
        RaiseStatePulse();
    if (m_set != nullptr && m_set->IsDirty()) {
        if (m_previewTarget != nullptr) m_previewTarget->RequestRedraw();
        RaiseSetPulse();
    }
    if (m_copyModel != nullptr) {
        m_copyModel->Update(frameTime);
        // The model resets this mark at the start of its own update, so it has to be read after
        // that update and speaks for this frame only.
        if (m_copyModel->WasPartBuilt()) RaiseAssembledPulse();
    }
    // Last, so that redraw requests made while the model rebuilt parts are already in place.
    if (m_previewTarget != nullptr) m_previewTarget->Update(frameTime);
}

void ChrAsmCopyCtrl::UpdatePose(zk_float32 frameTime) {
    if (IsPlainAssembly())
        ChrAsmCtrl::UpdatePose(frameTime);
    else if (m_copyModel != nullptr)
        m_copyModel->UpdatePose(frameTime);
}

void ChrAsmCopyCtrl::PrepareDraw(zk_float32 frameTime) {
    if (IsPlainAssembly())
        ChrAsmCtrl::PrepareDraw(frameTime);
    else if (m_copyModel != nullptr)
        m_copyModel->PrepareDraw(frameTime);
}

// A copy ignores the call.
void ChrAsmCopyCtrl::UpdateEffectSlots(zk_float32 value) {
    if (IsPlainAssembly()) ChrAsmCtrl::UpdateEffectSlots(value);
}

void ChrAsmCopyCtrl::DrawPreview(IDrawContext* context) {
    if (IsPlainAssembly()) {
        ChrAsmCtrl::DrawPreview(context);
        return;
    }
    // An incomplete model is not drawn into the picture, so a half-built figure does not show.
    if (m_copyModel != nullptr && m_copyModel->IsComplete() && m_previewTarget != nullptr)
        m_previewTarget->Draw(context);
}
