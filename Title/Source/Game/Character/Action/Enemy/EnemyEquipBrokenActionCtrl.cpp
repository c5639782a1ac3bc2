/*
 * Breaks the weapon in the slot in use by zeroing its durability, then plays the effects and sound
 * its row names. The weapon slots are reached through the character's action control at each call,
 * and without them nothing breaks.
 */
#include "Title/Source/Game/Character/Action/Enemy/EnemyEquipBrokenActionCtrl.h"

#include <cstdio>

#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"

EnemyEquipBrokenActionCtrl::~EnemyEquipBrokenActionCtrl() = default;

// Looked up anew each time rather than stored, so both callers must handle null.
EnemyEquipWeaponCtrl* EnemyEquipBrokenActionCtrl::Weapons() const {
    const EnemyActionCtrlBase* action = EnemyActionCtrlBase::Of(m_character);
    return action != nullptr ? action->GetEquipWeaponCtrl() : nullptr;
}

// Kinds 2, 3 and 4 map to 261, 262 and 263; 0, 1 and values above 4 fall back to 260.
zk_uint32 EnemyEquipBrokenActionCtrl::BreakSoundNumber(zk_uint8 soundKind) {
    switch (soundKind) {
        case 2: return kBreakSoundBase + 1;
        case 3: return kBreakSoundBase + 2;
        case 4: return kBreakSoundBase + 3;
        default: return kBreakSoundBase;
    }
}

bool EnemyEquipBrokenActionCtrl::IsWeaponBroken() const {
    const EnemyEquipWeaponCtrl* weapons = Weapons();
    return weapons != nullptr && weapons->IsCurrentSlotBroken();
}

void EnemyEquipBrokenActionCtrl::OnBroken() {
    EnemyEquipWeaponCtrl* weapons = Weapons();
    if (weapons == nullptr || weapons->IsCurrentSlotBroken()) return;
    // Comes before the row look-up, so the durability drops to 0 even when the row is missing or
    // too short for effects.
    weapons->SetCurrentDurability(0.0f);
    zk_size_t bytes = 0;
    const void* row = weapons->GetSlotRow(weapons->GetSlot(), &bytes);
    // A row at the end of its table's image too short for the break fields breaks without effects
    // or sound.
    if (row == nullptr || ChrEquipWeaponParamRow::kBreakSoundKind.End() > bytes) return;
    SpawnSfxAtDummyPoly(nullptr, ReadRow(row, ChrEquipWeaponParamRow::kBreakEffectA), m_character,
                        ReadRow(row, ChrEquipWeaponParamRow::kBreakDummyPolyA), 0);
    SpawnSfxAtDummyPoly(nullptr, ReadRow(row, ChrEquipWeaponParamRow::kBreakEffectB), m_character,
                        ReadRow(row, ChrEquipWeaponParamRow::kBreakDummyPolyB), 0);
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    // The effects have already been spawned here, so a missing sound system only silences the
    // break.
    if (sounds == nullptr) return;
    const Sound::SoundID id(
        0, static_cast<zk_int32>(BreakSoundNumber(ReadRow(row, ChrEquipWeaponParamRow::kBreakSoundKind))));
    // Row 3 of the world matrix is the enemy's position, so the sound plays at the character
    // rather than at a dummy polygon.
    sounds->PlaySoundAt(id, m_character->GetWorldMatrix().row[3], Sound::kGroupGame);
}
