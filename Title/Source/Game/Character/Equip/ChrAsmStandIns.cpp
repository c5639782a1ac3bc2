#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/GameCallLog.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

// ---- Appearance, sounds

namespace ChrAsmStandInsDetail {
// The slots whose durability travels with the equipment summary.
constexpr zk_int32 kSummaryDurabilitySlots[EquipSetSummary::kDurabilityCount] = {0, 1, 2,  3,  4,  5,  6,
                                                                                7, 8, 9, 16, 17, 18, 19};
ChrAsmCtrlStandInRecorder*& AsmRecorder() {
    static ChrAsmCtrlStandInRecorder* recorder = nullptr;
    return recorder;
}
}  // namespace ChrAsmStandInsDetail

void SetChrAsmCtrlStandInRecorder(ChrAsmCtrlStandInRecorder* recorder) {
    ChrAsmStandInsDetail::AsmRecorder() = recorder;
}

ChrAsmCtrl::~ChrAsmCtrl() {
    if (ChrAsmCtrlStandInRecorder* recorder = ChrAsmStandInsDetail::AsmRecorder()) recorder->OnDestroyed(this);
    // A copy may outlive its source (a double whose player left): it keeps what it was wearing.
    while (!m_sharers.empty()) m_sharers.back()->StopSharing();
    StopSharing();
}

void ChrAsmCtrl::ShareComponents(ChrAsmCtrl& source) {
    StopSharing();
    // Sharing a sharer's components is sharing its source's: the chain stays one step long.
    ChrAsmCtrl& owner = source.m_shareSource != nullptr ? *source.m_shareSource : source;
    if (&owner == this) return;
    m_shareSource = &owner;
    owner.m_sharers.push_back(this);
    m_bodyScale = owner.m_bodyScale;
    m_set = owner.m_set;
    m_data = owner.m_data;
}

void ChrAsmCtrl::StopSharing() {
    ChrAsmCtrl* owner = m_shareSource;
    if (owner == nullptr) return;
    for (auto it = owner->m_sharers.begin(); it != owner->m_sharers.end(); ++it) {
        if (*it == this) {
            owner->m_sharers.erase(it);
            break;
        }
    }
    EquipSetEntry entries[kEquipSlotCount];
    for (zk_int32 i = 0; i < kEquipSlotCount; ++i) entries[i] = m_set->GetEntry(i);
    m_ownSet.Assign(entries);
    // The source's effect link is its character's, which may be going too.
    m_ownData.CopyFrom(*m_data, nullptr);
    m_ownData.SetSet(&m_ownSet);
    m_ownBodyScale = *m_bodyScale;
    m_bodyScale = &m_ownBodyScale;
    m_set = &m_ownSet;
    m_data = &m_ownData;
    m_shareSource = nullptr;
}

bool ChrAsmCtrl::Initialize(const InitRecord& record) {
    if (ChrAsmCtrlStandInRecorder* recorder = ChrAsmStandInsDetail::AsmRecorder()) recorder->OnInitialize(this, record);
    if (ChrStandInSetupFails("ChrAsmCtrl")) return false;
    // The source kind is the appearance type (3: the appearance value names the head part model).
    m_bodyScale->Init(record.bodyScaleId);
    m_set->SetOwner(record.character);
    m_data->Init(record.sourceKind, 0, 0, record.appearanceValue);
    ChrAsmModel::InitParams model;
    model.data = m_data;
    model.bodyScale = m_bodyScale;
    model.character = record.character;
    model.owner.heapProvider = record.equipHeap;
    // The record's variant is the model variant. The file-name variant stays 0: the record
    // carries no no-variant flag to tell which characters wear the left-handed files.
    model.modelVariant = record.variant ? 1 : 0;
    model.ownRender = record.previewSize == 0;
    return asmModel.Initialize(model);
}

void ChrAsmCtrl::SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]) {
    if (asmModel.SetAppearance(record)) m_set->MarkDirty();
}

void ChrAsmCtrl::GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]) {
    asmModel.GetAppearance(out);
}

void ChrAsmCtrl::SetAppearanceValue(zk_int32 a, zk_int32 x) {
    GameCallLog::AddValue("ChrAsmModelObject", "SetValue", static_cast<zk_int64>(a) * 1000 + x);
    if (a < 0 || a >= kEquipSlotCount) return;
    const EquipDurabilityAccess access{m_set->GetOwner(), m_data};
    access.SetSlotDurability(a, static_cast<zk_float32>(x));
}

void ChrAsmCtrl::RequestRebuild() {
    if (ChrAsmCtrlStandInRecorder* recorder = ChrAsmStandInsDetail::AsmRecorder()) recorder->OnRebuildRequest(this);
}

void ChrAsmCtrl::SetNetworkByte(zk_uint8 value) {
    if (ChrAsmCtrlStandInRecorder* recorder = ChrAsmStandInsDetail::AsmRecorder()) recorder->OnNetworkByte(this, value);
}

void ChrAsmCtrl::SetWeaponDisplay(zk_int32 side, zk_int32 shown) {
    if (ChrAsmCtrlStandInRecorder* recorder = ChrAsmStandInsDetail::AsmRecorder())
        recorder->OnWeaponDisplay(this, side, shown);
}

void ChrAsmCtrl::SetCameraValue(zk_int32 value) {
    if (ChrAsmCtrlStandInRecorder* recorder = ChrAsmStandInsDetail::AsmRecorder()) recorder->OnCameraValue(this, value);
}

void ChrAsmCtrl::SetProxyValues(zk_uint16 first, zk_uint16 second) {
    if (ChrAsmCtrlStandInRecorder* recorder = ChrAsmStandInsDetail::AsmRecorder())
        recorder->OnProxyValues(this, first, second);
}

void ChrAsmCtrl::PreDestroy() { ChrStandInLog("ChrAsmCtrl", "PreDestroy"); }

void ChrAsmCtrl::Finalize() {
    ChrStandInLog("ChrAsmCtrl", "Finalize");
    asmModel.Finalize();
}

void ChrAsmCtrl::UpdatePose(zk_float32 frameTime) {
    GameCallLog::Add("ChrAsmCtrl", "UpdatePose", frameTime);
    if (!SharesEquipment()) asmModel.UpdatePose(frameTime);
}

void ChrAsmCtrl::PrepareDraw(zk_float32 frameTime) {
    GameCallLog::Add("ChrAsmCtrl", "PrepareDraw", frameTime);
    if (!SharesEquipment()) asmModel.PrepareDraw(frameTime);
}

void ChrAsmCtrl::ReleaseDrawing() { asmModel.ReleaseDrawing(); }

void ChrAsmCtrl::DrawPasses(IDrawContext* context) {
    GameCallLog::Add("ChrAsmCtrl", "DrawPasses");
    asmModel.DrawPasses(context);
}

void ChrAsmCtrl::Update(zk_float32 frameTime) {
    GameCallLog::Add("ChrAsmCtrl", "Update", frameTime);
    // Each counter that is set counts down once, so a pulse raised below reads true until the
    // next update starts.
    zk_uint8 pulses = m_pulses;
    for (zk_uint8 mask : {kPulseAssembledMask, kPulseStateMask, kPulseSetMask}) {
        const zk_uint8 shift = mask == kPulseAssembledMask ? 0 : mask == kPulseStateMask ? 2 : 4;
        const zk_uint8 counter = static_cast<zk_uint8>((pulses & mask) >> shift);
        if (counter != 0)
            pulses = static_cast<zk_uint8>((pulses & ~mask) | (static_cast<zk_uint8>(counter - 1) << shift));
    }
    m_pulses = pulses;
    if (SharesEquipment()) return;
    m_data->Update();
    if (m_data->HadWeaponsChanged() || m_data->HadOverridesChanged() || m_data->IsBusy())
        m_pulses = static_cast<zk_uint8>((m_pulses & ~kPulseStateMask) | (1u << 2));
    if (m_set->IsDirty()) {
        asmModel.OnEquipmentChanged();
        m_set->ClearDirty();
        m_pulses = static_cast<zk_uint8>((m_pulses & ~kPulseSetMask) | (1u << 4));
    }
    if (asmModel.WasPartBuilt()) m_pulses = static_cast<zk_uint8>((m_pulses & ~kPulseAssembledMask) | 1u);
    asmModel.Update(frameTime);
}

void ChrAsmCtrl::MakeEquipSummary(zk_uint8 (&out)[kEquipSummarySize]) const {
    EquipSetSummary summary;
    m_set->MakeSummary(summary);
    std::memcpy(out, summary.bytes, EquipSetSummary::kSize);
    EquipStateRecord state;
    m_data->MakeState(state);
    zk_uint8 encoded[EquipStateRecord::kSize];
    state.Encode(encoded);
    std::memcpy(out + kEquipSummaryStateAt, encoded, EquipStateRecord::kSize);
    zk_int32 at = kEquipSummaryDurabilityAt;
    for (zk_int32 slot : ChrAsmStandInsDetail::kSummaryDurabilitySlots) {
        const zk_float32 value = m_data->GetSlotDurability(slot);
        std::memcpy(out + at, &value, sizeof(value));
        at += 4;
    }
}

bool ChrAsmCtrl::ApplyEquipSummary(const zk_uint8* record, zk_size_t size) {
    if (record == nullptr || size < kEquipSummarySize) return false;
    zk_uint8 encoded[EquipStateRecord::kSize];
    std::memcpy(encoded, record + kEquipSummaryStateAt, EquipStateRecord::kSize);
    EquipStateRecord state = EquipStateRecord::Decode(encoded);
    if (!state.IsValid()) return false;
    zk_float32 durability[EquipSetSummary::kDurabilityCount];
    for (zk_int32 i = 0; i < EquipSetSummary::kDurabilityCount; ++i) {
        std::memcpy(&durability[i], record + kEquipSummaryDurabilityAt + 4 * i, sizeof(zk_float32));
        if (!std::isfinite(durability[i])) return false;
    }
    EquipSetSummary summary;
    std::memcpy(summary.bytes, record, EquipSetSummary::kSize);
    m_set->ApplySummary(summary, durability);
    return m_data->ApplyState(state);
}

bool ChrAsmCtrl::WriteEquipment(ZKIO::ZKOutputStream& stream) const {
    const bool set = m_set->Write(stream, EquipSet::kFlagIdBlock | EquipSet::kFlagAmmunitionBlock);
    return set && m_data->WriteState(stream);
}

bool ChrAsmCtrl::ReadEquipment(ZKIO::ZKInputStream& stream) {
    const bool set = m_set->Read(stream, EquipSet::kFlagIdBlock | EquipSet::kFlagAmmunitionBlock, nullptr);
    return set && m_data->ReadState(stream);
}

void ChrAsmCtrl::UpdateEffects(const GameFrameRecord& frame) { GameCallLog::Add("ChrAsmCtrl", "UpdateEffects", frame.frameTime); }


void ChrAsmCtrl::Notify(zk_int32 value) { GameCallLog::AddValue("ChrAsmCtrl", "Notify", value); }

ChrAsmCopyCtrl::~ChrAsmCopyCtrl() = default;

bool ChrAsmCopyCtrl::Initialize(CharacterCtrlBase* character, ChrAsmCtrl* from, zk_int32 mode, zk_int32 valueA,
                                zk_int32 valueB, bool first, bool second) {
    if (from == nullptr || ChrStandInSetupFails("ChrAsmCopyCtrl")) return false;
    copyCharacter = character;
    copyMode = mode;
    copyValueA = valueA;
    copyValueB = valueB;
    flagA = first;
    flagB = second;
    // The own set, which takes over should the source go first, belongs to the copy's character.
    GetEquipSet().SetOwner(character);
    ShareComponents(*from);
    return true;
}

bool ChrEquipIsDummyPolyPartHidden(CharacterCtrl*, zk_int32) {
    return false;
}

namespace ChrEquipAssembly {
namespace Detail {
struct State {
    bool holdStates[2] = {false, false};
    zk_int32 weaponSlots[2] = {0, 0};
    zk_int32 gripMode = 0;
};
inline State& Current() {
    static State state;
    return state;
}
inline bool ValidHand(zk_int32 hand) {
    return hand == 0 || hand == 1;
}
}  // namespace Detail

bool Has(const CharacterCtrl* character) {
    return character != nullptr && character->GetAppearance() != nullptr;
}
bool GetHoldState(const CharacterCtrl*, zk_int32 hand) {
    return Detail::ValidHand(hand) && Detail::Current().holdStates[hand];
}
void SetHoldState(CharacterCtrl*, zk_int32 hand, bool on) {
    if (Detail::ValidHand(hand)) Detail::Current().holdStates[hand] = on;
}
// The hand's weapon plays its animations through the assembled model.
void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand) {
    if (ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr)
        assembly->GetModel().StopHandAnimation(hand, -1);
}
void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId, zk_float32 time) {
    if (ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr)
        assembly->GetModel().PlayHandAnimation(hand, animationId, false, time, false);
}
void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress) {
    if (ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr)
        assembly->GetModel().SetHandAnimationPosition(hand, progress, -1);
}
// A character with an equipped state keeps its hands' weapon slots there.
zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand) {
    if (!Detail::ValidHand(hand)) return 0;
    if (const EquipData* equip = character != nullptr ? character->GetEquipData() : nullptr)
        return equip->GetCurrentWeaponIndex(hand);
    return Detail::Current().weaponSlots[hand];
}
bool IsWeaponSlotLocked(const CharacterCtrl*, zk_int32, zk_int32) {
    return false;
}
bool WeaponAsksChangeReset(const CharacterCtrl*, zk_int32) {
    return false;
}
void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot) {
    if (!Detail::ValidHand(hand)) return;
    if (EquipData* equip = character != nullptr ? character->GetEquipData() : nullptr) {
        // The track names the slot itself: no bare hand is skipped.
        equip->SetCurrentWeapon(hand, slot, true);
        return;
    }
    Detail::Current().weaponSlots[hand] = slot;
}
void ReportSlotChange(CharacterCtrl*, zk_int32, zk_int32) {}
bool IsFrozen(const CharacterCtrl*) {
    return false;
}
void ChangeEquipment(CharacterCtrl*, zk_int32) {}
void RefreshAppearance(CharacterCtrl*) {}
zk_int32 GetGripMode(const CharacterCtrl*) {
    return Detail::Current().gripMode;
}
void SetGripMode(CharacterCtrl*, zk_int32 mode) {
    Detail::Current().gripMode = mode;
}
void MarkAppearanceForRebuild(CharacterCtrl*) {}
}  // namespace ChrEquipAssembly

// ---- The assembly's hand operations

namespace ChrAsmStandInDetail {
bool ValidHand(zk_int32 hand) {
    return hand == 0 || hand == 1;
}
// The equipment code of a hand: -2 for hand 0 (left), -1 for hand 1 (right).
zk_int32 EquipCode(zk_int32 hand) {
    return hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
}
ChrStatusFlag SwitchFlag(zk_int32 hand) {
    return hand == 0 ? ChrStatusFlag::StanceChangeLeft : ChrStatusFlag::StanceChangeRight;
}
void WriteSwitch(CharacterCtrl* character, zk_int32 hand, zk_int32 word, bool flag) {
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    status->handSwitchWords[hand] = word;
    status->SetStatusFlag(SwitchFlag(hand), flag);
}
}  // namespace ChrAsmStandInDetail

namespace ChrAsm {

void HideHandWeapon(CharacterCtrl* character, zk_int32 hand) {
    if (character == nullptr || !ChrAsmStandInDetail::ValidHand(hand)) return;
    ChrAsmCtrl* assembly = character->GetAppearance();
    if (assembly == nullptr) return;
    const EquipData* equipment = GetEquipDataOf(character);
    const zk_int32 style = equipment != nullptr ? equipment->GetHoldStyle() : 0;
    if (EquipQueries::IsHandAtDummyPoly10(style, hand)) return;
    assembly->GetModel().SetHandShown(hand, false);
}

void SetHandVisible(CharacterCtrl* character, zk_int32 hand, bool visible) {
    if (character == nullptr || !ChrAsmStandInDetail::ValidHand(hand)) return;
    if (ChrAsmCtrl* assembly = character->GetAppearance()) assembly->GetModel().SetHandShown(hand, visible);
}

void RequestHandRestore(CharacterCtrl* character, zk_int32 hand) {
    using namespace ChrAsmStandInDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    const EquipData* equipment = GetEquipDataOf(character);
    if (equipment == nullptr || equipment->IsHandUsable(EquipCode(hand))) return;
    const EquipWeaponMotionValues* weapon = equipment->GetWeaponParam(EquipCode(hand));
    if (weapon == nullptr || weapon->restoreByte == 0) return;
    WriteSwitch(character, hand, 9, true);
}

void RequestHandSwitch(CharacterCtrl* character, zk_int32 hand) {
    using namespace ChrAsmStandInDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    const EquipData* equipment = GetEquipDataOf(character);
    if (equipment == nullptr) return;
    const zk_int32 style = equipment->GetHoldStyle();
    const bool styleAllows = !EquipQueries::IsHandAtDummyPoly10(style, hand);
    const bool passes = styleAllows && equipment->IsHandUsable(EquipCode(hand)) &&
                        character->GetAppearance()->handSwitchTest[hand];
    if (passes) {
        WriteSwitch(character, hand, 6, true);
    } else if (ChrStatusRecord* status = character->GetStatusRecord()) {
        status->handSwitchWords[hand] = 0;
    }
}

void ClearHandSwitch(CharacterCtrl* character, zk_int32 hand) {
    if (character == nullptr || !ChrAsmStandInDetail::ValidHand(hand)) return;
    ChrAsmStandInDetail::WriteSwitch(character, hand, 0, false);
}

void Refresh(CharacterCtrl* character) {
    if (character == nullptr) return;
    if (ChrAsmCtrl* assembly = character->GetAppearance()) ++assembly->refreshCount;
}

void SetGimmickItem(CharacterCtrl* character, zk_int32 slot) {
    EquipData* equipment = GetEquipDataOf(character);
    EquipSet* set = equipment != nullptr ? equipment->GetSet() : nullptr;
    if (set == nullptr || slot < 0 || slot >= EquipData::kSlotCount) return;
    set->SetSlotItemById(slot, kEquipLanternWeaponId, 1);
}
}  // namespace ChrAsm

// ---- The player's save blocks

bool ChrAsmRecord::WriteBlock(zk_uint8* out) const {
    if (failWrite || out == nullptr) return false;
    std::memcpy(out, block, kBlockSize);
    return true;
}

bool ChrAsmRecord::ReadBlock(const zk_uint8* in) {
    if (failRead || in == nullptr) return false;
    std::memcpy(block, in, kBlockSize);
    return true;
}


