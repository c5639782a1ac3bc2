/*
 * Decides each frame whether a character's hand torch burns and keeps its effects in step.
 * UpdateState settles the torch id, from fuel, requests and equipment for the local player and
 * from CanLight alone for others, and marks a change. UpdateEffects then turns that into status
 * flags and into a burning or an off effect at the torch's dummy polygon, so it has to run second.
 * The effect-alive flag goes the other way: the next UpdateState reads it to run the fuel
 * countdown.
 */
#include "Title/Source/Game/Character/Action/Player/ChrLanternCtrl.h"


#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace ChrLanternCtrlDetail {
// Status record control bit that keeps the torch from lighting.
constexpr zk_uint32 kControlNoTorch = 0x4000000;
constexpr zk_int32 kEquipStateUnarmed = 3;
constexpr zk_uint8 kTorchByteBlocks = 2;
// The frame flag the gimmick item's animation event raises while it puts the torch in the hand.
constexpr zk_uint32 kFrameFlagKeepsTorch = 0x40;
// The equipment slot a torch is put away from.
constexpr zk_int32 kTorchSlot = 0;

zk_int32 Word(const void* row, zk_size_t at) { return ReadRow(row, ParamRowField<zk_int32>{static_cast<zk_uint32>(at)}); }
CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
// A negative reason has no row; callers read null as no off effect and no fade.
const void* OffRow(zk_int32 reason) {
    CharacterManager* characters = Characters();
    return characters != nullptr && reason >= 0 ? characters->GetTorchOffCtrlParam(reason) : nullptr;
}
// The assembly model shows the left hand's weapon model.
bool LeftWeaponModelShown(const CharacterCtrl* character) {
    ChrAsmCtrl* assembly = character->GetAppearance();
    const ChrAsmModel* model = assembly != nullptr ? assembly->GetModel() : nullptr;
    return model != nullptr && model->IsHandShown(0);
}
// The torch item is the weapon either hand holds (a hand's override counts before its slot).
bool HoldsTorch(const CharacterCtrl* character) {
    const EquipData* equipment = ChrAsm::GetEquipDataOf(character);
    if (equipment == nullptr) return false;
    for (const zk_int32 selector : {EquipData::kSelectorLeft, EquipData::kSelectorRight}) {
        const EquipWeaponState* weapon = equipment->GetHeldWeapon(selector);
        if (weapon != nullptr && weapon->paramId == kEquipLanternWeaponId) return true;
    }
    return false;
}
zk_uint8 TorchFlagByte(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    return motion != nullptr ? motion->torchFlagByte : 0;
}
bool KeepsTorch(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    return motion != nullptr && (motion->frameFlags & kFrameFlagKeepsTorch) != 0;
}
// The hold style; -1 without equipment.
zk_int32 EquipmentState(const CharacterCtrl* character) {
    const EquipData* equipment = ChrAsm::GetEquipDataOf(character);
    return equipment != nullptr ? equipment->GetHoldStyle() : -1;
}
// The torch's fuel is the item inventory's countdown: it burns down while the countdown runs.
ItemInventory2* ItemTorch() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}
// Called every frame by the local update with the wanted state, not just when that state changes.
void SetTorchBurning(bool burning) {
    ItemInventory2* inventory = ItemTorch();
    if (inventory == nullptr) return;
    if (burning)
        inventory->StartCountdown();
    else
        inventory->StopCountdown();
}
// Puts the torch of slot 0 away and tells the other players. A torch held as the left hand's
// override is the override cleared (the peers' override packet says the same); one equipped in
// the set's slot 0 empties that slot.
void PutTorchAway(CharacterCtrl* character) {
    EquipData* equipment = ChrAsm::GetEquipDataOf(character);
    if (equipment == nullptr) return;
    // An override counts before the slot's own item, so clearing it is enough and the set is left
    // as it is.
    if (equipment->HoldsLanternOverride(kTorchSlot)) {
        EquipQueries::ClearOverrideWeapon(character, kTorchSlot);
        return;
    }
    EquipSet* set = equipment->GetSet();
    if (set == nullptr) return;
    set->SetSlotItemById(kTorchSlot, -1, 0);
    ChrPacketSender::SendSlotItem(character, kTorchSlot, -1);
}
void StopAtOnce(FX4CG::FXCGSfxCtrl& effect) {
    if (!effect.IsEmpty()) effect.DeleteAll();
}
}  // namespace ChrLanternCtrlDetail

ChrLanternCtrl::~ChrLanternCtrl() {
    StopAll();
}

void ChrLanternCtrl::Bind(CharacterCtrl* character) {
    m_character = character;
}

void ChrLanternCtrl::Unbind() {
    StopAll();
    // With the start mark cleared, the next UpdateEffects that can light creates the burning
    // effect itself instead of waiting for a changed torch id.
    m_started = false;
    m_character = nullptr;
}

// Gives permission only: it looks at neither the fuel nor the current torch id, so a held but
// unlit torch can pass. UpdateEffects relies on this to find a torch that is in the hand and not
// burning.
bool ChrLanternCtrl::CanLight() const {
    namespace D = ChrLanternCtrlDetail;
    if (m_character == nullptr) return false;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr || !D::LeftWeaponModelShown(m_character)) return false;
    if (status->GetStatusFlag(ChrStatusFlag::DeathFade) || (status->controlFlags & D::kControlNoTorch) != 0)
        return false;
    if (!D::HoldsTorch(m_character)) return false;
    // The flag byte blocks only together with action kind 1 or 3. A byte of 3 has bit 2 set (3 & 2
    // = 2), so kind 3 is blocked while kind 2 still passes.
    const bool blocked = (D::TorchFlagByte(m_character) & D::kTorchByteBlocks) != 0 &&
                         (status->actionKind == 1 || status->actionKind == 3);
    return !blocked;
}

bool ChrLanternCtrl::IsLocalPlayer() const {
    return m_character != nullptr && m_character->GetChrType() == 1;
}

// The off effect is chosen by the previous id, so each call shifts it. If torch 1 burns and one
// update first changes to 2 and then to 0, the previous id ends as 2 and the off effect is that of
// torch 2.
void ChrLanternCtrl::Change(zk_uint8 torchId, zk_int32 reason) {
    m_previousTorchId = m_torchId;
    m_torchId = torchId;
    m_offReason = reason;
    m_changed = true;
}

void ChrLanternCtrl::UpdateState() {
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr) return;
    if (IsLocalPlayer()) {
        UpdateLocalState();
        return;
    }
    const zk_uint8 wanted = CanLight() ? 1 : 0;
    // Change is called only on a difference; calling it every frame would overwrite the previous
    // id with the current one and restart the effect each time.
    if (wanted != m_torchId) Change(wanted, 0);
    // Characters other than the local player carry no reason of their own, so row 0 of the off
    // table gives their off effect and fade.
    m_offReason = 0;
}

void ChrLanternCtrl::UpdateLocalState() {
    namespace D = ChrLanternCtrlDetail;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const ItemInventory2* torch = D::ItemTorch();
    const bool fuel = torch != nullptr && torch->HasCountdownValue();
    // Kept from the last UpdateEffects and read once, so that the fuel step and the last test of
    // this method judge by the same value.
    const bool aliveAtStart = status->GetStatusFlag(ChrStatusFlag::TorchEffectAlive);
    // Fuel runs down only while an effect is alive and the torch id is not 0. When it is used up
    // the torch goes to 0 with reason 0, and as the id is then 0 this does not repeat on the next
    // frame.
    if (aliveAtStart && m_torchId != 0) {
        if (fuel) {
            D::SetTorchBurning(true);
        } else {
            Change(0, 0);
        }
    } else {
        D::SetTorchBurning(false);
    }
    status->SetStatusFlag(ChrStatusFlag::TorchOutOfFuel, !fuel);

    // The pending change is applied before the reasons to go out are tested, so when both arrive
    // in one frame the torch ends at 0.
    if (status->pendingTorchChange != 0) {
        Change(status->pendingTorchId, m_offReason);
        status->pendingTorchChange = 0;
    }

    bool goesOut = false;
    zk_int32 reason = 0;
    const ChrRequestRecord* request = m_character->GetRequestRecord(0);
    // The status record's order is used up here, reason included, and wins over the request
    // record's, whose flag is read but not cleared.
    if (status->pendingTorchOff != 0) {
        goesOut = true;
        reason = status->pendingTorchOffReason;
        status->pendingTorchOff = 0;
        status->pendingTorchOffReason = 0;
    } else if (request != nullptr && (request->flags & ChrRequestRecord::kFlagTorchOff) != 0) {
        goesOut = true;
        reason = request->torchOffReason;
    }
    // Being unarmed, or no longer holding the torch, puts it out without setting a reason: it
    // stays 0 unless one of the orders above gave another.
    if (D::EquipmentState(m_character) == D::kEquipStateUnarmed) goesOut = true;
    if (m_torchId != 0 && !D::HoldsTorch(m_character)) goesOut = true;

    if (goesOut) {
        Change(0, reason);
    } else if (CanLight() && status->torchRequest != 0 && !aliveAtStart && m_torchId == 0) {
        Change(0, m_offReason);
    }
}

void ChrLanternCtrl::UpdateEffects() {
    namespace D = ChrLanternCtrlDetail;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // The effect id is looked up only after a change and kept between frames; a missing row gives
    // 0, which means no burning effect.
    if (m_changed) {
        CharacterManager* characters = D::Characters();
        const void* row = characters != nullptr ? characters->GetTorchCtrlParam(m_torchId) : nullptr;
        m_torchEffectId = row != nullptr ? D::Word(row, 0) : 0;
    }
    status->SetStatusFlag(ChrStatusFlag::TorchLit, m_torchId != 0);
    status->torchId = m_torchId;

    const bool canLight = CanLight();
    // A torch that is held but not lit is put away. The lit flag was written just above, so this
    // sees the present torch id. It is limited to the local player because it changes equipment
    // and informs the others, and it waits while a torch change is pending, since that may light
    // it.
    if (canLight && !status->GetStatusFlag(ChrStatusFlag::TorchLit) &&
        !status->GetStatusFlag(ChrStatusFlag::DeathFade) && !status->GetStatusFlag(ChrStatusFlag::EventRunning) &&
        !D::KeepsTorch(m_character) && IsLocalPlayer() && status->pendingTorchChange == 0)
        D::PutTorchAway(m_character);

    // Written before effects are made or stopped below, so an effect created in this call is
    // reported alive only from the next one.
    status->SetStatusFlag(ChrStatusFlag::TorchEffectAlive, m_started && !m_torchEffect.IsEmpty());

    // The character's own matrix where its model lacks the torch's dummy polygon.
    Matrix44 transform = m_character->GetWorldMatrix();
    m_character->GetDummyPolyMatrix(kTorchDummyPoly, &transform, true);
    // Leaves with the change mark still set, so the change is kept for a later call that gets past
    // this point.
    if (m_character->IsModeSpecial()) return;

    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (effects != nullptr && effects->GetSwitchByte() == 1) {
        PosQuat placement;
        placement.FromMatrix(&placement, &transform);
        // The start mark is set even when there is no effect to create. From then on a torch that
        // gets lit later is handled by the change branch below.
        if (canLight && !m_started) {
            if (m_torchEffectId > 0) effects->CreateSfx(&m_torchEffect, m_torchEffectId, placement, 0, 255, false);
            m_started = true;
        } else if (m_started && m_changed) {
            const zk_float32 fade = GetOffFadeTime(m_offReason);
            if (!m_torchEffect.IsEmpty()) {
                // With a fade time the old effect ends by itself over that time. The member is
                // then replaced by an empty handle, so that creating the next effect and the
                // placing further down no longer touch the fading one.
                if (fade > 0.0f) {
                    m_torchEffect.ScheduleEnd(0.0f, fade);
                    m_torchEffect = FX4CG::FXCGSfxCtrl();
                } else {
                    D::StopAtOnce(m_torchEffect);
                }
            }
            if (m_torchEffectId > 0) {
                effects->CreateSfx(&m_torchEffect, m_torchEffectId, placement, 0, 255, false);
            } else {
                // Without a new burning effect the torch has gone out. The last off effect is
                // removed first, as its handle is about to be used again.
                D::StopAtOnce(m_offEffect);
                const zk_int32 offId = GetOffEffectId(m_offReason, m_previousTorchId);
                if (offId > 0) effects->CreateSfx(&m_offEffect, offId, placement, 0, 255, false);
            }
        }
        Vector4 rotation;
        Matrix44::ToUnitQuaternion(&rotation, &transform);
        // Row 3 is the position. Both effects are placed again every frame to follow the hand,
        // including those created just above.
        m_torchEffect.SetPosQuat(PosQuat{transform.row[3], rotation});
        m_offEffect.SetPosQuat(PosQuat{transform.row[3], rotation});
        // Once lighting is not permitted both effects are deleted without a fade, and the next
        // frame that permits it starts over.
        if (!canLight && m_started) {
            StopAll();
            m_started = false;
        }
    }
    m_changed = false;
}

void ChrLanternCtrl::StopAll() {
    ChrLanternCtrlDetail::StopAtOnce(m_torchEffect);
    ChrLanternCtrlDetail::StopAtOnce(m_offEffect);
}

// The row begins with one effect id per torch, four bytes each: torch 1 reads byte 0, torch 2 byte
// 4, torch 3 byte 8. Other ids, such as 0 for a torch that was already out, give -1.
zk_int32 ChrLanternCtrl::GetOffEffectId(zk_int32 reason, zk_int32 previousTorchId) {
    const void* row = ChrLanternCtrlDetail::OffRow(reason);
    if (row == nullptr || previousTorchId < 1 || previousTorchId > 3) return -1;
    return ChrLanternCtrlDetail::Word(row, 4 * static_cast<zk_size_t>(previousTorchId - 1));
}

zk_float32 ChrLanternCtrl::GetOffFadeTime(zk_int32 reason) {
    const void* row = ChrLanternCtrlDetail::OffRow(reason);
    if (row == nullptr) return 0.0f;
    // The fade time lies right after the three effect ids, at byte 12.
    return ReadRow(row, ParamRowField<zk_float32>{12});
}
