/*
 * Builds a second set of parts from the loaded resources of another model and keeps them in step
 * with it. Each update either detaches, when the source is missing, incomplete or about to change,
 * or attaches and brings the parts and face up to date. Being attached is counted in the source
 * status's busyCounter, which makes the source hold its changes until the copy has let go. Parts
 * built from the source must therefore be gone before the count drops, and posing and drawing run
 * only while attached. An own face is the exception: it survives detaching.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"

#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModelFace.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPartAnimCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPreviewTarget.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace ChrAsmCopyModelDetail {
constexpr zk_int32 kHandDummyPoly = 10;
}  // namespace ChrAsmCopyModelDetail

// DestroyCopyModel has already finalised the model by the time it is deleted, so Finalize must
// bear a second call.
ChrAsmCopyModel::~ChrAsmCopyModel() { Finalize(); }

// Slots 6 to 9 give 1 to 4; 0, 2, 4 give 5, 6, 7; 1, 3, 5 give 8, 9, 10; and 10 to 13 give 11 to
// 14. Any other slot gives -1. Resource 0 is never returned; UpdateFace names it directly.
zk_int32 ChrAsmCopyModel::EquipSlotToResource(zk_int32 equipSlot) {
    if (equipSlot >= 6 && equipSlot <= 9) return equipSlot - 5;
    if (equipSlot == 0 || equipSlot == 2 || equipSlot == 4) return 5 + equipSlot / 2;
    if (equipSlot == 1 || equipSlot == 3 || equipSlot == 5) return 8 + equipSlot / 2;
    if (equipSlot >= 10 && equipSlot <= 13) return equipSlot + 1;
    return -1;
}

bool ChrAsmCopyModel::InitializeCopy(CharacterCtrlBase* character, ChrAsmCtrl* controller, ChrAsmModel* source,
                                     bool withoutPreview, bool ownFace, bool flag) {
    // The copy's flag bits mean for the base model: draw yourself (into the scene), and the head
    // masks.
    static_assert(kFlagWithoutPreview == kFlagOwnRender && kFlagFollowsSlot1 == kFlagHeadMasks,
                  "the copy's model flags are the base model's");
    if (controller == nullptr || source == nullptr || !controller->HasComponents()) return false;
    m_character = character;
    m_controller = controller;
    m_source = source;
    CopyStateFrom(*source);
    // Points into the equipment the controller shares, which this model does not own; ForgetSource
    // has to drop it before that equipment goes.
    m_data = &controller->GetEquipData();
    m_status = std::make_unique<ChrAsmModelStatus>();
    m_status->Bind(m_data);
    // A copy swaps nothing of its own: it never waits for a whole set.
    m_status->SetProgressive(true);
    m_ownFace = ownFace;
    // Both bits are cleared first so that a value set earlier cannot survive when the argument is
    // false.
    m_flags = static_cast<zk_uint8>(m_flags & ~(kFlagWithoutPreview | kFlagFollowsSlot1));
    if (withoutPreview) m_flags |= kFlagWithoutPreview;
    if (flag) m_flags |= kFlagFollowsSlot1;
    const zk_int32 type = m_data->GetAppearanceType();
    // These two appearance types put 1 in the face mode field whatever it held, which leads
    // UpdateFace to an own or copied face.
    if (type == 4 || type == 5)
        m_flags = static_cast<zk_uint8>((m_flags & ~kFlagFaceModeMask) | (1 << kFlagFaceModeShift));
    for (zk_int32 p = 0; p < kArmourCount; ++p) m_routing[p] = source->m_routing[p];
    return true;
}

void ChrAsmCopyModel::ReleaseDrawing() {
    Detach();
    ChrAsmModel::ReleaseDrawing();
}

// Detach comes first because it needs the source pointer to lower the count. It spares an own
// face, which the loop then removes.
void ChrAsmCopyModel::Finalize() {
    Detach();
    for (zk_int32 slot = 0; slot < kPartSlotCount; ++slot) RemoveOwnPart(slot);
    ChrAsmModel::Finalize();
    m_controller = nullptr;
    m_source = nullptr;
}

void ChrAsmCopyModel::ForgetSource() {
    Detach();
    for (zk_int32 slot = 0; slot < kPartSlotCount; ++slot) RemoveOwnPart(slot);
    m_source = nullptr;
    // The equipment was shared with the source controller and may go with it.
    m_data = nullptr;
    // Rebinding to null keeps the status from holding on to the old equipment pointer.
    if (m_status) m_status->Bind(m_data);
    m_waiting = true;
}

// Once the bit is clear SynchroniseParts passes over slot 1, so the part has to be removed here or
// it would stay.
void ChrAsmCopyModel::StopFollowingHead() {
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagFollowsSlot1);
    RemoveOwnPart(1);
}

void ChrAsmCopyModel::RemoveOwnPart(zk_int32 partSlot) {
    if (GetPart(partSlot) != nullptr) RemovePart(partSlot);
    // Marks the slot as built from nothing, so that a real model id on the source later counts as
    // a change.
    m_builtFrom[partSlot] = -1;
}

// May be called repeatedly: only the first call after Attach lowers the count. With two copies
// attached the count is 2, and each takes off its own 1.
void ChrAsmCopyModel::Detach() {
    for (zk_int32 slot = 0; slot < kPartSlotCount; ++slot) {
        // An own face is the copy's, not built from the source.
        if (slot == 0 && m_ownFace) continue;
        RemoveOwnPart(slot);
    }
    if (!m_attached) return;
    m_attached = false;
    // Works only while the source is still known, so callers detach before they clear the pointer.
    ChrAsmModelStatus* status = m_source != nullptr ? m_source->GetStatus() : nullptr;
    if (status != nullptr && status->busyCounter > 0) --status->busyCounter;
}

// Called on every running update, but the flag lets it raise the count once per attachment.
void ChrAsmCopyModel::Attach() {
    if (m_attached) return;
    m_attached = true;
    if (ChrAsmModelStatus* status = m_source != nullptr ? m_source->GetStatus() : nullptr) ++status->busyCounter;
}

// Replaces one slot's part with one made from the source's resource. True also covers a resource
// with no model or one not loaded, which leaves the slot empty; false means the part could not be
// created or built.
bool ChrAsmCopyModel::RebuildPart(zk_int32 partSlot, zk_int32 resourceIndex) {
    // Asked for before anything can fail, since removing the old part already changes the picture.
    if (ChrAsmPreviewTarget* preview = m_controller != nullptr ? m_controller->GetPreviewTarget() : nullptr)
        preview->RequestRedraw();
    RemovePart(partSlot);
    m_flags |= kFlagPartBuilt;
    ChrAsmResource& resource = m_source->GetResource(resourceIndex);
    // Recorded also when nothing can be built of it, so that a failed part is not retried every
    // frame: the next resource change builds again.
    m_builtFrom[partSlot] = resource.GetCurrentId();
    if (ChrAsmResource::IsNoModelId(resource.GetCurrentId()) || !resource.IsCurrentLoaded()) return true;
    std::unique_ptr<ChrAsmModelBase> part = CreatePart(partSlot);
    const zk_int32 attach = m_data != nullptr ? m_data->GetPartAttachDummyPoly(partSlot) : -1;
    const zk_int32 own = m_data != nullptr ? m_data->GetPartAttachValue(partSlot) : -1;
    if (!part || !part->Build(this, resource, attach, own, ChrAsmPartCollision())) return false;
    ChrAsmModelBase& made = *part;
    made.SetAttachDummyPolys(attach, own);
    if (partSlot <= 4) {
        made.SetSkinColour(GetSkinColour());
        if (m_data != nullptr) made.SetBodyTexture(m_data->GetSex(), m_data->GetBodyTextureMode(), m_skinVariant);
    }
    made.SetEffectType(m_effectType);
    made.SetEffectType2(m_effectType2, m_effectIntensity);
    made.SetDrawParam(m_drawParam);
    // A hand model that has the dummy poly is marked, and if the equipment says so it hangs there
    // instead. This must follow the earlier attach call, whose point it replaces. The hand index
    // passed is 0 for the left hand.
    if (partSlot == kLeftHandSlot || partSlot == kRightHandSlot) {
        DummyPolyMatrixQuery query;
        if (made.QueryDummyPoly(ChrAsmCopyModelDetail::kHandDummyPoly, query) && !query.IsEmpty()) {
            made.SetHasDummy10(true);
            if (m_data != nullptr && m_data->IsHandAttachedAt10(partSlot - kLeftHandSlot))
                made.SetAttachDummyPolys(ChrAsmCopyModelDetail::kHandDummyPoly, own);
        }
    }
    // The slot owns the part from here and the local pointer is empty, so the code below fetches
    // the part from the slot again.
    SetPart(partSlot, std::move(part));
    // A part whose model carries animations plays them (the left hand's mirrored).
    ChrAsmModelBase& placed = *GetPart(partSlot);
    if (MdlSkeletalAnimationContainer* animations = ChrAsmPartAnimCtrl::FindSource(placed.GetModelCtrl(), nullptr)) {
        auto anim = std::make_unique<ChrAsmPartAnimCtrl>(GetPartHeap(partSlot));
        // If the setup fails the animation object is dropped and the part stays in place without
        // it.
        if (anim->Setup(placed.GetModelCtrl(), animations, partSlot == kLeftHandSlot))
            m_partAnims[partSlot] = std::move(anim);
    }
    return true;
}

// Slot 0 is left to UpdateFace, slots 7 and 8 are not copied, and slot 1 is followed only while
// its flag is set.
void ChrAsmCopyModel::SynchroniseParts() {
    bool changed = false;
    for (zk_int32 slot = 1; slot <= 12; ++slot) {
        if (slot == 7 || slot == 8) continue;
        if (slot == 1 && (m_flags & kFlagFollowsSlot1) == 0) continue;
        const zk_int32 resourceIndex = EquipSlotToResource(PartSlotToEquipSlot(m_data, slot));
        if (resourceIndex < 0) continue;
        if (m_source->GetPart(slot) == nullptr) {
            // Looked up before the removal, which would empty the slot and hide the change.
            changed = changed || GetPart(slot) != nullptr;
            RemoveOwnPart(slot);
            continue;
        }
        // Only ids are compared: a part built from 100 is kept while the source's current id is
        // 100 and is rebuilt when it becomes 200.
        if (m_builtFrom[slot] != m_source->GetResource(resourceIndex).GetCurrentId()) {
            RebuildPart(slot, resourceIndex);
            changed = true;
        }
    }
    // The worn armour decides which groups of each part show, as on the source.
    if (changed) ComputeMasks();
}

// Fills slot 0 by face mode: 0 leaves it alone, 2 builds an ordinary part from resource 0, and
// otherwise the face is the copy's own or a copy of the source's generated face.
void ChrAsmCopyModel::UpdateFace() {
    if (FaceMode() == 1 && !m_ownFace) {
        // A copied face follows the source's face it was made from: a new source face (or none)
        // makes it again.
        const auto* copied = dynamic_cast<const ChrAsmCopyModelFace*>(GetPart(0));
        if (copied != nullptr && copied->GetSourceFace() != m_source->GetModeEightRecord()) RemoveOwnPart(0);
    }
    if (FaceMode() == 0 || GetPart(0) != nullptr) return;
    if (FaceMode() == 2) {
        // The recorded id keeps a failed build from being repeated every frame.
        if (m_source->GetPart(0) != nullptr && m_builtFrom[0] != m_source->GetResource(0).GetCurrentId())
            RebuildPart(0, 0);
        return;
    }
    if (m_ownFace) {
        CreateFace();
        // The status waits for the new face.
        if (GetPart(0) != nullptr) m_status->faceReady = false;
        return;
    }
    ChrAsmModelFace* sourceFace = m_source->GetModeEightRecord();
    FaceGenManager* manager = FaceGenManager::GetInstance();
    ZKKR::ZKAllocator* heap = manager != nullptr ? manager->GetFaceGenHeap() : nullptr;
    // Nothing is recorded here, so the copy is tried again on later updates until the source has a
    // face and the heap exists.
    if (sourceFace == nullptr || heap == nullptr) return;
    auto face = std::make_unique<ChrAsmCopyModelFace>(heap);
    // The face enters the slot only after it has been initialised; on failure it is destroyed on
    // return.
    if (!face->InitializeCopy(this, sourceFace)) return;
    if (ChrAsmPreviewTarget* preview = m_controller != nullptr ? m_controller->GetPreviewTarget() : nullptr)
        preview->RequestRedraw();
    SetPart(0, std::move(face));
    m_flags |= kFlagPartBuilt;
}

void ChrAsmCopyModel::Update(zk_float32 frameTime) {
    // Cleared ahead of the early returns, so a hidden or waiting model does not report a part
    // built in an earlier frame.
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagPartBuilt);
    if (IsHidden() || m_status == nullptr) return;
    const ChrAsmModelStatus* sourceStatus = m_source != nullptr ? m_source->GetStatus() : nullptr;
    // An equipment refresh or a face edit of the source waits while the source is in use: the
    // copy lets go of it so that they can be built.
    if (m_source == nullptr || !m_source->IsComplete() || sourceStatus == nullptr || sourceStatus->resourcesChanged ||
        sourceStatus->equipmentBusy || sourceStatus->refreshRetry || sourceStatus->faceUpdatePending) {
        Detach();
        // An own face does not depend on the source's resources and keeps updating while the copy
        // waits.
        if (m_ownFace && GetPart(0) != nullptr) GetPart(0)->Update();
        m_waiting = true;
        return;
    }
    m_waiting = false;
    // Raised before any part is built, so the source already counts as in use while its resources
    // are read.
    Attach();
    SynchroniseParts();
    UpdateFace();
    for (zk_int32 slot = 0; slot < kPartSlotCount; ++slot) {
        ChrAsmModelBase* part = GetPart(slot);
        if (part == nullptr) continue;
        part->Update();
        part->SetTint(m_tint);
        if (m_partAnims[slot]) m_partAnims[slot]->Update(frameTime);
        // Applied to every present part on each update, so masks computed by SynchroniseParts
        // above take effect in the same frame.
        ApplyPartMask(slot);
    }
    UpdateColours();
    const ChrAsmModelFace* face = GetModeEightRecord();
    // Having no face counts as ready; otherwise the status would wait for one that may never come.
    m_status->Update(FaceMode(), face == nullptr || face->IsBound());
}

// While detached the source-built parts are gone, so posing is skipped, as are the three drawing
// calls below.
void ChrAsmCopyModel::UpdatePose(zk_float32 frameTime) {
    if (m_attached) ChrAsmModel::UpdatePose(frameTime);
}

void ChrAsmCopyModel::PrepareDraw(zk_float32 frameTime) {
    if (m_attached) ChrAsmModel::PrepareDraw(frameTime);
}

void ChrAsmCopyModel::Draw(IDrawContext* context) {
    if (m_attached) ChrAsmModel::Draw(context);
}

void ChrAsmCopyModel::DrawPasses(IDrawContext* context) {
    if (m_attached) ChrAsmModel::DrawPasses(context);
}

// A record set on the copy is also passed to the source, even when the copy has its own face and
// that already changed. True means at least one of the two changed.
bool ChrAsmCopyModel::SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]) {
    bool changed = false;
    if (m_ownFace) changed = ChrAsmModel::SetAppearance(record);
    if (m_source != nullptr && m_source->SetAppearance(record)) changed = true;
    return changed;
}

void ChrAsmCopyModel::GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]) {
    // Without a source the base class answers from the copy's own state.
    if (m_ownFace || m_source == nullptr)
        ChrAsmModel::GetAppearance(out);
    else
        m_source->GetAppearance(out);
}

bool ChrAsmCopyModel::IsComplete() const {
    // A source that is complete again is not enough: an update must have run since to end the
    // waiting and attach.
    if (m_source == nullptr || !m_source->IsComplete() || m_waiting) return false;
    return ChrAsmModel::IsComplete();
}

// The source is hidden and shown together with the copy, so whoever hides the copy must show it
// again before the source is forgotten.
void ChrAsmCopyModel::SetHidden(bool hidden) {
    ChrAsmModel::SetHidden(hidden);
    if (m_source != nullptr) m_source->SetHidden(hidden);
}

ChrAsmModelFace* ChrAsmCopyModel::GetFaceGenData() {
    if (m_ownFace) return ChrAsmModel::GetFaceGenData();
    return m_source != nullptr ? m_source->GetFaceGenData() : nullptr;
}

const ChrAsmModelFace* ChrAsmCopyModel::GetFaceGenData() const {
    if (m_ownFace) return ChrAsmModel::GetFaceGenData();
    // The cast selects the const overload; through the plain pointer the non-const one would be
    // called.
    return m_source != nullptr ? static_cast<const ChrAsmModel*>(m_source)->GetFaceGenData() : nullptr;
}
