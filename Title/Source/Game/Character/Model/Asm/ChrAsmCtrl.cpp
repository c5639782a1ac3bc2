/*
 * Turns equipment changes into model updates and manages who owns the components that do it. A
 * change marks the set dirty; the next Update hands it to the model, asks the preview for a redraw
 * and raises a pulse that others can poll for one frame. A controller either owns its components
 * or borrows another's, as m_shared, m_shareSource and m_sharers record, and only an owner may
 * destroy them. Hence the order used throughout: sharers are released first, then the own source
 * is left, and only then are components deleted. The record and stream methods carry the same
 * equipment and look out of the process and back.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelFace.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPreviewTarget.h"
#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace ChrAsmCtrlDetail {
// The slots whose durability travels with the equipment summary.
constexpr zk_int32 kSummaryDurabilitySlots[EquipSetSummary::kDurabilityCount] = {0, 1, 2,  3,  4,  5,  6,
                                                                                7, 8, 9, 16, 17, 18, 19};
}  // namespace ChrAsmCtrlDetail

ChrAsmCtrl::ChrAsmCtrl(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()) {
    m_pulses = static_cast<zk_uint8>(m_pulses & ~(kPulseAssembledMask | kPulseStateMask | kPulseSetMask));
}

ChrAsmCtrl::~ChrAsmCtrl() {
    // Each sharer takes a copy of what this controller wears before its components go.
    ReleaseSharers();
    // In a destructor this runs this class's Finalize, not an override. For a sharer it returns at
    // once, which is why the preview target is deleted separately at the end.
    Finalize();
    // A sharer that goes first only leaves its source's list; the preview target it holds is
    // its own.
    LeaveSource();
    DeleteGameObject(m_allocator, m_previewTarget);
}

// The loop ends because StopSharing(true) cannot refuse: it reaches LeaveSource, which erases the
// sharer from this very list. With false, a sharer whose allocations failed would stay at the back
// and the loop would never finish.
void ChrAsmCtrl::ReleaseSharers() {
    while (!m_sharers.empty()) m_sharers.back()->StopSharing(true);
}

void ChrAsmCtrl::LeaveSource() {
    if (m_shareSource == nullptr) return;
    // The hook runs while the borrowed pointers are still set, so an override can still use the
    // source's components to detach from them.
    OnShareSourceLeaving();
    std::vector<ChrAsmCtrl*>& sharers = m_shareSource->m_sharers;
    for (auto it = sharers.begin(); it != sharers.end(); ++it) {
        if (*it == this) {
            sharers.erase(it);
            break;
        }
    }
    m_shareSource = nullptr;
    // These pointers were borrowed, so they are cleared and not deleted. The preview target is
    // left alone because a sharer does not borrow it.
    m_bodyScale = nullptr;
    m_set = nullptr;
    m_data = nullptr;
    m_model = nullptr;
    m_effectSlots = nullptr;
    m_shared = 0;
}

bool ChrAsmCtrl::Initialize(const ChrAsmInitParams& params) {
    m_owner = params.owner;
    // A second initialisation starts from nothing: it neither leaks the first one's components
    // nor keeps another controller's, and whoever shared the first ones keeps a copy of them.
    ReleaseSharers();
    // Must come before DestroyComponents: it clears borrowed pointers, which would otherwise be
    // deleted under the source that owns them.
    LeaveSource();
    DestroyComponents();
    m_bodyScale = NewGameObject<ChrBodyScale>(m_allocator, "ChrBodyScale");
    m_set = NewGameObject<EquipSet>(m_allocator, "EquipSet");
    // The state is built on the set, so without a set it is not attempted and stays null for the
    // check below.
    m_data = m_set != nullptr ? NewGameObject<EquipData>(m_allocator, "EquipData", m_set) : nullptr;
    m_model = NewGameObject<ChrAsmModel>(m_allocator, "ChrAsmModel");
    m_effectSlots = NewGameObject<ChrAsmEffectSlots>(m_allocator, "ChrAsmEffectSlots", m_allocator);
    m_previewTarget = NewGameObject<ChrAsmPreviewTarget>(m_allocator, "ChrAsmPreviewTarget", m_allocator, this);
    m_shared = 0;
    if (m_bodyScale == nullptr || m_set == nullptr || m_data == nullptr || m_model == nullptr ||
        m_effectSlots == nullptr || m_previewTarget == nullptr)
        return false;
    m_bodyScale->Init(params.bodyScaleId);
    m_set->SetOwner(params.owner);
    m_data->Init(params.appearanceType, params.sex, params.bodyTextureMode, params.facePartId);
    // Compared before it is stored, so that only a real change marks the set dirty; the next
    // Update then passes the change on to the model.
    if (params.skinVariant != m_model->GetSkinVariant()) {
        m_model->SetSkinVariant(params.skinVariant);
        m_set->MarkDirty();
    }
    m_model->SetSkinColour({params.skinColour[0], params.skinColour[1], params.skinColour[2], 1.0f});
    ChrAsmModel::InitParams model;
    model.owner.heapProvider = params.heapProvider;
    // Only the file-name variant is forced to 0 here; the model variant below keeps the given
    // value. With noVariant 1 and modelVariant 2, the files use 0 and the model uses 2.
    model.owner.fileVariant = params.noVariant != 0 ? 0 : params.modelVariant;
    model.data = m_data;
    model.bodyScale = m_bodyScale;
    model.character = params.owner;
    model.modelVariant = params.modelVariant;
    model.ownRender = params.previewSizeFlag == 0;
    model.facePreset = params.facePreset;
    model.clothEnabled = params.clothEnabled != 0;
    // A failure here returns before the effect slots and the preview start and before the owner's
    // flags change, so the owner is not marked as assembled.
    if (!m_model->Initialize(model)) return false;
    m_effectSlots->Initialize(this);
    m_previewTarget->Start(params.previewSizeFlag, params.previewWidth, params.previewHeight, 1);
    // Sets 0x14, clears 0x08 and keeps the other bits, the visible bit among them. For example,
    // 0x09 becomes 0x1D after the OR and 0x15 after the mask.
    if (m_owner != nullptr)
        m_owner->SetAppearanceFlags(
            static_cast<zk_uint8>((m_owner->GetAppearanceFlags() | kOwnerAssembledBits) & ~kOwnerClearedBit));
    return true;
}

void ChrAsmCtrl::ReleaseDrawing() {
    if (m_model != nullptr) m_model->ReleaseDrawing();
    if (m_previewTarget != nullptr) m_previewTarget->Disable();
}

void ChrAsmCtrl::Finalize() {
    // A sharer's components belong to its source, so finalising it neither touches them nor ends
    // the sharing; LeaveSource does that.
    if (m_shared != 0) return;
    // The sharers read these components: each takes a copy of what it wears before they go.
    ReleaseSharers();
    // The model was initialised with pointers to the state and the body scale, so it is finalised
    // while both still exist.
    if (m_model != nullptr) m_model->Finalize();
    if (m_effectSlots != nullptr) m_effectSlots->Clear();
    if (m_previewTarget != nullptr) m_previewTarget->ReleaseTargets();
    DestroyComponents();
}

// Deletes whatever the members point at without looking at m_shared, so callers must have ruled
// out borrowed components first, through Finalize's early return or LeaveSource.
void ChrAsmCtrl::DestroyComponents() {
    DeleteGameObject(m_allocator, m_bodyScale);
    DeleteGameObject(m_allocator, m_set);
    DeleteGameObject(m_allocator, m_data);
    DeleteGameObject(m_allocator, m_model);
    DeleteGameObject(m_allocator, m_effectSlots);
    DeleteGameObject(m_allocator, m_previewTarget);
}

void ChrAsmCtrl::CountDownPulses() {
    zk_uint8 pulses = m_pulses;
    for (zk_uint8 shift : {0, 2, 4}) {
        const zk_uint8 mask = static_cast<zk_uint8>(0x03u << shift);
        const zk_uint8 counter = static_cast<zk_uint8>((pulses & mask) >> shift);
        // A counter at zero is skipped, since 0 - 1 would wrap to 255 and spill into the
        // neighbouring counters. With all three counters at 1, 0x15 goes to 0x14, then 0x10, then
        // 0x00.
        if (counter != 0)
            pulses = static_cast<zk_uint8>((pulses & ~mask) | (static_cast<zk_uint8>(counter - 1) << shift));
    }
    m_pulses = pulses;
}

void ChrAsmCtrl::Update(zk_float32 frameTime) {
    // Each counter that is set counts down first, so a pulse raised below reads true until the
    // next update starts.
    CountDownPulses();
    if (m_data != nullptr) {
        m_data->Update();
        // Read after the state's own update, so the pulse reflects this frame's step. A state that
        // stays busy raises it again every frame.
        if (m_data->HadWeaponsChanged() || m_data->HadOverridesChanged() || m_data->IsBusy()) RaiseStatePulse();
    }
    // The dirty mark gathers any number of changes since the last update into one notification. It
    // is cleared after the model has been told, so the same change is not handed over twice.
    if (m_set != nullptr && m_set->IsDirty()) {
        if (m_model != nullptr) m_model->OnEquipmentChanged();
        m_set->ClearDirty();
        if (m_previewTarget != nullptr) m_previewTarget->RequestRedraw();
        RaiseSetPulse();
    }
    if (m_model != nullptr) {
        // Asked before the model updates, so it reports a build from the model's previous step;
        // the assembled pulse therefore comes one update after the part was built.
        if (m_model->WasPartBuilt()) RaiseAssembledPulse();
        m_model->Update(frameTime);
    }
    // Runs last, so that the preview sees both the redraw request and the model as stepped in this
    // frame.
    if (m_previewTarget != nullptr) m_previewTarget->Update(frameTime);
}

void ChrAsmCtrl::UpdatePose(zk_float32 frameTime) {
    if (m_model != nullptr) m_model->UpdatePose(frameTime);
}

void ChrAsmCtrl::SetAppearance(zk_int32 id) {
    if (m_model != nullptr) m_model->SetMaterialEffectType(id);
}

void ChrAsmCtrl::BlendAppearance(zk_int32 fromId, zk_int32 toId, zk_float32 weight) {
    if (m_model != nullptr) m_model->SetMaterialEffect(fromId, toId, weight);
}

void ChrAsmCtrl::UpdateEffectSlots(zk_float32 value) {
    if (m_effectSlots != nullptr) m_effectSlots->Update(value);
}

void ChrAsmCtrl::PrepareDraw(zk_float32 frameTime) {
    if (m_model != nullptr) m_model->PrepareDraw(frameTime);
}

void ChrAsmCtrl::DrawPreview(IDrawContext* context) {
    if (m_previewTarget != nullptr) m_previewTarget->Draw(context);
}

bool ChrAsmCtrl::IsEquipmentReady() const {
    // A set change not yet handed to the model has not been put on; nor has one whose part files
    // are still on their way. A controller that lost its model has nothing left to load.
    if (!HasComponents() || m_set->IsDirty()) return false;
    return m_model == nullptr || !m_model->IsApplyingEquipment();
}

bool ChrAsmCtrl::IsModelComplete() const { return m_model != nullptr && m_model->IsComplete(); }

bool ChrAsmCtrl::IsOwnerVisible() const {
    return m_owner == nullptr || (m_owner->GetAppearanceFlags() & kOwnerVisibleBit) != 0;
}

void ChrAsmCtrl::ShareComponents(ChrAsmCtrl& other) {
    ChrAsmCtrl& source = other.m_shareSource != nullptr ? *other.m_shareSource : other;
    // If the other controller already shares this one, source resolves to this controller, and
    // going on would destroy the very components about to be shared. Sharing the present source
    // again is likewise nothing to do.
    if (&source == this || m_shareSource == &source) return;
    // Clears pointers borrowed from an earlier source, so the deletions below reach only
    // components this controller owns.
    LeaveSource();
    // The components this controller owned are replaced by the source's: they go now, after
    // its own sharers took copies of them.
    ReleaseSharers();
    if (m_model != nullptr) m_model->Finalize();
    DeleteGameObject(m_allocator, m_bodyScale);
    DeleteGameObject(m_allocator, m_set);
    DeleteGameObject(m_allocator, m_data);
    DeleteGameObject(m_allocator, m_model);
    DeleteGameObject(m_allocator, m_effectSlots);
    m_bodyScale = source.m_bodyScale;
    m_set = source.m_set;
    m_data = source.m_data;
    m_model = source.m_model;
    m_effectSlots = source.m_effectSlots;
    m_shared = 1;
    m_shareSource = &source;
    // This entry is how the source finds its sharers before its components go; a sharer missing
    // from the list would be left with dangling pointers.
    source.m_sharers.push_back(this);
}

void ChrAsmCtrl::StopSharing(bool evenWithoutCopy) {
    if (m_shareSource == nullptr) return;
    // The replacements are made while the sharing still stands, so that a failed allocation can be
    // undone and the sharer stays as it was.
    ChrBodyScale* bodyScale = NewGameObject<ChrBodyScale>(m_allocator, "ChrBodyScale");
    EquipSet* set = NewGameObject<EquipSet>(m_allocator, "EquipSet");
    EquipData* data = set != nullptr ? NewGameObject<EquipData>(m_allocator, "EquipData", set) : nullptr;
    if (!evenWithoutCopy && (bodyScale == nullptr || set == nullptr || data == nullptr)) {
        DeleteGameObject(m_allocator, bodyScale);
        DeleteGameObject(m_allocator, set);
        DeleteGameObject(m_allocator, data);
        return;
    }
    // Copying has to happen before LeaveSource, which clears the pointers to the source's
    // components.
    if (bodyScale != nullptr && m_bodyScale != nullptr) *bodyScale = *m_bodyScale;
    if (set != nullptr && m_set != nullptr) {
        EquipSetEntry entries[kEquipSlotCount];
        for (zk_int32 i = 0; i < kEquipSlotCount; ++i) entries[i] = m_set->GetEntry(i);
        set->Assign(entries);
        // The new set answers to this controller's character, not to the source's.
        set->SetOwner(m_owner);
    }
    // The source's effect link is its character's, which may be going too.
    if (data != nullptr && m_data != nullptr) {
        data->CopyFrom(*m_data, nullptr);
        // Ties the copied state to the sharer's own set, so that the two no longer depend on the
        // source's set.
        data->SetSet(set);
    }
    // The model and the effect slots stay with the source.
    LeaveSource();
    // Stored after LeaveSource, which has just nulled these members. It also reset m_shared, so
    // from here on Finalize destroys them as owned components. If the set could not be made,
    // HasComponents answers false from now on.
    m_bodyScale = bodyScale;
    m_set = set;
    m_data = data;
}

void ChrAsmCtrl::MakeEquipSummary(zk_uint8 (&out)[kEquipSummarySize]) const {
    std::memset(out, 0, kEquipSummarySize);
    if (!HasComponents()) return;
    EquipSetSummary summary;
    m_set->MakeSummary(summary);
    std::memcpy(out, summary.bytes, EquipSetSummary::kSize);
    EquipStateRecord state;
    m_data->MakeState(state);
    zk_uint8 encoded[EquipStateRecord::kSize];
    state.Encode(encoded);
    std::memcpy(out + kEquipSummaryStateAt, encoded, EquipStateRecord::kSize);
    // The values lie in table order, not at slot number times four: slot 16 is the eleventh entry
    // and lands at 248 + 10 * 4 = 288. The fourteenth ends at 304, the size of the summary.
    zk_int32 at = kEquipSummaryDurabilityAt;
    for (zk_int32 slot : ChrAsmCtrlDetail::kSummaryDurabilitySlots) {
        const zk_float32 value = m_data->GetSlotDurability(slot);
        std::memcpy(out + at, &value, sizeof(value));
        at += 4;
    }
}

bool ChrAsmCtrl::ApplyEquipSummary(const zk_uint8* record, zk_size_t size) {
    if (record == nullptr || size < kEquipSummarySize || !HasComponents()) return false;
    zk_uint8 encoded[EquipStateRecord::kSize];
    std::memcpy(encoded, record + kEquipSummaryStateAt, EquipStateRecord::kSize);
    EquipStateRecord state = EquipStateRecord::Decode(encoded);
    // This check and the one on the durability values come before the set is touched, so a record
    // they refuse leaves the equipment as it was.
    if (!state.IsValid()) return false;
    zk_float32 durability[EquipSetSummary::kDurabilityCount];
    for (zk_int32 i = 0; i < EquipSetSummary::kDurabilityCount; ++i) {
        // Copied byte by byte because the record is a plain byte pointer with no promised float
        // alignment.
        std::memcpy(&durability[i], record + kEquipSummaryDurabilityAt + 4 * i, sizeof(zk_float32));
        if (!std::isfinite(durability[i])) return false;
    }
    EquipSetSummary summary;
    std::memcpy(summary.bytes, record, EquipSetSummary::kSize);
    m_set->ApplySummary(summary, durability);
    return m_data->ApplyState(state);
}

bool ChrAsmCtrl::WriteEquipment(ZKIO::ZKOutputStream& stream) const {
    if (!HasComponents()) return false;
    const bool set = m_set->Write(stream, EquipSet::kFlagIdBlock | EquipSet::kFlagAmmunitionBlock);
    // The state record is not written after a failed set, so a true result means that both are in
    // the stream in this order.
    return set && m_data->WriteState(stream);
}

bool ChrAsmCtrl::ReadEquipment(ZKIO::ZKInputStream& stream) {
    if (!HasComponents()) return false;
    // The block flags and the order must match WriteEquipment, or the state would be read from the
    // wrong place in the stream. A failed set read leaves the state unread.
    const bool set = m_set->Read(stream, EquipSet::kFlagIdBlock | EquipSet::kFlagAmmunitionBlock, nullptr);
    return set && m_data->ReadState(stream);
}

void ChrAsmCtrl::SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]) {
    // The model takes the block even when there is no set; its answer only decides whether the set
    // is marked for the next update.
    if (m_model != nullptr && m_model->SetAppearance(record) && m_set != nullptr) m_set->MarkDirty();
}

// Without a model the buffer is left untouched, so the caller has to fill it beforehand if it
// reads it regardless.
void ChrAsmCtrl::GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]) {
    if (m_model != nullptr) m_model->GetAppearance(out);
}

// Despite the name this writes a slot's durability and no part of the look. The write goes through
// the access object, made for the set's owner, and not straight into the state.
void ChrAsmCtrl::SetAppearanceValue(zk_int32 slot, zk_int32 value) {
    if (slot < 0 || slot >= kEquipSlotCount || m_set == nullptr) return;
    const EquipDurabilityAccess access{m_set->GetOwner(), m_data};
    access.SetSlotDurability(slot, static_cast<zk_float32>(value));
}

zk_int32 ChrAsmCtrl::GetSlotWord(zk_int32 index) const {
    return index >= 0 && index < kEquipSlotCount && m_set != nullptr ? m_set->GetMirrorId(index) : 0;
}

zk_int32 ChrAsmCtrl::GetEquipStateNumber() const { return m_data != nullptr ? m_data->GetHoldStyle() : 0; }

const AppFlverModelCtrl* ChrAsmCtrl::GetEquipSlotModel(zk_int32 slot) const {
    if (slot < kFirstDrawnEquipSlot || slot >= kFirstDrawnEquipSlot + kDrawnEquipSlotCount || m_model == nullptr)
        return nullptr;
    // The equipment slot number is used unchanged as the model's part slot, which holds for the
    // range checked above, 6 to 9.
    const ChrAsmModelBase* part = m_model->GetPartModel(slot);
    return part != nullptr ? part->GetModelCtrl() : nullptr;
}

ChrAsmModelFace* ChrAsmCtrl::GetModeEightRecord() const {
    return m_model != nullptr ? m_model->GetModeEightRecord() : nullptr;
}

bool ChrAsmCtrl::WriteRecordBlock(zk_uint8* out) const {
    if (out == nullptr || m_model == nullptr) return false;
    // The face writes over the model's block, so that what it does not carry (the kept bits)
    // stays the model's.
    ChrAsmAppearanceBlock block = m_model->GetAppearanceBlock();
    if (const ChrAsmModelFace* face = GetModeEightRecord()) {
        // The caller's buffer is written only at the end, so a face that cannot give its look
        // leaves it unchanged.
        if (!face->GetParams(block)) return false;
    } else {
        m_model->GetAppearance(block.bytes);
    }
    std::memcpy(out, block.bytes, kRecordBlockSize);
    return true;
}

bool ChrAsmCtrl::ReadRecordBlock(const zk_uint8* in) {
    if (in == nullptr || m_model == nullptr) return false;
    ChrAsmAppearanceBlock block;
    // The block is read and checked into a local first, so a refused record changes neither the
    // face nor the model.
    if (block.Read(in, kRecordBlockSize) != ChrAsmAppearanceBlock::ReadResult::kOk) return false;
    if (ChrAsmModelFace* face = GetModeEightRecord()) return face->SetParams(block);
    // Taken by the controller's own SetAppearance and not the model's, so that the set is marked
    // dirty when the model asks for it.
    SetAppearance(&block.bytes);
    return true;
}

bool ChrAsmCtrl::GetRecordFlag() const {
    const ChrAsmModelFace* face = GetModeEightRecord();
    return face != nullptr && face->IsBound();
}
