/*
 * Passes damage and settings on to the character's SetVitalValue and reads the hit points back
 * from its gauge record, logging each amount it is handed.
 */
#include "Title/Source/Game/Character/Status/ChrHpHolderStandIns.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

zk_int32 ChrGaugeHpHolder::ApplyHpDamage(zk_int32 damage) {
    // Logged before the early returns, so refused damage is listed too.
    damages.push_back(damage);
    if (takesNoDamage || character == nullptr) return kNoDamage;
    const zk_int32 before = character->GetGaugeRecord()->hitPoints;
    if (before <= 0) return kAlreadyZero;
    character->SetVitalValue(before - damage);
    // Read back from the record, so the answer follows what SetVitalValue stored.
    return character->GetGaugeRecord()->hitPoints <= 0 ? kReachedZero : kDamageTaken;
}

void ChrGaugeHpHolder::SetHp(zk_int32 value) {
    settings.push_back(value);
    if (character != nullptr) character->SetVitalValue(value);
}

zk_int32 ChrGaugeHpHolder::GetHp() const {
    return character != nullptr ? character->GetGaugeRecord()->hitPoints : 0;
}

zk_int32 ChrGaugeHpHolder::GetMaxHp() const {
    return character != nullptr ? character->GetGaugeRecord()->maxHitPoints : 0;
}

void ChrHpHolderRestore(CharacterCtrl*, zk_int32) {}
