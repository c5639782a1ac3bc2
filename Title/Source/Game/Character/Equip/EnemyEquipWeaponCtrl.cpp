/*
 * Drives an enemy's weapon slots from parameter rows and from requests that arrive between frames.
 * Initialize picks the starting slot and fills the durabilities; Update takes one pending request,
 * compares the resulting slot with the status record's weapon category, and applies and announces
 * a difference. The status record therefore serves both as output and as memory of the last
 * applied slot. Row reads go through MainRow and GetSlotRow, so a missing world, manager or row
 * falls back to defaults instead of failing.
 */
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EnemyEquipWeaponCtrlDetail {
const CharacterManager* Characters() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
}  // namespace EnemyEquipWeaponCtrlDetail

EnemyEquipWeaponCtrl::~EnemyEquipWeaponCtrl() = default;

// The byte count is written on failure as well, as 0, so a caller can test it without looking at
// the row. The slot is checked before it is used to pick one of the six id fields.
const void* EnemyEquipWeaponCtrl::GetSlotRow(zk_int32 slot, zk_size_t* bytes) const {
    zk_size_t held = 0;
    const void* row = nullptr;
    const CharacterManager* characters = EnemyEquipWeaponCtrlDetail::Characters();
    const void* main = MainRow();
    if (characters != nullptr && main != nullptr && slot >= 0 && slot < kSlotCount) {
        const zk_int32 id = ReadRow(main, ChrParamRow::kEquipWeaponIds.At(static_cast<zk_uint32>(slot)));
        row = characters->GetChrEquipWeaponParam(id, &held);
    }
    if (bytes != nullptr) *bytes = row != nullptr ? held : 0;
    return row;
}

// The character's own row comes first; the manager's table is asked by parameter id only when the
// character holds none.
const void* EnemyEquipWeaponCtrl::MainRow() const {
    if (m_character == nullptr) return nullptr;
    if (const void* main = m_character->GetMainRow()) return main;
    const CharacterManager* characters = EnemyEquipWeaponCtrlDetail::Characters();
    return characters != nullptr ? characters->GetChrParam(m_character->GetParamId()) : nullptr;
}

template <class T>
bool EnemyEquipWeaponCtrl::ReadSlotField(zk_int32 slot, ParamRowField<T> field, T* out) const {
    // The row's remaining byte count comes back with it, and the field's end is compared with that
    // count before anything is read. out stays untouched on failure, so callers preset it.
    zk_size_t bytes = 0;
    const void* row = GetSlotRow(slot, &bytes);
    // The table checks its rows only for the behaviour id: a field past the end of its image
    // reads as without a row.
    if (row == nullptr || field.End() > bytes) return false;
    *out = ReadRow(row, field);
    return true;
}

bool EnemyEquipWeaponCtrl::Initialize(CharacterCtrl* character) {
    if (character == nullptr) return false;
    // The base's answer is kept and returned at the end; the rest of the set-up runs even when it
    // is false.
    const bool ready = ChrEquipWeaponCtrl::Initialize(character);
    // Must be set before MainRow and ReadSlotField, which both reach the rows through m_character.
    m_character = character;
    const void* main = MainRow();
    m_slot = main != nullptr ? ReadRow(main, ChrParamRow::kInitialWeaponSlot) : 0;
    // A generated character starts with the slot its generator entry keeps (which the entry
    // takes from the same row byte when reset), handed over as creation parameter byte 2.
    const ChrCreationValues& creation = character->GetCreationValues();
    if (GameEntityHandle::GetGeneratorRecordFromPacked(creation.value5) != nullptr) SetSlot(creation.paramBytes[2]);
    // Writing the category here makes the first Update see no difference, so the starting slot is
    // not announced as a change.
    if (ChrStatusRecord* status = character->GetStatusRecord()) status->weaponCategory = m_slot;
    ApplyStanceFlags();
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        zk_int32 durability = 0;
        m_durability[i] = ReadSlotField(i, ChrEquipWeaponParamRow::kDurability, &durability)
                              ? static_cast<zk_float32>(durability)
                              : kDefaultDurability;
    }
    return ready;
}

// The base is finalised while the character is still known; after that both the own pointer and
// the base's are cleared.
void EnemyEquipWeaponCtrl::Release() {
    Finalize();
    m_character = nullptr;
    SetCharacter(nullptr);
}

void EnemyEquipWeaponCtrl::SetSlot(zk_int32 slot) {
    // Clamps before narrowing to eight bits: -1 becomes 0, and 7 becomes 5.
    m_slot = static_cast<zk_int8>(slot < 0 ? 0 : (slot > kSlotCount - 1 ? kSlotCount - 1 : slot));
}

void EnemyEquipWeaponCtrl::ApplySlotChange() {
    if (m_character == nullptr) return;
    // Update compares m_slot with this category, so writing it is what marks the change as done.
    if (ChrStatusRecord* status = m_character->GetStatusRecord()) status->weaponCategory = m_slot;
    // A respawned enemy starts with the slot its generator entry holds.
    if (EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(m_character->generatorOrigin))
        record->weaponSlot = static_cast<zk_uint8>(m_slot & 0x0F);
    ApplyStanceFlags();
}

void EnemyEquipWeaponCtrl::ApplyStanceFlags() {
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    zk_uint8 stance = 0;
    // Without a status record, or with a slot whose row is missing or too short, the flags keep
    // their former values. The same holds for a stance type above 3.
    if (status == nullptr || !ReadSlotField(m_slot, ChrEquipWeaponParamRow::kStanceType, &stance)) return;
    switch (stance) {
        case 0:
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceA, true);
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceB, true);
            break;
        case 1:
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceA, true);
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceB, false);
            break;
        case 2:
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceA, false);
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceB, true);
            break;
        case 3:
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceA, false);
            status->SetStatusFlag(ChrStatusFlag::WeaponStanceB, false);
            break;
        default:
            break;
    }
}

void EnemyEquipWeaponCtrl::ApplySlotRequest(const zk_uint8* packet) {
    if (packet == nullptr) return;
    const zk_uint8 second = packet[1];
    // Repacks the second byte and sets the pending bit. 0x0B, slot 3 without animation, becomes
    // 0x01 | 0x02 | 0x0C = 0x0F. A later packet replaces one not yet taken.
    m_request = static_cast<zk_uint8>(0x01 | ((second >> 3) & 1) << 1 | (second & 7) << 2);
}

void EnemyEquipWeaponCtrl::Update(zk_float32 dt) {
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    ChrAppearanceRequest* appearance = GetAppearanceRequest();
    if (status != nullptr) {
        // 1. The first pending change.
        bool noAnim = true;
        // One source is taken per frame, in this order. A packet request that loses keeps its
        // pending bit and is looked at again next frame.
        const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
        if (status->GetStatusFlag(ChrStatusFlag::WeaponStyleRequest)) {
            // Cleared as it is taken, so one request gives one change.
            status->SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, false);
            SetSlot(status->requestedWeaponSlot);
        } else if (appearance != nullptr && appearance->weaponChange) {
            SetSlot(appearance->requestedSlot);
            noAnim = false;
        } else if (manipulator != nullptr && (manipulator->TestBit1(0) || manipulator->TestBit1(1))) {
            SetSlot(manipulator->GetRequestedWeaponSlot());
        } else if ((m_request & 0x01) != 0) {
            // Only the pending bit goes; the slot and animation bits are read just below.
            m_request = static_cast<zk_uint8>(m_request & ~0x01);
            // Bits 2-5 as a signed four-bit value.
            const zk_int32 raw = (m_request >> 2) & 0x0f;
            // Sign extension of four bits: 15 becomes -1, which SetSlot clamps to 0, while 3 stays
            // 3.
            SetSlot(raw >= 8 ? raw - 16 : raw);
            noAnim = (m_request & 0x02) != 0;
        }
        // 2. Applied, announced to the animation and the other players. The weapon switch flags are
        // the stance change with its animation and without.
        if (m_slot == status->weaponCategory) {
            // Both flags are lowered when nothing changed, so a switch flag raised here last frame
            // lasts one frame unless another change follows.
            status->SetStatusFlag(ChrStatusFlag::WeaponSwitchZero, false);
            status->SetStatusFlag(ChrStatusFlag::WeaponSwitchOther, false);
        } else {
            // Runs before the flags and the network message, so the status record already holds
            // the new slot when they go out.
            ApplySlotChange();
            status->SetStatusFlag(ChrStatusFlag::WeaponSwitchZero, !noAnim);
            status->SetStatusFlag(ChrStatusFlag::WeaponSwitchOther, noAnim);
            if (ChrNetworkDataCtrl* network = m_character->GetManipulatorOwner())
                network->SendWeaponSlot(m_slot, noAnim ? 1 : 0);
        }
        // 3. What is broken.
        status->weaponBreakByte = IsCurrentSlotBroken() ? 1 : 0;
        // Published every frame with a status record, since durabilities can change without a slot
        // change.
        for (zk_int32 i = 0; i < kSlotCount; ++i) status->slotBrokenBytes[i] = IsSlotBroken(i) ? 1 : 0;
    }
    // 4. The hand models.
    ChrEquipWeaponCtrl::Update(dt);
    // The base has been stepped by now even without a character; the hand models need one.
    if (m_character == nullptr) return;
    if (appearance != nullptr && appearance->modelRefresh) {
        // Position n is tested with bit 1 << n, so a mask of 5 attaches positions 0 and 2 with
        // effects and 1 and 3 plainly.
        for (zk_int32 position = 0; position < kHandPositionCount; ++position)
            AttachHandModel(position, (appearance->handMask & (1u << position)) != 0);
    }
    if (status != nullptr && status->weaponModelRefreshByte != 0) {
        for (zk_int32 position = 0; position < kHandPositionCount; ++position) {
            // Here an unnamed position is skipped altogether, unlike the refresh above, which
            // attaches all four.
            if ((status->weaponModelRefreshByte & (1u << position)) == 0) continue;
            MarkHandModel(position);
            AttachHandModel(position, true);
        }
        // Cleared after the loop, so one request re-attaches the models once.
        status->weaponModelRefreshByte = 0;
    }
}

zk_int32 EnemyEquipWeaponCtrl::GetActiveSlot() const {
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if ((status != nullptr && status->weaponLockWord != 0) || IsCurrentSlotBroken()) return -1;
    return m_slot;
}

bool EnemyEquipWeaponCtrl::IsCurrentSlotBroken() const {
    return IsSlotBroken(m_slot);
}

bool EnemyEquipWeaponCtrl::IsSlotBroken(zk_int32 index) const {
    // Broken means exactly 0. An index outside the slots is not broken, which covers the -1 that
    // m_slot holds before Initialize.
    return index >= 0 && index < kSlotCount && m_durability[index] == 0.0f;
}

zk_float32 EnemyEquipWeaponCtrl::GetCurrentDurability() const {
    // The range check covers m_slot before Initialize, when it is -1; the answer is then 0
    // although IsCurrentSlotBroken says false.
    return m_slot >= 0 && m_slot < kSlotCount ? m_durability[m_slot] : 0.0f;
}

void EnemyEquipWeaponCtrl::SetCurrentDurability(zk_float32 value) {
    if (m_slot >= 0 && m_slot < kSlotCount) m_durability[m_slot] = value;
}
